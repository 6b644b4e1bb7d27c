#pragma once

#include <QString>

// File transfer to and from an FTP server (libcurl): passive data connections, binary mode, the
// login only when a user is given (else anonymous). TLS is used whenever the server offers it; with a
// login it is required, unless the installation setting "FtpPlainAllowed" (RUVEXA_FTP_PLAIN_ALLOWED) is
// "J"; "ftps://" always requires it.
struct FtpServer
{
    // A host name ("ftp.example.at", port 21), "host:port", or a whole URL of a folder
    // ("ftp://host:2121/in/", "ftps://..."); other URL schemes are refused.
    QString host;
    QString user;
    QString password;
};

// The URL of a file on the server; the name is percent-encoded.
QString FtpFileUrl(const FtpServer& server, const QString& remoteName);

// Sends the local file under the remote name. False when the transfer fails; `error` then gets the
// German reason where the user can act on it (a server without encryption), else it stays as it was.
bool FtpUpload(const FtpServer& server, const QString& localFile, const QString& remoteName,
               QString* error = nullptr);
// Fetches the remote file into the local file (written under a temporary name and renamed, so a
// failed download leaves no partial file). False when the transfer fails.
bool FtpDownload(const FtpServer& server, const QString& remoteName, const QString& localFile,
                 QString* error = nullptr);
