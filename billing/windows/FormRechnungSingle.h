#pragma once

#include "billing/core/DatenRechnungObjekt.h"
#include "billing/windows/FormBasisRechnung.h"

#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class TFRRechnungsanschrift;
class TFRRechnungsbetrag;
class TZPDBComboBox;
class TZPDBDateEdit;
class TZPDBFieldLink;
class TZPDBRadioButton;

// "Rechnung": one invoice of a property with its recipient, payment type, dunning level, print counter,
// order references, lines, bookings and dunnings, bound to the property's invoice module. While nothing is
// debited (SOLL 0) the invoice is edited and cannot be paid; once debited it is paid and no longer edited.
class TFORechnungSingle : public TFOBasisRechnung, public IRechnungSingleFenster
{
    Q_OBJECT

public:
    explicit TFORechnungSingle(QWidget* owner = nullptr,
                               const QString& name = QStringLiteral("FORechnungSingle"));
    ~TFORechnungSingle() override;

    // --- protocol, in slot order
    void DataModuleChanged() override;
    // No invoice is made here: the manual invoice is refused for want of a customer.
    void NewRecord() override;
    // "Rechnung löschen": cancelled first, then deleted whatever the cancellation said.
    void DeleteRecord() override;
    void InsertLine() override;
    // On "Mahnungen" the current dunning.
    void DeleteLine() override;
    void UpdatePage() override;

    // --- IRechnungSingleFenster
    void BindModule(TDMRechnungObjekt* Module) override;
    int ShowModal() override;

    TDMRechnungObjekt* RechnungObjekt() const;

    // The controls the SOLL watcher switches; SOLL 0 enables them (and disables "Rechnung ausbuchen").
    void SollGeaendert();
    // SALDO red from 0.01, the invoice number red while not taken over.
    void RechnungGeaendert();
    // The line buttons by the page, narrowed by SOLL; opens nothing.
    void knoepfeNachSeite();
    // The print counter, up to 10 and down to 0.
    void DruckzaehlerAendern(int Schritt);
    // "Text (IBAN) kopieren": the booking text of the current booking to the clipboard.
    void BuchungstextKopieren();
    void KundeFreigeben();
    void KundeVerlassen();
    void BankeinzugStornieren();
    // The order reference labels and hints by the region code.
    void RegionAnwenden(int Land);

    // Page "Abrechnung"
    TZPDBText* DBObjTitelName = nullptr;
    TZPDBText* DBObjName2 = nullptr;
    TZPDBText* DBObjName3 = nullptr;
    TZPDBText* DBObjAdresse = nullptr;
    TZPDBText* DBObjPlz = nullptr;
    TZPDBText* DBObjOrt = nullptr;
    TZPDBDateEdit* DBDatum = nullptr;
    TZPDBDateEdit* DBFaellig = nullptr;
    TZPDBDateEdit* DBLieferdatum = nullptr;
    TZPDBEdit* DBSammelNr = nullptr;
    TZPDBEdit* DBKunde = nullptr;
    QPushButton* BtnKunde = nullptr;
    TZPDBEdit* DBSkonto = nullptr;
    TZPDBComboBox* DBZahlungsart = nullptr;
    TZPDBText* DBBankeinzug = nullptr;
    TZPDBText* DBEZDatei = nullptr;
    QPushButton* BtnBankeinzugStorno = nullptr;
    TZPDBEdit* DBDruckstatus = nullptr;
    QPushButton* BtnDruckPlus = nullptr;
    QPushButton* BtnDruckMinus = nullptr;
    QLabel* LblUngedruckt = nullptr;
    TZPDBText* DBBIC = nullptr;
    TZPDBText* DBIBAN = nullptr;
    TFRRechnungsanschrift* FRAnschrift = nullptr;
    TFRRechnungsbetrag* FRBetrag = nullptr;
    QPushButton* BtnEmail = nullptr;
    QList<TZPDBRadioButton*> RBMahnstufe;

    // Page "Texte"
    QLabel* LblBestellung1 = nullptr;
    QLabel* LblBestellung2 = nullptr;
    QLabel* LblBestellung3 = nullptr;
    TZPDBEdit* DBBestellung1 = nullptr;
    TZPDBEdit* DBBestellung2 = nullptr;
    TZPDBEdit* DBBestellung3 = nullptr;
    TZPDBDateEdit* DBBestelldatum = nullptr;

    // Pages "Buchungen" and "Mahnungen"
    TZPXDBGrid* GridBuchung = nullptr;
    QMenu* MenuBuchung = nullptr;
    QWidget* TSMahnungen = nullptr;
    TZPXDBGrid* GridMahnung = nullptr;
    TZPDataSource* SRMahnung = nullptr;

    // Bottom line
    TZPDBText* DBReNr = nullptr;
    TZPDBText* DBSaldo = nullptr;
    TZPDBText* DBSoll = nullptr;
    TZPDBText* DBHaben = nullptr;

    // Tool bar buttons of the invoice
    TZPBitBtn* BtnMusterrechnung = nullptr;
    TZPBitBtn* BtnSchemaHinzu = nullptr;

protected:
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // An extra service's line stands out by a light background; every edit of the line takes it.
    void ZeileMalen(data::DataSet* DataSet);
    void buildAbrechnung();
    void buildBestellung();
    void buildBuchungen();
    void buildMahnungen();
    void buildBottomLine();
    void connectTools();
    void guard(const std::function<void()>& Step);
    bool sollNull() const;
    // An invoice is current (the list may be empty).
    bool rechnungDa() const;
    QList<QWidget*> sollGesperrt() const;

    TZPDBFieldLink* m_sollWaechter = nullptr;
    TZPDBFieldLink* m_rechnungWaechter = nullptr;
    // The page the last update showed.
    QWidget* m_letzteSeite = nullptr;
};

// The window of one invoice by its class name, for the invoice module.
void RegisterRechnungSingle();
