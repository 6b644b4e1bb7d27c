#pragma once

#include "tariffs/master/DatenTarif.h"

// The tariff module of the main menu's window: every TARIF column, the supplier from the address book
// with its person, address and bank, and the supplier's discount groups.
class TDMTarifArtikel : public TDMTarif
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTarifArtikel)

public:
    explicit TDMTarifArtikel(QObject* owner = nullptr);
    ~TDMTarifArtikel() override;

    // Address-book entries of suppliers and installers with their person data.
    TZPDataSet* TAAdrBuch = nullptr;
    TZPDataSource* SRAdrBuch = nullptr;
    TZPDataSet* TARabattgruppen = nullptr;
    TZPDataSource* SRRabattgruppen = nullptr;
    TZPFilter* FLTRabatt = nullptr;

    // "Neuen Lieferanten anlegen": asks for the name, makes the entry and sets it as the supplier.
    void CreateLieferant();
    // Only the discount groups of that supplier.
    void SetRabattLieferant(const QVariant& LieferID);
    // Reloads the supplier list and stands on the entry.
    void LocateLieferant(const QVariant& ID);

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The person and, under its key, an address-book entry "?" of the type "Lieferant" for it.
    void CreatePerson(QVariant& Key) override;

protected:
    QString MasterSelect() const override;
    QString MasterKey() const override;
    void SetBruttoAnzeige(bool Brutto) override;

private:
    void TAMasterBeforePostArtikel(data::DataSet& DataSet);
};
