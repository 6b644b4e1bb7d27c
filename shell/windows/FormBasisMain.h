#pragma once

#include "shell/windows/FormBasis.h"

// Program-wide close permission: the main window sets it before it closes all data windows at
// shutdown; every close query that found unsaved changes ANDs its answer into it.
extern bool CanCloseAll;

// Root of the main data windows: function keys reach it from every control, its placement is stored,
// it asks before unsaved changes are dropped and it is freed when closed.
class TFOBasisMain : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBasisMain(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOBasisMain"));

    virtual void SyncControls();
    virtual void UpdateControls();

    void CancelChanges() override;
    void SaveChanges() override;
    void RefreshData() override;

    void FormCloseQuery(bool& CanClose) override;
    void FormClose(TCloseAction& Action) override;
};
