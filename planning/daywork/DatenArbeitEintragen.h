#pragma once

#include "foundation/modules/TDMVater.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TZPQuery;
namespace data {
class DataSet;
}

// Writes what was recorded for one object: the month columns of its sweep-book rows (the database then
// moves the appointments and books the done work), new and removed service rows, the object's free text,
// done tasks and confirmed measurements. It holds statements only, all in the transaction its owner
// hands it; nothing here commits, every operation only marks the module modified.
class TDMArbeitEintragen : public TDMVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMArbeitEintragen)

public:
    explicit TDMArbeitEintragen(QObject* owner = nullptr);
    ~TDMArbeitEintragen() override;

    TZPQuery* SPLeistung = nullptr;
    TZPQuery* SPGetPlanTag = nullptr;
    TZPQuery* SPLeistTermin = nullptr;
    TZPQuery* SPLeistErledigt = nullptr;
    TZPQuery* SPPlanleistung = nullptr;
    TZPQuery* SPAddZusatz = nullptr;
    TZPQuery* SPInsert = nullptr;
    TZPQuery* SPDelete = nullptr;
    TZPQuery* SPMemoText = nullptr;
    TZPQuery* SPEvidenzErledigt = nullptr;
    TZPQuery* SPGetPruefer = nullptr;
    TZPQuery* SPMessungEintragen = nullptr;
    TZPQuery* SPStk = nullptr;

    void UpdateLeistung(const QVariant& KBID, const QVariant& KEHRUNG, const QVariant& GM, const QVariant& VERSUCHE,
                        const QVariant& MITARBEITER, const QVariant& KEHRTAG, const QVariant& PLANTAG);
    void UpdateLeistungPlan(const QVariant& PlanID, const QVariant& KBID, const QVariant& GM,
                            const QVariant& VERSUCHE, const QVariant& MITARBEITER, const QVariant& KEHRTAG,
                            const QVariant& PLANTAG, const QVariant& KEHRUNG, const QVariant& KEHRUNGPLAN);
    void AddZusatzLeistung(int JAHR, const QVariant& LFDNR, const QString& EXTRA, const QVariant& KEHRTAG,
                           const QVariant& PLANTAG, const QVariant& MITARBEITER, const QVariant& BEZEICHNUNG,
                           const QVariant& TARIF, const QVariant& KEHRUNG, const QVariant& KUNDE,
                           const QVariant& OBJEKT);
    // The count of a sweep-book row the clerk changed: what the invoice bills.
    void UpdateStk(const QVariant& KBID, const QVariant& STK);
    // From the current record of a service table.
    void InsertLeistung(data::DataSet& Leistung);
    void DeleteLeistung(data::DataSet& Leistung);
    void SetFreitext(const QVariant& Objekt, const QString& Text);
    void SetEvidenzErledigt(const QVariant& ID, const QVariant& TERMINID, const QVariant& STATUSID,
                            const QVariant& Mitarbeiter, const QVariant& Datum);
    // False when the employee has no tester number (the message is shown, nothing is written).
    bool ConfirmMessung(const QVariant& ID, const QVariant& TERMINID, const QVariant& Datum,
                        const QVariant& Mitarbeiter, const QVariant& STATUSID, const QVariant& OBJEKT,
                        const QVariant& KESSELNR);

private:
    void ensureStarted();
};
