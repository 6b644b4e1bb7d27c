// The month-closing window on its module: the client and year it starts with, the panel of a closed month,
// closing and resetting that wait for "Speichern", the client checks, the page that reads, and the window on
// the smallest screen.
#include "billing/journal/BillingJournalClasses.h"
#include "billing/journal/FormMonatsabschluss.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "reports/billing/BillingReportClasses.h"
#include "reports/billing/DatenFRMonatsabschluss.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/core/TMM.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Runs the closing window on the report module TDMFRMonatsabschluss, with a fixed clock and known
// closing states. modul is taken from the window in oeffnen, so a test opens the window before
// using it.
class MonatsabschlussFenster : public KontoFensterFixture
{
public:
    TDMFRMonatsabschluss* modul = nullptr;
    // the message module: windows reach the bus through it
    std::unique_ptr<TMM> mm;

    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        mm = std::make_unique<TMM>();
        RegisterBillingJournalClasses();
        RegisterBillingReportModules();
        // Client 3 has firm 1, client 5 has firms 1 and 2. In 2025 the firms are closed up to
        // months 1 and 3; the 2024 row of firm 1 is there to show that work on 2025 leaves other
        // years alone.
        for (const char* sql : {"INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9001, 1)",
                                "INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9002, 2)",
                                "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (3, 1)",
                                "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (5, 1)",
                                "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (5, 2)",
                                "INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (1, 2025, 1)",
                                "INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (2, 2025, 3)",
                                "INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (1, 2024, 12)"})
            exec(sql);
        // A fixed 10 April 2025 makes March the previous month whatever day the tests run.
        TDMFRMonatsabschluss::SetUhr([] { return QDate(2025, 4, 10); });
    }
    void TearDown() override
    {
        UnregisterBillingReportModules();
        // The clock belongs to the class, not to a window, and would carry over into later tests.
        TDMFRMonatsabschluss::SetUhr(nullptr);
        UnregisterWindowClass(s("TFOMonatsabschluss"));
        UnregisterWindowClass(s("TWIZRechnungUebernehmen"));
        UnregisterWindowClass(s("TWIZJournalExport"));
        RegisterReportWizardClass(s("TWIZJournal"), {});
        RegisterReportWizardClass(s("TWIZSaldenliste"), {});
        mm.reset();
        KontoFensterFixture::TearDown();
    }

    TFOMonatsabschluss* oeffnen()
    {
        auto* w = qobject_cast<TFOMonatsabschluss*>(CreateWindowOfClass(s("TFOMonatsabschluss"), nullptr));
        EXPECT_NE(w, nullptr);
        if (w) {
            modul = dynamic_cast<TDMFRMonatsabschluss*>(w->GetDataModule());
            w->EDJahr->setValue(2025);
            w->show();
        }
        return w;
    }
    // Moves the month list, which the window follows. A failing ASSERT leaves only this helper;
    // the calling test carries on.
    void monat(TFOMonatsabschluss* w, int nr) { ASSERT_TRUE(w->SRMonat->DataSet()->Locate(s("NR"), nr)); }
    // One text for each firm and year, such as "1/2025:3", in a fixed order so that whole lists
    // can be compared. Only committed data is read, so an unsaved closing does not appear.
    QVariantList abschluss()
    {
        return committed(
            s("SELECT FIRMA || '/' || JAHR || ':' || ABSCHLUSS FROM FIRMA_JAHR ORDER BY JAHR, FIRMA"));
    }
};

} // namespace

TEST_F(MonatsabschlussFenster, StartsOnTheLastClientAndThePreviousMonth)
{
    std::unique_ptr<TFOMonatsabschluss> w(oeffnen());
    ASSERT_TRUE(modul);
    // 5 is the higher of the two clients set up; 99 is preset only when there are none.
    EXPECT_EQ(w->EDFirma->Text(), s("5"));
    EXPECT_EQ(w->LblFirma->text(), s("Firma 5"));
    EXPECT_EQ(modul->Jahr, 2025);
    EXPECT_EQ(modul->Mandant, 5);
    EXPECT_EQ(w->SRMonat->DataSet()->FieldByName(s("NR"))->AsInteger(), 3);
    EXPECT_EQ(w->EDJahr->minimum(), 1990);
    EXPECT_EQ(w->EDJahr->maximum(), 2300);
    // the client's state is 1 (its firms are closed up to January and March)
    const struct
    {
        int nr;
        bool zu;
    } faelle[] = {{1, true}, {2, false}, {3, false}};
    // A month counts as closed up to the client's state, which is the lowest of its firms: with 1
    // and 3, months 2 and 3 stay open although firm 2 has closed them.
    for (const auto& f : faelle) {
        monat(w.get(), f.nr);
        EXPECT_EQ(w->PNLAbgeschlossen->isVisible(), f.zu) << f.nr;
    }

    // January selects no previous month: the list stays on December
    TDMFRMonatsabschluss::SetUhr([] { return QDate(2025, 1, 15); });
    // The refresh asks the clock again, so the new date takes effect in the window that is already
    // open.
    w->BtnAktualisieren->click();
    EXPECT_EQ(w->SRMonat->DataSet()->FieldByName(s("NR"))->AsInteger(), 12);
}

TEST_F(MonatsabschlussFenster, ClosingWaitsForSaveAndThenClosesEveryFirmOfTheClient)
{
    std::unique_ptr<TFOMonatsabschluss> w(oeffnen());
    ASSERT_TRUE(modul);
    const QVariantList vorher = abschluss();
    EXPECT_FALSE(w->BtnSpeichern->isEnabled());
    // Closing acts on the selected month, so March is chosen explicitly.
    monat(w.get(), 3);
    w->BtnDurchfuehren->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(w->BtnSpeichern->isEnabled());
    // The window already shows the closing because it reads the state in the module's own
    // transaction.
    EXPECT_TRUE(w->PNLAbgeschlossen->isVisible());
    // nobody else sees it before the save
    EXPECT_EQ(abschluss(), vorher);
    w->BtnSpeichern->click();
    EXPECT_FALSE(w->BtnSpeichern->isEnabled());
    // Firm 1 moves from 1 to 3, firm 2 was at 3 already, and 2024 keeps its 12.
    EXPECT_EQ(abschluss(), (QVariantList{s("1/2024:12"), s("1/2025:3"), s("2/2025:3")}));
    monat(w.get(), 2);
    EXPECT_TRUE(w->PNLAbgeschlossen->isVisible());

    // the reset: the client's firms in that year only
    w->BtnRuecksetzen->click();
    // Month 2 is still selected; with the state back at 0 it is open again, even before the save.
    EXPECT_FALSE(w->PNLAbgeschlossen->isVisible());
    w->BtnSpeichern->click();
    EXPECT_EQ(abschluss(), (QVariantList{s("1/2024:12"), s("1/2025:0"), s("2/2025:0")}));
}

TEST_F(MonatsabschlussFenster, AClientNotInTheListIsRefusedAndTextThatIsNoNumberIsSaid)
{
    std::unique_ptr<TFOMonatsabschluss> w(oeffnen());
    ASSERT_TRUE(modul);
    const QVariantList vorher = abschluss();
    // A number that is not in the list, an empty field, and text that is no number: all three are
    // refused in the same words.
    for (const char* text : {"4", "", "5x"}) {
        boxes.clear();
        w->EDFirma->SetText(s(text));
        // Setting the text may itself raise a box; clearing again leaves only those of the two
        // buttons, one each.
        boxes.clear();
        w->BtnDurchfuehren->click();
        w->BtnRuecksetzen->click();
        EXPECT_EQ(boxes, QStringList(2, s("Bitte richtige Mandantennummer eingeben!"))) << text;
        EXPECT_FALSE(w->BtnSpeichern->isEnabled());
        EXPECT_FALSE(modul->UpdatesPending());
    }
    EXPECT_EQ(abschluss(), vorher);
    // an empty client stands for all firms
    w->EDFirma->SetText(QString());
    // An empty field is accepted for viewing and read as 99, although closing and resetting refuse
    // it above.
    EXPECT_EQ(w->LblFirma->text(), s("Alle Firmen"));
    EXPECT_EQ(modul->Mandant, 99);
    // text that is no number: a German message and no refresh
    w->EDFirma->SetText(s("3"));
    // A valid client comes first, so that the module still holding 3 after "abc" proves that no
    // refresh took place.
    EXPECT_EQ(modul->Mandant, 3);
    boxes.clear();
    w->EDFirma->SetText(s("abc"));
    w->BtnAktualisieren->click();
    EXPECT_EQ(modul->Mandant, 3);
    ASSERT_FALSE(boxes.isEmpty());
    // Only the last box is compared, as the text change and the click may each raise one.
    EXPECT_EQ(boxes.last(), s("\"abc\" ist keine gültige Mandantennummer."));
}

TEST_F(MonatsabschlussFenster, WithoutClientsSetUpClient99ClosesEveryFirm)
{
    // The clients have to go before the window opens, because it picks its client at the start.
    exec("DELETE FROM MANDANTEN");
    std::unique_ptr<TFOMonatsabschluss> w(oeffnen());
    ASSERT_TRUE(modul);
    EXPECT_EQ(w->EDFirma->Text(), s("99"));
    EXPECT_EQ(modul->Mandant, 99);
    monat(w.get(), 4);
    w->BtnDurchfuehren->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    w->BtnSpeichern->click();
    // Both firms reach month 4 although no client is assigned to them; 2024 stays as it was.
    EXPECT_EQ(abschluss(), (QVariantList{s("1/2024:12"), s("1/2025:4"), s("2/2025:4")}));
}

TEST_F(MonatsabschlussFenster, OnlyTheShownPageReadsAndTheWindowFitsTheSmallestScreen)
{
    std::unique_ptr<TFOMonatsabschluss> w(oeffnen());
    ASSERT_TRUE(modul);
    // Reads the three sources anew at each call, in the order open invoices, accounts, profit and
    // loss.
    const auto offen = [&] {
        return QList<bool>{w->SROffen->Active(), w->SRKonten->Active(), w->SRErfolg->Active()};
    };
    EXPECT_EQ(offen(), (QList<bool>{true, false, false}));
    w->PageControl->setCurrentWidget(w->TSKonten);
    // Changing the page must close the source of the page left behind as well as open the new one.
    EXPECT_EQ(offen(), (QList<bool>{false, true, false}));
    EXPECT_TRUE(modul->Konten()->Active());
    w->PageControl->setCurrentWidget(w->TSErfolg);
    EXPECT_EQ(offen(), (QList<bool>{false, false, true}));
    w->PageControl->setCurrentWidget(w->TSJournale);
    // None of the three sources belongs to the journal page, so all are closed.
    EXPECT_EQ(offen(), (QList<bool>{false, false, false}));

    w->PageControl->setCurrentWidget(w->TSMonatsabschluss);
    // January is closed, so the panel of a closed month is visible while size and layout are
    // checked.
    monat(w.get(), 1);
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
    const QStringList faults = faultsAndScreenshot(w.get(), s("FOMonatsabschluss"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(MonatsabschlussFenster, WithoutAClosingModuleTheWindowIsNotAvailable)
{
    // Only the modules are removed. The window classes stay registered, so the creation gets as
    // far as needing its module and fails there.
    UnregisterBillingReportModules();
    UnregisterModuleClass(s("TDMFRBuchungExport"));
    for (const char* fenster : {"TFOMonatsabschluss", "TWIZJournalExport"}) {
        boxes.clear();
        // Besides the null result, each window must give exactly one message, which is why the
        // boxes are cleared in each round.
        EXPECT_EQ(CreateWindowOfClass(s(fenster), nullptr), nullptr) << fenster;
        EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")})
            << fenster;
    }
}
