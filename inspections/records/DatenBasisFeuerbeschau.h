#pragma once

#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenVaterMaster.h"

#include <QDateTime>
#include <QVariant>

#include <memory>

class TZPDataSet;
class TZPDataSource;
class TZPQuery;
class TDMMangelFB;
class IBlobdata;
class TMSDatum;
class IDLGFeuerbeschau;

// The fire inspections and checks of one property: each a completion (TERMINERLEDIGT) of the property's
// task, listed with its task and appointment. Records new ones, moves them to another property and keeps
// their processing status; their defects live in the owned defect module. Nothing here commits: every
// write only marks the module modified, the owner saves or undoes.
class TDMBasisFeuerbeschau : public TDMVaterMaster, public IActionReceiver
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasisFeuerbeschau)

public:
    explicit TDMBasisFeuerbeschau(QObject* owner = nullptr);
    ~TDMBasisFeuerbeschau() override;

    // Active employees with their former names (Anzeige: code - name).
    TZPDataSet* TAMitarbeiter = nullptr;
    // The input lists of object types (18), experts (11) and inspection descriptions (46); a typed new
    // value becomes an entry.
    TZPDataSet* TAEingabe = nullptr;
    TZPDataSet* TATermintypen = nullptr;
    TZPQuery* SPGetFBTermin = nullptr;
    TZPQuery* SPInsTermin = nullptr;
    TZPQuery* SPGetATermin = nullptr;
    TZPQuery* SPWriteObjekttyp = nullptr;
    TZPQuery* SPObjekt1 = nullptr;
    TZPQuery* SPUpdTerminStatus = nullptr;

    QVariant DefaultText;
    QVariant DragKatalogID;
    QVariant DragInhaltID;
    QVariant Maengelfrist;
    // The appointment the last store recorded its inspection on (Null before the first).
    QVariant NeuerTermin;
    QVariant FilterDatum;
    QVariant FilterPartei;
    QVariant FilterReferenz;
    bool ShowFeuerbeschau = true;
    bool ShowUeberpruefung = true;

    // The status the defects of a completion take with its processing status: 10 to 19 less ten, 107
    // and 108 four and six, none otherwise.
    static QVariant MangelStatusFuer(int StatusID);

    void GetNewNummer(QVariant& Nummer) override;
    // MSG_LEISTUNG_FILTER: the party or text condition of the list.
    void ZPSoruceMessage(TZPMessage& Mess) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The inspection row first, then the defects.
    void PostEdits() override;

    // 72 remembers the catalogue entry offered for a drop; 71 adds that (or the given) entry as a defect of
    // the current inspection, which then has defects (106).
    void ReceiveAction(int Action, const QVariant& Value, QVariant& Result) override;
    QObject* GetReceiverOwner() override { return this; }
    virtual bool AcceptTermin(data::DataSet& DataSet);
    virtual void ShowError(const QString& Text);
    virtual int NewID();
    // A descendant may fill the three keys of SPInsTermin itself and answer true.
    virtual bool GetHookValue(QVariant& ID, QVariant& TerminID, QVariant& ErledigtID);

    Q_INVOKABLE void SetTerminStatus(const QVariant& ErledigtID, const QVariant& StatusID);
    Q_INVOKABLE QObject* GetMangel() const;
    TDMMangelFB* Mangel() const { return m_mangel; }
    void MoveToObjekt(const QVariant& Alt, const QVariant& Neu);
    // Asks for the other property ("Anderes Objekt zuweisen") and moves the current inspection there.
    void ChangeObjekt();
    // Asks for the date on which the open defects of the current inspection were remedied.
    void SetBehebungsdatum();
    // After the question, deletes the current inspection with its defects; true when deleted.
    bool DeleteTermin();
    // Records a new inspection through the dialog "Neue Feuerbeschau"; true when one was recorded.
    bool NeueFeuerbeschau();
    // AddTermin for the property of the master link.
    void AddTerminObjekt(const QVariant& ParteiID, const QVariant& ReferenzID, int Termintyp,
                         const QVariant& Bezeichnung, const QVariant& StatusID, const QVariant& Periode,
                         const QVariant& ArbeitsZeit, const QVariant& DurchgefuehrtVon, const QVariant& PDFID,
                         const QVariant& Referenz, const QDateTime& Datum);
    // Records one completion of the property Objekt: of the task (and open appointment) found for the
    // party, type and reference, else of a new task; books the type's service and order. Returns -1.
    int InsertTermin(const QVariant& ParteiID, const QVariant& ReferenzID, const QVariant& UText,
                     const QVariant& Text, const QVariant& Bezeichnung, int Termintyp, const QVariant& Objekt,
                     const QVariant& StatusID, const QVariant& Periode, const QVariant& ArbeitsZeit,
                     const QVariant& DurchgefuehrtVon, const QVariant& PDFID, const QVariant& Referenz,
                     const QDateTime& Datum);
    void AddTermin(const QVariant& ParteiID, const QVariant& ReferenzID, const QVariant& Objekt,
                   int Termintyp, const QVariant& Bezeichnung, const QVariant& StatusID,
                   const QVariant& Periode, const QVariant& ArbeitsZeit, const QVariant& DurchgefuehrtVon,
                   const QVariant& PDFID, const QVariant& Referenz, const QDateTime& Datum);
    // Stores the filter and answers whether the current row was carried out on that day.
    bool SetTerminFilter(bool Filtered, const QVariant& ParteiID, const QVariant& ReferenzID,
                         const QVariant& Datum);
    void SetShowFeuerbeschau(bool Value);
    void SetShowUeberpruefung(bool Value);

    // MSG_CAPTION with the property number and name of the current row.
    void SendCaption();

protected:
    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);
    void TAMasterPreparePost(data::DataSet& DataSet);
    // Entering edit or insert state (or deleting) marks the module modified and sends the caption.
    void BindStateCaption(TZPDataSet* DataSet);
    void TAMasterCalcFields(data::DataSet& DataSet);
    static QString MasterSelect(const QString& Objekt);
    // The work state a new inspection starts with, from the dialog's answer on defects.
    static int StatusFuerMaengel(const QString& Maengel);

private:
    TDMMangelFB* m_mangel = nullptr;
    class TDMExecLeistungZuEvidenz* m_exec = nullptr;
    std::unique_ptr<IDLGFeuerbeschau> m_dialog;
    std::unique_ptr<TMSDatum> m_datum;
    TDMExecLeistungZuEvidenz* GetExec();
};

// The inspection module of the window: with the findings filed for the current inspection.
class TDMFeuerbeschau : public TDMBasisFeuerbeschau
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFeuerbeschau)

public:
    explicit TDMFeuerbeschau(QObject* owner = nullptr);
    ~TDMFeuerbeschau() override;

    TZPDataSet* TABefunde = nullptr;

    // The document store of the owning property input module; none for another owner.
    IBlobdata* GetBlobdata();

    // MSG_GET_CURRENT_KEY for "OBJEKTID" answers with the current completion's key.
    void ZPSoruceMessage(TZPMessage& Mess) override;
};

// The test reports: the measurement completions of the property.
class TDMPruefbericht : public TDMBasisFeuerbeschau
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMPruefbericht)

public:
    explicit TDMPruefbericht(QObject* owner = nullptr);
    ~TDMPruefbericht() override;

    bool AcceptTermin(data::DataSet& DataSet) override;
};
