/*
 * Runs the restore window against two databases that differ from their backups by one marker row:
 * a marker count of 1 means the data was left alone, 0 means the backup replaced it. SetUp
 * therefore has to make the backups before it adds the rows. The tests choose files, call the
 * button's handler and compare the recorded boxes, the markers, the safety copies in the temp
 * folder and the state of the program's connection. Since a restore fails while someone else is
 * attached to the main database, the fixture gives up its own attachments before the window is
 * used.
 */
#include "admin/DatenBackupRestore.h"
#include "admin/FormDBRestore.h"
#include "admin/tests/TempInstallation.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPFilenameEdit.h"
#include "database/testing/SchemaTestDatabase.h"
#include "documents/modules/DatenDBBlob.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The value of one cell, read through an attachment of its own that is gone again afterwards.
QVariant cellOf(const fb::ConnectionParams& params, const QString& sql)
{
    // Detaching matters here: an attachment left open could keep a later restore from replacing
    // the database. A query without rows gives an invalid QVariant, which toInt() turns into 0.
    fb::Database db(params);
    db.attach();
    const QVariantList column = fb::testing::firstColumn(db, sql);
    db.detach();
    return column.value(0);
}

const char* const kMarkerCount = "SELECT COUNT(*) FROM OPTIONS WHERE NAME = 'NACH_DER_SICHERUNG'";

// An installation in a temporary folder whose program is connected to a schema database and names a
// second one as its findings database; a backup of each exists, made before a marker row was added.
class DBRestoreWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    schema::testing::SchemaTestDatabase live{QStringLiteral("ruvexa.fdb")};
    schema::testing::SchemaTestDatabase blob{QStringLiteral("blobdata.fdb")};
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TFODBRestore> window;
    QStringList boxes;
    // Used up from the front, one per box. Once the list is empty every box gets OK, so a test
    // that sets no answers agrees to the warning.
    QList<int> answers;
    QString liveBackup, blobBackup;

    QString path(const QString& name) const { return dir.filePath(name); }

    void SetUp() override
    {
        admintest::EnterInstallation(dir);

        liveBackup = path("Ruvexa_sicherung.bak");
        blobBackup = path("Blobdata_sicherung.bak");
        {
            TDMBackupRestore module;
            ASSERT_TRUE(module.Backup(live.path(), liveBackup));
            ASSERT_TRUE(module.Backup(blob.path(), blobBackup));
        }
        // Added after the backups, so the row exists only in the live data. The detach then frees
        // both databases for the restore.
        for (fb::Database* db : {&live.db(), &blob.db()}) {
            db->executeImmediate("INSERT INTO OPTIONS (NAME, WERT) VALUES ('NACH_DER_SICHERUNG', 'J')");
            db->detach();
        }

        connection = admintest::ConnectProgram(live.params());
        SetProgramSetting(QStringLiteral("BLOBDATA"), blob.path());
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
        });
        window.reset(TFOVater::CreateForm<TFODBRestore>());
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        admintest::LeaveInstallation(connection);
    }

    int markers(const schema::testing::SchemaTestDatabase& db) const
    {
        return cellOf(db.params(), QLatin1String(kMarkerCount)).toInt();
    }
    // The server's number for the program's current attachment. It reveals a close and reopen in
    // between, which Connected() alone cannot show.
    QVariant attachmentId() const
    {
        return fb::testing::firstColumn(connection->DB(), "SELECT CURRENT_CONNECTION FROM RDB$DATABASE")
            .value(0);
    }
    // Sorted by name, so the copy of blobdata comes before that of ruvexa. A temp folder that does
    // not exist gives an empty list.
    QStringList safetyFiles() const { return QDir(GetAppPath(apTemp)).entryList(QDir::Files, QDir::Name); }
    static const QString& kWarning()
    {
        static const QString text = QStringLiteral(
            "ACHTUNG:\r\nMit diesem Vorgang wird ihre aktuelle Datenbank gelöscht und \r\ndurch "
            "die Sicherung ersetzt.\r\nWollen Sie weitermachen ?");
        return text;
    }
};

TEST_F(DBRestoreWindowTest, StartsWithTheInstructionsAndTheFileFilterAndFitsTheSmallScreen)
{
    EXPECT_EQ(window->windowTitle(), "Datenbankrestore (Sicherung wieder einspielen)");
    const QStringList lines = window->Memo1->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 12) << window->Memo1->toPlainText().toStdString();
    EXPECT_EQ(lines[0], "ACHTUNG !!!!");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Mit diesem Schritt wird die aktuelle Datenbank gelöscht und aus einer zuvor "
                        "erstellten Sicherung wieder hergestellt.");
    EXPECT_EQ(lines[6], "============");
    EXPECT_EQ(lines[9], "    Die Sicherungsdatei beginnt in der Regel mit \"Ruvexa_.....\",");
    EXPECT_EQ(lines[10], "    die Befundsicherung beginnt mit \"Blobdata_....\"");
    EXPECT_EQ(lines[11], "3) Klicken Sie auf \"Starten\".");
    for (TZPFilenameEdit* edit : {window->EDFilename, window->EDFileBlobdata}) {
        EXPECT_EQ(edit->Filter(),
                  "Retourdaten (*.dat)|*.dat|Bankeinzüge (*.bez)|*.bez|Alle Dateien (*.*)|*.*");
        // The index counts from one, so 3 selects the last filter, all files; the two before it
        // would hide a .bak backup.
        EXPECT_EQ(edit->FilterIndex(), 3);
    }
    EXPECT_EQ(window->LblDatei->text(), "Sicherungsdatei");
    EXPECT_EQ(window->Label1->text(), "Befunde:");
    EXPECT_EQ(window->ZPBitBtn1->text(), "Starten");
    // Cancel is the result until a restore has been attempted.
    EXPECT_EQ(window->RestoreResult(), int(mrCancel));
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window.get(), QStringLiteral("datenbankrestore")));
}

// Both file names are checked before the warning appears: a valid main backup together with a
// missing findings file stops at the missing file. Only the last case gets as far as the warning,
// and there the user refuses.
TEST_F(DBRestoreWindowTest, MissingInputAndARefusedWarningChangeNothing)
{
    const QString missing = path("gibtsnicht.bak");
    const struct
    {
        QString main, findings;
        QStringList boxes;
    } cases[] = {
        {"", "", {"Keine Sicherungsdatei angegeben !"}},
        {missing, "", {"Sicherungsdatei " + missing + " nicht gefunden."}},
        {"", missing, {"Sicherungsdatei " + missing + " nicht gefunden."}},
        {liveBackup, missing, {"Sicherungsdatei " + missing + " nicht gefunden."}},
        {liveBackup, blobBackup, {kWarning()}}, // answered with Cancel
    };
    const QVariant attachment = attachmentId();
    for (const auto& c : cases) {
        boxes.clear();
        // Refilled for every case, because the first box takes the answer out of the list.
        answers = {int(mrCancel)};
        window->EDFilename->SetFileName(c.main);
        window->EDFileBlobdata->SetFileName(c.findings);
        window->ZPBitBtn1Click();
        EXPECT_EQ(boxes, c.boxes) << c.main.toStdString() << " / " << c.findings.toStdString();
        EXPECT_EQ(window->RestoreResult(), int(mrCancel));
        ASSERT_TRUE(connection->Connected());
        // The same number as before the loop means that the connection was not even closed for a
        // moment.
        EXPECT_EQ(attachmentId(), attachment);
    }
    EXPECT_TRUE(safetyFiles().isEmpty());
    EXPECT_EQ(markers(blob), 1);
    connection->CloseDatabase();
    EXPECT_EQ(markers(live), 1);
}

TEST_F(DBRestoreWindowTest, AFindingsFileAloneClosesEveryConnectionToTheFindingsDatabaseFirst)
{
    // The program has used the findings database: the document store's procedures reached it from the
    // main connection, and the program's own findings connection is attached.
    connection->DB().executeImmediate(
        QStringLiteral("UPDATE OR INSERT INTO ARCHIVDB (ID, PFAD, ISDB) VALUES (0, '%1', 'J') MATCHING (ID)")
            .arg(blob.path()));
    // Calling the procedure makes the main connection reach into the findings database through the
    // path stored above, so closing only the findings module would not be enough.
    EXPECT_EQ(fb::testing::firstColumn(connection->DB(), "SELECT COUNT(*) FROM BLOB_SQL_DATEN('', 0)"),
              fb::testing::ints({0}));
    TDMDBBlob befunde;
    befunde.Connect();
    ASSERT_TRUE(befunde.Connected());
    const QVariant attachment = attachmentId();
    window->EDFileBlobdata->SetFileName(blobBackup);
    window->ZPBitBtn1Click();
    EXPECT_EQ(boxes, (QStringList{kWarning(), "Restore wurde erfolgreich durchgeführt."}))
        << window->Memo1->toPlainText().toStdString();
    EXPECT_EQ(window->RestoreResult(), int(mrOk));
    // The findings connection stays closed after the restore, while the main one is opened again;
    // its new number proves that it had really been closed.
    EXPECT_FALSE(befunde.Connected());
    ASSERT_TRUE(connection->Connected());
    EXPECT_NE(attachmentId(), attachment);
    EXPECT_EQ(markers(blob), 0);
    // Just one copy: a restore of the findings alone makes no safety copy of the main database,
    // whose marker is still there at the end.
    const QStringList safety = safetyFiles();
    ASSERT_EQ(safety.size(), 1);
    EXPECT_TRUE(QRegularExpression("^blobdata\\d{14}\\.bak$").match(safety[0]).hasMatch())
        << safety[0].toStdString();
    connection->CloseDatabase();
    EXPECT_EQ(markers(live), 1);
}

TEST_F(DBRestoreWindowTest, BothRestoresReplaceTheDataKeepSafetyCopiesAndReconnect)
{
    window->EDFilename->SetFileName(liveBackup);
    window->EDFileBlobdata->SetFileName(blobBackup);
    window->ZPBitBtn1Click();
    EXPECT_EQ(boxes, (QStringList{kWarning(), "Restore wurde erfolgreich durchgeführt."}))
        << window->Memo1->toPlainText().toStdString();
    ASSERT_TRUE(connection->Connected());
    // Read through the program's own connection, which shows that it was reopened on the restored
    // database.
    EXPECT_EQ(fb::testing::firstColumn(connection->DB(), QLatin1String(kMarkerCount)),
              fb::testing::ints({0}));
    EXPECT_EQ(markers(blob), 0);
    const QStringList safety = safetyFiles();
    ASSERT_EQ(safety.size(), 2) << safety.join(u',').toStdString();
    EXPECT_TRUE(QRegularExpression("^blobdata\\d{14}\\.bak$").match(safety[0]).hasMatch());
    EXPECT_TRUE(QRegularExpression("^ruvexa\\d{14}\\.bak$").match(safety[1]).hasMatch());
    // The safety copy holds the data as it was before the restore.
    const QString before = path("vorher.fdb");
    // The safety copy is restored into a third database beside the two in use. Finding the marker
    // there proves that the copy was made before the data was replaced.
    TDMBackupRestore module;
    ASSERT_TRUE(module.Restore(before, QDir(GetAppPath(apTemp)).filePath(safety[1]), false));
    fb::ConnectionParams params = live.params();
    params.database = before;
    EXPECT_EQ(cellOf(params, QLatin1String(kMarkerCount)).toInt(), 1);
    EXPECT_FALSE(window->Memo1->toPlainText().isEmpty());
}

TEST_F(DBRestoreWindowTest, AMainRestoreWhileAnotherIsAttachedFailsKeepsTheDataAndSkipsTheFindings)
{
    // This second attachment is what makes the main restore fail. It stays open to the end and
    // also serves to read the marker.
    const std::unique_ptr<fb::Database> other = live.attachAnother();
    window->EDFilename->SetFileName(liveBackup);
    window->EDFileBlobdata->SetFileName(blobBackup);
    window->ZPBitBtn1Click();
    EXPECT_EQ(boxes, (QStringList{kWarning(), "Fehler beim Restore!"}));
    // OK although the restore failed: the result says that a restore was attempted, not that it
    // succeeded.
    EXPECT_EQ(window->RestoreResult(), int(mrOk));
    EXPECT_TRUE(window->Memo1->toPlainText().endsWith("Datenbank ist noch in Verwendung !"))
        << window->Memo1->toPlainText().toStdString();
    // After a failed main restore the program stays disconnected, unlike after a successful one.
    EXPECT_FALSE(connection->Connected());
    EXPECT_EQ(fb::testing::firstColumn(*other, QLatin1String(kMarkerCount)), fb::testing::ints({1}));
    // The findings come after the main database and are left out once that has failed, so their
    // marker remains and only the main database has a safety copy.
    EXPECT_EQ(markers(blob), 1);
    const QStringList safety = safetyFiles();
    ASSERT_EQ(safety.size(), 1);
    EXPECT_TRUE(safety[0].startsWith("ruvexa"));
}

TEST_F(DBRestoreWindowTest, WithoutASafetyCopyOnlyYesGoesOn)
{
    // A file where the temporary folder belongs: no safety copy can be written.
    QFile blocker(GetAppPath(apTemp).chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString question = QStringLiteral(
        "Aktuelle Befund-Datenbank kann nicht gesichert werden!\r\nSoll die Wiederherstellung trotzdem "
        "durchgeführt werden ?");
    const struct
    {
        int answer;
        int markersAfter;
        const char* last;
    } cases[] = {
        {int(mrNo), 1, "Fehler beim Restore!"},
        {int(mrCancel), 1, "Fehler beim Restore!"},
        {int(mrYes), 0, "Restore wurde erfolgreich durchgeführt."},
    };
    for (const auto& c : cases) {
        boxes.clear();
        // The first answer accepts the warning, the second replies to the question about the
        // missing safety copy.
        answers = {int(mrOk), c.answer};
        window->EDFileBlobdata->SetFileName(blobBackup);
        window->ZPBitBtn1Click();
        EXPECT_EQ(boxes, (QStringList{kWarning(), question, QString::fromUtf8(c.last)})) << c.answer;
        EXPECT_EQ(markers(blob), c.markersAfter) << c.answer;
    }
}

// Day, month, year and time follow the name without separators and padded with zeros: 10 March
// 2025, 14:15:09 becomes 10032025141509. The name loses server, folders and extension, and one
// that has none of these is used as it is.
TEST_F(DBRestoreWindowTest, TheSafetyFileCarriesTheDatabaseNameAndTheTimeToTheSecond)
{
    const QDateTime at(QDate(2025, 3, 10), QTime(14, 15, 9));
    const struct
    {
        const char* database;
        const char* file;
    } cases[] = {
        {"srv/3050:C:\\Daten\\Ruvexa.fb3", "/tmp/x/Ruvexa10032025141509.bak"},
        {"/daten/blobdata.fdb", "/tmp/x/blobdata10032025141509.bak"},
        {"ruvexa", "/tmp/x/ruvexa10032025141509.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFODBRestore::SafetyFileName("/tmp/x/", QString::fromUtf8(c.database), at),
                  QString::fromUtf8(c.file));
}

TEST_F(DBRestoreWindowTest, ClosingHandsTheResultOnAsTheWindowsResult)
{
    // Held by a plain pointer, because the window deletes itself after closing; the guard turns
    // null when that has happened.
    TFODBRestore* shown = TFOVater::CreateForm<TFODBRestore>();
    QPointer<TFODBRestore> guard(shown);
    shown->show();
    shown->EDFileBlobdata->SetFileName(blobBackup);
    shown->ZPBitBtn1Click();
    shown->close();
    // Must be read before the posted events are sent, as the window is gone afterwards.
    EXPECT_EQ(shown->CloseResult(), int(mrOk));
    // No event loop runs in the test, so the pending deletion has to be triggered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    window->close();
    // Ownership is released because this window also deletes itself; otherwise TearDown would
    // delete it a second time. No restore was attempted in it, so its result is still Cancel.
    EXPECT_EQ(window.release()->CloseResult(), int(mrCancel));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
