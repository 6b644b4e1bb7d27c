/*
 * Checks a list of named values, one per line as name, colon, tab and value, and the classes that
 * keep such a list in a memo column of a table. The first tests feed text straight to
 * TStringFields and compare typed values, rebuilt text and change events. The later ones share a
 * fixture whose in-memory table holds one record, reached through a data source. There
 * TZPDBStringFields collects changes and hands them to the column on Post or Write, while
 * TZPStringFieldDataLink puts a single named value into the column as soon as it is set.
 */
#include "components/controls/ZPDBStringFields.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

const QString kTab = QStringLiteral("\t");

// One line of text, the name to look up in it and the variant expected back. The variant carries
// the type as well as the value, so a case can demand text where a number might be guessed.
struct ReadCase
{
    const char* line;
    const char* name;
    QVariant expected;
};

} // namespace

// Text that cannot be read as a date or number comes back unchanged as a string. 12,5 with a
// decimal comma becomes the double 12.5, but 1.2 and 1.234,50 stay text. 31.02.2024 has the form
// of a date yet names no real day, so it stays text too.
TEST(TStringFieldsTest, ReadsValuesTyped)
{
    const ReadCase cases[] = {
        {"DATUM:\t01.02.2024", "DATUM", QDate(2024, 2, 1)},
        {"NR:\t1.2", "NR", QStringLiteral("1.2")},
        {"SUMME:\t1.234,50", "SUMME", QStringLiteral("1.234,50")},
        {"X:\t", "X", QString(QStringLiteral(""))},
        {"B:\t12,5", "B", 12.5},
        {"N:\t-3", "N", -3.0},
        {"T:\tFarbe rot", "T", QStringLiteral("Farbe rot")},
        {"S:\t+-1", "S", QStringLiteral("+-1")},
        {"D:\t31.02.2024", "D", QStringLiteral("31.02.2024")},
    };
    for (const ReadCase& c : cases) {
        TStringFields list;
        list.SetText(QString::fromUtf8(c.line));
        const QVariant v = list.GetValue(QString::fromLatin1(c.name));
        // The type is checked separately because QVariant compares numbers across types: an int -3
        // would pass the value check against the double -3.0.
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.line;
        EXPECT_EQ(v, c.expected) << c.line;
    }
    TStringFields list;
    list.SetText(QStringLiteral("A:\tx"));
    // A missing name gives an invalid variant, whereas the X case above, present with nothing
    // after its tab, gives a valid empty string.
    EXPECT_FALSE(list.GetValue(QStringLiteral("FEHLT")).isValid());
    EXPECT_EQ(list.GetValue(QStringLiteral("a")), QVariant(QStringLiteral("x"))); // names ignore case
}

TEST(TStringFieldsTest, JoinsContinuationLinesIntoTheValueBefore)
{
    TStringFields list;
    // The middle line has no separator, so it joins A, with the CRLF kept inside the value. Three
    // physical lines thus make two entries.
    list.SetText(QStringLiteral("A:\tx\r\nsecond line\r\nB:\t12,5\r\n"));
    ASSERT_EQ(list.Lines().size(), 2);
    EXPECT_EQ(list.GetValue(QStringLiteral("A")), QVariant(QStringLiteral("x\r\nsecond line")));
    EXPECT_EQ(list.GetValue(QStringLiteral("B")), QVariant(12.5));
    // Written back line by line, the text is the same.
    EXPECT_EQ(list.GetText(), QStringLiteral("A:\tx\r\nsecond line\r\nB:\t12,5\r\n"));

    // A bare line feed ends a line here as well. No entry precedes the first line, so there is
    // nothing to join it to.
    list.SetText(QStringLiteral("ohne Namen\nC:\t1"));
    EXPECT_EQ(list.Lines().size(), 2); // a first line without separator stays a line of its own
    EXPECT_EQ(list.GetValue(QStringLiteral("C")), QVariant(1.0));
}

TEST(TStringFieldsTest, SetsInPlaceAppendsAndFiresOnlyOnChange)
{
    TStringFields list;
    list.SetText(QStringLiteral("A:\tx\r\nB:\t12,5\r\nC:\tz"));
    QStringList events;
    list.OnChange = [&](TStringFields&, const QString& name, const QVariant& value) {
        events << name + u'=' + TStringFields::ValueText(value);
    };

    // 12.5 is written as 12,5, which B already holds, so no event fires.
    list.SetValue(QStringLiteral("B"), 12.5);
    EXPECT_TRUE(events.isEmpty());
    // An existing name is replaced where it stands, so B stays between A and C. The two new names
    // below go to the end.
    list.SetValue(QStringLiteral("B"), 13);
    // Blanks around the name are dropped in the stored line, but OnChange receives the name as it
    // was passed in.
    list.SetValue(QStringLiteral(" N "), QStringLiteral("v"));
    list.SetValue(QStringLiteral("DATUM"), QDate(2024, 3, 5));
    // The input had no line break after z, yet GetText ends the last line with CRLF too.
    EXPECT_EQ(list.GetText(), QStringLiteral("A:\tx\r\nB:\t13\r\nC:\tz\r\nN:\tv\r\nDATUM:\t05.03.2024\r\n"));
    EXPECT_EQ(events, (QStringList{"B=13", " N =v", "DATUM=05.03.2024"}));
    EXPECT_EQ(list.Count(), 2);

    // EXPECT_THROW checks only the type, so the inner catch compares the message and then rethrows
    // to let the exception reach the macro.
    EXPECT_THROW(
        {
            try {
                list.SetValue(QString(), 1);
            } catch (const ERuVexaError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Kein Feldname angegeben !"));
                throw;
            }
        },
        ERuVexaError);
}

TEST(TStringFieldsTest, StreamsTheTextAndMarksItLoaded)
{
    TStringFields list;
    // The name has letters outside ASCII, so the lookup after loading fails if saving and loading
    // disagree on the encoding.
    list.SetValue(QStringLiteral("Größe"), 2.75);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list.SaveToStream(buffer);
    // Saving leaves the position at the end of the buffer; without the rewind, loading would find
    // no data.
    buffer.seek(0);
    TStringFields read;
    EXPECT_FALSE(read.Loaded());
    read.LoadFromStream(buffer);
    EXPECT_TRUE(read.Loaded());
    EXPECT_EQ(read.GetValue(QStringLiteral("größe")), QVariant(2.75));
}

namespace {

// A record with a string-field column, as the appliance tables have it.
class StringFieldTableTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture and calls this before each test, so edits in one test do not
    // reach the next.
    void SetUp() override
    {
        table.FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        table.FieldDefs().Add(QStringLiteral("STRINGFELD"), data::FieldType::Memo);
        table.CreateDataSet();
        table.AppendRecord({1, QStringLiteral("LEISTUNG:\t24,5\r\nTYP:\tBrennwert\r\nGEPRUEFT:\tJa\r\n")});
        source.SetDataSet(&table);
    }
    // Reads the field from the table, past the component under test, so a change still pending
    // there can be told from one already in the column.
    QString column() const { return table.FieldByName(QStringLiteral("STRINGFELD"))->AsString(); }

    // Declared before the source, which points at it: members are destroyed in reverse order, so
    // the source goes first.
    data::MemTable table;
    data::DataSource source;
};

} // namespace

TEST_F(StringFieldTableTest, TypedAccessReadsTheColumn)
{
    TZPDBStringFields sf;
    sf.SetDataSource(&source);
    sf.SetDataField(QStringLiteral("STRINGFELD"));
    EXPECT_DOUBLE_EQ(sf.FieldAsFloat(QStringLiteral("leistung")), 24.5);
    EXPECT_EQ(sf.FieldAsInteger(QStringLiteral("LEISTUNG")), 24); // rounded half to even
    EXPECT_EQ(sf.FieldAsString(QStringLiteral("TYP")), QStringLiteral("Brennwert"));
    EXPECT_TRUE(sf.FieldAsBoolean(QStringLiteral("GEPRUEFT")));
    // An absent entry reads as 0 without an error, while text that is no number throws, as TYP
    // shows below. FieldValue tells an absent entry from a stored 0.
    EXPECT_EQ(sf.FieldAsInteger(QStringLiteral("FEHLT")), 0);
    EXPECT_FALSE(sf.FieldValue(QStringLiteral("FEHLT")).isValid());
    EXPECT_THROW(sf.FieldAsInteger(QStringLiteral("TYP")), EConvertError);
}

TEST_F(StringFieldTableTest, BooleanReadsJAndJaOnly)
{
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {{"J", true}, {"ja", true}, {"JA", true}, {"j", false}, {"Nein", false}, {"", false}};
    TZPDBStringFields sf;
    sf.SetDataSource(&source);
    sf.SetDataField(QStringLiteral("STRINGFELD"));
    // The component stays bound through all cases, so it must pick up the new column text after
    // each one and not answer from a list read earlier.
    for (const auto& c : cases) {
        table.Edit();
        table.FieldByName(QStringLiteral("STRINGFELD"))
            ->SetAsString(QStringLiteral("F:\t") + QString::fromLatin1(c.text));
        table.Post();
        EXPECT_EQ(sf.FieldAsBoolean(QStringLiteral("F")), c.expected) << c.text;
    }
}

TEST_F(StringFieldTableTest, WritesGoToTheColumnWhenTheRecordPosts)
{
    TZPDBStringFields sf;
    sf.SetDataSource(&source);
    sf.SetDataField(QStringLiteral("STRINGFELD"));
    QStringList changes;
    sf.OnFieldChange = [&](TZPDBStringFields&, const QString& name, const QVariant&) { changes << name; };

    sf.SetFieldAsFloat(QStringLiteral("LEISTUNG"), 24.5); // same text: nothing happens
    EXPECT_EQ(table.State(), data::DataSetState::Browse);
    // The first real change puts the table into Edit by itself; the test never calls Edit.
    sf.SetFieldAsFloat(QStringLiteral("LEISTUNG"), 30.25);
    sf.SetFieldAsBoolean(QStringLiteral("GEPRUEFT"), false);
    // A time of midnight is left out of the text, which becomes 24.12.2024. Reading that back
    // gives midnight again.
    sf.SetFieldAsDateTime(QStringLiteral("DATUM"), QDateTime(QDate(2024, 12, 24), QTime(0, 0)));
    EXPECT_EQ(table.State(), data::DataSetState::Edit);
    EXPECT_EQ(changes, (QStringList{"LEISTUNG", "GEPRUEFT", "DATUM"}));
    // The column itself is written when the record is updated.
    EXPECT_EQ(column(), QStringLiteral("LEISTUNG:\t24,5\r\nTYP:\tBrennwert\r\nGEPRUEFT:\tJa\r\n"));
    // Posting makes the component deliver its list, so all three changes reach the column in one
    // text.
    table.Post();
    EXPECT_EQ(
        column(),
        QStringLiteral("LEISTUNG:\t30,25\r\nTYP:\tBrennwert\r\nGEPRUEFT:\tNein\r\nDATUM:\t24.12.2024\r\n"));

    // A new reader sees the typed values.
    TZPDBStringFields other;
    other.SetDataSource(&source);
    other.SetDataField(QStringLiteral("STRINGFELD"));
    EXPECT_EQ(other.FieldAsDateTime(QStringLiteral("DATUM")), QDateTime(QDate(2024, 12, 24), QTime(0, 0)));
    EXPECT_FALSE(other.FieldAsBoolean(QStringLiteral("GEPRUEFT")));
}

TEST_F(StringFieldTableTest, WriteForcesThePendingList)
{
    TZPDBStringFields sf;
    sf.SetDataSource(&source);
    sf.SetDataField(QStringLiteral("STRINGFELD"));
    sf.SetFieldAsString(QStringLiteral("TYP"), QStringLiteral("Heizwert"));
    // Write moves the pending list into the field at once but does not post, so the record stays
    // in Edit.
    sf.Write();
    EXPECT_TRUE(column().contains(QStringLiteral("TYP:\tHeizwert\r\n")));
    EXPECT_EQ(table.State(), data::DataSetState::Edit);
}

TEST_F(StringFieldTableTest, StringFieldLinkReadsAndWritesOneValue)
{
    TZPStringFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName(QStringLiteral("STRINGFELD"));
    link.SetStringFieldName(QStringLiteral("TYP"));
    EXPECT_EQ(link.AsString(), QStringLiteral("Brennwert"));

    table.Edit();
    // Only the TYP line changes; its neighbours keep their text and place, and the column shows
    // the result before any Post.
    link.SetAsString(QStringLiteral("Heizwert"));
    EXPECT_EQ(column(), QStringLiteral("LEISTUNG:\t24,5\r\nTYP:\tHeizwert\r\nGEPRUEFT:\tJa\r\n"));

    // A null column starts a new list.
    table.FieldByName(QStringLiteral("STRINGFELD"))->Clear();
    link.SetAsString(QStringLiteral("Neu"));
    EXPECT_EQ(column(), QStringLiteral("TYP:\tNeu\r\n"));

    // Without a name the link reads nothing and writes nothing.
    link.SetStringFieldName(QString());
    EXPECT_FALSE(link.GetValue().isValid());
    link.SetAsString(QStringLiteral("x"));
    EXPECT_EQ(column(), QStringLiteral("TYP:\tNeu\r\n"));
}
