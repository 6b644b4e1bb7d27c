/*
 * Shows a ledger frame that fills a window of its own, hands the module it is given on to that
 * frame, and turns closing into minimising.
 */
#include "billing/windows/FormBasisJournal.h"

#include "billing/windows/FrameBelegBasis.h"

#include <QVBoxLayout>

TFOBasisJournal::TFOBasisJournal(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Buchungsjournal"));
    FRBeleg = new TFRBelegBasis(this, QStringLiteral("FRBeleg"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FRBeleg);
    resize(1100, 560);
}

TFOBasisJournal::~TFOBasisJournal() = default;

void TFOBasisJournal::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    FRBeleg->SetDataModule(GetDataModule());
}

void TFOBasisJournal::FormClose(TCloseAction& Action)
{
    // The base step runs first because the Action it may set is overwritten below.
    TFOBasis::FormClose(Action);
    // The journal belongs to batch booking, which keeps it for its whole life.
    Action = TCloseAction::None;
    showMinimized();
}
