#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;

// RTF to and from a QTextDocument, for the subset that word processors write into memo fields and
// documents: fonts, sizes, bold, italic, underline, strike-out, colours, highlight, alignment, indents,
// bullets, tabs and line breaks. Hidden text (\v) is kept as hidden so that the merge tags of a
// template survive a load and a save; everything else (pictures, tables, fields' instructions, unknown
// destinations) is passed over.

// The character-format property that marks hidden text.
inline constexpr int kRtfHiddenProperty = QTextFormat::UserProperty + 0x5256;

// True when the text begins as an RTF document ("{\rtf", leading blanks allowed).
bool IsRtfText(QStringView text);

// Replaces the document's content by the RTF text. The text is a decoded string: a file's bytes are
// first decoded as Windows-1252 (RtfTextFromBytes), a memo field's value is used as it is.
void ReadRtfDocument(const QString& rtf, QTextDocument& document);
// A file's bytes as the text ReadRtfDocument reads (one character per byte).
QString RtfTextFromBytes(const QByteArray& bytes);

// The document as RTF: pure ASCII, Windows-1252 characters as \'hh, others as \uN?.
QString WriteRtfDocument(const QTextDocument& document);

// The RTF text with one more paragraph of plain text at its end, without formatting, the rest of the
// document byte for byte as it was. Tabs become "\tab", line breaks new paragraphs.
QString AppendRtfParagraph(const QString& rtf, const QString& text);
