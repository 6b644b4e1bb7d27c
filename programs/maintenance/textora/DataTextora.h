#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TRTFReport;

// True when part occurs in text and its first occurrence does not end where the text ends.
bool ContainsNotAtEnd(const QString& part, const QString& text, bool ignoreCase);

// Renames the data fields in word-processor templates: every tag of a template goes through the pairs
// of the conversion file (old name = new name), and a changed template is written back after its
// former text was kept in the folder "Alt" beside it. A template whose version tag is at or above the
// conversion's version is left as it is.
class TDMTextora : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTextora)

public:
    explicit TDMTextora(QObject* owner = nullptr);
    ~TDMTextora() override;

    // Keeps the lines of a conversion file and takes its version from them (the last valid
    // "Version(n)" line; a file without one keeps the version in force).
    void SetConversion(const QStringList& lines);
    // The lines of a conversion file: UTF-8, else Windows-1252 (as written on Windows); CRLF or LF.
    static QStringList ConversionLines(const QByteArray& bytes);
    int ConversionVersion() const { return m_version; }
    const QStringList& ConversionLines() const { return m_lines; }

    // Converts one template; true when its tags changed. Whether it was written back then depends on
    // its backup copy: BackupFailed() says that the copy could not be made and the file is untouched.
    bool ConvertFile(const QString& templatePath);
    bool BackupFailed() const { return m_backupFailed; }
    // The copy was made but the new text could not be written (the template is untouched).
    bool WriteFailed() const { return m_writeFailed; }

    // The engine's handler for the text of every tag.
    void RTFReportBeforeInsertText(QString& text);

    static void ReplaceField(QString& text, const QString& oldText, const QString& newText);
    static void ReplaceOne(QString& text, const QString& oldText, const QString& newText);

    TRTFReport* RTFReport = nullptr;

private:
    struct Pair
    {
        QString oldText, newText;
    };
    QStringList m_lines;
    QList<Pair> m_pairs;
    int m_version = 0;
    bool m_changed = false;
    bool m_backupFailed = false;
    bool m_writeFailed = false;
};
