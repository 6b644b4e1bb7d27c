/*
 * Describes the program's options in one constant table and answers questions about it: the entry
 * for a number, the number for a stored name, and the default value. Option n sits at index n - 1,
 * which a compile-time check enforces and FindOptionDef relies on. A caller typically turns a name
 * into a number, fetches the entry, and asks OptionDefault for a value together with
 * OptionDefaultOnlyWhenUnassigned for the condition. No option values are kept here, so a default
 * that depends on another option or on the federal state needs that value from the caller.
 */
#include "shell/core/OptionTable.h"

#include <QHash>

namespace {

using K = TOptionKind;
using S = TOptionStore;
using L = TOptionLoad;
using D = TOptionDefault;

// clang-format off
// Number, stored name, kind, store, load rule, loaded, saved, default rule, default text, default number.
constexpr TOptionDef kOptions[kOptionCount] = {
    {1, "JAHR", K::Number, S::User, L::Integer, true, true, D::None, "", 0},
    {2, "COL_PLAN", K::Colour, S::Table, L::Integer, true, true, D::None, "", 0},
    {3, "COL_SOLL", K::Colour, S::Table, L::Integer, true, true, D::None, "", 0},
    {4, "COL_GEMACHT", K::Colour, S::Table, L::Integer, true, true, D::None, "", 0},
    {5, "COL_OBJEKT", K::Colour, S::Table, L::Integer, true, true, D::None, "", 0},
    {6, "COL_VERWEIGERT", K::Colour, S::Table, L::Integer, true, true, D::None, "", 0},
    {7, "COL_GRATIS", K::Colour, S::Table, L::Integer, true, true, D::None, "", 0},
    {8, "COL_SONDER", K::Colour, S::Table, L::Integer, true, true, D::None, "", 0},
    {9, "COL_ABGERECHNET", K::Colour, S::Table, L::Integer, true, true, D::None, "", 0},
    {10, "PANELFELD1", K::Number, S::User, L::Keep, true, true, D::None, "", 0},
    {11, "PANELFELD2", K::Number, S::User, L::Keep, true, true, D::None, "", 0},
    {12, "PANELFELD3", K::Number, S::User, L::Keep, true, true, D::None, "", 0},
    {13, "REP_ROUTELISTE1", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {14, "REP_ROUTELISTE2", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {15, "REP_ROUTELISTE3", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {16, "REP_FIBU7", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {17, "REP_FIBU8", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {18, "REP_FIBU9", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {19, "REP_FIBU10", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {20, "REP_MONATSKONTEN", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {21, "REP_SPEZIALRECHNUNG", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {22, "TARIFFILTER", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {23, "RD_PAUSCHALE_DETAILLIERT", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {24, "MESSUNG_IN_EVIDENZ", K::Flag, S::User, L::Keep, true, true, D::Text, "N", 0},
    {25, "CALC_VERWOBJ", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {26, "OBJEKTNR_FORTLAUFEND", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {27, "REP_LISTE6", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {28, "REP_LISTE7", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {29, "REP_LISTE8", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {30, "REP_LISTE9", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {31, "REP_LISTE10", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {32, "REP_RECHLISTE4", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {33, "REP_RECHLISTE5", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {34, "REP_MITARBEITERKALENDER", K::Report, S::Table, L::Keep, true, true, D::Text, "Tagesarbeitsblatt", 0},
    {35, "ANZ_LEISTZUSATZ", K::Number, S::Table, L::Keep, true, true, D::Integer, "", 0},
    {36, "RD_DATUMTEXT", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {37, "RECHSORT", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {38, "RECHKREIS", K::Number, S::User, L::Keep, true, true, D::Integer, "", 0},
    {39, "RECHKREIS_BAR", K::Number, S::User, L::Keep, true, true, D::Integer, "", 0},
    {40, "MOBILE_USE_A", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {41, "MOBILE_USE_B", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {42, "RD_TXTNACHKONTROLLE", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {43, "MOBILE_USE_O", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {44, "MOBILE_USE_2", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {45, "MOBILE_USE_V", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {46, "MOBILE_USE_G", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {47, "RD_FAELLIGKEITSTEXT", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {48, "RD_FAELLIGKEITBANKEINZUG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {49, "MESSUNG_TOLERANZ", K::Number, S::Table, L::Integer, true, true, D::None, "", 0},
    {50, "RD_TXTAUSBRENNEN", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {51, "RD_EURO", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {52, "BEFUNDNR_FORTLAUFEND", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {53, "SALDO_VORPROGRAMM", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {54, "LEISTBEZ_TARIF", K::Number, S::Table, L::Keep, true, true, D::None, "", 0},
    {55, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {56, "RD_ABRZEITRAUM", K::Number, S::Table, L::Integer, true, true, D::None, "", 0},
    {57, "QUICKLOAD", K::Flag, S::RegistryOnly, L::Keep, true, true, D::None, "", 0},
    {58, "ROUTE_STARTZEIT", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {59, "ROUTE_WEGZEIT", K::Number, S::Table, L::Keep, true, true, D::None, "", 0},
    {60, "PAUSE_START", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {61, "PAUSE_STOP", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {62, "ROUTE_ENDEZEIT", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {63, "COEINHEIT", K::Number, S::Table, L::Integer, true, true, D::Integer, "", 0},
    {64, "MOBILE_KKZ_A", K::Text, S::Table, L::Keep, true, true, D::Text, "A", 0},
    {65, "MOBILE_KKZ_B", K::Text, S::Table, L::Keep, true, true, D::Text, "B", 0},
    {66, "MOBILE_OPTIONS", K::Number, S::Table, L::Keep, true, true, D::Integer, "", 15},
    {67, "L_LFDANZ2", K::Number, S::User, L::Keep, true, true, D::None, "", 0},
    {68, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {69, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {70, "RD_M_GASEINHEIT", K::Number, S::Table, L::Integer, true, true, D::None, "", 0},
    {71, "NEWDOC", K::Text, S::Table, L::NewDoc, true, true, D::None, "", 0},
    {72, "OPT_DEF_MITARBEITER", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {73, "OPT_DEF_FIRMA", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {74, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {75, "DB_VERSION", K::Text, S::Table, L::Keep, true, false, D::None, "", 0},
    {76, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {77, "BRUTTO", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {78, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {79, "MITUHRZEIT", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {80, "R_MINDESTGEB", K::Amount, S::Table, L::Amount, true, true, D::None, "", 0},
    {81, "ERLEDIGTE_LEISTUNGEN", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {82, "WAEHRUNG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {83, "L_DETAILS", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {84, "L_LFDANZ", K::Number, S::User, L::Keep, true, true, D::None, "", 0},
    {85, "L_AKTIV", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {86, "R_ABRMODUS", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {87, "R_PAUSCHALE", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {88, "R_VONMONAT", K::Number, S::User, L::Integer, true, true, D::None, "", 0},
    {89, "R_BISMONAT", K::Number, S::User, L::Integer, true, true, D::None, "", 0},
    {90, "R_DETAIL", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {91, "ROUTE_ZEIT", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {92, "R_ZAHLUNGSFRIST", K::Number, S::Table, L::Keep, true, true, D::None, "", 0},
    {93, "BASIS_GESCHOSS", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {94, "BASIS_KW", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {95, "R_OBJGEBVOLL", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {96, "R_BEARBEITUNGSGEB_LETZTES_MONAT", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {97, "BRUTTO_RECH", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {98, "NACHRICHTEN", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {99, "DELETE_OK", K::Flag, S::RegistryOnly, L::Keep, true, true, D::None, "", 0},
    {100, "CALC_VERWEIGERUNG", K::Flag, S::Table, L::Keep, true, true, D::Text, "J", 0},
    {101, "RD_NURBISMONAT", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {102, "FRIST_NACHKONTROLLE", K::Number, S::Table, L::Keep, true, true, D::None, "", 0},
    {103, "AUTOSAVE", K::Flag, S::RegistryOnly, L::Keep, true, true, D::None, "", 0},
    {104, "JAHRESWECHSEL_BIS", K::Number, S::Table, L::Keep, true, true, D::None, "", 0},
    {105, "ANZ_KORRESPONDENZ", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {106, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {107, "ANZ_PARTEI", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {108, "ANZ_RAUCHFANG", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {109, "ANZ_FEUERSTAETTE", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {110, "ANZ_MANGEL", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {111, "ANZ_SKIZZEN", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {112, "ANZ_LEISTUNG", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {113, "ANZ_PREIS", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {114, "ANZ_RECHNUNG", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {115, "ANZ_BEFUND", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {116, "ANZ_INFO", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {117, "USEWORD", K::Flag, S::RegistryOnly, L::Keep, true, true, D::None, "", 0},
    {118, "WINWORD_FELD_TRENNZEICHEN", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {119, "WINWORD_SATZ_TRENNZEICHEN", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {120, "BEZ_TXTZAHLUNG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {121, "BUCHTEXTRECH", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {122, "BEZMINDESTGEB", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {123, "BEZMINDESJAHRESGEB", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {124, "BEZOBJEKTGEB", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {125, "BEZPAUSCHALE", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {126, "BEZJAHRESGRUNDGEB", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {127, "BEZEINZELZUSCHLAG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {128, "R_RECHNUNGSBETRAG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {129, "R_VERRECHNET", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {130, "MAHNUNG3", K::Flag, S::Table, L::Keep, true, true, D::Text, "J", 0},
    {131, "PLANKEHRUNG_TIROL", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {132, "R_TXTHAUPTUEBERPRUEFUNG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {133, "R_TXTALLONGEKEHRGEB", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {134, "ANZ_ANGEBOT", K::Flag, S::User, L::Keep, true, true, D::Text, "J", 0},
    {135, "TARIFCHANGE", K::Flag, S::User, L::Keep, true, true, D::Text, "J", 0},
    {136, "R_VERWENDUNGSZWECK", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {137, "TXT_ZESSION", K::Text, S::Table, L::Keep, true, true, D::Text, "", 0},
    {138, "R_POST", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {139, "R_MAHNSALDO", K::Amount, S::Table, L::Amount, true, true, D::None, "", 0},
    {140, "RECH_RUNDEN", K::Number, S::Table, L::Keep, true, true, D::None, "", 0},
    {141, "EINZELZUSCHLAG_EINRECHNEN", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {142, "ANZ_SONDERARBEITEN", K::Flag, S::User, L::Keep, true, true, D::None, "", 0},
    {143, "REP_RECHLISTE1", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {144, "REP_RECHLISTE2", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {145, "REP_RECHLISTE3", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {146, "REP_BUCHLISTE1", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {147, "REP_BUCHLISTE2", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {148, "REP_BUCHLISTE3", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {149, "SUMME_RUNDEN", K::Number, S::Table, L::Keep, true, true, D::None, "", 0},
    {150, "WATCHDIR", K::Text, S::RegistryOnly, L::Keep, true, true, D::Text, "", 0},
    {151, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {152, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {153, "RD_BETRIEB_NR", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {154, "RD_PARTEIDRUCKEN", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {155, "JAHRESENDABRECHNUNG", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {156, "REP_FIBU1", K::Report, S::User, L::Keep, true, true, D::Text, "FIBU-EA-Rechnung", 0},
    {157, "REP_FIBU2", K::Report, S::User, L::Keep, true, true, D::Text, "FIBU-Tagessalden", 0},
    {158, "REP_FIBU3", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {159, "REP_FIBU4", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {160, "REP_FIBU5", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {161, "REP_FIBU6", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {162, "RD_BANKEINZUGEXTRA", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {163, "REP_MAHNLISTE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {164, "KD_SORTOBJEKT", K::Number, S::User, L::Keep, true, true, D::Integer, "", 0},
    {165, "KD_SORTRECHNUNG", K::Number, S::User, L::Keep, true, true, D::Integer, "", 0},
    {166, "BUCHEN_AUF_ERSTE_RECHNUNG", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {167, "KD_SORTPARTEI", K::Number, S::User, L::Keep, true, true, D::Integer, "", 0},
    {168, "REP_LISTE4", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {169, "REP_LISTE5", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {170, "MOBILE_KKZ_T", K::Text, S::Table, L::Keep, true, true, D::Text, "X", 0},
    {171, "MOBILE_KKZ_S", K::Text, S::Table, L::Keep, true, true, D::Text, "J", 0},
    {172, "MOBILE_KKZ_O", K::Text, S::Table, L::Keep, true, true, D::Text, "O", 0},
    {173, "MOBILE_KKZ_V", K::Text, S::Table, L::Keep, true, true, D::Text, "V", 0},
    {174, "MOBILE_KKZ_G", K::Text, S::Table, L::Keep, true, true, D::Text, "G", 0},
    {175, "MOBILE_KKZ_2", K::Text, S::Table, L::Keep, true, true, D::Text, "2", 0},
    {176, "MOBILE_KKZ_D", K::Text, S::Table, L::Keep, true, true, D::Text, "A", 0},
    {177, "MOBILE_KKZ_H", K::Text, S::Table, L::Keep, true, true, D::Text, "H", 0},
    {178, "MOBILE_KKZ_H1", K::Text, S::Table, L::Keep, true, true, D::Text, "h", 0},
    {179, "RD_30PROZENT", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {180, "REP_MESSUNG", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {181, "MAHNSPESEN_SOFORT", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {182, "AUSBUCHEN_KORR", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {183, "REP_BEMERKUNG", K::Report, S::User, L::Keep, true, true, D::Text, "Bemerkungsliste", 0},
    {184, "MAHNSPESEN_AUSBUCHEN", K::Number, S::Table, L::Keep, true, true, D::Text, "2", 0},
    {185, "BUCHUNG_AUF_STORNO", K::Flag, S::Table, L::Keep, true, true, D::Text, "J", 0},
    {186, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {187, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {188, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {189, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {190, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {191, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {192, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {193, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {194, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {195, "REP_STATISTIK", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {196, "RD_KBDATUM", K::Number, S::Table, L::Keep, true, true, D::None, "", 0},
    {197, "REP_MAHNVORSCHLAG", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {198, "REP_MAHNUNG", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {199, "REP_TARIFLISTE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {200, "RD_TEILR1", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {201, "RD_TEILR2", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {202, "RD_TEILR3", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {203, "RD_TEILR4", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {204, "RD_FUERZEIT", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {205, "RD_MAHNUNG1", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {206, "RD_MAHNUNG2", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {207, "RD_MAHNUNG3", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {208, "RD_MAHNUNG4", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {209, "KEHRINFO", K::Number, S::Table, L::Keep, true, true, D::Integer, "", 0},
    {210, "KD_SORT", K::Number, S::User, L::Keep, true, true, D::Integer, "", 0},
    {211, "BAUM_FANG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {212, "BAUM_FEUER", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {213, "BAUM_EMISSION", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {214, "BAUM_MANGEL", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {215, "BAUM_LEISTUNG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {216, "UPD_VERSION", K::Text, S::Table, L::Keep, true, false, D::None, "", 0},
    {217, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {218, "AUTOCALC_PREIS", K::Flag, S::RegistryOnly, L::Keep, true, true, D::Text, "J", 0},
    {219, "TXT_NEBENGEBÄUDE", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {220, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {221, "REP_KEHRBUCH", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {222, "REP_KEHRTERMINE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {223, "REP_KEHRLISTE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {224, "REP_TAGESLISTE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {225, "REP_KESSELLISTE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {226, "REP_ADRESSLISTE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {227, "REP_PREISLISTE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {228, "REP_MAENGELLISTE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {229, "REP_MESSPROT", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {230, "REP_RECHNUNG", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {231, "REP_SAMMELRECHNUNG", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {232, "REP_RECHPROT", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {233, "REP_LISTE1", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {234, "REP_LISTE2", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {235, "REP_LISTE3", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {236, "REP_BUCHUNGSJOURNAL", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {237, "REP_MONATSJOURNAL", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {238, "REP_TAGESSUMMENJOURNAL", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {239, "REP_SALDENLISTE", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {240, "REP_FORMULARAUSWAHL", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {241, "BRUTTO_DRUCK", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {242, "EURO_ABRUNDEN", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {243, "TXT_RUNDUNG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {244, "SKONTO_TAGE", K::Number, S::Table, L::Keep, true, true, D::None, "", 0},
    {245, "ZOOM", K::Number, S::Table, L::Keep, true, true, D::Integer, "", 100},
    {246, "MOBILE_KKZ_C", K::Text, S::Table, L::Keep, true, true, D::Text, "C", 0},
    {247, "MOBILE_USE_C", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {248, "MOBILE_GRENZ1", K::Number, S::Table, L::Keep, true, true, D::Integer, "", 400},
    {249, "MOBILE_GRENZ2", K::Number, S::Table, L::Keep, true, true, D::Integer, "", 480},
    {250, "MOBILE_ADR", K::Flag, S::Table, L::Keep, true, true, D::Text, "J", 0},
    {251, "MOBILE_LEIST", K::Flag, S::Table, L::Keep, true, true, D::Text, "J", 0},
    {252, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
    {253, "MOBILE_KKZ_X", K::Text, S::Table, L::Keep, true, true, D::Text, "!", 0},
    {254, "REP_EMAILRECHNUNG", K::Report, S::User, L::Keep, true, true, D::None, "", 0},
    {255, "PRÜFBERICHT ALT", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {256, "COL_NICHTABGERECHNET", K::Colour, S::Table, L::Integer, true, true, D::Integer, "", 65535},
    {257, "NICHTABGERECHNET_AKTUALISIEREN", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {258, "UHRZEITSORT", K::Flag, S::Table, L::Keep, true, true, D::Text, "J", 0},
    {259, "BARNURMONAT", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {260, "FOANLAGE1", K::Report, S::Table, L::Keep, true, true, D::ByFederalState, "", 0},
    {261, "FOANLAGE2", K::Report, S::Table, L::Keep, true, true, D::None, "", 0},
    {262, "FOANLAGE3", K::Report, S::Table, L::Keep, true, true, D::None, "", 0},
    {263, "DB_LAND", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {264, "HDB_USER", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {265, "HDB_PASSWORT", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {266, "ALTEPLANLEISTUNG", K::Number, S::Table, L::Keep, true, true, D::Integer, "", 0},
    {267, "DRUCK_MINUS100PROZ", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {268, "KESSELANZEIGE", K::Number, S::Table, L::Keep, true, true, D::Text, "0", 0},
    {269, "KESAVOLL", K::Flag, S::Table, L::Keep, true, false, D::None, "", 0},
    {270, "KESALASTSYNC", K::Text, S::Table, L::Keep, true, false, D::None, "", 0},
    {271, "KEINEBARRECHNUNG", K::Flag, S::Table, L::Keep, true, true, D::Text, "N", 0},
    {272, "RISIKOKLASSEN", K::Text, S::Table, L::Keep, true, true, D::Text, "GMH", 0},
    {273, "MASKERETOURDATEN", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {274, "MESSUNGTYP", K::Number, S::Table, L::Integer, true, true, D::Integer, "", 0},
    {275, "MANGELTEXTODERTITEL", K::Number, S::Table, L::Keep, true, true, D::Text, "0", 0},
    {276, "ZEITFORMAT1", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {277, "ZEITFORMAT2", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {278, "VORLAGEN_WORD", K::Report, S::Table, L::Keep, true, true, D::None, "", 0},
    {279, "VORLAGEN_PDF", K::Report, S::Table, L::Keep, true, true, D::None, "", 0},
    {280, "TXT_ZUSCHLAG", K::Text, S::Table, L::Keep, true, true, D::TextIfUnassigned, "inkl. [%]% Zuschlag für ", 0},
    {281, "KEHRPREISVORJAHR", K::Flag, S::Table, L::Keep, true, true, D::Text, "J", 0},
    {282, "KUNDENRABATTEINRECHNEN", K::Flag, S::Table, L::Keep, true, true, D::None, "", 0},
    {283, "REP_ERECHNUNG", K::Report, S::Table, L::Keep, true, true, D::None, "", 0},
    {284, "TXT_AUFWAND", K::Text, S::Table, L::Keep, false, false, D::Text, "Aufwandsentschädigung für [%]", 0},
    {285, "ANL_FANG", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {286, "ANL_FEUER", K::Text, S::Table, L::Keep, true, true, D::None, "", 0},
    {287, "ANZ_TOUREN", K::Flag, S::User, L::Keep, true, true, D::TextIfUnassigned, "J", 0},
    {288, "ANZ_ZUSATZ", K::Number, S::User, L::Keep, true, true, D::FromOption84, "", 0},
    {289, "ZAHLUNGSREFERENZ", K::Number, S::Table, L::Keep, true, true, D::IntegerIfUnassigned, "", 0},
    {290, "", K::Text, S::Table, L::Keep, false, false, D::None, "", 0},
};
// clang-format on

constexpr bool numbered()
{
    // Compares every index with the number written in its row. If rows 5 and 6 were swapped, index
    // 4 would hold number 6 where 5 is expected, and the result would be false. A row left out
    // shifts the following ones, and an entry without an initialiser has number 0, so both are
    // noticed as well.
    for (int i = 0; i < kOptionCount; ++i)
        if (kOptions[i].Number != i + 1) return false;
    // Reached only when each row stands in its own place, which makes the direct indexing in
    // FindOptionDef correct.
    return true;
}
// Stops the build when the order is broken. Without it, a misplaced row would make FindOptionDef
// return the entry of a different option, with a wrong stored name, kind and default. To retire an
// option, keep its row and set its loaded and saved flags to false, as row 55 does; deleting the
// row would break the numbering.
static_assert(numbered(), "one entry per option number, in order");

// Counts the rows with the given store at compile time, for the two checks below. Rows that are
// neither loaded nor saved are counted too, so the result is a number of table rows and not of
// options in use.
constexpr int countStore(TOptionStore store)
{
    // Starts at zero and grows by one for each matching row; a store that no row uses gives 0.
    int n = 0;
    for (const TOptionDef& d : kOptions)
        if (d.Store == store) ++n;
    // For the table as it stands this is 94 for User and 6 for RegistryOnly.
    return n;
}
// Guards against an accidental change of a row's store: 94 User rows and 6 RegistryOnly rows make
// 100. Switching one row from Table to User gives 101 and stops the build. Whoever changes a store
// on purpose, or adds a row with one of these two stores, must adjust the number here.
static_assert(countStore(S::User) + countStore(S::RegistryOnly) == 100);
// Needed besides the sum: a row moved from User to RegistryOnly leaves the total at 100, but
// raises this count to 7. The six rows are 57, 99, 103, 117, 150 and 218.
static_assert(countStore(S::RegistryOnly) == 6);

} // namespace

// Gives a read-only view of all rows in number order, for callers that walk through the options.
// Element i describes option i + 1.
std::span<const TOptionDef> OptionTable()
{
    // The span only points at the constant table, which lives as long as the program, so it may be
    // kept and copied freely and nothing has to be released. It includes the rows that are not
    // loaded or not saved; a caller that reads or writes options has to look at these flags
    // itself.
    return kOptions;
}

// Turns an option number into its table entry without searching. The pointer leads into the
// constant table: it stays valid for the whole run and must not be deleted.
const TOptionDef* FindOptionDef(int number)
{
    // The range is tested before the index is formed, so 0, -1 and 291 give nullptr, while 290
    // gives the last entry at index 289. A number inside the range yields an entry even if the
    // option is not loaded: 55 gives a row whose loaded flag is false. A result other than nullptr
    // therefore does not mean that the option is in use.
    return number >= 1 && number <= kOptionCount ? &kOptions[number - 1] : nullptr;
}

// Finds the number for a stored name, for example 245 for "ZOOM". The comparison is exact,
// including upper and lower case, so "zoom" is not found.
int OptionNumberByName(const QString& name)
{
    // Built on the first call and then only read. The language guarantees that a function-local
    // static is initialised once, even if several threads make the first call together, and every
    // later call is a single hash lookup instead of a walk through the table.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        // Only loaded rows get into the map. Option 284, "TXT_AUFWAND", has a name but is not
        // loaded, so its name is not found here, although FindOptionDef(284) returns its row.
        // Options that are loaded but not saved, such as 75, "DB_VERSION", are found. If a name
        // stood in two loaded rows, the later row would win, because insert replaces the earlier
        // value. Names such as "TXT_NEBENGEBÄUDE" contain umlauts, so the conversion has to be the
        // one from UTF-8.
        for (const TOptionDef& d : kOptions)
            if (d.Loaded) h.insert(QString::fromUtf8(d.Name), d.Number);
        return h;
    }();
    // Option numbers begin at 1, so 0 can stand for an unknown name. It can be passed on without a
    // test: FindOptionDef(0) gives nullptr and OptionDefault(0, ...) gives an invalid QVariant.
    return byName.value(name, 0);
}

// Builds the default value from the rule in the option's row. The federal state matters only for
// ByFederalState, which option 260 uses, and option84 only for FromOption84, which option 288
// uses; for the other rules both arguments are ignored. The function does not decide whether the
// default should be applied; OptionDefaultOnlyWhenUnassigned tells the caller about that
// condition.
QVariant OptionDefault(int number, int federalState, const QVariant& option84)
{
    const TOptionDef* d = FindOptionDef(number);
    // An unknown number is answered like an option without a default, with an invalid QVariant, so
    // the caller cannot tell the two apart from the result alone.
    if (!d) return {};
    // The value's type follows the default rule and not the option's kind. Option 184 is of kind
    // Number but has the rule Text, so its default is the text "2", while option 245 with the rule
    // Integer gives the number 100. There is no default label, which lets a compiler warn when a
    // new rule is added to the enumeration without a case here.
    switch (d->Default) {
    case TOptionDefault::None:
        // An invalid QVariant means that there is no default, which differs from a default of
        // zero: option 1 gives an invalid value, option 35 a valid 0. Callers should test
        // isValid() before they use the result.
        return {};
    case TOptionDefault::Text:
    // Gives the same value as Text. The two rules differ only in the answer of
    // OptionDefaultOnlyWhenUnassigned, so a new conditional rule has to be entered in both
    // functions.
    case TOptionDefault::TextIfUnassigned:
        // The texts in the table are UTF-8 and contain umlauts, for example in the default of
        // option 280, so they are decoded explicitly.
        return QString::fromUtf8(d->DefaultText);
    case TOptionDefault::Integer:
    case TOptionDefault::IntegerIfUnassigned:
        // Returns the number column of the row, for example 15 for option 66 and 65535 for option
        // 256. The text column plays no part under these two rules.
        return d->DefaultNumber;
    case TOptionDefault::FromOption84:
        // Hands back the value given by the caller unchanged. Option 84 has the rule None, so
        // asking this function for its default would give nothing; the caller must know the value
        // of option 84 before it asks for option 288. If that value is invalid, the default of
        // option 288 is invalid too.
        return option84;
    case TOptionDefault::ByFederalState:
        // Picks the name by the code that FederalStateName also uses, and returns on every path,
        // so control does not run on past this case.
        switch (federalState) {
        // Code 6 is Burgenland.
        case 6:
            return QStringLiteral("Anlagenfenster Bgld");
        case 1:
        // Code 10 is the combined "Salzburg+Niederösterreich". It shares the name with code 1,
        // Niederösterreich, and does not get the Salzburg one of code 3.
        case 10:
            return QStringLiteral("Anlagenfenster NÖ");
        case 2:
            return QStringLiteral("Anlagenfenster OÖ");
        case 3:
            return QStringLiteral("Anlagenfenster SBG");
        case 4:
            return QStringLiteral("Anlagenfenster Tirol");
        // Catches the codes without a name of their own, which are 0, 5, 7, 8 and 9, as well as -1
        // for a federal state that is not set. This rule therefore yields a text for any code.
        default:
            return QStringLiteral("Heizungsdatenbank");
        }
    }
    // Reached only if a row held a rule without a case above. It also gives the function a defined
    // result on every path, which the compiler cannot derive from the switch alone.
    return {};
}

// Tells the caller when the value from OptionDefault may be applied: true means only while the
// option has no value assigned at all. In the present table this holds for options 280, 287, 288
// and 289.
bool OptionDefaultOnlyWhenUnassigned(int number)
{
    // A number outside the table gives nullptr here and false below, so callers need no range test
    // of their own.
    const TOptionDef* d = FindOptionDef(number);
    // The pointer is tested first, because the comparisons after it read the row. An option with
    // the rule None also gives false, so false does not say that a default exists; that is seen
    // from the validity of OptionDefault's result. FromOption84 belongs to the conditional rules:
    // a value already assigned to option 288 is not to be replaced by that of option 84.
    return d &&
           (d->Default == TOptionDefault::TextIfUnassigned ||
            d->Default == TOptionDefault::IntegerIfUnassigned || d->Default == TOptionDefault::FromOption84);
}
