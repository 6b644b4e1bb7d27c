/*
 * Shows one PDF file at a time inside a window. TPdfFileView sets up the given parent and loads
 * files; both windows hold one and pass file names to it, TFOPDF also getting the file from a pen
 * data source by id. The name last shown is remembered, so asking for the same file again does
 * nothing until Clear has forgotten it.
 */
#include "reports/druck/FormPDF.h"

#include "reports/druck/DruckSeams.h"

#include <QCloseEvent>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

TPdfFileView::TPdfFileView(TFOVater* parent)
    : m_document(new QPdfDocument(parent)), m_view(new QPdfView(parent))
{
    parent->setWindowTitle(QStringLiteral("PDF-Datei"));
    parent->resize(600, 800);
    parent->SetFormStorageActive(true);
    m_view->setObjectName(QStringLiteral("WebBrowser"));
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void TPdfFileView::navigate(const QString& FileName)
{
    ++m_navigations;
    if (FileName.isEmpty())
        m_document->close();
    else
        // A file that cannot be read leaves the document empty with its error status, as the browser
        // showed its error page.
        m_document->load(FileName);
}

void TPdfFileView::ShowFile(const QString& FileName)
{
    if (FileName == m_fileName) return;
    navigate(FileName);
    m_fileName = FileName;
}

void TPdfFileView::Clear()
{
    navigate(QString());
    m_fileName.clear();
}

TFOPDF::TFOPDF(QWidget* owner, const QString& name) : TFOVater(owner, name), m_pdf(this) {}

TFOPDF::~TFOPDF() = default;

void TFOPDF::ShowFile(const QString& FileName)
{
    m_pdf.ShowFile(FileName);
}

void TFOPDF::ShowPenPdf(const QVariant& Id, const QVariant& ArchiveId)
{
    if (Id.isNull() || !Id.isValid()) return m_pdf.Clear();
    // The source is created on first need and kept; if none can be had, the next call tries again.
    if (!m_penData) m_penData = CreatePenPdfSource(this);
    if (!m_penData) {
        m_pdf.Clear();
        return ShowDruckNotAvailable();
    }
    ShowFile(m_penData->GetPdfFile(Id, ArchiveId));
}

void TFOPDF::DBIDFieldChanged(const QVariant&)
{
    // Cleared and forgotten, so that the same file shown again afterwards is loaded again.
    m_pdf.Clear();
}

TFOShowPDF::TFOShowPDF(QWidget* owner, const QString& name) : TFOVater(owner, name), m_pdf(this) {}

TFOShowPDF::~TFOShowPDF() = default;

void TFOShowPDF::ShowFile(const QString& FileName)
{
    m_pdf.ShowFile(FileName);
    show();
}

void TFOShowPDF::closeEvent(QCloseEvent* event)
{
    // The event is ignored and the window only hidden, so the loaded file stays and the next
    // ShowFile brings it back. The placement is saved here because the base closeEvent is not
    // called.
    event->ignore();
    SavePlacement();
    hide();
}
