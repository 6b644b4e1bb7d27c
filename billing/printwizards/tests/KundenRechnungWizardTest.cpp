// The customer invoice wizard: the named invoice conditions for each choice, set or removed, on the
// module of customers with invoices; the customers with such an invoice; run parameters, limit, e-mail
// texts and form items.
#include "billing/printwizards/tests/PrintWizardFixture.h"

#include "billing/printwizards/FrameDruckeinstellungen.h"
#include "billing/printwizards/FrameMaximal.h"
#include "billing/printwizards/WizardKundenRechnung.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/ModuleRegistry.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRKunden.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "shell/windows/FormVater.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <memory>

namespace {

// Runs the wizard on a module of customers with invoices. BuildFilter writes into two filters: the
// customers' filter of the wizard and the filter of the module's invoices, and the tests read
// both.
class KundenRechnungWizard : public PrintWizardTest
{
public:
    void SetUp() override
    {
        PrintWizardTest::SetUp();
        // Set to a value other than 0 before the wizard is built, so that the first test can see
        // the constructor reset it.
        ParaRechDruck().Detailliert = 1;
        w.reset(TFOVater::CreateForm<TWIZKundenRechnung>());
        modul = CreateDataModule<TDMFRKundeRechnung>(nullptr);
        w->SetDataModule(modul);
        // Null when the wizard has another kind of date frame, so a test that uses it checks it
        // first.
        datum = dynamic_cast<TFRDatumAuswahl*>(w->FRDatumAuswahl);
    }
    void TearDown() override
    {
        w.reset();
        PrintWizardTest::TearDown();
    }
    // The text of the named invoice condition; "-" when there is none.
    QString bedingung(const char* name)
    {
        // Just the wizard's customer filter is cleared. The invoice conditions of the last call
        // stay, so a "-" after an earlier text proves that BuildFilter itself removed the
        // condition.
        w->FLTMaster->ClearConditions();
        w->BuildFilter();
        const TZPFilter* f = modul->Rechnung()->FLTMaster;
        const int i = f->IndexOfCondition(s(name));
        return i < 0 ? s("-") : f->Conditions().items().at(i).text;
    }
    std::unique_ptr<TWIZKundenRechnung> w;
    // Not deleted by the fixture; it is used as long as the wizard lives.
    TDMFRKundeRechnung* modul = nullptr;
    TFRDatumAuswahl* datum = nullptr;
};

} // namespace

TEST_F(KundenRechnungWizard, BuildingResetsTheDetailModeAndSetsItsDefaults)
{
    EXPECT_EQ(ParaRechDruck().Detailliert, 0);
    EXPECT_TRUE(w->windowTitle().startsWith(s("Kundenauswahl Rechnungsdruck")))
        << w->windowTitle().toStdString();
    EXPECT_EQ(w->EDFormular->Items(),
              (QStringList{s("Erlagschein"), s("Sammelrech"), s("Spezial"), s("Vorschreibung"),
                           s("Lastschriften"), s("Einmalrechnung"), s("Emailrechnung"), s("eRechnung")}));
    EXPECT_EQ(w->FRMaximal->EDMaximal->value(), 200);
    EXPECT_EQ(w->FRMaximal->LblMaximal->text(), s("Kunden zum Druck laden"));
    EXPECT_TRUE(w->FRDruck->GBDatum->isHidden()) << "no date correction or sort for customers";
    EXPECT_EQ(w->FRDruck->MERechText->toPlainText(), s("Gespeicherter Text"));
}

TEST_F(KundenRechnungWizard, EachChoiceSetsOrRemovesItsNamedCondition)
{
    ASSERT_NE(datum, nullptr);
    // With both boxes unticked the filter is narrow: not taken over and not printed. Ticking a box
    // widens it by dropping the condition.
    EXPECT_EQ(bedingung("UEBERNOMMEN"), s("(R.Uebernommen='N')"));
    EXPECT_EQ(bedingung("GEDRUCKT"), s("(R.Druckstatus=0)"));
    w->CBUebernommen->setChecked(true);
    w->CBGedruckt->setChecked(true);
    EXPECT_EQ(bedingung("UEBERNOMMEN"), s("-"));
    EXPECT_EQ(bedingung("GEDRUCKT"), s("-"));

    // Year and date range share the condition name R.Datum, so one choice replaces the other, and
    // entry 0 removes it.
    datum->RGDatum->SetItemIndex(1);
    datum->SetJahr(2025);
    EXPECT_EQ(bedingung("R.Datum"), s("(R.Jahr=2025)"));
    // BuildFilter also copies the choice into the shared report selection.
    EXPECT_EQ(ReportSelection().Jahr, 2025);
    datum->RGDatum->SetItemIndex(2);
    datum->EDVonDatum->SetDate(QDate(2025, 1, 1));
    datum->EDBisDatum->SetDate(QDate(2025, 6, 30));
    EXPECT_EQ(bedingung("R.Datum"),
              TZPFilter::RangeConditionText(s("R.Datum"), s("01.01.2025"), s("30.06.2025"), false));
    EXPECT_EQ(ReportSelection().VonDatum, QDate(2025, 1, 1));
    EXPECT_EQ(ReportSelection().Auswahltyp, 2);
    datum->RGDatum->SetItemIndex(0);
    EXPECT_EQ(bedingung("R.Datum"), s("-"));

    // The position in the array is the entry of RBExtra; "-" stands for no condition.
    const char* const extra[] = {"-", "(Extrarechnung='J')", "(Extrarechnung<>'J')", "(Sammelrechnung='J')",
                                 "(Sammelrechnung='N')"};
    // Entry 0 comes last, so that it has to remove a condition that was set before.
    for (int i : {1, 2, 3, 4, 0}) {
        w->RBExtra->SetItemIndex(i);
        EXPECT_EQ(bedingung("EXTRA"), s(extra[i])) << i;
    }

    // 129 is 128 + 1, so either of these two bits is enough. A permission of 1 passes both texts;
    // 16385 has bit 1 as well but is not below 16384, so it is found only with the copy box
    // ticked. The half-ticked state sets no condition.
    const struct
    {
        Qt::CheckState email;
        bool kopie;
        const char* text;
        const char* info;
    } mails[] = {
        {Qt::Checked, true, "(bin_and(R.KUNDEEMAILPERMISSION,129)>0)",
         "AUSSCHLIESSLICH Emailrechnungen inklusive bereits erstellten"},
        {Qt::Checked, false, "(bin_and(R.KUNDEEMAILPERMISSION,129)>0 AND R.KUNDEEMAILPERMISSION<16384)",
         "AUSSCHLIESSLICH neue Emailrechnungen"},
        {Qt::Unchecked, false, "(R.KUNDEEMAILPERMISSION IS NULL)", "KEINE Emailrechnungen"},
        {Qt::PartiallyChecked, false, "-", ""},
    };
    for (const auto& m : mails) {
        SCOPED_TRACE(m.text);
        w->CBEmail->setCheckState(m.email);
        w->CBEmailKopie->setChecked(m.kopie);
        // Called after both boxes are set, because the info text depends on the two together.
        w->CBEmailClick();
        EXPECT_EQ(w->LbEmailInfo->text(), s(m.info));
        EXPECT_EQ(bedingung("R.KUNDEEMAILPERMISSION"), s(m.text));
    }

    // the customers with such an invoice
    w->CBGedruckt->setChecked(false);
    w->RBExtra->SetItemIndex(1);
    // Called for the rebuild alone; its result is not needed.
    bedingung("EXTRA");
    // The customer filter carries the invoice conditions inside its own RECHNUNGEN condition, so a
    // customer is listed only with an invoice that meets them.
    const int i = w->FLTMaster->IndexOfCondition(s("RECHNUNGEN"));
    ASSERT_GE(i, 0);
    const QString kunden = w->FLTMaster->Conditions().items().at(i).text;
    EXPECT_TRUE(kunden.contains(s("(R.Druckstatus=0)"))) << kunden.toStdString();
    EXPECT_TRUE(kunden.contains(s("(Extrarechnung='J')"))) << kunden.toStdString();
}

TEST_F(KundenRechnungWizard, TheRunParametersAndTheLimit)
{
    w->FRDruck->CBRestschuld->setChecked(false);
    w->FRDruck->CBRestschuldClick();
    // The credit box counts only while the arrears box is off; it stays ticked to the end of the
    // test.
    w->FRDruck->CBGuthaben->setChecked(true);
    w->FRMaximal->CBMaximal->setChecked(true);
    w->SetPrintOptions();
    EXPECT_EQ(GetOptionStr(PARA_RUECKSTAND), s("N"));
    EXPECT_EQ(GetOptionStr(PARA_GUTHABEN), s("J"));
    const QString sql = w->GetReportModule()->ReportMaster()->SelectSQL();
    // The proposed 200 appears as four digits, 0200.
    EXPECT_TRUE(sql.startsWith(s("SELECT FIRST 0200 "))) << sql.toStdString();
    // A second call has to replace the limit: the select must not gain another FIRST.
    w->SetPrintOptions();
    EXPECT_EQ(w->GetReportModule()->ReportMaster()->SelectSQL(), sql);
    w->FRDruck->CBRestschuld->setChecked(true);
    w->FRDruck->CBRestschuldClick();
    // The credit box is still ticked, yet the parameter falls back to N because arrears are
    // printed again.
    w->SetPrintOptions();
    EXPECT_EQ(GetOptionStr(PARA_GUTHABEN), s("N")) << "hidden while arrears print";
}
