#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>

class QBuffer;
class QEventLoop;
class QIODevice;

// A request that got no HTTP answer at all (refused, dropped, timed out): the caller's exception, as
// opposed to an answer with a failure code.
class EHttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One HTTP GET of one file into a local file or a memory buffer, from a primary source folder with a
// fallback folder, with byte progress. Works in the calling thread (a thread of its own or the main one):
// every request runs a local event loop until it ends.
class THttpUrlConnection : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(THttpUrlConnection)

public:
    explicit THttpUrlConnection(QObject* owner = nullptr);
    ~THttpUrlConnection() override;

    QString SourceDir() const { return m_sourceDir; }
    void SetSourceDir(const QString& dir);
    QString SourceDir2() const { return m_sourceDir2; }
    void SetSourceDir2(const QString& dir);
    QString DestDir() const { return m_destDir; }
    void SetDestDir(const QString& dir);
    bool Overwrite = false;

    std::function<void()> OnWorkBegin;
    std::function<void()> OnWorkEnd;
    std::function<void(const QString& Text, qint64 Done, qint64 Total)> OnProgress;

    // Downloads the remote file into DestDir + FileName (without UseSource the name is the whole URL and
    // the whole local path). The file is written under a temporary name and renamed when complete.
    bool DownloadToFile(const QString& FileName, bool UseSource = true);
    // The same into the buffer, which is rewound before and after; false without a buffer.
    bool DownloadToStream(const QString& FileName, QBuffer* Stream, bool UseSource = true);

    qint64 Done() const { return m_done; }
    qint64 Total() const { return m_total; }
    bool PrimaryWorked() const { return m_primaryWorked; }
    QString RemoteFileName() const { return m_remoteName; }
    QString LocalFileName() const { return m_localName; }
    // The source folder that served the last successful download (SourceDir or SourceDir2).
    QString ServedFrom() const { return m_servedFrom; }

    // "RuvexaLiveUpdate/1.0 (+<the maker's address>)".
    static QString UserAgent();

    // Ends the request under way as one without an answer and every later one before it starts, so that
    // a program that closes need not wait for a slow server. Callable from any thread.
    void Abort();

private:
    bool downloadWithFallback(const QString& fileName, bool useSource,
                              const std::function<bool(const QString& url)>& request);
    // One GET into the device; true for a status from 100 to 299. Throws EHttpError without an answer.
    bool get(const QString& url, QIODevice& target);
    void takeLength(const QList<QPair<QByteArray, QByteArray>>& headers);

    QString m_sourceDir;
    QString m_sourceDir2;
    QString m_destDir;
    QString m_remoteName;
    QString m_localName;
    QString m_servedFrom;
    qint64 m_done = 0;
    qint64 m_total = -1;
    bool m_primaryWorked = false;
    QMutex m_abortMutex;
    bool m_aborted = false;
    // The loop of the request under way (in the thread that downloads), for Abort to end.
    QEventLoop* m_waiting = nullptr;
};
