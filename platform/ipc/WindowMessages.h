#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Registered window messages between programs. A program that Windows would find as a top-level
// window by its title listens on a local socket named after that title (`MessageWindow`); a sender
// posts a message to it by name with two numbers (wParam, lParam). Posting to a title that nobody
// listens on is not an error: it returns false, as posting to a window that was not found does nothing.
//
// Wire format, one line per message: "<message name>\t<wParam>\t<lParam>\t<0|1>\n", the last field
// telling whether the sender waits for the one-line answer "<result>\n".

// The message number for a name, the same in every process (in the range of registered messages).
unsigned int RegisterWindowMessage(const QString& name);

// True when a program listens under the title.
bool FindMessageWindow(const QString& title);

// Hands the message to the listening program and returns at once; false when none listens.
bool PostWindowMessage(const QString& title, const QString& message, qint64 wParam, qint64 lParam);

// Waits for the receiver to handle the message and gives its result; false when none listens or it
// does not answer within the time (unlike Windows, a hung receiver cannot hang the sender).
bool SendWindowMessage(const QString& title, const QString& message, qint64 wParam, qint64 lParam,
                       qint64* result = nullptr, int timeoutMs = 5000);

// The receiving side: listens under a title while it exists. Needs an event loop in its thread.
class MessageWindow : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(MessageWindow)

public:
    using Handler = std::function<qint64(const QString& message, qint64 wParam, qint64 lParam)>;

    explicit MessageWindow(const QString& title, QObject* parent = nullptr);
    ~MessageWindow() override;

    // False when another live program already listens under the title; a socket left behind by a
    // crashed program is taken over.
    bool listen();
    bool isListening() const;
    QString title() const { return m_title; }
    // The answer for senders that wait; without a handler they get 0.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

signals:
    void messageReceived(const QString& message, qint64 wParam, qint64 lParam);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    QString m_title;
    QLocalServer* m_server;
    Handler m_handler;
};
