// The route planning window's two calls on a month: the properties of the current route with a sweep in
// the month (LoadMonatskehrung, read to the last row as the window's list does) and the counts of the
// twelve months (GetAnzahlObjekteJeMonat). A year of 5,000 property years on 20 routes, each with an
// occupant at an address and one or two services. Printed: milliseconds per call (the aims are under
// 1 s and under 2 s).
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/routes/DatenRoutenplanung.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kObjektjahre = BenchSize(5000, 100);
constexpr int kRouten = 20;
constexpr int kErsteRoute = 1000;
// The route the window shows; its properties are every 20th.
constexpr int kRoute = kErsteRoute + 7;

void fuelleDatenbank(fb::Database& db)
{
    fb::testing::execute(db, QStringLiteral("INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, TERMINEVERGEBEN) "
                                            "VALUES ('BK', 'Kehrung', 150, 'J')"));
    fb::testing::execute(db, QStringLiteral("INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, TERMINEVERGEBEN) "
                                            "VALUES ('BV', 'Verwaltung', 150, 'N')"));
    fb::testing::execute(db, QStringLiteral("INSERT INTO ORT (ID, PLZ, ORT) VALUES (90000, '6020', 'Innsbruck')"));
    fb::testing::execute(db, QStringLiteral("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (90000, 'Hauptstraße', "
                                            "90000)"));
    fb::testing::execute(
        db, QStringLiteral("EXECUTE BLOCK AS DECLARE R INTEGER = 0; BEGIN WHILE (R < %1) DO BEGIN "
                           "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, PLANUNGSTYP) VALUES (%2 + :R, 'R' || :R, '4'); "
                           "R = R + 1; END END")
                .arg(kRouten)
                .arg(kErsteRoute));
    // Schedules of one to four sweeps a year, shifted by the property's number; every third property has
    // a second, administrative service.
    fb::testing::execute(
        db,
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K VARCHAR(12); BEGIN WHILE (I < %1) DO BEGIN "
            "K = DECODE(MOD(:I, 4), 0, 'TFFFFFFFFFFF', 1, 'TFFFFFTFFFFF', 2, 'TFFTFFTFFFFF', 'TFFTFFTFFTFF'); "
            "K = SUBSTRING(K || K FROM 1 + MOD(:I, 12) FOR 12); "
            "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (300000 + :I, 'Bewohner ' || :I, 90000, "
            "MOD(:I, 200) + 1); "
            "INSERT INTO OBJEKT (ID, NUMMER, JAHR, KUNDE) VALUES (100000 + :I, 'O' || :I, 2024, 'K' || :I); "
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT, BEWOHNER, KEHRBUCH, ROUTE, MITARBEITER) "
            "VALUES (100000 + :I, 'O' || :I, 2024, 'J', 300000 + :I, :I, %2 + MOD(:I, %3), 'A'); "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN) VALUES (200000 + :I, 'O' || :I, :K); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, AKTIVIERT) "
            "VALUES (200000 + :I, 200000 + :I, 2024, 'BK', :K, 'J'); "
            "IF (MOD(:I, 3) = 0) THEN BEGIN "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN) VALUES (400000 + :I, 'O' || :I, 'TFFFFFFFFFFF'); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, AKTIVIERT) "
            "VALUES (400000 + :I, 400000 + :I, 2024, 'BV', 'TFFFFFFFFFFF', 'J'); END "
            "I = I + 1; END END")
            .arg(kObjektjahre)
            .arg(kErsteRoute)
            .arg(kRouten));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("routenbench.fdb"));
    std::printf("Filling %d property years on %d routes ...\n", kObjektjahre, kRouten);
    fuelleDatenbank(temp.db());

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetOptionTextReader([](int number) {
        if (number == 1) return QStringLiteral("2024");
        if (number == 210) return QStringLiteral("1");
        return QString();
    });
    std::unique_ptr<TDMRoutenplanung> dm(CreateDataModule<TDMRoutenplanung>(nullptr));
    if (!dm->TAMaster->Locate(QStringLiteral("ID"), kRoute)) {
        std::printf("Route %d nicht gefunden\n", kRoute);
        return 1;
    }

    // Each month once before the timing, so that the pages the calls read are in the cache.
    int zeilen = 0;
    for (int m = 1; m <= 12; ++m) {
        data::DataSet* liste = dm->LoadMonatskehrung(m);
        for (liste->First(); !liste->Eof(); liste->Next())
            ++zeilen;
    }
    const int runden = BenchSize(5, 1);
    QElapsedTimer timer;
    timer.start();
    zeilen = 0;
    for (int r = 0; r < runden; ++r)
        for (int m = 1; m <= 12; ++m) {
            data::DataSet* liste = dm->LoadMonatskehrung(m);
            for (liste->First(); !liste->Eof(); liste->Next())
                ++zeilen;
        }
    const double msListe = double(timer.nsecsElapsed()) / 1e6 / (runden * 12);
    std::printf("LoadMonatskehrung: %.1f ms per month of route %d (%d rows in %d calls; aim: under 1000 ms)\n",
                msListe, kRoute, zeilen, runden * 12);

    std::array<int, 12> anzahl{};
    timer.restart();
    for (int r = 0; r < runden; ++r)
        anzahl = dm->GetAnzahlObjekteJeMonat();
    const double msZaehlen = double(timer.nsecsElapsed()) / 1e6 / runden;
    int summe = 0;
    for (int n : anzahl)
        summe += n;
    std::printf("GetAnzahlObjekteJeMonat: %.1f ms per call (%d property months; aim: under 2000 ms)\n", msZaehlen,
                summe);
    // Every month's list holds as many rows as the month's count.
    if (summe * runden != zeilen) std::printf("Zeilen nicht gefunden: %d statt %d\n", zeilen, summe * runden);
    dm.reset();
    SetOptionTextReader(nullptr);
    return 0;
}
