#pragma once

#include "customers/persons/SepaMandatSeam.h"
#include "shell/windows/DialogBasis.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TDMSepaMandat;
class TFRSepa;
class TZPTransaction;

// "SEPA Mandat": one customer's mandate with the debtor's IBAN, BIC, bank, date of signing and the
// scanned contract. OK stores it (an invalid IBAN keeps the dialog open), "Löschen" deletes it; the
// module's owner commits.
class TDLGSepaMandat : public TDLGBasis, public ISepaMandatDialog
{
    Q_OBJECT

public:
    explicit TDLGSepaMandat(QWidget* owner = nullptr);
    ~TDLGSepaMandat() override;

    TFRSepa* FRSepa = nullptr;
    QLineEdit* EDKunde = nullptr;
    QLineEdit* EDMandat = nullptr;
    QLineEdit* EDName = nullptr;
    QLineEdit* EDAdresse = nullptr;
    QLineEdit* EDPlz = nullptr;
    QLineEdit* EDOrt = nullptr;
    QDateEdit* EDDatum = nullptr;
    QLabel* LBLetzterAbbucher = nullptr;
    QLabel* LBVertrag = nullptr;
    QPushButton* BtnVertragLaden = nullptr;
    QPushButton* BtnVertragAnzeigen = nullptr;
    QPushButton* BtnLoeschen = nullptr;

    // The file dialog of "Vertrag laden"; tests answer it here. Empty: cancelled.
    std::function<QString(QWidget* Parent)> OnChooseVertrag;

    TDMSepaMandat* Module() const { return m_module; }

    // The module's bank table becomes the frame's.
    void DataModuleChanged() override;
    void LoadMandat(const QString& Kunde);
    void ShowMandat();
    // OK: stores the mandate and closes; an invalid IBAN only says so.
    void BtnSpeichernClick() override;
    void BtnLoeschenClick();
    void BtnVertragLadenClick();
    void BtnVertragAnzeigenClick();

    // Shows the customer's mandate with the given module (nullptr: the dialog makes its own, which
    // commits what OK stored); true when it was stored or deleted.
    bool Execute(const QString& Kunde, TDMModuleVater* SepaModule) override;

private:
    void zeigeVertrag();

    TDMSepaMandat* m_module = nullptr;
    TZPTransaction* m_eigeneTransaktion = nullptr;
};

// Registers "TDMSepaMandat" and the dialog "TDLGSepaMandat" behind ISepaMandatDialog.
void RegisterSepaMandatDialog();
