#include "interfaces/payments/DatenEdifactPrint.h"

#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/engine/TFastPreview.h"

#include <QFile>

// Outside every namespace: the resource's registration function is a global one.
static void initEdifactPrintResources()
{
    Q_INIT_RESOURCE(DatenEdifactPrint);
}

TDMEdifactPrint::TDMEdifactPrint(QObject* owner) : TDMEdifact(owner)
{
    initEdifactPrintResources();
    frReport = new reportkit::Report(this);
    frReport->setObjectName(QStringLiteral("frReport"));
    frReport->setTemplate(reportkit::ReportTemplate::fromXml(ReportTemplateXml()));
    frReport->addDataSet(QStringLiteral("EDITab"), MemTab);
}

TDMEdifactPrint::~TDMEdifactPrint()
{
    delete m_preview.data();
}

QByteArray TDMEdifactPrint::ReportTemplateXml()
{
    initEdifactPrintResources();
    QFile file(QStringLiteral(":/edifact/EDIFACT-Retourdaten.rptx"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool TDMEdifactPrint::PrepareReport()
{
    // The list walks the table; the grid keeps its row.
    const auto bookmark = MemTab->GetBookmark();
    const bool prepared = frReport->prepare();
    if (MemTab->BookmarkValid(bookmark)) MemTab->GotoBookmark(bookmark);
    return prepared;
}

void TDMEdifactPrint::ShowReport()
{
    if (!PrepareReport()) {
        MessageDlg(frReport->lastError(), TMsgDlgType::Error);
        return;
    }
    ShowPreview();
}

void TDMEdifactPrint::ShowPreview()
{
    // Closing the preview only hides it; the next list reuses the window.
    if (!m_preview) m_preview = new TFastPreview(nullptr);
    m_preview->SetReport(frReport);
    m_preview->show();
    m_preview->raise();
}
