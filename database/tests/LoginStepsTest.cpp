// The README's steps to add a login to the embedded database, followed for each office role: the block
// run by isql as the database owner while no program has the database open, then the user logs in with
// the role the login list names.
#include "database/tests/LoginSteps.h"
#include "database/SchemaBuilder.h"
#include "database/testing/SchemaTestDatabase.h"

#include <QTemporaryDir>

TEST(LoginSteps, TheReadmesEmbeddedStepsMakeALoginOfEachRole)
{
    const QString block = loginsteps::readmeBlock("embedded");
    ASSERT_FALSE(block.isEmpty()) << "README.md gives no embedded login steps";
    QTemporaryDir dir;
    fb::ConnectionParams owner = schema::testing::SchemaTestDatabase(QStringLiteral("vorlage.fdb")).params();
    owner.database = dir.filePath(QStringLiteral("ruvexa.fdb"));
    schema::createDatabaseFromSchema(owner, schema::testing::SchemaTestDatabase::schemaDir());
    int n = 0;
    for (const char* role : {"ROLLE_MEISTER", "ROLLE_LAPTOP", "ROLLE_GESELLE", "ROLLE_TECHNIK"}) {
        SCOPED_TRACE(role);
        const loginsteps::Login login{QStringLiteral("LOGIN%1").arg(++n), QString::fromLatin1(role),
                                      QStringLiteral("Anna Huber %1").arg(n), QString()};
        ASSERT_NO_FATAL_FAILURE(
            loginsteps::runIsql(owner.database, owner.user.isEmpty() ? QStringLiteral("SYSDBA") : owner.user,
                                owner.password, loginsteps::filledIn(block, login)));
        fb::ConnectionParams p = owner;
        p.user = login.name;
        p.password.clear();
        p.role = login.role;
        fb::Database db(p);
        db.attach();
        loginsteps::checkLogin(db, login);
        db.detach();
    }
}
