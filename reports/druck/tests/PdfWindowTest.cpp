// The PDF windows: a file is loaded only when its name changes, the empty name is the empty document,
// and a PDF written by the report kit shows its pages.
#include "platform/reportkit/PreparedReport.h"
#include "platform/reportkit/Report.h"
#include "reports/druck/DruckSeams.h"
#include "reports/druck/FormPDF.h"

#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a real PDF of the given length through the report kit, with one memo per page reading
// "Seite 1", "Seite 2" and so on. The page count is part of the file name. The file lives as long
// as `dir`.
QString kitPdf(const QTemporaryDir& dir, int pages)
{
    reportkit::Report report;
    reportkit::PreparedReport prepared;
    prepared.name = s("Probe");
    for (int i = 0; i < pages; ++i) {
        reportkit::PreparedPage page;
        reportkit::PreparedObject memo;
        memo.name = s("Memo1");
        memo.text = s("Seite %1").arg(i + 1);
        memo.rect = QRectF(10, 10, 80, 8);
        page.objects.push_back(memo);
        prepared.pages.push_back(page);
    }
    report.setPrepared(prepared);
    const QString file = dir.filePath(s("probe%1.pdf").arg(pages));
    EXPECT_TRUE(report.exportPdf(file));
    return file;
}

} // namespace

TEST(PdfWindow, SameFileTwiceDoesNotReloadAndTheEmptyNameNavigatesAgain)
{
    QTemporaryDir dir;
    const QString two = kitPdf(dir, 2);
    TFOPDF* window = TFOVater::CreateForm<TFOPDF>();
    // CreateForm returns a plain pointer; the unique_ptr deletes the window at the end of the
    // test.
    std::unique_ptr<TFOPDF> owner(window);
    EXPECT_EQ(window->windowTitle(), s("PDF-Datei"));
    window->ShowFile(two);
    window->ShowFile(two);
    EXPECT_EQ(window->Pdf().NavigationCount(), 1);
    EXPECT_EQ(window->Pdf().Document()->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(window->Pdf().Document()->pageCount(), 2);

    window->ShowFile(QString());
    EXPECT_EQ(window->Pdf().Document()->pageCount(), 0);
    window->ShowFile(two);
    // Counted through: the first load is 1, the repeated call adds nothing, the empty name makes
    // 2, and the same file makes 3 because the empty document had replaced it.
    EXPECT_EQ(window->Pdf().NavigationCount(), 3);
    EXPECT_EQ(window->Pdf().Document()->pageCount(), 2);

    // a changed record clears the display and forgets the file
    window->DBIDFieldChanged(42);
    EXPECT_EQ(window->Pdf().Document()->pageCount(), 0);
    window->ShowFile(two);
    EXPECT_EQ(window->Pdf().Document()->pageCount(), 2);

    // a Null pen page shows the empty document
    window->ShowPenPdf(QVariant(), 1);
    EXPECT_EQ(window->Pdf().FileName(), QString());
    EXPECT_EQ(window->Pdf().Document()->pageCount(), 0);
}

TEST(PdfWindow, PenPageThroughThePenDataModule)
{
    QTemporaryDir dir;
    const QString three = kitPdf(dir, 3);
    // Knows one page: id 7 has a PDF, other ids return an empty name, which the window shows as
    // the empty document.
    struct PenData : QObject, IPenPdfSource
    {
        using QObject::QObject;
        QString GetPdfFile(const QVariant& Id, const QVariant&) override { return Id.toInt() == 7 ? file : QString(); }
        QString file;
    };
    // The path is captured by value, so the factory holds its own copy.
    RegisterPenPdfSource([three](QObject* owner) -> IPenPdfSource* {
        auto* pen = new PenData(owner);
        pen->file = three;
        return pen;
    });
    std::unique_ptr<TFOPDF> window(TFOVater::CreateForm<TFOPDF>());
    window->ShowPenPdf(7, 1);
    EXPECT_EQ(window->Pdf().Document()->pageCount(), 3);
    window->ShowPenPdf(8, 1); // a page without PDF
    EXPECT_EQ(window->Pdf().Document()->pageCount(), 0);
    // The registration is global and would reach the windows of later tests.
    RegisterPenPdfSource(nullptr);
}

TEST(PdfWindow, ShowPdfIsOnlyHiddenWhenClosed)
{
    QTemporaryDir dir;
    const QString one = kitPdf(dir, 1);
    std::unique_ptr<TFOShowPDF> window(TFOVater::CreateForm<TFOShowPDF>());
    window->ShowFile(one);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Pdf().Document()->pageCount(), 1);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Closing neither destroys the window nor forgets its file, so the second call shows it again
    // without loading: the count stays at 1.
    window->ShowFile(one);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Pdf().NavigationCount(), 1);
}
