/*
 * Turns database column names into German titles and decides which columns are keys. A name is put
 * into upper case and looked up in a fixed table; failing that, two patterns for numbered columns
 * are tried, and last the name itself is tidied into a word, so a non-empty name still gets a
 * title. A field's own label takes precedence over all of this. The key test reads the same table:
 * a title there keeps a column ending in "ID" from counting as a key, unless it is one of a few
 * fixed names. Table, key set and patterns are built on first use and not changed afterwards.
 */
#include "components/grids/ColumnCaptions.h"

#include "platform/data/Field.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// The labels the windows give these columns.
const QHash<QString, QString>& captions()
{
    // Built by the lambda on the first call and kept until the program ends; C++ runs this
    // initialisation once even when several threads arrive together. Keys have to be in upper
    // case, since ColumnCaption and IsKeyColumn raise the name to upper case before they look it
    // up: a row keyed "Kunde" would not be found.
    static const QHash<QString, QString> table = [] {
        // A row here also affects IsKeyColumn: giving "OBJEKTID" a title would stop that column
        // from counting as a key.
        static const std::pair<const char*, const char*> rows[] = {
            // object, customer and person
            {"OBJEKT", "Objekt"},
            {"NUMMER", "Nummer"},
            {"KUNDE", "Kunde"},
            {"KUNDENR", "Kundennr."},
            {"KEHRBUCH", "Kehrbuch"},
            {"FIRMA", "Firma"},
            {"SAMMELNR", "Sammelnummer"},
            {"MITARBEITER", "Mitarbeiter"},
            {"MITARBEITER2", "Mitarbeiter 2"},
            {"MITARBEITER3", "Mitarbeiter 3"},
            {"HK", "Hauptkunde"},
            {"SUCHCODE", "Suchcode"},
            {"SUCHNAME", "Suchname"},
            {"OBJEKTTYP", "Objekttyp"},
            {"OBJEKTART", "Objektart"},
            {"QUITTIERUNG", "Kehrbestätigung"},
            {"MODUS", "Modus"},
            {"KEHRKARTE", "Kehrkarte"},
            {"AUFNAHME", "Aufnahme"},
            {"FEUERBESCHAU", "Feuerbeschau"},
            {"PREISKLASSE", "Preisklasse"},
            {"ALIQUOT", "Aliquot"},
            {"JAHRESABSCHLUSS", "Jahresabschluss"},
            {"ABRECHNEN", "Abrechnen"},
            {"FREITEXT", "Freitext"},
            {"INFO", "Info"},
            {"VEREINBARUNG", "Vereinbarung"},
            {"PAUSCHALBETRAG", "Pauschalbetrag"},
            {"WEGZEIT", "Wegzeit"},
            {"ABRMONAT", "Abrechnungsmonat"},
            {"OBJGEBMONAT", "Objektgebühr Monat"},
            {"JAHR", "Jahr"},
            {"MONAT", "Monat"},
            {"ANREDE", "Anrede"},
            {"TITEL", "Titel"},
            {"VORNAME", "Vorname"},
            {"NAME", "Name"},
            {"NAME1", "Name 1"},
            {"NAME2", "Name 2"},
            {"NAME3", "Name 3"},
            {"TITELNAME", "Name"},
            {"BEZEICHNUNG", "Bezeichnung"},
            {"EINTRAGSTYP", "Kategorie"},
            {"ADRESSE", "Adresse"},
            {"STRASSE", "Straße"},
            {"HNR", "Hausnr."},
            {"HNRTXT", "Zusatz"},
            {"STIEGE", "Stiege"},
            {"GESCHOSS", "Geschoss"},
            {"WGSNR", "Tür"},
            {"GEMEINDE", "Gemeinde"},
            {"GEMEINDENR", "Gemeindenr."},
            {"PLZ", "PLZ"},
            {"ORT", "Ort"},
            {"STAAT", "Staat"},
            {"VORWAHL", "Vorwahl"},
            {"TEL1", "Telefon 1"},
            {"TEL2", "Telefon 2"},
            {"TEL3", "Telefon 3"},
            {"FAX", "Fax"},
            {"EMAIL", "E-Mail"},
            {"EMAIL2", "E-Mail 2"},
            {"EMAILPERMISSION", "E-Mail erlaubt"},
            {"EMAILSYNTAX", "E-Mail"},
            {"SMSINDEX", "SMS-Telefon"},
            {"KONTAKTART", "Kontaktart"},
            {"KONTAKTINFO", "Kontakt"},
            {"INTERNEBEZEICHNUNG", "Interne Bezeichnung"},
            {"GEOHOEHE", "Seehöhe"},
            {"BAUJAHR", "Baujahr"},
            {"FBJAHR", "Feuerbeschau Jahr"},
            {"FBART", "Feuerbeschau Art"},
            {"ARBEITSSTATUS", "Arbeitsstatus"},
            {"KEHRKUNDE", "Kehrkunde"},
            {"VONZEIT", "Von"},
            {"BISZEIT", "Bis"},
            {"WUNSCHTAG", "Wunschtag"},
            {"GEBIET", "Gebiet"},
            {"ROUTE", "Route"},
            {"ROUTEKURZ", "Route"},
            {"ROUTENNAME", "Routenname"},
            {"KURZBEZEICHNUNG", "Route"},
            {"TOURFOLGE", "Tourfolge"},
            {"KEHRGANG", "Kehrgang"},
            {"KGNR", "Kehrgang"},
            {"TOUR", "Tour"},
            {"EINTEILUNG", "Einteilung"},
            {"ANZAHLOBJEKTE", "Anzahl Objekte"},
            {"ANZAHLLEISTUNGEN", "Anzahl Leistungen"},
            {"ANZAHLKEHRUNGEN", "Anzahl Kehrungen"},
            {"KEHRZEIT", "Kehrzeit"},
            {"STRARBEITSSTATUS", "Arbeitsstatus"},
            {"SUMMEZEIT", "Summe Zeit"},
            {"SUMMEOBJEKTE", "Summe Objekte"},
            {"SUMMELEISTUNGEN", "Summe Leistungen"},
            {"SUMMETAG", "Summe Tag"},
            {"KEHRUNG", "Kehrung"},
            {"SELEKTION", "Selektion"},
            {"BEWOHNER", "Bewohner"},
            // customer's payment
            {"ZAHLUNGSART", "Zahlungsart"},
            {"DETAILLIERT", "Detailliert"},
            {"MAHNTYP", "Mahntyp"},
            {"MAHNUNG", "Mahnstufe"},
            {"MAHNSTUFE", "Mahnstufe"},
            {"DRUCKRECHNUNG", "Rechnung drucken"},
            {"RABATT", "Rabatt"},
            {"SKONTO", "Skonto"},
            {"AKONTO", "Akonto"},
            {"MAHNSPESEN", "Mahnspesen"},
            {"RECHTEXT", "Rechnungstext"},
            {"UIDNR", "UID-Nr."},
            {"STEUERNR", "Steuernr."},
            {"FORMULARART", "Formularart"},
            {"VERRECHNUNGSART", "Verrechnungsart"},
            {"AUFTRAGSREFERENZ", "Auftragsreferenz"},
            {"ERECHNUNG", "E-Rechnung"},
            {"BANK", "Bank"},
            {"BANKNAME", "Bankname"},
            {"BANKEINZUG", "Bankeinzug"},
            {"BLZ", "BLZ"},
            {"KTONR", "Kontonr."},
            {"IBAN", "IBAN"},
            {"BIC", "BIC"},
            {"SWIFT", "BIC"},
            {"CREDITORID", "Gläubiger-ID"},
            {"DATUMUNTERSCHRIFT", "Mandat unterschrieben"},
            {"KUNDEANREDE", "Kunde Anrede"},
            {"KUNDETITEL", "Kunde Titel"},
            {"KUNDEVORNAME", "Kunde Vorname"},
            {"KUNDENAME1", "Kunde Name 1"},
            {"KUNDENAME2", "Kunde Name 2"},
            {"KUNDENAME3", "Kunde Name 3"},
            {"KUNDETITELNAME", "Kunde Name"},
            {"KUNDESUCHNAME", "Kunde Suchname"},
            {"KUNDEADRESSE", "Kunde Adresse"},
            {"KUNDESTRASSE", "Kunde Straße"},
            {"KUNDEHNR", "Kunde Hausnr."},
            {"KUNDEHNRTXT", "Kunde Zusatz"},
            {"KUNDEPLZ", "Kunde PLZ"},
            {"KUNDEORT", "Kunde Ort"},
            {"KUNDESTAAT", "Kunde Staat"},
            {"KUNDETEL1", "Kunde Telefon"},
            {"KUNDEEMAIL", "Kunde E-Mail"},
            {"KUNDEEMAILPERMISSION", "Kunde E-Mail erlaubt"},
            {"KUNDEKONTAKTART", "Kunde Kontaktart"},
            {"KUNDEKONTAKTINFO", "Kunde Kontakt"},
            {"KUNDEBANK", "Kunde Bank"},
            {"KUNDEBLZ", "Kunde BLZ"},
            {"KUNDEKTONR", "Kunde Kontonr."},
            {"KUNDESKONTO", "Kunde Skonto"},
            {"OBJEKTKUNDE", "Objekt Kunde"},
            {"OBJEKTFIRMA", "Objekt Firma"},
            {"OBJEKTMITARBEITER", "Objekt Mitarbeiter"},
            // invoices, orders, bookings
            {"RENR", "Rechnungsnr."},
            {"RECHNR", "Lfd. Rechnungsnr."},
            {"RECHNUNG", "Rechnung"},
            {"RECHNUNGART", "Rechnungsart"},
            {"RECHNUNGSDATUM", "Rechnungsdatum"},
            {"RECHDATUM", "Rechnungsdatum"},
            {"RECHNUNGKUNDE", "Rechnungskunde"},
            {"RECHNUNGSBETRAG", "Rechnungsbetrag"},
            {"RECHNUNGSEMPFAENGER", "Rechnungsempfänger"},
            {"RECHVONMONAT", "Rechnung von Monat"},
            {"RECHBISMONAT", "Rechnung bis Monat"},
            {"RECHNETTOBETRAG", "Rechnung netto"},
            {"RECHUST", "Rechnung USt."},
            {"RECHRECHNUNGSBETRAG", "Rechnungsbetrag"},
            {"EXTRARECHNUNG", "Extrarechnung"},
            {"SAMMELRECHNUNG", "Sammelrechnung"},
            {"DATUM", "Datum"},
            {"FAELLIG", "Fällig"},
            {"UEBERNOMMEN", "Übernommen"},
            {"LIEFERDATUM", "Lieferdatum"},
            {"NETTO", "Netto"},
            {"UST", "USt."},
            {"UST_PROZ", "USt. %"},
            {"BRUTTO", "Brutto"},
            {"BETRAG", "Betrag"},
            {"SALDO", "Saldo"},
            {"RUECKSTAND", "Rückstand"},
            {"VERZUGSZINSEN", "Verzugszinsen"},
            {"GESAMTSALDO", "Gesamtsaldo"},
            {"GESAMTSPESEN", "Gesamtspesen"},
            {"GESAMTVERZUGSZINSEN", "Gesamtverzugszinsen"},
            {"DRUCKDATUM", "Druckdatum"},
            {"GEDRUCKT", "Gedruckt"},
            {"TEXT", "Text"},
            {"FUSSTEXT", "Fußtext"},
            {"BEITEXT", "Begleittext"},
            {"ERTRAGSGRUPPE", "Ertragsgruppe"},
            {"AUFTRAGSNR", "Auftragsnr."},
            {"BELEGNR", "Belegnr."},
            {"TERMINTYP", "Termintyp"},
            {"ISBRUTTO", "Brutto"},
            {"VONMONAT", "Von Monat"},
            {"BISMONAT", "Bis Monat"},
            {"BEZAHLT", "Bezahlt"},
            {"KASSAKONTO", "Kassakonto"},
            {"STATUS", "Status"},
            {"AUFTRAGNETTO", "Auftrag netto"},
            {"AUFTRAGUST", "Auftrag USt."},
            {"DATUMDURCHFUEHRUNG", "Durchgeführt am"},
            {"DURCHGEFUEHRTVON", "Durchgeführt von"},
            {"ZEIT", "Zeit"},
            {"BEMERKUNG", "Bemerkung"},
            {"BUCHUNGSART", "Buchungsart"},
            {"BUCHUNGSTEXT", "Buchungstext"},
            {"SOLL", "Soll"},
            {"HABEN", "Haben"},
            {"SOLLKTO", "Sollkonto"},
            {"HABENKTO", "Habenkonto"},
            {"KONTO", "Konto"},
            {"KONTONR", "Kontonr."},
            {"KONTONAME", "Konto"},
            {"KONTOART", "Kontoart"},
            {"KONTOBEZ", "Kontobezeichnung"},
            {"KONTOBEZEICHNUNG", "Kontobezeichnung"},
            {"SOLLNR", "Sollkonto Nr."},
            {"SOLLBEZ", "Sollkonto Bezeichnung"},
            {"SOLLKONTOART", "Sollkonto Art"},
            {"SOLLUVACODE", "Sollkonto UVA-Code"},
            {"HABENNR", "Habenkonto Nr."},
            {"HABENBEZ", "Habenkonto Bezeichnung"},
            {"HABENKONTOART", "Habenkonto Art"},
            {"HABENUVACODE", "Habenkonto UVA-Code"},
            {"ISTSOLLHABEN", "Soll/Haben"},
            {"USTKTO", "USt.-Konto"},
            {"USTBEZ", "USt.-Bezeichnung"},
            {"USTNR", "USt.-Nr."},
            {"USTART", "USt.-Art"},
            {"ADRESSBUCH", "Adressbuch"},
            // tariffs and plain values
            {"EINHEITHL", "Einheit Haupt"},
            {"EINHEITNL", "Einheit Neben"},
            {"FILTERNR", "Filternummer"},
            {"ARTIKELMATCHCODE", "Matchcode"},
            {"EAN", "EAN-Code"},
            {"EKPREIS", "Einkaufspreis"},
            {"EKNEBENPREIS", "Einkaufspreis Neben"},
            {"ZUSCHLAG", "Zuschlag"},
            {"LAGERBAR", "Lagerartikel"},
            {"LAGERMENGE", "Lagermenge"},
            {"BESTELLMENGE", "Bestellmenge"},
            {"PALMENGE", "Palettenmenge"},
            {"LAGERORT", "Lagerort"},
            {"GEWICHT", "Gewicht"},
            {"ARTTXT1", "Artikelbezeichnung 1"},
            {"ARTTXT2", "Artikelbezeichnung 2"},
            {"ARTTXT3", "Artikelbezeichnung 3"},
            {"ORGTXT1", "Artikelkategorie 1"},
            {"ORGTXT2", "Artikelkategorie 2"},
            {"ORGTXT3", "Artikelkategorie 3"},
            {"TEXTINTERN", "Interner Text"},
            {"RABATTGRUPPE", "Rabattgruppe"},
            {"RABATTBEZEICHNUNG", "Rabattbezeichnung"},
            {"RECHDRUCK", "Auf Rechnung drucken"},
            {"KEHRBUCHDRUCK", "Ins Kehrbuch drucken"},
            {"KEHRLISTENDRUCK", "Auf Kehrliste drucken"},
            {"VERWENDEMINDEST", "Mindestbetrag verwenden"},
            {"JAHRESMODUS", "Intervall (Jahre)"},
            {"KEHRSCHEMA", "Kehrschema"},
            {"VONRECHTS", "Zuschläge in der Zeile"},
            {"TERMINEVERGEBEN", "Termine vergeben"},
            {"EXTRA", "Extratarif"},
            {"FUERLEISTUNG", "Für Leistungen verw."},
            {"FUERMOBILE", "Neuanlage mit Mobilevexa"},
            {"ROUTENINDEX", "Routenindex"},
            {"TARIF", "Tarif"},
            {"TARIFNR", "Tarifnr."},
            {"TARIFTYP", "Tariftyp"},
            {"NAMEKEHRBUCH", "Name Kehrbuch"},
            {"NAMERECH", "Name Rechnung"},
            {"GRUPPENTEXT", "Gruppe"},
            {"KATEGORIE", "Kategorie"},
            {"AKTIV", "Aktiv"},
            {"AKTIVIERT", "Aktiviert"},
            {"HAUPTBETRAG", "Hauptbetrag"},
            {"NEBENBETRAG", "Nebenbetrag"},
            {"ZUSATZBETRAG", "Zusatzbetrag"},
            {"EINHEIT", "Einheit"},
            {"STK", "Stück"},
            {"TYP", "Typ"},
            {"ART", "Art"},
            {"WERT", "Wert"},
            {"KENNUNG", "Kennung"},
            {"KURZ", "Kurz"},
            {"ANZEIGE", "Anzeige"},
            {"BESCHREIBUNG", "Beschreibung"},
            {"SORTIERUNG", "Sortierung"},
            {"SORTNR", "Sortierung"},
            {"FARBE", "Farbe"},
            {"INHALT", "Inhalt"},
            {"NOTIZ", "Notiz"},
            {"ERSTELLDATUM", "Erstellt am"},
            {"WARNDATUM", "Warndatum"},
            {"ZUSTAENDIG", "Zuständig"},
            {"TERMINTEXT", "Termin"},
            {"FEUERSTAETTE", "Feuerstätte"},
            {"PRUEFER", "Prüfer"},
            {"BRENNSTOFF", "Brennstoff"},
            {"BRENNSTOFFART", "Brennstoffart"},
            {"NR", "Nr."},
            // keys, titled for a user who shows them
            {"ID", "ID"},
            {"PERSON", "Person"},
            {"LFDNR", "Lfd. Nr."},
        };
        QHash<QString, QString> t;
        // The names are plain ASCII, so Latin-1 reads them exactly; the captions hold umlauts and
        // "ß", as in "Straße", and are decoded as UTF-8, which needs the literals to be compiled
        // as UTF-8. As insert overwrites, a name listed twice would silently keep the caption of
        // its later row.
        for (const auto& [name, caption] : rows)
            t.insert(QString::fromLatin1(name), QString::fromUtf8(caption));
        return t;
    }();
    return table;
}

// Keys that do not end in "ID".
const QSet<QString>& plainKeys()
{
    // A name in this set is a key whatever captions() says about it. PERSON needs that: it has the
    // title "Person" and lacks the "ID" ending, so the suffix rule in IsKeyColumn would not find
    // it. Entries must be in upper case, like the name they are compared with.
    static const QSet<QString> keys = {QStringLiteral("PERSON"), QStringLiteral("P_ID"),
                                       QStringLiteral("PK_ID"), QStringLiteral("PO_ID")};
    return keys;
}

} // namespace

// Goes from the most specific source to the most general and returns at the first hit. "KUNDENR"
// gives "Kundennr." from the table, "FREI03" gives "Freitext 3" and "VJTOUR2" gives "Tour Kehrgang
// 2 Vorjahr" from the patterns, and "LETZTE_WARTUNG", known to none of them, gives "Letzte
// wartung". An empty name gives an empty title.
QString ColumnCaption(const QString& FieldName)
{
    // The upper-case form makes "kunde" and "KUNDE" the same column for the table and both
    // patterns; the fallback at the end starts from FieldName again.
    const QString name = FieldName.toUpper();
    // captions() returns the same object each time, so the iterator and the end it is compared
    // with belong together. Because the table is asked first, a row added for, say, "B3" would
    // replace the title "Ja/Nein 3" that the pattern below yields.
    if (const auto it = captions().constFind(name); it != captions().constEnd()) return *it;
    // the free fields of properties and appliances: texts, yes/no values and numbers
    static const QRegularExpression freeField(QStringLiteral("^(FREI|B|Z)0*([1-9][0-9]?)$"));
    // The pattern drops leading zeros and takes a number from 1 to 99: "Z007" is read as kind Z
    // and number 7. "FREI0" has no digit from 1 to 9 and "B100" has one digit too many, so both
    // fall through to the word form and read "Frei0" and "B100". The anchors keep out longer names
    // that merely contain such a piece, like "B3ALT".
    if (const QRegularExpressionMatch m = freeField.match(name); m.hasMatch()) {
        // The pattern admits three kinds, so what is neither FREI nor B must be Z. A further kind
        // added to the pattern would be titled "Zahl" unless it got a branch of its own here.
        const QString kind = m.captured(1) == QLatin1String("FREI") ? QStringLiteral("Freitext")
                             : m.captured(1) == QLatin1String("B") ? QStringLiteral("Ja/Nein")
                                                                   : QStringLiteral("Zahl");
        return kind + QLatin1Char(' ') + m.captured(2);
    }
    // the tour and its place in it per sweep pass, this year's and last year's
    static const QRegularExpression passField(QStringLiteral("^(VJ)?(TOUR|SORT)([1-6])$"));
    // Passes run from 1 to 6, so "TOUR7" does not match and becomes the word "Tour7". Plain "TOUR"
    // does not get this far, because the table has a row for it.
    if (const QRegularExpressionMatch m = passField.match(name); m.hasMatch()) {
        // Group 2 can only be TOUR or SORT here, so the second title belongs to SORT: "SORT4"
        // gives "Reihung Kehrgang 4".
        const QString kind =
            m.captured(2) == QLatin1String("TOUR") ? QStringLiteral("Tour") : QStringLiteral("Reihung");
        const QString pass = kind + QStringLiteral(" Kehrgang ") + m.captured(3);
        // The VJ group is optional, and a group that took no part in the match is captured as an
        // empty string. That tells the two years apart: "SORT2" ends as "Reihung Kehrgang 2",
        // "VJSORT2" as "Reihung Kehrgang 2 Vorjahr".
        return m.captured(1).isEmpty() ? pass : pass + QStringLiteral(" Vorjahr");
    }
    // An unknown column reads as a word rather than as a column name.
    QString word = FieldName.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    // An empty string has no first character to index, hence the check. Only that one character is
    // raised, so "ALTE_NUMMER" reads "Alte nummer".
    if (!word.isEmpty()) word[0] = word[0].toUpper();
    return word;
}

QString ColumnCaption(const data::Field& Field)
{
    const QString label = Field.DisplayLabel();
    // A label that equals the field name counts as no label, and the title is then worked out from
    // the name: "SAMMELNR" labelled "SAMMELNR" shows "Sammelnummer". The comparison is exact, so a
    // label "Sammelnr", differing only in case, is taken as the field's own and returned as it is.
    return label == Field.FieldName() ? ColumnCaption(Field.FieldName()) : label;
}

// Fixed names are keys outright; any other name must end in "ID" and have no title in captions().
// So "OBJEKTID" is a key, "CREDITORID" is not, because the table titles it "Gläubiger-ID", and
// "KUNDE" is not, because it lacks the ending. Upper and lower case make no difference.
bool IsKeyColumn(const QString& FieldName)
{
    const QString name = FieldName.toUpper();
    // This test has to come first: "ID" and "PERSON" both have rows in the table, so the test
    // below would answer false for them.
    if (name == QLatin1String("ID") || plainKeys().contains(name)) return true;
    // The ending is compared without a separator, so "KUNDEID" and "KUNDE_ID" are both keys. A new
    // key column that is also given a title must be added to plainKeys() to remain a key.
    return !captions().contains(name) && name.endsWith(QLatin1String("ID"));
}
