// The price page "Preisberechnung": its control rules, the titles and calculation texts, and the
// program-wide price-print parameters it fills.
#include "appliances/tests/ApplianceWizardSupport.h"
#include "appliances/wizards/WizardObjekteAuswahlKesselPreise.h"

#include "components/controls/ZPCustomBox.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>

using namespace appliancewizardtest;

namespace {

// Opens the page on its own query for each test, so that control state does not carry over from
// one test to another.
class WizardPreiseTest : public ApplianceWizardFixture
{
protected:
    // The year is typed in right after opening because the expected titles contain it: month 3
    // becomes "Bis März 2026 ..." and a.Jahr is 2026.
    TWIZObjekteAuswahlKesselPreise* open()
    {
        auto* w = openWizard<TWIZObjekteAuswahlKesselPreise>(kesselObjektSelect());
        w->EDBearbeitungsJahr->setText(s("2026"));
        return w;
    }
    // Sets the item and then calls the page's click handler directly, so the page reacts even
    // while the radio group is disabled, as in the tolerance test, which leaves CBPreis unchecked.
    static void choose(TWIZObjekteAuswahlKesselPreise& w, int item)
    {
        w.RGAbrAuswahl->SetItemIndex(item);
        w.RGAbrAuswahlClick();
    }
};

TEST_F(WizardPreiseTest, InitialStatesAndEnabling)
{
    TWIZObjekteAuswahlKesselPreise* w = open();
    EXPECT_FALSE(w->CBPreis->isChecked());
    EXPECT_EQ(w->RGAbrAuswahl->ItemIndex(), 0);
    EXPECT_FALSE(w->RGAbrAuswahl->isEnabled());
    EXPECT_FALSE(w->GBPreisberechnung->isEnabled());
    // CBAbrModus checked stands for the trial calculation ("Proberechnung"), unchecked for the
    // definitive one.
    EXPECT_TRUE(w->CBAbrModus->isChecked());
    EXPECT_EQ(w->EDAbrMonat->text(), s("12"));
    EXPECT_TRUE(w->EDAbrMonat->isHidden());
    EXPECT_TRUE(w->PAToleranz->isHidden());
    EXPECT_DOUBLE_EQ(w->EDToleranz->Value(), 1.0);
    EXPECT_EQ(w->UpDownVon->value(), 1);
    EXPECT_EQ(w->UpDownBis->value(), 12);

    // One real click must unlock the group and its controls together; the object name in the
    // failure text tells which one stayed locked.
    w->CBPreis->click();
    for (QWidget* c : std::initializer_list<QWidget*>{w->GBPreisberechnung, w->RGAbrAuswahl, w->CBAbrModus,
                                                      w->CBPauschal, w->EDVonMonat, w->EDBisMonat})
        EXPECT_TRUE(c->isEnabled()) << qPrintable(c->objectName());
    // The definitive calculation has no from-month and no flat-fee choice, so just the to-month
    // stays visible. This matches the texts below, which read "Definitivrechnung bis November"
    // without a "von". A second click must bring the hidden controls back.
    w->CBAbrModus->click();
    EXPECT_TRUE(w->CBPauschal->isHidden());
    EXPECT_TRUE(w->EDVonMonat->isHidden());
    EXPECT_FALSE(w->EDBisMonat->isHidden());
    w->CBAbrModus->click();
    EXPECT_FALSE(w->CBPauschal->isHidden());

    // Typing the to-month has to reach both the billing month's edit and its spin box.
    w->EDBisMonat->setText(s("7"));
    EXPECT_EQ(w->EDAbrMonat->text(), s("7"));
    EXPECT_EQ(w->UDAbrMonat->value(), 7);
}

TEST_F(WizardPreiseTest, ToleranceShowsPercentOnlyForTheFlatFeeComparison)
{
    TWIZObjekteAuswahlKesselPreise* w = open();
    choose(*w, 2);
    EXPECT_FALSE(w->EDAbrMonat->isHidden());
    EXPECT_TRUE(w->PAToleranz->isHidden());
    choose(*w, 6);
    EXPECT_TRUE(w->EDAbrMonat->isHidden());
    EXPECT_FALSE(w->PAToleranz->isHidden());
    EXPECT_EQ(w->EDToleranz->DisplayMode(), TDisplayMode::dmCurrency);
    // Item 8 switches to percent and replaces the value, so the 1.0 of a fresh page becomes -10.0.
    choose(*w, 8);
    EXPECT_EQ(w->EDToleranz->DisplayMode(), TDisplayMode::dmPercent);
    EXPECT_DOUBLE_EQ(w->EDToleranz->Value(), -10.0);
    choose(*w, 7);
    EXPECT_EQ(w->EDToleranz->DisplayMode(), TDisplayMode::dmCurrency);
    EXPECT_DOUBLE_EQ(w->EDToleranz->Value(), -10.0) << "the value is not reset";
    // The parameter holds the tolerance times 10000 as a whole number: -10.0 gives -100000 here,
    // and the untouched 1.0 gives the 10000 expected in the table test.
    choose(*w, 8);
    w->BuildFilter();
    EXPECT_EQ(ParaPreisDruck().Toleranz, -100000);
}

// One row of the table test: the first six fields are set on the page, the others are expected
// after BuildFilter.
struct PreisCase
{
    int item;
    int monat;
    bool probe;
    bool pauschal;
    int von;
    int bis;
    const char* titel;
    const char* rechnung;
    const char* range; // the O.AbrMonat condition, empty for none
    bool zeigeBetrag, zeigeKlein, zeigeAbgerechnet;
};

TEST_F(WizardPreiseTest, TitlesCalculationTextsAndParameters)
{
    // The month condition depends on the item. Item 1 with month 3 runs from 3 to the to-month 12,
    // while item 2 with month 1 ends one month earlier, at 0. Row 4 ticks the flat-fee box in
    // definitive mode: the flag is passed on, but the text does not mention it.
    const PreisCase cases[] = {
        {1, 3, true, false, 1, 12, "Bis März 2026 abgerechnete Objekte", "Proberechnung von Jänner bis Dezember",
         "(O.AbrMonat>='3' and O.AbrMonat<='12')", true, true, true},
        {2, 1, true, true, 2, 6, "Bis Jänner 2026 NOCH NICHT abgerechnete Objekte",
         "Proberechnung ohne Pauschalen von Februar bis Juni", "(O.AbrMonat>='0' and O.AbrMonat<='0')", true, true,
         true},
        {3, 5, false, false, 1, 11, "Objekte OHNE RECHNUNG bis Mai 2026", "Definitivrechnung bis November", "", true,
         true, false},
        {4, 12, false, true, 1, 12, "Objekte mit kalkuliertem Preis>0 für Jahr 2026", "Definitivrechnung bis Dezember",
         "", true, false, true},
        {5, 12, true, false, 3, 3, "Objekte mit kalkuliertem Preis=0 für Jahr 2026", "Proberechnung von März bis März",
         "", false, true, true},
        {6, 12, true, false, 1, 12, "Objekte mit Differenz zu Verrechnetem Betrag",
         "Proberechnung von Jänner bis Dezember", "", false, true, true},
    };
    for (const PreisCase& c : cases) {
        SCOPED_TRACE(c.item);
        // The selection and the parameters are program-wide, so what an earlier row left behind
        // could otherwise pass for this row's result.
        ClearReportSelection();
        TWIZObjekteAuswahlKesselPreise* w = open();
        w->CBPreis->click();
        choose(*w, c.item);
        // A click toggles, so it is made just when the box differs from the wanted mode.
        if (w->CBAbrModus->isChecked() != c.probe) w->CBAbrModus->click();
        w->CBPauschal->setChecked(c.pauschal);
        w->UpDownVon->setValue(c.von);
        w->UpDownBis->setValue(c.bis);
        // The to-month is copied into the billing month; the billing month is chosen after it.
        EXPECT_EQ(w->UDAbrMonat->value(), c.bis);
        w->UDAbrMonat->setValue(c.monat);
        // The filter and the recorded messages are emptied last, so that the checks below see what
        // this one BuildFilter call adds and not what setting the controls caused.
        w->FLTMaster->ClearConditions();
        bus.clear();
        w->BuildFilter();
        const TReportSelection& a = ReportSelection();
        const TParaPreisDruck& p = ParaPreisDruck();
        EXPECT_EQ(a.Preistext1, QString::fromUtf8(c.titel));
        EXPECT_EQ(a.Preistext2, QString::fromUtf8(c.rechnung));
        EXPECT_EQ(conditionText(*w->FLTMaster, s("O.AbrMonat")), QString::fromUtf8(c.range));
        EXPECT_EQ(p.Preisberechnung, 1);
        EXPECT_EQ(p.Auswahl, c.item);
        EXPECT_EQ(p.Toleranz, 10000);
        EXPECT_EQ(p.ZeigeBetrag, c.zeigeBetrag);
        EXPECT_EQ(p.ZeigeKleinbetrag, c.zeigeKlein);
        EXPECT_EQ(p.ZeigeAbgerechnet, c.zeigeAbgerechnet);
        // The month parameter is compared for item 3 alone; the table states no expectation about
        // it for the other items.
        if (c.item == 3) EXPECT_EQ(p.Abrechnungsmonat, c.monat);
        EXPECT_EQ(a.Jahr, 2026);
        EXPECT_EQ(a.VonMonat, c.von);
        EXPECT_EQ(a.BisMonat, c.bis);
        EXPECT_EQ(a.AuswProbe, c.probe);
        EXPECT_EQ(a.AuswDefinitiv, !c.probe);
        EXPECT_EQ(a.AuswPauschalIgnorieren, c.pauschal);
        EXPECT_TRUE(a.FesterZeitraum);
        // One BuildFilter call must send exactly one refresh, carrying the value 1 while the price
        // calculation is on.
        const auto refresh = recorded(MSG_PREISDRUCK_REFRESH);
        ASSERT_EQ(refresh.size(), 1u);
        EXPECT_EQ(refresh.front().value.toInt(), 1);
    }
}

// A marker text is put in first, so that a title overwritten with an empty string would also be
// noticed. All three display flags must be on when no price is calculated.
TEST_F(WizardPreiseTest, WithoutPriceCalculationAndItemZeroTheTitleStays)
{
    TWIZObjekteAuswahlKesselPreise* w = open();
    ReportSelection().Preistext1 = s("vorher");
    w->BuildFilter();
    EXPECT_EQ(ReportSelection().Preistext1, s("vorher"));
    EXPECT_EQ(ParaPreisDruck().Preisberechnung, 0);
    EXPECT_TRUE(ParaPreisDruck().ZeigeBetrag && ParaPreisDruck().ZeigeKleinbetrag && ParaPreisDruck().ZeigeAbgerechnet);
}

} // namespace
