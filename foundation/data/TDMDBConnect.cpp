/*
 * Opens and closes one Firebird connection from a database name and a list of "name=value" lines,
 * and keeps the default transaction that belongs to it. Connect calls BeforeConnect, where a
 * descendant can supply the login lines, and then OpenDatabase, which picks the client library,
 * may ask for the login and attaches. CloseDatabase only suspends, so that objects bound to the
 * connection survive until the next open, while the destructor detaches.
 */
#include "foundation/data/TDMDBConnect.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TFOLogin.h"
#include "foundation/system/FileRoutines.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Transaction.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSysInfo>

namespace {

TDMDBConnect* g_global = nullptr;

fb::TransactionOptions defaultTransactionOptions()
{
    fb::TransactionOptions options = fb::TransactionOptions::readCommitted(true);
    options.lockTimeoutSeconds = TDMDBConnect::kLockTimeoutSeconds;
    return options;
}

} // namespace

TDMDBConnect::TDMDBConnect(QObject* owner)
    : QObject(owner), m_db(std::make_unique<fb::Database>()),
      m_transaction(std::make_unique<TZPTransaction>(*m_db, nullptr, defaultTransactionOptions()))
{
    setObjectName(QStringLiteral("DMDBConnect"));
    m_transaction->setObjectName(QStringLiteral("Transaction"));
    // A later module does not take over when the first one is destroyed; the global pointer is
    // then null until another module is constructed.
    if (!g_global) g_global = this;
}

TDMDBConnect::~TDMDBConnect()
{
    if (g_global == this) g_global = nullptr;
    // The transaction was built on *m_db, so it has to go before the database is detached and
    // destroyed.
    m_transaction.reset();
    try {
        if (m_db->isAttached()) m_db->detach();
    } catch (...) {
        // a connection that is already gone cannot be closed any further
    }
}

TDMDBConnect* TDMDBConnect::Global()
{
    return g_global;
}

fb::Database& TDMDBConnect::DB() const
{
    return *m_db;
}

TZPTransaction& TDMDBConnect::Transaction() const
{
    return *m_transaction;
}

bool TDMDBConnect::Connected() const
{
    return m_db->isAttached();
}

QString TDMDBConnect::DBParam(const QString& name) const
{
    // The "=" belongs to the prefix: looking for "user" does not hit the line "user_name=X". The
    // first matching line wins.
    const QString prefix = name + u'=';
    for (const QString& line : m_params)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) return line.mid(prefix.size());
    return {};
}

bool TDMDBConnect::HasDBParam(const QString& name) const
{
    // Tells a line "password=" with an empty value from a missing line, which DBParam cannot;
    // OpenDatabase prompts only in the second case.
    const QString prefix = name + u'=';
    for (const QString& line : m_params)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

bool TDMDBConnect::Login()
{
    m_loginPrompt = true;
    return true;
}

bool TDMDBConnect::Connect()
{
    try {
        if (!Connected()) {
            BeforeConnect();
            OpenDatabase();
        }
        return Connected();
    } catch (...) {
        return false;
    }
}

void TDMDBConnect::OpenDatabase()
{
    if (Connected()) return;
    m_clientLibrary = ChooseClientLibrary(m_databaseName, ClientLibraries);
    // The prompt needs a widget application, so a program with only a core application attaches
    // without asking. After a cancelled prompt the attach is still tried with the parameters as
    // they are.
    if (m_loginPrompt && !HasDBParam(QStringLiteral("password")) &&
        qobject_cast<QApplication*>(QCoreApplication::instance())) {
        TFOLogin prompt;
        prompt.LblDatenbank()->setText(m_databaseName);
        prompt.EDUser()->setEditText(DBParam(QStringLiteral("user_name")));
        if (prompt.exec() == QDialog::Accepted) {
            // DBParam returns the first match, so an old user_name line would hide the one
            // appended below.
            m_params.removeIf([](const QString& l) {
                return l.startsWith(QLatin1String("user_name="), Qt::CaseInsensitive);
            });
            m_params << QStringLiteral("user_name=") + prompt.EDUser()->currentText()
                     << QStringLiteral("password=") + prompt.EDPW()->text();
        }
    }
    fb::ConnectionParams p;
    p.database = LocalConnectionName(m_databaseName);
    p.user = DBParam(QStringLiteral("user_name"));
    p.password = DBParam(QStringLiteral("password"));
    p.role = DBParam(QStringLiteral("sql_role_name"));
    p.dialect = 1;
    m_db->setParams(p);
    m_db->attach();
}

void TDMDBConnect::CloseDatabase()
{
    // The data modules keep their transactions and statements over a close and a new open.
    if (Connected()) m_db->suspend();
}

QString TDMDBConnect::GetComputerName()
{
    return QSysInfo::machineHostName();
}

QString TDMDBConnect::GetStationName() const
{
    QString server, port, path;
    SplitDatabaseName(m_databaseName, server, port, path);
    QString result = GetProgramSettingStr(QStringLiteral("DEVICENAME"));
    if (result.isEmpty() && Connected() && m_db->isRemote()) {
        // For a computer "pc7", the server "PC7" gives "PC7" and the server "SRV" gives
        // "PC7_REMOTE".
        const QString computer = GetComputerName().trimmed().toUpper();
        if (server.compare(GetComputerName(), Qt::CaseInsensitive) == 0)
            result = computer;
        else if (server.compare(QLatin1String("LOCALHOST"), Qt::CaseInsensitive) == 0)
            result = QStringLiteral("LOCALHOST");
        else
            result = computer + QStringLiteral("_REMOTE");
    }
    if (result.isEmpty()) result = GetComputerName();
    return result;
}
