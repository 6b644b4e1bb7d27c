/*
 * Checks how semicolon-separated report options are parsed, searched, written and read back. The
 * tests fill a stream through its constructor or through WriteLine and WriteOption, step through
 * it with First, Next and Eof, and compare the named fields of the current record. The header line
 * has to be in the text first, since the fields are found by its names. The later tests hand the
 * written text to Python's csv reader and use the static ReadRecords and JoinFields, which work on
 * whole records by position.
 */
#include "foundation/texts/ReportOptionStream.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList record(TZPReportOptionStream& stream)
{
    return {stream.GetFieldValue(s("Typ")),   stream.GetFieldValue(s("Name")),  stream.GetFieldValue(s("Text")),
            stream.GetFieldValue(s("Wert")), stream.GetFieldValue(s("Notiz")), stream.GetFieldValue(s("Format"))};
}

TEST(ReportOptionStream, ReadsBothQuotingForms)
{
    struct Case
    {
        const char* line;
        QStringList fields;
    } cases[] = {
        {"F1;Logo;Mit Logo;\"J\";\"Logo drucken\";", {s("F1"), s("Logo"), s("Mit Logo"), s("J"), s("Logo drucken"), s("")}},
        // older writers: a quoted value holds ";" and quotes that were not doubled
        {"3;Kopf;Kopf;\"a;b\";\"sagt \"hallo\" laut\";", {s("3"), s("Kopf"), s("Kopf"), s("a;b"), s("sagt \"hallo\" laut"), s("")}},
        // the standard form: inner quotes doubled
        {"3;Kopf;Kopf;\"x\"\"y\";\"\";", {s("3"), s("Kopf"), s("Kopf"), s("x\"y"), s(""), s("")}},
        // a quoted value over two lines
        {"4;Memo;M;\"Zeile 1\r\nZeile 2\";\"\";", {s("4"), s("Memo"), s("M"), s("Zeile 1\r\nZeile 2"), s(""), s("")}},
        // values beyond the header are dropped, missing ones read empty
        {"2;R;Wahl;1;;a,b;zuviel", {s("2"), s("R"), s("Wahl"), s("1"), s(""), s("a,b")}},
        {"7;X", {s("7"), s("X"), s(""), s(""), s(""), s("")}},
    };
    for (const Case& c : cases) {
        // The line break after the record must not open another, empty one: a single Next already
        // reaches the end.
        TZPReportOptionStream stream(TZPReportOptionStream::Header + s("\r\n") + s(c.line) + s("\r\n"));
        stream.First();
        ASSERT_FALSE(stream.Eof()) << c.line;
        // Record numbers start at 1 and leave the header out.
        EXPECT_EQ(stream.GetRecNo(), 1);
        EXPECT_EQ(record(stream), c.fields) << c.line;
        stream.Next();
        EXPECT_TRUE(stream.Eof()) << c.line;
        EXPECT_EQ(stream.GetRecNo(), 1); // stays on the last record
    }
}

TEST(ReportOptionStream, EmptyStreamAndLocate)
{
    TZPReportOptionStream empty;
    empty.First();
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.FieldNames().isEmpty());
    EXPECT_EQ(empty.GetFieldValue(s("Name")), s(""));

    TZPReportOptionStream stream;
    stream.WriteLine(TZPReportOptionStream::Header);
    stream.WriteOption(s("1"), s("Logo"), s("Mit Logo"), s("J"), s(""), s(""));
    stream.WriteOption(s("10"), s("CBJa"), s(""), s("N"), s(""), s(""));
    // Names and values pair up by position, so both Typ and Name must match. Case is ignored
    // unless the last argument is false, which is why "cbja" finds "CBJa" here and finds nothing
    // below.
    EXPECT_TRUE(stream.Locate(s("Typ;Name"), {s("10"), s("cbja")}));
    EXPECT_EQ(stream.GetFieldValue(s("wert")), s("N"));
    // WriteOption puts Wert and Notiz in quotes even when they are empty, while the empty Text
    // before them stays bare.
    EXPECT_EQ(stream.RecordText(), s("10;CBJa;;\"N\";\"\";"));
    EXPECT_FALSE(stream.Locate(s("Typ;Name"), {s("10"), s("cbja")}, false));
}

TEST(ReportOptionStream, WrittenFieldsRoundTripAndPythonCsvReadsThem)
{
    // Each value strains one rule: a separator, inner quotes, quotes that are already doubled and
    // must come back as two, and a line break inside a record.
    const QStringList tricky{s("3"), s("Adr;esse"), s("Text \"zitiert\""), s("a;b\"c\"\"d"), s("zwei\r\nZeilen"), s("")};
    TZPReportOptionStream stream;
    stream.WriteLine(TZPReportOptionStream::Header);
    stream.WriteOption(tricky[0], tricky[1], tricky[2], tricky[3], tricky[4], tricky[5]);
    stream.WriteOption(s("1"), s("Logo"), s("Mit Logo"), s("J"), s("\"am Rand\""), s(""));
    stream.First();
    EXPECT_EQ(record(stream), tricky);
    stream.Next();
    EXPECT_EQ(record(stream), (QStringList{s("1"), s("Logo"), s("Mit Logo"), s("J"), s("\"am Rand\""), s("")}));

    const QString python = QStandardPaths::findExecutable(s("python3"));
    // The skip leaves the test here, after the round trip above has already been checked.
    if (python.isEmpty()) GTEST_SKIP() << "python3 missing";
    QTemporaryDir dir;
    QFile file(dir.filePath(s("options.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stream.Text().toUtf8());
    // Closing writes out the buffered text before Python opens the file.
    file.close();
    QProcess p;
    // newline='' keeps Python from turning the CR LF inside the fifth field into a plain LF.
    p.start(python, {s("-c"), s("import csv,json,sys\n"
                                "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8'),delimiter=';'))\n"
                                "print(json.dumps(rows))"),
                     file.fileName()});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    const QString expected =
        s(R"([["Typ", "Name", "Text", "Wert", "Notiz", "Format"], ["3", "Adr;esse", "Text \"zitiert\"", "a;b\"c\"\"d", "zwei\r\nZeilen", ""], ["1", "Logo", "Mit Logo", "J", "\"am Rand\"", ""]])");
    EXPECT_EQ(out, expected);
}

TEST(ReportOptionStream, RecordsByPosition)
{
    // The header is not returned, the blank line yields no record, and the second line with its
    // four values is filled up to six.
    const QList<QStringList> records = TZPReportOptionStream::ReadRecords(
        s("Typ;Name;Text;Wert;Notiz;Format\r\n0;FRVERSION;12;4;7;J\r\n\r\n1;Logo;\"Mit; Logo\";J\r\n"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], (QStringList{s("0"), s("FRVERSION"), s("12"), s("4"), s("7"), s("J")}));
    EXPECT_EQ(records[1], (QStringList{s("1"), s("Logo"), s("Mit; Logo"), s("J"), s(""), s("")}));
    // JoinFields quotes the value that holds a separator and leaves J bare, unlike WriteOption.
    // The two empty fields at the end give the two closing semicolons.
    EXPECT_EQ(TZPReportOptionStream::JoinFields(records[1]), s("1;Logo;\"Mit; Logo\";J;;"));
}

} // namespace
