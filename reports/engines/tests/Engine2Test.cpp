// The band report engine (generation 2): report data set names, background merge, default position,
// object clicks and the progress window.
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/MemTable.h"
#include "reports/engines/TDMREPEngine2.h"
#include "reports/engines/tests/CaughtBoxes.h"
#include "shell/core/TMM.h"
#include "shell/windows/FormProgress.h"

#include <QBuffer>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>

using namespace reportkit;

namespace {

// Owns one engine for the length of a test. The engine is created without an owner, so nothing but
// this destructor deletes it. Objects a test declares after the holder are destroyed before the
// engine, which is why tests that bind a module on the stack unbind it with SetDataModule(nullptr)
// at their end.
struct Engine2Holder
{
    Engine2Holder() : engine(TDMREPEngineBasis::Create<TDMREPEngine2>(nullptr)) {}
    ~Engine2Holder() { delete engine; }
    TDMREPEngine2* engine;
};

// A box 60 wide and 8 high at the top of its page or band; tests that click or shift objects count
// on this size and on y staying at its default.
ReportObject memo2(const char* name, const char* text, double x = 0)
{
    ReportObject o;
    o.name = s(name);
    o.text = s(text);
    o.x = x;
    o.width = 60;
    o.height = 8;
    return o;
}

// A template of one page "Seite1" with the objects.
ReportTemplate onePage(std::vector<ReportObject> objects)
{
    ReportTemplate tmpl;
    Page page;
    page.name = s("Seite1");
    page.objects = std::move(objects);
    tmpl.pages = {page};
    return tmpl;
}

// A module that accepts clicks on objects tagged "ja".
class ClickModule : public QObject, public IReportEngineModule
{
public:
    void SetPrinted() override {}
    void AfterPrint() override {}
    bool ObjectClicked(Qt::MouseButton, Qt::KeyboardModifiers, const QString&, const QString& tag,
                       const QString&) override
    {
        return tag == u"ja";
    }
    void DoProgress(int, int) override {}
};

} // namespace

// The name of the table alone does not decide the report name: TAKehrung becomes RSKehrungen under
// DMFRRECHNUNG but RSKehrung under DMFRObjekt. An empty name means that the table gets no report
// data set.
TEST(Engine2Connector, ReportDataSetNamesFollowTheOwner)
{
    struct Case
    {
        const char* owner;
        const char* dataSet;
        const char* name;
        bool ownedAbove;
    };
    const Case cases[] = {
        {"DMFR_PREISE", "TARechnung", "RSEinzelpreis", true},
        {"DMFR_CALC", "tastatistik", "RSStatistik", true},
        {"DMFR_PREISE", "TAGeplant", "RSGeplant", true},
        {"DMFR_PREISE", "TAMaster", "", true},
        {"DMFRRECHNUNG", "TAKehrung", "RSKehrungen", false},
        {"DMFRRECHNUNG", "TAMaster", "RSMaster", false},
        {"DMFRObjekt", "TAKehrung", "RSKehrung", false},
        // the owner's name is searched in exact case
        {"DMFRRechnung", "TAKehrung", "RSKehrung", false},
        {"DMFR_preise", "TAMaster", "RSMaster", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + " " + c.dataSet);
        bool ownedAbove = false;
        EXPECT_EQ(TDMREPConnector2::ReportDataSetName(s(c.owner), s(c.dataSet), &ownedAbove), s(c.name));
        // Without a report name there is no data set to place, so the flag is compared just for
        // rows that expect a name; the value in the DMFR_PREISE and TAMaster row has no effect.
        if (*c.name) {
            EXPECT_EQ(ownedAbove, c.ownedAbove);
        }
    }
}

// Both modules have a TAMaster, but the one inside DMFR_PREISE has no report name. RSMaster must
// therefore lead to the root's table, while the nested TARechnung shows up as RSEinzelpreis
// directly under the root.
TEST(Engine2Connector, ThePriceModulesDataSetsBelongToTheModuleAbove)
{
    Engine2Holder h;
    QObject root;
    root.setObjectName(s("DMFRObjekt"));
    auto* master = new data::MemTable(&root);
    master->setObjectName(s("TAMaster"));
    auto* preise = new TDMFIBVater(&root);
    preise->setObjectName(s("DMFR_PREISE"));
    auto* rechnung = new data::MemTable(preise);
    rechnung->setObjectName(s("TARechnung"));
    auto* other = new data::MemTable(preise);
    other->setObjectName(s("TAMaster"));
    h.engine->Connector->SetDataModule(&root);
    EXPECT_NE(root.findChild<QObject*>(s("RSEinzelpreis"), Qt::FindDirectChildrenOnly), nullptr);
    EXPECT_NE(root.findChild<QObject*>(s("RSMaster"), Qt::FindDirectChildrenOnly), nullptr);
    ASSERT_NE(h.engine->frReport->findDataSet(s("RSEinzelpreis")), nullptr);
    EXPECT_EQ(h.engine->frReport->findDataSet(s("RSEinzelpreis"))->dataSet, rechnung);
    EXPECT_EQ(h.engine->frReport->findDataSet(s("RSMaster"))->dataSet, master);
    // Three tables lie below the root, yet two are registered: the nested TAMaster is left out
    // instead of replacing or doubling RSMaster.
    EXPECT_EQ(h.engine->frReport->dataSets().size(), 2u);
    // The lookup takes a whole field reference as it stands in a template, with brackets and
    // quoted field, and returns the table itself, not the RS object wrapped around it.
    EXPECT_EQ(h.engine->Connector->FindDataSet(s("[RSEinzelpreis.\"BETRAG\"]")), rechnung);
    EXPECT_EQ(h.engine->Connector->FindDataSet(s("[RSNichts.\"BETRAG\"]")), nullptr);
    // The root is declared after the holder and dies first, so the connector has to let go of it
    // while it still exists.
    h.engine->Connector->SetDataModule(nullptr);
}

// The two offsets work in different places: the vertical one is added to the page's top margin,
// the horizontal one to the x of the objects. With OffsetY 5 the margin goes from 10 to 15 and x
// stays 4; with OffsetX 7 the margin stays 10 and x goes from 4 to 11.
TEST(Engine2Position, OffsetsMoveTheFirstPageOnly)
{
    struct Case
    {
        int offsetX, offsetY;
        double top, x;
    };
    const Case cases[] = {{0, 5, 15, 4}, {7, 0, 10, 11}, {0, 0, 10, 4}};
    for (const Case& c : cases) {
        Engine2Holder h;
        ReportTemplate tmpl;
        for (const char* name : {"Seite1", "Seite2"}) {
            Page page;
            page.name = s(name);
            Band band;
            band.kind = BandKind::PageHeader;
            band.name = s(name) + s("Kopf");
            // The std::string makes this a comparison of texts rather than of pointers. The second
            // page gets Memo2 so that object names stay unique across the template.
            band.objects.push_back(memo2(name == std::string("Seite1") ? "Memo1" : "Memo2", "x", 4));
            page.bands.push_back(band);
            tmpl.pages.push_back(page);
        }
        h.engine->frReport->setTemplate(tmpl);
        h.engine->OffsetX = c.offsetX;
        h.engine->OffsetY = c.offsetY;
        h.engine->ApplyDefaultPosition();
        const auto& pages = h.engine->frReport->reportTemplate().pages;
        EXPECT_EQ(pages[0].marginTop, c.top);
        EXPECT_EQ(pages[0].bands[0].objects[0].x, c.x);
        EXPECT_EQ(pages[1].marginTop, 10);
        EXPECT_EQ(pages[1].bands[0].objects[0].x, 4);
    }
}

// Names are given out one after the other. Memo1 is taken by the template, so the logo becomes
// Memo2; that in turn takes the name of the second background object, which becomes Memo3. The bin
// comes from the background, the paper does not: the A5 is ignored and A4 stays.
TEST(Engine2Background, PageOneObjectsGetNamesOfTheirOwnAndTheBin)
{
    Engine2Holder h;
    ReportTemplate tmpl;
    Page page;
    page.name = s("Seite1");
    page.objects = {memo2("Memo1", "Eigen")};
    tmpl.pages = {page};
    ReportTemplate bg;
    Page bgPage;
    bgPage.name = s("Hintergrund");
    bgPage.bin = s("Schacht 2");
    bgPage.paper = s("A5");
    bgPage.objects = {memo2("Memo1", "Logo"), memo2("Memo2", "Bank")};
    bg.pages = {bgPage};
    h.engine->frReport->setTemplate(tmpl);
    h.engine->frBackground->setTemplate(bg);
    h.engine->MergeBackground();
    // This refers into the report's current template, so it must not be used after the setTemplate
    // further down.
    const Page& merged = h.engine->frReport->reportTemplate().pages[0];
    ASSERT_EQ(merged.objects.size(), 3u);
    EXPECT_EQ(merged.objects[1].name, s("Memo2"));
    EXPECT_EQ(merged.objects[1].text, s("Logo"));
    EXPECT_EQ(merged.objects[2].name, s("Memo3"));
    EXPECT_EQ(merged.bin, s("Schacht 2"));
    EXPECT_EQ(merged.paper, s("A4"));

    // an empty background leaves the template alone
    h.engine->frReport->setTemplate(tmpl);
    h.engine->frBackground->setTemplate({});
    h.engine->MergeBackground();
    EXPECT_EQ(h.engine->frReport->reportTemplate().toXml(), tmpl.toXml());
}

// The module's answer decides the click: refused, the object keeps its text and clickAt returns
// false; accepted, the prepared object is changed, not the template.
TEST(Engine2Run, AnAcceptedClickTurnsTheObjectGreenWithOk)
{
    Engine2Holder h;
    ReportTemplate tmpl;
    Page page;
    page.name = s("Seite1");
    page.objects = {memo2("Memo1", "Nein"), memo2("Memo2", "Ja", 100)};
    page.objects[0].tag = s("nein");
    page.objects[1].tag = s("ja");
    tmpl.pages = {page};
    h.engine->frReport->setTemplate(tmpl);
    ClickModule module;
    h.engine->Connector->SetDataModule(&module);
    ASSERT_TRUE(h.engine->frReport->prepare());
    const auto& objects = h.engine->frReport->prepared().pages[0].objects;
    // Click positions count from the edge of the sheet, so the margins are added. The first box
    // covers x 0 to 60 and y 0 to 8 inside them, and 5, 4 hits it; the second starts at 100 and is
    // hit at 105, 4.
    EXPECT_FALSE(h.engine->frReport->clickAt(0, QPointF(page.marginLeft + 5, page.marginTop + 4)));
    EXPECT_EQ(objects[0].text, s("Nein"));
    EXPECT_TRUE(h.engine->frReport->clickAt(0, QPointF(page.marginLeft + 105, page.marginTop + 4)));
    EXPECT_EQ(objects[1].text, s("ok"));
    EXPECT_EQ(objects[1].fillColor, QColor(Qt::green));
    h.engine->Connector->SetDataModule(nullptr);
}

// The same Progress call counts prepared pages at first and printed pages once Printing is set.
// The ten prepared pages are the goal for printing: the window stays through page 9 and goes away
// at page 10.
TEST(Engine2Run, ThePrintProgressShowsUntilTheLastPreparedPage)
{
    Engine2Holder h;
    for (int page = 1; page <= 10; ++page)
        h.engine->Progress(page);
    EXPECT_EQ(h.engine->PagesPrepared, 10);
    EXPECT_EQ(h.engine->ProgressWindow->LblSeite()->text(), s("Seite 10"));
    h.engine->Printing = true;
    for (int page = 1; page < 10; ++page) {
        h.engine->Progress(page);
        EXPECT_TRUE(h.engine->ProgressWindow->isVisible());
    }
    h.engine->Progress(10);
    EXPECT_FALSE(h.engine->ProgressWindow->isVisible());
    EXPECT_EQ(h.engine->PagesPrinted, 10);
}

// Arguments reach the handler as source text, not as values: 1 + 2 is not added up, the string
// keeps its quotes and Page stays a word. Three entries in the list also prove that one
// preparation calls the function once.
TEST(Engine2Run, UserFunctionsGetTheirArgumentTexts)
{
    Engine2Holder h;
    QStringList seen;
    h.engine->OnUserFunction = [&](const QString& name, QVariantList& params, QVariant& result) {
        // Returning false tells the engine that this handler does not know the name.
        if (name.compare(u"UF_Test", Qt::CaseInsensitive) != 0) return false;
        for (const QVariant& p : params)
            seen << p.toString();
        result = s("fertig");
        return true;
    };
    h.engine->frReport->setTemplate(onePage({memo2("Memo1", "[UF_Test(1 + 2, 'a', Page)]")}));
    ASSERT_TRUE(h.engine->frReport->prepare()) << h.engine->frReport->lastError().toStdString();
    EXPECT_EQ(seen, (QStringList{s("1 + 2"), s("'a'"), s("Page")}));
    EXPECT_EQ(h.engine->frReport->prepared().pages[0].objects[0].text, s("fertig"));
}

// The name "1 kaputt" starts with a digit and holds a space, so it is no identifier and the check
// has to replace it before writing. The background goes into the same folder under the same base
// name, with the ending frh instead of frf.
TEST(Engine2Files, SavingWithCheckRepairsNamesAndWritesTheBackgroundBeside)
{
    Engine2Holder h;
    QTemporaryDir dir;
    ReportTemplate tmpl;
    Page page;
    page.name = s("Seite1");
    page.objects = {memo2("1 kaputt", "x")};
    tmpl.pages = {page};
    h.engine->frReport->setTemplate(tmpl);
    ReportTemplate bg;
    bg.pages = {page};
    // Both templates share one page, so a text of its own is what tells the background file from
    // the report file.
    bg.pages[0].objects[0].text = s("Hintergrund");
    h.engine->frBackground->setTemplate(bg);
    const QString file = dir.filePath(s("Liste.frf"));
    EXPECT_TRUE(h.engine->SaveToFile(file, true));
    const ReportTemplate saved = ReportTemplate::fromFile(file);
    EXPECT_TRUE(IsValidIdentifier(saved.pages.at(0).objects.at(0).name));
    const ReportTemplate savedBg = ReportTemplate::fromFile(dir.filePath(s("Liste.frh")));
    EXPECT_EQ(savedBg.pages.at(0).objects.at(0).text, s("Hintergrund"));
}

// Each refused result shows one box and opens the designer again. Round 1 delivers two pages,
// round 2 one page with a detail band, round 3 one empty page, which is accepted: three rounds,
// two boxes.
TEST(Engine2Design, TheBackgroundIsDesignedAgainUntilItHasOnePageWithoutDataBands)
{
    Engine2Holder h;
    CaughtBoxes caught;
    const QStringList& boxes = caught.texts;
    int rounds = 0;
    h.engine->OnDesign = [&](Report& background) {
        ReportTemplate tmpl;
        ++rounds;
        const int pages = rounds == 1 ? 2 : 1;
        for (int i = 0; i < pages; ++i) {
            Page page;
            page.name = s("Seite");
            tmpl.pages.push_back(page);
        }
        if (rounds == 2) {
            Band data;
            data.kind = BandKind::DetailData;
            data.name = s("Daten");
            tmpl.pages[0].bands.push_back(data);
        }
        background.setTemplate(tmpl);
    };
    h.engine->DesignBackground();
    EXPECT_EQ(rounds, 3);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], s("Hintergrundreports darf nur eine Seite enthalten!"));
    EXPECT_TRUE(boxes[1].endsWith(u"\"Hauptdaten\", \"Detaildaten\", \"Unterdetail Daten\""));
}

// A password counts only while the template is marked protected. Without the mark GetPassword
// already returns nothing although the text is still stored, and ValidateNames then removes the
// text as well.
TEST(Engine2Files, CheckingNamesDropsThePasswordOfAnUnprotectedTemplate)
{
    struct Case
    {
        bool guarded;
        const char* password; // afterwards
        const char* given;    // GetPassword
    } cases[] = {{true, "geheim", "geheim"}, {false, "", ""}};
    for (const Case& c : cases) {
        Engine2Holder h;
        ReportTemplate tmpl = onePage({memo2("Text", "x")});
        tmpl.password = s("geheim");
        tmpl.passwordProtected = c.guarded;
        h.engine->frReport->setTemplate(tmpl);
        EXPECT_EQ(h.engine->GetPassword(), s(c.given)) << c.guarded;
        EXPECT_TRUE(h.engine->frReport->ValidateNames(true));
        EXPECT_EQ(h.engine->frReport->reportTemplate().password, s(c.password)) << c.guarded;
    }
    // A stored printout has no password of its own.
    Engine2Holder h;
    h.engine->frReport->reportTemplate().password = s("geheim");
    h.engine->frReport->reportTemplate().passwordProtected = true;
    QBuffer stored;
    stored.open(QIODevice::ReadWrite);
    ASSERT_TRUE(PreparedReport().saveToStream(stored));
    // Loading a printout must also reset the protection of the template loaded before, or its
    // password would be asked for a printout that has none.
    h.engine->frReport->LoadPreparedReport(stored);
    EXPECT_FALSE(h.engine->frReport->reportTemplate().passwordProtected);
    EXPECT_TRUE(h.engine->GetPassword().isEmpty());
}

// A rounded box shows the hand without Ctrl and without a TMM. A memo needs Ctrl, an existing TMM
// and a short text; blanks around 4711 do no harm, while the longer address text is refused.
TEST(Engine2Run, TheHandCursorShowsOverRoundedBoxesAndCtrlOverShortTexts)
{
    struct Case
    {
        const char* className;
        const char* text;
        bool ctrl;
        bool messageModule;
        bool hand;
    } cases[] = {
        {"TFRRoundRectView", "Rechnung 2024/1/5 zahlen", false, false, true},
        {"Memo", " 4711 ", true, true, true},
        {"Memo", "4711", false, true, false},
        {"Memo", "Objekt 4711 Hauptstraße", true, true, false},
        {"Memo", "4711", true, false, false},
    };
    for (const Case& c : cases) {
        // ShowsHandCursor is static and gets just the object, so it must find the TMM through
        // shared state. The pointer ends with each row, which keeps one row's TMM from counting in
        // the next.
        std::unique_ptr<TMM> mm(c.messageModule ? new TMM : nullptr);
        ObjectClick object;
        object.className = s(c.className);
        object.text = s(c.text);
        object.modifiers = c.ctrl ? Qt::ControlModifier : Qt::NoModifier;
        EXPECT_EQ(TDMREPEngine2::ShowsHandCursor(object), c.hand) << c.className << " " << c.text;
    }
}
