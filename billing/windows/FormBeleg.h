#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QDate>
#include <QVariant>

class TDMBuchkontoBeleg;
class TFRBuchBeleg;

// "Belegübersicht": the ledger of one account with the day, the firm and the booking search, on a
// voucher ledger module the window makes for itself and frees with itself. Its only change is the delete
// of the quick correction, which the window's save commits.
class TFOBeleg : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOBeleg(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOBeleg"));
    ~TFOBeleg() override;

    TFRBuchBeleg* FRBuchBeleg = nullptr;

    TDMBuchkontoBeleg* Module() const;

    // Makes the window's own ledger module.
    void InitControls() override;
    // The ledger frame takes the module, opens the account list and shows its first account.
    void DataModuleChanged() override;
    // After a save the account typed into the number box counts again.
    void ZPSourceMessage(TZPMessage& Mess) override;

protected:
    void showEvent(QShowEvent* event) override;
};

// The voucher overview beside payment entry: shown on an account, a firm and a day; closing hides it, so
// that the payment window shows it again as it was.
class TDLGBeleg : public TFOBeleg
{
    Q_OBJECT

public:
    explicit TDLGBeleg(QWidget* owner = nullptr, const QString& name = QStringLiteral("DLGBeleg"));
    ~TDLGBeleg() override;

    // The account frame shows the account, the firm box the firm text and the date edit the day; firm and
    // day reach the module through the edits' change handlers, so the ledger reloads once for all three.
    void ShowBeleg(const QVariant& KontoID, const QString& Firma, const QDate& Datum);
    // Reads the ledger again (after a booking of the payment window).
    void Reload();

    void FormClose(TCloseAction& Action) override;
};

void RegisterBelegWindow();
