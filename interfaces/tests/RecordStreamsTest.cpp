#include "interfaces/UnitZPStreams.h"

#include <gtest/gtest.h>

namespace {

struct CsvReading
{
    std::vector<QStringList> records; // values of every data record
    QStringList fieldNames;
};

CsvReading readCsv(const QByteArray& bytes)
{
    TZPCSVFileStream stream;
    stream.SetData(bytes);
    CsvReading result;
    for (stream.First(); !stream.Eof(); stream.Next()) {
        QStringList values;
        for (int i = 0; i < stream.FieldNames().size(); ++i)
            values << stream.GetFieldValueByIndex(i);
        result.records.push_back(values);
    }
    result.fieldNames = stream.FieldNames();
    return result;
}

} // namespace

TEST(CsvFileStream, EmptyStreamEndsAtFirstWithoutFields)
{
    TZPCSVFileStream stream;
    stream.SetData(QByteArray());
    stream.First();
    EXPECT_TRUE(stream.Eof());
    EXPECT_TRUE(stream.FieldNames().isEmpty());
    EXPECT_EQ(stream.GetFieldValue(s("a")), QString());
}

TEST(CsvFileStream, RecordsFollowTheQuoteRules)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::vector<QStringList> expected;
    };
    const std::vector<Case> cases = {
        {"last line without a line end is still read", "A;B\r\n1;2\r\n3;4", {{s("1"), s("2")}, {s("3"), s("4")}}},
        {"values beyond the header are dropped", "A;B\r\n1;2;3\r\n", {{s("1"), s("2")}}},
        {"missing values read empty", "A;B;C\r\n1\r\n", {{s("1"), QString(), QString()}}},
        {"a quoted second field keeps the separator", "A;B;C\r\n1;\"x;y\";3\r\n", {{s("1"), s("x;y"), s("3")}}},
        {"a quoted second field spans two lines", "A;B\r\n1;\"x\r\ny\"\r\n2;z\r\n",
         {{s("1"), s("x\r\ny")}, {s("2"), s("z")}}},
        {"quotes do not protect the first field", "A;B;C\r\n\"x;y\";3\r\n", {{s("\"x"), s("y\""), s("3")}}},
        {"quotes inside a value stay as written", "A;B\r\n1;ab\"\"c\r\n", {{s("1"), s("ab\"\"c")}}},
        {"single quotes around a value are removed", "A;B\r\n'1';2\r\n", {{s("1"), s("2")}}},
        {"Windows-1252 text", "NAME\r\nStra\xDF" "e\r\n", {{s("Straße")}}},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBFNAME\r\nStra\xC3\x9F" "e\r\n", {{s("Straße")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readCsv(c.bytes).records, c.expected);
    }
}

TEST(CsvFileStream, HeaderCommentInBracesIsTakenOut)
{
    TZPCSVFileStream stream;
    stream.SetData("\"Typ\";Name  {Kommentar 1}\r\nF1;x\r\n");
    stream.First();
    EXPECT_EQ(stream.HeaderText(), s("\"Typ\";Name"));
    EXPECT_EQ(stream.HeaderComment(), s("Kommentar 1"));
    EXPECT_EQ(stream.FieldNames(), QStringList({s("typ"), s("name")}));
    EXPECT_EQ(stream.GetFieldValue(s("NAME")), s("x"));
}

TEST(CsvFileStream, LocateIgnoresCaseAndNextStaysOnTheLastRecord)
{
    TZPCSVFileStream stream;
    stream.SetData("Typ;Name;Wert\r\n1;Alpha;a\r\n2;Beta;b\r\n");
    ASSERT_TRUE(stream.Locate(s("Typ;Name"), {s("2"), s("BETA")}, TZPCSVFileStream::moCaseInsensitive));
    EXPECT_EQ(stream.GetFieldValue(s("Wert")), s("b"));
    EXPECT_FALSE(stream.Locate(s("Typ;Name"), {s("2"), s("BETA")}, 0));
    EXPECT_TRUE(stream.Locate(s("Name"), {s("Al")}, TZPCSVFileStream::moPartialKey));
    EXPECT_EQ(stream.GetRecNo(), 1);

    stream.Last();
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.GetRecNo(), 2);
    stream.Next();
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.GetRecNo(), 2);
    stream.MoveTo(1);
    EXPECT_FALSE(stream.Eof());
    EXPECT_EQ(stream.GetFieldValue(s("name")), s("Alpha"));
}

TEST(CsvFileStream, UnbalancedQuoteMakesTheRestOneUnreadRecord)
{
    const CsvReading r = readCsv("A;B\r\n1;2\r\n3;\"x\r\n4;5\r\n");
    EXPECT_EQ(r.records, std::vector<QStringList>({{s("1"), s("2")}}));
}
