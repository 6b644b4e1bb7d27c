// The pick list over the customers of a schema database, writing the chosen NUMMER into an object's
// KUNDE; the window is worked from inside its modal run.
#include "shell/windows/ListeAuswahl.h"

#include "components/controls/ZPButton.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/interfaces/tests/ListStandIns.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The pick lists open now.
QList<TLIAuswahl*> openPickLists()
{
    QList<TLIAuswahl*> found;
    // topLevelWidgets() also lists hidden windows, so a list that was closed but not yet freed
    // still counts as open here.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<TLIAuswahl*>(w)) found << list;
    return found;
}

// Each test works on its own transaction over the shared list database. TearDown rolls it back, so
// a posted KUNDE or an inserted object does not reach the next test.
class ListeAuswahlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The transaction has to be running before dataSet() is called, because that helper opens
        // its query at once.
        tr = std::make_unique<fb::Transaction>(listtest::listDatabase().db());
        tr->start();
        kunden = dataSet("SELECT NUMMER, SUCHCODE FROM KUNDE ORDER BY NUMMER");
        objekte = dataSet("SELECT ID, NUMMER, KUNDE FROM OBJEKT ORDER BY ID");
        objekte->SetInsertSQL(s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE) VALUES (:ID, :NUMMER, :KUNDE)"));
        // The update changes KUNDE alone and finds the row by its ID.
        objekte->SetUpdateSQL(s("UPDATE OBJEKT SET KUNDE = :KUNDE WHERE ID = :OLD_ID"));
        listSource.SetDataSet(kunden.get());
        writeSource.SetDataSet(objekte.get());
        // The counter hangs on AfterPost, so a post the database refuses leaves it unchanged.
        objekte->AfterPost = [this](data::DataSet&) { ++posts; };
    }
    void TearDown() override
    {
        // The two sources are members and outlive this body, while the data sets are freed here.
        // They let go first, so that neither is left pointing at a freed data set.
        listSource.SetDataSet(nullptr);
        writeSource.SetDataSet(nullptr);
        objekte.reset();
        kunden.reset();
        // The rollback comes last, when no data set uses the transaction any more.
        tr->rollback();
    }

    std::unique_ptr<TZPDataSet> dataSet(const char* select)
    {
        auto d = std::make_unique<TZPDataSet>();
        d->SetDatabase(&listtest::listDatabase().db());
        d->SetTransaction(tr.get());
        d->SetSelectSQL(QString::fromLatin1(select));
        d->Open();
        return d;
    }

    // Runs the pick list; Work gets the open window inside its modal run and ends it.
    bool pick(std::function<void(TLIAuswahl&)> Work)
    {
        // The zero timer cannot fire until an event loop runs, and the next one is the modal loop
        // inside ShowAuswahl. Work therefore sees the window while the call below is still
        // waiting, and it has to end the window for pick to return.
        QTimer::singleShot(0, [Work] {
            const QList<TLIAuswahl*> lists = openPickLists();
            ASSERT_EQ(lists.size(), 1);
            Work(*lists.first());
        });
        return ShowAuswahl(s("Wählen Sie den Kunden (Rechnungsempfänger) aus der Liste aus"), &writeSource,
                           &listSource, s("NUMMER"), s("KUNDE"));
    }
    static void moveTo(TLIAuswahl& list, const QString& nummer)
    {
        // Moves the data set through the list's own source, as a user's step in the grid would
        // change the current row.
        list.DataSource()->DataSet()->Locate(s("NUMMER"), nummer, {});
    }
    // Reads the current record of objekte, so a value that is posted but not committed shows here
    // too.
    QString kunde() const { return objekte->FieldByName(s("KUNDE"))->AsString(); }

    listtest::RegisteredListParts parts;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<TZPDataSet> kunden;
    std::unique_ptr<TZPDataSet> objekte;
    TZPDataSource listSource;
    TZPDataSource writeSource;
    int posts = 0;
};

} // namespace

TEST_F(ListeAuswahlTest, AbbruchWritesNothing)
{
    // The list is moved to 102 before the cancel. The object holds 100, so a write that slipped
    // through would change what kunde() returns.
    const bool taken = pick([](TLIAuswahl& list) {
        EXPECT_EQ(list.windowTitle(), s("Wählen Sie den Kunden (Rechnungsempfänger) aus der Liste aus"));
        EXPECT_TRUE(list.isModal());
        EXPECT_EQ(list.FRGrid()->SRMaster()->DataSet(), list.DataSource()->DataSet());
        moveTo(list, s("102"));
        list.BitBtn1()->click();
    });
    EXPECT_FALSE(taken);
    EXPECT_EQ(kunde(), s("100"));
    EXPECT_EQ(objekte->State(), data::DataSetState::Browse);
    EXPECT_EQ(posts, 0);
    // Pending events run first, so the check does not depend on the window being freed before pick
    // returns.
    QCoreApplication::processEvents();
    EXPECT_TRUE(openPickLists().isEmpty());
}

TEST_F(ListeAuswahlTest, UebernehmenEditsAndPostsTheBrowsedRecord)
{
    const bool taken = pick([](TLIAuswahl& list) {
        moveTo(list, s("101"));
        list.BtnOK()->click();
    });
    EXPECT_TRUE(taken);
    EXPECT_EQ(objekte->State(), data::DataSetState::Browse);
    EXPECT_EQ(kunde(), s("101"));
    EXPECT_EQ(posts, 1);
    // The query is given the database and not the test's transaction. It therefore still reads
    // 100, while kunde() above already reads 101 through tr.
    EXPECT_EQ(
        fb::testing::firstColumn(listtest::listDatabase().db(), s("SELECT KUNDE FROM OBJEKT WHERE ID = 1")),
        QVariantList{s("100")}); // not committed: the caller saves
    QCoreApplication::processEvents();
    EXPECT_TRUE(openPickLists().isEmpty());
}

TEST_F(ListeAuswahlTest, UebernehmenOnAnInsertedRecordStaysInTheInsertUntilThePost)
{
    // The record is left unposted with ID and NUMMER filled, so the pick has to complete this
    // insert rather than start an edit of its own.
    objekte->Insert();
    objekte->FieldByName(s("ID"))->SetAsInteger(7);
    objekte->FieldByName(s("NUMMER"))->SetAsString(s("O7"));
    QList<data::DataSetState> statesAtPost;
    QStringList kundeAtPost;
    // Records state and KUNDE at the moment of each post. One entry with Insert and 102 shows that
    // the value was written first and that a single post followed.
    objekte->BeforePost = [&](data::DataSet& d) {
        statesAtPost << d.State();
        kundeAtPost << d.FieldByName(s("KUNDE"))->AsString();
    };
    const bool taken = pick([](TLIAuswahl& list) {
        moveTo(list, s("102"));
        list.BtnOK()->click();
    });
    EXPECT_TRUE(taken);
    EXPECT_EQ(statesAtPost, QList<data::DataSetState>{data::DataSetState::Insert});
    EXPECT_EQ(kundeAtPost, QStringList{s("102")});
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(objekte->State(), data::DataSetState::Browse);
    EXPECT_EQ(kunde(), s("102"));
}

TEST_F(ListeAuswahlTest, ARefusedPostReachesTheCallerAndTheWindowIsGone)
{
    objekte->Insert();
    objekte->FieldByName(s("ID"))->SetAsInteger(1); // the key of O1: the database refuses the row
    objekte->FieldByName(s("NUMMER"))->SetAsString(s("O8"));
    // The guarded pointer turns null when the window is destroyed. No events are processed between
    // the throw and the check, so the window must be gone by the time the error leaves pick.
    QPointer<TLIAuswahl> shown;
    EXPECT_THROW(pick([&shown](TLIAuswahl& list) {
                     shown = &list;
                     list.BtnOK()->click();
                 }),
                 fb::Error);
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(openPickLists().isEmpty());
    // The refused post never gets as far as AfterPost.
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(objekte->State(), data::DataSetState::Insert); // the caller decides what becomes of it
    // Ends the pending insert, so TearDown frees a data set that is back in browse.
    objekte->Cancel();
}

TEST_F(ListeAuswahlTest, Screenshot)
{
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // A list made directly, without ShowAuswahl, shows the default title. The block frees it
        // before pick runs, because the helper expects exactly one pick list among the top-level
        // windows.
        TLIAuswahl plain;
        EXPECT_EQ(plain.windowTitle(), s("Auswahl des gewünschten Datensatzes"));
    }
    pick([&folder](TLIAuswahl& list) {
        list.resize(460, 360);
        moveTo(list, s("101"));
        // Lets the resize and the move take effect before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(list.BtnOK()->isVisible());
        EXPECT_TRUE(list.grab().save(folder + QStringLiteral("/liste-auswahl.png")));
        // Leaves by the cancel button, so taking the picture writes nothing to the object.
        list.BitBtn1()->click();
    });
}
