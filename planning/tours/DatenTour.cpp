/*
 * Keeps the tours of one working year and assigns objects to them. An object's year row has six
 * numbered sets of columns (TOURn, KGn, SORTn), so a write to one of them first needs a number
 * from 1 to 6. TAMaster is the shared cursor on the tours: methods position it by ID, then edit
 * that row or open TAObjekte for its objects. Object lists are filled from TAObjekte, changed on
 * screen and written back row by row. A sort value holds place and time together: 3.0415 is place
 * 3 at minute 415, 06:55.
 */
#include "planning/tours/DatenTour.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPRecordHolder.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "planning/tours/TourListe.h"
#include "planning/tours/TourStatements.h"
#include "platform/data/Field.h"

#include <QRegularExpression>
#include <QTime>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kOptionJahr = 1;
// The four planning options must stay consecutive: OptionChanged tests them as one range from
// kOptionStartzeit to kOptionPauseStop.
constexpr int kOptionStartzeit = 58;
constexpr int kOptionWegzeit = 59;
constexpr int kOptionPauseStart = 60;
constexpr int kOptionPauseStop = 61;
// The object list stops taking tours once it shows more than this many objects.
constexpr int kMaxListenObjekte = 500;
// Marks a summary row in column 0, where object rows carry their object number.
const QString kSumme = QStringLiteral("SUMME");

// The query belongs to the owner as a direct child, which is how ApplyTransaction finds it and
// gives it the transaction.
TZPQuery* tmQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

TZPDataSet* tmDataSet(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    ds->SetTag(1);
    return ds;
}

// The value stays set on the query until the next call, so a caller that runs a query again must
// set each parameter that differs.
void tmParam(TZPQuery* q, const char* name, const QVariant& value)
{
    q->ParamByName(QString::fromLatin1(name)).SetValue(value);
}

// For statements whose result nobody reads. If ExecQuery throws, Close is not reached; MoveTours
// closes its query itself in that case.
void tmRun(TZPQuery* q)
{
    q->ExecQuery();
    q->Close();
}

// An empty text becomes null, so the database gets NULL and not an empty string.
QVariant tmText(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// "hh:mm" of an option as minutes after midnight: hours are characters 1-2, minutes 4-5. An empty text
// gives the default; a text that fails keeps what converted before the failure.
int tmOptionszeit(const QString& text, int vorgabe)
{
    if (text.isEmpty()) return vorgabe;
    bool ok = false;
    // "07:30" gives 420 + 30 = 450 and "07:xx" gives 420. "7:30" gives the default, because its
    // first two characters "7:" are no number.
    const int stunden = text.mid(0, 2).toInt(&ok);
    if (!ok) return vorgabe;
    const int ergebnis = stunden * 60;
    const int minuten = text.mid(3, 2).toInt(&ok);
    return ok ? ergebnis + minuten : ergebnis;
}

// A null item is no summary row. Loops over a list ask this before they read other columns, since
// a summary row puts its figures under captions meant for object data.
bool tmIstSumme(const QTreeWidgetItem* item)
{
    return item && item->text(0) == kSumme;
}

// A missing item, a column that was not found (negative index) and a text that is no number all
// give the value of leer, so the caller picks one that cannot be a real entry.
int tmItemZahl(const QTreeWidgetItem* item, int spalte, int leer)
{
    if (!item || spalte < 0) return leer;
    bool ok = false;
    const int wert = item->text(spalte).trimmed().toInt(&ok);
    return ok ? wert : leer;
}

// A sort text goes into the statement: only column names, each optionally ASC or DESC, separated by
// commas.
void tmPruefeSortierung(const QString& text)
{
    // "Ort, Adresse desc" passes; "O.Ort", "1" and "Ort;" fail. An empty text fails too, so
    // callers test for it first and treat it as no sorting wish.
    static const QRegularExpression erlaubt(
        QStringLiteral(
            R"(^\s*[A-Za-z_][A-Za-z0-9_]*(\s+(ASC|DESC))?(\s*,\s*[A-Za-z_][A-Za-z0-9_]*(\s+(ASC|DESC))?)*\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!erlaubt.match(text).hasMatch())
        throw ERuVexaError(
            QStringLiteral("Die Sortierung \"%1\" ist ungültig: erlaubt sind nur Spaltennamen.").arg(text));
}

// The suspended list and data-set controls come back however the fill ends.
class ListenSperre
{
public:
    // The list may be null, the data set may not. Sorting is switched off because rows are
    // appended in the order of the tours, each block followed by its summary row, and a sorting
    // widget would move them while they are being filled.
    ListenSperre(QTreeWidget* liste, data::DataSet* ds) : m_liste(liste), m_ds(ds)
    {
        if (m_liste) {
            m_sortiert = m_liste->isSortingEnabled();
            m_liste->setSortingEnabled(false);
            m_liste->setUpdatesEnabled(false);
        }
        m_ds->DisableControls();
    }
    ~ListenSperre()
    {
        m_ds->EnableControls();
        if (m_liste) {
            m_liste->setUpdatesEnabled(true);
            // Switching sorting back on makes Qt sort at once by the current column, so this comes
            // last, when all rows are complete.
            m_liste->setSortingEnabled(m_sortiert);
        }
    }
    // A copy would run the destructor twice and enable the controls once too often.
    ListenSperre(const ListenSperre&) = delete;
    ListenSperre& operator=(const ListenSperre&) = delete;

private:
    QTreeWidget* m_liste;
    data::DataSet* m_ds;
    bool m_sortiert = false;
};

} // namespace

// ------------------------------------------------------------------------------------------ module

TDMTour::TDMTour(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMTour"));
    // Read before the data sets are set up, since TAObjektTour takes the year as a parameter
    // further down.
    m_jahr = ReadOptionInt(kOptionJahr);

    // The tours do not follow the object: only the object's row is a detail of the master module.
    TAMaster->SetDataSource(nullptr);
    TAMaster->SetSelectSQL(kTourMasterSelect);
    TAMaster->SetRefreshSQL(kTourMasterRefresh);
    // The insert writes AKTIVIERT as a fixed 'J', whatever the field holds, and leaves out JAHR,
    // which is no column of TOUR here. Switching a tour off therefore needs an update.
    TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) "
                                          "VALUES (:ID, :BEZEICHNUNG, :KEHRTAG, :ZUORDNUNG, 'J')"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE TOUR SET BEZEICHNUNG = :BEZEICHNUNG, KEHRTAG = :KEHRTAG, ZUORDNUNG = :ZUORDNUNG, "
        "AKTIVIERT = :AKTIVIERT WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM TOUR WHERE ID = :OLD_ID"));
    TAMaster->SetTag(1);
    TAMaster->AddField<data::IntegerField>(QStringLiteral("Jr"), data::FieldKind::Calculated);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    // Has an effect only while SetTourFilter has switched filtering on.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAMasterFilterRecord(ds, accept); };
    // A new tour belongs to the working year, so that its refresh reads that year's date.
    TAMaster->OnNewRecord = [this](data::DataSet& ds) { SetNamed(ds, "JAHR", m_jahr); };
    BindErrorEvents(TAMaster);

    // The objects of the tour on which the master stands. LocateTour moves TAMaster first and
    // opens this data set afterwards.
    TAObjekte = tmDataSet(this, "TAObjekte", kTourObjekteSelect);
    TAObjekte->SetDataSource(SRMaster);
    TAObjekte->SetFetchAllOnOpen(true);

    TAObjektTour = tmDataSet(this, "TAObjektTour", kObjektTourSelect);
    TAObjektTour->SetRefreshSQL(kObjektTourRefresh);
    TAObjektTour->SetUpdateSQL(kObjektTourUpdate);
    TAObjektTour->SetDataSource(MSMaster);
    // This parameter is set here and in OptionChanged, not at each opening as OpenMaster does for
    // TAMaster.
    TAObjektTour->ParamByName(QStringLiteral("TOURJAHR")).SetValue(m_jahr);
    TAObjektTour->AddField<data::StringField>(QStringLiteral("StrArbeitsstatus"), data::FieldKind::Calculated)
        ->SetSize(15);
    TAObjektTour->BeforePost = [this](data::DataSet& ds) { TAObjektTourBeforePost(ds); };
    TAObjektTour->AfterOpen = [this](data::DataSet& ds) { TAObjektTourAfterOpen(ds); };
    TAObjektTour->OnCalcFields = [this](data::DataSet& ds) { TAObjektTourCalcFields(ds); };
    BindErrorEvents(TAObjektTour);
    BindStateChange(TAObjektTour);

    // Rows are filled by name in fuegeListenzeileHinzu: a definition gets its value from the
    // TAObjekte field of the same name, and one without a counterpart there stays empty.
    TAListe = new TZPMemTab(this);
    TAListe->setObjectName(QStringLiteral("TAListe"));
    data::FieldDefList& defs = TAListe->FieldDefs();
    defs.Add(QStringLiteral("OBJEKT"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("TITELNAME"), data::FieldType::String, 120);
    defs.Add(QStringLiteral("ADRESSE"), data::FieldType::String, 120);
    defs.Add(QStringLiteral("PLZ"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("ORT"), data::FieldType::String, 40);
    defs.Add(QStringLiteral("KEHRBUCH"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("TOURFOLGE"), data::FieldType::String, 10);
    defs.Add(QStringLiteral("VONZEIT"), data::FieldType::Integer);
    defs.Add(QStringLiteral("BISZEIT"), data::FieldType::Integer);
    // A float, because the digits after the point carry the time of day.
    defs.Add(QStringLiteral("SORTNR"), data::FieldType::Float);
    for (const char* name : {"KEHRGANGNR", "TOURID", "MONAT", "ANZAHLLEISTUNGEN", "ZEIT"})
        defs.Add(QString::fromLatin1(name), data::FieldType::Integer);
    TAListe->AddField<data::StringField>(QStringLiteral("Uhrzeit"), data::FieldKind::Calculated)->SetSize(10);
    TAListe->OnCalcFields = [this](data::DataSet& ds) { TAListeCalcFields(ds); };

    // The clipboard between CopyTourZuordnung and PasteTourZuordnung. It takes a row when
    // StoreFromDataSet is called.
    SHObjekt = new TZPRecordHolder(this);
    SHObjekt->setObjectName(QStringLiteral("SHObjekt"));
    SHObjekt->SetActive(false);
    SHObjekt->SetStoreManuell(true);
    // Five prefixes with the numbers 1 to 6 give 30 names, TOUR1 to SORT6, and three single names
    // follow. A value that is to be pasted must be listed here, or kopierterWert finds nothing for
    // it.
    QStringList gehalten;
    for (const char* prefix : {"TOUR", "KG", "DATUM", "MA", "SORT"})
        for (int n = 1; n <= 6; ++n)
            gehalten << QString::fromLatin1(prefix) + QString::number(n);
    gehalten << QStringLiteral("KEHRGANG") << QStringLiteral("TOURFOLGE") << QStringLiteral("KEHRBUCH");
    SHObjekt->SetFieldNames(gehalten);

    SPWriteObjekteTermine =
        tmQuery(this, "SPWriteObjekteTermine",
                QStringLiteral("EXECUTE PROCEDURE SET_TOURENDATUM(:OBJEKT, :JAHR, NULL, 1)"));
    SPMoveKehrMonat = tmQuery(this, "SPMoveKehrMonat",
                              QStringLiteral("EXECUTE PROCEDURE MOVETOKEHRMONAT(:OBJEKT, :JAHR, 1)"));
    SPGetKehrgangZeit =
        tmQuery(this, "SPGetKehrgangZeit",
                QStringLiteral(
                    "SELECT WEGZEIT, KEHRZEIT FROM GET_KEHRGANGZEIT(:OBJEKT, :JAHR, :KEHRGANG, NULL, NULL)"));
    SPSetZeit = tmQuery(this, "SPSetZeit",
                        QStringLiteral("EXECUTE PROCEDURE SET_TOURZEIT(:OBJEKT, :JAHR, :KEHRGANG)"));
    SPWriteTourDatum = tmQuery(this, "SPWriteTourDatum",
                               QStringLiteral("EXECUTE PROCEDURE WRITE_TOURENDATUM(:TOUR, :JAHR)"));
    SPUpdObjStatus = tmQuery(this, "SPUpdObjStatus",
                             QStringLiteral("EXECUTE PROCEDURE UPDATE_OBJEKTSTATUS(:Objekt, :JAHR)"));
    // Has no WHERE: it sets the flag of every tour in the table. SetActivation runs SPDeaktTour2
    // after it where used tours are to stay active.
    SPDeaktTour = tmQuery(this, "SPDeaktTour", QStringLiteral("UPDATE Tour SET Aktiviert=:AKTIVIERT;"));
    // Switches on the tours that appear in at least one of the six tour columns in the given year.
    SPDeaktTour2 =
        tmQuery(this, "SPDeaktTour2",
                QStringLiteral("UPDATE Tour SET Aktiviert='J' WHERE EXISTS (SELECT 1 FROM Objekt_Jahr OJ "
                               "WHERE OJ.Jahr=:JAHR AND Tour.ID IN (OJ.Tour1, OJ.Tour2, OJ.Tour3, OJ.Tour4, "
                               "OJ.Tour5, OJ.Tour6))"));
    // These two stay empty until use: the column names Tour1 to Tour6 cannot be passed as
    // parameters, so the statement text is built for each row.
    SPMoveObjektTour = tmQuery(this, "SPMoveObjektTour", QString());
    SPChangeObjekt = tmQuery(this, "SPChangeObjekt", QString());
    // Counts the object rows of the year that name the tour in any of the six columns;
    // DeactivateTours refuses a tour when the count is above zero.
    m_spTourBelegt = tmQuery(this, "SPTourBelegt",
                             QStringLiteral("SELECT COUNT(*) FROM Objekt_Jahr WHERE Jahr=:JAHR AND :TOUR IN "
                                            "(Tour1, Tour2, Tour3, Tour4, Tour5, Tour6)"));

    ReadPlanningOptions();
}

TDMTour::~TDMTour()
{
    // From here on no progress call reaches the callback while the base class is being torn down.
    OnProgress = nullptr;
}

void TDMTour::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    // Finds the queries by type among the direct children, so a new query made with tmQuery is
    // included without a change here. A new data set must be added to the list below by hand.
    // TAListe lives in memory and needs no transaction.
    for (TZPQuery* q : findChildren<TZPQuery*>(QString(), Qt::FindDirectChildrenOnly))
        q->SetTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAObjekte, TAObjektTour})
        ds->SetTransaction(Transaction);
}

void TDMTour::OptionChanged(int Number, const QVariant& Value)
{
    TDMVaterMaster::OptionChanged(Number, Value);
    if (Number == kOptionJahr) {
        bool ok = false;
        const int jahr = Value.toString().trimmed().toInt(&ok);
        // A text that is no number keeps the current year, and an unchanged year spares the
        // reopening.
        if (!ok || jahr == m_jahr) return;
        m_jahr = jahr;
        // The parameter is set even when the data set is closed, so that a later opening reads the
        // new year. The year of TAMaster is set by OpenMaster.
        TAObjektTour->ParamByName(QStringLiteral("TOURJAHR")).SetValue(m_jahr);
        if (TAMaster->Active()) ReopenMaster();
        if (TAObjektTour->Active()) ReopenDataSet(TAObjektTour);
    } else if (Number >= kOptionStartzeit && Number <= kOptionPauseStop) {
        ReadPlanningOptions();
    }
}

void TDMTour::PostEdits()
{
    TDMVaterMaster::PostEdits();
    // Posting runs TAObjektTourBeforePost, which rebuilds KEHRGANG from the KG fields. In browse
    // state there is nothing to post.
    if (TAObjektTour->State() == data::DataSetState::Edit ||
        TAObjektTour->State() == data::DataSetState::Insert)
        TAObjektTour->Post();
}

// Gives no number: a tour gets its number in AppendTour, either the one asked for or the highest
// plus one.
void TDMTour::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

// All four values are kept in minutes. Without usable options the travel time is 0, the day starts
// at 360 (06:00), and both pause bounds are 0, which makes a pause of zero length.
void TDMTour::ReadPlanningOptions()
{
    bool ok = false;
    const int wegzeit = ReadOptionText(kOptionWegzeit).trimmed().toInt(&ok);
    m_wegzeit = ok ? wegzeit : 0;
    m_tagesbeginn = tmOptionszeit(ReadOptionText(kOptionStartzeit), 360);
    m_pauseStart = tmOptionszeit(ReadOptionText(kOptionPauseStart), 0);
    m_pauseEnde = tmOptionszeit(ReadOptionText(kOptionPauseStop), 0);
}

// Leaves an open master and its position alone. The year has to be set before Open, because the
// statement reads it then.
void TDMTour::OpenMaster()
{
    if (TAMaster->Active()) return;
    TAMaster->ParamByName(QStringLiteral("JAHR")).SetValue(m_jahr);
    TAMaster->Open();
}

// Needed after a change of year or of the rows behind the cursor. The current position is given
// up, so callers must locate their tour again.
void TDMTour::ReopenMaster()
{
    TAMaster->Close();
    OpenMaster();
}

QTreeWidget* TDMTour::GemerkteListe() const
{
    return m_liste.data();
}

// LoadTourList stores its list here so that DeactivateTours can later take the rows of
// switched-off tours out of it.
void TDMTour::MerkeListe(QTreeWidget* Liste)
{
    m_liste = Liste;
}

void TDMTour::Fortschritt(const QString& Text, int Wert)
{
    bool abbrechen = false;
    if (OnProgress) OnProgress(Text, Wert, abbrechen);
}

// On success TAMaster stands on the tour, and callers edit that row without another search. After
// a false result the position must not be relied on.
bool TDMTour::FindeTour(int Nummer)
{
    OpenMaster();
    return TAMaster->Locate(QStringLiteral("ID"), Nummer);
}

// ------------------------------------------------------------------------------------------ tours

void TDMTour::OpenTouren(bool Open)
{
    if (Open) {
        OpenMaster();
        TAObjektTour->Open();
    } else {
        TAObjektTour->Close();
        TAMaster->Close();
    }
}

void TDMTour::AppendTour(int Nummer)
{
    OpenMaster();
    // -1 asks for the next number: with the IDs 1, 2 and 7 it is 8, in an empty table 1. Any other
    // number is used as it is, so the caller must have checked that it is free.
    if (Nummer == -1) {
        int letzte = 0;
        for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next())
            letzte = std::max(letzte, NamedValue(TAMaster, "ID").toInt());
        Nummer = letzte + 1;
    }
    TAMaster->Append();
    SetNamed(TAMaster, "ID", Nummer);
    // Name and KEHRTAG start out equal to the number; EditSelectedTours can change both later.
    SetNamed(TAMaster, "BEZEICHNUNG", QString::number(Nummer));
    SetNamed(TAMaster, "KEHRTAG", Nummer);
    SetNamed(TAMaster, "AKTIVIERT", QStringLiteral("J"));
    TAMaster->Post();
}

// Returns the ID of the current row and not the argument, because with -1 the number is not known
// until AppendTour has found it.
int TDMTour::LocateOrCreateTour(int Nummer)
{
    if (!FindeTour(Nummer)) AppendTour(Nummer);
    return NamedValue(TAMaster, "ID").toInt();
}

// Takes the tour after Vorherige and appends it if needed. An existing ZUORDNUNG or KEHRTAG is
// kept. A tour just appended already has its own number as KEHRTAG, so Tageszaehler reaches
// existing tours without one.
int TDMTour::PrepareNextTour(int Vorherige, int Tageszaehler, const QString& Zuordnung)
{
    const int nummer = Vorherige + 1;
    if (!FindeTour(nummer)) AppendTour(nummer);
    TAMaster->Edit();
    if (NamedText(TAMaster, "ZUORDNUNG").isEmpty() && !Zuordnung.isEmpty())
        SetNamed(TAMaster, "ZUORDNUNG", Zuordnung);
    if (NamedIsNull(TAMaster, "KEHRTAG")) SetNamed(TAMaster, "KEHRTAG", Tageszaehler);
    SetNamed(TAMaster, "AKTIVIERT", QStringLiteral("J"));
    TAMaster->Post();
    return NamedValue(TAMaster, "ID").toInt();
}

// With NachID, Nummer is a tour ID; otherwise it is a number from 1 to 6 that picks the column
// TOURn in the current row of TAObjektTour. Where no tour is found TAObjekte stays closed, and
// callers take that as "no objects".
void TDMTour::LocateTour(int Nummer, bool NachID, const QString& Sortierung)
{
    TAObjekte->Close();
    if (!Sortierung.isEmpty()) {
        tmPruefeSortierung(Sortierung);
        QString sql = TAObjekte->SelectSQL();
        // The old ORDER BY is cut off before the new one is added, so repeated calls do not pile
        // up. SortNr stays the first key: "Ort" gives "ORDER BY SortNr, Ort". The statement keeps
        // this order for later calls with an empty Sortierung.
        const qsizetype order = sql.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
        if (order >= 0) sql.truncate(order);
        TAObjekte->SetSelectSQL(sql.trimmed() + QStringLiteral(" ORDER BY SortNr, ") + Sortierung.trimmed());
    }
    OpenMaster();
    QVariant schluessel;
    if (NachID)
        schluessel = Nummer;
    else if (Nummer >= 1 && Nummer <= 6 && TAObjektTour->Active() && !TAObjektTour->IsEmpty())
        schluessel = NamedValue(TAObjektTour, QStringLiteral("TOUR%1").arg(Nummer).toLatin1().constData());
    if (schluessel.isNull()) return;
    if (TAMaster->Locate(QStringLiteral("ID"), schluessel)) TAObjekte->Open();
}

void TDMTour::LocateTour(int Kehrgang)
{
    LocateTour(Kehrgang, false, QString());
}

// Moves the tour number in a field by one. An empty field counts as 0, so one step up gives tour
// 1. A step to a number without a tour is refused, also when a higher one exists beyond the gap.
void TDMTour::StepTour(data::DataSet* DataSet, const QString& FieldName, bool Up)
{
    if (!DataSet || !DataSet->Active()) return;
    data::Field* feld = DataSet->FindField(FieldName);
    if (!feld) return;
    const int kandidat = (feld->IsNull() ? 0 : feld->AsInteger()) + (Up ? 1 : -1);
    OpenMaster();
    // Tested before Edit, so a refused step does not leave the row in edit state.
    if (!TAMaster->Locate(QStringLiteral("ID"), kandidat)) return;
    DataSet->Edit();
    feld->SetValue(kandidat);
    LocateTour(kandidat, true, QString());
    DataSet->Post();
}

// The procedure writes to the database past the open data set, so the current row is read again
// afterwards; without that the screen would show the old values.
void TDMTour::ExecSetTourendatum(const QString& Objekt)
{
    tmParam(SPWriteObjekteTermine, "OBJEKT", tmText(Objekt));
    tmParam(SPWriteObjekteTermine, "JAHR", m_jahr);
    tmRun(SPWriteObjekteTermine);
    SetModified(true);
    if (TAObjektTour->Active() && !TAObjektTour->IsEmpty()) TAObjektTour->Refresh();
}

// Runs after ExecSetTourendatum when an assignment is pasted, and needs the same refresh for the
// same reason.
void TDMTour::ExecMoveToKehrmonat(const QString& Objekt)
{
    tmParam(SPMoveKehrMonat, "OBJEKT", tmText(Objekt));
    tmParam(SPMoveKehrMonat, "JAHR", m_jahr);
    tmRun(SPMoveKehrMonat);
    SetModified(true);
    if (TAObjektTour->Active() && !TAObjektTour->IsEmpty()) TAObjektTour->Refresh();
}

// Stores the current row and pairs its passes with months. ARBEITSSTATUS has one character per
// month and KEHRGANG one per pass. Status "000000200020" and KEHRGANG "121211" pair pass 2 with
// month 7 and pass 4 with month 11.
bool TDMTour::CopyTourZuordnung()
{
    // Cleared before the first exit, so a copy without a row leaves no months from the last one.
    m_kopierteMonate.fill(0);
    if (!TAObjektTour->Active() || TAObjektTour->IsEmpty()) return false;
    SHObjekt->StoreFromDataSet(TAObjektTour);
    const QString kehrgang = NamedText(TAObjektTour, "KEHRGANG");
    const QString status = NamedText(TAObjektTour, "ARBEITSSTATUS");
    int letzterKehrgang = 0;
    for (int monat = 1; monat <= 12 && monat <= status.size(); ++monat) {
        if (status.at(monat - 1) <= u'1') continue;
        // The search starts after the pass found last, so each pass gets one month at most and
        // both run in ascending order. Months left over when the passes run out are not recorded.
        for (int p = letzterKehrgang + 1; p <= 6; ++p)
            if (p <= kehrgang.size() && kehrgang.at(p - 1) == u'2') {
                m_kopierteMonate[std::size_t(p - 1)] = monat;
                letzterKehrgang = p;
                break;
            }
    }
    // Nothing to paste means no pass and no month with work. One of the two is enough for true.
    return !(kehrgang.isEmpty() && status == QLatin1String("000000000000"));
}

// 0 stands both for a number outside 1 to 6 and for a pass that got no month.
int TDMTour::KopierterMonat(int Kehrgang) const
{
    return Kehrgang >= 1 && Kehrgang <= 6 ? m_kopierteMonate[std::size_t(Kehrgang - 1)] : 0;
}

// The holder gives its contents as lines of the form NAME=value. A name without a value and a name
// that is not held both give an empty text.
QString TDMTour::kopierterWert(const QString& Feld) const
{
    for (const QString& zeile : SHObjekt->FieldNames()) {
        const qsizetype gleich = zeile.indexOf(u'=');
        if (gleich > 0 && zeile.left(gleich).compare(Feld, Qt::CaseInsensitive) == 0)
            return zeile.mid(gleich + 1);
    }
    return {};
}

// Puts the copied passes on the current object. If it has as many months with work as the copy has
// passes, the pattern is taken as it is; otherwise each pass looks for a month near its old one.
void TDMTour::PasteTourZuordnung()
{
    if (!TAObjektTour->Active() || TAObjektTour->IsEmpty()) return;
    const QString kopie = kopierterWert(QStringLiteral("KEHRGANG"));
    TAObjektTour->Edit();
    const int j = int(kopie.leftJustified(6, u' ', true).count(u'2'));
    const QString ziel = NamedText(TAObjektTour, "ARBEITSSTATUS").leftJustified(12, u'0', true);
    int i = 0;
    for (const QChar c : ziel)
        if (c > u'1') ++i;

    QString kehrgang = kopie;
    if (j != i) {
        QString neu = QStringLiteral("111111");
        QString arbeit = ziel;
        for (int p = 1; p <= 6; ++p) {
            const int m = m_kopierteMonate[std::size_t(p - 1)];
            if (m <= 0) continue;
            // Nearest first, and the earlier month before the later at equal distance: for month 7
            // the order is 7, 6, 8, 5, 9, 4, 10. A candidate outside the year becomes 0 and is
            // passed over.
            const int kandidaten[] = {m,
                                      m >= 2 ? m - 1 : 0,
                                      m <= 11 ? m + 1 : 0,
                                      m >= 3 ? m - 2 : 0,
                                      m <= 10 ? m + 2 : 0,
                                      m >= 4 ? m - 3 : 0,
                                      m <= 9 ? m + 3 : 0};
            for (const int k : kandidaten) {
                // The check for 0 must come first, since the index k - 1 would otherwise be -1.
                if (k < 1 || arbeit.at(k - 1) < u'2') continue;
                // The month is used up, so two passes cannot settle on the same one. A pass that
                // finds no month within three stays at '1'.
                arbeit[k - 1] = u'0';
                neu[p - 1] = u'2';
                break;
            }
        }
        kehrgang = neu;
    }
    SetNamed(TAObjektTour, "KEHRGANG", tmText(kehrgang));
    // Padded to six characters so that each position can be read. Blanks become null in the KG
    // fields.
    const QString aktuell = kehrgang.leftJustified(6, u' ', true);
    for (int p = 1; p <= 6; ++p) {
        const QString nr = QString::number(p);
        const QString zeichen = aktuell.mid(p - 1, 1).trimmed();
        // The KG fields count in the end: TAObjektTourBeforePost builds KEHRGANG anew from them
        // when the row is posted.
        SetNamed(TAObjektTour, (QStringLiteral("KG") + nr).toLatin1().constData(), tmText(zeichen));
        const QString tour = kopierterWert(QStringLiteral("TOUR") + nr);
        // A tour number is carried over just for a pass that is switched on and had one in the
        // copy; other TOURn fields keep the target's value.
        if (zeichen == QLatin1String("2") && !tour.isEmpty())
            SetNamed(TAObjektTour, (QStringLiteral("TOUR") + nr).toLatin1().constData(), tour.toInt());
    }
    SetNamed(TAObjektTour, "TOURFOLGE", tmText(kopierterWert(QStringLiteral("TOURFOLGE"))));
    // Posted before the two procedures run, because they work on the stored row and refresh it
    // afterwards.
    TAObjektTour->Post();
    const QString objekt = NamedText(TAObjektTour, "NUMMER");
    ExecSetTourendatum(objekt);
    ExecMoveToKehrmonat(objekt);
}

data::DataSet* TDMTour::ObjektTour()
{
    return TAObjektTour;
}

data::DataSet* TDMTour::TourObjekte()
{
    return TAObjekte;
}

// ------------------------------------------------------------------------------------------ handlers

void TDMTour::TAObjektTourBeforePost(data::DataSet& DataSet)
{
    // KEHRGANG is derived, not entered: with KG2 and KG4 at "2" it becomes "121211". Six times '1'
    // is stored as null, and CopyTourZuordnung counts on this when it asks whether there is
    // anything to paste.
    QString kehrgang = QStringLiteral("111111");
    for (int n = 1; n <= 6; ++n)
        if (NamedText(DataSet, QStringLiteral("KG%1").arg(n).toLatin1().constData()) == QLatin1String("2"))
            kehrgang[n - 1] = u'2';
    SetNamed(DataSet, "KEHRGANG", kehrgang == QLatin1String("111111") ? QVariant() : QVariant(kehrgang));
    for (int n = 1; n <= 6; ++n) {
        const QByteArray name = QStringLiteral("SORT%1").arg(n).toLatin1();
        data::Field* f = NamedField(DataSet, name.constData());
        if (f && !f->IsNull()) f->SetValue(RoundSortValue(f->AsFloat()));
    }
}

void TDMTour::TAObjektTourAfterOpen(data::DataSet& DataSet)
{
    // A null status means that it has not been worked out for this object and year. The procedure
    // writes it, and the refresh brings it into the open row.
    if (DataSet.IsEmpty() || !NamedIsNull(&DataSet, "ARBEITSSTATUS")) return;
    tmParam(SPUpdObjStatus, "OBJEKT", NamedValue(DataSet, "NUMMER"));
    tmParam(SPUpdObjStatus, "JAHR", m_jahr);
    tmRun(SPUpdObjStatus);
    SetModified(true);
    DataSet.Refresh();
}

void TDMTour::TAObjektTourCalcFields(data::DataSet& DataSet)
{
    SetNamed(DataSet, "StrArbeitsstatus", FormatTourMonate(NamedText(DataSet, "ARBEITSSTATUS")));
}

void TDMTour::TAMasterCalcFields(data::DataSet& DataSet)
{
    const int jahr = NamedValue(DataSet, "JAHR").toInt();
    // A row without JAHR reads as 0 and so shows the working year.
    SetNamed(DataSet, "Jr", jahr > 2000 ? jahr : m_jahr);
}

// An empty filter value lets all rows through; the others are compared as exact text, so "5" does
// not match "05".
void TDMTour::TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    Accept = m_filterZuordnung.isEmpty() || m_filterZuordnung == NamedText(DataSet, "ZUORDNUNG");
    if (Accept) Accept = m_filterName.isEmpty() || m_filterName == NamedText(DataSet, "BEZEICHNUNG");
    // With a ZUORDNUNG but no name set, KEHRTAG is not tested: the filter "A" with day "5" shows
    // the tours of "A" on all days.
    if (Accept && (m_filterZuordnung.isEmpty() || !m_filterName.isEmpty()))
        Accept = m_filterKehrtag.isEmpty() || m_filterKehrtag == NamedText(DataSet, "KEHRTAG");
}

void TDMTour::TAListeCalcFields(data::DataSet& DataSet)
{
    const data::Field* sortnr = NamedField(DataSet, "SORTNR");
    SetNamed(DataSet, "Uhrzeit", SortTimeText(sortnr && !sortnr->IsNull() ? sortnr->AsFloat() : 0.0));
}

// ------------------------------------------------------------------------------------------ overview

void TDMTour::LoadTourList(QTreeWidget* Liste)
{
    // A null list is allowed: the tours are then still read and the progress still reported.
    MerkeListe(Liste);
    TBusyCursor sanduhr;
    if (Liste) Liste->clear();
    ReopenMaster();
    const QString text = QStringLiteral("Touren laden");
    // Progress starts with -1, runs through the percentages and ends with -2.
    Fortschritt(text, -1);
    // At least 1, as it is the divisor of the percentage.
    const int anzahl = std::max(1, TAMaster->RecordCount());
    int zeile = 0;
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
        // Tours that are switched off get no row, yet they count in the progress, which is
        // measured against all rows.
        if (Liste && NamedText(TAMaster, "AKTIVIERT") == QLatin1String("J"))
            FillTourListItem(new QTreeWidgetItem(Liste), TAMaster);
        Fortschritt(text, ++zeile * 100 / anzahl);
    }
    Fortschritt(text, -2);
}

void TDMTour::SetTourFilter(const QString& Name, const QString& Kehrtag, const QString& Zuordnung)
{
    m_filterName = Name;
    m_filterKehrtag = Kehrtag;
    m_filterZuordnung = Zuordnung;
    // Switched off first and on again, so that the rows are judged anew by the values just stored.
    // With three empty values filtering stays off.
    TAMaster->SetFiltered(false);
    if (!Name.isEmpty() || !Kehrtag.isEmpty() || !Zuordnung.isEmpty()) TAMaster->SetFiltered(true);
}

// Changes the selected tours by mode: 1 name, 2 one KEHRTAG for all, 3 ZUORDNUNG, 4 KEHRTAG
// counting up, 5 a number as name counting up. An empty or non-positive value leaves the field as
// it is, but the tour is still activated.
void TDMTour::EditSelectedTours(QTreeWidget* Liste, int Modus, const QString& Zuordnung, int Kehrtag,
                                const QString& Name)
{
    if (!Liste) return;
    // The lengths are checked before the first row is edited, so a text that is too long changes
    // no tour.
    if (Modus == 1 && Name.size() > 40)
        throw ERuVexaError(QStringLiteral("Die Bezeichnung einer Tour hat höchstens 40 Zeichen."));
    if (Modus == 3 && Zuordnung.size() > 10)
        throw ERuVexaError(QStringLiteral("Die Zuordnung einer Tour hat höchstens 10 Zeichen."));
    int nummer = 0;
    if (Modus == 5) {
        bool ok = false;
        nummer = Name.trimmed().toInt(&ok);
        if (!ok) return;
    }
    int kehrtag = Kehrtag;
    for (int i = 0; i < Liste->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Liste->topLevelItem(i);
        bool ok = false;
        const int tour = item->text(0).toInt(&ok);
        // FindeTour also moves TAMaster to the row that is edited next. Skipped rows use up no
        // number of the counting modes.
        if (!item->isSelected() || !ok || !FindeTour(tour)) continue;
        TAMaster->Edit();
        switch (Modus) {
        case 1:
            if (!Name.isEmpty()) SetNamed(TAMaster, "BEZEICHNUNG", Name);
            break;
        case 2:
            if (Kehrtag > 0) SetNamed(TAMaster, "KEHRTAG", Kehrtag);
            break;
        case 3:
            if (!Zuordnung.isEmpty()) SetNamed(TAMaster, "ZUORDNUNG", Zuordnung);
            break;
        case 4:
            // Counts in list order: three selected tours with Kehrtag 5 get 5, 6 and 7.
            if (kehrtag > 0) SetNamed(TAMaster, "KEHRTAG", kehrtag++);
            break;
        case 5:
            SetNamed(TAMaster, "BEZEICHNUNG", QString::number(nummer++));
            break;
        default:
            break;
        }
        SetNamed(TAMaster, "AKTIVIERT", QStringLiteral("J"));
        TAMaster->Post();
        FillTourListItem(item, TAMaster);
    }
}

// Finds the columns by caption, so the list may arrange them freely. The indexes are shared
// members: TourOfItem, passOfItem and StoreObjectRow read what the last call left, so it has to
// run for the same list before them.
void TDMTour::findeSpalten(QTreeWidget* Liste)
{
    m_spalteKehrung = ColumnIndexByCaption(Liste, QStringLiteral("KEHRUNG"));
    m_spalteSortierung = ColumnIndexByCaption(Liste, QStringLiteral("SORTIERUNG"));
    m_spalteTour = ColumnIndexByCaption(Liste, QStringLiteral("TOUR"));
    m_spalteUhrzeit = ColumnIndexByCaption(Liste, QStringLiteral("UHRZEIT"));
}

void TDMTour::LoadTourObjects(const QStringList& Touren, QTreeWidget* Liste, const QString& Sortierung)
{
    if (!Liste) return;
    // Checked before the list is cleared, so a bad sort text leaves the old rows on screen.
    if (!Sortierung.isEmpty()) tmPruefeSortierung(Sortierung);
    TBusyCursor sanduhr;
    ListenSperre sperre(Liste, TAListe);
    Liste->clear();
    TAListe->Close();
    TAListe->Open();
    int gesamt = 0;
    for (const QString& text : Touren) {
        bool ok = false;
        const int tour = text.trimmed().toInt(&ok);
        if (!ok) continue;
        // A number without a tour leaves TAObjekte closed; FillTourObjects then returns 0 and adds
        // no summary row.
        LocateTour(tour, true, Sortierung);
        gesamt += FillTourObjects(tour, Liste);
        // Tested after a whole tour, so none is shown in part: 480 objects and then a tour of 40
        // give 520 rows, and the next tour is left out.
        if (gesamt > kMaxListenObjekte) break;
    }
}

void TDMTour::fuegeListenzeileHinzu(QTreeWidget* Liste)
{
    TAListe->Append();
    for (data::Field* f : TAListe->Fields()) {
        // Calculated fields get their value from TAListeCalcFields and take no stored one.
        if (f->Calculated()) continue;
        if (const data::Field* quelle = TAObjekte->FindField(f->FieldName())) f->SetValue(quelle->Value());
    }
    data::Field* sortnr = NamedField(TAListe, "SORTNR");
    if (!sortnr->IsNull()) sortnr->SetValue(RoundSortValue(sortnr->AsFloat()));
    // The travel minutes are added to the time of each object, so the sum in the summary row
    // includes them once per object.
    SetNamed(TAListe, "ZEIT", NamedValue(TAListe, "ZEIT").toInt() + m_wegzeit);

    const double sortwert = sortnr->IsNull() ? 0.0 : sortnr->AsFloat();
    auto* item = new QTreeWidgetItem(Liste);
    item->setText(0, NamedText(TAListe, "OBJEKT"));
    // The order here sets the columns: 1 to 11 are these names, 12 the duration, 13 the place and
    // 14 the time. It must match the captions of the list, by which findeSpalten looks up the
    // columns.
    int spalte = 1;
    for (const char* name : {"TITELNAME", "ADRESSE", "PLZ", "ORT", "VONZEIT", "BISZEIT", "TOURFOLGE",
                             "KEHRBUCH", "KEHRGANGNR", "MONAT", "TOURID"})
        item->setText(spalte++, NamedText(TAListe, name));
    item->setText(spalte++, MinutesText(NamedValue(TAListe, "ZEIT").toInt()));
    // The sort value is split for display: 3.0415 shows 3 here and its time in the next column.
    // StoreObjectRow puts the two together again.
    item->setText(spalte++, QString::number(qint64(std::floor(sortwert))));
    item->setText(spalte, SortTimeText(sortwert));
    TAListe->Post();
}

int TDMTour::FillTourObjects(int Tour, QTreeWidget* Liste)
{
    if (!Liste || !TAObjekte->Active()) return 0;
    findeSpalten(Liste);
    int objekte = 0;
    int leistungen = 0;
    int zeit = 0;
    for (TAObjekte->First(); !TAObjekte->Eof(); TAObjekte->Next()) {
        fuegeListenzeileHinzu(Liste);
        ++objekte;
        // Read from TAListe, whose current row is the one just posted, so ZEIT already contains
        // the travel minutes.
        leistungen += NamedValue(TAListe, "ANZAHLLEISTUNGEN").toInt();
        zeit += NamedValue(TAListe, "ZEIT").toInt();
    }
    int ende = m_tagesbeginn + zeit;
    // With both pause bounds at 0 this adds nothing.
    if (ende > m_pauseEnde) ende += m_pauseEnde - m_pauseStart;
    // The texts go in by position and do not fit the captions of the object rows, which is why
    // other methods skip this row.
    auto* summe = new QTreeWidgetItem(Liste);
    const QStringList texte = {kSumme,
                               QString(),
                               QStringLiteral("Anzahl Objekte:"),
                               QString::number(objekte),
                               QStringLiteral("Anzahl Leistungen:"),
                               QString::number(leistungen),
                               QString(),
                               QString(),
                               QString::number(Tour),
                               MinutesText(zeit),
                               MinutesText(ende)};
    for (int i = 0; i < texte.size(); ++i)
        summe->setText(i, texte.at(i));
    return objekte;
}

// -1 means that the row names no tour; 0 is kept as a number of its own.
int TDMTour::TourOfItem(const QTreeWidgetItem* Item) const
{
    return tmItemZahl(Item, m_spalteTour, -1);
}

// The number becomes part of a column name such as Tour3, so anything outside 1 to 6 is refused
// here, with the text of the cell in the message.
int TDMTour::passOfItem(const QTreeWidgetItem* Item) const
{
    const int kehrgang = tmItemZahl(Item, m_spalteKehrung, 0);
    if (kehrgang < 1 || kehrgang > 6)
        throw ERuVexaError(
            QStringLiteral("Objekt %1: Der Kehrgang \"%2\" ist ungültig; erlaubt sind die Kehrgänge 1 bis 6.")
                .arg(Item ? Item->text(0) : QString(),
                     Item && m_spalteKehrung >= 0 ? Item->text(m_spalteKehrung) : QString()));
    return kehrgang;
}

// Writes tour and sort value of one list row to the columns of its pass. findeSpalten must have
// run for this list. All cells are read and checked before the statement is built, so a bad entry
// throws and writes nothing.
void TDMTour::StoreObjectRow(QTreeWidgetItem* Item)
{
    if (!Item) return;
    const int kehrgang = passOfItem(Item);
    QVariant sortwert;
    if (m_spalteSortierung >= 0) {
        const QString text = Item->text(m_spalteSortierung).trimmed();
        bool ok = false;
        // A decimal comma is accepted as well as a point. An empty cell is no error and leaves the
        // sort value null.
        const double wert = QString(text).replace(u',', u'.').toDouble(&ok);
        if (!text.isEmpty() && !ok)
            throw ERuVexaError(
                QStringLiteral("Objekt %1: Die Sortierung \"%2\" ist keine Zahl.").arg(Item->text(0), text));
        if (ok) sortwert = wert;
    }
    bool mitZeit = false;
    const QString zeit = m_spalteUhrzeit >= 0 ? Item->text(m_spalteUhrzeit).trimmed() : QString();
    // 00:00 counts as no time: nothing is added to the sort value and SPSetZeit is not run.
    if (!zeit.isEmpty() && zeit != QLatin1String("00:00")) {
        const QTime t = QTime::fromString(zeit, QStringLiteral("hh:mm"));
        if (!t.isValid())
            throw ERuVexaError(QStringLiteral("Objekt %1: Die Uhrzeit \"%2\" ist keine gültige Zeit.")
                                   .arg(Item->text(0), zeit));
        // Place 3 and 06:55 give 3 + 415 / 10000 = 3.0415. With an empty place the time alone is
        // stored, as 0.0415.
        sortwert = (sortwert.isNull() ? 0.0 : sortwert.toDouble()) + (t.hour() * 60 + t.minute()) / 10000.0;
        mitZeit = true;
    }
    if (!sortwert.isNull()) sortwert = RoundSortValue(sortwert.toDouble());
    const QString nr = QString::number(kehrgang);
    SPChangeObjekt->SetSQL(QStringLiteral("UPDATE Objekt_Jahr SET Tour") + nr +
                           QStringLiteral(" =:TourID, SORT") + nr +
                           QStringLiteral(" =:SORTNR\nWHERE Objekt=:Objekt AND Jahr=:JAHR"));
    tmParam(SPChangeObjekt, "OBJEKT", Item->text(0));
    tmParam(SPChangeObjekt, "JAHR", m_jahr);
    const int tour = TourOfItem(Item);
    // A row without a tour writes NULL and so takes the object out of its tour for this pass.
    tmParam(SPChangeObjekt, "TOURID", tour >= 0 ? QVariant(tour) : QVariant());
    tmParam(SPChangeObjekt, "SORTNR", sortwert);
    tmRun(SPChangeObjekt);
    // Runs after the update, because the procedure gets just object, year and pass and has to find
    // the new sort value in the table.
    if (mitZeit) {
        tmParam(SPSetZeit, "OBJEKT", Item->text(0));
        tmParam(SPSetZeit, "JAHR", m_jahr);
        tmParam(SPSetZeit, "KEHRGANG", kehrgang);
        tmRun(SPSetZeit);
    }
    SetModified(true);
}

// Gives the start of the next object as the fraction of a sort value, without a place. A Zeitmodus
// of 0 or more is a fixed number of minutes per object. A negative one reads the times of the pass
// from the database, and Zusatzminuten counts in that case alone.
double TDMTour::NextObjectTime(QTreeWidgetItem* Item, int Zeitmodus, int Zusatzminuten, double Sortwert)
{
    int minuten = Zeitmodus;
    if (Zeitmodus < 0) {
        tmParam(SPGetKehrgangZeit, "OBJEKT", Item->text(0));
        tmParam(SPGetKehrgangZeit, "JAHR", m_jahr);
        tmParam(SPGetKehrgangZeit, "KEHRGANG", passOfItem(Item));
        SPGetKehrgangZeit->ExecQuery();
        // If the procedure returns no row, the extra minutes are all that is added.
        minuten = Zusatzminuten;
        if (!SPGetKehrgangZeit->Eof())
            minuten += SPGetKehrgangZeit->FieldByName(QStringLiteral("WEGZEIT")).AsInteger() +
                       SPGetKehrgangZeit->FieldByName(QStringLiteral("KEHRZEIT")).AsInteger();
        SPGetKehrgangZeit->Close();
    }
    // Taking off the whole part drops the place: 2.0405 with 45 minutes gives 0.0450, which is
    // 07:30.
    return RoundSortValue(Sortwert - std::floor(Sortwert) + minuten / 10000.0);
}

// Numbers the objects of each tour in list order and stores them, with start times unless
// Zeitmodus is 0. Each row is written at once, so an exception leaves the rows before it stored.
void TDMTour::WriteSortAndTimes(QTreeWidget* Liste, int Zeitmodus)
{
    if (!Liste) return;
    TBusyCursor sanduhr;
    findeSpalten(Liste);
    if (m_spalteSortierung < 0) return;
    // With times the count starts at place 0 and the start of the day, such as 0.0360; without
    // times it starts at place 1.
    const double start = Zeitmodus != 0 ? m_tagesbeginn / 10000.0 : 1.0;
    const double pauseStart = m_pauseStart / 10000.0;
    const double pauseLaenge = (m_pauseEnde - m_pauseStart) / 10000.0;
    double t = start;
    bool pause = false;
    bool erstes = true;
    int vorigeTour = 0;
    for (int i = 0; i < Liste->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Liste->topLevelItem(i);
        if (tmIstSumme(item)) continue;
        const int tour = TourOfItem(item);
        // A new tour starts again at the first place and time, with its pause still to come.
        if (!erstes && tour != vorigeTour) {
            t = start;
            pause = false;
        }
        erstes = false;
        vorigeTour = tour;
        item->setText(m_spalteSortierung, QString::number(qint64(std::floor(t))));
        if (m_spalteUhrzeit >= 0) item->setText(m_spalteUhrzeit, SortTimeText(t));
        StoreObjectRow(item);
        double n = NextObjectTime(item, Zeitmodus, m_wegzeit, t);
        // The first start after the beginning of the pause moves back by its length, once per
        // tour. With a pause from 12:00 to 12:30 a start at 0.0725 becomes 0.0755, 12:35.
        if (!pause && pauseStart < n) {
            n = RoundSortValue(n + pauseLaenge);
            pause = true;
        }
        // The next place with the new time: 1.0405 and 45 minutes give 2.0450.
        t = RoundSortValue(std::floor(t) + 1 + n);
    }
}

// Inside a tour the two rows just change places on screen, and WriteSortAndTimes stores the new
// order. At the edge of a tour the object goes to the neighbouring tour, and this is stored at
// once while the row stays where it is.
void TDMTour::MoveObjectInList(QTreeWidget* Liste, bool Aufwaerts)
{
    if (!Liste) return;
    QTreeWidgetItem* item = Liste->currentItem();
    if (!item || !item->isSelected() || tmIstSumme(item)) return;
    findeSpalten(Liste);
    const int index = Liste->indexOfTopLevelItem(item);
    const int schritt = Aufwaerts ? -1 : 1;
    QTreeWidgetItem* nachbar = Liste->topLevelItem(index + schritt);
    if (!nachbar) return;
    const int tour = TourOfItem(item);
    if (!tmIstSumme(nachbar) && TourOfItem(nachbar) == tour) {
        QTreeWidgetItem* kopie = item->clone();
        // The copy goes in while the old row is still there, hence index + 2 on the way down: a
        // row at 4 is inserted at 6 and stands at 5 once the old one is gone.
        Liste->insertTopLevelItem(Aufwaerts ? index - 1 : index + 2, kopie);
        delete Liste->takeTopLevelItem(Liste->indexOfTopLevelItem(item));
        Liste->clearSelection();
        Liste->setCurrentItem(kopie);
        kopie->setSelected(true);
        Liste->scrollToItem(kopie);
        return;
    }
    // A summary row is no object: the neighbouring tour is that of the nearest object beyond it.
    for (int i = index + schritt; i >= 0 && i < Liste->topLevelItemCount(); i += schritt) {
        QTreeWidgetItem* anderes = Liste->topLevelItem(i);
        if (tmIstSumme(anderes)) continue;
        const int neueTour = TourOfItem(anderes);
        // The nearest object names no tour or belongs to the same one, so there is no tour to move
        // to.
        if (neueTour < 0 || neueTour == tour) return;
        const QString alt = item->text(m_spalteTour);
        item->setText(m_spalteTour, QString::number(neueTour));
        try {
            StoreObjectRow(item);
        } catch (...) {
            // If storing fails, the old number goes back into the cell, so the list keeps showing
            // what the database holds.
            item->setText(m_spalteTour, alt);
            throw;
        }
        return;
    }
}

// Moves the selected objects to one tour and tells whether any row changed. A text that is no
// number, or a negative one, throws before the first row is touched.
bool TDMTour::MoveObjectsToTour(const QString& Tour, QTreeWidget* Liste)
{
    if (!Liste) return false;
    bool ok = false;
    const int ziel = Tour.trimmed().toInt(&ok);
    if (!ok || ziel < 0) throw ERuVexaError(QStringLiteral("\"%1\" ist keine Tournummer.").arg(Tour));
    findeSpalten(Liste);
    if (m_spalteTour < 0) return false;
    bool geaendert = false;
    for (int i = 0; i < Liste->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Liste->topLevelItem(i);
        if (!item->isSelected()) continue;
        if (tmIstSumme(item)) break;
        // Objects already in the target tour are not written again and do not count as a change.
        if (TourOfItem(item) == ziel) continue;
        const QString alt = item->text(m_spalteTour);
        item->setText(m_spalteTour, QString::number(ziel));
        try {
            StoreObjectRow(item);
        } catch (...) {
            item->setText(m_spalteTour, alt);
            throw;
        }
        geaendert = true;
    }
    return geaendert;
}

void TDMTour::WriteTourAppointments(const QVariant& Tour)
{
    TBusyCursor sanduhr;
    // Null is passed on as NULL; anything else is converted to a whole number first.
    tmParam(SPWriteTourDatum, "TOUR", Tour.isValid() && !Tour.isNull() ? QVariant(Tour.toInt()) : QVariant());
    tmParam(SPWriteTourDatum, "JAHR", m_jahr);
    tmRun(SPWriteTourDatum);
    SetModified(true);
}

// Shifts the objects along the list of tours by one. With 3, 4, 5 forwards, those of 4 go to 3 and
// those of 5 to 4; backwards, those of 4 go to 5 and those of 3 to 4. The first tour in the
// direction of travel just receives.
void TDMTour::MoveTours(const QStringList& Touren, bool Vorwaerts)
{
    TBusyCursor sanduhr;
    QStringList reihe = Touren;
    if (!Vorwaerts) std::reverse(reihe.begin(), reihe.end());
    QStringList nichtVerschoben;
    bool hatZiel = false;
    int ziel = 0;
    for (const QString& text : std::as_const(reihe)) {
        bool ok = false;
        const int tour = text.trimmed().toInt(&ok);
        if (!ok) continue;
        if (!hatZiel) {
            ziel = tour;
            hatZiel = true;
            continue;
        }
        LocateTour(tour, true, QString());
        // The objects are collected first, because the updates below change the very rows that
        // TAObjekte selects by tour.
        std::vector<std::pair<QString, QVariant>> objekte;
        if (TAObjekte->Active())
            for (TAObjekte->First(); !TAObjekte->Eof(); TAObjekte->Next())
                objekte.emplace_back(NamedText(TAObjekte, "OBJEKT"), NamedValue(TAObjekte, "KEHRGANGNR"));
        for (const auto& [objekt, kehrgang] : objekte) {
            // One object that cannot be moved must not keep the others where they are; it is reported
            // after the run.
            try {
                const int nr = kehrgang.toInt();
                // Caught a few lines below, so an object without a valid pass is listed in the
                // closing message.
                if (nr < 1 || nr > 6) throw ERuVexaError(QStringLiteral("Der Kehrgang ist ungültig."));
                SPMoveObjektTour->SetSQL(QStringLiteral("UPDATE Objekt_Jahr SET Tour") + QString::number(nr) +
                                         QStringLiteral("=:NeueTour WHERE Objekt=:Objekt AND Jahr=:JAHR"));
                tmParam(SPMoveObjektTour, "NEUETOUR", ziel);
                tmParam(SPMoveObjektTour, "OBJEKT", objekt);
                tmParam(SPMoveObjektTour, "JAHR", m_jahr);
                tmRun(SPMoveObjektTour);
            } catch (const std::exception&) {
                // An exception leaves tmRun before its Close, so the query is closed here for the
                // next object.
                SPMoveObjektTour->Close();
                if (!nichtVerschoben.contains(objekt)) nichtVerschoben << objekt;
            }
            SetModified(true);
        }
        // The tour just emptied is the next target. This order keeps an object from being moved
        // twice in one run.
        ziel = tour;
    }
    if (!nichtVerschoben.isEmpty())
        MessageDlg(QStringLiteral("Folgende Objekte konnten nicht in eine andere Tour verschoben werden:\n") +
                       nichtVerschoben.join(QStringLiteral(", ")),
                   TMsgDlgType::Warning);
}

// Switches tours off one by one. The first tour that still has objects in the working year ends
// the run with a message; those before it stay switched off and those after it are not looked at.
void TDMTour::DeactivateTours(const QStringList& Touren)
{
    for (const QString& text : Touren) {
        bool ok = false;
        const int tour = text.trimmed().toInt(&ok);
        if (!ok || !FindeTour(tour)) continue;
        tmParam(m_spTourBelegt, "JAHR", m_jahr);
        tmParam(m_spTourBelegt, "TOUR", tour);
        m_spTourBelegt->ExecQuery();
        const int belegt = m_spTourBelegt->Eof() ? 0 : m_spTourBelegt->Fields(0).AsInteger();
        m_spTourBelegt->Close();
        if (belegt > 0) {
            MessageDlg(QStringLiteral("Der Tour ") + text.trimmed() +
                           QStringLiteral(" sind Objekte zugewiesen.") + u'\n' +
                           QStringLiteral("Deaktivieren der Tour nicht möglich!"),
                       TMsgDlgType::Warning);
            return;
        }
        TAMaster->Edit();
        SetNamed(TAMaster, "AKTIVIERT", QStringLiteral("N"));
        TAMaster->Post();
        // Runs from the end, because removing a row shifts the indexes of those after it.
        if (QTreeWidget* liste = GemerkteListe())
            for (int i = liste->topLevelItemCount() - 1; i >= 0; --i)
                if (liste->topLevelItem(i)->text(0).trimmed().toInt() == tour)
                    delete liste->takeTopLevelItem(i);
    }
}

// 1 leaves active the tours used in the working year, 2 switches all on and 3 switches all off;
// other values do nothing.
void TDMTour::SetActivation(int Art)
{
    if (Art < 1 || Art > 3) return;
    // The statements change the table past this data set, so it is closed and read afresh at the
    // next OpenMaster.
    TAMaster->Close();
    tmParam(SPDeaktTour, "AKTIVIERT", Art == 2 ? QStringLiteral("J") : QStringLiteral("N"));
    tmRun(SPDeaktTour);
    SetModified(true);
    // The order matters: all tours are off by now, and this switches the used ones back on.
    if (Art == 1) {
        tmParam(SPDeaktTour2, "JAHR", m_jahr);
        tmRun(SPDeaktTour2);
    }
}

// False means that the text is no number or that no such tour exists; a tour that is already
// active gives true.
bool TDMTour::ActivateTour(const QString& Tour)
{
    bool ok = false;
    const int nummer = Tour.trimmed().toInt(&ok);
    if (!ok || !FindeTour(nummer)) return false;
    TAMaster->Edit();
    SetNamed(TAMaster, "AKTIVIERT", QStringLiteral("J"));
    TAMaster->Post();
    return true;
}

// Must have run before the module can be created by its name "TDMTour".
void RegisterTDMTour()
{
    RegisterModuleClass(QStringLiteral("TDMTour"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMTour>(owner); });
}
