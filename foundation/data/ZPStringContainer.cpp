/*
 * Finds named blocks by searching all lines joined into one text, so a block may span lines and
 * end in the middle of one.
 */
#include "foundation/data/ZPStringContainer.h"

TZPStringContainer::TZPStringContainer(QObject* owner) : QObject(owner) {}

void TZPStringContainer::SetStrings(const QStringList& lines)
{
    m_strings = lines;
    m_count = 0;
    for (const QString& line : m_strings)
        if (line.contains(u'[')) ++m_count;
}

QString TZPStringContainer::GetSection(const QString& Name) const
{
    const QString text = m_strings.join(QStringLiteral("\r\n"));
    const QString header = u'[' + Name + u']';
    // The first match anywhere in the text wins, even inside another block.
    const qsizetype at = text.indexOf(header, 0, Qt::CaseInsensitive);
    if (at < 0 || m_endKennung.isEmpty()) return {};
    const qsizetype start = at + header.size();
    const qsizetype end = text.indexOf(m_endKennung, start);
    return end < 0 ? QString() : text.mid(start, end - start);
}

void TZPStringContainer::GetSectionNames(QStringList& List) const
{
    List.clear();
    for (const QString& line : m_strings) {
        const qsizetype open = line.indexOf(u'[');
        if (open < 0) continue;
        // For "[Tagesliste]" (12 characters, "[" at 0) the length is 12 - 0 - 2 = 10.
        List << line.mid(open + 1, qMax<qsizetype>(0, line.size() - open - 2));
    }
}
