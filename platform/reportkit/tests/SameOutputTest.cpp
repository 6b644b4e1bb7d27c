// Prepared pages and drawn PDF pages of the fixtures, compared with the references under
// tests/data/golden: the band engine and the renderer are tuned for speed, and what a clerk gets must
// not move by a glyph. RUVEXA_WRITE_GOLDEN=1 writes the references anew (after a change that is meant).
#include "platform/core/BuildPaths.h"
#include "platform/core/Currency.h"
#include "platform/data/MemTable.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/tests/ReportKitTestSupport.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace reportkit;
using namespace reportkit::testing;

namespace {

// Leads into the source tree, so a run that writes references changes the files there and not
// copies in a build folder.
QString GoldenPath(const QString& name)
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/platform/reportkit/tests/data/golden/") + name;
}

// Compares with the stored reference, or stores it when asked to.
void ExpectGolden(const QString& name, const QByteArray& actual)
{
    QFile file(GoldenPath(name));
    // Only the value 1 switches to writing; an unset or non-numeric variable reads as 0 and
    // compares. A writing run checks nothing against the old reference.
    if (qEnvironmentVariableIntValue("RUVEXA_WRITE_GOLDEN") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        file.write(actual);
        return;
    }
    // ASSERT_TRUE leaves only this function. A missing reference is recorded as a failure, but the
    // calling test goes on to its next comparison.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray expected = file.readAll();
    if (expected == actual) return;
    // the first differing line says more than two large texts
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    qsizetype line = 0;
    while (line < a.size() && line < e.size() && a[line] == e[line])
        ++line;
    ADD_FAILURE() << name.toStdString() << " differs at line " << line + 1
                  << ":\n  expected: " << e.value(line).toStdString()
                  << "\n  actual:   " << a.value(line).toStdString();
}

// The page contents of a PDF as qpdf shows them uncompressed, page after page: every glyph, position,
// font switch, line and picture placement the writer drew.
QByteArray PageContents(const QString& pdf, const QString& scratch)
{
    int code = -1;
    RunTool(QStringLiteral("qpdf"),
            {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, scratch}, &code);
    EXPECT_EQ(code, 0);
    QFile file(scratch);
    // An unreadable result gives empty contents, which then go into the comparison with the
    // reference.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray qdf = file.readAll();
    QByteArray out;
    // In its QDF form qpdf puts this remark before a page's content stream, which makes the pages
    // findable by plain text search. Searching on from at + 1 steps past the current remark.
    for (qsizetype at = qdf.indexOf("%% Contents for page "); at >= 0;
         at = qdf.indexOf("%% Contents for page ", at + 1)) {
        const qsizetype start = qdf.indexOf("stream\n", at);
        const qsizetype end = qdf.indexOf("endstream", start);
        if (start < 0 || end < 0) break;
        // Keeps the remark with its line break, so the pages stay told apart in the reference.
        out += qdf.mid(at, qdf.indexOf('\n', at) - at + 1);
        // The 7 is the length of "stream" plus its line break. With start at 100 and end at 150,
        // the 43 bytes from 107 to 149 are taken, without either keyword.
        out += qdf.mid(start + 7, end - start - 7);
    }
    return out;
}

// One report to compare. The name is the stem of both reference files, so renaming a case means
// renaming or rewriting its references.
struct GoldenCase
{
    const char* name;
    std::function<void(Report&)> setUp;
};

} // namespace

// Each case fills a fresh Report, compares the prepared pages as XML and then exports the same
// report to PDF and compares what is drawn. A difference in the first but not the second points
// away from the renderer, and the other way round.
TEST(ReportSameOutput, PreparedPagesAndPdfPagesOfTheFixturesStayAsTheyWere)
{
    auto postings = MakePostings();
    InvoiceTables invoices = MakeInvoices();
    QImage signature(60, 20, QImage::Format_RGB32);
    signature.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    // QBuffer has to be open before save() can write to it. The PNG lands in png, which the
    // payment case reads later by reference.
    buffer.open(QIODevice::WriteOnly);
    signature.save(&buffer, "PNG");

    // invoices longer than a page: lines that do not fit move on, the page footer counts both passes' pages
    data::MemTable longInvoices;
    longInvoices.FieldDefs().Add(QStringLiteral("RECHNR"), data::FieldType::Integer);
    longInvoices.FieldDefs().Add(QStringLiteral("KUNDE"), data::FieldType::String, 60);
    longInvoices.FieldDefs().Add(QStringLiteral("DATUM"), data::FieldType::Date);
    longInvoices.FieldDefs().Add(QStringLiteral("TEXT"), data::FieldType::String, 80);
    longInvoices.FieldDefs().Add(QStringLiteral("MENGE"), data::FieldType::Integer);
    longInvoices.FieldDefs().Add(QStringLiteral("BETRAG"), data::FieldType::Currency);
    longInvoices.CreateDataSet();
    // The three invoices get 20, 45 and 70 lines, 135 in all, dated 1 January, 10 February and 22
    // March 2025. Everything is computed from i and j, so the rows are the same on each run. KUNDE
    // changes with every line; RECHNR and DATUM stay the same within an invoice.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 20 + 25 * i; ++j)
            longInvoices.AppendRecord(
                {20250000 + i, QStringLiteral("Kunde %1, Hauptstraße %2, 8010 Graz").arg(i).arg(j + 1),
                 QDate(2025, 1, 1).addDays(i * 40), QStringLiteral("Kehrung Fang %1").arg(j + 1), j + 1,
                 QVariant::fromValue(Currency::fromRaw(123450 + 1000 * qint64(j) + i))});

    // The set-up functions capture the tables and the picture by reference, so they may run only
    // while this test's locals exist.
    const GoldenCase cases[] = {
        {"long-invoices",
         [&](Report& r) {
             r.setTemplate(ReportTemplate::fromFile(ruvexa::BuildSourceDir() +
                                                    QStringLiteral("/bench/invoice-bench.rptx")));
             r.addDataSet(QStringLiteral("RSZeile"), &longInvoices);
         }},
        {"postings",
         [&](Report& r) {
             r.setTemplate(LoadFixture("postings.rptx"));
             r.addDataSet(QStringLiteral("RSPosten"), postings.get());
             // Answers whatever name it is asked for with the same month and reports it as
             // handled, so the output does not depend on the day of the run.
             r.events().getValue = [](const QString&, QVariant* v) {
                 *v = QStringLiteral("März");
                 return true;
             };
         }},
        {"invoices",
         [&](Report& r) {
             r.setTemplate(LoadFixture("invoices.rptx"));
             r.addDataSet(QStringLiteral("RSRechnung"), invoices.invoices.get());
             r.addDataSet(QStringLiteral("RSPosition"), invoices.lines.get());
         }},
        {"payment",
         [&](Report& r) {
             r.setTemplate(LoadFixture("payment.rptx"));
             r.setVariable(QStringLiteral("Empfaenger"),
                           QStringLiteral("Rauchfangkehrer Müller, Hauptstraße 1, 8010 Graz"));
             r.setVariable(QStringLiteral("Faellig"), QStringLiteral("31.03.2025"));
             r.setVariable(QStringLiteral("Bezahlt"), QStringLiteral("J"));
             r.setVariable(
                 QStringLiteral("EpcText"),
                 QStringLiteral("BCD\n002\n2\nSCT\nRZOOAT2L\nMüller\nAT611904300234573201\nEUR1.5"));
             r.setVariable(QStringLiteral("RechNr"), QStringLiteral("2025017"));
             r.setVariable(QStringLiteral("Codezeile"),
                           QStringLiteral("0123456789< 000012345+ 12345678> 00000012345<"));
             r.setPictureStream(QStringLiteral("Unterschrift"), png);
         }},
    };
    QTemporaryDir dir;
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        Report report;
        c.setUp(report);
        // A failure here ends the whole test, so the cases after this one are not compared in that
        // run.
        ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
        ExpectGolden(name + QStringLiteral(".prepared.xml"), report.prepared().toXml());

        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        ASSERT_TRUE(report.exportPdf(pdf)) << report.lastError().toStdString();
        // Only the page contents are compared; other parts of the PDF may change without failing
        // the test.
        ExpectGolden(name + QStringLiteral(".pages.txt"),
                     PageContents(pdf, dir.filePath(name + QStringLiteral(".qdf"))));
    }
}
