#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>

class IScriptModule;
class TZPQuery;
class TZPStringContainer;
class TZPTransaction;

// The report module of the work list (a module of the report subsystem, made by class name
// "TDMFRObjektliste"): bound to the work list's transaction, its list source on the list.
class IObjektlisteReport
{
public:
    virtual ~IObjektlisteReport() = default;
    virtual void SetListe(data::DataSet* Liste) = 0;
    // The module as the owner of serial letters (the grid frame keeps it).
    virtual QObject* ReportObject() = 0;
    // The object data of the list's current row, which serial letters and list printouts read. It stays
    // closed (bulk runs over the list do not read it row by row) until OpenObjektDataSet, from which on
    // it follows the list, also across reloads.
    virtual data::DataSet* ObjektDataSet() = 0;
    virtual void OpenObjektDataSet() = 0;
    // The module's objects and functions for a serial-letter script.
    virtual void RegisterScriptObjects(IScriptModule& Program) = 0;
};

// A date as the dialogs hand it over: a date-time, a date or a German date text ("dd.MM.yyyy" with or
// without time); Null when it is none of these.
QVariant ListenDatum(const QVariant& Wert);

// The yearly work list "Bearbeitungsliste": one master data set TAMaster whose select is exchanged per
// list type (the sections of SQLMaster, with a one-row refresh text each), the row colour states from
// the twelve monthly work states, the record filter over those states, the detail data sets of the
// current row, the pick lists of the filter pages and the per-row change operations of the bulk runs.
// Every change stays pending in Transaction until the window saves.
class TDMObjektListe : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMObjektListe)

public:
    explicit TDMObjektListe(QObject* owner = nullptr);
    ~TDMObjektListe() override;

    TZPTransaction* Transaction = nullptr;
    TZPTransaction* ReadTrans = nullptr;
    TZPStringContainer* SQLMaster = nullptr;
    TZPStringContainer* SQLRefresh = nullptr;
    TZPStringContainer* SQLDetail = nullptr;
    TZPDataSet* TADetail = nullptr;
    TZPDataSet* TALeistung = nullptr;
    TZPDataSet* TAFeuer = nullptr;
    TZPDataSet* TARoute = nullptr;
    TZPDataSet* TAGemeinde = nullptr;
    TZPDataSet* TAStrasse = nullptr;
    TZPDataSet* TAMangelgruppe = nullptr;
    TZPDataSet* TAMangelKatalog = nullptr;
    TZPDataSet* TAObjektpool = nullptr;
    TZPDataSet* TAEingabe = nullptr;
    TZPDataSet* TAEingabeBez = nullptr;
    TZPDataSet* TAPruefer = nullptr;
    TZPDataSet* TATarife = nullptr;
    TZPDataSet* TAChangePool = nullptr;
    TZPQuery* SPGetFirma = nullptr;
    TZPQuery* SPGetMitarbeiter = nullptr;
    TZPQuery* SPGetUsers = nullptr;
    TZPQuery* SPQuittieren = nullptr;
    TZPQuery* SPChangeObjekt = nullptr;
    TZPQuery* SPDeleteFromPool = nullptr;
    TZPQuery* SPUpdTerminStatus = nullptr;
    TZPQuery* SPChangeIntervall = nullptr;
    TZPQuery* SPGetKehrungen = nullptr;
    TZPQuery* SPTerminDatum = nullptr;
    TZPQuery* SPTerminMitarbeiter = nullptr;
    TZPQuery* SPTerminMitarbeiter1 = nullptr;
    TZPQuery* SPTerminInsert = nullptr;
    TZPQuery* SPTerminInsert1 = nullptr;
    TZPQuery* SPTerminInsert2 = nullptr;
    TZPQuery* SPTerminInsertSonder = nullptr;
    TZPQuery* SPTerminSonderarbeit = nullptr;
    TZPQuery* SPGetKehrzeit = nullptr;
    TZPQuery* SPDeleteTermin = nullptr;
    TZPQuery* SPAddToChangePool = nullptr;
    TZPQuery* SPKehrungenListe = nullptr;
    TZPQuery* SPKehrungenSchreiben = nullptr;
    TZPQuery* SPJahrFlagSchreiben = nullptr;
    TZPQuery* SPUpdObjektstatus = nullptr;

    // Results of the appointment operations that the tools window shows.
    int TerminDauer = 0;
    QString Fehlertext;
    // Option 59, the travel time per object in minutes.
    double Wegzeit = 0;
    // The window's list type index (0 "Nur Objekte" .. 5 "Nur Termine"), copied before every load.
    int ListenTyp = 0;
    // Colour rows by appointment type instead of work state.
    bool TermintypFarbe = false;

    // --- base chain
    void AfterConstruction() override;
    // Also binds the list and every change statement to the transaction.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Queues the recomputation of the work states, then saves.
    void Save() override;
    void GetNewNummer(QVariant& Nummer) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;
    // Number 1 sets the year parameter of the list; other numbers do nothing.
    virtual void SetListParam(int Number, const QVariant& Value);

    // --- list and details
    // Chooses the section of a list type (see the rules in the source); the list is left closed.
    void SetListenTyp(const QString& Name, int Number);
    // The section that SetListenTyp chose last.
    QString ListenSection() const { return m_section; }
    // The refresh text of a section: its own text in SQLRefresh, else derived from the select.
    QString RefreshText(const QString& Section) const;
    void LoadDetail(const QString& Section, const QString& Condition);
    void SetLeistungSQL(const QString& Condition);
    void LoadAnlagenDetail(bool Messungen, const QString& Condition, const QString& Join);
    void FillFirmen(QStringList& List);
    void FillMitarbeiter(QStringList& List);
    // The user names; the ID range of each in Ranges (same index).
    void FillAnwender(QStringList& List, QVariantList& Ranges);
    void SetStatusMonate(const QString& Monate);
    QString StatusMonate() const { return m_statusMonate; }
    void SetStatusFarbe(int State, int Colour);
    int GetStatusFarbe(int State) const;
    void SetStatusSichtbar(int State, bool Visible);
    void SetCalcAbgerechnet(bool On) { m_abgerechnet = On; }
    void SetCalcAbgeschlossen(bool On) { m_abgeschlossen = On; }
    void Quittieren();
    IObjektlisteReport* GetReportModule();
    void RefreshKeepPosition();
    void QueueObjektstatus();
    void UpdateTerminStatus(const QVariant& ErledigtID, const QVariant& Status);

    // --- handlers
    void TAMasterCalcFields(data::DataSet& DataSet);
    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);
    void TAMasterPreparePost(data::DataSet& DataSet);
    void TALstCalcFields(data::DataSet& DataSet);

    // --- row operations (the current row of TAMaster)
    void SetFBJahr(int Jahr);
    void SetFBArt(const QString& Art);
    void SetKennfarbe(const QVariant& Farbe);
    void SetMasterText(const QString& Field, const QString& Text);
    void RemoveFromPool(const QVariant& PoolID);
    void SetJahrFlag(int Typ, bool Flag);
    // SetJahrFlag with the change log's entry (Aktion) for the list rows from the first on for which Zeile
    // (when given) holds, as row by row, but a batch of rows written by one statement. Weiter, when given,
    // is asked after each row whether to go on. Returns how many rows were done.
    int SetJahrFlagListe(int Typ, bool Flag, int Aktion, const std::function<bool()>& Zeile = {},
                         const std::function<bool()>& Weiter = {});
    void ChangeObjekt(int Code, const QVariant& Wert);
    QVariant MergeSelektion(const QString& Stichworte, bool Hinzufuegen);
    void ChangeKehrmonate(int Modus, const QString& Text);
    // ChangeKehrmonate with the change log's entry (Aktion) for the list rows of these bookmarks in their
    // order, as row by row, but the services of a batch of rows read by one statement and written by
    // another. Returns how many of the first rows were done (a row whose services a row before it in the
    // batch reads again waits for the next call); -1 when the service list's parameters cannot be written
    // into a statement, so that the rows are to be done one by one.
    int ChangeKehrmonateZeilen(int Modus, const QString& Text, const QList<quint64>& Zeilen, int Aktion);
    void ChangeTarif(const QString& Tarif, const QString& Bezeichnung);
    void SetHdbStatus(int Status);
    void SetMessintervall(int Monate);
    bool EditLeistung(const QVariantList& Werte);
    bool ChangeTermin(const QVariantList& Werte);
    bool SetzeTermin(int Monat, const QString& Mitarbeiter, int BisMonat, bool MitPlan, int Dauer,
                     const QDateTime& Datum);
    bool SetzeTerminRoute(int Monat, const QString& Mitarbeiter, int RoutenIndex, bool MitPlan, int Dauer,
                          const QDateTime& Datum);
    bool SetzeSonderTermin(const QVariantList& Werte, const QVariant& ErsatzTyp);
    void AddToChangePool(int Aktion);
    void InitChangePool(bool Leeren);

    // The working year (option 1).
    int Arbeitsjahr() const;

private:
    QString objekt() const;
    void refreshRow();
    void setTerminDauer(int Dauer, const QString& Mitarbeiter, const QDateTime& Datum);
    // The past-date refusal, the step, the duration and the refreshed row of the appointment setters.
    bool terminSetzen(const QDateTime& Datum, const QString& Mitarbeiter, int Dauer, const std::function<void()>& Setzen);
    void postRow();
    // The list's fields that its calculated fields and its record filter read and write for every row,
    // looked up by name once for each set of fields the list has.
    struct MasterFelder;
    MasterFelder& masterFelder(const data::DataSet& DataSet);

    std::unique_ptr<MasterFelder> m_masterFelder;
    QString m_statusMonate;
    QString m_section;
    std::array<int, 8> m_farben{};
    std::array<bool, 8> m_sichtbar{};
    bool m_abgerechnet = false;
    bool m_abgeschlossen = false;
    QVariant m_jahrParam;
    TDMModuleVater* m_report = nullptr;
};
