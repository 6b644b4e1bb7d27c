// "Updates verwalten" through its real widgets on a schema database: a package loaded from a file,
// saved with the window and written back to a file byte for byte, and a workstation's installation
// taken back.
#include "admin/DatenCheckUpdatesBasis.h"
#include "admin/liveupdate/LiveUpdateClass.h"
#include "admin/updates/DatenUpdateLaden.h"
#include "admin/updates/FormUpdateLaden.h"
#include "admin/updates/UpdateClasses.h"
#include "admin/updates/tests/UpdateTestInstallation.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

using namespace updtest;

// Drives the real window through its buttons and checks the results over a second database
// connection, so a change counts as stored only once it is committed.
class UpdateLadenTest : public UpdateInstallation
{
public:
    // Turns null if the window is destroyed during a test, so TearDown does not delete it twice.
    QPointer<TFOUpdateLaden> window;

    void SetUp() override
    {
        UpdateInstallation::SetUp();
        RegisterUpdateClasses();
    }
    void open()
    {
        // Created by class name, as the program does it, so a missing registration fails here. The
        // window has no parent, and TearDown has to delete it.
        window = qobject_cast<TFOUpdateLaden*>(CreateWindowOfClass(s("TFOUpdateLaden"), nullptr));
        ASSERT_TRUE(window);
        window->resize(1366, 768);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (window) {
            // Drops edits that a test left unsaved, for example after stopping halfway, before the
            // window goes.
            window->CancelChanges();
            delete window.data();
        }
        UpdateInstallation::TearDown();
    }
    // Answers the next file dialog with the file.
    static void choose(QFileDialog* dialog, const QString& file)
    {
        // Must be set up before the button is clicked: the click blocks in the dialog, and the
        // timer fires inside that dialog's event loop.
        QTimer::singleShot(0, dialog, [dialog, file] {
            ChooseFileInDialog(dialog, file);
            // accept() is protected in QFileDialog, so it is reached by its name as a slot.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    static void writeAt(const QString& file, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        // A failed ASSERT leaves this helper but not the test that called it; the test goes on and
        // fails at its own checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QVariantList committed(const QString& sql)
    {
        // Another connection does not see the window's open transaction. That is what separates
        // "entered" from "saved" in these tests.
        auto reader = temp->attachAnother();
        return fb::testing::firstColumn(*reader, sql);
    }
};

TEST_F(UpdateLadenTest, ANewPackageWithALoadedFileIsStoredOnlyWithTheSaveAndWrittenBackAsItWas)
{
    QByteArray zip("PK\x03\x04", 4);
    // Random bytes, 70004 in all with the four in front. They include zeros and bytes that are no
    // valid text, so a conversion to a string or a cut at 64 KB would show.
    for (int i = 0; i < 70000; ++i)
        zip.append(char(QRandomGenerator::global()->bounded(256)));
    // A copy of the update server's base folder, with its signed list.
    const QString source = dir.filePath(s("LiveUpdate3/Setups/Update_3809.zip"));
    writeAt(source, zip);
    const QByteArray index = "1;3.8.0.9;Update_3809.zip;Setups/\r\n";
    writeAt(dir.filePath(s("LiveUpdate3/UpdInf.txt")), index);
    // One line per file: checksum, two spaces, and the path relative to the folder that holds the
    // list.
    const QByteArray list =
        Sha256Hex(zip) + "  Setups/Update_3809.zip\n" + Sha256Hex(index) + "  UpdInf.txt\n";
    writeAt(dir.filePath(s("LiveUpdate3/SHA256SUMS")), list);
    // The signature covers the exact bytes of the list, so it is made from the same array that was
    // written.
    writeAt(dir.filePath(s("LiveUpdate3/SHA256SUMS.sig")), signingKey.sign(list));
    open();
    window->BtnNew->click();
    TDMUpdateLaden* dm = window->Module();
    // Number and version are typed in before the file is loaded, since the proof is checked
    // against them.
    dm->TAMaster->FieldByName(s("NR"))->SetAsInteger(1);
    dm->TAMaster->FieldByName(s("VERSION"))->SetAsString(s("3.8.0.9"));
    choose(window->OpenDialog, source);
    window->BtnLoad->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Loading has changed the open record and nothing else; other connections still see an empty
    // table.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM UPDATES")), QVariantList{0});

    window->SaveChanges();
    const QVariantList stored =
        committed(s("SELECT DATEN FROM UPDATES WHERE NR = 1 AND VERSION = '3.8.0.9'"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toByteArray(), zip);
    // The name is stored relative to the folder of the signed list, not as a bare file name,
    // because that is how the list names the file.
    EXPECT_EQ(committed(s("SELECT PRUEFNAME FROM UPDATES")), QVariantList{s("Setups/Update_3809.zip")});
    // The folder's index binds it to the number and version typed in, and to nothing else.
    const auto stored_ = [this](const char* column) {
        return committed(s("SELECT %1 FROM UPDATES").arg(s(column))).value(0).toByteArray();
    };
    // Rebuilt from the stored columns alone, as a workstation has to do it without the original
    // folder.
    const TUpdateProof proof{stored_("PRUEFLISTE"), stored_("SIGNATUR"), s("Setups/Update_3809.zip"),
                             stored_("PRUEFINDEX")};
    EXPECT_EQ(proof.Index, index);
    EXPECT_TRUE(TLiveUpdateClass::PackageProven(1, s("3.8.0.9"), zip, proof));
    // The same bytes and the same signature fail for number 5: a proven file cannot be passed off
    // as another component.
    EXPECT_FALSE(TLiveUpdateClass::PackageProven(5, s("3.8.0.9"), zip, proof));
    // Every workstation's installer finds it waiting.
    for (const char* station : {"PC1", "PC2"}) {
        // Nobody has installed the package yet, so it waits for both names.
        TDMCheckUpdatesBasis basis(&temp->db(), s(station));
        basis.LoadPending();
        EXPECT_EQ(basis.PendingCount(), 1) << station;
    }

    EXPECT_EQ(window->SaveDialog->defaultSuffix(), s("zip"));
    EXPECT_EQ(window->SaveDialog->nameFilters(), QStringList{s("ZIP-Datei (*.zip)")});
    const QString target = dir.filePath(s("Kopie.zip"));
    // The target does not exist yet. Reading it back compares the whole way from file to database
    // to file.
    choose(window->SaveDialog, target);
    window->BtnSave->click();
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), zip);
}

TEST_F(UpdateLadenTest, RemovingAnInstallationMakesThePackageWaitForThatWorkstationOnly)
{
    const int id = package(1, "3.8.0.9", "PK");
    // Both workstations count as having installed the package, so at first it waits for neither.
    execute(s("INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (%1, 'PC1')").arg(id));
    execute(s("INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (%1, 'PC2')").arg(id));
    open();
    TDMUpdateLaden* dm = window->Module();
    // The package is selected first, then the workstation; the button acts on the current row of
    // both.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), id));
    ASSERT_TRUE(dm->TAAnwender->Locate(s("NAME"), s("PC1")));
    EXPECT_TRUE(window->BtnDeleteInstall->isEnabled());
    window->BtnDeleteInstall->click();
    // Still 2 after the click: the removal waits for the window's save like every other change.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM ANWENDER_UPDATES WHERE ID = %1").arg(id)), QVariantList{2});
    window->SaveChanges();
    EXPECT_EQ(markedFor(id), s("PC2"));
    // The package waits again for PC1, whose row is gone, and not for PC2, whose row was left
    // alone.
    for (auto [station, waiting] : {std::pair{"PC1", 1}, std::pair{"PC2", 0}}) {
        TDMCheckUpdatesBasis basis(&temp->db(), s(station));
        basis.LoadPending();
        EXPECT_EQ(basis.PendingCount(), waiting) << station;
    }
}

TEST_F(UpdateLadenTest, AFileThatCannotBeReadChangesNothing)
{
    const int id = package(12, "3.8.0.9", "alt");
    open();
    ASSERT_TRUE(window->Module()->TAMaster->Locate(s("ID"), id));
    // The open dialog offers existing files only; a file gone meanwhile is refused with a German text.
    EXPECT_THROW(window->Module()->LoadFile(dir.filePath(s("gibt-es-nicht.zip"))), ERuVexaError);
    // Saving after the failure shows that no half-made change was left in the record: the old
    // content is still there.
    window->SaveChanges();
    EXPECT_EQ(committed(s("SELECT DATEN FROM UPDATES WHERE ID = %1").arg(id)).value(0).toByteArray(),
              QByteArray("alt"));
}

// A file without a list that proves it under the installation's key is refused and changes nothing:
// the installers would refuse it anyway.
TEST_F(UpdateLadenTest, AFileWithoutItsSignedListIsRefused)
{
    // Makes a valid signature with a key this installation does not know.
    const liveupdate::testing::SigningKey stranger;
    const QByteArray zip("PK\x03\x04fremd", 9);
    const QString source = dir.filePath(s("fremd/Update.zip"));
    writeAt(source, zip);
    open();
    window->BtnNew->click();
    TDMUpdateLaden* dm = window->Module();
    dm->TAMaster->FieldByName(s("NR"))->SetAsInteger(1);
    // Three reasons to refuse, each one step further: no list at all, a list that names only
    // another file, and a list with the right name and checksum but a foreign signature.
    for (const QByteArray& list :
         {QByteArray(), Sha256Hex(zip) + "  Anderes.zip\n", Sha256Hex(zip) + "  Update.zip\n"}) {
        SCOPED_TRACE(list.toStdString());
        // The first round writes no list, so the folder really holds nothing but the file.
        if (!list.isEmpty()) {
            writeAt(dir.filePath(s("fremd/SHA256SUMS")), list);
            // Signed, but not by the update server of this installation.
            writeAt(dir.filePath(s("fremd/SHA256SUMS.sig")), stranger.sign(list));
        }
        boxes.clear();
        EXPECT_THROW(dm->LoadFile(source), ERuVexaError);
        // The field must stay empty after each refusal, or the next save would store an unproven
        // file.
        EXPECT_TRUE(dm->TAMaster->FieldByName(s("DATEN"))->IsNull());
    }
    window->SaveChanges();
    // The new record may be saved, but no record with content may come out of it.
    EXPECT_TRUE(committed(s("SELECT ID FROM UPDATES WHERE DATEN IS NOT NULL")).isEmpty());
}

TEST_F(UpdateLadenTest, Screenshot)
{
    package(10, "3.8.0.13", "Neue Rechnungsformulare");
    const int id = package(1, "3.8.0.9", "PK");
    execute(s("INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (%1, 'BUERO-PC')").arg(id));
    open();
    // Selects the package that has an installation, so both grids have something to show in the
    // picture.
    ASSERT_TRUE(window->Module()->TAMaster->Locate(s("ID"), id));
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Without a named folder nothing is written, and the test just checks that the window can be
    // drawn.
    const QString folder = qEnvironmentVariable("RUVEXA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) shot.save(folder + s("/UpdatesVerwalten.png"));
}

} // namespace
