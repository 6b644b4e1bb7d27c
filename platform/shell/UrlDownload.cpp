#include "platform/shell/UrlDownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrl>

bool downloadUrlToFile(const QUrl& url, const QString& fileName, QString* error, int timeoutMs)
{
    const auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("Download von \"%1\" fehlgeschlagen: %2").arg(url.toString(), why);
        return false;
    };
    if (!url.isValid()) return fail(QStringLiteral("ungültige Adresse"));
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    bool writeFailed = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (out.write(reply->readAll()) < 0) writeFailed = true;
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    if (out.write(reply->readAll()) < 0) writeFailed = true;
    const bool ok = reply->error() == QNetworkReply::NoError;
    const QString why = reply->errorString();
    reply->deleteLater();
    if (!ok) {
        out.cancelWriting();
        return fail(why);
    }
    if (writeFailed || !out.commit()) return fail(out.errorString());
    return true;
}
