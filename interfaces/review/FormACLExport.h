#pragma once

#include "shell/windows/FormBasisMain.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDMFRRechnungExport;
class TZPDataSource;
class TZPLookupEdit;

// "ACL Datenexport": the invoices, invoice lines and bookings of a range of years for an outside audit
// tool, by invoice date or by billing year, for one firm or all, with the export's progress.
class TFOACLExport : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOACLExport(QWidget* owner = nullptr);
    ~TFOACLExport() override;

    void InitControls() override;

    // A start year above the end year moves the end year along.
    void EDVonJahrChange();
    // "Durchführen"
    void ZPBitBtn1Click();
    // The export's progress: a new text is shown at once, the bar takes the position.
    void ShowProgress(const QString& Text, int Position);

    TDMFRRechnungExport* Module() const { return m_dm; }

    TZPLookupEdit* EDFirma = nullptr;
    TZPDataSource* SRFirma = nullptr;
    // Year edits with their up-down buttons.
    QSpinBox* EDVonJahr = nullptr;
    QSpinBox* EDBisJahr = nullptr;
    QRadioButton* RBDatum = nullptr;
    QRadioButton* RBJahr = nullptr;
    QPushButton* ZPBitBtn1 = nullptr;
    QLabel* LblMess = nullptr;
    QProgressBar* ProgressBar = nullptr;

private:
    void bindModule();

    TDMFRRechnungExport* m_dm = nullptr;
};

void RegisterTFOACLExport();
