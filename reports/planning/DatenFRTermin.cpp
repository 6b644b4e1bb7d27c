/*
 * Produces a calendar year as an in-memory table with one row per day and reads the appointments,
 * street counts, route counts and sweep times of the current day beneath it. BuildDatum fills
 * TADatum, and the four detail sets take :Datum from it through SRDatum. AfterConstruction builds
 * the working year, and reopening the emptied table builds the last year again. SetFilter puts the
 * same selection on the lists and chooses the statement for the sweep times, which stay closed
 * until OpenAll runs.
 */
#include "reports/planning/DatenFRTermin.h"

#include "components/planners/Feiertage.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPMemTab.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

namespace {

// Option KD_SORT: the sort kind of the object lists; 3 sorts by address.
constexpr int kOptionKdSort = 210;

// The inner join leaves out appointments without an object in that year, while the left joins keep
// those without a route or not yet done, whose columns are then null. There is no ORDER BY here
// because SetDefaultOrder supplies the order.
const char* const kTerminSQL =
    "SELECT O.OBJEKT, O.NUMMER, O.KUNDE, O.KEHRBUCH, O.FIRMA, O.MITARBEITER AS OBJEKTMITARBEITER, O.ANREDE, "
    "O.TITEL, O.VORNAME, O.NAME1, O.NAME2, O.NAME3, O.TITELNAME, O.ADRESSE, O.STRASSE, O.HNR, O.HNRTXT, "
    "O.PLZ, "
    "O.ORT, O.TEL1, O.TEL2, O.TEL3, O.EMAIL, O.ROUTE AS ROUTEID, R.KURZBEZEICHNUNG AS ROUTE, R.ROUTENNAME, "
    "T.ID AS TERMINID, T.DATUM, T.HK, T.MITARBEITER, T.MONAT, T.TERMINTYP, T.KATEGORIE, "
    "E.DATUM AS DATUMDURCHFUEHRUNG, E.MITARBEITER AS DURCHGEFUEHRTVON, T.BEZEICHNUNG, T.TEXT, T.ZEIT, "
    "T.REFERENZID, T.STATUSID, T.VONZEIT, T.BISZEIT, T.ERLEDIGTID, T.JAHR "
    "FROM VW_TERMIN T JOIN JAHRESOBJEKTE O ON T.OBJEKT=O.OBJEKT AND T.JAHR=O.JAHR "
    "LEFT JOIN ROUTE R ON O.ROUTE=R.ID LEFT JOIN TERMINERLEDIGT E ON E.ID = T.ERLEDIGTID "
    "WHERE T.DATUM>=:DATUM AND T.DATUM<(:DATUM+1)";

// The street comes from the occupant's address, so objects without an occupant or address are not
// counted.
const char* const kStrasseSQL =
    "SELECT Strasse, Count(*) AnzahlObjekte FROM Termin T JOIN Objekt_JAHR O ON T.Objekt=O.Objekt AND "
    "T.Jahr=O.Jahr JOIN Person P ON O.Bewohner=P.ID JOIN Adresse A ON P.Adresse=A.ID WHERE datum>=:Datum AND "
    "Datum<(:Datum+1) GROUP BY A.Strasse";

// Counts appointments of type 1 only, and the inner join leaves out objects without a route.
const char* const kRouteSQL =
    "SELECT R.Kurzbezeichnung, R.Routenname, Count(*) AnzahlObjekte FROM Termin T JOIN Objekt_Jahr O ON "
    "T.Objekt=O.Objekt AND T.Jahr=O.Jahr JOIN Route R ON O.Route=R.ID WHERE datum>=:Datum AND "
    "Datum<(:Datum+1) AND T.Termintyp=1 GROUP BY R.Kurzbezeichnung, R.Routenname";

// The employee is a parameter: a code with an apostrophe must not end the statement's text.
const char* const kKehrzeitMitarbeiterSQL =
    "SELECT * FROM GET_KEHRZEIT(NULL, NULL, NULL, :Datum, :Datum+0.99999, :KEHRZEITMITARBEITER, NULL, 0)";
// Same call with no employee given. The upper bound ends 0.00001 day, about 0.86 seconds, before
// the next midnight, so the following day is not included.
const char* const kKehrzeitAlleSQL =
    "SELECT * FROM GET_KEHRZEIT(NULL, NULL, NULL, :Datum, :Datum+0.99999, NULL, NULL, 0)";

// The link to the day source makes the set follow the day: its :Datum is the Datum of the current
// row in TADatum.
TZPDataSet* tagesDetail(TDMFRTermin* owner, const char* name, const char* sql, TZPDataSource* tag)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(QString::fromLatin1(sql));
    ds->SetDataSource(tag);
    return ds;
}

TZPFilter* filterOf(QObject* owner, const char* name, TZPDataSet* ds)
{
    auto* f = new TZPFilter(owner);
    f->setObjectName(QString::fromLatin1(name));
    f->SetDataSet(ds);
    return f;
}

} // namespace

TDMFRTermin::TDMFRTermin(QObject* owner) : TDMFRObjekt(owner)
{
    setObjectName(QStringLiteral("DMFRTermin"));
    TADatum = new TZPMemTab(this);
    TADatum->setObjectName(QStringLiteral("TADatum"));
    data::FieldDefList& defs = TADatum->FieldDefs();
    defs.Add(QStringLiteral("Datum"), data::FieldType::Date);
    for (const char* name : {"Monat", "Tag", "Jahr", "Index"})
        defs.Add(QString::fromLatin1(name), data::FieldType::Integer);
    defs.Add(QStringLiteral("IstFeiertag"), data::FieldType::Boolean);
    defs.Add(QStringLiteral("Feiertag"), data::FieldType::String, 60);
    defs.Add(QStringLiteral("Wochentag"), data::FieldType::String, 20);
    // closing a memory table drops its rows (a report run closes the module's data sets before it
    // prints): opening it again brings back the days of the year last built
    TADatum->AfterOpen = [this](data::DataSet&) {
        // BuildDatum itself opens the table while it is still empty; without the flag that would
        // start a second build from within the first.
        if (!m_bauen && TADatum->IsEmpty()) BuildDatum(m_jahr);
    };
    SRDatum = new TZPDataSource(this);
    SRDatum->setObjectName(QStringLiteral("SRDatum"));
    SRDatum->SetDataSet(TADatum);

    TAMaster->SetSelectSQL(QString::fromLatin1(kTerminSQL));
    TAMaster->SetDataSource(SRDatum);
    TAStrasse = tagesDetail(this, "TAStrasse", kStrasseSQL, SRDatum);
    FLTStrasse = filterOf(this, "FLTStrasse", TAStrasse);
    TARoute = tagesDetail(this, "TARoute", kRouteSQL, SRDatum);
    FLTRoute = filterOf(this, "FLTRoute", TARoute);
    TAKehrzeit = tagesDetail(this, "TAKehrzeit", kKehrzeitAlleSQL, SRDatum);
}

TDMFRTermin::~TDMFRTermin() = default;

void TDMFRTermin::AfterConstruction()
{
    TDMFRObjekt::AfterConstruction();
    // the object lists' year condition means nothing here: the day is the condition
    FLTMaster->RemoveCondition(QStringLiteral("JAHR"));
    BuildDatum(GetOptionInt(1));
}

data::DataSet* TDMFRTermin::GetMasterDataSet()
{
    return TADatum;
}

// The day table opens first, since the details need a current day. If it was closed, opening it
// also refills it through AfterOpen.
void TDMFRTermin::OpenAll()
{
    if (!TADatum->Active()) TADatum->Open();
    TDMFRObjekt::OpenAll();
    for (TZPDataSet* ds : {TAStrasse, TARoute, TAKehrzeit})
        if (!ds->Active()) ds->Open();
}

// Replaces the whole table with the 365 or 366 days of the year and remembers the year for a later
// refill. A year QDate does not accept, such as 0, leaves the table empty.
void TDMFRTermin::BuildDatum(int Jahr)
{
    m_jahr = Jahr;
    m_bauen = true;
    TADatum->DisableControls();
    // The destructor runs on every way out, also on an exception, so the flag and the disabled
    // controls cannot stay behind.
    struct Enable
    {
        TZPMemTab* t;
        bool& bauen;
        ~Enable()
        {
            bauen = false;
            t->EnableControls();
        }
    } enable{TADatum, m_bauen};
    // A closed table is created, an open one only emptied, so links and field definitions remain.
    if (!TADatum->Active())
        TADatum->CreateDataSet();
    else
        TADatum->EmptyTable();
    const QDate erster(Jahr, 1, 1);
    for (QDate tag = erster; tag.isValid() && tag.year() == Jahr; tag = tag.addDays(1)) {
        const int feiertag = FeiertagCode(tag);
        TADatum->Append();
        TADatum->FieldByName(QStringLiteral("Datum"))->SetValue(tag);
        TADatum->FieldByName(QStringLiteral("Monat"))->SetValue(tag.month());
        TADatum->FieldByName(QStringLiteral("Tag"))->SetValue(tag.day());
        TADatum->FieldByName(QStringLiteral("Jahr"))->SetValue(Jahr);
        // Equals (month - 1) * 31 + day: 1 January is 1, 1 February 32, 1 March 63, 31 December
        // 372. The value is unique and rising but has gaps after short months, so it is not the
        // day of the year.
        TADatum->FieldByName(QStringLiteral("Index"))->SetValue(tag.month() * 31 + tag.day() - 31);
        TADatum->FieldByName(QStringLiteral("IstFeiertag"))->SetValue(feiertag > 0);
        TADatum->FieldByName(QStringLiteral("Feiertag"))
            ->SetValue(feiertag > 0 ? FeiertagName(feiertag) : QString());
        TADatum->FieldByName(QStringLiteral("Wochentag"))->SetValue(WochentagName(tag.dayOfWeek()));
        TADatum->Post();
    }
    // Appending leaves the cursor on 31 December; this returns to 1 January, the day the details
    // then read.
    TADatum->First();
}

// Only sort kind 3 is handled here. It calls TDMFR directly, so the base's object order is not
// placed before the address fields.
void TDMFRTermin::SetDefaultOrder()
{
    if (GetOptionInt(kOptionKdSort) != 3) {
        TDMFRObjekt::SetDefaultOrder();
        return;
    }
    TDMFR::SetDefaultOrder();
    ORDMaster->BeginUpdate();
    for (const char* feld : {"O.PLZ", "O.STRASSE", "O.HNR", "O.HNRTXT"})
        ORDMaster->AddOrderField(QString::fromLatin1(feld));
    ORDMaster->EndUpdate();
}

// Empty texts set no condition, and the two "Nicht" flags turn equality into exclusion. Every call
// clears the earlier conditions first, so selections do not add up.
void TDMFRTermin::SetFilter(const QString& Firma, const QString& Mitarbeiter, bool MitarbeiterNicht,
                            bool FirmaNicht, const QString& BisObjekt, const QString& VonObjekt)
{
    // The street and route lists read the plain year rows, which name the object OBJEKT.
    struct Ziel
    {
        TZPFilter* filter;
        const char* objekt;
    };
    const Ziel ziele[] = {{FLTRoute, "O.Objekt"}, {FLTStrasse, "O.Objekt"}, {FLTMaster, "O.Nummer"}};
    for (const Ziel& z : ziele) {
        z.filter->BeginUpdate();
        z.filter->ClearConditions();
        if (!VonObjekt.isEmpty() || !BisObjekt.isEmpty())
            z.filter->SetRangeCondition(QString::fromLatin1(z.objekt), VonObjekt, BisObjekt);
        if (!Mitarbeiter.isEmpty())
            z.filter->SetEqualCondition(QStringLiteral("T.Mitarbeiter"), Mitarbeiter, MitarbeiterNicht);
        if (!Firma.isEmpty()) z.filter->SetEqualCondition(QStringLiteral("O.Firma"), Firma, FirmaNicht);
        z.filter->EndUpdate();
        z.filter->SetActive(true);
    }
    // The statement is about to change, so the set is closed and stays closed until the next
    // OpenAll.
    TAKehrzeit->Close();
    // The procedure accepts one employee or none. Excluding an employee cannot be passed to it, so
    // that case uses the statement for all employees.
    if (!Mitarbeiter.isEmpty() && !MitarbeiterNicht) {
        TAKehrzeit->SetSelectSQL(QString::fromLatin1(kKehrzeitMitarbeiterSQL));
        // The parameter exists only in the statement set just before, hence this order.
        TAKehrzeit->ParamByName(QStringLiteral("KEHRZEITMITARBEITER")).SetValue(Mitarbeiter);
    } else {
        TAKehrzeit->SetSelectSQL(QString::fromLatin1(kKehrzeitAlleSQL));
    }
}
