#pragma once

#include "reports/engine/TDMFRBasis.h"
#include "shell/search/DatenLeseWSQ.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <functional>

class TZPTransaction;

// The dataset-definition reader of a report module: the data sets of the definition become report data
// sets of the module, and the template reaches them through four script functions. The reader asks the
// template for the extra calculated fields of a data set (the variables of the category named like the
// data set) and for the values of the query parameters (the variables of the parameters' names).
//
// Names of the script functions are resolved without regard to case: "Kunden", "kunden" and "KUNDEN"
// all find the data set "TAkunden" that the block "[Kunden]" made.
class TDMLeseWSQReport : public TDMLeseWSQ, public IReportDataReader
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLeseWSQReport)

public:
    explicit TDMLeseWSQReport(QObject* owner = nullptr);
    ~TDMLeseWSQReport() override;

    // The script functions with their German help texts, as the engine registers them.
    QList<QPair<QString, QString>> UserFunctions;

    // Raised from the calculated-fields event of each created data set.
    std::function<void(data::DataSet* DataSet)> OnCalcDataSet;
    // The names of extra calculated fields of the data set named Name (its name less "TA").
    std::function<void(const QString& Name, QStringList& List)> OnGetCalcFieldNames;
    // The value of a query parameter; Null when the template has none.
    std::function<void(const QString& ParamName, QVariant& Value)> OnGetParamValue;

    TZPDataSet* CreateDataSet(const QString& Name) override;
    void PrepareDataSet(TZPDataSet* DataSet) override;

    // The four script functions; false for any other name.
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Result);
    // Every query parameter of every data set from OnGetParamValue; open data sets are opened again.
    void RefreshParams();
    // The colour of a work status for reports, in blue-green-red byte order; 0 (black) when unknown.
    static int GetStatusColor(int StatusId);

    // IReportDataReader
    QObject* ReaderObject() override { return this; }
    void LoadDefinition(const QString& Definition, const QString& OwnerName, bool KeepOpen) override;
    void ReopenDataSets() override;
    QList<QPair<QString, QString>> UserFunctionDeclarations() override { return UserFunctions; }
    bool CallUserFunction(const QString& Name, QVariantList& Params, QVariant& Result) override
    {
        return ExecuteUserFunction(Name, Params, Result);
    }
    // Routes the two questions to the engine; without one neither is asked.
    void SetEngine(TDMREPEngineBasis* Engine) override;
    void SetOnCalcDataSet(std::function<void(const QString& DataSetName)> Handler) override;
    bool HasObjectSelection() const override { return ObjectSelection(); }

private:
    data::DataSet* dataSetOf(const QString& TableName);
};

// Makes the reader known under "TDMLeseWSQReport", working on the given read transaction.
void RegisterReportDataReader();
