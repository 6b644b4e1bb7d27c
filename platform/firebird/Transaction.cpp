#include "platform/firebird/Transaction.h"

#include "FbInternal.h"

#include <QRegularExpression>
#include <ibase.h>

using namespace Firebird;

namespace fb {

using detail::call;

Transaction::Transaction(Database& db, Options options) : d(std::make_unique<Impl>())
{
    d->db = &db;
    d->options = options;
    Database::Impl& owner = *db.impl();
    const std::lock_guard<std::mutex> lock(owner.mutex);
    owner.transactions.push_back(this);
    d->registered = true;
}

Transaction::~Transaction()
{
    if (d->registered) {
        Database::Impl& owner = *d->db->impl();
        const std::lock_guard<std::mutex> lock(owner.mutex);
        auto& all = owner.transactions;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        auto& suspended = owner.suspended;
        suspended.erase(std::remove(suspended.begin(), suspended.end(), this), suspended.end());
        d->registered = false;
    }
    const std::vector<TransactionListener*> listeners = d->listeners;
    d->listeners.clear();
    for (TransactionListener* l : listeners)
        l->transactionDestroyed(*this);
    if (d->tra) {
        try {
            rollback();
        } catch (const Error&) {
            // The attachment may be gone; the server rolls back on its own then.
        }
    }
}

void Transaction::setOptions(const Options& options)
{
    d->options = options;
}

const Transaction::Options& Transaction::options() const
{
    return d->options;
}

Database& Transaction::database() const
{
    return *d->db;
}

void Transaction::start()
{
    if (d->tra) throw Error(QStringLiteral("Die Transaktion ist bereits aktiv."));
    IAttachment* att = d->db->impl()->att;
    if (!att) throw Error(QStringLiteral("Keine Verbindung zur Datenbank."));
    call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* tpb = detail::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        const Options& o = d->options;
        switch (o.isolation) {
        case Isolation::ReadCommitted:
            tpb->insertTag(st, isc_tpb_read_committed);
            tpb->insertTag(st, o.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
            break;
        case Isolation::Snapshot:
            tpb->insertTag(st, isc_tpb_concurrency);
            break;
        case Isolation::SnapshotTableStability:
            tpb->insertTag(st, isc_tpb_consistency);
            break;
        }
        tpb->insertTag(st, o.wait ? isc_tpb_wait : isc_tpb_nowait);
        if (o.wait && o.lockTimeoutSeconds > 0)
            tpb->insertInt(st, isc_tpb_lock_timeout, o.lockTimeoutSeconds);
        tpb->insertTag(st, o.readOnly ? isc_tpb_read : isc_tpb_write);
        try {
            d->tra = att->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
        } catch (...) {
            tpb->dispose();
            throw;
        }
        tpb->dispose();
    });
}

void Transaction::ensureStarted()
{
    if (!d->tra) start();
}

bool Transaction::isActive() const
{
    return d->tra != nullptr;
}

void Transaction::addListener(TransactionListener* listener)
{
    if (std::find(d->listeners.begin(), d->listeners.end(), listener) == d->listeners.end())
        d->listeners.push_back(listener);
}

void Transaction::removeListener(TransactionListener* listener)
{
    d->listeners.erase(std::remove(d->listeners.begin(), d->listeners.end(), listener), d->listeners.end());
}

void Transaction::commit()
{
    if (!d->tra) return;
    d->notifyEnding(*this);
    call([&](ThrowStatusWrapper* st) { d->tra->commit(st); });
    d->tra = nullptr; // commit released the interface
}

void Transaction::rollback()
{
    if (!d->tra) return;
    d->notifyEnding(*this);
    ITransaction* tra = d->tra;
    d->tra = nullptr;
    try {
        call([&](ThrowStatusWrapper* st) { tra->rollback(st); });
    } catch (const Error&) {
        tra->release();
        throw;
    }
}

void Transaction::commitRetaining()
{
    if (!d->tra) throw Error(QStringLiteral("Die Transaktion ist nicht aktiv."));
    call([&](ThrowStatusWrapper* st) { d->tra->commitRetaining(st); });
}

void Transaction::prepare()
{
    if (!d->tra) throw Error(QStringLiteral("Die Transaktion ist nicht aktiv."));
    call([&](ThrowStatusWrapper* st) { d->tra->prepare(st, 0, nullptr); });
}

void Transaction::rollbackRetaining()
{
    if (!d->tra) throw Error(QStringLiteral("Die Transaktion ist nicht aktiv."));
    call([&](ThrowStatusWrapper* st) { d->tra->rollbackRetaining(st); });
}

namespace {

QString checkedSavepoint(const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!valid.match(name).hasMatch())
        throw Error(QStringLiteral("Ungültiger Sicherungspunkt: %1").arg(name));
    return name;
}

// Savepoint statements: few names, used over and over (every guarded write sets and releases one), so
// each text is prepared once per attachment and kept.
void runInTransaction(Transaction& t, const QString& sql)
{
    constexpr std::size_t kKept = 32;
    t.ensureStarted();
    auto& db = *t.database().impl();
    const QByteArray text = detail::toServer(sql);
    IStatement* prepared = nullptr;
    for (const auto& s : db.savepointStatements)
        if (s.first == text) prepared = s.second;
    if (!prepared && db.savepointStatements.size() < kKept) {
        prepared = call([&](ThrowStatusWrapper* st) {
            return db.att->prepare(st, t.impl()->tra, 0, text.constData(), t.database().dialect(), 0);
        });
        db.savepointStatements.emplace_back(text, prepared);
    }
    if (prepared) {
        call([&](ThrowStatusWrapper* st) {
            prepared->execute(st, t.impl()->tra, nullptr, nullptr, nullptr, nullptr);
        });
        return;
    }
    call([&](ThrowStatusWrapper* st) {
        db.att->execute(st, t.impl()->tra, 0, text.constData(), t.database().dialect(), nullptr, nullptr,
                        nullptr, nullptr);
    });
}

} // namespace

void Transaction::savepoint(const QString& name)
{
    runInTransaction(*this, QStringLiteral("SAVEPOINT ") + checkedSavepoint(name));
}

void Transaction::rollbackToSavepoint(const QString& name)
{
    runInTransaction(*this, QStringLiteral("ROLLBACK TO SAVEPOINT ") + checkedSavepoint(name));
}

void Transaction::releaseSavepoint(const QString& name)
{
    runInTransaction(*this, QStringLiteral("RELEASE SAVEPOINT ") + checkedSavepoint(name));
}

} // namespace fb
