// Re-booking: the procedure CHANGE_BUCHUNG with the rows it takes along and what it refuses, and the module
// that re-books one ledger row or all of them, on the bookings of the ledger fixture.
#include "billing/windows/DatenBuchkontoChange.h"
#include "billing/windows/FormUmbuchung.h"
#include "billing/windows/FrameBelegBasis.h"
#include "billing/windows/FrameBuchBeleg.h"
#include "billing/windows/FrameKontoname.h"
#include "billing/windows/tests/BelegFensterFixture.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/FbError.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Decodes the literals as UTF-8, so that umlauts in texts such as "Jänner" compare equal with what
// the database returns.
QString uz(const char* text)
{
    return QString::fromUtf8(text);
}

class Umbuchung : public BelegFensterFixture
{
public:
    // Null until ledger() creates a module; the tests that call the procedure directly or work
    // through the window never fill it.
    std::unique_ptr<TDMBuchkontoChange> dm;

    void TearDown() override
    {
        UnregisterWindowClass(QStringLiteral("TFOUmbuchung"));
        // Freed here and not left to the destructor of the fixture, which would run only after the
        // base fixture has torn down.
        dm.reset();
        BelegFensterFixture::TearDown();
    }
    void exec(const char* sql) { temp->db().executeImmediate(uz(sql)); }
    void exec(const std::string& sql) { exec(sql.c_str()); }
    // Finds the main row by its text, which therefore has to be unique among the main rows. The
    // quote is doubled for texts like "Zahlung O'Brien". Without a match the result is an invalid
    // QVariant, which toInt() turns into 0.
    QVariant id(const char* text)
    {
        return committed(uz("SELECT ID FROM BUCHUNG WHERE ISTUST = 'N' AND HAUPTID IS NULL AND TEXT = '%1'")
                             .arg(uz(text).replace(u'\'', uz("''"))))
            .value(0);
    }
    // "date:firm:debit:credit:text:voucher" of the committed rows of a booking, main row first (ISTUST "N"
    // before "J").
    QStringList zeilen(const QVariant& Id)
    {
        QStringList list;
        // Both "%1" are filled by the one arg() call: ID gives the main row, HAUPTID the VAT row
        // that hangs on it. COALESCE is needed because a NULL voucher would make the whole
        // concatenation NULL.
        for (const QVariant& v : committed(
                 uz("SELECT EXTRACT(DAY FROM DATUM) || '.' || EXTRACT(MONTH FROM DATUM) || ':' || FIRMA || "
                    "':' || SOLLKTO || ':' || HABENKTO || ':' || TEXT || ':' || COALESCE(BELEGNR, '') FROM "
                    "BUCHUNG WHERE ID = %1 OR HAUPTID = %1 ORDER BY ISTUST DESC, ID")
                     .arg(Id.toInt())))
            list << v.toString();
        return list;
    }
    // The ledger of the account for the period around the day.
    void ledger(int Konto, int Zeitraum, const QDate& Tag)
    {
        // Each call starts with a new module, created before reset() deletes the old one. A
        // current row or a pointer taken from the former module is invalid afterwards.
        dm.reset(CreateDataModule<TDMBuchkontoChange>());
        // A failed ASSERT leaves only this helper; the calling test goes on, with a module that
        // has no period and no day set.
        ASSERT_TRUE(dm->LocateKonto(Konto));
        dm->SetZeitraum(Zeitraum);
        dm->SetDatum(Tag);
        // Comes last, after account, period and day are set, since the tests read the rows of
        // TABuchung straight after this helper.
        dm->ApplyParams();
    }
};

} // namespace

TEST_F(Umbuchung, TheProcedureMovesTheChangedSideOfTheMainAndTheVatRowAndRefusesTheVatRowItself)
{
    // The ID is fetched before the change, because the procedure renames the booking and a later
    // search for "Jänner" would find nothing.
    const QVariant jaenner = id("Jänner");
    // 2000 an 4010 with the VAT carried by the credit side: the VAT row goes from 4010 to 3500.
    ASSERT_EQ(zeilen(jaenner), (QStringList{uz("10.1:1:159:164:Jänner:B"), uz("10.1:1:164:156:Jänner:B")}));
    // Debit 159 is passed unchanged, only credit 164 becomes 150. The VAT row 164 to 156 has the
    // changed account on its debit side, so it turns into 150 to 156. Date, text and voucher go to
    // both rows.
    exec(qPrintable(
        uz("EXECUTE PROCEDURE CHANGE_BUCHUNG (%1, 159, 150, '2024-01-12', 1, 'Jänner neu', 'B2', NULL, "
           "NULL, NULL)")
            .arg(jaenner.toInt())));
    EXPECT_EQ(zeilen(jaenner),
              (QStringList{uz("12.1:1:159:150:Jänner neu:B2"), uz("12.1:1:150:156:Jänner neu:B2")}));

    const QVariant ust =
        committed(uz("SELECT ID FROM BUCHUNG WHERE HAUPTID = %1").arg(jaenner.toInt())).value(0);
    EXPECT_THROW(
        exec(qPrintable(uz("EXECUTE PROCEDURE CHANGE_BUCHUNG (%1, 164, 156, '2024-01-12', 1, 'x', NULL, "
                           "NULL, NULL, NULL)")
                            .arg(ust.toInt()))),
        fb::Error);
    // Index 1 is the VAT row, as the main row sorts first. The refused call had asked for account
    // 164 and text "x", so a partial change would show here.
    EXPECT_EQ(zeilen(jaenner).value(1), uz("12.1:1:150:156:Jänner neu:B2"));
}

// The old or the new date in a closed month of the old or the new firm: refused, the row as it was.
TEST_F(Umbuchung, TheProcedureRefusesAClosedMonthOfTheOldOrTheNewDateAndFirm)
{
    // ABSCHLUSS holds the number of the last closed month: 1 closes January, a 2 in a later test
    // February. "Kehrung" itself lies in February of firm 1, which is open, so only the target can
    // cause the refusal.
    exec("INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (2, 2024, 1)");
    const QVariant kehrung = id("Kehrung");
    const QStringList vorher = zeilen(kehrung);
    // Into January of firm 2, which is closed there.
    EXPECT_THROW(exec("EXECUTE PROCEDURE CHANGE_BUCHUNG (" + kehrung.toString().toStdString() +
                      ", 159, 164, '2024-01-20', 2, 'Kehrung', 'B', NULL, NULL, NULL)"),
                 fb::Error);
    EXPECT_EQ(zeilen(kehrung), vorher);

    // A booking of closed January in firm 2 cannot leave it either.
    exec("EXECUTE PROCEDURE MACHE_BUCHUNG ('bk', 153, 159, '2024-01-05', 1, 5, 0, 'B', 'Alt', '', '', NULL, "
         "NULL, "
         "'H')");
    exec("UPDATE FIRMA_JAHR SET ABSCHLUSS = 1 WHERE FIRMA = 2");
    // Closes January of firm 1, where "Alt" was booked just before. The new date, 5 March, is
    // open, so here the old date alone has to cause the refusal.
    exec("INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (1, 2024, 1)");
    const QVariant alt = id("Alt");
    EXPECT_THROW(
        exec(qPrintable(
            uz("EXECUTE PROCEDURE CHANGE_BUCHUNG (%1, 153, 159, '2024-03-05', 1, 'Alt', 'B', NULL, NULL, "
               "NULL)")
                .arg(alt.toInt()))),
        fb::Error);
    EXPECT_EQ(zeilen(alt), QStringList{uz("5.1:1:153:159:Alt:B")});
}

TEST_F(Umbuchung, ANewAccountReplacesOnlyTheSidesOnTheShownAccountBothWhenBothAre)
{
    // Debit and credit are both 164, so a change on the ledger of 164 has to replace both sides.
    exec(
        "EXECUTE PROCEDURE MACHE_BUCHUNG ('bk', 164, 164, '2024-02-16', 1, 7, 0, 'B', 'Beide', '', '', NULL, "
        "NULL, 'S')");
    ledger(164, TDMBuchkonto::ZeitraumTag, QDate(2024, 2, 16));
    ASSERT_TRUE(dm->TABuchung->Locate(uz("TEXT"), uz("Beide")));
    // The arguments, as the tests use them, are account, date, supplier, voucher, one that is
    // always left empty, text and firm. An empty argument keeps the value of the row.
    EXPECT_TRUE(dm->UmbuchenZeile(162, {}, {}, {}, {}, {}, {}));
    ledger(164, TDMBuchkonto::ZeitraumTag, QDate(2024, 2, 15));
    ASSERT_TRUE(dm->TABuchung->Locate(uz("TEXT"), uz("Kehrung")));
    EXPECT_TRUE(dm->UmbuchenZeile(162, {}, {}, uz("K-7"), {}, {}, {}));
    EXPECT_TRUE(dm->UpdatesPending());
    // One Save for both changes, although "Beide" was changed through the module that the second
    // ledger() call replaced; both are expected among the committed rows.
    dm->Save();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(zeilen(id("Beide")), QStringList{uz("16.2:1:162:162:Beide:B")});
    // Only credit 164 becomes 162, debit 159 is not the shown account and stays. The debit side of
    // the VAT row follows, and the voucher reaches both rows.
    EXPECT_EQ(zeilen(id("Kehrung")),
              (QStringList{uz("15.2:1:159:162:Kehrung:K-7"), uz("15.2:1:162:156:Kehrung:K-7")}));
}

TEST_F(Umbuchung, AllRowsOfTheMonthMoveAndTheFirstFailingRowStopsTheRestWithItsReason)
{
    ledger(159, TDMBuchkonto::ZeitraumMonat, QDate(2024, 2, 1));
    ASSERT_EQ(texte(dm.get()), (QStringList{uz("Kehrung"), uz("Zahlung O'Brien"), uz("Messung")}));
    // The result is the number of rows moved. "Zahlung O'Brien" has 159 on the credit side, the
    // other two on the debit side, so the side is chosen row by row.
    EXPECT_EQ(dm->UmbuchenAlle(168, {}, {}, {}, {}, {}, {}), 3);
    dm->Save();
    EXPECT_EQ(zeilen(id("Kehrung")).value(0), uz("15.2:1:168:164:Kehrung:B"));
    EXPECT_EQ(zeilen(id("Zahlung O'Brien")).value(0), uz("15.2:2:153:168:Zahlung O'Brien:B"));
    EXPECT_EQ(zeilen(id("Messung")).value(0), uz("20.2:1:168:164:Messung:B"));
    EXPECT_EQ(zeilen(id("Jänner")).value(0), uz("10.1:1:159:164:Jänner:B"));

    // Firm 2 closes February: its row refuses, the one after it is not tried, the one before stays changed.
    exec("INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (2, 2024, 2)");
    // The three rows are on 168 since the first run, so the way back has to start from that
    // ledger.
    ledger(168, TDMBuchkonto::ZeitraumMonat, QDate(2024, 2, 1));
    // The order is "Kehrung", "Zahlung O'Brien", "Messung": the first succeeds, the second is in
    // firm 2 and fails, which gives 1 and a single message box.
    EXPECT_EQ(dm->UmbuchenAlle(159, {}, {}, {}, {}, uz("neu"), {}), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(uz("Umbuchung kann nicht durchgeführt werden !\r\nGrund: \r\n")))
        << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains(uz("abgeschlossenes Monat"))) << boxes.first().toStdString();
    // Saving after the stopped run still commits the row that was changed before the failure.
    dm->Save();
    EXPECT_EQ(zeilen(id("neu")).value(0), uz("15.2:1:159:164:neu:B"));
    EXPECT_EQ(zeilen(id("Zahlung O'Brien")).value(0), uz("15.2:2:153:168:Zahlung O'Brien:B"));
    EXPECT_EQ(zeilen(id("Messung")).value(0), uz("20.2:1:168:164:Messung:B"));
}

TEST_F(Umbuchung, AFirmThatIsNoNumberAndANewSupplierAreHandledAsTheUserExpects)
{
    ledger(159, TDMBuchkonto::ZeitraumTag, QDate(2024, 1, 10));
    // "eins" cannot be read as a firm, so the row is refused before anything is pending. The
    // message is the general one and names the month, although January is open here.
    EXPECT_FALSE(dm->UmbuchenZeile({}, {}, {}, {}, {}, {}, uz("eins")));
    EXPECT_EQ(boxes, QStringList{
                         uz("Umbuchung kann nicht durchgeführt werden.\r\n(Monat bereits abgeschlossen ?)")});
    EXPECT_FALSE(dm->UpdatesPending());

    // A supplier typed anew is made in the address book and named by the booking.
    boxes.clear();
    dm->TALieferant->Open();
    // The new supplier is left in insert state without a Post; the re-booking has to store it
    // before it can refer to it.
    dm->TALieferant->Insert();
    SetNamed(dm->TALieferant, "BEZEICHNUNG", uz("Holzhandel Maier"));
    EXPECT_TRUE(dm->UmbuchenZeile({}, QDate(2024, 1, 11), uz("Holzhandel Maier"), {}, {}, {}, uz("2")));
    dm->Save();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // The join runs over ADRBUCH, so the row appears only if the booking holds the key of the new
    // address entry and not just its name. ISTUST = 'N' leaves out the VAT row, which has the same
    // text.
    EXPECT_EQ(
        committed(uz("SELECT B.LIEFERANT || ':' || A.EINTRAGSTYP || ':' || B.FIRMA || ':' || "
                     "EXTRACT(DAY FROM B.DATUM) FROM BUCHUNG B JOIN ADRESSBUCH A ON A.ID = B.ADRBUCH WHERE "
                     "B.TEXT = 'Jänner' AND B.ISTUST = 'N'")),
        QVariantList{uz("Holzhandel Maier:Lieferant:2:11")});
}

TEST_F(Umbuchung, TheWindowMovesAllRowsOfTheMonthToTheTypedAccountAndDatesOnlyInThePeriodDatum)
{
    auto* w = qobject_cast<TFOUmbuchung*>(CreateWindowOfClass(uz("TFOUmbuchung"), nullptr));
    ASSERT_TRUE(w);
    w->show();
    EXPECT_TRUE(w->windowTitle().startsWith(uz("Umbuchungen durchführen"))) << w->windowTitle().toStdString();
    // Hides the member of the same name: this module belongs to the window, and the one of the
    // fixture stays null.
    auto* dm = w->Module();
    ASSERT_TRUE(dm);
    EXPECT_FALSE(w->FRKonto->isVisible());

    // The customer account in February 2024.
    ASSERT_TRUE(w->FRBuchBeleg->FRKonto->SetKontoID(159));
    w->FRBuchBeleg->EDDatum->SetDate(QDate(2024, 2, 15));
    w->FRBuchBeleg->EDDatumChange();
    w->FRBuchBeleg->FRBeleg->RBMonat->click();
    // In a month period the change applies to many rows, so a common new date is not offered.
    EXPECT_FALSE(w->CBDatum->isEnabled());
    ASSERT_TRUE(geladen(dm));
    ASSERT_EQ(texte(dm), (QStringList{uz("Kehrung"), uz("Zahlung O'Brien"), uz("Messung")}));

    w->CBKonto->click();
    EXPECT_TRUE(w->FRKonto->isVisible());
    // The field takes the account number, while the ledger rows hold the ID: 4420 is the account
    // with ID 168 in the checks below.
    w->FRKonto->DBKontoNr->SetText(uz("4420"));
    w->CBBeleg->click();
    w->EDBelegNr->setText(uz("U-1"));
    // As large as a 1366x768 screen lets it be with its frame.
    w->resize(1340, 720);
    // Lets the resize and the newly shown fields be laid out before the window is examined.
    QApplication::processEvents();
    const QStringList fehler = faultsAndScreenshot(w, uz("Umbuchung"));
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    w->BtnAlleUmbuchen->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(dm->UpdatesPending());
    // Needed before the checks, because zeilen() sees committed rows only.
    w->SaveChanges();
    EXPECT_EQ(zeilen(id("Kehrung")).value(0), uz("15.2:1:168:164:Kehrung:U-1"));
    EXPECT_EQ(zeilen(id("Zahlung O'Brien")).value(0), uz("15.2:2:153:168:Zahlung O'Brien:U-1"));
    EXPECT_EQ(zeilen(id("Messung")).value(0), uz("20.2:1:168:164:Messung:U-1"));
    EXPECT_EQ(zeilen(id("Jänner")).value(0), uz("10.1:1:159:164:Jänner:B"));

    // Back in the period "Datum" one row can get another date.
    w->FRBuchBeleg->FRBeleg->RBDatum->click();
    EXPECT_TRUE(w->CBDatum->isEnabled());
    w->CBDatum->click();
    EXPECT_TRUE(w->EDDatum->isVisible());
    // Leaving the period "Datum" has to untick the box as well as hide the field, otherwise a date
    // chosen for one row would stay active for a whole year.
    w->FRBuchBeleg->FRBeleg->RBJahr->click();
    EXPECT_FALSE(w->CBDatum->isChecked());
    EXPECT_FALSE(w->EDDatum->isVisible());
    w->close();
}
