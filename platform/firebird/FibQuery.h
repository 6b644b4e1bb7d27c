#pragma once

#include "platform/firebird/SqlVar.h"
#include "platform/firebird/Statement.h"

#include <QObject>
#include <memory>

namespace fb {

class Database;
class Transaction;

// One statement as a component: SQL text, parameters by name, execution in its transaction, and for a
// select the rows one after the other (the first row is there right after ExecQuery). Database errors
// arrive as fb::Error with their SQL code.
class FibQuery : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(FibQuery)

public:
    explicit FibQuery(QObject* parent = nullptr);
    ~FibQuery() override;

    fb::Database* Database() const;
    void SetDatabase(fb::Database* database);
    fb::Transaction* Transaction() const;
    void SetTransaction(fb::Transaction* transaction);
    const QString& SQL() const;
    void SetSQL(const QString& sql);

    // Starts the transaction before executing when it is not active (default on); off, an inactive
    // transaction is an error.
    bool AutoStartTransaction() const;
    void SetAutoStartTransaction(bool on);
    // Commits (retaining) after every execution (default off).
    bool AutoCommit() const;
    void SetAutoCommit(bool on);

    void Prepare();
    bool Prepared() const;
    StatementType SQLType();

    SqlVarList& Params();
    int ParamCount();
    // Raises data::EDatabaseError for a name the statement does not have.
    SqlVar& ParamByName(const QString& name);
    SqlVar* FindParam(const QString& name);

    void ExecQuery();
    void Close();
    // A select's rows can be read (until Close or the end).
    bool Open() const;
    bool Eof() const;
    bool Bof() const;
    void Next();
    // Rows read so far.
    int RecordCount() const;
    qint64 RowsAffected() const;

    int FieldCount() const;
    const SqlVar& Fields(int index) const;
    // Raises data::EDatabaseError for a column the statement does not deliver.
    const SqlVar& FieldByName(const QString& name) const;
    const SqlVar& FN(const QString& name) const { return FieldByName(name); }
    const SqlVar* FindField(const QString& name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fb
