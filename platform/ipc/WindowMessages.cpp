/*
 * Carries window messages between programs over local sockets. A sender connects to the socket
 * derived from the title, writes one line and, for a sent message, blocks until the answer line
 * comes. On the other side MessageWindow accepts the connection, splits the line, calls the
 * handler, emits the signal and answers if asked. The senders work without an event loop; the
 * receiver depends on one.
 */
#include "platform/ipc/WindowMessages.h"

#include "platform/ipc/IpcNames.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {

QString socketFor(const QString& title)
{
    return IpcNames::objectPath(QStringLiteral("window"), title);
}

constexpr int kConnectMs = 1000;

// Connects and writes one message line; the socket stays connected for an answer.
bool deliver(QLocalSocket& socket, const QString& title, const QString& message, qint64 wParam, qint64 lParam,
             bool wait)
{
    socket.connectToServer(socketFor(title));
    if (!socket.waitForConnected(kConnectMs)) return false;
    QString clean = message;
    // Tabs and line breaks separate the fields, so a name must not contain them: "a\tb" would
    // arrive as five fields and be skipped.
    clean.replace(u'\t', u' ').replace(u'\n', u' ');
    const QByteArray line = clean.toUtf8() + '\t' + QByteArray::number(wParam) + '\t' +
                            QByteArray::number(lParam) + '\t' + (wait ? '1' : '0') + '\n';
    socket.write(line);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kConnectMs)) return false;
    return true;
}

} // namespace

unsigned int RegisterWindowMessage(const QString& name)
{
    // FNV-1a over the name without regard to case, as Windows compares the names.
    quint32 h = 2166136261u;
    for (const char c : name.toUpper().toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // The remainder is at most 0x3FFF, so the result stays within 0xC000 to 0xFFFF. Different
    // names can share a number.
    return 0xC000u + (h % 0x4000u);
}

bool FindMessageWindow(const QString& title)
{
    QLocalSocket socket;
    socket.connectToServer(socketFor(title));
    const bool found = socket.waitForConnected(kConnectMs);
    // Nothing was written, so the listener sees a connection without a message.
    socket.abort();
    return found;
}

bool PostWindowMessage(const QString& title, const QString& message, qint64 wParam, qint64 lParam)
{
    QLocalSocket socket;
    const bool ok = deliver(socket, title, message, wParam, lParam, false);
    socket.disconnectFromServer();
    return ok;
}

bool SendWindowMessage(const QString& title, const QString& message, qint64 wParam, qint64 lParam,
                       qint64* result, int timeoutMs)
{
    QLocalSocket socket;
    if (!deliver(socket, title, message, wParam, lParam, true)) return false;
    QByteArray answer;
    // The answer may arrive in pieces. The time limit starts again with each piece.
    while (!answer.endsWith('\n')) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
        answer += socket.readAll();
    }
    if (result) *result = answer.trimmed().toLongLong();
    socket.disconnectFromServer();
    return true;
}

MessageWindow::MessageWindow(const QString& title, QObject* parent)
    : QObject(parent), m_title(title), m_server(new QLocalServer(this))
{
    // Takes effect when listening starts, so it has to be set before listen.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &MessageWindow::onNewConnection);
}

MessageWindow::~MessageWindow()
{
    m_server->close();
}

bool MessageWindow::listen()
{
    // Listening replaces an existing socket file, so look for a live listener first; a file that nobody
    // serves is what a crashed program left behind.
    const QString path = socketFor(m_title);
    // Must come before the probe, which would otherwise find this object's own socket and report
    // another listener.
    if (m_server->isListening()) return true;
    if (FindMessageWindow(m_title)) return false;
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

bool MessageWindow::isListening() const
{
    return m_server->isListening();
}

void MessageWindow::onNewConnection()
{
    // One signal can stand for several waiting connections.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Frees the socket once the sender has gone, but not while one of its signals is still
        // being handled.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data that arrived before the connection above was made may not be signalled again.
        if (socket->bytesAvailable() > 0) onReadyRead(socket);
    }
}

void MessageWindow::onReadyRead(QLocalSocket* socket)
{
    // An incomplete line stays in the buffer until the rest arrives.
    while (socket->canReadLine()) {
        const QList<QByteArray> fields = socket->readLine().trimmed().split('\t');
        if (fields.size() != 4) continue; // not one of our messages
        const QString message = QString::fromUtf8(fields[0]);
        const qint64 wParam = fields[1].toLongLong();
        const qint64 lParam = fields[2].toLongLong();
        const qint64 result = m_handler ? m_handler(message, wParam, lParam) : 0;
        // Directly connected slots run before the answer is written, so their time counts towards
        // the sender's wait.
        emit messageReceived(message, wParam, lParam);
        if (fields[3] == "1") {
            socket->write(QByteArray::number(result) + '\n');
            socket->flush();
        }
    }
}
