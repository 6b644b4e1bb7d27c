// "Import Mängelkatalog" through its real widgets on a schema database: the catalogue page between the
// columns and the import, its refusals, and the import into a new and into an existing catalogue.
#include "components/controls/ZPButton.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "inspections/records/DatenCSVImportMangel.h"
#include "inspections/records/DatenMangelkatalog.h"
#include "inspections/records/InspectionRecordsClasses.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "inspections/windows/FormCSVImportMangel.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Needed for the umlauts in window titles and messages, which are compared literally.
QString mi(const char* text)
{
    return QString::fromUtf8(text);
}

// Brings the wizard to its catalogue page before each test, with a small file already read. From
// there a test picks a new or an existing catalogue, goes on to the import page and decides
// whether the result is saved or rolled back.
class MangelImportFensterTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kMangelTestZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        // The window is later requested by class name, so its class has to be registered before
        // the first SetUp.
        RegisterInspectionWindowsClasses();
    }

    QTemporaryDir dir;
    QString datei;
    std::unique_ptr<TFOCSVImportMangel> window;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        datei = dir.filePath(mi("katalog.csv"));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One heading and two records. Number 12 is also in the existing catalogue 200, while 99
        // is not, so a single file covers both updating and adding.
        f.write(
            "NUMMER;TITEL;INHALT;GRUPPE\r\n12;Rauchrohr neu;Neuer Text;1\r\n99;Ganz neu;Noch ein Text;2\r\n");
        // Closing writes out the buffer; the wizard opens the same file a few lines later and must
        // find it complete.
        f.close();
        window.reset(
            qobject_cast<TFOCSVImportMangel*>(CreateWindowOfClass(mi("TFOCSVImportMangel"), nullptr)));
        ASSERT_TRUE(window);
        window->show();
        layouttest::Settle();
        // Hands over the path directly, so no file dialog has to be answered. The click then moves
        // on to the catalogue page, where the test bodies expect to start.
        window->OpenFile(datei);
        window->BtnNext()->click();
        ASSERT_EQ(window->PageControl()->currentWidget(), window->TSKatalog);
    }
    void TearDown() override
    {
        // Unsaved imports are undone while the module still exists. The window may already be
        // gone, because one test drops it itself.
        if (window && window->Module()) window->Module()->Rollback();
        window.reset();
        ModuleDatabaseTest::TearDown();
    }
    // Reads inside the wizard's own transaction and so sees rows that aren't committed yet. The
    // counterpart is committed(), which shows what would remain without a save.
    QVariantList gesehen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), *window->Module()->Transaction(), mi(sql));
    }
};

TEST_F(MangelImportFensterTest, TheCataloguePageRefusesATakenOrMissingName)
{
    // A name that a catalogue from the test rows already bears; the page must stay where it is and
    // report the clash.
    window->EDName->setText(mi("Katalog 2023"));
    window->BtnNext()->click();
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TSKatalog);
    EXPECT_EQ(boxes, QStringList{mi(
                         "Mängelkatalog schon vorhanden ! \r\nBitte wählen Sie einen anderen Namen aus.")});

    // Emptied so that the comparison below covers the second refusal alone.
    boxes.clear();
    window->RBAendern->setChecked(true);
    // Asks whether the panel is shown relative to the window, so the answer depends on the radio
    // button and not on the window's own state.
    EXPECT_TRUE(window->PAAendern->isVisibleTo(window.get()));
    EXPECT_FALSE(window->PANeu->isVisibleTo(window.get()));
    window->Module()->TAKatalog->Close(); // no catalogue under the lookup
    window->BtnNext()->click();
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TSKatalog);
    EXPECT_EQ(boxes, QStringList{mi("Mängelkatalog nicht vorhanden ! ")});
}

TEST_F(MangelImportFensterTest, ANewCatalogueGetsEveryRecordAndNothingStaysWithoutSave)
{
    window->EDName->setText(mi("Katalog 2026"));
    window->BtnNext()->click();
    ASSERT_EQ(window->PageControl()->currentWidget(), window->TSImport());
    // Permits records whose number isn't in the catalogue. The new catalogue is empty, so this one
    // box is enough for both 12 and 99.
    window->CBNeu()->setChecked(true);
    window->BtnImport()->click();
    // Queried before any save. The conditions also check that the new catalogue is marked active
    // and in use, because otherwise the join would return nothing.
    EXPECT_EQ(gesehen("SELECT I.NUMMER FROM MANGELINHALT I JOIN MANGELKATALOG K ON K.ID = I.KATALOGID "
                      "WHERE K.BEZEICHNUNG = 'Katalog 2026' AND K.AKTIV = 'J' AND K.INVERWENDUNG = 'J' "
                      "ORDER BY I.NUMMER"),
              (QVariantList{mi("12"), mi("99")}));
    // Stands for leaving without saving: the catalogue just seen in the transaction must not be
    // found among the committed rows.
    window->Module()->Rollback();
    EXPECT_EQ(committed(mi("SELECT COUNT(*) FROM MANGELKATALOG WHERE BEZEICHNUNG = 'Katalog 2026'")),
              QVariantList{0});
}

TEST_F(MangelImportFensterTest, AnExistingCatalogueIsUpdatedByNumberAndSaved)
{
    window->RBAendern->setChecked(true);
    // Moves the lookup's data set to catalogue 200, the one to be changed.
    ASSERT_TRUE(window->Module()->TAKatalog->Locate(mi("ID"), 200));
    window->BtnNext()->click();
    ASSERT_EQ(window->PageControl()->currentWidget(), window->TSImport());
    // Both boxes are needed here: 12 exists and is changed, 99 is missing and is added.
    window->CBNeu()->setChecked(true);
    window->CBEdit()->setChecked(true);
    window->BtnImport()->click();
    window->TBSave()->click();
    EXPECT_EQ(committed(mi(
                  "SELECT NUMMER || ':' || TITEL FROM MANGELINHALT WHERE KATALOGID = 200 ORDER BY NUMMER")),
              (QVariantList{mi("12:Rauchrohr neu"), mi("99:Ganz neu")}));
    // The save has committed, and the rows are inserted just once per suite. Entry 99 and the
    // changed title are therefore put back by hand, or later tests would start from other data.
    execute("DELETE FROM MANGELINHALT WHERE KATALOGID = 200 AND NUMMER = '99'");
    execute("UPDATE MANGELINHALT SET TITEL = 'Alter Eintrag' WHERE ID = 201");
}

TEST_F(MangelImportFensterTest, TheEditorOpensTheWizardByName)
{
    // The fixture's own wizard is removed first, so the window found below is the one the editor
    // opened.
    window.reset();
    RegisterInspectionRecordsClasses();
    std::unique_ptr<TDMMangelkatalog> editor(CreateDataModule<TDMMangelkatalog>());
    QString titel;
    // Queued before the call, because ImportKatalog blocks in a modal dialog. The timer fires in
    // that dialog's event loop, notes the title and closes it, which lets the call return.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            titel = w->windowTitle();
            w->close();
        }
    });
    editor->ImportKatalog(nullptr);
    EXPECT_EQ(titel, mi("Import Mängelkatalog"));
}

TEST_F(MangelImportFensterTest, FitsTheSmallScreen)
{
    // An empty list means that no layout fault was found; comparing lists makes a failure print
    // the faults.
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window.get(), mi("Import Mängelkatalog")));
}

} // namespace
