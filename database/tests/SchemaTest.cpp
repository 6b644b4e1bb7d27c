/*
 * Builds Firebird databases from the schema scripts and checks what comes out: the objects and
 * base rows, the statements the programs send, the errors, keys, defaults and rights. Tests of the
 * real schema work on a database held by their fixture, while those of the builder and of the
 * creation tool write into a temporary folder and open the result themselves. Queries go through
 * one helper that runs a statement in a transaction of its own and hands back the first column, so
 * expected results are written as plain lists. Writes use executeImmediate on the same connection,
 * and the next query reads them back. Several expected values rest on the base rows, so changing
 * those rows in the scripts changes results here.
 */
#include "database/SchemaBuilder.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using schema::testing::SchemaTestDatabase;

namespace {

// Runs one statement in a transaction of its own and returns the first column of its result, one
// entry per row; further columns are dropped. A statement without output columns gives an empty
// list. A database error leaves as the exception it is, so that expectError can catch it around a
// call.
QVariantList column(fb::Database& db, const QString& sql, const QVariantMap& params = {})
{
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    QVariantList values;
    // A SELECT is a cursor and is read row by row. EXECUTE PROCEDURE hands over its single row
    // with the execution itself, so its value is read without a fetch; a fetch loop alone would
    // lose the key that Get_ID returns.
    if (st.type() == fb::StatementType::Select) {
        while (st.fetch())
            values << st.value(0);
    } else if (st.columnCount() > 0) {
        values << st.value(0);
    }
    // The commit comes after the values are collected, because it closes the cursor they are read
    // from. It also keeps what a called procedure has written.
    tr.commit();
    return values;
}

// The system tables store object names in blank-padded CHAR columns. Without the trimming,
// "OPTIONS" would come back with trailing blanks and neither contains() nor the comparisons with
// whole lists would match.
QStringList names(fb::Database& db, const QString& sql)
{
    QStringList out;
    for (const QVariant& v : column(db, sql))
        out << v.toString().trimmed();
    return out;
}

// Returns the database error that f throws, so the caller can check its code and text. When f
// succeeds, the test is marked as failed and a substitute error comes back, which lets the
// caller's loop go on to its next case. ADD_FAILURE is needed for this: the fatal macros return
// without a value and do not compile in a function that returns one. Exceptions of other types
// pass through.
template <typename F> fb::Error expectError(F&& f)
{
    try {
        f();
    } catch (const fb::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no database error";
    return fb::Error(QStringLiteral("none"));
}

// GoogleTest constructs the fixture anew for each test, so each one gets its own database and may
// change or delete rows without regard to the others or to their order.
class SchemaTest : public ::testing::Test
{
protected:
    SchemaTestDatabase temp;
};

} // namespace

TEST_F(SchemaTest, BaseObjectsExist)
{
    fb::Database& db = temp.db();
    const QStringList tables = names(db, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                                        "WHERE RDB$SYSTEM_FLAG = 0"));
    for (const char* t : {"OPTIONS",     "DBUSER",     "ANWENDER",         "ANWENDER_AKTIV", "KONTONAME",
                          "ARCHIVDB",    "REPORT",     "REPORTTYP",        "SCRIPT",         "TEXTE",
                          "EINGABE",     "UPDATES",    "ANWENDER_UPDATES", "BANK",           "BANKKONTO",
                          "PREISKLASSE", "ORT",        "ADRESSE",          "GEMEINDE",       "BRENNSTOFF",
                          "ERSCHWERNIS", "MESSGERAET", "BEARBSTATUS",      "KONTAKTART",     "ROUTE"})
        EXPECT_TRUE(tables.contains(QLatin1String(t))) << t;
    // Generators and roles are compared as complete sorted lists, tables, procedures and
    // exceptions only by presence. A new table therefore passes unnoticed, while a new generator
    // or role fails here until it is added to the list.
    EXPECT_EQ(
        names(db, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 "
                                 "ORDER BY 1")),
        (QStringList{QStringLiteral("E$ID"), QStringLiteral("G$ID"), QStringLiteral("G$REPID")}));
    EXPECT_EQ(
        names(db, QStringLiteral("SELECT RDB$ROLE_NAME FROM RDB$ROLES WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1")),
        (QStringList{QStringLiteral("ROLLE_ANMELDUNG"), QStringLiteral("ROLLE_GESELLE"),
                     QStringLiteral("ROLLE_LAPTOP"), QStringLiteral("ROLLE_MEISTER"),
                     QStringLiteral("ROLLE_SYNC"), QStringLiteral("ROLLE_TECHNIK")}));
    const QStringList procedures =
        names(db, QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0"));
    EXPECT_TRUE(procedures.contains(QLatin1String("GET_ID")));
    EXPECT_TRUE(procedures.contains(QLatin1String("CHECKGENERATOR")));
    const QStringList exceptions =
        names(db, QStringLiteral("SELECT RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS WHERE RDB$SYSTEM_FLAG = 0"));
    for (const char* e : {"FEHLER_UPDATEBUCHUNG", "FEHLER_ADRESSE", "FEHLER_UPDATE", "FEHLER_SYSTEMKONTO",
                          "FEHLER_LEISTABR", "FEHLER_MAHNSTUFE", "FEHLER_BLZ", "FEHLER_DEFAULT_OBJEKT"})
        EXPECT_TRUE(exceptions.contains(QLatin1String(e))) << e;
    // MON$DATABASE and RDB$DATABASE hold one row each, so the cross join gives exactly one line,
    // such as "1:WIN1252:" followed by the owner's name. The owner is taken from
    // schema::ownerAccount() because it depends on the settings and not on the scripts.
    EXPECT_EQ(
        column(db, QStringLiteral("SELECT MON$SQL_DIALECT || ':' || TRIM(RDB$CHARACTER_SET_NAME) || ':' || "
                                  "TRIM(MON$OWNER) FROM MON$DATABASE CROSS JOIN RDB$DATABASE")),
        QVariantList{QStringLiteral("1:WIN1252:") + schema::ownerAccount().user});
}

// The statements the programs send to these tables, as the programs write them.
TEST_F(SchemaTest, StatementsOfTheProgramsCompile)
{
    // The names are unquoted, so Firebird folds them to upper case and "KontoName" and "KONTONAME"
    // mean the same table. Keep the spelling and the column lists as they are: a column renamed or
    // dropped in the scripts is noticed here through the statement that still uses it.
    const char* statements[] = {
        "SELECT * FROM OPTIONS",
        "SELECT * FROM OPTIONS WHERE Name=:Name",
        "insert into OPTIONS (NAME, WERT) values (:NAME, :WERT)",
        "update OPTIONS set NAME = :NAME, WERT = :WERT where NAME = :OLD_NAME",
        "SELECT NAME, WERT, ID FROM OPTIONS",
        "SELECT WERT FROM OPTIONS WHERE NAME='DB_VERSION'",
        "SELECT ROLLE FROM DBUSER WHERE NAME=:NAME",
        "SELECT NAME, Sachbearbeiter FROM DBUSER",
        "SELECT NAME, ROLLE FROM DBUSER",
        "SELECT DB.NAME, A.IDRange FROM DBUSER DB LEFT JOIN anwender A ON DB.Name=A.Name",
        "SELECT NAME, IDRANGE FROM ANWENDER WHERE (IDRange>0 AND Aktiv='J') OR Typ=2",
        "UPDATE Anwender SET Jahr=:Jahr, DBVersion=:DBVersion WHERE Typ=2",
        "UPDATE ANWENDER SET AKTIV = :AKTIV, LASTSYNC = :LASTSYNC, NAME=:NAME, JAHR=:JAHR, IDRANGE = "
        ":IDRANGE, "
        "AKT_B = :AKT_B, AKT_CHANGE = :AKT_CHANGE, AKT_E = :AKT_E, AKT_G = :AKT_G, AKT_K = :AKT_K, "
        "AKT_LOG = :AKT_LOG, AKT_REP = :AKT_REP, AKT_SYS = :AKT_SYS, AKT_U = :AKT_U, AKT_UPD = :AKT_UPD, "
        "DBVERSION=:DBVERSION, DEVICEID=:DEVICEID WHERE NAME = :OLD_NAME",
        "SELECT COUNT(*), LIST(Name) FROM Anwender WHERE IDRange>0 AND (Typ=6 OR Typ=7) AND Aktiv='J'",
        "SELECT * FROM Anwender WHERE TYP='5' OR Typ='7'",
        "SELECT Typ FROM Anwender WHERE IDRange=CAST(TRUNC(GEN_ID(G$ID, 0) / 100000000) AS INTEGER)",
        "SELECT A.NAME, A.AKTIV, A.JAHR, A.KASSAKONTO, K1.NUMMER, K1.BEZEICHNUNG, A.VISAKONTO, K2.NUMMER, "
        "SUBSTRING(A.OPTIONS FROM 1 FOR 1) MitRech, A.ArchivPfad, A.LASTSYNC, A.IDRANGE, A.TYP FROM ANWENDER "
        "A "
        "LEFT JOIN KONTONAME K1 ON A.KASSAKONTO=K1.ID LEFT JOIN KONTONAME K2 ON A.VISAKONTO=K2.ID",
        "INSERT INTO DBUSER( NAME, ROLLE ) VALUES( :NAME, :ROLLE )",
        "UPDATE DBUSER SET ROLLE = :ROLLE WHERE NAME = :OLD_NAME",
        "SELECT ID, NR, VERSION, DATEN FROM UPDATES U WHERE NOT EXISTS (SELECT * FROM ANWENDER_UPDATES AU "
        "WHERE AU.ID=U.ID AND AU.Name=:Anwender)",
        "SELECT COUNT(*) FROM Anwender_Aktiv WHERE NAME=:Anwender AND OFFTIME IS NULL",
        "SELECT Ust_Proz FROM KontoName WHERE ID=150",
        "SELECT id, Bezeichnung, Nummer, Kontoart, Ust_Proz FROM KontoName WHERE Aktiv='J' ORDER BY Nummer",
        "Select ID, Nummer, Bezeichnung FROM Kontoname where kontoart=7",
        "SELECT KN.*, KN2.NUMMER UstKtoNummer, KN2.Kontoart UstKontoArt FROM KONTONAME KN "
        "LEFT JOIN KONTONAME KN2 ON KN.USTKONTO=KN2.ID ORDER BY KN.NUMMER",
        "SELECT ID, Pfad, Server, SUBSTRING(Pfad FROM LastPos('\\', Pfad)+1 FOR 255) FName FROM ArchivDB "
        "WHERE ID>0",
        "UPDATE ARCHIVDB SET Pfad=:Pfad, Server=:Server WHERE ID=:ID",
        "UPDATE OR INSERT INTO ARCHIVDB (ID, SERVER, PFAD, DATUM, ISDB) VALUES (0, :SERVER, :PFAD, 'now', "
        "'J') "
        "MATCHING (ID)",
        "SELECT * FROM Report WHERE Aktiv=:Aktiv ORDER BY Name",
        "SELECT REP.ID, REP.NAME, REP.TYP, REP.DMTYP, REP.WIZARDTYP, REP.ERSTELLTVON, REP.DATUM, REP.WSQ, "
        "REP.REPORT, REP.BESCHREIBUNG, REP.OPTIONS FROM REPORT REP WHERE REP.AKTIV='J' ORDER BY REP.NAME",
        "UPDATE Report SET BaseID=:BaseID WHERE ID=:ID",
        "UPDATE OR INSERT INTO REPORT (ID, NAME, TYP, DMTYP, DMNAME, WIZARDTYP, ERSTELLTVON, DATUM, WSQ, "
        "REPORT, "
        "HINTERGRUND, BESCHREIBUNG, OPTIONS, FRVERSION, BASEID, AKTIV, OPTID) VALUES (:ID, :NAME, :TYP, "
        ":DMTYP, "
        ":DMNAME, :WIZARDTYP, :ERSTELLTVON, :DATUM, :WSQ, :REPORT, :HINTERGRUND, :BESCHREIBUNG, :OPTIONS, "
        ":FRVERSION, :BASEID, :AKTIV, :OPTID) MATCHING (ID)",
        "SELECT T.ID, T.TYPNAME, T.REPORTID, T.VERWENDUNG, REP.NAME, REP.TYP, REP.DMTYP, REP.WIZARDTYP, "
        "REP.ERSTELLTVON, REP.DATUM, REP.WSQ, REP.REPORT, REP.BESCHREIBUNG FROM REPORTTYP T "
        "LEFT JOIN Report REP ON T.ReportID=REP.ID",
        "UPDATE REPORTTYP SET TYPNAME = :TYPNAME, REPORTID = :REPORTID, VERWENDUNG = :VERWENDUNG WHERE ID = "
        ":OLD_ID",
        "SELECT ID, TYP, DATA, ORIGINAL FROM SCRIPT WHERE Typ=:Typ ORDER BY Original DESC",
        "SELECT ID, TYP, DATA FROM SCRIPT WHERE Typ>=20 AND Typ<=60",
        "SELECT ID, Titel, Kategorie, Inhalt FROM TEXTE ORDER BY Kategorie, Titel",
        "SELECT Titel, Inhalt FROM TEXTE WHERE (Kategorie='PERSONALISIERUNG')",
        "SELECT * FROM Eingabe WHERE Typ=:Typ ORDER BY Wert",
        "SELECT EINGABE.ID, EINGABE.WERT, EINGABE.TYP, EINGABE.KENNUNG FROM Eingabe WHERE Typ=46",
        "DELETE FROM Updates WHERE ID=:ID",
        "INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (:ID, :NAME)",
        "SELECT ID, Blz, Swift, Bankname FROM Bank",
        "SELECT B.ID, B.Blz, B.KtoNr, B.Konto, B.IBAN, B.Sender, B.Empfaenger, B.EmpfaengerZeile1, "
        "B.EmpfaengerZeile2, Bank.SWIFT, Bank.Bankname FROM Bankkonto B JOIN Bank ON B.Blz=Bank.Blz "
        "WHERE B.Aktiv='J' ORDER BY B.Blz",
        "SELECT * FROM Preisklasse",
        "SELECT DISTINCT PLZ, Ort, Staat FROM Ort",
        "SELECT O.ID, O.PLZ, O.STAAT, O.ORT, O.GEMEINDENR, O.VORWAHL, O.BEZIRK, G.GEMEINDE FROM ORT O "
        "LEFT JOIN GEMEINDE G ON O.GemeindeNr=G.Nr ORDER BY O.PLZ",
        "SELECT A.ID, A.STRASSE, A.GEBIET, A.GEMEINDENR, Ort.ORT FROM ADRESSE A JOIN Ort ON A.Ort=Ort.ID",
        "SELECT DISTINCT Gebiet FROM Adresse ORDER BY Gebiet",
        "SELECT NR, GEMEINDE, PERSON FROM GEMEINDE ORDER BY NR",
        "SELECT ID, KENNUNG, TEXT, ANZAHLKEHRUNGEN, BRENNSTOFFART, KOEFFIZIENTEN FROM BRENNSTOFF",
        "SELECT ID, Kennung, Text, Betrag, Zuschlag FROM ERSCHWERNIS",
        "SELECT ID, NR, ZWECK, NAME, TYPE, SERNO, PRUEFSTELLE, PRUEFDATUM, PRUEFER, KONSTANTEN FROM "
        "Messgeraet "
        "WHERE Aktiv='J' ORDER BY Nr, ID",
        "SELECT MAX(ID) FROM BearbStatus",
        "SELECT ID, KURZ, BEZ, TYP FROM BEARBSTATUS WHERE ID<104 ORDER BY ID",
        "SELECT ID, BEZEICHNUNG, PERSONID FROM KONTAKTART WHERE ID>2",
        "SELECT ID, Kurzbezeichnung, Routenname FROM Route WHERE Aktiviert='J' ORDER BY Kurzbezeichnung",
        "Select * FROM Route WHERE Planungstyp=6 and Aktiviert='J'",
        "UPDATE Route SET Planungstyp=8 WHERE Aktiviert='J' AND ID<>100",
        "EXECUTE PROCEDURE Get_ID",
        "EXECUTE PROCEDURE CHECKGENERATOR",
        "SELECT * FROM KESAFANGHERSTELLER",
        "SELECT * FROM KESAKESSELHERSTELLER",
        "SELECT * FROM KESAFANGTYPEN WHERE HerstellerID=:ID",
        "SELECT KT.Bezeichnung Kategorie, KB.Bezeichnung Brennstoff, K.* FROM KESAKesselTYPEN K LEFT JOIN "
        "KesaBrennstoff KB ON KB.ID=K.BrennstoffID LEFT JOIN KesaKategorie KT ON KT.ID=K.KategorieID WHERE "
        "K.HerstellerID=:ID",
    };
    // The statements are prepared but not executed: Firebird parses them and resolves each table,
    // column and function, which is all this test asks. The DELETE and UPDATE statements thus
    // change nothing, the parameters need no values, and one transaction serves them all.
    fb::Transaction tr(temp.db());
    for (const char* sql : statements) {
        fb::Statement st(temp.db(), tr);
        // The error is caught for each statement separately, so one run reports all statements
        // that do not compile and not just the first.
        try {
            st.prepare(QString::fromUtf8(sql));
        } catch (const fb::Error& e) {
            ADD_FAILURE() << sql << "\n" << e.message().toStdString();
        }
    }
}

TEST_F(SchemaTest, BaseRowsTheProgramsRelyOn)
{
    fb::Database& db = temp.db();
    EXPECT_EQ(column(db, QStringLiteral("SELECT Ust_Proz FROM KontoName WHERE ID=150")), QVariantList{20.0});
    EXPECT_EQ(column(db, QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME='DB_VERSION'")),
              QVariantList{QStringLiteral("3.8.0")});
    // a new database works in the current year, prepared up to it
    const QString year = QString::number(QDate::currentDate().year());
    // Both options must hold the same year, so the query needs no ORDER BY: the two rows look
    // alike in either order.
    EXPECT_EQ(
        column(db, QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME IN ('JAHR', 'JAHRESWECHSEL_BIS')")),
        (QVariantList{year, year}));
    EXPECT_EQ(
        column(db, QStringLiteral("SELECT ID FROM BEARBSTATUS WHERE ID BETWEEN 101 AND 103 ORDER BY ID")),
        (QVariantList{101, 102, 103}));
    EXPECT_EQ(column(db, QStringLiteral("SELECT NAME FROM PREISKLASSE WHERE ID=0")),
              QVariantList{QStringLiteral("Standard")});
    // The whole table is compared, so route 100 must be the only one. EachInstanceIsFresh counts
    // on this with its expected single row.
    EXPECT_EQ(column(db, QStringLiteral("SELECT ID FROM ROUTE")), QVariantList{100});
    // Exactly the keys 1 and 2 are expected. RowsInsertedWithoutKeyGetOne builds on this when it
    // expects 3 for the next row.
    EXPECT_EQ(column(db, QStringLiteral("SELECT ID FROM KONTAKTART ORDER BY ID")), (QVariantList{1, 2}));
    EXPECT_EQ(column(db, QStringLiteral("SELECT ISDB FROM ARCHIVDB WHERE ID=0")),
              QVariantList{QStringLiteral("J")});
}

TEST_F(SchemaTest, ArchiveListShowsTheFileNameOfEachPath)
{
    fb::Database& db = temp.db();
    // The last backslash of this path is its 16th character, so the name is cut from position 17
    // on: "Befunde2019.fdb". The C++ source doubles each backslash; the database receives single
    // ones.
    db.executeImmediate(QStringLiteral("INSERT INTO ARCHIVDB (ID, SERVER, PFAD) VALUES "
                                       "(1, 'srv', 'C:\\Daten\\Archiv\\Befunde2019.fdb')"));
    // A path without a backslash must come back whole. That needs LastPos to give 0, so that the
    // cut starts at position 1.
    db.executeImmediate(QStringLiteral("INSERT INTO ARCHIVDB (ID, PFAD) VALUES (2, 'Befunde2020.fdb')"));
    // ID>0 leaves out row 0, which belongs to the base rows and would otherwise appear as a third
    // entry.
    EXPECT_EQ(column(db, QStringLiteral("SELECT SUBSTRING(Pfad FROM LastPos('\\', Pfad)+1 FOR 255) FName "
                                        "FROM ArchivDB WHERE ID>0 ORDER BY ID")),
              (QVariantList{QStringLiteral("Befunde2019.fdb"), QStringLiteral("Befunde2020.fdb")}));
}

// The person search takes a postcode or a place longer than the columns (a foreign postcode typed with
// its country): it finds nothing, and a fitting one finds the person.
TEST_F(SchemaTest, ThePersonSearchTakesPostcodesAndPlacesLongerThanTheirColumns)
{
    fb::Database& db = temp.db();
    // The rows are stored from the referenced one to the referring one: place, address, person,
    // customer. The foreign key from ADRESSE to ORT refuses an address whose place is not there
    // yet.
    db.executeImmediate(QStringLiteral("INSERT INTO ORT (ID, PLZ, ORT) VALUES (990301, '8010', 'Graz')"));
    db.executeImmediate(QStringLiteral("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (990302, 'Sackstraße', 990301)"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (990303, 'Quast', 990302)"));
    db.executeImmediate(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (990304, 'Q1', 990303)"));
    // The search text is bound as parameters and not written into the SQL, because the test is
    // about what the procedure's parameters accept. A value too long for its parameter raises an
    // error in Firebird, which would leave column() as an exception and fail the test.
    const auto search = [&](const char* plz, const char* ort) {
        return column(db,
                      QStringLiteral("SELECT KUNDE FROM SEARCH_PERSON(NULL, NULL, :PLZ, :ORT, NULL, 2)"),
                      {{QStringLiteral("PLZ"), QString::fromUtf8(plz)}, {QStringLiteral("ORT"), QString::fromUtf8(ort)}});
    };
    // An empty place does not narrow the search, otherwise this call would find nothing. The next
    // line shows that a "%" typed after the postcode is accepted as well.
    EXPECT_EQ(search("8010", ""), QVariantList{QStringLiteral("Q1")});
    EXPECT_EQ(search("8010%", "Graz"), QVariantList{QStringLiteral("Q1")});
    // An empty list proves two things here: the long text was accepted without an error, and it
    // was not shortened to a fitting postcode or place that would then have found the customer.
    EXPECT_EQ(search("A-8010 Graz", ""), QVariantList{});
    EXPECT_EQ(search("1234567", ""), QVariantList{});
    EXPECT_EQ(search("", "Graz an der Mur, Landeshauptstadt der Steiermark"), QVariantList{});
}

TEST_F(SchemaTest, GetIdGivesRisingKeysAndCheckGeneratorRepairsAGeneratorBehindTheData)
{
    fb::Database& db = temp.db();
    const int first = column(db, QStringLiteral("EXECUTE PROCEDURE Get_ID")).value(0).toInt();
    const int second = column(db, QStringLiteral("EXECUTE PROCEDURE Get_ID")).value(0).toInt();
    EXPECT_GT(first, 1000); // keys below belong to the base rows
    EXPECT_GT(second, first);

    // A key written past the generator (for example from a restored copy) and one of another key range
    db.executeImmediate(
        QStringLiteral("INSERT INTO ORT (ID, PLZ, ORT) VALUES (%1, '6020', 'Innsbruck')").arg(second + 500));
    // By the division that one of the programs' statements uses, this key belongs to range 2
    // (250000000 / 100000000, truncated). CHECKGENERATOR has to pass over it: if it took the
    // highest key of the table, the next Get_ID would give 250000001.
    db.executeImmediate(
        QStringLiteral("INSERT INTO ORT (ID, PLZ, ORT) VALUES (250000000, '6020', 'Laptop')"));
    db.executeImmediate(
        QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (4711, 'Kaminkehrer', 11)"));
    column(db, QStringLiteral("EXECUTE PROCEDURE CHECKGENERATOR"));
    // With second = 1002, for example, the row above got key 1502, the repair lifts the generator
    // to 1502 and the next key is 1503, which is second + 501.
    EXPECT_EQ(column(db, QStringLiteral("EXECUTE PROCEDURE Get_ID")), QVariantList{second + 501});
    // EINGABE has its keys from E$ID, a generator apart from the one behind Get_ID. After the
    // repair it stands at 4711, and the step of 1 gives 4712. RDB$DATABASE has one row, so the
    // generator moves once.
    EXPECT_EQ(column(db, QStringLiteral("SELECT GEN_ID(E$ID, 1) FROM RDB$DATABASE")), QVariantList{4712});
}

TEST_F(SchemaTest, ViolationsNameTheirConstraintOrException)
{
    fb::Database& db = temp.db();
    // These rows are what the cases below collide with, so their values belong together: bank code
    // 20503, the marks HO and E1, municipality 70101 and the street in place 5001. Municipality,
    // place and address must keep this order because each refers to the one before.
    for (const char* sql :
         {"INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (70101, 'Innsbruck')",
          "INSERT INTO ORT (ID, PLZ, ORT, GEMEINDENR) VALUES (5001, '6020', 'Innsbruck', 70101)",
          "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (5002, 'Maria-Theresien-Straße', 5001)",
          "INSERT INTO BANK (BLZ, BANKNAME) VALUES (20503, 'Sparkasse')",
          "INSERT INTO BRENNSTOFF (KENNUNG, TEXT) VALUES ('HO', 'Heizöl')",
          "INSERT INTO ERSCHWERNIS (KENNUNG, TEXT) VALUES ('E1', 'Dachausstieg')"})
        db.executeImmediate(QString::fromUtf8(sql));
    struct Case
    {
        const char* sql;
        // Firebird reports -803 for a duplicate in a unique constraint or index, -530 for a broken
        // foreign key and -836 for an exception raised by a trigger or procedure. The code alone
        // does not tell which rule was broken, hence the name beside it.
        int sqlCode;
        const char* name; // constraint, unique index or exception
    } cases[] = {
        {"INSERT INTO BANK (BLZ, BANKNAME) VALUES (20503, 'Zweite')", -803, "RVCONSTR_003"},
        {"INSERT INTO BRENNSTOFF (KENNUNG, TEXT) VALUES ('HO', 'Öl')", -803, "RVCONSTR_056"},
        {"INSERT INTO ERSCHWERNIS (KENNUNG, TEXT) VALUES ('E1', 'Leiter')", -803, "RVCONSTR_055"},
        {"INSERT INTO ORT (ID, PLZ, ORT, GEMEINDENR) VALUES (5003, '6020', 'Hötting', 99999)", -530,
         "RVCONSTR_102"},
        {"INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (5004, 'Anichstraße', 4)", -530, "RVCONSTR_103"},
        {"INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (5005, 'Maria-Theresien-Straße', 5001)", -803,
         "ADRSTRASSE"},
        {"DELETE FROM GEMEINDE WHERE NR=70101", -530, "RVCONSTR_102"},
        {"INSERT INTO BANKKONTO (ID, KTONR) VALUES (5006, '12345')", -836, "FEHLER_BLZ"},
        {"DELETE FROM KONTONAME WHERE ID=150", -836, "FEHLER_SYSTEMKONTO"},
        {"UPDATE KONTONAME SET KONTOART=1 WHERE ID=159", -836, "FEHLER_SYSTEMKONTO"},
    };
    for (const Case& c : cases) {
        // Each statement is refused and stores nothing, so the cases do not affect one another. A
        // foreign key is tested from both sides: RVCONSTR_102 refuses a place with the unknown
        // municipality 99999, and also the deletion of municipality 70101 while place 5001 refers
        // to it.
        const fb::Error e = expectError([&] { db.executeImmediate(QString::fromUtf8(c.sql)); });
        EXPECT_EQ(e.sqlCode(), c.sqlCode) << c.sql;
        EXPECT_TRUE(e.message().contains(QLatin1String(c.name))) << c.sql << "\n"
                                                                 << e.message().toStdString();
    }
    // The system accounts stay editable otherwise: the VAT percent of the country changes with the law.
    db.executeImmediate(QStringLiteral("UPDATE KONTONAME SET UST_PROZ=19 WHERE ID=150"));
    EXPECT_EQ(column(db, QStringLiteral("SELECT Ust_Proz FROM KontoName WHERE ID=150")), QVariantList{19.0});
}

TEST_F(SchemaTest, RowsInsertedWithoutKeyGetOne)
{
    fb::Database& db = temp.db();
    db.executeImmediate(QStringLiteral("INSERT INTO KONTAKTART (BEZEICHNUNG) VALUES ('Hausverwaltung')"));
    db.executeImmediate(QStringLiteral("INSERT INTO REPORT (NAME) VALUES ('Tagesliste')"));
    db.executeImmediate(QStringLiteral("INSERT INTO UPDATES (NR, VERSION) VALUES (20, '3.8.1')"));
    // The key 3 follows the base rows 1 and 2, so this table does not draw from the generator
    // behind Get_ID, whose keys lie above 1000.
    EXPECT_EQ(column(db, QStringLiteral("SELECT ID FROM KONTAKTART WHERE BEZEICHNUNG='Hausverwaltung'")),
              QVariantList{3});
    // Besides the key this checks the defaults of DMNAME and AKTIV, which the insert left out. The
    // count covers the whole table, so the 1 also requires that no base row fits the condition.
    EXPECT_EQ(column(db, QStringLiteral("SELECT COUNT(*) FROM REPORT WHERE ID IS NOT NULL AND DMNAME='DATEN' "
                                        "AND AKTIV='J'")),
              QVariantList{1});
    EXPECT_EQ(column(db, QStringLiteral("SELECT COUNT(*) FROM UPDATES WHERE ID > 1000")), QVariantList{1});
}

// The windows write a new customer's "Rechnung drucken" empty along with the other columns: the customer
// gets the column's default, so that "Rechnungen drucken" prints the customer's invoices; a choice stays.
TEST_F(SchemaTest, ANewCustomerWithoutInvoicePrintingGivenPrintsItsInvoices)
{
    fb::Database& db = temp.db();
    db.executeImmediate(QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (9701, 'Leer')"));
    db.executeImmediate(QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (9702, 'Nein')"));
    // SQL applies a column default only when the column is left out of the INSERT; a NULL given
    // explicitly would be stored. The schema must therefore replace it itself, and the 'N' of the
    // second customer shows that it replaces nothing else.
    db.executeImmediate(QStringLiteral(
        "INSERT INTO KUNDE (ID, PERSON, NUMMER, DRUCKRECHNUNG) VALUES (9701, 9701, 'K-LEER', NULL)"));
    db.executeImmediate(QStringLiteral(
        "INSERT INTO KUNDE (ID, PERSON, NUMMER, DRUCKRECHNUNG) VALUES (9702, 9702, 'K-NEIN', 'N')"));
    // A NULL left in DRUCKRECHNUNG would make the whole concatenation NULL, so the comparison with
    // "K-LEER=J" would fail.
    EXPECT_EQ(column(db, QStringLiteral("SELECT NUMMER || '=' || DRUCKRECHNUNG FROM KUNDE WHERE ID IN (9701, "
                                        "9702) ORDER BY ID")),
              (QVariantList{QStringLiteral("K-LEER=J"), QStringLiteral("K-NEIN=N")}));
    // The customers are deleted first because their rows refer to the persons.
    db.executeImmediate(QStringLiteral("DELETE FROM KUNDE WHERE ID IN (9701, 9702)"));
    db.executeImmediate(QStringLiteral("DELETE FROM PERSON WHERE ID IN (9701, 9702)"));
}

// The journeyman's and every other role reach the objects through the grants; a user without a role
// reaches nothing.
TEST_F(SchemaTest, RolesGrantAccessToTablesProceduresAndGenerators)
{
    for (const char* role : {"ROLLE_MEISTER", "ROLLE_LAPTOP", "ROLLE_GESELLE", "ROLLE_TECHNIK"})
        temp.db().executeImmediate(QStringLiteral("GRANT %1 TO HANS").arg(QLatin1String(role)));
    for (const char* role : {"ROLLE_GESELLE", "ROLLE_TECHNIK"}) {
        // In Firebird a granted role takes effect only when the connection names it. HANS holds
        // four roles, but each connection has the rights of the one passed here.
        auto hans = temp.attachAnother(QStringLiteral("HANS"), QString::fromLatin1(role));
        EXPECT_EQ(column(*hans, QStringLiteral("EXECUTE PROCEDURE Get_ID")).size(), 1) << role;
        hans->executeImmediate(QStringLiteral("INSERT INTO ORT (PLZ, ORT) VALUES ('6020', 'Innsbruck')"));
        // Row 0 has no path, so the expected result is one row holding NULL, not an empty list.
        // The query needs both the right to read the table and the right to call LastPos.
        EXPECT_EQ(column(*hans, QStringLiteral("SELECT SUBSTRING(Pfad FROM LastPos('\\', Pfad)+1 FOR 255) "
                                               "FROM ArchivDB WHERE ID=0")),
                  QVariantList{QVariant()});
    }
    // HANS still holds all four roles but names none, so only his own rights count. The code -551
    // is Firebird's "no permission", which tells this refusal apart from a missing table.
    auto nobody = temp.attachAnother(QStringLiteral("HANS"));
    EXPECT_EQ(expectError([&] { column(*nobody, QStringLiteral("SELECT * FROM ORT")); }).sqlCode(), -551);
}

TEST(SchemaTestDatabaseCopies, EachInstanceIsFresh)
{
    SchemaTestDatabase a;
    a.db().executeImmediate(QStringLiteral("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG) VALUES (5000, 'R1')"));
    // The second database is made while the first is still open and already changed. The count of
    // 1 is the base route, so route 5000 did not get across.
    SchemaTestDatabase b;
    EXPECT_EQ(column(b.db(), QStringLiteral("SELECT COUNT(*) FROM ROUTE")), QVariantList{1});
    EXPECT_NE(a.path(), b.path());
}

TEST(SchemaBuilder, FailingScriptNamesFileAndStatementAndLeavesNoDatabase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("10-tables"));
    QDir(dir.path()).mkpath(QStringLiteral("15-functions"));
    // The lambda returns nothing because ASSERT_TRUE needs that; a failed assertion leaves the
    // lambda, not the test. The file is closed when f goes out of scope, so the builder reads it
    // complete.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("10-tables/01-a.sql"), "CREATE TABLE A (X INTEGER);\nCOMMIT;\n");
    // A script holding just a comment counts as a schema file but contains no statement. The
    // successful build at the end shows that the builder accepts it.
    write(QStringLiteral("15-functions/01-leer.sql"), "/* wird später gefüllt */\n");
    // Table A exists already from 01-a.sql, so the second statement fails. The number in the
    // message counts within the file: the statements of 01-a.sql are not included in "Anweisung
    // 2".
    write(QStringLiteral("10-tables/02-b.sql"), "CREATE TABLE B (X INTEGER);\nCREATE TABLE A (Y INTEGER);\n");
    EXPECT_EQ(schema::schemaFiles(dir.path()).size(), 3);

    fb::ConnectionParams p;
    p.database = dir.filePath(QStringLiteral("neu.fdb"));
    try {
        schema::createDatabaseFromSchema(p, dir.path());
        FAIL() << "no error";
    } catch (const ERuVexaError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("10-tables/02-b.sql, Anweisung 2")))
            << e.message().toStdString();
    }
    // The first statements had already run in a created database, so the builder has to remove the
    // file again. The second build uses the same path and would otherwise meet the remains of the
    // first.
    EXPECT_FALSE(QFile::exists(p.database));

    QFile::remove(dir.filePath(QStringLiteral("10-tables/02-b.sql")));
    schema::createDatabaseFromSchema(p, dir.path());
    EXPECT_TRUE(QFile::exists(p.database));
}

// The scripts run without forced writes (each page is not written synchronously before its commit
// returns); the finished database has them on, as one built with them throughout.
TEST(SchemaBuilder, BuildsWithoutForcedWritesAndSwitchesThemOnWhenComplete)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("10-tables"));
    QFile script(dir.filePath(QStringLiteral("10-tables/01-schreibweise.sql")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script itself records the setting while the build is running, since afterwards only the
    // final state can be seen. The first COMMIT is needed because Firebird makes a new table
    // usable for an INSERT only after its creation is committed.
    script.write("CREATE TABLE SCHREIBWEISE (FW INTEGER);\nCOMMIT;\n"
                 "INSERT INTO SCHREIBWEISE (FW) SELECT MON$FORCED_WRITES FROM MON$DATABASE;\nCOMMIT;\n");
    // Closing writes the buffered text to disk; the object lives on to the end of the test, so the
    // builder might otherwise read an empty script.
    script.close();
    const struct
    {
        schema::BuildWrites writes;
        int whileBuilt;
    } cases[] = {{schema::BuildWrites::ForcedWhenComplete, 0}, {schema::BuildWrites::ForcedThroughout, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whileBuilt);
        fb::ConnectionParams p;
        p.database = dir.filePath(QStringLiteral("neu%1.fdb").arg(c.whileBuilt));
        schema::createDatabaseFromSchema(p, dir.path(), c.writes);
        fb::Database db(p);
        db.attach();
        // The recorded value differs between the two cases, 0 and 1, while the setting of the
        // finished database must be 1 in both. The file name carries the same number, so the two
        // builds do not meet.
        EXPECT_EQ(column(db, QStringLiteral("SELECT FW FROM SCHREIBWEISE")), QVariantList{c.whileBuilt});
        EXPECT_EQ(column(db, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")), QVariantList{1});
        db.detach();
    }
}

TEST(CreationTool, CreatesADatabaseAndRefusesToOverwriteOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Ruvexa.fdb"));
    // Returns the exit code together with the error output. It uses EXPECT_TRUE because a lambda
    // that returns a value cannot contain ASSERT_TRUE.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(ruvexa::BuiltFile(RVCREATEDB), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return std::make_pair(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError()));
    };
    const QStringList args = {QStringLiteral("--schema"), SchemaTestDatabase::schemaDir(), file};
    EXPECT_EQ(run(args).first, 0);
    fb::ConnectionParams p;
    p.database = file;
    fb::Database db(p);
    db.attach();
    EXPECT_EQ(column(db, QStringLiteral("SELECT Ust_Proz FROM KontoName WHERE ID=150")), QVariantList{20.0});
    EXPECT_EQ(column(db, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")), QVariantList{1});
    db.detach();

    // The same arguments again: now the file exists, and without --replace the tool must stop with
    // code 1 and say why.
    const auto [code, message] = run(args);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(message.contains(QLatin1String("gibt es bereits"))) << message.toStdString();

    // a password never goes on the command line, which every user of the machine can read
    const auto [refused, why] =
        run({QStringLiteral("--password"), QStringLiteral("geheim"), QStringLiteral("--replace"), file});
    EXPECT_NE(refused, 0);
    // The call also carried --replace, so the arguments must be refused before the existing
    // database is touched.
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(SchemaTest, TextBlocksTakeTheirKeysFromTheListGeneratorAndCheckGeneratorKeepsItAheadOfThem)
{
    fb::Database& db = temp.db();
    // GET_EID is read with SELECT, unlike Get_ID, and each reading draws a new key.
    const int first = column(db, QStringLiteral("SELECT ID FROM GET_EID")).value(0).toInt();
    EXPECT_EQ(column(db, QStringLiteral("SELECT ID FROM GET_EID")), QVariantList{first + 1});
    // GEN_ID with step 0 reads the generator without moving it. It shows that GET_EID draws from
    // E$ID.
    EXPECT_EQ(column(db, QStringLiteral("SELECT GEN_ID(E$ID, 0) FROM RDB$DATABASE")),
              QVariantList{first + 1});

    // A block stored under a key the generator has not reached yet (it came from G$ID before)
    db.executeImmediate(
        QStringLiteral("INSERT INTO TEXTE (ID, KATEGORIE, TITEL) VALUES (%1, 'Befundtext', 'T1')")
            .arg(first + 900));
    column(db, QStringLiteral("EXECUTE PROCEDURE CHECKGENERATOR"));
    // With first = 10, the block above was stored under 910 and the next key must be 911.
    // CHECKGENERATOR therefore has to look at TEXTE for E$ID too, not just at EINGABE; otherwise
    // the generator would go on at 12 and later run into the stored block.
    EXPECT_EQ(column(db, QStringLiteral("SELECT ID FROM GET_EID")), QVariantList{first + 901});
}
