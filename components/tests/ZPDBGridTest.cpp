// The list grid over a data set of a real database: rows and columns, the current row in both
// directions, following inserts and deletes, and the keys and double clicks it hands on.
#include "ZPControlTestSupport.h"

#include "components/grids/ColumnCaptions.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QHeaderView>
#include <memory>

using namespace zptest;

namespace {

std::unique_ptr<fb::testing::TempDatabase> gridDb;

class GridTest : public ControlTest
{
protected:
    static void SetUpTestSuite()
    {
        gridDb = std::make_unique<fb::testing::TempDatabase>();
        gridDb->db().executeImmediate(QStringLiteral("CREATE TABLE LEISTUNG (ID INTEGER NOT NULL PRIMARY "
                                                     "KEY, TEXT VARCHAR(40), BETRAG NUMERIC(15,2))"));
    }
    static void TearDownTestSuite() { gridDb.reset(); }

    void SetUp() override
    {
        ControlTest::SetUp();
        gridDb->db().executeImmediate(QStringLiteral("DELETE FROM LEISTUNG"));
        gridDb->db().executeImmediate(
            QStringLiteral("INSERT INTO LEISTUNG VALUES (1, 'Kehrung Fang', 12.5)"));
        gridDb->db().executeImmediate(QStringLiteral("INSERT INTO LEISTUNG VALUES (2, 'Überprüfung', 30)"));
        gridDb->db().executeImmediate(QStringLiteral("INSERT INTO LEISTUNG VALUES (3, 'Messung', NULL)"));
        tr = std::make_unique<fb::Transaction>(gridDb->db(), fb::TransactionOptions::readCommitted(false));
        tr->start();
        ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&gridDb->db());
        ds->SetTransaction(tr.get());
        ds->SetSelectSQL(QStringLiteral("SELECT ID, TEXT, BETRAG FROM LEISTUNG ORDER BY ID"));
        ds->SetInsertSQL(
            QStringLiteral("INSERT INTO LEISTUNG (ID, TEXT, BETRAG) VALUES (:ID, :TEXT, :BETRAG)"));
        ds->SetDeleteSQL(QStringLiteral("DELETE FROM LEISTUNG WHERE ID = :OLD_ID"));
        source.SetDataSet(ds.get());
        grid = window.Add<TZPXDBGrid>();
        grid->SetDataSource(&source);
        ds->Open();
        ds->FieldByName(QStringLiteral("ID"))->SetVisible(false);
        ds->FieldByName(QStringLiteral("TEXT"))->SetDisplayLabel(QStringLiteral("Leistung"));
    }

    void TearDown() override
    {
        delete grid;
        source.SetDataSet(nullptr);
        ds.reset();
        tr.reset();
        ControlTest::TearDown();
    }

    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
    int currentRow() const { return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1; }
    QString currentText() const { return ds->FieldByName(QStringLiteral("TEXT"))->AsString(); }

    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<TZPDataSet> ds;
    TZPDataSource source;
    TZPXDBGrid* grid = nullptr;
};

TEST_F(GridTest, ShowsTheVisibleFieldsOfEveryRecord)
{
    ASSERT_EQ(grid->model()->rowCount(), 3);
    ASSERT_EQ(grid->ColumnCount(), 2); // ID is hidden
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Leistung"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("BETRAG"));
    EXPECT_EQ(grid->ColumnField(1), ds->FieldByName(QStringLiteral("BETRAG")));
    const QString expected[3][2] = {{QStringLiteral("Kehrung Fang"), QStringLiteral("12,50 €")},
                                    {QStringLiteral("Überprüfung"), QStringLiteral("30,00 €")},
                                    {QStringLiteral("Messung"), QString()}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(cell(r, c), expected[r][c]) << r << "/" << c;
    EXPECT_EQ(currentRow(), 0);

    ds->Close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->ColumnCount(), 0);
}

// A list of whole rows titles the columns without a title of their own by the program's German names
// and keeps the keys out of sight until the user shows them; other grids show what the query named.
TEST_F(GridTest, ColumnCaptionsTitleTheDatabaseColumnsAndHideTheKeys)
{
    ds->FieldByName(QStringLiteral("ID"))->SetVisible(true);
    auto titles = [this] {
        QStringList t;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            t << grid->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    };
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("ID"), QStringLiteral("Leistung"), QStringLiteral("BETRAG")}));

    grid->SetColumnCaptions(true);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Leistung"), QStringLiteral("Betrag")}))
        << "the field's own label stays, the key goes";

    // an explicit column list keeps its titles and shows the key it names
    TZPGridColumn id;
    id.FieldName = QStringLiteral("ID");
    TZPGridColumn betrag;
    betrag.FieldName = QStringLiteral("BETRAG");
    betrag.Title = QStringLiteral("Preis");
    grid->SetColumns({id, betrag});
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("ID"), QStringLiteral("Preis")}));
}

// The table's names as the windows label them, and unknown names written as words.
TEST(ColumnCaptions, NameTheColumnsAsTheWindowsDo)
{
    const struct
    {
        const char* column;
        const char* caption;
    } cases[] = {{"SAMMELNR", "Sammelnummer"}, {"NUMMER", "Nummer"},      {"KUNDE", "Kunde"},
                 {"ZAHLUNGSART", "Zahlungsart"}, {"KEHRBUCH", "Kehrbuch"}, {"strasse", "Straße"},
                 {"KEHRKARTE", "Kehrkarte"},     {"EM_ABGASTEMP", "Em abgastemp"},
                 {"FREI12", "Freitext 12"},      {"B01", "Ja/Nein 1"},        {"Z15", "Zahl 15"}};
    for (const auto& c : cases)
        EXPECT_EQ(ColumnCaption(QString::fromLatin1(c.column)), QString::fromUtf8(c.caption)) << c.column;
    for (const char* key : {"ID", "PID", "PERSON", "PARTEIID", "P_ID"})
        EXPECT_TRUE(IsKeyColumn(QString::fromLatin1(key))) << key;
    for (const char* shown : {"KUNDE", "CREDITORID", "UIDNR"})
        EXPECT_FALSE(IsKeyColumn(QString::fromLatin1(shown))) << shown;
}

TEST_F(GridTest, CurrentRowAndRecordFollowEachOther)
{
    Show();
    // A click on the second row moves the data set.
    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(currentText(), QStringLiteral("Überprüfung"));

    // Moving the data set moves the grid; so does the arrow key through the grid.
    ds->Last();
    EXPECT_EQ(currentRow(), 2);
    Focus(grid);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(currentText(), QStringLiteral("Überprüfung"));
    EXPECT_EQ(currentRow(), 1);
}

TEST_F(GridTest, FollowsInsertsAndDeletes)
{
    ds->Last();
    ds->Append();
    ds->FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
    ds->FieldByName(QStringLiteral("TEXT"))->SetAsString(QStringLiteral("Abgasmessung"));
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(cell(currentRow(), 0), QStringLiteral("Abgasmessung"));
    ds->Post();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(cell(3, 0), QStringLiteral("Abgasmessung"));

    ds->First();
    ds->Delete();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Überprüfung"));
    EXPECT_EQ(currentRow(), 0);
}

// A column marked for counting shows the number of shown rows under it; the other columns keep their
// sums, and the count follows inserts, deletes and filters.
TEST_F(GridTest, TheFooterCountsTheShownRowsUnderAMarkedColumn)
{
    TZPGridColumn text;
    text.FieldName = QStringLiteral("TEXT");
    text.FooterCount = true;
    TZPGridColumn betrag;
    betrag.FieldName = QStringLiteral("BETRAG");
    grid->SetColumns({text, betrag});
    grid->SetShowTotals(true);
    Show();
    EXPECT_EQ(grid->TotalText(0), QStringLiteral("3"));
    EXPECT_EQ(grid->TotalText(1), QStringLiteral("42,50"));

    ds->Last();
    ds->Append();
    ds->FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
    ds->FieldByName(QStringLiteral("TEXT"))->SetAsString(QStringLiteral("Abgasmessung"));
    ds->Post();
    EXPECT_EQ(grid->TotalText(0), QStringLiteral("4"));

    ds->First();
    ds->Delete();
    ds->Delete();
    EXPECT_EQ(grid->TotalText(0), QStringLiteral("2"));
    EXPECT_EQ(grid->TotalText(1), QStringLiteral("0,00"));

    ds->OnFilterRecord = [](data::DataSet& d, bool& accept) {
        accept = d.FieldByName(QStringLiteral("TEXT"))->AsString() == QStringLiteral("Messung");
    };
    ds->SetFiltered(true);
    EXPECT_EQ(grid->TotalText(0), QStringLiteral("1"));

    // Without the totals row there is nothing to count.
    grid->SetShowTotals(false);
    EXPECT_EQ(grid->TotalText(0), QString());
}

TEST_F(GridTest, HandsOnKeysAndDoubleClicks)
{
    Show();
    QList<int> keys;
    int doubleClicks = 0;
    grid->OnKeyDown = [&](int key, Qt::KeyboardModifiers) { keys << key; };
    grid->OnDblClick = [&] { ++doubleClicks; };
    Focus(grid);
    window.keys.clear();
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F6, Qt::Key_Down})
        QTest::keyClick(grid, key);
    EXPECT_EQ(keys, (QList<int>{Qt::Key_F2, Qt::Key_F6, Qt::Key_Down}));
    // Function keys go on to the window; the arrow is the grid's own.
    EXPECT_EQ(window.keys, (QList<int>{Qt::Key_F2, Qt::Key_F6}));

    const QRect third = grid->visualRect(grid->model()->index(2, 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(currentText(), QStringLiteral("Messung"));
}

TEST_F(GridTest, AGivenColumnWidthNeverCutsTheTitle)
{
    TZPGridColumn text;
    text.FieldName = QStringLiteral("TEXT");
    text.Title = QStringLiteral("Leistungsbezeichnung");
    text.Width = 10;
    TZPGridColumn betrag;
    betrag.FieldName = QStringLiteral("BETRAG");
    betrag.Title = QStringLiteral("Betrag");
    betrag.Width = 200;
    grid->SetColumns({text, betrag});
    QHeaderView* header = grid->horizontalHeader();
    EXPECT_GE(grid->columnWidth(0), header->sectionSizeHint(0));
    EXPECT_GT(grid->columnWidth(0), 10);
    EXPECT_EQ(grid->columnWidth(1), 200);
}

TEST_F(GridTest, UnboundGridIsEmpty)
{
    grid->SetDataSource(nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->DataSet(), nullptr);
    EXPECT_EQ(grid->ColumnField(0), nullptr);
}

// Counts how often the grid lays out its headers and scroll bars: each layout measures every title.
class LayoutCountingGrid : public TZPXDBGrid
{
public:
    using TZPXDBGrid::TZPXDBGrid;
    int layouts = 0;
    int BottomMargin() const { return viewportMargins().bottom(); }

protected:
    void updateGeometries() override
    {
        ++layouts;
        TZPXDBGrid::updateGeometries();
    }
};

// A bulk run refreshes one row after another; each changed value repaints its row and the totals, but
// the titles and the totals row stay where they are.
TEST_F(GridTest, ChangedValuesRepaintWithoutLayingTheGridOutAgain)
{
    ds->Close();
    ds->SetUpdateSQL(QStringLiteral("UPDATE LEISTUNG SET TEXT = :TEXT, BETRAG = :BETRAG WHERE ID = :OLD_ID"));
    ds->Open();
    auto* counting = window.Add<LayoutCountingGrid>();
    counting->SetDataSource(&source);
    counting->SetShowTotals(true);
    Show();
    EXPECT_EQ(counting->TotalText(1), QStringLiteral("42,50"));
    counting->layouts = 0;

    ds->First();
    ds->Edit();
    ds->FieldByName(QStringLiteral("TEXT"))->SetAsString(QStringLiteral("Kehrung Kamin"));
    ds->FieldByName(QStringLiteral("BETRAG"))->SetAsFloat(20);
    ds->Post();
    ds->Next();
    ds->Edit();
    ds->FieldByName(QStringLiteral("BETRAG"))->SetAsFloat(5);
    ds->Post();

    EXPECT_EQ(counting->model()->index(0, 0).data().toString(), QStringLiteral("Kehrung Kamin"));
    EXPECT_EQ(counting->TotalText(1), QStringLiteral("25,00"));
    EXPECT_EQ(counting->layouts, 0);

    // Switching the totals row off gives its place back to the rows.
    counting->SetShowTotals(false);
    EXPECT_GT(counting->layouts, 0);
    EXPECT_EQ(counting->BottomMargin(), 0);
}

} // namespace
