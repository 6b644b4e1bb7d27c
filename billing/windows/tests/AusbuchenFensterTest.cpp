// The payment entry window from the keyboard, made by class name as the menu makes it, on committed
// invoices: the search by year, firm and number, the posting with Enter, Esc, the question before a
// negative amount, the field the cursor returns to, the year and firm keys, the start date and the
// question on closing with unsaved postings.
#include "billing/core/DatenAusbuchen.h"
#include "billing/windows/DlgAusbuchen.h"
#include "billing/windows/FormAusbuchen.h"
#include "billing/windows/FormBeleg.h"
#include "billing/windows/tests/AusbuchenFixture.h"
#include "foundation/data/ZPTransaction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

namespace {

class AusbuchenFensterTest : public AusbuchenFixture
{
public:
    QPointer<TFOAusbuchen> fenster;
    TDMAusbuchenBasis* dm = nullptr;

    void SetUp() override
    {
        AusbuchenFixture::SetUp();
        kunde(9501, QStringLiteral("K1"));
        rechnung(9511, 2024, 1, 5, QStringLiteral("K1"), 120);
        rechnung(9512, 2024, 1, 6, QStringLiteral("K1"), 60, QStringLiteral("20.03.2024"));
        oeffnen();
    }
    void TearDown() override
    {
        if (fenster) {
            if (dm && dm->Transaction()->Active()) dm->Transaction()->Rollback();
            delete fenster.data();
        }
        AusbuchenFixture::TearDown();
    }
    void oeffnen()
    {
        fenster = qobject_cast<TFOAusbuchen*>(CreateWindowOfClass(QStringLiteral("TFOAusbuchen"), nullptr));
        ASSERT_TRUE(fenster);
        dm = fenster->Module();
        ASSERT_TRUE(dm);
        fenster->resize(1366 - 20, 400);
        fenster->show();
        QApplication::setActiveWindow(fenster);
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster));
    }
    void tippe(QLineEdit* feld, const QString& text)
    {
        feld->setFocus();
        feld->selectAll();
        QTest::keyClicks(feld, text);
    }
    // Year, firm and number typed, moving on with Tab, and Enter in the number.
    void suche(const QString& jahr, const QString& firma, const QString& nummer)
    {
        tippe(fenster->EDJahr, jahr);
        QTest::keyClick(fenster->EDJahr, Qt::Key_Tab);
        tippe(fenster->EDFirma, firma);
        QTest::keyClick(fenster->EDFirma, Qt::Key_Tab);
        tippe(fenster->EDRechNr, nummer);
        QTest::keyClick(fenster->EDRechNr, Qt::Key_Return);
    }
    QVariantList buchungen(int id)
    {
        if (!dm->Transaction()->Active()) dm->Transaction()->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), buchungenSql(id));
    }
};

// Year, firm, number and Enter show the invoice with its total balance in the amount; the amount and
// Enter post a "zz" row from the bank's booking account, the panel closes and the cursor is back on the
// number. Nothing is committed before the save.
TEST_F(AusbuchenFensterTest, YearFirmNumberEnterAmountEnterPostsThePayment)
{
    EXPECT_TRUE(fenster->PARechnung->isHidden());
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("5"));
    ASSERT_TRUE(fenster->PARechnung->isVisible());
    EXPECT_TRUE(fenster->PANotFound->isHidden());
    EXPECT_EQ(fenster->EDBetrag->text(), QStringLiteral("120,00"));
    EXPECT_EQ(fenster->LblRENR->text(), QStringLiteral("2024/1/5"));
    EXPECT_EQ(fenster->EDKundeNr->text(), QStringLiteral("K1"));
    EXPECT_TRUE(fenster->EDBetrag->hasFocus());
    EXPECT_TRUE(fenster->LblMahnspesen->isHidden());

    tippe(fenster->EDBetrag, QStringLiteral("120,00"));
    QTest::keyClick(fenster->EDBetrag, Qt::Key_Return);
    EXPECT_EQ(buchungen(9511), (QVariantList{"zz", 9322, 159, 120.0}));
    EXPECT_TRUE(fenster->PARechnung->isHidden());
    EXPECT_TRUE(fenster->EDRechNr->hasFocus());
    EXPECT_EQ(dm->Buchungskonto, 9322);
    EXPECT_TRUE(committed(buchungenSql(9511)).isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    // Closing asks; Yes commits.
    answer = mrYes;
    fenster->close();
    EXPECT_EQ(boxes.value(0), QStringLiteral("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?"));
    EXPECT_EQ(committed(buchungenSql(9511)).value(0), QVariant("zz"));
}

// An unknown number shows "Rechnung nicht gefunden !"; Esc hides both panels; "Rechn.Betrag" proposes the
// invoice total instead of the balance while the invoice is shown.
TEST_F(AusbuchenFensterTest, NotFoundEscAndTheInvoiceAmountBox)
{
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("77"));
    EXPECT_TRUE(fenster->PANotFound->isVisible());
    EXPECT_TRUE(fenster->PARechnung->isHidden());
    QTest::keyClick(fenster->EDRechNr, Qt::Key_Escape);
    EXPECT_TRUE(fenster->PANotFound->isHidden());

    // The newer invoice counts the older one in its total balance.
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("6"));
    ASSERT_TRUE(fenster->PARechnung->isVisible());
    EXPECT_EQ(fenster->EDBetrag->text(), QStringLiteral("180,00"));
    fenster->EDRechBetrag->setChecked(true);
    EXPECT_EQ(fenster->EDBetrag->text(), QStringLiteral("60,00"));
    fenster->EDRechBetrag->setChecked(false);
    EXPECT_EQ(fenster->EDBetrag->text(), QStringLiteral("180,00"));
    QTest::keyClick(fenster->EDBetrag, Qt::Key_Escape);
    EXPECT_TRUE(fenster->PARechnung->isHidden());
    EXPECT_TRUE(fenster->EDRechNr->hasFocus());
    EXPECT_TRUE(buchungen(9512).isEmpty());
}

// A negative amount asks first: No posts nothing, Yes posts the reversal. Text that is no amount posts
// nothing and says so.
TEST_F(AusbuchenFensterTest, ANegativeAmountIsPostedOnlyAfterYes)
{
    const QString frage = QStringLiteral("Betrag ist negativ !\n\rRückbuchung durchführen ?");
    fenster->RBKassa->setChecked(true);
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("5"));
    tippe(fenster->EDBetrag, QStringLiteral("-10,00"));
    answer = mrNo;
    QTest::keyClick(fenster->EDBetrag, Qt::Key_Return);
    EXPECT_EQ(boxes, QStringList{frage});
    EXPECT_TRUE(buchungen(9511).isEmpty());
    EXPECT_TRUE(fenster->PARechnung->isHidden());

    boxes.clear();
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("5"));
    tippe(fenster->EDBetrag, QStringLiteral("zehn"));
    QTest::keyClick(fenster->EDBetrag, Qt::Key_Return);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("kein gültiger Betrag")));
    EXPECT_TRUE(buchungen(9511).isEmpty());

    boxes.clear();
    // The shortfall dialog of the reversal is answered with its default, "Nur Zahlungseingang verbuchen".
    tippe(fenster->EDBetrag, QStringLiteral("-10,00"));
    answer = mrYes;
    whenShown<TFODlgBuchungFehlbetrag>([](TFODlgBuchungFehlbetrag* dialog) { dialog->BtnNurZahlung->click(); });
    QTest::keyClick(fenster->EDBetrag, Qt::Key_Return);
    EXPECT_EQ(boxes.value(0), frage);
    EXPECT_EQ(buchungen(9511), (QVariantList{"zz", 153, 159, -10.0}));
    EXPECT_EQ(dm->Buchungskonto, 153);
}

// After a posting the cursor goes to the field chosen in the pop-up menu, which keeps one item checked.
TEST_F(AusbuchenFensterTest, TheCursorReturnsToTheChosenField)
{
    fenster->RBKassa->setChecked(true);
    fenster->MIKundeNr->trigger();
    EXPECT_TRUE(fenster->MIKundeNr->isChecked());
    EXPECT_FALSE(fenster->MIRechNr->isChecked());
    EXPECT_EQ(fenster->Ruecksprung(), TFOAusbuchenBasis::rsKundeNr);
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("5"));
    QTest::keyClick(fenster->EDBetrag, Qt::Key_Return);
    EXPECT_EQ(buchungen(9511), (QVariantList{"zz", 153, 159, 120.0}));
    EXPECT_TRUE(fenster->EDKundeNr->hasFocus());

    fenster->MIFirma->trigger();
    QTest::keyClick(fenster->EDKundeNr, Qt::Key_Escape);
    EXPECT_TRUE(fenster->EDFirma->hasFocus());
}

// The customer number and Enter find the customer's invoice and write its key into the entry fields.
TEST_F(AusbuchenFensterTest, ACustomerNumberFindsTheInvoice)
{
    tippe(fenster->EDKundeNr, QStringLiteral("K1"));
    QTest::keyClick(fenster->EDKundeNr, Qt::Key_Return);
    ASSERT_TRUE(fenster->PARechnung->isVisible());
    EXPECT_EQ(fenster->EDJahr->text(), QStringLiteral("2024"));
    EXPECT_EQ(fenster->EDRechNr->text(), QStringLiteral("5"));
    fenster->BtnNaechste->click();
    EXPECT_EQ(fenster->LblRENR->text(), QStringLiteral("2024/1/6"));
}

// Ctrl+J switches between this year and the one before, Ctrl+F counts the firm up, Ctrl+Up and Ctrl+Down
// move the date, Ctrl+L and Ctrl+D focus number and date; a date from tomorrow on warns.
TEST_F(AusbuchenFensterTest, TheKeysOfTheWindow)
{
    EXPECT_EQ(fenster->EDJahr->text(), QStringLiteral("2024"));
    fenster->EDJahr->setFocus();
    QTest::keyClick(fenster->EDJahr, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(fenster->EDJahr->text(), QStringLiteral("2023"));
    QTest::keyClick(fenster->EDJahr, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(fenster->EDJahr->text(), QStringLiteral("2024"));
    QTest::keyClick(fenster->EDJahr, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(fenster->EDFirma->text(), QStringLiteral("2"));
    fenster->SBFirmaAb->click();
    EXPECT_EQ(fenster->EDFirma->text(), QStringLiteral("1"));

    const QDate start = fenster->EDDatum->date();
    QTest::keyClick(fenster->EDJahr, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(fenster->EDDatum->date(), start.addDays(1));
    QTest::keyClick(fenster->EDJahr, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(fenster->EDJahr, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(fenster->EDDatum->date(), start.addDays(-1));
    QTest::keyClick(fenster->EDJahr, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(fenster->EDRechNr->hasFocus());
    QTest::keyClick(fenster->EDRechNr, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(fenster->EDDatum->hasFocus() || fenster->EDDatum->isAncestorOf(QApplication::focusWidget()));

    suche(QStringLiteral("2024"), QStringLiteral("x"), QStringLiteral("5"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Jahr, Firma und Lfd.Nr. müssen ganze Zahlen sein.")});
    EXPECT_TRUE(fenster->PARechnung->isHidden());
    boxes.clear();

    fenster->EDDatum->setDate(heute.addDays(1));
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("5"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Achtung: Buchungsdatum liegt in der Zukunft!")});
}

// The posting date starts on the working day before today: Friday on a Monday and on a Sunday.
TEST_F(AusbuchenFensterTest, TheStartDateIsTheWorkingDayBefore)
{
    EXPECT_EQ(fenster->EDDatum->date(), QDate(2024, 4, 9));
    struct Fall
    {
        QDate heute, start;
    };
    for (const Fall& f : {Fall{QDate(2024, 4, 8), QDate(2024, 4, 5)}, Fall{QDate(2024, 4, 7), QDate(2024, 4, 5)},
                          Fall{QDate(2024, 4, 6), QDate(2024, 4, 5)}, Fall{QDate(2024, 4, 2), QDate(2024, 4, 1)}})
        EXPECT_EQ(TFOAusbuchen::StartDatum(f.heute), f.start) << f.heute.toString().toStdString();
    delete fenster.data();
    heute = QDate(2024, 4, 8);
    oeffnen();
    EXPECT_EQ(fenster->EDDatum->date(), QDate(2024, 4, 5));
}

// Without a bank account chosen the posting says so and posts nothing; the voucher list beside the window
// follows the account, firm and day of the last posting.
TEST_F(AusbuchenFensterTest, WithoutBankAccountNothingIsPostedAndTheVouchersFollow)
{
    fenster->EDBank->setEditText(QString());
    fenster->EDBank->setCurrentIndex(-1);
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("5"));
    QTest::keyClick(fenster->EDBetrag, Qt::Key_Return);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Es wurde keine Bankverbindung angegeben")});
    EXPECT_TRUE(buchungen(9511).isEmpty());

    ASSERT_TRUE(fenster->DLGBeleg);
    EXPECT_TRUE(fenster->DLGBeleg->isVisible());
    fenster->RBKassa->setChecked(true);
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("5"));
    QTest::keyClick(fenster->EDBetrag, Qt::Key_Return);
    EXPECT_EQ(buchungen(9511).value(0), QVariant("zz"));
    EXPECT_EQ(dm->Buchungskonto, 153);
}

// The window as the clerk sees it with an invoice shown, saved under build/screenshots/.
TEST_F(AusbuchenFensterTest, Screenshot)
{
    fenster->resize(1366 - TFOVater::kFrameReserve.width(), 420);
    suche(QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("5"));
    const QStringList faults = faultsAndScreenshot(fenster, QStringLiteral("FOAusbuchen"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
