// "Abfrage Blobdata" as a clerk opens it: it fits the small screen and answers from the findings
// database, or from the main database while BLOBDATA is empty.
#include "documents/modules/DatenDBBlob.h"
#include "documents/modules/tests/BlobStoreFixture.h"
#include "documents/windows/DatenDatenbankabfrageBlob.h"
#include "documents/windows/FormDatenbankabfrageBlob.h"

#include "components/edits/ZPDBMemo.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/windows/testing/LayoutCheck.h"

namespace {

// Asks the same question of two databases that hold the same key with different names, so the
// answer itself tells which one was used. The BLOBDATA setting decides: the path of the findings
// database in the first pass, an empty text in the second. The fixture moves the current-user
// registry root into a temporary folder and clears the setting again after the test.
class DatenbankabfrageBlobTest : public BlobStoreTest
{
public:
    QTemporaryDir registryDir;
    void SetUp() override
    {
        BlobStoreTest::SetUp();
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
    }
    void TearDown() override
    {
        // The setting lives outside the fixture and would otherwise carry the findings path into
        // the next test.
        SetProgramSetting(QStringLiteral("BLOBDATA"), QVariant());
        BlobStoreTest::TearDown();
    }
};

} // namespace

TEST_F(DatenbankabfrageBlobTest, AnswersFromTheFindingsDatabaseOrTheMainOne)
{
    findings([](fb::Database& db) {
        db.executeImmediate(
            QStringLiteral("INSERT INTO DATEN (ID, NAME) VALUES (1, 'aus der Befunddatenbank')"));
    });
    execute("INSERT INTO DATEN (ID, NAME) VALUES (1, 'aus der Hauptdatenbank')");
    // The main connection gets the name and login of the temporary database, which holds the row
    // expected in the second pass.
    connection->SetDatabaseName(temp->path());
    connection->DBParams() = QStringList{QStringLiteral("user_name=") + temp->params().user,
                                         QStringLiteral("password=") + temp->params().password};
    struct Case
    {
        QVariant setting;
        QString answer;
    };
    const Case cases[] = {{findingsPath, QStringLiteral("aus der Befunddatenbank")},
                          {QString(), QStringLiteral("aus der Hauptdatenbank")}};
    for (const Case& c : cases) {
        SetProgramSetting(QStringLiteral("BLOBDATA"), c.setting);
        // Module and window are made anew in each pass, after the setting is written. As locals
        // they go in reverse order, the window before the module.
        TDMDBBlob blob;
        std::unique_ptr<TFODatenbankabfrageBlob> window(TFOVater::CreateForm<TFODatenbankabfrageBlob>());
        window->show();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Abfrage Blobdata"));
        EXPECT_TRUE(layouttest::LayoutFaults(window.get()).isEmpty())
            << layouttest::LayoutFaults(window.get()).join(u'\n').toStdString();
        ASSERT_TRUE(qobject_cast<TDMDatenbankabfrageBlob*>(window->Module()));
        window->EDMemo()->SetText(QStringLiteral("SELECT NAME FROM DATEN WHERE ID = 1"));
        window->Execute();
        // If the query did not open, the collected message boxes are printed, as they are the
        // likeliest place for the reason.
        ASSERT_TRUE(window->Module()->TAMaster->Active()) << boxes.join(u'|').toStdString();
        EXPECT_EQ(window->Module()->TAMaster->FieldByName(QStringLiteral("NAME"))->AsString(), c.answer);
    }
}
