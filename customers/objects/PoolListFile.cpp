/*
 * Converts between the bytes of a pool list file and its entries, and derives the pool's name from
 * the file name, without opening a file itself.
 */
#include "customers/objects/PoolListFile.h"

#include "platform/core/CodePage.h"

#include <QFileInfo>

QList<TPoolListLine> ParsePoolList(const QByteArray& Content)
{
    QList<TPoolListLine> lines;
    const QString text = CodePage::fromWindows1252(Content);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const qsizetype semicolon = line.indexOf(u';');
        TPoolListLine entry;
        if (semicolon < 0) {
            entry.Objekt = line.trimmed().toString();
        } else {
            entry.Objekt = line.left(semicolon).trimmed().toString();
            // The cut to ten characters comes before trimming, so leading blanks use up part of
            // the ten.
            entry.SortNr = line.mid(semicolon + 1, 10).trimmed().toString();
        }
        lines << entry;
    }
    return lines;
}

QByteArray FormatPoolList(const QList<TPoolListLine>& Lines)
{
    QString text;
    // The ";" is written even without a sort number; "12;" reads back as the same entry.
    for (const TPoolListLine& line : Lines)
        text += line.Objekt + u';' + line.SortNr + QStringLiteral("\r\n");
    return CodePage::toWindows1252(text);
}

QString PoolNameOfListFile(const QString& FileName)
{
    const QString name = QFileInfo(FileName).fileName();
    // "Nord.2.lis" gives "Nord".
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}
