// The payment posting module: the posting rules on the values of one invoice (the shortfall dialog
// replaced through ShowFehlbetrag), and on a schema database the bookings of a posting, the booking
// account, the booking text and the oldest of a run of equal open invoices.
#include "billing/core/DatenAusbuchen.h"
#include "billing/core/DatenBuchung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

#include <QDate>
#include <memory>

namespace {

// The posting module with the shortfall dialog replaced: it notes the proposal and answers as told.
class AusbuchenOhneDialog : public TDMAusbuchen
{
public:
    explicit AusbuchenOhneDialog(QObject* owner = nullptr) : TDMAusbuchen(owner) {}
    int antwort = mrOk;
    // Running count of dialog calls. Nothing resets it by itself, so a loop has to set it to 0
    // before each posting it wants to judge alone.
    int gefragt = 0;
    TFehlbetragVorschlag gezeigt;
    void ShowFehlbetrag() override
    {
        ++gefragt;
        gezeigt = Vorschlag;
        // Both flags are assigned at each call, so an earlier answer can't linger: mrCancel leaves
        // false and false, mrNo true and false.
        Post = antwort == mrOk || antwort == mrNo;
        BucheDifferenz = antwort == mrOk;
    }
};

Currency eur(double value)
{
    return Currency::fromDouble(value);
}

class Ausbuchen : public ModuleDatabaseTest
{
public:
    std::unique_ptr<AusbuchenOhneDialog> dm;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Value 2 is the one basis() also puts into MahnspesenAusbuchen: booked dunning charges
        // are written off without asking up to a limit.
        SetOption(184, QStringLiteral("2"), true);
        // Option 166 stays on N for every test here; under this value SelectRechnung with its last
        // argument true moves to the oldest of equal open invoices.
        SetOption(166, QStringLiteral("N"), true);
        dm.reset(CreateDataModule<AusbuchenOhneDialog>());
    }
    void TearDown() override
    {
        // Postings stay uncommitted in the module's transaction; rolling it back removes them, and
        // invoice IDs and numbers are free again for the next test.
        if (dm->Transaction()->Active()) dm->Transaction()->Rollback();
        dm.reset();
        ModuleDatabaseTest::TearDown();
    }
    QVariantList im(const QString& sql)
    {
        if (!dm->Transaction()->Active()) dm->Transaction()->StartTransaction();
        // Reads inside the module's own transaction and so sees rows that are not committed. The
        // values come back in one flat list, row after row.
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), sql);
    }
    // An invoice of the customer in the journal: gross amount with 20 % VAT debited to 159 on its date.
    void rechnung(int id, int rechnr, const char* kunde, double brutto, const QString& datum = "10.03.2025",
                  const char* art = "", double skonto = 0)
    {
        const double netto = brutto / 1.2;
        // The invoice row comes first because the booking below refers to its ID. DATUM and
        // FAELLIG share placeholder %4, so each test invoice is due on the day it is dated.
        im(QStringLiteral(
               "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, "
               "RECHNUNGSBETRAG, NETTOBETRAG, UST, UEBERNOMMEN, RECHNUNGART, SKONTO, SAMMELNR) "
               "VALUES (%1, 2025, 1, %2, '2025/1/%2', '%3', '%4', '%4', %5, %6, %7, 'J', '%8', %9, "
               "'0')")
               .arg(id)
               .arg(rechnr)
               .arg(QString::fromLatin1(kunde), datum)
               .arg(brutto)
               .arg(netto)
               .arg(brutto - netto)
               .arg(QString::fromLatin1(art))
               .arg(skonto));
        // Without this booking the invoice would have no debit on 159 for a payment to settle. Its
        // kind re is what buchungen() filters out.
        im(QStringLiteral("EXECUTE PROCEDURE MACHE_BUCHUNG ('re', 159, 164, '%1', 1, %2, %3, '2025/1/%4', "
                          "'Rechnung', NULL, '%5', NULL, %6, 'S')")
               .arg(datum)
               .arg(netto)
               .arg(brutto - netto)
               .arg(rechnr)
               .arg(QString::fromLatin1(kunde))
               .arg(id));
    }
    // Kind, debit, credit and gross of the invoice's main rows other than its take-over, in booking order.
    QVariantList buchungen(int id)
    {
        // HAUPTID IS NULL drops rows that belong to another booking and ISTUST = 'N' the VAT rows,
        // so a posting shows as one group of four values. Ordering by ID makes the sequence of
        // writing visible.
        return im(
            QStringLiteral("SELECT BUCHUNGSART, SOLLKTO, HABENKTO, BRUTTO FROM BUCHUNG WHERE RECHNUNG = "
                           "%1 AND BUCHUNGSART <> 're' AND HAUPTID IS NULL AND ISTUST = 'N' ORDER BY ID")
                .arg(id));
    }
    double feld(const char* name) { return dm->TAMaster->FieldByName(QString::fromLatin1(name))->AsFloat(); }
};

// The base values of the rule table: an undunned invoice of 100,00 paid in full, no cash discount.
TZahlungsWerte basis()
{
    // What is not set here keeps the default of TZahlungsWerte; row 15 counts on MahnungSaldo
    // being 0 without setting it.
    TZahlungsWerte w;
    w.Zahlung = eur(100);
    // Equal to the payment, which is rule 1. Rows for later rules move the payment or this
    // balance, or rule 1 would take them first.
    w.GesamtSaldo = eur(100);
    w.Rechnungsbetrag = eur(100);
    w.Skontobetrag = eur(100);
    w.Offen = eur(100);
    w.Gesamtbetrag = eur(100);
    w.Unberuehrt = true;
    // The payment day the cash discount rows turn on: 10 May lies after it and the discount still
    // holds, 10 April lies before it.
    w.Datum = QDate(2025, 5, 1);
    w.MahnspesenAusbuchen = QStringLiteral("2");
    w.Ust = 20;
    return w;
}

enum class Ergebnis
{
    Buchen,     // the payment only, nothing asked
    Fragen,     // the shortfall dialog
    Automatisch // the difference booked without a dialog
};

// One row of the rule table: a change to basis() and what must come out. The last three members
// stay at their defaults in Buchen rows, where no difference is compared.
struct Regel
{
    const char* name;
    std::function<void(TZahlungsWerte&)> werte;
    Ergebnis ergebnis;
    TDiffBasis basis = TDiffBasis::Saldo;
    int konto = 0;
    // Positive when the payment falls short, negative when it is too high: 100 paid on a balance
    // of 90 gives -10.
    double differenz = 0;
};

} // namespace

// One row per posting rule, in the order they are tried, with the account remaps (dunning level 155,
// without VAT 168 and 169) and the limit of the automatic difference (12,00 booked, 20,00 asks).
TEST_F(Ausbuchen, EveryPostingRuleProposesItsBasisAccountAndDifference)
{
    using B = TDiffBasis;
    using E = Ergebnis;
    // Order of the amounts: dunned balance, charges, interest, the MS, MF and MZ of the row names.
    // Rechnungsart 1 gives the invoice a dunning level, which sends the difference to account 155.
    auto gemahnt = [](TZahlungsWerte& w, double ms, double mf, double mz, bool gebucht) {
        w.MahnungSaldo = eur(ms);
        w.MahnungSpesen = eur(mf);
        w.MahnungZinsen = eur(mz);
        w.SpesenGebucht = gebucht;
        w.Rechnungsart = QStringLiteral("1");
    };
    // The order of the rules matters for the values too: a row has to miss each rule above its
    // own, so some set fields beyond the ones their rule is about. Row 11, for example, lifts
    // GesamtSaldo to 150 to get past rules 1 and 10.
    const std::vector<Regel> regeln = {
        {"1 P = G", [](TZahlungsWerte&) {}, E::Buchen},
        {"2 P = MS, Spesen nicht gebucht",
         [&](TZahlungsWerte& w) {
             gemahnt(w, 120, 10, 2, false), w.Zahlung = eur(120), w.GesamtSaldo = eur(150);
         },
         E::Buchen},
        {"3 P = MS, 184 = 2, 12,00",
         [&](TZahlungsWerte& w) {
             // Now the 12 are booked: 10 + 2 stay open after 120 is paid, small enough to go
             // without a question.
             gemahnt(w, 120, 10, 2, true), w.Zahlung = eur(120), w.GesamtSaldo = eur(150);
         },
         E::Automatisch, B::Mahnung, 155, 12},
        {"3 P = MS, 184 = 2, 20,00",
         [&](TZahlungsWerte& w) {
             // 18 + 2 = 20 is above the limit. The rows fix only that the limit lies at 12 or more
             // and below 20.
             gemahnt(w, 120, 18, 2, true), w.Zahlung = eur(120), w.GesamtSaldo = eur(150);
         },
         E::Fragen, B::Mahnung, 155, 20},
        {"4 P = MS, 184 = 3",
         [&](TZahlungsWerte& w) {
             gemahnt(w, 120, 10, 2, true), w.Zahlung = eur(120), w.GesamtSaldo = eur(150);
             w.MahnspesenAusbuchen = QStringLiteral("3");
         },
         E::Fragen, B::Mahnung, 155, 12},
        {"5 P = MS, 184 = 1",
         [&](TZahlungsWerte& w) {
             gemahnt(w, 120, 10, 2, true), w.Zahlung = eur(120), w.GesamtSaldo = eur(150);
             w.MahnspesenAusbuchen = QStringLiteral("1");
         },
         E::Buchen},
        {"6 MS < P <= MS + MF + MZ, nicht gebucht",
         [&](TZahlungsWerte& w) {
             // 125 lies between 120 and 132. As the charges were never booked, the 5 above the
             // dunned balance is an overpayment: 120 - 125 = -5.
             gemahnt(w, 120, 10, 2, false), w.Zahlung = eur(125), w.GesamtSaldo = eur(150);
         },
         E::Automatisch, B::Mahnung, 155, -5},
        {"7 P = MS + MF + MZ, gebucht",
         [&](TZahlungsWerte& w) {
             gemahnt(w, 120, 10, 2, true), w.Zahlung = eur(132), w.GesamtSaldo = eur(150);
         },
         E::Buchen},
        {"8 MS < P < MS + MF + MZ, gebucht",
         [&](TZahlungsWerte& w) {
             // The same payment with the charges booked is a shortfall instead: 132 - 125 = 7.
             gemahnt(w, 120, 10, 2, true), w.Zahlung = eur(125), w.GesamtSaldo = eur(150);
         },
         E::Fragen, B::Mahnung, 155, 7},
        {"9 P = R < MS, 184 = 2",
         [&](TZahlungsWerte& w) {
             // The 12 come from Gesamtbetrag 112 less the 100 paid, not from the dunned balance,
             // which would give 20.
             gemahnt(w, 120, 0, 0, false), w.GesamtSaldo = eur(150), w.Gesamtbetrag = eur(112);
             w.Unberuehrt = false;
         },
         E::Automatisch, B::Rechnung, 155, 12},
        {"9 P = R < MS, 184 = 3",
         [&](TZahlungsWerte& w) {
             gemahnt(w, 120, 0, 0, false), w.GesamtSaldo = eur(150), w.Gesamtbetrag = eur(112);
             w.Unberuehrt = false, w.MahnspesenAusbuchen = QStringLiteral("3");
         },
         E::Fragen, B::Rechnung, 155, 12},
        {"9 P = R < MS, 184 = 1",
         [&](TZahlungsWerte& w) {
             gemahnt(w, 120, 0, 0, false), w.GesamtSaldo = eur(150), w.Unberuehrt = false;
             w.MahnspesenAusbuchen = QStringLiteral("1");
         },
         E::Buchen},
        {"10 P = R > G", [](TZahlungsWerte& w) { w.GesamtSaldo = eur(90); }, E::Fragen, B::Saldo, 162, -10},
        {"10 P = R, O < P - 0,10",
         [](TZahlungsWerte& w) { w.GesamtSaldo = eur(150), w.Offen = eur(50), w.Unberuehrt = false; },
         E::Fragen, B::Saldo, 162, 50},
        {"11 P = R", [](TZahlungsWerte& w) { w.GesamtSaldo = eur(150); }, E::Buchen},
        {"12 G < P", [](TZahlungsWerte& w) { w.Zahlung = eur(120), w.GesamtSaldo = eur(110); }, E::Fragen,
         B::Saldo, 162, -10},
        {"12 G < P ohne Ust",
         [](TZahlungsWerte& w) { w.Zahlung = eur(120), w.GesamtSaldo = eur(110), w.Ust = 0; }, E::Fragen,
         B::Saldo, 168, -10},
        {"13 MS < P, näher am Saldo", [](TZahlungsWerte& w) { w.Zahlung = eur(80); }, E::Fragen, B::Saldo,
         162, 20},
        {"13 MS < P, näher an der Mahnung",
         [](TZahlungsWerte& w) {
             // 80 is 5 away from the dunned balance of 75 and 120 away from the total of 200. The
             // nearer one decides, and the difference is taken from the invoice amount: 100 - 80 =
             // 20.
             w.Zahlung = eur(80), w.MahnungSaldo = eur(75), w.GesamtSaldo = eur(200), w.Unberuehrt = false;
         },
         E::Fragen, B::Rechnung, 162, 20},
        {"14 MS = P",
         [](TZahlungsWerte& w) {
             w.Zahlung = eur(80), w.MahnungSaldo = eur(80), w.GesamtSaldo = eur(200), w.Unberuehrt = false;
         },
         E::Buchen},
        {"15 P = 0, MS = 0", [](TZahlungsWerte& w) { w.Zahlung = eur(0); }, E::Fragen, B::Rechnung, 162, 100},
        {"16 R < P",
         [](TZahlungsWerte& w) { w.Zahlung = eur(150), w.MahnungSaldo = eur(200), w.GesamtSaldo = eur(200); },
         E::Fragen, B::Rechnung, 155, -50},
        {"17 MS < G, Spesen gebucht, Mahnstufe",
         [&](TZahlungsWerte& w) { gemahnt(w, 90, 5, 0, true), w.Zahlung = eur(80); }, E::Fragen, B::Rechnung,
         155, 20},
        {"18 MS < G", [](TZahlungsWerte& w) { w.MahnungSaldo = eur(90), w.Zahlung = eur(80); }, E::Fragen,
         B::Mahnung, 162, 20},
        {"19 vor dem Skontodatum, Skontobetrag bezahlt",
         [](TZahlungsWerte& w) {
             // 97 is the amount after 3 % discount, paid on 1 May before 10 May, so the missing 3
             // go to the discount account without a question.
             w.Zahlung = eur(97), w.MahnungSaldo = eur(100), w.Skontobetrag = eur(97), w.Skonto = 3;
             w.SkontoDatum = QDate(2025, 5, 10);
         },
         E::Automatisch, B::Rechnung, 154, 3},
        {"19 ohne Ust",
         [](TZahlungsWerte& w) {
             w.Zahlung = eur(97), w.MahnungSaldo = eur(100), w.Skontobetrag = eur(97), w.Skonto = 3;
             w.SkontoDatum = QDate(2025, 5, 10), w.Ust = 0;
         },
         E::Automatisch, B::Rechnung, 169, 3},
        {"20 vor dem Skontodatum",
         [](TZahlungsWerte& w) {
             w.Zahlung = eur(90), w.MahnungSaldo = eur(100), w.Skontobetrag = eur(97), w.Skonto = 3;
             w.SkontoDatum = QDate(2025, 5, 10);
         },
         E::Fragen, B::Rechnung, 154, 10},
        {"21 Skontobetrag bezahlt",
         [](TZahlungsWerte& w) {
             // Right amount but too late, as the discount ended on 10 April: the same 3 on the
             // same account, now only after a question.
             w.Zahlung = eur(97), w.MahnungSaldo = eur(100), w.Skontobetrag = eur(97), w.Skonto = 3;
             w.SkontoDatum = QDate(2025, 4, 10);
         },
         E::Fragen, B::Rechnung, 154, 3},
        {"22 näher am Saldo",
         [](TZahlungsWerte& w) { w.Zahlung = eur(70), w.GesamtSaldo = eur(80), w.MahnungSaldo = eur(80); },
         E::Fragen, B::Saldo, 162, 10},
        {"23 Spesen gebucht",
         [](TZahlungsWerte& w) {
             w.Zahlung = eur(50), w.MahnungSaldo = eur(100), w.MahnungSpesen = eur(5), w.SpesenGebucht = true;
         },
         E::Fragen, B::Rechnung, 162, 50},
        {"24 sonst", [](TZahlungsWerte& w) { w.Zahlung = eur(50), w.MahnungSaldo = eur(100); }, E::Fragen,
         B::Mahnung, 162, 50},
    };
    for (const Regel& regel : regeln) {
        SCOPED_TRACE(regel.name);
        TZahlungsWerte w = basis();
        regel.werte(w);
        dm->gefragt = 0;
        // mrOk makes a Fragen row end with BucheDifferenz true like an Automatisch row, which lets
        // both share the checks below the switch.
        dm->antwort = mrOk;
        dm->AnalyseZahlung(w);
        EXPECT_TRUE(dm->Post);
        switch (regel.ergebnis) {
        case E::Buchen:
            EXPECT_EQ(dm->gefragt, 0);
            EXPECT_FALSE(dm->BucheDifferenz);
            continue;
        case E::Automatisch:
            EXPECT_EQ(dm->gefragt, 0);
            break;
        case E::Fragen:
            EXPECT_EQ(dm->gefragt, 1);
            EXPECT_EQ(int(dm->gezeigt.Basis), int(regel.basis));
            EXPECT_EQ(dm->gezeigt.MitMahnung, regel.basis == B::Mahnung);
            EXPECT_EQ(dm->gezeigt.Einzahlung, w.Zahlung);
            break;
        }
        EXPECT_TRUE(dm->BucheDifferenz);
        EXPECT_EQ(dm->DiffKonto, regel.konto);
        EXPECT_EQ(dm->Differenz, eur(regel.differenz));
        EXPECT_EQ(dm->DiffBuchungsart, QStringLiteral("eb"));
        // Only 162 and 154 carry the invoice's VAT rate; 155, 168 and 169 are booked at 0.
        EXPECT_EQ(dm->DiffUstProz, regel.konto == 162 || regel.konto == 154 ? 20.0 : 0.0);
    }
}

// The dialog's three answers: "Buchen" books difference and payment, "Nur Zahlungseingang verbuchen" the
// payment only, "Abbruch" nothing.
TEST_F(Ausbuchen, TheAnswerOfTheShortfallDialogDecidesWhatIsBooked)
{
    struct Fall
    {
        int antwort;
        bool post;
        bool differenz;
    };
    for (const Fall& fall : {Fall{mrOk, true, true}, Fall{mrNo, true, false}, Fall{mrCancel, false, false}}) {
        TZahlungsWerte w = basis();
        // 80 paid on 100 leads into the dialog by rule 13. A payment of 100 would book without
        // asking and the answer would not matter.
        w.Zahlung = eur(80);
        dm->antwort = fall.antwort;
        dm->AnalyseZahlung(w);
        EXPECT_EQ(dm->Post, fall.post);
        EXPECT_EQ(dm->BucheDifferenz, fall.differenz);
    }
}

// An exact payment books one "zz" row from the cash account onto the customer account, and the invoice's
// balance follows; a shortfall answered with "Buchen" books the "eb" difference first.
TEST_F(Ausbuchen, BuchenWritesTheDifferenceBeforeThePaymentAndTheBalanceFollows)
{
    rechnung(9301, 1, "K1", 120);
    rechnung(9302, 2, "K2", 120);
    ASSERT_TRUE(dm->SelectRechnung(2025, 1, 1, false));
    EXPECT_EQ(feld("GESAMTSALDO"), 120.0);
    EXPECT_TRUE(dm->Buchen(153, eur(120), QDate(2025, 4, 1)));
    EXPECT_EQ(buchungen(9301), (QVariantList{"zz", 153, 159, 120.0}));
    EXPECT_EQ(feld("SALDO"), 0.0);
    EXPECT_EQ(dm->gefragt, 0);

    ASSERT_TRUE(dm->SelectRechnung(2025, 1, 2, false));
    dm->antwort = mrOk;
    // 5 are missing from 120. The dialog answers mrOk, so eb 5 on 162 and zz 115 on 153 together
    // bring the balance to 0.
    EXPECT_TRUE(dm->Buchen(153, eur(115), QDate(2025, 4, 1)));
    EXPECT_EQ(dm->gefragt, 1);
    EXPECT_EQ(buchungen(9302), (QVariantList{"eb", 162, 159, 5.0, "zz", 153, 159, 115.0}));
    EXPECT_EQ(feld("SALDO"), 0.0);
    // The database's own account of the invoice is read as well, so the 0 is not just a value left
    // in TAMaster.
    EXPECT_EQ(im(QStringLiteral("SELECT SALDO FROM RECHNUNGSKONTO WHERE ID = 9302")), (QVariantList{0.0}));
    // Buchen doesn't commit; that is left to the caller.
    EXPECT_TRUE(dm->Transaction()->UpdatesPending());
}

// The total balance of an invoice counts the customer's older due invoices, not the newer ones, before and
// after a posting: one invoice proposes the same difference either way.
TEST_F(Ausbuchen, TheTotalBalanceIsTheSameBeforeAndAfterAPosting)
{
    rechnung(9311, 11, "K3", 50, QStringLiteral("01.02.2025"));
    rechnung(9312, 12, "K3", 120, QStringLiteral("01.03.2025"));
    rechnung(9313, 13, "K3", 70, QStringLiteral("01.04.2025"));
    ASSERT_TRUE(dm->SelectRechnung(2025, 1, 12, false));
    EXPECT_EQ(feld("GESAMTSALDO"), 170.0);
    dm->antwort = mrNo;
    // On this day the newest invoice is due too. It still must not count: 170 - 100 = 70, while
    // including it would give 140.
    EXPECT_TRUE(dm->Buchen(153, eur(100), QDate(2025, 4, 1)));
    EXPECT_EQ(buchungen(9312), (QVariantList{"zz", 153, 159, 100.0}));
    EXPECT_EQ(feld("GESAMTSALDO"), 70.0);
}

// 153 and 0 stand for themselves, a cash account (kind 7) too, a bank account gives its booking account;
// a bank account without one says so and gives 0, an unknown one gives 0.
TEST_F(Ausbuchen, TheBookingAccountOfEveryKindOfAccount)
{
    // The lists of accounts read committed rows.
    for (const char* sql :
         {"INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9321, '2710', 'Kassa "
          "2', "
          "7, 0)",
          "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9322, '2800', 'Bank', "
          "8, 0)",
          "INSERT INTO BANK (BLZ, BANKNAME) VALUES (12000, 'Bank Austria')",
          "INSERT INTO BANKKONTO (ID, BLZ, KTONR, KONTO, AKTIV) VALUES (9323, 12000, '111', 9322, 'J')",
          "INSERT INTO BANKKONTO (ID, BLZ, KTONR, KONTO, AKTIV) VALUES (9324, 12000, '222', NULL, 'J')"})
        execute(sql);
    // A new module after the committed rows, so its account lists are read with them.
    dm.reset(CreateDataModule<AusbuchenOhneDialog>());
    struct Fall
    {
        int konto;
        int buchungskonto;
        int meldungen;
    };
    // 9323 is a bank account and leads to 9322, its KONTO; 9324 has none there; 9399 is no row at
    // all and stays silent.
    for (const Fall& fall : {Fall{153, 153, 0}, Fall{0, 0, 0}, Fall{9321, 9321, 0}, Fall{9323, 9322, 0},
                             Fall{9324, 0, 1}, Fall{9399, 0, 0}}) {
        SCOPED_TRACE(fall.konto);
        boxes.clear();
        EXPECT_EQ(dm->GetBuchungskonto(fall.konto), fall.buchungskonto);
        EXPECT_EQ(boxes.size(), fall.meldungen);
        if (fall.meldungen > 0)
            EXPECT_TRUE(boxes.value(0).startsWith(QStringLiteral(
                "Für die angegebene Bankverbindung ist noch kein Buchhaltungskonto angelegt.")));
    }

    rechnung(9325, 25, "K4", 120);
    ASSERT_TRUE(dm->SelectRechnung(2025, 1, 25, false));
    // The refusal happens before anything is written, and the invoice stays selected: the next
    // Buchen with 9323 works without another SelectRechnung.
    EXPECT_FALSE(dm->Buchen(9324, eur(120), QDate(2025, 4, 1)));
    EXPECT_TRUE(buchungen(9325).isEmpty());
    EXPECT_TRUE(dm->Buchen(9323, eur(120), QDate(2025, 4, 1)));
    EXPECT_EQ(buchungen(9325), (QVariantList{"zz", 9322, 159, 120.0}));
    EXPECT_EQ(dm->Buchungskonto, 9322);
}

// A text of up to 40 characters is the booking's short text, a longer one its long text; a longer text
// keeps only its part from "BelNr " on. Debt collection warns and books.
TEST_F(Ausbuchen, TheBookingTextAndTheWarningOfDebtCollection)
{
    const QString lang = QStringLiteral("Zahlung laut Kontoauszug vom ersten April BelNr 4711 Huber Hans");
    struct Fall
    {
        QString text;
        QString gespeichert;
    };
    // The first text also contains BelNr but has only 15 characters and stays whole; the second
    // has 63 and is cut to 21; the third is long without BelNr and is kept.
    for (const Fall& fall :
         {Fall{QStringLiteral("Zahlung BelNr 1"), QStringLiteral("Zahlung BelNr 1")},
          Fall{lang, QStringLiteral("BelNr 4711 Huber Hans")}, Fall{QString(45, u'x'), QString(45, u'x')}}) {
        dm->SetBuchungstext(fall.text);
        EXPECT_EQ(dm->GetBuchungstext(), fall.gespeichert);
    }
    rechnung(9331, 31, "K5", 120, QStringLiteral("10.03.2025"), "I");
    ASSERT_TRUE(dm->SelectRechnung(2025, 1, 31, false));
    dm->SetBuchungstext(QStringLiteral("Kurz"));
    EXPECT_TRUE(dm->Buchen(153, eur(60), QDate(2025, 4, 1)));
    // The first 60 was posted with mrOk, which may add a difference row. The query below reads zz
    // rows only, so that has no effect on the texts.
    dm->antwort = mrNo;
    dm->SetBuchungstext(QString(45, u'y'));
    EXPECT_TRUE(dm->Buchen(153, eur(60), QDate(2025, 4, 2)));
    EXPECT_EQ(im(QStringLiteral("SELECT TEXT, BUCHUNGSTEXT FROM BUCHUNG WHERE RECHNUNG = 9331 AND "
                                "BUCHUNGSART = 'zz' ORDER BY ID")),
              (QVariantList{"Kurz", "", "", QString(45, u'y')}));
    EXPECT_EQ(boxes.count(QStringLiteral("Achtung: Inkassorechnung wird ausgebucht!\r\nRechNr:  2025/1/31")),
              2);
}

// With option 166 a payment entered for the newest of three equal open invoices goes to the oldest; a
// different amount between them ends the run.
TEST_F(Ausbuchen, AFirstOpenPaymentGoesToTheOldestOfEqualOpenInvoices)
{
    rechnung(9341, 41, "K6", 120, QStringLiteral("01.01.2025"));
    rechnung(9342, 42, "K6", 120, QStringLiteral("01.02.2025"));
    rechnung(9343, 43, "K6", 120, QStringLiteral("01.03.2025"));
    ASSERT_TRUE(dm->SelectRechnung(2025, 1, 43, true));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("ID"))->AsInteger(), 9341);

    rechnung(9344, 44, "K7", 120, QStringLiteral("01.01.2025"));
    // The 80 stands between 9344 and the two newer invoices, so the walk back from 47 ends at 46
    // although 44 has the same amount and is older.
    rechnung(9345, 45, "K7", 80, QStringLiteral("01.02.2025"));
    rechnung(9346, 46, "K7", 120, QStringLiteral("01.03.2025"));
    rechnung(9347, 47, "K7", 120, QStringLiteral("01.04.2025"));
    ASSERT_TRUE(dm->SelectRechnung(2025, 1, 47, true));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("ID"))->AsInteger(), 9346);

    // Without the first-open flag the invoice asked for stays.
    ASSERT_TRUE(dm->SelectRechnung(2025, 1, 43, false));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("ID"))->AsInteger(), 9343);
    // An unknown invoice number is reported by the return value, so it has to be checked before
    // anything is booked.
    EXPECT_FALSE(dm->SelectRechnung(2025, 1, 99, false));
}
