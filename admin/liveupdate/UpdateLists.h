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
// or run: the signed hash list it was checked against, the list's signature, its path in the list and
// the index "UpdInf.txt" that offered it, whose hash a signed list gives too. The index binds the path
// to the component number and the version it was offered for, so that a signed package cannot be
// stored as another component or under another version. The index's list is the package's own unless
// the other base folder served the index (then IndexList and IndexSignature hold that folder's).
struct TUpdateProof
{
    QByteArray List;
    QByteArray Signature;
    QString Name;
    QByteArray Index;
    QByteArray IndexList;
    QByteArray IndexSignature;
};

// The index of a base folder as the signed list names it.
inline constexpr char kUpdateIndexName[] = "UpdInf.txt";

// True when the list's signature is valid under the public key (PEM) and the list gives the data's
// SHA-256 under the proof's name. Says nothing about the component number or the version.
bool UpdateContentProven(const QByteArray& data, const TUpdateProof& proof, const QByteArray& publicKeyPem);

// True when the index holds a line that offers the path (subfolder followed by file name) as component
// Nr in the version (both sides trimmed).
bool UpdateIndexOffers(const QByteArray& index, int nr, const QString& version, const QString& path);

// Why a package of component Nr in the version is refused, as a German sentence; empty when its
// content is proven (UpdateContentProven) and the proof's index, itself named in the signed list,
// offers the proof's path as that component in that version.
QString UpdatePackageRefusal(int nr, const QString& version, const QByteArray& data,
                             const TUpdateProof& proof, const QByteArray& publicKeyPem);
