#pragma once

#include "foundation/errors/IErrorHandler.h"
#include "foundation/modules/TDMFIBVater.h"

#include <functional>

class TZPErrorLog;

// The program's global database error handler. It is created in the module phase right after the
// message module, before the connection module, which hands it the connection's transaction
// (SetTransaction) once connected. For every database error it finds the violated constraint (name,
// number, tables), turns the SQL code into the German text and collects two log lines; when it is
// destroyed at the end of the run, the collected lines are appended to "Ruvexa.log" in the
// installation base folder after a header line of 69 "=" and the line "Logeintrag vom <date>:".
//
// Log lines: "<owner name>: <SQL text>" for each handled error, then
// "<date time>;<message>;<constraint name>;<table name>".
class TDMErrorHandling : public TDMFIBVater, public IErrorHandler
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMErrorHandling)

public:
    // Empties the log, becomes the global handler, SQL code 0.
    explicit TDMErrorHandling(QObject* owner = nullptr);
    // Appends the log to "Ruvexa.log" when it holds a line (errors while writing are ignored), then
    // stops being the global handler.
    ~TDMErrorHandling() override;

    TZPQuery* SPTableForConstraint = nullptr;
    TZPErrorLog* ErrorLog = nullptr;
    // "EXECUTE PROCEDURE CHECKGENERATOR", committing itself.
    TZPQuery* SPCheckGen = nullptr;

    void AnalyseError(const fb::Error& E) override;
    void HandleError(const fb::Error& E, QObject* Sender) override;
    void AnalyseErrorIn(const fb::Error& E, fb::Transaction* Transaction) override;
    void SetError(const QString& Table, const QString& Message) override;
    QString GetMessage() override { return m_message; }
    // "RVCONSTR_L05" runs the generator repair and gives -1; a name with the prefix gives the decimal
    // digits after it (-1 when none); the unique index of addresses (ADRSTRASSE) gives 500.
    int GetConstraintNumber() override;
    int GetSQLCode() override { return m_sqlCode; }

    const QString& ConstraintName() const { return m_constraintName; }
    const QString& TableName() const { return m_tableName; }
    const QString& PrimaryTableName() const { return m_primaryTableName; }
    const QString& OwnerName() const { return m_ownerName; }
    const QString& SQLText() const { return m_sqlText; }

    // The file the log is appended to: "Ruvexa.log" in the installation base folder, the name alone
    // when no folder is known.
    static QString LogFileName();
    // The installation base folder; the application paths of the shell install it.
    static void SetLogFolderFunction(std::function<QString()> folder);

private:
    void addLog(const QString& line);

    QString m_message;
    QString m_tableName;
    QString m_primaryTableName;
    QString m_constraintName;
    int m_sqlCode = 0;
    QString m_ownerName;
    QString m_sqlText;
};

// The German text of the error handler for an SQL code; other codes give the server's message.
QString ErrorMessageForSQLCode(int SQLCode, const QString& ServerMessage);
// Why the database refused a statement, as a German text for the clerk: the database exception's own text,
// the translation of a violated constraint or of the SQL code; empty when none of them is known, never the
// server's own wording.
QString RefusalReason(const fb::Error& E);
// The text a box shows the clerk for an error: the program's own message, the German text of the
// database's refusal (a deadlock or update conflict as the record being locked), never the engine's
// English wording where a German text exists; other errors their own text.
QString ErrorTextForClerk(const std::exception& E);
