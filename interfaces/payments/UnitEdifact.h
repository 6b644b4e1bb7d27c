#pragma once

#include "platform/core/Currency.h"

#include <QByteArray>
#include <QString>

// An EDIFACT interchange held in memory, read segment by segment. The syntax is fixed (a service string
// advice is read as an ordinary segment): segment terminator "'", element separator "+", component
// separator ":" and the release character "?", which makes the next character an ordinary one and is
// dropped itself when elements and components are taken. Blanks and line breaks between segments do not
// count, since every segment's text is trimmed.
class TZPEdifactStream
{
public:
    explicit TZPEdifactStream(QByteArray Data = {});

    bool Eof() const { return m_eof; }
    // Reads the next segment when data is left; else sets Eof and empties the segment. Text after the
    // last terminator is no segment.
    void NextSegment();
    // Goes to a byte position (0 the start); Eof is cleared.
    void Seek(qsizetype Position);
    qsizetype Position() const { return m_position; }

    // The current segment: its start, its tag and its trimmed text with the terminator.
    qsizetype SegmentStart() const { return m_segmentStart; }
    const QString& Tag() const { return m_tag; }
    const QString& SegmentText() const { return m_text; }

    // The rest of the segment from the n-th element on (0 is the tag), separators included, without the
    // terminator; released characters stay, their "?" goes.
    QString GetElement(int n) const;
    // Component m of element n; empty when the element has fewer components.
    QString GetComponent(int n, int m) const;
    // A DTM's component 1 of element 1 ("yyyymmdd" or longer) as "dd.mm.yyyy"; empty for a shorter
    // text or another segment. The format qualifier is not looked at.
    QString GetDate() const;
    // A MOA's component 1 of element 1 with "." or "," as decimal comma; 0 for other segments. Raises
    // ECurrencyError for a text that is no amount.
    Currency GetAmount() const;

private:
    // The raw (still released) text from the n-th element on; empty when the segment has fewer.
    QString rawElement(int n) const;

    QByteArray m_data;
    qsizetype m_position = 0;
    bool m_eof = false;
    qsizetype m_segmentStart = 0;
    QString m_tag;
    QString m_text;
};
