/*
 * Plans and withdraws appointments for a list of objects in two memory tables, MAObjekt and
 * MAEvidenz, and writes changed tasks to the database on saving. Loading copies each task and lets
 * CheckAufgabe derive the object's state from it; Einteilen and Austragen then work in memory and
 * mark stored work with CHANGED and LOESCHEN, which SaveObjekt passes to m_exec. The methods see
 * the tasks through the row filter of MAEvidenz, which depends on the current object and the
 * chosen type and description. After a change to any of these, refreshEvidenz must run before the
 * tasks are walked.
 */
#include "planning/employeecalendar/DatenArbeitseinteilung.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/MessageDlg.h"
#include "planning/employeecalendar/DatenExecEvidenz.h"
#include "platform/data/Field.h"

namespace {

// The left joins keep a task whose type, status or Feuerstaette row is missing; its joined columns
// are then null. A Feuerstaette has to match in both object and ID.
const QString kEvidenzSQL = QStringLiteral(
    "SELECT A.ID, A.TerminID, A.DATUM, A.BASISDATUM, A.FAELLIGBIS, A.NAECHSTESDATUM, A.OBJEKT, "
    "A.MITARBEITER, "
    "A.TERMINMITARBEITER, A.TERMINTYP, A.PFLICHTTERMIN, A.BEZEICHNUNG, A.TEXT, A.PERIODE, A.ZEIT, "
    "A.REFERENZ, "
    "A.REFERENZID, A.VONZEIT, A.BISZEIT, A.PARTEIID, A.MONAT, A.JAHR, A.ERLEDIGTID, A.DURCHGEFUEHRT, "
    "A.ABGESCHLOSSEN, A.DATUMDURCHFUEHRUNG, A.DURCHGEFUEHRTVON, A.ARBEITSZEIT, A.STATUSID, A.RechStat, "
    "TK.Kategorie, TK.Farbe, TK.Tarif, TK.MusterrechnungID, A.Unterschrift, A.UText, A.Bemerkung, "
    "A.Stringfeld, "
    "B.Kurz STATUSKZ, B.Bez Status, F.Bezeichnung KesselNr, F.Typbezeichnung Kesselname, F.Brennstoff, "
    "F.Kesselhersteller, F.W_TYPE, F.Nennleistung_MAX FROM VWP_ObjektEvidenzen(:Objekt, 0, 1, 1) A LEFT JOIN "
    "TerminTypen TK ON A.Termintyp=TK.ID LEFT JOIN BearbStatus B ON A.StatusID=B.ID LEFT JOIN Feuerstaette F "
    "ON "
    "F.Objekt=A.Objekt AND F.ID=A.ReferenzID ORDER BY A.Datum, A.FaelligBis");

bool erledigt(const data::DataSet* ds)
{
    // Any text other than J counts as not done.
    return NamedText(ds, "DURCHGEFUEHRT") == QLatin1String("J");
}

// A key of 0 or none: the row was never stored.
bool ohneSchluessel(const QVariant& Key)
{
    // A text that is no number also gives 0 in toInt and so counts as not stored.
    return Key.isNull() || Key.toInt() == 0;
}

// The sweep appointments of 2, 3, 4 and 6 are matched by their type alone.
bool nurNachTyp(int Typ)
{
    return Typ == 2 || Typ == 3 || Typ == 4 || Typ == 6;
}

} // namespace

// Shown by Einteilen when the object has visible tasks but none of them has OK set.
const QString TDMArbeitsEinteilung::kNichtFaellig =
    QStringLiteral("Die Aufgabe ist bei dem aktuellen Objekt nicht fällig.\r\nWenn sie den Termin trotzdem "
                   "einteilen wollen, "
                   "aktivieren sie bitte das Kästchen \"OK\" bei der entsprechenden Aufgabe!");

TDMArbeitsEinteilung::TDMArbeitsEinteilung(QObject* owner) : TDMBasisEinteilung(owner)
{
    setObjectName(QStringLiteral("DMArbeitsEinteilung"));
    TAKategorie = new TZPDataSet(this);
    TAKategorie->setObjectName(QStringLiteral("TAKategorie"));
    // The list leaves out types with an ID of 0 or below; the refresh reads a single row by its
    // key.
    TAKategorie->SetSelectSQL(QStringLiteral(
        "SELECT ID, KATEGORIE, FARBE, MUSTERRECHNUNGID, DEFAULTPERIODE FROM TERMINTYPEN WHERE ID>0"));
    TAKategorie->SetRefreshSQL(QStringLiteral(
        "SELECT ID, KATEGORIE, FARBE, MUSTERRECHNUNGID, DEFAULTPERIODE FROM TERMINTYPEN WHERE ID=:ID"));
    TAKategorie->SetInsertSQL(
        QStringLiteral("INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE) VALUES (:ID, :KATEGORIE, :FARBE)"));
    TAKategorie->SetUpdateSQL(
        QStringLiteral("UPDATE TERMINTYPEN SET KATEGORIE=:KATEGORIE, FARBE=:FARBE WHERE ID=:OLD_ID"));
    TAKategorie->SetDeleteSQL(QStringLiteral("DELETE FROM TERMINTYPEN WHERE ID=:OLD_ID"));

    // Closed before the select is replaced, so that the next opening runs the new text.
    TAEvidenz->Close();
    TAEvidenz->SetSelectSQL(kEvidenzSQL);
    // The next date, the appointment's day and the completion keep their time of day: the assignment
    // takes its time from them.
    TAEvidenz->AfterOpen = [vorher = TAEvidenz->AfterOpen](data::DataSet& ds) {
        if (vorher) vorher(ds);
        for (data::Field* f : ds.Fields())
            if (auto* datum = dynamic_cast<TZPDateField*>(f)) datum->SetWithTime(true);
    };

    // The calculation, filter and post handlers work on whichever row the table passes in, so they
    // must not move its cursor.
    MAEvidenz->OnCalcFields = [this](data::DataSet& ds) { MAEvidenzCalcFields(ds); };
    MAEvidenz->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        MAEvidenzFilterRecord(ds, accept);
    };
    MAEvidenz->BeforePost = [this](data::DataSet& ds) { MAEvidenzBeforePost(ds); };

    m_exec = CreateDataModule<TDMExecEvidenz>(this);
}

TDMArbeitsEinteilung::~TDMArbeitsEinteilung() = default;

// The writes of m_exec must run in the same transaction as those of the base class, or a failed
// save could not roll them back together.
void TDMArbeitsEinteilung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisEinteilung::ApplyTransaction(Transaction);
    TAKategorie->SetTransaction(Transaction);
    if (m_exec) m_exec->SetTransaction(Transaction);
}

void TDMArbeitsEinteilung::AddMemoryFields(TZPMemoryData* Table)
{
    TDMBasisEinteilung::AddMemoryFields(Table);
    // The fields below belong to the task table; for other tables the base class has added
    // everything.
    if (Table != MAEvidenz) return;
    AddMemoryField(Table, "FAELLIG", data::FieldType::DateTime);
    AddMemoryField(Table, "PflichtterminGeladen", data::FieldType::Boolean);
    AddMemoryField(Table, "CHANGED", data::FieldType::Boolean);
    AddMemoryField(Table, "LOESCHEN", data::FieldType::Boolean);
    // The null pointer passed as Muster only carries the field type and is never dereferenced. A
    // field that already exists is left as it is, so a repeated call adds nothing twice.
    const auto rechenfeld = [Table](auto* Muster, const char* Name) {
        using F = std::remove_pointer_t<decltype(Muster)>;
        if (!Table->FindField(QString::fromLatin1(Name)))
            Table->AddField<F>(QString::fromLatin1(Name), data::FieldKind::Calculated);
    };
    rechenfeld(static_cast<data::DateTimeField*>(nullptr), "EINGETEILTAM");
    rechenfeld(static_cast<data::BooleanField*>(nullptr), "OKVorschlag");
    rechenfeld(static_cast<data::DateField*>(nullptr), "Tag");
    rechenfeld(static_cast<data::TimeField*>(nullptr), "Uhrzeit");
}

// ------------------------------------------------------------------------------------ task table

void TDMArbeitsEinteilung::MAEvidenzCalcFields(data::DataSet& DataSet)
{
    const QVariant datum = NamedValue(DataSet, "DATUM");
    const QDateTime wert = datum.toDateTime();
    const QDate tag = wert.date();
    SetNamed(DataSet, "Tag", datum.isNull() ? QVariant() : QVariant(QDateTime(tag, QTime(0, 0))));
    // The time is put on the fixed day 30 December 1899, so that times of different days compare
    // by time alone. For 10 March 2025 14:30, Tag becomes 10 March 2025 00:00 and Uhrzeit 30
    // December 1899 14:30; a null DATUM leaves both null.
    SetNamed(DataSet, "Uhrzeit",
             datum.isNull() ? QVariant() : QVariant(QDateTime(QDate(1899, 12, 30), wert.time())));
    SetNamed(DataSet, "EINGETEILTAM", datum);
    bool vorschlag = false;
    const QVariant faellig = NamedValue(DataSet, "FAELLIGBIS");
    // A task due in 361 days is not suggested, one due in 359 days or overdue is. A missing due
    // date does not count as later, so such a task can still be suggested.
    const bool spaeter = !faellig.isNull() && faellig.toDateTime() > Jetzt().addDays(360);
    if (!erledigt(&DataSet) && !spaeter) {
        const bool typ = NamedValue(DataSet, "TERMINTYP").toInt() == EinteilTyp;
        // For the types of nurNachTyp the type is enough; for others the description must match
        // too, regardless of upper and lower case.
        vorschlag =
            nurNachTyp(EinteilTyp)
                ? typ
                : typ &&
                      NamedText(DataSet, "BEZEICHNUNG").compare(EinteilBezeichnung, Qt::CaseInsensitive) == 0;
    }
    SetNamed(DataSet, "OKVorschlag", vorschlag);
}

void TDMArbeitsEinteilung::MAEvidenzFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    // The base filter decides first, and a row it rejects stays rejected. While SaveObjekt has
    // m_alleAufgaben set, only the two flags below are lifted, not the base filter.
    TDMBasisLoadObjekte::MAEvidenzFilterRecord(DataSet, Accept);
    if (!Accept || m_alleAufgaben) return;
    // The flags add up: with both set, a row needs the chosen type and the chosen description.
    if (AufgabenFilter & kNurTermintyp) Accept = NamedValue(DataSet, "TERMINTYP").toInt() == EinteilTyp;
    if (Accept && (AufgabenFilter & kNurBezeichnung))
        Accept = NamedText(DataSet, "BEZEICHNUNG") == EinteilBezeichnung;
}

void TDMArbeitsEinteilung::MAEvidenzBeforePost(data::DataSet& DataSet)
{
    // A finished task cannot stay ticked: any post takes OK away again, so Einteilen does not pick
    // it up. The row is already being edited here, so the value goes in with the same post.
    if (erledigt(&DataSet) && NamedValue(DataSet, "OK").toBool()) SetNamed(DataSet, "OK", false);
}

void TDMArbeitsEinteilung::refreshEvidenz()
{
    if (!MAEvidenz->Active()) return;
    // Switching the filter off and on makes the table judge its rows anew. The table is filtered
    // afterwards even if it was not before.
    MAEvidenz->SetFiltered(false);
    MAEvidenz->SetFiltered(true);
}

// This setter and the next two change a value that the row filter reads, so each has the filter
// evaluated again. They do not touch ticks or object states; DoChanged works those out.
void TDMArbeitsEinteilung::SetAufgabenFilter(int Flags)
{
    AufgabenFilter = Flags;
    refreshEvidenz();
}

void TDMArbeitsEinteilung::SetEinteilBezeichnung(const QString& Text)
{
    EinteilBezeichnung = Text;
    refreshEvidenz();
}

void TDMArbeitsEinteilung::SetEinteilTyp(int ID)
{
    EinteilTyp = ID;
    refreshEvidenz();
}

// ---------------------------------------------------------------------------------------- loading

bool TDMArbeitsEinteilung::AddObjekt(data::DataSet& Source)
{
    // If the base class did not add the object, there is no new row, and the edit below would hit
    // another one.
    if (!TDMBasisEinteilung::AddObjekt(Source)) return false;
    MAObjekt->Edit();
    // The object starts without an appointment; CheckAufgabe fills TERMIN once a matching open
    // task arrives.
    SetNamed(MAObjekt, "TERMIN", QVariant());
    MAObjekt->Post();
    return true;
}

void TDMArbeitsEinteilung::AddEvidenz()
{
    // The base class leaves the copied task as the current row, and the edit below completes it.
    TDMBasisEinteilung::AddEvidenz();
    MAEvidenz->Edit();
    // A finished task shows the day it was carried out, an open one its planned date.
    SetNamed(MAEvidenz, "DATUM",
             erledigt(TAEvidenz) ? NamedValue(TAEvidenz, "DATUMDURCHFUEHRUNG")
                                 : NamedValue(TAEvidenz, "DATUM"));
    SetNamed(MAEvidenz, "PFLICHTTERMINGELADEN", !NamedIsNull(TAEvidenz, "NAECHSTESDATUM"));
    SetNamed(MAEvidenz, "FAELLIG", QVariant());
    SetNamed(MAEvidenz, "OK", false);
    SetNamed(MAEvidenz, "CHANGED", false);
    SetNamed(MAEvidenz, "LOESCHEN", false);
    MAEvidenz->Post();
    // The row must be posted first: CheckAufgabe reads its DATUM and edits the row itself to set
    // OK.
    CheckAufgabe();
}

// Whether the current task row belongs to the view of the current object.
bool TDMArbeitsEinteilung::aufgabeSichtbar()
{
    bool accept = true;
    MAEvidenzFilterRecord(*MAEvidenz, accept);
    return accept;
}

// Gives an object without a visible task the state 5. It must run after the object's tasks have
// been added, or the object would look empty.
void TDMArbeitsEinteilung::AfterLoadObjekt()
{
    // The task table is unfiltered while a list loads: the object's view is asked row by row.
    const bool gefiltert = MAEvidenz->Filtered();
    bool aufgaben = false;
    if (gefiltert) {
        aufgaben = !MAEvidenz->IsEmpty();
    } else {
        // Stops at the first visible task. The task cursor is not put back afterwards.
        for (MAEvidenz->First(); !MAEvidenz->Eof() && !aufgaben; MAEvidenz->Next())
            aufgaben = aufgabeSichtbar();
    }
    if (aufgaben) return;
    MAObjekt->Edit();
    SetNamed(MAObjekt, "GEKEHRT", 5);
    MAObjekt->Post();
}

// Compares the current task with the chosen type and description and carries the result over to
// the current object, so both tables must stand on rows that belong together. True is returned for
// a matching open task alone; a finished one may set state 4 but still returns false.
bool TDMArbeitsEinteilung::CheckAufgabe()
{
    if (EinteilBezeichnung.isEmpty() || MAEvidenz->IsEmpty() || MAObjekt->IsEmpty()) return false;
    const bool passt = NamedValue(MAEvidenz, "TERMINTYP").toInt() == EinteilTyp &&
                       NamedText(MAEvidenz, "BEZEICHNUNG") == EinteilBezeichnung;
    if (!passt) return false;
    const QDateTime jetzt = Jetzt();
    if (!erledigt(MAEvidenz)) {
        MAObjekt->Edit();
        SetNamed(MAObjekt, "TERMIN", NamedValue(MAEvidenz, "NAECHSTESDATUM"));
        SetNamed(MAObjekt, "KEHRMITARBEITER", NamedValue(MAEvidenz, "TERMINMITARBEITER"));
        SetNamed(MAObjekt, "TERMINID", NamedValue(MAEvidenz, "TERMINID"));
        // State 1 needs a date and an object not in work, so an assignment made in the meantime
        // keeps its own state.
        if (!NamedValue(MAObjekt, "INBEARBEITUNG").toBool() && !NamedIsNull(MAObjekt, "TERMIN"))
            SetNamed(MAObjekt, "GEKEHRT", 1);
        MAObjekt->Post();
        const QVariant faellig = NamedValue(MAEvidenz, "FAELLIGBIS");
        MAEvidenz->Edit();
        // Overdue tasks and those due in less than 365 days are ticked: 364 days ahead gives true,
        // 366 false. Without a due date the task stays unticked.
        SetNamed(MAEvidenz, "OK", !faellig.isNull() && faellig.toDateTime() < jetzt.addDays(365));
        MAEvidenz->Post();
        return true;
    }
    const QVariant datum = NamedValue(MAEvidenz, "DATUM");
    // Each unit of Periode counts as 30 days. With 12 the limit lies 360 days back, so a task done
    // 300 days ago sets state 4 and one done 400 days ago does not. Only state 0 is replaced, so a
    // state set by an open task wins.
    if (Periode > 0 && !datum.isNull() && datum.toDateTime() > jetzt.addDays(-Periode * 30) &&
        NamedValue(MAObjekt, "GEKEHRT").toInt() == 0 && !NamedValue(MAObjekt, "INBEARBEITUNG").toBool()) {
        MAObjekt->Edit();
        SetNamed(MAObjekt, "GEKEHRT", 4);
        MAObjekt->Post();
    }
    return false;
}

// Works out ticks and object states again for the whole list after the type, description or period
// has changed. The cursor and the filter of the object table are put back at the end.
void TDMArbeitsEinteilung::DoChanged()
{
    if (!MAObjekt->Active()) MAObjekt->Open();
    if (!MAEvidenz->Active()) MAEvidenz->Open();
    const data::Bookmark position = MAObjekt->IsEmpty() ? 0 : MAObjekt->GetBookmark();
    // Every object, whatever the state filter shows: the states change during the walk.
    const bool gefiltert = MAObjekt->Filtered();
    MAObjekt->DisableControls();
    MAObjekt->SetFiltered(false);
    try {
        for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next()) {
            // The object has changed, and the task filter depends on it; without this the walk
            // below would use the tasks of the object before.
            refreshEvidenz();
            bool aufgaben = false;
            bool getroffen = false;
            for (MAEvidenz->First(); !MAEvidenz->Eof(); MAEvidenz->Next()) {
                aufgaben = true;
                // CheckAufgabe stands on the left so that it runs for each task. With the operands
                // swapped, the first match would keep the remaining tasks from being checked and
                // ticked.
                getroffen = CheckAufgabe() || getroffen;
            }
            if (!aufgaben) {
                MAObjekt->Edit();
                SetNamed(MAObjekt, "GEKEHRT", 5);
                MAObjekt->Post();
            } else if (!getroffen && NamedValue(MAObjekt, "GEKEHRT").toInt() == 1) {
                // State 1 came from a matching open task and none matches any more, so the object
                // goes back to 0 and loses its appointment. Objects in the other states are left
                // alone here.
                MAObjekt->Edit();
                SetNamed(MAObjekt, "GEKEHRT", 0);
                SetNamed(MAObjekt, "TERMINID", QVariant());
                SetNamed(MAObjekt, "TERMIN", QVariant());
                MAObjekt->Post();
            }
        }
    } catch (...) {
        // The filter and the controls must come back even on an error, or the list would stay
        // frozen and unfiltered on screen.
        MAObjekt->SetFiltered(gefiltert);
        MAObjekt->EnableControls();
        throw;
    }
    MAObjekt->SetFiltered(gefiltert);
    // The filter is on again and the row may have changed its state, so the remembered position is
    // used only if it is still valid.
    if (position && MAObjekt->BookmarkValid(position))
        MAObjekt->GotoBookmark(position);
    else
        MAObjekt->First();
    MAObjekt->EnableControls();
    refreshEvidenz();
    TDMBasisEinteilung::DoChanged();
}

// ------------------------------------------------------------------------------------- assigning

// The object row in work, not yet written on this installation.
void TDMArbeitsEinteilung::objektInArbeit()
{
    // The caller must have MAObjekt in edit mode and post it afterwards.
    SetNamed(MAObjekt, "INBEARBEITUNG", true);
    SetNamed(MAObjekt, IsServerStation() ? "EINTRAGAMSERVER" : "EINTRAGAMCLIENT", false);
}

void TDMArbeitsEinteilung::weiterVon(data::Bookmark Position)
{
    // With a state filter on, posting may have hidden the row and already put the cursor on the
    // next one. Moving on regardless would then skip an object.
    if (!MAObjekt->IsEmpty() && MAObjekt->GetBookmark() == Position) MAObjekt->Next();
}

// Enters the appointment in the ticked tasks of the current object, or in a new task if none is
// visible. Nothing reaches the database here; CHANGED tells SaveObjekt what to write.
void TDMArbeitsEinteilung::Einteilen(int Dauer, int PeriodeMonate, const QString& Text,
                                     const QDateTime& DatumZeit)
{
    if (!MAObjekt->Active() || MAObjekt->IsEmpty()) return;
    const data::Bookmark position = MAObjekt->GetBookmark();
    refreshEvidenz();
    // Needs the task row in edit or append mode and ends with its post. The row takes on the
    // chosen type and description, so both flags of the task filter still accept it during the
    // walk.
    const auto fuelle = [&] {
        SetNamed(MAEvidenz, "OBJEKT", NamedValue(MAObjekt, "OBJEKT"));
        SetNamed(MAEvidenz, "BEZEICHNUNG", EinteilBezeichnung);
        SetNamed(MAEvidenz, "TEXT", Text);
        SetNamed(MAEvidenz, "ZEIT", Dauer);
        // A period the task already has is kept; PeriodeMonate fills in only where there is none.
        if (NamedIsNull(MAEvidenz, "PERIODE")) SetNamed(MAEvidenz, "PERIODE", PeriodeMonate);
        SetNamed(MAEvidenz, "TERMINTYP", EinteilTyp);
        SetNamed(MAEvidenz, "DATUM", DatumZeit);
        SetNamed(MAEvidenz, "MITARBEITER", Mitarbeiter.isEmpty() ? QVariant() : QVariant(Mitarbeiter));
        SetNamed(MAEvidenz, "OK", true);
        SetNamed(MAEvidenz, "CHANGED", true);
        SetNamed(MAEvidenz, "PARTEIID", NamedValue(MAObjekt, "PARTEIID"));
        MAEvidenz->Post();
    };
    int gefuellt = 0;
    if (MAEvidenz->IsEmpty()) {
        MAEvidenz->Append();
        fuelle();
        ++gefuellt;
    } else {
        for (MAEvidenz->First(); !MAEvidenz->Eof(); MAEvidenz->Next()) {
            if (!NamedValue(MAEvidenz, "OK").toBool()) continue;
            MAEvidenz->Edit();
            fuelle();
            ++gefuellt;
        }
        if (gefuellt == 0) {
            // The object stays as it was and the list stays on it, so the user can tick a task.
            MessageDlg(kNichtFaellig, TMsgDlgType::Information, mbOK);
            return;
        }
    }
    // Reached only when at least one task was filled, so state 2 stands for an assignment that
    // exists in the task table.
    MAObjekt->Edit();
    objektInArbeit();
    SetNamed(MAObjekt, "GEKEHRT", 2);
    SetNamed(MAObjekt, "KEHRMITARBEITER", Mitarbeiter.isEmpty() ? QVariant() : QVariant(Mitarbeiter));
    SetNamed(MAObjekt, "TERMIN", DatumZeit);
    MAObjekt->Post();
    SetModified(true);
    weiterVon(position);
}

// Takes the assignment of the current object back. A task that was never stored is removed at
// once, while a ticked one from the database is marked, and its appointment is deleted on saving.
void TDMArbeitsEinteilung::Austragen()
{
    if (!MAObjekt->Active() || MAObjekt->IsEmpty()) return;
    const data::Bookmark position = MAObjekt->GetBookmark();
    refreshEvidenz();
    bool geaendert = false;
    MAEvidenz->First();
    // A while loop, because the step to the next row must be left out after a delete.
    while (!MAEvidenz->Eof()) {
        if (NamedValue(MAEvidenz, "CHANGED").toBool()) {
            geaendert = true;
            if (ohneSchluessel(NamedValue(MAEvidenz, "TERMINID"))) {
                // Only in memory: the delete moves the view to the next row.
                MAEvidenz->Delete();
                continue;
            }
            MAEvidenz->Edit();
            SetNamed(MAEvidenz, "CHANGED", false);
            MAEvidenz->Post();
        } else if (NamedValue(MAEvidenz, "OK").toBool()) {
            geaendert = true;
            MAEvidenz->Edit();
            // LOESCHEN alone would have no effect: SaveObjekt passes over rows without CHANGED
            // before it looks at this mark.
            SetNamed(MAEvidenz, "LOESCHEN", true);
            SetNamed(MAEvidenz, "CHANGED", true);
            MAEvidenz->Post();
            SetModified(true);
            MAObjekt->Edit();
            objektInArbeit();
            SetNamed(MAObjekt, "KEHRMITARBEITER", QString());
            SetNamed(MAObjekt, "TERMIN", QVariant());
            MAObjekt->Post();
        }
        MAEvidenz->Next();
    }
    // An object with neither a changed nor a ticked task keeps its state.
    if (geaendert) {
        MAObjekt->Edit();
        SetNamed(MAObjekt, "GEKEHRT", 3);
        MAObjekt->Post();
    }
    weiterVon(position);
}

// ------------------------------------------------------------------------------------------ saving

void TDMArbeitsEinteilung::SaveObjekt()
{
    // Every task of the object: a change made under another kind of work is written as well.
    m_alleAufgaben = true;
    // The flag must be set before this call, since the filter reads it while the rows are judged
    // anew.
    refreshEvidenz();
    try {
        MAEvidenz->First();
        while (!MAEvidenz->Eof()) {
            if (!NamedValue(MAEvidenz, "CHANGED").toBool()) {
                MAEvidenz->Next();
                continue;
            }
            if (NamedValue(MAEvidenz, "LOESCHEN").toBool()) {
                const QVariant termin = NamedValue(MAEvidenz, "TERMINID");
                // The appointment goes from the database before the row goes from memory, so an
                // error here leaves the row in place. Without a stored key there is nothing to
                // delete in the database.
                if (!ohneSchluessel(termin)) m_exec->DeleteEvidenz(termin.toInt());
                MAEvidenz->Delete();
                continue;
            }
            // The returned key of the appointment is kept in the row, and CHANGED is cleared only
            // once this call has succeeded.
            const int tid = m_exec->ApplyEvidenz(
                NamedValue(MAEvidenz, "ID"), NamedValue(MAEvidenz, "TERMINID"),
                NamedText(MAEvidenz, "OBJEKT"), NamedText(MAEvidenz, "MITARBEITER"),
                NamedValue(MAEvidenz, "PARTEIID"), NamedValue(MAEvidenz, "DATUM").toDateTime(),
                NamedValue(MAEvidenz, "ZEIT").toInt(), NamedValue(MAEvidenz, "PERIODE").toInt(),
                NamedValue(MAEvidenz, "TERMINTYP").toInt(), NamedText(MAEvidenz, "BEZEICHNUNG"),
                NamedText(MAEvidenz, "TEXT"), NamedValue(MAEvidenz, "REFERENZ"),
                NamedValue(MAEvidenz, "REFERENZID"));
            // The task keeps its key; the appointment's key makes a later change of the row move this
            // appointment instead of writing a second one.
            MAEvidenz->Edit();
            SetNamed(MAEvidenz, "TERMINID", tid);
            SetNamed(MAEvidenz, "CHANGED", false);
            MAEvidenz->Post();
            MAEvidenz->Next();
        }
    } catch (...) {
        // Without the reset the user would go on seeing tasks of every type and description after
        // a failed save.
        m_alleAufgaben = false;
        refreshEvidenz();
        throw;
    }
    m_alleAufgaben = false;
    refreshEvidenz();
}

// Saving changes the task rows as it goes: keys are filled in, marks cleared and deleted rows
// dropped. After a rollback those rows would point to appointments that do not exist, so the table
// is put back from a copy.
void TDMArbeitsEinteilung::Save()
{
    // The tasks as they were: a failed save rolls the database back, and the table follows it.
    TZPMemoryData vorher;
    const bool gefiltert = MAEvidenz->Filtered();
    // Unfiltered, so that the copy holds the tasks of every object and not just the visible ones.
    MAEvidenz->SetFiltered(false);
    vorher.CopyStructure(*MAEvidenz);
    vorher.Open();
    vorher.LoadFromDataSet(*MAEvidenz);
    MAEvidenz->SetFiltered(gefiltert);
    try {
        TDMBasisEinteilung::Save();
    } catch (...) {
        MAEvidenz->DisableControls();
        // The filter is off while the table is emptied and refilled, so that hidden rows are
        // replaced too. The error is passed on once the tasks are restored; the object table is
        // not touched here.
        MAEvidenz->SetFiltered(false);
        MAEvidenz->EmptyTable();
        MAEvidenz->LoadFromDataSet(vorher);
        MAEvidenz->SetFiltered(gefiltert);
        MAEvidenz->EnableControls();
        throw;
    }
}
