// "Suche nach Buchungszeile" through its fields, and the overview's search button that shows the found
// booking: the text anywhere in supplier, text and long text (an apostrophe is only text), the customer
// number, the period and the amount bounds.
#include "billing/windows/FormBeleg.h"
#include "billing/windows/FormSucheBuchung.h"
#include "billing/windows/FrameBuchBeleg.h"
#include "billing/windows/FrameKontoname.h"
#include "billing/windows/tests/BelegFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPFilter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class SucheBuchungTest : public BelegFensterFixture
{
public:
    std::unique_ptr<TFOSucheBuchung> suche;

    void SetUp() override
    {
        BelegFensterFixture::SetUp();
        suche.reset(TFOVater::CreateForm<TFOSucheBuchung>(nullptr));
        suche->show();
        QApplication::setActiveWindow(suche.get());
    }
    void TearDown() override
    {
        suche.reset();
        BelegFensterFixture::TearDown();
    }
    // The TEXT of every row found.
    QStringList gefunden()
    {
        QStringList list;
        data::DataSet* ds = suche->DataSet();
        if (!ds || !ds->Active()) return list;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << NamedText(ds, "TEXT");
        ds->First();
        return list;
    }
    // The order fields of the search, ascending each.
    QStringList ordnung()
    {
        QStringList list;
        for (const TOrderStringList::Entry& e : suche->FLTOrder->Order().entries())
            list << (e.descending ? e.text + QStringLiteral(" DESC") : e.text);
        return list;
    }
};

} // namespace

TEST_F(SucheBuchungTest, TheFormOffersItsFields)
{
    EXPECT_EQ(suche->windowTitle(), QStringLiteral("Suche nach Buchungszeile"));
    EXPECT_EQ(suche->LblNr->text(), QStringLiteral("KdNr:"));
    EXPECT_EQ(suche->EDText->toolTip(),
              QStringLiteral("Um nach Wortteilen zu suchen, geben Sie zuerst ein Leerzeichen ein."));
    EXPECT_EQ(suche->CBZeitraum->text(), QStringLiteral("Nur folgenden Zeitaum durchsuchen:"));
    const QStringList faults = faultsAndScreenshot(suche.get(), QStringLiteral("SucheBuchungszeile"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The typed text stands only inside the quoted pattern: an apostrophe finds the payment of O'Brien, in
// the VAT-free main row only, as that is the only row with the text.
TEST_F(SucheBuchungTest, TheTextWithAnApostropheFindsItsBookingAnywhereInTheTexts)
{
    suche->EDText->setFocus();
    QTest::keyClicks(suche->EDText, QStringLiteral("o'bri"));
    EXPECT_EQ(gefunden(), QStringList{QStringLiteral("Zahlung O'Brien")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // a part of a word in the middle
    suche->BtnClear->click();
    suche->EDText->setFocus();
    QTest::keyClicks(suche->EDText, QStringLiteral("ehru"));
    EXPECT_EQ(gefunden(), (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Kehrung")}));
}

TEST_F(SucheBuchungTest, CustomerPeriodAndAmountsNarrowTheSearchOrderedByDate)
{
    suche->EDNr->setFocus();
    QTest::keyClicks(suche->EDNr, QStringLiteral("K1"));
    suche->BtnSuchen->click();
    EXPECT_EQ(gefunden(), (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Kehrung")}));

    suche->BtnClear->click();
    suche->CBZeitraum->setChecked(true);
    suche->EDVonDatum->SetDate(QDate(2024, 2, 1));
    suche->EDBisDatum->SetDate(QDate(2024, 2, 15));
    suche->BtnSuchen->click();
    // the 15th counts, the 20th does not
    QStringList februar = gefunden();
    februar.sort();
    EXPECT_EQ(februar, (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Kehrung"),
                                    QStringLiteral("Zahlung O'Brien")}));

    suche->CBZeitraum->setChecked(false);
    suche->EDVonBetrag->SetValue(12);
    suche->EDBisBetrag->SetValue(60);
    suche->BtnSuchen->click();
    // 12,00 to 60,00 gross (the VAT row of January too), by date and then by amount
    EXPECT_EQ(gefunden(), (QStringList{QStringLiteral("Jänner"), QStringLiteral("Zahlung O'Brien"),
                                       QStringLiteral("Kehrung"), QStringLiteral("Messung")}));
    EXPECT_EQ(ordnung(), (QStringList{QStringLiteral("DATUM"), QStringLiteral("Brutto")}));

    // an empty bound is open: up to 10,00, the VAT rows of February
    suche->EDVonBetrag->clear();
    suche->EDBisBetrag->SetValue(10);
    suche->BtnSuchen->click();
    EXPECT_EQ(gefunden(), (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Messung")}));
    EXPECT_EQ(ordnung(), QStringList{QStringLiteral("DATUM")});
}

// OK in the overview's search: the found booking's firm and day, and its debit account.
TEST_F(SucheBuchungTest, TheOverviewShowsTheFoundBooking)
{
    suche.reset();
    std::unique_ptr<TFOBeleg> fenster(TFOVater::CreateForm<TFOBeleg>(nullptr));
    TDMBuchkonto* dm = fenster->Module();
    fenster->show();
    ASSERT_TRUE(geladen(dm));
    whenShown<TFOSucheBuchung>([](TFOSucheBuchung* form) {
        form->EDText->setFocus();
        QTest::keyClicks(form->EDText, QStringLiteral("o'brien"));
        form->BtnOK->click();
    });
    fenster->FRBuchBeleg->TBSuche->click();
    EXPECT_EQ(fenster->FRBuchBeleg->EDFirma->Text(), QStringLiteral("2"));
    EXPECT_EQ(fenster->FRBuchBeleg->EDDatum->Date(), QDate(2024, 2, 15));
    EXPECT_EQ(fenster->FRBuchBeleg->FRKonto->DBKontoNr->Text(), QStringLiteral("2700"));
    ASSERT_TRUE(geladen(dm));
    EXPECT_EQ(texte(dm), QStringList{QStringLiteral("Zahlung O'Brien")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}
