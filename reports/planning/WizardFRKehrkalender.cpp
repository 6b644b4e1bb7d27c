/*
 * Adapts the general object selection to the calendar module TDMFRTermin. When the module arrives,
 * the grid is bound to its day table; leaving the range page builds the days of the typed year,
 * and BuildFilter passes the typed conditions on. Each step fetches the module through kalender()
 * and does nothing for the calendar if there is none.
 */
#include "reports/planning/WizardFRKehrkalender.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "reports/planning/DatenFRTermin.h"
#include "shell/interfaces/WizardParts.h"

#include <QCheckBox>

TWIZFRKehrkalender::TWIZFRKehrkalender(QWidget* owner, const QString& name) : TWIZObjekteAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Kehrkalender"));
    // Tag 1 keeps the hidden button from coming back when the busy state ends.
    BtnErstellen->setProperty("Tag", 1);
    BtnErstellen->hide();
    // PMPageLeave overrides nothing in the base class; it runs only because it is hooked to the
    // page control here.
    PM->OnPageLeave = [this](QWidget* page) { PMPageLeave(page); };
}

TWIZFRKehrkalender::~TWIZFRKehrkalender() = default;

TDMFRTermin* TWIZFRKehrkalender::kalender() const
{
    // Gives null without a module or with one of another class, so callers must test the result.
    return dynamic_cast<TDMFRTermin*>(GetDataModule());
}

void TWIZFRKehrkalender::DataModuleChanged()
{
    TWIZObjekteAuswahl::DataModuleChanged();
    TDMFRTermin* dm = kalender();
    if (!dm) return;
    // the list shows the days, whichever frame holds the grid
    if (auto* grid = dynamic_cast<TZPXDBGrid*>(GridFrame->Grid())) grid->SetDataSource(dm->SRDatum);
    buttonsFuerKalender();
}

void TWIZFRKehrkalender::BuildFilter()
{
    TWIZObjekteAuswahl::BuildFilter();
    TDMFRTermin* dm = kalender();
    if (!dm) return;
    // Object limits count only while the second choice is selected. With the first one, limits
    // still standing in the edits are passed as empty texts and set no condition.
    const bool nachObjekt = RGAuswahl->ItemIndex() == 1;
    // SetFilter takes the upper object limit before the lower one; both are plain texts, so a swap
    // would compile unnoticed.
    dm->SetFilter(EDFirma->Text().trimmed(), EDMitarbeiter->Text().trimmed(), CBMitarbeiter->isChecked(),
                  CBFirma->isChecked(), nachObjekt ? EDBis->Text().trimmed() : QString(),
                  nachObjekt ? EDVon->Text().trimmed() : QString());
}

void TWIZFRKehrkalender::PMPageEnter(QWidget* Page)
{
    TWIZObjekteAuswahl::PMPageEnter(Page);
    buttonsFuerKalender();
}

void TWIZFRKehrkalender::PMPageLeave(QWidget* Page)
{
    if (Page != TSBereich) return;
    bool ok = false;
    // A text that is no number, or a year of zero or less, leaves the table with the days it had;
    // " 2026 " is trimmed and builds 2026.
    const int jahr = BearbeitungsJahr().trimmed().toInt(&ok);
    if (TDMFRTermin* dm = kalender(); dm && ok && jahr > 0) dm->BuildDatum(jahr);
}

void TWIZFRKehrkalender::buttonsFuerKalender()
{
    // Repeated after the base class has handled a new module or page, so that its button states do
    // not last.
    BtnErstellen->hide();
    for (TZPBitBtn* button : {BtnVoransicht, BtnDruck})
        button->setEnabled(true);
}
