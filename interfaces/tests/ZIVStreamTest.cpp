/*
 * Checks reading lines of a seven-digit key and a value, grouped into one record per appliance,
 * and building such lines for export. The lines before the first appliance form a header that sets
 * the decimal separator and date format used when values are converted. The key that opens the
 * first record decides where all later records split. Values are fetched by key from the current
 * record, as text, number or date, and text that does not convert raises EZIVException.
 */
#include "interfaces/UnitZIV.h"

#include <gtest/gtest.h>

namespace {

// Joins the lines with CR LF. Without finalBreak the last line ends with the data, which the
// reader must accept as well.
QByteArray zivLines(const QStringList& lines, bool finalBreak = true)
{
    QByteArray bytes = lines.join(s("\r\n")).toLatin1();
    if (finalBreak)
        bytes += "\r\n";
    return bytes;
}

// Every record's value of one key, in record order.
QStringList valuesOfAllRecords(TZPZIVStream& stream, const QString& key)
{
    QStringList values;
    // Moves the stream: afterwards it stands at the end, and a test that needs a certain record
    // has to call First() again.
    for (stream.First(); !stream.Eof(); stream.Next())
        values << stream.GetValue(key);
    return values;
}

} // namespace

TEST(ZivStream, HeaderAndThreeAppliancesGiveThreeRecords)
{
    TZPZIVStream stream;
    stream.SetData(zivLines({s("0000000 ZIV-Export"), s("0010001 ,"), s("0010100 jjjj-mm-tt"), s("0040000 V2"),
                             s("5300000 11"), s("5300001 100"), s("5356020 7,5"),
                             s("5300000 12"), s("5300001 101"), s("5356020 8,5"),
                             s("5300000 13"), s("5300001 102"), s("5356020 9,5")}));
    stream.First();
    // Records count from 0, and the header does not count as one.
    EXPECT_EQ(stream.GetRecNo(), 0);
    EXPECT_EQ(stream.Header0000000(), s("ZIV-Export"));
    EXPECT_EQ(stream.Header0040000(), s("V2"));
    EXPECT_EQ(stream.RecordKey(), s("5300000"));
    // Header values stay reachable through GetValue() while an appliance record is current.
    EXPECT_EQ(stream.GetValue(s("0010100")), s("jjjj-mm-tt"));
    EXPECT_EQ(stream.GetValue(s("5300001")), s("100"));
    EXPECT_EQ(valuesOfAllRecords(stream, s("5300001")), QStringList({s("100"), s("101"), s("102")}));
    // The number stays on the last record, index 2 of three, after the loop has reached the end.
    EXPECT_EQ(stream.GetRecNo(), 2);
    stream.First();
    stream.Next();
    // The header names the comma as decimal separator, so "8,5" in the second record converts to
    // 8.5.
    EXPECT_DOUBLE_EQ(stream.GetFloat(s("5356020")), 8.5);
}

TEST(ZivStream, RecordsSplitAtTheFirstRecordKeyOfTheFile)
{
    TZPZIVStream stream;
    // This file opens with 5300001, so that key splits the records. The later 5300000 is an
    // ordinary line of the second record and must not start a third.
    stream.SetData(zivLines({s("5300001 100"), s("5300002 7"), s("5300001 200"), s("5300002 8"),
                             s("5300000 x")},
                            false));
    EXPECT_EQ(valuesOfAllRecords(stream, s("5300002")), QStringList({s("7"), s("8")}));
}

// An appliance with a single value line after its record-key line is a record of its own. Run on into
// the next appliance, as a reader that closes a record only after two lines would do, the first
// appliance would be read with the next one's measurement wherever it has none of its own (its CO2 here
// would be the second boiler's 9 %), and the second appliance would not be imported at all: each
// appliance keeps exactly its own values.
TEST(ZivStream, ShortApplianceIsARecordOfItsOwn)
{
    TZPZIVStream stream;
    stream.SetData(zivLines({s("5300000 1"), s("5356020 5"), s("5300000 2"), s("5356020 6"), s("5356021 9")}));
    EXPECT_EQ(valuesOfAllRecords(stream, s("5300000")), QStringList({s("1"), s("2")}));
    EXPECT_EQ(valuesOfAllRecords(stream, s("5356020")), QStringList({s("5"), s("6")}));
    // The first appliance lacks this key and must read empty instead of taking the 9 from the next
    // one.
    EXPECT_EQ(valuesOfAllRecords(stream, s("5356021")), QStringList({QString(), s("9")}));
}

TEST(ZivStream, ValuesAlternateKeysAndConversions)
{
    TZPZIVStream stream;
    // The header sets the dot as decimal separator and two-digit years. Key 8000205 stands in for
    // 5356026, and its value comes back without the surrounding blanks.
    stream.SetData(zivLines({s("0010001 ."), s("0010100 tt.mm.jj"), s("5300000 1"), s("8000205  42.5 "),
                             s("5356031 -"), s("5356004 01.02.79"), s("5356005 01.02.80"),
                             s("5356020 abc"), s("5356021 1,5"), s("5356006 31.02.20")}));
    stream.First();
    EXPECT_EQ(stream.GetValue(s("5356026")), s("42.5"));
    EXPECT_DOUBLE_EQ(stream.GetFloat(s("5356026")), 42.5);
    EXPECT_EQ(stream.GetValue(s("5356031")), s("-"));
    // A dash and a missing key both convert to 0 without an exception, so a caller who must tell
    // them from a measured 0 has to look at the text.
    EXPECT_DOUBLE_EQ(stream.GetFloat(s("5356031")), 0.0);
    EXPECT_DOUBLE_EQ(stream.GetFloat(s("5356099")), 0.0);
    // Two-digit years turn at 80: 79 becomes 2079, 80 becomes 1980.
    EXPECT_EQ(stream.GetDate(s("5356004")), QDate(2079, 2, 1));
    EXPECT_EQ(stream.GetDate(s("5356005")), QDate(1980, 2, 1));
    EXPECT_FALSE(stream.GetDate(s("5356031")).isValid());
    // The index counts the header lines too: two of them, then 5300000 and 8000205, put this key
    // at position 4.
    EXPECT_EQ(stream.IndexOfKey(s("5356031")), 4);
    EXPECT_EQ(stream.IndexOfKey(s("5399999")), -1);

    // "1,5" fails here because this header sets the dot; the same notation converts under a header
    // with a comma.
    const struct
    {
        const char* key;
        const char* message;
    } errors[] = {
        {"5356020", "Feld 5356020 ist keine gültige Dezimalzahl"},
        {"5356021", "Feld 5356021 ist keine gültige Dezimalzahl"},
    };
    for (const auto& e : errors) {
        try {
            stream.GetFloat(s(e.key));
            ADD_FAILURE() << e.key;
        } catch (const EZIVException& ex) {
            EXPECT_EQ(ex.message(), s(e.message));
        }
    }
    try {
        // The text fits the date format, but February has no 31st, so it throws instead of
        // returning an invalid date as the dash does.
        stream.GetDate(s("5356006"));
        ADD_FAILURE() << "31.02.";
    } catch (const EZIVException& ex) {
        EXPECT_EQ(ex.message(), s("Feld 5356006: ist kein gültiges Datum"));
    }
}

TEST(ZivStream, ApplianceLinesForTheDeviceExport)
{
    const QStringList lines = TZPZIVStream::AddZIVAnlageLines({}, s("100"), s("7"), s("HM"), s("Graz"), s("8010"),
                                                              s("Hauptplatz 1"), s("Huber"));
    // The arguments arrive in another order than the lines leave: name, street, postcode and town
    // are written by ascending key. The fuel code HM is translated to its text.
    EXPECT_EQ(lines, QStringList({s("5300001 100"), s("5300002 7"), s("5300010 Huber"), s("5300011 Hauptplatz 1"),
                                  s("5300012 8010"), s("5300014 Graz"), s("5351130 Heizöl")}));
    // An unknown fuel code still writes the line, with an empty value after the blank.
    EXPECT_EQ(TZPZIVStream::AddZIVAnlageLines({}, s(""), s(""), s("Stroh"), s(""), s(""), s(""), s("")).last(),
              s("5351130 "));
}
