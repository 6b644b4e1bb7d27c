/*
 * Runs the delimited-text writer over in-memory tables and a temporary Firebird database and
 * compares lines, collected field values and saved bytes with exact expectations. A data set feeds
 * a data source and that feeds the writer; Execute() builds Lines(), and SaveToFile() then puts
 * them on disk under the file name set before. Handlers on the writer can change or skip names,
 * values and whole records on the way. The saved file is also read by Python's csv module and by
 * iconv, so quoting and encoding are judged by independent readers. The last test lets a master
 * query drive a detail query through the same writer.
 */
#include "components/files/ZPAsciiWriter.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/core/CodePage.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/Transaction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A string field A, an integer field B and a memo M, one record.
struct WriterTable
{
    // The field definitions must stand before CreateDataSet() builds the table from them, and the
    // record can only follow that. No separator is set here, so a test that wants output has to
    // call SetTrennFeld() first.
    WriterTable(const QVariant& a, const QVariant& b, const QVariant& m)
    {
        table.FieldDefs().Add(QStringLiteral("A"), data::FieldType::String, 40);
        table.FieldDefs().Add(QStringLiteral("B"), data::FieldType::Integer);
        table.FieldDefs().Add(QStringLiteral("M"), data::FieldType::Memo);
        table.CreateDataSet();
        table.AppendRecord({a, b, m});
        source.SetDataSet(&table);
        writer.SetDataSource(&source);
    }
    // Members are destroyed in reverse order: the writer goes first, then the source, then the
    // table, so no pointer set in the constructor outlives its target.
    data::MemTable table;
    data::DataSource source;
    TZPAsciiWriter writer;
};

// The rows fill this struct by position, so a new member must be added at the same place in each
// row. Field B has no member because the loop always passes 5.
struct WriterCase
{
    const char* name;
    // "(TAB)" and "(Return)" are tokens that become a tab and a carriage return; other text such
    // as ";" is used as it stands.
    const char* trennFeld;
    // "(Return)" leaves no trace in Lines(), because the line end is added when the file is saved.
    // Other separators are appended after the last field separator: "," with "#" gives a header
    // ending in "",#.
    const char* trennSatz;
    bool textmarker;
    // The removal works on the joined record, separators included, but not on the header. With a
    // carriage return as field separator the record "x", 5 and two empty values therefore comes
    // out with blanks between them, while the header keeps its carriage returns.
    bool removeLF;
    QVariant a;
    QVariant m;
    // The extra column is written even when its name and value are empty, which is why the plain
    // cases end in "";.
    const char* zusatzName;
    const char* zusatz;
    const char* header;
    const char* record;
};

// A default QVariant is null and carries no type, so one constant serves both the string field and
// the memo.
const QVariant kNull;

TEST(ZPAsciiWriter, WritesHeaderAndRecordLinesByTheTable)
{
    // Text is cleaned before it is quoted. For ab"c with two trailing blanks, the single double
    // quote turns into a blank and the trailing blanks go, giving "ab c"; a pair of double quotes
    // turns into apostrophes instead. Integers stay bare in each row. A memo counts as RTF only
    // when the marker stands at its start, so abcd{\rtf1} is kept.
    const WriterCase cases[] = {
        {"plain values", ";", "(Return)", true, true, s("x"), kNull, "", "", R"("A";"B";"M";"";)",
         R"("x";5;"";"";)"},
        {"one double quote is blanked, trailing blanks cut", ";", "(Return)", true, true, s("ab\"c  "), kNull,
         "", "", R"("A";"B";"M";"";)", R"("ab c";5;"";"";)"},
        {"two double quotes become apostrophes", ";", "(Return)", true, true, s("sag \"hallo\""), kNull, "",
         "", R"("A";"B";"M";"";)", R"("sag 'hallo'";5;"";"";)"},
        {"an RTF memo is written empty", ";", "(Return)", true, true, s("x"), s("{\\rtf1\\ansi Hallo}"), "",
         "", R"("A";"B";"M";"";)", R"("x";5;"";"";)"},
        {"RTF further in is kept", ";", "(Return)", true, true, s("x"), s("abcd{\\rtf1}"), "", "",
         R"("A";"B";"M";"";)", R"("x";5;"abcd{\rtf1}";"";)"},
        {"two memo lines become one with a blank", ";", "(Return)", true, true, s("x"), s("eins\r\nzwei"), "",
         "", R"("A";"B";"M";"";)", R"("x";5;"eins zwei";"";)"},
        {"a bare LF counts as a line break", ";", "(Return)", true, true, s("x"), s("eins\nzwei\rdrei"), "",
         "", R"("A";"B";"M";"";)", R"("x";5;"eins zwei drei";"";)"},
        {"without RemoveLF the line break stays", ";", "(Return)", true, false, s("x"), s("eins\r\nzwei"), "",
         "", R"("A";"B";"M";"";)", "\"x\";5;\"eins\r\nzwei\";\"\";"},
        {"without Textmarker values are bare, header and extra column quoted", ";", "", false, true, s("x"),
         s("m"), "", "", R"("A";"B";"M";"";)", R"(x;5;m;"";)"},
        {"tabs as field and record separator", "(TAB)", "(TAB)", true, true, s("x"), kNull, "", "",
         "\"A\"\t\"B\"\t\"M\"\t\"\"\t\t", "\"x\"\t5\t\"\"\t\"\"\t\t"},
        {"a carriage return between fields", "(Return)", "", true, false, s("x"), kNull, "", "",
         "\"A\"\r\"B\"\r\"M\"\r\"\"\r", "\"x\"\r5\r\"\"\r\"\"\r"},
        {"RemoveLF turns a carriage return separator into a blank", "(Return)", "", true, true, s("x"), kNull,
         "", "", "\"A\"\r\"B\"\r\"M\"\r\"\"\r", "\"x\" 5 \"\" \"\" "},
        {"a record separator of its own", ",", "#", true, true, s("x"), kNull, "", "", R"("A","B","M","",#)",
         R"("x",5,"","",#)"},
        {"extra column with name and cleaned value", ";", "", true, true, s("x"), kNull, "Extra", "Wert \t ",
         R"("A";"B";"M";"Extra";)", R"("x";5;"";"Wert";)"},
        {"a null text is an empty quoted value", ";", "", true, true, kNull, kNull, "", "",
         R"("A";"B";"M";"";)", R"("";5;"";"";)"},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriterTable t(c.a, 5, c.m);
        t.writer.SetTrennFeld(QString::fromUtf8(c.trennFeld));
        t.writer.SetTrennSatz(QString::fromUtf8(c.trennSatz));
        t.writer.SetTextmarker(c.textmarker);
        t.writer.SetRemoveLF(c.removeLF);
        t.writer.SetZusatzName(QString::fromUtf8(c.zusatzName));
        t.writer.SetZusatz(QString::fromUtf8(c.zusatz));
        t.writer.Execute();
        // An ASSERT rather than an EXPECT, since the two index accesses below would run out of
        // range on a shorter list.
        ASSERT_EQ(t.writer.Lines().size(), 2);
        EXPECT_EQ(t.writer.Lines()[0], QString::fromUtf8(c.header));
        EXPECT_EQ(t.writer.Lines()[1], QString::fromUtf8(c.record));
    }
}

TEST(ZPAsciiWriter, WithoutFieldSeparatorRaisesAndWritesNothing)
{
    WriterTable t(s("x"), 5, kNull);
    // The exception is caught by hand because its message is checked as well as its type.
    try {
        t.writer.Execute();
        FAIL() << "no exception";
    } catch (const EAsciiException& e) {
        EXPECT_EQ(e.message(), s("Kein Feld-Trennzeichen angegeben"));
    }
    // The separator is checked before the header is written, so a refused run leaves no partial
    // output behind.
    EXPECT_TRUE(t.writer.Lines().isEmpty());
}

TEST(ZPAsciiWriter, VisibilityEventsAndFieldValues)
{
    WriterTable t(s("x"), 5, s("m"));
    t.table.AppendRecord({s("y"), 6, s("n")});
    t.table.AppendRecord({s("z"), 7, s("o")});
    // An invisible field loses its column in the header and in the records alike, so the columns
    // still match.
    t.table.FieldByName(s("M"))->SetVisible(false);
    t.writer.SetTrennFeld(s(";"));
    t.writer.SetDataField(s("A"));
    int after = 0;
    t.writer.OnWriteFieldName = [](data::Field*, QString& name, bool&) { name = name.toLower(); };
    // The value arrives as text, so the integer 6 is compared as "6". Skipping drops the separator
    // along with the value: the second record becomes "y";""; and is one column shorter than the
    // header.
    t.writer.OnWriteFieldData = [](data::Field* f, QString& value, bool& skip) {
        skip = f->FieldName() == u"B" && value == u"6";
    };
    // This handler sees the finished line with its quotes, hence the comparison with "z" including
    // the opening quote.
    t.writer.BeforeWriteRecord = [](QString& rec, bool& skip) { skip = rec.startsWith(u"\"z\""); };
    t.writer.AfterWriteRecord = [&](QObject*) { ++after; };
    t.writer.Execute();
    EXPECT_EQ(t.writer.Lines(), QStringList({s(R"("a";"b";"";)"), s(R"("x";5;"";)"), s(R"("y";"";)")}));
    // Three records are read but the skipped one raises no AfterWriteRecord, and its A value is
    // missing from FieldValues() too.
    EXPECT_EQ(after, 2);
    EXPECT_EQ(t.writer.FieldValues(), QStringList({s("x"), s("y")}));

    // The handlers for field data and records stay set for the second run, so the record z is
    // skipped again. With the header suppressed, two lines remain, and they replace those of the
    // first run instead of being added to them.
    t.writer.SetOnlyVisible(false);
    t.writer.OnWriteFieldName = nullptr;
    t.writer.BeforeWriteFieldNames = [](QString&, bool& skip) { skip = true; };
    t.writer.Execute();
    ASSERT_EQ(t.writer.Lines().size(), 2);
    EXPECT_EQ(t.writer.Lines()[0], s(R"("x";5;"m";"";)"));
}

// Runs a program to its end and returns its standard output. A failure is recorded without
// stopping the test, and the empty result then makes the caller's comparison fail as well.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes Python print UTF-8 whatever the locale of the machine, to match the decoding of the
    // output below.
    env.insert(s("PYTHONIOENCODING"), s("utf-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // The wait also returns false when the program could not be started or needs more than 60
    // seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints every row of a delimited file as its fields joined by "|".
const char* kCsvReader = R"(import csv, sys
with open(sys.argv[1], newline='', encoding='cp1252') as f:
    for row in csv.reader(f, delimiter=sys.argv[2]):
        print('|'.join(row))
)";

TEST(ZPAsciiWriter, SavedFileReadsBackThroughCsvAndIconv)
{
    const QString python = QStandardPaths::findExecutable(s("python3"));
    const QString iconv = QStandardPaths::findExecutable(s("iconv"));
    // A missing tool fails the test instead of skipping it, so both programs are required on a
    // test machine.
    ASSERT_FALSE(python.isEmpty());
    ASSERT_FALSE(iconv.isEmpty());
    QTemporaryDir dir;
    const struct
    {
        // The writer takes its token while Python needs the real character, so the tab case lists
        // both forms.
        const char* trennFeld;
        const char* delimiter;
    } cases[] = {{";", ";"}, {"(TAB)", "\t"}, {",", ","}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trennFeld);
        // The memo holds double quotes, a comma and a line break at once, so each must be cleaned
        // or protected by quoting. Text marker and line feed removal are left at their defaults,
        // which the expected rows depend on.
        WriterTable t(s("Jänner"), 5, s("Rauchfang \"Süd\", Keller\r\nzweite Zeile"));
        // The semicolon inside this value stays in one field only because the text is quoted.
        t.table.AppendRecord({s("Fänger; März"), -12, kNull});
        t.writer.SetTrennFeld(QString::fromUtf8(c.trennFeld));
        t.writer.SetTrennSatz(s("(Return)"));
        t.writer.SetZusatzName(s("Zusatz"));
        t.writer.SetFilename(dir.filePath(s("export.csv")));
        int written = 0;
        t.writer.AfterFileWritten = [&](QObject*) { ++written; };
        t.writer.Execute();
        t.writer.SaveToFile();
        EXPECT_EQ(written, 1);

        QFile f(t.writer.Filename());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.contains("J\xE4nner")); // Windows-1252, not UTF-8
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // One line end for the header and one for each of the two records. The break inside the
        // memo would be a fourth if it were kept.
        EXPECT_EQ(bytes.count("\r\n"), 3);

        const QString rows = RunTool(python, {s("-c"), QString::fromUtf8(kCsvReader), t.writer.Filename(),
                                              QString::fromUtf8(c.delimiter)});
        // Each line ends with a field separator, so a csv reader sees one more empty field at the
        // end: the header gives five fields for four columns. The extra column has a name but no
        // value and is empty in both records.
        EXPECT_EQ(rows, s("A|B|M|Zusatz|\nJänner|5|Rauchfang 'Süd', Keller zweite Zeile||\n"
                          "Fänger; März|-12|||\n"));
        // iconv exits with an error on bytes it cannot convert, and RunTool() reports that as a
        // failure.
        const QString text = RunTool(iconv, {s("-f"), s("CP1252"), s("-t"), s("UTF-8"), t.writer.Filename()});
        EXPECT_TRUE(text.contains(s("\"Jänner\"")));
    }
}

TEST(ZPAsciiWriter, SaveWithoutFileNameWritesNothingAndRaisesNoEvent)
{
    WriterTable t(s("x"), 5, kNull);
    t.writer.SetTrennFeld(s(";"));
    t.writer.Execute();
    int written = 0;
    t.writer.AfterFileWritten = [&](QObject*) { ++written; };
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The working directory is moved into an empty folder so that a file written under a relative
    // name would be found there. It is set back before the checks and before the folder is
    // deleted.
    QDir::setCurrent(dir.path());
    t.writer.SaveToFile();
    QDir::setCurrent(before);
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ZPAsciiWriter, AFileThatCannotBeWrittenRaisesWithoutEvent)
{
    QTemporaryDir dir;
    WriterTable t(s("x"), 5, kNull);
    t.writer.SetTrennFeld(s(";"));
    t.writer.Execute();
    // The folder "fehlt" is never created, so the file cannot be opened for writing.
    t.writer.SetFilename(dir.filePath(s("fehlt/export.csv")));
    int written = 0;
    t.writer.AfterFileWritten = [&](QObject*) { ++written; };
    EXPECT_THROW(t.writer.SaveToFile(), EAsciiException);
    EXPECT_EQ(written, 0);
}

// Customers and their objects: one line per object, one line of empty values for a customer without.
TEST(ZPAsciiWriter, MasterDetailWalkOverCustomersAndObjects)
{
    schema::testing::SchemaTestDatabase temp;
    fb::Database& db = temp.db();
    db.executeImmediate(s("INSERT INTO KUNDE (ID, NUMMER) VALUES (1, 'K1')"));
    db.executeImmediate(s("INSERT INTO KUNDE (ID, NUMMER) VALUES (2, 'K2')"));
    db.executeImmediate(s("INSERT INTO KUNDE (ID, NUMMER) VALUES (3, 'K3')"));
    db.executeImmediate(
        s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG) VALUES (11, 'O1', 'K1', 'Haus')"));
    db.executeImmediate(
        s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG) VALUES (12, 'O2', 'K1', 'Hütte')"));
    // K3 gets an object without a description and K2 gets no object at all, which keeps a null
    // column apart from a missing detail record.
    db.executeImmediate(
        s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG) VALUES (31, 'O3', 'K3', NULL)"));

    // The locals are declared in the order of their dependence: on leaving, the writer goes before
    // the sources and data sets, and those before the transaction and the database.
    fb::Transaction tr(db);
    fb::FibDataSet kunden;
    kunden.SetDatabase(&db);
    kunden.SetTransaction(&tr);
    kunden.SetSelectSQL(s("SELECT NUMMER FROM KUNDE WHERE ID IN (1, 2, 3) ORDER BY NUMMER"));
    data::DataSource kundenSource;
    kundenSource.SetDataSet(&kunden);

    fb::FibDataSet objekte;
    objekte.SetDatabase(&db);
    objekte.SetTransaction(&tr);
    objekte.SetSelectSQL(s("SELECT O.NUMMER AS OBJEKTNR, O.INTERNEBEZEICHNUNG, O.ID FROM OBJEKT O "
                           "WHERE O.KUNDE = :NUMMER ORDER BY O.NUMMER"));
    // Links the detail to the master: the parameter :NUMMER takes the value of the master field of
    // that name, so the detail query follows each customer.
    objekte.SetDataSource(&kundenSource);
    data::DataSource objekteSource;
    objekteSource.SetDataSet(&objekte);

    TZPAsciiWriter writer;
    writer.SetDataSource(&objekteSource);
    writer.SetMasterSource(&kundenSource);
    writer.SetDataField(s("OBJEKTNR"));
    writer.SetTrennFeld(s(";"));
    writer.Execute();
    // K2 yields the line "";"";;"";, where the ID is bare because an integer is not quoted even
    // when empty. O3 has the same empty description but keeps its number and ID.
    EXPECT_EQ(writer.Lines(),
              QStringList({s(R"("OBJEKTNR";"INTERNEBEZEICHNUNG";"ID";"";)"), s(R"("O1";"Haus";11;"";)"),
                           s(R"("O2";"Hütte";12;"";)"), s(R"("";"";;"";)"), s(R"("O3";"";31;"";)")}));
    // The customer without objects adds an empty entry, so the values stay in step with the record
    // lines.
    EXPECT_EQ(writer.FieldValues(), QStringList({s("O1"), s("O2"), s(""), s("O3")}));
}

} // namespace
