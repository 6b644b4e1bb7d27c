// "Arbeitszeit berechnen" of the window "Routen und Kehrbuch zuweisen" over a working list of 1,000
// properties of one employee: twelve months of time queries per property (12,000 calls). Printed: the
// total time and calls per second (a timed run; the aim is under 10 s).
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/routes/FormRoutenEinteilung.h"
#include "planning/routes/tests/RoutenfensterTestdaten.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/modules/ReportModuleClasses.h"
#include "reports/planning/DatenFRRouteEinteilung.h"
#include "reports/planning/PlanningReportClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int objekte = BenchSize(1000, 40);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("routeneinteilungbench.fdb"));
    std::printf("Filling %d properties ...\n", objekte);
    for (const QString& sql : RoutenfensterTestdaten(objekte, 4))
        fb::testing::execute(temp.db(), sql);
    // all of employee A in the list "Z"
    fb::testing::execute(
        temp.db(),
        QStringLiteral("UPDATE OBJEKT_JAHR SET MITARBEITER = 'A', KEHRBUCH = 'Z-' || RIGHT(OBJEKT, 3) "
                       "WHERE JAHR = 2025"));
    // the list shows properties with a resident and a price class only
    fb::testing::execute(temp.db(),
                         QStringLiteral("UPDATE OBJEKT SET BEWOHNER = ID WHERE NUMMER STARTING WITH 'RF'"));
    fb::testing::execute(temp.db(),
                         QStringLiteral("UPDATE OBJEKT_JAHR SET PREISKLASSE = (SELECT MIN(ID) FROM "
                                        "PREISKLASSE) WHERE PREISKLASSE IS NULL"));
    // The index statistics as the maintenance keeps them in a working database: made on empty tables,
    // they would let the engine scan the sweep books for every property.
    fb::testing::execute(temp.db(), QStringLiteral("EXECUTE PROCEDURE REFRESH_INDIZES"));

    TZPMessageHandler bus;
    SetProgramMessageHandler(&bus);
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetOptionTextReader([](int number) {
        if (number == 1) return QStringLiteral("2025");
        if (number == 59) return QStringLiteral("2");
        if (number == 210) return QStringLiteral("0");
        return QString();
    });
    SetMessageDlgFunction([](const QString& text, TMsgDlgType, int) {
        std::printf("message: %s\n", qPrintable(text));
        return int(mrOk);
    });
    SetOptionDirect(1, 2025);
    SetOptionDirect(104, 2025);
    SetOptionDirect(59, 2);
    SetOptionDirect(210, 0);
    ReportSelection().Jahr = 2025;
    RegisterReportModules();
    RegisterPlanningReportClasses();
    RegisterLoadObjekteGrid();

    std::unique_ptr<TFORoutenEinteilung> window(TFOVater::CreateForm<TFORoutenEinteilung>());
    window->show();
    window->EDKennung->setText(QStringLiteral("Z"));
    window->EDMitarbeiterRoute->setText(QStringLiteral("A"));
    window->BtnListeLaden->click();
    const int zeilen = window->LBRoute->count();
    QElapsedTimer timer;
    timer.start();
    window->BtnZeit->click();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;
    std::printf("Arbeitszeit berechnen: %.2f s for %d properties (%d time queries), %.0f queries per second "
                "(aim: under 10 s); March: %s properties, %s\n",
                sekunden, zeilen, zeilen * 12, zeilen * 12 / sekunden, qPrintable(window->Txt[2]->text()),
                qPrintable(window->Txa[2]->text()));
    const bool ok = zeilen == objekte && !window->Txt[2]->text().isEmpty();
    window.reset();
    SetMessageDlgFunction(nullptr);
    SetOptionTextReader(nullptr);
    connection.reset();
    SetProgramMessageHandler(nullptr);
    return ok ? 0 : 1;
}
