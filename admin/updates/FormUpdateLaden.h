#pragma once

#include "shell/windows/FormBasisMain.h"

class QFileDialog;
class QPushButton;
class TDMUpdateLaden;
class TZPDataSource;
class TZPXDBGrid;

// "Updates verwalten": the update packages for installations without internet access: add a package
// from a file, save a package's file, delete packages, and take back a workstation's installation so
// that the update installer installs the package there again. Changes wait for the window's save.
class TFOUpdateLaden : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOUpdateLaden(QWidget* owner = nullptr);
    ~TFOUpdateLaden() override;

    TWindowModule* CreateDataModule() override;
    void InitControls() override;
    void DataModuleChanged() override;
    void UpdateControls() override;

    TDMUpdateLaden* Module() const { return m_dm; }

    TZPDataSource* SRUpdate = nullptr;
    TZPDataSource* SRAnwender = nullptr;
    TZPXDBGrid* GridUpdates = nullptr;
    TZPXDBGrid* GridAnwender = nullptr;
    QPushButton* BtnLoad = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnNew = nullptr;
    QPushButton* BtnDeleteInstall = nullptr;
    QFileDialog* OpenDialog = nullptr;
    QFileDialog* SaveDialog = nullptr;

    void BtnLoadClick();
    void BtnSaveClick();
    void BtnDeleteClick();
    void BtnNewClick();
    void BtnDeleteInstallClick();

private:
    TDMUpdateLaden* m_dm = nullptr;
};

void RegisterTFOUpdateLaden();
