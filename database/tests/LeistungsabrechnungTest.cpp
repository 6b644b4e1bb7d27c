// A billed service line stays with its invoice and with a property of that invoice; it follows its property
// only where the property moves with the invoice share (a new number, or a property joined to another).
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

using schema::testing::SchemaTestDatabase;

namespace {

class LeistungsabrechnungTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* sql : {
                 "INSERT INTO OBJEKT (ID, NUMMER) VALUES (88001, 'LA1')",
                 "INSERT INTO OBJEKT (ID, NUMMER) VALUES (88002, 'LA2')",
                 "INSERT INTO OBJEKT (ID, NUMMER) VALUES (88003, 'LA3')",
                 "INSERT INTO RECHNUNG (ID, JAHR, RECHNR) VALUES (88101, 2025, 1)",
                 "INSERT INTO RECHNUNG (ID, JAHR, RECHNR) VALUES (88102, 2025, 2)",
                 "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('LA1', 88101)",
                 "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('LA2', 88101)",
                 "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG) VALUES (88201, 'LA1', 88101)",
                 "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG) VALUES (88202, 'LA3', NULL)",
             })
            run(QString::fromLatin1(sql));
    }
    void run(const QString& sql) { temp.db().executeImmediate(sql); }
    QString zeile(int id)
    {
        return fb::testing::firstColumn(temp.db(),
                                        QStringLiteral("SELECT OBJEKT || ' ' || COALESCE(RECHNUNG, '-') FROM "
                                                       "LEISTUNGSABRECHNUNG WHERE ID = %1")
                                            .arg(id))
            .value(0)
            .toString();
    }

    SchemaTestDatabase temp;
};

} // namespace

TEST_F(LeistungsabrechnungTest, ABilledLineIsNeitherMovedToAnotherInvoiceNorToAPropertyOutsideIt)
{
    const struct
    {
        const char* aenderung;
    } verboten[] = {
        {"UPDATE LEISTUNGSABRECHNUNG SET RECHNUNG = 88102 WHERE ID = 88201"},
        {"UPDATE LEISTUNGSABRECHNUNG SET RECHNUNG = NULL WHERE ID = 88201"},
        {"UPDATE LEISTUNGSABRECHNUNG SET OBJEKT = 'LA3' WHERE ID = 88201"},
    };
    for (const auto& f : verboten) {
        SCOPED_TRACE(f.aenderung);
        try {
            run(QString::fromLatin1(f.aenderung));
            ADD_FAILURE() << "the change was not refused";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("FEHLER_LEISTABR"))) << e.message().toStdString();
        }
        EXPECT_EQ(zeile(88201), QStringLiteral("LA1 88101"));
    }
}

TEST_F(LeistungsabrechnungTest, ALineMovesWithItsPropertyAndAnUnbilledLineIsFree)
{
    // Another property of the same invoice, and an unbilled line that gets its invoice.
    run(QStringLiteral("UPDATE LEISTUNGSABRECHNUNG SET OBJEKT = 'LA2' WHERE ID = 88201"));
    EXPECT_EQ(zeile(88201), QStringLiteral("LA2 88101"));
    run(QStringLiteral("UPDATE LEISTUNGSABRECHNUNG SET OBJEKT = 'LA1', RECHNUNG = 88101 WHERE ID = 88202"));
    EXPECT_EQ(zeile(88202), QStringLiteral("LA1 88101"));
    // A property's new number carries its lines along.
    run(QStringLiteral("UPDATE OBJEKT SET NUMMER = 'LA9' WHERE NUMMER = 'LA2'"));
    run(QStringLiteral("EXECUTE PROCEDURE OBJEKT_UMNUMMERIEREN('LA2', 'LA9')"));
    EXPECT_EQ(zeile(88201), QStringLiteral("LA9 88101"));
}
