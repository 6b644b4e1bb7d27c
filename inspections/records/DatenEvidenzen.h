#pragma once

#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "foundation/master/DatenVaterMaster.h"
#include "planning/appointments/TerminEvidenzSeams.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TZPDataSet;
class TZPDataSource;
class TZPQuery;
class TDMExecLeistungZuEvidenz;
class TDLGTerminEintragen;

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
    // The appointments ("Fixtermine") and the completions ("Durchgeführte Arbeiten") of the property.
    TZPDataSet* TATermine = nullptr;
    TZPDataSet* TAErledigt = nullptr;
    // The completions with their signatures below the current row of the current list; opened on demand.
    TZPDataSet* TADurchgefuehrt = nullptr;
    TZPDataSource* SRAufgabe = nullptr;
    TZPDataSource* SRTermine = nullptr;
    TZPDataSource* SRErledigt = nullptr;
    TZPDataSource* SRDurchgefuehrt = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPDataSet* TABearbStatus = nullptr;
    TZPDataSource* SRBearbStatus = nullptr;
    // The task names offered for new tasks.
    TZPDataSet* TAEingabe = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSet* TAPartei = nullptr;
    TZPDataSource* SRPartei = nullptr;
    TZPDataSource* SRInput = nullptr;
    TZPDataSet* TATermintyp = nullptr;
    TZPDataSource* SRTermintyp = nullptr;
    // The property's appliances and flues a task can refer to; Bez is "Fst-" or "Rfg-" and the designation.
    TZPDataSet* TAFeuer = nullptr;
    TZPDataSource* SRFeuer = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void AfterConstruction() override;
    void GetNewNummer(QVariant& Nummer) override;
    // Posts the three lists.
    void PostEdits() override;

    // The tasks of the property; new rows get that employee and date.
    void LoadObjekt(const QString& Objekt, const QString& Mitarbeiter, const QDate& Datum);
    // The list to show (0 appointments, 1 completions, 2 periodic tasks); without option 24 ("J")
    // measurements (type 3) are hidden.
    void SetListKind(int Kind);
    // The list SetListKind chose (the periodic tasks at first).
    TZPDataSet* CurrentList() const { return m_liste; }
    // "Arbeit eintragen" for the current row: a new completion, or (false) a change of its last one; on
    // request a service line for the type's tariff.
    void EnterWork(bool NewCompletion);
    TDLGTerminEintragen* ArbeitEintragenDialog();
    // A new completion of the current row; asks whether to move the last one when it is recent.
    void MarkDone(const QVariant& Mitarbeiter, int Minuten, const QVariant& Status, const QDateTime& Datum);
    // Changes the last completion of the current row.
    void UpdateDone(const QVariant& Mitarbeiter, int Minuten, const QVariant& Status, const QDateTime& Datum);
    // Deletes the completion of the current row.
    void MarkNotDone();
    // Deletes the appointment of the current row.
    void DeleteTermin();
    // The customer and person an invoice for a task of that party (Null: the property) goes to; false
    // when the party is unknown or has no customer number (said to the user).
    bool GetRechnungKunde(const QVariant& ParteiID, QString& Kunde, int& Person);
    // Whether a new appointment of that type and party belongs to the existing task (Yes/No/Cancel); No
    // without such a task.
    int AskAssignAufgabe(const QVariant& Termintyp, const QVariant& ParteiID);
    // Opens the party list on the party; true when found.
    bool LocatePartei(const QVariant& ParteiID);
    // Deletes the current row of the data set; a signed completion only after the user lifted its lock.
    // True when the row is gone.
    bool DeleteGeschuetzt(data::DataSet* DataSet);
    TDMExecLeistungZuEvidenz* GetExec();
    // After a save and reloaded appointments the tasks are read again; the service filter of the property
    // window (party, property, text) filters them.
    void ZPSoruceMessage(TZPMessage& Mess) override;
    // Reads the tasks again and stays on the current one.
    void RefreshAufgaben();
    // Reads every open list again, each staying on its row.
    void RefreshListen();

    // ITerminEvidenzenModul
    void LoadObjekt(const QVariant& Objekt, const QVariant& Mitarbeiter, const QDate& Datum) override;
    void SetTermintyp(const QVariant& Termintyp) override;

protected:
    void TAMasterAfterInsert(data::DataSet& DataSet);
    void TAMasterAfterOpen(data::DataSet& DataSet);
    void TAMasterBeforePost(data::DataSet& DataSet);
    void TAMasterCalcFields(data::DataSet& DataSet);
    void TAMasterAfterPost(data::DataSet& DataSet);
    void TATermineAfterPost(data::DataSet& DataSet);
    void TAErledigtAfterPost(data::DataSet& DataSet);
    void TADurchgefuehrtCalcFields(data::DataSet& DataSet);
    void TAEingabeAfterInsert(data::DataSet& DataSet);
    void ResolveReferenz(data::DataSet& DataSet);
    // Writes the row into its periodic task (made when it has none) and links the row to it.
    void CopyToAufgabe(data::DataSet& DataSet);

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
    QVariant m_terminID;
    QVariant m_erledigtID;
    data::DataSetState m_letzterStatus = data::DataSetState::Browse;

private:
    void beginWrite();
    void aufgabeBeforePost(data::DataSet& DataSet);
    QVariant aufgabenKey(const data::DataSet& DataSet) const;
    // Property number and customer, and the occupant, of the loaded property.
    bool objektKunde(QString& Kunde, QVariant& Person);
    TDMExecLeistungZuEvidenz* m_exec = nullptr;
    TDLGTerminEintragen* m_dialog = nullptr;
    TZPDataSet* m_liste = nullptr;
    TZPQuery* m_objektKunde = nullptr;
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
    // MSG_ANLAGE_SELECT [6, ID] moves the completion list to that completion.
    void ZPSoruceMessage(TZPMessage& Mess) override;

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
