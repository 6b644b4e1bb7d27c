/*
 * Checks the one-byte code page conversions against the C library's iconv and against hand-picked
 * texts. For each table, every byte from 0 to 255 is decoded by both sides, compared, and encoded
 * back, so a wrong entry shows in either direction. The remaining cases cover what that loop does
 * not show: characters without a byte, and bytes the reference may reject.
 */
#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// Decodes one byte with the C library's converter; -1 when it rejects the byte.
int referenceDecode(const char* codePage, unsigned char byte)
{
    // UTF-16LE by name fixes the byte order and writes no byte order mark, so one character gives
    // two bytes, low byte first: 0x80 in CP1252 gives AC 20, read as 0x20AC.
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    if (cd == iconv_t(-1)) return -2;
    char in[1] = {char(byte)};
    char out[4] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1) || outLeft != 2) return -1;
    return (unsigned char)out[0] | ((unsigned char)out[1] << 8);
}

void expectTableMatchesReference(const char* codePage, QString (*decode)(QByteArrayView),
                                 QByteArray (*encode)(QStringView, char))
{
    for (int b = 0; b < 256; ++b) {
        const int expected = referenceDecode(codePage, (unsigned char)b);
        ASSERT_NE(expected, -2) << codePage << " not available";
        const QByteArray byte(1, char(b));
        const QString decoded = decode(byte);
        ASSERT_EQ(decoded.size(), 1);
        // A byte the reference rejects has no code point to compare, but it must still survive the
        // round trip below.
        if (expected >= 0) {
            EXPECT_EQ(decoded[0].unicode(), expected) << codePage << " byte " << b;
        }
        EXPECT_EQ(encode(decoded, '?'), byte) << codePage << " byte " << b << " does not round-trip";
    }
}

TEST(CodePage, Windows1252MatchesTheCLibraryForEveryAssignedByte)
{
    expectTableMatchesReference("CP1252", CodePage::fromWindows1252, CodePage::toWindows1252);
}

TEST(CodePage, Oem850MatchesTheCLibraryForEveryByte)
{
    expectTableMatchesReference("CP850", CodePage::fromOem850, CodePage::toOem850);
}

TEST(CodePage, Iso885915MatchesTheCLibraryForEveryByte)
{
    expectTableMatchesReference("ISO-8859-15", CodePage::fromIso885915, CodePage::toIso885915);
}

TEST(CodePage, Iso885915HasTheEuroWhereLatin1HadTheCurrencySign)
{
    EXPECT_EQ(CodePage::toIso885915(u"€ Ö Œ ¤ ½", '?'), QByteArray("\xa4 \xd6 \xbc ? ?"));
    EXPECT_EQ(CodePage::iso885915Code(0x20AC), 0xA4);
    EXPECT_EQ(CodePage::iso885915Code(0x00A4), -1);
    EXPECT_EQ(CodePage::iso885915Code(0x1F600), -1);
}

TEST(CodePage, UnassignedWindows1252BytesSurviveARoundTrip)
{
    const QByteArray bytes("\x81\x8d\x8f\x90\x9d", 5);
    EXPECT_EQ(CodePage::toWindows1252(CodePage::fromWindows1252(bytes)), bytes);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeTheReplacement)
{
    // Ł and ź have no byte and become '?'. The literal is split after \xf3 because the d that
    // follows is a hex digit and would be read as part of the escape.
    EXPECT_EQ(CodePage::toWindows1252(u"Łódź €", '?'), QByteArray("?\xf3"
                                                                  "d? \x80"));
    EXPECT_EQ(CodePage::toOem850(u"Müller €", '_'), QByteArray("M\x81ller _"));
    EXPECT_EQ(CodePage::windows1252Code(QChar(0x20AC)), 0x80);
    EXPECT_EQ(CodePage::oem850Code(QChar(0x20AC)), -1);
}

TEST(CodePage, OemUmlautsDecodeToTheirLetters)
{
    EXPECT_EQ(CodePage::fromOem850(QByteArray("\x8e\x99\x9a\x84\x94\x81\xe1")), QStringLiteral("ÄÖÜäöüß"));
}

} // namespace
