// The preview windows of both generations through their real widgets: controls, zoom box, modes,
// busy state, printing, keys, and the archive, e-invoice, e-mail and DMS exports of generation 4.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/MemTable.h"
#include "platform/office/Workbook.h"
#include "platform/registry/Registry.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportPageView.h"
#include "platform/reportkit/ReportPreview.h"
#include "platform/shell/Shell.h"
#include "reports/engine/TDlgDMSDruck.h"
#include "reports/engine/TFOFR3Preview.h"
#include "reports/engine/TFastPreview.h"
#include "reports/engine/tests/PreviewTestSupport.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/windows/FormProgressBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace previewtesting;

namespace {

class RecordingShell : public ShellBackend
{
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

struct Action
{
    int type;
    QVariant value;
};

struct Gen4Fixture : ::testing::Test
{
    QTemporaryDir dir;
    RecordingShell shell;
    reportkit::Report report;
    TFOFR3Preview* window = nullptr;
    QList<Action> actions;
    int afterExports = 0;
    QStringList messages;

    Gen4Fixture()
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser, dir.filePath(s("registry")).toStdString());
        Shell::setBackend(&shell);
        SetProgramSetting(s("PDFEXPORT"), 3);
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            messages << text;
            return int(mrOk);
        });
        window = TFOVater::CreateForm<TFOFR3Preview>();
        window->SetMailFolder(dir.filePath(s("PDF")));
        window->SetEInvoiceFolder(dir.filePath(s("DATA/EIB")));
        window->OnAction = [this](QWidget*, int type, const QVariant& value) { actions << Action{type, value}; };
        window->OnAfterExport = [this](QWidget*) { ++afterExports; };
        window->SetReport(&report);
    }
    ~Gen4Fixture() override
    {
        delete window;
        Shell::setBackend(nullptr);
        SetMessageDlgFunction(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, {});
    }
    void Show(const std::vector<PageMarks>& pages)
    {
        report.setPrepared(MarkedPages(pages));
        window->Preview()->refresh();
        window->show();
        window->SetBusy(false);
    }
    QToolButton* Tool(const char* name) { return window->Tool(QLatin1String(name)); }
    QStringList Files(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace

TEST(PreviewWindows, ControlsCarryTheirHintsAndCaptions)
{
    auto* gen4 = TFOVater::CreateForm<TFOFR3Preview>();
    auto* gen2 = TFOVater::CreateForm<TFastPreview>();
    const struct
    {
        const char* name;
        const char* hint;
        const char* caption;
        bool inGen2;
    } rows[] = {
        {"TBOutline", "Inhaltsübersicht anzeigen", "", false},
        {"TBThumb", "Miniansicht anzeigen", "", false},
        {"TBZoom100", "Zoom auf 100%", "", true},
        {"TBZoomFit", "Zoom auf ganze Seite", "", true},
        {"TBZoomWidth", "Zoom auf volle Breite", "", true},
        {"TBFirstPage", "Erste Seite", "", true},
        {"TBPrevPage", "Vorherige Seite", "", true},
        {"TBNextPage", "Nächste Seite", "", true},
        {"TBLastPage", "Letzte Seite", "", true},
        {"TBFind", "Text suchen", "", true},
        {"TBEdit", "Ausdruck (Inhalte) verändern", "", true},
        {"TBOpen", "Gespeicherte Voransicht laden", "", true},
        {"TBSave", "Voransicht als Datei speichern", "", true},
        {"TBExport", "Voransicht in anderes Format exportieren", "", false},
        {"TBPrintSetting", "Druckereinstellungen (Papiergröße, Druckerschacht)", "", true},
        {"TBOptionen", "Druckoptionen ändern", "Optionen", true},
        {"TBPdf", "PDF erstellen", "", false},
        {"TBEmail", "Für Email-Versand vorbereiten", "", false},
        {"TBPrintDirekt", "Direkt Drucken (mit voreingestelltem Drucker)", "", true},
        {"TBPrint", "Drucker auswählen, dann drucken", "Drucken", true},
        {"BtnDMS", "Ferndruck per DMS vorbereiten", "", false},
        {"BtnClose", "Voransicht schließen", "Schließen", true},
    };
    for (const auto& row : rows) {
        QToolButton* b4 = gen4->Tool(QString::fromUtf8(row.name));
        ASSERT_NE(b4, nullptr) << row.name;
        EXPECT_EQ(b4->toolTip(), QString::fromUtf8(row.hint));
        if (*row.caption) {
            EXPECT_EQ(b4->text(), QString::fromUtf8(row.caption));
        }
        EXPECT_EQ(gen2->Tool(QString::fromUtf8(row.name)) != nullptr, row.inGen2) << row.name;
    }
    EXPECT_EQ(gen4->windowTitle(), s("Druckvoransicht"));
    EXPECT_EQ(gen2->windowTitle(), s("FastPreview"));
    EXPECT_FALSE(gen4->Tool(s("BtnDMS"))->isEnabled());
    EXPECT_EQ(gen4->PermissionMask, 255);
    for (const char* name : {"TBPdf", "TBEmail", "TBPrintDirekt", "TBPrint", "BtnDMS"})
        EXPECT_EQ(gen4->Tool(QLatin1String(name))->parent()->objectName(), s("PAButtons")) << name;
    EXPECT_EQ(gen4->CBZoom()->count(), 11);
    EXPECT_EQ(gen4->CBZoom()->currentText(), s("100"));
    EXPECT_EQ(gen4->Preview()->objectName(), s("frxPreview"));
    EXPECT_EQ(gen2->Preview()->objectName(), s("frPreview"));
    EXPECT_EQ(gen4->FormStorage()->AppStoragePath(), s("FR3Preview\\"));
    EXPECT_EQ(gen2->FormStorage()->AppStoragePath(), s("FastPreview\\"));
    delete gen4;
    delete gen2;
}

TEST(PreviewWindows, ZoomBoxTakesPercentagesAndNamedModes)
{
    reportkit::Report report;
    report.setPrepared(MarkedPages({{}, {}}));
    auto* gen4 = TFOVater::CreateForm<TFOFR3Preview>();
    auto* gen2 = TFOVater::CreateForm<TFastPreview>();
    for (TPreviewWindowBasis* w : {static_cast<TPreviewWindowBasis*>(gen4), static_cast<TPreviewWindowBasis*>(gen2)}) {
        w->SetReport(&report);
        w->show();
        w->CBZoom()->setCurrentText(s("150"));
        EXPECT_DOUBLE_EQ(w->Preview()->zoom(), 1.5);
        w->CBZoom()->setCurrentText(s("abc"));
        EXPECT_EQ(w->CBZoom()->currentText(), s("100"));
        EXPECT_DOUBLE_EQ(w->Preview()->zoom(), 1.0);
    }
    gen4->CBZoom()->setCurrentText(s("Zwei Seiten"));
    EXPECT_EQ(gen4->Preview()->zoomMode(), reportkit::ZoomMode::TwoPages);
    gen4->CBZoom()->setCurrentText(s("Ganze Seite"));
    EXPECT_EQ(gen4->Preview()->zoomMode(), reportkit::ZoomMode::WholePage);
    // generation 2 takes numbers only
    gen2->CBZoom()->setCurrentText(s("Ganze Seite"));
    EXPECT_EQ(gen2->CBZoom()->currentText(), s("100"));
    EXPECT_EQ(gen2->Preview()->zoomMode(), reportkit::ZoomMode::Percent);
    delete gen4;
    delete gen2;
}

TEST(PreviewWindows, KeysMovePagesAndSearchAgain)
{
    reportkit::Report report;
    report.setPrepared(MarkedPages({{}, {}, {}}));
    auto* gen2 = TFOVater::CreateForm<TFastPreview>();
    gen2->SetReport(&report);
    gen2->show();
    QTest::keyClick(gen2, Qt::Key_F4);
    EXPECT_EQ(gen2->Preview()->pageNo(), 2);
    EXPECT_EQ(gen2->LblSeite()->text(), s("2"));

    auto* gen4 = TFOVater::CreateForm<TFOFR3Preview>();
    gen4->SetReport(&report);
    gen4->show();
    ASSERT_TRUE(gen4->Preview()->find(s("Seite")));
    QTest::keyClick(gen4, Qt::Key_F3);
    EXPECT_EQ(gen4->Preview()->pageNo(), 2);
    EXPECT_EQ(gen4->LblSeite()->text(), s("2"));
    delete gen2;
    delete gen4;
}

TEST_F(Gen4Fixture, OptionsButtonFiresActionOneAndCloseOnlyHides)
{
    Show({{}});
    Tool("TBOptionen")->click();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].type, 1);
    EXPECT_FALSE(actions[0].value.isValid());
    window->BtnClose()->click();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->Preview()->report(), &report);
}

TEST_F(Gen4Fixture, ModesSwitchThePrintExportAndMailButtons)
{
    Show({{}});
    const struct
    {
        int mode;
        bool print, mail, einvoice;
    } cases[] = {{0, true, true, false}, {1, false, true, false}, {2, false, false, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(window->SetMode(c.mode), c.einvoice);
        EXPECT_EQ(Tool("TBPrint")->isEnabled(), c.print) << c.mode;
        EXPECT_EQ(Tool("TBPrintDirekt")->isEnabled(), c.print) << c.mode;
        EXPECT_EQ(Tool("TBEmail")->isEnabled(), c.mail) << c.mode;
        EXPECT_EQ(Tool("BtnDMS")->isEnabled(), c.mail) << c.mode;
        EXPECT_EQ(window->EInvoiceMode, c.einvoice);
    }
    // e-mail stays off in e-invoice mode whatever the template says
    window->SetEmailEnabled(true);
    EXPECT_FALSE(Tool("TBEmail")->isEnabled());
    window->SetMode(0);
    window->SetEmailEnabled(true);
    EXPECT_TRUE(Tool("TBEmail")->isEnabled());
    window->SetEmailEnabled(false);
    EXPECT_FALSE(Tool("TBEmail")->isEnabled());
}

TEST_F(Gen4Fixture, FoldersKeepATrailingSeparator)
{
    window->SetMailFolder(s("/daten/pdf"));
    window->SetEInvoiceFolder(s("/daten/eib/"));
    EXPECT_EQ(window->MailFolder, s("/daten/pdf/"));
    EXPECT_EQ(window->EInvoiceFolder, s("/daten/eib/"));
}

TEST_F(Gen4Fixture, BusyPanelIsRedAndDisabledUntilTheEnd)
{
    Show({{}});
    window->SetBusy(true);
    EXPECT_EQ(window->BtnClose()->text(), s("Abbruch"));
    EXPECT_FALSE(window->PAButtons()->isEnabled());
    EXPECT_EQ(window->PAButtons()->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(window->PAButtons()->toolTip(), s("Bitte warten, bis die Voransicht vollständig geladen ist....!"));
    window->SetBusy(false);
    EXPECT_EQ(window->BtnClose()->text(), s("Schließen"));
    EXPECT_TRUE(window->PAButtons()->isEnabled());
    EXPECT_TRUE(window->PAButtons()->toolTip().isEmpty());
}

TEST_F(Gen4Fixture, AbbruchWhileBusyStopsThePreparationAndKeepsThePages)
{
    data::MemTable rows;
    rows.FieldDefs().Add(s("NR"), data::FieldType::Integer);
    rows.CreateDataSet();
    for (int i = 0; i < 60; ++i)
        rows.AppendRecord({i});
    reportkit::ReportTemplate tmpl;
    tmpl.name = s("Liste");
    reportkit::Page page;
    reportkit::Band band;
    band.kind = reportkit::BandKind::MasterData;
    band.name = s("Zeile");
    band.dataSet = s("RSZeilen");
    band.height = 100;
    reportkit::ReportObject memo;
    memo.name = s("Nr");
    memo.text = s("[RSZeilen.\"NR\"]");
    memo.width = 50;
    memo.height = 10;
    band.objects.push_back(memo);
    page.bands.push_back(band);
    tmpl.pages.push_back(page);
    report.setTemplate(tmpl);
    report.addDataSet(s("RSZeilen"), &rows);
    window->show();
    window->SetBusy(true);
    QObject::connect(&report, &reportkit::Report::pagePrepared, window, [this](int n) {
        window->Preview()->refresh();
        if (n == 2) window->BtnClose()->click();
    });
    QSignalSpy finished(&report, &reportkit::Report::preparationFinished);
    report.preparePageByPage();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_GE(report.prepared().pageCount(), 2);
    EXPECT_LT(report.prepared().pageCount(), 20);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Gen4Fixture, PagesPreparedWhileTheWindowOpensAreShownAtTheZoomOfTheBox)
{
    data::MemTable rows;
    rows.FieldDefs().Add(s("NR"), data::FieldType::Integer);
    rows.CreateDataSet();
    for (int i = 0; i < 3; ++i)
        rows.AppendRecord({i});
    reportkit::ReportTemplate tmpl;
    tmpl.name = s("Rechnungen");
    reportkit::Page page;
    reportkit::Band band;
    band.kind = reportkit::BandKind::MasterData;
    band.name = s("Zeile");
    band.dataSet = s("RSZeilen");
    band.height = 250;
    reportkit::ReportObject memo;
    memo.name = s("Nr");
    memo.text = s("[RSZeilen.\"NR\"]");
    memo.width = 50;
    memo.height = 10;
    band.objects.push_back(memo);
    page.bands.push_back(band);
    tmpl.pages.push_back(page);
    report.setTemplate(tmpl);
    report.addDataSet(s("RSZeilen"), &rows);
    window->resize(1100, 700);
    reportkit::ReportObject total = memo;
    total.name = s("Seiten");
    total.text = s("Seite [Page] von [TotalPages]");
    tmpl.pages[0].bands[0].objects.push_back(total);
    report.setTemplate(tmpl);
    // the engine's window, shown before and closed, which only hides it
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->close();
    QApplication::processEvents();
    // as the engine shows a report run from the form selection: prepared at once, then shown
    ASSERT_TRUE(report.prepare());
    window->Preview()->refresh();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    ASSERT_EQ(report.prepared().pageCount(), 3) << report.lastError().toStdString();
    EXPECT_EQ(window->CBZoom()->currentText(), s("100"));
    const reportkit::PreparedPage& first = report.prepared().pages[0];
    const double pxPerMm = window->Preview()->pageView()->logicalDpiX() / 25.4;
    const QSize page100(int(std::ceil(first.width * pxPerMm)), int(std::ceil(first.height * pxPerMm)));
    EXPECT_EQ(window->Preview()->pageView()->size(), page100);
}

// The window is shared by every report: each preview starts at the zoom its report asks for, a day list
// at the page's width, any other report at 100 %, whatever the clerk or the report before left.
TEST_F(Gen4Fixture, EachReportOpensAtTheZoomItAsksFor)
{
    reportkit::ReportTemplate tmpl;
    tmpl.name = s("Tagesliste");
    tmpl.previewZoom = s("pageWidth");
    reportkit::Page page;
    reportkit::Band band;
    band.kind = reportkit::BandKind::ReportTitle;
    band.name = s("Kopf");
    band.height = 20;
    reportkit::ReportObject memo;
    memo.name = s("Titel");
    memo.text = s("Tagesliste");
    memo.width = 80;
    memo.height = 10;
    band.objects.push_back(memo);
    page.bands.push_back(band);
    tmpl.pages.push_back(page);
    window->resize(1100, 700);

    const auto previewOf = [&](const QString& zoom) {
        tmpl.previewZoom = zoom;
        report.setTemplate(tmpl);
        // as the engine previews
        window->ApplyReportZoom();
        EXPECT_TRUE(report.prepare()) << report.lastError().toStdString();
        window->Preview()->refresh();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
    };
    const double pxPerMm = window->Preview()->pageView()->logicalDpiX() / 25.4;
    const auto page100 = [&] {
        const reportkit::PreparedPage& first = report.prepared().pages.at(0);
        return QSize(int(std::ceil(first.width * pxPerMm)), int(std::ceil(first.height * pxPerMm)));
    };

    previewOf(s("pageWidth"));
    EXPECT_EQ(window->CBZoom()->currentText(), s("Ganze Breite"));
    EXPECT_EQ(window->Preview()->zoomMode(), reportkit::ZoomMode::PageWidth);
    // the page spans the view but for the gaps at its sides, wider than at 100 %
    const int room = window->Preview()->scrollArea()->viewport()->width();
    EXPECT_GT(window->Preview()->pageView()->width(), page100().width());
    EXPECT_LE(window->Preview()->pageView()->width(), room);
    EXPECT_GE(window->Preview()->pageView()->width(), room - 40);
    // whole in its width: the vertical scroll bar that the page's height brings takes no part of it
    EXPECT_EQ(window->Preview()->scrollArea()->horizontalScrollBar()->maximum(), 0);
    // the box shows its whole text
    EXPECT_GE(window->CBZoom()->lineEdit()->width(),
              window->CBZoom()->fontMetrics().horizontalAdvance(window->CBZoom()->currentText()));

    // the clerk zooms to 100 % and closes; the same report opens at its width again
    Tool("TBZoom100")->click();
    EXPECT_EQ(window->Preview()->pageView()->size(), page100());
    window->close();
    previewOf(s("pageWidth"));
    EXPECT_EQ(window->CBZoom()->currentText(), s("Ganze Breite"));
    EXPECT_GT(window->Preview()->pageView()->width(), page100().width());
    window->close();

    // a report that asks for nothing opens at 100 %, one that asks for 75 % at 75 %
    previewOf(QString());
    EXPECT_EQ(window->CBZoom()->currentText(), s("100"));
    EXPECT_EQ(window->Preview()->zoomMode(), reportkit::ZoomMode::Percent);
    EXPECT_EQ(window->Preview()->pageView()->size(), page100());
    window->close();
    previewOf(s("75"));
    EXPECT_EQ(window->CBZoom()->currentText(), s("75"));
    EXPECT_DOUBLE_EQ(window->Preview()->zoom(), 0.75);
}

TEST_F(Gen4Fixture, AFailedDirectPrintLeavesThePrintDialogOn)
{
    Show({{}});
    report.printOptions().printerName = s("Kein-Drucker-4711");
    Tool("TBPrintDirekt")->click();
    EXPECT_TRUE(report.printOptions().showDialog);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(s("Der Bericht konnte nicht gedruckt werden"))) << messages[0].toStdString();
}

TEST_F(Gen4Fixture, PdfButtonArchivesAndOpensTheFolder)
{
    PageMarks a;
    a.pdfInfo = "DateiName=RE-17\r\nTitel=Rechnung 17\r\nAutor=Huber";
    PageMarks b;
    b.pdfInfo = "DateiName=RE-18\r\nTitel=Rechnung 18";
    Show({a, {}, b});
    Tool("TBPdf")->click();
    const QString archive = dir.filePath(s("PDF/ARCHIV"));
    EXPECT_EQ(Files(archive), (QStringList{s("RE-17.pdf"), s("RE-18.pdf")}));
    EXPECT_EQ(ReadPdfInfo(archive + s("/RE-17.pdf")).pages, 2);
    EXPECT_EQ(afterExports, 1);
    EXPECT_TRUE(actions.isEmpty());
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(QDir(shell.opened[0].toLocalFile()).absolutePath(), QDir(archive).absolutePath());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Gen4Fixture, PdfButtonOnPagesWithoutAFileNameSaysWhyNoFileCame)
{
    Show({{}, {}});
    Tool("TBPdf")->click();
    EXPECT_TRUE(Files(dir.filePath(s("PDF/ARCHIV"))).isEmpty());
    EXPECT_TRUE(shell.opened.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(s("Dieser Bericht legt keine PDF-Dateien für das Archiv an")))
        << messages[0].toStdString();
}

TEST_F(Gen4Fixture, TheDiskButtonSavesThePreviewOrTheWholeReportAsPdf)
{
    Show({{}, {}, {}});
    struct Fall
    {
        const char* answer;
        const char* written;
        bool pdf;
    };
    const Fall faelle[] = {
        {"lauf.pdf", "lauf.pdf", true}, {"lauf", "lauf.rvp", false}, {"lauf2.rvp", "lauf2.rvp", false}};
    for (const Fall& f : faelle) {
        TFOFR3Preview::SaveFileNameHook() = [&](QWidget*, const QString&, const QString& filter) {
            EXPECT_TRUE(filter.contains(s("*.pdf"))) << filter.toStdString();
            return dir.filePath(s(f.answer));
        };
        Tool("TBSave")->click();
        const QString written = dir.filePath(s(f.written));
        ASSERT_TRUE(QFile::exists(written)) << f.written;
        if (f.pdf) {
            EXPECT_EQ(ReadPdfInfo(written).pages, 3);
        } else {
            EXPECT_EQ(reportkit::PreparedReport::fromFile(written).pageCount(), 3) << f.written;
        }
    }
    TFOFR3Preview::SaveFileNameHook() = nullptr;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(Gen4Fixture, PdfButtonInEInvoiceModeWritesEInvoicesAndReportsActionFour)
{
    PageMarks a;
    a.pdfInfo = "DateiName=ER-1\r\nTitel=E-Rechnung 1";
    PageMarks b;
    b.pdfInfo = "DateiName=ER-2\r\nTitel=E-Rechnung 2";
    Show({a, b});
    window->SetMode(2);
    Tool("TBPdf")->click();
    EXPECT_EQ(Files(dir.filePath(s("DATA/EIB"))), (QStringList{s("ER-1.pdf"), s("ER-2.pdf")}));
    EXPECT_FALSE(QDir(dir.filePath(s("PDF/ARCHIV"))).exists());
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].type, 4);
    EXPECT_EQ(actions[0].value.toInt(), 2);
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(Gen4Fixture, MailButtonWritesTheMailFilesAndClosesTheWindow)
{
    Show({{"1:Aigner:a@example.at", "R1;Huber"}, {"2:Berger:b@example.at", "R2;Huber"}, {"1:Cerny:c@example.at"}});
    window->PermissionMask = 1;
    Tool("TBEmail")->click(); // e-mail not enabled yet: nothing happens
    EXPECT_FALSE(QDir(dir.filePath(s("PDF/ERSTELLT"))).exists());
    window->SetEmailEnabled(true);
    Tool("TBEmail")->click();
    for (const char* sub : {"PDF/ERSTELLT", "PDF/GESENDET", "PDF/ARCHIV"})
        EXPECT_TRUE(QDir(dir.filePath(QLatin1String(sub))).exists()) << sub;
    EXPECT_EQ(Files(dir.filePath(s("PDF/ERSTELLT"))), (QStringList{s("Aigner.pdf"), s("Cerny.pdf")}));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].type, 2);
    EXPECT_EQ(actions[0].value.toInt(), 2);
    EXPECT_EQ(afterExports, 1);
    EXPECT_TRUE(window->isHidden());
}

TEST_F(Gen4Fixture, DmsExportWithoutDialogRemovesTheMarksAndWaitsForTheNextShowing)
{
    window->SetDismissDMSDialog(1);
    PageMarks first;
    first.metazeileDms = true;
    PageMarks last;
    last.dmsObject = true;
    Show({first, {}, last});
    ASSERT_TRUE(Tool("BtnDMS")->isEnabled());
    const QString configName = GetConfigName();
    SetConfigName(s("Haupt Kanzlei"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    Tool("BtnDMS")->click();
    SetConfigName(configName);

    const QString folder = dir.filePath(s("PDF/DMS/ERSTELLT"));
    const QStringList files = Files(folder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(s("Haupt_Kanzlei_"))) << files[0].toStdString();
    const QDateTime stamp =
        QDateTime::fromString(files[0].mid(14, 15), s("yyyyMMdd_hhmmss"));
    EXPECT_TRUE(stamp.isValid());
    EXPECT_GE(stamp, before.addSecs(-1));
    const PdfInfo info = ReadPdfInfo(folder + u'/' + files[0]);
    EXPECT_EQ(info.pages, 3);
    EXPECT_EQ(info.title, s("DMS"));
    EXPECT_EQ(info.subject, files[0].chopped(4));
    EXPECT_FALSE(PdfPageTexts(folder + u'/' + files[0]).join(u' ').contains(s("DMS-STEUERZEILE")));
    EXPECT_EQ(report.prepared().pages[2].find(s("DMSCode")), nullptr);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].type, 3);
    EXPECT_EQ(actions[0].value.toInt(), 1);

    // once per showing: another preview run in the same showing keeps it off
    window->SetBusy(true);
    window->SetBusy(false);
    EXPECT_FALSE(Tool("BtnDMS")->isEnabled());
    window->hide();
    window->show();
    window->SetBusy(false);
    EXPECT_TRUE(Tool("BtnDMS")->isEnabled());
}

TEST_F(Gen4Fixture, AbbruchInTheDmsProgressKeepsTheMarksAndStillExports)
{
    window->SetDismissDMSDialog(1);
    PageMarks first;
    first.metazeileDms = true;
    PageMarks last;
    last.dmsObject = true;
    Show({first, last});
    window->OnDmsProgressShown = [](TFOProgressBar* progress) { progress->BtnCancelClick(); };
    Tool("BtnDMS")->click();
    EXPECT_NE(report.prepared().pages[1].find(s("DMSCode")), nullptr);
    const QString folder = dir.filePath(s("PDF/DMS/ERSTELLT"));
    ASSERT_EQ(Files(folder).size(), 1);
    EXPECT_TRUE(PdfPageTexts(folder + u'/' + Files(folder)[0]).join(u' ').contains(s("DMS-STEUERZEILE")));
    EXPECT_EQ(actions.size(), 1);
}

TEST_F(Gen4Fixture, DmsButtonNeedsTheMarkOnThePagesFirstPageOutsideEInvoiceMode)
{
    PageMarks marked;
    marked.metazeileDms = true;
    Show({{}, marked});
    EXPECT_FALSE(Tool("BtnDMS")->isEnabled());
    Show({marked});
    EXPECT_TRUE(Tool("BtnDMS")->isEnabled());
    window->SetMode(2);
    window->SetBusy(false);
    EXPECT_FALSE(Tool("BtnDMS")->isEnabled());
}

TEST_F(Gen4Fixture, DmsDialogCancelEndsTheExportAndItsCheckBoxIsStored)
{
    PageMarks first;
    first.metazeileDms = true;
    first.pdfInfo = "DateiName=Auftrag-5\r\nTitel=Auftrag 5\r\nAutor=Huber";
    Show({first});
    ASSERT_EQ(window->DismissDMSDialog(), 0);
    auto answer = [](bool ok, bool check) {
        QTimer::singleShot(0, [ok, check] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<TDlgDMSDruck*>(w); dialog && dialog->isVisible()) {
                    EXPECT_EQ(dialog->windowTitle(), s("DMS-Ferndruck"));
                    EXPECT_EQ(dialog->CBNichtMehrAnzeigen()->text(), s("Dieses Fenster nicht mehr anzeigen"));
                    dialog->CBNichtMehrAnzeigen()->setChecked(check);
                    (ok ? dialog->BtnSpeichern() : dialog->BtnEsc())->click();
                    return;
                }
            ADD_FAILURE() << "no DMS dialog";
        });
    };
    answer(false, true);
    window->BtnDMSClick();
    EXPECT_FALSE(QDir(dir.filePath(s("PDF/DMS/ERSTELLT"))).exists());
    EXPECT_EQ(window->DismissDMSDialog(), 0);
    EXPECT_TRUE(actions.isEmpty());

    answer(true, true);
    window->BtnDMSClick();
    EXPECT_EQ(window->DismissDMSDialog(), 1);
    const QStringList files = Files(dir.filePath(s("PDF/DMS/ERSTELLT")));
    ASSERT_EQ(files.size(), 1);
    const PdfInfo info = ReadPdfInfo(dir.filePath(s("PDF/DMS/ERSTELLT/")) + files[0]);
    EXPECT_EQ(info.title, s("Auftrag 5"));
    EXPECT_EQ(info.subject, s("Auftrag-5"));
    EXPECT_EQ(info.author, s("Huber"));
}

TEST_F(Gen4Fixture, ExportMenuWritesPdfPicturesWorkbooksAndRtf)
{
    reportkit::PreparedReport pages = MarkedPages({{}, {}});
    reportkit::PreparedObject amount = Memo(s("Betrag"), s("1.234,50"), true);
    amount.rect = QRectF(150, 21, 30, 6);
    pages.pages[0].objects.push_back(amount);
    pages.pages[0].objects.push_back(Memo(s("Text"), s("Kehrung {Fang} ü"), true));
    pages.pages[0].objects.back().rect = QRectF(20, 40, 100, 6);
    report.setPrepared(pages);
    window->Preview()->refresh();
    window->show();

    QString answer = dir.filePath(s("ganz"));
    TFOFR3Preview::SaveFileNameHook() = [&](QWidget*, const QString&, const QString&) { return answer; };
    window->ExportAs(s("PDF"));
    EXPECT_EQ(ReadPdfInfo(answer + s(".pdf")).pages, 2);
    answer = dir.filePath(s("bild.jpg"));
    window->ExportAs(s("JPEG"));
    EXPECT_FALSE(QImage(dir.filePath(s("bild_1.jpg"))).isNull());
    EXPECT_FALSE(QImage(dir.filePath(s("bild_2.jpg"))).isNull());

    answer = dir.filePath(s("tabelle"));
    window->ExportAs(s("Excel"));
    const auto book = office::Workbook::Load(answer + s(".xlsx"));
    const office::Worksheet* sheet = book->Sheet(0);
    EXPECT_EQ(sheet->Name(), s("Bericht"));
    EXPECT_EQ(sheet->Value(1, 1).toString(), s("Seite 1"));
    EXPECT_DOUBLE_EQ(sheet->Value(1, 2).toDouble(), 1234.5);
    EXPECT_EQ(sheet->Value(2, 1).toString(), s("Kehrung {Fang} ü"));
    EXPECT_EQ(sheet->Value(4, 1).toString(), s("Seite 2")); // an empty row between the pages

    answer = dir.filePath(s("dokument"));
    window->ExportAs(s("Word"));
    const QString text = RunTool(s("unrtf"), {s("--text"), answer + s(".rtf")});
    const int first = text.indexOf(s("Seite 1"));
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(text.indexOf(s("1.234,50")), first);
    EXPECT_GT(text.indexOf(s("Kehrung {Fang}")), text.indexOf(s("1.234,50")));
    EXPECT_GT(text.indexOf(s("Seite 2")), text.indexOf(s("Kehrung {Fang}")));
    EXPECT_TRUE(messages.isEmpty());
    TFOFR3Preview::SaveFileNameHook() = nullptr;
}

// The report's module writes a page's records back as exported only when it hears of the page: every
// export of the menu tells it of each page once and then of the job's end; showing the pages tells it
// nothing.
TEST_F(Gen4Fixture, EveryExportOfTheMenuTellsTheReportOfEachPage)
{
    QList<int> exported;
    report.events().progress = [&](reportkit::ProgressType type, int page) {
        if (type == reportkit::ProgressType::Exporting) exported << page;
    };
    report.events().afterPrint = [&] { exported << 0; }; // the job's end, where the module commits
    Show({{}, {}});
    EXPECT_TRUE(exported.isEmpty());
    const QString answer = dir.filePath(s("export"));
    TFOFR3Preview::SaveFileNameHook() = [&](QWidget*, const QString&, const QString&) { return answer; };
    for (const char* entry : {"PDF", "JPEG", "Excel", "Word"}) {
        exported.clear();
        window->ExportAs(QLatin1String(entry));
        EXPECT_EQ(exported, (QList<int>{1, 2, 0})) << entry;
    }
    TFOFR3Preview::SaveFileNameHook() = nullptr;
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Gen4Fixture, ScreenshotsOfBothWindows)
{
    PageMarks marked;
    marked.metazeileDms = true;
    Show({marked, {}});
    window->resize(1100, 700);
    window->CBZoom()->setCurrentText(s("75"));
    auto* gen2 = TFOVater::CreateForm<TFastPreview>();
    gen2->SetReport(&report);
    gen2->resize(1000, 700);
    gen2->show();
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + s("/fr3-preview.png")));
    EXPECT_TRUE(gen2->grab().save(folder + s("/fast-preview.png")));
    delete gen2;
}

TEST_F(Gen4Fixture, WithoutAnExportFolderNothingIsWrittenAndTheUserIsTold)
{
    PageMarks a{"1:Aigner:a@example.at"};
    a.pdfInfo = "DateiName=RE-1";
    Show({a});
    window->SetMailFolder(QString());
    window->SetEmailEnabled(true);
    Tool("TBPdf")->click();
    Tool("TBEmail")->click();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_EQ(afterExports, 0);
    EXPECT_TRUE(window->isVisible());
}
