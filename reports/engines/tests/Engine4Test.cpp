// The generation-4 engine: default positions, the band-wise background merge, script merging, the
// prefix connector and UF_PrepareEmail on their own; the base chain, the compile-once preparation and a
// preview printed to PDF through the catalogue against the catalogue's database.
#include "foundation/errors/EConvertError.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/MemTable.h"
#include "platform/reportkit/Report.h"
#include "reports/engine/TFOFR3Preview.h"
#include "reports/engine/tests/CatalogueTestSupport.h"
#include "reports/engines/TDMREPEngine4.h"
#include "reports/engines/tests/CaughtBoxes.h"
#include "shell/wizards/ReportSelection.h"

#include <QProcess>
#include <QSignalSpy>

using namespace reportkit;

namespace {

// All objects get the same size, 80 by 8. Most tests compare only names and texts and leave the
// position at 0, 0; the wrapping test passes 12 and 34 to see that the position is kept.
ReportObject memoAt(const char* name, const char* text, double x = 0, double y = 0)
{
    ReportObject o;
    o.name = s(name);
    o.text = s(text);
    o.x = x;
    o.y = y;
    o.width = 80;
    o.height = 8;
    return o;
}

// The description is what the background merge matches on. An empty one is a case of its own
// there, not just a missing value, so leave it out only when that is meant.
Band bandOf(BandKind kind, const char* name, const char* description = "")
{
    Band b;
    b.kind = kind;
    b.name = s(name);
    b.description = s(description);
    b.height = 20;
    return b;
}

// Kind and margins stay at the defaults of Page. The position test relies on this when it expects
// margins of 10 on the page that the engine must not touch.
Page reportPage(const char* name)
{
    Page p;
    p.name = s(name);
    return p;
}

// Creates the engine without an owner and deletes it itself. Table tests build one holder per row,
// so that no template, offset or permission carries over into the next row.
struct Engine4Holder
{
    Engine4Holder() : engine(TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr)) {}
    ~Engine4Holder() { delete engine; }
    TDMREPEngine4* engine;
};

} // namespace

// The description and the two offsets are the input, left and top the margins expected on the
// first report page. An offset of 0 means that the description decides.
struct DefaultPosCase
{
    const char* description;
    int offsetX, offsetY;
    int left, top;
};

TEST(Engine4DefaultPosition, MarginsOfTheFirstReportPage)
{
    // An offset replaces the number from the description and is not added to it: DEFAULTPOS=20;15
    // with offset 5 gives left 5, not 25, while top stays 15. Each axis is decided alone. A single
    // number serves both axes, and without DEFAULTPOS the missing values count as 0.
    const DefaultPosCase cases[] = {
        {"Rechnung DEFAULTPOS=20;15", 0, 0, 20, 15},
        {"DEFAULTPOS= 20 ; 15 weiter", 0, 0, 20, 15},
        {"DEFAULTPOS=20", 0, 0, 20, 20},
        {"DEFAULTPOS=20;15", 5, 0, 5, 15},
        {"DEFAULTPOS=20;15", 0, 7, 20, 7},
        {"ohne Position", 0, 0, 0, 0},
        {"ohne Position", 3, 4, 3, 4},
    };
    for (const DefaultPosCase& c : cases) {
        SCOPED_TRACE(c.description);
        Engine4Holder h;
        ReportTemplate tmpl;
        tmpl.description = s(c.description);
        // The data page stands at index 0, so the first report page is index 1. An engine that
        // simply took the first page of the template would leave the margins of index 1 unchanged
        // and fail here.
        Page data = reportPage("Daten");
        data.kind = PageKind::Data;
        tmpl.pages = {data, reportPage("Seite1"), reportPage("Seite2")};
        h.engine->frxReport->setTemplate(tmpl);
        h.engine->OffsetX = c.offsetX;
        h.engine->OffsetY = c.offsetY;
        h.engine->ApplyDefaultPosition();
        const auto& pages = h.engine->frxReport->reportTemplate().pages;
        EXPECT_EQ(pages[1].marginLeft, c.left);
        EXPECT_EQ(pages[1].marginTop, c.top);
        EXPECT_EQ(pages[2].marginLeft, 10); // later pages keep theirs
        EXPECT_EQ(pages[2].marginTop, 10);
    }
}

TEST(Engine4DefaultPosition, ANumberThatIsNotWholeRaises)
{
    Engine4Holder h;
    ReportTemplate tmpl;
    // Unlike a description without DEFAULTPOS, which falls back to 0, a number that cannot be
    // converted leaves the method as an exception. 20.5 is neither rounded nor cut to 20.
    tmpl.description = s("DEFAULTPOS=20.5;15");
    tmpl.pages = {reportPage("Seite1")};
    h.engine->frxReport->setTemplate(tmpl);
    EXPECT_THROW(h.engine->ApplyDefaultPosition(), EConvertError);
}

// --- background merge

namespace {

// The objects' texts of a band, or of the page's loose objects for an empty band name.
QStringList textsOf(const Page& page, const QString& bandName)
{
    QStringList texts;
    const std::vector<ReportObject>* objects = &page.objects;
    if (!bandName.isEmpty()) {
        const Band* band = page.findBand(bandName);
        // A missing band answers with a marker text instead of an empty list. Otherwise a row that
        // expects no texts, such as the one for Daten, would also pass if the band had
        // disappeared.
        if (!band) return {s("<kein Band>")};
        objects = &band->objects;
    }
    for (const ReportObject& o : *objects)
        texts << o.text;
    return texts;
}

// The first page holds one source for each route of the merge: a band without description, a band
// for the overlay, a band whose description has a partner in the report, and a loose object. Each
// carries its own text, so the result shows which route it took.
ReportTemplate backgroundTemplate()
{
    ReportTemplate bg;
    Page page = reportPage("Hintergrund");
    Band logo = bandOf(BandKind::PageHeader, "BgLogo");
    logo.objects.push_back(memoAt("Logo1", "Logo"));
    // Written in lower case on purpose, as Fusszeile below is in mixed case, so that the tests
    // also cover the comparison without regard to case.
    Band overlay = bandOf(BandKind::Overlay, "BgUnter", "hintergrund");
    overlay.objects.push_back(memoAt("Wasser1", "Wasserzeichen"));
    Band fuss = bandOf(BandKind::PageFooter, "BgFuss", "Fusszeile");
    fuss.objects.push_back(memoAt("Bank1", "Bank"));
    page.bands = {logo, overlay, fuss};
    page.objects.push_back(memoAt("Lose1", "Lose"));
    // This page exists to be ignored. Its band has no description either, so if the page were
    // merged, its text would turn up in the LOGOBAND next to Logo.
    Page second = reportPage("Zweite");
    Band other = bandOf(BandKind::PageHeader, "BgZwei");
    other.objects.push_back(memoAt("Zwei1", "Zweite Seite"));
    second.bands = {other};
    bg.pages = {page, second};
    return bg;
}

} // namespace

TEST(Engine4Background, BandsGoWhereTheirDescriptionsLead)
{
    Engine4Holder h;
    ReportTemplate tmpl;
    Page first = reportPage("Seite1");
    first.bands = {bandOf(BandKind::PageHeader, "Kopf", "LOGOBAND"), bandOf(BandKind::PageFooter, "Fuss", "FUSSZEILE")};
    first.objects.push_back(memoAt("Memo1", "Eigen"));
    // Has neither a LOGOBAND nor a FUSSZEILE. It shows that bands without a partner are not pushed
    // into whatever band the page does have, while the overlay still arrives on every report page.
    Page second = reportPage("Seite2");
    second.bands = {bandOf(BandKind::MasterData, "Daten")};
    tmpl.pages = {first, second};
    h.engine->frxReport->setTemplate(tmpl);
    h.engine->frxBackground->setTemplate(backgroundTemplate());
    // Both templates must be set before this call, as it merges the one report into the other in
    // place.
    h.engine->MergeBackground();

    const auto& pages = h.engine->frxReport->reportTemplate().pages;
    struct Case
    {
        int page;
        const char* band;
        QStringList texts;
    };
    const Case cases[] = {
        // a band without description goes into LOGOBAND; of two background pages only the first counts
        {0, "Kopf", {s("Logo")}},
        // the same description, without regard to case
        {0, "Fuss", {s("Bank")}},
        // HINTERGRUND without a band of that description: a new overlay band
        {0, "Overlay1", {s("Wasserzeichen")}},
        // loose objects only onto the report page that stands first
        {0, "", {s("Eigen"), s("Lose")}},
        {1, "Daten", {}},
        {1, "Overlay2", {s("Wasserzeichen")}},
        {1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + c.band);
        EXPECT_EQ(textsOf(pages[c.page], s(c.band)), c.texts);
    }
    // New overlay bands are numbered through the whole template and not per page: Overlay1 is on
    // the first page, Overlay2 on the second. Wasser1 is copied onto both, which is why the names
    // are validated below.
    const Band* overlay = pages[0].findBand(s("Overlay1"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->kind, BandKind::Overlay);
    EXPECT_FALSE(overlay->printOnTop);
    // copies get names of their own
    EXPECT_TRUE(h.engine->frxReport->reportTemplate().validateNames(true));
}

TEST(Engine4Background, LooseObjectsStayOffATemplateThatBeginsWithADataPage)
{
    Engine4Holder h;
    ReportTemplate tmpl;
    // The data page takes the first place, so no report page qualifies for the loose objects. The
    // bands do not depend on that place and are still merged into the page behind it.
    Page data = reportPage("Daten");
    data.kind = PageKind::Data;
    Page page = reportPage("Seite1");
    page.bands = {bandOf(BandKind::PageHeader, "Kopf", "LOGOBAND")};
    tmpl.pages = {data, page};
    h.engine->frxReport->setTemplate(tmpl);
    h.engine->frxBackground->setTemplate(backgroundTemplate());
    h.engine->MergeBackground();
    const Page& merged = h.engine->frxReport->reportTemplate().pages[1];
    EXPECT_TRUE(merged.objects.empty());
    EXPECT_EQ(textsOf(merged, s("Kopf")), QStringList{s("Logo")});
}

TEST(Engine4Background, AnEmptyBackgroundChangesNothing)
{
    Engine4Holder h;
    ReportTemplate tmpl;
    Page page = reportPage("Seite1");
    page.bands = {bandOf(BandKind::PageHeader, "Kopf", "LOGOBAND")};
    tmpl.pages = {page};
    h.engine->frxReport->setTemplate(tmpl);
    // A template without any pages: the merge must not reach for a first background page here.
    h.engine->frxBackground->setTemplate({});
    h.engine->MergeBackground();
    // Comparing the whole XML with the untouched local template catches any side effect, such as
    // an empty overlay band or a renamed object, which checks of single bands would miss.
    EXPECT_EQ(h.engine->frxReport->reportTemplate().toXml(), tmpl.toXml());
}

TEST(Engine4Background, WrappingPutsLooseObjectsIntoAnOverlayBand)
{
    Engine4Holder h;
    ReportTemplate bg;
    Page page = reportPage("Seite1");
    page.objects = {memoAt("Logo1", "Logo", 12, 34)};
    bg.pages = {page};
    h.engine->frxBackground->setTemplate(bg);
    h.engine->WrapBackgroundInBand();
    const Page& wrapped = h.engine->frxBackground->reportTemplate().pages[0];
    ASSERT_EQ(wrapped.bands.size(), 1u);
    EXPECT_EQ(wrapped.bands[0].kind, BandKind::Overlay);
    // The height is fixed and not fitted to the content: the only object ends at 34 + 8 = 42.
    EXPECT_EQ(wrapped.bands[0].height, 300);
    ASSERT_EQ(wrapped.bands[0].objects.size(), 1u);
    EXPECT_EQ(wrapped.bands[0].objects[0].x, 12);
    EXPECT_EQ(wrapped.bands[0].objects[0].y, 34);
    // The objects are moved, not copied. If they also stayed loose on the page, the background
    // would hold them twice.
    EXPECT_TRUE(wrapped.objects.empty());
}

// --- scripts

TEST(Engine4Scripts, LaterScriptsOverrideRoutinesAndTheMainBlock)
{
    Engine4Holder h;
    h.engine->ClearScript();
    // Only this script declares Zaehler, and the second one uses it. The merged script therefore
    // has to keep the declaration from here while it takes the routine and the main block from the
    // later script.
    h.engine->AddScript(s("var Zaehler: Integer;\nprocedure Eins;\nbegin\n  Zaehler := 1;\nend;\n\nbegin\n  Eins;\nend.").split(u'\n'));
    h.engine->AddScript(s("procedure Eins;\nbegin\n  Zaehler := 2;\nend;\n\nbegin\nend.").split(u'\n'));
    QStringList merged;
    h.engine->GetMergedScript(merged);
    const QString text = merged.join(u'\n');
    EXPECT_TRUE(text.contains(u"Zaehler := 2"));
    EXPECT_FALSE(text.contains(u"Zaehler := 1"));
    // The two leading spaces matter: they match the call in the first main block but not the
    // heading "procedure Eins;", which has to remain.
    EXPECT_FALSE(text.contains(u"  Eins;"));
    h.engine->frxReport->reportTemplate().script = text;
    EXPECT_TRUE(h.engine->frxReport->compileScript()) << h.engine->frxReport->lastError().toStdString();
}

TEST(Engine4Scripts, ReplacingScriptsSplitsEveryScriptWhileTheMergeSwitchIsOn)
{
    Engine4Holder h;
    h.engine->ReplaceScripts = true;
    // The switch is shared by the whole program and not a field of the engine. It is on only while
    // the scripts are added and is set back before the merged text is fetched, so later tests do
    // not inherit it.
    ScriptMergeSwitch() = true;
    h.engine->AddScript(s("procedure Eins;\nbegin\nend;\n\nbegin\nend.").split(u'\n'));
    h.engine->AddScript(s("procedure Zwei;\nbegin\nend;\n\nbegin\nend.").split(u'\n'));
    ScriptMergeSwitch() = false;
    QStringList merged;
    h.engine->GetMergedScript(merged);
    EXPECT_FALSE(merged.join(u'\n').contains(u"Eins"));
    EXPECT_TRUE(merged.join(u'\n').contains(u"Zwei"));
}

// --- connector

TEST(Engine4Connector, PrefixedModulesGiveUserNamesAndAreFound)
{
    Engine4Holder h;
    QObject root;
    root.setObjectName(s("DMFRRechnung"));
    // Sits directly below the root, which has no prefix, so its name only loses the leading TA:
    // TAMaster becomes Master. TALeistung in the nested module also gains the prefix and becomes
    // RechnungLeistung.
    auto* leistungOben = new data::MemTable(&root);
    leistungOben->setObjectName(s("TAMaster"));
    auto* nested = new TDMFIBVater(&root);
    nested->setObjectName(s("DMRechnung"));
    nested->setProperty("ReportPrefix", s("Rechnung"));
    auto* leistung = new data::MemTable(nested);
    leistung->setObjectName(s("TALeistung"));
    // The tree must be complete before this call, as the names are given out here.
    h.engine->Connector->SetDataModule(&root);

    EXPECT_NE(h.engine->frxReport->findDataSet(s("RechnungLeistung")), nullptr);
    EXPECT_NE(h.engine->frxReport->findDataSet(s("Master")), nullptr);
    EXPECT_NE(nested->findChild<QObject*>(s("RSRechnungLeistung")), nullptr);
    auto* connector = static_cast<TDMREPConnector4*>(h.engine->Connector);
    EXPECT_EQ(connector->Prefixes(), QStringList{s("Rechnung")});

    struct Case
    {
        const char* reference;
        QObject* found;
    };
    const Case cases[] = {
        {"[RechnungLeistung.\"MENGE\"]", leistung},
        {"[Master.\"NAME\"]", leistungOben},
        {"[Rechnung.\"NAME\"]", nullptr}, // the prefix alone is a name of its own
        // without a prefix the nested modules are searched as well
        {"[Leistung.\"MENGE\"]", leistung},
        {"[Kehrung.\"MENGE\"]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(connector->FindDataSet(s(c.reference)), c.found);
    }
    // The root is declared after the holder and so is destroyed before the engine. Detaching it
    // first keeps the connector from holding a module that no longer exists.
    h.engine->Connector->SetDataModule(nullptr);
    delete nested;
}

// --- UF_PrepareEmail

TEST(Engine4Email, PrepareEmailAnswersAndEnablesTheButton)
{
    struct Case
    {
        int engineMask;
        int wanted;
        const char* address;
        QString result;
        bool enabled;
    };
    // The answer and the button are decided separately. A usable address gives permission, name
    // and trimmed address, even if the engine lacks the permission. The button also needs the
    // wanted permission in the engine's mask: mask 1 with wanted 2 leaves it off. Without an @ the
    // answer is empty and the button stays off.
    const Case cases[] = {
        {1, 1, " kunde@example.at ", s("1:Rechnung:kunde@example.at"), true},
        {1, 2, "kunde@example.at", s("2:Rechnung:kunde@example.at"), false},
        {1, 1, "kein-at", QString(), false},
        {0, 1, "kunde@example.at", s("1:Rechnung:kunde@example.at"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        Engine4Holder h;
        h.engine->EmailPermission = c.engineMask;
        // Starts with the button off, so that an enabled button can only come from the call.
        h.engine->Preview->SetEmailEnabled(false);
        QVariantList params{c.wanted, s("Rechnung"), s(c.address)};
        QVariant result;
        EXPECT_TRUE(h.engine->CallUserFunction(s("UF_PrepareEmail"), params, result));
        EXPECT_EQ(result.toString(), c.result);
        EXPECT_EQ(h.engine->Preview->EmailEnabled, c.enabled);
    }
    Engine4Holder h;
    // A null file name means that the call is not handled: it returns false and leaves the result
    // alone, which the value set beforehand makes visible. A bad address, by contrast, is handled
    // and answered with an empty text.
    QVariantList params{1, QVariant(), s("kunde@example.at")};
    QVariant result(s("vorher"));
    EXPECT_FALSE(h.engine->CallUserFunction(s("UF_PrepareEmail"), params, result));
    EXPECT_EQ(result.toString(), s("vorher"));
}

// --- expressions, presets, user functions, background design

TEST(Engine4Expressions, ValuesAndTheirFallbacks)
{
    Engine4Holder h;
    struct Case
    {
        QVariant value;
        QVariant expected;
    };
    const Case cases[] = {
        {QVariant(), QVariant()},
        {s("kein Ausdruck"), s("kein Ausdruck")},
        {s("['Rauch' + 'fang']"), s("Rauchfang")},
        {s("[1 + 2]"), 3},
        // an expression that cannot be calculated gives its text
        {s("[1 +]"), s("1 +")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const QVariant result = h.engine->EvaluateExpression(c.value);
        // Null is compared separately, because a null value and an empty text both convert to an
        // empty string.
        EXPECT_EQ(result.isNull(), c.expected.isNull());
        EXPECT_EQ(result.toString(), c.expected.toString());
    }
}

TEST(Engine4Presets, EmailPermissionComesFromThePresetsAndStays)
{
    Engine4Holder h;
    // The preset list is shared between tests, so it is cleared before use and again at the end.
    ReportPresetList().clear();
    AppendReportPreset(s("emailpermission"), s("3"));
    h.engine->ReadEmailPermission();
    EXPECT_EQ(h.engine->EmailPermission, 3);
    EXPECT_EQ(h.engine->Preview->PermissionMask, 3);
    // With no preset the engine keeps the 3 it has read before. A text that is no number, like the
    // one below, is ignored in the same way and does not reset the permission to 0.
    ReportPresetList().clear();
    h.engine->ReadEmailPermission();
    EXPECT_EQ(h.engine->EmailPermission, 3);
    AppendReportPreset(s("EmailPermission"), s("viel"));
    h.engine->ReadEmailPermission();
    EXPECT_EQ(h.engine->EmailPermission, 3);
    ReportPresetList().clear();
}

TEST(Engine4Functions, TheEnginesFunctionsAreRegisteredOnce)
{
    Engine4Holder h;
    // Counted before the first registration, because registering empties this list.
    const int own = int(h.engine->UserFunctionList.size());
    EXPECT_TRUE(h.engine->UserFunctionList.last().first.contains(u"UF_PrepareEmail"));
    // the designer's function list describes it in the words the report authors know
    EXPECT_EQ(h.engine->UserFunctionList.last(),
              qMakePair(s("function UF_PrepareEmail(EmailPermission: Integer; Dateiname, Email: String): String"),
                        s("Erstellt den String zur Erkennung der Email für den Versand")));
    h.engine->AddUserFunctions({{s("function UF_Modul(A: String): String"), s("Modul")}});
    // The second call brings nothing new and must not register the engine's own functions again,
    // so the total stays at own + 1.
    h.engine->AddUserFunctions({});
    EXPECT_EQ(h.engine->RegisteredFunctions.size(), own + 1);
    EXPECT_TRUE(h.engine->UserFunctionList.isEmpty());
}

// A template's script calls the functions of the program once they are registered: the module's and
// the engine's own; the calls reach the module's handler.
TEST(Engine4Functions, TheTemplatesScriptCallsTheRegisteredFunctions)
{
    Engine4Holder h;
    QStringList calls;
    h.engine->OnUserFunction = [&](const QString& name, QVariantList& params, QVariant& result) {
        calls << name;
        result = s("Modul:") + params.value(0).toString();
        return true;
    };
    h.engine->frxReport->reportTemplate().script =
        s("var Ergebnis, Mail: String;\nbegin\n  Ergebnis := UF_Modul('Kehrbuch');\n"
          "  Mail := UF_PrepareEmail(1, 'Rechnung', 'kein-at');\nend.");
    // The script has to fail first, so that the later success is clearly owed to AddUserFunctions.
    EXPECT_FALSE(h.engine->frxReport->compileScript()) << "nothing registered yet";
    EXPECT_TRUE(h.engine->frxReport->lastError().contains(u"Unbekannte Funktion"));

    h.engine->AddUserFunctions({{s("function UF_Modul(A: String): String"), s("Modul")}});
    ASSERT_TRUE(h.engine->frxReport->compileScript()) << h.engine->frxReport->lastError().toStdString();
    EXPECT_EQ(h.engine->frxReport->evaluate(s("Ergebnis")).toString(), s("Modul:Kehrbuch"));
    EXPECT_EQ(h.engine->frxReport->evaluate(s("Mail")).toString(), QString()) << "the engine answers its own";
    // UF_PrepareEmail is missing here because the engine answers it without asking the handler.
    // The single entry also shows that the script's main block ran only once.
    EXPECT_EQ(calls, QStringList{s("UF_Modul")});
    const auto& registered = h.engine->frxReport->userFunctions();
    ASSERT_EQ(registered.size(), h.engine->RegisteredFunctions.size());
    EXPECT_EQ(registered.first().second, s("Modul"));
}

TEST(Engine4Design, TheBackgroundIsDesignedAgainUntilItHasOnePageWithoutDataBands)
{
    Engine4Holder h;
    CaughtBoxes caught;
    const QStringList& boxes = caught.texts;
    int rounds = 0;
    // Plays the user in the designer: round 1 leaves three pages, round 2 one page with a data
    // band, round 3 one plain page. The first two are each refused with a message, and only the
    // third ends the loop.
    h.engine->OnDesign = [&](Report& background) {
        ReportTemplate tmpl;
        ++rounds;
        const int pages = rounds == 1 ? 3 : 1;
        for (int i = 0; i < pages; ++i)
            tmpl.pages.push_back(reportPage("Seite"));
        if (rounds == 2) tmpl.pages[0].bands.push_back(bandOf(BandKind::MasterData, "Daten"));
        background.setTemplate(tmpl);
    };
    h.engine->DesignBackground();
    EXPECT_EQ(rounds, 3);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], s("Hintergrundreport darf nur eine Seite enthalten!"));
    EXPECT_TRUE(boxes[1].startsWith(u"Datenbänder können in Hintergrundreports nicht verwendet werden!\r\n"));
}

TEST(Engine4Printouts, AStoredPrintoutIsShownOrTheFailureSaid)
{
    Engine4Holder h;
    CaughtBoxes caught;
    // A reference, not a copy, so that messages caught later in the test show up here.
    const QStringList& boxes = caught.texts;
    ReportTemplate tmpl;
    Page page = reportPage("Seite1");
    page.objects = {memoAt("Memo1", "Gespeichert")};
    tmpl.pages = {page};
    // A separate report produces the stored printout, so the page that the engine shows later can
    // only come from the XML handed over.
    Report source;
    source.setTemplate(tmpl);
    ASSERT_TRUE(source.prepare());
    h.engine->ShowStoredPrintout(source.prepared().toXml());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(h.engine->frxReport->prepared().pageCount(), 1);
    EXPECT_TRUE(h.engine->Preview->isVisible());
    h.engine->ShowStoredPrintout("kein Ausdruck");
    EXPECT_EQ(boxes, QStringList{s("Fehler beim Öffnen des gespeicherten Ausdrucks")});
    // the preview keeps what it showed
    EXPECT_EQ(h.engine->frxReport->prepared().pageCount(), 1);
}
