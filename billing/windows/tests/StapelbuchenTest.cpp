// Batch booking through its module on a real database: voucher series, the kinds' signs, accounts and
// dates, the two-step supplier booking, the all-or-nothing split list and the learned rules.
#include "billing/core/DatenBuchkonto.h"
#include "billing/windows/DatenStapelbuchen.h"
#include "billing/windows/FormBasisJournal.h"
#include "billing/windows/FormStapelbuchen.h"
#include "billing/windows/FrameBuchFIBU.h"
#include "billing/windows/FrameKontoname.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/ERuVexaError.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Checks batch booking on two levels that share one set of accounts, one supplier and two voucher
// counters. The first fixture fills lines by hand and passes them to the data module; the second
// drives the window's fields and keys, which work on a module of the window's own. In both, the
// debit and credit accounts are the current rows of SollKonto and HabenKonto and not part of the
// line, so they must be located before a booking. Results are read as committed rows, hence after
// Save or SaveChanges.
QString sb(const char* text)
{
    return QString::fromUtf8(text);
}

class Stapelbuchen : public KontoFensterFixture
{
public:
    std::unique_ptr<TDMStapelbuchen> dm;

    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        // Account 7000 carries 20 percent and VAT account 157, while 3300 has no VAT account. The
        // ER counter stands at 16 for 2025 and at 90 for 2024, so a test can tell whether the
        // right year was used.
        for (const char* sql : {
                 "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO, AKTIV) "
                 "VALUES "
                 "(7000, '7000', 'Material', 3, 20, 157, 'J')",
                 "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, AKTIV) VALUES (3300, "
                 "'3300', "
                 "'Lieferanten', 5, 0, 'J')",
                 "EXECUTE PROCEDURE INSERT_ADRESSBUCH (8001, 'Holzhandel Maier', 'Lieferant')",
                 "INSERT INTO BELEGNUMMERN (ID, TYP, KZ, JAHR, LFDNR) VALUES (8101, 1, 'ER', 2025, 16)",
                 "INSERT INTO BELEGNUMMERN (ID, TYP, KZ, JAHR, LFDNR) VALUES (8102, 1, 'ER', 2024, 90)",
             })
            KontoFensterFixture::exec(sql);
        dm.reset(CreateDataModule<TDMStapelbuchen>());
        // The booking date also picks the year of the voucher counter, here 2025.
        dm->SetDatum(QDate(2025, 3, 10));
        dm->SetFirma(1);
    }
    void TearDown() override
    {
        dm.reset();
        KontoFensterFixture::TearDown();
    }

    // Moves the module's two account datasets; bookings and split lines made afterwards take these
    // accounts until the next call or until a kind or rule moves them.
    void konten(int Soll, int Haben)
    {
        ASSERT_TRUE(dm->SollKonto->LocateKonto(Soll));
        ASSERT_TRUE(dm->HabenKonto->LocateKonto(Haben));
    }
    // Ust is the VAT amount contained in the gross, not a rate: gross 12 with Ust 2 is a net of
    // 10. Fields not set here keep the defaults of TStapelZeile, and the accounts are not part of
    // the line.
    static TStapelZeile zeile(const char* Text, const char* Art, double Brutto, double Ust = 0)
    {
        TStapelZeile z;
        z.Text = sb(Text);
        z.Buchungsart = sb(Art);
        z.Brutto = Currency::fromDouble(Brutto);
        z.Ust = Currency::fromDouble(Ust);
        return z;
    }
    // "day.month:debit:credit:net:VAT:gross:voucher" of the committed main rows of the text, by ID.
    QStringList gebucht(const char* Text)
    {
        // Text goes straight into the quoted SQL literal, so it must hold no apostrophe. The casts
        // fix two decimals, which keeps the strings comparable, and COALESCE is needed because one
        // null voucher would turn the whole joined line into null.
        QStringList list;
        for (const QVariant& v :
             committed(sb("SELECT EXTRACT(DAY FROM DATUM) || '.' || EXTRACT(MONTH FROM DATUM) || '.' || "
                          "EXTRACT(YEAR "
                          "FROM DATUM) || ':' || SOLLKTO || ':' || HABENKTO || ':' || CAST(BETRAG AS "
                          "NUMERIC(9,2)) || ':' "
                          "|| CAST(UST AS NUMERIC(9,2)) || ':' || CAST(BRUTTO AS NUMERIC(9,2)) || ':' || "
                          "COALESCE(NULLIF(BELEGNR, ''), "
                          "'-') FROM BUCHUNG WHERE ISTUST = 'N' AND TEXT = '%1' ORDER BY ID")
                           .arg(sb(Text))))
            list << v.toString();
        return list;
    }
};

} // namespace

TEST_F(Stapelbuchen, AVoucherSeriesNumberIsBookedOnlyForDigitsAndRaisesTheYearsNumberOnlyUpwards)
{
    konten(7000, 153);
    struct Fall
    {
        const char* Text;
        const char* Kz;
        const char* Nr;
        const char* Beleg;
    } faelle[] = {
        {"Eins", "ER", "17", "ER17"}, {"Zwei", "ER", "15", "ER15"}, {"Drei", "ER", "17a", "-"},
        {"Vier", "ER", "", "ER"},     {"Fuenf", "KA", "3", "KA3"},
    };
    // The counter starts at 16 for 2025. "17" raises it to 17, the later "15" is booked as ER15
    // but does not lower it, and "17a" is booked without any voucher. KA has no counter yet, so
    // "3" creates one.
    for (const Fall& f : faelle) {
        TStapelZeile z = zeile(f.Text, "ER", 12, 2);
        z.BelegKZ = sb(f.Kz);
        z.Beleg = sb(f.Nr);
        EXPECT_TRUE(dm->Buche(z)) << f.Text;
    }
    dm->Save();
    for (const Fall& f : faelle)
        EXPECT_TRUE(gebucht(f.Text).value(0).endsWith(u':' + sb(f.Beleg)))
            << f.Text << " " << gebucht(f.Text).value(0).toStdString();
    // The row of 2024 must still stand at 90, as the bookings are dated 2025.
    EXPECT_EQ(
        committed(
            sb("SELECT KZ || ':' || JAHR || ':' || LFDNR || ':' || TYP FROM BELEGNUMMERN ORDER BY JAHR, KZ")),
        (QVariantList{sb("ER:2024:90:1"), sb("ER:2025:17:1"), sb("KA:2025:3:1")}));
}

TEST_F(Stapelbuchen, ClosingAndOpeningBookingsTakeTheirFixedAccountDateAndNoVat)
{
    // Only the debit side is located; the credit account has to come from SetBuchungsart, 174 for
    // SB and 173 for EB.
    ASSERT_TRUE(dm->SollKonto->LocateKonto(153));
    EXPECT_TRUE(dm->SetBuchungsart(sb("SB"), 2025));
    // The VAT of 83.33 is passed on purpose: the stored line must show VAT 0.00 and the full 500
    // as net, negated for SB.
    EXPECT_TRUE(dm->Buche(zeile("Schluss", "SB", 500, 83.33)));
    EXPECT_TRUE(dm->SetBuchungsart(sb("EB"), 2025));
    EXPECT_TRUE(dm->Buche(zeile("Eroeffnung", "EB", 300, 50)));
    // ER returns false where SB and EB return true, so the result tells the ordinary kind from the
    // two with fixed values.
    EXPECT_FALSE(dm->SetBuchungsart(sb("ER"), 2025));
    dm->Save();
    EXPECT_EQ(gebucht("Schluss"), QStringList{sb("31.12.2025:153:174:-500.00:0.00:-500.00:-")});
    EXPECT_EQ(gebucht("Eroeffnung"), QStringList{sb("1.1.2025:153:173:300.00:0.00:300.00:-")});
}

TEST_F(Stapelbuchen, KindsNegateExchangeOrSplitOverTheSupplierAccount)
{
    konten(7000, 153);
    // AR negates all three amounts: gross 120 less VAT 20 gives net 100, stored as -100, -20 and
    // -120.
    EXPECT_TRUE(dm->Buche(zeile("Ausgang", "AR", 120, 20)));
    EXPECT_TRUE(dm->Buche(zeile("Einlage", "PE", 60, 0)));
    EXPECT_TRUE(dm->Buche(zeile("Umbuchung", "UB", 30, 0)));
    // LV needs more than the other kinds: the account in between, the delivery date and the
    // supplier.
    TStapelZeile lv = zeile("Lieferung", "LV", 120, 20);
    lv.Zwischenkonto = 3300;
    lv.Lieferdatum = QDate(2025, 3, 1);
    lv.Lieferant = 8001;
    EXPECT_TRUE(dm->Buche(lv));
    dm->Save();
    EXPECT_EQ(gebucht("Ausgang"), QStringList{sb("10.3.2025:7000:153:-100.00:-20.00:-120.00:-")});
    EXPECT_EQ(gebucht("Einlage"), QStringList{sb("10.3.2025:7000:153:-60.00:0.00:-60.00:-")});
    // The credit frame's account goes on the debit side.
    EXPECT_EQ(gebucht("Umbuchung"), QStringList{sb("10.3.2025:153:7000:30.00:0.00:30.00:-")});
    // The first step is dated with the delivery and books net 100 plus VAT 20 from 7000 to 3300.
    // The second is dated with the booking and clears the full 120 from 3300 to 153 without VAT.
    EXPECT_EQ(gebucht("Lieferung"), (QStringList{sb("1.3.2025:7000:3300:100.00:20.00:120.00:-"),
                                                 sb("10.3.2025:3300:153:120.00:0.00:120.00:-")}));
    // Both steps carry the supplier, so one line gives two main rows; the VAT rows are left out by
    // ISTUST.
    EXPECT_EQ(committed(sb("SELECT COUNT(*) FROM BUCHUNG WHERE ADRBUCH = 8001 AND ISTUST = 'N'")),
              QVariantList{2});
}

// A split list whose second line books nothing or fails leaves no booking of the three, keeps its lines and
// says why.
TEST_F(Stapelbuchen, ASplitListIsBookedAllOrNothing)
{
    // The faulty line stands second, so the first is already booked when it fails and has to be
    // taken back, and the third must not follow. A null Grund means that only some message is
    // required, not a certain wording.
    struct Fall
    {
        const char* Name;
        int Soll2;
        int Haben2;
        double Ust2;
        const char* Grund;
    } faelle[] = {
        {"equal accounts", 153, 153, 0,
         "Buchung wurde nicht durchgeführt: Soll- und Habenkonto gleich oder Betrag 0"},
        {"no VAT account", 153, 164, 5, nullptr},
    };
    for (const Fall& f : faelle) {
        // Each case starts with an empty list, because a failed run keeps its three lines.
        dm->TASplitBuchung->Open();
        dm->TASplitBuchung->EmptyTable();
        konten(7000, 153);
        // A split line takes over the accounts located at this moment, which is why konten runs
        // before each of the three calls.
        dm->AddSplitBuchung(zeile("Teil eins", "ER", 60, 10));
        konten(f.Soll2, f.Haben2);
        dm->AddSplitBuchung(zeile("Teil zwei", "ER", 30, f.Ust2));
        konten(7000, 153);
        dm->AddSplitBuchung(zeile("Teil drei", "ER", 12, 2));
        try {
            dm->BucheSplit();
            ADD_FAILURE() << f.Name << ": gebucht";
        } catch (const ERuVexaError& e) {
            if (f.Grund)
                EXPECT_EQ(e.message(), sb(f.Grund)) << f.Name;
            else
                EXPECT_FALSE(e.message().isEmpty()) << f.Name;
        }
        EXPECT_EQ(dm->TASplitBuchung->RecordCount(), 3) << f.Name;
        // Saving after the failure proves that no partial booking was left waiting in the
        // transaction. The count has no ISTUST condition, so a stray VAT row would show up too.
        dm->Save();
        EXPECT_EQ(committed(sb("SELECT COUNT(*) FROM BUCHUNG")), QVariantList{0}) << f.Name;
    }

    // Corrected, the list goes in at once and empties.
    dm->TASplitBuchung->First();
    // The list still holds the lines of the last case; its second line has debit 153, credit 164
    // and VAT 5.
    dm->TASplitBuchung->Next();
    dm->TASplitBuchung->Edit();
    // The line carries its own accounts, so the change is made in its fields and not through
    // SollKonto. Account 7000 has a VAT account, which the VAT of 5 needs.
    SetNamed(dm->TASplitBuchung, "SollKto", 7000);
    SetNamed(dm->TASplitBuchung, "Ust", 5.0);
    dm->TASplitBuchung->Post();
    dm->BucheSplit();
    EXPECT_EQ(dm->TASplitBuchung->RecordCount(), 0);
    dm->Save();
    // Split bookings are stored with "SP:" before their text and in the order of the list.
    EXPECT_EQ(committed(sb("SELECT TEXT FROM BUCHUNG WHERE ISTUST = 'N' ORDER BY ID")),
              (QVariantList{sb("SP:Teil eins"), sb("SP:Teil zwei"), sb("SP:Teil drei")}));
}

TEST_F(Stapelbuchen, BookingsTeachRulesThatProposeTheAccountSupplierKindAndAmount)
{
    konten(7000, 153);
    // A sixth of the gross is the VAT contained at 20 percent: 120 / 6 = 20 on a net of 100.
    for (double brutto : {100.0, 110.0, 120.0}) {
        TStapelZeile z = zeile("Heizöl Lieferung", "ER", brutto, brutto / 6);
        z.Lieferant = 8001;
        ASSERT_TRUE(dm->Buche(z));
    }
    // Another account for another word, booked once.
    konten(164, 153);
    ASSERT_TRUE(dm->Buche(zeile("Kehrung Lieferung", "AR", 50, 0)));

    // The debit account is moved away from 7000 first, so that finding 7000 afterwards proves that
    // the rule has moved it.
    konten(164, 153);
    // The word is searched in small letters although it was booked with a capital H, so the match
    // ignores case. A hit leaves the rule as the current row of TABuchungsregel and moves
    // SollKonto to its account.
    EXPECT_TRUE(dm->SucheBuchungsregel(2, sb("ER"), sb("heizöl")));
    EXPECT_EQ(NamedValue(dm->SollKonto->TAMaster, "ID").toInt(), 7000);
    EXPECT_EQ(NamedValue(dm->TABuchungsregel, "ADRBUCH").toInt(), 8001);
    EXPECT_EQ(NamedText(dm->TABuchungsregel, "BUCHUNGSART"), sb("ER"));
    // The rule holds the amount of the last booking, 120, not the average of 110.
    EXPECT_DOUBLE_EQ(NamedValue(dm->TABuchungsregel, "BETRAG").toDouble(), 120.0);
    EXPECT_EQ(NamedText(dm->TABuchungsregel, "STRINGTERM"), sb("heizöl"));

    // "Lieferung" was booked on both accounts: the rule booked most often wins.
    EXPECT_TRUE(dm->SucheBuchungsregel(2, QString(), sb("Lieferung")));
    EXPECT_EQ(NamedValue(dm->SollKonto->TAMaster, "ID").toInt(), 7000);
    // A word never booked proposes nothing; a quote in the text cannot break the search.
    EXPECT_FALSE(dm->SucheBuchungsregel(2, QString(), sb("Rauchfang')) OR (1=1")));
}

namespace {

class StapelbuchenFenster : public Stapelbuchen
{
public:
    TFOStapelbuchen* w = nullptr;

    void SetUp() override
    {
        Stapelbuchen::SetUp();
        // The answer that message boxes of the window get; a test that wants a refusal changes it
        // before the click that raises the box.
        answer = mrYes;
        w = qobject_cast<TFOStapelbuchen*>(CreateWindowOfClass(sb("TFOStapelbuchen"), nullptr));
        // A failed assertion ends SetUp, but TearDown still runs; that is why TearDown tests w for
        // null.
        ASSERT_TRUE(w);
        w->show();
        w->EDDatum->SetDate(QDate(2025, 3, 10));
        // Called by hand so that the module's date follows the field, which the later proposals
        // and bookings depend on.
        w->EDDatumChange();
        w->EDFirma->SetText(sb("1"));
    }
    void TearDown() override
    {
        if (w) {
            // Has to be set before CancelChanges, so that discarding the changes left by a test
            // does not stop at a question.
            w->Module()->SkipUndoQuestion = true;
            w->CancelChanges();
            // Copied before the window is deleted, because w->Journal can't be read afterwards.
            // The QPointer turns null by itself once the journal is destroyed.
            QPointer<TFOBasisJournal> journal = w->Journal;
            delete w;
            // The journal goes in the event loop after its window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(journal.isNull());
        }
        UnregisterWindowClass(sb("TFOStapelbuchen"));
        Stapelbuchen::TearDown();
    }
    // Selects the entry that begins with the code, so "ER" picks "ER - Eingangsrechnung". A code
    // without an entry leaves the selection as it is.
    void art(const char* Code)
    {
        for (const QString& t : TFOStapelbuchen::Buchungsarten())
            if (t.startsWith(sb(Code))) w->EDBuchungsart->setCurrentText(t);
    }
    // UpdateUst is called by hand after the value is set. It works with the rate in the frame, so
    // the account that brings the rate has to be chosen first.
    void betrag(double Wert)
    {
        w->FRBuchFIBU->EDBetrag->SetValue(Wert);
        w->FRBuchFIBU->UpdateUst();
    }
};

} // namespace

TEST_F(StapelbuchenFenster, ASupplierInvoiceBooksInTwoStepsOverTheSupplierAccount)
{
    EXPECT_EQ(w->windowTitle().left(12), sb("Stapelbuchen"));
    ASSERT_TRUE(w->Journal);
    EXPECT_TRUE(w->Journal->isVisible());
    // The kind comes first, because it shows the account in between and the delivery date that are
    // filled below.
    art("LV");
    EXPECT_TRUE(w->FRZwischenkonto->isVisible());
    EXPECT_TRUE(w->EDLieferdatum->isVisible());
    ASSERT_TRUE(w->FRHabenkonto->SetKontoID(153));
    ASSERT_TRUE(w->FRZwischenkonto->SetKontoID(3300));
    ASSERT_TRUE(w->FRBuchFIBU->FRKonto->SetKontoID(7000));
    // The rate is not typed: choosing account 7000 fills in its 20 percent.
    EXPECT_EQ(w->FRBuchFIBU->EDUstProz->currentText(), sb("20"));
    w->EDLieferdatum->SetDate(QDate(2025, 3, 1));
    w->EDLieferant->SetText(sb("Holzhandel Maier"));
    w->EDText->SetText(sb("Brennholz"));
    w->EDBelegnummer->SetText(sb("ER"));
    // Leaving the series field proposes the next number of the booking year: 16 for 2025 gives 17,
    // whereas the counter of 2024 would give 91.
    w->EDBelegnummerExit();
    EXPECT_EQ(w->EDBeleg->text(), sb("17"));
    // The other fields are filled by now, so the missing amount alone keeps the button disabled.
    EXPECT_FALSE(w->FRBuchFIBU->BtnOK->isEnabled());
    betrag(120);
    // 20 percent contained in 120 is 120 * 20 / 120 = 20.
    EXPECT_DOUBLE_EQ(w->FRBuchFIBU->EDUst->Value(), 20.0);
    EXPECT_TRUE(w->FRBuchFIBU->BtnOK->isEnabled());
    w->resize(1340, 720);
    QApplication::processEvents();
    const QStringList fehler = faultsAndScreenshot(w, sb("Stapelbuchen"));
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();

    w->FRBuchFIBU->BtnOK->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // An emptied text field is the sign that the line was accepted; a refused line stays for
    // correction.
    EXPECT_TRUE(w->EDText->Text().isEmpty());
    w->SaveChanges();
    EXPECT_EQ(gebucht("Brennholz"), (QStringList{sb("1.3.2025:7000:3300:100.00:20.00:120.00:ER17"),
                                                 sb("10.3.2025:3300:153:120.00:0.00:120.00:ER17")}));
    // The two rows share one voucher, so the counter goes up by one only, from 16 to 17.
    EXPECT_EQ(committed(sb("SELECT LFDNR FROM BELEGNUMMERN WHERE KZ = 'ER' AND JAHR = 2025")),
              QVariantList{17});
}

TEST_F(StapelbuchenFenster, TheCustomerAccountQuestionAndAnUnknownSupplierStopTheBooking)
{
    art("ER");
    // Account 159 is what raises the question about the customer account; the second half uses
    // 153, which does not.
    ASSERT_TRUE(w->FRHabenkonto->SetKontoID(159));
    ASSERT_TRUE(w->FRBuchFIBU->FRKonto->SetKontoID(7000));
    w->EDText->SetText(sb("Kunde direkt"));
    betrag(12);
    answer = mrNo;
    w->FRBuchFIBU->BtnOK->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(sb("ACHTUNG: Eine direkte Buchung auf das Kundenkonto")));
    // After "No" the input stays as it was, so the same line can be sent again without typing.
    EXPECT_EQ(w->EDText->Text(), sb("Kunde direkt"));
    answer = mrYes;
    w->FRBuchFIBU->BtnOK->click();
    w->SaveChanges();
    // Exactly one row: the refused click must not have booked anything that SaveChanges would then
    // commit.
    EXPECT_EQ(gebucht("Kunde direkt").size(), 1);

    // Emptied so that the comparison below sees the supplier message alone.
    boxes.clear();
    ASSERT_TRUE(w->FRHabenkonto->SetKontoID(153));
    w->EDText->SetText(sb("Unbekannt"));
    w->EDLieferant->SetText(sb("Niemand GmbH"));
    betrag(12);
    w->FRBuchFIBU->BtnOK->click();
    EXPECT_EQ(boxes, QStringList{sb("Lieferant konnte nicht gefunden werden !")});
    w->SaveChanges();
    EXPECT_TRUE(gebucht("Unbekannt").isEmpty());
}

TEST_F(StapelbuchenFenster, ADepositRuleAmountIsShownNegatedOnceAfterTwoPasses)
{
    ASSERT_TRUE(w->Module()->SollKonto->LocateKonto(7000));
    ASSERT_TRUE(w->Module()->HabenKonto->LocateKonto(153));
    TStapelZeile z = zeile("Einlage Sparbuch", "PE", 200, 0);
    // Booking a deposit stores 200 as -200 and teaches the rule that is proposed below.
    ASSERT_TRUE(w->Module()->Buche(z));
    art("PE");
    // Set to another account so that the return to 7000 can only come from the rule.
    ASSERT_TRUE(w->FRBuchFIBU->FRKonto->SetKontoID(164));
    w->EDText->SetText(sb("Sparbuch"));
    w->SchlageRegelVor(2);
    EXPECT_EQ(NamedValue(w->Module()->SollKonto->TAMaster, "ID").toInt(), 7000);
    const double erster = w->FRBuchFIBU->EDBetrag->Value();
    EXPECT_DOUBLE_EQ(erster, -NamedValue(w->Module()->TABuchungsregel, "BETRAG").toDouble());
    // With zero the comparison above would hold without any negation, as 0 equals -0.
    EXPECT_NE(erster, 0.0);
    // The second pass must start again from the rule's amount; negating the value already in the
    // field would flip the sign back.
    w->SchlageRegelVor(2);
    EXPECT_DOUBLE_EQ(w->FRBuchFIBU->EDBetrag->Value(), erster);
}

TEST_F(StapelbuchenFenster, ATypedTextProposesAccountSupplierKindAndAmountFromTheLearnedRules)
{
    ASSERT_TRUE(w->Module()->SollKonto->LocateKonto(7000));
    ASSERT_TRUE(w->Module()->HabenKonto->LocateKonto(153));
    for (double brutto : {90.0, 120.0}) {
        TStapelZeile z = zeile("Heizöl Tank", "ER", brutto, brutto / 6);
        z.Lieferant = 8001;
        ASSERT_TRUE(w->Module()->Buche(z));
    }
    ASSERT_TRUE(w->FRBuchFIBU->FRKonto->SetKontoID(164));
    // No kind is selected, so the one shown afterwards has to come from the rule.
    w->EDBuchungsart->setCurrentIndex(-1);
    w->EDText->SetText(sb("Heizöl"));
    w->SchlageRegelVor(2);
    EXPECT_EQ(w->FRBuchFIBU->FRKonto->DBKontoNr->Text(), sb("7000"));
    EXPECT_EQ(w->EDLieferant->Text(), sb("Holzhandel Maier"));
    EXPECT_EQ(w->EDBuchungsart->currentText(), sb("ER - Eingangsrechnung"));
    EXPECT_DOUBLE_EQ(w->FRBuchFIBU->EDBetrag->Value(), 120.0);

    // From the supplier, with an empty text field: the rule's word becomes the text.
    w->ClearInput();
    // This time only the supplier is known, and pass 3 searches by it instead of by the text.
    w->EDLieferant->SetText(sb("Holzhandel Maier"));
    w->SchlageRegelVor(3);
    EXPECT_EQ(w->EDText->Text(), sb("Heizöl"));
}

TEST_F(StapelbuchenFenster, TheSplitPanelKeepsItsHeightAndTheKeysMoveTheDateAndClearTheInput)
{
    EXPECT_FALSE(w->FRBuchFIBU->PASplit->isVisible());
    w->CBSplit->click();
    EXPECT_TRUE(w->FRBuchFIBU->PASplit->isVisible());
    EXPECT_EQ(w->FRBuchFIBU->PASplit->height(), 100);
    // Stands for a height changed by the user: hiding and showing the panel must bring back 160,
    // not the initial 100.
    w->FRBuchFIBU->PASplit->setFixedHeight(160);
    w->CBSplit->click();
    EXPECT_FALSE(w->FRBuchFIBU->PASplit->isVisible());
    w->CBSplit->click();
    EXPECT_EQ(w->FRBuchFIBU->PASplit->height(), 160);

    // The handler is called directly, so the test does not depend on which field has the focus.
    // Ctrl+Up adds a day, from the 10th to the 11th, and two Ctrl+Down lead to the 9th.
    w->FormKeyDown(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w->EDDatum->Date(), QDate(2025, 3, 11));
    EXPECT_EQ(w->Module()->Datum(), QDate(2025, 3, 11));
    w->FormKeyDown(Qt::Key_Down, Qt::ControlModifier);
    w->FormKeyDown(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(w->EDDatum->Date(), QDate(2025, 3, 9));
    w->EDText->SetText(sb("weg"));
    w->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(w->EDText->Text().isEmpty());

    // A firm that is no number is refused with the conversion text and the module keeps its firm.
    w->EDFirma->SetText(sb("zwei"));
    EXPECT_EQ(boxes, QStringList{sb("'zwei' ist kein gültiger Integerwert")});
    EXPECT_EQ(w->Module()->Firma(), 1);
}

TEST_F(StapelbuchenFenster, ATextTypedAnewBecomesASuggestionOfItsOwnKind)
{
    // Focus changes reach the fields only in the active window, and the text is taken over when
    // its field loses the focus.
    QApplication::setActiveWindow(w);
    w->EDText->InnerEdit()->setFocus();
    tasten(w->EDText->InnerEdit(), sb("Rauchfangbesen"));
    w->EDBeleg->setFocus();
    QApplication::processEvents();
    w->SaveChanges();
    // The list holds one value only if the word was stored once; a second row would make the
    // comparison fail.
    EXPECT_EQ(committed(sb("SELECT TYP FROM EINGABE WHERE WERT = 'Rauchfangbesen'")), QVariantList{51});
}
