/*
 * Deletes old log rows from a main database over a connection of its own, running the statements
 * of one ordered list after the name test has let the database through.
 */
#include "programs/maintenance/pflegor/DatenClearLog.h"

#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"

#include <QApplication>

TDMClearLog::TDMClearLog(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMClearLog"));
    m_sql = {
        {QStringLiteral("Updates"), QStringLiteral("DELETE FROM Updates;")},
        {QStringLiteral("Anwender_Aktiv"), QStringLiteral("DELETE FROM Anwender_Aktiv;")},
        {QStringLiteral("LOGS"), QStringLiteral("DELETE FROM LOG_ACTIVITIES\nWHERE Change_Time<'now'-20;")}};
}

TDMClearLog::~TDMClearLog() = default;

bool TDMClearLog::IsMainDatabase(const QString& database)
{
    // The default installation names the file "ruvexa.fdb": the name is compared without regard to case.
    return database.indexOf(QStringLiteral("Ruvexa.fdb"), 1, Qt::CaseInsensitive) >= 1;
}

void TDMClearLog::ClearLog(const QString& database)
{
    if (!IsMainDatabase(database)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the cursor back even when a database error leaves the method early.
    struct CursorBack
    {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    fb::ConnectionParams params;
    params.database = database;
    params.user = GetOwnerUser();
    params.password = GetOwnerPassword();
    // The log statement needs dialect 1, because dialect 3 refuses to subtract from a string such
    // as 'now'. Rows from 30 days ago go, rows from 5 days ago stay.
    params.dialect = 1;
    fb::Database DB(params);
    DB.attach();
    for (const auto& [section, statement] : std::as_const(m_sql)) {
        QString text = statement;
        if (text.endsWith(u';')) text.chop(1);
        DB.executeImmediate(text);
    }
    DB.detach();
}
