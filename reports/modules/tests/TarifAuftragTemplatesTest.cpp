// The tariff list, the offer, order and delivery-note printouts and the order list printed from a new
// database as PDF: what each shows, and the print state the offer printouts leave.
#include "reports/modules/tests/TemplateTestSupport.h"

using namespace templatetest;

namespace {

// Firm 1 with its bank; customer K-1 (Josef Zach) with object O-100 of 2026; tariffs T-A (20 %) and
// T-B (10 %) with their prices; offer 9400 of variant 1 (one line of variant 2 that is not printed);
// orders 9500 (done, two lines) and 9501 (done, one line).
const char* const kAuftragRows[] = {
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (811, '6020', 'A', 'Innsbruck')",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (911, 'Anichstraße', 811)",
    "INSERT INTO BANK (BLZ, ID, SWIFT, BANKNAME) VALUES (20815, 1, 'STSPAT2GXXX', 'Steiermärkische "
    "Sparkasse')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR, BLZ, KTONR) VALUES (1001, 'Franz', 'Huber', 911, "
    "5, "
    "20815, '12345678')",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (1101, 1, 1001)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (3001, 'Josef', 'Zach', 911, 9)",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (3101, 'K-1', 3001)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (3301, 'O-100', 'K-1', 3001, 'J')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, PREISKLASSE) VALUES (3401, 'O-100', 2026, "
    "'K-1', 3001, 0)",
    "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (3401, 'O-100', 2026, 0)",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (3501, '4100', 'E20', 1, 20)",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (3502, '4110', 'E10', 1, 10)",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME) VALUES ('T-A', 'Fangreinigung', 0, 3501)",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME) VALUES ('T-B', 'Abgasmessung', 0, 3502)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (3601, 'T-A', 0, "
    "'2026-01-01', 10)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (3602, 'T-B', 0, "
    "'2026-01-01', 40)",
    "INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, OBJEKT, KUNDE, DATUM, STATUS, DRUCKSTATUS, VARIANTE, "
    "KUNDEVORNAME, KUNDENAME1, KUNDESTRASSE, KUNDEHNR, KUNDEPLZ, KUNDEORT) VALUES (9400, 2026, 1, 17, "
    "'O-100', "
    "'K-1', '2026-03-02', '1', '0', 1, 'Josef', 'Zach', 'Anichstraße', 9, '6020', 'Innsbruck')",
    "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, VARIANTE) VALUES (9401, 9400, 3501, 'T-A', "
    "'Fangreinigung', 0, "
    "0, 100, 0, 0, 1, 0, 1, 0, 1, 1)",
    "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, VARIANTE) VALUES (9402, 9400, 3502, 'T-B', "
    "'Abgasmessung', 0, "
    "0, 40, 0, 0, 1, 0, 1, 0, 2, NULL)",
    "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, VARIANTE) VALUES (9403, 9400, 3501, 'T-A', 'Kaminkopf', "
    "0, "
    "0, 999, 0, 0, 1, 0, 1, 0, 3, 2)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER) VALUES (9510, 'O-100', 2026, "
    "'2026-03-05', 'A')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER) VALUES (9511, 'O-100', 2026, "
    "'2026-03-06', 'A')",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, ISBRUTTO) VALUES "
    "(9500, 2026, 'O-100', 'K-1', 1, 2, 2, 9510, 0)",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, ISBRUTTO) VALUES "
    "(9501, 2026, 'O-100', 'K-1', 1, 2, 3, 9511, 0)",
    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
    "ZUSCHLAG, "
    "STK, GM, LFDNR) VALUES (9520, 9500, 3501, 0, 'Fangreinigung', 100, 0, 1, 0, 1, 0, 1)",
    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
    "ZUSCHLAG, "
    "STK, GM, LFDNR) VALUES (9521, 9500, 3502, 0, 'Abgasmessung', 40, 0, 1, 0, 1, 0, 2)",
    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
    "ZUSCHLAG, "
    "STK, GM, LFDNR) VALUES (9522, 9501, 3501, 0, 'Kaminkopf', 50, 0, 1, 0, 1, 0, 1)",
};

// The tests share one database with the rows above, inserted once per suite. Tests that change an
// offer line or a price set it back, because the sums expected elsewhere are worked out from the
// inserted values.
class TarifAuftragTemplatesTest : public TemplateDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // GoogleTest calls only this function, since it hides the base's static one. The base
        // setup has to be called by hand and must come before the database is opened for the rows.
        TemplateDatabaseTest::SetUpTestSuite();
        fb::ConnectionParams p;
        p.database = DatabaseFile();
        p.user = GetServiceUser();
        fb::Database db(p);
        db.attach();
        // The order of the array matters to whoever extends it: persons come before customers,
        // accounts before tariffs, and an offer or order before its lines.
        for (const char* sql : kAuftragRows)
            fb::testing::execute(db, QString::fromUtf8(sql));
        db.detach();
    }
    void SetUp() override
    {
        // The base setup comes first, then both options are set to 2026, the year carried by the
        // object, the offer and the orders in the rows. This is repeated before every test, so no
        // test depends on what an earlier one left in these two options.
        TemplateDatabaseTest::SetUp();
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
    }
    QString druckstatus()
    {
        // The state is read from the table, not from an object in memory. If the offer were
        // missing, value(0) would give an empty string and the comparison would fail without a
        // crash.
        return Column(s("SELECT DRUCKSTATUS FROM ANGEBOT WHERE ID = 9400")).value(0).toString();
    }
};

QStringList linesOf(const QString& text, const QString& word)
{
    // The word is searched for in the raw line, and the hit is then reduced to single blanks. That
    // is why the tests can expect column values as "140,00 24,00 164,00" however far apart they
    // are printed.
    QStringList found;
    for (const QString& line : text.split(u'\n'))
        if (line.contains(word)) found << line.simplified();
    return found;
}

} // namespace

TEST_F(TarifAuftragTemplatesTest, TariflisteShowsEveryTariffWithItsPricesNetOrGross)
{
    ASSERT_TRUE(ImportTemplate(s("Tarifliste")));
    EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Tarifliste'")),
              QVariantList{s("910/910")});
    // The same two tariffs are printed net and gross. T-A costs 10 with 20 % tax, which makes
    // 12,00; T-B costs 40 with 10 %, which makes 44,00. The different rates show that each tariff
    // uses the rate of its own account.
    const struct
    {
        const char* brutto;
        const char* a;
        const char* b;
    } faelle[] = {{"N", "10,00", "40,00"}, {"J", "12,00", "44,00"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.brutto);
        SetOptionDirect(77, s(f.brutto));
        // The catalogue is dropped after the option has changed and before printing, so the gross
        // pass does not start with the one from the net pass.
        catalogue.reset();
        const QString text = PrintToText(s("Tarifliste"), nullptr, true);
        // The lines below take the first hit, so there must be exactly one.
        ASSERT_EQ(linesOf(text, s("T-A")).size(), 1) << text.toStdString();
        EXPECT_TRUE(linesOf(text, s("T-A"))[0].contains(s("Fangreinigung")));
        // the firm heads the list
        EXPECT_TRUE(text.section(u'\n', 0, 2).contains(s("Franz Huber"))) << text.toStdString();
        // The first four lines are searched here, one more than for the name, because the address
        // stands below it.
        EXPECT_TRUE(text.section(u'\n', 0, 3).contains(s("Anichstraße 5, 6020 Innsbruck"))) << text.toStdString();
        // Account number and tax rate come from the account the tariff points to, not from the
        // tariff row.
        EXPECT_TRUE(linesOf(text, s("T-A"))[0].contains(s("4100 20 %"))) << text.toStdString();
        // the price rows follow their tariff: T-A before T-B, each with its own amount
        const qsizetype a = text.indexOf(s("T-A")), b = text.indexOf(s("T-B"));
        // Both positions must exist and T-A must come first, otherwise the piece cut out between
        // them would make no sense.
        ASSERT_TRUE(a >= 0 && b > a);
        // The price is searched for only between T-A and T-B, so an amount printed under the wrong
        // tariff fails even though it appears somewhere in the text.
        EXPECT_TRUE(text.mid(a, b - a).contains(s(f.a))) << text.toStdString();
        EXPECT_TRUE(text.mid(b).contains(s(f.b))) << text.toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// All three printouts share the same module and wizard type, so the document kind shows only in
// what they print and in the state they leave on the offer: 1 for the offer, 5 for the delivery
// note and 7 for the order confirmation.
TEST_F(TarifAuftragTemplatesTest, OfferPrintoutsShowTheChosenVariantAndMarkTheirDocumentKind)
{
    for (const char* name : {"Angebot", "Auftrag", "Lieferschein"}) {
        ASSERT_TRUE(ImportTemplate(s(name))) << name;
        EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = '%1'").arg(s(name))),
                  QVariantList{s("1400/1400")});
    }
    // Other tests of the suite print the same offer, so the state is put back to 0 first.
    // Otherwise a 1 left by an earlier print could pass for the result of this one.
    Execute(s("UPDATE ANGEBOT SET DRUCKSTATUS = '0' WHERE ID = 9400"));

    QString text = PrintToText(s("Angebot"), nullptr, true);
    EXPECT_TRUE(text.contains(s("Angebot Nr. 17/2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Josef Zach")));
    EXPECT_TRUE(text.contains(s("Franz Huber")));
    EXPECT_EQ(linesOf(text, s("Fangreinigung")).size(), 1);
    EXPECT_EQ(linesOf(text, s("Abgasmessung")).size(), 1) << "a line without variant belongs to every one";
    EXPECT_FALSE(text.contains(s("Kaminkopf"))) << "a line of another variant";
    // The sums come from two of the three lines: 100 at 20 % and 40 at 10 % make 140 net, 20 + 4 =
    // 24 tax and 164 in total. The line of variant 2 would add 999. If the label were missing,
    // value(0) would be an empty string and the check would fail cleanly.
    EXPECT_TRUE(linesOf(text, s("Summe netto")).value(0).endsWith(s("140,00"))) << text.toStdString();
    EXPECT_TRUE(linesOf(text, s("Umsatzsteuer")).value(0).endsWith(s("24,00"))) << text.toStdString();
    EXPECT_TRUE(linesOf(text, s("Gesamtbetrag")).value(0).endsWith(s("164,00"))) << text.toStdString();
    // The state is read after the catalogue has been reset, here and after both prints below.
    catalogue.reset();
    EXPECT_EQ(druckstatus(), s("1")) << "the exported offer is marked";

    text = PrintToText(s("Lieferschein"), nullptr, true);
    EXPECT_TRUE(text.contains(s("Lieferschein Nr. 17/2026"))) << text.toStdString();
    // The delivery note carries the offer's number but no total.
    EXPECT_FALSE(text.contains(s("Gesamtbetrag")));
    catalogue.reset();
    // The offer was already at 1, so this also shows that a later print replaces the state instead
    // of only filling an empty one.
    EXPECT_EQ(druckstatus(), s("5"));

    text = PrintToText(s("Auftrag"), nullptr, true);
    EXPECT_TRUE(text.contains(s("Auftragsbestätigung Nr. 17/2026"))) << text.toStdString();
    catalogue.reset();
    EXPECT_EQ(druckstatus(), s("7"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// The quantity typed on a line (2,5 hours) is what "Anzahl" prints beside its price and sum, on the offer,
// the order confirmation and the delivery note alike.
TEST_F(TarifAuftragTemplatesTest, OfferPrintoutsShowTheQuantityTyped)
{
    // The quantity is kept in STK, so the line is worth 2.5 × 60 = 150. With a fractional
    // quantity, a print that rounded it or showed a different count would be noticed.
    Execute(s("UPDATE ANGEBOTSZEILE SET TARIFTYP = 5, STK = 2.5, HLPREIS = 60 WHERE ID = 9401"));
    // Offer and order confirmation end the line with quantity, price and sum. The delivery note
    // shows no prices, so there the quantity follows directly after the name.
    const struct
    {
        const char* name;
        const char* zeile; // how the line of 2,5 hours ends
    } faelle[] = {
        {"Angebot", "2,5 60,00 150,00"},
        {"Auftrag", "2,5 60,00 150,00"},
        {"Lieferschein", "Fangreinigung 2,5"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(ImportTemplate(s(f.name)));
        const QString text = PrintToText(s(f.name), nullptr, true);
        catalogue.reset();
        const QStringList zeilen = linesOf(text, s("Fangreinigung"));
        // Exactly one line must name the tariff; the next check looks at how that line ends.
        ASSERT_EQ(zeilen.size(), 1) << text.toStdString();
        EXPECT_TRUE(zeilen[0].endsWith(s(f.zeile))) << zeilen[0].toStdString();
        // Simplifying has removed trailing blanks, and on the delivery note the quantity is the
        // last thing on the line. The added blank lets " 1 " match there as well, while the blanks
        // on both sides keep it from matching a digit inside a larger number.
        EXPECT_TRUE((linesOf(text, s("Abgasmessung")).value(0) + u' ').contains(s(" 1 "))) << text.toStdString();
    }
    // These are the values the line was inserted with; the totals of the offer test are based on
    // them.
    Execute(s("UPDATE ANGEBOTSZEILE SET TARIFTYP = 0, STK = 1, HLPREIS = 100 WHERE ID = 9401"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(TarifAuftragTemplatesTest, AuftraegeListsTheOrdersWithTheirLinesAndSums)
{
    ASSERT_TRUE(ImportTemplate(s("Aufträge")));
    EXPECT_EQ(Column(s("SELECT DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Aufträge'")),
              QVariantList{s("1700/1700")});
    const QString text = PrintToText(s("Aufträge"), nullptr, true);
    // Both orders belong to the same object, so its number appears once per order and two hits
    // mean two orders.
    const QStringList auftraege = linesOf(text, s("O-100"));
    ASSERT_EQ(auftraege.size(), 2) << text.toStdString();
    // 100 at 20 % and 40 at 10 %; 50 at 20 %
    EXPECT_TRUE(auftraege[0].endsWith(s("140,00 24,00 164,00"))) << auftraege[0].toStdString();
    // 50 at 20 % gives 10 tax and 60 in total. The position in the list also shows that order 9500
    // is printed before 9501.
    EXPECT_TRUE(auftraege[1].endsWith(s("50,00 10,00 60,00"))) << auftraege[1].toStdString();
    // The line itself shows net amount, rate and gross amount: 40 plus 10 % is 44.
    EXPECT_TRUE(linesOf(text, s("Abgasmessung")).value(0).endsWith(s("40,00 10 % 44,00")))
        << text.toStdString();
    // The final sums add up both orders: 140 + 50 = 190 net, 24 + 10 = 34 tax, 164 + 60 = 224
    // gross.
    EXPECT_TRUE(linesOf(text, s("Summe aller Aufträge")).value(0).endsWith(s("190,00 34,00 224,00")))
        << text.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// A price stored by the tariff window without its second amount leaves that column empty; the list
// still prints every tariff.
TEST_F(TarifAuftragTemplatesTest, TariflistePrintsAPriceWithoutItsSecondAmount)
{
    ASSERT_TRUE(ImportTemplate(s("Tarifliste")));
    // The test of net and gross prices ends with this option on "J". Net prices have to be chosen
    // again here, or T-B would show 44,00 instead of 40,00.
    SetOptionDirect(77, s("N"));
    // Price 3602 belongs to T-B, the last tariff in the list. Only its second amount is removed;
    // the main amount of 40 must still be printed.
    Execute(s("UPDATE TARIFPREIS SET NEBENBETRAG = NULL WHERE ID = 3602"));
    const QString text = PrintToText(s("Tarifliste"), nullptr, true);
    // The text has already been taken, so the amount is filled in again before a check can end the
    // test.
    Execute(s("UPDATE TARIFPREIS SET NEBENBETRAG = 0 WHERE ID = 3602"));
    ASSERT_EQ(linesOf(text, s("T-B")).size(), 1) << text.toStdString();
    EXPECT_TRUE(text.mid(text.indexOf(s("T-B"))).contains(s("40,00"))) << text.toStdString();
    EXPECT_TRUE(Engine() && Engine()->frxReport->lastError().isEmpty())
        << Engine()->frxReport->lastError().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}
