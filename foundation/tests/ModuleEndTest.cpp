/*
 * Drives a module through its destruction while its transaction holds an insert that the database
 * will not commit. The transaction is handed to the module, the row is written through it, and
 * deleting the module triggers the final commit. A temporary Qt message handler collects the
 * warnings in a list, and a fresh transaction then counts what is left in the table.
 */
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// At namespace scope because qInstallMessageHandler takes a plain function pointer, so the lambda
// cannot capture a local list.
QStringList g_warnings;

// A module that ends with changes its last commit refuses (a commit trigger of the database): the
// loss is logged and rolled back, not swallowed.
TEST(ModuleEnd, ACommitRefusedAtTheEndIsLoggedAndRolledBack)
{
    fb::testing::TempDatabase temp;
    temp.db().executeImmediate(QStringLiteral("CREATE TABLE T (V VARCHAR(20))"));
    temp.db().executeImmediate(QStringLiteral("CREATE EXCEPTION E_ENDE 'abgelehnt'"));
    // Raises only while a row 'kaputt' exists, so commits without that row still pass.
    temp.db().executeImmediate(
        QStringLiteral("CREATE TRIGGER T_ENDE ON TRANSACTION COMMIT AS BEGIN "
                       "IF (EXISTS(SELECT 1 FROM T WHERE V = 'kaputt')) THEN EXCEPTION E_ENDE; END"));
    g_warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) g_warnings << text;
        });
    {
        auto* module = new TDMFIBVater;
        module->setObjectName(QStringLiteral("DMEnde"));
        auto* transaction = new TZPTransaction(temp.db(), module);
        module->SetTransaction(transaction);
        transaction->StartTransaction();
        fb::Statement st(temp.db(), *transaction);
        st.prepare(QStringLiteral("INSERT INTO T (V) VALUES ('kaputt')"));
        st.execute();
        delete module;
    }
    // Put back before the first ASSERT, which would leave the test early and keep the collecting
    // handler installed.
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_warnings.size(), 1);
    EXPECT_TRUE(g_warnings[0].startsWith(
        QStringLiteral("Änderungen von \"DMEnde\" konnten beim Schließen nicht gespeichert werden: ")))
        << g_warnings[0].toStdString();
    fb::Transaction check(temp.db());
    EXPECT_EQ(
        fb::Statement::selectRow(temp.db(), check, QStringLiteral("SELECT COUNT(*) FROM T")).value(0).toInt(),
        0);
}

} // namespace
