/*
 * Builds a window of hidden-tab pages above a button row whose state follows both the current page
 * and the busy state of the bound data module. Button clicks go through the page manager, whose
 * entry callback runs PMPageEnter to set the navigation buttons. A busy message swaps those
 * buttons for the cancel button, which clears the module's busy flag, and closing is refused while
 * that flag is set. The static preset functions fill controls found by name and need no wizard
 * instance.
 */
#include "shell/wizards/WizzardVater.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

TZPBitBtn* makeWizardButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new TZPBitBtn(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

} // namespace

TWIZVater::TWIZVater(QWidget* owner, const QString& name) : TWIZBasis(owner, name)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PageControl = new TZPPageControl(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Without tabs a user changes pages only through the page manager, so the entry handler is not
    // bypassed.
    PageControl->tabBar()->hide();
    PageControl->SetBorderInvisible(true);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->addWidget(PageControl, 1);
    outer->addLayout(m_bodyLayout, 1);

    PABottom = new QFrame(this);
    PABottom->setObjectName(QStringLiteral("PABottom"));
    PABottom->setFrameShape(QFrame::StyledPanel);
    m_bottomLayout = new QHBoxLayout(PABottom);
    m_bottomLayout->setContentsMargins(6, 6, 6, 6);
    BtnBack = makeWizardButton(PABottom, QStringLiteral("BtnBack"), QStringLiteral("< Zurück"),
                               QStringLiteral("Zurück"));
    BtnNext = makeWizardButton(PABottom, QStringLiteral("BtnNext"), QStringLiteral("Weiter >"),
                               QStringLiteral("Weiter"));
    BtnFertig = makeWizardButton(PABottom, QStringLiteral("BtnFertig"), QStringLiteral("Fertigstellen"), {});
    BtnAbbruch = makeWizardButton(PABottom, QStringLiteral("BtnAbbruch"), QStringLiteral("Abbruch"), {});
    BtnClose = makeWizardButton(PABottom, QStringLiteral("BtnClose"), QStringLiteral("Schließen"), {});
    // Matches the idle state; ZPSourceMessage shows the button once a busy message arrives.
    BtnAbbruch->hide();
    m_bottomLayout->addWidget(BtnBack);
    m_bottomLayout->addWidget(BtnNext);
    m_bottomLayout->addWidget(BtnFertig);
    m_bottomLayout->addStretch(1);
    m_bottomLayout->addWidget(BtnAbbruch);
    m_bottomLayout->addWidget(BtnClose);
    outer->addWidget(PABottom);

    PM = new TZPPageManager(this);
    PM->setObjectName(QStringLiteral("PM"));
    PM->SetPageOwner(PageControl);
    // The lambda calls the virtual handler, so a descendant's override runs without being hooked
    // up again. The same holds for the button connections below.
    PM->OnPageEnter = [this](QWidget* page) { PMPageEnter(page); };

    connect(BtnBack, &QPushButton::clicked, this, [this] { BtnBackClick(); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { BtnNextClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { BtnAbbruchClick(); });
    connect(BtnFertig, &QPushButton::clicked, this, [this] { BtnFertigClick(); });

    const TToolButtons reloadAndSort = ToolButton(tbReload) | ToolButton(tbSortTable); // 1032
    SetToolButtons(reloadAndSort);
    SetEnabledToolButtons(reloadAndSort);
    CloseAction = caFree;
    ReportID = 0;
}

TWIZVater::~TWIZVater()
{
    // The module is unbound before it is deleted, so GetDataModule does not hand out an object
    // that is being destroyed.
    if (TWindowModule* module = GetDataModule()) {
        SetDataModule(nullptr);
        delete module;
    }
}

void TWIZVater::PresetSelection(const QString& /*Employee*/, const QDate& /*Date*/) {}
void TWIZVater::Disable() {}
void TWIZVater::Enable() {}

void TWIZVater::GetCaptionText(QString& Text)
{
    Text.clear();
}

void TWIZVater::SetReportIdOnce(int Id)
{
    // The first nonzero id stays: calls with 5 and then 7 leave 5. StartForReport overwrites the
    // id in any case.
    if (ReportID == 0) ReportID = Id;
}

void TWIZVater::StartForReport(int Id)
{
    // The id is stored before the page is activated, because the page entry handler runs during
    // activation and may read ReportID.
    ReportID = Id;
    PM->SetActivePage(PM->GetFirstPage());
}

TTabSheet* TWIZVater::AddPage(const QString& Name)
{
    auto* page = new TTabSheet(PageControl);
    page->setObjectName(Name);
    PageControl->addTab(page, Name);
    if (PageControl->count() == 1) PageControl->setCurrentIndex(0);
    return page;
}

void TWIZVater::ApplyPresetValues(TFOVater* Window)
{
    const QVariantList& presets = ReportPresetList();
    // An exception ends the whole run: controls set before it keep their new values, and the
    // remaining presets are not tried.
    try {
        // The first and the last entry are left out: of five entries, indexes 1 to 3 are applied.
        // The signed index keeps the loop from running on an empty list, where the bound is -1.
        for (qsizetype i = 1; i < presets.size() - 1; ++i) {
            const QVariantList pair = presets.at(i).toList();
            // An entry without both name and value ends the loop instead of being skipped.
            if (pair.size() < 2) break;
            SetControlValue(Window, pair.at(0).toString(), pair.at(1).toString());
        }
    } catch (...) {
        // The presets come from stored report options; a stale entry must not stop the wizard.
    }
}

void TWIZVater::SetControlValue(TFOVater* Window, const QString& Name, const QString& Value)
{
    if (!Window) return;
    QObject* control = Window->FindComponentDeep(Name);
    if (!control) return;
    if (auto* group = qobject_cast<TZPRadioBox*>(control)) {
        bool ok = false;
        const int index = Value.toInt(&ok);
        // ApplyPresetValues catches this exception; a direct caller has to be ready for it.
        if (!ok) throw std::invalid_argument("preset is no item index");
        group->SetItemIndex(index);
    } else if (auto* box = qobject_cast<TZPCustomBox*>(control)) {
        box->SetText(Value);
    } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        if (Value == QStringLiteral("J")) {
            radio->setChecked(true);
        } else {
            // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity
            // is lifted for the change and then put back.
            const bool exclusive = radio->autoExclusive();
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(exclusive);
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        if (Value == QStringLiteral("J"))
            check->setChecked(true);
        else if (Value == QStringLiteral("N"))
            check->setChecked(false);
    } else if (auto* date = qobject_cast<TZPDateEdit*>(control)) {
        if (Value.compare(QStringLiteral("NOW"), Qt::CaseInsensitive) == 0) {
            date->SetDate(QDate::currentDate());
        } else {
            // Blanks around the date are accepted, but the form is fixed: "03.05.2024" is 3 May,
            // while "2024-05-03" or an empty text throws.
            const QDate d = QDate::fromString(Value.trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid()) throw std::invalid_argument("preset is no date");
            date->SetDate(d);
        }
    }
}

void TWIZVater::BtnBackClick()
{
    PM->PriorPage();
}

void TWIZVater::BtnNextClick()
{
    PM->NextPage();
}

void TWIZVater::BtnCloseClick()
{
    close();
}

// Leaves the window open; once the flag is cleared, the busy check in FormCloseQuery no longer
// blocks closing.
void TWIZVater::BtnAbbruchClick()
{
    TDMModuleVater::SetBusy(GetDataModule(), false);
}

void TWIZVater::BtnFertigClick() {}

// Finish is open on the pages before the last one and closed on the last. With a single page,
// first and last coincide and all three buttons are disabled.
void TWIZVater::PMPageEnter(QWidget* Page)
{
    BtnBack->setEnabled(Page != PM->GetFirstPage());
    const bool last = Page == PM->GetLastPage();
    BtnNext->setEnabled(!last);
    BtnFertig->setEnabled(!last);
}

void TWIZVater::FormClose(TCloseAction& Action)
{
    // The base class runs for its own work; the action it chose is then replaced by the one from
    // CloseAction.
    TWIZBasis::FormClose(Action);
    Action = CloseAction == caHide ? TCloseAction::Hide : TCloseAction::Free;
}

void TWIZVater::FormCloseQuery(bool& CanClose)
{
    TWIZBasis::FormCloseQuery(CanClose);
    // A busy module can only turn the answer to no; a refusal by the base class is never lifted
    // here.
    if (TWindowModule* module = GetDataModule(); module && module->Busy()) CanClose = false;
}

void TWIZVater::ZPSourceMessage(TZPMessage& Mess)
{
    TWIZBasis::ZPSourceMessage(Mess);
    if (Mess.Msg != MSG_BUSY) return;
    // Only the value 1 means busy, any other value brings the normal buttons back. Visibility is
    // switched, not the enabled state, so what PMPageEnter set is still valid after the busy
    // phase.
    const bool busy = Mess.Value.toInt() == 1;
    BtnBack->setVisible(!busy);
    BtnNext->setVisible(!busy);
    BtnFertig->setVisible(!busy);
    BtnClose->setVisible(!busy);
    BtnAbbruch->setVisible(busy);
}
