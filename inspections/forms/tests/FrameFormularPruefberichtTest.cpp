// The test report window on a schema database (PruefberichtTestRows.h): the computed limits and loss of a
// load stage as the landed emission calculator gives them, the checks of the typed values, the page
// template, and the form as a clerk sees it.
#include "inspections/forms/FormFormularPruefbericht.h"

#include "appliances/emission/TCAEmission.h"
#include "appliances/readers/EmissionRecords.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DatenCreateFormular.h"
#include "inspections/forms/DatenFormularPruefbericht.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/FrameFormularPruefbericht.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/forms/tests/FormularTemplateCheck.h"
#include "inspections/forms/tests/PruefberichtTestRows.h"
#include "reports/dynform/TDMDynForm.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// Qt resource path of the page template, read by the template test at the end.
const QString kPage = QStringLiteral(":/formulare/Pruefbericht2013.rptx");

// Holds a test report window on the rows of the base fixture. The helpers address boxes by their
// Qt object name, so a test reads and types as a clerk would and asks the data module for the
// state behind the page.
class FramePruefbericht : public PruefberichtDatabaseTest
{
public:
    void SetUp() override
    {
        // The base must run first: it opens the connection whose transaction is handed to the data
        // module below.
        PruefberichtDatabaseTest::SetUp();
        RegisterDynForms();
        window = std::make_unique<TFOFormularPruefbericht>();
        dm = window->DMFormular;
        page = window->FRFormularPB2013;
        // The module works in the test's own transaction, the one the base's TearDown rolls back
        // if it is still active.
        dm->SetTransaction(&connection->Transaction());
    }
    void TearDown() override
    {
        // The window goes while the connection still exists, because its data module was given
        // that transaction. From here on dm and page no longer point to anything valid.
        window.reset();
        PruefberichtDatabaseTest::TearDown();
    }
    // Searches the page at any depth. A name that does not exist gives null, so the names passed
    // in must match the object names exactly.
    QWidget* control(const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); }
    // Reads through the control list, so a check box gives its stored code as well: a ticked PCGas
    // reads "G".
    QString text(const char* name) { return TZPControlList::GetControlValue(control(name)).toString(); }
    // Sets the value without leaving the box. Tests that want the checks or the record selection
    // of a box call ControlExit afterwards.
    void type(const char* name, const QString& value)
    {
        TZPControlList::SetControlValue(control(name), value);
    }
    // Linear search by object name; null when the list has no such control, so callers assert on
    // the result first.
    TZPControlProp* prop(const char* name)
    {
        TZPControlList* list = page->ControlList();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Prop(i)->Control->objectName() == QLatin1String(name)) return list->Prop(i);
        return nullptr;
    }
    // An exceeded limit shows in the text colour of the box, compared here with pure Qt red.
    bool red(const char* name) { return control(name)->palette().color(QPalette::Text) == QColor(Qt::red); }
    // Opens the appliance "1" with the measurement of 5.3.2024 and types a full-load measurement.
    void showMeasurement()
    {
        // The key values go by position. Other tests cut the list short or pass null variants for
        // the parts they leave open.
        dm->OpenData(QVariantList{1, QStringLiteral("A1"), QStringLiteral("1"), 1, QDate(2024, 3, 5)});
        // Typing has to follow Reload, which fills the boxes from the records: the stored CO2 of
        // 12 gives way to the typed 9,5. Decimals are typed with a comma.
        page->Reload();
        type("EDKesselTemp2", QStringLiteral("20"));
        type("EDAbgastemp2", QStringLiteral("280"));
        type("EDCO2", QStringLiteral("9,5"));
        type("EDCOmg2", QStringLiteral("500"));
        type("EDNOx2", QStringLiteral("100"));
        type("EDRussM", QStringLiteral("3"));
    }

    // Owns the window; the two pointers below are borrowed from it and hold from SetUp to
    // TearDown.
    std::unique_ptr<TFOFormularPruefbericht> window;
    TDMFormularPruefbericht* dm = nullptr;
    TFRFormularPB2013* page = nullptr;
};

} // namespace

TEST_F(FramePruefbericht, LimitsAndLossComeFromTheEmissionCalculatorAndMarkWhatExceedsThem)
{
    showMeasurement();
    // Without a found appliance CalcEmission computes nothing, so the rest of the test would have
    // no meaning.
    ASSERT_TRUE(dm->KesselFound);
    EXPECT_EQ(text("EDLeistungMax"), QStringLiteral("20"));
    page->CalcEmission(true);

    // The same stage through the calculator itself.
    TKesselWerte w;
    // Output and year of construction repeat NENNLEISTUNG_MAX and W_BAUJAHR of appliance 1030 in
    // PruefberichtTestRows.h; change both places together.
    w.Nennleistung = 20;
    w.Baujahr = 2005;
    TMessWerte m;
    m.TLuft = 20;
    m.TAbgas = 280;
    m.CO2Gemessen = 9.5;
    // The calculator takes CO and NOx divided by these factors: the typed 500 becomes 400 and the
    // typed 100 about 48.7. The limits are multiplied by the same factors for display, as the
    // checks below do.
    m.CO = 500 / 1.25;
    m.NOx = 100 / 2.054;
    m.CO2Basis = true;
    // Both records are input and output: the limits are read back from w, the loss and the
    // undiluted CO from m.
    dm->Anlage->Emission()->CalcFromValues(*dm->Anlage->TAFeuer, w, m);
    // These assertions guard the colour checks below: loss and CO must lie above their limits and
    // NOx below, or red and not red would prove nothing.
    ASSERT_GT(w.hAN, 0);
    ASSERT_GT(m.hA, w.hAN) << "the fixture's loss lies above its limit";
    ASSERT_GT(m.CO, w.COGrenz);
    ASSERT_LT(m.NOx, w.NOxGrenz);

    // The padding counts: the labels keep the leading blanks that the fixed width produces.
    EXPECT_EQ(text("LBCOGrenz"), QString::asprintf("%6.0f", w.COGrenz * 1.25));
    EXPECT_EQ(text("LBNOxGrenz"), QString::asprintf("%6.0f", w.NOxGrenz * 2.054));
    EXPECT_EQ(text("LBRussGrenz"), QString::asprintf("%2d", w.RussGrenz));
    EXPECT_EQ(text("LBhan"), QString::asprintf("%2.0f", w.hAN));
    const QLocale german(QLocale::German, QLocale::Austria);
    EXPECT_EQ(text("EDVerlust2"), german.toString(m.hA, 'f', 2));
    EXPECT_EQ(text("EDCoUnv2"), german.toString(m.COUnverd, 'f', 2));
    EXPECT_TRUE(red("EDVerlust2"));
    // This loss box turns red too, although nothing was typed into the boxes ending in 1.
    EXPECT_TRUE(red("EDVerlust1"));
    EXPECT_TRUE(red("EDCOmg2"));
    EXPECT_FALSE(red("EDNOx2"));
    // Pins the limit, so that the typed soot number 3 is known to exceed it.
    EXPECT_EQ(w.RussGrenz, 2);
    EXPECT_TRUE(red("EDRussM"));

    window->resize(1366, 768);
    window->show();
    // Scrolls the loss box into view with a margin of 50 pixels at the sides and 200 above and
    // below, so the screenshot shows its surroundings.
    page->ScrollBox->ensureWidgetVisible(control("EDVerlust2"), 50, 200);
    layouttest::Settle();
    layouttest::SaveScreenshot(window.get(), QStringLiteral("Pruefbericht-Verlust"));

    // Without its appliance the page computes nothing and shows no limit as exceeded.
    dm->KesselFound = false;
    // The flag was changed by hand, so the page has to calculate again before the red marks
    // disappear.
    page->CalcEmission(true);
    EXPECT_FALSE(red("EDVerlust2"));
    EXPECT_FALSE(red("EDCOmg2"));
    EXPECT_FALSE(red("EDRussM"));
}

TEST_F(FramePruefbericht, AStageWithoutTemperaturesOrGasIsNotComputed)
{
    showMeasurement();
    type("EDCO2", QString());
    // CalcEmission has not been called yet, so these are the texts left by loading. Comparing with
    // them shows that the call writes nothing, whatever they contain.
    const QString grenz = text("LBCOGrenz");
    const QString verlust = text("EDVerlust2");
    page->CalcEmission(true);
    EXPECT_EQ(text("LBCOGrenz"), grenz);
    EXPECT_EQ(text("EDVerlust2"), verlust);
    // The CO of 500 that is marked in the test above stays unmarked when the stage is not
    // computed.
    EXPECT_FALSE(red("EDCOmg2"));
}

TEST_F(FramePruefbericht, LeavingTheBoxesThatNameTheRecordSelectsIt)
{
    dm->OpenData(QVariantList{1, QStringLiteral("A1")});
    page->Reload();
    type("EDFeuerNr", QStringLiteral("1"));
    type("EDDatum", QStringLiteral("05.03.2024"));
    // Leaving the date box alone is enough: appliance and measurement are both selected from what
    // the boxes hold.
    page->ControlList()->ControlExit(control("EDDatum"));
    EXPECT_TRUE(dm->KesselFound);
    EXPECT_TRUE(dm->EmissionFound);
    EXPECT_EQ(text("EDKesselType"), QStringLiteral("Altkessel"));
    // 12 belongs to the measurement of 5.3.2024; the one of 1.3.2023 would show 11.
    EXPECT_EQ(text("EDCO2"), QStringLiteral("12"));
    EXPECT_EQ(text("LBKesselStatus"), QString());

    // A designation the object does not have is a new appliance of the form's fuel kind.
    type("EDFeuerNr", QStringLiteral("7"));
    page->ControlList()->ControlExit(control("EDFeuerNr"));
    EXPECT_FALSE(dm->KesselFound);
    // The typed designation survives, although the other values now come from the template "V1",
    // whose CO2 is 13.
    EXPECT_EQ(text("EDFeuerNr"), QStringLiteral("7"));
    EXPECT_EQ(text("LBKesselStatus"), QStringLiteral("Neu"));
    EXPECT_EQ(text("EDKesselType"), QStringLiteral("Vorlagekessel"));
    EXPECT_EQ(text("EDCO2"), QStringLiteral("13"));
}

TEST_F(FramePruefbericht, InspectorAndDeviceShowWhatTheirBoxesName)
{
    // The fixture rows leave TYPE unset, so it is filled before the module opens its data.
    execute("UPDATE MESSGERAET SET TYPE = 'Abgasanalyse' WHERE ID = 501");
    dm->OpenData(QVariantList{1, QStringLiteral("A1")});
    page->Reload();
    type("EDPruefer", QStringLiteral("PR1"));
    EXPECT_TRUE(text("LBPrueferName").contains(QStringLiteral("Prüfer")))
        << text("LBPrueferName").toStdString();
    // No inspector has this designation; the name of the previous one must not remain.
    type("EDPruefer", QStringLiteral("PR9"));
    EXPECT_EQ(text("LBPrueferName"), QString());
    type("EDMessgeraet", QStringLiteral("Testo 330"));
    EXPECT_EQ(text("LBMessgeraetTyp"), QStringLiteral("Abgasanalyse"));
    type("EDMessgeraet", QString());
    EXPECT_EQ(text("LBMessgeraetTyp"), QString());
}

TEST_F(FramePruefbericht, APenPageFillsThePageAndIsCheckedAtOnce)
{
    TDigmaPenData pen;
    pen.AddValue(QStringLiteral("objektnr"), QStringLiteral("A1"));
    pen.AddValue(QStringLiteral("anlage_lfdNr"), QStringLiteral("1"));
    pen.AddValue(QStringLiteral("typ_gas"), QStringLiteral("true"));
    pen.AddValue(QStringLiteral("co2_vl"), QStringLiteral("9,5"));
    pen.AddValue(QStringLiteral("rz_messung1"), QStringLiteral("12"));
    pen.AddValue(QStringLiteral("kessel_dicht_Nein"), QStringLiteral("true"));
    // The pen data has to be set before OpenData and Reload, which bring it into the boxes.
    window->SetPenData(&pen, true);
    EXPECT_TRUE(page->PenView());
    dm->OpenData(QVariantList{1, QStringLiteral("A1"), QStringLiteral("1"), QVariant(), QVariant()});
    page->Reload();
    EXPECT_EQ(text("EDObjektNr"), QStringLiteral("A1"));
    EXPECT_EQ(text("EDFeuerNr"), QStringLiteral("1"));
    EXPECT_EQ(text("PCGas"), QStringLiteral("G"));
    // The pen's tick for gas wins over the stored appliance, which burns oil.
    EXPECT_EQ(dm->Brennstoffart, QStringLiteral("G"));
    EXPECT_EQ(text("EDCO2"), QStringLiteral("9,5"));
    EXPECT_EQ(text("PCKesseldichtNein"), QStringLiteral("N"));
    // Not on the pen page: the appliance as stored.
    EXPECT_EQ(text("EDKesselType"), QStringLiteral("Altkessel"));
    // The soot number 12 from the pen is reported without any box having been left.
    EXPECT_TRUE(page->ControlList()->Errors().contains(QStringLiteral("Russzahl muss kleiner 10 sein!")));
    EXPECT_EQ(page->EDError->toPlainText(), page->ControlList()->Errors().join(u'\n'));
}

TEST(FramePruefberichtLimits, LimitsBeyondTheirBoxesShowADashOrNothing)
{
    EXPECT_EQ(TFRFormularPruefbericht::COGrenzText(1000000), QStringLiteral("-"));
    // The width of six is a minimum: 999999 * 1.25 is printed in full as 1249999, while 100 gives
    // 125 with three leading blanks.
    EXPECT_EQ(TFRFormularPruefbericht::COGrenzText(999999), QString::asprintf("%6.0f", 999999 * 1.25));
    EXPECT_EQ(TFRFormularPruefbericht::COGrenzText(100), QStringLiteral("   125"));
    EXPECT_EQ(TFRFormularPruefbericht::NOxGrenzText(0), QString());
    EXPECT_EQ(TFRFormularPruefbericht::NOxGrenzText(10000), QString());
    // 100 * 2.054 is 205.4, shown without decimals.
    EXPECT_EQ(TFRFormularPruefbericht::NOxGrenzText(100), QStringLiteral("   205"));
    EXPECT_EQ(TFRFormularPruefbericht::RussGrenzText(2), QStringLiteral(" 2"));
    EXPECT_EQ(TFRFormularPruefbericht::HanText(91), QStringLiteral("-"));
    EXPECT_EQ(TFRFormularPruefbericht::HanText(10), QStringLiteral("10"));
}

TEST_F(FramePruefbericht, TypedValuesAreChecked)
{
    dm->OpenData(QVariantList{1, QStringLiteral("A1"), QStringLiteral("1"), QVariant(), QVariant()});
    page->Reload();
    // Pairs of cases sit on both sides of a bound: soot 9 and 10, year 1939 and 1940. An empty box
    // is valid, and the gas fuel "EG" is refused because the appliance burns oil.
    const struct
    {
        const char* control;
        const char* typed;
        bool valid;
        const char* error;
    } cases[] = {
        {"EDRuss1", "9", true, ""},
        {"EDRuss1", "10", false, "Russzahl muss kleiner 10 sein!"},
        {"EDRussM", "11", false, "Russzahl muss kleiner 10 sein!"},
        {"EDRuss1", "", true, ""},
        {"EDBaujahr", "1939", false, "Ungültiges Baujahr (1940 bis 2100)"},
        {"EDBaujahr", "1940", true, ""},
        {"EDBaujahr", "2100", true, ""},
        {"EDAbgastemp1", "12x", false, "Ungültige Zahl bei TL_ABGASTEMP"},
        {"EDNOx1", "1,5", true, ""},
        {"EDRuss2", "2,5", false, "Ungültige Rußzahl bei RUSS2"},
        {"EDBrennstoff", "EG", false, "Ungültige Brennstoffkennung für diese Brennstoffart"},
        {"EDBrennstoff", "HL", true, ""},
    };
    // The cases share one form and run in order, so a box keeps its last value: EDRussM still
    // holds 11 after the loop and is cleared below.
    for (const auto& c : cases) {
        type(c.control, QString::fromUtf8(c.typed));
        page->ControlList()->ControlExit(control(c.control));
        TZPControlProp* p = prop(c.control);
        ASSERT_NE(p, nullptr) << c.control;
        EXPECT_EQ(p->Error, !c.valid) << c.control << " " << c.typed;
        EXPECT_EQ(p->ErrorText, QString::fromUtf8(c.error)) << c.control << " " << c.typed;
    }
    // A page error never stops the store; what the database refuses does.
    type("EDRussM", QString());
    type("EDBaujahr", QStringLiteral("1939"));
    page->ControlList()->ControlExit(control("EDBaujahr"));
    EXPECT_TRUE(page->ControlList()->Errors().contains(QStringLiteral("Ungültiges Baujahr (1940 bis 2100)")));
    EXPECT_TRUE(page->Store()) << boxes.join(u'|').toStdString();
}

TEST_F(FramePruefbericht, TheWindowOpensByTheFormsName)
{
    // The classes must be registered before the form's name and the window class can be looked up.
    RegisterInspectionFormsClasses();
    EXPECT_EQ(TDMCreateFormular::GetFormularClass(QStringLiteral("Prüfbericht")),
              QStringLiteral("TFOFormularPruefbericht"));
    std::unique_ptr<QWidget> made(CreateWindowOfClass(QStringLiteral("TFOFormularPruefbericht"), nullptr));
    auto* form = qobject_cast<TFOFormularPruefbericht*>(made.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Formular Prüfbericht"));
    EXPECT_NE(form->FRFormularPB2013, nullptr);
    EXPECT_EQ(form->FRFormularPB2013->DataModule(), form->DMFormular);
    // The boxes that name the record offer the module's records.
    auto* feuerNr = qobject_cast<TZPLookupEdit*>(control("EDFeuerNr"));
    ASSERT_NE(feuerNr, nullptr);
    EXPECT_EQ(feuerNr->LookupDataSet(), dm->Anlage->TAFeuer);
    EXPECT_EQ(feuerNr->LookupField(), QStringLiteral("BEZEICHNUNG"));
    auto* pruefer = qobject_cast<TZPLookupEdit*>(control("EDPruefer"));
    ASSERT_NE(pruefer, nullptr);
    EXPECT_EQ(pruefer->LookupDataSet(), dm->Anlage->TAPruefer);
    // The page's inputs of 2013 follow the common ones.
    EXPECT_EQ(control("EDObjektNr")->property("TabOrder").toInt(), 1);
    EXPECT_EQ(control("PCOel")->property("TabOrder").toInt(), 52);
    EXPECT_EQ(control("EDNaechstePruefung")->property("TabOrder").toInt(), 83);
}

TEST(FramePruefberichtTemplate, ValidAndItsBlankFormReadsBackFromPdf)
{
    // Runs without the fixture, as the template needs no database rows.
    ExpectValidPageTemplate(kPage, {QStringLiteral("Prüfbericht"), QStringLiteral("Abgasmessung")});
}
