#pragma once
// The shipped report templates as an installation gets them: a database made by rvcreatedb, the set of
// a template imported by the main data module's start-up import, the report run by name through the
// report catalogue on its generation-4 engine with the rows a test puts in, and the printout as a PDF
// and as the text pdftotext reads from it. Every report module of the subsystem tests its templates
// with it.
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ServiceAccount.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"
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
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace templatetest {

// The folder of the shipped sets in the source tree and the names of its sets (one per ".dat").
inline QString ShippedTemplateFolder()
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/reports/modules/templates");
}

inline QStringList ShippedTemplateNames()
{
    QStringList names;
    for (const QString& file :
         QDir(ShippedTemplateFolder()).entryList({QStringLiteral("*.dat")}, QDir::Files))
        names << file.chopped(4);
    return names;
}

// A program's output on standard output; code gets its exit code (-1 when it did not end normally).
inline QByteArray RunTool(const QString& program, const QStringList& args, int* code = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (code) *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

class TemplateDatabaseTest : public ::testing::Test
{
public:
    static inline std::unique_ptr<QTemporaryDir> databaseDir;

    static QString DatabaseFile() { return databaseDir->filePath(QStringLiteral("ruvexa.fdb")); }

    // A new database as the configuration step makes it, once per suite.
    static void SetUpTestSuite()
    {
        databaseDir = std::make_unique<QTemporaryDir>();
        int code = -1;
        RunTool(ruvexa::BuiltFile(RVCREATEDB), {DatabaseFile()}, &code);
        ASSERT_EQ(code, 0) << "rvcreatedb";
    }
    static void TearDownTestSuite() { databaseDir.reset(); }

    // A suite's rows, committed into its database once.
    template <std::size_t N> static void ExecuteInSuite(const char* const (&Rows)[N])
    {
        fb::ConnectionParams p;
        p.database = DatabaseFile();
        p.user = GetServiceUser();
        fb::Database db(p);
        db.attach();
        for (const char* sql : Rows)
            fb::testing::execute(db, QString::fromUtf8(sql));
        db.detach();
    }

    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(DatabaseFile()));
        // an installation in the temporary folder: the reports and temp folders lie there
        Registry::setRootFolder(RegistryRoot::CurrentUser,
                                installation.filePath(QStringLiteral("user")).toStdString());
        Registry::setRootFolder(RegistryRoot::LocalMachine,
                                installation.filePath(QStringLiteral("machine")).toStdString());
        ClearApplicationPaths();
        QDir().mkpath(installation.filePath(QStringLiteral("prog")));
        SetProgramPath(installation.filePath(QStringLiteral("prog")));
        QFile app(installation.filePath(QStringLiteral("prog/Application.ini")));
        if (app.open(QIODevice::WriteOnly))
            app.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        app.close();
        QDir().mkpath(GetAppPath(apTemp));
        ClearOptions();
        SetOptionTextReader([](int number) { return GetOptionStr(number); });
        ClearReportSelection();
        mm = std::make_unique<TMMRuvexa>();
        dm = std::make_unique<TDM>();
        fb::ConnectionParams p;
        p.database = DatabaseFile();
        p.user = GetServiceUser();
        dm->DB().setParams(p);
        dm->DB().attach();
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        RegisterReportCatalogue();
        RegisterReportModules();
        RegisterReportEngines();
    }
    void TearDown() override
    {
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
    }

    // Statements of the test's rows, each committed.
    void Execute(const QString& sql, const QVariantList& params = {})
    {
        fb::testing::execute(dm->DB(), sql, params);
    }
    QVariantList Column(const QString& sql) { return fb::testing::firstColumn(dm->DB(), sql); }

    // The shipped set of that name through the start-up import (its files stay where they are).
    bool ImportTemplate(const QString& name)
    {
        return dm->ImportReport(ShippedTemplateFolder(), name, false);
    }

    // Runs the report by name as its menu point does (or, FromWindow, as a window's print button does:
    // the module takes the window's context), waits for its pages and writes them as a PDF; the PDF's
    // text as "pdftotext -layout" lays it out. Empty when the report did not run.
    QString PrintToText(const QString& name, QString* pdfFile = nullptr, bool FromWindow = false)
    {
        if (!catalogue) catalogue.reset(CreateDataModule<TDMREPAuswahlRuvexa>(nullptr));
        if (FromWindow)
            catalogue->PreviewReport(name, true);
        else
            catalogue->RunReportByName(name);
        return PreparedToText(name, pdfFile);
    }
    // The pages of the report the catalogue is preparing or has prepared (a wizard's "Voransicht" ...),
    // as PrintToText gives them.
    QString PreparedToText(const QString& name, QString* pdfFile = nullptr)
    {
        auto* engine = catalogue ? dynamic_cast<TDMREPEngine4*>(catalogue->Engine) : nullptr;
        if (!engine) {
            ADD_FAILURE() << "keine Druckmaschine der Generation 4 für " << name.toStdString();
            return {};
        }
        // the preview prepares page by page from the event loop
        QSignalSpy finished(engine->frxReport, &reportkit::Report::preparationFinished);
        while (engine->frxReport->isPreparing() ||
               (finished.isEmpty() && engine->frxReport->prepared().pageCount() == 0))
            if (!finished.wait(60000)) break;
        if (!engine->frxReport->lastError().isEmpty()) {
            ADD_FAILURE() << engine->frxReport->lastError().toStdString();
            return {};
        }
        const QString pdf = installation.filePath(name + QStringLiteral(".pdf"));
        if (!engine->frxReport->exportPdf(pdf)) {
            ADD_FAILURE() << "PDF von " << name.toStdString() << " nicht geschrieben";
            return {};
        }
        if (pdfFile) *pdfFile = pdf;
        int code = -1;
        const QByteArray text = RunTool(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &code);
        EXPECT_EQ(code, 0) << "pdftotext";
        return QString::fromUtf8(text);
    }
    TDMREPEngine4* Engine() const
    {
        return catalogue ? dynamic_cast<TDMREPEngine4*>(catalogue->Engine) : nullptr;
    }

    QTemporaryDir installation;
    std::unique_ptr<TMMRuvexa> mm;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TDMREPAuswahlRuvexa> catalogue;
    QStringList boxes;
};

} // namespace templatetest
