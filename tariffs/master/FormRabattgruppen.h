#pragma once

#include "shell/windows/FormBasisMain.h"

class QPushButton;
class TDMRabattgruppen;
class TZPAppStorage;
class TZPDataSource;
class TZPLookupEdit;
class TZPXDBGrid;

// "Rabattgruppen": the discount groups of one supplier at a time. The supplier is chosen above and
// applied with OK; the grid edits the groups, saved and undone with the window.
class TFORabattgruppen : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFORabattgruppen(QWidget* owner = nullptr);
    ~TFORabattgruppen() override;

    void AfterConstruction() override;
    void InitControls() override;
    void DataModuleChanged() override;
    // Only the chosen supplier's groups.
    void BtnOKClick();
    // A new group in the grid (F6), its short name first; the supplier is typed into its column.
    void InsertLine() override;
    // The group of the current row deleted (F7), after the question when the options ask it.
    void DeleteLine() override;

    TDMRabattgruppen* Module() const { return m_dm; }
    TZPLookupEdit* EDLieferant() const { return m_edLieferant; }
    QPushButton* BtnOK() const { return m_btnOK; }
    TZPXDBGrid* Grid() const { return m_grid; }

private:
    TDMRabattgruppen* m_dm = nullptr;
    TZPDataSource* m_srMaster = nullptr;
    TZPDataSource* m_srAdrBuch = nullptr;
    TZPLookupEdit* m_edLieferant = nullptr;
    QPushButton* m_btnOK = nullptr;
    TZPXDBGrid* m_grid = nullptr;
    TZPAppStorage* m_gridStorage = nullptr;
};

void RegisterTFORabattgruppen();
