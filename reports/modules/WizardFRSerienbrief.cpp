/*
 * Turns the object selection into the start of a serial-letter run. The constructor puts a further
 * button first in the bottom row, wires it to the wizard's own next step and hands over a
 * sweep-list module. AfterConstruction opens the letter panel once the base has finished its part,
 * and entering a page decides anew whether the button can be used.
 */
#include "reports/modules/WizardFRSerienbrief.h"

#include "components/controls/ZPButton.h"
#include "reports/modules/DatenFRKehrliste.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameGridSerienbrief.h"
#include "shell/windows/FormVater.h"

TWIZFRSerienbriefe::TWIZFRSerienbriefe(QWidget* owner, const QString& name) : TWIZFRObjekt(owner, name)
{
    setWindowTitle(QStringLiteral("Serienbriefe erstellen"));
    BtnSerienbriefErstellen = new TZPBitBtn(PABottom);
    BtnSerienbriefErstellen->setObjectName(QStringLiteral("BtnSerienbriefErstellen"));
    BtnSerienbriefErstellen->setText(QStringLiteral("Serienbrief Erstellen"));
    BtnSerienbriefErstellen->setMinimumWidth(
        BtnSerienbriefErstellen->fontMetrics().horizontalAdvance(BtnSerienbriefErstellen->text()) + 24);
    BottomLayout()->insertWidget(0, BtnSerienbriefErstellen);
    connect(BtnSerienbriefErstellen, &QPushButton::clicked, this, [this] { BtnNextClick(); });
    // The wizard frees the module it holds when it goes.
    SetDataModule(::CreateDataModule<TDMFRKehrliste>(static_cast<QObject*>(nullptr)));
}

TWIZFRSerienbriefe::~TWIZFRSerienbriefe() = default;

void TWIZFRSerienbriefe::AfterConstruction()
{
    TWIZFRObjekt::AfterConstruction();
    // The cast gives null for another kind of grid frame or none at all, and the panel is then
    // left alone.
    if (TFRGridSerienbrief* grid = SerienbriefGrid()) {
        grid->BtnSerienbrief()->setChecked(true);
        grid->PASerienbrief()->setVisible(true);
    }
}

void TWIZFRSerienbriefe::PMPageEnter(QWidget* Page)
{
    TWIZFRObjekt::PMPageEnter(Page);
    // On the last page GetNextPage answers with the page itself, which greys the button there.
    BtnSerienbriefErstellen->setEnabled(PM->GetNextPage() != Page);
}

TFRGridSerienbrief* TWIZFRSerienbriefe::SerienbriefGrid() const
{
    return dynamic_cast<TFRGridSerienbrief*>(GridFrame);
}

void RegisterSerienbriefWizard()
{
    RegisterWindowClass(QStringLiteral("TWIZFRSerienbriefe"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TWIZFRSerienbriefe>(owner);
    });
}

void UnregisterSerienbriefWizard()
{
    UnregisterWindowClass(QStringLiteral("TWIZFRSerienbriefe"));
}
