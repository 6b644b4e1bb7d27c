#pragma once

#include "billing/core/DatenRechnung.h"
#include "platform/core/Currency.h"

#include <QDateTime>

class TDMPreise;

namespace data {
class DataSet;
}

// The invoice writer with a price engine of its own: the three ways one property is billed. The ordinary
// invoice of the billing period (the invoice run, the property window, the day takings, order billing),
// the catch-up invoice that also bills sweeps of months billed before, and the advance invoice of a fixed
// gross amount. Each lets the engine compute the property, decides whether an invoice is due and either
// writes it through CreateFromPreise or marks the property billed up to the month without one. The
// caller's transaction is the module's; the caller commits.
//
// ObjektDS stands on the property and offers NUMMER, PID, SAMMELNR and KUNDE. The result is true when the
// call ended normally, also when nothing was due; false when the date was refused, the amount lay below
// the minimum, a catch-up found nothing, or an advance of 0 was asked for.
class TDMRechnungErstellen : public TDMRechnung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMRechnungErstellen)

public:
    // Inherited, then the engine on the module's transactions.
    explicit TDMRechnungErstellen(QObject* owner = nullptr);
    // The engine goes first.
    ~TDMRechnungErstellen() override;

    TDMPreise* Preise = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;

    // Asked before a part invoice is written; 1 goes on, anything else declines. Always 1 here.
    virtual int ConfirmRechnung();
    // The ordinary invoice up to BisMonat. MinBetrag is entered gross: compared with the net amount as it
    // is when tariffs are gross (option 77), else made net at the VAT percent account 150 has now; 0 invoices
    // any amount, a credit is always invoiced. RespectMode lets the property's billing mode decide whether
    // anything is due.
    bool CreateRechnung(data::DataSet& ObjektDS, int BisMonat, Currency MinBetrag, const QDateTime& Datum,
                        const QDateTime& Faellig, bool RespectMode, int Rechnungskreis);
    // The catch-up invoice: no minimum (MinBetrag is not used) and no billing-mode test; an amount of
    // exactly 0 writes nothing and marks nothing.
    bool CreateRechnungNachverrechnung(data::DataSet& ObjektDS, int BisMonat, Currency MinBetrag,
                                       const QDateTime& Datum, const QDateTime& Faellig, bool RespectMode,
                                       int Rechnungskreis);
    // One line "Akontozahlung" of the gross Betrag at its account's VAT percent as it is now, for month
    // Monat; the sweep book and the orders stay untouched. Betrag 0 writes nothing.
    virtual bool CreateAkontoRechnung(data::DataSet& ObjektDS, int Monat, Currency Betrag,
                                      const QDateTime& Datum, const QDateTime& Faellig, int Firma,
                                      int Rechnungskreis);
    // A copy of the remembered source document for the customer (KopieAusVorlage); its key or 0.
    int CreateFromVorlage(const QString& Kunde) override;
    // Deletes the current invoice of the header after the question; a taken-over invoice raises
    // ERVRechError and is left.
    void DeleteRechnung();

protected:
    // The copy behind CreateFromVorlage: this module remembers no source document, so 0. The invoices of a
    // property, whose seams also carry a CreateFromVorlage, give theirs here.
    virtual int KopieAusVorlage(const QString& Kunde);
    // The base's fields, then MINDESTPREIS as an amount where the region's price mask has bit 0x40.
    void BindLeistAbrFields() override;

private:
    // After the engine's computation: with lines, writes the invoice when the amount calls for one
    // (false when it does not); without lines, marks the property billed up to the month unless it is
    // held for its acknowledgement. Status 2: nothing to bill, nothing written.
    bool abrechnen(data::DataSet& ObjektDS, int Status, bool BetragReicht, const QDateTime& Datum,
                   const QDateTime& Faellig, bool NewNumber, int Rechnungskreis);
    // Computes the property; status 2 after an engine error.
    int berechne(const QString& Objekt, bool Nachverrechnung, Currency& Betrag);
};
