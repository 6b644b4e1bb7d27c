// The defect picker through its real widgets on a schema database: locating by number, the keys and the
// double click that add an entry, the drag that hands one over, the requester's release and the stored
// settings.
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageIds.h"
#include "inspections/records/DatenKatalogMangel.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "inspections/windows/FormFBMangelkatalog.h"
#include "inspections/windows/FrameMangelKatalog.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Takes the place of the window that asks for a defect. It keeps what the picker sends, so tests
// can compare action numbers, values and their order.
class TPickerEmpfaenger : public QObject, public IActionReceiver
{
public:
    // Pairs of action number and value list in order of arrival. A value list holds the
    // catalogue's ID first and the entry's ID second, such as 300 and 302.
    QList<QPair<int, QVariantList>> aktionen;
    void ReceiveAction(int Action, const QVariant& Value, QVariant&) override
    {
        aktionen.append({Action, Value.toList()});
    }
    QObject* GetReceiverOwner() override { return this; }
};

class MangelPickerTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kMangelTestZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        RegisterInspectionWindowsClasses();
    }

    // One test makes the picker delete itself; the guarded pointer then becomes null, and TearDown
    // deletes nothing.
    QPointer<TFOFBMangelkatalog> window;
    // Belongs to the fixture and so outlives the window, which keeps a pointer to it until
    // TearDown.
    TPickerEmpfaenger empfaenger;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Every test starts as a first-time user would, whatever an earlier run stored.
        TZPAppStorage().DeleteSubTree(QStringLiteral("FOFBMangelkatalog"));
        window = qobject_cast<TFOFBMangelkatalog*>(
            CreateWindowOfClass(QStringLiteral("TFOFBMangelkatalog"), nullptr));
        ASSERT_TRUE(window);
        window->SetActionReceiver(&empfaenger);
        window->show();
        layouttest::Settle();
    }
    void TearDown() override
    {
        delete window.data();
        ModuleDatabaseTest::TearDown();
    }
    TFRMangelKatalog* frame() { return window->FRMangelKatalog(); }
    // Reads the entry the data set stands on, not the text in the edit, because the two differ
    // when nothing matches.
    QString nummer()
    {
        return frame()->Module()->TAInhalt->FieldByName(QStringLiteral("NUMMER"))->AsString();
    }
    // Sends real key presses, so the search runs as it does for a user, character by character.
    // Clearing first matters, since a second number would otherwise be appended to the first.
    void tippe(const QString& text)
    {
        frame()->EDNummer->clear();
        QTest::keyClicks(frame()->EDNummer, text);
    }
};

TEST_F(MangelPickerTest, NumberLocatesTheFirstEntryBeginningWithItAndZeroStays)
{
    // Entries by number: 12, 120, 2.
    struct Fall
    {
        const char* text;
        const char* erwartet;
    } faelle[] = {{"2", "2"}, {"12", "12"}, {"120", "120"}, {"0", "120"}, {"9", "120"}};
    for (const Fall& f : faelle) {
        tippe(QString::fromUtf8(f.text));
        EXPECT_EQ(nummer(), QString::fromUtf8(f.erwartet)) << f.text;
    }
}

// On a new installation no catalogue exists yet: a number typed, Return and the button find nothing,
// send nothing and say nothing about records not found.
class MangelPickerOhneKatalogTest : public MangelPickerTest
{
public:
    // Hides the base version and calls the database setup directly, which leaves out the catalogue
    // rows. The window class still has to be registered here.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        RegisterInspectionWindowsClasses();
    }
};

TEST_F(MangelPickerOhneKatalogTest, ANumberTypedBeforeAnyCatalogueFindsNothingQuietly)
{
    // Guards the premise: with an entry present, the checks for silence would mean something else.
    ASSERT_TRUE(frame()->Module()->TAInhalt->IsEmpty());
    tippe(QStringLiteral("11"));
    QTest::keyClick(frame()->EDNummer, Qt::Key_Down);
    QTest::keyClick(frame()->EDNummer, Qt::Key_Return);
    frame()->BtnNew->click();
    EXPECT_EQ(boxes, QStringList{});
    EXPECT_TRUE(empfaenger.aktionen.isEmpty());
    // The typed number remains, so the user doesn't lose the input when nothing is found.
    EXPECT_EQ(frame()->EDNummer->text(), QStringLiteral("11"));
}

TEST_F(MangelPickerTest, KeysAndDoubleClickAddTheCurrentEntryAndReselectTheNumber)
{
    tippe(QStringLiteral("12"));
    // Down moves through the entries while the focus stays in the number edit, from 12 to 120.
    // Return then sends 120, Up goes back to 12, and the button sends that one.
    QTest::keyClick(frame()->EDNummer, Qt::Key_Down);
    EXPECT_EQ(nummer(), QStringLiteral("120"));
    QTest::keyClick(frame()->EDNummer, Qt::Key_Return);
    QTest::keyClick(frame()->EDNummer, Qt::Key_Up);
    EXPECT_EQ(nummer(), QStringLiteral("12"));
    frame()->BtnNew->click();

    TZPXDBGrid* grid = frame()->GridInhalt;
    grid->setFocus();
    // Row index 2 is the third entry, number 2. The point is in viewport coordinates, so the mouse
    // events go to the viewport and not to the grid itself.
    const QPoint zelle = grid->visualRect(grid->model()->index(2, 0)).center();
    // A real double click is preceded by a single one, which makes the row current before the
    // entry is sent.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, zelle);

    // In the order of the steps above: 120 by Return (302), 12 by the button (301), 2 by the
    // double click (303), each with catalogue 300 in front.
    const QList<QPair<int, QVariantList>> erwartet = {{71, {300, 302}}, {71, {300, 301}}, {71, {300, 303}}};
    EXPECT_EQ(empfaenger.aktionen, erwartet);
    // The whole number is selected after adding, so the next one typed replaces it.
    EXPECT_EQ(frame()->EDNummer->selectedText(), frame()->EDNummer->text());
}

TEST_F(MangelPickerTest, DragOfTenPixelsHandsTheEntryOverWithAction72)
{
    TZPXDBGrid* grid = frame()->GridInhalt;
    const QPoint start = grid->visualRect(grid->model()->index(0, 1)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, start);
    // Four pixels are still a shaky click, and nothing may be sent yet.
    QTest::mouseMove(grid->viewport(), start + QPoint(4, 0));
    EXPECT_TRUE(empfaenger.aktionen.isEmpty());
    // Built by hand to state that the left button is held during the move. At 12 pixels from the
    // start, the distance of ten is exceeded.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(12, 0)), grid->viewport()->mapToGlobal(start),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, start + QPoint(12, 0));

    // One entry for the whole gesture. The value has the same form as when adding, and the action
    // number alone tells the receiver that it was dragged.
    const QList<QPair<int, QVariantList>> erwartet = {{72, {300, 301}}};
    EXPECT_EQ(empfaenger.aktionen, erwartet);
}

TEST_F(MangelPickerTest, WithoutReceiverNothingIsSent)
{
    // The receiver can be taken away while the window is open; the button must then do nothing
    // instead of calling through a null pointer.
    window->SetActionReceiver(nullptr);
    frame()->BtnNew->click();
    EXPECT_TRUE(empfaenger.aktionen.isEmpty());
}

TEST_F(MangelPickerTest, GoesOnTheRequestersHideMessage)
{
    TZPMessage mess;
    mess.Msg = MSG_MANGELKATALOG_HIDE;
    window->ZPSourceMessage(mess);
    // Deferred deletions wait for an event loop, which isn't running in the test body. Sending
    // them explicitly makes the window disappear now, and the guarded pointer shows it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(MangelPickerTest, KeepsItsCheckBoxesForTheNextTime)
{
    frame()->CBBefund->setChecked(true);
    // Closing precedes the delete so that the window goes the way a user would end it. The second
    // window is a new object and can know the check mark only from the stored settings.
    window->close();
    delete window.data();
    window =
        qobject_cast<TFOFBMangelkatalog*>(CreateWindowOfClass(QStringLiteral("TFOFBMangelkatalog"), nullptr));
    window->show();
    layouttest::Settle();
    EXPECT_TRUE(frame()->CBBefund->isChecked());
    // The untouched box shows that the boxes are stored separately.
    EXPECT_FALSE(frame()->CBFeuerbeschau->isChecked());
    EXPECT_EQ(frame()->Module()->TAInhalt->RecordCount(), 2); // 120 and 2 are findings entries
}

TEST_F(MangelPickerTest, FitsTheSmallScreen)
{
    EXPECT_EQ(layouttest::LayoutFaults(window.data()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window.data(), QString::fromUtf8("Mängelkatalog")));
}

} // namespace
