/*
 * Builds the common part of a form selection window and runs reports from it. A pick in the report
 * or template list lands in ListSelected, which keeps the name and its origin; preview, print and
 * options then work on that kept name. A report run first sends check box values as option
 * messages, then fills the report handler's parameter list, and only then prints or previews. The
 * report list mirrors an option string of ids that may change while the window is open, so it is
 * compared again on showing and activation.
 */
#include "reports/druck/FormBasisDruck.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPListBox.h"
#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/texts/ArrayLists.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/IReportHandler.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/options/TDMStoreOptions.h"
#include "shell/wizards/SelectionParams.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr int kOptionFormularauswahl = 240; // REP_FORMULARAUSWAHL
constexpr int kOptionJahr = 1;

TZPListBox* druckList(const char* name, const char* hint, QWidget* parent)
{
    auto* list = new TZPListBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    if (*hint) list->setToolTip(QString::fromUtf8(hint));
    return list;
}

TZPCheckBox* druckCheck(const char* name, const char* caption, const char* hint, bool checked, QWidget* parent)
{
    auto* box = new TZPCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromUtf8(hint));
    box->setChecked(checked);
    return box;
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("J") : QStringLiteral("N");
}

void sendRunParam(QObject* sender, int number, const QVariant& value)
{
    if (TMM* mm = TMM::instance()) mm->Send(MSG_OPTION_CHANGED, MakeOptionPayload(number, value), sender);
}

} // namespace

TFOBasisDruck::TFOBasisDruck(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    // The minimum of 180 by 300 pixels is the layout's: its contents need more, and a window minimum set
    // here would both shrink the window below them and keep it from opening at the size they ask for.
    auto* layout = new QVBoxLayout(this);
    // In a vertical layout a strut acts across the direction, so this keeps the width at 180
    // pixels or more.
    layout->addStrut(180);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);

    PAOben = new QFrame(this);
    PAOben->setObjectName(QStringLiteral("PAOben"));
    auto* top = new QVBoxLayout(PAOben);
    top->setContentsMargins(2, 2, 2, 2);
    auto* checks = new QHBoxLayout;
    CBRueckstand = druckCheck("CBRueckstand", "Rückstand", "Wenn angehakt wird der Rückstand auf die Rechnung gedruckt !",
                              true, PAOben);
    CBRechnungskopie = druckCheck("CBRechnungskopie", "Rechn.kopie",
                                  "Wenn angehakt wird die Rechnung als \"Rechnungskopie\" gedruckt", false, PAOben);
    checks->addWidget(CBRueckstand);
    checks->addWidget(CBRechnungskopie);
    top->addLayout(checks);
    auto* checks2 = new QHBoxLayout;
    CBWiederholung = druckCheck("CBWiederholung", "Druckwdh.",
                                "Öffnet den Report mit dem der Druck durchgeführt wurde", false, PAOben);
    CBLogo = druckCheck("CBLogo", "Mit Logo", "", true, PAOben);
    checks2->addWidget(CBWiederholung);
    checks2->addWidget(CBLogo);
    top->addLayout(checks2);
    auto* buttons = new QHBoxLayout;
    SBPreview = ThemeGlyphButton("SBPreview", "Voransicht", "document-print-preview", PAOben);
    SBPrint = ThemeGlyphButton("SBPrint", "Drucken", "document-print", PAOben);
    SBOptionen = ThemeGlyphButton("SBOptionen", "Optionen anzeigen", "configure", PAOben);
    buttons->addWidget(SBPreview);
    buttons->addWidget(SBPrint);
    buttons->addWidget(SBOptionen);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addWidget(PAOben);

    LBReports = druckList("LBReports", "", this);
    LBReports->setMinimumHeight(90);
    layout->addWidget(LBReports);
    LBTemplates = druckList("LBTemplates", "", this);
    LBTemplates->setSortingEnabled(true);
    layout->addWidget(LBTemplates, 1);
    PAForm = new QFrame(this);
    PAForm->setObjectName(QStringLiteral("PAForm"));
    auto* formLayout = new QVBoxLayout(PAForm);
    formLayout->setContentsMargins(0, 0, 0, 0);
    LBFormular = druckList("LBFormular", "Formulare ", PAForm);
    LBFormular->setMinimumHeight(60);
    formLayout->addWidget(LBFormular);
    LBPdf = druckList("LBPdf", "PDF-Formulare (Doppelklick zum starten)", PAForm);
    formLayout->addWidget(LBPdf);
    layout->addWidget(PAForm);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);

    PMReports = new QMenu(this);
    PMReports->setObjectName(QStringLiteral("PMReports"));
    PMReports->addAction(QStringLiteral("Voransicht"), this, [this] { PreviewClicked(); });
    PMReports->addAction(QStringLiteral("Direkt drucken"), this, [this] { PrintClicked(); });
    PMReports->addAction(QStringLiteral("Optionen öffnen"), this, [this] { OptionsClicked(); });
    QAction* remove = PMReports->addAction(QStringLiteral("Report entfernen"), this, [this] { RemoveSelectedReport(); });
    remove->setToolTip(QStringLiteral("Entfernt den Report aus der Formularauswahl"));
    LBReports->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LBReports, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PMReports->popup(LBReports->viewport()->mapToGlobal(at)); });

    // clicked fires for the user's action and not for setChecked, so the initial states above send
    // nothing; AfterConstruction does that once. A click on any of the four sends the same set,
    // though CBWiederholung and CBLogo are not in it: they are read directly when a run starts.
    for (TZPCheckBox* box : {CBRueckstand, CBRechnungskopie, CBWiederholung, CBLogo})
        connect(box, &QAbstractButton::clicked, this, [this] { SendRunParams(); });
    connect(SBPreview, &QAbstractButton::clicked, this, [this] { PreviewClicked(); });
    connect(SBPrint, &QAbstractButton::clicked, this, [this] { PrintClicked(); });
    connect(SBOptionen, &QAbstractButton::clicked, this, [this] { OptionsClicked(); });
    connect(LBReports, &QListWidget::itemDoubleClicked, this, [this] { PreviewClicked(); });
    for (TZPListBox* list : {LBReports, LBTemplates}) {
        connect(list, &QListWidget::currentRowChanged, this, [this, list] { ListSelected(list); });
        list->installEventFilter(this);
    }

    SetFormStorageActive(true);
    FormStorage()->SetStoredProps({QStringLiteral("LBFormular.minimumHeight"), QStringLiteral("LBReports.minimumHeight"),
                                   QStringLiteral("PAForm.minimumHeight"), QStringLiteral("PAOben.minimumHeight")});
    LoadReportList();
}

TFOBasisDruck::~TFOBasisDruck() = default;

void TFOBasisDruck::AfterConstruction()
{
    TFOBasis::AfterConstruction();
    SendRunParams();
}

void TFOBasisDruck::LoadReportList()
{
    LBReports->clear();
    IReportHandler* handler = ReportHandler();
    // Without a handler m_loadedReportIds keeps its former value, so while that differs from the
    // option the next showing or activation tries again.
    if (!handler) return;
    const QString ids = GetOptionStr(kOptionFormularauswahl);
    // Noted before the empty check, so that an emptied option counts as loaded and is not reloaded
    // on each activation.
    m_loadedReportIds = ids;
    // An empty option would list every report of the catalogue: the selection shows none then.
    if (ids.trimmed().isEmpty()) return;
    QList<std::pair<QString, int>> names;
    handler->GetReportNames(names, ids);
    for (const auto& [reportName, id] : names) {
        auto* item = new QListWidgetItem(reportName, LBReports);
        item->setData(Qt::UserRole, id);
    }
}

// Compares the raw text, so a mere change of order, "12;7;" to "7;12;", also refills the list. A
// kept report name is then dropped, since its row is gone and a print would otherwise still use
// it; a name from the template list stays, because that list is not touched here.
void TFOBasisDruck::ReloadReportListIfChanged()
{
    if (GetOptionStr(kOptionFormularauswahl) == m_loadedReportIds) return;
    LoadReportList();
    if (!m_fromTemplates) {
        m_selectedName.clear();
        StatusBar->clearMessage();
    }
}

bool TFOBasisDruck::event(QEvent* event)
{
    // The reports are refreshed before the base class handles the event, so on showing they are up
    // to date before showEvent runs.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) ReloadReportListIfChanged();
    return TFOBasis::event(event);
}

void TFOBasisDruck::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    // The connection to the lambda is cut through its stored handle. Left in place, the end of a
    // module bound earlier would close the window although it now serves another one. On the first
    // call the handle is still empty and disconnect does nothing.
    disconnect(m_moduleGone);
    if (TWindowModule* module = GetDataModule())
        m_moduleGone = connect(module, &QObject::destroyed, this, [this] { close(); });
}

bool TFOBasisDruck::CheckSelected()
{
    if (!m_selectedName.isEmpty()) return true;
    ShowMessageDlg(QStringLiteral("Bitte zuerst einen Report oder eine Vorlage auswählen."),
                   TMsgDlgType::Information, mbOK);
    return false;
}

void TFOBasisDruck::SendRunParams()
{
    sendRunParam(this, PARA_RUECKSTAND, yesNo(CBRueckstand->isChecked()));
    sendRunParam(this, PARA_RECHNUNGSKOPIE, yesNo(CBRechnungskopie->isChecked()));
    sendRunParam(this, PARA_RUECKMONAT, 12);
}

void TFOBasisDruck::PrepareReportRun()
{
    // Both values are sent again just before the run, so it does not depend on what another sender
    // set since the last click.
    sendRunParam(this, PARA_RUECKSTAND, yesNo(CBRueckstand->isChecked()));
    sendRunParam(this, PARA_RECHNUNGSKOPIE, yesNo(CBRechnungskopie->isChecked()));
    if (IReportHandler* handler = ReportHandler()) SetSelectionParams(handler->GetParams());
}

void TFOBasisDruck::SetSelectionParams(TFieldArrayList& Params)
{
    // Defaults come first and the asked values last, so a value asked for under the name "JAHR" is
    // set after the working year. The method serves both the report handler's list and the field
    // list of the derived window's template source.
    Params.SetValue(QStringLiteral("JAHR"), GetOptionInt(kOptionJahr));
    Params.SetValue(QStringLiteral("Listentyp"), 0);
    for (const auto& [name, value] : AskSelectionParams(this))
        Params.SetValue(name, value);
}

void TFOBasisDruck::RemoveSelectedReport()
{
    QListWidgetItem* item = LBReports->currentItem();
    if (!item) return;
    const QString entry = QString::number(item->data(Qt::UserRole).toInt()) + QLatin1Char(';');
    // Only a whole entry goes: "2;" must not be taken out of "12;".
    QStringList parts = GetOptionStr(kOptionFormularauswahl).split(QLatin1Char(';'));
    // With report 7 chosen and "12;7;" stored, the parts are "12", "7" and an empty last one;
    // taking out "7" joins to "12;". The empty part is what keeps the closing semicolon. Removing
    // the last report leaves an empty text, and LoadReportList then shows none.
    const QString id = entry.chopped(1);
    const qsizetype at = parts.indexOf(id);
    if (at < 0) return;
    parts.removeAt(at);
    const QString text = parts.join(QLatin1Char(';'));
    SetOption(kOptionFormularauswahl, text);
    if (TDMDBConnect* connection = TDMDBConnect::Global()) {
        TDMStoreOptions store(connection->DB());
        store.WriteOption(GetOptionName(kOptionFormularauswahl), text);
        store.Commit();
    }
    LoadReportList();
}

void TFOBasisDruck::PrintSelected(const QString& Name)
{
    IReportHandler* handler = ReportHandler();
    if (!handler || Name.isEmpty()) return;
    // A repeat reopens the stored printout by name; no run parameters are sent and no selection is
    // asked for.
    if (CBWiederholung->isChecked()) {
        handler->RestorePrintout(Name);
        return;
    }
    PrepareReportRun();
    handler->PrintReport(Name, CBLogo->isChecked());
}

void TFOBasisDruck::OpenForm() {}

void TFOBasisDruck::PreviewSelected()
{
    IReportHandler* handler = ReportHandler();
    // A template name means nothing to the report handler, so a choice from the template list
    // stops here; the derived window deals with it before calling this method.
    if (!handler || m_selectedName.isEmpty() || m_fromTemplates) return;
    if (CBWiederholung->isChecked()) {
        handler->RestorePrintout(m_selectedName);
        return;
    }
    PrepareReportRun();
    handler->PreviewReport(m_selectedName, CBLogo->isChecked());
}

void TFOBasisDruck::PreviewClicked()
{
    if (CheckSelected()) PreviewSelected();
}

void TFOBasisDruck::PrintClicked()
{
    if (CheckSelected()) PrintSelected(m_selectedName);
}

void TFOBasisDruck::OptionsClicked()
{
    if (IReportHandler* handler = ReportHandler(); handler && !m_selectedName.isEmpty())
        handler->ShowReportOptions(m_selectedName);
}

void TFOBasisDruck::ListSelected(TZPListBox* List)
{
    QListWidgetItem* item = List->currentItem();
    // A row change to "none" also arrives here; the kept name then stays, and
    // ReloadReportListIfChanged clears it explicitly where it must go.
    if (!item) return;
    m_selectedName = item->text();
    m_fromTemplates = List == LBTemplates;
    StatusBar->showMessage(m_selectedName);
}

void TFOBasisDruck::ListEntered(TZPListBox* List)
{
    TZPListBox* other = List == LBReports ? LBTemplates : LBReports;
    // With the row at -1, choosing the same row there again counts as a change and reaches
    // ListSelected; with the old row left in place no signal would come and the kept name would
    // stay that of this list. Signals are blocked so that the clearing itself is not taken for a
    // choice.
    other->blockSignals(true);
    other->setCurrentRow(-1);
    other->clearSelection();
    other->blockSignals(false);
}

bool TFOBasisDruck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == LBReports) ListEntered(LBReports);
        if (watched == LBTemplates) ListEntered(LBTemplates);
    }
    return TFOBasis::eventFilter(watched, event);
}
