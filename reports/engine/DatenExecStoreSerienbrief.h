#pragma once

#include "foundation/modules/TDMVater.h"

#include <QStringList>
#include <QVariant>

class TZPDataSet;
class TZPQuery;
class TZPTransaction;

// Files a serial letter with every object that received it: one BEFUND row per object (kind
// "Serienbrief", form type 100) pointing at the letter document in the store. It writes on the main
// transaction of its report module, or on its own when none is set; all rows of one call are written or
// none (savepoint "SERIENBRIEF").
class TDMExecStoreSerienbrief : public TDMVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecStoreSerienbrief)

public:
    explicit TDMExecStoreSerienbrief(QObject* owner = nullptr);
    ~TDMExecStoreSerienbrief() override;

    // The insert of one row on the twelve columns.
    TZPQuery* SPBefund = nullptr;
    // The rows of one object, name and day.
    TZPDataSet* TABefund = nullptr;
    // The module's own transaction (component "Transaction"); time-out action commit.
    TZPTransaction* Trans = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // One new row per object of the list, numbered from 1 in list order.
    bool AddRows(const QVariant& ReferenzID, const QString& Name, const QStringList& Objekte);
    // Per object its row of that name and today is rewritten (with a freshly drawn ID), or inserted when
    // there is none.
    bool ReplaceRows(const QVariant& ReferenzID, const QString& Name, const QStringList& Objekte);

    // The error of the last failed call (tests and the caller's message).
    QString LastError() const { return m_lastError; }

private:
    bool writeRows(const QVariant& ReferenzID, const QString& Name, const QStringList& Objekte,
                   bool Replace);
    void insertRow(const QVariant& ReferenzID, const QString& Name, const QString& Objekt, int Nr);
    void replaceRow(const QVariant& ReferenzID, const QString& Name, const QString& Objekt, int Nr);

    QString m_lastError;
};
