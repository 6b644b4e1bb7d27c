#pragma once

#include "shell/wizards/WizzardAuswahl.h"

class QCheckBox;
class TZPComboBox;
class TZPEdit;
class IDatumFrame;
class IRechNrFrame;

namespace data {
class DataSet;
}

// The invoice selection wizard: invoices of the report module (alias R, customer K) by range, year
// or dates, print state, invoice kind, firm, form, revenue group, customer search code,
// bank-collection list and the e-mail and e-invoice flags. Its lookup module is a "TDMWZRechnung"
// with the range list TAMaster, the firms TAFirma, the revenue groups TAErtragsgruppe and the
// collection lists TABankeinzug (parameter JAHR).
class TWIZRechAuswahl : public TWIZAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZRechAuswahl)

public:
    explicit TWIZRechAuswahl(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("WIZRechAuswahl"));
    ~TWIZRechAuswahl() override;

    void AfterConstruction() override;

    QFrame* PARAuswahl = nullptr;
    IRechNrFrame* FRRechNrVon = nullptr;
    IRechNrFrame* FRRechNrBis = nullptr;
    IDatumFrame* FRDatumAuswahl = nullptr;
    QCheckBox* CBGedruckt = nullptr;
    TZPRadioBox* RBExtra = nullptr;
    QCheckBox* CBDruckRechnung = nullptr;
    QCheckBox* CBBankeinzug = nullptr;
    QLabel* LblListeNr = nullptr;
    TZPLookupEdit* EDListeNr = nullptr;
    TZPLookupEdit* EDRFirma = nullptr;
    TZPComboBox* EDFormular = nullptr;
    TZPLookupEdit* EDErtragsgruppe = nullptr;
    QCheckBox* CBErtragNicht = nullptr;
    TZPEdit* EDSuchCode = nullptr;
    QCheckBox* CBSuchcode = nullptr;
    QGroupBox* GBEmail = nullptr;
    QCheckBox* CBEmail = nullptr;
    QCheckBox* CBEmailKopie = nullptr;
    QLabel* LbEmailInfo = nullptr;
    QCheckBox* CBErechnung = nullptr;
    TZPDataSource* SRFirma = nullptr;
    TZPDataSource* SRErtragsgruppe = nullptr;
    TZPDataSource* SRBankeinzug = nullptr;

    // Operations of the invoice wizards, in slot order.
    void CreateLookupModule() override;
    // Kind 1 ticks "Gedruckte Rechnungen".
    virtual void SetPrintedFilter(int Kind);
    // Empty; descendants pass their print options as run parameters.
    virtual void SetPrintOptions();

    void BuildFilter() override;

    // Handlers.
    virtual void RGAuswahlClick();
    virtual void PMNextPage(QWidget* Page);
    virtual void CBBankeinzugClick();
    virtual void EDJahrChange();
    virtual void CBEmailClick();
    void TABankeinzugCalcFields(data::DataSet& DataSet);

protected:
    int m_selection = 0;
};
