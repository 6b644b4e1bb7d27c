// The advance-invoice wizard: its billing page and the memories of the three modes, the runs it asks of the
// run module (recorded by a stand-in made under the run module's class name), the stored periods carried
// into the next working year, and a quarterly object billed by the real run module.
#include "billing/wizards/WizardRechnungVorschreibung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/TZPErrorLog.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "reports/billing/tests/RechnungslaufTestSupport.h"
#include "reports/modules/DatenFRObjekt.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// V3 and V3B are billed quarterly, V6 half-yearly, V12 yearly; VQ is swept once a quarter.
const FixtureObjekt kObjekte[] = {
    {"V3", "K1", {{"T10", "K1"}}},
    {"V3B", "K1", {{"T10", "K1"}}},
    {"V6", "K1", {{"T10", "K1"}}},
    {"V12", "K1", {{"T10", "K1"}}},
    {"VQ", "K2", {{"T10", "K2", "TFFTFFTFFTFF"}}},
};
// The modes are set by UPDATE, so the yearly rows of the objects must exist first. They decide
// which objects each mode lists: three for the quarters, one for the half-years and one for the
// year.
const char* const kModi[] = {
    "UPDATE OBJEKT_JAHR SET MODUS = 3 WHERE OBJEKT IN ('V3', 'V3B', 'VQ')",
    "UPDATE OBJEKT_JAHR SET MODUS = 6 WHERE OBJEKT = 'V6'",
    "UPDATE OBJEKT_JAHR SET MODUS = 12 WHERE OBJEKT = 'V12'",
};

// One call of CreateRechnungen as the wizard made it.
struct Aufruf
{
    // The last month of the billed period: 3, 6, 9 and 12 for the quarters, 6 and 12 for the
    // half-years, 12 for the year.
    int BisMonat;
    QDate Datum;
    QDate Faellig;
    int Kreis;
    // The raw currency value with four decimals, so a minimum of 7.50 is 75000.
    qint64 Mindest;
    bool AbrModus;
    bool Nachverrechnung;
    // the row of the object list the run started on
    int Zeile;

    // Compares member by member, so a field added later takes part by itself. The expected lists
    // fill the struct by position, so a new field or a changed order has to be followed there.
    bool operator==(const Aufruf&) const = default;
};
// Lets a failed comparison print calls readably, for example "3 2024-03-05 2024-03-25 Kreis 11
// Mindest 75000 Modus ab Zeile 1".
std::ostream& operator<<(std::ostream& os, const Aufruf& a)
{
    return os << a.BisMonat << " " << a.Datum.toString(Qt::ISODate).toStdString() << " "
              << a.Faellig.toString(Qt::ISODate).toStdString() << " Kreis " << a.Kreis << " Mindest "
              << a.Mindest << (a.AbrModus ? " Modus" : " ohne Modus")
              << (a.Nachverrechnung ? " nachholen" : "") << " ab Zeile " << a.Zeile;
}

// The run module's stand-in: it writes down each run, walks to the end of the list as a run does, and
// reports run n (from 1) as n invoices, 10 + n objects, 2 services and 1.25 turnover; every run but the
// last of a quarterly mode logs two errors, the fourth one. Abbruch, when set, is clicked in the first
// run.
class TDMFRObjektAbrechnungAufnahme : public TDMFRObjektAbrechnung
{
public:
    using TDMFRObjektAbrechnung::TDMFRObjektAbrechnung;

    // Static, because the module is made by the registered factory and not by the test. The list
    // therefore outlives the window and has to be cleared before a new recording.
    static inline QList<Aufruf> Aufrufe;
    static inline std::function<void()> WaehrendDesLaufs;

    // The due date comes before the invoice date here, while Aufruf holds them the other way
    // round. Both are of the same type, so the compiler would not notice a swap.
    void CreateRechnungen(int BisMonat, bool AbrModus, int Rechnungskreis, TRechnungslaufSummen& Totals,
                          bool Nachverrechnung, Currency Mindestbetrag, const QDateTime& Faelligkeit,
                          const QDateTime& Rechnungsdatum) override
    {
        // Clearing at the start of each run means that after several runs the log holds the
        // entries of the last one only.
        ErrorLog->Clear();
        Aufrufe << Aufruf{BisMonat,        Rechnungsdatum.date(), Faelligkeit.date(),
                          Rechnungskreis,  Mindestbetrag.raw(),   AbrModus,
                          Nachverrechnung, TAMaster->RecNo()};
        // Leaves the cursor on the last row. A wizard that did not go back to the first row before
        // its next run would show up in Zeile, which the tests expect to be 1 each time.
        TAMaster->Last();
        // Counted after the call was added, so the first run is number 1.
        const int n = int(Aufrufe.size());
        // The totals are assigned, not added to, so adding up the runs is left to the wizard.
        Totals = {n, 0, 10 + n, 2, Currency::fromDouble(1.25)};
        // Runs 1 to 3 log two errors and run 4 logs one, so the error count on the result page
        // tells which log was read.
        for (int i = 0; i < (n < 4 ? 2 : 1); ++i)
            ErrorLog->Add(QStringLiteral("Objekt V3: Fehler %1.%2").arg(n).arg(i));
        // Called last, when the run is recorded and its totals are set, so a stop requested here
        // still leaves this run counted.
        if (WaehrendDesLaufs) WaehrendDesLaufs();
    }
};

class RechnungVorschreibungWizard : public RechnungslaufTestBasis
{
public:
    static void SetUpTestSuite()
    {
        RechnungslaufTestBasis::SetUpTestSuite();
        // The objects come first, because kModi only updates rows that already exist.
        ObjekteAnlegen(kObjekte, 7900);
        for (const char* sql : kModi)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void SetUp() override
    {
        RechnungslaufTestBasis::SetUp();
        SetOption(92, 14, true);
        SetOption(80, 5, true);
        TDMFRObjektAbrechnungAufnahme::Aufrufe.clear();
        TDMFRObjektAbrechnungAufnahme::WaehrendDesLaufs = nullptr;
    }
    void TearDown() override
    {
        // The hook may hold a pointer to a window that died with its test.
        TDMFRObjektAbrechnungAufnahme::WaehrendDesLaufs = nullptr;
        RechnungslaufTestBasis::TearDown();
    }

    // Runs are recorded instead of billed.
    static void aufnehmen()
    {
        // Replaces the factory behind the class name by which the wizard asks for its run module.
        // The tests call this before they open the window.
        RegisterModuleClass(QStringLiteral("TDMFRObjektAbrechnung"), [](QObject* owner) -> TDMModuleVater* {
            return CreateDataModule<TDMFRObjektAbrechnungAufnahme>(owner);
        });
    }
    static std::unique_ptr<TWIZRechnungVorschreibung> oeffnen()
    {
        std::unique_ptr<TWIZRechnungVorschreibung> w(TFOVater::CreateForm<TWIZRechnungVorschreibung>());
        w->show();
        return w;
    }
    // From the range page over the given objects to the list.
    static void zurListe(TWIZRechnungVorschreibung& w, const char* von, const char* bis)
    {
        w.RGAuswahl->SetItemIndex(1);
        w.EDVon->SetText(QString::fromLatin1(von));
        w.EDBis->SetText(QString::fromLatin1(bis));
        w.PM->SetActivePage(w.TSRech);
        w.PM->NextPage();
        // An ASSERT in a helper ends only the helper, not the test that called it. A caller goes
        // on after a failure here, and its later checks fail as well.
        ASSERT_EQ(w.PM->ActivePage(), w.TSListe);
    }
    // Sorted for the comparison only. The walk moves the cursor of the data set the run works on,
    // so it is put back at the end; otherwise the first run would start on the last row.
    static QStringList liste(TWIZRechnungVorschreibung& w)
    {
        QStringList objekte;
        TZPDataSet* ds = w.Abrechnung()->TAMaster;
        for (ds->First(); !ds->Eof(); ds->Next())
            objekte << ds->FieldByName(QStringLiteral("OBJEKT"))->AsString().trimmed();
        // where the list page leaves it
        ds->First();
        objekte.sort();
        return objekte;
    }
    // A row as the page shows it: invoice date, due date, circle.
    static QString zeile(TWIZRechnungVorschreibung& w, int z)
    {
        // Rows are counted from 1 to 4 as on the page, so the arrays are read at z - 1. The row
        // number must stay in that range, as nothing checks it.
        TZPDateEdit* const rechnung[] = {w.EDBuchDatum, w.EDBuchDatum2, w.EDBuchDatum3, w.EDBuchDatum4};
        TZPDateEdit* const faellig[] = {w.EDFaelligkeit, w.EDFaelligkeit2, w.EDFaelligkeit3,
                                        w.EDFaelligkeit4};
        QSpinBox* const kreis[] = {w.UDKreis, w.UDKreis2, w.UDKreis3, w.UDKreis4};
        QLineEdit* const kreisEdit[] = {w.EDKreis, w.EDKreis2, w.EDKreis3, w.EDKreis4};
        // Each read also checks that the edit beside the arrows shows the same circle as the
        // up-down.
        EXPECT_EQ(kreisEdit[z - 1]->text(), QString::number(kreis[z - 1]->value())) << z;
        return rechnung[z - 1]->Date().toString(s("dd.MM.yyyy")) + u' ' +
               faellig[z - 1]->Date().toString(s("dd.MM.yyyy")) + u' ' +
               QString::number(kreis[z - 1]->value());
    }
    // Fills the fields of a row as typing would, which does not store them yet: that takes a
    // change of mode or leaving the page.
    static void setzeZeile(TWIZRechnungVorschreibung& w, int z, QDate rechnung, QDate faellig, int kreis)
    {
        TZPDateEdit* const r[] = {w.EDBuchDatum, w.EDBuchDatum2, w.EDBuchDatum3, w.EDBuchDatum4};
        TZPDateEdit* const f[] = {w.EDFaelligkeit, w.EDFaelligkeit2, w.EDFaelligkeit3, w.EDFaelligkeit4};
        QSpinBox* const k[] = {w.UDKreis, w.UDKreis2, w.UDKreis3, w.UDKreis4};
        r[z - 1]->SetDate(rechnung);
        f[z - 1]->SetDate(faellig);
        k[z - 1]->setValue(kreis);
    }
    // Reads the stored text directly, past the window, so a test sees what was written and not
    // what a window makes of it.
    static QString gespeichert(const char* name)
    {
        return TZPAppStorage().ReadString(s("WIZRechnungVorschreibung"), QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(RechnungVorschreibungWizard, TheBillingPageShowsTheRowsOfEachModeWithTheirCaptions)
{
    auto w = oeffnen();
    EXPECT_EQ(w->windowTitle(), s("Vorschreibungen erstellen"));
    EXPECT_TRUE(w->RBQuartal->isChecked());
    EXPECT_TRUE(w->CBNurModus->isChecked());
    EXPECT_EQ(w->CBNurModus->text(), s("Ausschließlich folgende Rechnungen erstellen"));
    // The fields have different classes, so the casts give the list one common type.
    for (QWidget* versteckt :
         {static_cast<QWidget*>(w->EDBisMon), static_cast<QWidget*>(w->UpDownBisMon),
          static_cast<QWidget*>(w->CBNachAbrModus), static_cast<QWidget*>(w->CBNachholen)})
        EXPECT_TRUE(versteckt->isHidden()) << versteckt->objectName().toStdString();
    // The caption is looked for among all labels of the page, and one match is enough.
    bool titel = false;
    for (QLabel* l : w->TSRech->findChildren<QLabel*>())
        titel = titel || l->text() == s("Abrechnungsparameter Vorschreibungen");
    EXPECT_TRUE(titel);

    // Defaults at creation: the quarters of the working year with circles 1 to 4.
    EXPECT_EQ(zeile(*w, 1), s("01.03.2024 31.03.2024 1"));
    EXPECT_EQ(zeile(*w, 2), s("01.06.2024 30.06.2024 2"));
    EXPECT_EQ(zeile(*w, 3), s("01.09.2024 30.09.2024 3"));
    EXPECT_EQ(zeile(*w, 4), s("01.12.2024 31.12.2024 4"));

    // The quarters are already checked when the window opens, so the table starts with the
    // half-years to make each click a real change. It ends with the quarters, which puts all four
    // rows on the page for the layout check. The year has no text for row 2, because that row is
    // hidden.
    const struct
    {
        QRadioButton* knopf;
        int modus;
        bool sichtbar[4];
        const char* text2;
        const char* text4;
    } faelle[] = {
        {w->RBHalbjahr,
         TWIZRechnungVorschreibung::Halbjahr,
         {false, true, false, true},
         "1. Halbjahr",
         "2. Halbjahr"},
        {w->RBJahr, TWIZRechnungVorschreibung::Jahr, {false, false, false, true}, nullptr, "Jahresrechn."},
        {w->RBQuartal,
         TWIZRechnungVorschreibung::Quartal,
         {true, true, true, true},
         "2. Quartal",
         "4. Quartal"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        f.knopf->click();
        EXPECT_EQ(w->CurrChecked(), f.modus);
        for (int z = 1; z <= 4; ++z) {
            EXPECT_EQ(w->ZeileSichtbar(z), f.sichtbar[z - 1]) << z;
            // isHidden() tells whether the label itself was hidden, whatever page is on top;
            // isVisible() would be false for all rows while another page is active.
            EXPECT_EQ(w->findChild<QLabel*>(s("LblZeile%1").arg(z))->isHidden(), !f.sichtbar[z - 1]) << z;
        }
        if (f.text2) EXPECT_EQ(w->ZeilenText(2), s(f.text2));
        EXPECT_EQ(w->ZeilenText(4), s(f.text4));
    }

    w->PM->SetActivePage(w->TSRech);
    EXPECT_TRUE(layouttest::LayoutFaults(w.get()).isEmpty())
        << layouttest::LayoutFaults(w.get()).join(u'\n').toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(w.get(), s("RechnungVorschreibungQuartal")));
}

TEST_F(RechnungVorschreibungWizard, EachModeKeepsItsOwnRowsWhichSwitchingAndLeavingThePageRemember)
{
    auto w = oeffnen();
    w->RBHalbjahr->click();
    // the half-yearly memory starts with the rows it uses
    EXPECT_EQ(zeile(*w, 2), s("01.06.2024 30.06.2024 2"));
    EXPECT_EQ(zeile(*w, 4), s("01.12.2024 31.12.2024 4"));
    // Typed into the half-yearly rows; the click on the year that follows puts them into the
    // memory of that mode. Row 4 is shared by all three modes, so its next reading must be the
    // yearly default and not a leftover.
    setzeZeile(*w, 2, QDate(2024, 7, 15), QDate(2024, 7, 31), 12);
    w->RBJahr->click();
    EXPECT_EQ(zeile(*w, 4), s("01.12.2024 31.12.2024 4"));
    setzeZeile(*w, 4, QDate(2024, 11, 20), QDate(2024, 12, 20), 40);
    w->RBQuartal->click();
    // the quarters did not see what the other modes changed
    EXPECT_EQ(zeile(*w, 2), s("01.06.2024 30.06.2024 2"));
    EXPECT_EQ(zeile(*w, 4), s("01.12.2024 31.12.2024 4"));
    w->RBHalbjahr->click();
    EXPECT_EQ(zeile(*w, 2), s("15.07.2024 31.07.2024 12"));
    w->RBJahr->click();
    EXPECT_EQ(zeile(*w, 4), s("20.11.2024 20.12.2024 40"));

    // Typed without switching, a value is lost with the window; leaving the billing page keeps it.
    w->RBQuartal->click();
    setzeZeile(*w, 3, QDate(2024, 9, 2), QDate(2024, 9, 16), 33);
    // Closed by hand, because the assignment below makes the new window before it destroys the old
    // one.
    w->close();
    w = oeffnen();
    EXPECT_EQ(zeile(*w, 3), s("01.09.2024 30.09.2024 3"));
    // The half-yearly row survived the same close, since the switches above had already stored it.
    w->RBHalbjahr->click();
    EXPECT_EQ(zeile(*w, 2), s("15.07.2024 31.07.2024 12"));
    w->RBQuartal->click();
    setzeZeile(*w, 3, QDate(2024, 9, 2), QDate(2024, 9, 16), 33);
    bool accept = false;
    // Leaving the billing page stores the rows of the current mode, so this time circle 33 is
    // there after reopening.
    w->PMCheckNextPage(w->TSRech, accept);
    EXPECT_TRUE(accept);
    w->close();
    w = oeffnen();
    EXPECT_EQ(zeile(*w, 3), s("02.09.2024 16.09.2024 33"));
}

TEST_F(RechnungVorschreibungWizard, StoredPeriodsCarryDayAndMonthIntoTheNextWorkingYear)
{
    {
        auto w = oeffnen();
        setzeZeile(*w, 1, QDate(2024, 2, 29), QDate(2024, 3, 31), 7);
        setzeZeile(*w, 4, QDate(2024, 12, 15), QDate(2024, 12, 31), 8);
        // The click stores the quarterly rows just set, and the click on the year below does the
        // same for the half-years. Without them, closing would drop the typed values.
        w->RBHalbjahr->click();
        setzeZeile(*w, 4, QDate(2024, 11, 2), QDate(2024, 11, 30), 9);
        w->RBJahr->click();
        w->close();
    }
    EXPECT_EQ(gespeichert("Rech1"), s("29.02.2024"));
    EXPECT_EQ(gespeichert("Faellig1"), s("31.03.2024"));
    EXPECT_EQ(gespeichert("RK1"), s("7"));
    // The stored names count the half-years and not the rows: the second half-year, shown on row
    // 4, ends in 2.
    EXPECT_EQ(gespeichert("HalbFaellig2"), s("30.11.2024"));
    EXPECT_EQ(gespeichert("HJ2"), s("9"));
    EXPECT_EQ(gespeichert("Jahr"), s("01.12.2024"));
    // The modes are numbered 0 for the quarters, 1 for the half-years and 2 for the year.
    EXPECT_EQ(gespeichert("CurrChecked"), s("2"));
    // the up-downs as the window was left: the first row's of the quarters, the yearly circle on row 4
    EXPECT_EQ(gespeichert("UDKreis.value"), s("7"));
    EXPECT_EQ(gespeichert("UDKreis4.value"), s("4"));

    // The working year changes before the window opens, as the stored dates are moved into it
    // while they are restored. Only the year is replaced: 31.03.2024 comes back as 31.03.2025.
    SetOption(1, 2025, true);
    auto w = oeffnen();
    // the wizard opens on the quarters, whatever was shown last
    EXPECT_TRUE(w->RBQuartal->isChecked());
    EXPECT_EQ(w->CurrChecked(), TWIZRechnungVorschreibung::Quartal);
    // 29 February falls on the 28th; the values after it are restored all the same
    EXPECT_EQ(zeile(*w, 1), s("28.02.2025 31.03.2025 7"));
    EXPECT_EQ(zeile(*w, 2), s("01.06.2025 30.06.2025 2"));
    EXPECT_EQ(zeile(*w, 4), s("15.12.2025 31.12.2025 8"));
    w->RBHalbjahr->click();
    EXPECT_EQ(zeile(*w, 2), s("01.06.2025 30.06.2025 2"));
    EXPECT_EQ(zeile(*w, 4), s("02.11.2025 30.11.2025 9"));
    w->RBJahr->click();
    EXPECT_EQ(zeile(*w, 4), s("01.12.2025 31.12.2025 4"));
}

TEST(RechnungVorschreibungDatum, ARestoredDateKeepsDayAndMonthInTheWorkingYear)
{
    const struct
    {
        const char* text;
        QDate zeile;
        QDate erwartet;
    } faelle[] = {
        {"31.03.2019", QDate(2024, 6, 1), QDate(2025, 3, 31)},
        {"29.02.2024", QDate(2024, 6, 1), QDate(2025, 2, 28)},
        {"29.02.2024", QDate(2024, 6, 1), QDate(2028, 2, 29)},
        {"kein Datum", QDate(2024, 6, 15), QDate(2025, 6, 15)},
        {"", QDate(2024, 2, 29), QDate(2025, 2, 28)},
        {"31.13.2024", QDate(), QDate(2025, 1, 1)},
    };
    for (const auto& f : faelle) {
        // The target year is read from the expected date, so a new case needs no separate column
        // for it.
        const int jahr = f.erwartet.year();
        EXPECT_EQ(TWIZRechnungVorschreibung::DatumImJahr(QString::fromUtf8(f.text), f.zeile, jahr),
                  f.erwartet)
            << f.text << " " << jahr;
    }
}

TEST_F(RechnungVorschreibungWizard, EachModeRunsItsPeriodsWithTheirRowsAndTheLastWithoutMinimum)
{
    aufnehmen();
    // One invoice date and one due date per row of the page. The half-years use the second and
    // fourth, the year only the fourth.
    const QDate d[] = {QDate(2024, 3, 5), QDate(2024, 6, 5), QDate(2024, 9, 5), QDate(2024, 12, 5)};
    const QDate f[] = {QDate(2024, 3, 25), QDate(2024, 6, 25), QDate(2024, 9, 25), QDate(2024, 12, 28)};
    // The calls are written in the field order of Aufruf. {3, d[0], f[0], 11, 75000, true, false,
    // 1} is a run up to March with circle 11, a minimum of 7.50, the mode flag on, no catch-up,
    // started on row 1. The last run of each mode expects 0 as its minimum.
    const struct
    {
        int modus;
        QStringList objekte;
        QList<Aufruf> aufrufe;
    } faelle[] = {
        {TWIZRechnungVorschreibung::Quartal,
         {s("V3"), s("V3B"), s("VQ")},
         {{3, d[0], f[0], 11, 75000, true, false, 1},
          {6, d[1], f[1], 12, 75000, true, false, 1},
          {9, d[2], f[2], 13, 75000, true, false, 1},
          {12, d[3], f[3], 14, 0, true, false, 1}}},
        {TWIZRechnungVorschreibung::Halbjahr,
         {s("V6")},
         {{6, d[1], f[1], 22, 75000, true, false, 1}, {12, d[3], f[3], 24, 0, true, false, 1}}},
        {TWIZRechnungVorschreibung::Jahr, {s("V12")}, {{12, d[3], f[3], 34, 0, true, false, 1}}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.modus);
        TDMFRObjektAbrechnungAufnahme::Aufrufe.clear();
        auto w = oeffnen();
        // The order of the buttons has to match the numbers of the modes, which serve as the
        // index.
        QRadioButton* const knopf[] = {w->RBQuartal, w->RBHalbjahr, w->RBJahr};
        knopf[fall.modus]->click();
        // Gives each mode and row a circle of its own: quarters 11 to 14, half-years 22 and 24,
        // the year 34. A row taken from the wrong mode or place would show at once. Only the
        // visible rows are filled.
        for (int z = 1; z <= 4; ++z)
            if (w->ZeileSichtbar(z)) setzeZeile(*w, z, d[z - 1], f[z - 1], 10 * (fall.modus + 1) + z);
        w->EDMindest->SetValue(7.5);
        // the billing-mode box of the filter page is ignored for the mode of the wizard
        w->EDModus->SetText(s("12 - Jährlich"));
        // As texts, all five objects lie between V and VZ, so what is missing from the list was
        // taken out by the mode and not by the range.
        zurListe(*w, "V", "VZ");
        EXPECT_EQ(liste(*w), fall.objekte);
        w->BtnErstellen->click();
        ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
        EXPECT_EQ(TDMFRObjektAbrechnungAufnahme::Aufrufe, fall.aufrufe);
        const int n = int(fall.aufrufe.size());
        // Run n reports n invoices, so the sum is 1 + 2 + 3 + 4 = 10 for the quarters, 3 for the
        // half-years and 1 for the year.
        EXPECT_EQ(w->LblAnzahlRech->text(), QString::number(n * (n + 1) / 2));
        EXPECT_EQ(w->LblKorrRech->text(), s("0"));
        // Objects are not added up, since the runs go over the same list: the quarters show 14
        // from the last run, not 11 + 12 + 13 + 14 = 50. Services and turnover are added, giving 8
        // and 5.00.
        EXPECT_EQ(w->LblAnzahlObj->text(), QString::number(10 + n));
        EXPECT_EQ(w->LblAnzahlLeist->text(), QString::number(2 * n));
        EXPECT_EQ(w->LblUmsatz->text(), data::FloatToStrCurrency(1.25 * n));
        // the log of the last run only
        EXPECT_EQ(w->LblFehler->text(), n == 4 ? s("1") : s("2"));
        EXPECT_FALSE(w->LblErrorTxt->isHidden());
        EXPECT_FALSE(w->BtnShow->isHidden());
    }
}

TEST_F(RechnungVorschreibungWizard, WithoutTheModeBoxEveryObjectIsListedAndTheModeFlagStaysOn)
{
    aufnehmen();
    auto w = oeffnen();
    // Without the box the mode decides only how many runs there are: the year makes one run over
    // all five objects.
    w->CBNurModus->setChecked(false);
    w->RBJahr->click();
    zurListe(*w, "V", "VZ");
    // The names are sorted as texts, so V12 stands before V3.
    EXPECT_EQ(liste(*w), (QStringList{s("V12"), s("V3"), s("V3B"), s("V6"), s("VQ")}));
    w->BtnErstellen->click();
    ASSERT_EQ(TDMFRObjektAbrechnungAufnahme::Aufrufe.size(), 1);
    EXPECT_TRUE(TDMFRObjektAbrechnungAufnahme::Aufrufe.first().AbrModus);
}

// A half-yearly property is not among the quarterly invoices: the empty list says why, and without the
// mode box the property is listed and the list says nothing.
TEST_F(RechnungVorschreibungWizard, AnEmptyListOfTheModeSaysWhyAndAListedOneSaysNothing)
{
    // V6 is billed half-yearly, so the quarters leave it out while the box is ticked and list it
    // when it is not.
    const struct
    {
        bool nurModus;
        QStringList objekte;
        bool hinweis;
    } faelle[] = {
        {true, {}, true},
        {false, {s("V6")}, false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.nurModus);
        auto w = oeffnen();
        w->CBNurModus->setChecked(fall.nurModus);
        w->RBQuartal->click();
        zurListe(*w, "V6", "V6");
        EXPECT_EQ(liste(*w), fall.objekte);
        // isVisible() needs the list page on top, so the hint can be judged only after zurListe
        // has arrived there.
        EXPECT_EQ(w->LblNurModus->isVisible(), fall.hinweis);
        if (fall.hinweis)
            EXPECT_EQ(w->LblNurModus->text(),
                      s("Keine Objekte mit dem Abrechnungsmodus 3 Monate (Quartal) ausgewählt. Objekte mit "
                        "anderem Abrechnungsmodus werden nur angerechnet, wenn \"Ausschließlich folgende "
                        "Rechnungen erstellen\" nicht angehakt ist."));
    }
}

// The circles' up-downs show only their arrows; the edit beside each shows the number.
TEST_F(RechnungVorschreibungWizard, TheCircleUpDownsShowOnlyTheirArrows)
{
    auto w = oeffnen();
    // Without this page on top, the inner edits would be invisible anyway and the check below
    // would prove nothing.
    w->PM->SetActivePage(w->TSRech);
    for (QSpinBox* k : {w->UDKreis, w->UDKreis2, w->UDKreis3, w->UDKreis4}) {
        SCOPED_TRACE(k->objectName().toStdString());
        // A spin box keeps its number in a line edit of its own, found here as a child; that one
        // has to be out of sight.
        QLineEdit* feld = k->findChild<QLineEdit*>();
        ASSERT_NE(feld, nullptr);
        EXPECT_FALSE(feld->isVisible());
    }
    // A step with the arrow has to reach the separate edit, whatever value the circle started
    // from.
    w->UDKreis4->stepUp();
    EXPECT_EQ(w->EDKreis4->text(), QString::number(w->UDKreis4->value()));
}

TEST_F(RechnungVorschreibungWizard, AbbruchEndsThePeriodsStillToCome)
{
    aufnehmen();
    auto w = oeffnen();
    TWIZRechnungVorschreibung* wizard = w.get();
    TDMFRObjektAbrechnungAufnahme::WaehrendDesLaufs = [wizard] { wizard->BtnAbbruchClick(); };
    zurListe(*w, "V", "VZ");
    w->BtnErstellen->click();
    EXPECT_EQ(TDMFRObjektAbrechnungAufnahme::Aufrufe.size(), 1);
    ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
    EXPECT_EQ(w->LblAnzahlRech->text(), s("1"));
}

TEST_F(RechnungVorschreibungWizard, AnotherModuleBillsNothingAndShowsZeros)
{
    // Registers a module of another class under the run module's name. The wizard then has a data
    // module, but Abrechnung() yields null, and the button handler has to cope with that.
    RegisterModuleClass(QStringLiteral("TDMFRObjektAbrechnung"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMFRObjekt>(owner);
    });
    auto w = oeffnen();
    ASSERT_TRUE(w->GetDataModule());
    EXPECT_FALSE(w->Abrechnung());
    // Goes directly to the list page and calls the handler, so the result depends on neither a
    // selection nor the state of the button.
    w->PM->SetActivePage(w->TSListe);
    w->BtnErstellenClick();
    ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
    for (QLabel* l : {w->LblAnzahlRech, w->LblKorrRech, w->LblAnzahlObj, w->LblAnzahlLeist, w->LblFehler})
        EXPECT_EQ(l->text(), s("0")) << l->objectName().toStdString();
    EXPECT_EQ(w->LblUmsatz->text(), s("0,00 €"));
    EXPECT_TRUE(w->LblErrorTxt->isHidden());
}

// VQ is swept in January, April, July and October, so each quarter holds exactly one sweep and
// each of the four runs finds something to bill. The dates and circles are the defaults of the
// page.
TEST_F(RechnungVorschreibungWizard, AQuarterlyObjectGetsFourInvoicesOnePerRun)
{
    auto w = oeffnen();
    zurListe(*w, "VQ", "VQ");
    ASSERT_EQ(liste(*w), QStringList{s("VQ")});
    w->BtnErstellen->click();
    ASSERT_EQ(w->PM->ActivePage(), w->TSResult);
    EXPECT_EQ(w->LblFehler->text(), s("0"));
    EXPECT_EQ(w->LblAnzahlRech->text(), s("4"));
    // One object, although four runs billed it.
    EXPECT_EQ(w->LblAnzahlObj->text(), s("1"));
    // Four invoices of 10.00 net with 20 % tax are 4 x 12.00 = 48.00.
    EXPECT_EQ(w->LblUmsatz->text(), s("48,00 €"));
    // date, due date, months billed and circle of each invoice
    EXPECT_EQ(gesehen(s("SELECT EXTRACT(DAY FROM R.DATUM) || '.' || EXTRACT(MONTH FROM R.DATUM) || ' ' || "
                        "EXTRACT(DAY FROM R.FAELLIG) || '.' || EXTRACT(MONTH FROM R.FAELLIG) || ' ' || "
                        "R.VONMONAT || '-' || R.BISMONAT || ' ' || CAST(FLOOR(R.RECHNR / 10000) AS INTEGER) "
                        "FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID "
                        "WHERE OA.OBJEKT = 'VQ' ORDER BY R.DATUM")),
              (QVariantList{s("1.3 31.3 1-3 1"), s("1.6 30.6 4-6 2"), s("1.9 30.9 7-9 3"),
                            s("1.12 31.12 10-12 4")}));
}
