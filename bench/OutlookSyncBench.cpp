// The calendar synchronisation of one employee over a year: 2,000 single appointments written into an
// empty calendar store, then a second run after 200 of them changed in the program. Printed: rows per
// second of each run (the aim is at least 200 for each).
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "interfaces/outlook/DatenSyncOutlook.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "reports/engine/TDMScript.h"
#include "shell/core/ApplicationPaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Measures two runs of SyncCalendar against a calendar store in a temporary folder. Main fills a
// test database, names the store in the registry, links one store folder to employee A and passes
// the data module to run(), which returns the seconds and the row count. Between the runs the
// first result is saved and some appointments are changed directly in the database, so the second
// run depends on the first having been saved.
const int kTermine = BenchSize(2000, 40);
const int kGeaendert = BenchSize(200, 4);

void osbFuelle(fb::Database& db)
{
    fb::testing::execute(
        db, QStringLiteral("INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (80000, 'Ebner', 'Eva')"));
    fb::testing::execute(
        db, QStringLiteral("INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (80000, "
                           "'A', 80000, 'J')"));
    // Every working hour from 2 January on, 08:00 to 15:00, measurements of 30 minutes.
    fb::testing::execute(
        db, QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO TERMIN (ID, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, HK, BEZEICHNUNG, "
                "TEXT) VALUES (500000 + :I, 2025, DATEADD(MOD(:I, 8) + 8 HOUR TO DATEADD(:I / 8 DAY TO "
                "TIMESTAMP '2025-01-02')), 30, 'A', 9, 'N', 'Messung ' || :I, 'Zählerstand'); "
                "I = I + 1; END END")
                .arg(kTermine));
    fb::testing::execute(
        db, QStringLiteral("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (301, 'begin end.', 'J')"));
}

// The count is the sum of the records in TAMaster and TANeutermine after the run, read once the
// clock has been taken. A failed synchronisation is only printed; time and rows are still
// returned.
double run(TDMSyncOutlook& dm, int& rows)
{
    QElapsedTimer timer;
    timer.start();
    if (!dm.SyncCalendar(QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                         QDateTime(QDate(2025, 12, 31), QTime(0, 0))))
        std::printf("Abgleich nicht geschrieben\n");
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    rows = dm.TAMaster->RecordCount() + dm.TANeutermine->RecordCount();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("outlooksyncbench.fdb"));
    std::printf("Filling %d appointments ...\n", kTermine);
    osbFuelle(temp.db());

    QTemporaryDir registry;
    QTemporaryDir store;
    Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
    {
        Registry reg;
        reg.OpenKey(("\\" + GetUserRegistryBase() + QStringLiteral("Outlook")).toStdString(), true);
        reg.WriteString("Kalenderordner", store.path().toStdString());
    }
    // This path below the store is the one AddRelation names further down as Postfach\Kalender;
    // the two must stay the same.
    QDir().mkpath(store.filePath(QStringLiteral("Postfach/Kalender")));
    QFile name(store.filePath(QStringLiteral("Postfach/Kalender/displayname")));
    name.open(QIODevice::WriteOnly);
    name.write("Kalender");
    // Closed here so that the name is written out before the data module connects to the store.
    name.close();

    // Held until main returns, so the connection outlives the data module, which is reset before
    // that.
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    TDMScript script(temp.db());

    std::unique_ptr<TDMSyncOutlook> dm(CreateDataModule<TDMSyncOutlook>(nullptr));
    dm->Connect();
    dm->AddRelation(QStringLiteral("Postfach\\Kalender"), QStringLiteral("A"), false);
    int zeilen = 0;
    const double erster = run(*dm, zeilen);
    std::printf(
        "Outlook-Abgleich, leerer Kalender: %d rows in %.2f s, %.0f rows per second (aim: at least 200)\n",
        zeilen, erster, zeilen / erster);
    // Called outside run(), so its cost is in neither of the two times.
    dm->Save();

    // The bound is exclusive: keys 500000 to 500199 are the 200 changed appointments, whose length
    // goes from 30 to 45 minutes.
    fb::testing::execute(
        temp.db(), QStringLiteral("UPDATE TERMIN SET ZEIT = 45 WHERE ID < %1").arg(500000 + kGeaendert));
    const double zweiter = run(*dm, zeilen);
    // Counts the master rows that still have an UPDSTATUS after the second run; one is enough for
    // the remark at the end of the printed line.
    int neu = 0;
    for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
        neu += NamedValue(dm->TAMaster, "UPDSTATUS").isNull() ? 0 : 1;
    std::printf(
        "Outlook-Abgleich, %d changed: %d rows in %.2f s, %.0f rows per second (aim: at least 200)%s\n",
        kGeaendert, zeilen, zweiter, zeilen / zweiter, neu ? " - rows left changed" : "");
    // The second run is measured but not kept. The data module goes before the registry root is
    // changed, while the temporary folders still exist.
    dm->Trans->Rollback();
    dm.reset();
    Registry::setRootFolder(RegistryRoot::CurrentUser, std::string());
    return 0;
}
