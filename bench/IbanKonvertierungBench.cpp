// The bank's answer to an IBAN conversion of 10,000 direct-debit customers read and applied: every line
// looked up, the mandate amended through the procedure, the bank's BIC updated and a result row listed,
// then committed (a timed run, printed; the target is under 10 s).
#include "bench/BenchSize.h"
#include "billing/windows/DatenSepaKonvertierung.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

const int kKunden = BenchSize(10000, 50);

QString kundeNr(int i)
{
    return QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("ibankonvertierungbench.fdb"));
    fb::Database& db = temp.db();
    db.executeImmediate(QStringLiteral("INSERT INTO ORT (ID, PLZ, ORT) VALUES (9001, '4020', 'Linz')"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9002, 'Hauptplatz', 9001)"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9003, 'Huber', 9002)"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (32000, 'ALT', 'Raiffeisen')"));
    // customers with their mandates at bank 19043, in blocks
    QStringList block;
    auto flush = [&] {
        if (block.isEmpty()) return;
        db.executeImmediate(QStringLiteral("EXECUTE BLOCK AS BEGIN\n") + block.join(u'\n') +
                            QStringLiteral("\nEND"));
        block.clear();
    };
    QStringList antwort{QStringLiteral("Kopfzeile der Bank")};
    for (int i = 0; i < kKunden; ++i) {
        const QString nr = kundeNr(i);
        const QString alt = BuildIbanAT(QString::number(100000 + i), 19043);
        const QString neu = BuildIbanAT(QString::number(500000 + i), 32000);
        block << QStringLiteral(
                     "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (%1, '%2', 9003, '1');")
                     .arg(100000 + i)
                     .arg(nr)
              << QStringLiteral(
                     "EXECUTE PROCEDURE UPDATE_SEPAMANDAT('%1', '2020-01-01', '%2', 'BKAUATWW', NULL);")
                     .arg(nr, alt);
        if (block.size() >= 300) flush();
        // every tenth line names a number the bank mistyped: found by the old IBAN
        antwort << QStringLiteral("0;Huber;%1;BKAUATWW;%2;RLNWATWW;%3")
                       .arg(i % 10 == 0 ? QStringLiteral("X") : nr, alt, neu);
    }
    flush();
    // The statistics of the indexes, as the program's maintenance keeps them (REFRESH_INDIZES): those
    // of a new database were taken on empty tables.
    db.executeImmediate(QStringLiteral("EXECUTE PROCEDURE REFRESH_INDIZES"));
    QTemporaryDir dir;
    QFile datei(dir.filePath(QStringLiteral("antwort.txt")));
    datei.open(QIODevice::WriteOnly);
    datei.write(antwort.join(QStringLiteral("\r\n")).toLatin1());
    datei.close();

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    std::unique_ptr<TDMSepaKonvertierung> dm(CreateDataModule<TDMSepaKonvertierung>());

    QElapsedTimer timer;
    timer.start();
    dm->LeseAntwort(datei.fileName());
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    int fertig = 0;
    for (dm->TAListe->First(); !dm->TAListe->Eof(); dm->TAListe->Next())
        if (dm->TAListe->FieldByName(QStringLiteral("Status"))->AsString() == QLatin1String("CMPT")) ++fertig;
    const int geaendert =
        fb::testing::firstColumn(
            db, QStringLiteral("SELECT COUNT(*) FROM SEPAMANDAT WHERE CHANGED = 'J' AND IBAN "
                               "STARTING WITH 'AT' AND SUBSTRING(IBAN FROM 5 FOR 5) = '32000'"))
            .value(0)
            .toInt();
    std::printf("%d answer lines read and applied in %.2f s: %.0f lines/s (target: 10,000 under 10 s)\n",
                kKunden, sekunden, kKunden / sekunden);
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig = fertig != kKunden || geaendert != kKunden;
    if (unvollstaendig)
        std::printf("Mandate nicht geschrieben: %d von %d erledigt, %d geändert\n", fertig, kKunden,
                    geaendert);
    return unvollstaendig ? 1 : 0;
}
