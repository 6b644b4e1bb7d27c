#pragma once

#include "foundation/master/DatenVaterMaster.h"

class TZPQuery;
class TZPTransaction;

namespace data {
class Field;
}

// The free SQL module: TAMaster shows what a SELECT returns, SPSQL runs every other statement, both in
// the module's own transaction "Transaction", so that nothing typed here commits the main connection's
// other work and nothing of it is seen by others before the window saves. A failing statement is undone
// by the server alone; earlier statements of the transaction stay pending.
class TDMDatenbankabfrage : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDatenbankabfrage)

public:
    explicit TDMDatenbankabfrage(QObject* owner = nullptr);
    ~TDMDatenbankabfrage() override;

    TZPQuery* SPSQL = nullptr;
    TZPTransaction* Trans = nullptr;

    // Executes a statement that is no SELECT in the module's transaction (started when needed) and
    // marks the module modified. Errors reach the caller; the transaction stays as it was.
    void ExecSQL(const QString& Text);
    // Makes the text the SELECT of TAMaster and opens it.
    void OpenSelect(const QString& Text);

    // Writes Value into Field's column of the current row's record (by its ID) and re-reads the row.
    // The table is taken from the 25 characters after "FROM"; a SELECT without "FROM" changes nothing.
    void UpdateCell(data::Field* Field, const QString& Value);
    // The table and the statement that re-reads one row, as UpdateCell derives them from the SELECT;
    // false when the SELECT has no "FROM" after its first character.
    static bool UpdateTarget(const QString& Select, QString& Table, QString& RefreshSQL);

    void GetNewNummer(QVariant& Nummer) override;
};
