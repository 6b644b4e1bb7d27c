// The generation-4 engine behind the report catalogue, against the catalogue's database: the base
// chain, one compilation per load, and a preview printed to PDF.
#include "platform/data/MemTable.h"
#include "platform/reportkit/ReportPageView.h"
#include "platform/reportkit/ReportPreview.h"
#include "reports/engine/TFOFR3Preview.h"
#include "reports/engine/TFastPreview.h"
#include "reports/engine/tests/CatalogueTestSupport.h"
#include "reports/engines/TDMREPEngine2.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/core/ApplicationPaths.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace cataloguetest;
using namespace reportkit;

namespace {

// A report module over a memory table of customers.
class KundenModule : public TDMFR
{
public:
    // Two customers in a table owned by the module. Its name matters: templates of generation 4
    // address it as Kunden, those of generation 2 as RSKunden.
    explicit KundenModule(QObject* owner) : TDMFR(owner)
    {
        TAKunden = new data::MemTable(this);
        TAKunden->setObjectName(s("TAKunden"));
        // The fields have to be defined before CreateDataSet builds the table, and the table has
        // to exist before records can be appended.
        TAKunden->FieldDefs().Add(s("NAME"), data::FieldType::String, 40);
        TAKunden->CreateDataSet();
        TAKunden->AppendRecord({s("Huber Maria")});
        TAKunden->AppendRecord({s("Gruber Franz")});
        // Appending leaves the table on the last record; this puts it back on Huber, so a reader
        // of the current record starts at the beginning.
        TAKunden->First();
    }
    data::MemTable* TAKunden;
};

// A box 120 wide and 8 high at the default x, so a logo made with it sits at the left edge of its
// band or page and the PDF tests can derive its position from the margins alone.
ReportObject memo(const char* name, const char* text, double y = 0)
{
    ReportObject o;
    o.name = s(name);
    o.text = s(text);
    o.y = y;
    o.width = 120;
    o.height = 8;
    return o;
}

// The description is not just a remark: a marker such as LOGOBAND in it tells the engine where the
// background's objects go. The height of 12 holds unless a caller changes it afterwards.
Band band(BandKind kind, const char* name, const char* description = "", const char* dataSet = "")
{
    Band b;
    b.kind = kind;
    b.name = s(name);
    b.description = s(description);
    b.dataSet = s(dataSet);
    b.height = 12;
    return b;
}

// The generation is stored as FRVERSION and decides which engine the catalogue creates for the
// row. BASEID is not filled, so a value found there later was written by loading the report. The
// options hold just their heading line, without entries.
void insertReport(int id, const char* name, const QByteArray& report, const QByteArray& background,
                  int generation = 4)
{
    exec(catalogueDatabase().db(),
         s("INSERT INTO REPORT (ID, NAME, DMTYP, WIZARDTYP, FRVERSION, DMNAME, WSQ, AKTIV, OPTIONS, REPORT, "
           "HINTERGRUND) VALUES (?, ?, 110, 0, ?, 'DATEN', '', 'J', ?, ?, ?)"),
         {id, s(name), generation, s("Typ;Name;Text;Wert;Notiz;Format\r\n"), report, background});
}

// The band template: the customers under "RS" names; the logo comes as a loose background object.
QByteArray bandCustomerList()
{
    ReportTemplate tmpl;
    Page page;
    page.name = s("Seite1");
    Band rows = band(BandKind::MasterData, "Zeilen", "", "RSKunden");
    rows.objects.push_back(memo("Name1", "[RSKunden.\"NAME\"]", 0));
    rows.objects.back().y = 0;
    page.bands.push_back(band(BandKind::PageHeader, "Kopf"));
    // Replaces the helper's 12. With the page margin of 10 the rows then begin 30 mm below the
    // sheet's edge, which the PDF test of this report relies on.
    page.bands.back().height = 20;
    page.bands.push_back(rows);
    tmpl.pages.push_back(page);
    return tmpl.toXml();
}

// The logo is an object of the page itself and lies in no band; the generation-2 engine merges
// such objects into the first page of the report.
QByteArray bandBackground()
{
    ReportTemplate bg;
    Page page;
    page.name = s("Hintergrund");
    page.objects.push_back(memo("Logo1", "Rauchfangkehrer Logo"));
    bg.pages.push_back(page);
    return bg.toXml();
}

// Runs pdftotext, which with -bbox writes each word with its box in points, measured from the top
// left of the page. The result is empty if the program does not start or takes longer than a
// minute, and the callers' searches for words then fail.
QString pdfWords(const QString& pdf)
{
    QProcess text;
    text.start(s("pdftotext"), {s("-bbox"), pdf, s("-")});
    if (!text.waitForFinished(60000)) return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The main block is a parameter because the background's block replaces the report's when the
// scripts are merged. A report that needs its own start code, such as the call of Setze, must
// therefore have it repeated here.
QByteArray backgroundWithLogo(const char* mainBlock)
{
    ReportTemplate bg;
    Page page;
    page.name = s("Hintergrund");
    Band logo = band(BandKind::PageHeader, "BgKopf");
    logo.objects.push_back(memo("Logo1", "Rauchfangkehrer Logo"));
    page.bands.push_back(logo);
    bg.pages.push_back(page);
    bg.script = s("procedure Logo;\nbegin\nend;\n\n") + s(mainBlock);
    return bg.toXml();
}

// The printing report: a LOGOBAND header and the customers, placed by DEFAULTPOS.
QByteArray customerList()
{
    ReportTemplate tmpl;
    // DEFAULTPOS in the description sets the left and top position in millimetres, here 20 and 15;
    // the PDF test measures the logo against these two numbers.
    tmpl.description = s("Kundenliste DEFAULTPOS=20;15");
    Page page;
    page.name = s("Seite1");
    page.bands.push_back(band(BandKind::PageHeader, "Kopf", "LOGOBAND"));
    Band rows = band(BandKind::MasterData, "Zeilen", "", "Kunden");
    rows.objects.push_back(memo("Name1", "[Kunden.\"NAME\"]"));
    page.bands.push_back(rows);
    tmpl.pages.push_back(page);
    tmpl.script = s("begin\nend.");
    return tmpl.toXml();
}

// The same list asking its preview to open at the page's width, as the day lists do.
QByteArray customerListAtPageWidth()
{
    // Goes through the XML of the plain list, so the two reports differ in the zoom alone and a
    // different preview can have no other cause.
    ReportTemplate tmpl = ReportTemplate::fromXml(customerList());
    tmpl.previewZoom = s("pageWidth");
    return tmpl.toXml();
}

class Engine4CatalogueFixture : public CatalogueFixture
{
protected:
    // The base SetUp comes first, as it provides the catalogue and the database that the rows are
    // written to. Engines and module class must be registered before a test starts a report, since
    // the catalogue creates both by registration.
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // The catalogue is as made for every test: the reports of these tests come anew each time.
        {
            // row 12 becomes the base template
            ReportTemplate base;
            Page page;
            page.name = s("Seite1");
            Band kopf = band(BandKind::PageHeader, "Kopf", "LOGOBAND");
            kopf.objects.push_back(memo("Basis1", "Basistext"));
            page.bands.push_back(kopf);
            base.pages.push_back(page);
            // Gruss is declared here and nowhere else. The child's script uses it without
            // declaring it, so it compiles only when merged with this one.
            base.script = s("var Gruss: String;\nprocedure Setze;\nbegin\n  Gruss := 'Basis';\nend;\n\nbegin\n  Setze;\nend.");
            // Row 12 already exists in the catalogue and is overwritten; clearing BASEID makes it
            // the end of the chain.
            exec(catalogueDatabase().db(), s("UPDATE REPORT SET REPORT = ?, BASEID = NULL WHERE ID = 12"),
                 {base.toXml()});
            ReportTemplate child;
            // The template names its parent by the id of the REPORT row, written as text.
            child.inherits = s("12");
            Page childPage;
            childPage.name = s("Seite1");
            Band rows = band(BandKind::MasterData, "Daten", "", "Kunden");
            rows.objects.push_back(memo("Zeile1", "[Gruss] [Kunden.\"NAME\"]"));
            childPage.bands.push_back(rows);
            child.pages.push_back(childPage);
            child.script = s("procedure Setze;\nbegin\n  Gruss := 'Kind';\nend;\n\nbegin\n  Setze;\nend.");
            insertReport(62, "Kindbericht", child.toXml(), backgroundWithLogo("begin\n  Setze;\nend."));
            insertReport(61, "Kundenliste", customerList(), backgroundWithLogo("begin\nend."));
            insertReport(63, "Kundenliste alt", bandCustomerList(), bandBackground(), 2);
            insertReport(66, "Kundenliste breit", customerListAtPageWidth(), backgroundWithLogo("begin\nend."));
        }
        RegisterReportEngines();
        // Puts the customers module in the place of the class TDMFRObjekt, so reports asking for
        // that class run on the two records above.
        RegisterReportModuleClass(s("TDMFRObjekt"), [](QObject* owner) -> TDMFRBasis* {
            return CreateDataModule<KundenModule>(owner);
        });
    }

    // Null before the first report is started and also while a generation-2 engine is active, so
    // it has to be asked anew after each start.
    TDMREPEngine4* engine() { return dynamic_cast<TDMREPEngine4*>(catalogue->Engine); }

    // Runs a catalogue call that previews and waits until the pages are prepared.
    void previewed(const std::function<void()>& run)
    {
        // An engine that already exists is watched before the call, because its signal could
        // otherwise come and go unseen. For the first report the engine is born inside run, so the
        // spy can be attached only afterwards.
        std::unique_ptr<QSignalSpy> spy;
        if (engine()) spy = std::make_unique<QSignalSpy>(engine()->frxReport, &Report::preparationFinished);
        run();
        ASSERT_NE(engine(), nullptr);
        if (!spy) spy = std::make_unique<QSignalSpy>(engine()->frxReport, &Report::preparationFinished);
        // Waits while a preparation is running, or while there is neither a signal nor a page. The
        // page count covers a first preparation that ended before the spy was attached and whose
        // signal will not come again.
        while (engine()->frxReport->isPreparing() || (spy->isEmpty() && engine()->frxReport->prepared().pageCount() == 0))
            ASSERT_TRUE(spy->wait(60000));
        EXPECT_TRUE(engine()->frxReport->lastError().isEmpty()) << engine()->frxReport->lastError().toStdString();
    }
};

} // namespace

// Both templates have a page Seite1, and the result is one page with the base's Kopf and the
// child's Daten. Of the two Setze routines the child's remains, so the greeting printed before
// each customer is Kind.
TEST_F(Engine4CatalogueFixture, AnInheritingReportLoadsItsBaseFirstAndNotesIt)
{
    previewed([&] { catalogue->StartReport(62, false); });
    const ReportTemplate& tmpl = engine()->frxReport->reportTemplate();
    ASSERT_EQ(tmpl.pages.size(), 1u);
    EXPECT_NE(tmpl.pages[0].findBand(s("Kopf")), nullptr);
    EXPECT_NE(tmpl.pages[0].findBand(s("Daten")), nullptr);
    // the child's routine wins over the base's, the background's main block over the child's
    EXPECT_TRUE(tmpl.script.contains(u"Gruss := 'Kind'"));
    EXPECT_FALSE(tmpl.script.contains(u"Gruss := 'Basis'"));
    EXPECT_TRUE(tmpl.script.contains(u"procedure Logo"));
    EXPECT_EQ(engine()->LoadingReportId, 62);
    // The row was inserted without a base; the 12 was noted while the report loaded, taken from
    // the template's inherits entry.
    EXPECT_EQ(fb::testing::firstColumn(catalogueDatabase().db(), s("SELECT BASEID FROM REPORT WHERE ID = 62")),
              QVariantList{12});
    // the merged script ran: its main block set the greeting before the rows printed
    QStringList texts;
    for (const PreparedObject& o : engine()->frxReport->prepared().pages.at(0).objects)
        texts << o.text;
    EXPECT_TRUE(texts.join(u'\n').contains(u"Kind Huber Maria")) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.join(u'\n').contains(u"Basistext"));
    EXPECT_TRUE(texts.join(u'\n').contains(u"Rauchfangkehrer Logo"));
}

// Showing the loaded report again must reuse its compiled script, so the count stays equal.
// Another report brings another script; there the count just has to grow, whatever the number of
// compilations.
TEST_F(Engine4CatalogueFixture, OneLoadCompilesItsScriptOnce)
{
    previewed([&] { catalogue->StartReport(62, false); });
    const int compiled = engine()->frxReport->compileCount();
    EXPECT_TRUE(engine()->frxReport->ScriptPrepared);
    previewed([&] { catalogue->PreviewById(62); });
    EXPECT_EQ(engine()->frxReport->compileCount(), compiled);
    previewed([&] { catalogue->StartReport(61, false); });
    EXPECT_GT(engine()->frxReport->compileCount(), compiled);
}

// Follows one report through the whole chain: data from the module, logo from the background,
// place from the description, and the finished PDF read back as words with coordinates.
TEST_F(Engine4CatalogueFixture, APreviewPrintsToPdfWithItsDataBackgroundAndPosition)
{
    previewed([&] { catalogue->StartReport(61, false); });
    EXPECT_EQ(engine()->GetVersion(), 4);
    const QString pdf = registryDir.filePath(s("Kundenliste.pdf"));
    ASSERT_TRUE(engine()->frxReport->exportPdf(pdf));
    const QString html = pdfWords(pdf);
    EXPECT_TRUE(html.contains(u">Huber<"));
    EXPECT_TRUE(html.contains(u">Gruber<"));
    // the background's logo went into the LOGOBAND, placed at DEFAULTPOS 20 mm left, 15 mm top
    static const QRegularExpression logo(s("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Rauchfangkehrer<"));
    const QRegularExpressionMatch m = logo.match(html);
    ASSERT_TRUE(m.hasMatch()) << html.toStdString();
    // Points per millimetre, about 2.83. The 20 mm on the left are 56.7 points and the 15 mm at
    // the top 42.5. Half a point below is allowed for rounding, and 3 or 4 mm above for where the
    // word lies inside its box.
    const double mm = 72.0 / 25.4;
    EXPECT_GE(m.captured(1).toDouble(), 20 * mm - 0.5);
    EXPECT_LT(m.captured(1).toDouble(), 23 * mm);
    EXPECT_GE(m.captured(2).toDouble(), 15 * mm - 0.5);
    EXPECT_LT(m.captured(2).toDouble(), 19 * mm);
}

// The window the catalogue shows: the first page whole at the zoom of the box, the buttons free.
TEST_F(Engine4CatalogueFixture, ThePreviewShowsTheFirstPageAtTheZoomOfTheBox)
{
    // The second run meets a window that was already shown and closed, and must give the same size
    // and usable buttons again.
    for (int run = 0; run < 2; ++run) {
        previewed([&] { catalogue->StartReport(61, false); });
        TFOFR3Preview* window = engine()->Preview;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        EXPECT_EQ(window->CBZoom()->currentText(), s("100"));
        const PreparedPage& first = engine()->frxReport->prepared().pages.at(0);
        // At zoom 100 a page has its real size on the screen. With 96 dots per inch that is 3.78
        // pixels per millimetre, so an A4 page of 210 by 297 becomes 794 by 1123; rounding up
        // keeps the last partial pixel.
        const double pxPerMm = window->Preview()->pageView()->logicalDpiX() / 25.4;
        EXPECT_EQ(window->Preview()->pageView()->size(),
                  QSize(int(std::ceil(first.width * pxPerMm)), int(std::ceil(first.height * pxPerMm))))
            << run;
        EXPECT_TRUE(window->PAButtons()->isEnabled()) << run;
        window->close();
        QApplication::processEvents();
    }
}

// The window pointer is taken once and used for both reports, since the second preview opens in
// the same window. The zoom must therefore be set anew at each start, also for a report that names
// none.
TEST_F(Engine4CatalogueFixture, EachPreviewStartsAtTheZoomItsReportAsksFor)
{
    previewed([&] { catalogue->StartReport(66, false); });
    TFOFR3Preview* window = engine()->Preview;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    EXPECT_EQ(window->CBZoom()->currentText(), s("Ganze Breite"));
    EXPECT_EQ(window->Preview()->zoomMode(), ZoomMode::PageWidth);
    window->close();
    QApplication::processEvents();
    // the shared window does not keep it for the next report, which asks for nothing
    previewed([&] { catalogue->StartReport(61, false); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    EXPECT_EQ(window->CBZoom()->currentText(), s("100"));
    EXPECT_EQ(window->Preview()->zoomMode(), ZoomMode::Percent);
    EXPECT_DOUBLE_EQ(window->Preview()->zoom(), 1.0);
    window->close();
    QApplication::processEvents();
}

TEST_F(Engine4CatalogueFixture, ABandReportPrintsToPdfWithItsDataAndBackground)
{
    // The helper previewed waits for a generation-4 engine and would fail here. The call is made
    // directly, and the pages have to be ready when it returns.
    catalogue->StartReport(63, false);
    auto* engine2 = dynamic_cast<TDMREPEngine2*>(catalogue->Engine);
    ASSERT_NE(engine2, nullptr);
    EXPECT_EQ(engine2->GetVersion(), 2);
    EXPECT_TRUE(engine2->frReport->lastError().isEmpty()) << engine2->frReport->lastError().toStdString();
    EXPECT_TRUE(engine2->Preview->isVisible());
    // The file name is made from the report's name, with the band templates' ending frf, in the
    // reports folder.
    EXPECT_EQ(engine2->GetFileName(), GetAppPath(apReports) + s("Kundenliste alt.frf"));
    const QString pdf = registryDir.filePath(s("Kundenliste alt.pdf"));
    ASSERT_TRUE(engine2->frReport->exportPdf(pdf));
    const QString html = pdfWords(pdf);
    EXPECT_TRUE(html.contains(u">Huber<")) << html.toStdString();
    EXPECT_TRUE(html.contains(u">Gruber<"));
    // the loose logo sits at the page's margins (10 mm), the rows below the 20 mm header
    static const QRegularExpression logo(s("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Rauchfangkehrer<"));
    static const QRegularExpression huber(s("yMin=\"([0-9.]+)\"[^>]*>Huber<"));
    const QRegularExpressionMatch m = logo.match(html);
    ASSERT_TRUE(m.hasMatch());
    const double mm = 72.0 / 25.4;
    EXPECT_GE(m.captured(1).toDouble(), 10 * mm - 0.5);
    EXPECT_LT(m.captured(1).toDouble(), 13 * mm);
    // Margin 10 plus header 20 gives 30 mm, about 85 points. If the word is missing, the captured
    // text is empty and counts as 0, so the check fails as well.
    EXPECT_GE(huber.match(html).captured(1).toDouble(), 30 * mm - 0.5);
}

TEST_F(Engine4CatalogueFixture, TakenOverBackgroundsKeepTheirLooseObjectsInAnOverlayBand)
{
    // The old report's logo page has no band; the new report has a logo band of its own.
    ReportTemplate lose;
    Page page;
    page.name = s("Hintergrund");
    // Position 22, 14 differs from the default, so a wrapping that lost or shifted the coordinates
    // would be noticed.
    ReportObject logo = memo("Logo1", "Rauchfangkehrer Logo", 14);
    logo.x = 22;
    page.objects.push_back(logo);
    lose.pages.push_back(page);
    insertReport(64, "Mahnung alt", customerList(), lose.toXml());
    insertReport(65, "Mahnung neu", customerList(), backgroundWithLogo("begin\nend."));
    // The transfer goes through the installation's temp folder.
    ASSERT_TRUE(QDir().mkpath(GetAppPath(apTemp)));

    // Copies from the report with this name into the one with this id; report 65 loses its own
    // logo band in the process, as the single band found below shows.
    catalogue->ImportReportOptions(s("Mahnung alt"), 65);

    const QVariantList stored =
        fb::testing::firstColumn(catalogueDatabase().db(), s("SELECT HINTERGRUND FROM REPORT WHERE ID = 65"));
    ASSERT_EQ(stored.size(), 1);
    const ReportTemplate bg = ReportTemplate::fromXml(stored.first().toByteArray());
    ASSERT_EQ(bg.pages.size(), 1u);
    // The objects are moved into the band, not copied; left on the page as well, the logo would be
    // there twice.
    EXPECT_TRUE(bg.pages[0].objects.empty());
    ASSERT_EQ(bg.pages[0].bands.size(), 1u);
    const Band& overlay = bg.pages[0].bands[0];
    EXPECT_EQ(overlay.kind, BandKind::Overlay);
    EXPECT_EQ(overlay.height, 300);
    ASSERT_EQ(overlay.objects.size(), 1u);
    EXPECT_EQ(overlay.objects[0].text, s("Rauchfangkehrer Logo"));
    EXPECT_EQ(overlay.objects[0].x, 22);
    EXPECT_EQ(overlay.objects[0].y, 14);
    EXPECT_EQ(
        fb::testing::firstColumn(catalogueDatabase().db(), s("SELECT HINTERGRUND FROM REPORT WHERE ID = 64")),
        QVariantList{lose.toXml()})
        << "the old report keeps its background";
}

// A marker in a picture's description selects the stream that replaces its content. LOADSTREAM is
// also the beginning of the two numbered markers, so the test makes sure that these do not end up
// with the first stream. The marker may stand behind other words.
TEST_F(Engine4CatalogueFixture, PicturesLoadFromTheModulesSignatureStreams)
{
    // Made apart from the catalogue and without an owner, so the test deletes it itself. The
    // variable hides the fixture's function of the same name.
    auto* engine = TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr);
    auto* module = CreateDataModule<KundenModule>(nullptr);
    module->GetSignatureStream()->write("erste");
    module->GetSignatureStream2()->write("zweite");
    module->GetSignatureStream3()->write("dritte");
    ReportTemplate tmpl;
    Page page;
    page.name = s("Seite1");
    const char* descriptions[] = {"Unterschrift LOADSTREAM", "LOADSTREAM2", "x LOADSTREAM3", "Logo"};
    for (const char* description : descriptions) {
        ReportObject picture;
        picture.kind = ObjectKind::Picture;
        picture.name = s("Bild") + QString::number(page.objects.size() + 1);
        picture.description = s(description);
        // Each picture starts with the same content of its own, so the result shows which ones
        // were replaced: the fourth, without a marker, keeps it.
        picture.picture = "vorlage";
        picture.width = picture.height = 10;
        page.objects.push_back(picture);
    }
    tmpl.pages.push_back(page);
    engine->frxReport->setTemplate(tmpl);
    engine->Connector->SetDataModule(module);
    ASSERT_TRUE(engine->frxReport->prepare()) << engine->frxReport->lastError().toStdString();
    QList<QByteArray> pictures;
    for (const PreparedObject& o : engine->frxReport->prepared().pages.at(0).objects)
        pictures << o.picture;
    EXPECT_EQ(pictures, (QList<QByteArray>{"erste", "zweite", "dritte", "vorlage"}));
    // The connector has to release the module before it is deleted, and the engine goes last
    // because the connector belongs to it.
    engine->Connector->SetDataModule(nullptr);
    delete module;
    delete engine;
}
