// The special-work page of the real object window with the registered task frame, on a schema database:
// the frame takes the stand-in's place, opening the page shows the checked list, the radio buttons switch
// it, the window's insert command adds a task, a double click on the done date opens the window's done
// data dialog, and a picture of the page at the small screen.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektFensterTestdaten.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objectwindow/FormObjekt.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "inspections/records/DatenEvidenzen.h"
#include "inspections/records/InspectionRecordsClasses.h"
#include "inspections/windows/FrameEvidenzen.h"
#include "inspections/windows/FrameInputEvidenz.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "planning/appointments/MessageTerminErledigt.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Opens the real object window on property SA1 and finds the task frame inside it. The window
// leads to the input module, and that leads to the TDMEvidenzen whose lists the tests compare with
// what the frame shows.
class EvidenzenSeiteTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // The registrations come before the window is made, because the window obtains its parts
        // by name and can find only what is registered by then.
        RegisterObjectWindowClasses();
        RegisterInspectionRecordsClasses();
        RegisterInspectionWindowsClasses();
        RegisterTMSTerminErledigt();
        // Deletes first, so that the fixed IDs are free again. The inserts give the three lists
        // one known row apiece: task 96002, its completion 96003 and the independent appointment
        // 96004.
        for (const char* sql :
             {"DELETE FROM TERMIN WHERE OBJEKT = 'SA1'", "DELETE FROM TERMINERLEDIGT WHERE OBJEKT = 'SA1'",
              "DELETE FROM AUFGABEN WHERE OBJEKT = 'SA1'", "DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'SA1'",
              "DELETE FROM OBJEKT WHERE NUMMER = 'SA1'", "DELETE FROM KUNDE WHERE NUMMER = 'SA1'",
              "DELETE FROM PERSON WHERE ID = 96001", "DELETE FROM TERMINTYPEN WHERE ID = 65",
              "INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE, FARBEERLEDIGT) VALUES (65, 'Überprüfung', 255, "
              "65280)",
              "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (96001, 'Huber', 'Anna')",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR, AKTIVIERT) VALUES "
              "(96001, 'SA1', 'SA1', 96001, 'J', 2024, 'J')",
              "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (96001, 'SA1', 96001)",
              "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER) VALUES (296001, 'SA1', 2024, "
              "'SA1', 96001)",
              "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS) VALUES "
              "(96002, 'SA1', 65, 'Gasprüfung', 12, '2024-06-01')",
              "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, DATUM, TERMINTYP, STATUSID) VALUES "
              "(96003, 'SA1', 96002, '2024-02-01', 65, 101)",
              "INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, BEZEICHNUNG) VALUES (96004, 'SA1', "
              "'2024-04-01', 65, 'Fixtermin')"})
            execute(sql);
        options = {{1, s("2024")}, {142, s("J")}};
        // The reader is global and captures this fixture, so TearDown has to take it back. A
        // number that is not in the map yields an empty text.
        SetOptionTextReader([this](int number) { return options.value(number); });
        // Lies after the completion of 1 February and before the appointment of 1 April 2024, in
        // the same year as the OBJEKT_JAHR row.
        SetProgramClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 0)); });
        SetConnectionCredentials(QString(), s("ROLLE_MEISTER"));
        window = TFOVater::CreateForm<TFOObjekt>();
        dm = window->GetInputModule();
        // A fatal failure in SetUp skips the test body, but TearDown still runs and has to cope
        // with a half-built fixture.
        ASSERT_NE(dm, nullptr);
        ASSERT_TRUE(ObjektFensterZeigen(*window, *dm, false, options, bus.get(), QSize(1300, 700), s("SA1")));
        // Found by its object name among the children of the window, so it is the instance the
        // window made for itself. The window owns it; the fixture must not delete it.
        frame = window->findChild<TFREvidenzen*>(s("FREvidenzen"));
        ASSERT_NE(frame, nullptr);
        evidenzen = qobject_cast<TDMEvidenzen*>(dm->GetEvidenzen());
        ASSERT_NE(evidenzen, nullptr);
    }
    void TearDown() override
    {
        // The window goes while the connection, the clock and the options still exist, since its
        // data sets work on them. If it has already been deleted, the QPointer gives null and the
        // delete does nothing.
        delete window.data();
        SetProgramClock(nullptr);
        SetConnectionCredentials(QString(), QString());
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }
    // Turns to the page and then has the window update its controls for it. The tests call this
    // before they use a list.
    void seite()
    {
        window->PageControl()->setCurrentWidget(window->TSEvidenzen());
        window->UpdateControls();
    }
    data::DataSet* liste() const { return frame->SRMaster->DataSet(); }

    QMap<int, QString> options;
    // Becomes null by itself when the window is deleted, unlike the three plain pointers below,
    // which are valid only as long as the window lives.
    QPointer<TFOObjekt> window;
    TDMObjektEingabe* dm = nullptr;
    TFREvidenzen* frame = nullptr;
    TDMEvidenzen* evidenzen = nullptr;
};

TEST_F(EvidenzenSeiteTest, ThePageShowsTheCheckedListAndTheButtonsSwitchIt)
{
    EXPECT_EQ(frame->parentWidget(), window->TSEvidenzen());
    seite();
    // The starting condition for the rest: the checks that follow expect the appointment list
    // without any click.
    ASSERT_TRUE(frame->RBEP->isChecked());
    EXPECT_EQ(liste(), evidenzen->TATermine);
    ASSERT_TRUE(liste()->Active());
    EXPECT_TRUE(liste()->Locate(s("ID"), 96004));
    frame->RBEA->click();
    EXPECT_EQ(liste(), evidenzen->TAMaster);
    EXPECT_TRUE(liste()->Locate(s("ID"), 96002));
    // The appointments grid below keeps showing the done records of the current task.
    EXPECT_TRUE(window->SRDurchgefuehrteAufgaben()->Active());
    EXPECT_TRUE(window->SRDurchgefuehrteAufgaben()->DataSet()->Active());
    frame->RBED->click();
    EXPECT_EQ(liste(), evidenzen->TAErledigt);
    // Shows that the input frame inside the real window is switched along with the list.
    EXPECT_FALSE(frame->FRInputEvidenz->PAErledigt->isVisible());
    EXPECT_TRUE(liste()->Locate(s("ID"), 96003));
}

// The insert command of the window has to reach the list shown in the frame. Here the row is
// posted on the data set directly, not through the input frame, so the type and the text are set
// by hand first.
TEST_F(EvidenzenSeiteTest, TheWindowsInsertCommandAddsATaskToTheShownList)
{
    seite();
    frame->RBEA->click();
    const int vorher = liste()->RecordCount();
    window->InsertLine();
    EXPECT_EQ(liste()->State(), data::DataSetState::Insert);
    EXPECT_EQ(NamedText(liste(), "OBJEKT"), s("SA1"));
    SetNamed(liste(), "TERMINTYP", 65);
    SetNamed(liste(), "BEZEICHNUNG", s("Neu"));
    liste()->Post();
    EXPECT_EQ(liste()->RecordCount(), vorher + 1);
}

TEST_F(EvidenzenSeiteTest, ADoubleClickOnTheDoneDateOpensTheWindowsDoneDataDialog)
{
    seite();
    frame->RBEA->click();
    ASSERT_TRUE(liste()->Locate(s("ID"), 96002));
    QString titel;
    // Has to be queued before the double click, because the modal dialog holds the test inside
    // mouseDClick until it closes. The timer fires in the event loop of the dialog, notes the
    // title and rejects it. If no dialog opens, the title stays empty and the comparison fails.
    QTimer::singleShot(0, qApp, [&titel] {
        if (QWidget* offen = QApplication::activeModalWidget()) {
            titel = offen->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(offen)) d->reject();
        }
    });
    QWidget* datum = frame->FRInputEvidenz->DBDurchDatum;
    // A compound edit passes the focus to an inner widget, and that is the one that receives the
    // mouse events.
    QWidget* ziel = datum->focusProxy() ? datum->focusProxy() : datum;
    QTest::mouseDClick(ziel, Qt::LeftButton);
    EXPECT_EQ(titel, s("Daten der Kehrung"));
}

TEST_F(EvidenzenSeiteTest, PictureOfThePage)
{
    seite();
    frame->RBEA->click();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
    // The page shares its height with the rest of the window, so the test asks that a useful
    // number of rows remains.
    EXPECT_GT(frame->Grid->RowCount(), 3);
    // The date captions stand over their own columns.
    const auto links = [](QWidget* w) { return w->mapToGlobal(QPoint()).x(); };
    // Captions and fields have different parents, so their own x positions cannot be compared;
    // global ones can. Up to 4 pixels are allowed: a caption at 120 fits a field at 123 but not
    // one at 125.
    EXPECT_LE(std::abs(links(frame->LBDatum2) - links(frame->DBDatum2)), 4);
    EXPECT_LE(std::abs(links(frame->LBDatum1) - links(frame->DBDatum1)), 4);
    EXPECT_TRUE(layouttest::SaveScreenshot(window, s("Sonderarbeiten")));
}

} // namespace
