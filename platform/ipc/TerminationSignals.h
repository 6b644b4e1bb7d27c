#pragma once
// SIGTERM, SIGINT and SIGHUP (the session ends, "kill", Ctrl+C) reach a program as a call in its main
// thread instead of ending it on the spot, so that it can close as its own close does.
#include <QObject>
#include <functional>

class TerminationSignals : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TerminationSignals)

public:
    // Takes the three signals over for the life of this object. A signal that arrives before the event
    // loop runs is delivered once it does.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // What a signal does; without a handler the application's event loop ends.
    void SetHandler(std::function<void(int signal)> handler);
    // The number of the signal that arrived, 0 while none did.
    int Received() const { return m_received; }

private:
    void readSignal();

    std::function<void(int)> m_handler;
    int m_received = 0;
};
