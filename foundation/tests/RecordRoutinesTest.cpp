/*
 * Tests the routines that work on the current record of a data set: splitting a payment over VAT
 * rates, calculating a cross-section, and moving, renumbering and deleting numbered lines. Most
 * cases run on memory tables, where a row is set up, the routine is called and the fields or the
 * line order are read back. The last test repeats the moves on a Firebird table, where the order
 * comes from the query. The VAT percent of the installation is global, so tests that change it set
 * it back to 20.
 */
#include "foundation/data/RecordRoutines.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/tests/TestAmounts.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// --- cash-basis split

constexpr const char* kEA[] = {"EANETTO20", "EANETTO10", "EANETTO0",  "EANETTOSONST",
                               "EAUST20",   "EAUST10",   "EAUSTSONST"};

// One payment and its expected split. A part payment scales each amount: 33.33 of 120 is 0.27775,
// so 80 net becomes 22.22 and 16 VAT becomes 4.44. Any excess is divided by the VAT percent and
// added to the first rate: 10 too much at 20 % is 8.33 and 1.67, giving 88.33 and 17.67. Reminder
// charges and interest come after the invoice and before the excess: 140 with charges of 15 leaves
// 5, which is 4.17 and 0.83.
struct ZahlungsFall
{
    // Becomes part of the test name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* name;
    int rechnung;
    const char *brutto, *mahnspesen, *zinsen;
    double ustProz; // 0: the installation's
    // EANETTO20 ... EAUSTSONST as in kEA, then EAMS; nullptr: left as it was (empty)
    const char* ea[7];
    // Expected charges share in EAMS: 130 paid on 120 with charges of 15 leaves 10 for it. Null
    // means the field stays empty.
    const char* ems;
};

// The invoice: 20 %: 80 + 16, 10 %: 10 + 1.01, 0 %: 12.99; 120 in all, 102.99 net.
const ZahlungsFall kZahlungen[] = {
    {"VollBezahlt", 7, "120", "0", "0", 0, {"80", "10", "12,99", "0", "16", "1,01", "0"}, "0"},
    // 0.505 and 6.495: half a cent goes to the even cent
    {"HalbBezahlt", 7, "60", "0", "0", 0, {"40", "5", "6,5", "0", "8", "0,5", "0"}, "0"},
    {"TeilBezahlt", 7, "33,33", "0", "0", 0, {"22,22", "2,78", "3,61", "0", "4,44", "0,28", "0"}, "0"},
    {"ZuVielBezahlt", 7, "130", "0", "0", 0, {"88,33", "10", "12,99", "0", "17,67", "1,01", "0"}, "0"},
    {"ZuVielMitAnderemSatz",
     7,
     "130",
     "0",
     "0",
     10,
     {"89,09", "10", "12,99", "0", "16,91", "1,01", "0"},
     "0"},
    {"SpesenTeilweise", 7, "130", "10", "5", 0, {"80", "10", "12,99", "0", "16", "1,01", "0"}, "10"},
    {"SpesenUndMehr", 7, "140", "10", "5", 0, {"84,17", "10", "12,99", "0", "16,83", "1,01", "0"}, "15"},
    {"OhneRechnung", 0, "60", "0", "0", 0, {}, nullptr},
};

// Provides an open memory table with the invoice, payment and result fields. The amounts are
// Currency fields, so the results can be compared exactly.
class SplitZahlungEATest : public ::testing::TestWithParam<ZahlungsFall>
{
protected:
    TZPMemTab tab;

    void SetUp() override
    {
        tab.FieldDefs().Add(QStringLiteral("RECHNUNG"), data::FieldType::Integer);
        for (const char* name :
             {"RechNettobetrag", "RechRechnungsbetrag", "BRUTTO", "MAHNSPESEN", "VERZUGSZINSEN", "NETTO20",
              "NETTO10", "NETTO0", "NETTOSONST", "UST20", "UST10", "USTSONST", "EAMS"})
            tab.FieldDefs().Add(s(name), data::FieldType::Currency);
        for (const char* name : kEA)
            tab.FieldDefs().Add(s(name), data::FieldType::Currency);
        tab.Open();
    }
    // Runs after a failed case as well, so a changed percent cannot reach the next test.
    void TearDown() override { SetInstallationUstProz(20); }

    void set(const char* name, const char* value) { tab.FieldByName(s(name))->SetAsCurrency(amount(value)); }
};

} // namespace

TEST_P(SplitZahlungEATest, SplitsThePaymentOverTheInvoiceRates)
{
    const ZahlungsFall& c = GetParam();
    // The record stays in insert state while the split writes its results into it, and is posted
    // afterwards. The result fields are not filled here, so one the routine leaves alone is still
    // null.
    tab.Append();
    tab.FieldByName(QStringLiteral("RECHNUNG"))->SetAsInteger(c.rechnung);
    set("RechNettobetrag", "102,99");
    set("RechRechnungsbetrag", "120");
    set("NETTO20", "80");
    set("UST20", "16");
    set("NETTO10", "10");
    set("UST10", "1,01");
    set("NETTO0", "12,99");
    set("NETTOSONST", "0");
    set("USTSONST", "0");
    set("BRUTTO", c.brutto);
    set("MAHNSPESEN", c.mahnspesen);
    set("VERZUGSZINSEN", c.zinsen);
    if (c.ustProz != 0) {
        // The installation gets a percent that differs from the explicit one. For the case with 10
        // it is set to 20, and falling back to it would give 88.33 instead of 89.09.
        SetInstallationUstProz(c.ustProz == 20 ? 10 : 20); // the explicit percent wins
        SplitZahlungEA(&tab, c.ustProz);
    } else {
        SplitZahlungEA(&tab);
    }
    tab.Post();
    // The index ties the expected amounts to the field names, so both must keep the same order.
    // Without an invoice all seven must stay null.
    for (int i = 0; i < 7; ++i) {
        data::Field* f = tab.FieldByName(s(kEA[i]));
        if (c.ea[i])
            EXPECT_EQ(f->AsCurrency(), amount(c.ea[i])) << kEA[i];
        else
            EXPECT_TRUE(f->IsNull()) << kEA[i];
    }
    data::Field* ems = tab.FieldByName(QStringLiteral("EAMS"));
    if (c.ems)
        EXPECT_EQ(ems->AsCurrency(), amount(c.ems));
    else
        EXPECT_TRUE(ems->IsNull());
}

INSTANTIATE_TEST_SUITE_P(Faelle, SplitZahlungEATest, ::testing::ValuesIn(kZahlungen),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplitZahlungEA, TheExcessTakesTheInstallationsVatPercent)
{
    TZPMemTab tab;
    for (const char* name :
         {"RECHNUNG", "RechNettobetrag", "RechRechnungsbetrag", "BRUTTO", "MAHNSPESEN", "VERZUGSZINSEN",
          "NETTO20", "NETTO10", "NETTO0", "NETTOSONST", "UST20", "UST10", "USTSONST", "EAMS"})
        tab.FieldDefs().Add(s(name), data::FieldType::Float);
    for (const char* name : kEA)
        tab.FieldDefs().Add(s(name), data::FieldType::Float);
    tab.Open();
    // Values go to the fields in the order of their definitions: invoice 1 with 100 net and 110
    // gross, 121 paid, no charges, and the whole net amount with its 10 VAT in the second rate.
    // The last two fields get no value.
    tab.AppendRecord({1, 100, 110, 121, 0, 0, 0, 100, 0, 0, 0, 10});
    tab.Edit();
    SetInstallationUstProz(10);
    SplitZahlungEA(&tab);
    // Reset here before the checks, since this test has no fixture to do it.
    SetInstallationUstProz(20);
    // 11 more than the invoice at 10 %: 10 net and 1 VAT into the first rate
    EXPECT_DOUBLE_EQ(tab.FieldByName(QStringLiteral("EANETTO20"))->AsFloat(), 10);
    EXPECT_DOUBLE_EQ(tab.FieldByName(QStringLiteral("EAUST20"))->AsFloat(), 1);
    EXPECT_DOUBLE_EQ(tab.FieldByName(QStringLiteral("EANETTO10"))->AsFloat(), 100);
}

// --- cross-section

TEST(CalcQuerschnitt, AreaAndSizeText)
{
    // With a second measure of 0 the shape is a circle: 20 × 20 × π / 4 = 314.1593. Otherwise the
    // area is the product, 20 × 30 = 600, and a first measure of 0 gives area 0 but still a size
    // text. Only two zeros leave that text empty. The first text is the area in whole numbers, so
    // 122.7185 reads 123.
    const struct
    {
        double d1, d2;
        const char *text, *format, *groesse;
    } faelle[] = {
        {20, 0, "314", "314,1593", "ø 20"},
        {20, 30, "600", "600", "20 x 30"},
        {12.5, 0, "123", "122,7185", "ø 12,5"},
        {0, 30, "0", "0", "0 x 30"},
        {0, 0, "0", "0", ""},
    };
    TZPMemTab tab;
    tab.FieldDefs().Add(QStringLiteral("DURCHMESSER1"), data::FieldType::Float);
    tab.FieldDefs().Add(QStringLiteral("DURCHMESSER2"), data::FieldType::Float);
    // Calculated fields take no part in AppendRecord, so the two values given below are the
    // diameters.
    tab.AddField<data::StringField>(QStringLiteral("StrQuerschnitt"), data::FieldKind::Calculated);
    tab.AddField<data::CurrencyField>(QStringLiteral("Format"), data::FieldKind::Calculated);
    tab.AddField<data::StringField>(QStringLiteral("LaengeBreite"), data::FieldKind::Calculated);
    // The routine is never called directly below; the table runs it when it calculates the fields
    // of a record.
    tab.OnCalcFields = [](data::DataSet& ds) { CalcQuerschnitt(&ds); };
    tab.Open();
    for (const auto& c : faelle) {
        tab.AppendRecord({c.d1, c.d2});
        EXPECT_EQ(tab.FieldByName(QStringLiteral("StrQuerschnitt"))->AsString(), s(c.text)) << c.d1;
        EXPECT_EQ(tab.FieldByName(QStringLiteral("Format"))->AsCurrency(), amount(c.format)) << c.d1;
        EXPECT_EQ(tab.FieldByName(QStringLiteral("LaengeBreite"))->AsString(), s(c.groesse)) << c.d1;
    }
}

// --- running numbers

namespace {

// Lines A, B, C ... with their LFDNR, in a table kept in LFDNR order.
class Zeilen
{
public:
    // The lines are named by their position in the argument, before sorting: {3, 3, 7, 9} gives A3
    // B3 C7 D9.
    explicit Zeilen(std::initializer_list<int> nummern)
    {
        tab.FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        tab.FieldDefs().Add(QStringLiteral("LFDNR"), data::FieldType::Integer);
        tab.FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 5);
        tab.Open();
        int id = 0;
        for (int nr : nummern) {
            ++id;
            tab.AppendRecord({id, nr, QString(QChar(u'A' + id - 1))});
        }
        tab.SortOnFields(QStringLiteral("LFDNR"));
    }

    // ASSERT_TRUE leaves only this helper, not the calling test, which runs on after the reported
    // failure.
    void gehe(const char* name) { ASSERT_TRUE(tab.Locate(QStringLiteral("NAME"), s(name))); }
    QString aktuell() const { return tab.FieldByName(QStringLiteral("NAME"))->AsString(); }
    // "B1 A2 C3": the lines in the table's order with their numbers.
    QString stand()
    {
        // The walk below moves the cursor, so the current line is remembered by name and found
        // again afterwards.
        const QString name = aktuell();
        QStringList parts;
        tab.First();
        while (!tab.Eof()) {
            parts << tab.FieldByName(QStringLiteral("NAME"))->AsString() +
                         tab.FieldByName(QStringLiteral("LFDNR"))->AsString();
            tab.Next();
        }
        tab.Locate(QStringLiteral("NAME"), name);
        return parts.join(u' ');
    }

    TZPMemTab tab;
};

// One move: the starting numbers, the line to stand on, the direction (true is up) and the
// expected order. The parameter generator copies only a reference to the numbers, which is enough
// because kVerschiebungen lives as long as the program.
struct VerschiebeFall
{
    const char* name;
    std::initializer_list<int> nummern;
    const char* auf;
    bool hinauf;
    const char* danach;
};

// Two neighbours with different numbers exchange them: with 1, 3, 4, moving B up gives B1 A3 and
// leaves C4 alone. Equal numbers cannot be exchanged, so 1, 1, 2 is only renumbered to 1, 2, 3 and
// A stays first. With all zeros the lines are numbered first and the move then follows, so A ends
// up second.
const VerschiebeFall kVerschiebungen[] = {
    {"HinaufAufDemErstenBleibt", {1, 2, 3}, "A", true, "A1 B2 C3"},
    {"HinunterAufDemLetztenBleibt", {1, 2, 3}, "C", false, "A1 B2 C3"},
    {"Hinauf", {1, 2, 3}, "B", true, "B1 A2 C3"},
    {"Hinunter", {1, 2, 3}, "B", false, "A1 C2 B3"},
    {"GleicheNummernWerdenNurNeuNummeriert", {1, 1, 2}, "A", false, "A1 B2 C3"},
    {"OhneNummernErstNummeriert", {0, 0, 0}, "A", false, "B1 A2 C3"},
    // a gap left by a deleted line: the numbers are exchanged, not counted up and down
    {"UeberEineLueckeHinauf", {1, 3, 4}, "B", true, "B1 A3 C4"},
    {"UeberEineLueckeHinunter", {1, 3, 4}, "A", false, "B1 A3 C4"},
};

// Needs no state of its own; TEST_P only requires a class that carries the parameter type.
class MoveRecordLfdNrTest : public ::testing::TestWithParam<VerschiebeFall>
{
};

} // namespace

TEST_P(MoveRecordLfdNrTest, MovesTheLineByItsNumber)
{
    const VerschiebeFall& c = GetParam();
    Zeilen z(c.nummern);
    z.gehe(c.auf);
    MoveRecordLfdNr(&z.tab, c.hinauf);
    EXPECT_EQ(z.aktuell(), s(c.auf)) << "stays on the moved line";
    // The routine must leave the controls enabled again, also in the cases where nothing moves.
    EXPECT_FALSE(z.tab.ControlsDisabled());
    EXPECT_EQ(z.stand(), s(c.danach));
}

INSTANTIATE_TEST_SUITE_P(Faelle, MoveRecordLfdNrTest, ::testing::ValuesIn(kVerschiebungen),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenumberLfdNr, NumbersInTheTablesOrderAndStays)
{
    // Covers both a duplicate and gaps: 3, 3, 7, 9 becomes 1, 2, 3, 4 without a change of order.
    Zeilen z({3, 3, 7, 9});
    z.gehe("C");
    RenumberLfdNr(&z.tab);
    EXPECT_EQ(z.aktuell(), QStringLiteral("C"));
    EXPECT_EQ(z.stand(), QStringLiteral("A1 B2 C3 D4"));
    EXPECT_EQ(z.tab.RecordCount(), 4) << "a memory table keeps its lines";
}

TEST(DeleteCurrentRecord, OnlyAnOpenTableWithLines)
{
    // A null pointer, an emptied table and a closed one must each be accepted without effect. Only
    // the call on line B deletes something.
    DeleteCurrentRecord(nullptr);
    Zeilen z({1, 2});
    z.gehe("B");
    DeleteCurrentRecord(&z.tab);
    EXPECT_EQ(z.stand(), QStringLiteral("A1"));
    z.tab.EmptyTable();
    DeleteCurrentRecord(&z.tab);
    EXPECT_TRUE(z.tab.IsEmpty());
    z.tab.Close();
    DeleteCurrentRecord(&z.tab);
    EXPECT_FALSE(z.tab.Active());
}

// Runs the moves where lines are stored through SQL. The new order shows only once the query has
// been read again, and the cursor must be on the moved line after that.
TEST(RecordRoutinesDatabase, LinesAreReadAgainInTheirNewOrder)
{
    fb::testing::TempDatabase temp;
    fb::Database& db = temp.db();
    db.executeImmediate(QStringLiteral(
        "CREATE TABLE ZEILE (ID INTEGER NOT NULL PRIMARY KEY, LFDNR INTEGER, NAME VARCHAR(5))"));
    for (const char* row : {"1, 1, 'A'", "2, 3, 'B'", "3, 3, 'C'", "4, 8, 'D'"})
        db.executeImmediate(QStringLiteral("INSERT INTO ZEILE (ID, LFDNR, NAME) VALUES (%1)").arg(s(row)));
    fb::Transaction tr{db, fb::TransactionOptions::readCommitted(false)};
    TZPDataSet ds;
    ds.SetDatabase(&db);
    ds.SetTransaction(&tr);
    // The ID decides between equal numbers, so B comes before C although both start with 3.
    ds.SetSelectSQL(QStringLiteral("SELECT ID, LFDNR, NAME FROM ZEILE ORDER BY LFDNR, ID"));
    ds.SetUpdateSQL(QStringLiteral("UPDATE ZEILE SET LFDNR = :LFDNR, NAME = :NAME WHERE ID = :OLD_ID"));
    ds.SetRefreshSQL(QStringLiteral("SELECT ID, LFDNR, NAME FROM ZEILE WHERE ID = :ID"));
    ds.Open();
    // Unlike the helper of the memory tables this one leaves the cursor at the end, so the line
    // has to be located again before the next move.
    auto stand = [&ds] {
        QStringList parts;
        ds.First();
        while (!ds.Eof()) {
            parts << ds.FieldByName(QStringLiteral("NAME"))->AsString() +
                         ds.FieldByName(QStringLiteral("LFDNR"))->AsString();
            ds.Next();
        }
        return parts.join(u' ');
    };
    auto name = [&ds] { return ds.FieldByName(QStringLiteral("NAME"))->AsString(); };

    ASSERT_TRUE(ds.Locate(QStringLiteral("NAME"), QStringLiteral("C")));
    MoveRecordLfdNr(&ds, true); // B and C share 3: numbered as they stand
    EXPECT_EQ(name(), QStringLiteral("C"));
    EXPECT_EQ(stand(), QStringLiteral("A1 B2 C3 D4"));

    ASSERT_TRUE(ds.Locate(QStringLiteral("NAME"), QStringLiteral("C")));
    // Now that the numbers differ, the two calls really move the line: A1 B2 C3 becomes A1 C2 B3
    // and then C1 A2 B3, while D keeps 4. The second call relies on the cursor having stayed on C.
    MoveRecordLfdNr(&ds, true);
    EXPECT_EQ(name(), QStringLiteral("C"));
    MoveRecordLfdNr(&ds, true);
    EXPECT_EQ(name(), QStringLiteral("C"));
    // Being record 1 shows that the rows themselves have been rearranged, not just renumbered.
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(stand(), QStringLiteral("C1 A2 B3 D4"));
    tr.commit();
}
