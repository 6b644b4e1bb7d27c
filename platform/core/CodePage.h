#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Byte-exact conversion between Unicode texts and the 8-bit code pages the system's files use:
// Windows-1252 (texts, ini files, exchange files), the OEM code page 850 (DOS-era measurement and
// bank files) and ISO-8859-15 (the project files of a flue calculation program). Qt only converts UTF
// and Latin-1, so the tables are kept here.
//
// The five bytes that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1
// control of the same value and encode back to it, as Windows does, so every byte survives a round trip.
// A character that the target code page cannot hold is written as the replacement byte.
namespace CodePage {

// The Windows-1252 byte of a character, or -1 when the code page has none.
int windows1252Code(QChar c);
QString fromWindows1252(QByteArrayView bytes);
QByteArray toWindows1252(QStringView text, char replacement = '?');

// The code page 850 byte of a character, or -1 when the code page has none.
int oem850Code(QChar c);
QString fromOem850(QByteArrayView bytes);
QByteArray toOem850(QStringView text, char replacement = '?');

// The ISO-8859-15 byte of a code point, or -1 when the code page has none.
int iso885915Code(char32_t codePoint);
QString fromIso885915(QByteArrayView bytes);
QByteArray toIso885915(QStringView text, char replacement = '?');

} // namespace CodePage
