#pragma once

#include <QString>

class QObject;

namespace fb {
class Error;
class Transaction;
} // namespace fb

// The program's global database error handler (TDMErrorHandling). Every database error of a data set
// or statement goes to HandleError first: the handler logs the failing module and statement, finds the
// violated constraint (name, number, tables), turns the SQL code into a German text and keeps all of
// it as the state of the last analysed error, which the data modules and the main window then read.
class IErrorHandler
{
public:
    virtual ~IErrorHandler() = default;

    // Analysed in the handler's own transaction.
    virtual void AnalyseError(const fb::Error& E) = 0;
    // Logs the name of the sender's owner (the data module) and the sender's statement, then analyses.
    virtual void HandleError(const fb::Error& E, QObject* Sender) = 0;
    // The constraint's tables are looked up in the given transaction (the handler's own when null).
    virtual void AnalyseErrorIn(const fb::Error& E, fb::Transaction* Transaction) = 0;
    // Logs an error the program found itself (no constraint).
    virtual void SetError(const QString& Table, const QString& Message) = 0;
    // The German text of the last analysed error.
    virtual QString GetMessage() = 0;
    // The number after the constraint-name prefix, -1 when none.
    virtual int GetConstraintNumber() = 0;
    virtual int GetSQLCode() = 0;
};

// The handler of the process, nullptr while none exists; the handler sets and clears it itself.
IErrorHandler* GlobalErrorHandler();
void SetGlobalErrorHandler(IErrorHandler* handler);
