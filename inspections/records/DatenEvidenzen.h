#pragma once

#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "foundation/DatenVaterMaster.h"
#include "planning/appointments/TerminEvidenzSeams.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TZPDataSet;
class TZPDataSource;
class TZPQuery;
class TDMExecLeistungZuEvidenz;

// The task records of one property: its periodic tasks (AUFGABEN, with the state the database computes),
// their next appointments (TERMIN) and their completions (TERMINERLEDIGT). Everything is written in the
// owner's transaction and only marks the module modified; the owner's save keeps it, its undo drops it.
class TDMEvidenzen : public TDMVaterMaster, public ITerminEvidenzenModul
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMEvidenzen)

public:
    explicit TDMEvidenzen(QObject* owner = nullptr);
    ~TDMEvidenzen() override;

    TZPQuery* SPEvidenzEintragen = nullptr;
    TZPQuery* SPUpdErledigt = nullptr;
    TZPQuery* SPNichtErledigt = nullptr;
    TZPQuery* SPTerminDelete = nullptr;
    TZPQuery* SPTerminInsert = nullptr;
    TZPQuery* SPTerminEdit = nullptr;
    TZPQuery* SPRemoveLock = nullptr;
    TZPDataSet* TATermintyp = nullptr;
    TZPDataSource* SRTermintyp = nullptr;
    // The property's appliances and flues a task can refer to; Bez is "Fst-" or "Rfg-" and the designation.
    TZPDataSet* TAFeuer = nullptr;
    TZPDataSource* SRFeuer = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;

    // The tasks of the property; new rows get that employee and date.
    void LoadObjekt(const QString& Objekt, const QString& Mitarbeiter, const QDate& Datum);
    // The list to show (0 appointments, 1 completions, 2 periodic tasks; only the tasks are kept so far);
    // without option 24 ("J") measurements (type 3) are hidden.
    void SetListKind(int Kind);
    // A new completion of the current task; asks whether to move the last one when it is recent.
    void MarkDone(const QVariant& Mitarbeiter, int Minuten, const QVariant& Status, const QDateTime& Datum);
    // Changes the last completion of the current task.
    void UpdateDone(const QVariant& Mitarbeiter, int Minuten, const QVariant& Status, const QDateTime& Datum);
    // Deletes the last completion of the current task.
    void MarkNotDone();
    // Deletes the open appointment of the current task.
    void DeleteTermin();
    // Deletes the current row of the data set; a signed completion only after the user lifted its lock.
    // True when the row is gone.
    bool DeleteGeschuetzt(data::DataSet* DataSet);
    TDMExecLeistungZuEvidenz* GetExec();
    // After a save and reloaded appointments the tasks are read again; the service filter of the property
    // window (party, property, text) filters them.
    void ZPSoruceMessage(TZPMessage& Mess) override;
    // Reads the tasks again and stays on the current one.
    void RefreshAufgaben();

    // ITerminEvidenzenModul
    void LoadObjekt(const QVariant& Objekt, const QVariant& Mitarbeiter, const QDate& Datum) override;
    void SetTermintyp(const QVariant& Termintyp) override;

protected:
    void TAMasterAfterInsert(data::DataSet& DataSet);
    void TAMasterBeforePost(data::DataSet& DataSet);
    void TAMasterAfterPost(data::DataSet& DataSet);
    void ResolveReferenz(data::DataSet& DataSet);

    QString m_objekt;
    QDate m_defaultDatum;
    QVariant m_defaultMitarbeiter;
    int m_defaultTermintyp = 5;
    bool m_writeTermin = false;
    QVariant m_terminDatum;
    QVariant m_terminVonzeit;
    QVariant m_terminBiszeit;
    QVariant m_terminMitarbeiter;
    QVariant m_terminZeit;
    QVariant m_aufgabenID;

private:
    void beginWrite();
    TDMExecLeistungZuEvidenz* m_exec = nullptr;
};

// The task records inside the property window, with the status of a completion.
class TDMEvidenzenObjekt : public TDMEvidenzen, public IEvidenzenObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMEvidenzenObjekt)

public:
    explicit TDMEvidenzenObjekt(QObject* owner = nullptr);
    ~TDMEvidenzenObjekt() override;

    TZPQuery* SPUpdTerminStatus = nullptr;
    TZPQuery* SPSetRechnung = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The processing status of a completion and the defect status it implies.
    void SetTerminStatus(int ID, int StatusID);

    // IEvidenzenObjekt
    data::DataSet* Aufgaben() override;
    void ReopenAufgaben() override;
    void DeleteEvidenz() override;
    data::DataSet* LocatePartei(const QVariant& ParteiID) override;
    void SetStatus(const QVariant& ErledigtID, int Status) override;
    void SetRechnung(const QVariant& ErledigtID, const QVariant& RechnungID) override;
};

// The defect status that goes with a processing status: Null for a status without one.
QVariant MangelStatusZu(int StatusID);
