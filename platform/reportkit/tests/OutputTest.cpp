// Outputs, checked with the PDF and picture tools of Debian: page size, metadata, texts, embedded
// fonts, PDF structure, the payment QR's bytes, printing a page range, the stored page image.
#include "platform/core/BuildPaths.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/tests/ReportKitTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportkit;
using namespace reportkit::testing;

namespace {

QString Tool(const QString& program, const QStringList& args, int* code = nullptr)
{
    return QString::fromUtf8(RunTool(program, args, code));
}

// The EPC payment QR text of the system's payment slips; "Müller" must reach the code as ISO 8859-1.
QString EpcText()
{
    return QStringLiteral("BCD\n002\n2\nSCT\nRZOOAT2L\nRauchfangkehrer Müller\nAT611904300234573201\nEUR123.45\n\n\nRechnung 2025/17");
}

struct PaymentReport
{
    Report report;
    PaymentReport()
    {
        report.setTemplate(LoadFixture("payment.rptx"));
        report.setVariable(s("Empfaenger"), s("Rauchfangkehrer Müller, Hauptstraße 1, 8010 Graz"));
        report.setVariable(s("Faellig"), s("31.03.2025"));
        report.setVariable(s("Bezahlt"), s("J"));
        report.setVariable(s("EpcText"), EpcText());
        report.setVariable(s("RechNr"), s("2025017"));
        report.setVariable(s("Codezeile"), s("0123456789< 000012345+ 12345678> 00000012345<"));
        QImage signature(60, 20, QImage::Format_RGB32);
        signature.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        signature.save(&buffer, "PNG");
        report.setPictureStream(s("Unterschrift"), png);
    }
};

} // namespace

TEST(ReportOutput, APdfOfTheGroupedListHasItsPagesTextsMetadataAndEmbeddedFonts)
{
    auto postings = MakePostings();
    Report report;
    report.setTemplate(LoadFixture("postings.rptx"));
    report.addDataSet(s("RSPosten"), postings.get());
    report.events().getValue = [](const QString&, QVariant* v) {
        *v = s("März");
        return true;
    };
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    QList<int> exported;
    report.events().progress = [&](ProgressType type, int page) {
        if (type == ProgressType::Exporting) exported << page;
    };

    QTemporaryDir dir;
    for (const bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        exported.clear();
        const QString pdf = dir.filePath(compress ? s("liste.pdf") : s("liste-offen.pdf"));
        PdfOptions options;
        options.title = s("Buchungsliste März");
        options.author = s("Rauchfangkehrer Müller");
        options.subject = s("kunde@example.at");
        options.keywords = s("Rechnung; März");
        options.compress = compress;
        ASSERT_TRUE(report.exportPdf(pdf, options)) << report.lastError().toStdString();
        EXPECT_EQ(exported, (QList<int>{1, 2, 3}));

        const QString info = Tool(s("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression(s("Pages:\\s+3\\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(s("595.276 x 841.89 pts (A4)"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(s("Title:\\s+Buchungsliste März\\n"))));
        EXPECT_TRUE(info.contains(QRegularExpression(s("Author:\\s+Rauchfangkehrer Müller\\n"))));
        EXPECT_TRUE(info.contains(QRegularExpression(s("Subject:\\s+kunde@example.at\\n"))));
        EXPECT_TRUE(info.contains(QRegularExpression(s("Keywords:\\s+Rechnung; März\\n"))));

        const QString page2 = Tool(s("pdftotext"), {s("-layout"), s("-f"), s("2"), s("-l"), s("2"), pdf, s("-")});
        EXPECT_TRUE(page2.contains(s("Summe Berger: 1.000.080,10"))) << page2.toStdString();
        EXPECT_TRUE(page2.contains(s("Seite 2 von 3"))) << page2.toStdString();
        EXPECT_TRUE(page2.contains(s("Überprüfung")));
        const QString page3 = Tool(s("pdftotext"), {s("-layout"), s("-f"), s("3"), s("-l"), s("3"), pdf, s("-")});
        EXPECT_TRUE(page3.contains(s("61,00")));
        EXPECT_TRUE(page3.contains(s("1.001.432,85")));

        // every font embedded
        const QStringList fonts = Tool(s("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GT(fonts.size(), 2);
        for (const QString& line : fonts.mid(2)) {
            const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            ASSERT_GE(columns.size(), 5);
            EXPECT_EQ(columns[columns.size() - 5], s("yes")) << line.toStdString();
        }

        int code = -1;
        const QString check = Tool(s("qpdf"), {s("--check"), pdf}, &code);
        EXPECT_EQ(code, 0) << check.toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().contains("/FlateDecode"), compress);
    }

    // a chosen set of pages, as the e-mail export writes one file per document
    const QString part = dir.filePath(s("teil.pdf"));
    PdfOptions options;
    options.pages = {1, 3};
    ASSERT_TRUE(report.exportPdf(part, options));
    EXPECT_TRUE(Tool(s("pdfinfo"), {part}).contains(QRegularExpression(s("Pages:\\s+2\\n"))));
    EXPECT_TRUE(Tool(s("pdftotext"), {s("-f"), s("2"), s("-l"), s("2"), part, s("-")}).contains(s("Seite 3 von 3")));
    options.pages = {4};
    EXPECT_FALSE(report.exportPdf(part, options));
    EXPECT_TRUE(report.lastError().contains(s("Seite 4")));
}

TEST(ReportOutput, ThePaymentQrDecodesToTheEpcTextByteForByteInLatin1)
{
    PaymentReport r;
    ASSERT_TRUE(r.report.prepare()) << r.report.lastError().toStdString();
    const PreparedPage& page = r.report.prepared().pages[0];
    const PreparedObject* qr = page.find(s("QR"));
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->text, EpcText());
    EXPECT_FALSE(page.find(s("Unterschrift"))->picture.isEmpty()) << "the stream fills the picture";
    EXPECT_EQ(page.find(s("Bezahlt"))->text, s("1"));
    EXPECT_TRUE(page.find(s("Hinweis"))->text.contains(s("<b>Bitte</b> bis 31.03.2025")));
    EXPECT_TRUE(page.find(s("Hinweis"))->text.contains(s("Hauptstraße")));
    // the overlay lies under the title's objects
    EXPECT_EQ(page.objects.front().name, s("Rahmen"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(s("zahlschein.pdf"));
    ASSERT_TRUE(r.report.exportPdf(pdf)) << r.report.lastError().toStdString();
    int code = -1;
    Tool(s("pdftoppm"), {s("-r"), s("200"), s("-png"), s("-singlefile"), pdf, dir.filePath(s("seite"))}, &code);
    ASSERT_EQ(code, 0);
    const QByteArray decoded =
        RunTool(s("zbarimg"), {s("--raw"), s("-q"), s("-Sqrcode.enable"), s("-Sbinary"), dir.filePath(s("seite.png"))}, &code);
    ASSERT_EQ(code, 0);
    QByteArray expected = EpcText().toLatin1();
    EXPECT_EQ(decoded.left(expected.size()), expected);
    EXPECT_TRUE(decoded.contains("M\xfcller"));
}

TEST(ReportOutput, PrintingPagesTwoToThreeOfFiveReportsProgressForThosePagesOnly)
{
    Report report;
    PreparedReport prepared;
    for (int i = 1; i <= 5; ++i) {
        PreparedPage page;
        PreparedObject text;
        text.name = s("Nr");
        text.text = QStringLiteral("Rechnungsseite %1").arg(i);
        text.rect = QRectF(20, 20, 100, 10);
        page.objects.push_back(text);
        prepared.pages.push_back(page);
    }
    report.setPrepared(prepared);
    QStringList seen;
    report.events().print = [&] { seen << s("print"); };
    report.events().progress = [&](ProgressType type, int page) { seen << QStringLiteral("%1:%2").arg(int(type)).arg(page); };
    report.events().afterPrint = [&] { seen << s("after"); };

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(s("druck.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    ASSERT_TRUE(report.print(printer)) << report.lastError().toStdString();
    EXPECT_EQ(seen, (QStringList{s("print"), s("2:2"), s("2:3"), s("after")}));
    const QString text = Tool(s("pdftotext"), {dir.filePath(s("druck.pdf")), s("-")});
    EXPECT_TRUE(text.contains(s("Rechnungsseite 2")));
    EXPECT_TRUE(text.contains(s("Rechnungsseite 3")));
    EXPECT_FALSE(text.contains(s("Rechnungsseite 1")));
    EXPECT_FALSE(text.contains(s("Rechnungsseite 4")));

    EXPECT_FALSE(report.print(printer, 4, 2));
}

TEST(ReportOutput, AStoredPreparedReportRendersTheSamePageImage)
{
    PaymentReport r;
    ASSERT_TRUE(r.report.prepare());
    QTemporaryDir dir;
    const QString stored = dir.filePath(s("Report.frp"));
    ASSERT_TRUE(r.report.prepared().saveToFile(stored));

    Report viewer;
    viewer.setPrepared(PreparedReport::fromFile(stored));
    const QString pdf = dir.filePath(s("wieder.pdf"));
    ASSERT_TRUE(viewer.exportPdf(pdf));
    int code = -1;
    Tool(s("pdftoppm"), {s("-r"), s("50"), s("-png"), s("-singlefile"), pdf, dir.filePath(s("bild"))}, &code);
    ASSERT_EQ(code, 0);
    const QImage actual = QImage(dir.filePath(s("bild.png"))).convertToFormat(QImage::Format_RGB32);
    const QString goldenPath = FixturePath("payment-page1.png");
    if (qEnvironmentVariableIsSet("RUVEXA_UPDATE_GOLDEN")) actual.save(goldenPath);
    const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << goldenPath.toStdString();
    ASSERT_EQ(actual.size(), golden.size());
    // anti-aliasing may differ a little between font versions: few pixels may differ clearly
    qint64 differing = 0;
    qint64 dark = 0;
    for (int y = 0; y < golden.height(); ++y)
        for (int x = 0; x < golden.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = golden.pixel(x, y);
            if (qGray(b) < 128) ++dark;
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 96)
                ++differing;
        }
    EXPECT_GT(dark, 500) << "the page shows something";
    EXPECT_LT(differing, golden.width() * golden.height() / 200) << differing << " pixels differ";

    // the page drawn straight into a picture shows the same things
    const QImage direct = RenderPageImage(viewer.prepared().pages[0], 50);
    EXPECT_NEAR(direct.width(), golden.width(), 1);
    EXPECT_NEAR(direct.height(), golden.height(), 1);
}
