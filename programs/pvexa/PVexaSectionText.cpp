/*
 * Supplies the text that ParsePVexaSections cuts into named SQL statements, as one flat list in
 * which a bracketed line starts a section and the lines up to the next bracket are its statement.
 * WritePVexaTemplate prepares the same statements to learn their result columns, so a select list
 * here also defines the device's table: adding, renaming or dropping a column changes the schema.
 * The first section of a name sets the column order and types, and later ones only append names
 * not seen yet. A "[" inside a statement would be taken for a new section, and a statement without
 * its end marker is dropped.
 */
#include "programs/pvexa/PVexaSections.h"

// The statements that fill the device database, one section per local table in the order the tables are
// filled. Several sections of one name fill one table; a name ending in "#" marks rows that may fail.
// Columns a device expects but this database keeps nowhere are typed Nulls under their own names.
QStringList PVexaSectionLines()
{
    // Sections sharing a table must not deliver a key twice unless marked "#". With :Jahr 2024,
    // the first LEISTUNG section takes 2024 rows, the second 2023 rows with an appointment dated
    // 2024, and "LEISTUNG#" 2023 rows of pooled objects, which may repeat KBIDs of the second.
    // DISTINCT collapses rows multiplied by several matching appointments. The second OBJEKT
    // section needs an Objekt_Jahr row for the year, the third takes objects without one, so they
    // can't overlap. "First 1 1 AS ID" means at most one row, holding the constant 1; it appears
    // only if Firma has a row.
    return {
        QStringLiteral("[ANWENDER]"),
        QStringLiteral("SELECT AJ.AuftragNr AuftragLfdNr, A.* FROM Anwender A LEFT JOIN Anwender_Jahr AJ ON"),
        QStringLiteral("A.Name=AJ.Name AND AJ.Jahr=:JAHR WHERE A.Typ>=2;"),
        QStringLiteral("[LOG_TABLES]"),
        QStringLiteral("SELECT TabID, TabName, SYNCWRITE, SYNCREAD, TABOPTIONS FROM LOG_TABLES;"),
        QStringLiteral("[BANK]"),
        QStringLiteral("SELECT ID, Blz, Swift, Bankname FROM Bank;"),
        QStringLiteral("[BEARBSTATUS]"),
        QStringLiteral("SELECT ID, Kurz, Bez FROM BEARBSTATUS;"),
        QStringLiteral("[BRENNSTOFF]"),
        QStringLiteral("SELECT * FROM BRENNSTOFF;"),
        QStringLiteral("[BRENNSTOFF]"),
        QStringLiteral("SELECT First 1 1 AS ID, CAST('' AS VARCHAR(2)) Kennung, '<leer>' Text FROM Firma;"),
        QStringLiteral("[GASGERAETETYPEN]"),
        QStringLiteral("SELECT * FROM GasGeraetetypen;"),
        QStringLiteral("[MESSGERAET]"),
        QStringLiteral("SELECT * FROM Messgeraet;"),
        QStringLiteral("[EINGABE]"),
        QStringLiteral("SELECT ID, Kennung, Wert, Typ FROM EINGABE;"),
        QStringLiteral("[FIRMA]"),
        QStringLiteral("SELECT Bezeichnung, Person, DVRNR, UIDNR, DGNr, CreditorID FROM FIRMA;"),
        QStringLiteral("[ERSCHWERNIS]"),
        QStringLiteral("SELECT ID, Kennung, Text, Betrag, Zuschlag FROM ERSCHWERNIS;"),
        QStringLiteral("[ERSCHWERNIS]"),
        QStringLiteral("SELECT First 1 1 AS ID,CAST('' AS VARCHAR(2)) Kennung, '<leer>' Text FROM Firma;"),
        QStringLiteral("[MANGELKATALOG]"),
        QStringLiteral("SELECT * FROM Mangelkatalog;"),
        QStringLiteral("[MANGELINHALT]"),
        QStringLiteral(
            "SELECT M.* FROM MangelInhalt M JOIN MangelKatalog K ON M.KatalogID=K.ID WHERE (K.Aktiv='J')"),
        QStringLiteral("ORDER BY M.ID;"),
        QStringLiteral("[MUSTERRECHNUNG]"),
        QStringLiteral("SELECT * FROM Musterrechnung;"),
        QStringLiteral("[MUSTER_PREIS]"),
        QStringLiteral("SELECT * FROM Muster_Preis;"),
        QStringLiteral("[KONTONAME]"),
        QStringLiteral("SELECT ID, Bezeichnung, Nummer, Ust_Proz FROM Kontoname;"),
        QStringLiteral("[TEXTE]"),
        QStringLiteral("SELECT * FROM Texte;"),
        QStringLiteral("[ORT]"),
        QStringLiteral("SELECT * FROM Ort;"),
        QStringLiteral("[ADRESSE]"),
        QStringLiteral("SELECT ID, Strasse, Ort FROM Adresse;"),
        QStringLiteral("[PERSON]"),
        QStringLiteral("SELECT ID, NAME1, NAME2, NAME3, ADRESSE, TEL1, TEL2, TEL3, EMAIL, EMAIL2, "
                       "EMAILPERMISSION, FAX,"),
        QStringLiteral(
            "TITEL, ANREDE, VORNAME, HNR, HNRTXT, WWW, SMSINDEX, CAST(NULL AS VARCHAR(40)) KENNWORT FROM"),
        QStringLiteral("Person;"),
        QStringLiteral("[MITARBEITER]"),
        QStringLiteral("SELECT * FROM Mitarbeiter M;"),
        QStringLiteral("[OPTIONS]"),
        QStringLiteral("SELECT * FROM Options;"),
        QStringLiteral("[PREISKLASSE]"),
        QStringLiteral("SELECT * FROM Preisklasse;"),
        QStringLiteral("[ROUTE]"),
        QStringLiteral("SELECT ID, Kurzbezeichnung, Routenname, Aktiviert FROM Route;"),
        QStringLiteral("[ROUTE_TERMINE]"),
        QStringLiteral("SELECT * FROM Route_Termine WHERE Jahr=:JAHR;"),
        QStringLiteral("[TARIF]"),
        QStringLiteral("SELECT * FROM Tarif ORDER BY TarifNr;"),
        QStringLiteral("[TARIFPREIS]"),
        QStringLiteral("SELECT * FROM TarifPreis;"),
        QStringLiteral("[TARIFBEZEICHNUNG]"),
        QStringLiteral(
            "Select Tarif TARIFNR, MIN(Bezeichnung) NAME FROM VW_Leistung P WHERE P.Geloescht='N' AND"),
        QStringLiteral("Jahr=:JAHR GROUP BY 1 HAVING Count(*)>3;"),
        QStringLiteral("[TERMINTYPEN]"),
        QStringLiteral("SELECT * FROM Termintypen;"),
        QStringLiteral("[TOUR]"),
        QStringLiteral("SELECT * FROM Tour;"),
        QStringLiteral("[TOURDATUM]"),
        QStringLiteral("SELECT * FROM TourDatum WHERE Jahr=:JAHR;"),
        QStringLiteral("[ADRESSBUCH]"),
        QStringLiteral("SELECT * FROM Adressbuch Ad ORDER BY Ad.ID;"),
        QStringLiteral("[KUNDE]"),
        QStringLiteral(
            "SELECT K.ID, K.Nummer, K.Zahlungsart, K.Person, MandatID, Rabatt, (SELECT S.Saldo FROM"),
        QStringLiteral("Get_Saldo(K.Nummer, 'NOW', NULL, NULL) S) Saldo FROM Kunde K ORDER BY K.Nummer;"),
        QStringLiteral("[OBJEKT]"),
        QStringLiteral(
            "SELECT JO.*, R.Kurzbezeichnung RouteKurz, R.Routenname, CAST(NULL AS DATE) LETZTEKEHRUNG,"),
        QStringLiteral(
            "CAST(NULL AS INTEGER) STATUSID, CAST(NULL AS VARCHAR(12)) TERMINSTATUS, CAST(NULL AS"),
        QStringLiteral(
            "VARCHAR(255)) OUTLOOKID, CAST(NULL AS VARCHAR(1)) KTMAIL FROM Jahresobjekte JO JOIN route R ON"),
        QStringLiteral("JO.Route=R.ID WHERE JO.Jahr=:Jahr AND JO.Aktiviert='J' ORDER BY JO.Nummer;"),
        QStringLiteral("[OBJEKT]"),
        QStringLiteral(
            "SELECT O.NUMMER, O.ID, O.BEWOHNER, OJ.KUNDE, OJ.PREISKLASSE, OJ.FIRMA, OJ.MODUS, OJ.KEHRBUCH,"),
        QStringLiteral(
            "OJ.MITARBEITER, OJ.MITARBEITER2, OJ.MITARBEITER3, OJ.ABRECHNEN, OJ.ALIQUOT, O.GEMEINDENR,"),
        QStringLiteral(
            "O.SUCHCODE, O.FREITEXT, O.OBJEKTTYP, O.BESITZER, O.KEHRKARTE, O.TEXT, O.AUFNAHME, OJ.ROUTE,"),
        QStringLiteral(
            "OJ.ROUTE2, OJ.ROUTE3, O.VEREINBARUNG, O.HK, O.KENNFARBE, O.KEHRPLANANKUNDE, O.TERMINANMERKUNG,"),
        QStringLiteral(
            "OJ.AKTIVIERT, O.KEHRKUNDE, O.VONZEIT, O.BISZEIT, O.WUNSCHTAG, OJR.ABRMONAT, OJR.OBJGEBMONAT,"),
        QStringLiteral("OJ.PAUSCHALBETRAG, CAST(NULL AS DATE) LETZTEKEHRUNG, CAST(NULL AS INTEGER) STATUSID, "
                       "O.MESSUNG,"),
        QStringLiteral("O.WEGZEIT, OJ.TERMINFIXIERUNG, OJ.KONTROLLEKEHRUNG, OJ.ARBEITSSTATUS, CAST(NULL AS "
                       "VARCHAR(12))"),
        QStringLiteral(
            "TERMINSTATUS, OJ.LETZTERTERMIN1, OJ.LETZTERTERMIN2, OJ.LETZTERTERMIN3, OJ.LETZTERTERMIN4,"),
        QStringLiteral(
            "OJ.LETZTERTERMIN5, OJ.LETZTERTERMIN6, OJ.LETZTERTERMIN7, R.KURZBEZEICHNUNG ROUTEKURZ,"),
        QStringLiteral(
            "R.ROUTENNAME, O.FREI1, O.FREI2, O.FREI3, O.FREI4, O.FREI5, O.FREI6, O.FREI7, O.FREI8, O.FREI9,"),
        QStringLiteral(
            "O.FREI10, O.FREI11, O.FREI12, O.FREI13, O.FREI14, O.FREI15, O.Z01, O.Z02, O.Z03, O.Z04, O.Z05,"),
        QStringLiteral(
            "O.Z06, O.Z07, O.Z08, O.Z09, O.Z10, O.Z11, O.Z12, O.Z13, O.Z14, O.Z15, O.B01, O.B02, O.B03,"),
        QStringLiteral(
            "O.B04, O.B05, O.B06, O.B07, O.B08, O.B09, O.B10, O.B11, O.B12, O.B13, O.B14, O.B15, O.SUBDIR,"),
        QStringLiteral(
            "O.BEARBEITUNG, O.BAUJAHR, O.GEOHOEHE, OJ.JAHRESABSCHLUSS, OJ.QUITTIERUNG, O.DRUCKTERMINE,"),
        QStringLiteral("O.FEUERBESCHAU, O.DRUCKKEHRTERMINE, OJ.JAHR, OJ.SAMMELNR, CAST(NULL AS VARCHAR(255)) "
                       "OUTLOOKID,"),
        QStringLiteral("O.OBJEKTART, O.PERADRESSE, O.INTERNEBEZEICHNUNG, CAST(NULL AS VARCHAR(1)) KTMAIL, "
                       "O.STRINGFELD,"),
        QStringLiteral("O.FBJAHR, O.FBART, O.FBINTERVALL, OJ.KEHRBUCHTEXT, O.SELEKTION, O.SUBDIRCREATED, "
                       "O.KEHRPLANTEXT,"),
        QStringLiteral(
            "OJ.MITARBEITERNOTIZ, OJ.TOURFOLGE, OJ.KEHRGANG, OJ.TOUR1, OJ.TOUR2, OJ.TOUR3, OJ.TOUR4,"),
        QStringLiteral(
            "OJ.TOUR5, OJ.TOUR6, OJ.SORT1, OJ.SORT2, OJ.SORT3, OJ.SORT4, OJ.SORT5, OJ.SORT6 FROM Objekt O"),
        QStringLiteral(
            "JOIN Objekt_Jahr OJ ON O.Nummer=OJ.Objekt AND OJ.Jahr=:Jahr AND OJ.Aktiviert='N' LEFT JOIN"),
        QStringLiteral(
            "Objekt_Jahr_Rech OJR ON OJR.ID=OJ.ID JOIN Route R ON OJ.Route=R.ID WHERE O.Aktiviert='N' ORDER"),
        QStringLiteral("BY O.Nummer;"),
        QStringLiteral("[OBJEKT]"),
        QStringLiteral(
            "SELECT O.NUMMER, O.ID, O.BEWOHNER, O.KUNDE, O.PREISKLASSE, O.FIRMA, O.MODUS, O.KEHRBUCH,"),
        QStringLiteral(
            "O.MITARBEITER, CAST(NULL AS VARCHAR(1)) MITARBEITER2, CAST(NULL AS VARCHAR(1)) MITARBEITER3,"),
        QStringLiteral(
            "O.ABRECHNEN, O.ALIQUOT, O.GEMEINDENR, O.SUCHCODE, O.FREITEXT, O.OBJEKTTYP, O.BESITZER,"),
        QStringLiteral(
            "O.KEHRKARTE, O.TEXT, O.AUFNAHME, O.ROUTE, CAST(NULL AS INTEGER) ROUTE2, CAST(NULL AS INTEGER)"),
        QStringLiteral(
            "ROUTE3, O.VEREINBARUNG, O.HK, O.KENNFARBE, O.KEHRPLANANKUNDE, O.TERMINANMERKUNG, O.AKTIVIERT,"),
        QStringLiteral(
            "O.KEHRKUNDE, O.VONZEIT, O.BISZEIT, O.WUNSCHTAG, CAST(NULL AS SMALLINT) ABRMONAT, O.OBJGEB,"),
        QStringLiteral(
            "O.PAUSCHALBETRAG, CAST(NULL AS DATE) LETZTEKEHRUNG, CAST(NULL AS INTEGER) STATUSID, O.MESSUNG,"),
        QStringLiteral(
            "O.WEGZEIT, R.KURZBEZEICHNUNG ROUTEKURZ, R.ROUTENNAME, O.FREI1, O.FREI2, O.FREI3, O.FREI4,"),
        QStringLiteral(
            "O.FREI5, O.FREI6, O.FREI7, O.FREI8, O.FREI9, O.FREI10, O.FREI11, O.FREI12, O.FREI13, O.FREI14,"),
        QStringLiteral(
            "O.FREI15, O.Z01, O.Z02, O.Z03, O.Z04, O.Z05, O.Z06, O.Z07, O.Z08, O.Z09, O.Z10, O.Z11, O.Z12,"),
        QStringLiteral(
            "O.Z13, O.Z14, O.Z15, O.B01, O.B02, O.B03, O.B04, O.B05, O.B06, O.B07, O.B08, O.B09, O.B10,"),
        QStringLiteral("O.B11, O.B12, O.B13, O.B14, O.B15, O.SUBDIR, O.BEARBEITUNG, O.BAUJAHR, O.GEOHOEHE,"),
        QStringLiteral(
            "O.JAHRESABSCHLUSS, O.QUITTIERUNG, O.DRUCKTERMINE, O.FEUERBESCHAU, O.DRUCKKEHRTERMINE, O.JAHR,"),
        QStringLiteral("O.SAMMELNR, CAST(NULL AS VARCHAR(255)) OUTLOOKID, O.OBJEKTART, O.PERADRESSE,"),
        QStringLiteral(
            "O.INTERNEBEZEICHNUNG, CAST(NULL AS VARCHAR(1)) KTMAIL, O.STRINGFELD, O.FBJAHR, O.FBART,"),
        QStringLiteral(
            "O.FBINTERVALL, O.SELEKTION, O.SUBDIRCREATED, O.KEHRPLANTEXT, CAST(NULL AS VARCHAR(255))"),
        QStringLiteral(
            "MITARBEITERNOTIZ FROM Objekt O JOIN Route R ON O.Route=R.ID WHERE NOT EXISTS (Select * FROM"),
        QStringLiteral("Objekt_Jahr OJ WHERE O.Nummer=OJ.Objekt AND OJ.Jahr=:Jahr);"),
        QStringLiteral("[POOL]"),
        QStringLiteral("SELECT * FROM POOL;"),
        QStringLiteral("[POOLOBJEKT]"),
        QStringLiteral("SELECT PO.* FROM PoolObjekt PO JOIN JAHRESOBJEKTE OJ ON PO.Objekt=OJ.NUMMER WHERE "
                       "OJ.Jahr=:Jahr;"),
        QStringLiteral("[AUFGABEN]"),
        QStringLiteral("SELECT * FROM Aufgaben;"),
        QStringLiteral("[RAUCHFANG]"),
        QStringLiteral("SELECT * FROM Rauchfang R ORDER BY R.Objekt, R.Bezeichnung;"),
        QStringLiteral("[PARTEI]"),
        QStringLiteral(
            "SELECT W.ID, W.Objekt, W.WgsNr, W.Kunde, W.Stiege, W.Geschoss, W.LfdNr, W.Kehrkarte, W.Person,"),
        QStringLiteral("W.Freitext, W.Objekttyp FROM Partei W ORDER BY W.ID;"),
        QStringLiteral("[GEBAEUDE]"),
        QStringLiteral("Select * FROM GEBAEUDE;"),
        QStringLiteral("[STOCKWERK]"),
        QStringLiteral("SELECT * FROM Stockwerk;"),
        QStringLiteral("[RAUCHFANGGRUPPE]"),
        QStringLiteral("SELECT * FROM Rauchfanggruppe;"),
        QStringLiteral("[FEUERSTAETTE]"),
        QStringLiteral("SELECT * FROM Feuerstaette F ORDER BY F.Objekt, F.Bezeichnung;"),
        QStringLiteral("[EMISSION]"),
        QStringLiteral(
            "Select * FROM Emission WHERE (Datum>='now'-900) OR (Objekt='_Vorlage') ORDER BY Objekt;"),
        QStringLiteral("[TELEFON]"),
        QStringLiteral("SELECT * FROM Telefon;"),
        QStringLiteral("[TERMINERLEDIGT]"),
        QStringLiteral(
            "SELECT TE.ID, TE.Objekt, TE.Bezeichnung, TE.Datum, TE.Mitarbeiter, TE.Zeit, TE.BeginZeit,"),
        QStringLiteral(
            "TE.EndZeit, TE.Termintyp, TE.StatusID, TE.UText, TE.ZText, TE.Bemerkung, TE.ParteiID,"),
        QStringLiteral(
            "TE.AufgabenID, TE.Monat, TE.ReferenzID, TE.PDFID, TE.Stringfeld FROM TerminErledigt TE JOIN"),
        QStringLiteral("JAHRESOBJEKTE OJ ON TE.Objekt=OJ.NUMMER AND OJ.JAHR=TE.JAHR WHERE TE.Jahr=:Jahr "
                       "ORDER BY TE.ID;"),
        QStringLiteral("[TERMINERLEDIGT]"),
        QStringLiteral(
            "SELECT DISTINCT TE.* FROM TerminErledigt TE JOIN Termin T ON T.ErledigtID=TE.ID JOIN"),
        QStringLiteral("JAHRESOBJEKTE OJ ON TE.Objekt=OJ.NUMMER AND OJ.JAHR=:Jahr WHERE TE.Jahr<>:Jahr AND "
                       "T.Jahr=:Jahr"),
        QStringLiteral("ORDER BY TE.ID;"),
        QStringLiteral("[TERMIN]"),
        QStringLiteral(
            "SELECT T.*, 'J' Pflichttermin FROM Termin T LEFT JOIN TerminErledigt TE ON T.ErledigtID=TE.ID"),
        QStringLiteral(
            "JOIN JAHRESOBJEKTE OJ ON T.Objekt=OJ.NUMMER AND OJ.Jahr=:Jahr WHERE (T.Jahr>=:Jahr OR"),
        QStringLiteral("u_Year(T.Datum)>=:Jahr) AND T.Jahr<=(:Jahr+1) ORDER BY T.ID;"),
        QStringLiteral("[AUFTRAG]"),
        QStringLiteral("SELECT * FROM Auftrag A WHERE A.Jahr=:Jahr ORDER BY A.ID;"),
        QStringLiteral("[ARBEIT]"),
        QStringLiteral("SELECT A.* FROM Arbeit A JOIN Auftrag AU ON A.AuftragID=AU.ID WHERE AU.Jahr=:Jahr;"),
        QStringLiteral("[NOTIZ]"),
        QStringLiteral("SELECT * FROM Notiz N ORDER BY N.ID;"),
        QStringLiteral("[MANGEL]"),
        QStringLiteral(
            "SELECT MI.Titel, M.* FROM Mangel M JOIN Mangelinhalt MI ON M.MangelID=MI.ID ORDER BY M.ID;"),
        QStringLiteral("[LEISTUNG]"),
        QStringLiteral(
            "SELECT K.KBID, P.Objekt, K.Jahr, K.Tarif, P.KehrungPlan, K.Kehrung, K.Mitarbeiter, K.Plantag,"),
        QStringLiteral(
            "K.Kehrtag, K.Versuche, K.Erschwernis, K.Brennstoff, K.Kehrinfo, K.Stk, K.GM, K.Pauschale,"),
        QStringLiteral("K.Zuschlag, K.GebZuschlag, K.Planleistung, OJ.Mitarbeiter Planmitarbeiter, P.LfdNr,"),
        QStringLiteral(
            "P.Bezeichnung, P.Text, P.Rechnungstext, P.Jahresmodus, P.JahrNext, P.Kunde, P.ParteiID,"),
        QStringLiteral("P.Rauchfang, P.Feuerstaette, P.LetzteKehrung, P.KURZTEXT, P.TEXTFELD1, P.TEXTFELD2, "
                       "P.TEXTFELD3,"),
        QStringLiteral(
            "P.GRUPPE, P.Verbergen FROM Kehrbuch K JOIN Planleistung P ON K.Planleistung=P.ID LEFT JOIN"),
        QStringLiteral(
            "Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=K.Jahr WHERE K.Jahr=:Jahr AND K.Aktiviert='J'"),
        QStringLiteral("ORDER BY K.KBID;"),
        QStringLiteral("[LEISTUNG]"),
        QStringLiteral(
            "SELECT DISTINCT K.KBID, P.Objekt, K.Jahr, K.Tarif, P.KehrungPlan, K.Kehrung, K.Mitarbeiter,"),
        QStringLiteral(
            "K.Plantag, K.Kehrtag, K.Versuche, K.Erschwernis, K.Brennstoff, K.Kehrinfo, K.Stk, K.GM,"),
        QStringLiteral("K.Pauschale, K.Zuschlag, K.GebZuschlag, K.Planleistung, OJ.Mitarbeiter "
                       "Planmitarbeiter, P.LfdNr,"),
        QStringLiteral(
            "P.Bezeichnung, P.Text, P.Rechnungstext, P.Jahresmodus, P.JahrNext, P.Kunde, P.ParteiID,"),
        QStringLiteral("P.Rauchfang, P.Feuerstaette, P.LetzteKehrung, P.KURZTEXT, P.TEXTFELD1, P.TEXTFELD2, "
                       "P.TEXTFELD3,"),
        QStringLiteral(
            "P.GRUPPE, P.Verbergen FROM Kehrbuch K JOIN Planleistung P ON K.Planleistung=P.ID LEFT JOIN"),
        QStringLiteral("Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=K.Jahr JOIN Kehrbuch_Termin KT ON"),
        QStringLiteral("KT.KBID=K.KBID JOIN  Termin T ON T.ID=KT.TerminID WHERE K.Jahr=:Jahr-1 and "
                       "U_Year(T.Datum)=:Jahr"),
        QStringLiteral("AND K.Aktiviert='J' ORDER BY K.KBID;"),
        QStringLiteral("[LEISTUNG#]"),
        QStringLiteral(
            "SELECT K.KBID, P.Objekt, K.Jahr, K.Tarif, P.KehrungPlan, K.Kehrung, K.Mitarbeiter, K.Plantag,"),
        QStringLiteral(
            "K.Kehrtag, K.Versuche, K.Erschwernis, K.Brennstoff, K.Kehrinfo, K.Stk, K.GM, K.Pauschale,"),
        QStringLiteral("K.Zuschlag, K.GebZuschlag, K.Planleistung, OJ.Mitarbeiter Planmitarbeiter, P.LfdNr,"),
        QStringLiteral(
            "P.Bezeichnung, P.Text, P.Rechnungstext, P.Jahresmodus, P.JahrNext, P.Kunde, P.ParteiID,"),
        QStringLiteral("P.Rauchfang, P.Feuerstaette, P.LetzteKehrung, P.KURZTEXT, P.TEXTFELD1, P.TEXTFELD2, "
                       "P.TEXTFELD3,"),
        QStringLiteral(
            "P.GRUPPE, P.Verbergen FROM Kehrbuch K JOIN Planleistung P ON K.Planleistung=P.ID LEFT JOIN"),
        QStringLiteral("Objekt_Jahr OJ ON OJ.Objekt=P.Objekt AND OJ.Jahr=K.Jahr WHERE K.Aktiviert='J' AND"),
        QStringLiteral(
            "K.Jahr=(:Jahr-1) AND EXISTS ( SELECT * FROM PoolObjekt PO JOIN Pool ON PO.PoolID=Pool.ID WHERE"),
        QStringLiteral("PO.Objekt=P.Objekt AND Pool.Jahr=(:Jahr-1)) ORDER BY K.KBID;"),
        QStringLiteral("[BEFUND]"),
        QStringLiteral("SELECT * FROM Befund;"),
        QStringLiteral("[DOKUMENT]"),
        QStringLiteral("SELECT * FROM Dokument;"),
        QStringLiteral("[SKETCH]"),
        QStringLiteral("SELECT * FROM Sketch;"),
        QStringLiteral("[CHECKLISTE]"),
        QStringLiteral("SELECT * FROM Checkliste;"),
        QStringLiteral("[KESAFANGHERSTELLER]"),
        QStringLiteral("SELECT * FROM KESAFANGHERSTELLER;"),
        QStringLiteral("[KESAKESSELHERSTELLER]"),
        QStringLiteral("SELECT * FROM KESAKESSELHERSTELLER;"),
        QStringLiteral("[KESABRENNSTOFF]"),
        QStringLiteral("SELECT * FROM KESABRENNSTOFF;"),
        QStringLiteral("[KESAKATEGORIE]"),
        QStringLiteral("SELECT * FROM KESAKATEGORIE;"),
        QStringLiteral("[KESAFANGTYPEN]"),
        QStringLiteral("SELECT * FROM KESAFANGTYPEN;"),
        QStringLiteral("[KESAKESSELTYPEN]"),
        QStringLiteral("SELECT * FROM KESAKESSELTYPEN;"),
    };
}
