// The README's steps to add a login on a Firebird server, followed for each office role on the server
// that the test script starts: the block run by isql as the server's administrator, then the user logs
// in with the password and the role the login list names.
#include "database/SchemaBuilder.h"
#include "database/testing/SchemaTestDatabase.h"
#include "database/tests/LoginSteps.h"

#include <QCoreApplication>
#include <QRandomGenerator>

TEST(LoginStepsServer, TheReadmesServerStepsMakeALoginOfEachRole)
{
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    const QString block = loginsteps::readmeBlock("server");
    ASSERT_FALSE(block.isEmpty()) << "README.md gives no server login steps";
    fb::ConnectionParams admin;
    admin.user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
    admin.password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
    const qint64 pid = QCoreApplication::applicationPid();
    admin.database = host + QStringLiteral(":/tmp/ruvexa_logins_%1.fdb").arg(pid);
    schema::createDatabaseFromSchema(admin, schema::testing::SchemaTestDatabase::schemaDir());
    int n = 0;
    for (const char* role : {"ROLLE_MEISTER", "ROLLE_LAPTOP", "ROLLE_GESELLE", "ROLLE_TECHNIK"}) {
        SCOPED_TRACE(role);
        const loginsteps::Login login{QStringLiteral("RVL%1_%2").arg(pid).arg(++n), QString::fromLatin1(role),
                                      QStringLiteral("Anna Huber %1").arg(n),
                                      QString::number(QRandomGenerator::global()->generate64(), 36).left(8)};
        ASSERT_NO_FATAL_FAILURE(loginsteps::runIsql(admin.database, admin.user, admin.password,
                                                    loginsteps::filledIn(block, login)));
        fb::ConnectionParams p = admin;
        p.user = login.name;
        p.password = login.password;
        p.role = login.role;
        {
            fb::Database db(p);
            db.attach();
            loginsteps::checkLogin(db, login);
            db.detach();
        }
        fb::Database cleanup(admin);
        cleanup.attach();
        cleanup.executeImmediate(QStringLiteral("DROP USER %1").arg(login.name));
        cleanup.detach();
    }
    fb::Database gone(admin);
    gone.attach();
    gone.drop();
}
