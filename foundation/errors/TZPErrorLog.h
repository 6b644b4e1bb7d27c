#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

// Collects the error and warning lines of a long operation in memory and writes them to a text
// file at the end. Warnings are added without marking; real errors also call MarkError, and the
// caller decides by HasError whether the operation failed.
class TZPErrorLog : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPErrorLog)
public:
    enum TDuplicates
    {
        dupIgnore,
        dupAccept,
        dupError
    };

    explicit TZPErrorLog(QObject* owner = nullptr);

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates duplicates) { m_duplicates = duplicates; }
    std::function<void(const QString& mess)> OnNewError;

    // Throws std::runtime_error for a duplicate when Duplicates is dupError in a sorted log.
    void Add(const QString& line);
    int GetCount() const { return static_cast<int>(m_lines.size()); }
    const QStringList& Lines() const { return m_lines; }
    QString PopLast();
    void Clear();
    void MarkError() { m_error = true; }
    bool HasError() const { return m_error; }

    // Lines are written in Windows-1252 unless switched to UTF-8 (with its byte-order mark, so that an
    // editor of either platform reads the umlauts right), each ending in CR LF.
    bool Utf8() const { return m_utf8; }
    void SetUtf8(bool on) { m_utf8 = on; }

    // File errors raise std::runtime_error with the file name.
    void SaveToFile(const QString& fileName) const;
    void SaveToFileWithHeader(const QString& fileName, const QString& header) const;
    void AppendToFile(const QString& fileName, const QString& header) const;

private:
    void write(const QString& fileName, const QString* header, bool append) const;

    QStringList m_lines;
    bool m_sorted = false;
    TDuplicates m_duplicates = dupIgnore;
    bool m_error = false;
    bool m_utf8 = false;
};
