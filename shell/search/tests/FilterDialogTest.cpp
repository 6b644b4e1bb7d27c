// The filter dialog "Filter setzen": rows written as condition lines and shown again from them, and
// the dialog working for a real sort list over a Firebird data set.
#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/search/FormFilter.h"
#include "shell/windows/ListeBasis.h"

#include "platform/core/BuildPaths.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Maps a field name shown in the dialog to the column used in the SQL. An empty result means that
// the name has no column: GEHEIM is offered by the fixture but not resolved here.
QString ResolveForFilterTest(const QString& field)
{
    if (field == u"NAME") return s("K.NAME1");
    if (field == u"ORT") return s("K.ORT");
    return QString();
}

// A dialog without a list window around it. The dialog works on the address of list, so a test can
// change that member and call ShowList to have it shown. The destructor deletes the dialog while
// list still exists.
struct FilterDialogFixture
{
    FilterDialogFixture()
    {
        dialog = TFOVater::CreateForm<TFOFilter>(nullptr);
        dialog->SetList(&list);
        dialog->SetFieldNameHook(ResolveForFilterTest);
        dialog->SetFieldNames({s("NAME"), s("ORT"), s("GEHEIM")});
    }
    ~FilterDialogFixture() { delete dialog; }
    // Rows count from 1. The operator is typed as free text and not chosen, so that texts the
    // combo box does not offer can be tried too.
    void Row(int n, const char* field, const QString& op, const QString& value)
    {
        dialog->EDFeld(n)->setEditText(s(field));
        dialog->EDOp(n)->setEditText(op);
        dialog->EDWert(n)->setText(value);
    }
    QStringList list;
    TFOFilter* dialog = nullptr;
};

} // namespace

// Each row is written as a line and shown again in a second dialog, so that nothing can be left
// over from the first. The field comes back as its column, NAME as K.NAME1, and the operator as
// its position in the combo box. "ist leer" takes no value, so the typed "egal" is gone
// afterwards.
TEST(FilterDialog, RowsBecomeLinesAndAreShownAgain)
{
    struct Case
    {
        const char* field;
        QString op;
        QString value;
        QString line;
        QString shownField;
        int shownOp;
        QString shownValue;
    };
    // The last two values test the reading back: the doubled apostrophe in 'O''Brien' becomes a
    // single one again, and the bracket in 'a)b' must not be taken for the end of the condition.
    const QList<Case> cases{
        {"NAME", s("beinhaltet"), s("Meier"), s("(K.NAME1 CONTAINING 'Meier')"), s("K.NAME1"), 7, s("Meier")},
        {"NAME", s("ist leer"), s("egal"), s("(K.NAME1 IS NULL )"), s("K.NAME1"), 8, QString()},
        {"ORT", s("ist nicht leer"), QString(), s("(K.ORT IS NOT NULL )"), s("K.ORT"), 9, QString()},
        {"ORT", s("startet mit"), s("Gr"), s("(K.ORT STARTING WITH 'Gr')"), s("K.ORT"), 6, s("Gr")},
        {"NAME", s("LIKE"), s("M%"), s("(K.NAME1 LIKE 'M%')"), s("K.NAME1"), 10, s("M%")},
        {"NAME", s("<>"), s("Huber"), s("(K.NAME1 <> 'Huber')"), s("K.NAME1"), 1, s("Huber")},
        {"NAME", s("="), s("O'Brien"), s("(K.NAME1 = 'O''Brien')"), s("K.NAME1"), 0, s("O'Brien")},
        {"NAME", s(">="), s("a)b"), s("(K.NAME1 >= 'a)b')"), s("K.NAME1"), 3, s("a)b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        FilterDialogFixture f;
        f.Row(1, c.field, c.op, c.value);
        QStringList lines;
        f.dialog->WriteList(lines);
        ASSERT_EQ(lines, QStringList{c.line});

        FilterDialogFixture shown;
        shown.list = lines;
        shown.dialog->ShowList();
        EXPECT_EQ(shown.dialog->EDFeld(1)->currentText(), c.shownField);
        EXPECT_EQ(shown.dialog->EDOp(1)->currentIndex(), c.shownOp);
        EXPECT_EQ(shown.dialog->EDWert(1)->text(), c.shownValue);
    }
}

// The first row's field has no column, so the row is left out without an error and the second one
// is still written. Rows without any text add nothing either.
TEST(FilterDialog, UnresolvedFieldsAndEmptyRowsGiveNoLine)
{
    FilterDialogFixture f;
    f.Row(1, "GEHEIM", s("="), s("1"));
    f.Row(2, "NAME", s("="), s("Huber"));
    QStringList lines;
    f.dialog->WriteList(lines);
    EXPECT_EQ(lines, QStringList{s("(K.NAME1 = 'Huber')")});
}

// The operator goes into the statement as it stands, without the quotes a value gets, so a text
// that is not a known comparison makes WriteList throw. That covers the empty text and also IN,
// which is valid SQL but not accepted here.
TEST(FilterDialog, OnlyKnownComparisonsReachTheStatement)
{
    for (const char* op : {"; DELETE", "= 1 OR 1=1 --", "", "IN"}) {
        FilterDialogFixture f;
        f.Row(1, "NAME", s(op), s("x"));
        QStringList lines;
        EXPECT_THROW(f.dialog->WriteList(lines), std::exception) << op;
    }
    // The SQL the items stand for is taken in any case and written as typed.
    FilterDialogFixture f;
    f.Row(1, "NAME", s("starting with"), s("x"));
    // The "y" does not reach the line: an operator without a value is recognised in lower case
    // too.
    f.Row(2, "ORT", s("is not null"), s("y"));
    QStringList lines;
    f.dialog->WriteList(lines);
    EXPECT_EQ(lines, (QStringList{s("(K.NAME1 starting with 'x')"), s("(K.ORT is not null )")}));
}

TEST(FilterDialog, ThreeLinesFillThreeRowsAndEmptyTheOthers)
{
    FilterDialogFixture f;
    // Filled beforehand, to show that rows past the last line are emptied and not just left alone.
    f.Row(5, "ORT", s("="), s("Wien"));
    f.list = QStringList{s("(K.NAME1 = 'Huber')"), s("(K.ORT CONTAINING 'Gr')"), s("(K.ORT IS NULL )")};
    f.dialog->ShowList();
    EXPECT_EQ(f.dialog->EDFeld(1)->currentText(), s("K.NAME1"));
    EXPECT_EQ(f.dialog->EDOp(2)->currentText(), s("beinhaltet"));
    EXPECT_EQ(f.dialog->EDOp(3)->currentText(), s("ist leer"));
    for (int n = 4; n <= TFOFilter::RowCount; ++n) {
        EXPECT_TRUE(f.dialog->EDFeld(n)->currentText().isEmpty()) << n;
        // A combo box without a chosen item has the index -1.
        EXPECT_EQ(f.dialog->EDOp(n)->currentIndex(), -1) << n;
        EXPECT_TRUE(f.dialog->EDWert(n)->text().isEmpty()) << n;
    }
    // A line without bracketed text stops the showing: the rows from there keep what they show.
    f.list = QStringList{s("(K.ORT = 'Linz')"), s("kaputt")};
    f.dialog->ShowList();
    EXPECT_EQ(f.dialog->EDWert(1)->text(), s("Linz"));
    // Left from the first showing, whose second line was the CONTAINING one.
    EXPECT_EQ(f.dialog->EDOp(2)->currentText(), s("beinhaltet"));
}

// A field with text opens its own operator and value and the field of the next row. Emptying it
// closes operator and value again, while the field itself depends on the row before it.
TEST(FilterDialog, AFilledFieldUnlocksItsRowAndTheNextField)
{
    FilterDialogFixture f;
    // The object name leads to the same widget as the accessor, with the row number at its end.
    EXPECT_EQ(f.dialog->findChild<QComboBox*>(s("EDOP3")), f.dialog->EDOp(3));
    EXPECT_FALSE(f.dialog->EDOp(1)->isEnabled());
    EXPECT_FALSE(f.dialog->EDWert(1)->isEnabled());
    EXPECT_FALSE(f.dialog->EDFeld(2)->isEnabled());
    f.dialog->EDFeld(1)->setEditText(s("NAME"));
    EXPECT_TRUE(f.dialog->EDOp(1)->isEnabled());
    EXPECT_TRUE(f.dialog->EDWert(1)->isEnabled());
    EXPECT_TRUE(f.dialog->EDFeld(2)->isEnabled());
    f.dialog->EDFeld(2)->setEditText(s("ORT"));
    f.dialog->EDFeld(3)->setEditText(s("ORT"));
    EXPECT_TRUE(f.dialog->EDOp(3)->isEnabled());
    f.dialog->EDFeld(3)->setEditText(QString());
    EXPECT_FALSE(f.dialog->EDOp(3)->isEnabled());
    EXPECT_FALSE(f.dialog->EDWert(3)->isEnabled());
    // Row 2 still holds text, so row 3's field stays open.
    EXPECT_TRUE(f.dialog->EDFeld(3)->isEnabled());
}

// The dialog as a list window brings it up, over a real table. After SetUp the list is open, the
// dialog has been asked for and no filter is set. The tests share one database and only read from
// it.
class FilterDialogListTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        temp = new fb::testing::TempDatabase(QStringLiteral("filterdialog.fdb"));
        // O'Brien and Obrien differ just in the apostrophe and the case of one letter, so a filter
        // that lost the apostrophe would not find row 2. Berger has no ORT and is the one row for
        // "ist leer".
        for (const char* sql :
             {"CREATE TABLE KUNDE (ID INTEGER NOT NULL PRIMARY KEY, NAME1 VARCHAR(40), ORT VARCHAR(30))",
              "INSERT INTO KUNDE VALUES (1, 'Huber', 'Graz')",
              "INSERT INTO KUNDE VALUES (2, 'O''Brien', 'Wien')",
              "INSERT INTO KUNDE VALUES (3, 'Obrien', 'Linz')",
              "INSERT INTO KUNDE VALUES (4, 'Berger', NULL)"})
            temp->db().executeImmediate(s(sql));
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }
    void SetUp() override
    {
        // Registered before TBFilterClick below, after which the list is asked for its dialog.
        RegisterFilterDialog();
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            messages << text;
            return int(mrOk);
        });
        module.setObjectName(s("DMKunde"));
        ds = new TZPDataSet(&module);
        ds->setObjectName(s("TAMaster"));
        ds->SetDatabase(&temp->db());
        ds->SetTransaction(&tr);
        ds->SetSelectSQL(s("SELECT ID, NAME1, ORT FROM KUNDE ORDER BY ID"));
        tr.start();
        ds->Open();
        list = TFOVater::CreateForm<TLIBasis>();
        list->SetDataSet(ds);
        list->TBFilterClick();
        dialog = dynamic_cast<TFOFilter*>(list->FilterDialog());
    }
    void TearDown() override
    {
        // The list is deleted while the data set it shows still exists. Had it gone earlier, the
        // QPointer would give null, and deleting null does nothing.
        delete list.data();
        SetMessageDlgFunction(nullptr);
        RegisterShellPart<IFilterDialog>(s("TFOFilter"), {});
    }
    // All rows are fetched before counting, so that the count covers the whole result.
    int Rows()
    {
        ds->FetchAll();
        return ds->RecordCount();
    }

    static fb::testing::TempDatabase* temp;
    // Needs temp when the fixture is constructed, which works because SetUpTestSuite runs before
    // the first test object is made.
    fb::Transaction tr{temp->db()};
    // Parent of the data set, which is freed with it. Members are destroyed in reverse order, so
    // module, declared after tr, takes the data set away before its transaction goes.
    QObject module;
    TZPDataSet* ds = nullptr;
    QPointer<TLIBasis> list;
    TFOFilter* dialog = nullptr;
    QStringList messages;
};

fb::testing::TempDatabase* FilterDialogListTest::temp = nullptr;

TEST_F(FilterDialogListTest, AnApostropheFiltersInsteadOfBreakingTheStatement)
{
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // One entry for each field of the SELECT: ID, NAME1 and ORT.
    EXPECT_EQ(dialog->EDFeld(1)->count(), 3);
    dialog->EDFeld(1)->setEditText(s("NAME1"));
    // Item 0 is "=". The condition must keep the apostrophe to find ID 2 and not break the
    // statement.
    dialog->EDOp(1)->setCurrentIndex(0);
    dialog->EDWert(1)->setText(s("O'Brien"));
    dialog->TBExecuteClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(list->CBFilter()->isChecked());
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(ds->FieldByName(s("ID"))->AsInteger(), 2);
    // Shown again from the list, the value reads as typed.
    EXPECT_EQ(dialog->EDWert(1)->text(), s("O'Brien"));
    // The second row is filled for the picture only and is not executed.
    dialog->EDFeld(2)->setEditText(s("ORT"));
    dialog->EDOp(2)->setCurrentIndex(7);
    dialog->EDWert(2)->setText(s("Wien"));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(dialog->grab().save(folder + s("/filter-setzen.png")));

    // "Alle Filter löschen" drops the conditions and the list shows all rows again.
    dialog->TBClearClick();
    EXPECT_FALSE(list->CBFilter()->isChecked());
    EXPECT_EQ(Rows(), 4);
    // Clearing drops the conditions but leaves the typed text in the rows.
    EXPECT_EQ(dialog->EDWert(1)->text(), s("O'Brien"));
}

// A working filter comes first, so that the refused operator has something to undo: item 8, "ist
// leer", leaves Berger alone. After the failure that older filter is gone as well and all four
// rows are back.
TEST_F(FilterDialogListTest, ARefusedOperatorOrAServerErrorLeavesTheListUnfiltered)
{
    ASSERT_NE(dialog, nullptr);
    dialog->EDFeld(1)->setEditText(s("ORT"));
    dialog->EDOp(1)->setCurrentIndex(8);
    dialog->TBExecuteClick();
    EXPECT_EQ(Rows(), 1);

    // Refused while the lines are written, so this text does not reach the server.
    dialog->EDOp(1)->setEditText(s("; DELETE"));
    dialog->TBExecuteClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(s("Filter fehlerhaft:\n\n"))) << messages.at(0).toStdString();
    EXPECT_TRUE(list->ConditionList().isEmpty());
    EXPECT_EQ(Rows(), 4);

    // A value of the wrong type is refused by the server.
    dialog->EDFeld(1)->setEditText(s("ID"));
    dialog->EDOp(1)->setCurrentIndex(0);
    dialog->EDWert(1)->setText(s("keine Zahl"));
    dialog->TBExecuteClick();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(1).startsWith(s("Filter fehlerhaft:")));
    EXPECT_TRUE(list->ConditionList().isEmpty());
    EXPECT_EQ(Rows(), 4);
}
