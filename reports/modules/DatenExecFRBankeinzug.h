#pragma once

#include "reports/modules/DatenExecFRBankdatei.h"

// The EDIFACT bank collection file (UNOC level 3, D.96A): a DIRDEB message for the positive amounts to
// pay by bank code and account number, a PAYMUL message for the credit transfers back, each with its
// list file, on the shared run protocol.
class TDMExecFRBankeinzug : public TDMExecFRBankdatei
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecFRBankeinzug)

public:
    explicit TDMExecFRBankeinzug(QObject* owner = nullptr);
    ~TDMExecFRBankeinzug() override;

    // Bank code and account number of the receiving account (trimmed).
    QString BLZ;
    QString KtoNr;
    // Receipt lines: 0 none (Belegtext replaces the invoice when given), 1 service lines for every
    // invoice, 2 for the customers who want detailed invoices.
    int Detailliert = 0;
    QString Belegtext;
    // Segments of the message written so far (UNH to UNT).
    int Segmente = 0;

    // Release character "?" before ' + : ?; printable Windows-1252 characters only, line breaks as
    // blanks; trailing blanks removed; then cut to MaxLen (> 0) without leaving a lone release character.
    static QString EdifactText(const QString& Text, int MaxLen = 0);
    // "1234,50".
    static QString EdifactBetrag(Currency Amount);

protected:
    QString BankDateiName(const QString& FileName) const override { return FileName; }
    void PruefeZeile(bool Ueberweisung) override;
    bool KundeNurEinmal(data::DataSet& Row) const override;
    bool WriteDatei(const QString& FileName, bool Ueberweisung) override;

private:
    // The segments of the current invoice; false when it is skipped.
    bool WriteBuchung(data::DataSet& Row, bool Ueberweisung, QString& Segmente, QStringList& Liste);
    // The receipt lines as FTX+PMD segments.
    QString WriteVerwendung(data::DataSet& Row);
    QStringList belegZeilen(data::DataSet& Row);
    QString waehrung() const;
};
