// The "Emission.ini" the program ships: every section loads, measurements of oil, natural gas and liquid
// gas are judged with its constants, and a fuel of a new database without constants is named.
#include "appliances/emission/TCAEmission.h"
#include "appliances/tests/EmissionTestSupport.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace emissiontest;

QByteArray shippedIni()
{
    QFile file(ruvexa::BuildSourceDir() + QStringLiteral("/appliances/emission/Emission.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A measurement typed as the clerk types it: the combustion air and flue-gas temperatures, the measured
// O2 and the CO in ppm, on an appliance of that fuel without radiation loss.
QVariantMap measured(int id, const char* fuel, const char* kind, int kw, int tl, int ta, double o2, double co)
{
    return {{"ID", id},
            {"BRENNSTOFF", QString::fromUtf8(fuel)},
            {"BRENNSTOFFART", QString::fromUtf8(kind)},
            {"BRENNERTYP", "B"},
            {"NENNLEISTUNG_MAX", kw},
            {"W_BAUJAHR", 2015},
            {"BESCHICKUNGSART", "A"},
            {"STRAHLUNG_JN", "N"},
            {"EM_HEIZRAUMTEMP", tl},
            {"EM_ABGASTEMP", ta},
            {"EM_O2", o2},
            {"EM_CO", co},
            {"EINHEIT", 0}};
}

class ShippedEmissionIni : public CalculatorTest
{
protected:
    void SetUp() override
    {
        const QByteArray ini = shippedIni();
        ASSERT_FALSE(ini.isEmpty()) << "no shipped Emission.ini";
        load(ini);
    }
};

} // namespace

TEST_F(ShippedEmissionIni, EverySectionLoadsWithTheFuelCodeOfItsRange)
{
    EXPECT_EQ(calculator->TAKonstanten()->RecordCount(), 3) << "no section is left out";
    const struct
    {
        const char* name;
        int typ;
        int k1;
        const char* formel;
    } fuels[] = {{"HEL", 2, 700100, "Siegert"}, {"Erdgas", 3, 400001, "M7510-4"}, {"Flüssiggas", 3, 400002, "M7510-4"}};
    for (const auto& f : fuels) {
        SCOPED_TRACE(f.name);
        TKParam k;
        ASSERT_TRUE(calculator->GetConstantsByName(QString::fromUtf8(f.name), k));
        EXPECT_EQ(k.Typ, f.typ);
        EXPECT_EQ(k.K1, f.k1);
        EXPECT_EQ(k.Formel, QString::fromUtf8(f.formel));
        EXPECT_GT(k.Hu, 0);
        EXPECT_GT(k.CO2Max, 0);
        EXPECT_EQ(k.O2Bezug, 3);
    }
    EXPECT_EQ(calculator->MapFuelName(QString::fromUtf8("Heizöl extra leicht")), QStringLiteral("HEL"));
    EXPECT_EQ(calculator->MapFuelName(QStringLiteral("Propan")), QString::fromUtf8("Flüssiggas"));
}

// Oil with CO 480 ppm: loss and efficiency by Siegert, the undiluted and referenced CO above the limit;
// natural and liquid gas by the loss formula of the O2 form.
TEST_F(ShippedEmissionIni, MeasurementsAreJudgedWithTheShippedConstants)
{
    AppendRow(*rows, measured(1, "HEL", "Ö", 24, 20, 180, 4, 480));
    AppendRow(*rows, measured(2, "Erdgas", "G", 20, 20, 120, 3, 20));
    AppendRow(*rows, measured(3, "Flüssiggas", "G", 20, 20, 150, 5, 20));
    const struct
    {
        const char* field;
        const char* values[3];
    } expected[] = {
        {"CO2", {"12,47", "10,11", "10,44"}},       {"Lambda", {"1,24", "1,17", "1,31"}},
        {"hA", {"7,57", "4,57", "6,16"}},           {"Wirkungsgrad", {"92,43", "95,43", "93,84"}},
        {"COUnverd", {"592,94", "23,33", "26,25"}}, {"COBezug", {"508,24", "20,00", "22,50"}},
        {"hAN", {"12,00", "12,00", "12,00"}},       {"nkMin", {"88,00", "88,00", "88,00"}},
        {"COGrenz", {"300,00", "300,00", "300,00"}},
    };
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(rows->Locate(QStringLiteral("ID"), id));
        for (const auto& e : expected)
            EXPECT_EQ(Shown(*rows, e.field), QString::fromLatin1(e.values[id - 1])) << id << " " << e.field;
        EXPECT_EQ(calculator->MissingConstantsText(*rows), QString());
    }
}

// Every fuel of a new database either finds its constants or is named when its measurement is stored;
// a missing file adds the reason to the text.
TEST_F(ShippedEmissionIni, AFuelOfANewDatabaseWithoutConstantsIsNamed)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList fuels =
        fb::testing::firstColumn(fresh.db(), QStringLiteral("SELECT TEXT FROM BRENNSTOFF ORDER BY KENNUNG"));
    EXPECT_EQ(fuels.size(), 7);
    QStringList without;
    int id = 100;
    for (const QVariant& fuel : fuels) {
        AppendRow(*rows, {{"ID", ++id}, {"BRENNSTOFF", fuel}});
        const QString missing = calculator->MissingConstantsText(*rows);
        if (missing.isEmpty()) continue;
        without << fuel.toString();
        EXPECT_EQ(missing, QStringLiteral("Für den Brennstoff \"%1\" gibt es keine Emissionskonstanten: die "
                                          "Messung hat keine Grenzwerte und keine Beurteilung.")
                               .arg(fuel.toString()));
    }
    EXPECT_EQ(without, (QStringList{QStringLiteral("Hackgut"), QStringLiteral("Kohle"), QStringLiteral("Pellets"),
                                    QStringLiteral("Scheitholz")}));

    QFile::remove(QDir(folders.iniFolder()).filePath(QStringLiteral("Emission.ini")));
    TCAEmission withoutFile;
    AppendRow(*rows, measured(4, "HEL", "Ö", 24, 20, 180, 4, 480));
    EXPECT_EQ(withoutFile.MissingConstantsText(*rows),
              QStringLiteral("Für den Brennstoff \"HEL\" gibt es keine Emissionskonstanten: die Messung hat keine "
                             "Grenzwerte und keine Beurteilung.\n") +
                  QDir(folders.iniFolder()).filePath(QStringLiteral("Emission.ini")) +
                  QStringLiteral(" nicht vorhanden!"));
}
