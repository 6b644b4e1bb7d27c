#pragma once

#include "billing/core/DatenWZRechnung.h"

// The look-up module of the invoice print wizards and of the bank file wizards built on them: the firms
// with their creditor id, and the active bank accounts that a print or a collection run pays to. The
// bank account list keeps its rows in step with the current firm.
class TDMWZRechnungDruck : public TDMWZRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZRechnungDruck)

public:
    explicit TDMWZRechnungDruck(QObject* owner = nullptr);
    ~TDMWZRechnungDruck() override;

    // The active bank accounts with the calculated StrBankkonto, the text of the wizards' bank box. New
    // rows take ID, BLZ, KTONR and KONTO; a changed row only its KONTO.
    TZPDataSet* TABankkonto = nullptr;

    // Opens the bank accounts and moves them to the firm's account.
    void TAFirmaAfterScroll(data::DataSet& DataSet);
    void TABankkontoCalcFields(data::DataSet& DataSet);
    // Moves TABankkonto to the row with the current firm's BLZ and KTONR; whether there is one.
    bool LocateFirmaBankkonto();
    // Moves TABankkonto to the row of that ID; whether there is one.
    bool LocateBankkonto(int ID);
};

// Registers "TDMWZRechnungDruck" as a look-up module of the wizards.
void RegisterTDMWZRechnungDruck();
