#include "planning/employeecalendar/FormMitarbeiterKalenderRuvexa.h"

#include "components/planners/SPPlanners.h"
#include "planning/employeecalendar/DatenMitarbeiterkalenderRuvexa.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IReportHandler.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/wizards/WizzardVater.h"

#include <QCalendarWidget>

namespace {
// REP_MITARBEITERKALENDER: the name of the day-list report.
constexpr int kOptionReportMitarbeiterkalender = 34;
} // namespace

TFOMitarbeiterkalenderRuvexa::TFOMitarbeiterkalenderRuvexa(QWidget* owner)
    : TFOMitarbeiterkalender(owner, QStringLiteral("FOMitarbeiterkalender"))
{
}

TWindowModule* TFOMitarbeiterkalenderRuvexa::CreateDataModule()
{
    return ::CreateDataModule<TDMMitarbeiterkalenderRuvexa>(this);
}

QDate TFOMitarbeiterkalenderRuvexa::DruckDatum() const
{
    if (Planner() && Planner()->HasCellSelection()) return Planner()->SelectedCellDate();
    return DateCal->selectedDate();
}

QVariant TFOMitarbeiterkalenderRuvexa::DruckMitarbeiter() const
{
    if (DruckDatum() <= QDate(2000, 1, 1)) return {};
    return MitarbeiterCode(SelektierteSpalte());
}

void TFOMitarbeiterkalenderRuvexa::DruckeTagesliste()
{
    IReportHandler* katalog = ReportHandler();
    if (!katalog) return;
    if (Modul() && Modul()->UpdatesPending()) {
        if (ShowMessageDlg(
                QStringLiteral("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?"),
                TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
            return;
        SaveChanges();
        if (!LastSaveSucceeded()) return;
    }
    const QDate datum = DruckDatum();
    const QVariant mitarbeiter = DruckMitarbeiter();
    try {
        TWIZVater* wizard = katalog->RunReportByName(GetOptionStr(kOptionReportMitarbeiterkalender));
        if (!wizard) return;
        wizard->PresetSelection(mitarbeiter.isNull() ? QString() : mitarbeiter.toString(), datum);
        wizard->show();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void RegisterMitarbeiterkalenderRuvexaWindow()
{
    RegisterWindowClass(QStringLiteral("TFOMitarbeiterkalenderRuvexa"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOMitarbeiterkalenderRuvexa>(owner);
    });
}
