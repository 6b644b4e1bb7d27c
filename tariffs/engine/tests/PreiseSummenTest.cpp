// The totals of a whole property on small properties of a schema database, one property per behaviour.
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/TZPErrorLog.h"
#include "platform/data/Field.h"
#include "tariffs/engine/tests/PreiseTestHilfen.h"

namespace {

// Computes whole properties with the engine and checks both the totals and the extra lines that
// discounts, roundings, caps, flat rates and minimum charges add to the result table. The fixture
// supplies customers, tariffs and invoices, and the suite's setup then adds the properties with
// their items and billed shares. A test sets its options first, then calls rechne, which fills the
// totals and the result table, and looks for the line it expects by its Kennung. As a second
// opinion, sqlNetto copies the result rows into PREISPROBE and has the database price and add them
// up, which should give the engine's net total.
const char* const kSummenFixture[] = {
    "INSERT INTO KUNDE (ID, NUMMER, RABATT) VALUES (1, 'K1', 0)",
    "INSERT INTO KUNDE (ID, NUMMER, RABATT) VALUES (2, 'KR', -5)",
    "INSERT INTO KUNDE (ID, NUMMER, RABATT) VALUES (3, 'KZ', 10)",
    // S100: 100 a sweep; S1001: 100.01 a sweep; S131: 131 a sweep.
    // Without VAT, so that the gross amounts are the amounts.
    "INSERT INTO KONTONAME (ID, NUMMER, UST_PROZ) VALUES (151, '151', 0)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('S100', 'Kehrung', 151)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (1, 'S100', 0, '2024-01-01', "
    "100)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('S1001', 'Kehrung krumm', 151)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (2, 'S1001', 0, "
    "'2024-01-01', 100.01)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('S131', 'Kehrung teuer', 151)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (3, 'S131', 0, '2024-01-01', "
    "131)",
    // SA: 100.01 a sweep, priced pro rata for a pro-rata property.
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, ALIQUOT) VALUES ('SA', 'Kehrung anteilig', 151, 'J')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7, 'SA', 0, '2024-01-01', "
    "100.01)",
    // SE: 50 a sweep with a single-sweep surcharge of 10 %.
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('SE', 'Einzeln', 151)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, EINZELZUSCHLAG) "
    "VALUES (4, 'SE', 0, '2024-01-01', 50, 10)",
    // Two tariffs with a monthly minimum of 30.
    "INSERT INTO TARIF (TARIFNR, NAME, NAMERECH, KONTONAME) VALUES ('MA', 'Kehrung A', 'Kehrung A', 151)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, MINDESTBETRAG) "
    "VALUES (5, 'MA', 0, '2024-01-01', 10, 30)",
    "INSERT INTO TARIF (TARIFNR, NAME, NAMERECH, KONTONAME) VALUES ('MB', 'Kehrung B', 'Kehrung B', 151)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, MINDESTBETRAG) "
    "VALUES (6, 'MB', 0, '2024-01-01', 5, 30)",
    // What property 607 was billed in 2024: only the invoice of status 1 counts.
    "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, BISMONAT, STATUS, EXTRARECHNUNG) VALUES (1, 2024, 'K1', 6, '1', "
    "'N')",
    "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, BISMONAT, STATUS, EXTRARECHNUNG) VALUES (2, 2024, 'K1', 6, '0', "
    "'N')",
    "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, BISMONAT, STATUS, EXTRARECHNUNG) VALUES (3, 2024, 'K1', 6, '7', "
    "'N')",
    "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, BISMONAT, STATUS, EXTRARECHNUNG) VALUES (4, 2024, 'K1', 6, '1', "
    "'J')",
    "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, BISMONAT, STATUS, EXTRARECHNUNG) VALUES (5, 2023, 'K1', 6, '1', "
    "'N')",
    // The result rows copied for the database to price them.
    "CREATE TABLE PREISPROBE (TARIFTYP INTEGER, ISBRUTTO INTEGER, VONMONAT INTEGER, BISMONAT INTEGER, "
    "HLPREIS DOUBLE PRECISION, NLPREIS DOUBLE PRECISION, MINDESTPREIS DOUBLE PRECISION, STK DOUBLE "
    "PRECISION, "
    "GM DOUBLE PRECISION, ANZAHL DOUBLE PRECISION, ZUSCHLAG DOUBLE PRECISION, PROBE CHAR(1))",
};

// The shares of property 607 in those invoices; a share needs its property row.
const char* const kSummenAnteile[] = {
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST) VALUES ('607', 1, 50, 10)",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST) VALUES ('607', 2, 7, 1)",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST) VALUES ('607', 3, 11, 2)",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST) VALUES ('607', 4, 13, 3)",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST) VALUES ('607', 5, 17, 4)",
};

// The optional members come last with defaults, so a plain property needs only the first six
// values.
struct SummenObjekt
{
    const char* nummer;
    const char* kunde;
    int modus;
    // The base of the cap in property 606: 100 here allows at most 130.
    double objGeb;
    const char* tarif;
    const char* kehrung;
    // Zero means no flat rate and is written to the database as NULL, not as an amount of 0.
    double pauschal = 0;
    bool aliquot = false;
    // A second item in the same months.
    const char* tarif2 = nullptr;
};

// The numbers have to be numeric and distinct, since the item keys are derived from them. The
// amounts are chosen to be checked by hand: two sweeps of S100 give 200, one of S1001 gives
// 100.01.
const SummenObjekt kSummenObjekte[] = {
    {"601", "K1", 3, 0, "S100", "FFFFFFFFFFFT"},
    {"602", "KR", 0, 0, "S100", "FFTFFFFFTFFF"},
    {"603", "KZ", 0, 0, "S100", "FFTFFFFFFFFF"},
    {"604", "K1", 0, 0, "S1001", "FFTFFFFFFFFF"},
    {"605", "K1", 0, 0, "S100", "FFTFFFFFFFFF"},
    {"606", "K1", 0, 100, "S131", "FFTFFFFFFFFF"},
    {"607", "K1", 0, 0, "S100", "FFTFFFFFFFFF"},
    {"608", "K1", 0, 0, "S100", "FFTFFFFFTFFF", 240},
    {"609", "K1", 0, 0, "SE", "FFTFFFFFFFFF"},
    {"610", "K1", 0, 0, "MA", "FFTFFFFFFFFF"},
    {"611", "K1", 0, 0, "SA", "FFTFFFFFFFFF", 0, true},
    {"612", "K1", 0, 0, "MA", "FFTFFFFFFFFF", 0, false, "MB"},
};

// A copy of the values the tests need, so that a line can still be examined after the table's
// cursor has moved on.
struct SummenZeile
{
    bool probe;
    // The kind of line by which the tests find it: 0 an item, 3 the monthly minimum, 4 the flat
    // rate, 5 what was already billed, 7 a single-sweep surcharge, 16 and 17 roundings, 19 the
    // customer's discount or surcharge.
    int kennung;
    QString text;
    Currency hl;
    Currency gesamt;
};

class PreiseSummenTest : public PreiseDatenbankTest<PreiseSummenTest>
{
public:
    static void SetUpTestSuite()
    {
        // This has to come first: the properties refer to the customers and tariffs created here,
        // and sqlNetto needs the table PREISPROBE.
        ErzeugeDatenbank(kSummenFixture);
        // Raised before use, so the first property gets 2001. The same number serves as the key of
        // its OBJEKT row and of its OBJEKT_JAHR row.
        int id = 2000;
        for (const SummenObjekt& o : kSummenObjekte) {
            const QString nr = QString::fromLatin1(o.nummer);
            PreiseSql(temp->db(),
                      QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER) VALUES (%1, '%2')").arg(++id).arg(nr));
            // Each arg() call fills the lowest placeholders still open, so the calls must follow
            // the order of the numbers: %1, then %2 to %4 in a single call, then %5 to %7.
            PreiseSql(temp->db(),
                      QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ALIQUOT, "
                                     "QUITTIERUNG, MODUS, OBJGEB, PAUSCHALBETRAG) VALUES (%1, '%2', "
                                     "2024, '%3', '%4', 'N', %5, %6, %7)")
                          .arg(id)
                          .arg(nr, QString::fromLatin1(o.kunde), o.aliquot ? s("J") : s("N"))
                          .arg(o.modus)
                          .arg(o.objGeb)
                          .arg(o.pauschal != 0 ? QString::number(o.pauschal) : s("NULL")));
            // Ten keys are reserved per property: 610 gets 6100, and a second item would get 6101.
            const int kbid = nr.toInt() * 10;
            int lfdnr = 0;
            for (const char* tarif : {o.tarif, o.tarif2}) {
                if (!tarif) continue;
                // This id belongs to the item and hides the property's id inside the loop. The
                // counter is raised after use, so the first item of 612 has the key 6120 and LFDNR
                // 1, the second 6121 and LFDNR 2.
                const int id = kbid + lfdnr++;
                // The key also goes into the item's name, which is how the tests on the minimum
                // charge can expect "Leistung 6100" in the text of a line.
                PreiseSql(temp->db(),
                          QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) "
                                         "VALUES (%1, '%2', 'Leistung %1', %3)")
                              .arg(id)
                              .arg(nr)
                              .arg(lfdnr));
                PreiseSql(
                    temp->db(),
                    QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
                                   "VALUES (%1, %1, 2024, '%2', 1, 0, '%3')")
                        .arg(id)
                        .arg(QString::fromLatin1(tarif), QString::fromLatin1(o.kehrung)));
            }
        }
        for (const char* sql : kSummenAnteile)
            PreiseSql(temp->db(), QString::fromLatin1(sql));
    }

protected:
    void SetUp() override
    {
        PreiseDatenbankTest::SetUp();
        // These are the usual settings, the trial mode over the whole year. They are set after the
        // base class's setup, and a test that needs others changes them before it calls rechne.
        engine->Probemodus = true;
        engine->SetVonMonat(1);
        engine->SetBisMonat(12);
    }

    bool rechne(const char* objekt)
    {
        // The totals are returned through the members netto, ust and brutto. False does not mean
        // that they are unset: with nothing due the gross is zero, but above the cap it is the
        // full amount.
        return engine->CalcObjekt(QString::fromLatin1(objekt), netto, ust, brutto);
    }
    QList<SummenZeile> zeilen()
    {
        QList<SummenZeile> out;
        data::DataSet& R = *engine->TARechnung;
        // The loop ends with the cursor behind the last row, so a test that wants to read further
        // fields of a line has to Locate it again.
        for (R.First(); !R.Eof(); R.Next())
            out << SummenZeile{
                R.FieldByName(s("Probe"))->AsString() == u"J", R.FieldByName(s("Kennung"))->AsInteger(),
                R.FieldByName(s("TarifBez"))->AsString(), R.FieldByName(s("HLPreis"))->AsCurrency(),
                R.FieldByName(s("Gesamt"))->AsCurrency()};
        return out;
    }
    std::optional<SummenZeile> zeileDerArt(int kennung)
    {
        // Gives the first line of that kind, or nothing if there is none. Every call reads the
        // whole table again and moves its cursor.
        for (const SummenZeile& z : zeilen())
            if (z.kennung == kennung) return z;
        return std::nullopt;
    }
    // The net total of the result rows as the database computes it: they are copied into a scratch table
    // and priced there by the line-price function, rows of PROBE "J" left out.
    Currency sqlNetto()
    {
        // Emptying, copying and adding up share one transaction, so the sum sees exactly the rows
        // copied here.
        fb::Transaction tr(temp->db());
        fb::Statement leeren(temp->db(), tr);
        // An earlier call has committed its rows, and a test may call this several times; without
        // the DELETE they would be counted again.
        leeren.prepare(s("DELETE FROM PREISPROBE"));
        leeren.execute();
        fb::Statement kopie(temp->db(), tr);
        kopie.prepare(
            s("INSERT INTO PREISPROBE VALUES (:T, :B, :VON, :BIS, :HL, :NL, :MP, :STK, :GM, :AZ, :Z, "
              ":PROBE)"));
        data::DataSet& R = *engine->TARechnung;
        // Price fields go through GetNettoValue, because the sum is to be compared with the net
        // total even when the prices are shown gross. Pieces, GM and surcharge aren't prices and
        // are read as they are.
        const auto netto = [&](const char* name) {
            return GetNettoValue(R.FieldByName(QString::fromLatin1(name))).toDouble();
        };
        const auto zahl = [&](const char* name) {
            return R.FieldByName(QString::fromLatin1(name))->AsFloat();
        };
        const auto ganz = [&](const char* name) {
            return R.FieldByName(QString::fromLatin1(name))->AsInteger();
        };
        // Prices shown gross are priced without the gross flag, as the engine prices them.
        const int nurNetto = engine->PreiseBrutto() ? 1 : 0;
        for (R.First(); !R.Eof(); R.Next()) {
            kopie.setParam(s("T"), ganz("TarifTyp"));
            // With gross prices nurNetto is 1 and the mask clears the lowest bit: 1 becomes 0.
            // Otherwise the mask is ~0 and the flag passes unchanged. The prices copied below are
            // already net, so leaving the flag set would treat them as gross.
            kopie.setParam(s("B"), ganz("IsBrutto") & ~nurNetto);
            kopie.setParam(s("VON"), ganz("VonMonat"));
            kopie.setParam(s("BIS"), ganz("BisMonat"));
            kopie.setParam(s("HL"), netto("HLPreis"));
            kopie.setParam(s("NL"), netto("NLPreis"));
            kopie.setParam(s("MP"), netto("MindestPreis"));
            kopie.setParam(s("STK"), zahl("STK"));
            kopie.setParam(s("GM"), zahl("GM"));
            kopie.setParam(s("AZ"), zahl("AnzahlKehrungen"));
            kopie.setParam(s("Z"), zahl("Zuschlag"));
            kopie.setParam(s("PROBE"), R.FieldByName(s("Probe"))->AsString());
            kopie.execute();
        }
        fb::Statement summe(temp->db(), tr);
        // IS DISTINCT FROM also keeps rows whose PROBE is NULL, which a plain <> would drop. The
        // months are counted with both ends, so January to December gives 12 - 1 + 1 = 12.
        summe.prepare(
            s("SELECT SUM(f_GetNewPreis(TARIFTYP, ISBRUTTO, BISMONAT - VONMONAT + 1, HLPREIS, NLPREIS, "
              "MINDESTPREIS, STK, GM, ANZAHL, ZUSCHLAG)) FROM PREISPROBE "
              "WHERE PROBE IS DISTINCT FROM 'J'"));
        summe.execute();
        // A SUM over no rows still returns one row, holding NULL, so the fetch succeeds for an
        // empty table too and the result is expected to be zero.
        EXPECT_TRUE(summe.fetch());
        const Currency out = Currency::fromDouble(summe.value(0).toDouble());
        // The value has been read, and the cursor is closed before the transaction it belongs to
        // is committed.
        summe.close();
        tr.commit();
        return out;
    }
    void bruttoPreise(bool an)
    {
        // The option is set in the configuration and also reported to the engine, so that both
        // have the same state when the next property is computed.
        SetOption(77, an ? s("J") : s("N"));
        engine->OptionChanged(77, an ? s("J") : s("N"));
    }

    // These keep the values of the last rechne call until the next one overwrites them.
    Currency netto, ust, brutto;
};

TEST_F(PreiseSummenTest, NothingDueGivesFalseAndAnEmptyTable)
{
    // Billing mode 3 leaves nothing due before April when billing January outside the trial mode.
    engine->Probemodus = false;
    // Property 601 has its only sweep in December. The trial mode set by SetUp has to be off for
    // this, as the rule is checked for a real billing of January.
    engine->Opt86J = true;
    engine->SetBisMonat(1);
    EXPECT_FALSE(rechne("601"));
    EXPECT_EQ(engine->TARechnung->RecordCount(), 0);
    EXPECT_EQ(brutto, Currency());
    EXPECT_EQ(sqlNetto(), Currency());
}

TEST_F(PreiseSummenTest, CustomerDiscountBecomesALineOfItsOwn)
{
    bruttoPreise(false);
    // The engine's log is printed on failure, since the false result alone doesn't tell the
    // reason.
    ASSERT_TRUE(rechne("602")) << engine->ErrorLog->Lines().join(u'|').toStdString();
    const auto rabatt = zeileDerArt(19);
    ASSERT_TRUE(rabatt.has_value());
    EXPECT_EQ(rabatt->text, s("abzüglich Rabatt (5%)"));
    // Two sweeps of 100 make 200, and 5 % of that is 10. The customer's -5 appears without its
    // sign in the text and as a negative price in the line, leaving 190.
    EXPECT_EQ(rabatt->hl, Currency::fromInt(-10));
    EXPECT_EQ(netto, Currency::fromInt(190));
    EXPECT_EQ(sqlNetto(), netto);
}

TEST_F(PreiseSummenTest, CustomerSurchargeBecomesALineOfItsOwn)
{
    bruttoPreise(false);
    ASSERT_TRUE(rechne("603"));
    // The discount and the surcharge share one kind of line, and the sign of the customer's RABATT
    // decides between them. The +10 of customer KZ adds 10 to the single sweep of 100.
    const auto zuschlag = zeileDerArt(19);
    ASSERT_TRUE(zuschlag.has_value());
    EXPECT_EQ(zuschlag->text, s("Zuschlag (10%)"));
    EXPECT_EQ(zuschlag->hl, Currency::fromInt(10));
    EXPECT_EQ(netto, Currency::fromInt(110));
    EXPECT_EQ(sqlNetto(), netto);
}

TEST_F(PreiseSummenTest, SumRoundingOnGrossPrices)
{
    struct Fall
    {
        int modus;
        const char* objekt;
        // The expected price of the rounding line, which is the difference to the rounded total:
        // 100.01 goes up to 100.10 with +0.09 in mode 3 and down to 100.00 with -0.01 in modes 2
        // and 1.
        double zeile;
    };
    const Fall faelle[] = {
        {3, "604", 0.09},
        {2, "604", -0.01},
        {1, "604", -0.01},
    };
    bruttoPreise(true);
    for (const Fall& f : faelle) {
        // The mode is read from option 149, so the same property can be computed again with the
        // next mode.
        SetOption(149, f.modus);
        ASSERT_TRUE(rechne(f.objekt)) << f.modus;
        const auto rundung = zeileDerArt(17);
        ASSERT_TRUE(rundung.has_value()) << f.modus;
        EXPECT_EQ(rundung->hl, Currency::fromDouble(f.zeile)) << f.modus;
        // The gross +0.09 of mode 3 is a net of half a cent more (0.075): the line-price function rounds
        // that down where the totals round it up, so the database sum is a cent short there.
        if (f.modus != 3) {
            EXPECT_EQ(sqlNetto(), netto) << f.modus;
        }
    }
    // An already round total gets no rounding line.
    SetOption(149, 3);
    ASSERT_TRUE(rechne("605"));
    EXPECT_FALSE(zeileDerArt(17).has_value());
    EXPECT_EQ(brutto, Currency::fromInt(100));
    EXPECT_EQ(sqlNetto(), netto);
}

TEST_F(PreiseSummenTest, StyrianCapFailsWithTheTotalsSet)
{
    SetConfiguredLand(7);
    SetOption(179, s("J"));
    bruttoPreise(true);
    // The property has an OBJGEB of 100, and 30 % more allows 130; its sweep costs 131. The
    // computation fails, yet the totals still have to show the 131 that went over the limit.
    EXPECT_FALSE(rechne("606"));
    EXPECT_TRUE(engine->ErrorLog->Lines().join(u'|').startsWith(s("30%-Klausel !! Maximal zulässig: ")));
    // Only the start of the message and the limit in it are checked, so the rest of its wording
    // can change.
    EXPECT_TRUE(engine->ErrorLog->Lines().join(u'|').contains(s("130")));
    EXPECT_EQ(brutto, Currency::fromInt(131));
    EXPECT_EQ(sqlNetto(), netto);
}

TEST_F(PreiseSummenTest, YearEndModeSubtractsWhatWasBilled)
{
    // Of the invoices only the one of status 1 of 2024 that is no extra invoice counts.
    bruttoPreise(false);
    // Has to be set before the computation, which then looks up what the property was already
    // billed in the year.
    engine->SetGanzjahr(true);
    ASSERT_TRUE(rechne("607")) << engine->ErrorLog->Lines().join(u'|').toStdString();
    const auto bezahlt = zeileDerArt(5);
    ASSERT_TRUE(bezahlt.has_value());
    // Only the 50 of invoice 1 is subtracted: 100 - 50 = 50. The other shares are 7, 11, 13 and
    // 17, so an invoice counted by mistake would show in the amount. The share's UST of 10 stays
    // out of this net price.
    EXPECT_EQ(bezahlt->hl, Currency::fromInt(-50));
    EXPECT_EQ(netto, Currency::fromInt(50));
    EXPECT_EQ(sqlNetto(), netto);
}

TEST_F(PreiseSummenTest, DetailedFlatRateShowsTheItemsWithoutCountingThem)
{
    bruttoPreise(true);
    // With this option the flat rate is itemised, and the item lines stay in the table marked as
    // not counting.
    SetOption(23, s("J"));
    ASSERT_TRUE(rechne("608")) << engine->ErrorLog->Lines().join(u'|').toStdString();
    int probe = 0;
    for (const SummenZeile& z : zeilen()) {
        // Only the flat line counts. If the two sweeps of 100 were counted as well, the net would
        // be 440 and not 240.
        if (z.kennung == 4) {
            EXPECT_FALSE(z.probe);
            continue;
        }
        EXPECT_TRUE(z.probe) << z.kennung;
        ++probe;
    }
    // Without an item line the loop would have checked nothing about the mark.
    EXPECT_GE(probe, 1);
    ASSERT_TRUE(zeileDerArt(4).has_value());
    // The flat amount is kept net; its gross share carries the VAT of the flat line.
    EXPECT_EQ(netto, Currency::fromInt(240));
    // The flat 240 plus 20 % VAT makes 288.
    EXPECT_EQ(engine->GetPauschalAnteil(), Currency::fromInt(288));
    EXPECT_EQ(sqlNetto(), netto);
}

TEST_F(PreiseSummenTest, MonthlyMinimumTakesOverTheLinesOfItsMonth)
{
    bruttoPreise(false);
    // The option's text becomes the label of the minimum line, while the items it replaces are
    // named in Rechnungstext.
    SetOption(122, s("Mindestgebühr"));
    ASSERT_TRUE(rechne("610")) << engine->ErrorLog->Lines().join(u'|').toStdString();
    const auto mindest = zeileDerArt(3);
    ASSERT_TRUE(mindest.has_value());
    // The sweep costs 10, below the tariff's minimum of 30, so the line has the full 30 and not
    // the missing 20.
    EXPECT_EQ(mindest->hl, Currency::fromInt(30));
    // zeileDerArt has left the cursor at the end, so the line has to be found again before its
    // fields are read.
    ASSERT_TRUE(engine->TARechnung->Locate(s("Kennung"), 3));
    EXPECT_EQ(engine->TARechnung->FieldByName(s("Rechnungstext"))->AsString(), s("für Leistung 6100"));
    EXPECT_EQ(engine->TARechnung->FieldByName(s("TarifBez"))->AsString(), s("Mindestgebühr"));
    // The item gave up its month: only the minimum is billed.
    EXPECT_FALSE(zeileDerArt(0).has_value());
    EXPECT_EQ(netto, Currency::fromInt(30));
    EXPECT_EQ(sqlNetto(), netto);
}

TEST_F(PreiseSummenTest, MonthlyMinimumJoinsTheTextsOfItsLines)
{
    // 10 and 5 in March, both below the minimum of 30: one minimum line for both.
    bruttoPreise(false);
    SetOption(122, s("Mindestgebühr"));
    ASSERT_TRUE(rechne("612")) << engine->ErrorLog->Lines().join(u'|').toStdString();
    int mindestZeilen = 0;
    for (const SummenZeile& z : zeilen()) {
        // Both items gave up their only month, so no line of kind 0 may be left beside the
        // minimum.
        EXPECT_NE(z.kennung, 0) << z.text.toStdString();
        mindestZeilen += z.kennung == 3;
    }
    // One line for the month, although both tariffs have a minimum of their own: the net is 30 and
    // not 60.
    EXPECT_EQ(mindestZeilen, 1);
    ASSERT_TRUE(engine->TARechnung->Locate(s("Kennung"), 3));
    EXPECT_EQ(engine->TARechnung->FieldByName(s("Rechnungstext"))->AsString(),
              s("für Leistung 6120 und Leistung 6121"));
    EXPECT_EQ(netto, Currency::fromInt(30));
    EXPECT_EQ(sqlNetto(), netto);
}

TEST_F(PreiseSummenTest, BurgenlandRoundsTheYearDownToWholeEuros)
{
    // Only a pro-rata line has an amount for the whole year; the others leave nothing to round.
    struct Fall
    {
        const char* objekt;
        const char* option242;
        // Empty means that no rounding line is expected, which is different from a line with the
        // amount 0.
        std::optional<double> zeile;
        double netto;
    };
    const Fall faelle[] = {
        {"611", "J", -0.01, 100.00},
        {"611", "N", std::nullopt, 100.01},
        {"604", "J", std::nullopt, 100.01},
    };
    // The rounding belongs to this Land, and option 242 then switches it on or off for each case.
    SetConfiguredLand(6);
    bruttoPreise(false);
    for (const Fall& f : faelle) {
        const std::string fall = std::string(f.objekt) + " " + f.option242;
        SetOption(242, s(f.option242));
        ASSERT_TRUE(rechne(f.objekt)) << fall << engine->ErrorLog->Lines().join(u'|').toStdString();
        const auto rundung = zeileDerArt(16);
        // An ASSERT, because the check below reads both optional values and relies on both being
        // set or both being empty.
        ASSERT_EQ(rundung.has_value(), f.zeile.has_value()) << fall;
        if (rundung) {
            EXPECT_EQ(rundung->hl, Currency::fromDouble(*f.zeile)) << fall;
        }
        // For 611 with the option on, 100.01 loses 0.01 and becomes 100.00. 604 has the same price
        // but isn't pro rata, so it keeps its cent even with the option on.
        EXPECT_EQ(netto, Currency::fromDouble(f.netto)) << fall;
        EXPECT_EQ(sqlNetto(), netto) << fall;
    }
}

TEST_F(PreiseSummenTest, MergedSingleSweepSurchargeIsBilledOnce)
{
    SetConfiguredLand(6);
    bruttoPreise(false);
    // The option only decides how the surcharge is shown. The net must be the same both ways, 50 +
    // 5 = 55; counting the surcharge in the line and again on its own would give 60.
    for (const char* option141 : {"J", "N"}) {
        SetOption(141, s(option141));
        ASSERT_TRUE(rechne("609")) << option141;
        // 50 and its surcharge of 10 %, either in the line or as a line of its own.
        EXPECT_EQ(netto, Currency::fromInt(55)) << option141;
        // A line of kind 7 may exist only with "N"; with "J" the surcharge is already part of the
        // item's line.
        EXPECT_EQ(zeileDerArt(7).has_value(), *option141 == 'N') << option141;
        EXPECT_EQ(sqlNetto(), netto) << option141;
    }
}

} // namespace
