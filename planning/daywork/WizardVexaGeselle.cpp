/*
 * Turns the object selection into a loader: the create button runs the inherited selection and
 * then makes the report module load its data again. SRMaster is off during that reload and comes
 * back on when the click handler ends, after the window has closed. Closing also closes the master
 * data and clears the filter conditions, so the hidden window keeps neither for its next use.
 */
#include "planning/daywork/WizardVexaGeselle.h"

#include "components/controls/ZPButton.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "reports/engine/TDMFRBasis.h"
#include "shell/interfaces/WizardParts.h"

TWIZVexaGeselle::TWIZVexaGeselle(QWidget* owner, const QString& name) : TWIZFRObjekt(owner, name)
{
    setWindowTitle(QStringLiteral("Arbeitsliste laden"));
}

TWIZVexaGeselle::~TWIZVexaGeselle() = default;

void TWIZVexaGeselle::AfterConstruction()
{
    TWIZFRObjekt::AfterConstruction();
    BtnErstellen->setText(QStringLiteral("Laden"));
    // Hidden for good: the wizard loads, it does not print.
    for (TZPBitBtn* button : {BtnVoransicht, BtnDruck}) {
        button->setProperty("Tag", 1);
        button->setVisible(false);
    }
}

void TWIZVexaGeselle::BtnErstellenClick()
{
    TWIZFRObjekt::BtnErstellenClick();
    SRMaster->SetEnabled(false);
    // The destructor switches SRMaster on again even if Reload or close throws.
    struct Wieder
    {
        TZPDataSource* Source;
        ~Wieder() { Source->SetEnabled(true); }
    } wieder{SRMaster};
    if (auto* report = dynamic_cast<TDMFR*>(GetDataModule())) report->Reload();
    close();
}

void TWIZVexaGeselle::FormClose(TCloseAction& Action)
{
    TWIZFRObjekt::FormClose(Action);
    if (IReportModule* report = GetReportModule()) {
        if (TZPDataSet* master = report->ReportMaster()) master->Close();
        if (TZPFilter* filter = report->ReportFilter()) filter->ClearConditions();
    }
    // Set after the inherited FormClose, so this value is the one that stands.
    Action = TCloseAction::Hide;
}
