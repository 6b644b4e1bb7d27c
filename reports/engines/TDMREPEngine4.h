#pragma once

#include "platform/reportkit/Report.h"
#include "reports/engine/TDMREPEngineBasis.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class TDMREPLoadBase;
class TFOFR3Preview;
class TPasScript;

namespace data {
class DataSet;
}

// The report component of the newer templates: a preparation skips compiling the script while it is
// marked prepared, so previews and prints of one load share one compiled script.
class TZPFrxReport : public reportkit::Report
{
    Q_OBJECT
public:
    explicit TZPFrxReport(QObject* parent = nullptr);
    bool ScriptPrepared = false;
    void SetScriptPrepared(bool value) { ScriptPrepared = value; }
    bool IsScriptPrepared() const { return ScriptPrepared; }
    QString FileName;
};

// Merging of template scripts for other users of templates (the dynamic forms): the scripts of a base
// template and of its inheriting templates run as one.
class IReportScriptMerger
{
public:
    virtual ~IReportScriptMerger() = default;
    virtual void ClearScript() = 0;
    virtual void LoadBaseReport(reportkit::Report& report, const QString& id) = 0;
    virtual void AddScript(const QStringList& lines) = 0;
    virtual void GetMergedScript(QStringList& lines) = 0;
};

// The data sets of the bound module as report data sets under "prefix + name less TA".
class TDMREPConnector4 : public TDMREPConnector
{
    Q_OBJECT
public:
    explicit TDMREPConnector4(TDMREPEngineBasis* engine, reportkit::Report& report);
    QObject* FindDataSet(const QString& reference) override;
    const QStringList& Prefixes() const { return m_prefixes; }

protected:
    QObject* AddDataSet(QObject* dataSet, const QString& reportPrefix) override;

private:
    QObject* findIn(QObject* module, const QString& name);
    reportkit::Report& m_report;
    QStringList m_prefixes; // sorted, without duplicates
};

// The engine of the templates from generation 4 on.
class TDMREPEngine4 : public TDMREPEngineBasis, public IReportScriptMerger
{
    Q_OBJECT
public:
    explicit TDMREPEngine4(QObject* owner);
    ~TDMREPEngine4() override;

    TZPFrxReport* frxReport = nullptr;
    TZPFrxReport* frxBackground = nullptr;
    TFOFR3Preview* Preview = nullptr;
    std::unique_ptr<TPasScript> Splitter;
    TDMREPLoadBase* LoadBase = nullptr;
    int LoadingReportId = 0;
    QVariant BaseId;
    int EmailPermission = 0;
    // The functions registered with the component, under "UserFunctions", with their help texts.
    QList<QPair<QString, QString>> RegisteredFunctions;
    // The report generator's designer; it edits the background template in place.
    std::function<void(reportkit::Report& background)> OnDesign;

    // --- the generation's operations
    void SetOldStyleProgress(bool flag) override;
    QString GetFileName() override;
    int GetVersion() override { return 4; }
    void SelectPrinter() override;
    void MergeBackground() override;
    void ApplyDefaultPosition() override;
    void StorePreparedReport() override;
    void RegisterUserFunctions() override;
    bool CallUserFunction(const QString& name, QVariantList& params, QVariant& result) override;
    void DoBeginDoc() override;
    void ReadReportKeys(QObject* reportDataSet) override;
    TDMREPConnector* CreateConnector() override;
    void LoadFromDataSet(QObject* reportDataSet, bool withBackground) override;
    void PrepareScript() override;
    void LoadFromFile(const QString& fileName) override;
    bool SaveToFile(const QString& fileName, bool check) override;
    void SaveToStream(QIODevice& stream, bool background) override;
    void SaveToDataSet(QObject* reportDataSet) override;
    void SaveBackgroundToDataSet(QObject* reportDataSet) override;
    void ShowPreview() override;
    void ShowStoredPrintout(const QByteArray& stream) override;
    void Print(bool showDialog) override;
    void DesignReport() override {}
    void DesignBackground() override;
    QString GetPassword() override;
    void ClosePreview() override;
    void AddUserFunctions(const QList<QPair<QString, QString>>& declarations) override;
    void CallScriptFunction(const QString& functionName, const QVariantList& params) override;
    void AddVariables(const QString& category, const QStringList& variables) override;
    void SetVariable(const QString& name, const QVariant& value) override;
    QVariant EvaluateExpression(const QVariant& value) override;
    void SetPreviewMode(int mode) override;

    // --- script merging
    void ClearScript() override;
    void LoadBaseReport(reportkit::Report& report, const QString& id) override;
    void AddScript(const QStringList& lines) override;
    void GetMergedScript(QStringList& lines) override;

    // The parent of an inheriting template, from its REPORT row.
    void LoadBaseTemplate(reportkit::Report& report, const QString& templateName, bool fromInterface);
    // Background pages without bands get their objects in an overlay band (height 300).
    void WrapBackgroundInBand() override;
    void ReadEmailPermission();

private:
    // Loads template bytes into a component, the base chain first.
    void loadTemplate(reportkit::Report& report, const QByteArray& bytes);
    void beforePrint(const reportkit::ReportObject& source, reportkit::PreparedObject& object);
    QVariant calculate(const QString& text, const QString& inner, bool* ok);
};

