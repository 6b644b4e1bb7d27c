/*
 * Checks the memo controls: text blocks fetched and offered over the message bus, date and time
 * keys, line breaks on the way to the field, and delayed display of a string field. The fixture
 * holds one record with two memo columns and a simulated text-block module that logs incoming
 * messages and replies if the test has set an answer. Plain memos reach the bus through callbacks
 * installed by BindToBus; the data-bound ones work on the record directly. Texts are compared both
 * in the memo and in the field, since the two differ in line breaks and framing.
 */
#include "ZPControlTestSupport.h"

#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

using namespace zptest;

namespace {

// The ids of the text-block messages of the bus.
constexpr int MSG_TEXTBAUSTEIN_INSERT = 20;
constexpr int MSG_TEXTBAUSTEIN_STORE = 21;

// A window whose memos talk to a text-block module over the bus, as the window base binds them: F11
// sends the category and inserts the answer, Ctrl+F11 hands [category, text] on.
class MemoTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        table.FieldDefs().Add(QStringLiteral("BEMERKUNG"), data::FieldType::Memo);
        table.FieldDefs().Add(QStringLiteral("STRINGFELD"), data::FieldType::Memo);
        table.CreateDataSet();
        table.AppendRecord(
            {QStringLiteral("Rauchfang gereinigt."), QStringLiteral("MANGEL:\tRuß im Rohr\r\n")});
        source.SetDataSet(&table);

        // The message is logged as a copy before it is answered, so received keeps the category
        // that was sent even though the reply overwrites Value. An empty answer leaves the message
        // unhandled, which plays the case that nobody replies.
        textBlocks.SetOnMessage([this](TZPMessage& m) {
            received << m;
            if (m.Msg == MSG_TEXTBAUSTEIN_INSERT && !answer.isEmpty()) {
                m.Result = 1;
                m.Value = answer;
                m.Handled = true;
            }
        });
    }

    // Must be called for each memo that is to use the bus. The callbacks capture the fixture,
    // whose bus and window they use.
    void BindToBus(TZPMemo* memo)
    {
        memo->OnTextInsert = [this](const QString& kategorie, QString& text, bool& insert) {
            TZPMessage m;
            m.Msg = MSG_TEXTBAUSTEIN_INSERT;
            m.Sender = &window;
            // Value carries the request out and the reply back in the same message, so it is read
            // again after Dispatch, and only if Result says there was an answer.
            m.Value = kategorie.left(20);
            bus.Dispatch(m);
            insert = m.Result == 1;
            if (insert) text = m.Value.toString();
        };
        memo->OnStoreText = [this](const QString& kategorie, const QString& text) {
            TZPMessage m;
            m.Msg = MSG_TEXTBAUSTEIN_STORE;
            m.Sender = &window;
            m.Value = QVariantList{kategorie, text};
            bus.Dispatch(m);
        };
    }

    data::MemTable table;
    data::DataSource source;
    TZPMessageHandler bus;
    QObject module;
    // Takes the addresses of module and bus, so both must be declared before it.
    TZPMessageSource textBlocks{&module, &bus};
    QList<TZPMessage> received;
    QString answer;
};

} // namespace

TEST_F(MemoTest, F11InsertsTheTextBlockTheBusAnswers)
{
    auto* memo = window.Add<TZPMemo>();
    memo->SetKategorie(QStringLiteral("Leistungstext"));
    BindToBus(memo);
    Show();
    memo->SetText(QStringLiteral("Befund: XXX bitte beheben."));
    Focus(memo);
    QTextCursor c = memo->textCursor();
    // "Befund: " is 8 characters long, so 8 to 11 selects the XXX. The answer replaces this
    // selection, and the cursor then stands at the end of the whole text, not behind the inserted
    // words.
    c.setPosition(8);
    c.setPosition(11, QTextCursor::KeepAnchor);
    memo->setTextCursor(c);

    answer = QStringLiteral("Abgasrohr undicht");
    QTest::keyClick(memo, Qt::Key_F11);
    // An ASSERT, because the next lines index into the list and would read past its end if nothing
    // had arrived.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].Value, QVariant(QStringLiteral("Leistungstext")));
    EXPECT_EQ(received[0].Sender, &window);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Befund: Abgasrohr undicht bitte beheben."));
    EXPECT_EQ(memo->textCursor().position(), memo->toPlainText().size());

    // Nobody answers: nothing changes.
    answer.clear();
    QTest::keyClick(memo, Qt::Key_F11);
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Befund: Abgasrohr undicht bitte beheben."));
}

// BindToBus cuts the category: "Emissionsnotiz" is 14 characters, and " der M" brings it to 20.
TEST_F(MemoTest, CategoryIsSentWithItsFirstTwentyCharacters)
{
    auto* memo = window.Add<TZPMemo>();
    memo->SetKategorie(QStringLiteral("Emissionsnotiz der Messung"));
    BindToBus(memo);
    Show();
    Focus(memo);
    QTest::keyClick(memo, Qt::Key_F11);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].Value, QVariant(QStringLiteral("Emissionsnotiz der M")));
}

TEST_F(MemoTest, CtrlF11OffersANonEmptyTextAndKeepsIt)
{
    auto* memo = window.Add<TZPMemo>();
    memo->SetKategorie(QStringLiteral("Mangel"));
    BindToBus(memo);
    Show();
    Focus(memo);
    // With an empty memo the key must send nothing at all, not a message with an empty text.
    QTest::keyClick(memo, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_TRUE(received.isEmpty());

    Type(memo, QStringLiteral("Putztür fehlt"));
    QTest::keyClick(memo, Qt::Key_F11, Qt::ControlModifier);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].Msg, MSG_TEXTBAUSTEIN_STORE);
    EXPECT_EQ(received[0].Value,
              QVariant(QVariantList{QStringLiteral("Mangel"), QStringLiteral("Putztür fehlt")}));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Putztür fehlt"));
}

// The date goes in at the cursor, here position 0, followed by a blank. The cursor then jumps to
// the end of the text, which is why the time lands behind "gereinigt." and not behind the date.
TEST_F(MemoTest, CtrlDAndCtrlZTypeDateAndTimeAndPutTheRecordIntoEdit)
{
    auto* memo = window.Add<TZPDBMemo>();
    memo->SetDataSource(&source);
    memo->SetDataField(QStringLiteral("BEMERKUNG"));
    auto* next = window.Add<TZPEdit>();
    Show();
    ASSERT_EQ(memo->toPlainText(), QStringLiteral("Rauchfang gereinigt."));
    Focus(memo);
    QTextCursor c = memo->textCursor();
    c.setPosition(0);
    memo->setTextCursor(c);

    QTest::keyClick(memo, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(table.State(), data::DataSetState::Edit);
    const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(memo->toPlainText(), date + QStringLiteral(" Rauchfang gereinigt."));
    EXPECT_EQ(memo->textCursor().position(), memo->toPlainText().size());

    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    // The time of day cannot be known in advance, so only its form and the blank after it are
    // matched.
    static const QRegularExpression withTime(
        QStringLiteral("^.* Rauchfang gereinigt\\.\\d\\d:\\d\\d:\\d\\d $"));
    EXPECT_TRUE(withTime.match(memo->toPlainText()).hasMatch()) << memo->toPlainText().toStdString();

    // Tab leaves the memo instead of typing a tab, and leaving writes the text to the field.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(table.FieldByName(QStringLiteral("BEMERKUNG"))->AsString(), memo->toPlainText());
}

// The memo separates lines with \n, the field with \r\n. The focus stays in the memo, so it is
// Post that has to fetch the typed text.
TEST_F(MemoTest, LinesReachTheFieldWithWindowsBreaks)
{
    auto* memo = window.Add<TZPDBMemo>();
    memo->SetDataSource(&source);
    memo->SetDataField(QStringLiteral("BEMERKUNG"));
    Show();
    Focus(memo);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    Type(memo, QStringLiteral("Nächster Termin im Mai."));
    table.Post();
    EXPECT_EQ(table.FieldByName(QStringLiteral("BEMERKUNG"))->AsString(),
              QStringLiteral("Rauchfang gereinigt.\r\nNächster Termin im Mai."));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Rauchfang gereinigt.\nNächster Termin im Mai."));
}

// Until it is loaded the memo shows the column name in brackets, and keys neither alter it nor put
// the record into Edit. Loading brings in only the value stored under MANGEL, without its name and
// tab.
TEST_F(MemoTest, StringFieldMemoWithoutAutoDisplayShowsTheLabelUntilLoaded)
{
    auto* memo = window.Add<TZPSFMemo>();
    memo->SetAutoDisplay(false);
    memo->SetDataSource(&source);
    memo->SetDataField(QStringLiteral("STRINGFELD"));
    memo->SetStringFieldName(QStringLiteral("MANGEL"));
    Show();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("(STRINGFELD)"));
    EXPECT_FALSE(memo->Loaded());
    Focus(memo);
    Type(memo, QStringLiteral("x")); // swallowed until loaded
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("(STRINGFELD)"));
    EXPECT_EQ(table.State(), data::DataSetState::Browse);

    // Sent to the viewport, which is the widget that receives mouse events in a Qt scroll area.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    EXPECT_TRUE(memo->Loaded());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Ruß im Rohr"));

    memo->moveCursor(QTextCursor::End);
    Type(memo, QStringLiteral(", Putztür fehlt"));
    // Takes back the whole typed addition, so the next text follows directly on "Rohr" and the
    // field ends up with "Ruß im Rohr und undicht".
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier); // undo here, no time of day
    EXPECT_FALSE(memo->toPlainText().contains(u':'));
    Type(memo, QStringLiteral(" und undicht"));
    table.Post();
    EXPECT_EQ(table.FieldByName(QStringLiteral("STRINGFELD"))->AsString(),
              QStringLiteral("MANGEL:\tRuß im Rohr und undicht\r\n"));
    EXPECT_EQ(memo->toPlainText(),
              QStringLiteral("(STRINGFELD)")); // a new record state shows the label again
}

TEST_F(MemoTest, ExitNotificationWritesTheText)
{
    auto* memo = window.Add<TZPDBMemo>();
    memo->SetDataSource(&source);
    memo->SetDataField(QStringLiteral("BEMERKUNG"));
    Show();
    Focus(memo);
    memo->selectAll();
    Type(memo, QStringLiteral("Neu"));
    // The notification alone must write the text: the focus is not moved and the record is not
    // posted.
    SendExitNotification(memo);
    EXPECT_EQ(table.FieldByName(QStringLiteral("BEMERKUNG"))->AsString(), QStringLiteral("Neu"));
}
