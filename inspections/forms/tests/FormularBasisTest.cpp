// The form module on a schema database: the empty values of the paper forms, the savepoint of a store
// (kept rows before it, rolled back rows after a failure, never a commit) and where the context comes
// from.
#include "inspections/forms/DatenFormularBasis.h"

#include "components/edits/ZPEditComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/ZPControlList.h"
#include "platform/firebird/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Writes every stored value as one row of FORMULAR_PROBE and records what the engine asked.
class TDMProbeFormular : public TDMFormularBasis
{
public:
    explicit TDMProbeFormular(QObject* owner = nullptr) : TDMFormularBasis(owner) {}

    // The context test expects this 1 back as the value of the MSG_FORMULAR_OPEN request.
    int GetFormularKind() override { return 1; }
    void OpenData(const QVariant& Params) override { opened.push_back(Params.toList()); }
    void AfterStore() override { ++afterStore; }
    void SelectRecord(const QVariant&) override {}
    void SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override
    {
        // The base goes first because it turns empty texts and early dates into Null; the row
        // below must hold the converted value.
        TDMFormularBasis::SetFieldValue(Control, DataSetName, FieldName, Value, Done, Again);
        // Uses the module's own transaction, so the row falls under the savepoint of the running
        // store and disappears when that is rolled back.
        fb::Statement st(TDMFIBVater::Transaction()->database(), *TDMFIBVater::Transaction());
        st.prepare(QStringLiteral("INSERT INTO FORMULAR_PROBE (FELD, WERT) VALUES (?, ?)"));
        st.setParam(0, FieldName);
        // An invalid value is written as SQL NULL and comes back from Seen as an invalid QVariant.
        st.setParam(1, Value.isValid() ? QVariant(Value.toString()) : QVariant());
        st.execute();
    }
    void PostEdits() override
    {
        // Stands in for a server error; its text must reach the user behind the "Fehler beim
        // Speichern:" line.
        if (failInPost) throw ERuVexaError(QStringLiteral("Der Server lehnt ab"));
    }

    // Gets one entry per OpenData call, holding the context that call received.
    std::vector<QVariantList> opened;
    int afterStore = 0;
    bool failInPost = false;
};

// Binds a probe module to a list with a single edit, Probe.NAME, so a successful store leaves
// exactly one row. The table is created once for the suite, while the rows of a test go with the
// rollback in TearDown.
class FormularBasis : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(
            QStringLiteral("CREATE TABLE FORMULAR_PROBE (FELD VARCHAR(40), WERT VARCHAR(40))"));
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        dm.reset(CreateDataModule<TDMProbeFormular>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        edit = new TZPEdit(&page);
        edit->setText(QStringLiteral("Rauchfang"));
        // Has to be set before AddControl, which calls it to learn the data set and field of the
        // new control.
        list.OnAddControl = [](TZPControlProp* prop) {
            prop->DataSetName = QStringLiteral("Probe");
            prop->FieldName = QStringLiteral("NAME");
        };
        list.AddControl(edit);
        dm->BindControlList(&list);
    }
    void TearDown() override
    {
        // The module works on the connection's transaction and on the bound list, so it is
        // released before the rollback and the base teardown.
        dm.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    // Reads through the connection's own transaction and therefore sees uncommitted rows. The
    // result is flat: one row gives two entries, FELD and then WERT.
    QVariantList Seen()
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(),
                                   QStringLiteral("SELECT FELD, WERT FROM FORMULAR_PROBE ORDER BY FELD"));
    }

    std::unique_ptr<TDMProbeFormular> dm;
    QWidget page;
    TZPEdit* edit = nullptr;
    TZPControlList list;
};

} // namespace

// The limit is 1 January 1950 inclusive: that day becomes Null even at noon, while 2 January
// stays. A single blank is a text and is kept, and a number passes unchanged.
TEST_F(FormularBasis, EmptyTextsAndEarlyDatesStoreNull)
{
    const struct
    {
        QVariant in;
        QVariant out;
    } cases[] = {
        {QString(), QVariant()},
        {QStringLiteral(" "), QStringLiteral(" ")},
        {QDate(1950, 1, 1), QVariant()},
        {QDateTime(QDate(1950, 1, 1), QTime(12, 0)), QVariant()},
        {QDate(1949, 5, 1), QVariant()},
        {QDate(1950, 1, 2), QDate(1950, 1, 2)},
        {17, 17},
    };
    for (const auto& c : cases) {
        QVariant value = c.in;
        bool done = false, again = false;
        // The qualified call bypasses the probe's override, so nothing is inserted and just the
        // conversion is tested.
        dm->TDMFormularBasis::SetFieldValue(nullptr, "Probe", "X", value, done, again);
        EXPECT_EQ(value, c.out) << c.in.toString().toStdString();
    }
}

TEST_F(FormularBasis, StoreWritesIntoTheOpenTransactionWithoutCommit)
{
    edit->setText(QString());
    EXPECT_TRUE(dm->Store(&list));
    EXPECT_EQ(Seen(), (QVariantList{QStringLiteral("NAME"), QVariant()}));
    EXPECT_EQ(dm->afterStore, 1);
    EXPECT_TRUE(connection->Transaction().Active());
    EXPECT_TRUE(boxes.isEmpty());
    // A second attachment cannot see uncommitted rows, so its empty result proves that Store did
    // not commit.
    auto other = temp->attachAnother();
    fb::Transaction tr(*other);
    EXPECT_TRUE(fb::testing::seenIn(*other, tr, QStringLiteral("SELECT FELD FROM FORMULAR_PROBE")).isEmpty());
}

TEST_F(FormularBasis, FailureAfterStoreAllRollsBackToTheSavepoint)
{
    // The transaction is opened here so that the VORHER row is written before Store sets its
    // savepoint. It must outlive both failures, which a rollback of the whole transaction would
    // not allow.
    connection->Transaction().StartTransaction();
    fb::Statement before(connection->DB(), connection->Transaction());
    before.prepare(QStringLiteral("INSERT INTO FORMULAR_PROBE (FELD, WERT) VALUES ('VORHER', 'x')"));
    before.execute();

    // The first round fails through an exception in PostEdits, the second through an ErrorText set
    // while the list is being stored. Both must end in the same rollback and the same kind of
    // message.
    for (const bool byErrorText : {false, true}) {
        dm->failInPost = !byErrorText;
        if (byErrorText) {
            list.OnBeginGroup = [this](TZPControlProp*) {
                dm->ErrorText = QStringLiteral("Objektnummer existiert nicht!");
            };
        }
        boxes.clear();
        EXPECT_FALSE(dm->Store(&list));
        EXPECT_EQ(Seen(), (QVariantList{QStringLiteral("VORHER"), QStringLiteral("x")}));
        // The user's input stays in the control, so it can be corrected and stored again.
        EXPECT_EQ(edit->text(), QStringLiteral("Rauchfang"));
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Fehler beim Speichern:\r\n") +
                                     (byErrorText ? QStringLiteral("Objektnummer existiert nicht!")
                                                  : QStringLiteral("Der Server lehnt ab"))});
        EXPECT_EQ(dm->afterStore, 0);
        EXPECT_TRUE(connection->Transaction().Active());
    }
}

TEST_F(FormularBasis, ContextFromThePenPageOrFromTheWindowThatHoldsIt)
{
    QObject window;
    TZPMessageSource source(&window, bus.get());
    std::vector<int> asked;
    // Plays the window: it answers the request from inside the handler, addressed to the sender,
    // so the context has arrived by the time RequestData returns.
    source.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg != MSG_FORMULAR_OPEN) return;
        asked.push_back(m.Value.toInt());
        SendProgramMessageTo(MSG_FORMULAR_CONTEXT, QVariantList{1, QStringLiteral("4711")}, m.Sender,
                             &window);
    });

    dm->RequestData();
    ASSERT_EQ(dm->opened.size(), 1u);
    EXPECT_EQ(asked, std::vector<int>{1});
    EXPECT_EQ(dm->opened[0], (QVariantList{1, QStringLiteral("4711")}));

    // Hides the fixture's widget of the same name for the rest of the test.
    TDigmaPenData page;
    page.Objekt = QStringLiteral("0815");
    page.TerminID = 99;
    page.PdfID = 7;
    page.PageDate = QDateTime(QDate(2016, 3, 8), QTime(14, 5));
    dm->SetPenData(&page);
    dm->RequestData();
    ASSERT_EQ(dm->opened.size(), 2u);
    // A pen page yields a context of kind 4 made of its Objekt and TerminID, and the window is not
    // asked again.
    EXPECT_EQ(dm->opened[1].value(0).toInt(), 4);
    EXPECT_EQ(dm->opened[1].mid(1), (QVariantList{QStringLiteral("0815"), 99}));
    EXPECT_EQ(asked.size(), 1u);

    dm->PenMode = true;
    // With PenMode on, the request goes to the window again although a pen page is set.
    dm->RequestData();
    EXPECT_EQ(asked.size(), 2u);

    // The page is a local object, so the module must let go of it before the test ends. The PDF id
    // and the page date outlast it because the module keeps its own copies.
    dm->SetPenData(nullptr);
    EXPECT_EQ(dm->PenData(), nullptr);
    EXPECT_EQ(dm->PenPdfID.toInt(), 7);
    EXPECT_EQ(dm->PenPageDate.toDateTime(), QDateTime(QDate(2016, 3, 8), QTime(14, 5)));
}
