// Measurement files of every kind imported end to end into a real database: the program's readers
// behind the import module, the rows checked by SQL.
#include "appliances/data/DatenMessdatenImportLeser.h"
#include "appliances/tests/MessdatenImportFixture.h"
#include "platform/core/CodePage.h"

#include <QFile>

namespace {

class MessdatenDateiTest : public MessdatenImportTest
{
public:
    void SetUp() override
    {
        MessdatenImportTest::SetUp();
        dm->SetLeser(std::make_unique<TMessdatenImportLeser>());
    }

    QString datei(const QString& name, const QByteArray& bytes)
    {
        const QString path = tempDir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray ansi(const QStringList& lines) { return CodePage::toWindows1252(lines.join(s("\r\n")) + s("\r\n")); }

    void run(int typ, const QString& file = {}, const QString& schnittstelle = {})
    {
        TMessParams p = params(typ);
        p.Datei = file;
        p.Schnittstelle = schnittstelle;
        ASSERT_TRUE(dm->SetImportParams(p));
        dm->RunImport();
    }
    int measurements() { return countInRun(s("SELECT COUNT(*) FROM EMISSION")); }
    int appliances() { return countInRun(s("SELECT COUNT(*) FROM FEUERSTAETTE")); }
    QVariantList row(const char* objekt, const char* feuerstaette, const char* columns)
    {
        return inRun(QStringLiteral("SELECT %1 FROM EMISSION WHERE OBJEKT='%2' AND FEUERSTAETTE='%3' ORDER BY DATUM")
                         .arg(QString::fromLatin1(columns), QString::fromLatin1(objekt), QString::fromLatin1(feuerstaette)));
    }
};

const QStringList kZivHeader = {QStringLiteral("0000000 Messprogramm"), QStringLiteral("0010001 ,"),
                                QStringLiteral("0010100 tt.mm.jjjj"), QStringLiteral("0040000 1.0")};

} // namespace

TEST_F(MessdatenDateiTest, ZivFileWithHeaderAndThreeAppliances)
{
    datei(s("EMDat.txt"),
          ansi(kZivHeader + QStringList{
                                s("5300002 2001"), s("5300001 00123"), s("5356004 05.03.2024"), s("5351130 Heizöl EL"),
                                s("5356020 5"), s("5356021 12,1"), s("5356089 125"), s("5356031 1"), s("5356032 -"),
                                s("5356033 2"), s("5356050 0,5"), s("5356034 N"),
                                // "5300002" empty: the appliance ID is that of "5300000"
                                s("5300002 "), s("5300000 2013"), s("5300001 4711"), s("5356004 06.03.2024"),
                                s("5356031 1"), s("5356032 2"), s("5356033 2"), s("5356050 -"), s("5356059 40"),
                                // not a number: the property alone decides (it has one appliance)
                                s("5300002 X1"), s("5300001 00123"), s("5356004 07.03.2024"), s("5356022 30"),
                                s("5356034 J"),
                            }));
    run(0);
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join(s("\n")).toStdString();
    EXPECT_EQ(measurements(), 3);
    EXPECT_EQ(row("00123", "1", "EM_CO, RUSS1, RUSS3, EM_DRUCK, OELFREIHEIT"),
              (QVariantList{100.0, 1, 2, 50.0, s("J")}));
    EXPECT_EQ(row("4711", "77", "EM_RUSSZAHL, EM_DRUCK"), (QVariantList{2, 40.0}));
    EXPECT_EQ(inRun(s("SELECT EM_COUNVERD, OELFREIHEIT FROM EMISSION WHERE OBJEKT='00123' AND DATUM='2024-03-07'")),
              (QVariantList{30.0, s("N")}));
    EXPECT_EQ(picker->calls, 0);
    // The same file again writes nothing.
    run(0);
    EXPECT_EQ(measurements(), 3);
}

TEST_F(MessdatenDateiTest, EcomDeviceProgramDeliversReferencedValues)
{
    execute("UPDATE MESSGERAET SET KONSTANTEN='[Bezeichnungen]\nGeräteöl=Testöl\n[Brennstoff Testöl]\nName=Testöl\n"
            "Typ=2\nCO2Max=15,4\nO2Bezug=3\n' WHERE ID=4001");
    const QString ziv = datei(s("ecom.txt"), ansi({s("5300001 00123"), s("5356004 12.03.2024"), s("5351130 Geräteöl"),
                                                   s("5356020 11"), s("5356022 100"), s("5356026 50")}));
    // A device program entry without ".exe" is the ZIV file itself.
    SetProgramSetting(s("TREIBER_MESSGERAET1"), ziv);
    run(6, {}, s("ECOM J2KN"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s("|")).toStdString();
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join(s("\n")).toStdString();
    EXPECT_EQ(row("00123", "1", "EM_CO, EM_NOX, O2_BEZUG"), (QVariantList{180.0, 90.0, 3.0}));
}

TEST_F(MessdatenDateiTest, XmlFileWithTwoFireplacesUnderOneCustomer)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Export><Instrument/>
  <Customer CustomerId="4711">
    <Fireplace FireplaceNumber="2011"><Fuel><O2Ref>3.0</O2Ref></Fuel>
      <OilGasMeasurement><Date>2024-04-02</Date><Time>09:30:00</Time><O2>4.5</O2><CO2>12.5</CO2>
        <CO_Norm Unit="UNIT_MG_M3">125</CO_Norm><P_Draft Unit="UNIT_HPA">0.3</P_Draft><OilDeriv>false</OilDeriv>
      </OilGasMeasurement></Fireplace>
    <Fireplace FireplaceNumber="2012"><Fuel/>
      <OilGasMeasurement><Date>2024-04-02</Date><Time>10:00:00</Time><NOx_Norm Unit="UNIT_PPM">40</NOx_Norm>
      </OilGasMeasurement></Fireplace>
  </Customer>
</Export>
)";
    run(1, s("\"") + datei(s("zwei.xml"), xml) + s("\""));
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join(s("\n")).toStdString();
    EXPECT_EQ(measurements(), 2);
    EXPECT_EQ(row("4711", "A", "EM_CO, EM_DRUCK, O2_BEZUG, OELFREIHEIT"), (QVariantList{100.0, 30.0, 3.0, s("J")}));
    EXPECT_EQ(row("4711", "B", "EM_NOX, O2_BEZUG, DATUM"),
              (QVariantList{40.0, QVariant(), QDateTime(QDate(2024, 4, 2), QTime(10, 0))}));

    // A second file in the same window writes only its own measurement.
    run(1, datei(s("eine.xml"), R"(<Export><Customer CustomerId="00123"><Fireplace FireplaceNumber="2001">
        <SolidMeasurement><Date>2024-04-03</Date></SolidMeasurement></Fireplace></Customer></Export>)"));
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join(s("\n")).toStdString();
    EXPECT_EQ(measurements(), 3);
    EXPECT_EQ(row("00123", "1", "EM_CO, EM_NOX, O2_BEZUG"), (QVariantList{0.0, QVariant(), QVariant()}));
}

TEST_F(MessdatenDateiTest, XmlSecondFireplaceIsCheckedAgainstItsCustomer)
{
    // The second fireplace's ID belongs to another property: the customer's number still stands, so the
    // appliance is not taken by its ID; the property's appliances do not answer either, so the user is
    // asked (and cancels).
    run(1, datei(s("fremd.xml"), R"(<Export><Customer CustomerId="4711">
        <Fireplace FireplaceNumber="2011"><OilGasMeasurement><Date>2024-05-02</Date></OilGasMeasurement></Fireplace>
        <Fireplace FireplaceNumber="2001"><OilGasMeasurement><Date>2024-05-02</Date></OilGasMeasurement></Fireplace>
        </Customer></Export>)"));
    EXPECT_EQ(picker->calls, 1);
    EXPECT_EQ(picker->gefragtKunde, s("4711"));
    EXPECT_EQ(measurements(), 1);
    EXPECT_EQ(countInRun(s("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT='00123'")), 0);
}

TEST_F(MessdatenDateiTest, CsvLayouts)
{
    // 3: appliance numbers only
    run(3, datei(s("nummern.csv"), ansi({s("KUNDENNR;KESSELNR;ANLAGENNUMMER"), s("4711;B;AT-4712"), s("999;1;AT-1")})));
    EXPECT_EQ(inRun(s("SELECT ANLAGENNUMMER FROM FEUERSTAETTE WHERE ID=2012")), QVariantList{s("AT-4712")});
    EXPECT_EQ(logLines(), QStringList{s("Anlage nicht gefunden:  Objekt: 999   AnlagenID:    Datum:")});
    EXPECT_EQ(measurements(), 0);

    // 4: measurements of known appliances
    run(4, datei(s("messdaten.csv"),
                 ansi({s("KUNDENNR;KESSELNR;ANLAGENNUMMER;DATUM;AT;CO2;O2;COMG;NOX;RUSSZAHL;ZUG;OELDERIVATE"),
                       s("123;1;;10.06.2024;170,5;12,5;4;250;40;1;15;Nein"),
                       s("4711;ZZ;;10.06.2024;170;;;;;;;Nein")})));
    EXPECT_EQ(measurements(), 1);
    EXPECT_EQ(row("00123", "1", "EM_ABGASTEMP, EM_CO2, EM_CO, EM_NOX, EM_RUSSZAHL, EM_DRUCK, OELFREIHEIT"),
              (QVariantList{170.5, 12.5, 200.0, 40.0, 1, 15.0, s("J")}));
    EXPECT_EQ(logLines(), QStringList{s("Anlage nicht gefunden:  Objekt: 4711   AnlagenID:    Datum:10.06.2024")});

    // 5: appliance rows created with their measurement; an unknown property is skipped silently
    run(5, datei(s("anlagen.csv"),
                 ansi({s("KUNDENNR;STRASSE;HausNr;KESSELNR;KESSELHERSTELLER;NENNLEISTUNG_MAX;BRENNSTOFFART;"
                         "BRENNSTOFFTYP;BAUJAHR;NOTIZ;DATUM;AT;CO"),
                       s("555;Ringweg;12;N1;Vaillant;24,5;2;201;1940;neu;11.06.2024;160;10"),
                       s("555;Ringweg;12;N2;;;3;301;1995;;11.06.2024;150;5"),
                       s("888;;;N1;;;2;201;2000;;11.06.2024;150;5")})));
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join(s("\n")).toStdString();
    EXPECT_EQ(inRun(s("SELECT KESSELHERSTELLER, NENNLEISTUNG_MAX, BRENNSTOFFART, BRENNSTOFF, W_BAUJAHR, NOTIZ "
                      "FROM FEUERSTAETTE WHERE OBJEKT='555' AND BEZEICHNUNG='N1'")),
              (QVariantList{s("Vaillant"), 24.5, s("Ö"), s("HEL"), QVariant(), s("neu")}));
    EXPECT_EQ(inRun(s("SELECT BRENNSTOFF, W_BAUJAHR FROM FEUERSTAETTE WHERE OBJEKT='555' AND BEZEICHNUNG='N2'")),
              (QVariantList{s("Erdgas"), 1995}));
    EXPECT_EQ(countInRun(s("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT='555'")), 2);
    EXPECT_EQ(countInRun(s("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT='888'")), 0);
}

TEST_F(MessdatenDateiTest, BadFilesWriteNothingHalf)
{
    const int before = measurements();
    struct Case
    {
        const char* name;
        int typ;
        QByteArray bytes;
        const char* box;     // the message of the run, empty when none
        const char* logLine; // the line of the log, empty when none
        int written;
    };
    const std::vector<Case> cases = {
        {"ZIV value not a number", 0,
         ansi({s("5300002 2001"), s("5356004 08.03.2024"), s("5356020 fünf"), s("5300002 2013"),
               s("5356004 08.03.2024")}),
         "", "Anlage-ID: 2001, Objekt: 2001  - Fehler beim Lesen: Feld 5356020 ist keine gültige Dezimalzahl", 1},
        {"ZIV line of 1 MB", 0,
         ansi({s("5300002 2001"), s("5356004 09.03.2024"), s("5356012 ") + QString(1 << 20, QLatin1Char('7')) + s(",5,")}),
         "", "Anlage-ID: 2001, Objekt: 2001  - Fehler beim Lesen: Feld 5356012 ist keine gültige Dezimalzahl", 0},
        {"ZIV record cut short", 0, QByteArray("5300002 2001\r\n5356004 10.0"), "",
         "Anlage-ID: 2001, Objekt: 2001  - Fehler beim Lesen: Feld 5356004: ist kein gültiges Datum", 0},
        {"broken XML", 1,
         R"(<Export><Customer CustomerId="4711"><Fireplace FireplaceNumber="2011"><OilGasMeasurement>
            <Date>2024-04-09</Date></OilGasMeasurement></Fireplace><Fireplace></Customer></Export>)",
         "Die XML-Datei ist fehlerhaft (Zeile 2, ", "", 0},
        {"CSV without header", 4, QByteArray(), "Die CSV-Datei hat keine Kopfzeile mit der Spalte KUNDENNR.", "", 0},
    };
    int expected = before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        if (c.typ == 0)
            datei(s("EMDat.txt"), c.bytes);
        run(c.typ, c.typ == 0 ? QString() : datei(s("kaputt.dat"), c.bytes));
        expected += c.written;
        EXPECT_EQ(measurements(), expected);
        EXPECT_EQ(logLines(), *c.logLine ? QStringList{s(c.logLine)} : QStringList());
        if (*c.box)
            EXPECT_TRUE(!boxes.isEmpty() && boxes.first().startsWith(s(c.box))) << boxes.join(s("|")).toStdString();
    }
}
