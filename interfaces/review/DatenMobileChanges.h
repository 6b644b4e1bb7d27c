#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QStringList>

class TZPTransaction;

// The changes the mobile devices reported (MOBILECHANGES) with the record each one concerns. The office
// edits that record, acknowledges one change or the whole list and may delete what a delete request
// names. Everything waits in the module's write transaction for the window's save; lookups of the
// service page are read in the read transaction.
class TDMMobileChanges : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMobileChanges)

public:
    explicit TDMMobileChanges(QObject* owner = nullptr);
    ~TDMMobileChanges() override;

    TZPTransaction* Trans = nullptr;
    TZPTransaction* ReadTrans = nullptr;

    // The records a change can concern, one data set each, keyed by the parameter KEY.
    TZPDataSet* TALeistung = nullptr;     // sweep-book line with its plan line (TABID 30)
    TZPDataSet* TAFeuerstaette = nullptr; // 23
    TZPDataSet* TARauchfang = nullptr;    // 62
    TZPDataSet* TAMangel = nullptr;       // 41
    TZPDataSet* TAObjekt = nullptr;       // 48, keyed by the change's property number
    TZPDataSet* TAPartei = nullptr;       // 56
    TZPDataSet* TATermin = nullptr;       // 73
    TZPDataSet* TAAufgabe = nullptr;      // 79
    TZPDataSource* SRLeistung = nullptr;
    TZPDataSource* SRFeuerstaette = nullptr;
    TZPDataSource* SRRauchfang = nullptr;
    TZPDataSource* SRMangel = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRPartei = nullptr;
    TZPDataSource* SRTermin = nullptr;
    TZPDataSource* SRAufgabe = nullptr;
    // Lookups of the service page.
    TZPDataSet* TATarif = nullptr;
    TZPDataSet* TABrennstoff = nullptr;
    TZPDataSet* TAErschwernis = nullptr;
    // The devices of the filter dialog.
    TZPDataSet* TAGeraet = nullptr;

    // The chosen message stems; empty shows every row.
    QStringList Stems;

    // Nothing is created in this list.
    void GetNewNummer(QVariant& Nummer) override;

    // The text before the first ":" of a message, the whole text without one.
    static QString MsgStamm(const QString& Msg);
    // The kind of record the current change concerns: its TABID, with 300 resolved by the message to
    // 62 ("Rauchfang") or 23 ("Feuerstätte"), and 0 for anything without a page.
    int DetailTabID() const;
    // The data set of the current change's record, nullptr for a change without one.
    TZPDataSet* DetailDataSet() const;
    // Closes every detail set and opens the one of the current change with its key.
    void LoadDetail();
    // Applies a changed stem list to the open list.
    void SetStems(const QStringList& List);

    // The current row, or with All every row of the (filtered) list from the first: the row is
    // acknowledged ("J") and posted and, when DeleteForReal is set, a delete request deletes its record;
    // the list then moves on.
    void Acknowledge(bool All, bool DeleteForReal);

private:
    TZPDataSet* detailFor(int TabID) const;
    void acknowledgeCurrent(bool DeleteForReal);
};
