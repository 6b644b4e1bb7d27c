/*
 * Downloads a file by HTTP into a local file or a buffer, from a first source folder and, if need
 * be, from a second one. Both download methods pass a request function to downloadWithFallback,
 * which calls it with the full address; the function prepares an empty target and lets get do the
 * transfer. To its caller get looks blocking, as it runs an event loop of its own until the reply
 * ends. It returns false when the server refuses and throws EHttpError when no complete answer
 * came, and the choice of source depends on that difference. Abort is the entry meant for another
 * thread.
 */
#include "admin/liveupdate/HttpUrlConnection.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QScopeGuard>
#include <QUrl>

namespace {

// A transfer that stalls this long ends as an error instead of hanging the update run.
constexpr int kTransferTimeoutMs = 60000;

} // namespace

THttpUrlConnection::THttpUrlConnection(QObject* owner) : QObject(owner) {}

THttpUrlConnection::~THttpUrlConnection() = default;

// The folder is joined to file names by plain concatenation, so it needs the closing "/". An empty
// one stays empty, which for the second source means that there is no fallback.
void THttpUrlConnection::SetSourceDir(const QString& dir)
{
    m_sourceDir = dir;
    if (!m_sourceDir.isEmpty() && !m_sourceDir.endsWith(QLatin1Char('/'))) m_sourceDir += QLatin1Char('/');
}

void THttpUrlConnection::SetSourceDir2(const QString& dir)
{
    m_sourceDir2 = dir;
    if (!m_sourceDir2.isEmpty() && !m_sourceDir2.endsWith(QLatin1Char('/'))) m_sourceDir2 += QLatin1Char('/');
}

void THttpUrlConnection::SetDestDir(const QString& dir)
{
    m_destDir = dir;
    if (!m_destDir.isEmpty() && !m_destDir.endsWith(QLatin1Char('/'))) m_destDir += QLatin1Char('/');
}

QString THttpUrlConnection::UserAgent()
{
    return QStringLiteral("RuvexaLiveUpdate/1.0 (+https://www.ruvexa.at)");
}

// Sets the expected size from the first header line that contains the length. "Content-Length:
// 1234" splits at the colon into two parts and gives 1234; a value that is no number gives -1,
// which stands for unknown. Without such a line m_total is left alone.
void THttpUrlConnection::takeLength(const QList<QPair<QByteArray, QByteArray>>& headers)
{
    for (const auto& header : headers) {
        const QString line = QString::fromLatin1(header.first + ": " + header.second);
        if (!line.contains(QLatin1String("Content-Length:"), Qt::CaseInsensitive)) continue;
        const QStringList parts = line.split(QLatin1Char(':'));
        bool ok = false;
        const qint64 length = parts.size() == 2 ? parts[1].trimmed().toLongLong(&ok) : -1;
        m_total = ok ? length : -1;
        return;
    }
}

void THttpUrlConnection::Abort()
{
    // The mutex covers the flag and the pointer together. An abort either comes before get
    // registers its loop, and get throws, or it finds a loop that still exists.
    const QMutexLocker lock(&m_abortMutex);
    // The quit is queued, so one that is posted before the loop has begun to run is not lost: it
    // is delivered once the loop runs.
    m_aborted = true;
    // The loop runs in the downloading thread: it is told to stop there.
    if (m_waiting) QMetaObject::invokeMethod(m_waiting, &QEventLoop::quit, Qt::QueuedConnection);
}

bool THttpUrlConnection::get(const QString& url, QIODevice& target)
{
    QEventLoop loop;
    {
        const QMutexLocker lock(&m_abortMutex);
        if (m_aborted) throw EHttpError("Download abgebrochen");
        m_waiting = &loop;
    }
    // Clears the pointer on every way out, exceptions included. Being declared after the loop, the
    // guard runs before the loop is destroyed, so Abort cannot reach a dead one.
    const auto forget = qScopeGuard([this] {
        const QMutexLocker lock(&m_abortMutex);
        m_waiting = nullptr;
    });
    m_done = 0;
    m_total = -1;
    if (OnWorkBegin) OnWorkBegin();
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    request.setTransferTimeout(kTransferTimeoutMs);
    // A redirect is an answer like any other outside 100 to 299: a failure, never a silent other source.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    bool writeFailed = false;
    // The body of a refusal, such as the page sent with a 404, is counted but not written to the
    // target. Intermediate progress needs a known length: with m_total at -1 the comparison is
    // never true.
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (m_total == -1) takeLength(reply->rawHeaderPairs());
        const QByteArray chunk = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 100 && status <= 299 && target.write(chunk) != chunk.size()) writeFailed = true;
        m_done += chunk.size();
        if (m_done < m_total && OnProgress)
            OnProgress(QStringLiteral("ReadCount ") + QString::number(chunk.size()), m_done, m_total);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would never end the loop, so it is entered only while the
    // transfer is open.
    if (!reply->isFinished()) loop.exec();
    // Ended by Abort: the reply has no answer and the request fails as one without any.
    if (!reply->isFinished()) reply->abort();
    if (m_total == -1) takeLength(reply->rawHeaderPairs());
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QByteArray rest = reply->readAll();
    reply->deleteLater();
    const int status = statusValue.toInt();
    const bool answered = statusValue.isValid();
    // The order matters: the remaining bytes are written only after status, earlier writes and
    // network error have passed. A short write makes the download fail without an exception.
    const bool success = answered && status >= 100 && status <= 299 && !writeFailed &&
                         error == QNetworkReply::NoError && target.write(rest) == rest.size();
    m_done += rest.size();
    if (success) m_done = m_total;
    if (OnProgress) OnProgress(QStringLiteral("Download finished"), m_done, m_total);
    if (OnWorkEnd) OnWorkEnd();
    // A reply with a status but an error (dropped in the middle of the body) is no answer either.
    if (!answered || (status >= 100 && status <= 299 && error != QNetworkReply::NoError))
        throw EHttpError(errorText.toStdString());
    return success;
}

// An exception from the first source always leads to the second, if one is set. A plain refusal
// does so only while the first source has not yet delivered anything: a 404 on the very first file
// tries the second source, the same 404 after a successful download is final. m_servedFrom records
// the folder that delivered last.
bool THttpUrlConnection::downloadWithFallback(const QString& fileName, bool useSource,
                                              const std::function<bool(const QString& url)>& request)
{
    const QString primary = useSource ? m_sourceDir + fileName : fileName;
    const QString fallback = useSource ? m_sourceDir2 + fileName : fileName;
    try {
        bool ok = false;
        bool raised = false;
        try {
            ok = request(primary);
            if (ok) {
                m_primaryWorked = true;
                m_servedFrom = m_sourceDir;
            }
        } catch (const EHttpError&) {
            raised = true;
        }
        if (raised && !m_sourceDir2.isEmpty()) {
            ok = request(fallback);
            if (ok) m_servedFrom = m_sourceDir2;
        }
        if (!ok && !m_primaryWorked && !m_sourceDir2.isEmpty()) {
            ok = request(fallback);
            if (ok) m_servedFrom = m_sourceDir2;
        }
        return ok;
    } catch (const std::exception&) {
        // Any failure of the fallback request is a failed download; the caller reports it.
        return false;
    }
}

bool THttpUrlConnection::DownloadToFile(const QString& FileName, bool UseSource)
{
    m_remoteName = FileName;
    m_localName = UseSource ? m_destDir + FileName : FileName;
    if (QFileInfo::exists(m_localName) && Overwrite) QFile::remove(m_localName);
    // Still there means that overwriting is off or the old file could not be removed. Either way
    // nothing is requested.
    if (QFileInfo::exists(m_localName)) return false;
    return downloadWithFallback(FileName, UseSource, [this](const QString& url) {
        // QSaveFile writes to a temporary file and gives it the real name at commit, so a partial
        // download never appears under m_localName. If get throws, the destructor discards the
        // temporary file. Each request makes a new one, so the second source starts from nothing.
        QSaveFile file(m_localName);
        if (!file.open(QIODevice::WriteOnly)) return false;
        const bool ok = get(url, file);
        return ok ? file.commit() : (file.cancelWriting(), false);
    });
}

bool THttpUrlConnection::DownloadToStream(const QString& FileName, QBuffer* Stream, bool UseSource)
{
    if (!Stream) return false;
    m_remoteName = FileName;
    Stream->close();
    Stream->setData(QByteArray());
    const bool ok = downloadWithFallback(FileName, UseSource, [&](const QString& url) {
        // QBuffer accepts new data only while closed. Emptying it per request keeps bytes of a
        // broken first attempt out of the second one.
        Stream->close();
        Stream->setData(QByteArray());
        Stream->open(QIODevice::ReadWrite);
        const bool received = get(url, *Stream);
        if (!received) Stream->buffer().clear();
        return received;
    });
    if (!Stream->isOpen()) Stream->open(QIODevice::ReadWrite);
    // Writing left the position at the end; the caller reads from the start.
    Stream->seek(0);
    return ok;
}
