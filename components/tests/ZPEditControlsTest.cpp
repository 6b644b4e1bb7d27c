/*
 * Drives the edit controls as a user would, by keys, clicks and focus changes, and checks their
 * text, colour, events and stored values. Number typing and the mandatory colour run one test body
 * over a table of cases. The bound tests put a memory table behind the controls: typed text stays
 * in the control until leaving it or posting the record writes it to the field, and a refusal ends
 * up in the message list. The last tests build plain Qt windows and ask ControlCaption directly
 * which label names a control.
 */
#include "ZPControlTestSupport.h"

#include "components/controls/ZPDBStringFields.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <functional>

using namespace zptest;

// ------------------------------------------------------------------------------ float edit typing

namespace {

// One row of the typing table. The text is compared twice, after typing and after Tab has
// formatted it: with scale 2 the keys 12- show -12 with the caret at 3, and leaving turns this
// into 12,00 with its sign and the value -12.
struct FloatCase
{
    const char* what;
    // The number of decimals shown after leaving. With 0 the comma key is refused.
    int scale;
    // Decides what the plus key does to a negative number: with it -12 becomes +12, without it
    // just 12. After leaving, the plus is not shown in either case.
    bool showSign;
    TDisplayMode mode;
    // Put behind the number as it stands, so a unit has to bring its own leading blank.
    const char* attach;
    const char* keys;  // typed into the empty edit ('<' Left, '^' Home, '#' Backspace)
    const char* typed; // the text after typing
    int caret;         // the caret after typing, -1: not checked
    const char* left;  // the text after leaving with Tab
    double value;
};

// GoogleTest finds this function through the namespace of its argument and uses it to name the
// case in its output. Without it the struct would be printed as raw bytes.
void PrintTo(const FloatCase& c, std::ostream* os)
{
    *os << c.what;
}

// The limit cases follow from the scaled value having to fit a signed 32-bit integer: with scale 2
// the largest is 2147483647 / 100 = 21474836,47, with scale 0 it is 2147483647. A third decimal as
// such is accepted and rounded on leaving, as 1,555 shows; in 21474836,471 it is refused because
// the number would pass the limit.
const FloatCase kFloatCases[] = {
    {"whole number", 2, false, TDisplayMode::dmNumber, "", "12", "12", 2, "12,00", 12},
    {"decimals", 2, false, TDisplayMode::dmNumber, "", "1,5", "1,5", -1, "1,50", 1.5},
    {"comma first", 2, false, TDisplayMode::dmNumber, "", ",", "0,", 2, "0,00", 0},
    {"comma refused with scale 0", 0, false, TDisplayMode::dmNumber, "", "12,", "12", 2, "12", 12},
    {"second comma refused", 2, false, TDisplayMode::dmNumber, "", "1,2,", "1,2", -1, "1,20", 1.2},
    {"minus after the number", 2, false, TDisplayMode::dmNumber, "", "12-", "-12", 3, "-12,00", -12},
    {"plus drops the sign", 2, false, TDisplayMode::dmNumber, "", "-12+", "12", -1, "12,00", 12},
    {"plus kept with ShowSign", 2, true, TDisplayMode::dmNumber, "", "-12+", "+12", -1, "12,00", 12},
    {"letter at the end", 2, false, TDisplayMode::dmNumber, "", "12a", "12", 2, "12,00", 12},
    {"letter in the middle", 2, false, TDisplayMode::dmNumber, "", "13<a", "13", 1, "13,00", 13},
    {"minus in the middle", 2, false, TDisplayMode::dmNumber, "", "12<-", "-12", -1, "-12,00", -12},
    {"largest value", 2, false, TDisplayMode::dmNumber, "", "21474836,47", "21474836,47", -1, "21474836,47",
     21474836.47},
    {"one digit too many", 2, false, TDisplayMode::dmNumber, "", "21474836,471", "21474836,47", -1,
     "21474836,47", 21474836.47},
    {"digit in front too many", 0, false, TDisplayMode::dmNumber, "", "2147483647^9", "2147483647", 0,
     "2147483647", 2147483647},
    {"unit", 2, false, TDisplayMode::dmUserDefined, " m", "3", "3", -1, "3,00 m", 3},
    {"unit with scale 0", 0, false, TDisplayMode::dmUserDefined, " m", "3", "3", -1, "3 m", 3},
    {"currency", 2, false, TDisplayMode::dmCurrency, "", "1234,5", "1234,5", -1, "1.234,50 €", 1234.5},
    {"thousands shown without points", 2, false, TDisplayMode::dmThousand, "", "1234,5", "1234,5", -1,
     "1234,50", 1234.5},
    {"percent", 1, false, TDisplayMode::dmPercent, "", "7", "7", -1, "7,0 %", 7},
    {"rounded to the scale", 2, false, TDisplayMode::dmNumber, "", "1,555", "1,555", -1, "1,56", 1.56},
};

class FloatEditTypingTest : public ControlTest, public ::testing::WithParamInterface<FloatCase>
{
};

} // namespace

TEST_P(FloatEditTypingTest, TypingAndLeaving)
{
    const FloatCase& c = GetParam();
    auto* edit = window.Add<TZPFloatEdit>();
    // Tab needs a second control to go to; without one the edit would not be left and its text not
    // formatted.
    auto* next = window.Add<TZPEdit>();
    edit->SetScale(c.scale);
    edit->SetShowSign(c.showSign);
    edit->SetDisplayMode(c.mode);
    edit->SetAttachString(QString::fromUtf8(c.attach));
    int oks = 0;
    // Leaving reports once, and the flag tells the direction: false for Tab forward.
    edit->OnOK = [&](QObject*, bool back) {
        ++oks;
        EXPECT_FALSE(back);
    };
    Show();
    Focus(edit);

    Type(edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
    if (c.caret >= 0) {
        EXPECT_EQ(edit->cursorPosition(), c.caret);
    }

    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.left));
    // The value is read after leaving, so it is the rounded one: 1,555 has become 1.56.
    EXPECT_DOUBLE_EQ(edit->Value(), c.value);
    EXPECT_EQ(oks, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatEditTypingTest, ::testing::ValuesIn(kFloatCases),
                         [](const ::testing::TestParamInfo<FloatCase>& info) {
                             // GoogleTest allows letters, digits and underscores in these names.
                             // The descriptions in the table must therefore be unique and hold
                             // nothing but such characters and blanks.
                             QString name = QString::fromUtf8(info.param.what);
                             name.replace(u' ', u'_');
                             return name.toStdString();
                         });

class FloatEditTest : public ControlTest
{
};

TEST_F(FloatEditTest, ClearingKeepsTheValueButNotTheVariant)
{
    auto* edit = window.Add<TZPFloatEdit>();
    window.Add<TZPEdit>();
    Show();
    edit->SetValue(12.5);
    EXPECT_EQ(edit->text(), QStringLiteral("12,50"));
    Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // An empty text and the number are kept apart. Value and the scaled value still give the last
    // number, 12.5 and 12.5 * 100 = 1250, while the variant is invalid. Code that must tell empty
    // from a number has to ask Empty or the variant.
    EXPECT_TRUE(edit->Empty());
    EXPECT_DOUBLE_EQ(edit->Value(), 12.5);
    EXPECT_FALSE(edit->GetValueVariant().isValid());
    EXPECT_EQ(edit->GetValueScaled(), 1250);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(FloatEditTest, EditingTheShownUnitTextReadsTheNumber)
{
    auto* edit = window.Add<TZPFloatEdit>();
    edit->SetDisplayMode(TDisplayMode::dmUserDefined);
    edit->SetAttachString(QStringLiteral(" m"));
    Show();
    edit->SetValue(3);
    ASSERT_EQ(edit->text(), QStringLiteral("3,00 m"));
    Focus(edit);
    // The keys replace the leading 3 by a 4 and leave the rest of the shown text, including the
    // unit, in place. Reading the value has to stop before the attached text to arrive at 4.
    Type(edit, QStringLiteral("^~4"));
    EXPECT_EQ(edit->text(), QStringLiteral("4,00 m"));
    EXPECT_DOUBLE_EQ(edit->Value(), 4);
}

TEST_F(FloatEditTest, ScaleOutsideZeroToEightIsRefused)
{
    TZPFloatEdit edit;
    edit.SetScale(9);
    edit.SetScale(-1);
    // A refused scale is reported and the current one, here the initial 2, stays. The limits
    // themselves are allowed, as the 8 below shows for the upper one.
    EXPECT_EQ(edit.Scale(), 2);
    EXPECT_EQ(messages, (QStringList{"Scale between 0 and 8", "Scale between 0 and 8"}));
    edit.SetScale(8);
    EXPECT_EQ(edit.Scale(), 8);
}

TEST_F(FloatEditTest, EnterMovesOnOrSelectsAll)
{
    auto* edit = window.Add<TZPFloatEdit>();
    auto* next = window.Add<TZPEdit>();
    Show();
    Focus(edit);
    Type(edit, QStringLiteral("5"));
    // Return moves on by default in the number edit, with the same formatting as Tab. The plain
    // edit stays where it is on this key.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("5,00"));

    edit->SetEnterAsTab(false);
    Focus(edit);
    // Placing the caret removes a selection that the focus may have made, so the selection checked
    // below comes from the Return key.
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("5,00"));
}

TEST_F(FloatEditTest, CurrencyEditTakesOnlyAnAmount)
{
    auto* edit = window.Add<TZPCurrencyEdit>();
    Show();
    Focus(edit);
    // The letter is dropped while typing and the rest goes on as if it had not been pressed.
    Type(edit, QStringLiteral("12x,5"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,5"));
    Type(edit, QStringLiteral("<-"));
    EXPECT_EQ(edit->text(), QStringLiteral("-12,5"));
    // The sign goes to the front although the caret stood before the 5, and the caret ends up
    // behind the whole text: -12,5 has five characters.
    EXPECT_EQ(edit->cursorPosition(), 5);
    Type(edit, QStringLiteral("+"));
    // The plus sign replaces the minus and stays visible, which the number edit does just with
    // ShowSign set.
    EXPECT_EQ(edit->text(), QStringLiteral("+12,5"));
    edit->clear();
    Type(edit, QStringLiteral("-"));
    // A sign alone must be accepted, or a negative amount could not be typed from its beginning.
    EXPECT_EQ(edit->text(), QStringLiteral("-"));
}

// ---------------------------------------------------------------------------- mandatory colour

namespace {

// One kind of control, seen through the operations the mandatory rule needs.
struct MandatoryControl
{
    const char* kind;
    std::function<QWidget*(Window&)> make;
    std::function<void(QWidget*, bool)> setMandatory;
    std::function<void(QWidget*, const QColor&)> setColor;
    std::function<QWidget*(QWidget*)> textArea; // the widget whose palette shows the colour
    // The widget that receives the keys. For a box with a button this is the inner edit; for the
    // other kinds it is the control itself.
    std::function<QWidget*(QWidget*)> typeInto;
    // Rows built without this member get true, so just the number edit has to change it.
    bool takesBlanks = true;
};

void PrintTo(const MandatoryControl& c, std::ostream* os)
{
    *os << c.kind;
}

template <class E> MandatoryControl editKind(const char* kind)
{
    // The lambdas cast the widget back to E without a check. That holds as long as a row's
    // functions are given the control which the same row's make created.
    return {kind,
            [](Window& w) -> QWidget* { return w.Add<E>(); },
            [](QWidget* c, bool on) { static_cast<E*>(c)->SetMandatory(on); },
            [](QWidget* c, const QColor& color) { static_cast<E*>(c)->SetColor(color); },
            [](QWidget* c) { return c; },
            [](QWidget* c) { return c; }};
}

// The table is filled before main runs, when no QApplication exists and no widget may be created.
// It therefore holds functions that create the control later, inside the test.
const MandatoryControl kMandatoryControls[] = {
    editKind<TZPEdit>("TZPEdit"),
    [] {
        // The number edit differs from the template in one flag, so the entry is built by a lambda
        // that is called on the spot.
        MandatoryControl k = editKind<TZPFloatEdit>("TZPFloatEdit");
        k.takesBlanks = false;
        return k;
    }(),
    editKind<TZPMemo>("TZPMemo"),
    {"TZPButtonBox", [](Window& w) -> QWidget* { return w.Add<TZPButtonBox>(); },
     [](QWidget* c, bool on) { static_cast<TZPButtonBox*>(c)->SetMandatory(on); },
     [](QWidget* c, const QColor& color) { static_cast<TZPButtonBox*>(c)->SetColor(color); },
     [](QWidget* c) -> QWidget* { return static_cast<TZPButtonBox*>(c)->InnerEdit(); },
     [](QWidget* c) -> QWidget* { return static_cast<TZPButtonBox*>(c)->InnerEdit(); }},
};

class MandatoryColourTest : public ControlTest, public ::testing::WithParamInterface<MandatoryControl>
{
};

} // namespace

TEST_P(MandatoryColourTest, LightRedWhileEmpty)
{
    const MandatoryControl& k = GetParam();
    QWidget* control = k.make(window);
    QWidget* area = k.textArea(control);
    Show();
    // The normal colour is read from the shown control before the rule is switched on, so the test
    // does not depend on the palette of the platform.
    const QColor normal = Base(area);
    k.setMandatory(control, true);
    EXPECT_EQ(Base(area), kLightRed);

    Focus(control);
    // A digit is text for all the kinds in the table, the number edit included.
    Type(k.typeInto(control), QStringLiteral("1"));
    EXPECT_EQ(Base(area), normal);
    Type(k.typeInto(control), QStringLiteral("#"));
    EXPECT_EQ(Base(area), kLightRed);
    // The control is empty at this point, so the normal colour can come back just from switching
    // the rule off.
    k.setMandatory(control, false);
    EXPECT_EQ(Base(area), normal);
}

TEST_P(MandatoryColourTest, ABlankIsText)
{
    const MandatoryControl& k = GetParam();
    if (!k.takesBlanks) return; // a number has no blanks
    QWidget* control = k.make(window);
    QWidget* area = k.textArea(control);
    Show();
    const QColor normal = Base(area);
    k.setMandatory(control, true);
    Focus(control);
    Type(k.typeInto(control), QStringLiteral(" "));
    // Emptiness is judged by the untrimmed text: one blank is enough to count as filled.
    EXPECT_EQ(Base(area), normal);
    Type(k.typeInto(control), QStringLiteral("#"));
    EXPECT_EQ(Base(area), kLightRed);
}

TEST_P(MandatoryColourTest, TheWindowsColourComesBack)
{
    const MandatoryControl& k = GetParam();
    QWidget* control = k.make(window);
    QWidget* area = k.textArea(control);
    Show();
    k.setColor(control, kLightYellow);
    k.setMandatory(control, true);
    EXPECT_EQ(Base(area), kLightRed);
    // A colour given while the control is empty is the one that comes back, too.
    k.setColor(control, Qt::cyan);
    // While the warning colour is shown, a new colour is kept for later and not painted. The first
    // typed character then brings out cyan, the latest one given, and not the yellow from before.
    EXPECT_EQ(Base(area), kLightRed);
    Focus(control);
    Type(k.typeInto(control), QStringLiteral("7"));
    EXPECT_EQ(Base(area), QColor(Qt::cyan));
}

INSTANTIATE_TEST_SUITE_P(Controls, MandatoryColourTest, ::testing::ValuesIn(kMandatoryControls),
                         [](const ::testing::TestParamInfo<MandatoryControl>& info) {
                             return std::string(info.param.kind);
                         });

TEST_F(FloatEditTest, BoxKeepsItsOwnColourWhileMandatory)
{
    auto* box = window.Add<TZPButtonBox>();
    Show();
    const QColor own = box->Color();
    box->SetMandatory(true);
    EXPECT_EQ(Base(box->InnerEdit()), kLightRed);
    // The warning colour is painted on the inner edit alone. The box's own colour, as a caller
    // reads it, must not turn into light red.
    EXPECT_EQ(box->Color(), own);
}

// ------------------------------------------------------------------ keypad Enter and exit direction

namespace {

// Collects the leave events of the watched edits in one list, so that their order can be compared
// too. Leaving by a key gives exit, then keyexit, then next or prev; leaving by a mouse click
// gives exit alone.
struct ExitLog
{
    QStringList events;
    void Watch(TZPCustomEdit* e, const QString& name)
    {
        e->OnExit = [this, name](QObject*) { events << name + QStringLiteral(":exit"); };
        e->OnKeyExit = [this, name](QObject*, bool back) {
            events << name + (back ? QStringLiteral(":keyexit back") : QStringLiteral(":keyexit"));
        };
        e->OnNextCtrl = [this, name](QObject*) { events << name + QStringLiteral(":next"); };
        e->OnPrevCtrl = [this, name](QObject*) { events << name + QStringLiteral(":prev"); };
    }
};

class ExitDirectionTest : public ControlTest
{
};

} // namespace

TEST_F(ExitDirectionTest, KeypadEnterMovesOnLikeTab)
{
    auto* a = window.Add<TZPEdit>();
    // This data-aware edit has no data source. Moving on must work for an unbound one as well.
    auto* b = window.Add<TZPDBEdit>();
    auto* c = window.Add<TZPFloatEdit>();
    auto* box = window.Add<TZPButtonBox>();
    auto* memo = window.Add<TZPMemo>();
    auto* last = window.Add<TZPEdit>();
    ExitLog log;
    log.Watch(a, QStringLiteral("a"));
    Show();
    Focus(a);
    // Qt reports the keypad key as Key_Enter with the keypad modifier and the main one as
    // Key_Return. The two are told apart on purpose in these controls, see the next test.
    QTest::keyClick(a, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(log.events, (QStringList{"a:exit", "a:keyexit", "a:next"}));
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(c->hasFocus());
    QTest::keyClick(c, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(box->InnerEdit()->hasFocus());
    // The inner edit holds the focus of the box, so the key is sent there and the box has to pass
    // the move on to its own neighbour.
    QTest::keyClick(box->InnerEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(last->hasFocus());
    // The memo must take the keypad key for moving on and not add a line break as well.
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

TEST_F(ExitDirectionTest, MainEnterDoesNotMoveOn)
{
    auto* a = window.Add<TZPEdit>();
    auto* memo = window.Add<TZPMemo>();
    // A third control gives the memo a neighbour, so a wrong move would show as lost focus.
    window.Add<TZPEdit>();
    ExitLog log;
    log.Watch(a, QStringLiteral("a"));
    Show();
    Focus(a);
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(a->hasFocus());
    // Main Enter raises no leave event either, so handlers tied to leaving do not run.
    EXPECT_TRUE(log.events.isEmpty());
    Focus(memo);
    Type(memo, QStringLiteral("x"));
    QTest::keyClick(memo, Qt::Key_Return);
    Type(memo, QStringLiteral("y"));
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("x\ny"));
}

TEST_F(ExitDirectionTest, ShiftTabGoesBackAndMouseFiresOnlyExit)
{
    auto* a = window.Add<TZPEdit>();
    auto* b = window.Add<TZPEdit>();
    ExitLog log;
    log.Watch(b, QStringLiteral("b"));
    Show();
    Focus(b);
    // Qt delivers Shift+Tab as Key_Backtab.
    QTest::keyClick(b, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(log.events, (QStringList{"b:exit", "b:keyexit back", "b:prev"}));

    log.events.clear();
    Focus(b);
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->hasFocus());
    // The click gives no keyexit and no direction, so code that needs the next or previous control
    // must not hang on OnExit.
    EXPECT_EQ(log.events, QStringList{"b:exit"});
}

TEST_F(ExitDirectionTest, FirstClickSelectsAllSecondPlacesTheCaret)
{
    auto* a = window.Add<TZPEdit>();
    auto* b = window.Add<TZPEdit>();
    b->setText(QStringLiteral("Kärnten"));
    Show();
    Focus(a);
    QTest::keyClick(a, Qt::Key_Tab);
    ASSERT_TRUE(b->hasFocus());
    // The edit got its focus by Tab, so this is the first click in it. The point lies near the
    // left edge, where a plain click would just set the caret and select nothing.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    EXPECT_EQ(b->selectedText(), QStringLiteral("Kärnten"));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    // Selecting all happens for one click; the second one behaves as a normal click again.
    EXPECT_FALSE(b->hasSelectedText());

    // A key typed first cancels it.
    QTest::keyClick(b, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(a, Qt::Key_Tab);
    // The End key uses up the pending select-all and also removes the selection, so the click
    // after it sets the caret.
    QTest::keyClick(b, Qt::Key_End);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    EXPECT_FALSE(b->hasSelectedText());
}

// ------------------------------------------------------------------------------ data-aware edits

namespace {

// A window with a record of a customer and its appliance values.
class BoundEditTest : public ControlTest
{
protected:
    void SetUp() override
    {
        // The base class sets up first, since the steps below and the tests build on what it
        // provides.
        ControlTest::SetUp();
        table.FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 30);
        table.FieldDefs().Add(QStringLiteral("BETRAG"), data::FieldType::Currency);
        table.FieldDefs().Add(QStringLiteral("CENT"), data::FieldType::Integer);
        // The counterpart of CENT: this column must have a value, so clearing its edit cannot end
        // in Null.
        table.FieldDefs().Add(QStringLiteral("CENTPFLICHT"), data::FieldType::Integer, 0, true);
        table.FieldDefs().Add(QStringLiteral("STRINGFELD"), data::FieldType::Memo);
        table.CreateDataSet();
        F("CENTPFLICHT")->SetRequired(true);
        // CENT holds hundredths, so 1250 is shown as 12,50. The last column packs several named
        // values into one text, one per line: name, colon, tab, value and a line end of carriage
        // return and line feed.
        table.AppendRecord({QStringLiteral("Müller"), 1234.5, 1250, 300,
                            QStringLiteral("FARBE:\trot\r\nLEISTUNG:\t24,5\r\n")});
        source.SetDataSet(&table);
    }
    data::Field* F(const char* name) { return table.FieldByName(QString::fromLatin1(name)); }
    // Creates a control in the window and ties it to one column of the current record. A name can
    // be bound more than once, and then the controls share the field.
    template <class E> E* Bound(const char* field)
    {
        auto* e = window.Add<E>();
        e->SetDataSource(&source);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    }

    data::MemTable table;
    data::DataSource source;
};

} // namespace

TEST_F(BoundEditTest, WritesItsFieldOnExitAndShowsFieldChanges)
{
    auto* name = Bound<TZPDBEdit>("NAME");
    auto* next = window.Add<TZPEdit>();
    QString seenOnExit;
    // The field is read inside the handler, because afterwards it could no longer be told whether
    // the write came before or after the event.
    name->OnExit = [&](QObject*) { seenOnExit = F("NAME")->AsString(); };
    Show();
    EXPECT_EQ(name->text(), QStringLiteral("Müller"));
    // The edit is read-only while the record is merely browsed. The first change typed below puts
    // the table into Edit state, and the field itself keeps the old name until the edit is left.
    EXPECT_TRUE(name->isReadOnly());

    Focus(name);
    name->selectAll();
    Type(name, QStringLiteral("Huber"));
    EXPECT_EQ(table.State(), data::DataSetState::Edit);
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("Müller")); // not yet written
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("Huber"));
    EXPECT_EQ(seenOnExit, QStringLiteral("Huber")); // OnExit runs after the field was written
    // Posting makes Huber the stored name, so the Cancel below returns to Huber and not to Müller.
    table.Post();

    table.Edit();
    F("NAME")->SetAsString(QStringLiteral("Österreicher"));
    // A change made to the field by code appears in the edit at once, without a Post.
    EXPECT_EQ(name->text(), QStringLiteral("Österreicher"));
    table.Cancel();
    EXPECT_EQ(name->text(), QStringLiteral("Huber"));
}

TEST_F(BoundEditTest, PostTakesTheTypedTextAndEscapeDropsIt)
{
    auto* name = Bound<TZPDBEdit>("NAME");
    Show();
    Focus(name);
    name->selectAll();
    Type(name, QStringLiteral("Gruber"));
    table.Post(); // e.g. the save button of the tool bar, which takes no focus
    // The edit still has the focus, so the text can have reached the field just by Post collecting
    // it first.
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("Gruber"));

    name->selectAll();
    Type(name, QStringLiteral("Zach"));
    // Escape goes back to the field's value, by now Gruber, and selects it so that the next key
    // replaces it.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), QStringLiteral("Gruber"));
    EXPECT_EQ(name->selectedText(), QStringLiteral("Gruber"));
}

TEST_F(BoundEditTest, FunctionKeysGoToTheWindowWithoutEditing)
{
    auto* name = Bound<TZPDBEdit>("NAME");
    Show();
    Focus(name);
    QTest::keyClick(name, Qt::Key_F5);
    // The key is passed on to the window, and the table stays in Browse state: a function key must
    // not start an edit.
    EXPECT_EQ(window.keys, QList<int>{Qt::Key_F5});
    EXPECT_EQ(table.State(), data::DataSetState::Browse);
}

TEST_F(BoundEditTest, ShowsDisplayTextAndEditsTheEditText)
{
    window.Add<TZPEdit>(); // takes the focus when the window opens
    auto* amount = Bound<TZPDBCurrencyEdit>("BETRAG");
    Show();
    EXPECT_EQ(amount->text(), QStringLiteral("1.234,50 €"));
    Focus(amount);
    // With the focus the edit changes from the formatted amount to the field's plain edit text,
    // without thousands point and currency sign.
    EXPECT_EQ(amount->text(), F("BETRAG")->Text());
    amount->setCursorPosition(0);
    Type(amount, QStringLiteral("-"));
    EXPECT_EQ(amount->text(), QStringLiteral("-1234,5"));
    // A minus in front leaves the digits selected, so the next character replaces them. This is
    // why the x typed below leaves -x and not a longer text.
    EXPECT_EQ(amount->selectedText(), QStringLiteral("1234,5"));
    // No character of an amount: it stands as typed, and leaving names the text instead of storing
    // what is left of it; the field keeps its value and the edit the focus.
    Type(amount, QStringLiteral("x"));
    EXPECT_EQ(amount->text(), QStringLiteral("-x"));
    messages.clear();
    QTest::keyClick(amount, Qt::Key_Tab);
    // The focus is given back through the event queue, so the queue must run before the check.
    QApplication::processEvents();
    EXPECT_TRUE(amount->hasFocus());
    // Stops the test here if there is no message, since the next line takes the first one.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("'-x' ist kein gültiger Gleitkommawert für Feld ")))
        << messages.first().toStdString();
    EXPECT_DOUBLE_EQ(F("BETRAG")->AsFloat(), 1234.5);
    amount->selectAll();
    QTest::keyClick(amount, Qt::Key_Backspace);
    Type(amount, QStringLiteral("-1234,5"));
    QTest::keyClick(amount, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(F("BETRAG")->AsFloat(), -1234.5);
    EXPECT_EQ(amount->text(), QStringLiteral("-1.234,50 €"));
}

TEST_F(BoundEditTest, RefusedTextKeepsTheFocusAndShowsTheMessage)
{
    auto* name = Bound<TZPDBEdit>("NAME");
    auto* next = window.Add<TZPEdit>();
    // The check sees the new text through the field, although a thrown error keeps that text from
    // being stored: the name stays Müller.
    F("NAME")->OnValidate = [](data::Field& f) {
        if (f.AsString().isEmpty()) throw data::EDatabaseError(QStringLiteral("Bitte einen Namen eingeben"));
    };
    Show();
    Focus(name);
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Tab);
    // Tab has already moved the focus at this point. Running the event queue then brings it back
    // to the refusing edit.
    EXPECT_TRUE(next->hasFocus());
    QApplication::processEvents();
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(messages, QStringList{"Bitte einen Namen eingeben"});
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("Müller"));
}

TEST_F(BoundEditTest, FloatEditStoresTheValueScaled)
{
    auto* cent = Bound<TZPDBFloatEdit>("CENT");
    window.Add<TZPEdit>();
    Show();
    EXPECT_EQ(cent->text(), QStringLiteral("12,50"));
    Focus(cent);
    cent->selectAll();
    Type(cent, QStringLiteral("7"));
    QTest::keyClick(cent, Qt::Key_Tab);
    // The field stores the amount times 100 for the default scale of 2: 7 becomes 700. In the
    // other direction 99 is shown as 0,99.
    EXPECT_EQ(F("CENT")->AsInteger(), 700);
    EXPECT_EQ(cent->text(), QStringLiteral("7,00"));

    table.Post();
    table.Edit();
    F("CENT")->SetAsInteger(99);
    EXPECT_EQ(cent->text(), QStringLiteral("0,99"));
    F("CENT")->Clear();
    // Null is shown as an empty edit and not as 0,00.
    EXPECT_EQ(cent->text(), QString());
}

TEST_F(BoundEditTest, FloatEditWritesWhenTheRecordPosts)
{
    auto* cent = Bound<TZPDBFloatEdit>("CENT");
    Show();
    // The record is in Edit state before the number edit is touched, so the edit did not start the
    // change itself and still has to hand over its text on Post.
    table.Edit(); // another control of the window changed the record
    Focus(cent);
    cent->selectAll();
    Type(cent, QStringLiteral("9,5"));
    table.Post(); // e.g. the save button of the tool bar, which takes no focus
    // 9,5 times 100, written although the edit was never left.
    EXPECT_EQ(F("CENT")->AsInteger(), 950);
}

TEST_F(BoundEditTest, EmptyFloatEditWritesNullOrZeroWhenRequired)
{
    // Expected results for an emptied edit: Null where the column allows it, and 0 where it needs
    // a value.
    const struct
    {
        const char* field;
        QVariant start;
        QVariant expected;
    } cases[] = {
        {"CENT", QVariant(), QVariant()},
        {"CENT", QVariant(1250), QVariant()}, // clearing an amount clears the field
        {"CENTPFLICHT", QVariant(1250), QVariant(0)},
    };
    for (const auto& c : cases) {
        table.Edit();
        F(c.field)->SetValue(c.start);
        table.Post();
        auto* edit = Bound<TZPDBFloatEdit>(c.field);
        auto* next = window.Add<TZPEdit>();
        Show();
        // Qt does not show a widget by itself when it is added to a window that is already
        // visible, which is the case from the second round on.
        edit->show();
        next->show();
        Focus(edit);
        // A digit is typed before clearing, so the edit has been changed even where the field
        // starts as Null and there would be nothing to delete.
        Type(edit, QStringLiteral("0"));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_TRUE(next->hasFocus());
        EXPECT_EQ(F(c.field)->Value(), c.expected) << c.field << " " << c.start.toInt();
        table.Post();
        // Both controls go before the next round. Otherwise the earlier edit would stay bound to
        // the same table and remain in the tab order.
        delete edit;
        delete next;
    }
}

TEST_F(BoundEditTest, StringFieldEditsBindToOneValue)
{
    auto* farbe = Bound<TZPSFEdit>("STRINGFELD");
    farbe->SetStringFieldName(QStringLiteral("FARBE"));
    auto* leistung = Bound<TZPSFEdit>("STRINGFELD");
    leistung->SetStringFieldName(QStringLiteral("LEISTUNG"));
    auto* unnamed = Bound<TZPSFEdit>("STRINGFELD");
    Show();
    EXPECT_EQ(farbe->text(), QStringLiteral("rot"));
    EXPECT_EQ(leistung->text(), QStringLiteral("24,5"));
    EXPECT_EQ(unnamed->text(), QString());

    Focus(farbe);
    farbe->selectAll();
    Type(farbe, QStringLiteral("grün"));
    QTest::keyClick(farbe, Qt::Key_Tab);
    // Just the line of FARBE is replaced. The other line, the separators and the line ends must
    // come through unchanged, since several edits share this one text.
    EXPECT_EQ(F("STRINGFELD")->AsString(), QStringLiteral("FARBE:\tgrün\r\nLEISTUNG:\t24,5\r\n"));

    // The Tab from the first edit has brought the focus here.
    leistung->selectAll();
    Type(leistung, QStringLiteral("30"));
    QTest::keyClick(leistung, Qt::Key_Tab);
    table.Post();
    EXPECT_EQ(F("STRINGFELD")->AsString(), QStringLiteral("FARBE:\tgrün\r\nLEISTUNG:\t30\r\n"));

    // An edit without a value name writes nothing.
    Type(unnamed, QStringLiteral("x"));
    QTest::keyClick(unnamed, Qt::Key_Tab);
    table.Post();
    EXPECT_EQ(F("STRINGFELD")->AsString(), QStringLiteral("FARBE:\tgrün\r\nLEISTUNG:\t30\r\n"));

    // The stored list reads back typed.
    TZPDBStringFields list;
    list.SetDataSource(&source);
    list.SetDataField(QStringLiteral("STRINGFELD"));
    // The stored text 30 comes back as the number 30.0, while a value that is no number comes back
    // as a string.
    EXPECT_EQ(list.FieldValue(QStringLiteral("LEISTUNG")), QVariant(30.0));
    EXPECT_EQ(list.FieldAsString(QStringLiteral("FARBE")), QStringLiteral("grün"));
}

TEST_F(BoundEditTest, ExitNotificationWritesWithoutLeaving)
{
    auto* name = Bound<TZPDBEdit>("NAME");
    Show();
    Focus(name);
    name->selectAll();
    Type(name, QStringLiteral("Wagner"));
    // The notification makes the edit write its text as if it were left, while the focus stays
    // where it is.
    SendExitNotification(name);
    EXPECT_EQ(F("NAME")->AsString(), QStringLiteral("Wagner"));
    EXPECT_TRUE(name->hasFocus());
}

TEST_F(BoundEditTest, TextLongerThanItsColumnIsNamedAndNotCut)
{
    struct Fall
    {
        int laenge;
        bool zuLang;
    };
    // The column takes 30 characters: 30 is the longest text that fits, 31 the first that does
    // not, and 10001 lies far beyond.
    const Fall faelle[] = {{30, false}, {31, true}, {10001, true}};
    auto* name = Bound<TZPDBEdit>("NAME");
    auto* memo = Bound<TZPDBMemo>("NAME");
    window.Add<TZPEdit>();
    Show();
    for (const Fall& f : faelle) {
        const QString text(f.laenge, u'x');
        // The casts give both list elements the same type, which a braced list in a loop needs.
        for (QWidget* control : {static_cast<QWidget*>(name), static_cast<QWidget*>(memo)}) {
            const char* welches = control == name ? "Edit" : "Memo";
            // Both controls work on the same field, so it is reset before each round. A refused
            // text can then be recognised by the name still being Müller.
            table.Edit();
            F("NAME")->SetAsString(QStringLiteral("Müller"));
            table.Post();
            Focus(control);
            messages.clear();
            // Pasting brings the whole text in at once, after Ctrl+A has selected the old one.
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(control, Qt::Key_Tab);
            QApplication::processEvents();
            const QString written = F("NAME")->AsString();
            if (f.zuLang) {
                EXPECT_TRUE(control->hasFocus()) << welches << f.laenge;
                EXPECT_EQ(messages,
                          QStringList{QStringLiteral("Der Text für Feld 'NAME' ist %1 Zeichen lang, "
                                                     "erlaubt sind höchstens 30 Zeichen.")
                                          .arg(f.laenge)})
                    << welches << f.laenge;
                EXPECT_EQ(written, QStringLiteral("Müller")) << welches << f.laenge;
                // the typed text stays whole for shortening
                EXPECT_EQ((control == name ? name->text() : memo->toPlainText()).size(), f.laenge) << welches;
                // Drops the refused text. With it still in place, going to the next control would
                // be refused again.
                QTest::keyClick(control, Qt::Key_Escape);
            } else {
                EXPECT_EQ(messages, QStringList{}) << welches << f.laenge;
                EXPECT_EQ(written, text) << welches << f.laenge;
            }
            // Returns the table to Browse state so that the next round starts with an Edit of its
            // own, whichever way this one ended.
            if (table.State() != data::DataSetState::Browse) table.Cancel();
        }
    }
}

// A window names its fields by the captions of their controls: the data layer's messages speak of the
// field as the window labels it, never by its column name.
TEST_F(BoundEditTest, MessagesNameTheFieldAsTheWindowLabelsIt)
{
    auto* form = window.Add<QWidget>();
    auto* rows = new QFormLayout(form);
    auto* name = new TZPDBEdit(form);
    name->SetDataSource(&source);
    name->SetDataField(QStringLiteral("NAME"));
    // The colon of the caption does not appear in the message.
    rows->addRow(QStringLiteral("Kundenname:"), name);
    auto* pflicht = new TZPDBEdit(form);
    pflicht->SetDataSource(&source);
    pflicht->SetDataField(QStringLiteral("CENTPFLICHT"));
    // a row whose field column holds a layout of its own
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(pflicht);
    // The edit sits in a layout inside the row, so its caption has to be found through the row
    // that holds this layout. The ampersand marks a shortcut key and is left out of the message.
    rows->addRow(QStringLiteral("&Cent je Stück"), zeile);
    window.Add<TZPEdit>();
    Show();

    Focus(name);
    QGuiApplication::clipboard()->setText(QString(31, u'x'));
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Der Text für Feld 'Kundenname' ist 31 Zeichen lang, erlaubt "
                                         "sind höchstens 30 Zeichen.")});
    QTest::keyClick(name, Qt::Key_Escape);
    table.Cancel();

    table.Edit();
    F("CENTPFLICHT")->Clear();
    try {
        // The refusal comes from the table and not from a control, and it still has to use the
        // caption in the window.
        table.Post();
        // Without this line the test would pass silently if Post accepted the missing value.
        ADD_FAILURE() << "posted without the required value";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Feld 'Cent je Stück' muss einen Wert haben"));
    }
    table.Cancel();
    // the grids' titles stay the field's own display label
    EXPECT_EQ(F("NAME")->DisplayLabel(), QStringLiteral("NAME"));
}

// A value typed into a grid cell that its field refuses is named by the column's title; nothing is stored.
TEST_F(BoundEditTest, AGridCellsRefusalNamesTheColumnTitle)
{
    auto* grid = window.Add<TZPDBGrid>();
    grid->SetDataSource(&source);
    TZPGridColumn betrag;
    betrag.FieldName = QStringLiteral("BETRAG");
    betrag.Title = QStringLiteral("Betrag brutto");
    TZPGridColumn cent;
    // This column has no title, so its message falls back to the field name.
    cent.FieldName = QStringLiteral("CENT");
    grid->SetColumns({betrag, cent});
    grid->SetEditable(true);
    Show();
    messages.clear();
    // A refused value makes setData return false and adds a message; nothing is thrown to the
    // caller.
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 0), QStringLiteral("12x"), Qt::EditRole));
    EXPECT_FALSE(
        grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("99999999999"), Qt::EditRole));
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("'12x' ist kein gültiger Gleitkommawert für Feld 'Betrag brutto'"),
                           QStringLiteral("99999999999 ist kein gültiger Wert für Feld 'CENT'. Der erlaubte "
                                          "Bereich ist -2147483648 bis 2147483647")}));
    table.Cancel();
    // The values are read after Cancel and must be those of the original record.
    EXPECT_EQ(F("BETRAG")->AsFloat(), 1234.5);
    EXPECT_EQ(F("CENT")->AsInteger(), 1250);
}

// A caption in a row beside its control or placed left of it without a layout names the field too:
// a too long text typed there is refused by the caption, not by the column.
TEST_F(BoundEditTest, MessagesNameTheFieldByTheCaptionBesideItsControl)
{
    auto* form = window.Add<QWidget>();
    form->setMinimumSize(400, 120);
    auto* inZeile = new TZPDBEdit(form);
    inZeile->SetDataSource(&source);
    inZeile->SetDataField(QStringLiteral("NAME"));
    auto* zeile = new QHBoxLayout(form);
    zeile->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), form));
    // The gap is an item of the layout too, so the search for the label has to step over it.
    zeile->addSpacing(8);
    zeile->addWidget(inZeile);
    auto* platz = window.Add<QWidget>();
    platz->setMinimumSize(400, 60);
    auto* gesetzt = new TZPDBEdit(platz);
    gesetzt->SetDataSource(&source);
    gesetzt->SetDataField(QStringLiteral("NAME"));
    // Label and edit have no layout in common, just their places: the label ends at 8 + 95 = 103,
    // left of the edit's 110, and their heights overlap, 12 to 32 against 10 to 34.
    gesetzt->setGeometry(110, 10, 150, 24);
    (new QLabel(QStringLiteral("Kurzbezeichnung"), platz))->setGeometry(8, 12, 95, 20);
    window.Add<TZPEdit>();
    Show();

    // Both edits show the same field, so the caption must come from the control that was refused
    // and not from whichever control was bound to the field first.
    const std::pair<QWidget*, const char*> faelle[] = {{inZeile, "Bezeichnung"}, {gesetzt, "Kurzbezeichnung"}};
    for (const auto& [control, caption] : faelle) {
        SCOPED_TRACE(caption);
        Focus(control);
        messages.clear();
        QGuiApplication::clipboard()->setText(QString(31, u'x'));
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(messages, QStringList{QStringLiteral("Der Text für Feld '%1' ist 31 Zeichen lang, erlaubt "
                                                       "sind höchstens 30 Zeichen.")
                                            .arg(QString::fromUtf8(caption))});
        // Escape and Cancel drop the long text, so the other edit can be entered without a further
        // refusal.
        QTest::keyClick(control, Qt::Key_Escape);
        table.Cancel();
    }
}

// Beside a control, only the label just before it is its caption: not one before another control of
// its row or its line, not one of another line.
TEST(ControlCaptionTest, InARowOrAtItsPlaceTheCaptionIsTheLabelJustBeforeIt)
{
    QWidget window;
    auto* spalten = new QVBoxLayout(&window);
    auto* zeile = new QHBoxLayout;
    spalten->addLayout(zeile);
    zeile->addWidget(new QLabel(QStringLiteral("&PLZ / Ort:"), &window));
    auto* plz = new QLineEdit(&window);
    zeile->addWidget(plz);
    // A control and not a label stands just before this one. The caption of the pair belongs to
    // the first edit, so the second has none.
    auto* ort = new QLineEdit(&window);
    zeile->addWidget(ort);
    zeile->addStretch();

    QWidget platz;
    (new QLabel(QStringLiteral("Straße"), &platz))->setGeometry(8, 10, 60, 20);
    auto* strasse = new QLineEdit(&platz);
    strasse->setGeometry(70, 8, 120, 24);
    auto* hnr = new QLineEdit(&platz);
    // The street edit lies between the label and this one, so the label does not count here.
    hnr->setGeometry(200, 8, 40, 24);
    auto* darunter = new QLineEdit(&platz);
    // It starts at the height of 40, below the label's end at 30, and so stands on another line.
    darunter->setGeometry(70, 40, 120, 24);
    auto* haken = new QCheckBox(QStringLiteral("Zustellung"), &platz);
    haken->setGeometry(250, 8, 100, 24);
    // an edit between words the window names by both
    auto* jahre = new QHBoxLayout;
    spalten->addLayout(jahre);
    jahre->addWidget(new QLabel(QStringLiteral("Alle"), &window));
    auto* alle = new QLineEdit(&window);
    // The accessible name takes precedence over the label beside the edit, which alone would give
    // just Alle.
    alle->setAccessibleName(QStringLiteral("Alle … Jahre"));
    jahre->addWidget(alle);
    jahre->addWidget(new QLabel(QStringLiteral("Jahre"), &window));

    const std::pair<QWidget*, const char*> faelle[] = {{plz, "PLZ / Ort"},   {ort, ""},
                                                       {strasse, "Straße"}, {hnr, ""},
                                                       {darunter, ""},      {haken, "Zustellung"},
                                                       {alle, "Alle … Jahre"}};
    for (const auto& [control, caption] : faelle)
        EXPECT_EQ(ControlCaption(control), QString::fromUtf8(caption)) << caption;
}

TEST(ControlCaptionTest, TheCaptionIsTheBuddyTheFormRowOrTheCheckBoxText)
{
    QWidget window;
    auto* rows = new QFormLayout(&window);
    auto* imFormular = new QLineEdit(&window);
    rows->addRow(QStringLiteral("Bezeichnung:"), imFormular);
    auto* ohneZeile = new QLineEdit(&window);
    // A row added without a text has no label, and the label of the row above must not be used
    // instead.
    rows->addRow(ohneZeile);
    auto* mitBuddy = new QLineEdit(&window);
    // The ampersand, the colon and the blank at the end are removed, while the brackets stay.
    // Neither widget is in a layout, so the buddy is the link between them.
    auto* label = new QLabel(QStringLiteral("&Prüfer(Nr): "), &window);
    label->setBuddy(mitBuddy);
    // A check box names itself by its own text, and the full stop at its end is kept.
    auto* haken = new QCheckBox(QStringLiteral("für Leistungen verw."), &window);
    const std::pair<QWidget*, const char*> faelle[] = {{imFormular, "Bezeichnung"},
                                                       {ohneZeile, ""},
                                                       {mitBuddy, "Prüfer(Nr)"},
                                                       {haken, "für Leistungen verw."}};
    for (const auto& [control, caption] : faelle)
        EXPECT_EQ(ControlCaption(control), QString::fromUtf8(caption)) << caption;
}

// Rows of caption and control in a grid: the label to the left in the control's row, not one to its
// right nor one of another row.
TEST(ControlCaptionTest, InAGridTheCaptionIsTheLabelLeftOfTheControl)
{
    QWidget window;
    auto* grid = new QGridLayout(&window);
    grid->addWidget(new QLabel(QStringLiteral("Bruttopauschale"), &window), 0, 0);
    auto* betrag = new QLineEdit(&window);
    grid->addWidget(betrag, 0, 1);
    // This label stands to the right of the amount, so it must not be taken for its caption.
    grid->addWidget(new QLabel(QStringLiteral("Netto"), &window), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Bezeichnung"), &window), 1, 0);
    auto* breit = new QLineEdit(&window);
    // The edit covers columns 1 and 2. The label is to be sought left of its first column.
    grid->addWidget(breit, 1, 1, 1, 2);
    auto* ohne = new QLineEdit(&window);
    // Column 0 of this row is empty, and the labels of the rows above and below must not fill in.
    grid->addWidget(ohne, 2, 1);
    auto* zeile = new QHBoxLayout;
    auto* inZeile = new QLineEdit(&window);
    zeile->addWidget(inZeile);
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), &window), 3, 0);
    // Nothing stands before the edit in its own small layout, so the search has to go on from the
    // grid cell that holds this layout and find the label to its left.
    grid->addLayout(zeile, 3, 1);
    const std::pair<QWidget*, const char*> faelle[] = {
        {betrag, "Bruttopauschale"}, {breit, "Bezeichnung"}, {ohne, ""}, {inZeile, "Datum"}};
    for (const auto& [control, caption] : faelle)
        EXPECT_EQ(ControlCaption(control), QString::fromUtf8(caption)) << caption;
}
