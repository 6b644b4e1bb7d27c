#include "platform/firebird/testing/TemplateCache.h"

#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Services.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace fb::testing {

namespace {

QString templateFolder()
{
    return ruvexa::BuildBinaryDir() + QStringLiteral("/database-templates");
}

} // namespace

QString cachedTemplate(const QString& family, const QString& name,
                       const std::function<void(const QString& path)>& build)
{
    const QString folder = templateFolder();
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".fdb");
    if (QFile::exists(target)) return target;

    QLockFile lock(folder + QLatin1Char('/') + family + QStringLiteral(".lock"));
    lock.setStaleLockTime(5 * 60 * 1000);
    if (!lock.lock()) throw Error(QStringLiteral("Die Vorlage der Testdatenbank ist gesperrt."));
    if (QFile::exists(target)) return target;

    for (const QString& old : QDir(folder).entryList({family + QStringLiteral("*.fdb*")}, QDir::Files))
        QFile::remove(folder + QLatin1Char('/') + old);
    const QString building = target + QStringLiteral(".neu");
    build(building);
    ConnectionParams p;
    p.database = building;
    Services(p).setForcedWrites(false);
    if (!QFile::rename(building, target))
        throw Error(QStringLiteral("Die Vorlage \"%1\" kann nicht abgelegt werden.").arg(target));
    return target;
}

void copyTemplate(const QString& templatePath, const QString& target)
{
    if (!QFile::copy(templatePath, target))
        throw Error(QStringLiteral("Die Testdatenbank \"%1\" kann nicht angelegt werden.").arg(target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace fb::testing
