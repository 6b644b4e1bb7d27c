#pragma once

#include "billing/core/DatenBuchkonto.h"

#include <QVariant>

class TZPDataSet;
class TZPDataSource;

// Re-booking: the ledger of the voucher overview whose rows can be changed. A row is rewritten through the
// procedure CHANGE_BUCHUNG (which takes the booking's VAT and additional rows along and refuses closed
// months); the target accounts (TAKontoNeu) and the suppliers (TALieferant, new ones made through
// Insert_Adressbuch) feed the window's inputs. Changes wait in the module's transaction for the window's
// save.
class TDMBuchkontoChange : public TDMBuchkontoBeleg
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBuchkontoChange)

public:
    explicit TDMBuchkontoChange(QObject* owner = nullptr);
    ~TDMBuchkontoChange() override;

    TZPDataSet* TAKontoNeu = nullptr;
    TZPDataSource* SRKontoNeu = nullptr;
    TZPDataSet* TALieferant = nullptr;
    TZPDataSource* SRLieferant = nullptr;

    // Each value Null (or invalid) leaves its field as it is: the new account replaces only the sides
    // that equal the ledger's shown account; the firm is a number text; the supplier is taken from the
    // current row of TALieferant. The current row; then the ledger is reloaded. False when it failed.
    bool UmbuchenZeile(const QVariant& Konto, const QVariant& Datum, const QVariant& Lieferant,
                       const QVariant& Beleg, const QVariant& Buchungstext, const QVariant& Text,
                       const QVariant& Firma);
    // Every shown row from the first on, until one fails; the rows before it stay changed in the open
    // transaction. Then the ledger is reloaded. The number of rows changed.
    int UmbuchenAlle(const QVariant& Konto, const QVariant& Datum, const QVariant& Lieferant,
                     const QVariant& Beleg, const QVariant& Buchungstext, const QVariant& Text,
                     const QVariant& Firma);
    // The current row only. A failure cancels the row's edit and shows why ("Umbuchung kann nicht
    // durchgeführt werden ..."); the result says whether the row was changed.
    bool UmbuchenBuchung(const QVariant& Konto, const QVariant& Datum, const QVariant& Lieferant,
                         const QVariant& Beleg, const QVariant& Buchungstext, const QVariant& Text,
                         const QVariant& Firma);

    void ApplyTransaction(TZPTransaction* Transaction) override;
};
