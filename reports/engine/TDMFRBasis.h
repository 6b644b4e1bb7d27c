#pragma once

#include "reports/engine/TDMREPEngineBasis.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WizardParts.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

class ICalcStatistik;
class IScriptModule;
class QBuffer;
class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPTransaction;

// The dataset-definition reader of a report module ("TDMLeseWSQReport"): it turns the definition text
// of a report row into data sets of its own and offers the user functions that definition declares.
// The reader lives in the statistics layer and registers its creator under that class name; a module
// without a registered reader runs without one.
class IReportDataReader
{
public:
    virtual ~IReportDataReader() = default;
    // The reader as a component of the module that created it.
    virtual QObject* ReaderObject() = 0;
    // Builds the data sets of the definition, named under the owner's name; KeepOpen leaves them open.
    virtual void LoadDefinition(const QString& Definition, const QString& OwnerName, bool KeepOpen) = 0;
    virtual void ReopenDataSets() = 0;
    virtual QList<QPair<QString, QString>> UserFunctionDeclarations() = 0;
    virtual bool CallUserFunction(const QString& Name, QVariantList& Params, QVariant& Result) = 0;
    // The reader asks the engine for variable names and values and calls the template's "CalcDataSet"
    // for each calculated data set (with its name without the first two characters).
    virtual void SetEngine(TDMREPEngineBasis* Engine) = 0;
    virtual void SetOnCalcDataSet(std::function<void(const QString& DataSetName)> Handler) = 0;
};
using TReportDataReaderCreator =
    std::function<IReportDataReader*(QObject* Owner, TZPTransaction* ReadTransaction)>;

// The base of every report data module. The report catalogue creates it by its DMTYP (see
// ReportClassRegistry.h) with itself as owner, binds the engine (SetEngine) and calls ResetData after
// every load. The engine's calls back (printed, after print, progress, object clicks) are hooks that
// do nothing here; the report modules fill them.
class TDMFRBasis : public TWindowModule, public IReportEngineModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRBasis)

public:
    explicit TDMFRBasis(QObject* owner = nullptr);
    ~TDMFRBasis() override;

    // Binds the engine (forgotten when it is destroyed) and registers the module's user functions with
    // it (RegisterWithEngine).
    virtual void SetEngine(TDMREPEngineBasis* Engine);
    TDMREPEngineBasis* Engine() const { return m_engine; }
    // Hands the declarations of the reader and of the module to the engine and makes the module the
    // engine's user-function handler: a call goes first to the reader, then to the module's own
    // functions.
    void RegisterWithEngine();
    // Called before a direct preview or print by id.
    virtual void PrepareAuswahl() {}
    // After every catalogue load: clears the printed flag and reopens the reader's data sets.
    virtual void ResetData();
    // Creates the dataset-definition reader once, on the read transaction, and routes its calculation
    // event to the template's "CalcDataSet".
    virtual void CreateWSQReader();
    IReportDataReader* WSQReader() const { return m_reader; }

    // Makes the module known to a script that asks for it (the serial letters' scripts): the module
    // under its name, every data source of the module under its component name, and the module's own
    // user functions.
    virtual void RegisterScriptObjects(IScriptModule& Program);

    // The module's own user functions.
    virtual QList<QPair<QString, QString>> OwnUserFunctions() { return {}; }
    virtual bool CallOwnUserFunction(const QString& Name, QVariantList& Params, QVariant& Result);

    // Hooks the engines call.
    void SetPrinted() override { PrintedFlag = true; }
    void AfterPrint() override {}
    virtual void AfterPreviewPrint() {}
    void DoProgress(int ProgressType, int Position) override;
    bool ObjectClicked(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QString& Text,
                       const QString& Tag, const QString& ClassName) override;
    QBuffer* GetSignatureStream();
    QBuffer* GetSignatureStream2();
    QBuffer* GetSignatureStream3();

    // The notify callback, set by the catalogue; Notify calls it.
    std::function<void(TDMFRBasis* Module)> OnNotify;
    void Notify();

    bool PrintedFlag = false;

private:
    QBuffer* signature(int index);

    QPointer<TDMREPEngineBasis> m_engine;
    IReportDataReader* m_reader = nullptr;
    QBuffer* m_signatures[3] = {nullptr, nullptr, nullptr};
};

// The report module with a master data set the selection wizards filter: its context parameters, the
// keys of the record the calling window shows and the alternative master selects.
class TDMFR : public TDMFRBasis, public IReportModule, public IReportParams
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFR)

public:
    explicit TDMFR(QObject* owner = nullptr);
    ~TDMFR() override;

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAMaster = nullptr;
    TZPDataSource* SRMaster = nullptr;
    TZPFilter* FLTMaster = nullptr;
    // Alternative SELECTs of the master by name (SelectMasterSQL).
    QHash<QString, QString> MasterSQLs;

    // Resets the context filters: every parameter of the master back to Null.
    virtual void ClearParams();
    // Sets the master's parameter of that name; parameters the master does not have are ignored.
    void SetMasterParam(const QString& Name, const QVariant& Value) override;
    // The keys of the record the calling window shows, "(1,2)", empty when none; none here.
    virtual QString GetRefIDString() { return {}; }
    // Switches the master to the SELECT stored under the name; an empty or unknown name keeps it.
    virtual void SelectMasterSQL(const QString& Name);

    // The work statistics functions "UF_ClearStatistik", "UF_CalcStatistik" and "UF_ShowStatistik".
    QList<QPair<QString, QString>> OwnUserFunctions() override;
    bool CallOwnUserFunction(const QString& Name, QVariantList& Params, QVariant& Result) override;
    // The statistics module, made on first use, owned by this module and named after it with
    // "_STATISTIK"; nullptr when no statistics module is registered.
    ICalcStatistik* Statistik();

    // IReportModule
    TZPDataSet* ReportMaster() override { return TAMaster; }
    TZPFilter* ReportFilter() override { return FLTMaster; }
    data::DataSource* ReportMasterSource() override;
    void PrepareMaster(QWidget* Grid) override;
    data::DataSet* GetMainDataSet() override;
    data::DataSet* GetMasterDataSet() override;

private:
    bool m_masterPrepared = false;
    ICalcStatistik* m_statistik = nullptr;
};
