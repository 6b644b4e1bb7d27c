#pragma once

#include "shell/windows/FormBasisMain.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDMKehrPreiseStatistik;
class TZPDataSource;
class TZPLookupEdit;

// "Preisstatistik aktualisieren": recomputes the yearly price statistics of all properties or of one
// pool, in a Carinthian installation with the price caps; the user saves afterwards.
class TFOKehrPreiseStatistik : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOKehrPreiseStatistik(QWidget* owner = nullptr);
    ~TFOKehrPreiseStatistik() override;

    void InitControls() override;
    void DataModuleChanged() override;
    // Refused while a run is going: the run's module would go with the window.
    void FormCloseQuery(bool& CanClose) override;

    void BtnDurchfuehrenClick();

    TDMKehrPreiseStatistik* Module() const { return m_dm; }
    QSpinBox* EDJahr() const { return m_edJahr; }
    QRadioButton* RBAlle() const { return m_rbAlle; }
    QRadioButton* RBPool() const { return m_rbPool; }
    TZPLookupEdit* EDPool() const { return m_edPool; }
    QCheckBox* CBDeckelung() const { return m_cbDeckelung; }
    QPushButton* BtnDurchfuehren() const { return m_btnDurchfuehren; }
    QPushButton* BtnAbbruch() const { return m_btnAbbruch; }
    QPushButton* BtnSchliessen() const { return m_btnSchliessen; }
    QProgressBar* Fortschritt() const { return m_fortschritt; }
    QLabel* LblObjekt() const { return m_lblObjekt; }

private:
    // The chosen pool's ID, -1 when none is chosen.
    int gewaehlterPool() const;
    void poolWaehlen(bool an);

    TDMKehrPreiseStatistik* m_dm = nullptr;
    bool m_laeuft = false;
    bool m_deckelungErlaubt = false;
    TZPDataSource* m_srPool = nullptr;
    QSpinBox* m_edJahr = nullptr;
    QRadioButton* m_rbAlle = nullptr;
    QRadioButton* m_rbPool = nullptr;
    TZPLookupEdit* m_edPool = nullptr;
    QCheckBox* m_cbDeckelung = nullptr;
    QPushButton* m_btnDurchfuehren = nullptr;
    QPushButton* m_btnAbbruch = nullptr;
    QPushButton* m_btnSchliessen = nullptr;
    QProgressBar* m_fortschritt = nullptr;
    QLabel* m_lblObjekt = nullptr;
};

void RegisterTFOKehrPreiseStatistik();
