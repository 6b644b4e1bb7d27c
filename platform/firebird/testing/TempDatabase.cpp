#include "platform/firebird/testing/TempDatabase.h"

#include "platform/core/BuildPaths.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TemplateCache.h"

#include <QFile>
#include <QRegularExpression>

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

QVariantList firstColumn(Database& db, const QString& sql)
{
    Transaction tr(db);
    Statement st(db, tr);
    st.prepare(sql);
    st.execute();
    QVariantList values;
    while (st.fetch())
        values << st.value(0);
    tr.commit();
    return values;
}

QVariantList seenIn(Database& db, Transaction& tr, const QString& sql)
{
    Statement st(db, tr);
    st.prepare(sql);
    st.execute();
    QVariantList values;
    if (st.columnCount() == 0) return values;
    while (st.fetch())
        for (int i = 0; i < st.columnCount(); ++i)
            values << st.value(i);
    return values;
}

qint64 sequentialReads(Database& db)
{
    Transaction tr(db);
    return Statement::selectRow(db, tr,
                                QStringLiteral("SELECT R.MON$RECORD_SEQ_READS FROM MON$ATTACHMENTS A "
                                               "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                               "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .value(0)
        .toLongLong();
}

void execute(Database& db, const QString& sql, const QVariantList& params)
{
    Transaction tr(db);
    Statement st(db, tr);
    st.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    tr.commit();
}

QString scriptText(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Skript nicht lesbar: %1").arg(file));
    return QString::fromUtf8(f.readAll());
}

void runScript(Database& db, QString script)
{
    script.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    for (const QString& statement : script.split(u';'))
        if (!statement.trimmed().isEmpty()) db.executeImmediate(statement.trimmed());
}

void runScriptFile(Database& db, const QString& file)
{
    runScript(db, scriptText(file));
}

QString serverFunctionScript()
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/database/15-functions/02-serverfunctions.sql");
}

QString legacyServerFunctionScript()
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/database/udf/RVUdfLib.sql");
}

QString dropServerFunctionsScript()
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/database/udf/drop-serverfunctions.sql");
}

} // namespace fb::testing
