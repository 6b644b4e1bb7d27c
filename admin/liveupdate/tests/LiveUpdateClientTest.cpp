/*
 * Tests the update client from single HTTP downloads up to whole runs that end with packages in
 * the UPDATES table. A run gets the installed versions, reads the index from the primary or the
 * fallback folder, checks index and packages against the signed hash list and stores what is newer
 * together with its proof. The tests call Execute directly, so that Loaded, Messages and the rows
 * can be read as soon as it returns. Tests of the connection alone use the fixture's server or a
 * raw server with a fixed reply. In tests that serve files, these come before startServer, and
 * changes that must break the signed list come after it.
 */
#include "admin/liveupdate/DatenStoreDownload.h"
#include "admin/liveupdate/HttpUrlConnection.h"
#include "admin/liveupdate/LiveUpdateClass.h"
#include "admin/liveupdate/tests/UpdateServerFixture.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QBuffer>
#include <QFile>

namespace {

using namespace liveupdate::testing;
using schema::testing::SchemaTestDatabase;

// Connects the run's store module to the test database.
void storeInto(TRVLiveUpdateClass& run, const SchemaTestDatabase& db)
{
    // Copied into the callback, which therefore does not depend on the database object when the
    // run asks for its connection.
    const fb::ConnectionParams params = db.params();
    run.OnGetConnection = [params](QString& name, QStringList& list) {
        name = params.database;
        list = {QStringLiteral("user_name=") + params.user, QStringLiteral("password=") + params.password};
    };
}

// One run: what is installed, what the server holds, and what the run must report and store.
struct RunCase
{
    const char* name;
    // The identity line first, then one "nr=version" for each component, as the update module
    // builds its list.
    QStringList installed;
    // Served files: "<base>|<name>|<contents>", base "3" (primary) or "1" (fallback).
    QStringList files;
    // Entries read "nr;version;file", without the subfolder even if the index gives one.
    QStringList loaded;
    // Ordered by component number, not by the time of storing: the case with two installers loads
    // 20 first but expects 5 first.
    QStringList rows;
    // Whether OnFinished was called. A missing index or package still counts as finished; only a
    // run that breaks off with an error does not.
    bool finished;
    QString message; // a line that Messages must hold, or empty
};

class LiveUpdateClientTest : public UpdateServerFixture
{
public:
    // Each entry needs its three parts, and the contents must not hold a "|", since text after a
    // third one would be dropped. A base other than "3" goes to the fallback folder.
    void serveAll(const QStringList& files)
    {
        for (const QString& entry : files) {
            const QStringList parts = entry.split(QLatin1Char('|'));
            serve(parts[0] == QLatin1String("3") ? kPrimary : kFallback, parts[1], parts[2].toUtf8());
        }
    }
};

// Firm and installation number. The include and exclude lists are searched for either of them, and
// the target field of an index line is compared with them.
const QString kIdentity = QStringLiteral("Firma A;4711");

// The first stored package's contents and proof.
std::pair<QByteArray, TUpdateProof> StoredPackage(fb::Database& db)
{
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    // After DATEN the columns follow the order of the fields in TUpdateProof, because the proof
    // below is filled by position. Swapping two of them would still compile and make a valid proof
    // fail.
    st.prepare(
        QStringLiteral("SELECT DATEN, PRUEFLISTE, SIGNATUR, PRUEFNAME, PRUEFINDEX, INDEXLISTE, INDEXSIGNATUR "
                       "FROM UPDATES ORDER BY ID"));
    st.execute();
    // Stays empty when the table has no row; tests that need a package check the rows first.
    std::pair<QByteArray, TUpdateProof> stored;
    if (st.fetch())
        stored = {st.value(0).toByteArray(),
                  {st.value(1).toByteArray(), st.value(2).toByteArray(), st.value(3).toString(),
                   st.value(4).toByteArray(), st.value(5).toByteArray(), st.value(6).toByteArray()}};
    st.close();
    tr.commit();
    return stored;
}

TEST_F(LiveUpdateClientTest, EdgeCasesOfTheRun)
{
    // Starts the entry for the primary's index; a case appends the index lines to it.
    const QString idx = QStringLiteral("3|UpdInf.txt|");
    const RunCase cases[] = {
        {"newer setup",
         {kIdentity, "21=3.8.0.4"},
         {idx + "21;3.8.0.5;Setup_3805.exe", "3|Setup_3805.exe|S"},
         {"21;3.8.0.5;Setup_3805.exe"},
         {"21=3.8.0.5"},
         true,
         {}},
        {"same setup",
         {kIdentity, "21=3.8.0.5"},
         {idx + "21;3.8.0.5;Setup_3805.exe", "3|Setup_3805.exe|S"},
         {},
         {},
         true,
         {}},
        {"four fields: subfolder",
         {kIdentity, "30=3.8.0.0"},
         {idx + "30;3.8.0.1;Tool.zip;Tools/", "3|Tools/Tool.zip|T"},
         {"30;3.8.0.1;Tool.zip"},
         {"30=3.8.0.1"},
         true,
         {}},
        {"five fields: target, subfolder",
         {kIdentity, "30=3.8.0.0"},
         {idx + "30;3.8.0.1;Tool.zip;Firma A;Tools/;x\r\n30;3.8.0.2;Other.zip;Firma B;Tools/",
          "3|Tools/Tool.zip|T", "3|Tools/Other.zip|O"},
         {"30;3.8.0.1;Tool.zip"},
         {"30=3.8.0.1"},
         true,
         {}},
        {"excluded: no major upgrade, same release and news",
         {kIdentity, "1=3.8.2.0", "11=3.8.2.0"},
         {idx + "1;3.9.0.0;Main39.zip\r\n1;3.8.3.0;Main383.zip\r\n11;3.9.0.0;News.txt",
          "3|ExclUser.txt|firma a", "3|Main39.zip|9", "3|Main383.zip|8", "3|News.txt|N"},
         {"1;3.8.3.0;Main383.zip", "11;3.9.0.0;News.txt"},
         {"1=3.8.3.0", "11=3.9.0.0"},
         true,
         {}},
        {"not excluded: major upgrade too",
         {kIdentity, "1=3.8.2.0"},
         {idx + "1;3.9.0.0;Main39.zip", "3|ExclUser.txt|4712", "3|Main39.zip|9"},
         {"1;3.9.0.0;Main39.zip"},
         {"1=3.9.0.0"},
         true,
         {}},
        {"included list without the installation",
         {kIdentity, "21=3.8.0.4"},
         {idx + "21;3.8.0.5;Setup_3805.exe", "3|InclUser.txt|Firma B\r\n4712", "3|Setup_3805.exe|S"},
         {},
         {},
         true,
         {}},
        {"included list with the installation number",
         {kIdentity, "21=3.8.0.4"},
         {idx + "21;3.8.0.5;Setup_3805.exe", "3|InclUser.txt|Firma B\r\n4711", "3|Setup_3805.exe|S"},
         {"21;3.8.0.5;Setup_3805.exe"},
         {"21=3.8.0.5"},
         true,
         {}},
        {"messages only with this installation as target",
         {kIdentity},
         {idx + "12;1.0.0.1;Msg1.txt\r\n12;1.0.0.2;Msg2.txt;4711;\r\n12;1.0.0.3;Msg3.txt;firma a;",
          "3|Msg1.txt|1", "3|Msg2.txt|2", "3|Msg3.txt|3"},
         {"12;1.0.0.2;Msg2.txt"},
         {"12=1.0.0.2"},
         true,
         {}},
        {"two installer packages replace, two data packages stay",
         {kIdentity, "20=3.8.0.0", "5=3.8.0.0"},
         {idx + "20;3.8.0.5;A.zip\r\n20;3.8.0.6;B.zip\r\n5;3.8.0.5;C.zip\r\n5;3.8.0.6;D.zip", "3|A.zip|a",
          "3|B.zip|b", "3|C.zip|c", "3|D.zip|d"},
         {"20;3.8.0.5;A.zip", "20;3.8.0.6;B.zip", "5;3.8.0.5;C.zip", "5;3.8.0.6;D.zip"},
         {"5=3.8.0.5", "5=3.8.0.6", "20=3.8.0.6"},
         true,
         {}},
        {"primary without index: fallback",
         {kIdentity, "21=3.8.0.4"},
         {"1|UpdInf.txt|21;3.8.0.5;Setup_3805.exe", "1|Setup_3805.exe|S"},
         {"21;3.8.0.5;Setup_3805.exe"},
         {"21=3.8.0.5"},
         true,
         {}},
        {"package missing",
         {kIdentity, "21=3.8.0.4"},
         {idx + "21;3.8.0.5;Setup_3805.exe"},
         {},
         {},
         true,
         QStringLiteral("Datei \"Setup_3805.exe\" nicht am Server gefunden!")},
        {"no index",
         {kIdentity},
         {},
         {},
         {},
         true,
         QStringLiteral("Indexfile \"UpdInf.txt\" nicht am Host gefunden")},
        {"version part not a number",
         {kIdentity, "21=3.8.0.4"},
         {idx + "21;3.x.0.5;Setup_3805.exe"},
         {},
         {},
         false,
         QStringLiteral("Fehler bei Download")},
        {"number not an integer counts 0",
         {kIdentity, "0=1.0.0.0"},
         {idx + "x;3.8.0.5;Zero.zip", "3|Zero.zip|z"},
         {"0;3.8.0.5;Zero.zip"},
         {"0=3.8.0.5"},
         true,
         {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("srv")).removeRecursively();
        sums.clear();
        // Both base folders exist in every case, even where no file is served, so that "no index"
        // tests a missing file and not a missing folder.
        QDir().mkpath(path("srv/files/LiveUpdate3"));
        QDir().mkpath(path("srv/files/LiveUpdate"));
        serveAll(c.files);
        startServer();
        SchemaTestDatabase db;
        auto run = std::make_unique<TRVLiveUpdateClass>(c.installed);
        storeInto(*run, db);
        bool finished = false;
        run->OnFinished = [&](TLiveUpdateClass*) { finished = true; };
        // Runs in the test's own thread, so finished and the lists are final when the call
        // returns.
        run->Execute();
        EXPECT_EQ(run->Loaded, c.loaded) << run->Messages.join(u'|').toStdString();
        // Counts downloads that were stored, not rows left over: two installers of component 20
        // count twice although the second replaces the first.
        EXPECT_EQ(run->LoadedCount, c.loaded.size());
        EXPECT_EQ(UpdateRows(db.db()), c.rows);
        EXPECT_EQ(finished, c.finished);
        // An empty message means that nothing is checked here, not that the run must be silent.
        if (!c.message.isEmpty())
            EXPECT_TRUE(run->Messages.contains(c.message)) << run->Messages.join(u'|').toStdString();
        // The downloaded files are gone from the temporary folder.
        EXPECT_EQ(QDir(path("prog/Temp")).entryList(QDir::Files), QStringList());
        // Stops this case's server before the next case deletes the served folder and starts its
        // own.
        server.reset();
    }
}

TEST_F(LiveUpdateClientTest, AfterTheFallbackServedTheIndexPackagesAreAskedInThePrimaryFirst)
{
    serve(kFallback, QStringLiteral("UpdInf.txt"), "21;3.8.0.5;Setup.exe\r\n22;3.8.0.5;Other.exe");
    // The two folders hold different bytes under the same name, so the stored contents tell which
    // one was asked first.
    serve(kPrimary, QStringLiteral("Setup.exe"), "primary");
    serve(kFallback, QStringLiteral("Setup.exe"), "fallback");
    serve(kFallback, QStringLiteral("Other.exe"), "fallback only");
    startServer();
    SchemaTestDatabase db;
    // Both components are older than the offer, so both packages are requested.
    auto run = std::make_unique<TRVLiveUpdateClass>(QStringList{kIdentity, "21=3.8.0.4", "22=3.8.0.4"});
    storeInto(*run, db);
    run->Execute();
    // The flag comes from "Setup.exe"; the index had to be fetched from the fallback.
    EXPECT_TRUE(run->Connection().PrimaryWorked());
    // The primary served the first package: its plain failure for the second is not retried.
    EXPECT_EQ(UpdateRows(db.db(), true), QStringList{QStringLiteral("21=3.8.0.5:primary")});
    EXPECT_TRUE(run->Messages.contains(QStringLiteral("Datei \"Other.exe\" nicht am Server gefunden!")));
    // The primary's list proves the bytes, the fallback's list the index that offered them.
    const auto [data, proof] = StoredPackage(db.db());
    // Filled only because another folder served the index; with one folder for both, the package's
    // own list covers the index too.
    EXPECT_FALSE(proof.IndexList.isEmpty());
    EXPECT_NE(proof.IndexList, proof.List);
    EXPECT_EQ(TLiveUpdateClass::PackageRefusal(21, QStringLiteral("3.8.0.5"), data, proof), QString());
    TUpdateProof unsigned_ = proof;
    // A genuine signature by the right key, but made over the primary's list. It does not fit the
    // fallback's list, so the index loses its proof and the package is refused although its own
    // bytes still match.
    unsigned_.IndexSignature = proof.Signature;
    EXPECT_FALSE(TLiveUpdateClass::PackageProven(21, QStringLiteral("3.8.0.5"), data, unsigned_));
}

TEST_F(LiveUpdateClientTest, SignedListRefusesWhatDoesNotMatch)
{
    const struct
    {
        const char* name;
        std::function<void(LiveUpdateClientTest&)> spoil;
        QString message;
        // Whether the index itself was accepted. A changed package is found only after that, so it
        // is the one case with true.
        bool indexRead;
    } cases[] = {
        {"changed package byte",
         [](LiveUpdateClientTest& t) { t.serve(kPrimary, QStringLiteral("Setup.exe"), "Setup!", false); },
         QStringLiteral("Datei \"Setup.exe\" ist beschädigt oder nicht signiert!"), true},
        {"changed index",
         [](LiveUpdateClientTest& t) {
             // The signed list still holds the hash of the one-line index. The added line changes
             // that hash, so the index is refused as a whole and "Setup.exe" is not loaded either.
             t.serve(kPrimary, QStringLiteral("UpdInf.txt"), "21;3.8.0.5;Setup.exe\r\n21;3.8.0.6;Evil.exe",
                     false);
         },
         QStringLiteral("Datei \"UpdInf.txt\" ist beschädigt oder nicht signiert!"), false},
        {"missing signature",
         [](LiveUpdateClientTest& t) { QFile::remove(t.path("srv/files/LiveUpdate3/SHA256SUMS.sig")); },
         QStringLiteral("Signatur der Update-Liste ungültig"), false},
        {"foreign key", [](LiveUpdateClientTest& t) { t.signLists(SigningKey()); },
         QStringLiteral("Signatur der Update-Liste ungültig"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("srv")).removeRecursively();
        sums.clear();
        serve(kPrimary, QStringLiteral("UpdInf.txt"), "21;3.8.0.5;Setup.exe");
        serve(kPrimary, QStringLiteral("Setup.exe"), "Setup.");
        startServer();
        // Has to follow startServer, or the change would become part of what is signed.
        c.spoil(*this);
        SchemaTestDatabase db;
        auto run = std::make_unique<TRVLiveUpdateClass>(QStringList{kIdentity, "21=3.8.0.4"});
        storeInto(*run, db);
        bool finished = false;
        run->OnFinished = [&](TLiveUpdateClass*) { finished = true; };
        run->Execute();
        EXPECT_TRUE(run->Messages.contains(c.message)) << run->Messages.join(u'|').toStdString();
        EXPECT_EQ(run->IndexRead, c.indexRead);
        // A refusal is a regular end of the run, unlike an unreadable version number, which leaves
        // OnFinished uncalled.
        EXPECT_TRUE(finished);
        EXPECT_EQ(run->LoadedCount, 0);
        EXPECT_EQ(UpdateRows(db.db()), QStringList());
        // A refused package must not stay behind as a file either.
        EXPECT_EQ(QDir(path("prog/Temp")).entryList(QDir::Files), QStringList());
        server.reset();
    }
}

// Checks files kept with the tests, not signed during the run, so that a change in how lists are
// signed and verified cannot go unnoticed because both sides changed together.
TEST_F(LiveUpdateClientTest, CommittedFixtureVerifiesWithItsKey)
{
    const QString fixture = QStringLiteral(LIVEUPDATE_FIXTURE_DIR);
    QFile sumsFile(fixture + QStringLiteral("/files/LiveUpdate3/SHA256SUMS"));
    QFile sigFile(fixture + QStringLiteral("/files/LiveUpdate3/SHA256SUMS.sig"));
    QFile keyFile(fixture + QStringLiteral("/UpdateKey.pem"));
    // An unreadable file would otherwise show up below as a wrong signature.
    ASSERT_TRUE(sumsFile.open(QIODevice::ReadOnly) && sigFile.open(QIODevice::ReadOnly) &&
                keyFile.open(QIODevice::ReadOnly));
    const QByteArray list = sumsFile.readAll(), signature = sigFile.readAll(), pem = keyFile.readAll();
    EXPECT_TRUE(VerifyEd25519(list, signature, pem));
    EXPECT_FALSE(VerifyEd25519(list + "x", signature, pem));
    // The fixture's own key, which signs the lists of the other tests, did not sign this one.
    EXPECT_FALSE(VerifyEd25519(list, signature, key.publicPem()));
    EXPECT_EQ(ParseSha256Sums(list).keys().size(), 2);
}

TEST_F(LiveUpdateClientTest, FailedStoreIsNotCounted)
{
    serve(kPrimary, QStringLiteral("UpdInf.txt"), "21;3.8.0.5;Setup.exe");
    serve(kPrimary, QStringLiteral("Setup.exe"), "Setup.");
    startServer();
    auto run = std::make_unique<TRVLiveUpdateClass>(QStringList{kIdentity, "21=3.8.0.4"});
    // The database to store into is gone.
    run->OnGetConnection = [this](QString& name, QStringList&) { name = path("gone.fdb"); };
    run->Execute();
    // A package counts once it is stored, not once it is downloaded; its temporary file is removed
    // in both cases.
    EXPECT_EQ(run->LoadedCount, 0);
    EXPECT_EQ(run->Loaded, QStringList());
    EXPECT_EQ(QDir(path("prog/Temp")).entryList(QDir::Files), QStringList());
}

TEST_F(LiveUpdateClientTest, PathRulesOfTheConnection)
{
    THttpUrlConnection connection;
    connection.SetSourceDir(QStringLiteral("http://h/a"));
    connection.SetSourceDir2(QString());
    connection.SetDestDir(QStringLiteral("/tmp/x"));
    // A missing slash is added, an empty folder stays empty instead of becoming "/", and a folder
    // that ends with a slash gets no second one. File names can therefore be appended directly.
    EXPECT_EQ(connection.SourceDir(), QStringLiteral("http://h/a/"));
    EXPECT_EQ(connection.SourceDir2(), QString());
    EXPECT_EQ(connection.DestDir(), QStringLiteral("/tmp/x/"));
    connection.SetSourceDir2(QStringLiteral("http://h/b/"));
    EXPECT_EQ(connection.SourceDir2(), QStringLiteral("http://h/b/"));
    EXPECT_FALSE(connection.PrimaryWorked());
    // The size is -1 as long as it is not known, so that it differs from an empty file.
    EXPECT_EQ(connection.Total(), -1);
    // A null stream is a failed download, not a crash.
    EXPECT_FALSE(connection.DownloadToStream(QStringLiteral("x"), nullptr));
    EXPECT_EQ(THttpUrlConnection::UserAgent(),
              QStringLiteral("RuvexaLiveUpdate/1.0 (+https://www.ruvexa.at)"));
}

TEST_F(LiveUpdateClientTest, LocalFileThatCannotBeDeletedFailsTheDownload)
{
    serve(kPrimary, QStringLiteral("Setup.exe"), "Setup.");
    startServer();
    THttpUrlConnection connection;
    connection.SetSourceDir(server->address() + QLatin1Char('/') + kPrimary);
    connection.SetDestDir(path("prog/Temp"));
    // A folder of that name cannot be removed as a file.
    QDir().mkpath(path("prog/Temp/Setup.exe"));
    // Overwriting means that the old file is deleted first; here that fails, and so does the
    // download.
    connection.Overwrite = true;
    EXPECT_FALSE(connection.DownloadToFile(QStringLiteral("Setup.exe")));
    // Clears the name so that an ordinary file can take it.
    QDir().rmdir(path("prog/Temp/Setup.exe"));
    writeFile("prog/Temp/Setup.exe", "old");
    // Without Overwrite an existing file is reason enough to fail, although it could be deleted.
    connection.Overwrite = false;
    EXPECT_FALSE(connection.DownloadToFile(QStringLiteral("Setup.exe")));
    connection.Overwrite = true;
    EXPECT_TRUE(connection.DownloadToFile(QStringLiteral("Setup.exe")));
    QFile file(path("prog/Temp/Setup.exe"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Setup."));
    EXPECT_TRUE(connection.PrimaryWorked());
    // "Setup." has six bytes, so the announced size and the bytes received agree.
    EXPECT_EQ(connection.Total(), 6);
    EXPECT_EQ(connection.Done(), 6);
}

TEST_F(LiveUpdateClientTest, NoContentLengthReportsNoPercent)
{
    // The reply has no Content-Length; under HTTP/1.0 the body then ends when the server closes
    // the connection.
    RawHttpServer raw("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + QByteArray(100000, 'x'));
    THttpUrlConnection connection;
    connection.SetSourceDir(raw.address());
    QStringList texts;
    QList<qint64> totals;
    connection.OnProgress = [&](const QString& text, qint64, qint64 total) {
        texts << text;
        totals << total;
    };
    QBuffer buffer;
    // The buffer is passed unopened; the connection makes it ready for writing.
    EXPECT_TRUE(connection.DownloadToStream(QStringLiteral("x"), &buffer));
    EXPECT_EQ(buffer.data().size(), 100000);
    // The position is back at the start, so a caller can read the contents without seeking.
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(connection.Total(), -1);
    // A percentage needs a known total. With -1 only the closing message is reported.
    EXPECT_EQ(texts, QStringList{QStringLiteral("Download finished")});
    EXPECT_EQ(totals, QList<qint64>{-1});
}

TEST_F(LiveUpdateClientTest, RedirectIsAFailure)
{
    // The target would answer with 200, so the failure below shows that the redirect is not
    // followed.
    RawHttpServer target("HTTP/1.0 200 OK\r\n\r\nmoved");
    RawHttpServer redirecting("HTTP/1.1 301 Moved Permanently\r\nLocation: " + target.address().toLatin1() +
                              "/x\r\nContent-Length: 0\r\n\r\n");
    THttpUrlConnection connection;
    connection.SetSourceDir(redirecting.address());
    QBuffer buffer;
    EXPECT_FALSE(connection.DownloadToStream(QStringLiteral("x"), &buffer));
    EXPECT_EQ(buffer.data(), QByteArray());
    // An answer alone does not make the primary count as working; it has to deliver a file.
    EXPECT_FALSE(connection.PrimaryWorked());
}

// The fallback is asked after any failure until the primary has delivered a file. From then on a
// plain 404 is final, and only a broken transfer is still retried.
TEST_F(LiveUpdateClientTest, DroppedConnectionAfterThePrimaryWorkedStillTriesTheFallback)
{
    // "a.txt" exists only in the fallback and "b.txt" only in the primary, so each download shows
    // which folder answered.
    serve(kFallback, QStringLiteral("a.txt"), "fallback");
    serve(kPrimary, QStringLiteral("b.txt"), "b");
    startServer();
    // Announces 1000 bytes, sends 10 and closes, which makes the transfer incomplete.
    RawHttpServer dropping("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly ten b");
    THttpUrlConnection connection;
    connection.SetSourceDir(server->address() + QLatin1Char('/') + kPrimary);
    connection.SetSourceDir2(server->address() + QLatin1Char('/') + kFallback);
    QBuffer buffer;
    // A plain 404 while the primary never worked: the fallback is asked.
    EXPECT_TRUE(connection.DownloadToStream(QStringLiteral("a.txt"), &buffer));
    EXPECT_EQ(buffer.data(), QByteArray("fallback"));
    EXPECT_FALSE(connection.PrimaryWorked());
    // The same buffer serves all calls; each successful download replaces what it held.
    EXPECT_TRUE(connection.DownloadToStream(QStringLiteral("b.txt"), &buffer));
    EXPECT_TRUE(connection.PrimaryWorked());
    // Once the primary worked, a plain 404 is not retried in the fallback.
    EXPECT_FALSE(connection.DownloadToStream(QStringLiteral("a.txt"), &buffer));
    // A dropped connection is retried in the fallback all the same.
    connection.SetSourceDir(dropping.address());
    EXPECT_TRUE(connection.DownloadToStream(QStringLiteral("a.txt"), &buffer));
    // The ten bytes received before the drop are gone and do not precede the fallback's contents.
    EXPECT_EQ(buffer.data(), QByteArray("fallback"));
    EXPECT_TRUE(connection.PrimaryWorked());
}

} // namespace

// A stored package carries the signed list, its signature and its path there: checked again where it is
// used, it holds under the installation's key, and a package changed in the table no longer does.
TEST_F(LiveUpdateClientTest, AStoredPackageCarriesItsProof)
{
    // The target field is empty, so the line holds for this installation too, and the fifth field
    // gives the subfolder.
    serve(kPrimary, QStringLiteral("UpdInf.txt"), "21;3.8.0.5;Setup.exe;;Setups/");
    serve(kPrimary, QStringLiteral("Setups/Setup.exe"), "primary");
    startServer();
    SchemaTestDatabase db;
    auto run = std::make_unique<TRVLiveUpdateClass>(QStringList{kIdentity, "21=3.8.0.4"});
    storeInto(*run, db);
    run->Execute();
    // Without a stored row the proof would be empty and the refusals below would pass for the
    // wrong reason.
    ASSERT_EQ(UpdateRows(db.db()), QStringList{QStringLiteral("21=3.8.0.5")});

    const auto [data, proof] = StoredPackage(db.db());
    // Subfolder and file name together, since this is the path under which the signed list gives
    // the hash.
    EXPECT_EQ(proof.Name, QStringLiteral("Setups/Setup.exe"));
    // The index is kept byte for byte, because its hash is checked again later.
    EXPECT_EQ(proof.Index, QByteArray("21;3.8.0.5;Setup.exe;;Setups/"));
    EXPECT_TRUE(proof.IndexList.isEmpty()) << "the package's own folder served the index";
    EXPECT_TRUE(TLiveUpdateClass::PackageProven(21, QStringLiteral("3.8.0.5"), data, proof));
    EXPECT_FALSE(TLiveUpdateClass::PackageProven(21, QStringLiteral("3.8.0.5"), data + "x", proof));
    // The same signed bytes relabelled: another component, another version.
    EXPECT_EQ(
        TLiveUpdateClass::PackageRefusal(1, QStringLiteral("3.8.0.5"), data, proof),
        QStringLiteral("\"Setups/Setup.exe\" ist in der signierten Updateliste nicht als Komponente 1 in "
                       "Version 3.8.0.5 eingetragen."));
    EXPECT_FALSE(TLiveUpdateClass::PackageProven(21, QStringLiteral("3.8.0.4"), data, proof));
    // Only the first three fields are set. The empty index offers nothing, so a valid list and
    // hash are not enough.
    EXPECT_FALSE(TLiveUpdateClass::PackageProven(21, QStringLiteral("3.8.0.5"), data,
                                                 TUpdateProof{proof.List, proof.Signature, proof.Name}))
        << "a proof stored before the index was kept";
    // Comes last, because the checks above need the original key. The refusal that follows shows
    // that the key file is read again for each check and not kept from the earlier ones.
    writeFile("prog/UpdateKey.pem", SigningKey().publicPem());
    EXPECT_FALSE(TLiveUpdateClass::PackageProven(21, QStringLiteral("3.8.0.5"), data, proof))
        << "another installation's key";
}
