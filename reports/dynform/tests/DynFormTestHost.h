#pragma once
// The window the dynamic-form tests build their forms on: one tab sheet per dialog page (its caption
// "?" until the form sets it), the object's data source "SRObjekt" over NAME and GEPRUEFT, and a script
// function "Merke" that records what the script hands it. The form module is made by class name on
// first use unless a test sets one.
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/IDynForm.h"
#include "shell/interfaces/IScriptStore.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

class DynFormTestHost : public QWidget, public IDynFormHost
{
public:
    explicit DynFormTestHost(const QString& name)
    {
        setWindowTitle(QStringLiteral("Anlage (dynamische Seite)"));
        resize(420, 260);
        auto* layout = new QVBoxLayout(this);
        tabs = new QTabWidget;
        layout->addWidget(tabs);
        table.FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 40);
        table.FieldDefs().Add(QStringLiteral("GEPRUEFT"), data::FieldType::String, 1);
        table.CreateDataSet();
        table.AppendRecord({name, QStringLiteral("J")});
        source.SetDataSet(&table);
        source.setObjectName(QStringLiteral("SRObjekt"));
    }

    QWidget* GetPageContainer(const QString& PageName) override
    {
        pagesAsked << PageName;
        auto* sheet = new QWidget;
        sheet->setObjectName(PageName);
        tabs->addTab(sheet, QStringLiteral("?"));
        return sheet;
    }
    data::DataSource* GetDataSource(const QString& Name) override
    {
        return Name == QLatin1String("SRObjekt") ? &source : nullptr;
    }
    IReportTemplateReceiver* GetTemplateReceiver() override
    {
        if (!form) form = CreateDynForm(this);
        return form;
    }
    QObject* ConsumerObject() override { return this; }
    void RegisterScriptObjects(IScriptModule& Module) override
    {
        Module.AddFunction(QStringLiteral("procedure Merke(S: String)"), [this](QVariantList& args) {
            recorded << args.value(0).toString();
            return QVariant();
        });
    }
    void TextInsert(const QString&, QString&, bool&) override {}
    void StoreText(const QString&, const QString&) override {}

    QTabWidget* tabs = nullptr;
    data::MemTable table;
    data::DataSource source;
    IDynForm* form = nullptr;
    QStringList pagesAsked;
    QStringList recorded;
};
