/*
 * Plans the tours of a working year on TAListe, an in-memory list that LoadListe fills from the
 * TAMaster query or from another window's work list. PrecalcEinteilung proposes a tour number for
 * the rows, and AssignToursFromEinteilung turns the proposals into the tours of one pass. Posting
 * an edited list row reaches the database only while m_busy is 1 or 2, by way of
 * TAListeBeforePost; the bulk operations run statements of their own instead. Assignments take the
 * current row of the tour module, so that row has to be the right one beforehand. The start status
 * is written in a separate transaction that commits at once, apart from the planning changes.
 */
#include "planning/tours/DatenTourenplanung.h"

#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "planning/tours/DatenTourDatum.h"
#include "planning/tours/MessageAuswahlTourfolge.h"
#include "planning/tours/TourListe.h"
#include "platform/data/Field.h"
#include "shell/core/TMM.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cmath>

namespace {

constexpr int kPlanOptionJahr = 1;
constexpr int kPlanOptionWegzeit = 59;
// A day unit no list reaches: no day split.
constexpr int kKeineTagesteilung = 999999;

// The column names and aliases match the fields of TAListe, because AddListRow copies them by
// name. Both joins are outer, so an object without a route or without a row in the previous year
// still appears, with nulls there. The text ends inside the WHERE clause so that setzeMasterSQL
// can append a further condition.
const QString kPlanMasterSelect = QStringLiteral(
    "SELECT J.OBJEKT, J.NUMMER, J.KEHRBUCH, J.MITARBEITER, J.WEGZEIT, J.VONZEIT, J.BISZEIT, J.TITELNAME, "
    "J.TEL1, J.TEL2, J.TEL3, J.EMAIL, J.STRASSE, J.HNR, J.HNRTXT, J.ADRESSE, J.PLZ, J.ORT, J.TOUR1, J.TOUR2, "
    "J.TOUR3, J.TOUR4, J.TOUR5, J.TOUR6, J.SORT1, J.SORT2, J.SORT3, J.SORT4, J.SORT5, J.SORT6, J.TOURFOLGE, "
    "J.KEHRGANG, J.ARBEITSSTATUS, R.ID AS ROUTE, R.KURZBEZEICHNUNG, R.ROUTENNAME, R.PLANUNGSTYP, "
    "VJ.TOUR1 AS VJTOUR1, VJ.TOUR2 AS VJTOUR2, VJ.TOUR3 AS VJTOUR3, VJ.TOUR4 AS VJTOUR4, "
    "VJ.TOUR5 AS VJTOUR5, VJ.TOUR6 AS VJTOUR6, VJ.SORT1 AS VJSORT1, VJ.SORT2 AS VJSORT2, "
    "VJ.SORT3 AS VJSORT3, VJ.SORT4 AS VJSORT4, VJ.SORT5 AS VJSORT5, VJ.SORT6 AS VJSORT6 "
    "FROM JAHRESOBJEKTE J LEFT JOIN ROUTE R ON R.ID = J.ROUTE "
    "LEFT JOIN OBJEKT_JAHR VJ ON VJ.OBJEKT = J.OBJEKT AND VJ.JAHR = J.JAHR - 1 "
    "WHERE J.JAHR = :JAHR ");
const QString kPlanMasterOrder = QStringLiteral(" ORDER BY Tourfolge");

QString tpNummer(const char* prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

// A missing field reads as null instead of failing, since the list may be loaded from a data set
// that lacks some of the columns.
QVariant tpFeld(const data::DataSet& ds, const QString& name)
{
    data::Field* f = ds.FindField(name);
    return f ? f->Value() : QVariant();
}

// Unlike tpFeld, this needs the field to exist, and the row must already be in edit or insert
// state.
void tpSetze(data::DataSet& ds, const QString& name, const QVariant& wert)
{
    ds.FieldByName(name)->SetValue(wert);
}

QString tpText(const data::DataSet& ds, const char* name)
{
    return NamedText(ds, name);
}

// The pass flags as six characters, padded with the given character.
QString tpKehrgang(const data::DataSet& ds, QChar fuell)
{
    // Cuts as well as pads, so the result has exactly six characters and positions 0 to 5 can be
    // read without a length check: "22" padded with "0" becomes "220000".
    return tpText(ds, "KEHRGANG").leftJustified(6, fuell, true);
}

int tpZweier(const QString& kehrgang)
{
    // Counts the passes that are switched on: "212111" gives 2, for the passes 1 and 3.
    return static_cast<int>(kehrgang.left(6).count(QLatin1Char('2')));
}

// The number becomes part of a field name such as TOUR3, so it is checked before any row is
// touched.
void tpPruefeKehrgang(int kehrgang)
{
    if (kehrgang < 1 || kehrgang > 6)
        throw ERuVexaError(QStringLiteral("Der Kehrgang %1 ist ungültig: erlaubt sind die Kehrgänge 1 bis 6.")
                               .arg(kehrgang));
}

// Null stays null, so a split that starts without a tour does not begin to invent numbers.
QVariant tpPlus1(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(v.toInt() + 1);
}

// Null equals only null. A plain toInt comparison would treat null and tour 0 as the same.
bool tpGleich(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.toInt() == b.toInt();
}

// Walks the selection and comes back to the row that was current, with the controls on again, however
// the walk ends.
class ListenPosition
{
public:
    // The bookmark is taken before the walk moves the cursor, so the object has to be created
    // ahead of the first move.
    explicit ListenPosition(data::DataSet* ds) : m_ds(ds), m_bookmark(ds->GetBookmark())
    {
        m_ds->DisableControls();
    }
    ~ListenPosition()
    {
        // The row may be gone by now, hence the check. The position is restored while the controls
        // are still off, so they see only the final row.
        if (m_ds->BookmarkValid(m_bookmark)) m_ds->GotoBookmark(m_bookmark);
        m_ds->EnableControls();
    }
    ListenPosition(const ListenPosition&) = delete;
    ListenPosition& operator=(const ListenPosition&) = delete;

private:
    data::DataSet* m_ds;
    data::Bookmark m_bookmark;
};

// Sets a value for the life of the scope.
template <class T> class Setzen
{
public:
    // The value set at the end is the one passed as danach, not the one found at the start. A
    // nested use on the same variable would therefore leave danach behind for the rest of the
    // outer scope.
    Setzen(T& ziel, T wert, T danach) : m_ziel(ziel), m_danach(danach) { m_ziel = wert; }
    ~Setzen() { m_ziel = m_danach; }
    Setzen(const Setzen&) = delete;
    Setzen& operator=(const Setzen&) = delete;

private:
    T& m_ziel;
    T m_danach;
};

// The query becomes a child of the owner, which is how ApplyTransaction finds it later.
TZPQuery* tpQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

// Minutes added to the travel time for each object. An option text that is not a whole number
// counts as 0.
int tpZusatzminuten()
{
    bool ok = false;
    const int wert = ReadOptionText(kPlanOptionWegzeit).trimmed().toInt(&ok);
    return ok ? wert : 0;
}

// Integer division rounds down: row 3 of 7 gives 42. An empty set counts as finished and avoids
// dividing by zero.
int tpProzent(int i, int n)
{
    return n > 0 ? i * 100 / n : 100;
}

// The sections of the statistics: per employee, tour and number the sums of the procedure rows with
// objects; each with a twin for the one object :OBJEKT.
QStringList tpStatistikSQL()
{
    // Supplies the third output column and the sums. Each head puts employee and tour in front,
    // which is why the statement can group by the positions 1, 2 and 3.
    const QString summen = QStringLiteral(
        "CAST(:KEHRGANG AS INTEGER) AS KEHRGANG, SUM(K.ANZAHLOBJEKTE) AS OBJEKTE, SUM(K.ANZAHLLEISTUNGEN) AS "
        "LEISTUNGEN, SUM(K.WEGZEIT) AS WEGZEIT, SUM(K.KEHRZEIT) AS KEHRZEIT, SUM(K.SCHMUTZZEIT) AS "
        "SCHMUTZZEIT "
        "FROM OBJEKT_JAHR OJ LEFT JOIN ROUTE R ON R.ID = OJ.ROUTE ");
    // Sections that do not divide by tour still deliver a null TOURID, so all sections share one
    // column layout and LoadStatistik can copy them alike.
    const QString ohneTour = QStringLiteral("SELECT OJ.MITARBEITER, CAST(NULL AS INTEGER) AS TOURID, ");
    // Only the pass section is limited to routes of planning type 8. "Kehrung" takes the opposite
    // set, and the COALESCE there keeps objects that have no route at all.
    const struct
    {
        const char* name;
        QString kopf;
        QString prozedur;
        QString routen;
    } sektionen[] = {
        {"Kehrgang",
         QStringLiteral(
             "SELECT OJ.MITARBEITER, CAST(DECODE(CAST(:KEHRGANG AS INTEGER), 1, OJ.TOUR1, 2, OJ.TOUR2, 3, "
             "OJ.TOUR3, 4, OJ.TOUR4, 5, OJ.TOUR5, OJ.TOUR6) AS INTEGER) AS TOURID, "),
         QStringLiteral("GET_KEHRGANGZEIT(OJ.OBJEKT, OJ.JAHR, :KEHRGANG, NULL, NULL)"),
         QStringLiteral(" AND R.PLANUNGSTYP = '8'")},
        {"Kehrung", ohneTour, QStringLiteral("GET_KEHRUNGZEIT(OJ.OBJEKT, OJ.JAHR, :KEHRGANG, NULL, NULL)"),
         QStringLiteral(" AND COALESCE(R.PLANUNGSTYP, '0') <> '8'")},
        {"KehrungAlle", ohneTour,
         QStringLiteral("GET_KEHRUNGZEIT(OJ.OBJEKT, OJ.JAHR, :KEHRGANG, NULL, NULL)"), QString()},
        {"NachMonaten", ohneTour,
         QStringLiteral("GET_KEHRZEIT(OJ.OBJEKT, OJ.JAHR, :KEHRGANG, NULL, NULL, NULL, NULL, 0)"), QString()},
    };
    QStringList zeilen;
    for (const auto& s : sektionen)
        for (const bool einzeln : {false, true}) {
            zeilen << QStringLiteral("[%1%2]").arg(QString::fromLatin1(s.name),
                                                   einzeln ? QStringLiteral("NurGeladen") : QString());
            // The condition on ANZAHLOBJEKTE also drops objects for which the procedure returned
            // no row, because a comparison with null is not true. The outer join thus adds no
            // empty lines to the sums.
            zeilen << s.kopf + summen + QStringLiteral("LEFT JOIN ") + s.prozedur +
                          QStringLiteral(" K ON 1 = 1 WHERE OJ.JAHR = :JAHR AND K.ANZAHLOBJEKTE > 0") +
                          s.routen + (einzeln ? QStringLiteral(" AND OJ.Objekt=:OBJEKT") : QString()) +
                          QStringLiteral(" GROUP BY 1, 2, 3");
            zeilen << QStringLiteral(";");
        }
    return zeilen;
}

} // namespace

TDMTourenplanung::TDMTourenplanung(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMTourenplanung"));
    // Read once here; the statements and the list keep working with this year for the life of the
    // module.
    m_jahr = ReadOptionInt(kPlanOptionJahr);
    // Its action on a time-out is to commit; no time-out is set, so it lives until the window saves or
    // undoes.
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    // Separate from Trans so that FreezeStartStatus can commit without also saving the planning
    // changes still pending there.
    m_startTrans = new TZPTransaction(this);
    m_startTrans->setObjectName(QStringLiteral("StartStatusTransaction"));

    TAMaster->SetDataSource(nullptr);
    setzeMasterSQL();
    TAMaster->SetTag(1);

    // The definitions have to be complete before Open, and their names are used as plain text
    // across this module. Renaming one means following it through the copy loops, the TOUR and
    // SORT name building and the statement columns.
    TAListe = new TZPMemTab(this);
    TAListe->setObjectName(QStringLiteral("TAListe"));
    data::FieldDefList& defs = TAListe->FieldDefs();
    const auto text = [&defs](const char* name, int size) {
        defs.Add(QString::fromLatin1(name), data::FieldType::String, size);
    };
    const auto zahl = [&defs](const QString& name) { defs.Add(name, data::FieldType::Integer); };
    const auto waehrung = [&defs](const QString& name) { defs.Add(name, data::FieldType::Currency); };
    text("OBJEKT", 10);
    text("KEHRBUCH", 10);
    text("TOURFOLGE", 10);
    // The proposed tour of the row. It is kept apart from TOUR1 to TOUR6 until
    // AssignToursFromEinteilung or AssignCurrentTour carries a number over.
    zahl(QStringLiteral("Einteilung"));
    zahl(QStringLiteral("VONZEIT"));
    zahl(QStringLiteral("BISZEIT"));
    text("MITARBEITER", 1);
    text("ADRESSE", 120);
    text("TITELNAME", 120);
    text("TEL1", 40);
    text("TEL2", 40);
    text("TEL3", 40);
    text("EMAIL", 100);
    text("STRASSE", 100);
    text("HNR", 10);
    text("HNRTXT", 20);
    text("PLZ", 10);
    text("ORT", 40);
    for (const char* name : {"MONAT", "ANZAHLOBJEKTE", "ANZAHLLEISTUNGEN"})
        zahl(QString::fromLatin1(name));
    waehrung(QStringLiteral("WEGZEIT"));
    waehrung(QStringLiteral("KEHRZEIT"));
    zahl(QStringLiteral("ANZAHLKEHRUNGEN"));
    text("KEHRGANG", 6);
    text("ARBEITSSTATUS", 12);
    for (int n = 1; n <= 6; ++n)
        zahl(tpNummer("TOUR", n));
    // The pass whose times the row holds at present. PrecalcEinteilung compares against it to
    // avoid reading times again, and the calculated field Tour picks the tour column by it.
    zahl(QStringLiteral("KGNr"));
    for (int n = 1; n <= 6; ++n)
        waehrung(tpNummer("SORT", n));
    // The three running sums hold the total of the rows before this one, so the first row shows 0.
    // SummeTag does the same within the current day.
    waehrung(QStringLiteral("SummeZeit"));
    zahl(QStringLiteral("SummeObjekte"));
    zahl(QStringLiteral("SummeLeistungen"));
    waehrung(QStringLiteral("SummeTag"));
    zahl(QStringLiteral("JAHR"));
    for (int n = 1; n <= 6; ++n)
        zahl(tpNummer("VJTOUR", n));
    for (int n = 1; n <= 6; ++n)
        waehrung(tpNummer("VJSORT", n));
    // Calculated from TOUR1 to TOUR6 by KGNr, so it follows a tour change without being written.
    TAListe->AddField<data::IntegerField>(QStringLiteral("Tour"), data::FieldKind::Calculated);
    TAListe->AddField<data::StringField>(QStringLiteral("StrArbeitsstatus"), data::FieldKind::Calculated)
        ->SetSize(15);
    TAListe->OnCalcFields = [this](data::DataSet& ds) { TAListeCalcFields(ds); };
    TAListe->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAListeFilterRecord(ds, accept); };
    TAListe->BeforePost = [this](data::DataSet& ds) { TAListeBeforePost(ds); };
    TAListe->Open();

    TAStatistik = new TZPMemTab(this);
    TAStatistik->setObjectName(QStringLiteral("TAStatistik"));
    // The field names equal the output columns of the statistics statements, because LoadStatistik
    // copies them one by one under the same name.
    data::FieldDefList& statistik = TAStatistik->FieldDefs();
    for (const char* name : {"TOURID", "KEHRGANG", "OBJEKTE", "LEISTUNGEN"})
        statistik.Add(QString::fromLatin1(name), data::FieldType::Integer);
    for (const char* name : {"WEGZEIT", "KEHRZEIT", "SCHMUTZZEIT"})
        statistik.Add(QString::fromLatin1(name), data::FieldType::Float);
    statistik.Add(QStringLiteral("MITARBEITER"), data::FieldType::String, 1);
    TAStatistik->Open();

    TAMitarbeiter = new TZPDataSet(this);
    TAMitarbeiter->setObjectName(QStringLiteral("TAMitarbeiter"));
    TAMitarbeiter->SetSelectSQL(QStringLiteral(
        "SELECT M.ID, M.BEZEICHNUNG, M.PERSON, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS NAME, A.STRASSE, "
        "P.HNR, ORT.PLZ, ORT.ORT FROM MITARBEITER M LEFT JOIN PERSON P ON P.ID = M.PERSON "
        "LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT ON ORT.ID = A.ORT "
        "WHERE M.AKTIV='J' ORDER BY M.BEZEICHNUNG"));

    // One SELECT per pass, joined by UNION ALL: objects whose flag for that pass is on but whose
    // tour is still null. The pattern puts n - 1 single-character wildcards before the 2, so pass
    // 3 searches for "__2%". An object missing several tours appears once for each pass.
    QStringList keineTouren;
    for (int n = 1; n <= 6; ++n)
        keineTouren << QStringLiteral(
                           "SELECT %1 AS KEHRGANG, J.OBJEKT, J.KEHRBUCH, J.TOURFOLGE, J.TITELNAME, "
                           "J.ADRESSE, J.PLZ, J.ORT FROM JAHRESOBJEKTE J JOIN ROUTE R ON R.ID = J.ROUTE "
                           "WHERE J.JAHR = :JAHR AND J.AKTIVIERT = 'J' AND R.PLANUNGSTYP = '8' "
                           "AND J.KEHRGANG LIKE '%2' AND J.TOUR%1 IS NULL")
                           .arg(n)
                           .arg(QString(n - 1, QLatin1Char('_')) + QStringLiteral("2%"));
    TAKeineTouren = new TZPDataSet(this);
    TAKeineTouren->setObjectName(QStringLiteral("TAKeineTouren"));
    TAKeineTouren->SetSelectSQL(keineTouren.join(QStringLiteral(" UNION ALL ")) +
                                QStringLiteral(" ORDER BY 1, 4"));

    SPKehrzeit =
        tpQuery(this, "SPKehrzeit",
                QStringLiteral("SELECT * FROM GET_KEHRGANGZEIT(:OBJEKT, :JAHR, :KEHRGANG, NULL, NULL)"));
    // Writes the flags and the six tours for the given year and all later years of the object. The
    // parameter names are built in TAListeBeforePost, which fills this statement and
    // SPTourZuweisen in the same loop.
    SPKGZuweisen = tpQuery(
        this, "SPKGZuweisen",
        QStringLiteral("UPDATE Objekt_Jahr SET Kehrgang=:KEHRGANG, Tour1=:TOUR1, Tour2=:TOUR2, Tour3=:TOUR3, "
                       "Tour4=:TOUR4, Tour5=:TOUR5, Tour6=:TOUR6 WHERE Objekt=:OBJEKT AND JAHR>=:JAHR"));
    SPTourZuweisen = tpQuery(
        this, "SPTourZuweisen",
        QStringLiteral("UPDATE Objekt_Jahr SET Tour1=:TOUR1, Tour2=:TOUR2, Tour3=:TOUR3, Tour4=:TOUR4, "
                       "Tour5=:TOUR5, Tour6=:TOUR6 WHERE Objekt=:OBJEKT AND JAHR>=:JAHR"));
    // Used by ReadObjDaten for sources that do not bring the tour columns themselves.
    SPObjDaten =
        tpQuery(this, "SPObjDaten",
                QStringLiteral("SELECT TOUR1, TOUR2, TOUR3, TOUR4, TOUR5, TOUR6, SORT1, SORT2, SORT3, "
                               "SORT4, SORT5, SORT6, TOURFOLGE, KEHRGANG, ARBEITSSTATUS FROM Objekt_Jahr "
                               "WHERE Objekt=:OBJEKT AND Jahr=:JAHR"));
    SPCheckTourLoeschen =
        tpQuery(this, "SPCheckTourLoeschen",
                QStringLiteral("SELECT COUNT(*) FROM Objekt_Jahr WHERE Jahr>=:JAHR AND :TOUR IN "
                               "(Tour1, Tour2, Tour3, Tour4, Tour5, Tour6)"));
    SPRoutePlantyp =
        tpQuery(this, "SPRoutePlantyp", QStringLiteral("UPDATE Route SET Planungstyp='8' WHERE ID=:ID"));
    SPKehrgangberechnen = tpQuery(
        this, "SPKehrgangberechnen",
        QStringLiteral(
            "EXECUTE PROCEDURE KEHRGANG_BERECHNEN(:OBJEKT, :DATUM2, :DATUM3, :DATUM4, :DATUM5, :DATUM6)"));
    SPKehrgangberechnen1 =
        tpQuery(this, "SPKehrgangberechnen1",
                QStringLiteral("EXECUTE PROCEDURE KEHRGANG_BERECHNEN1(:OBJEKT, :JAHR, :MONAT2, "
                               ":MONAT3, :MONAT4, :MONAT5, :MONAT6)"));
    SPDeleteTourZuordnung = tpQuery(this, "SPDeleteTourZuordnung",
                                    QStringLiteral("EXECUTE PROCEDURE Clear_Touren(:AbTourID, :JAHR)"));
    // Has no year parameter: it clears the day and the assignment on the tour itself, for every
    // tour from the given number on.
    SPDeleteKehrtage =
        tpQuery(this, "SPDeleteKehrtage",
                QStringLiteral("UPDATE Tour SET Kehrtag=NULL, Zuordnung=NULL WHERE ID>=:AbTourID"));
    // Limited to the one year, whereas SPTourenEntfernen clears flags and tours from the year on.
    SPDeleteKehrgang = tpQuery(this, "SPDeleteKehrgang",
                               QStringLiteral("UPDATE Objekt_Jahr SET Kehrgang=NULL WHERE Jahr=:JAHR"));
    SPDeleteDatum = tpQuery(this, "SPDeleteDatum",
                            QStringLiteral("DELETE FROM TourDatum WHERE Jahr=:JAHR AND TourID>=:AbTourID"));
    SPTermineLoeschen =
        tpQuery(this, "SPTermineLoeschen", QStringLiteral("UPDATE Kehrbuch SET Plantag='' WHERE Jahr=:Jahr"));
    SPTermineLoeschen2 = tpQuery(this, "SPTermineLoeschen2",
                                 QStringLiteral("DELETE FROM Termin WHERE Termintyp=1 AND Jahr=:Jahr"));
    SPMonateHarmonisieren = tpQuery(this, "SPMonateHarmonisieren",
                                    QStringLiteral("EXECUTE PROCEDURE ALIGN_Kehrmonate_All(:JAHR)"));
    SPMonateHarmonisierenObjekt =
        tpQuery(this, "SPMonateHarmonisierenObjekt",
                QStringLiteral("EXECUTE PROCEDURE ALIGN_Kehrmonate(:OBJEKT, :JAHR)"));
    // Touches only rows whose start status is null or differs. The null test is needed because a
    // comparison with null would skip those rows.
    SPStartStatus =
        tpQuery(this, "SPStartStatus",
                QStringLiteral("UPDATE Objekt_Jahr SET startstatus=arbeitsstatus WHERE Jahr=:JAHR AND "
                               "(startstatus IS NULL OR startstatus<>arbeitsstatus)"));
    // A null start status is treated as an empty text, so such an object also counts as having no
    // "2" and gets all six passes switched off.
    SPKehrgang0 = tpQuery(this, "SPKehrgang0",
                          QStringLiteral("UPDATE Objekt_Jahr SET Kehrgang='111111' WHERE Jahr=:JAHR AND "
                                         "COALESCE(startstatus, '') NOT CONTAINING '2'"));
    SPAusTerminen =
        tpQuery(this, "SPAusTerminen",
                QStringLiteral("EXECUTE PROCEDURE SET_TOUREN_FROM_TERMIN(:JAHR, :PLANJAHR, :MITARBEITER, "
                               ":TOUROFFSET, :MAXKEHRUNGEN, :VONERLEDIGT, :NURTOUREN)"));
    SPTourenEntfernen =
        tpQuery(this, "SPTourenEntfernen",
                QStringLiteral("UPDATE Objekt_Jahr SET Tour1=NULL, Tour2=NULL, Tour3=NULL, "
                               "Tour4=NULL, Tour5=NULL, Tour6=NULL, Kehrgang=NULL WHERE Jahr>=:JAHR"));
    SPTourEinfuegen =
        tpQuery(this, "SPTourEinfuegen", QStringLiteral("EXECUTE PROCEDURE TOURNR_EINFUEGEN(:NachID)"));
    SPTourParam =
        tpQuery(this, "SPTourParam",
                QStringLiteral("UPDATE Tour SET Zuordnung=:ZUORDNUNG, Kehrtag=:KEHRTAG WHERE ID=:ID"));
    SPTourLoeschen = tpQuery(this, "SPTourLoeschen", QStringLiteral("EXECUTE PROCEDURE TOURNR_DEL(:NachID)"));
    SPPlanungstyp =
        tpQuery(this, "SPPlanungstyp",
                QStringLiteral("UPDATE Route SET Planungstyp='8' WHERE Aktiviert='J' AND ID<>100"));

    // Holds the statistics statements by section name; LoadStatistik fetches the plain section and
    // its "NurGeladen" twin from here.
    SQLStatistik = new TZPStringContainer(this);
    SQLStatistik->setObjectName(QStringLiteral("SQLStatistik"));
    SQLStatistik->SetStrings(tpStatistikSQL());
    TAKehrgaenge = new TZPDataSet(this);
    TAKehrgaenge->setObjectName(QStringLiteral("TAKehrgaenge"));
    // Stays switched off except while LoadStatistik walks the loaded rows.
    SRListe = new TZPDataSource(this);
    SRListe->setObjectName(QStringLiteral("SRListe"));
    SRListe->SetDataSet(TAListe);
    SRListe->SetEnabled(false);

    SetTransaction(Trans);
}

// The tour module's callback captures this object, and a child is deleted only in the QObject base
// destructor, after the members here are gone. Both callbacks are cleared so that no late progress
// message reaches a half-destroyed object.
TDMTourenplanung::~TDMTourenplanung()
{
    OnProgress = nullptr;
    if (m_tourModul) m_tourModul->OnProgress = nullptr;
}

// Hands one transaction to everything here, then takes some statements out again. The order
// matters: the exceptions at the end would be overwritten if the loops ran after them.
void TDMTourenplanung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    // Finds the queries as direct children, so a new one made with tpQuery is covered without
    // being listed. The tour module's own queries lie one level deeper and get the transaction
    // through its SetTransaction.
    for (TZPQuery* q : findChildren<TZPQuery*>(QString(), Qt::FindDirectChildrenOnly))
        q->SetTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAMitarbeiter, TAKeineTouren, TAKehrgaenge})
        if (ds) ds->SetTransaction(Transaction);
    if (m_tourModul) m_tourModul->SetTransaction(Transaction);
    // The removal of appointments and the employee list belong to the main transaction.
    TZPTransaction* haupt = TDMDBConnect::Global() ? &TDMDBConnect::Global()->Transaction() : Transaction;
    // Without a global connection the main transaction falls back to the given one, and both then
    // share it.
    if (SPTermineLoeschen2) SPTermineLoeschen2->SetTransaction(haupt);
    if (TAMitarbeiter) TAMitarbeiter->SetTransaction(haupt);
    // Has to keep its own transaction, because FreezeStartStatus starts and commits m_startTrans
    // around exactly this statement.
    if (SPStartStatus) SPStartStatus->SetTransaction(m_startTrans);
}

void TDMTourenplanung::AfterConstruction()
{
    TDMVaterMaster::AfterConstruction();
    RunDatabaseTasks({QStringLiteral("Refresh_Objektstatus")});
    m_tageszaehler = 0;
}

// Answers null, so no number is proposed for a new row.
void TDMTourenplanung::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

void TDMTourenplanung::setzeMasterSQL()
{
    // The typed range goes in as parameters: a Tourfolge may hold an apostrophe.
    const QString bedingung =
        m_lademodus == 1 ? TourfolgeBedingung(m_vonTourfolge, m_bisTourfolge) : QStringLiteral(" ");
    // The query is closed before its text changes, so LoadListe has to set the parameters and open
    // it again.
    TAMaster->Close();
    TAMaster->SetSelectSQL(kPlanMasterSelect + bedingung + kPlanMasterOrder);
}

// Any mode other than 1 becomes 0, the whole year. The work-list mode 2 cannot be chosen here;
// ladequelleWaehlen sets it after the dialog.
void TDMTourenplanung::SetLadeauswahl(int Modus, const QString& VonTourfolge, const QString& BisTourfolge)
{
    m_lademodus = Modus == 1 ? 1 : 0;
    m_vonTourfolge = VonTourfolge;
    m_bisTourfolge = BisTourfolge;
    setzeMasterSQL();
}

// Created on first use, with the transactions valid at that moment; a later change reaches it
// through ApplyTransaction. Callers can rely on a non-null result and on getting the same module
// every time.
TDMTourDatum* TDMTourenplanung::GetTourModule()
{
    if (!m_tourModul) {
        m_tourModul = new TDMTourDatum(this);
        m_tourModul->SetTransaction(Transaction());
        m_tourModul->SetReadTransaction(ReadTransaction());
        m_tourModul->MSMaster->SetDataSet(TAMaster);
        // Looks up OnProgress at the time of the call, so a callback that is set or cleared later
        // takes effect for the tour module too.
        m_tourModul->OnProgress = [this](const QString& text, int wert, bool& abbrechen) {
            if (OnProgress) OnProgress(text, wert, abbrechen);
        };
    }
    return m_tourModul;
}

// By convention -1 opens a run and -2 closes it, with the progress values in between. Callers that
// cannot be interrupted pass no Abbrechen; without a callback a run is never cancelled.
void TDMTourenplanung::fortschritt(const QString& Text, int Wert, bool* Abbrechen)
{
    bool abbrechen = false;
    if (OnProgress) OnProgress(Text, Wert, abbrechen);
    if (Abbrechen) *Abbrechen = abbrechen;
}

// ------------------------------------------------------------------------------------------ the work list

bool TDMTourenplanung::ladequelleWaehlen(data::DataSet*& Quelle)
{
    // The objects window answers with its work list.
    data::DataSet* arbeitsliste = nullptr;
    // The work list is requested only when the mode is still open (-1) or is the work list itself
    // (2). In the other modes the query is the source and no message is sent.
    TMM* mm = m_lademodus == -1 || m_lademodus == 2 ? TMM::instance() : nullptr;
    if (mm) {
        TZPMessage m;
        m.Msg = MSG_OBJEKTLISTE;
        m.Sender = this;
        QVariant antwort;
        mm->SendMessage(m, antwort);
        // The receiver has to put a TZPDataSet into Data, as the cast does not check it. Any
        // answer other than 1 counts as no list.
        if (antwort.toInt() == 1 && m.Data) arbeitsliste = static_cast<TZPDataSet*>(m.Data);
    }
    // The mode is already decided, so no dialog appears. In mode 2 without an answering window
    // Quelle stays null, and LoadListe then reads TAMaster instead.
    if (m_lademodus >= 0) {
        if (arbeitsliste) Quelle = arbeitsliste;
        return true;
    }
    TMSAuswahlTourfolge dialog;
    dialog.SetArbeitslisteVerfuegbar(arbeitsliste != nullptr);
    // OnAuswahlZeigen, when set, stands in for the modal dialog and has to return the same result
    // codes.
    const int ergebnis = OnAuswahlZeigen ? OnAuswahlZeigen(dialog) : dialog.exec();
    // The mode stays negative after a cancel, so the next load asks again, and LoadListe returns
    // with the old rows still in the list.
    if (ergebnis != mrOk) return false;
    switch (dialog.Auswahl()) {
    case 2:
        m_lademodus = 2;
        Quelle = arbeitsliste;
        break;
    case 1:
        SetLadeauswahl(1, dialog.VonTourfolge(), dialog.BisTourfolge());
        break;
    default:
        SetLadeauswahl(0);
    }
    // Reached only when the choice has just been made. Later loads find a mode of 0 or more and
    // return earlier.
    FreezeStartStatus();
    return true;
}

// Fills the list anew with the times of the given pass. A source chosen by ladequelleWaehlen wins;
// otherwise TAMaster is opened for the year. Rows already in the list are lost, so tour proposals
// in Einteilung that were not yet assigned have to be computed again.
void TDMTourenplanung::LoadListe(int Kehrgang)
{
    // While this is set SummariseSelection answers with an empty summary, so it does not walk a
    // list that is being rebuilt. It is reset on every way out, also after a cancelled dialog.
    Setzen<bool> laedt(m_laedt, true, false);
    const int zusatz = tpZusatzminuten();
    data::DataSet* quelle = nullptr;
    if (!ladequelleWaehlen(quelle)) return;
    m_arbeitsliste = quelle;

    if (!quelle) {
        TAMaster->Close();
        TAMaster->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
        // The range parameters are filled only if the statement contains them, since the condition
        // depends on what was typed.
        if (m_lademodus == 1) {
            for (const auto& [name, wert] :
                 {std::pair{"VONTOURFOLGE", m_vonTourfolge}, {"BISTOURFOLGE", m_bisTourfolge}})
                if (TAMaster->FindParam(QString::fromLatin1(name)))
                    TAMaster->ParamByName(QString::fromLatin1(name)).SetValue(wert);
        }
        TAMaster->Open();
        quelle = TAMaster;
    } else if (!quelle->Active()) {
        quelle->Open();
    }
    // Fetched to the end first, because the record count below is the base for the percentage.
    if (auto* fib = dynamic_cast<TZPDataSet*>(quelle)) fib->FetchAll();

    TAListe->DisableControls();
    // Switches the controls on again even if reading a row throws.
    struct Freigabe
    {
        data::DataSet* ds;
        ~Freigabe() { ds->EnableControls(); }
    } freigabe{TAListe};
    TAListe->EmptyTable();
    fortschritt(QStringLiteral("Objekte laden"), -1);
    const int anzahl = quelle->RecordCount();
    int i = 0;
    for (quelle->First(); !quelle->Eof(); quelle->Next()) {
        bool abbrechen = false;
        fortschritt(QStringLiteral("Objekte laden"), tpProzent(i++, anzahl), &abbrechen);
        // A cancelled load keeps the rows read so far.
        if (abbrechen) break;
        AddListRow(*quelle, Kehrgang, zusatz);
    }
    fortschritt(QStringLiteral("Objekte laden"), -2);
    TAListe->First();
}

// Appends one row and posts it in insert state, for which TAListeBeforePost does nothing, so
// loading never writes to the database.
void TDMTourenplanung::AddListRow(data::DataSet& Quelle, int Kehrgang, int Zusatzminuten)
{
    TAListe->Append();
    tpSetze(*TAListe, QStringLiteral("JAHR"), m_jahr);
    for (const char* name : {"OBJEKT", "KEHRBUCH", "VONZEIT", "BISZEIT", "MITARBEITER", "ADRESSE", "TEL1",
                             "TEL2", "TEL3", "EMAIL", "STRASSE", "HNR", "HNRTXT", "PLZ", "ORT"})
        tpSetze(*TAListe, QString::fromLatin1(name), tpFeld(Quelle, QString::fromLatin1(name)));
    // Decided by the presence of the field, not by its content: a null TITELNAME is taken as it
    // is, and SUCHNAME is used only where the column does not exist.
    tpSetze(*TAListe, QStringLiteral("TITELNAME"),
            Quelle.FindField(QStringLiteral("TITELNAME")) ? tpFeld(Quelle, QStringLiteral("TITELNAME"))
                                                          : tpFeld(Quelle, QStringLiteral("SUCHNAME")));
    tpSetze(*TAListe, QStringLiteral("KGNr"), Kehrgang);
    // The presence of TOUR1 stands for the whole group of planning columns. A source without it
    // gets them from ReadObjDaten, at the cost of two queries per object.
    if (Quelle.FindField(QStringLiteral("TOUR1"))) {
        QStringList namen = {QStringLiteral("TOURFOLGE"), QStringLiteral("KEHRGANG"),
                             QStringLiteral("ARBEITSSTATUS")};
        for (const char* prefix : {"TOUR", "SORT", "VJTOUR", "VJSORT"})
            for (int n = 1; n <= 6; ++n)
                namen << tpNummer(prefix, n);
        for (const QString& name : namen)
            tpSetze(*TAListe, name, tpFeld(Quelle, name));
    } else {
        ReadObjDaten(tpFeld(Quelle, QStringLiteral("OBJEKT")).toString());
    }
    // Comes last because it reads OBJEKT, KEHRGANG and ARBEITSSTATUS from the row being built.
    ReadPassTimes(*TAListe, Kehrgang, Zusatzminuten);
    TAListe->Post();
}

// Writes into the current row of TAListe, which must be in edit or insert state. Two passes run,
// for the year and the year before; the latter goes into the VJ fields. If a year has no row,
// nulls are written.
void TDMTourenplanung::ReadObjDaten(const QString& Objekt)
{
    for (const int jahr : {m_jahr, m_jahr - 1}) {
        const bool vorjahr = jahr != m_jahr;
        SPObjDaten->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
        SPObjDaten->ParamByName(QStringLiteral("JAHR")).SetValue(jahr);
        SPObjDaten->ExecQuery();
        const bool da = !SPObjDaten->Eof();
        const auto wert = [&](const QString& name) {
            return da ? SPObjDaten->FieldByName(name).Value() : QVariant();
        };
        for (const char* prefix : {"TOUR", "SORT"})
            for (int n = 1; n <= 6; ++n)
                tpSetze(*TAListe, (vorjahr ? QStringLiteral("VJ") : QString()) + tpNummer(prefix, n),
                        wert(tpNummer(prefix, n)));
        if (!vorjahr)
            for (const char* name : {"TOURFOLGE", "KEHRGANG", "ARBEITSSTATUS"})
                tpSetze(*TAListe, QString::fromLatin1(name), wert(QString::fromLatin1(name)));
        SPObjDaten->Close();
    }
}

// Sets KGNr and the times of one pass in a row that is already being edited. If the procedure
// returns nothing, the former times remain.
void TDMTourenplanung::ReadPassTimes(data::DataSet& Zeile, int Kehrgang, int Zusatzminuten)
{
    tpSetze(Zeile, QStringLiteral("KGNr"), Kehrgang);
    // Without pass flags there are no pass times to ask for; only the number of sweeps is derived,
    // by counting the months whose status is above "1". A status of "012020000000" gives 2. The
    // time fields are left untouched.
    if (NamedIsNull(&Zeile, "KEHRGANG")) {
        const QString status = tpText(Zeile, "ARBEITSSTATUS");
        int monate = 0;
        for (int m = 0; m < 12 && m < status.size(); ++m)
            if (status.at(m) > QLatin1Char('1')) ++monate;
        tpSetze(Zeile, QStringLiteral("ANZAHLKEHRUNGEN"), monate);
        return;
    }
    SPKehrzeit->ParamByName(QStringLiteral("OBJEKT")).SetValue(tpText(Zeile, "OBJEKT"));
    SPKehrzeit->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
    SPKehrzeit->ParamByName(QStringLiteral("KEHRGANG")).SetValue(Kehrgang);
    SPKehrzeit->ExecQuery();
    if (!SPKehrzeit->Eof()) {
        const auto zahl = [this](const char* name) {
            return SPKehrzeit->FieldByName(QString::fromLatin1(name)).AsInteger();
        };
        const int objekte = zahl("ANZAHLOBJEKTE");
        tpSetze(Zeile, QStringLiteral("MONAT"), zahl("MONAT"));
        tpSetze(Zeile, QStringLiteral("ANZAHLOBJEKTE"), objekte);
        tpSetze(Zeile, QStringLiteral("ANZAHLLEISTUNGEN"), zahl("ANZAHLLEISTUNGEN"));
        // The extra minutes are added once per object: 10 minutes with an extra of 3 and two
        // objects become 16.
        tpSetze(Zeile, QStringLiteral("WEGZEIT"), zahl("WEGZEIT") + Zusatzminuten * objekte);
        tpSetze(Zeile, QStringLiteral("KEHRZEIT"), zahl("KEHRZEIT"));
        tpSetze(Zeile, QStringLiteral("ANZAHLKEHRUNGEN"), zahl("ANZAHLKEHRUNGEN"));
        // The procedure's flags and status replace those loaded with the row, so the later
        // completeness checks compare values from the same answer.
        tpSetze(Zeile, QStringLiteral("KEHRGANG"),
                SPKehrzeit->FieldByName(QStringLiteral("KEHRGANG")).Value());
        tpSetze(Zeile, QStringLiteral("ARBEITSSTATUS"),
                SPKehrzeit->FieldByName(QStringLiteral("ARBEITSSTATUS")).Value());
    }
    SPKehrzeit->Close();
}

// Sorts the objects that still have no tour into two lists. With three sweeps and the flags
// "220000" an object is incomplete; with two sweeps its flags are right and only the tour is
// missing. The filter is lifted so that hidden rows are counted as well.
TDMTourenplanung::TNichtEingeteilt TDMTourenplanung::NichtEingeteilt()
{
    TNichtEingeteilt ergebnis;
    const bool gefiltert = TAListe->Filtered();
    const data::Bookmark stelle = TAListe->GetBookmark();
    TAListe->DisableControls();
    TAListe->SetFiltered(false);
    for (TAListe->First(); !TAListe->Eof(); TAListe->Next()) {
        ++ergebnis.Objekte;
        const int kehrungen = NamedValue(TAListe, "ANZAHLKEHRUNGEN").toInt();
        // Counted in Objekte above, but there is nothing to plan for it.
        if (kehrungen <= 0) continue;
        bool tour = false;
        // One tour in any pass is enough to leave the object out; null and 0 both mean no tour.
        for (int p = 1; p <= 6 && !tour; ++p)
            tour = tpFeld(*TAListe, tpNummer("TOUR", p)).toInt() > 0;
        if (tour) continue;
        const QString objekt = tpText(*TAListe, "OBJEKT");
        if (tpZweier(tpKehrgang(*TAListe, QLatin1Char('0'))) != kehrungen)
            ergebnis.Unvollstaendig << objekt;
        else
            ergebnis.OhneTour << objekt;
    }
    // The filter comes back before the bookmark is tested, so the position is restored only in the
    // list as the user sees it.
    TAListe->SetFiltered(gefiltert);
    if (TAListe->BookmarkValid(stelle)) TAListe->GotoBookmark(stelle);
    TAListe->EnableControls();
    return ergebnis;
}

void TDMTourenplanung::ApplyListFilter(const QString& Filter, int AnzahlKehrungen, const QString& Mitarbeiter,
                                       int Modus)
{
    // The first character selects complete (J), incomplete (N) or both (X, also for anything
    // else); characters 1 to 6 after it demand a pass with "2". "J200000" shows complete objects
    // that have pass 1. A shorter text simply demands fewer passes.
    const QString modus = Filter.left(1);
    m_filterModus =
        (modus == QLatin1String("J") || modus == QLatin1String("N")) ? modus : QStringLiteral("X");
    int verlangt = 0;
    int einziger = 0;
    for (int p = 1; p <= 6; ++p) {
        m_filterKehrgang[p - 1] = Filter.mid(p, 1) == QLatin1String("2");
        if (m_filterKehrgang[p - 1]) {
            ++verlangt;
            einziger = p;
        }
    }
    m_filterAnzahl = AnzahlKehrungen;
    m_filterMitarbeiter = Mitarbeiter;
    // The filter is off during the calculation so that every loaded row gets its sums and
    // proposal. Switching it on afterwards makes the new criteria take effect.
    TAListe->SetFiltered(false);
    // The times are read for a pass only if exactly one is demanded. With none or several, 0 is
    // passed and each row keeps the pass it already shows.
    PrecalcEinteilung(verlangt == 1 ? einziger : 0, Modus, kKeineTagesteilung);
    // A negative number of sweeps means no restriction, while 0 is a real criterion.
    TAListe->SetFiltered(!m_filterMitarbeiter.isEmpty() || m_filterModus != QLatin1String("X") ||
                         verlangt > 0 || m_filterAnzahl >= 0);
    TAListe->First();
}

// All criteria have to hold together, and every demanded pass must be switched on. Complete means
// that the number of passes equals the number of sweeps, the same measure PassesComplete uses.
void TDMTourenplanung::TAListeFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    const QString kehrgang = tpKehrgang(DataSet, QLatin1Char('0'));
    for (int p = 0; p < 6; ++p)
        if (m_filterKehrgang[p] && kehrgang.at(p) != QLatin1Char('2')) {
            Accept = false;
            return;
        }
    const int kehrungen = NamedValue(DataSet, "ANZAHLKEHRUNGEN").toInt();
    const int zweier = tpZweier(kehrgang);
    if (m_filterModus == QLatin1String("J") && zweier != kehrungen)
        Accept = false;
    else if (m_filterModus == QLatin1String("N") && zweier == kehrungen)
        Accept = false;
    else if (m_filterAnzahl >= 0 && kehrungen != m_filterAnzahl)
        Accept = false;
    else if (!m_filterMitarbeiter.isEmpty() && tpText(DataSet, "MITARBEITER") != m_filterMitarbeiter)
        Accept = false;
    else
        Accept = true;
}

// Stores an edited row for the year and the years after it. m_busy decides what is written: 1
// stores flags and tours, 2 only the tours, 0 leaves the edit in memory. A caller that wants to
// store must therefore hold m_busy through Setzen while it posts.
void TDMTourenplanung::TAListeBeforePost(data::DataSet& DataSet)
{
    if (DataSet.State() != data::DataSetState::Edit || m_busy == 0) return;
    TZPQuery* q = m_busy == 1 ? SPKGZuweisen : SPTourZuweisen;
    const QString kehrgang = tpKehrgang(DataSet, QLatin1Char('0'));
    for (int p = 1; p <= 6; ++p) {
        QVariant tour = tpFeld(DataSet, tpNummer("TOUR", p));
        // Switching a pass off also removes its tour: with the flags "212111" the tours of the
        // passes 1 and 3 stay and the other four become null.
        if (m_busy == 1 && kehrgang.at(p - 1) != QLatin1Char('2')) {
            // The row shows what is stored: a later tour store writes all six tours from it.
            tour = QVariant();
            tpSetze(DataSet, tpNummer("TOUR", p), tour);
        }
        // Tour 0 is stored as null, so the statements that look for a missing tour with IS NULL
        // find it.
        if (tour.isNull() || tour.toInt() == 0) tour = QVariant();
        q->ParamByName(tpNummer("TOUR", p)).SetValue(tour);
    }
    if (m_busy == 1) {
        const QString text = tpText(DataSet, "KEHRGANG");
        q->ParamByName(QStringLiteral("KEHRGANG")).SetValue(text.isEmpty() ? QVariant() : QVariant(text));
    }
    q->ParamByName(QStringLiteral("OBJEKT")).SetValue(tpText(DataSet, "OBJEKT"));
    q->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
    q->ExecQuery();
    q->Close();
    SetModified(true);
}

// Tour shows the column of the row's own pass: with KGNr 3 it is TOUR3. Outside 1 to 6 it is not
// set.
void TDMTourenplanung::TAListeCalcFields(data::DataSet& DataSet)
{
    SetNamed(DataSet, "StrArbeitsstatus", FormatTourMonate(tpText(DataSet, "ARBEITSSTATUS")));
    const int kg = NamedValue(DataSet, "KGNr").toInt();
    if (kg >= 1 && kg <= 6)
        SetNamed(DataSet, "Tour", NamedValue(DataSet, tpNummer("TOUR", kg).toLatin1().constData()));
}

// True also when an object has neither sweeps nor passes, since both counts are then 0.
bool TDMTourenplanung::PassesComplete(data::DataSet& Zeile) const
{
    return tpZweier(tpKehrgang(Zeile, QLatin1Char('0'))) == NamedValue(Zeile, "ANZAHLKEHRUNGEN").toInt();
}

// ------------------------------------------------------------------------------------------ flags

void TDMTourenplanung::AssignKehrgang(const QString& Kehrgang, const QList<data::Bookmark>& Auswahl)
{
    // Checked before the first row is touched, because the text is stored as it is and the other
    // methods read it by position.
    static const QRegularExpression gueltig(QStringLiteral("^[12]{6}$"));
    if (!gueltig.match(Kehrgang).hasMatch())
        throw ERuVexaError(QStringLiteral("Die Kehrgänge \"%1\" sind ungültig: erwartet werden sechs Zeichen "
                                          "\"1\" oder \"2\".")
                               .arg(Kehrgang));
    ListenPosition position(TAListe);
    // Declared after the position, so it ends first: the store mode is already off again when the
    // cursor goes back.
    Setzen<int> busy(m_busy, 1, 0);
    int i = 0;
    for (const data::Bookmark b : Auswahl) {
        // A bookmark whose row no longer exists is skipped and not counted in the progress.
        if (!TAListe->BookmarkValid(b)) continue;
        TAListe->GotoBookmark(b);
        TAListe->Edit();
        tpSetze(*TAListe, QStringLiteral("KEHRGANG"), Kehrgang);
        TAListe->Post();
        bool abbrechen = false;
        fortschritt(QStringLiteral("Kehrgänge zuweisen"), tpProzent(++i, static_cast<int>(Auswahl.size())),
                    &abbrechen);
        // Rows handled before the cancel are already written and stay so within the open
        // transaction.
        if (abbrechen) break;
    }
}

// ------------------------------------------------------------------------------------------ pass flags

void TDMTourenplanung::FreezeStartStatus()
{
    // The start status may only follow the work status while the planning year still lies ahead.
    // Once the calendar year has reached it, the stored value is left alone.
    if (QDate::currentDate().year() >= m_jahr) return;
    if (!m_startTrans->Active()) m_startTrans->StartTransaction();
    try {
        SPStartStatus->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
        SPStartStatus->ExecQuery();
        SPStartStatus->Close();
        // Committed at once, so undoing the planning later does not take the start status back.
        m_startTrans->Commit();
    } catch (...) {
        // The rollback closes the transaction, which leaves it ready to be started by the next
        // call; the error then goes on to the caller.
        if (m_startTrans->Active()) m_startTrans->Rollback();
        throw;
    }
}

// Lets the database work out the flags of the selected objects from the dates that begin the
// passes 2 to 6; pass 1 needs no date.
void TDMTourenplanung::KehrgangFromDates(const QList<data::Bookmark>& Auswahl,
                                         const std::array<QDate, 5>& Daten)
{
    {
        // The inner block ends before LoadListe, because the bookmark held here belongs to rows
        // that the reload removes.
        ListenPosition position(TAListe);
        fortschritt(QStringLiteral("Kehrgang berechnen"), -1);
        int i = 0;
        for (const data::Bookmark b : Auswahl) {
            if (!TAListe->BookmarkValid(b)) continue;
            TAListe->GotoBookmark(b);
            SPKehrgangberechnen->ParamByName(QStringLiteral("OBJEKT")).SetValue(tpText(*TAListe, "OBJEKT"));
            for (int p = 2; p <= 6; ++p) {
                // The array starts with pass 2, so Daten[0] goes to DATUM2 and Daten[4] to DATUM6.
                // An invalid date is passed as null.
                const QDate& d = Daten[static_cast<size_t>(p - 2)];
                SPKehrgangberechnen->ParamByName(tpNummer("DATUM", p))
                    .SetValue(d.isValid() ? QVariant(d) : QVariant());
            }
            SPKehrgangberechnen->ExecQuery();
            SPKehrgangberechnen->Close();
            SetModified(true);
            fortschritt(QStringLiteral("Kehrgänge zuweisen"),
                        tpProzent(++i, static_cast<int>(Auswahl.size())));
        }
        fortschritt(QStringLiteral("Kehrgang berechnen"), -2);
    }
    // The procedure changed the database and not the rows in memory, so the list is read again,
    // with pass 1.
    LoadListe(1);
}

void TDMTourenplanung::KehrgangFromMonths(const QList<data::Bookmark>& Auswahl,
                                          const std::array<int, 5>& Monate, bool Ueberspringen)
{
    // All five months are checked before the first object is calculated, so a wrong one leaves
    // nothing half done.
    for (const int m : Monate)
        if (m < 1 || m > 13)
            throw ERuVexaError(
                QStringLiteral("Der Monat %1 ist ungültig: erlaubt sind 1 bis 12, 13 für einen "
                               "Kehrgang, den es nicht gibt.")
                    .arg(m));
    m_nurUnvollstaendige = Ueberspringen;
    {
        ListenPosition position(TAListe);
        fortschritt(QStringLiteral("Kehrgang berechnen"), -1);
        int i = 0;
        for (const data::Bookmark b : Auswahl) {
            if (!TAListe->BookmarkValid(b)) continue;
            TAListe->GotoBookmark(b);
            // An object that already has as many passes as sweeps keeps its flags. It still counts
            // in the progress below.
            if (!(Ueberspringen && PassesComplete(*TAListe))) {
                SPKehrgangberechnen1->ParamByName(QStringLiteral("OBJEKT"))
                    .SetValue(tpText(*TAListe, "OBJEKT"));
                SPKehrgangberechnen1->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
                for (int p = 2; p <= 6; ++p)
                    SPKehrgangberechnen1->ParamByName(tpNummer("MONAT", p))
                        .SetValue(Monate[static_cast<size_t>(p - 2)]);
                SPKehrgangberechnen1->ExecQuery();
                SPKehrgangberechnen1->Close();
                SetModified(true);
            }
            fortschritt(QStringLiteral("Kehrgänge zuweisen"),
                        tpProzent(++i, static_cast<int>(Auswahl.size())));
        }
        fortschritt(QStringLiteral("Kehrgang berechnen"), -2);
    }
    LoadListe(1);
}

// ------------------------------------------------------------------------------------------ help functions

void TDMTourenplanung::ausfuehren(TZPQuery* Query, bool ListeLeeren)
{
    // Common path of the bulk statements. The year is set only where the statement asks for it;
    // other parameters have to be filled by the caller beforehand.
    if (Query->FindParam(QStringLiteral("JAHR"))) Query->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
    Query->ExecQuery();
    Query->Close();
    SetModified(true);
    // The rows would still show the values just removed, and a later post would write them back.
    // The caller has to load the list again.
    if (ListeLeeren) TAListe->EmptyTable();
}

void TDMTourenplanung::ClearTourAssignment(int AbTour)
{
    SPDeleteTourZuordnung->ParamByName(QStringLiteral("AbTourID")).SetValue(AbTour);
    ausfuehren(SPDeleteTourZuordnung, true);
}

void TDMTourenplanung::ClearKehrtage(int AbTour)
{
    SPDeleteKehrtage->ParamByName(QStringLiteral("AbTourID")).SetValue(AbTour);
    ausfuehren(SPDeleteKehrtage, true);
}

void TDMTourenplanung::ClearKehrgang()
{
    ausfuehren(SPDeleteKehrgang, true);
}

// The list can stay, as it holds no tour dates.
void TDMTourenplanung::ClearTourDates(int AbTour)
{
    SPDeleteDatum->ParamByName(QStringLiteral("AbTourID")).SetValue(AbTour);
    ausfuehren(SPDeleteDatum, false);
}

// Clears the planned day in the sweep book and deletes the appointments. ApplyTransaction puts the
// second statement into the main transaction, so the two parts are not saved or undone together
// when that differs from the module's own.
void TDMTourenplanung::DeleteSweepDates()
{
    ausfuehren(SPTermineLoeschen, false);
    ausfuehren(SPTermineLoeschen2, false);
}

// With Alle one procedure handles the whole year; otherwise it runs once for each object in the
// list, including those hidden by the filter.
void TDMTourenplanung::AlignKehrmonate(bool Alle)
{
    if (Alle) {
        ausfuehren(SPMonateHarmonisieren, false);
        return;
    }
    const bool gefiltert = TAListe->Filtered();
    TAListe->SetFiltered(false);
    struct Wieder
    {
        TZPMemTab* ds;
        bool gefiltert;
        ~Wieder() { ds->SetFiltered(gefiltert); }
    } wieder{TAListe, gefiltert};
    // Declared after the filter guard, so it ends first and returns to its bookmark while all rows
    // are still visible; only then does the filter come back.
    ListenPosition position(TAListe);
    for (TAListe->First(); !TAListe->Eof(); TAListe->Next()) {
        SPMonateHarmonisierenObjekt->ParamByName(QStringLiteral("OBJEKT"))
            .SetValue(tpText(*TAListe, "OBJEKT"));
        // The list must not be emptied here, as the loop is still walking it.
        ausfuehren(SPMonateHarmonisierenObjekt, false);
    }
}

void TDMTourenplanung::ResetKehrgangWithoutSweeps()
{
    ausfuehren(SPKehrgang0, false);
}

void TDMTourenplanung::RemoveAllTours()
{
    TBusyCursor sanduhr;
    ausfuehren(SPTourenEntfernen, false);
}

void TDMTourenplanung::SetAllRoutesToTours()
{
    ausfuehren(SPPlanungstyp, false);
}

void TDMTourenplanung::ToursFromAppointments(int Basisjahr, const QString& Mitarbeiter, bool PlanBasisjahr,
                                             bool NurTouren, bool VonErledigt, int MaxKehrungen,
                                             int TourOffset)
{
    TBusyCursor sanduhr;
    const auto setze = [this](const char* name, const QVariant& wert) {
        SPAusTerminen->ParamByName(QString::fromLatin1(name)).SetValue(wert);
    };
    setze("JAHR", Basisjahr);
    // Either the base year itself is planned again, or its appointments serve as the pattern for
    // the planning year.
    setze("PLANJAHR", PlanBasisjahr ? Basisjahr : m_jahr);
    // No employee is passed as null rather than as an empty text.
    setze("MITARBEITER", Mitarbeiter.isEmpty() ? QVariant() : QVariant(Mitarbeiter));
    setze("TOUROFFSET", TourOffset);
    setze("MAXKEHRUNGEN", MaxKehrungen);
    setze("VONERLEDIGT", VonErledigt ? 1 : 0);
    setze("NURTOUREN", NurTouren ? 1 : 0);
    SPAusTerminen->ExecQuery();
    SPAusTerminen->Close();
    SetModified(true);
}

// ------------------------------------------------------------------------------------------ tour numbers

void TDMTourenplanung::InsertTour(int NachTour)
{
    TBusyCursor sanduhr;
    TDMTourDatum* tm = GetTourModule();
    // Assignment and day are taken from the tour module's current row, and before the procedure
    // runs, as that changes the tour numbers. Without a current tour the new one gets nulls.
    const bool aktuell = tm->TAMaster->Active() && !tm->TAMaster->IsEmpty();
    const QVariant zuordnung = aktuell ? NamedValue(tm->TAMaster, "ZUORDNUNG") : QVariant();
    const QVariant kehrtag = aktuell ? NamedValue(tm->TAMaster, "KEHRTAG") : QVariant();
    SPTourEinfuegen->ParamByName(QStringLiteral("NachID")).SetValue(NachTour);
    SPTourEinfuegen->ExecQuery();
    SPTourEinfuegen->Close();
    SPTourParam->ParamByName(QStringLiteral("ZUORDNUNG")).SetValue(zuordnung);
    SPTourParam->ParamByName(QStringLiteral("KEHRTAG")).SetValue(kehrtag);
    // The inserted tour carries the number after the given one: inserted after 7, it is addressed
    // as 8.
    SPTourParam->ParamByName(QStringLiteral("ID")).SetValue(NachTour + 1);
    SPTourParam->ExecQuery();
    SPTourParam->Close();
    SetModified(true);
}

// Returns false if the user declines, in which case nothing has been changed. The question appears
// only if the tour is used by an object in this or a later year.
bool TDMTourenplanung::DeleteTour(int Tour)
{
    SPCheckTourLoeschen->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
    SPCheckTourLoeschen->ParamByName(QStringLiteral("TOUR")).SetValue(Tour);
    SPCheckTourLoeschen->ExecQuery();
    const int belegt = SPCheckTourLoeschen->Eof() ? 0 : SPCheckTourLoeschen->Fields(0).AsInteger();
    SPCheckTourLoeschen->Close();
    if (belegt > 0 &&
        MessageDlg(
            QStringLiteral("ACHTUNG: Der Tour sind noch Objekte zugeordnet. Die Zuordnung geht verloren!!\n"
                           "Sind sie sicher?"),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return false;
    // The parameter is called NachID, but it receives the number of the tour to be deleted.
    SPTourLoeschen->ParamByName(QStringLiteral("NachID")).SetValue(Tour);
    SPTourLoeschen->ExecQuery();
    SPTourLoeschen->Close();
    SetModified(true);
    return true;
}

// ------------------------------------------------------------------------------------------ statistics

void TDMTourenplanung::LoadStatistik(int Art, bool NurGeladen)
{
    // Fills TAStatistik for one kind of statistics, either with sums over the whole year or object
    // by object for the loaded list. The rows arrive in ascending order of KEHRGANG, on which the
    // grouping in ShowStatistik depends.
    TBusyCursor sanduhr;
    const QString text = QStringLiteral("Statistik laden");
    fortschritt(text, -1);
    const bool gefiltert = TAListe->Filtered();
    // Restores the data source and the filter and closes the progress on every way out, also when
    // a statement fails.
    struct Ende
    {
        TDMTourenplanung* self;
        bool gefiltert;
        QString text;
        ~Ende()
        {
            self->SRListe->SetEnabled(false);
            self->TAListe->SetFiltered(gefiltert);
            self->fortschritt(text, -2);
        }
    } ende{this, gefiltert, text};
    const char* namen[] = {"Kehrgang", "Kehrung", "KehrungAlle", "NachMonaten"};
    const QString name = Art >= 1 && Art <= 4 ? QString::fromLatin1(namen[Art - 1]) : QString();
    // Kind 1 runs over the six passes, the kinds 2 to 4 over twelve numbers. An unknown kind has
    // no name and no rounds, so the table just ends up empty.
    const int anzahl = Art == 1 ? 6 : (name.isEmpty() ? 0 : 12);
    TAKehrgaenge->Close();
    TAKehrgaenge->SetSelectSQL(SQLStatistik->GetSection(name));
    TAKehrgaenge->SetDataSource(nullptr);
    // Hidden rows are loaded too and have to be counted.
    if (NurGeladen) TAListe->SetFiltered(false);
    SRListe->SetEnabled(NurGeladen);
    TAStatistik->EmptyTable();

    // Appends without merging. For the loaded list the same employee and tour can therefore occur
    // once per object, and ShowStatistik does the adding up.
    const auto kopieren = [this]() {
        for (TAKehrgaenge->First(); !TAKehrgaenge->Eof(); TAKehrgaenge->Next()) {
            if (NamedValue(TAKehrgaenge, "OBJEKTE").toInt() <= 0) continue;
            TAStatistik->Append();
            for (const char* feld : {"MITARBEITER", "TOURID", "KEHRGANG", "OBJEKTE", "LEISTUNGEN", "WEGZEIT",
                                     "KEHRZEIT", "SCHMUTZZEIT"})
                SetNamed(TAStatistik, feld, NamedValue(TAKehrgaenge, feld));
            TAStatistik->Post();
        }
    };
    const QString zwilling = SQLStatistik->GetSection(name + QStringLiteral("NurGeladen"));
    // Matches in any case, because the statements write the parameter in capitals. All places in
    // the twin are replaced, in the head as well as in the procedure call.
    static const QRegularExpression kehrgangParam(QStringLiteral(":Kehrgang\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    for (int i = 1; i <= anzahl; ++i) {
        TAKehrgaenge->Close();
        if (NurGeladen) {
            // The number goes into the text; the object and its year come from each work-list row.
            TAKehrgaenge->SetSelectSQL(QString(zwilling).replace(kehrgangParam, QString::number(i)));
            ListenPosition position(TAListe);
            for (TAListe->First(); !TAListe->Eof(); TAListe->Next()) {
                // Closed before the parameters change, so that Open runs the statement for the
                // next object.
                TAKehrgaenge->Close();
                TAKehrgaenge->ParamByName(QStringLiteral("OBJEKT")).SetValue(tpText(*TAListe, "OBJEKT"));
                TAKehrgaenge->ParamByName(QStringLiteral("JAHR")).SetValue(NamedValue(TAListe, "JAHR"));
                TAKehrgaenge->Open();
                TAKehrgaenge->FetchAll();
                kopieren();
            }
        } else {
            TAKehrgaenge->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
            TAKehrgaenge->ParamByName(QStringLiteral("KEHRGANG")).SetValue(i);
            TAKehrgaenge->Open();
            TAKehrgaenge->FetchAll();
            kopieren();
        }
        TAKehrgaenge->Close();
        bool abbrechen = false;
        fortschritt(text, 50 + 10 * (i - 1), &abbrechen);
        if (abbrechen) break;
    }
    TAStatistik->First();
}

// ------------------------------------------------------------------------------------------ the split

void TDMTourenplanung::PrecalcEinteilung(int Kehrgang, int Modus, int Tageseinheit)
{
    // Walks the list once, storing sums and a proposed tour per row. Modes 1 to 3 split by
    // minutes, objects or services; 4 takes over last year's tours, 5 this year's; other modes
    // clear the proposal. Nothing is written to the database as long as m_busy is 0. The cursor is
    // left at the end, and callers have to position it themselves.
    m_modus = Modus;
    if (Modus == 4) Tageseinheit = kKeineTagesteilung;
    const QString text = (Modus == 4 ? QStringLiteral("Filter anwenden (Kehrgang %1)")
                                     : QStringLiteral("Vorberechnen (Kehrgang %1)"))
                             .arg(Kehrgang);
    TDMTourDatum* tm = GetTourModule();
    struct Ende
    {
        TDMTourenplanung* self;
        QString text;
        ~Ende() { self->fortschritt(text, -2); }
    };
    TAListe->DisableControls();
    struct Freigabe
    {
        data::DataSet* ds;
        ~Freigabe() { ds->EnableControls(); }
    } freigabe{TAListe};
    fortschritt(text, -1);
    Ende ende{this, text};

    // Modes 1 to 3 start counting from the tour module's current tour. If there is none, the
    // proposals stay null.
    QVariant v =
        tm->TAMaster->Active() && !tm->TAMaster->IsEmpty() ? NamedValue(tm->TAMaster, "ID") : QVariant();
    tm->AktuellerKehrgang = Kehrgang;
    double summeZeit = 0;
    int summeObjekte = 0;
    int summeLeistungen = 0;
    double s = 0;
    double w = 0;
    QVariant vorher;
    // Fallback for modes 4 and 5 until a tour has been met, so leading rows without one get 0.
    QVariant c = 0;
    QString vorherMitarbeiter;
    const bool mitKehrgang = Kehrgang >= 1 && Kehrgang <= 6;
    const int anzahl = TAListe->RecordCount();
    int i = 0;
    for (TAListe->First(); !TAListe->Eof(); TAListe->Next()) {
        // Adds the previous row's load, so s is the day's load before the current row. The row
        // that fills the day still belongs to it, and the next one opens a new tour.
        s += w;
        TAListe->Edit();
        tpSetze(*TAListe, QStringLiteral("SummeZeit"), summeZeit);
        tpSetze(*TAListe, QStringLiteral("SummeObjekte"), summeObjekte);
        tpSetze(*TAListe, QStringLiteral("SummeLeistungen"), summeLeistungen);
        // Times are read again only if the row holds another pass. This has to happen before the
        // time is summed below; Kehrgang 0 accepts whatever pass each row shows.
        if (Kehrgang > 0 && Kehrgang != NamedValue(TAListe, "KGNr").toInt())
            ReadPassTimes(*TAListe, Kehrgang, tm->ZusatzWegzeit());
        const double zeit =
            NamedValue(TAListe, "WEGZEIT").toDouble() + NamedValue(TAListe, "KEHRZEIT").toDouble();
        const int objekte = NamedValue(TAListe, "ANZAHLOBJEKTE").toInt();
        const int leistungen = NamedValue(TAListe, "ANZAHLLEISTUNGEN").toInt();
        // Raised only after the sums were stored, which is what makes them exclude the row itself.
        summeZeit += zeit;
        summeObjekte += objekte;
        summeLeistungen += leistungen;
        if (Modus == 1)
            w = zeit;
        else if (Modus == 2)
            w = objekte;
        else if (Modus == 3)
            w = leistungen;
        else if (Modus == 4 && mitKehrgang) {
            // An object without a tour last year joins the row before it: the tours none, 3, none,
            // 5 become 0, 3, 3, 5.
            v = tpFeld(*TAListe, tpNummer("VJTOUR", Kehrgang));
            if (v.isNull()) v = vorher;
            if (v.isNull()) v = c;
            if (tpGleich(v, vorher)) c = v;
            vorher = v;
        } else if (Modus == 5 && mitKehrgang) {
            // A row without a tour takes the carried value c, which is renewed whenever the
            // employee is the same as in the row before.
            v = tpFeld(*TAListe, tpNummer("TOUR", Kehrgang));
            if (v.isNull()) v = c;
            const QString mitarbeiter = tpText(*TAListe, "MITARBEITER");
            if (mitarbeiter == vorherMitarbeiter) c = v;
            vorherMitarbeiter = mitarbeiter;
        } else {
            v = QVariant();
            vorher = QVariant();
        }
        // With a unit of 480 minutes, start tour 5 and rows of 200, 200, 150 and 100 minutes, s
        // runs 0, 200, 400, 550. The fourth row therefore gets tour 6 and starts its day at 0.
        if (s >= Tageseinheit) {
            v = tpPlus1(v);
            s = 0;
        }
        tpSetze(*TAListe, QStringLiteral("Einteilung"), v);
        tpSetze(*TAListe, QStringLiteral("SummeTag"), s);
        TAListe->Post();
        bool abbrechen = false;
        fortschritt(text, tpProzent(++i, anzahl), &abbrechen);
        // Rows not reached keep the proposal and sums of an earlier run.
        if (abbrechen) break;
    }
}

// Changes only the proposal in memory. A null value takes the rows out of the next
// AssignToursFromEinteilung, which skips rows without a proposal.
void TDMTourenplanung::SetEinteilung(const QVariant& Wert, const QList<data::Bookmark>& Auswahl)
{
    ListenPosition position(TAListe);
    fortschritt(QStringLiteral("Vorberechnen"), -1);
    int i = 0;
    for (const data::Bookmark b : Auswahl) {
        if (!TAListe->BookmarkValid(b)) continue;
        TAListe->GotoBookmark(b);
        TAListe->Edit();
        tpSetze(*TAListe, QStringLiteral("Einteilung"), Wert);
        TAListe->Post();
        fortschritt(QStringLiteral("Vorberechnen"), tpProzent(++i, static_cast<int>(Auswahl.size())));
    }
    fortschritt(QStringLiteral("Vorberechnen"), -2);
}

// Puts the tour module's current tour into the list's current row. The post reaches the database
// only if the caller has set m_busy to 2; called alone, it changes just the row in memory.
void TDMTourenplanung::AssignCurrentTour(int Kehrgang)
{
    tpPruefeKehrgang(Kehrgang);
    TDMTourDatum* tm = GetTourModule();
    if (!tm->TAMaster->Active() || tm->TAMaster->IsEmpty())
        throw ERuVexaError(QStringLiteral("Es ist keine Tour gewählt."));
    const QVariant tour = NamedValue(tm->TAMaster, "ID");
    TAListe->Edit();
    tpSetze(*TAListe, tpNummer("TOUR", Kehrgang), tour);
    // The proposal follows, so it does not contradict the tour just assigned.
    tpSetze(*TAListe, QStringLiteral("Einteilung"), tour);
    TAListe->Post();
}

void TDMTourenplanung::AssignCurrentTourToSelection(int Kehrgang, const QList<data::Bookmark>& Auswahl)
{
    tpPruefeKehrgang(Kehrgang);
    ListenPosition position(TAListe);
    Setzen<int> busy(m_busy, 2, 0);
    for (const data::Bookmark b : Auswahl) {
        if (!TAListe->BookmarkValid(b)) continue;
        TAListe->GotoBookmark(b);
        AssignCurrentTour(Kehrgang);
    }
}

// Tour 0 means tour 1. For the day counter, -1 resets it to 0, other negative values leave it as
// it is, and 0 or more is taken over.
void TDMTourenplanung::SetStartTour(int Tour, int Tageszaehler)
{
    m_letzteTour = GetTourModule()->LocateOrCreateTour(Tour == 0 ? 1 : Tour);
    if (Tageszaehler == -1)
        m_tageszaehler = 0;
    else if (Tageszaehler >= 0)
        m_tageszaehler = Tageszaehler;
}

void TDMTourenplanung::AssignToursFromEinteilung(int Kehrgang, const QString& Zuordnungsliste)
{
    tpPruefeKehrgang(Kehrgang);
    TDMTourDatum* tm = GetTourModule();
    QStringList eintraege;
    const QString liste = Zuordnungsliste.trimmed();
    if (!liste.isEmpty()) {
        // The first separator in this order that occurs in the text is the only one used: "A,B-C"
        // splits at the comma into "A" and "B-C". Without any separator the whole text is one
        // entry.
        QChar trenner;
        for (const QChar t :
             {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('-'), QLatin1Char('.'), QLatin1Char(' ')})
            if (liste.contains(t)) {
                trenner = t;
                break;
            }
        eintraege = trenner.isNull() ? QStringList{liste} : liste.split(trenner);
    }

    // Keeps whatever is attached to the tours from following each change of tour during the run.
    tm->SRMaster->SetEnabled(false);
    fortschritt(QStringLiteral("Touren zuweisen"), -1);
    {
        ListenPosition position(TAListe);
        struct Wieder
        {
            TDMTourDatum* tm;
            ~Wieder() { tm->SRMaster->SetEnabled(true); }
        } wieder{tm};
        // Makes each post inside AssignCurrentTour store the six tours of its row.
        Setzen<int> busy(m_busy, 2, 0);
        const int anzahl = TAListe->RecordCount();
        int i = 0;
        // Walks the list as it is filtered, so objects that are filtered out receive no tour.
        for (TAListe->First(); !TAListe->Eof(); TAListe->Next()) {
            // A row without a planned tour keeps its tours.
            if (!NamedIsNull(TAListe, "Einteilung")) {
                // Has to come first, because AssignCurrentTour takes its number from the tour
                // module's current row.
                tm->LocateOrCreateTour(NamedValue(TAListe, "Einteilung").toInt());
                AssignCurrentTour(Kehrgang);
            }
            fortschritt(QStringLiteral("Touren zuweisen"), tpProzent(++i, anzahl));
        }
    }
    // Only the first entry: every run starts the list anew.
    const QString eintrag = eintraege.isEmpty() ? QString() : eintraege.first().trimmed();
    // Counts completed runs; together with the entry and the last tour it tells PrepareNextTour
    // which tour comes next.
    ++m_tageszaehler;
    const int aktuell = tm->TAMaster->Active() && !tm->TAMaster->IsEmpty()
                            ? NamedValue(tm->TAMaster, "ID").toInt()
                            : m_letzteTour;
    m_letzteTour = tm->PrepareNextTour(aktuell, m_tageszaehler, eintrag);
    fortschritt(QStringLiteral("Touren zuweisen"), -2);
}

// Adds up the marked rows and collects which months, passes and tours occur in them. Marks are
// only ever set, so a month counts as soon as one selected object has it.
TTourAuswahlSumme TDMTourenplanung::SummariseSelection(const QList<data::Bookmark>& Auswahl)
{
    TTourAuswahlSumme summe;
    if (m_laedt) return summe;
    ListenPosition position(TAListe);
    QSet<QString> touren;
    for (const data::Bookmark b : Auswahl) {
        if (!TAListe->BookmarkValid(b)) continue;
        TAListe->GotoBookmark(b);
        summe.Objekte += NamedValue(TAListe, "ANZAHLOBJEKTE").toInt();
        summe.Leistungen += NamedValue(TAListe, "ANZAHLLEISTUNGEN").toInt();
        summe.Minuten +=
            NamedValue(TAListe, "WEGZEIT").toDouble() + NamedValue(TAListe, "KEHRZEIT").toDouble();
        // Brought to twelve characters so that each month can be read by position; blanks count as
        // no entry, like "0".
        const QString status = tpText(*TAListe, "ARBEITSSTATUS").leftJustified(12, QLatin1Char(' '), true);
        for (int m = 0; m < 12; ++m)
            if (status.at(m) != QLatin1Char('0') && status.at(m) != QLatin1Char(' '))
                summe.Monate[m] = QLatin1Char('X');
        // Each pass in use puts its own digit in its place: position 2 gets "3".
        const QString kehrgang = tpKehrgang(*TAListe, QLatin1Char(' '));
        for (int p = 0; p < 6; ++p)
            if (kehrgang.at(p) == QLatin1Char('2'))
                summe.Kehrgaenge[p] = QChar(QLatin1Char('1').unicode() + p);
        // Whole numbers once each: tour 1 is not already listed because tour 11 is.
        const QString tour = tpText(*TAListe, "Einteilung");
        if (!tour.isEmpty() && !touren.contains(tour)) {
            touren.insert(tour);
            summe.Touren += tour + QLatin1Char(' ');
        }
    }
    return summe;
}

// ------------------------------------------------------------------------------------------ statistics

namespace {

struct StatistikSumme
{
    int objekte = 0;
    int leistungen = 0;
    double weg = 0;
    double kehr = 0;
};

// Working days to one decimal, halves to even, with a decimal comma.
QString tpArbeitstage(double minuten, int einheit)
{
    // 600 minutes at 480 a day are 1.25 days; times ten that is 12.5, which rounds to the even 12
    // and prints as "1,2".
    const double tage = std::nearbyint(minuten / einheit * 10.0) / 10.0;
    // This format drops trailing zeros, so two full days print as "2".
    return QLocale(QLocale::German, QLocale::Austria).toString(tage, 'g', 15);
}

// The constructor hands the new item to the list, which owns it from then on.
QTreeWidgetItem* tpStatistikZeile(QTreeWidget* liste, const QString& titel, const QStringList& werte)
{
    auto* item = new QTreeWidgetItem(liste, QStringList{titel} + werte);
    return item;
}

// Six texts in fixed column order, to follow title, tour and employee. The last two are the sum of
// travel and sweeping time, first as time, then in working days.
QStringList tpZeiten(const StatistikSumme& s, int einheit)
{
    const QString zwei = QStringLiteral("  ");
    return {zwei + QString::number(s.objekte),  zwei + QString::number(s.leistungen),
            zwei + MinutesText(s.weg),          zwei + MinutesText(s.kehr),
            zwei + MinutesText(s.weg + s.kehr), zwei + tpArbeitstage(s.weg + s.kehr, einheit)};
}

} // namespace

// Shows TAStatistik as it stands, so LoadStatistik has to run first. Rows are added into a group,
// each finished group into the total, and a group's line follows the detail lines that belong to
// it.
void TDMTourenplanung::ShowStatistik(QTreeWidget* Liste, bool ProTour, const QString& Tageseinheit,
                                     const QString& Mitarbeiter, bool ProMitarbeiter)
{
    if (!Liste) return;
    const int zusatz = tpZusatzminuten();
    bool ok = false;
    int einheit = Tageseinheit.trimmed().toInt(&ok);
    // Also keeps the division in tpArbeitstage away from zero and negative units.
    if (!ok || einheit <= 0) einheit = 480;
    Liste->clear();
    const QString zwei = QStringLiteral("  ");
    StatistikSumme gruppe;
    StatistikSumme gesamt;
    int vorherKehrgang = 0;
    QString vorherMitarbeiter;
    // Writes the group under the previous row's number and employee, so it has to be called before
    // those are overwritten. It then moves the sums into the total and starts from zero.
    const auto gruppenzeile = [&]() {
        tpStatistikZeile(Liste, zwei + QString::number(vorherKehrgang),
                         QStringList{QString(), zwei + (ProMitarbeiter ? vorherMitarbeiter : QString())} +
                             tpZeiten(gruppe, einheit));
        gesamt.objekte += gruppe.objekte;
        gesamt.leistungen += gruppe.leistungen;
        gesamt.weg += gruppe.weg;
        gesamt.kehr += gruppe.kehr;
        gruppe = StatistikSumme();
    };
    for (TAStatistik->First(); !TAStatistik->Eof(); TAStatistik->Next()) {
        const QString mitarbeiter = tpText(*TAStatistik, "MITARBEITER");
        if (!Mitarbeiter.isEmpty() && mitarbeiter != Mitarbeiter) continue;
        const int kehrgang = NamedValue(TAStatistik, "KEHRGANG").toInt();
        // A group ends when the number changes or, if asked for, the employee. The value 0 and the
        // empty text mean that no group has begun, so the first row does not print one.
        if ((kehrgang != vorherKehrgang && vorherKehrgang > 0) ||
            (ProMitarbeiter && !vorherMitarbeiter.isEmpty() && vorherMitarbeiter != mitarbeiter))
            gruppenzeile();
        StatistikSumme zeile;
        zeile.objekte = NamedValue(TAStatistik, "OBJEKTE").toInt();
        zeile.leistungen = NamedValue(TAStatistik, "LEISTUNGEN").toInt();
        // The statements deliver the bare travel time, so the extra minutes per object are added
        // here, as ReadPassTimes does for the list: 40 minutes, 3 objects and an extra of 2 give
        // 46.
        zeile.weg = NamedValue(TAStatistik, "WEGZEIT").toDouble() + zeile.objekte * zusatz;
        zeile.kehr = NamedValue(TAStatistik, "KEHRZEIT").toDouble();
        gruppe.objekte += zeile.objekte;
        gruppe.leistungen += zeile.leistungen;
        gruppe.weg += zeile.weg;
        gruppe.kehr += zeile.kehr;
        if (ProTour)
            tpStatistikZeile(Liste, zwei + QString::number(kehrgang),
                             QStringList{zwei + tpText(*TAStatistik, "TOURID"), zwei + mitarbeiter} +
                                 tpZeiten(zeile, einheit));
        vorherKehrgang = kehrgang;
        if (ProMitarbeiter) vorherMitarbeiter = mitarbeiter;
    }
    // The last group has no following row to close it. If no row matched the employee, no group
    // line is written and only the total with zeros appears.
    if (vorherKehrgang > 0 || gruppe.objekte > 0) gruppenzeile();
    tpStatistikZeile(Liste, QStringLiteral("  SUMME"),
                     QStringList{QStringLiteral("GESAMT"), zwei} + tpZeiten(gesamt, einheit));
    Liste->clearSelection();
}

// Registers the class under its name, so the module can be created from that text without the
// caller knowing the type.
void RegisterTDMTourenplanung()
{
    RegisterModuleClass(QStringLiteral("TDMTourenplanung"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMTourenplanung>(owner);
    });
}
