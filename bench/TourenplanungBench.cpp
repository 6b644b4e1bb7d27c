// The tour planning module over 5,000 property years of one year on a tour-planned route, each with a
// service swept in March, June, September and December (passes 1 to 4): loading the work list with the
// times of pass 1 (aim: under 20 s), the split into day tours for pass 2, which reads every row's pass
// times again (aim: under 10 s), and the statistics of the passes of all objects (aim: under 10 s).
// Printed: seconds and objects per second.
#include "bench/BenchSize.h"
#include "bench/TourBenchDaten.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/tours/DatenTourenplanung.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kPlanObjekte = BenchSize(5000, 100);
const int kPlanTouren = BenchSize(250, 5);
constexpr int kPlanKehrgaenge = 4;

// Passes 1 to 4 of object i lie on tours 1 + (i + n * 3) mod the tour count; the objects share two
// employees.
void fuellePlanung(fb::Database& db)
{
    fuelleTourTarifUndRoute(db);
    fb::testing::execute(
        db, QStringLiteral("EXECUTE BLOCK AS DECLARE T INTEGER = 1; BEGIN WHILE (T <= %1) DO BEGIN "
                           "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, AKTIVIERT) VALUES (:T, :T, :T, 'J'); "
                           "T = T + 1; END END")
                .arg(kPlanTouren));
    fb::testing::execute(
        db, QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (100000 + :I, 'O' || :I, 2024); "
                "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, MITARBEITER, ROUTE, WEGZEIT, KEHRGANG, "
                "ARBEITSSTATUS, TOURFOLGE, TOUR1, TOUR2, TOUR3, TOUR4, SORT1, SORT2, SORT3, SORT4) VALUES "
                "(100000 + :I, 'O' || :I, 2024, IIF(MOD(:I, 2) = 0, 'A', 'B'), 9108, 5, '222211', "
                "'002002002002', LPAD(:I, 6, '0'), 1 + MOD(:I + 3, %2), 1 + MOD(:I + 6, %2), "
                "1 + MOD(:I + 9, %2), 1 + MOD(:I + 12, %2), :I, :I, :I, :I); "
                "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN) VALUES (200000 + :I, 'O' || :I, "
                "'FFTFFTFFTFFT'); "
                "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) "
                "VALUES (200000 + :I, 200000 + :I, 2024, 'TK', 'FFTFFTFFTFFT'); I = I + 1; END END")
                .arg(kPlanObjekte)
                .arg(kPlanTouren));
}

double sekundenSeit(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("tourenplanungbench.fdb"));
    std::printf("Filling %d property years with %d passes each ...\n", kPlanObjekte, kPlanKehrgaenge);
    fuellePlanung(temp.db());

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetOptionTextReader([](int number) {
        if (number == 1) return QStringLiteral("2024");
        return number == 59 ? QStringLiteral("2") : QString();
    });
    std::unique_ptr<TDMTourenplanung> dm(CreateDataModule<TDMTourenplanung>(nullptr));
    dm->SetTransaction(&connection->Transaction());
    dm->SetLadeauswahl(0);

    QElapsedTimer timer;
    timer.start();
    dm->LoadListe(1);
    const double laden = sekundenSeit(timer);
    const int geladen = dm->TAListe->RecordCount();
    std::printf("LoadListe: %d objects in %.2f s: %.0f objects/s (aim: under 20 s)\n", geladen, laden,
                geladen / laden);
    if (geladen != kPlanObjekte) std::printf("Objekte nicht geladen: %d statt %d\n", geladen, kPlanObjekte);

    // The split counts day tours on from the first tour.
    dm->SetStartTour(1, -1);
    timer.restart();
    dm->PrecalcEinteilung(2, 1, 480);
    const double einteilung = sekundenSeit(timer);
    dm->TAListe->Last();
    const int einteilungen = NamedValue(dm->TAListe, "Einteilung").toInt();
    std::printf("PrecalcEinteilung (pass 2): %d objects in %.2f s: %.0f objects/s, %d day tours (aim: under "
                "10 s)\n",
                geladen, einteilung, geladen / einteilung, einteilungen);
    if (einteilungen <= 1) std::printf("Einteilung nicht geschrieben\n");

    timer.restart();
    dm->LoadStatistik(1, false);
    const double statistik = sekundenSeit(timer);
    const int zeilen = dm->TAStatistik->RecordCount();
    int objekte = 0;
    for (dm->TAStatistik->First(); !dm->TAStatistik->Eof(); dm->TAStatistik->Next())
        objekte += NamedValue(dm->TAStatistik, "OBJEKTE").toInt();
    std::printf("LoadStatistik (kind 1): %d rows of %d object passes in %.2f s: %.0f objects/s (aim: under "
                "10 s)\n",
                zeilen, objekte, statistik, kPlanObjekte / statistik);
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig = objekte != kPlanObjekte * kPlanKehrgaenge;
    if (unvollstaendig)
        std::printf("Statistik nicht geladen: %d statt %d\n", objekte, kPlanObjekte * kPlanKehrgaenge);

    connection->Transaction().Rollback();
    dm.reset();
    SetOptionTextReader(nullptr);
    return unvollstaendig ? 1 : 0;
}
