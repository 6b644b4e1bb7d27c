#pragma once

#include "components/controls/ZPDBComponent.h"
#include "foundation/errors/ERuVexaError.h"

#include <QStringList>

// Writes the visible fields of a data set as delimited text lines: the CSV exports of invoices,
// bookings, services and measurements and the data file of serial letters. Other programs read these
// files, so the format stays as it is: a header line of quoted field names plus an always present
// extra column, every value followed by the field separator, text-like values quoted with their
// double quotes turned into apostrophes, lines in Windows-1252 ended by CR LF.
//
// Callers set Filename, TrennFeld and TrennSatz, run Execute and then SaveToFile.

class EAsciiException : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

// Per header column or value: the text may be changed, Skip leaves the column out.
using TZPWriteFieldEvent = std::function<void(data::Field* field, QString& result, bool& skip)>;
// Per finished line: the line may be changed, Skip leaves it out.
using TZPWriteRecordEvent = std::function<void(QString& rec, bool& skip)>;

class TZPAsciiWriter : public TZPDBComponent
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPAsciiWriter)

public:
    explicit TZPAsciiWriter(QObject* parent = nullptr);
    ~TZPAsciiWriter() override;

    // Optional master: one pass over the master's records, the data set's records per master record
    // (the data set is a detail of the master's data set).
    data::DataSource* MasterSource() const;
    void SetMasterSource(data::DataSource* source);
    QString Filename() const { return m_filename; }
    void SetFilename(const QString& name) { m_filename = name; }
    // "(TAB)" a tab, "(Return)" a carriage return.
    QString TrennFeld() const { return m_trennFeld; }
    void SetTrennFeld(const QString& text) { m_trennFeld = text; }
    // Appended to each line; "(TAB)" a tab, "(Return)" nothing (the lines are separate anyway).
    QString TrennSatz() const { return m_trennSatz; }
    void SetTrennSatz(const QString& text) { m_trennSatz = text; }
    bool Textmarker() const { return m_textmarker; }
    void SetTextmarker(bool on) { m_textmarker = on; }
    // The value of the extra last column, cleaned like a field value.
    QString Zusatz() const { return m_zusatz; }
    void SetZusatz(const QString& text) { m_zusatz = CleanValue(text); }
    QString ZusatzName() const { return m_zusatzName; }
    void SetZusatzName(const QString& text) { m_zusatzName = text; }
    // Line breaks inside a record line become one blank each.
    bool RemoveLF() const { return m_removeLF; }
    void SetRemoveLF(bool on) { m_removeLF = on; }
    bool OnlyVisible() const { return m_onlyVisible; }
    void SetOnlyVisible(bool on) { m_onlyVisible = on; }

    // The written lines, header first.
    const QStringList& Lines() const { return m_lines; }
    // For each record line the text of the field named in DataField (when that names a field).
    const QStringList& FieldValues() const { return m_fieldValues; }

    // The header line, then the record lines (with a linked data set).
    void Execute();
    virtual void WriteFieldNames();
    virtual void WriteRecords();
    // Writes Lines to Filename (Windows-1252, CR LF; through a temporary file, so that a failed write
    // leaves an existing file as it was) and raises AfterFileWritten; without a file name nothing.
    void SaveToFile();

    // A text that holds "{\rtf" starting at one of its first four characters becomes empty; an odd
    // number of double quotes turns each into a blank; trailing blanks and control characters go.
    static QString CleanValue(const QString& value);

    TZPWriteFieldEvent OnWriteFieldName;
    TZPWriteFieldEvent OnWriteFieldData;
    TZPWriteRecordEvent BeforeWriteFieldNames;
    TZPWriteRecordEvent BeforeWriteRecord;
    TZPNotifyEvent AfterWriteRecord;
    TZPNotifyEvent AfterFileWritten;

protected:
    // Field and record separator; raises EAsciiException without a field separator.
    void GetSeparators(QString& field, QString& record) const;

private:
    void WriteRecord(data::DataSet& ds, const QString& fieldSep, const QString& recordSep);
    bool Written(const data::Field& field) const;

    QPointer<data::DataSource> m_masterSource;
    QString m_filename;
    QString m_trennFeld;
    QString m_trennSatz;
    bool m_textmarker = true;
    QString m_zusatz;
    QString m_zusatzName;
    bool m_removeLF = true;
    bool m_onlyVisible = true;
    QStringList m_lines;
    QStringList m_fieldValues;
};
