/*
 * Converts between QString text and three single-byte encodings. Two templates do the walking:
 * decode turns each byte into one QChar, encode turns each UTF-16 unit into one byte, and the
 * public functions hand them the lookup of their code page. Lookups towards a byte return an int,
 * so that -1 can report a missing character without taking up a byte value. No state is kept
 * between calls.
 */
#include "platform/core/CodePage.h"

#include "platform/core/Iso885915Table.h"
#include "platform/core/Windows1252Table.h"

#include <array>

namespace {

// Upper halves (0x80..0xFF) of the two code pages; the lower halves are ASCII.
constexpr std::array<char16_t, 128> kOem850_80_FF = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

char16_t win1252ToUnicode(unsigned char b)
{
    return Windows1252Table::toUnicode(b);
}

// The table starts at byte 0x80, so byte 0x84 reads index 4; lower bytes are their own code
// points.
char16_t oem850ToUnicode(unsigned char b)
{
    if (b >= 0x80) return kOem850_80_FF[b - 0x80];
    return b;
}

template <typename Decode> QString decode(QByteArrayView bytes, Decode toUnicode)
{
    // One byte gives one character, so the size is known beforehand and the loop fills every place
    // left uninitialized here.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(toUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

template <typename Encode> QByteArray encode(QStringView text, char replacement, Encode toByte)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    // Works on UTF-16 units: a character stored as a surrogate pair is looked up twice and takes
    // two bytes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = toByte(text[i]);
        out[i] = code < 0 ? replacement : static_cast<char>(code);
    }
    return out;
}

} // namespace

namespace CodePage {

int windows1252Code(QChar c)
{
    return Windows1252Table::toByte(c.unicode());
}

QString fromWindows1252(QByteArrayView bytes)
{
    return decode(bytes, win1252ToUnicode);
}

QByteArray toWindows1252(QStringView text, char replacement)
{
    return encode(text, replacement, windows1252Code);
}

int oem850Code(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) return u;
    // Searches the upper half from the front; a match at index 4 gives 0x84.
    for (int i = 0; i < int(kOem850_80_FF.size()); ++i)
        if (kOem850_80_FF[i] == u) return 0x80 + i;
    return -1;
}

QString fromOem850(QByteArrayView bytes)
{
    return decode(bytes, oem850ToUnicode);
}

QByteArray toOem850(QStringView text, char replacement)
{
    return encode(text, replacement, oem850Code);
}

int iso885915Code(char32_t codePoint)
{
    return Iso885915Table::toByte(codePoint);
}

QString fromIso885915(QByteArrayView bytes)
{
    return decode(bytes, Iso885915Table::toUnicode);
}

QByteArray toIso885915(QStringView text, char replacement)
{
    // encode passes a QChar while this lookup takes a number, hence the lambda.
    return encode(text, replacement, [](QChar c) { return Iso885915Table::toByte(c.unicode()); });
}

} // namespace CodePage
