#pragma once

#include "shell/wizards/WizardKundenAuswahl.h"

class IDatumFrame;
class QLabel;
class TFRDruckeinstellungen;
class TFRMaximal;
class TZPRadioBox;

// "Kundenauswahl Rechnungsdruck": customers with the invoices to print. After the customer selection a
// page "Rechnungsauswahl " says which invoices count (the customer module's invoice filter) and the
// settings page "Druckeinstellungen" the arrears, credits, text, detail mode and bank account.
class TWIZKundenRechnung : public TWIZKundenAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZKundenRechnung)

public:
    explicit TWIZKundenRechnung(QWidget* owner = nullptr,
                                const QString& name = QStringLiteral("WIZKundenRechnung"));
    ~TWIZKundenRechnung() override;

    TFRMaximal* FRMaximal = nullptr;
    TTabSheet* TSRechnung = nullptr;
    IDatumFrame* FRDatumAuswahl = nullptr;
    TZPRadioBox* RBExtra = nullptr;
    QCheckBox* CBUebernommen = nullptr;
    QCheckBox* CBGedruckt = nullptr;
    QGroupBox* GBEmail = nullptr;
    QCheckBox* CBEmail = nullptr;
    QCheckBox* CBEmailKopie = nullptr;
    QLabel* LbEmailInfo = nullptr;
    TTabSheet* TSDruck = nullptr;
    TFRDruckeinstellungen* FRDruck = nullptr;

    void AfterConstruction() override;
    // The inherited customer conditions; for the module of customers with invoices also its named invoice
    // conditions, and then the customers that have such an invoice.
    void BuildFilter() override;
    // Run parameters 1000 and 1005, then the limit of the report list.
    void SetPrintOptions() override;
    virtual void PMCheckNextPage(QWidget* Page, bool& Accept);
    void PMPageEnter(QWidget* Page) override;
    void CBEmailClick();

private:
    bool setzeDruckParameter();
};
