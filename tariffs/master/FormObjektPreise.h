#pragma once

#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "shell/windows/FormVater.h"

class QCheckBox;
class TDMObjektPreise;
class TZPAppStorage;
class QPushButton;
class TZPDataSource;
class TZPXDBGrid;

// "Preise": the property's yearly billing figures beside the price the object window computed, with
// the change in percent; a tab of the object window.
class TFOObjektPreise : public TFOVater, public IObjektHilfsfenster
{
    Q_OBJECT

public:
    explicit TFOObjektPreise(QWidget* owner = nullptr);
    ~TFOObjektPreise() override;

    void AfterConstruction() override;

    QWidget* Fenster() override { return this; }
    // Binds the grid to the prices module's rows.
    void Binden(QObject* Module, data::DataSet* Objekt) override;

    TDMObjektPreise* Module() const { return m_dm; }
    TZPXDBGrid* Grid() const { return m_grid; }
    TZPDataSource* SRMaster() const { return m_srMaster; }
    QPushButton* BtnSpalten() const { return m_btnSpalten; }
    QCheckBox* CBNurKehrtarif() const { return m_cbNurKehrtarif; }

    // The colours of a cell of the current row; the window colour for the others.
    void PaintColumnCell(int Column, QColor& Background, QColor& Font);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TDMObjektPreise* m_dm = nullptr;
    TZPDataSource* m_srMaster = nullptr;
    TZPXDBGrid* m_grid = nullptr;
    TZPAppStorage* m_gridStorage = nullptr;
    QPushButton* m_btnSpalten = nullptr;
    QCheckBox* m_cbNurKehrtarif = nullptr;
};

void RegisterTFOObjektPreise();
