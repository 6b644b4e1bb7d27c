// The ledger procedures of the database: VWP_KONTOBUCHUNGEN (the rows of an account in a period with the
// running balance) and VWP_KONTOSUMMEN (start, period and end totals), on bookings written by
// MACHE_BUCHUNG as the programs write them.
#include "billing/core/tests/BuchungTestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class KontoblattTest : public BuchungTestDatabase
{
public:
    // Customer bookings (VAT on the revenue account) and a cash payment: one before February 2024, two
    // on 15 February (firm 1 and firm 2), one on 20 February, one in the evening of 29 February, one in
    // March.
    void SetUp() override
    {
        BuchungTestDatabase::SetUp();
        buche("10.01.2024", 1, kKunden, kErloese, 100, 20, "S", "Jänner");
        buche("15.02.2024", 1, kKunden, kErloese, 50, 10, "S", "Kehrung");
        buche("15.02.2024", 2, kKassa, kKunden, 30, 0, "H", "Zahlung");
        buche("20.02.2024", 1, kKunden, kErloese, 10, 2, "S", "Messung");
        buche("29.02.2024 18:30", 1, kKunden, kErloese, 5, 1, "S", "Abend");
        buche("04.03.2024", 1, kKunden, kErloese, 1000, 200, "S", "März");
    }

    void buche(const char* datum, int firma, int soll, int haben, double netto, double ust, const char* art,
               const char* text)
    {
        sql(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('bk', %1, %2, '%3', %4, %5, %6, 'B', '%7', "
                           "'lang', 'K1', NULL, NULL, '%8')")
                .arg(soll)
                .arg(haben)
                .arg(QString::fromLatin1(datum))
                .arg(firma)
                .arg(netto)
                .arg(ust)
                .arg(QString::fromUtf8(text))
                .arg(QString::fromLatin1(art)));
    }
    // The procedure's call with the five parameters as SQL text.
    static QString aufruf(const char* prozedur, int konto, const char* firma, const char* von,
                          const char* bis, int typ)
    {
        return QStringLiteral("%1(%2, %3, '%4', '%5', %6)")
            .arg(QString::fromLatin1(prozedur))
            .arg(konto)
            .arg(QString::fromLatin1(firma), QString::fromLatin1(von), QString::fromLatin1(bis))
            .arg(typ);
    }
    // Each row of the ledger as "Nr Datum Letzter S/H Gegenkonto Soll Haben Saldo Text".
    QStringList blatt(int konto, const char* firma, const char* von, const char* bis, int typ = 0)
    {
        const QVariantList values = sql(
            QStringLiteral("SELECT LFDNR, DATUM, LETZTERTAG, ISTSOLLHABEN, GEGENNR, SOLL, HABEN, SUMMESALDO, "
                           "TEXT FROM ") +
            aufruf("VWP_KONTOBUCHUNGEN", konto, firma, von, bis, typ));
        QStringList rows;
        for (int i = 0; i + 8 < values.size(); i += 9)
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                        .arg(values[i].toInt())
                        .arg(values[i + 1].toDateTime().toString(QStringLiteral("d.M")))
                        .arg(values[i + 2].toInt())
                        .arg(values[i + 3].toString(), values[i + 4].toString())
                        .arg(values[i + 5].toDouble(), 0, 'f', 2)
                        .arg(values[i + 6].toDouble(), 0, 'f', 2)
                        .arg(values[i + 7].toDouble(), 0, 'f', 2)
                        .arg(values[i + 8].toString());
        return rows;
    }
    // START, DIFF and END totals as "Soll/Haben/Saldo" each.
    QStringList summen(int konto, const char* firma, const char* von, const char* bis)
    {
        const QVariantList row =
            sql(QStringLiteral(
                    "SELECT STARTSOLL, STARTHABEN, STARTSALDO, DIFFSOLL, DIFFHABEN, DIFFSALDO, ENDSOLL, "
                    "ENDHABEN, ENDSALDO FROM ") +
                aufruf("VWP_KONTOSUMMEN", konto, firma, von, bis, 0));
        QStringList texts;
        for (int i = 0; i + 2 < row.size(); i += 3)
            texts << QStringLiteral("%1/%2/%3")
                         .arg(row[i].toDouble(), 0, 'f', 2)
                         .arg(row[i + 1].toDouble(), 0, 'f', 2)
                         .arg(row[i + 2].toDouble(), 0, 'f', 2);
        return texts;
    }
};

} // namespace

// February on the customer account: the January booking is the start balance, the evening booking of the
// 29th belongs to the whole last day, March is outside; two rows on the 15th, the last of them marked.
TEST_F(KontoblattTest, TheLedgerRunsFromTheStartBalanceAndMarksTheLastRowOfEachDay)
{
    EXPECT_EQ(blatt(kKunden, "NULL", "01.02.2024", "29.02.2024"),
              (QStringList{QStringLiteral("1 15.2 0 S 4010 60.00 0.00 180.00 Kehrung"),
                           QStringLiteral("2 15.2 1 H 2700 0.00 30.00 150.00 Zahlung"),
                           QStringLiteral("3 20.2 1 S 4010 12.00 0.00 162.00 Messung"),
                           QStringLiteral("4 29.2 1 S 4010 6.00 0.00 168.00 Abend")}));
    EXPECT_EQ(summen(kKunden, "NULL", "01.02.2024", "29.02.2024"),
              (QStringList{QStringLiteral("120.00/0.00/120.00"), QStringLiteral("78.00/30.00/48.00"),
                           QStringLiteral("198.00/30.00/168.00")}));
    // Every row carries the start balance and the period's totals.
    const QVariantList totals =
        sql(QStringLiteral("SELECT DISTINCT STARTSALDO, DIFFSOLL, DIFFHABEN, DIFFSALDO FROM ") +
            aufruf("VWP_KONTOBUCHUNGEN", kKunden, "NULL", "01.02.2024", "29.02.2024", 0));
    EXPECT_EQ(totals, (QVariantList{120.0, 78.0, 30.0, 48.0}));
}

// The last row's running balance is the end balance of the totals, to the last bit, for every period.
TEST_F(KontoblattTest, TheLastRunningBalanceIsTheEndBalance)
{
    const struct
    {
        int konto;
        const char* firma;
        const char* von;
        const char* bis;
    } cases[] = {
        {kKunden, "NULL", "01.02.2024", "29.02.2024"},  {kKunden, "NULL", "01.01.1900", "31.12.2100"},
        {kErloese, "NULL", "15.02.2024", "31.12.2024"}, {kUmsatzsteuer, "1", "01.01.2024", "31.12.2024"},
        {kKunden, "2", "01.01.2024", "31.12.2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(c.konto)
                         .arg(QString::fromLatin1(c.von))
                         .arg(QString::fromLatin1(c.firma))
                         .toStdString());
        const QVariantList last =
            sql(QStringLiteral("SELECT FIRST 1 SUMMESALDO, SUMMESOLL, SUMMEHABEN FROM ") +
                aufruf("VWP_KONTOBUCHUNGEN", c.konto, c.firma, c.von, c.bis, 0) +
                QStringLiteral(" ORDER BY LFDNR DESC"));
        const QVariantList ende = sql(QStringLiteral("SELECT ENDSALDO, ENDSOLL, ENDHABEN FROM ") +
                                      aufruf("VWP_KONTOSUMMEN", c.konto, c.firma, c.von, c.bis, 0));
        ASSERT_EQ(last.size(), 3);
        EXPECT_EQ(last, ende);
        // The totals are what the bookkeeping counts as the account's balance.
        if (QLatin1String(c.firma) == QLatin1String("NULL") &&
            QLatin1String(c.bis) == QLatin1String("31.12.2100")) {
            EXPECT_EQ(qRound64(ende[0].toDouble() * 100), saldoCent(c.konto));
        }
    }
}

TEST_F(KontoblattTest, TheFirmFilterCountsOnlyThatFirmAlsoBeforeThePeriod)
{
    EXPECT_TRUE(blatt(kKunden, "3", "01.01.1900", "31.12.2100").isEmpty());
    EXPECT_EQ(summen(kKunden, "3", "01.01.1900", "31.12.2100"),
              (QStringList{QStringLiteral("0.00/0.00/0.00"), QStringLiteral("0.00/0.00/0.00"),
                           QStringLiteral("0.00/0.00/0.00")}));
    EXPECT_EQ(blatt(kKunden, "2", "01.02.2024", "29.02.2024"),
              (QStringList{QStringLiteral("1 15.2 1 H 2700 0.00 30.00 -30.00 Zahlung")}));
    EXPECT_EQ(summen(kKunden, "1", "01.02.2024", "29.02.2024").first(), QStringLiteral("120.00/0.00/120.00"));
}

// On the VAT account every row is a VAT row of a customer booking; with TYP 1 it names the account the VAT
// came from (the customer account, the other side of its main booking) and the main booking's text.
TEST_F(KontoblattTest, TheVatLedgerShowsTheCounterAccountOfTheMainBookingWithTyp1)
{
    sql(QStringLiteral("UPDATE BUCHUNG SET TEXT = 'Steuer' WHERE ISTUST = 'J'"));
    EXPECT_EQ(blatt(kUmsatzsteuer, "NULL", "01.02.2024", "29.02.2024", 1),
              (QStringList{QStringLiteral("1 15.2 1 H 2000 0.00 10.00 -30.00 Kehrung"),
                           QStringLiteral("2 20.2 1 H 2000 0.00 2.00 -32.00 Messung"),
                           QStringLiteral("3 29.2 1 H 2000 0.00 1.00 -33.00 Abend")}));
    EXPECT_EQ(blatt(kUmsatzsteuer, "NULL", "01.02.2024", "29.02.2024", 0),
              (QStringList{QStringLiteral("1 15.2 1 H 4010 0.00 10.00 -30.00 Steuer"),
                           QStringLiteral("2 20.2 1 H 4010 0.00 2.00 -32.00 Steuer"),
                           QStringLiteral("3 29.2 1 H 4010 0.00 1.00 -33.00 Steuer")}));
    // A row that is no VAT row keeps its own counter account also with TYP 1.
    EXPECT_EQ(blatt(kKunden, "NULL", "15.02.2024", "15.02.2024", 1).value(1),
              QStringLiteral("2 15.2 1 H 2700 0.00 30.00 150.00 Zahlung"));
}

TEST_F(KontoblattTest, TheRowsCarryTheirAccountsAndTheSideTheyMoveTheBalanceTo)
{
    const QVariantList row =
        sql(QStringLiteral("SELECT ISTSOLLHABEN, SOLLHABEN, SOLLNR, SOLLBEZ, HABENNR, HABENBEZ, GEGENBEZ, "
                           "BUCHUNGSART, BELEGNR, KUNDE, BUCHUNGSTEXT, FIRMA, BETRAG, UST, BRUTTO FROM ") +
            aufruf("VWP_KONTOBUCHUNGEN", kErloese, "NULL", "20.02.2024", "20.02.2024", 0) +
            QStringLiteral(" WHERE LFDNR = 1"));
    EXPECT_EQ(row, (QVariantList{QStringLiteral("H"), QStringLiteral("H"), QStringLiteral("2000"),
                                 QStringLiteral("Kunden"), QStringLiteral("4010"), QStringLiteral("Erlöse"),
                                 QStringLiteral("Kunden"), QStringLiteral("bk"), QStringLiteral("B"),
                                 QStringLiteral("K1"), QStringLiteral("lang"), 1, 10.0, 2.0, 12.0}));
}
