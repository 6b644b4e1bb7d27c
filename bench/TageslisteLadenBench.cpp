// The day's work as the loading windows prepare it: the sweep list of 1,000 properties of 2026, each with
// three service lines and one task, loaded into the memory tables, then written to an exchange file set
// and read back into a second module. Printed: properties per second of the load (aim: 200) and the
// seconds of the round trip through the files (aim: under 2 s). Every property must come back.
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPTransaction.h"
#include "planning/daywork/DatenBasisLoadObjekte.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Fills properties with their year rows, a task and three services each, then lets one module load
// them and a second one read what the first wrote to files. Both modules share the connection but
// have their own transactions, and the second is never told to load from the database, so its
// property count shows what came back through the exchange files. Load and round trip are timed
// separately. The run fails if either module holds a different number of properties than were
// filled.
const int kObjekte = BenchSize(1000, 20);

// Writing back is not what is measured here.
class BenchLaden : public TDMBasisLoadObjekte
{
public:
    explicit BenchLaden(QObject* owner = nullptr) : TDMBasisLoadObjekte(owner) {}
    // The second module of the round trip is of this class too, so a virtual call to SaveObjekt
    // does nothing in either.
    void SaveObjekt() override {}
};

// Writes the rows all properties share first, since each person points to address 90010 and the
// sweep rows to tariffs T1 to T3, then creates the properties in one loop on the server. It
// expects a database without these rows: the IDs are fixed, so a second call would insert the same
// ones again.
void anlegen(fb::Database& db, int anzahl)
{
    for (const char* sql : {"INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (90001, '6020', 'A', 'Innsbruck')",
                            "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (90010, 'Gasse', 90001)",
                            "INSERT INTO TARIF (TARIFNR, NAME) VALUES ('T1', 'Fang')",
                            "INSERT INTO TARIF (TARIFNR, NAME) VALUES ('T2', 'Kessel')",
                            "INSERT INTO TARIF (TARIFNR, NAME) VALUES ('T3', 'Überprüfung')"})
        fb::testing::execute(db, QString::fromUtf8(sql));
    // Each pass makes 12 inserts, so 1,000 properties take one statement instead of 12,000. I = 7
    // gives number T00007 and K = 200021; its services use 200021 to 200023 and the next property
    // starts at 200024, so the IDs do not overlap. A service and its KEHRBUCH row share the ID.
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N VARCHAR(10); DECLARE K INTEGER; BEGIN "
            "WHILE (I < %1) DO BEGIN N = 'T' || LPAD(:I, 5, '0'); "
            "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (100000 + :I, 'Vorname', 'Name' || :I, "
            "90010, 1 + MOD(:I, 200)); "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (100000 + :I, :N, 100000 + :I); "
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (100000 + :I, :N, :N, 100000 + :I, "
            "'J'); "
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ARBEITSSTATUS) VALUES (100000 + :I, :N, "
            "2026, :N, 100000 + :I, '000000000000'); "
            "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (100000 + :I, :N, 2026, 0); "
            "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PERIODE, BEZEICHNUNG, FAELLIGBIS) VALUES (600000 + :I, "
            ":N, 3, 12, 'Messung', '2026-05-01'); "
            "K = 200000 + 3 * :I; "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (:K, :N, :N, 1, 'Fang'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK) VALUES (:K, :K, "
            "2026, 'T1', 'TFFFTFFFFTFF', '12+++04', '12+', 1); "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (:K + 1, :N, :N, 2, 'Kessel'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (:K + 1, :K + 1, 2026, "
            "'T2', 'TFFTFFTFFTFF', 1); "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (:K + 2, :N, :N, 3, "
            "'Überprüfung'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (:K + 2, :K + 2, 2026, "
            "'T3', 'FFFFFTFFFFFF', 2); "
            "I = I + 1; END END")
            .arg(anzahl));
}

} // namespace

int main(int argc, char** argv)
{
    // A platform already chosen in the environment stays in force; offscreen is only the fallback.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("tageslistebench.fdb"));
    anlegen(temp.db(), kObjekte);
    // The index statistics stay those of the empty tables, as in a database that was never restored and
    // where the maintenance task has not run; RUVEXA_BENCH_STATISTIK=1 has them recomputed first.
    if (!qEnvironmentVariableIsEmpty("RUVEXA_BENCH_STATISTIK"))
        temp.db().executeImmediate(QStringLiteral("EXECUTE PROCEDURE REFRESH_INDIZES"));
    TDMDBConnect connection;
    connection.DB().setParams(temp.params());
    connection.DB().attach();
    // The option and the report selection both carry the year that anlegen writes into OBJEKT_JAHR
    // and KEHRBUCH; change all of them together.
    SetOptionDirect(1, 2026);
    ReportSelection().Jahr = 2026;

    QObject besitzer;
    auto* laden = CreateDataModule<BenchLaden>(&besitzer);
    TZPTransaction schreiben(connection.DB());
    laden->SetTransaction(&schreiben);
    QElapsedTimer uhr;
    uhr.start();
    laden->PrepareTagesliste(false);
    // Clearing comes before setting, or it would take Listentyp away again, and both come before
    // OpenAll, so that the tables are opened with the value in place.
    laden->ClearParams();
    laden->SetMasterParam(QStringLiteral("Listentyp"), 0);
    laden->OpenAll();
    laden->LoadObjekte(false);
    const double geladen = uhr.elapsed() / 1000.0;
    // Lifted for the count, so that RecordCount covers the services of all properties, 3,000 for
    // 1,000, and not just those the filter lets through.
    laden->MALeistung->SetFiltered(false);
    std::printf("%d properties with %d services loaded in %.2f s: %.0f properties/s (aim: 200)\n",
                laden->MAObjekt->RecordCount(), laden->MALeistung->RecordCount(), geladen,
                laden->MAObjekt->RecordCount() / geladen);
    laden->MALeistung->SetFiltered(true);

    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("liste.vx1"));
    QObject zweiterBesitzer;
    auto* zweiter = CreateDataModule<BenchLaden>(&zweiterBesitzer);
    TZPTransaction zweiteTransaktion(connection.DB());
    zweiter->SetTransaction(&zweiteTransaktion);
    // The second module and its transaction were made before this restart, so only the writing and
    // the reading are timed.
    uhr.restart();
    laden->SaveExtern(datei);
    zweiter->LoadExtern(datei);
    const double runde = uhr.elapsed() / 1000.0;
    std::printf("exchange set written and read back in %.2f s (aim: under 2 s), %d properties back\n", runde,
                zweiter->MAObjekt->RecordCount());
    if (laden->MAObjekt->RecordCount() != kObjekte || zweiter->MAObjekt->RecordCount() != kObjekte) {
        std::printf("Nicht alle Objekte geladen: %d, zurück %d von %d\n", laden->MAObjekt->RecordCount(),
                    zweiter->MAObjekt->RecordCount(), kObjekte);
        return 1;
    }
    return 0;
}
