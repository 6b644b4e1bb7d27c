// The property tables, views and procedures: what Objekt_INS2 stores comes back through the views,
// OBJEKT_UPD renumbers a property everywhere, a delete takes the property's own rows and is refused
// by a row that refers to the property or by a signed done record.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QDateTime>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Exercises the property tables through their stored procedures, triggers and constraints.
// callGenerated reads a procedure's parameters, fills them with distinguishable values and
// commits; viewRow fetches the row back, and the tests compare name by name. Two derived fixtures
// build a property with dependent rows: one with chosen rows under fixed keys, the other with a
// row in each table that has a column OBJEKT. These test renumbering and deleting. The tables to
// look at are taken from Firebird's system tables, so a table added to the schema is noticed.
class ObjektSchemaTest : public CustomerDatabaseTest
{
public:
    // Keys differ from call to call within the suite's database; a repeated run starts a new one.
    static inline int calls = 0;
    // Called for each fixture class that inherits it, so every suite begins counting at 0 together
    // with its new database.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        calls = 0;
    }

    // The first column of the first committed row, or an invalid QVariant when the query finds
    // nothing.
    QVariant one(const QString& sql) { return committed(sql).value(0); }

    // A distinct value per parameter that fits the parameter's type; texts are their own index so that
    // a value found in the wrong column shows.
    static QVariant generated(const fb::ColumnInfo& info, int index, const QString& nummer)
    {
        // Keys differ from call to call, the other values only within a call.
        if (index == 0) ++calls;
        const QString name = info.name.toUpper();
        // Both names get the same number, so an OBJEKT_UPD call without a fixed OLD_NUMMER changes
        // the property in place and does not renumber it.
        if (name == QLatin1String("NUMMER") || name == QLatin1String("OLD_NUMMER")) return nummer;
        switch (info.type) {
        case fb::ColumnType::SmallInt:
        case fb::ColumnType::Integer:
            // Call 1 gives 1105 for index 5, call 2 gives 2105. With at most 111 parameters a call
            // stays between 1100 and 1210, so calls do not overlap. A SMALLINT ends at 32767,
            // which leaves room for 32 calls per suite.
            return 1000 * calls + 100 + index;
        case fb::ColumnType::Double:
        case fb::ColumnType::Float:
            // A quarter is exact in binary, also in single precision, so index 3 comes back as
            // exactly 1003.25.
            return 1000.25 + index;
        case fb::ColumnType::Date:
        case fb::ColumnType::Timestamp:
            // One day per index, so index 31 is 1 February 2000. Midnight keeps the value whole in
            // a DATE column, which stores no time.
            return QDateTime(QDate(2000, 1, 1).addDays(index), QTime(0, 0));
        case fb::ColumnType::TextBlob:
            return QStringLiteral("Text %1").arg(index);
        case fb::ColumnType::Char:
            // The yes/no columns: the value their default does not give.
            return index % 2 ? QStringLiteral("J") : QStringLiteral("N");
        default:
            // A one-character column gets a letter that repeats after 26 places, so index 27 gives
            // B again; longer ones get a text such as T27.
            return info.length == 1 ? QString(QChar('A' + index % 26)) : QStringLiteral("T%1").arg(index);
        }
    }

    // Runs the procedure with a generated value for every parameter and returns them by name.
    QVariantMap callGenerated(const QString& procedure, int parameters, const QString& nummer,
                              const QVariantMap& fixed = {})
    {
        // The route and the procedure call share this transaction: the procedure sees the new
        // route before it is committed, and both are stored together.
        fb::Transaction tr(temp->db());
        fb::Statement st(temp->db(), tr);
        QStringList marks;
        for (int i = 0; i < parameters; ++i) marks << QStringLiteral("?");
        // The values are bound by position, so the marks carry no names.
        st.prepare(QStringLiteral("EXECUTE PROCEDURE %1(%2)").arg(procedure, marks.join(QLatin1Char(','))));
        EXPECT_EQ(st.paramCount(), parameters);
        // Reads the input parameter names in call order, so that position i of the statement can
        // be matched with its name. The names are needed for the fixed values and for the map
        // returned.
        const QVariantList names =
            fb::testing::firstColumn(temp->db(), QStringLiteral("SELECT TRIM(RDB$PARAMETER_NAME) FROM "
                                                                "RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = "
                                                                "'%1' AND RDB$PARAMETER_TYPE = 0 ORDER BY "
                                                                "RDB$PARAMETER_NUMBER")
                                                     .arg(procedure));
        // If the counts differ, positions and names no longer belong together and the comparisons
        // that follow mean nothing.
        EXPECT_EQ(names.size(), parameters);
        QVariantMap values;
        for (int i = 0; i < st.paramCount(); ++i) {
            fb::ColumnInfo info = st.paramInfo(i);
            // The name from the system table replaces the statement's own, because generated
            // recognises the number parameters by it.
            info.name = names.value(i).toString();
            // A fixed value wins over a generated one. Asking with contains lets a fixed null
            // count as well.
            const QVariant v = fixed.contains(info.name) ? fixed.value(info.name) : generated(info, i, nummer);
            st.setParam(i, v);
            values.insert(info.name, v);
        }
        // The year's route must exist: the generated key becomes a route of its own.
        if (values.contains(QStringLiteral("ROUTE")) && !values.value(QStringLiteral("ROUTE")).isNull()) {
            fb::Statement route(temp->db(), tr);
            // Updates the route if the key is already there, so a fixed ROUTE used in several
            // calls does not fail on a duplicate key.
            route.prepare(QStringLiteral("UPDATE OR INSERT INTO ROUTE (ID, KURZBEZEICHNUNG) VALUES (?, 'Route') "
                                         "MATCHING (ID)"));
            route.setParam(0, values.value(QStringLiteral("ROUTE")));
            route.execute();
        }
        // Runs after the route is in place; the values were bound in the loop above.
        st.execute();
        tr.commit();
        return values;
    }

    // The view's row of the property and year, by column name.
    QVariantMap viewRow(const QString& view, const QString& nummer, int jahr)
    {
        fb::Transaction tr(temp->db());
        fb::Statement st(temp->db(), tr);
        // The year is put in by a second arg call, after view and number have been filled in.
        st.prepare(QStringLiteral("SELECT * FROM %1 WHERE NUMMER = '%2' AND JAHR = %3").arg(view, nummer).arg(jahr));
        st.execute();
        QVariantMap row;
        // An empty map stands for no row; the tests assert on that before they compare.
        if (!st.fetch()) return row;
        for (int i = 0; i < st.columnCount(); ++i) row.insert(st.column(i).name.toUpper(), st.value(i));
        st.close();
        return row;
    }

    // The view column that shows a parameter.
    static QString viewColumn(const QString& parameter)
    {
        if (parameter == QLatin1String("OJ_ID")) return QStringLiteral("OJ_ID");
        return parameter;
    }

    // The type that was sent chooses the comparison. Dates are compared as points in time, since
    // their text form may differ, and integers as text, so their width does not matter.
    static void expectSame(const QVariant& expected, const QVariant& actual, const QString& what)
    {
        if (expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(actual.toDouble(), expected.toDouble()) << what.toStdString();
        else if (expected.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(actual.toDateTime(), expected.toDateTime()) << what.toStdString();
        else
            EXPECT_EQ(actual.toString(), expected.toString()) << what.toStdString();
    }
};

TEST_F(ObjektSchemaTest, EveryValueStoredByTheInsertComesBackThroughTheYearView)
{
    // The year is fixed because viewRow looks the row up by it; a generated one would be some
    // number above 1100.
    const QVariantMap sent = callGenerated(QStringLiteral("OBJEKT_INS2"), 104, QStringLiteral("R100"),
                                           {{QStringLiteral("JAHR"), 2024}});
    const QVariantMap row = viewRow(QStringLiteral("JAHRESOBJEKTE"), QStringLiteral("R100"), 2024);
    ASSERT_FALSE(row.isEmpty());
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        // A parameter without a column of its name in the view fails here and is not compared with
        // an empty value.
        ASSERT_TRUE(row.contains(viewColumn(it.key()))) << it.key().toStdString();
        expectSame(it.value(), row.value(viewColumn(it.key())), it.key());
    }
    // The property's newest year is copied into OBJEKT, so the list shows it.
    EXPECT_EQ(one(QStringLiteral("SELECT MODUS FROM KEHROBJEKTE WHERE OBJEKT = 'R100'")), sent.value("MODUS"));
}

TEST_F(ObjektSchemaTest, EveryValueStoredByTheUpdateComesBackThroughTheYearView)
{
    // The row has to exist before the update. The second call has the next call number, so its
    // generated integers lie in a different thousand from those the insert stored.
    callGenerated(QStringLiteral("OBJEKT_INS2"), 104, QStringLiteral("R200"), {{QStringLiteral("JAHR"), 2024}});
    const QVariantMap sent = callGenerated(QStringLiteral("OBJEKT_UPD"), 111, QStringLiteral("R200"),
                                           {{QStringLiteral("JAHR"), 2024}});
    const QVariantMap row = viewRow(QStringLiteral("JAHRESOBJEKTE"), QStringLiteral("R200"), 2024);
    ASSERT_FALSE(row.isEmpty());
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        // The old number only says which property is meant.
        if (it.key() == QLatin1String("OLD_NUMMER")) continue;
        // The key of the property stays what the insert gave it.
        if (it.key() == QLatin1String("ID")) continue;
        ASSERT_TRUE(row.contains(it.key())) << it.key().toStdString();
        expectSame(it.value(), row.value(it.key()), it.key());
    }
}

TEST_F(ObjektSchemaTest, OnlyTheNewestYearIsCopiedIntoTheProperty)
{
    // The newer year goes in first on purpose: the later call for 2024 must add its year row
    // without overwriting 12/2025 in OBJEKT.
    callGenerated(QStringLiteral("OBJEKT_INS2"), 104, QStringLiteral("R300"),
                  {{QStringLiteral("JAHR"), 2025}, {QStringLiteral("MODUS"), 12}});
    callGenerated(QStringLiteral("OBJEKT_INS2"), 104, QStringLiteral("R300"),
                  {{QStringLiteral("JAHR"), 2024}, {QStringLiteral("MODUS"), 3}});
    EXPECT_EQ(one(QStringLiteral("SELECT MODUS || '/' || JAHR FROM OBJEKT WHERE NUMMER = 'R300'")).toString(),
              QStringLiteral("12/2025"));
    // The older year still keeps its own value.
    EXPECT_EQ(one(QStringLiteral("SELECT MODUS FROM JAHRESOBJEKTE WHERE NUMMER = 'R300' AND JAHR = 2024")).toInt(), 3);
}

// Every table with a column OBJEKT, and how many of its rows carry the number.
int rowsUnderNumber(fb::Database& db, const QString& nummer)
{
    // A view has an entry in RDB$VIEW_BLR and is left out, as are system tables; a view would
    // count the rows of its tables a second time.
    const QVariantList tables = fb::testing::firstColumn(
        db, QStringLiteral("SELECT TRIM(F.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS R ON "
                           "R.RDB$RELATION_NAME = F.RDB$RELATION_NAME WHERE F.RDB$FIELD_NAME = 'OBJEKT' AND "
                           "R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
    // If the query found no tables, the sum would be 0 and a test expecting 0 would pass without
    // having checked anything.
    EXPECT_GE(tables.size(), 10);
    int rows = 0;
    for (const QVariant& t : tables)
        rows += fb::testing::firstColumn(
                    db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OBJEKT = '%2'").arg(t.toString(), nummer))
                    .value(0)
                    .toInt();
    return rows;
}

// Property R400 with rows in chosen tables under the fixed keys 94001 to 94008, so that a test can
// address a single row, such as the done record 94007.
class ObjektRowsTest : public ObjektSchemaTest
{
public:
    void SetUp() override
    {
        ObjektSchemaTest::SetUp();
        // The order matters. An invoice share refuses the delete of its property, and so does a
        // signed done record until LOCKED is N; both have to be out of the way before OBJEKT is
        // deleted. STARTING 'R40' also catches R401 from the renumbering test.
        for (const char* sql : {"DELETE FROM OBJEKTABRECHNUNG WHERE OBJEKT STARTING 'R40'",
                                "DELETE FROM AUFGABEN WHERE OBJEKT STARTING 'R40'",
                                "UPDATE TERMINERLEDIGT SET LOCKED = 'N' WHERE OBJEKT STARTING 'R40'",
                                "DELETE FROM OBJEKT WHERE NUMMER STARTING 'R40'"})
            execute(sql);
        // Creates the property and its year row, which the first insert below copies from.
        callGenerated(QStringLiteral("OBJEKT_INS2"), 104, QStringLiteral("R400"), {{QStringLiteral("JAHR"), 2024}});
        // A row that is referred to comes before the one that names it: PLANLEISTUNG 94003 before
        // KEHRBUCH 94004, and TERMINERLEDIGT 94007 before TERMIN 94008.
        for (const char* sql :
             {"INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR) SELECT ID, OBJEKT, JAHR FROM OBJEKT_JAHR WHERE OBJEKT = 'R400'",
              "INSERT INTO OBJEKT_JAHR_ALT (ID, OBJEKT, JAHR) VALUES (94001, 'R400', 2019)",
              "INSERT INTO OBJEKT_JAHR_RECH_ALT (ID, OBJEKT, JAHR) VALUES (94001, 'R400', 2019)",
              "INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (94002, 'R400', '1')",
              "INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (94003, 'R400')",
              "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR) VALUES (94004, 94003, 2024)",
              "INSERT INTO NOTIZ (ID, OBJEKT, TYP) VALUES (94005, 'R400', 200002)",
              "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (94006, 'R400', 'RF1')",
              "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, STATUSID) VALUES (94007, 'R400', 2024, 101)",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, ERLEDIGTID) VALUES (94008, 'R400', 2024, 3, 94007)"})
            execute(sql);
    }
};

TEST_F(ObjektRowsTest, ANewNumberLeavesNoRowUnderTheOldOne)
{
    // An invoice share and a task are added to the fixture's rows: the share blocks a delete but
    // has to follow a new number.
    execute("INSERT INTO RECHNUNG (ID, KUNDE) VALUES (94010, 'R400')");
    execute("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('R400', 94010)");
    execute("INSERT INTO AUFGABEN (ID, OBJEKT) VALUES (94011, 'R400')");
    const int before = rowsUnderNumber(temp->db(), QStringLiteral("R400"));
    // The new number is the call's own, and the old one is given as a fixed value because it would
    // otherwise be R401 as well.
    callGenerated(QStringLiteral("OBJEKT_UPD"), 111, QStringLiteral("R401"),
                  {{QStringLiteral("JAHR"), 2024}, {QStringLiteral("OLD_NUMMER"), QStringLiteral("R400")}});
    EXPECT_EQ(rowsUnderNumber(temp->db(), QStringLiteral("R400")), 0);
    // The same total under the new number shows that no row was lost or doubled on the way.
    EXPECT_EQ(rowsUnderNumber(temp->db(), QStringLiteral("R401")), before);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = 'R401'")).toInt(), 1);
}

TEST_F(ObjektRowsTest, DeletingAPropertyTakesItsOwnRows)
{
    execute("DELETE FROM OBJEKT WHERE NUMMER = 'R400'");
    EXPECT_EQ(rowsUnderNumber(temp->db(), QStringLiteral("R400")), 0);
    // KEHRBUCH has no column OBJEKT, so rowsUnderNumber does not see it. Its row hangs on
    // PLANLEISTUNG 94003 and has to go along with that.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM KEHRBUCH WHERE KBID = 94004")).toInt(), 0);
}

TEST_F(ObjektRowsTest, ARowReferringToThePropertyRefusesTheDeleteAndKeepsEverything)
{
    // Stands for the invoices and signed done records, which refer to the property by its number.
    execute("CREATE TABLE T_OBJEKTBEZUG (OBJEKT VARCHAR(10) CONSTRAINT RVCONSTR_899 REFERENCES OBJEKT (NUMMER) "
            "ON UPDATE CASCADE)");
    execute("INSERT INTO T_OBJEKTBEZUG (OBJEKT) VALUES ('R400')");
    // The count includes the row in the table just created, since that table has a column OBJEKT
    // too.
    const int before = rowsUnderNumber(temp->db(), QStringLiteral("R400"));
    // The constraint has no ON DELETE clause, and Firebird then refuses to delete a row that is
    // still referred to.
    EXPECT_ANY_THROW(execute("DELETE FROM OBJEKT WHERE NUMMER = 'R400'"));
    EXPECT_EQ(rowsUnderNumber(temp->db(), QStringLiteral("R400")), before);
    // The suite's tests share one database, and the table would otherwise stay in the schema for
    // the next one.
    execute("DROP TABLE T_OBJEKTBEZUG");
}

// A customer's signature proves the work: neither the done record nor its property goes until the lock is
// released.
TEST_F(ObjektRowsTest, ASignedDoneRecordRefusesItsDeleteUntilReleased)
{
    // LOCKED is not written here; setting the signature is enough for the refusals below.
    execute("UPDATE TERMINERLEDIGT SET UNTERSCHRIFT = 'sig' WHERE ID = 94007");
    const int before = rowsUnderNumber(temp->db(), QStringLiteral("R400"));
    // Tries the record directly and then through its property. Both have to fail with the same
    // message, so deleting the property is no way round the lock.
    for (const char* sql : {"DELETE FROM TERMINERLEDIGT WHERE ID = 94007", "DELETE FROM OBJEKT WHERE NUMMER = 'R400'"}) {
        try {
            execute(sql);
            ADD_FAILURE() << sql << " was not refused";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("Unterschriebener Termin"))) << e.message().toStdString();
        }
    }
    // The done record may not be the only survivor: the refused property delete must not have
    // taken other rows with it.
    EXPECT_EQ(rowsUnderNumber(temp->db(), QStringLiteral("R400")), before);
    // Releasing the lock is enough; the signature itself stays in the row, and the property can
    // then be deleted with all its rows.
    execute("UPDATE TERMINERLEDIGT SET LOCKED = 'N' WHERE ID = 94007");
    execute("DELETE FROM OBJEKT WHERE NUMMER = 'R400'");
    EXPECT_EQ(rowsUnderNumber(temp->db(), QStringLiteral("R400")), 0);
}

// One row under the property number in every table that keeps rows under it, as the programs write them
// (%1 is the number). The year row comes from OBJEKT_INS2.
struct RowUnderNumber
{
    // Spelled as in the system tables, because the names are compared with tablesWithObjekt.
    const char* table;
    // %1 is filled in by insertRow. Where a statement draws its key from GEN_ID, it can be run
    // again without a duplicate key.
    const char* insert;
};
// Inserted in this order by SetUp; the EMISSION row names the appliance FS1, which the row before
// it creates. A new table with a column OBJEKT needs an entry here or among the invoice rows, or
// the test that compares the lists fails.
const RowUnderNumber kRowsUnderNumber[] = {
    {"OBJEKT_JAHR_RECH",
     "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), '%1', 2023)"},
    {"OBJEKT_JAHR_ALT",
     "INSERT INTO OBJEKT_JAHR_ALT (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), '%1', 2019)"},
    {"OBJEKT_JAHR_RECH_ALT",
     "INSERT INTO OBJEKT_JAHR_RECH_ALT (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), '%1', 2019)"},
    {"PARTEI", "INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (GEN_ID(G$ID, 1), '%1', '1')"},
    {"KONTAKT", "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART) VALUES (GEN_ID(G$ID, 1), '%1', 3)"},
    {"PLANLEISTUNG", "INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"POOLOBJEKT", "INSERT INTO POOLOBJEKT (POOLID, OBJEKT) VALUES (100, '%1')"},
    {"DOKUMENT", "INSERT INTO DOKUMENT (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"OLE", "INSERT INTO OLE (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"NOTIZ", "INSERT INTO NOTIZ (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"BEFUND", "INSERT INTO BEFUND (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"RAUCHFANG", "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (GEN_ID(G$ID, 1), '%1', 'RF1')"},
    {"FEUERSTAETTE",
     "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (GEN_ID(G$ID, 1), '%1', 'FS1')"},
    {"EMISSION", "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE) VALUES (GEN_ID(G$ID, 1), '%1', 'FS1')"},
    {"AUFGABEN", "INSERT INTO AUFGABEN (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"TERMIN", "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT) VALUES (GEN_ID(G$ID, 1), '%1', 2024, 3)"},
    {"TERMINERLEDIGT", "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), '%1', 2024)"},
    {"MANGEL", "INSERT INTO MANGEL (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"ANGEBOT", "INSERT INTO ANGEBOT (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"AUFTRAG", "INSERT INTO AUFTRAG (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"MOBILECHANGES", "INSERT INTO MOBILECHANGES (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"TERMIN_CLOUD", "INSERT INTO TERMIN_CLOUD (CLOUDID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"PERSON_CLOUD", "INSERT INTO PERSON_CLOUD (CLOUDID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"LOG_ACTIVITIES", "INSERT INTO LOG_ACTIVITIES (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
    {"BEARBEITUNG", "INSERT INTO BEARBEITUNG (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
};
// The invoice shares, which keep their property.
const RowUnderNumber kInvoiceRows[] = {
    {"OBJEKTABRECHNUNG",
     "EXECUTE BLOCK AS DECLARE R INTEGER; BEGIN R = GEN_ID(G$ID, 1); INSERT INTO RECHNUNG (ID) VALUES (:R); "
     "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('%1', :R); END"},
    {"LEISTUNGSABRECHNUNG", "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT) VALUES (GEN_ID(G$ID, 1), '%1')"},
};

// A property R500 with a row in every table that keeps rows under its number.
class ObjektEveryTableTest : public ObjektSchemaTest
{
public:
    void SetUp() override
    {
        ObjektSchemaTest::SetUp();
        // The invoice shares go first because they refuse the delete of their property. The other
        // rows go with it, and the done record needs no release since it is inserted without a
        // signature.
        for (const char* sql : {"DELETE FROM OBJEKTABRECHNUNG WHERE OBJEKT STARTING 'R50'",
                                "DELETE FROM LEISTUNGSABRECHNUNG WHERE OBJEKT STARTING 'R50'",
                                "DELETE FROM OBJEKT WHERE NUMMER STARTING 'R50'"})
            execute(sql);
        // Supplies the property and its OBJEKT_JAHR row, which therefore has no entry in the list.
        callGenerated(QStringLiteral("OBJEKT_INS2"), 104, QStringLiteral("R500"),
                      {{QStringLiteral("JAHR"), 2024}});
        for (const RowUnderNumber& row : kRowsUnderNumber)
            insertRow(row, QStringLiteral("R500"));
    }
    void insertRow(const RowUnderNumber& row, const QString& nummer)
    {
        temp->db().executeImmediate(QString::fromLatin1(row.insert).arg(nummer));
    }
    int rowsIn(const QString& table, const QString& nummer)
    {
        return one(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OBJEKT = '%2'").arg(table, nummer)).toInt();
    }
    // Every table of the schema with a column OBJEKT, but the document store's: DATEN and DATEN_EPEN stand for
    // the findings database, whose own procedure follows a new number and which keeps a deleted property's
    // rows.
    QStringList tablesWithObjekt()
    {
        QStringList tables;
        // STARTING takes the underscore literally, so 'T_' leaves out test tables such as
        // T_OBJEKTBEZUG but keeps TERMIN. With LIKE the underscore would stand for any character
        // and TERMIN would drop out.
        for (const QVariant& t : committed(QStringLiteral(
                 "SELECT TRIM(F.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS R ON "
                 "R.RDB$RELATION_NAME = F.RDB$RELATION_NAME WHERE F.RDB$FIELD_NAME = 'OBJEKT' AND "
                 "R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND "
                 "F.RDB$RELATION_NAME NOT STARTING 'T_' AND F.RDB$RELATION_NAME NOT IN ('DATEN', 'DATEN_EPEN')")))
            tables << t.toString();
        // The query has no order of its own; sorted, the result can be compared with the sorted
        // list of the test.
        tables.sort();
        return tables;
    }
};

TEST_F(ObjektEveryTableTest, TheTablesHereAreEveryTableThatKeepsRowsUnderAPropertyNumber)
{
    // Added by hand, because OBJEKT_INS2 writes this row and no insert statement stands for it.
    QStringList listed{QStringLiteral("OBJEKT_JAHR")};
    for (const RowUnderNumber& row : kRowsUnderNumber)
        listed << QString::fromLatin1(row.table);
    for (const RowUnderNumber& row : kInvoiceRows)
        listed << QString::fromLatin1(row.table);
    listed.sort();
    // Fails in both directions: for a table in the schema that has no entry here, and for an entry
    // whose table or column is gone. The two tests after it rely on this to cover the whole
    // schema.
    EXPECT_EQ(listed, tablesWithObjekt());
}

TEST_F(ObjektEveryTableTest, EveryTableFollowsANewPropertyNumber)
{
    // Inserted here and not in SetUp, since these rows would block the test that deletes the
    // property.
    for (const RowUnderNumber& row : kInvoiceRows)
        insertRow(row, QStringLiteral("R500"));
    callGenerated(QStringLiteral("OBJEKT_UPD"), 111, QStringLiteral("R501"),
                  {{QStringLiteral("JAHR"), 2024}, {QStringLiteral("OLD_NUMMER"), QStringLiteral("R500")}});
    for (const QString& table : tablesWithObjekt()) {
        // Each of these tables had at least one row under R500 before the call, so 0 here together
        // with at least 1 under R501 means that the rows moved.
        EXPECT_EQ(rowsIn(table, QStringLiteral("R500")), 0) << table.toStdString();
        EXPECT_GE(rowsIn(table, QStringLiteral("R501")), 1) << table.toStdString();
    }
}

TEST_F(ObjektEveryTableTest, DeletingAPropertyRemovesEveryRowUnderItsNumber)
{
    // No invoice share exists for R500 in this test, so nothing may stop the delete.
    execute("DELETE FROM OBJEKT WHERE NUMMER = 'R500'");
    for (const QString& table : tablesWithObjekt())
        EXPECT_EQ(rowsIn(table, QStringLiteral("R500")), 0) << table.toStdString();
}

// The program deactivates a property whose delete fails with a reference constraint.
TEST_F(ObjektEveryTableTest, AnInvoiceShareRefusesTheDeleteWithAReferenceConstraintAndKeepsEverything)
{
    // One invoice table at a time, so that each has to refuse the delete alone and not behind the
    // other.
    for (const RowUnderNumber& invoice : kInvoiceRows) {
        SCOPED_TRACE(invoice.table);
        insertRow(invoice, QStringLiteral("R500"));
        // Counts per table instead of a sum, so a failure names the table that lost or gained
        // rows.
        QMap<QString, int> before;
        for (const QString& table : tablesWithObjekt())
            before[table] = rowsIn(table, QStringLiteral("R500"));
        try {
            execute("DELETE FROM OBJEKT WHERE NUMMER = 'R500'");
            ADD_FAILURE() << "the delete was not refused";
        } catch (const fb::Error& e) {
            // -530 is Firebird's SQLCODE for a violated foreign key. A refusal by a trigger's own
            // exception would carry another code and fail here.
            EXPECT_EQ(e.sqlCode(), -530) << e.message().toStdString();
        }
        for (const QString& table : tablesWithObjekt())
            EXPECT_EQ(rowsIn(table, QStringLiteral("R500")), before.value(table)) << table.toStdString();
        // Takes the share away again, so the next round starts without it.
        temp->db().executeImmediate(
            QStringLiteral("DELETE FROM %1 WHERE OBJEKT = 'R500'").arg(QLatin1String(invoice.table)));
    }
}

TEST_F(ObjektSchemaTest, TheTemplatePropertyCannotBeDeleted)
{
    // Inserted directly and not through OBJEKT_INS2, as the test needs nothing but the row's
    // number.
    execute("INSERT INTO OBJEKT (ID, NUMMER) VALUES (94100, '_Vorlage')");
    EXPECT_ANY_THROW(execute("DELETE FROM OBJEKT WHERE NUMMER = '_Vorlage'"));
    // The protection hangs on the number: once the same row is called V1 it can be deleted, and
    // the suite's database is left without it.
    execute("UPDATE OBJEKT SET NUMMER = 'V1' WHERE ID = 94100");
    execute("DELETE FROM OBJEKT WHERE ID = 94100");
}

TEST_F(ObjektSchemaTest, BaseRowsAndNeighbourObjects)
{
    // No test here inserts person 10; the row has to come with the schema.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE ID = 10")).toInt(), 1);
    // A customer number without any bookings has to give a balance of 0.
    EXPECT_EQ(one(QStringLiteral("SELECT SALDO FROM GET_SALDO('1', 'NOW', NULL, '0')")).toDouble(), 0.0);
    // Index segments have one row per indexed column, so 1 means that exactly one index of NOTIZ
    // contains OBJEKT. A second index or a further foreign key on that column would raise the
    // count to 2.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS S JOIN RDB$INDICES I ON "
                                 "I.RDB$INDEX_NAME = S.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = 'NOTIZ' AND "
                                 "S.RDB$FIELD_NAME = 'OBJEKT'"))
                  .toInt(),
              1);
}

} // namespace
