// Work statistics on sweep-book rows of a real database: the month and period rules, the employee
// of each month, the sums per employee and per date, the employee filters; screenshots of the
// parameter dialog and both charts go to build/screenshots/.
#include "queries/DatenCalcStatistik.h"
#include "queries/FormStatistikChart.h"
#include "queries/FormStatistikPrepare.h"
#include "shell/wizards/FrameMitarbeiter.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Writes properties with sweep-book rows into one database, hands their numbers to the statistics
// module and compares its summary table, turned into text lines, with the expected lines. The
// database lasts for the whole suite, while the message bus, error module, connection and
// statistics module are built anew for each fixture test. A test therefore sees only the
// properties it passes to AddObjekt, though older rows remain in the tables. The order of calls is
// Clear, SetParameters, AddObjekt per property, then reading the rows or ShowChart. Dialog tests
// replace the static RunDialog, so no user is needed.
struct SweepLine
{
    const char* kehrung;
    // One character per month: "  A" gives March to A, and an empty string falls back to the
    // property's employee.
    const char* mitarbeiter;
    // Fields separated by '+', one per month, each starting with day and month as ddMM: "++1503"
    // leaves January and February empty and puts 15 March into the third field.
    const char* kehrtag;
    double stk;
    double gm;
};

class CalcStatistikTest : public ::testing::Test
{
public:
    static inline schema::testing::SchemaTestDatabase* temp = nullptr;
    QTemporaryDir logDir;
    // Registered as the program-wide handler in SetUp, so it must stay alive until TearDown
    // unregisters it as its last step.
    TZPMessageHandler bus;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMErrorHandling> errors;
    std::unique_ptr<TDMCalcStatistik> dm;

    static void SetUpTestSuite()
    {
        temp = new schema::testing::SchemaTestDatabase(QStringLiteral("statistik.fdb"));
        // The expected times rest on these two values: a line with Stk 2 and GM 1 gives HLZeit
        // 2*(1.5+0.25*1)=3.5, while NLZeit is 0.25*1=0.25 without the factor Stk.
        temp->db().executeImmediate(
            s("INSERT INTO TARIF (TARIFNR, NAME, HAUPTZEIT, NEBENZEIT) VALUES ('T1', 'Kehrung', 1.5, 0.25)"));
        temp->db().executeImmediate(
            s("INSERT INTO MITARBEITER (ID, BEZEICHNUNG) VALUES (1, 'A')"));
        temp->db().executeImmediate(
            s("INSERT INTO MITARBEITER (ID, BEZEICHNUNG) VALUES (2, 'B')"));
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }
    void SetUp() override
    {
        SetProgramMessageHandler(&bus);
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        errors->SetTransaction(&connection->Transaction());
        SetMessageDlgFunction([](const QString&, TMsgDlgType, int) { return int(mrOk); });
        // The year must match JAHR in property() and the date ranges of the tests; the dialog's
        // start date, 1 January 2026, is checked against it as well.
        dm.reset(CreateDataModule<TDMCalcStatistik>(nullptr, 2026));
    }
    void TearDown() override
    {
        // Taken down against the order of SetUp: the statistics module first, and the error module
        // before the connection whose transaction it was given.
        dm.reset();
        // RunDialog is static, so a replacement would carry over into the next test; this puts
        // back a function that really runs the dialog.
        TDMCalcStatistik::RunDialog = [](TFOStatistikPrepare& d) { return d.exec() == QDialog::Accepted; };
        SetMessageDlgFunction(nullptr);
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        SetProgramMessageHandler(nullptr);
    }

    // A property with its own employee and sweep lines of 2026; each test uses its own number.
    static void property(const QString& nummer, const char* mitarbeiter, std::initializer_list<SweepLine> lines)
    {
        // Static because the database outlives the test: properties, plan rows and sweep rows draw
        // from one counter, so the first property with one line takes 1001, 1002 and 1003.
        static int id = 1000;
        fb::Database& db = temp->db();
        db.executeImmediate(s("INSERT INTO OBJEKT (ID, NUMMER, MITARBEITER) VALUES (%1, '%2', '%3')")
                                .arg(++id)
                                .arg(nummer, QString::fromUtf8(mitarbeiter)));
        int lfd = 0;
        for (const SweepLine& l : lines) {
            // A sweep row reaches its property through a plan row: KEHRBUCH holds the plan row's
            // ID, and PLANLEISTUNG holds the property's number, not its ID.
            const int plan = ++id;
            db.executeImmediate(s("INSERT INTO PLANLEISTUNG (ID, OBJEKT, LFDNR) VALUES (%1, '%2', %3)")
                                    .arg(plan)
                                    .arg(nummer)
                                    .arg(++lfd));
            // Each arg() fills the lowest place still open, so the chain must keep the order %1 to
            // %7.
            db.executeImmediate(s("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG, "
                                  "MITARBEITER, KEHRTAG) VALUES (%1, %2, 2026, 'T1', %3, %4, '%5', '%6', '%7')")
                                    .arg(++id)
                                    .arg(plan)
                                    .arg(l.stk)
                                    .arg(l.gm)
                                    .arg(QString::fromUtf8(l.kehrung), QString::fromUtf8(l.mitarbeiter),
                                         QString::fromUtf8(l.kehrtag)));
        }
    }
    // The rows of TASumme as shown: "dd.MM.|Mitarbeiter|Objekte|Stk|GM|HLZeit|NLZeit|Gesamtzeit".
    QStringList rows() const
    {
        QStringList out;
        TZPMemoryData* t = dm->TASumme;
        // The walk shows what the table currently lets through, so a filter set in the chart
        // window shortens the result.
        for (t->First(); !t->Eof(); t->Next()) {
            auto f = [t](const char* n) { return t->FieldByName(QString::fromLatin1(n)); };
            out << s("%1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(f("Datum")->AsDateTime().date().toString(s("dd.MM.")), f("Mitarbeiter")->AsString())
                       .arg(f("Objekte")->AsInteger())
                       .arg(f("Stk")->AsFloat())
                       .arg(f("GM")->AsFloat())
                       .arg(f("HLZeit")->AsFloat())
                       .arg(f("NLZeit")->AsFloat())
                       .arg(f("Gesamtzeit")->AsFloat());
        }
        // Sorting frees the comparison from the table's own order; expected lists must be in text
        // order too, with "01.01.|B" before "01.02.|A".
        out.sort();
        return out;
    }
};

} // namespace

// Without the flag the result is the first of the month. With it, the month only selects the
// field, and the date comes from the field's own digits: "2805 Anmerkung" in January's field gives
// 28 May. 1 January 1800 stands for no date.
TEST(CalcStatistikMonth, MonthDateFollowsTheActualDateFlag)
{
    struct Case
    {
        bool flag;
        int monat;
        const char* kehrtag;
        QDate expected;
    } cases[] = {
        {false, 3, "", QDate(2026, 3, 1)},
        {true, 3, "0101++1503", QDate(2026, 3, 15)},
        {true, 2, "0101++1503", QDate(1800, 1, 1)},   // empty field
        {true, 12, "0101", QDate(1800, 1, 1)},        // missing field
        {true, 1, "3102", QDate(1800, 1, 1)},         // no date: not a conversion error
        {true, 1, "2805 Anmerkung", QDate(2026, 5, 28)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDMCalcStatistik::MonatsDatum(2026, c.monat, c.flag, QString::fromUtf8(c.kehrtag)), c.expected)
            << c.kehrtag << " month " << c.monat;
}

TEST_F(CalcStatistikTest, SumsFollowTheMonthEmployeeAndPeriodRules)
{
    // KEHRUNG: March worked (X), everything else 'F'; MITARBEITER: third character is March's employee.
    property(s("P1"), "A", {{"FFXFFFFFFFFF", "  A", "", 2, 1}, {"FFXFFFFFFFFF", "  B", "", 1, 2}});
    property(s("P2"), "B", {{"FFXFFFFFFFFF", "", "", 1, 0}});                 // blank: the property's employee
    property(s("P3"), "A", {{"FFFFFFFFFFFF", "AAAAAAAAAAAA", "", 5, 5}});     // 'F' months never count
    property(s("P4"), "A", {{"XXFFFFFFFFFF", "AA", "", 1, 0}});               // two months: one object each
    // Only three months are given; the missing rest counts as not worked, so March alone yields a
    // row.
    property(s("P5"), "A", {{"FFX", "  A", "++1503", 1, 0}});                 // with a sweep date in March
    property(s("P6"), "A", {{"FFX", "  A", "", 1, 0}});                       // without one

    struct Case
    {
        const char* name;
        const char* objekte;
        // Type 0 gives one row per employee, dated 01.01. here even for work in March; type 1
        // gives one row per date and employee. P4, worked in January and February, yields a single
        // row with Stk 2 for type 0 and two rows with Stk 1 for type 1.
        int chartType;
        // When set, the row takes its date from KEHRTAG: P5 appears on 15.03., and P6, which has
        // no date there, drops out altogether.
        bool nachKehrdatum;
        // Empty means all employees. With B chosen, P1 counts as one object for B, although
        // without a choice the object goes to A, the property's employee.
        const char* mitarbeiter;
        QStringList expected;
    } cases[] = {
        // A: one object; times 2*(1.5+0.25*1)=3.5. B: no object but its own times 1*(1.5+0.5)=2.
        {"March lines of A and B", "P1", 0, false, "", {s("01.01.|A|1|2|1|3.5|0.25|3.5"), s("01.01.|B|0|1|2|2|0.5|2")}},
        {"blank employee", "P2", 0, false, "", {s("01.01.|B|1|1|0|1.5|0|1.5")}},
        {"F months", "P3", 0, false, "", {}},
        {"per date", "P4", 1, false, "", {s("01.01.|A|1|1|0|1.5|0|1.5"), s("01.02.|A|1|1|0|1.5|0|1.5")}},
        {"per employee", "P4", 0, false, "", {s("01.01.|A|2|2|0|3|0|3")}},
        {"actual date", "P5", 1, true, "", {s("15.03.|A|1|1|0|1.5|0|1.5")}},
        {"empty actual date", "P6", 1, true, "", {}},
        {"dialog employee B", "P1", 1, false, "B", {s("01.03.|B|1|1|2|2|0.5|2")}},
    };
    for (const Case& c : cases) {
        dm->Clear();
        // The parameters must stand before AddObjekt, because the sums are read straight after it
        // with no further step that could apply them.
        dm->SetParameters(c.chartType, QDate(2026, 1, 1), QDate(2026, 12, 31), c.nachKehrdatum,
                          QString::fromUtf8(c.mitarbeiter));
        for (const QString& nummer : QString::fromUtf8(c.objekte).split(u','))
            dm->AddObjekt(nummer);
        EXPECT_EQ(rows(), c.expected) << c.name;
    }
}

TEST_F(CalcStatistikTest, TheChartFilterOnlyHidesRowsAndAllShowsThemAgain)
{
    property(s("F1"), "A", {{"XFFFFFFFFFFF", "A", "", 1, 0}, {"XFFFFFFFFFFF", "B", "", 1, 0}});
    dm->Clear();
    dm->SetParameters(1, QDate(2026, 1, 1), QDate(2026, 12, 31), false, QString());
    dm->AddObjekt(s("F1"));
    dm->ShowChart();
    QComboBox* box = dm->ChartWindow()->CBMitarbeiter();
    // An assertion rather than an expectation, since the next line reads the third entry: A and B
    // come first, "(alle)" last.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(2), s("(alle)"));
    box->setCurrentText(s("B"));
    dm->ChartWindow()->BtnAnzeigen()->click();
    // B's line gives 1*(1.5+0.25*0)=1.5, and its object count is 0 because F1 belongs to A.
    EXPECT_EQ(rows(), QStringList{s("01.01.|B|0|1|0|1.5|0|1.5")});
    box->setCurrentText(s("(alle)"));
    dm->ChartWindow()->BtnAnzeigen()->click();
    // No property was added again, so A's row can only come back if the filter left the sums in
    // the table.
    EXPECT_EQ(rows().size(), 2);
    dm->ChartWindow()->close();
}

TEST_F(CalcStatistikTest, TheDialogSetsTheParametersAndCancelChangesNothing)
{
    TFOStatistikPrepare* dialog = dm->PrepareDialog();
    EXPECT_EQ(dialog->EDVon()->date(), QDate(2026, 1, 1));
    // The dialog starts with type 0, which compares the employees with each other, so a single one
    // cannot be chosen.
    EXPECT_FALSE(dialog->FRMitarbeiter()->isEnabled());
    TDMCalcStatistik::RunDialog = [](TFOStatistikPrepare&) { return false; };
    EXPECT_FALSE(dm->AskParameters());
    EXPECT_EQ(dm->ChartType(), 0);

    // Plays the user. The chart type comes first, because the employee frame is disabled for type
    // 0 and a switch to 0 returns it to "Alle".
    TDMCalcStatistik::RunDialog = [](TFOStatistikPrepare& d) {
        d.SetChartTyp(1);
        d.FRMitarbeiter()->SetMitarbeiter(s("B"));
        d.EDBis()->setDate(QDate(2026, 6, 30));
        d.CBKehrdatum()->setChecked(true);
        d.SeriesBoxes()[4]->setChecked(false);
        const QDir shots(ruvexa::BuiltFile("screenshots"));
        shots.mkpath(s("."));
        d.grab().save(shots.filePath(s("statistikparameter.png")));
        return true;
    };
    EXPECT_TRUE(dm->AskParameters());
    EXPECT_EQ(dm->ChartType(), 1);
    EXPECT_EQ(dm->Mitarbeiter(), s("B"));
    EXPECT_EQ(dm->Bis(), QDate(2026, 6, 30));
    EXPECT_TRUE(dm->NachKehrdatum());
    EXPECT_FALSE(dm->ChartWindow()->SeriesVisible(4));
    // isVisibleTo tells whether the view would show if the window did, so the check works although
    // the window was not opened here.
    EXPECT_TRUE(dm->ChartWindow()->ViewDatum()->isVisibleTo(dm->ChartWindow()));
    EXPECT_FALSE(dm->ChartWindow()->ViewMitarbeiter()->isVisibleTo(dm->ChartWindow()));
    // Switching back to the employee comparison frees the employee choice.
    dialog->SetChartTyp(0);
    EXPECT_TRUE(dialog->FRMitarbeiter()->CBAlle()->isChecked());
}

TEST_F(CalcStatistikTest, TheEmployeeChoiceIsTheShellsEmployeeFrameWithAlle)
{
    // One class per name: the dialog shows the real frame over the statistics module's employees.
    TFRMitarbeiterAlle* wahl = dm->PrepareDialog()->FRMitarbeiter();
    EXPECT_TRUE(wahl->inherits("TFRMitarbeiterAlle"));
    TDMCalcStatistik::RunDialog = [](TFOStatistikPrepare& d) {
        d.SetChartTyp(1);
        d.FRMitarbeiter()->SetMitarbeiter(s("X"));
        return true;
    };
    EXPECT_TRUE(dm->AskParameters());
    // A code the list does not hold chooses nobody: "Alle" stays.
    EXPECT_EQ(dm->Mitarbeiter(), QString());
    EXPECT_TRUE(wahl->CBAlle()->isChecked());
}

TEST_F(CalcStatistikTest, ChartsAreDrawnForBothChartTypes)
{
    // A has January and February, B has March; S2 adds January and March to B through its blank
    // employee. By the tariff both reach the same time: A 2*3.5=7, B 3.5+2*1.75=7.
    property(s("S1"), "A", {{"XXXFFFFFFFFF", "AAB", "", 2, 1}});
    property(s("S2"), "B", {{"XFXFFFFFFFFF", "", "", 1, 1}});
    const QDir shots(ruvexa::BuiltFile("screenshots"));
    shots.mkpath(s("."));
    for (int type : {0, 1}) {
        dm->Clear();
        dm->SetParameters(type, QDate(2026, 1, 1), QDate(2026, 12, 31), false, QString());
        dm->AddObjekt(s("S1"));
        dm->AddObjekt(s("S2"));
        dm->ShowChart();
        if (type == 0)
            EXPECT_EQ(dm->ChartWindow()->ChartMitarbeiter()->series().size(), 5);
        else
            EXPECT_EQ(dm->ChartWindow()->ChartDatum()->series().size(), 1);
        dm->ChartWindow()->grab().save(shots.filePath(type == 0 ? s("arbeitsstatistik-mitarbeiter.png")
                                                               : s("arbeitsstatistik-datum.png")));
    }
    dm->ChartWindow()->close();
}
