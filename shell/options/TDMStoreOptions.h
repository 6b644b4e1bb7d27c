#pragma once

#include <QObject>
#include <QVariant>
#include <memory>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// Writes rows of OPTIONS (NAME, WERT) in a transaction of its own, which the caller commits.
class TDMStoreOptions : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMStoreOptions)

public:
    explicit TDMStoreOptions(fb::Database& db, QObject* owner = nullptr);
    ~TDMStoreOptions() override;

    // Nothing for an empty name or an unassigned value. An existing row (found by NAME) is updated only
    // when its WERT differs; a missing row is inserted. An empty text is stored as NULL.
    void WriteOption(const QString& Name, const QVariant& Value);

    fb::Transaction& Transaction();
    // Commits when the transaction is active.
    void Commit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
