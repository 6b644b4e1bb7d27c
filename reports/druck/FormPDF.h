#pragma once

#include "shell/windows/FormVater.h"

#include <QVariant>

class IPenPdfSource;
class QPdfDocument;
class QPdfView;

// The view of one PDF file filling a window ("PDF-Datei", its placement kept per user). "about:blank" of the former browser control is the empty
// document. A name is loaded only when it differs from the one shown.
class TPdfFileView
{
public:
    explicit TPdfFileView(TFOVater* parent);
    QPdfView* View() const { return m_view; }
    QPdfDocument* Document() const { return m_document; }
    // The file shown ("" for the empty document).
    const QString& FileName() const { return m_fileName; }
    // How often the view loaded a file or cleared itself.
    int NavigationCount() const { return m_navigations; }
    void ShowFile(const QString& FileName);
    // Shows the empty document and forgets the name.
    void Clear();

private:
    void navigate(const QString& FileName);

    QPdfDocument* m_document;
    QPdfView* m_view;
    QString m_fileName;
    int m_navigations = 0;
};

// "PDF-Datei": a PDF file, or the PDF of a digital-pen page of the archive, in a window owned by the
// window that shows it. Position and size are kept per user.
class TFOPDF : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOPDF(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOPDF"));
    ~TFOPDF() override;

    void ShowFile(const QString& FileName);
    // The page's PDF written to a file by the pen-data module; a Null id shows the empty document.
    Q_INVOKABLE void ShowPenPdf(const QVariant& Id, const QVariant& ArchiveId);
    // The record's id changed: the display is cleared.
    void DBIDFieldChanged(const QVariant& Value);

    TPdfFileView& Pdf() { return m_pdf; }

private:
    TPdfFileView m_pdf;
    IPenPdfSource* m_penData = nullptr;
};

// A plain PDF viewer that is only hidden when closed.
class TFOShowPDF : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOShowPDF(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOShowPDF"));
    ~TFOShowPDF() override;

    // As TFOPDF::ShowFile, then the window is shown.
    void ShowFile(const QString& FileName);
    TPdfFileView& Pdf() { return m_pdf; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TPdfFileView m_pdf;
};
