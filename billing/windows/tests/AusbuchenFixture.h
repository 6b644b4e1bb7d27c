#pragma once

// Payment entry and bank return posting on a fresh database per test: the ledger windows' fixture, the
// posting options of the tests, the firm's bank account (bank code 20815, account 12345678, IBAN
// AT022081500012345678, booking account 9322) and a helper for committed invoices with their debit
// booking on the customer account.
#include "billing/windows/FormAusbuchen.h"
#include "billing/windows/tests/BelegFensterFixture.h"
#include "shell/core/OptionsRegistry.h"

#include <QDate>

class AusbuchenFixture : public BelegFensterFixture
{
public:
    void SetUp() override
    {
        BelegFensterFixture::SetUp();
        SetOption(1, 2024, true);
        SetOption(166, QStringLiteral("N"), true);
        SetOption(182, QStringLiteral("N"), true);
        SetOption(184, QStringLiteral("2"), true);
        SetOption(244, 0, true);
        SetOption(273, QString(), true);
        sql("INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9322, '2800', 'Bank', 8, 0)");
        sql("INSERT INTO BANK (BLZ, BANKNAME) VALUES (20815, 'Steiermärkische Sparkasse')");
        sql("INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, KONTO, AKTIV) VALUES (9401, 20815, '12345678', "
            "'AT022081500012345678', 9322, 'J')");
        TFOAusbuchenBasis::Heute = [this] { return heute; };
    }
    void TearDown() override
    {
        TFOAusbuchenBasis::Heute = [] { return QDate::currentDate(); };
        BelegFensterFixture::TearDown();
    }

    QDate heute = QDate(2024, 4, 10);

    void sql(const QString& text) { temp->db().executeImmediate(text); }
    void kunde(int id, const QString& nummer)
    {
        sql(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER) VALUES (%1, '%2')").arg(id).arg(nummer));
    }
    // An invoice with 20 % VAT in the journal: gross debited to the customer account 159 on its date.
    void rechnung(int id, int jahr, int firma, int rechnr, const QString& kunde, double brutto,
                  const QString& datum = QStringLiteral("10.03.2024"), double skonto = 0)
    {
        const double netto = brutto / 1.2;
        const QString renr = QStringLiteral("%1/%2/%3").arg(jahr).arg(firma).arg(rechnr);
        sql(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, "
                           "RECHNUNGSBETRAG, NETTOBETRAG, UST, UEBERNOMMEN, RECHNUNGART, SKONTO, SAMMELNR) VALUES "
                           "(%1, %2, %3, %4, '%5', '%6', '%7', '%7', %8, %9, %10, 'J', '', %11, '0')")
                .arg(id)
                .arg(jahr)
                .arg(firma)
                .arg(rechnr)
                .arg(renr, kunde, datum)
                .arg(brutto)
                .arg(netto)
                .arg(brutto - netto)
                .arg(skonto));
        sql(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('re', 159, 164, '%1', %2, %3, %4, '%5', 'Rechnung', "
                           "NULL, '%6', NULL, %7, 'S')")
                .arg(datum)
                .arg(firma)
                .arg(netto)
                .arg(brutto - netto)
                .arg(renr, kunde)
                .arg(id));
    }
    // Kind, debit, credit and gross of an invoice's payment-side bookings as a transaction sees them.
    static QString buchungenSql(int id)
    {
        return QStringLiteral("SELECT BUCHUNGSART, SOLLKTO, HABENKTO, BRUTTO FROM BUCHUNG WHERE RECHNUNG = %1 AND "
                              "BUCHUNGSART <> 're' AND HAUPTID IS NULL AND ISTUST = 'N' ORDER BY ID")
            .arg(id);
    }
};
