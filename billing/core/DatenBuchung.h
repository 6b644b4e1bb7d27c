#pragma once

#include "foundation/modules/TDMVater.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TZPQuery;

// The booking module: every booking of the program (payments, cash invoices, invoice windows, batch
// booking) goes through it into the procedure MACHE_BUCHUNG, in the main transaction its caller gives it
// (SetTransaction). It prepares net and VAT from the gross amount, fills the procedure's parameters from
// its properties, learns booking rules from the booking text and turns the database's refusals into
// EBuchungsException with German texts. It never commits: every booking marks it modified, and the
// owner's save commits.
class TDMBuchung : public TDMVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBuchung)

public:
    explicit TDMBuchung(QObject* owner = nullptr);
    ~TDMBuchung() override;

    // "EXECUTE PROCEDURE Mache_Buchung" with its fourteen parameters.
    TZPQuery* SPBuchung = nullptr;
    // "EXECUTE PROCEDURE ApplyBuchungsregel (...)".
    TZPQuery* SPRegel = nullptr;
    // "DELETE FROM Buchung WHERE ID=:ID".
    TZPQuery* SPDeleteBuchung = nullptr;

    // What the caller sets before booking. Firma Null books without a firm.
    QVariant Firma;
    QString BelegNr;
    QString Buchungstext;
    // Only customer bookings carry it.
    QString Kunde;
    // The date part is the booking date; the moment of creation until set.
    QDateTime Buchungsdatum;

    const QString& Text() const { return m_text; }
    // The booking's short text: its first 40 characters.
    void SetText(const QString& Text);

    // A customer booking of the gross amount at the VAT percent (payments, cash invoices, invoice
    // windows). Equal accounts or a gross amount of 0 book nothing and raise nothing. With Runden net and
    // VAT are rounded to the cent, a half cent to the even cent. The VAT goes on the credit account's
    // side when the debit account is the customer account 159, else on the debit account's side.
    virtual void BucheKunde(int SollKonto, int HabenKonto, const QVariant& Rechnung,
                            const QVariant& Buchungsart, Currency Brutto, double UstProz, bool Runden);
    // A bookkeeping booking of batch booking: net = gross - VAT. With an intermediate account (above 0)
    // two bookings: debit -> intermediate on the first-step date (net and VAT), then intermediate ->
    // credit on Buchungsdatum (the gross, no VAT). Learns the rules of the text afterwards. False when
    // nothing was booked (equal accounts, gross 0). A failing second step leaves the first in the
    // transaction; the caller's rollback removes both.
    virtual bool BucheFIBU(int SollKonto, int HabenKonto, int ZwischenKonto,
                           const QVariant& DatumErsterSchritt, const QVariant& AdrBuch,
                           const QVariant& Buchungsart, Currency Brutto, Currency Ust);
    // Deletes the booking with its VAT and additional rows; database errors reach the caller unchanged.
    void DeleteBuchung(int ID);
    // One ApplyBuchungsregel per search word of Text (GetSearchWords); the intermediate account 0 is
    // Null. A text without such a word calls nothing.
    void ApplyBuchungsregeln(int SollKonto, int HabenKonto, int ZwischenKonto, const QVariant& Buchungsart,
                             Currency Brutto, const QVariant& AdrBuch);

    // Net and VAT of a gross amount at the percent, as BucheKunde computes them: on the decimal amount, with
    // Runden each to the cent (a half cent to the even cent).
    static void NettoUndUst(Currency Brutto, double UstProz, bool Runden, Currency& Netto, Currency& Ust);

    // The messages of EBuchungsException.
    static QString MonatsabschlussText();
    static QString UstKontoText();
    static QString FehlgeschlagenText();

    void ApplyTransaction(TZPTransaction* Transaction) override;

private:
    // One Mache_Buchung; errors become EBuchungsException (the VAT-account text only with UstKontoFehler).
    void buche(const QVariant& Buchungsart, int SollKonto, int HabenKonto, const QDate& Datum,
               const QVariant& Kunde, const QVariant& AdrBuch, const QVariant& Rechnung, Currency Betrag,
               Currency Ust, const QString& UstBuchArt, bool UstKontoFehler);

    QString m_text;
};
