/*
 * Answers the tariff editor's lookups from constant tables and one switch. Two tables of numbers
 * and names serve both directions by a linear search. GetTarifPreisFeld turns a tariff type and
 * column into a price field, and GetTarifFeldText turns a type and field into caption and hint, so
 * a change to the fields of a type concerns both the switch and fieldGroups. The only outside
 * input is the configured federal state, which is read again on each call that needs it.
 */
#include "foundation/prices/TariffVocabulary.h"

#include "foundation/texts/ProgramValues.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// The federal state whose tariffs carry the single-sweep surcharge in the ordinary tariff types.
constexpr int LandEinzelzuschlag = 6;

// One row of a number table. The names are UTF-8 and have to go through fromUtf8, or the umlauts
// would be garbled.
struct NamedNumber
{
    int number;
    const char* name;
};

// Each row carries its own number, so gaps are allowed and the order of the rows is free: 3, 4, 8,
// 12 and 18 have no row and read as "Unbekannt". A name must stay unique, since the search by name
// returns the first match.
const NamedNumber tariftypen[] = {
    {0, "Normaler"},          {1, "Jahresgrundgebühr"},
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
    {27, "Verrechnungstext"},
};

// The numbers run from 0 to 14 without a gap, but the lookup still goes by the stored number and
// not by position. Two names must differ by more than case, because GetKontoartNummer ignores it.
const NamedNumber kontoarten[] = {
    {0, "Kundenkonto"},
    {1, "Erlöskonto"},
    {2, "Erlösberichtigungen"},
    {3, "Storno, Uneinbringlich"},
    {4, "Mahnspesen, Verzugszinsen"},
    {5, "Inkasso"},
    {6, "Eingang (Bank)"},
    {7, "Eingang (Kassa)"},
    {8, "Finanzamt (Ust, etc.)"},
    {9, "Akonto (ohne Ust)"},
    {10, "FIBU"},
    {11, "Ust"},
    {12, "Vorsteuer"},
    {13, "Privat"},
    {14, "Lieferantenkonto"},
};

// The table length N is deduced, so a new row needs no other change. A number without a row gives
// an empty string, which GetTariftypName replaces by "Unbekannt" and GetKontoartName passes on.
template <size_t N> QString numberName(const NamedNumber (&table)[N], int number)
{
    for (const NamedNumber& entry : table)
        if (entry.number == number) return QString::fromUtf8(entry.name);
    return QString();
}

// The result 0 has two meanings: it is the number of the first row in both tables and the answer
// for a name that is not found. "Unbekannt" therefore comes back as type 0, and a caller that must
// tell the cases apart has to check the name itself.
template <size_t N> int numberOf(const NamedNumber (&table)[N], const QString& name, Qt::CaseSensitivity cs)
{
    for (const NamedNumber& entry : table)
        if (QString::compare(QString::fromUtf8(entry.name), name, cs) == 0) return entry.number;
    return 0;
}

// A template because it searches both the vector of a FieldGroup and the initializer_list of
// isOneOf.
template <typename List> bool contains(const List& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool isOneOf(int value, std::initializer_list<int> values)
{
    return contains(values, value);
}

// ---- captions and hints of the price fields

enum class Only
{
    Always,
    Land6,  // only where the configured federal state is 6
    Type13, // only for tariff type 13 within its group
};

// The text of one price field within one group. The same field carries different meanings, for
// example ZUSATZBETRAG is the special price for type 0 but the price of an additional connecting
// piece for type 24, so a text cannot hang on the field name alone.
struct FieldText
{
    const char* field;
    const char* caption;
    const char* hint;
    // Rows that name no condition apply in every state and to every type of their group.
    Only only = Only::Always;
};

struct FieldGroup
{
    // A type belongs in one group only: the lookup stops at the first group that lists it, and
    // rows in a later group would not be reached.
    std::vector<int> types;
    std::vector<FieldText> fields;
};

// The texts several types share.
constexpr const char* HCaption = "Hauptbetrag";
constexpr const char* HHint = "Sockelbetrag für die Kehrung (Betrag ohne Geschosse)";
constexpr const char* GGCaption = "GG";
constexpr const char* GGHint = "Anzahl der im Grundbetrag enthaltenen Geschosse";
constexpr const char* NBCaption = "Nebenbetrag";
constexpr const char* NBHint = "Betrag pro Geschoss/Zusätzliche Meter/kW";
constexpr const char* SPCaption = "Sonderpreis";
constexpr const char* SPHint = "Betrag für gelbes Kästchen";
constexpr const char* MKCaption = "Mindestbetrag";
constexpr const char* MKHint = "Mindestkehrgebühr pro Monat";

// The field names must equal those GetTarifPreisFeld returns, apart from case, or the field
// appears without a caption. Type 2 has a name but no group, so its texts stay empty, as they do
// for the numbers without a name.
const FieldGroup fieldGroups[] = {
    {{0, 19, 23, 27},
     {{"HAUPTBETRAG", HCaption, HHint},
      {"GRUNDGESCHOSSE", "GG", "Anzahl der im Grundbetrag enthaltenen Nebenleistungen"},
      {"NEBENBETRAG", NBCaption, NBHint},
      {"ZUSATZBETRAG", SPCaption, SPHint},
      {"OBJEKTBETRAG", "Objektgebühr", "Objektgebühr/Verwaltungsgebühr/Fixkostengrundtarif"},
      {"MINDESTBETRAG", "Mindestbetrag", "Mindestbetrag pro Monat"},
      {"EINZELZUSCHLAG", "EinzelZS", "Einzelkehrungszuschlag (20%)", Only::Land6}}},
    {{1, 14},
     {{"HAUPTBETRAG", "Grundgebühr", "Jahresgrundgebühr"},
      {"GRUNDGESCHOSSE", GGCaption, GGHint},
      {"NEBENBETRAG", "Kehrgebühr", "Betrag pro Geschoss"},
      {"ZUSATZBETRAG", SPCaption, SPHint}}},
    {{5},
     {{"HAUPTBETRAG", "Hauptbetrag", "Grundbetrag"},
      {"GRUNDGESCHOSSE", "GG", "Anzahl der im Grundbetrag enthaltenen Nebenleistungen"},
      {"NEBENBETRAG", "Nebenbetrag", "Betrag pro Nebenleistung (wird mit GM multipliziert)"},
      {"ZUSATZBETRAG", SPCaption, SPHint},
      {"OBJEKTBETRAG", "Objektgebühr", "Objektgebühr/Verwaltungsgebühr/Fixkostengrundtarif"},
      {"EINZELZUSCHLAG", "EinzelZS", "Einzelkehrungszuschlag (20%)", Only::Land6},
      {"MINDESTBETRAG", "Mindestbetrag", "Mindestens verrechneter Betrag"}}},
    {{6, 25},
     {{"HAUPTBETRAG", "<4 Gesch", "Kehrgebühr unter 4 Geschossen"},
      {"NEBENBETRAG", ">4 Gesch", "Kehrgebühr über 4 Geschossen"},
      {"ZUSATZBETRAG", SPCaption, SPHint},
      {"GRUNDGESCHOSSE", GGCaption, GGHint},
      {"OBJEKTBETRAG", "Verwaltung", "Verwaltungsgebühr/Fixkostengrundtarif"},
      {"MINDESTBETRAG", "Erschwernis", "Erschwerniszuschlag"}}},
    {{7},
     {{"HAUPTBETRAG", HCaption, HHint},
      {"NEBENBETRAG", NBCaption, NBHint},
      {"GRUNDGESCHOSSE", GGCaption, GGHint},
      {"ZUSATZBETRAG", SPCaption, SPHint},
      {"OBJEKTBETRAG", "Verwaltung", "Verwaltungsgebühr/Fixkostengrundtarif"},
      {"MINDESTBETRAG", "Erschwernis", "Erschwerniszuschlag"}}},
    {{9},
     {{"HAUPTBETRAG", HCaption, HHint},
      {"NEBENBETRAG", NBCaption, NBHint},
      {"GRUNDGESCHOSSE", GGCaption, GGHint},
      {"ZUSATZBETRAG", SPCaption, SPHint},
      {"OBJEKTBETRAG", "ab 2 Fängen", "Betrag ab zwei Rauchfängen"},
      {"MINDESTBETRAG", MKCaption, MKHint}}},
    {{10},
     {{"HAUPTBETRAG", HCaption, HHint},
      {"GRUNDGESCHOSSE", "GG", "Anzahl der im Grundbetrag enthaltenen kW"},
      {"ZUSATZBETRAG", SPCaption, SPHint},
      {"NEBENBETRAG", "pro kW", "Betrag pro kW"},
      {"MINDESTBETRAG", MKCaption, MKHint}}},
    {{11, 26},
     {{"HAUPTBETRAG", HCaption, HHint},
      {"GRUNDGESCHOSSE", GGCaption, GGHint},
      {"NEBENBETRAG", NBCaption, NBHint},
      {"ZUSATZBETRAG", SPCaption, SPHint},
      {"OBJEKTBETRAG", "Objektgebühr", "Objektgebühr/Verwaltungsgebühr"}}},
    {{13, 15, 16},
     {{"EINZELZUSCHLAG", "Hauptüberpr", "Prozentbetrag für die Hauptüberprüfung (5%)", Only::Type13},
      {"HAUPTBETRAG", HCaption, HHint},
      {"NEBENBETRAG", "Nebenbetrag", "Betrag pro Geschoss/kW"},
      {"GRUNDGESCHOSSE", GGCaption, GGHint},
      {"ZUSATZBETRAG", "Unb.Fang", "Betrag für unbenutzen Rauchfang (gelbes Kästchen)"},
      {"OBJEKTBETRAG", "Bearb.geb.", "Bearbeitungsgebühr für benützten Kamin"}}},
    {{17},
     {{"HAUPTBETRAG", HCaption, HHint},
      {"NEBENBETRAG", NBCaption, NBHint},
      {"ZUSATZBETRAG", SPCaption, SPHint},
      {"GRUNDGESCHOSSE", "GG", "Im Grundpreis enthaltene Höhe (im Meter) (=12)"},
      {"PREIS1", "Obj.Tar1", "Objektgebühr für 4 oder mehr Kehrungen"},
      {"PREIS2", "Obj.Tar2", "Objektgebühr für 2 oder 3 Kehrungen"},
      {"PREIS3", "Obj.Tar3", "Objektgebühr für 1 Kehrung"}}},
    {{20},
     {{"HAUPTBETRAG", "Geschoss1", "Betrag für Geschoss (1 Kehrung)"},
      {"NEBENBETRAG", "Geschoss2", "Betrag für Geschoss (2 Kehrungen)"},
      {"GRUNDGESCHOSSE", GGCaption, GGHint},
      {"OBJEKTBETRAG", "Geschoss3", "Betrag für Geschoss (3.. Kehrungen)"},
      {"PREIS1", "Preis1", "Jahresgebühr für eine Kehrung"},
      {"PREIS2", "Preis2", "Jahresgebühr für zwei Kehrungen"},
      {"PREIS3", "Preis3", "Jahresgebühr für drei oder mehr Kehrungen"}}},
    {{21},
     {{"HAUPTBETRAG", HCaption, HHint},
      {"NEBENBETRAG", NBCaption, NBHint},
      {"GRUNDGESCHOSSE", GGCaption, GGHint},
      {"EINZELZUSCHLAG", "Überprüfung", "Preisminderung für Überprüfungen in Prozent"},
      {"OBJEKTBETRAG", "Objektgebühr", "Objektgebühr pro Haus und Jahr"},
      {"MINDESTBETRAG", "Erschwernis", "Betrag Erschwerniszuschlag"},
      {"PREIS1", "Aufwandsentschädigung",
       "Prozent des Kehrtarifs als Aufwandsentschädigung für nicht erfolgte Kehrung (rot)"},
      {"PREIS2", "Entsch.Verr.",
       "Muss 1 sein, damit die Aufwandsentschädigung verrechnet wird. Bei 0 wird volle Kehrung "
       "verrechnet, bei 2 wird nichts verrechnet"}}},
    {{22},
     {{"HAUPTBETRAG", "Stundensatz", "Preis für 1 Stunde Arbeitszeit"},
      {"EINZELZUSCHLAG", "Minuteneinheiten",
       "Anzahl der Minuten für eine Einheit (Wird mit dem Feld GM multipliziert)"},
      {"ZUSATZBETRAG", "Sonderpreis", "Reduzierter Stundensatz für gelbes Kästchen"},
      {"GRUNDGESCHOSSE", "Mindestarbeitszeit", "Mindestens verrechnete Arbeitszeit in Minuten"},
      {"MINDESTBETRAG", MKCaption, MKHint}}},
    {{24},
     {{"HAUPTBETRAG", "1x Überpr.", "Preis für eine Überprüfung"},
      {"NEBENBETRAG", "2x Überpr.", "Einzelpreis bei zwei Überprüfungen"},
      {"OBJEKTBETRAG", "3x Überpr.", "Einzelpreis bei drei Überprüfungen"},
      {"MINDESTBETRAG", "4x Überpr.", "Einzelpreis bei vier Überprüfungen"},
      {"PREIS1", "5x Überpr.", "Einzelpreis bei fünf Überprüfungen"},
      {"PREIS2", "6x Überpr.", "Einzelpreis bei sechs Überprüfungen"},
      {"PREIS3", "8x Überpr.", "Einzelpreis bei acht Überprüfungen"},
      {"PREIS4", "12x Überpr.", "Einzelpreis bei zwölf Überprüfungen"},
      {"ZUSATZBETRAG", "Verbindungsstück", "Preis für zusätzliches Verbindungsstück"},
      {"EINZELZUSCHLAG", "Meterzuschlag", "Zuschlag für jedes Meter über 12m"},
      {"GRUNDGESCHOSSE", "Inklud. Höhe", "Anzahl der Meter ohne Zuschlag (12)"}}},
};

// Decides whether a conditional row counts for this call. Type13 exists because type 13 shares its
// group with 15 and 16, which get every other text of the group but not the one for the main
// inspection.
bool applies(Only only, int tariftyp)
{
    switch (only) {
    case Only::Land6:
        return ReadFederalState() == LandEinzelzuschlag;
    case Only::Type13:
        return tariftyp == 13;
    case Only::Always:
        break;
    }
    return true;
}

} // namespace

QString GetTariftypName(int tariftyp)
{
    const QString name = numberName(tariftypen, tariftyp);
    return name.isEmpty() ? QStringLiteral("Unbekannt") : name;
}

int GetTariftypNummer(const QString& name)
{
    return numberOf(tariftypen, name, Qt::CaseSensitive);
}

QString GetKontoartName(int kontoart)
{
    return numberName(kontoarten, kontoart);
}

int GetKontoartNummer(const QString& name)
{
    return numberOf(kontoarten, name, Qt::CaseInsensitive);
}

// Columns 0 and 1 are the same for all types; from column 2 on the type decides. Type 24 is the
// only one that fills all eleven: after GRUNDGESCHOSSE, HAUPTBETRAG, NEBENBETRAG, OBJEKTBETRAG and
// MINDESTBETRAG come PREIS1 to PREIS4 in columns 5 to 8, then ZUSATZBETRAG and EINZELZUSCHLAG.
QString GetTarifPreisFeld(int t, int column)
{
    // Matters for type 0 only: in state 6 EINZELZUSCHLAG takes column 5 and moves MINDESTBETRAG to
    // column 6, while elsewhere MINDESTBETRAG stands in column 5 and column 6 is empty.
    const bool land6 = ReadFederalState() == LandEinzelzuschlag;
    // This start value is the answer for a column outside 0..10 and for types that columns 5 and 6
    // do not list.
    const char* field = "";
    switch (column) {
    case 0:
        field = "GRUNDGESCHOSSE";
        break;
    case 1:
        field = "HAUPTBETRAG";
        break;
    case 2:
        field = t == 22 ? "EINZELZUSCHLAG" : "NEBENBETRAG";
        break;
    case 3:
        // Types 20 and 24 show OBJEKTBETRAG here already, so their column 4 has to offer another
        // field.
        field = isOneOf(t, {20, 24}) ? "OBJEKTBETRAG" : t == 21 ? "EINZELZUSCHLAG" : "ZUSATZBETRAG";
        break;
    case 4:
        // The last branch gives OBJEKTBETRAG to every type not caught before, such as 0, 6 or 11.
        // The unused numbers and those outside 0..27 must therefore be excluded first, and a new
        // type 28 would stay empty here until the bound is raised.
        if (isOneOf(t, {1, 5, 10, 14, 22, 24}))
            field = "MINDESTBETRAG";
        else if (isOneOf(t, {2, 3, 4, 8, 12, 18}) || t < 0 || t > 27)
            field = "";
        else if (isOneOf(t, {17, 20}))
            field = "PREIS1";
        else
            field = "OBJEKTBETRAG";
        break;
    case 5:
        // Unlike column 4 there is no final else, so a type that is not listed, such as 11, leaves
        // the column empty.
        if (t == 0)
            field = land6 ? "EINZELZUSCHLAG" : "MINDESTBETRAG";
        else if (isOneOf(t, {6, 7, 9, 21, 25}))
            field = "MINDESTBETRAG";
        else if (isOneOf(t, {13, 15, 16}))
            field = "EINZELZUSCHLAG";
        else if (isOneOf(t, {17, 20}))
            field = "PREIS2";
        else if (t == 24)
            field = "PREIS1";
        break;
    case 6:
        // Types 17 and 20 end here, with PREIS1 to PREIS3 in columns 4 to 6. Type 21 starts its
        // PREIS fields only now, because EINZELZUSCHLAG, OBJEKTBETRAG and MINDESTBETRAG fill its
        // columns 3 to 5.
        if (t == 0)
            field = land6 ? "MINDESTBETRAG" : "";
        else if (isOneOf(t, {17, 20}))
            field = "PREIS3";
        else if (t == 21)
            field = "PREIS1";
        else if (t == 24)
            field = "PREIS2";
        break;
    case 7:
        field = t == 24 ? "PREIS3" : t == 21 ? "PREIS2" : "";
        break;
    case 8:
        field = t == 24 ? "PREIS4" : "";
        break;
    case 9:
        field = t == 24 ? "ZUSATZBETRAG" : "";
        break;
    case 10:
        field = t == 24 ? "EINZELZUSCHLAG" : "";
        break;
    default:
        break;
    }
    return QString::fromLatin1(field);
}

// Both outputs are emptied before the search, so a caller never keeps the text of an earlier
// field. For the same reason field must not be the same string object as caption or hint.
void GetTarifFeldText(int tariftyp, const QString& field, QString& caption, QString& hint)
{
    caption.clear();
    hint.clear();
    for (const FieldGroup& group : fieldGroups) {
        if (!contains(group.types, tariftyp)) continue;
        for (const FieldText& text : group.fields) {
            // A row whose condition fails is skipped and does not end the search, so a later row
            // for the same field could still supply the text.
            if (field.compare(QLatin1String(text.field), Qt::CaseInsensitive) != 0 ||
                !applies(text.only, tariftyp))
                continue;
            caption = QString::fromUtf8(text.caption);
            hint = QString::fromUtf8(text.hint);
            return;
        }
        // The group of the type has been searched without a match, and no other group may answer
        // for it.
        return;
    }
}
