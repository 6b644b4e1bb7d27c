#pragma once

#include "admin/liveupdate/UpdateLists.h"

#include <QByteArray>
#include <QString>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace liveupdate::testing {

// An Ed25519 key pair made with libcrypto, for signing the fixture's hash lists.
class SigningKey
{
public:
    SigningKey() : m_key(nullptr, &EVP_PKEY_free)
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY* key = nullptr;
        if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 && EVP_PKEY_keygen(ctx.get(), &key) == 1)
            m_key.reset(key);
    }
    QByteArray publicPem() const
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_PUBKEY(bio.get(), m_key.get());
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio.get(), &data);
        return QByteArray(data, int(size));
    }
    QByteArray sign(const QByteArray& data) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        size_t size = 64;
        QByteArray signature(64, '\0');
        if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get()) != 1 ||
            EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(data.constData()),
                           size_t(data.size())) != 1)
            return QByteArray();
        return signature.left(int(size));
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

// The proof the download stores with a package of component nr in the version: a signed hash list that
// names the data under the name and the base folder's index, which offers the name as that component.
inline TUpdateProof ProofFor(const SigningKey& key, const QString& name, const QByteArray& data, int nr,
                             const QString& version)
{
    const int slash = int(name.lastIndexOf(QLatin1Char('/'))) + 1;
    const QByteArray index =
        QStringLiteral("%1;%2;%3;%4\r\n").arg(nr).arg(version, name.mid(slash), name.left(slash)).toUtf8();
    const QByteArray list =
        Sha256Hex(data) + "  " + name.toUtf8() + "\n" + Sha256Hex(index) + "  " + kUpdateIndexName + "\n";
    return {list, key.sign(list), name, index};
}

} // namespace liveupdate::testing
