// "Alle buchen" of a bank return file: 2,000 payment lines that name their invoice by its key, each
// matched, taken over and posted on the firm's bank account by the bank posting module in one
// transaction, as the window runs it. Printed: lines per second (the aim is at least 100) and the open
// balance left (0).
#include "bench/BenchSize.h"
#include "billing/windows/DatenAusbuchenBank.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "interfaces/payments/DatenEdifactXML.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kZeilen = BenchSize(2000, 40);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("bankpostingbench.fdb"));
    std::printf("Filling %d invoices in the journal ...\n", kZeilen);
    for (const char* sql :
         {"INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9322, '2800', 'Bank', 8, 0)",
          "INSERT INTO BANK (BLZ, BANKNAME) VALUES (20815, 'Sparkasse')",
          "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, KONTO, AKTIV) VALUES (9401, 20815, '12345678', "
          "'AT022081500012345678', 9322, 'J')"})
        fb::testing::execute(temp.db(), QString::fromLatin1(sql));
    fb::testing::execute(
        temp.db(),
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE B INTEGER; BEGIN WHILE (I <= %1) DO "
            "BEGIN INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, "
            "RECHNUNGSBETRAG, NETTOBETRAG, UST, UEBERNOMMEN, SAMMELNR) VALUES (100000 + :I, 2025, 1, "
            ":I, '2025/1/' || :I, 'Z' || :I, '10.03.2025', '24.03.2025', 120, 100, 20, 'J', '0'); "
            "EXECUTE PROCEDURE MACHE_BUCHUNG ('re', 159, 164, '10.03.2025', 1, 100, 20, '2025/1/' || "
            ":I, 'Rechnung', NULL, 'Z' || :I, NULL, 100000 + :I, 'S') RETURNING_VALUES :B; "
            "I = I + 1; END END")
            .arg(kZeilen));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    int meldungen = 0;
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        if (++meldungen == 1) std::printf("Meldung: %s\n", qPrintable(text));
        return int(mrOk);
    });
    std::unique_ptr<TDMAusbuchenBank> dm(CreateDataModule<TDMAusbuchenBank>());
    data::DataSet* zeilen = dm->DMEdifact->MemTab;
    for (int i = 1; i <= kZeilen; ++i) {
        zeilen->Append();
        SetNamed(zeilen, "Jahr", 2025);
        SetNamed(zeilen, "Firma", 1);
        SetNamed(zeilen, "RechNr", i);
        SetNamed(zeilen, "Betrag", 120.0);
        SetNamed(zeilen, "Datum", QDate(2025, 4, 1));
        SetNamed(zeilen, "Referenz", QStringLiteral("Zahlung %1").arg(i));
        SetNamed(zeilen, "FirmaIBAN", QStringLiteral("AT022081500012345678"));
        zeilen->Post();
    }

    QElapsedTimer timer;
    timer.start();
    dm->BucheAlle();
    dm->Transaction()->Commit();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    int gebucht = 0;
    for (zeilen->First(); !zeilen->Eof(); zeilen->Next())
        if (NamedValue(zeilen, "Gebucht").toBool()) ++gebucht;
    const QVariantList pruefung = fb::testing::firstColumn(
        temp.db(), QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE BUCHUNGSART = 'zz' UNION ALL SELECT "
                                  "CAST(SUM(SALDO) * 100 AS INTEGER) FROM RECHNUNGSKONTO"));
    std::printf("%d lines through \"Alle buchen\" in %.2f s: %.0f lines/s (aim: at least 100)\n", gebucht, sekunden,
                gebucht / sekunden);
    std::printf("payment rows %d, open balance left %.2f, messages %d\n", pruefung.value(0).toInt(),
                pruefung.value(1).toDouble() / 100, meldungen);
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig =
        gebucht != kZeilen || pruefung.value(0).toInt() != kZeilen || pruefung.value(1).toInt() != 0;
    if (unvollstaendig) std::printf("Zahlungen nicht vollständig gebucht\n");
    SetMessageDlgFunction(nullptr);
    return unvollstaendig ? 1 : 0;
}
