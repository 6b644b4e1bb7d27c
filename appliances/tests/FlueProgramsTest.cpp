// The add-on launchers of the flue calculation programs: the registry look-up, the exchange files
// "AladinExport.ini" and the EuroKAM project file, the control texts and the program starts.
#include "appliances/data/AladinCodes.h"
#include "appliances/data/DatenEtuAufruf.h"
#include "appliances/data/FlueProgramLauncher.h"
#include "appliances/tests/AnlageModuleFixture.h"
#include "components/files/TZPFileLog.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ShellRoutines.h"
#include "platform/core/CodePage.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/AddOnPrograms.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// Stands in for the platform shell, so a test can read which program was to be started and with
// which arguments, while no process runs. An instance has to be set with Shell::setBackend and
// outlive that setting; the fixture sets it in SetUp and takes it out in TearDown.
class FlueShell : public ShellBackend
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
    };
    // Starts in call order. The list grows over the whole test, so the second click of a test is
    // found at index 1.
    QList<Start> starts;
    // Makes the following starts report failure. The attempt is recorded all the same, so a failed
    // start still counts in starts.
    bool fail = false;

    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        starts.append({program, arguments});
        return !fail;
    }
    bool openUrl(const QUrl&) override { return false; }
};

// A memory table with text columns and at most one row.
TZPMemoryData* flueTable(QObject* owner, const char* columns)
{
    // The table is handed its owner at creation, and the columns come from one string split at
    // single blanks. A double blank would give a column without a name.
    auto* t = new TZPMemoryData(owner);
    for (const QString& c : QString::fromLatin1(columns).split(u' '))
        t->FieldDefs().Add(c, data::FieldType::String, 255);
    // Leaves the table open and without rows. A test that needs a closed table has to close it
    // itself, as SetUp does for the customer and the firm.
    t->CreateDataSet();
    return t;
}

// Appends one row through the field names. Columns that the map does not name are not set, and
// this is how the tests get the empty values in the export. Each name must be a column passed to
// flueTable, and the table must be open.
void flueFill(data::DataSet* t, const QMap<QString, QString>& values)
{
    t->Append();
    for (auto it = values.begin(); it != values.end(); ++it)
        t->FieldByName(it.key())->SetValue(it.value());
    t->Post();
}

// One column list for all five person tables, so the same launcher code can read any of them and a
// test can swap the party for the customer without another layout.
const char* const kFluePersonColumns =
    "NUMMER ANREDE TITELNAME NAME1 VORNAME NAME2 ADRESSE STRASSE HNR HNRTXT PLZ ORT "
    "TEL1 FAX EMAIL";

// The object window as the launchers see it.
class FlueWindow : public IAddOnWindow
{
public:
    // Must stay the first member: the tables below take its address in their initialisers, and
    // members are built in the order of their declaration.
    QWidget owner;
    // Program entry by button. The lookup through AddOnProgram creates an empty entry for an
    // unknown button, so a launcher can fill it in; a test can also put in an entry by hand and
    // skip the registry look-up.
    QMap<QAbstractButton*, TAddOnProgram> programs;
    TZPMemoryData* objekt = flueTable(&owner, kFluePersonColumns);
    TZPMemoryData* kunde = flueTable(&owner, kFluePersonColumns);
    TZPMemoryData* partei = flueTable(&owner, kFluePersonColumns);
    TZPMemoryData* firma = flueTable(&owner, kFluePersonColumns);
    TZPMemoryData* bewohner = flueTable(&owner, kFluePersonColumns);
    TZPMemoryData* dokumente = flueTable(&owner, "PFAD TITEL");
    // Switches the party on. While it is false AddOnPartei returns null, which is how the
    // launchers learn that no party is shown and take the customer for the first address.
    bool parteiShown = false;
    TDMModuleVater* anlage = nullptr;

    QWidget* AddOnOwner() override { return &owner; }
    TAddOnProgram& AddOnProgram(QAbstractButton* Button) override { return programs[Button]; }
    QIcon AddOnImage(int) override { return QIcon(); }
    data::DataSet* AddOnObjekt() override { return objekt; }
    data::DataSet* AddOnKunde() override { return kunde; }
    data::DataSet* AddOnPartei() override { return parteiShown ? partei : nullptr; }
    data::DataSet* AddOnFirma() override { return firma; }
    data::DataSet* AddOnBewohner() override { return bewohner; }
    data::DataSet* AddOnDokumente() override { return dokumente; }
    TDMModuleVater* AddOnAnlage() override { return anlage; }
};

// Gives each test its own folder tree, registry, shell and object window on top of the appliance
// database of the base class. The settings changed here are global to the process, so whatever
// SetUp redirects has to be put back in TearDown, or the next test would work with paths of a
// deleted folder.
class FlueProgramsTest : public AnlageModuleTest
{
public:
    QTemporaryDir work;
    FlueShell shell;
    std::unique_ptr<FlueWindow> window;
    QStringList shellMessages;
    // The explorer on the bus: answers the flue query with this flue when not empty.
    QObject explorer;
    std::unique_ptr<TZPMessageSource> explorerSource;
    // Name of the flue the explorer reports. Empty means that the query stays unanswered, and the
    // export then falls back to the current row of the flue table.
    QString explorerFang;

    void SetUp() override
    {
        AnlageModuleTest::SetUp();
        // Both registry roots become folders of the test, so keys of the real user are neither
        // read nor written. Under them the values land in HKEY_CURRENT_USER.ini and
        // HKEY_LOCAL_MACHINE.ini, which the button test deletes to empty the registry.
        Registry::setRootFolder(RegistryRoot::CurrentUser, path("user").toStdString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, path("machine").toStdString());
        for (const char* folder : {"temp", "dateien", "bin", "prog"})
            QDir().mkpath(path(folder));
        // The folders are set with a trailing slash because file names are put directly behind
        // them, as in "temp/" and "AladinExport.ini".
        SetProgramSetting(QStringLiteral("TEMP"), path("temp") + u'/');
        SetProgramSetting(QStringLiteral("DATEIEN"), path("dateien") + u'/');
        // Application paths: the temporary path kind is "prog/Temp/".
        ClearApplicationPaths();
        // The paths cached by an earlier test are cleared first; the program path set here is then
        // the base for the log folder "prog/Temp/".
        SetProgramPath(path("prog"));
        writeFile("prog/Application.ini",
                  "[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        Shell::setBackend(&shell);
        SetShellMessageFunction([this](const QString& text, bool) { shellMessages << text; });
        explorerSource = std::make_unique<TZPMessageSource>(&explorer, bus.get());
        explorerSource->SetOnMessage([this](TZPMessage& m) {
            // Other messages and an empty answer leave Handled untouched, so the sender sees that
            // nobody replied. Only a filled name is returned as Value with Result 1.
            if (m.Msg != MSG_ANLAGE_QUERY || explorerFang.isEmpty()) return;
            m.Value = explorerFang;
            m.Result = 1;
            m.Handled = true;
        });
        window = std::make_unique<FlueWindow>();
        window->anlage = dm;

        // Product 77 belongs to maker 5 and product 78 to maker 6. Appliance F3 later names maker
        // 5 together with type 78, a pair that no row matches, so the export has to look for both
        // values and not for the ID alone.
        execute("DELETE FROM KESAKESSELTYPEN");
        execute("INSERT INTO KESAKESSELTYPEN (ID, HERSTELLERID, BEZEICHNUNG, DATA) VALUES (77, 5, 'Öko-Therm "
                "20', "
                "'L=1;B=2')");
        execute(
            "INSERT INTO KESAKESSELTYPEN (ID, HERSTELLERID, BEZEICHNUNG, DATA) VALUES (78, 6, 'Fremd', 'X')");
        // The property has its address both as one text and in parts: the aladin export writes
        // "Hauptstraße 3a" from ADRESSE, while the EuroKAM file joins HNR "3" and HNRTXT "a" to
        // "3a". The umlauts and the sharp s make a wrong code page show up in the byte
        // comparisons.
        flueFill(window->objekt, {{s("NUMMER"), s("4711")},
                                  {s("ANREDE"), s("Herr")},
                                  {s("TITELNAME"), s("Dipl.-Ing. Jörg Mößl")},
                                  {s("NAME1"), s("Mößl")},
                                  {s("VORNAME"), s("Jörg")},
                                  {s("ADRESSE"), s("Hauptstraße 3a")},
                                  {s("STRASSE"), s("Hauptstraße")},
                                  {s("HNR"), s("3")},
                                  {s("HNRTXT"), s("a")},
                                  {s("PLZ"), s("5084")},
                                  {s("ORT"), s("Großgmain")},
                                  {s("TEL1"), s("0662 123")},
                                  {s("EMAIL"), s("j@m.at")}});
        // A closed table means that there is no such person. Without this step each export would
        // carry address sections for the customer and the firm, so tests that want them open the
        // table again first.
        window->kunde->Close();
        window->firma->Close();
    }
    void TearDown() override
    {
        // The window keeps a pointer to dm and the source one to the bus, so both go before the
        // base class takes down its part. The global hooks follow, since the message function
        // captures this fixture and the backend is one of its members.
        window.reset();
        explorerSource.reset();
        SetShellMessageFunction(nullptr);
        Shell::setBackend(nullptr);
        SetProgramPath(QString());
        ClearApplicationPaths();
        SetProgramSetting(QStringLiteral("TEMP"), QVariant());
        SetProgramSetting(QStringLiteral("DATEIEN"), QVariant());
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        // Undoes the folder function of the EuroKAM click test, which captures the fixture. For
        // the other tests it changes nothing.
        RegisterObjektDirFunction(nullptr);
        AnlageModuleTest::TearDown();
    }

    QString path(const QString& relative) const { return work.filePath(relative); }
    // Creates or overwrites a file in the work folder. The parent folder must exist already, as
    // QFile does not create it. A failed ASSERT ends only this helper, and the calling test runs
    // on.
    void writeFile(const QString& relative, const QByteArray& bytes)
    {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives an empty array both for a missing and for an empty file. Tests that care about the
    // difference ask QFile::exists as well.
    QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A program file (a shell script, so the shell layer takes it for a program).
    QString program(const QString& name)
    {
        writeFile(QStringLiteral("bin/") + name, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path(QStringLiteral("bin/") + name),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path(QStringLiteral("bin/") + name);
    }
    // Writes a value the way an installed program would have registered itself. The key is created
    // when it is missing, and an existing value is replaced. The text goes in as UTF-8.
    static void registerValue(RegistryRoot root, const char* key, const char* value, const QString& text)
    {
        Registry reg(root);
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(value, text.toStdString());
    }

    // Flues R1 and R2; on R2 appliances 1 (storey 0, product 77 of maker 5), 2 (storey 1, no product),
    // 3 (storey Null, a type that maker does not have) and an old one on storey 1; one more on R1.
    void appliances()
    {
        for (const char* sql : {"INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (8001, 'A1', 'R1')",
                                "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (8002, 'A1', 'R2')",
                                "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, STOCKWERK, "
                                "ALTANLAGE, KESAHERSTELLERID, "
                                "KESATYPID) VALUES (8011, 'A1', 'F1', 'R2', 0, 'N', 5, 77)",
                                "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, STOCKWERK, "
                                "ALTANLAGE) VALUES (8012, 'A1', "
                                "'F2', 'R2', 1, 'N')",
                                "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, STOCKWERK, "
                                "ALTANLAGE, KESAHERSTELLERID, "
                                "KESATYPID) VALUES (8013, 'A1', 'F3', 'R2', NULL, 'N', 5, 78)",
                                "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, STOCKWERK, "
                                "ALTANLAGE) VALUES (8014, 'A1', "
                                "'F4', 'R2', 1, 'J')",
                                "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, STOCKWERK, "
                                "ALTANLAGE) VALUES (8015, 'A1', "
                                "'F5', 'R1', 0, 'N')"})
            execute(sql);
        // The rows are committed before the two tables are opened, so a test starts with both
        // tables open on the data inserted here. Tests that change rows by SQL afterwards repeat
        // the commit and the open.
        dm->Transaction()->Commit();
        open(dm->TAFang);
        open(dm->TAFeuer);
    }

    // Sections and values as python3's configparser reads the file.
    QJsonObject configParser(const QString& file)
    {
        // An independent reader checks that other software can read the file. strict=False is
        // needed because keys such as Feuerstaette repeat within a section, optionxform=str keeps
        // the case of the keys, and without interpolation a percent sign stays plain text.
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import configparser, json, sys\n"
                                     "c = configparser.ConfigParser(strict=False, interpolation=None)\n"
                                     "c.optionxform = str\n"
                                     "c.read(sys.argv[1], encoding='cp1252')\n"
                                     "print(json.dumps({n: dict(c[n]) for n in c.sections()}))\n"),
                      file});
        // A missing python3, a timeout of 60 seconds or an error in the script ends in an empty
        // object, so the comparisons in the test fail and nothing passes unnoticed.
        if (!python.waitForFinished(60000) || python.exitCode() != 0) return {};
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }
};

// The property's address section as Windows-1252 bytes; both export tests begin with it. The
// literal is split after \xdf because the following "e" is a hex digit and would be read as part
// of the escape.
const char* const kFlueAdresse2 =
    "[Adresse2]\r\nName1 = Herr\r\nName2 = Dipl.-Ing. J\xf6rg M\xf6\xdfl\r\nZusatz = \r\n"
    "Strasse = Hauptstra\xdf"
    "e 3a\r\nPLZ = 5084\r\nOrt = Gro\xdfgmain\r\n"
    "Telefon = 0662 123\r\nTelefax = \r\neMail = j@m.at\r\n";

// The flue R1 loses its only appliance, so the export has to end after the three general lines of
// Abgasanlage, without a Belegungen line. The firm stays closed and therefore gets no section.
TEST_F(FlueProgramsTest, AladinExportOfAFlueWithoutAppliancesAndTheCustomer)
{
    appliances();
    ASSERT_TRUE(dm->TAFang->Locate(s("BEZEICHNUNG"), s("R1")));
    execute("DELETE FROM FEUERSTAETTE WHERE ID = 8015");
    dm->Transaction()->Commit();
    open(dm->TAFeuer);
    window->kunde->Open();
    flueFill(window->kunde, {{s("ANREDE"), s("Frau")},
                             {s("TITELNAME"), s("Anna Huber")},
                             {s("NAME2"), s("Büro")},
                             {s("ADRESSE"), s("Ringstraße 1")},
                             {s("PLZ"), s("1010")},
                             {s("ORT"), s("Wien")},
                             {s("FAX"), s("01 2")}});
    TFlueProgramLauncher launcher(*window);
    QPushButton button;
    // The program entry is set by hand, so CallAladin is tested without the registry look-up. The
    // export file goes to the TEMP folder in any case.
    window->programs[&button] = {program(s("aladin")), s("RUVEXA \"%1\" %1")};
    launcher.CallAladin(&button);

    const QString ini = path("temp/AladinExport.ini");
    // Compared byte for byte, so order, line ends and code page all count. The customer has no
    // telephone and no mail address, yet both lines are written with an empty value; NAME2 ends up
    // in Zusatz.
    EXPECT_EQ(readFile(ini),
              QByteArray(kFlueAdresse2) +
                  "[Adresse1]\r\nName1 = Frau\r\nName2 = Anna Huber\r\nZusatz = B\xfcro\r\n"
                  "Strasse = Ringstra\xdf"
                  "e 1\r\nPLZ = 1010\r\nOrt = Wien\r\nTelefon = \r\n"
                  "Telefax = 01 2\r\neMail = \r\n"
                  "[Abgasanlage]\r\nGeoOrt = Gro\xdfgmain\r\nRegion = 2\r\nKonzeption = 1\r\n");
    const QJsonObject read = configParser(ini);
    EXPECT_EQ(read.keys(), (QStringList{s("Abgasanlage"), s("Adresse1"), s("Adresse2")}));
    EXPECT_EQ(read[s("Adresse2")].toObject()[s("Name2")].toString(), s("Dipl.-Ing. Jörg Mößl"));
    EXPECT_EQ(read[s("Adresse1")].toObject()[s("Strasse")].toString(), s("Ringstraße 1"));
    EXPECT_EQ(read[s("Abgasanlage")].toObject().toVariantMap(),
              (QVariantMap{{s("GeoOrt"), s("Großgmain")}, {s("Region"), s("2")}, {s("Konzeption"), s("1")}}));
}

// The party takes the place of the customer in Adresse1. Its own ADRESSE "woanders" is ignored:
// street, postcode and town come from the property, and only the names and the contact data are
// those of the party. The firm goes to Adresse4.
TEST_F(FlueProgramsTest, AladinExportOfThreeAppliancesThePartyAndTheFirm)
{
    appliances();
    ASSERT_TRUE(dm->TAFang->Locate(s("BEZEICHNUNG"), s("R1")));
    // The current flue is R1, but the explorer names R2, so the appliance lines have to be those
    // of R2.
    explorerFang = s("R2");
    window->parteiShown = true;
    flueFill(window->partei, {{s("ANREDE"), s("Familie")},
                              {s("TITELNAME"), s("Öztürk")},
                              {s("TEL1"), s("0664 9")},
                              {s("ADRESSE"), s("woanders")}});
    window->kunde->Open();
    flueFill(window->kunde, {{s("TITELNAME"), s("nicht diese")}});
    window->firma->Open();
    flueFill(window->firma, {{s("TITELNAME"), s("Rauchfangkehrer Ost")}, {s("ORT"), s("Linz")}});
    TFlueProgramLauncher launcher(*window);
    const QStringList lines = launcher.BuildAladinExport();
    SaveTextToFile(lines.join(s("\r\n")) + s("\r\n"), path("temp/x.ini"));

    // F1 finds its product and gets Typ and FDetailWerte from it. F2 names no maker, so its three
    // values are empty. F3 keeps HerstellerNr 5, but type 78 belongs to maker 6 and the rest stays
    // empty. F4 is marked as old and left out, which gives Belegungen = 3 out of four rows.
    EXPECT_EQ(
        readFile(path("temp/x.ini")),
        QByteArray(kFlueAdresse2) +
            "[Adresse1]\r\nName1 = Familie\r\nName2 = \xd6zt\xfcrk\r\nZusatz = \r\nStrasse = Hauptstra\xdf"
            "e 3a\r\nPLZ = 5084\r\nOrt = Gro\xdfgmain\r\nTelefon = 0664 9\r\nTelefax = \r\neMail = \r\n"
            "[Adresse4]\r\nName1 = \r\nName2 = Rauchfangkehrer Ost\r\nZusatz = \r\nStrasse = \r\nPLZ = \r\n"
            "Ort = Linz\r\nTelefon = \r\nTelefax = \r\neMail = \r\n"
            "[Abgasanlage]\r\nGeoOrt = Gro\xdfgmain\r\nRegion = 2\r\nKonzeption = 1\r\n"
            "  Belegungen = 3\r\n  FeuAnBel1 = 1\r\n  FeuAnBel2 = 1\r\n  FeuAnBel3 = 1\r\n"
            "  Feuerstaette = 1\r\n  HerstellerNr = 5\r\n  Typ = \xd6ko-Therm 20\r\n  FDetailWerte = "
            "L=1;B=2\r\n"
            "  Feuerstaette = 2\r\n  HerstellerNr = \r\n  Typ = \r\n  FDetailWerte = \r\n"
            "  Feuerstaette = 3\r\n  HerstellerNr = 5\r\n  Typ = \r\n  FDetailWerte = \r\n"
            "  Aufstellraum = 13\r\n  Zuluft = 2\r\n  Aufstellraum = 2\r\n  Zuluft = 2\r\n");
    // Only the address sections are checked here. The appliance lines are indented, and
    // configparser takes indented lines as a continuation of the value above them, so they cannot
    // be read back as keys of their own.
    const QJsonObject read = configParser(path("temp/x.ini"));
    EXPECT_EQ(read[s("Adresse1")].toObject()[s("Name2")].toString(), s("Öztürk"));
    EXPECT_EQ(read[s("Adresse4")].toObject()[s("Ort")].toString(), s("Linz"));
}

// The export walks the same table that the window shows, with its own restriction to one flue.
// Afterwards the window's filter and the current row must be as before, or the user's list would
// jump or show other rows.
TEST_F(FlueProgramsTest, ApplianceLinesFollowTheExplorerOrTheCurrentFlueAndKeepFilterAndRow)
{
    appliances();
    // The window's own filter hides F3; it applies to the export too and is back afterwards.
    dm->TAFeuer->OnFilterRecord = [](data::DataSet& ds, bool& accept) {
        accept = NamedText(ds, "BEZEICHNUNG") != s("F3");
    };
    dm->TAFeuer->SetFiltered(true);
    // F5 stands on R1, so an export for R2 has to leave this row and come back to it.
    ASSERT_TRUE(dm->TAFeuer->Locate(s("BEZEICHNUNG"), s("F5")));
    struct Case
    {
        const char* explorer;
        const char* current;
        // Number of lines for the flue. With F3 hidden and F4 old, R2 has two appliances: 1 line
        // Belegungen, 2 lines FeuAnBel, 2 times 4 product lines and 2 times 2 lines for
        // Aufstellraum and Zuluft make 15. R1 has one appliance and gets 1 + 1 + 4 + 2 = 8. The
        // unknown flue R9 gives nothing, although the current flue R2 has appliances: an answer of
        // the explorer wins even then.
        int lines;
    } cases[] = {{"R2", "R1", 1 + 2 + 8 + 4}, {"", "R2", 15}, {"R1", "R2", 1 + 1 + 4 + 2}, {"R9", "R2", 0}};
    for (const Case& c : cases) {
        explorerFang = QString::fromLatin1(c.explorer);
        ASSERT_TRUE(dm->TAFang->Locate(s("BEZEICHNUNG"), QString::fromLatin1(c.current)));
        QStringList lines;
        dm->WriteAladinFeuerstaetten(lines);
        EXPECT_EQ(lines.size(), c.lines) << c.explorer << " " << c.current;
        // F4 and F5 are back in the list, so the export's own restriction is gone, and F3 is still
        // missing, so the window's filter is in force again.
        EXPECT_EQ(designations(dm->TAFeuer), (QStringList{s("F1"), s("F2"), s("F4"), s("F5")}));
        ASSERT_TRUE(dm->TAFeuer->Locate(s("BEZEICHNUNG"), s("F5")));
    }
    // The current row stays where it was.
    QStringList lines;
    // The explorer still answers with R9 from the last case, so this export finds no appliance and
    // must keep the row all the same.
    dm->WriteAladinFeuerstaetten(lines);
    EXPECT_EQ(text(dm->TAFeuer, "BEZEICHNUNG"), s("F5"));
}

// The name is built from the property number and the day as ddMMyyyy. Dots are dropped and a slash
// becomes an underscore, since the number goes into a file name: "12/3" on 13 December 2026 gives
// "12_3_13122026.alp".
TEST_F(FlueProgramsTest, AladinProjectNamesAreFileNamesWithoutDots)
{
    const QDate day(2026, 12, 13);
    EXPECT_EQ(TFlueProgramLauncher::AladinProjektName(s("4711"), day), s("4711_13122026.alp"));
    EXPECT_EQ(TFlueProgramLauncher::AladinProjektName(s("47.11"), day), s("4711_13122026.alp"));
    EXPECT_EQ(TFlueProgramLauncher::AladinProjektName(s("12/3"), day), s("12_3_13122026.alp"));
}

// A button is shown only when the registry names a program and the file exists. aladin is found
// under either root, EuroKAM only under the current user, so the second case expects one button
// and not two.
TEST_F(FlueProgramsTest, ButtonsAppearOnlyForRegisteredPrograms)
{
    const QString aladin = program(s("aladin"));
    const QString eurokam = program(s("EuroKAM Futura"));
    struct Case
    {
        RegistryRoot aladinRoot;
        RegistryRoot euroKamRoot;
        bool aladinFound;
        bool euroKamFound;
    } cases[] = {
        {RegistryRoot::CurrentUser, RegistryRoot::CurrentUser, true, true},
        {RegistryRoot::LocalMachine, RegistryRoot::LocalMachine, true, false},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty registry. Otherwise the entries of the first case would
        // remain under the current user, and EuroKAM would be found in the second one too.
        QFile::remove(path("user/HKEY_CURRENT_USER.ini"));
        QFile::remove(path("machine/HKEY_LOCAL_MACHINE.ini"));
        // Registered as the Windows program; the file here has no ".exe".
        registerValue(c.aladinRoot, "\\SOFTWARE\\Kesa\\aladin", "ProgExe", aladin + s(".exe"));
        registerValue(c.euroKamRoot, "\\SOFTWARE\\HSETU\\EuroKAMFuturaVoll", "ExePath", eurokam + s(".exe"));
        TFlueProgramLauncher launcher(*window);
        QPushButton first, second;
        for (QPushButton* b : {&first, &second}) {
            // Hidden and disabled at the start, so a change made by the setup can be seen. A
            // successful EuroKAM setup switches on both states.
            b->setVisible(false);
            b->setEnabled(false);
        }
        EXPECT_EQ(launcher.SetupAladinButton(&first), c.aladinFound);
        EXPECT_EQ(launcher.SetupEuroKAMButton(&second), c.euroKamFound);
        EXPECT_EQ(!first.isHidden(), c.aladinFound);
        EXPECT_FALSE(first.isEnabled()); // aladin leaves the enabled state alone
        EXPECT_EQ(!second.isHidden(), c.euroKamFound);
        EXPECT_EQ(second.isEnabled(), c.euroKamFound);
        // The entry holds the file that was found, without the registered ".exe".
        EXPECT_EQ(window->programs[&first].Program, aladin);
        // The path of the export file is filled in during the setup and quoted because it may
        // contain blanks. The remaining %1 is left for the project file, whose name is known only
        // at the click.
        EXPECT_EQ(window->programs[&first].Parameters,
                  s("RUVEXA \"") + path("temp") + s("/AladinExport.ini\" %1"));
        EXPECT_EQ(first.toolTip(), s("KESA aladin - Fangquerschnittsberechnung starten"));
        if (c.euroKamFound) {
            EXPECT_EQ(window->programs[&second].Program, eurokam);
            EXPECT_EQ(second.toolTip(), s("EuroKAM-Futura - Fangquerschnittsberechnung starten"));
        }
        // The map is keyed by the address of the button. The buttons of the next round may get the
        // same addresses and would then meet the old entries.
        window->programs.clear();
    }
    // Nothing registered, or a registered program that is not there: no button.
    QFile::remove(path("user/HKEY_CURRENT_USER.ini"));
    QFile::remove(path("machine/HKEY_LOCAL_MACHINE.ini"));
    registerValue(RegistryRoot::CurrentUser, "\\SOFTWARE\\HSETU\\EuroKAMFuturaVoll", "ExePath",
                  path("bin/weg.exe"));
    TFlueProgramLauncher launcher(*window);
    QPushButton button;
    button.setVisible(false);
    EXPECT_FALSE(launcher.SetupAladinButton(&button));
    EXPECT_FALSE(launcher.SetupEuroKAMButton(&button));
    EXPECT_TRUE(button.isHidden());
    // A program that is not installed is a normal state, so the look-up must fail without a
    // message.
    EXPECT_TRUE(shellMessages.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FlueProgramsTest, AladinClickStartsTheProgramAndRegistersTheProject)
{
    appliances();
    const QString aladin = program(s("aladin"));
    registerValue(RegistryRoot::CurrentUser, "\\SOFTWARE\\Kesa\\aladin", "ProgExe", aladin);
    // The factory is global to the process. Clearing it first makes the following check
    // independent of the other tests, and it is cleared again at the end.
    RegisterFlueCalculationPrograms(nullptr);
    auto launchers = CreateFlueCalculationPrograms(*window);
    ASSERT_FALSE(launchers); // nothing registered: no buttons
    RegisterFlueProgramLauncher();
    launchers = CreateFlueCalculationPrograms(*window);
    ASSERT_NE(launchers, nullptr);
    QPushButton button;
    // The setup connects the click as well, so the plain click below runs the whole path: write
    // the export, start the program, add the document row.
    ASSERT_TRUE(launchers->SetupAladinButton(&button));
    window->objekt->Edit();
    window->objekt->FieldByName(s("NUMMER"))->SetValue(s("12/3.4"));
    window->objekt->Post();

    button.click();
    // Here the dot and the slash occur together: "12/3.4" becomes "12_34_" and the current date,
    // placed in the folder of attached files.
    const QString projekt =
        path("dateien/") + TFlueProgramLauncher::AladinProjektName(s("12/3.4"), QDate::currentDate());
    ASSERT_EQ(shell.starts.size(), 1);
    EXPECT_EQ(shell.starts[0].program, aladin);
    // The quotes of the parameter text are used to split it and do not reach the program. It gets
    // three arguments, the last being the project file that took the place of %1.
    EXPECT_EQ(shell.starts[0].arguments, (QStringList{s("RUVEXA"), path("temp/AladinExport.ini"), projekt}));
    EXPECT_TRUE(QFile::exists(path("temp/AladinExport.ini")));
    // After a successful start the project file is entered among the documents of the property,
    // with the same path that the program was given.
    ASSERT_EQ(window->dokumente->RecordCount(), 1);
    window->dokumente->First();
    EXPECT_EQ(window->dokumente->FieldByName(s("PFAD"))->AsString(), projekt);
    EXPECT_EQ(window->dokumente->FieldByName(s("TITEL"))->AsString(), s("Fangberechnung Aladin"));

    // A program that does not start: the user is told, and no document row is added.
    shell.fail = true;
    button.click();
    // The message names the program, so the user can see which one is missing. The number of
    // documents stays at 1, because the row depends on the success of the start.
    EXPECT_EQ(shellMessages.size(), 1);
    EXPECT_TRUE(shellMessages.value(0).contains(aladin));
    EXPECT_EQ(window->dokumente->RecordCount(), 1);
    RegisterFlueCalculationPrograms(nullptr);
}

// The element values of a project file by their path ("Abgasanlage/Abschnitt/Schichten/QuerForm").
QMap<QString, QString> flueElements(const QByteArray& iso)
{
    QMap<QString, QString> out;
    // The text is decoded already, so the encoding named in the declaration no longer fits it and
    // is removed before parsing.
    QXmlStreamReader reader(CodePage::fromIso885915(iso).remove(s("encoding=\"ISO-8859-15\"")));
    QStringList path;
    QString value;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            path << reader.name().toString();
            value.clear();
        } else if (reader.isCharacters()) {
            value += reader.text();
        } else if (reader.isEndElement()) {
            // The path is taken without the root element. A repeated path keeps the last value,
            // and elements that contain others are entered too, with an empty text. On malformed
            // input atEnd becomes true and the map holds what was read until then.
            out.insert(path.mid(1).join(u'/'), value.trimmed());
            path.removeLast();
            value.clear();
        }
    }
    return out;
}

// Adds the EuroKAM module, which reads its data through five data sources and takes the current
// rows of the flue and appliance tables.
class FlueEtuTest : public FlueProgramsTest
{
public:
    std::unique_ptr<TDMEtuAufruf> etu;

    // Called by each test itself, after it has prepared its tables. The sources only point to the
    // tables, so rows changed after this call are seen too.
    void bind()
    {
        etu = std::make_unique<TDMEtuAufruf>();
        etu->SRObjekt->SetDataSet(window->objekt);
        etu->SRKunde->SetDataSet(window->kunde);
        etu->SRBewohner->SetDataSet(window->bewohner);
        etu->SRFang->SetDataSet(dm->TAFang);
        etu->SRFeuer->SetDataSet(dm->TAFeuer);
    }
    void TearDown() override
    {
        // The module's sources point to tables of the window and of dm, so it must go before the
        // fixture releases them.
        etu.reset();
        FlueProgramsTest::TearDown();
    }
};

TEST_F(FlueEtuTest, ProjectFileIsValidIso885915Xml)
{
    appliances();
    window->kunde->Open();
    flueFill(window->kunde,
             {{s("NAME1"), s("Euro€Haus")}, {s("VORNAME"), s("Łukasz")}, {s("ORT"), s("Öblarn")}});
    flueFill(window->bewohner, {{s("NAME1"), s("Bewohner & <Söhne>")}});
    ASSERT_TRUE(dm->TAFang->Locate(s("BEZEICHNUNG"), s("R2")));
    ASSERT_TRUE(dm->TAFeuer->Locate(s("BEZEICHNUNG"), s("F1")));
    bind();
    const QByteArray xml = etu->BuildProjektXml();
    writeFile(s("p.xml"), xml);

    EXPECT_TRUE(
        xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<KaminDaten>\n  <Liegenschaft>"));
    // An element without a value is written with a start and an end tag, not in the short form.
    EXPECT_TRUE(xml.contains("<DachHeiz></DachHeiz>")) << xml.constData();
    EXPECT_TRUE(xml.contains("&#321;ukasz"));
    QProcess lint;
    // Without a schema xmllint checks only that the file is well-formed; the content is checked
    // below. The conversion by iconv then confirms the bytes with a decoder that does not belong
    // to the program.
    lint.start(s("xmllint"), {s("--noout"), path("p.xml")});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().constData();
    QProcess conv;
    conv.start(s("iconv"), {s("-f"), s("ISO-8859-15"), s("-t"), s("UTF-8"), path("p.xml")});
    ASSERT_TRUE(conv.waitForFinished(60000));
    const QString utf8 = QString::fromUtf8(conv.readAllStandardOutput());
    EXPECT_TRUE(utf8.contains(s("<Nachname>Euro€Haus</Nachname>")));
    EXPECT_TRUE(utf8.contains(s("<Ort>Öblarn</Ort>")));

    const QMap<QString, QString> e = flueElements(xml);
    EXPECT_EQ(e.value(s("Liegenschaft/AdresseG/HausNr")), s("3a"));
    EXPECT_EQ(e.value(s("Liegenschaft/AdresseE/Nachname")), s("Bewohner & <Söhne>"));
    EXPECT_EQ(e.value(s("Liegenschaft/AdresseV/Vorname")), s("Łukasz"));
    // The project name is the property number and the designation of the flue, joined by a slash.
    EXPECT_EQ(e.value(s("Liegenschaft/Projekt")), s("4711/R2"));
    EXPECT_EQ(e.value(s("Abgasanlage/AnlgArt")), s("2"));
}

TEST_F(FlueEtuTest, ProjectFileValuesFollowTheRows)
{
    appliances();
    ASSERT_TRUE(dm->TAFang->Locate(s("BEZEICHNUNG"), s("R2")));
    ASSERT_TRUE(dm->TAFeuer->Locate(s("BEZEICHNUNG"), s("F1")));
    bind();
    struct Case
    {
        // Diameters in centimetres, while the file has metres with a decimal comma: 20 becomes
        // "0,2". With only the first one set QuerForm is 0, with two equal ones 1, with two
        // different ones 2.
        QVariant d1, d2;
        const char* druck;
        // Lines of the form name, separator, value. Both ":" with a tab and "=" occur as
        // separators and must be read alike. An unknown value such as XX gives HintLuft 0.
        const char* fangFelder;
        // The border lies between the two first cases: 1939 leaves the element out, 1940 is
        // written.
        QVariant baujahr;
        QVariant hoeheDach;
        const char* feuerFelder;
        const char* art;
        const char* typ;
        const char* brenner;
        QMap<QString, QString> expected; // an empty value: the element must be missing
    } cases[] = {
        {20,
         QVariant(),
         "N1",
         "RS Ringspalt:\tGG\r\nSituierung:\tGebäude",
         1939,
         0,
         "VBBGAnz87:\t2",
         "Ö",
         "",
         "",
         {{s("Abgasanlage/Abschnitt/Schichten/QuerForm"), s("0")},
          {s("Abgasanlage/Abschnitt/Schichten/Lange"), s("0,2")},
          {s("Abgasanlage/Abschnitt/Schichten/Breite"), s("")},
          {s("Abgasanlage/BetrArt"), s("0")},
          {s("Abgasanlage/HintLuft"), s("2")},
          {s("Abgasanlage/FreiSt"), s("Falsch")},
          {s("Abgasanlage/VerbindungsStueck/Abschnitt/Bogen90"), s("2")},
          {s("Abgasanlage/VerbindungsStueck/FeuerStaette/Brennstoff"), s("1")},
          {s("Abgasanlage/VerbindungsStueck/FeuerStaette/Geblase"), s("0")}}},
        {15,
         15,
         "P",
         "RS Ringspalt=GL\r\nSituierung=frei",
         1940,
         7.5,
         "",
         "G",
         "FL",
         "G",
         {{s("Abgasanlage/HoeheDach"), s("7,5")},
          {s("Abgasanlage/Abschnitt/Schichten/QuerForm"), s("1")},
          {s("Abgasanlage/Abschnitt/Schichten/Breite"), s("0,15")},
          {s("Abgasanlage/BetrArt"), s("2")},
          {s("Abgasanlage/HintLuft"), s("1")},
          {s("Abgasanlage/FreiSt"), s("Wahr")},
          {s("Abgasanlage/VerbindungsStueck/FeuerStaette/Baujahr"), s("1940")},
          {s("Abgasanlage/VerbindungsStueck/FeuerStaette/Brennstoff"), s("2")},
          {s("Abgasanlage/VerbindungsStueck/FeuerStaette/Geblase"), s("2")}}},
        {15,
         20,
         "H",
         "RS Ringspalt:\tXX",
         QVariant(),
         QVariant(),
         "",
         "G",
         "SG",
         "A",
         {{s("Abgasanlage/Abschnitt/Schichten/QuerForm"), s("2")},
          {s("Abgasanlage/BetrArt"), s("2")},
          {s("Abgasanlage/HintLuft"), s("0")},
          {s("Abgasanlage/VerbindungsStueck/FeuerStaette/Brennstoff"), s("3")},
          {s("Abgasanlage/VerbindungsStueck/FeuerStaette/Geblase"), s("1")}}},
        {QVariant(),
         QVariant(),
         "",
         "",
         QVariant(),
         QVariant(),
         "",
         "F",
         "",
         "",
         {{s("Abgasanlage/Abschnitt/Schichten/Lange"), s("")},
          {s("Abgasanlage/BetrArt"), s("")},
          {s("Abgasanlage/VerbindungsStueck/FeuerStaette/Brennstoff"), s("6")}}},
    };
    // These elements are left out altogether when there is no usable value. The loop asks contains
    // for them, because value gives an empty string for a missing element as well as for an empty
    // one.
    const QStringList optional = {s("Abgasanlage/VerbindungsStueck/FeuerStaette/Baujahr"),
                                  s("Abgasanlage/VerbindungsStueck/Abschnitt/Bogen90"),
                                  s("Abgasanlage/HoeheDach")};
    int row = 0;
    for (const Case& c : cases) {
        // The rows are only put into edit mode and never posted. The file is built from the values
        // in the edit buffer, and the Cancel calls below discard them, so each case starts from
        // the stored rows.
        dm->TAFang->Edit();
        set(dm->TAFang, "DURCHMESSER1", c.d1);
        set(dm->TAFang, "DURCHMESSER2", c.d2);
        set(dm->TAFang, "FANGART_DRUCK", QString::fromUtf8(c.druck));
        set(dm->TAFang, "STRINGFELD", QString::fromUtf8(c.fangFelder));
        set(dm->TAFang, "HOEHEDACH", c.hoeheDach);
        dm->TAFeuer->Edit();
        set(dm->TAFeuer, "W_BAUJAHR", c.baujahr);
        set(dm->TAFeuer, "STRINGFELD", QString::fromUtf8(c.feuerFelder));
        set(dm->TAFeuer, "BRENNSTOFFART", QString::fromUtf8(c.art));
        set(dm->TAFeuer, "BRENNSTOFFTYP", QString::fromUtf8(c.typ));
        set(dm->TAFeuer, "BRENNERTYP", QString::fromUtf8(c.brenner));
        const QMap<QString, QString> e = flueElements(etu->BuildProjektXml());
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(e.value(it.key()), it.value()) << "case " << row << " " << it.key().toStdString();
        for (const QString& element : optional)
            if (!c.expected.contains(element))
                EXPECT_FALSE(e.contains(element)) << "case " << row << " " << element.toStdString();
        dm->TAFang->Cancel();
        dm->TAFeuer->Cancel();
        ++row;
    }
}

// The fuel code depends on the type only for "G": FL and FG give 2, SG gives 3, and EG as well as
// an unknown type give 4. The fan code is 0 for the other fuels whatever the burner; for "G" it is
// 2 with burner "G" and otherwise 1.
TEST_F(FlueEtuTest, FuelAndFanCodes)
{
    struct Case
    {
        const char* art;
        const char* typ;
        const char* brenner;
        const char* brennstoff;
        const char* geblase;
    } cases[] = {{"F", "", "", "6", "0"},   {"Ö", "HL", "G", "1", "0"}, {"G", "EG", "G", "4", "2"},
                 {"G", "FL", "", "2", "1"}, {"G", "FG", "A", "2", "1"}, {"G", "SG", "", "3", "1"},
                 {"G", "XY", "", "4", "1"}, {"-", "", "", "", "0"},     {"?", "", "G", "", "0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TDMEtuAufruf::BrennstoffCode(QString::fromUtf8(c.art), QString::fromUtf8(c.typ)),
                  QString::fromUtf8(c.brennstoff))
            << c.art << c.typ;
        EXPECT_EQ(TDMEtuAufruf::GeblaseCode(QString::fromUtf8(c.art), QString::fromUtf8(c.brenner)),
                  QString::fromUtf8(c.geblase))
            << c.art << c.brenner;
    }
}

// There are two ways to recognise a project: the key stored with the flue, and failing that the
// ProjectID in a project file that already exists. In both cases the program is only told to open
// it, as writing the file again would overwrite the project.
TEST_F(FlueEtuTest, KnownProjectOpensByItsKeyAndWritesNothing)
{
    appliances();
    ASSERT_TRUE(dm->TAFang->Locate(s("BEZEICHNUNG"), s("R2")));
    dm->TAFang->Edit();
    set(dm->TAFang, "PROJEKTGUID", s("AB-12"));
    dm->TAFang->Post();
    bind();
    etu->SetProjektPfad(path("eurokam"));
    const QString eurokam = program(s("EuroKAM"));
    EXPECT_TRUE(etu->StartEuroKAM(eurokam));
    ASSERT_EQ(shell.starts.size(), 1);
    EXPECT_EQ(shell.starts[0].program, eurokam);
    EXPECT_EQ(shell.starts[0].arguments,
              QStringList{s("<RuVexa><PRJGUID>AB-12</PRJGUID><TODO>OPEN</TODO></RuVexa>")});
    // With a stored key neither a project file nor a log line may appear.
    EXPECT_FALSE(QFile::exists(etu->GetProjektDatei()));
    EXPECT_TRUE(readFile(path("prog/Temp/ETUProjects.txt")).isEmpty());

    // Without a stored key, the key in an existing project file opens it.
    dm->TAFang->Edit();
    set(dm->TAFang, "PROJEKTGUID", QVariant());
    dm->TAFang->Post();
    QDir().mkpath(path("eurokam"));
    // The file name is made from the designation of the flue. The braces around the key are
    // removed before it goes into the argument, so {C-3} is passed as C-3.
    writeFile(s("eurokam/EuroKAM_R2.XML"), "<?xml?>\r\n<a><ProjectID>{C-3}</ProjectID></a>\r\n");
    EXPECT_TRUE(etu->StartEuroKAM(eurokam));
    EXPECT_EQ(shell.starts.value(1).arguments,
              QStringList{s("<RuVexa><PRJGUID>C-3</PRJGUID><TODO>OPEN</TODO></RuVexa>")});
    EXPECT_EQ(readFile(path("eurokam/EuroKAM_R2.XML")), "<?xml?>\r\n<a><ProjectID>{C-3}</ProjectID></a>\r\n");
}

TEST_F(FlueEtuTest, NewProjectWritesTheFileLogsItAndStartsWithItsPath)
{
    appliances();
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (8003, 'A1', '3/1')");
    dm->Transaction()->Commit();
    open(dm->TAFang);
    ASSERT_TRUE(dm->TAFang->Locate(s("BEZEICHNUNG"), s("3/1")));
    window->objekt->Edit();
    window->objekt->FieldByName(s("NUMMER"))->SetValue(s("A&1"));
    window->objekt->Post();
    bind();
    // The folder does not exist yet and has to be created by the start. Its name holds an
    // ampersand, an apostrophe and an umlaut to test the escaping in the argument.
    const QString folder = path("Müller & O'Neill");
    etu->SetProjektPfad(folder);
    const QString eurokam = program(s("EuroKAM"));
    EXPECT_TRUE(etu->StartEuroKAM(eurokam));

    // The slash of the designation "3/1" becomes an underscore, otherwise it would name a
    // subfolder.
    const QString datei = folder + s("/EuroKAM_3_1.XML");
    EXPECT_EQ(etu->GetProjektDatei(), datei);
    ASSERT_TRUE(QFile::exists(datei));
    ASSERT_EQ(shell.starts.size(), 1);
    // The argument is itself a small XML text, so the path and the number are escaped: "A&1"
    // becomes "A&amp;1" behind the fixed text RuVexa. The quotes around the path are part of the
    // element's content.
    EXPECT_EQ(shell.starts[0].arguments,
              QStringList{s("<RuVexa><IN>\"") + path("Müller &amp; O&apos;Neill") +
                          s("/EuroKAM_3_1.XML\"</IN><TODO>NEW</TODO><PROJEKT>RuVexaA&amp;1</PROJEKT>"
                            "<FOLDER>RuvexaProjekte</FOLDER></RuVexa>")});
    // One line per exported file, in Windows-1252: ID of the flue, property number, file, time of
    // the file, then two fixed fields. The values stand here unescaped, unlike in the argument.
    // The time is read back from the file, so the check does not depend on the clock.
    EXPECT_EQ(CodePage::fromWindows1252(readFile(path("prog/Temp/ETUProjects.txt"))),
              s("8003|A&1|") + datei + u'|' + TZPFileLog::FormatDateTime(TZPFileLog::GetFileDateTime(datei)) +
                  s("|0|ETU\r\n"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FlueEtuTest, UnwritableLogIsReportedOnceAndTheExportGoesOn)
{
    appliances();
    ASSERT_TRUE(dm->TAFang->Locate(s("BEZEICHNUNG"), s("R1")));
    // A plain file blocks the name of the log folder, so the folder cannot be created. Unlike
    // removed write rights, this also works for a user who may write everywhere.
    writeFile(s("prog/Temp"), "a file where the folder should be");
    bind();
    etu->SetProjektPfad(path("eurokam"));
    EXPECT_TRUE(etu->StartEuroKAM(program(s("EuroKAM"))));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(s("Datei \"ETUProjects.txt\" konnte nicht geschrieben werden!\r\nEventuell "
                              "besitzen sie keine Schreibrechte auf folgenden Pfad:\r\n")));
    // The log is secondary: the project file is written and the program started in spite of the
    // message.
    EXPECT_TRUE(QFile::exists(path("eurokam/EuroKAM_R1.XML")));
    EXPECT_EQ(shell.starts.size(), 1);
}

TEST_F(FlueProgramsTest, EuroKamClickUsesTheEuroKamFolderOfTheProperty)
{
    appliances();
    ASSERT_TRUE(dm->TAFang->Locate(s("BEZEICHNUNG"), s("R1")));
    const QString eurokam = program(s("EuroKAM Futura"));
    registerValue(RegistryRoot::CurrentUser, "\\SOFTWARE\\HSETU\\EuroKAMFuturaVoll", "ExePath", eurokam);
    TFlueProgramLauncher launcher(*window);
    QPushButton button;
    ASSERT_TRUE(launcher.SetupEuroKAMButton(&button));

    // Until the document store answers, the folder of attached files holds the EuroKAM folder.
    button.click();
    EXPECT_TRUE(QFile::exists(path("dateien/EuroKAM/EuroKAM_R1.XML")));
    // The function gets the folder of attached files with its trailing slash and returns the
    // folder of the property in the same form, because "EuroKAM/" is put directly behind it.
    RegisterObjektDirFunction([this](const QString& base, const QString& nummer) {
        const QString folder = base + s("Objekte/") + nummer + u'/';
        QDir().mkpath(folder);
        return folder;
    });
    button.click();
    EXPECT_TRUE(QFile::exists(path("dateien/Objekte/4711/EuroKAM/EuroKAM_R1.XML")));
    ASSERT_EQ(shell.starts.size(), 2);
    // The folder is determined anew at each click. The project file of the first click lies in the
    // old folder, so it is not found here, and the second start names a new file.
    EXPECT_TRUE(
        shell.starts[1].arguments.value(0).contains(s("dateien/Objekte/4711/EuroKAM/EuroKAM_R1.XML")));
    EXPECT_TRUE(boxes.isEmpty());
}

// Needs no fixture, as the code tables are fixed data. Fuels and categories share one record type
// and one search function, which returns null for an unknown code; callers have to check that
// before they use the record.
TEST(AladinCodes, FuelAndCategoryCodesNameTheProductTablesCodes)
{
    ASSERT_EQ(AladinBrennstoffe().size(), 19u);
    ASSERT_EQ(AladinKategorien().size(), 18u);
    const RecAladinBrst* rapsoel = FindAladinCode(AladinBrennstoffe(), 15);
    ASSERT_NE(rapsoel, nullptr);
    EXPECT_EQ(QString::fromUtf8(rapsoel->Name), s("Rapsöl"));
    EXPECT_EQ(QString::fromUtf8(rapsoel->Kurz), s("HL"));
    const RecAladinBrst* ofen = FindAladinCode(AladinKategorien(), 51);
    ASSERT_NE(ofen, nullptr);
    EXPECT_EQ(QString::fromUtf8(ofen->Name), s("Ofen / Herd  für feste Brennstoffe"));
    EXPECT_EQ(QString::fromUtf8(ofen->Gruppe), s("Fest"));
    EXPECT_EQ(FindAladinCode(AladinBrennstoffe(), 99), nullptr);
}

} // namespace
