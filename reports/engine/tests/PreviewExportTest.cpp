// Splitting prepared pages into one PDF per document: the scan of the marker memos, the grouping and
// the written files, read back with pdfinfo and pdftotext.
#include "reports/engine/PreviewExport.h"
#include "reports/engine/tests/PreviewTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace previewtesting;

namespace {

struct ScanCase
{
    const char* name;
    std::vector<PageMarks> pages;
    int mask;
    // per expected file: file name, page texts in order, title, author, subject
    struct File
    {
        const char* fileName;
        QStringList pageTexts;
        const char* title;
        const char* author;
        const char* subject;
    };
    std::vector<File> files;
};

class PageScanTest : public ::testing::TestWithParam<ScanCase>
{};

} // namespace

TEST_P(PageScanTest, WritesOneFilePerDocument)
{
    const ScanCase& c = GetParam();
    const reportkit::PreparedReport report = MarkedPages(c.pages);
    TPreviewScan scan;
    ScanPages(report, true, c.mask, scan);
    QTemporaryDir dir;
    const QStringList files = ExportDocuments(report, scan, dir.path(), 3, true);
    ASSERT_EQ(files.size(), int(c.files.size()));
    for (size_t i = 0; i < c.files.size(); ++i) {
        const auto& want = c.files[i];
        EXPECT_EQ(files[int(i)], dir.path() + u'/' + QString::fromUtf8(want.fileName));
        const PdfInfo info = ReadPdfInfo(files[int(i)]);
        EXPECT_EQ(info.pages, want.pageTexts.size());
        EXPECT_EQ(info.title, QString::fromUtf8(want.title));
        EXPECT_EQ(info.author, QString::fromUtf8(want.author));
        EXPECT_EQ(info.subject, QString::fromUtf8(want.subject));
        EXPECT_EQ(PdfPageTexts(files[int(i)]), want.pageTexts);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageScanTest,
    ::testing::Values(
        ScanCase{"UnmarkedPagesBelongToTheDocumentBefore",
                 {{"1:Aigner:aigner@example.at", "Rechnung 1;Rauchfangkehrer Huber"}, {}, {}, {},
                  {"1:Berger:berger@example.at", "Rechnung 2;Rauchfangkehrer Huber"}},
                 255,
                 {{"Aigner.pdf", {"Seite 1", "Seite 2", "Seite 3", "Seite 4"}, "Rechnung 1", "Rauchfangkehrer Huber",
                   "aigner@example.at"},
                  {"Berger.pdf", {"Seite 5"}, "Rechnung 2", "Rauchfangkehrer Huber", "berger@example.at"}}},
        ScanCase{"PermissionOutsideTheMaskGivesNoFile", {{"2:Aigner:aigner@example.at", "R1;Huber"}, {}}, 1, {}},
        ScanCase{"PermissionInsideTheMaskGivesAFile",
                 {{"2:Aigner:aigner@example.at", "R1;Huber"}, {}},
                 3,
                 {{"Aigner.pdf", {"Seite 1", "Seite 2"}, "R1", "Huber", "aigner@example.at"}}},
        ScanCase{"SameFileNameAndAddressMerge",
                 {{"1:Aigner:a@example.at", "R1;Huber"}, {"1:Berger:b@example.at", "R2;Huber"},
                  {"1:Aigner:a@example.at", "R3;Huber"}},
                 255,
                 {{"Aigner.pdf", {"Seite 1", "Seite 3"}, "R3", "Huber", "a@example.at"},
                  {"Berger.pdf", {"Seite 2"}, "R2", "Huber", "b@example.at"}}},
        ScanCase{"ShortOrUnreadableMarksEndTheDocument",
                 {{"1:Aigner:a@example.at", "R1;Huber"}, {"1:Aigner"}, {}, {"x:Berger:b@example.at"}},
                 255,
                 {{"Aigner.pdf", {"Seite 1"}, "R1", "Huber", "a@example.at"}}},
        ScanCase{"FileNamesKeepOnlyValidCharacters",
                 {{"1:Re 12/2025 Müller*:m@example.at", "R1;Huber"}},
                 255,
                 {{"Re 12_2025 Müller_.pdf", {"Seite 1"}, "R1", "Huber", "m@example.at"}}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(PageScan, InfoTextsWithTwoPiecesKeepTheInfoLinesAndFivePiecesFillSixLines)
{
    TPreviewScan scan;
    ScanPages(MarkedPages({{"1:A:a@x.at", "T;A;eins; zwei ;drei"}}), true, 255, scan);
    EXPECT_EQ(scan.InfoLines, s("eins\r\nzwei\r\ndrei\r\n\r\n\r\n\r\n"));
    ScanPages(MarkedPages({{"1:A:a@x.at", "T;A;eins"}, {"1:B:b@x.at", "T2;A2"}}), true, 255, scan);
    EXPECT_EQ(scan.InfoLines, s("eins\r\n\r\n\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(scan.Title, s("T2"));
}

TEST(PageScan, MailTextsAndSyntaxGoIntoTheKeywordsOfTheirOwnFileOnly)
{
    PageMarks a{"1:Aigner:a@x.at:Sehr geehrte Frau Aigner:Ihre Rechnung", "Rechnung A;Huber;Zeile A"};
    a.syntax = "SYNTAX-A";
    PageMarks b{"1:Berger:b@x.at", "Rechnung B;Huber B"};
    TPreviewScan scan;
    const reportkit::PreparedReport report = MarkedPages({a, b});
    ScanPages(report, true, 255, scan);
    ASSERT_EQ(scan.Count(), 2);
    EXPECT_EQ(scan.MailTexts.GetValue(s("Aigner:a@x.at")).toString(),
              s("Zeile A\r\n\r\n\r\n\r\n\r\n\r\n\r\nSehr geehrte Frau Aigner\r\nIhre Rechnung"));
    EXPECT_TRUE(scan.MailTexts.GetValue(s("Berger:b@x.at")).isNull());

    QTemporaryDir dir;
    const QStringList files = ExportDocuments(report, scan, dir.path(), 3, true);
    const PdfInfo infoA = ReadPdfInfo(files[0]);
    const PdfInfo infoB = ReadPdfInfo(files[1]);
    EXPECT_EQ(infoA.title, s("Rechnung A"));
    EXPECT_TRUE(infoA.keywords.startsWith(s("Zeile A"))) << infoA.keywords.toStdString();
    EXPECT_TRUE(infoA.raw.contains(s("SYNTAX-A")));
    // the second customer's file carries nothing of the first customer's
    EXPECT_EQ(infoB.title, s("Rechnung B"));
    EXPECT_EQ(infoB.author, s("Huber B"));
    EXPECT_EQ(infoB.keywords, QString());
    EXPECT_FALSE(infoB.raw.contains(s("Aigner")));
}

TEST(PageScan, WithoutTheMailFlagPdfInfoNamesTheFiles)
{
    PageMarks first;
    first.pdfInfo = "DateiName=RE-2025-17\r\nTitel=Rechnung 17\r\nAutor=Huber";
    PageMarks second;
    second.pdfInfo = "DateiName=RE-2025-18\r\nTitel=Rechnung 18\r\nAutor=";
    TPreviewScan scan;
    const reportkit::PreparedReport report = MarkedPages({first, {}, second});
    ScanPages(report, false, 255, scan);
    ASSERT_EQ(scan.Count(), 2);
    EXPECT_EQ(scan.Key(0), s("RE-2025-17:"));
    EXPECT_EQ(scan.Pages.GetValue(s("RE-2025-17:")).toString(), s("1,2"));
    // an empty author keeps the one before, a title is always the page's own
    EXPECT_EQ(scan.AuthorOf(s("RE-2025-18:")), s("Huber"));
    EXPECT_EQ(scan.TitleOf(s("RE-2025-18:")), s("Rechnung 18"));
    QTemporaryDir dir;
    const QStringList files = ExportDocuments(report, scan, dir.path(), 3, false);
    EXPECT_EQ(ReadPdfInfo(files[1]).subject, QString());
}

TEST(PdfExportObject, FlagsChooseCompressionAndEveryRunStartsEmpty)
{
    const struct
    {
        int flags;
        bool engineExport;
        bool compress;
    } cases[] = {{3, true, true}, {0, false, true}, {4, false, false}, {6, true, false}, {7, true, false}};
    for (const auto& c : cases) {
        const TPdfExport pdf = CreatePdfExport(c.flags);
        EXPECT_EQ(pdf.EngineExport, c.engineExport) << c.flags;
        EXPECT_EQ(pdf.Options.compress, c.compress) << c.flags;
        EXPECT_TRUE(pdf.Options.pages.isEmpty());
        EXPECT_TRUE(pdf.Options.keywords.isEmpty());
        EXPECT_TRUE(pdf.Options.creator.isEmpty());
    }
    TPdfExport pdf = CreatePdfExport(3);
    DescribePdf(pdf, s("T"), s("S"), s("A"), s("  Mail\r\n"), s("Syntax  "));
    EXPECT_EQ(pdf.Options.keywords, s("Mail\r\n\r\nSyntax"));
    DescribePdf(pdf, s("T2"), s("S2"), s("A2"), QString(), s("Syntax"));
    EXPECT_EQ(pdf.Options.keywords, QString());
}
