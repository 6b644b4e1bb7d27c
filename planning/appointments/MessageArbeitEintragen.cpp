/*
 * Wraps the twelve-month frame FRMonatstermine in a modal dialog and adds the employee and a
 * switch that opens the day edits. The caller fills the controls through the setters, runs Execute
 * and then reads the results from the same object; the controls themselves hold the state, with no
 * second copy in the class. Changed months are found by asking the frame for a text with "+"
 * between the months, in which a field that is not empty marks a change.
 */
#include "planning/appointments/MessageArbeitEintragen.h"

#include "components/edits/ZPMaskEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/DelimitedFields.h"
#include "planning/appointments/TerminDialogTeile.h"
#include "shell/wizards/FrameMonatstermine.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>

TMSArbeitEintragen::TMSArbeitEintragen(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSArbeitEintragen"));
    setWindowTitle(QStringLiteral("Kehrtermine eintragen"));
    FRMonatstermine = new TFRMonatstermine(this);
    ContentLayout()->addWidget(FRMonatstermine);
    SRMitarbeiter = new TZPDataSource(this);
    SRMitarbeiter->setObjectName(QStringLiteral("SRMitarbeiter"));
    EDMitarbeiter = MitarbeiterLookup(this, "EDMitarbeiter", "SUCHNAME");
    EDMitarbeiter->SetLookupSource(SRMitarbeiter);
    EDMitarbeiter->setFixedWidth(60);
    CBAenderungen = new QCheckBox(QStringLiteral("Änderungen zulassen"), this);
    CBAenderungen->setObjectName(QStringLiteral("CBAenderungen"));
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Durchgeführt von:"), this));
    zeile->addWidget(EDMitarbeiter);
    zeile->addStretch(1);
    zeile->addWidget(CBAenderungen);
    ContentLayout()->addLayout(zeile);
    // Acts on ticking alone: clearing the box again leaves the edits open, because EnableAll has
    // no counterpart here.
    connect(CBAenderungen, &QCheckBox::toggled, this, [this](bool an) {
        if (an) FRMonatstermine->EnableAll();
    });
}

TMSArbeitEintragen::~TMSArbeitEintragen() = default;

// Puts the cursor into the first month that can be edited. Spontaneous show events come from the
// window system, for instance after minimizing, and are passed over so that the focus stays where
// the user left it. With no enabled month the focus is not touched.
void TMSArbeitEintragen::showEvent(QShowEvent* event)
{
    TMSDialog::showEvent(event);
    if (event->spontaneous()) return;
    for (int m = 1; m <= 12; ++m)
        if (FRMonatstermine->DBKehr(m)->isEnabled()) {
            FRMonatstermine->DBKehr(m)->setFocus();
            break;
        }
}

QString TMSArbeitEintragen::GetMitarbeiterMonate() const
{
    const QString code = EDMitarbeiter->Text().trimmed().left(1);
    const QString geaendert = FRMonatstermine->GetKehrtageGeaendert();
    QString text;
    // Padding to m - 1 characters puts the code at position m. With code "H" and changes in months
    // 3 and 5 the text grows from "  H" to "  H H".
    for (int m = 1; m <= 12; ++m)
        if (!GetField(geaendert, u'+', m).isEmpty()) text = text.leftJustified(m - 1, u' ') + code;
    return text;
}

void TMSArbeitEintragen::SetMitarbeiterListe(const QStringList& Liste)
{
    MitarbeiterListeSetzen(SRMitarbeiter, Liste);
}

void TMSArbeitEintragen::SetMonate(const QString& Maske, const QString& Plantage, const QString& Kehrtage,
                                   const QString& DefaultPlantage, const QString& DefaultKehrtage)
{
    FRMonatstermine->SetKehrmonate(Maske);
    FRMonatstermine->SetPlantage(Plantage);
    FRMonatstermine->SetKehrtage(Kehrtage);
    FRMonatstermine->SetDefaultPlantage(DefaultPlantage);
    FRMonatstermine->SetDefaultKehrtage(DefaultKehrtage);
}

void TMSArbeitEintragen::SetMitarbeiter(const QString& Mitarbeiter)
{
    EDMitarbeiter->SetText(Mitarbeiter);
}

void TMSArbeitEintragen::SetJahr(int Jahr)
{
    FRMonatstermine->SetJahr(Jahr);
}

bool TMSArbeitEintragen::Execute()
{
    return exec() == mrOk;
}

QString TMSArbeitEintragen::Plantage() const
{
    return FRMonatstermine->GetPlantage();
}

QString TMSArbeitEintragen::Kehrtage() const
{
    return FRMonatstermine->GetKehrtage();
}

QString TMSArbeitEintragen::Mitarbeiter() const
{
    return EDMitarbeiter->Text().trimmed();
}

bool TMSArbeitEintragen::AenderungenZulassen() const
{
    return CBAenderungen->isChecked();
}

// Gives twelve entries, January at index 0. A changed planned day counts as well as a changed
// sweep day, whereas GetMitarbeiterMonate looks at sweep days alone: a new planned day in April
// sets index 3 here and adds no code there.
QList<bool> TMSArbeitEintragen::GeaenderteMonate() const
{
    const QString plan = FRMonatstermine->GetPlantageGeaendert();
    const QString kehr = FRMonatstermine->GetKehrtageGeaendert();
    QList<bool> monate;
    for (int m = 1; m <= 12; ++m)
        monate << (!GetField(plan, u'+', m).isEmpty() || !GetField(kehr, u'+', m).isEmpty());
    return monate;
}

void RegisterTMSArbeitEintragen()
{
    RegisterNeighbour<IKehrtermineDialog>(
        QStringLiteral("TMSArbeitEintragen"),
        [](QWidget* parent) -> IKehrtermineDialog* { return new TMSArbeitEintragen(parent); });
}
