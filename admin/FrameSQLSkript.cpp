/*
 * Runs SQL scripts for the windows that embed this frame and shows comments, statements and errors
 * in three memos. The script object reads the file and calls back here: comments carry directives
 * that decide which of the following statements are skipped and how errors are treated, and the
 * error callback updates the count that later directives test. Work runs in a transaction bound
 * from outside through SetTransaction, which the frame does not own. ResetErrors clears the state
 * left by an earlier script.
 */
#include "admin/FrameSQLSkript.h"

#include "components/edits/ZPDBMemo.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/data/ZPFIBScript.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/ApplicationPaths.h"

#include <QVBoxLayout>

namespace {

// Clears the frame's reference when the bound transaction goes away before the frame.
class FrameTransactionGuard : public fb::TransactionListener
{
public:
    // onGone runs inside this object's own callback, so it must not destroy the guard: that would
    // delete the function while it is running.
    explicit FrameTransactionGuard(std::function<void()> onGone) : m_onGone(std::move(onGone)) {}
    // Nothing to do when a transaction merely ends: setWait and switchDatabase commit and keep
    // using the same object.
    void transactionEnding(fb::Transaction&) override {}
    void transactionDestroyed(fb::Transaction&) override { m_onGone(); }

private:
    std::function<void()> m_onGone;
};

// Cuts the argument out of a directive; firstChar counts from one. For "VNR 1.2.3" with 4 and 11,
// mid(3, 11) gives " 1.2.3", trimmed to "1.2.3". A short text is taken to its end, and a directive
// without an argument gives an empty text.
QString sqlScriptArgument(const QString& item, int firstChar, int count)
{
    return item.mid(firstChar - 1, count).trimmed();
}

// Firebird 3 words a lock-free duplicate in a unique index as a -803 key violation with the
// constraint's own name ("INTEG_12" or a name given in the schema) instead of the older servers' -607
// "attempt to store duplicate value"; both are the same case for the scripts.
bool isDuplicateKey(int SQLCode, const QString& Msg)
{
    if (SQLCode == -607 && Msg.contains(QStringLiteral("attempt to store duplicate value (visible to active transactions)")))
        return true;
    return SQLCode == -803 && (Msg.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")) ||
                               Msg.contains(QStringLiteral("attempt to store duplicate value")));
}

} // namespace

// Builds the memos and the script object and connects the script's callbacks to the methods below.
// No database is bound yet; that is left to SetTransaction.
TFRSQLSkript::TFRSQLSkript(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FRSQLSkript"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(m_panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_memoComment = new TZPMemo(m_panel1);
    m_memoComment->setObjectName(QStringLiteral("MemoComment"));
    m_memoComment->setReadOnly(true);
    m_memoSQL = new TZPMemo(m_panel1);
    m_memoSQL->setObjectName(QStringLiteral("MemoSQL"));
    m_memoSQL->setReadOnly(true);
    panelLayout->addWidget(m_memoComment, 1);
    panelLayout->addWidget(m_memoSQL, 2);
    layout->addWidget(m_panel1, 3);

    m_memoError = new TZPMemo(this);
    m_memoError->setObjectName(QStringLiteral("MemoError"));
    m_memoError->setReadOnly(true);
    m_memoError->setToolTip(QStringLiteral("Fehlermeldungen"));
    QPalette pal = m_memoError->palette();
    pal.setColor(QPalette::Base, QColor(0xE3, 0xDF, 0xE0)); // cl3DLight
    m_memoError->setPalette(pal);
    layout->addWidget(m_memoError, 2);

    m_script = new TZPFIBScript(this);
    m_script->setObjectName(QStringLiteral("ZPScript"));
    m_script->SetDelimiter(QStringLiteral(";"));
    m_script->SetFailOnError(false);
    m_script->OnComment = [this](TZPFIBScript* s, int no, const QStringList& c) { ZPScriptComment(s, no, c); };
    m_script->OnNewStatement = [this](TZPFIBScript* s, int no, const QStringList& st) {
        ZPScriptNewStatement(s, no, st);
    };
    m_script->OnExecuteStatement = [this](TZPFIBScript* s, int no, const QStringList& st) {
        ZPScriptExecuteStatement(s, no, st);
    };
    m_script->OnStatementError = [this](TZPFIBScript* s, int no, const QStringList& st, int code,
                                        const QString& msg, bool& cont) {
        ZPScriptStatementError(s, no, st, code, msg, cont);
    };
}

// Unhooks the guard from a transaction that outlives the frame, which would otherwise call into a
// deleted object. The script is a child of the frame and still exists at this point.
TFRSQLSkript::~TFRSQLSkript()
{
    SetTransaction(nullptr);
}

// Binds the frame and its script to a transaction, or releases them with nullptr. The old listener
// is removed before its guard is deleted, so the old transaction keeps no dangling pointer. The
// caller keeps ownership.
void TFRSQLSkript::SetTransaction(fb::Transaction* transaction)
{
    if (m_transaction && m_transactionGuard)
        m_transaction->removeListener(m_transactionGuard.get());
    m_transactionGuard.reset();
    m_transaction = transaction;
    m_script->SetTransaction(transaction);
    if (transaction) {
        // If the transaction dies first, the pointers are cleared here, and a later SetTransaction
        // then skips removeListener on the dead object. The guard itself stays until that call.
        m_transactionGuard = std::make_unique<FrameTransactionGuard>([this] {
            m_transaction = nullptr;
            m_script->SetTransaction(nullptr);
            m_script->SetDatabase(nullptr);
        });
        transaction->addListener(m_transactionGuard.get());
        m_script->SetDatabase(&transaction->database());
    }
}

fb::Database* TFRSQLSkript::GetDatabase() const
{
    return m_transaction ? &m_transaction->database() : nullptr;
}

// Clears the count behind IFOK and IFNOK, the error records and a skip left over by a region
// directive or by error mode 4. The error mode, version gating, cached version and statement log
// keep their values.
void TFRSQLSkript::ResetErrors()
{
    m_errorCount = 0;
    m_errorList.clear();
    RegionSkip = false;
}

// Reads the version stored in OPTIONS, attaching the database first if needed, since
// switchDatabase leaves it detached. Without a bound transaction or without a row, the conversion
// gets an empty text.
int TFRSQLSkript::GetDBVersion()
{
    fb::Database* db = GetDatabase();
    if (!db)
        return VersionToInt3(QString());
    if (!db->isAttached())
        db->attach();
    // A separate read-only transaction leaves the script's transaction alone. It sees committed
    // data only, so a version written by the script counts once that change is committed.
    fb::Transaction tr(*db, fb::TransactionOptions::readOnlyCommitted());
    fb::Statement st(*db, tr);
    st.prepare(QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME='DB_VERSION'"));
    st.execute();
    QString text;
    if (st.fetch())
        text = st.value(0).toString();
    st.close();
    tr.commit();
    return VersionToInt3(text);
}

// 0 stands for "not read yet". Directives with a version argument read afresh and overwrite the
// cache, while the skip test after a comment uses the cached value to avoid a query each time.
int TFRSQLSkript::GetCachedDBVersion()
{
    if (CachedDBVersion == 0)
        CachedDBVersion = GetDBVersion();
    return CachedDBVersion;
}

// The repaint makes the lines visible while a script keeps the event loop busy.
void TFRSQLSkript::addLines(TZPMemo* memo, const QStringList& lines)
{
    for (const QString& line : lines)
        memo->appendPlainText(line);
    memo->repaint();
}

// Shows a comment block and applies its directives, then decides anew whether the following
// statements run. An item starting with "C " begins a new text in the memo, and one starting with
// "!" is not shown. condition starts as true for each block, so IFOK or IFNOK holds until the next
// comment, while RegionSkip lasts longer.
void TFRSQLSkript::ZPScriptComment(TZPFIBScript* Sender, int, const QStringList& Comments)
{
    TZPFIBScript* script = Sender ? Sender : m_script;
    bool condition = true;
    for (const QString& item : Comments) {
        if (item.startsWith(QStringLiteral("C "))) {
            m_memoComment->clear();
            m_memoComment->appendPlainText(item.mid(1, item.size() - 2));
        } else if (!item.startsWith(QLatin1Char('!'))) {
            m_memoComment->appendPlainText(item);
        }
        applyDirective(item, condition);
    }
    // With gating on, statements older than the database are skipped: a database at 5 skips
    // statements of version 4 and runs those of version 5 or 6. The version is not queried when
    // RegionSkip is set or gating is off.
    script->SkipStatements =
        RegionSkip || (VersionGating && GetCachedDBVersion() > StatementVersion) || !condition;
    m_memoComment->repaint();
}

// Matches keywords as prefixes, with regard to case, and the first hit wins. An ordinary comment
// must therefore not begin with a keyword, and a new keyword that extends an existing one has to
// be tested before it. Region directives set RegionSkip until the next one or ENDIFLAND. Some of
// them accept two settings: a configured value of 10 runs both the IFLAND_NO and the IFLAND_SBG
// blocks.
void TFRSQLSkript::applyDirective(const QString& item, bool& condition)
{
    auto is = [&item](const char* keyword) { return item.startsWith(QLatin1String(keyword)); };
    // The setting is looked up just for region directives; for other items -1 is a filler that is
    // not used.
    const int land = [&] {
        return item.startsWith(QLatin1String("IFLAND_")) ? GetConfiguredLand() : -1;
    }();

    if (is("F1"))
        ErrorMode = 1;
    else if (is("F2"))
        ErrorMode = 2;
    else if (is("F3"))
        ErrorMode = 3;
    else if (is("F4"))
        ErrorMode = 4;
    else if (is("VON"))
        VersionGating = true;
    else if (is("VOFF"))
        VersionGating = false;
    else if (is("LOGON"))
        LogStatements = true;
    else if (is("LOGOFF"))
        LogStatements = false;
    else if (is("FBWAIT"))
        setWait(true);
    else if (is("FBNOWAIT"))
        setWait(false);
    else if (is("VNR")) {
        // Sets the version of the following statements outright, so it can also go down, and
        // refreshes the cache because earlier statements may have raised the database version.
        StatementVersion = VersionToInt3(sqlScriptArgument(item, 4, 11));
        CachedDBVersion = GetDBVersion();
    } else if (is("MINDESTVERSION")) {
        // Demands a minimum version: a database at 4 with a demand of 5 cancels the script. The
        // statement version is raised if needed but not lowered.
        const int v = VersionToInt3(sqlScriptArgument(item, 15, 11));
        if (v > StatementVersion)
            StatementVersion = v;
        CachedDBVersion = GetDBVersion();
        if (CachedDBVersion < v)
            m_script->Cancel();
    } else if (is("UPDATEVERSION")) {
        // The opposite test: the script is cancelled when the database has already reached the
        // target, so a database at 5 does not run an update to 5 again.
        const int v = VersionToInt3(sqlScriptArgument(item, 14, 11));
        CachedDBVersion = GetDBVersion();
        if (CachedDBVersion >= v)
            m_script->Cancel();
    } else if (is("DATENBANK"))
        switchDatabase(sqlScriptArgument(item, 10, 10));
    else if (is("IFOK"))
        condition = m_errorCount == 0;
    else if (is("IFNOK"))
        condition = m_errorCount > 0;
    else if (is("IFLAND_STMK"))
        RegionSkip = land != 7;
    else if (is("IFLAND_OO"))
        RegionSkip = land != 2;
    else if (is("IFLAND_NO"))
        RegionSkip = land != 1 && land != 10;
    else if (is("IFLAND_B"))
        RegionSkip = land != 6;
    else if (is("IFLAND_K"))
        RegionSkip = land != 8;
    else if (is("IFLAND_T"))
        RegionSkip = land != 4;
    else if (is("IFLAND_W"))
        RegionSkip = land != 0;
    else if (is("IFLAND_V"))
        RegionSkip = land != 5;
    else if (is("IFLAND_SBG"))
        RegionSkip = land != 3 && land != 10;
    else if (is("ENDIFLAND"))
        RegionSkip = false;
}

// Firebird fixes the wait mode when a transaction starts, so a running one is committed first and
// the new option applies to the next start. Work done so far thereby becomes permanent.
void TFRSQLSkript::setWait(bool wait)
{
    if (!m_transaction)
        return;
    if (m_transaction->isActive())
        m_transaction->commit();
    m_transaction->setOptions(m_transaction->options().withWait(wait));
}

// Points the existing connection object at another database, so the transaction and script
// bindings stay valid. The order matters: Firebird refuses to detach while a transaction is open,
// so the commit comes first. The new database is not attached here.
void TFRSQLSkript::switchDatabase(const QString& name)
{
    fb::Database* db = GetDatabase();
    if (!db)
        return;
    if (m_transaction->isActive())
        m_transaction->commit();
    if (db->isAttached())
        db->detach();
    QString file;
    if (name.contains(QStringLiteral("RUVEXA")))
        file = GetProgramSettingStr(QStringLiteral("DATENBANK"));
    else if (name.contains(QStringLiteral("BLOBDATA")))
        file = GetProgramSettingStr(QStringLiteral("BLOBDATA"));
    // With an unknown name or an empty setting the old parameters stay in place, and the
    // connection is detached all the same.
    if (file.isEmpty())
        return;
    fb::ConnectionParams params = db->params();
    params.database = file;
    db->setParams(params);
}

// Shows a statement that is about to run; skipped ones do not appear. Statement 12 gives the line
// "12: ", followed by its text indented by two blanks.
void TFRSQLSkript::ZPScriptNewStatement(TZPFIBScript* Sender, int StatementNo, const QStringList& Statement)
{
    TZPFIBScript* script = Sender ? Sender : m_script;
    if (script->SkipStatements)
        return;
    QStringList lines{QString::number(StatementNo) + QStringLiteral(": ")};
    for (const QString& line : Statement)
        lines << QStringLiteral("  ") + line;
    addLines(m_memoSQL, lines);
}

// Keeps a log between LOGON and LOGOFF. The entries add up over several scripts, as ResetErrors
// does not clear them.
void TFRSQLSkript::ZPScriptExecuteStatement(TZPFIBScript*, int StatementNo, const QStringList& Statement)
{
    if (!LogStatements)
        return;
    m_logList << QString::number(StatementNo) + QStringLiteral(": ");
    m_logList << Statement;
}

// Tells whether error mode 3 may pass over an error: the object or row already exists, or the
// object to change is missing. Duplicates count under both codes; the other cases need -607 and
// the matching message text, so scripts can be run again on a database that has part of the
// changes.
bool TFRSQLSkript::IsIgnorableError(int SQLCode, const QString& Msg)
{
    if (isDuplicateKey(SQLCode, Msg))
        return true;
    if (SQLCode != -607)
        return false;
    auto has = [&Msg](const char* text) { return Msg.contains(QLatin1String(text)); };
    return has("violation of PRIMARY or UNIQUE KEY constraint \"RDB$INDEX") ||
           (has("Index ") && has("already exists")) || (has("metadata update") && has("not found")) ||
           (has("metadata update") && has("does not exist")) || (has("Exception ") && has("already exists"));
}

bool TFRSQLSkript::IsDuplicateError(int SQLCode, const QString& Msg)
{
    return isDuplicateKey(SQLCode, Msg);
}

// Sorts an error by the current mode. Mode 1 shows it in the error memo but keeps no record. Mode
// 3 counts and shows it unless it is ignorable. Mode 4 counts it in any case and, unless it is a
// duplicate, shows it and skips what follows. Other modes record and show it without counting.
// CanContinue stays as the script passed it.
void TFRSQLSkript::ZPScriptStatementError(TZPFIBScript* Sender, int StatementNo, const QStringList& Statement,
                                          int SQLCode, const QString& Msg, bool& CanContinue)
{
    Q_UNUSED(CanContinue);
    TZPFIBScript* script = Sender ? Sender : m_script;
    const QString e = QStringLiteral("--> SQLCode: ") + QString::number(SQLCode) + QStringLiteral(": ") + Msg;
    QStringList record{QString::number(StatementNo) + QStringLiteral(": ")};
    record << Statement << e;

    bool counted = false;
    bool memoEntry = true;
    switch (ErrorMode) {
    case 1:
        break;
    case 3: {
        const bool ignored = IsIgnorableError(SQLCode, Msg);
        counted = !ignored;
        memoEntry = !ignored;
        break;
    }
    case 4: {
        const bool duplicate = IsDuplicateError(SQLCode, Msg);
        // A duplicate counts too, although it is kept out of the error memo: with a count of 0
        // before, it becomes 1, and a following IFNOK block runs.
        counted = true;
        memoEntry = !duplicate;
        if (!duplicate) {
            // SkipStatements stops the next statements at once; RegionSkip keeps the skip alive
            // when the next comment recomputes it, until a region directive or ResetErrors changes
            // it.
            RegionSkip = true;
            script->SkipStatements = true;
        }
        break;
    }
    default:
        break;
    }
    // Outside mode 1 the record is kept and the message also appears below its statement in the
    // SQL memo, even for errors that the error memo leaves out.
    if (ErrorMode != 1) {
        m_errorList << record;
        addLines(m_memoSQL, {e});
    }
    if (counted)
        ++m_errorCount;
    if (memoEntry)
        addLines(m_memoError, record);
}
