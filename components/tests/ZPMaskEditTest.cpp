/*
 * Exercises masked input at three levels: the mask engine alone, a single edit driven by key
 * strokes, and a row of index edits sharing one delimited database column. MaskTest supplies an
 * in-memory table with one record and a data source on it; IndexEditTest adds a mask source that
 * splits the column and hands the parts to the edits by index. Text is typed through Focus and
 * Type, and results are read back from the edit, the field and the message list. Leaving an edit
 * is what triggers validation and writing back, so tests of either move the focus to a second
 * control.
 */
#include "ZPControlTestSupport.h"

#include "components/edits/EditMaskEngine.h"
#include "components/edits/ZPEditComponents.h"
#include "components/edits/ZPMaskEdit.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

namespace {

class MaskTest : public zptest::ControlTest
{
protected:
    MaskTest()
    {
        table.FieldDefs().Add(QStringLiteral("PLANTAG"), data::FieldType::String, 60);
        table.FieldDefs().Add(QStringLiteral("STRINGFELD"), data::FieldType::Memo);
        table.CreateDataSet();
        // Two parts are filled and the memo column stays null. The index edit tests take this text
        // as their starting point.
        table.AppendRecord({QStringLiteral("0105+1502"), QVariant()});
        source.SetDataSet(&table);
    }
    data::Field& F(const char* name) { return *table.FieldByName(QString::fromUtf8(name)); }

    data::MemTable table;
    // Declared after the table it points to, so it is destroyed before it.
    data::DataSource source;
};

// Keys: '#' Backspace, '~' Delete, '<' Left, '^' Home (see ControlTest::Type).
struct TypingCase
{
    const char* mask;
    const char* keys;
    const char* shown;
    const char* value;
};

// One edit serves all cases, so each round sets the mask, empties the text and puts the cursor at
// the start before typing. EditText is the display with blanks and literals, Text the value handed
// out. With a middle mask part of 0 the literals are left out of the value: "00:00;0;_" shows
// 12:30 but yields 1230.
TEST_F(MaskTest, TypingThroughTheMask)
{
    // In "0105##7" the two Backspaces empty the slots of 5 and 0, and 7 lands in the first of
    // them: "01.7 ." with the value "017 ". In "1234<<#9" the cursor steps back behind the 2,
    // Backspace empties that slot and 9 fills it, giving 1934. Deleting empties a slot without
    // moving the later characters, as "_2__" after "12^~" shows.
    const TypingCase cases[] = {
        {"!99/99/;0; ", "0105", "01.05.", "0105"},
        {"!99/99/;0; ", "1502", "15.02.", "1502"},
        {"!99/99/;0; ", "", "  .  .", ""},
        {"!99/99/;0; ", "01", "01.  .", "01  "},
        {"!99/99/;0; ", "0105##7", "01.7 .", "017 "},
        {"!99/99/;0; ", "01x05", "01.05.", "0105"},
        {"!99/99/;0; ", "01051", "01.05.", "0105"},
        {">c;1;_", "x", "X", "X"},
        {">c;1;_", "", "_", ""},
        {">c;1;_", "xy", "X", "X"},
        {">c;1;_", "ä", "Ä", "Ä"},
        {">c;1;_", "x#", "_", ""},
        {"xC;1;_", " ", "x_", ""},
        {"c-c;1;_", " b", "_-b", " -b"},
        {"00:00;1;_", "1230", "12:30", "12:30"},
        {"00:00;0;_", "1230", "12:30", "1230"},
        {"00:00;1;_", "12:30", "12:30", "12:30"},
        {"00:00;1;_", "12a30", "12:30", "12:30"},
        {"!99/99/0000;1;_", "01052003", "01.05.2003", "01.05.2003"},
        {"LL-000;0;_", "ab123", "ab-123", "ab123"},
        {">LL-000;0;_", "ab123", "AB-123", "AB123"},
        {"<LLL;0;_", "ABC", "abc", "abc"},
        {">L<ll;0;_", "mEI", "Mei", "Mei"},
        {">L<>ll;0;_", "mEI", "MEI", "MEI"},
        {"><ll;0;_", "AB", "ab", "ab"},
        {"\\A99;1;_", "12", "A12", "A12"},
        {"\\A99;0;_", "12", "A12", "12"},
        {"#99;1;_", "-12", "-12", "-12"},
        {"09_99;1;*", "1234", "12 34", "12 34"},
        {"99;1;*", "1", "1*", "1"},
        {"aaa;1;_", "a1-b", "a1b", "a1b"},
        {"0000;1;_", "12^~", "_2__", " 2"},
        {"0000;1;_", "1234<<#9", "1934", "1934"},
        {"", "frei", "frei", "frei"},
    };
    auto* edit = window.Add<TZPMaskEdit>();
    Show();
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " typed " + c.keys);
        edit->SetEditMask(QString::fromUtf8(c.mask));
        edit->SetText(QString());
        Focus(edit);
        edit->setCursorPosition(0);
        Type(edit, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->EditText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.value));
    }
}

// Feeds values straight into the engine, without widget or keys. IsValid judges the text that
// EditTextOf has laid into the mask, not the raw value: "12ab" fails under "0000" because it has
// already become "12__".
TEST(EditMaskEngine, ShowsStoredValuesAndValidates)
{
    // A leading '!' fills from the right: "5" becomes "  . 5.", but "5_.__" without it. Open '9'
    // or 'l' slots are accepted and open '0' or 'L' slots are not, except that an entirely empty
    // text passes even under "00:00". An escaped semicolon, as in the last mask, is a literal and
    // does not end the mask part.
    const struct
    {
        const char* mask;
        const char* value;
        const char* shown;
        bool valid;
    } cases[] = {
        {"!99/99/;0; ", "0105", "01.05.", true},
        {"!99/99/;0; ", "5", "  . 5.", true},
        {"99/99;0;_", "5", "5_.__", true},
        {"!99/99/0000;1;_", "01.05.2003", "01.05.2003", true},
        {"!99/99/0000;1;_", "01.05.", "01.05.____", false},
        {"00:00;1;_", "12:3", "12:3_", false},
        {"00:00;1;_", "", "__:__", true},
        {"0000;1;_", "12ab", "12__", false},
        {"L0;0;_", "a", "a_", false},
        {"l9;0;_", "a", "a_", true},
        {">c;1;_", "x", "X", true},
        {"C;1;_", "", "_", true},
        {"\\", "", "", true},
        {";;;", "x", "x", true},
        {"99\\;9;1;_", "12;3", "12;3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.value);
        const EditMaskEngine mask(QString::fromUtf8(c.mask));
        const QString shown = mask.EditTextOf(QString::fromUtf8(c.value));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(mask.IsValid(shown), c.valid);
    }
}

// The mask is checked first, then OnValidate. 123 leaves "12:3_" and is refused without asking the
// handler, 1230 passes both, 9999 is refused by the handler, and an empty text passes without a
// question. That makes two calls, both with the field index 7.
TEST_F(MaskTest, LeavingValidatesThroughTheMaskAndTheEvent)
{
    auto* edit = window.Add<TZPMaskEdit>();
    auto* next = window.Add<TZPEdit>();
    edit->SetEditMask(s("00:00;1;_"));
    edit->SetFieldIndex(7);
    int exits = 0;
    edit->OnExit = [&](QObject*) { ++exits; };
    QList<int> asked;
    edit->OnValidate = [&](QObject*, const QString& value, int index, bool& ok) {
        asked << index;
        ok = value != u"99:99";
    };
    Show();
    const struct
    {
        const char* keys;
        bool accepted;
    } cases[] = {{"123", false}, {"1230", true}, {"9999", false}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Messages and exits are counted per case, while asked grows over all four cases and is
        // compared after the loop.
        messages.clear();
        exits = 0;
        edit->SetText(QString());
        Focus(edit);
        edit->setCursorPosition(0);
        Type(edit, QString::fromUtf8(c.keys));
        Focus(next);
        // Queued events run before the checks, so a focus or message that arrives late is already
        // settled.
        QCoreApplication::processEvents();
        EXPECT_EQ(exits, c.accepted ? 1 : 0);
        EXPECT_EQ(messages, c.accepted ? QStringList() : QStringList({s("Ungültiger Eingabewert")}));
        EXPECT_EQ(edit->hasFocus(), !c.accepted);
    }
    EXPECT_EQ(asked, QList<int>({7, 7}));
}

TEST_F(MaskTest, DisabledColourAndBack)
{
    auto* edit = window.Add<TZPMaskEdit>();
    Show();
    // Read before the first disabling, since both later returns to the enabled state are compared
    // with it.
    const QColor normal = Base(edit);
    const QColor inactiveBorder(244, 247, 252);
    edit->setEnabled(false);
    EXPECT_EQ(Base(edit), inactiveBorder);
    edit->setEnabled(true);
    EXPECT_EQ(Base(edit), normal);
    // Set while the edit is enabled, so it must show only at the next disabling, and enabling must
    // still bring back the normal colour.
    edit->SetColorOnDisabled(QColor(220, 220, 220));
    edit->setEnabled(false);
    EXPECT_EQ(Base(edit), QColor(220, 220, 220));
    edit->setEnabled(true);
    EXPECT_EQ(Base(edit), normal);
}

// A row of twelve month edits over one "+"-delimited column.
class IndexEditTest : public MaskTest
{
protected:
    void SetUp() override
    {
        MaskTest::SetUp();
        maskSource.SetFieldDelimiter(u'+');
        // Field indexes start at 1, the list at 0: month 3 is edits[2].
        for (int month = 1; month <= 12; ++month) {
            auto* e = window.Add<TZPDBIndexEdit>();
            e->SetEditMask(s("!99/99/;0; "));
            e->SetFieldIndex(month);
            e->SetMaskSource(&maskSource);
            edits << e;
        }
        other = window.Add<TZPEdit>();
        // The edits are registered before the data source and column are set, so the first
        // hand-out already finds all twelve of them.
        maskSource.SetDataSource(&source);
        maskSource.SetDataField(s("PLANTAG"));
        Show();
    }
    void TypeInto(int month, const char* keys)
    {
        TZPDBIndexEdit* e = edits[month - 1];
        Focus(e);
        e->setCursorPosition(0);
        Type(e, QString::fromUtf8(keys));
    }
    // Edits register here by pointer. If the source goes first, it leaves its edits without a
    // source, which RegistrationAndPartCount checks.
    TZPMaskSource maskSource;
    QList<TZPDBIndexEdit*> edits;
    TZPEdit* other = nullptr;
};

// The column holds two parts, yet PartCount is 12, because it follows the highest registered index
// and not the data. Edits beyond the data get an empty text.
TEST_F(IndexEditTest, PartsAreHandedToTheirEdits)
{
    EXPECT_EQ(maskSource.PartCount(), 12);
    EXPECT_EQ(edits[0]->EditText(), s("01.05."));
    EXPECT_EQ(edits[1]->EditText(), s("15.02."));
    for (int i = 2; i < 12; ++i)
        EXPECT_TRUE(edits[i]->Text().isEmpty()) << i;
    table.Edit();
    // The empty stretch between the two delimiters is a part of its own, so the second edit is
    // emptied and 0303 reaches the third.
    F("PLANTAG").SetAsString(s("0101++0303+"));
    EXPECT_EQ(edits[0]->EditText(), s("01.01."));
    EXPECT_EQ(edits[1]->Text(), s(""));
    EXPECT_EQ(edits[2]->EditText(), s("03.03."));
}

// Leaving changes the field at once, before Post. Writing part 3 into a two-part column appends it
// with a closing delimiter, "0105+1502+2003+", whereas replacing part 1 adds none: "0206+1502".
// Without auto edit the record stays in Browse and the column is untouched.
TEST_F(IndexEditTest, LeavingWritesThePartOnlyWhileTheDataSetEdits)
{
    const struct
    {
        const char* name;
        bool autoEdit;
        int month;
        const char* keys;
        const char* column;
    } cases[] = {
        {"typing 2003 into the third month", true, 3, "2003", "0105+1502+2003+"},
        {"changing the first month", true, 1, "0206", "0206+1502"},
        {"no edit mode, nothing written", false, 3, "2003", "0105+1502"},
        {"entering and leaving without typing", true, 5, "", "0105+1502"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (table.State() != data::DataSetState::Browse) table.Cancel();
        // Hands the column's parts out again, replacing whatever the previous round left in the
        // edits.
        maskSource.Reset();
        source.SetAutoEdit(c.autoEdit);
        TypeInto(c.month, c.keys);
        Focus(other);
        EXPECT_EQ(F("PLANTAG").AsString(), QString::fromUtf8(c.column));
        EXPECT_TRUE(messages.isEmpty());
        // A round that opened the record posts it, checks that posting keeps the column, and then
        // restores the starting text, on which the next expected column is based.
        if (table.State() == data::DataSetState::Edit) {
            table.Post();
            EXPECT_EQ(F("PLANTAG").AsString(), QString::fromUtf8(c.column));
            table.Edit();
            F("PLANTAG").SetAsString(s("0105+1502"));
            table.Post();
        }
    }
}

TEST_F(IndexEditTest, BeforeUpdateEscapeAndSharedIndex)
{
    // The handler changes the text on its way into the column: 0104 is stored as "0104!". As part
    // 4 of a two-part column it also needs an empty part 3, hence the double delimiter.
    edits[3]->BeforeUpdate = [](QObject*, QString& text) { text = text.trimmed() + u'!'; };
    TypeInto(4, "0104");
    Focus(other);
    EXPECT_EQ(F("PLANTAG").AsString(), s("0105+1502++0104!+"));
    table.Cancel();

    // Escape hands every part out again, also to an edit whose part did not change.
    TypeInto(1, "3112");
    EXPECT_EQ(edits[0]->EditText(), s("31.12."));
    QTest::keyClick(edits[0], Qt::Key_Escape);
    EXPECT_EQ(edits[0]->EditText(), s("01.05."));
    EXPECT_EQ(edits[0]->selectedText(), edits[0]->EditText());
    table.Cancel();

    // A second edit with index 2 gets nothing; the first one does.
    auto* twin = window.Add<TZPDBIndexEdit>();
    twin->SetEditMask(s("!99/99/;0; "));
    twin->SetFieldIndex(2);
    twin->SetMaskSource(&maskSource);
    maskSource.Reset();
    EXPECT_EQ(edits[1]->EditText(), s("15.02."));
    EXPECT_TRUE(twin->Text().isEmpty());
}

// PartCount is the highest index among the registered edits, so it follows registration, a later
// index change, deletion and detaching: 14, 15, 12, then 11.
TEST_F(IndexEditTest, RegistrationAndPartCount)
{
    auto* extra = window.Add<TZPDBIndexEdit>();
    extra->SetFieldIndex(14);
    extra->SetMaskSource(&maskSource);
    EXPECT_EQ(maskSource.PartCount(), 14);
    extra->SetFieldIndex(15);
    EXPECT_EQ(maskSource.PartCount(), 15);
    delete extra;
    EXPECT_EQ(maskSource.PartCount(), 12);
    edits[11]->SetMaskSource(nullptr);
    EXPECT_EQ(maskSource.PartCount(), 11);
    {
        TZPMaskSource second;
        // Setting another source withdraws the edit from the first one. The count there stays 11
        // because index 11 is still registered; the new source has no data, so the edit turns
        // empty.
        edits[0]->SetMaskSource(&second);
        EXPECT_EQ(maskSource.PartCount(), 11);
        EXPECT_EQ(second.PartCount(), 1);
        EXPECT_TRUE(edits[0]->Text().isEmpty());
    }
    EXPECT_EQ(edits[0]->MaskSource(), nullptr);
}

// No mask is set on the edit itself; it comes from the field. The memo stores name, colon, tab,
// value and line break, and the dash is shown but not stored: "AB-123" against "AB123".
TEST_F(MaskTest, StringFieldEditTakesTheFieldsMask)
{
    F("STRINGFELD").SetEditMask(s(">LL-000;0;_"));
    table.Edit();
    F("STRINGFELD").SetAsString(s("KENNUNG:\tAB123\r\n"));
    table.Post();
    auto* edit = window.Add<TZPSFEdit>();
    auto* next = window.Add<TZPEdit>();
    edit->SetDataSource(&source);
    edit->SetDataField(s("STRINGFELD"));
    edit->SetStringFieldName(s("KENNUNG"));
    Show();
    EXPECT_EQ(edit->text(), s("AB-123"));
    Focus(edit);
    edit->setCursorPosition(0);
    // The x does not fit a digit slot and is dropped, and the letters are raised to capitals,
    // which leaves "CD-456".
    Type(edit, s("cd4x56"));
    EXPECT_EQ(edit->text(), s("CD-456"));
    Focus(next);
    EXPECT_EQ(F("STRINGFELD").AsString(), s("KENNUNG:\tCD456\r\n"));
    // A text missing a required character stays in the edit with the message.
    Focus(edit);
    // Position 6 is the end of "CD-456", so Backspace empties the last required digit.
    edit->setCursorPosition(6);
    QTest::keyClick(edit, Qt::Key_Backspace);
    Focus(next);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, QStringList({s("Ungültiger Eingabewert")}));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(F("STRINGFELD").AsString(), s("KENNUNG:\tCD456\r\n"));
}

} // namespace
