/*
 * A row of filter controls, one per grid column, sits above the grid and narrows the fetched rows
 * while the user types. Header resizes, grid resizes, a loaded layout and the opening of the data
 * set merely mark the row stale and restart a timer, whose tick builds it anew. A changed control
 * goes through ApplyColumnFilter, which hangs FilterRecord into the data set and keeps the owner's
 * record filter, to be chained and later put back. Controls and columns are matched by index
 * alone, so a change of the columns needs a rebuild.
 */
#include "shell/search/FrameGridSuchListe.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ConnectionGlobals.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/windows/FormBasis.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// True for ASCII digits only. Empty text, "-5" and "1,5" give false, so FilterRecord treats the
// last two as text to search for.
bool suchListeDigitsOnly(const QString& text)
{
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Dereferences the field unchecked, so callers rule out null first.
bool suchListeIntegerField(const data::Field* field)
{
    switch (field->DataType()) {
    case data::FieldType::SmallInt:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
        return true;
    default:
        return false;
    }
}

} // namespace

TFRGridSuchListe::TFRGridSuchListe(QWidget* parent)
    : TFRGridListe(parent), m_paSuch(new QFrame(this)), m_timer(new TZPTimer(this))
{
    setObjectName(QStringLiteral("FRGridSuchListe"));
    auto* toolBar = findChild<QWidget*>(QStringLiteral("PanelTools"));
    QWidget* barParent = toolBar ? toolBar : this;
    m_btnSwitchFilter = ThemeGlyphButton("BtnSwitchFilter", "Automatische Filterung ein/ausschalten",
                                         "view-filter", barParent);
    m_btnSwitchFilter->setCheckable(true);
    m_btnSwitchFilter->setChecked(true);
    m_btnCalcSumme = ThemeGlyphButton("BtnCalcSumme", "Gesamtsummen und Anzahl berechnen",
                                      "accessories-calculator", barParent);
    m_btnCalcSumme->setCheckable(true);
    m_btnTools = ThemeGlyphButton("BtnTools", "Bearbeitungsfenster öffnen", "preferences-other", barParent);
    m_btnLayoutStore =
        ThemeGlyphButton("BtnLayoutStore", "Spaltenlayout speichern", "document-save-as", barParent);
    m_btnLayoutLoad = ThemeGlyphButton("BtnLayoutLoad", "Spaltenlayout laden", "document-open", barParent);
    m_btnLayoutOpt = ThemeGlyphButton("BtnLayoutOpt", "Optimales Layout für aktuelle Ansicht laden",
                                      "view-restore", barParent);
    // With four items the stretch has index 3: the six buttons take 3 to 8 in list order and the
    // stretch ends up at 9. Without a tool bar the buttons are children of the frame and stay out
    // of a layout.
    if (auto* bar = toolBar ? qobject_cast<QHBoxLayout*>(toolBar->layout()) : nullptr) {
        int at = bar->count() - 1; // before the stretch
        for (TZPBitBtn* b : {m_btnSwitchFilter, m_btnCalcSumme, m_btnTools, m_btnLayoutStore, m_btnLayoutLoad,
                             m_btnLayoutOpt})
            bar->insertWidget(at++, b);
    }
    connect(m_btnCalcSumme, &QAbstractButton::clicked, this, [this] { BtnCalcSummeClick(); });
    connect(m_btnLayoutStore, &QAbstractButton::clicked, this, [this] { BtnLayoutStoreClick(); });
    connect(m_btnLayoutLoad, &QAbstractButton::clicked, this, [this] { BtnLayoutLoadClick(); });
    connect(m_btnLayoutOpt, &QAbstractButton::clicked, this, [this] { BtnLayoutOptClick(); });
    DataFolder = [] { return GetAppPath(apData); };
    // An empty setting stays empty rather than becoming "/", because LoadLayout and
    // BtnLayoutOptClick read an empty folder as "there is no shared layout".
    ProgramFolder = [] {
        QString folder = GetProgramSettingStr(QStringLiteral("PROGRAMMVERZEICHNIS"));
        if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
        return folder;
    };
    m_paSuch->setObjectName(QStringLiteral("PASuch"));
    // The extra 4 pixels are the margin PlaceFilterRow takes off again: controls start at y = 2
    // and are 4 lower than the panel.
    m_paSuch->setFixedHeight(QLineEdit().sizeHint().height() + 4);
    // The filter row sits right above the grid.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
        // indexOf gives -1 when the grid is not directly in this box; the row then goes to the
        // top.
        const int at = box->indexOf(GridMaster());
        box->insertWidget(at < 0 ? 0 : at, m_paSuch);
    }
    m_timer->setObjectName(QStringLiteral("ZPTimer"));
    m_timer->SetEnabled(false);
    // The flag is tested again because BuildFilterRow is public and may have run since the timer
    // was started.
    m_timer->OnTimer = [this](QObject*) {
        m_timer->Stop();
        if (!m_filterRowBuilt) BuildFilterRow();
    };

    TZPXDBGrid* grid = GridMaster();
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { RestartBuildTimer(); });
    // Horizontal scrolling moves the columns under the row; the controls follow without a rebuild.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceFilterRow(); });
    grid->installEventFilter(this);
    // Reacts to opening only; when the data set closes, the row stays as it is.
    DBField1()->OnActiveChange = [this](QObject*) {
        if (DataSet() && DataSet()->Active()) RestartBuildTimer();
    };
}

TFRGridSuchListe::~TFRGridSuchListe()
{
    // The field watcher outlives this part (see TFRGridListe).
    DBField1()->OnActiveChange = nullptr;
    // The base class destructor still works on the grid after this part is gone. A late scroll or
    // resize signal would otherwise run lambdas that use destroyed members.
    disconnect(GridMaster()->horizontalScrollBar(), nullptr, this, nullptr);
    disconnect(GridMaster()->horizontalHeader(), nullptr, this, nullptr);
    GridMaster()->removeEventFilter(this);
    // The owner's record filter goes back to its data set when the frame goes first.
    if (m_keptFilterSet)
        if (data::DataSet* ds = DataSet()) ds->OnFilterRecord = m_keptFilter;
}

void TFRGridSuchListe::SetFilterRowEnabled(bool on)
{
    m_filterRowEnabled = on;
    // Switching off prevents later builds but leaves a row that already stands.
    if (on) RestartBuildTimer();
}

void TFRGridSuchListe::RestartBuildTimer()
{
    // A resize changes the widths: the row is built anew at the tick.
    m_filterRowBuilt = false;
    m_timer->StartOnce();
}

// CheckBoxFields counts for integer fields only: a text field listed there still gets an edit.
bool TFRGridSuchListe::IsCheckBoxColumn(int column)
{
    const data::Field* field = GridMaster()->ColumnField(column);
    if (!field) return false;
    if (field->DataType() == data::FieldType::Boolean) return true;
    return suchListeIntegerField(field) && CheckBoxFields.contains(field->FieldName(), Qt::CaseInsensitive);
}

void TFRGridSuchListe::BuildFilterRow()
{
    // While disabled, the built flag stays false, so ticks before the owner is ready are harmless
    // and SetFilterRowEnabled(true) brings the build.
    if (m_filterRowBuilt || !m_filterRowEnabled) return;
    m_paSuch->setUpdatesEnabled(false);
    // The controls are deleted at once, not later, so this must not run from a signal of one of
    // them. Typed filter text is lost with them.
    for (const QPointer<QWidget>& w : std::as_const(m_controls))
        delete w.data();
    m_controls.clear();
    for (QWidget* w : m_paSuch->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete w;

    TZPXDBGrid* grid = GridMaster();
    // Columns without a field get a control too, otherwise the index in m_controls would no longer
    // be the column number.
    for (int column = 0; column < grid->ColumnCount(); ++column) {
        data::Field* field = grid->ColumnField(column);
        QWidget* control = nullptr;
        if (IsCheckBoxColumn(column)) {
            auto* box = new QCheckBox(m_paSuch);
            box->setTristate(true);
            // The middle state means "no filter on this column"; checked and unchecked both
            // filter.
            box->setCheckState(Qt::PartiallyChecked);
            connect(box, &QCheckBox::clicked, this, [this, box] { ApplyColumnFilter(box); });
            control = box;
        } else {
            auto* edit = new QLineEdit(m_paSuch);
            // A read-only edit keeps the place of a column that cannot be filtered; it is not
            // connected, so it triggers no filtering.
            if (!field || field->Tag() == 1)
                edit->setReadOnly(true);
            else
                connect(edit, &QLineEdit::textChanged, this, [this, edit] { ApplyColumnFilter(edit); });
            edit->installEventFilter(this);
            control = edit;
        }
        control->setObjectName(QStringLiteral("LEdit%1").arg(column));
        m_controls << control;
    }
    PlaceFilterRow();
    for (const QPointer<QWidget>& w : std::as_const(m_controls))
        w->show();
    m_paSuch->setUpdatesEnabled(true);
    m_filterRowBuilt = true;
    ++m_builds;
    // Called last, so the handler finds the controls placed, shown and named, and the built flag
    // set.
    if (OnFilterRowBuilt) OnFilterRowBuilt();
}

void TFRGridSuchListe::PlaceFilterRow()
{
    TZPXDBGrid* grid = GridMaster();
    QHeaderView* header = grid->horizontalHeader();
    // The grid's offset of its first data column, seen from the panel.
    const int origin = grid->viewport()->mapTo(this, QPoint(0, 0)).x() - m_paSuch->x();
    // The section position turns negative when scrolled: with origin 30 and 50 pixels scrolled,
    // the first control starts at 30 - 50 + 2 = -18 and is clipped by the panel. Without controls
    // the header is not asked, as it may have no section 0.
    int left = origin + (m_controls.isEmpty() ? 0 : header->sectionViewportPosition(0)) + 2;
    for (int column = 0; column < m_controls.size(); ++column) {
        QWidget* control = m_controls[column];
        if (!control) continue;
        const int width = header->sectionSize(column);
        const int height = m_paSuch->height() - 4;
        if (qobject_cast<QCheckBox*>(control))
            control->setGeometry(left + 4, 2, qMax(0, width - 4), height);
        else
            control->setGeometry(left, 2, width, height);
        left += width + 1;
    }
}

void TFRGridSuchListe::ApplyColumnFilter(QObject* Sender)
{
    data::DataSet* ds = DataSet();
    if (!ds) return;
    // Hooked in only once. A second pass would keep our own handler as the owner's, and
    // FilterRecord would then call itself without end.
    if (!m_keptFilterSet) {
        m_keptFilter = ds->OnFilterRecord;
        m_keptFilterSet = true;
        ds->OnFilterRecord = [this](data::DataSet& set, bool& accept) { FilterRecord(set, accept); };
    }
    bool filled = false;
    if (auto* edit = qobject_cast<QLineEdit*>(Sender))
        filled = !edit->text().isEmpty();
    else if (auto* box = qobject_cast<QCheckBox*>(Sender))
        filled = box->checkState() != Qt::PartiallyChecked;
    if (filled) {
        // Already on: the fetched rows are filtered anew in memory, nothing is fetched again.
        if (ds->Filtered()) ds->SetFiltered(false);
        ds->SetFiltered(true);
        return;
    }
    if (m_keptFilterSet) {
        // Clearing the flag with the handler lets the next entry pick up whatever filter the owner
        // has set by then.
        ds->OnFilterRecord = m_keptFilter;
        m_keptFilter = nullptr;
        m_keptFilterSet = false;
        ds->Refresh();
    } else {
        ds->SetFiltered(false);
    }
}

// A row must satisfy each filled control; the loop ends at the first that rejects it. Fields are
// looked up in the grid by the control's index.
void TFRGridSuchListe::FilterRecord(data::DataSet& DataSet, bool& Accept)
{
    Accept = true;
    TZPXDBGrid* grid = GridMaster();
    for (int column = 0; Accept && column < m_controls.size(); ++column) {
        const data::Field* field = grid->ColumnField(column);
        if (!field) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(m_controls[column].data())) {
            const QString text = edit->text();
            if (text.isEmpty()) continue;
            // Digits in an integer column ask for the exact number: "12" finds 12 but not 112, and
            // "012" finds 12 as well. In a text column "12" also finds "A123".
            if (suchListeDigitsOnly(text) && suchListeIntegerField(field)) {
                // Digits too long for a number match no value.
                bool ok = false;
                const qlonglong number = text.toLongLong(&ok);
                Accept = ok && !field->IsNull() && field->Value().toLongLong() == number;
            } else {
                // Substring search regardless of case.
                Accept = field->AsString().toUpper().contains(text.toUpper());
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(m_controls[column].data())) {
            const Qt::CheckState state = box->checkState();
            if (state == Qt::PartiallyChecked) continue;
            const bool checked = state == Qt::Checked;
            // For integers, checked means above 0 and unchecked exactly 0, so a negative value
            // matches neither.
            if (suchListeIntegerField(field))
                Accept = checked ? field->Value().toLongLong() > 0 : field->Value().toLongLong() == 0;
            else
                Accept = field->AsBoolean() == checked;
        }
    }
    // The owner's filter runs last, also for rows already rejected, and receives the result so far
    // by reference, so it has the final say.
    if (m_keptFilterSet && m_keptFilter) m_keptFilter(DataSet, Accept);
}

// Moves the data set's current record while the focus stays in the edit, so the user can go on
// typing.
void TFRGridSuchListe::FilterEditKeyDown(QLineEdit*, int Key)
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    if (Key == Qt::Key_Down)
        ds->Next();
    else if (Key == Qt::Key_Up)
        ds->Prior();
}

bool TFRGridSuchListe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GridMaster()) {
        if (event->type() == QEvent::Resize) RestartBuildTimer();
        return TFRGridListe::eventFilter(watched, event);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                FilterEditKeyDown(edit, key);
                // Consumed here, so the arrow key does not reach the edit or the base class.
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            // The click is only reported; it still goes on to the edit, which sets its cursor.
            if (OnFilterEditClick) OnFilterEditClick(edit);
        }
    }
    return TFRGridListe::eventFilter(watched, event);
}

void TFRGridSuchListe::LoadLayout(const QString& FileName)
{
    // Remembered even if neither file exists, since the store dialog suggests this name and
    // BtnLayoutOptClick looks for it.
    m_layoutFileName = FileName;
    const QString user = DataFolder() + FileName;
    // With an empty program folder this is a bare file name that would be sought in the working
    // directory, hence the test for an empty folder below.
    const QString shared = ProgramFolder() + FileName;
    if (QFileInfo::exists(user)) {
        LoadLayoutFile(user);
    } else if (!ProgramFolder().isEmpty() && QFileInfo::exists(shared)) {
        LoadLayoutFile(shared);
        // The user's copy from now on; an older one is replaced.
        QDir().mkpath(DataFolder());
        QFile::remove(user);
        // QFile::copy does not overwrite an existing file, so the target is removed first.
        QFile::copy(shared, user);
    }
}

void TFRGridSuchListe::LoadLayoutFile(const QString& Path)
{
    GridMaster()->LoadLayoutFile(Path);
    // The row follows the loaded columns.
    RestartBuildTimer();
}

void TFRGridSuchListe::BtnLayoutLoadClick()
{
    // With no dialog set the name is empty and nothing is loaded. A file chosen here does not
    // change the remembered layout name.
    const QString file = OpenDialog
                             ? OpenDialog(QStringLiteral("Spaltenlayout laden"), QStringLiteral("*.ini"),
                                          QStringLiteral("Layout (*.ini);;Alle Dateien (*.*)"), DataFolder())
                             : QString();
    if (!file.isEmpty()) LoadLayoutFile(file);
}

void TFRGridSuchListe::BtnLayoutStoreClick()
{
    const QString file = SaveDialog
                             ? SaveDialog(QStringLiteral("Spaltenlayout speichern"), QStringLiteral("ini"),
                                          QStringLiteral("Layout (*.ini);;Alle Dateien (*.*)"),
                                          DataFolder() + m_layoutFileName)
                             : QString();
    if (!file.isEmpty()) GridMaster()->SaveLayoutFile(file);
}

// Unlike LoadLayout, this passes over the user's copy and leaves that file untouched.
void TFRGridSuchListe::BtnLayoutOptClick()
{
    if (m_layoutFileName.isEmpty() || ProgramFolder().isEmpty()) return;
    const QString shared = ProgramFolder() + m_layoutFileName;
    if (QFileInfo::exists(shared)) LoadLayoutFile(shared);
}

void TFRGridSuchListe::BtnCalcSummeClick()
{
    // A checkable button has already toggled when clicked arrives, so isChecked is the new state.
    GridMaster()->SetShowTotals(m_btnCalcSumme->isChecked());
}
