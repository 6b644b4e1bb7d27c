#pragma once

#include "shell/windows/MessageVater.h"

#include <QVariant>

class QListWidget;
class QListWidgetItem;

// "Termintyp ändern": the appointment types of the default data in a two-column list, each with its ID.
class TMSTermintyp : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSTermintyp)

public:
    explicit TMSTermintyp(QWidget* parent = nullptr);
    ~TMSTermintyp() override;

    void FillTermintypen();
    // The ID of the first selected type; Null when none is selected.
    QVariant GetTermintyp() const;
    // A double click on an entry chooses it.
    void LBTermintypenDblClick();

    QListWidget* LBTermintypen = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* BtnCancel = nullptr;
};
