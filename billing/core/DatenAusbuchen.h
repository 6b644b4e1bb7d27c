#pragma once

#include "billing/core/DatenRechnungBasis.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;
class TDMAusbuchenBasis;
class TDMBuchung;
class TZPDataSet;

// The basis of a difference: the customer's total balance, the invoice, or the dunning (a difference
// the rules hand in).
enum class TDiffBasis
{
    Saldo,
    Rechnung,
    Mahnung
};

// What the shortfall dialog shows of one proposal.
struct TFehlbetragVorschlag
{
    Currency Einzahlung;
    TDiffBasis Basis = TDiffBasis::Saldo;
    // The basis group offers "Mahnung" as its third item.
    bool MitMahnung = false;
    // The basis group is shown (total balance and invoice amount differ).
    bool BasisSichtbar = false;
    Currency Differenz;
    // 0: no account.
    int Konto = 0;
    bool Zinsen = false;
    bool Skonto = false;
};

// The values of one invoice and payment the posting rules compare, money rounded to cents.
struct TZahlungsWerte
{
    Currency Zahlung;         // P
    Currency GesamtSaldo;     // G
    Currency Rechnungsbetrag; // R
    Currency MahnungSaldo;    // MS
    Currency MahnungSpesen;   // MF
    Currency MahnungZinsen;   // MZ
    Currency Skontobetrag;    // SK
    Currency Offen;           // O
    // The invoice total of the "Rechnung" basis.
    Currency Gesamtbetrag;
    // Fees and interest of the dunning booked on the invoice already.
    bool SpesenGebucht = false;
    // RK_OFFEN >= RECHNUNGSBETRAG - 0,01, unrounded.
    bool Unberuehrt = false;
    QDate Datum;
    QDate SkontoDatum;
    // Option 184.
    QString MahnspesenAusbuchen;
    QString Rechnungsart;
    double Ust = 0;
    double Skonto = 0;
};

// "TFODlgBuchungFehlbetrag", "Buchung - Fehlbetrag": made by the posting module by that class name.
class IFehlbetragDialog
{
public:
    virtual ~IFehlbetragDialog() = default;
    // The invoice frames show the module's TAMaster; the account frame its account list.
    virtual void BindModule(TDMAusbuchenBasis* Module) = 0;
    virtual void Zeige(const TFehlbetragVorschlag& Vorschlag) = 0;
    // mrOk "Buchen", mrNo "Nur Zahlungseingang verbuchen", anything else "Abbruch".
    virtual int ShowModal() = 0;
    // The account chosen in the account frame (0 none) and the difference of EDDifferenz.
    virtual int Konto() const = 0;
    virtual Currency Differenz() const = 0;
};

// "TDLGAusbuchen", "Rechnung ausbuchen": made by the posting module by that class name on first use.
class IAusbuchenDialog
{
public:
    virtual ~IAusbuchenDialog() = default;
    // The bank and cash lookups read the module's TABankkonto and TAKassakonto.
    virtual void BindModule(TDMAusbuchenBasis* Module) = 0;
    // Date, amount, whether "Bank" may be chosen, the preselected bank account (Null none) and cash
    // account. "Kassa" is chosen.
    virtual void Vorbereiten(const QDate& Datum, Currency Betrag, bool BankMoeglich, const QVariant& BankID,
                             int KassaID) = 0;
    virtual int ShowModal() = 0;
    virtual bool Bank() const = 0;
    // The chosen bank or cash account; Null when none.
    virtual QVariant BankID() const = 0;
    virtual QVariant KassaID() const = 0;
    virtual QDate Datum() const = 0;
    // As typed.
    virtual QString BetragText() const = 0;
    virtual QString Beleg() const = 0;
    virtual QString Text() const = 0;
};

// Posting of an incoming payment against one invoice ("ausbuchen"): finds the invoice, compares the
// payment with its amounts, proposes the account of a difference by the posting rules and books the
// difference ("eb") and the payment ("zz") through its booking module, in its transaction. It never
// commits: the owner saves or undoes. The bank return posting overrides ShowFehlbetrag, ReportFehler
// and Buchen.
class TDMAusbuchenBasis : public TDMRechnungBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAusbuchenBasis)

public:
    explicit TDMAusbuchenBasis(QObject* owner = nullptr);
    ~TDMAusbuchenBasis() override;

    TDMBuchung* DMBuchung = nullptr;
    // Active bank accounts, cash accounts (kind 7) and every account, on the read transaction.
    TZPDataSet* TABankkonto = nullptr;
    TZPDataSet* TAKassakonto = nullptr;
    TZPDataSet* TAKonten = nullptr;

    // --- module state
    QVariant LastBankkonto;
    int LastKassakonto = 153;
    // Written into every booking's long text when not empty.
    QString Buchungstext;
    // The booking account of the last posting.
    int Buchungskonto = 0;
    // The working values of one analysis.
    bool Post = false;
    bool BucheDifferenz = false;
    int DiffKonto = 0;
    Currency Differenz;
    double DiffUstProz = 0;
    QString DiffBuchungsart = QStringLiteral("eb");
    // The proposal the shortfall dialog shows.
    TFehlbetragVorschlag Vorschlag;
    std::function<void(QObject* Sender)> OnAfterBuchen;

    // --- virtual operations, in this order
    virtual void ShowFehlbetrag();
    // The base only clears the post flag.
    virtual void ReportFehler(const QString& Text);
    // Posts the payment on the current invoice (see the source); true when posted.
    virtual bool Buchen(int Konto, Currency Zahlung, const QDate& Datum);

    int CreateFromVorlage(const QString&) override { return 0; }
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void TAMasterCalcFields(data::DataSet& DataSet) override;

    bool SelectRechnung(int Jahr, int Firma, int RechNr, bool ErsteOffene);
    bool SelectKunde(const QString& Kunde, bool ErsteOffene);
    bool NextRechnungKunde(const QString& Kunde);
    bool PriorRechnungKunde(const QString& Kunde);
    void SetBuchungstext(const QString& Text);
    const QString& GetBuchungstext() const { return m_text; }
    // The amount the next posting dialog shows instead of the total balance (once).
    void SetBetrag(Currency Betrag);
    bool AusbuchenMitDialog(int Jahr, int Firma, int RechNr);
    int GetBuchungskonto(int Konto);
    // Sets post and book-difference and applies the posting rules to the current invoice.
    void AnalyseZahlung(Currency Zahlung, const QDate& Datum);
    // The same on given values.
    void AnalyseZahlung(const TZahlungsWerte& Werte);
    // The current invoice's values for a payment on a day.
    TZahlungsWerte ZahlungsWerte(Currency Zahlung, const QDate& Datum) const;
    void ProposeDifferenz(TDiffBasis Basis, int Konto, bool Auto, Currency Diff);
    // The difference of a basis for the analysed payment: total balance or invoice total less payment;
    // "Mahnung" keeps the difference proposed.
    Currency DifferenzFuer(TDiffBasis Basis) const;
    // Option 166: steps back to the oldest of a run of equal open invoices of the customer.
    void GotoErsteRechnung();

    IFehlbetragDialog* FehlbetragDialog();
    IAusbuchenDialog* AusbuchenDialog();

protected:
    void BindMasterFields() override;

private:
    bool applyFilter(const std::function<void()>& Conditions, bool ErsteOffene);
    bool kundeWechseln(const QString& Kunde, int Schritt);

    QString m_text;
    TZahlungsWerte m_werte;
    Currency m_mahnDifferenz;
    bool m_betragVorgegeben = false;
    Currency m_betrag;
    std::unique_ptr<QWidget> m_fehlbetragWindow;
    IFehlbetragDialog* m_fehlbetrag = nullptr;
    std::unique_ptr<QWidget> m_ausbuchenWindow;
    IAusbuchenDialog* m_ausbuchen = nullptr;
};

// The posting module of the payment windows, with its own main and read transaction.
class TDMAusbuchen : public TDMAusbuchenBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAusbuchen)

public:
    explicit TDMAusbuchen(QObject* owner = nullptr);
};
