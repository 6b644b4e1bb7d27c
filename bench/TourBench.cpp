// The tours: writing the appointments of all tours (WRITE_TOURENDATUM) over 5,000 property years with
// four passes each on 500 tours, through the tour module on its transaction; and loading the objects of
// 60 tours into the overview's object list, where the first six tours carry 100 objects each, so that
// the list stops after the sixth with 600 objects. Printed: property years per second (aim: under 15 s
// for all) and the time of the list (aim: under 1 s).
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/tours/DatenTour.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

namespace {

const int kObjektjahre = BenchSize(5000, 100);
const int kTouren = BenchSize(500, 10);
constexpr int kKehrgaenge = 4;
// The first kVolleTouren tours carry kObjekteVolleTour objects each in pass 1: the list passes its
// limit of 500 objects with the last of them.
constexpr int kVolleTouren = 6;
const int kObjekteVolleTour = BenchSize(100, 5);
const int kListenTouren = BenchSize(60, kVolleTouren);

// Every object is swept in March, June, September and December (passes 1 to 4). Pass 1 of the first
// kVolleTouren * kObjekteVolleTour objects lies on the full tours; every other pass n of object i lies
// on tour kVolleTouren + 1 + (i + n * 7) mod the remaining tour count, so that those tours carry
// objects of every pass.
void fuelleDatenbank(fb::Database& db)
{
    fb::testing::execute(db, QStringLiteral("INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, HAUPTZEIT, "
                                            "TERMINEVERGEBEN) VALUES ('TK', 'Kehrung', 150, 20, 'J')"));
    fb::testing::execute(
        db, QStringLiteral("EXECUTE BLOCK AS DECLARE T INTEGER = 1; BEGIN WHILE (T <= %1) DO BEGIN "
                           "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, AKTIVIERT) VALUES (:T, :T, :T, 'J'); "
                           "INSERT INTO TOURDATUM (TOURID, JAHR, MITARBEITER, DATUM) VALUES (:T, 2024, 'A', "
                           "CAST('2024-03-01' AS TIMESTAMP) + MOD(:T, 25)); T = T + 1; END END")
                .arg(kTouren));
    fb::testing::execute(
        db, QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                "INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (100000 + :I, 'O' || :I, 2024); "
                "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, MITARBEITER, KEHRGANG, ARBEITSSTATUS, TOURFOLGE, "
                "TOUR1, TOUR2, TOUR3, TOUR4, SORT1, SORT2, SORT3, SORT4) VALUES (100000 + :I, 'O' || :I, "
                "2024, 'A', "
                "'222211', '002002002002', 'O' || :I, IIF(:I < %3 * %4, 1 + (:I - MOD(:I, %4)) / %4, "
                "%3 + 1 + MOD(:I + 7, %2 - %3)), %3 + 1 + MOD(:I + 14, %2 - %3), %3 + 1 + MOD(:I + 21, %2 - "
                "%3), %3 + 1 + MOD(:I + 28, %2 - %3), 1.048, 2.05, 3.052, 4.054); "
                "INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (200000 + :I, 'O' || :I); "
                "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) "
                "VALUES (200000 + :I, 200000 + :I, 2024, 'TK', 'FFTFFTFFTFFT'); I = I + 1; END END")
                .arg(kObjektjahre)
                .arg(kTouren)
                .arg(kVolleTouren)
                .arg(kObjekteVolleTour));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("tourbench.fdb"));
    std::printf("Filling %d property years on %d tours ...\n", kObjektjahre, kTouren);
    fuelleDatenbank(temp.db());

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2024") : QString(); });
    std::unique_ptr<TDMTour> tour(CreateDataModule<TDMTour>(nullptr));
    tour->SetTransaction(&connection->Transaction());

    QElapsedTimer timer;
    timer.start();
    tour->WriteTourAppointments(QVariant());
    connection->Transaction().Commit();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;
    const int geschrieben =
        fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE TERMINTYP = 1"))
            .value(0)
            .toInt();
    std::printf("WRITE_TOURENDATUM: %d property years (%d appointments) in %.2f s: %.0f property years/s "
                "(aim: under 15 s)\n",
                kObjektjahre, geschrieben, sekunden, kObjektjahre / sekunden);
    if (geschrieben != kObjektjahre * kKehrgaenge)
        std::printf("Termine nicht geschrieben: %d statt %d\n", geschrieben, kObjektjahre * kKehrgaenge);

    QTreeWidget liste;
    liste.setHeaderLabels({"Objekt", "Name", "Adresse", "PLZ", "Ort", "VonZeit", "BisZeit", "Tourfolge",
                           "Kehrbuch", "Kehrung", "Monat", "Tour", "Zeit", "Sortierung", "Uhrzeit"});
    QStringList touren;
    for (int t = 1; t <= kListenTouren; ++t)
        touren << QString::number(t);
    timer.restart();
    tour->LoadTourObjects(touren, &liste, QString());
    const double listeSekunden = double(timer.nsecsElapsed()) / 1e9;
    int objekte = 0;
    int geladeneTouren = 0;
    for (int i = 0; i < liste.topLevelItemCount(); ++i) {
        if (liste.topLevelItem(i)->text(0) == QLatin1String("SUMME"))
            ++geladeneTouren;
        else
            ++objekte;
    }
    std::printf("LoadTourObjects: %d objects of %d tours in %.3f s (aim: under 1 s)\n", objekte,
                geladeneTouren, listeSekunden);
    if (objekte != kVolleTouren * kObjekteVolleTour)
        std::printf("Objekte nicht geladen: %d statt %d\n", objekte, kVolleTouren * kObjekteVolleTour);
    tour.reset();
    SetOptionTextReader(nullptr);
    return 0;
}
