/*
 * Puts a list window together around a grid frame and keeps search, filter and sort switches in
 * step with the data set on show. SetDataSet is where a data set enters: it goes to the grid's
 * source, the window's own source and the filter, and the search restarts on the first column.
 * Grid callbacks then move the search column and the sort box, while the filter dialog writes
 * m_conditionList and ApplyConditions turns that list into filter conditions. Grid frame and
 * filter dialog come from CreateShellPart and may be null, so both are tested before use.
 */
#include "shell/windows/ListeBasis.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/grids/ZPGridSort.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/MessageVater.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char* const kSearchHint = "Klicken Sie auf die Tabelle um das aktuelle Feld zu ändern";

// The display name up to (not including) its first "(".
QString LabelBeforeBracket(const QString& name)
{
    // indexOf gives -1 without a bracket and the whole name is kept. In "Preis (EUR)" the bracket
    // is at 6, so the result is "Preis " with its trailing blank.
    const int bracket = name.indexOf(QLatin1Char('('));
    return bracket < 0 ? name : name.left(bracket);
}

// The module of a data set is told by the object name of its parent. A null data set or one
// without a parent gives an empty string, which SetDataSet does not accept as a match.
QString OwnerName(const data::DataSet* ds)
{
    return ds && ds->parent() ? ds->parent()->objectName() : QString();
}

} // namespace

TLIBasis::TLIBasis(QWidget* owner, const QString& name)
    : TFOVater(owner, name), m_filter(new TZPFilter(this)), m_dataSource(new TZPDataSource(this))
{
    setWindowTitle(QStringLiteral("Sortierliste"));
    SetFormStorageActive(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, MessageFormColor());
    setPalette(pal);
    setAutoFillBackground(true);
    m_filter->setObjectName(QStringLiteral("ZPFilter"));
    m_filter->SetExecuteLocal(false);
    m_dataSource->setObjectName(QStringLiteral("DataSource"));

    auto* controlBar = new QFrame(this);
    controlBar->setObjectName(QStringLiteral("ControlBar1"));
    m_tbFilter = ThemeGlyphButton("TBFilter", "Filter setzen", "view-filter", controlBar);
    m_tbSpalten =
        ThemeGlyphButton("TBSpalten", "Anzuzeigende Spalten auswählen", "view-list-details", controlBar);
    auto* label1 = new QLabel(QStringLiteral("Suche nach:"), controlBar);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setToolTip(QString::fromUtf8(kSearchHint));
    m_lblFeldname = new QLabel(QStringLiteral("Feldname"), controlBar);
    m_lblFeldname->setObjectName(QStringLiteral("LblFeldname"));
    m_lblFeldname->setToolTip(QString::fromUtf8(kSearchHint));
    m_lblFeldname->setFixedHeight(22);
    m_lblFeldname->setMinimumWidth(90);
    m_tbSuchen = ThemeGlyphButton("TBSuchen", "Weitersuchen", "go-next", controlBar);
    m_edSearch = new TZPLookupEdit(controlBar);
    m_edSearch->setObjectName(QStringLiteral("EDSearch"));
    m_edSearch->setToolTip(QStringLiteral("Sucheingabe (Suche erfolgt im aktuellen Feld)"));
    m_edSearch->SetLookupSource(m_dataSource);
    m_edSearch->SetLocateOptions(data::loCaseInsensitive | data::loPartialKey);
    m_edSearch->SetMustFind(false);
    m_edSearch->Button().SetVisible(false);
    m_edSearch->SetDropDownWidth(182);
    m_edSearch->SetDropDownHeight(494);
    m_edSearch->SetDropDownCount(38);
    auto* bar = new QHBoxLayout(controlBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(m_tbFilter);
    bar->addWidget(m_tbSpalten);
    bar->addSpacing(8);
    bar->addWidget(label1);
    bar->addWidget(m_lblFeldname);
    bar->addWidget(m_edSearch, 1);
    bar->addWidget(m_tbSuchen);

    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    m_cbFilter = new TZPCheckBox(QStringLiteral("Filter"), panel1);
    m_cbFilter->setObjectName(QStringLiteral("CBFilter"));
    m_cbFilter->setToolTip(QStringLiteral("Filter ein/ausschalten"));
    m_cbOrder = new TZPCheckBox(QStringLiteral("Sortierung"), panel1);
    m_cbOrder->setObjectName(QStringLiteral("CBOrder"));
    m_cbOrder->setToolTip(QStringLiteral("Sortierung ein/ausschalten"));
    auto* checks = new QHBoxLayout(panel1);
    checks->setContentsMargins(4, 2, 4, 2);
    checks->addWidget(m_cbFilter);
    checks->addWidget(m_cbOrder);
    checks->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controlBar);
    m_frGrid = CreateShellPart<IAuswahlGridFrame>(QStringLiteral("TFRAuswahlGrid"), this);
    if (m_frGrid) {
        m_frGrid->FrameWidget()->setObjectName(QStringLiteral("FRGrid"));
        layout->addWidget(m_frGrid->FrameWidget(), 1);
        if (TZPXDBGrid* grid = m_frGrid->GridMaster()) {
            grid->SetLayoutSection(QStringLiteral("Ruvexa\\ListeSuchtabelle"));
            grid->OnCellClick = [this](int column) { GridCellClick(column); };
            grid->OnOrderUpdated = [this] { GridOrderUpdated(); };
            grid->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
                GridPaintColumnCell(column, background, font);
            };
        }
    } else {
        // Without a grid frame the stretch takes its room, so the check boxes still sit at the
        // bottom.
        layout->addStretch(1);
    }
    layout->addWidget(panel1);

    connect(m_tbSuchen, &QAbstractButton::clicked, this, [this] { TBSuchenClick(); });
    connect(m_tbFilter, &QAbstractButton::clicked, this, [this] { TBFilterClick(); });
    connect(m_tbSpalten, &QAbstractButton::clicked, this, [this] { TBSpaltenClick(); });
    // The boxes are connected through clicked, which setChecked does not emit: ApplyConditions and
    // GridOrderUpdated can set them from code without running these handlers again.
    connect(m_cbFilter, &QAbstractButton::clicked, this, [this] { CBFilterClick(); });
    connect(m_cbOrder, &QAbstractButton::clicked, this, [this] { CBOrderClick(); });
    connect(m_filter, &TZPChangeSQL::OnActiveChange, this, [this] { ZPFilterActiveChange(); });

    m_filterDialog = CreateShellPart<IFilterDialog>(QStringLiteral("TFOFilter"), this);
    if (m_filterDialog) {
        // The dialog gets the address of the list, so what it edits is m_conditionList itself and
        // the hooks below only have to apply it.
        m_filterDialog->SetList(&m_conditionList);
        m_filterDialog->SetApplyHook([this] { FilterDialogApplied(); });
        m_filterDialog->SetListChangeHook([this] { ApplyConditions(); });
        m_filterDialog->SetFieldNameHook(
            [this](const QString& text) { return m_filter->ResolveFieldNames(text); });
    }
    resize(420, 560);
}

TLIBasis::~TLIBasis()
{
    // The dialog was given a pointer to m_conditionList and hooks into this window. As a child
    // widget it would be deleted only by the QWidget destructor, after the members here are gone,
    // so it has to go first.
    if (m_filterDialog) delete m_filterDialog->DialogWidget();
    m_filterDialog = nullptr;
}

void TLIBasis::closeEvent(QCloseEvent* event)
{
    TFOVater::closeEvent(event);
    // A refused close leaves the event unaccepted and the window alive. deleteLater waits for the
    // event loop, so handlers still on the stack finish on a living object.
    if (event->isAccepted()) deleteLater();
}

void TLIBasis::SetConditionList(const QStringList& Lines)
{
    m_conditionList = Lines;
    ApplyConditions();
}

void TLIBasis::ApplyConditions()
{
    data::DataSet* shown = m_dataSource->DataSet();
    auto* fib = dynamic_cast<fb::FibDataSet*>(shown);
    // A shown data set that is not an fb::FibDataSet makes fib null, which detaches the filter.
    // The filter is switched off before it changes its data set.
    if (shown && fib != m_filter->DataSet()) {
        m_filter->SetActive(false);
        m_filter->SetDataSet(fib);
    }
    // The conditions are replaced as one batch. EndUpdate must match BeginUpdate on the error path
    // too, or the filter would stay in its update state.
    m_filter->BeginUpdate();
    try {
        m_filter->ClearConditions();
        for (const QString& line : m_conditionList)
            m_filter->AddCondition(line);
    } catch (...) {
        m_filter->EndUpdate();
        throw;
    }
    m_filter->EndUpdate();
    // An empty list takes the tick away; a filled one leaves the box as it was, so new conditions
    // alone do not switch the filter on. The filter is then set from the box, because setChecked
    // does not trigger CBFilterClick.
    m_cbFilter->setChecked(m_cbFilter->isChecked() && !m_conditionList.isEmpty());
    m_filter->SetActive(m_cbFilter->isChecked());
}

void TLIBasis::FilterDialogApplied()
{
    // The dialog has written the list: the conditions go into the filter, which is switched on.
    ApplyConditions();
    // ApplyConditions keeps an unticked box unticked, so the tick is set afterwards and the
    // handler called by hand.
    m_cbFilter->setChecked(true);
    CBFilterClick();
}

void TLIBasis::ListChanged()
{
    if (OnListChange) OnListChange(this);
}

void TLIBasis::SetDataSet(data::DataSet* DataSet)
{
    if (DataSet == m_dataSource->DataSet()) return;
    if (m_frGrid && m_frGrid->SRMaster() && m_frGrid->SRMaster()->DataSet() == DataSet) return;
    if (DataSet && DataSet->parent() && DataSet->parent()->inherits("TDMPool")) return;
    // The grid's source changes first, because the search setup at the end asks the grid for the
    // field of its first column.
    if (m_frGrid && m_frGrid->SRMaster()) m_frGrid->SRMaster()->SetDataSet(DataSet);

    m_dataSource->SetEnabled(false);
    try {
        // The old search field need not exist in the new data set, so it is taken out before the
        // switch.
        m_edSearch->SetLookupField(QString());
        m_dataSource->SetDataSet(DataSet);
        // If the filter was switched on under the owner "DMA", a data set of "DMB" switches it
        // off. The remembered name stays "DMA", since ZPFilterActiveChange stores it only on
        // activation, and the next data set of "DMA" switches the filter on again.
        const bool sameModule = !m_filterModuleName.isEmpty() && OwnerName(DataSet) == m_filterModuleName;
        if (!sameModule) m_filter->SetActive(false);
        m_filter->SetDataSet(dynamic_cast<fb::FibDataSet*>(DataSet));
        if (sameModule) m_filter->SetActive(true);
    } catch (...) {
        m_dataSource->SetEnabled(true);
        throw;
    }
    m_dataSource->SetEnabled(true);

    // With an empty name TBSuchenClick does nothing, and -1 matches no painted column. This state
    // remains when the data set has no fields yet or the grid no columns.
    m_searchField.clear();
    m_searchColumn = -1;
    TZPXDBGrid* grid = m_frGrid ? m_frGrid->GridMaster() : nullptr;
    if (DataSet && DataSet->FieldCount() > 0 && grid && grid->ColumnCount() > 0) {
        if (data::Field* field = grid->ColumnField(0)) {
            m_lblFeldname->setText(field->FieldName());
            m_edSearch->SetLookupField(field->FieldName());
            m_searchField = field->FieldName();
            m_searchColumn = 0;
        }
    }
}

// Searches on from the record after the current one, without wrapping round, for a value that
// begins with the typed text in the same case. With Adam, Berg, Bern and the cursor on Berg, "Ber"
// moves to Bern; pressed again it stays on Bern.
void TLIBasis::TBSuchenClick()
{
    if (m_searchField.isEmpty()) return;
    auto* ds = qobject_cast<TZPDataSet*>(m_dataSource->DataSet());
    if (!ds || !ds->Active()) return;
    data::Field* field = ds->FindField(m_searchField);
    if (!field) return;
    const QString text = m_edSearch->Text();
    const data::Bookmark start = ds->GetBookmark();
    // Linked controls must not follow each step of the scan; both ways out enable them again.
    ds->DisableControls();
    bool found = false;
    try {
        // Stepping first keeps a current record that already matches from being found again.
        ds->Next();
        while (!ds->Eof()) {
            if (field->AsString().startsWith(text, Qt::CaseSensitive)) {
                found = true;
                break;
            }
            ds->Next();
        }
        // The scan has run to the end, so the cursor goes back to where the user was.
        if (!found) ds->GotoBookmark(start);
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

void TLIBasis::TBFilterClick()
{
    data::DataSet* ds = m_dataSource->DataSet();
    if (!ds || !m_filterDialog) return;
    // The names are handed over at each opening, because the list may show another data set by
    // now.
    m_filterDialog->SetFieldNames(ds->FieldNames());
    m_filterDialog->DialogWidget()->show();
}

void TLIBasis::TBSpaltenClick()
{
    if (m_frGrid && m_frGrid->GridMaster()) m_frGrid->GridMaster()->ShowColumnsDialog();
}

void TLIBasis::CBFilterClick()
{
    m_filter->SetActive(m_cbFilter->isChecked());
    ListChanged();
}

// Only taking the tick away changes the grid; setting it sorts nothing here and is merely reported
// through OnListChange.
void TLIBasis::CBOrderClick()
{
    TZPXDBGrid* grid = m_frGrid ? m_frGrid->GridMaster() : nullptr;
    if (!m_cbOrder->isChecked() && grid) {
        grid->SetMarkerOrderText(QString());
        // Without markers the sort handler takes the order away; the grid reports the new order
        // (none) through GridOrderUpdated.
        ZPChangeGridOrder(*grid, QString());
    }
    ListChanged();
}

void TLIBasis::GridOrderUpdated()
{
    TZPXDBGrid* grid = m_frGrid ? m_frGrid->GridMaster() : nullptr;
    // The box follows the grid: marker text that is empty or only blanks counts as no order.
    m_cbOrder->setChecked(grid && !grid->MarkerOrderText().trimmed().isEmpty());
    ListChanged();
}

// The label shows the shortened display name, while lookup and search work with the field name. A
// column without a field leaves the previous search column in force.
void TLIBasis::SetSearchColumn(int Column)
{
    TZPXDBGrid* grid = m_frGrid ? m_frGrid->GridMaster() : nullptr;
    data::Field* field = grid ? grid->ColumnField(Column) : nullptr;
    if (!field) return;
    m_lblFeldname->setText(LabelBeforeBracket(field->DisplayName()));
    m_edSearch->SetLookupField(field->FieldName());
    m_edSearch->RefreshText();
    m_searchField = field->FieldName();
    // A click in the current search column needs no repaint. Otherwise the viewport is updated,
    // since that is where the cells are drawn, and GridPaintColumnCell colours the new column.
    if (Column != m_searchColumn) {
        m_searchColumn = Column;
        ++m_searchRepaints;
        grid->viewport()->update();
    }
}

void TLIBasis::GridCellClick(int Column)
{
    SetSearchColumn(Column);
}

void TLIBasis::GridPaintColumnCell(int Column, QColor& Background, QColor& Font)
{
    if (Column != m_searchColumn) return;
    Background = QColor(0xFF, 0xFF, 0xE1); // clInfoBk
    Font = QColor(Qt::black);              // clWindowText
}

void TLIBasis::ZPFilterActiveChange()
{
    if (m_filter->Active()) m_filterModuleName = OwnerName(m_filter->DataSet());
}
