/*
 * Runs a rich edit control against a one-field memo table and checks what it shows and what the
 * table stores. The fixture links table, data source and control. A test changes the text through
 * the control, posts the table and then reads the field back, because the stored value is either
 * plain text or RTF and the control picks its mode from it. One test leaves the table aside and
 * uses the free functions that set and get the text of an unbound control.
 */
#include "ZPControlTestSupport.h"

#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfDocument.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

using namespace zptest;

namespace {

// Converts the RTF with the external unrtf program, so that a reader other than the project's own
// judges the stored text. The file is closed before the process starts, which flushes the content
// to disk. If unrtf cannot be started, waitForFinished returns false and the expectation fails.
QByteArray UnrtfHtml(const QString& rtf)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("field.rtf")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtf.toLatin1());
    f.close();
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), f.fileName()});
    EXPECT_TRUE(unrtf.waitForFinished(-1));
    return unrtf.readAllStandardOutput();
}

class RichEditTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        table.FieldDefs().Add(QStringLiteral("TEXT"), data::FieldType::Memo);
        table.CreateDataSet();
        // The record exists before the control is bound, so each test starts on a plain value.
        table.AppendRecord({QStringLiteral("Kamin gereinigt")});
        source.SetDataSet(&table);
        edit = window.Add<TZPDBRichEdit>();
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("TEXT"));
    }

    // Reads the field and not the control, which is why the tests post before they compare.
    QString Value() { return table.FieldByName(QStringLiteral("TEXT"))->AsString(); }

    // The first setPosition moves anchor and cursor together, the second only the cursor. Equal
    // values therefore give a bare cursor without a selection. The control sees the change only
    // through setTextCursor, since c is a separate cursor.
    void Select(int from, int to)
    {
        QTextCursor c(edit->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }

    // Declared before source, which holds its address, so it is destroyed after it.
    data::MemTable table;
    data::DataSource source;
    TZPDBRichEdit* edit = nullptr;
};

} // namespace

TEST_F(RichEditTest, PlainTextIsShownPlainAndABoldWordStoresRtf)
{
    Show();
    EXPECT_TRUE(edit->PlainText());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Kamin gereinigt"));

    Select(0, 5);
    // Going into edit mode must not lose the selection, because the bold format below is merged
    // into whatever is selected.
    ASSERT_TRUE(edit->EditKeepingSelection());
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("Kamin"));
    edit->SetPlainText(false);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    edit->textCursor().mergeCharFormat(bold);
    table.Post();

    const QString stored = Value();
    ASSERT_TRUE(IsRtfText(stored)) << stored.toStdString();
    EXPECT_TRUE(UnrtfHtml(stored).contains("<b>Kamin</b>")) << UnrtfHtml(stored).toStdString();

    // loaded again, the field shows formatted
    table.First();
    EXPECT_FALSE(edit->PlainText());
}

TEST_F(RichEditTest, ConvertToPlainTextStoresThePlainTextWithOneBlank)
{
    table.Edit();
    table.FieldByName(QStringLiteral("TEXT"))
        ->SetAsString(
            QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Kamin \\b sauber\\b0\\par}"));
    table.Post();
    Show();
    ASSERT_FALSE(edit->PlainText());
    edit->ConvertToPlainText();
    table.Post();
    // The blank before \b belongs to the text, the one after it only ends the control word. \par
    // becomes the line break, and one blank follows it.
    EXPECT_EQ(Value(), QStringLiteral("Kamin sauber\r\n "));
}

TEST_F(RichEditTest, F11InsertsTheAnsweredTextBlockAtTheCursor)
{
    QString asked;
    edit->SetKategorie(QStringLiteral("BEFUND"));
    // text and accept are references through which the handler hands back its answer.
    edit->OnTextInsert = [&](const QString& kategorie, QString& text, bool& accept) {
        asked = kategorie;
        text = QStringLiteral("neu ");
        accept = true;
    };
    Show();
    Focus(edit);
    // Position 6 lies behind "Kamin ", so the four characters of "neu " push "gereinigt" back and
    // leave the cursor at 10, where the date goes in next.
    Select(6, 6);
    QTest::keyClick(edit, Qt::Key_F11);
    EXPECT_EQ(asked, QStringLiteral("BEFUND"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Kamin neu gereinigt"));
    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Kamin neu %1 gereinigt")
                                       .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    table.Post();
    EXPECT_TRUE(Value().startsWith(QStringLiteral("Kamin neu "))) << Value().toStdString();
}

TEST_F(RichEditTest, SetRichEditTextWithAnEmptyTextKeepsContentAndModifiedFlag)
{
    TZPRichEdit plain;
    plain.setPlainText(QStringLiteral("bleibt"));
    plain.document()->setModified(true);
    // The flag was set by hand beforehand, so a call that loaded the empty text would show up in
    // both checks.
    SetRichEditText(&plain, QString());
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("bleibt"));
    EXPECT_TRUE(plain.document()->isModified());

    SetRichEditText(&plain, QStringLiteral("{\\rtf1 {\\b fett}}"));
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("fett"));
    EXPECT_FALSE(plain.document()->isModified());
    EXPECT_TRUE(IsRtfText(GetRichEditText(&plain)));

    // Braces alone do not make a text RTF; it is shown literally.
    SetRichEditText(&plain, QStringLiteral("{nur Text}"));
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("{nur Text}"));
}

// A plain value after a formatted one is shown in the control's own font, not in the formats the
// formatted one left at the cursor.
TEST_F(RichEditTest, PlainTextAfterAFormattedValueShowsInTheControlsOwnFont)
{
    edit->setFont(QFont(QStringLiteral("Arial"), 9));
    Show();
    // Taken after Show as the reference for the comparison at the end: Arial 9, not the Courier
    // New 14 set later.
    const QFont created = edit->font();
    table.AppendRecord({QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                                       "\\f0\\fs40\\b\\i\\cf1 Rauchfang\\par}")});
    ASSERT_FALSE(edit->PlainText());
    // Puts the cursor behind the bold text, so that its format is the current one when the record
    // changes.
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    ASSERT_TRUE(edit->currentCharFormat().font().bold());
    // the font changes after creation; the copy of the creation stays
    edit->setFont(QFont(QStringLiteral("Courier New"), 14));
    table.First();
    ASSERT_TRUE(edit->PlainText());
    QTextCursor c(edit->document());
    // A cursor reports the format of the character before it, so position 1 gives that of the
    // first letter.
    c.setPosition(1);
    const QFont shown = c.charFormat().font();
    EXPECT_FALSE(shown.bold());
    EXPECT_FALSE(shown.italic());
    EXPECT_EQ(shown.family(), created.family());
    EXPECT_EQ(shown.pointSize(), created.pointSize());
    EXPECT_FALSE(c.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(edit->currentCharFormat().font().bold()) << "typing goes on unformatted";
}
