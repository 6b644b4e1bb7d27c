/*
 * Feeds TMessdatenLeser with measurement files built in memory and checks what it makes of them,
 * in the three formats ZIV, XML and CSV. The reader passes its records to a recording sink, which
 * collects them in "written", and messages about unreadable records in "log". A bad record costs
 * just itself, while a malformed XML file or a CSV file without its header line ends in an
 * ERuVexaError. Much of the checking concerns conversions: mg to ppm, hPa to Pa, reference oxygen,
 * and how missing values differ from zero.
 */
#include "appliances/readers/MessdatenLeser.h"
#include "appliances/tests/RecordingMessdatenSink.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Joins the lines with CR LF, ends the last one too, and encodes them in Windows-1252, where an
// umlaut is a single byte. A line is a key of seven digits, a blank and the value.
QByteArray zivFile(const QStringList& lines)
{
    return CodePage::toWindows1252(lines.join(s("\r\n")) + s("\r\n"));
}

// One appliance with the lines of the case, then its property number and date.
QByteArray zivAppliance(const QStringList& lines)
{
    // The case's lines come first: the first line of a key answers.
    return zivFile(QStringList{s("0010001 ,"), s("0010100 tt.mm.jjjj"), s("5300000 7")} + lines +
                   QStringList{s("5300001 100"), s("5356004 17.03.2026")});
}

// The program name and the decimal sign, with no appliance behind them.
const QStringList kZivHeaderOnly = {QStringLiteral("0000000 Messprogramm"), QStringLiteral("0010001 ,")};

// The reference points into the sink, so it holds until the sink is changed or read into again. A
// function with a return value cannot use ASSERT, so a wrong count is reported by EXPECT and an
// empty record stands in where there is nothing to return.
const TEmissionRec& onlyEmission(const RecordingMessdatenSink& sink)
{
    static const TEmissionRec none;
    EXPECT_EQ(sink.written.size(), 1u) << sink.log.join(s("\n")).toStdString();
    return sink.written.empty() ? none : sink.written.front().rec.Emission;
}

} // namespace

TEST(MessdatenLeserZiv, HeaderAndThreeAppliancesEcomAndNot)
{
    const QByteArray bytes = zivFile({
        s("0000000 Messprogramm"), s("0010001 ,"), s("0010100 tt.mm.jjjj"), s("0040000 1.0"),
        s("5300002 4711"), s("5300001 100"), s("5356004 17.03.2026"), s("5351130 Heizöl EL"),
        s("5356020 5"), s("5356021 12,1"), s("5356022 20"), s("5356012 180,5"),
        s("5300002 "), s("5300000 4712"), s("5300001 101"), s("5356004 18.03.2026"),
        s("5300002 A12"), s("5300001 102"), s("5356004 19.03.2026"), s("5351130 Erdgas"),
    });
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    leser.ReadZIV(bytes, s("EMDat.txt (ZIV)"));
    ASSERT_EQ(sink.written.size(), 3u);
    EXPECT_TRUE(sink.log.isEmpty()) << sink.log.join(s("\n")).toStdString();

    const TFeuerRec& first = sink.written[0].rec;
    EXPECT_EQ(first.AnlagenID, s("4711"));
    EXPECT_EQ(first.KundenNr, s("100"));
    EXPECT_EQ(first.Emission.Datum, QDateTime(QDate(2026, 3, 17), QTime(0, 0)));
    EXPECT_EQ(first.Emission.Brennstoff, s("HEL"));
    EXPECT_EQ(first.Emission.BrennstoffArtText, s("Ö"));
    EXPECT_DOUBLE_EQ(first.Emission.AT, 180.5);
    // CO from the undiluted value through the air ratio 15.4 / 12.1
    EXPECT_DOUBLE_EQ(first.Emission.COUnverd, 20);
    // 15.4 / 12.1 is about 1.273, so the undiluted 20 gives a CO of about 15.71.
    EXPECT_NEAR(first.Emission.CO, 20 / (15.4 / 12.1), 1e-9);

    // "5300002" empty: "5300000" is the appliance ID; a non-numeric ID becomes "0"
    EXPECT_EQ(sink.written[1].rec.AnlagenID, s("4712"));
    EXPECT_EQ(sink.written[2].rec.AnlagenID, s("0"));
    EXPECT_EQ(sink.written[2].rec.KundenNr, s("102"));
    EXPECT_EQ(sink.written[2].rec.Emission.BrennstoffArtText, s("G"));

    // ECOM: the appliance ID comes under the property number; CO is referenced to the fuel's O2
    sink = RecordingMessdatenSink();
    // The sink was emptied by assignment and is still the object the reader refers to, so the same
    // reader can go on with it. The interface name "Ecom J2KN" is what selects the ECOM rules
    // here.
    leser.ReadZIV(zivFile({s("5300001 815"), s("5351130 Heizöl EL"), s("5356004 01.02.2026"), s("5356020 11"),
                           s("5356022 100"), s("5356026 50")}),
                  s("Ecom J2KN"));
    const TEmissionRec& ecom = onlyEmission(sink);
    EXPECT_EQ(sink.written.front().rec.AnlagenID, s("815"));
    EXPECT_DOUBLE_EQ(ecom.O2Bezug, 3);
    EXPECT_TRUE(ecom.O2BezugGesetzt);
    // With a reference of 3 % and a measured O2 of 11 % the factor is (21 - 3) / (21 - 11) = 1.8,
    // so 100 becomes 180, and below the NOx of 50 becomes 90.
    EXPECT_DOUBLE_EQ(ecom.CO, 180);
    EXPECT_DOUBLE_EQ(ecom.COUnverd, 0);
    EXPECT_DOUBLE_EQ(ecom.NOx, 90);
    // One ppm of NOx counts as 2.054 mg, so 90 ppm are 184.86 mg.
    EXPECT_DOUBLE_EQ(ecom.NOxmg, 90 * 2.054);
}

TEST(MessdatenLeserZiv, ValueRulesOfTheRecord)
{
    // One rule for each case: its extra lines go into an otherwise complete appliance, and the
    // check sees the resulting emission.
    struct Case
    {
        const char* name;
        QStringList lines;
        std::function<void(const TEmissionRec&)> check;
    };
    // Some of the numbers: soot 0, 0 and 1.5 averages 0.5 and rounds to the even 0. Soot 1, 2 and
    // 2 averages 1.67 and gives 2. A draught of 0.5 hPa is 50 Pa, while 5356059 is taken as it is.
    // NOx of 41.08 mg / 2.054 is 20 ppm.
    const std::vector<Case> cases = {
        {"CO in mg when 5356022 is missing", {s("5356089 125")}, [](const TEmissionRec& e) {
             // 125 mg / 1.25 = 100 ppm.
             EXPECT_DOUBLE_EQ(e.CO, 100);
         }},
        {"CO from the alternate key of 5356027", {s("8000070 33")}, [](const TEmissionRec& e) {
             EXPECT_DOUBLE_EQ(e.CO, 33);
         }},
        {"soot with one reading not measured", {s("5356031 1"), s("5356032 -"), s("5356033 2")},
         [](const TEmissionRec& e) {
             // An average needs all three readings. The "-" leaves it and the second reading
             // invalid, not 0, while the other two are kept.
             EXPECT_FALSE(e.Russ.isValid());
             EXPECT_EQ(e.Russ1, QVariant(1));
             EXPECT_FALSE(e.Russ2.isValid());
             EXPECT_EQ(e.Russ3, QVariant(2));
         }},
        {"soot average halves to even", {s("5356031 1"), s("5356032 2"), s("5356033 2")},
         [](const TEmissionRec& e) { EXPECT_EQ(e.Russ, QVariant(2)); }},
        {"soot 0,5 average rounds to even 0", {s("5356031 0"), s("5356032 0"), s("5356033 1,5")},
         [](const TEmissionRec& e) { EXPECT_EQ(e.Russ, QVariant(0)); }},
        {"draught in hPa", {s("5356050 0,5")}, [](const TEmissionRec& e) { EXPECT_EQ(e.Zug, QVariant(50.0)); }},
        {"draught from 5356059", {s("5356050 -"), s("5356059 40")},
         [](const TEmissionRec& e) { EXPECT_EQ(e.Zug, QVariant(40.0)); }},
        {"no draught", {s("5356050 -")}, [](const TEmissionRec& e) { EXPECT_FALSE(e.Zug.isValid()); }},
        {"NOx from mg", {s("5356094 41,08")}, [](const TEmissionRec& e) { EXPECT_NEAR(e.NOx, 20, 1e-9); }},
        {"NOx from the alternate key in ppm", {s("8000205 20")}, [](const TEmissionRec& e) {
             // The other way round: 20 ppm * 2.054 = 41.08 mg.
             EXPECT_NEAR(e.NOxmg, 41.08, 1e-9);
         }},
        {"oil derivatives present", {s("5356034 J")}, [](const TEmissionRec& e) { EXPECT_FALSE(e.Oelfrei); }},
        {"oil derivatives absent", {s("5356034 N")}, [](const TEmissionRec& e) { EXPECT_TRUE(e.Oelfrei); }},
        {"own reference oxygen", {s("8000036 3"), s("5356060 7,5"), s("5356013 60")}, [](const TEmissionRec& e) {
             // The flag tells a reference oxygen given by the file from one that is merely unset.
             EXPECT_TRUE(e.O2BezugGesetzt);
             EXPECT_DOUBLE_EQ(e.Verlust, 7.5);
             EXPECT_DOUBLE_EQ(e.WTT, 60);
         }},
        {"unknown fuel: the CO2 maximum from O2", {s("5351130 Holz"), s("5356020 10,5"), s("5356021 10"),
                                                   s("5356022 50")},
         [](const TEmissionRec& e) {
             // A fuel name the reader does not know is passed on as it stands, with no fuel kind.
             EXPECT_EQ(e.Brennstoff, s("Holz"));
             EXPECT_EQ(e.BrennstoffArtText, QString());
             EXPECT_NEAR(e.CO, 50 / 2.0, 1e-9); // maximum 10 * 21 / 10.5 = 20, air ratio 2
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sink and reader for every case, so that no value of one case can reach the next.
        RecordingMessdatenSink sink;
        TMessdatenLeser leser(sink);
        leser.ReadZIV(zivAppliance(c.lines), s("EMDat.txt (ZIV)"));
        c.check(onlyEmission(sink));
    }
}

TEST(MessdatenLeserZiv, UnreadableRecordsAreLoggedAndSkipped)
{
    // The expected log line names all unreadable fields of a record, joined with "; ". With ECOM
    // the appliance ID in it is 100, because that interface takes the ID from 5300001. An O2 of 21
    // % would make the divisor 21 - 21 zero and is reported as such. The long value has 1,048,576
    // nines and a final "x", and the log names its field without repeating the value.
    const struct
    {
        const char* name;
        QStringList lines;
        const char* schnittstelle;
        const char* logLine;
    } cases[] = {
        {"non-numeric value", {s("5356020 zehn")}, "ZIV", "Anlage-ID: 7, Objekt: 100  - Fehler beim Lesen: Feld 5356020 ist keine gültige Dezimalzahl"},
        {"three non-numeric values", {s("5356012 heiß"), s("5356020 zehn"), s("5356060 1,2,3")}, "ZIV",
         "Anlage-ID: 7, Objekt: 100  - Fehler beim Lesen: Feld 5356012 ist keine gültige Dezimalzahl; Feld 5356020 ist "
         "keine gültige Dezimalzahl; Feld 5356060 ist keine gültige Dezimalzahl"},
        {"an unreadable date and a number", {s("5356004 31.02.2026"), s("5356021 viel")}, "ZIV",
         "Anlage-ID: 7, Objekt: 100  - Fehler beim Lesen: Feld 5356004: ist kein gültiges Datum; Feld 5356021 ist keine "
         "gültige Dezimalzahl"},
        {"unreadable date", {s("5356004 31.02.2026")}, "ZIV", "Anlage-ID: 7, Objekt: 100  - Fehler beim Lesen: Feld 5356004: ist kein gültiges Datum"},
        {"O2 of 21 with ECOM", {s("5356020 21"), s("5356022 10")}, "ECOM", "Anlage-ID: 100, Objekt: 100  - Fehler beim Lesen: Division durch Null (O2 von 21 %)"},
        {"reference O2 of 21", {s("8000036 21"), s("5356021 10"), s("5356089 125"), s("5351130 Heizöl EL")}, "ZIV",
         "Anlage-ID: 7, Objekt: 100  - Fehler beim Lesen: Division durch Null (O2 von 21 %)"},
        {"a line of 1 MB", {s("5356012 ") + QString(1 << 20, QLatin1Char('9')) + s("x")}, "ZIV",
         "Anlage-ID: 7, Objekt: 100  - Fehler beim Lesen: Feld 5356012 ist keine gültige Dezimalzahl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessdatenSink sink;
        TMessdatenLeser leser(sink);
        // The broken appliance between two good ones: only it is skipped.
        QByteArray bytes = zivAppliance(c.lines);
        // A good appliance follows the broken one in the same file, so exactly one record, number
        // 101, must arrive.
        bytes += zivFile({s("5300000 8"), s("5300001 101"), s("5356004 18.03.2026")});
        leser.ReadZIV(bytes, s(c.schnittstelle));
        ASSERT_EQ(sink.written.size(), 1u);
        EXPECT_EQ(sink.written.front().rec.KundenNr, s("101"));
        // Comparing the whole list also proves that there is just one message per broken record.
        EXPECT_EQ(sink.log, QStringList{s(c.logLine)});
    }
}

TEST(MessdatenLeserZiv, HeaderAloneHoldsNoMeasurement)
{
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    leser.ReadZIV(zivFile(kZivHeaderOnly), s("ZIV"));
    // Without an appliance there is neither a record nor a message: an empty export is no error.
    EXPECT_TRUE(sink.written.empty());
    EXPECT_TRUE(sink.log.isEmpty());
}

TEST(MessdatenLeserZiv, RecordCutShortKeepsWhatItHas)
{
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    QByteArray bytes = zivAppliance({s("5356020 5")});
    // The file ends in the middle of the date and without a line end. The last line is still read,
    // "18.0" fails as a date, and the message can name ID 8 and property 101 from the lines before
    // it. The complete appliance in front of it is kept.
    bytes += "5300000 8\r\n5300001 101\r\n5356004 18.0";
    leser.ReadZIV(bytes, s("ZIV"));
    ASSERT_EQ(sink.written.size(), 1u);
    EXPECT_EQ(sink.log, QStringList{s("Anlage-ID: 8, Objekt: 101  - Fehler beim Lesen: Feld 5356004: ist kein gültiges Datum")});
}

namespace {

// The two fireplaces differ on purpose in units and completeness: the first has a time, a
// reference oxygen and CO in mg, the second has none of the first two and a CO unit that is not
// converted. The text starts right after the opening bracket, because an XML declaration must be
// the very first thing in a file. BadFilesAndValues counts on its line numbers, so an added line
// changes the expected message.
const char* const kXmlTwoFireplaces = R"(<?xml version="1.0" encoding="UTF-8"?>
<Export>
  <Instrument Name="Messgerät"/>
  <CUSTOMER CustomerId="100">
    <Fireplace FireplaceNumber="4711">
      <Fuel Name="Heizöl"><O2Ref>3.0</O2Ref></Fuel>
      <OilGasMeasurement>
        <Date>2026-03-17</Date><Time>10:15:30</Time>
        <O2>4.5</O2><CO2>12.5</CO2>
        <CO_Norm Unit="UNIT_MG_M3">125</CO_Norm>
        <NOx_Norm Unit="UNIT_PPM">40</NOx_Norm>
        <Soot_1>1</Soot_1><Soot_2>x</Soot_2><SootAvg>1</SootAvg>
        <T_Air>20.5</T_Air><T_Flue>160</T_Flue><Q_Flue>6.5</Q_Flue>
        <P_Draft Unit="UNIT_HPA">0.3</P_Draft>
        <T_Boiler Unit="UNIT_DEG_C">65</T_Boiler>
        <OilDeriv>false</OilDeriv>
      </OilGasMeasurement>
    </Fireplace>
    <Fireplace FireplaceNumber="4712">
      <Fuel/>
      <SolidMeasurement>
        <Date>2026-03-18</Date>
        <NOx_Norm Unit="UNIT_MG_M3">20.54</NOx_Norm>
        <CO_Norm Unit="UNIT_VOL">5</CO_Norm>
        <P_Draft Unit="UNIT_PA">12</P_Draft>
        <OilDeriv>true</OilDeriv>
      </SolidMeasurement>
    </Fireplace>
  </CUSTOMER>
</Export>
)";

} // namespace

TEST(MessdatenLeserXml, TwoFireplacesUnderOneCustomer)
{
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    leser.ReadXML(kXmlTwoFireplaces);
    ASSERT_EQ(sink.written.size(), 2u) << sink.log.join(s("\n")).toStdString();
    EXPECT_TRUE(sink.log.isEmpty());

    const TFeuerRec& a = sink.written[0].rec;
    EXPECT_EQ(a.KundenNr, s("100"));
    EXPECT_EQ(a.AnlagenID, s("4711"));
    // The FireplaceNumber fills both the ID and the appliance number.
    EXPECT_EQ(a.AnlagenNummer, s("4711"));
    EXPECT_EQ(a.Emission.Datum, QDateTime(QDate(2026, 3, 17), QTime(10, 15, 30)));
    EXPECT_DOUBLE_EQ(a.Emission.O2Bezug, 3);
    EXPECT_TRUE(a.Emission.O2BezugGesetzt);
    EXPECT_DOUBLE_EQ(a.Emission.O2, 4.5);
    EXPECT_DOUBLE_EQ(a.Emission.CO2, 12.5);
    // 125 mg / 1.25 = 100 ppm. The NOx on the next line is in ppm already and stays 40.
    EXPECT_DOUBLE_EQ(a.Emission.CO, 100);
    EXPECT_DOUBLE_EQ(a.Emission.NOx, 40);
    EXPECT_EQ(a.Emission.Russ1, QVariant(1));
    // The "x" makes this one reading invalid without making the measurement unreadable.
    EXPECT_FALSE(a.Emission.Russ2.isValid());
    // Taken from SootAvg: with the second reading missing it could not come from the single ones.
    EXPECT_EQ(a.Emission.Russ, QVariant(1));
    EXPECT_DOUBLE_EQ(a.Emission.VT, 20.5);
    EXPECT_DOUBLE_EQ(a.Emission.AT, 160);
    EXPECT_DOUBLE_EQ(a.Emission.Verlust, 6.5);
    // 0.3 hPa * 100 = 30 Pa.
    EXPECT_DOUBLE_EQ(a.Emission.Zug.toDouble(), 30);
    EXPECT_DOUBLE_EQ(a.Emission.WTT, 65);
    // The meaning is turned round: OilDeriv false means free of oil, and true in the second
    // measurement gives false.
    EXPECT_TRUE(a.Emission.Oelfrei);

    // The second appliance keeps the customer's number and nothing of the first measurement.
    const TFeuerRec& b = sink.written[1].rec;
    EXPECT_EQ(b.KundenNr, s("100"));
    EXPECT_EQ(b.AnlagenID, s("4712"));
    // A date without a time is midnight.
    EXPECT_EQ(b.Emission.Datum, QDateTime(QDate(2026, 3, 18), QTime(0, 0)));
    // The empty Fuel element gives no reference oxygen, and the 3.0 of the first fireplace must
    // not be carried over.
    EXPECT_FALSE(b.Emission.O2BezugGesetzt);
    // 20.54 mg / 2.054 = 10 ppm.
    EXPECT_DOUBLE_EQ(b.Emission.NOx, 10);
    // The value 5 has the unit UNIT_VOL, which is neither ppm nor mg, so the CO stays 0.
    EXPECT_DOUBLE_EQ(b.Emission.CO, 0);
    EXPECT_DOUBLE_EQ(b.Emission.Zug.toDouble(), 12);
    EXPECT_FALSE(b.Emission.Oelfrei);

    // A second file read by the same reader starts clean.
    leser.ReadXML(R"(<Export><Customer CustomerId="200"/></Export>)");
    // The sink still holds the two earlier records. A customer without a fireplace makes a record
    // of its own with just the number, and the element is found as "Customer" as well as
    // "CUSTOMER".
    ASSERT_EQ(sink.written.size(), 3u);
    EXPECT_EQ(sink.written[2].rec.KundenNr, s("200"));
    EXPECT_TRUE(sink.written[2].rec.AnlagenID.isEmpty());
    EXPECT_FALSE(sink.written[2].rec.Emission.Datum.isValid());
}

TEST(MessdatenLeserXml, BadFilesAndValues)
{
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    QByteArray broken = kXmlTwoFireplaces;
    broken.replace("</SolidMeasurement>", "</Solid>");
    try {
        leser.ReadXML(broken);
        ADD_FAILURE() << "no error";
    } catch (const ERuVexaError& e) {
        // Just the beginning is compared, up to the line number; the rest of the message is left
        // open.
        EXPECT_TRUE(e.message().startsWith(s("Die XML-Datei ist fehlerhaft (Zeile 27,"))) << e.message().toStdString();
    }
    // The first fireplace is complete before the error, yet it is not written either: a malformed
    // file leaves no part of itself in the sink.
    EXPECT_TRUE(sink.written.empty());

    // A date that does not fit and an unreadable number skip only their measurement.
    QByteArray badValues = kXmlTwoFireplaces;
    // Both bad values are in the first fireplace. The log names the date alone, so in XML the
    // first error ends the measurement, unlike ZIV, where the errors are collected.
    badValues.replace("2026-03-17", "17.03.2026");
    badValues.replace("<T_Flue>160<", "<T_Flue>1,6,0<");
    leser.ReadXML(badValues);
    ASSERT_EQ(sink.written.size(), 1u);
    EXPECT_EQ(sink.written[0].rec.AnlagenID, s("4712"));
    EXPECT_EQ(sink.log, QStringList{s("Anlage-ID: 4711, Objekt: 100  - Fehler beim Lesen: \"17.03.2026\" ist kein gültiges Datum")});
}

namespace {

// The same line ends and encoding as for ZIV, with semicolons between the columns.
QByteArray csvFile(const QStringList& lines)
{
    return CodePage::toWindows1252(lines.join(s("\r\n")) + s("\r\n"));
}

} // namespace

TEST(MessdatenLeserCsv, RowsByHeaderName)
{
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    // Columns are found by name whatever the case of the letters, as the mix of "KundenNr" and
    // "DATUM" shows. Of the four rows the first two are readable, the third has an empty date and
    // the fourth a day that does not exist.
    leser.ReadCSV(csvFile({s("KundenNr;KesselNr;DATUM;AT;VT;CO2;O2;COMG;CO;NOXMG;RUSSZAHL;RUSSZAHL1;RUSSZAHL2;"
                             "RUSSZAHL3;ZUG;OELDERIVATE;NENNLEISTUNG_MAX;BRENNSTOFFTYP;BAUJAHR;Strasse;HausNr;Notiz"),
                           s("100;1;17.03.2026;180,5;20;12,1;4,5;250;;41,08;;1;;2;12,5;Nein;24,5;201;1940;Hauptstraße;"
                             "3a;Kessel im Keller  "),
                           s("101;2;18.03.2026 09:30;;;;;250;90;;2;;;;;Ja;x;abc;;;;"),
                           s("102;3;;;;;;;;;;;;;;;;;;;;"),
                           s("103;4;31.02.2026;;;;;;;;;;;;;;;;;;;")}),
                  4);
    ASSERT_EQ(sink.written.size(), 2u);
    EXPECT_EQ(sink.log, QStringList({s("Objektnr: 102 - Fehler beim Lesen: '' ist kein gültiges Datum"),
                                     s("Objektnr: 103 - Fehler beim Lesen: '31.02.2026' ist kein gültiges Datum")}));
    const TFeuerRec& a = sink.written[0].rec;
    // The layout number given to ReadCSV is handed on to the sink with the record.
    EXPECT_EQ(sink.written[0].layout, 4);
    EXPECT_EQ(a.KundenNr, s("100"));
    EXPECT_EQ(a.KesselNr, s("1"));
    EXPECT_EQ(a.Strasse, s("Hauptstraße"));
    EXPECT_EQ(a.HausNr, s("3a"));
    // The blanks at the end of the cell are cut off.
    EXPECT_EQ(a.Notiz, s("Kessel im Keller"));
    EXPECT_DOUBLE_EQ(a.NennleistungMax, 24.5);
    EXPECT_EQ(a.BrennstoffTyp, 201);
    EXPECT_EQ(a.Baujahr, 1940);
    EXPECT_EQ(a.Emission.Datum, QDateTime(QDate(2026, 3, 17), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(a.Emission.AT, 180.5);
    // The CO cell is empty, so COMG is used: 250 / 1.25 = 200.
    EXPECT_DOUBLE_EQ(a.Emission.CO, 200);
    // 41.08 / 2.054 = 20.
    EXPECT_NEAR(a.Emission.NOx, 20, 1e-9);
    // RUSSZAHL is empty and the second reading is missing, so there is no average.
    EXPECT_FALSE(a.Emission.Russ.isValid());
    EXPECT_EQ(a.Emission.Russ1, QVariant(1));
    EXPECT_FALSE(a.Emission.Russ2.isValid());
    EXPECT_EQ(a.Emission.Russ3, QVariant(2));
    EXPECT_EQ(a.Emission.Zug, QVariant(12.5));
    EXPECT_TRUE(a.Emission.Oelfrei);

    const TFeuerRec& b = sink.written[1].rec;
    EXPECT_EQ(b.Emission.Datum, QDateTime(QDate(2026, 3, 18), QTime(9, 30)));
    // Both cells are filled here. The CO of 90 is used, not the 200 that the 250 mg would give.
    EXPECT_DOUBLE_EQ(b.Emission.CO, 90);
    EXPECT_EQ(b.Emission.Russ, QVariant(2));
    // An empty ZUG cell gives a valid 0, whereas a ZIV record without a draught leaves the value
    // invalid.
    EXPECT_EQ(b.Emission.Zug, QVariant(0.0));
    EXPECT_FALSE(b.Emission.Oelfrei);
    // The "x" for the output and the "abc" for the fuel type count as 0 and do not cost the row,
    // other than a bad date.
    EXPECT_DOUBLE_EQ(b.NennleistungMax, 0);
    EXPECT_EQ(b.BrennstoffTyp, 0);
}

TEST(MessdatenLeserCsv, FileWithoutHeaderIsRefused)
{
    RecordingMessdatenSink sink;
    TMessdatenLeser leser(sink);
    // An empty file, rows of a single column, and a data row in the place of the header: none has
    // a KUNDENNR column, so all three are refused with the same message.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("100\r\n101\r\n"), QByteArray("100;1;17.03.2026\r\n")}) {
        try {
            leser.ReadCSV(bytes, 4);
            ADD_FAILURE();
        } catch (const ERuVexaError& e) {
            EXPECT_EQ(e.message(), s("Die CSV-Datei hat keine Kopfzeile mit der Spalte KUNDENNR."));
        }
    }
    EXPECT_TRUE(sink.written.empty());

    // Appliance numbers only: no date needed.
    leser.ReadCSV(csvFile({s("KUNDENNR;KESSELNR;ANLAGENNUMMER"), s("100;1;AT-4711")}), 3);
    ASSERT_EQ(sink.written.size(), 1u);
    // This is layout 3. With layout 4 a row without a date was logged and skipped.
    EXPECT_EQ(sink.written[0].rec.AnlagenNummer, s("AT-4711"));
    EXPECT_TRUE(sink.log.isEmpty());
}

TEST(MessdatenLeserCsv, FuelCodes)
{
    EXPECT_EQ(TMessdatenLeser::BrennstoffFuerCode(201), s("HEL"));
    EXPECT_EQ(TMessdatenLeser::BrennstoffFuerCode(302), s("Fl.Gas"));
    // Code 110 has no fuel name and gives an empty text, so a caller has to expect that.
    EXPECT_EQ(TMessdatenLeser::BrennstoffFuerCode(110), QString());
    EXPECT_EQ(TMessdatenLeser::BrennstoffArtText(2), s("Ö"));
    // Halves go to the even neighbour: 2.5 down to 2, 3.5 up to 4. Ordinary rounding would make 3
    // of the first.
    EXPECT_EQ(TMessdatenLeser::RoundHalfEven(2.5), 2);
    EXPECT_EQ(TMessdatenLeser::RoundHalfEven(3.5), 4);
}
