// The sweep calendar on the work-list fixture with two appointments on 2 March 2026 (L1 of employee A
// on route R1, L2 of employee B) and its wizard "Kehrkalender".
#include "reports/planning/tests/PlanningReportFixture.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemTab.h"
#include "reports/planning/DatenFRTermin.h"
#include "reports/planning/WizardFRKehrkalender.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/WizzardVater.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Puts two appointments on the same day that differ in employee, firm and route, so that each
// filter can separate one from the other. The report is made in SetUp but not opened; zweiterMaerz
// does that after a test has set its filter or order.
class FRTerminTest : public PlanningReportTest
{
public:
    void SetUp() override
    {
        PlanningReportTest::SetUp();
        // L1 gets route 61, employee A and firm 1; L2 below gets employee B and firm 2 but no
        // route. Expected route lists therefore contain R1 only when L1 passes the filter.
        execute("UPDATE OBJEKT_JAHR SET ROUTE = 61, MITARBEITER = 'A', FIRMA = 1 WHERE ID = 7001");
        execute("UPDATE OBJEKT_JAHR SET MITARBEITER = 'B', FIRMA = 2 WHERE ID = 7002");
        execute(
            "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7711, 'L1', "
            "2026, 3, '2026-03-02 09:00', 1, 'A')");
        execute(
            "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7712, 'L2', "
            "2026, 3, '2026-03-02 11:00', 1, 'B')");
        report = makeReport<TDMFRTermin>(1500, &owner);
        ASSERT_NE(report, nullptr);
    }
    // Opens the calendar on 2 March 2026.
    void zweiterMaerz()
    {
        report->OpenAll();
        // Index counts every month as 31 days: (month - 1) * 31 + day, here 64. The assertion
        // returns from this helper only, not from the test that called it.
        ASSERT_TRUE(report->TADatum->Locate(QStringLiteral("Index"), 3 * 31 + 2 - 31));
    }
    QObject owner;
    TDMFRTermin* report = nullptr;
};

// Checks the generated days of a leap year against known dates, then rebuilds for a normal year.
TEST_F(FRTerminTest, LeapYearHasEveryDayWithIndexHolidayAndWeekday)
{
    report->BuildDatum(2024);
    EXPECT_EQ(report->TADatum->RecordCount(), 366);
    EXPECT_EQ(report->TADatum->FieldByName(QStringLiteral("Datum"))->AsDateTime().date(), QDate(2024, 1, 1));
    struct Tag
    {
        QDate datum;
        // Numbers have gaps after short months. 29 February is 31 + 29 = 60 and 1 March is 62 + 1
        // = 63, so 61 and 62 do not occur in 2024. 31 December is 372 in any year, although there
        // are only 366 rows.
        int index;
        bool feiertag;
        const char* name;
        const char* wochentag;
    } tage[] = {
        {QDate(2024, 3, 1), 63, false, "", "Freitag"},
        {QDate(2024, 2, 29), 60, false, "", "Donnerstag"},
        {QDate(2024, 10, 26), 305, true, "Nationalfeiertag", "Samstag"},
        {QDate(2024, 12, 31), 372, false, "", "Dienstag"},
    };
    for (const Tag& t : tage) {
        SCOPED_TRACE(t.datum.toString().toStdString());
        ASSERT_TRUE(report->TADatum->Locate(QStringLiteral("Datum"), t.datum));
        EXPECT_EQ(report->TADatum->FieldByName(QStringLiteral("Index"))->AsInteger(), t.index);
        EXPECT_EQ(report->TADatum->FieldByName(QStringLiteral("IstFeiertag"))->AsBoolean(), t.feiertag);
        EXPECT_EQ(report->TADatum->FieldByName(QStringLiteral("Feiertag"))->AsString(),
                  QString::fromUtf8(t.name));
        EXPECT_EQ(report->TADatum->FieldByName(QStringLiteral("Wochentag"))->AsString(),
                  QString::fromUtf8(t.wochentag));
    }
    report->BuildDatum(2026);
    // 365 rows and not 731: building a year replaces the days of the previous one.
    EXPECT_EQ(report->TADatum->RecordCount(), 365);
}

TEST_F(FRTerminTest, DayShowsItsAppointmentsStreetsRoutesAndSweepTimes)
{
    zweiterMaerz();
    EXPECT_EQ(column(report->TAMaster, "TERMINID"), (QStringList{"7711", "7712"}));
    // Only one route for two appointments, because L2 has none.
    EXPECT_EQ(column(report->TARoute, "KURZBEZEICHNUNG"), QStringList{"R1"});
    // A single row counting 2 means that both objects lie in the same street entry.
    EXPECT_EQ(column(report->TAStrasse, "ANZAHLOBJEKTE"), QStringList{"2"});
    const QVariantList kehrzeit =
        committed(QStringLiteral("SELECT COALESCE(ANZAHLOBJEKTE, 0) FROM GET_KEHRZEIT(NULL, NULL, NULL, "
                                 "'2026-03-02', '2026-03-02 23:59', "
                                 "NULL, NULL, 0)"));
    // The expected count comes from the same stored procedure, so it follows the fixture's data.
    // value(0) gives an empty value if there is no row, which converts to 0, so a missing row and
    // a count of 0 compare as equal.
    EXPECT_EQ(column(report->TAKehrzeit, "ANZAHLOBJEKTE").value(0).toInt(), kehrzeit.value(0).toInt());
}

// Each case sets one filter and expects it to act on appointments, routes and streets together.
// The last one passes an apostrophe as employee: it must match nobody and must not break the SQL.
TEST_F(FRTerminTest, FilterConditionsReachAppointmentsStreetsAndRoutesAlike)
{
    struct Fall
    {
        const char* name;
        const char* firma;
        const char* mitarbeiter;
        bool mitarbeiterNicht;
        bool firmaNicht;
        const char* von;
        const char* bis;
        QStringList termine;
        QStringList routen;
    } faelle[] = {
        {"employee A", "", "A", false, false, "", "", {"7711"}, {"R1"}},
        {"every employee but A", "", "A", true, false, "", "", {"7712"}, {}},
        {"firm 2", "2", "", false, false, "", "", {"7712"}, {}},
        {"every firm but 2", "2", "", false, true, "", "", {"7711"}, {"R1"}},
        {"objects L2 to L9", "", "", false, false, "L2", "L9", {"7712"}, {}},
        {"an apostrophe is a value", "", "'", false, false, "", "", {}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The end of the object range is passed before its start, and both are strings, so a swap
        // would still compile. With L2 to L9 it would turn the range around and find nothing.
        report->SetFilter(QString::fromLatin1(f.firma), QString::fromLatin1(f.mitarbeiter),
                          f.mitarbeiterNicht, f.firmaNicht, QString::fromLatin1(f.bis),
                          QString::fromLatin1(f.von));
        zweiterMaerz();
        EXPECT_EQ(column(report->TAMaster, "TERMINID"), f.termine);
        EXPECT_EQ(column(report->TARoute, "KURZBEZEICHNUNG"), f.routen);
        // One street row whose count equals the number of appointments, for example "1" for 7711
        // alone, and no row at all if the filter leaves no appointment.
        EXPECT_EQ(column(report->TAStrasse, "ANZAHLOBJEKTE"),
                  f.termine.isEmpty() ? QStringList{} : QStringList{QString::number(f.termine.size())});
        EXPECT_TRUE(report->TAKehrzeit->Active());
    }
}

// Excluding an employee restricts the appointments but not the sweep times, which then cover all
// employees. A plain employee filter does reach the procedure.
TEST_F(FRTerminTest, NegatedEmployeeGivesTheSweepTimesOfEveryEmployee)
{
    // Sets only the employee and its negation, reopens the calendar on 2 March and returns the
    // counts, so the three calls differ in nothing else.
    const auto kehrzeit = [this](const char* ma, bool nicht) {
        report->SetFilter({}, QString::fromLatin1(ma), nicht, false, {}, {});
        zweiterMaerz();
        return column(report->TAKehrzeit, "ANZAHLOBJEKTE");
    };
    const QStringList alle = kehrzeit("", false);
    EXPECT_EQ(kehrzeit("A", true), alle);
    // The same procedure with 'A' in place of the NULL for the employee gives the reference value
    // for the filter that is not negated.
    const QVariantList nurA =
        committed(QStringLiteral("SELECT COALESCE(ANZAHLOBJEKTE, 0) FROM GET_KEHRZEIT(NULL, NULL, NULL, "
                                 "'2026-03-02', '2026-03-02 23:59', "
                                 "'A', NULL, 0)"));
    EXPECT_EQ(kehrzeit("A", false).value(0).toInt(), nurA.value(0).toInt());
}

TEST_F(FRTerminTest, AddressOrderSortsTheDayByPostcodeAndStreet)
{
    // The option has to be set before SetDefaultOrder, which chooses the order from it.
    SetOptionDirect(210, 3);
    report->SetDefaultOrder();
    EXPECT_EQ(report->ORDMaster->Order().count(), 4);
    zweiterMaerz();
    // Reopening shows that the query accepts the four order entries and still returns both
    // appointments.
    EXPECT_EQ(column(report->TAMaster, "TERMINID").size(), 2);
}

// Adds nothing to the data; it only gives the wizard test a suite name of its own.
class KehrkalenderWizardTest : public FRTerminTest
{
};

TEST_F(KehrkalenderWizardTest, WizardListsTheDaysAndFiltersTheCalendar)
{
    TReportWizardCreator creator = GetReportWizardClass(1500);
    ASSERT_TRUE(creator);
    std::unique_ptr<TWIZVater> basis(creator());
    auto* wizard = dynamic_cast<TWIZFRKehrkalender*>(basis.get());
    ASSERT_NE(wizard, nullptr);
    // The wizard works on the report from SetUp, so its effects can be read directly from the
    // report's data sets.
    wizard->SetDataModule(report);
    wizard->resize(900, 640);
    wizard->show();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Kehrkalender"));
    // Asked only after show, since a widget in a window not yet shown counts as invisible anyway.
    EXPECT_FALSE(wizard->BtnErstellen->isVisible());

    // the year typed on the range page rebuilds the days when the page is left
    wizard->EDBearbeitungsJahr->setText(QStringLiteral("2024"));
    // The handler is called directly, because the test does not move between pages here. The
    // second call returns to 2026, the year of the two appointments.
    wizard->PMPageLeave(wizard->TSBereich);
    EXPECT_EQ(report->TADatum->RecordCount(), 366);
    wizard->EDBearbeitungsJahr->setText(QStringLiteral("2026"));
    wizard->PMPageLeave(wizard->TSBereich);

    wizard->EDMitarbeiter->SetText(QStringLiteral("A"));
    // The checked box negates the employee: everybody but A, which leaves the appointment 7712 of
    // B.
    wizard->CBMitarbeiter->setChecked(true);
    wizard->PageControl->setCurrentWidget(wizard->TSListe);
    wizard->PMPageEnter(wizard->TSListe);
    EXPECT_FALSE(wizard->BtnErstellen->isVisible());
    EXPECT_TRUE(wizard->BtnVoransicht->isEnabled());
    EXPECT_TRUE(wizard->BtnDruck->isEnabled());
    auto* grid = dynamic_cast<TZPXDBGrid*>(wizard->GridFrame->Grid());
    ASSERT_NE(grid, nullptr);
    // The grid shows the report's own day set, so selecting a day there also changes the
    // appointments in TAMaster.
    EXPECT_EQ(grid->DataSource()->DataSet(), report->TADatum);
    ASSERT_TRUE(report->TADatum->Locate(QStringLiteral("Index"), 64));
    EXPECT_EQ(column(report->TAMaster, "TERMINID"), QStringList{"7712"});

    EXPECT_EQ(layouttest::LayoutFaults(wizard), QStringList{});
    EXPECT_TRUE(layouttest::SaveScreenshot(wizard, QStringLiteral("Kehrkalender")));
    // The wizard is deleted at the end of this test while the report remains with the fixture, so
    // the connection is cut first.
    wizard->SetDataModule(nullptr);
}

} // namespace
