// The master-data module chain against a real database: save and undo keep the row, undo asks only
// when something would be lost, a pending pick-list value or person is posted and the master row
// retried once, every option reaches the module itself, and new records get their person.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenMasterPerson.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using schema::testing::SchemaTestDatabase;

// A master table whose rows refer to a person (constraint 148) and to a pick-list value (105).
const char* const kMasterObjects[] = {
    "CREATE TABLE RVT_MASTER (ID INTEGER NOT NULL PRIMARY KEY, NUMMER VARCHAR(10), PID INTEGER, "
    "SORTE INTEGER, AID INTEGER, "
    "CONSTRAINT RVCONSTR_148 FOREIGN KEY (PID) REFERENCES PERSON (ID), "
    "CONSTRAINT RVCONSTR_105 FOREIGN KEY (SORTE) REFERENCES EINGABE (ID))",
};

// A stand-in for the person module: one person row by ID.
class TDMTestPerson : public TDMMaster
{
public:
    explicit TDMTestPerson(QObject* owner) : TDMMaster(owner)
    {
        setObjectName(QStringLiteral("DMPerson"));
        TAMaster->SetSelectSQL(QStringLiteral("SELECT ID, NAME1 FROM PERSON WHERE ID = :ID"));
        TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (:ID, :NAME1)"));
        TAMaster->SetUpdateSQL(QStringLiteral("UPDATE PERSON SET NAME1 = :NAME1 WHERE ID = :OLD_ID"));
        TAMaster->SetRefreshSQL(QStringLiteral("SELECT ID, NAME1 FROM PERSON WHERE ID = :ID"));
        TAMaster->SetDataSource(nullptr);
    }
    // Leaves the number as it came, since the statements above store only ID and NAME1.
    void GetNewNummer(QVariant&) override {}
};

// The module under test with probes around the inherited behaviour: it counts failed posts, hands
// out predictable numbers, notes the options it receives and can close its data set on commit. The
// overrides that have inherited work to do call it first, so the tests still exercise
// TDMMasterPerson.
class TDMTestMaster : public TDMMasterPerson
{
public:
    explicit TDMTestMaster(QObject* owner = nullptr) : TDMMasterPerson(owner)
    {
        setObjectName(QStringLiteral("DMTestMaster"));
        // The order by ID makes record numbers predictable: rows 10, 20 and 30 are numbers 1, 2
        // and 3.
        TAMaster->SetSelectSQL(QStringLiteral("SELECT ID, NUMMER, PID, SORTE, AID FROM RVT_MASTER ORDER BY ID"));
        TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO RVT_MASTER (ID, NUMMER, PID, SORTE, AID) "
                                              "VALUES (:ID, :NUMMER, :PID, :SORTE, :AID)"));
        TAMaster->SetUpdateSQL(QStringLiteral("UPDATE RVT_MASTER SET NUMMER = :NUMMER, PID = :PID, "
                                              "SORTE = :SORTE WHERE ID = :OLD_ID"));
        TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM RVT_MASTER WHERE ID = :OLD_ID"));
        TAMaster->SetRefreshSQL(
            QStringLiteral("SELECT ID, NUMMER, PID, SORTE, AID FROM RVT_MASTER WHERE ID = :ID"));
        // Counts every failed post of the master row before the module's own handler sees it.
        auto own = TAMaster->OnPostError;
        // The inherited handler was copied before this assignment and is still called, so its
        // retry stays in force. Counting comes first because that handler can end in an exception.
        TAMaster->OnPostError = [this, own](data::DataSet& ds, const std::exception& e, data::DataAction& a) {
            ++failedPosts;
            own(ds, e, a);
        };
    }

    void GetNewNummer(QVariant& Nummer) override { Nummer = QStringLiteral("N%1").arg(++numbers); }
    void OptionChanged(int Number, const QVariant& Value) override
    {
        TDMMasterPerson::OptionChanged(Number, Value);
        // A complete list also shows that the options are sent after construction, since a virtual
        // call from a base constructor would not reach this override.
        options << Number;
    }
    void Commit() override
    {
        TDMMasterPerson::Commit();
        // Imitates a commit that closes the data set, so Save has to reopen it and find the row
        // again.
        if (closeOnCommit) TAMaster->Close();
    }

    data::Field* field(const char* name) const { return TAMaster->FieldByName(QString::fromLatin1(name)); }
    void gotoId(int id) { ASSERT_TRUE(TAMaster->Locate(QStringLiteral("ID"), id)); }

    // Counts the retry too: 1 means the retry went through, 2 that it failed as well.
    int failedPosts = 0;
    int numbers = 0;
    bool closeOnCommit = false;
    QList<int> options;
};

// Gives each test a running environment around one shared database: message bus, error module,
// connection, person module class and a captured message box. The modules work through their own
// connection, while temp->db() prepares rows or plays another user. Much of this is registered
// program-wide, so TearDown has to take it back.
class MasterModuleChainTest : public ::testing::Test
{
public:
    // One database for the whole suite. Stored rows outlive a test, so SetUp has to restore the
    // ones that the tests depend on.
    static inline std::unique_ptr<SchemaTestDatabase> temp;

    static void SetUpTestSuite()
    {
        temp = std::make_unique<SchemaTestDatabase>();
        // Runs once the schema exists, because the foreign keys refer to PERSON and EINGABE.
        for (const char* sql : kMasterObjects)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    static void TearDownTestSuite() { temp.reset(); }

    QTemporaryDir logDir;
    TZPMessageHandler bus;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMErrorHandling> errors;
    QStringList boxes;
    // The result of each message box; a test sets it to mrCancel before the call that is to be
    // refused.
    int answer = mrOk;

    void SetUp() override
    {
        // The bus and the log folder are in place before the modules are created. The error module
        // gets its transaction only after the connection exists and is attached.
        SetProgramMessageHandler(&bus);
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        errors->SetTransaction(&connection->Transaction());
        RegisterModuleClass(QStringLiteral("TDMPerson"),
                            [](QObject* owner) { return CreateDataModule<TDMTestPerson>(owner); });
        // Notes the text and answers at once, where a real window would block the run.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
        // The order follows the foreign key: RVT_MASTER is emptied before EINGABE, because its
        // rows may refer to pick-list values. Row 900 is also the taken key in
        // TakenPickListKeyGivesBothLines.
        for (const char* sql : {"DELETE FROM RVT_MASTER", "DELETE FROM EINGABE WHERE ID >= 900",
                                "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (900, 'Holz', 3)",
                                "INSERT INTO RVT_MASTER (ID, NUMMER) VALUES (10, 'A')",
                                "INSERT INTO RVT_MASTER (ID, NUMMER) VALUES (20, 'B')",
                                "INSERT INTO RVT_MASTER (ID, NUMMER) VALUES (30, 'C')"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        // The order matters: the box function holds this fixture and must go before it does, the
        // error module refers to the transaction of the connection and so is destroyed first, and
        // the bus is removed last.
        UnregisterModuleClass(QStringLiteral("TDMPerson"));
        SetMessageDlgFunction(nullptr);
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        SetProgramMessageHandler(nullptr);
    }

    // The caller owns the module. As a local of the test it is destroyed before TearDown closes
    // the connection.
    std::unique_ptr<TDMTestMaster> openModule()
    {
        std::unique_ptr<TDMTestMaster> dm(CreateDataModule<TDMTestMaster>());
        dm->TAMaster->Open();
        return dm;
    }
    QVariantList committed(const QString& sql)
    {
        // A second connection sees only committed data, so a row that was merely posted does not
        // appear here.
        auto reader = temp->attachAnother();
        return fb::testing::firstColumn(*reader, sql);
    }
    // A pick-list value typed into a combo box and not yet stored.
    static int pendingEingabe(TDMTestMaster& dm)
    {
        dm.TAEingabe->Open();
        dm.TAEingabe->Insert();
        dm.TAEingabe->FieldByName(QStringLiteral("WERT"))->SetAsString(QStringLiteral("Pellets"));
        dm.TAEingabe->FieldByName(QStringLiteral("TYP"))->SetAsInteger(3);
        // The row stays in Insert. Its ID is already assigned, but the database does not know it
        // until the row is posted.
        return dm.TAEingabe->FieldByName(QStringLiteral("ID"))->AsInteger();
    }
};

// ---- save and undo

TEST_F(MasterModuleChainTest, SaveKeepsTheCurrentRow)
{
    auto dm = openModule();
    dm->gotoId(20);
    dm->TAMaster->Edit();
    dm->field("NUMMER")->SetAsString(QStringLiteral("B2"));
    // The row is still in Edit, so Save has to post it before it commits.
    dm->Save();

    EXPECT_EQ(dm->field("ID")->AsInteger(), 20);
    EXPECT_TRUE(dm->SRMaster->Enabled());
    EXPECT_EQ(committed(QStringLiteral("SELECT NUMMER FROM RVT_MASTER WHERE ID = 20")), QVariantList{"B2"});
}

// Returning by record number would land on the wrong row. Row 20 is number 2 before the save; with
// row 15 added the order is 10, 15, 20, 30, and it becomes number 3.
TEST_F(MasterModuleChainTest, SaveFindsTheRowByItsKeyWhenTheDataSetWasReopenedWithAnotherOrder)
{
    auto dm = openModule();
    dm->closeOnCommit = true;
    dm->gotoId(20);
    ASSERT_EQ(dm->TAMaster->RecNo(), 2);
    // Another user stored a row before it: after the reopening record number 2 is row 15.
    temp->db().executeImmediate(QStringLiteral("INSERT INTO RVT_MASTER (ID, NUMMER) VALUES (15, 'X')"));
    dm->TAMaster->Edit();
    dm->field("NUMMER")->SetAsString(QStringLiteral("B2"));
    dm->Save();

    ASSERT_TRUE(dm->TAMaster->Active());
    EXPECT_EQ(dm->field("ID")->AsInteger(), 20);
    EXPECT_EQ(dm->TAMaster->RecNo(), 3);
}

TEST_F(MasterModuleChainTest, UndoAsksOnlyWithPendingUpdatesAndKeepsTheRow)
{
    auto dm = openModule();
    dm->gotoId(30);
    // Nothing has been changed, so there is no question and the position is kept.
    dm->Undo();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(dm->field("ID")->AsInteger(), 30);

    dm->TAMaster->Edit();
    dm->field("NUMMER")->SetAsString(QStringLiteral("weg"));
    // Posted but not committed: this still counts as pending, so the next Undo has to ask.
    dm->TAMaster->Post();
    dm->Undo();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("ACHTUNG: Änderungen werden NICHT gespeichert !")});
    ASSERT_TRUE(dm->TAMaster->Active());
    EXPECT_EQ(dm->field("ID")->AsInteger(), 30);
    EXPECT_EQ(dm->field("NUMMER")->AsString(), QStringLiteral("C"));
    EXPECT_FALSE(dm->UpdatesPending());
    // The data source must be switched on again after the undo, or connected controls would no
    // longer follow the data set.
    EXPECT_TRUE(dm->SRMaster->Enabled());
}

TEST_F(MasterModuleChainTest, UndoCancelledChangesNothing)
{
    auto dm = openModule();
    dm->gotoId(20);
    dm->TAMaster->Edit();
    dm->field("NUMMER")->SetAsString(QStringLiteral("neu"));
    dm->TAMaster->Post();
    answer = mrCancel;
    dm->Undo();

    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(dm->field("NUMMER")->AsString(), QStringLiteral("neu"));
    // After the refusal the change is still pending, so the Save below can store it.
    EXPECT_TRUE(dm->UpdatesPending());
    dm->Save();
    EXPECT_EQ(committed(QStringLiteral("SELECT NUMMER FROM RVT_MASTER WHERE ID = 20")), QVariantList{"neu"});
}

TEST_F(MasterModuleChainTest, SkippedUndoQuestionHoldsForOneUndoOnly)
{
    auto dm = openModule();
    auto change = [&] {
        dm->TAMaster->Edit();
        dm->field("NUMMER")->SetAsString(QStringLiteral("neu"));
        dm->TAMaster->Post();
    };
    change();
    // Undo has to clear this flag itself. The second change is therefore asked about again and,
    // with mrCancel, stays pending.
    dm->SkipUndoQuestion = true;
    dm->Undo();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(dm->UpdatesPending());

    change();
    answer = mrCancel;
    dm->Undo();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(dm->UpdatesPending());
}

// ---- one-shot retries

TEST_F(MasterModuleChainTest, PendingPickListValueIsPostedAndTheMasterRowRetriedOnce)
{
    auto dm = openModule();
    const int sorte = pendingEingabe(*dm);
    dm->gotoId(10);
    dm->TAMaster->Edit();
    dm->field("SORTE")->SetAsInteger(sorte);
    dm->TAMaster->Post(); // as a control does when the row is left, before any PostEdits

    // The first post breaks constraint 105, because the new value exists only in the pending row.
    // The handler posts that row and repeats the master post, which succeeds: one failure and no
    // exception.
    EXPECT_EQ(dm->failedPosts, 1);
    EXPECT_EQ(dm->TAEingabe->State(), data::DataSetState::Browse);
    dm->Save();
    EXPECT_EQ(committed(QStringLiteral("SELECT SORTE FROM RVT_MASTER WHERE ID = 10")), QVariantList{sorte});
}

// Key 999999 is stored in neither table, so posting the pending rows cures nothing. The first post
// fails, the single retry fails, and then the message of the broken constraint is raised: 105 for
// SORTE, 148 for PID. A handler without this limit would go on retrying.
TEST_F(MasterModuleChainTest, SecondFailureShowsTheMessageInsteadOfAThirdPost)
{
    struct Case
    {
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"SORTE", "Wert konnte nicht in der Eingabetabelle gefunden werden."},
        {"PID", "Person nicht vorhanden"},
    };
    for (const Case& c : cases) {
        auto dm = openModule();
        pendingEingabe(*dm);
        dm->PersonModule()->TAMaster->Open();
        dm->PersonModule()->TAMaster->Insert();
        dm->gotoId(10);
        dm->TAMaster->Edit();
        dm->field(c.field)->SetAsInteger(999999); // pending rows do not help: the key is another
        dm->SetErrorSeen(false);
        try {
            dm->TAMaster->Post();
            ADD_FAILURE() << c.field << ": stored";
        } catch (const ERVDataSetError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(dm->failedPosts, 2) << c.field;
        // The row stays in Edit with its value, so it can be corrected or cancelled.
        EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Edit) << c.field;
    }
}

TEST_F(MasterModuleChainTest, PendingPersonIsPostedAndTheMasterRowRetried)
{
    auto dm = openModule();
    TDMMaster* person = dm->PersonModule();
    ASSERT_NE(person, nullptr);
    person->TAMaster->Open();
    person->TAMaster->Insert();
    // The key is fixed before the person is stored, so the master row can already refer to it and
    // first fails on constraint 148.
    const int pid = dm->NewID();
    person->TAMaster->FieldByName(QStringLiteral("ID"))->SetAsInteger(pid);
    person->TAMaster->FieldByName(QStringLiteral("NAME1"))->SetAsString(QStringLiteral("Huber"));
    dm->gotoId(10);
    dm->TAMaster->Edit();
    dm->field("PID")->SetAsInteger(pid);
    dm->TAMaster->Post();

    EXPECT_EQ(dm->failedPosts, 1);
    dm->Save();
    // The join yields the name only if both rows were committed and are linked.
    EXPECT_EQ(committed(QStringLiteral("SELECT P.NAME1 FROM RVT_MASTER M JOIN PERSON P ON P.ID = M.PID "
                                       "WHERE M.ID = 10")),
              QVariantList{"Huber"});
}

TEST_F(MasterModuleChainTest, TakenPickListKeyGivesBothLines)
{
    auto dm = openModule();
    pendingEingabe(*dm);
    // SetUp stored row 900, so posting this one breaks the primary key.
    dm->TAEingabe->FieldByName(QStringLiteral("ID"))->SetAsInteger(900);
    try {
        dm->PostEdits();
        ADD_FAILURE() << "stored";
    } catch (const ERVDataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Der ID für die Tabelle \"Eingabe\" wurde bereits verwendet\n\r"
                                              "Prüfen Sie den Generatorwert E$ID"));
    }
    // The refused row is kept in Insert and not thrown away, so another key can still be given.
    EXPECT_EQ(dm->TAEingabe->State(), data::DataSetState::Insert);
}

// ---- options, master link, new records

TEST_F(MasterModuleChainTest, AllOptionsReachTheModuleOnly)
{
    int elsewhere = 0;
    QObject window;
    TZPMessageSource other(&window, &bus);
    other.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_OPTION_INIT) ++elsewhere;
    });
    // The listener has to be on the bus before this call, since the options arrive while the
    // module is being created.
    auto dm = openModule();

    QList<int> expected;
    // Expects each number from 1 to 290 once and in rising order, so a repeated or skipped option
    // fails as well.
    for (int n = 1; n <= 290; ++n)
        expected << n;
    EXPECT_EQ(dm->options, expected);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(MasterModuleChainTest, MasterLinkIsSetOnceAndOnlyToAMasterDataModule)
{
    auto dm = openModule();
    auto first = openModule();
    auto second = openModule();
    TDMModuleVater plain;
    // A module that is no master is ignored and does not use up the one link, so the module's own
    // data set still serves as master data set. The first real master takes the link, and the
    // second call changes nothing.
    dm->SetMasterModule(&plain);
    EXPECT_EQ(dm->GetMasterDataSet(), dm->TAMaster);
    dm->SetMasterModule(first.get());
    dm->SetMasterModule(second.get());
    EXPECT_EQ(dm->GetMasterDataSet(), first->TAMaster);
    EXPECT_EQ(dm->GetMainDataSet(), first->TAMaster);
}

TEST_F(MasterModuleChainTest, NewRecordStoresItsPersonFirstAndSkipsMissingFields)
{
    auto dm = openModule();
    dm->NewRecord();
    // The row is already posted, not only begun. Its person had to be stored before it, or
    // constraint 148 would have refused it.
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
    const QVariant pid = dm->field("PID")->Value();
    EXPECT_EQ(dm->field("NUMMER")->AsString(), QStringLiteral("N1"));
    dm->Save();
    // The person is created without a name; COALESCE accepts null and an empty text alike.
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE ID = %1 AND COALESCE(NAME1, '') = ''")
                            .arg(pid.toInt())),
              QVariantList{1});
    EXPECT_EQ(committed(QStringLiteral("SELECT NUMMER FROM RVT_MASTER WHERE PID = %1").arg(pid.toInt())),
              QVariantList{"N1"});
}

TEST_F(MasterModuleChainTest, SwitchingTheFilterTellsTheWindows)
{
    QList<int> values;
    QObject window;
    TZPMessageSource listener(&window, &bus);
    listener.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_FILTER_ACTIVE) values << m.Value.toInt();
    });
    auto dm = openModule();
    // Of the rows 10, 20 and 30 two pass this condition. Adding it sends no filter message; each
    // switch below sends one with the new state, 1 and then 0.
    dm->FLTMaster->AddCondition(QStringLiteral("ID > 10"));
    dm->FLTMaster->SetActive(true);
    EXPECT_EQ(dm->TAMaster->RecordCount(), 2);
    dm->FLTMaster->SetActive(false);
    EXPECT_EQ(dm->TAMaster->RecordCount(), 3);
    EXPECT_EQ(values, (QList<int>{1, 0}));
}

TEST_F(MasterModuleChainTest, DeleteRecordOnAnEmptyMasterDoesNothing)
{
    // Removed before the module opens, so Delete meets an empty data set and must return without
    // an exception.
    temp->db().executeImmediate(QStringLiteral("DELETE FROM RVT_MASTER"));
    auto dm = openModule();
    dm->Delete();
    EXPECT_TRUE(dm->TAMaster->IsEmpty());
}

} // namespace
