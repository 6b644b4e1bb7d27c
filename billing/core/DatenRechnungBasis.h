#pragma once

#include "billing/core/DatenBasisRechnung.h"
#include "platform/core/Currency.h"

#include <QString>

class TDMExecRechnung;

// The document base made an invoice: the header reads the invoices of one property (parameter Nummer)
// with their share of the property, their account balances and their bank collection; the module derives
// the status text and the amounts the invoice lists show, prices each line with the program's line-price
// function, takes an invoice into the journal and refreshes its totals through the invoicing procedures it
// owns. The payment posting modules derive from it directly, invoice creation through TDMRechnung.
//
// The lines keep the statements of the base here; the invoice creation gives them those of the invoice
// lines. A line is priced with its own months where it has them, else with the header's months, as the
// database totals the invoice, so that a line shows what the invoice bills.
class TDMRechnungBasis : public TDMBasisRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRechnungBasis)

public:
    // The base, then the invoicing procedures, working in this module's transaction.
    explicit TDMRechnungBasis(QObject* owner = nullptr);
    // The invoicing procedures go first, then the base.
    ~TDMRechnungBasis() override;

    TDMExecRechnung* DMExecRechnung = nullptr;

    // Inherited, then the same transaction for the invoicing procedures.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Only while the current invoice has no debit booking (SOLL 0): a taken-over invoice gets no line.
    void AddTarifZeile(const QString& TarifNr) override;

    // Posts pending edits; takes the current invoice into the journal when nothing is debited on it yet
    // (SOLL exactly 0) and reads its header row again while it is still the current one. The amount
    // booked; 0 for an empty header or an invoice with a debit booking.
    Currency TakeOverRechnung();
    // The invoice's totals from its lines, without rounding.
    void RefreshRechnung(int RechID, const QString& Objekt);
    void SetZahlungsart(int RechID, int Zahlungsart);

    // The status text of an invoice: STATUS "0", "1", "3", "7" by the table of texts, any other text
    // (also "A", exported) by its print state and the customer's e-mail permission bits.
    static QString StatusText(const QString& Status, int Druckstatus, int EmailPermission);

    // The base's fields, then Brutto (the invoice amount), Endbetrag, Spesen, Mahnbetrag, SpesenHaben,
    // Offen and StrStatus.
    void TAMasterCalcFields(data::DataSet& DataSet) override;
    // Preis and EKSumme of a line with its own months or else the header's; nothing while it is inserted.
    void TALeistAbrCalcFields(data::DataSet& DataSet) override;

protected:
    // "SELECT" and the header's columns as the invoice lists read them (aliases OA, R and B), without FROM.
    static QString KopfSpalten();
    // The base's display, then the header's defaults and money fields.
    void BindMasterFields() override;
};
