// The configurable appliance window on a fixture property with the real module, the program bus and a
// dynamic form whose script records the procedures the window calls.
#include "appliances/tests/AnlageModuleFixture.h"
#include "appliances/windows/FormAnlage.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "customers/persons/DatenLoadPersonalisierung.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/MemTable.h"
#include "platform/registry/Registry.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/dynform/TDMDynForm.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/app/TMF.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/IPersonalisierung.h"
#include "shell/interfaces/IScriptStore.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FrameBasis.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFocusEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The window with one more script function, "Merke", that records what the script hands it.
class RecordingAnlageWindow : public TFOAnlage
{
public:
    using TFOAnlage::TFOAnlage;
    // The base class goes first, so the window's own script functions stay registered and "Merke"
    // is added to them. The handler writes into this window's list through the captured pointer
    // and returns an empty value, as a procedure has no result.
    void RegisterScriptObjects(IScriptModule& Module) override
    {
        TFOAnlage::RegisterScriptObjects(Module);
        Module.AddFunction(QStringLiteral("procedure Merke(S: String)"), [this](QVariantList& args) {
            recorded << args.value(0).toString();
            return QVariant();
        });
    }
    // Entries in the order of the calls, for example "OnChangeNode 2".
    QStringList recorded;
};

// The two procedures are called by the window, each with the node kind. The ID handed to
// OnChangeNode is taken but not recorded, and the main block is empty, so loading the script
// leaves no entry.
const char* const kAnlageScript = R"(
procedure OnPost(K: Integer);
begin
  Merke('OnPost ' + IntToStr(K));
end;
procedure OnChangeNode(K: Integer; ID: Variant);
begin
  Merke('OnChangeNode ' + IntToStr(K));
end;
begin
end.
)";

// Builds property A1 with one flue, two appliances on it and a measurement of the second
// appliance, then opens the window on the module and the bus. Tests steer the window with
// select(), which goes through a program message, and call loadForm() just when they need a mask
// with a script. A test that depends on something present while the window is built deletes it and
// makes a new one.
class AnlageWindowTest : public AnlageModuleTest
{
public:
    // Owned by the fixture. A test may delete it early but must then set it to null or to a new
    // window, because TearDown deletes whatever is here.
    RecordingAnlageWindow* window = nullptr;
    // Stays null unless a test loads a mask; the mask's form works with it.
    TDMREPEngine4* engine = nullptr;

    void SetUp() override
    {
        // Has to run first: the module, the bus and execute() used below come from the base
        // fixture.
        AnlageModuleTest::SetUp();
        execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (7701, 'A1', '1')");
        execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, BRENNSTOFFART, ANLNR, HDBSTATUS) "
                "VALUES (7703, 'A1', '1', '1', 'Ö', 'H-1', '0')");
        execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, BRENNSTOFFART, ANLNR, HDBSTATUS) "
                "VALUES (7704, 'A1', '2', '1', 'G', 'H-2', '0')");
        // Belongs to appliance '2', so selecting this measurement has to move the appliance list
        // to 7704. Its status '2' differs from the '0' of both appliances, which shows whose
        // status the button takes.
        execute("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, HDBSTATUS) VALUES (7705, 'A1', '2', "
                "'2024-03-01', '2')");
        dm->Transaction()->Commit();
        window = TFOVater::CreateForm<RecordingAnlageWindow>(nullptr);
        window->SetDataModule(dm);
        // Joins the window to the bus; the selections sent by select() reach it this way.
        window->ZPSource()->SetMessageHandler(bus.get());
    }
    // Takes things down from the user to the used: the window first, then the engine its form was
    // given, and the module with the base fixture last.
    void TearDown() override
    {
        delete window;
        window = nullptr;
        delete engine;
        engine = nullptr;
        // The form class and the report loader are set for the whole program, so they are taken
        // back before the next test.
        RegisterDynFormClass(nullptr);
        TMF::SetDialogReportLoader(nullptr);
        AnlageModuleTest::TearDown();
    }
    // Sends the node kind and the row's ID as one list. Kinds as the window shows them: 0
    // property, 1 party, 2 flue, 3 appliance, 4 measurement, 5 defect, 6 done task; 7 shows the
    // flue page too. Tests pass 0 as the ID where no particular row matters.
    void select(int Ebene, const QVariant& ID) { SendProgramMessage(MSG_ANLAGE_SELECT, QVariantList{Ebene, ID}, nullptr); }
    // Loads a template with a page for the flue pages and the recording script into the window.
    void loadForm()
    {
        // The form class has to be registered before the window is asked for its form.
        RegisterDynForms();
        engine = TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr);
        auto* form = dynamic_cast<TDMDynForm*>(window->GetDynForm());
        // A failed ASSERT leaves just this helper, and the calling test goes on. A test that
        // depends on the mask should therefore check for one of its controls.
        ASSERT_TRUE(form);
        form->SetScriptMerger(engine);
        reportkit::ReportTemplate t;
        t.name = s("Anlagenmaske");
        t.script = QString::fromUtf8(kAnlageScript);
        reportkit::Page page;
        page.kind = reportkit::PageKind::Dialog;
        // The start of the name, "TABFang", puts the page among the flue pages; the tab shows the
        // caption below instead of the rest of the name.
        page.name = s("TABFangTestseite");
        page.caption = s("Testseite");
        reportkit::DialogControl edit;
        edit.className = s("edit");
        edit.name = s("DBEdFangName");
        edit.x = 8, edit.y = 8, edit.width = 200, edit.height = 23;
        // The binding is written as text: the source by the name the window knows it under, and
        // the field by its column name.
        edit.properties.insert(s("Description"), s("DataSource:=[SRFang];DataField:='BEZEICHNUNG'"));
        page.controls.push_back(edit);
        t.pages.push_back(page);
        // The template is turned into XML and read back from memory, so the form loads it from a
        // stream. The buffer must be open for reading before LoadForm gets it.
        QBuffer buffer;
        buffer.setData(t.toXml());
        buffer.open(QIODevice::ReadOnly);
        form->LoadForm(buffer, window);
    }
};

} // namespace

// The start of the name decides on which tab control a sheet is made, and the rest becomes its
// caption, cut to 25 characters: the last row ends at "EinSehrLangerNameMitMehrA".
TEST_F(AnlageWindowTest, TabSheetsByPrefixAreMadeOnceOnTheirPages)
{
    const struct
    {
        const char* name;
        // A pointer to member, so the table can name the tab control and the loop looks it up in
        // the current window.
        QTabWidget* RecordingAnlageWindow::*pages;
        const char* caption;
    } rows[] = {
        {"TABObjektDaten", &RecordingAnlageWindow::PCObjekt, "Daten"},
        {"TABFangDaten", &RecordingAnlageWindow::PCFang, "Daten"},
        {"TABFeuerKessel", &RecordingAnlageWindow::PCFeuer, "Kessel"},
        {"TABMessungWerte", &RecordingAnlageWindow::PCMessung, "Werte"},
        {"TABMangelListe", &RecordingAnlageWindow::PCMangel, "Liste"},
        {"TABParteiWohnung", &RecordingAnlageWindow::PCPartei, "Wohnung"},
        {"TABErledigtArbeit", &RecordingAnlageWindow::PCErledigt, "Arbeit"},
        {"TABFangEinSehrLangerNameMitMehrAlsFuenfundzwanzig", &RecordingAnlageWindow::PCFang,
         "EinSehrLangerNameMitMehrA"},
    };
    for (const auto& row : rows) {
        QWidget* sheet = window->GetTabSheet(s(row.name));
        ASSERT_TRUE(sheet) << row.name;
        QTabWidget* pages = window->*row.pages;
        // indexOf gives -1 for a sheet that lies on another tab control, so this check also proves
        // the right place.
        const int index = pages->indexOf(sheet);
        ASSERT_GE(index, 0) << row.name;
        EXPECT_EQ(pages->tabText(index), s(row.caption));
        // Counted after the first request; the second one must return the same sheet and add no
        // tab.
        const int count = pages->count();
        EXPECT_EQ(window->GetTabSheet(s(row.name)), sheet);
        EXPECT_EQ(pages->count(), count);
    }
    // Names starting with "TSK" lead to header panels that exist already, and an ending such as
    // the "X" here does not disturb the search.
    EXPECT_EQ(window->GetTabSheet(s("TSKFeuerX")), window->PATSKFeuer);
    EXPECT_EQ(window->GetTabSheet(s("TSKFang")), window->PATSKFang);
    EXPECT_EQ(window->GetTabSheet(s("TSKMangel")), window->TSKMangel);
    EXPECT_EQ(window->GetTabSheet(s("TSKErledigt")), window->TSKErledigt);
    // A name without a known start gives null, and no sheet is made for it.
    EXPECT_EQ(window->GetTabSheet(s("Brenner")), nullptr);
}

// Names match in any case, and "SREingabeBefund" leads to the same source as "SREingabe". Unknown
// names give null.
TEST_F(AnlageWindowTest, DataSourcesAreFoundWithoutRegardToCase)
{
    const struct
    {
        const char* name;
        TZPDataSource* RecordingAnlageWindow::*source;
    } rows[] = {
        {"SRObjekt", &RecordingAnlageWindow::SRObjekt},   {"srfang", &RecordingAnlageWindow::SRFang},
        {"SRFEUER", &RecordingAnlageWindow::SRFeuer},     {"SREmission", &RecordingAnlageWindow::SREmission},
        {"SRMessung", &RecordingAnlageWindow::SRMessung}, {"SRMangel", &RecordingAnlageWindow::SRMangel},
        {"SREingabe", &RecordingAnlageWindow::SREingabe}, {"SREingabeBefund", &RecordingAnlageWindow::SREingabe},
        {"SRPartei", &RecordingAnlageWindow::SRPartei},   {"SRErledigt", &RecordingAnlageWindow::SRErledigt},
    };
    for (const auto& row : rows) EXPECT_EQ(window->GetDataSource(s(row.name)), window->*row.source) << row.name;
    // The window has a source of this name, yet this lookup does not give it out; RegisterWatchdog
    // in the next test does accept the name.
    EXPECT_EQ(window->GetDataSource(s("SRFangAufgabe")), nullptr);
    EXPECT_EQ(window->GetDataSource(s("SRAnderes")), nullptr);
    EXPECT_EQ(window->SRFeuer->DataSet(), dm->TAFeuer);
    // The party source shows the module's TAWohnung, although the name suggests another list.
    EXPECT_EQ(window->SRPartei->DataSet(), dm->TAWohnung);
}

// The source name alone decides whether a watchdog is made. An ID that is no number does not
// prevent it: "x7" still gives a watchdog, with 0 as its ResultID.
TEST_F(AnlageWindowTest, WatchdogsOnlyForKnownSourcesWithNumericIds)
{
    const struct
    {
        const char* source;
        const char* id;
        bool made;
        // Looked at just in rows where a watchdog is made.
        int resultId;
    } rows[] = {
        {"SRFeuer", "12", true, 12},    {"srfang", "x7", true, 0},         {"SRFangAufgabe", "3", true, 3},
        {"SRFeuerAufgabe", "4", true, 4}, {"SRMessung", "5", false, 0},    {"SREingabeBefund", "6", false, 0},
        {"SRAnderes", "7", false, 0},
    };
    for (const auto& row : rows) {
        // The list grows from row to row, so the count is compared with the one just before the
        // call, and the new watchdog is the last entry.
        const int before = window->Watchdogs().size();
        window->RegisterWatchdog(s(row.source), s("BEZEICHNUNG"), s(row.id));
        ASSERT_EQ(window->Watchdogs().size(), before + (row.made ? 1 : 0)) << row.source;
        if (row.made) EXPECT_EQ(window->Watchdogs().last()->property("ResultID").toInt(), row.resultId) << row.source;
    }
}

TEST_F(AnlageWindowTest, LeakRateUnitIsSetOnlyForUnitsZeroToThree)
{
    // The unit is written into the current flue row, so a flue has to be selected first.
    select(2, 7701);
    ASSERT_TRUE(dm->TAFang->Active());
    QVariant params = s("Leckrate");
    QVariant val = 2;
    // A valid unit comes back as text and is stored in Z01.
    EXPECT_EQ(window->ExecuteFunction(s("EinheitÄndern"), params, val), s("2"));
    EXPECT_EQ(field(dm->TAFang, "Z01")->AsInteger(), 2);
    val = 5;
    // Unit 5 lies outside 0 to 3: the result is empty and Z01 keeps its 2. The function name is
    // written in small letters here, the umlaut included, and is still found.
    EXPECT_EQ(window->ExecuteFunction(s("einheitändern"), params, val), QString());
    EXPECT_EQ(field(dm->TAFang, "Z01")->AsInteger(), 2);
}

// The rows run in order on one window, so each selection also has to switch off what the one
// before left on. Kind 4 opens SREmission, for example, and the next row, kind 1, expects it
// closed.
TEST_F(AnlageWindowTest, NodeSelectionShowsItsPageHeaderAndSources)
{
    const struct
    {
        int ebene;
        int id;
        QWidget* RecordingAnlageWindow::*page;
        // Several kinds share a header: property and flue use the flue's, appliance and
        // measurement the appliance's.
        QWidget* RecordingAnlageWindow::*header;
        std::vector<TZPDataSource* RecordingAnlageWindow::*> active;
        // Sources named in neither list are not checked for that row.
        std::vector<TZPDataSource* RecordingAnlageWindow::*> inactive;
    } rows[] = {
        {0, 0, &RecordingAnlageWindow::TSObjekt, &RecordingAnlageWindow::TSKFang,
         {&RecordingAnlageWindow::SRObjekt, &RecordingAnlageWindow::SREingabe},
         {&RecordingAnlageWindow::SRFang, &RecordingAnlageWindow::SRFeuer}},
        {2, 7701, &RecordingAnlageWindow::TSFang, &RecordingAnlageWindow::TSKFang,
         {&RecordingAnlageWindow::SRFang, &RecordingAnlageWindow::SRFangAufgabe},
         {&RecordingAnlageWindow::SRFeuer, &RecordingAnlageWindow::SRFeuerAufgabe}},
        {3, 7703, &RecordingAnlageWindow::TSFeuer, &RecordingAnlageWindow::TSKFeuer,
         {&RecordingAnlageWindow::SRFeuer, &RecordingAnlageWindow::SRPruefer, &RecordingAnlageWindow::SRWohnung},
         {&RecordingAnlageWindow::SREmission, &RecordingAnlageWindow::SRPartei}},
        {4, 7705, &RecordingAnlageWindow::TSEmission, &RecordingAnlageWindow::TSKFeuer,
         {&RecordingAnlageWindow::SREmission, &RecordingAnlageWindow::SRMessgeraet},
         {&RecordingAnlageWindow::SRErledigt}},
        {1, 0, &RecordingAnlageWindow::TSPartei, &RecordingAnlageWindow::TSKPartei,
         {&RecordingAnlageWindow::SRPartei, &RecordingAnlageWindow::SRMitarbeiter},
         {&RecordingAnlageWindow::SREmission}},
        {5, 0, &RecordingAnlageWindow::TSMangel, &RecordingAnlageWindow::TSKMangel,
         {&RecordingAnlageWindow::SRMangel},
         {&RecordingAnlageWindow::SRFang}},
        {6, 0, &RecordingAnlageWindow::TSErledigt, &RecordingAnlageWindow::TSKErledigt,
         {&RecordingAnlageWindow::SRErledigt, &RecordingAnlageWindow::SRMitarbeiter},
         {&RecordingAnlageWindow::SRPruefer}},
        {7, 7701, &RecordingAnlageWindow::TSFang, &RecordingAnlageWindow::TSKFang,
         {&RecordingAnlageWindow::SRFang},
         {&RecordingAnlageWindow::SRFeuer}},
    };
    for (const auto& row : rows) {
        select(row.ebene, row.id);
        QWidget* page = window->*row.page;
        EXPECT_EQ(window->PageControl->currentWidget(), page) << row.ebene;
        // The tabs of the other pages are hidden, so the clerk cannot leave the selected node
        // through the tab bar.
        for (int i = 0; i < window->PageControl->count(); ++i)
            EXPECT_EQ(window->PageControl->isTabVisible(i), window->PageControl->widget(i) == page) << row.ebene;
        EXPECT_EQ(window->PageControlKopf->currentWidget(), window->*row.header) << row.ebene;
        for (auto src : row.active) EXPECT_TRUE((window->*src)->Active()) << row.ebene;
        for (auto src : row.inactive) EXPECT_FALSE((window->*src)->Active()) << row.ebene;
    }
    // Kinds beyond 7 change no page.
    select(9, 0);
    // The last row of the table was kind 7, which shows the flue page, so that page must still be
    // there.
    EXPECT_EQ(window->PageControl->currentWidget(), window->TSFang);
}

TEST_F(AnlageWindowTest, MeasurementNodeMovesTheApplianceAndColoursTheStatusButton)
{
    select(3, 7703);
    // The button carries the ANLNR of the selected appliance.
    EXPECT_EQ(window->BtnHdb->text(), s("H-1"));
    EXPECT_EQ(window->HdbEbene(), 3);
    select(4, 7705);
    // The measurement names appliance '2', so the list moves from 7703 to 7704 without the
    // appliance being selected itself.
    EXPECT_EQ(field(dm->TAFeuer, "ID")->AsInteger(), 7704);
    EXPECT_EQ(window->HdbEbene(), 4);
    // Red comes from the measurement's status '2'; the appliance's own '0' would give no colour.
    EXPECT_EQ(window->BtnHdb->palette().color(QPalette::Button), QColor(Qt::red));

    // An invalid QColor stands for no colour of its own, as with "0" and an empty status.
    const struct
    {
        const char* status;
        QColor color;
    } rows[] = {{"1", Qt::yellow}, {"2", Qt::red},    {"3", QColor(0, 255, 0)}, {"4", Qt::yellow},
                {"5", Qt::yellow}, {"6", Qt::blue},   {"0", QColor()},          {"", QColor()}};
    for (const auto& row : rows) EXPECT_EQ(TFOAnlage::HdbButtonColor(s(row.status)), row.color) << row.status;
}

TEST_F(AnlageWindowTest, ScriptSeesNodeChangesAndPostsWithTheirNodeKinds)
{
    bool hookedEarlier = false;
    // The window takes over the module's hook when it gets the module. The one from SetUp
    // therefore goes first, then the test's hook is set, and the new window finds it in place.
    delete window;
    dm->WindowBeforePost = [&](data::DataSet&) { hookedEarlier = true; };
    window = TFOVater::CreateForm<RecordingAnlageWindow>(nullptr);
    window->SetDataModule(dm);
    window->ZPSource()->SetMessageHandler(bus.get());
    loadForm();
    // Shows that loadForm() got through and the edit landed on the flue pages.
    ASSERT_TRUE(window->PCFang->findChild<QWidget*>(s("DBEdFangName")));
    EXPECT_EQ(window->PCFang->tabText(window->PCFang->indexOf(window->GetTabSheet(s("TABFangTestseite")))),
              s("Testseite"));

    select(2, 7701);
    select(3, 7703);
    // Compared as a whole list: one call for each selection, in order.
    EXPECT_EQ(window->recorded, (QStringList{s("OnChangeNode 2"), s("OnChangeNode 3")}));
    // Cleared so that the checks below see just what the posts add.
    window->recorded.clear();

    dm->TAFang->Edit();
    set(dm->TAFang, "TYPBEZEICHNUNG", s("Abgasanlage"));
    // Node 3 is still selected here, yet the script has to be told 2: the kind follows the list
    // that is posted, not the selected node.
    dm->TAFang->Post();
    dm->TAFeuer->Edit();
    set(dm->TAFeuer, "TYPBEZEICHNUNG", s("Ölkessel"));
    dm->TAFeuer->Post();
    // The window's hook adds to the earlier one and does not replace it.
    EXPECT_TRUE(hookedEarlier);
    EXPECT_TRUE(window->recorded.contains(s("OnPost 2"))) << window->recorded.join(u'|').toStdString();
    EXPECT_TRUE(window->recorded.contains(s("OnPost 3"))) << window->recorded.join(u'|').toStdString();

    // Closing hands the module its earlier hook back.
    delete window;
    window = nullptr;
    // Set back so that only a post made after closing can turn it to true again.
    hookedEarlier = false;
    dm->TAFang->Edit();
    set(dm->TAFang, "TYPBEZEICHNUNG", s("Abgasleitung"));
    dm->TAFang->Post();
    EXPECT_TRUE(hookedEarlier);
}

TEST_F(AnlageWindowTest, ScreenshotOfAWindowWithATestPage)
{
    loadForm();
    select(2, 7701);
    window->PCFang->setCurrentWidget(window->GetTabSheet(s("TABFangTestseite")));
    window->show();
    // Lets the window be laid out and painted before the picture is taken.
    QApplication::processEvents();
    const QString dir = ruvexa::BuiltFile("screenshots");
    QDir().mkpath(dir);
    // Checks that the file was written; what the picture shows is left to the eye.
    EXPECT_TRUE(window->grab().save(dir + s("/Feuerungsanlage_Testseite.png")));
}

TEST_F(AnlageWindowTest, PageChangeWithARefusedPostStaysOnThePage)
{
    QStringList boxes;
    // Stands in for the message box, which would otherwise wait for a click. It writes into the
    // local list above, so it has to be removed before the test ends.
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        boxes << text;
        return int(mrOk);
    });
    QWidget* a = window->GetTabSheet(s("TABFeuerAllgemein"));
    QWidget* b = window->GetTabSheet(s("TABFeuerMessung"));
    select(3, 7703);
    // Nothing is being edited yet, so this change goes through and sets the page to return to.
    window->PCFeuer->setCurrentWidget(a);
    dm->TAFeuer->Edit();
    set(dm->TAFeuer, "OBJEKT", QVariant());
    // Changing the page posts the open appliance. Without a property number the post is refused,
    // the message appears once and the window goes back to the first page.
    window->PCFeuer->setCurrentWidget(b);
    EXPECT_EQ(window->PCFeuer->currentWidget(), a);
    EXPECT_EQ(boxes, QStringList{s("Objektnummer für Kessel nicht angegeben")});

    set(dm->TAFeuer, "OBJEKT", s("A1"));
    window->PCFeuer->setCurrentWidget(b);
    EXPECT_EQ(window->PCFeuer->currentWidget(), b);
    // Back in browse state: the second page change did store the row.
    EXPECT_EQ(dm->TAFeuer->State(), data::DataSetState::Browse);
    SetMessageDlgFunction(nullptr);
}

TEST_F(AnlageWindowTest, AddressBookEntriesAndPersonsOpenTheirDialogs)
{
    // The window makes the person module and both dialogs through these registries by name. They
    // count for the whole program, so the end of the test takes them out again.
    RegisterModuleClass(QStringLiteral("TDMPerson"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TDMPerson>(owner); });
    RegisterWindowClass(QStringLiteral("TEINPersonAdrBuch"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TEINPersonAdrBuch>(owner); });
    RegisterWindowClass(QStringLiteral("TEINPersonDelete"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TEINPersonDelete>(owner); });
    execute("INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP) VALUES (7710, 1001, 'I1', 'Installateure')");
    if (dm->Transaction()->Active()) dm->Transaction()->Commit();
    // Opened after the new entry is committed, so that the installer list contains it.
    dm->TAInstallateur->Open();

    // The dialog of the window on top: its name is changed, then it is closed the given way.
    enum Schluss { Schliessen, Speichern, Loeschen };
    // Must be called before the function that opens the dialog. That call returns once the dialog
    // is closed, so the zero timer set here fires while the dialog is open and answers it from
    // inside.
    const auto answer = [this](const char* name, Schluss how) {
        QTimer::singleShot(0, window, [this, name, how] {
            auto* dialog = window->findChild<TEINPerson*>();
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->objectName(), s(name));
            // The address book dialog hides the number part.
            if (auto* adr = qobject_cast<TEINPersonAdrBuch*>(dialog)) EXPECT_FALSE(adr->FRNummer->isVisibleTo(adr));
            auto* person = qobject_cast<TDMPerson*>(dm->GetPersonModule());
            // Edit is needed just for a row at rest; one that is already being entered or changed
            // is left in its state.
            if (person->TAMaster->State() == data::DataSetState::Browse) person->TAMaster->Edit();
            person->TAMaster->FieldByName(QStringLiteral("NAME1"))->SetAsString(QStringLiteral("Installateur Maier"));
            if (how == Speichern) dialog->FRPerson->BtnSpeichern->click();
            else if (how == Loeschen) qobject_cast<TEINPersonDelete*>(dialog)->BtnLoeschen->click();
            else dialog->close();
        });
    };

    // The number of the address book entry, not of its person 1001.
    QVariant params = 7710, val;
    answer("EINPersonAdrBuch", Speichern);
    window->ExecuteFunction(s("Adresse"), params, val);
    auto* person = qobject_cast<TDMPerson*>(dm->GetPersonModule());
    ASSERT_TRUE(person);
    EXPECT_EQ(person->TAMaster->FieldByName(QStringLiteral("NAME1"))->AsString(), s("Installateur Maier"));
    EXPECT_EQ(person->TAMaster->State(), data::DataSetState::Browse);
    // After the dialog the installer list stands on the entry that was edited.
    EXPECT_EQ(field(dm->TAInstallateur, "ID")->AsInteger(), 7710);
    // An entry that does not exist opens nothing.
    EXPECT_FALSE(window->AdressbuchBearbeiten(9999));

    const struct
    {
        // A null value and an empty string both open the dialog without a person; 1001 opens it on
        // an existing one.
        QVariant given;
        Schluss how;
        const char* result; // "ID": the new person's number
    } rows[] = {
        {QVariant(), Speichern, "ID"},
        {QString(), Loeschen, "DELETE"},
        {1001, Schliessen, ""},
        {1001, Speichern, "1001"},
    };
    for (const auto& row : rows) {
        // The same variable carries the answer back: the person's number after saving, "DELETE"
        // after deleting, and an empty text when the dialog is just closed.
        params = row.given;
        answer("EINPersonDelete", row.how);
        window->ExecuteFunction(s("person"), params, val);
        // The number of a new person is not known beforehand, so the test asks for any number and
        // then finds the person by it.
        if (qstrcmp(row.result, "ID") == 0) {
            bool number = false;
            const int id = params.toString().toInt(&number);
            ASSERT_TRUE(number) << params.toString().toStdString();
            // Commits the new person but keeps the transaction going, so open lists stay open
            // while the name is read by SQL.
            dm->Transaction()->CommitRetaining();
            EXPECT_EQ(value(QStringLiteral("SELECT NAME1 FROM PERSON WHERE ID = %1").arg(id)).toString(),
                      s("Installateur Maier"));
        } else {
            EXPECT_EQ(params.toString(), s(row.result)) << row.result;
        }
    }
    UnregisterModuleClass(QStringLiteral("TDMPerson"));
    UnregisterWindowClass(QStringLiteral("TEINPersonAdrBuch"));
    UnregisterWindowClass(QStringLiteral("TEINPersonDelete"));
}

TEST_F(AnlageWindowTest, AFaultyMaskIsReportedAndTheWindowStaysUsable)
{
    QStringList boxes;
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        boxes << text;
        return int(mrOk);
    });
    RegisterDynForms();
    engine = TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr);
    auto* form = dynamic_cast<TDMDynForm*>(window->GetDynForm());
    ASSERT_TRUE(form);
    form->SetScriptMerger(engine);
    QBuffer buffer;
    // XML that breaks off inside its first tag and cannot be read.
    buffer.setData("<report");
    buffer.open(QIODevice::ReadOnly);
    form->LoadForm(buffer, window);
    // The fault ends in a single message and does not leave LoadForm as an exception.
    EXPECT_EQ(boxes, QStringList{s("Fehler in der Maske: Das Fenster funktioniert eventuell nicht richtig!")});
    // Selecting a node still works after the failed load.
    select(2, 7701);
    EXPECT_EQ(window->PageControl->currentWidget(), window->TSFang);
    SetMessageDlgFunction(nullptr);
}

TEST_F(AnlageWindowTest, HeadersShowTheNodeAndLeavingTheirEditsStoresIt)
{
    select(3, 7703);
    EXPECT_EQ(window->EDFeuerNummer->text(), s("1"));
    // Index 1 is "Öl" and belongs to the 'Ö' stored with appliance 7703.
    EXPECT_TRUE(window->RBBrennstoffart.at(1)->isChecked()); // "Öl"
    EXPECT_EQ(window->RBBrennstoffart.at(2)->toolTip(), s("Gas atmosphärisch"));
    select(2, 7701);
    EXPECT_EQ(window->EDFangNummer->toolTip(), s("Fangnummer / Bezeichnung  (max. 10stellig)"));
    dm->TAFang->Edit();
    set(dm->TAFang, "TYPBEZEICHNUNG", s("Abgasanlage"));
    // The window is not shown in this test, so the loss of focus is sent by hand to the edit.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(window->EDFangTyp, &out);
    // Lets work that the focus event has queued run before the state is checked.
    QApplication::processEvents();
    EXPECT_EQ(dm->TAFang->State(), data::DataSetState::Browse);
    EXPECT_EQ(text(dm->TAFang, "TYPBEZEICHNUNG"), s("Abgasanlage"));
}

TEST_F(AnlageWindowTest, FirmTextsRelabelTheWindowOnceItHasItsModule)
{
    // Removes the firm texts already there, so the row below is the only one that can relabel a
    // control. Its TITEL is the control's name and its INHALT the new label.
    execute("DELETE FROM TEXTE WHERE KATEGORIE = 'PERSONALISIERUNG'");
    execute("INSERT INTO TEXTE (ID, KATEGORIE, TITEL, INHALT) VALUES (7720, 'PERSONALISIERUNG', 'CBFangAlt', "
            "'Stillgelegt')");
    if (dm->Transaction()->Active()) dm->Transaction()->Commit();
    RegisterPersonalisierungClass(
        [](QObject* owner) -> IPersonalisierung* { return CreateDataModule<TDMLoadPersonalisierung>(owner); });
    // The window from SetUp was built before the class was registered, so a new one is needed.
    delete window;
    window = TFOVater::CreateForm<RecordingAnlageWindow>(nullptr);
    // Without a module the window still has its built-in label; the firm's text arrives with
    // SetDataModule.
    EXPECT_EQ(window->CBFangAlt->text(), s("Unbenützt"));
    window->SetDataModule(dm);
    EXPECT_EQ(window->CBFangAlt->text(), s("Stillgelegt"));
    RegisterPersonalisierungClass(nullptr);
}

TEST_F(AnlageWindowTest, MemosOfTheMaskAskForTextBlocksAndStoreThem)
{
    QTemporaryDir registryDir;
    // Points the user's settings at a temporary folder before the main module is made, so that it
    // works there and not in the real settings.
    Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
    auto mm = std::make_unique<TMMRuvexa>();
    QList<std::pair<int, QVariant>> received;
    // Owned by the main module and connected to its bus, this source plays the part that supplies
    // text blocks.
    auto* blocks = new TZPMessageSource(mm.get());
    blocks->SetMessageHandler(mm->ZP());
    blocks->SetOnMessage([&](TZPMessage& m) {
        if (m.Msg != MSG_TEXTBAUSTEIN_INSERT && m.Msg != MSG_TEXTBAUSTEIN_STORE) return;
        // Recorded before the answer below overwrites Value, so the list holds what the window
        // asked with.
        received << std::pair{m.Msg, m.Value};
        if (m.Msg == MSG_TEXTBAUSTEIN_INSERT) {
            // A result of 1 together with a text makes the window report insert as true and hand
            // the text on.
            m.Result = 1;
            m.Value = s("Kessel verrußt");
        }
    });
    QString text;
    bool insert = false;
    window->TextInsert(s("Feuerstättenbemerkungen Kessel"), text, insert);
    EXPECT_TRUE(insert);
    EXPECT_EQ(text, s("Kessel verrußt"));
    // Storing sends the category and the text together as a list; "Mangel" is short enough to stay
    // whole.
    window->StoreText(s("Mangel"), s("Rauchrohr undicht"));
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].second.toString(), s("Feuerstättenbemerkun")); // the first 20 characters
    EXPECT_EQ(received[1].first, MSG_TEXTBAUSTEIN_STORE);
    EXPECT_EQ(received[1].second.toList(), (QVariantList{s("Mangel"), s("Rauchrohr undicht")}));
    // The main module goes while its settings folder still exists; then program messages are led
    // back to the fixture's bus, which the rest of the test run expects.
    mm.reset();
    SetProgramMessageHandler(bus.get());
}

TEST_F(AnlageWindowTest, TaskFramesOfOtherSubsystemsAreHostedInTheHeadersAndFollowTheirLevel)
{
    // A task frame as the inspections subsystem registers it: its source binds to the module's list.
    RegisterWindowClass(QStringLiteral("TFRKesselAufgabe"), [](QWidget* owner) -> QWidget* {
        auto* frame = new TFRBasis(owner, QStringLiteral("FRKesselAufgabe"));
        auto* source = new TZPDataSource(frame);
        // The window finds the matching list by this name, TAFeuerAufgaben for SRFeuerAufgaben.
        source->setObjectName(QStringLiteral("SRFeuerAufgaben"));
        return frame;
    });
    // The frames are made with the window, so the class has to be registered before a new one is
    // built. It can be taken out as soon as that window stands.
    delete window;
    window = TFOVater::CreateForm<RecordingAnlageWindow>(nullptr);
    window->SetDataModule(dm);
    window->ZPSource()->SetMessageHandler(bus.get());
    UnregisterWindowClass(QStringLiteral("TFRKesselAufgabe"));

    ASSERT_TRUE(window->FRAufgaben);
    // No class is registered for the flue's tasks, so that place stays empty.
    EXPECT_EQ(window->FRFangAufgabe, nullptr);
    // The window gives the frame a name of its own; it was made as "FRKesselAufgabe".
    EXPECT_EQ(window->FRAufgaben->objectName(), s("FRAufgaben"));
    EXPECT_EQ(window->FRAufgaben->parentWidget(), window->TSKFeuer);
    EXPECT_FALSE(window->FRAufgaben->isWindow());
    auto* source = window->FRAufgaben->findChild<TZPDataSource*>(s("SRFeuerAufgaben"));
    EXPECT_EQ(source->DataSet(), dm->TAFeuerAufgaben);
    select(3, 7703);
    // The frame's source is open while an appliance is selected and closes on a flue.
    EXPECT_TRUE(source->Active());
    select(2, 7701);
    EXPECT_FALSE(source->Active());
}

TEST_F(AnlageWindowTest, SwitchingTheDefectFrameOffKeepsThePropertyAndItsListsOpen)
{
    // The defect frame as the inspections subsystem registers it: its list hangs on the property row.
    data::MemTable defects;
    defects.FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
    defects.CreateDataSet();
    // Makes the defects a detail list of the property row, on the same master source the module
    // uses. Switching off that master along with the frame would close the property for the
    // window's other lists too.
    defects.SetDataSource(dm->SRMaster);
    RegisterWindowClass(QStringLiteral("TFRMangel"), [&defects](QWidget* owner) -> QWidget* {
        auto* frame = new TFRBasis(owner, QStringLiteral("FRMangel"));
        auto* source = new TZPDataSource(frame);
        source->setObjectName(QStringLiteral("SRMangel"));
        source->SetDataSet(&defects);
        return frame;
    });
    delete window;
    window = TFOVater::CreateForm<RecordingAnlageWindow>(nullptr);
    window->SetDataModule(dm);
    window->ZPSource()->SetMessageHandler(bus.get());
    UnregisterWindowClass(QStringLiteral("TFRMangel"));
    ASSERT_TRUE(window->FRMangel);

    // Every node but a defect switches the frame off; the appliance the clerk then types into is the
    // selected one of the property, not a new row without a property.
    for (const auto& [ebene, id] :
         {std::pair{5, 0}, std::pair{3, 7704}, std::pair{2, 7701}, std::pair{3, 7703}}) {
        // The defect node comes first and switches the frame on, so the appliance after it really
        // has something to switch off.
        select(ebene, id);
        // Adds the node kind to the message of a check that fails in this round.
        SCOPED_TRACE(ebene);
        EXPECT_TRUE(dm->TAMaster->Active()) << "the property row";
        EXPECT_TRUE(dm->SRMaster->Enabled());
        EXPECT_TRUE(dm->TAFang->Active() && !dm->TAFang->IsEmpty()) << "the flues";
    }
    // The last node was 7703, so header and list must both stand on that appliance.
    EXPECT_EQ(window->EDFeuerNummer->text(), s("1"));
    EXPECT_EQ(field(dm->TAFeuer, "ID")->AsInteger(), 7703);
    // The window has to go before the local defect table its frame shows; TearDown would come too
    // late, as the table ends with this test.
    delete window;
    window = nullptr;
}

TEST_F(AnlageWindowTest, OutputsAndMeasuredValuesShowNoCurrencySign)
{
    // Belongs to appliance '1', so selecting it leads to 7703, the one that gets the output of 24
    // below.
    execute("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, EM_ABGASTEMP) VALUES (7706, 'A1', '1', "
            "'2024-03-02', 180)");
    execute("UPDATE FEUERSTAETTE SET NENNLEISTUNG_MAX = 24 WHERE ID = 7703");
    dm->Transaction()->Commit();
    select(4, 7706);
    ASSERT_EQ(field(dm->TAFeuer, "ID")->AsInteger(), 7703);
    // The whole text is compared: 24 with no sign, unit or added decimals.
    EXPECT_EQ(field(dm->TAFeuer, "NENNLEISTUNG_MAX")->DisplayText(), s("24"));
    EXPECT_FALSE(field(dm->TAEmission, "EM_ABGASTEMP")->DisplayText().contains(u'€'));
    // These three are calculated fields, checked apart from the stored exhaust temperature.
    for (const char* calculated : {"hA", "Wirkungsgrad", "Differenz"})
        EXPECT_FALSE(field(dm->TAEmission, calculated)->DisplayText().contains(u'€')) << calculated;
}
