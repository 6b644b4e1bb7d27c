#pragma once

#include "planning/appointments/FormTerminChangeBasis.h"

class TZPTransaction;

// "ERINNERUNG AN FOLGENDEN TERMIN !!!": the appointment editor as the reminder shows it. The search
// stays off; type and property start locked and follow the editor's rules once a row is loaded. The
// reminder list starts empty: OK without a new step ends the reminding.
class TFOTerminChangeReminder : public TFOTerminChange
{
    Q_OBJECT

public:
    explicit TFOTerminChangeReminder(QWidget* owner = nullptr);

    // The window's own editor module, working in the owner's transaction; once.
    void CreateTerminChange(TZPTransaction* Transaction);
    void LoadFromDataSet(data::DataSet* DataSet) override;
};

void RegisterTFOTerminChangeReminder();
