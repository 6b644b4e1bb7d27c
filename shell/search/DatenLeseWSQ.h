#pragma once

#include "foundation/modules/TDMFIBVater.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

class TFOParams;
class TLIBasisSQL;
class TZPDataSet;
class TZPDataSource;

namespace data {
class DataSet;
}

// Reads a report's dataset definition (the "WSQ" text) and builds what it declares: for every block
// "[Name]" ... "[END]" a data set "TA" + name (lower case), a data source "SR" + name, a filter "FLT" +
// name and a list window "FO" + name with its SELECT, master link, preset filter and sort order (a
// TLIWSQ inside the main window's multi-document frame, where the main window is one); and
// the parameter list of the "(Parameter)" section, shown in the window "Parameter".
//
// A SELECT names its parameters ":NAME" or "?NAME"; a "?NAME" that the parameter list lacks is added as
// "NAME=0" when its data set opens. A changed parameter list is applied to every data set that has the
// parameter: open ones whose value changed are opened again, and only then OnChange fires.
class TDMLeseWSQ : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLeseWSQ)

public:
    explicit TDMLeseWSQ(QObject* owner = nullptr);
    ~TDMLeseWSQ() override;

    // Loads the text under the name: nothing (true) when that name is loaded; else resets, parses,
    // applies the parameters, opens the data sets and returns false. A SELECT the server refuses
    // raises its error here.
    bool LoadWSQ(const QString& Name, const QString& Text);
    // Frees every data set, data source, filter and list window of the loaded text.
    void ClearDataSets();
    void ParseWSQ();
    void OpenDataSets();
    void ApplyParams();
    void AddParam(const QString& Line);
    // "SR" + Name among the reader's components, then among its owner's (without regard to case).
    TZPDataSource* FindDataSource(const QString& Name) const;

    // The data set of a block, made with its data source, filter and list window.
    virtual TZPDataSet* CreateDataSet(const QString& Name);
    // Called once for each data set before its first opening after a load; nothing here.
    virtual void PrepareDataSet(TZPDataSet* DataSet);

    // Before a data set opens: "NAME=0" for every "?NAME" of its SELECT that the parameters lack.
    void DeclareParams(data::DataSet& DataSet);
    // After a data set opens: its currency fields show money exactly for the money column names.
    void SetCurrencyFormats(data::DataSet& DataSet);

    const QStringList& DefinitionLines() const { return m_definitionLines; }
    // The list windows in the order of the blocks (windows freed elsewhere drop out).
    QList<TLIBasisSQL*> ListWindows() const;
    const QStringList& Params() const { return m_params; }
    // Replaces the parameter list and applies it.
    void SetParams(const QStringList& Lines);
    QString LoadedName() const { return m_loadedName; }
    bool Parsing() const { return m_parsing; }
    bool Prepared() const { return m_prepared; }
    bool ObjectSelection() const { return m_objectSelection; }
    TFOParams* ParamWindow() const { return m_paramWindow; }

    // Parameters changed (Sender: the parameter window) or a list window's SQL, filter or sort
    // changed (Sender: that window).
    std::function<void(QObject* Sender)> OnChange;
    // 0 after a reset, 1 after a load.
    std::function<void(int State)> OnStateChange;

private:
    TLIBasisSQL* ListWindowOf(const data::DataSet* DataSet) const;
    void ParamsChanged();

    QStringList m_definitionLines;
    QList<QPointer<TLIBasisSQL>> m_listWindows;
    QStringList m_params;
    QString m_loadedName;
    bool m_parsing = false;
    bool m_prepared = false;
    bool m_objectSelection = false;
    TFOParams* m_paramWindow = nullptr;
};
