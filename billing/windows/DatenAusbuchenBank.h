#pragma once

#include "billing/core/DatenAusbuchen.h"

#include <QMap>
#include <QString>
#include <functional>

class TDMEdifactXML;

// Posting of the payments of a bank return file: the reader fills its payment list, every line is matched
// to an invoice (invoice key, customer number, the payer's reference data) and posted without dialogs;
// what cannot be posted keeps its error text in the line. A collection run of this program that comes back
// is marked as posted. Nothing is committed here: the window's save does that, its undo empties the list.
class TDMAusbuchenBank : public TDMAusbuchen
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAusbuchenBank)

public:
    explicit TDMAusbuchenBank(QObject* owner = nullptr);
    ~TDMAusbuchenBank() override;

    // The bank file reader with its payment list MemTab.
    TDMEdifactXML* DMEdifact = nullptr;
    // The collection runs not posted yet, newest first; "Anzeige" is the text of the run lookup.
    TZPDataSet* TABankeinzug = nullptr;
    // "SELECT Nummer FROM Kunde WHERE Nummer=:Nummer"
    TZPDataSet* TAKunde = nullptr;

    // Set while "Alle buchen" runs: shortfalls become line errors instead of dialogs.
    bool Automatik() const { return m_automatik; }
    // Called between lines of BucheAlle with the lines done and all lines; false stops the run.
    std::function<bool(int Erledigt, int Gesamt)> OnFortschritt;
    // The file name BucheAlle renames after a run over a return file; empty for a stored collection run.
    QString Datei;
    // What the last BucheAlle did: lines posted, returned direct debits left to the clerk, and the
    // error texts of the other lines not posted with their counts.
    int GebuchteZeilen = 0;
    int Ruecklastschriften = 0;
    QMap<QString, int> Fehlergruende;
    // What the clerk must be told after BucheAlle (nothing posted and why, returns to post by hand);
    // empty when all went its way.
    QString Ergebnishinweis() const;

    // The reader's customer lookup: Nummer is the number when a customer with exactly that number exists.
    void CheckKundenNr(const QString& Text, QString& Nummer);
    // Posts the current payment line.
    void BucheZeile();
    // Posts every line, then marks a returning collection run and renames the return file when a line of it
    // was posted. False when the run was stopped between lines.
    bool BucheAlle();
    // The id of the active bank account with that IBAN, or with that bank code and account number by their
    // significant digits; the current row wins when it matches and no IBAN is given. 0 when none.
    int FindBankkonto(const QString& Blz, const QString& KtoNr, const QString& Iban);
    // Marks the collection run named like the read message as posted on the message date; false when none.
    bool MarkiereBankeinzug();
    // Renames the file to "x" + its name in its folder; an existing target or a failure leaves it.
    static bool MarkiereDatei(const QString& FileName);

    void ShowFehlbetrag() override;
    void ReportFehler(const QString& Text) override;
    bool Buchen(int Konto, Currency Zahlung, const QDate& Datum) override;
    void Undo() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;

    // The matching chain of a line (steps 2 to 5): the invoice stands in TAMaster when true.
    bool SucheRechnungZuZeile();

private:
    bool betragPasst(Currency Betrag) const;
    bool kundeMitBetrag(const QString& Kunde, Currency Betrag, bool Rueckwaerts);

    bool m_automatik = false;
};
