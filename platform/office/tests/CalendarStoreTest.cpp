// The calendar store on a temporary folder: entries as other calendar programs write them, what this
// program keeps of them, and entries that cannot be read.
#include "platform/office/CalendarStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using office::CalendarError;
using office::CalendarItem;
using office::CalendarItems;
using office::CalendarStore;

namespace {

void writeFile(const QString& name, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray readFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An entry of another program: folded lines, escapes, a UTC time, a zone it names, a rule, an alarm
// and properties this program does not know.
const char* const kForeign = "BEGIN:VCALENDAR\r\n"
                             "VERSION:2.0\r\n"
                             "PRODID:-//Anderes Programm//DE\r\n"
                             "BEGIN:VEVENT\r\n"
                             "UID:fremd-1@example.org\r\n"
                             "DTSTAMP:20260101T000000Z\r\n"
                             "DTSTART:20260503T060000Z\r\n"
                             "DURATION:PT1H30M\r\n"
                             "SUMMARY:Kehrung Huber\\, Haus\r\n"
                             "  2\r\n"
                             "DESCRIPTION:Zeile 1\\nZeile 2\r\n"
                             "CATEGORIES:Kehrung,Meister\r\n"
                             "RRULE:FREQ=WEEKLY;COUNT=3\r\n"
                             "X-RVID;VALUE=INTEGER:42\r\n"
                             "X-APPLE-TRAVEL;X-TITLE=\"a:b\":wert\r\n"
                             "BEGIN:VALARM\r\n"
                             "ACTION:AUDIO\r\n"
                             "TRIGGER:-PT15M\r\n"
                             "END:VALARM\r\n"
                             "END:VEVENT\r\n"
                             "END:VCALENDAR\r\n";

TEST(CalendarStore, ReadsAnEntryOfAnotherProgramAndKeepsWhatItDoesNotKnow)
{
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("S/K/fremd.ics"));
    writeFile(file, kForeign);
    auto item = CalendarItem::Load(file);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->EntryID(), QStringLiteral("fremd-1@example.org"));
    EXPECT_EQ(item->Subject, QStringLiteral("Kehrung Huber, Haus 2"));
    EXPECT_EQ(item->Body, QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(item->Categories, QStringLiteral("Kehrung; Meister"));
    const QDateTime start = QDateTime(QDate(2026, 5, 3), QTime(6, 0), Qt::UTC).toLocalTime();
    EXPECT_EQ(item->Start, start);
    EXPECT_EQ(item->End, start.addSecs(90 * 60));
    EXPECT_TRUE(item->ReminderSet);
    EXPECT_EQ(item->ReminderMinutesBeforeStart, 15);
    ASSERT_GE(item->FindUserProperty(QStringLiteral("rvid")), 0);
    EXPECT_EQ(item->UserProperties()[item->FindUserProperty(QStringLiteral("RVID"))].Value.toLongLong(), 42);

    item->Subject = QStringLiteral("Neu");
    item->Save();
    const QByteArray saved = readFile(file);
    EXPECT_TRUE(saved.contains("RRULE:FREQ=WEEKLY;COUNT=3"));
    EXPECT_TRUE(saved.contains("X-APPLE-TRAVEL;X-TITLE=\"a:b\":wert"));
    EXPECT_TRUE(saved.contains("ACTION:AUDIO"));
    EXPECT_TRUE(saved.contains("PRODID:-//Anderes Programm//DE"));
    auto again = CalendarItem::Load(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Subject, QStringLiteral("Neu"));
    EXPECT_EQ(again->Body, item->Body);
    EXPECT_EQ(again->ReminderMinutesBeforeStart, 15);
}

TEST(CalendarStore, UnreadableEntriesAreEmptyPlacesThatStay)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("S/K"));
    writeFile(folder + QStringLiteral("/a.ics"), kForeign);
    writeFile(folder + QStringLiteral("/b.ics"),
              "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:ohne Beginn\r\n");
    writeFile(folder + QStringLiteral("/c.ics"), QByteArray("\xff\xfe\x00garbage", 11));
    CalendarItems items(folder);
    ASSERT_EQ(items.Count(), 3);
    EXPECT_TRUE(items.Item(1));
    EXPECT_FALSE(items.Item(2));
    EXPECT_FALSE(items.Item(3));
    EXPECT_THROW(items.Item(4), CalendarError);
    items.SortByStart();
    EXPECT_TRUE(items.Item(1));
    EXPECT_EQ(
        items.Restrict(QDateTime(QDate(2000, 1, 1), QTime()), QDateTime(QDate(2100, 1, 1), QTime())).Count(),
        1);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/b.ics")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/c.ics")));
}

TEST(CalendarStore, ABareOrCutEventIsWrittenInsideACalendar)
{
    for (const QByteArray& text :
         {QByteArray("BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260503T080000\r\nEND:VEVENT\r\n"),
          QByteArray(
              "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260503T080000\r\nEND:VEVENT\r\n")}) {
        CalendarItem item;
        ASSERT_TRUE(item.Parse(text));
        const QByteArray written = item.ToICalendar();
        EXPECT_TRUE(written.startsWith("BEGIN:VCALENDAR\r\n")) << written.constData();
        EXPECT_TRUE(written.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n")) << written.constData();
        EXPECT_EQ(written.count("BEGIN:VCALENDAR"), 1);
    }
}

TEST(CalendarStore, NewEntriesAreNamedAfterTheirUidAndFoldLongLines)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("S/K"));
    QDir().mkpath(folder);
    auto item = CalendarItems(folder).Add();
    item->Subject = QString(60, QChar(0x00e4)); // 120 octets in UTF-8
    item->Start = QDateTime(QDate(2026, 5, 3), QTime(8, 0));
    item->End = item->Start.addSecs(3600);
    item->Save();
    EXPECT_EQ(item->FileName(), QDir(folder).filePath(item->EntryID() + QStringLiteral(".ics")));
    for (const QByteArray& line : readFile(item->FileName()).split('\n'))
        EXPECT_LE(line.size(), 76);
    EXPECT_EQ(item->LastModificationTime(),
              QFileInfo(item->FileName())
                  .lastModified()
                  .addMSecs(-QFileInfo(item->FileName()).lastModified().time().msec()));
    auto again = CalendarItem::Load(item->FileName());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Subject, item->Subject);
    item->Delete();
    EXPECT_FALSE(QFile::exists(item->FileName()));
}

TEST(CalendarStore, MissingRootRaisesAndTheDefaultCalendarIsMade)
{
    QTemporaryDir root;
    EXPECT_THROW(CalendarStore(root.filePath(QStringLiteral("fehlt")), QString()), CalendarError);
    EXPECT_THROW(CalendarStore(root.path(), QStringLiteral("fehlt")), CalendarError);
    EXPECT_THROW(CalendarStore(root.path(), QStringLiteral("..")), CalendarError);
    CalendarStore store(root.path(), QString());
    const auto calendar = store.DefaultCalendar();
    EXPECT_EQ(calendar.Name(), QStringLiteral("Kalender"));
    EXPECT_TRUE(calendar.IsCalendar());
    EXPECT_EQ(store.DefaultCalendar().Path(), calendar.Path());
    EXPECT_EQ(store.FolderByPath(QStringLiteral("persönliche ordner\\KALENDER")).Path(), calendar.Path());
    EXPECT_THROW(store.FolderByPath(QStringLiteral("Persönliche Ordner\\..")), CalendarError);
}

} // namespace
