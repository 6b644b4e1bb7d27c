// The database side of flues, appliances and their tasks: the storey string read back position by
// position, the appliance view with its joined columns, the task procedure with its done records, the
// done-task procedure, the GIS reset and a party that goes.
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs SQL against one test database that the whole suite shares, and reads the answers back as
// plain values. Nothing here clears rows between tests, so each test keeps to its own IDs and its
// own property numbers, from S1 up to S10. A new test needs numbers of its own as well, or its
// counts pick up rows of another test.
class AnlageSchemaTest : public ::testing::Test
{
public:
    // Made once before the first test and released after the last, so the schema is not built
    // again for each test.
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    static void SetUpTestSuite() { temp = std::make_unique<schema::testing::SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

    // A statement the database refuses comes out as an exception; the tests of refused statements
    // rely on that.
    void sql(const QString& text) { fb::testing::execute(temp->db(), text); }
    QVariantList column(const QString& text) { return fb::testing::firstColumn(temp->db(), text); }
    // First column of the first row. With no row at all, value(0) gives an invalid QVariant, which
    // reads as null and as 0, just like an SQL NULL. A null check therefore says something about a
    // column only if the row is known to exist.
    QVariant one(const QString& text) { return column(text).value(0); }
};

TEST_F(AnlageSchemaTest, StoreysReadBackOnePositionEach)
{
    // J stands at positions 1, 3 and 12, so a reading shifted by one place or cut before the end
    // gives a different string.
    sql(s("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, ANRGESCHOSSE) VALUES (71001, 'S1', '1', 'JNJNNNNNNNNJ')"));
    QString back;
    // Positions count from 1. Each one is fetched by a query of its own and appended, so the
    // twelve answers must rebuild the stored string.
    for (int pos = 1; pos <= 12; ++pos)
        back += one(s("SELECT U_CHARATPOS(ANRGESCHOSSE, %1) FROM RAUCHFANG WHERE ID = 71001").arg(pos)).toString();
    EXPECT_EQ(back, s("JNJNNNNNNNNJ"));
    // One past the end and position 0 give NULL, not an empty string or an error.
    EXPECT_TRUE(one(s("SELECT U_CHARATPOS(ANRGESCHOSSE, 13) FROM RAUCHFANG WHERE ID = 71001")).isNull());
    EXPECT_TRUE(one(s("SELECT U_CHARATPOS(ANRGESCHOSSE, 0) FROM RAUCHFANG WHERE ID = 71001")).isNull());
    // RDB$DATABASE holds exactly one row, so the function is called once without needing a table
    // of the test's own.
    EXPECT_TRUE(one(s("SELECT U_CHARATPOS(NULL, 1) FROM RDB$DATABASE")).isNull());
}

TEST_F(AnlageSchemaTest, ApplianceViewJoinsFuelPartyInstallerAndOwner)
{
    // The appliance below refers to this fuel by its KENNUNG 'EG', not by its ID 7; the view has
    // to return both.
    sql(s("INSERT INTO BRENNSTOFF (KENNUNG, ID, TEXT, BRENNSTOFFART, ANZAHLKEHRUNGEN, KOEFFIZIENTEN) "
          "VALUES ('EG', 7, 'Erdgas', 'G', 2, 'A2=0,66')"));
    sql(s("INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1, NAME2, TEL1) VALUES (71101, 'Ing.', 'Hans', 'Wärme', "
          "'GmbH', '0316 1')"));
    // The view takes the installer from two tables: INSTALLATEUR is the entry's 'WÄRME', while
    // 'Ing. Hans Wärme' is put together from the person's title, first name and NAME1. NAME2 stays
    // out of that name and has a column of its own.
    sql(s("INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP) VALUES (71101, 71101, 'WÄRME', "
          "'Installateure')"));
    sql(s("INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (71102, 'Eva', 'Mieter')"));
    // The party's own ID 71103 differs from its person's 71102, so PARTEIPERSONID shows whether
    // the view returns the right one of the two.
    sql(s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, STIEGE, GESCHOSS, LFDNR) VALUES (71103, 'S2', 'Top 3', "
          "71102, '2', 'EG', 4)"));
    sql(s("INSERT INTO PERSON (ID, NAME1) VALUES (71104, 'Eigner')"));
    // Some values come back under another name or joined: VB_ANSCHLUSSHOEHE 1.5 is read as
    // VB_ROHRWAAGRECHT, and 'Vaillo' with 'VC 20' becomes KESSELNAME 'Vaillo VC 20'. Burner 'B' is
    // what gives BRENNWERT 'J'.
    sql(s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNERTYP, BRENNSTOFFTYP, "
          "INSTALLATIONSFIRMA, PARTEIID, EIGENTUEMERID, KESSELHERSTELLER, W_TYPE, VB_ANSCHLUSSHOEHE) VALUES "
          "(71105, 'S2', '3', 'G', 'B', 'EG', 71101, 71103, 71104, 'Vaillo', 'VC 20', 1.5)"));
    // The column name goes in for %1, so each case runs its own query and a failure names one
    // column.
    const QString row = s("SELECT %1 FROM VW_FEUER WHERE ID = 71105");
    struct Case
    {
        const char* column;
        QVariant expected;
    } cases[] = {
        {"FEUERNR", s("3")},
        {"VB_ROHRWAAGRECHT", 1.5},
        {"AGGREGATSZUSTAND", s("Gas")},
        {"BRENNWERT", s("J")},
        {"BRENNSTOFFTEXT", s("Erdgas")},
        {"BRENNSTOFFKENNUNG", s("EG")},
        {"BRENNSTOFFID", 7},
        {"BRENNSTOFFANZAHLKEHRUNGEN", 2},
        {"BRENNSTOFFBRENNSTOFFART", s("G")},
        {"BRENNSTOFFKOEFFIZIENTEN", s("A2=0,66")},
        {"INSTALLATEUR", s("WÄRME")},
        {"INSTALLATEURTITELNAME", s("Ing. Hans Wärme")},
        {"INSTALLATEURNAME2", s("GmbH")},
        {"INSTALLATEURTEL1", s("0316 1")},
        {"WGSNR", s("Top 3")},
        {"STIEGE", s("2")},
        {"GESCHOSS", s("EG")},
        {"LFDNR", 4},
        {"PARTEIPERSONID", 71102},
        {"PARTEINAME", s("Eva Mieter")},
        {"EIGENTUEMERTITELNAME", s("Eigner")},
        {"KESSELNAME", s("Vaillo VC 20")},
    };
    for (const Case& c : cases) {
        const QVariant got = one(row.arg(QString::fromLatin1(c.column)));
        // The type of the expected value picks the comparison. Text is trimmed because Firebird
        // pads CHAR values with blanks; numbers are compared as double, so 7 and 1.5 take the same
        // path. No expected number is 0, so a NULL cannot pass for one.
        if (c.expected.typeId() == QMetaType::QString)
            EXPECT_EQ(got.toString().trimmed(), c.expected.toString()) << c.column;
        else
            EXPECT_EQ(got.toDouble(), c.expected.toDouble()) << c.column;
    }
}

TEST_F(AnlageSchemaTest, StateOfMatterFollowsFuelKindAndBurner)
{
    // A null pointer stands for SQL NULL. The burner matters for gas: 'G' with burner 'G' gives
    // "Gas", with 'A' it gives "GAtm". An unknown kind and a missing one both end as "?".
    struct Case
    {
        const char* art;
        const char* brenner;
        const char* zustand;
    } cases[] = {{"F", nullptr, "Fest"}, {"Ö", nullptr, "Öl"}, {"G", "G", "Gas"}, {"G", "A", "GAtm"},
                 {"-", nullptr, "Kein"}, {"?", nullptr, "?"},     {nullptr, nullptr, "?"}};
    int id = 71200;
    for (const Case& c : cases) {
        // Counted up before use, so the seven cases get the IDs 71201 to 71207.
        ++id;
        // NULL has to stand in the statement without quotes; in quotes it would be the text
        // 'NULL'. The bytes are read as UTF-8 because of the "Ö".
        const auto lit = [](const char* v) { return v ? s("'%1'").arg(QString::fromUtf8(v)) : s("NULL"); };
        // %1 occurs twice, and the first arg() fills both places, so the ID also serves as the
        // designation. The other two values go in together through the two-argument form.
        sql(s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNERTYP) VALUES (%1, 'S3', '%1', "
              "%2, %3)")
                .arg(id)
                .arg(lit(c.art), lit(c.brenner)));
        EXPECT_EQ(one(s("SELECT AGGREGATSZUSTAND FROM VW_FEUER WHERE ID = %1").arg(id)).toString().trimmed(),
                  QString::fromUtf8(c.zustand))
            << c.zustand;
        // Burners 'G', 'A' and none all give 'N'; the 'J' for burner 'B' is covered by the view
        // test above.
        EXPECT_EQ(one(s("SELECT BRENNWERT FROM VW_FEUER WHERE ID = %1").arg(id)).toString(), s("N"));
    }
}

TEST_F(AnlageSchemaTest, TaskProcedureKeepsOneDoneRecordPerDate)
{
    // Open places: %1 is the task's ID, %2 the number of the done record, %3 the date it was done.
    // The fixed 12 comes back as the period, 'A' as the person who did it and 15 as the time.
    const QString call = s("EXECUTE PROCEDURE INSUPD_TERMINERLEDIGT1(%1, NULL, %2, 'S4', NULL, 12, 'Messung', 3, "
                           "71301, '1', NULL, 'Text', NULL, 'Z', 'Bem', NULL, %3, 'A', 15, 101)");
    // Without a date the task alone is stored, with no done record.
    sql(call.arg(s("71300"), s("NULL"), s("NULL")));
    EXPECT_EQ(one(s("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'S4'")).toInt(), 1);
    EXPECT_EQ(one(s("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT = 'S4'")).toInt(), 0);

    // Now there is a date but still no record number, so the procedure creates the done record
    // itself.
    sql(call.arg(s("71300"), s("NULL"), s("'2024-03-05'")));
    const QVariant erledigt = one(s("SELECT ERLEDIGTID FROM VWP_OBJEKTEVIDENZEN('S4', 0, 1, 1) WHERE ID = 71300"));
    // Stops the test here, because the number is put into the next call as text and a null one
    // would leave a gap in the argument list.
    ASSERT_FALSE(erledigt.isNull());
    EXPECT_EQ(one(s("SELECT DATUMDURCHFUEHRUNG FROM VWP_OBJEKTEVIDENZEN('S4', 0, 1, 1)")).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(one(s("SELECT DURCHGEFUEHRTVON FROM VWP_OBJEKTEVIDENZEN('S4', 0, 1, 1)")).toString(), s("A"));
    EXPECT_EQ(one(s("SELECT ZEIT FROM VWP_OBJEKTEVIDENZEN('S4', 0, 1, 1)")).toInt(), 15);
    // The period counts in months from the date done: 5 March 2024 plus 12 gives 5 March 2025.
    EXPECT_EQ(one(s("SELECT NAECHSTERTERMIN FROM AUFGABEN WHERE ID = 71300")).toDate(), QDate(2025, 3, 5));

    // The same done record moves to the new date.
    sql(call.arg(s("71300"), erledigt.toString(), s("'2024-03-09'")));
    // The number passed for %2 makes the call change the existing record; a second one would raise
    // the count to 2.
    EXPECT_EQ(one(s("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT = 'S4'")).toInt(), 1);
    EXPECT_EQ(one(s("SELECT DATUM FROM TERMINERLEDIGT WHERE ID = %1").arg(erledigt.toInt())).toDate(),
              QDate(2024, 3, 9));
    EXPECT_EQ(one(s("SELECT JAHR FROM VW_TERMINERL WHERE ID = %1").arg(erledigt.toInt())).toInt(), 2024);
    EXPECT_EQ(one(s("SELECT ABEZEICHNUNG FROM VW_TERMINERL WHERE ID = %1").arg(erledigt.toInt())).toString(),
              s("Messung"));
    EXPECT_EQ(one(s("SELECT PERIODE FROM VW_TERMINERL WHERE ID = %1").arg(erledigt.toInt())).toInt(), 12);
}

TEST_F(AnlageSchemaTest, SetTerminErledigtClosesTheAppointment)
{
    // The period of 6 and the reference 71401 are what the procedure later needs for the next date
    // and the done record.
    sql(s("INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, PERIODE, REFERENZID) VALUES (71400, 'S5', "
          "'Überprüfung', 4, 6, 71401)"));
    sql(s("INSERT INTO TERMIN (ID, OBJEKT, AUFGABENID, MITARBEITER, DATUM) VALUES (71402, 'S5', 71400, 'B', "
          "'2024-01-10')"));
    EXPECT_EQ(one(s("SELECT TERMINID FROM VWP_OBJEKTEVIDENZEN('S5', 0, 1, 1)")).toInt(), 71402);
    EXPECT_EQ(one(s("SELECT TERMINMITARBEITER FROM VWP_OBJEKTEVIDENZEN('S5', 0, 1, 1)")).toString(), s("B"));
    // Date and employee differ from the appointment on purpose: planned for the 10th by 'B', done
    // on the 11th by 'C'. The checks below can so tell which of the two was taken.
    sql(s("EXECUTE PROCEDURE SETTERMINERLEDIGT(71400, 71402, '2024-01-11', 'C', 30, 105)"));
    const QVariant id = one(s("SELECT ID FROM TERMINERLEDIGT WHERE AUFGABENID = 71400"));
    ASSERT_FALSE(id.isNull());
    // The link is kept on the appointment, which stores the number of its done record.
    EXPECT_EQ(one(s("SELECT ERLEDIGTID FROM TERMIN WHERE ID = 71402")).toInt(), id.toInt());
    EXPECT_EQ(one(s("SELECT MITARBEITER FROM TERMINERLEDIGT WHERE ID = %1").arg(id.toInt())).toString(), s("C"));
    EXPECT_EQ(one(s("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = %1").arg(id.toInt())).toInt(), 105);
    EXPECT_EQ(one(s("SELECT REFERENZID FROM TERMINERLEDIGT WHERE ID = %1").arg(id.toInt())).toInt(), 71401);
    EXPECT_EQ(one(s("SELECT LETZTEDURCHFUEHRUNG FROM AUFGABEN WHERE ID = 71400")).toDate(), QDate(2024, 1, 11));
    // Six months from the day it was done, 11 January, give 11 July; counted from the planned day
    // it would be the 10th.
    EXPECT_EQ(one(s("SELECT NAECHSTERTERMIN FROM AUFGABEN WHERE ID = 71400")).toDate(), QDate(2024, 7, 11));
    // The appointment is done: the task has no open one any more.
    EXPECT_TRUE(one(s("SELECT TERMINID FROM VWP_OBJEKTEVIDENZEN('S5', 0, 1, 1)")).isNull());
    // A task that does not exist gives no done record.
    sql(s("EXECUTE PROCEDURE SETTERMINERLEDIGT(1, NULL, '2024-01-11', 'C', 30, 105)"));
    EXPECT_EQ(one(s("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE AUFGABENID = 1")).toInt(), 0);
}

TEST_F(AnlageSchemaTest, GisResetPreparesTheTransferAgain)
{
    // Two appliances of one property with the same status, so the reset has to tell them apart by
    // their designation.
    sql(s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, HDBSTATUS, HDBERRMESS) VALUES (71500, 'S6', '1', '2', "
          "'Fehler')"));
    sql(s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, HDBSTATUS) VALUES (71501, 'S6', '2', '2')"));
    sql(s("EXECUTE PROCEDURE RESET_GIS('S6', '1')"));
    // Ordered by ID so that the first value belongs to 71500, which goes from '2' to '1', and the
    // second to 71501, which keeps its '2'.
    EXPECT_EQ(column(s("SELECT HDBSTATUS FROM FEUERSTAETTE WHERE OBJEKT = 'S6' ORDER BY ID")),
              (QVariantList{s("1"), s("2")}));
    EXPECT_TRUE(one(s("SELECT HDBERRMESS FROM FEUERSTAETTE WHERE ID = 71500")).isNull());
}

TEST_F(AnlageSchemaTest, AppliancesOfAPartyThatGoesStayWithoutParty)
{
    sql(s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (71600, 'S7', '1')"));
    sql(s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, PARTEIID) VALUES (71601, 'S7', '1', 71600)"));
    sql(s("DELETE FROM PARTEI WHERE ID = 71600"));
    // Deleting the party empties the reference on the appliance; the delete itself is not refused.
    EXPECT_TRUE(one(s("SELECT PARTEIID FROM FEUERSTAETTE WHERE ID = 71601")).isNull());
    // A reference to a party that does not exist is refused.
    EXPECT_THROW(sql(s("UPDATE FEUERSTAETTE SET PARTEIID = 99999999 WHERE ID = 71601")), std::exception);
}

TEST_F(AnlageSchemaTest, MeasurementsFollowTheirApplianceAndKeepTesterAndDevices)
{
    sql(s("INSERT INTO PERSON (ID, NAME1) VALUES (71700, 'Prüfer')"));
    sql(s("INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG) VALUES (71701, 71700, 'P')"));
    sql(s("INSERT INTO MESSGERAET (ID, NR, NAME, PRUEFER) VALUES (71702, 1, 'Abgas', 71701)"));
    sql(s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (71703, 'S8', '1')"));
    // The measurement names its appliance by property number and designation, 'S8' and '1', not by
    // the ID 71703. That is why a rename or a new property number has to be carried over to it.
    sql(s("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, PRUEFER, MESSGERAET1) VALUES (71704, 'S8', '1', 71701, "
          "71702)"));
    // Renamed, then moved to another property number: the measurement goes along.
    sql(s("UPDATE FEUERSTAETTE SET BEZEICHNUNG = '2' WHERE ID = 71703"));
    sql(s("EXECUTE PROCEDURE OBJEKT_UMNUMMERIEREN ('S8', 'S9')"));
    // Both parts of the link are joined into one value, so a single comparison shows the rename to
    // '2' and the move to 'S9'.
    EXPECT_EQ(column(s("SELECT OBJEKT || '/' || FEUERSTAETTE FROM EMISSION WHERE ID = 71704")),
              QVariantList{s("S9/2")});
    // Nothing may point at a missing appliance, tester or device.
    for (const char* refused : {"INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE) VALUES (71705, 'S9', '7')",
                                "UPDATE EMISSION SET MESSGERAET3 = 99999999 WHERE ID = 71704",
                                "DELETE FROM ADRESSBUCH WHERE ID = 71701", "DELETE FROM MESSGERAET WHERE ID = 71702"})
        EXPECT_THROW(sql(s(refused)), std::exception) << refused;
    // A party that becomes a property of its own takes its appliance and the appliance's measurements.
    sql(s("INSERT INTO PERSON (ID, NAME1) VALUES (71706, 'Partei')"));
    sql(s("INSERT INTO OBJEKT (ID, NUMMER) VALUES (71707, 'S9')"));
    sql(s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON) VALUES (71708, 'S9', '4', 71706)"));
    // The appliance is tied to the party first, since that tie is what makes it move with the
    // party.
    sql(s("UPDATE FEUERSTAETTE SET PARTEIID = 71708 WHERE ID = 71703"));
    sql(s("EXECUTE PROCEDURE PARTEIALSOBJEKT (71708, 'S10', 'K10')"));
    // Just the property number changes, from S9 to S10; the designation '2' stays.
    EXPECT_EQ(column(s("SELECT OBJEKT || '/' || FEUERSTAETTE FROM EMISSION WHERE ID = 71704")),
              QVariantList{s("S10/2")});
    // The appliance takes its measurements with it.
    sql(s("DELETE FROM FEUERSTAETTE WHERE ID = 71703"));
    EXPECT_EQ(one(s("SELECT COUNT(*) FROM EMISSION WHERE ID = 71704")).toInt(), 0);
}

} // namespace
