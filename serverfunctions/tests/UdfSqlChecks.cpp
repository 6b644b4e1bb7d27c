/*
 * Runs the functions through SQL and compares the results with direct calls of the library in this
 * process, so that differences in argument passing, padding, character set or number conversion
 * show up. Each check expects a database in which the f_ functions are already declared. Most of
 * them collect their calls as columns of a single SELECT and then walk through the result row by
 * position. Literal expectations stand beside some comparisons, since two equal results could both
 * be wrong.
 */
#include "serverfunctions/tests/UdfSqlChecks.h"

#include "serverfunctions/RVUdfLib.h"
#include "serverfunctions/tests/UdfTestSupport.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <string>

using namespace fb;

namespace udftest {

namespace {

// RDB$DATABASE is a system table with exactly one row, so the expressions are evaluated once and
// come back as one list. Each call has its own transaction and commits it before returning.
QVariantList selectRow(Database& db, const QString& columns, const QVariantMap& params = {})
{
    Transaction tr(db);
    QVariantList row = Statement::selectRow(
        db, tr, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM RDB$DATABASE"), params);
    tr.commit();
    return row;
}

// Keeps trailing blanks, so the comparisons notice lost or added padding. The result is UTF-8,
// which equals the library's text only for plain ASCII.
std::string str(const QVariant& value)
{
    return value.toString().toStdString();
}

// A date from SQL in the form of udftest::text.
std::string sqlDate(const QVariant& value)
{
    const QDateTime dt = value.toDateTime();
    // A time of midnight is left out, so a pure date gives 01.03.2025 and a date with a time gives
    // 01.09.2024 08:15.
    if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm")).toStdString();
}

QDateTime qdt(int y, int m, int d, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, minute));
}

} // namespace

void checkSchedules(Database& db)
{
    // The position of a call in this list is its index in r below; a call added in the middle
    // moves the later indexes.
    const QVariantList r = selectRow(
        db, QStringLiteral(
                "f_GetAnzahlKehrungen('TTFFTTFFTTFF'), f_KehrungImMonat('TVS2OGFN    ', 4), "
                "f_GetKehrSchema('TSFNOVG2 TTT'), f_ChangeKehrStr('T  S        '), "
                "f_MergeKehrSchema('TFSF        ', 'OOOOFFFF    '), f_GetAnzahlKehrFarben('TSVT        ', "
                "'TS', 1, 12), "
                "f_ErstesSchemaMonat('FFXFFFFFFFFT'), f_LetztesSchemaMonat('FFXFFFFFFFFT'), "
                "f_ErsteKehrung('FFTFFFFFFFFT', 3, 12), f_LetzteKehrung('FFTFFFFFFFFT', 3, 12), "
                "f_ZifferAusSchema('GGGGGGGGGGGG'), f_SchemaAusZiffer(f_ZifferAusSchema('TS2OGFTS2OGF')), "
                "f_KehrZifferAusSchema('TFFFFFFFFFFS'), f_SchemaAusKehrZiffer(2049), "
                "f_MitarbeiterImMonat('AABBCCDDEEFF', 12), f_MitarbeiterImMonat('AABBCCDDEEFF', 13)"));
    // A fatal assertion, because the lines below index the list and a short row would be read past
    // its end.
    ASSERT_EQ(r.size(), 16);
    // The library takes its numbers by pointer, so the values written as literals in the SQL text
    // need variables here.
    const int m4 = 4, one = 1, three = 3, twelve = 12, thirteen = 13, mask = 2049;
    EXPECT_EQ(r[0].toInt(), GetAnzahlKehrungen("TTFFTTFFTTFF"));
    // Counted by hand: the schedule has six T.
    EXPECT_EQ(r[0].toInt(), 6);
    EXPECT_EQ(r[1].toInt(), KehrungImMonat("TVS2OGFN    ", &m4));
    EXPECT_EQ(str(r[2]), take(GetKehrSchema("TSFNOVG2 TTT")));
    EXPECT_EQ(str(r[3]), take(ChangeKehrStr("T  S        ")));
    EXPECT_EQ(str(r[4]), take(MergeKehrSchema("TFSF        ", "OOOOFFFF    ")));
    EXPECT_EQ(r[5].toInt(), GetAnzahlKehrFarben("TSVT        ", "TS", &one, &twelve));
    EXPECT_EQ(r[6].toInt(), ErstesSchemaMonat("FFXFFFFFFFFT"));
    EXPECT_EQ(r[7].toInt(), LetztesSchemaMonat("FFXFFFFFFFFT"));
    EXPECT_EQ(r[8].toInt(), ErsteKehrung("FFTFFFFFFFFT", &three, &twelve));
    EXPECT_EQ(r[9].toInt(), LetzteKehrung("FFTFFFFFFFFT", &three, &twelve));
    EXPECT_EQ(r[10].toInt(), ZifferAusSchema("GGGGGGGGGGGG"));
    // The result of one function is the argument of the next, and the schedule has to survive the
    // way to the number and back.
    EXPECT_EQ(str(r[11]), "TS2OGFTS2OGF");
    EXPECT_EQ(r[12].toInt(), KehrZifferAusSchema("TFFFFFFFFFFS"));
    EXPECT_EQ(str(r[13]), take(SchemaAusKehrZiffer(&mask)));
    EXPECT_EQ(str(r[14]), take(MitarbeiterImMonat("AABBCCDDEEFF", &twelve)));
    // Month 13 lies past the end of the twelve-month schedule; both ways have to treat it alike.
    EXPECT_EQ(str(r[15]), take(MitarbeiterImMonat("AABBCCDDEEFF", &thirteen)));

    // schedules from a table: CHAR columns reach the functions with their padding
    db.executeImmediate(QStringLiteral("RECREATE TABLE UDF_SCHEMA (S CHAR(12), V VARCHAR(12))"));
    // The short and empty texts matter most: in the CHAR column they are filled with blanks to 12
    // characters, in the VARCHAR column they keep their length.
    const char* schedules[] = {"TTFFTTFFTTFF", "T", "", "NSVG", "FFFFFFFFFFFF", "G2O"};
    int expected = 0;
    {
        // The block ends the insert and its transaction before the next one starts, so the query
        // below sees the committed rows.
        Transaction tr(db);
        Statement insert(db, tr);
        // One named parameter fills both columns, so they hold the same text apart from the
        // padding.
        insert.prepare(QStringLiteral("INSERT INTO UDF_SCHEMA (S, V) VALUES (:S, :S)"));
        for (const char* s : schedules) {
            insert.setParam(QStringLiteral("S"), QString::fromLatin1(s));
            insert.execute();
            // The direct call gets the text without padding, so the sums agree only if trailing
            // blanks do not change the count.
            expected += GetAnzahlKehrungen(s);
        }
        tr.commit();
    }
    Transaction tr(db);
    const QVariantList sums = Statement::selectRow(
        db, tr,
        QStringLiteral("SELECT SUM(f_GetAnzahlKehrungen(S)), SUM(f_GetAnzahlKehrungen(V)), "
                       "SUM(f_KehrZifferAusSchema(S)) FROM UDF_SCHEMA"));
    // The first sum runs over the padded column and the second over the unpadded one, and both
    // must meet the same number.
    EXPECT_EQ(sums[0].toInt(), expected);
    EXPECT_EQ(sums[1].toInt(), expected);
    int masks = 0;
    for (const char* s : schedules)
        masks += KehrZifferAusSchema(s);
    EXPECT_EQ(sums[2].toInt(), masks);
}

void checkDateLists(Database& db)
{
    // The dates are bound as parameters, so they reach the functions as timestamps and not as
    // text. d4 is bound once and used in two calls.
    const QVariantList r = selectRow(
        db,
        QStringLiteral(
            "f_SetzeDatumStr('', :d, 3), f_ErsetzeDatumStr('++0503+', :d2, 3), f_SetzePlanDatum('++0503+', "
            ":d3), "
            "f_MergeKehrTag('0101+0202+0303+', '+ 1502 +  +'), f_KehrDatumImMonat('++0503+', 3), "
            "f_MonatFuerDatum('++0503+', '0503'), f_KehrungNachDatum('++0503+'), "
            "f_SetzeKehrung('++0503+', 'TTTFFFFFFFFF'), f_SetzeKehrStr('TFFFFFSFFFFF', '+0202++++0807+'), "
            "f_KehrungAmDatum('TVSFFFFFFFFF', '0101+0202+0303+', '0202', 'A B', 'A', 'A'), "
            "f_ErstesKehrMonat('++0503++1007+'), f_LetztesKehrMonat('++0503++1007+'), "
            "f_VersuchImMonat('1+2+12+', 3), f_DatumAusTag('05.12', 2024), f_TagAusDatum(:d4), "
            "f_JahrAusDatum(:d4), f_DatumAusTag('5.12', 2024), f_SetzeDatumStr('++0503+', :old, 3)"),
        {{QStringLiteral("d"), qdt(2024, 3, 5)},
         {QStringLiteral("d2"), qdt(2024, 3, 7)},
         {QStringLiteral("d3"), qdt(2024, 3, 20)},
         {QStringLiteral("d4"), qdt(2024, 12, 5, 10, 0)},
         {QStringLiteral("old"), qdt(1940, 3, 7)}});
    ASSERT_EQ(r.size(), 18);
    // These repeat the dates bound above in the library's own type. Both lists must change
    // together, or the comparison would use different input.
    const RVTimestamp d = date(2024, 3, 5), d2 = date(2024, 3, 7), d3 = date(2024, 3, 20),
                      d4 = date(2024, 12, 5, 10, 0), old = date(1940, 3, 7);
    const int three = 3, y2024 = 2024;
    EXPECT_EQ(str(r[0]), take(SetzeDatumStr("", &d, &three)));
    EXPECT_EQ(str(r[1]), take(ErsetzeDatumStr("++0503+", &d2, &three)));
    EXPECT_EQ(str(r[2]), take(SetzePlanDatum("++0503+", &d3)));
    EXPECT_EQ(str(r[3]), take(MergeKehrTag("0101+0202+0303+", "+ 1502 +  +")));
    EXPECT_EQ(str(r[4]), take(KehrDatumImMonat("++0503+", &three)));
    EXPECT_EQ(r[5].toInt(), MonatFuerDatum("++0503+", "0503"));
    EXPECT_EQ(str(r[6]), take(KehrungNachDatum("++0503+")));
    EXPECT_EQ(str(r[7]), take(SetzeKehrung("++0503+", "TTTFFFFFFFFF")));
    EXPECT_EQ(str(r[8]), take(SetzeKehrStr("TFFFFFSFFFFF", "+0202++++0807+")));
    EXPECT_EQ(r[9].toInt(), KehrungAmDatum("TVSFFFFFFFFF", "0101+0202+0303+", "0202", "A B", "A", "A"));
    EXPECT_EQ(r[10].toInt(), ErstesKehrMonat("++0503++1007+"));
    EXPECT_EQ(r[11].toInt(), LetztesKehrMonat("++0503++1007+"));
    EXPECT_EQ(r[12].toInt(), VersuchImMonat("1+2+12+", &three));
    // The date is compared in its text form because the two sides hold it in different types. Here
    // the day has two digits and the text is accepted.
    EXPECT_EQ(sqlDate(r[13]), takeDate(DatumAusTag("05.12", &y2024)));
    EXPECT_EQ(str(r[14]), take(TagAusDatum(&d4)));
    EXPECT_EQ(r[15].toInt(), JahrAusDatum(&d4));
    // A day with one digit, '5.12', is not accepted and gives the date that stands for empty,
    // which checkDueDates binds as none.
    EXPECT_EQ(sqlDate(r[16]), "31.12.1899");
    // The year 1940 takes a date before 1970 through both paths.
    EXPECT_EQ(str(r[17]), take(SetzeDatumStr("++0503+", &old, &three)));
}

void checkDueDates(Database& db)
{
    // none is the date for a missing value. The calls differ mainly in which dates are missing and
    // in the flags, so each one follows another way through the calculation.
    const QVariantList r = selectRow(
        db,
        QStringLiteral("f_CalcMessdatum(:last, :ref, 12, -1), f_CalcMessdatum(:none, :ref, 12, -1), "
                       "f_CalcPruefdatum(:last, :ref, :none, 12, 0, 'J'), f_CalcPruefdatum(:none, :none, "
                       ":none, 12, 0, 'J'), "
                       "f_CalcPruefdatum(:last, :ref, :fixed, 12, 0, 'J'), f_GetPruefdatum(:last, :ref, "
                       ":none, 12, 0, 'J', 'N'), "
                       "f_PruefungFaellig(:last, :ref, :none, :von, :bis, 12, 0, 'J', 'J'), "
                       "f_CalcPruefdatum(:last, :ref, :none, 12, 0, 'N')"),
        {{QStringLiteral("last"), qdt(2022, 3, 1)},
         {QStringLiteral("ref"), qdt(2024, 6, 1)},
         {QStringLiteral("none"), qdt(1899, 12, 31)},
         {QStringLiteral("fixed"), qdt(2024, 9, 1, 8, 15)},
         {QStringLiteral("von"), qdt(2025, 1, 1)},
         {QStringLiteral("bis"), qdt(2025, 12, 31)}});
    ASSERT_EQ(r.size(), 8);
    const RVTimestamp last = date(2022, 3, 1), ref = date(2024, 6, 1), none = date(1899, 12, 31),
                      fixed = date(2024, 9, 1, 8, 15), von = date(2025, 1, 1), bis = date(2025, 12, 31);
    const int twelve = 12, minusOne = -1, zero = 0;
    EXPECT_EQ(sqlDate(r[0]), text(CalcMessdatum(&last, &ref, &twelve, &minusOne)));
    // Steps of 12 months from 01.03.2022 first pass the reference 01.06.2024 at 01.03.2025.
    EXPECT_EQ(sqlDate(r[0]), "01.03.2025");
    EXPECT_EQ(sqlDate(r[1]), text(CalcMessdatum(&none, &ref, &twelve, &minusOne)));
    EXPECT_EQ(sqlDate(r[2]), text(CalcPruefdatum(&last, &ref, &none, &twelve, &zero, "J")));
    // With neither a last nor a reference date the result is this fixed early day.
    EXPECT_EQ(sqlDate(r[3]), "01.01.1990");
    EXPECT_EQ(sqlDate(r[4]), text(CalcPruefdatum(&last, &ref, &fixed, &twelve, &zero, "J")));
    // A fixed date takes precedence over the calculated one and keeps its time of day.
    EXPECT_EQ(sqlDate(r[4]), "01.09.2024 08:15");
    EXPECT_EQ(sqlDate(r[5]), text(GetPruefdatum(&last, &ref, &none, &twelve, &zero, "J", "N")));
    EXPECT_EQ(r[6].toInt(), PruefungFaellig(&last, &ref, &none, &von, &bis, &twelve, &zero, "J", "J"));
    // The period asked for is the year 2025, and the inspection falls due in it.
    EXPECT_EQ(r[6].toInt(), 1);
    // The flag 'N' in place of 'J' switches the due date off, and the empty date comes back.
    EXPECT_EQ(sqlDate(r[7]), "31.12.1899");
}

// Compares the version of the library loaded by the database with the one linked here. sameUser
// tells whether both read the same registry; when it is false, the state and the price mask are
// left out because they may rightly differ.
void checkVersion(Database& db, bool sameUser)
{
    const QVariantList r = selectRow(
        db,
        QStringLiteral("f_GetUDFVers(), f_GetReleaseNr('4.12.7'), f_GetReleaseNr('4.12.7.1'), f_GetLand(), "
                       "f_GetPreisMask()"));
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0].toInt(), GetUDFVers());
    // The same rule as in a direct call: 4 × 1000000 + 12 × 1000 + 7, and 0 for four parts.
    EXPECT_EQ(r[1].toInt(), 4012007);
    EXPECT_EQ(r[2].toInt(), 0);
    if (sameUser) {
        // the engine's copy of the library reads the same registry as this process
        EXPECT_EQ(r[3].toInt(), GetLand());
        EXPECT_EQ(r[4].toInt(), GetPreisMask());
    }
}

void checkPrices(Database& db)
{
    // lines with the arguments of f_GetNewPreis, among them the cases where the precision decides the cent
    struct Line
    {
        int type, isBrutto, monate;
        double hl, nl, mindest, stk, gm, anzahl, zuschlag;
    };
    // The rows cover plain and pro rata types, several rounding modes and a type without a price,
    // 216. The row for type 22 is 45 / 60 × 55 = 41.25, which is a whole number of steps of 1/120,
    // namely 4950.
    const Line lines[] = {
        {0, 0, 1, 10, 2, 0, 1, 3, 2, 10},    {100, 0, 6, 10, 2, 0, 1, 3, 2, 10},
        {2, 1, 1, 10.005, 0, 0, 1, 0, 1, 0}, {2, 2, 1, 3.333, 0, 0, 3, 0, 1, 0},
        {2, 0, 1, 0.015, 0, 0, 1, 0, 1, 0},  {0, 0, 1, 227.25, 54, 0, 2, 3, 1, 13},
        {15, 0, 1, 10, 5, 0, 1, 0, 2, 0},    {118, 0, 6, 12, 0, 0, 1, 0, 6, 0},
        {119, 3, 3, 10, 2, 1, 1, 3, 1, 20},  {22, 1, 1, 55, 0, 0, 1, 45, 1, 0},
        {216, 0, 6, 10, 2, 0, 1, 3, 2, 10},  {1, 2, 7, 12, 3.5, 4, 2, 1, 3, 5},
    };
    Transaction tr(db);
    Statement select(db, tr);
    // The older function gets the literal 2 because its count is an integer, while AZ carries a
    // floating-point number. MP goes to the place where the older function takes its percentage.
    select.prepare(QStringLiteral("SELECT f_GetNewPreis(:T, :B, :M, :HL, :NL, :MP, :STK, :GM, :AZ, :ZS), "
                                  "f_GetPreis(:T, :M, :HL, :NL, :MP, :STK, :GM, 2, :ZS) FROM RDB$DATABASE"));
    // The statement is prepared once and run again for each line with new parameters.
    for (const Line& l : lines) {
        select.setParam(QStringLiteral("T"), l.type);
        select.setParam(QStringLiteral("B"), l.isBrutto);
        select.setParam(QStringLiteral("M"), l.monate);
        select.setParam(QStringLiteral("HL"), l.hl);
        select.setParam(QStringLiteral("NL"), l.nl);
        select.setParam(QStringLiteral("MP"), l.mindest);
        select.setParam(QStringLiteral("STK"), l.stk);
        select.setParam(QStringLiteral("GM"), l.gm);
        select.setParam(QStringLiteral("AZ"), l.anzahl);
        select.setParam(QStringLiteral("ZS"), l.zuschlag);
        select.execute();
        ASSERT_TRUE(select.fetch());
        Line copy = l;
        const double direct = GetNewPreis(&copy.type, &copy.isBrutto, &copy.monate, &copy.hl, &copy.nl,
                                          &copy.mindest, &copy.stk, &copy.gm, &copy.anzahl, &copy.zuschlag);
        // Restores the line, because GetNewPreis may have written GM: in the row for type 15 it
        // turns 0 into 1, and the older function should start from the original 0.
        copy = l;
        const int two = 2;
        const double older = GetPreis(&copy.type, &copy.monate, &copy.hl, &copy.nl, &copy.mindest, &copy.stk,
                                      &copy.gm, &two, &copy.zuschlag);
        // An exact comparison: the double must come back from the database with not a single bit
        // changed, or a price at the edge of a cent could differ.
        EXPECT_EQ(select.value(0).toDouble(), direct) << "type " << l.type;
        EXPECT_EQ(select.value(1).toDouble(), older) << "type " << l.type;
        // Closes the cursor so that the next round can execute the statement again.
        select.close();
    }
}

void checkSmallFunctions(Database& db)
{
    // Numbers with a decimal point are exact decimals in SQL and are converted to double for the
    // call; they must arrive as the same double as the C++ literals below. Formulas that need
    // fewer arguments are filled up with zeros, since the declaration has a fixed number of them.
    const QVariantList r = selectRow(
        db,
        QStringLiteral(
            "f_Runden(12.345, 'x11 '), f_Runden(1.0, 'x101'), f_Runden(2.5, 'x1  '), f_Absolut(-2.5), "
            "f_MathFunc(1, -7, 2), f_MathFunc(2, 7.6, 2.0), f_CalcFormel(2, 12, 1990, 400011, 0, 0, 0, 0), "
            "f_CalcFormel(20, 1, 3, 2, 3, 4, 5, 0), f_CalcFormel(13, 35, 2, 3, 4, 5, 10, 0), "
            "f_GetFixwert_Typ(300123), f_GetFixwert_Wert(300123), f_StrReplace('abcabc', 'b', 'XY'), "
            "f_GetName('Dr.', 'Huber'), f_GetStrasse(:street), f_GetRechNr(42), f_GetRechNr(-5)"),
        {{QStringLiteral("street"), QStringLiteral("Hauptstra\u00dfe 12")}});
    // Must hold before the row is indexed below.
    ASSERT_EQ(r.size(), 16);
    const double v1 = 12.345, v2 = 1.0, v3 = 2.5, v4 = -2.5;
    const int op1 = 1, op2 = 2, fix = 300123, n42 = 42, n5 = -5;
    const double a1 = -7, b1 = 2, a2 = 7.6, b2 = 2.0;
    EXPECT_EQ(r[0].toDouble(), Runden(&v1, "x11 "));
    EXPECT_EQ(r[1].toDouble(), Runden(&v2, "x101"));
    EXPECT_EQ(r[2].toDouble(), Runden(&v3, "x1  "));
    EXPECT_EQ(r[3].toDouble(), Absolut(&v4));
    EXPECT_EQ(r[4].toDouble(), MathFunc(&op1, &a1, &b1));
    EXPECT_EQ(r[5].toDouble(), MathFunc(&op2, &a2, &b2));
    EXPECT_EQ(r[6].toDouble(), CalcFormel(2, 12, 1990, 400011, 0, 0, 0, 0));
    // The divisor of formula 20 is its last argument; 0 there gives 0 and no error in the query.
    EXPECT_EQ(r[7].toDouble(), 0.0) << "formula 20 with G 0";
    EXPECT_EQ(r[8].toDouble(), CalcFormel(13, 35, 2, 3, 4, 5, 10, 0));
    EXPECT_EQ(r[9].toInt(), GetFixwert_Typ(&fix));
    EXPECT_EQ(r[10].toInt(), GetFixwert_Wert(&fix));
    EXPECT_EQ(str(r[11]), take(StrReplace("abcabc", "b", "XY")));
    EXPECT_EQ(str(r[12]), take(GetName("Dr.", "Huber")));
    // the street travels as Windows-1252 to the function and back
    EXPECT_EQ(r[13].toString(), QStringLiteral("Hauptstra\u00dfe "));
    // The text is compared before the next call of GetRechNr overwrites the thread's buffer, so no
    // copy is needed.
    EXPECT_EQ(str(r[14]), GetRechNr(&n42));
    EXPECT_EQ(str(r[15]), GetRechNr(&n5));
}

} // namespace udftest
