#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The option list of a report (the text of REPORT.OPTIONS and of the option files of a report export):
// ";"-separated records under the header "Typ;Name;Text;Wert;Notiz;Format", every line ended by CR LF.
// The stream holds the text whole in memory; a cursor walks its records.
//
// Reading takes both forms that exist: fields written by older programs, where a value in double quotes
// may hold ";" or a line break and quotes inside were left as they stood, and fields quoted the standard
// way, with inner quotes doubled. Writing always uses the standard way, so that a value holding ";", a
// double quote or a line break survives, and other CSV readers see the same fields.
class TZPReportOptionStream
{
public:
    static const QString Header; // "Typ;Name;Text;Wert;Notiz;Format"

    TZPReportOptionStream() = default;
    explicit TZPReportOptionStream(const QString& text) { SetText(text); }

    // --- the text
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }
    void Clear();
    bool IsEmpty() const { return m_text.isEmpty(); }
    // Appends the text and CR LF.
    void WriteLine(const QString& line);
    // Appends one option as the options editor writes it: Wert and Notiz always in double quotes, the
    // other fields only when they need them.
    void WriteOption(const QString& typ, const QString& name, const QString& text, const QString& wert,
                     const QString& notiz, const QString& format);

    // --- the cursor. First reads the header and stands on the first data record (number 1).
    void First();
    void Next();
    bool Eof() const { return m_eof; }
    int GetRecNo() const { return m_recNo; }
    // Where the cursor stands in the text and the text's length: the progress of a long read.
    qsizetype Position() const { return m_pos; }
    qsizetype Size() const { return m_text.size(); }

    // Field names of the header, lower case, in header order.
    const QStringList& FieldNames() const { return m_fieldNames; }
    QString HeaderText() const { return m_headerText; }
    int IndexOfField(const QString& name) const;
    // Values of the current record; an unknown name or a missing value reads as empty text.
    QString GetFieldValue(const QString& name) const;
    QString GetFieldValueByIndex(int index) const;
    // All values of the current record in header order (at least one per header field).
    QStringList Values() const { return m_values; }
    // The current record as it stands in the text, without trailing blanks and line breaks.
    QString RecordText() const { return m_recordText; }
    // How many fields the current record holds as written, before it is cut or padded to the header.
    int RecordFieldCount() const { return m_recordFieldCount; }
    // The line of the text (from 1) on which the current record starts.
    int RecordLine() const { return m_recordLine; }

    // From the first record: the first whose fields (names separated by ";") equal the values, letter
    // case ignored when caseInsensitive. True: the cursor stands on it.
    bool Locate(const QString& fieldNames, const QStringList& values, bool caseInsensitive = true);
    bool LocateNext(const QString& fieldNames, const QStringList& values, bool caseInsensitive = true);

    // --- helpers
    // The field as written: in double quotes with inner quotes doubled when it holds ";", a double
    // quote or a line break (or always, with forceQuotes).
    static QString QuoteField(const QString& field, bool forceQuotes = false);
    // Every record of a text by position (the header line, wherever it stands, left out); each list
    // holds at least six fields. Used where lines are taken apart and written back as they are.
    static QList<QStringList> ReadRecords(const QString& text);
    static QString JoinFields(const QStringList& fields);

private:
    // Reads the record at m_pos into fields; false at the end of the text.
    bool readRecord(QStringList& fields, QString& raw);

    QString m_text;
    qsizetype m_pos = 0;
    bool m_eof = true;
    int m_recNo = 0;
    QString m_headerText;
    QStringList m_fieldNames;
    QStringList m_values;
    QString m_recordText;
    int m_recordFieldCount = 0;
    int m_recordLine = 0;
    // Line breaks counted up to m_countedPos: the line of a record without counting from the start.
    qsizetype m_countedPos = 0;
    int m_countedLines = 0;
};
