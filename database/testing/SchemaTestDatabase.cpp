#include "database/testing/SchemaTestDatabase.h"

#include "database/SchemaBuilder.h"
#include "foundation/ERuVexaError.h"
#include "platform/firebird/FbError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>

namespace schema::testing {

namespace {

QString templateFolder()
{
#ifdef RUVEXA_BINARY_DIR
    return QStringLiteral(RUVEXA_BINARY_DIR "/database-templates");
#else
    return QDir::tempPath() + QStringLiteral("/ruvexa-database-templates");
#endif
}

// Builds the template once per script contents. Test binaries run in parallel, so a lock file keeps
// a second process from building the same template, and the file appears under its name only when
// it is complete.
QString buildTemplate()
{
    const QString dir = SchemaTestDatabase::schemaDir();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QStringList files = schemaFiles(dir);
    if (files.isEmpty())
        throw ERuVexaError(QStringLiteral("Keine Skripte der Datenbank in \"%1\".").arg(dir));
    for (const QString& file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw ERuVexaError(QStringLiteral("\"%1\" kann nicht gelesen werden.").arg(file));
        hash.addData(QDir(dir).relativeFilePath(file).toUtf8());
        hash.addData(QByteArrayLiteral("\0"));
        hash.addData(f.readAll());
    }
    hash.addData(serviceAccount().user.toUtf8());
    const QString key = QString::fromLatin1(hash.result().toHex().left(16));

    const QString folder = templateFolder();
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/schema-") + key + QStringLiteral(".fdb");
    if (QFile::exists(target)) return target;

    QLockFile lock(folder + QStringLiteral("/build.lock"));
    lock.setStaleLockTime(5 * 60 * 1000);
    if (!lock.lock()) throw ERuVexaError(QStringLiteral("Die Vorlage der Testdatenbank ist gesperrt."));
    if (QFile::exists(target)) return target;

    for (const QString& old : QDir(folder).entryList({QStringLiteral("schema-*.fdb*")}, QDir::Files))
        QFile::remove(folder + QLatin1Char('/') + old);
    const QString building = target + QStringLiteral(".neu");
    fb::ConnectionParams p;
    p.database = building;
    p.user = serviceAccount().user;
    createDatabaseFromSchema(p, dir);
    if (!QFile::rename(building, target))
        throw ERuVexaError(QStringLiteral("Die Vorlage \"%1\" kann nicht abgelegt werden.").arg(target));
    return target;
}

} // namespace

QString SchemaTestDatabase::schemaDir()
{
    const QString fromEnvironment = qEnvironmentVariable("RUVEXA_SCHEMA_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
#ifdef RUVEXA_SOURCE_DIR
    return QStringLiteral(RUVEXA_SOURCE_DIR "/database");
#else
    return defaultSchemaDir();
#endif
}

QString SchemaTestDatabase::templatePath()
{
    static QMutex mutex;
    static QString path;
    QMutexLocker locker(&mutex);
    if (path.isEmpty() || !QFile::exists(path)) path = buildTemplate();
    return path;
}

SchemaTestDatabase::SchemaTestDatabase(const QString& fileName) : m_path(m_dir.filePath(fileName))
{
    if (!QFile::copy(templatePath(), m_path))
        throw ERuVexaError(
            QStringLiteral("Die Testdatenbank \"%1\" kann nicht angelegt werden.").arg(m_path));
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_db = std::make_unique<fb::Database>(params());
    m_db->attach();
}

SchemaTestDatabase::~SchemaTestDatabase()
{
    try {
        m_db->detach();
    } catch (const fb::Error&) {
        // the folder goes away with the file anyway
    }
}

fb::ConnectionParams SchemaTestDatabase::params() const
{
    fb::ConnectionParams p;
    p.database = m_path;
    p.user = serviceAccount().user;
    return p;
}

std::unique_ptr<fb::Database> SchemaTestDatabase::attachAnother(const QString& user,
                                                                const QString& role) const
{
    fb::ConnectionParams p = params();
    if (!user.isEmpty()) p.user = user;
    p.role = role;
    auto db = std::make_unique<fb::Database>(p);
    db->attach();
    return db;
}

} // namespace schema::testing
