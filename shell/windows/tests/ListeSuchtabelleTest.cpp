// The sort table as the main window makes it: by class name, with the master data set in its
// property; switching its filter is told on the bus.
#include "shell/windows/ListeSuchtabelle.h"

#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/tests/ListStandIns.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Joins the real message bus to a list over the shared database, with a listener that notes what
// the list sends about its filter.
class ListeSuchtabelleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mm = std::make_unique<TMMRuvexa>();
        // Owned by mm, so resetting mm in TearDown frees the listener too.
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        // Keeps the values in order of arrival and drops other messages, so a test can compare the
        // whole sequence.
        listener->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_FILTER_ACTIVE) filterActive << m.Value.toInt();
        });
        tr = std::make_unique<fb::Transaction>(listtest::listDatabase().db());
        tr->start();
        module.setObjectName(s("DMKunde"));
        ds = new TZPDataSet(&module);
        ds->setObjectName(s("TAMaster"));
        ds->SetDatabase(&listtest::listDatabase().db());
        ds->SetTransaction(tr.get());
        ds->SetSelectSQL(s("SELECT NUMMER, SUCHCODE FROM KUNDE ORDER BY NUMMER"));
        ds->Open();
        RegisterListeSuchtabelle();
    }
    void TearDown() override
    {
        // The order follows who uses whom: the table shows ds, ds runs on the transaction, and the
        // message module goes last.
        delete table.data();
        // Takes back the registration made in SetUp, so the class name does not stay known to
        // later tests.
        UnregisterWindowClass(s("TLISuchtabelle"));
        delete ds;
        tr->rollback();
        mm.reset();
    }
    int rows()
    {
        ds->FetchAll();
        return ds->RecordCount();
    }

    listtest::RegisteredListParts parts;
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* listener = nullptr;
    QList<int> filterActive;
    std::unique_ptr<fb::Transaction> tr;
    QObject module;
    TZPDataSet* ds = nullptr;
    QPointer<TLISuchtabelle> table;
};

} // namespace

TEST_F(ListeSuchtabelleTest, MadeByClassNameOverTheHandedDataSet)
{
    // The factory returns a plain QWidget, and the cast gives null if another class was made under
    // this name.
    QWidget* made = CreateWindowOfClass(s("TLISuchtabelle"), nullptr);
    table = qobject_cast<TLISuchtabelle*>(made);
    ASSERT_TRUE(table);
    // The data set travels as a QObject pointer in a Qt property, so the caller needs no knowledge
    // of the window's class.
    made->setProperty("MasterDataSet", QVariant::fromValue<QObject*>(ds));
    EXPECT_EQ(table->DataSource()->DataSet(), ds);
    EXPECT_EQ(table->FRGrid()->SRMaster()->DataSet(), ds);
    EXPECT_EQ(table->windowTitle(), s("Sortiertabelle"));
    // The storage path ends in the class name without its leading T.
    EXPECT_TRUE(table->FormStoragePath().endsWith(s("\\LISuchtabelle")));
    EXPECT_TRUE(table->Constructed());
}

TEST_F(ListeSuchtabelleTest, FilterOnAndOffIsBroadcast)
{
    table = qobject_cast<TLISuchtabelle*>(CreateWindowOfClass(s("TLISuchtabelle"), nullptr));
    ASSERT_TRUE(table);
    table->setProperty("MasterDataSet", QVariant::fromValue<QObject*>(ds));
    table->SetConditionList({s("SUCHCODE = 'HUBER'")});
    EXPECT_TRUE(filterActive.isEmpty()); // conditions alone leave the filter off

    // HUBER fits one of the three customers. The two clicks give 1 row and then 3, and the bus
    // carries 1 and then 0.
    table->CBFilter()->click();
    EXPECT_EQ(rows(), 1);
    table->CBFilter()->click();
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(filterActive, (QList<int>{1, 0}));
    EXPECT_EQ(table->FilterModuleName(), s("DMKunde")); // the base's handling ran too
}
