#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class TZPFIBScript;
class TZPMemo;
class QWidget;
namespace fb {
class Database;
class Transaction;
class TransactionListener;
} // namespace fb

// Watches and steers the run of an SQL script file. Comments that open a statement carry directives:
// the error mode ("F1".."F4"), version gating ("VON"/"VOFF", "VNR", "MINDESTVERSION",
// "UPDATEVERSION"), statement logging ("LOGON"/"LOGOFF"), the transaction's wait mode
// ("FBWAIT"/"FBNOWAIT"), the database file ("DATENBANK"), conditions on earlier errors ("IFOK"/"IFNOK")
// and blocks for one federal state ("IFLAND_..."/"ENDIFLAND"). A directive matches when the comment
// begins with its keyword (case-sensitive, first one of the list wins); its arguments sit at fixed
// character positions.
//
// The decision whether statements run is made anew at each statement that opens with a comment and is
// kept by every following statement without one.
class TFRSQLSkript : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TFRSQLSkript)

public:
    explicit TFRSQLSkript(QWidget* owner = nullptr);
    ~TFRSQLSkript() override;

    // Binds the transaction (not owned) to the script and the version query, and its database to both.
    void SetTransaction(fb::Transaction* transaction);
    fb::Transaction* Transaction() const { return m_transaction; }
    fb::Database* GetDatabase() const;

    // Starts a run: no counted errors, empty error list, no region skip. Mode, gating, logging, the
    // statement version and the log carry over.
    void ResetErrors();
    // The version number of DB_VERSION in OPTIONS, read in a transaction of its own. Errors propagate.
    int GetDBVersion();
    int GetCachedDBVersion();

    // The script component's events.
    void ZPScriptComment(TZPFIBScript* Sender, int StatementNo, const QStringList& Comments);
    void ZPScriptNewStatement(TZPFIBScript* Sender, int StatementNo, const QStringList& Statement);
    void ZPScriptExecuteStatement(TZPFIBScript* Sender, int StatementNo, const QStringList& Statement);
    void ZPScriptStatementError(TZPFIBScript* Sender, int StatementNo, const QStringList& Statement,
                                int SQLCode, const QString& Msg, bool& CanContinue);

    TZPMemo* MemoComment() const { return m_memoComment; }
    TZPMemo* MemoSQL() const { return m_memoSQL; }
    TZPMemo* MemoError() const { return m_memoError; }
    TZPFIBScript* ZPScript() const { return m_script; }

    const QStringList& ErrorList() const { return m_errorList; }
    const QStringList& LogList() const { return m_logList; }
    int ErrorCount() const { return m_errorCount; }

    int ErrorMode = 2;
    bool VersionGating = false;
    bool LogStatements = false;
    int StatementVersion = 0;
    bool RegionSkip = false;
    int CachedDBVersion = 0;

    // Whether an error of the server counts as the case the error modes name. Firebird 3 words some of
    // them differently from the older servers the scripts were written for (see the .cpp).
    static bool IsIgnorableError(int SQLCode, const QString& Msg);
    static bool IsDuplicateError(int SQLCode, const QString& Msg);

private:
    void applyDirective(const QString& item, bool& condition);
    void switchDatabase(const QString& name);
    void setWait(bool wait);
    static void addLines(TZPMemo* memo, const QStringList& lines);

    QWidget* m_panel1 = nullptr;
    TZPMemo* m_memoComment = nullptr;
    TZPMemo* m_memoSQL = nullptr;
    TZPMemo* m_memoError = nullptr;
    TZPFIBScript* m_script = nullptr;
    fb::Transaction* m_transaction = nullptr;
    std::unique_ptr<fb::TransactionListener> m_transactionGuard;
    QStringList m_errorList;
    QStringList m_logList;
    int m_errorCount = 0;
};
