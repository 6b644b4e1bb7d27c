/*
 * Exercises the mutex, the window messages and the pipe client against real lock files and
 * sockets. Where two processes matter the test forks, and where a sender blocks the receiver runs
 * in a thread of its own. Names carry the process id and a counter, so the tests do not disturb
 * each other. Tests that need an event loop or a listening socket first call app().
 */
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/NamedPipe.h"
#include "platform/ipc/WindowMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QCoreApplication& app()
{
    // QCoreApplication keeps referring to argc and argv, so they have to live as long as the
    // instance; hence they are static as well.
    static int argc = 1;
    static char name[] = "platform_ipc_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

int qrand_id()
{
    static int n = 0;
    return ++n;
}

// A name of this test run, so that parallel runs never meet.
QString unique(const char* stem)
{
    return QStringLiteral("%1-%2-%3").arg(QLatin1String(stem)).arg(::getpid()).arg(qrand_id());
}

} // namespace

TEST(NamedMutexTest, SecondHolderIsRefusedUntilTheFirstReleases)
{
    const QString name = unique("RuvexaUpdate");
    NamedMutex first(name);
    ASSERT_TRUE(first.isHeld());
    {
        // The lock belongs to the opened file and not to the process, so a second object is
        // refused even within one process.
        NamedMutex second(name);
        EXPECT_FALSE(second.isHeld());
    }
    first.release();
    NamedMutex third(name);
    EXPECT_TRUE(third.isHeld());
}

TEST(NamedMutexTest, HolderInAnotherProcessBlocksUntilItEndsOrCrashes)
{
    for (const bool crash : {false, true}) {
        const QString name = unique("RuvexaUpdate");
        // The first pipe tells the parent that the child has tried the lock, the second tells the
        // child that it may end.
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            NamedMutex held(name);
            const char c = held.isHeld() ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            char wait;
            (void)!::read(go[0], &wait, 1); // until the parent has looked
            ::_exit(0);                     // ends without releasing: the system frees the lock
        }
        char c = 0;
        // Blocks until the child has reported. Without this the parent could take the lock first.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ASSERT_EQ(c, 'y');
        EXPECT_FALSE(NamedMutex(name).isHeld()) << (crash ? "crash" : "end");
        if (crash)
            ::kill(child, SIGKILL);
        else
            (void)!::write(go[1], "x", 1);
        // The child must be gone before the next attempt, since its lock is freed only when the
        // process ends.
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(NamedMutex(name).isHeld()) << (crash ? "crash" : "end");
        for (int fd : {ready[0], ready[1], go[0], go[1]})
            ::close(fd);
    }
}

TEST(WindowMessagesTest, RegisteredNumbersAreStableAndIgnoreCase)
{
    const unsigned int n = RegisterWindowMessage("RuvexaMessage");
    EXPECT_EQ(n, RegisterWindowMessage("RUVEXAMESSAGE"));
    EXPECT_NE(n, RegisterWindowMessage("AndereNachricht"));
    EXPECT_GE(n, 0xC000u);
    EXPECT_LE(n, 0xFFFFu);
}

TEST(WindowMessagesTest, PostedMessageReachesTheListeningProgram)
{
    app();
    const QString title = unique("RuvexaTaskSrv");
    MessageWindow window(title);
    ASSERT_TRUE(window.listen());
    // Set up before posting, so that the message cannot be missed.
    QSignalSpy spy(&window, &MessageWindow::messageReceived);
    EXPECT_TRUE(FindMessageWindow(title));
    ASSERT_TRUE(PostWindowMessage(title, "RuvexaMessage", 55, 2));
    // Runs the event loop in which the window accepts the connection and reads the line; posting
    // alone only left the bytes in the socket.
    ASSERT_TRUE(spy.wait(5000));
    // The probe by FindMessageWindow also connected, but sent no line and so adds no message.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "RuvexaMessage");
    EXPECT_EQ(spy[0][1].toLongLong(), 55);
    EXPECT_EQ(spy[0][2].toLongLong(), 2);
}

TEST(WindowMessagesTest, PostingToAnAbsentProgramIsNoError)
{
    const QString title = unique("NiemandHoert");
    EXPECT_FALSE(FindMessageWindow(title));
    EXPECT_FALSE(PostWindowMessage(title, "RuvexaMessage", 56, 0));
    qint64 result = -1;
    EXPECT_FALSE(SendWindowMessage(title, "RuvexaMessage", 57, 0, &result));
}

TEST(WindowMessagesTest, SentMessageWaitsForTheReceiversResult)
{
    app();
    const QString title = unique("RuvexaTaskSrv");
    // SendWindowMessage blocks its thread. A window in the same thread could not answer and the
    // call would run into its time limit.
    QThread receiverThread;
    // Has no parent because an object with a parent cannot be moved to another thread; it is
    // deleted when the thread finishes.
    auto* window = new MessageWindow(title);
    window->setHandler(
        [](const QString& message, qint64 w, qint64 l) { return message.size() + w * 100 + l; });
    window->moveToThread(&receiverThread);
    QObject::connect(&receiverThread, &QThread::finished, window, &QObject::deleteLater);
    receiverThread.start();
    bool listening = false;
    // The server has to start listening in the thread that runs its event loop. The blocking call
    // also keeps the captured local variables valid and the result ready for the check.
    QMetaObject::invokeMethod(
        window, [&] { listening = window->listen(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);

    qint64 result = 0;
    EXPECT_TRUE(SendWindowMessage(title, "RuvexaMessage", 57, 3, &result));
    // The name has 13 characters, 57 * 100 is 5700 and lParam adds 3, together 5716.
    EXPECT_EQ(result, 13 + 5700 + 3);
    // A QThread must not be destroyed while it runs, so its end is awaited.
    receiverThread.quit();
    receiverThread.wait();
}

TEST(WindowMessagesTest, ASecondListenerIsRefusedAndALeftOverSocketIsTakenOver)
{
    app();
    const QString title = unique("RuvexaTaskSrv");
    {
        MessageWindow first(title);
        ASSERT_TRUE(first.listen());
        // The refusal needs no event loop: the system accepts the probing connection as soon as
        // the first window listens.
        MessageWindow second(title);
        EXPECT_FALSE(second.listen());
    }
    // what a crashed listener leaves behind: a socket file nobody serves
    const QString path = NamedPipeClient::socketPath("x").replace("pipe-x", "window-" + title);
    QFile stale(path);
    // A plain file at the socket's path is enough, as connecting to it fails just as with a socket
    // nobody serves.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    MessageWindow third(title);
    EXPECT_TRUE(third.listen());
}

TEST(NamedPipeTest, TextOverTheLimitIsCutAtACharacterBoundary)
{
    // In the case "ä€" with a limit of 4 the text takes 2 + 3 bytes; the cut moves back from 4 to
    // 2, where the "€" begins.
    struct Case
    {
        QString text;
        int max;
        QByteArray expected;
    } cases[] = {
        {"abc", 512, "abc"},
        {"1;Vorlage;Daten", 5, "1;Vor"},
        {QString::fromUtf8("aä"), 2, "a"},        // ä needs two bytes
        {QString::fromUtf8("ä€"), 4, "\xC3\xA4"}, // € needs three
        {QString::fromUtf8("€"), 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamedPipeClient::utf8Prefix(c.text, c.max), c.expected) << c.max;
}

TEST(NamedPipeTest, WritesTheCutTextIntoTheServingProgram)
{
    app();
    const QString pipe = QStringLiteral("\\\\.\\pipe\\") + unique("Blankora");
    QLocalServer server;
    ASSERT_TRUE(server.listen(NamedPipeClient::socketPath(pipe)));

    QString text = QStringLiteral("1;Vorlage;");
    // The loop ends at 10 + 197 * 3 = 601 bytes, well over the limit of 512.
    while (text.toUtf8().size() < 600)
        text += QString::fromUtf8("€");
    NamedPipeClient client;
    ASSERT_TRUE(client.open(pipe));
    ASSERT_TRUE(client.writeText(text, 512));
    // The client is closed before the server accepts; the bytes wait in the socket and must still
    // arrive.
    client.close();

    ASSERT_TRUE(server.waitForNewConnection(5000));
    QLocalSocket* socket = server.nextPendingConnection();
    QByteArray received;
    // Reads until the client's end is noticed; the read after the loop picks up what came together
    // with the disconnect.
    while (socket->state() == QLocalSocket::ConnectedState && socket->waitForReadyRead(2000))
        received += socket->readAll();
    received += socket->readAll();
    EXPECT_EQ(received.size(), 511); // 10 + 167 * 3
    // A character cut in half would decode to a replacement character and no longer match the
    // text.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(received)));
}

TEST(NamedPipeTest, AnAbsentPipeDoesNotOpen)
{
    NamedPipeClient client;
    EXPECT_FALSE(client.open(unique("Blankora")));
    // Writing after a failed open reports false.
    EXPECT_FALSE(client.write("x"));
}
