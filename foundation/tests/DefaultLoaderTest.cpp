/*
 * Tests a loader that fills new records and SQL parameters from the rows of a template object and
 * answers lookups on types, accounts, firms and employees. One database is built for the whole
 * suite, while each test has its own transaction and loader. Rows added directly to the database
 * are seen by later tests, so a test that adds one removes it again. The user option behind the
 * emission unit is replaced by two functions that read and record fixture members.
 */
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>

namespace {

// A database whose template object "_Vorlage" has a flue with two tasks, fireplaces for oil and gas
// (the oil one with a task of each of two types), an emission template for oil, and lookup rows.
class DefaultLoaderTest : public ::testing::Test
{
public:
    // Owned by the suite, not by a single test: it is created before the first fixture object and
    // released after the last, because each fixture binds a reference into it.
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;

    static void SetUpTestSuite()
    {
        temp = std::make_unique<schema::testing::SchemaTestDatabase>();
        // The statements run one by one in this order. The DELETE must come before the new
        // TERMINTYPEN rows, since a test expects exactly those two names. Some values are there to
        // test a rule: year 0 in W_BAUJAHR, NULL in ALTANLAGE and ZUGANG, and NULL in UST_PROZ.
        // REFERENZID ties each task to flue 5001 or fireplace 5002; fireplace 5003 has no task and
        // no emission row.
        for (const char* sql : {
                 // The fixture's own appointment types in place of the base rows.
                 "DELETE FROM TERMINTYPEN",
                 "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, FANGHOEHE, FANGART, ZUGANG) "
                 "VALUES (5001, '_Vorlage', 'R1', 12.5, 'FE', NULL)",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, TYPBEZEICHNUNG, "
                 "W_BAUJAHR, "
                 "V_BAUJAHR, KESSELART, ALTANLAGE, EIGENPRUEFUNG) "
                 "VALUES (5002, '_Vorlage', 'K1', 'Ö', 'Ölkessel', 0, 1998, 'Niedertemperatur', NULL, NULL)",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, TYPBEZEICHNUNG) "
                 "VALUES (5003, '_Vorlage', 'K2', 'G', 'Gastherme')",
                 "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, EINHEIT, ART, TERMINTYP) "
                 "VALUES (5004, '_Vorlage', 'K1', 1, 'NÖ-BO', 3)",
                 "INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, PERIODE, REFERENZID, REFERENZ, "
                 "DATUM) "
                 "VALUES (5011, '_Vorlage', 'Messung', 3, 12, 5002, 'K1', '01.01.2000')",
                 "INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, PERIODE, REFERENZID, REFERENZ, "
                 "DATUM) "
                 "VALUES (5012, '_Vorlage', 'Überprüfung', 100, 24, 5002, 'K1', '02.01.2000')",
                 "INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, PERIODE, REFERENZID, REFERENZ, "
                 "DATUM) "
                 "VALUES (5013, '_Vorlage', 'Fangkehrung', 100, 6, 5001, 'R1', '01.01.2000')",
                 "INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, PERIODE, REFERENZID, REFERENZ, "
                 "DATUM) "
                 "VALUES (5014, '_Vorlage', 'Fangprüfung', 100, 60, 5001, 'R1', '02.01.2000')",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, DEFAULTPERIODE, FARBE, FARBEERLEDIGT) "
                 "VALUES (1, 'Kehrung', 12, 6553700, 255)",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, DEFAULTPERIODE, FARBE) VALUES (3, 'Messung', NULL, "
                 "100)",
                 "INSERT INTO FIX (TYP, WERT, NAME) VALUES (5, 1, 'Kehrung')",
                 "INSERT INTO FIX (TYP, WERT, NAME) VALUES (5, 2, 'Messung')",
                 "INSERT INTO FIX (TYP, WERT, NAME) VALUES (5, 3, 'Sonstiges')",
                 "INSERT INTO FIX (TYP, WERT, NAME) VALUES (3, 7, 'Kehrerlöse')",
                 "INSERT INTO KONTONAME (ID, VERRECHNUNGSART, UST_PROZ) VALUES (4001, 1, NULL)",
                 "INSERT INTO KONTONAME (ID, VERRECHNUNGSART, UST_PROZ) VALUES (4002, 2, 10)",
                 "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1) VALUES (6001, 'Ing.', 'Anna', 'Berger')",
                 "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1) VALUES (6002, NULL, 'Karl', 'Huber')",
                 "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (6101, 1, 6001)",
                 "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, PERSONHISTORYID) VALUES (6201, 'A', "
                 "6001, 6301)",
                 "INSERT INTO PERSONHISTORY (ID, DATUM, PERSON) VALUES (6301, '01.07.2020', 6002)",
                 "INSERT INTO EINGABE (WERT, TYP) VALUES ('Sichtprüfung', 46)",
                 "INSERT INTO EINGABE (WERT, TYP) VALUES ('a=b', 46)",
             })
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    static void TearDownTestSuite() { temp.reset(); }

    fb::Database& db = temp->db();
    // Members are initialised in the order they are declared, so the transaction has to stand
    // after the database it is built on.
    fb::Transaction tr{db};
    // What the replaced option reader returns; a test changes it before it creates its loader.
    QString storedUnit = QStringLiteral("2");
    // Each write of a user option is added as "name=value", so a test can check the number of
    // writes as well as their content.
    QStringList written;

    void SetUp() override
    {
        // The reader fails the test if another option is asked for or the forced flag is missing.
        // Both functions capture this fixture and are valid only as long as it lives.
        TDMLoadDefault::SetUserOptionAccess(
            [this](const QString& name, bool forced) {
                EXPECT_EQ(name, QStringLiteral("EinheitCO"));
                EXPECT_TRUE(forced);
                return storedUnit;
            },
            [this](const QString& name, const QString& value) { written << name + u'=' + value; });
    }
    // The access functions are set through a static method and would outlast the fixture, leaving
    // them with a dangling pointer. A loader local to the test body is already destroyed at this
    // point.
    void TearDown() override { TDMLoadDefault::SetUserOptionAccess(nullptr, nullptr); }

    // A new record of the table, in insert state.
    std::unique_ptr<TZPDataSet> newRecord(const char* table)
    {
        auto ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&db);
        ds->SetTransaction(&tr);
        // The condition 1=0 selects no row but still delivers the table's columns as fields, so
        // the new record has the real field list and nothing has to exist in the table.
        ds->SetSelectSQL(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(table)));
        ds->SetInsertSQL(QStringLiteral("INSERT INTO %1 (ID) VALUES (:ID)").arg(QLatin1String(table)));
        ds->Open();
        ds->Insert();
        return ds;
    }
    // NULL comes back as an invalid QVariant, which lets a test tell an unset field from one
    // holding 0 or an empty text.
    static QVariant value(TZPDataSet& ds, const char* field)
    {
        data::Field* f = ds.FieldByName(QLatin1String(field));
        return f->IsNull() ? QVariant() : f->Value();
    }
};

TEST_F(DefaultLoaderTest, FireplaceGetsTheTemplateOfItsFuelTypeOnly)
{
    TDMLoadDefault loader(db);
    auto oil = newRecord("FEUERSTAETTE");
    oil->FieldByName(QStringLiteral("BRENNSTOFFART"))->SetValue(QStringLiteral("Ö"));
    oil->FieldByName(QStringLiteral("BEZEICHNUNG"))->SetValue(QStringLiteral("N1"));
    ASSERT_TRUE(loader.SetFeuerDefaults(*oil));
    // Fuel "Ö" selects fireplace 5002, so its type, boiler kind and year 1998 are copied.
    EXPECT_EQ(value(*oil, "TYPBEZEICHNUNG").toString(), QStringLiteral("Ölkessel"));
    EXPECT_EQ(value(*oil, "KESSELART").toString(), QStringLiteral("Niedertemperatur"));
    EXPECT_EQ(value(*oil, "V_BAUJAHR").toInt(), 1998);
    EXPECT_FALSE(value(*oil, "W_BAUJAHR").isValid()) << "a template year 0 is never passed on";
    EXPECT_EQ(value(*oil, "BEZEICHNUNG").toString(), QStringLiteral("N1")) << "set values stay";
    EXPECT_EQ(value(*oil, "T_GEFAESSE").toInt(), 0);
    // The template holds NULL here, so the fixed value "N" is used. Precedence is thus: value
    // already set, then template, then fixed value.
    EXPECT_EQ(value(*oil, "ALTANLAGE").toString(), QStringLiteral("N"));
    EXPECT_EQ(value(*oil, "EIGENPRUEFUNG").toString(), QStringLiteral("N"));

    auto solid = newRecord("FEUERSTAETTE");
    solid->FieldByName(QStringLiteral("BRENNSTOFFART"))->SetValue(QStringLiteral("F"));
    // Without a template for the fuel the call still succeeds and sets the fixed values, so true
    // does not mean that a template was found.
    ASSERT_TRUE(loader.SetFeuerDefaults(*solid));
    EXPECT_FALSE(value(*solid, "TYPBEZEICHNUNG").isValid()) << "no template for solid fuel";
    EXPECT_EQ(value(*solid, "T_TEMPWAECHTER").toString(), QStringLiteral("N"));
    EXPECT_EQ(value(*solid, "VBFIXVERLEGT").toString(), QStringLiteral("N"));
}

TEST_F(DefaultLoaderTest, OnlyARecordInInsertStateIsFilled)
{
    TDMLoadDefault loader(db);
    auto ds = newRecord("RAUCHFANG");
    // Cancel takes the dataset out of insert state, and all three methods must then report false.
    ds->Cancel();
    EXPECT_FALSE(loader.SetFangDefaults(*ds));
    EXPECT_FALSE(loader.SetFeuerDefaults(*ds));
    EXPECT_FALSE(loader.SetEmissionDefaults(QStringLiteral("F"), *ds));
}

TEST_F(DefaultLoaderTest, FlueRecordAndParametersGetTemplateAndFixedValues)
{
    TDMLoadDefault loader(db);
    auto flue = newRecord("RAUCHFANG");
    ASSERT_TRUE(loader.SetFangDefaults(*flue));
    EXPECT_DOUBLE_EQ(value(*flue, "FANGHOEHE").toDouble(), 12.5);
    EXPECT_EQ(value(*flue, "FANGART").toString(), QStringLiteral("FE"));
    // ZUGANG is NULL in the template and falls back to "N". KEHRTUER gets "J", so the fixed value
    // differs from field to field.
    EXPECT_EQ(value(*flue, "ZUGANG").toString(), QStringLiteral("N"));
    EXPECT_EQ(value(*flue, "KEHRTUER").toString(), QStringLiteral("J"));

    // Parameters follow the same precedence as record fields: "FU" is set beforehand and survives
    // the template's "FE", the empty height takes 12.5, and PUTZTUER gets its fixed value.
    fb::SqlVarList params;
    params.Reset({QStringLiteral("FANGHOEHE"), QStringLiteral("FANGART"), QStringLiteral("PUTZTUER")});
    params.ByName(QStringLiteral("FANGART")).SetAsString(QStringLiteral("FU"));
    loader.SetFangDefaultParams(params);
    EXPECT_DOUBLE_EQ(params.ByName(QStringLiteral("FANGHOEHE")).AsDouble(), 12.5);
    EXPECT_EQ(params.ByName(QStringLiteral("FANGART")).AsString(), QStringLiteral("FU"));
    EXPECT_EQ(params.ByName(QStringLiteral("PUTZTUER")).AsString(), QStringLiteral("J"));
}

TEST_F(DefaultLoaderTest, EmissionUnitComesFromTheUserValueUnlessATemplateOverridesIt)
{
    struct Case
    {
        const char* stored;
        const char* fuel;
        int unit;
    };
    // Only fuel "Ö" has an emission template, with unit 1, and it wins over the stored 2. A stored
    // "7" or an empty text is not accepted as a unit and becomes 0.
    const Case cases[] = {{"2", "G", 2}, {"2", "F", 2}, {"2", "Ö", 1}, {"7", "G", 0}, {"", "-", 0}};
    for (const Case& c : cases) {
        storedUnit = QLatin1String(c.stored);
        // The list belongs to the fixture and would otherwise still hold the writes of the
        // previous case.
        written.clear();
        {
            TDMLoadDefault loader(db);
            auto ds = newRecord("EMISSION");
            ASSERT_TRUE(loader.SetEmissionDefaults(QString::fromUtf8(c.fuel), *ds));
            EXPECT_EQ(value(*ds, "EINHEIT").toInt(), c.unit) << c.stored << " " << c.fuel;
        }
        // The option gets back the user's own unit, not the template's: with stored "2" and fuel
        // "Ö" the record has unit 1, yet "2" is written. The inner block above ends the loader's
        // life first, so a write made in its destructor is counted too. Exactly one write is
        // expected.
        const QString back = storedUnit == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("0");
        EXPECT_EQ(written, QStringList{QStringLiteral("EinheitCO=") + back});
    }
}

TEST_F(DefaultLoaderTest, NewMeasurementTakesTheLastStoredTesterAndDevices)
{
    TDMLoadDefault loader(db);
    const QDateTime when(QDate(2024, 3, 12), QTime(9, 30));
    // The values are kept in this loader and serve both the record and the parameters below. The
    // invalid last argument stands for a third device that was not used.
    loader.SetLastEmission(when, 17, 21, 22, QVariant());
    auto ds = newRecord("EMISSION");
    // Set before the defaults are applied, so device 99 must stay although 22 was remembered.
    ds->FieldByName(QStringLiteral("MESSGERAET2"))->SetValue(99);
    ASSERT_TRUE(loader.SetEmissionDefaults(QStringLiteral("Ö"), *ds));
    EXPECT_EQ(value(*ds, "DATUM").toDate(), when.date());
    EXPECT_EQ(value(*ds, "PRUEFER").toInt(), 17);
    EXPECT_EQ(value(*ds, "MESSGERAET1").toInt(), 21);
    EXPECT_EQ(value(*ds, "MESSGERAET2").toInt(), 99);
    EXPECT_FALSE(value(*ds, "MESSGERAET3").isValid());
    EXPECT_EQ(value(*ds, "ART").toString(), QStringLiteral("NÖ-BO"));

    fb::SqlVarList params;
    params.Reset({QStringLiteral("DATUM"), QStringLiteral("PRUEFER")});
    // The date is the exception to the rule that set values stay: 1 January 2000 is replaced by
    // the remembered day.
    params.ByName(QStringLiteral("DATUM")).SetAsDate(QDate(2000, 1, 1));
    loader.SetEmissionDefaultParams(QStringLiteral("G"), params);
    EXPECT_EQ(params.ByName(QStringLiteral("DATUM")).AsDate(), when.date()) << "the date is always set";
    EXPECT_EQ(params.ByName(QStringLiteral("PRUEFER")).AsInteger(), 17);
}

TEST_F(DefaultLoaderTest, FireplaceTasksAreWalkedAndStopAtTheEnd)
{
    TDMLoadDefault loader(db);
    QStringList names;
    for (int i = 0; i < 2; ++i) {
        // A fresh list for each step makes sure the name read afterwards comes from this call. The
        // position in the task list is kept in the loader, not in the parameters.
        fb::SqlVarList params;
        params.Reset({QStringLiteral("BEZEICHNUNG"), QStringLiteral("PERIODE"), QStringLiteral("TERMINTYP")});
        ASSERT_TRUE(loader.NextFeuerAufgabe(QStringLiteral("Ö"), params));
        names << params.ByName(QStringLiteral("BEZEICHNUNG")).AsString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Messung"), QStringLiteral("Überprüfung")}));
    fb::SqlVarList params;
    params.Reset({QStringLiteral("BEZEICHNUNG")});
    // After the two tasks the third call reports the end and leaves the parameter NULL, so a
    // caller has to check the result before using the values.
    EXPECT_FALSE(loader.NextFeuerAufgabe(QStringLiteral("Ö"), params));
    EXPECT_TRUE(params.ByName(QStringLiteral("BEZEICHNUNG")).IsNull());
    EXPECT_FALSE(loader.NextFeuerAufgabe(QStringLiteral("F"), params)) << "no template fireplace";

    auto task = newRecord("AUFGABEN");
    // The walk above had reached its end, yet this call finds a task again. Asking for type 100
    // passes over "Messung", which has type 3, and delivers "Überprüfung" with its period of 24.
    ASSERT_TRUE(loader.NextFeuerAufgabeFields(QStringLiteral("Ö"), 100, *task));
    EXPECT_EQ(value(*task, "BEZEICHNUNG").toString(), QStringLiteral("Überprüfung"));
    EXPECT_EQ(value(*task, "PERIODE").toInt(), 24);
    auto next = newRecord("AUFGABEN");
    EXPECT_FALSE(loader.NextFeuerAufgabeFields(QStringLiteral("Ö"), 100, *next)) << "no further type 100";
}

TEST_F(DefaultLoaderTest, FlueTaskFieldsAlwaysStartFromTheFirstTask)
{
    TDMLoadDefault loader(db);
    // Both rounds use the same loader and still get the first flue task with period 6, unlike the
    // fireplace variant, which moves on with each call.
    for (int i = 0; i < 2; ++i) {
        auto task = newRecord("AUFGABEN");
        ASSERT_TRUE(loader.NextFangAufgabeFields(*task));
        EXPECT_EQ(value(*task, "BEZEICHNUNG").toString(), QStringLiteral("Fangkehrung"));
        EXPECT_EQ(value(*task, "PERIODE").toInt(), 6);
    }
    // the parameter walk of the copy tool goes through every task once
    TDMLoadDefault copyTool(db);
    QStringList names;
    fb::SqlVarList params;
    params.Reset({QStringLiteral("BEZEICHNUNG")});
    // The false result at the end of the list is what stops this loop.
    while (copyTool.NextFangAufgabe(params)) {
        names << params.ByName(QStringLiteral("BEZEICHNUNG")).AsString();
        // Emptying the parameters keeps the value of one task from being taken for that of the
        // next.
        params.ClearValues();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Fangkehrung"), QStringLiteral("Fangprüfung")}));
}

TEST_F(DefaultLoaderTest, AppointmentTypesAreLoadedOnceAndLookedUp)
{
    TDMLoadDefault loader(db);
    // Creating a loader makes it the one that the static accessor returns.
    EXPECT_EQ(TDMLoadDefault::Global(), &loader);
    EXPECT_EQ(loader.GetTermintypNamen(),
              (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Messung")}));
    // The names were read just before, so the new row can only show up if the list is loaded a
    // second time.
    db.executeImmediate(QStringLiteral("INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (9, 'Neu')"));
    EXPECT_EQ(loader.GetTermintypNamen().size(), 2) << "the cache is not reloaded";
    // The database is shared by the suite, so the extra row must not stay for other tests.
    db.executeImmediate(QStringLiteral("DELETE FROM TERMINTYPEN WHERE ID=9"));

    EXPECT_EQ(loader.GetTermintypName(3), QStringLiteral("Messung"));
    EXPECT_EQ(loader.GetTermintypName(QVariant()), QString());
    EXPECT_EQ(loader.GetTermintypID(QStringLiteral("Messung")), QVariant(3));
    // Names are compared with their case, so the lower-case spelling finds nothing.
    EXPECT_FALSE(loader.GetTermintypID(QStringLiteral("messung")).isValid());
    EXPECT_EQ(loader.GetTermintypPeriode(1), 12);
    EXPECT_EQ(loader.GetTermintypPeriode(3), 0) << "Null period";
    EXPECT_EQ(loader.GetTermintypPeriode(42), 0);
    EXPECT_EQ(loader.GetTermintypFarbeErledigt(1).toInt(), 255);
    EXPECT_FALSE(loader.GetTermintypFarbe(QVariant()).isValid());
    // 6553700 = blue 100, green 0, red 100; a tenth darker for the main sweep
    EXPECT_EQ(loader.GetTerminFarbe(1, false), 6553700);
    // Each colour channel is darkened on its own: 100 less a tenth is 90 for red and for blue.
    // Scaling the whole number instead would let the channels spill into each other.
    EXPECT_EQ(loader.GetTerminFarbe(1, true), 90 | (90 << 16));
    // With the same flag type 3 keeps its 100 instead of dropping to 90, so the darkening depends
    // on the type as well as on the flag.
    EXPECT_EQ(loader.GetTerminFarbe(3, true), 100);
}

TEST_F(DefaultLoaderTest, BillingKindsAccountsAndRevenueGroups)
{
    TDMLoadDefault loader(db);
    // Only the FIX rows with TYP 5 belong in this list. "Kehrerlöse" has TYP 3 and must stay out.
    EXPECT_EQ(
        loader.GetVerrechnungsartNamen(),
        (QStringList{QStringLiteral("Kehrung"), QStringLiteral("Messung"), QStringLiteral("Sonstiges")}));
    EXPECT_EQ(loader.GetVerrechnungsartID(QStringLiteral("Messung")), QVariant(2));
    EXPECT_FALSE(loader.GetVerrechnungsartID(QStringLiteral("Nichts")).isValid());
    EXPECT_EQ(loader.GetVerrechnungsartName(3), QStringLiteral("Sonstiges"));

    // The account exists but its percentage is NULL, and 20 is used in its place.
    const auto noPercent = loader.GetVerrechnungskonto(1);
    EXPECT_EQ(noPercent.ID, QVariant(4001));
    EXPECT_EQ(noPercent.UstProz, Currency::fromInt(20));
    const auto ten = loader.GetVerrechnungskonto(2);
    EXPECT_EQ(ten.ID, QVariant(4002));
    EXPECT_EQ(ten.UstProz, Currency::fromInt(10));
    // Without an account the percentage is 0, not 20. The invalid ID is the sign that nothing was
    // found.
    const auto none = loader.GetVerrechnungskonto(3);
    EXPECT_FALSE(none.ID.isValid());
    EXPECT_EQ(none.UstProz, Currency());

    // The row behind this name has TYP 3 and WERT 7, and the number asked for is 3 * 100000 + 7.
    EXPECT_EQ(loader.GetErtragsgruppeName(300007), QStringLiteral("Kehrerlöse"));
}

TEST_F(DefaultLoaderTest, FirmsEmployeesAndInputValues)
{
    TDMLoadDefault loader(db);
    // Each entry is the firm's BEZEICHNUNG, an equals sign, and the person's title, first name and
    // last name.
    EXPECT_EQ(loader.GetFirmenListe(), QStringList{QStringLiteral("1=Ing. Anna Berger")});
    EXPECT_EQ(loader.GetMitarbeiterTitelName(QStringLiteral("A")), QStringLiteral("Ing. Anna Berger"));
    // the code "A" belonged to Karl Huber until July 2020
    EXPECT_EQ(loader.GetMitarbeiterName(QStringLiteral("A"), QDate(2020, 6, 30)),
              QStringLiteral("Huber Karl"));
    // The history row of 1 July 2020 names the person who held the code before that day, so a
    // later date falls through to the person in the employee row. Here the last name comes first
    // and the title last; a NULL title leaves no trailing blank.
    EXPECT_EQ(loader.GetMitarbeiterName(QStringLiteral("A"), QDate(2021, 1, 1)),
              QStringLiteral("Berger Anna Ing."));
    EXPECT_EQ(loader.GetMitarbeiterName(QStringLiteral("Z"), QDate(2021, 1, 1)), QString());
    QStringList values = loader.GetEingabeWerte(46);
    // Sorting makes the comparison independent of the row order. Capital letters sort before small
    // ones, so "Sichtprüfung" comes first.
    values.sort();
    EXPECT_EQ(values, (QStringList{QStringLiteral("Sichtprüfung"), QStringLiteral("a=b")}));
    EXPECT_TRUE(loader.GetEingabeWerte(47).isEmpty());
}

} // namespace
