/*
 * Keeps the employee and date that a tour has in one working year. A tour row shows both, but they
 * are stored in TOURDATUM, so the handlers capture them before a post and write them with a
 * statement of their own afterwards. Single edits, SetTourDate and the calendar run all go through
 * that pair of handlers. The tour list widget remembered by LoadTourList is brought up to date
 * from the posted row.
 */
#include "planning/tours/DatenTourDatum.h"

#include "components/planners/SelDays.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "planning/tours/TourListe.h"
#include "platform/data/Field.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

const QString kZuordnungsbedingung = QStringLiteral("ZUORDNUNG");

// Null equals only null, so clearing a date or entering the first one counts as a change.
bool tdGleich(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

TDMTourDatum::TDMTourDatum(QObject* owner) : TDMTour(owner)
{
    setObjectName(QStringLiteral("DMTourDatum"));
    if (auto* datum = dynamic_cast<data::DateTimeField*>(TAMaster->FindField(QStringLiteral("DATUM"))))
        datum->SetDisplayFormat(QStringLiteral("dddd, dd. MMMM yyyy"));
    // A new tour starts active and in the working year, with ID 0 as a placeholder.
    TAMaster->OnNewRecord = [this](data::DataSet& ds) {
        SetNamed(ds, "ID", 0);
        SetNamed(ds, "AKTIVIERT", QStringLiteral("J"));
        SetNamed(ds, "JAHR", Arbeitsjahr());
    };
    TAMaster->AfterOpen = [this](data::DataSet& ds) {
        if (auto* datum = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("DATUM"))))
            datum->SetDisplayFormat(QStringLiteral("dddd, dd. MMMM yyyy"));
        TAMasterAfterOpen(ds);
    };
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    TAMaster->AfterPost = [this](data::DataSet& ds) { TAMasterAfterPost(ds); };

    SPTourdatum = new TZPQuery(this);
    SPTourdatum->setObjectName(QStringLiteral("SPTourdatum"));
    // MATCHING keeps one row per tour and year: the first save inserts it, later ones overwrite
    // employee and date together.
    SPTourdatum->SetSQL(QStringLiteral("UPDATE OR INSERT INTO TOURDATUM (TOURID, JAHR, MITARBEITER, DATUM) "
                                       "VALUES (:ID, :JAHR, :MITARBEITER, :DATUM) MATCHING (TOURID, JAHR)"));
    SPTourFixieren = new TZPQuery(this);
    SPTourFixieren->setObjectName(QStringLiteral("SPTourFixieren"));
    SPTourFixieren->SetSQL(
        QStringLiteral("EXECUTE PROCEDURE SET_TOURENFIXIERUNG(:TOURID, :JAHR, :FIXIERUNG)"));
}

TDMTourDatum::~TDMTourDatum() = default;

void TDMTourDatum::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMTour::ApplyTransaction(Transaction);
    // These statements must run on the owner's transaction, so that a rollback of the tour also
    // takes back its date and fixing.
    for (TZPQuery* q : {SPTourdatum, SPChangeObjekt, SPTourFixieren})
        if (q) q->SetTransaction(Transaction);
}

void TDMTourDatum::TAMasterBeforePost(data::DataSet& DataSet)
{
    // The entered values have to be kept now, because the fields no longer hold them once the post
    // has re-read the row.
    m_mitarbeiter = NamedValue(DataSet, "MITARBEITER");
    m_datum = NamedValue(DataSet, "DATUM");
}

void TDMTourDatum::TAMasterAfterPost(data::DataSet& DataSet)
{
    // The post re-read the row, so employee and date show what TOURDATUM holds: a difference is exactly
    // what was changed.
    if (tdGleich(m_mitarbeiter, NamedValue(DataSet, "MITARBEITER")) &&
        tdGleich(m_datum, NamedValue(DataSet, "DATUM"))) {
        if (!m_massenlauf) RefreshListItem(&DataSet);
        return;
    }
    SPTourdatum->ParamByName(QStringLiteral("ID")).SetValue(NamedValue(DataSet, "ID"));
    SPTourdatum->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
    // Both values are written even when only one changed; a null clears the stored one.
    SPTourdatum->ParamByName(QStringLiteral("MITARBEITER")).SetValue(m_mitarbeiter);
    SPTourdatum->ParamByName(QStringLiteral("DATUM")).SetValue(m_datum);
    SPTourdatum->ExecQuery();
    SPTourdatum->Close();
    SetModified(true);
    if (m_massenlauf) return;
    // The row still shows the values from before the statement, so it is re-read before the list
    // item is filled from it.
    DataSet.Refresh();
    RefreshListItem(&DataSet);
}

// Posting triggers the handlers that write TOURDATUM. An invalid date or empty employee is stored
// as null and so removes the earlier entry; a tour that is not found changes nothing.
void TDMTourDatum::SetTourDate(const QString& Mitarbeiter, int Tour, const QDate& Datum)
{
    if (!FindeTour(Tour)) return;
    TAMaster->Edit();
    SetNamed(TAMaster, "DATUM", Datum.isValid() ? QVariant(Datum) : QVariant());
    SetNamed(TAMaster, "MITARBEITER", Mitarbeiter.isEmpty() ? QVariant() : QVariant(Mitarbeiter));
    SetNamed(TAMaster, "JAHR", Arbeitsjahr());
    TAMaster->Post();
}

void TDMTourDatum::SetDatesFromCalendar(const TSelDays& Tage, const QString& Mitarbeiter)
{
    // The destructor resets the flag even when a database error leaves the run early; otherwise
    // later single posts would skip their re-read and list update.
    struct Massenlauf
    {
        bool& flag;
        ~Massenlauf() { flag = false; }
    } aus{m_massenlauf};
    m_massenlauf = true;
    OpenMaster();
    // The IDs are collected first, because FindeTour and the posts work on the same dataset and
    // would disturb a loop over its cursor.
    QList<int> touren;
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next())
        touren << NamedValue(TAMaster, "ID").toInt();
    for (const int tour : std::as_const(touren)) {
        if (!FindeTour(tour)) continue;
        const int kehrtag = NamedValue(TAMaster, "KEHRTAG").toInt();
        if (kehrtag <= 0) continue;
        // The sweep day counts working days, not calendar days: with KEHRTAG 3 the tour gets the
        // date of the third working day in Tage. A tour with no sweep day above 0, or with no
        // matching day, keeps its employee and date.
        const int tag = Tage.NthArbeitstag(kehrtag);
        if (tag > 0) SetTourDate(Mitarbeiter, tour, Tage.DateOfDay(tag));
    }
    // The rows were not re-read one by one during the run.
    TRecordPosition position;
    SaveRecordPosition(TAMaster, position);
    ReopenMaster();
    RestoreRecordPosition(TAMaster, position);
}

void TDMTourDatum::SetFixierung(const QVariant& Tour, bool Fixieren)
{
    TBusyCursor sanduhr;
    // An invalid or null Tour reaches the procedure as null instead of becoming tour 0.
    SPTourFixieren->ParamByName(QStringLiteral("TOURID"))
        .SetValue(Tour.isValid() && !Tour.isNull() ? QVariant(Tour.toInt()) : QVariant());
    SPTourFixieren->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
    SPTourFixieren->ParamByName(QStringLiteral("FIXIERUNG"))
        .SetValue(Fixieren ? QStringLiteral("J") : QStringLiteral("N"));
    SPTourFixieren->ExecQuery();
    SPTourFixieren->Close();
    SetModified(true);
}

void TDMTourDatum::LoadTourList(QTreeWidget* Liste, const QString& Zuordnung)
{
    MerkeListe(Liste);
    if (Liste) Liste->clear();
    // OpenMaster leaves an open dataset alone, so without closing it the rows of the previous
    // filter would stay.
    TAMaster->Close();
    // The typed text is a parameter of the condition, never part of the statement.
    if (Zuordnung.isEmpty()) {
        FLTMaster->SetActive(false);
    } else {
        FLTMaster->SetCondition(kZuordnungsbedingung, QStringLiteral("T.Zuordnung LIKE :ZUORDNUNG"), true);
        FLTMaster->SetActive(false);
        FLTMaster->SetActive(true);
        // The parameter exists only while the condition is part of the statement, so it is set
        // after activation and before opening. The appended % makes it a prefix search: "A1" finds
        // "A1" and "A12", but not "BA1".
        TAMaster->ParamByName(QStringLiteral("ZUORDNUNG")).SetValue(Zuordnung + u'%');
    }
    OpenMaster();
    if (!Liste) return;
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next())
        if (NamedText(TAMaster, "AKTIVIERT") == QLatin1String("J"))
            FillTourListItem(new QTreeWidgetItem(Liste), TAMaster);
}

QStringList TDMTourDatum::TourObjectLines(int Tour)
{
    QStringList zeilen;
    // This moves the current tour of TAMaster, since TAObjekte is its detail.
    LocateTour(Tour, true, QString());
    if (!TAObjekte->Active()) return zeilen;
    for (TAObjekte->First(); !TAObjekte->Eof(); TAObjekte->Next())
        zeilen << QStringLiteral("%1 %2  %3,  %4")
                      .arg(NamedText(TAObjekte, "OBJEKT"), NamedText(TAObjekte, "KEHRBUCH"),
                           NamedText(TAObjekte, "ADRESSE"), NamedText(TAObjekte, "TITELNAME"));
    return zeilen;
}

void TDMTourDatum::RefreshListItem(data::DataSet* DataSet)
{
    QTreeWidget* liste = GemerkteListe();
    if (!liste || !DataSet) return;
    // Column 0 holds the tour's ID as text and is the key for finding the item. A tour that is not
    // in the list, such as an inactive one, is not added here.
    const QString tour = NamedText(DataSet, "ID");
    for (int i = 0; i < liste->topLevelItemCount(); ++i)
        if (liste->topLevelItem(i)->text(0) == tour) {
            FillTourListItem(liste->topLevelItem(i), DataSet);
            return;
        }
}
