// The list grids over a real database: the delimited export read back by Python's csv module, range
// selection with Shift, sorting through the handlers of the data set classes, stored column layouts,
// the printed table and the filler menu.
#include "ZPControlTestSupport.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "components/grids/ZPGridSort.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

using namespace zptest;

namespace {

// One database serves the whole suite. Data sets and transactions take its address, so it has to
// outlive them. Rows committed by one test stay for the tests after it: the lookup test changes
// ADRESSE for good, while KUNDE is read but not written, so its expected values hold in whatever
// order the tests run.
std::unique_ptr<fb::testing::TempDatabase> tablesDb;

// A data set class of its own: it has its own class name and therefore no sort handler.
class TZPDataSetChild : public TZPDataSet
{
    Q_OBJECT
public:
    using TZPDataSet::TZPDataSet;
};

// The fixture puts a fresh transaction, data set slot and data source between the shared database
// and the grids. Grids point at source, source points at the set in ds, and the set points at tr;
// none of these links owns its target, which fixes the order of work in TearDown.
class GridTablesTest : public ControlTest
{
protected:
    static void SetUpTestSuite()
    {
        tablesDb = std::make_unique<fb::testing::TempDatabase>();
        auto& db = tablesDb->db();
        db.executeImmediate(QStringLiteral("CREATE TABLE KUNDE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                           "ORT VARCHAR(40), BETRAG NUMERIC(15,2))"));
        // The tests have results worked out from these rows. Huber and Auer occur twice with
        // different towns, so a second sort item has an effect, and Graz occurs twice for the
        // filter. The amounts add up to 38.5 with the NULL left out, and the keys to 21. Changing
        // a row means recalculating those expectations.
        const char* rows[] = {"1, 'Huber', 'Wien', 10", "2, 'Auer', 'Graz', 20", "3, 'Huber', 'Linz', NULL",
                              "4, 'Zach', 'Graz', 5.5", "5, 'Auer', 'Bregenz', 1", "6, 'Maier', 'Wels', 2"};
        for (const char* r : rows)
            db.executeImmediate(QStringLiteral("INSERT INTO KUNDE VALUES (%1)").arg(QLatin1String(r)));
        // LEER gets no rows, so it stands for the empty result in the export and selection tests.
        db.executeImmediate(QStringLiteral("CREATE TABLE LEER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
        db.executeImmediate(
            QStringLiteral("CREATE TABLE ORTSCHAFT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
        // Address 1 points at Graz through key 20, and address 2 has no town. The lookup test
        // needs both: a record whose entry is preselected and one with nothing to select.
        db.executeImmediate(
            QStringLiteral("CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, ORT_ID INTEGER)"));
        for (const char* r : {"ORTSCHAFT VALUES (10, 'Wien')", "ORTSCHAFT VALUES (20, 'Graz')",
                              "ORTSCHAFT VALUES (30, 'Bregenz')", "ADRESSE VALUES (1, 20)",
                              "ADRESSE VALUES (2, NULL)"})
            db.executeImmediate(QStringLiteral("INSERT INTO %1").arg(QLatin1String(r)));
    }
    static void TearDownTestSuite() { tablesDb.reset(); }

    void SetUp() override
    {
        ControlTest::SetUp();
        // Registry access for the current user goes to a temporary folder. A new fixture object,
        // and so a new folder, exists for each test, which keeps a stored layout from leaking into
        // the next test.
        Registry::setRootFolder(RegistryRoot::CurrentUser, regDir.path().toStdString());
        // This handler and the sort log below are global and capture this fixture, so TearDown has
        // to clear them before the object goes.
        TZPDBGrid::InformationBox() = [this](const QString& t) { infos << t; };
        SetZPSortFailureLog([this](const QString& t) { sortFailures << t; });
        tr = std::make_unique<fb::Transaction>(tablesDb->db(), fb::TransactionOptions::readCommitted(false));
        tr->start();
    }

    void TearDown() override
    {
        // The order runs from user to used: first the grids, which refer to source, then source
        // lets go of the set, then the set goes, and its transaction last. findChildren returns a
        // list of its own, so deleting children inside the loop does not disturb the iteration.
        for (QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
        source.SetDataSet(nullptr);
        ds.reset();
        tr.reset();
        SetZPSortFailureLog({});
        TZPDBGrid::InformationBox() = {};
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        ControlTest::TearDown();
    }

    // Opens a query on KUNDE, or on whatever select is given, and makes it the set behind source.
    // D picks the data set class, which matters because sort handlers are found by class. The
    // returned pointer is owned by ds and dies with the next call or in TearDown. The default
    // statement ends in ORDER BY K.ID, the clause the sort tests start from.
    template <class D = TZPDataSet> D* openKunde(const QString& select = QStringLiteral(
                                                     "SELECT K.ID, K.NAME, K.ORT, K.BETRAG FROM KUNDE K ORDER BY K.ID"))
    {
        auto set = std::make_unique<D>();
        D* raw = set.get();
        set->SetDatabase(&tablesDb->db());
        set->SetTransaction(tr.get());
        set->SetSelectSQL(select);
        ds = std::move(set);
        source.SetDataSet(ds.get());
        ds->Open();
        return raw;
    }

    // The grid becomes a child of window, so TearDown removes it unless the test deletes it
    // sooner. The fixed size gives the rows room for tests that click on them.
    template <class G> G* addGrid()
    {
        G* g = window.Add<G>();
        g->SetDataSource(&source);
        g->resize(500, 300);
        return g;
    }

    // Reads one field over the whole set in its current order. The walk loses the current record
    // and leaves the set on the first one, so a test that cares about the position must check it
    // before calling this.
    QStringList column(data::DataSet& set, const char* field)
    {
        QStringList values;
        set.First();
        while (!set.Eof()) {
            values << set.FieldByName(QLatin1String(field))->AsString();
            set.Next();
        }
        set.First();
        return values;
    }

    QTemporaryDir regDir;
    QStringList infos, sortFailures;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<data::DataSet> ds;
    TZPDataSource source;
};

// ------------------------------------------------------------------------------------------- export

// The rows of a delimited file as Python's csv module reads them.
QJsonArray readWithPythonCsv(const QString& file, const QString& delimiter, bool quoting)
{
    // A separate parser reads the file, so a mistake shared by the grid's writer and a reader
    // written here could not hide. newline='' hands line breaks inside quoted fields to the csv
    // module unchanged, and cp1252 is the encoding the export is expected to use.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,json,sys\n"
                                 "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], quoting=%1))))")
                      .arg(quoting ? QStringLiteral("csv.QUOTE_MINIMAL") : QStringLiteral("csv.QUOTE_NONE")),
                  file, delimiter});
    // A timeout or a Python error gives an empty array. Callers expect at least the header row, so
    // their size check fails instead of passing on no data.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// One export run. delimiter and separator name the same character, once for the grid and once for
// the reader. literal switches quoting on both sides, and records counts the data rows without the
// header.
struct ExportCase
{
    const char* name;
    const char* select;
    TZPDBGrid::TExportDelimiter delimiter;
    const char* separator;
    bool literal;
    bool indicator;
    int records;
};

TEST_F(GridTablesTest, EveryExportedLineHasTheHeadersFieldsAndQuotedValuesComeBackUnchanged)
{
    // Each case aims at a different way to lose a field: no records, a NULL in the first column, a
    // double quote and an umlaut inside a value, a hidden row indicator, and a separator that is
    // itself the quote character.
    const ExportCase cases[] = {
        {"empty set: header only", "SELECT ID, NAME FROM LEER", TZPDBGrid::TExportDelimiter::Semicolon, ";", true,
         true, 0},
        {"null number first", "SELECT BETRAG, NAME, ORT FROM KUNDE ORDER BY BETRAG NULLS FIRST",
         TZPDBGrid::TExportDelimiter::Semicolon, ";", true, true, 6},
        {"quote inside a value", "SELECT ID, NAME || ' \"der Ältere\"' AS NAME FROM KUNDE ORDER BY ID",
         TZPDBGrid::TExportDelimiter::Comma, ",", true, false, 6},
        {"pipe, indicator hidden", "SELECT ID, NAME, BETRAG FROM KUNDE ORDER BY ID", TZPDBGrid::TExportDelimiter::Pipe,
         "|", true, false, 6},
        {"quote as separator", "SELECT ID, BETRAG FROM KUNDE ORDER BY ID", TZPDBGrid::TExportDelimiter::Quote, "\"",
         false, true, 6},
    };
    QTemporaryDir out;
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        openKunde(QString::fromUtf8(c.select));
        auto* grid = addGrid<TZPDBGrid>();
        grid->verticalHeader()->setVisible(c.indicator);
        grid->ExportDelimiter = c.delimiter;
        grid->ExportWithLiteral = c.literal;
        // The name is cut to five characters, so both quote cases write quote.Dat. The later
        // export must replace the earlier file; appended to it, the file would hold 14 line ends
        // instead of 7.
        const QString file = out.filePath(QString::fromLatin1(c.name).left(5) + QStringLiteral(".Dat"));
        QString asked;
        // The handler receives the suggested path by reference and replaces it, which sends the
        // export to the temporary folder. The suggestion is kept in asked, to be checked after the
        // export.
        grid->OnGetFilename = [&](int typ, QString& name) {
            EXPECT_EQ(typ, 1);
            asked = name;
            name = file;
        };
        infos.clear();
        grid->ExportToFile();
        EXPECT_TRUE(asked.endsWith(QStringLiteral("DataExport.Dat")));
        ASSERT_EQ(infos, QStringList{QStringLiteral("Tabelle wurde exportiert in Datei: ") + file});

        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // None of these values holds a line break, so the count of line ends is the header plus
        // one per record: 1 for the empty set, 7 for six customers.
        EXPECT_EQ(bytes.count("\r\n"), c.records + 1);
        // With the double quote as separator the reader cannot also treat it as the quote
        // character, so literal is false there and the csv module reads with QUOTE_NONE.
        const QJsonArray rows = readWithPythonCsv(file, QString::fromLatin1(c.separator), c.literal);
        ASSERT_EQ(rows.size(), c.records + 1);
        const int fields = rows[0].toArray().size();
        EXPECT_EQ(fields, grid->ColumnCount());
        for (int r = 1; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].toArray().size(), fields) << "line " << r;
            for (int col = 0; col < fields; ++col) {
                // Record numbers start at 1 and row 0 of the file is the header, so file row r
                // belongs to record r without an offset.
                ds->SetRecNo(r);
                EXPECT_EQ(rows[r].toArray()[col].toString(), grid->ColumnField(col)->AsString());
            }
        }
        // The next round's openKunde destroys the set this grid shows, so the grid goes first and
        // a single grid hangs on source at a time.
        delete grid;
    }
}

// Every CSV reader must get a row's fields back: a text that holds the separator, a double quote or a
// line break is quoted with its quotes doubled, also with literals off and for fixed-length text.
TEST_F(GridTablesTest, TextsHoldingTheSeparatorAQuoteOrALineBreakAreQuoted)
{
    // line is the exact text expected in the file, and fields is what a reader must make of it.
    // Checking both catches a file that can be read back but is quoted differently from what was
    // agreed.
    struct Case
    {
        const char* name;
        const char* select;
        bool literal;
        QByteArray line;
        QStringList fields;
    };
    // RDB$DATABASE is Firebird's system table with a single row, so the select yields one record.
    // Bare string literals have the fixed-length CHAR type there, which is why the variable-length
    // cases need a CAST.
    const char* const literals = "SELECT 'a;b' AS A, 'x\"y' AS B, 'plain' AS C FROM RDB$DATABASE";
    // x"y has to appear as "x""y", while plain stays bare in all four cases, even in the one with
    // literals on.
    const Case cases[] = {
        {"fixed-length text, literals on",
         literals,
         true,
         "\"a;b\";\"x\"\"y\";plain",
         {"a;b", "x\"y", "plain"}},
        {"fixed-length text, literals off",
         literals,
         false,
         "\"a;b\";\"x\"\"y\";plain",
         {"a;b", "x\"y", "plain"}},
        {"variable-length text, literals off",
         "SELECT CAST('a;b' AS VARCHAR(9)) AS A, CAST('x\"y' AS VARCHAR(9)) AS B, "
         "CAST('plain' AS VARCHAR(9)) AS C FROM RDB$DATABASE",
         false,
         "\"a;b\";\"x\"\"y\";plain",
         {"a;b", "x\"y", "plain"}},
        {"line break, literals off",
         "SELECT CAST('zwei' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Zeilen' AS VARCHAR(20)) AS A, 'b' AS B, "
         "'plain' AS C FROM RDB$DATABASE",
         false,
         "\"zwei\r\nZeilen\";b;plain",
         {"zwei\r\nZeilen", "b", "plain"}},
    };
    QTemporaryDir out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openKunde(QString::fromUtf8(c.select));
        auto* grid = addGrid<TZPDBGrid>();
        grid->ExportWithLiteral = c.literal;
        const QString file = out.filePath(QStringLiteral("zeile.csv"));
        // Writes straight to the given path with the given separator, so this test needs no
        // OnGetFilename handler.
        grid->WriteExportFile(file, QStringLiteral(";"));

        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("A;B;C\r\n") + c.line + "\r\n");
        // Quoting is on for the reader even where the grid's literals are off, because the
        // necessary quotes are written regardless. For the line break case, two rows instead of
        // three show that the break stayed inside its field.
        const QJsonArray rows = readWithPythonCsv(file, QStringLiteral(";"), true);
        ASSERT_EQ(rows.size(), 2);
        QStringList read;
        for (const QJsonValue& v : rows[1].toArray())
            read << v.toString();
        EXPECT_EQ(read, c.fields);
        delete grid;
    }
}

// ---------------------------------------------------------------------------------------- selection

TEST_F(GridTablesTest, ShiftClickSelectsTheRangeAndCtrlAddsItToTheSelection)
{
    openKunde();
    auto* grid = addGrid<TZPDBGrid>();
    Show();
    // Clicks the centre of a cell in column 1. Rows count from 0 here and record numbers from 1.
    // visualRect needs a laid-out grid, so Show comes before the first click.
    auto click = [&](int row, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods,
                          grid->visualRect(grid->model()->index(row, 1)).center());
    };
    EXPECT_EQ(grid->GetSelectedRecNos(), QString());
    click(1, {});
    // The plain click on row 1 is the anchor and the Shift click on row 4 the other end, so
    // records 2 to 5 are selected and record 5 becomes current.
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_EQ(grid->GetSelectedRecNos(), QStringLiteral(" 2 , 3 , 4 , 5 "));
    EXPECT_TRUE(grid->RowSelected(1) && grid->RowSelected(4) && !grid->RowSelected(0));

    grid->ClearSelection();
    // Clearing the selection does not move the current record, so this still acts on record 5. The
    // plain click that follows goes to record 1 and leaves the selection of record 5 as it was.
    grid->SetCurrentRowSelected(true); // row 5 alone
    click(0, {});
    EXPECT_EQ(grid->GetSelectedRecNos(), QStringLiteral(" 5 "));
    click(3, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(grid->GetSelectedRecNos(), QStringLiteral(" 1 , 2 , 3 , 5 "));

    grid->ClearSelection();
    EXPECT_EQ(grid->GetSelectedRecNos(), QString());
    grid->SelectAll();
    EXPECT_EQ(grid->SelectedBookmarks().size(), 6);
    // Inverting a full selection must leave nothing, which shows that SelectAll had reached all
    // six records.
    grid->InvertSelection();
    EXPECT_TRUE(grid->SelectedBookmarks().isEmpty());
}

TEST_F(GridTablesTest, SelectAllOnAnEmptySetDoesNothingAndResizeMovesABlock)
{
    // With no records there is no bookmark to take, so both calls must leave the selection empty.
    openKunde(QStringLiteral("SELECT ID, NAME FROM LEER"));
    auto* empty = addGrid<TZPDBGrid>();
    empty->SelectAll();
    empty->InvertSelection();
    EXPECT_TRUE(empty->SelectedBookmarks().isEmpty());
    EXPECT_EQ(empty->GetSelectedRecNos(), QString());
    delete empty;

    openKunde();
    auto* grid = addGrid<TZPDBGrid>();
    // Records 3 and 4 are the starting block for the resizing steps, which build on one another.
    ds->SetRecNo(3);
    grid->SetCurrentRowSelected(true);
    ds->SetRecNo(4);
    grid->SetCurrentRowSelected(true);
    // before moves the upper edge and after the lower one; positive numbers grow the block and
    // negative ones shrink it. From 3-4, (1, 0) gives 2-4, (0, 2) gives 2-6, (-1, -2) gives 3-4
    // again, and (0, 9) stops at record 6 because the set ends there.
    struct Step
    {
        int before, after;
        const char* recNos;
    } steps[] = {{1, 0, " 2 , 3 , 4 "}, {0, 2, " 2 , 3 , 4 , 5 , 6 "}, {-1, -2, " 3 , 4 "}, {0, 9, " 3 , 4 , 5 , 6 "}};
    for (const Step& s : steps) {
        grid->ResizeSelection(s.before, s.after);
        EXPECT_EQ(grid->GetSelectedRecNos(), QString::fromLatin1(s.recNos)) << s.before << "/" << s.after;
    }
}

// ------------------------------------------------------------------------------------------ sorting

TEST_F(GridTablesTest, OrderTextItemsAndTheSameOrderRule)
{
    // The items mix blanks around commas, table prefixes and both cases of the direction word. The
    // prefix is dropped, so K.NAME becomes NAME, and a missing direction means ascending.
    const QList<TZPSortItem> items = ZPParseOrderText(QStringLiteral("K.NAME DESC, ORT ,x.ID asc, BETRAG desc"));
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].FieldName, QStringLiteral("NAME"));
    EXPECT_TRUE(items[0].Descending);
    EXPECT_EQ(items[1].FieldName, QStringLiteral("ORT"));
    EXPECT_FALSE(items[1].Descending);
    EXPECT_FALSE(items[2].Descending);
    EXPECT_TRUE(items[3].Descending);
    // Two order texts are equal when they differ in letter case and blanks, but the sequence of
    // the items and their directions count. The server sort relies on this to avoid a needless
    // reopen.
    EXPECT_TRUE(ZPSameOrder(QStringLiteral("k.name desc,ORT"), QStringLiteral(" K.NAME DESC , ort ")));
    EXPECT_FALSE(ZPSameOrder(QStringLiteral("NAME,ORT"), QStringLiteral("ORT,NAME")));
    EXPECT_FALSE(ZPSameOrder(QStringLiteral("NAME"), QStringLiteral("NAME DESC")));
}

TEST_F(GridTablesTest, NameDescOrtSortsADataSetPerItemAndAMemoryTableInOneDirection)
{
    openKunde();
    auto* grid = addGrid<TZPXDBGrid>();
    grid->SetKeyFields(QStringLiteral("ID"));
    ds->SetRecNo(4); // Zach
    int updated = 0;
    grid->OnOrderUpdated = [&] { ++updated; };
    ASSERT_TRUE(ZPChangeGridOrder(*grid, QStringLiteral("K.NAME DESC, ORT")));
    // Names descend and towns ascend within a name: Zach Graz, Maier Wels, Huber Linz, Huber Wien,
    // Auer Bregenz, Auer Graz. A single direction for both items would put Wien before Linz.
    EXPECT_EQ(column(*ds, "ORT"), (QStringList{"Graz", "Wels", "Linz", "Wien", "Bregenz", "Graz"}));
    EXPECT_EQ(updated, 1);
    // The statement still orders by K.ID, so the rows were sorted in memory and the server was not
    // asked again.
    EXPECT_EQ(static_cast<fb::FibDataSet*>(ds.get())->OrderClause(), QStringLiteral("K.ID"));

    TZPMemoryData mem;
    mem.FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 40);
    mem.FieldDefs().Add(QStringLiteral("ORT"), data::FieldType::String, 40);
    mem.CreateDataSet();
    for (auto [n, o] : {std::pair{"Huber", "Wien"}, {"Auer", "Graz"}, {"Huber", "Linz"}, {"Auer", "Bregenz"}})
        mem.AppendRecord({QString::fromUtf8(n), QString::fromUtf8(o)});
    TZPDataSource memSource;
    memSource.SetDataSet(&mem);
    grid->SetDataSource(&memSource);
    // The key field set above is ID, which the memory table does not have.
    grid->SetKeyFields({});
    ASSERT_TRUE(ZPChangeGridOrder(*grid, QStringLiteral("K.NAME DESC, ORT")));
    // A memory table sorts its items in one direction, here descending as the first item asks, so
    // the towns descend too: Huber Wien, Huber Linz, Auer Graz, Auer Bregenz. The marker text
    // reports the direction actually used for ORT, not the one requested.
    EXPECT_EQ(column(mem, "ORT"), (QStringList{"Wien", "Linz", "Graz", "Bregenz"}));
    EXPECT_EQ(mem.SortText(), QStringLiteral("NAME;ORT DESC"));
    EXPECT_EQ(grid->MarkerOrderText(), QStringLiteral("NAME DESC,ORT DESC"));
    // mem and memSource are locals and end with this test, but the grid lives until TearDown, so
    // it has to let go of them here.
    grid->SetDataSource(nullptr);
}

TEST_F(GridTablesTest, TheServerOrderIsRewrittenKeptAndRestoredWhenItFails)
{
    TZPDataSet* set = openKunde();
    auto* grid = addGrid<TZPXDBGrid>();
    // Without local sorting a new order goes into the ORDER BY of the statement and the set is
    // reopened. AfterOpen counts those reopenings.
    grid->SetLocalSorting(false);
    grid->SetKeyFields(QStringLiteral("ID"));
    int opens = 0;
    set->AfterOpen = [&](data::DataSet&) { ++opens; };

    ZPChangeGridOrder(*grid, QStringLiteral(" k.id "));
    EXPECT_EQ(opens, 0) << "the same order does not reopen";

    // Under K.ORT DESC the second row is record 6, Wels, and the first is record 1. Being on ID 2
    // afterwards therefore proves that the grid searched for the key and did not just restore the
    // row number.
    ds->SetRecNo(2); // Auer, Graz
    ZPChangeGridOrder(*grid, QStringLiteral("K.ORT DESC"));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(set->OrderClause(), QStringLiteral("K.ORT DESC"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID"))->AsInteger(), 2) << "back on the same key";
    // Closing and opening by hand shows that the new order stays with the data set and was not
    // used for one opening only.
    set->Close();
    set->Open();
    EXPECT_EQ(column(*ds, "ORT").first(), QStringLiteral("Wien"));

    const QStringList before = column(*ds, "ID");
    grid->SetMarkerOrderText(QStringLiteral("K.ORT DESC"));
    // The server rejects the unknown column. The set must then be open again with its former
    // clause, rows and marker, and the failure goes to the log handler alone. The marker reads
    // back without the prefix K.
    ZPChangeGridOrder(*grid, QStringLiteral("NICHTDA"));
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(set->OrderClause(), QStringLiteral("K.ORT DESC"));
    EXPECT_EQ(column(*ds, "ID"), before);
    EXPECT_EQ(grid->MarkerOrderText(), QStringLiteral("ORT DESC"));
    EXPECT_EQ(sortFailures.size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << "a failed sort shows no message";

    set->Close();
    ZPChangeGridOrder(*grid, QStringLiteral("NAME"));
    EXPECT_FALSE(ds->Active()) << "a closed set stays closed";
}

TEST_F(GridTablesTest, ACalculatedColumnOfAMemoryTableIsRefusedAndADerivedClassIsNotSorted)
{
    TZPMemoryData mem;
    mem.FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 40);
    mem.AddField<data::StringField>(QStringLiteral("NAME2"), data::FieldKind::Calculated);
    mem.CreateDataSet();
    mem.AppendRecord({QStringLiteral("B")});
    mem.AppendRecord({QStringLiteral("A")});
    // The stored text matches the order in which B and A were appended. The refusal must leave
    // both alone, so neither the text nor the rows may change when the calculated column is asked
    // for.
    mem.StoreSortText(QStringLiteral("NAME DESC"));
    TZPDataSource memSource;
    memSource.SetDataSet(&mem);
    auto* grid = addGrid<TZPXDBGrid>();
    grid->SetDataSource(&memSource);
    ZPChangeGridOrder(*grid, QStringLiteral("NAME2"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Die Sortierung nach dieser Spalte ist leider nicht möglich!")});
    EXPECT_EQ(mem.SortText(), QStringLiteral("NAME DESC"));
    EXPECT_EQ(column(mem, "NAME"), (QStringList{"B", "A"}));
    grid->SetDataSource(nullptr);

    // This class has the same data and base class but no handler registered under its own name, so
    // the call returns false and the rows keep their ID order.
    openKunde<TZPDataSetChild>();
    grid->SetDataSource(&source);
    EXPECT_FALSE(ZPChangeGridOrder(*grid, QStringLiteral("NAME DESC")));
    EXPECT_EQ(column(*ds, "ID"), (QStringList{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(GridTablesTest, InMemoryOrderOfAsciiDataEqualsTheServersOrder)
{
    // No order leaves ties, since each pair of values occurs once; otherwise the two sides could
    // differ legitimately. BETRAG holds one NULL, so the in-memory sort also has to put it where
    // the server does.
    for (const char* order : {"NAME, ORT", "ORT DESC, ID", "NAME DESC, ORT DESC", "BETRAG, ID"}) {
        SCOPED_TRACE(order);
        openKunde(QStringLiteral("SELECT ID, NAME, ORT, BETRAG FROM KUNDE ORDER BY ") + QLatin1String(order));
        const QStringList server = column(*ds, "ID");
        openKunde();
        auto* grid = addGrid<TZPXDBGrid>();
        ZPChangeGridOrder(*grid, QLatin1String(order));
        EXPECT_EQ(column(*ds, "ID"), server);
        delete grid;
    }
}

TEST_F(GridTablesTest, ATitleClickTogglesTheMarkerAndSorts)
{
    openKunde();
    auto* grid = addGrid<TZPXDBGrid>();
    const int ort = 2;
    ASSERT_EQ(grid->ColumnField(ort)->FieldName(), QStringLiteral("ORT"));
    // The first click on a title sorts ascending and the second descending, so the first town
    // changes from Bregenz to Wien. The sort indicator must sit on the clicked column.
    grid->TitleClick(ort);
    EXPECT_EQ(grid->MarkerOrderText(), QStringLiteral("ORT"));
    EXPECT_EQ(column(*ds, "ORT").first(), QStringLiteral("Bregenz"));
    grid->TitleClick(ort);
    EXPECT_EQ(grid->MarkerOrderText(), QStringLiteral("ORT DESC"));
    EXPECT_EQ(column(*ds, "ORT").first(), QStringLiteral("Wien"));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), ort);
}

// ------------------------------------------------------------------------------ layouts and printing

// The text of a PDF file as pdftotext lays it out.
QString pdfText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A timeout gives an empty text, in which a check for an absent word succeeds. Callers
    // therefore also look for words that must be present.
    if (!text.waitForFinished(60000)) return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

TEST_F(GridTablesTest, AHiddenAndAMovedColumnSurviveANewGridUnderTheSameSection)
{
    openKunde();
    TZPAppStorage storage;
    storage.SetRoot(QStringLiteral("Ruvexa"));
    {
        auto* grid = addGrid<TZPXDBGrid>();
        grid->SetLayoutSection(QStringLiteral("Kontobeleg"));
        // This is a list of its own, so changes to it reach the grid only through SetColumns.
        QList<TZPGridColumn> columns = grid->EffectiveColumns();
        columns[1].Visible = false; // NAME hidden
        columns.move(3, 0);         // BETRAG first: BETRAG, ID, NAME, ORT
        // Index 1 meant NAME before the move and means ID after it, so these statements cannot be
        // reordered.
        columns[1].Printed = false; // ID
        grid->SetColumns(columns);
        grid->SaveLayout(storage);
        // With the first grid gone, the second can know the layout only from storage.
        delete grid;
    }
    EXPECT_TRUE(storage.ValueStored(QStringLiteral("Kontobeleg"), QStringLiteral("Count")));
    EXPECT_EQ(storage.KeyOf(QStringLiteral("Kontobeleg")), QStringLiteral("\\Ruvexa\\Kontobeleg"));
    auto* again = addGrid<TZPXDBGrid>();
    again->SetLayoutSection(QStringLiteral("Kontobeleg"));
    ASSERT_TRUE(again->LoadLayout(storage));
    QStringList shown;
    // ColumnCount and ColumnField work on the shown columns alone, which is why the hidden NAME
    // leaves no gap in the numbering.
    for (int c = 0; c < again->ColumnCount(); ++c) shown << again->ColumnField(c)->FieldName();
    EXPECT_EQ(shown, (QStringList{"BETRAG", "ID", "ORT"}));

    // the printed table holds the print columns only
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("Tabelle.pdf"));
    again->PrintToPdf(pdf);
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("BETRAG")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Bregenz")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Huber"))) << "hidden on screen, printed all the same";
    // Visible and Printed are independent: ID is on the screen but not on paper, NAME the other
    // way round. The search is case sensitive, and neither the other titles nor the data contain
    // these two capitals.
    EXPECT_FALSE(printed.contains(QStringLiteral("ID"))) << printed.toStdString();
}

TEST_F(GridTablesTest, TheDefaultFillerMenuComesBackWhenAFormsMenuGoes)
{
    openKunde();
    auto* grid = addGrid<TZPXDBGrid>();
    QMenu* standard = grid->FillerMenu();
    ASSERT_EQ(standard->objectName(), QStringLiteral("DefaultFillerMenu"));
    QStringList items;
    for (QAction* a : standard->actions()) items << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(items, (QStringList{"SPALTEN=Sichtbare Spalten festlegen", "DRUCKSPALTEN=Druckbare Spalten festlegen",
                                  "VORANSICHT=Tabelle drucken"}));
    auto* own = new QMenu(&window);
    grid->SetFillerMenu(own);
    EXPECT_EQ(grid->FillerMenu(), own);
    // The form's menu is destroyed without being taken from the grid first, as happens when a form
    // closes. The grid must notice and fall back to the same default menu object as before, not to
    // a new one.
    delete own;
    EXPECT_EQ(grid->FillerMenu(), standard);
}

TEST_F(GridTablesTest, TheTotalsRowSumsTheShownRows)
{
    openKunde();
    auto* grid = addGrid<TZPXDBGrid>();
    grid->SetShowTotals(true);
    // The NULL amount is skipped: 10 + 20 + 5.5 + 1 + 2 gives 38,50. A text column has no total.
    EXPECT_EQ(grid->TotalText(3), QStringLiteral("38,50"));
    EXPECT_EQ(grid->TotalText(0), QStringLiteral("21"));
    EXPECT_EQ(grid->TotalText(1), QString());
    ds->SetFilter(QStringLiteral("ORT = 'Graz'"));
    ds->SetFiltered(true);
    // The filter leaves the two Graz rows, 20 and 5.5, so the total follows what is shown and not
    // the whole table.
    EXPECT_EQ(grid->TotalText(3), QStringLiteral("25,50"));
    // The number is FFFBF0 in hexadecimal with red in the lowest byte, so the bytes turn round to
    // red F0, green FB and blue FF.
    EXPECT_EQ(ZPGridColor(16776176), QColor(0xF0, 0xFB, 0xFF));
}

TEST_F(GridTablesTest, TheCellEditorWritesTheFieldAndEnterMovesOnAsTab)
{
    TZPMemoryData mem;
    mem.FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 40);
    mem.FieldDefs().Add(QStringLiteral("ORT"), data::FieldType::String, 40);
    mem.FieldDefs().Add(QStringLiteral("PLZ"), data::FieldType::String, 5);
    mem.CreateDataSet();
    mem.AppendRecord({QStringLiteral("Huber"), QStringLiteral("Wien"), QStringLiteral("1010")});
    mem.AppendRecord({QStringLiteral("Zach"), QStringLiteral("Graz"), QStringLiteral("8010")});
    mem.First();
    TZPDataSource memSource;
    memSource.SetDataSet(&mem);
    auto* grid = window.Add<TZPDBGrid>();
    grid->SetDataSource(&memSource);
    QList<TZPGridColumn> columns = grid->EffectiveColumns();
    // The pick list turns the editor of ORT into a pure selection, while NAME and PLZ stay free
    // text. The loop below needs both kinds.
    columns[1].PickList = QStringList{"Graz", "Linz", "Wien"};
    grid->SetColumns(columns);
    Show();
    grid->setCurrentIndex(grid->model()->index(0, 0));

    struct Cell
    {
        int column;
        const char* typed;
        const char* field;
        const char* stored;
    } cells[] = {{0, "Auer", "NAME", "Auer"}, {1, "Linz", "ORT", "Linz"}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.field);
        // the Enter of the first cell made the second current
        EXPECT_EQ(grid->currentIndex().column(), c.column);
        grid->edit(grid->currentIndex());
        auto* editor = grid->findChild<TZPDBInplaceEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->isEditable(), c.column == 0) << "a pick list offers its values only";
        if (editor->isEditable())
            editor->setEditText(QLatin1String(c.typed));
        else
            editor->setCurrentIndex(editor->findText(QLatin1String(c.typed)));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt removes a closed editor by a deferred delete. Handling it at once keeps the next
        // findChild from returning the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(mem.FieldByName(QLatin1String(c.field))->AsString(), QLatin1String(c.stored));
        EXPECT_EQ(grid->currentIndex().column(), c.column + 1) << "Enter went on as Tab";
    }
    // Enter in the last cell of a row goes on to the next record, the edited one posted; Shift+Enter
    // goes back
    grid->edit(grid->currentIndex());
    auto* last = grid->findChild<TZPDBInplaceEdit*>();
    ASSERT_NE(last, nullptr);
    last->setEditText(QStringLiteral("1020"));
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Return in PLZ, the last column, wraps to the first cell of the second record. The set being
    // back in Browse shows that leaving the record posted the new value.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
    EXPECT_EQ(mem.RecNo(), 2);
    EXPECT_EQ(mem.State(), data::DataSetState::Browse);
    grid->edit(grid->currentIndex());
    last = grid->findChild<TZPDBInplaceEdit*>();
    ASSERT_NE(last, nullptr);
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return, Qt::ShiftModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Shift+Return in the first cell of record 2 goes back to the last cell of record 1. The
    // current record follows, so the PLZ read next is the 1020 typed before.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 2));
    EXPECT_EQ(mem.FieldByName(QStringLiteral("PLZ"))->AsString(), QStringLiteral("1020"));
    grid->SetDataSource(nullptr);
}

TEST_F(GridTablesTest, AColumnMovedByItsTitleKeepsItsPlaceInTheStoredLayoutAndRaisesOnCustomize)
{
    openKunde();
    TZPAppStorage storage;
    storage.SetRoot(QStringLiteral("Ruvexa"));
    auto* grid = addGrid<TZPDBGrid>();
    grid->SetLayoutSection(QStringLiteral("Kontobeleg"));
    Show();
    QList<TZPGridColumn> columns = grid->EffectiveColumns();
    columns[1].Visible = false; // NAME hidden: ID, ORT, BETRAG on the screen
    grid->SetColumns(columns);
    // Index 2 counts shown columns, so the width goes to BETRAG. The unusual value makes it
    // recognisable after the move and after loading.
    grid->setColumnWidth(2, 111);
    QStringList events;
    grid->OnCustomize = [&] {
        QStringList shown;
        for (int c = 0; c < grid->ColumnCount(); ++c) shown << grid->ColumnField(c)->FieldName();
        events << shown.join(QLatin1Char(','));
    };
    // what dragging the title of BETRAG in front of ID does
    grid->horizontalHeader()->moveSection(2, 0);
    EXPECT_EQ(events, QStringList{QStringLiteral("BETRAG,ID,ORT")}) << "raised once, after the move";
    // The header's own shift is turned into a new column order in the model, so visual and logical
    // positions agree again. Otherwise ColumnField(0) and the first title would name different
    // columns.
    EXPECT_EQ(grid->horizontalHeader()->logicalIndex(0), 0) << "the header shows the model's order";
    EXPECT_EQ(grid->columnWidth(0), 111) << "the moved column keeps its width";
    QStringList listed;
    for (const TZPGridColumn& c : grid->EffectiveColumns()) listed << c.FieldName;
    // The full list was ID, NAME, ORT, BETRAG. The hidden NAME stays in second place, and the
    // shown columns fill the other places in their new order: BETRAG, then ID and ORT.
    EXPECT_EQ(listed, (QStringList{"BETRAG", "NAME", "ID", "ORT"})) << "the hidden column keeps its place";

    grid->horizontalHeader()->moveSection(0, 0);
    EXPECT_EQ(events.size(), 1) << "no move, no event";
    grid->SaveLayout(storage);
    // The layout saved by one grid class is loaded by the other, so both must share the stored
    // format, width included.
    auto* again = addGrid<TZPXDBGrid>();
    again->SetLayoutSection(QStringLiteral("Kontobeleg"));
    ASSERT_TRUE(again->LoadLayout(storage));
    ASSERT_EQ(again->ColumnCount(), 3);
    EXPECT_EQ(again->ColumnField(0)->FieldName(), QStringLiteral("BETRAG"));
    EXPECT_EQ(again->columnWidth(0), 111);
}

TEST_F(GridTablesTest, ALookupColumnDropsDownItsLookupRecordsAndWritesTheChosenKey)
{
    TZPDataSet orte;
    orte.SetDatabase(&tablesDb->db());
    orte.SetTransaction(tr.get());
    orte.SetSelectSQL(QStringLiteral("SELECT ID, NAME FROM ORTSCHAFT ORDER BY NAME"));
    orte.Open();
    // Parks the lookup set on Wien, its third record by name. The check of RecNo further down
    // shows that filling the list and finding keys did not move it.
    orte.Last();
    auto set = std::make_unique<TZPDataSet>();
    set->SetDatabase(&tablesDb->db());
    set->SetTransaction(tr.get());
    set->SetSelectSQL(QStringLiteral("SELECT ID, ORT_ID FROM ADRESSE ORDER BY ID"));
    set->SetUpdateSQL(QStringLiteral("UPDATE ADRESSE SET ORT_ID = :ORT_ID WHERE ID = :OLD_ID"));
    // The lookup field stores nothing itself: ORT_ID of the address is matched with ID in orte,
    // and the NAME found there is shown. It is added before Open. The raw pointer stays valid when
    // set moves into ds, because the object itself does not move.
    auto* ortName = set->AddField<data::StringField>(QStringLiteral("ORTNAME"), data::FieldKind::Lookup);
    ortName->SetLookupDataSet(&orte);
    ortName->SetKeyFields(QStringLiteral("ORT_ID"));
    ortName->SetLookupKeyFields(QStringLiteral("ID"));
    ortName->SetLookupResultField(QStringLiteral("NAME"));
    ds = std::move(set);
    source.SetDataSet(ds.get());
    ds->Open();
    auto* grid = addGrid<TZPDBGrid>();
    TZPGridColumn lookupColumn;
    lookupColumn.FieldName = QStringLiteral("ORTNAME");
    lookupColumn.DropDownRows = 2;
    TZPGridColumn idColumn;
    idColumn.FieldName = QStringLiteral("ID");
    grid->SetColumns({lookupColumn, idColumn});
    Show();

    // Editing starts on the row of the current record, as rows count from 0 and RecNo from 1. The
    // lookup is column 0 in the list given to SetColumns.
    auto editLookup = [&]() -> TZPDBInplaceEdit* {
        grid->setCurrentIndex(grid->model()->index(ds->RecNo() - 1, 0));
        grid->edit(grid->currentIndex());
        return grid->findChild<TZPDBInplaceEdit*>();
    };
    auto choose = [&](TZPDBInplaceEdit* editor, const char* text) {
        editor->setCurrentIndex(editor->findText(QLatin1String(text)));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    TZPDBInplaceEdit* editor = editLookup();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isEditable()) << "a lookup offers its records only";
    EXPECT_EQ(editor->maxVisibleItems(), 2);
    QStringList offered;
    for (int i = 0; i < editor->count(); ++i) offered << editor->itemText(i);
    EXPECT_EQ(offered, (QStringList{"Bregenz", "Graz", "Wien"}));
    EXPECT_EQ(editor->currentText(), QStringLiteral("Graz")) << "the record's own key is chosen";
    choose(editor, "Wien");
    // Choosing a name writes the key behind it: Wien has ID 10, so ORT_ID goes from 20 to 10 and
    // the lookup field shows the new name at once.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ORT_ID"))->AsInteger(), 10);
    EXPECT_EQ(ortName->AsString(), QStringLiteral("Wien"));
    EXPECT_EQ(grid->currentIndex().column(), 1) << "Enter went on as Tab";
    EXPECT_EQ(orte.RecNo(), 3) << "the lookup set stays on its record";
    ds->Post();

    // a record without a key has nothing chosen; a key field that cannot be written is left alone
    ds->Next();
    editor = editLookup();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentIndex(), -1);
    // With the key field read-only, choosing an entry must not even put the set into edit mode, so
    // it stays in Browse with the key still NULL.
    ds->FieldByName(QStringLiteral("ORT_ID"))->SetReadOnly(true);
    choose(editor, "Bregenz");
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("ORT_ID"))->IsNull());
    EXPECT_EQ(ds->State(), data::DataSetState::Browse);
    ds->FieldByName(QStringLiteral("ORT_ID"))->SetReadOnly(false);
    editor = editLookup();
    ASSERT_NE(editor, nullptr);
    choose(editor, "Bregenz");
    ds->Post();
    // The check below is given the database and not tr, so the changes have to be committed before
    // it can see them. Address 1 then holds 10 for Wien and address 2 holds 30 for Bregenz.
    tr->commit();
    EXPECT_EQ(fb::testing::firstColumn(tablesDb->db(), QStringLiteral("SELECT ORT_ID FROM ADRESSE ORDER BY ID")),
              (QVariantList{10, 30}));
    grid->SetDataSource(nullptr);
}

TEST_F(GridTablesTest, TheFillerMenusPreviewShowsTheLandscapePagesOfThePrintColumns)
{
    openKunde();
    auto* grid = addGrid<TZPXDBGrid>();
    QList<TZPGridColumn> columns = grid->EffectiveColumns();
    columns[0].Printed = false; // ID
    columns[2].Visible = false; // ORT: not on the screen, printed all the same
    grid->SetColumns(columns);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("Vorschau.pdf"));
    bool seen = false;
    // The preview is modal, so trigger does not return until the dialog closes. The timer is set
    // beforehand and fires inside the dialog's own event loop, where the lambda can inspect it.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        // A failed assertion here leaves the lambda and not the test. The flag seen carries the
        // result out, and the test stops on it before reading a file that was not written.
        ASSERT_NE(preview, nullptr);
        seen = true;
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        EXPECT_EQ(pages->orientation(), QPageLayout::Landscape);
        EXPECT_GE(pages->pageCount(), 1);
        // what the user prints from the preview
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(pdf);
        pages->print();
        // Closing the dialog ends its event loop and lets trigger return; without this the test
        // would hang.
        preview->reject();
    });
    QAction* item = grid->FillerMenu()->findChild<QAction*>(QStringLiteral("VORANSICHT"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(seen);
    const QString printed = pdfText(pdf);
    // Bregenz can only come from ORT, which is hidden on the screen, so its presence shows that
    // the preview follows the print columns.
    EXPECT_TRUE(printed.contains(QStringLiteral("BETRAG")) && printed.contains(QStringLiteral("Bregenz")))
        << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("ID"))) << printed.toStdString();
}

} // namespace

#include "ZPGridTablesTest.moc"
