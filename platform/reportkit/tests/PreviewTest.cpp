// The preview control: zoom modes, navigation, search, side panels, editing, files and printing
// without a printer.
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportPageView.h"
#include "platform/reportkit/ReportPreview.h"
#include "platform/reportkit/tests/ReportKitTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace reportkit;
using namespace reportkit::testing;

namespace {

// Drives the preview control through its calls and child widgets and checks the result on the
// control, its signals or the report behind it. Most tests share a fixture of four pages with one
// text each, while two prepare the postings template from data to cover pages that arrive later
// and the outline. The preview's page numbers start at 1, but the page view and the page vector
// count from 0, so page 4 is index 3.
PreparedReport PagesWithTexts(const QStringList& texts)
{
    PreparedReport r;
    for (const QString& text : texts) {
        PreparedPage page;
        PreparedObject memo;
        memo.name = s("Memo1");
        memo.text = text;
        memo.rect = QRectF(20, 250, 80, 10);
        page.objects.push_back(memo);
        r.pages.push_back(page);
    }
    return r;
}

// The report is declared before the preview and therefore destroyed after it, which matters
// because the preview is given its address. Each test gets a fresh pair, so edits and page changes
// don't carry over. The window is shown because visibility checks on child widgets depend on it.
struct PreviewFixture : ::testing::Test
{
    Report report;
    ReportPreview preview;
    PreviewFixture()
    {
        report.setPrepared(PagesWithTexts({s("Aigner"), s("Berger"), s("Müller"), s("Berger Hans")}));
        preview.setReport(&report);
        preview.resize(800, 600);
        preview.show();
    }
};

} // namespace

TEST_F(PreviewFixture, NavigatesAndSignalsEveryPageChange)
{
    QSignalSpy spy(&preview, &ReportPreview::pageChanged);
    preview.last();
    EXPECT_EQ(preview.pageNo(), 4);
    preview.next(); // stays on the last page, no signal
    preview.prior();
    preview.first();
    EXPECT_EQ(preview.pageNo(), 1);
    // A number past the end is cut to the last page. The four signals are thus 4, 3, 1 and 4; a
    // signal from the next() on the last page would make them five.
    preview.setPageNo(99);
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 4);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 3);
    EXPECT_EQ(spy.at(3).at(0).toInt(), 4);
    EXPECT_EQ(preview.pageView()->page(), 3);
}

TEST_F(PreviewFixture, ZoomModesFitThePageIntoTheWindow)
{
    // Zoom is held between 0.1 and 5.0, and values outside land on the nearer limit.
    preview.setZoom(7.0);
    EXPECT_DOUBLE_EQ(preview.zoom(), 5.0);
    preview.setZoom(0.01);
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.1);

    const QSize room = preview.scrollArea()->viewport()->size();
    const double pxPerMm = preview.pageView()->logicalDpiX() / 25.4;
    preview.setZoomMode(ZoomMode::WholePage);
    EXPECT_LE(297 * pxPerMm * preview.zoom(), room.height());
    EXPECT_LE(210 * pxPerMm * preview.zoom(), room.width());
    const double whole = preview.zoom();
    preview.setZoomMode(ZoomMode::PageWidth);
    // The window is wider than it is tall and the page is the reverse, so height limits the whole
    // page and fitting the width alone gives a larger zoom.
    EXPECT_GT(preview.zoom(), whole);
    EXPECT_LE(210 * pxPerMm * preview.zoom(), room.width());
    preview.setZoomMode(ZoomMode::TwoPages);
    EXPECT_LE(2 * 210 * pxPerMm * preview.zoom(), room.width());
}

TEST_F(PreviewFixture, SearchGoesFromHitToHitAndShowsItsPanel)
{
    EXPECT_TRUE(preview.searchPanel()->isHidden());
    // Without a text, find only opens the panel.
    preview.find();
    EXPECT_TRUE(preview.searchPanel()->isVisible());
    // The lower-case text finds "Berger" on page 2, so case is ignored.
    ASSERT_TRUE(preview.find(s("berger")));
    EXPECT_EQ(preview.pageNo(), 2);
    ASSERT_TRUE(preview.findNext());
    EXPECT_EQ(preview.pageNo(), 4);
    // The search doesn't wrap round: after the hit on page 4 it reports false and stays there.
    EXPECT_FALSE(preview.findNext());
    EXPECT_EQ(preview.pageNo(), 4);
    EXPECT_FALSE(preview.find(s("Zauner")));
}

TEST_F(PreviewFixture, ThumbnailsShowEveryPageAndChooseOne)
{
    preview.setThumbnailsVisible(true);
    ASSERT_EQ(preview.thumbnails()->count(), 4);
    preview.thumbnails()->setCurrentRow(2);
    EXPECT_EQ(preview.pageNo(), 3);
    // a preparation that goes on adds the new pages
    report.prepared().pages.push_back(report.prepared().pages.front());
    // The page was added straight to the report's vector, and after the refresh the list has 4 + 1
    // entries.
    preview.refresh();
    EXPECT_EQ(preview.thumbnails()->count(), 5);
}

TEST(ReportPreview, PagesPreparedOneByOneAfterTheReportWasSetAreShownAtTheirSize)
{
    // The data set is handed over as a plain pointer, so its owner is declared before the report
    // and outlives it.
    std::unique_ptr<data::MemTable> postings = MakePostings();
    Report report;
    report.setTemplate(LoadFixture("postings.rptx"));
    report.addDataSet(s("RSPosten"), postings.get());
    report.events().getValue = [](const QString&, QVariant* v) {
        *v = s("März 2025");
        return true;
    };
    ReportPreview preview;
    // The report has no pages yet at this point, so the view can't take its size from one until
    // preparation delivers them.
    preview.setReport(&report);
    preview.resize(800, 600);
    preview.show();
    QSignalSpy finished(&report, &Report::preparationFinished);
    report.preparePageByPage();
    // The wait runs an event loop and counts only a signal that arrives during it, for up to 30
    // seconds.
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_GT(preview.pageCount(), 0);
    QApplication::processEvents();
    const PreparedPage& page = report.prepared().pages.front();
    const double pxPerMm = preview.pageView()->logicalDpiX() / 25.4;
    // Sizes are rounded up to whole pixels at zoom 1: at 96 dpi, 210 mm is 793.7 pixels and gives
    // 794.
    EXPECT_EQ(preview.pageView()->width(), int(std::ceil(page.width * pxPerMm)));
    EXPECT_EQ(preview.pageView()->height(), int(std::ceil(page.height * pxPerMm)));
}

TEST(ReportPreview, OutlineListsTheBandsATemplateMarks)
{
    std::unique_ptr<data::MemTable> postings = MakePostings();
    Report report;
    ReportTemplate tmpl = LoadFixture("postings.rptx");
    // The mark is set on the local template before setTemplate receives it, so the fixture file
    // itself needs no outline.
    for (Band& band : tmpl.pages.front().bands)
        if (band.name == s("KundeKopf")) band.outlineText = s("RSPosten.\"KUNDE\"");
    report.setTemplate(tmpl);
    report.addDataSet(s("RSPosten"), postings.get());
    report.events().getValue = [](const QString&, QVariant* v) {
        *v = s("März 2025");
        return true;
    };
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    // the marks survive storing the prepared report
    report.setPrepared(PreparedReport::fromXml(report.prepared().toXml()));

    ReportPreview preview;
    preview.setReport(&report);
    preview.show();
    preview.setOutlineVisible(true);
    ASSERT_EQ(preview.outline()->topLevelItemCount(), 3);
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        texts << preview.outline()->topLevelItem(i)->text(0);
    EXPECT_EQ(texts, (QStringList{s("Aigner"), s("Berger"), s("Müller")}));
    // Emitting the tree's own signal stands in for a mouse click. The last customer's entry has to
    // lead to the last page.
    emit preview.outline()->itemClicked(preview.outline()->topLevelItem(2), 0);
    EXPECT_EQ(preview.pageNo(), report.prepared().pageCount());
}

TEST_F(PreviewFixture, EditingChangesTheTextsOfTheCurrentPage)
{
    preview.setPageNo(2);
    // editPage() returns only once its dialog closes, so the timer is queued first and fires
    // inside the dialog's event loop, where it fills in the table and accepts.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* table = dialog->findChild<QTableWidget*>(s("Texte"));
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 0)->text(), s("Memo1"));
        table->item(0, 1)->setText(s("Berger & Co"));
        dialog->accept();
    });
    EXPECT_TRUE(preview.editPage());
    // Page 2 of the preview is index 1 here, and the ampersand arrives as plain text.
    EXPECT_EQ(report.prepared().pages[1].objects[0].text, s("Berger & Co"));
    EXPECT_EQ(report.prepared().pages[0].objects[0].text, s("Aigner"));
}

TEST_F(PreviewFixture, SavedPagesLoadAgainAndABadFileChangesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(s("voransicht.rvp"));
    ASSERT_TRUE(preview.saveToFile(file));
    // A copy by value, so it keeps the old pages when the report's are replaced next. Without that
    // replacement, a load that did nothing would pass too.
    const PreparedReport before = report.prepared();
    report.setPrepared(PagesWithTexts({s("anders")}));
    preview.refresh();
    QSignalSpy loaded(&preview, &ReportPreview::reportLoaded);
    ASSERT_TRUE(preview.loadFromFile(file));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(report.prepared(), before);

    QFile bad(dir.filePath(s("kaputt.rvp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Well-formed XML with a foreign root element: the load must throw before it touches the pages
    // already shown.
    bad.write("<kein/>");
    bad.close();
    EXPECT_THROW(preview.loadFromFile(bad.fileName()), TemplateError);
    EXPECT_EQ(report.prepared(), before);
}

TEST_F(PreviewFixture, PrintingWithoutAPrinterFailsWithAReason)
{
    // With the dialog off, print() has to decide from the options alone, and the test can't hang
    // on a window.
    report.printOptions().showDialog = false;
    report.printOptions().printerName = s("Gibt-es-nicht-4711");
    EXPECT_FALSE(preview.print());
    EXPECT_TRUE(preview.printError().contains(s("Gibt-es-nicht-4711")));
}
