/*
 * Connects the calendar components to an office::CalendarStore, which keeps calendars as plain
 * files below one root folder. TZPOutlookConnection holds a store open, selects a folder by its
 * path and keeps two item lists, the full one and one limited to a range of dates. It needs
 * SetActive(true) before SetFolderPath, and a folder before items can be restricted or added.
 * TZPOutlookSource instead opens the store anew for each request and copies entries into
 * TSPOutlookItem objects. Its requests to read or show entries pass store errors on as
 * ESPOutlookError.
 */
#include "interfaces/calendar/ZPOutlookSource.h"

#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>

using office::CalendarFolder;
using office::CalendarItems;

namespace {

constexpr int kCalendarColor = 0xFFFF;

} // namespace

TZPOutlookConnection::TZPOutlookConnection(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("Outlook"));
}

TZPOutlookConnection::~TZPOutlookConnection()
{
    SetActive(false);
}

// Shared by the connection and by openStore, so both work on the same root. The configured folder
// of the current user comes first.
QString TZPOutlookConnection::CalendarRoot()
{
    const std::string key =
        Registry::normalizeKey((GetUserRegistryBase() + QStringLiteral("Outlook")).toStdString());
    const QString configured =
        QString::fromStdString(Registry::readString(RegistryRoot::CurrentUser, key, "Kalenderordner", ""));
    if (!configured.isEmpty()) return configured;
    // The default store belongs to this program alone, so it is made on first use; a configured
    // folder that is missing is reported instead (a network drive not mounted must not be replaced).
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/ruvexa/Outlook");
    QDir().mkpath(folder);
    return folder;
}

void TZPOutlookConnection::SetActive(bool Value)
{
    if (Value == Active()) return;
    if (Value) {
        // The store raises for a missing or unreadable root; nothing is kept then.
        m_store = std::make_unique<office::CalendarStore>(CalendarRoot(), m_profile);
        return;
    }
    // Plain files need no logging off, so nothing here can fail.
    m_store.reset();
}

// An unchanged path returns at once, so ReloadItems is the way to read the same folder again.
void TZPOutlookConnection::SetFolderPath(const QString& Value)
{
    if (Value == m_folderPath) return;
    // Both fields are set before the lookup because GetCalendarFolder reads them.
    m_folderPath = Value;
    m_defaultCalendar = false;
    CalendarFolder folder;
    try {
        folder = GetCalendarFolder();
    } catch (...) {
        // The old folder's entries stay, but they are no longer those of the path.
        m_connectedToFolder = false;
        throw;
    }
    // For a path without a valid folder the lists keep the entries of the old one; only the flag
    // tells that they no longer belong to the path.
    m_connectedToFolder = folder.IsValid();
    if (m_connectedToFolder) {
        m_items = folder.Items();
        m_restrictedItems = m_items;
        m_haveItems = true;
    }
}

// Without an open store the result is an invalid folder and not an exception, so callers have to
// test IsValid.
CalendarFolder TZPOutlookConnection::GetCalendarFolder()
{
    if (!m_store) return CalendarFolder();
    if (m_defaultCalendar) return m_store->DefaultCalendar();
    return m_store->FolderByPath(m_folderPath);
}

void TZPOutlookConnection::ListCalendars(TOutlookCalendarList* List)
{
    // With no store open, the list keeps its old content.
    if (!m_store || !List) return;
    List->clear();
    CollectCalendars(m_store->Folders(), QString(), List);
}

void TZPOutlookConnection::CollectCalendars(const QList<CalendarFolder>& Folders, const QString& Prefix,
                                            TOutlookCalendarList* List, int Depth)
{
    // Limits the recursion, so a very deep folder tree cannot exhaust the stack.
    if (Depth >= office::kCalendarFolderDepth) return;
    for (const CalendarFolder& folder : Folders) {
        // A calendar "Urlaub" inside "Team" gets the path "Team\Urlaub" and the display name
        // "Urlaub (Team)". The path is what FolderByPath is given later, so its separator must not
        // change.
        const QString path = Prefix.isEmpty() ? folder.Name() : Prefix + u'\\' + folder.Name();
        if (folder.IsCalendar()) {
            TOutlookCalendarParams params;
            params.FolderPath = path;
            params.DisplayName =
                Prefix.isEmpty() ? folder.Name() : folder.Name() + QStringLiteral(" (") + Prefix + u')';
            params.Color = kCalendarColor;
            List->append({path, params});
        } else {
            // Only folders that are not calendars are searched further; a calendar lying inside
            // another one is not listed.
            CollectCalendars(folder.Folders(), path, List, Depth + 1);
        }
    }
}

void TZPOutlookConnection::ReloadItems()
{
    if (!m_connectedToFolder) return;
    const CalendarFolder folder = GetCalendarFolder();
    if (!folder.IsValid()) return;
    // Replacing both lists also lifts a restriction, so RestrictToDates has to be called again
    // afterwards.
    m_items = folder.Items();
    m_restrictedItems = m_items;
}

void TZPOutlookConnection::RestrictToDates(const QDate& FromDate, const QDate& ToDate)
{
    if (!m_haveItems) return;
    m_restrictedItems.SortByStart();
    // Starts from the first day on, ends before the day after the last.
    m_restrictedItems = m_items.Restrict(QDateTime(FromDate, QTime(0, 0)).addMSecs(-1),
                                         QDateTime(ToDate.addDays(1), QTime(0, 0)));
    m_restrictedItems.SortByStart();
}

void TZPOutlookConnection::ResetRestriction()
{
    m_restrictedItems = m_items;
}

TOutlookAppointmentItem TZPOutlookConnection::NewAppointmentItem()
{
    // The null result can be passed on as it is: WriteAppointmentItem and WriteItemUserProperties
    // do nothing for a null item.
    if (!m_connectedToFolder) return nullptr;
    return m_items.Add();
}

TOutlookAppointmentItem TZPOutlookConnection::GetAppointmentItem(const CalendarItems& Items, int Index)
{
    // Index is passed through unchanged and counts from 1, as in the loops of ShowItem and
    // ReadCalendar.
    return Items.Item(Index);
}

void WriteItemUserProperties(const TOutlookAppointmentItem& Item, const QList<TPropSet>& Props)
{
    if (!Item) return;
    for (const TPropSet& prop : Props) {
        // The value is set through the index that AddUserProperty returns. Nothing is saved here;
        // a caller that uses this function alone has to call Save itself.
        const int index = Item->AddUserProperty(prop.Name, prop.PropType);
        Item->UserProperties()[index].Value = prop.Value;
    }
}

QString WriteAppointmentItem(const TOutlookAppointmentItem& Item, const QString& Subject, const QString& Body,
                             const QString& Location, const QString& Categories, const QString& Companies,
                             const QDateTime& Start, const QDateTime& End, const QVariant& Reminder,
                             bool AllDay, const QList<TPropSet>& Props)
{
    if (!Item) return QString();
    Item->Subject = Subject;
    Item->Body = Body;
    Item->Location = Location;
    Item->Categories = Categories;
    bool isNumber = false;
    // A null or invalid variant gives -1 and leaves isNumber false, so it switches the reminder
    // off just as text that is no number or a negative value does.
    const double minutes = Reminder.isNull() || !Reminder.isValid() ? -1 : Reminder.toDouble(&isNumber);
    if (isNumber && minutes >= 0) {
        Item->ReminderSet = true;
        // Limited before the cast, because converting a double beyond the range of int is
        // undefined. In the default rounding mode halves go to the even number, so 2.5 becomes 2.
        Item->ReminderMinutesBeforeStart = static_cast<int>(std::nearbyint(std::min(minutes, 2147483647.0)));
    } else {
        Item->ReminderSet = false;
    }
    Item->Companies = Companies;
    Item->Start = Start;
    if (AllDay) {
        // Whole days, as the entry is read back from its file (and as Outlook keeps all-day entries).
        Item->AllDayEvent = true;
        Item->Start = QDateTime(Start.date(), QTime(0, 0));
        if (!Item->End.isValid() || Item->End <= Item->Start.addDays(1))
            Item->End = Item->Start.addDays(1);
        else
            Item->End = QDateTime(Item->End.date(), QTime(0, 0));
    } else {
        Item->AllDayEvent = false;
        Item->End = End;
    }
    // Written before Save, so that one save covers the properties too.
    WriteItemUserProperties(Item, Props);
    Item->Save();
    return Item->EntryID();
}

QVariant GetItemUserProperty(const TOutlookAppointmentItem& Item, const QString& Name)
{
    if (!Item) return QVariant();
    // A null item and a missing property both give an invalid QVariant; the caller cannot tell
    // them apart.
    const int index = Item->FindUserProperty(Name);
    return index < 0 ? QVariant() : Item->UserProperties()[index].Value;
}

TZPOutlookSource::TZPOutlookSource(QObject* parent) : TSPOutlookSource(parent) {}

TZPOutlookSource::~TZPOutlookSource()
{
    // An exception leaving a destructor would end the program, so it is swallowed here.
    try {
        SetActive(false);
    } catch (...) {
        // Nothing can be reported from a destructor.
    }
}

namespace {

// Copies the whole tree, the folders below a calendar included, which CollectCalendars leaves out.
// At the depth limit the list of subfolders is simply empty.
QList<TSPOutlookFolder> folderTree(const QList<CalendarFolder>& folders, int depth = 0)
{
    QList<TSPOutlookFolder> result;
    if (depth >= office::kCalendarFolderDepth) return result;
    for (const CalendarFolder& folder : folders) {
        TSPOutlookFolder entry;
        entry.Name = folder.Name();
        entry.DefaultItemType = folder.IsCalendar() ? 1 : 0;
        entry.Folders = folderTree(folder.Folders(), depth + 1);
        result.append(entry);
    }
    return result;
}

office::CalendarStore openStore()
{
    try {
        // Turns the store's error into the one that users of the source expect, so that they need
        // not know the office classes.
        return office::CalendarStore(TZPOutlookConnection::CalendarRoot(), QString());
    } catch (const office::CalendarError& e) {
        throw ESPOutlookError(e.Text());
    }
}

} // namespace

QList<TSPOutlookFolder> TZPOutlookSource::Folders()
{
    // The temporary store lives until the end of the full expression, so it is still open while
    // folderTree walks its folders.
    return folderTree(openStore().Folders());
}

void TZPOutlookSource::ShowItem(TSPOutlookItem* Item)
{
    if (!Item) return;
    try {
        TZPOutlookConnection connection;
        connection.SetActive(true);
        TOutlookCalendarList calendars;
        connection.ListCalendars(&calendars);
        // The search by EntryID covers all listed calendars and stops at the first hit. Running
        // through without one, because the entry was deleted meanwhile for instance, leads to the
        // last throw below.
        for (const auto& calendar : calendars) {
            const CalendarItems items = connection.Store()->FolderByPath(calendar.first).Items();
            for (int i = 1; i <= items.Count(); ++i)
                if (const auto entry = items.Item(i); entry && entry->EntryID() == Item->EntryID) {
                    // Through the desktop's file associations, never as a program: the files come from
                    // other programs.
                    if (!Shell::backend().openUrl(QUrl::fromLocalFile(entry->FileName())))
                        throw ESPOutlookError(QStringLiteral("Der Termin kann nicht angezeigt werden."));
                    return;
                }
        }
    } catch (const office::CalendarError& e) {
        throw ESPOutlookError(e.Text());
    }
    throw ESPOutlookError(QStringLiteral("Der Termin ist im Kalender nicht mehr vorhanden."));
}

void TZPOutlookSource::ReadCalendar(const TSPOutlookCalendar* Calendar)
{
    try {
        const office::CalendarStore store = openStore();
        // A null Calendar stands for the default calendar; its items then get no resource name.
        const CalendarFolder folder =
            Calendar ? store.FolderByPath(Calendar->FolderPath) : store.DefaultCalendar();
        // An invalid folder is no error here: the call returns without adding items.
        if (!folder.IsValid()) return;
        const CalendarItems items = folder.Items();
        for (int i = 1; i <= items.Count(); ++i) {
            const auto entry = items.Item(i);
            if (!entry) continue;
            // The new item is handed to this source in its constructor, and no pointer is kept
            // here. The method only adds; it does not remove items from an earlier call.
            auto* item = new TSPOutlookItem(this);
            item->SetTitle(entry->Subject);
            item->SetAllDayEvent(entry->AllDayEvent);
            item->SetStartTime(entry->Start);
            // An entry that ends before it starts is given length zero: 10:00 to 09:00 becomes
            // 10:00 to 10:00.
            item->SetEndTime(entry->End < entry->Start ? entry->Start : entry->End);
            if (Calendar) item->SetResource(Calendar->ResourceName);
            item->EntryID = entry->EntryID();
            item->Location = entry->Location;
            item->Body = entry->Body;
        }
    } catch (const office::CalendarError& e) {
        throw ESPOutlookError(e.Text());
    }
}

void RegisterCalendarClasses()
{
    // Registers a factory and creates nothing yet; each call of it makes a new source for the
    // parent it is given.
    RegisterOutlookSource([](QObject* parent) -> TSPOutlookSource* { return new TZPOutlookSource(parent); });
}
