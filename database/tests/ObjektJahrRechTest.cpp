// The billing row of a property year carries the key of its year row, whichever way the year comes into
// being: every view joins the two by that key.
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

using schema::testing::SchemaTestDatabase;

namespace {

QString nullArguments(int count)
{
    QStringList nulls;
    for (int i = 0; i < count; ++i)
        nulls << QStringLiteral("NULL");
    return nulls.join(QStringLiteral(", "));
}

class ObjektJahrRechTest : public ::testing::Test
{
protected:
    void run(const QString& sql) { temp.db().executeImmediate(sql); }
    QVariant first(const QString& sql) { return fb::testing::firstColumn(temp.db(), sql).value(0); }

    SchemaTestDatabase temp;
};

struct YearCase
{
    const char* how;
    QStringList before; // rows the case needs
    QString action;     // what makes the year
    const char* objekt; // the property whose year is made
    int jahr;
    QVariant abrMonat; // the billing month the new year shows before it is changed
};

} // namespace

TEST_F(ObjektJahrRechTest, EveryWayAYearIsMadeGivesItsBillingRowTheYearRowsKey)
{
    const QVariant none;
    const QList<YearCase> cases = {
        {"sweep book of the year",
         {},
         QStringLiteral("EXECUTE PROCEDURE AKTUALISIERE_KEHRBUCH('J1', 2026)"),
         "J1",
         2026,
         none},
        {"work list's completion of the year",
         {},
         QStringLiteral("EXECUTE PROCEDURE AKTUALISIERE_KB_JAHR('J2', 2026)"),
         "J2",
         2026,
         none},
        {"year change", {}, QStringLiteral("EXECUTE PROCEDURE JAHR_ANLEGEN(2027)"), "J3", 2027, none},
        {"plain insert of the year row",
         {},
         QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), 'J4', 2026)"),
         "J4",
         2026,
         none},
        {"property module's insert",
         {},
         QStringLiteral("EXECUTE PROCEDURE OBJEKT_INS2(NULL, NULL, 2026, 'J5', %1)").arg(nullArguments(100)),
         "J5",
         2026,
         none},
        {"property module's update of a year it lacks",
         {QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), 'J6', 2025)")},
         QStringLiteral("EXECUTE PROCEDURE OBJEKT_UPD(NULL, 2026, 'J6', 'J6', %1)").arg(nullArguments(107)),
         "J6",
         2026,
         none},
        {"party that becomes a property",
         {QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), 'J7', 2026)"),
          QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 4 WHERE OBJEKT = 'J7'"),
          QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (88001, 'Partei')"),
          QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON) VALUES (88002, 'J7', '3', 88001)")},
         QStringLiteral("EXECUTE PROCEDURE PARTEIALSOBJEKT(88002, 'J7P', 'K7P')"),
         "J7P",
         2026,
         4},
        {"billing month set before the year row existed",
         {QStringLiteral("EXECUTE PROCEDURE CHANGE_ABRMONAT('J8', 2026, 5)")},
         QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), 'J8', 2026)"),
         "J8",
         2026,
         5},
        {"billing row inserted after the year row under a key of its own",
         {QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), 'J9', 2026)")},
         QStringLiteral(
             "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (GEN_ID(G$ID, 1), 'J9', "
             "2026, 2)"),
         "J9",
         2026,
         2},
    };
    for (const char* nummer : {"J1", "J2", "J3", "J4", "J6", "J7", "J8", "J9"})
        run(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (GEN_ID(G$ID, 1), '%1', 'J')")
                .arg(QLatin1String(nummer)));

    for (const YearCase& c : cases) {
        SCOPED_TRACE(c.how);
        for (const QString& sql : c.before)
            run(sql);
        run(c.action);
        const QString where =
            QStringLiteral(" WHERE OBJEKT = '%1' AND JAHR = %2").arg(QLatin1String(c.objekt)).arg(c.jahr);
        EXPECT_EQ(first(QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR_RECH") + where).toInt(), 1);
        EXPECT_EQ(first(QStringLiteral("SELECT ID FROM OBJEKT_JAHR_RECH") + where),
                  first(QStringLiteral("SELECT ID FROM OBJEKT_JAHR") + where));
        EXPECT_EQ(first(QStringLiteral("SELECT ABRMONAT FROM VW_OBJEKTJAHR") + where), c.abrMonat);

        run(QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 7") + where);
        EXPECT_EQ(first(QStringLiteral("SELECT ABRMONAT FROM VW_OBJEKTJAHR") + where), QVariant(7));
        EXPECT_EQ(first(QStringLiteral("SELECT ABRMONAT FROM JAHRESOBJEKTE") + where), QVariant(7));
    }
}

TEST_F(ObjektJahrRechTest, ABillingRowThatCarriesValuesIsNeverReplaced)
{
    run(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER) VALUES (GEN_ID(G$ID, 1), 'J20')"));
    run(QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), 'J20', 2026)"));
    run(QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 6 WHERE OBJEKT = 'J20'"));
    EXPECT_ANY_THROW(
        run(QStringLiteral("INSERT INTO OBJEKT_JAHR_RECH (OBJEKT, JAHR, ABRMONAT) VALUES ('J20', 2026, 1)")));
    EXPECT_EQ(
        fb::testing::firstColumn(temp.db(), QStringLiteral("SELECT ABRMONAT FROM OBJEKT_JAHR_RECH WHERE "
                                                           "OBJEKT = 'J20'")),
        fb::testing::ints({6}));
}
