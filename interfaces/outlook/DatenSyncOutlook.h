#pragma once

#include "foundation/master/DatenVaterMaster.h"
#include "interfaces/calendar/ZPOutlookSource.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDMLadeTagesTermineSync;
class TZPTransaction;

namespace data {
class DataSet;
class MemTable;
} // namespace data

// Keeps the appointments of one employee and one calendar (a relation, a row of OUTLOOKKALENDER of this
// workstation) in step in both directions over a date range. Every entry the program wrote is
// remembered in OUTLOOKAPPOINTMENT with its entry id and modification time, so a later run can tell which
// side changed: the program's version wins when only the program changed, the calendar's when only the
// calendar changed, and a change on both sides waits for the user's decision (set by the start-up
// notices). Nothing is committed here: the window saves after a successful run. Main thread only; a run
// lets the message loop run after each row, so that Cancel can arrive.
class TDMSyncOutlook : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSyncOutlook)

public:
    explicit TDMSyncOutlook(QObject* owner = nullptr);
    // Logs off the calendars.
    ~TDMSyncOutlook() override;

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TANeutermine = nullptr;
    TZPDataSet* TAKalender = nullptr;
    TZPDataSet* TAMitarbeiter = nullptr;
    data::MemTable* TAOLTermine = nullptr;
    TZPOutlookConnection* Outlook = nullptr;
    // Percent of the current pass.
    std::function<void(int Percent)> OnProgress;

    // Makes the builder, runs the inherited steps and the hook, then gives the module's own transaction
    // to the module and the builder.
    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;
    // Empty: descendants start up here.
    virtual void AfterCreateHook();
    // The entry builder, owned by this module.
    virtual TDMLadeTagesTermineSync* CreateBuilder();
    TDMLadeTagesTermineSync* Builder() const { return m_builder; }

    // Synchronises the current relation (the current row of TAKalender); false on any failure.
    bool SyncCalendar(const QDateTime& FromDate, const QDateTime& ToDate);
    // The running synchronisation stops after its current row and skips its remaining pass.
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

    // Logs on and fills the calendar list; a store that cannot be reached leaves the list empty.
    void Connect();
    // The relations of this workstation whose calendar exists, as lines "employee=calendar path".
    void LoadRelations();
    const QStringList& Relations() const { return m_relations; }
    const TOutlookCalendarList& Calendars() const { return m_calendars; }
    // The calendar paths; false (Strings empty) when not logged on.
    bool GetCalendars(QStringList* Strings);
    // Stores the relation (found by path and employee without regard to case) and makes it current;
    // raises EOutlookSyncError when either text is empty.
    bool AddRelation(const QString& CalendarPath, const QString& Employee, bool Bidirectional);
    // Removes the relation and its entries in the calendar from today on; its rows stay in the database.
    bool DeleteRelation(const QString& CalendarPath, const QString& Employee);
    // Lists the current relation's employee's entries of the range in TAOLTermine and the candidates.
    void ListOutlookItems(const QDate& FromDate, const QDate& ToDate);
    // Deletes the listed entries in the calendar.
    void DeleteListedItems();
    // The calendar is named under "Outlook\Refused" of the user's registry: runs leave it alone.
    bool IsRefused(const QString& CalendarPath);

    // The candidate of this key (taken out of the list); entries of other employees met on the way leave
    // the list too.
    bool FindOutlookItem(const QVariant& Key, TOutlookAppointmentItem& Item);
    // Loads the appointments behind the data set's current row into the builder; true when any loaded.
    bool LoadAppointment(data::DataSet* DataSet);
    const QList<TOutlookAppointmentItem>& Candidates() const { return m_candidates; }

    void TAMasterBeforePost(data::DataSet& DataSet);

private:
    bool run(const QDateTime& FromDate, const QDateTime& ToDate);
    void takeRelation();
    void rowPass(TZPDataSet* DataSet, bool Search);
    void decide(TZPDataSet* DataSet, bool Found, TOutlookAppointmentItem& Item);
    void exportRow(TZPDataSet* DataSet, bool Found, TOutlookAppointmentItem Item);
    void importRow(TZPDataSet* DataSet, const TOutlookAppointmentItem& Item);
    void remainingPass();
    void rereadRow(data::DataSet* DataSet);
    bool connectFolder(const QString& Path);
    bool locateRelation(const QString& CalendarPath, const QString& Employee);
    void addRelationLine(const QString& Line);
    QVariant keyOf(data::DataSet* DataSet) const;

    TDMLadeTagesTermineSync* m_builder = nullptr;
    bool m_cancelled = false;
    QStringList m_relations;
    TOutlookCalendarList m_calendars;
    QList<TOutlookAppointmentItem> m_candidates;
    QString m_employee;
    QString m_titleName;
    bool m_bidirectional = false;
    QVariant m_kalenderId;
};
