/*
 * Runs one SQL statement against a database and a transaction that the query points to but does
 * not own. Setting the text closes the cursor and drops the old statement; preparing builds a new
 * one along with the parameter and field lists; executing binds the parameters by position and,
 * for a select, fetches the first row at once. Next then copies row after row into the same field
 * list, so readers see the current row there. The state sits in Impl, which also listens to the
 * transaction and closes the cursor when that ends.
 */
#include "platform/firebird/FibQuery.h"

#include "platform/data/DataTypes.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Transaction.h"

#include <QHash>

namespace fb {

struct FibQuery::Impl : TransactionListener
{
    FibQuery* q = nullptr;
    fb::Database* db = nullptr;
    fb::Transaction* tr = nullptr;
    QString sql;
    bool autoStart = true;
    bool autoCommit = false;
    std::unique_ptr<Statement> stmt;
    QString preparedSql;
    // Together with preparedSql, the key under which stmt can be reused.
    fb::Transaction* preparedTr = nullptr;
    SqlVarList params;
    SqlVarList fields;
    QHash<QString, int> fieldIndex; // upper-cased names
    bool open = false;
    bool eof = true;
    bool bof = true;
    int fetched = 0;
    qint64 affected = 0;

    ~Impl() override
    {
        // The transaction may live longer than the query and must not call back into a freed
        // listener.
        if (tr) tr->removeListener(this);
    }

    void transactionEnding(fb::Transaction&) override
    {
        // the cursor dies with the transaction; the row read last stays readable
        if (open && stmt) {
            try {
                stmt->close();
            } catch (const Error&) {
                // the connection is gone; the statement has let go of its cursor
            }
        }
        // Set even when closing failed, so that Next does not fetch from a dead cursor.
        open = false;
        eof = true;
    }

    void transactionDestroyed(fb::Transaction& t) override
    {
        if (&t != tr) return;
        open = false;
        eof = true;
        stmt.reset();
        preparedTr = nullptr;
        tr = nullptr;
    }

    // Makes sure there is an active transaction to work in, starting it if autoStart allows;
    // throws otherwise.
    void check()
    {
        if (!db)
            throw data::EDatabaseError(QStringLiteral("%1: Keine Datenbank zugeordnet").arg(q->objectName()));
        if (!tr)
            throw data::EDatabaseError(
                QStringLiteral("%1: Keine Transaktion zugeordnet").arg(q->objectName()));
        if (!tr->isActive()) {
            if (!autoStart)
                throw data::EDatabaseError(
                    QStringLiteral("%1: Die Transaktion ist nicht aktiv").arg(q->objectName()));
            tr->start();
        }
    }

    void prepare()
    {
        check();
        // The database is not compared here, which is why SetDatabase drops the statement itself.
        if (stmt && preparedSql == sql && preparedTr == tr) return;
        // Prepared in a local first: if the server rejects the text, stmt and its key stay as they
        // were.
        auto s = std::make_unique<Statement>(*db, *tr);
        s->prepare(sql);
        stmt = std::move(s);
        preparedSql = sql;
        preparedTr = tr;
        params.Reset(stmt->paramNames());
        QStringList names;
        fieldIndex.clear();
        for (int i = 0; i < stmt->columnCount(); ++i) {
            names << stmt->column(i).name;
            const QString upper = stmt->column(i).name.toUpper();
            // With two columns of the same name the first one wins: for ID, ID the index holds 0,
            // and the second is reached by Fields(1).
            if (!fieldIndex.contains(upper)) fieldIndex.insert(upper, i);
        }
        fields.Reset(names);
    }

    void readRow()
    {
        for (int i = 0; i < fields.Count(); ++i)
            fields[i].SetValue(stmt->value(i));
    }
};

FibQuery::FibQuery(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
FibQuery::~FibQuery() = default;

fb::Database* FibQuery::Database() const
{
    return d->db;
}

void FibQuery::SetDatabase(fb::Database* database)
{
    if (database == d->db) return;
    Close();
    d->stmt.reset();
    d->db = database;
}

fb::Transaction* FibQuery::Transaction() const
{
    return d->tr;
}

void FibQuery::SetTransaction(fb::Transaction* transaction)
{
    if (transaction == d->tr) return;
    Close();
    if (d->tr) d->tr->removeListener(d.get());
    d->tr = transaction;
    if (d->tr) d->tr->addListener(d.get());
}

const QString& FibQuery::SQL() const
{
    return d->sql;
}

void FibQuery::SetSQL(const QString& sql)
{
    // The same text again keeps the prepared statement and the cursor.
    if (sql == d->sql) return;
    Close();
    d->sql = sql;
    d->stmt.reset();
    // the names are known before preparing, so that parameters can be set first
    QStringList names;
    // A repeated name gets one entry, while an unnamed parameter gets its own: X, X, "", ""
    // becomes X, "", "".
    for (const QString& n : parseParams(sql).positions)
        if (n.isEmpty() || !names.contains(n)) names << n;
    d->params.Reset(names);
    d->fields.Reset({});
    d->fieldIndex.clear();
}

bool FibQuery::AutoStartTransaction() const
{
    return d->autoStart;
}

void FibQuery::SetAutoStartTransaction(bool on)
{
    d->autoStart = on;
}

bool FibQuery::AutoCommit() const
{
    return d->autoCommit;
}

void FibQuery::SetAutoCommit(bool on)
{
    d->autoCommit = on;
}

void FibQuery::Prepare()
{
    d->prepare();
}

bool FibQuery::Prepared() const
{
    return d->stmt != nullptr;
}

// Prepares on demand, so asking for the type can start the transaction or throw.
StatementType FibQuery::SQLType()
{
    d->prepare();
    return d->stmt->type();
}

SqlVarList& FibQuery::Params()
{
    return d->params;
}

int FibQuery::ParamCount()
{
    return d->params.Count();
}

SqlVar& FibQuery::ParamByName(const QString& name)
{
    SqlVar* p = d->params.Find(name);
    if (!p)
        throw data::EDatabaseError(
            QStringLiteral("%1: Parameter '%2' nicht gefunden").arg(objectName(), name));
    return *p;
}

SqlVar* FibQuery::FindParam(const QString& name)
{
    return d->params.Find(name);
}

void FibQuery::ExecQuery()
{
    Close();
    d->prepare();
    // Otherwise a select without rows would still show the last row of the previous run.
    d->fields.ClearValues();
    for (int i = 0; i < d->params.Count(); ++i)
        d->stmt->setParam(i, d->params[i].Value());
    d->stmt->execute();
    d->affected = d->stmt->rowsAffected();
    d->fetched = 0;
    const StatementType type = d->stmt->type();
    if (type == StatementType::Select || type == StatementType::SelectForUpdate) {
        d->open = true;
        d->bof = true;
        d->eof = false;
        // Fetches the first row and clears bof, which is therefore set again below. Without rows,
        // bof and eof are both true and fetched stays 0.
        Next();
        d->bof = true;
    } else {
        d->open = false;
        d->bof = true;
        // No cursor here: a statement with output columns has its single row ready after execute,
        // one without is at its end at once.
        d->eof = d->stmt->columnCount() == 0;
        if (d->stmt->columnCount() > 0) {
            d->readRow();
            d->fetched = 1;
        }
    }
    // For a select this comes after the first row, not after the last.
    if (d->autoCommit && d->tr->isActive()) d->tr->commitRetaining();
}

// Ends the cursor but keeps the statement prepared for the next ExecQuery; the field values stay
// readable.
void FibQuery::Close()
{
    if (d->stmt && d->open) d->stmt->close();
    d->open = false;
    d->eof = true;
}

// Stays true once the last row has been passed; Close or the end of the transaction clears it.
bool FibQuery::Open() const
{
    return d->open;
}

bool FibQuery::Eof() const
{
    return d->eof;
}

bool FibQuery::Bof() const
{
    return d->bof;
}

void FibQuery::Next()
{
    if (!d->open || d->eof) return;
    d->bof = false;
    if (d->stmt->fetch()) {
        d->readRow();
        ++d->fetched;
    } else {
        // the cursor closed itself; the last row stays readable like the fields of FIBPlus queries
        d->eof = true;
    }
}

int FibQuery::RecordCount() const
{
    return d->fetched;
}

qint64 FibQuery::RowsAffected() const
{
    return d->affected;
}

int FibQuery::FieldCount() const
{
    return d->fields.Count();
}

const SqlVar& FibQuery::Fields(int index) const
{
    return d->fields[index];
}

// Ignores case and gives null for an unknown name. Next overwrites the value behind the pointer.
const SqlVar* FibQuery::FindField(const QString& name) const
{
    auto it = d->fieldIndex.constFind(name.toUpper());
    return it == d->fieldIndex.constEnd() ? nullptr : &d->fields[it.value()];
}

const SqlVar& FibQuery::FieldByName(const QString& name) const
{
    const SqlVar* f = FindField(name);
    if (!f)
        throw data::EDatabaseError(QStringLiteral("%1: Feld '%2' nicht gefunden").arg(objectName(), name));
    return *f;
}

} // namespace fb
