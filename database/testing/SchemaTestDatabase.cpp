/*
 * Gives each test object its own copy of a database built from the schema scripts, so tests can
 * change data without affecting each other. The constructor asks templatePath for the template,
 * which buildTemplate obtains under a name derived from the scripts and the owner, then copies it
 * into the object's folder and attaches to the copy.
 */
#include "database/testing/SchemaTestDatabase.h"

#include "database/SchemaBuilder.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TemplateCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

namespace schema::testing {

namespace {

// The template's name carries a hash of the scripts, so a changed script builds a new one.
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
        // The relative path keeps the key the same for equal scripts in another source folder,
        // while a renamed script changes it.
        hash.addData(QDir(dir).relativeFilePath(file).toUtf8());
        // One zero byte, which no file name can contain, marks where the name ends and the text
        // begins.
        hash.addData(QByteArrayLiteral("\0"));
        hash.addData(f.readAll());
    }
    // The owner is stored in the template, so another owner needs another one.
    hash.addData(ownerAccount().user.toUtf8());
    const QString key = QString::fromLatin1(hash.result().toHex().left(16));
    return fb::testing::cachedTemplate(QStringLiteral("schema-"), QStringLiteral("schema-") + key,
                                       [&](const QString& path) {
                                           fb::ConnectionParams p;
                                           p.database = path;
                                           p.user = ownerAccount().user;
                                           createDatabaseFromSchema(p, dir);
                                       });
}

} // namespace

QString SchemaTestDatabase::schemaDir()
{
    const QString fromEnvironment = qEnvironmentVariable("RUVEXA_SCHEMA_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return ruvexa::BuildSourceDir() + QStringLiteral("/database");
}

QString SchemaTestDatabase::templatePath()
{
    static QMutex mutex;
    static QString path;
    QMutexLocker locker(&mutex);
    // The path is remembered for the whole process, and a template deleted meanwhile is obtained
    // again. The lock is held during the build, so a second thread waits for it instead of
    // starting its own.
    if (path.isEmpty() || !QFile::exists(path)) path = buildTemplate();
    return path;
}

SchemaTestDatabase::SchemaTestDatabase(const QString& fileName) : m_path(m_dir.filePath(fileName))
{
    fb::testing::copyTemplate(templatePath(), m_path);
    m_db = std::make_unique<fb::Database>(params());
    m_db->attach();
}

SchemaTestDatabase::~SchemaTestDatabase()
{
    // An exception leaving a destructor would end the test program.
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
    p.user = ownerAccount().user;
    return p;
}

std::unique_ptr<fb::Database> SchemaTestDatabase::attachAnother(const QString& user,
                                                                const QString& role) const
{
    fb::ConnectionParams p = params();
    // An empty user keeps the owner from params(); the role is passed on even when empty.
    if (!user.isEmpty()) p.user = user;
    p.role = role;
    auto db = std::make_unique<fb::Database>(p);
    db->attach();
    return db;
}

} // namespace schema::testing
