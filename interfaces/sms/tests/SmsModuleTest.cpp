// The SMS module against a schema database and a gateway on 127.0.0.1 inside the test process: the
// number choices, the placeholders, the SMS count, the counted sending with its credit and findings
// rows, and the package order against the order-server stand-in.
#include "interfaces/sms/tests/SmsTestFixture.h"

#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/sms/TSmsBase.h"
#include "interfaces/sms/DatenSms.h"
#include "interfaces/sms/MessageSMSOrder.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// The landline in TEL1 is passed over and the mobile number from TEL2 moves up into Telefon1. The
// last argument of addPerson is a sum of permission flags: 1 for TEL1, 2 for TEL2, 4 for TEL3, so
// 2 permits just the second number and 0 permits none.
TEST_F(SmsFixture, ChoiceZeroTakesThePermittedMobileNumberAndChoiceTwoAlsoOneWithoutPermission)
{
    auto sms = module();
    addPerson(1, QVariant(), "0316 123456", "0664 1234567", 2);
    addPerson(2, QVariant(), "0316 123456", "0664 7654321", 0);
    sms->AppendRecipients(source.get());
    // Choice 0: the second person has no permission and is hidden.
    EXPECT_EQ(sms->TASMS->RecordCount(), 1);
    sms->TASMS->First();
    EXPECT_EQ(field(*sms->TASMS, "Telefon1"), QStringLiteral("06641234567"));
    EXPECT_EQ(field(*sms->TASMS, "Telefon2"), QString());
    EXPECT_EQ(field(*sms->TASMS, "AnzahlSMS"), QStringLiteral("1"));
    // Changing the choice works on the list already handed over: the second person appears without
    // a new AppendRecipients.
    sms->SetNumberChoice(2);
    EXPECT_EQ(sms->TASMS->RecordCount(), 2);
    ASSERT_TRUE(sms->TASMS->Locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(field(*sms->TASMS, "Telefon1"), QStringLiteral("06647654321"));
}

TEST_F(SmsFixture, NumberChoicesFollowTheTable)
{
    auto sms = module();
    // Tel1 mobile without permission, Tel2 mobile with permission, Tel3 mobile with permission.
    addPerson(1, QVariant(), "0664 111", "0676 222", 6, "0699 333");
    sms->AppendRecipients(source.get());
    // Choices 0 and 1 respect the permission flags, 2 and 3 ignore them; the even ones take the
    // first number that fits, the odd ones take them all. With flags 6 (2 + 4) the permitted
    // numbers are TEL2 and TEL3, so choice 0 yields 0676222 while choice 2 yields 0664111.
    const struct
    {
        int choice;
        const char* numbers;
    } cases[] = {{0, "0676222"}, {1, "0676222,0699333"}, {2, "0664111"}, {3, "0664111,0676222,0699333"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        sms->SetNumberChoice(c.choice);
        ASSERT_EQ(sms->TASMS->RecordCount(), 1);
        sms->TASMS->First();
        // Empty fields are skipped, so the comparison covers the numbers and their order but not
        // which of the three fields each one lands in.
        QStringList numbers;
        for (const char* f : {"Telefon1", "Telefon2", "Telefon3"})
            if (!field(*sms->TASMS, f).isEmpty()) numbers << field(*sms->TASMS, f);
        EXPECT_EQ(numbers.join(u','), QString::fromLatin1(c.numbers));
    }
}

// Of the four rows, parties 501 and 502 of person 1 stay. Person 3 repeats party 501 and is
// dropped, and person 4 has just a landline, which flags 7 (all permitted) do not help.
TEST_F(SmsFixture, OnePartyTwiceIsListedOnceTwoPartiesOfAnObjectTwiceAndLandlinesNever)
{
    auto sms = module();
    addPerson(1, 501, "", "0664 1", 2);
    addPerson(1, 502, "", "0664 2", 2);
    addPerson(3, 501, "", "0664 3", 2);
    addPerson(4, QVariant(), "0316 1", "", 7);
    sms->AppendRecipients(source.get());
    EXPECT_EQ(sms->TASMS->RecordCount(), 2);
    // Handing over the same source again must add nothing, so the duplicate check has to look at
    // rows from earlier calls too.
    sms->AppendRecipients(source.get());
    EXPECT_EQ(sms->TASMS->RecordCount(), 2);
}

TEST_F(SmsFixture, AddedRecipientsLeaveTheFilterOn)
{
    auto sms = module();
    addPerson(1, QVariant(), "", "0664 1", 0); // mobile, but no permission: hidden under choice 0
    addPerson(2, QVariant(), "", "0664 2", 2);
    // AppendRecipient takes the current row, and addPerson leaves the cursor on the last one, so
    // the step back to person 1 is needed.
    source->First();
    sms->AppendRecipient(source.get());
    EXPECT_TRUE(sms->TASMS->Filtered());
    sms->AppendRecipients(source.get());
    EXPECT_TRUE(sms->TASMS->Filtered());
    // The one visible row is person 2; the hidden person 1 must not come into view through either
    // way of adding.
    EXPECT_EQ(sms->TASMS->RecordCount(), 1);
}

TEST_F(SmsFixture, PlaceholdersAreReplacedIgnoringCase)
{
    auto sms = module();
    addPerson(1, QVariant(), "", "0664 1", 2);
    // addPerson leaves the cursor on the row it has just posted, so this edits person 1.
    source->Edit();
    source->FieldByName(QStringLiteral("Anrede"))->SetAsString(QStringLiteral("Frau"));
    source->FieldByName(QStringLiteral("Adresse"))->SetAsString(QStringLiteral("Hauptstraße 1"));
    source->FieldByName(QStringLiteral("PLZ"))->SetAsString(QStringLiteral("8010"));
    source->FieldByName(QStringLiteral("Ort"))->SetAsString(QStringLiteral("Graz"));
    source->FieldByName(QStringLiteral("DATUM"))->SetAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    // Times are integers in the form hours * 100 + minutes: 800 is shown as 08:00 and 1130 as
    // 11:30.
    source->FieldByName(QStringLiteral("VonZeit"))->SetAsInteger(800);
    source->FieldByName(QStringLiteral("BisZeit"))->SetAsInteger(1130);
    source->Post();
    sms->AppendRecipients(source.get());
    sms->TASMS->First();
    // The two balance cases belong together: a lone "#saldo" stays as typed, but once the text
    // also holds the exact spelling "#Saldo", both are replaced. An ampersand turns into " und "
    // with its own spaces, hence the double spaces in the result, and outer blanks are trimmed.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"#objekt/#KUNDE", "O1/K1"},
        {"#Anrede #name", "Frau Muster 1"},
        {"#Adresse, #plz #Ort", "Hauptstraße 1, 8010 Graz"},
        {"#Tag #Uhrzeit", "05.03.2024 09.30"},
        {"#Datum", "05.03.2024 09:30:00"},
        {"#VonZeit-#BISZEIT", "08:00-11:30"},
        {"Rauchfang & Kessel", "Rauchfang  und  Kessel"},
        {"  Text  ", "Text"},
        {"#saldo", "#saldo"},
        {"#Saldo/#saldo", "0,00 €/0,00 €"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sms->ExpandText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
    EXPECT_EQ(field(*sms->TASMS, "Saldo"), QString::fromUtf8("0,00 €"));
    // An overlong text is cut rather than refused: 1000 characters become 960.
    EXPECT_EQ(sms->ExpandText(QString(1000, u'x')).size(), 960);
}

TEST_F(SmsFixture, SmsCountIsPerNumberInStepsOf160)
{
    // The cases follow length / 160 + 1 in integer division, so a text of exactly 160 characters
    // already counts as two: 159 gives 1, 160 gives 2, 320 gives 3.
    const struct
    {
        int length;
        int perNumber;
    } cases[] = {{1, 1}, {159, 1}, {160, 2}, {200, 2}, {319, 2}, {320, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(SmsPerNumber(c.length), c.perNumber) << c.length;

    auto sms = module();
    // Ample for the 2 + 4 + 4 = 10 SMS of the loop below, so the question about reordering does
    // not come up.
    setCredit(100);
    addPerson(1, QVariant(), "0664 1", "0676 2", 3);
    sms->AppendRecipients(source.get());
    sms->SetNumberChoice(1);
    answer = mrYes;
    // Flags 3 permit both mobile numbers and choice 1 uses both, so the result is the count per
    // number times two: 160 characters give 2 * 2 = 4.
    for (const auto& [length, expected] :
         std::initializer_list<std::pair<int, int>>{{159, 2}, {160, 4}, {200, 4}}) {
        sms->TASMS->First();
        EXPECT_EQ(sms->SendCurrent(QString(length, u'a')), expected) << length;
    }
}

TEST_F(SmsFixture, SendingLowersTheCreditAndWritesOneFindingPerRecipient)
{
    auto sms = module();
    setCredit(10);
    addPerson(1, QVariant(), "0316 123456", "0664 1234567", 2);
    addPerson(2, QVariant(), "", "0676 22", 2);
    // Without permission: hidden under choice 0, so neither sent to nor logged.
    addPerson(3, QVariant(), "", "0699 33", 0);
    sms->AppendRecipients(source.get());
    answer = mrYes;
    EXPECT_EQ(sms->SendAll(QStringLiteral("Termin #Name")), 2);
    // SendAll asks once for the whole list, with the total of the visible rows, not once per
    // recipient.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Sollen 2 SMS versendet werden?")});
    // Two recipients with one short SMS each: 10 - 2 = 8.
    EXPECT_EQ(credit(), QVariantList{QStringLiteral("8")});
    // The note holds the text as expanded for that recipient, not the template with #Name.
    EXPECT_EQ(findings(), (QVariantList{QStringLiteral("O1:SMS:SMS:200:Termin Muster 1"),
                                        QStringLiteral("O2:SMS:SMS:200:Termin Muster 2")}));
    // The leading 0 gives way to the country code 43, so 0664 1234567 goes out as 436641234567.
    EXPECT_TRUE(gateway.body.contains("436641234567"));
    EXPECT_FALSE(gateway.body.contains("316123456"));
    EXPECT_EQ(sms->GetCredit(), 8);
}

// Credit and findings change just after a real, accepted sending. A gateway error returns 0; debug
// mode returns 1 as if sent and is told apart by DebugSent, but it books nothing either.
TEST_F(SmsFixture, GatewayErrorAndDebugLeaveCreditAndFindings)
{
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        auto sms = module();
        setCredit(10);
        addPerson(1, QVariant(), "", "0664 1", 2);
        sms->AppendRecipients(source.get());
        sms->Sender()->SetDebug(debug);
        gateway.answer = debug ? "OK 1 SMS" : "Error 402";
        answer = mrYes;
        sms->TASMS->First();
        const int sent = sms->SendCurrent(QStringLiteral("Hallo"));
        EXPECT_EQ(sent, debug ? 1 : 0);
        EXPECT_EQ(sms->DebugSent(), debug);
        if (!debug) {
            EXPECT_EQ(sms->LastAnswer(), QStringLiteral("Error 402\r\n"));
        }
        EXPECT_EQ(credit(), QVariantList{QStringLiteral("10")});
        EXPECT_TRUE(findings().isEmpty());
        EXPECT_EQ(sms->GetCredit(), 10);
        // Makes addPerson build a new list in the second round; otherwise person 1 would be
        // appended to the old one a second time.
        source.reset();
    }
}

// 200 characters are 2 SMS per number, and two numbers make 4 against a credit of 1.
TEST_F(SmsFixture, TooLittleCreditAsksToReorderAndDeclinedSendsNothing)
{
    auto sms = module();
    setCredit(1);
    addPerson(1, QVariant(), "0664 1", "0676 2", 3);
    sms->AppendRecipients(source.get());
    sms->SetNumberChoice(1);
    answer = mrNo;
    sms->TASMS->First();
    EXPECT_EQ(sms->SendCurrent(QString(200, u'a')), 0);
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Das verfügbare SMS-Kontingent reicht für den geplanten Versand "
                                         "nicht mehr aus.\r\nWollen sie SMS nachbestellen?")});
    // The refusal has to come before the gateway is contacted, not just before the credit is
    // booked.
    EXPECT_TRUE(gateway.body.isEmpty());
    EXPECT_EQ(credit(), QVariantList{QStringLiteral("1")});
}

TEST_F(SmsFixture, AnEmptyListSendsNothingWithoutAQuestion)
{
    auto sms = module();
    // With credit in place, the missing question can come just from the empty list and not from a
    // shortage.
    setCredit(10);
    EXPECT_EQ(sms->SendAll(QStringLiteral("Hallo")), 0);
    EXPECT_EQ(sms->SendCurrent(QStringLiteral("Hallo")), 0);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SmsFixture, AnOrderRaisesTheCreditAndAFailingOneLeavesIt)
{
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable);
        // The host "*" makes the order fail. The file is written before the module is created, so
        // the module starts with the host of this round.
        writeIni(reachable ? ftp.host() : QStringLiteral("*"));
        auto sms = module();
        setCredit(12);
        int shownPrice = 0;
        // Stands in for running the dialog: it picks index 1, the 1000 SMS package, and accepts.
        // The shown price is read inside because the dialog is handed over just for this call.
        sms->ExecOrderDialog = [&shownPrice](TMSSmsOrder& dialog) {
            dialog.EDAnzahl->SetItemIndex(1);
            dialog.EDAnzahlClick();
            shownPrice = dialog.SelectedPrice();
            return int(QDialog::Accepted);
        };
        answer = mrOk;
        // The list still holds the boxes of the first round, and the checks below count from the
        // start.
        boxes.clear();
        sms->OrderPackage();
        EXPECT_EQ(shownPrice, 90); // the test's configuration names a sender
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes[0], QString::fromUtf8("1000 SMS zum Preis von 90,- € verbindlich bestellen?"));
        // The package is added to the credit in place, 12 + 1000 = 1012; a failed order leaves 12
        // although the user has confirmed it.
        EXPECT_EQ(credit(), QVariantList{reachable ? QStringLiteral("1012") : QStringLiteral("12")});
        EXPECT_EQ(sms->GetCredit(), reachable ? 1012 : 12);
        if (!reachable) {
            // The confirmation comes first and the error second, so the failure shows up after the
            // user has agreed.
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Fehler beim Bestellvorgang:\r\n")));
        }
    }
}
