/*
 * Supplies the employee calendar with appointments, done appointments and route days, and writes
 * the changes made there back to the database. All datasets and queries share one transaction that
 * stays open until the window saves or undoes, so reloads show unsaved changes and everything is
 * kept or dropped together. LoadZeitraum fills the sets for a range or a year, and
 * SetupPlannerSource maps their columns onto the planner. Edited appointments pass through
 * TAMasterBeforePost, which turns the displayed values back into stored ones. Holidays are held
 * per employee and year as a block of day flags.
 */
#include "planning/employeecalendar/DatenMitarbeiterkalender.h"

#include "components/planmodel/ZPDBSource.h"
#include "components/planners/SelDays.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "planning/appointments/DatenExecLeistungZuEvidenz.h"
#include "planning/employeecalendar/DatenLadeTagestermine.h"
#include "platform/data/Field.h"

#include <QBuffer>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

// The appointments of the range as the calendar shows them, read from the appointment table and its
// neighbours in one statement: the general appointment procedure of the lists would sort every wide row
// twice and run its body once per appointment, which made a calendar of some months wait for seconds.
// The columns are those of that procedure in its calendar mode: a bare day with a time window is a guide
// time placed at its window, an appointment without a length lasts two hours, an own entry without a
// property is listed too.
QString mkTermineSelect()
{
    // A date at exactly 00:00:00 is what marks a bare day; no column of its own says so.
    const QString ganzerTag =
        QStringLiteral("(EXTRACT(HOUR FROM T.DATUM) = 0 AND EXTRACT(MINUTE FROM T.DATUM) = 0 AND "
                       "EXTRACT(SECOND FROM T.DATUM) = 0)");
    // One end of the window is enough. A bare day with VONZEIT 830 and BISZEIT 1000 is shown from
    // 08:30 to 10:00, with RICHTZEIT and GANZTAG 1 but ALLDAY 0.
    const QString richtzeit =
        QStringLiteral("(%1 AND (COALESCE(T.VONZEIT, 0) <> 0 OR COALESCE(T.BISZEIT, 0) <> 0))")
            .arg(ganzerTag);
    // A time of day as hhmm in minutes.
    auto minuten = [](const char* feld) {
        // 845 gives 45 + 60 * 8 = 525 minutes; null counts as 0.
        return QStringLiteral("CAST(MOD(COALESCE(T.%1, 0), 100) + 60 * ((COALESCE(T.%1, 0) - "
                              "MOD(COALESCE(T.%1, 0), 100)) / 100) AS INTEGER)")
            .arg(QString::fromLatin1(feld));
    };
    // The name and the address as U_STR2SUCHNAME and U_STR2ADRESSE make them, written out: a function
    // call per appointment cost as much as the rest of a row.
    const QString name = QStringLiteral(
        "CAST(TRIM(TRIM(TRIM(COALESCE(P.NAME1, '')) || IIF(TRIM(COALESCE(P.VORNAME, '')) <> '', ' ' || "
        "TRIM(P.VORNAME), '')) || IIF(TRIM(COALESCE(P.TITEL, '')) <> '', ' ' || TRIM(P.TITEL), '')) AS "
        "VARCHAR(254))");
    // Number and suffix form one text, so 12 and "a" give "12a", and a missing number adds
    // nothing.
    const QString hausnummer =
        QStringLiteral("TRIM(COALESCE(CAST(P.HNR AS VARCHAR(6)), '') || TRIM(COALESCE(P.HNRTXT, '')))");
    // Without a house number the street stands alone, with no blank behind it.
    const QString adresse =
        QStringLiteral("CAST(IIF(%1 <> '', TRIM(TRIM(COALESCE(A.STRASSE, '')) || ' ' || %1), "
                       "TRIM(COALESCE(A.STRASSE, ''))) AS VARCHAR(255))")
            .arg(hausnummer);
    // Only guide times are moved to the start of their window. TAMasterBeforePost does the reverse
    // before the row is stored, so the two have to change together.
    const QString beginn =
        QStringLiteral("IIF(%1, DATEADD(%2 MINUTE TO T.DATUM), T.DATUM)").arg(richtzeit, minuten("VONZEIT"));
    // ORDER BY 3 means the third column, the moved start, so a column added before it would change
    // the sorting. Both days of the range are included in full. Customer and person come from the
    // party first, then from the property's year, then from the property. The alias T is used by
    // the filter condition in LoadZeitraum.
    return QStringLiteral(
               "SELECT T.ID, T.ERLEDIGTID, CAST(%1 AS TIMESTAMP) DATUM, T.JAHR, "
               "CAST(IIF(%2, DATEADD(%3 MINUTE TO T.DATUM), "
               "DATEADD(COALESCE(NULLIF(T.ZEIT, 0), 120) MINUTE TO T.DATUM)) AS TIMESTAMP) BISDATUM, "
               "T.OBJEKT, "
               "CAST(IIF(%4 AND NOT %2, 1, 0) AS INTEGER) ALLDAY, CAST(IIF(%4, 1, 0) AS SMALLINT) GANZTAG, "
               "CAST(IIF(%2, 1, 0) AS SMALLINT) RICHTZEIT, CAST(T.HK AS VARCHAR(1)) HK, T.REMINDER, "
               "T.MITARBEITER, T.MONAT, T.TERMINTYP, TE.DATUM DATUMDURCHFUEHRUNG, TE.MITARBEITER "
               "DURCHGEFUEHRTVON, "
               "CAST(IIF(T.ERLEDIGTID IS NULL, 'N', 'J') AS VARCHAR(1)) DURCHGEFUEHRT, T.BEZEICHNUNG, "
               "T.TEXT, T.ZEIT, T.REFERENZID, T.REFERENZ, "
               "CAST(IIF(T.ERLEDIGTID IS NULL, NULL, COALESCE(TE.STATUSID, 101)) AS SMALLINT) STATUSID, "
               "T.VONZEIT, T.BISZEIT, T.PARTEIID, TY.KATEGORIE, TY.MUSTERRECHNUNGID, T.RECHID, "
               "CAST(COALESCE(IIF(T.ERLEDIGTID IS NULL, TY.FARBE, TY.FARBEERLEDIGT), 16777215) AS INTEGER) "
               "FARBE, CAST(COALESCE(PA.KUNDE, OJ.KUNDE, O.KUNDE) AS VARCHAR(10)) KUNDE, P.TITEL, P.VORNAME, "
               "P.NAME1, P.TEL1, P.TEL2, P.TEL3, A.STRASSE, P.HNR, P.HNRTXT, Ort.PLZ, Ort.ORT, "
               "%5 TITELNAME, %6 ADRESSE, O.TERMINANMERKUNG, O.KEHRPLANTEXT, O.FREITEXT, "
               // The flat amount with the installation's VAT, not with a fixed 20 %.
               "OJ.Pauschalbetrag*(1+CAST(:USTPROZ AS DOUBLE PRECISION)/100) PAUSCHALBETRAG, "
               "CAST(OJ.WEGZEIT AS INTEGER) WEGZEIT, O.ID OBJEKTID, T.AUFGABENID, COALESCE(AU.PERIODE, 0) "
               "PERIODE, R.KURZBEZEICHNUNG ROUTE, "
               "R.ROUTENNAME, OJ.KEHRBUCH "
               "FROM TERMIN T "
               "LEFT JOIN OBJEKT O ON O.NUMMER=T.OBJEKT "
               "LEFT JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT=T.OBJEKT AND OJ.JAHR=T.JAHR "
               "LEFT JOIN PARTEI PA ON PA.ID=T.PARTEIID "
               "LEFT JOIN TERMINERLEDIGT TE ON TE.ID=T.ERLEDIGTID "
               "LEFT JOIN TERMINTYPEN TY ON TY.ID=T.TERMINTYP "
               "LEFT JOIN AUFGABEN AU ON AU.ID=T.AUFGABENID "
               "LEFT JOIN Person P ON P.ID=COALESCE(PA.PERSON, OJ.BEWOHNER, O.BEWOHNER) "
               "LEFT JOIN Adresse A ON A.ID=P.ADRESSE "
               "LEFT JOIN Ort ON Ort.ID=A.ORT "
               "LEFT JOIN Route R ON R.ID=OJ.ROUTE "
               "WHERE T.DATUM >= u_StripTime(:VonDatum) AND T.DATUM < u_StripTime(:BisDatum) + 1 "
               "ORDER BY 3, T.DATUM, T.ID")
        .arg(beginn, richtzeit, minuten("BISZEIT"), ganzerTag, name, adresse);
}

// Reads one row again after a post. The argument is the length in minutes for appointments without
// ZEIT and has to match the select of the same set: 120 for the open list, 30 for the done one.
QString mkRefresh(int minuten)
{
    return QStringLiteral(
               "SELECT T.ID, T.DATUM, COALESCE(T.Datum+(T.Zeit/(24*60)), T.Datum+(%1/(24*60))) BisDatum, "
               "CASE "
               "WHEN (u_StripTime(T.Datum)=T.Datum) THEN 1 ELSE 0 END AllDay, CASE WHEN T.Durchgefuehrt='J' "
               "THEN "
               "coalesce(T.FarbeErledigt,  16777215) ELSE coalesce(T.Farbe,  16777215) END Farbe, "
               "T.DURCHGEFUEHRT, "
               "T.ZEIT, T.VONZEIT, T.BISZEIT, T.MITARBEITER, T.MONAT, T.JAHR, T.HK, T.AUFGABENID, T.RECHID "
               "FROM VW_Termin T WHERE T.ID=:ID")
        .arg(minuten);
}

// The procedure takes its values by position, so the placeholders and the two NULLs have to stay
// in the order of its parameters.
const char* const kTerminInsert =
    "EXECUTE PROCEDURE Termin_IU(:ID, :DATUM, :OBJEKT, :HK, :MITARBEITER, :MONAT, :TERMINTYP, :BEZEICHNUNG, "
    ":TEXT, :ZEIT, :REFERENZID, :VONZEIT, :BISZEIT, NULL, :AUFGABENID, :JAHR, :PARTEIID, NULL, :RECHID, "
    ":REMINDER)";
// JAHR is written too: an appointment moved into another year would otherwise keep the old year's
// property row.
const char* const kTerminUpdate =
    "UPDATE TERMIN SET ID=:ID, DATUM=:DATUM, OBJEKT=:OBJEKT, HK=:HK, MITARBEITER=:MITARBEITER, MONAT=:MONAT, "
    "TERMINTYP=:TERMINTYP, PARTEIID=:PARTEIID, BEZEICHNUNG=:BEZEICHNUNG, TEXT=:TEXT, ZEIT=:ZEIT, "
    "REMINDER=:REMINDER, REFERENZID=:REFERENZID, AUFGABENID=:AUFGABENID, VONZEIT=:VONZEIT, BISZEIT=:BISZEIT, "
    "JAHR=:JAHR WHERE ID=:OLD_ID";

// Shared column list of the three route sets: %1 is the end date, %2 the employee used to look up
// the sweep month, %3 the appointment type. It ends in a blank because each set appends its own
// FROM.
const char* const kRoutenFelder =
    "SELECT KR.LFDNR, KR.ROUTE, R.KURZBEZEICHNUNG, R.ROUTENNAME, KR.MITARBEITER, KR.DATUM, %1 BISDATUM, "
    "KR.ANZAHLOBJEKTE, KR.ISDONE, KR.ISTVERRECHNET, (SELECT Monat FROM Get_MonatFuerDatum(KR.ROUTE, "
    "f_JahrAusDatum(KR.Datum), %2, KR.Datum)) KEHRMONAT, KR.JAHR, 1 ALLDAY, %3 TERMINTYP, T.FARBE ";
// Old and new employee and date are handed over together, so the procedure learns both where the
// route was and where it goes.
const char* const kRoutenUpdate =
    "EXECUTE PROCEDURE CHANGE_KEHRROUTE(:ROUTE, :JAHR, :KehrMonat, :OLD_Mitarbeiter, "
    ":Mitarbeiter, :OLD_Datum, :Datum)";

// Names that are absent or belong to another field class are skipped, so the same call also suits
// the route sets, which have no DATUMDURCHFUEHRUNG.
void mkMitZeit(data::DataSet& ds)
{
    for (const char* name : {"DATUM", "BISDATUM", "DATUMDURCHFUEHRUNG"})
        if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(QString::fromLatin1(name))))
            f->SetWithTime(true);
}

// Keeps null apart from 0, which toInt() would treat alike.
bool mkIsNull(const data::DataSet& ds, const char* name)
{
    const QVariant v = NamedValue(ds, name);
    return v.isNull() || !v.isValid();
}

// Rounds to the nearest minute, halves away from zero: 90 seconds give 2. An end before the start
// gives a negative number.
int mkMinuten(const QDateTime& von, const QDateTime& bis)
{
    return int(std::lround(double(von.secsTo(bis)) / 60.0));
}

} // namespace

// Order counts here: a dataset comes before the filter or source that points to it, and the
// transactions are set last, when ApplyTransaction can reach everything.
TDMMitarbeiterkalender::TDMMitarbeiterkalender(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMMitarbeiterkalender"));
    // Its action on a time-out would be to commit; no time-out is set, so the transaction lives until the
    // window saves or undoes.
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));

    TAMaster->SetDataSource(nullptr);
    TAMaster->SetSelectSQL(mkTermineSelect());
    TAMaster->SetRefreshSQL(mkRefresh(120));
    TAMaster->SetInsertSQL(QString::fromLatin1(kTerminInsert));
    // RECHID is written too: an invoice made from an offer reaches the appointment only through this row
    // (the done record gets its invoice only on the other billing paths).
    TAMaster->SetUpdateSQL(QString::fromLatin1(kTerminUpdate)
                               .replace(QStringLiteral(" WHERE ID=:OLD_ID"),
                                        QStringLiteral(", RECHID=:RECHID WHERE ID=:OLD_ID")));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM TERMIN WHERE ID=:OLD_ID"));

    // Lists appointments by the time they were carried out, and only those with a time of day; a
    // done record on a bare day does not appear.
    TATermineErledigt = NamedDataSet(
        this, "TATermineErledigt",
        // The key is the appointment's: the rows are written back into TERMIN like the appointments.
        QStringLiteral(
            "SELECT T.TERMINID ID, T.ID ERLEDIGTID, T.DATUM, T.JAHR, T.DATUM+(COALESCE(T.ZEIT, 30)/(24*60)) "
            "BISDATUM, T.OBJEKT, 0 ALLDAY, TH.HK, T.MITARBEITER, T.MONAT, T.TERMINTYP, "
            "T.BEZEICHNUNG, T.ZEIT, T.REFERENZID, T.VONZEIT, T.BISZEIT, T.PARTEIID, T.RECHID, 'J' "
            "DURCHGEFUEHRT, "
            "TH.REMINDER, T.AUFGABENID, TH.TEXT, "
            "coalesce(TT.FarbeErledigt,  16777215) FARBE, K.TITELNAME, K.ADRESSE "
            // The done record has no main sweep flag, reminder or text: they are the appointment's, which the
            // update writes back.
            "FROM VW_TerminErl T LEFT JOIN TERMIN TH ON TH.ID=T.TERMINID "
            "LEFT JOIN Mitarbeiter M ON M.BEZEICHNUNG=T.MITARBEITER "
            "LEFT JOIN Kehrobjekte K ON K.NUMMER=T.OBJEKT LEFT JOIN TERMINTYPEN TT ON TT.ID=T.TERMINTYP "
            "WHERE T.Datum>=:VonDatum AND T.Datum<(:BisDatum+1) AND (T.Datum<>u_StripTime(T.Datum))"));
    // 30 is the default length in the select above as well, so the end of an entry does not jump
    // when its row is read again.
    TATermineErledigt->SetRefreshSQL(mkRefresh(30));
    // Works only while kTerminUpdate contains exactly this WHERE text; if the wording differs,
    // replace() changes nothing and RECHID is not written. The same holds for TAMaster.
    TATermineErledigt->SetUpdateSQL(QString::fromLatin1(kTerminUpdate)
                                        .replace(QStringLiteral(" WHERE ID=:OLD_ID"),
                                                 QStringLiteral(", RECHID=:RECHID WHERE ID=:OLD_ID")));

    // The handlers capture ds by value, so each works on the set it was made for. They are
    // attached to the fields after every opening.
    for (TZPDataSet* ds : {TAMaster, TATermineErledigt}) {
        ds->AfterOpen = [this, ds](data::DataSet& d) {
            mkMitZeit(d);
            // Dragging the end of an entry changes BISDATUM, which no statement stores. The length
            // goes into ZEIT, which is stored: 09:00 to 10:30 gives 90.
            if (auto* bis = d.FindField(QStringLiteral("BISDATUM")))
                bis->OnChange = [this, ds](data::Field&) {
                    const QDateTime von = NamedValue(ds, "DATUM").toDateTime();
                    const QDateTime bis = NamedValue(ds, "BISDATUM").toDateTime();
                    if (von.isValid() && bis.isValid()) SetNamed(ds, "ZEIT", mkMinuten(von, bis));
                };
            if (ds == TAMaster) {
                // No column needs a value before the post: a new appointment gets its key and its
                // calculated values from the database, as when the rows came from the procedure.
                for (data::Field* f : d.Fields())
                    f->SetRequired(false);
                TAMasterAfterOpen(d);
            }
        };
        ds->AfterInsert = [this](data::DataSet& d) { TAMasterAfterInsert(d); };
        ds->BeforePost = [this](data::DataSet& d) { TAMasterBeforePost(d); };
        BindErrorEvents(ds);
        BindStateChange(ds);
    }

    FLTRoutentermine = new TZPFilter(this);
    FLTRoutentermine->setObjectName(QStringLiteral("FLTRoutentermine"));
    const QString routenFelder = QString::fromLatin1(kRoutenFelder);
    // A route day is shown as an all-day entry from its date to the next one. The status comes in
    // as a parameter, which LoadZeitraum sets from its HideDone switch.
    TARoutenTermine = NamedDataSet(
        this, "TARoutenTermine",
        routenFelder.arg(QStringLiteral("KR.Datum+1"), QStringLiteral("KR.Mitarbeiter"),
                         QStringLiteral("1")) +
            QStringLiteral("FROM VWP_Kehrrouten (:VonDatum, :BisDatum, :StatusErledigt) KR JOIN Route R ON "
                           "R.ID=KR.ROUTE JOIN Termintypen T ON T.ID=1"));
    FLTRoutentermine->SetDataSet(TARoutenTermine);
    // The same columns with a fixed status, so LoadZeitraum sets only the two dates for this set.
    TARoutenErledigt = NamedDataSet(
        this, "TARoutenErledigt",
        routenFelder.arg(QStringLiteral("KR.Datum+1"), QStringLiteral("KR.Mitarbeiter"),
                         QStringLiteral("1")) +
            QStringLiteral(
                "FROM VWP_Kehrrouten (:VonDatum, :BisDatum, 3) KR JOIN Route R ON R.ID=KR.ROUTE JOIN "
                "Termintypen T ON T.ID=1"));
    // Loaded by year instead of by range. Entries run from DATUM to EndDatum, the type comes from
    // the row, and no employee is given to the month lookup.
    TAJahrestermine = NamedDataSet(
        this, "TAJahrestermine",
        routenFelder.arg(QStringLiteral("KR.EndDatum"), QStringLiteral("NULL"),
                         QStringLiteral("KR.TerminTyp")) +
            QStringLiteral(
                "FROM VWP_Kehrrouten_Jahr (:Jahr, :StatusErledigt) KR JOIN Route R ON R.ID=KR.ROUTE "
                "JOIN Termintypen T ON T.ID=KR.TerminTyp"));
    for (TZPDataSet* ds : {TARoutenTermine, TARoutenErledigt, TAJahrestermine}) {
        ds->SetUpdateSQL(QString::fromLatin1(kRoutenUpdate));
        // These sets have no statement for reading a single row again, so a post must not ask for
        // one.
        ds->SetRefreshAfterPost(false);
        ds->AfterOpen = [](data::DataSet& d) { mkMitZeit(d); };
        ds->BeforePost = [](data::DataSet& d) { SetNamed(d, "LFDNR", 1); };
        BindErrorEvents(ds);
        BindStateChange(ds);
    }
    TAJahrestermine->AfterInsert = [this](data::DataSet& d) { TAMasterAfterInsert(d); };

    // The year stands in the join condition, not in the WHERE part, so employees without a
    // calendar for that year are still listed, with DATEN null.
    TAMitarbeiter = NamedDataSet(
        this, "TAMitarbeiter",
        QStringLiteral(
            "SELECT M.BEZEICHNUNG, P.VORNAME, P.NAME1, u_Str2Name(P.TITEL, P.VORNAME, P.NAME1) TITELNAME, "
            "M.FARBE, K.DATEN, K.JAHR FROM Mitarbeiter M JOIN Person P ON P.ID=M.PERSON LEFT JOIN "
            "Kalender K ON K.geselle=M.Bezeichnung AND K.Jahr=:Jahr WHERE M.Aktiv='J' ORDER BY "
            "M.Bezeichnung"));
    // Brings the calendar's own key as well. A null ID means that the employee has no calendar row
    // for the year, which is how SetUrlaubstage chooses between insert and update.
    TAChangeHoliday = NamedDataSet(
        this, "TAChangeHoliday",
        QStringLiteral(
            "SELECT M.BEZEICHNUNG, u_Str2Name(P.TITEL, P.VORNAME, P.NAME1) TITELNAME, K.ID, K.DATEN, "
            "K.GESELLE, K.JAHR, K.VERERBT FROM Mitarbeiter M JOIN Person P ON P.ID=M.PERSON LEFT JOIN "
            "Kalender K ON K.geselle=M.Bezeichnung AND K.Jahr=:Jahr WHERE M.Aktiv='J' ORDER BY "
            "M.Bezeichnung"));
    // Only columns of KALENDER are written; the name columns come from the join and serve to find
    // the employee.
    TAChangeHoliday->SetInsertSQL(QStringLiteral(
        "INSERT INTO KALENDER(ID, DATEN, GESELLE, JAHR, VERERBT) VALUES(:ID, :DATEN, :GESELLE, :JAHR, 'N')"));
    TAChangeHoliday->SetUpdateSQL(
        QStringLiteral("UPDATE KALENDER SET DATEN=:DATEN, GESELLE=:GESELLE, VERERBT = 'N' WHERE ID=:OLD_ID"));
    TAChangeHoliday->SetRefreshAfterPost(false);
    BindErrorEvents(TAChangeHoliday);
    BindStateChange(TAChangeHoliday);

    TATermintypen =
        NamedDataSet(this, "TATermintypen",
                     QStringLiteral("SELECT ID, KATEGORIE, FARBE, FARBEERLEDIGT, MUSTERRECHNUNGID, DOSYNC, "
                                    "SORTNR, TARIF, DEFAULTPERIODE, FORMULAR FROM TERMINTYPEN"));
    TAAufgabe = NamedDataSet(
        this, "TAAufgabe",
        QStringLiteral(
            "SELECT ID, OBJEKT, PARTEIID, MITARBEITER, DATUM, BASISDATUM, BEZEICHNUNG, TEXT, PERIODE, "
            "TERMINTYP, REFERENZ, REFERENZID, FAELLIGBIS, LETZTEDURCHFUEHRUNG, NAECHSTERTERMIN, STATUSID, "
            "ABGESCHLOSSEN FROM AUFGABEN WHERE ID=:AUFGABENID"));
    TAAufgabe->SetInsertSQL(QStringLiteral(
        "INSERT INTO AUFGABEN (ID, OBJEKT, MITARBEITER, DATUM, BEZEICHNUNG, TEXT, PERIODE, TERMINTYP, "
        "PARTEIID, "
        "REFERENZID, REFERENZ, LETZTEDURCHFUEHRUNG, NAECHSTERTERMIN, FAELLIGBIS, BASISDATUM) VALUES (:ID, "
        ":OBJEKT, "
        ":MITARBEITER, :DATUM, :BEZEICHNUNG, :TEXT, :PERIODE, :TERMINTYP, :PARTEIID, :REFERENZID, :REFERENZ, "
        ":LETZTEDURCHFUEHRUNG, :NAECHSTERTERMIN, :FAELLIGBIS, :BASISDATUM)"));
    TAAufgabe->SetUpdateSQL(QStringLiteral(
        "UPDATE AUFGABEN SET OBJEKT=:OBJEKT, MITARBEITER=:MITARBEITER, DATUM=:DATUM, "
        "BEZEICHNUNG=:BEZEICHNUNG, "
        "TEXT=:TEXT, PERIODE=:PERIODE, TERMINTYP=:TERMINTYP, PARTEIID=:PARTEIID, REFERENZID=:REFERENZID, "
        "REFERENZ=:REFERENZ, LETZTEDURCHFUEHRUNG=:LETZTEDURCHFUEHRUNG, NAECHSTERTERMIN=:NAECHSTERTERMIN, "
        "FAELLIGBIS=:FAELLIGBIS, BASISDATUM=:BASISDATUM WHERE ID=:OLD_ID"));
    TAAufgabe->SetRefreshAfterPost(false);
    TAAufgabe->SetTag(1);
    BindErrorEvents(TAAufgabe);
    // AufgabeSchreiben reads the ID of an appended task before posting it and does not set one
    // itself, so it depends on this binding.
    BindGetID(TAAufgabe);

    TATerminAuswahl = NamedDataSet(
        this, "TATerminAuswahl",
        QStringLiteral("SELECT T.Datum, T.Mitarbeiter FROM Termin T WHERE T.Objekt=:Objekt ORDER BY "
                       "T.Datum DESC"));
    for (TZPDataSet* ds : {TAMaster, TATermineErledigt, TARoutenTermine, TARoutenErledigt, TAJahrestermine,
                           TAMitarbeiter, TAChangeHoliday, TATerminAuswahl})
        ds->SetTag(1);

    SRRoutenTermine = NamedSource(this, "SRRoutenTermine", TARoutenTermine);
    SRJahrestermine = NamedSource(this, "SRJahrestermine", TAJahrestermine);
    SRTermineErledigt = NamedSource(this, "SRTermineErledigt", TATermineErledigt);
    SRRoutenErledigt = NamedSource(this, "SRRoutenErledigt", TARoutenErledigt);
    SRMitarbeiter = NamedSource(this, "SRMitarbeiter", TAMitarbeiter);

    SPKehrterminFestlegen = NamedQuery(
        this, "SPKehrterminFestlegen",
        QStringLiteral("UPDATE TERMIN SET DATUM=:DATUM, ZEIT=:ZEIT, MITARBEITER=:MITARBEITER WHERE ID=:ID"));
    // Travel and sweep time as one sum; it is null if either part is null, which
    // KehrterminFestlegen treats like 0.
    SPGetKehrzeit =
        NamedQuery(this, "SPGetKehrzeit",
                   QStringLiteral("SELECT WEGZEIT+KEHRZEIT FROM GET_KEHRZEIT(:OBJEKT, NULL, NULL, :DATUM, "
                                  "NULL, :MITARBEITER, NULL, 0)"));
    SPTerminErledigt = NamedQuery(
        this, "SPTerminErledigt",
        QStringLiteral(
            "EXECUTE PROCEDURE EVIDENZERLEDIGT (:TERMINID, :ERLEDIGTAM, :ERLEDIGTVON, :ZEIT, :STATUSID)"));
    SPGetKunde =
        NamedQuery(this, "SPGetKunde",
                   QStringLiteral("SELECT Kunde FROM Objekt_Jahr WHERE Objekt=:Objekt AND Jahr=:JAHR"));

    // Made with plain new, so AfterConstruction is called by hand. It has to exist before the
    // transaction is set, so that the day list sees unsaved changes too.
    m_tagesTermine = new TDMLadeTagesTermine(this);
    m_tagesTermine->AfterConstruction();
    m_jahr = QDate::currentDate().year();
    m_statusErledigt = false;
    SetTransaction(Trans);
    SetReadTransaction(ReadTrans);
}

TDMMitarbeiterkalender::~TDMMitarbeiterkalender() = default;

// Sets that only read are put on the writing transaction as well; on another one a reload would
// not show what has been changed but not yet saved.
void TDMMitarbeiterkalender::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    // The task rows belong to the appointment they are written with: both are saved or undone together.
    for (TZPDataSet* ds :
         {TAMaster, TATermintypen, TAMitarbeiter, TAAufgabe, TAChangeHoliday, TARoutenTermine,
          TAJahrestermine, TATermineErledigt, TARoutenErledigt, TATerminAuswahl})
        if (ds) ds->SetTransaction(Transaction);
    for (TZPQuery* q : {SPKehrterminFestlegen, SPGetKehrzeit, SPTerminErledigt, SPGetKunde})
        if (q) q->SetTransaction(Transaction);
    if (m_tagesTermine) m_tagesTermine->SetTransaction(Transaction);
    // May not exist yet; ExecLeistungZuEvidenz() then passes on the transaction when it creates
    // the module.
    if (m_exec) m_exec->SetTransaction(Transaction);
}

void TDMMitarbeiterkalender::ApplyReadTransaction(TZPTransaction* Transaction)
{
    // No dataset of this class is moved here: they stay on the transaction that ApplyTransaction
    // gave them.
    TDMVaterMaster::ApplyReadTransaction(Transaction);
}

TDMExecLeistungZuEvidenz* TDMMitarbeiterkalender::ExecLeistungZuEvidenz()
{
    if (!m_exec) {
        m_exec = CreateDataModule<TDMExecLeistungZuEvidenz>(this);
        if (Transaction()) m_exec->SetTransaction(Transaction());
    }
    return m_exec;
}

void TDMMitarbeiterkalender::SetJahr(int Jahr)
{
    // Only stores the year. Employees and holidays already loaded stay those of the old year until
    // LoadMitarbeiter runs again.
    m_jahr = Jahr;
}

void TDMMitarbeiterkalender::Commit()
{
    // CommitRetaining saves but keeps the transaction going, so the open datasets stay usable. The
    // message follows the commit, so that receivers read the saved state, and goes out only if an
    // appointment was posted since the last one.
    if (Transaction() && Transaction()->Active()) Transaction()->CommitRetaining();
    if (NotifyCommitRequested()) SendProgramMessage(MSG_COMMITTED, 1, this);
    SetNotifyCommit(false);
}

void TDMMitarbeiterkalender::GetNewNummer(QVariant& Nummer)
{
    Nummer = NewID();
}

void TDMMitarbeiterkalender::PostEdits()
{
    TDMVaterMaster::PostEdits();
    // Rows still being edited are posted here, since a commit saves only what has been posted.
    for (TZPDataSet* ds : {TATermineErledigt, TARoutenTermine, TARoutenErledigt, TAJahrestermine})
        if (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert) ds->Post();
}

void TDMMitarbeiterkalender::Verrechnen(const QVariant& TerminID)
{
    Q_UNUSED(TerminID);
}

// Serves the appointments, the done appointments and the yearly dates; the last have no ID column
// and skip that step. The year stays null while the new row has no date, and TAMasterBeforePost
// fills it in later.
void TDMMitarbeiterkalender::TAMasterAfterInsert(data::DataSet& DataSet)
{
    if (auto* id = DataSet.FindField(QStringLiteral("ID")); id && id->IsNull()) id->SetValue(NewID());
    SetNamed(DataSet, "PARTEIID", QVariant());
    const QDateTime datum = NamedValue(DataSet, "DATUM").toDateTime();
    SetNamed(DataSet, "JAHR", datum.isValid() ? QVariant(datum.date().year()) : QVariant());
}

// Turns the displayed row back into the stored form, for open and done appointments alike. The
// steps build on each other: month and task use the date as the guide time step leaves it.
void TDMMitarbeiterkalender::TAMasterBeforePost(data::DataSet& DataSet)
{
    SetNotifyCommit(true);
    // An all-day entry must not keep a window, or the next load would show it as a guide time.
    if (NamedValue(DataSet, "ALLDAY").toInt() == 1) {
        SetNamed(DataSet, "VONZEIT", QVariant());
        SetNamed(DataSet, "BISZEIT", QVariant());
    }
    if (NamedText(DataSet, "HK").isEmpty()) SetNamed(DataSet, "HK", QStringLiteral("N"));
    QDateTime datum = NamedValue(DataSet, "DATUM").toDateTime();
    // The year follows the date, because the select joins the property's yearly row by it: an
    // appointment dragged from December into January has to find the next year's row.
    if (datum.isValid()) SetNamed(DataSet, "JAHR", datum.date().year());
    // Reverse of the select: 08:30 to 10:00 becomes VONZEIT 830 and BISZEIT 1000, and DATUM goes
    // back to midnight. With the time left in DATUM the row would no longer count as a bare day
    // and would lose its guide time on the next load. Without a valid end BISZEIT is null.
    if (NamedValue(DataSet, "RICHTZEIT").toInt() == 1 && datum.isValid()) {
        const QDateTime bis = NamedValue(DataSet, "BISDATUM").toDateTime();
        SetNamed(DataSet, "VONZEIT", datum.time().hour() * 100 + datum.time().minute());
        SetNamed(DataSet, "BISZEIT",
                 bis.isValid() ? QVariant(bis.time().hour() * 100 + bis.time().minute()) : QVariant());
        datum = QDateTime(datum.date(), QTime(0, 0));
        SetNamed(DataSet, "DATUM", datum);
    }
    // Sweep assignment looks up appointments of type 1 by MONAT, so they need one. An existing
    // month stays even if the date moves to another month, since it names the planned month.
    if (NamedValue(DataSet, "TERMINTYP").toInt() == 1 && mkIsNull(DataSet, "MONAT") && datum.isValid())
        SetNamed(DataSet, "MONAT", datum.date().month());
    // The done list and the refresh statements apply their default length only to null; a stored 0
    // would give an entry without any length.
    if (!mkIsNull(DataSet, "ZEIT") && NamedValue(DataSet, "ZEIT").toInt() == 0)
        SetNamed(DataSet, "ZEIT", QVariant());
    // Only the open list has a PERIODE column. It runs inside the post, so that the key of a new
    // task still gets into the row being written.
    if (&DataSet == TAMaster) AufgabeSchreiben(DataSet);
}

// Keeps the recurring task behind an appointment in step with its period. Without a task key a new
// task is created; with one, only a changed positive period is written.
void TDMMitarbeiterkalender::AufgabeSchreiben(data::DataSet& DataSet)
{
    const int periode = NamedValue(DataSet, "PERIODE").toInt();
    // Period 0 neither deletes nor changes an existing task; the set is merely closed.
    if (periode == 0) {
        TAAufgabe->Close();
        return;
    }
    TAAufgabe->Close();
    // With a null key the select finds nothing, which leaves an open, empty set for the append
    // below.
    TAAufgabe->ParamByName(QStringLiteral("AUFGABENID")).SetValue(NamedValue(DataSet, "AUFGABENID"));
    TAAufgabe->Open();
    if (mkIsNull(DataSet, "AUFGABENID")) {
        TAAufgabe->Append();
        SetNamed(TAAufgabe, "PERIODE", periode);
        for (const char* feld : {"OBJEKT", "MITARBEITER", "TERMINTYP", "REFERENZID", "REFERENZ",
                                 "BEZEICHNUNG", "TEXT", "PARTEIID"})
            SetNamed(TAAufgabe, feld, NamedValue(DataSet, feld));
        // The task keeps the day only, without the time of the appointment.
        SetNamed(TAAufgabe, "DATUM", NamedValue(DataSet, "DATUM").toDateTime().date());
        const QVariant id = NamedValue(TAAufgabe, "ID");
        TAAufgabe->Post();
        // Goes into the appointment that is being posted, so the same post stores the link to the
        // task.
        SetNamed(DataSet, "AUFGABENID", id);
    } else if (periode > 0 && !TAAufgabe->IsEmpty() && NamedValue(TAAufgabe, "PERIODE").toInt() != periode) {
        TAAufgabe->Edit();
        SetNamed(TAAufgabe, "PERIODE", periode);
        TAAufgabe->Post();
    }
    // A negative period of an appointment that has a task is left as it is: whether it should be
    // written is not settled.
}

// Names and data grow together, so the same index in Texte and Daten means the same employee, in
// the order of the employee codes.
void TDMMitarbeiterkalender::LoadMitarbeiter(TMitarbeiterListe& Liste)
{
    Liste.Clear();
    TAMitarbeiter->Close();
    TAMitarbeiter->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
    TAMitarbeiter->Open();
    for (TAMitarbeiter->First(); !TAMitarbeiter->Eof(); TAMitarbeiter->Next()) {
        auto daten = std::make_unique<TMitarbeiterDaten>();
        const QVariant farbe = NamedValue(TAMitarbeiter, "FARBE");
        // A null colour also converts to 0, which is black; the extra mark tells the two apart.
        daten->HatFarbe = farbe.isValid() && !farbe.isNull();
        daten->Farbe = quint32(farbe.toLongLong());
        // The year has to be the one the rows were queried with, since the day flags are turned
        // into dates of that year.
        daten->Urlaub = Urlaubstage(NamedValue(TAMitarbeiter, "DATEN").toByteArray(), m_jahr);
        Liste.Texte << NamedText(TAMitarbeiter, "TITELNAME");
        Liste.Daten.push_back(std::move(daten));
    }
}

// Unpacks a stored calendar into dates written as dd.MM.yyyy, in ascending order. SetUrlaubstage
// and UrlaubUmschalten compare these texts, so the format has to be the same in all three.
QStringList TDMMitarbeiterkalender::Urlaubstage(const QByteArray& Daten, int Jahr)
{
    QStringList tage;
    // Anything shorter than a full stream, a null value included, counts as no holidays.
    if (Daten.size() < TSelDays::kStreamSize) return tage;
    TSelDays set;
    // The set starts in the current year: it is put on the stored year first, so that setting the year
    // after loading does not clear the loaded days.
    set.SetYear(Jahr);
    QBuffer puffer;
    puffer.setData(Daten);
    puffer.open(QIODevice::ReadOnly);
    set.LoadFromStream(puffer);
    set.SetYear(Jahr);
    // Walks real dates, so 29 February is asked for only in leap years.
    for (QDate d(Jahr, 1, 1); d.year() == Jahr; d = d.addDays(1))
        if (set.GetDayFlag(d.month(), d.day()) != 0) tage << d.toString(QStringLiteral("dd.MM.yyyy"));
    return tage;
}

// Has two modes. A Jahr above 1900 loads only the yearly route dates and ignores both days; any
// other value loads the range from VonDatum to BisDatum. The done sets merely get their parameters
// and are not opened here.
void TDMMitarbeiterkalender::LoadZeitraum(bool HideDone, int Jahr, const QDateTime& BisDatum,
                                          const QDateTime& VonDatum)
{
    if (Trans && !Trans->Active()) Trans->StartTransaction();
    const int status = HideDone ? 1 : 0;
    if (Jahr > 1900) {
        for (TZPDataSet* ds : {TAMaster, TATermineErledigt, TARoutenTermine, TAJahrestermine})
            ds->Close();
        // The range sets are closed now, so the next call for a range has to load even if its days
        // are the same as before.
        m_geladen = false;
        TAJahrestermine->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
        TAJahrestermine->ParamByName(QStringLiteral("STATUSERLEDIGT")).SetValue(status);
        TAJahrestermine->Open();
        m_statusErledigt = HideDone;
        return;
    }
    // Closes the done list only when the range differs, so an open one survives a call with the
    // same days.
    if (TATermineErledigt->ParamByName(QStringLiteral("VONDATUM")).Value() != QVariant(VonDatum) ||
        TATermineErledigt->ParamByName(QStringLiteral("BISDATUM")).Value() != QVariant(BisDatum)) {
        TATermineErledigt->Close();
        TATermineErledigt->ParamByName(QStringLiteral("VONDATUM")).SetValue(VonDatum);
        TATermineErledigt->ParamByName(QStringLiteral("BISDATUM")).SetValue(BisDatum);
    }
    // Skips the queries if nothing has changed. A different HideDone alone is enough to load
    // again, because it alters the filter and the route status.
    if (m_geladen && TAMaster->Active() && m_von == VonDatum && m_bis == BisDatum &&
        m_statusErledigt == HideDone)
        return;
    TAMaster->Close();
    // Condition and switch are changed as one step. The condition uses the alias T of the main
    // select and narrows the list only while HideDone is on.
    FLTMaster->BeginUpdate();
    FLTMaster->SetCondition(QStringLiteral("T.Durchgefuehrt"), QStringLiteral("T.ERLEDIGTID IS NULL"), true);
    FLTMaster->SetActive(HideDone);
    FLTMaster->EndUpdate();
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("VONDATUM")).SetValue(VonDatum);
    TAMaster->ParamByName(QStringLiteral("BISDATUM")).SetValue(BisDatum);
    // Taken afresh at each load, since the select works out the flat amount with it.
    TAMaster->ParamByName(QStringLiteral("USTPROZ")).SetValue(GetInstallationUstProz());
    TAMaster->Open();
    // Remembered only after the opening succeeded, so a failed load is not taken for the current
    // range.
    m_von = VonDatum;
    m_bis = BisDatum;
    m_geladen = true;
    for (TZPDataSet* ds : {TARoutenErledigt, TARoutenTermine}) {
        ds->Close();
        ds->ParamByName(QStringLiteral("VONDATUM")).SetValue(VonDatum);
        ds->ParamByName(QStringLiteral("BISDATUM")).SetValue(BisDatum);
    }
    TARoutenTermine->ParamByName(QStringLiteral("STATUSERLEDIGT")).SetValue(status);
    TARoutenTermine->Open();
    m_statusErledigt = HideDone;
}

void TDMMitarbeiterkalender::LoadTagesObjekte(const QVariant& Objekt, const QVariant& Mitarbeiter,
                                              bool RouteTermin, bool Richtzeit, bool ErledigtAnsicht,
                                              bool GanzerTag, const QVariant& Route, const QDateTime& Datum)
{
    // The target takes its arguments in another order: RouteTermin goes in as DayRange, GanzerTag
    // as TruncDate and Richtzeit as StripTime. Whether only open ones are listed comes from the
    // last LoadZeitraum, so day list and calendar agree. The sweep-time summary gets the same
    // restrictions.
    m_tagesTermine->LoadTermine(Objekt, Mitarbeiter, Datum, Route, RouteTermin, m_statusErledigt,
                                ErledigtAnsicht, GanzerTag, Richtzeit);
    m_tagesTermine->LoadKehrzeiten(Objekt, Mitarbeiter, Datum, Route, m_statusErledigt, ErledigtAnsicht);
}

// Gives the selected appointment of the day list a time and an employee. The query writes to the
// table directly, past the datasets and their checks before posting, so both lists are opened
// again afterwards.
void TDMMitarbeiterkalender::KehrterminFestlegen(const QVariant& Mitarbeiter, const QDateTime& Zeitpunkt)
{
    data::DataSet* tag = m_tagesTermine->TAMaster;
    if (!tag->Active() || tag->IsEmpty()) return;
    if (Trans && !Trans->Active()) Trans->StartTransaction();
    // The planned time is asked for with the date and employee the appointment has now, not with
    // the new ones.
    SPGetKehrzeit->ParamByName(QStringLiteral("OBJEKT")).SetValue(NamedValue(tag, "OBJEKT"));
    SPGetKehrzeit->ParamByName(QStringLiteral("DATUM")).SetValue(NamedValue(tag, "DATUM"));
    SPGetKehrzeit->ParamByName(QStringLiteral("MITARBEITER")).SetValue(NamedValue(tag, "MITARBEITER"));
    SPGetKehrzeit->ExecQuery();
    // No row and a null sum both give 0, and 0 is replaced by 30, so the entry always gets a
    // length.
    int minuten = SPGetKehrzeit->Eof() ? 0 : SPGetKehrzeit->Fields(0).Value().toInt();
    SPGetKehrzeit->Close();
    if (minuten == 0) minuten = 30;
    SPKehrterminFestlegen->ParamByName(QStringLiteral("ID")).SetValue(NamedValue(tag, "ID"));
    SPKehrterminFestlegen->ParamByName(QStringLiteral("DATUM")).SetValue(Zeitpunkt);
    SPKehrterminFestlegen->ParamByName(QStringLiteral("ZEIT")).SetValue(minuten);
    SPKehrterminFestlegen->ParamByName(QStringLiteral("MITARBEITER")).SetValue(Mitarbeiter);
    SPKehrterminFestlegen->ExecQuery();
    SPKehrterminFestlegen->Close();
    // No dataset was edited, so the module has to be marked as changed by hand, or there would
    // seem to be nothing to save.
    SetModified(true);
    // Both lists run in the transaction of the update and therefore show the new time before it is
    // saved.
    TAMaster->Close();
    TAMaster->Open();
    tag->Close();
    tag->Open();
}

// Records the appointment as done and then, if its type carries a tariff, also enters the service
// to be charged. An unknown type or an empty tariff ends the method after the first part, without
// an error.
void TDMMitarbeiterkalender::TerminErledigt(const QString& Objekt, const QString& Bezeichnung,
                                            const QVariant& TerminID, const QVariant& TerminTyp,
                                            const QDateTime& Beginn, const QDateTime& Ende,
                                            const QVariant& Mitarbeiter)
{
    if (Trans && !Trans->Active()) Trans->StartTransaction();
    SPTerminErledigt->ParamByName(QStringLiteral("TERMINID")).SetValue(TerminID);
    SPTerminErledigt->ParamByName(QStringLiteral("ERLEDIGTAM")).SetValue(Beginn);
    SPTerminErledigt->ParamByName(QStringLiteral("ERLEDIGTVON")).SetValue(Mitarbeiter);
    SPTerminErledigt->ParamByName(QStringLiteral("ZEIT")).SetValue(mkMinuten(Beginn, Ende));
    // The same status the main select assumes for a done record that has none.
    SPTerminErledigt->ParamByName(QStringLiteral("STATUSID")).SetValue(101);
    SPTerminErledigt->ExecQuery();
    SPTerminErledigt->Close();
    SetModified(true);
    // The procedure changed the row behind the dataset's back; only opening it again shows it as
    // done.
    if (TAMaster->Active()) {
        TAMaster->Close();
        TAMaster->Open();
    }
    if (!TATermintypen->Active()) TATermintypen->Open();
    if (!TATermintypen->Locate(QStringLiteral("ID"), TerminTyp)) return;
    const QString tarif = NamedText(TATermintypen, "TARIF");
    if (tarif.isEmpty()) return;
    SPGetKunde->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    SPGetKunde->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
    SPGetKunde->ExecQuery();
    // Without a property row for the year the customer stays empty and the service is still
    // entered.
    const QString kunde = SPGetKunde->Eof() ? QString() : SPGetKunde->Fields(0).Value().toString();
    SPGetKunde->Close();
    // Stays without a value if the appointment is not among the loaded rows.
    QVariant partei;
    if (TAMaster->Active() && TAMaster->Locate(QStringLiteral("ID"), TerminID))
        partei = NamedValue(TAMaster, "PARTEIID");
    // The module works in the same transaction, so the done mark and the service are saved or
    // undone together.
    ExecLeistungZuEvidenz()->AddLeistung(Objekt, kunde, Beginn.date(), 20, Mitarbeiter, partei, Bezeichnung,
                                         tarif);
}

// Replaces the holidays of a whole year: days that are not in Tage are cleared. The employee is
// found by the displayed name, and an unknown name ends the method without writing.
void TDMMitarbeiterkalender::SetUrlaubstage(int Jahr, const QString& TitelName, const QStringList& Tage)
{
    if (Trans && !Trans->Active()) Trans->StartTransaction();
    TAChangeHoliday->Close();
    TAChangeHoliday->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    TAChangeHoliday->Open();
    if (!TAChangeHoliday->Locate(QStringLiteral("TITELNAME"), TitelName)) return;
    TSelDays set;
    set.SetYear(Jahr);
    const QByteArray alt = NamedValue(TAChangeHoliday, "DATEN").toByteArray();
    // The stored set is loaded before its flags are overwritten, so that whatever it holds besides
    // them is written back.
    if (alt.size() >= TSelDays::kStreamSize) {
        QBuffer lesen;
        lesen.setData(alt);
        lesen.open(QIODevice::ReadOnly);
        set.LoadFromStream(lesen);
    }
    set.SetYear(Jahr);
    // Compares texts, so an entry in any other format than dd.MM.yyyy finds no day and has no
    // effect.
    for (QDate d(Jahr, 1, 1); d.year() == Jahr; d = d.addDays(1))
        set.SetDayFlag(d.month(), d.day(), Tage.contains(d.toString(QStringLiteral("dd.MM.yyyy"))) ? 1 : 0);
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    set.SaveToStream(puffer);
    // Read before Append(), which moves to an empty row where code and name would be gone.
    const QString geselle = NamedText(TAChangeHoliday, "BEZEICHNUNG");
    // A null key comes from the left join and means there is no calendar row yet, so one is added
    // with its own key; otherwise the existing row is changed.
    if (mkIsNull(*TAChangeHoliday, "ID")) {
        const QString titelName = NamedText(TAChangeHoliday, "TITELNAME");
        TAChangeHoliday->Append();
        SetNamed(TAChangeHoliday, "BEZEICHNUNG", geselle);
        SetNamed(TAChangeHoliday, "TITELNAME", titelName);
        SetNamed(TAChangeHoliday, "ID", NewID());
        SetNamed(TAChangeHoliday, "JAHR", Jahr);
    } else {
        TAChangeHoliday->Edit();
    }
    SetNamed(TAChangeHoliday, "DATEN", puffer.data());
    SetNamed(TAChangeHoliday, "GESELLE", geselle);
    TAChangeHoliday->Post();
    SetModified(true);
}

// Asks the database, because the list held by the window covers only the current year. An unknown
// name gives an empty list.
QStringList TDMMitarbeiterkalender::LeseUrlaubstage(int Jahr, const QString& TitelName)
{
    if (Trans && !Trans->Active()) Trans->StartTransaction();
    TAChangeHoliday->Close();
    TAChangeHoliday->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    TAChangeHoliday->Open();
    if (!TAChangeHoliday->Locate(QStringLiteral("TITELNAME"), TitelName)) return {};
    return Urlaubstage(NamedValue(TAChangeHoliday, "DATEN").toByteArray(), Jahr);
}

// Reverses each day of the range. With the 24th and 25th as holidays, switching the 25th to the
// 26th leaves the 24th and 26th.
void TDMMitarbeiterkalender::UrlaubUmschalten(const QString& TitelName, QStringList& Urlaub, const QDate& Von,
                                              const QDate& Bis)
{
    // An invalid or reversed range changes nothing.
    if (!Von.isValid() || !Bis.isValid() || Bis < Von) return;
    // A range over New Year touches two calendar rows: each year's days go into its own row, so that the
    // December days are not written into January's year and lost.
    for (int jahr = Von.year(); jahr <= Bis.year(); ++jahr) {
        QStringList tage = jahr == m_jahr ? Urlaub : LeseUrlaubstage(jahr, TitelName);
        // Cuts the range to the year at hand: from 30 December to 2 January the first pass handles
        // the 30th and 31st, the second the 1st and 2nd.
        const QDate erster = std::max(Von, QDate(jahr, 1, 1));
        const QDate letzter = std::min(Bis, QDate(jahr, 12, 31));
        for (QDate d = erster; d <= letzter; d = d.addDays(1)) {
            const QString tag = d.toString(QStringLiteral("dd.MM.yyyy"));
            // removeAll returns how many entries it took out; 0 means the day was not a holiday,
            // so it is added.
            if (!tage.removeAll(tag)) tage << tag;
        }
        SetUrlaubstage(jahr, TitelName, tage);
        // Only the current year goes back to the caller, whose list covers that year alone.
        if (jahr == m_jahr) Urlaub = tage;
    }
}

// Tells the planner which columns to read and write. The appointment mapping and the route mapping
// are kept apart, because route rows appear as all-day entries in one view and as the main entries
// in the other.
void TDMMitarbeiterkalender::SetupPlannerSource(TZPDBSource& Source, TKalenderQuelle Art)
{
    auto termine = [](TZPFieldMappings& m, bool mitBusy) {
        m.SetKeyField(QStringLiteral("ID"));
        m.SetStartTimeField(QStringLiteral("DATUM"));
        m.SetEndTimeField(QStringLiteral("BISDATUM"));
        m.SetAllDayEventField(QStringLiteral("ALLDAY"));
        // The done list has no RICHTZEIT column, so the mapping is left empty there; the same goes
        // for PERIODE below.
        m.SetBusyStatusField(mitBusy ? QStringLiteral("RICHTZEIT") : QString());
        m.SetColorField(QStringLiteral("FARBE"));
        m.SetResourceField(QStringLiteral("MITARBEITER"));
        m.SetTitleField(QStringLiteral("OBJEKT"));
        m.SetObjektField(QStringLiteral("OBJEKT"));
        m.SetKategorieIDField(QStringLiteral("TERMINTYP"));
        m.SetErledigtField(QStringLiteral("DURCHGEFUEHRT"));
        m.SetRechIDField(QStringLiteral("RECHID"));
        m.SetBezeichnungField(QStringLiteral("BEZEICHNUNG"));
        m.SetTextField(QStringLiteral("TEXT"));
    };
    // Route rows lack the appointment columns, so others fill the roles: the running number is the
    // key, the billing mark takes the place of the invoice and the number of properties that of
    // the text.
    auto routen = [](TZPFieldMappings& m) {
        m.SetKeyField(QStringLiteral("LFDNR"));
        m.SetStartTimeField(QStringLiteral("DATUM"));
        m.SetEndTimeField(QStringLiteral("BISDATUM"));
        m.SetAllDayEventField(QStringLiteral("ALLDAY"));
        m.SetColorField(QStringLiteral("FARBE"));
        m.SetResourceField(QStringLiteral("MITARBEITER"));
        m.SetTitleField(QStringLiteral("ROUTE"));
        m.SetObjektField(QStringLiteral("KURZBEZEICHNUNG"));
        m.SetKategorieIDField(QStringLiteral("TERMINTYP"));
        m.SetErledigtField(QStringLiteral("ISDONE"));
        m.SetRechIDField(QStringLiteral("ISTVERRECHNET"));
        m.SetBezeichnungField(QStringLiteral("ROUTENNAME"));
        m.SetTextField(QStringLiteral("ANZAHLOBJEKTE"));
    };
    Source.SetResourcesSource(SRMitarbeiter);
    // This has to be the code that the entries carry in MITARBEITER, so that each entry lands with
    // its employee; TITELNAME is only what is displayed.
    Source.ResourceFields()->SetIDField(QStringLiteral("BEZEICHNUNG"));
    Source.ResourceFields()->SetNameField(QStringLiteral("TITELNAME"));
    TZPDBFieldMappings& haupt = *Source.FieldMappings();
    switch (Art) {
    case TKalenderQuelle::Termine:
    case TKalenderQuelle::TermineErledigt: {
        const bool offen = Art == TKalenderQuelle::Termine;
        Source.SetDataSource(offen ? SRMaster : SRTermineErledigt);
        // The routes are chosen to match the appointments: open with open, done with done.
        Source.SetAllDaySource(offen ? SRRoutenTermine : SRRoutenErledigt);
        termine(haupt, offen);
        haupt.SetPeriodeField(offen ? QStringLiteral("PERIODE") : QString());
        haupt.SetParteiIDField(QStringLiteral("PARTEIID"));
        haupt.SetNameField(QStringLiteral("TITELNAME"));
        haupt.SetAdresseField(QStringLiteral("ADRESSE"));
        haupt.SetReminderField(QStringLiteral("REMINDER"));
        routen(*Source.AllDayFieldMappings());
        break;
    }
    case TKalenderQuelle::Jahrestermine:
        Source.SetDataSource(SRJahrestermine);
        // Here the routes are the main entries, so their mapping goes onto the main fields and not
        // onto the all-day ones.
        routen(haupt);
        break;
    }
}

// Makes the module available under its class name; the function creates a new instance for the
// given owner on each call.
void RegisterTDMMitarbeiterkalender()
{
    RegisterModuleClass(QStringLiteral("TDMMitarbeiterkalender"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMMitarbeiterkalender>(owner);
    });
}
