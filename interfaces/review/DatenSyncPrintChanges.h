#pragma once

#include "interfaces/review/DatenSyncPrintBasis.h"

#include <QDate>
#include <QStringList>

class TZPDataSet;
class TZPTransaction;

// The change protocol: the properties and customers changed in a period, by one database user or all,
// with what of each was changed, handed to the report as "frxDBChangeProt".
class TDMSyncPrintChanges : public TDMSyncPrintBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSyncPrintChanges)

public:
    explicit TDMSyncPrintChanges(QObject* owner = nullptr);
    ~TDMSyncPrintChanges() override;

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAChanges = nullptr;
    TZPDataSet* TAUsers = nullptr;

    // Each closes the rows when open, sets its parameter and reopens what was open.
    void SetVonDatum(const QDate& Date);
    void SetBisDatum(const QDate& Date);
    // An invalid value sends Null: every user.
    void SetUserName(const QVariant& Value);
    // The NAME of every database user, appended.
    void GetUsers(QStringList& Strings);

private:
    void setParam(const char* Name, const QVariant& Value);
};
