/*
 * Holds the fixed data behind the main window's menus, tool bar, side panels and companion
 * programs, and hands it out as read-only spans. The tables are linked by strings: an item name in
 * a menu table is the key under which other tables give its window class, its report option or its
 * program. Option numbers form a second link, between the report and caption tables. Nothing
 * checks these links at compile time, so a renamed item must be changed in every table and in the
 * code that looks it up by name. The one function that reads changing state is ReportNameOfOption,
 * which turns an option into a report name.
 */
#include "shell/app/TMFTables.h"

#include "foundation/errors/MessageIds.h"
#include "shell/core/OptionsRegistry.h"

namespace tmf {

namespace {

// Each item here has its row in kWindows. The class cannot be derived from the item name:
// MENPreisschema leads to TFOSchema and MENTarifVerwaltung to TFOTarifArtikel. MENMangel opens
// TFOMangelkatalog, while the bus message MSG_OPEN_MANGELKATALOG opens another class,
// TFOFBMangelkatalog.
const MenuItemRow kStammdaten[] = {
    {"MENFirma", "Firmenstamm"},
    {"MENMandanten", "Mandantenverwaltung"},
    {"MENMitarbeiter", "Mitarbeiter"},
    {"MENPreisschema", "Musterrechnungen"},
    {"MENAllgemein", "Allgemeine Daten"},
    {"MENMangel", "Mängelkatalog"},
    {"MENTarifVerwaltung", "Tarifverwaltung"},
    {"MENRabattgruppen", "Rabattgruppen verwalten"},
    {"MENArtikelimport", "Artikel importieren"},
};

// TMF::HandleMessage looks up MENObjekt and MENSmsVersand by name and does nothing with the item
// if the lookup fails, so a renaming would go unnoticed there. MENFeuerbeschau leads to
// TFORechnungSonderarbeit, not to the TFOFeuerbeschau that MSG_OPEN_FEUERBESCHAU opens.
// MENAnlagenexplorer and MENPreise have no target in the window, report or companion tables.
const MenuItemRow kObjektverwaltung[] = {
    {"MENObjekt", "Objekte"},
    {"MENKunde", "Kunden"},
    {"MENAdrBuch", "Adressbuch"},
    {"MENBearbeitungsliste", "Bearbeitungsliste"},
    {"MENFeuerbeschau", "Feuerbeschau"},
    {"MENAnlagenexplorer", "Anlagenexplorer"},
    {"MENPreise", "Preisfenster anzeigen"},
    {"MENSmsVersand", "Sms-Versand"},
    {"MENCloud", "Cloud Änderungen"},
};

// The items mix three kinds of target: MENRechErstellen has a class in kWindows, MENDruckRechnung
// the option 230 in kReports, and MENeRechnung a program in kCompanions. Captions here are start
// texts. TMF::setItemCaptionForOption writes over those that have a row in kCaptions, so an empty
// option 143 turns "Eigener Druck 1" into "Eigene Rechnung 1". A row without the third value takes
// the default of MenuItemRow.
const MenuItemRow kRechnungslegung[] = {
    {"MENRechErstellen", "Rechnungen erstellen"},
    {"MENExtrarechnung", "Extrarechnungen erstellen"},
    {"MENVorschreibung", "Vorschreibungen erstellen"},
    {"MENAuftrag", "Aufträge verrechnen"},
    {"MENStatErneuern", "Kehrpreisestatistik erneuern"},
    {"MENBankeinzug", "Bankeinzüge erstellen (EDIFACT)", true},
    {"MENLastschrift", "SEPA-Lastschriften erstellen (XML)"},
    {"", ""},
    {"MENDruckRechnung", "Rechnungen drucken"},
    {"MENSammelrechnung", "Sammelrechnung drucken"},
    {"MENSpezial", "Spezialrechnungen drucken"},
    {"MENEmailrechnung", "EMailversand vorbereiten"},
    {"MENRechListe1", "Eigener Druck 1"},
    {"MENRechListe2", "Eigener Druck 2"},
    {"MENRechListe3", "Eigener Druck 3"},
    {"MENRechListe4", "Eigener Druck 4"},
    {"MENRechListe5", "Eigener Druck 5"},
    {"", ""},
    {"MENRechMahnung", "Mahnungen erstellen / Mahnvorschlagsliste drucken"},
    {"MENListeMahnungen", "Liste erstellter Mahnungen drucken"},
    {"MENMahnungDrucken", "Mahnungen drucken"},
    {"MENMahnungStornieren", "Mahnungen stornieren"},
    {"", ""},
    {"MENDruckRechProt", "Protokolle drucken"},
    {"MENRechnung", "Rechnungsübersicht"},
    {"MENRechStorno", "Rechnungen stornieren"},
    {"MENERechnungDrucken", "e-Rechnung drucken"},
    {"MENeRechnung", "e-Rechnung erstellen"},
    {"MENNachverrechnung", "Nachverrechnung", true},
};

// The items up to MENACLExport have a window class, those from MENSaldenliste on a report option.
// MENSaldenliste, MENJournal and MENTagessummen have no row in kCaptions, so a change of their
// options 239, 236 and 238 leaves the captions alone, while MENBuchListe1 to MENBuchListe3 take
// the text of theirs.
const MenuItemRow kBuchung[] = {
    {"MENRechUebernehmen", "Rechnungen übernehmen"},
    {"MENRechAusbuchen", "Rechnungen ausbuchen"},
    {"MENBank", "Rechnungen mit Bankdatei ausbuchen"},
    {"MENBeleg", "Belegübersicht"},
    {"MENMonatsabschluss", "Monatsabschluß durchführen"},
    {"MENACLExport", "ACL Datenexport"},
    {"", ""},
    {"MENSaldenliste", "Saldenliste drucken"},
    {"MENJournal", "Buchungsjournal"},
    {"MENTagessummen", "Tagessummenjournal"},
    {"MENBuchListe1", "Eigenes Journal 1"},
    {"MENBuchListe2", "Eigenes Journal 2"},
    {"MENBuchListe3", "Eigenes Journal 3"},
};

// The journals' option numbers do not run on: 1 to 6 have 156 to 161, but 7 to 10 have 16 to 19.
// The number must be looked up in kReports; counting on from 156 would give 162 for journal 7
// instead of 16.
const MenuItemRow kFibu[] = {
    {"MENStapelbuchen", "FIBU (Stapelbuchen)"},
    {"MENUmbuchung", "FIBU Umbuchungen"},
    {"", ""},
    {"MENFIBUJournal1", "FIBU Journal 1"},
    {"MENFIBUJournal2", "FIBU Journal 2"},
    {"MENFIBUJournal3", "FIBU Journal 3"},
    {"MENFIBUJournal4", "FIBU Journal 4"},
    {"MENFIBUJournal5", "FIBU Journal 5"},
    {"MENFIBUJournal6", "FIBU Journal 6"},
    {"MENFIBUJournal7", "FIBU Journal 7"},
    {"MENFIBUJournal8", "FIBU Journal 8"},
    {"MENFIBUJournal9", "FIBU Journal 9"},
    {"MENFIBUJournal10", "FIBU Journal 10"},
    {"", ""},
    {"MENFIBUExport", "FIBU Datenexport"},
};

// The spelling changes within the own lists: MENListe1 to MENListe5, but MenListe6 to MenListe10.
// kReports and kCaptions repeat it exactly, and a case-sensitive comparison would no longer match
// if one table alone were made uniform. MENSerienbriefe and MENTerminExport lead to windows, the
// other items to report options.
const MenuItemRow kAusgabelisten[] = {
    {"MENListeKehrbuch", "Kehrbuch"},
    {"MENKehrtermin", "Kehrtermine"},
    {"MENKehrliste", "Kehrliste"},
    {"MENTagesliste", "Tagesliste"},
    {"MENKessel", "Kesselliste"},
    {"MENMessProt", "Messprotokolle drucken"},
    {"MENMessliste", "Messliste"},
    {"MENPreisliste", "Objektliste mit Preisen"},
    {"MENAdressliste", "Adressliste"},
    {"MENSerienbriefe", "Serienbriefe"},
    {"MENTerminExport", "Kehrterminexport (für HTML)"},
    {"MENMangelliste", "Mängelliste"},
    {"MENBemerkungsliste", "Bemerkungsliste"},
    {"MENTarifliste", "Tarifliste drucken"},
    {"", ""},
    {"MENListe1", "Eigene Liste 1"},
    {"MENListe2", "Eigene Liste 2"},
    {"MENListe3", "Eigene Liste 3"},
    {"MENListe4", "Eigene Liste 4"},
    {"MENListe5", "Eigene Liste 5"},
    {"MenListe6", "Eigene Liste 6"},
    {"MenListe7", "Eigene Liste 7"},
    {"MenListe8", "Eigene Liste 8"},
    {"MenListe9", "Eigene Liste 9"},
    {"MenListe10", "Eigene Liste 10"},
};

// MenTageslisteKorr is spelled with a small "en" here and in kWindows. MENMitarbeiterKalender and
// the button SBMitarbeiterkalender differ in the case of the K and have separate rows in kWindows,
// both for the same class. The last four items lead to report options, 195 for the statistics and
// 13 to 15 for the route lists.
const MenuItemRow kArbeitsplanung[] = {
    {"MENRoute", "Routen und Kehrbuch zuweisen"},
    {"MENTourenplanung", "Tourenplanung"},
    {"MENRoutenplanung", "Terminplanung - Kehrtermine zuweisen"},
    {"MenTageslisteKorr", "Mitarbeiter für Tagesliste ändern"},
    {"MENLeistungseinteilung", "Einteilung Kehrleistungen"},
    {"MENArbeitseinteilung", "Arbeitseinteilung Sonderarbeiten"},
    {"MENVexaGeselle", "VexaGeselle"},
    {"MENMitarbeiterKalender", "Mitarbeiterkalender"},
    {"MENOutlook", "Outlook Synchronisation"},
    {"", ""},
    {"MENMitarbeiterStatistik", "Mitarbeiterstatistik"},
    {"MENRouteListe1", "Route Liste 1"},
    {"MENRouteListe2", "Route Liste 2"},
    {"MENRouteListe3", "Route Liste 3"},
};

// From MENListora on the items start companion programs; most of those before have a window class.
// MENOptionen and MENSuchTab have no row in kWindows, kReports or kCompanions. TMF::HandleMessage
// looks up MENOptionen by name to untick it when the settings window closes.
const MenuItemRow kExtras[] = {
    {"MENOptionen", "Optionen"},
    {"MENSetReports", "Reports einstellen"},
    {"MENObjektpool", "Objektpool öffnen"},
    {"MENSuchTab", "Sortiertabelle anzeigen"},
    {"", ""},
    {"MENJahreswechsel", "Leistungen fürs neue Jahr anlegen"},
    {"MENPauschalerhoehung", "Pauschalerhöhung"},
    {"MENTarifAendern", "Verwendete Tarife"},
    {"MENSepaKonvertierung", "SEPA-Konvertierung"},
    {"MENDeaktivierteObjekte", "Deaktivierte Objekte wiederherstellen"},
    {"MENMessdaten", "Meßdatenimport"},
    {"MENDigmaPen", "Datenimport DimgaPen"},
    {"", ""},
    {"MENStatistik", "Statistik"},
    {"MENAbfragengenerator", "Abfragengenerator"},
    {"MENChanges", "Änderungsprotokoll drucken"},
    {"MENMobileChanges", "MobileVexa - Änderungen bestätigen"},
    {"", ""},
    {"MENListora", "Listengenerator"},
    {"MENBerigo", "Reportgenerator"},
    {"MENWandora", "Wandora", true},
    {"MENEmail", "Emailversand"},
    {"MENBlankora", "Formulareditor (Blankora)"},
    {"MENHdbSync", "Synchronisation Heizungsdatenbank"},
};

// Windows and programs stand side by side here. MENDBBackup is a row of kWindows, but MENDBRestore
// is one of kCompanions, with its own start mode. The item names do not always tell the program:
// MENPcVisit starts AnyDesk.exe. MENSQLSkript and MENBundesland have no row in either table.
const MenuItemRow kWartung[] = {
    {"MENDatenbankabfrage", "Datenbankabfrage"},
    {"MENDatenbankabfrageBlob", "Datenbankabfrage (Blobdata)"},
    {"MENSQLSkript", "SQL-Skript ausführen"},
    {"", ""},
    {"MENBundesland", "Bundesland ändern"},
    {"MENSetzora", "Konfiguration"},
    {"MENTestdatenbank", "Testdatenbank verwalten"},
    {"", ""},
    {"MENUpdateEngine", "Ruvexa Update Engine"},
    {"MENUpdateLaden", "Updates verwalten"},
    {"MENWechslor", "Datenbankwartung (Wechslor)"},
    {"MENDBStatistik", "Datenbankstatistik", true},
    {"", ""},
    {"MENDBBackup", "Datenbank sichern (Backup erstellen)"},
    {"MENDBRestore", "Datenbank rücksichern (Backup wieder einspielen)"},
    {"MENPflegor", "Datenbank reorganisieren"},
    {"MENSweep", "Datenbank bereinigen (beschleunigen)"},
    {"MENArchiv", "Befunddatenbank archivieren", true},
    {"MENTextora", "Word-Vorlagen konvertieren"},
    {"", ""},
    {"MENPcVisit", "Fernwartung (anyDesk)"},
    {"MENFernwartung", "Fernwartung (Teamviewer)"},
};

// An ampersand makes the next letter the mnemonic, as Qt menus read it: H, K and o here. The
// letters should stay different within the menu, since Qt cannot tell two equal ones apart at a
// key press. None of these items has a row in the window, report or companion tables.
const MenuItemRow kHilfe[] = {
    {"MENHandbuch", "&Handbuch lesen"},
    {"MENKurzanleitung", "&Kurzanleitung"},
    {"MENWordVersion", "Word Version"},
    {"MENInfo", "Inf&o..."},
};

// The "&Anzeige" menu is built from the side-panel table (its thirteen fixed items).
const MenuRow kMenus[] = {
    {"MMStammdaten", "Stammdaten", kStammdaten},
    {"MMObjektverwaltung", "Objektverwaltung", kObjektverwaltung},
    {"MMRechnungslegung", "Rechnungslegung", kRechnungslegung},
    {"MMBuchung", "Buchung", kBuchung},
    {"MMFibu", "FIBU", kFibu},
    {"MMAusgabelisten", "Ausgabelisten", kAusgabelisten},
    {"MMArbeitsplanung", "Arbeitsplanung", kArbeitsplanung},
    {"MMExtras", "Extras", kExtras},
    {"MMWartung", "Wartung", kWartung},
    {"MMAnzeige", "&Anzeige", {}},
    {"MMHilfe", "&Hilfe", kHilfe},
};

// The key is the name of whatever is clicked: menu items, tool buttons with SB and side-panel
// items with MI. Several keys may share a class, as MENKunde and SBKunde both lead to TFOKunde.
// Classes are strings, so the table needs no window headers, but a typing error compiles.
// MIBearbeitung and MIErledigung name the same classes that OpenWindowByMessage opens for the
// codes 124 and 125. The two database query rows alone carry kNewEveryTime; the others take the
// default of WindowRow.
const WindowRow kWindows[] = {
    {"MENFirma", "TFOFirma"},
    {"MENMandanten", "TFOMandanten"},
    {"MENMitarbeiter", "TFOMitarbeiter"},
    {"MENPreisschema", "TFOSchema"},
    {"MENAllgemein", "TFOAllgemein"},
    {"MENMangel", "TFOMangelkatalog"},
    {"MENTarifVerwaltung", "TFOTarifArtikel"},
    {"SBTarif", "TFOTarifArtikel"},
    {"MENRabattgruppen", "TFORabattgruppen"},
    {"MENArtikelimport", "TFOCSVImportArtikel"},
    {"MENObjekt", "TFOObjektAngebot"},
    {"SBObjekt", "TFOObjektAngebot"},
    {"MENKunde", "TFOKunde"},
    {"SBKunde", "TFOKunde"},
    {"MENAdrBuch", "TFOAdressbuch"},
    {"SBAdressbuch", "TFOAdressbuch"},
    {"MENBearbeitungsliste", "TFOObjektListe"},
    {"SBObjektList", "TFOObjektListe"},
    {"MENFeuerbeschau", "TFORechnungSonderarbeit"},
    {"SBFeuerbeschau", "TFORechnungSonderarbeit"},
    {"MENSmsVersand", "TFOSms"},
    {"MENCloud", "TFOCloudChanges"},
    {"MENRechErstellen", "TWIZRechnungErstellen"},
    {"MENExtrarechnung", "TWIZExtrarechnung"},
    {"MENVorschreibung", "TWIZRechnungVorschreibung"},
    {"MENAuftrag", "TWIZAuftragVerrechnen"},
    {"MENStatErneuern", "TFOKehrPreiseStatistik"},
    {"MENBankeinzug", "TWIZRechnungBankeinzug"},
    {"MENLastschrift", "TWIZRechnungLastschrift"},
    {"MENMahnungStornieren", "TWIZFRMahnungStornieren"},
    {"MENRechnung", "TFORechnung"},
    {"MENRechStorno", "TWIZRechStorno"},
    {"MENNachverrechnung", "TWIZNachverrechnung"},
    {"MENRechUebernehmen", "TWIZRechnungUebernehmen"},
    {"MENRechAusbuchen", "TFOAusbuchen"},
    {"MENBank", "TFOAusbuchenBank"},
    {"MENBeleg", "TFOBeleg"},
    {"MENMonatsabschluss", "TFOMonatsabschluss"},
    {"MENACLExport", "TFOACLExport"},
    {"MENStapelbuchen", "TFOStapelbuchen"},
    {"MENUmbuchung", "TFOUmbuchung"},
    {"MENFIBUExport", "TWIZJournalExport"},
    {"MENSerienbriefe", "TWIZFRSerienbriefe"},
    {"MENTerminExport", "TWIZFRTerminExport"},
    {"MENRoute", "TFORoutenEinteilung"},
    {"MENTourenplanung", "TFOTourenplanung"},
    {"MENRoutenplanung", "TFORoutenplanung"},
    {"MenTageslisteKorr", "TFOTageslisteKorrigieren"},
    {"MENLeistungseinteilung", "TFOLeistungseinteilung"},
    {"MENArbeitseinteilung", "TFOArbeitseinteilung"},
    {"MENVexaGeselle", "TFOGeselle"},
    {"MENMitarbeiterKalender", "TFOMitarbeiterkalenderRuvexa"},
    {"SBMitarbeiterkalender", "TFOMitarbeiterkalenderRuvexa"},
    {"MENOutlook", "TFOSyncOutlook"},
    {"MENSetReports", "TFOReports"},
    {"MENObjektpool", "TFOPool"},
    {"MENJahreswechsel", "TFOJahrAktualisieren"},
    {"MENPauschalerhoehung", "TFOPauschalerhoehung"},
    {"MENTarifAendern", "TFOTarifUeberblick"},
    {"MENSepaKonvertierung", "TFOIbanKonvertierung"},
    {"MENDeaktivierteObjekte", "TFODeaktivierteObjekte"},
    {"MENMessdaten", "TFOMessdatenImport"},
    {"MENDigmaPen", "TFOImportDigmaPen"},
    {"MENStatistik", "TFOStatistik"},
    {"MENAbfragengenerator", "TFOAbfragengenerator"},
    {"MENChanges", "TFOPrintChanges"},
    {"MENMobileChanges", "TFOMobileChanges"},
    {"MENDatenbankabfrage", "TFODatenbankabfrage", kNewEveryTime},
    {"MENDatenbankabfrageBlob", "TFODatenbankabfrageBlob", kNewEveryTime},
    {"MENTestdatenbank", "TFOTestdatenbank"},
    {"MENUpdateLaden", "TFOUpdateLaden"},
    {"MENDBStatistik", "TFODBStatistik"},
    {"MENDBBackup", "TFODBBackup"},
    {"SBKontakt", "TFOKontakte"},
    {"MIBearbeitung", "TFOBearbeitung"},
    {"MIErledigung", "TFOErledigungen"},
};

// The number is that of the option, not of a report; the report's name is the option's value. Menu
// position says nothing about it: MENListe3 has 235 and MENListe4 has 168. Apart from 236, 238 and
// 239, each option here also has a row in kCaptions, with the same item name. A number changed in
// one table must be changed in the other, or the caption would follow a different option than the
// report.
const ReportRow kReports[] = {
    {"MENListeKehrbuch", 221},   {"MENKehrtermin", 222},
    {"MENKehrliste", 223},       {"MENTagesliste", 224},
    {"MENKessel", 225},          {"MENAdressliste", 226},
    {"MENPreisliste", 227},      {"MENMangelliste", 228},
    {"MENMessProt", 229},        {"MENMessliste", 180},
    {"MENBemerkungsliste", 183}, {"MENTarifliste", 199},
    {"MENDruckRechnung", 230},   {"MENSammelrechnung", 231},
    {"MENDruckRechProt", 232},   {"MENSpezial", 21},
    {"MENEmailrechnung", 254},   {"MENERechnungDrucken", 283},
    {"MENRechMahnung", 197},     {"MENMahnungDrucken", 198},
    {"MENListeMahnungen", 163},  {"MENMitarbeiterStatistik", 195},
    {"MENListe1", 233},          {"MENListe2", 234},
    {"MENListe3", 235},          {"MENListe4", 168},
    {"MENListe5", 169},          {"MenListe6", 27},
    {"MenListe7", 28},           {"MenListe8", 29},
    {"MenListe9", 30},           {"MenListe10", 31},
    {"MENRechListe1", 143},      {"MENRechListe2", 144},
    {"MENRechListe3", 145},      {"MENRechListe4", 32},
    {"MENRechListe5", 33},       {"MENBuchListe1", 146},
    {"MENBuchListe2", 147},      {"MENBuchListe3", 148},
    {"MENJournal", 236},         {"MENTagessummen", 238},
    {"MENSaldenliste", 239},     {"MENFIBUJournal1", 156},
    {"MENFIBUJournal2", 157},    {"MENFIBUJournal3", 158},
    {"MENFIBUJournal4", 159},    {"MENFIBUJournal5", 160},
    {"MENFIBUJournal6", 161},    {"MENFIBUJournal7", 16},
    {"MENFIBUJournal8", 17},     {"MENFIBUJournal9", 18},
    {"MENFIBUJournal10", 19},    {"MENRouteListe1", 13},
    {"MENRouteListe2", 14},      {"MENRouteListe3", 15},
};

// The third value is the caption for an empty option, the fourth the fixed part for a set one.
// With nullptr the option's value becomes the whole caption: "Nord" in option 13 shows "Nord".
// With a text the value follows in brackets: "Nord" in option 195 shows "Statistik (Nord)". The
// third value may not be null, because it is converted without a test. Each option number stands
// here once, as the search stops at the first match.
const CaptionRow kCaptions[] = {
    {233, "MENListe1", "Eigene Liste 1", nullptr},
    {234, "MENListe2", "Eigene Liste 2", nullptr},
    {235, "MENListe3", "Eigene Liste 3", nullptr},
    {168, "MENListe4", "Eigene Liste 4", nullptr},
    {169, "MENListe5", "Eigene Liste 5", nullptr},
    {27, "MenListe6", "Eigene Liste 6", nullptr},
    {28, "MenListe7", "Eigene Liste 7", nullptr},
    {29, "MenListe8", "Eigene Liste 8", nullptr},
    {30, "MenListe9", "Eigene Liste 9", nullptr},
    {31, "MenListe10", "Eigene Liste 10", nullptr},
    {143, "MENRechListe1", "Eigene Rechnung 1", nullptr},
    {144, "MENRechListe2", "Eigene Rechnung 2", nullptr},
    {145, "MENRechListe3", "Eigene Rechnung 3", nullptr},
    {32, "MENRechListe4", "Eigene Rechnung 4", nullptr},
    {33, "MENRechListe5", "Eigene Rechnung 5", nullptr},
    {146, "MENBuchListe1", "Eigenes Journal 1", nullptr},
    {147, "MENBuchListe2", "Eigenes Journal 2", nullptr},
    {148, "MENBuchListe3", "Eigenes Journal 3", nullptr},
    {13, "MENRouteListe1", "Route Liste 1", nullptr},
    {14, "MENRouteListe2", "Route Liste 2", nullptr},
    {15, "MENRouteListe3", "Route Liste 3", nullptr},
    {156, "MENFIBUJournal1", "FIBU Journal 1", nullptr},
    {157, "MENFIBUJournal2", "FIBU Journal 2", nullptr},
    {158, "MENFIBUJournal3", "FIBU Journal 3", nullptr},
    {159, "MENFIBUJournal4", "FIBU Journal 4", nullptr},
    {160, "MENFIBUJournal5", "FIBU Journal 5", nullptr},
    {161, "MENFIBUJournal6", "FIBU Journal 6", nullptr},
    {16, "MENFIBUJournal7", "FIBU Journal 7", nullptr},
    {17, "MENFIBUJournal8", "FIBU Journal 8", nullptr},
    {18, "MENFIBUJournal9", "FIBU Journal 9", nullptr},
    {19, "MENFIBUJournal10", "FIBU Journal 10", nullptr},
    {221, "MENListeKehrbuch", "Kehrbuch", "Kehrbuch"},
    {222, "MENKehrtermin", "Kehrtermine", "Kehrtermine"},
    {223, "MENKehrliste", "Kehrliste", "Kehrliste"},
    {224, "MENTagesliste", "Tagesliste", "Tagesliste"},
    {225, "MENKessel", "Kesselliste", "Kesselliste"},
    {226, "MENAdressliste", "Adressliste", "Adressliste"},
    {227, "MENPreisliste", "Objektliste mit Preisen", "Objektliste mit Preisen"},
    {228, "MENMangelliste", "Mängelliste", "Mängelliste"},
    {229, "MENMessProt", "Messprotokolle", "Messprotokolle"},
    {199, "MENTarifliste", "Tarifliste", "Tarifliste"},
    {180, "MENMessliste", "Messliste", "Messliste"},
    {183, "MENBemerkungsliste", "Bemerkungsliste", "Bemerkungsliste"},
    {230, "MENDruckRechnung", "Rechnungen drucken", "Rechnungen drucken"},
    {231, "MENSammelrechnung", "Sammelrechnungen drucken", "Sammelrechnungen drucken"},
    {21, "MENSpezial", "Spezialrechnungen drucken", "Spezialrechnungen drucken"},
    {254, "MENEmailrechnung", "Emailversand vorbereiten", "Emailversand vorbereiten"},
    {283, "MENERechnungDrucken", "e-Rechnungen drucken", "E-Rechnung drucken"},
    {232, "MENDruckRechProt", "Rechnungsprotokoll drucken", "Rechnungsprotokoll drucken"},
    {197, "MENRechMahnung", "Mahnungen erstellen", "Mahnungen erstellen"},
    {198, "MENMahnungDrucken", "Mahnungen drucken", "Mahnungen drucken"},
    {163, "MENListeMahnungen", "Liste erstellter Mahnungen", "Liste erstellter Mahnungen"},
    {195, "MENMitarbeiterStatistik", "Statistik", "Statistik"},
};

// The keys named in the hints, such as F2 or F6, are text only; nothing in this table binds them.
// SBJahr, SBOptionen and SBSuchTab end with true, and the first two are the buttons that
// TMF::HandleMessage unticks when their window closes. Buttons such as SBObjekt and SBKontakt find
// their window through kWindows, so their names must agree with the rows there.
const ButtonRow kButtons[] = {
    {"SBJahr", "view-calendar", "Jahr", "Bearbeitungsjahr anzeigen/ändern", true},
    {"SBGoogle", "map-flat", "Karte", "Adresse in Google Maps anzeigen"},
    {"SBPool", "folder-bookmark", "Pool", ""},
    {"SBSms", "smartphone", "SMS", "SMS-Versand öffnen"},
    {"SBSave", "document-save", "Speichern", "Speichern (F2)"},
    {"SBLosch", "edit-delete", "Löschen", "Löschen"},
    {"SBNeu", "document-new", "Neu", "Neuanlage (F5)"},
    {"SBCancel", "view-refresh", "Neu laden", "Daten neu laden"},
    {"SBPrint", "document-print", "Formulare", "Formularauswahl öffnen"},
    {"SBObjekt", "go-home", "Objekte", ""},
    {"SBKunde", "system-users", "Kunden", ""},
    {"SBAdressbuch", "x-office-address-book", "Adressen", ""},
    {"SBTarif", "view-currency-list", "Tarife", ""},
    {"SBMitarbeiterkalender", "view-calendar-week", "Kalender", ""},
    {"SBFeuerbeschau", "flag", "Sonderarb.", ""},
    {"SBNeueZeile", "edit-table-insert-row-below", "+Zeile", "Zeile einfügen (F6)"},
    {"SBDeleteZeile", "edit-table-delete-row", "-Zeile", "Zeile löschen (F8)"},
    {"SBAnlage", "view-preview", "Befunde", "Befunde/Fotos anzeigen"},
    {"SBParteienFilter", "view-filter", "Parteien", "Parteienfilter setzen"},
    {"SBExplorer", "view-process-tree", "Explorer", "Anlagenexplorer anzeigen"},
    {"SBKontakt", "im-user", "Kontakt", "Kontaktprioritäten festlegen"},
    {"DragBemerkung", "document-edit", "Bemerkung", "Bemerkung zum Datensatz ziehen"},
    {"BtnHistory", "view-history", "Verlauf", ""},
    {"SBTermine", "appointment-new", "Termine", ""},
    {"SBOpenErledigungen", "task-complete", "Erledigt", ""},
    {"SBSearch", "edit-find", "Suchen", "Objekt suchen"},
    {"SBPrior", "go-previous", "<", "Vorheriger Datensatz"},
    {"SBNext", "go-next", ">", "Nächster Datensatz"},
    {"SBObjektList", "view-list-details", "Liste", "Bearbeitungsliste anzeigen"},
    {"SBOptionen", "configure", "Optionen", "Optionenfenster anzeigen", true},
    {"SBSuchTab", "view-sort-ascending", "Sortierung", "Sortiertabelle anzeigen", true},
    {"SBCut", "edit-cut", "Ausschneiden", ""},
    {"SBCopy", "edit-copy", "Kopieren", ""},
    {"SBPaste", "edit-paste", "Einfügen", ""},
};

// The number, not the position, identifies the entry: 7 and 12 are not used, so SBDeleteZeile
// stands at index 7 but has the number 8. Number 14 occurs twice because SBPrior and SBNext share
// it. Code that goes from a number to its buttons must therefore read on after the first match, or
// SBNext would be left out.
const BitRow kBits[] = {
    {0, "SBPrint"},
    {1, "SBOpenErledigungen"},
    {2, "SBSave"},
    {3, "SBCancel"},
    {4, "SBNeu"},
    {5, "SBLosch"},
    {6, "SBNeueZeile"},
    {8, "SBDeleteZeile"},
    {9, "SBParteienFilter"},
    {10, "SBSuchTab"},
    {11, "DragBemerkung"},
    {13, "SBSearch"},
    {14, "SBPrior"},
    {14, "SBNext"},
    {15, "SBGoogle"},
    {16, "SBExplorer"},
};

// The fourth value is the panel's message code. Where the fifth is true, the code is one that
// TMF::OpenWindowByMessage turns into a window, such as 42 for TFODruck or MSG_OPEN_FOTOS for
// TFOFotos; the rows with false have codes it does not know. MSG_ANLAGENEXPLORER_PANEL is not the
// MSG_OPEN_ANLAGENEXPLORER that opens the explorer window. The last value names the tool button
// and is nullptr for panels without one, so it must be tested before it is used as a string.
const SidePanelRow kSidePanels[] = {
    {"MISuche", "Suchfenster", true, MSG_SEARCH_PANEL, false, "SBSearch"},
    {"MIVerlauf", "Verlaufsfenster", true, MSG_VERLAUF_PANEL, false, "BtnHistory"},
    {"MIFormularauswahl", "Formularauswahl", true, 42, true, "SBPrint"},
    {"MIAnlagenexplorer", "Anlagenexplorer", false, MSG_ANLAGENEXPLORER_PANEL, false, "SBExplorer"},
    {"MITermine", "Termine", false, MSG_TERMINE_PANEL, false, "SBTermine"},
    {"MINotizen", "Objektnotizen", false, MSG_OPEN_INFOS, true, nullptr},
    {"MIBefunde", "Befundfenster", false, MSG_OPEN_FOTOS, true, "SBAnlage"},
    {"MIPreise", "Preise Vorjahr", false, MSG_PREISE_PANEL, false, nullptr},
    {"MIParteienfilter", "Parteienfilter", false, MSG_PARTEIENFILTER, false, "SBParteienFilter"},
    {"MISelektion", "Selektionskriterien", false, MSG_SELEKTION_PANEL, false, nullptr},
    {"MIErledigung", "Erledigungsfenster", false, 125, true, "SBOpenErledigungen"},
    {"MIBearbeitung", "Bearbeitungsfenster", false, 124, true, nullptr},
};

// This order is independent of the rows above: 42 comes second here but third there, and 124
// stands before 125 here and after it there. A change to one table does not carry over to the
// other.
const int kSidePanelOrder[] = {82, 42, 63, 120, 43, 112, 109, 93, 94, 123, 124, 125};

// Goes with MENUpdateEngine in kCompanions. The row stores just this pointer, which stays valid
// because string literals live as long as the program.
const char* const kUpdateQuestion =
    "Um das Update auszuführen muss Ruvexa beendet werden.\r\n\r\nSoll Ruvexa nun beendet werden?";
// Goes with MENPflegor, which shares the start mode kAskClose with the update engine and differs
// from it in program and question.
const char* const kReorgQuestion =
    "Um die Reorganisation auszuführen muss Ruvexa beendet werden.\r\n\r\nSoll Ruvexa nun beendet werden?";
// Goes with MENWechslor, the one row with the mode kWechslor. The three questions must be defined
// above kCompanions, as its rows use them.
const char* const kWechslorQuestion =
    "Für Datenbankupdates und Firebird-Installationen muss Ruvexa unbedingt geschlossen werden.\r\n"
    "Ruvexa jetzt schließen und Programm als Admin starten?\r\n"
    "(Ggf. ist eine Bestätigung in der Windows-Taskleiste erforderlich!)";

// The third value has to be read before the second: for most rows the second is a program file,
// but with kRestore it is TFODBRestore, a name without .exe. The rows with kWechslor and kAskClose
// bring a question as the fourth value; the others omit it and get the default of CompanionRow, so
// code that shows it must expect it to be absent.
const CompanionRow kCompanions[] = {
    {"MENListora", "Listora.exe", kShell},
    {"MENBerigo", "Berigo.exe", kShell},
    {"MENWandora", "Wandora.exe", kShell},
    {"MENArchiv", "RVArchiv.exe", kShell},
    {"MENSetzora", "Setzora.exe", kShell},
    {"MENSweep", "Fegora.exe", kShell},
    {"MENTextora", "Textora.exe", kShell},
    {"MENeRechnung", "Zustora.exe", kCompanion},
    {"MENEmail", "Postiro.exe", kCompanionNoArg},
    {"MENBlankora", "Blankora.exe", kCompanionNoArg},
    {"MENHdbSync", "Heizora.exe", kCompanionNoArg},
    {"MENWechslor", "Wechslor.exe", kWechslor, kWechslorQuestion},
    {"MENUpdateEngine", "RVLiveUpdate.exe", kAskClose, kUpdateQuestion},
    {"MENPflegor", "Pflegor.exe", kAskClose, kReorgQuestion},
    {"MENDBRestore", "TFODBRestore", kRestore},
    {"MENFernwartung", "TeamViewerQS.exe", kShellNoArg},
    {"MENPcVisit", "AnyDesk.exe", kShellNoArg},
};

// Class names kept as strings, so no window header is needed here; a renamed class must be changed
// here by hand. TFOAusbuchen, TFOSchema, TFORechnung and TFORechnungSonderarbeit also appear in
// kWindows, while TFOBasisMain and TWIZVater have no row there.
const char* const kToolBarClasses[] = {
    "TFOBasisMain", "TFOAusbuchen", "TFOSchema", "TFORechnung", "TFORechnungSonderarbeit", "TWIZVater"};

} // namespace

// This and the functions below return views of arrays with static storage: nothing is copied, the
// length comes from the array itself, and the span stays valid while the program runs. The const
// element type keeps callers from changing the rows. The row for "&Anzeige" holds an empty span,
// so a loop over its items does nothing.
std::span<const MenuRow> Menus()
{
    return kMenus;
}
std::span<const WindowRow> WindowRows()
{
    return kWindows;
}
std::span<const ReportRow> ReportRows()
{
    return kReports;
}
// Read by TMF::setItemCaptionForOption for a changed option. It searches from the start each time,
// which is enough for a table this short.
std::span<const CaptionRow> CaptionRows()
{
    return kCaptions;
}
std::span<const ButtonRow> Buttons()
{
    return kButtons;
}
std::span<const BitRow> BitRows()
{
    return kBits;
}
std::span<const SidePanelRow> SidePanels()
{
    return kSidePanels;
}
std::span<const int> SidePanelOrder()
{
    return kSidePanelOrder;
}
std::span<const CompanionRow> Companions()
{
    return kCompanions;
}
std::span<const char* const> ToolBarWindowClasses()
{
    return kToolBarClasses;
}

// An option that cannot be read gives the same empty result as one that is not set.
// OpenWindowByMessage relies on this: it skips a variant with an empty name and goes on with the
// next, so an unreadable option does not stop the other windows from opening.
QString ReportNameOfOption(int number)
{
    // Only exceptions derived from std::exception are turned into an empty name; anything else
    // thrown passes on to the caller.
    try {
        return GetOptionStr(number);
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace tmf
