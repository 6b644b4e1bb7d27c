/*
 * Extends the customer selection by a key date and a due-date switch and passes both on when the
 * filter is built. The date goes into the shared report selection, the switch goes out as a
 * program message. The registration supplies the factory that creates the form by its class name.
 */
#include "billing/journal/WizardSaldenliste.h"

#include "components/edits/ZPDateEdit.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

TWIZSaldenliste::TWIZSaldenliste(QWidget* owner, const QString& name) : TWIZKundenAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Saldenliste"));
    EDStichtag = new TZPDateEdit(Panel3);
    EDStichtag->setObjectName(QStringLiteral("EDStichtag"));
    EDStichtag->SetDate(QDate::currentDate());
    CBFaellig = new QCheckBox(QStringLiteral("Fälligkeitsdatum der Rechnung berücksichtigen"), Panel3);
    CBFaellig->setObjectName(QStringLiteral("CBFaellig"));
    CBFaellig->setToolTip(
        QStringLiteral("Wenn aktiviert werden offene Salden nur ausgewiesen, wenn zum Stichtag die "
                       "Rechnung bereits fällig ist."));
    if (auto* grid = qobject_cast<QGridLayout*>(Panel3->layout())) {
        const int row = grid->rowCount();
        // The stretch moves below the new rows: with five inherited rows, row 4 gives it up, the
        // new controls take rows 5 and 6, and the empty row 7 takes the spare height.
        grid->setRowStretch(row - 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("Stichtag für Saldenliste:"), Panel3), row, 0);
        grid->addWidget(EDStichtag, row, 1, Qt::AlignLeft);
        grid->addWidget(CBFaellig, row + 1, 0, 1, 3);
        grid->setRowStretch(row + 2, 1);
    }
}

TWIZSaldenliste::~TWIZSaldenliste() = default;

void TWIZSaldenliste::BuildFilter()
{
    // The base runs first, so the key date written below is what remains in both date fields.
    TWIZKundenAuswahl::BuildFilter();
    ReportSelection().VonDatum = EDStichtag->Date();
    ReportSelection().BisDatum = EDStichtag->Date();
    // Both states are sent, so an unticked box is told as "N" instead of being left out.
    SendProgramMessage(
        MSG_OPTION_CHANGED,
        MakeOptionPayload(1003, CBFaellig->isChecked() ? QStringLiteral("J") : QStringLiteral("N")), this);
}

void RegisterSaldenlisteWizard()
{
    RegisterReportWizardClass(QStringLiteral("TWIZSaldenliste"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZSaldenliste>(); });
}
