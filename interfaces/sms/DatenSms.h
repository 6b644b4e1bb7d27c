#pragma once

#include "foundation/modules/TDMModuleVater.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TMSSmsOrder;
class TWebSms;
class TZPDataSet;

class TZPQuery;
class TZPTransaction;

namespace data {
class DataSet;
class MemTable;
} // namespace data

// The SMS recipients collected from the program's lists, the choice of their phone numbers, the
// message per recipient with its placeholders, the SMS credit and its reduction, the hand-over to the
// web SMS sender, the findings row of every sent message, and the ordering of SMS packages. The SMS
// window makes it and is its only user.
class TDMSMS : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSMS)

public:
    explicit TDMSMS(QObject* owner = nullptr);
    ~TDMSMS() override;

    // Opens the credit once the module is bound to the database.
    void AfterConstruction() override;

    TZPTransaction* Trans = nullptr;
    // The recipient list, filtered by TASMSFilterRecord.
    data::MemTable* TASMS = nullptr;
    // The messages of the current sending, logged after a successful one.
    data::MemTable* TAPrepared = nullptr;
    TZPDataSet* TASmsKontingent = nullptr;
    TZPQuery* SPOrder = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPQuery* SPGetSaldo = nullptr;
    TZPQuery* SPAddBefund = nullptr;

    void AppendRecipient(data::DataSet* DataSet);
    void AppendRecipients(data::DataSet* DataSet);
    // 0 first permitted mobile number, 1 all permitted, 2 first mobile number, 3 all mobile numbers,
    // 4 the employees (loaded once) with all permitted numbers.
    void SetNumberChoice(int Choice);
    int NumberChoice() const { return m_choice; }
    void ClearList();
    void RemoveCurrent();

    // The message for the current recipient; the template itself when the list is not browsing.
    QString ExpandText(const QString& Template);
    // The number of SMS sent; 0 when nothing was sent.
    int SendCurrent(const QString& Template);
    int SendAll(const QString& Template);
    int GetCredit();
    void OrderPackage();

    const QString& LastAnswer() const { return m_lastAnswer; }
    bool DebugSent() const { return m_debugSent; }
    // Nullptr when the sender could not be made.
    TWebSms* Sender() const { return m_sender.get(); }

    void TASMSFilterRecord(data::DataSet& DataSet, bool& Accept);

    // Shows the order dialog modally and returns its modal result; tests answer it instead.
    std::function<int(TMSSmsOrder& Dialog)> ExecOrderDialog;

private:
    void recomputeRow();
    void recomputeAll();
    QString balanceText();
    int prepareCurrent(const QString& Template);
    bool countedSend(int Count);
    void logPrepared();
    void rollbackIfActive();
    void reopenCredit();
    static QVariant keyOf(const data::DataSet& DataSet);

    int m_choice = 0;
    QSet<QString> m_keys;
    bool m_employeesLoaded = false;
    std::unique_ptr<TWebSms> m_sender;
    QString m_lastAnswer;
    bool m_debugSent = false;
};

// SMS count of a message to one number: every started 160 characters, a text of exactly 160 counting 2.
int SmsPerNumber(int Length);
