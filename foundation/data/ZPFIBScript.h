#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace fb {
class Database;
class Transaction;
class Statement;
} // namespace fb

// Runs an SQL script file statement by statement on one database and transaction: cuts the file into
// statements at a changeable terminator, carries out the script commands (SET TERM, SET SQL DIALECT,
// COMMIT, CONNECT, RECONNECT, CREATE DATABASE, TERMINATE, DESCRIBE) and sends every other statement
// to the server as written. The database updates, the schema creator and the script window run their
// files through it.
//
// The component keeps plain references to its database and transaction; whoever destroys one of them
// while the component lives must clear the reference first (SetDatabase(nullptr)).
class TZPFIBScript : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPFIBScript)

public:
    using TZPFIBScriptEvent =
        std::function<void(TZPFIBScript* Sender, int StatementNo, const QStringList& Statement)>;
    using TZPFIBScriptErrorEvent =
        std::function<void(TZPFIBScript* Sender, int StatementNo, const QStringList& Statement, int SQLCode,
                           const QString& Msg, bool& CanContinue)>;

    explicit TZPFIBScript(QObject* owner = nullptr);
    ~TZPFIBScript() override;

    // Properties, in the order the script window and the update runner set them.
    const QString& Delimiter() const { return m_delimiter; }
    void SetDelimiter(const QString& delimiter) { m_delimiter = delimiter; }
    fb::Database* Database() const { return m_database; }
    void SetDatabase(fb::Database* database);
    bool FailOnError() const { return m_failOnError; }
    void SetFailOnError(bool value) { m_failOnError = value; }
    const QStringList& SQL() const { return m_sql; }
    void SetSQL(const QStringList& sql) { m_sql = sql; }
    fb::Transaction* Transaction() const { return m_transaction; }
    void SetTransaction(fb::Transaction* transaction);
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool value) { m_paramCheck = value; }

    TZPFIBScriptEvent OnExecuteStatement;
    TZPFIBScriptEvent OnNewStatement;
    // Called with one item per comment block that opens a statement, its text without "/*" and "*/".
    TZPFIBScriptEvent OnComment;
    TZPFIBScriptErrorEvent OnStatementError;

    // While on, statements are still read and their comments reported, but nothing is run; the
    // comment handler of the script window switches it.
    bool SkipStatements = false;

    // Reads the file and runs it; true when it was read to its end or to a stop. Database and script
    // errors that end the run propagate (fb::Error, ERuVexaError) after the open transaction was
    // rolled back.
    bool ExecuteFile(const QString& FileName);
    // The run ends after the current statement.
    void Cancel() { m_stop = true; }
    // Running number of the current statement, from 1 for each run.
    int StatementNo() const { return m_statementNo; }

    // Adds one line (trailing blanks already removed) to the statement being gathered; true when the
    // statement is complete. Raises "Fehler in Kommentar" when a comment end comes before its start.
    bool AddLine(QStringList& Statement, const QString& Line) const;
    // Runs one complete statement; true when it went to the server.
    bool ExecuteStatement(const QStringList& Statement);

private:
    // -1: no script command; 0: carried out here; 1: sent to the server.
    int runScriptCommand(const QStringList& statement, const QString& text, const QStringList& words);
    void connectionCommand(const QString& command, const QString& text, bool createDatabase);
    void runOnServer(const QStringList& statement, const QString& sql, bool describe);
    bool reportError(const QStringList& statement, int sqlCode, const QString& message);
    void commitAndRestart(const QStringList& statement);
    void closeConnection();
    void freeQuery();

    QString m_delimiter = QStringLiteral(";");
    fb::Database* m_database = nullptr;
    bool m_failOnError = true;
    QStringList m_sql;
    fb::Transaction* m_transaction = nullptr;
    bool m_paramCheck = false;

    std::unique_ptr<fb::Statement> m_query; // the working query of a run
    bool m_stop = false;
    int m_statementNo = 1;
};
