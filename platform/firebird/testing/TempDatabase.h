#pragma once

#include "platform/firebird/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <initializer_list>
#include <memory>

namespace fb {
class Transaction;
}

namespace fb::testing {

// A fresh database with the embedded engine in a temporary folder, dropped with the object.
class TempDatabase
{
public:
    explicit TempDatabase(const QString& fileName = QStringLiteral("test.fdb"));
    ~TempDatabase();

    const QString& path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    ConnectionParams params() const;
    Database& db() { return *m_db; }
    // A second attachment to the same file, for tests of concurrent work.
    std::unique_ptr<Database> attachAnother() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
};

// The first column of every row of a select, read in a transaction of its own.
QVariantList firstColumn(Database& db, const QString& sql);
// Every value of every row, row by row, as the given (uncommitted) transaction sees them; a statement
// without result columns runs and gives nothing.
QVariantList seenIn(Database& db, Transaction& tr, const QString& sql);
// The records this attachment has read from tables from start to end (not through an index) since it
// was made, read in a transaction of its own. Reading the counter reads some records too: a test
// subtracts what two readings in a row differ by.
qint64 sequentialReads(Database& db);
// Expected whole-number rows, in the form `firstColumn` and field columns give them.
inline QVariantList ints(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out << v;
    return out;
}
// One statement with its positional parameters, run and committed in a transaction of its own.
void execute(Database& db, const QString& sql, const QVariantList& params = {});

// The statements of a script file of plain DDL (";" ends a statement, "--" comments, no terminator
// changes), each run and committed; raises the database error of the first that fails.
void runScriptFile(Database& db, const QString& file);
void runScript(Database& db, QString script);
// The text of a script file; raises when it cannot be read.
QString scriptText(const QString& file);

// The declarations of the server functions in the source tree: the routines a new database gets, and
// the legacy external functions a database can be switched to.
QString serverFunctionScript();
QString legacyServerFunctionScript();
QString dropServerFunctionsScript();

} // namespace fb::testing
