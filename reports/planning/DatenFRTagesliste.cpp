/*
 * Builds day lists as a master and detail pair: TADatum delivers the days, and TAMaster, linked
 * through SRDatum, reads the appointments for the current day row. Run parameters arrive through
 * SetMasterParam, are kept in m_parameter and reach the detail statement as calculated fields of
 * the day row. Changing one closes TADatum, so OpenAll has to run again before reading. The
 * calendar variant swaps both statements and hangs two route lists on the same day row, while the
 * work list only changes the order of the sweep list.
 */
#include "reports/planning/DatenFRTagesliste.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

namespace {

// Option KD_SORT: the sort kind of the object lists.
constexpr int kOptionKalenderSort = 210;

// A time of midnight stands for "no time" and is sorted as one day later: an untimed row of 3 May
// sorts as 4 May 00:00, hence after 3 May 16:00.
const char* const kDatumSQL =
    "SELECT DISTINCT TX.Datum, TX.Mitarbeiter, TX.Termintyp FROM VW_TERMIN TX ORDER BY TX.Mitarbeiter, "
    "CASE WHEN u_StripTime(TX.Datum)=TX.Datum THEN TX.Datum+1 ELSE TX.Datum END";

// Stripping the time folds all appointments of an employee's day into one row. JAHR is delivered
// because the year's route dates take it as a parameter, and the null Termintyp keeps the column
// present although the row covers all types.
const char* const kKalenderDatumSQL =
    "SELECT DISTINCT u_StripTime(TX.Datum) DATUM, TX.Mitarbeiter, TX.JAHR, CAST(NULL AS INTEGER) Termintyp "
    "FROM VW_TERMIN TX ORDER BY 1,2";

// The run parameters every day row carries, for the detail's parameters and the templates.
const char* const kLaufparameter[] = {"Listentyp", "ErledigtTyp", "OMaxResults", "O1", "O2", "O3", "O4",
                                      "O5",        "KMaxResults", "K1",          "K2", "K3", "K4", "K5"};

// Both bounds of the procedure are the same day, and DATUM and MITARBEITER come from the current
// day row. KEHRMONAT is looked up per route because the update that moves a route needs it.
const char* const kRoutenTermineSQL =
    "SELECT KR.LFDNR, KR.ROUTE, KR.KURZBEZEICHNUNG, KR.ROUTENNAME, KR.MITARBEITER, KR.DATUM, KR.ENDDATUM, "
    "KR.JAHR, KR.ANZAHLOBJEKTE, KR.ISDONE, KR.ISTVERRECHNET, "
    "(SELECT FIRST 1 GM.MONAT FROM GET_MONATFUERDATUM(KR.ROUTE, KR.JAHR, KR.MITARBEITER, KR.DATUM) GM) "
    "AS KEHRMONAT, 1 AS ALLDAY, 1 AS TYP, TY.FARBE FROM VWP_KEHRROUTEN(:DATUM, :DATUM, 0) KR "
    "LEFT JOIN TERMINTYPEN TY ON TY.ID = 1 WHERE KR.MITARBEITER = :MITARBEITER ORDER BY KR.DATUM, "
    "KR.KURZBEZEICHNUNG";

// Depends only on year and employee of the day row, so its content is the same for all days of one
// employee within a year.
const char* const kJahrestermineSQL =
    "SELECT KR.LFDNR, KR.ROUTE, KR.KURZBEZEICHNUNG, KR.ROUTENNAME, KR.MITARBEITER, KR.DATUM, KR.ENDDATUM, "
    "KR.JAHR, KR.KEHRMONAT, KR.ANZAHLOBJEKTE, KR.ISDONE, KR.ISTVERRECHNET, KR.TERMINTYP, TY.FARBE "
    "FROM VWP_KEHRROUTEN_JAHR(:JAHR, 0) KR LEFT JOIN TERMINTYPEN TY ON TY.ID = KR.TERMINTYP "
    "WHERE KR.MITARBEITER = :MITARBEITER ORDER BY KR.DATUM";

QString alsSektion(const QString& Name, const QString& Sql)
{
    // Yields a named section such as "[Tagesliste]", a line break, the statement and a closing
    // semicolon.
    return u'[' + Name + QStringLiteral("]\n") + Sql + u';';
}

// The appointments of one employee and day, with the object list's columns of their object and party.
QString kalenderMasterSQL()
{
    // The left joins keep appointments that have no object. IS NOT DISTINCT FROM also matches null
    // with null, which a plain "=" would not, so an appointment without a party finds the object's
    // own row. The day is a half-open range: from midnight up to, but not including, the next
    // midnight.
    return QStringLiteral("SELECT ") + TDMFRObjekt::ObjektSpaltenSQL() + TDMFRKehrbuch::ZusatzSpaltenSQL() +
           QStringLiteral(
               ", T.ID AS TERMINID, T.MONAT, T.DATUM, T.ZEIT, T.MITARBEITER AS TERMINMITARBEITER, "
               "T.TERMINTYP, T.BEZEICHNUNG, T.TEXT AS TERMINTEXT, T.ERLEDIGTID, T.STATUSID, "
               "T.HK AS ISTHK, T.KATEGORIE, T.FARBE, T.DURCHGEFUEHRT, T.REFERENZID "
               "FROM VW_TERMIN T LEFT JOIN VW_OBJEKTJAHR O ON O.OBJEKT = T.OBJEKT AND O.JAHR = T.JAHR "
               "LEFT JOIN VWP_PARTEIOBJEKT(T.JAHR, T.OBJEKT, T.PARTEIID, 5) OB ON OB.OBJEKT = T.OBJEKT "
               // list type 5 gives the object and all its parties: only the appointment's own row
               "AND OB.PARTEIID IS NOT DISTINCT FROM T.PARTEIID ") +
           TDMFRObjekt::ObjektJoinsSQL(QStringLiteral("LEFT JOIN"), true) + TDMFRKehrbuch::ZusatzJoinsSQL() +
           QStringLiteral(" WHERE T.DATUM>=:DATUM AND T.DATUM<(:DATUM+1) AND T.MITARBEITER=:MITARBEITER "
                          "ORDER BY T.DATUM");
}

} // namespace

// DATUM, MITARBEITER and TERMINTYP are columns of the day row, LISTENTYP and ERLEDIGTTYP its
// calculated fields, so a missing field there would leave a parameter without its value. The join
// to the object's year is an inner one: an appointment without such a row is not listed, unlike in
// the calendar.
QString TDMFRTagesliste::TageslisteSQL()
{
    // The procedure's row is OB, so that the wizard's firm condition "OB.Firma" and the object list
    // columns over OB mean the appointment's object.
    return QStringLiteral("SELECT ") + ObjektSpaltenSQL() + ZusatzSpaltenSQL() +
           QStringLiteral(", OB.BEZEICHNUNG, OB.TERMINTYP, OB.KATEGORIE, OB.TEXT AS TERMINTEXT, OB.MONAT, "
                          "OB.DATUM, OB.TERMINMITARBEITER, OB.ALLDAY, OB.RICHTZEIT, OB.STATUSID, "
                          "OB.TERMINHK AS ISTHK, OB.TERMINID, OB.ERLEDIGTID, OB.ZEIT, OB.REFERENZID, "
                          "OB.DATUMDURCHFUEHRUNG, OB.DURCHGEFUEHRTVON "
                          "FROM VWP_TERMINPO1(:DATUM, :MITARBEITER, 0, :ERLEDIGTTYP, :LISTENTYP) OB "
                          "JOIN VW_OBJEKTJAHR O ON O.OBJEKT = OB.OBJEKT AND O.JAHR = OB.JAHR ") +
           ObjektJoinsSQL(QStringLiteral("LEFT JOIN"), true) + ZusatzJoinsSQL() +
           QStringLiteral(" WHERE OB.TERMINTYP=:TERMINTYP");
}

TDMFRTagesliste::TDMFRTagesliste(QObject* owner) : TDMFRKehrliste(owner)
{
    setObjectName(QStringLiteral("DMFRTagesliste"));
    TADatum = new TZPDataSet(this);
    TADatum->setObjectName(QStringLiteral("TADatum"));
    TADatum->SetSelectSQL(QString::fromLatin1(kDatumSQL));
    // These fields have no column in the day statement; they exist so that the detail can find its
    // parameters by field name, and TADatumCalcFields fills them.
    for (const char* name : kLaufparameter)
        TADatum->AddField<data::IntegerField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TADatum->OnCalcFields = [this](data::DataSet& ds) { TADatumCalcFields(ds); };
    // a row is one appointment time of the day: its time tells the untimed rows (midnight) from the others
    TADatum->AfterOpen = [](data::DataSet& ds) {
        // The cast guards against a statement whose DATUM is missing or of another field class;
        // then nothing is changed.
        if (auto* datum = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("DATUM"))))
            datum->SetWithTime(true);
    };
    SRDatum = new TZPDataSource(this);
    SRDatum->setObjectName(QStringLiteral("SRDatum"));
    SRDatum->SetDataSet(TADatum);
    FLTDatum = new TZPFilter(this);
    FLTDatum->setObjectName(QStringLiteral("FLTDatum"));
    FLTDatum->SetDataSet(TADatum);

    // a run without a contact selection shows the occupant and the customer's contact, as the object lists
    m_parameter = {{QStringLiteral("LISTENTYP"), 0},   {QStringLiteral("ERLEDIGTTYP"), 0},
                   {QStringLiteral("OMAXRESULTS"), 1}, {QStringLiteral("O1"), 1},
                   {QStringLiteral("KMAXRESULTS"), 1}, {QStringLiteral("K1"), 2},
                   {QStringLiteral("K2"), 1}};
    // The same text serves as the active statement and as the named section, so both stay
    // identical.
    const QString tagesliste = TageslisteSQL();
    TAMaster->SetSelectSQL(tagesliste);
    TAMaster->SetDataSource(SRDatum);
    SQLStrings->SetStrings(
        {alsSektion(QStringLiteral("Tagesliste"), tagesliste),
         alsSektion(QStringLiteral("Kehrliste"), KehrlisteSQL(ZusatzSpaltenSQL(), ZusatzJoinsSQL()))});
}

TDMFRTagesliste::~TDMFRTagesliste() = default;

// Only the text is replaced; the calculated fields, the filter and the link to TAMaster stay, so a
// new statement must still deliver the columns the details use as parameters.
void TDMFRTagesliste::SetDatumSQL(const QString& Sql)
{
    TADatum->SetSelectSQL(Sql);
}

// The days are the outer loop of a run, not the appointments in TAMaster.
data::DataSet* TDMFRTagesliste::GetMasterDataSet()
{
    return TADatum;
}

// The order is set before anything opens, and TADatum opens before TAMaster because the detail
// takes its parameters from the current day row.
void TDMFRTagesliste::OpenAll()
{
    SetDefaultOrder();
    if (!TADatum->Active()) TADatum->Open();
    if (!TAMaster->Active()) TAMaster->Open();
}

QVariant TDMFRTagesliste::Laufparameter(const QString& Name) const
{
    // Keys are stored in upper case, so "o1" and "O1" find the same entry; an unknown name gives
    // an invalid QVariant.
    return m_parameter.value(Name.toUpper());
}

void TDMFRTagesliste::SetMasterParam(const QString& Name, const QVariant& Value)
{
    // The base receives every parameter with its original value, also the names that are not kept
    // here and a negative list type.
    TDMFRKehrliste::SetMasterParam(Name, Value);
    for (const char* name : kLaufparameter) {
        const QString kennung = QString::fromLatin1(name);
        if (Name.compare(kennung, Qt::CaseInsensitive) != 0) continue;
        QVariant wert = Value;
        // A list type of -1 is kept as 0, so the day rows never carry a negative one.
        if (kennung == QLatin1String("Listentyp") && Value.toInt() < 0) wert = 0;
        m_parameter.insert(kennung.toUpper(), wert);
        // the rows carry the values from their next reading
        if (TADatum->Active()) TADatum->Close();
        return;
    }
}

// Runs for each day row and writes the same kept values into all of them. A parameter nobody set
// becomes null: with the defaults O1 is 1 and O2 is null.
void TDMFRTagesliste::TADatumCalcFields(data::DataSet& DataSet)
{
    for (const char* name : kLaufparameter) {
        const QString kennung = QString::fromLatin1(name);
        if (data::Field* f = DataSet.FindField(kennung)) f->SetValue(m_parameter.value(kennung.toUpper()));
    }
}

// A selection whose first value is "JAHR" is marked as handled before the base sees the message;
// other selections pass through untouched.
void TDMFRTagesliste::ZPSoruceMessage(TZPMessage& Mess)
{
    if (Mess.Msg == MSG_REPORT_SELECTION && Mess.Target == this) {
        const QVariantList werte = Mess.Value.toList();
        if (!werte.isEmpty() &&
            werte.at(0).toString().compare(QStringLiteral("JAHR"), Qt::CaseInsensitive) == 0)
            Mess.Handled = true;
    }
    TDMFRKehrliste::ZPSoruceMessage(Mess);
}

// --- TDMFRTageslisteZeit

TDMFRTageslisteZeit::TDMFRTageslisteZeit(QObject* owner) : TDMFRTagesliste(owner)
{
    setObjectName(QStringLiteral("DMFRTageslisteZeit"));
}

TDMFRTageslisteZeit::~TDMFRTageslisteZeit() = default;

// --- TDMFRTageslisteKalender

TDMFRTageslisteKalender::TDMFRTageslisteKalender(QObject* owner) : TDMFRTagesliste(owner)
{
    setObjectName(QStringLiteral("DMFRTageslisteKalender"));
    // Runs after the base constructor has installed the day list's statements, so these two
    // assignments replace them.
    SetDatumSQL(QString::fromLatin1(kKalenderDatumSQL));
    TAMaster->SetSelectSQL(kalenderMasterSQL());
    // an appointment's DATUM carries its time, which the working-day sheet prints under "Termin"
    TAMaster->AfterOpen = [base = TAMaster->AfterOpen](data::DataSet& ds) {
        // The handler installed earlier is captured by copy before the assignment overwrites it,
        // and is called first so that its work is not lost.
        if (base) base(ds);
        if (auto* datum = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("DATUM"))))
            datum->SetWithTime(true);
    };

    TARoutenTermine = new TZPDataSet(this);
    TARoutenTermine->setObjectName(QStringLiteral("TARoutenTermine"));
    TARoutenTermine->SetSelectSQL(QString::fromLatin1(kRoutenTermineSQL));
    // Posting a changed row calls a procedure instead of an UPDATE. It gets employee and date
    // twice, the OLD_ values naming the present entry and the others its new place.
    TARoutenTermine->SetUpdateSQL(
        QStringLiteral("EXECUTE PROCEDURE CHANGE_KEHRROUTE(:ROUTE, :JAHR, :KehrMonat, "
                       ":OLD_Mitarbeiter, :Mitarbeiter, :OLD_Datum, :Datum)"));
    TARoutenTermine->SetDataSource(SRDatum);
    SRRoutenTermine = new TZPDataSource(this);
    SRRoutenTermine->setObjectName(QStringLiteral("SRRoutenTermine"));
    SRRoutenTermine->SetDataSet(TARoutenTermine);

    TAJahrestermine = new TZPDataSet(this);
    TAJahrestermine->setObjectName(QStringLiteral("TAJahrestermine"));
    TAJahrestermine->SetSelectSQL(QString::fromLatin1(kJahrestermineSQL));
    TAJahrestermine->SetDataSource(SRDatum);
}

TDMFRTageslisteKalender::~TDMFRTageslisteKalender() = default;

// Calls TDMFR directly and so skips the orders of the classes in between. The date is added first,
// which leaves the sort kind from the options to order appointments of equal date.
void TDMFRTageslisteKalender::SetDefaultOrder()
{
    TDMFR::SetDefaultOrder();
    ORDMaster->AddOrderField(QStringLiteral("T.Datum"));
    ApplyOrder(GetOptionInt(kOptionKalenderSort), false);
}

// The base opens the day rows first; both route lists need a current day for their parameters.
void TDMFRTageslisteKalender::OpenAll()
{
    TDMFRTagesliste::OpenAll();
    for (TZPDataSet* ds : {TARoutenTermine, TAJahrestermine})
        if (!ds->Active()) ds->Open();
}

// --- TDMFRArbeitsliste

TDMFRArbeitsliste::TDMFRArbeitsliste(QObject* owner) : TDMFRKehrliste(owner)
{
    setObjectName(QStringLiteral("DMFRArbeitsliste"));
}

TDMFRArbeitsliste::~TDMFRArbeitsliste() = default;

// Goes straight to TDMFR so that the sweep list's default order is not added.
void TDMFRArbeitsliste::SetDefaultOrder()
{
    TDMFR::SetDefaultOrder();
}
