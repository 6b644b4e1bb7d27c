#pragma once

#include "reports/druck/FormBasisDruck.h"

#include <functional>

class IPaperForms;
class ITemplatePrintSource;

// "Formularauswahl": prints the documents of the record open in the current window: the chosen
// reports, the RTF templates of the template folder (filled by the template source and shown in the
// findings window), the PDF and form files of the PDF template folder (filled by the PDF form filler)
// and the paper forms of the federal state.
class TFODruck : public TFOBasisDruck
{
    Q_OBJECT

public:
    explicit TFODruck(QWidget* owner = nullptr, const QString& name = QStringLiteral("FODruck"));
    ~TFODruck() override;

    void PrintSelected(const QString& Name) override;
    void OpenForm() override;
    void PreviewSelected() override;
    void DataModuleChanged() override;

    // The template folder (program setting "VORLAGEN") and the PDF template folder ("PDFVORLAGEN"),
    // each with a trailing separator.
    QString TemplateFolder() const { return m_templateFolder; }
    QString PdfFolder() const { return m_pdfFolder; }
    // Fills the template list (option VORLAGEN_WORD as name mask) and the PDF list (VORLAGEN_PDF);
    // word-processor lock files ("~...") are deleted instead of listed.
    void LoadTemplateLists();
    // Fills the selected template for the record and hands the document to OnDocument.
    void GenerateTemplate();
    // The selected PDF or form file through the PDF form filler.
    void FillPdf();
    // File maintenance of the template and PDF lists.
    void EditTemplate();
    void CopyTemplate();
    void DeleteTemplate();
    void DeleteForm();

    // The full file name of the selected template; empty when none is selected.
    QString SelectedTemplateFile() const;

    ITemplatePrintSource* TemplateSource() const { return m_source; }
    IPaperForms* PaperForms() const { return m_forms; }
    // What is done with a generated document; shows it in the findings window unless replaced.
    std::function<void(const QString& Document)> OnDocument;
    // Asks for the new name of a copied template ("Eingabe", "Neuer Vorlagenname"); false on Cancel.
    std::function<bool(QString& Name)> AskNewTemplateName;

    QMenu* PMTemplates = nullptr;
    QMenu* PMPdf = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void ListSelected(TZPListBox* List) override;
    void ListEntered(TZPListBox* List) override;

private:
    ITemplatePrintSource* m_source = nullptr;
    IPaperForms* m_forms = nullptr;
    TZPListBox* m_activeList = nullptr;
    QString m_templateFolder;
    QString m_pdfFolder;
};

// Registers the form selection ("TFODruck", which the main window opens for its command "*"), the PDF
// windows and the form modules with the window factory and the class registry.
void RegisterDruckWindows();
