/*
 * Prints one report through a report component that lives as long as the module. Print looks up
 * the template file, loads it when it exists, lets PrepareData fetch data and then branches on
 * maintenance mode into the designer or the preview. Descendants hook in by overriding the
 * protected steps and by adding their data sets to frxReport.
 */
#include "interfaces/review/DatenSyncPrintBasis.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/TFastPreview.h"
#include "shell/core/ApplicationPaths.h"

#include <QFileInfo>

namespace {

// What the component shows without a template of its own: one empty page.
reportkit::ReportTemplate emptyTemplate()
{
    reportkit::ReportTemplate t;
    t.name = QStringLiteral("ChangeProtokoll");
    reportkit::Page page;
    page.name = QStringLiteral("Page1");
    t.pages.push_back(page);
    return t;
}

} // namespace

TDMSyncPrintBasis::TDMSyncPrintBasis(QObject* owner) : TDMFIBVater(owner)
{
    setObjectName(QStringLiteral("DMSyncPrintBasis"));
    frxReport = new reportkit::Report(this);
    frxReport->setObjectName(QStringLiteral("frxReport"));
    frxReport->setTemplate(emptyTemplate());
    // Returning false leaves any other variable name to the report; only a true result means that
    // value was filled. The name matches in any case.
    frxReport->events().getValue = [](const QString& name, QVariant* value) {
        if (name.compare(QLatin1String("COMPUTERNAME"), Qt::CaseInsensitive) != 0) return false;
        *value = ComputerName();
        return true;
    };
}

TDMSyncPrintBasis::~TDMSyncPrintBasis()
{
    // The preview has no parent, so it must be deleted here; it goes before frxReport, which it
    // shows and which is only freed later as a child. The QPointer is null if the window is
    // already gone, and deleting null does nothing.
    delete m_preview.data();
}

QString TDMSyncPrintBasis::ComputerName()
{
    return TDMDBConnect::GetComputerName().toUpper().trimmed();
}

QString TDMSyncPrintBasis::TemplatePath() const
{
    if (!TemplateFile.isEmpty()) return TemplateFile;
    return GetAppPath(apFR) + QStringLiteral("ChangeProtokoll.fr3");
}

void TDMSyncPrintBasis::Print()
{
    const QString file = TemplatePath();
    // The file is read again at each print, so an edited template takes effect without a restart.
    // With no file, the template set before stays in place.
    if (QFileInfo::exists(file)) frxReport->setTemplate(reportkit::ReportTemplate::fromFile(file));
    PrepareData();
    if (MaintenanceMode())
        DesignReport();
    else
        ShowPreview();
}

void TDMSyncPrintBasis::PrepareData() {}

void TDMSyncPrintBasis::ShowPreview()
{
    if (!frxReport->prepare()) {
        MessageDlg(frxReport->lastError(), TMsgDlgType::Error);
        return;
    }
    // Closing the preview only hides it; the next print reuses the window.
    if (!m_preview) m_preview = new TFastPreview(nullptr);
    m_preview->SetReport(frxReport);
    m_preview->show();
    m_preview->raise();
}

void TDMSyncPrintBasis::DesignReport()
{
    TReportDesigner designer(frxReport->reportTemplate());
    designer.Folder = QFileInfo(TemplatePath()).absolutePath();
    designer.Run();
}
