#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QVariant>

class QPushButton;
class QTreeWidget;
class TDMCloudChanges;
class TZPDataSource;
class TZPXDBGrid;

// "Änderungen aus der Cloud": the open cloud changes, field by field with the current and the previous
// value, accepted ("Annehmen") or reset to the previous version ("Zurücksetzen"); saved or undone with the
// window.
class TFOCloudChanges : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOCloudChanges(QWidget* owner = nullptr);
    ~TFOCloudChanges() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void UpdateControls() override;

    void BtnOKClick();
    void BtnCancelClick();

    TDMCloudChanges* Module() const { return m_dm; }

    TZPXDBGrid* Grid = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QTreeWidget* LVFields = nullptr;

private:
    void approve(bool Accept);
    // The field list follows the current change.
    void cloudIdChanged();

    TDMCloudChanges* m_dm = nullptr;
    TZPDataSource* m_srMaster = nullptr;
    QVariant m_cloudId;
};

void RegisterTFOCloudChanges();
