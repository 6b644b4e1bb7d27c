#pragma once

#include "admin/liveupdate/UpdateLists.h"
#include "admin/liveupdate/tests/LiveUpdateFixture.h"
#include "admin/liveupdate/tests/SigningKey.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <map>
#include <memory>

namespace liveupdate::testing {

// A free port on 127.0.0.1 (taken by the system, then given back).
inline quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// "python3 -m http.server" on a folder, bound to 127.0.0.1; answers once it accepts connections.
class StaticHttpServer
{
public:
    explicit StaticHttpServer(const QString& folder)
    {
        port = FreePort();
        process.setWorkingDirectory(folder);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("python3"),
                      {QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"),
                       QStringLiteral("127.0.0.1"), QString::number(port)});
        if (!process.waitForStarted()) return;
        // Ready when it accepts a connection; a server that died stops the wait.
        while (process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(200)) {
                ready = true;
                return;
            }
            QThread::msleep(50);
        }
    }
    ~StaticHttpServer()
    {
        process.terminate();
        process.waitForFinished();
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    QProcess process;
    quint16 port = 0;
    bool ready = false;
};

// Answers the server cannot give: a body without "Content-Length:", or a connection dropped in the middle
// of the body. Every request gets the same answer.
class RawHttpServer : public QObject
{
public:
    explicit RawHttpServer(QByteArray answer) : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n")) return;
                    m_request.clear();
                    socket->write(m_answer);
                    socket->flush();
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
    QByteArray m_answer;
    QByteArray m_request;
};

// The update server's two base folders below "srv/", each with its signed hash list.
class UpdateServerFixture : public InstallationFixture
{
public:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        QDir().mkpath(path("srv/files/LiveUpdate3"));
        QDir().mkpath(path("srv/files/LiveUpdate"));
        writeFile("prog/UpdateKey.pem", key.publicPem());
    }
    // Writes a served file below a base folder ("files/LiveUpdate3/" or "files/LiveUpdate/").
    void serve(const QString& base, const QString& name, const QByteArray& data, bool signedFile = true)
    {
        const QString file = path("srv/") + base + name;
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        if (signedFile) sums[base][name] = Sha256Hex(data);
    }
    // Writes the hash list of every base folder and its signature.
    void signLists(const SigningKey& by)
    {
        for (const auto& [base, files] : sums) {
            QByteArray list;
            for (const auto& [name, hash] : files)
                list += hash + "  " + name.toUtf8() + "\n";
            serve(base, QStringLiteral("SHA256SUMS"), list, false);
            serve(base, QStringLiteral("SHA256SUMS.sig"), by.sign(list), false);
        }
    }
    void startServer()
    {
        signLists(key);
        server = std::make_unique<StaticHttpServer>(path("srv"));
        ASSERT_TRUE(server->ready);
        writeMachineValue("UpdateServer", server->address());
    }

    SigningKey key;
    std::map<QString, std::map<QString, QByteArray>> sums;
    std::unique_ptr<StaticHttpServer> server;
};

// The rows of UPDATES as "NR=VERSION" (with ":" and the contents when asked), in the order they were made.
inline QStringList UpdateRows(fb::Database& db, bool withData = false)
{
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.prepare(QStringLiteral("SELECT NR, VERSION, DATEN FROM UPDATES ORDER BY NR, ID"));
    st.execute();
    QStringList rows;
    while (st.fetch())
        rows << QStringLiteral("%1=%2").arg(st.value(0).toInt()).arg(st.value(1).toString()) +
                    (withData ? QLatin1Char(':') + QString::fromUtf8(st.value(2).toByteArray()) : QString());
    tr.commit();
    return rows;
}

inline const QString kPrimary = QStringLiteral("files/LiveUpdate3/");
inline const QString kFallback = QStringLiteral("files/LiveUpdate/");

} // namespace liveupdate::testing
