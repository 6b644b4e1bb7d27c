// "Statistik und Auswertungen" over a stand-in statistics catalogue on a Firebird database: the two
// lists, the description, the query run into the grid with its totals; a screenshot is saved as
// build/screenshots/statistik.png.
#include "queries/FormStatistik.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "queries/QueryClasses.h"
#include "shell/interfaces/IStatistikKatalog.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Created on first use and then shared by the tests of this program, which therefore must not
// change its rows.
fb::testing::TempDatabase& statistikDatabase()
{
    static auto db = [] {
        auto created = std::make_unique<fb::testing::TempDatabase>(QStringLiteral("statistik.fdb"));
        // The expected totals come from these rows: BETRAG gives 120.5 + 1000 + 80.25 = 1200.75,
        // SKONTO gives 1.25 + 0.5 = 1.75 with the NULL left out.
        for (const char* sql :
             {"CREATE TABLE UMSATZ (KUNDE VARCHAR(20), JAHR INTEGER, BETRAG DOUBLE PRECISION, "
              "ANZAHL INTEGER, SKONTO DOUBLE PRECISION)",
              "INSERT INTO UMSATZ VALUES ('Huber', 2025, 120.5, 2, 1.25)",
              "INSERT INTO UMSATZ VALUES ('Maier', 2025, 1000, 1, NULL)",
              "INSERT INTO UMSATZ VALUES ('Berger', 2024, 80.25, 4, 0.5)"})
            created->db().executeImmediate(QString::fromLatin1(sql));
        return created;
    }();
    return *db;
}

// The catalogue as the window sees it: two reports, two queries (one with a title), a query data set.
class TFakeKatalog : public QObject, public IStatistikKatalog
{
public:
    explicit TFakeKatalog(QObject* owner)
        : QObject(owner), tr(statistikDatabase().db()), query(new TZPDataSet(this))
    {
        query->SetDatabase(&statistikDatabase().db());
        query->SetTransaction(&tr);
    }
    QObject* ModuleObject() override { return this; }
    QStringList GetReportNames() override
    {
        return {QStringLiteral("Umsatz je Monat"), QStringLiteral("Kehrungen")};
    }
    // QMap returns its keys sorted, so "A Umsatz" is row 0 and "B Jahre" row 1; the tests click by
    // these numbers.
    QStringList GetStatistikNames() override { return sections.keys(); }
    QString GetBeschreibung(const QString& Name) override
    {
        return QStringLiteral("Beschreibung von ") + Name;
    }
    // A section reads "title # SQL". Without a '#' there is no title and the result is a null
    // string.
    QString GetStatistikTitel(const QString& Name) override
    {
        const QString text = sections.value(Name);
        const qsizetype hash = text.indexOf(QLatin1Char('#'));
        return hash < 0 ? QString() : text.left(hash).trimmed();
    }
    void OpenStatistik(const QString& Name) override
    {
        const QString text = sections.value(Name);
        query->Close();
        // Works for both forms: with '#' at index 18 the SQL starts at 19; without one indexOf()
        // gives -1, and -1 + 1 = 0 takes the whole text.
        query->SetSelectSQL(text.mid(text.indexOf(QLatin1Char('#')) + 1));
        // The transaction stays active after a query, so a second query runs in the same one.
        if (!tr.isActive()) tr.start();
        query->Open();
    }
    // Records the name instead of showing a report, so a test can check what was requested and in
    // which order.
    void PreviewByName(const QString& Name) override { previewed << Name; }
    data::DataSet* QueryDataSet() override { return query; }

    QMap<QString, QString> sections{
        {QStringLiteral("A Umsatz"),
         QStringLiteral(
             "Umsatz der Kunden # SELECT KUNDE, BETRAG, ANZAHL, SKONTO FROM UMSATZ ORDER BY KUNDE")},
        {QStringLiteral("B Jahre"), QStringLiteral("SELECT BETRAG, JAHR FROM UMSATZ")}};
    QStringList previewed;
    fb::Transaction tr;
    TZPDataSet* query;
};

// Gives each test a fresh window with its own catalogue, over the shared database.
class StatistikTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before the window is created, so that the window can find it. The factory
        // keeps a pointer for the tests, but the catalogue belongs to the owner passed in, so the
        // fixture does not delete it.
        StatistikKatalogRegistry::Register(QStringLiteral("TDMREPAuswahlStatistik"), [this](QObject* owner) {
            katalog = new TFakeKatalog(owner);
            return katalog;
        });
        RegisterQueryClasses();
        // The cast gives null if the name is unknown or creates another class, and the assertion
        // then ends the test before its body runs.
        window = qobject_cast<TFOStatistik*>(CreateWindowOfClass(QStringLiteral("TFOStatistik"), nullptr));
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        // Deleting null is harmless, so this also works after a failed SetUp().
        delete window;
        // The registered factory captures this fixture, so it must not stay registered once the
        // fixture is gone.
        StatistikKatalogRegistry::Unregister(QStringLiteral("TDMREPAuswahlStatistik"));
        UnregisterWindowClass(QStringLiteral("TFOStatistik"));
        UnregisterWindowClass(QStringLiteral("TFODBStatistik"));
    }
    void Click(QListWidget* list, int row)
    {
        // Selecting a row from code does not emit itemClicked, as a mouse click would, so the
        // signal is sent by hand.
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }

    TFakeKatalog* katalog = nullptr;
    TFOStatistik* window = nullptr;
};

TEST_F(StatistikTest, ListsTheCataloguesReportsAndQueries)
{
    ASSERT_EQ(window->Katalog(), katalog);
    EXPECT_EQ(window->LBReports()->count(), 2);
    EXPECT_EQ(window->LBAbfragen()->count(), 2);
    EXPECT_EQ(window->LBReports()->item(0)->text(), s("Umsatz je Monat"));
    // Nothing is chosen yet, so there is nothing to preview.
    EXPECT_FALSE(window->BtnVoransicht()->isEnabled());
    EXPECT_TRUE(window->EDBeschreibung()->toPlainText().startsWith(s("Bitte nebenstehende Auswertung")));
    EXPECT_EQ(window->windowTitle(), s("Statistik und Auswertungen"));
}

TEST_F(StatistikTest, QueryAfterReportClearsTheReportAndShowsTheTitle)
{
    Click(window->LBReports(), 1);
    EXPECT_TRUE(window->BtnVoransicht()->isEnabled());
    EXPECT_EQ(window->EDBeschreibung()->toPlainText(), s("Beschreibung von Kehrungen"));

    // The two lists share one choice: picking in one must clear the selection in the other, or the
    // button would have two candidates.
    Click(window->LBAbfragen(), 0);
    EXPECT_TRUE(window->LBReports()->selectedItems().isEmpty());
    EXPECT_EQ(window->EDBeschreibung()->toPlainText(), s("Umsatz der Kunden"));
    EXPECT_TRUE(window->BtnVoransicht()->isEnabled());
    Click(window->LBAbfragen(), 1);
    EXPECT_TRUE(window->EDBeschreibung()->toPlainText().isEmpty()) << "a query without title";

    // And back: a report clears the query.
    Click(window->LBReports(), 0);
    EXPECT_TRUE(window->LBAbfragen()->selectedItems().isEmpty());
    window->BtnVoransicht()->click();
    // Exactly one entry: the earlier click on "Kehrungen" only selected it and requested no
    // preview.
    EXPECT_EQ(katalog->previewed, QStringList{s("Umsatz je Monat")});
    // Also shows that clicking the two queries above only displayed their titles without opening
    // them.
    EXPECT_FALSE(katalog->query->Active()) << "a report runs no query";
}

TEST_F(StatistikTest, QueryRunsIntoTheGridWithMoneySumsAndARowCount)
{
    Click(window->LBAbfragen(), 0);
    window->BtnVoransicht()->click();
    ASSERT_TRUE(katalog->query->Active());
    TZPXDBGrid* grid = window->Grid();
    ASSERT_TRUE(grid->ShowTotals());
    ASSERT_EQ(grid->ColumnCount(), 4);
    // KUNDE counts, BETRAG and SKONTO sum as money, the whole number ANZAHL shows nothing.
    EXPECT_EQ(grid->TotalText(0), s("3"));
    // Money totals are padded on the left to ten characters and use a decimal comma.
    EXPECT_EQ(grid->TotalText(1), s("   1200,75"));
    // ANZAHL would add up to 7, but whole numbers get no total.
    EXPECT_EQ(grid->TotalText(2), QString());
    EXPECT_EQ(grid->TotalText(3), s("      1,75"));
    // titled as words, each column wide enough for its title
    for (int c = 0; c < grid->ColumnCount(); ++c) {
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        // The header must differ from the raw field name, which proves that a title was made from
        // it.
        EXPECT_NE(title, grid->ColumnField(c)->FieldName());
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << title.toStdString();
    }

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // mkpath() also succeeds when the folder already exists, so repeated runs work.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/statistik.png")));

    // A first column with money sums like the others.
    Click(window->LBAbfragen(), 1);
    // A double click runs the query at once, without the button; the grid must drop from four
    // columns to two.
    emit window->LBAbfragen()->itemDoubleClicked(window->LBAbfragen()->item(1));
    ASSERT_EQ(grid->ColumnCount(), 2);
    // Column 0 showed the row count before; here it is BETRAG, and its money sum takes precedence
    // over the count.
    EXPECT_EQ(grid->TotalText(0), s("   1200,75"));
    EXPECT_EQ(grid->TotalText(1), QString());
}

// Uses no fixture, so no catalogue class is registered: the window must still open, with a null
// catalogue and an empty report list.
TEST(StatistikWithoutCatalogue, OpensEmptyWithoutACatalogueClass)
{
    std::unique_ptr<TFOStatistik> window(TFOVater::CreateForm<TFOStatistik>());
    EXPECT_EQ(window->Katalog(), nullptr);
    EXPECT_EQ(window->LBReports()->count(), 0);
    // The handler is called directly, so it runs even if the button is disabled; it has to cope
    // with the null catalogue.
    window->BtnVoransichtClick();
}

} // namespace
