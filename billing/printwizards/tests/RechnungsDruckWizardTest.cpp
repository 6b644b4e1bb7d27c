// The invoice print wizards on a schema database: the select limit over repeated runs, the run parameters
// of the arrears and credit boxes, the settings page's dates, detail boxes and same-bank rule, the sort
// message and the stored text, and a screenshot of "Druckeinstellungen".
#include "billing/printwizards/tests/PrintWizardFixture.h"

#include "billing/core/DatenWZRechnungDruck.h"
#include "billing/printwizards/BillingPrintWizardClasses.h"
#include "billing/printwizards/FrameDruckeinstellungen.h"
#include "billing/printwizards/FrameMaximal.h"
#include "billing/printwizards/WizardRechnungsListe.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRRechnung.h"
#include "shell/windows/FormVater.h"

#include <QCheckBox>
#include <QDir>
#include <QSpinBox>
#include <QTest>
#include <memory>

namespace {

// Owns the wizard under test, so that a test can work with plain pointers to it and its frames.
class RechnungsDruckWizard : public PrintWizardTest
{
public:
    void TearDown() override
    {
        // The wizard must go while the bus still exists, because the base class destroys the bus.
        // The clock is global and would otherwise stay fixed for the tests that follow.
        wizard.reset();
        SetProgramClock(nullptr);
        PrintWizardTest::TearDown();
    }
    // W has to be TWIZRechnungsListe or a class derived from it, as the fixture stores the wizard
    // in that pointer. A second call in the same test destroys the first wizard, and pointers to
    // it or its frames then dangle.
    template <class W> W* oeffnen()
    {
        auto* w = TFOVater::CreateForm<W>();
        wizard.reset(w);
        w->SetDataModule(CreateDataModule<TDMFRRechnung>(nullptr));
        return w;
    }
    std::unique_ptr<TWIZRechnungsListe> wizard;
};

} // namespace

TEST_F(RechnungsDruckWizard, TheLimitReplacesAnExistingOneAndNeverGrows)
{
    // The number is padded to four digits, so 20 becomes 0020. Without a limit, an existing one is
    // taken out whatever its case and spacing. FIRSTNAME begins with the keyword but is a column,
    // so it must survive both ways.
    const struct
    {
        const char* sql;
        bool maximal;
        int anzahl;
        const char* erwartet;
    } faelle[] = {
        {"SELECT R.ID FROM RECHNUNG R", true, 500, "SELECT FIRST 0500 R.ID FROM RECHNUNG R"},
        {"SELECT FIRST 0500 R.ID FROM RECHNUNG R", true, 20, "SELECT FIRST 0020 R.ID FROM RECHNUNG R"},
        {"  select first 0500   R.ID FROM RECHNUNG R", false, 500, "SELECT R.ID FROM RECHNUNG R"},
        {"SELECT FIRST 0500 R.ID FROM RECHNUNG R", false, 500, "SELECT R.ID FROM RECHNUNG R"},
        {"SELECT R.ID FROM RECHNUNG R", false, 500, "SELECT R.ID FROM RECHNUNG R"},
        {"SELECT FIRSTNAME FROM T", true, 5000, "SELECT FIRST 5000 FIRSTNAME FROM T"},
        {"SELECT FIRSTNAME FROM T", false, 7, "SELECT FIRSTNAME FROM T"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.sql);
        const QString einmal = TFRMaximal::BegrenzeSelect(s(f.sql), f.maximal, f.anzahl);
        EXPECT_EQ(einmal, s(f.erwartet));
        // Feeding the result back in must change nothing; otherwise repeated runs would pile up
        // limits, as in "SELECT FIRST 0500 FIRST 0500".
        EXPECT_EQ(TFRMaximal::BegrenzeSelect(einmal, f.maximal, f.anzahl), einmal) << "a second run";
    }

    // through the wizard, on the invoice module's list: ticked, unticked, ticked
    auto* w = oeffnen<TWIZRechnungsDruck>();
    EXPECT_EQ(w->FRMaximal->EDMaximal->value(), 500);
    // 5000 still fits the four digits of the limit.
    EXPECT_EQ(w->FRMaximal->EDMaximal->maximum(), 5000);
    EXPECT_FALSE(w->FRMaximal->EDMaximal->isEnabled());
    TZPDataSet* liste = w->GetReportModule()->ReportMaster();
    // The statement before the first run is the reference. The comparisons below cut off its first
    // six characters, the word SELECT, which is why the next line insists on that beginning.
    const QString ohne = liste->SelectSQL().trimmed();
    ASSERT_TRUE(ohne.startsWith(s("SELECT "), Qt::CaseInsensitive));
    w->FRMaximal->CBMaximal->setChecked(true);
    EXPECT_TRUE(w->FRMaximal->EDMaximal->isEnabled());
    w->SetPrintOptions();
    const QString mit = liste->SelectSQL();
    EXPECT_EQ(mit, s("SELECT FIRST 0500 ") + ohne.mid(6).trimmed());
    w->FRMaximal->CBMaximal->setChecked(false);
    w->SetPrintOptions();
    EXPECT_EQ(liste->SelectSQL(), s("SELECT ") + ohne.mid(6).trimmed());
    w->FRMaximal->CBMaximal->setChecked(true);
    w->SetPrintOptions();
    EXPECT_EQ(liste->SelectSQL(), mit);
    // Runs again with the box still ticked, so the statement going in already carries the limit.
    w->SetPrintOptions();
    EXPECT_EQ(liste->SelectSQL(), mit);
}

TEST_F(RechnungsDruckWizard, ArrearsMonthAndCreditsGoOutAsRunParameters)
{
    auto* w = oeffnen<TWIZRechnungsListe>();
    TFRDruckeinstellungen* d = w->FRDruck;
    EXPECT_TRUE(d->CBRestschuld->isChecked());
    EXPECT_EQ(d->EDMonat->value(), 12);
    EXPECT_TRUE(d->CBGuthaben->isHidden());
    // The month field shows while at least one of the two boxes is ticked. In the third case it is
    // hidden, yet its value 3 must still reach the option.
    const struct
    {
        bool rueckstand;
        bool guthaben;
        int monat;
        const char* p1000;
        const char* p1005;
        bool monatSichtbar;
    } faelle[] = {
        {true, true, 12, "J", "N", true}, // credits hidden while arrears print: "N"
        {false, true, 5, "N", "J", true},
        {false, false, 3, "N", "N", false},
        {true, false, 0, "J", "N", true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.rueckstand << f.guthaben);
        d->CBGuthaben->setChecked(f.guthaben);
        d->CBRestschuld->setChecked(f.rueckstand);
        // In Qt, setChecked does not emit clicked, so the handler that shows and hides the fields
        // is called by hand.
        d->CBRestschuldClick();
        d->EDMonat->setValue(f.monat);
        // Forgets what creating the wizard and the earlier cases sent, so that the count below
        // covers this one call.
        nachrichten.clear();
        w->SetPrintOptions();
        EXPECT_EQ(GetOptionStr(PARA_RUECKSTAND), s(f.p1000));
        EXPECT_EQ(GetOptionInt(PARA_RUECKMONAT), f.monat);
        EXPECT_EQ(GetOptionStr(PARA_GUTHABEN), s(f.p1005));
        EXPECT_EQ(d->CBGuthaben->isHidden(), f.rueckstand);
        EXPECT_EQ(d->EDMonat->isHidden(), !f.monatSichtbar);
        // Three messages are expected even where a value stays the same: the third case leaves
        // PARA_RUECKSTAND at "N", as the second had set it.
        EXPECT_EQ(empfangen(MSG_OPTION_CHANGED).size(), 3u);
    }
}

TEST_F(RechnungsDruckWizard, DetailBoxesDatesTextAndTheSortMessage)
{
    // Set before the wizard is opened, because the invoice date field starts with the program's
    // current date.
    SetProgramClock([] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); });
    // A leftover from an earlier selection, which creating the wizard has to clear.
    ReportSelection().Detailliert = 2;
    auto* w = oeffnen<TWIZRechnungsListe>();
    EXPECT_EQ(ReportSelection().Detailliert, 0) << "reset when created";
    EXPECT_TRUE(w->windowTitle().startsWith(s("Rechnungsdruck"))) << w->windowTitle().toStdString();
    EXPECT_EQ(w->FRDruck->MERechText->toPlainText(), s("Gespeicherter Text"));
    TFRDruckeinstellungen* d = w->FRDruck;

    // click() runs the click handlers, which setChecked would not. The two boxes exclude each
    // other: CBAlle gives 1, CBKeine gives 2.
    d->CBAlle->click();
    EXPECT_EQ(d->Detailliert(), 1);
    d->CBKeine->click();
    EXPECT_FALSE(d->CBAlle->isChecked());
    EXPECT_EQ(d->Detailliert(), 2);
    d->CBAlle->click();
    EXPECT_FALSE(d->CBKeine->isChecked());

    EXPECT_TRUE(d->EDFaelligDat->isHidden());
    EXPECT_EQ(d->EDRechDat->Date(), QDate(2026, 3, 10));
    // Moves the invoice date away from the clock's 10 March, which proves that the due date is
    // counted from the field: 12 March plus 14 days is 26 March.
    d->EDRechDat->SetDate(QDate(2026, 3, 12));
    d->CBDatumNeu->click();
    EXPECT_FALSE(d->EDFaelligDat->isHidden());
    EXPECT_EQ(d->EDFaelligDat->Date(), QDate(2026, 3, 26)) << "invoice date + option 92";
    d->EDFaelligDat->SetDate(QDate(2026, 3, 1));
    // The exit handler is called directly, since no focus change takes place. 1 March lies before
    // the invoice date of 12 March, so it warns but does not correct the entry.
    d->EDFaelligDatExit();
    EXPECT_EQ(boxes, QStringList{s("Fälligkeit falsch !")});
    EXPECT_EQ(d->EDFaelligDat->Date(), QDate(2026, 3, 1)) << "the date stays";

    d->CBSortKunde->setChecked(true);
    d->MERechText->SetText(s("Frohe Ostern"));
    // Entering the list page carries the settings over into ParaRechDruck, stores the text and
    // sends the sort message, so the checks below depend on this step.
    w->PM->SetActivePage(w->TSListe);
    const TParaRechDruck& p = ParaRechDruck();
    EXPECT_TRUE(p.DatumNeu);
    // The parameters hold dates as days counted from 30 December 1899: 12 March 2026 is 46093 and
    // 1 March is 46082.
    EXPECT_EQ(p.RechDat, double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 12))));
    EXPECT_EQ(p.FaelligDat, double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 1))));
    EXPECT_EQ(p.RechText, s("Frohe Ostern"));
    EXPECT_EQ(p.Detailliert, 1);
    EXPECT_EQ(gespeicherterText, s("Frohe Ostern")) << "stored back as Opt_RechText";
    const auto sort = empfangen(MSG_RECH_SELECTION);
    ASSERT_FALSE(sort.empty());
    EXPECT_EQ(sort.back().value.toList(), (QVariantList{s("KUNDE"), true}));

    // Destroyed before the end of the test so that the effect can be checked; w and d must not be
    // used after this.
    wizard.reset();
    EXPECT_EQ(ReportSelection().Detailliert, 0) << "reset when destroyed";
}

TEST_F(RechnungsDruckWizard, TheSameBankBoxNeedsABank)
{
    auto* w = oeffnen<TWIZRechnungsListe>();
    TFRDruckeinstellungen* d = w->FRDruck;
    w->PM->SetActivePage(w->TSDruck);
    EXPECT_TRUE(d->EDBank->isHidden());
    d->CBBankFirma->click();
    EXPECT_FALSE(d->EDBank->isHidden());
    // NextPage can be refused by the page being left. SetActivePage, used further down, gets past
    // that check.
    w->PM->NextPage();
    EXPECT_EQ(w->PM->ActivePage(), w->TSDruck) << "refused";
    EXPECT_EQ(boxes, QStringList{s("Bankverbindung nicht vollständig angegeben")});

    // entering the list page anyway keeps the bank account and warns again
    boxes.clear();
    // A recognisable earlier value: an incomplete entry must leave it alone instead of replacing
    // it with 0.
    ParaRechDruck().Bankkonto = 77;
    w->PM->SetActivePage(w->TSListe);
    EXPECT_EQ(ParaRechDruck().Bankkonto, 77);
    EXPECT_EQ(boxes, QStringList{s("Bankverbindung nicht vollständig angegeben")});

    w->PM->SetActivePage(w->TSDruck);
    // Has the form of the look-up's StrBankkonto text. Bank code 32000 with account 555 is row 602
    // of the test data.
    d->EDBank->SetText(s("32000 - 555  /  Raiffeisen"));
    boxes.clear();
    w->PM->NextPage();
    EXPECT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_EQ(ParaRechDruck().Bankkonto, 602);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    w->PM->SetActivePage(w->TSDruck);
    // The second click unticks the box. The parameter still holds 602 from the step before, so the
    // 0 shows that it is actively reset.
    d->CBBankFirma->click();
    w->PM->NextPage();
    EXPECT_EQ(ParaRechDruck().Bankkonto, 0) << "unticked: each invoice's own";
}

TEST_F(RechnungsDruckWizard, TheLookupListsActiveBankAccountsAndFindsTheFirmsOne)
{
    std::unique_ptr<TDMWZRechnungDruck> dm(CreateDataModule<TDMWZRechnungDruck>(nullptr));
    dm->TABankkonto->Open();
    QStringList texte;
    for (dm->TABankkonto->First(); !dm->TABankkonto->Eof(); dm->TABankkonto->Next())
        texte << dm->TABankkonto->FieldByName(s("StrBankkonto"))->AsString();
    EXPECT_EQ(texte, (QStringList{s("20111 - 12345678901  /  Erste Bank"), s("32000 - 555  /  Raiffeisen")}));
    // Puts the cursor on account 602, so that finding the firm's account 601 needs a real move.
    dm->TABankkonto->Last();
    ASSERT_TRUE(dm->LocateFirmaBankkonto());
    EXPECT_EQ(dm->TABankkonto->FieldByName(s("ID"))->AsInteger(), 601);
    EXPECT_EQ(dm->TAFirma->FieldByName(s("CREDITORID"))->AsString(), s("AT88ZZZ00000000001"));

    dm->TABankkonto->Append();
    // The bank code is left empty on purpose, so Post has to refuse the row.
    dm->TABankkonto->FieldByName(s("KTONR"))->SetAsString(s("4711"));
    try {
        dm->TABankkonto->Post();
        ADD_FAILURE() << "a bank account without bank code was stored";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(s("Bankleitzahl muß angegeben werden"))) << e.what();
    }
    // Drops the row that could not be posted before the module is destroyed.
    dm->TABankkonto->Cancel();
}

TEST_F(RechnungsDruckWizard, ProtocolSkipsTheSettingsAndEveryWizardIsRegistered)
{
    auto* w = oeffnen<TWIZRechnungsProtokoll>();
    EXPECT_TRUE(w->windowTitle().startsWith(s("Rechnungsprotokoll"))) << w->windowTitle().toStdString();
    EXPECT_EQ(w->TSDruck->Tag(), 1);
    EXPECT_TRUE(w->CBGedruckt->isChecked());
    // The third state of the box, neither yes nor no.
    EXPECT_EQ(w->CBEmail->checkState(), Qt::PartiallyChecked);
    // A missing property would read as 0, so this also fails if the button has no Tag at all.
    EXPECT_EQ(w->BtnErstellen->property("Tag").toInt(), 1);

    RegisterBillingPrintWizardClasses();
    const struct
    {
        int typ;
        const char* name;
    } typen[] = {{710, "TWIZRechnungsListe"}, {712, "TWIZRechnungsDruck"}, {720, "TWIZRechnungsProtokoll"}};
    for (const auto& t : typen) {
        SCOPED_TRACE(t.name);
        TReportWizardCreator create = GetReportWizardClass(t.typ);
        ASSERT_TRUE(create);
        // The creator hands out a plain pointer that the test must delete. No data module is set,
        // so the wizards have to survive being made and destroyed without one.
        std::unique_ptr<TWIZVater> made(create());
        // Asks the object itself for its class, which catches a number registered with the creator
        // of another wizard.
        EXPECT_EQ(QString::fromLatin1(made->metaObject()->className()), s(t.name));
    }
}

TEST_F(RechnungsDruckWizard, ScreenshotOfTheSettingsPage)
{
    auto* w = oeffnen<TWIZRechnungsDruck>();
    w->resize(1366, 768);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->PM->SetActivePage(w->TSDruck);
    // Ticking both boxes reveals the due date and the bank field, so the picture and the size
    // checks cover the page with these fields showing.
    w->FRDruck->CBDatumNeu->click();
    w->FRDruck->CBBankFirma->click();
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(w->grab().save(folder + s("/wizard-druckeinstellungen.png")));
    // The layout must be able to shrink to the size set above, or the window would not fit a
    // screen of 1366 by 768.
    EXPECT_LE(w->minimumSizeHint().width(), 1366);
    EXPECT_LE(w->minimumSizeHint().height(), 768);
}
