#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace fb;

// Needs the Firebird server that the test script starts on 127.0.0.1.
TEST(FirebirdServer, RoleTravelsWithTheConnection)
{
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    ConnectionParams admin;
    admin.user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
    admin.password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
    // the server runs as its own user: the file lies where that user may write
    const QString file =
        QStringLiteral("/tmp/ruvexa_server_test_%1.fdb").arg(QCoreApplication::applicationPid());
    admin.database = host + QStringLiteral(":") + file;
    Database db(admin);
    db.create();
    // a user of our own that holds the role; the password is made up for this run only
    const QString userName = QStringLiteral("RVTEST%1").arg(QCoreApplication::applicationPid());
    const QString password = QString::number(QRandomGenerator::global()->generate64(), 36).left(8);
    db.executeImmediate(QStringLiteral("CREATE ROLE ROLLE_MEISTER"));
    db.executeImmediate(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(userName, password));
    db.executeImmediate(QStringLiteral("GRANT ROLLE_MEISTER TO %1").arg(userName));
    EXPECT_TRUE(db.isRemote());

    ConnectionParams withRole = admin;
    withRole.user = userName;
    withRole.password = password;
    withRole.role = QStringLiteral("ROLLE_MEISTER");
    Database user(withRole);
    user.attach();
    {
        Transaction tr(user);
        EXPECT_EQ(
            Statement::selectRow(user, tr, QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")).value(0),
            QVariant(QStringLiteral("ROLLE_MEISTER")));
    }
    user.detach();
    db.executeImmediate(QStringLiteral("DROP USER %1").arg(userName));
    db.drop();
}
