// The combo boxes on screen (offscreen): completion while typing, the keys of the drop-down, leaving
// with MustFind, and the time combo's typing rules.
#include "ZPControlTestSupport.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/ERuVexaError.h"

#include "platform/core/BuildPaths.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"

#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

using namespace zptest;

namespace {

// The background of the edit while the typed text begins no item of the list.
const QColor kAqua(0, 255, 255);

// A combo with three items, two of which share the beginning "Nur ", and a plain edit to move the
// focus to. SetUp() leaves the focus in the combo, so a test can type straight away.
class ComboTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        combo = window.Add<TZPComboBox>();
        combo->SetItems(
            {QStringLiteral("Alle"), QStringLiteral("Nur Barzahler"), QStringLiteral("Nur Abbucher")});
        other = window.Add<QLineEdit>();
        Show();
        Focus(combo);
    }
    // Keys and selections belong to the line edit inside the combo, so the tests send them there
    // and not to the combo.
    QLineEdit* edit() const { return combo->InnerEdit(); }

    TZPComboBox* combo = nullptr;
    QLineEdit* other = nullptr;
};

// Each letter looks for the first item that begins with the text, ignoring case, and selects the
// part it added, so the next letter replaces that part. For "nur a" the text is first completed to
// "Nur Barzahler"; the a then replaces "Barzahler" and finds "Nur Abbucher". In "nx" the N keeps
// the capital of the item found first.
TEST_F(ComboTest, TypingCompletesOrShowsAqua)
{
    struct Case
    {
        const char* keys;
        const char* text;
        const char* selected;
        bool aqua;
    } cases[] = {
        {"n", "Nur Barzahler", "ur Barzahler", false},
        {"nur a", "Nur Abbucher", "bbucher", false},
        {"x", "x", "", true},
        {"nx", "Nx", "", true},
        // Backspace removes the completed part and does not complete again.
        {"n#", "N", "", false},
        {"A", "Alle", "lle", false},
    };
    for (const Case& c : cases) {
        // Empties the box so that no completed text or selection is carried over from the case
        // before.
        combo->SetText(QString());
        Type(edit(), QString::fromUtf8(c.keys));
        EXPECT_EQ(combo->Text(), QString::fromUtf8(c.text)) << c.keys;
        EXPECT_EQ(edit()->selectedText(), QString::fromUtf8(c.selected)) << c.keys;
        EXPECT_EQ(Base(edit()) == kAqua, c.aqua) << c.keys;
        EXPECT_TRUE(combo->UserChanged()) << c.keys;
    }
}

// The first Down only opens the list, and the second one picks the first item. Return closes the
// list and keeps the choice, here index 1.
TEST_F(ComboTest, DownOpensTheListAndTheNextDownMoves)
{
    QTest::keyClick(edit(), Qt::Key_Down);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(combo->DropDownWindow()->isVisible());
    EXPECT_TRUE(edit()->hasFocus()) << "the list never takes the focus";
    QTest::keyClick(edit(), Qt::Key_Down);
    EXPECT_EQ(combo->Text(), QStringLiteral("Alle"));
    QTest::keyClick(edit(), Qt::Key_Down);
    EXPECT_EQ(combo->Text(), QStringLiteral("Nur Barzahler"));
    EXPECT_EQ(edit()->selectedText(), QStringLiteral("Nur Barzahler"));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(combo->DropDownWindow()->isVisible());
    EXPECT_EQ(combo->Text(), QStringLiteral("Nur Barzahler"));
    EXPECT_EQ(combo->GetItemIndex(), 1);

    // Without DropDownOnArrow the keys move through the closed list.
    combo->SetDropDownOnArrow(false);
    QTest::keyClick(edit(), Qt::Key_Up);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), QStringLiteral("Alle"));
}

// DroppedDown() and the visibility of the window are two separate states. The mark must outlive
// the hidden window, because the click that follows would otherwise find a closed list and open it
// again.
TEST_F(ComboTest, TheButtonClosesAnOpenListWithoutOpeningItAgain)
{
    combo->BoxButton()->click();
    EXPECT_TRUE(combo->DroppedDown());
    // Clicked into, the list's window gets the keys: typing searches the list.
    QTest::keyClicks(combo->List(), QStringLiteral("nur a"));
    EXPECT_EQ(combo->GetSelectedText(), QStringLiteral("Nur Abbucher"));
    // A press on the button first deactivates the list's window: it hides but stays marked ...
    QEvent deactivate(QEvent::WindowDeactivate);
    // Sent by hand, since click() presses the button without moving the activation between
    // windows. sendEvent() delivers it before returning, so the state can be checked at once.
    QApplication::sendEvent(combo->DropDownWindow(), &deactivate);
    EXPECT_FALSE(combo->DropDownWindow()->isVisible());
    EXPECT_TRUE(combo->DroppedDown());
    // ... so the click itself closes it.
    combo->BoxButton()->click();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(combo->DropDownWindow()->isVisible());
    // With the mark cleared, the next click opens the list as usual, and Escape closes it without
    // the button.
    combo->BoxButton()->click();
    EXPECT_TRUE(combo->DropDownWindow()->isVisible());
    QTest::keyClick(edit(), Qt::Key_Escape);
    EXPECT_FALSE(combo->DroppedDown());
}

// On leaving, a text that is no whole item is replaced by the selected item. "Barzahler" is only
// the end of "Nur Barzahler", so it counts as not found. With nothing selected there is nothing to
// put back and the text stays, as it does without MustFind.
TEST_F(ComboTest, MustFindPutsBackTheSelectedItem)
{
    struct Case
    {
        int selected; // -1: none
        const char* typed;
        bool mustFind;
        const char* left;
    } cases[] = {
        {1, "Barzahler", true, "Nur Barzahler"},
        {-1, "Barzahler", true, "Barzahler"},
        {1, "Barzahler", false, "Barzahler"},
        {0, "nur abbucher", true, "nur abbucher"}, // in the list (ignoring case)
    };
    for (const Case& c : cases) {
        // Each case ends with the focus in the other edit, so the combo needs it again before it
        // can be left.
        Focus(combo);
        combo->SetMustFind(c.mustFind);
        // Cleared first, so that a row of -1 really means no selection and not the one of the case
        // before.
        combo->List()->clearSelection();
        combo->List()->setCurrentRow(c.selected);
        combo->SetText(QString::fromUtf8(c.typed));
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(combo->Text(), QString::fromUtf8(c.left)) << c.selected << " " << c.typed;
    }
}

TEST_F(ComboTest, DeleteInTheOpenListRemovesTheItem)
{
    QStringList deleted;
    // The handler fills a local list by reference, so it is valid only while this test runs.
    combo->OnGridKeyDelete = [&](QObject*, int index, const QString& item) {
        deleted << QString::number(index) + u':' + item;
    };
    combo->DropDown();
    // Finds the item by its beginning and selects it, which gives Delete a row to work on: index
    // 1.
    combo->Locate(QStringLiteral("Nur B"));
    QTest::keyClick(combo->List(), Qt::Key_Delete);
    EXPECT_TRUE(deleted.isEmpty()) << "DeleteEnable is off";
    combo->SetDeleteEnable(true);
    QTest::keyClick(combo->List(), Qt::Key_Delete);
    EXPECT_EQ(deleted, QStringList{QStringLiteral("1:Nur Barzahler")});
    EXPECT_EQ(combo->Items(), (QStringList{QStringLiteral("Alle"), QStringLiteral("Nur Abbucher")}));
    // After the removal "Nur Abbucher" moves up to index 1 and is selected in place of the deleted
    // item.
    EXPECT_EQ(combo->GetSelectedText(), QStringLiteral("Nur Abbucher"));
    // Typing in the open list searches the typed letters.
    QTest::keyClicks(combo->List(), QStringLiteral("a"));
    EXPECT_EQ(combo->GetSelectedText(), QStringLiteral("Alle"));
}

// Count and height are derived from each other at 13 pixels a row: ten rows give 130, and a height
// of 100 holds seven whole rows, as 7 * 13 = 91 and eight would need 104.
TEST_F(ComboTest, DropDownSizesAndPlacement)
{
    combo->SetDropDownCount(10);
    EXPECT_EQ(combo->DropDownHeight(), 130);
    combo->SetDropDownHeight(100);
    EXPECT_EQ(combo->DropDownCount(), 7);
    EXPECT_EQ(combo->DropDownWidth(), combo->width()) << "the box's width once shown";
    combo->SetDropDownAlign(TZPGridAlign::galRight);
    combo->DropDown();
    const QRect r = combo->DropDownWindow()->geometry();
    // With galRight the list starts at the left edge of the box and extends to the right; its top
    // lies directly below the box.
    EXPECT_EQ(r.left(), combo->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(r.top(), combo->mapToGlobal(QPoint(0, 0)).y() + combo->height());
    EXPECT_LT(r.height(), 100) << "three items take less than the drop-down height";
}

// A time combo in an otherwise empty form, with an edit to leave it for. The focus is not set
// here, so each test that types has to set it.
class TimeComboTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        combo = window.Add<TZPTimeComboBox>();
        other = window.Add<QLineEdit>();
        Show();
    }

    TZPTimeComboBox* combo = nullptr;
    QLineEdit* other = nullptr;
};

// A first digit of 1 or 2 is completed to a full hour at once, while 7 or 8 waits for a separator,
// either colon or point. In "8:3" the colon gives 08:00 and the 3 turns it into 08:30. Leaving
// turns 830 into 08:30 and empties the box for 24:00 and for a lone 9. Letters are never taken.
TEST_F(TimeComboTest, TypingTable)
{
    struct Case
    {
        const char* keys;
        // The text expected after each key, so this list needs as many entries as keys has
        // characters.
        QStringList afterEachKey;
        const char* left;
    } cases[] = {
        {"830", {"8", "83", "830"}, "08:30"},
        {"2400", {"20:00", "24", "240", "24:00"}, ""},
        {"8:3", {"8", "08:00", "08:30"}, "08:30"},
        {"1230", {"10:00", "12:00", "123", "12:30"}, "12:30"},
        {"7.15", {"7", "07:00", "07:1", "07:15"}, "07:15"},
        {"ab9", {"", "", "9"}, ""},
    };
    for (const Case& c : cases) {
        Focus(combo);
        combo->SetText(QString());
        QStringList seen;
        for (const QChar k : QString::fromUtf8(c.keys)) {
            // Sent one key at a time, because the text in between is what the table describes.
            QTest::keyClicks(combo->InnerEdit(), QString(k));
            seen << combo->Text();
        }
        EXPECT_EQ(seen, c.afterEachKey) << c.keys;
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(combo->Text(), QString::fromUtf8(c.left)) << c.keys;
    }
}

// Closed, the list holds the 24 full hours and 20 half hours, 44 in all. Open, it shrinks to the
// half-hour steps from 06:00 to 20:00, which are 14 * 2 + 1 = 29.
TEST_F(TimeComboTest, ClosedAndOpenLists)
{
    EXPECT_EQ(combo->Items().size(), 44);
    Focus(combo);
    combo->BoxButton()->click();
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->Items().size(), 29);
    EXPECT_EQ(combo->Items().first(), QStringLiteral("06:00"));
    // Nothing is selected when the list opens, so the first Down lands on the first item and
    // Return takes it.
    QTest::keyClick(combo->InnerEdit(), Qt::Key_Down);
    QTest::keyClick(combo->InnerEdit(), Qt::Key_Return);
    EXPECT_EQ(combo->Text(), QStringLiteral("06:00"));
    EXPECT_EQ(combo->Items().size(), 44) << "closing builds the whole day again";

    combo->SetRangeFrom(25);
    // The value 25 is refused and the old start of 6 stays, without an exception.
    EXPECT_EQ(combo->RangeFrom(), 6) << "not below RangeTo";
    combo->SetRangeTo(8);
    // The full hours of the whole day remain, and the eight half hours run from 00:30 to 07:30.
    EXPECT_EQ(combo->Items().size(), 24 + 8) << "half hours up to 07:30";
}

// The number holds hours times 100 plus minutes, so 830 is 08:30. With 60 minutes, 2460 is no
// time: the call throws and the text stays as it was.
TEST_F(TimeComboTest, TimeValues)
{
    combo->SetTimeHHMM(830);
    EXPECT_EQ(combo->Text(), QStringLiteral("08:30"));
    EXPECT_EQ(combo->GetTimeHHMM(), 830);
    EXPECT_EQ(combo->GetTime(), QTime(8, 30));
    EXPECT_THROW(combo->SetTimeHHMM(2460), ERuVexaError);
    EXPECT_EQ(combo->Text(), QStringLiteral("08:30"));
    combo->SetText(QStringLiteral("8"));
    // An unfinished text such as "8" reads as midnight, which is a valid QTime and can't be told
    // apart from an entered 00:00.
    EXPECT_EQ(combo->GetTime(), QTime(0, 0));
}

// A form taller than its rows: every kind of box keeps the height of one line, as high as a plain edit
// beside it, whatever spare height the form has; the width follows the form.
TEST(ZPBoxSizeTest, BoxesKeepTheHeightOfOneLineInATallForm)
{
    QWidget form;
    auto* grid = new QGridLayout(&form);
    // One box of each kind. The form is their parent and deletes them, so the list only borrows
    // the pointers.
    const QList<TZPCustomBox*> boxes{new TZPButtonBox(&form), new TZPComboBox(&form),
                                     new TZPTimeComboBox(&form), new TZPLookupEdit(&form),
                                     new TZPDBLookupCombo(&form)};
    for (int row = 0; row < boxes.size(); ++row) {
        grid->addWidget(new QLabel(QStringLiteral("Feld %1").arg(row), &form), row, 0);
        grid->addWidget(boxes.at(row), row, 1);
    }
    // Far higher than five rows need, so the layout has spare height that a box with a growing
    // size policy would take.
    form.resize(400, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Measured on a plain edit and not written as a number, so the check holds for whatever style
    // and font the test runs with.
    const int editHeight = QLineEdit().sizeHint().height();
    for (const TZPCustomBox* box : boxes) {
        SCOPED_TRACE(box->metaObject()->className());
        EXPECT_EQ(box->height(), editHeight);
        // Of the form's 400 pixels the label column takes only a little, so a box that follows the
        // width gets more than 300.
        EXPECT_GT(box->width(), 300);
    }
}

// A form squeezed to its smallest width still shows the longest item of each combo whole.
TEST(ZPBoxSizeTest, ACombosLongestItemShowsWholeInTheNarrowestForm)
{
    QWidget form;
    auto* grid = new QGridLayout(&form);
    auto* zahlungsart = new TZPComboBox(&form);
    zahlungsart->SetItems(
        {QStringLiteral("Erlagschein"), QStringLiteral("Bankeinzug"), QStringLiteral("Bar")});
    auto* mahnen = new TZPComboBox(&form);
    mahnen->SetItems({QStringLiteral("Mahnen"), QStringLiteral("Ohne Spesen mahnen")});
    grid->addWidget(new QLabel(QStringLiteral("Zahlungsart"), &form), 0, 0);
    grid->addWidget(zahlungsart, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mahnen"), &form), 0, 2);
    grid->addWidget(mahnen, 0, 3);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The smallest size the layout allows. It is derived from the minimum widths of the combos, so
    // they have to include their longest item.
    form.resize(form.minimumSizeHint());
    // Delivers pending layout events, so the widths measured below belong to the new size.
    QCoreApplication::sendPostedEvents();
    for (const auto& [combo, longest] :
         {std::pair{zahlungsart, "Erlagschein"}, std::pair{mahnen, "Ohne Spesen mahnen"}}) {
        SCOPED_TRACE(longest);
        combo->SetText(QString::fromUtf8(longest));
        const QLineEdit* edit = combo->InnerEdit();
        // Measures the inner edit and not the combo, whose width also includes the button.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(QString::fromUtf8(longest)));
    }
}

} // namespace

namespace {

// A form with an open two-column lookup (the lookup field's column in red on the pale-blue grid) and
// a time combo; the drop-down window is a window of its own, painted onto the form's picture where it
// stands on the screen.
TEST(ZPComboScreenshotTest, OpenLookupAndTimeCombo)
{
    data::MemTable routes;
    routes.FieldDefs().Add(QStringLiteral("KURZBEZEICHNUNG"), data::FieldType::String, 10);
    routes.FieldDefs().Add(QStringLiteral("ROUTENNAME"), data::FieldType::String, 40);
    routes.CreateDataSet();
    // Only the first row names its type; the others are converted to the same pair of C strings.
    for (const auto& [kurz, name] : {std::pair{"N", "Nord"},
                                     {"S", "Süd"},
                                     {"W", "Weinviertel"},
                                     {"WA", "Waldviertel"},
                                     {"M", "Mostviertel"},
                                     {"I", "Industrieviertel"}})
        routes.AppendRecord({QString::fromUtf8(kurz), QString::fromUtf8(name)});
    // Returns to the first record, because appending leaves the last one current.
    routes.First();
    data::DataSource source;
    source.SetDataSet(&routes);

    QWidget form;
    form.setWindowTitle(QStringLiteral("Routen"));
    auto* layout = new QFormLayout(&form);
    auto* time = new TZPTimeComboBox;
    time->SetTimeHHMM(830);
    layout->addRow(QStringLiteral("Beginn:"), time);
    auto* route = new TZPLookupEdit;
    route->SetLookupSource(&source);
    route->SetLookupField(QStringLiteral("ROUTENNAME"));
    route->SetColumnStrings({QStringLiteral("KURZBEZEICHNUNG;40"), QStringLiteral("ROUTENNAME;140")});
    route->SetDropDownWidth(200);
    route->SetDropDownHeight(130);
    route->SetDropDownAlign(TZPGridAlign::galRight);
    layout->addRow(QStringLiteral("Route:"), route);
    layout->addRow(QStringLiteral("Bemerkung:"), new QWidget);
    form.resize(300, 240);
    form.show();
    form.activateWindow();
    // The keyboard focus needs an active window, so waiting for exposure alone would not be enough
    // here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    route->setFocus(Qt::TabFocusReason);
    // Two names begin with W. "Weinviertel" comes first in the table and is completed; the Down
    // key then opens the list without moving on, so the text is the same afterwards.
    QTest::keyClicks(route->InnerEdit(), QStringLiteral("w"));
    QTest::keyClick(route->InnerEdit(), Qt::Key_Down);
    ASSERT_TRUE(route->DropDownWindow()->isVisible());
    EXPECT_EQ(route->Text(), QStringLiteral("Weinviertel"));
    EXPECT_EQ(route->Grid()->ColumnCount(), 2);

    QPixmap shot = form.grab();
    {
        // The painter lives in a block of its own, so that it has finished with the pixmap before
        // the picture is saved.
        QPainter p(&shot);
        // Both positions are screen coordinates without a window frame, so their difference is the
        // place of the list within the form's picture.
        const QPoint at = route->DropDownWindow()->geometry().topLeft() - form.geometry().topLeft();
        p.drawPixmap(at, route->DropDownWindow()->grab());
    }
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/zp-combos.png")));
}

} // namespace
