/*
 * Collects lines of text in memory, optionally sorted and with a rule for duplicates, and writes
 * them as Windows-1252 text with CR LF line ends. SetSorted establishes the order that the binary
 * search in Add relies on. The public save methods differ only in header and open mode; they share
 * write, which leaves the list unchanged.
 */
#include "components/TZPErrorLog.h"

#include "platform/core/CodePage.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>

TZPErrorLog::TZPErrorLog(QObject* owner) : QObject(owner) {}

// Turning sorting on reorders the lines already held but keeps their duplicates; turning it off
// leaves the order as it stands.
void TZPErrorLog::SetSorted(bool sorted)
{
    m_sorted = sorted;
    if (m_sorted) std::sort(m_lines.begin(), m_lines.end());
}

void TZPErrorLog::Add(const QString& line)
{
    if (m_sorted) {
        // The first position whose line is not less than the new one: with A and C held, B gets
        // position 1.
        const auto pos = std::lower_bound(m_lines.begin(), m_lines.end(), line);
        const bool duplicate = pos != m_lines.end() && *pos == line;
        if (duplicate && m_duplicates == dupError)
            throw std::runtime_error("Die Liste erlaubt keine doppelten Einträge");
        if (!duplicate || m_duplicates == dupAccept) m_lines.insert(pos, line);
    } else {
        m_lines.append(line);
    }
    // Also reached when a duplicate was dropped, so the callback can hear of a line that was not
    // stored; the throw above skips it.
    if (OnNewError) OnNewError(line);
}

QString TZPErrorLog::PopLast()
{
    if (m_lines.isEmpty()) throw std::out_of_range("Das Fehlerprotokoll ist leer");
    return m_lines.takeLast();
}

void TZPErrorLog::Clear()
{
    m_lines.clear();
    m_error = false;
}

void TZPErrorLog::SaveToFile(const QString& fileName) const
{
    write(fileName, nullptr, false);
}

void TZPErrorLog::SaveToFileWithHeader(const QString& fileName, const QString& header) const
{
    write(fileName, &header, false);
}

void TZPErrorLog::AppendToFile(const QString& fileName, const QString& header) const
{
    write(fileName, &header, true);
}

void TZPErrorLog::write(const QString& fileName, const QString* header, bool append) const
{
    QByteArray text;
    if (header) text += CodePage::toWindows1252(*header) + "\r\n";
    for (const QString& line : m_lines)
        text += CodePage::toWindows1252(line) + "\r\n";
    QFile file(fileName);
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    // The order matters: nothing is written unless the file opened, and flush pushes out buffered
    // bytes so that a late write error is still reported here.
    if (!file.open(mode) || file.write(text) != text.size() || !file.flush())
        throw std::runtime_error(QStringLiteral("Datei %1 kann nicht geschrieben werden: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
}
