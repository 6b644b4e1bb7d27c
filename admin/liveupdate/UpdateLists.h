#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The readers of the files the update server serves: the index "UpdInf.txt", the include and exclude
// lists, and the signed hash list "SHA256SUMS" with its signature. Every reader takes any bytes.

// Text lines of a served file: Windows-1252 unless the bytes are valid UTF-8; CR LF or LF line ends; the
// last line without an end is kept, a final empty line is not.
QStringList UpdateFileLines(const QByteArray& data);

// One line of "UpdInf.txt": nr;version;file[;subfolder] or nr;version;file;target;subfolder[;...].
struct TUpdateIndexLine
{
    bool Valid = false; // at least three fields
    int Nr = 0;         // 0 when the field is not an integer
    QString Version;
    QString FileName;
    QString Target;
    QString SubFolder;
};
TUpdateIndexLine ParseUpdateIndexLine(const QString& line);

// True when a line of the list equals one of the names as a whole, letters without regard to case.
// Empty names never match.
bool UpdateListHolds(const QStringList& list, const QString& firm, const QString& installationNo);

// "SHA256SUMS" in the format of sha256sum: 64 hex digits, a blank, a blank or "*", and the path below the
// base folder. Lines of another form are left out. Keys are the paths, values the hashes in lower case.
QHash<QString, QByteArray> ParseSha256Sums(const QByteArray& data);

// The SHA-256 of the bytes as lower-case hex.
QByteArray Sha256Hex(const QByteArray& data);

// True when the signature is a valid Ed25519 signature of the data under the public key (PEM).
bool VerifyEd25519(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem);

// What a downloaded package carries into UPDATES so that it can be checked again wherever it is written
// or run: the signed hash list it was checked against, the list's signature and its path in the list.
struct TUpdateProof
{
    QByteArray List;
    QByteArray Signature;
    QString Name;
};

// True when the list's signature is valid under the public key (PEM) and the list gives the data's
// SHA-256 under the proof's name.
bool UpdatePackageProven(const QByteArray& data, const TUpdateProof& proof, const QByteArray& publicKeyPem);
