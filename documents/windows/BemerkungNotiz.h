#pragma once

#include "documents/windows/BemerkungBasis.h"

class QLabel;
class TZPDataSource;
class TZPDBCheckBox;
class TZPDBEingabeCombo;
class TZPDBRadioButton;

// "Notiz anfügen": the note window with the snooze date, the person responsible, the note type and the
// acknowledged and mobile marks.
class TBEMNotiz : public TBEMBasis
{
    Q_OBJECT

public:
    explicit TBEMNotiz(QWidget* owner = nullptr);
    ~TBEMNotiz() override;

    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* SREingabe = nullptr;
    QLabel* LblZustaendig = nullptr;
    TZPDBEingabeCombo* DBZustaendig = nullptr;
    TZPDBRadioButton* DBTyp[6] = {};
    TZPDBCheckBox* DBQuittiert = nullptr;
    TZPDBCheckBox* DBMobile = nullptr;

    void DataModuleChanged() override;

protected:
    void FormShow() override;
};

// Registers "TBEMNotiz" with the window factory.
void RegisterTBEMNotiz();
