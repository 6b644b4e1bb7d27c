/*
 * Builds a selection wizard of three pages and turns what the user enters there into a filtered
 * and opened report data set. The constructor lays out the range, filter and list pages;
 * AfterConstruction then has the descendant create its lookup module and binds the data sources to
 * it. Entering the list page runs ApplySelection, SetReportParams and OpenSelection in this order,
 * so that conditions and parameters are in place before the data is opened. Going back to a page
 * before the list closes the master again. Preview, print and options are sent out as messages
 * with ReportID.
 */
#include "shell/wizards/WizzardAuswahl.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/files/ZPAsciiWriter.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMWZBasis.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WizardParts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// "Text|*.txt|All|*.*" as a Qt name filter list.
QStringList wizardNameFilters(const QString& delphiFilter)
{
    const QStringList parts = delphiFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Captions and patterns alternate, hence the step of two; a last caption without a pattern is
    // dropped by the bound i + 1. "Text|*.txt|All|*.*" gives "Text (*.txt)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Read as a plain wildcard, "*.*" asks for a dot in the file name, while "*" also matches
        // names without an extension.
        const QString pattern =
            parts.at(i + 1) == QStringLiteral("*.*") ? QStringLiteral("*") : parts.at(i + 1);
        const QString name = parts.at(i);
        // A caption that ends with a bracket already carries its pattern, as "csv-Format (Excel)
        // (*.csv)" does; adding it again would show it twice.
        filters << (name.endsWith(QLatin1Char(')'))
                        ? name
                        : name + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters;
}

QLabel* wizardHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    // The size is a multiple of the label's own font, so the heading follows the application font:
    // 10 points become 13.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    label->setFont(f);
    return label;
}

QLabel* wizardText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The list page's grid when no selection grid frame is registered: the master's rows with marking.
class TWIZListFrame : public QWidget, public ISelectionGridFrame
{
public:
    explicit TWIZListFrame(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_source = new TZPDataSource(this);
        m_grid = new TZPXDBGrid(this);
        // The wizard's constructor looks for a grid of this name in the frame to switch on the
        // column captions.
        m_grid->setObjectName(QStringLiteral("GridMaster"));
        m_grid->SetDataSource(m_source);
        layout->addWidget(m_grid);
    }

    QWidget* FrameWidget() override { return this; }
    QWidget* Grid() override { return m_grid; }
    void SetReportModule(TDMModuleVater* Module) override
    {
        // A null module, or one that is no report module, gives a null cast and so empties the
        // grid.
        auto* report = dynamic_cast<IReportModule*>(Module);
        m_source->SetDataSet(report ? report->ReportMaster() : nullptr);
    }
    void SetSettingsSection(const QString& Section) override { m_section = Section; }
    void OpenCurrentRecord() override {}
    // Reads the field by moving the data set to the marked rows one after the other, so the
    // current position is kept first and restored at the end. The list is empty when there is no
    // data set, when it is closed or when it lacks the field.
    QVariantList MarkedValues(const QString& FieldName) override
    {
        QVariantList values;
        data::DataSet* ds = m_source->DataSet();
        if (!ds || !ds->Active()) return values;
        data::Field* field = ds->FindField(FieldName);
        if (!field) return values;
        const data::Bookmark current = ds->GetBookmark();
        for (quint64 mark : m_grid->SelectedBookmarks()) {
            ds->GotoBookmark(mark);
            // The field object returns the value of the row the data set stands on, so finding it
            // once before the loop is enough.
            values << field->AsVariant();
        }
        if (ds->BookmarkValid(current)) ds->GotoBookmark(current);
        return values;
    }

private:
    TZPDataSource* m_source;
    TZPXDBGrid* m_grid;
    QString m_section;
};

void sendWizardMessage(int msg, const QVariant& value, QObject* sender)
{
    // Without a running TMM the message is dropped, so the wizard's handlers can send without a
    // test of their own.
    if (TMM* mm = TMM::instance()) mm->Send(msg, value, sender);
}

} // namespace

bool CheckFilterInteger(const QString& Value)
{
    bool ok = false;
    // Signs and surrounding blanks are accepted, "12a" and "1.5" are not. An empty text fails as
    // well and would bring up the message, so callers with an optional field test for empty first.
    Value.trimmed().toLongLong(&ok);
    if (!ok)
        ShowFilterMessage(
            QStringLiteral(
                "Im Filterausdruck ist an dieser Stelle nur eine Zahl oder ein Parameter erlaubt: ") +
            Value);
    return ok;
}

// Creates the controls and connects them. The lookup module is left to AfterConstruction, because
// a virtual call made from here would not reach the descendant's CreateLookupModule.
TWIZAuswahl::TWIZAuswahl(QWidget* owner, const QString& name) : TWIZVater(owner, name)
{
    // The minimum of 330 by 200 pixels is the layout's: the pages need more, and a window minimum set here
    // would let the window shrink below them.
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->addStrut(330);

    // Range page.
    TSBereich = AddPage(QStringLiteral("TSBereich"));
    auto* bereich = new QVBoxLayout(TSBereich);
    bereich->addWidget(wizardHeading(QStringLiteral("Bereichsauswahl"), TSBereich));
    bereich->addWidget(
        wizardText(QStringLiteral("Wählen Sie hier den Bereich aus, den Sie bearbeiten wollen."), TSBereich));
    RGAuswahl = new TZPRadioBox(TSBereich);
    RGAuswahl->setObjectName(QStringLiteral("RGAuswahl"));
    RGAuswahl->setTitle(QStringLiteral("Verarbeitung "));
    bereich->addWidget(RGAuswahl);
    GBAuswahl = new QGroupBox(QStringLiteral("Auswahl "), TSBereich);
    GBAuswahl->setObjectName(QStringLiteral("GBAuswahl"));
    auto* range = new QGridLayout(GBAuswahl);
    range->addWidget(new QLabel(QStringLiteral("Von"), GBAuswahl), 0, 0);
    range->addWidget(new QLabel(QStringLiteral("Bis"), GBAuswahl), 1, 0);
    LblVon = new QLabel(QStringLiteral("Von"), GBAuswahl);
    LblVon->setObjectName(QStringLiteral("LblVon"));
    LblBis = new QLabel(QStringLiteral("Bis"), GBAuswahl);
    LblBis->setObjectName(QStringLiteral("LblBis"));
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    EDVon = new TZPLookupEdit(GBAuswahl);
    EDVon->setObjectName(QStringLiteral("EDVon"));
    EDBis = new TZPLookupEdit(GBAuswahl);
    EDBis->setObjectName(QStringLiteral("EDBis"));
    // Both ends of the range look up in the same source and so share one data set with its current
    // row. The beginning of a value is enough to locate it, in upper or lower case.
    for (TZPLookupEdit* edit : {EDVon, EDBis}) {
        edit->SetLookupSource(SRMaster);
        edit->SetLocateOptions(data::LocateOptions(data::loCaseInsensitive | data::loPartialKey));
    }
    range->addWidget(LblVon, 0, 1);
    range->addWidget(EDVon, 0, 2);
    range->addWidget(LblBis, 1, 1);
    range->addWidget(EDBis, 1, 2);
    range->setColumnStretch(2, 1);
    // The range box stays hidden until a descendant shows it for the chosen kind of range, as
    // TWIZObjekteAuswahl does in RGAuswahlClick.
    GBAuswahl->hide();
    bereich->addWidget(GBAuswahl);
    bereich->addWidget(wizardText(
        QStringLiteral("Es wird hier nur eine grundsätzliche Bereichseinschränkung vorgenommen. Sie können "
                       "einzelne Datensätze später noch nach verschiedenen Kriterien ausfiltern."),
        TSBereich));
    bereich->addStretch(1);

    // Filter page.
    TSFilter = AddPage(QStringLiteral("TSFilter"));
    auto* filter = new QVBoxLayout(TSFilter);
    LblFilterTitle = wizardHeading(QStringLiteral("Filterkriterien"), TSFilter);
    filter->addWidget(LblFilterTitle);
    LblFilterText = wizardText(QStringLiteral("Wenn Sie alle Datensätze im ausgewählten Bereich verarbeiten "
                                              "wollen, so lassen Sie hier alle Felder leer."),
                               TSFilter);
    filter->addWidget(LblFilterText);
    Panel3 = new QFrame(TSFilter);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    filter->addWidget(Panel3, 1);

    // List page.
    TSListe = AddPage(QStringLiteral("TSListe"));
    auto* liste = new QVBoxLayout(TSListe);
    auto* head = new QHBoxLayout;
    head->addWidget(wizardHeading(QStringLiteral("Ausgewählte Objekte"), TSListe), 1);
    SBOptionen = new QToolButton(TSListe);
    SBOptionen->setObjectName(QStringLiteral("SBOptionen"));
    SBOptionen->setToolTip(QStringLiteral("Optionen anzeigen"));
    SBOptionen->setText(QStringLiteral("..."));
    head->addWidget(SBOptionen);
    liste->addLayout(head);
    // A grid frame registered under this name is preferred. When none is registered, or its
    // creator returns null, TWIZListFrame takes its place, so the code below can use GridFrame
    // without a null test.
    if (TSelectionGridCreator create =
            ClassRegistry<TSelectionGridCreator>::Find(QStringLiteral("TFRGridSerienbrief")))
        GridFrame = create(TSListe);
    if (!GridFrame) GridFrame = new TWIZListFrame(TSListe);
    FRGrid = GridFrame->FrameWidget();
    FRGrid->setObjectName(QStringLiteral("FRGrid"));
    // the list shows whole rows of the selection's tables: their columns carry the program's titles
    if (auto* grid = FRGrid->findChild<TZPXDBGrid*>(QStringLiteral("GridMaster"))) grid->SetColumnCaptions(true);
    liste->addWidget(FRGrid, 1);
    GridFrame->SetSettingsSection(QStringLiteral("Ruvexa\\Auswahl\\") + objectName());
    // A frame may come without an export writer. Where there is one, its events pass through the
    // wizard's virtual methods, which lets a descendant step in before the frame's own handlers.
    if (TZPAsciiWriter* frameWriter = GridFrame->FrameAsciiWriter()) {
        frameWriter->BeforeWriteFieldNames = [this](QString& rec, bool& skip) {
            FRGridAsciiWriterBeforeWriteFieldNames(rec, skip);
        };
        frameWriter->BeforeWriteRecord = [this](QString& rec, bool& skip) {
            FRGridAsciiWriterBeforeWriteRecord(rec, skip);
        };
        frameWriter->AfterFileWritten = [this](QObject* sender) {
            FRGridAsciiWriterAfterFileWritten(sender);
        };
    }

    BtnErstellen = new TZPBitBtn(PABottom);
    BtnErstellen->setObjectName(QStringLiteral("BtnErstellen"));
    BtnErstellen->setText(QStringLiteral("Erstellen"));
    BtnVoransicht = new TZPBitBtn(PABottom);
    BtnVoransicht->setObjectName(QStringLiteral("BtnVoransicht"));
    BtnVoransicht->setText(QStringLiteral("Voransicht"));
    BtnVoransicht->setToolTip(QStringLiteral("Druckvoransicht öffnen"));
    BtnDruck = new TZPBitBtn(PABottom);
    BtnDruck->setObjectName(QStringLiteral("BtnDruck"));
    BtnDruck->setText(QStringLiteral("Druck"));
    BtnDruck->setToolTip(QStringLiteral("Direkt drucken"));
    // The buttons go in front of BtnAbbruch. The position moves on with each insertion and so
    // keeps the order of the list; a fixed position would reverse it.
    int at = BottomLayout()->indexOf(BtnAbbruch);
    for (TZPBitBtn* button : {BtnErstellen, BtnVoransicht, BtnDruck}) {
        // Tag 0 lets ZPSourceMessage show the button again after a busy phase. The buttons start
        // disabled and are released by UpdateActionButtons once the list has rows.
        button->setProperty("Tag", 0);
        button->setEnabled(false);
        BottomLayout()->insertWidget(at++, button);
    }

    FLTMaster = new TZPFilter(this);
    FLTMaster->setObjectName(QStringLiteral("FLTMaster"));
    FLTMaster->SetExecuteLocal(false);
    AsciiWriter = new TZPAsciiWriter(this);
    AsciiWriter->setObjectName(QStringLiteral("AsciiWriter"));
    AsciiWriter->SetTextmarker(true);
    AsciiWriter->SetOnlyVisible(false);

    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setWindowTitle(QStringLiteral("Steuerdatei"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setDefaultSuffix(QStringLiteral("csv"));
    SaveDialog->setNameFilters(wizardNameFilters(QStringLiteral(
        "Textdatei|*.txt|csv-Format (Excel) (*.csv)|*.csv|Ruvexa Objektliste (*.lis)|*.lis|Alle Files|*.*")));
    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setWindowTitle(QStringLiteral("Objektliste laden"));
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setDefaultSuffix(QStringLiteral("lis"));
    OpenDialog->setNameFilters(
        wizardNameFilters(QStringLiteral("Ruvexa Objektliste|*.lis|Alle Dateien|*.*")));

    connect(BtnErstellen, &QPushButton::clicked, this, [this] { BtnErstellenClick(); });
    connect(BtnVoransicht, &QPushButton::clicked, this, [this] { BtnVoransichtClick(); });
    connect(BtnDruck, &QPushButton::clicked, this, [this] { BtnDruckClick(); });
    connect(SBOptionen, &QToolButton::clicked, this, [this] { SBOptionenClick(); });
    // A group box gets no focus event when one of its children takes the focus, so the change is
    // watched for the whole application and sorted out in FocusChanged. The connection is kept for
    // the destructor to cut.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget* o, QWidget* n) { FocusChanged(o, n); });

    PageControl->setCurrentWidget(TSBereich);
}

TWIZAuswahl::~TWIZAuswahl()
{
    // The base closes the wizard's own windows when it frees them; the focus they hand back must not
    // reach this part any more.
    disconnect(m_focusWatch);
    // Deleting the module also takes it out of its parent's children, so Qt does not free it a
    // second time when this window is the parent.
    delete LookupModule;
    LookupModule = nullptr;
}

// Must run on the finished object: CreateLookupModule then reaches the descendant's version, and
// the data sources made in its constructor already exist for the binding by name. Without a module
// the sources stay unbound.
void TWIZAuswahl::AfterConstruction()
{
    TWIZVater::AfterConstruction();
    CreateLookupModule();
    if (LookupModule) BindDataSourcesByName(this, LookupModule);
}

void TWIZAuswahl::SetReportParams() {}

void TWIZAuswahl::OpenSelection()
{
    TWindowModule* module = GetDataModule();
    if (!module) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on leaving the method, also when OpenAll throws and
    // PMPageEnter has to show the error.
    struct CursorGuard
    {
        ~CursorGuard() { QApplication::restoreOverrideCursor(); }
    } guard;
    module->OpenAll();
}

void TWIZAuswahl::CreateLookupModule() {}

IReportModule* TWIZAuswahl::GetReportModule() const
{
    return dynamic_cast<IReportModule*>(GetDataModule());
}

// Hands the new module's master to the list grid, the export writer and the master filter. A
// module that is no report module changes none of the three.
void TWIZAuswahl::DataModuleChanged()
{
    TWIZVater::DataModuleChanged();
    IReportModule* report = GetReportModule();
    if (!report) return;
    GridFrame->SetReportModule(GetDataModule());
    AsciiWriter->SetDataSource(report->ReportMasterSource());
    FLTMaster->SetDataSet(report->ReportMaster());
}

void TWIZAuswahl::ShowObjekt()
{
    // Sends one message for each marked row, with the row's OBJEKT value; without marks nothing
    // goes out.
    for (const QVariant& objekt : GridFrame->MarkedValues(QStringLiteral("OBJEKT")))
        sendWizardMessage(MSG_ADD_TO_POOL, objekt, this);
}

void TWIZAuswahl::Disable()
{
    setEnabled(false);
}

void TWIZAuswahl::Enable()
{
    setEnabled(true);
}

void TWIZAuswahl::ApplySelection()
{
    IReportModule* report = GetReportModule();
    if (!report) return;
    // BeginUpdate needs its EndUpdate on both ways out. BuildFilter may throw, so the handler
    // closes the bracket and passes the error on to PMPageEnter, which shows it.
    FLTMaster->BeginUpdate();
    try {
        FLTMaster->ClearConditions();
        // The report module may bring a filter of its own; its old conditions have to go too, or
        // they would still narrow the new selection.
        if (TZPFilter* own = report->ReportFilter()) own->ClearConditions();
        BuildFilter();
        FLTMaster->SetActive(true);
    } catch (...) {
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
    sendWizardMessage(MSG_SELECTION_OPENED, 1, this);
    if (MaintenanceMode() && report->ReportMaster())
        sendWizardMessage(MSG_SHOW_SQL, report->ReportMaster()->EffectiveSelectSQL(), this);
    report->PrepareMaster(GridFrame->Grid());
}

void TWIZAuswahl::PMPageEnter(QWidget* Page)
{
    TWIZVater::PMPageEnter(Page);
    if (IReportModule* report = GetReportModule()) {
        // The test goes by page order, so pages added by a descendant must stand before TSListe.
        // The master is closed first and its transaction committed afterwards, if there is an
        // active one.
        if (PageControl->currentIndex() < PageControl->indexOf(TSListe)) {
            TSListe->SetTag(0);
            if (TZPDataSet* master = report->ReportMaster()) {
                master->Close();
                if (fb::Transaction* transaction = master->Transaction();
                    transaction && transaction->isActive())
                    transaction->commit();
            }
        }
        if (Page == TSListe) {
            // An error in one of the three steps is shown and the wizard stays on the list page.
            // UpdateActionButtons still runs below and leaves the buttons disabled if the main
            // data set was not opened.
            try {
                ApplySelection();
                SetReportParams();
                OpenSelection();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        }
    }
    UpdateActionButtons(Page);
}

void TWIZAuswahl::UpdateActionButtons(QWidget* Page)
{
    bool filled = false;
    if (Page == TSListe) {
        TWindowModule* module = GetDataModule();
        data::DataSet* main = module ? module->GetMainDataSet() : nullptr;
        filled = main && main->Active() && !main->IsEmpty();
    }
    for (TZPBitBtn* button : {BtnErstellen, BtnVoransicht, BtnDruck})
        button->setEnabled(filled);
    if (!filled) return;
    // isHidden tells whether the button itself was hidden. isVisible would also be false while a
    // window around it is not shown yet, and the focus would then be lost.
    if (BtnErstellen->isEnabled() && !BtnErstellen->isHidden())
        BtnErstellen->setFocus();
    else if (BtnVoransicht->isEnabled() && !BtnVoransicht->isHidden())
        BtnVoransicht->setFocus();
}

void TWIZAuswahl::GBAuswahlEnter()
{
    if (!LookupModule || !LookupModule->TAMaster) return;
    // An empty select means that no range kind has been prepared, so there is nothing to open.
    // Otherwise closing and opening fetches the pick list afresh.
    if (LookupModule->TAMaster->SelectSQL().trimmed().isEmpty()) return;
    EDVon->SetColumnStrings({});
    EDBis->SetColumnStrings({});
    LookupModule->TAMaster->Close();
    LookupModule->TAMaster->Open();
}

// Acts on the step from outside into the range box. Moving from EDVon to EDBis is a change within
// the box and does not open the pick list again; coming back from another window counts as
// entering, because Old is then null.
void TWIZAuswahl::FocusChanged(QWidget* Old, QWidget* Now)
{
    const bool nowInside = Now && GBAuswahl->isAncestorOf(Now);
    const bool wasInside = Old && GBAuswahl->isAncestorOf(Old);
    if (nowInside && !wasInside) GBAuswahlEnter();
}

void TWIZAuswahl::ZPSourceMessage(TZPMessage& Mess)
{
    TWIZVater::ZPSourceMessage(Mess);
    if (Mess.Msg != MSG_BUSY) return;
    // The value 1 hides the three buttons, another value brings them back, except those with a Tag
    // other than 0.
    const bool busy = Mess.Value.toInt() == 1;
    for (TZPBitBtn* button : {BtnErstellen, BtnVoransicht, BtnDruck})
        button->setVisible(!busy && !ButtonTagged(button));
}

bool TWIZAuswahl::ButtonTagged(const QWidget* Button)
{
    // A button without the property yields an invalid value, which converts to 0 and so counts as
    // not tagged.
    return Button->property("Tag").toInt() != 0;
}

void TWIZAuswahl::BtnVoransichtClick()
{
    sendWizardMessage(MSG_REPORT_PREVIEW, ReportID, this);
}

void TWIZAuswahl::BtnDruckClick()
{
    sendWizardMessage(MSG_REPORT_PRINT, ReportID, this);
}

void TWIZAuswahl::BtnErstellenClick() {}

void TWIZAuswahl::BtnFertigClick()
{
    // Reset on each click, since a refusal left over from an earlier run would end the loop at
    // once. The pages are then passed one by one, which gives their checks the chance to refuse.
    StopFinish = false;
    while (PM->ActivePage() != TSListe && !StopFinish) {
        // A page check that refuses without setting StopFinish leaves the page as it was: stop too.
        QWidget* before = PM->ActivePage();
        PM->NextPage();
        if (PM->ActivePage() == before) break;
    }
}

void TWIZAuswahl::SBOptionenClick()
{
    sendWizardMessage(MSG_REPORT_OPTIONS, ReportID, this);
}

void TWIZAuswahl::OnStrgMouseMove(QWidget* Sender, Qt::KeyboardModifiers Shift)
{
    if (Sender && (Shift & Qt::ControlModifier))
        sendWizardMessage(MSG_CTRL_MOUSE_MOVE, Sender->objectName(), this);
}

void TWIZAuswahl::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F11) {
        GridFrame->OpenCurrentRecord();
        return;
    }
    TWIZVater::FormKeyDown(Key, Shift);
}

void TWIZAuswahl::FRGridAsciiWriterBeforeWriteFieldNames(QString& Rec, bool& Skip)
{
    GridFrame->AsciiWriterBeforeWriteFieldNames(Rec, Skip);
}

void TWIZAuswahl::FRGridAsciiWriterBeforeWriteRecord(QString& Rec, bool& Skip)
{
    GridFrame->AsciiWriterBeforeWriteRecord(Rec, Skip);
}

void TWIZAuswahl::FRGridAsciiWriterAfterFileWritten(QObject* Sender)
{
    GridFrame->AsciiWriterAfterFileWritten(Sender);
}

// The mouse is reported to the innermost widget, so the children are watched too and mapped to the
// outer control, whose name is the one to send. Children created after this call are not covered.
// Without mouse tracking, moves would arrive only while a button is held down.
void TWIZAuswahl::BindStrgMouseMove(QWidget* Control)
{
    if (!Control) return;
    QList<QWidget*> widgets{Control};
    widgets << Control->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
        m_mouseMoveControls.insert(w, Control);
    }
}

bool TWIZAuswahl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // Widgets that were not bound give a null entry and are passed over. The event goes on to
        // the base in either case.
        if (QWidget* control = m_mouseMoveControls.value(watched))
            OnStrgMouseMove(control, static_cast<QMouseEvent*>(event)->modifiers());
    }
    return TWIZVater::eventFilter(watched, event);
}

void TWIZAuswahl::ApplySuchcodeFilter(const QString& Text, bool Negate)
{
    if (Text.isEmpty()) {
        sendWizardMessage(MSG_RECH_SELECTION, QVariantList{QStringLiteral("SUCHCODE"), false}, nullptr);
        return;
    }
    QString code = Text;
    code.replace(QLatin1Char('*'), QLatin1Char('%'));
    code = code.trimmed();
    sendWizardMessage(MSG_RECH_SELECTION, QVariantList{QStringLiteral("SUCHCODE"), true}, nullptr);
    // The typed code is a literal, never SQL: the one quoting rule of the filter's equal conditions.
    const QString literal = queries::sqlQuoted(code);
    // NOT LIKE does not hold for a NULL column, so customers without a code are added by hand when
    // the choice is negated. A lone "%" asks for customers that have some code, hence the extra
    // test against the empty text. "mai*" gives (K.SuchCode LIKE 'mai%').
    if (Negate)
        FLTMaster->AddCondition(QStringLiteral("(K.SuchCode NOT LIKE ") + literal +
                                QStringLiteral(" OR K.Suchcode IS NULL OR K.Suchcode='')"));
    else if (code == QStringLiteral("%"))
        FLTMaster->AddCondition(QStringLiteral("(K.SuchCode LIKE ") + literal +
                                QStringLiteral(" AND K.Suchcode<>'')"));
    else
        FLTMaster->AddCondition(QStringLiteral("(K.SuchCode LIKE ") + literal + QStringLiteral(")"));
}

TZPDataSet* TWIZAuswahl::LookupDataSet(const QString& Name) const
{
    if (!LookupModule) return nullptr;
    return LookupModule->findChild<TZPDataSet*>(Name, Qt::FindDirectChildrenOnly);
}

QVariant TWIZAuswahl::LookupValue(const QString& DataSetName, const QString& KeyField, const QString& Text,
                                  const QString& ResultField) const
{
    const QString key = Text.trimmed();
    TZPDataSet* ds = LookupDataSet(DataSetName);
    if (key.isEmpty() || !ds) return {};
    if (!ds->Active()) ds->Open();
    data::Field* current = ds->FindField(KeyField);
    // If the data set already stands on a matching row, that row is used. This matters when
    // several records share the key: the one picked by the user counts, where Locate could move to
    // another.
    const bool onIt = current && !ds->IsEmpty() && current->AsString().compare(key, Qt::CaseInsensitive) == 0;
    // Locate compares the whole key here, not its beginning, and moves the current row of the
    // shared lookup data set.
    if (!onIt && !ds->Locate(KeyField, key, data::LocateOptions(data::loCaseInsensitive))) return {};
    data::Field* result = ds->FindField(ResultField);
    return result && !result->IsNull() ? result->AsVariant() : QVariant();
}
