// The band engine: groups and totals, two passes, master/detail, the do-not-move switch, events,
// page-by-page preparation, prepared pages.
#include "platform/data/Field.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/tests/ReportKitTestSupport.h"

#include <QBuffer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace reportkit;
using namespace reportkit::testing;

namespace {

// The texts of a prepared page in drawing order.
QStringList Texts(const PreparedPage& page)
{
    QStringList out;
    // Prepared pages keep invisible objects, so they are filtered out here. Without the check, the
    // exact list comparisons on the invoice pages could pick up texts that are not drawn.
    for (const PreparedObject& o : page.objects)
        if (!o.text.isEmpty() && o.visible) out << o.text;
    return out;
}

// The table is declared before the report, so it is built first and destroyed last. The report
// gets a bare pointer to it and must not outlive it.
struct PostingsReport
{
    std::unique_ptr<data::MemTable> postings = MakePostings();
    Report report;
    PostingsReport()
    {
        report.setTemplate(LoadFixture("postings.rptx"));
        report.addDataSet(s("RSPosten"), postings.get());
        // Answers a single variable name in any letter case. Returning false tells the engine that
        // the handler does not know the name; true means that the value has been set.
        report.events().getValue = [](const QString& name, QVariant* v) {
            if (name.compare(s("ausw_titel"), Qt::CaseInsensitive) != 0) return false;
            *v = s("März 2025");
            return true;
        };
    }
};

// The moveInvoices switch reaches the invoice table only; the lines table is added with the
// default of addDataSet. As above, the tables stand before the report so that they outlive it.
struct InvoiceReport
{
    InvoiceTables tables = MakeInvoices();
    Report report;
    explicit InvoiceReport(bool moveInvoices = true)
    {
        report.setTemplate(LoadFixture("invoices.rptx"));
        report.addDataSet(s("RSRechnung"), tables.invoices.get(), moveInvoices);
        report.addDataSet(s("RSPosition"), tables.lines.get());
    }
};

} // namespace

// Page 1 can show "Seite 1 von 3" only if the number of pages is known before that page is kept.
// The test therefore covers the counting pass as well as the group totals.
TEST(ReportEngine, GroupsGetTheirTotalsAndEveryPageKnowsThePageCount)
{
    PostingsReport r;
    ASSERT_TRUE(r.report.prepare()) << r.report.lastError().toStdString();
    const PreparedReport& p = r.report.prepared();
    // An ASSERT, because the code below indexes pages 0 to 2 and would read past the end if there
    // were fewer.
    ASSERT_EQ(p.pageCount(), 3);

    const QStringList page1 = Texts(p.pages[0]);
    EXPECT_TRUE(page1.contains(s("Buchungsliste März 2025")));
    EXPECT_TRUE(page1.contains(s("03.03.2025")));
    EXPECT_TRUE(page1.contains(s("1.234,50")));
    EXPECT_TRUE(page1.contains(s("Summe Aigner: 1.291,75")));
    EXPECT_TRUE(page1.contains(s("Seite 1 von 3")));
    EXPECT_FALSE(page1.contains(s("Berger")));

    const QStringList page2 = Texts(p.pages[1]);
    EXPECT_FALSE(page2.contains(s("Buchungsliste März 2025"))) << "the title is on the first page only";
    EXPECT_TRUE(page2.contains(s("Summe Berger: 1.000.080,10")));
    EXPECT_TRUE(page2.contains(s("Seite 2 von 3")));

    const QStringList page3 = Texts(p.pages[2]);
    EXPECT_TRUE(page3.contains(s("Summe Müller: 61,00")));
    // The grand total must agree with the three group totals checked above: 1.291,75 +
    // 1.000.080,10 + 61,00 = 1.001.432,85.
    EXPECT_TRUE(page3.contains(s("9 Buchungen, gesamt 1.001.432,85, 9 Zeilen")));
    EXPECT_TRUE(page3.contains(s("Seite 3 von 3")));

    // the page footer sits at the bottom margin whatever the page holds
    const PreparedObject* footer = p.pages[1].find(s("Seitenzahl"));
    ASSERT_TRUE(footer);
    // 297 is the height of A4 in millimetres, and the sum gives 276. The other numbers follow the
    // layout of the fixture, so moving the footer there means changing them here.
    EXPECT_DOUBLE_EQ(footer->rect.top(), 297 - 15 - 8 + 2);
    EXPECT_DOUBLE_EQ(footer->rect.left(), 20);
}

TEST(ReportEngine, ATemplateSavedAndLoadedAgainGivesTheSamePreparedPages)
{
    PostingsReport r;
    ASSERT_TRUE(r.report.prepare());
    // A copy, not a reference: the second prepare() replaces what prepared() returns, and a
    // reference would compare the new pages with themselves.
    const PreparedReport first = r.report.prepared();
    // Only the template is exchanged. The data set and the getValue handler registered in
    // PostingsReport stay with the report, so any difference in the pages must come from the trip
    // through XML.
    r.report.setTemplate(ReportTemplate::fromXml(r.report.reportTemplate().toXml()));
    ASSERT_TRUE(r.report.prepare());
    EXPECT_TRUE(first == r.report.prepared());
}

TEST(ReportEngine, MasterDetailGivesEveryInvoiceItsOwnPageAndLines)
{
    InvoiceReport r;
    Report& report = r.report;
    QList<QVariantList> printed;
    // Keeps the arguments of each call so that the test can check afterwards how often and for
    // which page the function ran. Other function names are refused with false.
    report.events().userFunction = [&](const QString& name, const QVariantList& args, QVariant* result) {
        if (name.compare(s("UF_Gedruckt"), Qt::CaseInsensitive) != 0) return false;
        printed << args;
        *result = true;
        return true;
    };
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    const PreparedReport& p = report.prepared();
    ASSERT_EQ(p.pageCount(), 3);
    // The whole list is compared, not single texts, so a line of another invoice on this page, a
    // missing line or a changed drawing order fails the test.
    EXPECT_EQ(Texts(p.pages[0]), (QStringList{s("Rechnung 101 an Aigner"), s("101"), s("Kehrung"), s("50,00"),
                                              s("Messung"), s("25,50")}));
    EXPECT_EQ(Texts(p.pages[1]), (QStringList{s("Rechnung 102 an Berger"), s("102"), s("Kehrung"), s("60,00"),
                                              s("Großer Posten")}));
    EXPECT_TRUE(Texts(p.pages[2]).contains(s("Großer Posten")));
    EXPECT_EQ(Texts(p.pages[2]).count(s("Großer Posten")), 1);
    // the invisible memo still calls the function, with the page it is on
    ASSERT_EQ(printed.size(), 3);
    // The second call belongs to the second page: its first argument is the invoice number, its
    // third the page number counted from 1. The total of three calls means one for each page.
    EXPECT_EQ(printed[1].value(0), QVariant(qlonglong(102)));
    EXPECT_EQ(printed[1].value(2), QVariant(qlonglong(2)));
    // invisible objects stay on the page, for the modules that look for marker objects by name
    const PreparedObject* marker = p.pages[0].find(s("Registrieren"));
    // find() returns a pointer that is null when no object has the name, so it is checked before
    // it is used.
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->visible);
}

// With the switch off, the caller chooses the record. Placed on the second invoice, the report
// prints that one alone, and the cursor is still on record 2 afterwards.
TEST(ReportEngine, WithTheSwitchOffTheReportLeavesTheDataSetWhereItStood)
{
    InvoiceReport r(false);
    Report& report = r.report;
    InvoiceTables& tables = r.tables;
    tables.invoices->Next(); // invoice 102
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    ASSERT_EQ(report.prepared().pageCount(), 1);
    EXPECT_EQ(Texts(report.prepared().pages[0]).first(), s("Rechnung 102 an Berger"));
    EXPECT_EQ(tables.invoices->RecNo(), 2);
    EXPECT_EQ(tables.invoices->FieldByName(s("RECHNR"))->AsInteger(), 102);

    // with the switch on, the same data set is walked from its first record
    report.addDataSet(s("RSRechnung"), tables.invoices.get(), true);
    // Adding the same name again replaces the earlier registration along with its switch. The same
    // table now gives three pages instead of one.
    ASSERT_TRUE(report.prepare());
    EXPECT_EQ(report.prepared().pageCount(), 3);
}

// The postings need two passes for their page count, yet each page reports progress once and begin
// and end come once. So the counting pass must stay silent towards the caller.
TEST(ReportEngine, EventsComeInTheirOrderWithProgressForEveryKeptPage)
{
    PostingsReport r;
    QStringList seen;
    r.report.events().beginDoc = [&] { seen << s("begin"); };
    r.report.events().endDoc = [&] { seen << s("end"); };
    r.report.events().progress = [&](ProgressType type, int page) {
        seen << QStringLiteral("progress %1 %2").arg(int(type)).arg(page);
    };
    int beforePrint = 0;
    // The template object comes in as const and the prepared object as changeable. Upper-casing
    // the text therefore alters the page being made and leaves the template as it was.
    r.report.events().beforePrint = [&](const ReportObject& source, PreparedObject& object) {
        if (source.name == s("KundeName")) object.text = object.text.toUpper();
        ++beforePrint;
    };
    ASSERT_TRUE(r.report.prepare());
    EXPECT_EQ(seen,
              (QStringList{s("begin"), s("progress 0 1"), s("progress 0 2"), s("progress 0 3"), s("end")}));
    EXPECT_TRUE(Texts(r.report.prepared().pages[2]).contains(s("MÜLLER")));
    // The number of calls depends on the objects of the fixture, so the test asks only that there
    // were some.
    EXPECT_GT(beforePrint, 0);
}

// Prepares the report page by page, runs `stop` once page `stopAt` is prepared, and waits for the end of
// the preparation; whether it completed, and the pages seen.
bool PreparePageByPageStoppingAt(Report& report, int stopAt, const std::function<void()>& stop,
                                 QList<int>& pagesSeen)
{
    // Both connections are made before the preparation starts, so no signal can be missed. The
    // page is recorded before stop() runs, which is why the page that triggers the stop appears in
    // pagesSeen.
    const QMetaObject::Connection seen = QObject::connect(&report, &Report::pagePrepared, [&](int page) {
        pagesSeen << page;
        if (page == stopAt) stop();
    });
    QEventLoop loop;
    // Starts as true so that a timeout shows: if preparationFinished does not come within 60
    // seconds, the loop quits with the value unchanged and the callers' EXPECT_FALSE(completed)
    // fails.
    bool completed = true;
    const QMetaObject::Connection finished =
        QObject::connect(&report, &Report::preparationFinished, [&](bool done) {
            completed = done;
            loop.quit();
        });
    // The call returns while the preparation is still running, as the next line checks. The pages
    // are made while the event loop below runs, so without loop.exec() the test would see none.
    report.preparePageByPage();
    EXPECT_TRUE(report.isPreparing());
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // The lambdas hold references to locals of this function and to the caller's list. Left
    // connected, they would be called with dangling references at the next preparation of the same
    // report.
    QObject::disconnect(seen);
    QObject::disconnect(finished);
    return completed;
}

TEST(ReportEngine, CancellingAPageByPagePreparationKeepsThePagesPreparedSoFar)
{
    PostingsReport r;
    QList<int> pagesSeen;
    bool stopped = false;
    r.report.events().progressStopped = [&] { stopped = true; };
    // cancel() is called from inside the pagePrepared signal of page 2, so it has to work while
    // the report is in the middle of its preparation.
    const bool completed = PreparePageByPageStoppingAt(
        r.report, 2, [&] { r.report.cancel(); }, pagesSeen);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(pagesSeen, (QList<int>{1, 2}));
    ASSERT_EQ(r.report.prepared().pageCount(), 2);
    // Two pages are kept, but the text still says "von 3": the total comes from the counting pass,
    // which had finished before the first page was kept.
    EXPECT_TRUE(Texts(r.report.prepared().pages[1]).contains(s("Seite 2 von 3")));
    EXPECT_FALSE(r.report.isPreparing());
}

// A program that ends stops a preparation in progress at its next page, whichever report it is, and
// starts no other until preparations may run again.
TEST(ReportEngine, AnEndingProgramStopsEveryPreparation)
{
    PostingsReport r;
    // The switch is static and so shared by every report in the test program. The guard resets it
    // however the test ends; left on, it would make later tests fail. It needs a name, since a
    // temporary would run at once.
    const auto resume = qScopeGuard([] { Report::SetPreparationsStopped(false); });
    QList<int> pagesSeen;
    const bool completed = PreparePageByPageStoppingAt(
        r.report, 1, [] { Report::SetPreparationsStopped(true); }, pagesSeen);
    EXPECT_FALSE(completed);
    EXPECT_EQ(pagesSeen, QList<int>{1});
    EXPECT_FALSE(r.report.isPreparing());
    EXPECT_EQ(r.report.lastError(), s("Die Vorbereitung wurde abgebrochen"));
    // another report, and the whole preparation at once, start no more
    PostingsReport other;
    // This report was not running when the switch was set. It still refuses to start, and it
    // leaves no pages behind.
    EXPECT_FALSE(other.report.prepare());
    EXPECT_EQ(other.report.prepared().pageCount(), 0);
    // Switched back by hand here to show that the same report can be prepared again. The guard
    // later sets the same value once more, which changes nothing.
    Report::SetPreparationsStopped(false);
    EXPECT_TRUE(other.report.prepare());
    EXPECT_EQ(other.report.prepared().pageCount(), 3);
}

TEST(ReportEngine, ErrorsStopThePreparationWithAGermanMessage)
{
    // Each case pairs a template with a fragment of the expected message. Comparing a fragment
    // leaves the rest of the wording free to change.
    const struct
    {
        const char* xml;
        const char* part;
    } cases[] = {
        {R"(<report xmlns="urn:reportkit:1"><page name="P"><band kind="masterData" name="D" dataSet="RSFehlt"/></page></report>)",
         "unbekannten Datensatz"},
        {R"(<report xmlns="urn:reportkit:1"><page name="P"><band kind="reportTitle" name="T"><memo name="Kaputt">[1 +]</memo></band></page></report>)",
         "Kaputt"},
        {R"(<report xmlns="urn:reportkit:1"><page name="P"><band kind="reportTitle" name="T"><memo name="M">[UF_Unbekannt(1)]</memo></band></page></report>)",
         "UF_Unbekannt"},
        {R"(<report xmlns="urn:reportkit:1"><script>begin x := ; end.</script><page name="P"/></report>)",
         "Skript"},
        {R"(<report xmlns="urn:reportkit:1"><page name="P"><band kind="child" name="C" parent="Niemand"/></page></report>)",
         "Unterband"},
    };
    // Each case gets a report of its own, so an error text left over from the case before cannot
    // satisfy the check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        Report report;
        // All five templates must load without an exception: their mistakes are found by
        // prepare(), not by the XML reader. A child band whose parent does not exist, for
        // instance, is still readable XML.
        report.setTemplate(ReportTemplate::fromXml(QByteArray(c.xml)));
        EXPECT_FALSE(report.prepare());
        EXPECT_TRUE(report.lastError().contains(QString::fromUtf8(c.part)))
            << report.lastError().toStdString();
    }
}

TEST(ReportEngine, StretchedTextsGrowTheirBandAndPushTheNextOneDown)
{
    // Plain and rich text have separate measuring functions, so the same layout is run once with
    // each element. The placeholder %1 stands in the opening and the closing tag, and one arg()
    // fills both.
    for (const char* element : {"memo", "richtext"}) {
        SCOPED_TRACE(element);
        auto postings = MakePostings();
        Report report;
        report.setTemplate(ReportTemplate::fromXml(QStringLiteral(R"(<report xmlns="urn:reportkit:1">
 <page name="P" margins="10,10,10,10">
  <band kind="masterData" name="D" dataSet="RS" height="5">
   <%1 name="Lang" x="0" y="0" w="20" h="5" stretch="true">[RS."TEXT"] [RS."TEXT"] [RS."TEXT"]</%1>
  </band>
 </page></report>)")
                                                       .arg(QLatin1String(element))
                                                       .toUtf8()));
        report.addDataSet(s("RS"), postings.get());
        ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
        const PreparedPage& page = report.prepared().pages[0];
        ASSERT_GE(page.objects.size(), 2u);
        EXPECT_GT(page.objects[0].rect.height(), 5);
        // The memo starts at the top of its band and is as tall as the band, so after stretching
        // its bottom edge is where the next band begins. A gap or an overlap would mean that the
        // band kept its height of 5.
        EXPECT_DOUBLE_EQ(page.objects[1].rect.top(), page.objects[0].rect.bottom());
    }
}

TEST(ReportEngine, ABandThatStretchesPastThePageMovesOnAndMeetsItsUserFunctionsOnce)
{
    // A narrow memo with forty words grows each band to well over half a page: from the second record on
    // every band overflows only once it is stretched, and goes to the next page as it was made.
    auto postings = MakePostings();
    Report report;
    // The forty words are fixed text in the template, so every record stretches by much the same
    // amount, whatever its own TEXT holds.
    report.setTemplate(ReportTemplate::fromXml(QStringLiteral(R"(<report xmlns="urn:reportkit:1">
 <page name="P" margins="10,10,10,10">
  <band kind="masterData" name="D" dataSet="RS" height="10">
   <memo name="M" x="0" y="0" w="12" h="5" stretch="true">[UF_Merken(RS."TEXT")] %1</memo>
  </band>
 </page></report>)")
                                                   .arg(QStringLiteral("wort ").repeated(40))
                                                   .toUtf8()));
    report.addDataSet(s("RS"), postings.get());
    QStringList calls;
    report.events().userFunction = [&](const QString& name, const QVariantList& args, QVariant* result) {
        if (name != s("UF_Merken")) return false;
        calls << args.value(0).toString();
        *result = args.value(0);
        return true;
    };
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    QStringList expected;
    // The preparation has moved the cursor of this table, so the walk starts again with First().
    // It must come after prepare(), since both use the same cursor.
    for (postings->First(); !postings->Eof(); postings->Next())
        expected << postings->FieldByName(s("TEXT"))->AsString();
    ASSERT_GT(expected.size(), 2);
    // One call for each record, in order. A band that was evaluated again after its move would
    // show up here as a repeated text.
    EXPECT_EQ(calls, expected);
    const auto& pages = report.prepared().pages;
    // With 10 mm margins, A4 leaves 277 mm of height. Two bands of more than 150 mm need over 300,
    // so each record has a page to itself.
    ASSERT_EQ(pages.size(), size_t(expected.size()));
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(pages[p].objects.size(), 1u);
        const PreparedObject& o = pages[p].objects[0];
        // A moved band starts at the top margin of its new page, and it keeps its stretched
        // height, as the next check shows.
        EXPECT_DOUBLE_EQ(o.rect.top(), 10);
        EXPECT_GT(o.rect.height(), 150);
        EXPECT_TRUE(o.text.startsWith(expected.at(int(p)))) << o.text.toStdString();
    }
}

TEST(ReportEngine, OverlaysLieUnderThePageUnlessPrintedOnTop)
{
    Report report;
    report.setTemplate(ReportTemplate::fromXml(QByteArray(R"(<report xmlns="urn:reportkit:1"><page name="P">
  <band kind="overlay" name="Unten" height="10"><memo name="Wasserzeichen">Entwurf</memo></band>
  <band kind="overlay" name="Oben" height="10" printOnTop="true"><memo name="Stempel">Bezahlt</memo></band>
  <band kind="reportTitle" name="T" height="10"><memo name="Titel">Rechnung</memo></band>
  <memo name="Lose">Seitenrand</memo>
 </page></report>)")));
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    QStringList order;
    for (const PreparedObject& o : report.prepared().pages[0].objects)
        order << o.name;
    // The loose memo stands last in the template but is drawn first. Then come the overlay below,
    // the title band and the overlay on top, so the order of the template does not decide the
    // drawing order between these groups.
    EXPECT_EQ(order, (QStringList{s("Lose"), s("Wasserzeichen"), s("Titel"), s("Stempel")}));
    EXPECT_TRUE(report.prepared().pages[0].objects.back().onTop);
}

TEST(PreparedReport, PagesAreSearchedClickedStrippedAndStoredInTheKitsOwnForm)
{
    InvoiceReport r;
    Report& report = r.report;
    // Accepts every function name without setting a result, because this test is about the
    // finished pages and not about the functions the fixture calls.
    report.events().userFunction = [](const QString&, const QVariantList&, QVariant*) { return true; };
    ASSERT_TRUE(report.prepare());

    // search continues after the last hit
    const SearchHit first = report.prepared().find(s("kehrung"));
    ASSERT_TRUE(first.found());
    EXPECT_EQ(first.page, 0);
    // Passing the first hit makes the search go on behind it. Page 0 holds the word once, so the
    // next hit is on page 1.
    const SearchHit second = report.prepared().find(s("kehrung"), first);
    EXPECT_EQ(second.page, 1);

    // a click on the rounded rectangle reaches the module with its text and class
    ObjectClick seen;
    report.events().objectClick = [&](const ObjectClick& click) {
        seen = click;
        return true;
    };
    // The point is in millimetres of the page, here (180, 24), and the page index counts from 0.
    // The result is what the handler returned.
    EXPECT_TRUE(report.clickAt(1, QPointF(20 + 160, 20 + 4)));
    EXPECT_EQ(seen.className, s("TFRRoundRectView"));
    EXPECT_EQ(seen.tag, QString());
    EXPECT_EQ(seen.page, 1);
    // Nothing lies at (5, 5), so the answer is false although the handler would return true for
    // any object.
    EXPECT_FALSE(report.clickAt(1, QPointF(5, 5)));

    // stored and read back: the same pages
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(report.prepared().saveToStream(buffer));
    // Writing has left the position at the end of the buffer; without going back to the start,
    // reading would find nothing.
    buffer.seek(0);
    const PreparedReport loaded = PreparedReport::fromStream(buffer);
    EXPECT_TRUE(loaded == report.prepared());

    // edited pages keep the edit
    PreparedReport edited = loaded;
    edited.pages[0].objects[0].text = s("Geändert");
    EXPECT_EQ(PreparedReport::fromXml(edited.toXml()).pages[0].objects[0].text, s("Geändert"));

    // Two documents that must be refused: one without the kit's namespace, and one in the right
    // namespace whose page has no width.
    EXPECT_THROW(PreparedReport::fromXml("<prepared/>"), TemplateError);
    EXPECT_THROW(PreparedReport::fromXml(QByteArray(
                     R"(<prepared xmlns="urn:reportkit:prepared:1"><page w="0" h="1"/></prepared>)")),
                 TemplateError);
}

TEST(PreparedReport, PicturesAndDescribedObjectsCanBeRemoved)
{
    PreparedPage page;
    PreparedObject memo;
    memo.name = s("Text");
    memo.description = s("DMS");
    PreparedObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = s("Logo");
    // The same picture is on the page twice, so a removal that stops at the first match would
    // leave one behind and fail the size check.
    page.objects = {memo, picture, picture};
    EXPECT_TRUE(page.removePictures());
    EXPECT_EQ(page.objects.size(), 1u);
    // The return value says whether anything was removed, so a second call on the same page gives
    // false.
    EXPECT_FALSE(page.removePictures());
    // Descriptions are compared with their letter case, unlike the names of variables or picture
    // streams.
    EXPECT_FALSE(page.removeByDescription(s("dms")));
    EXPECT_TRUE(page.removeByDescription(s("DMS")));
    EXPECT_TRUE(page.objects.empty());
}

TEST(ReportEngine, TheOlderGenerationHandsUserFunctionsTheirArgumentTexts)
{
    Report report;
    report.setTemplate(ReportTemplate::fromXml(QByteArray(R"(<report xmlns="urn:reportkit:1"><page name="P">
  <band kind="reportTitle" name="T"><memo name="M">Wert: [UF_Alt(1 + 2, 'b')]</memo></band>
 </page></report>)")));
    QVariantList seen;
    report.events().userFunction = [&](const QString& name, const QVariantList& args, QVariant* result) {
        if (name != s("UF_Alt")) return false;
        seen = args;
        *result = s("ok");
        return true;
    };
    report.setPassArgumentTexts(true);
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    // In this mode the function gets the source text of its arguments: "1 + 2" is not added up and
    // 'b' keeps its quotes. An empty third argument follows although the call has two.
    EXPECT_EQ(seen, (QVariantList{s("1 + 2"), s("'b'"), QString()}));
    EXPECT_EQ(report.prepared().pages[0].find(s("M"))->text, s("Wert: ok"));

    // the newer generation gets the values
    report.setPassArgumentTexts(false);
    ASSERT_TRUE(report.prepare());
    // The same call now delivers evaluated values, 3 and b without quotes, and no extra argument.
    // Handlers written for one mode cannot read the arguments of the other.
    EXPECT_EQ(seen, (QVariantList{qlonglong(3), s("b")}));
}

TEST(ReportEngine, PicturesComeFromAFieldAStreamOrTheTemplate)
{
    data::MemTable firm;
    firm.FieldDefs().Add(s("LOGO"), data::FieldType::Blob);
    // The field definitions must be complete before the data set is created, and the record can be
    // added only after that. The table is declared before the report, which keeps a pointer to it.
    firm.CreateDataSet();
    firm.AppendRecord({QByteArray("aus dem Feld")});
    Report report;
    report.setTemplate(ReportTemplate::fromXml(QByteArray(R"(<report xmlns="urn:reportkit:1"><page name="P">
  <band kind="reportTitle" name="T">
   <picture name="Feld" source="field" field="RSFirma.&quot;LOGO&quot;"/>
   <picture name="Strom" source="stream" stream="Unterschrift" description="LOADSTREAM"/>
   <picture name="Vorlage">YXVzIGRlciBWb3JsYWdl</picture>
   <picture name="Fehlt" source="field" field="RSFirma.BILD"/>
  </band>
 </page></report>)")));
    report.addDataSet(s("RSFirma"), &firm);
    // The stream is registered in lower case and the template asks for "Unterschrift", so stream
    // names must match without regard to case.
    report.setPictureStream(s("unterschrift"), QByteArray("aus dem Strom"));
    // The last picture names a field that the data set does not have. That ends the preparation
    // with an error naming the field, instead of leaving an empty picture.
    EXPECT_FALSE(report.prepare());
    EXPECT_TRUE(report.lastError().contains(s("BILD"))) << report.lastError().toStdString();

    // reportTemplate() gives access to the live template, so the faulty picture can be taken out
    // in place. This relies on it being the last object of the band.
    report.reportTemplate().pages[0].bands[0].objects.pop_back();
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    const PreparedPage& page = report.prepared().pages[0];
    EXPECT_EQ(page.find(s("Feld"))->picture, QByteArray("aus dem Feld"));
    EXPECT_EQ(page.find(s("Strom"))->picture, QByteArray("aus dem Strom"));
    EXPECT_EQ(page.find(s("Vorlage"))->picture, QByteArray("aus der Vorlage"));
}

TEST(ReportEngine, TwoPassesShareOneCompilationAndStartTheScriptsGlobalsAgain)
{
    PostingsReport r;
    Report& report = r.report;
    // "9 Zeilen": the line counter of the script starts at 0 for the kept pass
    const auto summary = [&] { return Texts(report.prepared().pages.back()).join(u'|'); };
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    EXPECT_EQ(report.compileCount(), 1);
    EXPECT_TRUE(summary().contains(u"9 Zeilen")) << summary().toStdString();

    // A component that keeps its compiled script compiles no more, whatever the number of passes.
    report.setScriptPreparedQuery([] { return true; });
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
        EXPECT_EQ(report.compileCount(), 1);
        EXPECT_TRUE(summary().contains(u"9 Zeilen")) << summary().toStdString();
    }
}

TEST(PreparedReport, TheMouseOverAnObjectAsksTheModule)
{
    InvoiceReport r;
    Report& report = r.report;
    report.events().userFunction = [](const QString&, const QVariantList&, QVariant*) { return true; };
    ASSERT_TRUE(report.prepare());
    EXPECT_FALSE(report.mouseOverAt(1, QPointF(20 + 160, 20 + 4))) << "no handler: no hand";
    ObjectClick seen;
    report.events().mouseOver = [&](const ObjectClick& object) {
        seen = object;
        // The answer depends on the modifier key, so the test can tell that mouseOverAt passes the
        // keys on and returns the handler's decision rather than a fixed value.
        return object.modifiers.testFlag(Qt::ControlModifier);
    };
    EXPECT_TRUE(report.mouseOverAt(1, QPointF(20 + 160, 20 + 4), Qt::ControlModifier));
    EXPECT_EQ(seen.className, s("TFRRoundRectView"));
    EXPECT_EQ(seen.page, 1);
    EXPECT_FALSE(report.mouseOverAt(1, QPointF(20 + 160, 20 + 4)));
    // Cleared so that the object seen before cannot hide a missing call. A page of -1 is the value
    // of a fresh ObjectClick and shows that the handler did not run.
    seen = {};
    EXPECT_FALSE(report.mouseOverAt(1, QPointF(5, 5), Qt::ControlModifier));
    EXPECT_EQ(seen.page, -1) << "nothing under the mouse: the module is not asked";
}

TEST(ReportEngine, ARecordThatMovesToTheNextPageMeetsItsUserFunctionsOnlyThere)
{
    // Two bands of 120 mm fit on an A4 page: every third posting starts a page. Its user function
    // must be called once, with the page it is printed on.
    auto postings = MakePostings();
    Report report;
    report.setTemplate(ReportTemplate::fromXml(QByteArray(R"(<report xmlns="urn:reportkit:1">
 <page name="P" margins="10,10,10,10">
  <band kind="masterData" name="D" dataSet="RS" height="120">
   <memo name="M" x="0" y="0" w="50" h="5">[UF_Seite(RS."TEXT", Page)]</memo>
  </band>
 </page></report>)")));
    report.addDataSet(s("RS"), postings.get());
    QList<QPair<QString, int>> calls;
    report.events().userFunction = [&](const QString& name, const QVariantList& args, QVariant* result) {
        if (name != s("UF_Seite")) return false;
        calls.append({args.value(0).toString(), args.value(1).toInt()});
        *result = args.value(1);
        return true;
    };
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    const auto& pages = report.prepared().pages;
    // Two bands take 240 of the 277 mm between the margins and a third would need 360. Nine
    // postings at two a page give five pages.
    ASSERT_EQ(pages.size(), 5u);
    QList<QPair<QString, int>> expected;
    postings->First();
    // The row counts from 0 and the page from 1: rows 0 and 1 belong to page 1, rows 2 and 3 to
    // page 2, and row 8 to page 5.
    for (int row = 0; !postings->Eof(); ++row, postings->Next())
        expected.append({postings->FieldByName(s("TEXT"))->AsString(), row / 2 + 1});
    EXPECT_EQ(calls, expected);
    // The function returned the page it was given, and this becomes the text of the memo.
    // Comparing it with the page that holds the memo shows that the band was evaluated after its
    // move, not before.
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PreparedObject& o : pages[p].objects)
            if (o.name == s("M")) EXPECT_EQ(o.text, QString::number(p + 1));
}
