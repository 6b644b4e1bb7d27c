#pragma once

#include "shell/windows/FrameBasis.h"

class QLabel;
class QToolButton;
class TZPDBEdit;
class TZPDataSource;

// The number line of the address windows: the record's number (BEZEICHNUNG of SRMaster, or the column
// the caller binds), locked until the button unlocks it. Leaving the unlocked edit refuses "?" and
// otherwise locks it again and posts the record.
class TFRNummer : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRNummer(QWidget* owner = nullptr);
    ~TFRNummer() override;

    TZPDataSource* SRMaster = nullptr;
    QLabel* LblNummer = nullptr;
    TZPDBEdit* EDNummer = nullptr;
    QToolButton* BtnNummer = nullptr;

    // The button: unlocks the edit and focuses it.
    virtual void BtnNummerClick();
    // "\"?\" ist als Nummer nicht erlaubt!\r\nBitte geben Sie eine Nummer ein", the first "Nummer"
    // replaced by Caption when one is given.
    static QString QuestionMarkText(const QString& Caption = {});

private:
    void NummerExit();
};
