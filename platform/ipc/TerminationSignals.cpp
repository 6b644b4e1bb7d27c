#include "platform/ipc/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may do next to nothing: it writes the signal's number into a socket that the main
// thread's event loop watches.
int g_sockets[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &byte, 1);
}

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : kSignals)
        sigaddset(&set, number);
    return set;
}

// The signals are blocked in this thread and in every thread started after it (the database engine's
// among them) and taken by one thread of their own: a signal that interrupted the engine in the middle
// of a call would fail the call ("Interner Datenbankfehler") instead of ending the program cleanly.
pthread_t g_waiter;
bool g_waiting = false;
volatile sig_atomic_t g_stopWaiting = 0;

void* waitForSignals(void*)
{
    const sigset_t set = terminationSet();
    for (;;) {
        int number = 0;
        if (::sigwait(&set, &number) != 0) continue;
        if (g_stopWaiting) return nullptr;
        onSignal(number);
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sockets) != 0) return;
    ::fcntl(g_sockets[0], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Threads that ran before this object still take a signal through the handler.
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
    const sigset_t set = terminationSet();
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0 &&
        ::pthread_create(&g_waiter, nullptr, &waitForSignals, nullptr) == 0)
        g_waiting = true;
}

TerminationSignals::~TerminationSignals()
{
    if (g_waiting) {
        g_stopWaiting = 1;
        ::pthread_kill(g_waiter, SIGTERM);
        ::pthread_join(g_waiter, nullptr);
        g_waiting = false;
        g_stopWaiting = 0;
    }
    for (int number : kSignals)
        ::signal(number, SIG_DFL);
    const sigset_t set = terminationSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    for (int& socket : g_sockets) {
        if (socket >= 0) ::close(socket);
        socket = -1;
    }
}

void TerminationSignals::SetHandler(std::function<void(int)> handler)
{
    m_handler = std::move(handler);
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    if (::read(g_sockets[1], &byte, 1) != 1) return;
    // A second signal while the first is handled changes nothing.
    if (m_received) return;
    m_received = byte;
    if (m_handler)
        m_handler(m_received);
    else
        QCoreApplication::exit(0);
}
