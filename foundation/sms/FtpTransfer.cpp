/*
 * Moves one file per call between memory and an FTP server. FtpUpload and FtpDownload both take a
 * prepared handle from newHandle, which sets address, encryption, time limits and login, then add
 * their own callback and buffer and run the transfer to its end on the calling thread. finish
 * turns the libcurl result into the return value and, in one case, a message for the user.
 */
#include "foundation/sms/FtpTransfer.h"

#include "foundation/system/EncryptorSettings.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr long kConnectTimeoutSeconds = 20;
// This limit covers the whole operation including the connection phase, so a large file on a slow
// line also has to fit into it.
constexpr long kTransferTimeoutSeconds = 120;

// Only "J" or "j" permits plain FTP; any other value keeps encryption compulsory for logins.
bool PlainFtpAllowed()
{
    return InstallationSetting("RUVEXA_FTP_PLAIN_ALLOWED", "FtpPlainAllowed", QString())
               .compare(QLatin1String("J"), Qt::CaseInsensitive) == 0;
}

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// libcurl copies the texts it is given.
Handle newHandle(const FtpServer& server, const QString& remoteName)
{
    // The global set-up of libcurl must run once before the first handle, and call_once holds back
    // other threads until it is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Handle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return curl;
    curl_easy_setopt(curl.get(), CURLOPT_URL, FtpFileUrl(server, remoteName).toUtf8().constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    // A login never crosses the network in the clear: with a user the connection must be encrypted,
    // unless the installation allows plain FTP for a server that cannot do better.
    const bool requireTls = !server.user.isEmpty() && !PlainFtpAllowed();
    // CURLUSESSL_ALL ends the transfer with CURLE_USE_SSL_FAILED when the server offers no TLS,
    // which finish explains to the user; CURLUSESSL_TRY goes on without it. The cast matters
    // because the variadic call expects a long.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, long(requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // Keeps libcurl from using signals for time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    if (!server.user.isEmpty()) {
        curl_easy_setopt(curl.get(), CURLOPT_USERNAME, server.user.toUtf8().constData());
        curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, server.password.toUtf8().constData());
    }
    return curl;
}

// The German reason of a failed transfer where the user can act on it.
bool finish(CURLcode code, QString* error)
{
    if (code == CURLE_OK) return true;
    if (error && code == CURLE_USE_SSL_FAILED)
        *error = QStringLiteral("Der FTP-Server bietet keine verschlüsselte Verbindung an: Benutzer und "
                                "Passwort werden nicht unverschlüsselt gesendet (Einstellung "
                                "\"FtpPlainAllowed\").");
    return false;
}

// The upload's content and read position; it must live until curl_easy_perform returns, as libcurl
// holds only its address.
struct Source
{
    QByteArray data;
    qsizetype position = 0;
};

// Once everything is handed over n is 0, which tells libcurl that the upload is complete.
size_t readChunk(char* buffer, size_t size, size_t count, void* userData)
{
    auto* source = static_cast<Source*>(userData);
    const size_t n = std::min(size * count, size_t(source->data.size() - source->position));
    std::memcpy(buffer, source->data.constData() + source->position, n);
    source->position += qsizetype(n);
    return n;
}

size_t writeChunk(char* buffer, size_t size, size_t count, void* userData)
{
    static_cast<QByteArray*>(userData)->append(buffer, qsizetype(size * count));
    // Any count other than the one received would make libcurl abort the transfer.
    return size * count;
}

} // namespace

QString FtpFileUrl(const FtpServer& server, const QString& remoteName)
{
    QString base = server.host.trimmed();
    if (!base.contains(QLatin1String("://"))) {
        const bool hasPort = base.contains(u':');
        base = QStringLiteral("ftp://") + base + (hasPort ? QString() : QStringLiteral(":21")) + u'/';
    } else if (!base.endsWith(u'/')) {
        base += u'/';
    }
    return base + QString::fromLatin1(QUrl::toPercentEncoding(remoteName));
}

bool FtpUpload(const FtpServer& server, const QString& localFile, const QString& remoteName, QString* error)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    Source source{file.readAll()};
    Handle curl = newHandle(server, remoteName);
    if (!curl) return false;
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, &readChunk);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &source);
    curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(source.data.size()));
    return finish(curl_easy_perform(curl.get()), error);
}

bool FtpDownload(const FtpServer& server, const QString& remoteName, const QString& localFile, QString* error)
{
    QByteArray received;
    Handle curl = newHandle(server, remoteName);
    if (!curl) return false;
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &writeChunk);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
    if (!finish(curl_easy_perform(curl.get()), error)) return false;
    // The local file is touched only after a complete transfer, so an existing one survives a
    // failed download.
    QSaveFile file(localFile);
    return file.open(QIODevice::WriteOnly) && file.write(received) == received.size() && file.commit();
}
