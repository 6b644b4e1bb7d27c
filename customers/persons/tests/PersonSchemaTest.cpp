// The database objects of persons and the address book that other subsystems call early.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include <gtest/gtest.h>

namespace {

class PersonSchemaTest : public CustomerDatabaseTest
{
public:
    QVariant one(const char* sql) { return committed(QString::fromUtf8(sql)).value(0); }
};

TEST_F(PersonSchemaTest, AddressLineAndHouseNumberText)
{
    struct Case
    {
        const char* call;
        QVariant expected;
    };
    const Case cases[] = {
        {"U_STR2ADRESSE('Stadtplatz', 12, 'a')", QStringLiteral("Stadtplatz 12a")},
        {"U_STR2ADRESSE('Stadtplatz', NULL, NULL)", QStringLiteral("Stadtplatz")},
        {"U_STR2ADRESSE(NULL, 7, '/3')", QStringLiteral("7/3")},
        {"U_STR2HAUSNR(12, 'a')", QStringLiteral("12a")},
        {"U_STR2HAUSNR(NULL, 'a12')", QStringLiteral("a12")},
        {"U_STR2HAUSNR(NULL, NULL)", QVariant()},
    };
    for (const Case& c : cases) {
        const QVariant v = one(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(c.call).toUtf8().constData());
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.call;
        if (!c.expected.isNull()) {
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.call;
        }
    }
}

TEST_F(PersonSchemaTest, AddressBookProceduresKeepThePersonUnderTheEntryKey)
{
    execute("EXECUTE PROCEDURE INSERT_ADRESSBUCH(8100, 'Prüfstelle Wels', 'Prüfer')");
    execute("EXECUTE PROCEDURE INSERT_ADRBUCH(8200, 'Installateur Maier', 'Installateure', 4)");
    EXPECT_EQ(one("SELECT COUNT(*) FROM PERSON WHERE ID IN (8100, 8200)").toInt(), 2);
    EXPECT_EQ(one("SELECT VERWENDUNG FROM ADRESSBUCH WHERE ID = 8200").toInt(), 4);

    // The five-argument call of the appliance module leaves the entry active.
    execute("UPDATE ADRESSBUCH SET AKTIVIERT = 'N' WHERE ID = 8100");
    execute("EXECUTE PROCEDURE UPDATE_ADRBUCH(8100, 8100, 'Prüfstelle Linz', 'Prüfer', 2)");
    EXPECT_EQ(one("SELECT BEZEICHNUNG || AKTIVIERT FROM ADRESSBUCH WHERE ID = 8100").toString(),
              QStringLiteral("Prüfstelle LinzJ"));

    execute("INSERT INTO MESSGERAET (ID, NAME, PRUEFER) VALUES (8300, 'Gerät', 8100)");
    execute("EXECUTE PROCEDURE DO_CHANGEADRBUCH(8100, 8200)");
    EXPECT_EQ(one("SELECT PRUEFER FROM MESSGERAET WHERE ID = 8300").toInt(), 8200);
    EXPECT_EQ(one("SELECT COUNT(*) FROM ADRESSBUCH WHERE ID = 8100").toInt(), 0);
}

TEST_F(PersonSchemaTest, PersonReferencesItsStreetAndBank)
{
    execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (8400, '4600', 'Wels')");
    execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (8401, 'Ring', 8400)");
    execute("INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (8402, 'Huber', 8401, 5)");
    EXPECT_EQ(one("SELECT TITELNAME || '|' || ANSCHRIFT || '|' || PLZ FROM PERSONMITBANK WHERE ID = 8402").toString(),
              QStringLiteral("Huber|Ring 5|4600"));
    EXPECT_EQ(one("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN EXECUTE PROCEDURE COPY_PERSON(8402) RETURNING_VALUES N; "
                  "SUSPEND; END") .isNull(),
              false);
    for (const char* sql : {"INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (8403, 'X', 999999)",
                            "INSERT INTO PERSON (ID, NAME1, BLZ) VALUES (8404, 'X', 999999)"})
        EXPECT_ANY_THROW(execute(sql)) << sql;
}

} // namespace
