#pragma once

#include "platform/reportkit/Report.h"
#include "reports/engine/TDMREPEngineBasis.h"

#include <QPointer>

class TFastPreview;
class TFOProgress;
class QIODevice;

namespace data {
class DataSet;
}

// The report component of the band templates: names repaired on saving, prepared reports loaded as
// stored and a notice once printing has finished.
class TZPFRReport : public reportkit::Report
{
    Q_OBJECT
public:
    explicit TZPFRReport(QObject* parent = nullptr);
    QString FileName;
    std::function<void()> AfterPrintReport;

    // Names that are no valid identifier get the kind's base name and the lowest free number (unless
    // checkOnly); true when every name is valid afterwards. An unprotected template loses the password
    // it may still carry.
    bool ValidateNames(bool checkOnly);
    // The stored pages as they are; the template's own details are reset.
    void LoadPreparedReport(QIODevice& stream);
    void SavePreparedReport(QIODevice* stream);
};

// A report data set of a module's data set. While its switch is off the report does not move the data
// set: a data band prints the record the data set stands on.
class TZPfrDBDataSet : public QObject
{
    Q_OBJECT
public:
    TZPfrDBDataSet(QObject* owner, reportkit::Report& report, const QString& name, data::DataSet* dataSet);
    ~TZPfrDBDataSet() override;
    void SetMoving(bool on);
    bool Moving() const { return m_moving; }

private:
    QPointer<reportkit::Report> m_report;
    data::DataSet* m_dataSet;
    bool m_moving = true;
};

// The data sets of the bound module as "RS" data sets, with the price module's and the invoice
// module's own names.
class TDMREPConnector2 : public TDMREPConnector
{
    Q_OBJECT
public:
    TDMREPConnector2(TDMREPEngineBasis* engine, reportkit::Report& report);
    QObject* FindDataSet(const QString& reference) override;
    // The report data set name for a data set of an owner; empty: none.
    static QString ReportDataSetName(const QString& ownerName, const QString& dataSetName, bool* ownedAbove);

protected:
    QObject* AddDataSet(QObject* dataSet, const QString& reportPrefix) override;

private:
    reportkit::Report& m_report;
};

// The engine of the older band templates (generation 2).
class TDMREPEngine2 : public TDMREPEngineBasis
{
    Q_OBJECT
public:
    explicit TDMREPEngine2(QObject* owner);
    ~TDMREPEngine2() override;

    TZPFRReport* frReport = nullptr;
    TZPFRReport* frBackground = nullptr;
    TFastPreview* Preview = nullptr;
    TFOProgress* ProgressWindow = nullptr;
    int PagesPrepared = 0;
    int PagesPrinted = 0;
    bool Printing = false;
    // The report generator's designer; it edits the background template in place.
    std::function<void(reportkit::Report& background)> OnDesign;

    QString GetFileName() override { return frReport->FileName; }
    int GetVersion() override { return 2; }
    void SelectPrinter() override;
    void MergeBackground() override;
    void ApplyDefaultPosition() override;
    void StorePreparedReport() override;
    void ApplyEngineOptions() override;
    TDMREPConnector* CreateConnector() override;
    void LoadFromDataSet(QObject* reportDataSet, bool withBackground) override;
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
    // The template's password while it guards the template, else empty.
    QString GetPassword() override;
    void ClosePreview() override;
    bool DoClickObject(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QString& text, const QString& tag,
                       const QString& className) override;
    QVariant EvaluateExpression(const QVariant& value) override;
    // The hand cursor over an object: always over a rounded rectangle; over any other object while the
    // message module exists, Ctrl is held and the object's text, trimmed, has at most 10 characters (an
    // object number that a Ctrl+click opens).
    static bool ShowsHandCursor(const reportkit::ObjectClick& object);

    // The progress of a page (the component's progress event).
    void Progress(int page);
};

// Registers the engines of both generations with the report catalogue.
void RegisterReportEngines();
