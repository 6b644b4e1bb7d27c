/*
 * Loads the objects of one working year, lets the caller narrow, order and filter them, and writes
 * route, sweep-book number and employee back to the object's row of that year. The constructor
 * sets the statements and the filter callback; AfterConstruction then moves the data sets to Trans
 * and starts it, so reads see assignments that are not yet committed. LoadKehrliste fills
 * TAMaster, and the setters and assigners edit its current row and end in postMaster, which posts
 * without committing. GetObjektZeit and IsKehrmonat leave the list alone and run their own query
 * for the working year on each call.
 */
#include "reports/planning/DatenFRRouteEinteilung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/OptionsRegistry.h"

namespace {

// Option ROUTE_WEGZEIT: the minutes of travel added to an object's sweep time.
constexpr int kOptionRouteWegzeit = 59;

TZPQuery* query(QObject* owner, const char* name, const char* sql)
{
    // The owner is handed on as the query's parent, so the module keeps plain pointers and has no
    // delete of its own.
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(QString::fromLatin1(sql));
    return q;
}

} // namespace

TDMFRRouteEinteilung::TDMFRRouteEinteilung(QObject* owner) : TDMFRObjekt(owner)
{
    setObjectName(QStringLiteral("DMFRRouteEinteilung"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    // The key is object plus year, so an assignment changes that year's row only. All three
    // columns are written on every post; the ones not edited go back with the value the row was
    // read with.
    TAMaster->SetUpdateSQL(
        QStringLiteral("UPDATE Objekt_JAHR SET Kehrbuch=:Kehrbuch, MITARBEITER=:MITARBEITER, "
                       "ROUTE=:ROUTEID WHERE Objekt=:Objekt AND JAHR=:JAHR"));
    // ROUTE has two meanings here: in the table it is the route's ID, delivered as ROUTEID, while
    // the field ROUTE is the short name from the joined table. The left join keeps an object that
    // has no route yet.
    TAMaster->SetRefreshSQL(
        QStringLiteral("SELECT O.KEHRBUCH, O.MITARBEITER, O.ROUTE AS ROUTEID, R.KURZBEZEICHNUNG AS ROUTE, "
                       "R.ROUTENNAME FROM VW_OBJEKTJAHR O LEFT JOIN ROUTE R ON R.ID = O.ROUTE "
                       "WHERE O.OBJEKT=:Objekt AND O.JAHR=:JAHR"));
    // The filter can be on from the start because TAMasterFilterRecord accepts every row as long
    // as no prefix is set.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAMasterFilterRecord(ds, accept); };
    TAMaster->SetFiltered(true);

    TARoute = new TZPDataSet(this);
    TARoute->setObjectName(QStringLiteral("TARoute"));
    TARoute->SetSelectSQL(
        QStringLiteral("SELECT ID, KURZBEZEICHNUNG, ROUTENNAME FROM ROUTE ORDER BY Kurzbezeichnung"));
    SRRoute = new TZPDataSource(this);
    SRRoute->setObjectName(QStringLiteral("SRRoute"));
    SRRoute->SetDataSet(TARoute);

    SPZeit =
        query(this, "SPZeit",
              "SELECT ANZAHLOBJEKTE, WEGZEIT, KEHRZEIT FROM GET_KEHRZEIT(:OBJEKT, :JAHR, :MONAT, NULL, NULL, "
              ":MITARBEITER, NULL, 0)");
    SPGetKehrung = query(this, "SPGetKehrung", "SELECT KEHRUNG FROM GET_KEHRUNG(:OBJEKT, :JAHR)");
}

TDMFRRouteEinteilung::~TDMFRRouteEinteilung() = default;

// Tells the two phases apart by the pointer: anything other than Trans is the base's own binding
// and goes to the base unchanged.
void TDMFRRouteEinteilung::ApplyTransaction(TZPTransaction* Transaction)
{
    // Before AfterConstruction the base binds everything to its read transaction; then only the list,
    // the routes and their two queries move to the write transaction.
    if (Transaction != Trans) {
        TDMFRObjekt::ApplyTransaction(Transaction);
        return;
    }
    // the firm and employee lists have no read transaction here (ApplyReadTransaction binds nothing)
    for (TZPDataSet* ds : {TAMaster, TARoute, TAFirma, TAMitarbeiter})
        ds->SetTransaction(Transaction);
    for (TZPQuery* q : {SPZeit, SPGetKehrung})
        q->SetTransaction(Transaction);
}

void TDMFRRouteEinteilung::ApplyReadTransaction(TZPTransaction*)
{
    // the module reads on its write transaction, so that it sees its own unsaved assignments
}

void TDMFRRouteEinteilung::AfterConstruction()
{
    TDMFRObjekt::AfterConstruction();
    // Must follow the base's step, which would otherwise bind the data sets again; the transaction
    // is started here so that the first read already finds it running.
    SetTransaction(Trans);
    if (!Trans->Active()) Trans->StartTransaction();
}

// Applies the remembered sort kind after the base's reset, so a choice made with SetSortierung
// survives a new default order.
void TDMFRRouteEinteilung::SetDefaultOrder()
{
    TDMFRObjekt::SetDefaultOrder();
    ApplyOrder(m_sortierung, true);
}

// Rebuilds the list from scratch: close, drop the old conditions, choose the statement, add the
// new conditions, then set the parameters and open. Each call therefore replaces the previous
// selection and does not narrow it further.
void TDMFRRouteEinteilung::LoadKehrliste(const QString& ObjektVon, const QString& ObjektBis,
                                         const QString& Mitarbeiter, const QString& KehrbuchVon,
                                         const QString& KehrbuchBis, const QString& Route)
{
    TAMaster->Close();
    FLTMaster->ClearConditions();
    SelectMasterSQL(QStringLiteral("Kehrliste"));
    // One filled bound is enough to set the range; the empty one is passed on as it is.
    if (!ObjektVon.isEmpty() || !ObjektBis.isEmpty())
        FLTMaster->SetRangeCondition(QStringLiteral("O.Objekt"), ObjektVon, ObjektBis);
    if (!KehrbuchVon.isEmpty() || !KehrbuchBis.isEmpty())
        FLTMaster->SetRangeCondition(QStringLiteral("O.Kehrbuch"), KehrbuchVon, KehrbuchBis);
    if (!Mitarbeiter.isEmpty()) FLTMaster->SetEqualCondition(QStringLiteral("O.MITARBEITER"), Mitarbeiter);
    if (!Route.isEmpty()) {
        // The filter needs the route's ID but the caller gives the short name, so the route list
        // must be open for the lookup. As a side effect TARoute then stands on that route, which
        // is also the row AssignRoute takes.
        if (!TARoute->Active()) TARoute->Open();
        if (TARoute->Locate(QStringLiteral("KURZBEZEICHNUNG"), Route))
            FLTMaster->SetEqualCondition(QStringLiteral("O.ROUTE"),
                                         TARoute->FieldByName(QStringLiteral("ID"))->AsString());
    }
    FLTMaster->Apply();
    FLTMaster->SetActive(true);
    SetMasterParam(QStringLiteral("JAHR"), GetOptionInt(1));
    SetMasterParam(QStringLiteral("LISTENTYP"), 0);
    OpenAll();
    if (!TARoute->Active()) TARoute->Open();
    SendProgramMessage(MSG_PREISDRUCK_REFRESH, 1, this);
}

// Stores the new values first, because the callback reads them while rows are filtered. If the
// on/off state changes, that switch alone applies them; if the filter stays on, it is toggled only
// when a value really differs.
void TDMFRRouteEinteilung::SetLocalFilter(bool Filtered, const QString& KehrbuchPrefix,
                                          const QString& Mitarbeiter)
{
    const bool changed = KehrbuchPrefix != m_filterPrefix || Mitarbeiter != m_filterMitarbeiter;
    m_filterPrefix = KehrbuchPrefix;
    m_filterMitarbeiter = Mitarbeiter;
    if (TAMaster->Filtered() != Filtered) {
        TAMaster->SetFiltered(Filtered);
    } else if (changed && Filtered) {
        // the rows are filtered again only by switching the filter off and on
        TAMaster->SetFiltered(false);
        TAMaster->SetFiltered(true);
    }
}

void TDMFRRouteEinteilung::SetSortierung(int Sortierung)
{
    m_sortierung = Sortierung;
    ApplyOrder(Sortierung, true);
}

// Last step of every assignment; the caller must have put TAMaster into edit mode before. The
// change stays inside Trans until the window commits or rolls back.
void TDMFRRouteEinteilung::postMaster()
{
    SetModified(true);
    TAMaster->Post();
}

// Prefix "A" with number 7 gives "A007". Three digits are a minimum width, so 1234 gives "A1234"
// and is not cut.
void TDMFRRouteEinteilung::SetKehrbuch(const QString& Prefix, const QString& Mitarbeiter, int Nummer)
{
    TAMaster->Edit();
    data::Field* kehrbuch = TAMaster->FieldByName(QStringLiteral("KEHRBUCH"));
    if (Prefix.isEmpty())
        kehrbuch->Clear();
    else
        kehrbuch->SetValue(Prefix + QStringLiteral("%1").arg(Nummer, 3, 10, QLatin1Char('0')));
    if (!Mitarbeiter.isEmpty()) TAMaster->FieldByName(QStringLiteral("MITARBEITER"))->SetValue(Mitarbeiter);
    postMaster();
}

// Only ROUTEID reaches the UPDATE. The short name and the long name are copied as well so that the
// row shows the new route at once.
void TDMFRRouteEinteilung::AssignRoute()
{
    TAMaster->Edit();
    TAMaster->FieldByName(QStringLiteral("ROUTEID"))
        ->SetValue(TARoute->FieldByName(QStringLiteral("ID"))->Value());
    TAMaster->FieldByName(QStringLiteral("ROUTE"))
        ->SetValue(TARoute->FieldByName(QStringLiteral("KURZBEZEICHNUNG"))->Value());
    TAMaster->FieldByName(QStringLiteral("ROUTENNAME"))
        ->SetValue(TARoute->FieldByName(QStringLiteral("ROUTENNAME"))->Value());
    postMaster();
}

void TDMFRRouteEinteilung::AssignMitarbeiter()
{
    // The window's list wins over the module's own. It is a borrowed pointer, so it has to live as
    // long as it is set here.
    data::DataSet* liste = m_mitarbeiterListe ? m_mitarbeiterListe : TAMitarbeiter;
    if (!liste->Active()) liste->Open();
    TAMaster->Edit();
    TAMaster->FieldByName(QStringLiteral("MITARBEITER"))
        ->SetValue(liste->FieldByName(QStringLiteral("BEZEICHNUNG"))->Value());
    postMaster();
}

// Minutes are travel time plus sweep time plus the fixed extra from the options: 5 + 20 with an
// extra of 3 gives 28. Without a row, or with a count below 1, the minutes are 0 and the extra is
// not added either.
void TDMFRRouteEinteilung::GetObjektZeit(const QString& Objekt, const QString& Mitarbeiter, int Monat,
                                         int& Minuten, int& Anzahl)
{
    SPZeit->Close();
    SPZeit->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    SPZeit->ParamByName(QStringLiteral("MITARBEITER")).SetValue(Mitarbeiter);
    SPZeit->ParamByName(QStringLiteral("MONAT")).SetValue(Monat);
    SPZeit->ParamByName(QStringLiteral("JAHR")).SetValue(GetOptionInt(1));
    SPZeit->ExecQuery();
    Anzahl = SPZeit->Eof() ? 0 : SPZeit->FieldByName(QStringLiteral("ANZAHLOBJEKTE")).Value().toInt();
    Minuten = Anzahl < 1 ? 0
                         : SPZeit->FieldByName(QStringLiteral("WEGZEIT")).Value().toInt() +
                               SPZeit->FieldByName(QStringLiteral("KEHRZEIT")).Value().toInt() +
                               GetOptionInt(kOptionRouteWegzeit);
    SPZeit->Close();
}

bool TDMFRRouteEinteilung::IsKehrmonat(const QString& Objekt, int Monat)
{
    SPGetKehrung->Close();
    SPGetKehrung->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    SPGetKehrung->ParamByName(QStringLiteral("JAHR")).SetValue(GetOptionInt(1));
    SPGetKehrung->ExecQuery();
    const QString kehrung = SPGetKehrung->Eof()
                                ? QString()
                                : SPGetKehrung->FieldByName(QStringLiteral("KEHRUNG")).Value().toString();
    SPGetKehrung->Close();
    // KEHRUNG holds one character per month, January first, and 'F' means no sweep: for
    // "FFTFFFFFFFFF" month 3 reads index 2 and is true. The length and range checks come first
    // because they protect the index; a shorter text or a month outside 1 to 12 gives false.
    return kehrung.size() >= 12 && Monat >= 1 && Monat <= 12 && kehrung.at(Monat - 1) != u'F';
}

// Hides what is already assigned: a row disappears only if employee and prefix both match. With
// prefix "A" and employee "M1", M1's "A012" is hidden, while M1's "B012" and M2's "A012" stay. A
// data set lacking either field is not filtered.
void TDMFRRouteEinteilung::TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    Accept = true;
    if (m_filterPrefix.isEmpty()) return;
    const data::Field* mitarbeiter = DataSet.FindField(QStringLiteral("MITARBEITER"));
    const data::Field* kehrbuch = DataSet.FindField(QStringLiteral("KEHRBUCH"));
    if (!mitarbeiter || !kehrbuch) return;
    if (mitarbeiter->AsString() == m_filterMitarbeiter && kehrbuch->AsString().startsWith(m_filterPrefix))
        Accept = false;
}
