// The catch-up wizard on priced properties: its page, the preselected tariff whose name becomes the
// text, and a run against a gross limit compared net.
#include "billing/wizards/WizardExtrarechnung.h"
#include "billing/wizards/WizardNachverrechnung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "reports/billing/DatenFRObjektExtrarechnung.h"
#include "reports/billing/tests/RechnungslaufTestSupport.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/master/TariffMasterClasses.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>

namespace {

// V1 10.00 net, V2 10.01 net.
const FixtureObjekt kNachObjekte[] = {{"V1", "K1", {{"T10", "K1"}}},
                                      {"V2", "K1", {{"TV1001", "K1"}}},
                                      // for extra invoices
                                      {"U1", "K1", {}},
                                      {"U2", "K2", {}}};
// The rows are replayed in this order, the template header before the two lines that point to it
// through MUSTERRECHNUNG 7851. The last test picks its restore statements out of this array by the
// word MUSTER in their text, which here matches just the header and its two lines. A new row whose
// text holds that word would be inserted a second time there.
const char* const kNachZeilen[] = {
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TV1001', 'Kehrung neu', 150, 1)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7891, 'TV1001', 0, "
    "'2024-01-01', 10.01)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA, FUERLEISTUNG, JAHRESMODUS) VALUES ('nv', "
    "'Nachverrechnung', 150, 1, 'J', 0)",
    // a template with two lines
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT) VALUES (7851, 'Extra', 'Für [ObjektName]')",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, HLPREIS, ANZAHL, "
    "STK, GM, "
    "ZUSCHLAG, LFDNR) VALUES (7852, 7851, 150, 'T10', 'Kehrung', 5, 10, 1, 1, 0, 0, 1)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, HLPREIS, ANZAHL, "
    "STK, GM, "
    "ZUSCHLAG, LFDNR) VALUES (7853, 7851, 150, 'T5', 'Überprüfung', 5, 5, 1, 1, 0, 0, 2)",
};

// Tests of the catch-up and extra-invoice wizards on one shared set of rows. The rows are written
// once for the suite, so a test that deletes some has to put them back, while the tariff master
// classes are registered before each test.
class NachverrechnungWizard : public RechnungslaufTestBasis
{
public:
    static void SetUpTestSuite()
    {
        // The base set-up comes first, because the objects and rows below are written on top of
        // what it prepares.
        RechnungslaufTestBasis::SetUpTestSuite();
        ObjekteAnlegen(kNachObjekte, 7880);
        // The statements hold umlauts, as in 'Überprüfung', so they are decoded as UTF-8 before
        // they reach the database.
        for (const char* sql : kNachZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void SetUp() override
    {
        RechnungslaufTestBasis::SetUp();
        RegisterTariffMasterClasses();
    }
};

} // namespace

// A limit of 12 gross is 10.00 net at 20 %. V1 with 10.00 only reaches it and is left out, V2 with
// 10.01 exceeds it, so the run counts one.
TEST_F(NachverrechnungWizard, OnlyAnAmountAboveTheNetLimitIsCaughtUp)
{
    std::unique_ptr<TWIZNachverrechnung> w(TFOVater::CreateForm<TWIZNachverrechnung>());
    w->show();
    EXPECT_EQ(w->windowTitle(), s("Nachverrechnung"));
    // This default stands only until the parameter page is entered; from then on the text is the
    // name of the tariff "nv".
    EXPECT_EQ(w->EDText->text(), s("Nachverrechnung Tarifanpassung 2011"));
    EXPECT_DOUBLE_EQ(w->EDGrenze->Value(), 1.0);
    EXPECT_FALSE(w->CBGuthaben->isChecked());
    w->RGAuswahl->SetItemIndex(1);
    w->EDVon->SetText(s("V1"));
    w->EDBis->SetText(s("V2"));
    // Jumps over the earlier pages, then goes on with NextPage, so that the pages after the filter
    // are reached in the wizard's own order.
    w->PM->SetActivePage(w->TSFilter);
    w->PM->NextPage();
    ASSERT_EQ(w->PM->ActivePage(), w->TSDetail);
    w->PM->NextPage();
    ASSERT_EQ(w->PM->ActivePage(), w->TSNachverrechnung);
    EXPECT_EQ(w->EDTarif->Text(), s("nv"));
    EXPECT_EQ(w->EDText->text(), s("Nachverrechnung"));
    // Set only after the page has been entered and its preselected tariff and text have been
    // checked.
    w->EDGrenze->SetValue(12);
    EXPECT_TRUE(layouttest::LayoutFaults(w.get()).isEmpty());
    // QPixmap::save does not create directories, so the folder has to exist first.
    QDir().mkpath(ruvexa::BuiltFile("screenshots"));
    w->grab().save(ruvexa::BuiltFile("screenshots") + QStringLiteral("/Nachverrechnung.png"));
    w->PM->NextPage();
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    w->BtnErstellen->click();
    ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
    EXPECT_FALSE(w->BtnErstellen->isEnabled());
    EXPECT_EQ(w->LblAnzahl->text(), s("1"));
}

// The same wizard runs twice, first without a template and then with one. U1 and U2 have no
// services of their own, so the amounts come from the template alone.
TEST_F(NachverrechnungWizard, ExtraInvoicesNeedATemplateAndAreMadePerObject)
{
    std::unique_ptr<TWIZExtrarechnung> w(TFOVater::CreateForm<TWIZExtrarechnung>());
    w->show();
    EXPECT_EQ(w->windowTitle(), s("Extrarechnungen erstellen "));
    EXPECT_EQ(w->UDKreis->value(), 0);
    w->RGAuswahl->SetItemIndex(1);
    w->EDVon->SetText(s("U1"));
    w->EDBis->SetText(s("U2"));
    w->EDDatum->SetDate(QDate(2024, 5, 17));
    w->PM->SetActivePage(w->TSParameter);
    w->PM->NextPage();
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    w->BtnErstellen->click();
    EXPECT_TRUE(boxes.contains(s("Musterrechnung nicht gefunden!"))) << boxes.join(u'|').toStdString();
    EXPECT_EQ(w->LblAnzahl->text(), s("0"));

    // the template as the choice dialog leaves it
    w->Extrarechnung()->MusterID = 7851;
    // Going back and forward again enters the list page anew before the second run.
    w->PM->SetActivePage(w->TSParameter);
    w->PM->NextPage();
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    w->BtnErstellen->click();
    ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
    EXPECT_EQ(w->LblAnzahl->text(), s("2"));
    // Two objects at 10.00 + 5.00 net make 30.00, with 20 % tax 36.00.
    EXPECT_EQ(w->LblUmsatz->text(), s("36,00 €"));
}

TEST_F(NachverrechnungWizard, FertigstellenLeadsToTheTemplateChoice)
{
    // The picker is found by its registered window name, so the stub opens in its place and no
    // real dialog waits for input.
    RegisterWindowClass(s("TFOSchemaDlg"), [](QWidget*) -> QWidget* { return new SchemaWahl; });
    // These members are static and outlive a test, so answer, template and call count are set
    // before the wizard can open the picker.
    SchemaWahl::Muster = 7851;
    SchemaWahl::Antwort = mrOk;
    SchemaWahl::Aufrufe = 0;
    std::unique_ptr<TWIZExtrarechnung> w(TFOVater::CreateForm<TWIZExtrarechnung>());
    w->show();
    ASSERT_EQ(w->PM->ActivePage(), w->TSBereich);
    w->BtnFertig->click();
    ASSERT_EQ(w->PM->ActivePage(), w->TSParameter);
    EXPECT_EQ(SchemaWahl::Aufrufe, 1);
    EXPECT_EQ(w->Extrarechnung()->MusterID.toInt(), 7851);
    EXPECT_EQ(w->LblMuster->text(), s("Extra"));
    // 10.00 + 5.00 net at 20 %
    EXPECT_EQ(w->LblMusterBetrag->text(), s("18,00 €"));
    layouttest::Settle();
    const QStringList fehler = layouttest::LayoutFaults(w.get());
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'|').toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(w.get(), s("Extrarechnung")));

    // on the parameter page it moves on to the list as usual, without a second choice
    w->BtnFertig->click();
    EXPECT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_EQ(SchemaWahl::Aufrufe, 1);

    // closing the picker clears the choice
    w->PM->SetActivePage(w->TSParameter);
    // Muster still holds 7851, so the cleared choice below comes from the cancelled answer and not
    // from an empty number.
    SchemaWahl::Antwort = mrCancel;
    w->BtnAuswaehlen->click();
    EXPECT_EQ(SchemaWahl::Aufrufe, 2);
    EXPECT_TRUE(w->Extrarechnung()->MusterID.isNull());
    EXPECT_EQ(w->LblMuster->text(), QString());
    EXPECT_EQ(w->LblMusterBetrag->text(), s("0,00 €"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Puts the static answer back, as the next test does not set it.
    SchemaWahl::Antwort = mrOk;
    UnregisterWindowClass(s("TFOSchemaDlg"));
}

// A new installation has no invoice template: the template choice says so at once, before the run, and
// the picker does not open on an empty list.
TEST_F(NachverrechnungWizard, WithoutAnyTemplateTheChoiceSaysSoBeforeTheRun)
{
    auto sql = [](const char* statement) { temp->db().executeImmediate(QString::fromUtf8(statement)); };
    // The template's lines go before the header they refer to.
    sql("DELETE FROM MUSTER_PREIS WHERE MUSTERRECHNUNG = 7851");
    sql("DELETE FROM MUSTERRECHNUNG WHERE ID = 7851");
    // The destructor restores the template even when a failed ASSERT leaves the test early. Being
    // declared before the wizard, it runs after the wizard has been destroyed.
    struct Zurueck
    {
        ~Zurueck()
        {
            for (const char* statement : kNachZeilen)
                if (QByteArray(statement).contains("MUSTER"))
                    temp->db().executeImmediate(QString::fromUtf8(statement));
        }
    } zurueck;
    RegisterWindowClass(s("TFOSchemaDlg"), [](QWidget*) -> QWidget* { return new SchemaWahl; });
    // The previous test leaves the count at 2, and the check below expects 0.
    SchemaWahl::Aufrufe = 0;
    std::unique_ptr<TWIZExtrarechnung> w(TFOVater::CreateForm<TWIZExtrarechnung>());
    w->show();

    // "Fertigstellen" leads to the parameter page and its choice; "Auswählen" there says the same
    w->BtnFertig->click();
    ASSERT_EQ(w->PM->ActivePage(), w->TSParameter);
    EXPECT_EQ(boxes, (QStringList{s("Musterrechnung nicht gefunden!")}));
    // Emptied so that the second comparison sees only the message of "Auswählen".
    boxes.clear();
    w->BtnAuswaehlen->click();
    EXPECT_EQ(boxes, (QStringList{s("Musterrechnung nicht gefunden!")}));
    EXPECT_EQ(SchemaWahl::Aufrufe, 0);
    EXPECT_TRUE(w->Extrarechnung()->MusterID.isNull());
    EXPECT_EQ(w->LblMuster->text(), QString());
    EXPECT_EQ(w->LblMusterBetrag->text(), s("0,00 €"));
    UnregisterWindowClass(s("TFOSchemaDlg"));
}
