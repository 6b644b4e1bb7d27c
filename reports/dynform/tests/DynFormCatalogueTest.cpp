// A dynamic form loaded through the report catalogue from its REPORT row: the generation-4 engine is the
// script merger, a template inheriting from a base template brings the base's page and script along.
#include "reports/engine/tests/CatalogueTestSupport.h"

#include "components/ZPEditComponents.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/dynform/TDMDynForm.h"
#include "reports/engines/TDMREPEngine2.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/TMF.h"

#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace cataloguetest;

namespace {

// An appliance-like window that makes its form module by class name on first use.
class CatalogueHost : public QWidget, public IDynFormHost
{
public:
    CatalogueHost()
    {
        auto* layout = new QVBoxLayout(this);
        tabs = new QTabWidget;
        layout->addWidget(tabs);
        table.FieldDefs().Add(s("NAME"), data::FieldType::String, 40);
        table.CreateDataSet();
        table.AppendRecord({s("Therme Nord")});
        source.SetDataSet(&table);
    }
    QWidget* GetPageContainer(const QString& PageName) override
    {
        auto* sheet = new QWidget;
        sheet->setObjectName(PageName);
        tabs->addTab(sheet, s("?"));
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
        Module.AddFunction(s("procedure Merke(S: String)"), [this](QVariantList& args) {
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
    QStringList recorded;
};

class DynFormCatalogueFixture : public CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        static bool inserted = false;
        if (!inserted) {
            inserted = true;
            reportkit::ReportTemplate base;
            reportkit::Page page;
            page.kind = reportkit::PageKind::Dialog;
            page.name = s("Brenner");
            page.caption = s("Brenner");
            reportkit::DialogControl edit;
            edit.className = s("edit");
            edit.name = s("DBEdName");
            edit.width = 150;
            edit.height = 23;
            edit.properties.insert(s("Description"), s("DataSource:=[SRObjekt];DataField:='NAME'"));
            edit.events.insert(s("OnClick"), s("NameKlick"));
            page.controls.push_back(edit);
            base.pages.push_back(page);
            base.script = s("procedure NameKlick(N: String);\nbegin\n  Merke('Basis ' + N);\nend;\n\nbegin\nend.");
            reportkit::ReportTemplate child;
            child.inherits = s("81");
            child.script = s("procedure AfterCreation;\nbegin\n  Merke('Kind');\nend;\n\nbegin\nend.");
            for (const auto& [id, name, tmpl] :
                 {std::tuple{81, "Anlagenmaske Basis", &base}, std::tuple{80, "Anlagenmaske", &child}})
                exec(catalogueDatabase().db(),
                     s("INSERT INTO REPORT (ID, NAME, DMTYP, WIZARDTYP, FRVERSION, DMNAME, WSQ, AKTIV, OPTIONS, "
                       "REPORT) VALUES (?, ?, 110, 0, 4, 'DATEN', '', 'J', ?, ?)"),
                     {id, s(name), s("Typ;Name;Text;Wert;Notiz;Format\r\n"), tmpl->toXml()});
        }
        RegisterReportEngines();
        RegisterDynForms();
    }
    void TearDown() override
    {
        RegisterDynFormClass(nullptr);
        TMF::SetDialogReportLoader(nullptr);
        CatalogueFixture::TearDown();
    }
};

} // namespace

TEST_F(DynFormCatalogueFixture, InheritingFormTemplateComesWithItsBasePageAndScript)
{
    CatalogueHost host;
    catalogue->LoadReportTo(s("Anlagenmaske"), &host);
    ASSERT_TRUE(host.form);
    EXPECT_EQ(host.tabs->count(), 1);
    EXPECT_EQ(host.tabs->tabText(0), s("Brenner"));
    auto* edit = host.findChild<TZPDBEdit*>(s("DBEdName"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->DataSource(), &host.source);
    EXPECT_EQ(host.recorded, QStringList{s("Kind")});

    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host.recorded, (QStringList{s("Kind"), s("Basis DBEdName")}));
    EXPECT_EQ(host.form->CallFunction(s("NameKlick"), QVariantList{s("Host")}), QVariant());
    EXPECT_EQ(host.recorded.last(), s("Basis Host"));
}
