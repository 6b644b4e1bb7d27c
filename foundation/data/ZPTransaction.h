#pragma once

#include "platform/firebird/Transaction.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QTimer;

// A transaction as a component of a data module: the data modules that work in it register with it,
// and it carries the updates-pending flag that tells the windows whether there is anything to save.
// The flag is set by the modules (MarkUpdatesPending) and cleared by every end of the transaction
// through Commit, CommitRetaining, Rollback and RollbackRetaining; the lower-case operations of
// fb::Transaction (which the data sets' own automatic commits use) leave it alone.
//
// A transaction left alone for its time-out (Timeout, in milliseconds; 0, the default, never times out) is
// ended by its time-out action, so that a window forgotten open does not hold its records and the
// database's oldest transaction for the rest of the day. Starting it, a module's change and every end
// count as work and start the wait anew.
class TZPTransaction : public QObject, public fb::Transaction
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPTransaction)

public:
    using TUpdatesPendingEvent = std::function<void(bool Pending)>;

    enum class TTimeoutAction
    {
        Rollback,
        Commit,
        CommitRetaining,
        RollbackRetaining
    };

    // The options the data modules work with: read committed, the last committed version of a record,
    // and no waiting for a record that another user is changing, so that the user hears at once that
    // the record is being edited instead of the window hanging until the other user saves.
    static fb::TransactionOptions DefaultOptions();

    TZPTransaction(fb::Database& database, QObject* owner = nullptr,
                   fb::TransactionOptions options = DefaultOptions());
    // On the global connection (TDMDBConnect::Global); raises ERuVexaError when there is none.
    explicit TZPTransaction(QObject* owner);
    ~TZPTransaction() override;

    // Adds the module once; it leaves the list when it is destroyed.
    void RegisterModule(QObject* Module);
    // The first registered module that is of that class (or derives from it), nullptr when none.
    QObject* FindModule(const QMetaObject& Class) const;
    template <class T> T* FindModule() const { return static_cast<T*>(FindModule(T::staticMetaObject)); }
    QList<QObject*> Modules() const;

    // Sets the flag and fires OnUpdatesPending(true) (on every call); true only when the flag was not
    // set before.
    bool MarkUpdatesPending();
    bool UpdatesPending() const { return m_updatesPending; }
    TUpdatesPendingEvent OnUpdatesPending;

    bool Active() const { return isActive(); }
    bool InTransaction() const { return isActive(); }
    void StartTransaction();
    // Each end runs the transaction's own end and then clears the flag and fires OnUpdatesPending(false).
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();

    TTimeoutAction TimeoutAction() const { return m_timeoutAction; }
    void SetTimeoutAction(TTimeoutAction Action) { m_timeoutAction = Action; }
    int Timeout() const { return m_timeout; }
    void SetTimeout(int Milliseconds);
    // The clock of the time-out: running while a time-out is set.
    QTimer* TimeoutTimer() const { return m_timer; }
    // The time-out has run out: an active transaction is ended by the time-out action. A refused end
    // (a commit the database rejects) is logged and leaves the transaction open, its changes with it.
    void TimeoutElapsed();

private:
    void ended();
    void worked();

    QList<QPointer<QObject>> m_modules;
    bool m_updatesPending = false;
    TTimeoutAction m_timeoutAction = TTimeoutAction::Commit;
    int m_timeout = 0;
    QTimer* m_timer = nullptr;
};
