// The findings assistant headless through its widgets: the panel of each kind of question with its
// prepared value and the answer it gives, the panel heights, the field list, marking records, the kind
// of a table field, and a template filled through the template source with the window answering
// (screenshot in build/screenshots/).
#include "inspections/findings/FormBefund.h"

#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPValueListEditor.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfTokens.h"
#include "documents/templates/SourcesRTF.h"
#include "foundation/errors/MessageDlg.h"
#include "inspections/findings/InspectionFindingsClasses.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemTable.h"
#include "reports/engine/tests/RtfTestSupport.h"
#include "shell/app/TCTInit.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString qs(const char* text)
{
    return QString::fromUtf8(text);
}

// Drives the window without a findings module or a database. Questions are started directly and
// answered through the widgets, which works without showing the window.
class FormBefundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the window is made, so that a message raised during its creation is
        // recorded too.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        fenster.reset(TFOVater::CreateForm<TFOBefund>());
    }
    void TearDown() override
    {
        fenster.reset();
        // The function captures this fixture, so it must not stay installed after the test has
        // ended.
        SetMessageDlgFunction(nullptr);
    }

    // A question of that kind, prepared value and format.
    void frage(int kind, const QString& value, const QString& format = QString())
    {
        // Name and caption are fixed to "Feld" and "Frage", and some tests look for these two
        // texts in the widgets.
        fenster->StartFieldInput(qs("Feld"), value, kind, qs("Frage"), format);
    }

    std::unique_ptr<TFOBefund> fenster;
    QStringList boxes;
};

// The items keep their "&" for the keyboard shortcut, while the prepared answer is the same text
// without it.
struct JNCase
{
    const char* format;
    const char* value;
    QStringList items;
    int chosen;
    const char* prepared;
};

// An empty format stands for Ja and Nein, and a prepared value may be the whole word or its first
// letter: "N" chooses index 1 and gives "Nein". An empty value or one that matches no item, such
// as "vielleicht", falls back to the first item.
TEST_F(FormBefundTest, AYesNoQuestionOffersTheFormatsItemsAndChoosesThePreparedOne)
{
    const JNCase cases[] = {
        {"Gut/Mittel/Schlecht", "", {qs("Gut"), qs("Mittel"), qs("Schlecht")}, 0, "Gut"},
        {"Gut/Mittel/Schlecht", "Mittel", {qs("Gut"), qs("Mittel"), qs("Schlecht")}, 1, "Mittel"},
        {"", "", {qs("&Ja"), qs("&Nein")}, 0, "Ja"},
        {"", "N", {qs("&Ja"), qs("&Nein")}, 1, "Nein"},
        {"", "J", {qs("&Ja"), qs("&Nein")}, 0, "Ja"},
        {"", "Nein", {qs("&Ja"), qs("&Nein")}, 1, "Nein"},
        {" &Ja/&Nein/&Weiß nicht ", "vielleicht", {qs("&Ja"), qs("&Nein"), qs("&Weiß nicht")}, 0, "Ja"},
    };
    for (const JNCase& c : cases) {
        // All cases run in the same window, so each question also has to replace the items and the
        // choice of the one before.
        frage(4, qs(c.value), qs(c.format));
        EXPECT_EQ(fenster->JNItems(), c.items) << c.format << " " << c.value;
        EXPECT_EQ(fenster->JNIndex(), c.chosen) << c.format << " " << c.value;
        EXPECT_EQ(fenster->Value(), qs(c.prepared)) << c.format << " " << c.value;
        // isHidden() is asked because the window is never shown here. isVisible() would be false
        // for each panel, also for the right one.
        EXPECT_FALSE(fenster->PAJN->isHidden());
        EXPECT_TRUE(fenster->PAText->isHidden());
    }
    // the answer is the chosen item without "&"
    fenster->SetJNIndex(2);
    fenster->BtnOK->click();
    EXPECT_EQ(fenster->Value(), qs("Weiß nicht"));
    EXPECT_EQ(fenster->Result, IBefundEditor::ResultNext);
}

// The format decides how the answer is written. Without one the year has four digits; with
// "dd.mm.yy" the date 03.04.2024 becomes 03.04.24, so the small "mm" is read as the month.
TEST_F(FormBefundTest, ADateQuestionShowsTodayForHeuteAndAnEmptyOrEarlyDateGivesNoValue)
{
    frage(5, qs("HEUTE"));
    EXPECT_EQ(fenster->EDDatum->Date(), QDate::currentDate());
    EXPECT_EQ(fenster->Value(), QDate::currentDate().toString(qs("dd.MM.yyyy")));
    frage(5, qs("03.04.2024"), qs("dd.mm.yy"));
    EXPECT_EQ(fenster->EDDatum->Date(), QDate(2024, 4, 3));
    EXPECT_EQ(fenster->Value(), qs("03.04.24"));
    // Storing the unchanged input must give the same text as the prepared value, not the long form
    // of the date.
    fenster->StoreInput();
    EXPECT_EQ(fenster->Value(), qs("03.04.24"));
    // a value that is no date is ignored: the edit keeps its date
    frage(5, qs("irgendwann"));
    // The date left over is that of the question before, as the edit is not cleared for a new
    // question.
    EXPECT_EQ(fenster->EDDatum->Date(), QDate(2024, 4, 3));
    // cleared, or before 22.06.1905
    frage(5, qs("heute"));
    fenster->EDDatum->SetDate(QDate());
    fenster->StoreInput();
    EXPECT_EQ(fenster->Value(), QString());
    // The pair checks the border from both sides: the 21st gives no value, the 22nd is the first
    // day that does.
    frage(5, qs("21.06.1905"));
    fenster->StoreInput();
    EXPECT_EQ(fenster->Value(), QString());
    frage(5, qs("22.06.1905"));
    fenster->StoreInput();
    EXPECT_EQ(fenster->Value(), qs("22.06.1905"));
}

// The format and value of a question, and the number of decimals and the text the edit shows for
// them.
struct ZahlCase
{
    const char* format;
    const char* value;
    int scale;
    const char* text;
};

// A format that is a whole number from 0 up sets the decimals, so "3" turns "2,5" into "2,500".
// Other formats, such as "-1", "abc" and "zahl", give none. An empty value stays empty instead of
// becoming zero, and text that is no number is shown as it came.
TEST_F(FormBefundTest, ANumberQuestionTakesItsDecimalsFromTheFormat)
{
    const ZahlCase cases[] = {
        {"", "7", 0, "7"},   {"zahl", "12", 0, "12"}, {"3", "2,5", 3, "2,500"}, {"2", "", 2, ""},
        {"-1", "7", 0, "7"}, {"-1", "", 0, ""},       {"abc", "4", 0, "4"},     {"1", "keine", 0, "keine"},
    };
    for (const ZahlCase& c : cases) {
        frage(2, qs(c.value), qs(c.format));
        EXPECT_EQ(fenster->EDZahl->Scale(), c.scale) << c.format << " " << c.value;
        EXPECT_EQ(fenster->EDZahl->text(), qs(c.text)) << c.format << " " << c.value;
        EXPECT_FALSE(fenster->PAZahl->isHidden());
    }
    // The padded text is also what is stored as the answer, not only what the edit shows.
    frage(2, qs("2,5"), qs("3"));
    fenster->StoreInput();
    EXPECT_EQ(fenster->Value(), qs("2,500"));
}

// The same memo is used to check the three ways to leave a question, which differ in the result
// they report and in whether they take the text.
TEST_F(FormBefundTest, ATextQuestionIsAnsweredFromTheMemoAndReturnGoesOn)
{
    frage(1, qs("Vorbereitet"));
    EXPECT_EQ(fenster->EDMemo->Text(), qs("Vorbereitet"));
    // The memo gets the field name as its category, not the caption.
    EXPECT_EQ(fenster->EDMemo->Kategorie(), qs("Feld"));
    EXPECT_EQ(fenster->LblText->text(), qs("Frage"));
    fenster->EDMemo->SetText(qs("Rauchfang in Ordnung"));
    QTest::keyClick(fenster->EDMemo, Qt::Key_Return);
    // The text is unchanged, so the Return key did not put a line break into the memo.
    EXPECT_EQ(fenster->EDMemo->Text(), qs("Rauchfang in Ordnung"));
    // Return works the default button only when the panel shows (the window is not shown here)
    fenster->BtnOK->click();
    EXPECT_EQ(fenster->Value(), qs("Rauchfang in Ordnung"));
    // "Fertigstellen" takes the answer too, "Eine Eingabe zurück" only goes back
    fenster->EDMemo->SetText(qs("fertig"));
    fenster->BtnFertig->click();
    EXPECT_EQ(fenster->Result, IBefundEditor::ResultFinish);
    EXPECT_EQ(fenster->Value(), qs("fertig"));
    fenster->EDMemo->SetText(qs("zurück"));
    fenster->BtnBack->click();
    EXPECT_EQ(fenster->Result, IBefundEditor::ResultBack);
    // The memo holds "zurück" by now, but going back must not replace the answer taken before.
    EXPECT_EQ(fenster->Value(), qs("fertig"));
    // without a caption the name is the label
    fenster->StartFieldInput(qs("Name"), QString(), 7, qs("  "), QString());
    EXPECT_EQ(fenster->LblText->text(), qs("Name"));
    fenster->StoreInput();
    EXPECT_EQ(fenster->Value(), QString());
}

// The expected height is the minimum height of the panel plus 43 for the input part, and 3 more
// for the work area. Kind 0 has no panel, which leaves 43 and 46. A table field adds 25 for the
// record line, and the choice of records uses 130 for its part with no input panel.
TEST_F(FormBefundTest, PanelsAreAsHighAsTheirKindAndTheRecordPart)
{
    struct Case
    {
        int kind;
        QWidget* panel;
    };
    const Case cases[] = {{1, fenster->PAText},  {2, fenster->PAZahl},  {4, fenster->PAJN},
                          {5, fenster->PADatum}, {3, fenster->PACombo}, {0, nullptr}};
    for (const Case& c : cases) {
        frage(c.kind, QString());
        const int input = (c.panel ? c.panel->minimumHeight() : 0) + 43;
        EXPECT_EQ(fenster->PAInput->height(), input) << c.kind;
        EXPECT_EQ(fenster->PAWork->height(), input + 3) << c.kind;
    }
    auto table = rtftest::PositionTable({{qs("a"), 1.0, 1, QDate(2024, 1, 1)}});
    QString format;
    fenster->StartTableFieldInput(qs("tab.name"), QString(), 1, table.get(), format, qs("tab"), qs("Name"));
    EXPECT_EQ(fenster->PAWork->height(), fenster->PAText->minimumHeight() + 43 + 3 + 25);
    fenster->StartRecordSelection(table.get(), qs("tab"));
    EXPECT_EQ(fenster->PAWork->height(), 43 + 3 + 130);
    EXPECT_EQ(fenster->LblText->text(),
              qs("Markieren Sie jene Datensätze, die in Ihren Bericht aufgenommen werden sollen"));
}

TEST_F(FormBefundTest, ClickingTheTitleRowDoesNothingAndARecordedFieldGoesBackToIt)
{
    fenster->resize(1000, 540);
    // The window has to be shown and laid out, because the clicks below are aimed at the position
    // of the rows.
    fenster->show();
    fenster->ShowFieldList({qs("Anrede=Herr"), qs("Name=Huber"), qs("Zustand=Ja")}, 1);
    layouttest::Settle();
    ASSERT_TRUE(fenster->EDFelder->isVisible());
    EXPECT_EQ(fenster->EDFelder->horizontalHeaderItem(0)->text(), qs("Feld"));
    EXPECT_EQ(fenster->EDFelder->horizontalHeaderItem(1)->text(), qs("Wert"));
    // Set to zero so that a result left from before cannot be taken for the effect of the click.
    fenster->Result = 0;
    QHeaderView* title = fenster->EDFelder->horizontalHeader();
    QTest::mousePress(title->viewport(), Qt::LeftButton, {}, QPoint(10, title->height() / 2));
    EXPECT_EQ(fenster->PickedRow(), 0);
    EXPECT_EQ(fenster->Result, 0);
    // The table widget counts its rows without the title. Its row 1 is therefore picked row 2,
    // while 0 stands for the title.
    const QRect zweite = fenster->EDFelder->visualItemRect(fenster->EDFelder->item(1, 0));
    QTest::mousePress(fenster->EDFelder->viewport(), Qt::LeftButton, {}, zweite.center());
    EXPECT_EQ(fenster->PickedRow(), 2);
    EXPECT_EQ(fenster->Result, IBefundEditor::ResultBack);
    // letting go of the mouse keeps the first column's width
    fenster->EDFelder->setColumnWidth(0, 120);
    QTest::mouseRelease(fenster->EDFelder->viewport(), Qt::LeftButton, {}, zweite.center());
    // The width is stored on release, after the user may have dragged the column. The stored value
    // is 120 pixels as set above.
    EXPECT_EQ(fenster->FormStorage()->StoredValue(qs("ColWidth")).toInt(), 120);
    fenster->HideFieldList();
    EXPECT_TRUE(fenster->EDFelder->isHidden());
}

// Marks are kept per table under its name in small letters. Asking for a record looks at the
// current position of the data set, so the check below has to step through the table.
TEST_F(FormBefundTest, TwoOfFourMarkedRecordsAreStoredForTheTable)
{
    auto table = rtftest::PositionTable({{qs("eins"), 1.0, 1, QDate(2024, 1, 1)},
                                         {qs("zwei"), 2.0, 2, QDate(2024, 1, 2)},
                                         {qs("drei"), 3.0, 3, QDate(2024, 1, 3)},
                                         {qs("vier"), 4.0, 4, QDate(2024, 1, 4)}});
    fenster->StartRecordSelection(table.get(), qs("Rauchfang"));
    fenster->PrepareEditor();
    EXPECT_EQ(fenster->Grid->SelectedBookmarks().size(), 4); // all marked at first
    // Since all four start out marked, they are cleared first. Marking 2 and 4 alone would change
    // nothing.
    fenster->BtnKeinen->click();
    for (int recNo : {2, 4}) {
        // The grid marks the row the data set stands on, so the position has to be set before the
        // mark.
        table->SetRecNo(recNo);
        fenster->Grid->SetCurrentRowSelected(true);
    }
    fenster->BtnOK->click();
    EXPECT_EQ(fenster->Result, IBefundEditor::ResultNext);
    ASSERT_EQ(fenster->Selections.size(), 1);
    EXPECT_EQ(fenster->Selections.first().Table, qs("rauchfang"));
    QList<bool> taken;
    for (table->First(); !table->Eof(); table->Next())
        taken << fenster->IsRecordSelected(table.get());
    EXPECT_EQ(taken, (QList<bool>{false, true, false, true}));
    // another data set was never marked
    auto other = rtftest::PositionTable({{qs("x"), 1.0, 1, QDate(2024, 1, 1)}});
    // A table without a stored choice counts as fully taken, so a report is not emptied just
    // because nobody was asked.
    EXPECT_TRUE(fenster->IsRecordSelected(other.get()));
    // "Umkehren" marks the others, a new run forgets the marks
    fenster->StartRecordSelection(table.get(), qs("rauchfang"));
    fenster->BtnKeinen->click();
    // Inverting an empty choice gives all four records. The second run for the same table replaces
    // its entry, so the list still has one element.
    fenster->BtnUmkehren->click();
    fenster->BtnOK->click();
    ASSERT_EQ(fenster->Selections.size(), 1);
    // Each number stands between blanks. A search for " 1 " would otherwise also hit a number such
    // as 11.
    EXPECT_EQ(fenster->Selections.first().RecNos, qs(" 1 , 2 , 3 , 4 "));
    fenster->ResetDocument();
    EXPECT_TRUE(fenster->Selections.isEmpty());
}

// The kind comes from the column type where that is clear, and from the format for an ordinary
// text column.
TEST_F(FormBefundTest, ATableFieldsKindFollowsItsTypeOrFormatAndTheRecordInfoItsTable)
{
    data::MemTable table;
    table.FieldDefs().Add(qs("DATUM"), data::FieldType::DateTime);
    table.FieldDefs().Add(qs("MENGE"), data::FieldType::Float);
    table.FieldDefs().Add(qs("NR"), data::FieldType::Integer);
    table.FieldDefs().Add(qs("NOTIZ"), data::FieldType::Memo);
    table.FieldDefs().Add(qs("STRINGFELD"), data::FieldType::Memo);
    table.FieldDefs().Add(qs("OK"), data::FieldType::String, 1);
    table.FieldDefs().Add(qs("BEZEICHNUNG"), data::FieldType::String, 30);
    table.FieldDefs().Add(qs("TYPBEZEICHNUNG"), data::FieldType::String, 30);
    table.CreateDataSet();
    table.AppendRecord({QDateTime(QDate(2024, 5, 6), QTime()), 1.5, 3, qs("n"), qs("s"), qs("J"),
                        qs("Fang 1"), qs("Edelstahl")});
    // The format is listed twice because DetermineKind() may change it: "JaNein" and "jn" come
    // back as the item list "&Ja/&Nein".
    struct Case
    {
        const char* name;
        const char* format;
        int kind;
        const char* formatAfter;
    };
    // Dates and numbers need no format, and a text column of one character is a yes/no question.
    // For the longer text column a slash means a choice, while ",2" and "3" mean a number. An
    // unknown column gives 0 even if the format would fit a kind.
    const Case cases[] = {
        {"rauchfang.datum", "", 5, ""},
        {"rauchfang.menge", "", 2, ""},
        {"nr", "", 2, ""},
        {"rauchfang.notiz", "", 1, ""},
        {"rauchfang.ok", "", 4, ""},
        {"rauchfang.stringfeld", "liste", 3, "liste"},
        {"rauchfang.bezeichnung", "Text", 1, "Text"},
        {"rauchfang.bezeichnung", "zahl", 2, "zahl"},
        {"rauchfang.bezeichnung", "JaNein", 4, "&Ja/&Nein"},
        {"rauchfang.bezeichnung", "jn", 4, "&Ja/&Nein"},
        {"rauchfang.bezeichnung", "datum", 5, "datum"},
        {"rauchfang.bezeichnung", ",2", 2, ",2"},
        {"rauchfang.bezeichnung", "3", 2, "3"},
        {"rauchfang.bezeichnung", "gut/schlecht", 4, "gut/schlecht"},
        {"rauchfang.bezeichnung", "", 1, ""},
        {"rauchfang.fehlt", "zahl", 0, "zahl"},
    };
    for (const Case& c : cases) {
        QString format = qs(c.format);
        EXPECT_EQ(fenster->DetermineKind(&table, qs(c.name), format), c.kind) << c.name << " " << c.format;
        EXPECT_EQ(format, qs(c.formatAfter)) << c.name << " " << c.format;
    }
    // a text field asked as text is limited to its size
    QString format;
    // Kind 0 leaves the decision to the window, which finds a text question. The column size then
    // becomes the limit of the memo: of 40 characters 30 remain.
    fenster->StartTableFieldInput(qs("rauchfang.bezeichnung"), QString(), 0, &table, format, qs("Rauchfang"),
                                  qs("Bezeichnung"));
    EXPECT_EQ(fenster->Kind, 1);
    fenster->EDMemo->SetText(QString(40, u'x'));
    EXPECT_EQ(fenster->EDMemo->Text().size(), 30);
    EXPECT_EQ(fenster->DBNr->text(), qs("Fang 1"));
    EXPECT_EQ(fenster->DBName->text(), qs("Edelstahl"));
    fenster->SetInfoFields(qs("Feuerstätte"), &table);
    EXPECT_EQ(fenster->DBNr->text(), qs("Fang 1"));
    // For this name no record line applies, so the texts of the table shown before have to
    // disappear.
    fenster->SetInfoFields(qs("Person"), &table);
    EXPECT_EQ(fenster->DBNr->text(), QString());
    EXPECT_EQ(fenster->DBName->text(), QString());
    // a free field has no limit
    fenster->StartFieldInput(qs("frei"), QString(), 1, QString(), QString());
    // The same memo was limited to 30 just before. The limit has to be lifted, or this answer
    // would be cut off.
    fenster->EDMemo->SetText(QString(40, u'x'));
    EXPECT_EQ(fenster->EDMemo->Text().size(), 40);
}

// BefundEditor() gives the one current editor. The fixture's window exists already, yet the newly
// made one takes its place, and after that one is destroyed the function gives null and does not
// return to the earlier window.
TEST_F(FormBefundTest, TheStartUpMakesTheOneEditorByItsClassName)
{
    RegisterInspectionFindingsClasses();
    std::unique_ptr<QObject> made(CreateStartupClass(qs("TFOBefund"), nullptr));
    auto* editor = qobject_cast<TFOBefund*>(made.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), qs("Ruvexa-Texteditor"));
    EXPECT_EQ(BefundEditor(), static_cast<IBefundEditor*>(editor));
    // without a findings module nothing is merged or stored
    QString datei = qs("alt");
    editor->MergeTemplate(qs("Vorlage.rtf"), false, datei, 1);
    // The path passed in is cleared, so a caller can tell from the empty text that no document was
    // written.
    EXPECT_EQ(datei, QString());
    made.reset();
    EXPECT_EQ(BefundEditor(), nullptr);
}

// The template source with the window as its findings editor: every question waiting in the window is
// answered by the next step of the script, run from the window's own event loop.
class Antworten : public QObject
{
public:
    // The template source waits for each answer in an event loop. A timer fires inside that loop,
    // which lets the script act while Execute() has not returned.
    explicit Antworten(TFOBefund* fenster) : m_fenster(fenster)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }
    // One step per question, in the order in which the template asks. Each step has to end by
    // answering, or the window goes on waiting and the next step runs for the same question.
    QList<std::function<void()>> steps;
    // Counts the questions answered, including one that was answered by closing the window.
    int asked = 0;

private:
    void tick()
    {
        // A question is waiting only while the window is visible and Result is still 0. Once a
        // button has set the result, nothing may be done until the next question clears it.
        if (!m_fenster->isVisible() || m_fenster->Result != 0) return;
        ++asked;
        // Without a step the window is closed, so a template with more questions than expected
        // ends instead of hanging.
        if (steps.isEmpty()) {
            m_fenster->close();
            return;
        }
        steps.takeFirst()();
    }
    TFOBefund* m_fenster;
    QTimer m_timer;
};

TEST_F(FormBefundTest, TheTemplateSourceAsksItsQuestionsInTheWindow)
{
    // The template source finds its editor through this function, so the window has to be
    // registered before Execute() runs.
    EXPECT_EQ(BefundEditor(), static_cast<IBefundEditor*>(fenster.get()));
    QTemporaryDir folder;
    const QString vorlage = folder.filePath(qs("Befund.rtf"));
    QFile file(vorlage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each question is a call in hidden text, with the name first and the kind second. The
    // finished text must contain the answers in place of the calls.
    file.write(RtfDocumentBytes(rtftest::Doc(
        qs("Befund\\par Mieter: {\\v eingabe('Mieter', 'TEXT');}\\par Zustand: {\\v eingabe('Zustand', "
           "'JN');}\\par Anzahl: {\\v eingabe('Anzahl', 'ZAHL');}\\par Ende"),
        true)));
    file.close();

    // Has to exist before Execute(), which does not return until the questions are answered.
    Antworten antworten(fenster.get());
    // Shows that the second step really ran. Its checks would otherwise be missing without a
    // failure.
    bool jnSeen = false;
    antworten.steps << [&] {
        // While questions are open the document is only a preview and cannot be edited.
        EXPECT_TRUE(fenster->Editor()->isReadOnly());
        EXPECT_FALSE(fenster->PAWork->isHidden());
        EXPECT_EQ(fenster->LblText->text(), qs("Mieter"));
        fenster->EDMemo->SetText(qs("Huber"));
        fenster->BtnOK->click();
    };
    antworten.steps << [&] {
        jnSeen = true;
        EXPECT_EQ(fenster->JNItems(), (QStringList{qs("&Ja"), qs("&Nein")}));
        // the pending tag is selected in the document generated so far
        EXPECT_FALSE(fenster->Editor()->textCursor().selectedText().isEmpty());
        EXPECT_EQ(fenster->Editor()->textCursor().selectedText(), fenster->CurrentTag());
        // The answer to the first question is already in the text when the second one is asked, so
        // the document is built up step by step.
        EXPECT_TRUE(fenster->Editor()->toPlainText().contains(qs("Mieter: Huber")));
        layouttest::Settle();
        EXPECT_EQ(layouttest::LayoutFaults(fenster.get()), QStringList());
        EXPECT_LE(fenster->frameGeometry().height(), layouttest::kSmallScreen.height());
        EXPECT_TRUE(layouttest::SaveScreenshot(fenster.get(), qs("Ruvexa-Texteditor Ja-Nein-Frage")));
        fenster->SetJNIndex(1);
        fenster->BtnOK->click();
    };
    antworten.steps << [&] {
        EXPECT_EQ(fenster->Kind, 2);
        fenster->EDZahl->setText(qs("3"));
        fenster->BtnOK->click();
    };
    TSRCRtf source;
    source.SetVorlage(vorlage);
    source.Execute();
    const QString result = source.GetResult();
    EXPECT_TRUE(jnSeen);
    EXPECT_EQ(antworten.asked, 3);
    // Index 1 of the yes/no question appears as "Nein", without the "&" of the item.
    EXPECT_EQ(rtftest::UnrtfText(result), qs("Befund\nMieter: Huber\nZustand: Nein\nAnzahl: 3\nEnde"));
    EXPECT_EQ(fenster->height(), 540);

    // the finished document is shown for editing without the question panel
    fenster->SetDocumentText(result);
    // ShowDocument() switches from asking to editing, so it comes after the finished text has been
    // set.
    fenster->ShowDocument();
    EXPECT_FALSE(fenster->Editor()->isReadOnly());
    EXPECT_TRUE(fenster->PAWork->isHidden());
    // closing ends with result 2 and asks nothing
    fenster->Editor()->insertPlainText(qs("geändert"));
    fenster->close();
    EXPECT_EQ(fenster->Result, IBefundEditor::ResultClosed);
    // The text was changed just before, so a question about saving would have left an entry here.
    EXPECT_TRUE(boxes.isEmpty());
}

// The template has two questions, but only the first may appear. The count of 1 shows that closing
// ends the whole run and is not taken as an empty answer to one question.
TEST_F(FormBefundTest, ClosingTheWindowDuringAQuestionEndsTheRun)
{
    QTemporaryDir folder;
    const QString vorlage = folder.filePath(qs("Kurz.rtf"));
    QFile file(vorlage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(RtfDocumentBytes(rtftest::Doc(qs("A{\\v eingabe('a');}B{\\v eingabe('b');}C"), true)));
    file.close();
    Antworten antworten(fenster.get()); // no steps: the window is closed at the first question
    TSRCRtf source;
    source.SetVorlage(vorlage);
    source.Execute();
    EXPECT_EQ(antworten.asked, 1);
    EXPECT_EQ(source.InputResult, IBefundEditor::ResultClosed);
    EXPECT_EQ(GetVorlageGenerierung(), 4);
}

} // namespace
