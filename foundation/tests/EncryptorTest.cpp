/*
 * Checks the text and stream encryption against cipher texts made by outside tools, then its edge
 * cases and the sources of its settings. The text form is built in steps, from Windows-1252 bytes
 * through padding and cipher to base64 lines, and the tests take these apart one by one.
 * Signatures add a layer, since their decrypted bytes must also unpack as gzip data. The fixed
 * cipher texts hold only for the salt they were made with, so a salt set from outside makes them
 * fail. Settings live in process-wide environment variables and a registry root folder, which the
 * settings tests redirect and put back.
 */
#include "foundation/errors/ERuVexaError.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/system/EncryptorSettings.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/registry/Registry.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Expected values made once with the command line tools: key = sha1(phrase + salt) followed by bytes 1
// to 12 of sha1(salt + phrase), IV = the first 16 bytes of sha1(phrase), the padded text encrypted with
// "openssl enc -aes-256-cfb -K <key> -iv <iv>", the cipher bytes in base64.
const QString kSmsPhrase = QStringLiteral("8gq5--%671??508vomtex/6ppydsyfqrzvbn747w");

// Repeats A to Z, so text of a given length can be rebuilt for comparison: letters(100) ends with
// V, because 99 % 26 is 21. A count of 0 gives an empty string.
QString letters(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'A' + i % 26);
    return s;
}

// One row of the table. The stored text is compared character by character, so its line breaks
// count as well.
struct KnownAnswer
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    QString phrase;
    QString plain;
    QString stored;
};

// FifteenBytes and SixteenBytes show the padding at work: 15 bytes plus one make a single block,
// 24 characters in base64, while 16 bytes get a whole further block, 32 bytes or 44 characters.
// Their first 20 characters agree because the first 15 plain bytes do.
const KnownAnswer kAnswers[] = {
    {"Empty", "geheim", "", "cPAtLh9y/gKXgcTN2wrJJQ=="},
    {"HelloWorld", "geheim", "Hallo Welt", "KIFRUmBCuXfr5dLbzRzfMw=="},
    // Windows-1252 bytes: ü ß Ö and the euro sign 0x80
    {"Windows1252Letters", "geheim", QString::fromUtf8("Grüße aus Österreich € 5"),
     "J5LB4WpCj2f0sQKuv3+rR+H9XExtKlfybILh4EQsi64="},
    {"FifteenBytes", "geheim", "0123456789ABCDE", "UNEPDTtX2CW/qJWfiF6cNA=="},
    {"SixteenBytes", "geheim", "0123456789ABCDEF", "UNEPDTtX2CW/qJWfiF6cc/YNfz/ZwfjQINOMhOlRMSQ="},
    // 112 cipher bytes: a full line of 57 bytes, its CR LF, then the rest without one
    {"FullLineWithCrLf", "geheim", letters(100),
     "IaJ+ekokqVrO25+RhlSWZfGrFgObw4o63gq1pPi5U97R6yzDU/CIbV6broVm5TiN9nnjVOtWj6Da\r\n"
     "Ito+JwpzfoiohdBq4u7vCiCTG8cZPUdVqZOrvat7VE5qDeXOwUKF7QAKgXKE8OLj3u0+lZVMoA=="},
    // one character of the pass phrase changed
    {"PhraseChanged", "geheiM", "Hallo Welt", "PWqmIXOQyVM3tybyfu0RCw=="},
    {"SmsPhrase", kSmsPhrase, "smsuser", "nblKyGWEqyPx4kalF0rlag=="},
};

class EncryptorKnownAnswer : public ::testing::TestWithParam<KnownAnswer>
{
};

// Both directions are held against the fixed text. A round trip alone would still pass if key or
// padding changed in the same way on both sides, and data already stored would then be unreadable.
TEST_P(EncryptorKnownAnswer, EncryptsAsTheToolsAndDecryptsBack)
{
    const KnownAnswer& a = GetParam();
    TZPCrypt crypt(nullptr, a.phrase);
    EXPECT_EQ(crypt.EncryptString(a.plain), a.stored);
    EXPECT_EQ(crypt.DecryptString(a.stored), a.plain);
}

// The lambda names each case after its row instead of its index, so a failure reads as
// .../FifteenBytes.
INSTANTIATE_TEST_SUITE_P(Fixtures, EncryptorKnownAnswer, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// Each call has to start again from the same IV. If the cipher state ran on from one call to the
// next, the second result would differ and stored texts could not be compared or read by another
// object.
TEST(Encryptor, SameKeyGivesSameCipherOnEveryObjectAndEveryCall)
{
    TZPCrypt first(nullptr, QStringLiteral("geheim"));
    TSignature second(nullptr, QStringLiteral("geheim"));
    const QString once = first.EncryptString(QStringLiteral("Rauchfang"));
    EXPECT_EQ(first.EncryptString(QStringLiteral("Rauchfang")), once);
    EXPECT_EQ(second.EncryptString(QStringLiteral("Rauchfang")), once);
    EXPECT_EQ(second.DecryptString(first.EncryptString(QStringLiteral("Kehrbuch"))),
              QStringLiteral("Kehrbuch"));
}

// Text form: 76 characters a line, CR LF after every full line of 57 bytes, the last one included.
TEST(Encryptor, TextFormBreaksAfterEvery57CipherBytes)
{
    TZPCrypt crypt(nullptr, QStringLiteral("geheim"));
    // The sizes give 16, 48, 64, 112 and 912 cipher bytes. Only 912 is a multiple of 57 (16
    // lines), so 900 is the case that ends with a line break.
    for (const int plainSize : {0, 40, 56, 100, 900}) {
        SCOPED_TRACE(plainSize);
        // Padding adds 1 to 16 bytes, never none: 40 becomes (2 + 1) * 16 = 48.
        const int cipherSize = (plainSize / 16 + 1) * 16;
        const QString stored = crypt.EncryptString(letters(plainSize));
        // Splitting yields one element more than there are breaks. After a final CR LF that last
        // element is empty, so size() - 1 counts the breaks in either case.
        const QStringList lines = stored.split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.size() - 1, cipherSize / 57);
        // The last element is left out because it may be short or empty; the others hold 57 bytes,
        // which are 76 base64 characters.
        for (int i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 76);
        EXPECT_EQ(stored.endsWith(QStringLiteral("\r\n")), cipherSize % 57 == 0);
        // fromBase64 skips the CR LF by default, so the breaks do not count towards the size.
        EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), cipherSize);
        EXPECT_EQ(crypt.DecryptString(stored), letters(plainSize));
    }
    // A null string is still padded to one block: 16 bytes make 24 characters.
    EXPECT_EQ(crypt.EncryptString(QString()).size(), 24);
}

TEST(Encryptor, DecryptingAcceptsLinesWithOrWithoutBreaks)
{
    TZPCrypt crypt(nullptr, QStringLiteral("geheim"));
    const QString stored = crypt.EncryptString(letters(100));
    QString joined = stored;
    joined.remove(QStringLiteral("\r\n"));
    EXPECT_EQ(crypt.DecryptString(joined), letters(100));
    // The 112 cipher bytes make 152 characters, so 76 is the place of the removed break, now with
    // a bare LF.
    EXPECT_EQ(crypt.DecryptString(joined.left(76) + u'\n' + joined.mid(76)), letters(100));
}

TEST(Encryptor, StreamsArePaddedToWholeBlocksAndReadFromTheirStart)
{
    TZPCrypt crypt(nullptr, QStringLiteral("geheim"));
    for (const auto& [plainSize, cipherSize] : {std::pair{0, 16}, {15, 16}, {16, 32}, {17, 32}}) {
        SCOPED_TRACE(plainSize);
        QBuffer source;
        source.setData(QByteArray(plainSize, 'x'));
        source.open(QIODevice::ReadOnly);
        source.seek(source.size()); // the whole source counts, wherever it stands
        // The targets are handed over unopened, so the call has to open them itself. It leaves
        // them at position 0, ready to be read by the next step.
        QBuffer cipher;
        ASSERT_TRUE(crypt.EncryptStream(source, cipher));
        EXPECT_EQ(cipher.size(), cipherSize);
        EXPECT_EQ(cipher.pos(), 0);
        QBuffer plain;
        ASSERT_TRUE(crypt.DecryptStream(cipher, plain));
        EXPECT_EQ(plain.data(), QByteArray(plainSize, 'x'));
        EXPECT_EQ(plain.pos(), 0);
    }
}

TEST(Encryptor, WrongPassPhraseRaisesNothingButGivesOtherText)
{
    // The phrase differs in one letter's case. CFB turns any bytes into some plain text and the
    // format carries no check value, so a wrong key shows only in the content.
    TZPCrypt crypt(nullptr, QStringLiteral("geheiM"));
    QString plain;
    EXPECT_NO_THROW(plain = crypt.DecryptString(QStringLiteral("KIFRUmBCuXfr5dLbzRzfMw==")));
    EXPECT_NE(plain, QStringLiteral("Hallo Welt"));
}

TEST(Encryptor, PaddingCountBeyondTheDataLeavesNothing)
{
    // A block whose plain form ends with 0xFF: the count is larger than the block.
    TZPCrypt crypt(nullptr, QStringLiteral("geheim"));
    QBuffer source;
    source.setData(QByteArray(15, 'a')); // padded with one byte 0x01 to one block
    QBuffer cipher;
    ASSERT_TRUE(crypt.EncryptStream(source, cipher));
    QByteArray bytes = cipher.data();
    // The last plain byte 0x01 becomes 0x01 ^ 0x01 ^ 0xFF = 0xFF, a count of 255 in a block of 16.
    // The call still reports success, with nothing left as plain text. No further block follows
    // that the change could garble.
    bytes[15] = char(bytes[15] ^ 0x01 ^ 0xFF); // CFB: flipping cipher bits flips the same plain bits
    QBuffer changed;
    changed.setData(bytes);
    QBuffer plain;
    ASSERT_TRUE(crypt.DecryptStream(changed, plain));
    EXPECT_TRUE(plain.data().isEmpty());
}

TEST(Encryptor, FailuresOfTheTextFormRaiseAndOfStreamsReturnFalse)
{
    TZPCrypt crypt(nullptr, QStringLiteral("geheim"));
    EXPECT_THROW(crypt.DecryptString(QStringLiteral("kein base64 §")), ERuVexaError);
    // Even empty plain text encrypts to 16 bytes, so a cipher stream of no bytes cannot be a valid
    // one.
    QBuffer empty;
    QBuffer target;
    EXPECT_FALSE(crypt.DecryptStream(empty, target));

    // Without a pass phrase the object can be built; the error comes only when it is used.
    TZPCrypt withoutKey;
    QBuffer source;
    source.setData("x");
    EXPECT_FALSE(withoutKey.EncryptStream(source, target));
    EXPECT_THROW(withoutKey.EncryptString(QStringLiteral("x")), ERuVexaError);
}

// A signature picture: gzip data (gzip -n -9 of the text), encrypted with the time of signing.
TEST(Encryptor, DecryptUnzipOpensAStoredSignature)
{
    // The time of signing is the pass phrase, down to the second and in exactly this text form.
    TSignature signature(nullptr, QStringLiteral("15.03.2024 14:30:05"));
    QBuffer source;
    source.setData(
        QByteArray::fromBase64("HKEsewiPxJDNyAvkzzQOBu4WhDhXOoYsRLv0mxpDIKbEXVtzTBOabzsQhq1Anujn"));
    QBuffer target;
    ASSERT_TRUE(signature.DecryptUnzipStream(source, target));
    EXPECT_EQ(target.data(), QByteArrayLiteral("PNG-Unterschrift 15.03.2024"));
    EXPECT_EQ(target.pos(), 0);

    // One second off gives another key. Unlike plain decryption this is noticed, because the
    // result is no gzip data.
    TSignature otherTime(nullptr, QStringLiteral("15.03.2024 14:30:06"));
    QBuffer none;
    EXPECT_FALSE(otherTime.DecryptUnzip(source, none));
}

class EncryptorGzip : public ::testing::Test
{
protected:
    // Gives the same 40000 bytes on each call, so the expected picture need not be kept. The
    // values repeat every 251 bytes, and i * 7919 stays below the limit of int.
    static QByteArray picture()
    {
        QByteArray data;
        for (int i = 0; i < 40000; ++i)
            data += char((i * 7919) % 251);
        return data;
    }
    // gzip's own output for the bytes, encrypted with the signature key.
    static QByteArray encryptedGzip(TZPCrypt& crypt, const QByteArray& plain, int cut = 0)
    {
        // Needs the gzip program on the search path. The cut takes bytes off the packed data
        // before encryption, so the cipher and its padding stay intact and only the unpacking can
        // fail.
        QProcess gzip;
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
        gzip.write(plain);
        // Without the end of input gzip would wait for more and the call below would run into its
        // time limit.
        gzip.closeWriteChannel();
        EXPECT_TRUE(gzip.waitForFinished(10000));
        QBuffer packed;
        packed.setData(gzip.readAllStandardOutput().chopped(cut));
        QBuffer cipher;
        EXPECT_TRUE(crypt.EncryptStream(packed, cipher));
        return cipher.data();
    }
    TSignature crypt{nullptr, QStringLiteral("01.02.2025 08:09:10")};
};

TEST_F(EncryptorGzip, UnpacksWhatGzipPacked)
{
    QBuffer source;
    source.setData(encryptedGzip(crypt, picture()));
    QBuffer target;
    ASSERT_TRUE(crypt.DecryptUnzip(source, target));
    EXPECT_EQ(target.data(), picture());
    EXPECT_EQ(target.pos(), 0);
}

TEST_F(EncryptorGzip, DamagedStreamFailsAndOnlyDecryptUnzipStreamRewinds)
{
    QBuffer source;
    // The gzip trailer has 8 bytes, so cutting 10 also takes 2 bytes of packed data.
    source.setData(encryptedGzip(crypt, picture(), 10)); // trailer and some data missing
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    target.write("alt");
    // Much of the picture may be unpacked before the damage shows, yet none of it may reach the
    // target. DecryptUnzip also keeps the position at 3, where DecryptUnzipStream goes back to 0.
    EXPECT_FALSE(crypt.DecryptUnzip(source, target));
    EXPECT_EQ(target.data(), QByteArrayLiteral("alt"));
    EXPECT_EQ(target.pos(), 3);
    EXPECT_FALSE(crypt.DecryptUnzipStream(source, target));
    EXPECT_EQ(target.data(), QByteArrayLiteral("alt"));
    EXPECT_EQ(target.pos(), 0);
}

// The built-in values are defaults only: the environment, then the machine's registry key, override them.
class EncryptorSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Machine values go to a temporary folder, and a salt set in the calling shell is removed,
        // since it would win over the values under test.
        ASSERT_TRUE(dir.isValid());
        Registry::setRootFolder(RegistryRoot::LocalMachine, dir.path().toStdString());
        qunsetenv("RUVEXA_CRYPT_SALT");
    }
    void TearDown() override
    {
        // Variables and root folder outlive the test object, so they are reset here, before dir
        // deletes its folder.
        qunsetenv("RUVEXA_CRYPT_SALT");
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
    }
    static void writeMachineValue(const char* name, const char* value)
    {
        Registry reg(RegistryRoot::LocalMachine);
        // The key is created if missing, as the folder starts empty. A failed ASSERT leaves only
        // this helper, and the test itself goes on.
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Settings", true));
        reg.WriteString(name, value);
    }
    QTemporaryDir dir;
};

TEST_F(EncryptorSettingsTest, SaltComesFromEnvironmentThenRegistryThenDefault)
{
    // The order matters: each step adds a stronger source, and the salt has to be read anew on
    // every call for the change to show.
    EXPECT_EQ(EncryptorSettings::Salt(), QStringLiteral("rwtKbHVJXQ/pE"));
    EXPECT_EQ(EncryptorSettings::SmsPassPhrase(), kSmsPhrase);
    writeMachineValue("CryptSalt", "vonDerRegistry");
    EXPECT_EQ(EncryptorSettings::Salt(), QStringLiteral("vonDerRegistry"));
    qputenv("RUVEXA_CRYPT_SALT", "ausDerUmgebung");
    EXPECT_EQ(EncryptorSettings::Salt(), QStringLiteral("ausDerUmgebung"));
    // An empty variable counts as not set, so the registry value applies again.
    qputenv("RUVEXA_CRYPT_SALT", "");
    EXPECT_EQ(EncryptorSettings::Salt(), QStringLiteral("vonDerRegistry"));
}

TEST_F(EncryptorSettingsTest, WithoutASaltNothingIsEncryptedOrDecrypted)
{
    // Pointing to a settings file that does not exist leaves no salt at all, not even the default.
    qputenv("RUVEXA_SETTINGS_FILE", dir.filePath(QStringLiteral("fehlt.ini")).toUtf8());
    ASSERT_TRUE(EncryptorSettings::Salt().isEmpty());
    // Stands outside the try block: building the object without a salt must not raise, only using
    // it.
    TZPCrypt crypt(nullptr, QStringLiteral("geheim"));
    const QString expected =
        QStringLiteral("Die Verschlüsselung ist nicht eingerichtet: die Einstellung \"CryptSalt\" fehlt.");
    for (const auto& step : std::vector<std::function<void()>>{
             [&] { crypt.EncryptString(QStringLiteral("Hallo Welt")); },
             [&] { crypt.DecryptString(QStringLiteral("KIFRUmBCuXfr5dLbzRzfMw==")); }}) {
        // Caught by hand because the message is compared too, which EXPECT_THROW does not do.
        try {
            step();
            ADD_FAILURE() << "no error";
        } catch (const ERuVexaError& e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
    // TearDown does not clear this variable, and later tests would find no salt.
    qunsetenv("RUVEXA_SETTINGS_FILE");
}

TEST_F(EncryptorSettingsTest, AnotherSaltGivesAnotherKey)
{
    qputenv("RUVEXA_CRYPT_SALT", "anderesSalz");
    TZPCrypt crypt(nullptr, QStringLiteral("geheim"));
    const QString stored = crypt.EncryptString(QStringLiteral("Hallo Welt"));
    EXPECT_NE(stored, QStringLiteral("KIFRUmBCuXfr5dLbzRzfMw=="));
    EXPECT_EQ(crypt.DecryptString(stored), QStringLiteral("Hallo Welt"));
}

} // namespace

// The database owner is the service account until an installation names one; then its password comes
// only from the environment or the owner's own file, never from the file every program user reads.
TEST_F(EncryptorSettingsTest, TheOwnersPasswordComesOnlyFromItsOwnFile)
{
    qputenv("RUVEXA_SERVICE_PASSWORD", "dienst");
    // With no owner named, user and password both come from the service account.
    EXPECT_EQ(GetOwnerUser(), GetServiceUser());
    EXPECT_EQ(GetOwnerPassword(), QStringLiteral("dienst"));

    writeMachineValue("OwnerUser", "EIGNER");
    writeMachineValue("OwnerPassword", "ausDerRegistry");
    // The file is closed when the lambda ends, so the text is on disk before the next getter reads
    // it.
    const auto write = [](const QString& file, const QByteArray& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(InstallationSecretsFile(), "[Settings]\nOwnerPassword=fuerAlle\n");
    EXPECT_EQ(GetOwnerUser(), QStringLiteral("EIGNER"));
    // Once an owner is named, neither the registry value, nor the shared file, nor the service
    // password still set above may stand in.
    EXPECT_EQ(GetOwnerPassword(), QString());
    write(OwnerSecretsFile(), "[Settings]\nOwnerPassword=nurDerVerwalter\n");
    EXPECT_EQ(GetOwnerPassword(), QStringLiteral("nurDerVerwalter"));
    qputenv("RUVEXA_OWNER_PASSWORD", "ausDerUmgebung");
    EXPECT_EQ(GetOwnerPassword(), QStringLiteral("ausDerUmgebung"));
    qunsetenv("RUVEXA_OWNER_PASSWORD");
    qunsetenv("RUVEXA_SERVICE_PASSWORD");
}
