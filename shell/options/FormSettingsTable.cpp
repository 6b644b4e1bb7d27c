/*
 * Holds, as one constant table, the description of the controls of an options window: where each
 * sits, its caption, the option number it stands for, how it is shown and how its state becomes a
 * stored value. Three functions give access to the table: one hands out a view of all rows, one
 * finds a row by control name, and one turns a row's packed item string into a list. Callers
 * typically take a row from either of the first two and pass it to the third. Nothing here changes
 * at run time, so the calls need no particular order and share no mutable state.
 */
#include "shell/options/FormSettings.h"

#include <QString>
#include <QStringList>
#include <iterator>

namespace {

using K = TSettingsKind;
using R = TSettingsRule;

// The page strings are constants so that the rows of a page carry exactly the same text, trailing
// blanks included; a row that spelled it out with one blank more or less would name a different
// page. This one goes with four sub-pages: "Allgemeines", "Abrechnung", "Sonstiges" and "Mobile".
constexpr const char* kProg = "Programmoptionen   ";
// The trailing blanks also keep this text distinct from the sub-page "Anzeige", which is written
// without them. Code that trims or compares these strings must not confuse the two levels. The
// other sub-pages used with it are "Farben" and "Sortierung".
constexpr const char* kAnz = "Anzeige    ";
// Rows with this page leave both SubPage and Group empty, so their controls sit directly on the
// page. Code that walks the table therefore has to cope with a page that has no second level.
constexpr const char* kDruck = "Druckoptionen   ";
// Like the print page, this one is used with an empty SubPage and Group. Its rows are all plain
// text edits that store the text as it stands, so a new text option needs only a name, a caption
// and an unused option number.
constexpr const char* kTexte = "Texte     ";

// "|" is itself a separator, so this list is split at the blanks.
constexpr const char* kSeparators = "(TAB) (Return) | # @ ~ * < > { } [ ] ; $ \\";
// The two literals are joined by the language with no "|" between them, so "Aliquot
// Jahresabschluss" is a single entry. Counting from 0, SammelNr is 0, that joined entry is 5,
// Ortsklasse is 6 and Kehrblattnr is 9. The combo boxes EDFeld1 to EDFeld3 (options 10 to 12)
// store the index and not the text, so inserting, removing or reordering entries changes the
// meaning of values already saved; append new ones at the end.
constexpr const char* kFelder = "SammelNr|Pauschale|Abrechnungsmodus|Abrechnung J/N|Bestätigung J/N|Aliquot  "
                                "Jahresabschluss|Ortsklasse|Firma|Gebiet|Kehrblattnr";
// Shared by RBSort, RBSortObjekt and RBSortRechnung, which store the item index as an integer:
// Objekt is 0, Kehrbl 1, Kdnr 2 and Adr 3. A change here alters all three groups at once, and a
// changed order gives saved numbers another meaning. RBSortPartei has a list of its own, so the
// same number stands for something else there.
constexpr const char* kSortListen = "Objekt|Kehrbl|Kdnr|Adr";

// Name identifies a row; Option does not, because several controls may share one option. RBSpesen1
// to RBSpesen3 share 184, each writing its own Extra while checked. For RBPlanAlt0 to RBPlanAlt3
// (option 266) Extra 0 is a real value, and the rows stand in the order 0, 1, 3, 2, so the value
// must come from Extra and never from the position. The CBMOptions rows share 66 as a mask: with
// 1, 4 and 8 checked it is 13, which works only while each Extra is a distinct power of two.
// CBAbrModus is inverted: checked means "N".
const TSettingsControl kControls[] = {
    // Programmoptionen / Allgemeines
    {kProg, "Allgemeines", "", "EDJahr", "Bearbeitungsjahr:", 1, K::Number, R::Integer, 0, ""},
    {kProg, "Allgemeines", "Steuerdatei ", "EDTrennFeld", "Feld/Satz-Trennzeichen", 118, K::Separator, R::Text, 0,
     kSeparators},
    {kProg, "Allgemeines", "Steuerdatei ", "EDTrennSatz", "Feld/Satz-Trennzeichen", 119, K::Separator, R::Text, 0,
     kSeparators},
    {kProg, "Allgemeines", "", "CBWord", "Befunde mit Word öffnen", 117, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBDeleteOK", "Zeile nur mit Bestätigung löschen", 99, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBQuickLoad", "Schneller Ladevorgang", 57, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBSaldo", "Eingabemöglichkeit des Saldenstandes", 53, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBBefundNr", "Befundnummern fortlaufend vergeben", 52, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBAutoCalc", "Preisanzeige immer aktualisieren", 218, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBAutosave", "Automatisch Speichern", 103, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBMahnspesen", "Mahnspesen sofort verbuchen", 181, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBAusbuchenKorr", "Bank-Ausbuchen: Zweistellige Jahreszahlen akzeptieren", 182,
     K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBErsteRechnungBuchen", "Auf erste Rechnung buchen", 166, K::Check, R::YesNo, 0,
     ""},
    {kProg, "Allgemeines", "", "CBObjektNr", "Objektnummern fortlaufend vergeben", 26, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "", "CBStornokonto", "Eigenes Stornokonto", 185, K::Check, R::YesNo, 0, ""},
    {kProg, "Allgemeines", "Ausbuchung nicht bezahlter Mahnspesen:", "RBSpesen1", "Mahnspesen belassen", 184,
     K::Radio, R::RadioValue, 1, ""},
    {kProg, "Allgemeines", "Ausbuchung nicht bezahlter Mahnspesen:", "RBSpesen2", "stornieren", 184, K::Radio,
     R::RadioValue, 2, ""},
    {kProg, "Allgemeines", "Ausbuchung nicht bezahlter Mahnspesen:", "RBSpesen3", "Meldung bringen", 184, K::Radio,
     R::RadioValue, 3, ""},
    {kProg, "Allgemeines", "", "CBTarifChange", "Bezeichnung ändern bei Tarifänderung ", 135, K::Check, R::YesNo, 0,
     ""},

    // Programmoptionen / Abrechnung
    {kProg, "Abrechnung", "", "RGRunden", "Zuschläge anwenden auf ", 140, K::RadioGroup, R::IndexText, 0,
     "Gesamtsumme |Einzelpreis (Monatskehrung)|Einzelpreis außer Objektgeb."},
    {kProg, "Abrechnung", "", "CBBrutto", "Tarif brutto", 77, K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "Preisberechnung ", "CBAbrModus", "Proberechnung", 86, K::Check, R::NoYes, 0, ""},
    {kProg, "Abrechnung", "Preisberechnung ", "EDVonMonat", "Von-Bis Monat:", 88, K::Edit, R::Text, 0, ""},
    {kProg, "Abrechnung", "Preisberechnung ", "EDBisMonat", "Von-Bis Monat:", 89, K::Edit, R::Text, 0, ""},
    {kProg, "Abrechnung", "Preisberechnung ", "CBPauschal", "Pauschalbeträge ignorieren", 87, K::Check, R::YesNo, 0,
     ""},
    {kProg, "Abrechnung", "", "EDZahlungsfrist", "Zahlungsfrist:", 92, K::Number, R::Integer, 0, ""},
    {kProg, "Abrechnung", "", "CBObjGebVoll", "Verwaltungsgebühr zum ersten Kehrmonat rechnen", 95, K::Check,
     R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CB30Prozent", "30% Klausel aktivieren", 179, K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "RBLeistBez", "Rechnungstext ", 54, K::RadioGroup, R::IndexText, 0,
     "aus der Leistung|aus dem Tarif|Rechnungstext aus Leistung"},
    {kProg, "Abrechnung", "", "EDMindest", "Mindestbetrag:", 80, K::Edit, R::Amount, 0, ""},
    {kProg, "Abrechnung", "", "CBBearbeitungsgeb", "Bearbeitungsgebühr zum letzten Kehrmonat rechnen", 96, K::Check,
     R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CBEuroAbRunden", "Auf Euro abrunden", 242, K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CBBruttoRech", "Einzelpreise / Pauschalbeträge brutto", 97, K::Check, R::YesNo, 0,
     ""},
    {kProg, "Abrechnung", "", "CBBruttoDruck", "Rechnungsdruck brutto", 241, K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "EDSkonto", "Skonto:", 244, K::Number, R::Integer, 0, ""},
    {kProg, "Abrechnung", "", "CBEinzelZuschlag", "Einzelkehrungszuschlag einrechnen", 141, K::Check, R::YesNo, 0,
     ""},
    {kProg, "Abrechnung", "", "RBRunden", "Runden ", 149, K::RadioGroup, R::IndexText, 0,
     "Nicht runden|Kaufm. runden|Abrunden|Aufrunden"},
    {kProg, "Abrechnung", "", "CBPauschaleDetail", "Pauschalrechnungen detaillieren", 23, K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CBBankExtra", "Bankeinzug auf Extrarech.", 162, K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CBJahresendabrechnung", "Jahresendabrechnung auch bei bereits verrechneten Objekten",
     155, K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "EDRK1", "Rech.Kreis:", 38, K::Number, R::Integer, 0, ""},
    {kProg, "Abrechnung", "", "EDRK2", "RK-Bar:", 39, K::Number, R::Integer, 0, ""},
    {kProg, "Abrechnung", "", "CBPlankehrungTirol", "Geplante nicht durchgeführte Kehrungen  berücksichtigen", 131,
     K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CBBarNurMonat", "Registrierkassa / Aufträge: Nur aktuelles Monat verrechnen", 259,
     K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CB100Proz", "-100% auf Rechnung nicht anführen", 267, K::Check, R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CBKeineBarRechnung", "Bar kassierte Aufträge nicht verrechnen", 271, K::Check,
     R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CBKehrpreisVorjahr", "\"Kehrpreis Vorjahr\" bei Deckelung anführen", 281, K::Check,
     R::YesNo, 0, ""},
    {kProg, "Abrechnung", "", "CBKundenrabatt", "Kundenrabatt in die Leistungszeile einrechnen (wie früher)", 282,
     K::Check, R::YesNo, 0, ""},

    // Programmoptionen / Sonstiges
    {kProg, "Sonstiges", "", "EDFrist", "Nachkontrolle:", 102, K::Number, R::Integer, 0, ""},
    {kProg, "Sonstiges", "", "EDMessungToleranz", "Toleranz Messung:", 49, K::Number, R::Integer, 0, ""},
    {kProg, "Sonstiges", "Terminplanung ", "CBZeit", "Arbeitzeit berechnen", 91, K::Check, R::YesNo, 0, ""},
    {kProg, "Sonstiges", "Terminplanung ", "CBUhrzeit", "Termine mit Uhrzeit ankündigen", 79, K::Check, R::YesNo, 0,
     ""},
    {kProg, "Sonstiges", "Terminplanung ", "EDStartZeit", "Arbeitszeit:", 58, K::Time, R::Text, 0, ""},
    {kProg, "Sonstiges", "Terminplanung ", "EDWegzeit", "Wegzeit pro Objekt:", 59, K::Number, R::Integer, 0, ""},
    {kProg, "Sonstiges", "Terminplanung ", "EDPauseStart", "Pause: ", 60, K::Time, R::Text, 0, ""},
    {kProg, "Sonstiges", "Terminplanung ", "EDPauseStop", "bis", 61, K::Time, R::Text, 0, ""},
    {kProg, "Sonstiges", "Terminplanung ", "EDEndeZeit", "bis", 62, K::Time, R::Text, 0, ""},
    {kProg, "Sonstiges", "", "RBCOEinheit", "Einheit für CO und NOx ", 63, K::RadioGroup, R::Integer, 0,
     "ppm|mg/m³|mg/kWh"},
    {kProg, "Sonstiges", "", "EDWatchDir", "Überwachtes Verzeichnis:", 150, K::Edit, R::Text, 0, ""},
    {kProg, "Sonstiges", "", "CBAlterPruefbericht", "Alten Prüfbericht verwenden", 255, K::Check, R::YesNo, 0, ""},
    {kProg, "Sonstiges", "", "EDBetriebNr", "Betrieb-Nr:", 153, K::Edit, R::Text, 0, ""},
    {kProg, "Sonstiges", "", "EDRisiko", "Risikoklassen:", 272, K::Edit, R::Text, 0, ""},
    {kProg, "Sonstiges", "", "EDRetourdaten", "Maske für Retourdaten:", 273, K::Edit, R::Text, 0, ""},
    {kProg, "Sonstiges", "", "RBMessung", "Mit Messung Aufgabe eintragen", 274, K::RadioGroup, R::Integer, 0,
     "Messung|Überprüfung"},
    {kProg, "Sonstiges", "", "RBGasdurchsatz", "Gasdurchsatz", 70, K::RadioGroup, R::Integer, 0, "m³/h|l/min"},

    // Programmoptionen / Mobile
    {kProg, "Mobile", "Optionen für MobileVexa:", "CBMOptions4", "Nicht durchgeführten Kehrungen verschieben", 66,
     K::Check, R::MobileBit, 4, ""},
    {kProg, "Mobile", "Optionen für MobileVexa:", "CBMOptions8", "Bei Verschiebung Routentermine verwenden", 66,
     K::Check, R::MobileBit, 8, ""},
    {kProg, "Mobile", "Optionen für MobileVexa:", "CBMOptions1", "Vorziehen zulassen", 66, K::Check, R::MobileBit, 1,
     ""},
    {kProg, "Mobile", "Optionen für MobileVexa:", "CBMOptions2", "Nachholen zulassen", 66, K::Check, R::MobileBit, 2,
     ""},
    {kProg, "Mobile", "", "EDGrenz1", "1. Grenzwert für durchgeführte Arbeitszeit:", 248, K::Number, R::Integer, 0,
     ""},
    {kProg, "Mobile", "", "EDGrenz2", "2. Grenzwert für durchgeführte Arbeitszeit:", 249, K::Number, R::Integer, 0,
     ""},
    {kProg, "Mobile", "", "CBMAdr", "Adressänderungen zulassen", 250, K::Check, R::YesNo, 0, ""},
    {kProg, "Mobile", "", "CBMLeist", "Leistungsänderungen zulassen", 251, K::Check, R::YesNo, 0, ""},

    // Anzeige / Farben (group "Kehrkennzeichen ")
    {kAnz, "Farben", "Kehrkennzeichen ", "PAColPlan", "Geplante Leistung: ", 2, K::Colour, R::Colour, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "PAColSoll", "Noch nicht erledigte Leistung: ", 3, K::Colour, R::Colour, 0,
     ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKZT", "", 170, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKZX", "", 253, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "PAColGemacht", "Erledigte Leistung: ", 4, K::Colour, R::Colour, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKZS", "", 171, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "PAColObjekt", "Nur Objektgebühr verrechnen: ", 5, K::Colour, R::Colour, 0,
     ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKZO", "", 172, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "CBMobO", "", 43, K::Check, R::YesNo, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "PAColVerweigert", "Kehrverweigerung: ", 6, K::Colour, R::Colour, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKZV", "", 173, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "CBMobV", "", 45, K::Check, R::YesNo, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "PAColGratis", "Gratisleistung: ", 7, K::Colour, R::Colour, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKZG", "", 174, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "CBMobG", "", 46, K::Check, R::YesNo, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "PAColSonder", "Sonderpreis: ", 8, K::Colour, R::Colour, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKZ2", "", 175, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "CBMob2", "", 44, K::Check, R::YesNo, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "PAColAbgerechnet", "Abgerechnete Monate: ", 9, K::Colour, R::Colour, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "PAColNichtAbgerechnet", "Nicht verrechnete Monate: ", 256, K::Colour,
     R::Colour, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKZD", "Deaktivierte Leistungen:", 176, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKHK", "Hauptkehrung:", 177, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKHK1", "Hauptkehrung (erledigt):", 178, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKHKA", "Sohle ausräumen:", 64, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "CBMobA", "", 40, K::Check, R::YesNo, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKHKB", "Zusätzliche Tätigkeit:", 65, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "CBMobB", "", 41, K::Check, R::YesNo, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "KKHKC", "Weitere zusätzliche Tätigkeit:", 246, K::Edit, R::Text, 0, ""},
    {kAnz, "Farben", "Kehrkennzeichen ", "CBMobC", "", 247, K::Check, R::YesNo, 0, ""},
    {kAnz, "Farben", "", "CBCalcVerweigerung", "Kehrverweigerung verrechnen", 100, K::Check, R::YesNo, 0, ""},
    {kAnz, "Farben", "", "CBCalcVerwObj", "Bei Kehrverweigerung nur Objektgebühr verrechnen", 25, K::Check, R::YesNo,
     0, ""},
    {kAnz, "Farben", "", "CBMonVerschiebung", "Nicht verrechnete Monate bei Verschiebung aktualisieren", 257,
     K::Check, R::YesNo, 0, ""},

    // Anzeige / Anzeige
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBAPartei", "Parteien ", 107, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBARauchfang", "Rauchfänge ", 108, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBAFeuerstaette", "Feuerstätten", 109, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBAMangel", "Mängel", 110, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBALeistung", "Leistungen", 112, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBAPreis", "Preise", 113, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBARechnung", "Rechnungen", 114, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBBefund", "Befunde", 115, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBInfo", "Info", 116, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBASkizzen", "Skizzen", 111, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBKorrespondenz", "Korrespondenz", 105, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBASonderarbeiten", "Sonderarbeiten", 142, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBAAngebot", "Angebote", 134, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Tabellen anzeigen ", "CBATouren", "Touren", 287, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "", "CBRechDetail", "Rechnungen zweizeilig", 90, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Leistungen", "CBDetail", "Details anzeigen", 83, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Leistungen", "CBAktiv", "Deaktivierte Leistungen", 85, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "Leistungen", "RBZusatz", "Zusatztext für Leistung ", 35, K::RadioGroup, R::IndexText, 0,
     "Kehrlistentext|Rechnungstext"},
    {kAnz, "Anzeige", "Leistungen", "RBKehrInfo", "Text oberes Kästchen ", 209, K::RadioGroup, R::IndexText, 0,
     "Mitarbeiter|Kehrinfo"},
    {kAnz, "Anzeige", "Alte Planleistungen anzeigen ab ", "RBPlanAlt0", "vorletztem Jahr", 266, K::Radio,
     R::RadioValue, 0, ""},
    {kAnz, "Anzeige", "Alte Planleistungen anzeigen ab ", "RBPlanAlt1", "letztem  Jahr", 266, K::Radio, R::RadioValue,
     1, ""},
    {kAnz, "Anzeige", "Alte Planleistungen anzeigen ab ", "RBPlanAlt3", "heuer", 266, K::Radio, R::RadioValue, 3, ""},
    {kAnz, "Anzeige", "Alte Planleistungen anzeigen ab ", "RBPlanAlt2", "nie", 266, K::Radio, R::RadioValue, 2, ""},
    {kAnz, "Anzeige", "", "EDFeld1", "Feld 1", 10, K::Combo, R::Integer, 0, kFelder},
    {kAnz, "Anzeige", "", "EDFeld2", "Feld 2", 11, K::Combo, R::Integer, 0, kFelder},
    {kAnz, "Anzeige", "", "EDFeld3", "Feld 3", 12, K::Combo, R::Integer, 0, kFelder},
    {kAnz, "Anzeige", "", "CBMessunginSonder", "Messungen in Sonderarb.", 24, K::Check, R::YesNo, 0, ""},
    {kAnz, "Anzeige", "", "EDZoom", "Zoomfaktor:", 245, K::Number, R::Integer, 0, ""},
    {kAnz, "Anzeige", "Anlagenexplorer ", "RBKessel", "Kesselanzeige ", 268, K::RadioGroup, R::IndexText, 0,
     "Bezeichnung|Hersteller/Type|Weitere Bez"},
    {kAnz, "Anzeige", "Anlagenexplorer ", "RBMangeltext", "Mängelanzeige ", 275, K::RadioGroup, R::IndexText, 0,
     "Mängeltitel|Mängeltext"},
    {kAnz, "Anzeige", "", "EDAnlFang", "Anlagenexplorer Rauchfang -/ Feuerstättenbezeichnung ", 285, K::Edit,
     R::Text, 0, ""},
    {kAnz, "Anzeige", "", "EDAnlFeuer", "", 286, K::Edit, R::Text, 0, ""},

    // Anzeige / Sortierung
    {kAnz, "Sortierung", "", "RGANZNummer", "Vorsortierung der Leistungen nach ", 84, K::RadioGroup, R::IndexText, 0,
     "Keine|Laufende Nummer|Rauchfangnummer|Türnummer|Tarifnummer|Wohnungsnummer (Wh)|Sortierung (Tarif)"},
    {kAnz, "Sortierung", "", "RBSort", "Sortierung Listen ", 210, K::RadioGroup, R::Integer, 0, kSortListen},
    {kAnz, "Sortierung", "", "RBSortObjekt", "Sortierung Objekte ", 164, K::RadioGroup, R::Integer, 0, kSortListen},
    {kAnz, "Sortierung", "", "RBSortRechnung", "Sortierung Rechnungen ", 165, K::RadioGroup, R::Integer, 0,
     kSortListen},
    {kAnz, "Sortierung", "", "RBSortPartei", "Sortierung Parteien ", 167, K::RadioGroup, R::Integer, 0,
     "Nr|WgsNr|St/G/Tür|Name"},
    {kAnz, "Sortierung", "", "CBRechSort", "Rechnungen in der Objektverwaltung nach Datum sortieren", 37, K::Check,
     R::YesNo, 0, ""},
    {kAnz, "Sortierung", "", "CBUhrzeitSort", "Listen nach Uhrzeit vorsortieren", 258, K::Check, R::YesNo, 0, ""},
    {kAnz, "Sortierung", "", "RGAnzZusatz", "Anzeige Zusatzinfo zu Leistungen (rechts)  ", 288, K::RadioGroup,
     R::IndexText, 0, "Keine|Lfd-Nr|Fangnr|Türnummer|Wohnung"},
    {kAnz, "Sortierung", "", "RGANZNummer2", "Weitere Sortierung der Leistung nach ", 67, K::RadioGroup,
     R::IndexText, 0, "Keine Sortierung|Laufende Nummer|Rauchfangnummer|Tarifnummer|Sortierung Tarif"},

    // Druckoptionen
    {kDruck, "", "", "EDTeilR1", "Text 1,2,3,4.Teilrechnung:", 200, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "EDTeilR2", "", 201, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "EDTeilR3", "", 202, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "EDTeilR4", "", 203, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "EDFuerZeit", "", 204, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "RGAbrZeitraum", "Abrechnungszeitraum ", 56, K::RadioGroup, R::IndexText, 0,
     "Von Monat-Bis Monat|Nur Bis Monat|Laut Text links|Automatisch"},
    {kDruck, "", "", "EDMahnung1", "1. Mahnung:", 205, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "EDMahnung2", "2. Mahnung:", 206, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "EDMahnung3", "", 207, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "EDMahnung4", "Inkasso:", 208, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "RGKBDatum", "Druck des Datums im Kehrbuch ", 196, K::RadioGroup, R::IndexText, 0,
     "Plandatum vordrucken|Nur Monate drucken|Kein Datum drucken"},
    {kDruck, "", "", "EDFaellig", "Fälligkeitstext:", 47, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "EDFaelligBankeinzug", "Bankeinzüge:", 48, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "CBParteiDrucken", "Parteiname drucken", 154, K::Check, R::YesNo, 0, ""},
    {kDruck, "", "", "CB3Mahnung", "3. Mahnung", 130, K::Check, R::YesNo, 0, ""},
    {kDruck, "", "", "EDZeit1", "Zeitformat Fixzeit:", 276, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "EDZeit2", "Zeitformat Wunschzeit:", 277, K::Edit, R::Text, 0, ""},
    {kDruck, "", "", "RGZahlungsreferenz", "Zahlungsreferenz für Retourdaten ", 289, K::RadioGroup, R::IndexText, 0,
     "Rechnungsnummer|Kundennummer"},

    // Texte
    {kTexte, "", "", "EDTxtZahlung", "Geleistete Zahlungen: ", 120, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDBuchEin", "Buchungseingang:", 121, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDMindestgeb", "Mindestgebühr/Monat:", 122, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDMindestJahr", "Mindesstgebühr/Jahr: ", 123, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDObjektGeb", "Objektgebühr: ", 124, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDObjektPausch", "Objektpauschale: ", 125, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDJahresgrundgeb", "Jahresgrundgebühr:", 126, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDEinzelZuschlag", "Einzelkehrungszuschlag: ", 127, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDRechnungsbetrag", "Jahresbetrag (aliquot):", 128, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDVerrechnet", "Bereits verrechnet:", 129, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDAusbrennen", "Ausbrennen:", 50, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDHauptueberpruefung", "Hauptüberprüfung:", 132, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDNebenGeb", "Nebengebäude:", 219, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDRundung", "Text Rundung:", 243, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDVerwendungszweck", "Verwendung Bankeinzug", 136, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDPost", "Postentgelt bezahlt:", 138, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDZession", "Zessionstext:", 137, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDTxtZuschlag", "Einleitung für Zuschlag:", 280, K::Edit, R::Text, 0, ""},
    {kTexte, "", "", "EDAufwandText", "Aufwandsentschädigung", 284, K::Edit, R::Text, 0, ""},
};

} // namespace

// The view points straight into the static table, so it and the addresses of its rows stay valid
// for the whole run and the caller owns nothing. Rows come in the order in which they are written
// above. The table consists of constants only and is set up before any code runs, so this may be
// called even while other static objects are being initialised.
std::span<const TSettingsControl> SettingsControls()
{
    // Both ends are taken from the array itself, so the length follows the table: a row added or
    // removed above is picked up without a count to maintain. Nothing is copied, which also means
    // that a row reached through the view has the same address as the one the search by name
    // returns.
    return {std::begin(kControls), std::end(kControls)};
}

// Looks a row up by its control name, such as "EDJahr", not by its caption or option number. The
// result points into the static table, so it must not be deleted and can be kept for as long as
// the program runs. For an option shared by several controls, each name leads to its own row with
// its own Extra.
const TSettingsControl* FindSettingsControl(const QString& name)
{
    // A plain walk from the top that stops at the first match, so a name entered twice would leave
    // the later row unreachable here; names have to stay unique. The comparison is case-sensitive
    // and reads the table's name as Latin-1. That suits the plain ASCII names in use, but a name
    // with an umlaut, stored as two bytes in UTF-8, would be read as two characters and would not
    // match.
    for (const TSettingsControl& c : kControls)
        if (name == QLatin1String(c.Name)) return &c;
    // A name without a row gives null, and so does an empty name, since no row has one. Callers
    // must test the result before reading a field, for instance when they look up a widget that is
    // not in the table.
    return nullptr;
}

// Works from Kind and Items alone, so the position of a string in the result is the item index
// that index-based rules store. For RBMessung, "Messung|Überprüfung" becomes two strings, with
// "Messung" at 0 and "Überprüfung" at 1. The list is built anew on every call and belongs to the
// caller.
QStringList SettingsItems(const TSettingsControl& c)
{
    // The items contain umlauts and signs such as "m³/h", so the bytes are decoded as UTF-8; read
    // as Latin-1, each of these would turn into two wrong characters. This relies on the literals
    // being stored as UTF-8 in the program.
    const QString items = QString::fromUtf8(c.Items);
    // Splitting an empty string would give a list with one empty string, not an empty list.
    // Without this exit, a check box or text edit, whose Items is "", would seem to have one blank
    // item.
    if (items.isEmpty()) return {};
    // This test has to come before the general split. Cut at "|", the separator list would fall
    // into two long pieces and lose the bar itself; cut at the blanks it gives 16 entries, from
    // "(TAB)" to the backslash, with "|" as the third. Empty parts are kept, so the list must have
    // exactly one blank between entries and none at either end, or a blank choice would appear.
    if (c.Kind == TSettingsKind::Separator) return items.split(QLatin1Char(' '));
    // Entries are not trimmed: "Gesamtsumme |Einzelpreis (Monatskehrung)|Einzelpreis außer
    // Objektgeb." gives three items with indexes 0 to 2, and the first keeps its trailing blank.
    // Compare such texts with care. Blanks inside an entry do no harm here, but a "|" cannot be
    // part of one, and a doubled or trailing "|" would add an empty item and so shift or extend
    // the indexes.
    return items.split(QLatin1Char('|'));
}
