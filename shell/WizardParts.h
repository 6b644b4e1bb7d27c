#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>

class QObject;
class QWidget;
class TDMWZBasis;
class TZPAsciiWriter;
class TZPDataSet;
class TZPFilter;
class TDMModuleVater;

namespace data {
class DataSet;
class DataSource;
} // namespace data

// The parts of the selection wizards that live in higher subsystems: the report data module, the list
// page's selection grid, the invoice-number and date frames and the lookup modules. The wizards create
// them by class name through the registries below and call them only through these interfaces; each
// part registers itself when its library starts.

// The report data module a selection wizard runs for: a data module (TDMModuleVater) that also
// implements this interface.
class IReportModule
{
public:
    virtual ~IReportModule() = default;
    // The master data set the wizard filters and the list page shows ("TAMaster").
    virtual TZPDataSet* ReportMaster() = 0;
    // The module's own filter on its master ("FLTMaster"); the wizard clears it before every selection.
    virtual TZPFilter* ReportFilter() = 0;
    // The data source on the master ("SRMaster"), which the list exports write from.
    virtual data::DataSource* ReportMasterSource() = 0;
    // Once per module: creates missing master fields and the date column of the grid (a grid
    // widget of the list page); each call runs the module's after-prepare step.
    virtual void PrepareMaster(QWidget* Grid) = 0;
};

// The selection grid frame of the list page ("TFRGridSerienbrief").
class ISelectionGridFrame
{
public:
    virtual ~ISelectionGridFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    // The grid that the report module prepares.
    virtual QWidget* Grid() = 0;
    // The report module whose master the frame lists, with its serial letters and script objects;
    // binds the frame's data source, filter and order to the master.
    virtual void SetReportModule(TDMModuleVater* Module) = 0;
    // Where the frame keeps its column settings.
    virtual void SetSettingsSection(const QString& Section) = 0;
    // Opens the current row's record in its own window.
    virtual void OpenCurrentRecord() = 0;
    // The values of the field in the marked rows, in row order.
    virtual QVariantList MarkedValues(const QString& FieldName) = 0;
    // The frame's own list export, whose events the wizard routes back to the handlers below (the
    // serial-letter script extends the data file and offers to store the written letter); none here.
    virtual TZPAsciiWriter* FrameAsciiWriter() { return nullptr; }
    virtual void AsciiWriterBeforeWriteFieldNames(QString& /*Rec*/, bool& /*Skip*/) {}
    virtual void AsciiWriterBeforeWriteRecord(QString& /*Rec*/, bool& /*Skip*/) {}
    virtual void AsciiWriterAfterFileWritten(QObject* /*Sender*/) {}
};
using TSelectionGridCreator = std::function<ISelectionGridFrame*(QWidget* Parent)>;

// The invoice-number frame ("TFRRechNrAuswahl"): year, firm and number of one invoice.
class IRechNrFrame
{
public:
    virtual ~IRechNrFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    virtual QString Jahr() = 0;
    virtual QString Firma() = 0;
    virtual QString RechNr() = 0;
    // The invoice list the frame picks from (the lookup module's range list).
    virtual void SetListSource(data::DataSource* Source) = 0;
    virtual void SetSourceActive(bool Active) = 0;
};
using TRechNrFrameCreator = std::function<IRechNrFrame*(QWidget* Parent)>;

// The date frame ("TFRDatumAuswahl"): "Keine Auswahl" (0), "Nur aktuelles Jahr" (1), "Von-Bis
// Rechnungsdatum" (2), "Von-Bis Fälligkeitsdatum" (3), with a year and two dates.
class IDatumFrame
{
public:
    virtual ~IDatumFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    virtual int Auswahl() = 0;
    virtual int Jahr() = 0;
    virtual void SetJahr(int Jahr) = 0;
    virtual QDate VonDatum() = 0;
    virtual QDate BisDatum() = 0;
    // Called when the year or one of the dates is changed.
    virtual void SetOnChange(std::function<void()> OnChange) = 0;
};
using TDatumFrameCreator = std::function<IDatumFrame*(QWidget* Parent)>;

// The lookup modules of the wizards ("TDMWZRechnung", "TDMWZKunde"), owned by the wizard.
using TLookupModuleCreator = std::function<TDMWZBasis*(QObject* Owner)>;
