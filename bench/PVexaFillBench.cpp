// The device database of a year filled from the main database: 100,000 rows over the sections (persons,
// addresses, customers and fixed input values, the rest of the sections as the fresh schema has them)
// into the SQLite working file. Printed: rows per second of the filling (aim: at least 20,000).
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "programs/pvexa/DatenSyncPVexa.h"
#include "programs/pvexa/PVexaSections.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Measures how fast TDMSyncPVexa::FillTables copies the main database into the local working file.
// Main fills a test database, writes the template file from it, and has the module copy the
// template and connect to the copy before the clock starts. FillTables reports only success or
// failure, so the number of rows is added up from the module's log lines. The exit code is 0 only
// if the filling succeeded and at least kRows rows were logged.
const int kRows = BenchSize(100000, 2000);

// A quarter each: addresses, persons, customers, input values.
void anlegen(fb::Database& db, int rows)
{
    // The one town that every address below refers to, so it has to exist first.
    db.executeImmediate(
        QStringLiteral("INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (90001, '6020', 'A', 'Innsbruck')"));
    // Each pass writes four rows under the same key, in the order of their references: address,
    // person, customer, then the input value. Hence rows / 4 passes, 25,000 for 100,000 rows. I =
    // 42 gives customer K000042 with person and address 100042.
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (100000 + :I, 'Gasse ' || :I, 90001); "
            "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR, TEL1) VALUES (100000 + :I, "
            "'Vorname' || MOD(:I, 97), 'Name' || :I, 100000 + :I, 1 + MOD(:I, 200), '0512 ' || :I); "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON, RABATT) VALUES (100000 + :I, 'K' || LPAD(:I, 6, '0'), "
            "100000 + :I, 0); "
            "INSERT INTO EINGABE (ID, KENNUNG, WERT, TYP) VALUES (100000 + :I, 'E', 'Wert ' || :I, 1); "
            "I = I + 1; END END")
            .arg(rows / 4));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fb::UseLockFolderOfUser();
    schema::testing::SchemaTestDatabase temp;
    anlegen(temp.db(), kRows);
    QTemporaryDir dir;
    WritePVexaTemplate(temp.db(), dir.filePath(QStringLiteral("PVexa.db")));

    // The program has only a QCoreApplication and cannot show a dialog. Messages go to stderr and
    // are answered with OK, so the run does not wait for anyone.
    SetMessageDlgFunction([](const QString& text, TMsgDlgType, int) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return mrOk;
    });
    TDMDBConnect connection;
    connection.DB().setParams(temp.params());
    connection.DB().attach();
    std::unique_ptr<TDMSyncPVexa> sync(CreateDataModule<TDMSyncPVexa>());
    // The folder into which the template was written above; the temporary folder lies below it, so
    // both vanish with dir.
    sync->ApplicationFolder = dir.path() + QLatin1Char('/');
    sync->TempFolder = dir.filePath(QStringLiteral("Temp")) + QLatin1Char('/');
    sync->SetYear(2026);
    qint64 filled = 0;
    QStringList failures;
    // Has to match the module's log text exactly, including the two spaces. If that text changes,
    // nothing is counted and the program returns 1.
    static const QRegularExpression count(QStringLiteral("gefüllt -  (\\d+) Datensätze"));
    sync->OnLog = [&](const QString& line) {
        const auto m = count.match(line);
        if (m.hasMatch()) filled += m.captured(1).toLongLong();
        if (line.startsWith(QLatin1String("***"))) failures << line;
    };
    // The order matters: the connection is tried only after the template has been copied.
    if (!sync->CopyTemplate() || !sync->ConnectLocal()) {
        std::printf("Die Arbeitsdatei wurde nicht geschrieben.\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const bool ok = sync->FillTables();
    const double seconds = timer.nsecsElapsed() / 1e9;
    for (const QString& f : failures)
        std::printf("%s\n", f.toUtf8().constData());
    std::printf("PVexa-Datenbank gefüllt: %lld Zeilen in %.2f s, %.0f Zeilen/s (Ziel: mindestens 20000)%s\n",
                static_cast<long long>(filled), seconds, filled / seconds,
                ok ? "" : " - Tabelle nicht geschrieben");
    // At least, not exactly: rows that the fresh schema brings along are counted on top of the
    // kRows made here.
    return ok && filled >= kRows ? 0 : 1;
}
