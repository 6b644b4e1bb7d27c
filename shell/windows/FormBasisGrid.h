#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QPointer>

class IMitarbeiterFrame;
class ILoadObjekteFrame;
class QFrame;
class TZPBitBtn;
class TZPDateEdit;
struct TZPGridColumn;

// Base of the work-list windows: a list of properties that a load wizard puts into the window's report
// data module, with the load buttons, the day-list date, the employee frame and the selection grid.
// The wizard is made on first use and kept; a wizard destroyed elsewhere is made anew on the next load.
class TFOBasisGrid : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOBasisGrid(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOBasisGrid"));
    ~TFOBasisGrid() override;

    // The wizard that loads the list, made by the descendant (owned as it decides); the base has none,
    // so a window without its own cannot load a list.
    virtual TFOBasis* CreateLoadWizard();

    // The bound module when it is a report data module ("TDMFR"), else nullptr.
    TWindowModule* GetReportModule() const;
    // The wizard, made and bound to the report module on first use.
    TFOBasis* GetLoadWizard();
    TFOBasis* LoadWizard() const { return m_loadWizard.data(); }

    void DataModuleChanged() override;
    void ZPSourceMessage(TZPMessage& Mess) override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;

    // Handlers.
    virtual void TBLadenClick();
    void TBSaveClick();
    virtual void TBDatLadenClick();
    // The grid frame's buttons, forwarded to the frame.
    void FRGridSBAuswahlClick();
    void FRGridSBEntfernenClick();
    void FRGridBtnLocateClick();
    void FRGridBtnPoolClick();
    void FRGridBtnPoolSelectedClick();
    void FRGridBtnBackClick();
    void FRGridBtnNextClick();
    void FRGridBtnSerienbriefClick();
    void FRGridBtnOutlookClick();

    // The grid's columns: the visible ones first shown, all others chosen through the column chooser.
    static QList<TZPGridColumn> GridColumns();

    QFrame* PATop() const { return m_paTop; }
    TZPBitBtn* TBLaden() const { return m_tbLaden; }
    TZPBitBtn* TBSave() const { return m_tbSave; }
    TZPBitBtn* TBDatLaden() const { return m_tbDatLaden; }
    TZPDateEdit* EDDatum() const { return m_edDatum; }
    IMitarbeiterFrame* FRMitarbeiter() const { return m_frMitarbeiter; }
    ILoadObjekteFrame* FRGrid() const { return m_frGrid; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Ctrl+Shift+Up and Down step through the report module's employees; true when the key was one.
    bool StepEmployee(int Key, Qt::KeyboardModifiers Shift);

    QPointer<TFOBasis> m_loadWizard;
    QFrame* m_paTop;
    TZPBitBtn* m_tbLaden;
    TZPBitBtn* m_tbSave;
    TZPBitBtn* m_tbDatLaden;
    TZPDateEdit* m_edDatum;
    IMitarbeiterFrame* m_frMitarbeiter = nullptr;
    ILoadObjekteFrame* m_frGrid = nullptr;
};
