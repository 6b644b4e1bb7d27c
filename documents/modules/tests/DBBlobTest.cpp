// The findings connection takes the database of BLOBDATA with the main connection's parameters, or the
// main database while the key is empty.
#include "documents/modules/DatenDBBlob.h"
#include "documents/modules/tests/BlobStoreFixture.h"

#include "foundation/data/ConnectionGlobals.h"

namespace {
using DBBlobTest = BlobStoreTest;
}

TEST_F(DBBlobTest, ConnectsToTheFindingsDatabaseOrTheMainOne)
{
    // This path is what the module must fall back to when the setting names no database.
    connection->SetDatabaseName(temp->path());
    connection->DBParams() = QStringList{QStringLiteral("user_name=") + temp->params().user,
                                         QStringLiteral("password=") + temp->params().password};
    struct Case
    {
        QVariant setting;
        QString database;
    };
    // An empty string and a null setting both lead to the main database.
    const Case cases[] = {
        {findingsPath, findingsPath}, {QString(), temp->path()}, {QVariant(), temp->path()}};
    for (const Case& c : cases) {
        SetProgramSetting(QStringLiteral("BLOBDATA"), c.setting);
        // The module is built after the setting is in place, because its database name is checked
        // without any further call. It lives for one pass only, and its destructor has to clear
        // DMDBBlob again, as the last check shows.
        TDMDBBlob blob;
        EXPECT_EQ(DMDBBlob, &blob);
        EXPECT_EQ(blob.DatabaseName(), c.database);
        EXPECT_EQ(blob.DBParams(), connection->DBParams());
        ASSERT_TRUE(blob.Connect()) << c.database.toStdString();
        EXPECT_TRUE(blob.Connected());
    }
    SetProgramSetting(QStringLiteral("BLOBDATA"), QVariant());
    EXPECT_EQ(DMDBBlob, nullptr);
}
