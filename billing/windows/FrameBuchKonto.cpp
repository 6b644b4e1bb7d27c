/*
 * Puts an account chooser above a ledger frame and binds both to the same module. The account list
 * is the link between them: the chooser moves its current record, and the module's bookings
 * follow. A report from the chooser arrives in the virtual KontoChanged, where derived frames
 * react.
 */
#include "billing/windows/FrameBuchKonto.h"

#include "billing/core/DatenBuchkonto.h"
#include "billing/windows/FrameBelegBasis.h"
#include "billing/windows/FrameKontoname.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFRBuchKonto::TFRBuchKonto(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    PATop = new QFrame(this);
    PATop->setObjectName(QStringLiteral("PATop"));
    FRKonto = new TFRKontoname(PATop);
    TopLayout = new QHBoxLayout(PATop);
    TopLayout->setContentsMargins(4, 2, 4, 2);
    TopLayout->addWidget(FRKonto, 1);
    FRBeleg = new TFRBelegBasis(this, QStringLiteral("FRBeleg"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(PATop);
    layout->addWidget(FRBeleg, 1);
    FRKonto->OnKontoChanged = [this](TFRKontoname*) { KontoChanged(); };
}

TFRBuchKonto::~TFRBuchKonto()
{
    // The account frame is destroyed after this destructor body, so it must not report to this
    // object any more.
    FRKonto->OnKontoChanged = nullptr;
}

void TFRBuchKonto::BindDataSources()
{
    TFRBasis::BindDataSources();
    auto* dm = qobject_cast<TDMBuchkonto*>(DataModule());
    // A module of another type leaves the chooser without a list, but is still handed to the
    // ledger frame.
    FRKonto->SRKontoname->SetDataSet(dm ? dm->TAMaster : nullptr);
    FRBeleg->SetDataModule(DataModule());
}

void TFRBuchKonto::ActivateDataSources()
{
    TFRBasis::ActivateDataSources();
    FRKonto->SRKontoname->SetActive(true);
    FRBeleg->ActivateDataSources();
}

void TFRBuchKonto::KontoChanged() {}
