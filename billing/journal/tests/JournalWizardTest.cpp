// The journal wizards on a stand-in journal module over a real database: the period frame's months, the three
// report selections, an account that is not in the list, the print buttons, the balance list's key date and
// due-date parameter, and the export's choice of format.
#include "billing/journal/BillingJournalClasses.h"
#include "billing/journal/WizardJournal.h"
#include "billing/journal/WizardSaldenliste.h"
#include "billing/journal/tests/JournalStandIn.h"
#include "billing/windows/FrameKontoname.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/core/TMM.h"
#include "shell/wizards/FrameZeitraum.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>

namespace {

class JournalWizard : public KontoFensterFixture
{
public:
    JournalStandIn* modul = nullptr;
    // Declared ahead of lauscher, so it outlives the source that gets it as owner.
    QObject lauscherBesitzer;
    std::unique_ptr<TZPMessageSource> lauscher;
    QList<std::pair<int, QVariant>> nachrichten;
    // the message module: windows reach the bus through it
    std::unique_ptr<TMM> mm;

    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        mm = std::make_unique<TMM>();
        RegisterBillingJournalClasses();
        // The factory captures the fixture and stores the module made last in modul, which is why
        // TearDown has to remove the registration before the fixture goes away.
        RegisterModuleClass(s("TDMFRBuchungExport"), [this](QObject* owner) -> TDMModuleVater* {
            modul = CreateDataModule<JournalStandIn>(owner);
            return modul;
        });
        for (const char* sql : {"INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9001, 1)",
                                "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (5, 1)",
                                "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (7, 1)"})
            exec(sql);
        // The source connects through mm, so the message module has to exist by now. It records
        // from here on, window start-up included; tests clear the list or pick out the messages
        // they mean.
        lauscher = std::make_unique<TZPMessageSource>(&lauscherBesitzer, mm->ZP());
        lauscher->SetOnMessage([this](TZPMessage& m) { nachrichten.append({m.Msg, m.Value}); });
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the listener goes before the message module it is connected to.
        lauscher.reset();
        mm.reset();
        UnregisterModuleClass(s("TDMFRBuchungExport"));
        // The wizard entries are overwritten with an empty function, while the window classes
        // below are unregistered by name.
        RegisterReportWizardClass(s("TWIZJournal"), {});
        RegisterReportWizardClass(s("TWIZSaldenliste"), {});
        for (const char* name : {"TFOMonatsabschluss", "TWIZRechnungUebernehmen", "TWIZJournalExport"})
            UnregisterWindowClass(s(name));
        KontoFensterFixture::TearDown();
    }

    // The export wizard carries the journal wizard with a module made by name.
    TWIZJournalExport* oeffnen()
    {
        // A failed creation or another class yields null. EXPECT only records that and carries on,
        // so callers assert on the pointer themselves; they also take ownership.
        auto* w = qobject_cast<TWIZJournalExport*>(CreateWindowOfClass(s("TWIZJournalExport"), nullptr));
        EXPECT_NE(w, nullptr);
        if (w) w->show();
        return w;
    }
    // Books between two accounts. The date is passed as German text, with or without a time. The
    // UTF-8 buffer is a temporary that lives until the end of the whole statement, long enough for
    // exec to read it.
    void buchen(int soll, int haben, const char* datum)
    {
        exec(QStringLiteral(
                 "EXECUTE PROCEDURE MACHE_BUCHUNG ('AR', %1, %2, '%3', 1, 10, 0, 'B', 'T', NULL, 'K1', "
                 "NULL, NULL, 'S')")
                 .arg(soll)
                 .arg(haben)
                 .arg(QString::fromLatin1(datum))
                 .toUtf8()
                 .constData());
    }
};

} // namespace

TEST(Zeitraum, AMonthFillsItsDaysInTheYearOfTheFromDate)
{
    // February covers the leap-year rule: 2024 and 2000 have 29 days, 2100 has 28 because it
    // divides by 100 but not by 400.
    const struct
    {
        QDate von;
        const char* item;
        QDate erwartetVon, erwartetBis;
    } faelle[] = {
        {QDate(2024, 7, 9), "Februar", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2025, 7, 9), "Februar", QDate(2025, 2, 1), QDate(2025, 2, 28)},
        {QDate(2100, 7, 9), "Februar", QDate(2100, 2, 1), QDate(2100, 2, 28)},
        {QDate(2000, 7, 9), "Februar", QDate(2000, 2, 1), QDate(2000, 2, 29)},
        {QDate(2025, 7, 9), "Jänner", QDate(2025, 1, 1), QDate(2025, 1, 31)},
        {QDate(2025, 7, 9), "April", QDate(2025, 4, 1), QDate(2025, 4, 30)},
        {QDate(2025, 7, 9), "Dezember", QDate(2025, 12, 1), QDate(2025, 12, 31)},
        {QDate(2024, 7, 9), "Ganzes Jahr", QDate(2024, 1, 1), QDate(2024, 12, 31)},
        // "Ein Tag" fills nothing
        {QDate(2025, 7, 9), "Ein Tag", QDate(2025, 7, 9), QDate(2025, 7, 20)},
    };
    for (const auto& f : faelle) {
        // A new frame for each case, so no date or month carries over from the one before.
        TFRZeitraum z;
        z.DBMonat->setCurrentIndex(0);
        // The from-date is set before the to-date because in "Ein Tag" mode a new from-date pulls
        // the to-date along and would overwrite it.
        z.EDVonDatum->SetDate(f.von);
        // The to-date stays in 2025 for every case, so the rows with 2024, 2100 and 2000 show that
        // the year is taken from the from-date.
        z.EDBisDatum->SetDate(QDate(2025, 7, 20));
        z.DBMonat->setCurrentText(s(f.item));
        EXPECT_EQ(z.EDVonDatum->Date(), f.erwartetVon) << f.item << ' ' << f.von.year();
        EXPECT_EQ(z.EDBisDatum->Date(), f.erwartetBis) << f.item << ' ' << f.von.year();
    }
}

TEST(Zeitraum, WithOneDayTheToDateFollowsAndEndsAtTheEndOfTheDay)
{
    TFRZeitraum z;
    z.DBMonat->setCurrentText(s("Ein Tag"));
    // The mode is chosen first; the change of the from-date is what moves the to-date.
    z.EDVonDatum->SetDate(QDate(2025, 3, 4));
    EXPECT_EQ(z.EDBisDatum->Date(), QDate(2025, 3, 4));
    EXPECT_EQ(z.GetVonDatum(), QDate(2025, 3, 4));
    // the whole of the to-date: a booking in its last minute belongs to the period
    EXPECT_EQ(z.GetBisDatum(), QDateTime(QDate(2025, 3, 4), QTime(23, 59, 59, 999)));
    // with a month chosen the to-date stays
    z.DBMonat->setCurrentText(s("März"));
    // Choosing "März" had set the to-date to 31 March. The same kind of change that moved it in
    // day mode must now leave it alone.
    z.EDVonDatum->SetDate(QDate(2025, 3, 9));
    EXPECT_EQ(z.EDBisDatum->Date(), QDate(2025, 3, 31));
}

TEST_F(JournalWizard, SendsClientPeriodAndAccountAndRefusesAnAccountNotInTheList)
{
    // One booking gives the list a row, on which the enabled buttons below depend.
    buchen(159, 164, "04.03.2025 17:00:00");
    std::unique_ptr<TWIZJournalExport> w(oeffnen());
    ASSERT_TRUE(w && modul);
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(w->FRZeitraum->EDVonDatum->Date(), QDate(heute.year(), heute.month(), 1));
    // the last client of the module's list: 99, all firms
    EXPECT_EQ(w->EDMandant->Text(), s("99"));
    w->StartForReport(0);
    ASSERT_EQ(w->PM->ActivePage(), w->TSAuswahl);
    // The export stays off on the selection page, both before the first list and after going back.
    EXPECT_FALSE(w->BtnExport->isEnabled());

    w->EDMandant->SetText(s("5"));
    // Day mode comes before the date, so 4 March becomes both ends of the period sent below.
    w->FRZeitraum->DBMonat->setCurrentText(s("Ein Tag"));
    w->FRZeitraum->EDVonDatum->SetDate(QDate(2025, 3, 4));
    // auswahl is the value expected with "KONTO": 0 when an account number is entered, 1 when the
    // field is empty. A null in steht skips the check of the account list's position.
    const struct
    {
        const char* konto;
        int auswahl;
        const char* steht;
    } faelle[] = {{"2000", 0, "2000"}, {"", 1, nullptr}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.konto);
        // Cleared in each round, so the comparison sees only what this click on "Next" sends.
        modul->Auswahl.clear();
        w->FRKonto->DBKontoNr->SetText(s(f.konto));
        w->BtnNext->click();
        ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
        // The order counts: client, period, account. The client travels as text, and the end of
        // the day appears as 23:59:59 because the text carries no milliseconds.
        EXPECT_EQ(modul->Auswahl,
                  (QVariantList{QVariantList{s("MANDANT"), s("5")},
                                QVariantList{s("ZEITRAUM"), QVariantList{s("04.03.2025 00:00:00"),
                                                                         s("04.03.2025 23:59:59")}},
                                QVariantList{s("KONTO"), f.auswahl}}));
        if (f.steht) {
            EXPECT_EQ(modul->TAKonto->FieldByName(s("NUMMER"))->AsString(), s(f.steht));
        }
        // a list with rows: the export (the hidden "Drucken") is offered
        EXPECT_TRUE(w->BtnErstellen->isEnabled());
        EXPECT_TRUE(w->BtnExport->isEnabled());
        w->BtnBack->click();
        ASSERT_EQ(w->PM->ActivePage(), w->TSAuswahl);
        EXPECT_FALSE(w->BtnExport->isEnabled());
    }

    // an account that is not in the list keeps the page and leaves the list where it was
    modul->TAKonto->Locate(s("NUMMER"), s("4010"));
    // Emptied beforehand, so that anything sent despite the refusal would show up.
    modul->Auswahl.clear();
    w->FRKonto->DBKontoNr->SetText(s("9999"));
    w->BtnNext->click();
    EXPECT_EQ(w->PM->ActivePage(), w->TSAuswahl);
    EXPECT_EQ(boxes, QStringList{s("Buchhaltungskonto nicht gefunden!")});
    // The account is checked before anything goes out: client and period are valid here and are
    // still not sent.
    EXPECT_TRUE(modul->Auswahl.isEmpty());
    EXPECT_EQ(modul->TAKonto->FieldByName(s("NUMMER"))->AsString(), s("4010"));
}

TEST_F(JournalWizard, ThePrintButtonsWaitForAListWithRows)
{
    // no bookings at all
    std::unique_ptr<TWIZJournal> w(TFOVater::CreateForm<TWIZJournal>());
    // This wizard is created directly, so the test hands it the module itself before it starts.
    w->SetDataModule(CreateModuleOfClass(s("TDMFRBuchungExport"), nullptr));
    w->show();
    // The report number 77 has no meaning of its own; it has to come back in the preview and print
    // messages below.
    w->StartForReport(77);
    EXPECT_TRUE(w->BtnFertig->isHidden());
    EXPECT_FALSE(w->BtnErstellen->isEnabled());
    w->BtnNext->click();
    // An empty list does not block the page change, only the print buttons.
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_FALSE(w->BtnErstellen->isEnabled());
    EXPECT_FALSE(w->BtnPreview->isEnabled());
    w->BtnBack->click();
    // The booking is made while the selection page is shown; entering the list page again has to
    // pick it up and enable the buttons.
    buchen(159, 164, "04.03.2025");
    w->BtnNext->click();
    EXPECT_TRUE(w->BtnErstellen->isEnabled());
    EXPECT_TRUE(w->BtnPreview->isEnabled());
    nachrichten.clear();
    w->BtnPreview->click();
    w->BtnErstellen->click();
    // Only preview and print messages are kept, since others may pass on the bus meanwhile. Their
    // order follows the two clicks.
    QList<std::pair<int, QVariant>> berichte;
    for (const auto& n : nachrichten)
        if (n.first == MSG_REPORT_PREVIEW || n.first == MSG_REPORT_PRINT) berichte << n;
    EXPECT_EQ(berichte, (QList<std::pair<int, QVariant>>{{MSG_REPORT_PREVIEW, 77}, {MSG_REPORT_PRINT, 77}}));
}

TEST_F(JournalWizard, TheExportChoosesTheFormatByItsText)
{
    // Case does not matter and the start of the text is enough: "csv" gives 2 and "acl-x" gives 3.
    // Unknown and empty texts give -1.
    const struct
    {
        const char* text;
        int format;
    } faelle[] = {{"BMD", 0},   {"bmd", 0},    {"RZL", 1}, {"CSV (Textdatei)", 2}, {"csv", 2}, {"ACL", 3},
                  {"acl-x", 3}, {"DATEV", -1}, {"", -1}};
    for (const auto& f : faelle)
        EXPECT_EQ(TWIZJournalExport::FormatNummer(s(f.text)), f.format) << f.text;

    buchen(159, 164, "04.03.2025");
    std::unique_ptr<TWIZJournalExport> w(oeffnen());
    ASSERT_TRUE(w && modul);
    EXPECT_EQ(w->CBFormat->Text(), s("BMD"));
    // The position in this list is not the format number: "ACL" is at index 2 but has number 3,
    // "CSV (Textdatei)" is at index 3 but has number 2. Hence the choice by text.
    EXPECT_EQ(w->CBFormat->Items(), (QStringList{s("BMD"), s("RZL"), s("ACL"), s("CSV (Textdatei)")}));
    EXPECT_TRUE(w->BtnErstellen->isHidden());
    EXPECT_TRUE(w->BtnPreview->isHidden());
    w->StartForReport(0);
    w->FRZeitraum->EDVonDatum->SetDate(QDate(2025, 5, 1));
    w->FRZeitraum->DBMonat->setCurrentText(s("Ganzes Jahr"));
    EXPECT_EQ(w->FRZeitraum->EDBisDatum->Date(), QDate(2025, 12, 31));
    w->BtnNext->click();
    ASSERT_TRUE(w->BtnExport->isEnabled());
    // The order differs from that of the list and ends with the preset "BMD", so a choice that was
    // ignored would show in the recorded numbers.
    for (const char* text : {"CSV (Textdatei)", "ACL", "RZL", "BMD"}) {
        w->CBFormat->SetText(s(text));
        w->BtnExport->click();
    }
    EXPECT_EQ(modul->Formate, (QList<int>{2, 3, 1, 0}));
    EXPECT_TRUE(boxes.isEmpty());

    // Size and layout are checked on the selection page, where the period and account fields are.
    w->BtnBack->click();
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
    const QStringList faults = faultsAndScreenshot(w.get(), s("WIZJournalExport"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(JournalWizard, TheBalanceListTakesTheKeyDateForBothDatesAndTellsTheDueDateChoice)
{
    std::unique_ptr<TWIZSaldenliste> w(TFOVater::CreateForm<TWIZSaldenliste>());
    ASSERT_TRUE(w);
    // The second round shows that an unticked box sends "N" and does not simply stay silent.
    for (const bool faellig : {true, false}) {
        nachrichten.clear();
        // The report selection is shared, so dates left by the previous round could otherwise pass
        // for new ones.
        ClearReportSelection();
        w->EDStichtag->SetDate(QDate(2025, 6, 30));
        w->CBFaellig->setChecked(faellig);
        w->BuildFilter();
        EXPECT_EQ(ReportSelection().VonDatum, QDate(2025, 6, 30));
        EXPECT_EQ(ReportSelection().BisDatum, QDate(2025, 6, 30));
        QVariantList optionen;
        for (const auto& n : nachrichten)
            if (n.first == MSG_OPTION_CHANGED) optionen << n.second;
        // Comparing the whole list also catches a second option message or one for another
        // parameter.
        EXPECT_EQ(optionen, QVariantList{MakeOptionPayload(1003, faellig ? s("J") : s("N"))});
    }
}
