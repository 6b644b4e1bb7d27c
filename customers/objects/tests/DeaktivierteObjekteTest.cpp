// The list of deactivated properties on a real database: what it lists, reactivation into the working
// year with the position on the row before, the change waiting for the save, and the window made by the
// factory with its own module.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenDeaktivierteObjekte.h"
#include "customers/objects/FormDeaktivierteObjekte.h"
#include "customers/objects/ObjectClasses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives each test the same four properties D1 to D4 and a working year of 2025. The addresses and
// occupants are inserted once for the suite, the properties anew before each test, because some
// tests store changes to them.
class DeaktivierteObjekteTest : public CustomerDatabaseTest
{
public:
    std::unique_ptr<QObject> owner;
    QMap<int, QString> options;

    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        // The order matters for the references: the place comes first, then the street that names
        // it, then the persons who name the street.
        for (const char* sql :
             {"INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9401, '6020', 'Innsbruck', 'A')",
              "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9402, 'Anichstraße', 9401)",
              "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (9403, 'Gruber', 'Eva', 9402, 4)",
              "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9404, 'Moser', 9402, 6)"})
            db.executeImmediate(QString::fromUtf8(sql));
    }

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // Removes what an earlier test left behind, including properties it reactivated and saved.
        execute("DELETE FROM OBJEKT WHERE NUMMER STARTING WITH 'D'");
        // D3 is the one active property and must stay out of the list. All years differ from 2025,
        // so a written working year can be told from the old value.
        for (const char* sql : {"INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, AKTIVIERT, ABRECHNEN, JAHR) "
                                "VALUES (9411, 'D1', 9403, 'N', 'N', 2019)",
                                "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, AKTIVIERT, ABRECHNEN, JAHR) "
                                "VALUES (9412, 'D2', 9404, 'N', 'N', 2020)",
                                "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, AKTIVIERT, JAHR) VALUES (9413, "
                                "'D3', 9404, 'J', 2024)",
                                "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, AKTIVIERT, ABRECHNEN, JAHR) "
                                "VALUES (9414, 'D4', 9403, 'N', 'N', 2021)"})
            execute(sql);
        options = {{1, QStringLiteral("2025")}};
        // The reader captures this fixture, so TearDown has to take it out again before the
        // fixture is destroyed.
        SetOptionTextReader([this](int number) { return options.value(number); });
        owner = std::make_unique<QObject>();
    }
    void TearDown() override
    {
        owner.reset(); // the module commits while the connection is still there
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }

    // The module belongs to owner and goes with it in TearDown at the latest; a test may delete it
    // earlier, as a QObject then leaves its parent.
    TDMDeaktivierteObjekte* open()
    {
        auto* dm = CreateDataModule<TDMDeaktivierteObjekte>(owner.get());
        dm->TAMaster->Open();
        return dm;
    }
    // Walks the data set itself and leaves it at the end, so a test that cares about the current
    // row must look at it before calling this.
    static QStringList numbers(data::DataSet* ds)
    {
        QStringList list;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << ds->FieldByName(QStringLiteral("NUMMER"))->AsString();
        return list;
    }
    // Reads the value from the database through committed and not from the module's data set, so a
    // change still waiting for the save shows its old value here.
    QString stored(const char* nummer, const char* column)
    {
        return committed(QStringLiteral("SELECT %1 FROM OBJEKT WHERE NUMMER = '%2'")
                             .arg(QString::fromLatin1(column), QString::fromLatin1(nummer)))
            .value(0)
            .toString();
    }
};

TEST_F(DeaktivierteObjekteTest, ListsTheDeactivatedPropertiesWithTheirOccupantInNumberOrder)
{
    TDMDeaktivierteObjekte* dm = open();
    EXPECT_EQ(numbers(dm->TAMaster), (QStringList{s("D1"), s("D2"), s("D4")}));
    // numbers() has moved to the end, so the list goes back to D1 before its fields are read.
    dm->TAMaster->First();
    auto field = [&](const char* name) {
        return dm->TAMaster->FieldByName(QString::fromLatin1(name))->AsString();
    };
    EXPECT_EQ(field("TITELNAME"), s("Eva Gruber"));
    EXPECT_EQ(field("ADRESSE"), s("Anichstraße 4"));
    EXPECT_EQ(field("PLZ"), s("6020"));
    EXPECT_EQ(field("ORT"), s("Innsbruck"));
    EXPECT_EQ(field("STAAT"), s("A"));
}

TEST_F(DeaktivierteObjekteTest, ReactivationKeepsTheListOnTheRowBefore)
{
    // Each case names the row to reactivate, the numbers left afterwards and the row the list must
    // then stand on. Taking D2 from row 2 leaves D1 current; taking D1 from row 1 has no row
    // before it, so the new first row D2 is expected.
    struct Case
    {
        int row; // 1-based
        const char* nummer;
        QStringList remaining;
        const char* current;
    } cases[] = {
        {1, "D1", {s("D2"), s("D4")}, "D2"}, // the first row stays the first
        {2, "D2", {s("D1"), s("D4")}, "D1"},
        {3, "D4", {s("D1"), s("D2")}, "D2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nummer);
        // Each case gets a module of its own, deleted at the end of the pass, so no position or
        // pending change carries over.
        std::unique_ptr<TDMDeaktivierteObjekte> dm(open());
        dm->TAMaster->SetRecNo(c.row);
        dm->Reaktivieren();
        // The position is checked before numbers(), which would move it.
        EXPECT_EQ(dm->TAMaster->FieldByName(s("NUMMER"))->AsString(), QString::fromLatin1(c.current));
        EXPECT_EQ(numbers(dm->TAMaster), c.remaining);
        // Drops the reactivation, so that the next case finds all three rows again; otherwise the
        // module could commit it when it closes.
        dm->Rollback();
    }
}

TEST_F(DeaktivierteObjekteTest, ReactivationBelongsToTheWorkingYearAndIsStoredWithTheSave)
{
    TDMDeaktivierteObjekte* dm = open();
    // The year comes from option 1 of the fixture. The test stops here if it differs, since the
    // stored JAHR is compared with it below.
    ASSERT_EQ(dm->Arbeitsjahr(), 2025);
    ASSERT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("D2")));
    dm->Reaktivieren();
    EXPECT_EQ(stored("D2", "AKTIVIERT"), s("N")) << "nothing stored before the save";

    dm->Save();

    EXPECT_EQ(stored("D2", "AKTIVIERT"), s("J"));
    EXPECT_EQ(stored("D2", "JAHR"), s("2025"));
    // D2 started with ABRECHNEN "N" and JAHR 2020, so the year must change while this column stays
    // as inserted.
    EXPECT_EQ(stored("D2", "ABRECHNEN"), s("N")) << "only the two columns are written";
    EXPECT_EQ(stored("D1", "AKTIVIERT"), s("N"));
}

TEST_F(DeaktivierteObjekteTest, AnEmptyListHasNothingToReactivate)
{
    // Activates all the test's properties before the module opens, so its list starts out empty.
    execute("UPDATE OBJEKT SET AKTIVIERT = 'J' WHERE NUMMER STARTING WITH 'D'");
    TDMDeaktivierteObjekte* dm = open();
    // Must return without an error although there is no current row to take a number from.
    dm->Reaktivieren();
    EXPECT_TRUE(dm->TAMaster->IsEmpty());
}

TEST_F(DeaktivierteObjekteTest, TheFactoryMakesTheWindowWithItsOwnListAndItsButtonReactivates)
{
    // The factory finds the window by its class name, so the classes have to be registered before
    // it is asked.
    RegisterObjectClasses();
    QWidget* made = CreateWindowOfClass(s("TFODeaktivierteObjekte"), nullptr);
    auto* window = qobject_cast<TFODeaktivierteObjekte*>(made);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), s("Deaktivierte Objekte"));
    ASSERT_NE(window->Module(), nullptr);
    // As a child of the window the module is deleted together with it.
    EXPECT_EQ(window->Module()->parent(), window);
    EXPECT_EQ(window->FRGrid->DataSet(), window->Module()->TAMaster);
    EXPECT_TRUE(window->Module()->TAMaster->Active());
    EXPECT_EQ(window->BtnAktivieren->text(), s("Objekt wieder aktivieren"));
    QStringList titles;
    QAbstractItemModel* header = window->FRGrid->GridMaster()->model();
    for (int c = 0; c < header->columnCount(); ++c)
        if (!window->FRGrid->GridMaster()->isColumnHidden(c))
            titles << header->headerData(c, Qt::Horizontal).toString();
    // Only the first eight visible columns are held to an order; the titles after them just have
    // to be present.
    EXPECT_EQ(titles.mid(0, 8), (QStringList{s("Nummer"), s("Kunde"), s("Bewohner"), s("Preisklasse"),
                                             s("Firma"), s("Kehrbuch"), s("Mitarbeiter"), s("Suchcode")}));
    for (const char* title : {"Sammelnummer", "Name", "Kontonr.", "Straße", "Hausnr.", "PLZ", "Ort"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(title))) << title;
    // A raw field name among the titles would mean a column is shown without its German caption,
    // or one that should be hidden is visible.
    for (const char* raw : {"ID", "NUMMER", "KEHRBUCH", "SAMMELNR", "TITELNAME"})
        EXPECT_FALSE(titles.contains(QString::fromLatin1(raw))) << raw;

    // The button acts on the current row, so the list is put on D1 before the click.
    window->Module()->TAMaster->First();
    QTest::mouseClick(window->BtnAktivieren, Qt::LeftButton);
    EXPECT_EQ(numbers(window->Module()->TAMaster), (QStringList{s("D2"), s("D4")}));
    window->SaveChanges();
    EXPECT_EQ(stored("D1", "AKTIVIERT"), s("J"));
    // The window was made without an owner, so the test deletes it, and its module with it, before
    // TearDown.
    delete window;
}

} // namespace
