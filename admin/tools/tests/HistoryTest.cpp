// The object history window: the order of its lines, its length, locating a line and its file.
#include "admin/tests/TempInstallation.h"
#include "admin/tools/AdminToolsClasses.h"
#include "admin/tools/FormHistory.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/BuildPaths.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString h(const char* text)
{
    return QString::fromUtf8(text);
}

// Each test runs in a temporary installation folder with its own message bus set as the program's
// handler. The listener sits on the same bus and keeps what a history window sends.
class HistoryTest : public ::testing::Test
{
public:
    QTemporaryDir dir;
    TZPMessageHandler bus;
    std::unique_ptr<TZPMessageSource> listener;
    QList<QVariant> located;

    void SetUp() override
    {
        admintest::EnterInstallation(dir);
        QDir().mkpath(GetAppPath(apTemp));
        SetProgramMessageHandler(&bus);
        listener = std::make_unique<TZPMessageSource>(nullptr, &bus);
        // Only MSG_LOCATE values are kept, so other messages on the bus cannot disturb the
        // comparison in the locating test.
        listener->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_LOCATE) located << m.Value;
        });
    }
    // The listener is bound to the bus and goes first. The program's handler pointer is cleared
    // next, because the bus is a member and dies with the fixture.
    void TearDown() override
    {
        listener.reset();
        SetProgramMessageHandler(nullptr);
        std::unique_ptr<TDMDBConnect> none;
        admintest::LeaveInstallation(none);
    }
};

TEST_F(HistoryTest, EntriesMoveToTheTopByTheirNumberOnly)
{
    TFOHistory w;
    for (const char* e : {"4711 Huber", "12 Maier", "99 Berger"})
        w.AddObjekt(h(e));
    // The cases build on each other: each starts from the list the one before left, so their order
    // matters. 4711 is already known, so "4711 Huber-Neu" moves it up and leaves its text as it
    // was.
    struct Case
    {
        const char* entry;
        QStringList after;
    } cases[] = {
        {"4711 Huber", {h("4711 Huber"), h("99 Berger"), h("12 Maier")}},
        {"4711 Huber-Neu", {h("4711 Huber"), h("99 Berger"), h("12 Maier")}},
        {"  ", {h("4711 Huber"), h("99 Berger"), h("12 Maier")}},
        {"47 Kurz", {h("47 Kurz"), h("4711 Huber"), h("99 Berger"), h("12 Maier")}},
        {"12 Maier Anna", {h("12 Maier Anna"), h("47 Kurz"), h("4711 Huber"), h("99 Berger")}},
    };
    // "47 Kurz" becomes a new line although 4711 begins with the same digits, so whole numbers are
    // compared. "12 Maier Anna" comes up from the last place and does bring its new text.
    for (const Case& c : cases) {
        w.AddObjekt(h(c.entry));
        EXPECT_EQ(w.Entries(), c.after) << c.entry;
    }
}

TEST_F(HistoryTest, FiftyOneObjectsKeepTheNewestFiftyAndTheFileKeepsThem)
{
    {
        TFOHistory w;
        // Number 1 is the oldest and falls out when 51 arrives, which leaves 51 at the top and 2
        // at the bottom.
        for (int i = 1; i <= 51; ++i)
            w.AddObjekt(QStringLiteral("%1 Objekt").arg(i));
        ASSERT_EQ(w.Entries().size(), 50);
        EXPECT_EQ(w.Entries().first(), h("51 Objekt"));
        EXPECT_EQ(w.Entries().last(), h("2 Objekt"));
    }
    ASSERT_TRUE(QFile::exists(TFOHistory::HistoryFile()));
    TFOHistory again;
    EXPECT_EQ(again.Entries().size(), 50);
    EXPECT_EQ(again.Entries().first(), h("51 Objekt"));
}

TEST_F(HistoryTest, AnUnreadableFileStartsEmpty)
{
    QDir().mkpath(TFOHistory::HistoryFile()); // a folder in the file's place
    TFOHistory w;
    EXPECT_TRUE(w.Entries().isEmpty());
}

TEST_F(HistoryTest, LocatingSendsTheNumberOfTheSelectedLine)
{
    RegisterAdminToolsClasses();
    std::unique_ptr<IVerlaufFenster> made(CreateNeighbour<IVerlaufFenster>(h("TFOHistory"), nullptr));
    auto* w = dynamic_cast<TFOHistory*>(made.get());
    ASSERT_NE(w, nullptr);
    w->AddObjekt(h("4711 Huber"));
    w->AddObjekt(h("12 Maier"));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), h("Zuletzt bearbeitet"));
    // Nothing is selected yet, so this click must send no message.
    w->BtnLocate->click();
    EXPECT_TRUE(located.isEmpty());
    // Row 1 is "4711 Huber", because "12 Maier" was added later and stands above it. The button
    // and F11 must each send the same number, hence two equal messages.
    w->LBHistory->setCurrentRow(1);
    w->BtnLocate->click();
    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_EQ(located,
              (QList<QVariant>{QVariantList{h("OBJEKT"), h("4711")}, QVariantList{h("OBJEKT"), h("4711")}}));
    EXPECT_TRUE(layouttest::LayoutFaults(w).isEmpty())
        << layouttest::LayoutFaults(w).join(u'\n').toStdString();
    const QString folder = ruvexa::BuildBinaryDir() + h("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + h("/window-history.png")));
    // Closing only hides the window: the object still belongs to the pointer made above, and its
    // lines must survive.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->Entries().size(), 2);
}

} // namespace
