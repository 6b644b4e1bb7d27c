#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace reportkit {
class Report;
class PreparedReport;
} // namespace reportkit

class TDMREPEngineBasis;
class TFOProgressBar;
class TFRReportOptions;
class QWidget;
class QIODevice;

// What the engines need of a report data module: marking and writing back what was printed.
class IReportModuleBasis
{
public:
    virtual ~IReportModuleBasis() = default;
    virtual void SetPrinted() = 0;
    // The print write-back after the report component printed.
    virtual void AfterPrint() = 0;
};

// A report data module that also follows the run and answers clicks on report objects.
class IReportEngineModule : public IReportModuleBasis
{
public:
    virtual bool ObjectClicked(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QString& text,
                               const QString& tag, const QString& className) = 0;
    virtual void DoProgress(int progressType, int position) = 0;
};

// What the engines need of the report catalogue that owns them.
class IReportCatalogue
{
public:
    virtual ~IReportCatalogue() = default;
    virtual void EnableWizard() = 0;
    // Stores the engine's PreparedReport as a printout.
    virtual void StorePrintout(TDMREPEngineBasis* engine) = 0;
};

// The link between an engine and the report data module bound to it; the generations turn the module's
// data sets into report data sets.
class TDMREPConnector : public QObject
{
    Q_OBJECT
public:
    explicit TDMREPConnector(TDMREPEngineBasis* engine);
    ~TDMREPConnector() override;
    TDMREPEngineBasis* Engine() const { return m_engine; }
    // Only remembers the module (no report data sets); SetDataModule is the full binding.
    virtual void Bind(QObject* module) { m_module = module; }
    QObject* BoundModule() const { return m_module; }

    // Remembers the module; for a new one the engine is handed to a report module, the report data sets
    // made for the former module are freed and every data set of the module and of its nested data
    // modules (walked in child order) gets one through AddDataSet. A destroyed module is forgotten.
    void SetDataModule(QObject* module);
    // The module's data set behind a report data set name; none here.
    virtual QObject* FindDataSet(const QString& reportDataSetName)
    {
        Q_UNUSED(reportDataSetName);
        return nullptr;
    }

protected:
    // The report data set of the generation for one data set of the module; none here. The connector
    // owns what it returns.
    virtual QObject* AddDataSet(QObject* dataSet, const QString& reportPrefix)
    {
        Q_UNUSED(dataSet);
        Q_UNUSED(reportPrefix);
        return nullptr;
    }
    const QList<QPointer<QObject>>& ReportDataSets() const { return m_reportDataSets; }

private:
    void walkModule(QObject* module);

    TDMREPEngineBasis* m_engine;
    QPointer<QObject> m_module;
    QList<QPointer<QObject>> m_reportDataSets;
};

struct TPrintParams
{
    QString PrinterName;
    int OffsetX = 0;
    int OffsetY = 0;
};

// The base of the report engines: the interface the report catalogue drives, the template's variables
// ("opt_" report options and print offsets, "ausw_" selection values), the program's user functions,
// the printed flag and the prepared report kept for a printout, the printer choice. The generations
// hold the report component and fill the abstract operations.
//
// Engines are made through Create<T>(owner), which runs the construction steps that call virtual
// operations (CreateConnector, RegisterUserFunctions) once the object is whole.
class TDMREPEngineBasis : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPEngineBasis)

public:
    using TUserFunctionEvent = std::function<bool(const QString& name, QVariantList& params, QVariant& result)>;
    using TPreviewActionEvent = std::function<void(QWidget* preview, int actionType, const QVariant& value)>;

    template <class T, class... Args>
    static T* Create(QObject* owner, Args&&... args)
    {
        auto* engine = new T(owner, std::forward<Args>(args)...);
        engine->AfterConstruction();
        return engine;
    }
    ~TDMREPEngineBasis() override;

    // --- state
    TDMREPConnector* Connector = nullptr;
    QByteArray PreparedReport; // the prepared report saved for a printout
    // Declarations of the engine's own user functions, each with its German help text.
    QList<QPair<QString, QString>> UserFunctionList;
    bool Printed = false;
    bool OldStyleProgress = false;
    bool ReplaceScripts = false;
    QString PrinterName;
    int OffsetX = 0;
    int OffsetY = 0;
    TUserFunctionEvent OnUserFunction;
    TPreviewActionEvent OnPreviewAction;
    // Generation 4: the option lines of a base report the engine has read while loading a report.
    std::function<void(const QString& baseOptions)> OnBaseReportLoaded;

    // --- virtual operations, in the order of the interface
    virtual void SetOldStyleProgress(bool flag) { OldStyleProgress = flag; }
    virtual QString GetFileName() = 0;
    virtual int GetVersion() = 0;
    virtual void SelectPrinter();
    virtual void MergeBackground() {}
    // The catalogue's settings transfer, before it stores a background taken from another report: the
    // newer generation puts the loose objects of band-less background pages into an overlay band;
    // band templates keep their background as it is.
    virtual void WrapBackgroundInBand() {}
    virtual void ApplyDefaultPosition() {}
    virtual void StorePreparedReport() {}
    virtual void ApplyEngineOptions() {}
    virtual void RegisterUserFunctions();
    virtual bool CallUserFunction(const QString& name, QVariantList& params, QVariant& result);
    virtual void GetVariableValue(const QString& name, QVariant& value);
    virtual void DoBeginDoc() { Printed = false; }
    virtual void DoAfterPrint();
    virtual bool DoClickObject(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QString& text,
                               const QString& tag, const QString& className);
    virtual void DoPrintReport();
    virtual void DoProgress(int progressType, int position);
    virtual void ReadReportKeys(QObject* reportDataSet) { Q_UNUSED(reportDataSet); }
    virtual TDMREPConnector* CreateConnector() = 0;
    virtual void LoadFromDataSet(QObject* reportDataSet, bool withBackground) = 0;
    virtual void PrepareScript() {}
    virtual void LoadFromFile(const QString& fileName) = 0;
    virtual bool SaveToFile(const QString& fileName, bool check) = 0;
    virtual void SaveToStream(QIODevice& stream, bool background) = 0;
    virtual void SaveToDataSet(QObject* reportDataSet) = 0;
    virtual void SaveBackgroundToDataSet(QObject* reportDataSet) = 0;
    virtual void ShowPreview() = 0;
    virtual void ShowStoredPrintout(const QByteArray& stream)
    {
        Q_UNUSED(stream);
        Printed = false;
    }
    virtual void Print(bool showDialog) = 0;
    virtual void DesignReport() = 0;
    virtual void DesignBackground() = 0;
    virtual QString GetPassword() = 0;
    virtual void ClosePreview() {}
    virtual void AddUserFunctions(const QList<QPair<QString, QString>>& declarations) { Q_UNUSED(declarations); }
    virtual void CallScriptFunction(const QString& functionName, const QVariantList& params)
    {
        Q_UNUSED(functionName);
        Q_UNUSED(params);
    }
    virtual void AddVariables(const QString& category, const QStringList& variables)
    {
        Q_UNUSED(category);
        Q_UNUSED(variables);
    }
    virtual void SetVariable(const QString& name, const QVariant& value)
    {
        Q_UNUSED(name);
        Q_UNUSED(value);
    }
    virtual QVariant EvaluateExpression(const QVariant& value) { return value; }
    // What the report data sets of a dataset definition ask of the template: the names of the
    // variables of a category, and the value of a variable (Null when there is none). Only the report
    // component that keeps variable categories answers (the one named "frxReport", the newer
    // generation's); the band templates give an empty list and Null.
    virtual QStringList GetCategoryVariables(const QString& category);
    virtual QVariant GetReportVariable(const QString& name);
    virtual void SetPreviewMode(int mode) { Q_UNUSED(mode); }
    // Template editing of the report generator program; the main program's engines leave them so.
    virtual bool MergeReport() { return false; }
    virtual bool ReplaceTexts() { return false; }
    virtual bool MatchFields() { return false; }
    virtual void ExportContents() {}
    // Drops the option frames whose "opt_" name no template text uses, after the user agreed.
    virtual void RemoveUnusedOptions(TFRReportOptions* frame) { Q_UNUSED(frame); }

    // Set by the report generator before it loads a template into its designer: the newer generation then
    // shows the template's own script, not the one merged with its base reports, unless the generator's
    // "Debug Modus" is on. The mark stays on the engine.
    bool LoadedForDesign = false;
    // The report generator's "Debug Modus"; off at start.
    static bool& ScriptDebugMode();

    // --- operations that are not virtual
    void SetPrintParams(const TPrintParams& params);
    void DoEndDoc();
    void DoPreviewAction(QWidget* preview, int actionType, const QVariant& value);
    // "opt_" and "ausw_" names; any other name leaves the value as it was. True when the name was one
    // of the engine's.
    bool LookupVariable(const QString& name, QVariant& value);
    // Replaces every "[...]" part of the text by its value (EvaluateExpression).
    QString ExpandExpressions(const QString& text);
    // A template's change of a settable "ausw_" value; other names change nothing.
    void SetSelectionValue(const QString& name, const QVariant& value);

    // Binds the report component's events to the operations above.
    void BindReportEvents(reportkit::Report& report);

    QObject* BoundModule() const;
    IReportCatalogue* Catalogue() const;

    // Deeper "[...]" expansion than this leaves the text as it stands (an option whose value expands to
    // itself would otherwise never end).
    static constexpr int MaxExpansionDepth = 16;

protected:
    explicit TDMREPEngineBasis(QObject* owner);
    void AfterConstruction();

    // The common work of StorePreparedReport: strips the pictures from a copy of the pages (the preview
    // keeps its own) with the progress window, then saves the copy into PreparedReport. Nothing is
    // saved when "Abbruch" was pressed.
    void StorePreparedPages(const reportkit::PreparedReport& pages);
    // Tests reach the progress window while it shows.
    std::function<void(TFOProgressBar*)> OnStoreProgressShown;

private:
    QString expand(const QString& text, int depth);
    // The engine's own functions; true when the name was one of them.
    bool runOwnFunction(const QString& name, QVariantList& params, QVariant& result);
};
