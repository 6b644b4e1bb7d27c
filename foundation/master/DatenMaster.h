#pragma once

#include "foundation/master/DatenVaterMaster.h"

// The master-data module with the pick list EINGABE: the free values users type into combo boxes,
// which master rows refer to by key. A master row that refers to a value still pending in TAEingabe
// posts it and is posted once more; a second failure gives "Wert konnte nicht in der Eingabetabelle
// gefunden werden.".
class TDMMaster : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMaster)

public:
    explicit TDMMaster(QObject* owner = nullptr);
    ~TDMMaster() override;

    TZPDataSet* TAEingabe = nullptr;

    // The pick-list constraints run the retry; every other number goes to the inherited handler.
    void RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;
    // Clears the error-seen flag, posts TAEingabe, then TAMaster.
    void PostEdits() override;
    // The post errors of TAMaster and TAEingabe; a refused pick-list row gets its own texts.
    void OnPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action);

    // The constraint numbers of the references from master rows to EINGABE.
    static bool IsEingabeReference(int ConstraintNumber);

protected:
    // One retry: when the error-seen flag is clear, sets it, runs PostPending and, when that posted
    // something, answers Retry; else raises ERVDataSetError with the message.
    void RetryOnce(data::DataAction& Action, const std::function<bool()>& PostPending, const QString& Message);
};
