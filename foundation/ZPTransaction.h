#pragma once

#include "platform/firebird/Transaction.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

// A transaction as a component of a data module: the data modules that work in it register with it,
// and it carries the updates-pending flag that tells the windows whether there is anything to save.
// The flag is set by the modules (MarkUpdatesPending) and cleared by every end of the transaction
// through Commit, CommitRetaining, Rollback and RollbackRetaining; the lower-case operations of
// fb::Transaction (which the data sets' own automatic commits use) leave it alone.
class TZPTransaction : public QObject, public fb::Transaction
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPTransaction)

public:
    using TUpdatesPendingEvent = std::function<void(bool Pending)>;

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
    void StartTransaction() { start(); }
    // Each end runs the transaction's own end and then clears the flag and fires OnUpdatesPending(false).
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();

private:
    void ended();

    QList<QPointer<QObject>> m_modules;
    bool m_updatesPending = false;
};
