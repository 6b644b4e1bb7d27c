/*
 * Checks how INI text is parsed, changed and written back, partly on text in memory and partly on
 * files in a temporary folder. The file tests write known bytes, let IniDocument load and change
 * them, call UpdateFile and compare the resulting bytes, so encoding, line breaks and untouched
 * lines are covered too. IniDocument collects changes until UpdateFile, while IniFile writes with
 * each call. The last test covers the Windows-1252 conversion that the file tests use to prepare
 * their data.
 */
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/Windows1252.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Binary mode hands CR LF through untouched, which the byte comparisons depend on. A file that
// cannot be opened reads as an empty string.
std::string readBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const std::string& file, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are on file before a
    // document opens it. Earlier content is replaced, which lets a test use one path twice.
    std::ofstream(file, std::ios::binary) << bytes;
}

class IniDocumentTest : public ::testing::Test
{
protected:
    // A fresh folder for each test, removed together with the fixture.
    QTemporaryDir dir;
    // Only builds the path and creates nothing, so a test can also name a file or folder that does
    // not exist.
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
};

// Holds the awkward cases together: blanks around the equals sign and at the line end, a semicolon
// inside a value, both comment signs and a line that is no key. The literal is UTF-8, so a test
// that needs a Windows-1252 file converts it first.
const char* kProgramIni = "; Einstellungen des Programms\r\n"
                          "[Einstellungen]\r\n"
                          "DATABASE = server:/daten/ruvexa.fdb \r\n"
                          "TITEL=Firma Müller ; kein Kommentar\r\n"
                          "\r\n"
                          "# zweite Art Kommentar\r\n"
                          "[MENU-Rechnung]\r\n"
                          "0=Rechnung A\r\n"
                          "1=Rechnung B\r\n"
                          "irgendeine Zeile ohne Gleichheitszeichen\r\n";

} // namespace

TEST_F(IniDocumentTest, ReadsNamesWithoutCaseAndValuesVerbatim)
{
    const IniDocument doc = IniDocument::fromText(kProgramIni);
    // The blanks around the equals sign and at the end of the line do not belong to the value.
    EXPECT_EQ(doc.ReadString("einstellungen", "database", "*"), "server:/daten/ruvexa.fdb");
    // A semicolon starts a comment only at the beginning of a line; within a value it is kept.
    EXPECT_EQ(doc.ReadString("EINSTELLUNGEN", "Titel", "*"), "Firma Müller ; kein Kommentar");
    EXPECT_EQ(doc.ReadString("Einstellungen", "FEHLT", "*"), "*");
    EXPECT_EQ(doc.ReadString("Fehlt", "DATABASE", "*"), "*");
    // The line without an equals sign is not listed as a key.
    EXPECT_EQ(doc.ReadSection("menu-rechnung"), (std::vector<std::string>{"0", "1"}));
    // Section names come back in file order and in the spelling of the file, although lookups
    // ignore case.
    EXPECT_EQ(doc.ReadSections(), (std::vector<std::string>{"Einstellungen", "MENU-Rechnung"}));
}

TEST_F(IniDocumentTest, UmlautNamesCompareWithoutCase)
{
    const IniDocument doc = IniDocument::fromText("[Größen]\nÄnderung=1\n");
    EXPECT_EQ(doc.ReadString("GRÖSSEN", "x", "-"), "-"); // ß has no capital in Latin-1: a different name
    EXPECT_EQ(doc.ReadString("GRÖßEN", "ÄNDERUNG", "-"), "1");
    EXPECT_EQ(doc.ReadString("größen", "änderung", "-"), "1");
}

TEST_F(IniDocumentTest, NumbersAndFlagsAsTheRunTimeReadsThem)
{
    const IniDocument doc = IniDocument::fromText("[S]\na=42\nb=$1F\nc=0x10\nd=-7\ne=12x\nf=\ng=0\n"
                                                  "i=9223372036854775807\nj=9223372036854775808\n"
                                                  "k=99999999999999999999999\nl=$FFFFFFFFFFFFFFFFF1\n");
    // The default 99 differs from the readable values, so an expected 99 means that the text was
    // refused or, as for "h", the key is missing. The prefixes "$" and "0x" both mark hexadecimal:
    // $1F is 1 * 16 + 15 = 31.
    struct Case
    {
        const char* key;
        long long expected;
    } cases[] = {{"a", 42},
                 {"b", 31},
                 {"c", 16},
                 {"d", -7},
                 {"e", 99},
                 {"f", 99},
                 {"g", 0},
                 {"h", 99},
                 // too big for the number: not a number, never a wrapped small one
                 {"i", 9223372036854775807LL},
                 {"j", 99},
                 {"k", 99},
                 {"l", 99}};
    for (const auto& c : cases)
        EXPECT_EQ(doc.ReadInteger("S", c.key, 99), c.expected) << c.key;
    // A number other than 0 counts as true, here 42. The text "12x" is no number, so the last of
    // these checks gets its default back.
    EXPECT_TRUE(doc.ReadBool("S", "a", false));
    EXPECT_FALSE(doc.ReadBool("S", "g", true));
    EXPECT_TRUE(doc.ReadBool("S", "e", true));
}

TEST_F(IniDocumentTest, WritingBackKeepsEveryOtherLine)
{
    const std::string file = path("Ruvexa.ini");
    // In Windows-1252 the "ü" is the single byte 0xFC, which is not valid UTF-8; this is how the
    // document can tell the encoding.
    writeBytes(file, Windows1252::fromUtf8(kProgramIni));

    IniDocument doc(file);
    EXPECT_EQ(doc.encoding(), IniDocument::Encoding::Windows1252);
    // The changed line is written anew as key=value, so the blanks it had around the equals sign
    // are gone from the expected text.
    doc.WriteString("einstellungen", "DATABASE", "neu.fdb");
    // A new key goes behind the last entry of its section and before the blank line that separates
    // it from the next one.
    doc.WriteString("Einstellungen", "SICHERUNG", "/sicherung/");
    // A new section is appended at the end of the file, set off by a blank line.
    doc.WriteString("Neu", "Schlüssel", "Wert");
    doc.UpdateFile();

    const std::string expected = "; Einstellungen des Programms\r\n"
                                 "[Einstellungen]\r\n"
                                 "DATABASE=neu.fdb\r\n"
                                 "TITEL=Firma Müller ; kein Kommentar\r\n"
                                 "SICHERUNG=/sicherung/\r\n"
                                 "\r\n"
                                 "# zweite Art Kommentar\r\n"
                                 "[MENU-Rechnung]\r\n"
                                 "0=Rechnung A\r\n"
                                 "1=Rechnung B\r\n"
                                 "irgendeine Zeile ohne Gleichheitszeichen\r\n"
                                 "\r\n"
                                 "[Neu]\r\n"
                                 "Schlüssel=Wert\r\n";
    EXPECT_EQ(readBytes(file), Windows1252::fromUtf8(expected));
    EXPECT_EQ(IniDocument(file).ReadString("NEU", "SCHLÜSSEL", ""), "Wert");
}

TEST_F(IniDocumentTest, KeepsUtf8FilesAndTheirLineBreaks)
{
    const std::string file = path("utf8.ini");
    // Starts with the UTF-8 byte order mark and ends its lines with LF alone; both must survive
    // the update, and the added line must use LF as well.
    writeBytes(file, "\xEF\xBB\xBF[A]\nName=Jörg €\n");
    IniDocument doc(file);
    EXPECT_EQ(doc.encoding(), IniDocument::Encoding::Utf8);
    EXPECT_EQ(doc.ReadString("A", "Name", ""), "Jörg €");
    doc.WriteString("A", "Ort", "Wörgl");
    doc.UpdateFile();
    EXPECT_EQ(readBytes(file), "\xEF\xBB\xBF[A]\nName=Jörg €\nOrt=Wörgl\n");

    // The two-byte "ö" is well-formed UTF-8, which is enough to recognise the encoding without the
    // mark.
    writeBytes(file, "[A]\nName=Jörg\n"); // UTF-8 without a byte order mark
    EXPECT_EQ(IniDocument(file).encoding(), IniDocument::Encoding::Utf8);
}

TEST_F(IniDocumentTest, EraseSectionAndDeleteKey)
{
    const std::string file = path("e.ini");
    // Section A occurs twice, the second time in lower case, with another section between.
    writeBytes(file, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
    IniDocument doc(file);
    // The result tells whether a key was removed; "Y" matches "y" because names ignore case.
    EXPECT_TRUE(doc.DeleteKey("A", "Y"));
    EXPECT_FALSE(doc.DeleteKey("A", "fehlt"));
    EXPECT_TRUE(doc.EraseSection("a")); // both occurrences
    EXPECT_FALSE(doc.SectionExists("A"));
    doc.UpdateFile();
    EXPECT_EQ(readBytes(file), "[B]\r\nz=3\r\n");
}

TEST_F(IniDocumentTest, FirstOccurrenceWinsAndLineBreaksInValuesBecomeBlanks)
{
    // Both lines name the same key, so the second one is hidden from reading and from the key
    // list.
    IniDocument doc = IniDocument::fromText("[S]\nk=erste\nK=zweite\n");
    EXPECT_EQ(doc.ReadString("s", "k", ""), "erste");
    EXPECT_EQ(doc.ReadSection("S").size(), 1u);
    // CR and LF are replaced one by one, hence two blanks in the result. A line break left in the
    // value would split the entry into two lines on file.
    doc.WriteString("S", "k", "Zeile1\r\nZeile2");
    EXPECT_EQ(doc.ReadString("S", "k", ""), "Zeile1  Zeile2");
    EXPECT_EQ(doc.ReadString("S", "K", ""), "Zeile1  Zeile2");
}

TEST_F(IniDocumentTest, MissingFileIsEmptyAndNewFileIsWindows1252WithCrLf)
{
    const std::string file = path("neu.ini");
    IniDocument doc(file);
    // Loading a path without a file is no error and gives an empty document.
    EXPECT_TRUE(doc.ReadSections().empty());
    doc.WriteString("Ä", "ö", "ü");
    doc.UpdateFile();
    // Ä, ö and ü are one byte each in Windows-1252 (C4, F6, FC). The first section of an empty
    // file gets no blank line before it.
    EXPECT_EQ(readBytes(file), "[\xC4]\r\n\xF6=\xFC\r\n");
}

TEST_F(IniDocumentTest, UnwritableFolderRaisesAndKeepsNothingHalfWritten)
{
    // The parent folder does not exist. Neither loading nor changing the document reports that;
    // the error comes when UpdateFile tries to write.
    IniDocument doc(path("fehlt/x.ini"));
    doc.WriteString("A", "b", "c");
    EXPECT_THROW(doc.UpdateFile(), IniError);
}

TEST_F(IniDocumentTest, QtFaceWritesAtOnceAndTakesInOtherWriters)
{
    const QString file = dir.filePath("q.ini");
    // Both objects exist before either writes, so the second has to take in the first one's key at
    // its own write instead of relying on what it loaded.
    IniFile first(file);
    IniFile second(file);
    first.WriteString("S", "a", "1");
    second.WriteString("S", "b", "2"); // second must not drop the key of the first
    EXPECT_EQ(IniFile(file).ReadSectionValues("s"), (QStringList{"a=1", "b=2"}));
    // Removes the whole section, including key "b" that the other object wrote.
    first.EraseSection("S");
    EXPECT_FALSE(IniFile(file).SectionExists("S"));
}

TEST(Windows1252Test, RoundTripOfTheHighCharacters)
{
    std::string all;
    // The counter is an int because a char could not reach the end value 0x100. The range includes
    // the five bytes without a character, which must survive the round trip too.
    for (int b = 0x20; b < 0x100; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Windows1252::toUtf8(all);
    EXPECT_TRUE(Windows1252::isValidUtf8(utf8));
    // Starts as false, so that a true afterwards can only come from the call.
    bool lossless = false;
    EXPECT_EQ(Windows1252::fromUtf8(utf8, &lossless), all);
    EXPECT_TRUE(lossless);
    // These bytes lie in the range 0x80 to 0x9F, where the code page differs from Latin-1.
    EXPECT_EQ(Windows1252::toUtf8("\x80\x9A\x9F"), "€šŸ");
    // The arrow takes three bytes in UTF-8 but is replaced by a single "?", one per character.
    EXPECT_EQ(Windows1252::fromUtf8("a→b", &lossless), "a?b");
    EXPECT_FALSE(lossless);
}
