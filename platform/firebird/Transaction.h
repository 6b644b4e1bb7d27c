#pragma once

#include <QString>
#include <memory>

namespace fb {

class Database;

enum class TransactionIsolation
{
    ReadCommitted,
    Snapshot,
    SnapshotTableStability
};

struct TransactionOptions
{
    TransactionIsolation isolation = TransactionIsolation::ReadCommitted;
    bool recVersion = true;     // read committed: see the last committed version instead of waiting
    bool wait = true;           // false: a lock conflict fails at once
    int lockTimeoutSeconds = 0; // with wait: 0 waits for ever
    bool readOnly = false;

    static TransactionOptions readCommitted(bool wait = true) { return TransactionOptions{}.withWait(wait); }
    static TransactionOptions readOnlyCommitted()
    {
        TransactionOptions o;
        o.readOnly = true;
        return o;
    }
    static TransactionOptions snapshot()
    {
        TransactionOptions o;
        o.isolation = TransactionIsolation::Snapshot;
        return o;
    }
    TransactionOptions withWait(bool w) const
    {
        TransactionOptions o = *this;
        o.wait = w;
        return o;
    }
};

class Transaction;

// Told before a transaction ends for good (commit or rollback, not the retaining forms), so that open
// cursors can read what they still need, and when the transaction object goes away.
class TransactionListener
{
public:
    virtual ~TransactionListener() = default;
    virtual void transactionEnding(Transaction& transaction) = 0;
    virtual void transactionDestroyed(Transaction& transaction) = 0;
};

class Transaction
{
public:
    using Isolation = TransactionIsolation;

    using Options = TransactionOptions;

    explicit Transaction(Database& db, Options options = {});
    ~Transaction(); // rolls back what is still open
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void setOptions(const Options& options);
    const Options& options() const;
    Database& database() const;

    void start();
    void commit();
    void commitRetaining();
    // First phase of a commit over several transactions: afterwards the transaction can only be
    // committed or rolled back, and its commit cannot fail for a reason of the data any more.
    void prepare();
    void rollback();
    void rollbackRetaining();
    bool isActive() const;
    // Starts the transaction when it is not active.
    void ensureStarted();

    void addListener(TransactionListener* listener);
    void removeListener(TransactionListener* listener);

    void savepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

} // namespace fb
