/*
 * Synchronises a calendar folder with the stored rows of OUTLOOKAPPOINTMENT and keeps the
 * relations between calendars and employees. A run works on the relation TAKalender stands on: it
 * gathers the entries of the period into m_candidates, walks the stored rows, then the rows not
 * yet stored, and last the entries no row claimed. For each row the change mark and the entry's
 * modification time settle which side is written, and the builder does the loading and writing.
 * Listing and deleting a relation's entries use the same m_candidates, so they must not be mixed
 * into a run. Transactions are started here but left open for the caller to commit.
 */
#include "interfaces/outlook/DatenSyncOutlook.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/ERuVexaError.h"
#include "interfaces/outlook/DatenLadeTagestermineSync.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// The ID is selected a second time as LFDNR because rowPass identifies its rows by that name. The
// upper bound is exclusive: with BisDatum 31 March the rows before 1 April 00:00 come, whatever
// their time of day.
const char* const kMasterSelect =
    "SELECT OA.ID, OA.ID LFDNR, OA.KALENDERID, OA.DATUM, OA.LASTMODIFICATION, OA.ENTRYID, OA.UPDSTATUS, "
    "OA.SYNCSTATUS, OA.SUBJECT, OA.TEXT, OA.ROUTEID, OA.TERMINID FROM OUTLOOKAPPOINTMENT OA JOIN "
    "OutlookKalender OK ON OA.KalenderID=OK.ID WHERE OA.Datum>=:VonDatum AND OA.Datum<(:BisDatum+1) AND "
    "OK.Mitarbeiter=:Mitarbeiter AND OA.KalenderID=:KalenderID ORDER BY DATUM, ID";
const char* const kMasterColumns =
    "KALENDERID=:KALENDERID, DATUM=:DATUM, LASTMODIFICATION=:LASTMODIFICATION, ENTRYID=:ENTRYID, "
    "UPDSTATUS=:UPDSTATUS, SYNCSTATUS=:SYNCSTATUS, SUBJECT=:SUBJECT, TEXT=:TEXT, ROUTEID=:ROUTEID, "
    "TERMINID=:TERMINID";
// Used without a WHERE clause here, as the select and the refresh each append their own. TitelName
// is computed from the joined person and has no column to be written to.
const char* const kKalenderColumns =
    "SELECT O.ID, O.NAME, O.MITARBEITER, O.ANWENDER, O.LASTSYNC, O.Bidirektional, u_Str2Name(P.Titel, "
    "P.Vorname, P.Name1) TitelName FROM OUTLOOKKALENDER O JOIN Mitarbeiter M ON O.Mitarbeiter=M.Bezeichnung "
    "JOIN Person P ON M.Person=P.ID";

// Half a day less a little: a To date from noon on reaches into the next day of the calendar.
constexpr qint64 kToDateReach = qint64(0.499 * 24 * 60 * 60 * 1000);

// Zero is a value here; a key or status counts as missing when the variant is null or invalid.
bool ohneWert(const QVariant& value)
{
    return value.isNull() || !value.isValid();
}

// Two missing keys are not equal, or an entry without a key would match a row without one. Keys
// that both read as numbers are compared as numbers, so the text "12" equals the number 12;
// otherwise the trimmed texts decide, with regard to case.
bool sameKey(const QVariant& a, const QVariant& b)
{
    if (ohneWert(a) || ohneWert(b)) return false;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    if (okA && okB) return x == y;
    return a.toString().trimmed() == b.toString().trimmed();
}

// The rows keep times of day: the program's date fields would cut them to the day.
void keepTimes(data::DataSet* DataSet)
{
    // Has to run after the data set is opened and before decide compares LASTMODIFICATION with the
    // entry's time: cut to the day, nearly every entry would look changed. A field that is missing
    // or of another class is passed over by the cast.
    for (const char* name : {"DATUM", "LASTMODIFICATION"})
        if (auto* f = dynamic_cast<TZPDateField*>(DataSet->FindField(QString::fromLatin1(name))))
            f->SetWithTime(true);
}

void deleteItem(const TOutlookAppointmentItem& Item)
{
    if (Item) Item->Delete();
}

} // namespace

// Wires the SQL, the events and the transaction. The builder does not exist yet at this point, so
// nothing called from here may rely on it.
TDMSyncOutlook::TDMSyncOutlook(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMSyncOutlook"));
    // No time-out is set, so its action (commit) never comes: the window saves after a successful run.
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    TAMaster->SetDataSource(nullptr);
    TAMaster->SetSelectSQL(QString::fromLatin1(kMasterSelect));
    TAMaster->SetUpdateSQL(QStringLiteral("UPDATE OUTLOOKAPPOINTMENT SET ") +
                           QString::fromLatin1(kMasterColumns) + QStringLiteral(" WHERE ID=:ID"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO OUTLOOKAPPOINTMENT (ID, KALENDERID, DATUM, LASTMODIFICATION, ENTRYID, UPDSTATUS, "
        "SYNCSTATUS, SUBJECT, TEXT, ROUTEID, TERMINID) VALUES (:ID, :KALENDERID, :DATUM, :LASTMODIFICATION, "
        ":ENTRYID, :UPDSTATUS, :SYNCSTATUS, :SUBJECT, :TEXT, :ROUTEID, :TERMINID)"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM OUTLOOKAPPOINTMENT WHERE ID=:ID"));
    // Reads a single row by ID with the columns of the master select, but without the period and
    // the employee. rereadRow depends on it.
    TAMaster->SetRefreshSQL(QStringLiteral(
        "SELECT OA.ID, OA.ID LFDNR, OA.KALENDERID, OA.DATUM, OA.LASTMODIFICATION, OA.ENTRYID, OA.UPDSTATUS, "
        "OA.SYNCSTATUS, OA.SUBJECT, OA.TEXT, OA.ROUTEID, OA.TERMINID FROM OUTLOOKAPPOINTMENT OA WHERE "
        "OA.ID=:ID"));
    // A post does not fetch the row again; where the database may have changed it meanwhile,
    // rereadRow does so explicitly.
    TAMaster->SetRefreshAfterPost(false);
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    TAMaster->AfterInsert = [this](data::DataSet& ds) { GetID(ds); };

    // The constant 'I' in UpdStatus makes decide treat each of these rows as changed, and as they
    // are never searched for in the calendar, they all go to exportRow as new entries.
    TANeutermine = NamedDataSet(
        this, "TANeutermine",
        QStringLiteral("SELECT V.*, 'I' UpdStatus, CAST('now' AS DATE) LASTMODIFICATION FROM "
                       "VWP_OUTLOOKTERMINE(:VONDATUM, :BISDATUM, :MITARBEITERIN, :KALENDERID) V"));
    // Its rows are only candidates: deleting one drops it from the result and changes nothing stored.
    TANeutermine->SetDeleteSQL(QStringLiteral("DELETE FROM OUTLOOKAPPOINTMENT WHERE 1=0"));
    TANeutermine->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };

    TAKalender =
        NamedDataSet(this, "TAKalender",
                     QString::fromLatin1(kKalenderColumns) + QStringLiteral(" WHERE O.Anwender=:Anwender"));
    TAKalender->SetInsertSQL(QStringLiteral(
        "INSERT INTO OUTLOOKKALENDER (ID, NAME, MITARBEITER, ANWENDER, LASTSYNC, BIDIREKTIONAL) "
        "VALUES (:ID, :NAME, :MITARBEITER, :ANWENDER, :LASTSYNC, :BIDIREKTIONAL)"));
    TAKalender->SetUpdateSQL(
        QStringLiteral("UPDATE OUTLOOKKALENDER SET NAME=:NAME, MITARBEITER=:MITARBEITER, ANWENDER=:ANWENDER, "
                       "LASTSYNC=:LASTSYNC, BIDIREKTIONAL=:BIDIREKTIONAL WHERE ID=:ID"));
    TAKalender->SetDeleteSQL(QStringLiteral("DELETE FROM OUTLOOKKALENDER WHERE ID=:ID"));
    // The title name comes from the employee: a stored relation reads it back.
    TAKalender->SetRefreshSQL(QString::fromLatin1(kKalenderColumns) + QStringLiteral(" WHERE O.ID=:ID"));
    // A new relation is stamped with the station name, the same value the select filters ANWENDER
    // by. Without a connection the name is empty.
    TAKalender->AfterInsert = [this](data::DataSet& ds) {
        GetID(ds);
        const TDMDBConnect* verbindung = TDMDBConnect::Global();
        SetNamed(&ds, "ANWENDER", verbindung ? verbindung->GetStationName() : QString());
    };

    TAMitarbeiter =
        NamedDataSet(this, "TAMitarbeiter",
                     QStringLiteral("SELECT M.BEZEICHNUNG, u_Str2Name(P.Titel, P.Vorname, P.Name1) "
                                    "TitelName FROM Mitarbeiter M JOIN Person P ON M.Person=P.ID "
                                    "ORDER BY M.Bezeichnung"));

    // Holds the display columns of the listed entries; the entries themselves are kept in
    // m_candidates, appended in the same order.
    TAOLTermine = new data::MemTable(this);
    TAOLTermine->setObjectName(QStringLiteral("TAOLTermine"));
    auto& defs = TAOLTermine->FieldDefs();
    defs.Add(QStringLiteral("Start"), data::FieldType::DateTime);
    defs.Add(QStringLiteral("Subject"), data::FieldType::String, 255);
    defs.Add(QStringLiteral("Location"), data::FieldType::String, 255);

    Outlook = new TZPOutlookConnection(this);
    Outlook->setObjectName(QStringLiteral("Outlook"));
    Outlook->SetDefaultCalendar(false);

    SetTransaction(Trans);
}

TDMSyncOutlook::~TDMSyncOutlook()
{
    // The held entries are released before the connection they came from is closed.
    m_candidates.clear();
    Outlook->SetActive(false);
}

void TDMSyncOutlook::AfterConstruction()
{
    // The factory is virtual, so the builder is made here and not by the constructor.
    if (!m_builder) m_builder = CreateBuilder();
    TDMVaterMaster::AfterConstruction();
    AfterCreateHook();
    SetTransaction(Trans);
    // The constructor set the transaction before there was a builder, so the builder gets it here.
    if (m_builder) m_builder->SetTransaction(Trans);
}

// The null checks allow a call while the data sets or the builder have not been made yet.
void TDMSyncOutlook::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TANeutermine, TAKalender, TAMitarbeiter})
        if (ds) ds->SetTransaction(Transaction);
    if (m_builder) m_builder->SetTransaction(Transaction);
}

void TDMSyncOutlook::GetNewNummer(QVariant& Nummer)
{
    Nummer = NewID();
}

void TDMSyncOutlook::AfterCreateHook() {}

TDMLadeTagesTermineSync* TDMSyncOutlook::CreateBuilder()
{
    return CreateDataModule<TDMLadeTagesTermineSync>(this);
}

// Stamps the row with the ID of the relation TAKalender stands on, for stored rows and candidates
// alike. TAKalender must therefore not be moved while a run is posting rows.
void TDMSyncOutlook::TAMasterBeforePost(data::DataSet& DataSet)
{
    if (DataSet.FindField(QStringLiteral("KALENDERID")) && TAKalender->Active() && !TAKalender->IsEmpty())
        SetNamed(&DataSet, "KALENDERID", NamedValue(TAKalender, "ID"));
}

// The key looked for in an entry's RVID property. A row without TERMINID is a sweep day and is
// known by its route: TERMINID null and ROUTEID 57 give 57.
QVariant TDMSyncOutlook::keyOf(data::DataSet* DataSet) const
{
    const QVariant termin = NamedValue(DataSet, "TERMINID");
    return ohneWert(termin) ? NamedValue(DataSet, "ROUTEID") : termin;
}

// Turns any exception into false. A cancelled run still returns true, because run ends normally
// after a cancel; what was stored up to then stays in the open transaction.
bool TDMSyncOutlook::SyncCalendar(const QDateTime& FromDate, const QDateTime& ToDate)
{
    m_cancelled = false;
    bool ok = false;
    try {
        ok = run(FromDate, ToDate);
    } catch (...) {
        // The run reports failure; rows stored so far stay in the open transaction.
        ok = false;
    }
    // Later listings see the whole calendar again, also after a failed run.
    try {
        Outlook->ResetRestriction();
    } catch (...) {
        ok = false;
    }
    return ok;
}

// Copies the relation into members for the passes to use. Any BIDIREKTIONAL other than "J" means
// one-way, which in these passes merely stops new calendar entries from being taken over; changes
// to known appointments are still imported.
void TDMSyncOutlook::takeRelation()
{
    m_employee = NamedText(TAKalender, "MITARBEITER");
    m_titleName = NamedText(TAKalender, "TITELNAME");
    m_bidirectional = NamedText(TAKalender, "BIDIREKTIONAL") == QStringLiteral("J");
    m_kalenderId = NamedValue(TAKalender, "ID");
}

bool TDMSyncOutlook::connectFolder(const QString& Path)
{
    // Connect swallows its errors, so success shows only in Active, which is asked a second time.
    if (!Outlook->Active()) Connect();
    if (!Outlook->Active()) return false;
    try {
        Outlook->SetFolderPath(Path);
        // Entries other programs or earlier runs wrote since the folder was connected count too.
        Outlook->ReloadItems();
    } catch (const office::CalendarError&) {
        // A calendar that no longer exists is a folder not connected.
        return false;
    }
    return Outlook->ConnectedToFolder();
}

// Expects TAKalender to be open and on the wanted relation. The order of the passes matters: each
// takes the entries it matches out of m_candidates, and the last one treats what is left as
// unclaimed.
bool TDMSyncOutlook::run(const QDateTime& FromDate, const QDateTime& ToDate)
{
    if (!TAKalender->Active() || TAKalender->IsEmpty()) return false;
    const QString name = NamedText(TAKalender, "NAME");
    // A refused calendar is skipped before anything is connected, and counts as success.
    if (IsRefused(name)) return true;
    if (!connectFolder(name)) return false;

    takeRelation();
    if (!Trans->Active()) Trans->StartTransaction();

    TAMaster->Close();
    // A filter left from earlier use would hide rows; their entries would stay unmatched and
    // remainingPass would delete them.
    FLTMaster->SetActive(false);
    FLTMaster->ClearConditions();
    // The rows run to the end of ToDate's day.
    TAMaster->ParamByName(QStringLiteral("VONDATUM")).SetValue(QDateTime(FromDate.date(), QTime(0, 0)));
    TAMaster->ParamByName(QStringLiteral("BISDATUM")).SetValue(QDateTime(ToDate.date(), QTime(0, 0)));
    TAMaster->ParamByName(QStringLiteral("MITARBEITER")).SetValue(m_employee);
    TAMaster->ParamByName(QStringLiteral("KALENDERID")).SetValue(m_kalenderId);
    TAMaster->Open();
    // The progress and the step over a deleted row count on all rows being there.
    TAMaster->FetchAll();
    keepTimes(TAMaster);

    // The reach is 11 h 58 min 33.6 s. A ToDate of 08:00 becomes 19:58 and keeps its day; 15:00
    // becomes 02:58 of the following day, which is then the end date.
    Outlook->RestrictToDates(FromDate.date(), ToDate.addMSecs(kToDateReach).date());
    m_candidates.clear();
    // The collection counts from 1. The entries are gathered before any pass starts, so that
    // deleting and creating entries later does not disturb this walk.
    const office::CalendarItems& items = Outlook->RestrictedItems();
    for (int i = 1; i <= items.Count(); ++i)
        m_candidates.append(Outlook->GetAppointmentItem(items, i));

    if (!TAMaster->IsEmpty()) rowPass(TAMaster, true);

    // Opened after the first pass, so the query runs when the stored rows have already been dealt
    // with.
    TANeutermine->Close();
    TANeutermine->ParamByName(QStringLiteral("VONDATUM")).SetValue(QDateTime(FromDate.date(), QTime(0, 0)));
    TANeutermine->ParamByName(QStringLiteral("BISDATUM")).SetValue(QDateTime(ToDate.date(), QTime(0, 0)));
    TANeutermine->ParamByName(QStringLiteral("MITARBEITERIN")).SetValue(m_employee);
    TANeutermine->ParamByName(QStringLiteral("KALENDERID")).SetValue(m_kalenderId);
    TANeutermine->Open();
    TANeutermine->FetchAll();
    keepTimes(TANeutermine);
    if (!TANeutermine->IsEmpty()) rowPass(TANeutermine, false);

    // After a cancel m_candidates still holds entries whose rows were not reached. The last pass
    // would take them for leftovers and delete them.
    if (!m_cancelled) remainingPass();
    return true;
}

// Walks the rows while decide may delete the current one. Search is false for rows that cannot
// have an entry yet.
void TDMSyncOutlook::rowPass(TZPDataSet* DataSet, bool Search)
{
    DataSet->First();
    while (!DataSet->Eof() && !m_cancelled) {
        // Identity, position and count are noted before decide, as they are the means to tell
        // afterwards whether the row is still there.
        const QVariant lfdnr = NamedValue(DataSet, "LFDNR");
        const int recNo = DataSet->RecNo();
        const int count = DataSet->RecordCount();
        TOutlookAppointmentItem item;
        const bool found = Search && FindOutlookItem(keyOf(DataSet), item);
        decide(DataSet, found, item);

        const int total = DataSet->RecordCount();
        // Row 3 of 12 reports 25. The count can be zero once the last remaining row was deleted,
        // hence the test before dividing.
        if (OnProgress && total > 0) OnProgress(int(DataSet->RecNo() * 100.0 / total));
        QCoreApplication::processEvents();

        // With 5 rows, deleting row 3 leaves 4 and the set already stands on the former row 4, so
        // there is no Next. Deleting row 5 also leaves 4, but 5 > 4 shows that the end was
        // reached.
        if (total < count) {
            // The row went; the data set stands on the following one, or on the one before when the
            // last row went, which must not be decided twice.
            if (recNo > total) break;
            continue;
        }
        // If the set stands on a different row after decide, that row has not been handled yet and
        // Next would skip it.
        if (NamedValue(DataSet, "LFDNR") == lfdnr) DataSet->Next();
    }
}

// Picks the direction from two questions: does UPDSTATUS hold a value (changed in the program),
// and does the entry's modification time differ from the stored one (changed in the calendar). One
// changed side is carried to the other; two changed sides go by SYNCSTATUS.
void TDMSyncOutlook::decide(TZPDataSet* DataSet, bool Found, TOutlookAppointmentItem& Item)
{
    const QVariant upd = NamedValue(DataSet, "UPDSTATUS");
    const bool changed = !ohneWert(upd);
    const bool sweepDay = ohneWert(NamedValue(DataSet, "TERMINID"));

    // Comes before the test of Found, because the row has to go even when its entry is already
    // missing; Item is then empty.
    if (changed && upd.toString() == QStringLiteral("D")) {
        m_builder->DeleteRowAndItem(Item, DataSet);
        return;
    }
    if (!Found) {
        // An unchanged appointment whose entry is missing was removed in the calendar, which is
        // recorded. A changed row or a sweep day gets a new entry instead.
        if (!changed && !sweepDay) {
            if (DataSet->FindField(QStringLiteral("ID")))
                m_builder->MarkDeletedInOutlook(NamedValue(DataSet, "ID"));
        } else {
            exportRow(DataSet, false, nullptr);
        }
        return;
    }
    // An exact comparison, so the stored time has to keep its time of day; see keepTimes.
    const bool outlookUnchanged =
        Item->LastModificationTime() == NamedValue(DataSet, "LASTMODIFICATION").toDateTime();
    if (changed) {
        if (outlookUnchanged) {
            exportRow(DataSet, true, Item);
            return;
        }
        // Both sides changed. If the appointment cannot be loaded, row and entry stay as they are
        // for a later run.
        if (!LoadAppointment(DataSet)) return;
        const QString status =
            DataSet->FindField(QStringLiteral("SYNCSTATUS")) ? NamedText(DataSet, "SYNCSTATUS") : QString();
        // Status "3" lets the program's version overwrite the entry, "4" lets the entry overwrite
        // the appointment. Anything else, including a missing field, is recorded as a conflict and
        // neither version is overwritten here.
        if (status == QStringLiteral("3"))
            exportRow(DataSet, true, Item);
        else if (status == QStringLiteral("4"))
            importRow(DataSet, Item);
        else
            m_builder->MarkConflict(Item, DataSet);
        return;
    }
    if (outlookUnchanged) return;
    // Just the calendar side changed. A sweep day is never read back from the calendar: its entry
    // is written anew from the program's data.
    if (sweepDay)
        exportRow(DataSet, true, Item);
    else
        importRow(DataSet, Item);
}

// Writes the program's data into the entry, creating one when none was found. The order is load,
// fill, reread, store, since FillItem works on what the builder has loaded.
void TDMSyncOutlook::exportRow(TZPDataSet* DataSet, bool Found, TOutlookAppointmentItem Item)
{
    if (!LoadAppointment(DataSet)) {
        // With nothing to load there is no appointment behind the row, so the row goes, and the
        // entry with it if one was found.
        m_builder->DeleteRowAndItem(Found ? Item : nullptr, DataSet);
        return;
    }
    if (!Found) Item = Outlook->NewAppointmentItem();
    if (!Item) return;
    const bool sweepDay = ohneWert(NamedValue(DataSet, "TERMINID"));
    if (!m_builder->FillItem(Item, m_kalenderId, keyOf(DataSet), sweepDay)) return;
    rereadRow(DataSet);
    // An entry whose row could not be stored would be found by no later run: it goes again.
    if (!m_builder->StoreRow(Item, DataSet)) deleteItem(Item);
}

// Writes the entry into the appointment and then records the entry's new state in the row. An
// exception from UpdateTerminFromItem is not caught here and ends the whole run.
void TDMSyncOutlook::importRow(TZPDataSet* DataSet, const TOutlookAppointmentItem& Item)
{
    if (!LoadAppointment(DataSet)) return;
    m_builder->UpdateTerminFromItem(Item);
    rereadRow(DataSet);
    m_builder->StoreRow(Item, DataSet);
}

// Rows of TANeutermine are not stored yet, so they have nothing to read again.
void TDMSyncOutlook::rereadRow(data::DataSet* DataSet)
{
    // Writing the appointment let the database mark this very row as changed; the row is written only
    // when it is as it was read, so it is read again first.
    if (DataSet == TAMaster) TAMaster->Refresh();
}

// Loads into the builder, which keeps the data for the call that follows. A sweep day is found by
// its date and route, an appointment by its number alone. A row with neither key gives false,
// which exportRow answers by deleting the row.
bool TDMSyncOutlook::LoadAppointment(data::DataSet* DataSet)
{
    const QVariant key = keyOf(DataSet);
    if (ohneWert(key)) return false;
    if (ohneWert(NamedValue(DataSet, "TERMINID")))
        return m_builder->LoadTermineExact(QVariant(), m_employee, NamedValue(DataSet, "DATUM").toDateTime(),
                                           key, false, false, false);
    return m_builder->LoadTerminById(key.toInt(), m_employee);
}

// Takes the matching entry out of m_candidates, so that the last pass sees unclaimed ones only.
// Entries without RVID stay in the list for a possible takeover. The index moves on only when
// nothing was removed, as the next entry slides into the gap.
bool TDMSyncOutlook::FindOutlookItem(const QVariant& Key, TOutlookAppointmentItem& Item)
{
    for (int i = 0; i < m_candidates.size();) {
        const TOutlookAppointmentItem& candidate = m_candidates.at(i);
        if (!candidate) {
            ++i;
            continue;
        }
        const QVariant rvid = GetItemUserProperty(candidate, QStringLiteral("RVID"));
        if (ohneWert(rvid)) {
            ++i;
            continue;
        }
        // The first match wins. A second entry with the same key stays in the list, and if no
        // other row claims it, remainingPass deletes it when it carries this calendar and
        // employee.
        if (sameKey(rvid, Key)) {
            // Copied before the removal, because candidate refers to an element of the list.
            Item = candidate;
            m_candidates.removeAt(i);
            return true;
        }
        // Entries of another employee are dropped on the way: no later row of this run needs them,
        // and the last pass would leave them alone too.
        if (GetItemUserProperty(candidate, QStringLiteral("RVMitarbeiter")).toString() != m_employee)
            m_candidates.removeAt(i);
        else
            ++i;
    }
    return false;
}

// Handles the entries that no row claimed. It may run only after both row passes have finished, as
// until then an unmatched entry proves nothing.
void TDMSyncOutlook::remainingPass()
{
    while (!m_candidates.isEmpty()) {
        const TOutlookAppointmentItem item = m_candidates.takeLast();
        if (!item) continue;
        const QVariant rvid = GetItemUserProperty(item, QStringLiteral("RVID"));
        // Without RVID the entry does not stem from the program. It is taken over only for a
        // two-way relation and if its categories contain the employee's title name, matched with
        // regard to case.
        if (ohneWert(rvid)) {
            // An empty title name is no part of any category text.
            if (m_bidirectional && !m_titleName.isEmpty() &&
                item->Categories.contains(m_titleName, Qt::CaseSensitive))
                m_builder->ImportNewItem(item, m_kalenderId, m_employee);
        } else if (sameKey(GetItemUserProperty(item, QStringLiteral("RVKalenderID")), m_kalenderId) &&
                   GetItemUserProperty(item, QStringLiteral("RVMitarbeiter")).toString() == m_employee) {
            // The entry carries this calendar and this employee but has no row any more. Entries
            // of other relations in the same folder fail the test above and stay.
            item->Delete();
        }
    }
}

// Reports nothing itself: callers have to look at Outlook->Active() afterwards. The calendar list
// is what LoadRelations checks names against, so this has to come first.
void TDMSyncOutlook::Connect()
{
    try {
        Outlook->SetActive(true);
        Outlook->ListCalendars(&m_calendars);
    } catch (...) {
        // A store that cannot be reached is an empty calendar list; the window says so.
        m_calendars.clear();
    }
}

void TDMSyncOutlook::addRelationLine(const QString& Line)
{
    const auto less = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    // The binary search needs the list to be sorted by the same comparison, which inserting at the
    // found place preserves. It yields the first line not less than the new one, so looking at
    // that single line is enough to detect a duplicate.
    const auto at = std::lower_bound(m_relations.begin(), m_relations.end(), Line, less);
    if (at != m_relations.end() && at->compare(Line, Qt::CaseInsensitive) == 0) return;
    m_relations.insert(at, Line);
}

// Without an active connection, or with TAKalender on another database, it returns and leaves the
// former list standing.
void TDMSyncOutlook::LoadRelations()
{
    const TDMDBConnect* verbindung = TDMDBConnect::Global();
    if (!Outlook->Active() || !verbindung || TAKalender->Database() != &verbindung->DB()) return;
    TAKalender->Close();
    TAKalender->ParamByName(QStringLiteral("ANWENDER")).SetValue(verbindung->GetStationName());
    TAKalender->Open();
    m_relations.clear();
    for (TAKalender->First(); !TAKalender->Eof(); TAKalender->Next()) {
        const QString name = NamedText(TAKalender, "NAME");
        const bool known = std::any_of(m_calendars.begin(), m_calendars.end(), [&name](const auto& c) {
            return c.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        // A relation whose calendar is not in the current list is left out of the lines but stays
        // stored. DeleteRelation builds the same "employee=calendar" form to find its line.
        if (known) addRelationLine(NamedText(TAKalender, "MITARBEITER") + u'=' + name);
    }
    TAKalender->First();
}

// Gives the names from the last Connect; the result tells whether the connection is active, not
// whether there are calendars.
bool TDMSyncOutlook::GetCalendars(QStringList* Strings)
{
    if (!Strings) return false;
    Strings->clear();
    for (const auto& calendar : m_calendars)
        Strings->append(calendar.first);
    return Outlook->Active();
}

// On success TAKalender stands on the relation, which Edit, Delete and the listing then work on.
// Case is ignored, so a path typed differently finds the same relation.
bool TDMSyncOutlook::locateRelation(const QString& CalendarPath, const QString& Employee)
{
    if (!TAKalender->Active()) {
        const TDMDBConnect* verbindung = TDMDBConnect::Global();
        TAKalender->ParamByName(QStringLiteral("ANWENDER"))
            .SetValue(verbindung ? verbindung->GetStationName() : QString());
        TAKalender->Open();
    }
    return TAKalender->Locate(QStringLiteral("NAME;MITARBEITER"), QVariantList{CalendarPath, Employee},
                              data::loCaseInsensitive);
}

bool TDMSyncOutlook::AddRelation(const QString& CalendarPath, const QString& Employee, bool Bidirectional)
{
    if (CalendarPath.isEmpty() || Employee.isEmpty())
        throw EOutlookSyncError(QStringLiteral("Kein Kalender oder kein Mitarbeiter angegeben."));
    if (!Trans->Active()) Trans->StartTransaction();
    // An existing relation is changed in place, so saving a pair twice does not create a second
    // row.
    if (locateRelation(CalendarPath, Employee))
        TAKalender->Edit();
    else
        TAKalender->Insert();
    try {
        SetNamed(TAKalender, "NAME", CalendarPath);
        SetNamed(TAKalender, "MITARBEITER", Employee);
        SetNamed(TAKalender, "LASTSYNC", QDateTime(QDate::currentDate(), QTime(0, 0)));
        SetNamed(TAKalender, "BIDIREKTIONAL", Bidirectional ? QStringLiteral("J") : QStringLiteral("N"));
        TAKalender->Post();
    } catch (...) {
        // Takes the data set out of its edit state before the error is passed on. The transaction
        // stays open.
        TAKalender->Cancel();
        throw;
    }
    return true;
}

// A relation that is not found is no error: the result is true as well.
bool TDMSyncOutlook::DeleteRelation(const QString& CalendarPath, const QString& Employee)
{
    if (CalendarPath.isEmpty() || Employee.isEmpty())
        throw EOutlookSyncError(QStringLiteral("Kein Kalender oder kein Mitarbeiter angegeben."));
    if (!Trans->Active()) Trans->StartTransaction();
    if (locateRelation(CalendarPath, Employee)) {
        // Entries before today stay in the calendar. The listing reads calendar and employee from
        // the current row, so it has to come before the relation is deleted.
        ListOutlookItems(QDate::currentDate(), QDate(2100, 12, 31));
        DeleteListedItems();
        TAKalender->Delete();
        const QString line = Employee + u'=' + CalendarPath;
        m_relations.erase(
            std::remove_if(m_relations.begin(), m_relations.end(),
                           [&line](const QString& l) { return l.compare(line, Qt::CaseInsensitive) == 0; }),
            m_relations.end());
    }
    return true;
}

// Fills the display table and m_candidates together, so DeleteListedItems acts on what is shown.
// Entries without RVMitarbeiter or with another employee are left out of both.
void TDMSyncOutlook::ListOutlookItems(const QDate& FromDate, const QDate& ToDate)
{
    TBusyCursor busy;
    TAOLTermine->DisableControls();
    try {
        const QString employee = TAKalender->Active() ? NamedText(TAKalender, "MITARBEITER") : QString();
        if (TAKalender->Active() && !TAKalender->IsEmpty() && connectFolder(NamedText(TAKalender, "NAME"))) {
            Outlook->RestrictToDates(FromDate, ToDate);
            m_candidates.clear();
            if (!TAOLTermine->Active()) TAOLTermine->CreateDataSet();
            TAOLTermine->EmptyTable();
            const office::CalendarItems& items = Outlook->RestrictedItems();
            for (int i = 1; i <= items.Count(); ++i) {
                const TOutlookAppointmentItem item = Outlook->GetAppointmentItem(items, i);
                if (!item) continue;
                const QVariant owner = GetItemUserProperty(item, QStringLiteral("RVMitarbeiter"));
                if (ohneWert(owner) || owner.toString() != employee) continue;
                m_candidates.append(item);
                TAOLTermine->Append();
                SetNamed(TAOLTermine, "Start", item->Start);
                SetNamed(TAOLTermine, "Subject", item->Subject);
                SetNamed(TAOLTermine, "Location", item->Location);
                TAOLTermine->Post();
            }
            TAOLTermine->First();
        }
    } catch (...) {
        // Balances DisableControls on the error path; without it the views of the table would stay
        // frozen.
        TAOLTermine->EnableControls();
        throw;
    }
    TAOLTermine->EnableControls();
}

void TDMSyncOutlook::DeleteListedItems()
{
    if (TAOLTermine->Active()) TAOLTermine->EmptyTable();
    // The member is emptied before the first deletion, so an exception part-way leaves no handles
    // of deleted entries in it.
    const QList<TOutlookAppointmentItem> listed = m_candidates;
    m_candidates.clear();
    for (const TOutlookAppointmentItem& item : listed)
        deleteItem(item);
}

// Compares the path with the contents of the registry values, not with their names, trimmed and
// without regard to case. A missing key or any failure means not refused, so the run goes ahead.
bool TDMSyncOutlook::IsRefused(const QString& CalendarPath)
{
    try {
        Registry reg(RegistryRoot::CurrentUser);
        const std::string key =
            "\\" + Registry::normalizeKey(
                       (GetUserRegistryBase() + QStringLiteral("Outlook\\Refused")).toStdString());
        if (!reg.OpenKeyReadOnly(key)) return false;
        const QString path = CalendarPath.trimmed();
        for (const std::string& name : reg.GetValueNames()) {
            QString value = QStringLiteral("*");
            try {
                value = QString::fromStdString(reg.ReadString(name));
            } catch (const RegistryError&) {
                // A value that is no text counts as its default, which names no calendar.
            }
            if (value.trimmed().compare(path, Qt::CaseInsensitive) == 0) return true;
        }
    } catch (...) {
        return false;
    }
    return false;
}
