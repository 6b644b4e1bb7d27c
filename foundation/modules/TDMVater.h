#pragma once

#include "foundation/modules/TDMFIBVater.h"

class TZPMessageSource;

// A database module on the program's message bus: its source "ZPSoruce" is attached to the message
// module's handler when the module is created, and the module gives its currency fields the
// program's VAT percent.
class TDMVater : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMVater)

public:
    explicit TDMVater(QObject* owner = nullptr);
    ~TDMVater() override;

    TZPMessageSource* ZPSoruce = nullptr;

    // Sends MSG_MODIFIED with 1 or 0.
    void NotifyModified(bool Value) override;
    // The OnGetUstProz handler of currency fields: the program's VAT percent.
    void OnGetUstProz(double& Value);
    // For one of the module's data sets, the kind of window and the name of the page on which its
    // records are edited; empty here.
    virtual void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName);
};

// The base of the default-record modules; no behaviour of its own.
class TDMDefaultBasis : public TDMVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDefaultBasis)

public:
    explicit TDMDefaultBasis(QObject* owner = nullptr) : TDMVater(owner) {}
};
