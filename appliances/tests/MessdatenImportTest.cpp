/*
 * Runs measurement records through the import module and checks the rows, log lines and message
 * boxes they leave. A run starts with SetImportParams, then records go through write(), which
 * takes property number, appliance ID, date and an optional lambda for further fields of the
 * import record. Results are read back with inRun() and countInRun(), which see the rows of the
 * unfinished run, while committed() shows what other users see. The property and appliance are
 * found from the record itself; where that fails the picker is asked, and its scripted answer
 * decides.
 */
#include "appliances/emission/TCAEmission.h"
#include "appliances/tests/MessdatenImportFixture.h"
#include "foundation/data/NamedFields.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/StatementCount.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QFile>
#include <cstdint>

namespace {

struct MatchCase
{
    const char* name;
    const char* kunde;
    const char* anlagenID;
    const char* anlagenNummer;
    const char* brennstoff;
    const char* objekt; // expected property and appliance of the written measurement
    const char* kessel;
};

} // namespace

TEST_F(MessdatenImportTest, MatchesEveryMeasurementToItsAppliance)
{
    // Appliance 2001 is 00123/1, and 4711 has several appliances. A contradicting number of three
    // characters (555) leaves the ID in force; 4711 against the same ID overrides it, and the
    // outside number X-9 then leads to 4711/A. An ID such as 77 also finds the appliance of that
    // designation within the property.
    const MatchCase cases[] = {
        {"ID without property number", "", "2001", "", "", "00123", "1"},
        {"ID with property number 1", "1", "2001", "", "", "00123", "1"},
        {"ID with the right number", "00123", "2001", "", "", "00123", "1"},
        {"ID with a short contradicting number", "555", "2001", "", "", "00123", "1"},
        {"contradicting number searches by number", "4711", "2001", "X-9", "", "4711", "A"},
        {"one appliance, leading zeros", "123", "0", "", "", "00123", "1"},
        {"designation equals the ID", "4711", "77", "", "", "4711", "77"},
        {"designation equals the appliance number", "4711", "", "B", "", "4711", "B"},
        {"outside appliance number", "4711", "", "X-9", "", "4711", "A"},
        {"fuel", "4711", "", "", "Erdgas", "4711", "B"},
    };
    ASSERT_TRUE(dm->SetImportParams(params()));
    int day = 1;
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A day of its own for each case keeps the query below to one row. It also keeps the
        // records apart: ID 2001 leads to 00123/1 in four cases, and a repeat on the same day
        // would count as already taken over.
        const QDateTime datum = at(3, day++);
        write(QString::fromUtf8(c.kunde), QString::fromUtf8(c.anlagenID), datum, [&](TFeuerRec& r) {
            r.AnlagenNummer = QString::fromUtf8(c.anlagenNummer);
            r.Emission.Brennstoff = QString::fromUtf8(c.brennstoff);
        });
        EXPECT_EQ(inRun(QStringLiteral("SELECT OBJEKT, FEUERSTAETTE FROM EMISSION WHERE DATUM = '%1'")
                            .arg(datum.toString(QStringLiteral("yyyy-MM-dd hh:mm")))),
                  (QVariantList{QString::fromUtf8(c.objekt), QString::fromUtf8(c.kessel)}));
    }
    EXPECT_EQ(picker->calls, 0);
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join(u'\n').toStdString();
    // The list of the run shows exactly what it wrote.
    dm->TAMaster->FetchAll();
    EXPECT_EQ(dm->TAMaster->RecordCount(), int(std::size(cases)));
}

// FindObjekt gets the number by reference and, on a hit, replaces it with the stored spelling and
// fills the address fields of ImportRec. Street and house number, when given, must agree with the
// stored ones as well, so the right number at the wrong street is no hit.
TEST_F(MessdatenImportTest, FindsPropertiesByNumberStreetAndHouseNumber)
{
    // The address comparison ignores case, blanks and the difference between ß and ss: "Haupt
    // strasse", "5 A" matches the stored Hauptstraße 5a, while house number 6 does not. The number
    // must agree as a whole apart from leading zeros, so 12 does not find 00123.
    struct Case
    {
        const char* nummer;
        const char* strasse;
        const char* hausNr;
        bool found;
    } cases[] = {
        {"123", "", "", true},
        {"000123", "", "", true},
        {"12", "", "", false},
        {"123", "Haupt strasse", "5 A", true},
        {"123", "HAUPTSTRASSE", "5a", true},
        {"123", "Hauptstraße", "6", false},
        {"123", "Ringweg", "5a", false},
        {"4711", "ringweg", "12", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nummer + std::string(" ") + c.strasse);
        QString nummer = QString::fromUtf8(c.nummer);
        // Emptied first, so that a TitelName left by the previous hit cannot pass for one found
        // now.
        dm->ClearImportRecord();
        EXPECT_EQ(dm->FindObjekt(nummer, QString::fromUtf8(c.strasse), QString::fromUtf8(c.hausNr)), c.found);
        if (c.found) {
            EXPECT_TRUE(nummer == QLatin1String("00123") || nummer == QLatin1String("4711"));
            EXPECT_FALSE(dm->ImportRec.TitelName.isEmpty());
        }
    }
    QString nummer = QStringLiteral("0123");
    ASSERT_TRUE(dm->FindObjekt(nummer, QString(), QString()));
    EXPECT_EQ(nummer, "00123");
    EXPECT_EQ(dm->ImportRec.Strasse, "Hauptstraße");
    EXPECT_EQ(dm->ImportRec.HausNr, "5a");
    EXPECT_EQ(dm->ImportRec.TitelName, "Anna Huber");
}

// The picker runs only when the record leaves the choice open. Its answer names the kind of
// choice, the property and the appliance; the three outcomes tested are an existing appliance, a
// new one and a cancel.
TEST_F(MessdatenImportTest, AsksThePickerWhenNoApplianceAnswers)
{
    ASSERT_TRUE(dm->SetImportParams(params()));
    // Several appliances, nothing names one: the user chooses "4711"/"B".
    picker->antwort = {IFeuerstaettePicker::Vorhanden, QStringLiteral("4711"), QStringLiteral("B")};
    write(QStringLiteral("4711"), QString(), at(4, 1));
    EXPECT_EQ(picker->calls, 1);
    EXPECT_EQ(picker->gefragtKunde, "4711");
    EXPECT_EQ(inRun(QStringLiteral("SELECT OBJEKT, FEUERSTAETTE FROM EMISSION")),
              (QVariantList{QStringLiteral("4711"), QStringLiteral("B")}));

    // A property without appliances: a new appliance with the fuel of the record.
    picker->antwort = {IFeuerstaettePicker::Neu, QStringLiteral("555"), QStringLiteral("N1")};
    write(QStringLiteral("555"), QString(), at(4, 2), [](TFeuerRec& r) {
        r.Emission.Brennstoff = QStringLiteral("Erdgas");
        r.Emission.BrennstoffArtText = QStringLiteral("G");
    });
    EXPECT_EQ(inRun(QStringLiteral("SELECT BRENNSTOFF, BRENNSTOFFART, PRUEFPFLICHT, PRUEFBAR FROM FEUERSTAETTE "
                                   "WHERE OBJEKT = '555' AND BEZEICHNUNG = 'N1'")),
              (QVariantList{QStringLiteral("Erdgas"), QStringLiteral("G"), QStringLiteral("J"), QStringLiteral("J")}));
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT = '555' AND FEUERSTAETTE = 'N1'")),
              1);

    // A number that is taken: the appliance is stored as "M1".
    picker->antwort = {IFeuerstaettePicker::Neu, QStringLiteral("4711"), QStringLiteral("A")};
    write(QStringLiteral("4711"), QString(), at(4, 3));
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT = '4711' AND FEUERSTAETTE = 'M1' "
                                        "AND DATUM = '2024-04-03 10:30'")),
              1);

    // Cancel: the measurement is reported and not written.
    picker->antwort = {};
    write(QStringLiteral("999"), QStringLiteral("0"), at(4, 4));
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Anlage nicht gefunden:  Objekt: 999   AnlagenID: 0   Datum:04.04.2024")});
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION")), 3);
    // Every record leaves the import record empty for the next one.
    EXPECT_TRUE(dm->ImportRec.KundenNr.isEmpty());
    EXPECT_FALSE(dm->ImportRec.Emission.Datum.isValid());
}

// Both records are delivered twice. The repeats add no row, but only the one found by appliance ID
// is reported; the one found by property and appliance number is passed over silently.
TEST_F(MessdatenImportTest, TheSameMeasurementIsWrittenOnce)
{
    ASSERT_TRUE(dm->SetImportParams(params()));
    for (int i = 0; i < 2; ++i) {
        write(QStringLiteral(""), QStringLiteral("2001"), at(3, 15));
        write(QStringLiteral("4711"), QStringLiteral("0"), at(3, 16), [](TFeuerRec& r) {
            r.AnlagenNummer = QStringLiteral("B");
        });
    }
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Meßdaten für Anlage 00123, 1 wurden bereits übernommen.")});
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT = '00123'")), 1);
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT = '4711'")), 1);
    // Another time of the same day by appliance ID counts as taken over too.
    write(QStringLiteral(""), QStringLiteral("2001"), at(3, 15, 14, 0));
    // The second line is the report for 14:00 on 15 March: for a record with an ID the day counts
    // and not the time.
    EXPECT_EQ(logLines().size(), 2);
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION")), 2);
}

// Each case fills one aspect of the record and reads it back from the EMISSION row as a column or
// an SQL expression. COALESCE turns a NULL into -1, since a NULL read as a number would come out
// as 0 and could not be told from a stored 0.
TEST_F(MessdatenImportTest, StoresTheValuesOfTheRecord)
{
    struct Case
    {
        const char* name;
        std::function<void(TFeuerRec&)> fill;
        const char* column;
        // Its type picks the comparison: a double is compared with a tolerance, everything else as
        // text.
        QVariant expected;
    };
    const Case cases[] = {
        {"soot number from readings",
         [](TFeuerRec& r) {
             // The soot number is the rounded mean of the three readings: (1 + 2 + 2) / 3 = 1.67,
             // stored as 2.
             r.Emission.Russ1 = 1;
             r.Emission.Russ2 = 2;
             r.Emission.Russ3 = 2;
         },
         "EM_RUSSZAHL||'/'||RUSS1||'/'||RUSS2||'/'||RUSS3", QStringLiteral("2/1/2/2")},
        {"a missing reading counts 0",
         [](TFeuerRec& r) {
             // Russ2 stays unset and counts as 0 in the mean: (2 + 0 + 3) / 3 = 1.67, so 2. The
             // gap itself is then stored with that soot number, which gives RUSS2 = 2.
             r.Emission.Russ1 = 2;
             r.Emission.Russ3 = 3;
         },
         "EM_RUSSZAHL||'/'||RUSS1||'/'||RUSS2||'/'||RUSS3", QStringLiteral("2/2/2/3")},
        {"readings from the soot number", [](TFeuerRec& r) { r.Emission.Russ = 3; },
         "EM_RUSSZAHL||'/'||RUSS1||'/'||RUSS2||'/'||RUSS3", QStringLiteral("3/3/3/3")},
        {"no soot", [](TFeuerRec&) {}, "COALESCE(EM_RUSSZAHL, RUSS1, -1)", -1},
        {"water temperature 0 is none", [](TFeuerRec& r) { r.Emission.WTT = 0; }, "COALESCE(EM_H2OTEMP, -1)", -1.0},
        {"water temperature", [](TFeuerRec& r) { r.Emission.WTT = 55.5; }, "EM_H2OTEMP", 55.5},
        {"reference oxygen only when set", [](TFeuerRec& r) { r.Emission.O2Bezug = 3; }, "COALESCE(O2_BEZUG, -1)",
         -1.0},
        {"reference oxygen",
         [](TFeuerRec& r) {
             // The value counts only together with its flag; the case before sets the same 3
             // without it and gets NULL.
             r.Emission.O2Bezug = 3;
             r.Emission.O2BezugGesetzt = true;
         },
         "O2_BEZUG", 3.0},
        {"CO in ppm as delivered", [](TFeuerRec& r) { r.Emission.CO = 123.45678; }, "EM_CO", 123.4568},
        {"oil derivatives", [](TFeuerRec& r) { r.Emission.Oelfrei = false; }, "OELFREIHEIT", QStringLiteral("N")},
        {"draught", [](TFeuerRec& r) { r.Emission.Zug = 12.5; }, "EM_DRUCK", 12.5},
        {"no draught", [](TFeuerRec&) {}, "COALESCE(EM_DRUCK, -1)", -1.0},
        {"O2 0 is left", [](TFeuerRec& r) { r.Emission.O2 = 0; }, "COALESCE(EM_O2, -1)", -1.0},
        {"O2", [](TFeuerRec& r) { r.Emission.O2 = 4.2; }, "EM_O2", 4.2},
        {"defaults of the run", [](TFeuerRec&) {},
         "CAST(BELASTUNG AS INTEGER)||'/'||STRAHLUNG_JN||'/'||MESSGERAET1||'/'||COALESCE(MESSGERAET2, '-')||'/'||ANLASS||'/'||PRUEFER||'/'||TERMINTYP",
         QStringLiteral("100/N/4001/-/Routine/3001/3")},
    };
    ASSERT_TRUE(dm->SetImportParams(params()));
    int day = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime datum = at(5, day++);
        write(QStringLiteral("00123"), QString(), datum, c.fill);
        // The column text becomes the select list, so it may be a joined expression. In Firebird a
        // NULL operand makes the whole concatenation NULL, which is why the optional MESSGERAET2
        // is wrapped in COALESCE.
        const QVariant value = inRun(QStringLiteral("SELECT %1 FROM EMISSION WHERE DATUM = '%2'")
                                         .arg(QString::fromLatin1(c.column),
                                              datum.toString(QStringLiteral("yyyy-MM-dd hh:mm"))))
                                   .value(0);
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(value.toDouble(), c.expected.toDouble(), 1e-9);
        else
            EXPECT_EQ(value.toString(), c.expected.toString());
    }
    EXPECT_TRUE(logLines().isEmpty()) << logLines().join(u'\n').toStdString();
}

TEST_F(MessdatenImportTest, TheUnitComesFromTheOptionAndLeavesPpmAlone)
{
    // In place before the run starts. The value 1 appears as EINHEIT, while CO 100 and NOx 40 are
    // stored unconverted.
    options[63] = QStringLiteral("1");
    ASSERT_TRUE(dm->SetImportParams(params()));
    write(QStringLiteral("00123"), QString(), at(5, 1), [](TFeuerRec& r) {
        r.Emission.CO = 100;
        r.Emission.NOx = 40;
    });
    EXPECT_EQ(inRun(QStringLiteral("SELECT EINHEIT, EM_CO, EM_NOX FROM EMISSION")),
              (QVariantList{1, 100.0, 40.0}));
}

// Besides the EMISSION row, a written measurement marks the matching service in KEHRBUCH for its
// month and, for a service every third year, the year in PLANLEISTUNG.
TEST_F(MessdatenImportTest, MarksTheMeasurementServiceOfTheMonth)
{
    ASSERT_TRUE(dm->SetImportParams(params()));
    write(QStringLiteral("00123"), QString(), at(3, 15));
    // KEHRUNG has one character per month, so March turns the third into S. KEHRTAG has one entry
    // per month, day and month closed by a plus: 15 March becomes 1503+ behind the entries of
    // January and February.
    EXPECT_EQ(inRun(QStringLiteral("SELECT KEHRUNG, KEHRTAG, MITARBEITER FROM KEHRBUCH WHERE KBID = 6001")),
              (QVariantList{QStringLiteral("FFSFFFFFFFFF"), QStringLiteral("0101+0202+1503+"), QStringLiteral("ABK")}));
    // Two sweeps, or a service that is no measurement: untouched.
    EXPECT_EQ(inRun(QStringLiteral("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 6003")),
              QVariantList{QStringLiteral("TFFFFFTFFFFF")});
    EXPECT_EQ(inRun(QStringLiteral("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 6004")),
              QVariantList{QStringLiteral("FFFFFFFFFFFF")});

    // A service every third year remembers the year; a tester who is no employee leaves no letter.
    TMessParams p = params();
    p.PrueferNr = QStringLiteral("P2");
    ASSERT_TRUE(dm->SetImportParams(p));
    write(QStringLiteral("4711"), QString(), at(11, 2), [](TFeuerRec& r) { r.AnlagenNummer = QStringLiteral("X-9"); });
    // November is the eleventh place: ten empty KEHRTAG entries leave ten plus signs before 0211+,
    // and the S stands at position eleven. JAHRNEXT takes 2024, the year of the measurement.
    EXPECT_EQ(inRun(QStringLiteral("SELECT K.KEHRUNG, K.KEHRTAG, COALESCE(K.MITARBEITER, '-'), P.JAHRNEXT FROM KEHRBUCH "
                                   "K JOIN PLANLEISTUNG P ON P.ID = K.PLANLEISTUNG WHERE K.KBID = 6002")),
              (QVariantList{QStringLiteral("FFFFFFFFFFSF"), QStringLiteral("++++++++++0211+"), QStringLiteral("-"), 2024}));
    EXPECT_EQ(inRun(QStringLiteral("SELECT PRUEFER FROM EMISSION WHERE OBJEKT = '4711'")), QVariantList{3002});
}

TEST_F(MessdatenImportTest, ARefusedWriteLeavesNothingAndTheRunGoesOn)
{
    // The database refuses the book row of "4711"/"B": the measurement written before stands, the
    // refused one leaves neither its row nor its marks, the next one is written.
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, FEUERSTAETTE, JAHRESMODUS) VALUES (5005, '4711', 'B', 1)");
    // The planned service 5005 of 4711/B gets a book row for 2024, so that a measurement there has
    // something to mark and the trigger something to refuse.
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) VALUES (6005, 5005, 2024, 'MESS', "
            "'FFFFFFFFFFFF')");
    // The trigger fires on updates only, so the row above could be inserted. For 6005 the division
    // by zero raises a database error inside the update; the other book rows update normally.
    execute("CREATE TRIGGER KEHRBUCH_REFUSE FOR KEHRBUCH ACTIVE BEFORE UPDATE AS BEGIN IF (NEW.KBID = 6005) THEN "
            "NEW.KBID = 1 / 0; END");
    // Drops the trigger from a destructor because a failing ASSERT leaves the test early; a plain
    // call at the end would be skipped then.
    struct DropTrigger
    {
        MessdatenImportTest* t;
        ~DropTrigger() { t->execute("DROP TRIGGER KEHRBUCH_REFUSE"); }
    } dropTrigger{this};
    ASSERT_TRUE(dm->SetImportParams(params()));
    write(QStringLiteral("00123"), QString(), at(3, 1));
    write(QStringLiteral("4711"), QStringLiteral("2012"), at(3, 2));
    write(QStringLiteral("4711"), QStringLiteral("2011"), at(3, 3));

    ASSERT_EQ(logLines().size(), 1);
    EXPECT_TRUE(logLines().at(0).startsWith(QStringLiteral("Fehler beim Schreiben der Meßwerte von Anlage 2012, Objekt 4711:  ")))
        << logLines().at(0).toStdString();
    // The refusal hits the book update, yet the EMISSION row must go too: the two are kept or
    // dropped together.
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION WHERE FEUERSTAETTE = 'B'")), 0);
    EXPECT_EQ(inRun(QStringLiteral("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 6005")),
              QVariantList{QStringLiteral("FFFFFFFFFFFF")});
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION")), 2);
    EXPECT_EQ(inRun(QStringLiteral("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 6001")),
              QVariantList{QStringLiteral("FFSFFFFFFFFF")});
    dm->TAMaster->FetchAll();
    EXPECT_EQ(dm->TAMaster->RecordCount(), 2);
    // Nothing reached the database for other users.
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM EMISSION")).value(0).toInt(), 0);
}

// SetImportParams checks both conditions before it returns, so a call with an unknown interface
// and no tester shows two messages, in this order.
TEST_F(MessdatenImportTest, StartsOnlyWithAKnownInterfaceAndATester)
{
    struct Case
    {
        int typ;
        // A blank counts as no tester. Interface 3 starts without one, interface 0 does not.
        const char* pruefer;
        bool ok;
        QStringList messages;
    } cases[] = {
        {-1, "P1", false, {QStringLiteral("Unbekannte Schnittstelle")}},
        {-1, " ", false, {QStringLiteral("Unbekannte Schnittstelle"), QStringLiteral("Kein Prüfer angegeben")}},
        {0, "", false, {QStringLiteral("Kein Prüfer angegeben")}},
        {3, "", true, {}},
        {4, "P1", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        boxes.clear();
        EXPECT_EQ(dm->SetImportParams(params(c.typ, QString::fromUtf8(c.pruefer))), c.ok);
        EXPECT_EQ(boxes, c.messages);
    }
}

// SetImportParams turns the device names into IDs in dm->Params. A name it does not know leaves
// the ID null and does not stop the run.
TEST_F(MessdatenImportTest, LooksUpTheDevicesAndLoadsTheFirstDevicesConstants)
{
    TMessParams p = params();
    p.Geraet2 = QStringLiteral("Wöhler");
    p.Geraet3 = QStringLiteral("Unbekannt");
    ASSERT_TRUE(dm->SetImportParams(p));
    EXPECT_EQ(dm->Params.GeraetID1, QVariant(4001));
    EXPECT_EQ(dm->Params.GeraetID2, QVariant(4002));
    EXPECT_TRUE(dm->Params.GeraetID3.isNull());
    TKParam k;
    ASSERT_TRUE(dm->Emission()->GetConstantsByName(QStringLiteral("Testöl"), k));
    EXPECT_EQ(k.Typ, 2);
    EXPECT_DOUBLE_EQ(k.CO2Max, 15.4);
}

TEST_F(MessdatenImportTest, ARunAddsItsOccasionAndOffersTheLog)
{
    TMessParams p = params(4);
    p.Datei = QStringLiteral("/daten/messung.csv");
    p.Anlass = QStringLiteral("Neuer Anlass");
    ASSERT_TRUE(dm->SetImportParams(p));
    answer = mrNo;
    dm->RunImport();
    EXPECT_EQ(gelesen, QStringList{QStringLiteral("4|/daten/messung.csv")});
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EINGABE WHERE TYP = 5 AND WERT = 'Neuer Anlass'")), 1);
    EXPECT_TRUE(boxes.isEmpty());

    // A second run with the same occasion adds nothing; a run with problems offers its log.
    struct Failing : IMessdatenLeser
    {
        // Works like a file reader: it fills ImportRec and writes it. Number 999 with ID 0 leads
        // to no appliance, and no date is set, so the expected log line is compared only up to
        // "Datum:".
        void ReadImportFile(TDMMessdatenImport& m, int, const QString&) override
        {
            m.ImportRec.KundenNr = QStringLiteral("999");
            m.ImportRec.AnlagenID = QStringLiteral("0");
            m.WriteMessung();
        }
    };
    dm->SetLeser(std::make_unique<Failing>());
    dm->RunImport();
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EINGABE WHERE TYP = 5 AND WERT = 'Neuer Anlass'")), 1);
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "Beim Übernehmen der Daten sind Fehler aufgetreten.\n\rWollen Sie die Fehler anzeigen?")});
    // The user answered no, yet the file is there: it is written whether or not it is shown. Mark
    // and text below are two literals because the A of Anlage is a hex digit and would be read
    // into the last byte escape.
    QFile log(tempDir.filePath(QStringLiteral("ErrorLog.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // UTF-8 with its mark, as the editors of both platforms read it
    EXPECT_TRUE(log.readAll().startsWith("\xEF\xBB\xBF"
                                         "Anlage nicht gefunden:  Objekt: 999   AnlagenID: 0   Datum:"));
}

// A delivered number finds the property whose number is the same after leading zeros, and no other whose
// number only ends with it or matches it as a pattern.
TEST_F(MessdatenImportTest, FindsANumberUnderEverySpellingWithLeadingZerosOnly)
{
    // Neighbours of 42 that a looser search would confuse with it: 9042 ends with it, 420 begins
    // with it, and 4x2 and 4_2 tell a literal underscore from the LIKE wildcard. The temporary
    // QByteArray behind constData() lives until execute() returns.
    for (const char* nummer : {"0000042", "9042", "420", "4x2", "4_2", "1234567890"})
        execute(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) "
                               "VALUES (GEN_ID(G$ID, 1), '%1', 'K1', 1002, 2024)")
                    .arg(QString::fromLatin1(nummer))
                    .toUtf8()
                    .constData());
    // Percent and underscore are plain characters here: 4%2 finds nothing and 4_2 finds only
    // itself. An empty number and a lone 0 find nothing, and 2 does not find 42 by its ending.
    const struct
    {
        const char* geliefert;
        const char* gefunden; // null: not found
    } cases[] = {
        {"42", "0000042"},          {"042", "0000042"}, {"0000042", "0000042"},
        {"00000000042", "0000042"}, {"4_2", "4_2"},     {"4x2", "4x2"},
        {"4%2", nullptr},           {"%2", nullptr},    {"1234567890", "1234567890"},
        {"01234567890", nullptr},   {"", nullptr},      {"0", nullptr},
        {"9042", "9042"},           {"123", "00123"},   {"2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geliefert);
        QString nummer = QString::fromLatin1(c.geliefert);
        dm->ClearImportRecord();
        EXPECT_EQ(dm->FindObjekt(nummer, QString(), QString()), c.gefunden != nullptr);
        if (c.gefunden) {
            EXPECT_EQ(nummer, QString::fromLatin1(c.gefunden));
        }
    }
}

// The search by number reads the properties it may find by their key: a file of many measurements must
// not read every property (or address) once for each of them.
TEST_F(MessdatenImportTest, TheSearchByNumberReadsNoTableFromStartToEnd)
{
    const auto sequentiellGelesen = [this] { return fb::testing::sequentialReads(connection->DB()); };
    QString nummer = QStringLiteral("0123");
    ASSERT_TRUE(dm->FindObjekt(nummer, QString(), QString())); // the statement is prepared
    const qint64 anfang = sequentiellGelesen();
    const qint64 leer = sequentiellGelesen() - anfang; // what reading the counter itself reads
    // Hits, misses and a repeat alike: 12 finds no number, and 123 fails on its street.
    for (const char* geliefert : {"123", "4711", "12", "4711"}) {
        nummer = QString::fromLatin1(geliefert);
        dm->FindObjekt(nummer, QStringLiteral("Ringweg"), QStringLiteral("12"));
    }
    const qint64 danach = sequentiellGelesen();
    // Two counter queries lie between the values compared, the one for leer and the one for
    // danach, so their cost is taken off twice. With 5 reads per query and none by the search, the
    // counter gives 100, 105 and 110, and 110 - 100 - 2 * 5 = 0.
    EXPECT_EQ(danach - anfang - 2 * leer, 0);
}

// A measurement takes the one key its module draws for it; the data set draws none of its own.
TEST_F(MessdatenImportTest, EachWrittenMeasurementDrawsOneKey)
{
    // GEN_ID with step 0 reads the generator without moving it, and RDB$DATABASE has exactly one
    // row. Generators stand outside transactions, so this separate transaction sees the keys drawn
    // by the open run.
    const auto generator = [this] {
        fb::Transaction tr(temp->db());
        return fb::Statement::selectRow(temp->db(), tr,
                                        QStringLiteral("SELECT GEN_ID(G$ID, 0) FROM RDB$DATABASE"))
            .value(0)
            .toLongLong();
    };
    ASSERT_TRUE(dm->SetImportParams(params()));
    const qint64 vorher = generator();
    write(QStringLiteral(""), QStringLiteral("2001"), at(3, 15));
    write(QStringLiteral("4711"), QStringLiteral("0"), at(3, 16),
          [](TFeuerRec& r) { r.AnlagenNummer = QStringLiteral("B"); });
    write(QStringLiteral(""), QStringLiteral("2011"), at(4, 2));
    EXPECT_EQ(logLines(), QStringList());
    EXPECT_EQ(generator() - vorher, 3);
    // The drawn keys must be the IDs of the rows: with vorher = 100 the three measurements lie
    // between 101 and 103.
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION WHERE ID > %1 AND ID <= %2")
                             .arg(vorher)
                             .arg(vorher + 3)),
              3);
}

// A CSV row locates its appliance and then writes the measurement by the appliance's ID: the appliances
// of the property are read once for the row, by the locate; the write reads no more than for a
// measurement delivered with its ID alone.
TEST_F(MessdatenImportTest, ARowThatLocatesItsApplianceFirstReadsTheAppliancesOnce)
{
    ASSERT_TRUE(dm->SetImportParams(params()));
    // The first record opens the list of written measurements.
    write(QStringLiteral("4711"), QStringLiteral("0"), at(3, 16),
          [](TFeuerRec& r) { r.AnlagenNummer = QStringLiteral("B"); });
    std::uint64_t vorher = fb::ExecutedStatementCount();
    write(QStringLiteral(""), QStringLiteral("2001"), at(3, 15));
    const std::uint64_t nurID = fb::ExecutedStatementCount() - vorher;

    vorher = fb::ExecutedStatementCount();
    dm->ImportRec.KundenNr = QStringLiteral("00123");
    dm->ImportRec.KesselNr = QStringLiteral("1");
    ASSERT_TRUE(dm->LocateFeuerstaette());
    // The ID is read from TAFeuer before write() is entered, as arguments are evaluated first. The
    // date lies in another month, since a second record for 2001 on 15 March would count as taken
    // over.
    write(QStringLiteral("00123"), NamedText(dm->TAFeuer, "ID"), at(4, 15));
    const std::uint64_t gesucht = fb::ExecutedStatementCount() - vorher;

    EXPECT_EQ(logLines(), QStringList());
    EXPECT_EQ(countInRun(QStringLiteral("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT = '00123'")), 2);
    // The one statement more is the locate's own read of the appliances; a second read in the
    // write would give nurID + 2.
    EXPECT_EQ(gesucht, nurID + 1);
}

// The next record reads the appliances again: one that another user added in between is found.
TEST_F(MessdatenImportTest, EveryRecordSeesTheAppliancesAsTheyAreNow)
{
    ASSERT_TRUE(dm->SetImportParams(params()));
    write(QStringLiteral("4711"), QStringLiteral("0"), at(3, 16),
          [](TFeuerRec& r) { r.AnlagenNummer = QStringLiteral("B"); });
    execute(
        "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFF) VALUES (2014, '4711', "
        "'C', 'F', 'Pellets')");
    // The fuel points to the new appliance C. With the appliances remembered from the previous
    // record it would match nothing, and the picker would be asked.
    write(QStringLiteral("4711"), QStringLiteral("0"), at(3, 17),
          [](TFeuerRec& r) { r.Emission.Brennstoff = QStringLiteral("Pellets"); });
    EXPECT_EQ(picker->calls, 0);
    EXPECT_EQ(logLines(), QStringList());
    EXPECT_EQ(countInRun(QStringLiteral(
                  "SELECT COUNT(*) FROM EMISSION WHERE OBJEKT = '4711' AND FEUERSTAETTE = 'C'")),
              1);
}

// A new measurement takes the templates of its appliance's fuel, however the appliance was found: by its
// ID, by the property number among one or several appliances, or by the picker; its date stays its own.
TEST_F(MessdatenImportTest, EveryMeasurementTakesTheTemplatesOfItsAppliancesFuel)
{
    // The property _Vorlage holds one template appliance per fuel type letter, each with a
    // measurement whose ART names the fuel. The ART of an imported measurement thus shows which
    // template it took.
    for (const char* sql :
         {"INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (1090, '_Vorlage', 2024)",
          "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART) VALUES (2091, '_Vorlage', 'VF', "
          "'F')",
          "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART) VALUES (2092, '_Vorlage', 'VG', "
          "'G')",
          "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART) VALUES (2093, '_Vorlage', 'VÖ', "
          "'Ö')",
          "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, ART) VALUES (2191, '_Vorlage', 'VF', 'Fest')",
          "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, ART) VALUES (2192, '_Vorlage', 'VG', 'Gas')",
          "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, ART) VALUES (2193, '_Vorlage', 'VÖ', 'Öl')"})
        execute(sql);
    TDMLoadDefault vorgaben(connection->DB());
    // The date last entered by hand stays out of imported measurements: each keeps its own (found by it).
    vorgaben.SetLastEmission(QDateTime(QDate(2023, 1, 2), QTime(8, 0)), QVariant(), QVariant(), QVariant(),
                             QVariant());
    ASSERT_TRUE(dm->SetImportParams(params()));
    struct Case
    {
        const char* name;
        const char* kunde;
        const char* anlagenID;
        const char* brennstoff;
        const char* art;
    };
    // Only one case delivers a fuel, and it serves to find the appliance; in the others the fuel
    // type must come from the appliance itself.
    const Case cases[] = {
        {"by ID", "", "2001", "", "Öl"},
        {"by number, one appliance", "123", "0", "", "Öl"},
        {"by number, fuel among several", "4711", "", "Erdgas", "Gas"},
        {"by number, designation equals the ID", "4711", "77", "", "Fest"},
        {"by the picker", "4711", "", "", "Öl"},
    };
    // Set once for the whole loop, but used by the last case alone, which brings neither ID nor
    // fuel; the count after the loop confirms it.
    picker->antwort = {IFeuerstaettePicker::Vorhanden, QStringLiteral("4711"), QStringLiteral("A")};
    int day = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime datum = at(5, day++);
        write(QString::fromUtf8(c.kunde), QString::fromUtf8(c.anlagenID), datum,
              [&](TFeuerRec& r) { r.Emission.Brennstoff = QString::fromUtf8(c.brennstoff); });
        EXPECT_EQ(inRun(QStringLiteral("SELECT ART FROM EMISSION WHERE DATUM = '%1'")
                            .arg(datum.toString(QStringLiteral("yyyy-MM-dd hh:mm")))),
                  QVariantList{QString::fromUtf8(c.art)});
    }
    EXPECT_EQ(picker->calls, 1);
    EXPECT_EQ(logLines(), QStringList());
}
