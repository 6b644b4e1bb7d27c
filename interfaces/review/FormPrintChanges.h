#pragma once

#include "shell/windows/FormBasisMain.h"

class QComboBox;
class QPushButton;
class TDMSyncPrintChanges;
class TFRZeitraum;

// "Änderungsprotokoll": the protocol of the changes of a period, of one database user or all, printed
// through the protocol's own template.
class TFOPrintChanges : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOPrintChanges(QWidget* owner = nullptr);
    ~TFOPrintChanges() override;

    void InitControls() override;

    // "Voransicht": the chosen user (none: all), the period, the rows opened and printed.
    void BtnVoransichtClick();

    TDMSyncPrintChanges* Module() const { return m_dm; }

    QComboBox* EDUser = nullptr;
    TFRZeitraum* FRZeitraum = nullptr;
    QPushButton* BtnVoransicht = nullptr;

private:
    TDMSyncPrintChanges* m_dm = nullptr;
};

void RegisterTFOPrintChanges();
