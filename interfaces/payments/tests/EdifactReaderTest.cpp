// The EDIFACT reader: payments of credit advices and collection files become rows, matched to invoices or
// customers, with the firm's account, the dates and the amounts in euro.
#include "foundation/data/ZPMemTab.h"
#include "interfaces/payments/DatenEDIFACT.h"
#include "interfaces/payments/tests/PaymentTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace paymenttest;

namespace {

// The rows split this IBAN: after "AT" and two check digits come the bank code 20815 and the
// account 00012345678, which FirmaKtoNr shows without its leading zeros.
const QString kFirmaIban = QStringLiteral("AT022081500012345678");

// The amount is written with a decimal comma, as in "42,5".
QVariant C(const char* amount)
{
    return QVariant::fromValue(Currency::parse(QString::fromLatin1(amount)));
}

// The reader as the booking module binds it: customer 4711 exists.
class EdifactReader : public ::testing::Test
{
protected:
    EdifactReader()
    {
        // Leaving nummer untouched means "not found". Every text asked for is recorded, so a test
        // can see that the lookup was really used.
        module.OnLookupKunde = [this](const QString& text, QString& nummer) {
            looked << text;
            if (text == QLatin1String("4711")) nummer = text;
        };
    }
    // Members are built in this order and destroyed in reverse, so year is there before module and
    // outlives it.
    WorkingYear2024 year;
    TDMEdifact module;
    QStringList looked;
};

} // namespace

TEST_F(EdifactReader, CreditAdviceRowsCarryEveryField)
{
    ASSERT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("cremul.edi"))));
    EXPECT_EQ(module.GetMessageType(), "CREMUL");
    EXPECT_EQ(module.GetMessageDate(), D(2024, 1, 12));
    const auto rows = AllRows(module);
    // The fifth payment follows the last CNT and no LIN, SEQ or CNT completes it.
    ASSERT_EQ(rows.size(), 4u);

    // The reference 202401000123 splits into year 2024, firm 01 and number 000123. Datum is the
    // 13th although the line date is the 12th: a payment's own date goes before that of the line.
    const QVariantMap first{
        {"Jahr", 2024},
        {"Firma", 1},
        {"RechNr", 123},
        {"Kundennr", QVariant()},
        {"KUNDENDATEN", "202401000123"},
        {"KUNDENDATEN1", "202401000123"},
        {"LINDatum", D(2024, 1, 12)},
        {"Datum", D(2024, 1, 13)},
        {"FehlerText", ""},
        {"Betrag", C("150")},
        {"BetragZahlschein", C("0")},
        {"BetragOriginal", C("150")},
        {"Waehrung", "EUR"},
        {"KundeIBAN", ""},
        {"FirmaIBAN", kFirmaIban},
        {"FirmaBlz", "20815"},
        {"FirmaKtoNr", "12345678"},
        {"Referenz", "ACK:LINREF1"},
        {"KundeName", "Maria Berger"},
        {"Text", ""},
        {"KundenAngabe", "AEF:202401000123"},
        {"Ueberweisung", false},
        {"Gebucht", false},
        {"EDIError", false},
        {"BuchError", false},
        {"Nachrichtenreferenz", ""},
        {"Erstellungsdatum", "15.01.2024"},
        {"Referenzdatum", ""},
        {"Ruecklastschrift", false},
    };
    for (auto it = first.begin(); it != first.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QVariant got = rows[0].value(it.key());
        // isNull() holds for an invalid variant and for a typed null alike, so the kind of null
        // does not matter.
        if (it.value().isNull())
            EXPECT_TRUE(got.isNull());
        else if (it.value().typeId() == QMetaType::QString)
            EXPECT_EQ(got.toString(), it.value().toString());
        else
            EXPECT_EQ(got, it.value());
    }
    // The loop cannot notice an additional field, and a missing one reads as an invalid variant
    // that passes for null or empty; the count covers both.
    EXPECT_EQ(rows[0].size(), first.size()) << "the table has exactly these fields";

    struct Expected
    {
        QVariant jahr, firma, rechNr, kundennr;
        QVariant betrag, original;
        const char* waehrung;
        QDate datum;
        const char* name;
        const char* text;
        const char* angabe;
    };
    // The second payment converts at the fixed rate of 13.7603 schillings to the euro: 1376.03 /
    // 13.7603 = 100. Betrag holds the euro amount, BetragOriginal the one in the payment's
    // currency.
    const Expected expected[] = {
        // ATS 1376.03 are 100 euro; no date of its own: the line date; "/" between the parts.
        {2024, 1, 456, QVariant(), C("100"), C("1376,03"), "ATS", D(2024, 1, 12), "Franz Huber", "",
         "AEF:2024/1/456"},
        // Only the free text names the invoice; its released separators are ordinary characters.
        {2024, 1, 789, QVariant(), C("80"), C("80"), "EUR", D(2024, 1, 12), "",
         "Zahlung Re 2024/01/000789: Miete+BK", ""},
        // Firm 12 is no firm: the customer number of the CR reference; MOA 128 does not count.
        {QVariant(), QVariant(), QVariant(), "4711", C("42,5"), C("42,5"), "EUR", D(2024, 1, 12), "", "",
         "AEF:2024/12/000001CR:4711"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 2);
        // Row 0 was checked above, so expected[0] belongs to rows[1]; the trace shows i + 2, the
        // payment's number counted from 1.
        const QVariantMap& row = rows[size_t(i) + 1];
        const Expected& e = expected[i];
        EXPECT_EQ(row["Jahr"], e.jahr);
        EXPECT_EQ(row["Firma"], e.firma);
        EXPECT_EQ(row["RechNr"], e.rechNr);
        EXPECT_EQ(row["Kundennr"].toString(), e.kundennr.toString());
        EXPECT_EQ(row["Betrag"], e.betrag);
        EXPECT_EQ(row["BetragOriginal"], e.original);
        EXPECT_EQ(row["Waehrung"].toString(), e.waehrung);
        EXPECT_EQ(row["Datum"].toDate(), e.datum);
        EXPECT_EQ(row["KundeName"].toString(), e.name);
        EXPECT_EQ(row["Text"].toString(), QString::fromUtf8(e.text));
        // The message reference is the free text cut to 30 characters, here "Zahlung Re
        // 2024/01/000789: Mie". It is empty for the payments without a text.
        EXPECT_EQ(row["Nachrichtenreferenz"].toString(), QString::fromUtf8(e.text).left(30));
        EXPECT_EQ(row["KundenAngabe"].toString(), e.angabe);
        EXPECT_EQ(row["FirmaIBAN"].toString(), kFirmaIban);
        EXPECT_FALSE(row["EDIError"].toBool());
    }
    // Asks only that 4711 was among the texts, since the reader may look up others as well.
    EXPECT_TRUE(looked.contains("4711"));
}

TEST_F(EdifactReader, WithoutACustomerTheRowIsAnError)
{
    // With no lookup bound, the customer number 4711 of the fourth payment cannot be confirmed.
    module.OnLookupKunde = nullptr;
    ASSERT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("cremul.edi"))));
    const auto rows = AllRows(module);
    // Still four rows: a payment that cannot be matched is kept and marked, not dropped.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[3]["EDIError"].toBool());
    EXPECT_EQ(rows[3]["FehlerText"].toString(), "Ungültige Rechnungsnr/Kundennr");
    EXPECT_TRUE(rows[3]["Jahr"].isNull());
}

TEST_F(EdifactReader, CollectionFileAsksEveryDateAndTakesTheAnswer)
{
    // The same answer, 25 January, is given to every question.
    DateAnswers answers{D(2024, 1, 25)};
    answers.BindTo(module);
    ASSERT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("dirdeb.edi"))));
    EXPECT_EQ(answers.Asked, 2);
    // The file's own dates are what the user is offered, in file order.
    EXPECT_EQ(answers.Proposed, (std::vector<QDate>{D(2024, 1, 10), D(2024, 1, 20)}));
    const auto rows = AllRows(module);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        // Both rows carry the answer and neither of the proposed dates 10 and 20 January.
        EXPECT_EQ(row["Datum"].toDate(), D(2024, 1, 25));
        EXPECT_EQ(row["LINDatum"].toDate(), D(2024, 1, 25));
        // MR is the firm's account in a collection file; the payer's name is not read there.
        EXPECT_EQ(row["FirmaIBAN"].toString(), kFirmaIban);
        EXPECT_EQ(row["KundeName"].toString(), "");
        EXPECT_FALSE(row["EDIError"].toBool());
    }
    EXPECT_EQ(rows[0]["RechNr"], 111);
    EXPECT_EQ(rows[1]["RechNr"], 112);
    EXPECT_EQ(module.GetMessageDate(), D(2024, 1, 25));
}

TEST_F(EdifactReader, CancellingTheSecondDateSkipsTheRestOfTheFile)
{
    // The second argument makes the second question the cancelled one; the first is still answered
    // with 25 January.
    DateAnswers answers{D(2024, 1, 25), 2};
    answers.BindTo(module);
    // A cancelled date is no read failure: the load returns true although no row was entered.
    EXPECT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("dirdeb.edi"))));
    EXPECT_EQ(answers.Asked, 2);
    EXPECT_TRUE(AllRows(module).empty());
    // The date shown is still taken for the cancelled segment.
    EXPECT_EQ(module.GetMessageDate(), D(2024, 1, 20));
}

TEST_F(EdifactReader, AFileWithoutMessageGivesFalseAndAnEmptyTable)
{
    // Fills the table first, so that the empty table after the next load proves that a failing
    // load clears the old rows.
    ASSERT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("cremul.edi"))));
    ASSERT_FALSE(AllRows(module).empty());
    EXPECT_FALSE(module.LoadFromFile(Fixture(QStringLiteral("ohneunh.edi"))));
    EXPECT_TRUE(AllRows(module).empty());
    // A file that does not exist and an empty name both give false without an exception.
    EXPECT_FALSE(module.LoadFromFile(Fixture(QStringLiteral("gibtesnicht.edi"))));
    EXPECT_FALSE(module.LoadFromFile(QString()));
}

// An unknown firm account used to drop the payment without a trace; a bank code that is no number used
// to stop the file.
TEST_F(EdifactReader, PaymentsWithoutFirmAccountAreErrorRowsAndTheFileGoesOn)
{
    ASSERT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("ohnefii.edi"))));
    const auto rows = AllRows(module);
    ASSERT_EQ(rows.size(), 3u);
    // The third payment lacks the firm's account as well, yet its row names the date: where both
    // are wrong, the date error is the one shown.
    const char* texts[] = {"Firmenkonto unbekannt", "Firmenkonto unbekannt", "Falsches Zahlungsdatum"};
    const int numbers[] = {321, 322, 323};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(rows[size_t(i)]["EDIError"].toBool());
        EXPECT_EQ(rows[size_t(i)]["FehlerText"].toString(), QString::fromUtf8(texts[i]));
        EXPECT_EQ(rows[size_t(i)]["FirmaIBAN"].toString(), "");
        // The invoice is still matched in an error row, so the payment can be traced to it.
        EXPECT_EQ(rows[size_t(i)]["RechNr"], numbers[i]);
    }
    // A bank code that is no number is kept as it was read.
    EXPECT_EQ(rows[1]["FirmaBlz"].toString(), "ABCDE");
    EXPECT_EQ(rows[0]["Datum"].toDate(), D(2024, 1, 12));
    // The date that could not be used stays null and is not replaced by another one.
    EXPECT_TRUE(rows[2]["Datum"].isNull());
}

TEST_F(EdifactReader, StreamsReadLikeFiles)
{
    // The same content as in the first test, so the same four rows are expected.
    auto buffer = FixtureStream(QStringLiteral("cremul.edi"));
    ASSERT_TRUE(module.LoadFromStream(*buffer));
    EXPECT_EQ(AllRows(module).size(), 4u);
}

TEST_F(EdifactReader, SwitchesAndTotalsSurviveLoads)
{
    // No real count is negative, so -1 would show that the callback never ran.
    int count = -1;
    Currency sum;
    module.OnTotals = [&](int c, Currency s) {
        count = c;
        sum = s;
    };
    ASSERT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("cremul.edi"))));
    EXPECT_EQ(count, 4);
    // 150 + 100 + 80 + 42.5 = 372.5, summed in euro, so the schilling payment counts with 100.
    EXPECT_EQ(sum, Currency::parse("372,5"));
    // The special filter takes its value from the current row, so the cursor has to be on Maria
    // Berger's payment before SetFilter is called.
    module.MemTab->First();
    // The fourth flag, false, hides the erroneous rows; ShowErroneous() is checked for it after
    // the second load.
    module.SetFilter(module.MemTab->FieldByName(QStringLiteral("KundeName")), true, false, true, false, true);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(sum, Currency::fromInt(150));
    // Loads again without touching the filter: field, value and switches have to be those set
    // before.
    ASSERT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("cremul.edi"))));
    EXPECT_FALSE(module.ShowErroneous());
    EXPECT_EQ(module.SpecialField(), "KundeName");
    EXPECT_EQ(module.SpecialValue().toString(), "Maria Berger");
    // The new load brings four rows again, but the totals count only the one the filter lets
    // through.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(VisibleRows(module).size(), 1u);
}
