#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QLocalSocket;

// The client end of a named pipe ("\\.\pipe\Name" or just "Name"): a local socket named after the
// pipe, served by the program that Windows would have serve the pipe.
class NamedPipeClient
{
public:
    NamedPipeClient();
    ~NamedPipeClient();
    NamedPipeClient(const NamedPipeClient&) = delete;
    NamedPipeClient& operator=(const NamedPipeClient&) = delete;

    // Opens an existing pipe for writing, without waiting for it to appear; false when nobody serves it.
    bool open(const QString& pipeName);
    bool isOpen() const;
    // Writes the bytes whole; false on any failure.
    bool write(const QByteArray& bytes);
    // Writes the text as UTF-8, cut to at most `maxBytes` at a character boundary (no terminator).
    bool writeText(const QString& text, int maxBytes);
    void close();

    // The local socket path that serves a pipe name; a server listens there.
    static QString socketPath(const QString& pipeName);
    // The longest UTF-8 prefix of the text with at most `maxBytes` bytes that ends on a whole character.
    static QByteArray utf8Prefix(const QString& text, int maxBytes);

private:
    std::unique_ptr<QLocalSocket> m_socket;
};
