// The query parameter dialog: one input per parameter, chosen by the parameter's name; a screenshot is
// saved as build/screenshots/parameter.png.
#include "shell/search/FormParameter.h"

#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"
#include "shell/options/FrameOption.h"

#include "components/controls/ZPButton.h"
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the parameter dialog without a user: message boxes go to a recorder that answers OK, and
// each fixture test gets a new dialog. Add splits a parameter name with ParameterInputOf and
// passes the type and the remaining name to AddParam, so the tests look inputs up by the name
// without its prefix. The first test checks the splitting alone and needs no dialog.
class FormParameterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler writes into this fixture's messages, so it must not outlive the fixture;
        // TearDown takes it out again.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            messages << text;
            return int(mrOk);
        });
        dialog = TFOVater::CreateForm<TFOParameter>();
    }
    void TearDown() override
    {
        // The dialog goes while the handler is still in place, so a message raised during its
        // destruction would still be recorded.
        delete dialog;
        SetMessageDlgFunction(nullptr);
    }
    // As the callers add a statement's parameter.
    TFROption* Add(const char* param, const QString& value = {})
    {
        const TParameterInput input = ParameterInputOf(QString::fromLatin1(param));
        return dialog->AddParam(input.Type, input.Name, value);
    }

    TFOParameter* dialog = nullptr;
    QStringList messages;
};

TEST(ParameterNames, PrefixDecidesTheInputAndTheRestNamesIt)
{
    // JN gives type 1 and ZL type 6, in capitals or small letters; every other name here is text,
    // type 3, and keeps its full length. "J" is too short for a prefix, "JN" leaves an empty name,
    // and the 24 characters after ZL are cut to 20.
    const struct
    {
        const char* param;
        int type;
        const char* name;
    } cases[] = {{"JNMIT", 1, "MIT"},
                 {"ZLANZAHL", 6, "ANZAHL"},
                 {"zlanzahl", 6, "anzahl"},
                 {"ORT", 3, "ORT"},
                 {"J", 3, "J"},
                 {"JN", 1, ""},
                 {"ZL123456789012345678901234", 6, "12345678901234567890"}};
    for (const auto& c : cases) {
        const TParameterInput input = ParameterInputOf(QString::fromLatin1(c.param));
        EXPECT_EQ(input.Type, c.type) << c.param;
        EXPECT_EQ(input.Name, QString::fromLatin1(c.name)) << c.param;
    }
}

TEST_F(FormParameterTest, YesNoAndNumberInputsFromTheParameterNames)
{
    // N is passed on purpose: the J read back below then cannot have come from the default.
    ASSERT_TRUE(Add("JNMIT", s("N")));
    ASSERT_TRUE(Add("ZLANZAHL", s("12")));
    ASSERT_TRUE(Add("ORT", s("Graz")));
    EXPECT_TRUE(messages.isEmpty());

    TFROption* mit = dialog->Input(s("MIT"));
    ASSERT_TRUE(mit);
    EXPECT_EQ(mit->objectName(), s("FRMIT"));
    EXPECT_EQ(mit->GetOptionType(), 1);
    EXPECT_EQ(mit->Caption(), s("MIT"));
    EXPECT_EQ(dialog->Value(s("MIT")), s("J")) << "preset J whatever the default";
    TFROption* anzahl = dialog->Input(s("ANZAHL"));
    ASSERT_TRUE(anzahl);
    EXPECT_EQ(anzahl->GetOptionType(), 6);
    // Compared as a number, so the way the input writes 12 does not matter.
    EXPECT_EQ(dialog->Value(s("ANZAHL")).toDouble(), 12.0);
    EXPECT_EQ(dialog->Input(s("ORT"))->GetOptionType(), 3);
    EXPECT_EQ(dialog->Value(s("ORT")), s("Graz"));
    // An unknown name answers with a null string, which a caller can tell from an input left
    // empty.
    EXPECT_TRUE(dialog->Value(s("FEHLT")).isNull());
    EXPECT_FALSE(dialog->AddParam(2, s("WAHL"), QString())) << "only yes/no, text and number";

    dialog->show();
    // The picture and the visibility check need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(dialog->grab().save(folder + QStringLiteral("/parameter.png")));
    EXPECT_TRUE(dialog->SB()->isVisible());
}

TEST_F(FormParameterTest, NamesThatDifferOnlyByPrefixRefuseTheSecond)
{
    ASSERT_TRUE(Add("JNX"));
    // JNX and ZLX both leave the name X. The second call returns null after one message, and the
    // yes/no input added first stays as the only one.
    EXPECT_FALSE(Add("ZLX", s("5")));
    EXPECT_EQ(messages, QStringList{s("Name des Parameters bereits vergeben!")});
    EXPECT_EQ(dialog->Input(s("X"))->GetOptionType(), 1);
    EXPECT_EQ(dialog->SBContents()->findChildren<TFROption*>().size(), 1);
}

TEST_F(FormParameterTest, ModalAnswerIsOkOnlyThroughOk)
{
    Add("ORT");
    // ShowModal blocks until the dialog closes, so the click is queued before it and runs once the
    // dialog's event loop turns. The second round uses the same dialog, which shows that an
    // earlier OK does not stick.
    QTimer::singleShot(0, dialog, [this] { dialog->BtnSpeichern()->click(); });
    EXPECT_EQ(dialog->ShowModal(), int(mrOk));
    QTimer::singleShot(0, dialog, [this] { dialog->BtnEsc()->click(); });
    EXPECT_EQ(dialog->ShowModal(), int(mrCancel));
}

} // namespace
