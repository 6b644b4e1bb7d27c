#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>

// The calendars the appointments are exchanged with, standing in for Outlook reached by automation: a
// folder of plain files that other calendar programs read and write too, in the "vdir" layout (one
// folder per calendar, one iCalendar file per entry, RFC 5545).
//
// Below the root (with a profile: the root's subfolder of that name) every folder is a store, and the
// folders below a store are its folders. A folder is a calendar when it holds the vdir "displayname" or
// "color" file or ".ics" entries. Folders are named by their folder names, compared without regard to
// case when no exact match exists, as Outlook does.
//
// An entry keeps what this program does not know of it (other properties, alarms, time zones, further
// components) when it is saved again. Entry texts map as: `Subject` SUMMARY, `Body` DESCRIPTION,
// `Location` LOCATION, `Categories` CATEGORIES (one value), `Companies` X-COMPANIES, user properties as
// "X-" + their name (numbers with VALUE=INTEGER or FLOAT, so that their type survives), the reminder as
// a VALARM, `EntryID` the UID (the file name of entries made here). `LastModificationTime` is the file's
// time to the second, so every program's change shows.
//
// Times are written as local times without a zone (the office works in one); times of other programs
// in UTC are read as local times, times with a zone as they stand. An entry without an end ends at its
// start, an all-day entry without one at the start of the next day. Recurring entries count once, at
// their first start.

namespace office {

// How deep the walks through the folders go: a folder linked into one of its own sub-folders would
// otherwise be walked without end.
inline constexpr int kCalendarFolderDepth = 16;

// A store, folder or entry cannot be reached; the text is German.
class CalendarError : public std::runtime_error
{
public:
    explicit CalendarError(const QString& text);
    QString Text() const { return QString::fromUtf8(what()); }
};

// One user property: Outlook's types 1 (text) and 3 (number).
struct CalendarUserProperty
{
    QString Name;
    int Type = 1;
    QVariant Value;
};

class CalendarItem
{
public:
    QString Subject;
    QString Body;
    QString Location;
    QString Categories;
    QString Companies;
    QDateTime Start;
    QDateTime End;
    bool AllDayEvent = false;
    bool ReminderSet = false;
    int ReminderMinutesBeforeStart = 0;

    // The UID; empty until a new entry is saved.
    QString EntryID() const { return m_entryId; }
    // The file's time to the second; invalid for an entry not saved yet.
    QDateTime LastModificationTime() const { return m_lastModification; }
    QString FileName() const { return m_fileName; }

    // Index of the property of that name (case ignored), -1 when absent.
    int FindUserProperty(const QString& Name) const;
    // Adds an empty property (nothing when one of that name exists) and answers its index.
    int AddUserProperty(const QString& Name, int Type);
    QList<CalendarUserProperty>& UserProperties() { return m_userProperties; }
    const QList<CalendarUserProperty>& UserProperties() const { return m_userProperties; }

    // Writes the entry under a temporary name and renames it over the file; reads the file's time back.
    void Save();
    // Removes the entry's file; an entry never saved has nothing to remove.
    void Delete();

    // The entry of an iCalendar text; false (the item unchanged) when the text holds no readable event.
    bool Parse(const QByteArray& Text);
    QByteArray ToICalendar() const;

    // Reads a file; null when it cannot be read or holds no readable event.
    static std::shared_ptr<CalendarItem> Load(const QString& FileName);
    // A new entry to be saved into the folder.
    static std::shared_ptr<CalendarItem> Create(const QString& Folder);

private:
    QString m_entryId;
    QString m_fileName;
    QString m_folder;
    QDateTime m_lastModification;
    QList<CalendarUserProperty> m_userProperties;
    // Lines of the event this program does not read (unfolded), and the text around the event.
    QStringList m_otherEventLines;
    QStringList m_otherAlarmLines;
    QStringList m_linesBefore;
    QStringList m_linesAfter;
};

// The entries of a calendar folder. Slots whose file cannot be read stay empty places: they are counted
// and given out as null, never deleted.
class CalendarItems
{
public:
    CalendarItems() = default;
    explicit CalendarItems(const QString& Folder);

    int Count() const { return m_items.size(); }
    // 1-based; raises for an index outside the collection; null for an unreadable entry.
    std::shared_ptr<CalendarItem> Item(int Index) const;
    // Entries that start after StartAfter and end before EndBefore, unreadable ones left out.
    CalendarItems Restrict(const QDateTime& StartAfter, const QDateTime& EndBefore) const;
    // Ascending (or descending) by start; empty places last.
    void SortByStart(bool Descending = false);
    // A new entry of the folder, not saved and not counted.
    std::shared_ptr<CalendarItem> Add() const;
    QString Folder() const { return m_folder; }

private:
    QString m_folder;
    QList<std::shared_ptr<CalendarItem>> m_items;
};

class CalendarFolder
{
public:
    CalendarFolder() = default;
    explicit CalendarFolder(const QString& Path);

    bool IsValid() const { return !m_path.isEmpty(); }
    QString Name() const;
    QString Path() const { return m_path; }
    // Holds the vdir "displayname" or "color" file or ".ics" entries.
    bool IsCalendar() const;
    // Sub-folders by name (hidden ones left out).
    QList<CalendarFolder> Folders() const;
    // The sub-folder of that name; raises when there is none.
    CalendarFolder Folder(const QString& Name) const;
    CalendarItems Items() const { return CalendarItems(m_path); }

private:
    QString m_path;
};

// The store root, logged on to.
class CalendarStore
{
public:
    // Raises when the root (with a profile, its subfolder) is missing or cannot be read.
    CalendarStore(const QString& Root, const QString& Profile);

    QString Root() const { return m_root; }
    // The stores.
    QList<CalendarFolder> Folders() const;
    CalendarFolder Folder(const QString& Name) const;
    // "Kalender" of the first store, made (with the store "Persönliche Ordner" when there is none) when
    // missing.
    CalendarFolder DefaultCalendar() const;
    // A "\"-separated path from the store down; raises for an unknown name.
    CalendarFolder FolderByPath(const QString& Path) const;

private:
    QString m_root;
};

} // namespace office
