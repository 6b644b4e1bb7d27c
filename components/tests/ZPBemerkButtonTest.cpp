// The remark button over a real database: records and a remark table whose DATENSATZ holds the
// record's key. It is painted only while a remark exists, looks it up once after a burst of record
// changes, and opens or creates remarks through the window's handlers.
#include "ZPControlTestSupport.h"

#include "components/controls/ZPDragButton.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QMouseEvent>
#include <memory>

using namespace zptest;

namespace {

// Shared by the tests of the fixture, so the database and its tables are created once. It is
// released in TearDownTestSuite() and not left to static destruction.
std::unique_ptr<fb::testing::TempDatabase> remarkDb;

// Holds the two data sets the button connects: the key comes from the current row of objects, and
// the button looks for it in remarks. The button's own key source is left unset, so each test
// chooses when the binding starts.
class RemarkButtonTest : public ControlTest
{
protected:
    static void SetUpTestSuite()
    {
        remarkDb = std::make_unique<fb::testing::TempDatabase>();
        remarkDb->db().executeImmediate(s("CREATE TABLE OBJEKT_T (ID INTEGER, NAME VARCHAR(40))"));
        remarkDb->db().executeImmediate(s("CREATE TABLE BEMERKUNG_T (ID INTEGER NOT NULL PRIMARY KEY, "
                                          "DATENSATZ INTEGER, TEXT VARCHAR(80))"));
    }
    static void TearDownTestSuite() { remarkDb.reset(); }

    // The rows are renewed before the transaction starts and the data sets open, so each test
    // begins with the same data whatever the one before it wrote.
    void SetUp() override
    {
        ControlTest::SetUp();
        remarkDb->db().executeImmediate(s("DELETE FROM OBJEKT_T"));
        remarkDb->db().executeImmediate(s("DELETE FROM BEMERKUNG_T"));
        // arg() replaces both places of %1, so the key and the name carry the same number.
        for (int id = 1; id <= 12; ++id)
            remarkDb->db().executeImmediate(s("INSERT INTO OBJEKT_T VALUES (%1, 'Objekt %1')").arg(id));
        // The row without a key sorts last through NULLS LAST, and GoTo() relies on that place to
        // reach it.
        remarkDb->db().executeImmediate(s("INSERT INTO OBJEKT_T VALUES (NULL, 'ohne Schlüssel')"));
        // The remark's own ID is 1 while its DATENSATZ is 11, so a lookup on the wrong column
        // would give record 1 a remark.
        remarkDb->db().executeImmediate(s("INSERT INTO BEMERKUNG_T VALUES (1, 11, 'Hund im Hof')"));
        tr = std::make_unique<fb::Transaction>(remarkDb->db(), fb::TransactionOptions::readCommitted(false));
        tr->start();
        objects = Open(s("SELECT ID, NAME FROM OBJEKT_T ORDER BY ID NULLS LAST"));
        remarks = Open(s("SELECT ID, DATENSATZ, TEXT FROM BEMERKUNG_T ORDER BY ID"));
        remarks->SetUpdateSQL(s("UPDATE BEMERKUNG_T SET TEXT = :TEXT WHERE ID = :OLD_ID"));
        objectSource.SetDataSet(objects.get());
        remarkSource.SetDataSet(remarks.get());
        button = window.Add<TZPBemerkButton>();
        button->setFixedSize(24, 24);
        button->SetDataField(s("ID"));
        button->SetBemerkungKey(s("DATENSATZ"));
        button->SetBemerkungSource(&remarkSource);
        button->SetVerknuepfungsTyp(100001);
        // Counts the lookups and checks that each one is made on the remark set. Tests set the
        // counter to zero before the step they measure.
        button->BeforeLookup = [this](data::DataSet* ds) {
            EXPECT_EQ(ds, remarks.get());
            ++lookups;
        };
        Show();
    }

    void TearDown() override
    {
        // The button goes first because it points to the sources. The sources let go of the data
        // sets before these are destroyed, and the transaction ends last because both sets work in
        // it.
        delete button;
        objectSource.SetDataSet(nullptr);
        remarkSource.SetDataSet(nullptr);
        objects.reset();
        remarks.reset();
        tr.reset();
        ControlTest::TearDown();
    }

    // The transaction must exist before this is called, since the set opens at once within it.
    std::unique_ptr<TZPDataSet> Open(const QString& sql)
    {
        auto ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&remarkDb->db());
        ds->SetTransaction(tr.get());
        ds->SetSelectSQL(sql);
        ds->Open();
        return ds;
    }

    void GoTo(const QVariant& id)
    {
        // A null key cannot be located by value, so null stands for the last row.
        if (id.isNull()) {
            objects->Last();
            return;
        }
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // expectations.
        ASSERT_TRUE(objects->Locate(s("ID"), id));
    }

    // Pixels of the remark glyph's yellow paper in the window where the button sits.
    int PaperPixels()
    {
        // Grabbing renders the widgets at once, so no paint event has to be awaited after a state
        // change.
        const QImage image = window.grab().toImage();
        const QRect area(button->mapTo(&window, QPoint(0, 0)), button->size());
        int n = 0;
        // bottom() and right() are the last coordinates inside the rectangle, hence <=: a height
        // of 24 gives exactly 24 rows. The mask drops the alpha byte, so only the colour is
        // compared.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((image.pixel(x, y) & 0xffffff) == 0xffff80) ++n;
        return n;
    }

    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<TZPDataSet> objects;
    std::unique_ptr<TZPDataSet> remarks;
    TZPDataSource objectSource;
    TZPDataSource remarkSource;
    TZPBemerkButton* button = nullptr;
    int lookups = 0;
};

} // namespace

TEST_F(RemarkButtonTest, PaintedOnlyOnceARemarkExists)
{
    button->SetDataSource(&objectSource);
    GoTo(3);
    // UpdateState() checks at once instead of waiting for the delay, so the result can be read on
    // the next line.
    button->UpdateState();
    EXPECT_FALSE(button->Remark());
    EXPECT_EQ(PaperPixels(), 0);

    // A remark is saved for the record, the remark window closes and brings the button up to date.
    remarkDb->db().executeImmediate(s("INSERT INTO BEMERKUNG_T VALUES (2, 3, 'Kamin undicht')"));
    tr->commitRetaining();
    // The open set still holds the rows fetched before the insert; opening it again fetches the
    // new remark.
    remarks->Close();
    remarks->Open();
    button->UpdateState();
    EXPECT_TRUE(button->Remark());
    EXPECT_GT(PaperPixels(), 0);
}

TEST_F(RemarkButtonTest, TheRemarkRuleNeedsKeyDataSetsAndABrowsingRemarkSet)
{
    button->SetDataSource(&objectSource);
    const struct
    {
        const char* name;
        QVariant record;
        std::function<void()> arrange;
        bool expected;
        // Tells apart cases that give the same answer: a null key is refused only after the lookup
        // has begun (1), while a disabled button, a missing source or a remark set not in browse
        // state ends before it (0).
        int lookups;
    } cases[] = {
        {"record with a remark", 11, [] {}, true, 1},
        {"record without", 4, [] {}, false, 1},
        {"null key never has one", QVariant(), [] {}, false, 1},
        {"disabled button", 11, [this] { button->setEnabled(false); }, false, 0},
        {"remark set closed", 11, [this] { remarks->Close(); }, false, 0},
        {"remark set edits", 11, [this] { remarks->Edit(); }, false, 0},
        {"no key data source", 11, [this] { button->SetDataSource(nullptr); }, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case arranged, so the cases do not depend on their order. An
        // edit is cancelled before the set is used again, and a closed set is reopened.
        button->setEnabled(true);
        button->SetDataSource(&objectSource);
        if (remarks->State() == data::DataSetState::Edit) remarks->Cancel();
        if (!remarks->Active()) remarks->Open();
        GoTo(c.record);
        c.arrange();
        // Reset after arranging, because binding and moving may have caused lookups of their own.
        lookups = 0;
        EXPECT_EQ(button->HasRemark(), c.expected);
        EXPECT_EQ(lookups, c.lookups);
    }
}

TEST_F(RemarkButtonTest, ABurstOfRecordChangesGivesOneLookupAfterTheDelay)
{
    EXPECT_EQ(button->Delay(), 300);
    // A longer delay than the default keeps the burst inside it on a busy machine.
    button->SetDelay(1000);
    button->SetDataSource(&objectSource);
    objects->First();
    // The binding itself is a key change: let its check pass first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookups == 1; }, 5000));
    lookups = 0;
    // Ten steps from record 1 end on record 11, the one with a remark. At about 20 ms each they
    // take some 200 ms, well within the delay of 1000.
    for (int i = 0; i < 10; ++i) {
        objects->Next();
        QTest::qWait(20);
    }
    EXPECT_EQ(objects->FieldByName(s("ID"))->AsInteger(), 11);
    // Waits for the first lookup only; the exact count is checked after a further two delays, in
    // which a second lookup would have shown up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookups > 0; }, 5000));
    QTest::qWait(2 * button->Delay());
    EXPECT_EQ(lookups, 1);
    EXPECT_TRUE(button->Remark());
    EXPECT_GT(PaperPixels(), 0);
}

TEST_F(RemarkButtonTest, AClickOpensTheRemarkOnlyWhileOneExists)
{
    button->SetDataSource(&objectSource);
    struct Call
    {
        QVariant master, detail;
        int typ;
    };
    QList<Call> edits;
    button->OnEdit = [&](TZPButton* sender, const QVariant& master, const QVariant& detail, int typ) {
        EXPECT_EQ(sender, button);
        edits << Call{master, detail, typ};
    };
    // The master value comes from this handler and differs from the detail key 11, so swapped
    // arguments would be noticed.
    button->OnGetMaster = [](QVariant& master) { master = 4711; };

    GoTo(4);
    button->UpdateState();
    QTest::mouseClick(button, Qt::LeftButton);
    // Record 4 has no remark, so the click must end without reaching OnEdit.
    EXPECT_TRUE(edits.isEmpty());

    GoTo(11);
    remarks->First();
    button->UpdateState();
    remarks->First(); // the click positions the remark set itself
    QTest::mouseClick(button, Qt::LeftButton);
    // Stops the test on a missing call, since edits[0] would be out of range.
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].master.toInt(), 4711);
    EXPECT_EQ(edits[0].detail.toInt(), 11);
    EXPECT_EQ(edits[0].typ, 100001);
    EXPECT_EQ(remarks->FieldByName(s("DATENSATZ"))->AsInteger(), 11);
}

TEST_F(RemarkButtonTest, NewRemarkNeedsAKey)
{
    button->SetDataSource(&objectSource);
    QList<QVariant> created;
    button->OnNew = [&](TZPButton*, const QVariant& master, const QVariant& detail, int typ) {
        // No OnGetMaster handler is set here, and the master value then stays null.
        EXPECT_TRUE(master.isNull());
        EXPECT_EQ(typ, 100001);
        created << detail;
    };
    GoTo(QVariant());
    button->NewRemark();
    // Without a key the button shows its message and does not call OnNew.
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(messages,
              QStringList{s("Bitte geben Sie einen Wert ein,\n\rbevor Sie eine Bemerkung anfügen!")});
    // Cleared so that the last check speaks only of the second call.
    messages.clear();
    GoTo(5);
    button->NewRemark();
    EXPECT_EQ(created, QList<QVariant>{QVariant(5)});
    EXPECT_TRUE(messages.isEmpty());
}

TEST(TZPDeleteButton, ShowsItsActiveOrInactiveGlyph)
{
    TZPDeleteButton b;
    EXPECT_EQ(b.size(), QSize(15, 15));
    EXPECT_TRUE(b.Active());
    const QImage active = b.icon().pixmap(11, 11).toImage();
    b.SetActive(false);
    EXPECT_FALSE(b.Active());
    const QImage inactive = b.icon().pixmap(11, 11).toImage();
    // Comparing the two images proves that the glyph changes; the dark red pixel below then ties
    // the active state to the right one.
    EXPECT_NE(active, inactive);
    EXPECT_EQ(active.pixelColor(2, 2), QColor(192, 0, 0));
}

namespace {

// Counts the drags instead of running the platform's drag loop.
class CountingDragButton : public TZPDragButton
{
public:
    // The mouse handling calls this virtual method, so the override replaces only the drag itself,
    // which would otherwise hold the test until a drop. IgnoreAction reports that nothing was
    // dropped.
    Qt::DropAction StartDrag() override
    {
        ++drags;
        return Qt::IgnoreAction;
    }
    int drags = 0;
};

} // namespace

TEST(TZPDragButton, AMoveWithThePressedButtonStartsTheDrag)
{
    // Derived from the platform's setting so that the distance is always exceeded. With a setting
    // of 10, far is 12, and the move from (2, 2) ends at (14, 2).
    const int far = QApplication::startDragDistance() + 2;
    const struct
    {
        const char* name;
        QPoint to;
        // The last case moves far enough in both directions, so only the missing button can keep
        // the drag from starting.
        Qt::MouseButtons held;
        int drags;
    } cases[] = {
        {"far enough", QPoint(2 + far, 2), Qt::LeftButton, 1},
        {"a small move", QPoint(3, 3), Qt::LeftButton, 0},
        {"no button held", QPoint(2 + far, 2 + far), Qt::NoButton, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingDragButton drag;
        drag.resize(40, 40);
        EXPECT_FALSE(drag.icon().isNull());
        QTest::mousePress(&drag, Qt::LeftButton, {}, QPoint(2, 2));
        // A move event names no button that caused it; the held ones go into the separate mask,
        // which the cases vary. This allows a move without a button even though the press was sent
        // before.
        QMouseEvent move(QEvent::MouseMove, QPointF(c.to), QPointF(drag.mapToGlobal(c.to)), Qt::NoButton,
                         c.held, Qt::NoModifier);
        // sendEvent() delivers before it returns, so the counter is final on the next line.
        QApplication::sendEvent(&drag, &move);
        EXPECT_EQ(drag.drags, c.drags);
    }
}
