/*
 * Adds a working title to the object selection wizard and carries it to and from the report
 * selection. The constructor puts a caption and an edit on the range page and hooks the page
 * control's leave event. AfterConstruction fills the edit from the selection, and leaving the
 * range page writes the text back. The register function stores a factory under the class name;
 * the unregister function puts an empty one in its place.
 */
#include "reports/modules/WizardFRObjekt.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/windows/FormVater.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TWIZFRObjekt::TWIZFRObjekt(QWidget* owner, const QString& name) : TWIZObjekteAuswahlKesselPreise(owner, name)
{
    setWindowTitle(QStringLiteral("Datensatzauswahl Objekte"));
    // The cast is unchecked, so the base constructor must already have given TSBereich a
    // QVBoxLayout.
    auto* bereich = static_cast<QVBoxLayout*>(TSBereich->layout());
    auto* titelZeile = new QHBoxLayout;
    LblTitel = new QLabel(QStringLiteral("Listentitel:"), TSBereich);
    LblTitel->setObjectName(QStringLiteral("LblTitel"));
    EDTitel = new TZPEdit(TSBereich);
    EDTitel->setObjectName(QStringLiteral("EDTitel"));
    EDTitel->setToolTip(QStringLiteral("Ein Arbeitstitel für die Liste kann hier eingegeben werden"));
    LblTitel->setBuddy(EDTitel);
    EDTitel->setMinimumWidth(360);
    titelZeile->addWidget(LblTitel);
    titelZeile->addWidget(EDTitel);
    titelZeile->addStretch(1);
    // below the choices of the range page, before its closing note
    const int sort = bereich->indexOf(CBSortUhrzeit);
    // indexOf gives -1 when the checkbox is not directly in this layout, and the row then goes to
    // the end; a box at index 4 puts it at 5.
    bereich->insertLayout(sort >= 0 ? sort + 1 : bereich->count(), titelZeile);
    PM->OnPageLeave = [this](QWidget* page) { PMPageLeave(page); };
}

TWIZFRObjekt::~TWIZFRObjekt() = default;

void TWIZFRObjekt::AfterConstruction()
{
    TWIZObjekteAuswahlKesselPreise::AfterConstruction();
    EDTitel->setText(ReportSelection().Titel);
}

void TWIZFRObjekt::PMPageLeave(QWidget* Page)
{
    if (Page == TSBereich) ReportSelection().Titel = EDTitel->text();
}

void RegisterObjektWizard()
{
    RegisterReportWizardClass(QStringLiteral("TWIZFRObjekt"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZFRObjekt>(); });
}

void UnregisterObjektWizard()
{
    RegisterReportWizardClass(QStringLiteral("TWIZFRObjekt"), {});
}
