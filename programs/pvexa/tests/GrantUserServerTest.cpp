/*
 * Checks TDMGrantUser against a running Firebird server, where creating and dropping a login
 * really takes effect. The test makes a small database, lets the module create, grant and drop one
 * user, and after each step logs in as that user to see what the server now allows. Server address
 * and administrator come from environment variables, and without an address the test is skipped.
 * Message boxes are collected in a list, so that their absence or exact text can be checked.
 */
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "programs/pvexa/DatenGrantUser.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The role the user holds when it logs in with ROLLE_SYNC; empty when it cannot log in.
QString loginRole(const QString& database, const QString& user, const QString& password)
{
    fb::ConnectionParams p;
    p.database = database;
    p.user = user;
    p.password = password;
    // The role is only asked for here; CURRENT_ROLE then tells which one the server has put into
    // effect.
    p.role = QStringLiteral("ROLLE_SYNC");
    try {
        fb::Database db(p);
        db.attach();
        fb::Transaction tr(db);
        const QString role =
            fb::Statement::selectRow(db, tr, QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE"))
                .value(0)
                .toString();
        tr.commit();
        db.detach();
        return role.trimmed();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// Needs the Firebird server that the test script starts on 127.0.0.1: users live in its security database.
TEST(GrantUserServer, CreatesGrantsAndDropsADeviceUser)
{
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    const QByteArray admin = qgetenv("RUVEXA_TEST_SERVER_USER");
    const QByteArray adminPassword = qgetenv("RUVEXA_TEST_SERVER_PASSWORD");
    qputenv("RUVEXA_PVEXA_ADMIN_USER", admin);
    qputenv("RUVEXA_PVEXA_ADMIN_PASSWORD", adminPassword);
    // The process id goes into the names of both the database and the user, so that runs at the
    // same time don't meet on one server.
    const qint64 pid = QCoreApplication::applicationPid();
    const QString database = host + QStringLiteral(":/tmp/ruvexa_pvexa_test_%1.fdb").arg(pid);
    {
        fb::ConnectionParams p;
        p.database = database;
        p.user = QString::fromUtf8(admin);
        p.password = QString::fromUtf8(adminPassword);
        fb::Database db(p);
        db.create();
        // Only the login table and the role are needed here, not the whole schema.
        db.executeImmediate(
            QStringLiteral("CREATE TABLE DBUSER (NAME VARCHAR(31) NOT NULL PRIMARY KEY, ROLLE VARCHAR(31))"));
        db.executeImmediate(QStringLiteral("CREATE ROLE ROLLE_SYNC"));
        db.detach();
    }
    QStringList boxes;
    // Replaces the dialog, which would wait for a click. The function refers to the local list, so
    // it is taken out again before the test ends.
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        boxes << text;
        return mrOk;
    });
    const QString user = QStringLiteral("PVEXA%1").arg(pid);
    QTemporaryDir dir;
    {
        TDMGrantUser grant;
        grant.AfterConstruction();
        // The "*" in place of a second path means that there is no blob database.
        grant.SetDatabaseNames(database, QStringLiteral("*"));
        grant.SetAccountFolder(dir.path());
        ASSERT_TRUE(grant.ConnectService());
        EXPECT_EQ(grant.ServiceProtocol(), "TCP");

        // The apostrophe in the password checks that it reaches the server unharmed.
        ASSERT_TRUE(
            grant.CreateUser(user, QStringLiteral("pw'1"), false, true, QStringLiteral("ROLLE_SYNC")));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        EXPECT_EQ(loginRole(database, user, QStringLiteral("pw'1")), "ROLLE_SYNC");

        // an existing user: the warning, then the grant and the account file all the same
        ASSERT_TRUE(grant.CreateUser(user, QStringLiteral("pw2"), true, true, QStringLiteral("ROLLE_SYNC")));
        EXPECT_EQ(boxes, QStringList(
                             {"Datenbankuser konnte nicht angelegt werden!  (Eventuell bereits angelegt?)"}));
        EXPECT_TRUE(QFile::exists(dir.filePath(user + ".xml")));
        // The first password still works: for an existing user the failed creation leaves the
        // login alone, so "pw2" is not set on the server.
        EXPECT_EQ(loginRole(database, user, QStringLiteral("pw'1")), "ROLLE_SYNC");

        boxes.clear();
        grant.DropUser(user, QStringLiteral("ROLLE_SYNC"));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        EXPECT_EQ(loginRole(database, user, QStringLiteral("pw'1")), QString())
            << "a dropped user cannot log in";
    }
    SetMessageDlgFunction(nullptr);
    qunsetenv("RUVEXA_PVEXA_ADMIN_USER");
    qunsetenv("RUVEXA_PVEXA_ADMIN_PASSWORD");
    // The module went with the block above; a fresh administrator connection now removes the
    // database.
    fb::ConnectionParams p;
    p.database = database;
    p.user = QString::fromUtf8(admin);
    p.password = QString::fromUtf8(adminPassword);
    fb::Database db(p);
    db.attach();
    db.drop();
}
