/*
 * Shows finished work in a grid with one narrow tick column for each of five status steps. The
 * step table drives the columns, filter boxes and header menus, so a step keeps the same letter,
 * field and value throughout. Boxes and type list pass their state to the data module, which holds
 * the filter and the dataset TAMaster that the grid displays. The filter stays off until the
 * stored settings have been read back; after that each click on a box hands over all box values
 * again. Ticks are changed for one row by clicking a cell, or through the module from a menu on
 * the column header.
 */
#include "planning/daywork/FormErledigungen.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "planning/daywork/DatenErledigungen.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/TDMHints.h"
#include "shell/wizards/FrameTermintyp.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The five steps: letter, bit, filter box hint, column field, pop-up menu name.
struct TSchritt
{
    // The table fills these members by position. Five of them are plain strings, so a changed
    // order would still compile and put the wrong text into a field name or menu name.
    const char* letter;
    // The value stored in the step's own column when it is ticked; unticked is 0. Step K, for
    // example, writes 4 into STATUS4.
    int bit;
    const char* field;
    const char* menu;
    const char* filterHint;
    const char* columnHint;
};

// The order is fixed: the constructor and StatusMenu pair index 0 to 4 with separate arrays of
// boxes and menus. The hints contain umlauts and must be read with fromUtf8, while the other
// strings are plain ASCII and go through fromLatin1.
const TSchritt kSchritte[] = {
    {"E", 1, "STATUS1", "PUE", "Aktiviert=Nur vom RFK erledigte Arbeiten / Deaktiviert=Nur NICHT erledigte",
     "Arbeit vom RFK erledigt"},
    {"D", 2, "STATUS2", "PUD", "Aktiviert=Alle Daten vollständig / Daten nicht vollständig",
     "Daten vollständig"},
    {"K", 4, "STATUS4", "PUK",
     "Aktiviert=Nur kontrollierte Arbeiten / Deaktiviert=Nur UNKONTROLLIERTE Arbeiten",
     "Termin kontrolliert"},
    {"B", 8, "STATUS8", "POB", "Aktiviert=Befund bereits erstellt / Deaktivert=Befund nicht erstellt",
     "Befund erstellt"},
    {"R", 16, "STATUS16", "PUR",
     "Aktiviert=Rechnung bereits erstellt / Deaktiviert=Rechnung nocht NICHT erstellt", "Rechnung erstellt"},
};

const QString kStoragePath = QStringLiteral("FOErledigung\\");

// The stored form of a box's state: 0 unticked, 1 ticked, 2 grey; also the module's filter state.
int boxState(const QCheckBox* Box)
{
    switch (Box->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    default:
        return 2;
    }
}

// Reverse of boxState. Numbers other than 0 and 1 turn the box grey, and a stored value that toInt
// cannot read arrives as 0 and unticks it.
void setBoxState(QCheckBox* Box, int State)
{
    Box->setCheckState(State == 0 ? Qt::Unchecked : State == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

TZPGridColumn spalte(const char* Feld, int Breite, const QString& Titel = {}, const QString& Hint = {})
{
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(Feld);
    c.Width = Breite;
    c.Title = Titel;
    c.Hint = Hint;
    return c;
}

} // namespace

// The data module is attached at the very end, because DataModuleChanged passes its dataset to
// FRGrid, which has to exist by then. The filter is not switched on here; that waits for the
// restored settings.
TFOErledigungen::TFOErledigungen(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Durchgeführte Arbeiten"));
    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(kStoragePath);
    auto* layout = new QVBoxLayout(this);

    FRGrid = new TFRAuswahlGrid(this);
    FRGrid->setObjectName(QStringLiteral("FRGrid"));
    TZPXDBGrid* grid = FRGrid->GridMaster();
    QList<TZPGridColumn> spalten = {spalte("DATUM", 125), spalte("MITARBEITER", 30), spalte("OBJEKT", 80),
                                    spalte("KATEGORIE", 120), spalte("BEZEICHNUNG", 220)};
    // Only the field name ties a column to its step. The header menu and the cell click look the
    // step up by that name, so the step columns need no fixed position.
    for (const TSchritt& s : kSchritte)
        spalten << spalte(s.field, 26, QString::fromLatin1(s.letter), QString::fromUtf8(s.columnHint));
    grid->SetColumns(spalten);
    grid->SetLayoutSection(QStringLiteral("FormErledigung\\GridMaster"));
    grid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #A6CAF0; }"));
    // Qt does not support exceptions leaving a handler into its event loop, so the handlers
    // connected here catch them and report through ShowError.
    grid->OnCellClick = [this](int column) {
        try {
            GridCellClick(column);
        } catch (const std::exception& e) {
            ShowError(e);
        }
    };
    // Without tracking, Qt reports mouse moves only while a button is held, and the hint near the
    // right edge depends on plain hovering. A scroll area receives its mouse events on the
    // viewport, so the event filter sits there.
    grid->setMouseTracking(true);
    grid->viewport()->setMouseTracking(true);
    grid->viewport()->installEventFilter(this);
    grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowStatusMenu(pos); });
    // A ticked step shows its mark; an unticked one stays empty.
    grid->OnCellText = [grid](int column, int, QString& text) {
        // Columns without a field, or with a field of another name, keep the text the grid passed
        // in. For the status fields a non-zero value counts as ticked, so 1, 2, 4, 8 and 16 all
        // show the same mark.
        const data::Field* f = grid->ColumnField(column);
        if (!f || !f->FieldName().startsWith(QLatin1String("STATUS"), Qt::CaseInsensitive)) return;
        text = f->AsInteger() != 0 ? QStringLiteral("✔") : QString();
    };
    layout->addWidget(FRGrid, 1);

    PABottom = new QWidget(this);
    PABottom->setObjectName(QStringLiteral("PABottom"));
    PABottom->setMouseTracking(true);
    PABottom->installEventFilter(this);
    auto* bottom = new QHBoxLayout(PABottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* filter = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("E   D   K  B   R"), PABottom);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setToolTip(QStringLiteral("Filterung der erledigten Arbeiten nach..."));
    filter->addWidget(Label1);
    auto* boxen = new QHBoxLayout;
    // Same order as kSchritte: index 2 creates the box named CBK and stores it in the member CBK.
    QCheckBox** boxFelder[] = {&CBE, &CBD, &CBK, &CBB, &CBR};
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(PABottom);
        box->setObjectName(QStringLiteral("CB") + QString::fromLatin1(kSchritte[i].letter));
        box->setTristate(true);
        box->setToolTip(QString::fromUtf8(kSchritte[i].filterHint));
        // E and D start ticked, K, B and R unticked. The stored defaults further down repeat these
        // states and should change together with them.
        box->setCheckState(i < 2 ? Qt::Checked : Qt::Unchecked);
        boxen->addWidget(box);
        *boxFelder[i] = box;
    }
    boxen->addStretch(1);
    filter->addLayout(boxen);
    CBZuObjekt = new QCheckBox(QStringLiteral("Nur aktuelles Objekt"), PABottom);
    CBZuObjekt->setObjectName(QStringLiteral("CBZuObjekt"));
    CBZuObjekt->setToolTip(QStringLiteral("Zeigt nur Erledigungen für das aktuelle Objekt an"));
    CBJahr = new QCheckBox(QStringLiteral("Nur aktuelles Jahr"), PABottom);
    CBJahr->setObjectName(QStringLiteral("CBJahr"));
    CBJahr->setToolTip(QStringLiteral("Nur Arbeiten des aktuellen Jahres"));
    CBJahr->setChecked(true);
    filter->addWidget(CBZuObjekt);
    filter->addWidget(CBJahr);
    bottom->addLayout(filter);

    FRTermintyp = new TFRTermintyp(PABottom);
    if (QWidget* erstes = FRTermintyp->findChild<QWidget*>(QStringLiteral("PAFilter"))) erstes->hide();
    FRTermintyp->SetStatusVisible(false);
    FRTermintyp->PAStatus->hide();
    FRTermintyp->LBTermintyp->setFlow(QListView::LeftToRight);
    // The cell width of the type list depends on its viewport, which can change without the window
    // being resized, for instance when a scroll bar appears.
    FRTermintyp->LBTermintyp->viewport()->installEventFilter(this);
    FRTermintyp->setMaximumHeight(110);
    // Type 1 is kept out in two ways: disabled here, and unticked both here and after each
    // restore, since a stored list may still contain it.
    FRTermintyp->SetTermintypEnabled(1, false);
    FRTermintyp->SetTermintypChecked(1, false);
    bottom->addWidget(FRTermintyp, 1);
    layout->addWidget(PABottom);

    // The signal clicked comes only from the user, not from setChecked or setCheckState. Restoring
    // the boxes therefore does not run the filter once per box with half of the old values.
    for (QCheckBox* box : {CBE, CBD, CBK, CBB, CBR, CBZuObjekt, CBJahr})
        connect(box, &QCheckBox::clicked, this, [this] {
            try {
                CBQuittiertClick();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        });
    FRTermintyp->OnChange = [this](QObject*) {
        try {
            TermintypenChanged();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    };

    QMenu** menues[] = {&PUE, &PUD, &PUK, &POB, &PUR};
    for (int i = 0; i < 5; ++i) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(kSchritte[i].menu));
        const QString letter = QString::fromLatin1(kSchritte[i].letter);
        QAction* an = menu->addAction(QStringLiteral("Alle anhaken"));
        // The object name carries the step to the handler: two letters, then the step letter, then
        // 1 for ticking or 2 for clearing. Renaming an action breaks MIE1Click and MIE2Click.
        an->setObjectName(QStringLiteral("MI") + letter + QStringLiteral("1"));
        QAction* aus = menu->addAction(QStringLiteral("Alle Haken entfernen"));
        aus->setObjectName(QStringLiteral("MI") + letter + QStringLiteral("2"));
        // Captured by value in both connections, so it stays valid after this loop pass has ended.
        const auto guarded = [this](QObject* item, void (TFOErledigungen::*handler)(QObject*)) {
            try {
                (this->*handler)(item);
            } catch (const std::exception& e) {
                ShowError(e);
            }
        };
        connect(an, &QAction::triggered, this, [an, guarded] { guarded(an, &TFOErledigungen::MIE1Click); });
        connect(aus, &QAction::triggered, this,
                [aus, guarded] { guarded(aus, &TFOErledigungen::MIE2Click); });
        *menues[i] = menu;
    }

    // Each name must be spelled the same here, when saving and when restoring. The State values
    // are the numbers of boxState, the Checked values plain booleans.
    FormStorage()->AddStoredValue(QStringLiteral("CBZuObjekt.Checked"), false);
    FormStorage()->AddStoredValue(QStringLiteral("CBB.State"), 0);
    FormStorage()->AddStoredValue(QStringLiteral("CBD.State"), 1);
    FormStorage()->AddStoredValue(QStringLiteral("CBE.State"), 1);
    FormStorage()->AddStoredValue(QStringLiteral("CBK.State"), 0);
    FormStorage()->AddStoredValue(QStringLiteral("CBR.State"), 0);
    FormStorage()->AddStoredValue(QStringLiteral("CBJahr.Checked"), true);
    FormStorage()->AddStoredValue(QStringLiteral("CheckedTerminTypen"), QStringLiteral("2;4;"));
    FormStorage()->BeforeSavePlacement = [this] { FormStorageSavePlacement(); };

    // The module belongs to the window's owner, as the main window hands its modules around; the window
    // frees it.
    SetDataModule(::CreateDataModule<TDMErledigung>(owner ? static_cast<QObject*>(owner) : this));
    resize(900, 600);
}

TFOErledigungen::~TFOErledigungen()
{
    // The grid lets go of the dataset before the module that owns it is deleted. m_module is
    // cleared before SetDataModule, so no handler running meanwhile can reach the module. Deleting
    // it by hand is needed because its parent may be the window's owner, which can outlive the
    // window; QObject removes a deleted child from its parent.
    FRGrid->SetDataSet(nullptr);
    TDMErledigung* module = m_module;
    m_module = nullptr;
    SetDataModule(nullptr);
    delete module;
}

void TFOErledigungen::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    // A missing module or one of another class gives null here. The grid then gets no dataset, and
    // the other methods test m_module before using it.
    m_module = qobject_cast<TDMErledigung*>(GetDataModule());
    FRGrid->SetDataSet(m_module ? m_module->TAMaster : nullptr);
}

void TFOErledigungen::RefreshData()
{
    TFOBasis::RefreshData();
    FRGrid->MasterSource()->SetActive(true);
}

void TFOErledigungen::OptionChanged(int Number, const QVariant& Value)
{
    TFOBasis::OptionChanged(Number, Value);
    // Only option 1 affects the list; other options end with the base class.
    if (Number != 1 || !m_module) return;
    // The module may hear of the new year after the window: it takes it first.
    m_module->OptionChanged(Number, Value);
    m_module->UpdateFilter();
}

void TFOErledigungen::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasis::ZPSourceMessage(Mess);
    if (Mess.Msg == MSG_AFTER_SAVE && m_module) m_module->UpdateFilter();
}

void TFOErledigungen::FormClose(TCloseAction& Action)
{
    TFOBasis::FormClose(Action);
    // Closes the dataset but leaves the filter settings in the module, so DoWindowEvent can open
    // the list again with the same filter.
    if (m_module) m_module->TAMaster->Close();
    FRGrid->MasterSource()->SetActive(false);
}

void TFOErledigungen::DoWindowEvent(int Code)
{
    TFOBasis::DoWindowEvent(Code);
    // Nothing is opened before the settings are restored, as the list would otherwise load with a
    // filter that is not yet set. Afterwards the dataset is opened only if the filter is on and
    // FormClose or something else has closed it.
    if (Code != 116 || !m_module || !m_filterBereit) return;
    if (m_module->FLTMaster->Active() && !m_module->TAMaster->Active()) m_module->TAMaster->Open();
}

void TFOErledigungen::CBQuittiertClick()
{
    if (!m_module) return;
    // The filter goes off before the seven values change and on again only when all are set, so it
    // is switched on with a complete combination. Before the settings are restored the method
    // stops after handing over the values.
    m_module->SetFilterActive(false);
    m_module->SetStatusE(boxState(CBE));
    m_module->SetStatusD(boxState(CBD));
    m_module->SetStatusK(boxState(CBK));
    m_module->SetStatusB(boxState(CBB));
    m_module->SetStatusR(boxState(CBR));
    m_module->SetNurObjekt(CBZuObjekt->isChecked());
    m_module->SetNurJahr(CBJahr->isChecked());
    if (!m_filterBereit) return;
    m_module->SetFilterActive(true);
    FRGrid->MasterSource()->SetActive(true);
}

void TFOErledigungen::TermintypenChanged()
{
    // Unlike a click on a box, this only hands over the new type list and does not switch the
    // filter here.
    if (m_module) m_module->SetTermintypen(FRTermintyp->GetTermintypenIn());
}

// Fits one to three columns of at least about 120 pixels: a width of 250 gives 2, 400 gives 3, and
// 100 gives 0, which is raised to 1 and so also prevents a division by zero. Cells never get
// narrower than 40 pixels.
void TFOErledigungen::FormResize()
{
    // At most the three columns the list was laid out for, so that the longer type names stay whole.
    const int spalten = std::clamp(FRTermintyp->width() / 120, 1, 3);
    QListWidget* liste = FRTermintyp->LBTermintyp;
    liste->setGridSize(
        QSize(std::max(40, liste->viewport()->width() / spalten), liste->sizeHintForRow(0) + 2));
}

void TFOErledigungen::resizeEvent(QResizeEvent* event)
{
    TFOBasis::resizeEvent(event);
    FormResize();
}

// Hooked to BeforeSavePlacement, so the storage receives the current state of the controls. A new
// filter box needs an entry here, a stored value in the constructor and a line in the restore.
void TFOErledigungen::FormStorageSavePlacement()
{
    TZPFormStorage* storage = FormStorage();
    storage->SetStoredValue(QStringLiteral("CBZuObjekt.Checked"), CBZuObjekt->isChecked());
    storage->SetStoredValue(QStringLiteral("CBB.State"), boxState(CBB));
    storage->SetStoredValue(QStringLiteral("CBD.State"), boxState(CBD));
    storage->SetStoredValue(QStringLiteral("CBE.State"), boxState(CBE));
    storage->SetStoredValue(QStringLiteral("CBK.State"), boxState(CBK));
    storage->SetStoredValue(QStringLiteral("CBR.State"), boxState(CBR));
    storage->SetStoredValue(QStringLiteral("CBJahr.Checked"), CBJahr->isChecked());
    storage->SetStoredValue(QStringLiteral("CheckedTerminTypen"), FRTermintyp->GetCheckedTermintypen());
}

void TFOErledigungen::FormStorageAfterRestorePlacement()
{
    TFOBasis::FormStorageAfterRestorePlacement();
    FormStorageRestorePlacement();
}

void TFOErledigungen::FormStorageRestorePlacement()
{
    try {
        const TZPFormStorage* storage = FormStorage();
        const auto wert = [storage](const char* Name) {
            return storage->StoredValue(QString::fromLatin1(Name));
        };
        CBZuObjekt->setChecked(wert("CBZuObjekt.Checked").toBool());
        setBoxState(CBB, wert("CBB.State").toInt());
        setBoxState(CBD, wert("CBD.State").toInt());
        setBoxState(CBE, wert("CBE.State").toInt());
        setBoxState(CBK, wert("CBK.State").toInt());
        setBoxState(CBR, wert("CBR.State").toInt());
        CBJahr->setChecked(wert("CBJahr.Checked").toBool());
        FRTermintyp->SetCheckedTermintypen(wert("CheckedTerminTypen").toString());
        // The sweep stays out however the stored list reads.
        FRTermintyp->SetTermintypChecked(1, false);
        // Handed over explicitly, so the first filtering has the restored types whether or not the
        // calls above raised OnChange.
        if (m_module) m_module->SetTermintypen(FRTermintyp->GetTermintypenIn());
        // Has to be set before CBQuittiertClick, which otherwise returns without switching the
        // filter on.
        m_filterBereit = true;
        CBQuittiertClick();
    } catch (const std::exception&) {
        // Damaged settings leave the boxes as they are; the filter comes on with the next box clicked.
        m_filterBereit = true;
    }
}

// Gives null for an unknown letter. ShowStatusMenu takes its letters from the step table and
// therefore always gets a menu.
QMenu* TFOErledigungen::StatusMenu(const QString& Letter) const
{
    QMenu* const menues[] = {PUE, PUD, PUK, POB, PUR};
    for (int i = 0; i < 5; ++i)
        if (Letter == QString::fromLatin1(kSchritte[i].letter)) return menues[i];
    return nullptr;
}

void TFOErledigungen::ShowStatusMenu(const QPoint& Pos)
{
    TZPXDBGrid* grid = FRGrid->GridMaster();
    const int column = grid->horizontalHeader()->logicalIndexAt(Pos);
    const QList<TZPGridColumn> spalten = grid->EffectiveColumns();
    // The index is -1 when the click falls beside the last column.
    if (column < 0 || column >= spalten.size()) return;
    for (const TSchritt& s : kSchritte)
        if (spalten.at(column).FieldName == QString::fromLatin1(s.field)) {
            // popup returns at once; the chosen action arrives later through its triggered signal.
            StatusMenu(QString::fromLatin1(s.letter))->popup(grid->horizontalHeader()->mapToGlobal(Pos));
            return;
        }
}

void TFOErledigungen::MIE1Click(QObject* Sender)
{
    // Serves the first entry of all five menus: MIK1 yields the letter K. MIE2Click reads the
    // second entries the same way.
    if (m_module && Sender) m_module->AlleAnhaken(Sender->objectName().mid(2, 1));
}

void TFOErledigungen::MIE2Click(QObject* Sender)
{
    if (m_module && Sender) m_module->AlleHakenEntfernen(Sender->objectName().mid(2, 1));
}

// Toggles one step in the current record and posts it immediately. A STATUS8 of 8 becomes 0, and 0
// becomes 8. Clicks on other columns run through the loop without effect, and an empty or closed
// list is left alone.
void TFOErledigungen::GridCellClick(int Column)
{
    if (!m_module) return;
    TZPDataSet* liste = m_module->TAMaster;
    data::Field* f = FRGrid->GridMaster()->ColumnField(Column);
    if (!f || !liste->Active() || liste->IsEmpty()) return;
    for (const TSchritt& s : kSchritte) {
        if (f->FieldName().compare(QString::fromLatin1(s.field), Qt::CaseInsensitive) != 0) continue;
        const bool gesetzt = f->AsInteger() != 0;
        // The dataset has to be in edit state before a field is assigned; Post then writes the
        // row.
        liste->Edit();
        f->SetValue(gesetzt ? 0 : s.bit);
        liste->Post();
        return;
    }
}

void TFOErledigungen::PABottomMouseMove()
{
    if (m_hintFilterGezeigt) return;
    // Set before the hints are looked up, so the tip is tried once per window even if no hint
    // module exists.
    m_hintFilterGezeigt = true;
    if (TDMHints* hints = TDMHints::instance()) hints->ShowTip(7, CBE);
}

void TFOErledigungen::FRGridGridMasterMouseMove(int X)
{
    if (m_hintGridGezeigt) return;
    // Only the rightmost 80 pixels count: in a viewport 700 wide, from 620 on. Moves further left
    // do not use up the single showing.
    if (X < FRGrid->GridMaster()->viewport()->width() - 80) return;
    m_hintGridGezeigt = true;
    if (TDMHints* hints = TDMHints::instance()) hints->ShowTip(8, FRGrid);
}

bool TFOErledigungen::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Resize && Watched == FRTermintyp->LBTermintyp->viewport()) FormResize();
    if (Event->type() == QEvent::MouseMove) {
        if (Watched == PABottom)
            PABottomMouseMove();
        else if (Watched == FRGrid->GridMaster()->viewport())
            FRGridGridMasterMouseMove(static_cast<QMouseEvent*>(Event)->position().toPoint().x());
    }
    // The event is passed on after it was looked at, so the watched widgets still handle their own
    // moves and resizes unless the base class holds them back.
    return TFOBasis::eventFilter(Watched, Event);
}

void RegisterErledigungenWindow()
{
    // Makes the window available under its class name as text; code that asks the factory for it
    // must use exactly this string.
    RegisterWindowClass(QStringLiteral("TFOErledigungen"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOErledigungen>(owner);
    });
}
