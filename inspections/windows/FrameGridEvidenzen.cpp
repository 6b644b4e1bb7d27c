/*
 * Lists a module's periodic tasks in a read-only grid and remembers which one a new appointment is
 * to be assigned to. A click in the "Einteilen" column or a Yes in AskAssign ends in
 * MarkForAssign, which stores the task's values as name=value strings for the caller to read until
 * ClearAssign. The strings and the marked ID are set and cleared together, and the cell text needs
 * both to draw the "X". New and existing tasks are edited in a separate modal window that is
 * created once and reused.
 */
#include "inspections/windows/FrameGridEvidenzen.h"

#include "components/grids/ZPDBGrid.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "inspections/records/DatenEvidenzen.h"
#include "inspections/windows/FormInpEvidenz.h"
#include "inspections/windows/FrameInputEvidenz.h"
#include "planning/appointments/TerminCodes.h"
#include "platform/data/Field.h"

#include <QFont>

namespace {

// Used as the column title and again in GridCellClick to recognise the column, so the two cannot
// drift apart.
const QString kEinteilen = QStringLiteral("Einteilen");

// Null becomes an empty text, so a mark without a value still keeps its name, as in "REFERENZ=".
QString alsText(const QVariant& Wert)
{
    return Wert.isNull() ? QString() : Wert.toString();
}

} // namespace

TFRGridEvidenzen::TFRGridEvidenzen(QWidget* owner, const QString& name) : TFRGridBasis(owner, name)
{
    TZPXDBGrid* grid = Grid();
    // Cells are not edited in place; changes go through the input window.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TZPGridColumn periode{QStringLiteral("PERIODE"), 24, {}, QStringLiteral("P")};
    periode.Hint = QStringLiteral("Periode (in Monaten)");
    TZPGridColumn fix{QStringLiteral("PFLICHTTERMIN"), 28, {}, QStringLiteral("Fix")};
    fix.Hint = QStringLiteral("Fixtermin");
    grid->SetColumns({
        {QStringLiteral("DATUM"), 70, {}, QStringLiteral("Fällig")},
        {QStringLiteral("KATEGORIE"), 90, {}, QStringLiteral("Kategorie")},
        periode,
        {QStringLiteral("MITARBEITER"), 90, {}, QStringLiteral("M")},
        {QStringLiteral("BEZEICHNUNGPARTEI"), 150, {}, QStringLiteral("Bezeichnung")},
        fix,
        {QStringLiteral("DATUMDURCHFUEHRUNG"), 70, {}, QStringLiteral("Dat. Durchf.")},
        {QStringLiteral("STATUSKZ"), 30, {}, QStringLiteral("KZ")},
        {QStringLiteral("STATUS"), 90, {}, QStringLiteral("Status")},
        // Not a field: the mark of the task chosen for the appointment.
        {QStringLiteral("EINTEILEN"), 60, {}, kEinteilen},
    });
    grid->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
        GridPaintColumnCell(column, background, font);
    };
    grid->OnCellFont = [this](int column, QFont& font) { GridCellFont(column, font); };
    grid->OnCellClick = [this](int column) { GridCellClick(column); };
    // The row argument is ignored: the values come from the record that is current in the data set
    // when the cell is drawn. Columns not handled here keep the text they came with.
    grid->OnCellText = [this](int column, int, QString& text) {
        const QList<TZPGridColumn> spalten = Grid()->EffectiveColumns();
        if (column < 0 || column >= spalten.size()) return;
        const QString feld = spalten.at(column).FieldName;
        data::DataSet* ds = SRGrid()->DataSet();
        if (!ds) return;
        if (feld == QLatin1String("EINTEILEN")) {
            // HasAssign is tested first because, with nothing marked, m_markedId is null and would
            // equal the ID of a row that has none yet.
            text = HasAssign() && NamedValue(ds, "ID") == m_markedId ? QStringLiteral("X") : QString();
        } else if (feld == QLatin1String("PFLICHTTERMIN")) {
            // Anything other than "J", including Null, is shown as "N".
            text = NamedText(ds, "PFLICHTTERMIN") == QLatin1String("J") ? QStringLiteral("J")
                                                                        : QStringLiteral("N");
        } else if (feld == QLatin1String("MITARBEITER")) {
            // The employee's name from the module's employee list.
            TDMEvidenzen* dm = Evidenzen();
            const QString code = NamedText(ds, "MITARBEITER");
            if (dm && !code.isEmpty() && dm->TAMitarbeiter->Active()) {
                // Locate moves the cursor of the module's employee list, so its position is saved
                // and put back afterwards. If the code is not found or the list is closed, the
                // cell keeps its original text.
                const int merke = dm->TAMitarbeiter->RecNo();
                if (dm->TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), code))
                    text = NamedText(dm->TAMitarbeiter, "TITELNAME");
                dm->TAMitarbeiter->SetRecNo(merke);
            }
        }
    };
}

TFRGridEvidenzen::~TFRGridEvidenzen()
{
    // The callbacks capture this frame but belong to the grid, which is destroyed later; they are
    // removed so that no late paint calls into a destroyed object.
    TZPXDBGrid* grid = Grid();
    grid->OnPaintColumnCell = nullptr;
    grid->OnCellFont = nullptr;
    grid->OnCellClick = nullptr;
    grid->OnCellText = nullptr;
}

TDMEvidenzen* TFRGridEvidenzen::Evidenzen() const
{
    return qobject_cast<TDMEvidenzen*>(DataModule());
}

void TFRGridEvidenzen::BindDataSources()
{
    TFRGridBasis::BindDataSources();
    TDMEvidenzen* dm = Evidenzen();
    // Without a matching module the source is detached, and the methods below then return early on
    // the null data set.
    SRGrid()->SetDataSet(dm ? dm->TAMaster : nullptr);
}

void TFRGridEvidenzen::GridPaintColumnCell(int Column, QColor& Background, QColor&)
{
    data::DataSet* ds = SRGrid()->DataSet();
    // Only the first two columns, due date and category in the order set by the constructor, carry
    // the type's colour.
    if (!ds || Column > 1) return;
    const bool erledigt = NamedText(ds, "DURCHGEFUEHRT") == QLatin1String("J");
    Background = TerminFarbe(NamedValue(ds, erledigt ? "FARBEERLEDIGT" : "FARBE"));
}

void TFRGridEvidenzen::GridCellFont(int, QFont& Font)
{
    data::DataSet* ds = SRGrid()->DataSet();
    // Null on either side means no bold; otherwise toInt would turn it into 0 and could match a
    // type 0.
    if (!ds || BoldTermintyp.isNull()) return;
    const QVariant typ = NamedValue(ds, "TERMINTYP");
    if (!typ.isNull() && typ.toInt() == BoldTermintyp.toInt()) Font.setBold(true);
}

void TFRGridEvidenzen::GridCellClick(int Column)
{
    const QList<TZPGridColumn> spalten = Grid()->EffectiveColumns();
    if (Column < 0 || Column >= spalten.size()) return;
    // Found by title rather than by position, so the click still works when the column stands
    // elsewhere. MarkForAssign takes the current record, so the clicked row has to be current by
    // now.
    if (spalten.at(Column).Title.compare(kEinteilen, Qt::CaseInsensitive) == 0) MarkForAssign();
}

void TFRGridEvidenzen::MarkForAssign()
{
    data::DataSet* ds = SRGrid()->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    m_markedId = NamedValue(ds, "ID");
    // Replaces any earlier mark, so at most one task is chosen. Task 17 without a party gives
    // "AUFGABENID=17" and "PARTEIID=", and all five names are present either way.
    m_marks = {QStringLiteral("AUFGABENID=") + alsText(m_markedId),
               QStringLiteral("REFERENZ=") + alsText(NamedValue(ds, "REFERENZ")),
               QStringLiteral("REFERENZID=") + alsText(NamedValue(ds, "REFERENZID")),
               QStringLiteral("PERIODE=") + alsText(NamedValue(ds, "PERIODE")),
               QStringLiteral("PARTEIID=") + alsText(NamedValue(ds, "PARTEIID"))};
    // Redraws the visible rows, since the "X" of the previously marked task has to vanish too.
    Grid()->viewport()->update();
}

void TFRGridEvidenzen::ClearAssign()
{
    // update only schedules the repaint, so the rows are drawn after the marks below have been
    // cleared.
    Grid()->viewport()->update();
    m_marks.clear();
    m_markedId = QVariant();
}

// Returns No without a module. On Yes it marks whichever row is current once the question has been
// answered.
int TFRGridEvidenzen::AskAssign(const QVariant& Termintyp, const QVariant& ParteiID)
{
    TDMEvidenzen* dm = Evidenzen();
    if (!dm) return mrNo;
    const int antwort = dm->AskAssignAufgabe(Termintyp, ParteiID);
    if (antwort == mrYes) MarkForAssign();
    return antwort;
}

void TFRGridEvidenzen::Refresh()
{
    if (TDMEvidenzen* dm = Evidenzen()) dm->RefreshAufgaben();
}

// On success the cursor stays on the first match, so MarkAufgabe can follow directly; on failure
// it is left at the end of the list. With no party given, only tasks without one match: a search
// for type 5 alone passes over a type 5 task of party 12.
bool TFRGridEvidenzen::FindAufgabe(const QVariant& Termintyp, const QVariant& ParteiID)
{
    data::DataSet* ds = SRGrid()->DataSet();
    if (!ds || !ds->Active() || Termintyp.isNull()) return false;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const QVariant partei = NamedValue(ds, "PARTEIID");
        const bool ohnePartei = ParteiID.isNull() || ParteiID.toString().isEmpty();
        if (NamedValue(ds, "TERMINTYP").toInt() == Termintyp.toInt() &&
            (ohnePartei ? partei.isNull() : (!partei.isNull() && partei.toInt() == ParteiID.toInt())))
            return true;
    }
    return false;
}

TFOInpEvidenz* TFRGridEvidenzen::GetInputForm()
{
    if (!m_inputForm) {
        m_inputForm = TFOVater::CreateForm<TFOInpEvidenz>(this);
        // The window flag makes it a top-level window although it is created with this frame as
        // its owner.
        m_inputForm->setWindowFlags(Qt::Window);
        m_inputForm->setWindowModality(Qt::ApplicationModal);
    }
    // Repeated on every call, because the frame may have been given another module since the
    // window was created.
    m_inputForm->FRInputEvidenz1->SetDataModule(DataModule());
    return m_inputForm;
}

void TFRGridEvidenzen::InsertRecord()
{
    // The insert comes first, so that the window opens on the new task.
    TFRGridBasis::InsertRecord();
    GetInputForm()->ShowAndWait();
}

void TFRGridEvidenzen::EditRecord()
{
    data::DataSet* ds = SRGrid()->DataSet();
    // With no row there is nothing to edit, and the window is not even created.
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    GetInputForm()->ShowAndWait();
}

void RegisterTFRGridEvidenzen()
{
    RegisterNeighbour<ITerminEvidenzenGrid>(QStringLiteral("TFRGridEvidenzen"), [](QWidget* Parent) {
        return static_cast<ITerminEvidenzenGrid*>(new TFRGridEvidenzen(Parent));
    });
}
