// The edit history of a property on a real database: newest first with the kind's text, following the
// appliance explorer's selection, and the whole-property box that stops it.
#include "database/testing/ModuleDatabaseTest.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "interfaces/review/DatenBearbeitung.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

namespace {

// Feeds the edit history module from a data set that stands on property B1, in place of the window
// that would normally supply the property. That data set and the module share one transaction.
class BearbeitungTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<QObject> owner;
    TZPTransaction* trans = nullptr;
    TZPDataSet* objekt = nullptr;

    // The dates of edits 1 to 3 do not follow their ids, so sorting by id would be noticed. Edit 4
    // has the same REFID 501 but belongs to B2; it would turn up if the condition on the property
    // were lost. The two EINGABE rows differ in TYP, and the one for NE has type 61.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : {
                 "INSERT INTO EINGABE (ID, WERT, TYP, KENNUNG) VALUES (9701, 'Geändert', 62, 'AE')",
                 "INSERT INTO EINGABE (ID, WERT, TYP, KENNUNG) VALUES (9702, 'Anderer Typ', 61, 'NE')",
                 "INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (9711, 'B1', 'J')",
                 "INSERT INTO BEARBEITUNG (ID, REFID, TABELLE, DATUM, KZ, OBJEKT, NR, BEZEICHNUNG) VALUES "
                 "(1, 501, 'F', '2024-03-01 08:00', 'AE', 'B1', 'F1', 'Fang')",
                 "INSERT INTO BEARBEITUNG (ID, REFID, TABELLE, DATUM, KZ, OBJEKT, NR, BEZEICHNUNG) VALUES "
                 "(2, 502, 'K', '2024-03-03 08:00', 'NE', 'B1', 'K1', 'Kessel')",
                 "INSERT INTO BEARBEITUNG (ID, REFID, TABELLE, DATUM, KZ, OBJEKT, NR, BEZEICHNUNG) VALUES "
                 "(3, 501, 'F', '2024-03-02 08:00', 'AE', 'B1', 'F1', 'Fang')",
                 "INSERT INTO BEARBEITUNG (ID, REFID, TABELLE, DATUM, KZ, OBJEKT, NR, BEZEICHNUNG) VALUES "
                 "(4, 501, 'F', '2024-03-04 08:00', 'AE', 'B2', 'F1', 'anderes Objekt')",
             })
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        owner = std::make_unique<QObject>();
        trans = new TZPTransaction(owner.get());
        objekt = new TZPDataSet(owner.get());
        objekt->SetDatabase(&connection->DB());
        objekt->SetTransaction(trans);
        objekt->SetSelectSQL(QStringLiteral("SELECT NUMMER FROM OBJEKT WHERE NUMMER = 'B1'"));
        objekt->Open();
    }
    // Deleting owner also deletes the transaction and the data set, its children, before the base
    // class takes the database away.
    void TearDown() override
    {
        owner.reset();
        ModuleDatabaseTest::TearDown();
    }

    // The transaction and the master source are set before Open, so that the list is read for B1
    // from the start. The caller holds the module in a unique_ptr that ends with the test body,
    // before TearDown deletes owner.
    TDMBearbeitung* open()
    {
        auto* dm = CreateDataModule<TDMBearbeitung>(owner.get());
        dm->SetTransaction(trans);
        dm->MSMaster->SetDataSet(objekt);
        dm->TAMaster->Open();
        return dm;
    }
    // Walks the whole list and leaves it behind the last row, so a test that needs a certain row
    // has to move there afterwards.
    static QStringList ids(data::DataSet* ds)
    {
        QStringList list;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << ds->FieldByName(QStringLiteral("ID"))->AsString();
        return list;
    }
    // Imitates the explorer by sending the program message; the module is not called directly and
    // has to pick the key out of the list.
    void select(const QVariant& key) { SendProgramMessage(MSG_ANLAGE_SELECT, QVariantList{2, key}, nullptr); }
};

TEST_F(BearbeitungTest, ListsTheEditsOfThePropertyNewestFirstWithTheKindsText)
{
    std::unique_ptr<TDMBearbeitung> dm(open());
    // Newest first means 3 March (edit 2), 2 March (edit 3) and 1 March (edit 1).
    EXPECT_EQ(ids(dm->TAMaster),
              (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
    // The last row is edit 1 with the kind AE, which has a text of type 62. The first is edit 2
    // with NE, whose text has type 61.
    dm->TAMaster->Last();
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("BEARBEITUNGSART"))->AsString(),
              QStringLiteral("Geändert"));
    dm->TAMaster->First();
    // Only type 62 names the kind.
    EXPECT_TRUE(dm->TAMaster->FieldByName(QStringLiteral("BEARBEITUNGSART"))->IsNull());
}

TEST_F(BearbeitungTest, TheExplorersSelectionFiltersUntilTheWholePropertyIsShown)
{
    std::unique_ptr<TDMBearbeitung> dm(open());
    select(501);
    // REFID 501 occurs in edits 1, 3 and 4, but 4 belongs to another property.
    EXPECT_EQ(ids(dm->TAMaster), (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
    dm->SetAlles(true);
    EXPECT_EQ(ids(dm->TAMaster).size(), 3);
    select(502); // ignored while the whole property is shown
    EXPECT_EQ(ids(dm->TAMaster).size(), 3);
    // The key 502 was not kept for later either, so switching the box off returns to 501.
    EXPECT_EQ(dm->RefID(), QVariant(501));
    dm->SetAlles(false); // back to the last record received before
    EXPECT_EQ(ids(dm->TAMaster), (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
    select(QStringLiteral("kein Schlüssel")); // unreadable: no record condition
    EXPECT_EQ(ids(dm->TAMaster).size(), 3);
}

TEST_F(BearbeitungTest, AnotherTransactionReopensTheList)
{
    std::unique_ptr<TDMBearbeitung> dm(open());
    auto* other = new TZPTransaction(owner.get());
    // The list is open at this point. It has to come back open on the new transaction and still
    // limited to B1: three rows, not the four of the table.
    dm->SetTransaction(other);
    EXPECT_TRUE(dm->TAMaster->Active());
    EXPECT_EQ(dm->TAMaster->Transaction(), other);
    EXPECT_EQ(ids(dm->TAMaster).size(), 3);
}

} // namespace
