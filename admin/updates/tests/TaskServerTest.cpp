// The task server start with and without the companion program, and the module the program makes
// at its start.
#include "admin/TaskServer.h"
#include "admin/updates/DatenStartTaskServer.h"
#include "admin/updates/UpdateClasses.h"
#include "admin/updates/tests/UpdateTestInstallation.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/ipc/WindowMessages.h"
#include "shell/app/TCTInit.h"

#include <QThread>
#include <atomic>

namespace {

using namespace updtest;

// Adds the startup modules to the installation, and takes the reminder's class name out of the
// registry again after each test.
class TaskServerTest : public UpdateInstallation
{
public:
    void SetUp() override
    {
        UpdateInstallation::SetUp();
        RegisterUpdateClasses();
    }
    void TearDown() override
    {
        UnregisterModuleClass(s("TDMTerminReminder"));
        UpdateInstallation::TearDown();
    }
};

// A reminder stand-in under the reminder's class name.
class ReminderStandIn : public TDMVaterMaster
{
public:
    using TDMVaterMaster::TDMVaterMaster;
    void GetNewNummer(QVariant& Nummer) override { Nummer = QVariant(); }
};

TEST_F(TaskServerTest, WithoutTheProgramNothingStartsAndNothingIsShown)
{
    std::unique_ptr<QObject> module(CreateStartupClass(s("TDMStartTaskServer"), nullptr));
    // The module is made even though there is no program to start; a missing companion is a normal
    // installation, not a failure.
    ASSERT_TRUE(module);
    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_TRUE(shellMessages.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(TaskServer::ProgramFile(), QString());
}

TEST_F(TaskServerTest, TheProgramStartsAtEveryStartWithoutParameters)
{
    for (const char* name : {"RuvexaTaskSrv", "RuvexaTaskSrv.exe"}) {
        SCOPED_TRACE(name);
        // Both names are removed, so each round finds exactly the one it is testing.
        QFile::remove(app() + s("RuvexaTaskSrv"));
        QFile::remove(app() + s("RuvexaTaskSrv.exe"));
        program(s(name), "#!/bin/sh\n");
        shell.started.clear();
        std::unique_ptr<QObject> first(CreateStartupClass(s("TDMStartTaskServer"), nullptr));
        std::unique_ptr<QObject> second(CreateStartupClass(s("TDMStartTaskServer"), nullptr));
        // Two modules give two starts, even while the first still exists: nothing here remembers
        // an earlier start. An entry without "|" means no parameters were passed.
        EXPECT_EQ(shell.started, (QStringList{app() + s(name), app() + s(name)}));
    }
}

TEST_F(TaskServerTest, TheReminderIsCreatedEitherWayAndFreedWithTheModule)
{
    RegisterModuleClass(s("TDMTerminReminder"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<ReminderStandIn>(owner);
    });
    for (bool withProgram : {false, true}) {
        if (withProgram) program(s("RuvexaTaskSrv"), "#!/bin/sh\n");
        auto module = std::make_unique<TDMStartTaskServer>();
        // A QPointer turns null when its object is destroyed, so the last check in the loop sees
        // whether the module took the reminder with it.
        QPointer<QObject> reminder = module->Reminder();
        EXPECT_TRUE(reminder) << withProgram;
        module.reset();
        EXPECT_FALSE(reminder) << withProgram;
    }
}

TEST_F(TaskServerTest, ANoticeWithoutListenerIsNoErrorAndAListenerHearsFiftySeven)
{
    // A private runtime folder keeps the notice from reaching a task server that is really running
    // on this machine.
    QTemporaryDir runtime;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Nobody listens yet, so the notice reports false and does not throw.
    EXPECT_FALSE(TaskServer::NotifyDatabaseUpdate(3));

    QThread server;
    // The receiver needs a running event loop of its own, because this thread is busy sending the
    // notice and cannot answer it.
    server.start();
    auto* window = new MessageWindow(s("RuvexaTaskSrv"));
    // Atomic, since the handler writes them on the server thread while this thread reads them.
    std::atomic<qint64> code{-1}, index{-1};
    window->setHandler([&](const QString& message, qint64 wParam, qint64 lParam) -> qint64 {
        if (message == s("RuvexaMessage")) {
            code = wParam;
            index = lParam;
        }
        return 0;
    });
    window->moveToThread(&server);
    bool listening = false;
    // Listening has to begin on the thread the window now belongs to. The blocking call waits for
    // the result, so the notice cannot be sent too early.
    QMetaObject::invokeMethod(
        window, [&] { listening = window->listen(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);
    EXPECT_TRUE(TaskServer::NotifyDatabaseUpdate(3));
    EXPECT_EQ(code, 57);
    EXPECT_EQ(index, 3);
    // The window is deleted on its own thread, and before quit(): a blocking call to a thread
    // without an event loop would never return.
    QMetaObject::invokeMethod(
        window, [window] { delete window; }, Qt::BlockingQueuedConnection);
    server.quit();
    server.wait();
    // A variable that was not set is removed again, not left behind as an empty one.
    old.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", old);
}

} // namespace
