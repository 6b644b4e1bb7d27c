// The invoice writer on priced properties of a schema database: one invoice per firm and customer with
// its lines, the rounding line alone, the marks of orders and sweep book, the savepoint on failure, the
// default revenue account, the header's messages and the invoice date check.
#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenKontenBasis.h"
#include "billing/core/tests/RechnungErstellenTestDatabase.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QHash>
#include <QPair>

namespace {

// The properties are inserted once for the suite and then priced and billed by the tests, each
// shaped for one path of the writer: split by customer, split by firm, a rounding line alone or in
// company, a refused line, sweeps and revenue account. An entry gives the property, its customer
// and its items with tariff and customer. The order matters, because ids are counted up from 7201
// along the table and two tests compare the derived sweep book ids. RA is third, so 7203, and its
// first sweep row is 72031; MB is sixth, so its row is 72061. New entries belong at the end.
const FixtureObjekt kSchreibObjekte[] = {
    {"ZK", "K1", {{"T10", "K1"}, {"T10", "K2"}}},
    {"ZF", "K1", {{"T10", "K1"}, {"T10F2", "K1"}}},
    // Its item's customer is not the property's: the rounding line (the property's customer) is alone.
    {"RA", "K1", {{"T1003", "K2"}}},
    {"RM", "K1", {{"T1003", "K1"}, {"T10", "K1"}}},
    {"FE", "K1", {{"T10", "K1"}, {"T10", "K2"}, {"T10", "K2"}, {"TX", "K2"}}},
    {"MB", "K1", {{"T10", "K1"}}},
    {"DK", "K1", {{"T10", "K1"}, {"T12", "K2"}}},
    // Swept every month, each by an employee of its own.
    {"MA",
     "K1",
     {{"T10", "K1", "TTTTTTTTTTTT", "ABCDEFGHIJKL",
       "1501+1502+1503+1504+1505+1506+1507+1508+1509+1510+1511+1512"}}},
};

// A test makes the module with erstellen(), lets schreiben() price a property and write its
// invoices, then reads the tables back through rechnungen() and abrStatus() and the run's counters
// through lauf(). The properties and orders are shared by the whole suite, while the invoices
// belong to the test's own transaction. MB is billed by several tests that count on exactly one
// invoice or line, so an invoice that outlived its test would break the others.
class RechnungSchreibenTest : public RechnungErstellenTestBasis
{
public:
    static void SetUpTestSuite()
    {
        // The base sets up the suite first, since the statements below already go to temp->db().
        RechnungErstellenTestBasis::SetUpTestSuite();
        for (const char* sql : kRechnungFixtureZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        // Raised before its first use, so the first property gets 7201.
        int id = 7200;
        for (const FixtureObjekt& o : kSchreibObjekte)
            FixtureObjektAnlegen(temp->db(), o, ++id);
        // A done sweep order of RA and of MB waiting for the next sweep invoice.
        fb::testing::execute(
            temp->db(), QStringLiteral("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, STATUS, TERMINTYP) "
                                       "VALUES (7301, 2024, 'RA', 'K1', 2, 1)"));
        // Two tests look this order up by its id 7302: one expects it to stay without an invoice,
        // the other expects the id of the new one.
        fb::testing::execute(
            temp->db(), QStringLiteral("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, STATUS, TERMINTYP) "
                                       "VALUES (7302, 2024, 'MB', 'K1', 2, 1)"));
    }

    // A snapshot of the run's counters, so that a test can compare the values before and after a
    // failed property.
    struct Lauf
    {
        Currency umsatz;
        int leistungen = 0, objekte = 0, korrigiert = 0, rechnungen = 0;
    };
    Lauf lauf() const
    {
        Lauf l;
        // The five values come back through reference parameters, four of them plain integers in a
        // row, so a swapped argument would compile and mix up the counters.
        dm->GetLaufStatistik(l.umsatz, l.leistungen, l.objekte, l.korrigiert, l.rechnungen);
        return l;
    }

    // Computes the property and writes its invoices; the gross sums of the rows per firm and customer
    // before the writer took them.
    QHash<QPair<int, QString>, Currency> schreiben(const char* nummer, bool markBilled = true)
    {
        Currency netto, ust, brutto;
        // The last month has to be set before the calculation; a line of MB is later expected to
        // run from month 1 to 12.
        dm->Preise->SetBisMonat(12);
        EXPECT_TRUE(dm->Preise->CalcObjekt(QString::fromLatin1(nummer), netto, ust, brutto));
        QHash<QPair<int, QString>, Currency> summen;
        data::DataSet& R = *dm->Preise->TARechnung;
        // With a filter on, the loop would miss the rows of other groups and the sums would be too
        // small.
        R.SetFiltered(false);
        for (R.First(); !R.Eof(); R.Next())
            summen[{R.FieldByName(QStringLiteral("FIRMA"))->AsInteger(),
                    R.FieldByName(QStringLiteral("KUNDE"))->AsString()}] +=
                GetBruttoValue(R.FieldByName(QStringLiteral("Gesamt")));
        // The order of the arguments is property, prices, two dates, the marking of orders and
        // sweeps, a further switch and the circle 5.
        EXPECT_TRUE(dm->CreateFromPreise(objekt(nummer), *dm->Preise, tag(2024, 5, 17), tag(2024, 6, 1),
                                         markBilled, true, 5));
        return summen;
    }
    // Firm, customer, gross amount and line count of each invoice of the property, by key.
    QVariantList rechnungen(const char* nummer)
    {
        // The result is one flat list with four values per invoice, so a size of 4 means one
        // invoice and 8 means two. The count comes from a subquery, which keeps an invoice at one
        // row however many lines it has.
        return seen(
            QStringLiteral("SELECT R.FIRMA, R.KUNDE, R.RECHNUNGSBETRAG, (SELECT COUNT(*) FROM "
                           "LEISTUNGSABRECHNUNG LA WHERE LA.RECHNUNG = R.ID) FROM RECHNUNG R JOIN "
                           "OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID WHERE OA.OBJEKT = '%1' ORDER BY R.ID")
                .arg(QString::fromLatin1(nummer)));
    }
    QVariantList abrStatus(const char* nummer)
    {
        // Gives pairs of sweep book id and billing status in one flat list, such as 72061, 0 for
        // an unbilled sweep of MB.
        return seen(QStringLiteral("SELECT K.KBID, K.ABRSTATUS FROM KEHRBUCH K JOIN PLANLEISTUNG P ON "
                                   "P.ID = K.PLANLEISTUNG WHERE P.OBJEKT = '%1' ORDER BY K.KBID")
                        .arg(QString::fromLatin1(nummer)));
    }
};

TEST_F(RechnungSchreibenTest, OneInvoicePerFirmAndCustomerEachWithItsLinesAndTheRowsGrossSum)
{
    // ZK splits on the customer within firm 1, ZF on the firm for the same customer, so each half
    // of the group key is tested alone. A T10 item is priced at 10.0 and comes to 12.0 gross.
    const struct
    {
        const char* objekt;
        QVariantList erwartet; // firm, customer, amount, lines per invoice
    } faelle[] = {
        {"ZK", {1, "K1", 12.0, 1, 1, "K2", 12.0, 1}},
        {"ZF", {1, "K1", 12.0, 1, 2, "K1", 12.0, 1}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.objekt);
        erstellen();
        const auto summen = schreiben(f.objekt);
        const QVariantList r = rechnungen(f.objekt);
        // Has to stop the test, as the loop below indexes both lists by the same position.
        ASSERT_EQ(r.size(), f.erwartet.size());
        for (int i = 0; i < r.size(); i += 4) {
            EXPECT_EQ(r[i].toInt(), f.erwartet[i].toInt());
            EXPECT_EQ(r[i + 1].toString(), f.erwartet[i + 1].toString());
            EXPECT_DOUBLE_EQ(r[i + 2].toDouble(), f.erwartet[i + 2].toDouble());
            EXPECT_EQ(r[i + 3].toInt(), f.erwartet[i + 3].toInt());
            // The database's total is the sum the engine priced, to the cent.
            EXPECT_EQ(Currency::fromDouble(r[i + 2].toDouble()),
                      summen.value({r[i].toInt(), r[i + 1].toString()}));
        }
        // Two invoices still count as one property, and the revenue is gross: 12.0 + 12.0 = 24.0.
        const Lauf l = lauf();
        EXPECT_EQ(l.rechnungen, 2);
        EXPECT_EQ(l.objekte, 1);
        EXPECT_EQ(l.leistungen, 2);
        EXPECT_EQ(l.korrigiert, 0);
        EXPECT_EQ(l.umsatz, Currency::fromDouble(24.0));
        EXPECT_EQ(dm->RechnungsListe.size(), 2);
        // The list holds the ids as text in the order of writing, so its last entry is the last
        // invoice.
        EXPECT_EQ(dm->LastRechID.toString(), dm->RechnungsListe.last());
        // The module goes before the rollback of the transaction it worked in. The next case then
        // starts with new counters and without these invoices.
        dm.reset();
        trans->Rollback();
    }
}

TEST_F(RechnungSchreibenTest, ARoundingLineAloneGetsNoInvoiceButTheOtherGroupIsMarked)
{
    // The two tests that expect a rounding line switch on option 149, and do so before the module
    // is made.
    SetOption(149, 1, true);
    erstellen();
    schreiben("RA");
    // Only the item's customer gets an invoice; the rounding line of the property's customer is gone.
    const QVariantList r = rechnungen("RA");
    // Four values are one invoice, although the priced rows formed two groups, K1 with the
    // rounding line and K2 with the item.
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[1].toString(), QStringLiteral("K2"));
    EXPECT_EQ(r[3].toInt(), 1);
    // The rounding line is taken out of the result table too, so it can't slip into a later
    // invoice.
    EXPECT_EQ(dm->Preise->TARechnung->RecordCount(), 0);
    const Lauf l = lauf();
    EXPECT_EQ(l.objekte, 1);
    EXPECT_EQ(l.rechnungen, 1);
    // The invoice written marks the order and the sweep though the last group wrote none.
    const int id = dm->LastRechID.toInt();
    // The order is K1's but carries the id of K2's invoice: the marking goes by the property and
    // takes the invoice that was written.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT RECHNUNGID FROM AUFTRAG WHERE ID = 7301")).toInt(), id);
    EXPECT_EQ(abrStatus("RA"), (QVariantList{72031, 1}));
}

// The counterpart to RA: here an item of the property's customer shares the group with the
// rounding line, so the line has an invoice to go to.
TEST_F(RechnungSchreibenTest, ARoundingLineWithOtherRowsIsWrittenLikeAnyLine)
{
    SetOption(149, 1, true);
    erstellen();
    const auto summen = schreiben("RM");
    const QVariantList r = rechnungen("RM");
    ASSERT_EQ(r.size(), 4);
    // Two items and the rounding line make three.
    EXPECT_EQ(r[3].toInt(), 3);
    // The code 107 tells the rounding line from the priced items, so the three lines can't be
    // reached by a doubled item.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE OBJEKT = 'RM' AND "
                                     "KENNZAHL = 107"))
                  .toInt(),
              1);
    // The rounding line brings the gross amount to ten cents.
    EXPECT_EQ(Currency::fromDouble(r[2].toDouble()), summen.value({1, QStringLiteral("K1")}));
    EXPECT_DOUBLE_EQ(r[2].toDouble(), 24.0);
}

TEST_F(RechnungSchreibenTest, WithoutMarkBilledOrdersAndSweepBookStayAsTheyWere)
{
    erstellen();
    schreiben("MB", false);
    // The invoice itself is written all the same; the switch holds back just the marks checked
    // below.
    EXPECT_EQ(rechnungen("MB").size(), 4);
    EXPECT_TRUE(seenOne(QStringLiteral("SELECT RECHNUNGID FROM AUFTRAG WHERE ID = 7302")).isNull());
    // Status 0 is the unbilled state, the same sweep row that reads 1 once it is marked.
    EXPECT_EQ(abrStatus("MB"), (QVariantList{72061, 0}));
}

TEST_F(RechnungSchreibenTest, MarkBilledMarksTheOrderAndTheBilledSweeps)
{
    erstellen();
    schreiben("MB", true);
    // MB has a single invoice, so the last id is the one the order must carry.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT RECHNUNGID FROM AUFTRAG WHERE ID = 7302")).toInt(),
              dm->LastRechID.toInt());
    EXPECT_EQ(abrStatus("MB"), (QVariantList{72061, 1}));
}

// FE has one item for K1 and three for K2, the last with tariff TX, which the database refuses. At
// that point K1's invoice and two lines of K2's are written, and all of it has to go. ZK is billed
// first, so that the counters, the list and the last id aren't empty and a reset to zero would be
// noticed.
TEST_F(RechnungSchreibenTest, AFailureAtTheThirdLineOfTheSecondInvoiceLeavesNothingAndTheCountersAsBefore)
{
    erstellen();
    schreiben("ZK");
    // Taken after ZK and before FE: two invoices, two lines, one property and a revenue of 24.0.
    const Lauf vorher = lauf();
    const QStringList listeVorher = dm->RechnungsListe;
    const QVariant letzteVorher = dm->LastRechID;
    Currency netto, ust, brutto;
    // The calculation is called directly, as schreiben() expects the writer to succeed. The last
    // month set for ZK still holds in the same Preise object.
    ASSERT_TRUE(dm->Preise->CalcObjekt(QStringLiteral("FE"), netto, ust, brutto));
    try {
        dm->CreateFromPreise(objekt("FE"), *dm->Preise, tag(2024, 5, 17), tag(2024, 6, 1), true, true, 5);
        FAIL() << "keine Ausnahme";
    } catch (const EBuchungsException& e) {
        // The clerk reads why the database refused the line.
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Rechnung kann nicht erstellt werden. Zeile abgewiesen"));
    }
    // Seen in the run's own transaction, which the test rolls back: the invoices stay for the other tests.
    EXPECT_TRUE(seen(QStringLiteral("SELECT OA.RECHNUNG FROM OBJEKTABRECHNUNG OA WHERE OA.OBJEKT = 'FE'")).isEmpty());
    // Lines are looked up by property and not through an invoice, so lines left behind without a
    // header would be found too.
    EXPECT_TRUE(seen(QStringLiteral("SELECT ID FROM LEISTUNGSABRECHNUNG WHERE OBJEKT = 'FE'")).isEmpty());
    // The invoices of the property before stay.
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE OBJEKT = 'ZK'")).value(0).toInt(), 2);
    // ZK's invoices survive in the same transaction in which FE's are undone, so the counters must
    // likewise fall back to the state after ZK and not to zero.
    const Lauf nachher = lauf();
    EXPECT_EQ(nachher.rechnungen, vorher.rechnungen);
    EXPECT_EQ(nachher.leistungen, vorher.leistungen);
    EXPECT_EQ(nachher.objekte, vorher.objekte);
    EXPECT_EQ(nachher.umsatz, vorher.umsatz);
    EXPECT_EQ(dm->RechnungsListe, listeVorher);
    EXPECT_EQ(dm->LastRechID, letzteVorher);
    // The result table's own filter handler is back.
    EXPECT_FALSE(dm->Preise->TARechnung->Filtered());
}

TEST_F(RechnungSchreibenTest, TheDefaultRevenueAccountIsOnEveryLine)
{
    // The account is set after the module is made and before pricing. Without it a T10 line
    // carries account 150, as the test of MB's columns shows.
    erstellen();
    dm->DMKonten->SetSollKonto(164);
    // Stops here if the account wasn't taken over, since the lines would then say nothing about
    // the default.
    ASSERT_EQ(dm->DMKonten->SollKontoID, 164);
    schreiben("DK");
    // DK has two tariffs and two customers, so the one distinct value covers lines of different
    // invoices. DISTINCT hides how many lines there are, hence the count that follows.
    EXPECT_EQ(seen(QStringLiteral("SELECT DISTINCT KONTONAME FROM LEISTUNGSABRECHNUNG WHERE OBJEKT = 'DK'")),
              (QVariantList{164}));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE OBJEKT = 'DK'")).toInt(),
              2);
}

TEST_F(RechnungSchreibenTest, ALineTakesTheColumnsOfItsRow)
{
    erstellen();
    schreiben("MB");
    const QVariantList z = seen(QStringLiteral(
        "SELECT KEHRBUCH, KONTONAME, TARIF, TARIFBEZ, HLPREIS, VONMONAT, BISMONAT, KENNZAHL, PARTEIID, "
        "ANZAHL, "
        "EXTRALEISTUNG, KEHRTAG, MITARBEITER, PROBE FROM LEISTUNGSABRECHNUNG WHERE OBJEKT = 'MB'"));
    // Fourteen columns in a flat list also prove that MB has exactly one line; a second line would
    // give 28 values.
    ASSERT_EQ(z.size(), 14);
    EXPECT_EQ(z[0].toInt(), 72061);
    // The account that comes with the row when no default revenue account is set.
    EXPECT_EQ(z[1].toInt(), 150);
    EXPECT_EQ(z[2].toString(), QStringLiteral("T10"));
    // The line keeps the price before tax, while the invoice amount for the same item is 12.0.
    EXPECT_DOUBLE_EQ(z[4].toDouble(), 10.0);
    EXPECT_EQ(z[5].toInt(), 1);
    EXPECT_EQ(z[6].toInt(), 12);
    // An ordinary item has neither a code nor a party, and both are stored as NULL instead of
    // zero.
    EXPECT_TRUE(z[7].isNull());
    EXPECT_TRUE(z[8].isNull());
    EXPECT_DOUBLE_EQ(z[9].toDouble(), 1.0);
    EXPECT_EQ(z[10].toString(), QStringLiteral("N"));
    // The engine gives one blank employee per billed month: no employee.
    EXPECT_TRUE(z[12].isNull()) << z[12].toString().toStdString();
    EXPECT_TRUE(z[13].isNull());
}

// Twelve sweeps of one item end in one line with the quantity 12, and the employee column has to
// hold a letter for each month, A for the first to L for the twelfth.
TEST_F(RechnungSchreibenTest, TheEmployeesOfTwelveSweptMonthsAreWritten)
{
    erstellen();
    schreiben("MA");
    EXPECT_EQ(seen(QStringLiteral("SELECT MITARBEITER, ANZAHL FROM LEISTUNGSABRECHNUNG WHERE OBJEKT = 'MA'")),
              (QVariantList{QStringLiteral("ABCDEFGHIJKL"), 12.0}));
}

// Skips the pricing: a header is made by hand and AddLeistung gets rows filled here, so that odd
// values can be tried which the engine might not give.
TEST_F(RechnungSchreibenTest, TheTextsAndCodesOfALineAreTrimmedOrNull)
{
    erstellen();
    objekt("MB");
    QVariant id;
    dm->CreateRechnungKopf(QStringLiteral("MB"), QStringLiteral("K1"), id, 5, true, QVariant(), 0, 0,
                           tag(2024, 6, 1), tag(2024, 5, 17), 1, 5, 1, QVariant());
    // The id comes back through the reference parameter, and the lines below need a header to hang
    // on.
    ASSERT_GT(id.toInt(), 0);
    const struct
    {
        const char* kehrtag;
        const char* mitarbeiter;
        const char* probe;
        int kennzahl;
        int partei;
        // Sweep dates lose blanks on both sides, employees just the trailing ones: " A  " becomes
        // " A", because the position of a letter stands for its month. Texts of blanks alone
        // become NULL. A sample mark is kept as J, while N and empty text give NULL. Codes and
        // parties of zero or below give NULL as well, as with -3 and -1.
        QVariantList erwartet; // KEHRTAG, MITARBEITER, PROBE, KENNZAHL, PARTEIID
    } faelle[] = {
        {" 0301+0402 ", " A  ", "J", 107, 0, {"0301+0402", " A", "J", 107, QVariant()}},
        {"   ", "    ", "N", 0, -1, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}},
        {"", "AB", "", -3, 0, {QVariant(), "AB", QVariant(), QVariant(), QVariant()}},
    };
    data::DataSet& R = *dm->Preise->TARechnung;
    // Goes up with each case, so that the select finds the line just written among those of the
    // same header.
    int lfd = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.kehrtag);
        R.SetFiltered(false);
        // Leaves one row in the table, so the current row is the one of this case.
        dm->Preise->TARechnung->EmptyTable();
        R.Append();
        const auto setze = [&R](const char* name, const QVariant& wert) {
            R.FieldByName(QString::fromLatin1(name))->SetValue(wert);
        };
        setze("Konto", 150);
        setze("TarifBez", QStringLiteral("Zeile"));
        setze("HLPreis", 1.0);
        setze("LfdNr", ++lfd);
        setze("Kehrtag1", QString::fromLatin1(f.kehrtag));
        setze("Mitarbeiter1", QString::fromLatin1(f.mitarbeiter));
        setze("Probe", QString::fromLatin1(f.probe));
        setze("Kennzahl", f.kennzahl);
        setze("ParteiID", f.partei);
        // The row is posted before AddLeistung reads the fields from it.
        R.Post();
        dm->AddLeistung(id.toInt(), QStringLiteral("MB"), R);
        EXPECT_EQ(seen(QStringLiteral(
                           "SELECT KEHRTAG, MITARBEITER, PROBE, KENNZAHL, PARTEIID FROM LEISTUNGSABRECHNUNG "
                           "WHERE RECHNUNG = %1 AND LFDNR = %2")
                           .arg(id.toInt())
                           .arg(lfd)),
                  f.erwartet);
    }
}

// Goes through the header alone: a refused circle, then the default circle, then the flag that
// tells of unsaved invoices. The second header is made in the same module after the first was
// refused, so a refusal must leave it usable.
TEST_F(RechnungSchreibenTest, TheHeadersDatabaseErrorsBecomeTheirMessages)
{
    erstellen();
    objekt("MB");
    // A circle outside 0 to 99 is refused by the database with a text of its own.
    QVariant id;
    try {
        dm->CreateRechnungKopf(QStringLiteral("MB"), QStringLiteral("K1"), id, 100, true, QVariant(), 0, 0,
                               tag(2024, 6, 1), tag(2024, 5, 17), 1, 5, 1, QVariant());
        FAIL() << "keine Ausnahme";
    } catch (const EBuchungsException& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
        // The exception and the program's error object carry the same text, so either can be shown
        // to the user.
        EXPECT_EQ(QString::fromUtf8(e.what()), errors->GetMessage());
        // the database's own words stay at hand for the log of a run
        const auto* abgewiesen = dynamic_cast<const ERechnungAbgewiesen*>(&e);
        // The refusal has its own type derived from the booking exception; callers that catch the
        // base type still get it, and Grund() adds the database's text.
        ASSERT_NE(abgewiesen, nullptr);
        EXPECT_EQ(abgewiesen->Grund(), QStringLiteral("Der Rechnungskreis muss eine Zahl von 0 bis 99 sein."));
    }
    // A refused header leaves the id unset, so a caller can't add lines to an invoice that doesn't
    // exist.
    EXPECT_EQ(id.toInt(), 0);
    // A negative circle takes the default circle (option 38).
    SetOption(38, 7, true);
    dm->CreateRechnungKopf(QStringLiteral("MB"), QStringLiteral("K1"), id, -1, true, QVariant(), 0, 0,
                           tag(2024, 6, 1), tag(2024, 5, 17), 1, 5, 1, QVariant());
    ASSERT_GT(id.toInt(), 0);
    // The number is the circle times 10000 plus the running number: 7 * 10000 + 1 = 70001.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT RECHNR FROM RECHNUNG WHERE ID = %1").arg(id.toInt())).toInt(),
              70001);
    EXPECT_EQ(dm->LastKopfID, id);
    // Set by writing a header, even without lines.
    EXPECT_TRUE(dm->RechnungenErstellt);
    // Another module's "not modified" leaves the flag; a save clears it.
    SendProgramMessage(MSG_MODIFIED, 0, &owner);
    EXPECT_TRUE(dm->RechnungenErstellt);
    SendProgramMessage(MSG_AFTER_SAVE, 1, &owner);
    EXPECT_FALSE(dm->RechnungenErstellt);
}

TEST_F(RechnungSchreibenTest, ANumberGivenAlreadyAndACircleHeldByAnotherUserHaveTheirMessages)
{
    // Circle 8 of 2024 has its first number by hand already; circle 9 is being numbered by another user.
    fb::testing::execute(temp->db(), QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, KUNDE) "
                                                    "VALUES (GEN_ID(G$ID, 1), 2024, 1, 80001, 'K1')"));
    // With the running number at 0 the next invoice of circle 8 gets 8 * 10000 + 1 = 80001, which
    // is the number inserted above, so the clash is certain.
    fb::testing::execute(
        temp->db(),
        QStringLiteral("INSERT INTO RECHNUNGSKREIS (JAHR, FIRMA, KREIS, LFDNR) VALUES (2024, 1, 8, 0)"));
    // Declared before its transaction, so that at the end of the scope the transaction goes first
    // and the connection after it.
    auto other = temp->attachAnother();
    fb::Transaction otherTrans(*other, fb::TransactionOptions::readCommitted(true));
    // The second connection takes a number in circle 9 and leaves its transaction open. That open
    // change is what blocks the module, so it must not be committed or rolled back before the loop
    // is through.
    ASSERT_EQ(
        fb::Statement::selectRow(*other, otherTrans,
                                 QStringLiteral("EXECUTE PROCEDURE RECHNUNG_ERSTELLEN(-1, 2024, 1, 9, 'MB', "
                                                "'K1', '01.03.2024', NULL, 1, 3, 'N', '0', NULL, NULL)"))
            .size(),
        1);
    const struct
    {
        int kreis;
        const char* meldung;
    } faelle[] = {
        {8, "Rechnungsnummer schon vorhanden"},
        {9, "Fehler beim Anlegen der Rechnung.\r\nEin anderer Anwender hat (ev. auf Netzwerkcomputer) für "
            "diesen "
            "Rechnungskreis soeben eine Rechnung erstellt.\r\nNächste Rechnungsnummer konnte nicht ermittelt "
            "werden!\r\nAbhilfe: Der andere Anwender muss SPEICHERN !"},
    };
    erstellen();
    objekt("MB");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.kreis);
        QVariant id;
        try {
            dm->CreateRechnungKopf(QStringLiteral("MB"), QStringLiteral("K1"), id, f.kreis, true, QVariant(),
                                   0, 0, tag(2024, 6, 1), tag(2024, 5, 17), 1, 5, 1, QVariant());
            // FAIL would leave the test at once and skip the rollback and the next case; this
            // records the failure and goes on.
            ADD_FAILURE() << "keine Ausnahme";
        } catch (const EBuchungsException& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(f.meldung));
        }
        EXPECT_EQ(id.toInt(), 0);
        // Ends the transaction of the failed attempt, so the case of circle 9 doesn't start with
        // what circle 8 left behind.
        trans->Rollback();
    }
    otherTrans.rollback();
}

TEST_F(RechnungSchreibenTest, TheInvoiceDateLiesInTheWorkingYearOrAsksOnce)
{
    // The working year is 2024. A date within it passes, and so does 15 February of the next year,
    // but 1 March 2025 and the last day of 2023 bring up the question.
    const struct
    {
        QDate datum;
        bool fragt;
    } faelle[] = {
        {QDate(2024, 7, 1), false},
        {QDate(2025, 2, 15), false},
        {QDate(2025, 3, 1), true},
        {QDate(2023, 12, 31), true},
    };
    // No and Cancel both refuse the date. Neither is remembered, so both doubtful dates ask again,
    // each with one box. A new module per answer keeps the rounds apart.
    for (int antwort : {int(mrNo), int(mrCancel)}) {
        erstellen();
        answer = antwort;
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.datum.toString().toStdString());
            boxes.clear();
            // Without a question the date is accepted; with one, the refusing answer makes the
            // check return false.
            EXPECT_EQ(dm->CheckRechnungsdatum(f.datum), !f.fragt);
            EXPECT_EQ(boxes.size(), f.fragt ? 1 : 0);
        }
    }
    // The list is cleared before each date, so this is the box for 31 December 2023, the last case
    // of the second round.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0],
              QStringLiteral("Hinweis: Das Rechnungsdatum unterscheidet sich vom Abrechnungsjahr!\r\n"
                             "Sind sie sicher, dass sie die Rechnung für das Jahr 2024 erstellen wollen?"));
    // A Yes holds for the module's life.
    answer = mrYes;
    boxes.clear();
    // Asks and gets the Yes; the next call, for another date outside the range, passes without a
    // box, which leaves the count at one.
    EXPECT_TRUE(dm->CheckRechnungsdatum(QDate(2025, 3, 1)));
    EXPECT_TRUE(dm->CheckRechnungsdatum(QDate(2023, 12, 31)));
    EXPECT_EQ(boxes.size(), 1);
}

// The handlers are called through plain function pointers, so neither a module nor a database is
// needed; a one-character field in a memory table supplies the code.
TEST(RechnungAnzeigeTest, TheDisplayTextsOfInvoiceCodes)
{
    TZPMemTab tab;
    tab.FieldDefs().Add(QStringLiteral("CODE"), data::FieldType::String, 1);
    tab.Open();
    tab.Append();
    data::Field& feld = *tab.FieldByName(QStringLiteral("CODE"));
    // The same letter depends on its handler: N reads as not yet printed in one and gives no text
    // in another. R and E share a text, and the unknown code X gives an empty one.
    const struct
    {
        void (*handler)(data::Field&, QString&, bool);
        const char* wert;
        const char* text;
    } faelle[] = {
        {&TDMRechnung::TARechnungBERICHTIGUNGARTGetText, "A", "Alter Kontostand"},
        {&TDMRechnung::TARechnungBERICHTIGUNGARTGetText, "R", "Erlösberichtigung"},
        {&TDMRechnung::TARechnungBERICHTIGUNGARTGetText, "E", "Erlösberichtigung"},
        {&TDMRechnung::TARechnungBERICHTIGUNGARTGetText, "G", "Schuldenausgleich"},
        {&TDMRechnung::TARechnungBERICHTIGUNGARTGetText, "3", "3. Mahnung"},
        {&TDMRechnung::TARechnungBERICHTIGUNGARTGetText, "4", "Inkasso"},
        {&TDMRechnung::TARechnungBERICHTIGUNGARTGetText, "X", ""},
        {&TDMRechnung::TARechnungGEDRUCKTGetText, "N", "Noch nicht gedruckt"},
        {&TDMRechnung::TARechnungGEDRUCKTGetText, "J", ""},
        {&TDMRechnung::TARechnungSAMMELRECHNUNGGetText, "J", "S"},
        {&TDMRechnung::TARechnungSAMMELRECHNUNGGetText, "N", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        // The appended row is never posted; the handlers read the value from the row being edited.
        feld.SetAsString(QString::fromUtf8(f.wert));
        // Starts with a text of its own, so a handler that should give an empty text but leaves
        // the parameter untouched fails the comparison.
        QString text = QStringLiteral("vorher");
        f.handler(feld, text, true);
        EXPECT_EQ(text, QString::fromUtf8(f.text));
    }
}

} // namespace
