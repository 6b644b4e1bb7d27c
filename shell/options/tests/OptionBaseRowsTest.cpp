// The option rows of a new database: the program reads every option with a default of the options
// window as that default from the first start on, not only after the options were saved once; the same
// script completes an older database without touching a value set there.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPFIBScript.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/OptionTable.h"
#include "shell/core/OptionsRegistry.h"

#include <gtest/gtest.h>

namespace {

QString BaseRowsScript()
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/database/50-rows/06-optionen.sql");
}

// Every option the options window completes with a fixed value, as the loader reads it from OPTIONS.
// The federal state's report and the copy of option 84 depend on the installation and stay out.
QStringList OptionsAsLoaded(fb::Database& db)
{
    ClearOptions();
    LoadOptionsFromDatabase(db, true, true);
    QStringList wrong;
    for (const TOptionDef& def : OptionTable()) {
        if (def.Store == TOptionStore::RegistryOnly || !def.Loaded ||
            def.Default == TOptionDefault::ByFederalState || def.Default == TOptionDefault::FromOption84)
            continue;
        const QVariant expected = OptionDefault(def.Number, 0, {});
        if (!expected.isValid()) continue;
        if (GetOptionStr(def.Number) != expected.toString())
            wrong << QStringLiteral("%1 %2: '%3' statt '%4'")
                         .arg(def.Number)
                         .arg(QString::fromUtf8(def.Name), GetOptionStr(def.Number), expected.toString());
    }
    ClearOptions();
    return wrong;
}

QString Wert(fb::Database& db, const char* name)
{
    fb::Transaction tr(db);
    const QVariantList row = fb::Statement::selectRow(
        db, tr, QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME = '%1'").arg(QLatin1String(name)));
    return row.isEmpty() ? QStringLiteral("<fehlt>") : row.value(0).toString();
}

void RunScript(fb::Database& db)
{
    fb::Transaction tr(db);
    TZPFIBScript script;
    script.SetDatabase(&db);
    script.SetTransaction(&tr);
    ASSERT_TRUE(script.ExecuteFile(BaseRowsScript()));
    tr.commit();
}

TEST(OptionBaseRows, ANewDatabaseCarriesTheDefaultOfEveryOptionAndAnOpenYear)
{
    schema::testing::SchemaTestDatabase temp(QStringLiteral("grundwerte.fdb"));
    EXPECT_EQ(OptionsAsLoaded(temp.db()), QStringList());
    EXPECT_EQ(Wert(temp.db(), "ARCHIVIERTBIS"), QStringLiteral("0"));
    // the serial letters' data file needs its separators
    EXPECT_EQ(Wert(temp.db(), "WINWORD_FELD_TRENNZEICHEN"), QStringLiteral("(TAB)"));
    EXPECT_EQ(Wert(temp.db(), "WINWORD_SATZ_TRENNZEICHEN"), QStringLiteral("(Return)"));
}

TEST(OptionBaseRows, ANewDatabaseShowsEveryTableOfThePropertyWindow)
{
    schema::testing::SchemaTestDatabase temp(QStringLiteral("tabellen.fdb"));
    ClearOptions();
    LoadOptionsFromDatabase(temp.db(), true, true);
    // Korrespondenz, Parteien, Fänge, Kessel, Mängel, Skizzen, Leistungen, Preise, Rechnungen, Befunde,
    // Info, Sonderarbeiten, Angebote, Touren
    for (int option : {105, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 142, 134, 287})
        EXPECT_EQ(GetOptionStr(option), QStringLiteral("J")) << option;
    ClearOptions();
}

TEST(OptionBaseRows, TheDunningLevelsAreNamedFromTheStartAndAnEmptyNameIsCompleted)
{
    schema::testing::SchemaTestDatabase temp(QStringLiteral("mahnstufen.fdb"));
    ClearOptions();
    LoadOptionsFromDatabase(temp.db(), true, true);
    // "Derzeitige Mahnstufe" of the dunning dialog shows these
    const QStringList namen{QStringLiteral("1. Mahnung"), QStringLiteral("2. Mahnung"),
                            QStringLiteral("3. Mahnung"), QStringLiteral("Inkasso")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GetOptionStr(205 + i), namen[i]) << 205 + i;
    ClearOptions();

    // an older database: one name missing, one saved empty, one of the firm's own
    temp.db().executeImmediate(QStringLiteral("DELETE FROM OPTIONS WHERE NAME = 'RD_MAHNUNG1'"));
    temp.db().executeImmediate(QStringLiteral("UPDATE OPTIONS SET WERT = '' WHERE NAME = 'RD_MAHNUNG2'"));
    temp.db().executeImmediate(
        QStringLiteral("UPDATE OPTIONS SET WERT = 'Letzte Mahnung' WHERE NAME = 'RD_MAHNUNG3'"));
    RunScript(temp.db());
    RunScript(temp.db());
    EXPECT_EQ(Wert(temp.db(), "RD_MAHNUNG1"), namen[0]);
    EXPECT_EQ(Wert(temp.db(), "RD_MAHNUNG2"), namen[1]);
    EXPECT_EQ(Wert(temp.db(), "RD_MAHNUNG3"), QStringLiteral("Letzte Mahnung")) << "a name set stays";
    EXPECT_EQ(Wert(temp.db(), "RD_MAHNUNG4"), namen[3]);
}

TEST(OptionBaseRows, TheScriptCompletesAnOlderDatabaseAndKeepsItsValues)
{
    schema::testing::SchemaTestDatabase temp(QStringLiteral("aelter.fdb"));
    temp.db().executeImmediate(QStringLiteral(
        "DELETE FROM OPTIONS WHERE NAME IN ('ARCHIVIERTBIS', 'MAHNUNG3', 'ZOOM', 'TXT_ZUSCHLAG', 'ANZ_LEISTUNG')"));
    temp.db().executeImmediate(
        QStringLiteral("UPDATE OPTIONS SET WERT = 'N' WHERE NAME IN ('CALC_VERWEIGERUNG', 'ANZ_PREIS')"));
    ASSERT_EQ(Wert(temp.db(), "MAHNUNG3"), QStringLiteral("<fehlt>"));

    RunScript(temp.db());
    RunScript(temp.db());

    EXPECT_EQ(Wert(temp.db(), "ARCHIVIERTBIS"), QStringLiteral("0"));
    EXPECT_EQ(Wert(temp.db(), "MAHNUNG3"), QStringLiteral("J"));
    EXPECT_EQ(Wert(temp.db(), "ZOOM"), QStringLiteral("100"));
    EXPECT_EQ(Wert(temp.db(), "TXT_ZUSCHLAG"), QStringLiteral("inkl. [%]% Zuschlag für "));
    EXPECT_EQ(Wert(temp.db(), "ANZ_LEISTUNG"), QStringLiteral("J"));
    EXPECT_EQ(Wert(temp.db(), "CALC_VERWEIGERUNG"), QStringLiteral("N")) << "a value set stays";
    EXPECT_EQ(Wert(temp.db(), "ANZ_PREIS"), QStringLiteral("N")) << "a page switched off stays off";
    fb::Transaction tr(temp.db());
    EXPECT_EQ(fb::Statement::selectRow(temp.db(), tr,
                                       QStringLiteral("SELECT COUNT(*) FROM OPTIONS GROUP BY NAME "
                                                      "ORDER BY 1 DESC ROWS 1"))
                  .value(0)
                  .toInt(),
              1)
        << "no option twice";
}

} // namespace
