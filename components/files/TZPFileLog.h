#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <optional>

// One parsed line of a file log.
struct TLogRec
{
    int Number = 0;
    QString Kind;
    QString FileName;
    QDateTime LoggedDateTime;
    QDateTime CurrentDateTime;
    QString Value;
    QVariant Extra;
};

// The "|"-separated log of document files written to disk for editing outside the program, so that
// a later run can tell which of them changed and must be stored back.
class TZPFileLog : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPFileLog)
public:
    explicit TZPFileLog(QObject* owner = nullptr);

    QString LogFile;
    QString ErrFile;

    int Count();
    bool HasNewEntry() const { return m_hasNewEntry; }

    // Raises ERuVexaError with the two fixed lines when the entry cannot be written.
    void AddEntry(int number, const QVariant& value, const QString& fileName, const QString& kind,
                  const QVariant& extra = QVariant());
    void AddError(const TLogRec& entry, const QString& message);
    void GetEntry(int index, TLogRec& entry);
    bool IsFileChanged(TLogRec& entry) const;
    bool IsLoggedAndCurrent(const QString& fileName, const QDateTime& dateTime);
    void Reload();
    void Clear();
    bool CheckWritable() const;
    // The modification time; invalid (the "-1" of the log) when the file has none.
    static QDateTime GetFileDateTime(const QString& fileName);

    // Date-time texts of field 4: the program's short date and long time.
    static QString FormatDateTime(const QDateTime& dt);
    static QDateTime ParseDateTime(const QString& text);

private:
    void ensureLoaded();

    std::optional<QStringList> m_lines;
    bool m_hasNewEntry = false;
};
