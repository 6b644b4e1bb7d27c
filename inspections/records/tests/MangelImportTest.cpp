// The catalogue import on a real database: a new catalogue under a taken name is refused, a new one
// gets every record, an existing one is matched by entry number, and nothing is permanent before the
// wizard's save.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "inspections/records/DatenCSVImportMangel.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs a small CSV text through the import module and checks the catalogue tables afterwards. Each
// test first chooses the target with PrepareKatalog, whose flag says whether the catalogue is to
// be new, and then calls ImportText with one flag for adding entries and one for changing them.
// Results are read inside the module's own transaction, because the import stays uncommitted. The
// tests share the rows loaded once for the suite, so every one of them has to end with an undo.
QString ims(const char* text)
{
    return QString::fromUtf8(text);
}

// Number 12 exists in catalogues 200 and 300, while 99 and 98 exist in neither. The last record
// has an empty text and group 0.
const QString kDatei = ims("Nr;Titel;Text;Gruppe\r\n"
                           "12;Rauchrohr neu;Neuer Text;1\r\n"
                           "99;Ganz neu;Noch ein Text;2\r\n"
                           "98;Auch neu;;0\r\n");

class MangelImportTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kMangelTestZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<TDMCSVImportMangel> dm;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        dm.reset(CreateDataModule<TDMCSVImportMangel>());
        dm->OpenDataSets();
        // Each pair reads table column = heading in the file, so the headings must match the first
        // line of kDatei.
        dm->SetMapping({ims("NUMMER=Nr"), ims("TITEL=Titel"), ims("INHALT=Text"), ims("GRUPPE=Gruppe")});
    }
    void TearDown() override
    {
        // The uncommitted import is dropped before the module goes. The check covers a set-up that
        // failed before the module was created.
        if (dm) dm->Undo();
        dm.reset();
        ModuleDatabaseTest::TearDown();
    }
    QVariantList sql(const QString& text)
    {
        // Uses the module's transaction; another one would not see rows that are not yet
        // committed.
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), text);
    }
};

TEST_F(MangelImportTest, NewCatalogueUnderATakenNameIsRefused)
{
    EXPECT_FALSE(dm->PrepareKatalog(true, ims("Katalog 2023")));
    EXPECT_EQ(boxes, QStringList{ims(
                         "Mängelkatalog schon vorhanden ! \r\nBitte wählen Sie einen anderen Namen aus.")});
    // Still the three catalogues of the test data, so the refusal came before any insert.
    EXPECT_EQ(sql(ims("SELECT COUNT(*) FROM MANGELKATALOG")), QVariantList{3});
}

TEST_F(MangelImportTest, MissingExistingCatalogueIsRefused)
{
    EXPECT_FALSE(dm->PrepareKatalog(false, ims("Gibt es nicht")));
    EXPECT_EQ(boxes, QStringList{ims("Mängelkatalog nicht vorhanden ! ")});
}

TEST_F(MangelImportTest, NewCatalogueGetsEveryRecordAndIsActive)
{
    ASSERT_TRUE(dm->PrepareKatalog(true, ims("Katalog 2026")));
    EXPECT_EQ(dm->ImportText(kDatei, true, true), 0);
    const QVariantList katalog = sql(ims("SELECT ID FROM MANGELKATALOG WHERE BEZEICHNUNG = 'Katalog 2026'"));
    ASSERT_EQ(katalog.size(), 1);
    // Joining the two flags checks both in one value: the new catalogue is active and in use.
    EXPECT_EQ(sql(ims("SELECT AKTIV || INVERWENDUNG FROM MANGELKATALOG WHERE BEZEICHNUNG = 'Katalog 2026'")),
              QVariantList{ims("JJ")});
    EXPECT_EQ(
        sql(ims("SELECT NUMMER FROM MANGELINHALT WHERE KATALOGID = %1 AND ID IS NOT NULL ORDER BY NUMMER")
                .arg(katalog[0].toInt())),
        (QVariantList{ims("12"), ims("98"), ims("99")}));
}

TEST_F(MangelImportTest, ExistingCatalogueIsMatchedByNumber)
{
    // Entry 201 holds number 12 in this catalogue. Adding brings in 98 and 99, changing overwrites
    // the title of 201; with adding off only 12 remains, with changing off the old title stays.
    struct Fall
    {
        bool neu;
        bool aendern;
        QVariantList nummern;
        const char* titel12;
    } faelle[] = {{true, true, {ims("12"), ims("98"), ims("99")}, "Rauchrohr neu"},
                  {false, true, {ims("12")}, "Rauchrohr neu"},
                  {true, false, {ims("12"), ims("98"), ims("99")}, "Alter Eintrag"}};
    for (const Fall& f : faelle) {
        // Takes back the previous case, so that each one starts from the stored rows.
        dm->Undo();
        dm->OpenDataSets();
        ASSERT_TRUE(dm->PrepareKatalog(false, ims("Katalog 2023")));
        EXPECT_EQ(dm->ImportText(kDatei, f.neu, f.aendern), 0);
        EXPECT_EQ(sql(ims("SELECT NUMMER FROM MANGELINHALT WHERE KATALOGID = 200 ORDER BY NUMMER")),
                  f.nummern)
            << f.neu << f.aendern;
        EXPECT_EQ(sql(ims("SELECT TITEL FROM MANGELINHALT WHERE ID = 201")), QVariantList{ims(f.titel12)});
        // The other catalogue's entry of the same number stays as it was.
        EXPECT_EQ(sql(ims("SELECT TITEL FROM MANGELINHALT WHERE ID = 301")),
                  QVariantList{ims("Rauchrohr undicht")});
    }
}

TEST_F(MangelImportTest, NothingIsPermanentBeforeTheSave)
{
    ASSERT_TRUE(dm->PrepareKatalog(true, ims("Katalog 2027")));
    dm->ImportText(kDatei, true, true);
    dm->Undo();
    EXPECT_EQ(committed(ims("SELECT COUNT(*) FROM MANGELKATALOG")), QVariantList{3});
    // Five entries: four in catalogue 300 and one in 200.
    EXPECT_EQ(committed(ims("SELECT COUNT(*) FROM MANGELINHALT")), QVariantList{5});
    EXPECT_EQ(committed(ims("SELECT TITEL FROM MANGELINHALT WHERE ID = 201")),
              QVariantList{ims("Alter Eintrag")});
}

} // namespace
