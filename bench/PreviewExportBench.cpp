// A 1,000-page run of 250 four-page invoices marked for e-mail, split by the preview's e-mail export
// into 250 PDF files (scan of the marker memos, then one file per document). Prints pages per second;
// the files stay under build/bench/preview-export/ for a look.
#include "bench/BenchSize.h"
#include "platform/core/BuildPaths.h"
#include "platform/reportkit/PreparedReport.h"
#include "reports/engine/PreviewExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

// Builds a report in memory, lets ScanPages find the documents in it and ExportDocuments write one
// file for each. The scan result links the two calls, so the scan must come first. The clock
// starts after the pages are built and the output folder is emptied, and runs on through both
// steps: the pages per second include the scan, whose own time is printed as well. The exit code
// is 0 only if there are as many files as documents.
int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A count below 1, or an argument that is not a number and so reads as 0, becomes 1.
    const int documents = argc > 1 ? std::max(1, atoi(argv[1])) : BenchSize(250, 3);
    const int pagesPerDocument = 4;

    reportkit::PreparedReport report;
    for (int d = 0; d < documents; ++d)
        for (int p = 0; p < pagesPerDocument; ++p) {
            reportkit::PreparedPage page;
            for (int line = 0; line < 30; ++line) {
                reportkit::PreparedObject o;
                o.name = QStringLiteral("Zeile%1").arg(line);
                o.text = QStringLiteral("Rechnung %1, Seite %2, Zeile %3: Kehrung Fang %3   123,45 €")
                             .arg(d + 1).arg(p + 1).arg(line + 1);
                o.rect = QRectF(20, 20 + 8 * line, 170, 6);
                page.objects.push_back(o);
            }
            // Only the first page of a document carries the markers; the three pages after it have
            // none.
            if (p == 0) {
                reportkit::PreparedObject mail;
                mail.name = QStringLiteral("SENDEMail");
                mail.visible = false;
                // The single arg call replaces every %1, so file name, recipient and subject data
                // carry the same document number.
                mail.text = QStringLiteral("1:Rechnung-%1:kunde%1@example.at:Sehr geehrte Kundin:Ihre Rechnung").arg(d + 1);
                page.objects.push_back(mail);
                // Copied from the first marker, so it is invisible too; only name and text differ.
                reportkit::PreparedObject info = mail;
                info.name = QStringLiteral("SENDEMailInfo");
                info.text = QStringLiteral("Rechnung %1;Rauchfangkehrer Huber;Kunde %1").arg(d + 1);
                page.objects.push_back(info);
            }
            report.pages.push_back(std::move(page));
        }

    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/bench/preview-export");
    // Clears the files of an earlier run, which may have had more documents, so that the folder
    // shows this run alone.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    TPreviewScan scan;
    ScanPages(report, true, 255, scan);
    const qint64 scanned = timer.nsecsElapsed();
    const QStringList files = ExportDocuments(report, scan, folder, 3, true);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%d pages, %d documents: scan %.1f ms, %lld files in %.2f s, %.1f pages/s\n", report.pageCount(),
                documents, scanned / 1e6, static_cast<long long>(files.size()), seconds, report.pageCount() / seconds);
    return files.size() == documents ? 0 : 1;
}
