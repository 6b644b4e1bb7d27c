#pragma once

#include <QString>
#include <QVariant>
#include <utility>

class QIODevice;
class QObject;
class QWidget;
class TDMModuleVater;
class TFieldArrayList;
class TWIZVater;

// The receiver of a report template inside a dynamic form of the appliance window.
class IReportTemplateReceiver
{
public:
    virtual ~IReportTemplateReceiver() = default;
    // The generation-4 engine's script merger, when that engine exists.
    virtual void SetScriptMerger(QObject* Merger) = 0;
    virtual void LoadForm(QIODevice& Template, QObject* Consumer) = 0;
};

// A window that takes a report template into its dynamic form.
class IReportTemplateConsumer
{
public:
    virtual ~IReportTemplateConsumer() = default;
    virtual IReportTemplateReceiver* GetTemplateReceiver() = 0;
    virtual QObject* ConsumerObject() = 0;
};

// The report catalogue as every printing window reaches it, through the global reference only.
class IReportHandler
{
public:
    virtual ~IReportHandler() = default;
    // Name/value pairs a window fills before PreviewReport or PrintReport.
    virtual TFieldArrayList& GetParams() = 0;
    // Fills the list with (name, id) pairs: for the ids of IdList ("12;99;7") in that order, skipping
    // unknown ones; with an empty IdList every active report in name order.
    virtual void GetReportNames(QList<std::pair<QString, int>>& List, const QString& IdList) = 0;
    // "Name" or "Name*" (without background); the wizard shown, or nullptr.
    virtual TWIZVater* RunReportByName(const QString& Name) = 0;
    virtual TWIZVater* StartReport(int Id, bool WithoutBackground) = 0;
    virtual TWIZVater* StartReportFor(const QString& Name, TDMModuleVater* CallerModule) = 0;
    virtual void LoadReportTo(const QString& Name, IReportTemplateConsumer* Consumer) = 0;
    virtual void PreviewReport(const QString& Name, bool WithBackground) = 0;
    virtual void PrintReport(const QString& Name, bool WithBackground) = 0;
    virtual void RestorePrintout(const QString& Name) = 0;
    virtual void ShowOptions() = 0;
    virtual void ShowReportOptions(const QString& Name) = 0;
    virtual void ImportReportOptions(const QString& SourceName, int TargetId) = 0;
    virtual void SetPreviewMode(int Mode) = 0;
};

// The program's one catalogue; nullptr while none exists.
IReportHandler* ReportHandler();
void SetReportHandler(IReportHandler* Handler);
