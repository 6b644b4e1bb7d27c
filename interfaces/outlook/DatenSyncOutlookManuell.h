#pragma once

#include "interfaces/outlook/DatenSyncOutlook.h"

// The synchronisation as the transfer window uses it: logged on to the calendars and with the relations
// of this workstation loaded as soon as it is made.
class TDMSyncOutlookManuell : public TDMSyncOutlook
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSyncOutlookManuell)

public:
    explicit TDMSyncOutlookManuell(QObject* owner = nullptr);

    void AfterCreateHook() override;
};
