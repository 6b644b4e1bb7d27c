#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

// Recognition of merge tags in an RTF template: the RTF tokens, the hidden groups that hold the tags,
// the splitting of their text into tags and the check of the block structure. The template engine
// generates documents from the result; the field-name converter rewrites the tags it finds. Nothing
// here evaluates a tag.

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
    int Charset = 0;           // 1 leaves "\fcharset" alone
    quint32 LangID = 0;        // 0 leaves "\lang", "\deflang" and "\deflangfe" alone
    quint32 ANSICodePage = 0;  // 0 leaves "\ansicpg" alone
    bool SupportNewFormat = true;
};

// Reads the token at the 0-based position. The parameters of the character set, language and code
// page control words are replaced in the text itself before the token is read.
RtfToken NextRtfToken(QString& text, int pos, const RtfScanOptions& options);

// The character a token counts as inside hidden text, or a null character when it counts as none.
QChar RtfTokenCharacter(const RtfToken& token);

// One recognised tag (or the sentinels at both ends of the tag table).
struct TTagInfo
{
    int Position = 1; // 1-based position in the working text: the tag stands before that character
    QString Prefix;   // group opener and formatting in front of the hidden text
    QString Keyword;  // "if", "else", "endif", "defcase", "defelse", "defend", "loop", "endloop" or empty
    QString Args;     // the arguments of a keyword, or the whole expression
    QString Text;     // the tag as written (trimmed), for writing it back unevaluated
};

// A hidden run as the group scan found it, before the splitting.
struct TRawTag
{
    int Position = 1; // 1-based
    QString Prefix;
    QString Text;
};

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
// The error text as the engine shows it: the prefix, the escaped message and "}".
QString RtfErrorText(const QString& errorPrefix, const QString& message);

// The recognition of one template: it owns the working text, which the scan changes (hidden groups
// cut out, error texts inserted) and the generation reads.
class TRTFRecognition
{
public:
    static const QString kDefaultErrorPrefix; // "{\b\i\uldb\animtext5 Error: "

    RtfScanOptions Options;
    // Asked at every group and tag; true stops the recognition.
    std::function<bool()> Aborted;
    // Called at every scanned group and every split tag (lets the application process its messages).
    std::function<void()> Tick;

    QString WorkingText;
    QList<quint32> Colours; // 0xRRGGBB in template order, the automatic entry first
    QList<TRawTag> RawTags;
    QList<TTagInfo> Tags;
    // Survives from one template to the next, as the colour table of the last one set it.
    QString ErrorPrefix = kDefaultErrorPrefix;

    // Starts over on a template: the working text is the template followed by one blank.
    void Reset(const QString& templateText);
    // The three steps in their order (each stops when Aborted says so).
    void ScanHiddenGroups();
    void SplitTags();
    void CheckStructure();
    // All three; the tag table then ends with its end sentinel.
    void Recognise(const QString& templateText);

    QString ErrorText(const QString& message) const { return RtfErrorText(ErrorPrefix, message); }
    // The working text between two entries of the tag table.
    QString TextBetween(int firstTag, int nextTag) const;
    // The same without a copy; valid while the working text stays unchanged.
    QStringView TextViewBetween(int firstTag, int nextTag) const;

private:
    bool IsAborted() const { return Aborted && Aborted(); }
    int SkipDestination(int groupStart, bool colourTable);
    int ProcessHiddenGroup(int groupStart);
    void SetErrorPrefixFromColours();
    // Inserts an error text at a 1-based position; tags from index firstMoved on move by its length.
    void InsertError(int position, const QString& message, int firstMoved);
    void AddTag(int position, const QString& tag, const QString& prefix);
};
