/*
 * Turns texts and streams into AES-256 cipher bytes and back, with one key and start value that
 * SetPassPhrase derives and the operations share. The stream methods do the work: they read the
 * source, pad or unpad, run one cipher pass and write the target, and report failure as false. The
 * string methods wrap them in code page and base64 conversion and raise an error instead.
 * DecryptUnzip adds gzip unpacking after the decryption. SetPassPhrase has to run first and find a
 * salt, or every operation fails.
 */
#include "foundation/sms/UnitSignature.h"

#include "foundation/errors/ERuVexaError.h"
#include "foundation/system/EncryptorSettings.h"
#include "platform/core/CodePage.h"

#include <QBuffer>

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kBlockSize = 16;
// 57 is divisible by 3, so a full line encodes without "=" and the lines can be joined again
// before decoding.
constexpr int kBytesPerLine = 57; // 76 base64 characters

using Digest = std::array<unsigned char, 20>;

Digest sha1(const QByteArray& bytes)
{
    Digest d{};
    unsigned int length = 0;
    if (!EVP_Digest(bytes.constData(), size_t(bytes.size()), d.data(), &length, EVP_sha1(), nullptr))
        throw ERuVexaError(QStringLiteral("Der Schlüssel konnte nicht gebildet werden."));
    return d;
}

// One CFB-128 pass from the start value; any length, as CFB needs no whole blocks.
bool cfb128(const std::array<unsigned char, 32>& key, const std::array<unsigned char, 16>& iv,
            const QByteArray& in, QByteArray& out, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx) return false;
    if (!EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cfb128(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0))
        return false;
    // One block of spare room for the cipher calls; the resize after them cuts the buffer to the
    // bytes really written.
    out.resize(in.size() + kBlockSize);
    int written = 0;
    int last = 0;
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    if (!EVP_CipherUpdate(ctx.get(), target, &written, reinterpret_cast<const unsigned char*>(in.constData()),
                          int(in.size())))
        return false;
    if (!EVP_CipherFinal_ex(ctx.get(), target + written, &last)) return false;
    out.resize(written + last);
    return true;
}

// n bytes of value n, 1 <= n <= 16: an exact multiple of the block size gets a whole block.
QByteArray padded(QByteArray data)
{
    // 5 bytes give n = 11 and 16 in total; 16 bytes give n = 16 and 32 in total. Empty data
    // becomes one full block.
    const int n = kBlockSize - int(data.size() % kBlockSize);
    data.append(n, char(n));
    return data;
}

// The count in the last byte is trusted as the old programs did: a wrong key may remove any number of
// bytes, and a count beyond the data leaves nothing.
QByteArray unpadded(const QByteArray& data)
{
    // back() needs at least one byte, which DecryptStream ensures by refusing an empty cipher.
    const int n = static_cast<unsigned char>(data.back());
    return n >= data.size() ? QByteArray() : data.left(data.size() - n);
}

QByteArray readWhole(QIODevice& source)
{
    if (!source.isOpen() && !source.open(QIODevice::ReadOnly)) throw ERuVexaError(source.errorString());
    // A sequential device cannot seek, so it is read from wherever it stands.
    if (!source.isSequential() && !source.seek(0)) throw ERuVexaError(source.errorString());
    return source.readAll();
}

void writeAndRewind(QBuffer& target, const QByteArray& bytes)
{
    if (!target.isOpen() && !target.open(QIODevice::ReadWrite)) throw ERuVexaError(target.errorString());
    if (target.write(bytes) != bytes.size()) throw ERuVexaError(target.errorString());
    target.seek(0);
}

// One gzip member; data after its end is ignored.
bool gunzip(const QByteArray& packed, QByteArray& plain)
{
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of the
    // plain zlib format.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    }
    // Anything but the member's end (a truncated stream gives Z_BUF_ERROR) is a damaged stream.
    inflateEnd(&zs);
    // The result is handed over only after complete success, so the caller's array never holds
    // partial output.
    if (rc != Z_STREAM_END) return false;
    plain = out;
    return true;
}

QString textForm(const QByteArray& bytes)
{
    QByteArray out;
    // 64 cipher bytes give a line of 76 characters with CR LF, then the remaining 7 bytes as 12
    // characters without a line break.
    for (qsizetype i = 0; i < bytes.size(); i += kBytesPerLine) {
        const QByteArray line = bytes.mid(i, kBytesPerLine);
        out += line.toBase64();
        if (line.size() == kBytesPerLine) out += "\r\n";
    }
    return QString::fromLatin1(out);
}

} // namespace

TZPCrypt::TZPCrypt(QObject* owner) : QObject(owner) {}

TZPCrypt::TZPCrypt(QObject* owner, const QString& passPhrase) : QObject(owner)
{
    SetPassPhrase(passPhrase);
}

TZPCrypt::~TZPCrypt()
{
    std::fill(m_key.begin(), m_key.end(), 0);
    std::fill(m_iv.begin(), m_iv.end(), 0);
}

void TZPCrypt::SetPassPhrase(const QString& passPhrase)
{
    const QByteArray phrase = CodePage::toWindows1252(passPhrase);
    const QByteArray salt = CodePage::toWindows1252(EncryptorSettings::Salt());
    // Without the installation's salt every installation would share one key: no key then.
    m_missingSalt = salt.isEmpty();
    // m_hasKey is reset too, so a key from an earlier call is no longer used.
    if (m_missingSalt) {
        m_hasKey = false;
        return;
    }
    const Digest d1 = sha1(phrase + salt);
    const Digest d2 = sha1(salt + phrase);
    const Digest d3 = sha1(phrase);
    // The key is all 20 bytes of d1 followed by bytes 1 to 12 of d2, 20 + 12 = 32; the start value
    // is the first 16 bytes of d3. Stored data decrypts only while these offsets stay as they are.
    std::copy(d1.begin(), d1.end(), m_key.begin());
    std::copy(d2.begin() + 1, d2.begin() + 13, m_key.begin() + 20);
    std::copy(d3.begin(), d3.begin() + 16, m_iv.begin());
    m_hasKey = true;
}

void TZPCrypt::requireSalt() const
{
    if (m_missingSalt)
        throw ERuVexaError(QStringLiteral("Die Verschlüsselung ist nicht eingerichtet: die Einstellung "
                                          "\"CryptSalt\" fehlt."));
}

QString TZPCrypt::EncryptString(const QString& text)
{
    requireSalt();
    QBuffer source;
    source.setData(CodePage::toWindows1252(text));
    QBuffer target;
    // Without a pass phrase m_hasKey is false, so that case ends in this error too.
    if (!EncryptStream(source, target))
        throw ERuVexaError(QStringLiteral("Der Text konnte nicht verschlüsselt werden."));
    return textForm(target.data());
}

QString TZPCrypt::DecryptString(const QString& text)
{
    requireSalt();
    QByteArray form = text.toLatin1();
    // The strict decoding below rejects line breaks, so those that textForm inserted are removed
    // first.
    form.replace('\r', QByteArray()).replace('\n', QByteArray());
    const auto decoded = QByteArray::fromBase64Encoding(form, QByteArray::AbortOnBase64DecodingErrors);
    QBuffer source;
    source.setData(decoded.decoded);
    QBuffer target;
    // An empty text decodes to no bytes, which DecryptStream refuses, so it raises as well.
    if (!decoded || !DecryptStream(source, target))
        throw ERuVexaError(QStringLiteral("Der Text konnte nicht entschlüsselt werden."));
    return CodePage::fromWindows1252(target.data());
}

bool TZPCrypt::EncryptStream(QIODevice& source, QBuffer& target)
{
    try {
        QByteArray cipher;
        if (!m_hasKey || !cfb128(m_key, m_iv, padded(readWhole(source)), cipher, true)) return false;
        writeAndRewind(target, cipher);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TZPCrypt::DecryptStream(QIODevice& source, QBuffer& target)
{
    try {
        const QByteArray cipher = readWhole(source);
        QByteArray plain;
        if (!m_hasKey || cipher.isEmpty() || !cfb128(m_key, m_iv, cipher, plain, false)) return false;
        writeAndRewind(target, unpadded(plain));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TZPCrypt::DecryptUnzip(QIODevice& source, QBuffer& target)
{
    QBuffer decrypted;
    QByteArray plain;
    // Decryption goes to a buffer of its own, so the target is not touched before both steps have
    // succeeded.
    if (!DecryptStream(source, decrypted) || !gunzip(decrypted.data(), plain)) return false;
    try {
        writeAndRewind(target, plain);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TZPCrypt::DecryptUnzipStream(QIODevice& source, QBuffer& target)
{
    const bool ok = DecryptUnzip(source, target);
    if (!ok && target.isOpen()) target.seek(0);
    return ok;
}
