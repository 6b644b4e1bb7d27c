// The query generator on workbooks written by the test: the queries of sheet "SQL" fill their sheets,
// the saved file is read back with openpyxl (another program's reading of what we wrote).
#include "queries/DatenAbfragengenerator.h"
#include "queries/FormAbfragengenerator.h"

#include "components/controls/ZPCustomBox.h"
#include "components/files/ZPExcel.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/office/Workbook.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/search/FormParameter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Stands in for the desktop, so that a run starts no real program; each request is kept and
// reported as successful.
class RecordingGeneratorShell : public ShellBackend
{
public:
    bool startDetached(const QString& program, const QStringList&, const QString&) override
    {
        opened << program;
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url.toLocalFile();
        return true;
    }
    QStringList opened;
};

// One line of sheet "SQL". The pointers are not owned; the tests pass string literals, which
// outlive every use.
struct QueryRow
{
    const char* tabelle;
    const char* sql;
};

class AbfragengeneratorTest : public ::testing::Test
{
public:
    // One database for the whole suite, since creating it is costly compared with the queries; the
    // tests only select from it.
    static inline schema::testing::SchemaTestDatabase* temp = nullptr;
    QTemporaryDir dir;
    QTemporaryDir logDir;
    TZPMessageHandler bus;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMErrorHandling> errors;
    std::unique_ptr<TDMAbfragengenerator> dm;
    RecordingGeneratorShell shell;
    // Collects the texts of message dialogs and control messages alike, so an empty list proves
    // that a step showed nothing.
    QStringList boxes;

    static void SetUpTestSuite()
    {
        temp = new schema::testing::SchemaTestDatabase(QStringLiteral("generator.fdb"));
        // Gives O1 to O5, where odd numbers belong to K1 and even ones to K0. K1 therefore has
        // three objects and K0 two, the counts the tests expect.
        for (int i = 1; i <= 5; ++i)
            temp->db().executeImmediate(
                s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE) VALUES (%1, 'O%1', 'K%2')").arg(i).arg(i % 2));
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }
    void SetUp() override
    {
        SetProgramMessageHandler(&bus);
        // Error logs go to a temporary folder that disappears with the fixture.
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        errors->SetTransaction(&connection->Transaction());
        // Answers every dialog with OK at once; a real modal box would block the test.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        SetZPControlMessageFunction([this](const QString& text) { boxes << text; });
        Shell::setBackend(&shell);
        dm.reset(CreateDataModule<TDMAbfragengenerator>());
    }
    void TearDown() override
    {
        // The modules go before what they use: the error module holds the connection's transaction
        // and so must be gone before the connection.
        dm.reset();
        // AskParameters is static, so a replacement made by one test would otherwise stay in force
        // for the next.
        TDMAbfragengenerator::AskParameters = [](TFOParameter& d) { return d.ShowModal() == mrOk; };
        Shell::setBackend(nullptr);
        SetZPControlMessageFunction(nullptr);
        SetMessageDlgFunction(nullptr);
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        SetProgramMessageHandler(nullptr);
    }

    // A workbook with a cover sheet and the sheet "SQL" whose headers start in column `firstColumn`.
    QString workbook(const char* name, std::initializer_list<QueryRow> rows, QStringList headers = {},
                     int firstColumn = 2)
    {
        // The default headers start in column 2, so most tests also show that the header columns
        // are searched for and not taken as fixed.
        if (headers.isEmpty()) headers = {s("Tabelle"), s("SQL"), s("PAS")};
        office::Workbook book;
        book.AddSheet(s("Deckblatt"))->SetValue(1, 1, s("Auswertung"));
        office::Worksheet* sql = book.AddSheet(s("SQL"));
        for (int i = 0; i < headers.size(); ++i) sql->SetValue(1, firstColumn + i, headers[i]);
        int r = 1;
        for (const QueryRow& q : rows) {
            // Row 1 holds the headers, so the first query lands in row 2.
            ++r;
            sql->SetValue(r, firstColumn, QString::fromUtf8(q.tabelle));
            sql->SetValue(r, firstColumn + 1, QString::fromUtf8(q.sql));
            sql->SetValue(r, firstColumn + 2, s("nicht verwendet"));
        }
        const QString file = dir.filePath(QString::fromUtf8(name));
        book.Save(file);
        return file;
    }
    // The file as openpyxl reads it: sheet names in order and each sheet's non-empty rows as text.
    QJsonObject readBack(const QString& file)
    {
        // Rows without any value are left out and cells are joined with "|", an empty cell giving
        // an empty part. A row with O1 and K1 reads "O1|K1".
        const char* script =
            "import json, sys, openpyxl\n"
            "wb = openpyxl.load_workbook(sys.argv[1])\n"
            "out = {'names': wb.sheetnames, 'sheets': {}}\n"
            "for ws in wb.worksheets:\n"
            "    rows = []\n"
            "    for row in ws.iter_rows(values_only=True):\n"
            "        if any(v is not None for v in row):\n"
            "            rows.append('|'.join('' if v is None else str(v) for v in row))\n"
            "    out['sheets'][ws.title] = rows\n"
            "print(json.dumps(out))\n";
        QProcess p;
        // Debian's interpreter, which python3-openpyxl installs into.
        p.start(QStringLiteral("/usr/bin/python3"), {s("-c"), QString::fromUtf8(script), file});
        // EXPECT is used because ASSERT needs a function without a return value. After a failure
        // the result is an empty object, and the comparisons in the test fail as well.
        EXPECT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(out).object();
    }
    static QStringList list(const QJsonValue& v)
    {
        QStringList out;
        for (const QJsonValue& x : v.toArray()) out << x.toString();
        return out;
    }
    bool open(const QString& file)
    {
        // For tests that do not look at the names of the loaded queries.
        QStringList names;
        return dm->OpenWorkbook(file, names);
    }
};

// Its two line breaks make three lines, the number the first test expects in the loaded SQL.
const QueryRow kObjekte{"Objekte", "SELECT NUMMER, KUNDE\nFROM OBJEKT\nORDER BY NUMMER"};
const QueryRow kKunden{"Kunden", "SELECT KUNDE, COUNT(*) AS ANZAHL FROM OBJEKT GROUP BY KUNDE ORDER BY KUNDE"};

} // namespace

TEST_F(AbfragengeneratorTest, NewQueriesGetSheetsAfterTheFirstWithFieldNamesAndValues)
{
    const QString file = workbook("auswertung.xlsx", {kObjekte, kKunden});
    QStringList names;
    ASSERT_TRUE(dm->OpenWorkbook(file, names));
    EXPECT_EQ(names, (QStringList{s("Objekte"), s("Kunden")}));
    EXPECT_EQ(dm->Queries()[0].SQL.size(), 3);
    ASSERT_TRUE(dm->RunQueries());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Two queries fill one workbook, which is opened once at the end of the run.
    EXPECT_EQ(shell.opened.size(), 1);

    const QJsonObject back = readBack(file);
    // Each new sheet goes directly behind the first one. Objekte is created first and is then
    // pushed back by Kunden, so the sheets stand in the reverse order of the queries.
    EXPECT_EQ(list(back[s("names")]), (QStringList{s("Deckblatt"), s("Kunden"), s("Objekte"), s("SQL")}));
    const QJsonObject sheets = back[s("sheets")].toObject();
    EXPECT_EQ(list(sheets[s("Objekte")]),
              (QStringList{s("NUMMER|KUNDE"), s("O1|K1"), s("O2|K0"), s("O3|K1"), s("O4|K0"), s("O5|K1")}));
    EXPECT_EQ(list(sheets[s("Kunden")]), (QStringList{s("KUNDE|ANZAHL"), s("K0|2"), s("K1|3")}));
}

TEST_F(AbfragengeneratorTest, ASecondRunClearsAndRefillsTheSheet)
{
    const QString file = workbook("zweimal.xlsx", {{"Objekte", "SELECT NUMMER FROM OBJEKT WHERE ID<=2 ORDER BY 1"}});
    {
        // A leftover cell far below the result.
        auto book = office::Workbook::Load(file);
        // Were the sheet not cleared, this cell in row 40 would come back as an additional row in
        // the last comparison.
        book->AddSheetAfterFirst(s("Objekte"))->SetValue(40, 3, s("alt"));
        book->Save(file);
    }
    ASSERT_TRUE(open(file));
    ASSERT_TRUE(dm->RunQueries());
    // The second run must neither append rows nor add another sheet: one sheet Objekte with a
    // header and two rows remains.
    ASSERT_TRUE(dm->RunQueries());
    const QJsonObject back = readBack(file);
    EXPECT_EQ(list(back[s("names")]), (QStringList{s("Deckblatt"), s("Objekte"), s("SQL")}));
    EXPECT_EQ(list(back[s("sheets")].toObject()[s("Objekte")]), (QStringList{s("NUMMER"), s("O1"), s("O2")}));
}

TEST_F(AbfragengeneratorTest, CancelDuringTheSecondQueryLeavesItPartlyFilledAndStillSaves)
{
    const QString file =
        workbook("abbruch.xlsx", {kKunden, kObjekte, {"Rest", "SELECT NUMMER FROM OBJEKT"}});
    ASSERT_TRUE(open(file));
    dm->OnProgress = [this](const QString& name, int row, int) {
        // The row is the one in the sheet: the header is row 1, O1 row 2 and O2 row 3. Cancelling
        // at row 3 therefore still leaves O2 written and stops before O3.
        if (name == QLatin1String("Objekte") && row == 3) dm->Cancel();
    };
    ASSERT_TRUE(dm->RunQueries());
    QJsonObject back = readBack(file);
    // Rest comes after the cancelled query and gets no sheet, while the finished Kunden sheet and
    // the partly filled Objekte sheet are both saved.
    EXPECT_EQ(list(back[s("names")]), (QStringList{s("Deckblatt"), s("Objekte"), s("Kunden"), s("SQL")}));
    EXPECT_EQ(list(back[s("sheets")].toObject()[s("Objekte")]), (QStringList{s("NUMMER|KUNDE"), s("O1|K1"), s("O2|K0")}));

    // A later run starts afresh.
    dm->OnProgress = nullptr;
    ASSERT_TRUE(dm->RunQueries());
    back = readBack(file);
    // The header and all five objects, for the query cut short before and for the one never
    // reached.
    EXPECT_EQ(list(back[s("sheets")].toObject()[s("Objekte")]).size(), 6);
    EXPECT_EQ(list(back[s("sheets")].toObject()[s("Rest")]).size(), 6);
}

TEST_F(AbfragengeneratorTest, ParametersComeFromTheDialogAndACancelledOneLeavesAnEmptySheet)
{
    const QString file = workbook("parameter.xlsx", {{"Einer", "SELECT NUMMER FROM OBJEKT WHERE NUMMER=:NR"},
                                                      {"Keiner", "SELECT NUMMER FROM OBJEKT WHERE KUNDE=:KD"},
                                                      kKunden});
    ASSERT_TRUE(open(file));
    // Replaces the dialog by a plain refusal, as if the user had pressed Cancel.
    TDMAbfragengenerator::AskParameters = [](TFOParameter&) { return false; };
    // First the cancelled case for both parameter queries; the parameterless one still runs.
    ASSERT_TRUE(dm->RunQueries());
    QJsonObject sheets = readBack(file)[s("sheets")].toObject();
    EXPECT_TRUE(sheets.contains(s("Einer")));
    // A cancelled query leaves not even a header row, unlike a query without hits, which is tested
    // further down.
    EXPECT_TRUE(list(sheets[s("Einer")]).isEmpty());
    EXPECT_TRUE(list(sheets[s("Keiner")]).isEmpty());
    // The header and one row for each of K0 and K1.
    EXPECT_EQ(list(sheets[s("Kunden")]).size(), 3);

    // Confirms without typing anything. The check proves that the dialog offers an input named
    // after the parameter of the query being run.
    TDMAbfragengenerator::AskParameters = [](TFOParameter& d) {
        EXPECT_TRUE(d.Input(s("NR")) || d.Input(s("KD")));
        return true;
    };
    ASSERT_TRUE(dm->RunQueries());
    // The query ran and found nothing, so the field names stand alone.
    sheets = readBack(file)[s("sheets")].toObject();
    // An empty text input matches no property.
    EXPECT_EQ(list(sheets[s("Einer")]), QStringList{s("NUMMER")});
}

TEST_F(AbfragengeneratorTest, WorkbooksWithoutUsableSheetSqlLoadNothing)
{
    struct Case
    {
        const char* name;
        QStringList headers;
        // A missing Tabelle or SQL column is passed over in silence; a missing PAS column brings a
        // message, although the cells below it are not used.
        bool message;
    } cases[] = {
        {"ohne-tabelle.xlsx", {s("Name"), s("SQL"), s("PAS")}, false},
        {"ohne-sql.xlsx", {s("Tabelle"), s("Abfrage"), s("PAS")}, false},
        {"ohne-pas.xlsx", {s("Tabelle"), s("SQL"), s("Notiz")}, true},
    };
    for (const Case& c : cases) {
        // The fixture's list lives through the whole loop, so each case starts from an empty one.
        boxes.clear();
        const QString file = workbook(c.name, {kObjekte}, c.headers, 1);
        QStringList names;
        // Opening succeeds even without usable queries; only the empty list of names tells the
        // caller that nothing was loaded.
        EXPECT_TRUE(dm->OpenWorkbook(file, names)) << c.name;
        EXPECT_TRUE(names.isEmpty()) << c.name;
        EXPECT_EQ(boxes, c.message ? QStringList{s("Tabellenblatt für die Abfrage (SQL) nicht gefunden!")}
                                   : QStringList{})
            << c.name;
    }
    // Here the sheet "SQL" is missing altogether, which loads nothing and shows no message.
    office::Workbook book;
    book.AddSheet(s("Daten"));
    const QString file = dir.filePath(s("ohne-blatt.xlsx"));
    book.Save(file);
    boxes.clear();
    EXPECT_TRUE(open(file));
    EXPECT_TRUE(dm->Queries().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    // Workbooks opened one after the other add up.
    EXPECT_TRUE(open(workbook("a.xlsx", {kObjekte})));
    EXPECT_TRUE(open(workbook("b.xlsx", {kKunden})));
    EXPECT_EQ(dm->Queries().size(), 2);
}

TEST_F(AbfragengeneratorTest, AStatementErrorIsShownAndTheFileStaysUntouched)
{
    // The valid query comes first, so results already exist when the second one fails.
    const QString file = workbook("fehler.xlsx", {kObjekte, {"Falsch", "SELECT X FROM GIBTESNICHT"}});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_TRUE(open(file));
    EXPECT_FALSE(dm->RunQueries());
    EXPECT_EQ(boxes, QStringList{s("Fehler beim Ausführen der Abfragen")});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Equal bytes prove that nothing was saved, not even the result of the first query.
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(AbfragengeneratorTest, AnXlsFileCannotBeOpened)
{
    const QString file = dir.filePath(s("alt.xls"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    f.close();
    // The load fails and the message names the full path.
    EXPECT_FALSE(open(file));
    EXPECT_EQ(boxes, QStringList{s("Datei ") + file + s(" kann nicht geöffnet werden!")});
    // A file that does not exist changes nothing.
    EXPECT_TRUE(open(dir.filePath(s("fehlt.xlsx"))));
}

TEST_F(AbfragengeneratorTest, TheWindowShowsStartOnlyAfterALoadAndRestoresItsButtons)
{
    // OpenDialog is static like AskParameters, but TearDown does not reset it, so each test that
    // replaces it keeps the real one and puts it back.
    const auto realDialog = TFOAbfragengenerator::OpenDialog;
    auto* window = TFOVater::CreateForm<TFOAbfragengenerator>();
    window->SetStoredFolder(dir.path());
    const QString file = workbook("fenster.xlsx", {kObjekte, kKunden});
    TFOAbfragengenerator::OpenDialog = [&](const QString& title, const QString&, const QString&, const QString& folder) {
        EXPECT_EQ(title, s("Excelauswertung öffnen"));
        EXPECT_EQ(folder, dir.path());
        return file;
    };
    // The window is never shown here, and isVisible would be false for every child; isHidden tells
    // whether the button itself was hidden.
    EXPECT_TRUE(window->BtnExecute()->isHidden());
    window->findChild<QPushButton*>(s("TBLaden"))->click();
    EXPECT_FALSE(window->BtnExecute()->isHidden());
    EXPECT_EQ(window->LBTables()->count(), 2);
    window->BtnExecute()->click();
    // The click runs both queries before it returns, so the buttons must be back in their resting
    // state by now.
    EXPECT_FALSE(window->BtnExecute()->isHidden());
    EXPECT_TRUE(window->BtnCancel()->isHidden());
    // The label keeps the name of the last query run.
    EXPECT_EQ(window->LblTabName()->text(), s("Kunden"));
    delete window;
    TFOAbfragengenerator::OpenDialog = realDialog;
}

TEST_F(AbfragengeneratorTest, TheOpenDialogStartsInTheFolderOfTheLastWorkbook)
{
    QTemporaryDir registryDir;
    // Sends the stored settings to a temporary folder, so that neither the user's own settings nor
    // those of another test play a part.
    Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
    const auto realDialog = TFOAbfragengenerator::OpenDialog;
    QTemporaryDir other;
    const QString file = workbook("ordner.xlsx", {kObjekte});
    QStringList folders;
    TFOAbfragengenerator::OpenDialog = [&](const QString&, const QString&, const QString&, const QString& folder) {
        folders << folder;
        return file;
    };
    auto* window = TFOVater::CreateForm<TFOAbfragengenerator>();
    window->SetStoredFolder(other.path());
    window->show(); // nothing stored yet: the folder set stays
    window->findChild<QPushButton*>(s("TBLaden"))->click();
    window->hide(); // the placement is stored with the dialog's folder
    delete window;

    // A new window without SetStoredFolder, so the folder it passes to the dialog can only come
    // from what the first window stored.
    window = TFOVater::CreateForm<TFOAbfragengenerator>();
    window->show();
    window->findChild<QPushButton*>(s("TBLaden"))->click();
    delete window;
    TFOAbfragengenerator::OpenDialog = realDialog;
    // The empty folder ends the redirection before the temporary directory is deleted.
    Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    // The first dialog starts in the folder set by hand, the second in that of the workbook chosen
    // in the first.
    EXPECT_EQ(folders, (QStringList{other.path(), QFileInfo(file).absolutePath()}));
}
