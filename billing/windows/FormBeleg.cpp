/*
 * Shows the ledger of an account in a window built around one ledger frame, which holds the
 * account, firm and day controls. Initialisation creates the module if there is none yet; the
 * module change then hands it to the frame, opens its data sources and refreshes the account. The
 * derived dialog presets account, firm and day from outside and can reload the ledger.
 */
#include "billing/windows/FormBeleg.h"

#include "billing/core/DatenBuchkonto.h"
#include "billing/windows/FrameBelegBasis.h"
#include "billing/windows/FrameBuchBeleg.h"
#include "billing/windows/FrameKontoname.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/TDMHints.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// "Spezialfilterung aktivieren und Feld anklicken, um die Tabelle auf einen speziellen Wert zu filtern!"
constexpr int kTipSpezialfilter = 9;
} // namespace

TFOBeleg::TFOBeleg(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Belegübersicht"));
    FRBuchBeleg = new TFRBuchBeleg(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FRBuchBeleg);
    resize(1180, 620);
}

TFOBeleg::~TFOBeleg() = default;

TDMBuchkontoBeleg* TFOBeleg::Module() const
{
    return qobject_cast<TDMBuchkontoBeleg*>(GetDataModule());
}

// A module that is already set stays, so the window creates its own just when it has none.
void TFOBeleg::InitControls()
{
    TFOBasisMain::InitControls();
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMBuchkontoBeleg>(this));
}

void TFOBeleg::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // The frame gets the module before the type check, so it also follows a change to no module.
    FRBuchBeleg->SetDataModule(GetDataModule());
    if (!Module()) return;
    FRBuchBeleg->ActivateDataSources();
    FRBuchBeleg->FRKonto->RefreshKonto();
}

// The account lookup is queued, so it runs from the event loop after the saving code has returned.
// A window destroyed before then drops the call.
void TFOBeleg::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisMain::ZPSourceMessage(Mess);
    // The save returns its module to the row it stood on when it is done; the typed account counts after.
    if (Mess.Msg == MSG_AFTER_SAVE && Module())
        QMetaObject::invokeMethod(
            this, [this] { FRBuchBeleg->FRKonto->LocateByNumber(); }, Qt::QueuedConnection);
}

void TFOBeleg::showEvent(QShowEvent* event)
{
    TFOBasisMain::showEvent(event);
    if (TDMHints* hints = TDMHints::instance())
        hints->ShowTip(kTipSpezialfilter, FRBuchBeleg->FRBeleg->CBFilter);
}

// ---------------------------------------------------------------------------------------------------

TDLGBeleg::TDLGBeleg(QWidget* owner, const QString& name) : TFOBeleg(owner, name) {}

TDLGBeleg::~TDLGBeleg() = default;

void TDLGBeleg::ShowBeleg(const QVariant& KontoID, const QString& Firma, const QDate& Datum)
{
    FRBuchBeleg->FRKonto->SetKontoID(KontoID);
    // Setting the text runs the firm box's change handler.
    FRBuchBeleg->EDFirma->SetText(Firma);
    FRBuchBeleg->EDDatum->SetDate(Datum);
    // The day's handler is called by hand, last, when account and firm are already in place.
    FRBuchBeleg->EDDatumChange();
}

void TDLGBeleg::Reload()
{
    if (TDMBuchkonto* dm = Module()) dm->Reload();
}

void TDLGBeleg::FormClose(TCloseAction& Action)
{
    TFOBeleg::FormClose(Action);
    // Set after the base call, so that it overrides the action chosen there.
    Action = TCloseAction::Hide;
}

void RegisterBelegWindow()
{
    RegisterWindowClass(QStringLiteral("TFOBeleg"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOBeleg>(owner); });
}
