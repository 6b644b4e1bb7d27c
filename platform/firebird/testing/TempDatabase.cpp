#include "platform/firebird/testing/TempDatabase.h"

#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TemplateCache.h"

namespace fb::testing {

TempDatabase::TempDatabase(const QString& fileName) : m_path(m_dir.filePath(fileName))
{
    static const QString empty =
        cachedTemplate(QStringLiteral("empty-"), QStringLiteral("empty-dialect1"), [](const QString& path) {
            ConnectionParams p;
            p.database = path;
            Database db(p);
            db.create();
            db.detach();
        });
    copyTemplate(empty, m_path);
    m_db = std::make_unique<Database>(params());
    m_db->attach();
}

TempDatabase::~TempDatabase()
{
    try {
        if (!m_db->isAttached()) m_db->attach();
        m_db->drop();
    } catch (const Error&) {
        // the folder goes away with the file anyway
    }
}

ConnectionParams TempDatabase::params() const
{
    ConnectionParams p;
    p.database = m_path;
    p.user = QStringLiteral("SYSDBA");
    return p;
}

std::unique_ptr<Database> TempDatabase::attachAnother() const
{
    auto db = std::make_unique<Database>(params());
    db->attach();
    return db;
}

} // namespace fb::testing
