#pragma once

#include "customers/worklist/FormObjektListeSeams.h"
#include "shell/windows/FormBasis.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TFRDatumMitUhrzeit;
class TZPDateEdit;
class TZPTimeComboBox;

// "Bearbeitungswerkzeug": collects the settings of one bulk action of the work list and hands them over
// as an action code and a value array; the work list applies them row by row and calls back with results
// and the running number.
class TFOBearbTools : public TFOBasis, public IBearbTools
{
    Q_OBJECT

public:
    explicit TFOBearbTools(QWidget* owner = nullptr);
    ~TFOBearbTools() override;

    // IBearbTools
    QWidget* ToolsWidget() override { return this; }
    void SetCallback(TCallback Callback) override { m_callback = std::move(Callback); }
    void ApplyListState(const QVariantList& State) override;
    QVariantList GetActionParams() override;
    void SetListKind(const QString& PageName) override;
    void SetMonat(int Monat) override;
    void SetRouteKind(int Kind) override;
    void ShowTerminResult(bool Ok, const QString& Message, int Minutes) override;
    void SetPeriode(const QVariant& Monate) override;

    // 20, 21, 23 or 25 by the active page.
    int GetActionCode() const;
    bool Running() const { return m_running; }
    QString LastMessage() const { return m_lastMessage; }

    // The sweep date starts tomorrow, once the date edits have taken their own start value (today).
    void AfterConstruction() override;
    // F2 saves the work list's changes.
    void SaveChanges() override;
    void FormClose(TCloseAction& Action) override;

    static const QString kAktionFehler;

    QTabWidget* PageControl = nullptr;
    QWidget* TSVerschieben = nullptr;
    QWidget* TSKehrtermin = nullptr;
    QWidget* TSSondertermin = nullptr;
    QWidget* TSSortierung = nullptr;
    // "Termine verschieben"
    QTabWidget* PCModus = nullptr;
    QSpinBox* EDTage = nullptr;
    TZPDateEdit* EDDatum = nullptr;
    QCheckBox* CBMitarbeiter = nullptr;
    QComboBox* EDMitarbeiter = nullptr;
    QCheckBox* CBChangeTermin = nullptr;
    QWidget* PNZeit = nullptr;
    QCheckBox* CBUhrzeit = nullptr;
    TZPTimeComboBox* EDVonZeit = nullptr;
    TZPTimeComboBox* EDBisZeit = nullptr;
    QCheckBox* CBFix = nullptr;
    // "Kehrtermin eintragen"
    QCheckBox* CBMitarbeiterFix = nullptr;
    QComboBox* EDMitarbeiter1 = nullptr;
    TFRDatumMitUhrzeit* FRDatumTermin1 = nullptr;
    QPushButton* BtnChangedatum = nullptr;
    QRadioButton* RBGleich = nullptr;
    QRadioButton* RBBerechnen = nullptr;
    QRadioButton* RBErhoehen = nullptr;
    QSpinBox* EDMin = nullptr;
    QCheckBox* CBPlanleistung = nullptr;
    QSpinBox* EDBisMonat = nullptr;
    QLabel* LblMonat = nullptr;
    QLabel* LblTerminErr = nullptr;
    // "Sondertermine"
    QComboBox* EDMitarbeiter2 = nullptr;
    QSpinBox* EDDauer = nullptr;
    QLabel* LblTermintyp = nullptr;
    QComboBox* EDTermintyp = nullptr;
    TFRDatumMitUhrzeit* FRDatumSonder = nullptr;
    QComboBox* EDBezeichnung = nullptr;
    QPushButton* BtnChangeSonderTermin = nullptr;
    QLineEdit* EDPeriode = nullptr;
    QCheckBox* CBBezUebernehmen = nullptr;
    QLabel* LbLSonderErr = nullptr;
    // "Sortierung ändern"
    QRadioButton* RBKehrblattNr = nullptr;
    QRadioButton* RBTourfolge = nullptr;
    QLineEdit* EDKB1 = nullptr;
    QSpinBox* EDKB2 = nullptr;
    QComboBox* EDAnzNullen = nullptr;
    QComboBox* RBAktion = nullptr;
    QPushButton* BtnSetKehrblatt = nullptr;
    // Bottom
    QPushButton* BtnSingle = nullptr;
    QPushButton* BtnAll = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnDeletePool = nullptr;

private:
    void run(bool All);
    void toggleSwitch(QPushButton* Switch);
    QVariantList schalterParams(QPushButton* Switch) const;
    QVariantList nummerParams(bool On) const;
    void fehler(const QString& Text);
    void monatLabel();
    void loadLists();

    TCallback m_callback;
    bool m_running = false;
    int m_monat = 0;
    int m_routenArt = 0;
    QString m_lastMessage;
};
