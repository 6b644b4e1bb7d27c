// The common user functions as report templates call them: through a generation-4 engine whose report
// data sets are the module's, on a schema database.
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/texts/BusinessCodes.h"
#include "reports/engine/tests/ReportModuleTestSupport.h"

#include <QBuffer>

using namespace reportmoduletest;

namespace {

// The expression is written as it would stand in a report template, and the expected value is the
// text it gives there.
struct TextCase
{
    const char* expression;
    const char* expected;
};

// The expression is added to each failure, because every case of a table fails on the same line.
void expectTexts(ReportModuleTest& test, std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases)
        EXPECT_EQ(test.text(s(c.expression)), s(c.expected)) << c.expression;
}

// The conditions of a filter as "name=text" lines.
QStringList conditionsOf(const TZPFilter* filter)
{
    return filter->Conditions().lines();
}

} // namespace

// Times are whole numbers of hours times 100 plus minutes: 800 is 08:00, 1130 is 11:30, and 0
// means the time is missing. Patterns are separated by a slash and serve, among others, from and
// to (the fourth) and no time at all (the fifth). With 'von %s bis %s/frei' the two given ones
// take these last places and the first three keep their defaults.
TEST_F(ReportModuleTest, UhrzeitFillsMissingPatternsInFrontSoThatGivenOnesStandAtTheEnd)
{
    bind();
    expectTexts(*this, {
                           {"UF_Uhrzeit(800, 0, '')", "ab 08:00"},
                           {"UF_Uhrzeit(0, 1130, '')", "bis 11:30"},
                           {"UF_Uhrzeit(800, 800, '')", "ca. 08:00"},
                           {"UF_Uhrzeit(800, 1000, '')", "08:00-10:00"},
                           {"UF_Uhrzeit(0, 0, '')", ""},
                           // one pattern is the fifth: the text when both times are missing
                           {"UF_Uhrzeit(0, 0, 'ohne Zeit')", "ohne Zeit"},
                           {"UF_Uhrzeit(800, 0, 'ohne Zeit')", "ab 08:00"},
                           // one pair of enclosing quotes goes; two patterns are the fourth and fifth
                           {"UF_Uhrzeit(800, 1000, '\"von %s bis %s/frei\"')", "von 08:00 bis 10:00"},
                           {"UF_Uhrzeit(0, 0, '\"von %s bis %s/frei\"')", "frei"},
                       });
}

// Minutes are cut down and not rounded to the nearest step: type 1 turns 10:14 into 10:00, type 2
// turns 10:29 into 10:00 and 10:37 into 10:30. Type 0 keeps the minutes, as does a missing type,
// while 3 and 7 both drop them.
TEST_F(ReportModuleTest, ZeitCutsTheMinutesByItsRoundingType)
{
    bind();
    expectTexts(*this, {
                           {"UF_Zeit('15.03.2026 10:37', 0)", "10:37"},
                           {"UF_Zeit('15.03.2026 10:37', 1)", "10:30"},
                           {"UF_Zeit('15.03.2026 10:14', 1)", "10:00"},
                           {"UF_Zeit('15.03.2026 10:37', 2)", "10:30"},
                           {"UF_Zeit('15.03.2026 10:29', 2)", "10:00"},
                           {"UF_Zeit('15.03.2026 10:37', 3)", "10:00"},
                           {"UF_Zeit('15.03.2026 10:37', 7)", "10:00"},
                           {"UF_Zeit('15.03.2026 8:05')", "08:05"},
                       });
}

// The start is the time less the lead in minutes, cut to the hour: 10:20 less 30 minutes is 09:50,
// so the window begins at 09:00 and three hours end it at 12:00. A start before option 58 is
// raised to it, as 05:15 becomes 06:00. A window that would pass midnight is moved back: 23:10
// with two hours gives 22:00-24:00.
TEST_F(ReportModuleTest, SmoothTimeGivesAWindowOfWholeHoursNotBeforeTheEarliestTime)
{
    bind();
    struct Case
    {
        const char* option58;
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"06:00", "UF_SmoothTime('15.03.2026 23:10', 2, 0)", "22:00-24:00"},
        {"06:00", "UF_SmoothTime('15.03.2026 05:15', 2, 0)", "06:00-08:00"},
        {"04:00", "UF_SmoothTime('15.03.2026 05:15', 2, 0)", "05:00-07:00"},
        // an earliest time that cannot be read counts as 06:00
        {"früh", "UF_SmoothTime('15.03.2026 05:15', 2, 0)", "06:00-08:00"},
        {"", "UF_SmoothTime('15.03.2026 05:15', 2, 0)", "06:00-08:00"},
        {"06:00", "UF_SmoothTime('15.03.2026 10:20', 3, 30)", "09:00-12:00"},
        // a date without a time of day has no window
        {"06:00", "UF_SmoothTime('15.03.2026', 2, 0)", ""},
        // the missing arguments are Null: two hours, no lead
        {"06:00", "UF_SmoothTime('15.03.2026 10:20')", "10:00-12:00"},
    };
    for (const Case& c : cases) {
        // The option changes between calls while the module stays bound, so the earliest time must
        // follow the current option and not the one found at binding.
        SetOptionDirect(58, s(c.option58));
        EXPECT_EQ(text(s(c.expression)), s(c.expected)) << c.option58 << " " << c.expression;
    }
}

// The second argument picks the month's entry in the list, so 2 in '0101+0502+' gives 05.02. A
// month whose entry is empty or lies past the end gives an empty text, as does a missing month.
// The third argument changes nothing: 0 and 1 give the same result.
TEST_F(ReportModuleTest, KehrtagTakesTheMonthsSlotAndIgnoresMitJahr)
{
    bind();
    expectTexts(*this, {
                           {"UF_Kehrtag('0101+0502+', 2, 0)", "05.02"},
                           {"UF_Kehrtag('0101+0502+', 2, 1)", "05.02"},
                           {"UF_Kehrtag('0101+0502+', 1, 1)", "01.01"},
                           {"UF_Kehrtag('0101+0502+', 3, 0)", ""},
                           {"UF_Kehrtag('0101++1503', 2, 0)", ""},
                           {"UF_Kehrtag('0101+0502+')", ""},
                       });
}

TEST_F(ReportModuleTest, KkzShowsTheScheduleSymbolAndOnlyKkz1KeepsTheDash)
{
    // The symbols come from the options, here X and O, so 'T' prints as X. For 'F' and '-' there
    // is no symbol: UF_KKZ gives an empty text and UF_KKZ1 a dash.
    SetOptionDirect(170, s("X"));
    SetOptionDirect(172, s("O"));
    bind();
    expectTexts(*this, {
                           {"UF_KKZ('F')", ""},
                           {"UF_KKZ1('F')", "-"},
                           {"UF_KKZ('-')", ""},
                           {"UF_KKZ1('-')", "-"},
                           {"UF_KKZ('T')", "X"},
                           {"UF_KKZ1('TFF')", "X"},
                           {"UF_KKZ('O')", "O"},
                       });
}

TEST_F(ReportModuleTest, QrCodeGivesTheEpcPaymentTextExactly)
{
    bind();
    // Readers of the code tell the values apart by their line, so empty lines have to stay.
    // Without them 'Rechnung 17' and 'Danke' would move up into places with another meaning. The
    // amount has a decimal point and two places: 12.5 becomes EUR12.50.
    const QString expected = s("BCD\r\n002\r\n2\r\nSCT\r\nSTSPAT2GXXX\r\nRauchfangkehrer Huber\r\n"
                               "AT022081500012345678\r\nEUR12.50\r\n\r\nRechnung 17\r\n\r\nDanke");
    EXPECT_EQ(text(s("UF_QRCode('STSPAT2GXXX', 'AT022081500012345678', 'Rauchfangkehrer Huber', "
                     "'Rechnung 17', 12.5, 'Danke')")),
              expected);
    // The same amount as text with a decimal comma must give the identical result.
    EXPECT_EQ(text(s("UF_QRCode('STSPAT2GXXX', 'AT022081500012345678', 'Rauchfangkehrer Huber', "
                     "'Rechnung 17', '12,50', 'Danke')")),
              expected);
}

TEST_F(ReportModuleTest, SmallerFunctionsTable)
{
    // The period text depends on this option, so it is set before the calls. With it, 'N' names
    // the period and 'J' gives an empty text.
    SetOptionDirect(56, 3);
    bind();
    expectTexts(*this, {
                           {"UF_Land('D')", "Deutschland"},
                           {"UF_Land('')", ""},
                           {"UF_RECHZEITRAUM('J', 1, 3)", ""},
                           {"UF_RECHZEITRAUM('N', 1, 3)", "1. Quartal"},
                       });
}

// --- filters ---------------------------------------------------------------------------------------------

TEST_F(ReportModuleTest, FilterSetsNamedConditionsAndTheEmployeesAreReadAgain)
{
    bind();
    TZPDataSet* mitarbeiter = module->TAMitarbeiter;
    mitarbeiter->Open();
    ASSERT_EQ(column(mitarbeiter, "BEZEICHNUNG"), (QStringList{"A", "B", "Z"})) << "active employees only";
    struct Case
    {
        const char* expression;
        bool result;
        QStringList conditions;
        QStringList rows;
    };
    // The cases build on each other, because the conditions stay in the filter from call to call.
    // A first argument of 1 sets the condition named after the column and replaces an earlier one
    // of that name, 0 removes it, and 2 clears them all. The salary condition of the fourth case
    // is therefore still listed in the next two. Moving or dropping a case changes what the later
    // ones must expect.
    const Case cases[] = {
        // a value with an apostrophe is one SQL string
        {"UF_FILTER(1, '[Mitarbeiter.\"P.NAME1\"]', 'O''Brien')",
         true,
         {"P.NAME1=P.NAME1='O''Brien'"},
         {"B"}},
        {"UF_FILTER(0, '[Mitarbeiter.\"P.NAME1\"]', '')", true, {}, {"A", "B", "Z"}},
        {"UF_FILTER(1, '[Mitarbeiter.\"M.GEHALT\"]', '')", true, {"M.GEHALT=M.GEHALT IS NULL"}, {"B", "Z"}},
        // in parentheses the condition is the template's own SQL
        {"UF_FILTER(1, '[Mitarbeiter.\"M.GEHALT\"]', '(M.GEHALT > 1000 OR M.BEZEICHNUNG = ''Z'')')",
         true,
         {"M.GEHALT=(M.GEHALT > 1000 OR M.BEZEICHNUNG = 'Z')"},
         {"A", "Z"}},
        {"UF_FILTER(1, '[Mitarbeiter.\"M.AKTIV\"]', 'True')",
         true,
         {"M.GEHALT=(M.GEHALT > 1000 OR M.BEZEICHNUNG = 'Z')", "M.AKTIV=M.AKTIV='J'"},
         {"A", "Z"}},
        {"UF_FILTER(1, '[Mitarbeiter.\"M.AKTIV\"]', 'False')",
         true,
         {"M.GEHALT=(M.GEHALT > 1000 OR M.BEZEICHNUNG = 'Z')", "M.AKTIV=M.AKTIV='N'"},
         {}},
        {"UF_FILTER(2, '[Mitarbeiter.\"M.AKTIV\"]', '')", true, {}, {"A", "B", "Z"}},
        // a field part that is no column name would write SQL of its own: refused
        {"UF_FILTER(1, '[Mitarbeiter.\"P.NAME1=''x'' OR 1\"]', '1')", false, {}, {"A", "B", "Z"}},
        {"UF_FILTER(1, '[Mitarbeiter.\"P.NAME1 \"]', 'Berger')", false, {}, {"A", "B", "Z"}},
        {"UF_FILTER(1, '[Gibtsnicht.\"P.NAME1\"]', 'Berger')", false, {}, {"A", "B", "Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // An apostrophe is doubled twice on its way: the script turns 'O''Brien' into O'Brien, and
        // the function doubles it again for the SQL string. An empty value becomes IS NULL, and
        // True and False become 'J' and 'N'.
        EXPECT_EQ(call(s(c.expression)).toBool(), c.result);
        EXPECT_EQ(conditionsOf(module->FLTMitarbeiter), c.conditions);
        // Conditions are part of the statement, so a change needs a new read. The data set must be
        // open again afterwards, even after a refused call.
        EXPECT_TRUE(mitarbeiter->Active());
        EXPECT_EQ(column(mitarbeiter, "BEZEICHNUNG"), c.rows);
    }
}

TEST_F(ReportModuleTest, NotFilterNegatesItsConditionAndLeavesTheFilterAsItIs)
{
    bind();
    TZPDataSet* mitarbeiter = module->TAMitarbeiter;
    mitarbeiter->Open();
    // The whole comparison is wrapped in (not ...) and stored under the plain column name, so a
    // later call with 0 finds it by that name.
    call(s("UF_NOTFILTER(1, '[Mitarbeiter.\"P.NAME1\"]', 'O''Brien')"));
    EXPECT_EQ(conditionsOf(module->FLTMitarbeiter), QStringList{s("P.NAME1=(not P.NAME1='O''Brien')")});
    EXPECT_FALSE(module->FLTMitarbeiter->Active()) << "not switched on by the function";
    EXPECT_EQ(column(mitarbeiter, "BEZEICHNUNG"), (QStringList{"A", "B", "Z"}));
    // Once the filter is active the stored condition takes effect and B, the one named O'Brien,
    // drops out.
    module->FLTMitarbeiter->SetActive(true);
    EXPECT_EQ(column(mitarbeiter, "BEZEICHNUNG"), (QStringList{"A", "Z"}));

    // a condition in parentheses is a value here; a field part in double quotes is taken from inside them
    call(s("UF_NOTFILTER(1, '[Mitarbeiter.\"\"M.BEZEICHNUNG\"\"]', '(A)')"));
    // The conditions add up in the order of the calls. The value '(A)' is quoted like any other
    // text, unlike in UF_FILTER, where parentheses mark the template's own SQL.
    EXPECT_EQ(
        conditionsOf(module->FLTMitarbeiter),
        (QStringList{s("P.NAME1=(not P.NAME1='O''Brien')"), s("M.BEZEICHNUNG=(not M.BEZEICHNUNG='(A)')")}));
    call(s("UF_NOTFILTER(0, '[Mitarbeiter.\"P.NAME1\"]', '')"));
    EXPECT_EQ(conditionsOf(module->FLTMitarbeiter),
              QStringList{s("M.BEZEICHNUNG=(not M.BEZEICHNUNG='(A)')")});
    // The field part would close the parenthesis of the negation and add its own condition. It is
    // refused as a whole, so the list stays the same.
    call(s("UF_NOTFILTER(1, '[Mitarbeiter.\"P.NAME1) OR (1=1\"]', 'x')"));
    EXPECT_EQ(conditionsOf(module->FLTMitarbeiter), QStringList{s("M.BEZEICHNUNG=(not M.BEZEICHNUNG='(A)')")})
        << "refused field part";
}

TEST_F(ReportModuleTest, LocalFilterFiltersTheOpenRecordsOnlyWhileEinAusIsOne)
{
    bind();
    TZPDataSet* mitarbeiter = module->TAMitarbeiter;
    mitarbeiter->Open();
    struct Case
    {
        const char* expression;
        bool result;
        QStringList rows;
    };
    // These names have no table alias because the filter works on the fields of the records
    // already read and not in the SQL. Any first argument other than '1' takes the filter off and
    // returns false. The case with '2' stands before the refused ones, so those start from the
    // full list and must leave it full.
    const Case cases[] = {
        {"UF_LocalFilter('1', '[Mitarbeiter.\"NAME1\"]', 'O''Brien')", true, {"B"}},
        {"UF_LocalFilter('0', '[Mitarbeiter.\"NAME1\"]', 'O''Brien')", false, {"A", "B", "Z"}},
        {"UF_LocalFilter('1', '[Mitarbeiter.\"AKTIV\"]', 'True')", true, {"A", "B", "Z"}},
        {"UF_LocalFilter('1', '[Mitarbeiter.\"AKTIV\"]', 'False')", true, {}},
        {"UF_LocalFilter('1', '[Mitarbeiter.\"GEHALT\"]', '')", true, {"B", "Z"}},
        {"UF_LocalFilter('1', '[Mitarbeiter.\"NAME1\"]', '(VORNAME = ''Maria'' OR NAME1 = ''Zach'')')",
         true,
         {"A", "Z"}},
        {"UF_LocalFilter('2', '[Mitarbeiter.\"NAME1\"]', 'Berger')", false, {"A", "B", "Z"}},
        {"UF_LocalFilter('1', '[Mitarbeiter.\"NAME1 OR 1\"]', 'Berger')", false, {"A", "B", "Z"}},
        {"UF_LocalFilter('1', '[Gibtsnicht.\"NAME1\"]', 'Berger')", false, {"A", "B", "Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(call(s(c.expression)).toBool(), c.result);
        EXPECT_EQ(column(mitarbeiter, "BEZEICHNUNG"), c.rows);
    }
}

// --- order, locate, string fields, data sets -------------------------------------------------------------

class ReportModuleCompletions : public ReportModuleTest
{
protected:
    void SetUp() override
    {
        ReportModuleTest::SetUp();
        // A signed record another test left refuses its delete until released.
        fb::testing::execute(temp->db(), s("UPDATE TERMINERLEDIGT SET LOCKED = 'N'"));
        // The records left by other tests have to go before the inserts, since the IDs 5001 to
        // 5003 are fixed and the tests compare complete lists of rows.
        fb::testing::execute(temp->db(), s("DELETE FROM TERMINERLEDIGT"));
        // The text field holds one entry per line as label, colon, tab and value. Record 5001 has
        // two of them, 'Abgas' with 120 and 'Bemerkung' with 'Dach steil', while the other two
        // records have none.
        for (const char* sql :
             {"INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, STRINGFELD) VALUES (5001, 'L1', '15.03.2024 "
              "14:30:05', "
              "'Abgas:' || ASCII_CHAR(9) || '120' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Bemerkung:' || "
              "ASCII_CHAR(9) || 'Dach steil')",
              "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM) VALUES (5002, 'L1', '16.03.2024 09:00:00')",
              "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM) VALUES (5003, 'L2', '17.03.2024 11:15:00')"})
            fb::testing::execute(temp->db(), s(sql));
    }
    // The cast is not checked, so call this only after bind() and while the bound module is a
    // ProbeReportModule.
    ProbeReportModule* probe() { return static_cast<ProbeReportModule*>(module); }
};

TEST_F(ReportModuleCompletions, OrderSortsTheOpenRecordsAndDBOrderRewritesTheStatement)
{
    bind();
    TZPDataSet* erledigt = probe()->TAErledigt;
    // Kept so that the check below can prove that sorting in memory leaves the statement alone.
    const QString select = erledigt->SelectSQL();
    // Each digit belongs to the field at the same place, 0 for ascending and 1 for descending.
    // '01' sorts OBJEKT up and ID down, so L1 gives 5002 before 5001 and L2 follows with 5003. A
    // field without a digit sorts ascending.
    call(s("UF_Order('[Erledigt.\"OBJEKT;ID\"]', '01')"));
    ASSERT_TRUE(erledigt->Active()) << "opened by the function";
    EXPECT_EQ(column(erledigt, "ID"), (QStringList{"5002", "5001", "5003"}));
    call(s("UF_Order('[Erledigt.\"OBJEKT;ID\"]', '')"));
    EXPECT_EQ(column(erledigt, "ID"), (QStringList{"5001", "5002", "5003"}));
    EXPECT_EQ(erledigt->SelectSQL(), select) << "sorted in memory";

    // The statement's own ORDER BY goes; the named conditions stay.
    erledigt->AddCondition(s("NurL1"), s("OBJEKT='L1'"));
    call(s("UF_DBOrder('[Erledigt.\"OBJEKT;ID\"]', '01')"));
    // The named condition does not appear in this text although it limits the rows to L1. It is
    // kept apart from the statement, which is why rewriting the order cannot lose it.
    EXPECT_EQ(erledigt->SelectSQL(),
              s("SELECT ID, OBJEKT, DATUM, UNTERSCHRIFT2, STRINGFELD FROM TERMINERLEDIGT "
                "\r\nORDER BY OBJEKT , ID  DESC "));
    ASSERT_TRUE(erledigt->Active());
    EXPECT_EQ(column(erledigt, "ID"), (QStringList{"5002", "5001"}));
    erledigt->RemoveCondition(s("NurL1"));
    // The single digit covers OBJEKT alone: L2 comes first with 5003, then L1 with ID ascending,
    // 5001 and 5002.
    call(s("UF_DBOrder('[Erledigt.\"OBJEKT;ID\"]', '1')"));
    // cut at the former ORDER BY: its line break stays
    EXPECT_EQ(erledigt->SelectSQL(),
              s("SELECT ID, OBJEKT, DATUM, UNTERSCHRIFT2, STRINGFELD FROM TERMINERLEDIGT "
                "\r\n\r\nORDER BY OBJEKT  DESC , ID "));
    EXPECT_EQ(column(erledigt, "ID"), (QStringList{"5003", "5001", "5002"}));
    call(s("UF_DBOrder('[Erledigt.\"\"]', '1')"));
    EXPECT_TRUE(erledigt->SelectSQL().endsWith(s("ORDER BY OBJEKT  DESC , ID "))) << "no field, no change";
}

TEST_F(ReportModuleCompletions, LocateStringfieldAndTheDataSetSwitches)
{
    bind();
    TZPDataSet* erledigt = probe()->TAErledigt;
    // A first argument of 1 opens the data set and 0 closes it. The data set may be given by its
    // bare name or, as further down, by a field reference.
    call(s("UF_EINAUS(1, 'Erledigt')"));
    EXPECT_TRUE(erledigt->Active());
    // The label is passed without its colon, and the value is what follows the tab in that line. A
    // label or field that does not exist gives Null and no error.
    EXPECT_EQ(call(s("UF_Stringfeld('[Erledigt.\"STRINGFELD\"]', 'Bemerkung')")).toString(), s("Dach steil"));
    EXPECT_EQ(call(s("UF_Stringfeld('[Erledigt.\"STRINGFELD\"]', 'Abgas')")).toInt(), 120);
    EXPECT_TRUE(call(s("UF_Stringfeld('[Erledigt.\"STRINGFELD\"]', 'Fehlt')")).isNull());
    EXPECT_TRUE(call(s("UF_Stringfeld('[Erledigt.\"GIBTSNICHT\"]', 'Abgas')")).isNull());

    // A hit moves the data set to the record found, so the next line reads L2 from record 5003. A
    // value, field or data set that does not exist gives false.
    EXPECT_TRUE(call(s("UF_LOCATE('[Erledigt.\"ID\"]', 5003)")).toBool());
    EXPECT_EQ(erledigt->FieldByName(s("OBJEKT"))->AsString(), s("L2"));
    EXPECT_FALSE(call(s("UF_LOCATE('[Erledigt.\"ID\"]', 4711)")).toBool());
    EXPECT_FALSE(call(s("UF_LOCATE('[Erledigt.\"GIBTSNICHT\"]', 1)")).toBool());
    EXPECT_FALSE(call(s("UF_LOCATE('[Gibtsnicht.\"ID\"]', 1)")).toBool());
    EXPECT_TRUE(call(s("UF_Locate('[Mitarbeiter.\"BEZEICHNUNG\"]', 'Z')")).toBool())
        << "opens the data set it searches";
    EXPECT_EQ(module->TAMitarbeiter->FieldByName(s("NAME1"))->AsString(), s("Zach"));

    call(s("UF_EINAUS(0, 'Erledigt')"));
    EXPECT_FALSE(erledigt->Active());
    call(s("UF_EINAUS(1, '[Erledigt.\"ID\"]')"));
    EXPECT_TRUE(erledigt->Active());
    call(s("UF_CloseDataSet('Erledigt')"));
    EXPECT_FALSE(erledigt->Active());
}

// What the database refuses reaches the report as its error for these three; the others give their
// default.
TEST_F(ReportModuleCompletions, DatabaseErrorsOfDBOrderLocateAndEinAusStopTheReport)
{
    bind();
    // The table does not exist, so the locate and the opening fail as soon as they open the
    // master. The order fails on its own account, through a column that TERMINERLEDIGT does not
    // have.
    module->TAMaster->SetSelectSQL(s("SELECT X FROM GIBTSNICHT"));
    const char* expressions[] = {
        "UF_DBOrder('[Erledigt.\"GIBTSNICHT\"]', '0')",
        "UF_LOCATE('[Master.\"X\"]', 1)",
        "UF_EINAUS(1, 'Master')",
    };
    for (const char* expression : expressions) {
        SCOPED_TRACE(expression);
        // The template is built by hand because the outcome of prepare() itself is tested. It
        // needs one page with a title band and a memo whose text is the call in square brackets,
        // so that preparing the report evaluates it.
        reportkit::ReportTemplate tmpl;
        reportkit::Page page;
        page.name = s("Seite1");
        reportkit::Band title;
        title.kind = reportkit::BandKind::ReportTitle;
        title.name = s("Titel");
        reportkit::ReportObject memo;
        memo.name = s("Aufruf");
        memo.text = u'[' + s(expression) + u']';
        memo.width = 100;
        memo.height = 8;
        title.objects.push_back(memo);
        page.bands.push_back(title);
        tmpl.pages.push_back(page);
        engine->frxReport->setTemplate(tmpl);
        // The error must stop the preparation and name the missing object, so that the user learns
        // which table or column is wrong.
        EXPECT_FALSE(engine->frxReport->prepare());
        EXPECT_TRUE(engine->frxReport->lastError().contains(u"GIBTSNICHT", Qt::CaseInsensitive))
            << engine->frxReport->lastError().toStdString();
    }
    EXPECT_EQ(text(s("UF_MitarbeiterFuerTermin('Z', 'kein Datum')")), QString()) << "no error, no name";
}

// --- employees -------------------------------------------------------------------------------------------

TEST_F(ReportModuleTest, EmployeeNamesFollowTheHistoryOfTheirCode)
{
    // The code Z changed hands: in June 2025 it belongs to Johann Vorgänger, by 31.12.2025 to
    // Josef Zach. The name for an appointment therefore depends on its date, while
    // UF_MitarbeiterName takes the present holder. An extra '1' asks for the first name alone. The
    // inactive C and the unknown Q give an empty text, and so does a date that cannot be read.
    bind();
    expectTexts(*this, {
                           {"UF_MitarbeiterName('Z')", "Mag. Josef Zach"},
                           {"UF_MitarbeiterName('A', '1')", "Maria"},
                           {"UF_MitarbeiterName('C')", ""},
                           {"UF_MitarbeiterName('Q')", ""},
                           {"UF_MitarbeiterFuerTermin('Z', '15.06.2025')", "Vorgänger Johann"},
                           {"UF_MitarbeiterFuerTermin('Z', '31.12.2025')", "Zach Josef Mag."},
                           {"UF_MitarbeiterFuerTermin('Z', '15.03.2026 10:00')", "Zach Josef Mag."},
                           {"UF_MitarbeiterFuerTermin('Z', '15.06.2025', '1')", "Johann"},
                           {"UF_MitarbeiterFuerTermin('A', '15.06.2025')", "Berger Maria"},
                           {"UF_MitarbeiterFuerTermin('Q', '15.06.2025')", ""},
                           {"UF_MitarbeiterFuerTermin('Z', 'kein Datum')", ""},
                           {"UF_AdressbuchFuerTermin(4001, '01.01.2025')", "Frueher Paul"},
                           {"UF_AdressbuchFuerTermin(4001, '01.01.2026', '1')", "Eva"},
                       });
}

// --- signatures ------------------------------------------------------------------------------------------

namespace {

QByteArray gzipped(const QByteArray& plain)
{
    QProcess gzip;
    // The option -n leaves the name and time out of the header, so the same picture gives the same
    // bytes each time.
    gzip.start(s("gzip"), {s("-c"), s("-n")});
    gzip.write(plain);
    // Without closing its input gzip would keep waiting for more data, and the wait below would
    // run into its limit of 30 seconds.
    gzip.closeWriteChannel();
    gzip.waitForFinished(30000);
    return gzip.readAllStandardOutput();
}

// What a signing device stores: the picture gzipped and encrypted with the time of signing.
QByteArray signedPicture(const QByteArray& picture, const QString& key)
{
    // The picture is packed first and encrypted second, so reading it back means decrypting and
    // then unpacking. The key is the signing time as text.
    TSignature crypt(nullptr, key);
    QBuffer source;
    source.setData(gzipped(picture));
    QBuffer target;
    EXPECT_TRUE(crypt.EncryptStream(source, target));
    return target.data();
}

} // namespace

TEST_F(ReportModuleCompletions, ASignatureEncryptedWithTheTimeOfSigningIsReadBack)
{
    const QByteArray picture = QByteArrayLiteral("PNG Unterschrift Huber");
    // The key has to equal DATUM of the same record to the second: 5001 is stored with 14:30:05
    // and signed with 14:30:05. Record 5002 is stored with 09:00:00 but signed with 09:00:01, and
    // that single second is enough to make it unreadable.
    fb::testing::execute(temp->db(), s("UPDATE TERMINERLEDIGT SET UNTERSCHRIFT2 = ? WHERE ID = 5001"),
                         {signedPicture(picture, s("15.03.2024 14:30:05"))});
    // signed on another device clock than the one stored: it cannot be read
    fb::testing::execute(temp->db(), s("UPDATE TERMINERLEDIGT SET UNTERSCHRIFT2 = ? WHERE ID = 5002"),
                         {signedPicture(picture, s("16.03.2024 09:00:01"))});
    bind();
    TZPDataSet* erledigt = probe()->TAErledigt;
    erledigt->Open();
    const QString decrypt = s("UF_DECRYPTSIGNATURE2('[Erledigt.\"UNTERSCHRIFT2\"]', '[Erledigt.\"DATUM\"]')");
    struct Case
    {
        int id;
        bool result;
        QByteArray stream;
    };
    // Record 5001 comes twice on purpose. The failures in between must empty the stream so that no
    // earlier signature is printed for another record, and a later success must fill it again.
    // Record 5003 has no signature at all.
    const Case cases[] = {{5001, true, picture}, {5002, false, {}}, {5003, false, {}}, {5001, true, picture}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(erledigt->Locate(s("ID"), c.id));
        EXPECT_EQ(call(decrypt).toBool(), c.result);
        EXPECT_EQ(module->GetSignatureStream2()->data(), c.stream);
        // The stream has to stand at its beginning, because whoever loads the picture reads from
        // the current position.
        EXPECT_EQ(module->GetSignatureStream2()->pos(), 0);
    }
    EXPECT_TRUE(module->GetSignatureStream()->data().isEmpty()) << "the second stream only";
    QVariantList params{s("[Erledigt.\"UNTERSCHRIFT2\"]"), s("[Erledigt.\"DATUM\"]")};
    QVariant result = s("vorher");
    // A name that is not known returns false and must leave the caller's result as it was.
    EXPECT_FALSE(module->HandleUserFunction(s("UF_DECRYPTSIGNATURE4"), params, result));
    EXPECT_EQ(result, QVariant(s("vorher")));
}

// --- arguments and unknown names -------------------------------------------------------------------------

TEST_F(ReportModuleTest, MissingArgumentsAreNullAndUnknownNamesLeaveTheResult)
{
    bind();
    // An index past the end or below zero gives Null instead of an error, whatever the last
    // argument is. This is what lets templates leave out arguments.
    EXPECT_TRUE(module->GetParam({1, 2}, 2, true).isNull());
    EXPECT_TRUE(module->GetParam({1, 2}, -1, false).isNull());
    // With false as the last argument a text in square brackets comes back as it is and is not
    // looked up as a field.
    EXPECT_EQ(module->GetParam({1, s("[Probe]")}, 1, false), QVariant(s("[Probe]")));
    EXPECT_EQ(module->GetParamStr({s("  12 ")}, 0, false), s("12"));
    // A date is turned into text with its seconds even when they are zero, and plain text loses
    // its outer blanks.
    EXPECT_EQ(module->GetParamStr({QDateTime(QDate(2026, 3, 15), QTime(10, 37))}, 0, false),
              s("15.03.2026 10:37:00"));

    // A template that declares more arguments than it passes.
    reportkit::ReportTemplate tmpl = engine->frxReport->reportTemplate();
    // The declarations name all parameters while the calls below pass just the first, so the
    // missing ones must arrive as Null and lead to the defaults: two hours without a lead, and
    // minutes left uncut.
    tmpl.functionDeclarations
        << s("function UF_SmoothTime(Zeit: Variant; Stunden, MinOffset: Integer): String")
        << s("function UF_Zeit(Zeit: Variant; Rundungstyp: Integer): String");
    engine->frxReport->setTemplate(tmpl);
    EXPECT_EQ(text(s("UF_SmoothTime('15.03.2026 10:20')")), s("10:00-12:00"));
    EXPECT_EQ(text(s("UF_Zeit('15.03.2026 10:37')")), s("10:37"));

    QVariantList params{1};
    QVariant result = s("bleibt");
    EXPECT_FALSE(module->HandleUserFunction(s("UF_Unbekannt"), params, result));
    EXPECT_EQ(result, QVariant(s("bleibt")));
    // The engine reaches the module through this callback. It has to pass on both the false and
    // the untouched result, or an unknown function would look answered.
    ASSERT_TRUE(engine->OnUserFunction);
    EXPECT_FALSE(engine->OnUserFunction(s("UF_Unbekannt"), params, result));
    EXPECT_EQ(result, QVariant(s("bleibt")));
    // declared for the price module, answered by it: here unknown
    for (const char* name : {"UF_Calculate", "UF_CalculateGroup", "UF_PREIS", "UF_ClearPreis"})
        EXPECT_FALSE(module->HandleUserFunction(s(name), params, result)) << name;
    // answered without a declaration
    EXPECT_TRUE(module->HandleUserFunction(s("uf_einaus"), params, result));
}

// --- windows -----------------------------------------------------------------------------------------------

TEST_F(ReportModuleTest, CurrentValuesAndTheSelectedApplianceComeFromTheOpenWindows)
{
    bind();
    // Asked before any window listens on the bus, so the message stays unanswered and the value is
    // Null.
    EXPECT_TRUE(call(s("UF_GETCURRENTFIELD('Objekt.NUMMER')")).isNull()) << "no window answered";
    QObject window;
    TZPMessageSource source(&window, bus);
    // A window answers by writing into the message and marking it as handled. A field it does not
    // know is left alone, and so Objekt.ORT gives Null although a window is open.
    source.SetOnMessage([](TZPMessage& m) {
        if (m.Msg == MSG_GET_FIELD_VALUE && m.Value.toString() == QLatin1String("Objekt.NUMMER")) {
            m.Value = s("L1");
            m.Handled = true;
        } else if (m.Msg == MSG_GET_ANLAGE_VALUE) {
            m.Value = 42;
            m.Handled = true;
        } else if (m.Msg == MSG_GET_TEXT) {
            m.Value = s("L1;F2;K3");
            m.Handled = true;
        }
    });
    EXPECT_EQ(text(s("UF_GETCURRENTFIELD('Objekt.NUMMER')")), s("L1"));
    EXPECT_TRUE(call(s("UF_GETCURRENTFIELD('Objekt.ORT')")).isNull());
    EXPECT_EQ(call(s("UF_GETCURRENTANLAGE('Feuer.ID')")).toInt(), 42);

    // The old value is planted to show that loading replaces every part of the selection. The
    // answer 'L1;F2;K3' is split at the semicolons and fills the object, the fang and the feuer
    // value in this order. Parts beyond the third become Null, so nothing of an earlier appliance
    // remains.
    ReportSelection().AnlageEmission = s("alt");
    call(s("UF_LoadSelectedAnlage()"));
    EXPECT_EQ(text(s("ausw_anlage_objekt")), s("L1"));
    EXPECT_EQ(text(s("ausw_anlage_fang")), s("F2"));
    EXPECT_EQ(text(s("ausw_anlage_feuer")), s("K3"));
    EXPECT_TRUE(ReportSelection().AnlageEmission.isNull()) << "beyond the answer: Null";
    EXPECT_TRUE(ReportSelection().AnlageCurrentID.isNull());
}
