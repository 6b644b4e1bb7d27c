/*
 * Checks the helpers for bank details, payment QR texts, contact data and country names, mostly
 * with tables of an input and its expected result. The loops use EXPECT and stream the input, so a
 * failing row is named and the remaining rows still run. One test needs outside programs and is
 * skipped without them. The functions are called with plain values only; no database or setting is
 * involved.
 */
#include "foundation/texts/BusinessCodes.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An Austrian IBAN is "AT", two check digits, five digits of bank code and eleven of account. The
// account 234573201 is filled up to 00234573201, and a hyphen in it is dropped. The check digits
// are 98 minus the remainder by 97 of the number with "AT00" moved to its end as 102900: here 98 -
// 37 = 61. A missing account or a bank code of 0 gives an empty text.
TEST(BusinessCodesTest, BuildIbanATFromAccountAndBankCode)
{
    const struct
    {
        const char* account;
        int bankCode;
        const char* iban;
    } cases[] = {
        {"234573201", 19043, "AT611904300234573201"},
        {"0023-4573201", 19043, "AT611904300234573201"},
        {"234573201", 0, ""},
        {"", 19043, ""},
        {"00000001", 12000, "AT851200000000000001"},
    };
    for (const auto& c : cases) {
        const QString iban = BuildIbanAT(c.account, c.bankCode);
        EXPECT_EQ(iban, QString(c.iban)) << c.account;
        // Built numbers are fed back into CheckIban, so that the two functions cannot drift apart.
        // An empty result is no IBAN and would fail there.
        if (!iban.isEmpty()) {
            EXPECT_TRUE(CheckIban(iban)) << iban.toStdString();
        }
    }
}

TEST(BusinessCodesTest, CheckIbanValidatesAndSplitsTheFields)
{
    IbanParts parts;
    // Blanks between the groups are accepted, and the fields come back without them. The account
    // keeps its leading zeros because it is text, while the check digits are a number.
    ASSERT_TRUE(CheckIban("AT61 1904 3002 3457 3201", &parts));
    EXPECT_EQ(parts.country, "AT");
    EXPECT_EQ(parts.checkDigits, 61);
    EXPECT_EQ(parts.bankCode, "19043");
    EXPECT_EQ(parts.account, "00234573201");

    // The row ending in 202 differs from a valid number only in the last digit, so only the check
    // digits can reject it. The rows "1T" and "ATxx" break the form instead: a digit in the
    // country, letters in place of the check digits.
    const struct
    {
        const char* iban;
        bool valid;
    } cases[] = {
        {"DE89370400440532013000", true},
        {"DE89 3704 0044 0532 0130 00", true},
        {"at61 1904 3002 3457 3201", true}, // the country is upper-cased
        {"GB82WEST12345698765432", true},   // letters in the account part
        {"GB82west12345698765432", false},  // lower-case letters are not converted
        {"AT611904300234573202", false},
        {"AT61190430023", false}, // 13 characters
        // check digits that fit, but a digit too many or too few for an Austrian account
        {"AT2219043002345732015", false},
        {"AT25190430023457320", false},
        {"1T611904300234573201", false},
        {"ATxx1904300234573201", false},
        {"", false},
    };
    // The fields are optional; without them only the verdict is returned.
    for (const auto& c : cases)
        EXPECT_EQ(CheckIban(c.iban), c.valid) << c.iban;
}

// The same verdicts as python-stdnum's eu.at_02 on the check digits, and the form and length the banks
// and the firm's 18 characters allow.
TEST(BusinessCodesTest, CheckCreditorIdTakesWhatTheBanksTake)
{
    // An identifier consists of the country, two check digits, a business code of three characters
    // and the national number, for Austria 2 + 2 + 3 + 11 = 18 characters. A lower-case country,
    // which CheckIban takes, is refused here.
    const struct
    {
        const char* id;
        bool valid;
    } cases[] = {
        {"AT88ZZZ00000000001", true},
        {"AT61ZZZ01234567890", true},
        {"DE98ZZZ09999999999", true},
        {"DE98ABC09999999999", true}, // the business code has no part in the check digits
        {"ES23ZZZ47690558N", true},   // Spanish ones are shorter
        {"AT12ZZZ00000000001", false},
        {"at88zzz00000000001", false},
        {"AT88 ZZZ000000001", false},
        {"ATZZZ00000000001", false},
        {"AT88ZZZ0000000001", false},    // check digits that fit, one digit short
        {"AT82ZZZ000000000012", false},  // check digits that fit, one digit over
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCreditorId(c.id), c.valid) << c.id;
}

TEST(BusinessCodesTest, FormatAndMaskIban)
{
    // True prints groups of four, false removes the blanks, those at the ends included.
    EXPECT_EQ(FormatIban("AT611904300234573201", true), "AT61 1904 3002 3457 3201");
    EXPECT_EQ(FormatIban(" AT61 1904 3002 3457 3201 ", false), "AT611904300234573201");
    const QString iban21 = "CH9300762011623852957";
    EXPECT_EQ(FormatIban(iban21, false), iban21);
    // 21 characters make five full groups and a last one of a single digit.
    EXPECT_EQ(FormatIban(iban21, true), "CH93 0076 2011 6238 5295 7");
    // Characters 5 to 16 are masked; the first four and everything from the 17th on stay readable.
    // The longer German number therefore shows six characters at its end instead of four.
    EXPECT_EQ(MaskIban("AT611904300234573201", true), "AT61 XXXX XXXX XXXX 3201");
    EXPECT_EQ(MaskIban("DE89370400440532013000", true), "DE89 XXXX XXXX XXXX 0130 00");
}

TEST(BusinessCodesTest, EpcQrTextLinesInOrder)
{
    // Raw currency values count ten-thousandths: 1234567890 is 123456.7890 and is rounded to
    // 123456.79.
    const QString text = BuildEpcQrText("BKAUATWW", "AT611904300234573201", "Rauchfangkehrer Muster",
                                        "RF18539007547034", Currency::fromRaw(1234567890), "Rechnung 4711");
    // Unused fields stay as empty lines, since a reader finds each field by its line number. The
    // amount is the eighth line, index 7.
    EXPECT_EQ(text, "BCD\r\n002\r\n2\r\nSCT\r\nBKAUATWW\r\nRauchfangkehrer Muster\r\nAT611904300234573201\r\n"
                    "EUR123456.79\r\n\r\nRF18539007547034\r\n\r\nRechnung 4711");
    // amounts the standard refuses give no code at all (an empty text)
    const struct
    {
        // The limits apply after rounding to cents: 50 is 0.0050 and becomes 0.01, 49 becomes 0.00
        // and is refused. At the top 999999999.9949 still gives 999999999.99, while 999999999.9950
        // would round up to 1000000000.00.
        qint64 units;
        const char* amount;
    } amounts[] = {{50, "EUR0.01"},
                   {10000, "EUR1.00"},
                   {9999999999949LL, "EUR999999999.99"},
                   {0, ""},
                   {49, ""},
                   {-12345, ""},
                   {9999999999950LL, ""},
                   {20000000000000LL, ""}};
    for (const auto& a : amounts)
        EXPECT_EQ(BuildEpcQrText("", "", "", "", Currency::fromRaw(a.units), "").split("\r\n").value(7),
                  a.amount)
            << a.units;
}

TEST(BusinessCodesTest, EpcQrTextFieldsAreCutAtTheStandardsLengths)
{
    const QString longName = QString(80, u'n');
    // Each field gets more than it may hold. The emoji takes two UTF-16 units, the 70th and 71st
    // of the remittance text, so a plain cut after 70 would keep half of it; the whole character
    // has to go.
    const QString text = BuildEpcQrText(QString(20, u'b'), QString(40, u'i'), longName, QString(50, u'r'),
                                        Currency::fromRaw(10000), QString(69, u'x') + QStringLiteral("😀"));
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[4].size(), 11); // BIC
    EXPECT_EQ(lines[5].size(), 70); // beneficiary
    EXPECT_EQ(lines[6].size(), 34); // IBAN
    EXPECT_EQ(lines[9].size(), 35); // reference
    EXPECT_EQ(lines[11], QString(69, u'x')) << "no half of a character";
    EXPECT_LE(text.size(), 331);
}

// The text as a banking app reads it: encoded into a QR code and read back from the picture.
TEST(BusinessCodesTest, EpcQrTextSurvivesAQrCodeRoundTrip)
{
    if (QStandardPaths::findExecutable("qrencode").isEmpty() ||
        QStandardPaths::findExecutable("zbarimg").isEmpty())
        GTEST_SKIP() << "qrencode and zbarimg (Debian qrencode, zbar-tools) are not installed";
    const QString text = BuildEpcQrText("BKAUATWW", "AT611904300234573201", "Rauchfangkehrer Muster",
                                        "RF18539007547034", Currency::fromRaw(1234500), "Rechnung 4711");
    QTemporaryDir dir;
    const QString picture = dir.filePath("qr.png");
    QProcess encode;
    encode.start("qrencode", {"-l", "M", "-o", picture});
    ASSERT_TRUE(encode.waitForStarted());
    // The third line of the text announces character set 2, which is ISO 8859-1 in the EPC
    // standard, so the bytes handed over must be Latin-1.
    encode.write(text.toLatin1());
    // qrencode reads its input to the end; with the channel left open it would go on waiting and
    // the test would run into the timeout.
    encode.closeWriteChannel();
    ASSERT_TRUE(encode.waitForFinished());
    ASSERT_EQ(encode.exitCode(), 0);
    QProcess decode;
    decode.start("zbarimg", {"--quiet", "--raw", picture});
    ASSERT_TRUE(decode.waitForFinished());
    QString read = QString::fromUtf8(decode.readAllStandardOutput());
    // zbarimg ends its output with a line break that is not part of the code; only this one is
    // removed.
    if (read.endsWith(u'\n')) read.chop(1);
    EXPECT_EQ(read, text);
}

TEST(BusinessCodesTest, EmailAddressRules)
{
    const struct
    {
        const char* address;
        bool valid;
    } cases[] = {
        {"ab@c.de", true}, {"a@c.de", false},     {"ab@.de", false}, {"ab@cde.f", false},
        {"abcde", false},  {"ab@cd.ef.gh", true}, {"", false},       {"ab@cdef", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmail(c.address), c.valid) << c.address;
}

TEST(BusinessCodesTest, PhoneNumbers)
{
    // Blanks are removed and the area code is put in front: "123 456" becomes "0316123456". A
    // number starting with 0 already has its prefix, and an empty one stays empty instead of
    // turning into a bare area code.
    EXPECT_EQ(NormalizePhoneNumber("123 456", "0316"), "0316123456");
    EXPECT_EQ(NormalizePhoneNumber("0664 12", "0316"), "066412");
    EXPECT_EQ(NormalizePhoneNumber("", "0316"), "");
    EXPECT_EQ(NormalizePhoneNumber("+43 (316) 12", "0316"), "+4331612"); // international: no area code
    // The country prefix, as "0043" or "+43", and separators such as "/" or "-" do not affect the
    // verdict: "0043 664" and "0650/" are both recognised.
    const struct
    {
        const char* number;
        bool mobile;
    } cases[] = {{"0043 664 1234567", true},
                 {"+43 676 123456", true},
                 {"0650/1234", true},
                 {"0316 123456", false},
                 {"", false},
                 {"0699-1", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsMobileNumber(c.number), c.mobile) << c.number;
}

TEST(BusinessCodesTest, PhoneAndEmailDisplay)
{
    // Unlike NormalizePhoneNumber the display keeps the blanks inside the number. The area code is
    // trimmed and put in front only when the number starts with neither 0 nor "+"; a blank number
    // shows nothing, not even the area code.
    struct Case
    {
        const char* areaCode;
        const char* number;
        const char* shown;
    } cases[] = {
        {"0316", "123456", "0316 123456"}, {"0316", "0664 12", "0664 12"}, {"0316", "+43 1 234", "+43 1 234"},
        {"0316", "  ", ""},                {"", "123456", "123456"},      {" 0512 ", "22 33", "0512 22 33"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhoneDisplay(QString::fromUtf8(c.areaCode), QString::fromUtf8(c.number)), QString::fromUtf8(c.shown))
            << c.number;
    // The first address wins and the second only stands in when the first is missing.
    EXPECT_EQ(EmailDisplay("a@b.at", "c@d.at"), "a@b.at");
    EXPECT_EQ(EmailDisplay("", "c@d.at"), "c@d.at");
    EXPECT_EQ(EmailDisplay(" ", ""), "");
}

TEST(BusinessCodesTest, CountryNames)
{
    // Codes are found regardless of case. The blank at the end is part of the expected name, so a
    // comparison with the trimmed name would fail.
    EXPECT_EQ(GetCountryName(QString("rsm")), "San Marino ");
    EXPECT_EQ(GetCountryName(QString("A")), "Österreich");
    EXPECT_EQ(GetCountryName(QString("d")), "Deutschland");
    EXPECT_EQ(GetCountryName(QString("CI")), "Côte d'Ivoire");
    // An unknown code and a null value both give an empty text, not an error.
    EXPECT_EQ(GetCountryName(QString("XX")), "");
    EXPECT_EQ(GetCountryName(QVariant()), "");
}
