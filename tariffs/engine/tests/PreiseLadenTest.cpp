// The engine's loading, price rows, texts, accounts and month rules against a schema database.
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/prices/Leistungsfilter.h"
#include "platform/data/Field.h"
#include "tariffs/engine/tests/PreiseTestHilfen.h"

namespace {

// Property 100 (2024, customer K1 with 5 % discount, receipt required, billed up to February) with
// three active items (KBID 40 to 42), an inactive one (43) and one of 2023 (44); property 200 (price
// class 1) without items. Tariff K1T has prices of 1 January and 1 July 2024 and of 1 January 2025 in
// class 0 and one in class 1; K4T is a cap tariff (category 4); B21 has type 21.
const char* const kFixture[] = {
    "INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'Eins')",
    "INSERT INTO KUNDE (ID, NUMMER, RABATT) VALUES (1, 'K1', 5)",
    "INSERT INTO KUNDE (ID, NUMMER, RABATT, VERRECHNUNGSART) VALUES (2, 'K2', 0, 7)",
    "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1) VALUES (50, 'Dr.', 'Eva', 'Huber')",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (10, '100')",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (11, '200')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, PREISKLASSE, QUITTIERUNG, MODUS, FIRMA) "
    "VALUES (20, '100', 2024, 'K1', 0, 'J', 3, 1)",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, PREISKLASSE) VALUES (21, '200', 2024, 'K2', 1)",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE) VALUES (22, '100', 2023, 'K1')",
    "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT, OBJGEBMONAT) VALUES (20, '100', 2024, 2, 1)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, STIEGE, GESCHOSS, LFDNR, SORTWGSNR) "
    "VALUES (60, '100', '1', 50, '1', 'EG', 2, '0001')",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, STIEGE, GESCHOSS, LFDNR, SORTWGSNR) "
    "VALUES (61, '100', '2', '1', '1', 1, '0002')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, KATART) VALUES ('K1T', 'Kehrung', 150, 1)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, KATART) VALUES ('K4T', 'Deckel', 150, 4)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES ('B21', 'Burgenland', 150)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (70, 'K1T', 0, '2024-01-01', "
    "10)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (71, 'K1T', 0, '2024-07-01', "
    "20)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (72, 'K1T', 0, '2025-01-01', "
    "30)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (73, 'K1T', 1, '2024-01-01', "
    "99)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP) VALUES (74, 'B21', 0, '2024-01-01', "
    "21)",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, PARTEIID, RAUCHFANG, LFDNR, SORTFANG, BEZEICHNUNG, "
    "RECHNUNGSTEXT, TEXT) VALUES (30, '100', 60, 'R1', 3, 'B', 'Kamin O''Brien', 'Rechnung', 'Info')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, PARTEIID, RAUCHFANG, LFDNR, SORTFANG, BEZEICHNUNG) "
    "VALUES (31, '100', 'K2', 61, 'R2', 1, 'C', 'Herd')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, RAUCHFANG, LFDNR, SORTFANG, BEZEICHNUNG) "
    "VALUES (32, '100', 'R3', 2, 'A', 'Ofen')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (33, '100', 'Alt')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG, KEHRTAG, ABRSTATUS) "
    "VALUES (40, 30, 2024, 'K1T', 1, 3, 'TFFFTFTFFTFF', '0501++++0505++0507', 1)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG, KEHRTAG) "
    "VALUES (41, 31, 2024, 'K4T', 1, 1, 'FFFFFFFFSFFF', '++++++++1209')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (42, 32, 2024, 'K1T', 1, 2, 'FFFFFFFFFFFF')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, AKTIVIERT, TARIF) VALUES (43, 33, 2024, 'N', 'K1T')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF) VALUES (44, 30, 2023, 'K1T')",
    "UPDATE KEHRBUCH SET PAUSCHALE=55 WHERE KBID=41",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (12, '300')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, ALIQUOT) VALUES (23, '300', 2024, 'K1', 'J')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (35, '300', 'Hoch')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (36, '300', 'Höher')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (45, 35, 2024, 'K1T', 1, 25, 'TFFFFFFFFFFF')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) "
    "VALUES (46, 36, 2024, 'K1T', 1, 135, 'TFFFFFFFFFFF')",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (13, '400')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE) VALUES (24, '400', 2024, 'K1')",
    "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (24, '400', 2024, 12)",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG) VALUES (37, '400', 'Fertig')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF) VALUES (47, 37, 2024, 'K1T')",
    "INSERT INTO ERSCHWERNIS (KENNUNG, TEXT, BETRAG, ZUSCHLAG) VALUES ('E1', 'eng', 7, 15)",
    "INSERT INTO FIX (ID, TYP, WERT, NAME) VALUES (900, 5, 7, 'Sonder')",
    "UPDATE KONTONAME SET VERRECHNUNGSART=7, UST_PROZ=10 WHERE ID=164",
};

class PreiseLadenTest : public PreiseDatenbankTest<PreiseLadenTest>
{
public:
    static void SetUpTestSuite() { ErzeugeDatenbank(kFixture); }

protected:
    // The engine is made in Lower Austria.
    PreiseLadenTest() { land = 1; }
    QList<int> geladeneKBIDs()
    {
        QList<int> ids;
        for (engine->TALeistung->First(); !engine->TALeistung->Eof(); engine->TALeistung->Next())
            ids << engine->TALeistung->FieldByName(QStringLiteral("KBID"))->AsInteger();
        return ids;
    }
    QVariant wert(const char* feld) const
    {
        return engine->TALeistung->FieldByName(QString::fromLatin1(feld))->Value();
    }
    // Positions the loaded items on a KBID.
    void aufLeistung(int kbid) { ASSERT_TRUE(engine->TALeistung->Locate(QStringLiteral("KBID"), kbid)); }
    // A price row of our own as the current cache row.
    void preisZeile(int tariftyp, bool quittierungIgnorieren, const QString& verbund = {})
    {
        engine->TAPreis->Append();
        engine->TAPreis->FieldByName(QStringLiteral("Tariftyp"))->SetAsInteger(tariftyp);
        engine->TAPreis->FieldByName(QStringLiteral("Quittierung"))->SetAsBoolean(false);
        engine->TAPreis->FieldByName(QStringLiteral("QuittierungIgnorieren"))
            ->SetAsBoolean(quittierungIgnorieren);
        engine->TAPreis->FieldByName(QStringLiteral("VerbundTarif"))->SetAsString(verbund);
        engine->TAPreis->Post();
    }
};

TEST_F(PreiseLadenTest, LoadsTheActiveItemsOfTheYearWithTheirPropertyAndCustomerValues)
{
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    EXPECT_EQ(geladeneKBIDs(), (QList<int>{40, 41, 42}));

    aufLeistung(40);
    EXPECT_TRUE(wert("KUNDE").isNull());
    EXPECT_EQ(wert("OBJEKTKUNDE").toString(), QStringLiteral("K1"));
    EXPECT_EQ(wert("RABATT").toDouble(), 5.0); // the property's customer stands in
    EXPECT_EQ(wert("QUITTIERUNG").toString(), QStringLiteral("J"));
    EXPECT_EQ(wert("ABRMONAT").toInt(), 2);
    EXPECT_EQ(wert("OBJGEBMONAT").toInt(), 1);
    EXPECT_EQ(wert("MODUS").toInt(), 3);
    EXPECT_EQ(wert("UST_PROZ").toDouble(), 20.0);
    EXPECT_EQ(wert("WGSNR").toString(), QStringLiteral("1"));
    EXPECT_EQ(wert("PARTEITITELNAME").toString(), QStringLiteral("Dr. Eva Huber"));
    EXPECT_EQ(wert("KEHRUNG").toString(), QStringLiteral("TFFFTFTFFTFF"));

    aufLeistung(41);
    EXPECT_EQ(wert("RABATT").toDouble(), 0.0);
    EXPECT_EQ(wert("VERRECHNUNGSART").toInt(), 7);
    EXPECT_EQ(wert("QUITTIERUNG").toString(), QStringLiteral("N")); // a cap tariff needs no receipt

    // The defaults the data set gives its fields.
    const struct
    {
        const char* feld;
        const char* vorgabe;
    } vorgaben[] = {{"KEHRUNG", "FFFFFFFFFFFF"}, {"JAHR", "1990"},   {"MODUS", "6"},   {"ALIQUOT", "N"},
                    {"ABRECHNEN", "J"},          {"UST_PROZ", "20"}, {"SAMMELNR", "0"}};
    for (const auto& v : vorgaben)
        EXPECT_EQ(engine->TALeistung->FieldByName(QString::fromLatin1(v.feld))->DefaultExpression(),
                  QString::fromLatin1(v.vorgabe))
            << v.feld;

    // A property without items: one row without a service item.
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("200")));
    EXPECT_EQ(engine->TALeistung->RecordCount(), 1);
    EXPECT_TRUE(engine->TALeistung->FieldByName(QStringLiteral("KBID"))->IsNull());
    EXPECT_EQ(wert("OBJEKTKUNDE").toString(), QStringLiteral("K2"));
}

TEST_F(PreiseLadenTest, PropertyBilledToDecemberLoadsOnlyForTrialOrInvoicePricing)
{
    // Property 400 is billed up to December without year-end closing.
    const struct
    {
        bool probe;
        bool rechnung;
        int zeilen;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("Probe %1 Rechnung %2").arg(c.probe).arg(c.rechnung).toStdString());
        engine->Probemodus = c.probe;
        engine->Rechnungsmodus = c.rechnung;
        ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("400")));
        EXPECT_EQ(engine->TALeistung->RecordCount(), c.zeilen);
        EXPECT_EQ(engine->TARechnung->Filtered(), c.probe);
    }
}

TEST_F(PreiseLadenTest, EveryFilterKindSelectsItsItemsWithTheValueBound)
{
    const struct
    {
        bool verwenden;
        const char* art;
        const char* wert;
        QList<int> kbids;
    } cases[] = {
        {false, "PARTEI", "60", {40, 41, 42}}, // only while the object window recomputes
        {true, "PARTEI", "60", {40}},          {true, "KUNDE", "K2", {41}},
        {true, "RAUCHFANG", "R3", {42}},       {true, "OBJEKT", "", {42}},
        {true, "TEXT", "O'Brien", {40}},       {true, "TEXT", "K4", {41}},
        {true, "TEXT", "' OR 1=1 --", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.art) + " " + c.wert);
        engine->MitLeistungsfilter = c.verwenden;
        Leistungsfilter() = {QString::fromLatin1(c.art), QString::fromUtf8(c.wert)};
        ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
        QList<int> ids = geladeneKBIDs();
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.kbids);
    }
}

TEST_F(PreiseLadenTest, EveryOrderPairRunsAgainstTheDatabase)
{
    // Items 40, 41, 42: running numbers 3, 1, 2; flues B, C, A; parties (stair 1, storey EG, 2nd),
    // (stair 1, storey 1, 1st), none; tariffs K1T/3, K4T/1, K1T/2.
    const QList<int> erste[] = {{}, {41, 42, 40}, {42, 40, 41}, {41, 40, 42}, {42, 40, 41}, {41, 40, 42}};
    const QList<int> zweite[] = {{40, 41, 42}, {41, 42, 40}, {42, 40, 41}, {42, 40, 41}};
    for (int o84 = 0; o84 <= 5; ++o84)
        for (int o67 = 0; o67 <= 3; ++o67) {
            SCOPED_TRACE(QStringLiteral("84=%1 67=%2").arg(o84).arg(o67).toStdString());
            engine->OptionChanged(84, o84);
            engine->OptionChanged(67, o67);
            ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
            EXPECT_EQ(geladeneKBIDs(), o84 == 0 ? zweite[o67] : erste[o84]);
        }
}

TEST_F(PreiseLadenTest, PriceRowValidAtATimeForTheClassOfTheProperty)
{
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    const struct
    {
        const char* name;
        QVariant zeitpunkt;
        int preisId; // 0: none
    } cases[] = {
        {"Jänner", 1, 70},
        {"Juni", 6, 70},
        {"Juli", 7, 71},
        {"Dezember", 12, 71},
        {"Datum im März", QDate(2024, 3, 15), 70},
        {"Tagesnummer 1.8.2024", 45505, 71},
        {"Gleitkommadatum 1.8.2024", 45505.5, 71},
        {"nächstes Jahr nie", QDate(2025, 6, 1), 71},
        {"vor jedem Preis", QDate(2023, 12, 31), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine->LocatePreis(QStringLiteral("K1T"), 1);
        const int vorher = engine->TAPreis->RecNo();
        const bool gefunden = engine->LocatePreis(QStringLiteral("K1T"), c.zeitpunkt);
        EXPECT_EQ(gefunden, c.preisId != 0);
        if (c.preisId)
            EXPECT_EQ(engine->TAPreis->FieldByName(QStringLiteral("ID"))->AsInteger(), c.preisId);
        else
            EXPECT_EQ(engine->TAPreis->RecNo(), vorher);
    }
    // Loaded once: newest first, the next year's row kept but never chosen.
    EXPECT_EQ(engine->TAPreis->RecordCount(), 3);

    // No row at all: False, and nothing else changes.
    const int vorher = engine->TAPreis->RecNo();
    EXPECT_FALSE(engine->LocatePreis(QStringLiteral("NIX"), 5));
    EXPECT_EQ(engine->TAPreis->RecNo(), vorher);
    EXPECT_EQ(engine->Land, 1);

    // Another price class.
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("200")));
    ASSERT_TRUE(engine->LocatePreis(QStringLiteral("K1T"), 3));
    EXPECT_EQ(engine->TAPreis->FieldByName(QStringLiteral("ID"))->AsInteger(), 73);
    EXPECT_EQ(engine->TAPreis->FieldByName(QStringLiteral("Hauptbetrag"))->AsFloat(), 99.0);
    EXPECT_EQ(engine->TAPreis->FieldByName(QStringLiteral("Firma"))->AsInteger(), -10);
    EXPECT_TRUE(engine->TAPreis->FieldByName(QStringLiteral("VonRechts"))->AsBoolean());
}

TEST_F(PreiseLadenTest, TypeTwentyOneSwitchesLowerAustriaToBurgenlandUntilTheNextLoad)
{
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    EXPECT_EQ(engine->Preismaske, 164);
    ASSERT_TRUE(engine->LocatePreis(QStringLiteral("B21"), 4));
    EXPECT_EQ(engine->Land, 6);
    EXPECT_EQ(engine->Preismaske, 10);
    ASSERT_TRUE(engine->LocatePreis(QStringLiteral("K1T"), 4));
    EXPECT_EQ(engine->Land, 6);
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    EXPECT_EQ(engine->Land, 1);
    EXPECT_EQ(engine->Preismaske, 164);
}

TEST_F(PreiseLadenTest, ScheduleCharacterIsBilledByReceiptSweepDayAndTariffType)
{
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    aufLeistung(40); // the property requires a receipt
    // Results for (receipt missing, no day), (missing, day), (waived, no day), (waived, day).
    const struct
    {
        char zeichen;
        int typ;
        const char* verbund;
        const char* ergebnis;
    } cases[] = {
        {'S', 15, "", "1111"},   {'S', 26, "", "1111"}, {'T', 15, "", "0111"}, {'T', 20, "", "0111"},
        {'T', 24, "", "0111"},   {'2', 15, "", "1111"}, {'2', 16, "", "1111"}, {'2', 20, "", "0111"},
        {'2', 24, "", "0111"},   {'2', 26, "", "0111"}, {'O', 15, "", "0000"}, {'O', 16, "", "0000"},
        {'O', 20, "", "1111"},   {'O', 24, "", "0000"}, {'O', 26, "", "0111"}, {'O', 15, "V1", "1111"},
        {'O', 24, "V1", "0000"}, {'V', 20, "", "0000"}, {'V', 15, "", "0000"}, {'F', 16, "", "0000"},
        {'G', 20, "", "0000"},
    };
    for (const auto& c : cases)
        for (int i = 0; i < 4; ++i) {
            const bool verzichtet = i >= 2;
            const bool tag = i % 2 == 1;
            SCOPED_TRACE(QStringLiteral("%1 Typ %2 %3 verzichtet=%4 Tag=%5")
                             .arg(QChar::fromLatin1(c.zeichen))
                             .arg(c.typ)
                             .arg(QString::fromLatin1(c.verbund))
                             .arg(verzichtet)
                             .arg(tag)
                             .toStdString());
            preisZeile(c.typ, verzichtet, QString::fromLatin1(c.verbund));
            engine->SetMonat(tag ? QStringLiteral("++0503") : QString(), 0, 3, 0);
            EXPECT_EQ(engine->ZeichenAbrechenbar(QChar::fromLatin1(c.zeichen)), c.ergebnis[i] == '1');
        }

    // Refused sweeps: with option 100 like a sweep; type 20 also with option 25 alone.
    const struct
    {
        const char* opt25;
        const char* opt100;
        int typ;
        bool ergebnis;
    } verweigert[] = {
        {"N", "J", 15, true}, {"J", "N", 20, true}, {"J", "N", 15, false}, {"N", "N", 20, false}};
    for (const auto& v : verweigert) {
        SCOPED_TRACE(QStringLiteral("25=%1 100=%2 Typ %3").arg(v.opt25, v.opt100).arg(v.typ).toStdString());
        SetOption(25, QString::fromLatin1(v.opt25));
        SetOption(100, QString::fromLatin1(v.opt100));
        preisZeile(v.typ, false);
        engine->SetMonat(QString(), 0, 3, 0);
        EXPECT_EQ(engine->ZeichenAbrechenbar(u'V'), v.ergebnis);
    }
}

TEST_F(PreiseLadenTest, MonthIsBillableByItsBitsAndTheModes)
{
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    aufLeistung(40);
    preisZeile(0, true);
    const struct
    {
        const char* name;
        bool probe, opt86J, ganzjahr, rechnung, aliquot;
        int abrStatus, abrMonat, abrExtra;
        const char* kehrung;
        bool ergebnis;
    } cases[] = {
        {"offen", false, false, false, false, false, 0, 0, 0, "SSSSSSSSSSSS", true},
        {"abgerechnet", false, false, false, false, false, 4, 3, 0, "SSSSSSSSSSSS", false},
        {"abgerechnet, Rechnung", false, false, false, true, false, 4, 3, 0, "SSSSSSSSSSSS", false},
        {"anderes Monat abgerechnet", false, false, false, true, false, 2, 3, 0, "SSSSSSSSSSSS", true},
        {"Bit ohne Abrechnungsmonat", false, false, false, false, false, 4, 2, 0, "SSSSSSSSSSSS", true},
        {"Probemodus rechnet nochmals", true, false, false, false, false, 4, 3, 0, "SSSSSSSSSSSS", true},
        {"Probemodus für die Rechnung", true, false, false, true, false, 4, 3, 0, "SSSSSSSSSSSS", false},
        {"aliquot rechnet nochmals", false, false, false, false, true, 4, 3, 0, "SSSSSSSSSSSS", true},
        {"aliquot, Probemodus für die Rechnung", true, false, false, true, true, 4, 3, 0, "SSSSSSSSSSSS",
         true},
        {"Jahresabschluss", false, false, true, true, false, 4, 3, 0, "SSSSSSSSSSSS", true},
        {"extra abgerechnet", false, false, false, false, false, 0, 0, 4, "SSSSSSSSSSSS", false},
        {"extra, Probemodus", true, false, false, false, false, 0, 0, 4, "SSSSSSSSSSSS", true},
        {"extra, Probemodus mit 86", true, true, false, false, false, 0, 0, 4, "SSSSSSSSSSSS", false},
        {"extra, Jahresabschluss", false, false, true, false, false, 0, 0, 4, "SSSSSSSSSSSS", true},
        {"anderes Monat extra", false, false, false, false, false, 0, 0, 8, "SSSSSSSSSSSS", true},
        {"kein Kehrmonat", false, false, false, false, false, 0, 0, 0, "SSFSSSSSSSSS", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine->Probemodus = c.probe;
        engine->Opt86J = c.opt86J;
        engine->Ganzjahr = c.ganzjahr;
        engine->Rechnungsmodus = c.rechnung;
        engine->Aliquotmodus = c.aliquot;
        engine->SetMonat(QString(), c.abrStatus, 3, c.abrMonat);
        EXPECT_EQ(engine->IstAbrechenbar(QString::fromLatin1(c.kehrung), 3, c.abrExtra), c.ergebnis);
    }
    // A property loaded next starts without the billed month of the last one.
    engine->SetMonat(QString(), 4, 3, 3);
    ASSERT_TRUE(engine->MonatAbgerechnet);
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    EXPECT_FALSE(engine->MonatAbgerechnet);
}

TEST_F(PreiseLadenTest, MonthFilterKeepsTheInvoiceDayOrTheOthers)
{
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    aufLeistung(40);
    engine->RechnungsTagMonat = QStringLiteral("0503");
    const struct
    {
        int datumModus;
        const char* kehrtag;
        bool ergebnis;
    } cases[] = {{0, "++0603", true},  {1, "++0503", true}, {1, "++0603", false}, {1, "", false},
                 {2, "++0503", false}, {2, "++0603", true}, {2, "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2").arg(c.datumModus).arg(QString::fromLatin1(c.kehrtag)).toStdString());
        engine->DatumModus = c.datumModus;
        engine->SetMonat(QString::fromLatin1(c.kehrtag), 0, 3, 0);
        EXPECT_EQ(engine->Monatsfilter(), c.ergebnis);
    }
}

TEST_F(PreiseLadenTest, SweepBeforeADateOnAndOffTheFirstOfAMonth)
{
    const struct
    {
        const char* kehrtag;
        int monat;
        QDate datum;
        bool ergebnis;
    } cases[] = {
        {"", 3, QDate(2024, 3, 1), false},       {"", 2, QDate(2024, 3, 1), true},
        {"", 3, QDate(2024, 3, 15), true},       {"", 4, QDate(2024, 3, 15), false},
        {"++1003", 3, QDate(2024, 3, 15), true}, {"++1003", 3, QDate(2024, 3, 10), false},
        {"++1003", 3, QDate(2024, 3, 5), false}, {"++3103", 3, QDate(2024, 4, 1), true},
        {"++9903", 3, QDate(2024, 3, 15), true}, // an invalid day counts as none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(QString::fromLatin1(c.kehrtag))
                         .arg(c.monat)
                         .arg(c.datum.toString())
                         .toStdString());
        EXPECT_EQ(engine->KehrungVorDatum(QString::fromLatin1(c.kehrtag), c.monat, c.datum), c.ergebnis);
    }
}

TEST_F(PreiseLadenTest, MonthsOfThePropertySweptOnTheDay)
{
    // Item 40: January (billed already), May, July on 5.1., 5.5., 5.7., October without a day; item 41:
    // September on 12.9.; item 42 is never swept.
    const struct
    {
        QDate datum;
        int anderer;
        bool fruehere;
        int erster;
        int letzter;
    } cases[] = {
        {QDate(2024, 7, 5), 5, true, 7, 7},
        {QDate(2024, 9, 12), 7, true, 9, 9},
        {QDate(2024, 5, 5), 0, true, 5, 5},
        {QDate(2024, 1, 5), 0, false, 0, 0}, // January is billed: not looked at
        {QDate(2024, 2, 2), 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datum.toString().toStdString());
        int anderer = -1, erster = -1, letzter = -1;
        bool fruehere = false;
        engine->GetMonateZumTag(QStringLiteral("100"), c.datum, anderer, fruehere, erster, letzter);
        EXPECT_EQ(anderer, c.anderer);
        EXPECT_EQ(fruehere, c.fruehere);
        EXPECT_EQ(erster, c.erster);
        EXPECT_EQ(letzter, c.letzter);
    }
}

TEST_F(PreiseLadenTest, LineTextByTextTypeAndOptionFiftyFour)
{
    ASSERT_TRUE(engine->LoadLeistungen(QStringLiteral("100")));
    aufLeistung(40); // "Kamin O'Brien", invoice text "Rechnung", text "Info"
    const struct
    {
        int typ;
        int opt54;
        const char* nameRech;
        bool zusatz;
        const char* text;
    } cases[] = {
        {0, 0, "RName", false, "Kamin O'Brien"},
        {0, 1, "RName", false, "RName"},
        {0, 1, "", false, "Kamin O'Brien"},
        {0, 2, "RName", false, "Rechnung"},
        {1, 0, "RName", false, "Kamin O'Brien"},
        {2, 0, "RName", false, "Rechnung"},
        {3, 0, "RName", false, "TName"},
        {4, 0, "RName", false, "RName"},
        {4, 0, "", false, "Kamin O'Brien"}, // empty is replaced
        {5, 0, "RName", false, "§ 1"},
        {5, 0, "RName", true, "Zusatz"},
        {6, 0, "RName", false, "§ 1 Kamin O'Brien"},
        {7, 0, "RName", true, "Kamin O'Brien Zusatz"},
        {8, 0, "RName", false, "Kamin O'Brien RName"},
        {9, 0, "RName", false, "Kamin O'Brien Info"},
        {12, 0, "RName", false, "Kamin O'Brien"},
    };
    engine->TARechnung->Append();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("Typ %1 Option %2").arg(c.typ).arg(c.opt54).toStdString());
        SetOption(54, c.opt54);
        engine->TAPreis->Append();
        engine->TAPreis->FieldByName(QStringLiteral("RechTextTyp"))->SetAsInteger(c.typ);
        engine->TAPreis->FieldByName(QStringLiteral("NameRech"))->SetAsString(QString::fromUtf8(c.nameRech));
        engine->TAPreis->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("TName"));
        engine->TAPreis->FieldByName(QStringLiteral("Gesetzestext"))->SetAsString(QStringLiteral("§ 1"));
        engine->TAPreis->FieldByName(QStringLiteral("GesetzesZusatz"))->SetAsString(QStringLiteral("Zusatz"));
        engine->TAPreis->Post();
        engine->SetZeilentext(c.zusatz, QString());
        EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("TarifBez"))->AsString(),
                  QString::fromUtf8(c.text));
    }
    engine->TARechnung->Cancel();
}

TEST_F(PreiseLadenTest, AccountAndVatFollowTheBillingKind)
{
    TDMLoadDefault loader(connection->DB());
    engine->DefaultUstProz = 20;
    const struct
    {
        int verrechnungsart;
        int konto;
        double ust;
    } cases[] = {{0, 150, 13}, {-1, 150, 13}, {7, 164, 10}, {9, 150, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verrechnungsart);
        engine->TARechnung->Append();
        engine->TARechnung->FieldByName(QStringLiteral("UST_PROZ"))->SetAsFloat(13);
        engine->SetKontoUst(150, c.verrechnungsart);
        EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("Konto"))->AsInteger(), c.konto);
        EXPECT_EQ(engine->TARechnung->FieldByName(QStringLiteral("UST_PROZ"))->AsFloat(), c.ust);
        engine->TARechnung->Cancel();
        EXPECT_EQ(engine->GetStandardUst(c.verrechnungsart),
                  Currency::fromDouble(c.verrechnungsart == 7 ? 10 : 20));
    }
}

TEST_F(PreiseLadenTest, DifficultySurchargeSwapsItsValuesWithMaskBitSix)
{
    const struct
    {
        int preismaske;
        const char* kennung;
        double wert;
        double wert2;
    } cases[] = {{164, "E1", 15, 7}, {72, "E1", 7, 15}, {164, "XX", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2").arg(c.preismaske).arg(QString::fromLatin1(c.kennung)).toStdString());
        engine->Preismaske = c.preismaske;
        EXPECT_EQ(engine->GetErschwernis(QString::fromLatin1(c.kennung)), c.wert);
        EXPECT_EQ(engine->ErschwernisWert2, c.wert2);
        if (c.wert != 0) {
            EXPECT_EQ(engine->ErschwernisText, QStringLiteral("eng"));
        }
    }
}

} // namespace
