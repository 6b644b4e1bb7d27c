// The invoice run wizard on priced properties of a schema database: the parameter defaults by the day,
// the billing-mode tick, the questions, the notes filter with typed texts that hold apostrophes, and a
// run through the real run module with its result page and error log.
#include "billing/wizards/WizzardRechnungsErstellung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/TZPErrorLog.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/shell/Shell.h"
#include "reports/billing/tests/RechnungslaufTestSupport.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameMonate.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QSpinBox>

namespace {

// W1 to W3 are billed (10.00, 12.00, 5.00 net), W4 cannot be priced, W5 is refused by the database.
const FixtureObjekt kWizardObjekte[] = {
    {"W1", "K1", {{"T10", "K1"}}},
    {"W2", "K1", {{"T12", "K1"}}},
    {"W3", "K2", {{"T5", "K2"}}},
    {"W4", "K1", {{"TOHNE", "K1"}}},
    {"W5", "K1", {{"TX", "K1"}}},
    // for the clean run and the stopped run: the suite's database keeps what a test billed
    {"X1", "K1", {{"T10", "K1"}}},
    {"Y1", "K1", {{"T10", "K1"}}},
    {"Y2", "K1", {{"T10", "K1"}}},
};
// The doubled apostrophe stores o'brien for W1, next to obst for W2. The pattern o'b% therefore
// finds W1 alone, while a filter that lost the apostrophe would search ob% and find W2 instead.
// The note of W3 has another type than the first two, so no filter case expects it.
const char* const kWizardZeilen[] = {
    "UPDATE OBJEKT SET SUCHCODE = 'o''brien', MITARBEITER = 'O' WHERE NUMMER = 'W1'",
    "UPDATE OBJEKT SET SUCHCODE = 'obst' WHERE NUMMER = 'W2'",
    "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (7811, 'W1', 200005, 'Notiz W1', 'N')",
    "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (7812, 'W2', 200005, 'Notiz W2', 'N')",
    "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (7813, 'W3', 200002, 'Andere Art', 'N')",
};

// "Anzeigen" as the desktop would take it: the files it was asked to open.
class OeffnenAufzeichnung : public ShellBackend
{
public:
    // Keeps the local path instead of starting a program and reports success, so a test can
    // compare what was handed over.
    bool openUrl(const QUrl& url) override
    {
        geoeffnet << url.toLocalFile();
        return true;
    }
    QStringList geoeffnet;
};

// The database is filled once for the suite and keeps the invoices of earlier tests, so each test
// that runs the billing takes objects of its own: W1 to W5, Z01 to Z20, X1, or Y1 and Y2. A new
// run test needs new objects too.
class RechnungErstellenWizard : public RechnungslaufTestBasis
{
public:
    static void SetUpTestSuite()
    {
        RechnungslaufTestBasis::SetUpTestSuite();
        // twenty objects for the longer run: Z07 cannot be priced, the database refuses Z14
        for (int i = 1; i <= 20; ++i) {
            // Padding to two digits makes the text order equal the numeric order, so the range Z01
            // to Z20 takes in all twenty. The byte array has to stay a named variable, because the
            // fixture row holds only a pointer into it.
            const QByteArray nr = QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
            const char* tarif = i == 7 ? "TOHNE" : i == 14 ? "TX" : "T10";
            FixtureObjektAnlegen(temp->db(), FixtureObjekt{nr.constData(), "K1", {{tarif, "K1"}}}, 7820 + i);
        }
        // The objects have to exist before the rows of kWizardZeilen run: an UPDATE on a missing
        // object changes nothing and raises no error, and the filter test would then fail far from
        // the cause.
        ObjekteAnlegen(kWizardObjekte, 7800);
        for (const char* sql : kWizardZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void SetUp() override
    {
        RechnungslaufTestBasis::SetUp();
        SetOption(92, 14, true);
        SetOption(80, 5, true);
        heute = QDate(2024, 5, 15);
        // The hook reads heute at each call, so a test can move the day before opening the wizard
        // or while it is open.
        TWIZRechnungErstellen::Today = [this] { return heute; };
        // A log left by an earlier test would otherwise be taken for the log of this one; the
        // clean run checks that no file exists at all.
        QFile::remove(TDMFRObjektAbrechnung::ErrorLogDatei());
    }
    void TearDown() override
    {
        // The hook from SetUp captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        TWIZRechnungErstellen::Today = [] { return QDate::currentDate(); };
        RechnungslaufTestBasis::TearDown();
    }

    QDate heute;

    // The window is really shown, because isVisible() is false for any child of a window that is
    // not.
    std::unique_ptr<TWIZRechnungErstellen> oeffnen()
    {
        std::unique_ptr<TWIZRechnungErstellen> w(TFOVater::CreateForm<TWIZRechnungErstellen>());
        w->show();
        return w;
    }
    // The notes the filter leaves, by object.
    static QStringList notizen(TWIZRechnungErstellen& w)
    {
        QStringList list;
        TZPDataSet* ds = w.Abrechnung()->TANotizen;
        // A data set that was not opened counts as no notes, so a case that expects an empty list
        // cannot tell the two apart.
        if (!ds->Active()) return list;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << ds->FieldByName(QStringLiteral("OBJEKT"))->AsString().trimmed();
        // Sorting keeps the comparison independent of the order in which the query delivers the
        // notes.
        list.sort();
        return list;
    }
    // Selects by object number with both ends included: W1 to W5 gives five rows, X1 to X1 gives
    // one.
    static void objekte(TWIZRechnungErstellen& w, const char* von, const char* bis)
    {
        w.RGAuswahl->SetItemIndex(1);
        w.EDVon->SetText(QString::fromLatin1(von));
        w.EDBis->SetText(QString::fromLatin1(bis));
    }
    // The objects von to bis on the list for a run up to December.
    static bool zurListe(TWIZRechnungErstellen& w, const char* von, const char* bis)
    {
        // Jumps to the parameter page instead of walking through the pages before it, then takes
        // one regular step. The result is false when the wizard did not arrive at the list, so
        // callers assert it before they click on.
        objekte(w, von, bis);
        w.EDBisMon->setText(s("12"));
        w.PM->SetActivePage(w.TSRech);
        w.PM->NextPage();
        return w.PM->ActivePage() == w.TSListe;
    }
};

} // namespace

TEST_F(RechnungErstellenWizard, TheParameterDefaultsFollowTheDay)
{
    // The month is not simply the end of the current quarter: 30 April proposes 3, while 15 May
    // proposes 6 and 1 August 9. The billing-mode box starts ticked only in the case that proposes
    // 12.
    const struct
    {
        QDate tag;
        const char* monat;
        bool ignorieren;
    } faelle[] = {{QDate(2024, 5, 15), "6", false},
                  {QDate(2024, 4, 30), "3", false},
                  {QDate(2024, 11, 1), "12", true},
                  {QDate(2024, 8, 1), "9", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tag.toString().toStdString());
        // The day has to be set before the window is made, since the defaults are already in the
        // fields when oeffnen returns.
        heute = f.tag;
        auto w = oeffnen();
        EXPECT_EQ(w->windowTitle(), s("Rechnungserstellung"));
        EXPECT_EQ(w->EDBisMon->text(), s(f.monat));
        EXPECT_EQ(w->CBNachAbrModus->isChecked(), f.ignorieren);
        EXPECT_FALSE(w->CBNachholen->isChecked());
        EXPECT_FALSE(w->CBSortUhrzeit->isChecked());
        EXPECT_EQ(w->EDBuchDatum->Date(), f.tag);
        // The due date lies 14 days after the invoice date, so 15 May gives 29 May.
        EXPECT_EQ(w->EDFaelligkeit->Date(), f.tag.addDays(14));
        EXPECT_DOUBLE_EQ(w->EDMindest->Value(), 5.0);
        EXPECT_EQ(w->UDKreis->value(), GetRechnungskreis(false));
        EXPECT_TRUE(w->BtnVoransicht->isHidden());
        EXPECT_TRUE(w->BtnDruck->isHidden());
        EXPECT_EQ(w->TSResult->Tag(), 1);
    }
    // The loop left the day at 1 August, so this window starts with month 9 and an empty box;
    // typing 12 has to tick it.
    auto w = oeffnen();
    w->EDBisMon->setText(s("12"));
    EXPECT_TRUE(w->CBNachAbrModus->isChecked());
    w->EDBisMon->setText(s("6"));
    EXPECT_FALSE(w->CBNachAbrModus->isChecked());
    // a circle change sets the box by the month again
    w->CBNachAbrModus->setChecked(true);
    // A spin box signals only a real change of value, so the number set here must differ from the
    // default circle.
    w->UDKreis->setValue(7);
    EXPECT_FALSE(w->CBNachAbrModus->isChecked());
    // a new invoice date moves the due date
    w->EDBuchDatum->SetDate(QDate(2024, 6, 1));
    // Setting the date in code does not leave the field, so the exit handler that moves the due
    // date is called directly.
    w->EDBuchDatumExit();
    EXPECT_EQ(w->EDFaelligkeit->Date(), QDate(2024, 6, 15));
    w->PM->SetActivePage(w->TSRech);
    EXPECT_TRUE(layouttest::LayoutFaults(w.get()).isEmpty());
    QDir().mkpath(ruvexa::BuiltFile("screenshots"));
    w->grab().save(ruvexa::BuiltFile("screenshots") + QStringLiteral("/RechnungErstellenParameter.png"));
}

TEST_F(RechnungErstellenWizard, QuestionsAndWarnings)
{
    // the sweep months as the program shows them
    RegisterMonateFrame();
    // A failed ASSERT returns from the test at once; the destructor takes the frame class out of
    // the registry in that case too. As it is declared before the window, it runs after the window
    // is gone.
    struct Abmelden
    {
        ~Abmelden() { ClassRegistry<TMonateFrameCreator>::Unregister(QStringLiteral("TFRMonate")); }
    } abmelden;
    auto w = oeffnen();
    // catch-up: a warning per tick, nothing on unticking
    w->CBNachholen->click();
    // The box list is not cleared between the two clicks, so the count staying at 1 proves that
    // unticking was silent.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.value(0).startsWith(s("ACHTUNG:\r\nDie Nachverrechnung")));
    w->CBNachholen->click();
    EXPECT_EQ(boxes.size(), 1);

    // a yearly mode in the working year up to October asks; No clears the sweep months after May
    auto* monate = dynamic_cast<TFRMonate*>(w->FRKehrmonate);
    ASSERT_NE(monate, nullptr);
    // Each letter stands for one month from January on. With the day at 15 May, No keeps the first
    // five letters and turns the other seven to F, while Yes and Cancel leave all twelve.
    const struct
    {
        int antwort;
        const char* monate;
    } antworten[] = {{mrYes, "TTTTTTTTTTTT"}, {mrCancel, "TTTTTTTTTTTT"}, {mrNo, "TTTTTFFFFFFF"}};
    for (const auto& a : antworten) {
        SCOPED_TRACE(a.antwort);
        // Months, recorded boxes and answer are set anew for each pass; the answer must be in
        // place before the handler runs, as the question is asked inside it.
        monate->SetMonatsString(s("TTTTTTTTTTTT"));
        boxes.clear();
        answer = a.antwort;
        w->EDModus->SetText(s("12 - Jährlich"));
        w->EDModusChange();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.last(),
                  s("Sollen Objekte mit Kehrungen in den nächsten Monaten auch schon abgerechnet werden?"));
        EXPECT_EQ(monate->GetMonatsString(), s(a.monate));
    }
    boxes.clear();
    w->EDModus->SetText(s("6 - Halbjährlich"));
    w->EDModusChange();
    EXPECT_TRUE(boxes.isEmpty());
    // The same window now sees November, past the last month that asks, so the yearly mode stays
    // silent.
    heute = QDate(2024, 11, 2);
    w->EDModus->SetText(s("12 - Jährlich"));
    w->EDModusChange();
    EXPECT_TRUE(boxes.isEmpty());

    // an invoice date outside the working year is warned about, and the wizard moves on
    bool accept = false;
    // January 2025 lies outside the working year 2024. The flag starts as false, so a true
    // afterwards comes from the handler.
    w->EDBuchDatum->SetDate(QDate(2025, 1, 10));
    w->PMCheckNextPage(w->TSRech, accept);
    EXPECT_TRUE(accept);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(s("mit dem\n\runter Optionen")));
}

TEST_F(RechnungErstellenWizard, TheNotesFilterTakesTypedTextsAsLiterals)
{
    // Each case changes one kind of filter and names the objects whose notes remain. An apostrophe
    // that ended the SQL literal early would break the statement, so the cases with an empty
    // result also require that no message box appeared.
    const struct
    {
        const char* name;
        std::function<void(TWIZRechnungErstellen&)> setzen;
        QStringList erwartet;
    } faelle[] = {
        {"alle", [](TWIZRechnungErstellen&) {}, {s("W1"), s("W2")}},
        {"Objektnummern", [](TWIZRechnungErstellen& w) { objekte(w, "W2", "W3"); }, {s("W2")}},
        {"Suchcode", [](TWIZRechnungErstellen& w) { w.EDSuchCode->setText(s("o'b%")); }, {s("W1")}},
        {"Suchcode nicht",
         [](TWIZRechnungErstellen& w) {
             w.EDSuchCode->setText(s("o'b%"));
             // The tick turns the search code into an exclusion: W1 drops out and W2 stays.
             w.CBSuchcode->setChecked(true);
         },
         {s("W2")}},
        {"Mitarbeiter", [](TWIZRechnungErstellen& w) { w.EDMitarbeiter->SetText(s("O'")); }, {}},
        {"Sammelnummer", [](TWIZRechnungErstellen& w) { w.EDSammelnr->setText(s("x'y")); }, {}},
        {"Objekttyp", [](TWIZRechnungErstellen& w) { w.EDTyp->SetText(s("a'b")); }, {}},
        // the occupants of the suite have no address
        {"Strassen",
         [](TWIZRechnungErstellen& w) {
             w.RGAuswahl->SetItemIndex(6);
             w.EDVon->SetText(s("A"));
             w.EDBis->SetText(s("Z"));
         },
         {}},
        {"Ort",
         [](TWIZRechnungErstellen& w) {
             w.RGAuswahl->SetItemIndex(8);
             w.EDVon->SetText(s("Linz"));
         },
         {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh window per case keeps the filter texts of one case out of the next.
        auto w = oeffnen();
        f.setzen(*w);
        bool accept = false;
        // Asking for leave to go on applies the filter without changing the page.
        w->PMCheckNextPage(w->TSFilter, accept);
        EXPECT_TRUE(accept);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        EXPECT_EQ(notizen(*w), f.erwartet);
        EXPECT_EQ(w->TSNotizen->Tag(), f.erwartet.isEmpty() ? 1 : 0);
        boxes.clear();
    }
}

TEST_F(RechnungErstellenWizard, ARunShowsItsCountsAndErrors)
{
    auto w = oeffnen();
    ASSERT_TRUE(zurListe(*w, "W1", "W5"));
    // The two objects that fail are on the list as well; they drop out only during the run.
    ASSERT_EQ(w->Abrechnung()->TAMaster->RecordCount(), 5);
    w->BtnErstellen->click();
    ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
    EXPECT_EQ(w->LblAnzahlRech->text(), s("3"));
    EXPECT_EQ(w->LblKorrRech->text(), s("0"));
    EXPECT_EQ(w->LblFehler->text(), s("2"));
    // 10.00 + 12.00 + 5.00 is 27.00 net, with 20 % tax 32.40.
    EXPECT_EQ(w->LblUmsatz->text(), s("32,40 €"));
    EXPECT_FALSE(w->LblErrorTxt->isHidden());
    EXPECT_FALSE(w->BtnShow->isHidden());
    QFile log(TDMFRObjektAbrechnung::ErrorLogDatei());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log ends its lines with CR LF; skipping empty parts drops the piece after the last line
    // break, so the count is the number of entries.
    const QStringList zeilen = QString::fromLatin1(log.readAll()).split(s("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 2);
    for (const QString& z : zeilen)
        EXPECT_TRUE(z.startsWith(s("Objekt "))) << z.toStdString();
}

TEST_F(RechnungErstellenWizard, TwoFailuresAmongTwentyObjectsAreCountedLoggedAndShown)
{
    auto w = oeffnen();
    ASSERT_TRUE(zurListe(*w, "Z01", "Z20"));
    ASSERT_EQ(w->Abrechnung()->TAMaster->RecordCount(), 20);
    // what the bar under the list shows while the first object is priced
    QString balken;
    TWIZRechnungErstellen* wizard = w.get();
    // The price engine asks for the date during each computation, which gives a look at the window
    // in the middle of the run. Only the first call writes balken: even a hidden bar leaves a text
    // there, so later objects cannot overwrite the finding.
    SetPreiseUhr([wizard, &balken] {
        if (balken.isEmpty())
            balken = wizard->PBFortschritt->isVisible() ? wizard->PBFortschritt->text() : s("verborgen");
        return QDate(2024, 5, 17);
    });
    w->BtnErstellen->click();
    // The hook refers to locals of this test, so it is replaced as soon as the run is over.
    SetPreiseUhr([] { return QDate(2024, 5, 17); });
    ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
    EXPECT_EQ(balken, s("Objekt 1 von 20"));
    EXPECT_TRUE(w->PBFortschritt->isHidden());
    // the list follows its data set again
    EXPECT_FALSE(w->Abrechnung()->TAMaster->ControlsDisabled());
    EXPECT_EQ(w->LblAnzahlRech->text(), s("18"));
    EXPECT_EQ(w->LblFehler->text(), s("2"));
    // 18 x 10.00 net at 20 %
    EXPECT_EQ(w->LblUmsatz->text(), s("216,00 €"));
    EXPECT_FALSE(w->LblErrorTxt->isHidden());
    ASSERT_FALSE(w->BtnShow->isHidden());
    QFile log(TDMFRObjektAbrechnung::ErrorLogDatei());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList zeilen = QString::fromLatin1(log.readAll()).split(s("\r\n"), Qt::SkipEmptyParts);
    // The lines below index both entries, so a wrong count has to end the test here.
    ASSERT_EQ(zeilen.size(), 2);
    // After sorting, Z07 comes before Z14 whatever order the run logged them in.
    zeilen.sort();
    EXPECT_TRUE(zeilen[0].startsWith(s("Objekt Z07: "))) << zeilen[0].toStdString();
    EXPECT_TRUE(zeilen[1].startsWith(s("Objekt Z14: "))) << zeilen[1].toStdString();

    // "Anzeigen" hands the log to the program the desktop opens it with
    OeffnenAufzeichnung desktop;
    // The recorder is a local object, so the shell must let go of it before the test ends; no
    // ASSERT stands between setting and resetting it.
    Shell::setBackend(&desktop);
    w->BtnShow->click();
    Shell::setBackend(nullptr);
    EXPECT_EQ(desktop.geoeffnet, QStringList{TDMFRObjektAbrechnung::ErrorLogDatei()});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(RechnungErstellenWizard, ACleanRunHidesTheErrorsAndWritesNoLog)
{
    auto w = oeffnen();
    ASSERT_TRUE(zurListe(*w, "X1", "X1"));
    w->BtnErstellen->click();
    ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
    EXPECT_EQ(w->LblAnzahlRech->text(), s("1"));
    EXPECT_EQ(w->LblFehler->text(), s("0"));
    EXPECT_TRUE(w->LblErrorTxt->isHidden());
    EXPECT_TRUE(w->BtnShow->isHidden());
    // SetUp removed the file, so its absence shows that this run did not create one.
    EXPECT_FALSE(QFile::exists(TDMFRObjektAbrechnung::ErrorLogDatei()));
}

TEST_F(RechnungErstellenWizard, AbbruchStopsTheRunAfterTheCurrentObject)
{
    auto w = oeffnen();
    ASSERT_TRUE(zurListe(*w, "Y1", "Y2"));
    // the price engine asks for today once per computation: "Abbruch" arrives while the first object is
    // billed
    TWIZRechnungErstellen* wizard = w.get();
    SetPreiseUhr([wizard] {
        // click() runs the handler before it returns, so the stop request is in place while Y1 is
        // still being priced. Y1 is finished and counted, and Y2 is not begun.
        wizard->BtnAbbruch->click();
        return QDate(2024, 5, 17);
    });
    w->BtnErstellen->click();
    SetPreiseUhr([] { return QDate(2024, 5, 17); });
    ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
    EXPECT_EQ(w->LblAnzahlRech->text(), s("1"));
    // A stopped run must also release the module, or it would go on counting as busy.
    EXPECT_FALSE(w->Abrechnung()->Busy());
}
