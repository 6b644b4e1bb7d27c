// The month walk of a service item on small properties of a schema database, one property per scenario.
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/TZPErrorLog.h"
#include "platform/data/Field.h"
#include "tariffs/engine/tests/PreiseTestHilfen.h"

#include <QMap>
#include <algorithm>
#include <memory>

namespace {

// Each property NNN has its items with KBID NNN0, NNN1 ... Tariffs carry their type in the name.
const char* const kWalkFixture[] = {
    "INSERT INTO ERSCHWERNIS (KENNUNG, TEXT, BETRAG, ZUSCHLAG) VALUES ('E1', 'eng', 7, 15)",
    // W0: an ordinary tariff; W7: valid only from July; WE: with a single-sweep surcharge of 10 %.
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('W0', 'Kehrung', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (1, 'W0', 0, '2024-01-01', "
    "10)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('W7', 'Ab Juli', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (2, 'W7', 0, '2024-07-01', "
    "10)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('WE', 'Einzeln', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, EINZELZUSCHLAG) "
    "VALUES (3, 'WE', 0, '2024-01-01', 50, 10)",
    // Two type-17 tariffs whose object fees depend on the number of billed months.
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('T17A', 'Objekt A', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, PREIS1, PREIS2, PREIS3) "
    "VALUES (4, 'T17A', 0, '2024-01-01', 17, 10, 20, 30)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('T17B', 'Objekt B', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, PREIS1, PREIS2, PREIS3) "
    "VALUES (5, 'T17B', 0, '2024-01-01', 17, 15, 5, 40)",
    // Type 1 with a price change on 1 July, in 2025 and in 2022.
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('T1', 'Grund und Kehrung', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, NEBENBETRAG) "
    "VALUES (6, 'T1', 0, '2025-01-01', 1, 100, 10)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, NEBENBETRAG) "
    "VALUES (7, 'T1', 0, '2025-07-01', 1, 200, 20)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, NEBENBETRAG) "
    "VALUES (8, 'T1', 0, '2022-01-01', 1, 100, 10)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, NEBENBETRAG) "
    "VALUES (9, 'T1', 0, '2022-07-01', 1, 200, 20)",
    // Type 16: a handling fee (the object amount).
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('T16', 'Bearbeitung', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, OBJEKTBETRAG) "
    "VALUES (10, 'T16', 0, '2024-01-01', 16, 10, 30)",
    // Type 26 with a linked tariff, and type 26 with a difficulty surcharge split off.
    "INSERT INTO TARIF (TARIFNR, NAME, NAMERECH, NAME2, KONTONAME) VALUES ('TV', 'Verbund', 'Verbundtarif', "
    "'Verbund Teil', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, ZUSATZBETRAG) "
    "VALUES (12, 'TV', 0, '2024-01-01', 0, 8, 3)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, VERBUNDTARIF) VALUES ('T26', 'Ausbrennen', 150, 'TV')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG) "
    "VALUES (11, 'T26', 0, '2024-01-01', 26, 20)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, VONRECHTS) VALUES ('T26M', 'Ausbrennen schwer', 150, 'N')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, NEBENBETRAG) "
    "VALUES (13, 'T26M', 0, '2024-01-01', 26, 40, 2)",
    // Type 10: from the third piece of a month on the object amount is the second price.
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('T10', 'Stück', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, OBJEKTBETRAG) "
    "VALUES (16, 'T10', 0, '2024-01-01', 10, 10, 4)",
    // A pro-rata tariff with a price change on 1 July (Tirol).
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, ALIQUOT) VALUES ('TA', 'Aliquot', 150, 'J')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, OBJEKTBETRAG, PREIS3) "
    "VALUES (14, 'TA', 0, '2024-01-01', 10, 3, 30)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, OBJEKTBETRAG, PREIS3) "
    "VALUES (15, 'TA', 0, '2024-07-01', 20, 6, 60)",
};

struct Objekt
{
    const char* nummer;
    int jahr;
    const char* aliquot;
    const char* quittierung;
    // items: tariff, schedule, pieces, storeys, building, difficulty
    struct Leistung
    {
        const char* tarif;
        const char* kehrung;
        double stk = 1;
        double gm = 0;
        int gebaeude = 0;
        const char* erschwernis = "";
    };
    QList<Leistung> leistungen;
};

const Objekt kObjekte[] = {
    {"501", 2024, "N", "N", {{"W0", "TFFFFFFFFFF"}}},
    {"502", 2024, "N", "N", {{"W7", "FFTFFFFFFFFF"}}},
    {"503", 2024, "J", "J", {{"W0", "FFFFFFFFFFTF"}}},
    {"504", 2024, "N", "N", {{"T17A", "FFTFFFFFFFFF", 1, 0, 2}, {"T17B", "FFTFFFFFFFFF", 1, 0, 2}}},
    {"505", 2024, "N", "N", {{"WE", "FFTFFFFFFFFF"}, {"WE", "FFTFFFFFFFFF"}}},
    {"506", 2025, "N", "N", {{"T1", "FFTFFFFFTFTF", 1, 1}}},
    {"507", 2022, "N", "N", {{"T1", "FFTFFFFFTFTF", 1, 1}}},
    {"508", 2024, "N", "N", {{"T16", "FFTFFFFFFTFF"}}},
    {"509", 2024, "N", "N", {{"T26", "FFFF2FFFFFFF"}}},
    {"510", 2024, "J", "N", {{"TA", "FFTFFFFFTFTF"}}},
    {"511", 2024, "N", "N", {{"T26M", "FFTFFFFFFFFF", 1, 3, 0, "E1"}}},
    {"512", 2024, "N", "N", {{"WE", "FFTFFFFFFFFF", 2}}},
    {"513", 2024, "N", "N", {{"T10", "FFTFFFFFFFFF", 3}}},
};

struct Zeile
{
    int kennung;
    int leistung;
    QString kehrung;
    Currency hl;
    Currency nl;
    QDate datum;
    double gm;
};

class PreiseLeistungTest : public PreiseDatenbankTest<PreiseLeistungTest>
{
public:
    static void SetUpTestSuite()
    {
        ErzeugeDatenbank(kWalkFixture);
        int id = 1000;
        for (const Objekt& o : kObjekte) {
            const QString nr = QString::fromLatin1(o.nummer);
            PreiseSql(temp->db(),
                      QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER) VALUES (%1, '%2')").arg(++id).arg(nr));
            PreiseSql(temp->db(),
                      QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ALIQUOT, "
                                     "QUITTIERUNG) VALUES (%1, '%2', %3, 'K1', '%4', '%5')")
                          .arg(id)
                          .arg(nr)
                          .arg(o.jahr)
                          .arg(QString::fromLatin1(o.aliquot), QString::fromLatin1(o.quittierung)));
            int n = 0;
            for (const Objekt::Leistung& l : o.leistungen) {
                const int kbid = nr.toInt() * 10 + n++;
                PreiseSql(temp->db(),
                          QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) "
                                         "VALUES (%1, '%2', 'Leistung %1', %3)")
                              .arg(kbid)
                              .arg(nr)
                              .arg(n));
                PreiseSql(temp->db(),
                          QStringLiteral(
                              "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG, "
                              "GEBZUSCHLAG, ERSCHWERNIS) VALUES (%1, %1, %2, '%3', %4, %5, '%6', %7, %8)")
                              .arg(kbid)
                              .arg(o.jahr)
                              .arg(QString::fromLatin1(l.tarif))
                              .arg(l.stk)
                              .arg(l.gm)
                              .arg(QString::fromLatin1(l.kehrung))
                              .arg(l.gebaeude)
                              .arg(*l.erschwernis
                                       ? QStringLiteral("'%1'").arg(QString::fromLatin1(l.erschwernis))
                                       : QStringLiteral("NULL")));
            }
        }
    }

protected:
    void SetUp() override
    {
        PreiseDatenbankTest::SetUp();
        // The test computation over the whole year unless a test says otherwise.
        engine->Probemodus = true;
        engine->SetVonMonat(1);
        engine->SetBisMonat(12);
    }

    // Prices every item of the property as the totals would: sums cleared once, the items in order.
    bool preise(const char* objekt)
    {
        const QString nr = QString::fromLatin1(objekt);
        if (!engine->LoadLeistungen(nr)) return false;
        engine->AbrVonMonat = engine->GetVonMonat();
        for (engine->TALeistung->First(); !engine->TALeistung->Eof(); engine->TALeistung->Next()) {
            Currency wert;
            if (!engine->PreiseLeistung(nr, wert)) return false;
        }
        return true;
    }
    QList<Zeile> zeilen()
    {
        QList<Zeile> out;
        data::DataSet& R = *engine->TARechnung;
        const auto f = [&](const char* n) { return R.FieldByName(QString::fromLatin1(n)); };
        for (R.First(); !R.Eof(); R.Next())
            out << Zeile{f("Kennung")->AsInteger(),  f("LeistungNr")->AsInteger(),
                         f("Kehrung")->AsString(),   f("HLPreis")->AsCurrency(),
                         f("NLPreis")->AsCurrency(), f("TarifDatum")->AsDateTime().date(),
                         f("GM")->AsFloat()};
        return out;
    }
    QList<Zeile> zeilenDerArt(int kennung)
    {
        QList<Zeile> out;
        for (const Zeile& z : zeilen())
            if (z.kennung == kennung) out << z;
        return out;
    }
    QString fehler() const { return engine->ErrorLog->Lines().join(u'|'); }
};

TEST_F(PreiseLeistungTest, ScheduleOfElevenMonthsFailsWithTheTariff)
{
    EXPECT_FALSE(preise("501"));
    EXPECT_TRUE(engine->ErrorLog->HasError());
    EXPECT_TRUE(fehler().contains(QStringLiteral("Fehler im Kehrschema (Nicht alle Monate angegeben)")));
    EXPECT_TRUE(fehler().contains(QStringLiteral("W0")));
    EXPECT_EQ(engine->TARechnung->RecordCount(), 0);
}

TEST_F(PreiseLeistungTest, MissingPriceRowOfAMonthNamesTheMonth)
{
    EXPECT_FALSE(preise("502"));
    EXPECT_EQ(fehler(), QStringLiteral("Kein Preis (für Ortsklasse) vorhanden. TarifNr: W7, Monat: 6"));
}

TEST_F(PreiseLeistungTest, ReceiptWithProRataBillingFailsWithBothLines)
{
    engine->Probemodus = false;
    engine->SetBisMonat(10);
    EXPECT_FALSE(preise("503"));
    EXPECT_EQ(fehler(),
              QStringLiteral("FEHLER: Kehrbestätigung und Aliquotabrechnung nicht gleichzeitig möglich !"
                             "\r\nLösung-->Kehrbestätigung DEAKTIVIEREN oder bis Dezember abrechnen !"));
}

TEST_F(PreiseLeistungTest, Type17FeeTableOfABuildingKeepsTheLargestFeePerNumberOfMonths)
{
    ASSERT_TRUE(preise("504"));
    const TExtraMonat& maerz = engine->GebaeudeExtra(2).Monat[2];
    EXPECT_TRUE(maerz.Abgerechnet);
    // A: 30 / 20 / 10; B: 40 / 5 / 15.
    EXPECT_EQ(maerz.Betrag[0], Currency::fromInt(40));
    for (int n = 2; n <= 3; ++n)
        EXPECT_EQ(maerz.Betrag[size_t(n - 1)], Currency::fromInt(20)) << n;
    for (int n = 4; n <= 12; ++n)
        EXPECT_EQ(maerz.Betrag[size_t(n - 1)], Currency::fromInt(15)) << n;
    // Other months and building 0 stay empty.
    EXPECT_EQ(engine->GebaeudeExtra(2).Monat[3].Betrag[0], Currency());
    EXPECT_EQ(engine->GebaeudeExtra(0).Monat[2].Betrag[0], Currency());
}

TEST_F(PreiseLeistungTest, SingleSweepSurchargeGoesOnlyToASingleItemOfTheMonth)
{
    // One item of one piece in March: 10 % of its line price of 50.
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("505")));
    engine->AbrVonMonat = 1;
    Currency wert;
    ASSERT_TRUE(engine->PreiseLeistung(QStringLiteral("505"), wert));
    EXPECT_EQ(wert, Currency::fromInt(50));
    EXPECT_EQ(engine->BgldKtnExtra.Monat[2].Betrag[0], Currency::fromInt(5));
    // The second item of the month takes it away again.
    engine->TALeistung->Next();
    ASSERT_TRUE(engine->PreiseLeistung(QStringLiteral("505"), wert));
    EXPECT_EQ(engine->BgldKtnExtra.Monat[2].Betrag[0], Currency());
    EXPECT_TRUE(engine->BgldKtnExtra.Monat[2].Gesperrt);
}

TEST_F(PreiseLeistungTest, SingleSweepSurchargeNotForTwoPieces)
{
    ASSERT_TRUE(preise("512"));
    EXPECT_EQ(engine->BgldKtnExtra.Monat[2].Betrag[0], Currency());
}

TEST_F(PreiseLeistungTest, BillableMonthsOutsideTheRangeStillBlockTheSurcharge)
{
    // An earlier item was granted March's surcharge; this item is swept in March too, after the range.
    engine->SetBisMonat(2);
    engine->BgldKtnExtra.Monat[2].Betrag[0] = Currency::fromInt(5);
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("505")));
    engine->AbrVonMonat = 1;
    Currency wert;
    ASSERT_TRUE(engine->PreiseLeistung(QStringLiteral("505"), wert));
    EXPECT_EQ(wert, Currency());
    EXPECT_EQ(engine->BgldKtnExtra.Monat[2].Betrag[0], Currency());
    EXPECT_TRUE(engine->BgldKtnExtra.Monat[2].Gesperrt);
}

TEST_F(PreiseLeistungTest, PiecesOfType10FromTheThirdOnAreMarkedForTheSecondPrice)
{
    ASSERT_TRUE(preise("513"));
    ASSERT_EQ(zeilen().size(), 1);
    EXPECT_EQ(zeilen()[0].kennung, 0);
    EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("Korrektur"))->AsString(),
              QStringLiteral("001000000000"));
    EXPECT_EQ(engine->MonatsStueck[2], 3.0);

    // Where the pre-scan of the property marked the month, the item goes to the kind of further pieces,
    // priced by the object amount.
    engine->TARechnung->EmptyTable();
    engine->MonatsStueck.fill(0);
    engine->MonatsMarker[2] = 2;
    ASSERT_TRUE(preise("513"));
    const QList<Zeile> weitere = zeilenDerArt(9);
    ASSERT_EQ(weitere.size(), 1);
    EXPECT_EQ(weitere[0].hl, Currency::fromInt(4));
    EXPECT_EQ(weitere[0].kehrung, QStringLiteral("FFTFFFFFFFFF"));
}

TEST_F(PreiseLeistungTest, PriceChangeAfter2022IsWeightedIntoOneRow)
{
    engine->SetJahr(2025);
    ASSERT_TRUE(preise("506"));
    // 1 July 2025 is day 182 (date -d 2025-07-01 +%j) of 365: (182 x 100 + 183 x 200) / 365.
    EXPECT_EQ(engine->GewichteterHLPreis, Currency::parse(QStringLiteral("150,1370")));
    // March before, September and November after: (1 x 10 + 2 x 20) / 3.
    EXPECT_EQ(engine->GewichteterNLPreis, Currency::parse(QStringLiteral("16,6667")));
    const QList<Zeile> kehrung = zeilenDerArt(0);
    ASSERT_EQ(kehrung.size(), 1);
    EXPECT_EQ(kehrung[0].kehrung, QStringLiteral("FFTFFFFFTFTF"));
    EXPECT_EQ(kehrung[0].datum, QDate(2025, 7, 1));
    EXPECT_EQ(kehrung[0].nl, Currency::parse(QStringLiteral("16,67")));
    // The base fee row carries the weighted main price.
    const QList<Zeile> grund = zeilenDerArt(11);
    ASSERT_EQ(grund.size(), 1);
    EXPECT_EQ(grund[0].hl, Currency::parse(QStringLiteral("150,14")));
    EXPECT_EQ(grund[0].gm, 3.0);
}

TEST_F(PreiseLeistungTest, PriceChangeIn2022SplitsTheItemByPriceDate)
{
    engine->SetJahr(2022);
    ASSERT_TRUE(preise("507"));
    EXPECT_FALSE(engine->GewichteterTarifDatum.isValid());
    const QList<Zeile> kehrung = zeilenDerArt(0);
    ASSERT_EQ(kehrung.size(), 2);
    EXPECT_EQ(kehrung[0].datum, QDate(2022, 7, 1)); // built first: the walk runs from December
    EXPECT_EQ(kehrung[0].kehrung, QStringLiteral("FFFFFFFFTFTF"));
    EXPECT_EQ(kehrung[0].nl, Currency::fromInt(20));
    EXPECT_EQ(kehrung[1].datum, QDate(2022, 1, 1));
    EXPECT_EQ(kehrung[1].kehrung, QStringLiteral("FFTFFFFFFFFF"));
    EXPECT_EQ(kehrung[1].nl, Currency::fromInt(10));
}

TEST_F(PreiseLeistungTest, HandlingFeeWithOption96WaitsForTheLastSweep)
{
    SetOption(96, QStringLiteral("J"));
    engine->SetBisMonat(6);
    // The pre-scan found the last sweep in October, after the range.
    engine->LetzterKehrmonatVorab = 10;
    engine->LetzterKehrmonat = 6;
    ASSERT_TRUE(preise("508"));
    EXPECT_TRUE(zeilenDerArt(11).isEmpty());
    EXPECT_EQ(engine->LetzterKehrmonat, 0);

    // Once the range reaches it, the fee row comes.
    engine->TARechnung->EmptyTable();
    engine->LetzterKehrmonatVorab = 6;
    engine->LetzterKehrmonat = 6;
    ASSERT_TRUE(preise("508"));
    const QList<Zeile> gebuehr = zeilenDerArt(11);
    ASSERT_EQ(gebuehr.size(), 1);
    EXPECT_EQ(gebuehr[0].hl, Currency::fromInt(30));
    EXPECT_EQ(gebuehr[0].kehrung, QStringLiteral("FFTFFFFFFFFF"));
}

TEST_F(PreiseLeistungTest, SecondPriceMonthOfType26WithLinkedTariffGivesBothLinkedLines)
{
    ASSERT_TRUE(preise("509"));
    QList<int> kennungen;
    for (const Zeile& z : zeilen()) {
        kennungen << z.kennung;
        EXPECT_EQ(z.leistung, 5090);
        EXPECT_EQ(z.kehrung, QStringLiteral("FFFFTFFFFFFF")) << z.kennung;
    }
    EXPECT_EQ(kennungen, (QList<int>{0, 99, 98}));
    EXPECT_EQ(zeilenDerArt(99).value(0).hl, Currency::fromInt(8));
    EXPECT_EQ(zeilenDerArt(98).value(0).hl, Currency::fromInt(3));
}

TEST_F(PreiseLeistungTest, TirolWeightsAProRataLineByTheMonthsAroundThePriceChange)
{
    SetConfiguredLand(4);
    ASSERT_TRUE(preise("510"));
    const QList<Zeile> kehrung = zeilenDerArt(0);
    ASSERT_EQ(kehrung.size(), 2);
    // Three billed months, one before July: (1 x 30 + 2 x 60) / 3 and (1 x 3 + 2 x 6) / 3 on the first row.
    EXPECT_EQ(kehrung[0].datum, QDate(2024, 7, 1));
    EXPECT_EQ(kehrung[0].hl, Currency::fromInt(50));
    EXPECT_EQ(kehrung[0].nl, Currency::fromInt(5));
    EXPECT_EQ(kehrung[1].hl, Currency::fromInt(10));

    // Elsewhere the rows keep their prices.
    SetConfiguredLand(0);
    engine->TARechnung->EmptyTable();
    ASSERT_TRUE(preise("510"));
    EXPECT_EQ(zeilenDerArt(0).value(0).hl, Currency::fromInt(20));
}

TEST_F(PreiseLeistungTest, DifficultySurchargeOfType26BecomesALineOfItsOwn)
{
    SetOption(280, QStringLiteral("Erschwernis [%] % "));
    ASSERT_TRUE(preise("511"));
    ASSERT_TRUE(engine->MindestSplit);
    data::DataSet& R = *engine->TARechnung;
    ASSERT_EQ(R.RecordCount(), 1);
    R.First();
    const Currency vorher = R.FieldByName(QStringLiteral("Gesamt"))->AsCurrency();
    EXPECT_EQ(R.FieldByName(QStringLiteral("MindestPreis"))->AsFloat(), 15.0);

    engine->MindestpreisZeilen();
    ASSERT_EQ(R.RecordCount(), 2);
    R.First();
    EXPECT_EQ(R.FieldByName(QStringLiteral("MindestPreis"))->AsFloat(), 0.0);
    EXPECT_TRUE(R.FieldByName(QStringLiteral("Erschwernis"))->AsString().isEmpty());
    EXPECT_TRUE(R.FieldByName(QStringLiteral("StrErschw"))->AsString().isEmpty());
    const Currency zeile = R.FieldByName(QStringLiteral("Gesamt"))->AsCurrency();
    R.Next();
    EXPECT_EQ(R.FieldByName(QStringLiteral("TarifBez"))->AsString(), QStringLiteral("Erschwernis 15 % eng"));
    EXPECT_EQ(R.FieldByName(QStringLiteral("HLPreis"))->AsCurrency(), Currency::fromInt(6)); // 40 x 15 %
    EXPECT_EQ(R.FieldByName(QStringLiteral("NLPreis"))->AsCurrency(),
              Currency::parse(s("0,90"))); // 15 % x 3 x 2
    EXPECT_EQ(R.FieldByName(QStringLiteral("GM"))->AsFloat(), 1.0);
    EXPECT_EQ(R.FieldByName(QStringLiteral("Kehrung"))->AsString(), QStringLiteral("FFTFFFFFFFFF"));
    // The two lines together price what the one line with its surcharge did.
    EXPECT_EQ(zeile + R.FieldByName(QStringLiteral("Gesamt"))->AsCurrency(), vorher);
}

TEST_F(PreiseLeistungTest, DifficultyLineCopiesTheStoredNetAmountsUnderGrossDisplay)
{
    SetOption(280, QStringLiteral("Erschwernis [%] % "));
    engine->OptionChanged(77, QStringLiteral("J"));
    ASSERT_TRUE(preise("511"));
    data::DataSet& R = *engine->TARechnung;
    engine->TARechnung->DisableConversion();
    R.First();
    const Currency netto = R.FieldByName(QStringLiteral("HLPreis"))->AsCurrency();
    engine->TARechnung->EnableConversion();

    engine->MindestpreisZeilen();
    ASSERT_EQ(R.RecordCount(), 2);
    engine->TARechnung->DisableConversion();
    R.Last();
    EXPECT_EQ(R.FieldByName(QStringLiteral("HLPreis"))->AsCurrency(), netto * 15 / 100);
    engine->TARechnung->EnableConversion();
}

} // namespace

// A run over many properties keeps one engine with its price cache and its looked-up fields: each property
// must come out as a new engine prices it, whatever was priced before it, in either order and again.
TEST_F(PreiseLeistungTest, OneEngineOverEveryPropertyPricesEachAsANewEngine)
{
    const auto ergebnis = [](TDMPreise& e, const QString& nr) {
        Currency netto, ust, brutto;
        const bool ok = e.CalcObjekt(nr, netto, ust, brutto);
        QStringList out{
            QStringLiteral("%1 %2 %3 %4").arg(ok).arg(netto.raw()).arg(ust.raw()).arg(brutto.raw())};
        data::DataSet& R = *e.TARechnung;
        for (R.First(); !R.Eof(); R.Next()) {
            QStringList zeile;
            // The sort key counts the built lines of the engine's life: only the order of the rows it
            // gives matters, and that is the order of the rows here.
            for (const data::Field* f : R.Fields())
                if (f->FieldName() != u"LfdNr")
                    zeile << f->FieldName() + u'=' + (f->IsNull() ? QStringLiteral("<null>") : f->AsString());
            out << zeile.join(u'|');
        }
        for (auto it = e.AbrMonate.cbegin(); it != e.AbrMonate.cend(); ++it)
            out << QStringLiteral("AbrMonate %1=%2").arg(it.key()).arg(it.value());
        for (int m = 1; m <= 12; ++m)
            out << QStringLiteral("Monat %1=%2").arg(m).arg(e.GetMonatsBetrag(m).raw());
        out << QStringLiteral("Abr %1-%2").arg(e.AbrVonMonat).arg(e.AbrBisMonat) << e.ErrorLog->Lines();
        return out;
    };

    QStringList nummern;
    for (const Objekt& o : kObjekte)
        nummern << QString::fromLatin1(o.nummer);
    QMap<QString, QStringList> neu;
    for (const QString& nr : nummern) {
        std::unique_ptr<TDMPreise> e(CreateDataModule<TDMPreise>());
        e->SetJahr(2024);
        e->SetTransaction(&connection->Transaction());
        e->SetReadTransaction(&connection->Transaction());
        e->Probemodus = true;
        e->SetVonMonat(1);
        e->SetBisMonat(12);
        neu[nr] = ergebnis(*e, nr);
    }
    // Not every property can be priced (items of other years, missing prices): those fail alike.
    int gerechnet = 0;
    for (const QString& nr : nummern)
        gerechnet += neu[nr].first().startsWith(u'1') && neu[nr].size() > 14 ? 1 : 0;
    ASSERT_GE(gerechnet, 5);

    for (int durchgang = 0; durchgang < 3; ++durchgang) {
        QStringList reihe = nummern;
        if (durchgang == 1) std::reverse(reihe.begin(), reihe.end());
        for (const QString& nr : reihe) {
            SCOPED_TRACE(QStringLiteral("Durchgang %1, Objekt %2").arg(durchgang).arg(nr).toStdString());
            EXPECT_EQ(ergebnis(*engine, nr), neu[nr]);
        }
    }
}
