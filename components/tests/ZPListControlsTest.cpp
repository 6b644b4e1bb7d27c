/*
 * Drives list boxes, button boxes, a file-name edit and a value-list editor and checks what they
 * select, show, store and report. The fixtures put the widgets into the window inherited from
 * ControlTest, and the tests act on them with mouse clicks, typed text and direct calls. Lambdas
 * on the widgets' events write into counters and local variables, which are then compared with the
 * state of the widget. Tests that send mouse clicks or move the focus call Show() first. The file
 * dialog is answered by a scripted subclass, so no dialog has to be operated.
 */
#include "ZPControlTestSupport.h"

#include "components/controls/ZPListBox.h"
#include "components/controls/ZPValueListEditor.h"
#include "components/edits/ZPFilenameEdit.h"

using namespace zptest;

namespace {

class ListBoxTest : public ControlTest
{
protected:
    // The handler is attached after the items are added, so filling the list cannot count. All
    // lists made in one test add to the same counter.
    TZPListBox* MakeList(bool multi)
    {
        auto* list = window.Add<TZPListBox>();
        list->SetMultiSelect(multi);
        list->addItems({QStringLiteral("Rechnung"), QStringLiteral("Mahnung"), QStringLiteral("Angebot")});
        list->OnSelectionChange = [this](QObject*) { ++changes; };
        return list;
    }
    // visualItemRect answers in viewport coordinates, which is why the tests click on
    // list->viewport() and not on the list itself.
    QPoint RowCentre(TZPListBox* list, int row) { return list->visualItemRect(list->item(row)).center(); }
    int Selected(TZPListBox* list) { return int(list->selectedItems().size()); }

    int changes = 0;
};

} // namespace

TEST_F(ListBoxTest, RightClickSelectsOnlyWhenAsked)
{
    auto* list = MakeList(false);
    // Three rows do not fill 200 pixels, so the click at y = 190 further down lands below the last
    // row.
    list->setFixedHeight(200);
    Show();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, RowCentre(list, 1));
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(changes, 0);

    list->SetSelectOnRightClick(true);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, RowCentre(list, 1));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);

    // An empty area clears the selection and tells nobody.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(5, 190));
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(changes, 1);
}

TEST_F(ListBoxTest, UserClicksReportTheChangeProgramChangesDoNot)
{
    auto* list = MakeList(false);
    Show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 2));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    // Moves the selection from row 2 to row 0; the counter staying at 1 shows that the call did
    // not raise the event.
    list->SetItemIndex(0);
    EXPECT_EQ(changes, 1);
}

TEST_F(ListBoxTest, SelectionCommands)
{
    auto* single = MakeList(false);
    single->SetItemIndex(1);
    single->SelectAll(); // nothing to do, but reported
    EXPECT_EQ(single->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    single->ClearSelection();
    EXPECT_EQ(single->ItemIndex(), -1);
    EXPECT_EQ(changes, 2);

    // The single list has already counted 2 in the shared counter. The final 3 then stands for
    // InvertSelection, SelectAll and ClearSelection; the direct setSelected adds nothing.
    changes = 0;
    auto* multi = MakeList(true);
    multi->item(0)->setSelected(true);
    multi->InvertSelection();
    EXPECT_FALSE(multi->item(0)->isSelected());
    EXPECT_EQ(Selected(multi), 2);
    multi->SelectAll();
    EXPECT_EQ(Selected(multi), 3);
    multi->ClearSelection();
    EXPECT_EQ(Selected(multi), 0);
    EXPECT_EQ(changes, 3);
}

TEST_F(ListBoxTest, SortsInGermanOrderIgnoringCase)
{
    auto* list = window.Add<TZPListBox>();
    list->addItems({QStringLiteral("zins"), QStringLiteral("Österreich"), QStringLiteral("anzahl"),
                    QStringLiteral("Ofen")});
    // Sorting by code points would give Ofen, anzahl, zins, Österreich. In German order Ö sorts
    // with O, so Ofen precedes Österreich because f comes before s.
    list->SortItems();
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    EXPECT_EQ(texts, (QStringList{"anzahl", "Ofen", "Österreich", "zins"}));
}

// ------------------------------------------------------------------------------ boxes and editors

namespace {

// A file-name edit whose dialog answers with a prepared name.
class ScriptedFilenameEdit : public TZPFilenameEdit
{
public:
    using TZPFilenameEdit::TZPFilenameEdit;
    // Empty means that the dialog is cancelled.
    QString answer;
    QString shownName;

protected:
    // Records the name the dialog was opened with, then replaces it by the answer. On cancel, name
    // is left as it came in.
    bool ExecuteDialog(QString& name) override
    {
        shownName = name;
        if (answer.isEmpty()) return false;
        name = answer;
        return true;
    }
};

class BoxTest : public ControlTest
{
};

} // namespace

TEST_F(BoxTest, ButtonBoxShowsTheComboArrowAndFiresOnClick)
{
    auto* box = window.Add<TZPButtonBox>();
    Show();
    EXPECT_EQ(box->BoxButton()->arrowType(), Qt::DownArrow);
    QObject* sender = nullptr;
    box->OnButtonClick = [&](QObject* s) { sender = s; };
    QTest::mouseClick(box->BoxButton(), Qt::LeftButton);
    EXPECT_EQ(sender, box);

    box->Button().SetVisible(false);
    EXPECT_FALSE(box->BoxButton()->isVisible());
    // The side is changed while the button is hidden and must take effect when it is shown again.
    box->Button().SetPosition(TZPPosition::alLeft);
    box->Button().SetVisible(true);
    EXPECT_LT(box->BoxButton()->x(), box->InnerEdit()->x());
}

TEST_F(BoxTest, BoxTakesTheFocusIntoItsEditAndReportsChanges)
{
    auto* box = window.Add<TZPButtonBox>();
    Show();
    QStringList seen;
    box->OnChange = [&](QObject* s) {
        EXPECT_EQ(s, box);
        seen << box->Text();
    };
    box->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(box->InnerEdit()->hasFocus());
    Type(box->InnerEdit(), QStringLiteral("Wi"));
    EXPECT_EQ(seen, (QStringList{"W", "Wi"}));
    EXPECT_EQ(box->Edit().Text(), QStringLiteral("Wi"));

    box->SetText(QStringLiteral("Wien"));
    // The typed "wi" covers the first two letters of "Wien" although the case differs; the
    // remaining "en" is selected, so further typing replaces it.
    box->SelectCompletion(QStringLiteral("wi"), QStringLiteral("Wien"));
    EXPECT_EQ(box->InnerEdit()->selectedText(), QStringLiteral("en"));
    box->setEnabled(false);
    EXPECT_FALSE(box->Button().Enabled());
    EXPECT_FALSE(box->Edit().Enabled());
}

TEST_F(BoxTest, FilenameEditTakesTheChosenName)
{
    auto* edit = window.Add<ScriptedFilenameEdit>();
    edit->SetFileName(QStringLiteral("/tmp/alt.sql"));
    bool confirmed = false;
    // The event receives the name by reference after the dialog, so what it appends ends up in
    // FileName().
    edit->OnAfterDialog = [&](QObject*, QString& name, bool& action) {
        confirmed = action;
        if (action) name += QStringLiteral(".bak");
    };
    edit->answer = QStringLiteral("/tmp/neu.sql");
    edit->Click();
    EXPECT_EQ(edit->shownName, QStringLiteral("/tmp/alt.sql"));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(edit->FileName(), QStringLiteral("/tmp/neu.sql.bak"));

    // An empty answer cancels. The event still runs, now with action false, which turns confirmed
    // from true to false.
    edit->answer.clear();
    edit->Click();
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(edit->FileName(), QStringLiteral("/tmp/neu.sql.bak"));
}

TEST_F(BoxTest, FilterTextBecomesDialogFilters)
{
    // The text is a chain of caption and pattern pairs. A caption that already shows its pattern
    // stays as it is; "Bilder" gets its patterns appended, with blanks in place of semicolons.
    EXPECT_EQ(TZPFilenameEdit::NameFilters(QStringLiteral("SQL-Skript (*.sql)|*.sql|Bilder|*.jpg;*.png")),
              (QStringList{"SQL-Skript (*.sql)", "Bilder (*.jpg *.png)"}));
    EXPECT_TRUE(TZPFilenameEdit::NameFilters(QString()).isEmpty());
}

TEST_F(BoxTest, ValueListEditorKeepsNameValueLines)
{
    TZPValueListEditor editor;
    editor.SetStrings({QStringLiteral("Server=localhost"), QStringLiteral("Pfad=/daten/ruvexa.fdb")});
    // Names are found without regard to case and keep their spelling: "server" changes the line of
    // "Server". The unknown name "Rolle" is appended as a new line.
    editor.SetValues(QStringLiteral("server"), QStringLiteral("buero"));
    editor.SetValues(QStringLiteral("Rolle"), QStringLiteral("ROLLE_MEISTER"));
    EXPECT_EQ(editor.Values(QStringLiteral("PFAD")), QStringLiteral("/daten/ruvexa.fdb"));
    EXPECT_EQ(editor.Strings(),
              (QStringList{"Server=buero", "Pfad=/daten/ruvexa.fdb", "Rolle=ROLLE_MEISTER"}));
}
