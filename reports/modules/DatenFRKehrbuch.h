#pragma once

#include "reports/modules/DatenFRObjektPreisKehrbuchAnlage.h"

// The sweep book with the object's orders: each order with its net amount and VAT worked out by the
// database, its invoice and its done appointment. The all-invoices module, the appointment export, the
// day lists and the sweep lists derive from it.
class TDMFRKehrbuch : public TDMFRObjektPreisKehrbuchAnlage
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRKehrbuch)

public:
    explicit TDMFRKehrbuch(QObject* owner = nullptr);
    ~TDMFRKehrbuch() override;

    TZPDataSet* TAAuftrag = nullptr;
    TZPDataSource* SRAuftrag = nullptr;
    TZPFilter* FLTAuftrag = nullptr;

    void ApplyReadTransaction(TZPTransaction* Transaction) override;

    // The columns the sweep lists add to those of the object lists (each with a leading comma): the
    // object's own texts, marks and numbers (OX), the stair and floor of the party (PT); and their joins.
    static QString ZusatzSpaltenSQL();
    static QString ZusatzJoinsSQL();
};
