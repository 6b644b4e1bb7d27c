#pragma once

#include "shell/wizards/WizzardObjekteAuswahl.h"

class QLabel;
class TDMFRObjektNachverrechnung;
class TZPFloatEdit;

// "Nachverrechnung": bills per selected object what the price engine still finds unbilled for the working
// year (after a tariff change, say) as one catch-up line with a chosen tariff and text, where the amount
// passes the limit; optionally credits for amounts below minus the limit.
class TWIZNachverrechnung : public TWIZObjekteAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZNachverrechnung)

public:
    explicit TWIZNachverrechnung(QWidget* owner = nullptr,
                                 const QString& name = QStringLiteral("WIZNachverrechnung"));
    ~TWIZNachverrechnung() override;

    TTabSheet* TSNachverrechnung = nullptr;
    TZPFloatEdit* EDGrenze = nullptr;
    TZPEdit* EDText = nullptr;
    TZPLookupEdit* EDTarif = nullptr;
    QCheckBox* CBGuthaben = nullptr;
    TZPDataSource* SRTarif = nullptr;
    TTabSheet* TSResult = nullptr;
    QLabel* LblAnzahl = nullptr;
    QLabel* LblUmsatz = nullptr;

    // The tariff look-up module ("TDMWZObjektTarif").
    void CreateLookupModule() override;
    void PMPageEnter(QWidget* Page) override;
    void BtnErstellenClick() override;
    // Choosing a tariff takes its name as the text.
    virtual void EDTarifChange();

    TDMFRObjektNachverrechnung* Nachverrechnung() const;
};

// Registers the window "TWIZNachverrechnung" with the main window's factory.
void RegisterNachverrechnungWindow();
