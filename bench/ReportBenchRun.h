// One timed print of a shipped report template as the office prints it: an installation in a temporary
// folder, the template imported from the source tree, the report prepared through the catalogue's preview
// and written to PDF, the property rows read back with pdftotext. The reporting benches share it so
// their figures are measured the same way.
#pragma once

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/registry/Registry.h"
#include "platform/reportkit/Report.h"
#include "reports/engine/TDMREPAuswahlRuvexa.h"
#include "reports/engines/TDMREPEngine2.h"
#include "reports/engines/TDMREPEngine4.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TDM.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/wizards/ReportSelection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

struct ReportBenchResult
{
    bool gefunden = false; // template and its engine found
    bool geschrieben = false;
    double vorbereitet = 0; // seconds to the prepared report
    double gesamt = 0;      // seconds to the written PDF
    int seiten = 0;
    QStringList zeilen; // the PDF's property rows, simplified
    QStringList meldungen;
    QString fehler;
};

// The rows of the PDF as pdftotext reads them that match zeile, simplified.
inline QStringList ReportBenchPdfZeilen(const QString& pdf, const QRegularExpression& zeile)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(600000)) return {};
    QStringList zeilen;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (zeile.match(line).hasMatch()) zeilen << line.simplified();
    return zeilen;
}

// Prints the report on the database of params for June 2026; auswahl sets further selection values before the
// run. Drucken: the prepared report goes to a PDF printer as the print button sends it (the report's
// write-back runs for printed pages) instead of being exported.
inline ReportBenchResult RunReportBench(const fb::ConnectionParams& params, const QString& report,
                                        const QRegularExpression& zeile,
                                        const std::function<void()>& auswahl = {}, bool drucken = false)
{
    ReportBenchResult result;
    QTemporaryDir installation;
    Registry::setRootFolder(RegistryRoot::CurrentUser,
                            installation.filePath(QStringLiteral("user")).toStdString());
    Registry::setRootFolder(RegistryRoot::LocalMachine,
                            installation.filePath(QStringLiteral("machine")).toStdString());
    QDir().mkpath(installation.filePath(QStringLiteral("prog")));
    SetProgramPath(installation.filePath(QStringLiteral("prog")));
    QFile ini(installation.filePath(QStringLiteral("prog/Application.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
    ini.close();
    QDir().mkpath(GetAppPath(apTemp));
    SetOptionTextReader([](int number) { return GetOptionStr(number); });
    auto mm = std::make_unique<TMMRuvexa>();
    auto dm = std::make_unique<TDM>();
    dm->DB().setParams(params);
    dm->DB().attach();
    SetMessageDlgFunction([&result](const QString& text, TMsgDlgType, int) {
        result.meldungen << text;
        return int(mrOk);
    });
    RegisterReportCatalogue();
    RegisterReportModules();
    RegisterReportEngines();
    SetOptionDirect(1, 2026);
    SetOptionDirect(104, 2026);
    SetOptionDirect(210, 0);
    SetConnectionCredentials(QString(), QStringLiteral("ROLLE_MEISTER"));
    std::unique_ptr<TDMREPAuswahlRuvexa> catalogue;
    if (!dm->ImportReport(ruvexa::BuildSourceDir() + QStringLiteral("/reports/modules/templates"), report,
                          false)) {
        result.fehler = QStringLiteral("Vorlage %1 nicht gefunden").arg(report);
    } else {
        ReportSelection().Monat = 6;
        if (auswahl) auswahl();
        catalogue.reset(CreateDataModule<TDMREPAuswahlRuvexa>(nullptr));
        QElapsedTimer timer;
        timer.start();
        catalogue->PreviewReport(report, true);
        auto* engine = dynamic_cast<TDMREPEngine4*>(catalogue->Engine);
        if (!engine) {
            result.fehler = QStringLiteral("Druckmaschine für %1 nicht gefunden").arg(report);
        } else {
            result.gefunden = true;
            // the preview prepares page by page from the event loop
            if (engine->frxReport->isPreparing()) {
                QEventLoop loop;
                QObject::connect(engine->frxReport, &reportkit::Report::preparationFinished, &loop,
                                 &QEventLoop::quit);
                if (engine->frxReport->isPreparing()) loop.exec();
            }
            result.vorbereitet = double(timer.nsecsElapsed()) / 1e9;
            const QString pdf = installation.filePath(QStringLiteral("bericht.pdf"));
            if (drucken) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                result.geschrieben = engine->frxReport->lastError().isEmpty() && engine->frxReport->print(printer);
                engine->DoAfterPrint();
            } else {
                result.geschrieben =
                    engine->frxReport->lastError().isEmpty() && engine->frxReport->exportPdf(pdf);
            }
            result.gesamt = double(timer.nsecsElapsed()) / 1e9;
            result.seiten = engine->frxReport->prepared().pageCount();
            result.fehler = engine->frxReport->lastError();
            if (result.geschrieben) result.zeilen = ReportBenchPdfZeilen(pdf, zeile);
        }
    }

    catalogue.reset();
    SetMessageDlgFunction(nullptr);
    dm.reset();
    mm.reset();
    SetOptionTextReader(nullptr);
    ClearOptions();
    ClearReportSelection();
    ClearApplicationPaths();
    SetProgramPath(QString());
    Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    return result;
}
