// The calendar connection on a store in a temporary folder: paths, the calendar list, the day
// restriction, writing entries, and another calendar program (python3-icalendar) reading and changing
// what was written.
#include "interfaces/calendar/ZPOutlookSource.h"

#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Missing parent folders are made first, because opening a QFile for writing does not create them.
// The return type has to stay void: ASSERT_TRUE leaves the function with a plain return.
void touch(const QString& file, const QByteArray& text = QByteArray())
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class OutlookConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry.isValid() && store.isValid());
        // The per-user root is moved to the temporary folder before the key is opened; in the
        // other order the store path would be written below the root that was set before.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(("\\" + GetUserRegistryBase() + s("Outlook")).toStdString(), true));
        reg.WriteString("Kalenderordner", store.path().toStdString());
        // Stores "Postfach" and "Archiv"; "Postfach\Kalender" is one, "Postfach\Gruppen\Team\Urlaub"
        // lies below two ordinary folders, "Postfach\Kalender\Unter" inside a calendar.
        touch(store.filePath(s("Postfach/Kalender/displayname")), "Kalender");
        touch(store.filePath(s("Postfach/Kalender/Unter/color")), "#ff0000");
        touch(store.filePath(s("Postfach/Gruppen/Team/Urlaub/displayname")), "Urlaub");
        // Neither displayname nor color lies here, so Notizen counts as an ordinary folder: the
        // calendar list must leave it out, while the folder tree still shows it.
        touch(store.filePath(s("Postfach/Notizen/readme.txt")), "keine Termine");
        // A color file alone is enough to make a folder a calendar; Alt has no displayname and is
        // still expected in the list.
        touch(store.filePath(s("Archiv/Alt/color")), "#00ff00");
    }
    // The root folder is static state that outlives the fixture, so it is taken off the temporary
    // folder here, before the member that owns that folder is destroyed.
    void TearDown() override { Registry::setRootFolder(RegistryRoot::CurrentUser, std::string()); }

    // Local time in May 2026: at(4, 0, 30) is 4 May, 00:30.
    static QDateTime at(int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2026, 5, day), QTime(hour, minute));
    }

    // The connection must already have a folder, since NewAppointmentItem gives null without one
    // and the returned id would then be empty. With a folder, the id is also the name of the
    // entry's file without ".ics". The four user properties cover both types, number (3) and text
    // (1).
    QString writeEntry(TZPOutlookConnection& c, const QDateTime& start, const QDateTime& end,
                       const QString& subject, const QVariant& reminder = QVariant(), bool allDay = false)
    {
        return WriteAppointmentItem(c.NewAppointmentItem(), subject, s("Text"), s("Ort"),
                                    s("Kehrung; Anna Berger"), s("Ruvexa"), start, end, reminder, allDay,
                                    {{s("RVID"), 3, 17},
                                     {s("RVMitarbeiter"), 1, s("A")},
                                     {s("RVIDTyp"), 3, 1},
                                     {s("RVKalenderID"), 3, 4}});
    }

    QTemporaryDir registry;
    QTemporaryDir store;
};

TEST_F(OutlookConnection, LogonNeedsAReadableStoreAndLogoffNeverFails)
{
    TZPOutlookConnection c;
    // The profile names a subfolder of the store that does not exist, so logging on raises and the
    // connection stays off. The same object can log on once the profile is cleared.
    c.SetProfile(s("fehlt"));
    EXPECT_THROW(c.SetActive(true), office::CalendarError);
    EXPECT_FALSE(c.Active());
    c.SetProfile(QString());
    // Password and logon prompt are set to show that neither gets in the way of logging on to
    // plain files.
    c.SetPassword(s("geheim"));
    c.SetLogonPrompt(true);
    c.SetActive(true);
    EXPECT_TRUE(c.Active());
    c.SetActive(false);
    EXPECT_FALSE(c.Active());
    // Once logged off, asking for the folder gives an invalid one instead of raising.
    EXPECT_FALSE(c.GetCalendarFolder().IsValid());
}

TEST_F(OutlookConnection, FolderPathsWalkFromTheStoreDownAndTheSamePathDoesNotReconnect)
{
    TZPOutlookConnection c;
    c.SetActive(true);
    // Switched on first so that the next check proves something: setting a folder path has to
    // switch it off again.
    c.SetDefaultCalendar(true);
    c.SetFolderPath(s("Postfach\\Kalender"));
    EXPECT_FALSE(c.DefaultCalendar());
    EXPECT_TRUE(c.IsFolderPathStored());
    EXPECT_TRUE(c.ConnectedToFolder());
    EXPECT_EQ(c.GetCalendarFolder().Path(), QDir(store.path()).filePath(s("Postfach/Kalender")));
    const QString id = writeEntry(c, at(3, 8), at(3, 9), s("eins"));
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(c.Items().Count(), 0); // the collection is the one of the connection

    // The same path again keeps the collection as it is; another one connects anew.
    c.SetFolderPath(s("Postfach\\Kalender"));
    EXPECT_EQ(c.Items().Count(), 0);
    // Postfach is a store and not a calendar, yet it can be connected. Going there and back is how
    // these tests get the entries read anew, because repeating the current path does nothing.
    c.SetFolderPath(s("Postfach"));
    EXPECT_TRUE(c.ConnectedToFolder());
    c.SetFolderPath(s("Postfach\\Kalender"));
    EXPECT_EQ(c.Items().Count(), 1);

    // A failed change does not fall back to the old folder: the new path is kept, the connection
    // to the former folder is gone, and no new entry can be made.
    EXPECT_THROW(c.SetFolderPath(s("Postfach\\Fehlt")), office::CalendarError);
    EXPECT_FALSE(c.ConnectedToFolder());
    EXPECT_EQ(c.FolderPath(), s("Postfach\\Fehlt"));
    EXPECT_FALSE(c.NewAppointmentItem());
}

TEST_F(OutlookConnection, ListsCalendarsWithTheirPathsAndNotThoseInsideACalendar)
{
    TZPOutlookConnection c;
    TOutlookCalendarList list;
    c.ListCalendars(&list);
    EXPECT_TRUE(list.isEmpty()); // not logged on
    c.SetActive(true);
    // A leftover line that must be gone afterwards: the list is replaced, not added to.
    list.append({s("alt"), {}});
    c.ListCalendars(&list);
    QStringList paths;
    QStringList names;
    for (const auto& line : list) {
        paths << line.first;
        names << line.second.DisplayName;
        EXPECT_EQ(line.second.FolderPath, line.first);
        // The color files are not what fills this value: Alt's says #00ff00, and the list carries
        // 0xFFFF for it like for the others.
        EXPECT_EQ(line.second.Color, 0xFFFF);
    }
    // The walk goes depth first in name order, so Gruppen and what lies below it come before
    // Kalender. It does not descend into a calendar, which is why Postfach\Kalender\Unter is
    // absent.
    EXPECT_EQ(paths,
              (QStringList{s("Archiv\\Alt"), s("Postfach\\Gruppen\\Team\\Urlaub"), s("Postfach\\Kalender")}));
    // The last part of the path comes first and the whole rest goes into the brackets, so a
    // calendar three levels below its store shows all folders above it.
    EXPECT_EQ(names, (QStringList{s("Alt (Archiv)"), s("Urlaub (Postfach\\Gruppen\\Team)"),
                                  s("Kalender (Postfach)")}));
    c.SetFolderPath(paths[1]);
    EXPECT_TRUE(c.ConnectedToFolder());
}

TEST_F(OutlookConnection, OneDayKeepsItsEntriesAndDropsOneEndingAfterMidnight)
{
    TZPOutlookConnection c;
    c.SetActive(true);
    c.SetFolderPath(s("Postfach\\Kalender"));
    writeEntry(c, at(3, 8), at(3, 9), s("behalten"));
    // Starts on the chosen day but ends at 00:30 on the next, so the restriction drops it.
    writeEntry(c, at(3, 23), at(4, 0, 30), s("zu lang"));
    writeEntry(c, at(3, 6), at(3, 7), s("frueher"));
    // The opposite case: it ends on the chosen day but starts at 23:59 the day before, and is
    // dropped too. An entry has to lie within the range at both ends.
    writeEntry(c, at(2, 23, 59), at(3, 0, 10), s("Vortag"));
    c.SetFolderPath(s("Postfach"));
    c.SetFolderPath(s("Postfach\\Kalender"));
    ASSERT_EQ(c.RestrictedItems().Count(), 4);
    // Both dates belong to the range, so the same date twice means that one whole day.
    c.RestrictToDates(QDate(2026, 5, 3), QDate(2026, 5, 3));
    ASSERT_EQ(c.RestrictedItems().Count(), 2);
    // The entries come by start time and not in the order of writing: the one at 6:00 was written
    // after the one at 8:00. The index counts from 1, so 3 is already outside a collection of two.
    EXPECT_EQ(c.GetAppointmentItem(c.RestrictedItems(), 1)->Subject, s("frueher"));
    EXPECT_EQ(c.GetAppointmentItem(c.RestrictedItems(), 2)->Subject, s("behalten"));
    EXPECT_THROW(c.GetAppointmentItem(c.RestrictedItems(), 3), office::CalendarError);
    c.ResetRestriction();
    EXPECT_EQ(c.RestrictedItems().Count(), 4);
}

TEST_F(OutlookConnection, RemindersAndUserPropertiesAsWritten)
{
    TZPOutlookConnection c;
    c.SetActive(true);
    c.SetFolderPath(s("Postfach\\Kalender"));
    struct Case
    {
        QVariant reminder;
        bool set;
        int minutes;
    };
    // Zero is a real reminder, due at the start itself; a null value and a negative one both mean
    // none. The minutes of those two cases are not compared.
    for (const Case& k :
         {Case{0, true, 0}, Case{QVariant(), false, 0}, Case{-5, false, 0}, Case{30, true, 30}}) {
        auto item = c.NewAppointmentItem();
        WriteAppointmentItem(item, s("x"), {}, {}, {}, {}, at(3, 8), at(3, 9), k.reminder, false, {});
        // Loading the file again checks what was saved and not merely what the object in memory
        // holds.
        const auto back = office::CalendarItem::Load(item->FileName());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->ReminderSet, k.set) << k.reminder.toString().toStdString();
        if (k.set) EXPECT_EQ(back->ReminderMinutesBeforeStart, k.minutes);
    }

    auto item = c.NewAppointmentItem();
    WriteAppointmentItem(item, s("x"), {}, {}, {}, {}, at(3, 8), at(3, 9), {}, false,
                         {{s("RVID"), 3, 1}, {s("RVMitarbeiter"), 1, s("A")}});
    // The name is matched without regard to case, so "rvid" overwrites RVID (1 becomes 2) and adds
    // no third property. RVMitarbeiter is not in this second list and keeps its value.
    WriteAppointmentItem(item, s("x"), {}, {}, {}, {}, at(3, 8), at(3, 9), {}, false, {{s("rvid"), 3, 2}});
    EXPECT_EQ(item->UserProperties().size(), 2);
    const auto back = office::CalendarItem::Load(item->FileName());
    EXPECT_EQ(GetItemUserProperty(back, s("RVID")).toInt(), 2);
    EXPECT_EQ(GetItemUserProperty(back, s("RVMitarbeiter")).toString(), s("A"));
    EXPECT_FALSE(GetItemUserProperty(back, s("RVKalenderID")).isValid());
    EXPECT_FALSE(GetItemUserProperty(nullptr, s("RVID")).isValid());
    EXPECT_TRUE(
        WriteAppointmentItem(nullptr, s("x"), {}, {}, {}, {}, at(3, 8), at(3, 9), {}, false, {}).isEmpty());
}

// Another calendar program: python3-icalendar reads every file written here and changes one.
TEST_F(OutlookConnection, AnotherCalendarProgramReadsAndChangesTheEntries)
{
    const QString oracle = QStringLiteral(RUVEXA_ICAL_ORACLE);
    QProcess probe;
    // A failed import or a missing interpreter skips the test, as the module is no requirement for
    // the program itself.
    probe.start(s("/usr/bin/python3"), {s("-c"), s("import icalendar")});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) GTEST_SKIP() << "python3-icalendar missing";

    TZPOutlookConnection c;
    c.SetActive(true);
    c.SetFolderPath(s("Postfach\\Kalender"));
    // Colon, comma, quotes and semicolon are in the subject on purpose: iCalendar text has to
    // escape some of them, and the other program must get the subject back unchanged.
    const QString single = writeEntry(c, at(3, 8), at(3, 9, 30), s("Huber: Kehrung, \"Haus\"; 2"), 15);
    // An all-day entry with a time of day and no end. The file holds just the date 2026-05-04 and
    // no end; loading it gives 4 May 0:00 to 5 May 0:00.
    const QString allDay = writeEntry(c, at(4, 7), QDateTime(), s("Route 1 (3)"), QVariant(), true);
    const QString folder = c.GetCalendarFolder().Path();

    QProcess p;
    // The script answers with one line of JSON for each file, in the order of the arguments.
    p.start(s("/usr/bin/python3"),
            {oracle, s("read"), folder + u'/' + single + s(".ics"), folder + u'/' + allDay + s(".ics")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first[s("uid")].toString(), single);
    EXPECT_EQ(first[s("summary")].toString(), s("Huber: Kehrung, \"Haus\"; 2"));
    EXPECT_EQ(first[s("dtstart")].toString(), s("2026-05-03T08:00:00"));
    EXPECT_EQ(first[s("dtend")].toString(), s("2026-05-03T09:30:00"));
    // The semicolon does not split the text: the categories arrive as a single one.
    EXPECT_EQ(first[s("categories")].toVariant().toStringList(), QStringList{s("Kehrung; Anna Berger")});
    // The reminder of 15 minutes is written as an alarm 15 minutes before the start, hence the
    // minus sign.
    EXPECT_EQ(first[s("alarms")].toVariant().toList(), QVariantList{-15});
    const QJsonObject x = first[s("x")].toObject();
    // User properties get the prefix X- and capital letters; type 3 is written as INTEGER, type 1
    // as TEXT.
    EXPECT_EQ(x[s("X-RVID")].toVariant().toStringList(), (QStringList{s("17"), s("INTEGER")}));
    EXPECT_EQ(x[s("X-RVMITARBEITER")].toVariant().toStringList(), (QStringList{s("A"), s("TEXT")}));
    EXPECT_EQ(x[s("X-RVIDTYP")].toVariant().toStringList(), (QStringList{s("1"), s("INTEGER")}));
    EXPECT_EQ(x[s("X-RVKALENDERID")].toVariant().toStringList(), (QStringList{s("4"), s("INTEGER")}));
    EXPECT_EQ(x[s("X-COMPANIES")].toVariant().toStringList(), (QStringList{s("Ruvexa"), s("TEXT")}));
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second[s("dtstart")].toString(), s("2026-05-04"));
    const auto ganztags = office::CalendarItem::Load(folder + u'/' + allDay + s(".ics"));
    ASSERT_TRUE(ganztags);
    EXPECT_EQ(ganztags->Start, at(4, 0));
    EXPECT_EQ(ganztags->End, at(5, 0));
    EXPECT_TRUE(ganztags->AllDayEvent);
    EXPECT_TRUE(second[s("dtend")].isNull());
    EXPECT_TRUE(second[s("alarms")].toArray().isEmpty());

    // The program's own save set the time it reads back; a change by the other program gives a new one.
    const QString file = folder + u'/' + single + s(".ics");
    {
        // The file's time is put back an hour so that the later comparison does not hang on how
        // quickly the change follows the save. The block closes the file before the other program
        // opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QDateTime before = office::CalendarItem::Load(file)->LastModificationTime();
    QProcess change;
    change.start(s("/usr/bin/python3"), {oracle, s("change"), file, s("Anders")});
    ASSERT_TRUE(change.waitForFinished(60000));
    ASSERT_EQ(change.exitCode(), 0) << change.readAllStandardError().toStdString();
    c.SetFolderPath(s("Postfach"));
    c.SetFolderPath(s("Postfach\\Kalender"));
    c.RestrictToDates(QDate(2026, 5, 3), QDate(2026, 5, 3));
    ASSERT_EQ(c.RestrictedItems().Count(), 1);
    const auto changed = c.GetAppointmentItem(c.RestrictedItems(), 1);
    EXPECT_EQ(changed->Subject, s("Anders"));
    EXPECT_NE(changed->LastModificationTime(), before);
    // The other program rewrote the file, but id, user properties, reminder and categories must
    // survive its change.
    EXPECT_EQ(changed->EntryID(), single);
    EXPECT_EQ(GetItemUserProperty(changed, s("RVMitarbeiter")).toString(), s("A"));
    EXPECT_EQ(GetItemUserProperty(changed, s("RVID")).toInt(), 17);
    EXPECT_TRUE(changed->ReminderSet);
    EXPECT_EQ(changed->ReminderMinutesBeforeStart, 15);
    EXPECT_EQ(changed->Categories, s("Kehrung; Anna Berger"));
}

TEST_F(OutlookConnection, TheEmployeeCalendarsSourceOnceRegisteredListsTheStoresCalendars)
{
    // Before registration the source handed out cannot list folders and raises. This has to run
    // ahead of RegisterCalendarClasses, which changes what CreateOutlookSource returns.
    std::unique_ptr<TSPOutlookSource> before(CreateOutlookSource(nullptr));
    EXPECT_THROW(before->Folders(), ESPOutlookError);
    RegisterCalendarClasses();
    std::unique_ptr<TSPOutlookSource> source(CreateOutlookSource(nullptr));
    ASSERT_TRUE(dynamic_cast<TZPOutlookSource*>(source.get()));
    const QList<TSPOutlookFolder> folders = source->Folders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[1].Name, s("Postfach"));
    EXPECT_EQ(folders[1].DefaultItemType, 0);
    // Unlike the calendar list, the tree keeps ordinary folders: Gruppen, Kalender and Notizen, in
    // that order. Item type 1 marks a calendar, 0 an ordinary folder.
    ASSERT_EQ(folders[1].Folders.size(), 3);
    EXPECT_EQ(folders[1].Folders[1].Name, s("Kalender"));
    EXPECT_EQ(folders[1].Folders[1].DefaultItemType, 1);

    TZPOutlookConnection c;
    c.SetActive(true);
    c.SetFolderPath(s("Postfach\\Kalender"));
    // Entry and calendar are both in place before the source is switched on, and the count is
    // checked right after it.
    writeEntry(c, at(3, 8), at(3, 9), s("eins"));
    source->AddCalendar(s("Postfach\\Kalender"), s("Anna"), Qt::yellow);
    source->SetActive(true);
    ASSERT_EQ(source->Count(), 1);
    EXPECT_EQ(source->Item(0)->Title(), s("eins"));
    EXPECT_EQ(source->Item(0)->Resource(), s("Anna"));
    // Takes the registration back, since it would otherwise carry over into tests that run later
    // in the same process.
    RegisterOutlookSource(nullptr);
}

// Another program's link back up the tree ends the walks instead of running them without end.
TEST_F(OutlookConnection, AFolderLinkedIntoItselfEndsTheWalks)
{
    // Gruppen now contains a link to the store above it, so every pass through it meets the same
    // calendars again under a longer path.
    ASSERT_TRUE(QFile::link(store.filePath(s("Postfach")), store.filePath(s("Postfach/Gruppen/zurueck"))));
    TZPOutlookConnection c;
    c.SetActive(true);
    TOutlookCalendarList list;
    c.ListCalendars(&list);
    // The calendars reached through the link come on top of the usual three; how many depends on
    // where the walk stops. The last line shows that it came back out of Gruppen and went on to
    // Kalender.
    EXPECT_GT(list.size(), 3);
    EXPECT_EQ(list.last().first, s("Postfach\\Kalender"));
    TZPOutlookSource source;
    EXPECT_EQ(source.Folders().size(), 2);
}

// "Show in Outlook" hands the entry's file to the desktop, never starts it.
TEST_F(OutlookConnection, ShowingAnEntryOpensItsFileWithTheDesktop)
{
    // Stands in for the desktop: it notes each address and reports success, so no program is
    // started.
    struct Recorder : ShellBackend
    {
        bool openUrl(const QUrl& url) override
        {
            opened << url;
            return true;
        }
        QList<QUrl> opened;
    } recorder;
    Shell::setBackend(&recorder);
    TZPOutlookConnection c;
    c.SetActive(true);
    c.SetFolderPath(s("Postfach\\Kalender"));
    const QString id = writeEntry(c, at(3, 8), at(3, 9), s("eins"));
    TZPOutlookSource source;
    TSPOutlookItem item;
    // The id is the one thing set on the item, and the source was never switched on: that is
    // enough to find the file.
    item.EntryID = id;
    source.ShowItem(&item);
    item.EntryID = s("fehlt");
    EXPECT_THROW(source.ShowItem(&item), ESPOutlookError);
    // The recorder is a local object, so the shell must let go of it before the test ends.
    Shell::setBackend(nullptr);
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.first().toLocalFile(), c.GetCalendarFolder().Path() + u'/' + id + s(".ics"));
}

} // namespace
