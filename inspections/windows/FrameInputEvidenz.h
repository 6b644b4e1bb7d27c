#pragma once

#include "shell/windows/FrameBasis.h"

#include <QVariant>
#include <functional>

class QFrame;
class QLabel;
class QToolButton;
class TDMEvidenzen;
class TZPDBDateEdit;
class TZPDBEdit;
class TZPDBEingabeCombo;
class TZPDBLookupCombo;
class TZPDBLookupEdit;
class TZPDBMemo;
class TZPDBTimeComboBox;
class TZPDataSource;

// One row of the current task list of a task module: its last completion, its next appointment and the
// task itself. The frame that holds it points SRMaster to the list it shows.
class TFRInputEvidenz : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRInputEvidenz(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("FRInputEvidenz"));
    ~TFRInputEvidenz() override;

    void BindDataSources() override;
    void Speichern();
    void Verwerfen();

    void BtnAddErledigtClick();
    void DBDurchDatumDblClick();
    void BtnDelErledigtClick();
    void BtnDelterminClick();
    // The property's appliances and flues are read only while the reference has the focus.
    void DBReferenzEnter();
    void DBReferenzExit();

    // Set by a window that shows its own dialog on a double click on the done date.
    std::function<void()> OnDurchDatumDblClick;

    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRPartei = nullptr;
    TZPDataSource* SRTermintyp = nullptr;
    TZPDataSource* SRFeuer = nullptr;

    QFrame* PAErledigt = nullptr;
    TZPDBDateEdit* DBDurchDatum = nullptr;
    TZPDBEdit* DBDurchgefuehrtVon = nullptr;
    TZPDBEdit* DBStatus = nullptr;
    TZPDBEdit* DBBelegNr = nullptr;
    QToolButton* BtnDelErledigt = nullptr;
    QToolButton* BtnAddErledigt = nullptr;

    QFrame* PATermin = nullptr;
    QLabel* LblNaechster = nullptr;
    TZPDBDateEdit* DBNaechsterTermin = nullptr;
    TZPDBTimeComboBox* DBUhrzeit = nullptr;
    TZPDBLookupCombo* DBMitarbeiter = nullptr;
    TZPDBEdit* DBDauer = nullptr;
    TZPDBTimeComboBox* DBVonZeit = nullptr;
    TZPDBTimeComboBox* DBBisZeit = nullptr;
    QToolButton* BtnDeltermin = nullptr;
    QToolButton* BtnAuftrag = nullptr;

    QFrame* PAAufgabe = nullptr;
    TZPDBDateEdit* DBDatum = nullptr;
    TZPDBEdit* DBPeriode = nullptr;
    TZPDBEingabeCombo* DBObjektTyp = nullptr;
    TZPDBMemo* DBText = nullptr;
    TZPDBLookupCombo* DBPartei = nullptr;
    TZPDBLookupCombo* DBTermintyp = nullptr;
    TZPDBLookupCombo* ZPDBLookupEdit1 = nullptr;
    TZPDBDateEdit* DBBasisdatum = nullptr;
    TZPDBLookupCombo* DBReferenz = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDMEvidenzen* Evidenzen() const;
    // A typed category that is not in the list is refused with a message; the row keeps its type.
    void DBTermintypExit();
    QVariant m_termintypVorher;
};
