#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QObject;
class TFieldArrayList;

// What the form selection and the PDF window use of the documents and inspections subsystems, reached
// by class name so that the report library needs neither. While a class is not registered, the form
// selection's lists stay empty and its actions say that the function is not available.

// The RTF template source ("TSRCRtf"): fills a template for the current record, and starts the PDF form
// filler for PDF and form files.
class ITemplatePrintSource
{
public:
    virtual ~ITemplatePrintSource() = default;
    // Full file name of the template; a different name resets the generation state.
    virtual void SetVorlage(const QString& FileName) = 0;
    // The source's name-value list: the selection values go in before generating.
    virtual TFieldArrayList& GetFieldList() = 0;
    // Loads the template file and generates the document.
    virtual void Execute() = 0;
    // The template could not be opened: no document was made.
    virtual bool TemplateUnusable() const = 0;
    // The generation was stopped.
    virtual bool Stopped() const = 0;
    virtual QString GetResult() const = 0;
    // Closes or saves the findings window and runs the template script's clean-up.
    virtual void Finish() = 0;
    // The current data module, when it offers a findings interface.
    virtual void SetSource(QObject* Module) = 0;
    // Whether the source is connected to a data module of the master-data kind (paper forms need one).
    virtual QObject* MasterDataModule() const = 0;
    virtual void SetPdfFormular(const QString& FileName) = 0;
    virtual void StartPdfFormular() = 0;
    // Puts a generated document into the findings window, lets it load it and shows it.
    virtual void ShowDocument(const QString& Document) = 0;
    // Prints a generated document.
    virtual void PrintDocument(const QString& Document) = 0;
};

// The paper forms of the inspections subsystem ("TDMCreateFormular").
class IPaperForms
{
public:
    virtual ~IPaperForms() = default;
    // The paper forms of the configured federal state.
    virtual QStringList GetFormularNamen() = 0;
    // Shows the window of the form for the record of the data module.
    virtual void ShowFormular(const QString& Name, QObject* Module) = 0;
};

// The digital-pen pages of the archive ("TDMDigiPenData").
class IPenPdfSource
{
public:
    virtual ~IPenPdfSource() = default;
    // Writes the page's PDF to a file; empty when the page has none.
    virtual QString GetPdfFile(const QVariant& Id, const QVariant& ArchiveId) = 0;
};

using TTemplatePrintSourceCreator = std::function<ITemplatePrintSource*(QObject* Owner)>;
using TPaperFormsCreator = std::function<IPaperForms*(QObject* Owner)>;
using TPenPdfSourceCreator = std::function<IPenPdfSource*(QObject* Owner)>;

// Registered by the subsystems that build them (an empty creator removes the class). The created
// objects are QObjects owned by Owner.
void RegisterTemplatePrintSource(TTemplatePrintSourceCreator Creator);
void RegisterPaperForms(TPaperFormsCreator Creator);
void RegisterPenPdfSource(TPenPdfSourceCreator Creator);
ITemplatePrintSource* CreateTemplatePrintSource(QObject* Owner);
IPaperForms* CreatePaperForms(QObject* Owner);
IPenPdfSource* CreatePenPdfSource(QObject* Owner);

// "Diese Funktion ist in dieser Version noch nicht verfügbar."
void ShowDruckNotAvailable();
