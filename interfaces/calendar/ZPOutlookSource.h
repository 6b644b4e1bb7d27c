#pragma once

#include "components/planmodel/SPOutlookSource.h"
#include "platform/office/CalendarStore.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

// The program's road to the calendars it exchanges appointments with. Outlook is not there on Linux:
// the calendars are the store of iCalendar files of platform/office, below the folder of the per-user
// value "Outlook\Kalenderordner" (default: "Outlook" in the user's data folder). A profile names a
// subfolder of it; a password is kept but means nothing to plain files.

using TOutlookAppointmentItem = std::shared_ptr<office::CalendarItem>;

// What the calendar list carries for each calendar.
class TOutlookCalendarParams
{
public:
    QString FolderPath;
    QString DisplayName;
    int Color = 0;
};

// The calendar list: the folder path of each calendar with its parameters.
using TOutlookCalendarList = QList<QPair<QString, TOutlookCalendarParams>>;

// One user property to write: type 1 text, 3 number.
struct TPropSet
{
    QString Name;
    int PropType = 1;
    QVariant Value;
};

class TZPOutlookConnection : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPOutlookConnection)

public:
    explicit TZPOutlookConnection(QObject* owner = nullptr);
    ~TZPOutlookConnection() override;

    // The store folder the connection logs on to: the per-user setting, else the default.
    static QString CalendarRoot();

    bool Active() const { return m_store != nullptr; }
    // Logging on raises office::CalendarError (Active stays off) when the store cannot be read; logging
    // off never raises.
    void SetActive(bool Value);
    bool ConnectedToFolder() const { return m_connectedToFolder; }
    bool DefaultCalendar() const { return m_defaultCalendar; }
    void SetDefaultCalendar(bool Value) { m_defaultCalendar = Value; }
    bool LogonPrompt() const { return m_logonPrompt; }
    void SetLogonPrompt(bool Value) { m_logonPrompt = Value; }
    QString Profile() const { return m_profile; }
    void SetProfile(const QString& Value) { m_profile = Value; }
    QString Password() const { return m_password; }
    void SetPassword(const QString& Value) { m_password = Value; }
    QString FolderPath() const { return m_folderPath; }
    // The same path again changes nothing; another one connects (an unknown name raises).
    void SetFolderPath(const QString& Value);
    bool IsFolderPathStored() const { return !m_defaultCalendar; }

    // The folder the settings name; invalid when none (not logged on, or an empty path).
    office::CalendarFolder GetCalendarFolder();
    // Every calendar of every store, by path ("Store\Folder") with display name "Folder (Store)".
    void ListCalendars(TOutlookCalendarList* List);
    // Reads the connected folder's entries again (Outlook's collection is live; the store's is read when
    // the folder is connected), restriction undone; nothing when no folder is connected.
    void ReloadItems();
    void RestrictToDates(const QDate& FromDate, const QDate& ToDate);
    void ResetRestriction();
    // The restricted entries; empty until a folder was connected.
    office::CalendarItems& RestrictedItems() { return m_restrictedItems; }
    const office::CalendarItems& Items() const { return m_items; }
    // A new, unsaved entry of the connected folder; null when no folder is connected.
    TOutlookAppointmentItem NewAppointmentItem();
    // 1-based; an index outside the collection raises; an unreadable entry is null.
    TOutlookAppointmentItem GetAppointmentItem(const office::CalendarItems& Items, int Index);

    office::CalendarStore* Store() const { return m_store.get(); }

private:
    void CollectCalendars(const QList<office::CalendarFolder>& Folders, const QString& Prefix,
                          TOutlookCalendarList* List, int Depth = 0);

    std::unique_ptr<office::CalendarStore> m_store;
    bool m_connectedToFolder = false;
    bool m_defaultCalendar = false;
    bool m_logonPrompt = false;
    QString m_profile;
    QString m_password;
    QString m_folderPath;
    bool m_haveItems = false;
    office::CalendarItems m_items;
    office::CalendarItems m_restrictedItems;
};

// Writes the whole entry and saves it; the entry id, empty when Item is null. A Reminder of 0 or more
// minutes sets the reminder, Null or a negative value clears it; an all-day entry gets no end.
QString WriteAppointmentItem(const TOutlookAppointmentItem& Item, const QString& Subject, const QString& Body,
                             const QString& Location, const QString& Categories, const QString& Companies,
                             const QDateTime& Start, const QDateTime& End, const QVariant& Reminder,
                             bool AllDay, const QList<TPropSet>& Props);
// Sets the user properties (found or added) without saving.
void WriteItemUserProperties(const TOutlookAppointmentItem& Item, const QList<TPropSet>& Props);
// The value of the user property, Null (an invalid QVariant) when the entry has none.
QVariant GetItemUserProperty(const TOutlookAppointmentItem& Item, const QString& Name);

// The employee calendar's view of the store: its folder tree and the entries of the chosen calendars.
class TZPOutlookSource : public TSPOutlookSource
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPOutlookSource)

public:
    explicit TZPOutlookSource(QObject* parent = nullptr);
    // Switches itself off first; a failure then is of no use to anyone and is dropped.
    ~TZPOutlookSource() override;

    QList<TSPOutlookFolder> Folders() override;
    // Opens the entry's file with the desktop's calendar program.
    void ShowItem(TSPOutlookItem* Item) override;

protected:
    void ReadCalendar(const TSPOutlookCalendar* Calendar) override;
};

// Makes TZPOutlookSource the Outlook source of the planner pack.
void RegisterCalendarClasses();
