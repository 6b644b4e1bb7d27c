#pragma once

#include "billing/windows/FormBasisRechnung.h"
#include "tariffs/documents/IAngebotFenster.h"

#include <QList>
#include <QVariant>

class QGroupBox;
class TDMAngebot;
class TFRRechnungsanschrift;
class TZPBitBtn;
class TZPDBComboBox;
class TZPDBDateEdit;
class TZPDBEdit;
class TZPDBText;

// The offer window: the invoice editing window adapted to one offer of a property, with its address
// copy, status, favoured variant, print status, texts and lines (with their variant). Every action goes
// to the bound offer module; without one the handlers do nothing.
class TFOBasisAngebot : public TFOBasisRechnung
{
    Q_OBJECT

public:
    explicit TFOBasisAngebot(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("FOBasisAngebot"));
    ~TFOBasisAngebot() override;

    // Inherited, then the address frame shows the offer's address copy.
    void DataModuleChanged() override;

    // The bound module when it is an offer module, else nullptr.
    TDMAngebot* GetAngebotModule() const;

    // --- handlers
    void DBAnzDruckstatusGetText(QObject* Sender, QString& Text);
    void BtnKundennrClick();
    void TBRechAdrClick();
    void DBStatusGetValue(QObject* Sender, QVariant& Value);
    void DBStatusSetValue(QObject* Sender, QVariant& Value);
    void TBMstEditClick();
    void TBAusbuchenClick();
    void TBUebernehmenClick();
    void TBRechStornierenClick();
    void TBMstNeuClick();
    void FRRechnungsanschriftDBLPLZDblClick();

    // The six status texts, "1 - Angebot erstellt" to "6 - Rechnung erstellt".
    static QStringList StatusTexte();
    // The print-status text of a stored DRUCKSTATUS; other values unchanged.
    static QString DruckstatusText(const QString& Druckstatus);

    QWidget* PAAngebot = nullptr;
    TZPDBComboBox* DBStatus = nullptr;
    TZPDBEdit* DBVariante = nullptr;
    TZPDBText* DBTermindatum = nullptr;
    TZPDBText* DBReNr = nullptr;
    TZPDBText* DBRechDatum = nullptr;
    QGroupBox* GBEmpfaenger = nullptr;
    TFRRechnungsanschrift* FRRechnungsanschrift = nullptr;
    TZPDBDateEdit* DBDatum = nullptr;
    TZPDBDateEdit* DBGueltigBis = nullptr;
    TZPDBEdit* DBKunde = nullptr;
    TZPBitBtn* BtnKundennr = nullptr;
    TZPDBEdit* DBSkonto = nullptr;
    TZPDBText* DBAnzDruckstatus = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void buildAngebotsdaten();
    // Runs an action of the offer module and shows what it raises.
    void angebotAktion(const std::function<void(TDMAngebot*)>& Step);

    QList<QWidget*> m_anschrift;
};

// "Angebotsdetails" ("TFOAngebotDlg"): the offer window the offer module shows modally on its current
// offer.
class TFOAngebotDlg : public TFOBasisAngebot, public IAngebotFenster
{
    Q_OBJECT

public:
    explicit TFOAngebotDlg(QWidget* owner = nullptr);

    void SetAngebotModule(TDMAngebot* Module) override;
    void ZeigenModal() override;
};
