#pragma once

#include "reports/modules/DatenExecFRBankdatei.h"

// The SEPA bank files: a pain.008.001.02 direct debit for the positive amounts to pay and a
// pain.001.001.03 credit transfer for the negative ones, each with its list file, on the shared run
// protocol. The customer's mandate is updated as it is used (last use, run, amendment state).
class TDMExecFRSepaLastschrift : public TDMExecFRBankdatei
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecFRSepaLastschrift)

public:
    explicit TDMExecFRSepaLastschrift(QObject* owner = nullptr);
    ~TDMExecFRSepaLastschrift() override;

    TZPQuery* TAMandat = nullptr;
    // The update of TAMandat's row.
    TZPQuery* UPMandat = nullptr;
    TZPQuery* SPMandatNochmal = nullptr;

    // IBAN and BIC of the receiving account (the creditor's).
    QString IBAN;
    QString BIC;

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // The text as SEPA takes it: accents of e, a, o, i dropped, quotes dropped, line breaks as blanks,
    // only the printable Windows-1252 characters; trailing blanks removed, then cut to MaxLen (> 0).
    static QString SepaText(const QString& Text, int MaxLen = 0);
    // "1234.50": two decimals with a point, no thousands separators.
    static QString SepaBetrag(Currency Amount);

protected:
    QString BankDateiName(const QString& FileName) const override;
    void PruefeZeile(bool Ueberweisung) override;
    bool KundeNurEinmal(data::DataSet& Row) const override;
    bool WriteDatei(const QString& FileName, bool Ueberweisung) override;

private:
    struct Buchung;
    // Opens TAMandat on the row's mandate; false when it is not there.
    bool oeffneMandat(data::DataSet& Row);
    // One transaction of the current row into the list; false when the row is skipped. Mandate errors
    // go to ErrLog.
    bool WriteBuchung(data::DataSet& Row, bool Ueberweisung, QList<Buchung>& Buchungen, QStringList& Liste);
    QByteArray WriteKopfUndAbschluss(bool Ueberweisung, const QList<Buchung>& Buchungen) const;
    QString verwendung(data::DataSet& Row) const;
};
