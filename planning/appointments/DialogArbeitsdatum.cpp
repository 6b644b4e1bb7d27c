#include "planning/appointments/DialogArbeitsdatum.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSource.h"
#include "planning/appointments/TerminDialogTeile.h"
#include "shell/windows/MessageVater.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

TDLGArbeitsdatum::TDLGArbeitsdatum(QWidget* owner) : TDLGBasis(owner, QStringLiteral("DLGArbeitsdatum"))
{
    setWindowTitle(QStringLiteral("Arbeitsdatum"));
    SRMitarbeiter = new TZPDataSource(this);
    SRMitarbeiter->setObjectName(QStringLiteral("SRMitarbeiter"));
    auto* text = new QLabel(
        QStringLiteral("Das Arbeitsdatum wird zum Eintragen der durchgeführten Leistungen verwendet."),
        PAOben());
    text->setWordWrap(true);
    EDDatum = new TZPDateEdit(PAOben());
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDDatum->SetDefaultToday(false);
    EDZeit = new TZPTimeComboBox(PAOben());
    EDZeit->setObjectName(QStringLiteral("EDZeit"));
    EDMitarbeiter = MitarbeiterLookup(PAOben(), "EDMitarbeiter", "SUCHNAME");
    EDMitarbeiter->SetLookupSource(SRMitarbeiter);
    auto* grid = new QGridLayout(PAOben());
    grid->addWidget(text, 0, 0, 1, 3);
    grid->addWidget(EDDatum, 1, 0);
    grid->addWidget(EDZeit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mitarbeiter"), PAOben()), 2, 0);
    grid->addWidget(EDMitarbeiter, 2, 1);
    grid->setColumnStretch(2, 1);
    BtnEsc()->hide();
    resize(380, 170);
}

TDLGArbeitsdatum::~TDLGArbeitsdatum() = default;

QDateTime TDLGArbeitsdatum::GetDatumZeit() const
{
    return QDateTime(EDDatum->Date(), EDZeit->GetTime());
}

void TDLGArbeitsdatum::SetDatumZeit(const QDateTime& Datum)
{
    EDDatum->SetDate(Datum.date());
    EDZeit->SetTime(Datum.time());
}

void TDLGArbeitsdatum::SetMitarbeiter(const QString& Mitarbeiter)
{
    EDMitarbeiter->SetText(Mitarbeiter);
}

void TDLGArbeitsdatum::Execute()
{
    show();
    CenterOnScreen(this);
    ShowAndWait();
}

QString TDLGArbeitsdatum::Mitarbeiter() const
{
    return EDMitarbeiter->Text().trimmed();
}

void RegisterTDLGArbeitsdatum()
{
    RegisterNeighbour<IArbeitsdatumDialog>(QStringLiteral("TDLGArbeitsdatum"),
                                           [](QWidget* parent) -> IArbeitsdatumDialog* {
                                               return TFOVater::CreateForm<TDLGArbeitsdatum>(parent);
                                           });
}
