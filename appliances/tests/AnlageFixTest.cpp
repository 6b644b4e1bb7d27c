// The fixed appliance form: fuel kind and region decide the panels and visual-check rows, the load
// choice rebinds every box, units and verdicts look the same on every box, the calculators store.
#include "appliances/data/AnlageSeams.h"
#include "appliances/tests/AnlageModuleFixture.h"
#include "appliances/windows/FormAnlageFix.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/MemTable.h"
#include "platform/registry/Registry.h"
#include "shell/app/TMF.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/WindowFactory.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Holds one fixed form bound to the fixture's module dm and to the message bus. A form is built
// under the region configured at that moment, so a test that needs another region sets it first,
// deletes the window and creates a new one with the same three calls as SetUp.
class AnlageFixTest : public AnlageModuleTest
{
public:
    TFOAnlageFix* window = nullptr;
    int landBefore = 0;

    void SetUp() override
    {
        // Has to come first: dm, the bus and the connection that execute() uses are made there.
        AnlageModuleTest::SetUp();
        // The region is a program-wide setting that several tests change; TearDown puts this value
        // back so that no test inherits the region of the one before.
        landBefore = GetConfiguredLand();
        execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, DURCHMESSER1) VALUES (8801, 'A1', '1', 18)");
        execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, BRENNSTOFFART) VALUES (8803, 'A1', "
                "'1', '1', 'Ö')");
        dm->Transaction()->Commit();
        window = TFOVater::CreateForm<TFOAnlageFix>(nullptr);
        window->SetDataModule(dm);
        window->ZPSource()->SetMessageHandler(bus.get());
    }
    // The window goes before the base class tears down, because that destroys dm, which the window
    // is still attached to. A test that deletes the window itself must leave nullptr here or a new
    // window.
    void TearDown() override
    {
        delete window;
        window = nullptr;
        SetConfiguredLand(landBefore);
        AnlageModuleTest::TearDown();
    }
    // Plays the part of the tree: announces a chosen node by level and row ID. The tests use level
    // 2 for a RAUCHFANG row, 3 for FEUERSTAETTE, 4 for EMISSION and 5 for a defect.
    void select(int Ebene, const QVariant& ID) { SendProgramMessage(MSG_ANLAGE_SELECT, QVariantList{Ebene, ID}, nullptr); }
    // Asks isHidden() and not isVisible(), because most tests never show the window: a child of an
    // unshown window is invisible, but it is hidden only when it was hidden explicitly. A null
    // widget counts as not shown.
    static bool shown(QWidget* w) { return w && !w->isHidden(); }
    void screenshot(const QString& name)
    {
        const QString dir = ruvexa::BuiltFile("screenshots");
        QDir().mkpath(dir);
        // Only saving is checked; the picture is not compared with anything and is meant for
        // looking at.
        EXPECT_TRUE(window->grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }
};

} // namespace

TEST_F(AnlageFixTest, FuelKindAndRegionDecidePanelsAndCheckRows)
{
    const struct
    {
        int land;
        const char* art;
        bool oel, tank, gas, fest, kessel;
        const char* tankTitel;
        // The expected choice list of fuels; the combo box must carry the same number as text, so
        // 6 becomes "6". With 0 the combo box is not checked.
        int liste;
        std::vector<const char*> rowsShown;
        // A row passes as hidden either way, whether it exists and is hidden or the variant does
        // not have it at all, since shown() is false for a null widget.
        std::vector<const char*> rowsHidden;
    } rows[] = {
        {7, "G", true, false, true, false, true, "Tank ", 4, {"RAUCHGASKLAPPE", "BELUEFTUNG"}, {"HEIZFLAECHE", "ROST", "STROEMUNG"}},
        {7, "F", false, true, false, true, true, "Behälter ", 6, {"HEIZFLAECHE", "ROST", "STROEMUNG"}, {"RAUCHGASKLAPPE"}},
        {0, "Ö", true, true, false, false, true, "Tank ", 7, {"STROEMUNG", "HEIZFLAECHE"}, {"ROST"}},
        {0, "F", false, true, false, true, true, "Behälter ", 6, {"ROST", "STROEMUNG"}, {}},
        {0, "-", false, false, false, false, false, "Tank ", 0, {}, {"STROEMUNG", "ROST"}},
        {0, "?", true, true, false, false, true, "Tank ", 0, {"STROEMUNG"}, {"ROST"}},
    };
    for (const auto& row : rows) {
        // The region must be set before the window is created below, as the form takes its variant
        // from it: 7 gives "Stmk", the 0 of the other rows "Sonst".
        SetConfiguredLand(row.land);
        delete window;
        window = TFOVater::CreateForm<TFOAnlageFix>(nullptr);
        window->SetDataModule(dm);
        window->ZPSource()->SetMessageHandler(bus.get());
        window->BrennstoffChanged(s(row.art));
        // Names the failing table row in the output, for example "7G".
        const std::string where = std::to_string(row.land) + row.art;
        EXPECT_EQ(window->Variante(), row.land == 7 ? s("Stmk") : s("Sonst")) << where;
        EXPECT_EQ(shown(window->PAOel), row.oel) << where;
        EXPECT_EQ(shown(window->GBTank), row.tank) << where;
        EXPECT_EQ(shown(window->GBGas), row.gas) << where;
        EXPECT_EQ(shown(window->PAFest), row.fest) << where;
        EXPECT_EQ(window->PCFeuer->isTabVisible(window->PCFeuer->indexOf(window->TABKesseldaten)), row.kessel) << where;
        // The title is compared exactly, so the trailing blank in the table belongs to the
        // expected text.
        EXPECT_EQ(window->GBTankBox->title(), s(row.tankTitel)) << where;
        EXPECT_EQ(window->Auswahlliste(), row.liste) << where;
        if (row.liste) EXPECT_EQ(window->CBBrennstoff->EingabeKennung(), QString::number(row.liste)) << where;
        QWidget* box = window->SichtBox(row.land == 7 ? s("Stmk") : s("Sonst"));
        for (const char* col : row.rowsShown) EXPECT_TRUE(shown(window->SichtZeile(box, s(col)))) << where << col;
        for (const char* col : row.rowsHidden)
            EXPECT_FALSE(shown(window->SichtZeile(box, s(col)))) << where << col;
    }
    // Row 11 of the Styrian variant reads "Abgasklappe ok"; its rows 2, 3 are not part of it.
    QWidget* stmk = window->SichtBox(s("Stmk"));
    EXPECT_EQ(window->SichtZeile(stmk, s("RAUCHGASKLAPPE"))->findChild<QLabel*>()->text(), s("Abgasklappe ok"));
    // The row must be absent here, not merely hidden, which is why the pointer itself is checked
    // instead of shown().
    EXPECT_EQ(window->SichtZeile(stmk, s("RUSSBELAG")), nullptr);
    EXPECT_EQ(window->SichtZeile(window->SichtBox(s("NOeAlt")), s("RUSSBELAG"))->findChildren<QRadioButton*>().size(), 4);
    EXPECT_EQ(window->SichtBox(s("NOe2015"))->findChildren<QRadioButton*>().size(), 18);

    // Without a boiler the page goes; oil brings it back.
    window->BrennstoffChanged(s("-"));
    // The page was hidden by the call before; without that step this would only prove that it is
    // visible from the start.
    window->BrennstoffChanged(s("Ö"));
    EXPECT_TRUE(window->PCFeuer->isTabVisible(window->PCFeuer->indexOf(window->TABKesseldaten)));
}

TEST_F(AnlageFixTest, LowerAustriaUsesTheOldBoxesOnlyWithOption255)
{
    for (const char* alt : {"J", "N"}) {
        // The fixture's option reader looks into this map whenever it is asked, so changing the
        // entry is enough, provided it happens before the window is created.
        options[255] = s(alt);
        SetConfiguredLand(1);
        delete window;
        window = TFOVater::CreateForm<TFOAnlageFix>(nullptr);
        window->SetDataModule(dm);
        window->ZPSource()->SetMessageHandler(bus.get());
        EXPECT_EQ(window->Variante(), s("NÖ"));
        EXPECT_EQ(window->Varianten->currentWidget(), window->VarNOe);
        // Only the first letter counts: "J" expects the old boxes, "N" the 2015 ones, and exactly
        // one of the two is shown each time.
        const bool old = *alt == 'J';
        EXPECT_EQ(shown(window->MessNOeAlt), old) << alt;
        EXPECT_EQ(shown(window->MessNOe2015), !old) << alt;
        window->ZeigeSichtpruefung(true);
        EXPECT_EQ(shown(window->SichtNOeAlt), old) << alt;
        EXPECT_EQ(shown(window->SichtNOe2015), !old) << alt;
        // Switching to the visual check must take the measurement box away. This tells something
        // in the "J" pass, where the box was shown a moment ago; with "N" it was hidden already.
        EXPECT_FALSE(shown(window->MessNOeAlt));
    }
}

TEST_F(AnlageFixTest, PartLoadInOneBoxRebindsEveryBox)
{
    const QList<TFOAnlageFix::MessBox>& boxes = window->MessBoxen();
    ASSERT_EQ(boxes.size(), 4);
    // The choice is made in the second box only; the loop then expects it in all four, so the
    // boxes share one load state although each has its own radio buttons.
    boxes[1].RBTeillast->setChecked(true);
    for (const auto& box : boxes) {
        EXPECT_TRUE(box.RBTeillast->isChecked()) << box.Name.toStdString();
        // Edits, Teillast and Vollast run in parallel: entry i of a list is the field that edit i
        // is bound to under that load. An edit added to a box needs an entry in both lists at the
        // same place.
        for (int i = 0; i < box.Edits.size(); ++i) EXPECT_EQ(box.Edits[i]->DataField(), box.Teillast[i]);
    }
    // A reference into the window's list, so the check at the end of the test sees the binding
    // after the switch back to full load.
    const auto& noe2015 = boxes[2];
    EXPECT_EQ(noe2015.Name, s("NOe2015"));
    EXPECT_EQ(noe2015.Edits.first()->DataField(), s("RUSS1"));
    EXPECT_TRUE(boxes[0].Teillast.contains(s("TL_NOX")));
    EXPECT_FALSE(boxes[0].Teillast.contains(s("RUSS1")));
    // Full load is chosen in a different box than part load was, which shows that the choice
    // spreads from any of these two and not from one leading box.
    boxes[3].RBVollast->setChecked(true);
    for (const auto& box : boxes)
        for (int i = 0; i < box.Edits.size(); ++i) EXPECT_EQ(box.Edits[i]->DataField(), box.Vollast[i]);
    EXPECT_EQ(noe2015.Edits.first()->DataField(), s("EM_RUSSZAHL"));
}

TEST_F(AnlageFixTest, UnitLabelsAndVerdictColoursAreTheSameOnEveryBox)
{
    // Units 0 to 2 each have their own suffix; 7 stands for a value outside them, for which the
    // labels fall back to the bare names.
    const struct
    {
        int unit;
        const char* co;
        const char* nox;
    } units[] = {{0, "CO [ppm]", "NOx [ppm]"}, {1, "CO [mg/m³]", "NOx [mg/m³]"}, {2, "CO [mg/kWh]", "NOx [mg/kWh]"},
                 {7, "CO", "NOx"}};
    for (const auto& u : units) {
        window->SetEinheit(u.unit);
        for (const auto& box : window->MessBoxen()) {
            EXPECT_EQ(box.LblCO->text(), s(u.co));
            EXPECT_EQ(box.LblNOx->text(), s(u.nox));
        }
    }

    // Typ decides which CO value is judged. With the same 120 and 500 against a limit of 100, typ
    // 0 marks only the undiluted value and typ 1 only the referenced one. In the third row 12 and
    // 11 exceed 10 and soot 3 exceeds 2, while both CO values stay below 100.
    const struct
    {
        int typ;
        double hA, verlust, coUnverd, coBezug, russ;
        bool redHA, redVerlust, redUnverd, redBezug, redRuss;
    } verdicts[] = {
        {0, 5, 5, 120, 500, 1, false, false, true, false, false},
        {1, 5, 5, 120, 500, 1, false, false, false, true, false},
        {0, 12, 11, 10, 10, 3, true, true, false, false, true},
    };
    for (const auto& v : verdicts) {
        const TAnlageUrteil u = AnlageUrteil(v.hA, v.verlust, 10, v.typ, v.coUnverd, v.coBezug, 100, v.russ, 2);
        EXPECT_EQ(u.hA, v.redHA);
        EXPECT_EQ(u.Verlust, v.redVerlust);
        EXPECT_EQ(u.COunverd, v.redUnverd);
        EXPECT_EQ(u.COBezug, v.redBezug);
        EXPECT_EQ(u.Russ, v.redRuss);
        // The same window takes the verdicts one after another, so a colour must also be taken
        // back: the undiluted CO is red after the first row and must not be after the second.
        window->ApplyUrteil(u);
        for (const auto& box : window->MessBoxen())
            for (TDBText* t : box.Werte) {
                // The dynamic property says which value a text displays. A text with a name not
                // listed below is expected never to turn red.
                const QString wert = t->property("Wert").toString();
                const bool red = (wert == s("hA") && v.redHA) || (wert == s("VERLUST") && v.redVerlust) ||
                                 (wert == s("COunverd") && v.redUnverd) || (wert == s("COBezug") && v.redBezug) ||
                                 (wert == s("EM_RUSSZAHL") && v.redRuss);
                // Compares in both directions, so a text that is red without reason fails just
                // like one that should be red and is not.
                EXPECT_EQ(t->palette().color(QPalette::WindowText) == QColor(Qt::red), red)
                    << box.Name.toStdString() << ' ' << wert.toStdString();
            }
    }
}

TEST_F(AnlageFixTest, CalculatorsAndBendsPutTheApplianceIntoEditAndStore)
{
    // Puts TAFeuer on the appliance first; the calculators write into the current row.
    select(3, 8803);
    ASSERT_EQ(field(dm->TAFeuer, "ID")->AsInteger(), 8803);
    // Stands in for the calculator dialog, which would wait for a user. The flag tells the two
    // callers apart: true for the cross-section gives 400, false for the room gives 36; returning
    // true accepts the value.
    window->Rechner = [](bool querschnitt, double& wert) {
        wert = querschnitt ? 400 : 36;
        return true;
    };
    window->BogenDialog = [](QString& text) {
        text = s("2 x 90°");
        return true;
    };
    window->BerechneRaum();
    // The call itself has to put the data set into edit state, since the test never calls Edit().
    EXPECT_NE(dm->TAFeuer->State(), data::DataSetState::Browse);
    EXPECT_DOUBLE_EQ(field(dm->TAFeuer, "RAUMGROESSE")->Value().toDouble(), 36);
    window->BerechneQuerschnitt();
    EXPECT_DOUBLE_EQ(field(dm->TAFeuer, "LUFTQUERSCHNITT")->Value().toDouble(), 400);
    window->BoegenEingeben();
    EXPECT_EQ(text(dm->TAFeuer, "VB_BOGEN"), s("2 x 90°"));
    dm->TAFeuer->Post();
    // Post() alone is not enough: value() reads committed data, where the field is still empty
    // until Save().
    EXPECT_EQ(value("SELECT VB_BOGEN FROM FEUERSTAETTE WHERE ID = 8803").toString(), QString());
    dm->Save();
    EXPECT_EQ(value("SELECT VB_BOGEN FROM FEUERSTAETTE WHERE ID = 8803").toString(), s("2 x 90°"));

    // A cancelled calculator stores nothing.
    window->Rechner = [](bool, double&) { return false; };
    window->BerechneRaum();
    // Post() had left the data set in Browse, so finding it there again shows that a cancelled
    // calculation does not even begin an edit.
    EXPECT_EQ(dm->TAFeuer->State(), data::DataSetState::Browse);
}

TEST_F(AnlageFixTest, RoundFlueHidesTheSecondDimensionAndClearsIt)
{
    select(2, 8801);
    window->RundEckig(false);
    EXPECT_EQ(window->LblDurchmesser->text(), s("Format"));
    EXPECT_FALSE(window->EDDurchmesser2->isHidden());
    // Gives the second dimension a value, so that switching to round has something to clear; the
    // data set must be in edit state for the assignment.
    dm->TAFang->Edit();
    set(dm->TAFang, "DURCHMESSER2", 20);
    window->RundEckig(true);
    EXPECT_EQ(window->LblDurchmesser->text(), s("Durchmesser"));
    EXPECT_TRUE(window->EDDurchmesser2->isHidden());
    // Null is expected, not 0: a round flue has no second dimension.
    EXPECT_TRUE(field(dm->TAFang, "DURCHMESSER2")->IsNull());
}

TEST_F(AnlageFixTest, WindowFactoryOpensTheFixedFormOnlyWithoutConfiguredMasks)
{
    RegisterApplianceWindows();
    EXPECT_TRUE(IsWindowClassRegistered(s("TFOAnlage")));
    EXPECT_TRUE(IsWindowClassRegistered(s("TFOAnlageFix")));
    EXPECT_TRUE(IsWindowClassRegistered(s("TFOAnlageDlg")));
    QWidget* dlg = CreateWindowOfClass(s("TFOAnlageDlg"), nullptr);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle(), s("Technische Daten"));
    // The dialog is opened without a module from outside, so it brings its own and must work on
    // that one, as the comparison with Anlage() shows.
    auto* own = static_cast<TFOAnlageDlg*>(dlg)->EigenesModul();
    ASSERT_TRUE(own);
    EXPECT_EQ(static_cast<TFOAnlageDlg*>(dlg)->Anlage(), own);
    // Created without a parent, so the test has to delete it.
    delete dlg;
}

TEST_F(AnlageFixTest, ScreenshotsOfEveryPageInTheThreeVariants)
{
    for (const auto& [land, name] : {std::pair{0, "Sonst"}, std::pair{1, "NOe"}, std::pair{7, "Stmk"}}) {
        SetConfiguredLand(land);
        delete window;
        window = TFOVater::CreateForm<TFOAnlageFix>(nullptr);
        window->SetDataModule(dm);
        window->ZPSource()->SetMessageHandler(bus.get());
        window->resize(1100, 820);
        window->show();
        // Shown and filled first, then the pending events are processed, so that layout and
        // painting are done before the window is grabbed.
        select(2, 8801);
        QApplication::processEvents();
        screenshot(s("AnlageFix_%1_Rauchfang").arg(s(name)));
        select(3, 8803);
        for (QWidget* page : {window->TABKesseldaten, window->TABVerbindung, window->TABAllgemein}) {
            window->PCFeuer->setCurrentWidget(page);
            QApplication::processEvents();
            // Makes a file name from the page's object name: the first eight characters are
            // dropped, blanks become underscores and commas disappear.
            screenshot(s("AnlageFix_%1_%2").arg(s(name), page->objectName().mid(8).replace(u' ', u'_').remove(u',')));
        }
        // No measurement has been selected in this test, so the page is made available by hand
        // before it is brought to the front.
        window->PageControl->setTabVisible(window->PageControl->indexOf(window->TSEmission), true);
        window->PageControl->setCurrentWidget(window->TSEmission);
        QApplication::processEvents();
        screenshot(s("AnlageFix_%1_Messwerte").arg(s(name)));
        window->ZeigeSichtpruefung(true);
        QApplication::processEvents();
        screenshot(s("AnlageFix_%1_Sichtpruefung").arg(s(name)));
        // There is no defect with ID 0; the selection serves only to bring up the page of that
        // level, with nothing to find.
        select(5, 0);
        QApplication::processEvents();
        screenshot(s("AnlageFix_%1_Mangel").arg(s(name)));
    }
}

TEST_F(AnlageFixTest, MainWindowOpensConfiguredMasksOrElseTheFixedForm)
{
    QTemporaryDir registryDir;
    // Moves the current user's registry to a temporary folder before the main module is created,
    // so that the test does not touch the real settings.
    Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
    auto mm = std::make_unique<TMMRuvexa>();
    RegisterApplianceWindows();
    auto* mf = new TMF;
    // Lists what the main window has opened, sorted so that the comparison does not depend on
    // creation order. The fixture's own window inherits the same class but is never shown here and
    // so stays out.
    const auto openWindows = [&] {
        QStringList names;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("TFOAnlage") && w->isVisible()) names << w->objectName();
        names.sort();
        return names;
    };
    // A window takes its own pop-up lists with it: only windows still alive are deleted.
    const auto closeAll = [&] {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("TFOAnlage") && w != window) windows << w;
        for (const QPointer<QWidget>& w : windows) delete w.data();
    };

    // With all three options empty no mask is configured, which is the case that leads to the
    // fixed form.
    for (int n : {260, 261, 262}) SetOptionDirect(n, QString());
    mf->OpenWindowByMessage(MSG_OPEN_ANLAGE, nullptr, 2 | 8, nullptr, dm);
    EXPECT_EQ(openWindows(), QStringList{s("FOAnlageFix")});
    closeAll();

    SetOptionDirect(260, s("Anlagenmaske"));
    // No report loader is set yet, so the configured mask is opened on the strength of the option
    // alone.
    mf->OpenWindowByMessage(MSG_OPEN_ANLAGE, nullptr, 2 | 8, nullptr, dm);
    EXPECT_EQ(openWindows(), QStringList{s("FOANLAGE1")});
    closeAll();

    // With the report catalogue there: a mask whose report it holds lays its pages into the window; one
    // it does not hold (a new installation's default) would leave a window without a field, so the
    // designed form comes instead.
    TMF::SetDialogReportLoader([](QWidget* w, const QString& report) {
        // Plays a catalogue that holds a single report. For another name no page is laid into the
        // window, which is how the caller can tell that the report is missing.
        if (report == QLatin1String("Anlagenmaske"))
            static_cast<TFOAnlage*>(w)->GetTabSheet(s("TABFeuerDaten"));
    });
    for (const auto& [report, opened] :
         {std::pair{"Anlagenmaske", "FOANLAGE1"}, std::pair{"Heizungsdatenbank", "FOAnlageFix"}}) {
        SetOptionDirect(260, s(report));
        mf->OpenWindowByMessage(MSG_OPEN_ANLAGE, nullptr, 2 | 8, nullptr, dm);
        EXPECT_EQ(openWindows(), QStringList{s(opened)}) << report;
        closeAll();
    }
    // The loader is static and would otherwise stay in force for the tests that follow.
    TMF::SetDialogReportLoader(nullptr);
    SetOptionDirect(260, QString());
    delete mf;
    mm.reset();
    // Points the program messages back to the fixture's bus once the main window and its module
    // are gone.
    SetProgramMessageHandler(bus.get());
}

TEST_F(AnlageFixTest, DeleteInTheDateFieldDeletesTheMeasurementAndDefectsGoToTheCatalogue)
{
    execute("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM) VALUES (8805, 'A1', '1', '2024-03-01')");
    dm->Transaction()->Commit();
    select(4, 8805);
    ASSERT_EQ(field(dm->TAEmission, "ID")->AsInteger(), 8805);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key goes straight to the date field, so neither focus nor a visible window is needed;
    // true means that the event was handled.
    EXPECT_TRUE(QApplication::sendEvent(window->EDDatum, &del));
    EXPECT_FALSE(dm->TAEmission->Locate(s("ID"), 8805));

    QObject catalogueOwner;
    // Listens on the same bus as the window, in place of the defect catalogue.
    TZPMessageSource catalogue(&catalogueOwner, bus.get());
    TZPMessage seen;
    catalogue.SetOnMessage([&](TZPMessage& m) {
        // Other messages may pass over the bus as well; only the wanted one is kept for the
        // checks.
        if (m.Msg == MSG_OPEN_MANGELKATALOG) seen = m;
    });
    window->MaengelAnlegen();
    EXPECT_EQ(seen.Msg, int(MSG_OPEN_MANGELKATALOG));
    // The appliance module, not the window, is named as receiver.
    EXPECT_EQ(seen.Receiver, static_cast<IActionReceiver*>(dm));
}

TEST_F(AnlageFixTest, AirSupplyControlAndGasTypeChooseWhatIsShown)
{
    execute("INSERT INTO GASGERAETETYPEN (BEZEICHNUNG, TEXT) VALUES ('B11', 'Raumluftabhängig mit Strömungssicherung')");
    // Guarded because the insert need not have left a transaction open on the module.
    if (dm->Transaction()->Active()) dm->Transaction()->Commit();
    select(3, 8803);
    const struct
    {
        const char* field;
        QVariant value;
        // Pointers to members let the table name the widgets without an object; they are applied
        // to the current window in the loop.
        QWidget* TFOAnlageFix::*shownWidget;
        QWidget* TFOAnlageFix::*hiddenWidget;
    } rows[] = {
        {"LUFTZUFUHR", s("Raum"), &TFOAnlageFix::PARaum, &TFOAnlageFix::PAQuerschnitt},
        {"LUFTZUFUHR", s("Frei"), &TFOAnlageFix::PAQuerschnitt, &TFOAnlageFix::PARaum},
        {"LUFTZUFUHR", QVariant(), &TFOAnlageFix::PAQuerschnitt, &TFOAnlageFix::PARaum},
    };
    // One edit spans the whole test and is cancelled at the end. The panels therefore have to
    // follow each assignment at once, without a Post().
    dm->TAFeuer->Edit();
    for (const auto& row : rows) {
        set(dm->TAFeuer, row.field, row.value);
        EXPECT_TRUE(shown(window->*row.shownWidget)) << row.value.toString().toStdString();
        EXPECT_FALSE(shown(window->*row.hiddenWidget)) << row.value.toString().toStdString();
    }
    // The control type and outside sensor only with automatic control.
    set(dm->TAFeuer, "REGELUNG_MAN", s("N"));
    EXPECT_TRUE(shown(window->PARegelungAuto));
    set(dm->TAFeuer, "REGELUNG_MAN", s("J"));
    EXPECT_FALSE(shown(window->PARegelungAuto));
    // The gas appliance type brings its text.
    window->SRGasgeraete->SetActive(true);
    set(dm->TAFeuer, "GERAETETYP", s("B11"));
    // The label shows the text stored for "B11" in GASGERAETETYPEN, not the code itself; once the
    // type is null the label has to disappear.
    EXPECT_EQ(window->LblGasTyp->text(), s("Raumluftabhängig mit Strömungssicherung"));
    EXPECT_TRUE(shown(window->LblGasTyp));
    set(dm->TAFeuer, "GERAETETYP", QVariant());
    EXPECT_FALSE(shown(window->LblGasTyp));
    dm->TAFeuer->Cancel();
    // The installer and tester address buttons are there.
    for (const char* name : {"BtnInstallateur", "BtnPruefer"}) EXPECT_TRUE(window->findChild<QWidget*>(s(name))) << name;
}

namespace {

// The defect module of the inspections subsystem as the appliance module makes it by name: two defects.
class DefectListModule : public TDMModuleVater, public IAnlageMangel
{
public:
    // Builds the table in memory: the fields must be declared before CreateDataSet(), and
    // AppendRecord() takes its values in that order, ID, TEXT, ZUSATZ, GESETZ.
    explicit DefectListModule(QObject* owner) : TDMModuleVater(owner)
    {
        defects.FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        for (const char* name : {"TEXT", "ZUSATZ", "GESETZ"})
            defects.FieldDefs().Add(QString::fromLatin1(name), data::FieldType::String, 200);
        defects.CreateDataSet();
        defects.AppendRecord({1, s("Rauchrohr undicht"), s("Abdichten"), s("FAV § 12")});
        defects.AppendRecord({2, s("Putztür fehlt"), s("Putztür einbauen"), s("Bauordnung § 3")});
    }
    data::DataSet* GetMasterDataSet() override { return &defects; }
    void SetMasterSource(data::DataSource*) override {}
    void OpenMangel() override {}
    void PostMangel() override {}
    // Moves the cursor of the shared table; whatever is bound to GetMasterDataSet() then shows
    // that defect. False means that no row has the ID.
    bool LocateMangel(const QVariant& ID) override { return defects.Locate(QStringLiteral("ID"), ID); }
    QVariant CurrentMangelID() override { return defects.FieldByName(QStringLiteral("ID"))->Value(); }
    void NewMangel(const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&, int,
                   const QVariant&, const QVariant&) override
    {
    }
    QVariant CopyMangel(const QVariant&) override { return {}; }

    data::MemTable defects;
};

} // namespace

TEST_F(AnlageFixTest, DefectPageShowsTheDefectOfTheSelectedNode)
{
    // Registered only while the appliance module is being created, since that is when it makes its
    // defect module by name; removed right afterwards so that other tests do not get this one.
    RegisterModuleClass(QStringLiteral("TDMMangel"),
                        [](QObject* owner) -> TDMModuleVater* { return new DefectListModule(owner); });
    auto* anlage = CreateDataModule<TDMAnlage>(owner.get());
    UnregisterModuleClass(QStringLiteral("TDMMangel"));
    anlage->SetObjekt(s("A1"), 2024);
    delete window;
    window = TFOVater::CreateForm<TFOAnlageFix>(nullptr);
    window->SetDataModule(anlage);
    window->ZPSource()->SetMessageHandler(bus.get());
    // ID 2 is the second record. The table's first record would show "Rauchrohr undicht", so the
    // texts below prove that the selection moved the cursor.
    select(5, 2);
    const auto memo = [this](const char* name) { return window->findChild<TZPDBMemo*>(s(name)); };
    ASSERT_TRUE(memo("DBMangelTEXT"));
    EXPECT_EQ(memo("DBMangelTEXT")->toPlainText(), s("Putztür fehlt"));
    EXPECT_EQ(memo("DBMangelZUSATZ")->toPlainText(), s("Putztür einbauen"));
    EXPECT_EQ(memo("DBMangelGESETZ")->toPlainText(), s("Bauordnung § 3"));
    EXPECT_TRUE(memo("DBMangelGESETZ")->ReadOnly());
    EXPECT_FALSE(memo("DBMangelTEXT")->ReadOnly());
    EXPECT_EQ(memo("DBMangelTEXT")->Kategorie(), s("Mangel"));
    // The window is attached to this test's own module and must go first; nullptr keeps TearDown
    // from deleting it again.
    delete window;
    window = nullptr;
    delete anlage;
}

// The property window that opened the appliance window closes and takes its module along; the next
// property window opens the same appliance window on its own module.
TEST_F(AnlageFixTest, AWindowWhoseModuleIsGoneClosesAndServesTheNextPropertyWindow)
{
    QTemporaryDir registryDir;
    Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
    auto mm = std::make_unique<TMMRuvexa>();
    RegisterApplianceWindows();
    auto* mf = new TMF;
    for (int n : {260, 261, 262})
        SetOptionDirect(n, QString());

    auto* first = CreateDataModule<TDMAnlage>(owner.get());
    first->SetObjekt(s("A1"), 2024);
    // A guarded pointer, because the window belongs to the main window's bookkeeping and might be
    // deleted there; it would then read as null.
    QPointer<QWidget> opened = mf->OpenWindowByMessage(MSG_OPEN_ANLAGE, nullptr, 2, nullptr, first);
    ASSERT_TRUE(opened);
    auto* fix = qobject_cast<TFOAnlageFix*>(opened.data());
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->Anlage(), first);
    delete first;
    // No event loop runs in the test, so the queued calls waiting for the window are delivered by
    // hand before its state is checked.
    QCoreApplication::sendPostedEvents(fix, QEvent::MetaCall);
    EXPECT_FALSE(fix->isVisible());
    // The window outlives its module, so its data source must no longer point to a data set that
    // was deleted with it.
    EXPECT_EQ(fix->SRFeuer->DataSet(), nullptr);

    auto* second = CreateDataModule<TDMAnlage>(owner.get());
    second->SetObjekt(s("A1"), 2024);
    // The very same window is expected back, now on the second module, and not a new one beside a
    // hidden leftover.
    EXPECT_EQ(mf->OpenWindowByMessage(MSG_OPEN_ANLAGE, nullptr, 2, nullptr, second), fix);
    EXPECT_EQ(fix->Anlage(), second);
    EXPECT_EQ(fix->SRFeuer->DataSet(), second->TAFeuer);
    EXPECT_TRUE(fix->isVisible());

    // The window goes before the module it shows, and the main window after both.
    delete fix;
    delete second;
    delete mf;
    mm.reset();
    SetProgramMessageHandler(bus.get());
    Registry::setRootFolder(RegistryRoot::CurrentUser, std::string());
}
