#pragma once

#include "shell/windows/MessageDialog.h"

class QListWidget;
class TZPQuery;

namespace data {
class DataSet;
}

// "Routen auf Tourenplanung umstellen": the routes of a work list that are not yet planned by tours; OK
// runs the caller's update statement once per selected route, on the caller's transaction.
class TMSRoutenAufTouren : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSRoutenAufTouren)

public:
    explicit TMSRoutenAufTouren(QWidget* parent = nullptr);
    ~TMSRoutenAufTouren() override;

    // Lists each route of the work list once whose planning type is not "8", all selected; Update has the
    // parameter ID.
    void Fill(data::DataSet* Arbeitsliste, TZPQuery* Update);
    // OK without a selected route is refused with a message and keeps the dialog.
    void done(int Result) override;

    QListWidget* LBRouten = nullptr;

private:
    TZPQuery* m_update = nullptr;
};
