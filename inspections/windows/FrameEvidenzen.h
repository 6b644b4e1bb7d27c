#pragma once

#include "customers/objectwindow/ObjektTabSeams.h"
#include "shell/windows/FrameBasis.h"

#include <QColor>
#include <QFrame>

class QLabel;
class QRadioButton;
class TDMEvidenzen;
class TFRInputEvidenz;
class TZPDBCtrlGrid;
class TZPDBText;
class TZPDataSource;

namespace data {
class DataSet;
}

// The round colour mark of a task's appointment type in the task rows.
class TEvidenzFarbMarke : public QFrame
{
    Q_OBJECT

public:
    explicit TEvidenzFarbMarke(QWidget* parent = nullptr);
    QColor Farbe() const { return m_farbe; }
    void SetFarbe(const QColor& Farbe);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_farbe = Qt::white;
};

// The special-work page of the property window: the three task lists of the property's task module
// (appointments, completions, periodic tasks) one row each, and the input frame of the current row below.
class TFREvidenzen : public TFRBasis, public IObjektEvidenzenFrame
{
    Q_OBJECT

public:
    explicit TFREvidenzen(QWidget* owner = nullptr, const QString& name = QStringLiteral("FREvidenzen"));
    ~TFREvidenzen() override;

    // The input frame works on the same module.
    void BindDataSources() override;

    // The list of the first checked radio button; nothing while none is checked.
    void RBEAClick();
    // 0 appointments ("Fixtermine"), 1 completions ("Durchgeführte Arbeiten"), 2 periodic tasks.
    void ShowListKind(int Kind);
    int ListKind() const { return m_listKind; }
    // A new row in the current list, ready for its date.
    void AddEvidenz() override;
    void GridWantDelete();
    void FrameResize();
    // The colours of one row, from its dates, status, billing and appointment type.
    void GridPaintCurrent(data::DataSet* DataSet);
    void FRInputEvidenzBtnAddErledigtClick();
    void FRInputEvidenzDBReferenzEnter();
    void FRInputEvidenzDBReferenzExit();

    // IObjektEvidenzenFrame
    QWidget* FrameWidget() override { return this; }
    void SetModule(TDMModuleVater* Evidenzen) override;
    data::DataSource* FrameSource() override;
    void ShowCheckedList() override { RBEAClick(); }
    void SetDurchDatumDblClick(std::function<void()> Handler) override;

    TZPDataSource* SRMaster = nullptr;
    QFrame* PATop = nullptr;
    QRadioButton* RBEP = nullptr; // "Fixtermine"
    QRadioButton* RBED = nullptr; // "Durchgeführte Arbeiten"
    QRadioButton* RBEA = nullptr; // "Periodische Aufgaben"
    QFrame* PALabels = nullptr;
    QLabel* LBDatum2 = nullptr;
    QLabel* LBDatum1 = nullptr;
    TZPDBCtrlGrid* Grid = nullptr;
    TEvidenzFarbMarke* SHFarbe = nullptr;
    TZPDBText* DBKategorie = nullptr;
    TZPDBText* DBPeriode = nullptr;
    TZPDBText* DBBezeichnung = nullptr;
    TZPDBText* DBStatus = nullptr;
    TZPDBText* DBTitelname = nullptr;
    TZPDBText* DBReferenz = nullptr;
    TZPDBText* DBNaechstesDatum = nullptr;
    TZPDBText* DBDatum2 = nullptr;
    TZPDBText* DBDatum1 = nullptr;
    TZPDBText* DBAuftragsstatus = nullptr;
    TFRInputEvidenz* FRInputEvidenz = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TDMEvidenzen* Evidenzen() const;
    int m_listKind = 0;
};

// Registers "TFREvidenzen" as the special-work frame of the property window.
void RegisterTFREvidenzen();
