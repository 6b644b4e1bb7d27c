/*
 * Answers real HTTP and FTP traffic from within the test, so the code under test runs its own
 * network path. The HTTP side works through signals on the thread that created it and therefore
 * needs that thread's event loop to run. The FTP side uses blocking waits on its own thread and
 * shares the stored files and seen logins with the test under one mutex. A test points its client
 * at url() or host(), lets it send, and then reads what arrived.
 */
#pragma once

// Stand-ins of the SMS gateway and of the operator's order server, on 127.0.0.1 inside the test process,
// for the tests of the sender and of everything that sends through it. Header-only.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace ruvexa_sms_testing {

// ---------------------------------------------------------------------------------------------------------
// A gateway on 127.0.0.1 inside the test process: it keeps the last request and gives a set answer.

class GatewayStub : public QObject
{
public:
    GatewayStub()
    {
        // Port 0 lets the system choose a free port, so tests can run side by side; url() reads
        // the chosen one back.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api/send").arg(server.serverPort()); }

    // Status and answer are read when a request is complete, so a test can change both between two
    // requests.
    int status = 200;
    QByteArray answer = "OK 1 SMS";
    QByteArray head;
    QByteArray body;

private:
    // Collects the bytes per socket, since a request may arrive in several pieces, and answers
    // only when the head and the announced body are there.
    void read(QTcpSocket* s)
    {
        QByteArray& buffer = pending[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QRegularExpression length(QStringLiteral("content-length:\\s*(\\d+)"),
                                        QRegularExpression::CaseInsensitiveOption);
        const auto m = length.match(QString::fromLatin1(buffer.left(end)));
        // A request without the header counts as having no body.
        const qsizetype size = m.hasMatch() ? m.captured(1).toLongLong() : 0;
        // The 4 is the blank line after the head: with a head of 100 bytes and a length of 20, the
        // answer waits for 124 bytes.
        if (buffer.size() < end + 4 + size) return;
        head = buffer.left(end);
        body = buffer.mid(end + 4, size);
        // buffer refers into this entry, so head and body must be copied out before it goes.
        pending.remove(s);
        s->write(QStringLiteral("HTTP/1.1 %1 Status\r\nContent-Type: text/plain\r\nContent-Length: %2\r\n"
                                "Connection: close\r\n\r\n")
                     .arg(status)
                     .arg(answer.size())
                     .toLatin1() +
                 answer);
        // Closes only after the queued answer has been written; the "Connection: close" header
        // told the client to expect it.
        s->disconnectFromHost();
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
    QTcpServer server;
    QHash<QTcpSocket*, QByteArray> pending;
};

// ---------------------------------------------------------------------------------------------------------
// An FTP server on 127.0.0.1 in a thread of its own (the transfers block the calling thread): passive
// mode, no TLS, files kept in memory.

class FtpStub
{
public:
    FtpStub()
    {
        std::promise<quint16> port;
        auto ready = port.get_future();
        thread = std::thread([this, &port] { run(port); });
        // Waits until run() listens, so host() names a usable port as soon as the object exists.
        serverPort = ready.get();
    }
    ~FtpStub()
    {
        // The thread looks at this flag only between its waits: the join takes about 50 ms at most
        // while no client is connected, but can take seconds while a session waits for its client.
        stop = true;
        thread.join();
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort); }
    std::map<QString, QByteArray> files() const
    {
        std::lock_guard guard(mutex);
        return stored;
    }
    QStringList logins() const
    {
        std::lock_guard guard(mutex);
        return seenLogins;
    }

    // What the server hands back on RETR, from what it holds.
    std::function<QByteArray(const QByteArray&)> onRetrieve = [](const QByteArray& b) { return b; };
    std::atomic<bool> refuseRetrieve = false;

private:
    void run(std::promise<quint16>& port)
    {
        // Created here and not as a member, because Qt sockets must be used in the thread they
        // belong to.
        QTcpServer control;
        control.listen(QHostAddress::LocalHost, 0);
        port.set_value(control.serverPort());
        while (!stop) {
            if (!control.waitForNewConnection(50)) continue;
            std::unique_ptr<QTcpSocket> s(control.nextPendingConnection());
            session(*s);
        }
    }
    static void reply(QTcpSocket& s, const QByteArray& line)
    {
        s.write(line + "\r\n");
        s.waitForBytesWritten(2000);
    }
    void session(QTcpSocket& s)
    {
        reply(s, "220 Testserver");
        std::unique_ptr<QTcpServer> passive;
        QByteArray user;
        while (!stop) {
            // A client silent for 5 seconds loses its session, and run() goes on to the next one.
            while (!s.canReadLine())
                if (!s.waitForReadyRead(5000)) return;
            const QByteArray line = s.readLine().trimmed();
            const qsizetype blank = line.indexOf(' ');
            const QByteArray command = (blank < 0 ? line : line.left(blank)).toUpper();
            const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);
            if (command == "USER") {
                user = argument;
                reply(s, "331 Passwort bitte");
            } else if (command == "PASS") {
                std::lock_guard guard(mutex);
                seenLogins << QString::fromLatin1(user + ':' + argument);
                reply(s, "230 Angemeldet");
            } else if (command == "PWD") {
                reply(s, "257 \"/\"");
            } else if (command == "TYPE" || command == "CWD") {
                reply(s, "200 OK");
            } else if (command == "EPSV") {
                // Each EPSV opens a new data port; STOR and RETR before the first EPSV end in the
                // 502 branch.
                passive = std::make_unique<QTcpServer>();
                passive->listen(QHostAddress::LocalHost, 0);
                reply(s, "229 Extended Passive Mode (|||" + QByteArray::number(passive->serverPort()) + "|)");
            } else if (command == "STOR" && passive) {
                reply(s, "150 Daten bitte");
                std::unique_ptr<QTcpSocket> data(accept(*passive));
                QByteArray content;
                // Reads until the client closes the data connection, which marks the end of the
                // file, or sends nothing for 2 seconds. bytesAvailable() picks up what was still
                // buffered at the close.
                while (data && (data->waitForReadyRead(2000) || data->bytesAvailable()))
                    content += data->readAll();
                {
                    std::lock_guard guard(mutex);
                    stored[QString::fromLatin1(argument)] = content;
                }
                reply(s, "226 Gespeichert");
            } else if (command == "RETR" && passive) {
                QByteArray content;
                bool found = false;
                {
                    std::lock_guard guard(mutex);
                    const auto it = stored.find(QString::fromLatin1(argument));
                    found = it != stored.end() && !refuseRetrieve;
                    // Runs on the server thread with the mutex held, so onRetrieve must not call
                    // files() or logins(): the mutex is not recursive.
                    if (found) content = onRetrieve(it->second);
                }
                if (!found) {
                    reply(s, "550 Keine Datei");
                    continue;
                }
                reply(s, "150 Daten folgen");
                std::unique_ptr<QTcpSocket> data(accept(*passive));
                if (data) {
                    data->write(content);
                    data->waitForBytesWritten(2000);
                    data->disconnectFromHost();
                    if (data->state() != QAbstractSocket::UnconnectedState) data->waitForDisconnected(2000);
                }
                reply(s, "226 Gesendet");
            } else if (command == "QUIT") {
                reply(s, "221 Tschuess");
                return;
            } else {
                // AUTH TLS, SIZE, EPRT and the rest: the client goes on without them.
                reply(s, "502 Nicht unterstuetzt");
            }
        }
    }
    static QTcpSocket* accept(QTcpServer& passive)
    {
        // The client may have connected before the transfer command was handled, so a waiting
        // connection is taken first. The caller owns the socket; the result is null after 5
        // seconds without one.
        if (!passive.hasPendingConnections() && !passive.waitForNewConnection(5000)) return nullptr;
        return passive.nextPendingConnection();
    }

    std::thread thread;
    quint16 serverPort = 0;
    std::atomic<bool> stop = false;
    mutable std::mutex mutex;
    std::map<QString, QByteArray> stored;
    QStringList seenLogins;
};

} // namespace ruvexa_sms_testing
