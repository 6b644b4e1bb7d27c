#pragma once

#include "foundation/errors/ERuVexaError.h"
#include "foundation/master/DatenVaterMaster.h"

#include <QStringList>
#include <QVariant>
#include <functional>

class TZPReportOptionStream;
class TZPTransaction;

// A file record that cannot be read into the target (a line with another number of fields than the
// header, a value its field refuses): the German message names the line and the reason.
class ECSVImportZeile : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

// The module base of a ";"-separated file import: the target data set TAMaster (given by the
// descendant), the stored column assignments ("schemas") in TEXTE under the module's class name, and
// the import run that edits or appends one target row per file record inside the module's own
// transaction, which the window's save commits.
//
// A record that cannot be stored, or whose line is damaged or holds a value its field refuses, is
// cancelled whole and the run goes on; the skipped records are counted and the run ends with one
// message that names how many, the first keys and the first damaged lines with their reason, so
// nothing is lost or half-stored unnoticed.
class TDMCSVImportBasis : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCSVImportBasis)

public:
    explicit TDMCSVImportBasis(QObject* owner = nullptr);
    ~TDMCSVImportBasis() override;

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TASchema = nullptr;
    TZPDataSource* SRSchema = nullptr;

    // The import's progress in percent; false stops the run (the user cancelled).
    std::function<bool(int Percent)> OnProgress;

    // Opens the schema rows; a ".schema" file beside the import file (its name up to the first "."
    // with ".schema") is read into the mapping first, then the row titled with the file's name is
    // located and LoadSchema runs. True only when both succeed.
    bool LoadSchemaForFile(const QString& FileName, const QStringList& Columns);
    // The current schema row's lines not yet in the mapping; false with "Schema passt nicht zur
    // Datei!" when a line names a column the file lacks.
    bool LoadSchema(const QStringList& Columns);
    // The editor's lines without those whose value is empty.
    void SetMapping(const QStringList& Lines);
    const QStringList& Mapping() const { return m_mapping; }
    QStringList& MappingRef() { return m_mapping; }
    // Stores the mapping under the file's name (without folder).
    void SaveSchema(const QString& FileName);
    // Reads the file and imports every record; the number of records skipped.
    int ImportFile(const QString& FileName, bool AddNew, bool UpdateExisting);
    // The same on a text already read (the window and the tests pass a file's text).
    int ImportText(const QString& Text, bool AddNew, bool UpdateExisting);
    bool Cancelled() const { return m_cancelled; }

    // The target fields a schema may assign, in order; by default every field of TAMaster.
    virtual QStringList ImportFields();
    // The field an imported record is matched by in TAMaster; empty (the default) for TAMaster's first
    // field, matched with the value of the schema's first line.
    virtual QString ImportKeyField();
    // Locates or appends the record's row and assigns every schema field.
    virtual void ImportRecord(TZPReportOptionStream& Stream, bool AddNew, bool UpdateExisting);
    // The value a file text gives a field; the base keeps the text.
    virtual void ConvertValue(const QString& FieldName, const QString& CsvValue, QVariant& Value);
    // A record could not be stored (its key as evaluated from the first schema line): counted and
    // remembered for the final message (a damaged line by its message, others by the key).
    virtual void RecordFailed(const QString& Key, const std::exception& E);
    // The final message about skipped records; empty when none was skipped.
    virtual QString FailureReport() const;
    int FailedCount() const { return m_failed; }
    const QStringList& FailedKeys() const { return m_failedKeys; }
    // The messages of the first damaged lines.
    const QStringList& FailedLines() const { return m_failedLines; }

    void GetNewNummer(QVariant& Nummer) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;

    // The file's text: UTF-8 when it is valid UTF-8, else Windows-1252.
    static QString DecodeFileText(const QByteArray& Bytes);
    // The kind stored in TEXTE.KATEGORIE: the class name in capitals.
    QString SchemaKategorie() const;

protected:
    // A line's value for the current record: constant, null, or the column's text through ConvertValue.
    QVariant EvaluateLine(TZPReportOptionStream& Stream, const QString& Line);
    // The part of the final message that lists the damaged lines; empty when there were none.
    QString FailedLinesReport() const;

private:
    // EvaluateLine; a value the conversion refuses raises ECSVImportZeile with the line and the reason.
    QVariant evaluateOrRefuse(TZPReportOptionStream& Stream, const QString& Line);

    QStringList m_mapping;
    bool m_cancelled = false;
    int m_failed = 0;
    QStringList m_failedKeys;
    QStringList m_failedLines;
};

// The file name's name without folder.
QString CSVImportTitle(const QString& FileName);
