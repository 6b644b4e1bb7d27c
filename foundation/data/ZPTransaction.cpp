/*
 * Adds a module list, a pending-changes flag and an idle clock to a Firebird transaction.
 * Starting, marking changes and ending all pass through worked(), which restarts the clock. When
 * it runs out, TimeoutElapsed calls the same capitalised end methods a caller uses, so the flag is
 * cleared on that path too. Each of them runs the base operation first and ended() second, so an
 * exception from the database leaves the flag set.
 */
#include "foundation/data/ZPTransaction.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/firebird/FbError.h"

#include <QTimer>
#include <QtDebug>

namespace {

fb::Database& requireGlobalDatabase()
{
    TDMDBConnect* connection = TDMDBConnect::Global();
    if (!connection) throw ERuVexaError(QStringLiteral("Keine Verbindung zur Datenbank vorhanden."));
    return connection->DB();
}

} // namespace

fb::TransactionOptions TZPTransaction::DefaultOptions()
{
    return fb::TransactionOptions::readCommitted(false);
}

TZPTransaction::TZPTransaction(fb::Database& database, QObject* owner, fb::TransactionOptions options)
    : QObject(owner), fb::Transaction(database, options)
{
}

// The database is fetched before the base classes are built, so a missing connection raises
// without leaving a half-built transaction.
TZPTransaction::TZPTransaction(QObject* owner) : TZPTransaction(requireGlobalDatabase(), owner) {}

TZPTransaction::~TZPTransaction() = default;

void TZPTransaction::RegisterModule(QObject* Module)
{
    if (!Module) return;
    // Modules destroyed since the last registration are swept out only here, which is why
    // FindModule and Modules skip null pointers themselves.
    m_modules.removeIf([](const QPointer<QObject>& m) { return m.isNull(); });
    for (const QPointer<QObject>& m : m_modules)
        if (m == Module) return;
    m_modules.append(Module);
}

QObject* TZPTransaction::FindModule(const QMetaObject& Class) const
{
    // When several modules match, the one registered first is returned.
    for (const QPointer<QObject>& m : m_modules)
        if (m && m->metaObject()->inherits(&Class)) return m;
    return nullptr;
}

QList<QObject*> TZPTransaction::Modules() const
{
    QList<QObject*> result;
    for (const QPointer<QObject>& m : m_modules)
        if (m) result.append(m);
    return result;
}

void TZPTransaction::StartTransaction()
{
    start();
    worked();
}

void TZPTransaction::SetTimeout(int Milliseconds)
{
    m_timeout = qMax(0, Milliseconds);
    if (m_timeout == 0) {
        delete m_timer;
        m_timer = nullptr;
        return;
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &TZPTransaction::TimeoutElapsed);
    }
    // The timer repeats, so a refused end is tried again after another full wait.
    m_timer->start(m_timeout);
}

void TZPTransaction::worked()
{
    // The timer exists only while a time-out above 0 is set, so its pointer doubles as that check.
    if (m_timer) m_timer->start(m_timeout);
}

void TZPTransaction::TimeoutElapsed()
{
    // the clock of a time-out taken back may still have been due
    if (m_timeout == 0 || !isActive()) return;
    // This runs as a timer slot, and Qt does not support exceptions passing through its event
    // loop, so a database error stops here.
    try {
        switch (m_timeoutAction) {
        case TTimeoutAction::Commit:
            Commit();
            break;
        case TTimeoutAction::CommitRetaining:
            CommitRetaining();
            break;
        case TTimeoutAction::Rollback:
            Rollback();
            break;
        case TTimeoutAction::RollbackRetaining:
            RollbackRetaining();
            break;
        }
    } catch (const fb::Error& e) {
        qWarning().noquote() << QStringLiteral(
                                    "Die Transaktion konnte nach ihrer Wartezeit nicht beendet werden: %1")
                                    .arg(e.message());
    }
}

bool TZPTransaction::MarkUpdatesPending()
{
    worked();
    const bool wasPending = m_updatesPending;
    m_updatesPending = true;
    if (OnUpdatesPending) OnUpdatesPending(true);
    return !wasPending;
}

void TZPTransaction::ended()
{
    worked();
    m_updatesPending = false;
    if (OnUpdatesPending) OnUpdatesPending(false);
}

void TZPTransaction::Commit()
{
    commit();
    ended();
}

void TZPTransaction::CommitRetaining()
{
    commitRetaining();
    ended();
}

void TZPTransaction::Rollback()
{
    rollback();
    ended();
}

void TZPTransaction::RollbackRetaining()
{
    rollbackRetaining();
    ended();
}
