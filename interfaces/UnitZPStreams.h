#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Record files held whole in memory: the caller loads the file's bytes, then walks the records with
// First/Next until Eof.
//
// The base reads fixed-size binary records behind a header of fixed size; a kind of file gives its
// sizes in InitRecordLayout (one-byte records without header unless it does) and takes each record in
// ProcessRecord. The cursor stays on the record just read: GetRecNo counts from the header, and the
// record after the last one read sets Eof.
class TZPFileStream
{
public:
    TZPFileStream() = default;
    virtual ~TZPFileStream() = default;
    TZPFileStream(const TZPFileStream&) = delete;
    TZPFileStream& operator=(const TZPFileStream&) = delete;

    // Reads the file whole; an unreadable file raises ERuVexaError with its German message.
    void LoadFromFile(const QString& fileName);
    virtual void SetData(const QByteArray& bytes);
    const QByteArray& Data() const { return m_data; }
    qsizetype Size() const { return m_data.size(); }
    qsizetype Position() const { return m_pos; }
    // Empties the stream and everything read from it; the Eof flag goes with it.
    virtual void Clear();

    // --- the cursor
    virtual void First();
    virtual void Next();
    virtual void Prior();
    virtual void MoveTo(int recNo);
    // The last record, a partial one at the end included.
    virtual void Last();
    virtual bool Eof() const { return m_eof; }
    virtual bool Bof() const { return GetRecNo() < 1; }
    virtual int GetRecNo() const;
    // Reads the current record again without moving.
    virtual void RereadRecord();
    // The fixed records know one field: 3, the record number.
    virtual bool MatchField(int index, const QString& value, int options) const;

    int RecordSize() const;
    int HeaderSize() const;

protected:
    virtual void InitRecordLayout()
    {
        m_recordSize = 1;
        m_headerSize = 0;
    }
    // Reads one record at the position and hands it to ProcessRecord; nothing left sets Eof.
    virtual void ReadRecord();
    virtual void ProcessRecord(const QByteArray& record) = 0;
    virtual void ProcessRereadRecord(const QByteArray& record) = 0;

    int m_recordSize = 1;
    int m_headerSize = 0;
    QByteArray m_data;
    qsizetype m_pos = 0;
    bool m_eof = false;

private:
    // The layout is asked for once, before the first record is read (a constructor cannot ask the kind
    // of file that is being made).
    void EnsureLayout() const;
    // Past the end reads nothing.
    void Seek(qsizetype pos) { m_pos = qMax(qsizetype(0), pos); }

    mutable bool m_layoutDone = false;
    qsizetype m_lastRecordEnd = 0;
};

// Text records of one or more lines. Text is Windows-1252 unless the bytes begin with a UTF-8 byte
// order mark.
//
// A line ends with a line feed or a form feed; carriage returns are dropped. A last line without a line
// end is read like any other: a file cut after its last value must not lose that value.
class TZPTextFileStream : public TZPFileStream
{
public:
    TZPTextFileStream() { m_eof = true; }

    void SetData(const QByteArray& bytes) override;
    void Clear() override;

    // --- the cursor
    void First() override;
    void Next() override;
    // Moving backwards reads the file again from its start.
    void Prior() override;
    void MoveTo(int recNo) override;
    void Last() override;
    bool Bof() const override { return m_recNo < 1; }
    int GetRecNo() const override { return m_recNo; }
    // Parses the current record again from its start.
    void RereadRecord() override;

    // The lines of the current record, line breaks removed.
    const QStringList& Lines() const { return m_lines; }

protected:
    // Reads one line at the position; false (and nothing read) at the end of the data.
    bool ReadLine(QString& line);
    bool AtEndOfData() const { return m_pos >= m_data.size(); }
    // Appends bytes at the end; the read position stays.
    void AppendBytes(const QByteArray& bytes) { m_data.append(bytes); }
    virtual QString DecodeLine(const QByteArray& bytes) const;

    // Reads lines until IsRecordComplete; at the end of the data without a record Eof is set and the
    // record number stays on the last record.
    void ReadRecord() override;
    void ProcessRecord(const QByteArray&) override {}
    void ProcessRereadRecord(const QByteArray&) override {}
    virtual bool IsRecordComplete() = 0;
    virtual void ParseRecord() = 0;

    QStringList m_lines;
    int m_recNo = 0;
    qsizetype m_recordStart = 0;

private:
    qsizetype m_dataStart = 0; // after a byte order mark
    bool m_utf8 = false;
};

// Separator-delimited text with a header line of field names (record 0). Values in double quotes may
// hold the separator and line breaks from the second field on; quotes inside a value stay as written.
class TZPCSVFileStream : public TZPTextFileStream
{
public:
    enum MatchOption
    {
        moCaseInsensitive = 1,
        moPartialKey = 2
    };

    QChar Separator() const { return m_separator; }
    void SetSeparator(QChar separator) { m_separator = separator; }

    void Clear() override;
    // Reads the header and stands on the first data record (number 1).
    void First() override;

    const QString& HeaderText() const { return m_headerText; }
    const QString& HeaderComment() const { return m_headerComment; }
    const QString& RecordText() const { return m_recordText; }
    // Lower case, in header order.
    const QStringList& FieldNames() const { return m_fieldNames; }

    int IndexOfField(const QString& name) const;
    QString GetFieldValue(const QString& name) const;
    QString GetFieldValueByIndex(int index) const;

    bool MatchField(int index, const QString& value, int options) const override;
    // Field names ";"-separated; one value per name. From the first record, resp. the current one.
    bool Locate(const QString& fieldNames, const QStringList& values, int options);
    bool LocateNext(const QString& fieldNames, const QStringList& values, int options);

    // Fired once the header has been parsed.
    std::function<void(TZPCSVFileStream&)> OnHeaderRead;

protected:
    virtual QString NormalizeFieldName(const QString& name) const { return name; }
    virtual QString FormatFieldValue(const QString& value, int column) const
    {
        Q_UNUSED(column);
        return value;
    }

    bool IsRecordComplete() override;
    void ParseRecord() override;

private:
    void ExtractHeaderComment();
    void ParseValues();

    QChar m_separator = QLatin1Char(';');
    QString m_headerText;
    QString m_headerComment;
    QString m_recordText;
    QStringList m_fieldNames;
    QStringList m_values;
};
