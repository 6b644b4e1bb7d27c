// The sweep-book module on the work list fixture: L1 of 2026 with its service line 7901 (HK 2,
// ARBEITSSTATUS 005050050000), its appointments of April and May and one appliance.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/DateArithmetic.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRObjektPreisKehrbuch.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

namespace {

// Reads a field as text, so a null field and an empty one both have to show as an empty string in
// the comparisons below.
QString kbFeld(data::DataSet* ds, const char* name)
{
    return ds->FieldByName(QString::fromLatin1(name))->AsString();
}

// Expected symbols come from the program's own lookup instead of being spelled out, so a case
// names the schedule code and not the character that SetUp configures for it.
QString zeichen(char code)
{
    return GetKehrschemaZeichen(QLatin1Char(code), u' ', false);
}

// Midnight at the start of the day as a day number, the form in which the day range test fills
// Termin and TerminBis of the selection.
double tagZahl(int y, int m, int d)
{
    return DateTimeToDayNumber(QDate(y, m, d).startOfDay());
}

} // namespace

// Tests follow one path: change the rows of L1 or the options, create the module, open it through
// leistungen() and compare the calculated fields or the results of user functions. Database rows,
// options and the report selection are shared state, so SetUp puts them back to known values. A
// module is created after the change it is meant to see, because an open data set does not pick up
// rows that were altered later.
class FRKehrbuchTest : public CustomerDatabaseTest
{
public:
    // The extra table is created once for the suite, after the base class has set up the database
    // that temp refers to. Creating it in SetUp would fail from the second test on, because the
    // table would already exist.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // ROUTE_TERMINE rows carry the number of their route, so they are removed before route
        // 8801 itself. One test inserts both with fixed IDs and would collide with rows left from
        // an earlier run.
        execute("DELETE FROM ROUTE_TERMINE");
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        execute("DELETE FROM ROUTE WHERE ID = 8801");
        // Options outlive a single test. Options 59, 67, 84 and 196 are changed by tests further
        // down, so they start from fixed values here and no result depends on the order in which
        // the tests run.
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        SetOptionDirect(59, QString());
        SetOptionDirect(84, 0);
        SetOptionDirect(67, 0);
        SetOptionDirect(196, 0);
        SetOptionDirect(209, 0);
        // the schedule symbols: sweep, done, trial, main sweep
        for (const auto& [nr, zeichen] :
             {std::pair{170, "X"}, {171, "E"}, {173, "V"}, {177, "H"}, {178, "D"}})
            SetOptionDirect(nr, QString::fromLatin1(zeichen));
        // The text functions get option texts through this reader. It is installed before a module
        // exists and taken out again in TearDown.
        SetOptionTextReader([](int number) { return GetOptionStr(number); });
        // The selection is global and the module itself writes to it, see the day range test.
        // Clearing comes before setting the year, otherwise the year would be lost again.
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        RegisterReportModules();
    }
    // Undoes SetUp in reverse: first the module classes, then the reader and the selection, and
    // the base class last.
    void TearDown() override
    {
        UnregisterReportModules();
        SetOptionTextReader(nullptr);
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }

    // Looks up the creator for module type 311 and checks the class of what it makes. The result
    // is null if nothing is registered for that type or if the module is of another class. Tests
    // never delete the pointer; they pass an owner that is local to the test or to the loop round.
    TDMFRObjektPreisKehrbuch* make(QObject* owner)
    {
        const TReportModuleCreator create = GetReportModuleClass(311);
        return create ? dynamic_cast<TDMFRObjektPreisKehrbuch*>(create(owner)) : nullptr;
    }
    // The master row of L1 and its service lines.
    data::DataSet* leistungen(TDMFRObjektPreisKehrbuch* report)
    {
        // Old parameters are dropped before the filter on L1 is set, and both happen before
        // OpenAll, which runs the statements.
        report->ClearParams();
        report->FLTMaster->SetEqualCondition(s("O.Objekt"), s("L1"));
        report->OpenAll();
        // The detail set is opened only if OpenAll left it closed. The caller gets it on its first
        // row; it belongs to the report and must not be used after the report's owner is gone.
        if (!report->TALeistung->Active()) report->TALeistung->Open();
        report->TALeistung->First();
        return report->TALeistung;
    }
    // The UTF-8 buffer is a temporary that lives until the end of the full expression, so the
    // pointer is valid for the whole call to execute and no longer.
    void ausfuehren(const QString& sql) { execute(sql.toUtf8().constData()); }
    // Two outcomes are kept apart: the function must be known to the module, which is checked
    // here, while the returned value may still be invalid. An invalid value means "no result" and
    // differs from a valid empty text.
    QVariant uf(TDMFRObjektPreisKehrbuch* report, const char* name, QVariantList params)
    {
        QVariant val;
        EXPECT_TRUE(report->ExecuteUserFunction(QString::fromLatin1(name), params, val)) << name;
        return val;
    }
};

// The module can be reached by its type number and by its class name; both registrations have to
// lead to the same class.
TEST_F(FRKehrbuchTest, MadeForModuleType311AndByClassName)
{
    QObject owner;
    EXPECT_NE(make(&owner), nullptr);
    EXPECT_NE(
        dynamic_cast<TDMFRObjektPreisKehrbuch*>(CreateModuleOfClass(s("TDMFRObjektPreisKehrbuch"), &owner)),
        nullptr);
}

// KEHRUNG holds one letter per month, January first, and F means no sweep. The count is the number
// of letters other than F and is not multiplied by STK: "FFTFFFTFFFTF" with STK 2 has T in March,
// July and November, so the count is 3 and each of these months shows "2". T and J show the bare
// number, while V and S add their symbol, as in "2" plus the symbol of S for May in the third
// case.
TEST_F(FRKehrbuchTest, MonthTextsAndSweepCountOfMixedSchedules)
{
    const struct
    {
        const char* kehrung;
        int stk;
        int anzahl;
        QStringList monate;
    } faelle[] = {
        {"FFTFFFTFFFTF", 2, 3, {"", "", "2", "", "", "", "2", "", "", "", "2", ""}},
        {"VFFFFFFFFFFF", 1, 1, {"1" + zeichen('V'), "", "", "", "", "", "", "", "", "", "", ""}},
        {"TFFFSFFFFJFF", 2, 3, {"2", "", "", "", "2" + zeichen('S'), "", "", "", "", "2", "", ""}},
        {"FFFFFFFFFFFF", 1, 0, {"", "", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.kehrung);
        ausfuehren(
            s("UPDATE KEHRBUCH SET KEHRUNG = '%1', STK = %2 WHERE KBID = 7901").arg(f.kehrung).arg(f.stk));
        // A new owner and module per case, so that the row just updated is read afresh. The old
        // module goes away with the end of the round.
        QObject owner;
        data::DataSet* ds = leistungen(make(&owner));
        ASSERT_FALSE(ds->Eof());
        EXPECT_EQ(ds->FieldByName(s("AnzahlKehrungen"))->AsInteger(), f.anzahl);
        // Fields are numbered from 1 and the list from 0: Mon_3 is compared with entry 2.
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(ds->FieldByName(s("Mon_%1").arg(m))->AsString(), f.monate.at(m - 1)) << m;
    }
}

// The main sweep month is found by counting the months of ARBEITSSTATUS that are not 0 until HK is
// reached. "005050050000" has March, May and August, so HK 2 gives 5 and HK 3 gives 8.
// "010000000000" has only February, HK 2 is never reached and the month is 0, which marks nothing.
TEST_F(FRKehrbuchTest, TheMainSweepMonthIsWhereTheBusyMonthsReachHK)
{
    // The same letter in all months and no employee leave the marked month as the only thing that
    // can change the schedule text between the cases.
    ausfuehren(s("UPDATE KEHRBUCH SET KEHRUNG = 'TTTTTTTTTTTT', MITARBEITER = NULL WHERE KBID = 7901"));
    const struct
    {
        const char* status;
        int hk;
        int monat;
    } faelle[] = {
        {"010010010010", 2, 5}, {"005050050000", 2, 5}, {"005050050000", 3, 8}, {"010000000000", 2, 0}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.status) + " HK " + std::to_string(f.hk));
        ausfuehren(s("UPDATE OBJEKT_JAHR SET ARBEITSSTATUS = '%1', HK = %2 WHERE ID = 7001")
                       .arg(f.status)
                       .arg(f.hk));
        QObject owner;
        data::DataSet* ds = leistungen(make(&owner));
        ASSERT_FALSE(ds->Eof());
        EXPECT_EQ(kbFeld(ds, "Schema"), FormatKehrschema(s("TTTTTTTTTTTT"), QString(), f.monat));
    }
    // Guards the loop above: if the formatter ignored its third argument, the comparisons there
    // would hold for a wrong month too.
    EXPECT_NE(FormatKehrschema(s("TTTTTTTTTTTT"), QString(), 5),
              FormatKehrschema(s("TTTTTTTTTTTT"), QString(), 0))
        << "the marked month must show";
}

// PLANTAG and KEHRTAG are lists separated by plus signs with one place per month, each entry being
// day and month: the fifth entry "0905" is 9 May. Termintyp 2 searches the planned days and 1 the
// swept days. From 1 to 10 May the planned 9 May is found and the sweep is due; up to 5 May
// nothing is found. With 7 May as swept day the range to 10 May finds it as done, the range to 6
// May does not.
TEST_F(FRKehrbuchTest, TheDayRangeFindsTheCurrentMonthInThePlannedOrSweptDays)
{
    ausfuehren(s("UPDATE KEHRBUCH SET KEHRUNG = 'TTTTTTTTTTTT', MITARBEITER = NULL, "
                 "PLANTAG = '0501+0602+0703+0804+0905+1006+1107+1208+1309+1410+1511+1612', "
                 "KEHRTAG = '+++++++++++' WHERE KBID = 7901"));
    const struct
    {
        int termintyp;
        int bisTag;
        const char* kehrtag;
        int monat; // 0: no planned day in the range
        bool durchfuehren;
        bool erledigt;
    } faelle[] = {
        {2, 10, "+++++++++++", 5, true, false},    // planned on 9 May
        {2, 5, "+++++++++++", 0, false, false},    // nothing planned from 1 to 5 May
        {1, 10, "++++0705++++++", 5, false, true}, // swept on 7 May: nothing left to do
        {1, 6, "++++0705++++++", 0, false, false}, // swept days only, none up to 6 May
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.termintyp) + " " + std::to_string(f.bisTag));
        ausfuehren(s("UPDATE KEHRBUCH SET KEHRTAG = '%1' WHERE KBID = 7901").arg(f.kehrtag));
        // Needed in each round, because the module stores the month it found in the selection.
        // Without clearing, May from the first case would still be set in the second, which
        // expects no month.
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        ReportSelection().Bereich = 1;
        ReportSelection().Termintyp = f.termintyp;
        ReportSelection().Termin = tagZahl(2026, 5, 1);
        ReportSelection().TerminBis = tagZahl(2026, 5, f.bisTag);
        QObject owner;
        data::DataSet* ds = leistungen(make(&owner));
        ASSERT_FALSE(ds->Eof());
        EXPECT_EQ(ds->FieldByName(s("KehrungDurchfuehren"))->AsBoolean(), f.durchfuehren);
        EXPECT_EQ(ds->FieldByName(s("KehrungErledigt"))->AsBoolean(), f.erledigt);
        EXPECT_EQ(kbFeld(ds, "KennzeichenKehrung"), f.monat ? zeichen('T') : QString());
        // The bold schedule is blank except for the found month. The 5 passed to the formatter is
        // something else: the main sweep month from ARBEITSSTATUS 005050050000 with HK 2, which
        // stays 5 even when the range finds nothing.
        QString fett(12, u' ');
        if (f.monat) fett[f.monat - 1] = u'T';
        EXPECT_EQ(kbFeld(ds, "SchemaFett"), FormatKehrschema(fett, QString(), 5));
        if (f.monat)
            EXPECT_EQ(ReportSelection().Monat, f.monat) << "the found month becomes the selection month";
    }
}

// Without a day range the selected month picks the letter. January is T with a swept day, so it is
// done. May is S and counts as done although KEHRTAG has no day for it. October is V without a day
// and is still due. February is F: neither due nor done, but its symbol is still returned.
TEST_F(FRKehrbuchTest, TheSelectionMonthMarksTheCurrentMonth)
{
    ausfuehren(
        s("UPDATE KEHRBUCH SET KEHRUNG = 'TFFFSFFFFVFF', KEHRTAG = '0101+++++++++' WHERE KBID = 7901"));
    const struct
    {
        int monat;
        const char* kennzeichen;
        bool durchfuehren;
        bool erledigt;
    } faelle[] = {
        {1, "T", false, true}, {5, "S", false, true}, {10, "V", true, false}, {2, "F", false, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.monat);
        ReportSelection().Monat = f.monat;
        QObject owner;
        data::DataSet* ds = leistungen(make(&owner));
        ASSERT_FALSE(ds->Eof());
        EXPECT_EQ(kbFeld(ds, "KennzeichenKehrung"), zeichen(f.kennzeichen[0]));
        EXPECT_EQ(ds->FieldByName(s("KehrungDurchfuehren"))->AsBoolean(), f.durchfuehren);
        EXPECT_EQ(ds->FieldByName(s("KehrungErledigt"))->AsBoolean(), f.erledigt);
    }
}

TEST_F(FRKehrbuchTest, TheLastSweepComesFromAnEarlierYearOrThePlanLine)
{
    // Takes the sweeps and swept days out of the 2026 row, so that the last sweep has to come from
    // somewhere else.
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'FFFFFFFFFFFF', KEHRTAG = NULL WHERE KBID = 7901");
    execute("UPDATE PLANLEISTUNG SET LETZTEKEHRUNG = '2024-03-07' WHERE ID = 7901");
    {
        // no older row: the plan line's last sweep
        QObject owner;
        data::DataSet* ds = leistungen(make(&owner));
        ASSERT_FALSE(ds->Eof());
        EXPECT_EQ(kbFeld(ds, "LetzterKehrtag"), s("07.03.2024"));
        EXPECT_EQ(kbFeld(ds, "LetzterKehrmonat"), GetMonthName(3, false) + s(" 2024"));
    }
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, KEHRTAG, STK) VALUES (7902, "
            "7901, 2025, "
            "'K1', 'TFFFFFFFFVFF', '+++++++++1510++', 1)");
    {
        QObject owner;
        data::DataSet* ds = leistungen(make(&owner));
        ASSERT_FALSE(ds->Eof());
        ASSERT_EQ(ds->FieldByName(s("JAHR"))->AsInteger(), 2026) << "the year filter keeps the 2025 row out";
        EXPECT_EQ(kbFeld(ds, "LetzterKehrtag"), s("15.10.2025"));
    }
    // Day and month can now come from different sources. The last letter other than F in
    // "TFFFFFFFFVFF" is the V of October, not the T of January, so the month is October 2025 while
    // the day falls back to the plan line.
    execute("UPDATE KEHRBUCH SET KEHRTAG = NULL WHERE KBID = 7902");
    {
        // without a day the month scan of the earlier year, the plan line's date stays for the day
        QObject owner;
        data::DataSet* ds = leistungen(make(&owner));
        EXPECT_EQ(kbFeld(ds, "LetzterKehrmonat"), GetMonthName(10, false) + s(" 2025"));
        EXPECT_EQ(kbFeld(ds, "LetzterKehrtag"), s("07.03.2024"));
    }
}

// The module takes the times from GET_KEHRZEIT and stores twelve results in options 2000 to 2011.
// The extra minutes of option 59 are added once per object: with 1 object and 10 minutes of
// travel, option 2002 would be 10 + 1 * 5 = 15.
TEST_F(FRKehrbuchTest, SweepTimeParametersAddTheExtraTravelMinutesPerObject)
{
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'TTTTTTTTTTTT', STK = 2 WHERE KBID = 7901");
    SetOptionDirect(59, s("5"));
    QObject owner;
    TDMFRObjektPreisKehrbuch* report = make(&owner);
    leistungen(report);
    EXPECT_EQ(report->WegzeitProObjekt(), 5.0);
    for (int erledigt : {0, 1}) {
        SCOPED_TRACE(erledigt);
        uf(report, "UF_CalcKehrzeit", {4, erledigt, 0});
        const char* const spalten[] = {"ANZAHLOBJEKTE", "ANZAHLLEISTUNGEN", "WEGZEIT",
                                       "KEHRZEIT",      "SCHMUTZZEIT",      "EANZAHLOBJEKTE",
                                       "EWEGZEIT",      "EKEHRZEIT",        "ESCHMUTZZEIT"};
        // Reads one column straight from the procedure. No row and a null both count as 0, as an
        // option without a number does when it is converted below.
        const auto w = [&](int i) {
            const QVariantList q =
                committed(s("SELECT %1 FROM GET_KEHRZEIT('L1', 2026, 4, NULL, NULL, NULL, NULL, %2)")
                              .arg(QString::fromLatin1(spalten[i]))
                              .arg(erledigt));
            return q.isEmpty() || q.front().isNull() ? 0.0 : q.front().toDouble();
        };
        // Two blocks of six: objects, lines, travel, sweeping, dirt time, and the sum of sweeping
        // and travel without the dirt time. The second block uses the E columns; there is none for
        // the lines, so option 2007 is always 0.
        const double erwartet[] = {w(0), w(1), w(2) + w(0) * 5, w(3), w(4), w(3) + w(2) + w(0) * 5,
                                   w(5), 0,    w(6) + w(5) * 5, w(7), w(8), w(7) + w(6) + w(5) * 5};
        // If the procedure counted nothing, both sides would be 0 and the comparison would prove
        // nothing.
        EXPECT_GT(w(0), 0) << "the object is counted";
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(GetOptionStr(2000 + i).toDouble(), erwartet[i]) << 2000 + i;
    }
}

// UF_Kehrmonate turns the schedule into J and N per month: T in February and August gives J at
// places 2 and 8. UF_Kehrgang answers per dated round of the route instead. The rounds are in
// February, April, June, August, October and December, so the same two months become places 1 and
// 4 of six, "JNNJNN".
TEST_F(FRKehrbuchTest, KehrmonateAndKehrgangOfARouteWithSixDatedRounds)
{
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'FTFFFFFTFFFF' WHERE KBID = 7901");
    QObject owner;
    TDMFRObjektPreisKehrbuch* report = make(&owner);
    leistungen(report);
    EXPECT_EQ(uf(report, "UF_Kehrmonate", {s("L1")}).toString(), s("NJNNNNNJNNNN"));
    EXPECT_FALSE(uf(report, "UF_Kehrmonate", {QString()}).isValid()) << "an empty object gives no result";

    execute("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (8801, 'R1', 'Route 1')");
    execute("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, MITARBEITER, TERMIN2, TERMIN4, "
            "TERMIN6, "
            "TERMIN8, TERMIN10, TERMIN12) VALUES (8802, 8801, 2026, 12, 'A', '2026-02-03', '2026-04-03', "
            "'2026-06-03', '2026-08-03', '2026-10-03', '2026-12-03')");
    // A second row of the same route and year with a single date in January. It must not change
    // the answer, which keeps its six places.
    execute("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, MITARBEITER, TERMIN1) VALUES "
            "(8803, 8801, "
            "2026, 4, 'A', '2026-01-03')");
    execute("UPDATE OBJEKT_JAHR SET ROUTE = 8801 WHERE ID = 7001");
    // The first module was opened before L1 was assigned to route 8801, so a second one is made to
    // read the new assignment.
    TDMFRObjektPreisKehrbuch* zweiter = make(&owner);
    leistungen(zweiter);
    EXPECT_EQ(uf(zweiter, "UF_Kehrgang", {s("L1"), s("A")}).toString(), s("JNNJNN"));
    EXPECT_EQ(uf(zweiter, "UF_Kehrgang", {s("L1"), QString()}).toString(), s("JNNJNN"));
}

// Option 196 decides the form: 0 gives the day, 1 the name of the month, 2 an empty text. A month
// without an appointment, such as June, gives an empty but valid text. With option 0 the next
// appointment for month 4 is the one after April's, 2 May; with options 1 and 2 it equals
// UF_Termin.
TEST_F(FRKehrbuchTest, TerminAndNaechsterTerminFollowOption196)
{
    // 7701: sweep on 10 April, 7702: measurement on 2 May (both of 2026's rows)
    const struct
    {
        int option;
        int monat;
        QString termin;
    } faelle[] = {{0, 4, s("10.04.")}, {0, 6, QString()}, {1, 4, GetMonthName(4, false)}, {2, 4, QString()}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.option) + " " + std::to_string(f.monat));
        SetOptionDirect(196, f.option);
        QObject owner;
        TDMFRObjektPreisKehrbuch* report = make(&owner);
        leistungen(report);
        const QVariant termin = uf(report, "UF_Termin", {f.monat});
        EXPECT_TRUE(termin.isValid());
        EXPECT_EQ(termin.toString(), f.termin);
        EXPECT_EQ(uf(report, "UF_NaechsterTermin", {f.monat, 1}).toString(),
                  f.option == 0 ? (f.monat == 4 ? s("02.05.") : QString()) : f.termin);
    }
    SetOptionDirect(196, 0);
    QObject owner;
    TDMFRObjektPreisKehrbuch* report = make(&owner);
    leistungen(report);
    // The first parameter may also be a date. Then the search starts at that day and not after the
    // month: 1 April still finds 10 April, whereas month 4 above went on to 2 May.
    EXPECT_EQ(uf(report, "UF_NaechsterTermin", {s("01.04.2099"), 1}).toString(), s("10.04."));
    EXPECT_EQ(uf(report, "UF_NaechsterTermin", {s("15.04.2099"), 1}).toString(), s("02.05."));
    EXPECT_EQ(uf(report, "UF_NaechsterTermin", {s("01.06.2099"), 1}).toString(), QString());
    EXPECT_FALSE(uf(report, "UF_NaechsterTermin", {4, 0}).isValid()) << "type 0 gives no result";
    // Month 13 is out of range and gives an invalid value, unlike a valid month without an
    // appointment.
    EXPECT_FALSE(uf(report, "UF_Termin", {13}).isValid());
}

TEST_F(FRKehrbuchTest, LeistungZusammenMergesIdenticalLinesForTheRestOfTheRun)
{
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'TFFFFFFFFFFF', STK = 1 WHERE KBID = 7901");
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (7902, 'L1', 'K1', 5, "
            "'Fang')");
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (7903, 7902, 2026, "
            "'K1', "
            "'TFFFFFFFFFFF', 2)");
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (7904, 'L1', 'K1', 6, "
            "'Fang')");
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (7904, 7904, 2026, "
            "'K1', "
            "'FTFFFFFFFFFF', 1)");
    QObject owner;
    TDMFRObjektPreisKehrbuch* report = make(&owner);
    data::DataSet* ds = leistungen(report);
    // Captures the data set, not its rows, so the same helper can be used after the set has been
    // closed and reopened with another statement.
    const auto zeilen = [&] {
        QStringList z;
        for (ds->First(); !ds->Eof(); ds->Next())
            z << kbFeld(ds, "KBID") + u':' + kbFeld(ds, "STK");
        return z;
    };
    EXPECT_EQ(zeilen(), (QStringList{s("7901:1"), s("7903:2"), s("7904:1")}));
    uf(report, "UF_Leistung_Zusammen", {1});
    EXPECT_TRUE(report->FLTLeistung->Active());
    EXPECT_EQ(zeilen(), (QStringList{s("7901:3"), s("7904:1")}));
    report->TALeistung->Close();
    report->TALeistung->Open();
    EXPECT_EQ(zeilen().size(), 2) << "the merged statement stays for the run";
    // Parameter 0 goes back to the single lines, so all three return.
    uf(report, "UF_Leistung_Zusammen", {0});
    EXPECT_EQ(zeilen().size(), 3);
    // the merged lines keep every order of options 84 and 67
    for (int o84 = 1; o84 <= 5; ++o84) {
        SCOPED_TRACE(o84);
        report->ReportOptionChanged(84, o84);
        report->ReportOptionChanged(67, 3);
        uf(report, "UF_Leistung_Zusammen", {1});
        EXPECT_EQ(zeilen().size(), 2);
    }
}

TEST_F(FRKehrbuchTest, LineOrderFollowsOptions84And67)
{
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, SORTFANG, BEZEICHNUNG) VALUES (7902, 'L1', "
            "'K1', 1, "
            "9, 'Fang')");
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (7990, 7902, 2026, "
            "'K1', "
            "'TFFFFFFFFFFF', 2)");
    execute("UPDATE PLANLEISTUNG SET SORTFANG = 1 WHERE ID = 7901");
    const struct
    {
        int o84;
        int o67;
        QStringList kbid;
    } faelle[] = {{0, 0, {s("7901"), s("7990")}},
                  {1, 0, {s("7990"), s("7901")}},
                  {2, 0, {s("7901"), s("7990")}},
                  {0, 1, {s("7990"), s("7901")}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.o84) + " " + std::to_string(f.o67));
        // Both options are set before the module is made, in contrast to the merge test, which
        // tells an existing module about the change.
        SetOptionDirect(84, f.o84);
        SetOptionDirect(67, f.o67);
        QObject owner;
        TDMFRObjektPreisKehrbuch* report = make(&owner);
        data::DataSet* ds = leistungen(report);
        QStringList z;
        for (ds->First(); !ds->Eof(); ds->Next())
            z << kbFeld(ds, "KBID");
        EXPECT_EQ(z, f.kbid);
    }
}
