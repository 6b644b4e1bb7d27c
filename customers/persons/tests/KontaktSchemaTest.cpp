// Get_KontaktID: which persons a property's letters go to, by the ranking of contact kinds.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>

namespace {

class KontaktSchemaTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        for (const char* sql : {
                 "INSERT INTO ORT (ID, PLZ, ORT) VALUES (9501, '6020', 'Innsbruck')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9502, 'Museumstraße', 9501)",
                 // 9511 occupant, 9512 customer, 9513 party person, 9514 party customer, 9515..9518 contacts
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9511, 'Bewohner', 9502)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9512, 'Kunde', 9502)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9513, 'Mieter', 9502)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9514, 'Eigentümer', 9502)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9515, 'Verwaltung', 9502)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9516, 'Hausmeister Top 1', 9502)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9517, 'Ehemalig', 9502)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9518, 'Installateur', 9502)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9519, 'Hausmeister Top 2', 9502)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9521, 'KK1', 9512)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9522, 'KK2', 9514)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9531, 'KO1', 'KK1', 9511)",
                 // the occupant is the customer himself
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9532, 'KO2', 'KK1', 9512)",
                 "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, KUNDE) VALUES (9541, 'KO1', '1', 9513, 'KK2')",
                 "INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (9542, 'KO1', '2')",
                 "INSERT INTO KONTAKTART (ID, BEZEICHNUNG) VALUES (3, 'Hausverwaltung')",
                 "INSERT INTO KONTAKTART (ID, BEZEICHNUNG) VALUES (4, 'Installateur')",
                 "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART, PERSONID, INFO) VALUES (9551, 'KO1', 3, 9515, 'Büro')",
                 "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART, PARTEIID, PERSONID) VALUES (9552, 'KO1', 3, 9541, 9516)",
                 "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART, PERSONID, AKTIV) VALUES (9553, 'KO1', 3, 9517, 'N')",
                 "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART, PERSONID) VALUES (9554, 'KO1', 4, 9518)",
                 "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART, PARTEIID, PERSONID) VALUES (9555, 'KO1', 3, 9542, 9519)"})
            db.executeImmediate(QString::fromUtf8(sql));
    }

    // "person:kind" per row, in the procedure's order.
    QStringList kontakte(const QString& objekt, const QString& partei, int max, const QString& kinds)
    {
        QStringList out;
        fb::Transaction tr(temp->db());
        const QVariantList rows = fb::testing::seenIn(
            temp->db(), tr, QStringLiteral("SELECT ID, KONTAKTART FROM Get_KontaktID('%1', %2, %3, %4)")
                            .arg(objekt, partei)
                            .arg(max)
                            .arg(kinds));
        for (int i = 0; i + 1 < rows.size(); i += 2)
            out << QStringLiteral("%1:%2").arg(rows[i].toInt()).arg(rows[i + 1].toInt());
        return out;
    }
};

} // namespace

TEST_F(KontaktSchemaTest, PersonsComeByRankingUpToTheMaximum)
{
    struct Case
    {
        const char* objekt;
        const char* partei;
        int max;
        const char* kinds;
        QStringList expected;
    };
    const Case cases[] = {
        {"KO1", "NULL", 1, "1, 0, 0, 0, 0", {s("9511:1")}},
        {"KO1", "NULL", 1, "2, 1, 0, 0, 0", {s("9512:2")}},
        // property contacts only, without the party's and the inactive one
        {"KO1", "NULL", 9, "3, 1, 2, NULL, NULL", {s("9515:3"), s("9511:1"), s("9512:2")}},
        // a party brings its person, its customer and its own contacts
        {"KO1", "9541", 9, "1, 2, 3, 0, 0", {s("9513:1"), s("9514:2"), s("9515:3"), s("9516:3")}},
        // a party without person or customer falls back to the property's
        {"KO1", "9542", 9, "1, 2, 0, 0, 0", {s("9511:1"), s("9512:2")}},
        {"KO1", "NULL", 2, "4, 3, 1, 2, 0", {s("9518:4"), s("9515:3")}},
        {"KO1", "NULL", 9, "0, 0, 0, 0, 0", {}},
        {"KO1", "NULL", 0, "1, 2, 3, 4, 0", {}},
        {"KO1", "NULL", 9, "99, 0, 0, 0, 0", {}},
        // the occupant who is also the customer comes once
        {"KO2", "NULL", 9, "1, 2, 0, 0, 0", {s("9512:1")}},
        {"XX", "NULL", 9, "1, 2, 3, 4, 0", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kontakte(s(c.objekt), s(c.partei), c.max, s(c.kinds)), c.expected)
            << c.objekt << " " << c.partei << " " << c.max << " " << c.kinds;
}

TEST_F(KontaktSchemaTest, ContactRowsCarryTheirInfo)
{
    EXPECT_EQ(fb::testing::firstColumn(temp->db(), QStringLiteral("SELECT INFO FROM Get_KontaktID('KO1', NULL, 5, "
                                                                  "3, 0, 0, 0, 0)")),
              (QVariantList{s("Büro")}));
}

// The reports join the procedure laterally per property.
TEST_F(KontaktSchemaTest, JoinsPerPropertyRow)
{
    EXPECT_EQ(fb::testing::firstColumn(temp->db(),
                                       QStringLiteral("SELECT KO.ID FROM OBJEKT O JOIN Get_KontaktID(O.NUMMER, NULL, 1, "
                                                      "1, 0, 0, 0, 0) KO ON KO.KONTAKTART > 0 WHERE O.NUMMER "
                                                      "STARTING WITH 'KO' ORDER BY O.NUMMER")),
              fb::testing::ints({9511, 9512}));
}
