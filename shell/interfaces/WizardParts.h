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

// The lookup module of the object wizard ("TDMWZObjekt"): a TDMWZBasis that also implements this.
// Its data sets: the range lists in TAMaster, "TAEingabe" (pick list by kind), "TAPreisklasse",
// "TAMitarbeiter", "TAFirma", "TARoute", "TARoutentermine", "TABefundart", "TABefundName".
class IObjektLookup
{
public:
    virtual ~IObjektLookup() = default;
    // Reopens the pick list "TAEingabe" with the kind (18 object types, 40 tariff categories, 46 task
    // names, 70 keywords).
    virtual void OpenEingabe(int Kind) = 0;
    // The routes with a route date between From and To as a bracketed list "(3,7)", empty when none;
    // Monat gets the month slot of those dates, 0 when none was found.
    virtual QString GetRoutenImZeitraum(const QDate& To, const QDate& From, int& Monat) = 0;
    // The number of distinct routes the tariffs name ("SELECT Count(Distinct Route) FROM Tarif").
    virtual int TarifRouten() = 0;
};

// The appointment-type frame ("TFRTermintyp"): the appointment filter (0 "Geplant" to 6
// "Verweigerungen"), the chosen types and a status with its "Nicht" box.
class ITermintypFrame
{
public:
    virtual ~ITermintypFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    virtual int GetTerminFilter() = 0;
    // The chosen types as a bracketed list "(1,4)" when the frame restricts them, else empty.
    virtual QString GetTermintypenFilter() = 0;
    virtual QString GetTermintypenIn() = 0;
    // The chosen status, Null when none.
    virtual QVariant GetStatus() = 0;
    virtual bool StatusNicht() = 0;
    virtual void SetStatusVisible(bool Visible) = 0;
};
using TTermintypFrameCreator = std::function<ITermintypFrame*(QWidget* Parent)>;

// The month frame ("TFRMonate"): one character a month, "T" chosen, "F" excluded, "_" any.
class IMonateFrame
{
public:
    virtual ~IMonateFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    virtual QString GetMonatsString() = 0;
};
using TMonateFrameCreator = std::function<IMonateFrame*(QWidget* Parent)>;

// The keyword selection frame ("TFRSelektion").
class ISelektionFrame
{
public:
    virtual ~ISelektionFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    // The SQL condition of the chosen keywords, empty when none.
    virtual QString GetSelectionCondition() const = 0;
    // The widget whose entry reopens the keyword pick list (kind 70); may be null.
    virtual QWidget* EntryWidget() = 0;
};
using TSelektionFrameCreator = std::function<ISelektionFrame*(QWidget* Parent)>;

// The run parameters of a report module's master ("TDMFR.SetMasterParam"): parameters the master
// does not have are ignored.
class IReportParams
{
public:
    virtual ~IReportParams() = default;
    virtual void SetMasterParam(const QString& Name, const QVariant& Value) = 0;
};
