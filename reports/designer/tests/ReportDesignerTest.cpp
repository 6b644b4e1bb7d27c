/*
 * Drives the report designer through its buttons, key strokes, property table and page view, and
 * checks what reaches the template. The designer edits the template it is given by reference, so a
 * test builds one, opens a dialog on it and then reads the same object back, mostly without
 * closing first. The file and template choosers are replaced by lambdas, so no selection box waits
 * for an answer.
 */
#include "reports/designer/ReportDesigner.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace reportkit;

namespace {

// A page with one 30 mm title band holding Memo1 at 5/5 mm. The tests count on these names: with
// Memo1 taken, the next memo becomes Memo2.
ReportTemplate oneBand()
{
    ReportTemplate t;
    t.name = QStringLiteral("Liste");
    Page page;
    page.name = QStringLiteral("Page1");
    Band title;
    title.kind = BandKind::ReportTitle;
    title.name = QStringLiteral("Titel1");
    title.height = 30;
    ReportObject memo;
    memo.name = QStringLiteral("Memo1");
    memo.text = QStringLiteral("Überschrift");
    memo.x = 5;
    memo.y = 5;
    memo.width = 60;
    memo.height = 8;
    // push_back stores a copy, so each part is completed before it goes into its parent: memo into
    // band, band into page, page into template.
    title.objects.push_back(memo);
    page.bands.push_back(title);
    t.pages.push_back(page);
    return t;
}

// ASSERT_NE leaves only this helper, which must return void for it; the calling test runs on after
// a missing button.
void click(TReportDesigner& d, const char* button)
{
    QPushButton* b = d.Button(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// The clerk adds a memo to the selected band, types its text, drags it and closes: the template holds
// the memo with its text where it was dropped, in whole millimetres.
TEST(ReportDesigner, MemoAddedTypedAndDraggedStaysWhereDropped)
{
    ReportTemplate t = oneBand();
    TReportDesigner d(t);
    d.show();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(&d), QStringList{});

    d.Select({0, 0, -1}); // the band
    click(d, "BtnMemo");
    // An ASSERT, because the lines below index the second object and would read past the end if
    // none had been added.
    ASSERT_EQ(t.pages[0].bands[0].objects.size(), 2u);
    EXPECT_EQ(t.pages[0].bands[0].objects[1].name, "Memo2");
    EXPECT_EQ(d.Tree()->currentItem()->text(0), "Memo2");
    QTest::keyClicks(d.MemoText(), QStringLiteral("[RSKunde.\"NAME\"]"));

    // from the memo's top left corner 20.4 mm to the right and 10.2 mm down
    const QRectF before = d.ObjectRect({0, 0, 1});
    // The page view works in widget pixels, so millimetre positions are converted before they go
    // into mouse events.
    const auto px = [&](QPointF mm) { return d.PageView()->toWidget(mm); };
    // One millimetre inside the corner, so that the press hits the memo. The offset is in press
    // and release alike and drops out of the distance moved.
    const QPointF grip = before.topLeft() + QPointF(1, 1);
    QTest::mousePress(d.PageView(), Qt::LeftButton, {}, px(grip));
    // The event is built by hand to carry the held left button in its button state; the button
    // argument is NoButton because a move is caused by none.
    QMouseEvent move(QEvent::MouseMove, px(grip + QPointF(10, 5)),
                     d.PageView()->mapToGlobal(px(grip + QPointF(10, 5))), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(d.PageView(), &move);
    // The release lies further on than the move, which stopped at 10/5. The memo ending at 20/10
    // shows that the release point counts and that 20.4 and 10.2 are rounded to whole millimetres.
    QTest::mouseRelease(d.PageView(), Qt::LeftButton, {}, px(grip + QPointF(20.4, 10.2)));
    layouttest::Settle();
    layouttest::SaveScreenshot(&d, QStringLiteral("ReportDesigner"));

    click(d, "BtnSchliessen");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const ReportObject& memo = t.pages[0].bands[0].objects[1];
    EXPECT_EQ(memo.text, "[RSKunde.\"NAME\"]");
    EXPECT_DOUBLE_EQ(memo.x, 20);
    EXPECT_DOUBLE_EQ(memo.y, 10);
    // the properties show the dropped place
    EXPECT_EQ(d.Properties()->item(2, 0)->text(), "Links");
    EXPECT_EQ(d.Properties()->item(2, 1)->text(), "20");
    // the template survives its stored form
    EXPECT_EQ(ReportTemplate::fromXml(t.toXml()).pages[0].bands[0].objects[1].x, 20);
}

// Duplicating and deleting keep names unique; closing repairs names typed in that are no identifiers.
TEST(ReportDesigner, DuplicateDeleteAndNamesOnClose)
{
    ReportTemplate t = oneBand();
    TReportDesigner d(t);
    d.Select({0, 0, 0});
    click(d, "BtnDuplizieren");
    click(d, "BtnDuplizieren");
    QStringList names;
    for (const ReportObject& o : t.pages[0].bands[0].objects)
        names << o.name;
    EXPECT_EQ(names, (QStringList{"Memo1", "Memo2", "Memo3"}));
    d.Select({0, 0, 1});
    click(d, "BtnLoeschen");
    ASSERT_EQ(t.pages[0].bands[0].objects.size(), 2u);
    EXPECT_EQ(t.pages[0].bands[0].objects[1].name, "Memo3");
    // The band's copy gets new names for its objects too, unique beyond the band itself. Memo1 and
    // Memo3 are in use after the deletion, so the copy of Memo1 takes the free Memo2 and the copy
    // of Memo3 takes Memo4.
    d.Select({0, 0, -1});
    click(d, "BtnDuplizieren");
    ASSERT_EQ(t.pages[0].bands.size(), 2u);
    EXPECT_EQ(t.pages[0].bands[1].name, "Titel2");
    EXPECT_EQ(t.pages[0].bands[1].objects[0].name, "Memo2");
    EXPECT_EQ(t.pages[0].bands[1].objects[1].name, "Memo4");

    // a name edited in the property table into something that is no identifier
    d.Select({0, 0, 0});
    ASSERT_EQ(d.Properties()->item(0, 0)->text(), "Name");
    // Setting the cell's text triggers the edit as typing would. The name breaks the rules twice,
    // with a leading digit and a space, yet it is stored as typed until closing repairs it.
    d.Properties()->item(0, 1)->setText(QStringLiteral("1 falsch"));
    EXPECT_EQ(t.pages[0].bands[0].objects[0].name, "1 falsch");
    click(d, "BtnSchliessen");
    EXPECT_TRUE(IsValidIdentifier(t.pages[0].bands[0].objects[0].name))
        << t.pages[0].bands[0].objects[0].name.toStdString();
}

// The report settings: name, description, password (with its protection), double pass, variables,
// script.
TEST(ReportDesigner, SettingsAndScriptGoIntoTheTemplate)
{
    ReportTemplate t = oneBand();
    TReportDesigner d(t);
    d.show();
    // The field starts with the template's name, Liste; without clearing it the typed text would
    // be added to that.
    d.EDName()->clear();
    QTest::keyClicks(d.EDName(), QStringLiteral("Rechnung"));
    d.MemoDescription()->setPlainText(QStringLiteral("Mit Logo"));
    QTest::keyClicks(d.EDPassword(), QStringLiteral("Geheim"));
    // The box was never clicked: typing a password switches the protection on.
    EXPECT_TRUE(d.CBPasswordProtected()->isChecked());
    d.CBDoublePass()->setCurrentIndex(1);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BtnVariableNeu")), Qt::LeftButton);
    // Column 1 holds the variable's name and column 2 its expression, whose quotes are kept as
    // part of the text.
    d.Variables()->item(0, 1)->setText(QStringLiteral("Firma"));
    d.Variables()->item(0, 2)->setText(QStringLiteral("'Muster'"));
    d.ScriptText()->setPlainText(QStringLiteral("begin end."));
    // The dialog is still open here, so the settings must reach the template as they are edited,
    // not on closing.
    EXPECT_EQ(t.name, "Rechnung");
    EXPECT_EQ(t.description, "Mit Logo");
    EXPECT_EQ(t.password, "Geheim");
    EXPECT_TRUE(t.passwordProtected);
    EXPECT_EQ(t.doublePass, DoublePass::On);
    ASSERT_NE(t.findVariable(QStringLiteral("Firma")), nullptr);
    EXPECT_EQ(t.findVariable(QStringLiteral("Firma"))->expression, "'Muster'");
    EXPECT_EQ(t.script, "begin end.");
    // an emptied password no longer guards the template
    d.EDPassword()->selectAll();
    QTest::keyClick(d.EDPassword(), Qt::Key_Delete);
    EXPECT_EQ(t.password, "");
    EXPECT_FALSE(t.passwordProtected);
}

// "Öffnen…", "Speichern unter…" in the given folder and "Aus Vorlage…" through the loader.
TEST(ReportDesigner, FilesAndTemplateList)
{
    QTemporaryDir dir;
    ReportTemplate t = oneBand();
    TReportDesigner d(t);
    d.Folder = dir.path();
    QString answer;
    QList<QString> folders;
    // The lambda returns whatever answer holds at the moment of the call, so one lambda serves
    // saving and opening, provided answer is set before each click.
    d.ChooseFile = [&](bool, const QString& folder) {
        folders << folder;
        return answer;
    };
    answer = dir.filePath(QStringLiteral("kopie.frf"));
    click(d, "BtnSpeichern");
    EXPECT_EQ(ReportTemplate::fromFile(answer).pages[0].bands[0].objects[0].text, "Überschrift");
    ReportTemplate other;
    other.pages.push_back(Page{});
    other.pages[0].name = QStringLiteral("Andere");
    ASSERT_TRUE(other.saveToFile(dir.filePath(QStringLiteral("andere.frf"))));
    answer = dir.filePath(QStringLiteral("andere.frf"));
    click(d, "BtnOeffnen");
    EXPECT_EQ(t.pages[0].name, "Andere");
    EXPECT_EQ(folders, (QList<QString>{dir.path(), dir.path()}));
    EXPECT_EQ(d.Tree()->topLevelItem(0)->text(0), "Andere");

    EXPECT_FALSE(d.Button(QStringLiteral("BtnVorlage"))->isEnabled()) << "no template list";
    d.TemplateList = {QStringLiteral("1234")};
    QStringList offered;
    d.ChooseTemplate = [&](const QStringList& entries) {
        offered = entries;
        // value(0) gives an empty string for an empty list, which counts as cancelled, where an
        // index would fail.
        return entries.value(0);
    };
    d.LoadTemplate = [](const QString& entry, ReportTemplate& into) {
        into = oneBand();
        // Marks the loaded template with the entry, so that the test can tell which one reached
        // the loader.
        into.inherits = entry;
        return true;
    };
    // Called directly rather than through the button, which was just seen disabled; TemplateList
    // is a plain field, and setting it cannot enable the button by itself.
    d.LoadFromTemplateList();
    EXPECT_EQ(offered, QStringList{"1234"});
    EXPECT_EQ(t.inherits, "1234");
    EXPECT_EQ(t.pages[0].name, "Page1");
}

// Properties typed into the table go into the template; a choice not offered keeps the value.
TEST(ReportDesigner, PropertyTableEditsTheSelection)
{
    ReportTemplate t = oneBand();
    TReportDesigner d(t);
    // Finds the row by its label, so the test does not depend on the order of the properties. True
    // means only that the row exists, not that the value was accepted.
    const auto set = [&](const QString& label, const QString& value) {
        for (int r = 0; r < d.Properties()->rowCount(); ++r)
            if (d.Properties()->item(r, 0)->text() == label) {
                d.Properties()->item(r, 1)->setText(value);
                return true;
            }
        return false;
    };
    d.Select({0, 0, 0});
    struct Case
    {
        const char* label;
        const char* value;
    };
    // "72,5" is read with a decimal comma as 72.5. "schief" is no vertical alignment, so the memo
    // keeps Top, although set returns true for it as well.
    for (const Case& c :
         {Case{"Breite", "72,5"}, Case{"Ausrichtung", "Rechts"}, Case{"Vertikal", "schief"},
          Case{"Schrift", "Arial,12,bold"}, Case{"Sichtbar", "Nein"}, Case{"Füllfarbe", "#ff0000"}})
        EXPECT_TRUE(set(QString::fromUtf8(c.label), QString::fromUtf8(c.value))) << c.label;
    const ReportObject& o = t.pages[0].bands[0].objects[0];
    EXPECT_DOUBLE_EQ(o.width, 72.5);
    EXPECT_EQ(o.hAlign, HAlign::Right);
    EXPECT_EQ(o.vAlign, VAlign::Top);
    EXPECT_TRUE(o.font.bold);
    EXPECT_EQ(o.font.size, 12);
    EXPECT_FALSE(o.visible);
    EXPECT_EQ(o.fillColor, QColor(Qt::red));
    d.Select({0, 0, -1});
    EXPECT_TRUE(set(QStringLiteral("Höhe"), QStringLiteral("42")));
    EXPECT_TRUE(set(QStringLiteral("Name"), QStringLiteral("Kopf")));
    EXPECT_EQ(t.pages[0].bands[0].height, 42);
    // Renaming the band must also refresh the tree, where it is the page's first child.
    EXPECT_EQ(d.Tree()->topLevelItem(0)->child(0)->text(0), "Kopf");
    d.Select({0, -1, -1});
    EXPECT_TRUE(set(QStringLiteral("Querformat"), QStringLiteral("Ja")));
    EXPECT_EQ(t.pages[0].orientation, Orientation::Landscape);
}
