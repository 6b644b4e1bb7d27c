/*
 * Makes a database transaction a QObject that also keeps the modules registered with it and
 * whether updates are pending. MarkUpdatesPending sets that flag; the four ways to end or retain
 * the transaction clear it through ended(). They call the engine first, so if that throws, the
 * flag stays set and no listener hears of an end.
 */
#include "foundation/ZPTransaction.h"

#include "foundation/ERuVexaError.h"
#include "foundation/TDMDBConnect.h"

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

TZPTransaction::TZPTransaction(QObject* owner) : TZPTransaction(requireGlobalDatabase(), owner) {}

TZPTransaction::~TZPTransaction() = default;

// Modules are held by weak pointers: destroyed ones are dropped here and skipped elsewhere, and
// registering one twice has no effect.
void TZPTransaction::RegisterModule(QObject* Module)
{
    if (!Module) return;
    m_modules.removeIf([](const QPointer<QObject>& m) { return m.isNull(); });
    for (const QPointer<QObject>& m : m_modules)
        if (m == Module) return;
    m_modules.append(Module);
}

// Gives the first registered module of the class or of a class derived from it.
QObject* TZPTransaction::FindModule(const QMetaObject& Class) const
{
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

// True only for the first mark since the last end, while the listener is called on every mark.
bool TZPTransaction::MarkUpdatesPending()
{
    const bool wasPending = m_updatesPending;
    m_updatesPending = true;
    if (OnUpdatesPending) OnUpdatesPending(true);
    return !wasPending;
}

void TZPTransaction::ended()
{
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
