// The day-list correction on a schema database: what each mode lists (the whole last day, the route's
// sweep-book appointments, the working year's appointments against the object's employee), the type
// restriction and its removal, the change of marked rows, the refusal without a new employee, and the
// changes stored with the window's save and dropped with its cancel.
#include "planning/employeecalendar/tests/KalenderTestdaten.h"

#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/employeecalendar/DatenTageslisteKorrigieren.h"
#include "planning/employeecalendar/EmployeeCalendarClasses.h"
#include "planning/employeecalendar/FormTageslisteKorrigieren.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameMitarbeiter.h"
#include "shell/wizards/FrameTermintyp.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Shared base of both test suites. The rows are inserted once per suite and committed, so a test
// that saves changes them for the tests after it; such a test has to put the old values back
// itself, as the ones that save here do with execute.
class TageslisteKorrigieren : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // The general calendar data goes in first, because the statements below build on it: they
        // add appointments to its objects and update its type 9.
        for (const QString& sql : KalenderTestdaten())
            temp->db().executeImmediate(sql);
        // Parents stand before the rows that name them, OBJEKT before OBJEKT_JAHR and KEHRBUCH
        // before KEHRBUCH_TERMIN. Keep that order when adding rows, and note that a new
        // appointment of E on 10 March also changes the lists expected from mode 1.
        for (const char* sql : {
                 // E's appointments late on 10 March and early on 11 March
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK) VALUES "
                 "(98140, 'MK2', 2025, '2025-03-10 23:50', 'E', 3, 'N')",
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK) VALUES "
                 "(98141, 'MK2', 2025, '2025-03-11 00:00', 'E', 3, 'N')",
                 // an appointment of another year whose employee differs from the object's
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK) VALUES "
                 "(98142, 'MK1', 2024, '2024-11-05 09:00', 'F', 1, 'N')",
                 // an object of 2025 without a route
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (98065, 'MK5', 'KU5', 98021, "
                 "2025)",
                 "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, MITARBEITER) VALUES "
                 "(98075, 'MK5', 2025, 'KU5', 98021, 'E')",
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP, HK) VALUES "
                 "(98143, 'MK5', 2025, '2025-03-10 10:00', 'F', 1, 'N')",
                 // sweep-book rows of the routes and their appointments: R1 holds MK1's two sweeps, R2
                 // MK3's sweep (done by F)
                 "INSERT INTO KEHRBUCH (KBID, JAHR, ROUTE) VALUES (98301, 2025, 98051)",
                 "INSERT INTO KEHRBUCH (KBID, JAHR, ROUTE) VALUES (98302, 2025, 98052)",
                 "INSERT INTO KEHRBUCH_TERMIN (KBID, TERMINID) VALUES (98301, 98101)",
                 "INSERT INTO KEHRBUCH_TERMIN (KBID, TERMINID) VALUES (98301, 98105)",
                 "INSERT INTO KEHRBUCH_TERMIN (KBID, TERMINID) VALUES (98302, 98103)",
                 // the measurement type of the calendar's data after the fixed types
                 "UPDATE TERMINTYPEN SET SORTNR = 9 WHERE ID = 9",
             })
            temp->db().executeImmediate(s(sql));
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Option 1 answers with the year 2025 and any other number with an empty text. This pins
        // the working year, so the expectations do not depend on the current date or on stored
        // options.
        SetOptionTextReader([](int nummer) { return nummer == 1 ? s("2025") : QString(); });
        owner = std::make_unique<QObject>();
    }
    void TearDown() override
    {
        // The owner goes before the base class tears down, and the option reader is taken back
        // because it is set globally and would otherwise reach into later tests.
        owner.reset();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }

    TDMTageslisteKorrigieren* module() { return CreateDataModule<TDMTageslisteKorrigieren>(owner.get()); }
    // Walks the whole data set and leaves it at its end, so a caller that needs a certain row
    // afterwards must use Locate again.
    static QList<int> ids(data::DataSet* ds)
    {
        QList<int> list;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << NamedValue(ds, "ID").toInt();
        // Sorted so that the comparison checks which rows are listed and not the order the query
        // gives them.
        std::sort(list.begin(), list.end());
        return list;
    }
    // Reads the committed state, so a change still pending in the module's transaction does not
    // show here. The tests rely on this to tell a changed row from a saved one.
    QString stored(int id)
    {
        return committed(QStringLiteral("SELECT MITARBEITER FROM TERMIN WHERE ID = %1").arg(id))
            .value(0)
            .toString();
    }
    // Mode 1 of E on 10 March, as the window hands the range in.
    static void tag(TDMTageslisteKorrigieren* dm, const QDate& von, const QDate& bis)
    {
        dm->SetVonDatum(QDateTime(von, QTime(0, 0)));
        // The upper bound is the midnight after the last day and is itself excluded. For 10 March
        // it is 11 March 00:00: appointment 98140 at 23:50 is listed, 98141 at exactly 00:00 is
        // not.
        dm->SetBisDatum(QDateTime(bis.addDays(1), QTime(0, 0)));
        dm->SetMitarbeiterAlt(s("E"));
    }

    std::unique_ptr<QObject> owner;
};

// Range, employee and route are the same in the three cases, so the differing results show which
// criteria a mode uses. Mode 2 lists 98105, which the day list of the same range leaves out, and
// mode 3 lists 98121 and 98122, which belong to F although E is set.
TEST_F(TageslisteKorrigieren, EachModeListsItsAppointments)
{
    struct Case
    {
        const char* name;
        int modus;
        QList<int> expected;
    } cases[] = {
        // the whole of 10 March up to 23:50, not the sweep of 11 March nor the appointment at midnight
        {"day list", 1, {98101, 98102, 98140}},
        // only the appointments linked to R1's sweep-book row, of E
        {"route", 2, {98101, 98105}},
        // 2025 appointments whose employee is not the object's; not 2024's, not the object without route
        {"all", 3, {98121, 98122}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new module for each case, so no condition of the previous mode can linger in its
        // filter.
        TDMTageslisteKorrigieren* dm = module();
        tag(dm, QDate(2025, 3, 10), QDate(2025, 3, 10));
        dm->SetRoute(98051);
        dm->SetKorrekturModus(c.modus);
        dm->OpenListe();
        EXPECT_EQ(ids(dm->TAMaster), c.expected);
        delete dm;
    }
}

TEST_F(TageslisteKorrigieren, TheListShowsTheObjectItsPeopleAndTheTypeText)
{
    TDMTageslisteKorrigieren* dm = module();
    tag(dm, QDate(2025, 3, 10), QDate(2025, 3, 10));
    dm->OpenListe();
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 98140));
    EXPECT_EQ(NamedText(dm->TAMaster, "OBJEKT"), s("MK2"));
    // The field holds the number 3 and the date holds 23:50 as well; DisplayText gives the text
    // for the type and the day without the time.
    EXPECT_EQ(dm->TAMaster->FieldByName(s("TERMINTYP"))->DisplayText(), s("Messung"));
    EXPECT_EQ(dm->TAMaster->FieldByName(s("DATUM"))->DisplayText(), s("10.03.2025"));
    EXPECT_EQ(NamedText(dm->TAMaster, "OBJEKTMITARBEITER"), s("E"));
    EXPECT_EQ(NamedText(dm->TAMaster, "TITELNAME"), s("Max Berger"));
    EXPECT_EQ(NamedText(dm->TAMaster, "PLZ"), s("4020"));
    EXPECT_EQ(NamedText(dm->TAMaster, "KURZBEZEICHNUNG"), s("R1"));
    EXPECT_EQ(NamedText(dm->TAMaster, "ROUTENNAME"), s("Nordroute"));

    // Types 1 to 6 have a text. Others, tested here with 7 and 9, give an empty string and no
    // error.
    const QPair<int, const char*> texte[] = {{1, "Kehrung"}, {2, "Überpr."}, {3, "Messung"}, {4, "Feuerb."},
                                             {5, "Evidenz"}, {6, "Auftrag"}, {7, ""},        {9, ""}};
    for (const auto& [typ, text] : texte)
        EXPECT_EQ(TDMTageslisteKorrigieren::TermintypText(typ), s(text)) << typ;
}

TEST_F(TageslisteKorrigieren, TheTypeListRestrictsAndAnEmptyListLiftsTheRestriction)
{
    TDMTageslisteKorrigieren* dm = module();
    dm->SetKorrekturModus(3);
    dm->SetMitarbeiterAlt(s("F"));
    // The value is the complete bracketed list as it is used in an IN condition. Without it mode 3
    // would list 98121 and 98122; both are of another type than 1 and 3, so nothing remains.
    dm->SetTermintypen(s("(1,3)"));
    dm->OpenListe();
    EXPECT_EQ(ids(dm->TAMaster), QList<int>{});
    dm->SetKorrekturModus(1);
    dm->SetVonDatum(QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
    // With the excluded upper bound of 13 March the list covers 10 to 12 March.
    dm->SetBisDatum(QDateTime(QDate(2025, 3, 13), QTime(0, 0)));
    dm->OpenListe();
    EXPECT_EQ(ids(dm->TAMaster), (QList<int>{98103})) << "F's sweep, not the measurements (type 9)";

    // An empty text means no restriction, not an empty result. The check on the filter below makes
    // sure that the condition itself is gone.
    dm->SetTermintypen(QString());
    dm->OpenListe();
    EXPECT_EQ(ids(dm->TAMaster), (QList<int>{98103, 98104, 98121, 98122, 98123, 98124}));
    EXPECT_EQ(dm->FLTMaster->IndexOfCondition(s("TERMINTYP")), -1);
}

TEST_F(TageslisteKorrigieren, ModeThreeGivesEachRowTheObjectsEmployee)
{
    TDMTageslisteKorrigieren* dm = module();
    dm->SetKorrekturModus(3);
    dm->OpenListe();
    dm->TAMaster->First();
    // No new employee is set, since in this mode the row's own object supplies it. A call changes
    // the current row and moves on, so two calls handle the two listed rows and end at Eof.
    dm->ChangeMitarbeiter();
    dm->ChangeMitarbeiter();
    EXPECT_TRUE(dm->TAMaster->Eof());
    dm->Save();
    EXPECT_EQ(stored(98121), s("E"));
    EXPECT_EQ(stored(98122), s("E"));
    EXPECT_EQ(stored(98142), s("F")) << "another year stays as it is";
    // The saved rows now agree with their objects and no longer meet the criterion of mode 3, so
    // the reopened list is empty.
    dm->OpenListe();
    EXPECT_TRUE(dm->TAMaster->IsEmpty());
    // Other tests of this suite expect these two rows with F, whatever order the tests run in.
    execute("UPDATE TERMIN SET MITARBEITER = 'F' WHERE ID IN (98121, 98122)");
}

class TageslisteKorrigierenFenster : public TageslisteKorrigieren
{
public:
    void SetUp() override
    {
        TageslisteKorrigieren::SetUp();
        // The window is created by its class name, so the classes must be registered first.
        RegisterEmployeeCalendarClasses();
        window.reset(qobject_cast<TFOTageslisteKorrigieren*>(
            CreateWindowOfClass(s("TFOTageslisteKorrigieren"), nullptr)));
        // A failed ASSERT here skips the test body but TearDown still runs, which is why it checks
        // both pointers before using them.
        ASSERT_NE(window, nullptr);
        // Borrowed from the window and valid only as long as the window lives; never delete it
        // here.
        dm = window->Module();
        ASSERT_NE(dm, nullptr);
    }
    void TearDown() override
    {
        // Ends a transaction the test left open, so unsaved changes are dropped before the window
        // and its module go.
        if (window && dm && dm->Transaction->Active()) dm->Rollback();
        window.reset();
        TageslisteKorrigieren::TearDown();
    }
    // E on 10 March through the controls, with every type.
    void zehnterMaerz()
    {
        window->EDVonDatum->SetDate(QDate(2025, 3, 10));
        // The handler is called directly, since setting the date from code does not stand for the
        // user leaving the edit. It hands the range to the module and sets the end date too.
        window->EDChange(window->EDVonDatum);
        window->FRMitarbeiterAlt->SetMitarbeiter(s("E"));
        // The window starts with type 1 alone, which would leave out 98140 of type 3.
        window->FRTermintyp->SetCheckedTermintypen(s(">1"));
        window->FRTermintyp->RBGeplantClick();
        window->BtnView->click();
    }

    std::unique_ptr<TFOTageslisteKorrigieren> window;
    TDMTageslisteKorrigieren* dm = nullptr;
};

TEST_F(TageslisteKorrigierenFenster, StartsOnTheDayListOfTheFirstTypeAndLeavingVonSetsBis)
{
    EXPECT_EQ(window->windowTitle(), s("Mitarbeiter für Tagesliste ändern"));
    EXPECT_TRUE(window->RB1->isChecked());
    EXPECT_EQ(dm->KorrekturModus(), 1);
    EXPECT_EQ(window->FRTermintyp->GetTermintypenIn(), s("(1)"));
    EXPECT_EQ(dm->Termintypen(), s("(1)"));
    EXPECT_EQ(window->FRGrid->DataSet(), dm->TAMaster);

    window->EDVonDatum->SetDate(QDate(2025, 3, 3));
    window->EDChange(window->EDVonDatum);
    // Edit and module differ by one day on purpose: the edit shows 3 March, the module holds 4
    // March 00:00 as its excluded bound.
    EXPECT_EQ(window->EDBisDatum->Date(), QDate(2025, 3, 3)) << "the edit shows the day itself";
    EXPECT_EQ(dm->VonDatum(), QDateTime(QDate(2025, 3, 3), QTime(0, 0)));
    EXPECT_EQ(dm->BisDatum(), QDateTime(QDate(2025, 3, 4), QTime(0, 0)));
}

TEST_F(TageslisteKorrigierenFenster, TheRadioButtonsExcludeEachOtherAndModeThreeHidesTheEmployees)
{
    // isVisible is false for any child of a hidden window, so without show the check for mode 3
    // would prove nothing and the one for mode 2 would fail.
    window->show();
    window->RB3->click();
    EXPECT_FALSE(window->RB1->isChecked());
    EXPECT_TRUE(window->RB3->isChecked());
    EXPECT_FALSE(window->PAMitarbeiter->isVisible());
    EXPECT_EQ(dm->KorrekturModus(), 3);
    window->RB2->click();
    EXPECT_FALSE(window->RB3->isChecked());
    EXPECT_TRUE(window->PAMitarbeiter->isVisible());
    EXPECT_EQ(dm->KorrekturModus(), 2);
}

TEST_F(TageslisteKorrigierenFenster, EveryCriterionChangeClosesTheList)
{
    zehnterMaerz();
    ASSERT_TRUE(dm->TAMaster->Active());
    window->FRMitarbeiterAlt->SetMitarbeiter(s("F"));
    EXPECT_FALSE(dm->TAMaster->Active());
    // Opens the list again, so that the change of mode has something to close.
    window->BtnView->click();
    window->RB2->click();
    EXPECT_FALSE(dm->TAMaster->Active());
}

TEST_F(TageslisteKorrigierenFenster, WithoutANewEmployeeNothingChanges)
{
    zehnterMaerz();
    window->FRMitarbeiterNeu->SetMitarbeiter(QString());
    ASSERT_EQ(dm->MitarbeiterNeu(), QString());
    window->BtnSingle->click();
    EXPECT_EQ(boxes, QStringList{s("Kein neuer Mitarbeiter angegeben !")});
    // Saving after the refusal shows that no change was left pending behind the message.
    window->SaveChanges();
    EXPECT_EQ(stored(98101), s("E"));
    EXPECT_EQ(stored(98102), s("E"));
}

TEST_F(TageslisteKorrigierenFenster, MarkedRowsChangeAndAreStoredWithTheSaveOnly)
{
    zehnterMaerz();
    ASSERT_EQ(ids(dm->TAMaster), (QList<int>{98101, 98102, 98140}));
    window->FRMitarbeiterNeu->SetMitarbeiter(s("F"));
    TZPXDBGrid* grid = window->FRGrid->GridMaster();
    for (int id : {98101, 98140}) {
        ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), id));
        // The marking applies to the current row, so Locate has to come first.
        grid->SetCurrentRowSelected(true);
    }
    // The current row is deliberately one that is not marked, and ids has left the data set at its
    // end. This lets the test see that the change returns to the row where it started.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 98102));
    window->BtnSingle->click();
    EXPECT_EQ(NamedValue(dm->TAMaster, "ID").toInt(), 98102) << "the position comes back";
    EXPECT_EQ(stored(98101), s("E")) << "nothing stored before the save";
    // Reads inside the module's own transaction, where the change is already visible, while the
    // committed value above is still E.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), *dm->Transaction,
                                  s("SELECT MITARBEITER FROM TERMIN WHERE ID = 98101")),
              QVariantList{s("F")});

    window->CancelChanges();
    EXPECT_EQ(stored(98101), s("E"));

    window->BtnView->click();
    // Without marked rows the button changes the current row alone. The new employee F is still
    // set from before the cancel.
    grid->ClearSelection();
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 98102));
    window->BtnSingle->click();
    window->SaveChanges();
    EXPECT_EQ(stored(98102), s("F")) << "one row: the current one";
    EXPECT_EQ(stored(98101), s("E"));
    EXPECT_EQ(stored(98140), s("E"));
    // Puts the saved row back to E for the other tests of the suite.
    execute("UPDATE TERMIN SET MITARBEITER = 'E' WHERE ID = 98102");
}

TEST_F(TageslisteKorrigierenFenster, FitsTheSmallScreen)
{
    // The list is filled first, so the layout is checked with rows in the grid.
    zehnterMaerz();
    window->show();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList{});
    layouttest::SaveScreenshot(window.get(), s("TageslisteKorrigieren"));
}

TEST_F(TageslisteKorrigierenFenster, TheModuleAndTheWindowAreMadeByName)
{
    EXPECT_TRUE(IsModuleClassRegistered(s("TDMTageslisteKorrigieren")));
    // Created without a parent, so the test owns this second window and must delete it.
    std::unique_ptr<QWidget> other(CreateWindowOfClass(s("TFOTageslisteKorrigieren"), nullptr));
    EXPECT_NE(qobject_cast<TFOTageslisteKorrigieren*>(other.get()), nullptr);
}

} // namespace
