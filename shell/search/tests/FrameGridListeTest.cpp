// The grid list frame over the customers of the list database: with "Objekt immer positionieren"
// ticked, every move to another row sends the locate on a recorded bus.
#include "shell/search/FrameGridListe.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/tests/ListStandIns.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Moves through a customer list under the grid frame and records the locate messages that the
// moves put on the message bus. SetUp builds the chain from the bottom up: registry folder, main
// module, listener, transaction, data set, frame. TearDown takes it down from the frame backwards,
// because each part uses the ones before it. The test then ticks and clears the check box and
// compares the recorded texts after each move.
class FrameGridListeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the main module and the frame exist, so that settings they read or write stay
        // in the temporary folder.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        mm = std::make_unique<TMMRuvexa>();
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        // Other messages on the bus are ignored. A locate carries a list of field name and key,
        // kept as one text such as "KUNDE=101"; a list that is too short gives empty parts instead
        // of a failure.
        listener->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_LOCATE)
                locates << m.Value.toList().value(0).toString() + u'=' + m.Value.toList().value(1).toString();
        });
        tr = std::make_unique<fb::Transaction>(listtest::listDatabase().db());
        tr->start();
        ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&listtest::listDatabase().db());
        ds->SetTransaction(tr.get());
        // The alias KUNDE is the field name that turns up in the locates, and the order by ID
        // fixes which customer the next move reaches.
        ds->SetSelectSQL(s("SELECT ID, NUMMER AS KUNDE FROM KUNDE ORDER BY ID"));
        ds->Open();
        frame = new TFRGridListe;
        frame->SetDataSet(ds.get());
    }
    void TearDown() override
    {
        delete frame;
        ds.reset();
        tr->rollback();
        mm.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }
    // The frame shows by the colour of the check box text whether positioning is on: black when
    // ticked, gray when not.
    QColor textColor() const { return frame->CBPosition()->palette().color(QPalette::WindowText); }

    QTemporaryDir registryDir;
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* listener = nullptr;
    QStringList locates;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<TZPDataSet> ds;
    TFRGridListe* frame = nullptr;
};

} // namespace

TEST_F(FrameGridListeTest, TickedMovesPositionTheWindow)
{
    EXPECT_EQ(frame->CBPosition()->text(), s("Objekt immer positionieren"));
    EXPECT_TRUE(frame->GridMaster()->MultiSelect());
    EXPECT_EQ(textColor(), QColor(Qt::gray));
    // This move to the second row is silent, but it decides what the tick below reports: customer
    // 101.
    ds->Next();
    EXPECT_TRUE(locates.isEmpty()); // not ticked: moving stays quiet

    frame->CBPosition()->click(); // ticking positions at once
    EXPECT_EQ(textColor(), QColor(Qt::black));
    EXPECT_EQ(locates, (QStringList{s("KUNDE=101"), s("KUNDENR=101")}));
    locates.clear();
    ds->Next();
    // One move sends two locates with the same number, first under KUNDE and then under KUNDENR.
    EXPECT_EQ(locates, (QStringList{s("KUNDE=102"), s("KUNDENR=102")}));

    locates.clear();
    frame->CBPosition()->click(); // clearing positions too, once
    EXPECT_EQ(textColor(), QColor(Qt::gray));
    EXPECT_EQ(locates, (QStringList{s("KUNDE=102"), s("KUNDENR=102")}));
    locates.clear();
    // Another real change of row, so the empty list shows that moves are quiet again after
    // clearing.
    ds->First();
    EXPECT_TRUE(locates.isEmpty());
}
