// The full transfer of the window "Terminplanung" ("Termine übertragen" of the page "Kehrtage"), offscreen
// with every question answered OK: the working days laid out on the firm's calendar, every route's dates
// computed for the firm and each of two employees and saved, then every route written into the appointments
// on its own transaction. 5,000 properties on 20 routes of type "4", two sweeps a year each. Printed: the
// total time and properties per second (the aim is under 30 s).
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/routes/FormRoutenplanung.h"
#include "planning/routes/tests/RoutenfensterTestdaten.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int objekte = BenchSize(5000, 60);
    constexpr int kRouten = 20;
    schema::testing::SchemaTestDatabase temp(QStringLiteral("routenfensterbench.fdb"));
    std::printf("Filling %d properties on %d routes ...\n", objekte, kRouten);
    for (const QString& sql : RoutenfensterTestdaten(objekte, kRouten))
        fb::testing::execute(temp.db(), sql);

    TZPMessageHandler bus;
    SetProgramMessageHandler(&bus);
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetOptionTextReader([](int number) {
        if (number == 1) return QStringLiteral("2025");
        if (number == 210) return QStringLiteral("0");
        return QString();
    });
    int fragen = 0;
    SetMessageDlgFunction([&fragen](const QString&, TMsgDlgType, int) {
        ++fragen;
        return int(mrOk);
    });

    std::unique_ptr<TFORoutenplanung> window(TFOVater::CreateForm<TFORoutenplanung>());
    window->show();
    window->RBKehrtage2->click();
    window->BtnKehrtageZuordnen->click();
    QElapsedTimer timer;
    timer.start();
    window->BtnTermineUebertragen->click();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;
    const QString status = window->StatusBar->currentMessage();
    std::printf("Full transfer: %.2f s for %d properties on %d routes, %.0f properties per second (aim: "
                "under 30 s)\n",
                sekunden, objekte, kRouten, objekte / sekunden);
    const QVariantList termine = fb::testing::firstColumn(
        temp.db(), QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE TERMINTYP = 1"));
    const QVariantList zeilen =
        fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT COUNT(*) FROM ROUTE_TERMINE"));
    std::printf("%d appointments, %d route-date rows, %d questions; status: %s\n", termine.value(0).toInt(),
                zeilen.value(0).toInt(), fragen, qPrintable(status));
    window.reset();
    SetMessageDlgFunction(nullptr);
    SetOptionTextReader(nullptr);
    connection.reset();
    SetProgramMessageHandler(nullptr);
    // June 2025 has only 19 working days, so route 20 has no June date: a few appointments less than two
    // each.
    return termine.value(0).toInt() > objekte && status == QStringLiteral("Objekttermine wurden geschrieben.")
               ? 0
               : 1;
}
