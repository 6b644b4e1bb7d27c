/*
 * Turns the bytes served for an update into lines, index entries and hashes, and decides from them
 * whether a package is proven. The functions keep no state, so the same checks serve a fresh
 * download and a stored package. UpdatePackageRefusal joins them into one chain: the signature
 * vouches for the hash list, the list for the package and the index, and the index for the
 * package's number and version.
 */
#include "admin/liveupdate/UpdateLists.h"

#include "platform/ini/Windows1252.h"

#include <QCryptographicHash>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

QStringList UpdateFileLines(const QByteArray& data)
{
    const std::string_view bytes(data.constData(), size_t(data.size()));
    // Bytes that are not valid UTF-8 are read as Windows-1252; a lone 0xFC for "ü", for example,
    // is not valid UTF-8.
    const QString text = Windows1252::isValidUtf8(bytes) ? QString::fromUtf8(data)
                                                         : QString::fromStdString(Windows1252::toUtf8(bytes));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // A final line break leaves one empty entry, so "a\r\nb\r\n" gives "a" and "b". Empty lines in
    // between stay, and empty data gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

TUpdateIndexLine ParseUpdateIndexLine(const QString& line)
{
    TUpdateIndexLine result;
    const QStringList fields = line.split(QLatin1Char(';'));
    if (fields.size() < 3) return result;
    result.Valid = true;
    bool ok = false;
    const int nr = fields[0].trimmed().toInt(&ok);
    // An unreadable number becomes 0, yet the line stays valid; only fewer than three fields make
    // it invalid.
    result.Nr = ok ? nr : 0;
    result.Version = fields[1];
    result.FileName = fields[2];
    // The fourth field changes its meaning with the count: "5;1.2;a.zip;Sub/" names a subfolder,
    // "5;1.2;a.zip;4711;Sub/" a target and then the subfolder.
    if (fields.size() == 4) {
        result.SubFolder = fields[3];
    } else if (fields.size() >= 5) {
        result.Target = fields[3];
        result.SubFolder = fields[4];
    }
    return result;
}

bool UpdateListHolds(const QStringList& list, const QString& firm, const QString& installationNo)
{
    for (const QString& line : list) {
        // A whole line must match, regardless of case. Empty values are skipped, or a blank line
        // would match an installation without an identity.
        if (!firm.isEmpty() && line.compare(firm, Qt::CaseInsensitive) == 0) return true;
        if (!installationNo.isEmpty() && line.compare(installationNo, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QHash<QString, QByteArray> ParseSha256Sums(const QByteArray& data)
{
    QHash<QString, QByteArray> sums;
    for (const QByteArray& raw : data.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        // Expects 64 hex digits, a space, a space or "*", and the path from position 66, hence at
        // least 67 bytes. Lines of another shape are skipped, and of two lines for one path the
        // later counts.
        if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) continue;
        const QByteArray hash = line.left(64).toLower();
        bool hex = true;
        for (char c : hash)
            hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        if (!hex) continue;
        QString path = QString::fromUtf8(line.mid(66));
        // "./Sub/a.zip" becomes "Sub/a.zip", the form in which files are looked up.
        if (path.startsWith(QLatin1String("./"))) path.remove(0, 2);
        sums.insert(path, hash);
    }
    return sums;
}

QByteArray Sha256Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

bool VerifyEd25519(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem)
{
    if (signature.isEmpty() || publicKeyPem.isEmpty()) return false;
    // The BIO reads from the caller's bytes without copying them, so publicKeyPem must live as
    // long as it does.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())), &BIO_free);
    if (!bio) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest stays null because Ed25519 does its own hashing; for the same reason the data is
    // passed in one call. The signature must be the raw 64 bytes, not hex or Base64.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Failure may be 0 or negative, so only 1 counts as success.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size())) == 1;
}

bool UpdateContentProven(const QByteArray& data, const TUpdateProof& proof, const QByteArray& publicKeyPem)
{
    // The signature is checked before the list is parsed, so hashes from an unsigned list are not
    // consulted.
    if (proof.Name.isEmpty() || !VerifyEd25519(proof.List, proof.Signature, publicKeyPem)) return false;
    const QHash<QString, QByteArray> sums = ParseSha256Sums(proof.List);
    const auto hash = sums.constFind(proof.Name);
    return hash != sums.constEnd() && *hash == Sha256Hex(data);
}

bool UpdateIndexOffers(const QByteArray& index, int nr, const QString& version, const QString& path)
{
    if (path.isEmpty() || version.trimmed().isEmpty()) return false;
    for (const QString& text : UpdateFileLines(index)) {
        const TUpdateIndexLine line = ParseUpdateIndexLine(text);
        // Versions are compared as text apart from outer spaces: "3.4" does not match "3.4.0". The
        // target field plays no part.
        if (line.Valid && line.Nr == nr && line.Version.trimmed() == version.trimmed() &&
            line.SubFolder + line.FileName == path)
            return true;
    }
    return false;
}

QString UpdatePackageRefusal(int nr, const QString& version, const QByteArray& data,
                             const TUpdateProof& proof, const QByteArray& publicKeyPem)
{
    // The checks run from the missing key to the index entry, so the text returned names the first
    // link that fails.
    if (publicKeyPem.isEmpty())
        return QStringLiteral("Der Schlüssel zur Prüfung der Updates (UpdateKey.pem) fehlt.");
    if (proof.List.isEmpty() || proof.Name.isEmpty())
        return QStringLiteral("Das Update trägt keinen Nachweis seiner Herkunft.");
    if (!VerifyEd25519(proof.List, proof.Signature, publicKeyPem))
        return QStringLiteral("Die Signatur der Prüfliste \"SHA256SUMS\" ist ungültig.");
    if (!UpdateContentProven(data, proof, publicKeyPem))
        return QStringLiteral("Der Inhalt von \"%1\" stimmt nicht mit der signierten Prüfliste überein.")
            .arg(proof.Name);
    // An empty IndexList means that the package's list, whose signature has been checked above,
    // must hold the index's hash too.
    const bool ownList = proof.IndexList.isEmpty();
    const QByteArray& indexList = ownList ? proof.List : proof.IndexList;
    const bool listSigned = ownList || VerifyEd25519(proof.IndexList, proof.IndexSignature, publicKeyPem);
    const QHash<QString, QByteArray> sums = ParseSha256Sums(indexList);
    const auto indexHash = sums.constFind(QString::fromLatin1(kUpdateIndexName));
    // This ties the package to number and version; the hash alone would let a correctly signed
    // file pass as another component or release.
    if (!listSigned || proof.Index.isEmpty() || indexHash == sums.constEnd() ||
        *indexHash != Sha256Hex(proof.Index) || !UpdateIndexOffers(proof.Index, nr, version, proof.Name))
        return QStringLiteral(
                   "\"%1\" ist in der signierten Updateliste nicht als Komponente %2 in Version %3 "
                   "eingetragen.")
            .arg(proof.Name)
            .arg(nr)
            .arg(version.trimmed());
    return QString();
}
