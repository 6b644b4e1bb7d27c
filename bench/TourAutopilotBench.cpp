// The autopilot of the window "Tourenplanung" over 5,000 property years of one year on a tour-planned
// route, with two, three or four sweeps each, headless with the confirmation answered: the work list is
// loaded, then the run gives every object its passes from the sweep months and its tours pass by pass
// (day unit 420 minutes, 1000 steps). Printed: total seconds and objects per second (aim: under 3
// minutes).
#include "bench/BenchSize.h"
#include "bench/TourBenchDaten.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/tours/DatenTourenplanung.h"
#include "planning/tours/FormTourenplanung.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>
#include <memory>

namespace {

const int kApObjekte = BenchSize(5000, 100);

// Object i is swept in January and July, in March, June and September, or in February, May, August and
// November, by i modulo 3.
void fuelleAutopilot(fb::Database& db)
{
    fuelleTourTarifUndRoute(db);
    fb::testing::execute(
        db, QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K VARCHAR(12); DECLARE S VARCHAR(12); BEGIN "
                "WHILE (I < %1) DO BEGIN "
                "K = DECODE(MOD(:I, 3), 0, 'TFFFFFTFFFFF', 1, 'FFTFFTFFTFFF', 'FTFFTFFTFFTF'); "
                "S = DECODE(MOD(:I, 3), 0, '200000200000', 1, '002002002000', '020020020020'); "
                "INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (100000 + :I, 'O' || :I, 2024); "
                "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, MITARBEITER, ROUTE, WEGZEIT, ARBEITSSTATUS, "
                "STARTSTATUS, TOURFOLGE) VALUES (100000 + :I, 'O' || :I, 2024, 'A', 9108, 5, :S, :S, "
                "LPAD(:I, 6, '0')); "
                "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN) VALUES (200000 + :I, 'O' || :I, :K); "
                "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) "
                "VALUES (200000 + :I, 200000 + :I, 2024, 'TK', :K); I = I + 1; END END")
                .arg(kApObjekte));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("tourautopilotbench.fdb"));
    std::printf("Filling %d property years with two to four sweeps each ...\n", kApObjekte);
    fuelleAutopilot(temp.db());

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetOptionTextReader([](int number) {
        if (number == 1) return QStringLiteral("2024");
        return number == 59 ? QStringLiteral("2") : QString();
    });
    int fragen = 0;
    SetMessageDlgFunction([&fragen](const QString&, TMsgDlgType, int) {
        ++fragen;
        return int(mrOk);
    });
    std::unique_ptr<TFOTourenplanung> window(TFOVater::CreateForm<TFOTourenplanung>());
    window->Module()->SetLadeauswahl(0);

    QElapsedTimer timer;
    timer.start();
    window->BtnLaden->click();
    const double laden = double(timer.nsecsElapsed()) / 1e9;
    const int geladen = window->Module()->TAListe->RecordCount();
    timer.restart();
    window->BtnAutopilot->click();
    const double lauf = double(timer.nsecsElapsed()) / 1e9;
    const double gesamt = laden + lauf;
    std::printf("Load: %d objects in %.2f s; autopilot: %.2f s; total %.2f s: %.0f objects/s (aim: under "
                "180 s)\n",
                geladen, laden, lauf, gesamt, geladen / gesamt);
    const QVariantList touren = fb::testing::seenIn(
        connection->DB(), *window->Module()->Trans,
        QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2024 AND TOUR1 >= 1001"));
    std::printf("Objects with a tour of pass 1: %d; questions answered: %d\n", touren.value(0).toInt(),
                fragen);
    // Every object but those of March, June and September has a pass in January or February.
    const int mitKehrgang1 = kApObjekte - (kApObjekte + 1) / 3;
    int fehler = 0;
    if (geladen != kApObjekte) {
        std::printf("Objekte nicht geladen: %d statt %d\n", geladen, kApObjekte);
        fehler = 1;
    }
    if (touren.value(0).toInt() != mitKehrgang1 || fragen != 1) {
        std::printf("Touren des 1. Kehrgangs: %d statt %d\n", touren.value(0).toInt(), mitKehrgang1);
        fehler = 1;
    }

    window->Module()->Rollback();
    window.reset();
    SetMessageDlgFunction(nullptr);
    SetOptionTextReader(nullptr);
    return fehler;
}
