#include "planning/appointments/DialogDatum.h"

#include "components/edits/ZPDateEdit.h"

#include <QFormLayout>
#include <QFrame>

TDLGDatum::TDLGDatum(QWidget* owner) : TDLGBasis(owner, QStringLiteral("DLGDatum"))
{
    setWindowTitle(QStringLiteral("Auswahl Datum"));
    EDVonDatum = new TZPDateEdit(PAOben());
    EDVonDatum->setObjectName(QStringLiteral("EDVonDatum"));
    EDBisDatum = new TZPDateEdit(PAOben());
    EDBisDatum->setObjectName(QStringLiteral("EDBisDatum"));
    auto* form = new QFormLayout(PAOben());
    form->addRow(QStringLiteral("Von Datum:"), EDVonDatum);
    form->addRow(QStringLiteral("Bis Datum:"), EDBisDatum);
    resize(280, 130);
}

TDLGDatum::~TDLGDatum() = default;
