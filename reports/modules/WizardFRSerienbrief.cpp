#include "reports/modules/WizardFRSerienbrief.h"

#include "components/ZPButton.h"
#include "reports/modules/DatenFRKehrliste.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameGridSerienbrief.h"
#include "shell/windows/FormVater.h"

TWIZFRSerienbriefe::TWIZFRSerienbriefe(QWidget* owner, const QString& name) : TWIZFRObjekt(owner, name)
{
    setWindowTitle(QStringLiteral("Serienbriefe erstellen"));
    BtnErstellen->setText(QStringLiteral("Serienbrief Erstellen"));
    // The wizard frees the module it holds when it goes.
    SetDataModule(::CreateDataModule<TDMFRKehrliste>(static_cast<QObject*>(nullptr)));
}

TWIZFRSerienbriefe::~TWIZFRSerienbriefe() = default;

void TWIZFRSerienbriefe::AfterConstruction()
{
    TWIZFRObjekt::AfterConstruction();
    if (TFRGridSerienbrief* grid = SerienbriefGrid()) {
        grid->BtnSerienbrief()->setChecked(true);
        grid->PASerienbrief()->setVisible(true);
    }
}

void TWIZFRSerienbriefe::BtnErstellenClick()
{
    BtnNextClick();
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
