// "Datenbankstatistik abrufen" on the embedded engine: the attachments and the database names of the
// engine, appended at every showing.
#include "queries/FormDBStatistik.h"

#include "foundation/data/TDMDBConnect.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens a connection on a temporary database, creates the statistics window and reads its memo as
// lines: two counts, then one line per database. The window is not handed the connection, so
// OpenDatabase has to come before the first showing. One test shows the window twice and compares
// the size of the blocks, the other redirects the connection and expects the failure to pass
// through ShowStatistik.
class DBStatistikTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection.SetDatabaseName(temp.params().database);
        connection.DBParams() << s("user_name=") + temp.params().user
                              << s("password=") + temp.params().password;
        connection.OpenDatabase();
        window = TFOVater::CreateForm<TFODBStatistik>();
    }
    void TearDown() override { delete window; }

    // Declared before the connection and so destroyed after it; the database file outlasts its
    // user.
    fb::testing::TempDatabase temp{QStringLiteral("dbstatistik.fdb")};
    TDMDBConnect connection;
    TFODBStatistik* window = nullptr;
};

TEST_F(DBStatistikTest, EveryShowingAppendsAttachmentsAndDatabaseNames)
{
    fb::Database second(temp.params());
    second.attach();

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QStringList lines = window->Memo1()->toPlainText().split(u'\n');
    ASSERT_GE(lines.size(), 3) << lines.join(u'|').toStdString();
    ASSERT_TRUE(lines[0].startsWith(s("Number of Attachments = ")));
    EXPECT_GE(lines[0].mid(24).toInt(), 3) << "the test's own, the connection and the second attachment";
    ASSERT_TRUE(lines[1].startsWith(s("Number of Databases = ")));
    const int databases = lines[1].mid(22).toInt();
    EXPECT_GE(databases, 1);
    EXPECT_EQ(lines.size(), 2 + databases);
    EXPECT_TRUE(lines.mid(2).contains(temp.params().database)) << lines.join(u'|').toStdString();

    window->hide();
    window->show();
    lines = window->Memo1()->toPlainText().split(u'\n');
    // With one database a block has three lines, so the memo holds six after the second showing.
    EXPECT_EQ(lines.size(), 2 * (2 + databases)) << "a second block";
    EXPECT_TRUE(lines[2 + databases].startsWith(s("Number of Attachments = ")));
    second.detach();
}

TEST_F(DBStatistikTest, ServicesErrorReachesTheCallerAndTheMemoKeepsItsLines)
{
    window->ShowStatistik();
    const QString before = window->Memo1()->toPlainText();
    fb::ConnectionParams unreachable = connection.DB().params();
    unreachable.database = s("127.0.0.1/1:/nirgends.fdb");
    // Changed after the connection was opened, so the statistics call is what fails: it reads the
    // parameters at each showing.
    connection.DB().setParams(unreachable);
    EXPECT_THROW(window->ShowStatistik(), fb::Error);
    EXPECT_EQ(window->Memo1()->toPlainText(), before);
}

} // namespace
