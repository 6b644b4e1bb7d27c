/*
 * Builds a work-list window: a button bar with date and employee choice above a grid frame, where
 * both frames come from the shell and may be absent. When the bound module changes, the frames'
 * data sources are pointed at data sets of that module, provided it is a report module. A list is
 * loaded either through a wizard, created on first use and then kept, or directly by employee and
 * date. Saving goes straight to the module, and the save button follows the module's pending
 * updates whenever a modification message arrives. Function keys lead to the same methods as the
 * buttons.
 */
#include "shell/windows/FormBasisGrid.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "shell/interfaces/ShellParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared by keyPressEvent and StepEmployee, so both agree on which keys count as an employee step.
bool IsEmployeeStep(int Key, Qt::KeyboardModifiers Shift)
{
    // Only Ctrl and Shift are looked at; Alt may be held as well.
    return (Key == Qt::Key_Up || Key == Qt::Key_Down) && (Shift & Qt::ControlModifier) &&
           (Shift & Qt::ShiftModifier);
}

} // namespace

TFOBasisGrid::TFOBasisGrid(QWidget* owner, const QString& name)
    : TFOBasisMain(owner, name), m_paTop(new QFrame(this))
{
    m_paTop->setObjectName(QStringLiteral("PATop"));
    m_tbLaden =
        ThemeGlyphButton("TBLaden", "Arbeitsliste laden", "document-open", m_paTop, 22, QSize(36, 34));
    m_tbLaden->SetLayout(TButtonLayout::blGlyphTop);
    m_tbSave = ThemeGlyphButton("TBSave", "Speichern", "document-save", m_paTop, 22, QSize(36, 34));
    // Starts disabled; ZPSourceMessage enables it once the module has updates pending.
    m_tbSave->setEnabled(false);
    m_tbDatLaden = ThemeGlyphButton("TBDatLaden", "Tagesliste nach Datum laden", "view-calendar-day", m_paTop,
                                    22, QSize(36, 34));
    m_edDatum = new TZPDateEdit(m_paTop);
    m_edDatum->setObjectName(QStringLiteral("EDDatum"));
    m_edDatum->setToolTip(QStringLiteral("Datum der Tagesliste"));
    // Takes focus by mouse click only, so the Tab key passes over the date.
    m_edDatum->setFocusPolicy(Qt::ClickFocus);
    m_edDatum->SetMandatory(false);

    auto* top = new QHBoxLayout(m_paTop);
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(m_tbLaden);
    top->addWidget(m_tbSave);
    top->addWidget(m_tbDatLaden);
    top->addWidget(m_edDatum);
    // The shell may supply no such frame, so each use of the pointer in this class tests it first.
    m_frMitarbeiter = CreateShellPart<IMitarbeiterFrame>(QStringLiteral("TFRMitarbeiter"), m_paTop);
    if (m_frMitarbeiter) {
        m_frMitarbeiter->FrameWidget()->setObjectName(QStringLiteral("FRMitarbeiter"));
        if (TZPLookupEdit* edit = m_frMitarbeiter->EDMitarbeiter()) {
            edit->setToolTip(QStringLiteral("Mitarbeiter der Tagesliste"));
            edit->SetDropDownWidth(250);
            edit->SetDropDownHeight(390);
            edit->SetDropDownCount(30);
        }
        top->addWidget(m_frMitarbeiter->FrameWidget());
    }
    // The stretch takes the spare width and keeps the buttons and the employee frame together at
    // the left.
    top->addStretch(1);

    auto* hintergrund = new QFrame(this);
    hintergrund->setObjectName(QStringLiteral("PAHntgrnd"));
    auto* left = new QFrame(hintergrund);
    left->setObjectName(QStringLiteral("PALeft"));
    auto* back = new QHBoxLayout(hintergrund);
    back->setContentsMargins(0, 0, 0, 0);
    back->addWidget(left, 1);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // Like the employee frame, this one can be null; the window then keeps an empty left panel,
    // and the grid handlers further down do nothing.
    m_frGrid = CreateShellPart<ILoadObjekteFrame>(QStringLiteral("TFRGridLoadObjekte"), left);
    if (m_frGrid) {
        QWidget* frame = m_frGrid->FrameWidget();
        frame->setObjectName(QStringLiteral("FRGrid"));
        frame->setMinimumWidth(316);
        leftLayout->addWidget(frame);
        if (TZPXDBGrid* grid = m_frGrid->GridMaster()) {
            grid->SetLayoutSection(QStringLiteral("Ruvexa\\BasisLoadObjekte"));
            grid->SetColumns(GridColumns());
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_paTop);
    // With stretch 1 against 0 for the bar, the grid area takes the extra height when the window
    // grows.
    layout->addWidget(hintergrund, 1);

    connect(m_tbLaden, &QAbstractButton::clicked, this, [this] { TBLadenClick(); });
    connect(m_tbSave, &QAbstractButton::clicked, this, [this] { TBSaveClick(); });
    connect(m_tbDatLaden, &QAbstractButton::clicked, this, [this] { TBDatLadenClick(); });
}

TFOBasisGrid::~TFOBasisGrid() = default;

// Turns a fixed table into the column list, in table order. Six columns are visible; the others
// are listed with Visible false. For example, the ORT row yields a hidden column titled "Ort",
// while PLZ yields a hidden one without a title of its own.
QList<TZPGridColumn> TFOBasisGrid::GridColumns()
{
    struct Column
    {
        const char* field;
        const char* title;
        bool visible;
    };
    static const Column columns[] = {
        {"MITARBEITER", "Ges", true},
        {"OBJEKT", "Objekt", true},
        {"TITELNAME", "Name", true},
        {"ADRESSE", "Adresse", true},
        {"PLZ", nullptr, false},
        {"ORT", "Ort", false},
        {"KEHRBUCH", "Kehrbuch", true},
        {"NAME1", nullptr, false},
        {"NAME2", nullptr, false},
        {"NAME3", nullptr, false},
        {"HNR", nullptr, false},
        {"HNRTXT", nullptr, false},
        {"PAUSCHALBETRAG", nullptr, false},
        {"HK", nullptr, false},
        {"KUNDE", nullptr, false},
        {"KENNUNG", nullptr, false},
        {"FIRMA", nullptr, false},
        {"SAMMELNR", nullptr, false},
        {"SUCHCODE", nullptr, false},
        {"OBJEKTTYP", nullptr, false},
        {"QUITTIERUNG", nullptr, false},
        {"MODUS", nullptr, false},
        {"KEHRKARTE", nullptr, false},
        {"PREISKLASSE", nullptr, false},
        {"ALIQUOT", nullptr, false},
        {"JAHRESABSCHLUSS", nullptr, false},
        {"ABRECHNEN", nullptr, false},
        {"WEGZEIT", nullptr, false},
        {"VORNAME", nullptr, false},
        {"ANREDE", nullptr, false},
        {"TITEL", nullptr, false},
        {"STRASSE", nullptr, false},
        {"GEBIET", nullptr, false},
        {"GEMEINDENR", nullptr, false},
        {"TEL1", nullptr, false},
        {"TEL2", nullptr, false},
        {"FAX", nullptr, false},
        {"EMAIL", nullptr, false},
        {"ZAHLUNGSART", nullptr, false},
        {"DETAILLIERT", nullptr, false},
        {"KUNDEVORNAME", nullptr, false},
        {"KUNDENAME1", nullptr, false},
        {"KUNDENAME2", nullptr, false},
        {"KUNDENAME3", nullptr, false},
        {"KUNDEANREDE", nullptr, false},
        {"KUNDETITEL", nullptr, false},
        {"KUNDETITELNAME", nullptr, false},
        {"KUNDEADRESSE", nullptr, false},
        {"KUNDESTRASSE", nullptr, false},
        {"KUNDEHNR", nullptr, false},
        {"KUNDEHNRTXT", nullptr, false},
        {"KUNDESTAAT", nullptr, false},
        {"KUNDEPLZ", nullptr, false},
        {"KUNDEORT", nullptr, false},
        {"KUNDETEL1", nullptr, false},
        {"KUNDETEL2", nullptr, false},
        {"KUNDEFAX", nullptr, false},
        {"KUNDEEMAIL", nullptr, false},
        {"BLZ", nullptr, false},
        {"KTONR", nullptr, false},
        {"ROUTE", nullptr, false},
        {"ROUTENNAME", nullptr, false},
        {"BisherVerrechnet", nullptr, false},
        {"AbgerechnetBis", nullptr, false},
        {"Brutto", nullptr, false},
        {"Netto", nullptr, false},
        {"MonPr", "Preis", true},
        {"MonOffen", nullptr, false},
    };
    QList<TZPGridColumn> out;
    for (const Column& c : columns) {
        TZPGridColumn column;
        column.FieldName = QString::fromLatin1(c.field);
        // A null title in the table leaves Title at its default, so it must be tested before the
        // conversion.
        if (c.title) column.Title = QString::fromUtf8(c.title);
        column.Visible = c.visible;
        out << column;
    }
    return out;
}

TFOBasis* TFOBasisGrid::CreateLoadWizard()
{
    // Without a wizard from a descendant, TBLadenClick ends before it touches any page or the
    // employee choice.
    return nullptr;
}

TWindowModule* TFOBasisGrid::GetReportModule() const
{
    TWindowModule* module = GetDataModule();
    // The class is tested by its meta-object name, which also accepts descendants of TDMFR. Any
    // other module gives nullptr, as does an unbound window, and callers must allow for that.
    return module && module->inherits("TDMFR") ? module : nullptr;
}

TFOBasis* TFOBasisGrid::GetLoadWizard()
{
    if (!m_loadWizard) {
        // The guard forgets a wizard destroyed elsewhere, so the next load makes a new one.
        m_loadWizard = CreateLoadWizard();
        // The module is handed over only at creation, not on later calls that return the kept
        // wizard. If creation gave nullptr, nothing is kept and the next call tries again.
        if (m_loadWizard) m_loadWizard->SetDataModule(GetReportModule());
    }
    return m_loadWizard.data();
}

void TFOBasisGrid::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    TWindowModule* report = GetReportModule();
    // With another kind of module, or none, the frames' data sources stay as they were.
    if (!report) return;
    // ModuleDataSet returns nullptr when the module has no data set of that name, so the source is
    // then unbound instead of keeping the previous module's data.
    if (m_frGrid && m_frGrid->SRMaster())
        m_frGrid->SRMaster()->SetDataSet(ModuleDataSet(report, QStringLiteral("TAMaster")));
    if (m_frMitarbeiter) {
        if (data::DataSource* source = m_frMitarbeiter->SRMitarbeiter())
            source->SetDataSet(ModuleDataSet(report, QStringLiteral("TAMitarbeiter")));
        // Refreshed after the source has its new data set, because a text fetched earlier would
        // belong to the old binding.
        if (TZPLookupEdit* edit = m_frMitarbeiter->EDMitarbeiter()) edit->RefreshText();
    }
}

void TFOBasisGrid::TBSaveClick()
{
    if (TWindowModule* module = GetDataModule()) module->Save();
    // Disabled at once, without waiting for a message, and also when no module is bound. If Save
    // throws, this line is not reached and the button keeps its state.
    m_tbSave->setEnabled(false);
}

void TFOBasisGrid::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisMain::ZPSourceMessage(Mess);
    if (Mess.Msg == MSG_MODIFIED) {
        TWindowModule* module = GetDataModule();
        // The message is only the trigger; the state comes from the module. A modification message
        // with nothing pending therefore disables the button again.
        m_tbSave->setEnabled(module && module->UpdatesPending());
    }
}

void TFOBasisGrid::TBLadenClick()
{
    // Read before the wizard runs, because the wizard works on the same report module and can
    // change the current employee. The value is put back at the end.
    const QString employee = m_frMitarbeiter ? m_frMitarbeiter->GetMitarbeiter() : QString();
    TFOBasis* wizard = GetLoadWizard();
    if (!wizard) return;
    if (auto* pm = wizard->findChild<TZPPageManager*>()) {
        // The wizard is kept between loads and may still stand on a later page, so it is set back
        // to the first one.
        if (QTabWidget* pages = pm->PageOwner())
            if (QWidget* first = pm->GetFirstPage()) pages->setCurrentWidget(first);
        // The first page has no predecessor: it is left and entered again, so that the wizard's page
        // handling runs for it.
        pm->PriorPage();
    }
    wizard->ShowAndWait();
    // Restored whatever ShowAndWait returned, so a cancelled wizard and a completed one leave the
    // same employee selected.
    if (m_frMitarbeiter) m_frMitarbeiter->SetMitarbeiter(employee);
}

void TFOBasisGrid::TBDatLadenClick()
{
    TWindowModule* report = GetReportModule();
    // Two conditions must hold: the module descends from TDMFRObjekt, and it implements the
    // day-list interface tested next. Otherwise the click has no effect and the master data set
    // stays open.
    if (!report || !report->inherits("TDMFRObjekt")) return;
    auto* tagesliste = dynamic_cast<ITageslisteModule*>(report);
    if (!tagesliste) return;
    // Closed before the load, so the rows of the previous list are gone when LoadTagesliste
    // starts.
    if (data::DataSet* master = ModuleDataSet(report, QStringLiteral("TAMaster"))) master->Close();
    // Takes the text shown in the edit, not GetMitarbeiter as the wizard path does. Without a
    // frame or an edit, the employee passed on is empty.
    const QString employee = m_frMitarbeiter && m_frMitarbeiter->EDMitarbeiter()
                                 ? m_frMitarbeiter->EDMitarbeiter()->Text()
                                 : QString();
    tagesliste->LoadTagesliste(employee, m_edDatum->Date());
}

bool TFOBasisGrid::StepEmployee(int Key, Qt::KeyboardModifiers Shift)
{
    if (!IsEmployeeStep(Key, Shift)) return false;
    // ModuleDataSet accepts a null module, so GetReportModule needs no check of its own here.
    if (data::DataSet* employees = ModuleDataSet(GetReportModule(), QStringLiteral("TAMitarbeiter"))) {
        // Up moves forward in the data set and Down moves back: with rows A, B, C and B current,
        // Up selects C and Down selects A.
        if (Key == Qt::Key_Up)
            employees->Next();
        else
            employees->Prior();
    }
    // True means that the key was an employee step, even if there was no data set to move;
    // FormKeyDown then does not pass it to the base.
    return true;
}

void TFOBasisGrid::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    switch (Key) {
    case Qt::Key_F2:
        // Saves through the module even while the button is disabled; the base's save does not run.
        TBSaveClick();
        // The cases above the default return here, so the base never sees F2, F9 or F11. Modifiers
        // are not looked at, so Shift+F2 saves as well.
        return;
    case Qt::Key_F9:
        TBDatLadenClick();
        return;
    case Qt::Key_F11:
        if (m_frGrid) m_frGrid->OpenCurrentRecord();
        return;
    default:
        break;
    }
    // Tried before the base, which gets the key only when it is no employee step.
    if (StepEmployee(Key, Shift)) return;
    TFOBasisMain::FormKeyDown(Key, Shift);
}

void TFOBasisGrid::keyPressEvent(QKeyEvent* event)
{
    if (IsEmployeeStep(event->key(), event->modifiers())) {
        // Consumed: the grid must not move its row as well.
        StepEmployee(event->key(), event->modifiers());
        // Accepting stops Qt from passing the event on to the parent widget, and the return skips
        // the base handler, so one key press moves the employee once.
        event->accept();
        return;
    }
    TFOBasisMain::keyPressEvent(event);
}

// This and the following handlers pass a click on to the grid frame, which does the work; without
// a frame they do nothing.
void TFOBasisGrid::FRGridSBAuswahlClick()
{
    if (m_frGrid) m_frGrid->SBAuswahlClick();
}
void TFOBasisGrid::FRGridSBEntfernenClick()
{
    if (m_frGrid) m_frGrid->SBEntfernenClick();
}
void TFOBasisGrid::FRGridBtnLocateClick()
{
    if (m_frGrid) m_frGrid->BtnLocateClick();
}
void TFOBasisGrid::FRGridBtnPoolClick()
{
    if (m_frGrid) m_frGrid->BtnPoolClick();
}
void TFOBasisGrid::FRGridBtnPoolSelectedClick()
{
    if (m_frGrid) m_frGrid->BtnPoolSelectedClick();
}
void TFOBasisGrid::FRGridBtnBackClick()
{
    if (m_frGrid) m_frGrid->BtnBackClick();
}
void TFOBasisGrid::FRGridBtnNextClick()
{
    if (m_frGrid) m_frGrid->BtnNextClick();
}
void TFOBasisGrid::FRGridBtnSerienbriefClick()
{
    if (m_frGrid) m_frGrid->BtnSerienbriefClick();
}
// As in the forwarders above, the bound module is not tested here, unlike in TBDatLadenClick; the
// frame gets the click whatever module is bound.
void TFOBasisGrid::FRGridBtnOutlookClick()
{
    if (m_frGrid) m_frGrid->BtnOutlookClick();
}
