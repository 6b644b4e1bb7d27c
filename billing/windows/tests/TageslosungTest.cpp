// The day-takings module on its own, as the day list uses it: the filter modes, the coupling of the
// flags, billing with advances and the cash spread, and the state file of an interrupted run.
#include "billing/core/DatenKontenBasis.h"
#include "billing/windows/tests/TageslosungFixture.h"
#include "foundation/modules/ModuleRegistry.h"

#include <QTemporaryDir>

namespace tageslosung {
namespace {

class Tageslosung : public TageslosungTestBasis
{
public:
    std::unique_ptr<TDMRechnungTageslosung> dm;

    void SetUp() override
    {
        TageslosungTestBasis::SetUp();
        dm.reset(CreateDataModule<TDMRechnungTageslosung>());
        dm->SetTransaction(trans);
        dm->SetReadTransaction(trans);
        dm->Rechnungsdatum = QDate(2024, 5, 17);
        dm->Monat = 5;
        dm->Preise->SetVonMonat(1);
    }
    void TearDown() override
    {
        dm.reset();
        TageslosungTestBasis::TearDown();
    }

    template <class Zeilen> void laden(const Zeilen& zeilen)
    {
        liste(zeilen);
        dm->LoadObjekte(tagesliste);
    }
    // "VK" per row in table order: V to be billed, K cash to be booked, "-" for an unticked flag.
    QString flags()
    {
        QString text;
        for (dm->MAObjekt->First(); !dm->MAObjekt->Eof(); dm->MAObjekt->Next()) {
            if (!text.isEmpty()) text += u' ';
            text += NamedValue(dm->MAObjekt, "Verrechnen").toBool() ? u'V' : u'-';
            text += NamedValue(dm->MAObjekt, "Kassiert").toBool() ? u'K' : u'-';
        }
        return text;
    }
    void setze(const char* objekt, const char* feld, const QVariant& wert)
    {
        ASSERT_TRUE(gehe(*dm, objekt));
        dm->MAObjekt->Edit();
        SetNamed(dm->MAObjekt, feld, wert);
        dm->MAObjekt->Post();
    }
};

TEST_F(Tageslosung, TheFilterModesTickTheRowsOfCashTransferCollectionAndMonthlyCustomers)
{
    laden(kVier);
    // Both boxes start at "Nur Barzahler"; the cash customer owes 30 from before.
    EXPECT_EQ(flags(), QStringLiteral("VK -- -- --"));
    ASSERT_TRUE(gehe(*dm, "TB"));
    EXPECT_EQ(geld(dm->MAObjekt, "MONPR"), Currency::fromInt(100));
    EXPECT_EQ(geld(dm->MAObjekt, "BetragREST"), Currency::fromInt(30));
    EXPECT_EQ(geld(dm->MAObjekt, "BetragKASSA"), Currency::fromInt(130));
    EXPECT_EQ(NamedText(dm->MAObjekt, "Zart"), QStringLiteral("Bar"));
    EXPECT_EQ(geld(dm->MAObjekt, "BetragRECH"), Currency::fromInt(100));

    // Applied in turn; "Individuell" leaves what the rows have.
    const struct
    {
        const char* abrechnen;
        const char* eingang;
        const char* flags;
    } faelle[] = {
        {"Alle", "Alle", "VK VK VK VK"},
        {"alle", "keinen", "V- V- V- V-"},
        {"Keinen", "Alle", "-- -- -- --"},
        {"Nur Erlagscheinkunden", "Alle", "-- VK -- VK"},
        {"Nur Bankeinzugskunden", "Nur Barzahler", "-- -- V- --"},
        {"Nur Monatliche", "Individuell", "-- -- -- V-"},
        {"NUR BARZAHLER", "Nur Barzahler", "VK -- -- --"},
        {"Individuell", "Alle", "VK -- -- --"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.abrechnen);
        const int abrechnen = TDMRechnungTageslosung::FilterModus(QString::fromLatin1(f.abrechnen));
        const int eingang = TDMRechnungTageslosung::FilterModus(QString::fromLatin1(f.eingang));
        ASSERT_GE(abrechnen, 0);
        ASSERT_GE(eingang, 0);
        dm->SetAbrechnenFilter(abrechnen);
        dm->SetEingangFilter(eingang);
        EXPECT_EQ(flags(), QString::fromLatin1(f.flags));
    }
    EXPECT_EQ(TDMRechnungTageslosung::FilterModus(QStringLiteral("Manche")), -1);
}

TEST_F(Tageslosung, AnObjectWithNothingDueCanBeNeitherBilledNorCollected)
{
    // January was billed by the run in February.
    ASSERT_TRUE(dm->CreateRechnung(objekt("TN"), 1, Currency(), tag(2024, 2, 1), tag(2024, 2, 15), false, 5));
    dm->SetAbrechnenFilter(1);
    dm->SetEingangFilter(1);
    const Zeile zeilen[] = {{"TN", "K1", 2}, {"TU", "K1", 0}};
    laden(zeilen);
    EXPECT_EQ(flags(), QStringLiteral("-- VK"));
    ASSERT_TRUE(gehe(*dm, "TN"));
    EXPECT_EQ(geld(dm->MAObjekt, "MONPR"), Currency());
    EXPECT_EQ(geld(dm->MAObjekt, "BetragKASSA"), Currency());
}

TEST_F(Tageslosung, KassaTicksVerrechnenAndFillsBezahltAndUntickingVerrechnenClearsBoth)
{
    dm->SetAbrechnenFilter(2);
    laden(kVier);
    ASSERT_EQ(flags(), QStringLiteral("-- -- -- --"));
    setze("TB", "Kassiert", true);
    EXPECT_TRUE(NamedValue(dm->MAObjekt, "Verrechnen").toBool());
    EXPECT_EQ(geld(dm->MAObjekt, "BetragKASSA"), Currency::fromInt(130));
    setze("TB", "Verrechnen", false);
    EXPECT_FALSE(NamedValue(dm->MAObjekt, "Kassiert").toBool());
    EXPECT_EQ(geld(dm->MAObjekt, "BetragKASSA"), Currency());
    // The amount of the state file wins over arrears and amount.
    setze("TB", "BetragDATEI", 55.5);
    setze("TB", "Kassiert", true);
    EXPECT_EQ(geld(dm->MAObjekt, "BetragKASSA"), Currency::fromDouble(55.5));
    setze("TB", "Akonto", 40);
    EXPECT_EQ(geld(dm->MAObjekt, "BetragKASSA"), Currency::fromInt(70));
}

// An advance invoice only for more than 0: the amount is Akonto, else cash less arrears.
TEST_F(Tageslosung, AnAdvanceInvoiceIsWrittenOnlyForAPositiveAmountElseTheObjectIsBilledAsUsual)
{
    const struct
    {
        bool box;
        double akonto;
        double kassa;
        QVariantList rechnungen; // amount, payment, balance
        const char* text;
    } faelle[] = {
        {true, 0, 150, {120.0, 150.0, -30.0}, "Akontozahlung"},
        {false, 50, 80, {50.0, 80.0, -30.0}, "Akontozahlung"},
        // Less cash than arrears: the normal invoice.
        {true, 0, 20, {100.0, 20.0, 80.0}, "Leistung 77011"},
        {true, -10, 20, {100.0, 20.0, 80.0}, "Leistung 77011"},
    };
    const Zeile zeilen[] = {{"TB", "KB", 2}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.kassa);
        if (!trans->Active()) trans->StartTransaction();
        laden(zeilen);
        dm->AkontoZahlung = f.box;
        setze("TB", "Akonto", f.akonto);
        setze("TB", "BetragKASSA", f.kassa);
        dm->AbrechnenAlle();
        EXPECT_EQ(rechnungen("TB"), f.rechnungen);
        EXPECT_EQ(
            seenOne(QStringLiteral("SELECT LA.TARIFBEZ FROM LEISTUNGSABRECHNUNG LA JOIN OBJEKTABRECHNUNG "
                                   "OA ON OA.RECHNUNG = LA.RECHNUNG WHERE OA.OBJEKT = 'TB'")),
            QVariant(QString::fromUtf8(f.text)));
        EXPECT_TRUE(dm->UpdatesPending());
        trans->Rollback();
    }
}

TEST_F(Tageslosung, TheCashIsSpreadOverTheNewInvoicesInTurnAndTheLastTakesTheRest)
{
    dm->SetAbrechnenFilter(1);
    dm->SetEingangFilter(1);
    const Zeile zeilen[] = {{"TZ", "KB", 2}, {"TD", "KB", 2}};
    laden(zeilen);
    setze("TZ", "BetragKASSA", 250);
    setze("TZ", "BelegNr", QStringLiteral("Q-17"));
    setze("TD", "BetragKASSA", 250);
    dm->AbrechnenAlle();
    EXPECT_EQ(rechnungen("TZ"), (QVariantList{100.0, 100.0, 0.0, 80.0, 150.0, -70.0}));
    EXPECT_EQ(rechnungen("TD"), (QVariantList{100.0, 100.0, 0.0, 80.0, 80.0, 0.0, 200.0, 70.0, 130.0}));
    // On the default cash account with the voucher as text.
    EXPECT_EQ(seen(QStringLiteral(
                  "SELECT DISTINCT B.SOLLKTO, B.TEXT FROM BUCHUNG B JOIN OBJEKTABRECHNUNG "
                  "OA ON OA.RECHNUNG = B.RECHNUNG WHERE OA.OBJEKT = 'TZ' AND B.BUCHUNGSART = 'zz'")),
              (QVariantList{153, QStringLiteral("Q-17")}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(Tageslosung, AFailedPostingIsReportedAndTheRunGoesOnWithTheEmployeesAccounts)
{
    dm->SetAbrechnenFilter(1);
    dm->SetEingangFilter(1);
    const Zeile zeilen[] = {{"TB", "KB", 2, 0, "F"}, {"TU", "K1", 2, 0, "A"}};
    laden(zeilen);
    dm->AbrechnenAlle();
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Rechnung konnte nicht ausgebucht werden.\nHabenkonto der Kontoart "
                                         "BANK muss einer Bankverbindung zugeordnet sein!")});
    EXPECT_EQ(rechnungen("TB"), (QVariantList{100.0, QVariant(), 100.0}));
    // The next row is billed on its employee's revenue account and paid into his cash account.
    EXPECT_EQ(rechnungen("TU"), (QVariantList{100.0, 100.0, 0.0}));
    EXPECT_EQ(
        seen(QStringLiteral("SELECT DISTINCT B.SOLLKTO FROM BUCHUNG B JOIN OBJEKTABRECHNUNG OA ON "
                            "OA.RECHNUNG = B.RECHNUNG WHERE OA.OBJEKT = 'TU' AND B.BUCHUNGSART = 'zz'")),
        QVariantList{7990});
    EXPECT_EQ(seen(QStringLiteral(
                  "SELECT DISTINCT LA.KONTONAME FROM LEISTUNGSABRECHNUNG LA JOIN OBJEKTABRECHNUNG OA "
                  "ON OA.RECHNUNG = LA.RECHNUNG WHERE OA.OBJEKT = 'TU'")),
              QVariantList{7993});
}

TEST_F(Tageslosung, AnErrorOfTheInvoiceCreationEndsTheRunAndKeepsTheRowsBilledBefore)
{
    dm->SetAbrechnenFilter(1);
    dm->SetEingangFilter(2);
    const Zeile zeilen[] = {{"TB", "KB", 2}, {"BX", "KB", 2}, {"TU", "K1", 0}};
    laden(zeilen);
    EXPECT_ANY_THROW(dm->AbrechnenAlle());
    EXPECT_EQ(rechnungen("TB").value(0), 100.0);
    EXPECT_TRUE(rechnungen("TU").isEmpty());
}

// The ".vx1" of the day list as its exchange writer writes it.
QByteArray zustandsDatei()
{
    return QByteArray("\"OBJEKT\";\"EintragNr\";\"MONPR\";\"BetragKASSA\";\"BetragREST\";\"Kassiert\";"
                      "\"VERrechnen\";\"BetragRECH\";\"BelegNr\";\"\";\r\n"
                      "\"TB\";2;100,00;95,50;12,25;Wahr;Wahr;100,00;\"Q-1\";\"\";\r\n"
                      "\"TU\";1;100,00;0;100;Falsch;Wahr;100;\"\";\"\";\r\n"
                      "\"TE\";2;;;;;;;\"Q-3\";\"\";\r\n"
                      "\"TM\";2;80,00;1.5;x;Ja;Falsch;0;\"\";\"\";\r\n"
                      "\"XX\";2;1;1;1;Wahr;Wahr;1;\"\";\"\";\r\n");
}

TEST_F(Tageslosung, TheStateFileRemovesRowsOfEarlierRunsAndRestoresThoseOfThisOne)
{
    QTemporaryDir dir;
    // The day list's set "tag.2024.vx1" in a dotted folder: the folder's dot does not cut the name.
    QDir(dir.path()).mkdir(QStringLiteral("mai.2024"));
    const QString satz = dir.filePath(QStringLiteral("mai.2024/tag.vx1"));
    {
        QFile f(satz);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zustandsDatei());
    }
    // TN was billed before: nothing is due now.
    ASSERT_TRUE(dm->CreateRechnung(objekt("TN"), 5, Currency(), tag(2024, 5, 1), tag(2024, 5, 15), false, 5));
    dm->SetAbrechnenFilter(1);
    dm->SetEingangFilter(1);
    const Zeile zeilen[] = {{"TB", "KB", 2, 0, "", 2},
                            {"TU", "K1", 0, 0, "", 1},
                            {"TE", "KE", 1, 0, "", 2},
                            {"TM", "K1", 0, 1, "", 2},
                            {"TN", "K1", 0, 0, "", 2}};
    {
        QFile f(dir.filePath(QStringLiteral("mai.2024/tag.vx1")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\"TN\";2;100,00;0;0;Falsch;Wahr;100,00;\"\";\"\";\r\n");
    }

    // Entry number 1: only TU belongs to this run; the others go.
    laden(zeilen);
    dm->LoadStateFile(satz, 1);
    QStringList nummern;
    for (dm->MAObjekt->First(); !dm->MAObjekt->Eof(); dm->MAObjekt->Next())
        nummern << NamedText(dm->MAObjekt, "NUMMER");
    EXPECT_EQ(nummern, QStringList{QStringLiteral("TU")});
    EXPECT_FALSE(NamedValue(dm->MAObjekt, "Kassiert").toBool());
    EXPECT_EQ(geld(dm->MAObjekt, "BetragKASSA"), Currency());

    // Entry number 2.
    laden(zeilen);
    dm->LoadStateFile(satz, 2);
    ASSERT_TRUE(gehe(*dm, "TB"));
    EXPECT_EQ(geld(dm->MAObjekt, "BetragKASSA"), Currency::fromDouble(95.5));
    EXPECT_EQ(geld(dm->MAObjekt, "BetragDATEI"), Currency::fromDouble(95.5));
    EXPECT_EQ(geld(dm->MAObjekt, "BetragREST"), Currency::fromDouble(12.25));
    EXPECT_EQ(NamedText(dm->MAObjekt, "BelegNr"), QStringLiteral("Q-1"));
    EXPECT_FALSE(NamedValue(dm->MAObjekt, "IstAbgerechnet").toBool());
    ASSERT_TRUE(gehe(*dm, "TE"));
    EXPECT_EQ(NamedText(dm->MAObjekt, "BelegNr"), QStringLiteral("Q-3"));
    EXPECT_TRUE(NamedValue(dm->MAObjekt, "Kassiert").toBool());
    // Bad values leave the fields as they were; a boolean other than "Wahr" is false.
    ASSERT_TRUE(gehe(*dm, "TM"));
    EXPECT_EQ(geld(dm->MAObjekt, "BetragREST"), Currency());
    EXPECT_FALSE(NamedValue(dm->MAObjekt, "Kassiert").toBool());
    EXPECT_FALSE(NamedValue(dm->MAObjekt, "Verrechnen").toBool());
    // Billed in this run before: marked and skipped.
    ASSERT_TRUE(gehe(*dm, "TN"));
    EXPECT_TRUE(NamedValue(dm->MAObjekt, "IstAbgerechnet").toBool());
    EXPECT_FALSE(dm->Laden());

    // The values go back into the day list.
    dm->WriteBackObjekte(tagesliste);
    ASSERT_TRUE(tagesliste.Locate(QStringLiteral("OBJEKT"), QStringLiteral("TB")));
    EXPECT_EQ(geld(&tagesliste, "BetragKASSA"), Currency::fromDouble(95.5));
    EXPECT_TRUE(NamedValue(tagesliste, "Verrechnen").toBool());
    EXPECT_EQ(NamedText(tagesliste, "BelegNr"), QStringLiteral("Q-1"));
    EXPECT_EQ(geld(&tagesliste, "BetragRECH"), Currency::fromInt(100));
    // A voucher longer than the day list keeps is cut to its length instead of losing the write-back.
    setze("TB", "BelegNr", QStringLiteral("1234567890123456789012345678901234567890"));
    dm->WriteBackObjekte(tagesliste);
    ASSERT_TRUE(tagesliste.Locate(QStringLiteral("OBJEKT"), QStringLiteral("TB")));
    EXPECT_EQ(NamedText(tagesliste, "BelegNr"), QStringLiteral("123456789012345678901234567890"));
}

TEST_F(Tageslosung, NoStateIsReadForAnEntryNumberOfZeroOrWithoutAFile)
{
    laden(kVier);
    dm->ReadStateBytes(zustandsDatei(), 0);
    dm->LoadStateFile(QStringLiteral("/nirgends/tag.vx1"), 2);
    EXPECT_EQ(dm->MAObjekt->RecordCount(), 4);
    ASSERT_TRUE(gehe(*dm, "TB"));
    EXPECT_EQ(geld(dm->MAObjekt, "BetragKASSA"), Currency::fromInt(130));
    EXPECT_EQ(TDMRechnungTageslosung::StateBasis(QStringLiteral("/a.b/c.d.vx1")), QStringLiteral("/a.b/c"));
    EXPECT_EQ(TDMRechnungTageslosung::StateBasis(QStringLiteral("c:\\a.b\\liste")),
              QStringLiteral("c:\\a.b\\liste"));
}

} // namespace
} // namespace tageslosung
