#pragma once

#include "foundation/master/DatenMaster.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class TDMBuchkonto;
class TDMBuchung;
class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPMemTab;
class TZPTransaction;

// One line of batch booking as the window gathers it.
struct TStapelZeile
{
    QString Text;
    // Series code and running number of the voucher ("ER", "17").
    QString BelegKZ;
    QString Beleg;
    // The first two characters of the kind box ("ER", "LV" ...).
    QString Buchungsart;
    QString Buchungstext;
    // The supplier's address-book ID; Null for none.
    QVariant Lieferant;
    Currency Ust;
    Currency Brutto;
    // Null unless the kind books over the supplier account.
    QVariant Lieferdatum;
    // The supplier account's ID; Null or 0 for none.
    QVariant Zwischenkonto;
};

// Batch booking: the debit and credit ledgers, the supplier-account list, the booking module, the year's
// voucher series, the suppliers, the text suggestions and the learned rules. A booking goes through
// TDMBuchung::BucheFIBU into the module's transaction and waits for the window's save.
class TDMBasisStapelbuchen : public TDMMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasisStapelbuchen)

public:
    explicit TDMBasisStapelbuchen(QObject* owner = nullptr);
    ~TDMBasisStapelbuchen() override;

    TZPTransaction* ReadTrans = nullptr;
    TZPDataSet* TAFirma = nullptr;
    TZPDataSource* SRFirma = nullptr;
    TZPDataSet* TABuchungsregel = nullptr;
    TZPFilter* FLTBuchungsregel = nullptr;
    TZPDataSet* TALieferant = nullptr;
    TZPDataSource* SRLieferant = nullptr;
    TZPDataSet* TABelegnummer = nullptr;
    TZPDataSource* SRBelegnummer = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPMemTab* TASplitBuchung = nullptr;
    TZPDataSource* SRSplit = nullptr;
    TDMBuchkonto* SollKonto = nullptr;
    TDMBuchkonto* HabenKonto = nullptr;
    TDMBuchkonto* ZwischenKonto = nullptr;
    TDMBuchung* Buchung = nullptr;

    // The ledger module whose account list moved.
    std::function<void(QObject* Sender)> OnKontoChanged;

    QDate Datum() const { return m_datum; }
    int Firma() const { return m_firma; }
    // The date part; the year's voucher series, both ledgers and the booking module follow.
    void SetDatum(const QDate& Value);
    void SetFirma(int Value);

    // The fixed accounts and dates of a kind: "EB" credits 173 on 1 January, "SB" 174 on 31 December of
    // the working year; whether the kind fixes them.
    bool SetBuchungsart(const QString& Code, int Arbeitsjahr);
    // Books one line from the debit ledger's account to the credit ledger's (the other way round for
    // "UB"); the result of BucheFIBU (false: equal accounts or amount 0). Booking errors pass through.
    bool Buche(const TStapelZeile& Zeile);
    // Looks for the learned rule of the words of the text (trigger 1 kind box, 2 text, 3 supplier) and
    // moves the debit ledger to its account; whether it did.
    bool SucheBuchungsregel(int Trigger, const QString& Buchungsart, const QString& Text);
    // The line with both ledgers' current accounts into the split list.
    void AddSplitBuchung(const TStapelZeile& Zeile);
    // Books every split line under the savepoint "SP", all or none. Empties the list when all went in;
    // a line that books nothing or an error undoes the lines before it and keeps the list, and the reason
    // comes back as ERuVexaError.
    void BucheSplit();
    void ReloadLedgers();

    // The text that shows why a split line booked nothing.
    static QString NichtGebuchtText();

    void GetNewNummer(QVariant& Nummer) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;

private:
    QDate m_datum;
    int m_firma = 0;
};

// The batch booking module of the window, with its own transaction (saved by the window).
class TDMStapelbuchen : public TDMBasisStapelbuchen
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMStapelbuchen)

public:
    explicit TDMStapelbuchen(QObject* owner = nullptr);
    ~TDMStapelbuchen() override;

    TZPTransaction* Transaction = nullptr;
};
