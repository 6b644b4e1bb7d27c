#pragma once

#include "shell/wizards/WizzardObjekteAuswahl.h"

class QLabel;
class TDMFRObjektExtrarechnung;

// "Extrarechnungen erstellen ": one extra invoice per selected object, each a copy of one chosen invoice
// template with the object's customer, collective number and person.
class TWIZExtrarechnung : public TWIZObjekteAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZExtrarechnung)

public:
    explicit TWIZExtrarechnung(QWidget* owner = nullptr,
                               const QString& name = QStringLiteral("WIZExtrarechnung"));
    ~TWIZExtrarechnung() override;

    TTabSheet* TSParameter = nullptr;
    TZPLookupEdit* EDRFirma = nullptr;
    QSpinBox* UDKreis = nullptr;
    TZPDateEdit* EDDatum = nullptr;
    TZPDateEdit* EDFaellig = nullptr;
    TZPBitBtn* BtnAuswaehlen = nullptr;
    QLabel* LblMuster = nullptr;
    QLabel* LblMusterBetrag = nullptr;
    TTabSheet* TSResult = nullptr;
    QLabel* LblAnzahl = nullptr;
    QLabel* LblUmsatz = nullptr;

    void AfterConstruction() override;
    void PMPageEnter(QWidget* Page) override;
    void BtnErstellenClick() override;
    // Before the parameter page: on page by page to it and straight into the template choice, which
    // has to be made there anyway; from the parameter page on as usual.
    void BtnFertigClick() override;
    // The template choice of the run module.
    virtual void BtnAuswaehlenClick();

    TDMFRObjektExtrarechnung* Extrarechnung() const;
};

// Registers the window "TWIZExtrarechnung" with the main window's factory.
void RegisterExtrarechnungWindow();
