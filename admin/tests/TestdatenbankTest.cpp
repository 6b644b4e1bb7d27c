/*
 * Checks how a test database is made from the live one, how the planning is taken back from it,
 * and the window that starts both. A fixture builds a temporary installation with redirected
 * registry, program ini and live database, and replaces the message dialogs with a recorder that
 * also gives the answers. The first tests drive the data module directly; the window tests reuse
 * the same installation and press the form's buttons. Results are read back through connections
 * and transactions of their own, so that a check can tell saved data from changes still pending.
 */
#include "admin/ConfigurationKeys.h"
#include "admin/DatenTestdatenbank.h"
#include "admin/FormTestdatenbank.h"
#include "admin/tests/TempInstallation.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/windows/UpDown.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets the file alone; user and password keep whatever defaults the parameter type has.
fb::ConnectionParams paramsOf(const QString& database)
{
    fb::ConnectionParams params;
    params.database = database;
    return params;
}

// Attaches and detaches for this one query, so it sees committed data and leaves no connection
// open on the test database when a later run replaces that file.
QVariantList columnOf(const QString& database, const QString& sql)
{
    fb::Database db(paramsOf(database));
    db.attach();
    const QVariantList column = fb::testing::firstColumn(db, sql);
    db.detach();
    return column;
}

// Section of the program ini that the checks read. SetUp spells the same name out in the ini text
// it writes, so the two must stay equal.
const QString kSettings = QStringLiteral("Einstellungen");

// An installation whose configuration "Live" has its program ini in ini/, naming the program's
// database and a findings database in daten/; the application folder holds the empty findings database.
class TestdatenbankTest : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: the folder outlives the members below that may still
    // use files in it.
    QTemporaryDir dir;
    schema::testing::SchemaTestDatabase live{QStringLiteral("ruvexa.fdb")};
    std::unique_ptr<TDMDBConnect> connection;
    // The program's bus: a module is marked modified only where one is there.
    TZPMessageHandler bus;
    // Texts of the message boxes in the order shown. Nothing empties it during a test, so a test
    // that counts boxes for one step clears it first.
    QStringList boxes;
    // Answers for the coming boxes, taken from the front. Once the list is empty a box is answered
    // with mrOk, so a test queues an answer just where it wants something else.
    QList<int> answers;
    const int nextYear = QDate::currentDate().year() + 1;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Makes missing folders and replaces an existing file. The ASSERT leaves this function only:
    // on a failure the test is marked failed but the caller runs on.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The test configuration's ini lies in a subfolder of the live ini folder and has the same
    // file name, so only the folder tells the two apart.
    QString testIni() const { return path("ini/TestDB/Ruvexa.ini"); }
    QString testDatabase() const { return path("daten/TestDB.fb3"); }

    // The order matters: the registry roots must point into the temporary folder before a
    // configuration is registered, and the configuration must exist before its name is made the
    // current one.
    void SetUp() override
    {
        admintest::EnterInstallation(dir);
        write(path("prog/Blobdata.fb3"), "leere Befunddatenbank");
        QDir().mkpath(path("daten"));
        ASSERT_TRUE(RegisterConfiguration("Live", path("ini/")));
        SetConfigName("Live");
        // The live database string names the file "Ruvexa.fdb" so that the copy's name can be seen.
        write(path("ini/Ruvexa.ini"),
              QStringLiteral("[Einstellungen]\r\nDATENBANK=%1\r\nBLOBDATA=%2\r\nTITEL=Ruvexa\r\n")
                  .arg(path("daten/Ruvexa.fdb"), path("daten/Blobdata.fdb"))
                  .toUtf8());

        // Two rows that tell a plain copy from a prepared test database: the UPDATES row must be
        // gone from the copy, while invoice 17 must arrive in it.
        live.db().executeImmediate("INSERT INTO UPDATES (ID, NR, VERSION) VALUES (1, 1, '3.8.1')");
        live.db().executeImmediate("INSERT INTO RECHNUNG (ID, JAHR, RECHNR) VALUES (9001, 2025, 17)");
        connection = admintest::ConnectProgram(live.params());
        // The setting names the file the connection really uses, whereas the ini written above
        // names daten/Ruvexa.fdb, which is not created here.
        SetProgramSetting(QStringLiteral("DATENBANK"), live.path());
        // The function holds a pointer to the fixture, so it must be taken out again before the
        // fixture dies; LeaveInstallation does that in TearDown.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
        });
        SetProgramMessageHandler(&bus);
    }
    void TearDown() override
    {
        // The bus is a member of the fixture, so the program's pointer to it is cleared while the
        // bus still exists.
        SetProgramMessageHandler(nullptr);
        admintest::LeaveInstallation(connection);
    }
    // Hands the new module to the caller as owner. The module works on the program's connection,
    // so a test lets it go before TearDown closes that.
    std::unique_ptr<TDMTestdatenbank> module()
    {
        return std::unique_ptr<TDMTestdatenbank>(CreateDataModule<TDMTestdatenbank>());
    }
};

TEST_F(TestdatenbankTest, ConfigurationsAreKeysUnderConfigWithTheirIniFolder)
{
    QString key;
    // Three ways to have no usable configuration: "Ohne" has a key but no ini folder, "Leer" is
    // registered with an empty folder, and "Gibtsnicht" has no key at all.
    ASSERT_TRUE(CreateConfigurationKey("Ohne", key));
    EXPECT_EQ(key, "\\SOFTWARE\\Ruvexa\\Config\\Ohne");
    ASSERT_TRUE(RegisterConfiguration("Leer", QString()));
    Registry machine(RegistryRoot::LocalMachine);
    ASSERT_TRUE(machine.OpenKey("\\SOFTWARE\\Ruvexa\\ProgData", true));
    machine.WriteString("ApplicationPath", "/opt/ruvexa/");
    machine.WriteString("ProgPath", "/srv/ruvexa/");
    machine.WriteString("DataPath", "/srv/ruvexa/daten/");
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {{"Ohne", false}, {"Leer", false}, {"Gibtsnicht", false}, {"Live", true}};
    // The three ProgData paths do not depend on the configuration: they are filled even where the
    // result is false. Just the ini folder stays empty then, and for "Live" it comes back as
    // registered, with its closing slash.
    for (const auto& c : cases) {
        QString application, prog, data, ini;
        EXPECT_EQ(GetConfigurationPaths(c.name, application, prog, data, ini), c.found) << c.name;
        EXPECT_EQ(ini, c.found ? path("ini/") : QString()) << c.name;
        EXPECT_EQ(application, "/opt/ruvexa/");
        EXPECT_EQ(prog, "/srv/ruvexa/");
        EXPECT_EQ(data, "/srv/ruvexa/daten/");
    }
}

// Runs the same module twice. The first run must make the ini, the database and the findings file;
// the second must leave the firm's own ini entry alone but drop a row added to the test database.
TEST_F(TestdatenbankTest, MadeTwiceKeepsTheFirstTestIniAndReplacesTheDatabase)
{
    auto m = module();
    QStringList progress;
    m->OnProgress = [&progress](quint8, const QString& line) { progress << line; };
    ASSERT_TRUE(m->CreateTestDatabase()) << progress.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_FALSE(progress.isEmpty());
    // The live configuration must be the current one again after the run, otherwise the program
    // would go on with the settings of the test database.
    EXPECT_EQ(GetConfigName(), "Live");

    QString application, prog, data, iniPath;
    ASSERT_TRUE(GetConfigurationPaths("Testdatenbank", application, prog, data, iniPath));
    // Both sides go through QDir, so a closing slash on the registered folder makes no difference.
    EXPECT_EQ(QDir(iniPath).absolutePath(), QDir(path("ini/TestDB")).absolutePath());
    {
        const IniFile ini(testIni());
        EXPECT_EQ(ini.ReadString(kSettings, "DATENBANK", ""), testDatabase());
        EXPECT_EQ(ini.ReadString(kSettings, "BLOBDATA", ""), path("daten/TestBlob.fb3"));
        EXPECT_EQ(ini.ReadString(kSettings, "TITEL", ""), "TESTDATENBANK - TEST - TEST - TEST !!!!!!");
    }
    // The live database has one UPDATES row, so 0 shows that the copy was emptied of them, and 17
    // in the next check shows that the invoices were kept.
    EXPECT_EQ(columnOf(testDatabase(), "SELECT COUNT(*) FROM UPDATES"), fb::testing::ints({0}));
    EXPECT_EQ(columnOf(testDatabase(), "SELECT RECHNR FROM RECHNUNG WHERE ID = 9001"),
              fb::testing::ints({17}));
    // Row 0 must name the test findings file; if it still named the live one, documents stored
    // during a test would land among the real ones.
    EXPECT_EQ(columnOf(testDatabase(), "SELECT PFAD FROM ARCHIVDB WHERE ID = 0"),
              QVariantList{path("daten/TestBlob.fb3")});
    EXPECT_EQ(columnOf(testDatabase(), "SELECT WERT FROM OPTIONS WHERE NAME = 'LOGGING'"), QVariantList{"0"});
    QFile blob(path("daten/TestBlob.fb3"));
    ASSERT_TRUE(blob.open(QIODevice::ReadOnly));
    // The findings database is a byte for byte copy of the empty one in the program folder, which
    // is why SetUp can use plain text in its place.
    EXPECT_EQ(blob.readAll(), "leere Befunddatenbank");
    blob.close();

    // The firm edits its test ini and works in the test database; a renewal keeps the ini only.
    IniFile(testIni()).WriteString(kSettings, "EIGENES", "bleibt");
    {
        // Has its own block and detaches at the end, so that this connection does not hold the
        // file when the next run replaces it.
        fb::Database test(paramsOf(testDatabase()));
        test.attach();
        test.executeImmediate("INSERT INTO OPTIONS (NAME, WERT) VALUES ('NUR_IM_TEST', 'J')");
        test.detach();
    }
    ASSERT_TRUE(m->CreateTestDatabase());
    EXPECT_EQ(IniFile(testIni()).ReadString(kSettings, "EIGENES", ""), "bleibt");
    EXPECT_EQ(columnOf(testDatabase(), "SELECT COUNT(*) FROM OPTIONS WHERE NAME = 'NUR_IM_TEST'"),
              fb::testing::ints({0}));
}

// The default installation keeps its documents in the main database (no BLOBDATA): so does the test
// database, and no findings file is made anywhere, in the program folder least of all.
TEST_F(TestdatenbankTest, WithoutAFindingsDatabaseTheTestDatabaseHasNoneEither)
{
    write(path("ini/Ruvexa.ini"), QStringLiteral("[Einstellungen]\r\nDATENBANK=%1\r\nTITEL=Ruvexa\r\n")
                                      .arg(path("daten/Ruvexa.fdb"))
                                      .toUtf8());
    // With the program folder as working directory, a file made under a bare relative name would
    // land inside the temporary folder, where the search below finds it.
    const QString started = QDir::currentPath();
    QDir().mkpath(path("prog"));
    ASSERT_TRUE(QDir::setCurrent(path("prog")));
    auto m = module();
    const bool made = m->CreateTestDatabase();
    // Set back before the result is asserted: a failing ASSERT leaves the test at once and would
    // keep the whole process in a folder about to be deleted.
    QDir::setCurrent(started);
    ASSERT_TRUE(made) << boxes.join(u'|').toStdString();
    EXPECT_FALSE(IniFile(testIni()).ValueExists(kSettings, "BLOBDATA"));
    QStringList blobs;
    QDirIterator it(dir.path(), {QStringLiteral("TestBlob*")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        blobs << it.next();
    EXPECT_EQ(blobs, QStringList());
    // Both columns must be NULL: each turns into '-', which gives "--". An empty string in either
    // would shorten the result and fail.
    EXPECT_EQ(columnOf(testDatabase(),
                       "SELECT COALESCE(PFAD, '-') || COALESCE(SERVER, '-') FROM ARCHIVDB WHERE ID = 0"),
              QVariantList{"--"});
}

// Two kinds of refusal. A wrong file name gives a message box and the result false; the right file
// name below a folder called Ruvexa.fb3 raises an ERuVexaError and shows no box.
TEST_F(TestdatenbankTest, ATestIniThatNamesAnotherFileIsRefusedBeforeAnythingIsWritten)
{
    ASSERT_TRUE(RegisterConfiguration("Testdatenbank", path("ini/TestDB")));
    const struct
    {
        QString database;
        const char* box;
        const char* raised;
    } cases[] = {
        {path("daten/Probe.fb3"), "Name der Testdatenbank muss TestDB.fb3 sein!", nullptr},
        {path("daten/Ruvexa.fb3/TestDB.fb3"), nullptr, "Fehler in der IniTestDB"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        write(testIni(), QStringLiteral("[Einstellungen]\r\nDATENBANK=%1\r\n").arg(c.database).toUtf8());
        auto m = module();
        QString raised;
        // Starts as true so that a run which neither raises nor returns false is noticed. After an
        // exception it keeps that value, which is why the check below looks at it only where no
        // exception is expected.
        bool result = true;
        try {
            result = m->CreateTestDatabase();
        } catch (const ERuVexaError& e) {
            raised = e.message();
        }
        EXPECT_EQ(boxes, c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList())
            << c.database.toStdString();
        EXPECT_EQ(raised, c.raised ? QString::fromUtf8(c.raised) : QString());
        EXPECT_FALSE(result && !c.raised);
        EXPECT_EQ(GetConfigName(), "Live");
        EXPECT_FALSE(QFileInfo::exists(c.database));
        // No backup file may be left in the temporary folder either, so the refusal has to come
        // before the live database is backed up.
        EXPECT_FALSE(QFileInfo::exists(GetAppPath(apTemp) + "TestDB.bak"));
    }
}

// Rows with IDs from 500001 are put into the test database, rows from 600001 into the live one.
// Each live row stands for one rule: open planning of the year is replaced, while finished
// appointments and other years stay.
TEST_F(TestdatenbankTest, ImportingThePlanningReplacesTheOpenPlanningOfTheYearUntilUndone)
{
    const int y = nextYear;
    auto m = module();
    ASSERT_TRUE(m->CreateTestDatabase());
    {
        fb::Database test(paramsOf(testDatabase()));
        test.attach();
        // Every %1 in a statement takes the year, also inside the dates: for 2031, '%1-03-14'
        // becomes '2031-03-14'. The last appointment has an ERLEDIGTID and so counts as done; it
        // must not be taken over.
        for (const QString& sql :
             {QStringLiteral("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, ANZAHLKEHRUNGEN, TERMIN3) "
                             "VALUES (500001, 7, %1, 2, '%1-03-14')"),
              QStringLiteral(
                  "INSERT INTO KALENDER (ID, JAHR, GESELLE, VERERBT) VALUES (500002, %1, 'A', 'N')"),
              QStringLiteral("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG) "
                             "VALUES (500003, '100', %1, 3, '%1-03-14', 1, 'aus dem Test')"),
              QStringLiteral(
                  "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG, "
                  "ERLEDIGTID) VALUES (500004, '100', %1, 3, '%1-03-15', 1, 'erledigt im Test', 9)")})
            test.executeImmediate(sql.arg(y));
        test.detach();
    }
    // "%1 - 1" is worked out by the database, so for 2031 the row belongs to 2030.
    for (const QString& sql :
         {QStringLiteral("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR) VALUES (600001, 7, %1)"),
          QStringLiteral("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR) VALUES (600002, 7, %1 - 1)"),
          QStringLiteral(
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, TERMINTYP, BEZEICHNUNG) VALUES (600003, '100', %1, "
              "1, 'alt offen')"),
          QStringLiteral(
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, TERMINTYP, BEZEICHNUNG, ERLEDIGTID) VALUES (600004, "
              "'100', %1, 1, 'alt erledigt', 3)"),
          QStringLiteral(
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, TERMINTYP, BEZEICHNUNG) VALUES (600005, '100', %1 - 1, "
              "1, 'anderes Jahr')")})
        live.db().executeImmediate(sql.arg(y));

    const QString routes =
        QStringLiteral("SELECT JAHR || ':' || COALESCE(ANZAHLKEHRUNGEN, 0) FROM ROUTE_TERMINE "
                       "ORDER BY JAHR, ID");
    const QString termine = QStringLiteral(
        "SELECT JAHR || ':' || BEZEICHNUNG FROM TERMIN WHERE OBJEKT = '100' ORDER BY JAHR, BEZEICHNUNG");
    const QVariantList routesBefore = fb::testing::firstColumn(live.db(), routes);
    const QVariantList termineBefore = fb::testing::firstColumn(live.db(), termine);

    m->ImportPlanning(y);
    EXPECT_EQ(boxes.last(), "Terminplanung wurde übernommen. \r\nBitte jetzt speichern!");
    EXPECT_TRUE(m->UpdatesPending());
    const QString ys = QString::number(y), prior = QString::number(y - 1);
    // Read inside the module's own transaction, where the unsaved import can be seen. For 2031 the
    // list is "2030:0" and "2031:2": the old route of 2031 had no ANZAHLKEHRUNGEN, so the 2 proves
    // that the row came from the test database.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), *m->Trans, routes),
              (QVariantList{prior + ":0", ys + ":2"}));
    // "alt offen" has given way to "aus dem Test", "alt erledigt" and "anderes Jahr" are still
    // there, and "erledigt im Test" was left behind.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), *m->Trans, termine),
              (QVariantList{prior + ":anderes Jahr", ys + ":alt erledigt", ys + ":aus dem Test"}));
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), *m->Trans,
                                  QStringLiteral("SELECT GESELLE FROM KALENDER WHERE JAHR = %1").arg(y)),
              QVariantList{"A"});
    // Nothing is there for others before the save.
    EXPECT_EQ(fb::testing::firstColumn(live.db(), routes), routesBefore);

    // Undo must drop the whole import, deletions included, so both lists are compared with those
    // read before it.
    m->Undo();
    EXPECT_EQ(fb::testing::firstColumn(live.db(), routes), routesBefore);
    EXPECT_EQ(fb::testing::firstColumn(live.db(), termine), termineBefore);
}

class TestdatenbankWindowTest : public TestdatenbankTest
{
protected:
    std::unique_ptr<TFOTestdatenbank> window;
    void open()
    {
        window.reset(TFOVater::CreateForm<TFOTestdatenbank>());
        window->show();
    }
    void TearDown() override
    {
        // The window goes first: its module uses the connection that the base TearDown closes.
        window.reset();
        TestdatenbankTest::TearDown();
    }
};

TEST_F(TestdatenbankWindowTest, StartsWithItsTextsAndNextYearAndFitsTheSmallScreen)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Testdatenbank verwalten");
    const QStringList lines = window->Memo2->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "Mit diesem Programmteil kann aus den bestehenden Daten eine Testdatenbank");
    EXPECT_EQ(lines[6], "übernommen werden.");
    EXPECT_TRUE(window->RBTestAnlegen->isChecked());
    EXPECT_FALSE(window->PAJahr->isVisible());
    EXPECT_TRUE(window->BtnStart->isEnabled());
    EXPECT_EQ(window->EDJahr->text(), QString::number(nextYear));
    EXPECT_EQ(window->UDJahr->Min(), 2020);
    EXPECT_EQ(window->UDJahr->Max(), 2100);
    EXPECT_EQ(window->EDJahr->maxLength(), 4);
    EXPECT_EQ(window->RBTerminplanung->toolTip(), "Übernimmt die Terminplanung aus der Testdatenbank");
    // The year panel belongs to the planning choice alone, so it appears with this click and must
    // vanish again when the other button is chosen.
    window->RBTerminplanung->click();
    EXPECT_TRUE(window->PAJahr->isVisible());
    EXPECT_EQ(window->LblJahr->text(), "Für Jahr:");
    // The panel has just appeared, so the layout has to come to rest before it is measured and the
    // screenshot is taken.
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window.get(), QStringLiteral("testdatenbank")));
    window->RBTestAnlegen->click();
    EXPECT_FALSE(window->PAJahr->isVisible());
    EXPECT_TRUE(boxes.isEmpty());
}

// The window looks at the DATENBANK setting when it opens, so the setting is changed before each
// open().
TEST_F(TestdatenbankWindowTest, InsideTheTestDatabaseStartStaysOff)
{
    SetProgramSetting(QStringLiteral("DATENBANK"), path("daten/TestDB.fb3"));
    open();
    EXPECT_FALSE(window->BtnStart->isEnabled());
    EXPECT_EQ(boxes,
              QStringList{"Sie befinden sich bereits in der Testdatenbank.\r\nDie Testdatenbank kann nur von "
                          "der Hauptdatenbank aus angelegt werden."});
    // The check is case-sensitive, as the program ini writes the name.
    boxes.clear();
    // Without this, open() would create the second window while the first still exists, since
    // reset() deletes the old one only after the new one has been made.
    window.reset();
    SetProgramSetting(QStringLiteral("DATENBANK"), path("daten/testdb.fb3"));
    open();
    EXPECT_TRUE(window->BtnStart->isEnabled());
}

// Every case must end with exactly one box and nothing pending. A past year and an unreadable one
// are turned away with a plain message, so mrOk there merely closes it; the current and the next
// year ask a question, and No or Cancel ends the matter.
TEST_F(TestdatenbankWindowTest, TheYearDecidesTheQuestionAndOnlyTheAnswersAsTheyShouldGoOn)
{
    open();
    const int current = QDate::currentDate().year();
    const QString forCurrent = QStringLiteral(
        "ACHTUNG: Es sollen Termine für das laufende Jahr übernommen werden!\r\nDamit wird die gesamte "
        "Terminplanung zurückgesetzt!\r\nSind sie sicher?");
    const QString forLater = QStringLiteral("Die Terminplanung soll aus der Testdatenbank übernommen "
                                            "werden!\r\nEine eventuell bereits bestehende "
                                            "Terminplanung wird zurückgesetzt!\r\nDamit der Vorgang "
                                            "erfolgreich wird, sollte Ruvexa auf allen anderen "
                                            "Computern im Netzwerk beendet werden!\r\nFortfahren?");
    const QString past = QStringLiteral("Termine können nicht für vergangene Jahre übernommen werden!");
    const struct
    {
        QString year;
        int answer;
        QStringList boxes;
    } cases[] = {
        {QString::number(current - 1), int(mrOk), {past}},
        {QString::number(current), int(mrNo), {forCurrent}},
        {QString::number(current), int(mrCancel), {forCurrent}},
        {QString::number(current + 1), int(mrCancel), {forLater}},
        {"20x1", int(mrOk), {"Bitte ein Jahr zwischen 2020 und 2100 angeben!"}},
        {"", int(mrOk), {"Bitte ein Jahr zwischen 2020 und 2100 angeben!"}},
    };
    window->RBTerminplanung->click();
    for (const auto& c : cases) {
        boxes.clear();
        // Replaced in each round, so no answer left from one case can reach the next.
        answers = {c.answer};
        window->EDJahr->setText(c.year);
        window->BtnStartClick();
        EXPECT_EQ(boxes, c.boxes) << c.year.toStdString() << " " << c.answer;
        EXPECT_FALSE(window->Module()->UpdatesPending());
    }
}

// Goes the whole way through the buttons: a cancelled start, the making of the test database, a
// route entered there, its import and the save.
TEST_F(TestdatenbankWindowTest, TheWindowMakesTheTestDatabaseAndTakesThePlanningOverUntilSaved)
{
    open();
    answers = {int(mrCancel)};
    window->BtnStartClick();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(testDatabase()));

    boxes.clear();
    // No answer is queued now, so the question cancelled a moment ago is met with mrOk and the
    // work runs.
    window->BtnStartClick();
    EXPECT_EQ(boxes.last(), "Die Testdatenbank kann nun verwendet werden.\r\nDazu Ruvexa neu starten!")
        << window->Memo2->toPlainText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(testDatabase()));
    EXPECT_TRUE(window->Memo2->toPlainText().contains("TestDB.fb3"));
    {
        fb::Database test(paramsOf(testDatabase()));
        test.attach();
        test.executeImmediate(
            QStringLiteral("INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR) VALUES (500001, 7, %1)")
                .arg(nextYear));
        test.detach();
    }
    boxes.clear();
    window->RBTerminplanung->click();
    window->BtnStartClick();
    // The question before the import and the request to save after it.
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(window->Module()->UpdatesPending());
    // Until here the import lives in the module's transaction; only the save lets the live
    // database's own connection count the row.
    window->SaveChanges();
    EXPECT_EQ(
        fb::testing::firstColumn(
            live.db(), QStringLiteral("SELECT COUNT(*) FROM ROUTE_TERMINE WHERE JAHR = %1").arg(nextYear)),
        fb::testing::ints({1}));
}

} // namespace
