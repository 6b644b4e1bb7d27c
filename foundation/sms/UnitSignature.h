#pragma once

#include <QObject>
#include <QString>

#include <array>

class QBuffer;
class QIODevice;

// Encrypts and decrypts short texts and whole streams with a key derived from a pass phrase: AES with a
// 256-bit key in CFB mode with 128-bit feedback; key and initialisation vector are SHA-1 digests of the
// pass phrase and the installation's salt (EncryptorSettings::Salt). The byte layout is fixed: texts and
// signature pictures stored by older installations must decrypt, so nothing here may change.
//
// Texts are taken as their Windows-1252 bytes (a character outside that code page becomes "?"); the
// stored text form is base64 with a CR LF after every 76 characters. Streams carry the raw cipher
// bytes. Every operation starts from the same key and initialisation vector, so the operations on one
// object are independent of each other. Nothing of the key or the plain text is ever logged.
class TZPCrypt : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPCrypt)

public:
    // No key yet: the operations fail until SetPassPhrase.
    explicit TZPCrypt(QObject* owner = nullptr);
    // CreateWithKey: the constructor followed by SetPassPhrase.
    TZPCrypt(QObject* owner, const QString& passPhrase);
    ~TZPCrypt() override;

    void SetPassPhrase(const QString& passPhrase);

    // The text form of the encrypted text. Raises ERuVexaError when no pass phrase is set.
    QString EncryptString(const QString& text);
    // The plain text of a text form (line breaks skipped). Raises ERuVexaError for a text that is not
    // base64 or when no pass phrase is set. A wrong pass phrase raises nothing: it gives other text.
    QString DecryptString(const QString& text);

    // The whole source from its start, padded and encrypted, written to the target (opened when it is
    // not), which is then positioned at its start. False on any error.
    bool EncryptStream(QIODevice& source, QBuffer& target);
    // The whole source from its start decrypted, its padding removed, written to the target (opened when
    // it is not), which is then positioned at its start. False on any error.
    bool DecryptStream(QIODevice& source, QBuffer& target);
    // DecryptStream, then the decrypted bytes unpacked as one gzip member into the target. On success
    // the target is positioned at its start; on failure (decryption or a damaged gzip stream) it is
    // left unchanged and the result is false.
    bool DecryptUnzip(QIODevice& source, QBuffer& target);
    // As DecryptUnzip, but the target is positioned at its start also when the operation fails.
    bool DecryptUnzipStream(QIODevice& source, QBuffer& target);

private:
    // Raises the German message when the installation has no salt (the setting "CryptSalt").
    void requireSalt() const;

    bool m_hasKey = false;
    bool m_missingSalt = false;
    std::array<unsigned char, 32> m_key{};
    std::array<unsigned char, 16> m_iv{};
};

// The encryptor under the name the signature pictures use (keyed by the time of signing written
// "dd.MM.yyyy hh:mm:ss").
class TSignature : public TZPCrypt
{
    Q_OBJECT
    Q_DISABLE_COPY(TSignature)

public:
    using TZPCrypt::TZPCrypt;
};
