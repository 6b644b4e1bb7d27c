#pragma once

#include "foundation/modules/TDMWZBasis.h"

namespace data {
class DataSet;
}

// The look-up module of the invoice selection wizard and of the wizards built on it: the range lists
// (invoice numbers, customers, names, streets, places), the firms with their bank data, the revenue
// groups and the bank collection runs of a year.
class TDMWZRechnung : public TDMWZBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZRechnung)

public:
    explicit TDMWZRechnung(QObject* owner = nullptr);
    ~TDMWZRechnung() override;

    // The firms with their contact and bank data; a firm without a bank account is left out, since the
    // invoices and bank files of such a firm could not name where to pay.
    TZPDataSet* TAFirma = nullptr;
    // The bank collection runs of the year in :JAHR, newest first, with the calculated AUSWAHL
    // "12 - 03.05.2024".
    TZPDataSet* TABankeinzug = nullptr;
    // TYPWERT and NAME of the revenue groups.
    TZPDataSet* TAErtragsgruppe = nullptr;

    // Inherited, then the firms and the revenue groups.
    void OpenMaster() override;
    // The list of the range kind (3 invoice number, 4 customer number, 5 name, 6 street, 7 place). Kind
    // 3 stays closed: the wizard sets JAHR, FIRMA and RECHNR and opens it.
    void PrepareMaster(int Kind) override;

private:
    static void BankeinzugCalcFields(data::DataSet& DataSet);
};

// Registers "TDMWZRechnung" as the invoice selection wizard's look-up module.
void RegisterTDMWZRechnung();
