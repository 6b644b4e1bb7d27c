// The update that gives a database made before the yearly sweep-price cap its two base tariffs and the
// procedure that counts the sweep months of a tariff category, run through the database update window as
// an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>

namespace {

// The two tariffs, the procedure's parameters and source, and the roles' right to run it.
const char* const kDeckelungObjekte[] = {
    "SELECT TARIFNR || ':' || ID || ':' || NAME || ':' || NAMEKEHRBUCH || ':' || NAMERECH || ':' || TARIFTYP "
    "|| "
    "':' || KONTONAME || ':' || KATART || ':' || KEHRSCHEMA || ':' || JAHRESMODUS FROM TARIF WHERE ID IN "
    "(50, 51) "
    "ORDER BY ID",
    "SELECT TRIM(P.RDB$PARAMETER_NAME) || ':' || P.RDB$PARAMETER_TYPE || ':' || P.RDB$PARAMETER_NUMBER || "
    "':' || "
    "F.RDB$FIELD_TYPE || ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$PROCEDURE_PARAMETERS P JOIN "
    "RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME = 'GET_KEHRUNGNACHART' "
    "ORDER BY 1",
    "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'GET_KEHRUNGNACHART'",
    "SELECT TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = "
    "'GET_KEHRUNGNACHART' AND RDB$USER STARTING WITH 'ROLLE_' ORDER BY 1",
};

class DeckelungUpdate : public UpdateScriptTest
{
protected:
    QVariantList rows(const QString& sql) { return fb::testing::firstColumn(old.db(), sql); }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        for (const char* sql : kDeckelungObjekte)
            all << fb::testing::firstColumn(db, QString::fromUtf8(sql));
        return all;
    }
};

} // namespace

TEST_F(DeckelungUpdate, GivesAnOlderDatabaseTheTariffsAndTheProcedureOfANewOne)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    // The database as the schema made it before the cap.
    makeOld({"DELETE FROM TARIF WHERE ID IN (50, 51)", "DROP PROCEDURE GET_KEHRUNGNACHART"});
    ASSERT_NE(objekte(old.db()), expected);

    update("updates/deckelung.sql", "30-procedures/09-deckelung.sql");
    EXPECT_EQ(objekte(old.db()), expected);
    update("updates/deckelung.sql", "30-procedures/09-deckelung.sql");
    EXPECT_EQ(objekte(old.db()), expected);
}

TEST_F(DeckelungUpdate, ACapTariffEnteredByHandKeepsItsPricesAndGetsItsKey)
{
    // A user made "KDeckel" with a key of the generator, with a price, and another tariff sits on key 50.
    makeOld(
        {"DELETE FROM TARIF WHERE ID IN (50, 51)",
         "INSERT INTO TARIF (TARIFNR, ID, NAME, KONTONAME, KATART) VALUES ('KDeckel', 4711, 'Meine "
         "Deckelung', "
         "150, 4)",
         "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (4712, 'KDeckel', 0, "
         "'2023-01-01', 7)",
         "INSERT INTO TARIF (TARIFNR, ID, NAME) VALUES ('FREMD', 50, 'Fremder Tarif')"});

    update("updates/deckelung.sql", "30-procedures/09-deckelung.sql");

    EXPECT_EQ(
        rows(QStringLiteral("SELECT TARIFNR || ':' || ID || ':' || NAME FROM TARIF WHERE ID IN (50, 51) "
                            "ORDER BY ID")),
        (QVariantList{QStringLiteral("KDeckelManuell:50:Kehrpreisdeckelung manuell"),
                      QStringLiteral("KDeckel:51:Meine Deckelung")}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT CAST(HAUPTBETRAG AS INTEGER) FROM TARIFPREIS WHERE TARIF = 'KDeckel'")),
        fb::testing::ints({7}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TARIF WHERE TARIFNR = 'FREMD' AND ID >= 1000")),
              fb::testing::ints({1}));
}
