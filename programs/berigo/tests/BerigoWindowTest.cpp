// The report generator's main window on a schema database with report types and templates, driven
// through its tree, keys, buttons and menu: what it shows, what reaches the database on "Speichern"
// and what "Verwerfen" takes back, the close question, the derivation button, running a template and
// the status texts.
#include "programs/berigo/tests/DesignerTestSupport.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBTreeView.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/ProgramMessages.h"
#include "platform/data/Field.h"
#include "programs/berigo/DatenREPAuswahlBerigo.h"
#include "programs/berigo/FormBerigo.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/ReportSelection.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace designertest;

namespace {

// The generator's catalogue with the test engines of the catalogue's surroundings in place of the
// designer engines, so that a preview is counted instead of shown.
class TestBerigo : public TDMREPAuswahlBerigo
{
public:
    TestBerigo() : TDMREPAuswahlBerigo(nullptr) {}
    TDMREPEngineBasis* GetEngine(int FrVersion) override
    {
        TDMREPEngineBasis*& engine = FrVersion > 3 ? m_engine4 : m_engine2;
        if (!engine) engine = MakeEngine(FrVersion > 3 ? 4 : 2);
        return engine;
    }

private:
    TDMREPEngineBasis* m_engine2 = nullptr;
    TDMREPEngineBasis* m_engine4 = nullptr;
};

QVariant committed(fb::Database& db, const QString& sql)
{
    fb::Transaction tr(db);
    tr.start();
    fb::Statement st(db, tr);
    st.prepare(sql);
    st.execute();
    QVariant v = st.fetch() ? st.value(0) : QVariant();
    st.close();
    tr.commit();
    return v;
}

class BerigoWindowFixture : public cataloguetest::CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        cleanUp();
        exec(s("INSERT INTO REPORTTYP (ID, TYPNAME) VALUES (951, 'Testtyp Rechnungen')"));
        exec(s("INSERT INTO REPORTTYP (ID, TYPNAME) VALUES (952, 'Testtyp Mahnungen')"));
        exec(s("INSERT INTO REPORTTYP (ID, TYPNAME) VALUES (953, 'Testtyp leer')"));
        // id, name, type, generation, wizard, active
        struct Row
        {
            int id;
            const char* name;
            QVariant typ;
            int frVersion;
            int wizard;
            const char* aktiv;
        };
        const Row rows[] = {
            {1951, "Test Rechnung A", 951, 2, 0, "J"}, {1952, "Test Rechnung B", 951, 4, 100, "J"},
            {1953, "Test Mahnung", 952, 3, 0, "J"},    {1954, "Test Inaktiv", 951, 0, 0, "N"},
            {1955, "Test Fremd", 999, 1, 0, "J"},
        };
        for (const Row& r : rows)
            insertRow(db(), {r.id, QString::fromUtf8(r.name), r.typ, 110, s("DATEN"), r.wizard, r.frVersion,
                             kNull, kNull, s(r.aktiv), s("Beschreibung ") + QString::fromUtf8(r.name), kNull,
                             kNull, kNull, kNull});
        window = new TFOBerigo(nullptr, CreateDataModule<TestBerigo>());
        window->show();
        layouttest::Settle();
    }
    void TearDown() override
    {
        delete window;
        cleanUp();
        ScriptMergeSwitch() = false;
        CatalogueFixture::TearDown();
    }
    void cleanUp()
    {
        exec(s("DELETE FROM REPORT WHERE ID BETWEEN 1900 AND 1999 OR NAME STARTING WITH 'Test ' OR "
               "NAME = 'Neu'"));
        exec(s("DELETE FROM REPORTTYP WHERE ID BETWEEN 951 AND 953"));
    }
    void exec(const QString& sql) { cataloguetest::exec(db(), sql); }
    fb::Database& db() { return cataloguetest::catalogueDatabase().db(); }
    QVariant value(const QString& sql) { return committed(db(), sql); }
    static QString s(const char* text) { return QString::fromUtf8(text); }

    TZPDBTreeView* tree() const { return window->TreeView; }
    data::DataSet* reports() const { return window->Module()->TAReport; }
    data::DataSet* types() const { return window->Module()->TAMaster; }

    // The nodes this test made (and its types), each as "parent > node" or the node alone at the root,
    // sorted: the order of the types is the table's.
    QStringList shape() const
    {
        QStringList lines;
        for (QTreeWidgetItem* n : tree()->AllNodes()) {
            if (!n->text(0).startsWith(QLatin1String("Test")) && n->text(0) != QLatin1String("Neu")) continue;
            lines << (n->parent() ? n->parent()->text(0) + s(" > ") : QString()) + n->text(0);
        }
        lines.sort();
        return lines;
    }
    QTreeWidgetItem* node(const QString& text) const
    {
        for (QTreeWidgetItem* n : tree()->AllNodes())
            if (n->text(0) == text) return n;
        return nullptr;
    }
    TZPTreeNode* select(const char* text)
    {
        QTreeWidgetItem* n = node(s(text));
        EXPECT_TRUE(n) << text;
        if (n) tree()->SetSelected(n);
        return dynamic_cast<TZPTreeNode*>(n);
    }
    void key(Qt::Key k) { QTest::keyClick(tree(), k); }

    TFOBerigo* window = nullptr;
};

} // namespace

// Every type is a node, also one without templates; templates hang under their type, one of an unknown
// type at the root; inactive ones only with the switch, then with their own image.
TEST_F(BerigoWindowFixture, TreeShowsTypesTemplatesAndTheInactiveOnDemand)
{
    EXPECT_EQ(shape(), (QStringList{"Test Fremd", "Testtyp Mahnungen", "Testtyp Mahnungen > Test Mahnung",
                                    "Testtyp Rechnungen", "Testtyp Rechnungen > Test Rechnung A",
                                    "Testtyp Rechnungen > Test Rechnung B", "Testtyp leer"}));
    // templates in name order below their type
    EXPECT_EQ(node(s("Test Rechnung A"))->parent()->indexOfChild(node(s("Test Rechnung A"))), 0);
    EXPECT_EQ(window->LblVersion->text(), s("Version 3.8.0"));
    EXPECT_EQ(window->windowTitle(), s("Reportgenerator"));

    window->MENInaktive->trigger();
    layouttest::Settle();
    ASSERT_TRUE(node(s("Test Inaktiv")));
    EXPECT_EQ(node(s("Test Inaktiv"))->parent(), node(s("Testtyp Rechnungen")));
    auto* inactive = dynamic_cast<TZPTreeNode*>(node(s("Test Inaktiv")));
    EXPECT_EQ(inactive->ImageIndex, 3);
    EXPECT_EQ(inactive->SelectedIndex, 4);
    auto* active = dynamic_cast<TZPTreeNode*>(node(s("Test Rechnung A")));
    EXPECT_EQ(active->ImageIndex, 1);
    EXPECT_EQ(active->SelectedIndex, 2);
    EXPECT_EQ(dynamic_cast<TZPTreeNode*>(node(s("Testtyp leer")))->ImageIndex, 0);

    // the picture: types, templates and an inactive template
    window->resize(1000, 640);
    tree()->expandAll();
    select("Test Rechnung B");
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList{});
    EXPECT_TRUE(layouttest::SaveScreenshot(window, s("Berigo")));

    window->MENInaktive->trigger();
    EXPECT_FALSE(node(s("Test Inaktiv")));
}

// Insert on a type: a template "Neu" of that type with the generator's defaults, posted at once, the
// description ready for typing; it reaches the database with "Speichern" only. Insert on a template or
// with nothing selected does nothing.
TEST_F(BerigoWindowFixture, InsertOnATypeAddsAPostedTemplate)
{
    select("Test Rechnung A");
    key(Qt::Key_Insert);
    tree()->setCurrentItem(nullptr);
    key(Qt::Key_Insert);
    EXPECT_FALSE(node(s("Neu")));
    EXPECT_EQ(reports()->State(), data::DataSetState::Browse);

    EXPECT_FALSE(window->BtnSave->isEnabled());
    select("Testtyp leer");
    key(Qt::Key_Insert);
    ASSERT_TRUE(node(s("Neu")));
    EXPECT_EQ(node(s("Neu"))->parent(), node(s("Testtyp leer")));
    EXPECT_EQ(reports()->State(), data::DataSetState::Browse);
    const auto field = [this](const char* name) { return reports()->FieldByName(s(name)); };
    EXPECT_EQ(field("NAME")->AsString(), s("Neu"));
    EXPECT_EQ(field("TYP")->AsInteger(), 953);
    EXPECT_EQ(field("AKTIV")->AsString(), s("J"));
    EXPECT_EQ(field("DMNAME")->AsString(), s("DATEN"));
    for (const char* zero : {"DMTYP", "WIZARDTYP", "FRVERSION"})
        EXPECT_EQ(field(zero)->Value(), QVariant(0)) << zero;
    EXPECT_TRUE(field("BASEID")->IsNull());
    EXPECT_TRUE(field("OPTID")->IsNull());
    EXPECT_EQ(field("ERSTELLTVON")->AsString(), GetConfiguredUserName());
    EXPECT_EQ(field("DATUM")->AsDateTime().date(), QDate::currentDate());
    EXPECT_FALSE(window->DBBeschreibung->ReadOnly());
    EXPECT_EQ(window->focusWidget(), window->DBBeschreibung);
    EXPECT_TRUE(window->BtnSave->isEnabled());

    const QString count = s("SELECT COUNT(*) FROM REPORT WHERE NAME = 'Neu' AND TYP = 953 AND AKTIV = 'J'");
    EXPECT_EQ(value(count).toInt(), 0);
    QTest::mouseClick(window->BtnSave, Qt::LeftButton);
    EXPECT_EQ(value(count).toInt(), 1);
    EXPECT_FALSE(window->BtnSave->isEnabled());
    EXPECT_TRUE(shape().contains(s("Testtyp leer > Neu"))) << shape().join(u'|').toStdString();
}

// Space renames a template into NAME without posting; moving the selection posts it; "Verwerfen" takes it
// back. A renamed type stays in edit until "Speichern" stores it.
TEST_F(BerigoWindowFixture, SpaceRenamesAndSaveOrDiscardDecides)
{
    const auto rename = [this](const char* from, const char* to) {
        select(from);
        key(Qt::Key_Space);
        auto* editor = tree()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor) << from;
        editor->setText(s(to));
        QTest::keyClick(editor, Qt::Key_Return);
        layouttest::Settle();
    };
    rename("Test Rechnung A", "Test Rechnung Neu");
    EXPECT_EQ(reports()->State(), data::DataSetState::Edit);
    EXPECT_EQ(reports()->FieldByName(s("NAME"))->AsString(), s("Test Rechnung Neu"));
    select("Test Mahnung");
    EXPECT_EQ(reports()->State(), data::DataSetState::Browse);
    EXPECT_EQ(value(s("SELECT NAME FROM REPORT WHERE ID = 1951")).toString(), s("Test Rechnung A"));
    window->MENVerwerfen->trigger();
    layouttest::Settle();
    EXPECT_EQ(value(s("SELECT NAME FROM REPORT WHERE ID = 1951")).toString(), s("Test Rechnung A"));
    EXPECT_TRUE(node(s("Test Rechnung A")));
    EXPECT_FALSE(node(s("Test Rechnung Neu")));

    rename("Testtyp leer", "Testtyp umbenannt");
    EXPECT_EQ(types()->State(), data::DataSetState::Edit);
    EXPECT_EQ(value(s("SELECT TYPNAME FROM REPORTTYP WHERE ID = 953")).toString(), s("Testtyp leer"));
    window->MENSpeichern->trigger();
    layouttest::Settle();
    EXPECT_EQ(value(s("SELECT TYPNAME FROM REPORTTYP WHERE ID = 953")).toString(), s("Testtyp umbenannt"));
    EXPECT_TRUE(node(s("Testtyp umbenannt")));
    // a later edit works on the record as it is stored now
    rename("Test Mahnung", "Test Mahnung 2");
    select("Test Fremd");
    window->BtnSave->click();
    EXPECT_EQ(value(s("SELECT NAME FROM REPORT WHERE ID = 1953")).toString(), s("Test Mahnung 2"));
}

// Delete on a template deletes its row; on a type its templates go, the type itself is refused with the
// error handler's message and its node stays. "Verwerfen" brings every row back.
TEST_F(BerigoWindowFixture, DeleteTemplatesAndARefusedType)
{
    const QString templates = s("SELECT COUNT(*) FROM REPORT WHERE ID BETWEEN 1951 AND 1955");
    select("Test Mahnung");
    key(Qt::Key_Delete);
    EXPECT_FALSE(node(s("Test Mahnung")));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    select("Testtyp Rechnungen");
    key(Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1);
    // the error handler's text for a refused delete
    EXPECT_TRUE(
        boxes.first().startsWith(s("Datensatz wird in anderen Tabellen verwendet und kann daher nicht "
                                   "gelöscht werden")))
        << boxes.first().toStdString();
    EXPECT_TRUE(node(s("Testtyp Rechnungen")));
    EXPECT_FALSE(node(s("Test Rechnung A")));
    EXPECT_FALSE(node(s("Test Rechnung B")));
    EXPECT_EQ(value(templates).toInt(), 5) << "nothing is stored before the save";
    EXPECT_TRUE(window->BtnSave->isEnabled());

    window->BtnRollback->click();
    layouttest::Settle();
    EXPECT_EQ(value(templates).toInt(), 5);
    EXPECT_EQ(shape().size(), 7) << shape().join(u'|').toStdString();

    select("Test Mahnung");
    key(Qt::Key_Delete);
    window->BtnSave->click();
    EXPECT_EQ(value(templates).toInt(), 4);
    EXPECT_EQ(value(s("SELECT COUNT(*) FROM REPORTTYP WHERE ID = 952")).toInt(), 1);
}

// A template dropped on a type changes its TYP and is posted; on a template the drop is refused.
TEST_F(BerigoWindowFixture, DragATemplateOntoAType)
{
    EXPECT_FALSE(tree()->CanDropOn(node(s("Test Mahnung")), node(s("Test Rechnung A"))));
    EXPECT_FALSE(tree()->CanDropOn(node(s("Testtyp leer")), node(s("Testtyp Mahnungen"))));
    tree()->DropOn(node(s("Test Mahnung")), node(s("Test Rechnung A")));
    EXPECT_EQ(node(s("Test Mahnung"))->parent(), node(s("Testtyp Mahnungen")));

    tree()->DropOn(node(s("Test Mahnung")), node(s("Testtyp leer")));
    EXPECT_EQ(reports()->State(), data::DataSetState::Browse);
    EXPECT_EQ(reports()->FieldByName(s("TYP"))->AsInteger(), 953);
    EXPECT_EQ(node(s("Test Mahnung"))->parent(), node(s("Testtyp leer")));
    window->BtnSave->click();
    EXPECT_EQ(value(s("SELECT TYP FROM REPORT WHERE ID = 1953")).toInt(), 953);
}

// Closing with changes asks; Yes stores and closes, No discards and closes, Cancel keeps the window
// with the changes. Without changes the window closes without a question.
TEST_F(BerigoWindowFixture, TheCloseQuestionsThreeAnswers)
{
    const QString question = s("Änderungen nicht gespeichert!\n\rJetzt speichern ?");
    const QString name = s("SELECT NAME FROM REPORT WHERE ID = 1953");
    struct Case
    {
        int answer;
        bool closed;
        const char* stored;
    };
    const Case cases[] = {{mrCancel, false, "Test Mahnung"},
                          {mrNo, true, "Test Mahnung"},
                          {mrYes, true, "Test Mahnung geändert"}};
    for (const Case& c : cases) {
        if (!window->isVisible()) {
            delete window;
            window = new TFOBerigo(nullptr, CreateDataModule<TestBerigo>());
            window->show();
        }
        select("Test Mahnung");
        reports()->Edit();
        reports()->FieldByName(s("NAME"))->SetAsString(s("Test Mahnung geändert"));
        reports()->Post();
        boxes.clear();
        boxAnswer = c.answer;
        window->close();
        EXPECT_EQ(boxes, QStringList{question}) << c.answer;
        EXPECT_EQ(window->isVisible(), !c.closed) << c.answer;
        EXPECT_EQ(value(name).toString(), s(c.stored)) << c.answer;
        if (c.answer == mrCancel) window->BtnRollback->click();
    }
    exec(s("UPDATE REPORT SET NAME = 'Test Mahnung' WHERE ID = 1953"));
    delete window;
    window = new TFOBerigo(nullptr, CreateDataModule<TestBerigo>());
    window->show();
    boxes.clear();
    window->close();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(window->isVisible());
}

// The derivation button shows for generation 4 only, following the selected template.
TEST_F(BerigoWindowFixture, InheritButtonFollowsTheGeneration)
{
    window->MENInaktive->trigger();
    const struct
    {
        const char* name;
        bool shown;
    } cases[] = {{"Test Inaktiv", false}, {"Test Fremd", false},     {"Test Rechnung A", false},
                 {"Test Mahnung", false}, {"Test Rechnung B", true}, {"Test Rechnung A", false}};
    for (const auto& c : cases) {
        select(c.name);
        EXPECT_EQ(!window->BtnInherit->isHidden(), c.shown) << c.name;
    }
}

// A double click on a template opens its selection wizard, or its preview when it has none; on a type
// it does nothing. The wizard's run disables "Auswahl" until the report is done.
TEST_F(BerigoWindowFixture, DoubleClickRunsATemplate)
{
    const auto doubleClick = [this](const char* text) {
        QTreeWidgetItem* n = node(s(text));
        ASSERT_TRUE(n) << text;
        // a click first: the view reports a double click on the item it saw pressed before
        tree()->scrollToItem(n);
        const QPoint at = tree()->visualItemRect(n).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    };
    tree()->expandAll();
    doubleClick("Testtyp Mahnungen");
    EXPECT_EQ(cataloguetest::TestWizard::built(), 0);
    doubleClick("Test Rechnung B");
    EXPECT_EQ(cataloguetest::TestWizard::built(), 1);
    EXPECT_FALSE(window->BtnAuswahl->isEnabled());
    if (window->Module()->Wizard) window->Module()->Wizard->close();
    SendProgramMessage(MSG_REPORT_DONE, 0, nullptr);
    EXPECT_TRUE(window->BtnAuswahl->isEnabled());

    doubleClick("Test Rechnung A");
    ASSERT_TRUE(engine2);
    EXPECT_EQ(engine2->previews, 1);
}

// The status texts: the written file, the copied settings, the selection messages and the payload of
// a control's mouse move; a failed export leaves the text alone.
TEST_F(BerigoWindowFixture, StatusTexts)
{
    select("Test Mahnung");
    window->SetStatusText(s("vorher"));
    window->MENDatei->trigger();
    EXPECT_EQ(window->StatusText(), s("vorher")) << "the reports folder is missing";
    QDir().mkpath(GetAppPath(apReports));
    window->BtnDatei->click();
    EXPECT_EQ(window->StatusText(), s("Report Test Mahnung wurde geschrieben."));
    EXPECT_TRUE(QFile::exists(QDir(GetAppPath(apReports)).filePath(s("Test Mahnung.dat"))));

    window->Module()->GetEngine(3);
    ASSERT_TRUE(engine2);
    engine2->writesFiles = true;
    window->MENCopySettings->trigger();
    EXPECT_EQ(window->StatusText(),
              s("Einstellungen vom Report \"Test Mahnung\" in die Zwischenablage kopiert"));

    const struct
    {
        int msg;
        QVariant payload;
        const char* text;
    } cases[] = {{MSG_SELECTION_OPENED, 1, "Eingeschränkte Datensatzauswahl"},
                 {MSG_SELECTION_OPENED, 5, "Eingeschränkte Datensatzauswahl"},
                 {MSG_SELECTION_OPENED, 0, "ALLE DATENSÄTZE AUSGEWÄHLT"},
                 {MSG_CTRL_MOUSE_MOVE, s("Feld Name"), "Feld Name"}};
    for (const auto& c : cases) {
        SendProgramMessage(c.msg, c.payload, nullptr);
        EXPECT_EQ(window->StatusText(), s(c.text)) << c.msg;
    }
    // leaving the file button puts the status back to every record
    SendProgramMessage(MSG_SELECTION_OPENED, 1, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->BtnDatei->setFocus();
    window->BtnRollback->setFocus();
    EXPECT_EQ(window->StatusText(), s("ALLE DATENSÄTZE AUSGEWÄHLT"));
}

// The save button follows the catalogue's modified message; F2 saves also when nothing changed.
TEST_F(BerigoWindowFixture, SaveButtonAndF2)
{
    SendProgramMessage(MSG_MODIFIED, 1, nullptr);
    EXPECT_TRUE(window->BtnSave->isEnabled());
    SendProgramMessage(MSG_MODIFIED, 0, nullptr);
    EXPECT_FALSE(window->BtnSave->isEnabled());

    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    bus.clear();
    QTest::keyClick(tree(), Qt::Key_F2);
    const auto saves = recorded(MSG_AFTER_SAVE);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves.front().value, QVariant(1));
    EXPECT_EQ(saves.front().sender, window->Module());
}

// "Report kopieren" selects the copy below its original; "Debug Modus" switches the script debug.
TEST_F(BerigoWindowFixture, CopySelectsTheCopyAndDebugSwitches)
{
    select("Test Rechnung A");
    window->BtnKopieren->click();
    ASSERT_TRUE(tree()->currentItem());
    EXPECT_EQ(tree()->currentItem()->text(0), s("Test Rechnung A Kopie"));
    EXPECT_EQ(tree()->currentItem()->parent(), node(s("Testtyp Rechnungen")));
    window->BtnRollback->click();

    EXPECT_FALSE(ScriptMergeSwitch());
    window->MENDebug->trigger();
    EXPECT_TRUE(ScriptMergeSwitch());
    window->MENDebug->trigger();
    EXPECT_FALSE(ScriptMergeSwitch());
}

// "Aktiver Report" unchecked deactivates the template: stored with the save, after which the tree no
// longer shows it unless inactive templates are shown.
TEST_F(BerigoWindowFixture, DeactivatingATemplate)
{
    select("Test Rechnung A");
    ASSERT_TRUE(window->DBAktiv->isChecked());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->DBAktiv->setFocus();
    // on the box itself: the control is wider than its caption
    QTest::mouseClick(window->DBAktiv, Qt::LeftButton, {}, QPoint(8, window->DBAktiv->height() / 2));
    // leaving the box writes the field
    tree()->setFocus();
    EXPECT_EQ(reports()->FieldByName(s("AKTIV"))->AsString(), s("N"));
    select("Test Mahnung");
    window->BtnSave->click();
    layouttest::Settle();
    EXPECT_EQ(value(s("SELECT AKTIV FROM REPORT WHERE ID = 1951")).toString(), s("N"));
    EXPECT_FALSE(node(s("Test Rechnung A")));
    window->MENInaktive->trigger();
    ASSERT_TRUE(node(s("Test Rechnung A")));
    EXPECT_EQ(dynamic_cast<TZPTreeNode*>(node(s("Test Rechnung A")))->ImageIndex, 3);
}
