// The background loader against the findings database: contents arrive byte for byte in the main
// thread, a cancelled or suspended load reports nothing, an unreachable database leaves the contents
// empty.
#include "documents/modules/DatenBlobLoader.h"
#include "documents/modules/DatenDBTaskLoadBlob.h"
#include "documents/modules/tests/BlobStoreFixture.h"

#include "foundation/data/ZPMemTab.h"
#include "platform/data/Field.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

namespace {

// The real task with a hook after each record, run in the loader's thread.
class HookedLoadTask : public TDMDBTaskLoadBlob
{
public:
    // Static because the load thread makes its task through the factory, so a test never holds the
    // instance. The hook runs in the loader's thread and can hold the load between two records by
    // blocking.
    static inline std::function<void(int Loaded)> afterRecord;
    // Each load gets a new task from the factory, so the count starts again at 1 with every load.
    int loaded = 0;

protected:
    void LoadBlob(TBlobRecord& Record) override
    {
        TDMDBTaskLoadBlob::LoadBlob(Record);
        if (afterRecord) afterRecord(++loaded);
    }
};

class BlobLoaderTest : public BlobStoreTest
{
public:
    TDMBlobLoader loader;
    TZPMemTab list;
    int loadedCalls = 0;
    QObject* loadedSender = nullptr;

    void SetUp() override
    {
        BlobStoreTest::SetUp();
        TSQLLoadThread::SetModuleFactory([] { return std::make_unique<HookedLoadTask>(); });
        list.FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        list.FieldDefs().Add(QStringLiteral("ARCHIVID"), data::FieldType::Integer);
        list.Open();
        loader.OnLoaded = [this](QObject* sender) {
            ++loadedCalls;
            loadedSender = sender;
        };
    }
    void TearDown() override
    {
        // The hooks capture local variables of their test by reference and must not outlive it.
        HookedLoadTask::afterRecord = nullptr;
        TSQLLoadThread::SetModuleFactory(nullptr);
        BlobStoreTest::TearDown();
    }
    // Length and text both depend on the ID, so swapped or shortened contents are noticed: ID 2001
    // gives "2001" 1000 + 2001 = 3001 times, which is 12004 bytes.
    static QByteArray content(int id) { return QByteArray::number(id).repeated(1000 + id); }
    void addRows(int from, int to)
    {
        for (int id = from; id <= to; ++id) {
            list.AppendRecord({id, 0});
            // AddRecord takes its values from the current row of the list, which is the one just
            // appended.
            ASSERT_TRUE(loader.AddRecord(list));
        }
    }
    // Runs the main thread's events until the load has ended and its end was handled.
    void waitForEnd()
    {
        // Events have to be processed while waiting, because calls queued to the loader run in
        // this thread; a plain blocking wait would hold them up.
        while (loader.Running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

} // namespace

TEST_F(BlobLoaderTest, FiftyDocumentsArriveByteForByteOneOfThemFromAnArchive)
{
    registerFindings();
    registerArchive(1, temp->path());
    findings([](fb::Database& db) {
        for (int id = 2001; id <= 2049; ++id)
            db.executeImmediate(QStringLiteral("INSERT INTO DATEN (ID, NAME, DATA, STEUER) VALUES (%1, 'd', "
                                               "'%2', 'S%1')")
                                    .arg(id)
                                    .arg(QString::fromLatin1(content(id))));
    });
    // This document is in the main database, which is registered as archive 1, and not in the
    // findings database. Its list row still says ARCHIVID 0, so the loader has to find the archive
    // itself.
    execute("INSERT INTO DATEN (ID, NAME, DATA) VALUES (2050, 'alt', 'aus dem Archiv')");
    addRows(2001, 2050);

    loader.Start(7);
    waitForEnd();
    ASSERT_EQ(loadedCalls, 1);
    EXPECT_NE(loadedSender, nullptr);
    EXPECT_EQ(loader.RequestNumber(), 7);
    ASSERT_EQ(loader.Records().Size(), 50);
    // The first 49 records must still be in the order they were added; the last one is checked
    // separately because it has no STEUER.
    for (int i = 0; i < 49; ++i) {
        const TBlobRecord* r = loader.Records().GetObject(i);
        EXPECT_EQ(r->Data, content(r->ID)) << r->ID;
        EXPECT_EQ(r->Steuer, "S" + QByteArray::number(r->ID));
    }
    EXPECT_EQ(loader.Records().FindObject(2050)->Data, QByteArray("aus dem Archiv"));
}

TEST_F(BlobLoaderTest, ACancelAfterTheTenthRecordEndsTheLoadWithoutOnLoaded)
{
    findings([](fb::Database&) {});
    // No findings database is registered in this test, so the main database's own DATEN table is
    // the store.
    for (int id = 3001; id <= 3050; ++id)
        temp->db().executeImmediate(QStringLiteral("INSERT INTO DATEN (ID, DATA) VALUES (%1, 'x')").arg(id));
    addRows(3001, 3050);
    QSemaphore cancelled;
    int lastLoaded = 0;
    HookedLoadTask::afterRecord = [&](int loaded) {
        lastLoaded = loaded;
        if (loaded != 10) return;
        // The hook runs in the loader's thread, so the cancel is queued to the main thread. The
        // semaphore holds the loader until it has happened; without it more records could load
        // first and the count of exactly 10 would be chance.
        QMetaObject::invokeMethod(
            &loader,
            [&] {
                // a second start while the load runs changes nothing
                loader.Start(99);
                // False means that a load is still running and ends later; its records are gone
                // only after that end.
                EXPECT_FALSE(loader.Cancel());
                cancelled.release();
            },
            Qt::QueuedConnection);
        cancelled.acquire();
    };
    loader.Start(1);
    waitForEnd();
    EXPECT_EQ(lastLoaded, 10);
    EXPECT_EQ(loadedCalls, 0);
    // Still 1, so the Start(99) during the load did not even replace the request number.
    EXPECT_EQ(loader.RequestNumber(), 1);
    EXPECT_EQ(loader.Records().Size(), 0);

    // Without a load, cancel empties the list and says so.
    addRows(3001, 3002);
    EXPECT_TRUE(loader.Cancel());
    EXPECT_EQ(loader.Records().Size(), 0);
    EXPECT_FALSE(loader.Cancelled());
}

TEST_F(BlobLoaderTest, ASuspendedLoadGivesNoOnLoaded)
{
    // These IDs have no rows in the store. That is enough here, as the hook counts processed
    // records and not contents.
    addRows(4001, 4005);
    QSemaphore suspended;
    HookedLoadTask::afterRecord = [&](int loaded) {
        if (loaded != 2) return;
        QMetaObject::invokeMethod(
            &loader,
            [&] {
                // Suspended while the loader's thread waits after its second record, so three of
                // the five are still open and the load cannot have finished by itself.
                loader.Suspend();
                suspended.release();
            },
            Qt::QueuedConnection);
        suspended.acquire();
    };
    loader.Start(1);
    while (loader.Running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The stopped thread ends and is freed; its end is not reported.
    HookedLoadTask::afterRecord = nullptr;
    addRows(4006, 4006);
    loader.Start(2);
    waitForEnd();
    // The one call belongs to the second load; a late report from the suspended one would make it
    // two.
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_EQ(loader.RequestNumber(), 2);
}

TEST_F(BlobLoaderTest, AnUnreachableDatabaseGivesOnLoadedWithEmptyContents)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"findings database missing",
         [] { registerArchive(0, findingsDir->filePath(QStringLiteral("fehlt.fdb"))); }},
        {"task connection fails",
         [] {
             // Here the store is not the point: the task's own connection is directed at a file
             // that does not exist.
             TSQLLoadThread::SetModuleFactory([] {
                 auto task = std::make_unique<HookedLoadTask>();
                 task->SetDatabaseName(findingsDir->filePath(QStringLiteral("keine-datenbank.fdb")));
                 return task;
             });
         }},
    };
    // The document does exist in the main database, so empty contents come from the failed
    // connection and not from a missing row.
    execute("INSERT INTO DATEN (ID, DATA, STEUER) VALUES (5001, 'a', 'b')");
    for (const Case& c : cases) {
        c.arrange();
        loadedCalls = 0;
        // The loader keeps its records after a load that ended normally, so without this
        // GetObject(0) would return the record of the previous case.
        loader.Records().Clear();
        addRows(5001, 5001);
        loader.Start(1);
        waitForEnd();
        // A failure still has to be reported once, or the caller would wait for the end of the
        // load in vain.
        EXPECT_EQ(loadedCalls, 1) << c.what;
        EXPECT_TRUE(loader.Records().GetObject(0)->Data.isEmpty()) << c.what;
        EXPECT_TRUE(loader.Records().GetObject(0)->Steuer.isEmpty()) << c.what;
    }
}
