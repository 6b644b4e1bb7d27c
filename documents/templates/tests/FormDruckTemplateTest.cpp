// The form selection with the real template source: a template chosen in the list is filled with the
// stand-in editor's answers and shown in it, and a template that asks for a newer program is refused.
#include "reports/engine/tests/CatalogueTestSupport.h"

#include "documents/templates/tests/TemplateTestSupport.h"
#include "reports/engine/tests/RtfTestSupport.h"

#include "components/controls/ZPListBox.h"
#include "foundation/data/ConnectionGlobals.h"
#include "reports/druck/DruckSeams.h"
#include "reports/druck/FormDruck.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QPointer>
#include <QTemporaryDir>

namespace {

// Sets up a template folder, the registered windows and sources and a scripted editor, so that a
// test only writes its templates and opens the window.
class FormDruckTemplate : public cataloguetest::CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // The folder is set before a window is opened, and the path is given with its trailing
        // slash.
        SetProgramSetting(s("VORLAGEN"), folder.path() + QLatin1Char('/'));
        SetOption(1, 2026);
        SetOption(240, QString());
        SetOption(278, QString());
        SetOption(279, QString());
        // Both registrations must come before open(): the window is created by its class name, and
        // it takes its template source from what is registered.
        RegisterDruckWindows();
        RegisterTemplateClasses();
        editor = std::make_unique<templatetest::ScriptedEditor>();
    }
    void TearDown() override
    {
        // The window goes before the editor, so it cannot reach an editor that no longer exists.
        // The QPointer is null if no window was opened, and deleting null does nothing.
        delete window;
        editor.reset();
        // Takes back the factory a test may have installed, so the next test does not inherit it.
        RegisterTemplatePrintSource(nullptr);
        SetProgramSetting(s("VORLAGEN"), QVariant());
        CatalogueFixture::TearDown();
    }
    // Returns null when the class is not registered or is of another type; the tests assert on the
    // result before they use the window.
    TFODruck* open()
    {
        window = qobject_cast<TFODruck*>(CreateWindowOfClass(s("TFODruck"), nullptr));
        if (window) {
            window->resize(1366, 768);
            window->show();
        }
        return window;
    }

    QTemporaryDir folder;
    QPointer<TFODruck> window;
    std::unique_ptr<templatetest::ScriptedEditor> editor;
};

} // namespace

TEST_F(FormDruckTemplate, TheRegisteredSourceFillsTheChosenTemplateIntoTheEditor)
{
    // The command sits in an RTF group of hidden text. Here it is only a quoted constant, so the
    // document gets Welt without a question being asked.
    templatetest::WriteTemplate(folder, s("Brief.rtf"), s("Hallo {\\v 'Welt';}"));
    ASSERT_TRUE(open());
    // Shows that the default registration supplies the real source and not one made for a test.
    ASSERT_TRUE(dynamic_cast<TSRCRtf*>(window->TemplateSource()));
    window->LBTemplates->setCurrentRow(0);
    window->GenerateTemplate();
    EXPECT_EQ(editor->shownDocuments, 1);
    EXPECT_EQ(rtftest::UnrtfText(editor->document), s("Hallo Welt"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(FormDruckTemplate, QuestionsOfTheTemplateGoToTheEditorAndANewerVersionIsRefused)
{
    // Replaces the factory before the window opens, so the window works with a QuestionSource. The
    // source is created with the given owner, which it is tied to.
    RegisterTemplatePrintSource(
        [](QObject* owner) -> ITemplatePrintSource* { return new templatetest::QuestionSource(owner); });
    templatetest::WriteTemplate(folder, s("Befund.rtf"),
                                s("Zustand: {\\v frage('zustand','Zustand','gut');}"));
    templatetest::WriteTemplate(folder, s("Neu.rtf"), s("x"), templatetest::VersionProperty(s("9.1")));
    ASSERT_TRUE(open());
    // There is one answer for two generations: the first uses it up, and the second, finding none,
    // behaves like a closed dialog.
    editor->answers = {{IBefundEditor::ResultFinish, s("sehr gut")}};
    // Row 0 is Befund.rtf and row 1 is Neu.rtf, the one that asks for version 9.1.
    window->LBTemplates->setCurrentRow(0);
    window->GenerateTemplate();
    ASSERT_EQ(editor->asked.size(), 1);
    // The third argument of frage is the prepared value offered to the user; the answer then takes
    // its place in the document.
    EXPECT_EQ(editor->asked.at(0).Prepared, s("gut"));
    EXPECT_EQ(rtftest::UnrtfText(editor->document), s("Zustand: sehr gut"));
    EXPECT_EQ(editor->shownDocuments, 1);

    // closing the question shows nothing
    window->GenerateTemplate();
    EXPECT_EQ(editor->shownDocuments, 1);
    // 4 is the state after a run that was broken off; a completed one ends with 3.
    EXPECT_EQ(GetVorlageGenerierung(), 4);

    window->LBTemplates->setCurrentRow(1);
    window->GenerateTemplate();
    EXPECT_EQ(editor->shownDocuments, 1);
    // The refusal gives two boxes in this order, first the reason and then the general message.
    // The count of shown documents stays at 1.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).startsWith(s("Für diese Vorlage ist die Programmversion 9.1 erforderlich.")));
    EXPECT_EQ(boxes.at(1), s("Vorlage kann nicht geöffnet werden!"));
}
