// The window "Einteilung von Kehrleistungen" headless on the sweep-service assignment module it makes by
// class name, over the day list of EinteilungTestdaten.h loaded through the day-list base's employee, date
// and load button: assigning two objects moves the time on by their minutes, "Termin löschen" unassigns,
// the save writes the sweep book and the day's appointment, a run over selected objects stops at an object
// another connection holds; the window made by its class name; a screenshot with the loaded list goes to
// build/screenshots/.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objectwindow/FormLeistungseinteilung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "planning/employeecalendar/DatenLeistungsEinteilung.h"
#include "planning/employeecalendar/tests/EinteilungTestdaten.h"
#include "planning/employeecalendar/tests/LeistungsEinteilungTestdaten.h"
#include "platform/data/Field.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameMitarbeiter.h"
#include "shell/wizards/ReportSelection.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the assignment window through its own buttons and fields and checks the result in the
// module's tables, on the screen and in the database. SetUp registers the frames, the module and
// the window class, because oeffne() makes the window by name and the window finds its module the
// same way. oeffne() leaves the list of 15 June loaded with 17 June 08:00 planned, and each press
// of BtnOK moves that time on. Messages shown on the way land in boxes, which a test expects to be
// empty unless a refusal is due.
QString wl(const char* text)
{
    return QString::fromUtf8(text);
}

class LeistungseinteilungModulWindowTest : public ModuleDatabaseTest
{
public:
    // A directory of its own for settings, so that the tests neither read nor change those of the
    // user running them.
    QTemporaryDir config;
    QByteArray configVorher;
    TFOLeistungseinteilung* window = nullptr;
    TDMLeistungsEinteilung* dm = nullptr;

    void SetUp() override
    {
        // Kept before it is overwritten, and the new value is set before the base and the window
        // start.
        configVorher = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        ModuleDatabaseTest::SetUp();
        for (const QString& sql : EinteilungTestdaten(kEinteilungJetzt))
            execute(sql.toUtf8().constData());
        for (const char* sql : kLeistungen)
            execute(sql);
        EinteilungUmgebung();
        SetOptionDirect(59, 2);
        RegisterMitarbeiterFrame();
        RegisterLoadObjekteGrid();
        RegisterTDMLeistungsEinteilung();
        RegisterLeistungseinteilungWindow();
    }
    void TearDown() override
    {
        // The window was made without a parent, so the fixture has to delete it. It goes while its
        // module and database are still in place; a null pointer, left when oeffne() failed early,
        // does no harm.
        delete window;
        UnregisterLeistungseinteilungWindow();
        // An empty maker under the same name takes the registration back.
        RegisterShellPart<IMitarbeiterFrame>(wl("TFRMitarbeiter"), {});
        UnregisterLoadObjekteGrid();
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
        // An unset variable reads as empty, so it is removed again and not left behind as an empty
        // one.
        if (configVorher.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configVorher);
    }

    // The window by its class name on 1 June 2026 with the day list of A on 15 June loaded through the
    // base's controls, 17 June planned at 08:00.
    void oeffne()
    {
        window =
            qobject_cast<TFOLeistungseinteilung*>(CreateWindowOfClass(wl("TFOLeistungseinteilung"), nullptr));
        ASSERT_NE(window, nullptr);
        // Replaces the window's idea of today, so the tests do not depend on the day they run.
        window->Heute = [] { return QDate(2026, 6, 1); };
        window->OptionChanged(1, 2026);
        // The module comes from the window, so dm must not be used once the window is deleted.
        dm = dynamic_cast<TDMLeistungsEinteilung*>(window->Modul());
        ASSERT_NE(dm, nullptr) << "the window makes \"TDMLeistungsEinteilung\" by name";
        ASSERT_EQ(window->GetLoadModule(), static_cast<ILoadObjekteModule*>(dm)) << "and loads through it";
        // Sized for the small screen less the room for the window frame, which the layout check at
        // the end relies on.
        window->resize(layouttest::kSmallScreen - TFOVater::kFrameReserve);
        window->show();
        layouttest::Settle();
        // List type, employee and date have to be set before the load button is pressed, since the
        // load takes them from here.
        dm->SetMasterParam(wl("Listentyp"), 0);
        window->FRMitarbeiter()->SetMitarbeiter(wl("A"));
        window->EDDatum()->SetDate(QDate(2026, 6, 15));
        window->TBDatLaden()->click();
        layouttest::Settle();
        // Comes after the load because the calendar's day is written into the day-list date as
        // well; earlier it would have loaded the list of 17 June.
        window->KalenderFocusDay(6, 17);
        window->EDUhrzeit->setEditText(wl("08:00"));
    }
    QVariant of(const char* feld) { return dm->MAObjekt->FieldByName(QString::fromLatin1(feld))->Value(); }
    void gehe(const char* objekt)
    {
        ASSERT_TRUE(dm->MAObjekt->Locate(wl("OBJEKT"), QString::fromLatin1(objekt))) << objekt;
    }
    QVariantList sql(const char* text) { return committed(wl(text)); }
};

TEST_F(LeistungseinteilungModulWindowTest, AssigningTwoObjectsMovesTheTimeOnAndDeletingUnassigns)
{
    oeffne();
    ASSERT_EQ(dm->MAObjekt->RecordCount(), 5) << "the day list of A on 15 June";
    // The planned day is now 17 June, while the five objects are still those loaded for 15 June.
    EXPECT_EQ(window->PlanTag(), QDate(2026, 6, 17));
    EXPECT_EQ(window->EDDatum()->Date(), QDate(2026, 6, 17))
        << "the calendar's day goes to the day-list date";
    EXPECT_EQ(window->EDMitarbeiter->currentText(), wl("A")) << "the frame's employee goes to the box";
    gehe("E1");
    window->BtnOK->click();
    EXPECT_EQ(window->EDUhrzeit->currentText(), wl("08:23")) << "E1: 5 + 2 + (3 x 2 + 10)";
    EXPECT_EQ(of("OBJEKT").toString(), wl("E2")) << "the assignment moved the list on";
    window->BtnOK->click();
    // 4 + 2 + 13 x 2 = 32 minutes on top of 08:23.
    EXPECT_EQ(window->EDUhrzeit->currentText(), wl("08:55")) << "E2: 4 + 2 + (3 + 10) x 2";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    gehe("E2");
    // E2 starts at the time shown before its own 32 minutes were added, which is when E1 ends.
    EXPECT_EQ(of("TERMIN").toDateTime(), QDateTime(QDate(2026, 6, 17), QTime(8, 23)));
    EXPECT_EQ(of("GEKEHRT").toInt(), 2);

    gehe("E1");
    // Takes E1 back. The list moves on here too, so the test returns to E1 before reading it.
    window->BtnCancel->click();
    gehe("E1");
    EXPECT_TRUE(of("TERMIN").isNull());
    EXPECT_EQ(of("GEKEHRT").toInt(), 2);
    EXPECT_EQ(window->EDUhrzeit->currentText(), wl("08:55")) << "unassigning keeps the time";

    // The save writes E2's plan day into its June field and gives its appointment of that day the time.
    window->TBSaveClick();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Five empty fields, then 17 June. E2 stays in its own month, so no sweep has to move.
    EXPECT_EQ(sql("SELECT PLANTAG FROM KEHRBUCH WHERE KBID = 9102"), QVariantList{wl("+++++1706+")});
    EXPECT_EQ(sql("SELECT PLANTAG FROM KEHRBUCH WHERE KBID = 9101"), QVariantList{wl("++++++")})
        << "E1 was unassigned again";
    // EXTRACT gives plain numbers, so the hour appears as 8 without a leading zero. A is the
    // employee chosen in the frame.
    EXPECT_EQ(
        sql("SELECT EXTRACT(HOUR FROM DATUM) || ':' || EXTRACT(MINUTE FROM DATUM) || ' ' || MITARBEITER "
            "FROM TERMIN WHERE OBJEKT = 'E2' AND TERMINTYP = 1 AND DATUM >= '2026-06-17' AND DATUM < "
            "'2026-06-18'"),
        QVariantList{wl("8:23 A")});
}

TEST_F(LeistungseinteilungModulWindowTest, ARunOverSelectedObjectsStopsAtAnObjectAnotherConnectionHolds)
{
    oeffne();
    auto andereDb = temp->attachAnother();
    TZPTransaction andere(*andereDb);
    andere.StartTransaction();
    TZPQuery sperre;
    sperre.SetDatabase(andereDb.get());
    sperre.SetTransaction(&andere);
    // The open transaction holds E1's sweep-book row until the rollback below, although the update
    // changes no value.
    sperre.SetSQL(wl("UPDATE KEHRBUCH SET KBID = KBID WHERE KBID = 9101"));
    sperre.ExecQuery();
    sperre.Close();

    TZPXDBGrid* grid = window->FRGrid()->GridMaster();
    for (const char* nr : {"E1", "E2"}) {
        gehe(nr);
        grid->SetCurrentRowSelected(true);
    }
    // The current row is deliberately not one of the selected ones, which shows that the run takes
    // the selection and afterwards returns here.
    gehe("E3");
    window->BtnOK->click();
    // Exactly one message: the run ended at E1 and did not go on to E2, whose row nobody holds.
    ASSERT_EQ(boxes, QStringList{TDMLeistungsEinteilung::kGesperrt});
    EXPECT_TRUE(window->EingabeFehler());
    EXPECT_EQ(window->EDUhrzeit->currentText(), wl("08:00")) << "nothing was assigned";
    EXPECT_EQ(of("OBJEKT").toString(), wl("E3")) << "the list returns to the row it stood on";
    for (const char* nr : {"E1", "E2"}) {
        gehe(nr);
        EXPECT_FALSE(of("INBEARBEITUNG").toBool()) << nr << ": the run stopped at E1";
        // The appointments are still the loaded ones, E1 at 08:00 and E2 at 09:00 on 15 June.
        EXPECT_EQ(of("TERMIN").toDateTime(), QDateTime(QDate(2026, 6, 15), QTime(nr[1] == '1' ? 8 : 9, 0)))
            << nr;
    }
    andere.Rollback();

    // Once the other window has let go, the next press assigns both.
    boxes.clear();
    // The rows are not selected again, so the selection has survived the refused run. 08:00 plus
    // 23 and 32 minutes gives 08:55.
    window->BtnOK->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_FALSE(window->EingabeFehler());
    EXPECT_EQ(window->EDUhrzeit->currentText(), wl("08:55"));
}

TEST_F(LeistungseinteilungModulWindowTest, TheBaseButtonsCarryTheAssignmentAndTheLoadedWindowFitsASmallScreen)
{
    oeffne();
    EXPECT_TRUE(window->windowTitle().startsWith(wl("Einteilung von Kehrleistungen")))
        << window->windowTitle().toStdString();
    EXPECT_FALSE(window->BtnVerweigert->isVisible());
    EXPECT_EQ(window->BtnOK->text(), wl("Einteilen"));
    EXPECT_EQ(window->BtnCancel->text(), wl("Termin löschen"));
    EXPECT_TRUE(window->BtnCancel->toolTip().contains(wl("Minus")));
    ASSERT_EQ(window->CBFilter->count(), 7);
    EXPECT_EQ(window->CBFilter->itemText(5), wl("Nicht eingeteilt"));

    // An assigned object with its service in the grid.
    gehe("E1");
    // One object is assigned first, so that the filter below has something to show; the return to
    // E1 is needed because the list moves on.
    window->BtnOK->click();
    gehe("E1");
    EXPECT_EQ(window->GridLeistung->DataSet(), dm->Leistungen());
    EXPECT_EQ(dm->MALeistung->RecordCount(), 1);
    window->CBFilter->setCurrentIndex(3); // "Jetzt eingeteilt"
    // E1 is the one object of the five assigned in this session.
    EXPECT_EQ(dm->MAObjekt->RecordCount(), 1);
    // Lets the filtered grid finish its layout before the picture is taken and measured.
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(window, wl("FOLeistungseinteilung-modul")));
    // Compared with an empty list and not by its length, so a failure prints the faults
    // themselves.
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
}

} // namespace
