/*
 * Runs the small text helpers, the section list, the access record, the tree node data and the
 * directory monitor thread against fixed inputs. The tests share no state, and all but the last
 * work on local values in the calling thread. The last one needs a running event loop, because the
 * monitor thread hands its changes over to the main thread.
 */
#include "foundation/system/TProcessMonitor.h"
#include "foundation/texts/SmallHelpers.h"
#include "foundation/texts/TAccessRecord.h"
#include "foundation/texts/TNodeData.h"
#include "foundation/texts/TSectionStringList.h"
#include "platform/watch/DirectoryWatch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

TEST(SmallHelpersTest, Subsequences)
{
    const struct
    {
        const char *text, *sought;
        bool contained;
    } cases[] = {{"Rauchfangkehrer", "Rkehr", true},
                 {"abc", "ca", false},
                 {"abc", "", true},
                 {"", "a", false},
                 {"abc", "ABC", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ContainsSubsequence(c.text, c.sought), c.contained) << c.text << "/" << c.sought;
        // Ties the two helpers together: the sought text is contained exactly when it is its own
        // longest common subsequence with the text. For "" and "a" the result is "", which differs
        // from "a", so both say no.
        EXPECT_EQ(LongestCommonSubsequence(c.text, c.sought) == c.sought, c.contained);
    }
    EXPECT_EQ(LongestCommonSubsequence("ABCBDAB", "BDCABA"), "BCBA");
    EXPECT_EQ(LongestCommonSubsequence("ab", "ba"), "a"); // a tie takes the cell above
    EXPECT_EQ(LongestCommonSubsequence("", "abc"), "");
}

TEST(SmallHelpersTest, VersionsAndLeadingZeros)
{
    EXPECT_EQ(GetProgramVersion(), "3.8.0");
    EXPECT_EQ(GetPreviousProgramVersion(), "3.7.0");
    EXPECT_EQ(StripLeadingZeros("000120"), "120");
    // Nothing but zeros leaves an empty text, not a single "0".
    EXPECT_EQ(StripLeadingZeros("000"), "");
    EXPECT_EQ(StripLeadingZeros("a01"), "a01");
}

TEST(TSectionStringListTest, SectionsAndValues)
{
    const TSectionStringList list =
        TSectionStringList::fromText("[Kopf]\r\nx=1\r\n[Emission]\r\nFaktor=1,2 \r\n\r\n"
                                     "Grenze = 5\r\n[Ende]\r\ny=2\r\n[Emission]\r\nz=3\r\n");
    QStringList lines;
    ASSERT_TRUE(list.ReadSection("Emission", lines));
    // Both [Emission] blocks contribute, in file order; the trailing blank and the empty line stay
    // as they are.
    EXPECT_EQ(lines, (QStringList{"Faktor=1,2 ", "", "Grenze = 5", "z=3"}));
    ASSERT_TRUE(list.ReadSection("[Emission]", lines));
    // Still 4 and not 8: the call replaces the contents of the list instead of adding to them.
    EXPECT_EQ(lines.size(), 4);
    EXPECT_FALSE(list.ReadSection("emission", lines)); // "[emission]" is another header
    EXPECT_TRUE(lines.isEmpty());

    // The name matches without regard to case, and the value loses the trailing blank that
    // ReadSection keeps.
    EXPECT_EQ(list.ReadValue("Emission", "faktor", "-"), "1,2");
    EXPECT_EQ(list.ReadValue("Emission", "Grenze", "-"), "-"); // the name part is "Grenze " with a blank
    EXPECT_EQ(list.ReadValue("Fehlt", "x", "-"), "-");
}

TEST(TAccessRecordTest, PersonValidationAndCopies)
{
    TARPerson person;
    person.SetKey("K1");
    person.SetValid(true);
    person.Eintragstyp = "12a";
    person.Validate();
    EXPECT_EQ(person.Messages(), (QStringList{"Kein Name angegeben", "Bankleitzahl ungültig"}));

    // Accepted are an empty code, a sign, hexadecimal digits after $ and leading blanks. The next
    // loop holds the refused forms: a trailing blank, a number too large and a fraction.
    for (const char* bankCode : {"", "19043", "-5", "$1F", " 12"}) {
        person.Name1 = "Muster";
        person.Eintragstyp = bankCode;
        person.Validate();
        EXPECT_TRUE(person.Messages().isEmpty()) << bankCode;
    }
    for (const char* bankCode : {"12 ", "99999999999", "1.5"}) {
        person.Eintragstyp = bankCode;
        person.Validate();
        // One message each time: Validate starts from an empty list and does not add to the
        // earlier result.
        EXPECT_EQ(person.Messages(), QStringList{"Bankleitzahl ungültig"}) << bankCode;
    }

    person.Ort = "Graz";
    person.Nummer = 7;
    TARPerson copy;
    copy.Assign(person);
    EXPECT_EQ(copy.Key(), "K1");
    EXPECT_TRUE(copy.Valid());
    EXPECT_EQ(copy.Ort, "Graz");
    EXPECT_EQ(copy.Nummer, 7);

    copy.SetKey("");
    EXPECT_FALSE(copy.Valid());
    copy.Clear();
    EXPECT_TRUE(copy.Ort.isEmpty());
    EXPECT_EQ(copy.Nummer, 0);
}

TEST(TNodeDataTest, TheNodeCarriesItsData)
{
    QTreeWidgetItem node;
    TAnlNodeData data(&node);
    EXPECT_TRUE(data.Key.isNull());
    EXPECT_TRUE(data.ArchivId.isNull());
    EXPECT_EQ(data.Node, &node);
    EXPECT_EQ(TNodeData::FromNode(&node), &data);
    EXPECT_EQ(TNodeData::FromNode(nullptr), nullptr);
}

TEST(TProcessMonitorTest, HandsChangesToTheMainThreadAndEndsOnStop)
{
    QTemporaryDir dir;
    DirectoryWatch watch;
    ASSERT_TRUE(watch.open(dir.path(), false, DirectoryWatch::FileName));

    QEventLoop loop;
    QObject monitor;
    QList<DirectoryChange> seen;
    Qt::HANDLE handlerThread = nullptr;
    // QPointer turns null once the thread object is deleted, which the last check relies on.
    QPointer<TProcessMonitor> thread =
        new TProcessMonitor(&watch, &monitor, [&](const QList<DirectoryChange>& c) {
            handlerThread = QThread::currentThreadId();
            seen += c;
            // quit only has an effect while exec runs. The handler is delivered in this thread,
            // which handles no events before loop.exec, so the call cannot come too early.
            if (seen.size() >= 1) loop.quit();
        });
    thread->start();
    watch.interrupt(); // a wake-up without changes is ignored
    QFile f(dir.filePath("Scan.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    loop.exec();
    EXPECT_EQ(seen, (QList<DirectoryChange>{{DirectoryChange::Added, "Scan.pdf"}}));
    EXPECT_EQ(handlerThread, QThread::currentThreadId());

    thread->Stop();
    thread->wait();
    QCoreApplication::processEvents();
    // processEvents alone does not carry out deferred deletions outside a running event loop, so
    // they are sent explicitly, after wait has seen the thread end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(thread.isNull()); // it freed itself
}
