/*
 * Writes bytes or text to a local socket that stands for a named pipe. The calls block with a time
 * limit and need no event loop. An opened client holds one socket until close, a new open or its
 * destruction.
 */
#include "platform/ipc/NamedPipe.h"

#include "platform/ipc/IpcNames.h"

#include <QLocalSocket>

namespace {
// Limits each single wait, so a long write may take more time in total.
constexpr int kWaitMs = 2000;
}

NamedPipeClient::NamedPipeClient() = default;

NamedPipeClient::~NamedPipeClient()
{
    close();
}

QString NamedPipeClient::socketPath(const QString& pipeName)
{
    QString name = pipeName;
    const QString prefix = QStringLiteral("\\\\.\\pipe\\");
    // The full and the bare pipe name lead to the same socket.
    if (name.startsWith(prefix, Qt::CaseInsensitive)) name = name.mid(prefix.size());
    return IpcNames::objectPath(QStringLiteral("pipe"), name);
}

bool NamedPipeClient::open(const QString& pipeName)
{
    close();
    m_socket = std::make_unique<QLocalSocket>();
    m_socket->connectToServer(socketPath(pipeName), QIODevice::WriteOnly);
    if (m_socket->waitForConnected(kWaitMs)) return true;
    m_socket.reset();
    return false;
}

bool NamedPipeClient::isOpen() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

bool NamedPipeClient::write(const QByteArray& bytes)
{
    if (!isOpen()) return false;
    if (m_socket->write(bytes) != bytes.size()) return false;
    // The write above may only fill the socket's buffer; this hands the bytes on to the system
    // before success is reported.
    while (m_socket->bytesToWrite() > 0)
        if (!m_socket->waitForBytesWritten(kWaitMs)) return false;
    return true;
}

bool NamedPipeClient::writeText(const QString& text, int maxBytes)
{
    return write(utf8Prefix(text, maxBytes));
}

void NamedPipeClient::close()
{
    if (!m_socket) return;
    if (m_socket->state() == QLocalSocket::ConnectedState) {
        m_socket->disconnectFromServer();
        if (m_socket->state() != QLocalSocket::UnconnectedState) m_socket->waitForDisconnected(kWaitMs);
    }
    m_socket.reset();
}

QByteArray NamedPipeClient::utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (maxBytes < 0) maxBytes = 0;
    if (bytes.size() <= maxBytes) return bytes;
    // For "aä" and a limit of 2 the bytes are 61 C3 A4: index 2 is a continuation byte, index 1 is
    // not, so only "a" remains.
    int cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that does not fit.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}
