/*
 * Tests the price, month and version wrappers, first with hand-calculated values and then by
 * comparing the program with the database. For that comparison a fixed random generator builds
 * price lines, which are stored in a temporary Firebird table, priced there by f_GetNewPreis and
 * priced again by CalcNewPreis. The row ID is the index into the line vector and ties both results
 * together. Results are compared for exact equality, without a tolerance.
 */
#include "foundation/prices/PriceWrappers.h"

#include "serverfunctions/RVUdfLib.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// The unit price is rounded before it is multiplied. Mode 2 turns 3.333 into 3.33, times 3 is
// 9.99, whereas rounding the product 9.999 to cents would give 10.00. Mode 3 gives 3.333 × 120 =
// 399.96, so 400/120, times 3 is 10. The net-only flag turns mode 3 into 2 and mode 1 into 0.
TEST(CalcNewPreis, NettoOnlyClearsTheGrossRoundingBit)
{
    // unit 3.333 × 3 pieces: mode 3 rounds to 1/120 (10.00), mode 2 to cents (9.99)
    EXPECT_EQ(CalcNewPreis(false, 2, 3, 1, 3.333, 0, 0, 3, 0, 1, 0), 10.0);
    EXPECT_EQ(CalcNewPreis(true, 2, 3, 1, 3.333, 0, 0, 3, 0, 1, 0), 9.99);
    EXPECT_EQ(CalcNewPreis(true, 2, 3, 1, 3.333, 0, 0, 3, 0, 1, 0),
              CalcNewPreis(false, 2, 2, 1, 3.333, 0, 0, 3, 0, 1, 0));
    // total 10.005 (stored a little above): mode 1 to 1/120, mode 0 to cents
    EXPECT_EQ(CalcNewPreis(false, 2, 1, 1, 10.005, 0, 0, 1, 0, 1, 0), 1201.0 / 120);
    EXPECT_EQ(CalcNewPreis(true, 2, 1, 1, 10.005, 0, 0, 1, 0, 1, 0), 10.01);
    EXPECT_EQ(CalcNewPreis(true, 2, 0, 1, 10.005, 0, 0, 1, 0, 1, 0), 10.01);
}

TEST(CalcNewPreis, CallersGmStaysAsItWas)
{
    // A variable rather than a literal, so that a change written back through the argument would
    // show.
    double gm = 0;
    EXPECT_EQ(CalcNewPreis(false, 15, 0, 1, 10, 5, 0, 1, gm, 2, 0), 30.0);
    EXPECT_EQ(gm, 0.0);
}

TEST(GetMonatFuerDatum, SearchesTheFirstSixtyCharacters)
{
    // Each '+' closes a month's slot. Here the first two are empty and 0503 stands in the third,
    // hence 3; 0 means not found.
    EXPECT_EQ(GetMonatFuerDatum(QStringLiteral("++0503+"), QStringLiteral("0503")), 3);
    EXPECT_EQ(GetMonatFuerDatum(QStringLiteral("++0503+"), QStringLiteral("05.03")), 0);
    EXPECT_EQ(GetMonatFuerDatum(QString(), QStringLiteral("0503")), 0);
    QString full;
    // Builds "0101+0202+ ... 1212+": twelve slots of five characters fill the 60 exactly.
    for (int m = 1; m <= 12; ++m)
        full += QStringLiteral("%1%2+").arg(m, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(GetMonatFuerDatum(full, QStringLiteral("1212")), 12);
    EXPECT_EQ(GetMonatFuerDatum(full + QStringLiteral("2412+"), QStringLiteral("2412")), 0)
        << "a thirteenth slot lies beyond the 60 characters";
    EXPECT_EQ(GetMonatFuerDatum(QStringLiteral("++0503x+"), QStringLiteral("0503xyz")), 3)
        << "five characters of the day";
}

TEST(GetUdfVersion, FunctionSetOfTheLinkedLibrary)
{
    EXPECT_EQ(GetUdfVersion(), 9);
}

namespace {

// One set of arguments for CalcNewPreis. The database table holds the same values under its own
// column names, so a new field has to be added to the table, the insert and both price calls.
struct PriceLine
{
    bool nettoOnly;
    int type, isBrutto, monate;
    double hl, nl, mindest, stk, gm, anzahl, zuschlag;
};

// Lines over every tariff type with and without the pro-rata flag, every rounding mode with and without
// the net-only flag, and amounts at the edges of the rounding (halves, values just below halves,
// negative and large amounts).
std::vector<PriceLine> generatedLines()
{
    // Four single types plus 0 to 23 and 100 to 123 make 52 entries, with 116 and 123 in it twice.
    // At twelve lines each that gives 624 lines, above the 500 the comparison demands.
    std::vector<int> types{-1, 216, 116, 123};
    for (int t = 0; t <= 23; ++t) {
        types.push_back(t);
        types.push_back(t + 100);
    }
    const double amounts[] = {0,      0.005, 0.015,  0.125,   0.375,     0.1375, 3.333, 10.005,
                              227.25, 54,    12.345, -12.345, 99999.995, 1e9,    0.01,  45.5};
    const double gms[] = {0, 0.5, 1, 3, 4.99, 5, 45, -2, 121};
    const double counts[] = {0, 0.5, 1, 2, 3, 12, 0.25};
    const double pieces[] = {0, 1, 2, 2.5, 3};
    const double surcharges[] = {0, 10, -100, 13, 33.3, -5};
    const double minimums[] = {0, 5, -10, 12.5, 1};
    const int months[] = {0, 1, 3, 6, 7, 12};
    // The fixed seed gives the same lines on each run, so a reported line number can be looked up
    // again. The standard prescribes the output of mt19937, but not that of its distributions, and
    // the plain modulo below avoids them.
    std::mt19937 random(20240615);
    // The array must arrive by reference: passed by value it would decay to a pointer and sizeof
    // would no longer give its length.
    auto pick = [&random](const auto& values) {
        return values[random() % (sizeof values / sizeof values[0])];
    };
    std::vector<PriceLine> lines;
    for (int type : types) {
        for (int i = 0; i < 12; ++i) {
            PriceLine l;
            l.nettoOnly = i % 2 == 1;
            l.type = type;
            // For i from 0 to 11 the modes are 0, 0, 1, 1, 2, -1, 3, 3, 4, 4, 0, -1, with the
            // net-only flag set on the odd ones.
            l.isBrutto = i % 6 == 5 ? -1 : (i / 2) % 5;
            // Each pick takes the next number of the generator, so reordering, adding or removing
            // one changes the later values too.
            l.monate = pick(months);
            l.hl = pick(amounts);
            l.nl = pick(amounts);
            l.mindest = pick(minimums);
            l.stk = pick(pieces);
            l.gm = pick(gms);
            l.anzahl = pick(counts);
            l.zuschlag = pick(surcharges);
            lines.push_back(l);
        }
    }
    return lines;
}

} // namespace

// The database and the program price the same line to the same double: the embedded engine calls the
// routine module from Firebird's plugins/udr folder, this program the library it links.
TEST(CalcNewPreis, SqlAndProgramGiveTheSameAmountForEveryLine)
{
    fb::testing::TempDatabase temp;
    fb::Database& db = temp.db();
    // Has to run before the query below, which calls f_GetNewPreis; the statement after it creates
    // only the table.
    fb::testing::runScriptFile(db, fb::testing::serverFunctionScript());
    db.executeImmediate(QStringLiteral(
        "CREATE TABLE PREISZEILE (ID INTEGER NOT NULL PRIMARY KEY, NETTOONLY SMALLINT, TARIFTYP INTEGER, "
        "ISBRUTTO INTEGER, MONATE INTEGER, HLPREIS DOUBLE PRECISION, NLPREIS DOUBLE PRECISION, "
        "MINDESTPREIS DOUBLE PRECISION, STK DOUBLE PRECISION, GM DOUBLE PRECISION, ANZAHL DOUBLE PRECISION, "
        "ZUSCHLAG DOUBLE PRECISION)"));
    const std::vector<PriceLine> lines = generatedLines();
    ASSERT_GE(lines.size(), 500u);
    {
        // The block ends the insert statement and its transaction before the reading transaction
        // starts, so that one sees the committed rows.
        fb::Transaction tr(db);
        fb::Statement insert(db, tr);
        insert.prepare(QStringLiteral("INSERT INTO PREISZEILE VALUES (:ID, :NETTOONLY, :TARIFTYP, :ISBRUTTO, "
                                      ":MONATE, :HLPREIS, :NLPREIS, "
                                      ":MINDESTPREIS, :STK, :GM, :ANZAHL, :ZUSCHLAG)"));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const PriceLine& l = lines[i];
            // The vector index serves as the key, so a fetched row finds its line again whatever
            // the order.
            insert.setParam(QStringLiteral("ID"), int(i));
            insert.setParam(QStringLiteral("NETTOONLY"), l.nettoOnly ? 1 : 0);
            insert.setParam(QStringLiteral("TARIFTYP"), l.type);
            insert.setParam(QStringLiteral("ISBRUTTO"), l.isBrutto);
            insert.setParam(QStringLiteral("MONATE"), l.monate);
            insert.setParam(QStringLiteral("HLPREIS"), l.hl);
            insert.setParam(QStringLiteral("NLPREIS"), l.nl);
            insert.setParam(QStringLiteral("MINDESTPREIS"), l.mindest);
            insert.setParam(QStringLiteral("STK"), l.stk);
            insert.setParam(QStringLiteral("GM"), l.gm);
            insert.setParam(QStringLiteral("ANZAHL"), l.anzahl);
            insert.setParam(QStringLiteral("ZUSCHLAG"), l.zuschlag);
            insert.execute();
        }
        tr.commit();
    }
    fb::Transaction tr(db);
    fb::Statement select(db, tr);
    // SQL has no net-only argument, so the flag is applied here by clearing the lowest bit: 3
    // becomes 2, 1 becomes 0, and -1 becomes 254. The C++ wrapper must reach the same price from
    // the flag itself.
    select.prepare(QStringLiteral(
        "SELECT ID, f_GetNewPreis(TARIFTYP, IIF(NETTOONLY = 1, BIN_AND(ISBRUTTO, 254), ISBRUTTO), MONATE, "
        "HLPREIS, NLPREIS, MINDESTPREIS, STK, GM, ANZAHL, ZUSCHLAG) FROM PREISZEILE ORDER BY ID"));
    select.execute();
    std::size_t compared = 0;
    int nonZero = 0;
    while (select.fetch()) {
        const PriceLine& l = lines.at(select.value(0).toInt());
        const double program = CalcNewPreis(l.nettoOnly, l.type, l.isBrutto, l.monate, l.hl, l.nl, l.mindest,
                                            l.stk, l.gm, l.anzahl, l.zuschlag);
        // Exact comparison of doubles: both sides must calculate in the same steps, as a
        // difference in the last bit already fails.
        EXPECT_EQ(select.value(1).toDouble(), program)
            << "line " << select.value(0).toInt() << " type " << l.type << " mode " << l.isBrutto;
        if (program != 0) ++nonZero;
        ++compared;
    }
    // Without this a query that returned too few rows, or none, would pass unnoticed.
    EXPECT_EQ(compared, lines.size());
    // Two sides that both returned 0 throughout would also agree, so a good share of the prices
    // must differ from zero.
    EXPECT_GT(nonZero, 250) << "the lines price something";
}
