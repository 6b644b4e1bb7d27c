#pragma once
// One page of the digital pen: the field values recognised on the paper form, the form's name and the
// date the page was written. One reader serves every page of an import; each page starts afresh.
#include "foundation/texts/ArrayLists.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class QIODevice;

class TDigmaPenData
{
public:
    TDigmaPenData() = default;
    TDigmaPenData(const TDigmaPenData&) = delete;
    TDigmaPenData& operator=(const TDigmaPenData&) = delete;

    // Reads the page XML from the start of the stream. The stored text is Windows-1252; it is turned
    // into UTF-8 once and kept in Xml. A text that is no well-formed XML raises ERuVexaError with a
    // German message and leaves the reader as it was.
    void LoadFromStream(QIODevice& Stream);
    void AddValue(const QString& Name, const QString& Value);
    // "yyyy-mm-ddThh:nn:ss[.zzz]" as that local moment; Null for anything else.
    static QVariant ParsePageDate(const QString& Text);

    QString FormName;
    QVariant PageDate; // Null while the page carried no readable date
    TFieldArrayList Values;
    QByteArray Xml; // the page as UTF-8

    // The page row's keys, filled by the import.
    QVariant Objekt;
    QVariant PdfID;
    QVariant TerminID;
};
