/*
 * Gives tests a concrete engine to construct: the file, dataset, print and design operations do
 * nothing or return a fixed value, while expression results, the password and the prepared pages
 * come from members the test sets.
 */
#pragma once

#include "reports/engine/TDMREPEngineBasis.h"

#include <QIODevice>
#include <functional>

// An engine with the generation's operations left empty; expressions go to a function the test sets.
class TestEngine : public TDMREPEngineBasis
{
public:
    explicit TestEngine(QObject* owner) : TDMREPEngineBasis(owner) {}

    std::function<QVariant(const QVariant&)> evaluator;
    QString password;
    // Not owned: the pages must live until the last StorePreparedReport call, which does nothing
    // while this is null.
    const reportkit::PreparedReport* shownPages = nullptr;
    std::function<void(TFOProgressBar*)>& progressShown() { return OnStoreProgressShown; }

    QString GetFileName() override { return {}; }
    int GetVersion() override { return 4; }
    TDMREPConnector* CreateConnector() override { return new TDMREPConnector(this); }
    void LoadFromDataSet(QObject*, bool) override {}
    void LoadFromFile(const QString&) override {}
    bool SaveToFile(const QString&, bool) override { return false; }
    void SaveToStream(QIODevice&, bool) override {}
    void SaveToDataSet(QObject*) override {}
    void SaveBackgroundToDataSet(QObject*) override {}
    void ShowPreview() override {}
    void Print(bool) override {}
    void DesignReport() override {}
    void DesignBackground() override {}
    QString GetPassword() override { return password; }
    // With no evaluator set, the expression itself comes back unchanged as its value.
    QVariant EvaluateExpression(const QVariant& value) override { return evaluator ? evaluator(value) : value; }
    void StorePreparedReport() override
    {
        if (shownPages) StorePreparedPages(*shownPages);
    }
};
