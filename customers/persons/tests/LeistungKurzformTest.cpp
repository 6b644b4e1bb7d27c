// The short (30-value) procedures that quick entry and the work list write service items with: they
// store what they are given in the order the programs send it, and an update keeps the values the
// short form does not carry.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>

namespace {

// Calls the stored procedures INSERT_LEISTUNG and UPDATE_LEISTUNG with thirty named values and
// reads the result back from the view VW_LEISTUNG. The name list below is the insert's parameter
// order, and updateOrder derives the update's order from it. A test takes the map from werte,
// changes some entries, passes it to run, which commits, and hands the same map to expectStored,
// which reads over a second connection. Tariffs, person and object are inserted once for the
// suite, so the tests share them and keep apart by their KBID.
const char* const kKurzParameter[] = {
    "OBJEKT", "RAUCHFANG", "FEUERSTAETTE", "KUNDE", "PARTEIID", "AKTIVIERT", "JAHRESMODUS", "JAHRNEXT",
    "KEHRUNGPLAN", "KBID", "TARIF", "JAHR", "STK", "GM", "ZUSCHLAG", "GEBZUSCHLAG", "PAUSCHALE", "KEHRUNG",
    "KEHRINFO", "MITARBEITER", "PLANTAG", "KEHRTAG", "VERSUCHE", "LFDNR", "ERSCHWERNIS", "BRENNSTOFF", "TEXT",
    "RECHNUNGSTEXT", "BEZEICHNUNG", "EXTRA"};

class LeistungKurzformTest : public CustomerDatabaseTest
{
public:
    // Once for the suite's database (a repeated run gets a new one).
    static void SetUpTestSuite()
    {
        // The base set-up has to come first, because the statements below already use temp.
        CustomerDatabaseTest::SetUpTestSuite();
        // werte names tariff KF1 and object KF, and the update test moves its item to KF2. A
        // tariff that has no row here is refused, as the last test shows, so a new test value for
        // TARIF needs its own row.
        for (const char* sql :
             {"INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('KF1', 'Fang', 'FFFFFFFFFFFF', 1)",
              "INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('KF2', 'Fang 2', 'FFFFFFFFFFFF', 1)",
              "INSERT INTO PERSON (ID, NAME1) VALUES (61001, 'Huber')",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (61001, 'KF', 'KF', 61001, 2024)"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    // The values of one item, by parameter name; a test changes what it needs.
    static QVariantMap werte(int kbid)
    {
        // PARTEIID is an invalid QVariant and is compared as empty text. The amounts are written
        // as doubles (2.5, 50.0) because expectStored chooses its comparison by the type given
        // here; an integer such as LFDNR 7 is compared as text.
        return {{"OBJEKT", "KF"},       {"RAUCHFANG", "R1"},     {"FEUERSTAETTE", "F1"},  {"KUNDE", "KF"},
                {"PARTEIID", QVariant()}, {"AKTIVIERT", "J"},    {"JAHRESMODUS", 2},      {"JAHRNEXT", 2025},
                {"KEHRUNGPLAN", "TFFFFFFFFFFF"}, {"KBID", kbid}, {"TARIF", "KF1"},        {"JAHR", 2024},
                {"STK", 2.5},           {"GM", 1.5},             {"ZUSCHLAG", 3.0},       {"GEBZUSCHLAG", 4.0},
                {"PAUSCHALE", 50.0},    {"KEHRUNG", "FFTFFFFFFFFF"}, {"KEHRINFO", "000000000000"},
                {"MITARBEITER", "  A         "}, {"PLANTAG", "++1503+++++++++"}, {"KEHRTAG", "+++++"},
                {"VERSUCHE", "0"},      {"LFDNR", 7},            {"ERSCHWERNIS", "E1"},   {"BRENNSTOFF", "H"},
                {"TEXT", "Text"},       {"RECHNUNGSTEXT", "Rechnung"}, {"BEZEICHNUNG", "Fang Küche"}, {"EXTRA", "N"}};
    }

    // Runs the procedure with the values in the parameter order it is given.
    void run(const QString& procedure, const QStringList& order, const QVariantMap& values)
    {
        // Each call has its own transaction. An fb::Error thrown by execute leaves the method
        // before commit and reaches the caller, which the unknown tariff test relies on.
        fb::Transaction tr(temp->db());
        fb::Statement st(temp->db(), tr);
        QStringList marks;
        for (const QString& name : order) marks << QLatin1Char(':') + name;
        // Builds "EXECUTE PROCEDURE X :OBJEKT, :RAUCHFANG, ...". Firebird assigns the arguments by
        // position, so the order passed in decides which parameter gets a value; the names only
        // serve setParam below.
        st.prepare(QStringLiteral("EXECUTE PROCEDURE %1 %2").arg(procedure, marks.join(QStringLiteral(", "))));
        // A failed ASSERT leaves just this method, not the calling test, so the procedure is then
        // not executed and the test goes on to its own checks.
        ASSERT_EQ(st.paramCount(), 30);
        // A name missing from the map yields an invalid QVariant here rather than an error.
        for (const QString& name : order) st.setParam(name, values.value(name));
        st.execute();
        tr.commit();
    }
    static QStringList insertOrder()
    {
        QStringList order;
        for (const char* name : kKurzParameter) order << QString::fromLatin1(name);
        return order;
    }
    // Built from the insert's order, so a parameter added to the name list reaches both
    // procedures; the two differ in their first three places alone.
    static QStringList updateOrder()
    {
        QStringList order = insertOrder();
        order.swapItemsAt(0, 1); // RAUCHFANG, OBJEKT, FEUERSTAETTE
        order.swapItemsAt(1, 2); // RAUCHFANG, FEUERSTAETTE, OBJEKT
        return order;
    }

    // Reads the item through a second connection, which sees committed data only. An empty map
    // means that no row has this KBID.
    QVariantMap row(int kbid)
    {
        // Declared before the transaction and the statement, so it is destroyed after both of
        // them.
        auto reader = temp->attachAnother();
        fb::Transaction tr(*reader);
        fb::Statement st(*reader, tr);
        st.prepare(QStringLiteral("SELECT * FROM VW_LEISTUNG WHERE KBID = %1").arg(kbid));
        st.execute();
        QVariantMap out;
        if (!st.fetch()) return out;
        // Upper case makes the keys match the parameter names, under which expectStored looks the
        // values up.
        for (int i = 0; i < st.columnCount(); ++i) out.insert(st.column(i).name.toUpper(), st.value(i));
        st.close();
        return out;
    }
    // Checks the named columns and ignores the others of the view, so a test can pass the full
    // item or just a few values.
    void expectStored(const QVariantMap& expected, int kbid)
    {
        const QVariantMap stored = row(kbid);
        // Without this, a missing row would show up as one failure for each non-empty value.
        ASSERT_FALSE(stored.isEmpty());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QVariant actual = stored.value(it.key());
            // Doubles are compared as numbers. The rest is compared as text with outer blanks
            // removed on both sides, so the padding of a CHAR column does not count: "  A
            // " compares as "A", and null equals empty text.
            if (it.value().typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(actual.toDouble(), it.value().toDouble()) << it.key().toStdString();
            else
                EXPECT_EQ(actual.toString().trimmed(), it.value().toString().trimmed()) << it.key().toStdString();
        }
    }
};

} // namespace

TEST_F(LeistungKurzformTest, TheProceduresTakeThirtyParametersWithFlueAndApplianceFirstInTheUpdate)
{
    // Type 0 selects the input parameters. System names are padded with blanks, hence the TRIM,
    // and the parameter number gives the order in which a caller must pass the values.
    const QString sql = QStringLiteral(
        "SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = '%1' AND "
        "RDB$PARAMETER_TYPE = 0 ORDER BY RDB$PARAMETER_NUMBER");
    // The names are put into variant lists because firstColumn returns variants. Comparing whole
    // lists checks names, order and count at once.
    QVariantList insert, update;
    for (const QString& n : insertOrder()) insert << n;
    for (const QString& n : updateOrder()) update << n;
    EXPECT_EQ(fb::testing::firstColumn(temp->db(), sql.arg(QStringLiteral("INSERT_LEISTUNG"))), insert);
    EXPECT_EQ(fb::testing::firstColumn(temp->db(), sql.arg(QStringLiteral("UPDATE_LEISTUNG"))), update);
}

TEST_F(LeistungKurzformTest, EveryValueOfTheInsertAndTheUpdateIsStoredInItsColumn)
{
    QVariantMap v = werte(61101);
    run(QStringLiteral("INSERT_LEISTUNG"), insertOrder(), v);
    expectStored(v, 61101);

    // Values the short form does not carry, set by the full item window.
    execute("UPDATE PLANLEISTUNG SET KURZTEXT = 'Kurz', TEXTFELD2 = 'Zwei', GRUPPE = 3, VERBERGEN = 'J', "
            "ANMERKUNG = 'Notiz' WHERE ID = (SELECT PLANLEISTUNG FROM KEHRBUCH WHERE KBID = 61101)");
    // ZUSATZINFO is set in KEHRBUCH itself, the five values before it in the PLANLEISTUNG row that
    // KEHRBUCH points to, so the update has to spare foreign values in both tables.
    execute("UPDATE KEHRBUCH SET ZUSATZINFO = 'Z' WHERE KBID = 61101");

    // Flue, appliance and object now hold R2, F2 and KF, three different texts, so a mix-up in the
    // update's changed leading order would be found.
    v["RAUCHFANG"] = "R2";
    v["FEUERSTAETTE"] = "F2";
    v["TARIF"] = "KF2";
    // The insert had a T in the third place; the update has to store the plan without it.
    v["KEHRUNG"] = "FFFFFFFFFFFF";
    v["BEZEICHNUNG"] = "Fang Bad";
    v["STK"] = 1.0;
    v["LFDNR"] = 8;
    v["AKTIVIERT"] = "N";
    run(QStringLiteral("UPDATE_LEISTUNG"), updateOrder(), v);
    // The map still holds all thirty values, so those the test left alone are checked again
    // together with the eight changed ones.
    expectStored(v, 61101);
    expectStored({{"KURZTEXT", "Kurz"}, {"TEXTFELD2", "Zwei"}, {"GRUPPE", 3}, {"VERBERGEN", "J"},
                  {"ANMERKUNG", "Notiz"}, {"ZUSATZINFO", "Z"}},
                 61101);
}

TEST_F(LeistungKurzformTest, AnUnknownTariffFailsNamingTheTariffCheckAndStoresNothing)
{
    // The insert has to run first: it must leave no row 61201, because the update round then
    // inserts that item itself before changing it.
    for (const char* procedure : {"INSERT_LEISTUNG", "UPDATE_LEISTUNG"}) {
        QVariantMap v = werte(61201);
        const bool update = QLatin1String(procedure) == QLatin1String("UPDATE_LEISTUNG");
        if (update) run(QStringLiteral("INSERT_LEISTUNG"), insertOrder(), v);
        v["TARIF"] = "Unbekannt";
        // A second changed value shows whether part of a refused call was stored.
        v["BEZEICHNUNG"] = "geändert";
        try {
            run(QString::fromLatin1(procedure), update ? updateOrder() : insertOrder(), v);
            // Reached only when run returned without an exception.
            ADD_FAILURE() << procedure << " stored an unknown tariff";
        } catch (const fb::Error& e) {
            // SQLCODE -625 is Firebird's validation error for a column value. The message has to
            // contain TARIFPLAN, which tells this refusal from a validation error elsewhere.
            EXPECT_EQ(e.sqlCode(), -625) << procedure;
            EXPECT_TRUE(e.message().contains(QLatin1String("TARIFPLAN"))) << e.message().toStdString();
        }
        // After the refused update the text from the first insert must still be there. After the
        // refused insert row returns an empty map, whose missing value gives an empty string.
        EXPECT_EQ(row(61201).value("BEZEICHNUNG").toString().trimmed(), update ? s("Fang Küche") : QString())
            << procedure;
    }
}
