/*
 * Exercises the record cursor shared by fixed-length and CSV streams: First, Next, Prior, Last and
 * MoveTo select a record, and Eof and the record number report the position. Small subclasses of
 * the fixed-length stream write down what the cursor hands them, so the tests see which records
 * were read and how often. The CSV tests feed bytes with SetData, call a positioning method and
 * then query fields by name or index. The two kinds differ in numbering and at the end: fixed
 * records count from 0 and step past the last one, CSV records count from 1 and stay on it.
 */
#include "interfaces/UnitZPStreams.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct CsvReading
{
    std::vector<QStringList> records; // values of every data record
    QStringList fieldNames;
};

// Walks the stream from First() to Eof and copies every field of each record. The loop runs over
// the header's fields, so surplus values in a line do not show up and missing ones appear as empty
// strings.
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

// Records of four bytes behind a header of two; each record read is written down.
class VierByteSaetze : public TZPFileStream
{
public:
    // Records delivered by a cursor move go here, those delivered by RereadRecord() into nochmals,
    // so a test can tell the two paths apart.
    QList<QByteArray> gelesen;
    QList<QByteArray> nochmals;

protected:
    // Sets the layout the base class cuts by: record n starts at byte 2 + 4 * n.
    void InitRecordLayout() override
    {
        m_recordSize = 4;
        m_headerSize = 2;
    }
    void ProcessRecord(const QByteArray& record) override { gelesen << record; }
    void ProcessRereadRecord(const QByteArray& record) override { nochmals << record; }
};

// Leaves the layout at the base class's defaults, which make each byte a record without a header.
class ByteSaetze : public TZPFileStream
{
public:
    QList<QByteArray> gelesen;

protected:
    void ProcessRecord(const QByteArray& record) override { gelesen << record; }
    void ProcessRereadRecord(const QByteArray&) override {}
};

} // namespace

TEST(FixedRecordStream, TheCursorWalksTheRecordsBehindTheHeader)
{
    VierByteSaetze stream;
    // Twelve bytes less a header of two leave ten: two full records and a rest of two bytes, which
    // is delivered as a short record.
    stream.SetData(QByteArrayLiteral("HHAAAABBBBCC"));
    EXPECT_EQ(stream.RecordSize(), 4);
    EXPECT_EQ(stream.HeaderSize(), 2);

    // The steps build on each other, since each starts where the previous one left the cursor;
    // reordering them changes the expected records.
    const struct
    {
        const char* step;
        std::function<void()> move;
        const char* record; // nullptr: Eof, nothing read
        int recNo;
    } steps[] = {
        {"First", [&] { stream.First(); }, "AAAA", 0},
        {"Next", [&] { stream.Next(); }, "BBBB", 1},
        {"Next to the partial last record", [&] { stream.Next(); }, "CC", 2},
        {"Next past the end", [&] { stream.Next(); }, nullptr, 3},
        {"Prior from the end", [&] { stream.Prior(); }, "CC", 2},
        {"MoveTo", [&] { stream.MoveTo(1); }, "BBBB", 1},
        {"Last", [&] { stream.Last(); }, "CC", 2},
        {"Prior", [&] { stream.Prior(); }, "BBBB", 1},
        {"Prior to the first", [&] { stream.Prior(); }, "AAAA", 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        // Comparing the count before and after shows that a move reads exactly one record, or none
        // past the end.
        const qsizetype vorher = stream.gelesen.size();
        step.move();
        EXPECT_EQ(stream.Eof(), step.record == nullptr);
        if (step.record) {
            ASSERT_EQ(stream.gelesen.size(), vorher + 1);
            EXPECT_EQ(stream.gelesen.last(), QByteArray(step.record));
        } else {
            EXPECT_EQ(stream.gelesen.size(), vorher);
        }
        EXPECT_EQ(stream.GetRecNo(), step.recNo);
        // Bof already holds on record 0, not only before it.
        EXPECT_EQ(stream.Bof(), step.recNo < 1);
    }

    // On the first record Prior stays; reading again hands the same record on without moving.
    stream.Prior();
    // Eight of the nine steps read a record; Prior() on the first record must not add a ninth.
    EXPECT_EQ(stream.gelesen.size(), 8);
    stream.RereadRecord();
    EXPECT_EQ(stream.nochmals, QList<QByteArray>{QByteArrayLiteral("AAAA")});
    EXPECT_EQ(stream.GetRecNo(), 0);

    // The record number is the one field the fixed records know.
    stream.MoveTo(1);
    // Field 3 compares with the current record number, here 1. Another field index never matches,
    // even with the right value.
    EXPECT_TRUE(stream.MatchField(3, s("1"), 0));
    EXPECT_FALSE(stream.MatchField(3, s("2"), 0));
    EXPECT_FALSE(stream.MatchField(0, s("1"), 0));
}

TEST(FixedRecordStream, WithoutALayoutEveryByteIsARecordAndClearingEndsNothing)
{
    ByteSaetze stream;
    stream.SetData(QByteArrayLiteral("xyz"));
    for (stream.First(); !stream.Eof(); stream.Next()) {
    }
    EXPECT_EQ(stream.gelesen, (QList<QByteArray>{"x", "y", "z"}));
    // After the loop the number stands one past the last index, equal to the count of records.
    EXPECT_EQ(stream.GetRecNo(), 3);
    // Clearing resets the end mark that the loop had set; only the next First() finds that there
    // is nothing to read.
    stream.Clear();
    EXPECT_FALSE(stream.Eof());
    EXPECT_EQ(stream.Size(), 0);
    stream.First();
    EXPECT_TRUE(stream.Eof()) << "an empty stream has no record";
    EXPECT_EQ(stream.gelesen.size(), 3);
}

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
    // In the byte strings "\xDF" and the following "e" are separate literals because a hex escape
    // would otherwise swallow the e as another digit. A quoted value may hold separators and line
    // ends from the second field on; in the first field the separator still splits, so "x;y" falls
    // into two values with their quotes left in place.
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
    // The header text loses the braces and the blanks before them but keeps its quotes. The field
    // names are stripped of quotes and lower-cased, and lookups ignore case.
    EXPECT_EQ(stream.HeaderText(), s("\"Typ\";Name"));
    EXPECT_EQ(stream.HeaderComment(), s("Kommentar 1"));
    EXPECT_EQ(stream.FieldNames(), QStringList({s("typ"), s("name")}));
    EXPECT_EQ(stream.GetFieldValue(s("NAME")), s("x"));
}

TEST(CsvFileStream, LocateIgnoresCaseAndNextStaysOnTheLastRecord)
{
    TZPCSVFileStream stream;
    stream.SetData("Typ;Name;Wert\r\n1;Alpha;a\r\n2;Beta;b\r\n");
    // The key fields are listed with semicolons and matched pairwise with the values; all of them
    // must fit the same record.
    ASSERT_TRUE(stream.Locate(s("Typ;Name"), {s("2"), s("BETA")}, TZPCSVFileStream::moCaseInsensitive));
    EXPECT_EQ(stream.GetFieldValue(s("Wert")), s("b"));
    EXPECT_FALSE(stream.Locate(s("Typ;Name"), {s("2"), s("BETA")}, 0));
    // "Al" matches the start of Alpha. That record lies before the one found first, so the search
    // is not limited to the records ahead.
    EXPECT_TRUE(stream.Locate(s("Name"), {s("Al")}, TZPCSVFileStream::moPartialKey));
    EXPECT_EQ(stream.GetRecNo(), 1);

    stream.Last();
    // Last() sets Eof while record 2 stays current, whereas a Next() that arrives at the last
    // record leaves Eof unset, or the usual loop would skip it.
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.GetRecNo(), 2);
    stream.Next();
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.GetRecNo(), 2);
    // Moving to a record lifts the end mark again.
    stream.MoveTo(1);
    EXPECT_FALSE(stream.Eof());
    EXPECT_EQ(stream.GetFieldValue(s("name")), s("Alpha"));
}

TEST(CsvFileStream, UnbalancedQuoteMakesTheRestOneUnreadRecord)
{
    // The quote opened in record 3 never closes, so the line "4;5" is swallowed with it and
    // neither is delivered; the complete record before stays readable.
    const CsvReading r = readCsv("A;B\r\n1;2\r\n3;\"x\r\n4;5\r\n");
    EXPECT_EQ(r.records, std::vector<QStringList>({{s("1"), s("2")}}));
}
