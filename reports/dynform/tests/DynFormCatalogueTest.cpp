// A dynamic form loaded through the report catalogue from its REPORT row: the generation-4 engine is the
// script merger, a template inheriting from a base template brings the base's page and script along.
#include "reports/engine/tests/CatalogueTestSupport.h"

#include "components/edits/ZPEditComponents.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/dynform/TDMDynForm.h"
#include "reports/dynform/tests/DynFormTestHost.h"
#include "reports/engines/TDMREPEngine2.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/app/TMF.h"

#include <QTest>

using namespace cataloguetest;

namespace {

// Puts two form rows into the catalogue, a base with a page and a child without one, and takes the
// form registrations back after each test.
class DynFormCatalogueFixture : public CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // The catalogue is as made for every test: the forms of these tests come anew each time.
        {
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
            // The child names its base by the ID of the REPORT row, as text, and has no page of
            // its own, so the page the test finds can only come from row 81.
            child.inherits = s("81");
            child.script = s("procedure AfterCreation;\nbegin\n  Merke('Kind');\nend;\n\nbegin\nend.");
            // The placeholders take ID, NAME, OPTIONS and the template's XML; both rows share the
            // other columns, FRVERSION 4 among them.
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
        // Setting both to nullptr undoes what SetUp registered, so no later test meets this form
        // class or loader; the base fixture is torn down last.
        RegisterDynFormClass(nullptr);
        TMF::SetDialogReportLoader(nullptr);
        CatalogueFixture::TearDown();
    }
};

} // namespace

TEST_F(DynFormCatalogueFixture, InheritingFormTemplateComesWithItsBasePageAndScript)
{
    DynFormTestHost host(s("Therme Nord"));
    catalogue->LoadReportTo(s("Anlagenmaske"), &host);
    // The host starts with a null form and makes one when asked for its template receiver, so this
    // shows that the loader did ask.
    ASSERT_TRUE(host.form);
    EXPECT_EQ(host.tabs->count(), 1);
    EXPECT_EQ(host.tabs->tabText(0), s("Brenner"));
    auto* edit = host.findChild<TZPDBEdit*>(s("DBEdName"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->DataSource(), &host.source);
    // One entry only: the child's AfterCreation ran once, and the base's NameKlick waits for a
    // click.
    EXPECT_EQ(host.recorded, QStringList{s("Kind")});

    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host.recorded, (QStringList{s("Kind"), s("Basis DBEdName")}));
    // The host's call reaches the same base procedure: the list's first element becomes N, and a
    // procedure without a result gives back an invalid QVariant.
    EXPECT_EQ(host.form->CallFunction(s("NameKlick"), QVariantList{s("Host")}), QVariant());
    EXPECT_EQ(host.recorded.last(), s("Basis Host"));
}
