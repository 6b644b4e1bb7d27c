// The offer print on a schema database: the print-state selection for every combination of the three
// boxes, the write-back of printed documents, the sums of the chosen variant and the gross display.
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/prices/LeistungPreisFelder.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRAngebot.h"
#include "reports/modules/ReportModuleClasses.h"
#include "reports/modules/WizardFRAngebotAuswahl.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/tests/WizardTestParts.h"
#include "shell/wizards/ReportSelection.h"
#include "tariffs/documents/TariffDocumentsClasses.h"

#include "platform/core/BuildPaths.h"
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// Offers 9200 to 9207 with the print states 0 to 7, 9208 with none and 9209 with an empty one; offer
// 9210 with lines of two variants on accounts of 20 % and 10 %.
void angebotRows(fb::Database& db)
{
    // The print state is stored as text and equals the last digit of the id, so 9205 has state 5,
    // which is 1 + 4. Number and id run in step as well: 9205 is offer number 205.
    for (int i = 0; i < 8; ++i)
        db.executeImmediate(
            QStringLiteral("INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, STATUS, DRUCKSTATUS) "
                           "VALUES (%1, 2026, 1, %2, '1', '%3')")
                .arg(9200 + i)
                .arg(200 + i)
                .arg(i));
    // This is the only offer from 9200 to 9209 with status '3'; the status test relies on finding
    // it alone.
    db.executeImmediate(s("INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, STATUS, DRUCKSTATUS) VALUES "
                          "(9208, 2026, 1, 208, '3', NULL)"));
    db.executeImmediate(s("INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, STATUS, DRUCKSTATUS) VALUES "
                          "(9209, 2026, 1, 209, '1', '')"));
    const char* const rows[] = {
        "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9201, '4020', 'E20', 1, "
        "20)",
        "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9202, '4021', 'E10', 1, "
        "10)",
        "INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, STATUS, DRUCKSTATUS, VARIANTE) VALUES "
        "(9210, 2025, 1, 210, '2', '0', 1)",
        "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIFTYP, ISBRUTTO, HLPREIS, NLPREIS, "
        "MINDESTPREIS, "
        "ANZAHL, ZUSCHLAG, STK, GM, LFDNR, VARIANTE, EKPREIS, EKNEBENPREIS) VALUES "
        "(9211, 9210, 9201, 1, 0, 100, 0, 30, 2, 0, 1, 0, 1, 1, 40, 0)",
        "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIFTYP, ISBRUTTO, HLPREIS, NLPREIS, "
        "MINDESTPREIS, "
        "ANZAHL, ZUSCHLAG, STK, GM, LFDNR, VARIANTE, EKPREIS, EKNEBENPREIS) VALUES "
        "(9212, 9210, 9202, 0, 0, 33.3333, 5, 0, 3, 10, 1, 2, 2, NULL, 10, 1)",
        "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIFTYP, ISBRUTTO, HLPREIS, NLPREIS, "
        "MINDESTPREIS, "
        "ANZAHL, ZUSCHLAG, STK, GM, LFDNR, VARIANTE, EKPREIS, EKNEBENPREIS) VALUES "
        "(9213, 9210, 9201, 0, 0, 999, 0, 0, 1, 0, 1, 0, 3, 2, 500, 0)",
    };
    for (const char* sql : rows)
        db.executeImmediate(QString::fromUtf8(sql));
}

// The offers are inserted once for the whole suite and shared by the tests. A test that changes
// data should keep to offer 9210 and set its starting state itself, because the selection tests
// depend on the print states of 9200 to 9209.
class FRAngebotTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        angebotRows(temp->db());
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        SetOptionDirect(1, 2026);
        // Line prices start out net in each test; the test of option 241 switches them over
        // itself.
        SetOptionDirect(241, s("N"));
        RegisterReportModules();
        RegisterTariffDocumentsClasses();
        ClearReportSelection();
    }
    // The wizard goes before the module it was given. Both are guarded pointers, so one that was
    // never made or is already gone is null, and deleting it does nothing. The mask source is
    // removed because a test may have set its own.
    void TearDown() override
    {
        delete wizard.data();
        delete module.data();
        SetPreisMaskSource(nullptr);
        UnregisterReportModules();
        ModuleDatabaseTest::TearDown();
    }

    // Replaces the module of an earlier call, so pointers from that call are no longer valid. The
    // result is null if the class name is not registered or yields another type.
    TDMFRAngebot* make()
    {
        delete module.data();
        module = dynamic_cast<TDMFRAngebot*>(CreateModuleOfClass(s("TDMFRAngebot"), nullptr));
        return module.data();
    }
    void openWizard()
    {
        delete wizard.data();
        // Wizard and module are made through the registries, by number and by class name, so
        // opening them also tests that the registration in SetUp works.
        TReportWizardCreator create = GetReportWizardClass(1400);
        ASSERT_TRUE(create) << "wizard 1400 made by class name";
        wizard = dynamic_cast<TWIZFRAngebot*>(create());
        ASSERT_NE(wizard, nullptr);
        module = dynamic_cast<TDMFRAngebot*>(CreateModuleOfClass(s("TDMFRAngebot"), nullptr));
        wizard->SetDataModule(module.data());
    }
    // Applies the boxes and fields first and opens the module after that, since the selection has
    // to be in place when the SQL is run. Only 9200 to 9209 are kept, which leaves out 9210 and
    // other offers, and sorting makes the result independent of the report's own order.
    QList<int> ids()
    {
        wizard->ApplySelection();
        module->OpenAll();
        QList<int> list;
        for (module->TAMaster->First(); !module->TAMaster->Eof(); module->TAMaster->Next())
            if (const int id = module->TAMaster->FieldByName(s("ID"))->AsInteger(); id >= 9200 && id < 9210)
                list << id;
        std::sort(list.begin(), list.end());
        return list;
    }

    wizardtest::RegisteredParts parts;
    QPointer<TDMFRAngebot> module;
    QPointer<TWIZFRAngebot> wizard;
};

TEST_F(FRAngebotTest, EveryBoxCombinationListsExactlyTheMatchingPrintStates)
{
    openWizard();
    const Qt::CheckState zustaende[] = {Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked};
    // Runs through all 27 combinations of three boxes with three states. A gray box sets no
    // condition, a checked one wants its bit set and an unchecked one wants it clear.
    for (Qt::CheckState a : zustaende)
        for (Qt::CheckState b : zustaende)
            for (Qt::CheckState c : zustaende) {
                wizard->CBAngebotJa->setCheckState(a);
                wizard->CBAuftragJa->setCheckState(b);
                wizard->CBLieferscheinJa->setCheckState(c);
                QList<int> erwartet;
                for (int id = 9200; id < 9210; ++id) {
                    // 9208 and 9209 were never printed
                    const int state = id < 9208 ? id - 9200 : 0;
                    bool passt = true;
                    const std::pair<Qt::CheckState, int> boxen[] = {{a, 1}, {b, 2}, {c, 4}};
                    // With the first box checked, the second unchecked and the third gray, bit 1
                    // must be set and bit 2 clear. That leaves the states 1 and 5, so 9201 and
                    // 9205. With all three unchecked only state 0 fits: 9200, 9208 and 9209.
                    for (const auto& [box, bit] : boxen)
                        if (box != Qt::PartiallyChecked)
                            passt &= ((state & bit) != 0) == (box == Qt::Checked);
                    if (passt) erwartet << id;
                }
                EXPECT_EQ(ids(), erwartet) << int(a) << int(b) << int(c);
                const bool alleGrau =
                    a == Qt::PartiallyChecked && b == Qt::PartiallyChecked && c == Qt::PartiallyChecked;
                // Three gray boxes must leave the condition out of the SQL altogether, not list
                // all eight states.
                EXPECT_EQ(module->TAMaster->EffectiveSelectSQL().contains(s("Druckstatus, ''), 0) IN")),
                          !alleGrau);
            }
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
}

TEST_F(FRAngebotTest, WorkedExampleAndTheInfoLabels)
{
    // NULLIF turns an empty print state into NULL and COALESCE turns NULL into 0, so offers that
    // were never printed compare like state 0.
    EXPECT_EQ(TWIZFRAngebotAuswahl::DruckstatusCondition(Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked),
              s("(COALESCE(NULLIF(A.Druckstatus, ''), 0) IN (1,5))"));
    EXPECT_TRUE(TWIZFRAngebotAuswahl::DruckstatusCondition(Qt::PartiallyChecked, Qt::PartiallyChecked,
                                                           Qt::PartiallyChecked)
                    .isEmpty());
    openWizard();
    EXPECT_EQ(wizard->windowTitle(), s("Angebote/Aufträge/Lieferscheine"));
    const struct
    {
        QCheckBox* box;
        QLabel* info;
        const char* gedruckt;
        const char* ungedruckt;
    } faelle[] = {
        {wizard->CBAngebotJa, wizard->LblInfoAngebot, "(Nur gedruckte Angebote)",
         "(Nur ungedruckte Angebote)"},
        {wizard->CBAuftragJa, wizard->LblInfoAuftrag, "(Nur gedruckte Aufträge)",
         "(Nur ungedruckte Aufträge)"},
        {wizard->CBLieferscheinJa, wizard->LblInfoLieferschein, "(Nur gedruckte Liefers.)",
         "(Nur ungedruckte Liefers.)"},
    };
    // One click handler serves the three boxes and tells them apart by the box passed in. Setting
    // the state in code is followed by an explicit call, as a user's click would do it.
    for (const auto& f : faelle) {
        EXPECT_EQ(f.box->checkState(), Qt::PartiallyChecked) << "grayed at start";
        f.box->setCheckState(Qt::Checked);
        wizard->CBAngebotJaClick(f.box);
        EXPECT_EQ(f.info->text(), s(f.gedruckt));
        f.box->setCheckState(Qt::Unchecked);
        wizard->CBAngebotJaClick(f.box);
        EXPECT_EQ(f.info->text(), s(f.ungedruckt));
        f.box->setCheckState(Qt::PartiallyChecked);
        wizard->CBAngebotJaClick(f.box);
        EXPECT_TRUE(f.info->text().isEmpty());
    }
}

TEST_F(FRAngebotTest, StatusFirmAndDateChoicesBecomeConditions)
{
    openWizard();
    EXPECT_EQ(wizard->EDModus->Items().size(), 6);
    wizard->EDModus->SetText(s("3 - Auftrag erteilt"));
    EXPECT_EQ(ids(), QList<int>{9208});
    // Each choice is cleared before the next one is tried, since the conditions would otherwise
    // add up.
    wizard->EDModus->SetText(QString());
    wizard->EDRFirma->SetText(s("2"));
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(ReportSelection().Firma, 2);
    wizard->EDRFirma->SetText(QString());
    auto* datum = dynamic_cast<wizardtest::DatumFrame*>(wizard->FRDatumAuswahl);
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(datum->choice->Items().at(2), s("Von-Bis Angebotsdatum"));
    // The number range further down is entered while the date frame still stands at 2025, so the
    // 2026 found there afterwards can only come from leaving the range page.
    datum->choice->SetItemIndex(1);
    datum->year->setValue(2025);
    EXPECT_TRUE(ids().isEmpty()) << "the offers of the test are of 2026";
    EXPECT_EQ(ReportSelection().Auswahltyp, 1);
    // the number range copies its year into the date frame when the range page is left
    wizard->RGAuswahl->SetItemIndex(1);
    wizard->RGAuswahlClick();
    auto* von = dynamic_cast<wizardtest::RechNrFrame*>(wizard->FRRechNrVon);
    auto* bis = dynamic_cast<wizardtest::RechNrFrame*>(wizard->FRRechNrBis);
    ASSERT_TRUE(von && bis);
    EXPECT_TRUE(von->active);
    von->jahr->setText(s("2026"));
    bis->jahr->setText(s("2026"));
    von->firma->setText(s("1"));
    bis->firma->setText(s("1"));
    von->nummer->setText(s("202"));
    bis->nummer->setText(s("204"));
    wizard->PMNextPage(wizard->TSBereich);
    EXPECT_EQ(datum->year->value(), 2026);
    // The bounds count themselves in: numbers 202 to 204 are the offers 9202, 9203 and 9204.
    EXPECT_EQ(ids(), (QList<int>{9202, 9203, 9204}));
}

TEST_F(FRAngebotTest, PrintingAnOfferThenItsDeliveryNoteLeavesState5)
{
    // The state is set explicitly because the offer is shared with the other tests of the suite.
    execute("UPDATE ANGEBOT SET DRUCKSTATUS = '0' WHERE ID = 9210");
    TDMFRAngebot* report = make();
    ASSERT_NE(report, nullptr);
    // Plays one whole run without an engine: reset, note the offer with its bit on page 1, report
    // that page if wanted, then finish. The parameters need a variable of their own, as the
    // function takes them by reference.
    const auto drucke = [&](int bit, int art, bool seiteGedruckt) {
        report->ResetData();
        QVariant val;
        QVariantList p{9210, bit, 1};
        ASSERT_TRUE(report->ExecuteUserFunction(s("uf_gedruckt"), p, val));
        if (seiteGedruckt) report->DoProgress(art, 1);
        report->AfterPrint();
    };
    drucke(4, 2, false);
    EXPECT_EQ(committed(s("SELECT DRUCKSTATUS FROM ANGEBOT WHERE ID = 9210")), QVariantList{s("0")})
        << "a page never printed keeps the state";
    drucke(1, 2, true);
    EXPECT_EQ(committed(s("SELECT DRUCKSTATUS FROM ANGEBOT WHERE ID = 9210")), QVariantList{s("1")});
    // The offer already has bit 1, so adding 4 gives 5. This run reports progress type 1 instead
    // of 2, and both must write the state.
    drucke(4, 1, true);
    EXPECT_EQ(committed(s("SELECT DRUCKSTATUS FROM ANGEBOT WHERE ID = 9210")), QVariantList{s("5")});
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
}

TEST_F(FRAngebotTest, SumsOfTheChosenVariantMatchTheServerFunction)
{
    TDMFRAngebot* report = make();
    report->ClearParams();
    report->OpenAll();
    ASSERT_TRUE(report->TAMaster->Locate(s("ID"), 9210));
    // Asks the server for the expected value. An empty result would read as 0, which is why netto
    // is checked to be above 0 before it is compared.
    const auto oracle = [this](const char* sql) {
        return committed(QString::fromLatin1(sql)).value(0).toDouble();
    };
    const double netto =
        oracle("SELECT SUM(f_GetNewPreis(5, ISBRUTTO, 1, HLPREIS, NLPREIS, 0, STK, GM, ANZAHL, "
               "ZUSCHLAG)) FROM ANGEBOTSZEILE WHERE ID IN (9211, 9212)");
    // The tax is worked out for each line at the rate of its account, 20 % for 9211 and 10 % for
    // 9212, and then summed; one rate on the net total would give another amount.
    const double ust =
        oracle("SELECT SUM(f_GetNewPreis(5, Z.ISBRUTTO, 1, Z.HLPREIS, Z.NLPREIS, 0, Z.STK, Z.GM, "
               "Z.ANZAHL, Z.ZUSCHLAG) * K.UST_PROZ / 100) FROM ANGEBOTSZEILE Z JOIN KONTONAME K "
               "ON K.ID = Z.KONTONAME WHERE Z.ID IN (9211, 9212)");
    // Purchase prices are summed without the surcharge, hence the 0 as last argument where the net
    // sum passes ZUSCHLAG.
    const double ek =
        oracle("SELECT SUM(f_GetNewPreis(5, ISBRUTTO, 1, EKPREIS, EKNEBENPREIS, 0, STK, GM, ANZAHL, "
               "0)) FROM ANGEBOTSZEILE WHERE ID IN (9211, 9212)");
    EXPECT_GT(netto, 0);
    EXPECT_DOUBLE_EQ(report->TAMaster->FieldByName(s("NETTO"))->AsFloat(), netto);
    EXPECT_DOUBLE_EQ(report->TAMaster->FieldByName(s("UST"))->AsFloat(), ust);
    EXPECT_DOUBLE_EQ(report->TAMaster->FieldByName(s("EKSUMME"))->AsFloat(), ek);
    // Net and tax are turned into currency values separately and then added. Adding first and
    // converting afterwards could differ in the last digit.
    EXPECT_EQ(report->TAMaster->FieldByName(s("Brutto"))->AsCurrency(),
              Currency::fromDouble(netto) + Currency::fromDouble(ust));

    // every line is listed, each summed with its own type
    report->TALeistung->Open();
    EXPECT_EQ(report->TALeistung->RecordCount(), 3);
    ASSERT_TRUE(report->TALeistung->Locate(s("ID"), 9211));
    const double summe = oracle("SELECT f_GetNewPreis(1, 0, 1, 100, 0, 30, 1, 0, 2, 0) FROM RDB$DATABASE");
    EXPECT_DOUBLE_EQ(report->TALeistung->FieldByName(s("SUMME"))->AsFloat(), summe);
}

TEST_F(FRAngebotTest, Option241ShowsLinePricesGrossAtEachLinesRate)
{
    const struct
    {
        int maske;
        double mindest;
    } faelle[] = {{0, 30.0}, {64, 36.0}};
    // The mask decides whether the minimum price is converted too: with 0 it stays at 30, with 64
    // it becomes 30 * 1.2 = 36. The main price becomes 100 * 1.2 = 120 in both cases.
    for (const auto& f : faelle) {
        SetPreisMaskSource([m = f.maske] { return m; });
        TDMFRAngebot* report = make();
        report->ClearParams();
        report->OpenAll();
        ASSERT_TRUE(report->TAMaster->Locate(s("ID"), 9210));
        report->TALeistung->Open();
        // The option is changed while the lines are already open, so the shown prices must follow
        // without a new call of OpenAll. Switching back below has to bring the stored 5.0 again.
        report->ReportOptionChanged(241, s("J"));
        ASSERT_TRUE(report->TALeistung->Locate(s("ID"), 9211));
        EXPECT_DOUBLE_EQ(report->TALeistung->FieldByName(s("HLPREIS"))->AsFloat(), 120.0) << "20 %";
        EXPECT_DOUBLE_EQ(report->TALeistung->FieldByName(s("MINDESTPREIS"))->AsFloat(), f.mindest)
            << "mask " << f.maske;
        ASSERT_TRUE(report->TALeistung->Locate(s("ID"), 9212));
        // The second line has 10 %, so 5 becomes 5.5. The tolerance is needed because 1.1 has no
        // exact binary value.
        EXPECT_NEAR(report->TALeistung->FieldByName(s("NLPREIS"))->AsFloat(), 5.5, 1e-9) << "10 %";
        report->ReportOptionChanged(241, s("N"));
        EXPECT_DOUBLE_EQ(report->TALeistung->FieldByName(s("NLPREIS"))->AsFloat(), 5.0);
    }
}

TEST_F(FRAngebotTest, AReportFromAnOpenOfferWindowPrintsOnlyThatOffer)
{
    QObject fenster;
    TZPMessageSource source(&fenster, bus.get());
    // Stands in for an open offer window: it answers the question for the current ANGEBOTID with
    // 9203 and marks it as handled. Other messages and other keys pass unanswered.
    source.SetOnMessage([](TZPMessage& m) {
        if (m.Msg != MSG_GET_CURRENT_KEY || m.Value.toString() != u"ANGEBOTID") return;
        m.Value = 9203;
        m.Handled = true;
    });
    TDMFRAngebot* report = make();
    report->ClearParams();
    report->OpenAll();
    EXPECT_EQ(report->TAMaster->RecordCount(), 1);
    EXPECT_EQ(report->TAMaster->FieldByName(s("ID"))->AsInteger(), 9203);
    EXPECT_EQ(report->GetRefIDString(), s("(9203)"));
}

TEST_F(FRAngebotTest, FilterPageAsScreenshot)
{
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    openWizard();
    wizard->resize(1366, 768);
    wizard->show();
    // The window must really be on the screen before it is grabbed, and the visibility check of
    // the label below depends on it as well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
    wizard->StartForReport(1);
    wizard->RGAuswahl->SetItemIndex(1);
    wizard->RGAuswahlClick();
    ASSERT_TRUE(wizard->grab().save(folder + s("/auswahl-angebote-bereich.png")));
    wizard->PM->SetActivePage(wizard->TSFilter);
    wizard->CBAngebotJa->setCheckState(Qt::Checked);
    wizard->CBAngebotJaClick(wizard->CBAngebotJa);
    // Pending events are worked off so that the page change and the new label text are in the
    // picture. The pictures are only saved, not compared with anything.
    QCoreApplication::processEvents();
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSFilter);
    EXPECT_TRUE(wizard->LblInfoAngebot->isVisible());
    ASSERT_TRUE(wizard->grab().save(folder + s("/auswahl-angebote.png")));
    wizard->PM->SetActivePage(wizard->TSListe);
    QCoreApplication::processEvents();
    ASSERT_TRUE(wizard->grab().save(folder + s("/auswahl-angebote-liste.png")));
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
}

} // namespace
