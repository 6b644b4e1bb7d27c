#pragma once

#include "interfaces/UnitAsciiStreams.h"

#include <QObject>

#include <functional>

class QIODevice;

// Reads a separator-delimited file record by record (through an optional configuration that renames
// columns and maps values) and writes a copy record by record, in which the caller may replace records.
class TCSVHandler : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TCSVHandler)

public:
    using TGetFieldValueEvent = std::function<void(const QString& name, QString& value)>;

    explicit TCSVHandler(QObject* owner = nullptr);
    ~TCSVHandler() override;

    QChar Trennzeichen() const { return m_input.Separator(); }
    void SetTrennzeichen(QChar separator) { m_input.SetSeparator(separator); }
    const QString& Filename() const { return m_filename; }
    void SetFilename(const QString& name) { m_filename = name; }
    const QString& OutputFile() const { return m_outputFile; }
    void SetOutputFile(const QString& name) { m_outputFile = name; }
    const QString& ConfigFile() const { return m_configFile; }
    void SetConfigFile(const QString& name) { m_configFile = name; }

    // Fired before the configuration is loaded (the caller may still set ConfigFile).
    std::function<void()> OnLoadConfigFile;
    TGetFieldValueEvent OnGetField;

    // Loads Filename, reads the header (and the configuration) and stands on the first record; the
    // output starts with the header, two blanks and the header comment in braces. On failure both
    // streams are emptied and the error passes on.
    void Open();
    void OpenStream(QIODevice& stream);
    void OpenBytes(const QByteArray& bytes);

    void First() { m_input.First(); }
    void Next() { m_input.Next(); }
    bool Eof() const { return m_input.Eof(); }
    int GetRecNo() const { return m_input.GetRecNo(); }
    QString GetHeader() const { return m_input.HeaderText(); }
    QString GetHeaderComment() const { return m_input.HeaderComment(); }
    QString GetRecordText() const { return m_input.RecordText(); }
    // Program field names as the caller asks for them (lower case when no configuration renames).
    int IndexOfField(const QString& name) const { return m_input.IndexOfField(name); }
    // Right-trimmed and passed through OnGetField.
    QString GetFieldValue(const QString& name) const;

    // Writes the current record (resp. the text) unless this record or a later one was written already.
    void CopyRecord();
    void WriteRecord(const QString& text);
    void WriteLine(const QString& text) { m_output.WriteLine(text); }
    // The output is written to a temporary name and renamed, so a failed write leaves no half file.
    void SaveOutput();
    void SaveOutputToStream(QIODevice& stream) const;
    const QByteArray& OutputBytes() const { return m_output.Data(); }

    void Clear();

    TZPAsciiFileStream& Input() { return m_input; }

private:
    void openLoaded();

    TZPAsciiFileStream m_input;
    TZPAsciiFileStream m_output;
    QString m_filename;
    QString m_outputFile;
    QString m_configFile;
    int m_lastWritten = -1;
};
