/*
 * Checks the functions a report can call by name through the engine's CallUserFunction: what they
 * return, when they throw and which calls go on to the module's OnUserFunction hook. Most calls
 * take a prefilled result, so a function that leaves it alone can be told from one that clears it.
 * The evaluator, the password and the Printed flag are set on a fresh engine per test, but the
 * report selection is shared state and is cleared afterwards. The ISO week is also compared with a
 * table of dates.
 */
#include "platform/core/BuildPaths.h"
#include "reports/engine/tests/EngineTestSupport.h"
#include "shell/wizards/ReportSelection.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class UserFunctions : public ::testing::Test
{
protected:
    void SetUp() override { engine.reset(TDMREPEngineBasis::Create<TestEngine>(nullptr)); }
    void TearDown() override { ClearReportSelection(); }

    // Drops the Boolean answer of CallUserFunction and returns the result alone. If the function
    // writes nothing, the preset text comes back.
    QVariant call(const char* name, QVariantList params, QVariant result = s("unberührt"))
    {
        engine->CallUserFunction(s(name), params, result);
        return result;
    }

    std::unique_ptr<TestEngine> engine;
};

TEST_F(UserFunctions, Table)
{
    const QVariant untouched(s("unberührt"));
    // Names are matched in either case. Weeks follow ISO 8601: 31 December 2024 is a Tuesday in
    // week 1 of 2025, and 1 January 2021 still lies in week 53. GetSEPABetrag gives cents padded
    // to eleven digits, so 23.4 becomes 00000002340 and a closing "<". Month 13 leaves the result
    // alone, while a month that is no number gives an empty text.
    struct Case
    {
        const char* name;
        QVariantList params;
        QVariant expected;
    } cases[] = {
        {"UF_Number", {s("23,4Liter")}, 23.4},
        {"uf_number", {s(" 12 345")}, 12345.0},
        {"UF_NUMBER", {s("Liter")}, 0.0},
        {"UF_Number", {s("1,2,3")}, QVariant()},
        {"UF_Woche", {QDate(2024, 12, 31)}, 1},
        {"UF_WOCHE", {QDate(2021, 1, 1)}, 53},
        {"UF_Woche", {s("31.12.2024")}, 1},
        {"UF_WochenStart", {QDate(2024, 12, 31)}, QDate(2024, 12, 30)},
        {"UF_WochenStart", {QDateTime(QDate(2024, 12, 29), QTime(14, 30))},
         QDateTime(QDate(2024, 12, 23), QTime(14, 30))},
        {"GetSEPABetrag", {23.4}, s("00000002340<")},
        {"GETSEPABETRAG", {s("1234,56")}, s("00000123456<")},
        {"UF_Monat", {1}, s("Jänner")},
        {"UF_Monat", {s("12")}, s("Dezember")},
        {"UF_Monat", {13}, untouched},
        {"UF_Monat", {s("x")}, s("")},
        {"FormatIBAN", {s("AT61 19043002345 73201")}, s("AT61 1904 3002 3457 3201")},
        {"UF_IndexPos", {s("a;b|c;d"), s(";|"), 2}, s("b|c")},
        {"StrToStrings", {s("a,,b"), s(",")}, s("a\r\n\r\nb\r\n")},
        {"UF_RemoveTabs", {s("a\tb\r\nc")}, s("a b  c")},
        {"UF_ABS", {-2.5}, 2.5},
        {"UF_ABS", {s("x")}, QVariant()},
        {"UF_CR", {}, s("\r\n")},
        {"UF_PROTECTED", {}, false},
        {"UF_Unbekannt", {1}, untouched},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(c.name, c.params), c.expected) << c.name << " " << c.params.value(0).toString().toStdString();
}

TEST_F(UserFunctions, ErrorsPassOnWhereTheFunctionHasNoAnswerOfItsOwn)
{
    QVariantList params{s("kein Datum")};
    QVariant result;
    // Unlike UF_ABS, which answers Null for a text, these two let the conversion error reach the
    // caller.
    EXPECT_ANY_THROW(engine->CallUserFunction(s("UF_Woche"), params, result));
    params = {s("viel")};
    EXPECT_ANY_THROW(engine->CallUserFunction(s("GetSEPABetrag"), params, result));
}

TEST_F(UserFunctions, PrintNoticesSetPrintedAndStillReachTheModule)
{
    QStringList reached;
    // The hook's return value becomes the answer of CallUserFunction, which is why
    // UF_TerminGedruckt gives false below although it sets Printed.
    engine->OnUserFunction = [&](const QString& name, QVariantList&, QVariant& result) {
        reached << name;
        if (name == u"UF_Calculate") result = 42;
        return name != u"UF_TerminGedruckt";
    };
    QVariantList params;
    QVariant result;
    EXPECT_TRUE(engine->CallUserFunction(s("uf_GEDRUCKT"), params, result));
    EXPECT_TRUE(engine->Printed);
    // Reset so that the next check proves the second notice sets the flag by itself.
    engine->Printed = false;
    EXPECT_FALSE(engine->CallUserFunction(s("UF_TerminGedruckt"), params, result));
    EXPECT_TRUE(engine->Printed);
    EXPECT_TRUE(engine->CallUserFunction(s("UF_Calculate"), params, result));
    EXPECT_EQ(result, 42);
    // the engine's own functions never reach the module and answer false
    EXPECT_FALSE(engine->CallUserFunction(s("UF_CR"), params, result));
    EXPECT_EQ(reached, (QStringList{s("uf_GEDRUCKT"), s("UF_TerminGedruckt"), s("UF_Calculate")}));
}

TEST_F(UserFunctions, SetOptionAndParametersThroughTheEvaluator)
{
    // Doubles a number in brackets and passes other values through: "[3]" gives 6, and the option
    // name stays as it is. A Monat of 6 therefore shows that the value was evaluated before it was
    // stored.
    engine->evaluator = [](const QVariant& v) {
        return v.toString().startsWith(u'[') ? QVariant(v.toString().mid(1).chopped(1).toInt() * 2) : v;
    };
    QVariantList params{s("ausw_monat"), s("[3]")};
    QVariant result;
    engine->CallUserFunction(s("UF_SETOPTION"), params, result);
    EXPECT_EQ(ReportSelection().Monat, 6);
    // Without a password UF_PROTECTED gives false in the table above; setting one turns the answer
    // to true.
    engine->password = s("geheim");
    params = {};
    engine->CallUserFunction(s("UF_Protected"), params, result);
    EXPECT_EQ(result, true);
    ASSERT_EQ(engine->UserFunctionList.size(), 11);
    EXPECT_EQ(engine->UserFunctionList.first().first, s("function StrToStrings(Str: String; Sep: String): String"));
    EXPECT_EQ(engine->UserFunctionList.last().second, s("Gibt das Datum des Wochenstarts für das übergebene Datum zurück"));
}

TEST_F(UserFunctions, WeekOfEveryDayMatchesPythonIsoCalendar)
{
    QFile table(ruvexa::BuildSourceDir() + s("/reports/engine/tests/data/iso-weeks-2020-2030.txt"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
    int days = 0;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList parts = line.split(u' ');
        const QDate date = QDate::fromString(parts[0], Qt::ISODate);
        EXPECT_EQ(call("UF_Woche", {date}), parts[1].toInt()) << line.toStdString();
        ++days;
    }
    // Eleven years of 365 days plus the leap days of 2020, 2024 and 2028 make 4018. An empty or
    // shortened table would otherwise pass unnoticed.
    EXPECT_EQ(days, 4018);
}

} // namespace
