// The dunning of an invoice on a schema database: MAHNUNG_ERSTELLEN with its levels, the customer's
// dunning that later invoices join, the refusal of a second unprinted dunning (constraint 66) and the
// fees booked at once; the interest and fee rules of the dialog's frame, and the customer operations.
#include "billing/core/DatenMahnung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/FbError.h"

#include <QDate>
#include <QDateTime>
#include <memory>

namespace {

class Mahnung : public ModuleDatabaseTest
{
public:
    std::unique_ptr<TZPTransaction> trans;
    std::unique_ptr<TDMMahnung> dm;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        trans = std::make_unique<TZPTransaction>(nullptr);
        neu();
    }
    void TearDown() override
    {
        if (trans->Active()) trans->Rollback();
        dm.reset();
        trans.reset();
        ModuleDatabaseTest::TearDown();
    }
    // The module works in its caller's transaction.
    void neu()
    {
        dm.reset(CreateDataModule<TDMMahnung>());
        dm->SetTransaction(trans.get());
    }
    QVariantList im(const QString& sql)
    {
        if (!dm->Transaction()->Active()) dm->Transaction()->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), sql);
    }
    QVariant eins(const QString& sql) { return im(sql).value(0); }
    void rechnung(int id, const char* kunde, double brutto, const char* art = "", int firma = 1)
    {
        im(QStringLiteral(
               "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, KUNDENAME1, DATUM, "
               "RECHNUNGSBETRAG, RECHNUNGART) VALUES (%1, 2025, %5, %1, '2025/1/%1', '%2', 'Huber', "
               "'01.03.2025', %3, '%4')")
               .arg(id)
               .arg(QString::fromLatin1(kunde))
               .arg(brutto)
               .arg(QString::fromLatin1(art))
               .arg(firma));
    }
    void mahnen(int id, const QString& stufe, double spesen = 0, double zinsen = 0, int sofort = 0)
    {
        im(QStringLiteral("EXECUTE PROCEDURE MAHNUNG_ERSTELLEN (%1, '15.04.2025', %2, %3, %4, %5)")
               .arg(id)
               .arg(stufe)
               .arg(spesen)
               .arg(zinsen)
               .arg(sofort));
    }
    fb::Error fehler(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const fb::Error& e) {
            return e;
        }
        ADD_FAILURE() << "kein Datenbankfehler";
        return fb::Error(QStringLiteral("kein Fehler"));
    }
};

} // namespace

// The first invoice starts the customer's dunning, the second joins it; the dunning sums them.
TEST_F(Mahnung, ASecondInvoiceOfTheCustomerJoinsItsUnprintedDunning)
{
    rechnung(9401, "M1", 120);
    rechnung(9402, "M1", 80);
    mahnen(9401, QStringLiteral("NULL"), 5, 1.2);
    const QVariant mahnung = eins(QStringLiteral("SELECT MAHNUNGID FROM RECHNUNG WHERE ID = 9401"));
    ASSERT_FALSE(mahnung.isNull());
    mahnen(9402, QStringLiteral("NULL"), 5, 0.8);
    EXPECT_EQ(im(QStringLiteral(
                  "SELECT RECHNUNGART, MAHNUNGID FROM RECHNUNG WHERE ID IN (9401, 9402) ORDER BY ID")),
              (QVariantList{"1", mahnung, "1", mahnung}));
    EXPECT_EQ(im(QStringLiteral("SELECT KUNDE, KUNDENAME1, FIRMA, GEDRUCKT, MAHNSTUFE, ANZAHLRECHNUNGEN, "
                                "GESAMTSALDO, GESAMTSPESEN, GESAMTVERZUGSZINSEN FROM MAHNUNG WHERE ID = %1")
                     .arg(mahnung.toInt())),
              (QVariantList{"M1", "Huber", 1, "N", "1", 2, 200.0, 10.0, 2.0}));
    EXPECT_EQ(im(QStringLiteral("SELECT SALDO, MAHNSPESEN, VERZUGSZINSEN, MAHNSTUFE, GEDRUCKT FROM "
                                "MAHNUNG_RECHNUNG WHERE RECHNUNGID = 9401")),
              (QVariantList{120.0, 5.0, 1.2, "1", "N"}));
    // Another firm has a dunning of its own.
    rechnung(9403, "M1", 50, "", 2);
    mahnen(9403, QStringLiteral("NULL"));
    EXPECT_NE(eins(QStringLiteral("SELECT MAHNUNGID FROM RECHNUNG WHERE ID = 9403")), mahnung);
}

// Null raises the level by one up to debt collection, "0" keeps it, "1"-"3" and "I" set it; anything else
// is refused and changes nothing.
TEST_F(Mahnung, TheLevelSequence)
{
    struct Fall
    {
        const char* alt;
        const char* param;
        const char* neu;
    };
    const Fall faelle[] = {{"", "NULL", "1"},      {"1", "NULL", "2"},   {"2", "NULL", "3"},
                           {"3", "NULL", "I"},     {"I", "NULL", "I"},   {"2", "'0'", "2"},
                           {"", "'3'", "3"},       {"1", "'I'", "I"},    {"", "'X'", nullptr},
                           {"X", "NULL", nullptr}, {"1", "'4'", nullptr}};
    int id = 9410;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.alt) + " " + fall.param);
        ++id;
        rechnung(id, "M2", 100, fall.alt);
        if (fall.neu) {
            mahnen(id, QString::fromLatin1(fall.param));
            EXPECT_EQ(eins(QStringLiteral("SELECT RECHNUNGART FROM RECHNUNG WHERE ID = %1").arg(id)),
                      QString::fromLatin1(fall.neu));
            // Printed, so that the next invoice starts a dunning of its own.
            im(QStringLiteral("UPDATE MAHNUNG SET GEDRUCKT = 'J' WHERE KUNDE = 'M2'"));
        } else {
            const fb::Error e = fehler([&] { mahnen(id, QString::fromLatin1(fall.param)); });
            EXPECT_TRUE(e.message().contains(QLatin1String("FEHLER_MAHNSTUFE"))) << e.message().toStdString();
            EXPECT_EQ(
                eins(QStringLiteral("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG WHERE RECHNUNGID = %1").arg(id)),
                0);
        }
    }
    const fb::Error e = fehler([&] { mahnen(9499, QStringLiteral("NULL")); });
    EXPECT_TRUE(e.message().contains(QLatin1String("9499")));
}

// An invoice of an unprinted dunning is refused a second dunning under constraint 66 (SQL code -803);
// once the dunning is printed the invoice is dunned again in a new one.
TEST_F(Mahnung, ASecondUnprintedDunningOfAnInvoiceViolatesConstraint66)
{
    rechnung(9431, "M3", 100);
    mahnen(9431, QStringLiteral("NULL"));
    const fb::Error e = fehler([&] { mahnen(9431, QStringLiteral("NULL")); });
    EXPECT_EQ(e.sqlCode(), -803);
    EXPECT_TRUE(e.message().contains(QLatin1String("RVCONSTR_066"))) << e.message().toStdString();
    im(QStringLiteral("UPDATE MAHNUNG SET GEDRUCKT = 'J' WHERE KUNDE = 'M3'"));
    EXPECT_EQ(eins(QStringLiteral("SELECT GEDRUCKT FROM MAHNUNG_RECHNUNG WHERE RECHNUNGID = 9431")), "J");
    mahnen(9431, QStringLiteral("NULL"));
    EXPECT_EQ(im(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT MAHNUNGID) FROM MAHNUNG_RECHNUNG WHERE "
                                "RECHNUNGID = 9431")),
              (QVariantList{2, 2}));
    EXPECT_EQ(eins(QStringLiteral("SELECT RECHNUNGART FROM RECHNUNG WHERE ID = 9431")), "2");
}

// A dunning records its date on the customer as the last dunning (the dunning proposal leaves out
// customers dunned recently); the debt-collection level marks the invoice account INKASSO, whether the
// dunning or the invoice window sets it, and a lower level takes the mark away again. An invoice not yet
// booked keeps its whole amount open.
TEST_F(Mahnung, TheCustomerKeepsTheDunningDateAndDebtCollectionMarksTheInvoiceAccount)
{
    im(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, MAHNTYP) VALUES (9481, 'M9', '0')"));
    rechnung(9482, "M9", 100, "2");
    mahnen(9482, QStringLiteral("'I'"));
    EXPECT_EQ(eins(QStringLiteral("SELECT MAHNUNG FROM KUNDE WHERE ID = 9481")),
              QVariant(QDateTime(QDate(2025, 4, 15), QTime(0, 0))));
    EXPECT_EQ(im(QStringLiteral("SELECT RECHNUNGART, INKASSO, OFFEN FROM VW_RECHNUNG WHERE ID = 9482")),
              (QVariantList{"I", "J", 100.0}));

    // An invoice with bookings keeps its sums; the window's level change sets and clears the mark.
    rechnung(9483, "M9", 60);
    im(QStringLiteral(
        "INSERT INTO RECHNUNGSKONTO (ID, SOLL, HABEN, SALDO, OFFEN) VALUES (9483, 60, 20, 40, 40)"));
    struct Fall
    {
        const char* art;
        const char* inkasso;
    };
    for (const Fall& fall : {Fall{"I", "J"}, Fall{"I", "J"}, Fall{"3", "N"}, Fall{"I", "J"}, Fall{"", "N"}}) {
        SCOPED_TRACE(fall.art);
        im(QStringLiteral("UPDATE RECHNUNG SET RECHNUNGART = '%1' WHERE ID = 9483")
               .arg(QLatin1String(fall.art)));
        EXPECT_EQ(
            im(QStringLiteral("SELECT INKASSO, SOLL, HABEN, OFFEN FROM RECHNUNGSKONTO WHERE ID = 9483")),
            (QVariantList{QString::fromLatin1(fall.inkasso), 60.0, 20.0, 40.0}));
    }
    // Below debt collection an invoice without account row gets none.
    rechnung(9484, "M9", 30);
    im(QStringLiteral("UPDATE MAHNUNG SET GEDRUCKT = 'J' WHERE KUNDE = 'M9'"));
    mahnen(9484, QStringLiteral("NULL"));
    EXPECT_EQ(eins(QStringLiteral("SELECT COUNT(*) FROM RECHNUNGSKONTO WHERE ID = 9484")), 0);
}

// Booking at once puts fee ('ms') and interest ('vz') onto the dunning account 155 against the customer
// account, one row each and none for 0; the invoice account reads them.
TEST_F(Mahnung, BookingAtOnceBooksFeeAndInterestOn155)
{
    rechnung(9441, "M4", 100);
    mahnen(9441, QStringLiteral("NULL"), 12.5, 1.2, 1);
    EXPECT_EQ(
        im(QStringLiteral("SELECT BUCHUNGSART, SOLLKTO, HABENKTO, BRUTTO, UST, KUNDE, FIRMA FROM BUCHUNG "
                          "WHERE RECHNUNG = 9441 ORDER BY ID")),
        (QVariantList{"ms", 159, 155, 12.5, 0.0, "M4", 1, "vz", 159, 155, 1.2, 0.0, "M4", 1}));
    EXPECT_EQ(
        im(QStringLiteral("SELECT RK_MAHNSPESEN, RK_VERZUGSZINSEN FROM RECHNUNGSKONTO WHERE ID = 9441")),
        (QVariantList{12.5, 1.2}));
    rechnung(9442, "M5", 100);
    mahnen(9442, QStringLiteral("NULL"), 12.5, 0, 1);
    EXPECT_EQ(im(QStringLiteral("SELECT BUCHUNGSART FROM BUCHUNG WHERE RECHNUNG = 9442")),
              (QVariantList{"ms"}));
    rechnung(9443, "M6", 100);
    mahnen(9443, QStringLiteral("NULL"), 12.5, 1.2, 0);
    EXPECT_EQ(eins(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE RECHNUNG = 9443")), 0);
}

// The next level asks again for the fees of the previous dunning that are not booked on the invoice (those
// booked stand in its open amount already); the interest counts from the due date each time and is not
// carried.
TEST_F(Mahnung, TheNextLevelCarriesTheUnbookedFeesOfThePreviousDunning)
{
    const auto gedruckt = [this](int id) {
        im(QStringLiteral("UPDATE MAHNUNG SET GEDRUCKT = 'J' WHERE ID = (SELECT MAHNUNGID FROM RECHNUNG "
                          "WHERE ID = %1)")
               .arg(id));
    };
    const auto zeile = [this](int id) {
        return im(QStringLiteral("SELECT MR.MAHNSTUFE, MR.SALDO, MR.MAHNSPESEN, MR.VERZUGSZINSEN FROM "
                                 "MAHNUNG_RECHNUNG MR JOIN RECHNUNG R ON R.MAHNUNGID = MR.MAHNUNGID AND "
                                 "R.ID = MR.RECHNUNGID WHERE R.ID = %1")
                      .arg(id));
    };
    rechnung(9451, "M7", 100);
    mahnen(9451, QStringLiteral("NULL"), 5, 1.2);
    EXPECT_EQ(zeile(9451), (QVariantList{"1", 100.0, 5.0, 1.2}));
    gedruckt(9451);
    mahnen(9451, QStringLiteral("NULL"), 10, 2);
    EXPECT_EQ(zeile(9451), (QVariantList{"2", 100.0, 15.0, 2.0}));
    EXPECT_EQ(
        eins(QStringLiteral("SELECT GESAMTSPESEN FROM MAHNUNG WHERE ID = (SELECT MAHNUNGID FROM RECHNUNG "
                            "WHERE ID = 9451)")),
        15.0);
    gedruckt(9451);
    mahnen(9451, QStringLiteral("NULL"), 20, 3);
    EXPECT_EQ(zeile(9451), (QVariantList{"3", 100.0, 35.0, 3.0}));
    EXPECT_EQ(eins(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE RECHNUNG = 9451")), 0);

    // the first level's fee booked at once: the second dunning asks for its own fee only
    rechnung(9452, "M8", 100);
    mahnen(9452, QStringLiteral("NULL"), 5, 0, 1);
    gedruckt(9452);
    mahnen(9452, QStringLiteral("NULL"), 10, 0, 0);
    EXPECT_EQ(zeile(9452).value(2), 10.0);
    // a dunning cancelled leaves nothing to carry: the level before counts again
    rechnung(9453, "M9", 100);
    mahnen(9453, QStringLiteral("NULL"), 5);
    im(QStringLiteral("DELETE FROM MAHNUNG_RECHNUNG WHERE RECHNUNGID = 9453"));
    mahnen(9453, QStringLiteral("'1'"), 5);
    EXPECT_EQ(zeile(9453).value(2), 5.0);
}

// Interest = rate / 100 * days / 365 * open amount, to the cent; a dunning date before the due date counts
// no days, so no negative interest lowers the debt.
TEST_F(Mahnung, InterestCountsWholeDaysAfterTheDueDateOnly)
{
    struct Fall
    {
        QDate mahndatum;
        QDate faellig;
        double prozent;
        double offen;
        double zinsen;
    };
    const Fall faelle[] = {
        {QDate(2025, 5, 1), QDate(2025, 4, 1), 4, 365, 1.20},
        {QDate(2024, 3, 31), QDate(2024, 2, 1), 10, 365, 5.90},
        {QDate(2025, 3, 1), QDate(2025, 4, 1), 4, 365, 0},
        {QDate(2025, 4, 1), QDate(2025, 4, 1), 4, 365, 0},
        {QDate(2025, 5, 1), QDate(2025, 4, 1), 0, 365, 0},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.mahndatum.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(TDMMahnung::Zinsen(fall.prozent, TDMMahnung::Verzugstage(fall.mahndatum, fall.faellig),
                                     Currency::fromDouble(fall.offen)),
                  Currency::fromDouble(fall.zinsen));
    }
    EXPECT_EQ(TDMMahnung::Verzugstage(QDate(2025, 3, 1), QDate(2025, 4, 1)), 0);
}

// The level of RECHNUNGART and the fee and rate of each level from the firm row: level 4 takes level 3's,
// level 5 (raising debt collection) and a missing row give 0.
TEST_F(Mahnung, FeeAndRateOfEveryLevel)
{
    for (auto [art, stufe] : {std::pair{"", 0}, std::pair{"1", 1}, std::pair{"2", 2}, std::pair{"3", 3},
                              std::pair{"I", 4}, std::pair{"X", 7}})
        EXPECT_EQ(TDMMahnung::StufeNummer(QString::fromLatin1(art), 7), stufe) << art;
    execute("INSERT INTO FIRMA (ID, BEZEICHNUNG, MAHNGEBUEHR_1, MAHNGEBUEHR_2, MAHNGEBUEHR_3, VERZUGSZINSEN, "
            "VERZUGSZINSEN_2, VERZUGSZINSEN_3) VALUES (9451, 7, 5, 10, 15, 4, 5, 6)");
    neu();
    dm->TAFirma->Open();
    ASSERT_TRUE(dm->TAFirma->Locate(QStringLiteral("BEZEICHNUNG"), 7));
    struct Fall
    {
        int stufe;
        double gebuehr;
        double prozent;
    };
    for (const Fall& fall :
         {Fall{0, 0, 0}, Fall{1, 5, 4}, Fall{2, 10, 5}, Fall{3, 15, 6}, Fall{4, 15, 6}, Fall{5, 0, 0}}) {
        Currency gebuehr;
        double prozent = -1;
        TDMMahnung::FirmenWerte(dm->TAFirma, fall.stufe, gebuehr, prozent);
        EXPECT_EQ(gebuehr, Currency::fromDouble(fall.gebuehr)) << fall.stufe;
        EXPECT_EQ(prozent, fall.prozent) << fall.stufe;
    }
    Currency gebuehr = Currency::fromInt(1);
    double prozent = 1;
    TDMMahnung::FirmenWerte(nullptr, 1, gebuehr, prozent);
    EXPECT_TRUE(gebuehr.isZero());
    EXPECT_EQ(prozent, 0.0);
}

// "Diesmal nicht" and lifting the block set the customer's dunning type and mark the module modified; a
// failing update shows the error handler's message and leaves the module unmodified.
TEST_F(Mahnung, TheCustomerOperationsReportAFailureAndStayUnmodified)
{
    im(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, MAHNTYP) VALUES (9461, 'M7', '3')"));
    dm->SetDiesmalNicht(QStringLiteral("M7"));
    EXPECT_EQ(eins(QStringLiteral("SELECT MAHNTYP FROM KUNDE WHERE ID = 9461")), "2");
    EXPECT_TRUE(dm->UpdatesPending());
    dm->ClearMahnsperre(QStringLiteral("M7"));
    EXPECT_EQ(eins(QStringLiteral("SELECT MAHNTYP FROM KUNDE WHERE ID = 9461")), "0");
    dm->Transaction()->Rollback();
    EXPECT_TRUE(boxes.isEmpty());

    // A number longer than the column is refused by the database.
    dm->SetDiesmalNicht(QStringLiteral("M7-zu-lange-Nummer"));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(boxes.value(0).isEmpty());
    EXPECT_FALSE(dm->UpdatesPending());
    dm->ClearMahnsperre(QStringLiteral("M7-zu-lange-Nummer"));
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_FALSE(dm->UpdatesPending());
}

// Deleting the invoices of a dunning commits them away; a failure says so.
TEST_F(Mahnung, DeletingTheInvoicesOfADunningCommits)
{
    execute("INSERT INTO RECHNUNG (ID, KUNDE, RECHNUNGSBETRAG) VALUES (9471, 'M8', 10)");
    execute("INSERT INTO MAHNUNG (ID, KUNDE) VALUES (9472, 'M8')");
    execute("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID) VALUES (9472, 9471)");
    dm->Transaction()->StartTransaction();
    EXPECT_TRUE(dm->DeleteMahnungRechnungen(9472));
    EXPECT_FALSE(dm->Transaction()->Active());
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG WHERE MAHNUNGID = 9472")),
              (QVariantList{0}));
    EXPECT_TRUE(boxes.isEmpty());
}
