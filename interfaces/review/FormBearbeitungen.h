#pragma once

#include "shell/windows/FormBasis.h"

class QCheckBox;
class TDMBearbeitung;
class TZPDataSource;
class TZPXDBGrid;

// "Bearbeitungen": the recorded edits of the property of the window that opened it, all of them or only
// those of the record selected in the appliance explorer.
class TFOBearbeitung : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBearbeitung(QWidget* owner = nullptr);
    ~TFOBearbeitung() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void RefreshData() override;
    void FormClose(TCloseAction& Action) override;
    void FormStorageAfterRestorePlacement() override;

    // "Bearbeitungen zum ganzen Objekt anzeigen"
    void CBAllesClick();

    TDMBearbeitung* Module() const { return m_dm; }

    TZPXDBGrid* Grid = nullptr;
    QCheckBox* CBAlles = nullptr;

private:
    TDMBearbeitung* m_dm = nullptr;
    TZPDataSource* m_srMaster = nullptr;
};

void RegisterTFOBearbeitung();
