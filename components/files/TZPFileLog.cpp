#include "components/files/TZPFileLog.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/core/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

QStringList readLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = CodePage::fromWindows1252(file.readAll()).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool appendLine(const QString& fileName, const QString& line)
{
    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath())) return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray bytes = CodePage::toWindows1252(line) + "\r\n";
    return file.write(bytes) == bytes.size() && file.flush();
}

bool touch(const QString& fileName)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) return false;
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

QString headFields(int number, const QString& kind, const QString& fileName, const QDateTime& logged)
{
    return QString::number(number) + QLatin1Char('|') + kind + QLatin1Char('|') + fileName +
           QLatin1Char('|') + TZPFileLog::FormatDateTime(logged);
}

} // namespace

TZPFileLog::TZPFileLog(QObject* owner) : QObject(owner) {}

QString TZPFileLog::FormatDateTime(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(kDateTimeFormat) : QString();
}

QDateTime TZPFileLog::ParseDateTime(const QString& text)
{
    return QDateTime::fromString(text, kDateTimeFormat);
}

void TZPFileLog::ensureLoaded()
{
    if (!m_lines) m_lines = readLines(LogFile);
}

int TZPFileLog::Count()
{
    ensureLoaded();
    return static_cast<int>(m_lines->size());
}

void TZPFileLog::AddEntry(int number, const QVariant& value, const QString& fileName, const QString& kind,
                          const QVariant& extra)
{
    if (!QFileInfo::exists(fileName)) return;
    QString line = headFields(number, kind, fileName, GetFileDateTime(fileName)) + QLatin1Char('|') +
                   (value.isNull() ? QString() : value.toString());
    if (!extra.isNull()) line += QLatin1Char('|') + extra.toString();
    if (!appendLine(LogFile, line))
        throw ERuVexaError(
            QStringLiteral("Fehler beim Schreiben der Dateiänderungen!\r\n"
                           "Bearbeitungen an Korrespondenz wird unter Umständen nicht gespeichert!"));
    if (m_lines)
        m_lines->append(line);
    else
        ensureLoaded();
    m_hasNewEntry = true;
}

void TZPFileLog::AddError(const TLogRec& entry, const QString& message)
{
    const QString line = headFields(entry.Number, entry.Kind, entry.FileName, entry.LoggedDateTime) +
                         QStringLiteral("||") + message;
    if (!appendLine(ErrFile, line))
        throw ERuVexaError(QStringLiteral("Fehler beim Schreiben des Fehlerprotokolls"));
}

void TZPFileLog::GetEntry(int index, TLogRec& entry)
{
    ensureLoaded();
    const QStringList parts = m_lines->value(index).split(QLatin1Char('|'));
    if (parts.size() > 3) {
        entry.Number = parts.at(0).toInt();
        entry.Kind = parts.at(1);
        entry.FileName = parts.at(2);
        entry.LoggedDateTime = ParseDateTime(parts.at(3));
        entry.CurrentDateTime = entry.LoggedDateTime;
    }
    if (parts.size() > 4) entry.Value = parts.at(4);
    if (parts.size() > 5) entry.Extra = parts.at(5);
}

bool TZPFileLog::IsFileChanged(TLogRec& entry) const
{
    if (!QFileInfo::exists(entry.FileName)) return false;
    entry.CurrentDateTime = GetFileDateTime(entry.FileName);
    return entry.CurrentDateTime > entry.LoggedDateTime;
}

bool TZPFileLog::IsLoggedAndCurrent(const QString& fileName, const QDateTime& dateTime)
{
    ensureLoaded();
    for (int i = 0; i < m_lines->size(); ++i) {
        TLogRec entry;
        GetEntry(i, entry);
        if (entry.FileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return dateTime <= GetFileDateTime(entry.FileName);
    }
    return false;
}

void TZPFileLog::Reload()
{
    m_lines = readLines(LogFile);
    if (m_lines->isEmpty()) m_hasNewEntry = false;
}

void TZPFileLog::Clear()
{
    if (QFileInfo::exists(LogFile)) QFile::remove(LogFile);
    m_hasNewEntry = false;
    m_lines.reset();
}

bool TZPFileLog::CheckWritable() const
{
    if (!touch(LogFile)) return false;
    return ErrFile.isEmpty() || touch(ErrFile);
}

QDateTime TZPFileLog::GetFileDateTime(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists()) return {};
    // whole seconds, as the log's text keeps them
    const QDateTime modified = info.lastModified();
    return modified.addMSecs(-modified.time().msec());
}
