// The tariff tables and their procedures on a database built from the schema scripts.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/TDMBasis.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMModuleVater.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using schema::testing::SchemaTestDatabase;

// Runs one statement in a transaction of its own and returns its rows as value lists in column
// order. The helpers below all end here, so each insert is committed before the next call starts.
// An error in preparing, binding, executing or fetching leaves by exception before the commit is
// reached.
QList<QVariantList> tarifRows(fb::Database& db, const QString& sql, const QVariantMap& params = {})
{
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.prepare(sql);
    // The keys are parameter names without the colon: an entry "T" fills :T in the SQL.
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    QList<QVariantList> rows;
    // Reads whatever row the statement stands on, so it may be called only after a successful
    // fetch, or straight after the execute of a statement that returns its values without a
    // cursor.
    const auto row = [&] {
        QVariantList values;
        for (int i = 0; i < st.columnCount(); ++i)
            values << st.value(i);
        rows << values;
    };
    // A select is read through its cursor until fetch reports the end. Another statement with
    // output columns has its one row ready after execute and is not fetched. A plain INSERT has no
    // columns and gives an empty list.
    if (st.type() == fb::StatementType::Select) {
        while (st.fetch())
            row();
    } else if (st.columnCount() > 0) {
        row();
    }
    // The values are already copied into the list here, so the result no longer depends on the
    // statement or its transaction.
    tr.commit();
    return rows;
}

// For statements whose result does not matter; the commit inside tarifRows still makes the change
// lasting.
void tarifExec(fb::Database& db, const QString& sql, const QVariantMap& params = {})
{
    tarifRows(db, sql, params);
}

// For statements that must fail. The database error is returned by value so that the caller can
// check its code and text. If the statement succeeds, the test is marked as failed and a
// placeholder error comes back, which lets the caller run on to its own checks. Exceptions of
// other types pass through.
fb::Error tarifError(fb::Database& db, const QString& sql, const QVariantMap& params = {})
{
    try {
        tarifExec(db, sql, params);
    } catch (const fb::Error& e) {
        return e;
    }
    ADD_FAILURE() << "kein Datenbankfehler: " << sql.toStdString();
    return fb::Error(QStringLiteral("keiner"));
}

// Asks the system table for the columns in their defined order. The table name must be given in
// capitals, because Firebird stores unquoted names that way, and TRIM removes the padding of the
// system columns.
QStringList tableColumns(fb::Database& db, const char* table)
{
    QStringList names;
    for (const QVariantList& r :
         tarifRows(db,
                   QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                  "RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"),
                   {{QStringLiteral("T"), QString::fromLatin1(table)}}))
        names << r.value(0).toString();
    return names;
}

// Adds a tariff with the fewest values the tests need and leaves ID to the database. The name is
// derived from the number, so "ALT" becomes "Tarif ALT", which the duplication test relies on. The
// number is the primary key: using one twice throws.
void insertTarif(fb::Database& db, const QString& nummer)
{
    tarifExec(db, QStringLiteral("INSERT INTO TARIF (TARIFNR, NAME, KONTONAME) VALUES (:NR, :NAME, 150)"),
              {{QStringLiteral("NR"), nummer}, {QStringLiteral("NAME"), QStringLiteral("Tarif ") + nummer}});
}

// Adds one price row, with its ID left to the database. The tariff and the price class must both
// exist already, and the combination of tariff, class and date must be new, otherwise the insert
// throws.
void insertPreis(fb::Database& db, const QString& tarif, int klasse, const QDate& datum, double haupt,
                 double neben = 0)
{
    tarifExec(db,
              QStringLiteral("INSERT INTO TARIFPREIS (TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) "
                             "VALUES (:TARIF, :KLASSE, :DATUM, :HAUPT, :NEBEN)"),
              {{QStringLiteral("TARIF"), tarif},
               {QStringLiteral("KLASSE"), klasse},
               {QStringLiteral("DATUM"), datum},
               {QStringLiteral("HAUPT"), haupt},
               {QStringLiteral("NEBEN"), neben}});
}

// All tests of the suite share one database, and what they write is committed and stays. Each test
// therefore works with tariff numbers of its own and restricts its queries to them; a new test
// must do the same, or the result depends on the order in which the tests run.
class TariffSchemaTest : public ::testing::Test
{
public:
    // Static because the suite setup runs before any test object exists; it is filled only between
    // SetUpTestSuite and TearDownTestSuite.
    static inline std::unique_ptr<SchemaTestDatabase> temp;
    // Only price class 1 is added here. The tests also write prices of class 0, which must
    // therefore come with the schema scripts, while class 9 has to stay unused for the reference
    // error test.
    static void SetUpTestSuite()
    {
        temp = std::make_unique<SchemaTestDatabase>();
        tarifExec(temp->db(), QStringLiteral("INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'Land')"));
    }
    // Releases the database when the suite ends and not at the destruction of static objects at
    // program exit.
    static void TearDownTestSuite() { temp.reset(); }

    fb::Database& db() { return temp->db(); }
};

TEST_F(TariffSchemaTest, TablesCarryEveryColumnOfTheTariffModel)
{
    const struct
    {
        const char* table;
        QStringList columns;
    } cases[] = {
        {"TARIF",
         {"TARIFNR",
          "ID",
          "NAME",
          "NAMEKEHRBUCH",
          "NAMERECH",
          "NAME2",
          "RECHTEXTTYP",
          "TARIFTYP",
          "KONTONAME",
          "FIRMA",
          "VERBUNDTARIF",
          "EINHEITHL",
          "EINHEITNL",
          "ALIQUOT",
          "QUITTIERUNG",
          "EXTRA",
          "VONRECHTS",
          "VERWENDEMINDEST",
          "RECHDRUCK",
          "KEHRBUCHDRUCK",
          "KEHRLISTENDRUCK",
          "KEHRSCHEMA",
          "JAHRESMODUS",
          "KATEGORIE",
          "GRUPPENTEXT",
          "FILTERNR",
          "SORTIERUNG",
          "SORTTARIF",
          "AKTIVIERT",
          "FUERLEISTUNG",
          "HAUPTZEIT",
          "NEBENZEIT",
          "SONDERZEIT",
          "SCHMUTZARBEIT",
          "ROUTENINDEX",
          "ROUTE",
          "MITARBEITER",
          "TERMINEVERGEBEN",
          "STATUSID",
          "TERMINTYP",
          "BRENNSTOFF",
          "FUERMOBILE",
          "MOBILEPFLICHT",
          "FORMULAR",
          "KATART",
          "GRUNDGESCHOSSE",
          "ARTIKELMATCHCODE",
          "EAN",
          "LIEFERID",
          "RABATTID",
          "RABGRUPPE",
          "EKPREIS",
          "EKNEBENPREIS",
          "ZUSCHLAG",
          "LAGERBAR",
          "LAGERMENGE",
          "BESTELLMENGE",
          "PALMENGE",
          "LAGERORT",
          "GEWICHT",
          "ARTTXT1",
          "ARTTXT2",
          "ARTTXT3",
          "ORGTXT1",
          "ORGTXT2",
          "ORGTXT3",
          "TEXT",
          "TEXTINTERN",
          "LASTCHANGEID"}},
        {"TARIFPREIS", {"ID",
                        "TARIF",
                        "PREISKLASSE",
                        "DATUM",
                        "TARIFTYP",
                        "GRUNDGESCHOSSE",
                        "HAUPTBETRAG",
                        "NEBENBETRAG",
                        "MINDESTBETRAG",
                        "ZUSATZBETRAG",
                        "OBJEKTBETRAG",
                        "PREIS1",
                        "PREIS2",
                        "PREIS3",
                        "PREIS4",
                        "EINZELZUSCHLAG",
                        "SORTNR",
                        "NAME",
                        "GESETZESTEXT",
                        "GESETZESZUSATZ"}},
        {"RABATTGRUPPE", {"ID", "KURZBEZEICHNUNG", "BEZEICHNUNG", "LIEFERID", "RABATT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The lists are compared as a whole: a missing column, an additional one and a changed
        // position all fail. A column added to the schema has to be entered above at its place.
        EXPECT_EQ(tableColumns(db(), c.table), c.columns);
    }
    // Constraint numbers the programs turn into their messages.
    const QList<QVariantList> constraints = tarifRows(
        db(),
        QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$RELATION_NAME), "
                       "TRIM(RDB$CONSTRAINT_TYPE) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME "
                       "IN ('RVCONSTR_018', 'RVCONSTR_032', 'RVCONSTR_137', 'RVCONSTR_151', "
                       "'RVCONSTR_133') ORDER BY 1"));
    // The query sorts by name, so 133 stands before 137 here although it comes last in the IN
    // list. A changed type or table for one of these names fails as well as a missing constraint.
    EXPECT_EQ(constraints, (QList<QVariantList>{{"RVCONSTR_018", "TARIF", "PRIMARY KEY"},
                                                {"RVCONSTR_032", "TARIFPREIS", "UNIQUE"},
                                                {"RVCONSTR_133", "TARIF", "FOREIGN KEY"},
                                                {"RVCONSTR_137", "TARIFPREIS", "FOREIGN KEY"},
                                                {"RVCONSTR_151", "TARIFPREIS", "FOREIGN KEY"}}));
}

// Inserts rows without an ID and checks the number the database gives them.
TEST_F(TariffSchemaTest, KeysLeftEmptyComeFromTheGenerator)
{
    insertTarif(db(), QStringLiteral("SCHL1"));
    insertTarif(db(), QStringLiteral("SCHL2"));
    const auto ids =
        tarifRows(db(), QStringLiteral("SELECT ID FROM TARIF WHERE TARIFNR IN ('SCHL1', 'SCHL2') "
                                       "ORDER BY TARIFNR"));
    // Stops the test if a row is missing, since the next lines index both entries.
    ASSERT_EQ(ids.size(), 2);
    // Only the lower bound and the rising order are checked, not exact numbers, because other
    // tests of the suite may have drawn IDs before this one.
    EXPECT_GE(ids[0][0].toInt(), 1000);
    EXPECT_GT(ids[1][0].toInt(), ids[0][0].toInt());

    tarifExec(db(), QStringLiteral("INSERT INTO RABATTGRUPPE (KURZBEZEICHNUNG, RABATT) VALUES ('A', 5)"));
    // value(0) gives an empty default when there is no row, so a missing group reads as 0 and
    // fails the comparison without an index out of range.
    EXPECT_GE(tarifRows(db(), QStringLiteral("SELECT ID FROM RABATTGRUPPE WHERE KURZBEZEICHNUNG = 'A'"))
                  .value(0)
                  .value(0)
                  .toInt(),
              1000);

    // The new-article insert leaves the price row's key and PREIS4 to the database.
    tarifExec(db(),
              QStringLiteral("INSERT INTO TARIFPREIS (TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG, "
                             "TARIFTYP, NAME, MINDESTBETRAG, ZUSATZBETRAG, OBJEKTBETRAG, PREIS1, PREIS2, "
                             "PREIS3, EINZELZUSCHLAG, GRUNDGESCHOSSE) VALUES ('SCHL1', 0, '01.01.2024', "
                             "10, 2, 5, 'Artikel', 0, 0, 0, 0, 0, 0, 0, 0)"));
    const auto preis =
        tarifRows(db(), QStringLiteral("SELECT ID, PREIS4 FROM TARIFPREIS WHERE TARIF = 'SCHL1'"));
    ASSERT_EQ(preis.size(), 1);
    EXPECT_GE(preis[0][0].toInt(), 1000);
    EXPECT_EQ(preis[0][1].toDouble(), 0.0);
}

// The unique key of the price rows covers tariff, class and date together: the same three values
// collide even though the amount differs, 13 against 10.
TEST_F(TariffSchemaTest, SecondPriceOfTheSameTariffClassAndDateIsADuplicate)
{
    insertTarif(db(), QStringLiteral("DOPPELT"));
    insertPreis(db(), QStringLiteral("DOPPELT"), 0, QDate(2024, 1, 1), 10);
    // Another class or another date is a row of its own.
    insertPreis(db(), QStringLiteral("DOPPELT"), 1, QDate(2024, 1, 1), 11);
    insertPreis(db(), QStringLiteral("DOPPELT"), 0, QDate(2024, 1, 2), 12);
    const fb::Error e =
        tarifError(db(), QStringLiteral("INSERT INTO TARIFPREIS (TARIF, PREISKLASSE, DATUM, "
                                        "HAUPTBETRAG) VALUES ('DOPPELT', 0, '01.01.2024', 13)"));
    // Firebird reports a broken unique or primary key as SQL code -803. The code does not say
    // which key it was; that is visible only from the constraint name in the message text.
    EXPECT_EQ(e.sqlCode(), -803);
    EXPECT_TRUE(e.message().contains(QStringLiteral("RVCONSTR_032"))) << e.message().toStdString();
    // A second tariff with the number "?" fails on the tariff's key.
    insertTarif(db(), QStringLiteral("?"));
    // The same code as for the price row, this time from the primary key on TARIFNR.
    EXPECT_EQ(tarifError(db(), QStringLiteral("INSERT INTO TARIF (TARIFNR) VALUES ('?')")).sqlCode(), -803);
}

// A price-row module as the tariff module has one: its reference errors reach RaiseReferenceError.
class TDMPreisZeilen : public TDMModuleVater
{
public:
    // Builds the smallest module that can post a price row. Transaction and dataset get the module
    // as their owner, and the parameters of the insert carry the same names as the selected
    // fields, so that the values set on the fields reach the statement.
    explicit TDMPreisZeilen(QObject* owner = nullptr) : TDMModuleVater(owner)
    {
        setObjectName(QStringLiteral("DMPreisZeilen"));
        Trans = new TZPTransaction(this);
        TAPreise = new TZPDataSet(this);
        TAPreise->setObjectName(QStringLiteral("TAPreise"));
        TAPreise->SetSelectSQL(
            QStringLiteral("SELECT ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG FROM TARIFPREIS"));
        TAPreise->SetInsertSQL(
            QStringLiteral("INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
                           "VALUES (:ID, :TARIF, :PREISKLASSE, :DATUM, :HAUPTBETRAG)"));
        // Connects the dataset's errors with the module. The test depends on this link: without it
        // a failed Post would not arrive in RaiseReferenceError below.
        BindErrorEvents(TAPreise);
        SetTransaction(Trans);
    }

    // Notes the constraint number and then leaves the handling to the base class. The order
    // matters, because the handling ends in an exception for the caller of Post and nothing after
    // the base call could be relied on to run.
    void RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override
    {
        numbers << ConstraintNumber;
        TDMModuleVater::RaiseReferenceError(DataSet, ConstraintNumber, Action);
    }

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAPreise = nullptr;
    // A list and not a single number, so that a second report for the same Post would show up in
    // the comparison.
    QList<int> numbers;
};

// Posts two price rows, each with exactly one broken reference, and checks that the number from
// the constraint's name arrives both in the module's handler and in the exception.
TEST_F(TariffSchemaTest, PriceRowOfAnUnknownTariffReachesTheReferenceErrorWith137)
{
    QTemporaryDir logDir;
    // The function refers to the local logDir, so it must be taken back before the directory goes
    // out of scope; the last line of the test does this.
    TDMErrorHandling::SetLogFolderFunction([&] { return logDir.path(); });
    std::unique_ptr<TDMErrorHandling> errors(CreateDataModule<TDMErrorHandling>());
    auto connection = std::make_unique<TDMDBConnect>();
    // A second connection to the same test database. It sees the tariff inserted below because the
    // helper commits it on the suite's connection.
    connection->DB().setParams(temp->params());
    connection->DB().attach();
    // The error module works on the connection's transaction, which is why it is released before
    // the connection at the end.
    errors->SetTransaction(&connection->Transaction());
    // a tariff of this test's own: the second case must not stand on a tariff another test makes
    insertTarif(db(), QStringLiteral("SCHL151"));
    {
        // The inner block destroys the price module first, while the error module and the
        // connection still exist.
        std::unique_ptr<TDMPreisZeilen> dm(CreateDataModule<TDMPreisZeilen>());
        dm->TAPreise->Open();
        const struct
        {
            const char* tarif;
            int klasse;
            int number;
        } cases[] = {{"GIBTSNICHT", 0, 137}, {"SCHL151", 9, 151}};
        // The first case has a valid class but an unknown tariff and breaks 137. The second has a
        // valid tariff but the unknown class 9 and breaks 151. The IDs are given by hand, 51 and
        // 52, and leave the generator alone.
        int id = 50;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.tarif);
            // Drops the number of the case before, since the check below expects exactly one
            // entry.
            dm->numbers.clear();
            dm->TAPreise->Append();
            dm->TAPreise->FieldByName(QStringLiteral("ID"))->SetAsInteger(++id);
            dm->TAPreise->FieldByName(QStringLiteral("TARIF"))->SetAsString(QString::fromLatin1(c.tarif));
            dm->TAPreise->FieldByName(QStringLiteral("PREISKLASSE"))->SetAsInteger(c.klasse);
            dm->TAPreise->FieldByName(QStringLiteral("DATUM"))
                ->SetAsDateTime(QDateTime(QDate(2024, 1, 1), {}));
            try {
                dm->TAPreise->Post();
                ADD_FAILURE() << "kein Fehler";
            } catch (const ERVDataSetError& e) {
                EXPECT_EQ(e.code(), c.number);
            }
            EXPECT_EQ(dm->numbers, QList<int>{c.number});
            // The refused row is still being edited after the failed Post. Discarding it lets the
            // next Append start with a fresh row.
            dm->TAPreise->Cancel();
        }
        // Ends the module's transaction before the module itself is destroyed; nothing posted here
        // is meant to last.
        dm->Trans->Rollback();
    }
    errors.reset();
    connection.reset();
    TDMErrorHandling::SetLogFolderFunction(nullptr);
}

// Copies a tariff through the procedure, compares the copy with its source and then tries the
// target numbers that must be refused.
TEST_F(TariffSchemaTest, DuplicatingCopiesTheTariffAndAllItsPriceRows)
{
    insertTarif(db(), QStringLiteral("ALT"));
    // Gives the source values that insertTarif does not set, so that the comparison shows they
    // were really copied and not just filled by defaults.
    tarifExec(db(), QStringLiteral(
                        "UPDATE TARIF SET KEHRSCHEMA = 'TFFFFFFFFFFF', TARIFTYP = 6 WHERE TARIFNR = 'ALT'"));
    insertPreis(db(), QStringLiteral("ALT"), 0, QDate(2023, 1, 1), 10, 1);
    insertPreis(db(), QStringLiteral("ALT"), 0, QDate(2024, 1, 1), 11, 2);
    insertPreis(db(), QStringLiteral("ALT"), 1, QDate(2024, 1, 1), 12, 3);

    tarifExec(db(), QStringLiteral("EXECUTE PROCEDURE DUPLIZIEREN_TARIF('ALT', 'NEU')"));

    // The name is taken over unchanged: the copy NEU is still called "Tarif ALT", and only the
    // number differs.
    EXPECT_EQ(tarifRows(db(), QStringLiteral("SELECT NAME, KEHRSCHEMA, TARIFTYP, KONTONAME FROM TARIF WHERE "
                                             "TARIFNR = 'NEU'")),
              (QList<QVariantList>{{"Tarif ALT", "TFFFFFFFFFFF", 6, 150}}));
    // ID and TARIF are left out because they have to differ between source and copy. Sorting by
    // date and class gives both lists the same order: 2023 class 0, 2024 class 0, 2024 class 1.
    const QString preise =
        QStringLiteral("SELECT PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG FROM TARIFPREIS "
                       "WHERE TARIF = :T ORDER BY DATUM, PREISKLASSE");
    EXPECT_EQ(tarifRows(db(), preise, {{QStringLiteral("T"), QStringLiteral("NEU")}}),
              tarifRows(db(), preise, {{QStringLiteral("T"), QStringLiteral("ALT")}}));
    // Two empty lists would be equal as well, so the number of rows is checked separately.
    EXPECT_EQ(tarifRows(db(), preise, {{QStringLiteral("T"), QStringLiteral("NEU")}}).size(), 3);
    // New keys: no price row is shared, the tariff's own ID is new too.
    EXPECT_EQ(
        tarifRows(db(), QStringLiteral("SELECT COUNT(*) FROM TARIFPREIS A JOIN TARIFPREIS B ON A.ID = B.ID "
                                       "AND A.TARIF = 'ALT' AND B.TARIF = 'NEU'"))[0][0]
            .toInt(),
        0);
    // Both tariffs together must have two different IDs; a copied ID would give 1.
    EXPECT_EQ(
        tarifRows(db(), QStringLiteral(
                            "SELECT COUNT(DISTINCT ID) FROM TARIF WHERE TARIFNR IN ('ALT', 'NEU')"))[0][0]
            .toInt(),
        2);

    // NEU exists from the copy above, so copying to it again breaks the primary key with -803. An
    // empty number, blanks and NULL are each refused by the procedure itself, and Firebird reports
    // an exception raised in SQL code as -836.
    const struct
    {
        const char* name;
        QVariant neu;
        int sqlCode;
    } failures[] = {{"bestehende Nummer", QStringLiteral("NEU"), -803},
                    {"leere Nummer", QString(), -836},
                    {"nur Leerzeichen", QStringLiteral("  "), -836},
                    {"ohne Nummer", QVariant(), -836}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        const fb::Error e =
            tarifError(db(), QStringLiteral("EXECUTE PROCEDURE DUPLIZIEREN_TARIF('ALT', :NEU)"),
                       {{QStringLiteral("NEU"), f.neu}});
        EXPECT_EQ(e.sqlCode(), f.sqlCode);
        if (f.sqlCode == -836) {
            // The error message holds more than the exception's own text, so DatabaseExceptionText
            // takes out the part meant for the user before it is compared.
            EXPECT_EQ(DatabaseExceptionText(e.message()),
                      QStringLiteral("Es wurde keine neue Tarifnummer angegeben"));
        }
    }
    // A failed copy leaves nothing behind.
    EXPECT_EQ(
        tarifRows(db(), QStringLiteral("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF IN ('', '  ')"))[0][0]
            .toInt(),
        0);
}

// The procedure takes a tariff and a reference date, where NULL stands for today, and gives back
// the newest class 0 price dated on or before that day.
TEST_F(TariffSchemaTest, CurrentPriceIsTheNewestClassZeroRowUpToTheReferenceDate)
{
    // Read once, so that prices, reference dates and expected values all count from the same day.
    const QDate today = QDate::currentDate();
    insertTarif(db(), QStringLiteral("AKT"));
    insertPreis(db(), QStringLiteral("AKT"), 0, today.addYears(-1), 10, 1);
    insertPreis(db(), QStringLiteral("AKT"), 0, today, 20, 2);
    insertPreis(db(), QStringLiteral("AKT"), 0, today.addYears(1), 30, 3);
    // A row of another class with amounts of its own: 99 or 9 in a result would mean that the
    // class was not filtered.
    insertPreis(db(), QStringLiteral("AKT"), 1, today.addDays(1), 99, 9);
    insertTarif(db(), QStringLiteral("NURKLASSE1"));
    insertPreis(db(), QStringLiteral("NURKLASSE1"), 1, today.addYears(-1), 5, 5);

    const struct
    {
        const char* name;
        const char* tarif;
        QVariant stichtag;
        QVariantList expected; // TARIF, DATUM, HAUPTBETRAG, NEBENBETRAG
    } cases[] = {
        {"heute ohne Stichtag", "AKT", QVariant(), {"AKT", QDateTime(today, {}), 20.0, 2.0}},
        {"vor dem ersten Preis", "AKT", today.addYears(-2), {QVariant(), QVariant(), QVariant(), QVariant()}},
        {"im Vorjahr", "AKT", today.addDays(-1), {"AKT", QDateTime(today.addYears(-1), {}), 10.0, 1.0}},
        {"am Tag des Preises",
         "AKT",
         today.addYears(1),
         {"AKT", QDateTime(today.addYears(1), {}), 30.0, 3.0}},
        {"nach dem letzten Preis",
         "AKT",
         today.addYears(2),
         {"AKT", QDateTime(today.addYears(1), {}), 30.0, 3.0}},
        {"nur eine andere Klasse",
         "NURKLASSE1",
         QVariant(),
         {QVariant(), QVariant(), QVariant(), QVariant()}},
        {"unbekannter Tarif", "GIBTSNICHT", QVariant(), {QVariant(), QVariant(), QVariant(), QVariant()}},
    };
    // With prices from a year ago, today and in a year, yesterday as reference date gives 10, no
    // date gives 20, and the day of the last price already gives 30. Two years back lies before
    // the first price and gives only NULL values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = tarifRows(
            db(), QStringLiteral("SELECT TARIF, DATUM, HAUPTBETRAG, NEBENBETRAG FROM VWP_AktPreis(:T, :D)"),
            {{QStringLiteral("T"), QString::fromLatin1(c.tarif)}, {QStringLiteral("D"), c.stichtag}});
        // Exactly one row comes back even when there is no price; its four columns are then NULL.
        // The two checks also protect the indexing below.
        ASSERT_EQ(rows.size(), 1);
        ASSERT_EQ(rows[0].size(), 4);
        for (int i = 0; i < 4; ++i) {
            // Values are compared by kind: NULL as NULL, dates without their time of day, and the
            // rest as text, so that 20.0 is compared as "20" and padding blanks do not count.
            if (c.expected[i].isNull())
                EXPECT_TRUE(rows[0][i].isNull()) << i;
            else if (c.expected[i].metaType().id() == QMetaType::QDateTime)
                EXPECT_EQ(rows[0][i].toDateTime().date(), c.expected[i].toDateTime().date()) << i;
            else
                EXPECT_EQ(rows[0][i].toString().trimmed(), c.expected[i].toString()) << i;
        }
    }
    // The join of the lists, as the search and the explorer write it.
    const auto joined =
        tarifRows(db(), QStringLiteral("SELECT T.TARIFNR, AP.HAUPTBETRAG FROM TARIF T LEFT JOIN "
                                       "VWP_AktPreis(T.TarifNr, NULL) AP ON AP.Tarif IS NOT NULL "
                                       "WHERE T.TARIFNR IN ('AKT', 'NURKLASSE1') ORDER BY 1"));
    // For NURKLASSE1 the procedure returns a row of NULLs. The join condition rejects that row,
    // and the LEFT JOIN still keeps the tariff, with an empty price.
    EXPECT_EQ(joined, (QList<QVariantList>{{"AKT", 20.0}, {"NURKLASSE1", QVariant()}}));
}

TEST_F(TariffSchemaTest, PriceRowsFollowTheirTariffsNumberAndGoWithIt)
{
    insertTarif(db(), QStringLiteral("UMBENENNEN"));
    insertTarif(db(), QStringLiteral("MITVERBUND"));
    tarifExec(db(),
              QStringLiteral("UPDATE TARIF SET VERBUNDTARIF = 'UMBENENNEN' WHERE TARIFNR = 'MITVERBUND'"));
    insertPreis(db(), QStringLiteral("UMBENENNEN"), 0, QDate(2024, 1, 1), 10);
    insertPreis(db(), QStringLiteral("UMBENENNEN"), 1, QDate(2024, 1, 1), 11);

    // Only the tariff's own number is changed. The two price rows and the link in MITVERBUND must
    // follow through the foreign keys.
    tarifExec(db(), QStringLiteral("UPDATE TARIF SET TARIFNR = 'NEUNAME' WHERE TARIFNR = 'UMBENENNEN'"));
    EXPECT_EQ(tarifRows(db(), QStringLiteral("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = 'NEUNAME'"))[0][0]
                  .toInt(),
              2);
    EXPECT_EQ(tarifRows(db(), QStringLiteral("SELECT VERBUNDTARIF FROM TARIF WHERE TARIFNR = 'MITVERBUND'")),
              (QList<QVariantList>{{"NEUNAME"}}));
    // A linked tariff that does not exist is refused.
    EXPECT_EQ(tarifError(db(), QStringLiteral("UPDATE TARIF SET VERBUNDTARIF = 'GIBTSNICHT' WHERE TARIFNR = "
                                              "'MITVERBUND'"))
                  .sqlCode(),
              -530);

    // The link is cleared first, so that the delete concerns the tariff and its price rows alone.
    tarifExec(db(), QStringLiteral("UPDATE TARIF SET VERBUNDTARIF = NULL WHERE TARIFNR = 'MITVERBUND'"));
    // Deletes only the tariff; the count below shows that its price rows went with it.
    tarifExec(db(), QStringLiteral("DELETE FROM TARIF WHERE TARIFNR = 'NEUNAME'"));
    EXPECT_EQ(tarifRows(db(), QStringLiteral("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = 'NEUNAME'"))[0][0]
                  .toInt(),
              0);
}

TEST_F(TariffSchemaTest, AddressBookEntryOfASupplierWithItsPerson)
{
    // One call creates both the person and the address book entry under the given ID, which the
    // join on equal IDs proves. Usage 16 and the active mark J are not passed, so they are filled
    // in by the database.
    tarifExec(db(), QStringLiteral("EXECUTE PROCEDURE INSERT_ADRESSBUCH(5001, 'Rohrbau GmbH', 'Lieferant')"));
    EXPECT_EQ(tarifRows(db(), QStringLiteral(
                                  "SELECT P.NAME1, A.PERSON, A.BEZEICHNUNG, A.EINTRAGSTYP, A.VERWENDUNG, "
                                  "A.AKTIVIERT FROM ADRESSBUCH A JOIN PERSON P ON P.ID = A.ID WHERE "
                                  "A.ID = 5001")),
              (QList<QVariantList>{{"Rohrbau GmbH", 5001, "Rohrbau GmbH", "Lieferant", 16, "J"}}));
    // The tariff window passes five values, the address-book window six.
    tarifExec(db(),
              QStringLiteral("EXECUTE PROCEDURE UPDATE_ADRBUCH(5001, 5001, 'Rohrbau', 'Installateur', 16)"));
    // The call above omits the last value, and the entry stays active. The next call passes N as
    // the sixth value and changes just that mark.
    EXPECT_EQ(
        tarifRows(db(), QStringLiteral("SELECT BEZEICHNUNG, EINTRAGSTYP, AKTIVIERT FROM ADRESSBUCH WHERE "
                                       "ID = 5001")),
        (QList<QVariantList>{{"Rohrbau", "Installateur", "J"}}));
    tarifExec(db(), QStringLiteral(
                        "EXECUTE PROCEDURE UPDATE_ADRBUCH(5001, 5001, 'Rohrbau', 'Lieferant', 16, 'N')"));
    EXPECT_EQ(tarifRows(db(), QStringLiteral("SELECT AKTIVIERT FROM ADRESSBUCH WHERE ID = 5001")),
              (QList<QVariantList>{{"N"}}));
    // A tariff's supplier and discount group must exist.
    EXPECT_EQ(tarifError(db(), QStringLiteral("INSERT INTO TARIF (TARIFNR, LIEFERID) VALUES ('L1', 999999)"))
                  .sqlCode(),
              -530);
    // The counterpart to L1: the same insert with the supplier created above must pass, and an
    // exception here would fail the test.
    tarifExec(db(), QStringLiteral("INSERT INTO TARIF (TARIFNR, LIEFERID) VALUES ('L2', 5001)"));
}

} // namespace
