/*
 * Checks how the message module distributes messages to registered sources, and how it passes a
 * text on to a separate form-filler program. The first fixture gives each test a fresh module and
 * windows that log their names on receipt, so the log shows who was reached and in which order.
 * The second fixture extends it with a private folder tree, a local server playing the filler and
 * a shell backend that only records starts. Options, shell backend, registry root and program path
 * are process-wide, so the fixtures undo their settings in TearDown.
 */
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/system/FileRoutines.h"
#include "platform/ipc/NamedPipe.h"
#include "platform/ipc/WindowMessages.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// ---- the message module ----

// A message module with windows whose sources log what they receive.
class MessageModuleTest : public ::testing::Test
{
protected:
    void SetUp() override { mm = std::make_unique<TMMRuvexa>(); }
    // Options outlive the module, so a value set by one test would otherwise be seen by the next.
    void TearDown() override { ClearOptions(); }

    // Adds a source after those already registered, so the order of calls is the order of
    // delivery. The name is logged before the reaction runs, so a window that stops a message
    // still appears in the log. The fixture keeps ownership of the returned object.
    QObject* AddWindow(const QString& name, std::function<void(TZPMessage&)> react = {})
    {
        auto window = std::make_unique<QObject>();
        window->setObjectName(name);
        auto* source = new TZPMessageSource(window.get(), mm->ZP());
        source->SetOnMessage([this, name, react](TZPMessage& m) {
            log << name;
            if (react) react(m);
        });
        windows.push_back(std::move(window));
        return windows.back().get();
    }

    // Members are destroyed in reverse order, so the windows go before the module whose handler
    // their sources were made with.
    std::unique_ptr<TMMRuvexa> mm;
    std::vector<std::unique_ptr<QObject>> windows;
    QStringList log;
};

TEST_F(MessageModuleTest, GlobalIsSetWhileTheModuleLives)
{
    EXPECT_EQ(TMM::instance(), mm.get());
    // The lower libraries send through the same handler.
    EXPECT_EQ(ProgramMessageHandler(), mm->ZP());
    mm.reset();
    EXPECT_EQ(TMM::instance(), nullptr);
    EXPECT_EQ(ProgramMessageHandler(), nullptr);
}

TEST_F(MessageModuleTest, ProgramMessagesOfTheLowerLibrariesGoThroughTheModule)
{
    QObject* sender = AddWindow("DMKunde");
    AddWindow("FOMain", [](TZPMessage& m) {
        if (m.Msg == MSG_MODIFIED) m.Value = m.Value.toInt() + 10;
    });
    // Drops anything logged while the windows were being added, so that the comparison below
    // covers one message.
    log.clear();
    // The sender gets its own message too, as the log shows. DMKunde leaves the value at 1, FOMain
    // makes it 1 + 10 = 11, and the changed value comes back as the answer.
    EXPECT_EQ(SendProgramMessage(MSG_MODIFIED, 1, sender), QVariant(11));
    EXPECT_EQ(log, (QStringList{"DMKunde", "FOMain"}));
}

TEST_F(MessageModuleTest, OwnSourceIsRegisteredFirst)
{
    AddWindow("FOKunde");
    // The two sources are the module's own, made with the module, and the one of FOKunde.
    ASSERT_EQ(mm->ZP()->SourceCount(), 2);
    EXPECT_EQ(mm->ZP()->Source(0), mm->ZPSource());
    EXPECT_EQ(mm->ZPSource()->objectName(), QStringLiteral("ZPSource"));
    EXPECT_EQ(mm->ZP()->objectName(), QStringLiteral("ZP"));
}

TEST_F(MessageModuleTest, SendHandsTheAnswerBack)
{
    QObject* sender = AddWindow("Report");
    TZPMessage seen;
    AddWindow("FOObjekt", [&seen](TZPMessage& m) {
        // The copy is taken before the answer is filled in, which is why Result is still 0 in the
        // checks below although the window sets it to 1.
        seen = m;
        if (m.Value == QVariant(QStringLiteral("OBJEKT"))) {
            m.Value = QStringLiteral("100234");
            m.Result = 1;
            m.Handled = true;
        }
    });
    AddWindow("After");

    QVariant result;
    mm->Send(MSG_GET_CURRENT_KEY, QStringLiteral("OBJEKT"), result, sender);

    EXPECT_EQ(result, QVariant(QStringLiteral("100234")));
    // FOObjekt sets Handled, which ends the delivery, so "After" is missing although it is
    // registered.
    EXPECT_EQ(log, QStringList({"Report", "FOObjekt"}));
    EXPECT_EQ(seen.Msg, int(MSG_GET_CURRENT_KEY));
    EXPECT_EQ(seen.Sender, sender);
    EXPECT_EQ(seen.Target, nullptr);
    EXPECT_EQ(seen.Result, 0);
}

TEST_F(MessageModuleTest, UnansweredSendGivesBackTheValueSent)
{
    AddWindow("A");
    // The window only logs and leaves the value alone, so the text sent is also the text returned.
    EXPECT_EQ(mm->Send(MSG_ADD_TO_POOL, QStringLiteral("100234")), QVariant(QStringLiteral("100234")));
}

TEST_F(MessageModuleTest, SendToReachesOnlyTheTargetsSources)
{
    AddWindow("FOKunde");
    QObject* window = AddWindow("FOObjekt");
    AddWindow("FOAnlage");

    mm->SendTo(MSG_WINDOW_REFRESH, 0, window, nullptr);

    // The sources registered before and after the target are both passed over.
    EXPECT_EQ(log, QStringList({"FOObjekt"}));
}

TEST_F(MessageModuleTest, ReceiverFormsCarryReceiverAndData)
{
    // Only the addresses of this object and of the data are compared, so its methods need no real
    // behaviour.
    struct Receiver : IActionReceiver
    {
        QObject owner;
        void ReceiveAction(int, const QVariant&, QVariant&) override {}
        QObject* GetReceiverOwner() override { return &owner; }
    } receiver;
    int data = 5;
    TZPMessage seen;
    QObject* mainWindow = AddWindow("MF", [&seen](TZPMessage& m) { seen = m; });
    QVariant result;

    mm->SendToReceiverData(MSG_OPEN_MANGELKATALOG, QVariant(), result, &receiver, &data, mainWindow, nullptr);
    EXPECT_EQ(seen.Receiver, &receiver);
    EXPECT_EQ(seen.Data, &data);
    EXPECT_EQ(seen.Target, mainWindow);

    // The second call overwrites the copy in "seen". Checking Msg first proves that the new
    // message arrived and that the null Data is not left over from another one.
    mm->SendToReceiver(MSG_OPEN_ANLAGE, QVariant(), result, &receiver, nullptr, nullptr);
    EXPECT_EQ(seen.Msg, int(MSG_OPEN_ANLAGE));
    EXPECT_EQ(seen.Receiver, &receiver);
    EXPECT_EQ(seen.Data, nullptr);
}

TEST_F(MessageModuleTest, PreparedRecordComesBackAsTheReceiversLeftIt)
{
    AddWindow("Objektliste", [](TZPMessage& m) {
        m.Result = 2;
        m.Value = 7;
    });
    TZPMessage m;
    m.Msg = MSG_OBJEKTLISTE;
    // The flag is set on purpose: the receiver is reached all the same and the flag is false
    // afterwards, so a used record can be sent again without clearing it.
    m.Handled = true;
    QVariant result;

    mm->SendMessage(m, result);

    EXPECT_EQ(m.Result, 2);
    EXPECT_FALSE(m.Handled);
    EXPECT_EQ(result, QVariant(7));
}

// Option messages: the working year and the gross-tariffs flag follow options 1 and 77.
TEST_F(MessageModuleTest, OptionChangesSetWorkingYearAndGrossTariffs)
{
    SetOption(1, 2023);
    EXPECT_EQ(GetWorkingYear(), 2023);
    // A year given as text counts like a number, while text that is no number leaves the last year
    // standing: after "kein Jahr" it is still 2024.
    SetOption(1, QStringLiteral("2024"));
    EXPECT_EQ(GetWorkingYear(), 2024);
    SetOption(1, QStringLiteral("kein Jahr"));
    EXPECT_EQ(GetWorkingYear(), 2024);

    SetOption(77, true);
    EXPECT_TRUE(IsGrossTariffs());
    SetOption(77, QStringLiteral("N"));
    EXPECT_FALSE(IsGrossTariffs());
    // The flag takes a boolean as well as the letters "J" and "N".
    SetOption(77, QStringLiteral("J"));
    EXPECT_TRUE(IsGrossTariffs());
    // The flag is on at this point, so an "N" that was wrongly taken from another option would
    // show.
    SetOption(97, QStringLiteral("N"));
    EXPECT_TRUE(IsGrossTariffs());
}

TEST_F(MessageModuleTest, HandledOptionMessageIsHiddenFromLaterSourcesButNotFromTheModule)
{
    AddWindow("Stopper", [](TZPMessage& m) { m.Handled = true; });
    AddWindow("Later");

    SetOption(1, 2031);

    // The module takes the year although Stopper ends the delivery before "Later"; its own source
    // stands ahead of those of the windows.
    EXPECT_EQ(GetWorkingYear(), 2031);
    EXPECT_EQ(log, QStringList({"Stopper"}));
}

TEST_F(MessageModuleTest, OptionMessagesAreNotHandledByTheModule)
{
    AddWindow("FOKunde");
    SetOption(1, 2030);
    SetOption(22, QStringLiteral("x"));
    // One entry for each SetOption call: the window sees option 1, which the module evaluates
    // itself, just as it sees option 22.
    EXPECT_EQ(log, QStringList({"FOKunde", "FOKunde"}));
}

// ---- text for the PDF form filler ----

// A private runtime folder (pipes, windows), a program folder with the companion folder and a shell
// that records starts instead of running them.
class FormFillerTest : public MessageModuleTest, public ShellBackend
{
protected:
    void SetUp() override
    {
        MessageModuleTest::SetUp();
        // The old value is saved before it is replaced, so that TearDown can put it back for later
        // tests in the same process.
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
        QDir().mkpath(dir.filePath("run"));
        QDir().mkpath(dir.filePath("prog/bin"));
        // The companion folder lies beside "bin", one level above the program path set below.
        QDir().mkpath(dir.filePath("prog/Zusatzprogramme"));
        QFile ini(dir.filePath("prog/bin/Application.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        ini.close();
        ClearApplicationPaths();
        SetProgramPath(dir.filePath("prog/bin") + "/");
        Registry::setRootFolder(RegistryRoot::LocalMachine, dir.filePath("machine").toStdString());
        Shell::setBackend(this);
        // Answers no to the download and counts the question, so a missing filler stays missing.
        SetCompanionDownloadQuestion([this](const QString&) {
            ++downloadQuestions;
            return false;
        });
        TMMRuvexa::SetErrorBoxFunction([this](const QString& text) { errors << text; });
    }
    void TearDown() override
    {
        // The functions and the backend point to this fixture, so they must be withdrawn before it
        // is destroyed.
        TMMRuvexa::SetErrorBoxFunction(nullptr);
        SetCompanionDownloadQuestion(nullptr);
        Shell::setBackend(nullptr);
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        SetProgramPath(QString());
        ClearApplicationPaths();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        MessageModuleTest::TearDown();
    }

    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        started << program;
        startArguments << arguments;
        // Listening begins inside the start call, so the pipe already exists when the caller gets
        // control back. With the flag off, the start succeeds but nothing serves.
        if (fillerStartsServing) Serve();
        return true;
    }

    // Puts an executable file where the filler is looked for. Its content never runs, because
    // startDetached only records the call.
    void InstallFiller()
    {
        QFile exe(dir.filePath("prog/Zusatzprogramme/Blankora.exe"));
        exe.open(QIODevice::WriteOnly);
        exe.write("#!/bin/sh\n");
        exe.close();
        exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    }
    void Serve()
    {
        server = std::make_unique<QLocalServer>();
        // The socket path comes from the client class, so server and client agree on the place
        // without the test knowing how a pipe name is mapped.
        ASSERT_TRUE(server->listen(NamedPipeClient::socketPath(QStringLiteral("\\\\.\\pipe\\Blankora"))));
    }
    // What the filler received on one connection.
    QByteArray Received()
    {
        // The marker keeps a missing connection apart from a connection that carried no bytes.
        if (!server || !server->waitForNewConnection(2000)) return "<no connection>";
        QLocalSocket* socket = server->nextPendingConnection();
        QByteArray bytes;
        // Bytes can still be buffered after the sender has disconnected, so the loop goes on until
        // both conditions are false. A wait of 500 ms without data also ends it.
        while (socket->state() == QLocalSocket::ConnectedState || socket->bytesAvailable() > 0) {
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(500)) break;
            bytes += socket->readAll();
        }
        return bytes;
    }

    QTemporaryDir dir;
    QByteArray oldRuntime;
    std::unique_ptr<QLocalServer> server;
    bool fillerStartsServing = false;
    QStringList started;
    QList<QStringList> startArguments;
    QStringList errors;
    int downloadQuestions = 0;
};

TEST_F(FormFillerTest, RunningFillerGetsTheTextAndItsWindowIsAskedToComeForward)
{
    Serve();
    // The window must be listening before the text is sent, because the request to come forward
    // goes out during Send.
    MessageWindow fillerWindow(QStringLiteral("Objekt- und Vorlagenauswahl"));
    ASSERT_TRUE(fillerWindow.listen());
    QStringList windowMessages;
    QObject::connect(&fillerWindow, &MessageWindow::messageReceived,
                     [&](const QString& message, qint64, qint64) { windowMessages << message; });
    AddWindow("After");

    mm->Send(MSG_PDF_FORM, QStringLiteral("1;Rauchfangbefund.pdf;Müller"));

    EXPECT_EQ(Received(), QStringLiteral("1;Rauchfangbefund.pdf;Müller").toUtf8());
    EXPECT_TRUE(started.isEmpty());
    // The window message arrives through the event loop, which runs here for at most two seconds;
    // the pipe is read with blocking calls and needs no loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windowMessages.isEmpty(); }, 2000));
    EXPECT_EQ(windowMessages, QStringList({"SetForegroundWindow"}));
    EXPECT_EQ(log, QStringList({"After"})); // not handled
    EXPECT_TRUE(errors.isEmpty());
}

// The filler reads at most 512 bytes: a longer text is cut at a character boundary, never inside a
// character and never past the buffer.
TEST_F(FormFillerTest, LongTextIsCutToWholeCharactersWithinTheBuffer)
{
    Serve();
    const QString text = QStringLiteral("1;Befund;") + QString(300, u'ä'); // 9 + 600 bytes

    mm->Send(MSG_PDF_FORM, text);

    const QByteArray received = Received();
    EXPECT_EQ(received.size(), 511); // the 252nd "ä" would end at byte 513
    EXPECT_EQ(received, text.toUtf8().left(511));
    // Half a character would decode to the replacement character and encode to other bytes, so an
    // unchanged round trip proves a cut between characters.
    EXPECT_EQ(QString::fromUtf8(received).toUtf8(), received);
}

TEST_F(FormFillerTest, FillerNotRunningIsStartedOnceAndGetsTheTextWhenItServesAtOnce)
{
    InstallFiller();
    fillerStartsServing = true;

    mm->Send(MSG_PDF_FORM, QStringLiteral("1;Befund;Daten"));

    // The text arrives although nobody served at the time of the call: the pipe is tried again
    // after the start, and the program is not started a second time.
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.first().endsWith(QStringLiteral("Zusatzprogramme/Blankora.exe")));
    EXPECT_EQ(Received(), QByteArray("1;Befund;Daten"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FormFillerTest, FillerStartedButNotYetServingDropsTheText)
{
    InstallFiller();

    mm->Send(MSG_PDF_FORM, QStringLiteral("1;Befund;Daten"));

    // A filler that is slow to serve costs the text but brings no error box and no second start.
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FormFillerTest, MissingFillerDropsTheTextAfterTheCompanionQuestion)
{
    mm->Send(MSG_PDF_FORM, QStringLiteral("1;Befund;Daten"));

    EXPECT_TRUE(started.isEmpty());
    // The question is asked once; after the refusal nothing is started and no error is shown.
    EXPECT_EQ(downloadQuestions, 1);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
