/*
 * Runs the product's update module as a program start would, against the fixture's update server
 * and a scratch Firebird database. One group of tests calls InstalledList alone and compares its
 * lines, built from program files, rows of UPDATES and the stored database version. The other
 * group starts the download thread and pumps the main event loop until the module has let go of
 * it. What a run did is then read from three places: the rows in UPDATES, "LiveUpdate.log" and the
 * message boxes, which the fixture records instead of showing.
 */
#include "admin/liveupdate/DatenRVLiveUpdate.h"
#include "admin/liveupdate/LiveUpdateClass.h"
#include "admin/liveupdate/tests/UpdateServerFixture.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QCoreApplication>
#include <QFile>

namespace {

using namespace liveupdate::testing;
using schema::testing::SchemaTestDatabase;

// Commits in a transaction of its own, because other transactions do not see uncommitted Firebird
// changes and the module would miss the row.
void execute(fb::Database& db, const QString& sql)
{
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.prepare(sql);
    st.execute();
    tr.commit();
}

// The product module with a record of where the run's progress arrived.
class RecordingLiveUpdate : public TDMRVLiveUpdate
{
public:
    using TDMRVLiveUpdate::TDMRVLiveUpdate;
    // Stays true once a single call came from another thread; later calls do not reset it.
    bool progressOutsideMainThread = false;
    int progressCalls = 0;

protected:
    // Keeps the base class's thread but puts a recording handler in the place of OnProgress. The
    // handler captures this, so the module has to outlive the run; runToEnd sees to that by
    // returning only when the thread is gone.
    TLiveUpdateClass* CreateThread(const QStringList& Installed) override
    {
        TLiveUpdateClass* thread = TDMRVLiveUpdate::CreateThread(Installed);
        thread->OnProgress = [this](int, const QString&, int, const QString&) {
            ++progressCalls;
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                progressOutsideMainThread = true;
        };
        return thread;
    }
};

class DatenRVLiveUpdateTest : public UpdateServerFixture
{
public:
    void SetUp() override
    {
        UpdateServerFixture::SetUp();
        // These two values make up the first line of the installed list, "Firma A;4711".
        writeMachineValue("Firma", QStringLiteral("Firma A"));
        writeMachineValue("Installationsnummer", QStringLiteral("4711"));
        // Answers each box with OK at once, so that a run does not wait for a user, and keeps the
        // text for the tests to compare.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The recording function captures this test object and must not stay set after it is gone.
        SetMessageDlgFunction(nullptr);
        UpdateServerFixture::TearDown();
    }
    // Runs the module's thread to its end.
    void runToEnd(TDMLiveUpdate& module)
    {
        module.StartDownload();
        // Thread() turning null marks the end of the run. The loop has to process events, since
        // calls that the thread queues for the main thread are delivered here; waiting for more
        // events keeps it from spinning.
        while (module.Thread())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // A log that does not exist gives the same empty string as an empty one.
    QString logText() const
    {
        QFile log(path("prog/Temp/LiveUpdate.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QStringList boxes;
};

TEST_F(DatenRVLiveUpdateTest, InstalledListFromFilesRowsAndDatabaseVersion)
{
    SchemaTestDatabase db;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LIVEUPDATE_STAMPED_PROGRAM), path("prog/Ruvexa")));
    // Component 6 takes its version from this option: the list says 3.8.5 although a package 3.9.0
    // waits in UPDATES.
    execute(db.db(), QStringLiteral("UPDATE OPTIONS SET WERT='3.8.5' WHERE NAME='DB_VERSION'"));
    execute(db.db(), QStringLiteral("INSERT INTO UPDATES (NR, VERSION) VALUES (1, '3.9.0.0')"));
    execute(db.db(), QStringLiteral("INSERT INTO UPDATES (NR, VERSION) VALUES (6, '3.9.0')"));
    // Two packages wait for component 10, and the list names the higher version, 3.8.1.0.
    execute(db.db(), QStringLiteral("INSERT INTO UPDATES (NR, VERSION) VALUES (10, '3.8.0.5')"));
    execute(db.db(), QStringLiteral("INSERT INTO UPDATES (NR, VERSION) VALUES (10, '3.8.1.0')"));
    execute(db.db(), QStringLiteral("INSERT INTO UPDATES (NR, VERSION) VALUES (20, '3.8.0.7')"));
    execute(db.db(), QStringLiteral("INSERT INTO UPDATES (NR, VERSION) VALUES (31, '3.8.0.20')"));
    // Neither the installer (20, 30) nor its file exists; "Application.ini" (32) carries no version.
    TDMRVLiveUpdate module(&db.db());
    const QStringList list = module.InstalledList();
    const QStringList head{
        QStringLiteral("Firma A;4711"), QStringLiteral("1=3.8.0.12"), QStringLiteral("2=0.0.0.0"),
        QStringLiteral("3=0.0.0.0"),    QStringLiteral("4=0.0.0.0"),  QStringLiteral("5=0.0.0.0"),
        QStringLiteral("6=3.8.5"),      QStringLiteral("7=0.0.0.0"),  QStringLiteral("8=0.0.0.0"),
        QStringLiteral("9=0.0.0.0"),    QStringLiteral("10=3.8.1.0"), QStringLiteral("11=3.8.0.12"),
        QStringLiteral("12=0.0.0.0"),   QStringLiteral("20=0.0.0.0"), QStringLiteral("30=0.0.0.0"),
        QStringLiteral("31=3.8.0.20"),  QStringLiteral("33=0.0.0.0")};
    // Only the start is compared, since the list goes on after 33, as the check for 160 shows.
    EXPECT_EQ(list.mid(0, head.size()), head);
    // Numbers without a file entry and files without a version give no line.
    for (const char* missing : {"32=", "44=", "600="})
        EXPECT_FALSE(std::any_of(list.begin(), list.end(), [&](const QString& l) {
            // The "=" in the prefix keeps "32=" from matching a longer number such as 320.
            return l.startsWith(QLatin1String(missing));
        })) << missing;
    EXPECT_TRUE(list.contains(QStringLiteral("160=0.0.0.0")));
    // The waiting installer package of a missing installer is dropped, so that it is fetched again.
    EXPECT_EQ(UpdateRows(db.db()), (QStringList{QStringLiteral("1=3.9.0.0"), QStringLiteral("6=3.9.0"),
                                                QStringLiteral("10=3.8.0.5"), QStringLiteral("10=3.8.1.0"),
                                                QStringLiteral("31=3.8.0.20")}));
}

// A journeyman may not delete update packages: his start still builds the list, and the waiting
// installer package of a missing installer stays for the next start of a role that installs updates.
TEST_F(DatenRVLiveUpdateTest, AJourneymansListLeavesThePackagesHeMayNotDelete)
{
    SchemaTestDatabase db;
    execute(db.db(), QStringLiteral("INSERT INTO UPDATES (NR, VERSION) VALUES (20, '3.8.0.7')"));
    // The role has to be granted before ANNA attaches with it, as Firebird gives a user only roles
    // granted to him.
    db.db().executeImmediate(QStringLiteral("GRANT ROLLE_GESELLE TO ANNA"));
    auto journeyman = db.attachAnother(QStringLiteral("ANNA"), QStringLiteral("ROLLE_GESELLE"));
    TDMRVLiveUpdate module(journeyman.get());
    QStringList list;
    EXPECT_NO_THROW(list = module.InstalledList());
    EXPECT_TRUE(list.contains(QStringLiteral("20=0.0.0.0")));
    journeyman->detach();
    EXPECT_EQ(UpdateRows(db.db()), QStringList{QStringLiteral("20=3.8.0.7")});
}

TEST_F(DatenRVLiveUpdateTest, ThreadRunStoresLogsAndReportsInTheMainThread)
{
    // The missing second package costs only a log line; the first is stored all the same.
    serve(kPrimary, QStringLiteral("UpdInf.txt"), "21;3.8.0.5;Setup.exe\r\n22;3.8.0.5;Missing.exe");
    serve(kPrimary, QStringLiteral("Setup.exe"), "Setup.");
    startServer();
    SchemaTestDatabase db;
    RecordingLiveUpdate module(&db.db());
    runToEnd(module);
    EXPECT_EQ(UpdateRows(db.db()), QStringList{QStringLiteral("21=3.8.0.5")});
    EXPECT_EQ(logText(), QStringLiteral("Datei \"Missing.exe\" nicht am Server gefunden!\r\n"));
    // Without at least one call the thread check below would pass without having tested anything.
    EXPECT_GT(module.progressCalls, 0);
    EXPECT_FALSE(module.progressOutsideMainThread);
    EXPECT_EQ(boxes, QStringList());
}

TEST_F(DatenRVLiveUpdateTest, RunWithoutServerReportsTheMissingConnection)
{
    // Nothing listens on this port.
    writeMachineValue("UpdateServer", QStringLiteral("http://127.0.0.1:%1").arg(FreePort()));
    SchemaTestDatabase db;
    TDMRVLiveUpdate module(&db.db());
    runToEnd(module);
    // The log names the missing index, while the box speaks of the connection, because no server
    // answered at all.
    EXPECT_EQ(logText(), QStringLiteral("Indexfile \"UpdInf.txt\" nicht am Host gefunden\r\n"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "Überprüfung auf aktuelle Updates war nicht erfolgreich:\r\nEs konnte "
                         "keine Internetverbindung hergestellt werden.")});
    EXPECT_EQ(UpdateRows(db.db()), QStringList());
}

// A server that answers with what its signed list refuses is reachable: the window names what was
// refused, as the log does (in UTF-8, as the server names its files).
TEST_F(DatenRVLiveUpdateTest, RefusalsAreShownWithTheirReason)
{
    const struct
    {
        const char* name;
        // Runs when the server is already up, so that it changes files whose list has been signed.
        std::function<void(DatenRVLiveUpdateTest&)> spoil;
        QString box;
    } cases[] = {
        {"list signed by another key", [](DatenRVLiveUpdateTest& t) { t.signLists(SigningKey()); },
         QStringLiteral(
             "Überprüfung auf aktuelle Updates war nicht erfolgreich:\r\nSignatur der Update-Liste "
             "ungültig")},
        {"package changed after signing",
         [](DatenRVLiveUpdateTest& t) { t.serve(kPrimary, QStringLiteral("Säge.exe"), "Säge!", false); },
         QStringLiteral("Folgende Updates wurden nicht übernommen:\r\nDatei \"Säge.exe\" ist beschädigt oder "
                        "nicht signiert!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files, sums and boxes of the previous case would otherwise leak into this one.
        QDir(path("srv")).removeRecursively();
        sums.clear();
        boxes.clear();
        serve(kPrimary, QStringLiteral("UpdInf.txt"), "21;3.8.0.5;Säge.exe");
        serve(kPrimary, QStringLiteral("Säge.exe"), "Säge.");
        startServer();
        c.spoil(*this);
        SchemaTestDatabase db;
        TDMRVLiveUpdate module(&db.db());
        runToEnd(module);
        EXPECT_EQ(boxes, QStringList{c.box});
        // The log lacks the heading of the box: section drops the text before the first line
        // break, which leaves for example "Signatur der Update-Liste ungültig".
        EXPECT_EQ(logText(), c.box.section(QStringLiteral("\r\n"), 1) + QStringLiteral("\r\n"));
        EXPECT_EQ(UpdateRows(db.db()), QStringList());
        server.reset();
    }
}

TEST_F(DatenRVLiveUpdateTest, StartWithoutDatabaseShowsTheFailure)
{
    TDMRVLiveUpdate module(static_cast<fb::Database*>(nullptr));
    // No event loop is needed here: the failure is shown before StartDownload returns, and no
    // thread is left behind.
    module.StartDownload();
    EXPECT_EQ(module.Thread(), nullptr);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("LiveUpdate konnte nicht durchgeführt werden")});
}

} // namespace
