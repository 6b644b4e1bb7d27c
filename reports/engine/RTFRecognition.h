#pragma once

#include "components/rtf/RtfTokens.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

// Recognition of merge tags in an RTF template: the RTF tokens, the hidden groups that hold the tags,
// the splitting of their text into tags and the check of the block structure. The template engine
// generates documents from the result; the field-name converter rewrites the tags it finds. Nothing
// here evaluates a tag.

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
