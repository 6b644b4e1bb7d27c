#include "components/files/ZipArchiveSupport.h"

#include <QRegularExpression>
#include <QStringList>

QString ZipEntryRelativePath(const QString& entryName)
{
    QString name = entryName;
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/')) return {};
    // A drive letter makes the name absolute on Windows ("C:x" too: relative to that drive's folder).
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter()) return {};
    QStringList parts;
    for (const QString& part : name.split(u'/')) {
        if (part.isEmpty() || part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty()) return {};
            parts.removeLast();
            continue;
        }
        // A NUL would cut the name short in every file call below.
        if (part.contains(QChar(0))) return {};
        parts << part;
    }
    if (parts.isEmpty()) return {};
    QString result = parts.join(u'/');
    if (name.endsWith(u'/')) result += u'/';
    return result;
}

bool ZipMaskMatches(const QString& mask, const QString& fileName)
{
    if (mask.isEmpty() || mask == QLatin1String("*.*") || mask == QLatin1String("*")) return true;
    return QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive).match(fileName).hasMatch();
}
