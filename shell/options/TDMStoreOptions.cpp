/*
 * Stores options as text rows through three statements that are prepared once and share one
 * transaction. WriteOption looks the name up, then updates, inserts or leaves the row alone; its
 * writes stay pending until Commit or the holder of Transaction() ends the transaction.
 */
#include "shell/options/TDMStoreOptions.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/OptionsRegistry.h"

struct TDMStoreOptions::Impl
{
    Impl(fb::Database& db) : tr(db), locate(db, tr), update(db, tr), insert(db, tr)
    {
        locate.prepare(QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME = :NAME"));
        update.prepare(
            QStringLiteral("update OPTIONS set NAME = :NAME, WERT = :WERT where NAME = :OLD_NAME"));
        insert.prepare(QStringLiteral("insert into OPTIONS (NAME, WERT) values (:NAME, :WERT)"));
    }

    // Declared before the statements, which are constructed with it and must be destroyed first.
    fb::Transaction tr;
    fb::Statement locate;
    fb::Statement update;
    fb::Statement insert;
};

TDMStoreOptions::TDMStoreOptions(fb::Database& db, QObject* owner)
    : QObject(owner), d(std::make_unique<Impl>(db))
{
    setObjectName(QStringLiteral("DMStoreOptions"));
}

TDMStoreOptions::~TDMStoreOptions() = default;

void TDMStoreOptions::WriteOption(const QString& Name, const QVariant& Value)
{
    if (Name.isEmpty() || !Value.isValid()) return;
    const QString text = OptionValueText(Value);
    const QVariant wert = text.isEmpty() ? QVariant() : QVariant(text);

    d->locate.setParam(QStringLiteral("NAME"), Name);
    d->locate.execute();
    const bool found = d->locate.fetch();
    const QString stored = found ? d->locate.value(0).toString() : QString();
    // Closed before the branches, so the early return leaves no open cursor behind for the next
    // call.
    d->locate.close();

    if (found) {
        // A NULL that reads as an empty string equals an empty new text, so such a row is not
        // rewritten.
        if (stored == text) return;
        d->update.setParam(QStringLiteral("NAME"), Name);
        d->update.setParam(QStringLiteral("WERT"), wert);
        // Both names are the same, so the update changes WERT but renames nothing.
        d->update.setParam(QStringLiteral("OLD_NAME"), Name);
        d->update.execute();
    } else {
        d->insert.setParam(QStringLiteral("NAME"), Name);
        d->insert.setParam(QStringLiteral("WERT"), wert);
        d->insert.execute();
    }
}

fb::Transaction& TDMStoreOptions::Transaction()
{
    return d->tr;
}

void TDMStoreOptions::Commit()
{
    if (d->tr.isActive()) d->tr.commit();
}
