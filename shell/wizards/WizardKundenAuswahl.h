#pragma once

#include "shell/wizards/WizzardAuswahl.h"

class QCheckBox;
class TZPComboBox;
class TZPEdit;

// The customer selection wizard "Auswahl der Kunden": customers of the report module (alias K,
// person P) by number range, payment type, bank account, search code, billing mode of their objects,
// collective customers, form and e-mail permission. Its lookup module is a "TDMWZKunde" with the
// customer-number list TAMaster, the firms TAFirma and the bank accounts TABank.
class TWIZKundenAuswahl : public TWIZAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZKundenAuswahl)

public:
    explicit TWIZKundenAuswahl(QWidget* owner = nullptr,
                               const QString& name = QStringLiteral("WIZKundenAuswahl"));
    ~TWIZKundenAuswahl() override;

    TZPComboBox* EDZahlungsart = nullptr;
    QCheckBox* CBZahlungsart = nullptr;
    TZPLookupEdit* EDBank = nullptr;
    QCheckBox* CBBank = nullptr;
    TZPLookupEdit* EDFirma = nullptr;
    TZPEdit* EDSuchCode = nullptr;
    QCheckBox* CBSuchcode = nullptr;
    TZPComboBox* EDModus = nullptr;
    QCheckBox* CBModus = nullptr;
    TZPComboBox* EDFormular = nullptr;
    QCheckBox* CBFormular = nullptr;
    QCheckBox* CBSammelKunden = nullptr;
    QCheckBox* CBEmailKunde = nullptr;
    TZPDataSource* SRFirma = nullptr;
    TZPDataSource* SRBank = nullptr;

    // Empty; descendants pass their print options as run parameters.
    virtual void SetPrintOptions();

    void InitControls() override;
    void BuildFilter() override;
    void CreateLookupModule() override;

    // Handlers.
    virtual void RGAuswahlClick();
    void PMPageEnter(QWidget* Page) override;
};
