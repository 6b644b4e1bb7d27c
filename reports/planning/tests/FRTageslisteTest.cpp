// The day lists on the work-list fixture: appointments of employees A (L1) and B (L2) on 2 to 4 March
// 2026, some done with status 101, 102 or 103, and the day-list wizard that filters their days.
#include "reports/planning/tests/PlanningReportFixture.h"

#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "reports/planning/DatenFRTagesliste.h"
#include "reports/planning/WizardTageslisteDatum.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameTermintyp.h"
#include "shell/wizards/FrameZeitraum.h"

namespace {

// Copies out the SQL text of each condition in stored order, so a test can check what a filter
// holds without opening a data set. A filter without conditions gives an empty list.
QStringList conditions(const TZPFilter& filter)
{
    QStringList texts;
    for (const TZPConditions::Condition& c : filter.Conditions().items())
        texts << c.text;
    return texts;
}

// Adds six planned appointments and the helpers open and tage. The calendar and wizard tests
// further down derive from it and build on the same rows, so a change to them shifts expected
// values there too.
class FRTageslisteTest : public PlanningReportTest
{
public:
    void SetUp() override
    {
        PlanningReportTest::SetUp();
        // IDs follow the loop order, day first and then employee: 7720 is L1 on 2 March, 7721 L2
        // on 2 March, 7722 L1 on 3 March, up to 7725 for L2 on 4 March. Derived tests address rows
        // by these numbers, so swapping the loops would break them.
        int id = 7720;
        for (const char* tag : {"02", "03", "04"}) {
            for (const char* objekt_ma : {"L1/A", "L2/B"}) {
                const QStringList teile = QString::fromLatin1(objekt_ma).split(u'/');
                // The first arg call fills %1 with the number; the second takes four strings and
                // fills %2 to %5 in one pass. The temporary byte array lives until the whole
                // statement ends, so the pointer stays valid during execute.
                execute(QStringLiteral(
                            "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) "
                            "VALUES (%1, '%2', 2026, 3, '2026-03-%3 %4', 1, '%5')")
                            .arg(id++)
                            .arg(teile[0], QString::fromLatin1(tag),
                                 teile[1] == u'A' ? QStringLiteral("09:00") : QStringLiteral("11:00"),
                                 teile[1])
                            .toUtf8()
                            .constData());
            }
        }
    }
    // Makes a report and opens it on a half-open period: Von is included, Bis is not. Parameters
    // are cleared first, and the condition and Listentyp are in place before OpenAll runs the
    // queries. Returns null if no report of this type can be made, so callers check the result
    // before using it.
    TDMFRTagesliste* open(int DmTyp, const QString& Von, const QString& Bis)
    {
        auto* report = makeReport<TDMFRTagesliste>(DmTyp, &owner);
        if (!report) return nullptr;
        report->ClearParams();
        // The upper bound is compared with "<", so the day after the last wanted one is passed.
        // With 03.03.2026 and 04.03.2026 an appointment on 3 March at 16:00 is listed and one on 4
        // March at 09:00 is not.
        report->FLTDatum->AddNamedCondition(
            QStringLiteral("TX.Datum"), QStringLiteral("(TX.Datum>='") + Von +
                                            QStringLiteral("' AND TX.Datum<'") + Bis + QStringLiteral("')"));
        report->FLTDatum->SetActive(true);
        report->SetMasterParam(QStringLiteral("Listentyp"), 5);
        report->OpenAll();
        return report;
    }
    // Turns each day row into text such as "A 02.03. 09:00", in the order of the data set. The
    // walk ends at Eof, so a caller that needs a certain row afterwards has to position TADatum
    // again with First or Locate.
    static QStringList tage(TDMFRTagesliste* report)
    {
        QStringList zeilen;
        for (report->TADatum->First(); !report->TADatum->Eof(); report->TADatum->Next())
            zeilen << report->TADatum->FieldByName(QStringLiteral("MITARBEITER"))->AsString() + u' ' +
                          report->TADatum->FieldByName(QStringLiteral("DATUM"))
                              ->Value()
                              .toDateTime()
                              .toString(QStringLiteral("dd.MM. hh:mm"));
        return zeilen;
    }
    // Passed as owner to the reports made in these tests. Being a member, it is destroyed only
    // after TearDown has finished.
    QObject owner;
};

// Both report types must give the same days, sorted by employee first and then by time. 5 March is
// passed as the end because open leaves the end day out.
TEST_F(FRTageslisteTest, ThreeDaysOfTwoEmployeesGiveSixDayRowsWithTheirObjects)
{
    for (int typ : {511, 512}) {
        SCOPED_TRACE(typ);
        TDMFRTagesliste* report = open(typ, QStringLiteral("02.03.2026"), QStringLiteral("05.03.2026"));
        ASSERT_NE(report, nullptr);
        // The days are the report's master, although another set is called TAMaster. That one
        // holds the appointments belonging to the current row of TADatum.
        EXPECT_EQ(report->GetMasterDataSet(), report->TADatum);
        EXPECT_EQ(tage(report), (QStringList{"A 02.03. 09:00", "A 03.03. 09:00", "A 04.03. 09:00",
                                             "B 02.03. 11:00", "B 03.03. 11:00", "B 04.03. 11:00"}));
        QStringList objekte;
        // Moving through TADatum is enough to change the rows of TAMaster. The join would show an
        // appointment that leaked in from the other employee as "L1,L2" instead of a single
        // object.
        for (report->TADatum->First(); !report->TADatum->Eof(); report->TADatum->Next())
            objekte << column(report->TAMaster, "OBJEKT").join(u',');
        EXPECT_EQ(objekte, (QStringList{"L1", "L1", "L1", "L2", "L2", "L2"}));
        EXPECT_EQ(report->TADatum->FieldByName(QStringLiteral("Listentyp"))->AsInteger(), 5);
    }
}

TEST_F(FRTageslisteTest, AppointmentsWithoutTimeComeLastOnTheirDay)
{
    // A date without a time reads back as midnight, which tage prints as 00:00. The object is L2
    // but the employee is A, so the row has to appear among the days of A.
    execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7730, 'L2', "
            "2026, 3, '2026-03-03', 1, 'A')");
    execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7731, 'L2', "
            "2026, 3, '2026-03-03 16:00', 1, 'A')");
    TDMFRTagesliste* report = open(511, QStringLiteral("03.03.2026"), QStringLiteral("04.03.2026"));
    ASSERT_NE(report, nullptr);
    // A plain ascending sort would put 00:00 first. Midnight stands for "no time" here and
    // therefore follows 16:00, but still comes before the rows of B.
    EXPECT_EQ(tage(report),
              (QStringList{"A 03.03. 09:00", "A 03.03. 16:00", "A 03.03. 00:00", "B 03.03. 11:00"}));
}

TEST_F(FRTageslisteTest, NegativeListTypeCountsAsZeroAndTheWorkingYearIsIgnored)
{
    auto* report = makeReport<TDMFRTagesliste>(511, &owner);
    ASSERT_NE(report, nullptr);
    // Written as LISTENTYP and read back as Listentyp: the parameter is found whatever the case of
    // its name. The value -3 comes back as 0.
    report->SetMasterParam(QStringLiteral("LISTENTYP"), -3);
    EXPECT_EQ(report->Laufparameter(QStringLiteral("Listentyp")).toInt(), 0);
    // Emptied beforehand, so that a condition found at the end could only come from the message.
    report->FLTMaster->ClearConditions();
    TZPMessage mess;
    mess.Msg = MSG_REPORT_SELECTION;
    mess.Target = report;
    mess.Value = QVariantList{QStringLiteral("JAHR"), 2025};
    report->ZPSoruceMessage(mess);
    // The report must accept the year message as handled and still add no condition for 2025 to
    // its master filter.
    EXPECT_TRUE(mess.Handled);
    EXPECT_TRUE(conditions(*report->FLTMaster).isEmpty());
}

// Switches on one of the parameters K1 to K5 at a time and expects the contact name at the
// appointment of A, then switches all five off and expects the name to be empty.
TEST_F(FRTageslisteTest, EachCustomerContactKindReachesTheContactLookup)
{
    TDMFRTagesliste* report = open(511, QStringLiteral("02.03.2026"), QStringLiteral("03.03.2026"));
    ASSERT_NE(report, nullptr);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // Sets all five parameters in each round, because the value 2 from the round before would
        // otherwise remain. In round 3, K3 becomes 2 and K2 goes back to 0.
        for (int i = 1; i <= 5; ++i)
            report->SetMasterParam(QStringLiteral("K%1").arg(i), i == k ? 2 : 0);
        report->SetMasterParam(QStringLiteral("KMaxResults"), 1);
        // The parameters are changed on a report that is already open, so it is opened again
        // before the result is read. Locate then returns to the row of A.
        report->OpenAll();
        ASSERT_TRUE(report->TADatum->Locate(QStringLiteral("MITARBEITER"), QStringLiteral("A")));
        EXPECT_EQ(column(report->TAMaster, "KUNDENAME1"), QStringList{"Huber"});
    }
    for (int i = 1; i <= 5; ++i)
        report->SetMasterParam(QStringLiteral("K%1").arg(i), 0);
    report->OpenAll();
    ASSERT_TRUE(report->TADatum->Locate(QStringLiteral("MITARBEITER"), QStringLiteral("A")));
    // One row with an empty name is expected, not an empty list: the appointment stays listed when
    // no contact kind is chosen.
    EXPECT_EQ(column(report->TAMaster, "KUNDENAME1"), QStringList{""});
}

// Marks three of the six appointments as done and connects the day-list wizard to a report. The
// done records are half an hour later than the plans, 09:30 against 09:00 and 11:30 against 11:00,
// so the time in an expected row tells which of the two sources it came from.
class TageslisteDatumWizardTest : public FRTageslisteTest
{
public:
    void SetUp() override
    {
        FRTageslisteTest::SetUp();
        // L1's appointments of 2 and 3 March done with status 101 and 103, L2's of 3 March with 102
        execute(
            "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER, STATUSID) "
            "VALUES (7821, 'L1', 2026, 3, '2026-03-02 09:30', 1, 'A', 101)");
        execute(
            "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER, STATUSID) "
            "VALUES (7822, 'L1', 2026, 3, '2026-03-03 09:30', 1, 'A', 103)");
        execute(
            "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER, STATUSID) "
            "VALUES (7823, 'L2', 2026, 3, '2026-03-03 11:30', 1, 'B', 102)");
        // The numbers come from the counter in the base SetUp: 7720 and 7722 are L1 on 2 and 3
        // March, 7723 is L2 on 3 March. 7721, 7724 and 7725 stay open.
        execute("UPDATE TERMIN SET ERLEDIGTID = 7821 WHERE ID = 7720");
        execute("UPDATE TERMIN SET ERLEDIGTID = 7822 WHERE ID = 7722");
        execute("UPDATE TERMIN SET ERLEDIGTID = 7823 WHERE ID = 7723");
        TReportWizardCreator creator = GetReportWizardClass(511);
        ASSERT_TRUE(creator);
        basis.reset(creator());
        // Points into the object that basis owns, so it must not be deleted separately and is
        // invalid once basis is reset.
        wizard = dynamic_cast<TWIZTageslisteDatum*>(basis.get());
        ASSERT_NE(wizard, nullptr);
        report = makeReport<TDMFRTagesliste>(511, &owner);
        ASSERT_NE(report, nullptr);
        wizard->SetDataModule(report);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when wizard may still be null. The
        // wizard lets go of the report before it is deleted, and it is deleted before the base
        // class unregisters the report classes.
        if (wizard) wizard->SetDataModule(nullptr);
        basis.reset();
        FRTageslisteTest::TearDown();
    }
    // Fills in the wizard as a user would, builds the filter, opens the selection and returns the
    // listed days. An empty employee means no restriction. Unlike in open, the end date counts
    // here: 4 March is entered and its appointments are listed.
    QStringList tageMit(int Erledigt, const char* Mitarbeiter)
    {
        wizard->EDGeselle->SetText(QString::fromLatin1(Mitarbeiter));
        wizard->FRZeitraum->EDVonDatum->SetDate(QDate(2026, 3, 2));
        wizard->FRZeitraum->EDBisDatum->SetDate(QDate(2026, 3, 4));
        wizard->FRTermintypTag->SetTerminFilterIndex(Erledigt);
        wizard->BuildFilter();
        // The report gets the same number as the filter page, and gets it before OpenSelection
        // reads the days.
        report->SetMasterParam(QStringLiteral("ErledigtTyp"), Erledigt);
        wizard->OpenSelection();
        return tage(report);
    }
    std::unique_ptr<TWIZVater> basis;
    TWIZTageslisteDatum* wizard = nullptr;
    TDMFRTagesliste* report = nullptr;
};

// Index 0 lists all plans, 1 the done records, and 2 and 3 the plans still open. 4, 5 and 6 each
// pick one status: 101, 103 and 102, so the last two do not follow the numeric order of the
// status.
TEST_F(TageslisteDatumWizardTest, EachDoneStateListsTheDaysOfItsSource)
{
    struct Fall
    {
        int erledigt;
        QStringList tage;
    } faelle[] = {
        {0,
         {"A 02.03. 09:00", "A 03.03. 09:00", "A 04.03. 09:00", "B 02.03. 11:00", "B 03.03. 11:00",
          "B 04.03. 11:00"}},
        {1, {"A 02.03. 09:30", "A 03.03. 09:30", "B 03.03. 11:30"}},
        {2, {"A 04.03. 09:00", "B 02.03. 11:00", "B 04.03. 11:00"}},
        {3, {"A 04.03. 09:00", "B 02.03. 11:00", "B 04.03. 11:00"}},
        {4, {"A 02.03. 09:30"}},
        {5, {"A 03.03. 09:30"}},
        {6, {"B 03.03. 11:30"}},
        {0,
         {"A 02.03. 09:00", "A 03.03. 09:00", "A 04.03. 09:00", "B 02.03. 11:00", "B 03.03. 11:00",
          "B 04.03. 11:00"}},
    };
    // All cases run on the same wizard and report. Index 0 stands at the end a second time to show
    // that nothing of the done view remains after switching back.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erledigt);
        EXPECT_EQ(tageMit(f.erledigt, ""), f.tage);
    }
    // "Unerledigte Termine" also takes a sweep attempt that is still planned in the view of the plans
    EXPECT_EQ(TWIZTageslisteDatum::SwitchDoneView(QStringLiteral("SELECT X FROM vw_termin TX"), 5),
              QStringLiteral("SELECT X FROM VW_TerminErledigt TX"));
    // Besides the view name, the NULL placeholders of the plan query have to become real columns
    // of the done view. The signature is cut to 32000 characters to fit the type it is cast to.
    EXPECT_EQ(
        TWIZTageslisteDatum::SwitchDoneView(
            QStringLiteral("SELECT CAST(NULL AS INTEGER) StatusID, NULL Bemerkung, CAST(NULL AS "
                           "VARCHAR(32000)) Unterschrift FROM VW_TERMIN TX"),
            1),
        QStringLiteral("SELECT TX.StatusID, TX.Bemerkung, CAST(SUBSTRING(TX.UNTERSCHRIFT FROM 1 FOR 32000) "
                       "AS VARCHAR(32000)) Unterschrift FROM VW_TerminErledigt TX"));
}

TEST_F(TageslisteDatumWizardTest, EmployeeAndPeriodReachTheDaysAndTheSelection)
{
    EXPECT_EQ(tageMit(0, "B"), (QStringList{"B 02.03. 11:00", "B 03.03. 11:00", "B 04.03. 11:00"}));
    // The shared selection was cleared in the fixture's SetUp and given only the year 2026 there.
    // The month 3 therefore has to come from the period entered in the wizard.
    EXPECT_EQ(ReportSelection().Termintyp, 1);
    EXPECT_EQ(ReportSelection().Monat, 3);
    EXPECT_EQ(ReportSelection().Jahr, 2026);
    // the firm goes to the appointments of the day, not to the days
    wizard->EDFirma->SetText(QStringLiteral("2"));
    // Called only for its effect: the run builds the filter anew with the firm entered above. The
    // returned days are not needed.
    tageMit(0, "");
    EXPECT_TRUE(
        conditions(*wizard->FLTMaster).join(u' ').contains(QStringLiteral("OB.Firma"), Qt::CaseInsensitive));
}

TEST_F(TageslisteDatumWizardTest, WizardFitsTheSmallScreen)
{
    wizard->resize(900, 640);
    wizard->show();
    // Comparing with an empty list instead of counting makes a failure print the faults
    // themselves.
    EXPECT_EQ(layouttest::LayoutFaults(wizard), QStringList{});
    EXPECT_TRUE(layouttest::SaveScreenshot(wizard, QStringLiteral("TageslisteDatum")));
}

} // namespace

namespace {

// The day list as a calendar: L1 on route R1 of employee A, whose route date of March is 2 March.
class FRTageslisteKalenderTest : public FRTageslisteTest
{
public:
    void SetUp() override
    {
        FRTageslisteTest::SetUp();
        execute("UPDATE OBJEKT_JAHR SET ROUTE = 61, MITARBEITER = 'A' WHERE ID = 7001");
        // Leaves the row inserted next as the only one with route dates, so the tests can expect
        // exact lists.
        execute("DELETE FROM ROUTE_TERMINE");
        execute("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, MITARBEITER, TERMIN3, TERMIN9) VALUES (9101, "
                "61, 2026, "
                "'A', '2026-03-02', '2026-09-07')");
    }
};

TEST_F(FRTageslisteKalenderTest, DaysWithAppointmentsRoutesAndTheYearsRouteDates)
{
    auto* report = dynamic_cast<TDMFRTageslisteKalender*>(
        open(1600, QStringLiteral("02.03.2026"), QStringLiteral("03.03.2026")));
    // One check covers both failures: the cast gives null for a null report as well as for one of
    // another class.
    ASSERT_NE(report, nullptr);
    // The calendar has one row per employee and day without a time of its own, hence 00:00 where
    // the other lists show 09:00 and 11:00.
    EXPECT_EQ(tage(report), (QStringList{"A 02.03. 00:00", "B 02.03. 00:00"}));
    ASSERT_TRUE(report->TADatum->Locate(QStringLiteral("MITARBEITER"), QStringLiteral("A")));
    EXPECT_EQ(column(report->TAMaster, "TERMINID"), QStringList{"7720"});
    EXPECT_EQ(column(report->TARoutenTermine, "KURZBEZEICHNUNG"), QStringList{"R1"});
    EXPECT_EQ(column(report->TARoutenTermine, "KEHRMONAT"), QStringList{"3"});
    // The route dates of the day contain only March, while the year's list also has the September
    // date. The month follows from the column, TERMIN3 or TERMIN9.
    EXPECT_EQ(column(report->TAJahrestermine, "KEHRMONAT"), (QStringList{"3", "9"}));

    // moving the route date moves the route's appointments of that day
    report->TARoutenTermine->First();
    report->TARoutenTermine->Edit();
    report->TARoutenTermine->FieldByName(QStringLiteral("DATUM"))
        ->SetValue(QDateTime(QDate(2026, 3, 5), QTime()));
    report->TARoutenTermine->Post();
    // Committed before the checks, which read the tables with SELECTs of their own and not through
    // the report's data set.
    report->TARoutenTermine->Transaction()->commit();
    EXPECT_EQ(
        committed(QStringLiteral("SELECT EXTRACT(DAY FROM TERMIN3) FROM ROUTE_TERMINE WHERE ID = 9101")),
        QVariantList{5});
    // Only the route date was edited, yet appointment 7720 of L1 must have moved from 2 to 5 March
    // along with it.
    EXPECT_EQ(committed(QStringLiteral("SELECT EXTRACT(DAY FROM DATUM) FROM TERMIN WHERE ID = 7720")),
              QVariantList{5});
}

TEST_F(FRTageslisteKalenderTest, WorkListHasNoOrderOfItsOwn)
{
    // Set before both reports are made. The sweep list serves as a counter-check: under the same
    // option it does get an order, so the empty order belongs to the work list and not to the
    // option.
    SetOptionDirect(210, 2);
    auto* arbeitsliste = makeReport<TDMFRKehrliste>(513, &owner);
    ASSERT_NE(arbeitsliste, nullptr);
    // The cast to TDMFRKehrliste would also accept a derived class, so the meta-object is asked
    // for the exact one.
    EXPECT_STREQ(arbeitsliste->metaObject()->className(), "TDMFRArbeitsliste");
    arbeitsliste->SetDefaultOrder();
    EXPECT_TRUE(arbeitsliste->ORDMaster->Order().isEmpty());
    auto* kehrliste = makeReport<TDMFRKehrliste>(310, &owner);
    ASSERT_NE(kehrliste, nullptr);
    kehrliste->SetDefaultOrder();
    EXPECT_FALSE(kehrliste->ORDMaster->Order().isEmpty());
}

} // namespace
