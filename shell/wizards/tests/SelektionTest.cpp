// Selection keywords: the frame's value and condition, and the keyword window writing the object's
// SELEKTION field; conditions run against a Firebird table.
#include "components/controls/ZPButton.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/wizards/FormSelektion.h"
#include "shell/wizards/FrameSelektion.h"

#include "platform/core/BuildPaths.h"
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the list box texts in row order, so a test can compare what is displayed with the value
// string separately.
QStringList ShownKeywords(const TFRSelektion& frame)
{
    QStringList lines;
    for (int i = 0; i < frame.ListBox()->count(); ++i)
        lines << frame.ListBox()->item(i)->text();
    return lines;
}

// Goes through the edit box and a real button click, so the button's own handler does the adding
// or removing. The same call serves both buttons.
void Press(TFRSelektion& frame, QAbstractButton* button, const char* keyword)
{
    frame.EDNeu()->SetText(s(keyword));
    button->click();
}

} // namespace

TEST(SelectionKeywords, AddAndRemoveWholeKeywords)
{
    // The steps run in sequence on one frame, so each value is the state left by every row up to
    // that one.
    struct Step
    {
        bool add;
        const char* keyword;
        QString value;
    };
    // Keywords are compared whole and without regard to case. Deleting "B" from "A;B;AB;" leaves
    // "A;AB;", with "AB" untouched, while deleting "ab" removes "AB". Adding "A" twice keeps one
    // entry, and deleting the absent "X" changes nothing.
    const QList<Step> steps{
        {true, "A", s("A;")},       {true, "B", s("A;B;")},           {true, "A", s("A;B;")},
        {true, "AB", s("A;B;AB;")}, {false, "B", s("A;AB;")},         {false, "X", s("A;AB;")},
        {false, "ab", s("A;")},     {true, "O'Neil", s("A;O'Neil;")}, {false, "a", s("O'Neil;")},
    };
    TFRSelektion frame;
    int changes = 0;
    frame.OnChange = [&changes](QObject*) { ++changes; };
    // Before the first keyword the value is an invalid QVariant, not an empty string.
    EXPECT_FALSE(frame.GetSelection().isValid());
    int expectedChanges = 0;
    QString before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keyword);
        // The cast gives both branches of the conditional the base type that Press takes.
        Press(frame, step.add ? static_cast<QAbstractButton*>(frame.BtnAdd()) : frame.BtnDel(), step.keyword);
        EXPECT_EQ(frame.GetSelection().toString(), step.value);
        EXPECT_EQ(ShownKeywords(frame), step.value.split(u';', Qt::SkipEmptyParts));
        // OnChange must fire only when the value really changes. The second "A" and the missing
        // "X" leave the counter alone, so nine steps give seven calls.
        if (step.value != before) ++expectedChanges;
        EXPECT_EQ(changes, expectedChanges);
        before = step.value;
    }
    // A click on a line puts its keyword into the box.
    emit frame.ListBox()->itemClicked(frame.ListBox()->item(0));
    EXPECT_EQ(frame.EDNeu()->Text(), s("O'Neil"));
}

TEST(SelectionKeywords, ConditionsForAndOrNotAndEmptyValues)
{
    struct Case
    {
        QVariant value;
        bool und;
        bool nicht;
        QString condition;
    };
    // Each keyword is searched for together with its closing semicolon, and a quote inside it is
    // doubled for SQL. The negated form adds IS NULL because NOT over a NULL field is unknown in
    // SQL and would drop the row. A value without keywords, even ";;", gives an empty condition
    // whatever the switches say. The two spaces after AND and OR are part of the expected text.
    const QList<Case> cases{
        {s("A;B;"), true, false, s("(SELEKTION CONTAINING 'A;' AND  SELEKTION CONTAINING 'B;')")},
        {s("A;B;"), false, false, s("(SELEKTION CONTAINING 'A;' OR  SELEKTION CONTAINING 'B;')")},
        {s("A;"), true, true, s("(NOT (SELEKTION CONTAINING 'A;') OR SELEKTION IS NULL)")},
        {s("O'Neil;"), true, false, s("(SELEKTION CONTAINING 'O''Neil;')")},
        {s(""), false, true, QString()},
        {s(";;"), true, true, QString()},
        {QVariant(), true, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition.toStdString());
        TFRSelektion frame;
        frame.SetSelection(c.value);
        (c.und ? frame.RBUnd() : frame.RBOder())->setChecked(true);
        frame.CBNicht()->setChecked(c.nicht);
        EXPECT_EQ(frame.GetSelectionCondition(), c.condition);
    }
}

// The object wizard finds the frame by class name once the start-up classes are registered, and reads
// the same condition through its interface; the keyword box is the entry that reopens the pick list.
TEST(SelectionKeywords, TheObjectWizardFindsTheRealFrame)
{
    // Registration has to come before Find, which otherwise has no creator to return for this
    // name.
    RegisterSelektionFrame();
    const TSelektionFrameCreator create = ClassRegistry<TSelektionFrameCreator>::Find(s("TFRSelektion"));
    ASSERT_TRUE(create);
    // The frame becomes a child of this widget, which deletes it at the end of the test; hence
    // there is no delete here.
    QWidget parent;
    ISelektionFrame* part = create(&parent);
    auto* frame = qobject_cast<TFRSelektion*>(part->FrameWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), &parent);
    frame->SetSelection(s("A;B;"));
    frame->RBOder()->setChecked(true);
    EXPECT_EQ(part->GetSelectionCondition(), s("(SELEKTION CONTAINING 'A;' OR  SELEKTION CONTAINING 'B;')"));
    EXPECT_EQ(part->EntryWidget(), frame->EDNeu());
    ClassRegistry<TSelektionFrameCreator>::Unregister(s("TFRSelektion"));
}

class SelektionDatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        temp = new fb::testing::TempDatabase(QStringLiteral("selektion.fdb"));
        temp->db().executeImmediate(
            s("CREATE TABLE OBJEKT (NUMMER VARCHAR(10) NOT NULL PRIMARY KEY, SELEKTION VARCHAR(200))"));
    }
    // The same objects for every test, whatever a test before changed.
    void SetUp() override
    {
        // Row 2 holds "B;" only as the end of "AB;", row 3 has no value at all, and row 4 has a
        // quote in its keyword. The expected results below depend on these differences.
        for (const char* sql :
             {"DELETE FROM OBJEKT", "INSERT INTO OBJEKT VALUES ('1', 'A;B;')", "INSERT INTO OBJEKT VALUES ('2', 'AB;')",
              "INSERT INTO OBJEKT VALUES ('3', NULL)", "INSERT INTO OBJEKT VALUES ('4', 'O''Neil;A;')"})
            temp->db().executeImmediate(s(sql));
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }
    // Runs the condition as the WHERE part of a select and returns the matching numbers in order.
    // The condition must not be empty, or the statement is invalid. It reads in a transaction of
    // its own, so changes made in another one show up only after their commit.
    QStringList Numbers(const QString& condition)
    {
        fb::Transaction tr(temp->db());
        tr.start();
        TZPDataSet ds;
        ds.SetDatabase(&temp->db());
        ds.SetTransaction(&tr);
        ds.SetSelectSQL(s("SELECT NUMMER FROM OBJEKT WHERE ") + condition + s(" ORDER BY NUMMER"));
        ds.Open();
        QStringList numbers;
        for (ds.First(); !ds.Eof(); ds.Next())
            numbers << ds.FieldByName(s("NUMMER"))->AsString();
        return numbers;
    }
    static fb::testing::TempDatabase* temp;
};

fb::testing::TempDatabase* SelektionDatabaseTest::temp = nullptr;

TEST_F(SelektionDatabaseTest, ConditionsSelectTheObjects)
{
    // Row 4 also holds "A;" but no "B;", and row 2 holds "B;" but no "A;", so AND leaves row 1
    // alone.
    EXPECT_EQ(Numbers(TFRSelektion::Condition(s("A;B;"), true, false)), QStringList{s("1")});
    EXPECT_EQ(Numbers(TFRSelektion::Condition(s("O'Neil;"), true, false)), QStringList{s("4")});
    // Objects without keywords count as not having them.
    EXPECT_EQ(Numbers(TFRSelektion::Condition(s("B;"), true, true)), (QStringList{s("3"), s("4")}));
    // CONTAINING is a substring test: "AB;" holds "B;".
    EXPECT_EQ(Numbers(TFRSelektion::Condition(s("B;"), false, false)), (QStringList{s("1"), s("2")}));
}

TEST_F(SelektionDatabaseTest, TheWindowWritesTheObjectsKeywords)
{
    fb::Transaction tr(temp->db());
    tr.start();
    TZPDataSet ds;
    ds.SetDatabase(&temp->db());
    ds.SetTransaction(&tr);
    ds.SetSelectSQL(s("SELECT NUMMER, SELEKTION FROM OBJEKT ORDER BY NUMMER"));
    ds.SetUpdateSQL(s("UPDATE OBJEKT SET SELEKTION = :SELEKTION WHERE NUMMER = :OLD_NUMMER"));
    ds.Open();

    TFOSelektion* window = TFOVater::CreateForm<TFOSelektion>();
    window->SRObjekt()->SetDataSet(&ds);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), s("Selektionskriterien"));
    EXPECT_FALSE(window->FRSelektion()->RBUnd()->isVisible());
    EXPECT_EQ(ShownKeywords(*window->FRSelektion()), (QStringList{s("A"), s("B")}));

    // Moving the data set is enough: the window follows to row 2 without being called.
    ds.Next();
    EXPECT_EQ(ShownKeywords(*window->FRSelektion()), QStringList{s("AB")});
    // The click itself puts the data set into edit state and writes the field at once; nothing is
    // posted yet.
    Press(*window->FRSelektion(), window->FRSelektion()->BtnAdd(), "C");
    EXPECT_EQ(ds.State(), data::DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName(s("SELEKTION"))->AsString(), s("AB;C;"));
    // "B" is only part of "AB" here, so the delete must leave the field as it is.
    Press(*window->FRSelektion(), window->FRSelektion()->BtnDel(), "B");
    EXPECT_EQ(ds.FieldByName(s("SELEKTION"))->AsString(), s("AB;C;"));
    Press(*window->FRSelektion(), window->FRSelektion()->BtnDel(), "AB");
    EXPECT_EQ(ds.FieldByName(s("SELEKTION"))->AsString(), s("C;"));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + s("/selektionskriterien.png")));
    // Post sends the update and commit makes it visible to Numbers, which reads in a separate
    // transaction. Without the commit the checks below would still see "AB;".
    ds.Post();
    tr.commit();
    EXPECT_EQ(Numbers(s("NUMMER = '2'")), QStringList{s("2")});
    EXPECT_EQ(Numbers(s("SELEKTION = 'C;'")), QStringList{s("2")});
    window->hide();
    EXPECT_FALSE(window->SRObjekt()->Enabled());
    // The window is deleted while the data set it was bound to still exists; ds is a local and
    // goes at the end of the test.
    delete window;
}
