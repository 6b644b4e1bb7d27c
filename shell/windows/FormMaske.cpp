/*
 * Runs an edit window for master records: search lines at the top find a record, and the pages
 * below show its details. Three data sources feed the controls and are pointed at the module's
 * data sets whenever the module changes. Editors write their input when they lose the focus, so
 * saving, closing, deleting a line and changing the page first move the focus to a neutral
 * control. Page changes by the user go through ChangePage, which posts and saves before it lets
 * the new page show. The state of the master data set decides whether the pages can be used.
 */
#include "shell/windows/FormMaske.h"

#include "components/controls/ExitRefusal.h"
#include "components/controls/IconTheme.h"
#include "components/controls/TabOrder.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPPageControl.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/IMasterEditModule.h"
#include "platform/data/DataSet.h"
#include "shell/core/ApplicationException.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormSelectLeistungColor.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QColor kRed(255, 0, 0);

} // namespace

TFOMaske::TFOMaske(QWidget* owner, const QString& name)
    : TFOMaskeBasis(owner, name), m_paRahmen(new QFrame(this)),
      m_gpIdentifikation(new QGroupBox(QStringLiteral("Suche "), m_paRahmen)),
      m_gpInformation(new QGroupBox(m_paRahmen)), m_sbIdent1(new TZPBitBtn(m_gpIdentifikation)),
      m_sbReload(new TZPBitBtn(m_gpIdentifikation)), m_pageControl(new TZPPageControl(this)),
      m_dbCheckState(new TDBField(this)), m_srMaster(new TZPDataSource(this)),
      m_srNotiz(new TZPDataSource(this)), m_srEingabe(new TZPDataSource(this))
{
    m_paRahmen->setObjectName(QStringLiteral("PARahmen"));
    m_gpIdentifikation->setObjectName(QStringLiteral("GPIdentifikation"));
    m_gpInformation->setObjectName(QStringLiteral("GPInformation"));
    // The neutral focus target: taking the focus makes the focused editor write its input.
    m_gpInformation->setFocusPolicy(Qt::ClickFocus);
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    m_srNotiz->setObjectName(QStringLiteral("SRNotiz"));
    m_srEingabe->setObjectName(QStringLiteral("SREingabe"));

    // Three search lines, kept tight: the header takes height from every detail page below it.
    auto* identLayout = new QGridLayout(m_gpIdentifikation);
    identLayout->setContentsMargins(6, 2, 6, 4);
    identLayout->setVerticalSpacing(3);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(m_gpIdentifikation);
        label->setObjectName(QStringLiteral("LbIdent%1").arg(i + 1));
        label->installEventFilter(this);
        auto* edit = new TZPLookupEdit(m_gpIdentifikation);
        edit->setObjectName(QStringLiteral("DBIdent%1").arg(i + 1));
        // The three lines search the same master data set, so a hit in one moves the record for
        // the others too.
        edit->SetLookupSource(m_srMaster);
        // The integer is blue-green-red: 13434879 is 0xCCFFFF, so red 255, green 255 and blue 204,
        // a pale yellow.
        edit->SetColor(ColorFromBgr(13434879));
        edit->SetColorSelectedFont(kRed);
        edit->SetColorGrid(QColor(0xFF, 0xFF, 0xE1)); // clInfoBk
        edit->SetColorOnNew(kRed);
        edit->SetLocateOptions(data::loCaseInsensitive | data::loPartialKey);
        edit->SetDropDownWidth(151);
        edit->SetDropDownHeight(91);
        edit->SetDropDownCount(7);
        edit->SetDropDownAlign(TZPGridAlign::galBottom);
        edit->SetTrackLookup(true);
        edit->SetMustFind(true);
        edit->OnExit = [this](QObject*) { DBIdent1Exit(); };
        edit->OnValueChanged = [this](QObject*) { DBIdentOK(); };
        m_lbIdent[std::size_t(i)] = label;
        m_dbIdent[std::size_t(i)] = edit;
        identLayout->addWidget(label, i, 0);
        identLayout->addWidget(edit, i, 1);
    }
    m_gpIdentifikation->installEventFilter(this);
    m_sbIdent1->setObjectName(QStringLiteral("SBIdent1"));
    // Stays hidden until DBCheckStateStateChange finds a master record to work on.
    m_sbIdent1->hide();
    m_sbReload->setObjectName(QStringLiteral("SBReload"));
    m_sbReload->setToolTip(QStringLiteral("Suchfelder neu laden"));
    m_sbReload->hide();
    UseIconTheme();
    m_sbIdent1->SetGlyph(ThemeIcon("document-edit").pixmap(16, 16).toImage());
    m_sbReload->SetGlyph(ThemeIcon("view-refresh").pixmap(16, 16).toImage());
    for (TZPBitBtn* b : {m_sbIdent1, m_sbReload})
        b->setFixedSize(25, 25);
    identLayout->addWidget(m_sbIdent1, 0, 2);
    identLayout->addWidget(m_sbReload, 1, 2);
    connect(m_sbIdent1, &QAbstractButton::clicked, this, [this] { SBIdent1Click(); });
    connect(m_sbReload, &QAbstractButton::clicked, this, [this] { SBReloadClick(); });

    // The search lines keep their width whatever the information beside them asks for.
    m_gpIdentifikation->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* header = new QHBoxLayout(m_paRahmen);
    header->setContentsMargins(2, 2, 2, 2);
    header->addWidget(m_gpIdentifikation);
    header->addWidget(m_gpInformation, 1);

    m_pageControl->setObjectName(QStringLiteral("PageControl"));
    m_pageControl->SetOwnerDraw(true);
    m_pageControl->setFocusPolicy(Qt::NoFocus);
    m_pageControl->SetTabColor(ColorFromBgr(16775137));
    m_pageControl->SetTabColorActive(ColorFromBgr(0xF0CAA6)); // clSkyBlue
    m_pageControl->SetTabFontColorActive(kRed);
    // These filters catch tab clicks and Ctrl+Tab before Qt acts on them, since QTabWidget reports
    // a change only after it has happened and offers no way to refuse it.
    m_pageControl->tabBar()->installEventFilter(this);
    m_pageControl->installEventFilter(this);
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    // Calls PageControlEnter only when the focus comes into the pages from outside, not when it
    // moves between two controls on them. The connection is kept because Qt would drop it by
    // itself only in ~QObject, after ~QWidget has deleted the children the handler uses.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now && m_pageControl->isAncestorOf(now) && !(old && m_pageControl->isAncestorOf(old)))
            PageControlEnter();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_paRahmen);
    layout->addWidget(m_pageControl, 1);

    m_dbCheckState->setObjectName(QStringLiteral("DBCheckState"));
    // Bound to the master's ID only to hear about state changes of that data set, which the
    // handler below turns into the state of the pages.
    m_dbCheckState->SetDataSource(m_srMaster);
    m_dbCheckState->SetDataField(QStringLiteral("ID"));
    m_dbCheckState->SetDelay(0);
    m_dbCheckState->OnStateChange = [this](data::DataSet* ds) { DBCheckStateStateChange(ds); };

    // The note window is optional: without it m_noteWindow keeps no window. It is made before a
    // module is set, and DataModuleChanged gives it its note module later.
    if (QWidget* note = CreateWindowOfClass(QStringLiteral("TBEMNotiz"), this)) {
        m_noteWindow = note;
        SetBemerkungSource(note);
    }
    const TToolButtons buttons = ToolButton(tbSave) | ToolButton(tbReload) | ToolButton(tbNew) |
                                 ToolButton(tbDelete) | ToolButton(tbSortTable) | ToolButton(tbDragRemark) |
                                 ToolButton(tbNavigate) | ToolButton(tbMap);
    SetToolButtons(buttons);
    SetEnabledToolButtons(buttons);
    if (m_pageControl->count() > 0) m_pageControl->setCurrentIndex(0);
}

TFOMaske::~TFOMaske()
{
    // The focus moves while the children go; the page control may be gone by then.
    disconnect(m_focusConnection);
    // The note window goes before the module, because it works on the note module obtained from
    // there.
    delete m_noteWindow.data();
    SetBemerkungSource(nullptr);
    // The window owns its module.
    TWindowModule* module = GetDataModule();
    // The pointer is fetched first and the window detached before the delete, so GetDataModule no
    // longer hands out a module that is being destroyed.
    SetDataModule(nullptr);
    delete module;
}

void TFOMaske::AfterConstruction()
{
    TFOMaskeBasis::AfterConstruction();
    for (TZPDataSource* source : {m_srMaster, m_srNotiz, m_srEingabe})
        source->SetActive(true);
    // Only an open master is moved to its first record; a closed or absent one is left as it is.
    if (TWindowModule* master = GetMasterModule())
        if (data::DataSet* ds = ModuleDataSet(master, QStringLiteral("TAMaster")); ds && ds->Active())
            ds->First();
    // isVisible would still be false while the window itself is not shown; isVisibleTo asks
    // whether the line will appear together with the window.
    const bool identShown = m_dbIdent[0]->isVisibleTo(this);
    if (identShown) m_dbIdent[0]->setFocus();
    if (!identShown) m_sbIdent1->hide();
}

bool TFOMaske::AcceptNewRecord()
{
    // Accepts every record. A false answer makes NewRecord remove the record it has just added.
    return true;
}

void TFOMaske::IdentFound() {}

// Binds the data sources to the new module. Which ones apply depends on its class: only a
// TDMMasterEdit can supply notes, only a TDMMaster has an input data set, and the search lines
// follow the master module.
void TFOMaske::DataModuleChanged()
{
    TFOMaskeBasis::DataModuleChanged();
    TWindowModule* module = GetDataModule();
    TDMModuleVater* notes = nullptr;
    if (module && module->inherits("TDMMasterEdit"))
        if (auto* edit = dynamic_cast<IMasterEditModule*>(module)) notes = edit->GetNoteModule();
    if (notes) m_srNotiz->SetDataSet(ModuleDataSet(notes, QStringLiteral("TAMaster")));
    if (module && module->inherits("TDMMaster"))
        m_srEingabe->SetDataSet(ModuleDataSet(module, QStringLiteral("TAEingabe")));
    // Passed on even when it is null, so the note window does not go on holding the notes of an
    // earlier module.
    if (auto* noteWindow = qobject_cast<TFOBasis*>(m_noteWindow.data())) noteWindow->SetDataModule(notes);
    if (TWindowModule* master = GetMasterModule())
        m_srMaster->SetDataSet(ModuleDataSet(master, QStringLiteral("TAMaster")));
}

// Posts the open input before anything moves, so it still belongs to the old record, then shows
// the first page and adds the record.
void TFOMaske::NewRecord()
{
    TWindowModule* module = GetDataModule();
    if (!module) return;
    module->PostEdits();
    if (m_pageControl->count() > 0) m_pageControl->setCurrentIndex(0);
    // Needed although a page change syncs by itself: when the first page is already showing,
    // setCurrentIndex emits nothing.
    SyncControls();
    module->NewRecord();
    if (!AcceptNewRecord()) module->DeleteRecord();
}

void TFOMaske::DeleteRecord()
{
    TWindowModule* module = GetDataModule();
    if (!module) return;
    if (ShowMessageDlg(QStringLiteral("Datensatz löschen ?"), TMsgDlgType::Information, mbYes | mbNo) ==
        mrYes)
        module->Delete();
}

void TFOMaske::DeleteLine()
{
    // The editor that loses the focus writes its input first, so the deletion does not run with an
    // unfinished entry.
    TakeFocus(m_gpInformation);
    TFOMaskeBasis::DeleteLine();
}

void TFOMaske::SaveChanges()
{
    // Input still sitting in an editor would otherwise miss the save.
    TakeFocus(m_dbIdent[0]);
    TFOMaskeBasis::SaveChanges();
}

void TFOMaske::WindowDeactivated()
{
    if (TWindowModule* module = GetDataModule()) module->PostEdits();
    TFOMaskeBasis::WindowDeactivated();
}

void TFOMaske::SyncControls()
{
    TFOMaskeBasis::SyncControls();
    if (TWindowModule* module = GetDataModule()) {
        QWidget* page = m_pageControl->currentWidget();
        // Tells the module which page is showing, by the object name given in AddPage; without a
        // page the name is empty.
        module->SetPageName(page ? page->objectName() : QString());
    }
}

void TFOMaske::UpdateControls()
{
    m_srNotiz->SetActive(true);
    m_srEingabe->SetActive(true);
}

void TFOMaske::TakeFocus(QWidget* control)
{
    // A null, hidden or disabled control leaves the focus where it is. Without the test Qt would
    // remember a hidden control and focus it once it is shown.
    if (control && control->isVisible() && control->isEnabled()) control->setFocus();
}

void TFOMaske::RefreshIdentFields()
{
    for (TZPLookupEdit* edit : m_dbIdent)
        if (edit->isVisible()) edit->RefreshText();
}

// Works around the base's key handling: F2, F4 and F5 need the typed input written first, while
// F3, F4 and the page keys need the search lines read again afterwards. F4 is in both groups.
void TFOMaske::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F2 || Key == Qt::Key_F4 || Key == Qt::Key_F5) {
        TakeFocus(m_gpInformation);
        // The control refused what was typed: its message comes, the key does nothing more.
        if (ExitRefusalPending()) return;
    }
    TFOMaskeBasis::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F3 || Key == Qt::Key_F4 || Key == Qt::Key_PageUp || Key == Qt::Key_PageDown)
        RefreshIdentFields();
}

void TFOMaske::FormKeyPress(QChar Key)
{
    if (Key != QChar(0x1B)) return;
    TWindowModule* module = GetDataModule();
    if (!module) return;
    // The order matters: moving the focus makes the editor write its input, and CancelEdits then
    // discards it. The other way round, the input would be written after the cancel and survive
    // it.
    TakeFocus(m_dbIdent[0]);
    module->CancelEdits();
}

void TFOMaske::keyPressEvent(QKeyEvent* event)
{
    TFOMaskeBasis::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape) FormKeyPress(QChar(0x1B));
}

void TFOMaske::FormCloseQuery(bool& CanClose)
{
    // Writes the input still being typed, so that it counts when the base handles the close query.
    TakeFocus(m_dbIdent[0]);
    TFOMaskeBasis::FormCloseQuery(CanClose);
}

void TFOMaske::DBIdentOK()
{
    IdentFound();
}

// Empties the search lines other than the one passed in, which keeps its text; null empties all
// three.
void TFOMaske::DBIdent1NotFound(QObject* Edit)
{
    for (TZPLookupEdit* edit : m_dbIdent)
        if (edit != Edit) edit->SetText(QString());
}

void TFOMaske::DBIdent1Exit()
{
    // Leaving any one search line ends edit mode in all of them.
    for (TZPLookupEdit* edit : m_dbIdent)
        if (edit->EditMode()) edit->SetEditMode(false);
}

void TFOMaske::SBIdent1Click()
{
    TZPLookupEdit* edit = m_dbIdent[0];
    if (!edit->isVisible()) return;
    // Focus comes before the toggle: if another search line loses it, DBIdent1Exit switches edit
    // mode off everywhere and would undo a mode set earlier.
    edit->setFocus();
    edit->SetEditMode(!edit->EditMode());
}

void TFOMaske::SBReloadClick()
{
    TWindowModule* master = GetMasterModule();
    data::DataSet* ds = ModuleDataSet(master, QStringLiteral("TAMaster"));
    if (!ds) return;
    TRecordPosition position;
    // Reopening loses the current record, so its position is taken before and put back after.
    SaveRecordPosition(ds, position);
    ReopenDataSet(ds);
    RestoreRecordPosition(ds, position);
}

void TFOMaske::TSShow(QWidget* Page)
{
    if (Page && Page->isEnabled()) FocusFirstControl(Page);
}

void TFOMaske::DBCheckStateStateChange(data::DataSet* DataSet)
{
    data::DataSet* ds = DataSet ? DataSet : m_srMaster->DataSet();
    // Only browsing decides; during an edit or insert the button and the pages keep their state,
    // so a first record being entered does not switch them.
    if (!ds || ds->State() != data::DataSetState::Browse) return;
    m_sbIdent1->setVisible(!ds->IsEmpty());
    // Asks isHidden and not isVisible, which would be false for as long as the window is not
    // shown. With an empty master the button is hidden and the pages are disabled; with one record
    // both become available.
    m_pageControl->setEnabled(!m_sbIdent1->isHidden());
}

void TFOMaske::PageControlChange()
{
    // Synchronizes before the focus moves, so the module already knows the new page when its first
    // control is entered.
    SyncControls();
    TSShow(m_pageControl->currentWidget());
}

void TFOMaske::PageControlChanging(bool& AllowChange)
{
    // The answer stays no until posting and saving have both succeeded, so leaving by an exception
    // also refuses the change. Errors of the program's own type are shown here; others go on to
    // ChangePage.
    AllowChange = false;
    try {
        m_gpInformation->setFocus();
        if (TWindowModule* module = GetDataModule()) {
            module->PostEdits();
            module->AutoSave();
        }
        AllowChange = true;
    } catch (const ERuVexaError& e) {
        ShowError(e);
    }
}

void TFOMaske::PageControlEnter()
{
    data::DataSet* ds = m_srMaster->DataSet();
    // With an open but empty master there is nothing to edit on the pages, so the focus is sent
    // back to the first search line.
    if (ds && ds->Active() && ds->IsEmpty()) TakeFocus(m_dbIdent[0]);
}

QWidget* TFOMaske::AddPage(const QString& Name, const QString& Caption)
{
    auto* page = new TTabSheet(m_pageControl);
    // Named before it is added: the first page becomes current at once, and SyncControls then
    // reads its name.
    page->setObjectName(Name);
    m_pageControl->addTab(page, Caption);
    return page;
}

// The checked way to change pages: returns true only if the page changed, and false for an index
// out of range, the current page, a refusal or an error. Calling setCurrentIndex directly skips
// the posting and saving.
bool TFOMaske::ChangePage(int Index)
{
    if (Index < 0 || Index >= m_pageControl->count() || Index == m_pageControl->currentIndex()) return false;
    bool allow = false;
    try {
        PageControlChanging(allow);
    } catch (const std::exception& e) {
        // Not a data error of the window's own: the program's error display shows it; the page stays.
        HandleApplicationException(e);
        return false;
    }
    if (allow) m_pageControl->setCurrentIndex(Index);
    return allow;
}

bool TFOMaske::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageControl->tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        const int index = m_pageControl->tabBar()->tabAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && index >= 0 && index != m_pageControl->currentIndex()) {
            ChangePage(index);
            // Swallowed even when the change was refused; otherwise the tab bar would switch the
            // page by itself. A press on the current tab passes through.
            return true;
        }
    }
    if (watched == m_pageControl && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if ((e->modifiers() & Qt::ControlModifier) &&
            (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)) {
            const int step = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier) ? -1 : 1;
            const int count = m_pageControl->count();
            // Adding count keeps the sum from going negative, as % in C++ keeps the sign: with 4
            // pages, going back from 0 gives (0 - 1 + 4) % 4 = 3, and going on from 3 gives 8 % 4
            // = 0.
            if (count > 1) ChangePage((m_pageControl->currentIndex() + step + count) % count);
            // Taken even if no page changed, because QTabWidget handles Ctrl+Tab itself and would
            // switch unchecked.
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_gpIdentifikation || m_lbIdent[0] == watched || m_lbIdent[1] == watched ||
         m_lbIdent[2] == watched)) {
        // Whichever label was double-clicked, this toggles edit mode on the first search line, as
        // the button does.
        SBIdent1Click();
        return true;
    }
    return TFOMaskeBasis::eventFilter(watched, event);
}
