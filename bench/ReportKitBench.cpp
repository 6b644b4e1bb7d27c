// A 1,000-page invoice run through the report kit: one invoice per page with a header, ten lines, the
// invoice total and "Seite n von m" (two passes), prepared and written to PDF. Prints pages per second
// for both steps; the PDF stays under build/bench/ for a look.
#include "bench/BenchSize.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/Currency.h"
#include "platform/data/MemTable.h"
#include "platform/reportkit/Report.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

// Fills an in-memory table with ten rows per invoice, loads a template from the source tree, binds
// the table to it and times two steps apart. The prepare step lays out the pages and has to come
// first, because the export writes what it prepared and the page count is the base of each printed
// rate. A template, prepare or export failure goes to stderr and ends the run with exit code 1.
int main(int argc, char** argv)
{
    // The platform plugin is chosen in the QGuiApplication constructor, so the variable must be
    // set before it; a value from the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A first argument that is not a number reads as 0 and is raised to 1, so it gives a run of
    // one invoice.
    const int invoices = argc > 1 ? std::max(1, atoi(argv[1])) : BenchSize(1000, 5);

    data::MemTable lines;
    lines.FieldDefs().Add(QStringLiteral("RECHNR"), data::FieldType::Integer);
    lines.FieldDefs().Add(QStringLiteral("KUNDE"), data::FieldType::String, 60);
    lines.FieldDefs().Add(QStringLiteral("DATUM"), data::FieldType::Date);
    lines.FieldDefs().Add(QStringLiteral("TEXT"), data::FieldType::String, 80);
    lines.FieldDefs().Add(QStringLiteral("MENGE"), data::FieldType::Integer);
    lines.FieldDefs().Add(QStringLiteral("BETRAG"), data::FieldType::Currency);
    lines.CreateDataSet();
    // An invoice's ten rows share RECHNR and stay adjacent: i = 2 gives number 20250002 and
    // January 3. The remainder by 365 keeps dates within 2025.
    for (int i = 0; i < invoices; ++i)
        for (int j = 0; j < 10; ++j)
            lines.AppendRecord({20250000 + i, QStringLiteral("Kunde %1, Hauptstraße %2, 8010 Graz").arg(i).arg(j + 1),
                                QDate(2025, 1, 1).addDays(i % 365), QStringLiteral("Kehrung Fang %1").arg(j + 1), j + 1,
                                QVariant::fromValue(Currency::fromRaw(123450 + 1000 * qint64(j) + i))});

    reportkit::Report report;
    try {
        report.setTemplate(reportkit::ReportTemplate::fromFile(ruvexa::BuildSourceDir()
                                                               + QStringLiteral("/bench/invoice-bench.rptx")));
    } catch (const reportkit::TemplateError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    // The report gets the table's address; lines is declared earlier and so outlives it.
    report.addDataSet(QStringLiteral("RSZeile"), &lines);

    QElapsedTimer timer;
    timer.start();
    if (!report.prepare()) {
        std::fprintf(stderr, "%s\n", qPrintable(report.lastError()));
        return 1;
    }
    const double prepareSeconds = timer.nsecsElapsed() / 1e9;
    const int pages = report.prepared().pageCount();

    const QString pdf = ruvexa::BuiltFile("bench/reportkit_bench.pdf");
    timer.restart();
    reportkit::PdfOptions options;
    options.title = QStringLiteral("Rechnungslauf");
    if (!report.exportPdf(pdf, options)) {
        std::fprintf(stderr, "%s\n", qPrintable(report.lastError()));
        return 1;
    }
    const double pdfSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("%d Seiten vorbereitet (zwei Durchläufe) in %.2f s: %.0f Seiten/s\n", pages, prepareSeconds,
                pages / prepareSeconds);
    std::printf("PDF geschrieben in %.2f s: %.0f Seiten/s (%s)\n", pdfSeconds, pages / pdfSeconds, qPrintable(pdf));
    // Pages over the summed time, not the mean of both rates: 1,000 pages in 2 s and 3 s make 200
    // pages/s.
    std::printf("gesamt: %.0f Seiten/s\n", pages / (prepareSeconds + pdfSeconds));
    return 0;
}
