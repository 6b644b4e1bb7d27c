/*
 * Wraps one SQLite file for bulk filling, table by table. After open, a table is loaded by
 * beginTable, which prepares one INSERT and starts a transaction, then insertRow per row, and
 * finally commitTable or rollbackTable. The prepared statement and the connection are the shared
 * state, and the statement is finalized before the transaction ends or the connection closes.
 * Failed opens, statements and row inserts surface as std::runtime_error carrying SQLite's
 * message.
 */
#include "programs/pvexa/PVexaLocalDatabase.h"

#include <QDateTime>
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

// Has no destructor that frees stmt, so dropping it without finalizeInsert would leak the
// statement.
struct PVexaLocalDatabase::Insert
{
    sqlite3_stmt* stmt = nullptr;
    int columns = 0;
};

PVexaLocalDatabase::PVexaLocalDatabase() = default;

PVexaLocalDatabase::~PVexaLocalDatabase()
{
    close();
}

// Always throws. The message is read from the connection, so call it directly after the failing
// SQLite call, before another one replaces the text.
void PVexaLocalDatabase::fail(const QString& what) const
{
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    throw std::runtime_error((what + QStringLiteral(": ") + detail).toStdString());
}

void PVexaLocalDatabase::open(const QString& file)
{
    close();
    const QByteArray name = QFile::encodeName(file);
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database.
    const int rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString detail =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite can hand back a handle even when opening fails; it must be closed, and a null one
        // is harmless here.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error((file + QStringLiteral(": ") + detail).toStdString());
    }
}

void PVexaLocalDatabase::close()
{
    // sqlite3_close refuses with SQLITE_BUSY while a statement is still alive, so the INSERT goes
    // first. Rows not committed by then are rolled back.
    finalizeInsert();
    if (m_db) {
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

QString PVexaLocalDatabase::quoteIdentifier(const QString& name)
{
    QString quoted = name;
    // Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void PVexaLocalDatabase::execute(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : "");
        // The text was allocated by SQLite and is copied before being released with its own free
        // function.
        sqlite3_free(error);
        throw std::runtime_error(text.toStdString());
    }
}

// Reads the names from field 1 of each table_info row. An unknown table yields no rows, hence an
// empty list and no error.
QStringList PVexaLocalDatabase::columns(const QString& table)
{
    QStringList result;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql =
        (QStringLiteral("PRAGMA table_info(") + quoteIdentifier(table) + QLatin1Char(')')).toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) fail(table);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        result << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    return result;
}

void PVexaLocalDatabase::finalizeInsert()
{
    if (m_insert) {
        sqlite3_finalize(m_insert->stmt);
        m_insert.reset();
    }
}

// For table T with columns A and B the statement is INSERT INTO "T" ("A","B") VALUES (?,?). An
// earlier table must be committed or rolled back first, because SQLite rejects a BEGIN inside an
// open transaction.
void PVexaLocalDatabase::beginTable(const QString& table, const QStringList& columns)
{
    finalizeInsert();
    QStringList names, marks;
    for (const QString& c : columns) {
        names << quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = (QStringLiteral("INSERT INTO ") + quoteIdentifier(table) + QStringLiteral(" (") +
                            names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                            marks.join(QLatin1Char(',')) + QLatin1Char(')'))
                               .toUtf8();
    auto insert = std::make_unique<Insert>();
    insert->columns = int(columns.size());
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &insert->stmt, nullptr) != SQLITE_OK) fail(table);
    // Stored only once prepared, and before BEGIN, so a bad table or column name leaves neither a
    // statement nor a transaction behind.
    m_insert = std::move(insert);
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) fail(table);
}

// Needs a preceding beginTable. Values go by position: surplus ones are ignored, and with 3
// columns and 2 values the third is stored as NULL.
void PVexaLocalDatabase::insertRow(const QVariantList& values)
{
    sqlite3_stmt* st = m_insert->stmt;
    sqlite3_reset(st);
    // A reset alone keeps the old bindings, so a short row would inherit values from the row
    // before.
    sqlite3_clear_bindings(st);
    for (int i = 0; i < m_insert->columns && i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        // SQLite counts parameters from 1, the list from 0.
        const int index = i + 1;
        if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(st, index);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            sqlite3_bind_int64(st, index, v.toLongLong());
            break;
        case QMetaType::Bool:
            sqlite3_bind_int64(st, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the data, since the local buffer is gone before
            // sqlite3_step runs.
            sqlite3_bind_blob(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime:
            sqlite3_bind_text(
                st, index,
                v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(), -1,
                SQLITE_TRANSIENT);
            break;
        case QMetaType::QDate:
            // A date gets the same text form as a date with time, using the start of its day, so
            // both sort and compare alike.
            sqlite3_bind_text(
                st, index,
                v.toDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(),
                -1, SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (sqlite3_step(st) != SQLITE_DONE) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
        // Makes the statement usable again; the transaction is left for the caller to end.
        sqlite3_reset(st);
        throw std::runtime_error(text.toStdString());
    }
}

void PVexaLocalDatabase::commitTable()
{
    finalizeInsert();
    // Autocommit is on when no transaction is open, and COMMIT would then be an error.
    if (!sqlite3_get_autocommit(m_db) && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("COMMIT"));
}

void PVexaLocalDatabase::rollbackTable()
{
    finalizeInsert();
    // SQLite ends the transaction itself after some errors, such as a full disk, so the check
    // avoids a pointless ROLLBACK. Without a connection this does nothing.
    if (m_db && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
