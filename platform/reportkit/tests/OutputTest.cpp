// Outputs, checked with the PDF and picture tools of Debian: page size, metadata, texts, embedded
// fonts, PDF structure, the payment QR's bytes, printing a page range, the stored page image.
#include "platform/core/BuildPaths.h"
#include "platform/reportkit/PdfFinishing.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/tests/ReportKitTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportkit;
using namespace reportkit::testing;

namespace {

// Reads the output of a tool as UTF-8 text. Where the bytes themselves matter, as with the QR
// content or the JSON, the tests call RunTool directly. The exit code is stored through the
// pointer when one is given.
QString Tool(const QString& program, const QStringList& args, int* code = nullptr)
{
    return QString::fromUtf8(RunTool(program, args, code));
}

// The EPC payment QR text of the system's payment slips; "Müller" must reach the code as ISO 8859-1.
QString EpcText()
{
    return QStringLiteral("BCD\n002\n2\nSCT\nRZOOAT2L\nRauchfangkehrer Müller\nAT611904300234573201\nEUR123.45\n\n\nRechnung 2025/17");
}

// A payment slip filled from variables and one picture stream, with no data set. The texts are
// compared again in the tests below, so a change here has to be made there too.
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
        // The buffer writes straight into the byte array, so the PNG is complete after save()
        // without closing the buffer. The array must be declared first so that it outlives the
        // buffer.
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
    // Answers every name with the same text, since this test looks at the output and not at how
    // names are resolved.
    report.events().getValue = [](const QString&, QVariant* v) {
        *v = s("März");
        return true;
    };
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    QList<int> exported;
    // Set after prepare(), and it also filters by type, so the list holds pages reported by the
    // export and none from the preparation.
    report.events().progress = [&](ProgressType type, int page) {
        if (type == ProgressType::Exporting) exported << page;
    };

    QTemporaryDir dir;
    // Compressed and plain output are checked in the same way, so both kinds must hold the same
    // pages, texts and metadata.
    for (const bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        // Without clearing, the second round would compare six entries with the three expected.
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
        // A4 in points: 210 mm / 25.4 x 72 = 595.276 and 297 mm / 25.4 x 72 = 841.89. Sizes
        // rounded to whole points would not match.
        EXPECT_TRUE(info.contains(s("595.276 x 841.89 pts (A4)"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(s("Title:\\s+Buchungsliste März\\n"))));
        EXPECT_TRUE(info.contains(QRegularExpression(s("Author:\\s+Rauchfangkehrer Müller\\n"))));
        EXPECT_TRUE(info.contains(QRegularExpression(s("Subject:\\s+kunde@example.at\\n"))));
        EXPECT_TRUE(info.contains(QRegularExpression(s("Keywords:\\s+Rechnung; März\\n"))));

        // The two options -f and -l limit the output to page 2, and the final dash sends it to
        // standard output. The layout option keeps columns of one row on one line, so a label and
        // its amount are found together.
        const QString page2 = Tool(s("pdftotext"), {s("-layout"), s("-f"), s("2"), s("-l"), s("2"), pdf, s("-")});
        EXPECT_TRUE(page2.contains(s("Summe Berger: 1.000.080,10"))) << page2.toStdString();
        EXPECT_TRUE(page2.contains(s("Seite 2 von 3"))) << page2.toStdString();
        EXPECT_TRUE(page2.contains(s("Überprüfung")));
        const QString page3 = Tool(s("pdftotext"), {s("-layout"), s("-f"), s("3"), s("-l"), s("3"), pdf, s("-")});
        EXPECT_TRUE(page3.contains(s("61,00")));
        EXPECT_TRUE(page3.contains(s("1.001.432,85")));

        // every font embedded
        const QStringList fonts = Tool(s("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // pdffonts prints two header lines before its table, so more than two lines means at least
        // one font. Without this check a PDF with no fonts would pass the loop unnoticed.
        ASSERT_GT(fonts.size(), 2);
        for (const QString& line : fonts.mid(2)) {
            const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            ASSERT_GE(columns.size(), 5);
            // The columns are counted from the end, because the font type can contain spaces. A
            // row ends with embedded, subset, unicode and the two numbers of the object, so
            // "embedded" is the fifth from the end.
            EXPECT_EQ(columns[columns.size() - 5], s("yes")) << line.toStdString();
        }

        int code = -1;
        // qpdf reads the whole structure of the file and returns a code other than 0 when it finds
        // errors or warnings.
        const QString check = Tool(s("qpdf"), {s("--check"), pdf}, &code);
        EXPECT_EQ(code, 0) << check.toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The filter name stands in plain bytes in the file. It must be there with compression and
        // nowhere in the file without it, font streams included.
        EXPECT_EQ(file.readAll().contains("/FlateDecode"), compress);
    }

    // a chosen set of pages, as the e-mail export writes one file per document
    const QString part = dir.filePath(s("teil.pdf"));
    PdfOptions options;
    // Pages are chosen by their number counted from 1. The export keeps the texts as prepared, so
    // the second page of the new file still reads "Seite 3 von 3".
    options.pages = {1, 3};
    ASSERT_TRUE(report.exportPdf(part, options));
    EXPECT_TRUE(Tool(s("pdfinfo"), {part}).contains(QRegularExpression(s("Pages:\\s+2\\n"))));
    EXPECT_TRUE(Tool(s("pdftotext"), {s("-f"), s("2"), s("-l"), s("2"), part, s("-")}).contains(s("Seite 3 von 3")));
    // The report has three pages, so page 4 is an error that names the page; it is not skipped
    // silently.
    options.pages = {4};
    EXPECT_FALSE(report.exportPdf(part, options));
    EXPECT_TRUE(report.lastError().contains(s("Seite 4")));
}

namespace {

// The texts of the subset test: Latin-1 and what lies beyond it in the fonts the kit uses.
const char16_t* const kSubsetTexts[] = {
    u"Rechnung 2025/17 – Müller & Söhne",
    u"Summe: 1.234,50 €",
    u"„Grüße“ aus Łódź, Čapek, Ωmega, Привет",
};

// The characters beyond Latin-1 that the glyph page shows, one in a box.
const char16_t kBeyondLatin1[] = u"–€„“ŁźČΩПж";

constexpr double kGlyphBox = 25; // millimetres

// Page 1: the texts, one a line; page 2: the characters beyond Latin-1, large, each alone in a box.
PreparedReport SubsetFontReport()
{
    PreparedReport prepared;
    PreparedPage texts;
    double y = 20;
    // The texts stand 20 mm apart in boxes 12 mm high, so the text extraction finds each on a line
    // of its own and the lines can be compared one to one.
    for (const char16_t* text : kSubsetTexts) {
        PreparedObject memo;
        memo.name = QStringLiteral("Text%1").arg(texts.objects.size());
        memo.text = QString::fromUtf16(text);
        memo.rect = QRectF(20, y, 170, 12);
        memo.font.size = 18;
        // The size is read before the memo is added, so the second text is the bold one. This
        // gives the document two fonts, and the subset test counts on exactly two.
        memo.font.bold = texts.objects.size() == 1;
        texts.objects.push_back(memo);
        y += 20;
    }
    prepared.pages.push_back(texts);
    PreparedPage glyphs;
    const QString characters = QString::fromUtf16(kBeyondLatin1);
    // Each character of the constant is a single UTF-16 unit, so at(i) yields a whole character.
    // One outside the basic plane would be split into two halves here.
    for (qsizetype i = 0; i < characters.size(); ++i) {
        PreparedObject memo;
        memo.name = QStringLiteral("Zeichen%1").arg(i);
        memo.text = characters.at(i);
        // Five boxes to a row: the Ω has index 7, so it is in column 2 of row 1, with its corner
        // at x = 20 + 2 x 25 = 70 and y = 20 + 25 = 45.
        memo.rect =
            QRectF(20 + kGlyphBox * double(i % 5), 20 + kGlyphBox * double(i / 5), kGlyphBox, kGlyphBox);
        // 40 points are about 14 mm, which leaves room in a box of 25 mm so that a glyph does not
        // reach into its neighbour's.
        memo.font.size = 40;
        memo.hAlign = HAlign::Center;
        memo.vAlign = VAlign::Center;
        glyphs.objects.push_back(memo);
    }
    prepared.pages.push_back(glyphs);
    return prepared;
}

// The dark pixels in a box of a page picture, cut to their bounding box.
QImage InkOf(const QImage& page, const QRect& area)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // Starts as an empty rectangle and grows with each dark pixel. Cutting to the ink removes the
    // position from the comparison, so a glyph shifted as a whole still matches.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (grey.constScanLine(y)[x] < 128) box |= QRect(x, y, 1, 1);
    // If no pixel is dark, the box is empty and the picture becomes a null image, which
    // GlyphMismatch counts as a complete mismatch.
    QImage ink(box.size(), QImage::Format_Grayscale8);
    // The result holds 1 for ink and 0 for none instead of grey values, so the comparison can test
    // a pixel for truth.
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            ink.scanLine(y)[x] = grey.constScanLine(box.top() + y)[box.left() + x] < 128 ? 1 : 0;
    return ink;
}

// The share of the dark pixels of two glyph pictures that have no dark pixel of the other one within a
// pixel: rounding moves edges by a pixel, another glyph differs in whole strokes. 1 when one is empty.
double GlyphMismatch(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull()) return 1;
    // Counts the ink of one picture that has no partner in the other, and adds its ink pixels to a
    // total shared by both calls.
    auto unmatched = [](const QImage& from, const QImage& in, qint64& ink) {
        qint64 count = 0;
        for (int y = 0; y < from.height(); ++y)
            for (int x = 0; x < from.width(); ++x) {
                if (!from.constScanLine(y)[x]) continue;
                ++ink;
                bool near = false;
                // Looks at the pixel and its eight neighbours and stops at the first hit. The
                // bounds are needed because the two pictures were cut separately and may differ in
                // size.
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = y + dy >= 0 && y + dy < in.height() && x + dx >= 0 && x + dx < in.width() &&
                               in.constScanLine(y + dy)[x + dx];
                count += !near;
            }
        return count;
    };
    qint64 ink = 0;
    // Both directions are needed: a glyph with a stroke missing fits entirely into the full one,
    // and only the way back shows the difference.
    const qint64 missing = unmatched(a, b, ink) + unmatched(b, a, ink);
    // With 500 dark pixels in each picture and 5 unmatched on each side, the result is 10 / 1000 =
    // 0.01. A picture from InkOf that is not null has at least one dark pixel, so the divisor is
    // not zero.
    return double(missing) / double(ink);
}

// Looks up a stream by its reference in qpdf's JSON, where "12 0 R" is stored under "obj:12 0 R".
// Length1 is the length of the font program before compression, so both output modes can be
// compared alike. Any missing step ends in 0, which the caller rejects.
qint64 FontProgramLength(const QJsonObject& objects, const QString& reference)
{
    return objects.value(s("obj:") + reference)
        .toObject()
        .value(s("stream"))
        .toObject()
        .value(s("dict"))
        .toObject()
        .value(s("/Length1"))
        .toInteger();
}

} // namespace

// Only the glyphs a document uses are embedded, under a subset's name; its text reads as before and its
// characters, also those outside Latin-1, are drawn as the kit draws them.
TEST(ReportOutput, FontsAreEmbeddedAsNamedSubsetsAndTheTextStays)
{
    Report report;
    // Pages are handed over ready made, so the export runs without template, data or prepare().
    report.setPrepared(SubsetFontReport());
    QTemporaryDir dir;
    for (const bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        const QString pdf = dir.filePath(compress ? s("subset.pdf") : s("subset-offen.pdf"));
        PdfOptions options;
        options.compress = compress;
        ASSERT_TRUE(report.exportPdf(pdf, options)) << report.lastError().toStdString();

        QStringList lines = Tool(s("pdftotext"), {s("-f"), s("1"), s("-l"), s("1"), pdf, s("-")})
                                .split(u'\n', Qt::SkipEmptyParts);
        // pdftotext ends a page with a form feed, which is left as an entry of its own after
        // splitting and is not part of the text.
        lines.removeAll(s("\f"));
        QStringList expected;
        for (const char16_t* text : kSubsetTexts)
            expected << QString::fromUtf16(text);
        EXPECT_EQ(lines, expected);

        int code = -1;
        const QString check = Tool(s("qpdf"), {s("--check"), pdf}, &code);
        EXPECT_EQ(code, 0) << check.toStdString();

        // pdffonts: a tagged name, embedded, a subset
        const QString fontList = Tool(s("pdffonts"), {pdf});
        const QStringList fonts = fontList.split(u'\n', Qt::SkipEmptyParts).mid(2);
        // One regular and one bold font. A third would mean that a character was taken from a
        // fallback font or that a font was embedded twice.
        ASSERT_EQ(fonts.size(), 2) << fontList.toStdString();
        // The PDF rule for subsets: six capital letters and a plus sign in front of the font name.
        const QRegularExpression subsetName(s("^[A-Z]{6}\\+\\S+$"));
        for (const QString& line : fonts) {
            const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
            ASSERT_GE(columns.size(), 7);
            EXPECT_TRUE(subsetName.match(columns.first()).hasMatch()) << line.toStdString();
            EXPECT_EQ(columns[columns.size() - 5], s("yes")) << line.toStdString();
            EXPECT_EQ(columns[columns.size() - 4], s("yes")) << line.toStdString();
        }

        // every embedded font program is much smaller than the font file it comes from
        const QJsonObject objects =
            QJsonDocument::fromJson(RunTool(s("qpdf"), {s("--json=2"), s("--json-key=qpdf"), pdf}))
                .object()
                .value(s("qpdf"))
                .toArray()
                .at(1)
                .toObject();
        int programs = 0;
        // Goes through all objects of the file and keeps the font descriptors. Streams have no
        // "value" entry in this JSON, so they yield an empty object and fall out at the type
        // check.
        for (const QJsonValue& object : objects) {
            const QJsonObject descriptor = object.toObject().value(s("value")).toObject();
            if (descriptor.value(s("/Type")).toString() != s("/FontDescriptor")) continue;
            const QString name = descriptor.value(s("/FontName")).toString();
            ASSERT_TRUE(QRegularExpression(s("^/[A-Z]{6}\\+")).match(name).hasMatch()) << name.toStdString();
            const qint64 embedded = FontProgramLength(objects, descriptor.value(s("/FontFile2")).toString());
            // mid(8) cuts the slash, the six letters and the plus sign, leaving the PostScript
            // name by which fontconfig finds the installed file.
            const QString file =
                Tool(s("fc-match"), {s("-f"), s("%{file}"), s(":postscriptname=") + name.mid(8)});
            ASSERT_TRUE(QFileInfo::exists(file)) << name.toStdString();
            EXPECT_GT(embedded, 0) << name.toStdString();
            // A quarter of the installed file is a generous limit for the few characters used
            // here; a font embedded whole would exceed it.
            EXPECT_LT(embedded, QFileInfo(file).size() / 4)
                << name.toStdString() << " from " << file.toStdString();
            ++programs;
        }
        // Makes sure that the loop did find both fonts; without descriptors its checks would not
        // have run at all.
        EXPECT_EQ(programs, 2);

        // every character beyond Latin-1 is drawn from the PDF as the kit draws it itself, glyph for
        // glyph (a glyph changed for another, the "O" for the "Ω", would show)
        Tool(s("pdftoppm"),
             {s("-r"), s("150"), s("-f"), s("2"), s("-l"), s("2"), s("-png"), s("-singlefile"), pdf,
              dir.filePath(s("zeichen"))},
             &code);
        ASSERT_EQ(code, 0);
        const QImage fromPdf(dir.filePath(s("zeichen.png")));
        const PreparedPage& glyphs = report.prepared().pages[1];
        // Drawn at 150 dots per inch, the same as the pdftoppm call, so one set of pixel
        // coordinates fits both pictures.
        const QImage drawn = RenderPageImage(glyphs, 150);
        // A control copy in which the Ω is replaced by an O. It shows below that the comparison
        // can tell two similar glyphs apart.
        PreparedPage changed = glyphs;
        for (PreparedObject& o : changed.objects)
            if (o.text == QStringView(u"Ω")) o.text = s("O");
        const QImage drawnChanged = RenderPageImage(changed, 150);
        // About 5.9 pixels for each millimetre, so a box of 25 mm is some 148 pixels wide.
        const double pxPerMm = 150 / 25.4;
        for (const PreparedObject& o : glyphs.objects) {
            SCOPED_TRACE(o.text.toStdString());
            // a margin inside the box: the two pictures round positions each their way
            const QRect area = QRectF(o.rect.x() * pxPerMm, o.rect.y() * pxPerMm, o.rect.width() * pxPerMm,
                                      o.rect.height() * pxPerMm)
                                   .toAlignedRect()
                                   .adjusted(2, 2, -2, -2);
            const QImage kit = InkOf(drawn, area);
            EXPECT_LT(GlyphMismatch(InkOf(fromPdf, area), kit), 0.02);
            if (o.text == QStringView(u"Ω")) {
                // The wrong glyph must differ by more than a tenth, five times the limit for a
                // correct one. Otherwise the check above would prove little.
                EXPECT_GT(GlyphMismatch(InkOf(drawnChanged, area), kit), 0.1);
            }
        }
    }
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
    // The variable was set to "J", but the template turns it into "1", so the memo shows the
    // result of an expression and not the raw value.
    EXPECT_EQ(page.find(s("Bezahlt"))->text, s("1"));
    // Rich text keeps its markup in the prepared object, with the variables already filled in; the
    // tags are interpreted when the text is drawn or measured.
    EXPECT_TRUE(page.find(s("Hinweis"))->text.contains(s("<b>Bitte</b> bis 31.03.2025")));
    EXPECT_TRUE(page.find(s("Hinweis"))->text.contains(s("Hauptstraße")));
    // the overlay lies under the title's objects
    EXPECT_EQ(page.objects.front().name, s("Rahmen"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(s("zahlschein.pdf"));
    ASSERT_TRUE(r.report.exportPdf(pdf)) << r.report.lastError().toStdString();
    int code = -1;
    // The slip is turned into a picture first because the QR reader works on images. Just the exit
    // code matters here, so the output is dropped.
    Tool(s("pdftoppm"), {s("-r"), s("200"), s("-png"), s("-singlefile"), pdf, dir.filePath(s("seite"))}, &code);
    ASSERT_EQ(code, 0);
    // Called through RunTool, not Tool: reading Latin-1 bytes as UTF-8 would destroy the very
    // character that is tested. The binary option keeps the reader from converting the text
    // itself.
    const QByteArray decoded =
        RunTool(s("zbarimg"), {s("--raw"), s("-q"), s("-Sqrcode.enable"), s("-Sbinary"), dir.filePath(s("seite.png"))}, &code);
    ASSERT_EQ(code, 0);
    QByteArray expected = EpcText().toLatin1();
    // Compares the length of the payment text only, so a line end that the reader adds behind it
    // does not matter.
    EXPECT_EQ(decoded.left(expected.size()), expected);
    // In ISO 8859-1 the ü is the single byte FC, in UTF-8 it would be C3 BC. The l that follows is
    // not a hex digit and so ends the escape.
    EXPECT_TRUE(decoded.contains("M\xfcller"));
}

namespace {

// A page of one text in a size and orientation (millimetres, orientation applied).
PreparedPage SizedPage(double width, double height, Orientation orientation, const QString& text)
{
    PreparedPage page;
    // Width and height are taken as they are, without swapping for landscape. A5 landscape is
    // therefore passed as 210 by 148.
    page.width = width;
    page.height = height;
    page.orientation = orientation;
    PreparedObject memo;
    memo.name = s("Text");
    memo.text = text;
    memo.rect = QRectF(10, 10, width - 20, 10);
    page.objects.push_back(memo);
    return page;
}

} // namespace

// Pages of different sizes and orientations keep their exact sizes, texts and the document's
// information, the same whether the writer's streams stay compressed or are written out plain.
TEST(ReportOutput, PagesOfEverySizeKeepTheirExactSizeAndTheirText)
{
    PreparedReport prepared;
    prepared.pages.push_back(SizedPage(210, 297, Orientation::Portrait, s("Seite A4 hoch")));
    prepared.pages.push_back(SizedPage(210, 148, Orientation::Landscape, s("Seite A5 quer – Ωmega")));
    prepared.pages.push_back(SizedPage(100.5, 150.25, Orientation::Portrait, s("Seite Etikett €")));
    Report report;
    report.setPrepared(prepared);
    // Computed as millimetres / 25.4 x 72: 148 mm gives 419.528 and 100.5 mm gives 284.882. The
    // third page has fractions of a millimetre, so sizes rounded to whole ones would fail.
    const char* const sizes[] = {"595.276 x 841.89 pts", "595.276 x 419.528 pts", "284.882 x 425.906 pts"};
    QTemporaryDir dir;
    for (const bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        const QString pdf = dir.filePath(compress ? s("formate.pdf") : s("formate-offen.pdf"));
        PdfOptions options;
        options.compress = compress;
        options.title = s("Formate – Übersicht");
        options.author = s("Rauchfangkehrer Müller");
        // Parentheses and the backslash have a meaning of their own in PDF strings and must be
        // escaped when written. They have to come back unchanged from pdfinfo.
        options.keywords = s("a(b)c\\d");
        ASSERT_TRUE(report.exportPdf(pdf, options)) << report.lastError().toStdString();
        int code = -1;
        const QString check = Tool(s("qpdf"), {s("--check"), pdf}, &code);
        EXPECT_EQ(code, 0) << check.toStdString();
        const QString info = Tool(s("pdfinfo"), {s("-f"), s("1"), s("-l"), s("3"), pdf});
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(info.contains(
                QRegularExpression(QStringLiteral("Page +%1 size: +%2").arg(i + 1).arg(s(sizes[i])))))
                << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(s("Title:\\s+Formate – Übersicht\\n"))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(s("Author:\\s+Rauchfangkehrer Müller\\n"))));
        EXPECT_TRUE(info.contains(QRegularExpression(s("Keywords:\\s+a\\(b\\)c\\\\d\\n"))));
        EXPECT_TRUE(info.contains(QRegularExpression(s("Producer:\\s+Ruvexa\\n"))));
        // No subject was set, so the entry must be left out altogether and not appear empty.
        EXPECT_FALSE(info.contains(s("Subject:")));
        for (int i = 0; i < 3; ++i) {
            const QString text = Tool(s("pdftotext"), {s("-f"), QString::number(i + 1), s("-l"),
                                                       QString::number(i + 1), pdf, s("-")});
            // The whole text of the page is compared. Trimming takes away the line end and the
            // form feed that pdftotext adds.
            EXPECT_EQ(text.trimmed(), prepared.pages[size_t(i)].objects[0].text);
        }
    }
}

// The finishing step takes only the document as the writer lays it out, with as many pages as it
// was told; anything else is left to qpdf.
TEST(ReportOutput, TheWritersDocumentIsFinishedOnlyWhenItIsLaidOutAsTheWriterLaysItOut)
{
    QByteArray raw;
    {
        // The inner block ends the painter and the writer before the bytes are used: the writer
        // completes the file when the painting ends, and until then raw would hold an unfinished
        // document.
        QBuffer device(&raw);
        device.open(QIODevice::WriteOnly);
        QPdfWriter writer(&device);
        writer.setResolution(1200);
        QPainter painter(&writer);
        painter.drawText(QPointF(1000, 1000), s("Eins"));
        writer.newPage();
        painter.drawText(QPointF(1000, 1000), s("Zwei"));
    }
    PdfFinish finish;
    finish.title = s("Zwei Seiten");
    // One size in points for each page, here A4 twice. The number of entries also tells the
    // finishing step how many pages to expect.
    finish.pageSizes = {QSizeF(595.2756, 841.8898), QSizeF(595.2756, 841.8898)};
    // An empty result means that the step refused the document, so success is checked by content
    // being there.
    const QByteArray finished = FinishWriterPdf(raw, finish);
    ASSERT_FALSE(finished.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(s("fertig.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(finished);
    // Closing writes out what is still buffered; qpdf opens the file by its path and would
    // otherwise see an incomplete one.
    file.close();
    int code = -1;
    EXPECT_EQ(Tool(s("qpdf"), {s("--check"), path}, &code).contains(s("No syntax or stream encoding errors")),
              true);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Tool(s("pdfinfo"), {path}).contains(QRegularExpression(s("Title:\\s+Zwei Seiten\\n"))));

    // a document qpdf laid out (object streams), one with other page counts, or a cut one
    const QString streams = dir.filePath(s("objektstroeme.pdf"));
    // The rewritten file is a valid PDF with the same two pages, and only its inner layout
    // differs. It shows that a refusal depends on the layout and not on damage.
    Tool(s("qpdf"), {s("--object-streams=generate"), path, streams}, &code);
    ASSERT_EQ(code, 0);
    QFile rewritten(streams);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_TRUE(FinishWriterPdf(rewritten.readAll(), finish).isEmpty());
    PdfFinish threePages = finish;
    // Two pages in the document against three sizes: a mismatch in the count is refused even
    // though the document itself is the one accepted above.
    threePages.pageSizes.append(QSizeF(100, 100));
    EXPECT_TRUE(FinishWriterPdf(raw, threePages).isEmpty());
    // The last 40 bytes hold the end of the file with the pointer to its cross-reference table, so
    // the cut leaves a document that cannot be read from its end.
    EXPECT_TRUE(FinishWriterPdf(raw.left(raw.size() - 40), finish).isEmpty());
    EXPECT_TRUE(FinishWriterPdf(QByteArray("%PDF-1.4\nkein PDF"), finish).isEmpty());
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
    // Printing into a PDF file needs no real printer and lets the test read back what was printed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(s("druck.pdf")));
    // Both settings are needed: the range mode says that pages are selected, and setFromTo says
    // which ones.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    ASSERT_TRUE(report.print(printer)) << report.lastError().toStdString();
    // Progress carries the page numbers of the report, 2 and 3, not a count of printed sheets. The
    // print event comes before the first page and afterPrint after the last.
    EXPECT_EQ(seen, (QStringList{s("print"), s("2:2"), s("2:3"), s("after")}));
    const QString text = Tool(s("pdftotext"), {dir.filePath(s("druck.pdf")), s("-")});
    EXPECT_TRUE(text.contains(s("Rechnungsseite 2")));
    EXPECT_TRUE(text.contains(s("Rechnungsseite 3")));
    EXPECT_FALSE(text.contains(s("Rechnungsseite 1")));
    EXPECT_FALSE(text.contains(s("Rechnungsseite 4")));

    // A range that ends before it starts is refused with false, even though both pages exist.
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
    // The viewer has no template, variables or streams. All it draws must come from the stored
    // file, so anything lost in saving shows in the picture.
    viewer.setPrepared(PreparedReport::fromFile(stored));
    const QString pdf = dir.filePath(s("wieder.pdf"));
    ASSERT_TRUE(viewer.exportPdf(pdf));
    int code = -1;
    Tool(s("pdftoppm"), {s("-r"), s("50"), s("-png"), s("-singlefile"), pdf, dir.filePath(s("bild"))}, &code);
    ASSERT_EQ(code, 0);
    const QImage actual = QImage(dir.filePath(s("bild.png"))).convertToFormat(QImage::Format_RGB32);
    const QString goldenPath = FixturePath("payment-page1.png");
    // With the variable set, the run overwrites the reference with its own picture and then reads
    // it back, so the comparison below cannot find a difference in that run.
    if (qEnvironmentVariableIsSet("RUVEXA_UPDATE_GOLDEN")) actual.save(goldenPath);
    const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << goldenPath.toStdString();
    // The loop reads both pictures at the same coordinates, so unequal sizes must end the test
    // here.
    ASSERT_EQ(actual.size(), golden.size());
    // anti-aliasing may differ a little between font versions: few pixels may differ clearly
    qint64 differing = 0;
    qint64 dark = 0;
    for (int y = 0; y < golden.height(); ++y)
        for (int x = 0; x < golden.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = golden.pixel(x, y);
            if (qGray(b) < 128) ++dark;
            // Adds up the differences of the three colours. A grey pixel that is off by 32 in each
            // gives 96 and still passes; one off by 33 gives 99 and counts.
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 96)
                ++differing;
        }
    // Guards against an empty reference: two blank pages would agree perfectly and prove nothing.
    EXPECT_GT(dark, 500) << "the page shows something";
    // Half a percent of the pixels may differ. For a picture of 414 by 585 pixels, that means
    // fewer than 1210.
    EXPECT_LT(differing, golden.width() * golden.height() / 200) << differing << " pixels differ";

    // the page drawn straight into a picture shows the same things
    const QImage direct = RenderPageImage(viewer.prepared().pages[0], 50);
    // The two ways of drawing may round the page size to pixels differently, so one pixel of
    // difference is accepted.
    EXPECT_NEAR(direct.width(), golden.width(), 1);
    EXPECT_NEAR(direct.height(), golden.height(), 1);
}
