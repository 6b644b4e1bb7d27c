#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

namespace transactiontimeout {

QStringList g_warnings;

int storedRows(fb::Database& db)
{
    fb::Transaction check(db);
    return fb::Statement::selectRow(db, check, QStringLiteral("SELECT COUNT(*) FROM T")).value(0).toInt();
}

void insertRow(fb::Database& db, fb::Transaction& transaction, const QString& value)
{
    fb::Statement st(db, transaction);
    st.prepare(QStringLiteral("INSERT INTO T (V) VALUES ('%1')").arg(value));
    st.execute();
}

struct TimeoutCase
{
    TZPTransaction::TTimeoutAction action;
    int storedAfter;
    bool activeAfter;
};

class TransactionTimeout : public ::testing::TestWithParam<TimeoutCase>
{
};

// The time-out ends a transaction left alone with its changes by the action it was given, and clears
// what the windows show as unsaved.
TEST_P(TransactionTimeout, AnIdleTransactionIsEndedByItsTimeoutAction)
{
    fb::testing::TempDatabase temp;
    temp.db().executeImmediate(QStringLiteral("CREATE TABLE T (V VARCHAR(20))"));
    TZPTransaction transaction(temp.db());
    transaction.SetTimeoutAction(GetParam().action);
    transaction.SetTimeout(60000);
    ASSERT_NE(transaction.TimeoutTimer(), nullptr);
    EXPECT_TRUE(transaction.TimeoutTimer()->isActive());
    EXPECT_EQ(transaction.TimeoutTimer()->interval(), 60000);
    transaction.StartTransaction();
    insertRow(temp.db(), transaction, QStringLiteral("offen"));
    transaction.MarkUpdatesPending();

    // the timer's clock runs out
    ASSERT_TRUE(QMetaObject::invokeMethod(transaction.TimeoutTimer(), "timeout", Qt::DirectConnection));

    EXPECT_EQ(storedRows(temp.db()), GetParam().storedAfter);
    EXPECT_EQ(transaction.Active(), GetParam().activeAfter);
    EXPECT_FALSE(transaction.UpdatesPending());
    if (transaction.Active()) transaction.Rollback();
}

INSTANTIATE_TEST_SUITE_P(
    Actions, TransactionTimeout,
    ::testing::Values(TimeoutCase{TZPTransaction::TTimeoutAction::Commit, 1, false},
                      TimeoutCase{TZPTransaction::TTimeoutAction::CommitRetaining, 1, true},
                      TimeoutCase{TZPTransaction::TTimeoutAction::Rollback, 0, false},
                      TimeoutCase{TZPTransaction::TTimeoutAction::RollbackRetaining, 0, true}));

// Without a time-out (the components' default) no clock runs, and a transaction stays open however
// long it is left alone.
TEST(TransactionTimeoutDefault, WithoutATimeoutNoClockRunsAndTheTransactionStaysOpen)
{
    fb::testing::TempDatabase temp;
    temp.db().executeImmediate(QStringLiteral("CREATE TABLE T (V VARCHAR(20))"));
    TZPTransaction transaction(temp.db());
    EXPECT_EQ(transaction.Timeout(), 0);
    EXPECT_EQ(transaction.TimeoutTimer(), nullptr);
    transaction.SetTimeout(1000);
    transaction.SetTimeout(0);
    EXPECT_EQ(transaction.TimeoutTimer(), nullptr);
    transaction.StartTransaction();
    insertRow(temp.db(), transaction, QStringLiteral("offen"));
    transaction.TimeoutElapsed();
    EXPECT_TRUE(transaction.Active());
    transaction.Rollback();
    EXPECT_EQ(storedRows(temp.db()), 0);
}

// A commit the database refuses at the time-out is logged; the transaction stays open with its changes,
// so that the user can still save or undo them.
TEST(TransactionTimeoutDefault, ACommitRefusedAtTheTimeoutIsLoggedAndKeepsTheChanges)
{
    fb::testing::TempDatabase temp;
    temp.db().executeImmediate(QStringLiteral("CREATE TABLE T (V VARCHAR(20))"));
    temp.db().executeImmediate(QStringLiteral("CREATE EXCEPTION E_ENDE 'abgelehnt'"));
    temp.db().executeImmediate(
        QStringLiteral("CREATE TRIGGER T_ENDE ON TRANSACTION COMMIT AS BEGIN "
                       "IF (EXISTS(SELECT 1 FROM T WHERE V = 'kaputt')) THEN EXCEPTION E_ENDE; END"));
    g_warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) g_warnings << text;
        });
    TZPTransaction transaction(temp.db());
    transaction.SetTimeout(60000);
    transaction.StartTransaction();
    insertRow(temp.db(), transaction, QStringLiteral("kaputt"));
    transaction.MarkUpdatesPending();
    transaction.TimeoutElapsed();
    qInstallMessageHandler(previous);

    ASSERT_EQ(g_warnings.size(), 1);
    EXPECT_TRUE(g_warnings[0].startsWith(
        QStringLiteral("Die Transaktion konnte nach ihrer Wartezeit nicht beendet werden: ")))
        << g_warnings[0].toStdString();
    EXPECT_TRUE(transaction.Active());
    EXPECT_TRUE(transaction.UpdatesPending());
    EXPECT_EQ(fb::Statement::selectRow(temp.db(), transaction, QStringLiteral("SELECT COUNT(*) FROM T"))
                  .value(0)
                  .toInt(),
              1);
    transaction.Rollback();
}

} // namespace transactiontimeout
