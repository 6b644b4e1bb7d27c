// Invoice references from the payment's references or its free text, and customer numbers.
#include "foundation/texts/Arbeitsdatum.h"
#include "interfaces/payments/DatenEDIFACT.h"
#include "interfaces/payments/tests/PaymentTestSupport.h"

#include <gtest/gtest.h>

using namespace paymenttest;

namespace {

// A stand-in that sets the references of a pending payment.
class ReferenceProbe : public TDMEdifact
{
public:
    void Set(const QString& aef, const QString& pq = {}, const QString& cr = {}, const QString& text = {})
    {
        Rec.AEF = aef;
        Rec.PQ = pq;
        Rec.CR = cr;
        Rec.Text = text;
    }
    QString Kundennr() const { return Rec.Kundennr; }
};

QString found(ReferenceProbe& probe)
{
    int jahr = -1, firma = -1, nr = -1;
    if (!probe.FindInvoiceReference(jahr, firma, nr)) return QStringLiteral("-");
    return QStringLiteral("%1/%2/%3").arg(jahr).arg(firma).arg(nr);
}

class References : public ::testing::Test
{
protected:
    // The clock stands in 2026, so years up to 2028 are plausible.
    References()
    {
        SetProgramClock([] { return QDateTime(QDate(2026, 5, 4), QTime(9, 0)); });
    }
    ~References() override { SetProgramClock({}); }
    WorkingYear2024 year;
    ReferenceProbe probe;
};

} // namespace

TEST_F(References, InvoiceReferencesOfTheReferenceFields)
{
    struct Case
    {
        const char* aef;
        const char* pq;
        const char* cr;
        bool twoDigitYears;
        const char* expected;
    };
    const Case cases[] = {
        {"202401000123", "", "", false, "2024/1/123"},
        {"20240", "", "", false, "-"}, // digits only, but no number part
        {"2024011", "", "", false, "2024/1/1"},
        {"2024/1/456", "", "", false, "2024/1/456"},
        {"2024/01/000456", "", "", false, "2024/1/456"},
        {"2024 1 123", "", "", false, "2024/1/123"}, // end-to-end ids of the own SEPA files
        {"2024-1-123-x", "", "", false, "2024/1/123"},
        {"2024//123", "", "", false, "-"}, // the empty firm is no number
        {"2024/1", "", "", false, "-"},
        {"2024/10/5", "", "", false, "-"}, // firm 10 and above
        {"2024/9/5", "", "", false, "2024/9/5"},
        {"24/1/5", "", "", true, "2024/1/5"},
        {"24/1/5", "", "", false, "-"},
        {"240100000005", "", "", true, "-"}, // twelve digits are read as year 2401
        {"2000/1/5", "", "", false, "-"},
        {"2001/1/5", "", "", false, "2001/1/5"},
        {"2028/1/5", "", "", false, "2028/1/5"},
        {"2029/1/5", "", "", false, "-"},
        {"/2024/1/5", "", "", false, "-"}, // first non-digit at position 1: read by position
        {"", "2024/2/7", "", false, "2024/2/7"},
        {"2024/12/1", "2024/2/7", "2023/3/9", false, "2024/2/7"},
        {"x", "", "2023/3/9", false, "2023/3/9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.aef) + "|" + c.pq + "|" + c.cr);
        probe.TwoDigitYears = c.twoDigitYears;
        probe.Set(QString::fromUtf8(c.aef), QString::fromUtf8(c.pq), QString::fromUtf8(c.cr));
        EXPECT_EQ(found(probe), QString::fromUtf8(c.expected));
    }
}

TEST_F(References, ReferencesInFreeText)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Zahlung Re 2024/01/000789 danke", "202401000789"},
        {"Re 202401000789", "202401000789"},
        {"Re 202301000789", "202301000789"}, // the year before the working year
        {"Re 202201000789", ""},             // older years do not count
        {"Rg 2024 01 000789", ""},           // a blank before the number starts again
        {"2024/01/000789x Miete", "202401000789"},
        {"2024/10/000001", ""}, // firm 10
        {"2027/01/000001", ""}, // after the clock's year
        {"24/1/5", "002401000005"},
        {"Kundennummer 4711", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(probe.ExtractReference(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
    probe.Set({}, {}, {}, QStringLiteral("Zahlung Re 2024/01/000789 danke"));
    EXPECT_EQ(found(probe), "2024/1/789");
}

TEST_F(References, CustomerNumbersAreCutAndLookedUp)
{
    QStringList asked;
    probe.OnLookupKunde = [&asked](const QString& text, QString& nummer) {
        asked << text;
        if (text == QLatin1String("12345") || text == QLatin1String("4711")) nummer = text;
    };
    struct Case
    {
        const char* aef;
        const char* text;
        QStringList asked;
        const char* nummer;
    };
    const Case cases[] = {
        {"  4711  ", "", {"4711"}, "4711"},
        {"", "12345 Zahlung Jan", {"12345"}, "12345"},
        {"", "123 Zahlung", {}, ""}, // a blank before position 6 does not cut
        {"1234567890", "", {}, ""},  // ten characters
        {"999", "4711", {"999", "4711"}, "4711"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aef + std::string("|") + c.text);
        asked.clear();
        probe.Set(QString::fromUtf8(c.aef), {}, {}, QString::fromUtf8(c.text));
        const bool ok = probe.FindCustomerNumber();
        EXPECT_EQ(ok, *c.nummer != 0);
        EXPECT_EQ(asked, c.asked);
        if (ok) EXPECT_EQ(probe.Kundennr(), c.nummer);
    }
}
