// The window "Messdatenimport" and the dialog "Feuerstätte auswählen", headless through their widgets,
// on the import fixture's database.
#include "appliances/data/DatenMessdatenImportLeser.h"
#include "appliances/tests/MessdatenImportFixture.h"
#include "appliances/windows/FormMessdatenImport.h"
#include "appliances/windows/FormMessdatenimportAnlage.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPFilenameEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/core/BuildPaths.h"
#include "platform/registry/Registry.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// The fixture keeps the one window of a test in a member, so that it is deleted in TearDown even
// when an ASSERT has left the test early.
class MessdatenFensterTest : public MessdatenImportTest
{
public:
    // Window placements go to a registry of the test's own.
    QTemporaryDir registryDir;

    void SetUp() override
    {
        MessdatenImportTest::SetUp();
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
    }
    void TearDown() override
    {
        // The window goes first, while its registry folder and the fixture's database are still
        // there. A test that opened no window has a null pointer here, and deleting that does
        // nothing.
        delete window;
        window = nullptr;
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        MessdatenImportTest::TearDown();
    }

    // Stores the new window for TearDown without deleting a former one. A test that opens a second
    // window must delete the first itself, as ChosenInterfaceIsKeptForTheNextOpening does.
    TFOMessdatenImport* open()
    {
        window = TFOVater::CreateForm<TFOMessdatenImport>(nullptr);
        return window;
    }

    // The ASSERT macros need a function returning void, and on failure they leave just this
    // function. The calling test runs on and is still marked as failed.
    static void screenshot(QWidget* widget, const char* name)
    {
        widget->show();
        // Layout and painting happen in events, so they have to run before the widget is grabbed.
        QApplication::processEvents();
        const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(widget->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
    }

    // The picker dialog while it is shown modally: inspected, then answered.
    static void whenPickerShows(const std::function<void(TFOMessdatenimportAnlage&)>& answer)
    {
        // The timer with 0 ms fires as soon as an event loop runs, which is the modal loop of the
        // dialog itself. So this must be called before the step that opens the dialog. The
        // callback is copied into the timer, but what it captures by reference must still live
        // when it runs.
        QTimer::singleShot(0, [answer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<TFOMessdatenimportAnlage*>(w); dialog && dialog->isVisible()) {
                    answer(*dialog);
                    return;
                }
            // Reached when an event loop runs without a visible picker. If no loop runs at all,
            // the timer stays silent, which is why the tests also check their own flag "shown".
            ADD_FAILURE() << "Der Dialog erschien nicht";
        });
    }

    // Owned by the fixture. Null means that TearDown has nothing to free.
    TFOMessdatenImport* window = nullptr;
};

} // namespace

// Made as small as the user can make it, the window keeps its minimum of 435 by 430 pixels and still
// shows the whole text of its labels.
TEST_F(MessdatenFensterTest, TheSmallestWindowShowsAllItsText)
{
    TFOMessdatenImport* w = open();
    w->show();
    w->resize(435, 430);
    // Lets the resize and the layout take effect before the size is measured.
    QApplication::processEvents();
    EXPECT_GE(w->width(), 435);
    EXPECT_GE(w->height(), 430);
    EXPECT_EQ(layouttest::LayoutFaults(w), QStringList());
}

TEST_F(MessdatenFensterTest, InterfacesWithThreeDevicePrograms)
{
    // The device names are set before the window is opened, which then lists them behind its six
    // fixed entries: 0 to 5 are fixed, 6 to 8 are Gerät 1 to 3, nine in all.
    for (int i = 1; i <= 3; ++i)
        SetProgramSetting(s("NAME_MESSGERAET%1").arg(i), s("Gerät %1").arg(i));
    TFOMessdatenImport* w = open();
    QComboBox* cb = w->CBSchnittstelle;
    ASSERT_EQ(cb->count(), 9);
    EXPECT_EQ(cb->itemText(0), s("EMDat.txt (ZIV)"));
    EXPECT_EQ(cb->itemText(5), s("Anlage+Messung"));
    EXPECT_EQ(cb->itemText(8), s("Gerät 3"));
    EXPECT_FALSE(w->BtnSpeichern->isEnabled());
    EXPECT_EQ(w->windowTitle(), s("Messdatenimport"));

    // For each entry, whether the port box and the file box are offered, and the explaining text.
    // Entry 5 shares its text with the devices 6 to 8 but still asks for a file.
    const struct
    {
        int entry;
        bool port;
        bool datei;
        const char* text;
    } cases[] = {
        {0, false, false, "Messdaten werden aus der ZIV-Datei übernommen\r\nDiese Datei muss zuvor mit einem externen Programm erstellt werden!"},
        {1, false, true, "Messdaten werden aus einer XML-Datei (ZIV-Format) übernommen"},
        {2, true, false, "Messdaten werden direkt aus dem Testo-Messgerät übernommen."},
        {3, false, true, "Es werden die extern vergebenen Anlagenummern zu den Feuerstätten gespeichert."},
        {4, false, true, "Es werden die Anlagenummern, sowie die Messdaten geschrieben."},
        {5, false, true, "Direkte Datenübernahme vom Messgerät"},
        {6, false, false, "Direkte Datenübernahme vom Messgerät"},
        {7, false, false, "Direkte Datenübernahme vom Messgerät"},
        {8, false, false, "Direkte Datenübernahme vom Messgerät"},
    };
    // All entries run through the same window, so a box left over from the entry before would show
    // up: going from 1 to 2 must take the file box away and bring the port box.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        cb->setCurrentIndex(c.entry);
        // isHidden() answers from the widget's own flag, while isVisible() would also depend on
        // the window being shown.
        EXPECT_EQ(!w->CBPort->isHidden(), c.port);
        EXPECT_EQ(!w->LblPort->isHidden(), c.port);
        EXPECT_EQ(!w->EDDatei->isHidden(), c.datei);
        EXPECT_EQ(w->LblText->text(), s(c.text));
    }
    cb->setCurrentIndex(1);
    screenshot(w, "messdatenimport.png");
}

TEST_F(MessdatenFensterTest, UnknownInterfaceAndMissingTesterStopTheRun)
{
    TFOMessdatenImport* w = open();
    // The combo box takes free text, so the interface number has to come from the text. A text
    // that matches no entry gives -1.
    w->CBSchnittstelle->setEditText(s("Messgerät X"));
    EXPECT_EQ(w->SchnittstellenNr(), -1);
    w->BtnImportClick();
    // The unknown interface does not end the checks: the same click also reports the missing
    // tester, in this order.
    EXPECT_EQ(boxes, QStringList({s("Unbekannte Schnittstelle"), s("Kein Prüfer angegeben")}));
    EXPECT_FALSE(w->BtnSpeichern->isEnabled());

    // No tester is fine for appliance numbers only.
    boxes.clear();
    w->CBSchnittstelle->setEditText(s("Anlagennummer"));
    EXPECT_EQ(w->SchnittstellenNr(), 3);
    w->EDDatei->SetFileName(QString());
    w->BtnImportClick();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s("|")).toStdString();
}

TEST_F(MessdatenFensterTest, ImportRunsAndSpeichernSavesThePendingRows)
{
    QFile ziv(tempDir.filePath(s("EMDat.txt")));
    ASSERT_TRUE(ziv.open(QIODevice::WriteOnly));
    ziv.write("5300002 2001\r\n5356004 05.03.2024\r\n5356012 175\r\n");
    // Closing flushes the text to disk before the import reads it.
    ziv.close();
    TFOMessdatenImport* w = open();
    w->DM->SetLeser(std::make_unique<TMessdatenImportLeser>());
    // Without a tester the run would stop with "Kein Prüfer angegeben".
    w->EDPrueferNr->SetText(s("P1"));
    w->CBSchnittstelle->setCurrentIndex(0);
    const int before = committed(s("SELECT COUNT(*) FROM EMISSION")).value(0).toInt();
    w->BtnImportClick();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s("|")).toStdString();
    EXPECT_TRUE(w->BtnSpeichern->isEnabled());
    EXPECT_EQ(w->DM->TAMaster->RecordCount(), 1);
    // The run's row is in the window's data set but not yet in the committed data, so the
    // committed count is unchanged until saving.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM EMISSION")).value(0).toInt(), before);

    // Closing with the run's rows pending asks first; Cancel keeps the window and the rows.
    answer = mrCancel;
    bool canClose = true;
    // The handler gives its answer through the reference, so canClose starts as true and must be
    // turned to false.
    w->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(boxes, QStringList{s("Änderungen nicht gespeichert!\n\rJetzt speichern ?")});
    EXPECT_EQ(w->DM->TAMaster->RecordCount(), 1);

    w->FormKeyDown(Qt::Key_F2, Qt::NoModifier);
    EXPECT_FALSE(w->BtnSpeichern->isEnabled());
    // The file's values traced to the table: appliance 2001 belongs to property 00123, and key
    // 5356012 with 175 became the flue gas temperature.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT='00123' AND EM_ABGASTEMP=175")).value(0).toInt(), 1);
    // The save was committed, so the test removes the row itself.
    execute("DELETE FROM EMISSION");
}

TEST_F(MessdatenFensterTest, PickerForAnUnknownPropertyFindsTheApplianceByItsID)
{
    dm->SetPicker(std::make_unique<TMessdatenimportAnlagePicker>());
    bool shown = false;
    whenPickerShows([&](TFOMessdatenimportAnlage& d) {
        shown = true;
        EXPECT_EQ(d.windowTitle(), s("Feuerstätte auswählen"));
        EXPECT_FALSE(d.LbObj->isHidden());
        EXPECT_EQ(d.LbObj->text(), s("Objektnummer nicht gefunden:  99999"));
        EXPECT_EQ(d.BtnObjektNr->text(), s("99999"));
        EXPECT_EQ(d.BtnAnlagenId->text(), s("2012"));
        EXPECT_EQ(d.LBDatum->text(), s("02.07.2024"));
        // The property 99999 is unknown, but the appliance ID 2012 leads to property 4711, so the
        // dialog starts with that choice.
        EXPECT_TRUE(d.RB2->isChecked());
        EXPECT_TRUE(d.DBObjekt->isHidden());
        EXPECT_TRUE(d.DBNr->isHidden());
        EXPECT_EQ(d.LBObjekt->text(), s("4711"));
        EXPECT_EQ(d.Grid->TotalText(0), s("3"));
        d.RB1->setChecked(true);
        EXPECT_FALSE(d.DBObjekt->isHidden());
        // Back to the found appliance before Ok, because the assertion after the write expects the
        // measurement there.
        d.RB2->setChecked(true);
        screenshot(&d, "feuerstaette-auswaehlen.png");
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    // The picker runs modally inside this call, so it returns after the callback has clicked Ok.
    write(s("99999"), s("2012"), at(7, 2));
    EXPECT_TRUE(shown);
    // The measurement is stored under the appliance's own property 4711, not under the 99999 it
    // came with.
    EXPECT_EQ(countInRun(s("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT='4711' AND FEUERSTAETTE='B'")), 1);
}

TEST_F(MessdatenFensterTest, PickerForAPropertyWithoutAppliancesProposesANewOne)
{
    dm->SetPicker(std::make_unique<TMessdatenimportAnlagePicker>());
    bool shown = false;
    whenPickerShows([&](TFOMessdatenimportAnlage& d) {
        shown = true;
        // Property 555 exists, so there is no "not found" line, and with no appliance to choose
        // the new one is preselected.
        EXPECT_TRUE(d.LbObj->isHidden());
        EXPECT_TRUE(d.RBNeu->isChecked());
        EXPECT_FALSE(d.DBNr->isHidden());
        EXPECT_EQ(d.DBNr->text(), s("M"));
        // Replaces the proposed name "M", so the rows found below prove that the typed name is
        // used.
        d.DBNr->setText(s("N7"));
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    write(s("555"), s("0"), at(7, 3));
    EXPECT_TRUE(shown);
    // Ok creates the appliance and then files the measurement under it.
    EXPECT_EQ(countInRun(s("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT='555' AND BEZEICHNUNG='N7'")), 1);
    EXPECT_EQ(countInRun(s("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT='555' AND FEUERSTAETTE='N7'")), 1);

    // Cancel leaves the measurement without appliance.
    whenPickerShows([](TFOMessdatenimportAnlage& d) { d.Buttons->button(QDialogButtonBox::Cancel)->click(); });
    // Each single-shot timer serves one dialog, so this write needed a new one.
    write(s("99999"), s("0"), at(7, 4));
    EXPECT_EQ(logLines().last(), s("Anlage nicht gefunden:  Objekt: 99999   AnlagenID: 0   Datum:04.07.2024"));
}

TEST_F(MessdatenFensterTest, ChosenInterfaceIsKeptForTheNextOpening)
{
    TFOMessdatenImport* w = open();
    EXPECT_EQ(w->FormStoragePath(), s("Ruvexa\\FormStorage\\FOMessdatenimport"));
    w->RestorePlacement();
    w->CBSchnittstelle->setCurrentIndex(2);
    w->SavePlacement();
    // The member still points to the deleted window until open() sets it again.
    delete window;

    w = open();
    // A new window starts with entry 0. The saved choice comes back through RestorePlacement.
    EXPECT_EQ(w->CBSchnittstelle->currentIndex(), 0);
    w->RestorePlacement();
    EXPECT_EQ(w->CBSchnittstelle->currentText(), s("Testo T300"));
    // Restoring must also bring the port box and the text in line with the entry, not just the
    // combo box.
    EXPECT_FALSE(w->CBPort->isHidden());
    EXPECT_EQ(w->LblText->text(), s("Messdaten werden direkt aus dem Testo-Messgerät übernommen."));
}

// Closed through its title bar while the clerk is in the tester's number or name box, the window is
// freed: its data sources go before the boxes, and the box with the focus then tells its source's change
// to a window whose own part is gone already.
TEST_F(MessdatenFensterTest, AWindowClosedFromTheTesterBoxIsFreed)
{
    for (const char* box : {"EDPrueferNr", "EDPrueferName"}) {
        SCOPED_TRACE(box);
        // The guarded pointer turns null when the window is destroyed, which is how the end of the
        // test sees it.
        QPointer<TFOMessdatenImport> w = open();
        w->show();
        w->activateWindow();
        // A widget gets the keyboard focus only in an active window, and activation may come later
        // than the request.
        while (!w->isActiveWindow())
            QTest::qWait(10);
        // the program reads the window's data when it comes to the front
        w->RefreshData();
        ASSERT_TRUE(w->SRPruefer->DataSet()->Active());
        auto* edit = w->findChild<TZPLookupEdit*>(QString::fromLatin1(box));
        ASSERT_TRUE(edit);
        QLineEdit* line = edit->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        // The click goes to the inner line edit, the part of the lookup box that takes the focus.
        QTest::mouseClick(line, Qt::LeftButton);
        ASSERT_TRUE(edit->HasFocus());
        // what the title bar's close button does
        w->close();
        // Runs the pending deferred deletions now, as the test does not return to an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        // Null once the window is freed, so TearDown does not delete it twice. If it survived,
        // TearDown still frees it.
        window = w.data();
    }
}
