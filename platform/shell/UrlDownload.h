#pragma once

#include <QString>

class QUrl;

// Fetches a URL into a file (http, https, file), following redirects. The file is written under a
// temporary name and renamed when the download is complete, so a failed download leaves no partial
// file. Returns false with a German error text in `error`. Needs a Qt application object. A server that
// stops sending for `timeoutMs` ends the download as failed instead of holding the program forever.
bool downloadUrlToFile(const QUrl& url, const QString& fileName, QString* error = nullptr,
                       int timeoutMs = 60000);
