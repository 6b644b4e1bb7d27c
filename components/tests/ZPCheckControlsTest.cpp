/*
 * Checks that check boxes, radio buttons and check lists show the value of a field and write the
 * right text, number, Boolean or null back to it. The controls reach the one record of an
 * in-memory table through a shared data source, so a value stored in the table shows in the bound
 * controls. In the other direction a clicked check box keeps its new state pending until it is
 * left or the record is posted, while radio buttons, list items and Check() write at once. Tests
 * that need mouse, keys or focus put their controls in the test window; the others use unparented
 * controls.
 */
#include "ZPControlTestSupport.h"

#include "components/controls/ZPDBStringFields.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QImage>
#include <QPainter>

namespace {

// One record with a yes/no column, a number column, a Boolean, a key list and a string-field list.
class CheckTest : public zptest::ControlTest
{
protected:
    CheckTest()
    {
        table.FieldDefs().Add(QStringLiteral("JN"), data::FieldType::String, 1);
        table.FieldDefs().Add(QStringLiteral("NUM"), data::FieldType::Integer);
        table.FieldDefs().Add(QStringLiteral("BOOL"), data::FieldType::Boolean);
        table.FieldDefs().Add(QStringLiteral("LISTE"), data::FieldType::String, 100);
        table.FieldDefs().Add(QStringLiteral("STRINGFELD"), data::FieldType::Memo);
        table.CreateDataSet();
        // One null for each of the five columns, in the order they were added. The tests edit this
        // single record, so it has to exist before a control is bound or Store() is called.
        table.AppendRecord({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        source.SetDataSet(&table);
    }
    // The result of FieldByName() is dereferenced unchecked, so the name must be one of the
    // columns added in the constructor.
    data::Field& F(const char* name) { return *table.FieldByName(QString::fromUtf8(name)); }
    // Sets a value in the record and returns to browsing.
    void Store(const char* name, const QVariant& v)
    {
        table.Edit();
        F(name).SetValue(v);
        // Posting ends the edit, so a later check for the Edit state proves that the control
        // itself started one.
        table.Post();
    }
    // Null gets a text of its own because a null QVariant converts to an empty string and would
    // compare equal to one. Comparing texts also lets the number 4 match whatever integer type the
    // field returns.
    static QString Shown(const QVariant& v) { return v.isNull() ? s("<null>") : v.toString(); }

    // Declared before the source and therefore destroyed after it, so the source's data set is
    // still alive while the source goes away.
    data::MemTable table;
    data::DataSource source;
};

// A default QVariant, for which isNull() is true. The case tables use it both for storing null and
// for expecting it.
const QVariant kNullValue;

// One row of the display table: the column, the texts that mean checked and unchecked, the stored
// value and the state the box must show for it. A text may list alternatives separated by
// semicolons.
struct ShowCase
{
    const char* field;
    const char* checked;
    const char* unchecked;
    bool allowGrayed;
    QVariant value;
    Qt::CheckState state;
};

// Case and blanks around an alternative don't count: "y" matches the second entry of "J;Y". A null
// or a value that matches neither text, such as X or the number 2, is grayed where that is allowed
// and unchecked otherwise. In the Boolean column true and false decide, although the texts are J
// and N.
TEST_F(CheckTest, CheckBoxShowsTheFieldValue)
{
    const ShowCase cases[] = {
        {"JN", "J", "N", false, s("J"), Qt::Checked},
        {"JN", "J", "N", false, s("j"), Qt::Checked},
        {"JN", "J", "N", false, s("N"), Qt::Unchecked},
        {"JN", "J", "N", false, kNullValue, Qt::Unchecked},
        {"JN", "J", "N", true, kNullValue, Qt::PartiallyChecked},
        {"JN", "J", "N", false, s("X"), Qt::Unchecked},
        {"JN", "J", "N", true, s("X"), Qt::PartiallyChecked},
        {"JN", "J;Y", "N", false, s("y"), Qt::Checked},
        {"JN", " J ; Y ", "N", false, s("Y"), Qt::Checked},
        {"JN", "J;Y", "N", true, s("N"), Qt::Unchecked},
        {"NUM", "1", "0", false, 1, Qt::Checked},
        {"NUM", "1", "0", false, 0, Qt::Unchecked},
        {"NUM", "1", "0", true, 2, Qt::PartiallyChecked},
        {"NUM", "1", "0", true, kNullValue, Qt::PartiallyChecked},
        {"BOOL", "J", "N", false, true, Qt::Checked},
        {"BOOL", "J", "N", false, false, Qt::Unchecked},
        {"BOOL", "J", "N", true, kNullValue, Qt::PartiallyChecked},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.checked + "/" + c.unchecked + " " +
                     Shown(c.value).toStdString() + (c.allowGrayed ? " grayed allowed" : ""));
        // The value is stored before the box exists, so the box has to read the field while it is
        // being bound; no later change of the record helps it.
        Store(c.field, c.value);
        TZPDBCheckBox box;
        box.SetValueChecked(QString::fromUtf8(c.checked));
        box.SetValueUnchecked(QString::fromUtf8(c.unchecked));
        box.SetAllowGrayed(c.allowGrayed);
        box.SetDataSource(&source);
        box.SetDataField(QString::fromUtf8(c.field));
        EXPECT_EQ(box.State(), c.state);
        // FieldState() works out a state from a value handed to it, without the current record,
        // and must agree with what the bound box shows.
        EXPECT_EQ(box.FieldState(c.value, c.value.isNull()), c.state);
    }
    // With no field at all the box is unchecked even though graying is allowed, unlike a bound box
    // on a null field.
    TZPDBCheckBox unbound;
    unbound.SetAllowGrayed(true);
    EXPECT_EQ(unbound.State(), Qt::Unchecked);
}

// One row of the write table. The value in before differs from the one in written, except where
// the write is expected to change nothing.
struct WriteCase
{
    const char* field;
    const char* checked;
    const char* unchecked;
    QVariant before;
    Qt::CheckState state;
    QVariant written;
};

// Of several alternatives the first is written, so "J;Y" stores J. Grayed stores null, and so does
// unchecked when its text is empty. The texts are converted to the column's type: "4" becomes the
// number 4 and J becomes true.
TEST_F(CheckTest, CheckBoxWritesItsState)
{
    const WriteCase cases[] = {
        {"JN", "J", "N", kNullValue, Qt::Checked, s("J")},
        {"JN", "J", "N", s("J"), Qt::Unchecked, s("N")},
        {"JN", "J", "N", s("J"), Qt::PartiallyChecked, kNullValue},
        {"JN", "J;Y", "N", kNullValue, Qt::Checked, s("J")},
        {"JN", "J", "", s("J"), Qt::Unchecked, kNullValue},
        {"JN", "", "N", s("N"), Qt::Checked, s("N")}, // checked without a value writes nothing
        {"NUM", "1", "0", kNullValue, Qt::Checked, 1},
        {"NUM", "1", "0", 1, Qt::Unchecked, 0},
        {"NUM", "4", "0", kNullValue, Qt::Checked, 4},
        {"BOOL", "J", "N", kNullValue, Qt::Checked, true},
        {"BOOL", "J", "N", true, Qt::Unchecked, false},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.checked + "/" + c.unchecked + " state " +
                     std::to_string(int(c.state)));
        Store(c.field, c.before);
        TZPDBCheckBox box;
        box.SetValueChecked(QString::fromUtf8(c.checked));
        box.SetValueUnchecked(QString::fromUtf8(c.unchecked));
        box.SetAllowGrayed(true);
        box.SetDataSource(&source);
        box.SetDataField(QString::fromUtf8(c.field));
        // No click happens here, so the test opens the edit and marks the link as modified itself.
        // Post() must then carry the pending state into the field.
        table.Edit();
        box.setCheckState(c.state);
        box.DataLink().SetModified();
        table.Post();
        EXPECT_EQ(Shown(F(c.field).Value()), Shown(c.written));
    }
}

// The steps build on each other: the null field starts as unchecked, and each click or space
// toggles the state left by the step before.
TEST_F(CheckTest, ClickingAndLeavingStoresJAndN)
{
    auto* box = window.Add<TZPDBCheckBox>();
    auto* other = window.Add<TZPEdit>();
    box->setText(s("Kehrung"));
    box->SetValueChecked(s("J"));
    box->SetValueUnchecked(s("N"));
    box->SetDataSource(&source);
    box->SetDataField(s("JN"));
    Show();
    EXPECT_EQ(box->State(), Qt::Unchecked);
    const struct
    {
        const char* action;
        Qt::CheckState state;
        const char* stored;
    } steps[] = {{"click", Qt::Checked, "J"}, {"click", Qt::Unchecked, "N"}, {"space", Qt::Checked, "J"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        Focus(box);
        // The click goes near the left edge at half height, where the indicator sits. Space must
        // toggle in the same way.
        if (QByteArray(step.action) == "click")
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        else
            QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(box->State(), step.state);
        EXPECT_EQ(table.State(), data::DataSetState::Edit);
        // Leaving the box is what stores the state, so the field is read only after the focus has
        // moved.
        Focus(other);
        EXPECT_EQ(F("JN").AsString(), QString::fromUtf8(step.stored));
        // Back to Browse, so that the Edit state seen in the next round comes from that round's
        // click or key.
        table.Post();
    }
    // A data source without automatic edit: the click changes nothing.
    source.SetAutoEdit(false);
    Focus(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    // The last step stored J. A click that got through would have left the box unchecked, so
    // checked means that it was ignored, and Browse means that no edit was started.
    EXPECT_EQ(box->State(), Qt::Checked);
    EXPECT_EQ(table.State(), data::DataSetState::Browse);
    EXPECT_TRUE(messages.isEmpty());
}

// The click itself succeeds, because the text is converted only when the box is left. The
// conversion of "ja" to an integer then fails, the focus returns to the box with its state kept,
// and the field stays null.
TEST_F(CheckTest, ARefusedWriteKeepsTheFocusAndShowsTheMessage)
{
    auto* box = window.Add<TZPDBCheckBox>();
    auto* other = window.Add<TZPEdit>();
    box->SetValueChecked(s("ja")); // no number for the integer column
    box->SetValueUnchecked(s("0"));
    box->SetDataSource(&source);
    box->SetDataField(s("NUM"));
    Show();
    Focus(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(box->State(), Qt::Checked);
    other->setFocus(Qt::TabFocusReason);
    // Lets queued focus changes run before the focus is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->hasFocus());
    // Exactly one message: handing the focus back must not try the write again and report it a
    // second time.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(F("NUM").IsNull());
}

TEST_F(CheckTest, KeypadEnterMovesOnLikeTab)
{
    // A braced list is evaluated from left to right, so the controls are created in the order
    // shown, and Qt's tab order follows creation unless it is changed. Reordering the entries
    // changes which control must get the focus next.
    QList<QWidget*> controls{window.Add<TZPCheckBox>(), window.Add<TZPDBCheckBox>(), window.Add<TZPRadioButton>(),
                             window.Add<TZPDBRadioButton>(), window.Add<TZPDBCheckListBox>()};
    auto* last = window.Add<TZPEdit>();
    Show();
    for (int i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->metaObject()->className());
        Focus(controls[i]);
        QTest::keyClick(controls[i], Qt::Key_Enter, Qt::KeypadModifier);
        // The fifth control, at i = 4, has no successor in the list and must pass the focus to the
        // edit.
        EXPECT_TRUE((i + 1 < controls.size() ? controls[i + 1] : last)->hasFocus());
    }
}

// The caption is grey in both states other than checked, while the mandatory colour belongs to the
// grayed state alone. The last row goes back to unchecked to prove that the colour is taken away
// again.
TEST_F(CheckTest, CaptionGreyWhileUncheckedAndMandatoryWhileGrayed)
{
    const QColor grey(0x80, 0x80, 0x80);
    TZPCheckBox plain(s("Plain"));
    plain.SetMandatory(true);
    plain.setTristate(true);
    const struct
    {
        Qt::CheckState state;
        bool greyCaption;
        bool red;
    } cases[] = {{Qt::Unchecked, true, false},
                 {Qt::Checked, false, false},
                 {Qt::PartiallyChecked, true, true},
                 {Qt::Unchecked, true, false}};
    // Read while the box is still unchecked, so this is the ordinary colour that the later states
    // are compared with.
    const QColor before = plain.palette().color(QPalette::Button);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        plain.setCheckState(c.state);
        EXPECT_EQ(plain.palette().color(QPalette::WindowText) == grey, c.greyCaption);
        EXPECT_EQ(plain.palette().color(QPalette::Button), c.red ? zptest::kLightRed : before);
        // The Button colour shows behind the box only while the widget fills its background, so
        // the fill must come and go with the colour.
        EXPECT_EQ(plain.autoFillBackground(), c.red);
    }
    TZPDBCheckBox data;
    data.SetMandatory(true);
    data.SetAllowGrayed(true);
    data.SetColorMandatory(QColor(200, 220, 255));
    data.SetValueChecked(s("J"));
    data.SetDataSource(&source);
    data.SetDataField(s("JN"));
    // The field is still null and graying is allowed, so the box is grayed and must show its own
    // mandatory colour instead of the light red.
    EXPECT_EQ(data.palette().color(QPalette::Button), QColor(200, 220, 255));
    Store("JN", s("J"));
    EXPECT_EQ(data.palette().color(QPalette::Button), before);
    EXPECT_NE(data.palette().color(QPalette::WindowText), grey);
}

// invokeMethod() finds a method by its name and returns false if the meta-object doesn't know it,
// so the asserts also guard the names and the invokable marking. The field is read straight after
// the call, with no focus change or post in between.
TEST_F(CheckTest, CheckAndUnCheckAreInvokableAndWriteAtOnce)
{
    TZPSFCheckBox sf;
    sf.SetValueChecked(s("Ja"));
    sf.SetValueUnchecked(s("Nein"));
    sf.SetDataSource(&source);
    sf.SetDataField(s("STRINGFELD"));
    sf.SetStringFieldName(s("HEIZUNG"));
    TZPDBCheckBox db;
    db.SetValueChecked(s("J"));
    db.SetValueUnchecked(s("N"));
    db.SetDataSource(&source);
    db.SetDataField(s("JN"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&sf, "Check"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&db, "Check"));
    // A named value takes one line of the memo: name, colon, tab, value, line break.
    EXPECT_EQ(F("STRINGFELD").AsString(), s("HEIZUNG:\tJa\r\n"));
    EXPECT_EQ(F("JN").AsString(), s("J"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&sf, "UnCheck"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&db, "UnCheck"));
    EXPECT_EQ(F("STRINGFELD").AsString(), s("HEIZUNG:\tNein\r\n"));
    EXPECT_EQ(F("JN").AsString(), s("N"));
    // Ends the edit that the calls above started, so that Store() begins from Browse.
    table.Post();
    Store("STRINGFELD", s("HEIZUNG:\tJa\r\n"));
    EXPECT_EQ(sf.State(), Qt::Checked);
    sf.SetAllowGrayed(true);
    table.Edit();
    sf.setCheckState(Qt::PartiallyChecked);
    sf.DataLink().SetModified();
    table.Post();
    // Grayed empties the value but keeps the line with its name, whereas a box bound to a whole
    // field writes null.
    EXPECT_EQ(F("STRINGFELD").AsString(), s("HEIZUNG:\t\r\n"));
}

// PaintCopy() must draw the same pixels for a given value as the box itself draws when the record
// holds that value. Both pictures have equal size, format and ground, so whole images can be
// compared.
TEST_F(CheckTest, PaintsACopyForAnotherRecord)
{
    TZPDBCheckBox box;
    box.setText(s("Kehrung"));
    box.SetValueChecked(s("J"));
    box.SetValueUnchecked(s("N"));
    box.SetDataSource(&source);
    box.SetDataField(s("JN"));
    box.resize(120, 20);
    auto copy = [&](const QVariant& v) {
        QImage img(box.size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so without the fill two equal drawings could differ.
        img.fill(Qt::white);
        QPainter p(&img);
        box.PaintCopy(p, box.rect(), v);
        return img;
    };
    auto live = [&] {
        QImage img(box.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        // Only DrawChildren is passed: the default flags would also paint the window background
        // over the white that the copies keep.
        box.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    };
    Store("JN", s("N"));
    // Has to be taken while the record says N, as the next Store() changes what the box shows.
    const QImage shownN = live();
    Store("JN", s("J"));
    const QImage shownJ = live();
    // The current record says J; the copies show the records they are given.
    EXPECT_EQ(copy(s("N")), shownN);
    EXPECT_EQ(copy(s("J")), shownJ);
    // Guards the two comparisons above, which would also hold if nothing were drawn or the value
    // were ignored.
    EXPECT_NE(shownJ, shownN);
}

// Three mandatory radio buttons on one column, each standing for the value in its caption. They
// are unrelated to the record until a field value or a press picks one of them.
class RadioTest : public CheckTest
{
protected:
    void SetUp() override
    {
        CheckTest::SetUp();
        const char* values[] = {"J", "N", "-"};
        for (const char* v : values) {
            auto* b = window.Add<TZPDBRadioButton>();
            b->setText(QString::fromUtf8(v));
            b->SetAssignedValue(QString::fromUtf8(v));
            b->SetMandatory(true);
            b->SetDataSource(&source);
            b->SetDataField(s("JN"));
            buttons << b;
        }
        Show();
    }
    // One character for each button in the order J, N, "-": "x.." means that J alone is checked.
    QString States() const
    {
        QString out;
        for (const auto* b : buttons)
            out += b->isChecked() ? u'x' : u'.';
        return out;
    }
    QList<TZPDBRadioButton*> buttons;
};

// Unlike the check box, a radio button compares the exact case: "n" checks none of them. Each row
// follows another value, so the button checked before must also be released.
TEST_F(RadioTest, TheFieldDecidesWhichButtonIsChecked)
{
    const struct
    {
        QVariant value;
        const char* states;
    } cases[] = {{s("N"), ".x."}, {s("J"), "x.."}, {s("-"), "..x"}, {s("n"), "..."}, {kNullValue, "..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.value).toStdString());
        Store("JN", c.value);
        EXPECT_EQ(States(), QString::fromUtf8(c.states));
        // The mandatory colour follows the null field and not the missing check mark: for "n" no
        // button is checked and yet none is red.
        for (auto* b : buttons)
            EXPECT_EQ(b->palette().color(QPalette::Button) == zptest::kLightRed, c.value.isNull());
    }
}

// No focus change is needed here: each press or key writes at once, and the other buttons follow
// the field.
TEST_F(RadioTest, PressWritesTheAssignedValueAndDoubleClickWritesNull)
{
    Store("JN", s("N"));
    EXPECT_EQ(States(), s(".x."));
    const QPoint at(8, buttons[0]->height() / 2);
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, at);
    EXPECT_EQ(F("JN").AsString(), s("J"));
    EXPECT_EQ(States(), s("x.."));
    QTest::keyClick(buttons[2], Qt::Key_Space);
    EXPECT_EQ(F("JN").AsString(), s("-"));
    EXPECT_EQ(States(), s("..x"));
    // A double click on the checked button: press, release, double click, release.
    QTest::mouseClick(buttons[2], Qt::LeftButton, {}, at);
    QTest::mouseDClick(buttons[2], Qt::LeftButton, {}, at);
    EXPECT_TRUE(F("JN").IsNull());
    // Qt doesn't let the checked button of an exclusive group be unchecked by a plain
    // setChecked(false), so the step from one checked button to none needs a check of its own.
    EXPECT_EQ(States(), s("..."));
    table.Post();
    ASSERT_TRUE(QMetaObject::invokeMethod(buttons[1], "Check"));
    EXPECT_EQ(F("JN").AsString(), s("N"));
    EXPECT_EQ(States(), s(".x."));
    // Without automatic edit nothing is written and the state stays as the field says.
    table.Post();
    // The record is posted first, because automatic edit decides whether a control may start an
    // edit, and an edit already open would hide the effect.
    source.SetAutoEdit(false);
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, at);
    EXPECT_EQ(F("JN").AsString(), s("N"));
    EXPECT_EQ(States(), s(".x."));
}

TEST_F(CheckTest, StringFieldRadioButtonsAndPlainRadioUncheck)
{
    // The two buttons have no common parent, so Qt doesn't group them. When one is released below,
    // that comes from the changed field value.
    TZPSFRadioButton oel, gas;
    oel.SetAssignedValue(s("Öl"));
    gas.SetAssignedValue(s("Gas"));
    for (auto* b : {&oel, &gas}) {
        b->SetDataSource(&source);
        b->SetDataField(s("STRINGFELD"));
    }
    Store("STRINGFELD", s("BRENNSTOFF:\tGas\r\n"));
    EXPECT_FALSE(gas.isChecked()); // no name, nothing shown
    oel.SetStringFieldName(s("BRENNSTOFF"));
    gas.SetStringFieldName(s("BRENNSTOFF"));
    EXPECT_FALSE(oel.isChecked());
    EXPECT_TRUE(gas.isChecked());
    ASSERT_TRUE(QMetaObject::invokeMethod(&oel, "Check"));
    // The line is replaced and not added to, so the name still occurs once in the memo.
    EXPECT_EQ(F("STRINGFELD").AsString(), s("BRENNSTOFF:\tÖl\r\n"));
    EXPECT_TRUE(oel.isChecked());
    EXPECT_FALSE(gas.isChecked());

    auto* plain = window.Add<TZPRadioButton>();
    auto* second = window.Add<TZPRadioButton>();
    Show();
    plain->setChecked(true);
    EXPECT_NE(plain->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(second->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    // Unbound buttons can be cleared by a double click as well, by default;
    // SetEnableUncheck(false) below turns that off.
    QTest::mouseDClick(plain, Qt::LeftButton, {}, QPoint(8, plain->height() / 2));
    EXPECT_FALSE(plain->isChecked());
    plain->setChecked(true);
    plain->SetEnableUncheck(false);
    QTest::mouseDClick(plain, Qt::LeftButton, {}, QPoint(8, plain->height() / 2));
    EXPECT_TRUE(plain->isChecked());
}

// The index counts from 0, and -1 means that no button is checked. Setting -1 after an index was
// chosen must clear the group again, which exclusive buttons don't do by themselves.
TEST_F(CheckTest, RadioBoxItemsAndIndex)
{
    TZPRadioBox box;
    box.SetItems({s("Monat"), s("Quartal"), s("Jahr")});
    EXPECT_EQ(box.ItemIndex(), -1);
    box.SetItemIndex(2);
    EXPECT_EQ(box.ItemIndex(), 2);
    box.SetItemIndex(0);
    EXPECT_EQ(box.ItemIndex(), 0);
    EXPECT_FALSE(box.Button(2)->isChecked());
    box.SetItemIndex(-1);
    EXPECT_EQ(box.ItemIndex(), -1);
}

class CheckListTest : public CheckTest
{
protected:
    // Adds a list bound to LISTE. Keys run parallel to the items, so keys[i] is stored for item i;
    // with no keys the item texts serve instead. A second call leaves the first list in the window
    // on the same field and points edit to the newer edit.
    TZPDBCheckListBox* List(const QStringList& items, const QStringList& keys, bool withEdit)
    {
        auto* list = window.Add<TZPDBCheckListBox>();
        for (const QString& i : items)
            list->AddItem(i);
        list->SetKeys(keys);
        if (withEdit) {
            edit = window.Add<TZPEdit>();
            // Joined before the list is bound, so the edit is there when the field is first read.
            list->SetEditControl(edit);
        }
        list->SetDataSource(&source);
        list->SetDataField(s("LISTE"));
        Show();
        QCoreApplication::processEvents(); // a control added to a shown window shows from the event loop
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(list->isVisible());
        return list;
    }
    // One character for each item: x checked, ? grayed, . unchecked.
    static QString States(const TZPDBCheckListBox& l)
    {
        QString out;
        for (int i = 0; i < l.count(); ++i)
            out += l.State(i) == Qt::Checked ? u'x' : l.State(i) == Qt::PartiallyChecked ? u'?' : u'.';
        return out;
    }
    // Null until List() is called with withEdit, so tests that pass false must not touch it.
    TZPEdit* edit = nullptr;
};

// The field holds each checked key followed by a semicolon, then the text of the edit: A and C
// checked with "x" typed give "A;C;x". The edit belongs to the last item and is visible only while
// that item is checked.
TEST_F(CheckListTest, KeysOfTheCheckedItemsAndTheEditText)
{
    auto* list = List({s("Alpha"), s("Beta"), s("Gamma")}, {s("A"), s("B"), s("C")}, true);
    EXPECT_EQ(States(*list), s("..."));
    EXPECT_FALSE(edit->isVisible());
    list->item(0)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(F("LISTE").AsString(), s("A;C;"));
    EXPECT_TRUE(edit->isVisible());
    Focus(edit);
    Type(edit, s("x"));
    EXPECT_EQ(F("LISTE").AsString(), s("A;C;x"));
    table.Post();

    // Read back in a fresh box.
    auto* again = List({s("Alpha"), s("Beta"), s("Gamma")}, {s("A"), s("B"), s("C")}, true);
    EXPECT_EQ(States(*again), s("x.x"));
    EXPECT_EQ(edit->text(), s("x"));
    EXPECT_TRUE(edit->isVisible());

    // Unchecking the last item empties and hides the edit.
    again->item(2)->setCheckState(Qt::Unchecked);
    // The key C and the typed text go together: "A;C;x" becomes "A;".
    EXPECT_EQ(F("LISTE").AsString(), s("A;"));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(edit->text().isEmpty());
}

// A key counts only as a whole entry closed by its semicolon. So "11;" checks item 11 but not 1,
// and neither "11" nor "x1;" checks anything.
TEST_F(CheckListTest, WholeKeysOnly)
{
    const struct
    {
        const char* text;
        const char* states;
    } cases[] = {{"11;", ".x."}, {"1;", "x.."}, {"1;11;", "xx."}, {"2;11;", ".xx"},
                 {"11", "..."},  {"", "..."},   {"x1;", "..."}};
    auto* list = List({s("eins"), s("elf"), s("zwei")}, {s("1"), s("11"), s("2")}, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Store("LISTE", QString::fromUtf8(c.text));
        EXPECT_EQ(States(*list), QString::fromUtf8(c.states));
    }
    // Checking another item keeps the stored keys as they were.
    Store("LISTE", s("11;"));
    list->item(2)->setCheckState(Qt::Checked);
    // If key 1 were found inside 11, its item would be checked too and the text would come out as
    // "1;11;2;".
    EXPECT_EQ(F("LISTE").AsString(), s("11;2;"));
}

TEST_F(CheckListTest, NullGrayedAndMandatory)
{
    // No keys are given, so the item texts are stored: "b;" checks the second item.
    auto* list = List({s("a"), s("b")}, {}, false);
    list->SetMandatory(true);
    EXPECT_EQ(list->palette().color(QPalette::Base), zptest::kLightRed);
    Store("LISTE", s("b;"));
    EXPECT_EQ(States(*list), s(".x"));
    EXPECT_NE(list->palette().color(QPalette::Base), zptest::kLightRed);
    list->SetAllowGrayed(true);
    Store("LISTE", kNullValue);
    // Null grays every item when graying is allowed; before that, the same null left them
    // unchecked.
    EXPECT_EQ(States(*list), s("??"));
    EXPECT_EQ(list->palette().color(QPalette::Base), zptest::kLightRed);
    // A grayed first item writes null.
    table.Edit();
    // The first item is still grayed and decides for the whole field, so checking the second one
    // alone leaves null. Once the first is checked, both are written.
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(F("LISTE").IsNull());
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(F("LISTE").AsString(), s("a;b;"));
}

// The same list text, "Dach;", is stored as the value of the named line and not as the whole
// field. Checking the item starts the edit by itself.
TEST_F(CheckListTest, StringFieldForm)
{
    auto* list = window.Add<TZPSFCheckListBox>();
    list->AddItem(s("Keller"));
    list->AddItem(s("Dach"));
    list->SetDataSource(&source);
    list->SetDataField(s("STRINGFELD"));
    list->SetStringFieldName(s("ORTE"));
    Show();
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(F("STRINGFELD").AsString(), s("ORTE:\tDach;\r\n"));
}

} // namespace
