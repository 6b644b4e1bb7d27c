// The archive run against the schema database and a findings database made from its schema: the archive
// row, the stamps, the moved file, the new empty findings database with the users' roles, and the runs
// that must change nothing.
#include "database/SchemaBuilder.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "documents/modules/DatenBlobdata.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/data/Field.h"
#include "programs/maintenance/rvarchiv/DatenArchiv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Runs the archiver's data module against real databases: the fixture fills the main database with
// known rows, creates a findings database and an empty one in the program folder, and points the
// module at both. Each test then calls Archive, directly or through the window's button, and
// compares the table rows, the files on disk and the collected message boxes. The failure tests
// check all three, because the row stamps, the archive row and the file move must succeed or be
// undone together. The last tests cover the window and its treatment of row 0.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Attaches as the owner account, so that the tests can read and write the findings database
// directly, past the module.
fb::ConnectionParams FindingsParams(const QString& path)
{
    fb::ConnectionParams p;
    p.database = path;
    p.user = GetOwnerUser();
    p.password = GetOwnerPassword();
    return p;
}

void MakeFindingsDatabase(const QString& path)
{
    schema::createDatabaseFromSchema(FindingsParams(path),
                                     schema::testing::SchemaTestDatabase::schemaDir() + u("/blobdata"));
}

// The paths all lie below the temporary folder, so a run can move and replace database files
// without touching anything outside it.
class ArchivTest : public ModuleDatabaseTest
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<TDMArchiv> dm;
    QString findings, app, archiv;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The rows cover both outcomes of a run. BEFUND has an unset number, a 0 and a 5, of which
        // only the first two may be stamped; TERMIN and EMISSION each have one row with a PDFID
        // and one without. The DBUSER rows mix valid role assignments with a name that is no plain
        // identifier, a role of the database system and the name PUBLIC.
        for (const char* sql :
             {"DELETE FROM ARCHIVDB", "DELETE FROM BEFUND", "DELETE FROM REPORTS_PRINTED", "DELETE FROM OLE",
              "DELETE FROM TERMIN", "DELETE FROM EMISSION", "DELETE FROM DBUSER",
              "INSERT INTO BEFUND (ID, ARCHIVID) VALUES (1, NULL)",
              "INSERT INTO BEFUND (ID, ARCHIVID) VALUES (2, 0)",
              "INSERT INTO BEFUND (ID, ARCHIVID) VALUES (3, 5)",
              "INSERT INTO REPORTS_PRINTED (REPORTID, REFID) VALUES (1, 1)",
              "INSERT INTO OLE (ID) VALUES (1)", "INSERT INTO TERMIN (ID, PDFID) VALUES (1, 7)",
              "INSERT INTO TERMIN (ID) VALUES (2)",
              "INSERT INTO EMISSION (ID, OBJEKT, PDFID) VALUES (1, 'A1', 8)",
              "INSERT INTO EMISSION (ID, OBJEKT) VALUES (2, 'A1')",
              "INSERT INTO DBUSER (NAME, ROLLE) VALUES ('HUBER', 'ROLLE_MEISTER')",
              "INSERT INTO DBUSER (NAME, ROLLE) VALUES ('X; DROP TABLE DATEN', 'ROLLE_GESELLE')",
              "INSERT INTO DBUSER (NAME, ROLLE) VALUES ('GESELLE1', 'RDB$ADMIN')",
              "INSERT INTO DBUSER (NAME, ROLLE) VALUES ('GESELLE2', 'ROLLE_GESELLE')",
              "INSERT INTO DBUSER (NAME, ROLLE) VALUES ('PUBLIC', 'ROLLE_MEISTER')"})
            execute(sql);
        findings = dir.filePath(u("daten/blobdata.fdb"));
        app = dir.filePath(u("prog/"));
        archiv = dir.filePath(u("Archiv"));
        QDir().mkpath(dir.filePath(u("daten")));
        QDir().mkpath(app);
        QDir().mkpath(archiv);
        MakeFindingsDatabase(findings);
        // The empty database in the program folder, from which the module gets the replacement for
        // the one it moves away.
        MakeFindingsDatabase(app + u("Blobdata.fdb"));
        dm.reset(CreateDataModule<TDMArchiv>());
        dm->FindingsDatabase = findings;
        dm->ApplicationFolder = app;
    }
    // The module goes first, while the database of the base fixture still exists.
    void TearDown() override
    {
        dm.reset();
        ModuleDatabaseTest::TearDown();
    }
    // Reads the main database; the findings database needs an attachment of its own.
    QVariantList column(const char* sql) { return fb::testing::firstColumn(temp->db(), u(sql)); }
};

// A first run gets number 1 and stamps it on the rows whose document was in the moved file: BEFUND
// goes from NULL, 0, 5 to 1, 1, 5, since row 3 already belongs to archive 5. Rows without a PDFID
// stay NULL, which the queries show as -1.
TEST_F(ArchivTest, ArchivesTheFindingsDatabaseAndStampsTheRows)
{
    EXPECT_TRUE(dm->Archive(archiv));
    const QString file = archiv + u("/Archiv_1.fdb");
    EXPECT_EQ(column("SELECT PFAD FROM ARCHIVDB WHERE ID = 1"), QVariantList{file});
    EXPECT_EQ(column("SELECT COALESCE(SERVER, '') FROM ARCHIVDB WHERE ID = 1"), QVariantList{u("")});
    EXPECT_EQ(column("SELECT ARCHIVID FROM BEFUND ORDER BY ID"), (QVariantList{1, 1, 5}));
    EXPECT_EQ(column("SELECT ARCHIVID FROM REPORTS_PRINTED"), QVariantList{1});
    EXPECT_EQ(column("SELECT ARCHIVID FROM OLE"), QVariantList{1});
    EXPECT_EQ(column("SELECT COALESCE(ARCHIVID, -1) FROM TERMIN ORDER BY ID"), (QVariantList{1, -1}));
    EXPECT_EQ(column("SELECT COALESCE(ARCHIVID, -1) FROM EMISSION ORDER BY ID"), (QVariantList{1, -1}));
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_TRUE(QFileInfo::exists(findings)) << "the empty findings database takes its place";
    // the program folder's empty one is for the program users' group; the new findings are the owner's
    QFile::setPermissions(app + u("Blobdata.fdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    EXPECT_EQ(boxes, (QStringList{u("Die Befunddatenbank wurde erfolgreich archiviert."),
                                  u("ACHTUNG: Es konnten nicht alle User freigeschaltet werden !")}));
    // Opened under the old path, this is the new database, so the role grants found here were made
    // by the run. Privilege 'M' in Firebird's system table marks membership in a role.
    fb::Database blob(FindingsParams(findings));
    blob.attach();
    EXPECT_EQ(fb::testing::firstColumn(blob, u("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES "
                                               "WHERE RDB$USER = 'HUBER' AND RDB$PRIVILEGE = 'M'")),
              QVariantList{u("ROLLE_MEISTER")});
    // Only the system's own roles, only to named users: not the administration role, not to everybody.
    EXPECT_EQ(fb::testing::firstColumn(blob, u("SELECT TRIM(RDB$USER) || ':' || TRIM(RDB$RELATION_NAME) FROM "
                                               "RDB$USER_PRIVILEGES WHERE RDB$PRIVILEGE = 'M' AND "
                                               "RDB$USER IN ('GESELLE1', 'GESELLE2', 'PUBLIC') ORDER BY 1")),
              QVariantList{u("GESELLE2:ROLLE_GESELLE")});
    // An open attachment would make the next run fail, because a database in use is not moved.
    blob.detach();

    // A second archive counts up.
    boxes.clear();
    EXPECT_TRUE(dm->Archive(archiv));
    EXPECT_TRUE(QFileInfo::exists(archiv + u("/Archiv_2.fdb")));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The source in the program folder was opened to its group before this second run, so a plain
    // copy of its permissions would show up here.
    EXPECT_EQ(QFileInfo(findings).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(findings).permissions() & QFileDevice::ReadOwner);
    // No file under the interim name may stay beside the database.
    EXPECT_FALSE(QFileInfo::exists(findings + u(".neu")));
    EXPECT_EQ(column("SELECT ID FROM ARCHIVDB ORDER BY ID"), (QVariantList{1, 2}));
}

// Follows two documents from the findings database into the archive and back out through the
// document store, which shows that the stamped numbers lead to the right file.
TEST_F(ArchivTest, TheArchivedDocumentsAreStillReadThroughTheDocumentStore)
{
    // The findings database is the current store (row 0) and holds a finding's and a sketch's file.
    execute(
        ("INSERT INTO ARCHIVDB (ID, PFAD, ISDB) VALUES (0, '" + findings.toStdString() + "', 'J')").c_str());
    {
        // The documents go in through a separate attachment, which must be closed again before the
        // run moves the file.
        fb::Database blob(FindingsParams(findings));
        blob.attach();
        blob.executeImmediate(u("INSERT INTO DATEN (ID, OBJEKT, NAME, DATA) VALUES (1, 'A1', 'Befund.rtf', "
                                "'{\\rtf1 Befund}')"));
        blob.executeImmediate(
            u("INSERT INTO DATEN (ID, OBJEKT, NAME, DATA) VALUES (11, 'A1', 'Plan.png', 'PNG-Skizze')"));
        blob.detach();
    }
    // The fixture's only OLE row has ID 1; it takes the ID of the sketch in DATEN so that row and
    // document belong together.
    execute("UPDATE OLE SET ID = 11");

    ASSERT_TRUE(dm->Archive(archiv));
    EXPECT_EQ(column("SELECT ARCHIVID FROM BEFUND WHERE ID = 1"), QVariantList{1});
    EXPECT_EQ(column("SELECT ARCHIVID FROM OLE WHERE ID = 11"), QVariantList{1});

    // The store reads each by the archive number its row was stamped with, and by the current store
    // (which is empty now) falling back to the archives.
    std::unique_ptr<TDMBlobdata> store(CreateDataModule<TDMBlobdata>());
    const struct
    {
        int id;
        const char* name;
        QByteArray data;
    } documents[] = {{1, "Befund.rtf", "{\\rtf1 Befund}"}, {11, "Plan.png", "PNG-Skizze"}};
    for (const auto& d : documents) {
        // 1 is the number the run stamped; 0 asks the current store, which no longer has the
        // document.
        for (const QVariant& archivID : {QVariant(1), QVariant(0)}) {
            // Gives each combination its own number in a failure message, for example 110 for
            // document 11 read with archive number 0.
            SCOPED_TRACE(d.id * 10 + archivID.toInt());
            data::DataSet* set = nullptr;
            // Each read starts from a closed dataset, so a row of the previous pass cannot pass
            // for a result.
            store->TADaten->Close();
            ASSERT_TRUE(store->ReadDocument(dir.filePath(u("lesen/")), u("A1"), set, QVariant(), QVariant(),
                                            archivID, d.id));
            EXPECT_EQ(set->FieldByName(u("NAME"))->AsString(), u(d.name));
            EXPECT_EQ(static_cast<data::BlobField*>(set->FieldByName(u("DATA")))->AsBytes(), d.data);
            // Archive 1 is reported even when 0 was asked for, which proves the fallback was
            // taken.
            EXPECT_EQ(set->FieldByName(u("ARCHIVDBID"))->AsInteger(), 1);
        }
    }
    // Only the two messages of the archive run are there; reading the documents added none.
    EXPECT_EQ(boxes, (QStringList{u("Die Befunddatenbank wurde erfolgreich archiviert."),
                                  u("ACHTUNG: Es konnten nicht alle User freigeschaltet werden !")}));
}

// A second attachment stays open during the run. The move must be refused before anything is
// recorded, so the numbers remain NULL, 0 and 5 and no archive file appears.
TEST_F(ArchivTest, AFindingsDatabaseInUseChangesNothing)
{
    fb::Database holder(FindingsParams(findings));
    holder.attach();
    EXPECT_FALSE(dm->Archive(archiv));
    holder.detach();
    EXPECT_EQ(boxes, QStringList{u("Fehler beim Verschieben der Befunddatenbank")});
    EXPECT_EQ(column("SELECT COUNT(*) FROM ARCHIVDB"), QVariantList{0});
    EXPECT_EQ(column("SELECT COALESCE(ARCHIVID, -1) FROM BEFUND ORDER BY ID"), (QVariantList{-1, 0, 5}));
    EXPECT_TRUE(QFileInfo::exists(findings));
    EXPECT_FALSE(QFileInfo::exists(archiv + u("/Archiv_1.fdb")));
}

// The target folder was never created, so the move itself fails; it must end with the same message
// and the same untouched state as a database in use.
TEST_F(ArchivTest, AFailedMoveChangesNothing)
{
    EXPECT_FALSE(dm->Archive(dir.filePath(u("fehlt"))));
    EXPECT_EQ(boxes, QStringList{u("Fehler beim Verschieben der Befunddatenbank")});
    EXPECT_EQ(column("SELECT COUNT(*) FROM ARCHIVDB"), QVariantList{0});
    EXPECT_EQ(column("SELECT COALESCE(ARCHIVID, -1) FROM TERMIN ORDER BY ID"), (QVariantList{-1, -1}));
    EXPECT_TRUE(QFileInfo::exists(findings));
}

// Here the move succeeds and the database work fails at the very last step, so the run has to
// bring the file back as well as roll back its rows.
TEST_F(ArchivTest, AFailedCommitPutsTheFileBackAndStampsNothing)
{
    // The engine refuses the commit of the archive run's transaction (the only one that sees a row of an
    // archive file before it is committed).
    execute("CREATE EXCEPTION ARCHIV_TEST_COMMIT 'Commit abgelehnt'");
    // The trigger fires on every commit of the attachment, hence the condition: commits pass as
    // long as no path containing "Archiv_" is visible, and the one that would make the archive row
    // permanent raises the exception.
    execute("CREATE TRIGGER ARCHIV_TEST_COMMIT ON TRANSACTION COMMIT AS BEGIN "
            "IF (EXISTS (SELECT 1 FROM ARCHIVDB WHERE PFAD CONTAINING 'Archiv_')) THEN "
            "EXCEPTION ARCHIV_TEST_COMMIT; END");
    // A database trigger takes effect for attachments made after it: the module starts anew on a new one.
    dm.reset();
    // An open transaction has to end before the connection can be detached.
    if (connection->Transaction().isActive()) connection->Transaction().commit();
    connection->DB().detach();
    connection->DB().attach();
    // The new module starts without the fixture's paths, so both are set again.
    dm.reset(CreateDataModule<TDMArchiv>());
    dm->FindingsDatabase = findings;
    dm->ApplicationFolder = app;
    // The result is only kept here and checked after the clean-up, so that a failed check cannot
    // leave the trigger behind.
    const bool archived = dm->Archive(archiv);
    // Commits again once no archive row is there, should the run have committed one.
    execute("DELETE FROM ARCHIVDB");
    // The trigger uses the exception and therefore has to be dropped before it.
    execute("DROP TRIGGER ARCHIV_TEST_COMMIT");
    execute("DROP EXCEPTION ARCHIV_TEST_COMMIT");

    EXPECT_FALSE(archived);
    // Stops the test here if there is no box, since the next line reads the first one.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(u("Commit abgelehnt"))) << boxes.first().toStdString();
    EXPECT_EQ(column("SELECT COUNT(*) FROM ARCHIVDB"), QVariantList{0});
    EXPECT_EQ(column("SELECT COALESCE(ARCHIVID, -1) FROM BEFUND ORDER BY ID"), (QVariantList{-1, 0, 5}));
    EXPECT_EQ(column("SELECT COALESCE(ARCHIVID, -1) FROM EMISSION ORDER BY ID"), (QVariantList{-1, -1}));
    // The file is back under its old name, and the archive folder holds no copy.
    EXPECT_TRUE(QFileInfo::exists(findings));
    EXPECT_FALSE(QFileInfo::exists(archiv + u("/Archiv_1.fdb")));
}

} // namespace

#include "components/edits/ZPFilenameEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/core/BuildPaths.h"
#include "programs/maintenance/rvarchiv/ArchivFiles.h"
#include "programs/maintenance/rvarchiv/FormArchiv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Works on the fixture's module, so the window shows the same findings database the other tests
// use. The freshly made file is far below 2000 MB, which gives the lowest advice but still allows
// a start.
TEST_F(ArchivTest, TheWindowAdvisesAndArchivesThroughItsButton)
{
    TFOArchiv w(nullptr, dm.get());
    EXPECT_EQ(w.EDName->text(), findings);
    EXPECT_TRUE(w.EDGroesse->text().endsWith(u(" MB")));
    EXPECT_EQ(w.LblStatus->text(), u("(Archivierung nicht notwendig!)"));
    ASSERT_TRUE(w.BtnStart->isEnabled());
    w.EDArchiv->SetDirectory(archiv);
    w.BtnStart->click();
    EXPECT_TRUE(QFileInfo::exists(archiv + u("/Archiv_1.fdb")));
    // The list behind the grid has the new archive without the window being opened again.
    EXPECT_EQ(dm->TAMaster->RecordCount(), 1);

    w.resize(760, 600);
    w.show();
    // The window must fit on a screen of 1366 by 768, frame included.
    ASSERT_LE(w.frameGeometry().width(), 1366);
    ASSERT_LE(w.frameGeometry().height(), 768);
    const QString shots = ruvexa::BuiltFile("programs/maintenance/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(w.grab().save(shots + u("/FOArchiv.png")));
}

// The current findings database is row 0 of the table, not an archive; an installation whose documents
// lie in the main database (no findings database of its own, or the main database's name) has nothing to
// move, and the window says so instead of a failed analysis.
TEST_F(ArchivTest, DocumentsInTheMainDatabaseLeaveNothingToArchive)
{
    execute("INSERT INTO ARCHIVDB (ID, SERVER, PFAD, ISDB) VALUES (0, NULL, NULL, 'J')");
    execute("INSERT INTO ARCHIVDB (ID, SERVER, PFAD) VALUES (1, NULL, '/archiv/Archiv_1.fdb')");
    SetProgramSetting(u("DATENBANK"), u("/daten/Ruvexa.fdb"));
    // The setting outlives the test, so it is cleared on every way out, including a failed
    // assertion.
    const auto clear = qScopeGuard([] { SetProgramSetting(u("DATENBANK"), QVariant()); });
    // The last entry differs from the main database's name only in case and must still count as
    // the same database; the star counts with blanks around it too.
    for (const char* setting : {"*", "", " * ", "/daten/ruvexa.FDB"}) {
        SCOPED_TRACE(setting);
        dm->FindingsDatabase = u(setting);
        // The advice is worked out when the window is created, so each setting needs a new one.
        TFOArchiv w(nullptr, dm.get());
        EXPECT_EQ(w.LblStatus->text(), FindingsInMainDatabaseText());
        EXPECT_EQ(w.EDName->text(), u("Hauptdatenbank"));
        EXPECT_FALSE(w.BtnStart->isEnabled());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        // The table has rows 0 and 1, but row 0 must not appear in the list.
        EXPECT_EQ(dm->TAMaster->RecordCount(), 1) << "only the archive is listed";
        EXPECT_EQ(dm->TAMaster->FieldByName(u("ID"))->AsInteger(), 1);
    }
    // with a findings database of its own the advice stands, and the next archive counts from the archives
    dm->FindingsDatabase = findings;
    TFOArchiv w(nullptr, dm.get());
    EXPECT_EQ(w.LblStatus->text(), u("(Archivierung nicht notwendig!)"));
    EXPECT_TRUE(w.BtnStart->isEnabled());
    EXPECT_TRUE(dm->Archive(archiv));
    // Archive 1 is already recorded, so the next file is number 2; row 0 stays as it is.
    EXPECT_TRUE(QFileInfo::exists(archiv + u("/Archiv_2.fdb")));
    EXPECT_EQ(column("SELECT ID FROM ARCHIVDB ORDER BY ID"), (QVariantList{0, 1, 2}));
}

} // namespace
