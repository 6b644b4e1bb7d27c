/*
 * Supplies the data for planning routes in one working year: the routes themselves, their dates,
 * the calendar, object lists and counts. Opening starts with the routes, since the dates are read
 * for the current one; an employee chosen through SetMitarbeiter then switches the statements
 * between shared and personal rows. List and count statements come from named sections of a
 * resource and get their parameters just before they run. Edits stay in the module's transaction,
 * and the methods here that change data mark the module as modified or post into a data set
 * without committing.
 */
#include "planning/routes/DatenRoutenplanung.h"

#include "components/planners/SelDays.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenTermine.h"
#include "planning/tours/DatenTourDatum.h"
#include "platform/data/Field.h"

#include <QFile>
#include <QRegularExpression>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside the one
// below. It registers the embedded statement file when the code is linked as a static library.
static void initRoutenplanungResources()
{
    Q_INIT_RESOURCE(DatenRoutenplanung);
}

namespace {

constexpr int kOptionJahr = 1;
constexpr int kOptionMitUhrzeit = 79;
constexpr int kOptionRouteZeit = 91;
constexpr int kOptionKdSort = 210;
// The line of the route-date and calendar statements that the filters switch.
constexpr int kFilterZeile = 2;

const QString kDatumsformat = QStringLiteral("dddd, dd. MMMM yyyy");

// A data set that the module does not open with the others has Tag 1.
TZPDataSet* rpDataSet(QObject* owner, const char* name, const QString& sql, int tag = 0)
{
    TZPDataSet* ds = NamedDataSet(owner, name, sql);
    ds->SetTag(tag);
    return ds;
}

// The statement with its line replaced; lines missing up to it are added empty.
QString rpZeile(const QString& sql, int zeile, const QString& text)
{
    QStringList zeilen = sql.split(u'\n');
    while (zeilen.size() <= zeile)
        zeilen << QString();
    zeilen[zeile] = text;
    return zeilen.join(u'\n');
}

// A parameter that the current statement lacks is skipped without an error. The callers rely on
// this: they set the employee, the count or the date whether or not the chosen variant of the
// statement uses it.
void rpParam(data::DataSet* ds, const char* name, const QVariant& value)
{
    if (auto* fib = dynamic_cast<fb::FibDataSet*>(ds))
        if (fb::SqlVar* p = fib->FindParam(QString::fromLatin1(name))) p->SetValue(value);
}

void rpParam(TZPQuery* q, const char* name, const QVariant& value)
{
    if (fb::SqlVar* p = q->FindParam(QString::fromLatin1(name))) p->SetValue(value);
}

// An empty text becomes NULL. Rows without an employee are found with IS NULL, which an empty
// string would not match.
QVariant rpText(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The dates keep their time of day (a day list is ordered by it); the route dates show the weekday.
void rpDatumsfelder(data::DataSet& ds, const QString& format)
{
    for (data::Field* feld : ds.Fields())
        if (auto* f = dynamic_cast<TZPDateField*>(feld)) {
            f->SetWithTime(true);
            // An empty format leaves the field's own display format as it is.
            if (!format.isEmpty()) f->SetDisplayFormat(format);
        }
}

// The day of a typed "ddmm" in the year; invalid for anything else.
QDate rpTagDesJahres(const QString& text, int jahr)
{
    static const QRegularExpression vierZiffern(QStringLiteral("^\\d{4}$"));
    if (!vierZiffern.match(text).hasMatch()) return {};
    // "0311" in 2024 becomes 3 November 2024. QDate itself rejects impossible days: "3102" is
    // invalid in any year, "2902" in a year that is not a leap year.
    return QDate(jahr, text.mid(2, 2).toInt(), text.left(2).toInt());
}

// A schedule's sweep of month a goes to month c when c has none.
bool rpVerschiebe(QString& kehrung, int a, int c)
{
    // The schedule has one character per month, month m at position m - 1, and F marks a month
    // without a sweep. A shorter text is left alone, as the positions would run past its end.
    if (kehrung.size() < 12) return false;
    // The target must be free, or its sweep would be lost. With a = 3 and c = 5 the text
    // "FFXFF..." becomes "FFFFX...". Equal months fail here too, since one character cannot both
    // be F and not be F.
    if (kehrung.at(a - 1) == u'F' || kehrung.at(c - 1) != u'F') return false;
    kehrung[c - 1] = kehrung.at(a - 1);
    kehrung[a - 1] = u'F';
    return true;
}

} // namespace

// Creates the data sets and queries without opening them; AfterConstruction does the opening. The
// transactions are assigned at the very end, when the objects that ApplyTransaction hands them to
// exist.
TDMRoutenplanung::TDMRoutenplanung(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMRoutenplanung"));
    // Its action on a time-out would be to commit; no time-out is set, so the transaction lives until the
    // window saves or undoes.
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));

    TAMaster->SetDataSource(nullptr);
    BindRoutenStatements(TAMaster, *this);
    TAMaster->SetRefreshSQL(QStringLiteral("SELECT * FROM ROUTE WHERE ID = :ID"));
    // Reads the filter state when a record is tested, so SetRoutenFilter need not bind it again. A
    // state other than 0 or 1 leaves the given decision untouched.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        const QString aktiviert = NamedText(ds, "AKTIVIERT");
        if (m_routenFilter == 0) accept = aktiviert == QLatin1String("J");
        if (m_routenFilter == 1) accept = aktiviert == QLatin1String("N");
    };
    BindErrorEvents(TAMaster);
    BindStateChange(TAMaster);

    TAMitarbeiter = rpDataSet(this, "TAMitarbeiter",
                              QStringLiteral("SELECT Bezeichnung, Name1 FROM Mitarbeiter JOIN Person ON "
                                             "Mitarbeiter.Person=Person.ID WHERE Mitarbeiter.Aktiv='J'"));

    // Starts with the condition for shared dates; OpenRouteTermine replaces this third line before
    // opening. The parameter ID holds the route here, while in the refresh statement it is the
    // row's own key.
    TATermine = rpDataSet(this, "TATermine",
                          QStringLiteral("SELECT *\nFROM ROUTE_TERMINE\n"
                                         "WHERE Route=:ID AND Jahr=:Jahr AND Mitarbeiter IS NULL"));
    TATermine->SetInsertSQL(QStringLiteral(
        "EXECUTE PROCEDURE Route_Termine_INS (:ID, :ROUTE, :JAHR, :ANZAHLKEHRUNGEN, :MITARBEITER, :TERMIN1, "
        ":TERMIN2, :TERMIN3, :TERMIN4, :TERMIN5, :TERMIN6, :TERMIN7, :TERMIN8, :TERMIN9, :TERMIN10, "
        ":TERMIN11, "
        ":TERMIN12)"));
    TATermine->SetUpdateSQL(QStringLiteral(
        "UPDATE ROUTE_TERMINE SET ROUTE = :ROUTE, JAHR = :JAHR, ANZAHLKEHRUNGEN = :ANZAHLKEHRUNGEN, "
        "MITARBEITER = :MITARBEITER, TERMIN1 = :TERMIN1, TERMIN2 = :TERMIN2, TERMIN3 = :TERMIN3, "
        "TERMIN4 = :TERMIN4, TERMIN5 = :TERMIN5, TERMIN6 = :TERMIN6, TERMIN7 = :TERMIN7, TERMIN8 = :TERMIN8, "
        "TERMIN9 = :TERMIN9, TERMIN10 = :TERMIN10, TERMIN11 = :TERMIN11, TERMIN12 = :TERMIN12 "
        "WHERE ID = :OLD_ID"));
    TATermine->SetDeleteSQL(QStringLiteral("DELETE FROM ROUTE_TERMINE WHERE ID = :OLD_ID"));
    TATermine->SetRefreshSQL(QStringLiteral("SELECT * FROM ROUTE_TERMINE WHERE ID = :ID"));
    // This field is not in the table; TATermineCalcFields fills it from the twelve date columns.
    TATermine->AddField<data::StringField>(QStringLiteral("StrTermine"), data::FieldKind::Calculated)
        ->SetSize(60);
    TATermine->AfterOpen = [](data::DataSet& ds) { rpDatumsfelder(ds, kDatumsformat); };
    TATermine->AfterInsert = [this](data::DataSet& ds) { TATermineAfterInsert(ds); };
    TATermine->OnCalcFields = [this](data::DataSet& ds) { TATermineCalcFields(ds); };
    BindErrorEvents(TATermine);
    BindStateChange(TATermine);

    // The calendar of the working year: a row with another year would not be the one shown.
    TAKalender = rpDataSet(this, "TAKalender",
                           QStringLiteral("SELECT *\nFROM KALENDER\nWHERE Geselle IS NULL\nAND Jahr=:Jahr"));
    // Inserting and updating both write VERERBT as 'N', whatever the row held before.
    TAKalender->SetInsertSQL(QStringLiteral("insert into KALENDER (ID, GESELLE , JAHR, DATEN, VERERBT) "
                                            "values (:ID, :GESELLE , :JAHR, :DATEN, 'N')"));
    TAKalender->SetUpdateSQL(QStringLiteral("UPDATE KALENDER SET ID = :ID, GESELLE = :GESELLE, JAHR = :JAHR, "
                                            "DATEN = :DATEN, VERERBT = 'N' WHERE ID = :OLD_ID"));
    TAKalender->SetRefreshSQL(QStringLiteral("SELECT * FROM KALENDER WHERE ID = :ID"));
    TAKalender->AfterInsert = [this](data::DataSet& ds) { TAKalenderAfterInsert(ds); };
    BindErrorEvents(TAKalender);
    BindStateChange(TAKalender);

    // Has no statement yet: SetObjektListeSQL has to supply one before the set can be opened.
    TAObjektListe = rpDataSet(this, "TAObjektListe", QString(), 1);
    TAObjektListe->AfterOpen = [](data::DataSet& ds) { rpDatumsfelder(ds, QString()); };
    TALeistung = rpDataSet(
        this, "TALeistung",
        QStringLiteral(
            "SELECT K.KBId, K.Planleistung, P.Objekt, P.Kunde, K.Tarif, K.Jahr, K.Stk, K.GM, K.Zuschlag, "
            "K.Pauschale, K.GebZuschlag, K.Kehrung, P.KehrungPlan, P.ParteiID, P.Rauchfang, P.Feuerstaette, "
            "K.Aktiviert, P.Jahresmodus, P.JahrNext, P.Extra, K.Mitarbeiter, K.Plantag, K.Kehrtag, "
            "K.Versuche, "
            "K.Kehrinfo, P.LfdNr, K.Erschwernis, K.Brennstoff, P.Text, P.Bezeichnung, P.SortFang, "
            "P.SortFeuer, "
            "P.Geloescht, P.Rechnungstext FROM Planleistung P JOIN Kehrbuch K ON K.Planleistung=P.ID AND "
            "K.Jahr=:Jahr WHERE P.Objekt=:Objekt ORDER BY LfdNr, KBID"),
        1);
    // A row joins columns of Planleistung and Kehrbuch, so it is written back through a procedure
    // that takes the values of both.
    TALeistung->SetUpdateSQL(QStringLiteral(
        "EXECUTE PROCEDURE Update_Leistung (:RAUCHFANG, :FEUERSTAETTE, :OBJEKT, :KUNDE, :PARTEIID, "
        ":AKTIVIERT, "
        ":JAHRESMODUS, :JAHRNEXT, :KEHRUNGPLAN, :KBID, :TARIF, :JAHR, :STK, :GM, :ZUSCHLAG, :GEBZUSCHLAG, "
        ":PAUSCHALE, :KEHRUNG, :KEHRINFO, :MITARBEITER, :PLANTAG, :KEHRTAG, :VERSUCHE, :LFDNR, :ERSCHWERNIS, "
        ":BRENNSTOFF, :TEXT, :RECHNUNGSTEXT, :BEZEICHNUNG, :EXTRA)"));
    // The set has no refresh statement, so a posted row keeps the values it was posted with.
    TALeistung->SetRefreshAfterPost(false);
    BindErrorEvents(TALeistung);

    TATarif = rpDataSet(this, "TATarif",
                        QStringLiteral("SELECT TarifNr, Gruppentext, Name FROM Tarif WHERE Aktiviert='J' AND "
                                       "FuerLeistung='J' ORDER BY TarifNr"));

    // Created without a text. The counting methods below each put in their own statement and close
    // the query when done, so that the next one can use it.
    SPAnzahl = NamedQuery(this, "SPAnzahl", QString());
    SPMitarbeiterDefault =
        NamedQuery(this, "SPMitarbeiterDefault",
                   QStringLiteral("execute procedure Set_DefaultRoutenTermine (:Mitarbeiter, :Jahr)"));
    SPResetMitarbeiterRoute =
        NamedQuery(this, "SPResetMitarbeiterRoute",
                   QStringLiteral("execute procedure ResetMitarbeiterRoute(:Route, :Jahr)"));
    SPHasMitarbeiter =
        NamedQuery(this, "SPHasMitarbeiter",
                   QStringLiteral("SELECT ID FROM Kalender WHERE Jahr=:Jahr AND Geselle=:Mitarbeiter"));
    SPSetHKTarif =
        NamedQuery(this, "SPSetHKTarif",
                   QStringLiteral("execute procedure SETZE_HK_TARIF(:Tarif, :Jahr, :Route, :Overwrite)"));

    SQLContainer = new TZPStringContainer(this);
    SQLContainer->setObjectName(QStringLiteral("SQLContainer"));
    initRoutenplanungResources();
    // The file is kept as lines; its named sections are fetched later through GetSection.
    QFile statements(QStringLiteral(":/routenplanung/DatenRoutenplanung.sql"));
    if (statements.open(QIODevice::ReadOnly))
        SQLContainer->SetStrings(QString::fromUtf8(statements.readAll()).split(u'\n'));

    m_termine = new TDMTermine(this);

    SetReadTransaction(ReadTrans);
    SetTransaction(Trans);
}

TDMRoutenplanung::~TDMRoutenplanung() = default;

// The null checks allow a call while the members have not been created yet. The calendar and its
// lookup stay on the module's own transaction and the tariffs on the reading one, whichever
// transaction is passed in.
void TDMRoutenplanung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAObjektListe, TALeistung, TATermine})
        if (ds) ds->SetTransaction(Transaction);
    for (TZPQuery* q : {SPAnzahl, SPMitarbeiterDefault, SPResetMitarbeiterRoute, SPSetHKTarif})
        if (q) q->SetTransaction(Transaction);
    if (TAKalender) TAKalender->SetTransaction(Trans);
    if (SPHasMitarbeiter) SPHasMitarbeiter->SetTransaction(Trans);
    if (TATarif) TATarif->SetTransaction(ReadTrans);
}

// Moves the employee list to the given transaction; the tariffs keep the module's own reading one
// here as well.
void TDMRoutenplanung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyReadTransaction(Transaction);
    if (TAMitarbeiter) TAMitarbeiter->SetTransaction(Transaction);
    if (TATarif) TATarif->SetTransaction(ReadTrans);
}

void TDMRoutenplanung::AfterConstruction()
{
    TDMVaterMaster::AfterConstruction();
    m_termine->AfterConstruction();
    // Set before the routes are opened, so that the first current route is already an active one.
    SetRoutenFilter(0);
    for (data::DataSet* ds :
         {static_cast<data::DataSet*>(TAMaster), static_cast<data::DataSet*>(TAMitarbeiter),
          static_cast<data::DataSet*>(TATarif)})
        if (!ds->Active()) ds->Open();
    // Needs the open route set, because the dates are loaded for its current record.
    OpenRouteTermine();
    oeffneKalender();
}

// Returns NULL, so no number is proposed for a new route.
void TDMRoutenplanung::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

// Posting writes the open rows into the transaction and does not commit them. Sets that are merely
// being browsed are left out, since Post belongs to an edit or an insert.
void TDMRoutenplanung::PostEdits()
{
    TDMVaterMaster::PostEdits();
    for (TZPDataSet* ds : {TATermine, TAKalender})
        if (ds->Active() &&
            (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert))
            ds->Post();
}

void TDMRoutenplanung::RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber,
                                        data::DataAction& Action)
{
    // For a route, whichever constraint stopped the deletion, the user gets this message. The
    // error is marked as seen before the throw, because nothing after it would run. Other data
    // sets keep the base class's handling.
    if (&DataSet == TAMaster) {
        SetErrorSeen(true);
        throw ERVDeleteError(QStringLiteral("Kann nicht löschen: Der Route sind noch Objekte zugeordnet."));
    }
    TDMVaterMaster::RaiseDeleteError(DataSet, ConstraintNumber, Action);
}

// Created at the first request and then kept. It shares both transactions, so it sees route
// changes that are not yet committed, and its master source follows the current route of TAMaster.
TDMTourDatum* TDMRoutenplanung::GetTourDatum()
{
    if (!m_tourDatum) {
        m_tourDatum = CreateDataModule<TDMTourDatum>(this);
        m_tourDatum->SetReadTransaction(ReadTrans);
        m_tourDatum->SetTransaction(Trans);
        m_tourDatum->MSMaster->SetDataSet(TAMaster);
    }
    return m_tourDatum;
}

// The year is not kept in a member, so statements ask for it again each time their parameters are
// set.
int TDMRoutenplanung::arbeitsjahr() const
{
    return ReadOptionInt(kOptionJahr);
}

// Without a current route the value is NULL. Bound to "Route = :Route" it matches no row, so the
// callers get empty results and need no check of their own.
QVariant TDMRoutenplanung::aktuelleRoute() const
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return {};
    return NamedValue(TAMaster, "ID");
}

// An empty text without a route; the callers then take the branch for the ordinary types, not the
// one for type 6.
QString TDMRoutenplanung::planungstyp() const
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return {};
    return NamedText(TAMaster, "PLANUNGSTYP");
}

// 0 shows the active routes, 1 the inactive ones, and another value shows both. The filter is
// switched off first, so that going from 0 to 1 tests the records again with the new state.
void TDMRoutenplanung::SetRoutenFilter(int State)
{
    m_routenFilter = State;
    TAMaster->SetFiltered(false);
    if (State == 0 || State == 1) TAMaster->SetFiltered(true);
}

bool TDMRoutenplanung::HasMitarbeiterKalender(const QString& Code)
{
    rpParam(SPHasMitarbeiter, "Jahr", arbeitsjahr());
    rpParam(SPHasMitarbeiter, "Mitarbeiter", Code);
    SPHasMitarbeiter->ExecQuery();
    // The end is checked before the field is read, as there is no row when the employee has no
    // calendar for the year.
    const bool vorhanden =
        !SPHasMitarbeiter->Eof() && SPHasMitarbeiter->FieldByName(QStringLiteral("ID")).AsInteger() > 0;
    SPHasMitarbeiter->Close();
    return vorhanden;
}

void TDMRoutenplanung::SetMitarbeiter(const QString& Code)
{
    // Comes before m_mitarbeiter is overwritten, as it compares old and new. An unchanged employee
    // with an open calendar keeps the current row.
    if (Code != m_mitarbeiter || !TAKalender->Active()) {
        TAKalender->Close();
        // The code is a parameter of the statement, never part of its text.
        const bool eigener =
            !Code.isEmpty() && (!m_mitarbeiterFeld.isEmpty() || HasMitarbeiterKalender(Code));
        // An employee without a calendar of their own gets the shared one. The fourth line, the
        // condition on the year, stays as it is. A value in m_mitarbeiterFeld makes the lookup
        // unnecessary and selects the personal calendar at once.
        TAKalender->SetSelectSQL(rpZeile(TAKalender->SelectSQL(), kFilterZeile,
                                         eigener ? QStringLiteral("WHERE Geselle=:Geselle")
                                                 : QStringLiteral("WHERE Geselle IS NULL")));
        if (eigener) rpParam(TAKalender, "Geselle", Code);
    }
    // The code is kept even when the shared calendar is shown, since the route dates and the
    // object lists filter by it. The route dates are not reloaded here; OpenRouteTermine picks the
    // code up at its next call.
    m_mitarbeiter = Code;
    oeffneKalender();
}

void TDMRoutenplanung::oeffneKalender()
{
    // An open calendar keeps its row and its year. Whoever needs another one must close the set
    // first, as SetMitarbeiter does.
    if (TAKalender->Active()) return;
    rpParam(TAKalender, "Jahr", arbeitsjahr());
    TAKalender->Open();
}

// Loads the dates for the current route, year and employee, and has to be called again when one of
// them changes. The shared dates need IS NULL, because a comparison with a NULL parameter is true
// for no row.
void TDMRoutenplanung::OpenRouteTermine()
{
    TATermine->Close();
    TATermine->SetSelectSQL(
        rpZeile(TATermine->SelectSQL(), kFilterZeile,
                m_mitarbeiter.isEmpty()
                    ? QStringLiteral("WHERE Route=:ID AND Jahr=:Jahr AND Mitarbeiter IS NULL")
                    : QStringLiteral("WHERE Route=:ID AND Jahr=:Jahr AND Mitarbeiter=:Mitarbeiter")));
    // The variant for shared dates has no such parameter; the call then does nothing.
    rpParam(TATermine, "Mitarbeiter", m_mitarbeiter);
    rpParam(TATermine, "Jahr", arbeitsjahr());
    rpParam(TATermine, "ID", aktuelleRoute());
    TATermine->Open();
}

// Gives the new row a key and the same year, route and employee that OpenRouteTermine filters by.
// Otherwise the row would be missing when the dates are loaded again.
void TDMRoutenplanung::TATermineAfterInsert(data::DataSet& DataSet)
{
    GetID(DataSet);
    SetNamed(DataSet, "JAHR", arbeitsjahr());
    SetNamed(DataSet, "ROUTE", aktuelleRoute());
    SetNamed(DataSet, "MITARBEITER", rpText(m_mitarbeiter));
}

void TDMRoutenplanung::TAKalenderAfterInsert(data::DataSet& DataSet)
{
    GetID(DataSet);
    // NULL makes this the shared calendar, the one SetMitarbeiter falls back to.
    SetNamed(DataSet, "GESELLE", rpText(m_mitarbeiter));
    SetNamed(DataSet, "JAHR", arbeitsjahr());
}

void TDMRoutenplanung::TATermineCalcFields(data::DataSet& DataSet)
{
    QStringList tage;
    // Months without a date are left out and leave no gap: dates in March and September alone give
    // two texts with one blank between them.
    for (int m = 1; m <= 12; ++m) {
        const QVariant wert = DataSet.FieldByName(QStringLiteral("TERMIN%1").arg(m))->Value();
        if (!wert.isNull()) tage << TagMonatText(wert.toDateTime().date());
    }
    SetNamed(DataSet, "StrTermine", tage.join(u' '));
}

QDate TDMRoutenplanung::PruefeRouteTermin(const QString& Text) const
{
    const QString text = Text.trimmed();
    // An empty entry is allowed and returns an invalid date, which SetRouteTermin stores as NULL.
    // Text that is not empty must be a real day as "ddmm": "0311" passes, while "3.11" and "3102"
    // throw.
    if (text.isEmpty()) return {};
    const QDate tag = rpTagDesJahres(text, arbeitsjahr());
    if (!tag.isValid()) throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(text));
    return tag;
}

bool TDMRoutenplanung::HatRoutentermine()
{
    // on the module's transaction, which holds the dates just typed
    if (TATermine->State() == data::DataSetState::Edit || TATermine->State() == data::DataSetState::Insert)
        TATermine->Post();
    QStringList termine;
    // COALESCE over TERMIN1 to TERMIN12 gives the first date that is set, so it is NULL just for
    // rows where the twelve are empty. The employee is no condition here: shared and personal
    // dates both count.
    for (int m = 1; m <= 12; ++m)
        termine << QStringLiteral("TERMIN%1").arg(m);
    SPAnzahl->Close();
    SPAnzahl->SetSQL(QStringLiteral("SELECT COUNT(*) AS ANZAHL FROM ROUTE_TERMINE WHERE ROUTE = :Route AND "
                                    "JAHR = :Jahr AND COALESCE(%1) IS NOT NULL")
                         .arg(termine.join(QStringLiteral(", "))));
    rpParam(SPAnzahl, "Jahr", arbeitsjahr());
    rpParam(SPAnzahl, "Route", aktuelleRoute());
    SPAnzahl->ExecQuery();
    const bool hat = !SPAnzahl->Eof() && SPAnzahl->FieldByName(QStringLiteral("ANZAHL")).AsInteger() > 0;
    SPAnzahl->Close();
    return hat;
}

void TDMRoutenplanung::SetRouteTermin(int AnzahlKehrungen, int Spalte, const QString& Text)
{
    // Columns outside 1 to 12 are ignored, since there is no TERMIN field for them.
    if (Spalte < 1 || Spalte > 12) return;
    if (!TATermine->Active()) OpenRouteTermine();
    // Locate moves to another record, so a row still being edited is posted first.
    if (TATermine->State() == data::DataSetState::Edit || TATermine->State() == data::DataSetState::Insert)
        TATermine->Post();
    // There is one row per number of sweeps, with the twelve dates side by side. An existing row
    // is changed; a missing one is inserted, and its other keys come from TATermineAfterInsert.
    if (TATermine->Locate(QStringLiteral("ANZAHLKEHRUNGEN"), AnzahlKehrungen)) {
        TATermine->Edit();
    } else {
        TATermine->Insert();
        SetNamed(TATermine, "ANZAHLKEHRUNGEN", AnzahlKehrungen);
    }
    const QDate tag = PruefeRouteTermin(Text);
    // A valid day is stored at midnight; an empty entry clears the column.
    const QVariant datum = tag.isValid() ? QVariant(QDateTime(tag, QTime(0, 0))) : QVariant();
    SetNamed(TATermine, QStringLiteral("TERMIN%1").arg(Spalte).toLatin1().constData(), datum);
    TATermine->Post();
}

// Without an employee the name stays as it is. With one, "Klick_Tag" becomes
// "Klick_Tag_Mitarbeiter" and "Monatskehrung_Typ6" becomes "Monatskehrung_Mitarbeiter_Typ6"; the 5
// cut off is the length of "_Typ6". A section used through this method has to exist under both
// names.
QString TDMRoutenplanung::mitFilter(const QString& Section) const
{
    if (m_mitarbeiter.isEmpty()) return Section;
    // The type-6 sections carry the employee before their suffix.
    if (Section.endsWith(QLatin1String("_Typ6")))
        return Section.left(Section.size() - 5) + QStringLiteral("_Mitarbeiter_Typ6");
    return Section + QStringLiteral("_Mitarbeiter");
}

std::array<int, 13> TDMRoutenplanung::GetAnzahlObjekteJeKehrungen()
{
    // Thirteen entries, so that the number of sweeps is itself the index; entry 0 stays zero.
    std::array<int, 13> anzahl{};
    SPAnzahl->Close();
    SPAnzahl->SetSQL(SQLContainer->GetSection(mitFilter(QStringLiteral("Anzahl_Kehrungen"))));
    rpParam(SPAnzahl, "Jahr", arbeitsjahr());
    rpParam(SPAnzahl, "Route", aktuelleRoute());
    rpParam(SPAnzahl, "Mitarbeiter", m_mitarbeiter);
    SPAnzahl->ExecQuery();
    for (; !SPAnzahl->Eof(); SPAnzahl->Next()) {
        const int n = SPAnzahl->FieldByName(QStringLiteral("ANZAHLKEHRUNGEN")).AsInteger();
        // Each row adds one to its number: rows with 1, 2, 2 and 12 give 1, 2 and 1 at those
        // places. Numbers outside 1 to 12 are not counted.
        if (n >= 1 && n <= 12) ++anzahl[n];
    }
    SPAnzahl->Close();
    return anzahl;
}

// Here the index starts at zero, January being entry 0, unlike in GetAnzahlObjekteJeKehrungen. The
// other parameters are set once and stay; the loop sets the month and runs the same statement
// twelve times.
std::array<int, 12> TDMRoutenplanung::GetAnzahlObjekteJeMonat()
{
    std::array<int, 12> anzahl{};
    const QString section = planungstyp() == QLatin1String("6")
                                ? QStringLiteral("Anzahl_Kehrungen_pro_Monat_Typ6")
                                : QStringLiteral("Anzahl_Kehrungen_pro_Monat");
    SPAnzahl->Close();
    SPAnzahl->SetSQL(SQLContainer->GetSection(mitFilter(section)));
    rpParam(SPAnzahl, "Jahr", arbeitsjahr());
    rpParam(SPAnzahl, "Route", aktuelleRoute());
    rpParam(SPAnzahl, "Mitarbeiter", m_mitarbeiter);
    for (int m = 1; m <= 12; ++m) {
        rpParam(SPAnzahl, "Monat", m);
        SPAnzahl->ExecQuery();
        if (!SPAnzahl->Eof()) anzahl[m - 1] = SPAnzahl->FieldByName(QStringLiteral("ANZAHL")).AsInteger();
        // The query is closed before it runs again for the next month.
        SPAnzahl->Close();
    }
    return anzahl;
}

// The parts end in a comma and a blank, so they can be joined in any combination. A day list
// ordered by time with sort option 0 gives "T.Datum, T.VonZeit, O.Nummer" once the last two
// characters are cut.
void TDMRoutenplanung::AddObjektListeOrder(const QString& Section)
{
    QString order;
    if ((Section == QLatin1String("Klick_Tag") || Section == QLatin1String("Klick_Tag_Mitarbeiter")) &&
        ReadOptionText(kOptionMitUhrzeit) == QLatin1String("J"))
        order = QStringLiteral("T.Datum, T.VonZeit, ");
    // A value outside 0 to 3 adds nothing. If no other part was added either, the section's
    // statement is used unchanged.
    switch (ReadOptionInt(kOptionKdSort)) {
    case 0:
        order += QStringLiteral("O.Nummer, ");
        break;
    case 1:
        order += QStringLiteral("OJ.Kehrbuch, O.Nummer, ");
        break;
    case 2:
        order += QStringLiteral("O.Kunde, ");
        break;
    case 3:
        order += QStringLiteral("A.Strasse, Person.HNR, Person.HNRTxt, ");
        break;
    default:
        break;
    }
    if (order.isEmpty()) return;
    // The clause is appended, so a section used for lists must not end in an ORDER BY of its own
    // and must provide the table names used above.
    TAObjektListe->SetSelectSQL(TAObjektListe->SelectSQL() + QStringLiteral("\nORDER BY ") +
                                order.left(order.size() - 2));
}

void TDMRoutenplanung::SetObjektListeSQL(const QString& Section)
{
    // Closed before its statement is replaced; oeffneListe opens it again once the parameters are
    // set.
    TAObjektListe->Close();
    TAObjektListe->SetSelectSQL(SQLContainer->GetSection(Section));
    AddObjektListeOrder(Section);
}

// The common path of the Load methods: statement, month, parameters, open. A month of 0 means that
// the section has none. The result is the module's one list set, so the next Load call replaces
// the rows a caller still holds.
data::DataSet* TDMRoutenplanung::oeffneListe(const QString& Section, int Monat, const QVariant& Route,
                                             const QVariant& Anzahl, const QVariant& Datum)
{
    SetObjektListeSQL(Section);
    if (Monat > 0) {
        // The month is the program's own number, never typed text.
        QString sql = TAObjektListe->SelectSQL();
        // The month goes into the text as a quoted literal: for March "?Monat" becomes '3'. It
        // must be done before the parameters are set, because the statement changes here.
        sql.replace(QStringLiteral("?Monat"), QStringLiteral("'%1'").arg(Monat), Qt::CaseInsensitive);
        TAObjektListe->SetSelectSQL(sql);
    }
    // Parameters are offered whether or not the section has them; those a caller leaves out are
    // set to NULL where the section does use them.
    rpParam(TAObjektListe, "Jahr", arbeitsjahr());
    rpParam(TAObjektListe, "Route", Route);
    rpParam(TAObjektListe, "Anzahl", Anzahl);
    rpParam(TAObjektListe, "Datum", Datum);
    rpParam(TAObjektListe, "Mitarbeiter", m_mitarbeiter);
    TAObjektListe->Open();
    return TAObjektListe;
}

data::DataSet* TDMRoutenplanung::LoadObjekteDerRoute()
{
    return oeffneListe(mitFilter(QStringLiteral("Objekte_Einer_Route")), 0, aktuelleRoute(), {}, {});
}

data::DataSet* TDMRoutenplanung::LoadObjekteNachAnzahl(int Anzahl)
{
    return oeffneListe(mitFilter(QStringLiteral("Objekte_Nach_Anzahl_Kehrungen")), 0, aktuelleRoute(), Anzahl,
                       {});
}

data::DataSet* TDMRoutenplanung::LoadMonatskehrung(int Monat)
{
    const QString section = planungstyp() == QLatin1String("6") ? QStringLiteral("Monatskehrung_Typ6")
                                                                : QStringLiteral("Monatskehrung");
    data::DataSet* liste = oeffneListe(mitFilter(section), Monat, aktuelleRoute(), {}, {});
    leseZeitenMonat(Monat, aktuelleRoute());
    return liste;
}

data::DataSet* TDMRoutenplanung::LoadMonatOhneTermin(int Monat)
{
    // No route is passed here, unlike in LoadMonatOhneTerminInRoute, which limits its list to the
    // current one.
    data::DataSet* liste = oeffneListe(mitFilter(QStringLiteral("Klick_Monatsname")), Monat, {}, {}, {});
    leseZeitenMonat(Monat, {});
    return liste;
}

data::DataSet* TDMRoutenplanung::LoadMonatOhneTerminInRoute(int Monat)
{
    data::DataSet* liste =
        oeffneListe(mitFilter(QStringLiteral("Klick_Monatsname_In_Route")), Monat, aktuelleRoute(), {}, {});
    leseZeitenMonat(Monat, {});
    return liste;
}

// The day is passed as a timestamp at midnight, and the day's times are read once the list is
// open.
data::DataSet* TDMRoutenplanung::LoadTagesObjekte(const QDate& Datum)
{
    data::DataSet* liste =
        oeffneListe(mitFilter(QStringLiteral("Klick_Tag")), 0, {}, {}, QDateTime(Datum, QTime(0, 0)));
    leseZeitenTag(Datum);
    return liste;
}

// Runs just when the option is set to J. Otherwise the three totals keep what they held before, so
// they are meaningful with this option alone.
void TDMRoutenplanung::leseZeitenMonat(int Monat, const QVariant& Route)
{
    if (ReadOptionText(kOptionRouteZeit) != QLatin1String("J")) return;
    const TKehrzeit zeit = m_termine->GetKehrzeitMonat(QString(), m_mitarbeiter, arbeitsjahr(), Monat, Route);
    m_anzahlLeistungen = zeit.AnzahlLeistungen;
    m_kehrzeit = zeit.Kehrzeit;
    m_schmutzzeit = zeit.Schmutzzeit;
}

void TDMRoutenplanung::leseZeitenTag(const QDate& Datum)
{
    if (ReadOptionText(kOptionRouteZeit) != QLatin1String("J")) return;
    const TKehrzeit zeit = m_termine->GetKehrzeitTag(QString(), m_mitarbeiter, Datum);
    m_anzahlLeistungen = zeit.AnzahlLeistungen;
    m_kehrzeit = zeit.Kehrzeit;
    m_schmutzzeit = zeit.Schmutzzeit;
}

void TDMRoutenplanung::VerschiebeKehrmonat(const QStringList& Objekte, int Von, int Nach)
{
    // Months outside 1 to 12 would index past the schedule text, and moving a month onto itself
    // changes nothing.
    if (Von < 1 || Von > 12 || Nach < 1 || Nach > 12 || Von == Nach) return;
    for (const QString& objekt : Objekte) {
        // The set holds the year's services of one object, so it is closed and opened again with
        // new parameters for the next one.
        TALeistung->Close();
        rpParam(TALeistung, "Jahr", arbeitsjahr());
        rpParam(TALeistung, "Objekt", objekt);
        TALeistung->Open();
        for (TALeistung->First(); !TALeistung->Eof(); TALeistung->Next()) {
            // Rows lacking one of the two schedules are passed over, because the actual schedule
            // and the plan are written together.
            if (NamedIsNull(TALeistung, "KEHRUNG") || NamedIsNull(TALeistung, "KEHRUNGPLAN")) continue;
            QString kehrung = NamedText(TALeistung, "KEHRUNG");
            QString plan = NamedText(TALeistung, "KEHRUNGPLAN");
            if (kehrung.size() < 12 || plan.size() < 12) continue;
            // The single | is deliberate: both calls must run, while || would skip the plan as
            // soon as the schedule had been moved. A row counts as changed when one of the two
            // was.
            const bool geaendert = rpVerschiebe(kehrung, Von, Nach) | rpVerschiebe(plan, Von, Nach);
            if (!geaendert) continue;
            TALeistung->Edit();
            SetNamed(TALeistung, "KEHRUNG", kehrung);
            SetNamed(TALeistung, "KEHRUNGPLAN", plan);
            TALeistung->Post();
            // Set just after a row was really posted, so a call that moves nothing leaves the
            // module unmodified.
            SetModified(true);
        }
        TALeistung->Close();
    }
}

// The caller sets the parameters first. The procedure's effect stays in the query's transaction,
// so the module is marked as modified and the change still waits to be saved.
void TDMRoutenplanung::runProzedur(TZPQuery* Query)
{
    Query->ExecQuery();
    Query->Close();
    SetModified(true);
}

void TDMRoutenplanung::SetDefaultRoutenTermine(const QString& Mitarbeiter)
{
    // An empty name is passed as NULL, as in the rows for shared dates.
    rpParam(SPMitarbeiterDefault, "Mitarbeiter", rpText(Mitarbeiter));
    rpParam(SPMitarbeiterDefault, "Jahr", arbeitsjahr());
    runProzedur(SPMitarbeiterDefault);
}

void TDMRoutenplanung::ResetMitarbeiterRoute()
{
    rpParam(SPResetMitarbeiterRoute, "Route", aktuelleRoute());
    rpParam(SPResetMitarbeiterRoute, "Jahr", arbeitsjahr());
    runProzedur(SPResetMitarbeiterRoute);
}

void TDMRoutenplanung::SetzeHKTarif(const QString& Tarif, const QVariant& Route, bool Overwrite)
{
    rpParam(SPSetHKTarif, "Tarif", Tarif);
    rpParam(SPSetHKTarif, "Jahr", arbeitsjahr());
    // An invalid and a null route both reach the procedure as NULL.
    rpParam(SPSetHKTarif, "Route", Route.isValid() && !Route.isNull() ? Route : QVariant());
    rpParam(SPSetHKTarif, "Overwrite", Overwrite ? 1 : 0);
    runProzedur(SPSetHKTarif);
}

// Works on the current route and overwrites its codes M1 to M12. The dates are loaded afresh, for
// the employee now selected.
void TDMRoutenplanung::BerechneTagesregel(const TSelDays& Tage)
{
    OpenRouteTermine();
    TMonatsDaten termine;
    // The row for twelve sweeps is the one with a date for each month. Without it the dates keep
    // their initial values and the rule is computed from those.
    if (TATermine->Locate(QStringLiteral("ANZAHLKEHRUNGEN"), 12))
        for (int m = 1; m <= 12; ++m)
            termine[m - 1] = TATermine->FieldByName(QStringLiteral("TERMIN%1").arg(m))->Value();
    TMonatsCodes alt;
    // The old codes are collected before the edit, because the calculation takes them as input
    // too. Fields count months from 1, the arrays from 0.
    for (int m = 1; m <= 12; ++m)
        alt[m - 1] = TAMaster->FieldByName(QStringLiteral("M%1").arg(m))->Value();
    const TMonatsCodes codes = TagesregelCodes(Tage, planungstyp(), termine, alt);
    TAMaster->Edit();
    for (int m = 1; m <= 12; ++m)
        TAMaster->FieldByName(QStringLiteral("M%1").arg(m))->SetValue(codes[m - 1]);
    TAMaster->Post();
}

void TDMRoutenplanung::BerechneAlleTagesregeln(const TSelDays& Tage)
{
    if (!TAMaster->Active()) TAMaster->Open();
    // The keys are gathered first, since BerechneTagesregel edits and posts in TAMaster, which
    // must not happen while the loop is walking through it. The route filter applies: routes it
    // hides are not recalculated.
    QVariantList routen;
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
        const QString typ = NamedText(TAMaster, "PLANUNGSTYP");
        if (typ == QLatin1String("4") || typ == QLatin1String("5") || typ == QLatin1String("6") ||
            typ == QLatin1String("7"))
            routen << NamedValue(TAMaster, "ID");
    }
    for (const QVariant& route : std::as_const(routen)) {
        // A route that can no longer be found is skipped. The search also makes the route current,
        // which BerechneTagesregel depends on; afterwards the last route found stays current.
        if (!TAMaster->Locate(QStringLiteral("ID"), route)) continue;
        TATermine->Close();
        BerechneTagesregel(Tage);
    }
}

void TDMRoutenplanung::TagesregelText(const QString& Spalte, QString& Text) const
{
    const data::Field* feld = TAMaster->Active() ? TAMaster->FindField(Spalte) : nullptr;
    // The leading colons call the free function; without them the name would mean this method.
    // Text is both input and result, and a closed set or an unknown column passes NULL as the
    // value.
    Text = ::TagesregelText(planungstyp(), feld ? feld->Value() : QVariant(), Text);
}

// Computes proposals from the route's codes and returns them; neither the route nor its dates are
// written here.
TMonatsFelder TDMRoutenplanung::BerechneRoutentermine(const TSelDays& Tage, int Woche, int Wochentag,
                                                      const TMonatsFelder& Felder)
{
    TMonatsCodes m;
    for (int i = 1; i <= 12; ++i)
        m[i - 1] = TAMaster->FieldByName(QStringLiteral("M%1").arg(i))->Value();
    std::array<int, 12> anzahl{};
    const QString typ = planungstyp();
    // The monthly counts cost twelve queries, so they are fetched just for type 2 with a week from
    // 1 to 4 and a weekday from 0 to 4. In the other cases the calculation gets zeros.
    if (typ == QLatin1String("2") && Woche >= 1 && Woche <= 4 && Wochentag >= 0 && Wochentag <= 4)
        anzahl = GetAnzahlObjekteJeMonat();
    return ::BerechneRoutentermine(Tage, typ, m, Woche, Wochentag, anzahl, Felder);
}
