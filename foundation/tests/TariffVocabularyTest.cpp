/*
 * Pins the tables that turn tariff types, account kinds and price columns into names, and the
 * first two back into numbers. The tests run literal tables of expected rows through the lookup
 * functions and stream the row's key into the message, so that a failing row can be found. Price
 * fields and captions also depend on the federal state, which the tests change through a
 * ProgramValuesScope. Unknown input never fails but gets a fallback: "Unbekannt", an empty text or
 * 0, depending on the function.
 */
#include "foundation/prices/TariffVocabulary.h"

#include "ProgramValuesScope.h"

#include <gtest/gtest.h>

namespace {

TEST(TariffVocabulary, TariffTypeNames)
{
    // The type numbers have gaps, so each row carries its number instead of relying on its index.
    const struct
    {
        int type;
        const char* name;
    } names[] = {{0, "Normaler"},          {1, "Jahresgrundgebühr"},
                 {2, "Stückpreis"},        {5, "Artikel"},
                 {6, "Staffel"},           {7, "Normaler (K)"},
                 {9, "Einzelfeuerung"},    {10, "Önorm B8200"},
                 {11, "Mit ausbrennen"},   {13, "Hauptüberprüfung"},
                 {14, "inkl. Grundgeb."},  {15, "Bearbeitungsgebühr"},
                 {16, "Bearb.Geb. extra"}, {17, "Objekt.Geb. OÖ"},
                 {19, "Normalpreis NÖ"},   {20, "Fang Tirol"},
                 {21, "Objekt.Geb Bgld."}, {22, "Stundensatz"},
                 {23, "Nachverrechnung"},  {24, "OÖ Überprüfungstarif"},
                 {25, "Fang Kärnten"},     {26, "SBG 2019"},
                 {27, "Verrechnungstext"}};
    for (const auto& c : names) {
        EXPECT_EQ(GetTariftypName(c.type), s(c.name)) << c.type;
        EXPECT_EQ(GetTariftypNummer(s(c.name)), c.type) << c.name;
    }
    // These are the gaps between 0 and 27 plus values outside that range; all share one fallback
    // name.
    for (int unnamed : {-1, 3, 4, 8, 12, 18, 28, 100})
        EXPECT_EQ(GetTariftypName(unnamed), s("Unbekannt")) << unnamed;
    // 0 is both the number of "Normaler" and the answer for an unknown name, so a caller cannot
    // tell the two apart. The comparison is case-sensitive: "stundensatz" gives 0 and not 22.
    EXPECT_EQ(GetTariftypNummer(s("normaler")), 0);
    EXPECT_EQ(GetTariftypNummer(s("stundensatz")), 0); // exact comparison
    EXPECT_EQ(GetTariftypNummer(s("Unbekannt")), 0);
}

TEST(TariffVocabulary, AccountKindNames)
{
    // The index in this array is the account kind, so the order of the entries is part of the
    // expectation.
    const char* const names[] = {"Kundenkonto",
                                 "Erlöskonto",
                                 "Erlösberichtigungen",
                                 "Storno, Uneinbringlich",
                                 "Mahnspesen, Verzugszinsen",
                                 "Inkasso",
                                 "Eingang (Bank)",
                                 "Eingang (Kassa)",
                                 "Finanzamt (Ust, etc.)",
                                 "Akonto (ohne Ust)",
                                 "FIBU",
                                 "Ust",
                                 "Vorsteuer",
                                 "Privat",
                                 "Lieferantenkonto"};
    for (int kind = 0; kind < 15; ++kind) {
        EXPECT_EQ(GetKontoartName(kind), s(names[kind])) << kind;
        EXPECT_EQ(GetKontoartNummer(s(names[kind])), kind) << names[kind];
    }
    // Outside 0 to 14 the name is empty, unlike the tariff types with their "Unbekannt".
    EXPECT_EQ(GetKontoartName(15), QString());
    EXPECT_EQ(GetKontoartName(-1), QString());
    // Case is ignored here, umlauts included, but the whole name must match: "Bank" is only a part
    // of entry 6 and falls back to 0, which is also the number of "Kundenkonto".
    EXPECT_EQ(GetKontoartNummer(s("ust")), 11);
    EXPECT_EQ(GetKontoartNummer(s("ERLÖSKONTO")), 1);
    EXPECT_EQ(GetKontoartNummer(s("Bank")), 0);
}

// The price field of every type and column; "-" marks an unused column.
TEST(TariffVocabulary, PriceFieldTable)
{
    // The rows below hold for the federal state the scope starts with; it is changed only after
    // the loop.
    ProgramValuesScope values;
    const char* G = "GRUNDGESCHOSSE";
    const char* H = "HAUPTBETRAG";
    const char* N = "NEBENBETRAG";
    const char* Z = "ZUSATZBETRAG";
    const char* O = "OBJEKTBETRAG";
    const char* M = "MINDESTBETRAG";
    const char* E = "EINZELZUSCHLAG";
    const char* P1 = "PREIS1";
    const char* P2 = "PREIS2";
    const char* P3 = "PREIS3";
    const char* P4 = "PREIS4";
    const char* _ = "";
    struct Row
    {
        int type;
        const char* columns[11];
    };
    // A column number means nothing without its type: ZUSATZBETRAG is column 3 for type 0 but
    // column 9 for type 24. Types without a name, such as 3, 18, 28 and -1, get the four basic
    // fields in columns 0 to 3.
    const Row rows[] = {
        {0, {G, H, N, Z, O, M, _, _, _, _, _}},     {1, {G, H, N, Z, M, _, _, _, _, _, _}},
        {2, {G, H, N, Z, _, _, _, _, _, _, _}},     {3, {G, H, N, Z, _, _, _, _, _, _, _}},
        {5, {G, H, N, Z, M, _, _, _, _, _, _}},     {6, {G, H, N, Z, O, M, _, _, _, _, _}},
        {7, {G, H, N, Z, O, M, _, _, _, _, _}},     {9, {G, H, N, Z, O, M, _, _, _, _, _}},
        {10, {G, H, N, Z, M, _, _, _, _, _, _}},    {11, {G, H, N, Z, O, _, _, _, _, _, _}},
        {13, {G, H, N, Z, O, E, _, _, _, _, _}},    {14, {G, H, N, Z, M, _, _, _, _, _, _}},
        {15, {G, H, N, Z, O, E, _, _, _, _, _}},    {16, {G, H, N, Z, O, E, _, _, _, _, _}},
        {17, {G, H, N, Z, P1, P2, P3, _, _, _, _}}, {18, {G, H, N, Z, _, _, _, _, _, _, _}},
        {19, {G, H, N, Z, O, _, _, _, _, _, _}},    {20, {G, H, N, O, P1, P2, P3, _, _, _, _}},
        {21, {G, H, N, E, O, M, P1, P2, _, _, _}},  {22, {G, H, E, Z, M, _, _, _, _, _, _}},
        {23, {G, H, N, Z, O, _, _, _, _, _, _}},    {24, {G, H, N, O, M, P1, P2, P3, P4, Z, E}},
        {25, {G, H, N, Z, O, M, _, _, _, _, _}},    {26, {G, H, N, Z, O, _, _, _, _, _, _}},
        {27, {G, H, N, Z, O, _, _, _, _, _, _}},    {28, {G, H, N, Z, _, _, _, _, _, _, _}},
        {-1, {G, H, N, Z, _, _, _, _, _, _, _}},
    };
    for (const Row& row : rows)
        for (int column = 0; column <= 10; ++column)
            EXPECT_EQ(GetTarifPreisFeld(row.type, column), s(row.columns[column]))
                << "type " << row.type << " column " << column;
    // Type 24 is the one row that uses all eleven columns, so 11 and -1 test the column limits and
    // not merely an unused column.
    EXPECT_EQ(GetTarifPreisFeld(24, 11), QString());
    EXPECT_EQ(GetTarifPreisFeld(24, -1), QString());

    // the federal state 6 shows the single-sweep surcharge in the ordinary tariff
    values.federalState = 6;
    // The surcharge is inserted at column 5 and pushes MINDESTBETRAG from 5 to 6. Type 19 keeps
    // its empty column 5, so the state does not affect every type.
    EXPECT_EQ(GetTarifPreisFeld(0, 5), s(E));
    EXPECT_EQ(GetTarifPreisFeld(0, 6), s(M));
    EXPECT_EQ(GetTarifPreisFeld(19, 5), QString());
}

TEST(TariffVocabulary, FieldCaptionsAndHints)
{
    ProgramValuesScope values;
    // The caption depends on the type as well as the field: HAUPTBETRAG reads "Hauptbetrag" for
    // type 0, "Grundgebühr" for type 1 and "<4 Gesch" for type 6. Field names are matched without
    // regard to case. The captions are not derived from the price table: type 23 has one for
    // MINDESTBETRAG, which is not among its columns above.
    const struct
    {
        int type;
        const char *field, *caption, *hint;
    } cases[] = {
        {0, "HAUPTBETRAG", "Hauptbetrag", "Sockelbetrag für die Kehrung (Betrag ohne Geschosse)"},
        {27, "grundgeschosse", "GG", "Anzahl der im Grundbetrag enthaltenen Nebenleistungen"},
        {19, "ZUSATZBETRAG", "Sonderpreis", "Betrag für gelbes Kästchen"},
        {23, "MINDESTBETRAG", "Mindestbetrag", "Mindestbetrag pro Monat"},
        {0, "EINZELZUSCHLAG", "", ""}, // only in federal state 6
        {0, "PREIS1", "", ""},
        {1, "HAUPTBETRAG", "Grundgebühr", "Jahresgrundgebühr"},
        {14, "NEBENBETRAG", "Kehrgebühr", "Betrag pro Geschoss"},
        {1, "OBJEKTBETRAG", "", ""},
        {5, "NEBENBETRAG", "Nebenbetrag", "Betrag pro Nebenleistung (wird mit GM multipliziert)"},
        {5, "MINDESTBETRAG", "Mindestbetrag", "Mindestens verrechneter Betrag"},
        {6, "HAUPTBETRAG", "<4 Gesch", "Kehrgebühr unter 4 Geschossen"},
        {25, "MINDESTBETRAG", "Erschwernis", "Erschwerniszuschlag"},
        {7, "OBJEKTBETRAG", "Verwaltung", "Verwaltungsgebühr/Fixkostengrundtarif"},
        {9, "OBJEKTBETRAG", "ab 2 Fängen", "Betrag ab zwei Rauchfängen"},
        {9, "MINDESTBETRAG", "Mindestbetrag", "Mindestkehrgebühr pro Monat"},
        {10, "NEBENBETRAG", "pro kW", "Betrag pro kW"},
        {26, "OBJEKTBETRAG", "Objektgebühr", "Objektgebühr/Verwaltungsgebühr"},
        {13, "EINZELZUSCHLAG", "Hauptüberpr", "Prozentbetrag für die Hauptüberprüfung (5%)"},
        {15, "EINZELZUSCHLAG", "", ""},
        {16, "ZUSATZBETRAG", "Unb.Fang", "Betrag für unbenutzen Rauchfang (gelbes Kästchen)"},
        {17, "PREIS3", "Obj.Tar3", "Objektgebühr für 1 Kehrung"},
        {20, "OBJEKTBETRAG", "Geschoss3", "Betrag für Geschoss (3.. Kehrungen)"},
        {21, "PREIS2", "Entsch.Verr.",
         "Muss 1 sein, damit die Aufwandsentschädigung verrechnet wird. Bei 0 wird volle Kehrung verrechnet, "
         "bei 2 wird nichts verrechnet"},
        {22, "GRUNDGESCHOSSE", "Mindestarbeitszeit", "Mindestens verrechnete Arbeitszeit in Minuten"},
        {24, "PREIS4", "12x Überpr.", "Einzelpreis bei zwölf Überprüfungen"},
        {24, "Grundgeschosse", "Inklud. Höhe", "Anzahl der Meter ohne Zuschlag (12)"},
        {2, "HAUPTBETRAG", "", ""},
        {99, "HAUPTBETRAG", "", ""},
    };
    for (const auto& c : cases) {
        // Both outputs start with a leftover text, so a call that finds nothing must empty them;
        // leaving them untouched would fail the rows with empty expectations.
        QString caption = s("alt"), hint = s("alt");
        GetTarifFeldText(c.type, s(c.field), caption, hint);
        EXPECT_EQ(caption, s(c.caption)) << c.type << " " << c.field;
        EXPECT_EQ(hint, s(c.hint)) << c.type << " " << c.field;
    }

    values.federalState = 6;
    QString caption, hint;
    GetTarifFeldText(0, s("EINZELZUSCHLAG"), caption, hint);
    EXPECT_EQ(caption, s("EinzelZS"));
    EXPECT_EQ(hint, s("Einzelkehrungszuschlag (20%)"));
    // In this state the surcharge caption is not tied to type 0, and the lower-case field name
    // finds it too.
    GetTarifFeldText(5, s("einzelzuschlag"), caption, hint);
    EXPECT_EQ(caption, s("EinzelZS"));
}

} // namespace
