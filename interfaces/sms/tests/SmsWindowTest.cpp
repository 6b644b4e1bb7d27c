// The SMS window offscreen through its real widgets, on a schema database and a gateway on 127.0.0.1:
// the length counter, sending to one and to all with the message boxes answered, the order dialog's
// packages and price, and closing, which empties the list.
#include "interfaces/sms/tests/SmsTestFixture.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "interfaces/sms/FormSMS.h"
#include "interfaces/sms/MessageSMSOrder.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test builds its window through open() after the fixture has supplied the database, the
// recipient source, the credit and the scripted answers to message boxes.
class SmsWindow : public SmsFixture
{
public:
    // Hands back a form that is already shown and laid out, so mouse clicks and layout checks meet
    // real geometry. The caller's unique_ptr is the owner and destroys the form at the end of the
    // test.
    std::unique_ptr<TFOSms> open()
    {
        std::unique_ptr<TFOSms> w(TFOVater::CreateForm<TFOSms>(nullptr));
        w->show();
        layouttest::Settle();
        return w;
    }
};

} // namespace

TEST_F(SmsWindow, CounterAndWarningFollowTheExpandedPreview)
{
    auto w = open();
    addPerson(1, QVariant(), "", "0664 1", 2);
    w->AddRecipients(source.get());
    // The counter shows what is left in the current SMS of 160 characters. 159 leaves 1; exactly
    // 160 already opens a second SMS with 160 free; 500 needs 500 / 160 + 1 = 4 SMS, and 640 - 500
    // = 140 remain. At 500 the warning joins the counter, and at 960 the counter gives way to a
    // text.
    const struct
    {
        int length;
        const char* counter;
        const char* warning;
    } cases[] = {{0, "160", ""},
                 {159, "1", ""},
                 {160, "2 SMS - 160", ""},
                 {500, "4 SMS - 140", "WARNUNG: Eventuell zu viele Zeichen!"},
                 {960, "Zu viele Zeichen!", "WARNUNG: Eventuell zu viele Zeichen!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        w->EDSms->setPlainText(QString(c.length, u'a'));
        EXPECT_EQ(w->LblAnzahl->text(), QString::fromLatin1(c.counter));
        EXPECT_EQ(w->LblWarnung->text(), QString::fromLatin1(c.warning));
    }
    // The counter measures the message as the recipient gets it.
    w->EDSms->setPlainText(QStringLiteral("#Name"));
    EXPECT_EQ(w->EDInfo->toPlainText(), QStringLiteral("Muster 1"));
    // "Muster 1" has 8 characters, so 160 - 8 = 152. Counting the raw placeholder "#Name" would
    // give 155.
    EXPECT_EQ(w->LblAnzahl->text(), QStringLiteral("152"));
}

TEST_F(SmsWindow, SendenAndAlleAnswerWithTheirMessages)
{
    setCredit(10);
    auto w = open();
    answer = mrYes;
    // With an empty list not even the confirmation is asked: the single box is the result,
    // although the scripted answer would have been yes.
    QTest::mouseClick(w->ZPBitBtn1, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Es wurden keine SMS versendet!")});

    addPerson(1, QVariant(), "", "0664 1", 2);
    addPerson(2, QVariant(), "", "0676 2", 2);
    w->AddRecipients(source.get());
    w->EDSms->setPlainText(QStringLiteral("Hallo #Name"));
    boxes.clear();
    // BtnOK sends to one recipient although the list holds two, whereas ZPBitBtn1 below sends to
    // both. The number in the question and in the result must agree.
    QTest::mouseClick(w->BtnOK, Qt::LeftButton);
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Sollen 1 SMS versendet werden?"),
                                  QStringLiteral("1 SMS erfolgreich verschickt!")}));
    // The memo shows the answer's lines with its own line ends.
    EXPECT_EQ(w->EDInfo->toPlainText(), QStringLiteral("OK 1 SMS\n"));
    boxes.clear();
    QTest::mouseClick(w->ZPBitBtn1, Qt::LeftButton);
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Sollen 2 SMS versendet werden?"),
                                  QStringLiteral("2 SMS erfolgreich verschickt!")}));
    // One SMS and then two were charged against the starting credit of 10, which leaves 7.
    EXPECT_EQ(credit(), QVariantList{QStringLiteral("7")});

    // Debug mode still asks first, so the notice is the second box. The credit check at the end of
    // the test covers this run as well: it must still be 7.
    w->Module()->Sender()->SetDebug(true);
    boxes.clear();
    QTest::mouseClick(w->BtnOK, Qt::LeftButton);
    // value(1) yields an empty string when there is no second box, so a missing message fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(boxes.value(1), QStringLiteral("DEBUG-Modus aktiviert: 1 SMS sind NICHT verschickt worden!"));
    // Declining also ends in a second box, and nothing is charged.
    answer = mrNo;
    boxes.clear();
    QTest::mouseClick(w->BtnOK, Qt::LeftButton);
    EXPECT_EQ(boxes.value(1), QStringLiteral("Es wurde keine SMS versendet!"));
    EXPECT_EQ(credit(), QVariantList{QStringLiteral("7")});
}

TEST_F(SmsWindow, OrderDialogShowsThePackagesWithAndWithoutSenderName)
{
    // A fresh dialog for each price list keeps the selection of the first pass out of the second.
    for (const bool sender : {false, true}) {
        SCOPED_TRACE(sender);
        TMSSmsOrder dialog;
        dialog.SetSenderPrices(sender);
        ASSERT_EQ(dialog.EDAnzahl->Items().size(), 6);
        EXPECT_EQ(dialog.EDAnzahl->Items()[0],
                  QString::fromUtf8(sender ? "    500 SMS =       55,- €" : "    500 SMS =       50,- €"));
        EXPECT_EQ(dialog.EDAnzahl->Items()[5],
                  QString::fromUtf8(sender ? "20.000 SMS =  1500,- €" : "20.000 SMS =  1300,- €"));
        // The price label already shows the first package before anything is clicked.
        EXPECT_EQ(dialog.LbEuro->text(), QString::fromUtf8(sender ? "55,- €" : "50,- €"));
        dialog.show();
        layouttest::Settle();
        // Buttons count from 0, so this is the third package. Count, price label and
        // PackageCount() must all follow the click.
        QTest::mouseClick(dialog.EDAnzahl->Button(2), Qt::LeftButton);
        EXPECT_EQ(dialog.LbAnzahl->text(), QStringLiteral("2.500 SMS"));
        EXPECT_EQ(dialog.LbEuro->text(), QString::fromUtf8(sender ? "210,- €" : "190,- €"));
        EXPECT_EQ(dialog.PackageCount(), 2500);
        // Valid package indexes run from 0 to 5; one past either end gives the price 0 instead of
        // failing.
        EXPECT_EQ(dialog.PackagePrice(6), 0);
        EXPECT_EQ(dialog.PackagePrice(-1), 0);
        EXPECT_TRUE(layouttest::LayoutFaults(&dialog).isEmpty())
            << layouttest::LayoutFaults(&dialog).join(u'\n').toStdString();
    }
}

TEST_F(SmsWindow, ThreeRecipientsFitTheSmallScreenAndClosingEmptiesTheList)
{
    auto w = open();
    // The numbers stand in both places, only in the second and only in the first, and all three
    // persons must end up in the list.
    addPerson(1, QVariant(), "0316 1", "0664 1234567", 2);
    addPerson(2, QVariant(), "", "0676 2345678", 2);
    addPerson(3, QVariant(), "0699 3456789", "", 1);
    w->AddRecipients(source.get());
    // Long text with two placeholders and an umlaut puts the preview and the counter under load
    // before the layout is measured.
    w->EDSms->setPlainText(
        QStringLiteral("Sehr geehrte/r #Name, wir kommen am #Tag zur Feuerstättenbeschau."));
    layouttest::Settle();
    EXPECT_EQ(w->Module()->TASMS->RecordCount(), 3);
    const QStringList faults = layouttest::LayoutFaults(w.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(w.get(), QStringLiteral("SMS-Versand")));

    // The module is read again after the click, so closing must leave the form alive in w and only
    // empty its table.
    QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    EXPECT_EQ(w->Module()->TASMS->RecordCount(), 0);
}
