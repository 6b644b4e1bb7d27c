/*
 * Builds the surroundings a report catalogue needs and records what it does with them. SetUp
 * redirects the registry and the program path into a temporary folder, refills the report tables,
 * connects, starts the message hub and registers factories for engines, modules and wizards; the
 * catalogue is created last, when all of that is in place. Tests then drive the catalogue and read
 * the counters, the bus, the box texts and the engine pointers. The database and the module and
 * wizard counters outlive a single test, so SetUp resets them. TearDown deletes the catalogue
 * first and the connection last.
 */
#pragma once
// The catalogue under test: one schema database per test binary with report rows, the global connection,
// the bus, caught message boxes, a small engine of each generation, and a report module and a wizard
// registered under two class names each.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/system/FileRoutines.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/engine/TDMFRBasis.h"
#include "reports/engine/TDMREPAuswahlRuvexa.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/wizards/ReportSelection.h"
#include "shell/wizards/WizzardVater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace cataloguetest {

// Counts what the catalogue asks of it.
class CountingEngine : public TDMREPEngineBasis
{
public:
    CountingEngine(QObject* owner, int generation) : TDMREPEngineBasis(owner), generation(generation) {}

    int generation;
    int loads = 0;
    // One entry per load in call order, so its size equals loads.
    QList<bool> loadedWithBackground;
    int previews = 0;
    int prints = 0;
    QList<bool> printDialogs;
    // Holds the bytes of the latest call only; storedPrintoutsShown tells how many there were.
    QByteArray shownPrintout;
    int storedPrintoutsShown = 0;

    QString GetFileName() override { return QStringLiteral("Rechnung.fr3"); }
    int GetVersion() override { return generation; }
    TDMREPConnector* CreateConnector() override { return new TDMREPConnector(this); }
    void LoadFromDataSet(QObject*, bool withBackground) override
    {
        ++loads;
        loadedWithBackground << withBackground;
    }
    void LoadFromFile(const QString&) override {}
    // With files on, the template and its background (".frh") are written as a generation writes them.
    bool writesFiles = false;
    bool SaveToFile(const QString& fileName, bool) override
    {
        // Off by default, so a save reports failure and creates neither folder nor file.
        if (!writesFiles) return false;
        // QFile does not create missing folders, so the path has to exist before the two files are
        // opened.
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile report(fileName);
        // Everything up to the first dot is kept: Rechnung.fr3 gets its background in
        // Rechnung.frh.
        QFile background(fileName.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".frh"));
        if (!report.open(QIODevice::WriteOnly) || !background.open(QIODevice::WriteOnly)) return false;
        report.write("template");
        background.write("background from file");
        return true;
    }
    void SaveToStream(QIODevice& stream, bool background) override
    {
        // A request for the template itself leaves the stream empty; only the background yields
        // bytes.
        if (background) stream.write("background as saved");
    }
    void SaveToDataSet(QObject*) override {}
    void SaveBackgroundToDataSet(QObject*) override {}
    void ShowPreview() override { ++previews; }
    void ShowStoredPrintout(const QByteArray& stream) override
    {
        ++storedPrintoutsShown;
        shownPrintout = stream;
    }
    void Print(bool showDialog) override
    {
        ++prints;
        printDialogs << showDialog;
    }
    void DesignReport() override {}
    void DesignBackground() override {}
    QString GetPassword() override { return {}; }
};

// A report module over customers; each build is counted.
class TestReportModule : public TDMFR
{
public:
    explicit TestReportModule(QObject* owner) : TDMFR(owner)
    {
        TAMaster->SetSelectSQL(QStringLiteral("SELECT ID, NAME FROM REPORT WHERE ID = :ID"));
        ++built();
    }
    // Returned by reference from a function-local static, so every source file including this
    // header shares one counter and the fixture can set it back to 0.
    static int& built()
    {
        static int n = 0;
        return n;
    }
    // Shared by all modules of this class, so a test can set the text before the catalogue has
    // built one.
    static QString& refIds()
    {
        static QString ids;
        return ids;
    }
    QString GetRefIDString() override { return refIds(); }
};

class TestWizard : public TWIZVater
{
public:
    TestWizard() : TWIZVater(nullptr, QStringLiteral("WIZTest"))
    {
        setWindowTitle(QStringLiteral("Testauswahl"));
        AddPage(QStringLiteral("TSStart"));
        ++built();
    }
    static int& built()
    {
        static int n = 0;
        return n;
    }
};

// Report rows: id, name, DMTYP, WIZARDTYP, FRVERSION, DMNAME, WSQ.
struct ReportRow
{
    int id;
    const char* name;
    int dmTyp;
    int wizardTyp;
    int frVersion;
    const char* dmName;
    const char* wsq;
};

// Rows 13 to 17 vary row 12 one column at a time: 13 only in name, 14 in DMNAME, 15 in WSQ, 16 in
// WIZARDTYP and 17 in FRVERSION. Rows 17 and 31 ask for generation 5, for which the fixture
// registers no engine.
inline const ReportRow kRows[] = {
    {12, "Objektliste", 110, 100, 2, "DATEN", ""},
    {13, "Objektliste kurz", 110, 100, 2, "DATEN", ""},
    {14, "Objektliste neu", 110, 100, 2, "ANDERS", ""},
    {15, "Objektliste Abfrage", 110, 100, 2, "DATEN", "[TADaten]\r\nSELECT 1 FROM RDB$DATABASE"},
    {16, "Objektliste ohne Auswahl", 110, 0, 2, "DATEN", ""},
    {17, "Objektliste fr5", 110, 100, 5, "DATEN", ""},
    {20, "Liste einfach", 50, 100, 2, "DATEN", ""},
    {21, "Liste einfach 2", 50, 100, 2, "DATEN", ""},
    {7, "Tagesliste", 510, 500, 2, "DATEN", ""},
    {30, "Rechnung", 110, 0, 4, "DATEN", ""},
    {31, "Rechnung fr5", 110, 0, 5, "DATEN", ""},
    {40, "Inaktiv", 110, 100, 2, "DATEN", ""},
};

// Runs one statement in a transaction of its own and commits it, so that other connections to the
// database can see the result. The params fill the question marks in order, counted from 0.
inline void exec(fb::Database& db, const QString& sql, const QVariantList& params = {})
{
    fb::Transaction tr(db);
    tr.start();
    fb::Statement st(db, tr);
    st.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params.at(i));
    st.execute();
    st.close();
    tr.commit();
}

// The catalogue's reports and no printouts, whatever a test before added or changed.
inline void resetCatalogue(fb::Database& db)
{
    exec(db, QStringLiteral("DELETE FROM REPORTS_PRINTED"));
    // Deleting rows does not set the generator E$ID back. The block below lifts it to 100000, from
    // 40 for instance by a step of 99960, and does nothing while it stands at or above that.
    exec(db, QStringLiteral("DELETE FROM REPORT"));
    // Keys the database gives stay above those the tests write themselves.
    exec(db, QStringLiteral("EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN IF (GEN_ID(E$ID, 0) < 100000) THEN "
                            "N = GEN_ID(E$ID, 100000 - GEN_ID(E$ID, 0)); END"));
    // Row 40 alone gets AKTIV N. All rows share the same OPTIONS text, a single line of column
    // names with no entries below it.
    for (const ReportRow& r : kRows)
        exec(db,
             QStringLiteral("INSERT INTO REPORT (ID, NAME, DMTYP, WIZARDTYP, FRVERSION, DMNAME, WSQ, AKTIV, "
                            "OPTIONS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {r.id, QString::fromUtf8(r.name), r.dmTyp, r.wizardTyp, r.frVersion, QString::fromLatin1(r.dmName),
              QString::fromLatin1(r.wsq), r.id == 40 ? QStringLiteral("N") : QStringLiteral("J"),
              QStringLiteral("Typ;Name;Text;Wert;Notiz;Format\r\n")});
}

// Created and filled on the first call, then kept until the process ends, so the reference stays
// valid across tests.
inline schema::testing::SchemaTestDatabase& catalogueDatabase()
{
    static auto db = [] {
        auto created = std::make_unique<schema::testing::SchemaTestDatabase>(QStringLiteral("catalogue.fdb"));
        resetCatalogue(created->db());
        return created;
    }();
    return *db;
}

struct BusRecord
{
    int msg = 0;
    QVariant value;
    // A bare pointer that the record does not keep alive: compare it, but do not follow it once
    // the sender may be gone.
    QObject* sender = nullptr;
};

class CatalogueFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // an installation in the temporary folder: the program's temp folder lies there
        ClearApplicationPaths();
        // The folder must exist before Application.ini is written into it below.
        QDir().mkpath(registryDir.filePath(QStringLiteral("prog")));
        SetProgramPath(registryDir.filePath(QStringLiteral("prog")));
        Registry::setRootFolder(RegistryRoot::LocalMachine,
                                registryDir.filePath(QStringLiteral("machine")).toStdString());
        QFile app(registryDir.filePath(QStringLiteral("prog/Application.ini")));
        if (app.open(QIODevice::WriteOnly))
            app.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        app.close();
        // Refilled and committed before the connection below attaches, which is a separate
        // attachment and sees committed rows only.
        resetCatalogue(catalogueDatabase().db());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(catalogueDatabase().params());
        connection->DB().attach();
        mm = std::make_unique<TMMRuvexa>();
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        // Offers the test's transaction to whoever asks for one. Without a callerTransaction the
        // request stays unhandled here, but it is still recorded like any other message.
        listener->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_GET_TRANSACTION && callerTransaction) {
                m.Target = callerTransaction;
                m.Handled = true;
            }
            bus.push_back({m.Msg, m.Value, m.Sender});
        });
        // No box opens: the text is collected and the answer returned at once. boxAnswer is read
        // at each call, so a test can change it between two boxes.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(boxAnswer);
        });
        ClearReportSelection();
        RegisterReportCatalogue();
        // The factory also keeps the new engine in engine2, which stays null until an engine is
        // asked for and names the latest one if there are several.
        RegisterReportEngine(2, [this](QObject* owner) {
            return engine2 = TDMREPEngineBasis::Create<CountingEngine>(owner, 2);
        });
        RegisterReportEngine(4, [this](QObject* owner) {
            return engine4 = TDMREPEngineBasis::Create<CountingEngine>(owner, 4);
        });
        // All these names lead to the same class, so built() counts modules but cannot tell which
        // name was asked for. The wizards below work the same way.
        for (const char* name : {"TDMFRObjekt", "TDMFRKehrliste", "TDMFR"})
            RegisterReportModuleClass(QString::fromLatin1(name), [](QObject* owner) -> TDMFRBasis* {
                return CreateDataModule<TestReportModule>(owner);
            });
        for (const char* name : {"TWIZFRObjekt", "TWIZTagesliste"})
            RegisterReportWizardClass(QString::fromLatin1(name),
                                      []() -> TWIZVater* { return TFOVater::CreateForm<TestWizard>(); });
        // These statics would otherwise carry the counts and ids of the previous test over.
        TestReportModule::built() = 0;
        TestWizard::built() = 0;
        TestReportModule::refIds().clear();
        TDMREPAuswahlRuvexa::GlobalPrintoutId() = 0;
        catalogue = CreateDataModule<TDMREPAuswahlRuvexa>(nullptr);
    }
    void TearDown() override
    {
        // Goes while the connection, the message hub and the factories still exist.
        delete catalogue;
        // A test that sets callerTransaction hands it over to the fixture. It is deleted before
        // the connection is; null is fine.
        delete callerTransaction;
        // The factories and the box function capture this fixture, so they must be replaced before
        // it is destroyed.
        RegisterReportEngine(2, nullptr);
        RegisterReportEngine(4, nullptr);
        for (const char* name : {"TDMFRObjekt", "TDMFRKehrliste"})
            RegisterReportModuleClass(QString::fromLatin1(name), nullptr);
        for (const char* name : {"TWIZFRObjekt", "TWIZTagesliste"})
            RegisterReportWizardClass(QString::fromLatin1(name), nullptr);
        SetMessageDlgFunction(nullptr);
        ClearApplicationPaths();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        mm.reset();
        connection.reset();
    }

    // Copies of the messages with this number in the order they arrived; empty if there were none.
    std::vector<BusRecord> recorded(int msg) const
    {
        std::vector<BusRecord> result;
        for (const BusRecord& r : bus)
            if (r.msg == msg) result.push_back(r);
        return result;
    }

    // Declared first and therefore destroyed last, after the members that may still use files in
    // it. Each test gets a new folder.
    QTemporaryDir registryDir;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* listener = nullptr;
    std::vector<BusRecord> bus;
    QStringList boxes;
    int boxAnswer = mrOk;
    TZPTransaction* callerTransaction = nullptr;
    CountingEngine* engine2 = nullptr;
    CountingEngine* engine4 = nullptr;
    TDMREPAuswahlRuvexa* catalogue = nullptr;
};

} // namespace cataloguetest
