/*
 * Lets the user choose client, period and account on one page, loads the matching bookings on the
 * next, and then prints, previews or exports them. Binding a module connects its client and
 * account lists to the boxes; paging on checks the account, and entering the list page sends the
 * selections to the module and reopens its master list. Whether that list has rows decides if the
 * output buttons are enabled. The export wizard reuses this whole path, hides the print buttons
 * and adds a format choice and its own button. Two registrations at the end make the wizards
 * available by class name.
 */
#include "billing/journal/WizardJournal.h"

#include "billing/core/IBuchungExport.h"
#include "billing/windows/FrameKontoname.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/FormBasis.h"
#include "shell/wizards/FrameZeitraum.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

QLabel* text(const QString& Text, QWidget* Parent)
{
    auto* l = new QLabel(Text, Parent);
    l->setWordWrap(true);
    return l;
}

// The button starts disabled; PMPageEnter enables it once there is a list with rows to work on.
// The caption is read as UTF-8, so it may hold umlauts, while the object name must stay within
// Latin-1.
TZPBitBtn* knopf(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* b = new TZPBitBtn(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(QString::fromUtf8(Caption));
    b->setEnabled(false);
    return b;
}

} // namespace

TWIZJournal::TWIZJournal(QWidget* owner, const QString& name) : TWIZVater(owner, name)
{
    setWindowTitle(QStringLiteral("Buchungsjournal"));
    SRMandant = new TZPDataSource(this);
    SRMandant->setObjectName(QStringLiteral("SRMandant"));

    TSAuswahl = AddPage(QStringLiteral("TSAuswahl"));
    auto* auswahl = new QVBoxLayout(TSAuswahl);
    auto* titel = new QLabel(QStringLiteral("Auswahl der Konten"), TSAuswahl);
    titel->setObjectName(QStringLiteral("LblTitel"));
    QFont f = titel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    titel->setFont(f);
    auswahl->addWidget(titel);
    auto* gruppe = new QGroupBox(QStringLiteral("Buchhaltungskonten "), TSAuswahl);
    gruppe->setObjectName(QStringLiteral("GBKonten"));
    auto* g = new QGridLayout(gruppe);
    g->addWidget(
        text(QStringLiteral("Wählen Sie die Firma aus, für die Sie das Buchungsjournal drucken möchten."),
             gruppe),
        0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Mandant: "), gruppe), 1, 0);
    EDMandant = new TZPLookupEdit(gruppe);
    EDMandant->setObjectName(QStringLiteral("EDMandant"));
    EDMandant->SetLookupSource(SRMandant);
    EDMandant->SetLookupField(QStringLiteral("MANDANT"));
    EDMandant->setToolTip(
        QStringLiteral("Über den Mandanten werden mehrere Firmen zusammengefasst (99 = Alle Firmen!)"));
    EDMandant->setMaximumWidth(90);
    g->addWidget(EDMandant, 1, 1, Qt::AlignLeft);
    g->addWidget(
        text(QStringLiteral("Geben Sie hier den Zeitraum an, für welchen das Journal gedruckt werden soll."),
             gruppe),
        2, 0, 1, 3);
    FRZeitraum = new TFRZeitraum(gruppe);
    g->addWidget(FRZeitraum, 3, 0, 1, 3);
    g->addWidget(
        text(QStringLiteral("Wählen Sie hier die Konten aus, die Sie drucken wollen. Wenn Sie hier keine "
                            "Auswahl tätigen, werden alle Buchungen gedruckt."),
             gruppe),
        4, 0, 1, 3);
    FRKonto = new TFRKontoname(gruppe, QStringLiteral("FRKonto"));
    FRKonto->SetCaption(QStringLiteral("Buchhaltungskonto:"));
    g->addWidget(FRKonto, 5, 0, 1, 3);
    g->setColumnStretch(2, 1);
    auswahl->addWidget(gruppe);
    auswahl->addStretch(1);

    TSListe = AddPage(QStringLiteral("TSListe"));
    auto* liste = new QVBoxLayout(TSListe);
    FRGrid = new TFRAuswahlGrid(TSListe);
    FRGrid->setObjectName(QStringLiteral("FRGrid"));
    // the journal lists whole booking rows: their columns carry the program's titles
    FRGrid->GridMaster()->SetColumnCaptions(true);
    liste->addWidget(FRGrid, 1);
    // Source, filter and order belong to the grid frame; the wizard only keeps pointers to them,
    // so they are valid just as long as FRGrid is.
    SRMaster = FRGrid->MasterSource();
    FLTMaster = FRGrid->FLTMaster();
    ORDMaster = FRGrid->ORDMaster();
    FRGrid->GridMaster()->OnTitleDblClick = [this](int column) { GridMasterTitleDblClick(column); };

    // "Drucken" and "Voransicht" take the place of the finish button.
    BtnFertig->hide();
    BtnFertig->setProperty("Tag", 1);
    BtnErstellen = knopf(PABottom, "BtnErstellen", "Drucken");
    BtnPreview = knopf(PABottom, "BtnPreview", "Voransicht");
    // Each insert pushes the cancel button one place on. If it stood at 3, "Drucken" goes to 3,
    // "Voransicht" to 4 and cancel ends at 5.
    int at = BottomLayout()->indexOf(BtnAbbruch);
    for (TZPBitBtn* b : {BtnErstellen, BtnPreview})
        BottomLayout()->insertWidget(at++, b);
    connect(BtnErstellen, &QPushButton::clicked, this, [this] { BtnErstellenClick(); });
    connect(BtnPreview, &QPushButton::clicked, this, [this] { BtnPreviewClick(); });

    // Qt delivers mouse events to the innermost widget, and moves without a pressed button only
    // with tracking on. So every child of the two boxes gets both settings, not just the outer
    // widget; children created later would not be covered.
    for (QWidget* w : std::initializer_list<QWidget*>{EDMandant, FRKonto}) {
        QList<QWidget*> teile = w->findChildren<QWidget*>();
        teile << w;
        for (QWidget* child : teile) {
            child->setMouseTracking(true);
            child->installEventFilter(this);
        }
    }

    // the first of the current month
    const QDate heute = QDate::currentDate();
    FRZeitraum->EDVonDatum->SetDate(QDate(heute.year(), heute.month(), 1));
    resize(820, 600);
}

// This body runs before the base destructors and before Qt deletes the child widgets, so the data
// sources still exist when they are detached.
TWIZJournal::~TWIZJournal()
{
    // the boxes must not follow lists that go with the module
    SRMandant->SetDataSet(nullptr);
    FRKonto->SRKontoname->SetDataSet(nullptr);
    FRGrid->SetDataSet(nullptr);
}

// The cast also yields nullptr when no module is bound, so callers need only the one check.
data::DataSet* TWIZJournal::Master() const
{
    auto* report = dynamic_cast<IReportModule*>(GetDataModule());
    return report ? report->ReportMaster() : nullptr;
}

// Connects the lists of the newly bound module. Either list may be absent: its source is then set
// to nullptr and its box is not filled. The grid comes last and gets nullptr when the module is no
// report module.
void TWIZJournal::DataModuleChanged()
{
    TWIZVater::DataModuleChanged();
    TWindowModule* module = GetDataModule();
    data::DataSet* mandanten = ModuleDataSet(module, QStringLiteral("TAMandant"));
    data::DataSet* konten = ModuleDataSet(module, QStringLiteral("TAKontoName"));
    SRMandant->SetDataSet(mandanten);
    FRKonto->SRKontoname->SetDataSet(konten);
    if (mandanten) {
        SRMandant->SetActive(true);
        if (!mandanten->Active()) mandanten->Open();
        // The box is preset with the client of the last row; if the list ends on 99, the wizard
        // starts with all firms. An empty list leaves the box empty.
        mandanten->Last();
        EDMandant->SetText(
            mandanten->IsEmpty() ? QString() : mandanten->FieldByName(QStringLiteral("MANDANT"))->AsString());
    }
    if (konten) {
        FRKonto->SRKontoname->SetActive(true);
        if (!konten->Active()) konten->Open();
        FRKonto->ClearKonto();
    }
    FRGrid->SetDataSet(Master());
}

// Blanks alone count as no account. Without an account list the number cannot be looked up, so any
// number entered then ends in the message too.
bool TWIZJournal::KontoGeprueft()
{
    if (FRKonto->DBKontoNr->Text().trimmed().isEmpty()) return true;
    if (FRKonto->SRKontoname->DataSet() && FRKonto->LocateByNumber()) return true;
    MessageDlg(QStringLiteral("Buchhaltungskonto nicht gefunden!"), TMsgDlgType::Error);
    return false;
}

void TWIZJournal::SetReportParams()
{
    TWindowModule* module = GetDataModule();
    if (!module) return;
    // Each selection travels as its own message holding a name and a value, addressed to the bound
    // module.
    const auto senden = [module, this](const QString& Name, const QVariant& Wert) {
        SendProgramMessageTo(MSG_REPORT_SELECTION, QVariantList{Name, Wert}, module, this);
    };
    const QString format = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    senden(QStringLiteral("MANDANT"), EDMandant->Text().trimmed());
    // The period is one value made of two texts, from and to. A from-date of 1 March 2024 is sent
    // as "01.03.2024 00:00:00".
    senden(QStringLiteral("ZEITRAUM"),
           QVariantList{QDateTime(FRZeitraum->GetVonDatum(), QTime(0, 0)).toString(format),
                        FRZeitraum->GetBisDatum().toString(format)});
    // the journal modules take 1 for all accounts and any other value for the account the list stands on
    const bool einKonto = !FRKonto->DBKontoNr->Text().trimmed().isEmpty() && FRKonto->LocateByNumber();
    senden(QStringLiteral("KONTO"), einKonto ? 0 : 1);
}

// Conditions of an earlier visit are cleared in the grid's filter and in the module's own filter
// before the new selections are sent. With the order reversed, conditions set in response to the
// selections would be lost again.
void TWIZJournal::ApplyFilter()
{
    FLTMaster->ClearConditions();
    if (auto* report = dynamic_cast<IReportModule*>(GetDataModule()))
        if (TZPFilter* own = report->ReportFilter()) own->ClearConditions();
    SetReportParams();
    FLTMaster->SetActive(true);
    // The statement is shown only after the filter is active, and only for a master that is a
    // TZPDataSet, since EffectiveSelectSQL is called on that type.
    if (MaintenanceMode())
        if (auto* master = dynamic_cast<TZPDataSet*>(Master()))
            SendProgramMessage(MSG_SHOW_SQL, master->EffectiveSelectSQL(), this);
}

// Returning before the base call is what keeps the wizard on the page. Other pages move on without
// the check.
void TWIZJournal::BtnNextClick()
{
    // an account that is not in the list keeps the selection: the journal would print another one
    if (PM->ActivePage() == TSAuswahl && !KontoGeprueft()) return;
    TWIZVater::BtnNextClick();
}

void TWIZJournal::PMPageEnter(QWidget* Page)
{
    TWIZVater::PMPageEnter(Page);
    data::DataSet* master = Master();
    if (master) {
        // Pages are compared by position, so a page that a derived wizard adds behind the
        // selection page reloads the list as well.
        if (PageControl->indexOf(Page) > PageControl->indexOf(TSAuswahl)) {
            try {
                // The list is closed first so that it is read anew with the current selections; a
                // list still open would be skipped by the Active check below and keep its old
                // rows.
                if (master->Active()) master->Close();
                ApplyFilter();
                // The module exists here, because a master was obtained from it. The master is
                // opened separately if this call has not already done so.
                GetDataModule()->OpenDataSets();
                if (!master->Active()) master->Open();
            } catch (const std::exception& e) {
                // The error is shown and the page stays entered. If the master did not open, the
                // check below finds it inactive and leaves the buttons disabled.
                MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error);
            }
        } else {
            // the client and account lists stay open: the selection page shows them
            master->Close();
        }
    }
    // IsEmpty is asked only of an open list. The page is compared as well, so the buttons are
    // disabled again on every page other than the list.
    const bool drucken = Page == TSListe && master && master->Active() && !master->IsEmpty();
    BtnErstellen->setEnabled(drucken);
    BtnPreview->setEnabled(drucken);
    if (drucken) BtnErstellen->setFocus();
}

// Nothing is printed here: the wizard only sends the report's ID, and the receiver of the message
// runs the report.
void TWIZJournal::BtnErstellenClick()
{
    SendProgramMessage(MSG_REPORT_PRINT, ReportID, this);
}

void TWIZJournal::BtnPreviewClick()
{
    SendProgramMessage(MSG_REPORT_PREVIEW, ReportID, this);
}

void TWIZJournal::OnStrgMouseMove(QWidget* Sender, Qt::KeyboardModifiers Shift)
{
    if (Sender && (Shift & Qt::ControlModifier))
        SendProgramMessage(MSG_CTRL_MOUSE_MOVE, Sender->objectName(), this);
}

bool TWIZJournal::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // the message names the box, not the part of it under the mouse
        QWidget* control = qobject_cast<QWidget*>(watched);
        // Climbs from the part under the mouse to the box that holds it, for example from an inner
        // edit field to EDMandant. From a part outside the three boxes the climb ends at nullptr
        // and no message is sent.
        while (control && control != EDMandant && control != FRKonto->DBKontoNr &&
               control != FRKonto->DBKontoname)
            control = control->parentWidget();
        if (control) OnStrgMouseMove(control, static_cast<QMouseEvent*>(event)->modifiers());
    }
    // The event is passed on in every case, so watching the mouse does not take the move away from
    // the box.
    return TWIZVater::eventFilter(watched, event);
}

void TWIZJournal::GridMasterTitleDblClick(int Column)
{
    FRGrid->GridTitleDblClick(Column);
}

// ---------------------------------------------------------------------------------------------------------

TWIZJournalExport::TWIZJournalExport(QWidget* owner, const QString& name) : TWIZJournal(owner, name)
{
    setWindowTitle(QStringLiteral("Datenexport Buchungen"));
    // The print buttons are hidden but not removed, because the inherited page logic still sets
    // their enabled state and PMPageEnter below reads it.
    for (TZPBitBtn* b : {BtnErstellen, BtnPreview}) {
        b->setProperty("Tag", 1);
        b->hide();
    }
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Exportformat:"), TSAuswahl));
    CBFormat = new TZPComboBox(TSAuswahl);
    CBFormat->setObjectName(QStringLiteral("CBFormat"));
    CBFormat->SetItems({QStringLiteral("BMD"), QStringLiteral("RZL"), QStringLiteral("ACL"),
                        QStringLiteral("CSV (Textdatei)")});
    CBFormat->SetItemIndex(0);
    zeile->addWidget(CBFormat);
    zeile->addStretch(1);
    // The last layout item is the stretch. With title, group and stretch the count is 3, so the
    // row goes in at 2, directly below the group.
    if (auto* auswahl = qobject_cast<QVBoxLayout*>(TSAuswahl->layout()))
        auswahl->insertLayout(auswahl->count() - 1, zeile);
    BtnExport = knopf(PABottom, "BtnExport", "Export");
    BottomLayout()->insertWidget(BottomLayout()->indexOf(BtnAbbruch), BtnExport);
    connect(BtnExport, &QPushButton::clicked, this, [this] { BtnExportClick(); });
}

TWIZJournalExport::~TWIZJournalExport() = default;

void TWIZJournalExport::AfterConstruction()
{
    TWIZJournal::AfterConstruction();
    // the wizard frees its bound module with itself
    if (TDMModuleVater* module = CreateModuleOfClass(QStringLiteral("TDMFRBuchungExport"), nullptr)) {
        // A module without the export interface is of no use here and is deleted at once, since it
        // was created without an owner and nothing else would free it. The wizard then has no
        // module and BtnExportClick does nothing.
        if (dynamic_cast<IBuchungExport*>(module))
            SetDataModule(module);
        else
            delete module;
    }
}

// The base call must come first: it loads the list and sets the state of BtnErstellen, which is
// copied here. Export is thus possible exactly when printing would be.
void TWIZJournalExport::PMPageEnter(QWidget* Page)
{
    TWIZJournal::PMPageEnter(Page);
    BtnExport->setEnabled(BtnErstellen->isEnabled());
}

// The numbers do not follow the order of the combo box: CSV is its fourth entry but has number 2,
// ACL the third but number 3. So the text decides and not the index. BMD and RZL must match whole,
// while CSV and ACL need only the beginning, so "CSV (Textdatei)" gives 2.
int TWIZJournalExport::FormatNummer(const QString& Text)
{
    const QString t = Text.trimmed();
    if (t.compare(QStringLiteral("BMD"), Qt::CaseInsensitive) == 0) return 0;
    if (t.compare(QStringLiteral("RZL"), Qt::CaseInsensitive) == 0) return 1;
    if (t.startsWith(QStringLiteral("CSV"), Qt::CaseInsensitive)) return 2;
    if (t.startsWith(QStringLiteral("ACL"), Qt::CaseInsensitive)) return 3;
    return -1;
}

void TWIZJournalExport::BtnExportClick()
{
    const int format = FormatNummer(CBFormat->Text());
    auto* export_ = dynamic_cast<IBuchungExport*>(GetDataModule());
    // An unknown format or a module without the export interface ends the click without a message.
    if (format < 0 || !export_) return;
    export_->ExportBuchungen(format);
}

// Only creating functions are stored; a wizard is built when it is asked for by name. The module
// class is looked up at each opening, so it may be registered after this call. A caller of the
// window factory has to expect nullptr.
void RegisterJournalWizards()
{
    RegisterReportWizardClass(QStringLiteral("TWIZJournal"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZJournal>(); });
    RegisterWindowClass(QStringLiteral("TWIZJournalExport"), [](QWidget*) -> QWidget* {
        // without its module the wizard could export nothing
        if (!IsModuleClassRegistered(QStringLiteral("TDMFRBuchungExport"))) {
            ShowNotAvailable();
            return nullptr;
        }
        return TFOVater::CreateForm<TWIZJournalExport>();
    });
}
