// The sweep list and the sweep book per flue printed from a new database, the first through the object
// selection wizard as a clerk runs it: title typed on the range page, "Weiter" to the list, "Voransicht".
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/core/BuildPaths.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/WizardFRObjekt.h"
#include "reports/modules/tests/TemplateTestSupport.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/search/FrameGridSerienbrief.h"

#include <QTest>

using namespace templatetest;

namespace {

// K-200 (Berger, Museumstraße 4) with flue F1 of two lines (four sweeps of two pieces; one in
// December), F2 of one line (three pieces in March) and F3 without lines.
const char* const kKehrlisteRows[] = {
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (831, '6020', 'A', 'Innsbruck')",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (931, 'Museumstraße', 831)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (3021, 'Maria', 'Berger', 931, 4)",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (3121, 'KL-1', 3021)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (3321, 'K-200', 'KL-1', 3021, 'J')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, PREISKLASSE, ARBEITSSTATUS, HK) VALUES "
    "(3421, 'K-200', 2026, 'KL-1', 3021, 0, '000000000000', 0)",
    "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (3421, 'K-200', 2026, 0)",
    "INSERT INTO TARIF (TARIFNR, NAME) VALUES ('KL-T', 'Kehrung')",
    "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG) VALUES (3601, 'K-200', 'F1', 1)",
    "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG) VALUES (3602, 'K-200', 'F2', 2)",
    "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG) VALUES (3603, 'K-200', 'F3', 3)",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, RAUCHFANG, BEZEICHNUNG) VALUES (3721, 'K-200', "
    "'KL-1', 1, 'F1', 'Fang Küche')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, RAUCHFANG, BEZEICHNUNG) VALUES (3722, 'K-200', "
    "'KL-1', 2, 'F1', 'Fang Bad')",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, RAUCHFANG, BEZEICHNUNG) VALUES (3723, 'K-200', "
    "'KL-1', 3, 'F2', 'Kessel')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (3721, 3721, 2026, 'KL-T', "
    "'TFFTFFTFFTFF', 2)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (3722, 3722, 2026, 'KL-T', "
    "'FFFFFFFFFFFT', 1)",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (3723, 3723, 2026, 'KL-T', "
    "'FFTFFFFFFFFF', 3)",
};

// Fixture for the object wizard and the two reports started through it. The rows are inserted once
// for the suite, while the options and the grid registration are renewed for each test. The print
// tests import their template first, then go through DurchDenAssistenten and look up single
// printed lines with Zeile. The title travels from the wizard's edit into ReportSelection(), which
// is shared state outside the wizard, and from there onto the printout.
class KehrlisteTemplateTest : public TemplateDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // The base has to set up the suite first, because the inserts need its database.
        TemplateDatabaseTest::SetUpTestSuite();
        // The array lists a row before the rows that name it: place, address, person, customer,
        // object, then flues, planned lines and their schedules. Keep that order when adding rows.
        ExecuteInSuite(kKehrlisteRows);
    }
    void SetUp() override
    {
        TemplateDatabaseTest::SetUp();
        // Options 1 and 104 both get 2026, the JAHR of the OBJEKT_JAHR and KEHRBUCH rows above; a
        // change of year has to be made in both places.
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        // The wizard's list page holds a TFRGridSerienbrief, so its creator is registered before a
        // test makes a wizard.
        RegisterSerienbriefGrid();
    }
    void TearDown() override
    {
        // Takes back the registration from SetUp, under the class name, so that it does not
        // outlast the test.
        ClassRegistry<TSelectionGridCreator>::Unregister(QStringLiteral("TFRGridSerienbrief"));
        TemplateDatabaseTest::TearDown();
    }

    // Runs the report by name as its menu point does and goes through its wizard as a clerk: the title
    // typed on the range page (the page saved as Screenshot when one is named), "Weiter" up to the list,
    // "Voransicht". The printout's text; empty when the report did not run.
    QString DurchDenAssistenten(const QString& Name, const QString& Titel, const QString& Screenshot = {})
    {
        // Each run gets a new catalogue, so the second report does not work on the module and
        // wizard of an earlier one.
        catalogue.reset(CreateDataModule<TDMREPAuswahlRuvexa>(nullptr));
        // The cast gives null both when no wizard came back and when it is one of another class,
        // so one branch covers the two cases.
        auto* wizard = dynamic_cast<TWIZFRObjekt*>(catalogue->RunReportByName(Name));
        if (!wizard) {
            // ADD_FAILURE with a return stands in for ASSERT here, because the fatal assertions of
            // GoogleTest only compile in functions returning void.
            ADD_FAILURE() << "kein Objektassistent für " << Name.toStdString();
            return {};
        }
        wizard->resize(1366, 768);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
        EXPECT_EQ(wizard->PM->ActivePage(), wizard->TSBereich);
        // ReportSelection() outlives a wizard, so a title set by an earlier test, such as "Liste
        // 310", would show up here if starting the report did not clear it.
        EXPECT_TRUE(wizard->EDTitel->text().isEmpty()) << "the new list module cleared the title";
        wizard->EDTitel->setText(Titel);
        if (!Screenshot.isEmpty()) {
            const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
            // mkpath also returns true when the folder is already there, so repeated runs pass.
            EXPECT_TRUE(QDir().mkpath(folder));
            EXPECT_TRUE(wizard->grab().save(folder + u'/' + Screenshot));
        }
        // Clicks "Weiter" until the list page is active. The limit of eight ends the loop when a
        // page refuses to be left; the check below then reports it.
        for (int i = 0; i < 8 && wizard->PM->ActivePage() != wizard->TSListe; ++i)
            wizard->BtnNext->click();
        // Catches both a loop that ran out before the list page and a list page whose preview
        // cannot be started. The collected boxes go into the failure text, since they may tell
        // why.
        if (wizard->PM->ActivePage() != wizard->TSListe || !wizard->BtnVoransicht->isEnabled()) {
            ADD_FAILURE() << "keine Liste im Assistenten: " << boxes.join(u'|').toStdString();
            return {};
        }
        // Nothing here writes the title into the selection directly; it must have got there when
        // "Weiter" left the range page.
        EXPECT_EQ(ReportSelection().Titel, Titel);
        if (!Screenshot.isEmpty()) {
            QString liste = Screenshot;
            // The second picture's name is derived from the first: "wizard-frobjekt-bereich.png"
            // becomes "wizard-frobjekt-liste.png". A name without "bereich" stays as it is, and
            // the list picture would then overwrite the first one.
            liste.replace(QStringLiteral("bereich"), QStringLiteral("liste"));
            EXPECT_TRUE(
                wizard->grab().save(ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots/") + liste));
        }
        wizard->BtnVoransicht->click();
        // The text is read straight after the click, so the report has to be prepared by the time
        // click() returns.
        return PreparedToText(Name);
    }

    // The printed line of that text, blanks collapsed; empty when no line has it.
    static QString Zeile(const QString& text, const QString& teil)
    {
        // The first line containing the part wins, so the part has to be specific enough.
        // Collapsing the blanks lets the tests write a line with single blanks, whatever the
        // column widths are.
        for (const QString& line : text.split(u'\n'))
            if (line.contains(teil)) return line.simplified();
        return QString();
    }
};

} // namespace

// Makes the wizard through the type registry without running a report, and checks that the title
// edit is filled as soon as the wizard exists.
TEST_F(KehrlisteTemplateTest, ObjectWizardIsMadeForEachOfItsTypesAndShowsTheCurrentTitle)
{
    for (int typ : {100, 110, 200, 210, 300, 310}) {
        SCOPED_TRACE(typ);
        // The title carries the type's number, so one left over from the previous round cannot
        // pass for the current one. It is set before the wizard is made, because the edit is
        // compared without any start in between.
        ReportSelection().Titel = s("Liste %1").arg(typ);
        TReportWizardCreator create = GetReportWizardClass(typ);
        // Fatal, as the creator is called right below.
        ASSERT_TRUE(create);
        // made owns the wizard and deletes it at the end of the round; wizard is only a typed view
        // of the same object.
        std::unique_ptr<TWIZVater> made(create());
        auto* wizard = dynamic_cast<TWIZFRObjekt*>(made.get());
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->EDTitel->text(), s("Liste %1").arg(typ));
        EXPECT_EQ(wizard->EDTitel->parentWidget(), wizard->TSBereich);
        EXPECT_EQ(wizard->EDTitel->toolTip(),
                  s("Ein Arbeitstitel für die Liste kann hier eingegeben werden"));
        EXPECT_EQ(wizard->FRGrid->parentWidget(), wizard->TSListe);
        // inherits compares by class name, so the test needs no cast to the grid's type.
        EXPECT_TRUE(wizard->FRGrid->inherits("TFRGridSerienbrief"));
    }
}

// Follows the title between the edit and ReportSelection() by switching pages directly, without
// the buttons and without a printout.
TEST_F(KehrlisteTemplateTest, LeavingTheRangePageStoresTheTitleAndAnEmptyEditClearsIt)
{
    std::unique_ptr<TWIZVater> made(GetReportWizardClass(310)());
    auto* wizard = dynamic_cast<TWIZFRObjekt*>(made.get());
    ASSERT_NE(wizard, nullptr);
    wizard->StartForReport(1);
    // Fatal, because the rest only makes sense from the range page: leaving that page is what
    // stores the title.
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSBereich);
    wizard->EDTitel->setText(s("Route Nord"));
    EXPECT_EQ(ReportSelection().Titel, QString()) << "only leaving the page takes it over";
    wizard->PM->SetActivePage(wizard->TSFilter);
    EXPECT_EQ(ReportSelection().Titel, s("Route Nord"));
    // leaving another page keeps it
    ReportSelection().Titel = s("anders");
    // This leaves the filter page. The selection holds "anders" while "Route Nord" was the last
    // text typed, so a store on the wrong page would show.
    wizard->PM->SetActivePage(wizard->TSBereich);
    EXPECT_EQ(ReportSelection().Titel, s("anders"));
    wizard->EDTitel->clear();
    // The selection still holds "anders" at this point, so an empty title afterwards proves that
    // an empty edit is written too and not skipped.
    wizard->PM->SetActivePage(wizard->TSFilter);
    EXPECT_EQ(ReportSelection().Titel, QString());
}

TEST_F(KehrlisteTemplateTest, KehrlisteRunsFromTheWizardsPreviewWithItsTitleAndTheMonthQuantities)
{
    ASSERT_TRUE(ImportTemplate(s("Kehrliste")));
    // Joins the three columns into one string per row; comparing with a list of one entry also
    // proves that the import left a single report of this name.
    EXPECT_EQ(Column(s("SELECT ID || '/' || DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Kehrliste'")),
              QVariantList{s("1000310/310/310")});
    const QString text =
        DurchDenAssistenten(s("Kehrliste"), s("Frühjahr Innenstadt"), s("wizard-frobjekt-bereich.png"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(s("Frühjahr Innenstadt"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("K-200"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Maria Berger"))) << text.toStdString();
    const QString kueche = Zeile(text, s("Fang Küche"));
    // TFFTFFTFFTFF has its T at places 1, 4, 7 and 10, that is January, April, July and October.
    // With STK 2 this prints four times 2, and the empty months vanish when the blanks are
    // collapsed. The schedule's expected text comes from FormatKehrschema, so the test does not
    // repeat its layout.
    EXPECT_TRUE(kueche.startsWith(
        s("F1 Fang Küche ") + FormatKehrschema(s("TFFTFFTFFTFF"), QString(), 0).simplified() + s(" 2 2 2 2")))
        << kueche.toStdString();
    EXPECT_TRUE(Zeile(text, s("Kessel")).startsWith(s("F2 Kessel"))) << text.toStdString();
    // Kessel has a single T, in March, with STK 3. The blank before the digit asks for a value of
    // its own.
    EXPECT_TRUE(Zeile(text, s("Kessel")).contains(s(" 3"))) << text.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(KehrlisteTemplateTest, KehrbuchFaengePrintsEveryFlueWithItsLinesAndMonthQuantities)
{
    ASSERT_TRUE(ImportTemplate(s("Kehrbuch Fänge")));
    // This report pairs data module type 312 with wizard type 300, one of the types for which the
    // first test expects the same object wizard.
    EXPECT_EQ(
        Column(s("SELECT ID || '/' || DMTYP || '/' || WIZARDTYP FROM REPORT WHERE NAME = 'Kehrbuch Fänge'")),
        QVariantList{s("1000312/312/300")});
    const QString text = DurchDenAssistenten(s("Kehrbuch Fänge"), s("Fänge 2026"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(s("Fänge 2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("K-200"))) << text.toStdString();
    const QString kueche = Zeile(text, s("Fang Küche"));
    // After the four month quantities stands the number of sweeps: four T make 4, whereas the
    // pieces would add up to 8.
    EXPECT_TRUE(kueche.startsWith(s("F1 Fang Küche ") +
                                  FormatKehrschema(s("TFFTFFTFFTFF"), QString(), 0).simplified() +
                                  s(" 2 2 2 2 4")))
        << kueche.toStdString();
    // the schedule keeps its last quarter
    EXPECT_TRUE(
        Zeile(text, s("Fang Bad"))
            .startsWith(s("F1 Fang Bad ") + FormatKehrschema(s("FFFFFFFFFFFT"), QString(), 0).simplified()))
        << text.toStdString();
    // One sweep of one piece in December gives the quantity 1 and the number of sweeps 1.
    EXPECT_TRUE(Zeile(text, s("Fang Bad")).contains(s(" 1 1"))) << text.toStdString();
    EXPECT_TRUE(Zeile(text, s("Kessel")).startsWith(s("F2 Kessel"))) << text.toStdString();
    // the flue without lines: its number and no sweeps
    QString f3;
    // Zeile would accept F3 anywhere in a line, so this loop asks for it at the start; if several
    // lines match, the last one counts.
    for (const QString& line : text.split(u'\n'))
        if (line.simplified().startsWith(s("F3"))) f3 = line.simplified();
    // F3 has no PLANLEISTUNG row, so its schedule is twelve times F. Comparing the whole line also
    // shows that no quantity stands between the schedule and the 0.
    EXPECT_EQ(f3, s("F3 ") + FormatKehrschema(s("FFFFFFFFFFFF"), QString(), 0).simplified() + s(" 0"))
        << text.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}
