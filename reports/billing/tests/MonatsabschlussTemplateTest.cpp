// The month-closing templates as an installation gets them: imported at start, run through the catalogue
// on the month-closing module and printed to PDF.
#include "reports/billing/BillingReportClasses.h"
#include "reports/billing/DatenFRMonatsabschluss.h"
#include "reports/modules/tests/TemplateTestSupport.h"

namespace {

using templatetest::TemplateDatabaseTest;

// March 2025 of firm 1: an invoice of 120.00 gross booked on revenue and its payment of 50.00; an invoice
// not yet taken over.
const char* const kMonatsZeilen[] = {
    "INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9700, 1)",
    "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, BETRAG, "
    "UST, "
    "BRUTTO) VALUES (9701, '03.03.2025', 1, 're', '2025/1/1', 'Rechnung', 'K1', 159, 150, 100, 20, 120)",
    "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, BETRAG, "
    "UST, "
    "BRUTTO) VALUES (9702, '20.03.2025', 1, 'zz', '2025/1/1', 'Zahlung', 'K1', 153, 159, 50, 0, 50)",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, KUNDENAME1, KUNDESTRASSE, "
    "KUNDEHNR, "
    "UEBERNOMMEN) VALUES (9703, 2025, 1, 9703, '2025/9703', 'K1', '25.03.2025', '1', 'Hofer', 'Ringstraße', "
    "'7', 'N')",
};

// Runs the two month-closing templates against the March 2025 rows. The rows go in once for the
// suite. Year option, clock and report classes are set again for each test, because TearDown takes
// the classes and the clock away.
class MonatsabschlussTemplate : public TemplateDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        TemplateDatabaseTest::SetUpTestSuite();
        ExecuteInSuite(kMonatsZeilen);
    }
    void SetUp() override
    {
        TemplateDatabaseTest::SetUp();
        SetOption(1, 2025, true);
        // The module opens on the month before the clock's date, so 10 April puts the reports on
        // March 2025, where the bookings and the open invoice lie. With the real date the
        // templates would print another month and the texts below would be missing.
        TDMFRMonatsabschluss::SetUhr([] { return QDate(2025, 4, 10); });
        RegisterBillingReportModules();
    }
    void TearDown() override
    {
        TemplateDatabaseTest::TearDown();
        UnregisterBillingReportModules();
        // The clock belongs to the class, not to a module object, so it would stay at 10 April for
        // later tests in the same program.
        TDMFRMonatsabschluss::SetUhr(nullptr);
    }
    // Reads the template from the source tree, so the test prints the file as it is kept there.
    // The same name is then used to print the report.
    bool importieren(const char* name)
    {
        return dm->ImportReport(ruvexa::BuildSourceDir() + QStringLiteral("/reports/billing/templates"),
                                QString::fromUtf8(name), false);
    }
    static QString s(const char* text) { return QString::fromUtf8(text); }
};

} // namespace

TEST_F(MonatsabschlussTemplate, TheClosingShowsTheAccountsTheResultAndTheOpenInvoicesOfTheMonth)
{
    ASSERT_TRUE(importieren("Monatsabschluss"));
    const QString text = PrintToText(s("Monatsabschluss"));
    ASSERT_FALSE(text.isEmpty());
    for (const char* teil :
         {"Monatsabschluss März 2025", "Verwendete Buchhaltungskonten", "Erfolgsrechnung",
          "Nicht übernommene Rechnungen", "Erlöse Kehrgebühren", "2025/9703", "Hofer", "Ringstraße 7"})
        EXPECT_TRUE(text.contains(s(teil))) << teil << "\n" << text.toStdString();
    // revenue: 100.00 net, 20.00 VAT, 120.00 gross in the result and as the revenue account's credit
    EXPECT_TRUE(text.contains(s("120,00")));
    // The net amount is looked for separately, because a report that printed only the gross 120,00
    // would pass the check before it.
    EXPECT_TRUE(text.contains(s("100,00")));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// The invoice debits 159 and credits 150 with 120.00, the payment debits 153 and credits 159 with
// 50.00. Each side adds up to 170.00 gross; summing the net column would give 150.00 instead.
TEST_F(MonatsabschlussTemplate, TheJournalShowsEachAccountsDebitAndCreditWithTheirTotals)
{
    ASSERT_TRUE(importieren("Monatssummenjournal"));
    const QString text = PrintToText(s("Monatssummenjournal"));
    ASSERT_FALSE(text.isEmpty());
    for (const char* teil :
         {"Monatssummenjournal März 2025", "Kunden", "Kassa", "Erlöse Kehrgebühren", "Summe", "170,00"})
        EXPECT_TRUE(text.contains(s(teil))) << teil << "\n" << text.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}
