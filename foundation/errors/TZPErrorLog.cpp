/*
 * Gathers log lines in memory, in order of arrival or sorted, and writes them out on request. The
 * three public save methods all end in write, which encodes header and lines, puts any old content
 * in front and replaces the file as a whole. Saving changes neither the lines nor the error mark.
 */
#include "foundation/errors/TZPErrorLog.h"

#include "platform/core/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

TZPErrorLog::TZPErrorLog(QObject* owner) : QObject(owner) {}

void TZPErrorLog::SetSorted(bool sorted)
{
    m_sorted = sorted;
    // Sorts what is already there but removes no duplicates; switching sorting off keeps the
    // current order.
    if (m_sorted) std::sort(m_lines.begin(), m_lines.end());
}

void TZPErrorLog::Add(const QString& line)
{
    if (m_sorted) {
        // First position not less than the line: with "a" and "c" stored, "b" lands at index 1,
        // before "c". This needs m_lines to be in order already.
        const auto pos = std::lower_bound(m_lines.begin(), m_lines.end(), line);
        const bool duplicate = pos != m_lines.end() && *pos == line;
        if (duplicate && m_duplicates == dupError)
            throw std::runtime_error("Die Liste erlaubt keine doppelten Einträge");
        if (!duplicate || m_duplicates == dupAccept) m_lines.insert(pos, line);
    } else {
        m_lines.append(line);
    }
    if (OnNewError) OnNewError(line);
}

QString TZPErrorLog::PopLast()
{
    if (m_lines.isEmpty()) throw std::out_of_range("Das Fehlerprotokoll ist leer");
    // In a sorted log this is the greatest line, not the latest one added.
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
    const auto encode = [this](const QString& line) {
        return m_utf8 ? line.toUtf8() : CodePage::toWindows1252(line);
    };
    QByteArray text;
    if (header) text += encode(*header) + "\r\n";
    for (const QString& line : m_lines)
        text += encode(line) + "\r\n";
    // Written under a temporary name and renamed: a write that fails half-way (a full disk) leaves the
    // log as it was, not cut off.
    QByteArray previous;
    // A missing file leaves previous empty, so appending then creates the file.
    if (append) {
        QFile old(fileName);
        if (old.exists() && !old.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Datei %1 kann nicht gelesen werden: %2")
                                         .arg(fileName, old.errorString())
                                         .toStdString());
        if (old.isOpen()) previous = old.readAll();
    }
    // The mark belongs only at the very start of a file, so it is left out when old content
    // precedes the new text.
    if (m_utf8 && previous.isEmpty()) text.prepend("\xEF\xBB\xBF");
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(previous) != previous.size() ||
        file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Datei %1 kann nicht geschrieben werden: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
}
