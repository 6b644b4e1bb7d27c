#pragma once

#include "shell/interfaces/IReportHandler.h"

#include <QString>
#include <QVariant>
#include <functional>

class IScriptModule;
class QWidget;
namespace data {
class DataSource;
}

// A form module that builds the dialog pages of a report template as live controls on a host window
// and runs the template's script as their code. The report catalogue reaches it as the receiver of a
// template (SetScriptMerger, then LoadForm with the host as consumer); the host calls the script's
// procedures by name afterwards.
class IDynForm : public IReportTemplateReceiver
{
public:
    // Calls the script procedure through the script host; Null when the script is not compiled, the
    // procedure is missing or it failed. Never throws.
    virtual QVariant CallFunction(const QString& Name, const QVariant& Params) = 0;
};

// The window that receives the controls of a dynamic form. It is the consumer handed to the catalogue's
// LoadReportTo, and LoadForm gets it back as its consumer object.
class IDynFormHost : public IReportTemplateConsumer
{
public:
    // The container of one dialog page's controls, nullptr to leave the page out.
    virtual QWidget* GetPageContainer(const QString& PageName) = 0;
    // A data source named in square brackets by a control's description; nullptr when unknown.
    virtual data::DataSource* GetDataSource(const QString& Name) = 0;
    // Called each time the script host registers the form's script, so that the host adds its own
    // objects and functions.
    virtual void RegisterScriptObjects(IScriptModule& Module) = 0;
    // The text-block requests of the form's memos.
    virtual void TextInsert(const QString& Category, QString& Text, bool& Insert) = 0;
    virtual void StoreText(const QString& Category, const QString& Text) = 0;
};

// The form module made by class name ("TDMDynForm"), so that the appliance window needs no report
// library: nullptr while none is registered.
using TDynFormCreator = std::function<IDynForm*(QObject* Owner)>;
void RegisterDynFormClass(TDynFormCreator Creator);
IDynForm* CreateDynForm(QObject* Owner);
