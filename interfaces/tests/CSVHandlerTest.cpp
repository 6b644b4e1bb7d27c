/*
 * Checks reading a CSV file through a configuration that renames columns and translates values,
 * and writing records back to an output buffer. The configuration is requested by a callback while
 * the input is being opened, so each test sets its callback before opening. Reading and writing
 * share the current record, which decides whether a copy or a replacement still counts. Failures
 * have to leave both sides empty, even when an earlier input was loaded.
 */
#include "interfaces/CSVHandler.h"

#include "foundation/errors/ERuVexaError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Ends every line with CR LF, the last one too, and encodes as Latin-1, so the text must stay
// within that character set.
QByteArray csvBytes(const QStringList& lines)
{
    return (lines.join(s("\r\n")) + s("\r\n")).toLatin1();
}

} // namespace

TEST(CsvHandler, ConfigurationRenamesColumnsAndMapsValues)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(s("messgeraet.cfg"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines after a renaming belong to that column: value pairs, ELSE for values without a pair,
    // or a Format. "Format=3,2" takes two characters from the third, so ABCDEF becomes CD;
    // "Format=2,L" starts at the second and stops at the blank, so "xGraz Nord" becomes Graz.
    f.write("GER_NR = KUNDENNR;\n"
            "\n"
            "BRST=BRENNSTOFF\n"
            "1=HEL\n"
            "2=Erdgas\n"
            "ELSE=?;\n"
            "KENN=CODE\n"
            "Format=3,2;\n"
            "WORT=ORT\n"
            "Format=2,L\n");
    f.close();

    TCSVHandler handler;
    handler.SetFilename(dir.filePath(s("in.csv")));
    QFile in(handler.Filename());
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(csvBytes({s("GER_NR;BRST;KENN;WORT;SONST"), s("100;1;ABCDEF;xGraz Nord;a"), s("101;7;XY;;b"),
                       s("102;2;;;c")}));
    in.close();
    int loads = 0;
    // The handler asks for its configuration once per Open(), and the callback answers by setting
    // the file name.
    handler.OnLoadConfigFile = [&] {
        ++loads;
        handler.SetConfigFile(config);
    };
    handler.Open();
    EXPECT_EQ(loads, 1);
    QStringList seen;
    for (; !handler.Eof(); handler.Next())
        seen << handler.GetFieldValue(s("KUNDENNR")) + s("|") + handler.GetFieldValue(s("Brennstoff")) + s("|") +
                    handler.GetFieldValue(s("CODE")) + s("|") + handler.GetFieldValue(s("ORT")) + s("|") +
                    handler.GetFieldValue(s("SONST")) + s("|") + handler.GetFieldValue(s("GER_NR"));
    // Value 7 has no pair and falls to ELSE, giving "?". SONST is not configured and GER_NR has
    // been renamed, so both read empty.
    EXPECT_EQ(seen, QStringList({s("100|HEL|CD|Graz||"), s("101|?||||"), s("102|Erdgas||||")}));
}

TEST(CsvHandler, LowerCaseRuleAndOemConversion)
{
    // A letter stays upper case at the start and after a hyphen, blank, dot or slash.
    EXPECT_EQ(TZPAsciiFileStream::LowerCaseRule(s("MAYER-HUBER JOHANN")), s("Mayer-Huber Johann"));
    EXPECT_EQ(TZPAsciiFileStream::LowerCaseRule(s("ST.PETER/AU")), s("St.Peter/Au"));

    TZPAsciiFileStream stream;
    // The rules arrive while the header is being read, early enough to apply to the first record.
    stream.OnHeaderRead = [&](TZPCSVFileStream&) { stream.LoadConfigText(s("Ansi;\nKleinbuchstaben;")); };
    stream.SetData("NAME\r\nM\x81LLER\r\n"); // 0x81 is "ü" in the OEM code page
    stream.First();
    EXPECT_EQ(stream.GetFieldValue(s("name")), s("Müller"));
}

TEST(CsvHandler, OutputWritesEveryRecordOnce)
{
    TCSVHandler handler;
    handler.OpenBytes(csvBytes({s("Typ;Name"), s("1;a"), s("2;b")}));
    EXPECT_EQ(handler.GetHeaderComment(), QString());
    // The first writing call for a record wins: record 1 stays the copy "1;a", record 2 stays
    // "2;ersetzt". WriteLine is not tied to a record and appends in any case.
    handler.CopyRecord();
    handler.WriteRecord(s("1;ersetzt"));
    handler.Next();
    handler.WriteRecord(s("2;ersetzt"));
    handler.CopyRecord();
    handler.WriteLine(s("10;Extra;;x;"));
    EXPECT_EQ(handler.OutputBytes(), QByteArray("Typ;Name  {}\r\n1;a\r\n2;ersetzt\r\n10;Extra;;x;\r\n"));

    QTemporaryDir dir;
    handler.SetOutputFile(dir.filePath(s("out.csv")));
    handler.SaveOutput();
    QFile out(handler.OutputFile());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), handler.OutputBytes());
}

TEST(CsvHandler, FailuresEmptyBothStreams)
{
    TCSVHandler handler;
    // Loading valid data first proves that the failing Open() discards the old content.
    handler.OpenBytes(csvBytes({s("A"), s("1")}));
    handler.SetFilename(s("/nonexistent/datei.csv"));
    EXPECT_THROW(handler.Open(), ERuVexaError);
    EXPECT_TRUE(handler.Eof());
    EXPECT_TRUE(handler.OutputBytes().isEmpty());

    // A line without "=" assigns nothing and makes the opening throw.
    handler.OnLoadConfigFile = [&] { handler.Input().LoadConfigText(s("A\n")); };
    try {
        handler.OpenBytes(csvBytes({s("A"), s("1")}));
        ADD_FAILURE();
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), s("Zuweisung fehlt in der Konfigurationsdatei !"));
    }
    EXPECT_TRUE(handler.OutputBytes().isEmpty());
    EXPECT_TRUE(handler.GetHeader().isEmpty());
}
