#pragma once

#include <QString>
#include <QtGlobal>

// The RTF tokenizer and the escaping shared by the template engine and the rich-text reader and writer.

// One token of the working text.
struct RtfToken
{
    enum Kind
    {
        Char,        // one character (also from a hex escape or an escaped symbol)
        ControlWord, // a backslash, letters or "*", an optional parameter
        GroupStart,
        GroupEnd,
        Nothing, // an escape that stands for no character (optional hyphen, broken hex escape)
        End
    };
    Kind kind = End;
    QChar ch;
    QString word;  // control word without backslash
    QString param; // its digits and "-"
    int start = 0; // 0-based position of the token
    int end = 0;   // 0-based position after the token, with the whitespace that belongs to it
    QChar next;    // the character right after the token proper (null at the end of the text)
};

struct RtfScanOptions
{
    int Charset = 0;          // 1 leaves "\fcharset" alone
    quint32 LangID = 0;       // 0 leaves "\lang", "\deflang" and "\deflangfe" alone
    quint32 ANSICodePage = 0; // 0 leaves "\ansicpg" alone
    bool SupportNewFormat = true;
};

// Reads the token at the 0-based position. The parameters of the character set, language and code
// page control words are replaced in the text itself before the token is read.
RtfToken NextRtfToken(QString& text, int pos, const RtfScanOptions& options);

// The character a token counts as inside hidden text, or a null character when it counts as none.
QChar RtfTokenCharacter(const RtfToken& token);

// Escapes a plain text for RTF: "\par " for a carriage return, no line feeds, "\'hh" for other control
// characters, a backslash before backslashes and braces, and "\uN?" for a character that Windows-1252
// cannot hold; every other character stays as it is.
QString EscapeRtfText(const QString& text);
// The same, appended to out.
void AppendEscapedRtfText(QString& out, QStringView text);
// The document as the bytes of a Windows-1252 RTF file; a character the code page lacks becomes "\uN?".
QByteArray RtfDocumentBytes(const QString& document);
// True when the RTF text ends with a control word, which a following letter, digit or blank would
// continue: only then does text after it need a delimiting blank.
bool EndsWithControlWord(const QString& rtf);
