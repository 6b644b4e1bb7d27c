/*
 * Exercises the dialog that asks for the federal state and stores the choice as a code in the
 * user's registry. The fixture points the current-user root to a temporary folder and records
 * message boxes instead of showing them, so a test can press the buttons and then read back what
 * was stored or reported. The first tests drive the dialog directly; the last one registers it and
 * lets the configuration open it modally. Root folder, message function and registrations reach
 * beyond a single test and are therefore put back.
 */
#include "tariffs/master/TFOLand.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"
#include "platform/registry/Registry.h"
#include "platform/registry/testing/UnwritableRegistry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct ShownBox
{
    QString text;
    TMsgDlgType type;
};

class TFOLandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearApplicationPaths();
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        SetUserRegistryBase(QStringLiteral("SOFTWARE\\Ruvexa\\Version\\2.0\\"));
        // Answers every box with OK at once, so nothing waits for a user. The function captures
        // the fixture and has to be removed in TearDown before the fixture goes.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType type, int) {
            boxes.append({text, type});
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        SetMessageDlgFunction(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        ClearApplicationPaths();
    }

    // The default 'fehlt' tells a value that was never written from a stored code, '0' included.
    static QString storedLand()
    {
        return QString::fromStdString(Registry::readString(
            RegistryRoot::CurrentUser, "SOFTWARE\\Ruvexa\\Version\\2.0", "Land", "fehlt"));
    }

    void makeRegistryUnwritable()
    {
        ASSERT_TRUE(registry::testing::MakeUserRegistryUnwritable(registryDir.path()));
    }

    // A new folder for each test, so each one starts without a stored state.
    QTemporaryDir registryDir;
    QList<ShownBox> boxes;
};

TEST_F(TFOLandTest, EveryItemStoresItsCode)
{
    // The cases stand in the order of the buttons, and the codes do not follow it: Burgenland is
    // button 1 but stores 6. Reordering the buttons must not change the codes.
    const struct
    {
        const char* item;
        const char* code;
    } cases[] = {{"Wien", "0"},           {"Burgenland", "6"}, {"Niederösterreich", "1"},
                 {"Oberösterreich", "2"}, {"Salzburg", "3"},   {"Steiermark", "7"},
                 {"Kärnten", "8"},        {"Tirol", "4"},      {"Vorarlberg", "5"},
                 {"Salzburg+NÖ", "10"}};
    int position = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // A new dialog for each case, so no earlier choice is still marked.
        TFOLand dialog;
        dialog.show();
        QAbstractButton* item = dialog.RGBundesland->button(position++);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.item));
        item->click();
        dialog.BtnOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(storedLand(), QString::fromUtf8(c.code));
    }
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(TFOLand().RGBundesland->buttons().size(), 10);
}

TEST_F(TFOLandTest, OkWithoutAChoiceSaysSoAndStaysOpen)
{
    TFOLand dialog;
    dialog.show();
    dialog.BtnOK->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Sie müssen zuerst ihr Bundesland angeben !"));
    EXPECT_EQ(boxes[0].type, TMsgDlgType::Error);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Nothing may be written while no state is chosen.
    EXPECT_EQ(storedLand(), QStringLiteral("fehlt"));
}

// The failed write is a warning and not an error: the user is told to make the entries by hand,
// and the dialog is accepted all the same.
TEST_F(TFOLandTest, FailingRegistryWarnsAndStillCloses)
{
    makeRegistryUnwritable();
    TFOLand dialog;
    dialog.show();
    dialog.RGBundesland->button(1)->click();
    dialog.BtnOK->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Registry konnte nicht geschrieben werden.\r\nRegistryeinträge "
                                            "müssen manuell durchgeführt werden."));
    EXPECT_EQ(boxes[0].type, TMsgDlgType::Warning);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TFOLandTest, RegisteredWindowAnswersTheConfigurationsQuestion)
{
    RegisterTFOLand();
    QWidget* window = CreateWindowOfClass(QStringLiteral("TFOLand"), nullptr);
    ASSERT_NE(qobject_cast<TFOLand*>(window), nullptr);
    // Made without a parent, so the test has to delete it.
    delete window;

    // No state stored yet: the configuration shows the dialog, whose choice it then reads.
    bool answered = false;
    // Queued beforehand, because GetConfiguredLand blocks while the dialog is open; the timer
    // fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFOLand*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Länderspezifische Konfiguration"));
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        // Button 2 is Niederösterreich with code 1, the value expected from GetConfiguredLand
        // below.
        dialog->RGBundesland->button(2)->click();
        EXPECT_TRUE(dialog->grab().save(folder + QStringLiteral("/federal-state-dialog.png")));
        dialog->BtnOK->click();
        answered = true;
    });
    EXPECT_EQ(GetConfiguredLand(), 1);
    // Shows that the code came from the dialog and not from a value already there.
    EXPECT_TRUE(answered);
    // The dialog hook and the window class are taken back so that later tests do not find them.
    SetFederalStateDialog(nullptr);
    UnregisterWindowClass(QStringLiteral("TFOLand"));
}

} // namespace
