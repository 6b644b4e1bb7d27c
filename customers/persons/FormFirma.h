#pragma once

#include "customers/persons/FormMaskePerson.h"

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;
class QWidget;
class TDBField;
class TDMFirma;
class TZPDataSource;
class TZPDBLookupCombo;
class TZPDBMemo;

// "Firmenverwaltung": the firms with their owner, ledger identifiers, dunning charges and interest,
// dunning and advertising texts, additional texts, letterhead and the access data of the outside
// portals. The portal passwords are shown deciphered and written enciphered only when typed.
class TFOFirma : public TFOMaskePerson
{
    Q_OBJECT

public:
    explicit TFOFirma(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOFirma"));
    ~TFOFirma() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void UpdateControls() override;
    // After the owner's address was closed with OK, the bank account of the paying-in forms follows it.
    bool EditPerson(bool NummerEditable) override;

    TDMFirma* Module() const { return m_module; }

    // Region code 0 shows the Italian panel and names the heating-database group and the business number
    // after the measurement import and the sweep district.
    void SetRegion(int Code);
    // "Textauswahl ": the pending edits are posted, then the editor shows TEXT1 .. TEXT5.
    void TextauswahlClick(int Nummer);

    TZPDataSource* SRBankkonto = nullptr;
    TZPDBLookupCombo* CBBankkonto = nullptr;
    TZPDBMemo* MEMahntext[3] = {};
    TZPDBMemo* MEWerbung = nullptr;
    QButtonGroup* RGTextauswahl = nullptr;
    QGroupBox* GBTextauswahl = nullptr;
    QTextEdit* REZusatztext = nullptr;
    QTextEdit* REFirmenkopf = nullptr;
    QLabel* LblHinweis = nullptr;
    QLabel* LblHinweisText = nullptr;
    QGroupBox* GBHeizungsdatenbank = nullptr;
    QGroupBox* GBERechnung = nullptr;
    QLabel* LblBetrieb = nullptr;
    QWidget* PAItalien = nullptr;
    QLineEdit* EDHdbPasswort = nullptr;
    QLineEdit* EDEibPasswort = nullptr;
    QToolButton* BtnHdbLock = nullptr;
    QToolButton* BtnEibLock = nullptr;
    QLabel* LblHdbFehler = nullptr;
    QLabel* LblEibFehler = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PasswortEdit;
    struct RichText;

    void buildStammdaten();
    void buildTexte();
    void buildZugangsdaten();
    void showPasswort(PasswortEdit& Edit);
    void storePasswort(PasswortEdit& Edit);
    void loadRichText(RichText& Text);
    void storeRichText(RichText& Text);
    // The additional text being edited and the module's pending edits are posted; false after an error.
    bool postZusatztext();

    TDMFirma* m_module = nullptr;
    std::unique_ptr<PasswortEdit> m_hdb;
    std::unique_ptr<PasswortEdit> m_eib;
    std::unique_ptr<RichText> m_zusatz;
    std::unique_ptr<RichText> m_kopf;
    QWidget* m_pageFirmenkopf = nullptr;
};

void RegisterFirmaWindows();
