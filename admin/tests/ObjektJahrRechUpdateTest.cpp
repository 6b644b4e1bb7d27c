// The update script that gives the billing rows of older databases the keys of their year rows, run
// through the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class ObjektJahrRechUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        makeOldDatabase();
    }
    void run(const QString& sql) { old.db().executeImmediate(sql); }
    QVariantList rows(const QString& sql) { return fb::testing::firstColumn(old.db(), sql); }
    // The script and then the procedure file, as its first comment tells the administrator.
    bool runScript()
    {
        return UpdateScriptTest::runScript("updates/objektjahr-verrechnungszeilen.sql") &&
               UpdateScriptTest::runScript("30-procedures/05-customers.sql");
    }

    // The database as the earlier schema made it: without the triggers that keep the keys together, and
    // with year and billing rows written the way AKTUALISIERE_KEHRBUCH and the year change wrote them,
    // each drawing its own key.
    void makeOldDatabase()
    {
        for (const char* trigger : {"OBJEKT_JAHR_AI", "OBJEKT_JAHR_RECH_BI"}) {
            if (!rows(QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '%1'")
                          .arg(QLatin1String(trigger)))
                     .isEmpty())
                run(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        }
        for (const char* nummer : {"U1", "U2", "U3", "U4"})
            run(QStringLiteral(
                    "INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (GEN_ID(G$ID, 1), '%1', 'J')")
                    .arg(QLatin1String(nummer)));
        // U1: year and billing row under keys of their own; the billing month 7 the views did not show.
        run(QStringLiteral(
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), 'U1', 2025)"));
        run(QStringLiteral("INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT, BETRAG1) "
                           "VALUES (GEN_ID(G$ID, 1), 'U1', 2025, 7, 108.5)"));
        // U2: a year row without its billing row.
        run(QStringLiteral(
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), 'U2', 2025)"));
        // U3: a pair that already shares its key.
        run(QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (88301, 'U3', 2025)"));
        run(QStringLiteral(
            "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (88301, 'U3', 2025, 3)"));
        // U4: a billing row set before its year exists, and an archived year.
        run(QStringLiteral(
            "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (88401, 'U4', 2026, 5)"));
        run(QStringLiteral("INSERT INTO OBJEKT_JAHR_ALT (ID, OBJEKT, JAHR) VALUES (88402, 'U4', 2019)"));
        run(QStringLiteral(
            "INSERT INTO OBJEKT_JAHR_RECH_ALT (ID, OBJEKT, JAHR, ABRMONAT) VALUES (88403, 'U4', 2019, 12)"));
    }

    // Every year and billing row, live and archived, with the values the test gave them.
    QVariantList snapshot()
    {
        QVariantList all = rows(QStringLiteral(
            "SELECT TRIM(T) || ' ' || ID || ' ' || TRIM(OBJEKT) || ' ' || JAHR || ' ' || W FROM ("
            "SELECT 'J' T, ID, OBJEKT, JAHR, CAST('-' AS VARCHAR(40)) W FROM OBJEKT_JAHR UNION ALL "
            "SELECT 'R', ID, OBJEKT, JAHR, COALESCE(CAST(ABRMONAT AS VARCHAR(5)), '-') || '/' || "
            "COALESCE(CAST(CAST(BETRAG1 * 10 AS INTEGER) AS VARCHAR(12)), '-') FROM OBJEKT_JAHR_RECH UNION "
            "ALL "
            "SELECT 'JA', ID, OBJEKT, JAHR, '-' FROM OBJEKT_JAHR_ALT UNION ALL "
            "SELECT 'RA', ID, OBJEKT, JAHR, COALESCE(CAST(ABRMONAT AS VARCHAR(5)), '-') FROM "
            "OBJEKT_JAHR_RECH_ALT)"));
        sortTexts(all);
        return all;
    }
    static void sortTexts(QVariantList& list)
    {
        std::sort(list.begin(), list.end(),
                  [](const QVariant& a, const QVariant& b) { return a.toString() < b.toString(); });
    }
    QVariant one(const QString& sql) { return rows(sql).value(0); }

};

} // namespace

TEST_F(ObjektJahrRechUpdate, GivesEachBillingRowItsYearRowsKeyAndTouchesNothingElse)
{
    const QVariant u1Year = one(QStringLiteral("SELECT ID FROM OBJEKT_JAHR WHERE OBJEKT = 'U1'"));
    const QVariant u2Year = one(QStringLiteral("SELECT ID FROM OBJEKT_JAHR WHERE OBJEKT = 'U2'"));
    ASSERT_TRUE(one(QStringLiteral("SELECT ABRMONAT FROM VW_OBJEKTJAHR WHERE OBJEKT = 'U1'")).isNull());
    QVariantList expected = snapshot();
    for (QVariant& row : expected) {
        QString text = row.toString();
        if (text.startsWith(QLatin1String("R ")) && text.contains(QLatin1String(" U1 ")))
            text = QStringLiteral("R %1 U1 2025 7/1085").arg(u1Year.toInt());
        row = text;
    }
    expected << QStringLiteral("R %1 U2 2025 -/-").arg(u2Year.toInt());
    sortTexts(expected);

    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(one(QStringLiteral("SELECT ABRMONAT FROM VW_OBJEKTJAHR WHERE OBJEKT = 'U1'")), QVariant(7));
    EXPECT_EQ(one(QStringLiteral("SELECT BETRAG1 FROM JAHRESOBJEKTE WHERE OBJEKT = 'U1'")).toDouble(), 108.5);

    // A second run finds nothing to do.
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_EQ(snapshot(), expected);
}

TEST_F(ObjektJahrRechUpdate, TheRepairedDatabaseKeepsTheKeysTogetherAsANewOneDoes)
{
    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();

    // The year of U4 now comes into being after its billing month was set: the billing row joins it.
    run(QStringLiteral("EXECUTE PROCEDURE AKTUALISIERE_KEHRBUCH('U4', 2026)"));
    run(QStringLiteral("EXECUTE PROCEDURE JAHR_ANLEGEN(2026)"));
    for (const char* nummer : {"U1", "U2", "U3", "U4"}) {
        SCOPED_TRACE(nummer);
        const QString where =
            QStringLiteral(" WHERE OBJEKT = '%1' AND JAHR = 2026").arg(QLatin1String(nummer));
        EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM OBJEKT_JAHR_RECH") + where),
                  rows(QStringLiteral("SELECT ID FROM OBJEKT_JAHR") + where));
    }
    EXPECT_EQ(one(QStringLiteral("SELECT ABRMONAT FROM VW_OBJEKTJAHR WHERE OBJEKT = 'U4' AND JAHR = 2026")),
              QVariant(5));

    // The triggers the script made are those of a new database.
    schema::testing::SchemaTestDatabase fresh;
    const QString source =
        QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
                       "WHERE RDB$TRIGGER_NAME IN ('OBJEKT_JAHR_AI', 'OBJEKT_JAHR_RECH_BI') "
                       "ORDER BY RDB$TRIGGER_NAME");
    const QVariantList made = rows(source);
    EXPECT_EQ(made.size(), 2);
    EXPECT_EQ(made, fb::testing::firstColumn(fresh.db(), source));
}
