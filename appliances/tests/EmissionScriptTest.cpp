// The regional script from the script store on a database with the whole schema: which script a
// calculator gets, the argument lists of the limit functions, formulas answered by the script and the
// objects each calculator shows its own script module.
#include "appliances/emission/TCAEmission.h"
#include "appliances/tests/EmissionTestSupport.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/engine/TDMScript.h"
#include "shell/interfaces/IScriptStore.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace emissiontest;
using schema::testing::SchemaTestDatabase;

// Answers "GetHaGrenz" only with four arguments and the limit type only without arguments.
const char* const kSecondTryScript = R"(
function GetHaGrenz(N: Double; J, K1, B: Integer): Double;
begin
  Result := N / 4 + B;
end;
function GetHSGrenz(N: Double; J, K1, B: Integer; FAV: Boolean): Double;
begin
  if FAV then Result := 4.5 else Result := 2.5;
end;
function GetGrenzwertTyp: Integer;
begin
  Result := 2;
end;
function GetO2Bezug(K1: Integer; FAV: Boolean): Integer;
begin
  if K1 > 700000 then Result := 5;
end;
function GetRussGrenz(N: Double; J, K1, B: Integer; FAV: Boolean): Variant;
begin
  Result := '1';
end;
begin
end.
)";

// Names three parameter fields (the third one no data set has) and counts the calls of "GetHaGrenz".
const char* const kParamFieldScript = R"(
var Aufrufe: Integer;
function LoadParamFields: String;
begin
  Result := 'TYPENBEZEICHNUNG;V_DUESENGROESSE;GIBTESNICHT';
end;
function GetHaGrenz(N: Double; J, K1, B: Integer; FAV: Boolean; P1, P2, P3: Variant): Double;
begin
  Aufrufe := Aufrufe + 1;
  if VarIsNull(P3) then Result := StrToFloat(P1) + P2;
end;
function GetCOGrenz(N: Double; J, K1, B: Integer; FAV: Boolean): Double;
begin
  Result := 111;
end;
function ZahlAufrufe: Integer;
begin
  Result := Aufrufe;
end;
begin
end.
)";

// For every Nr but 1 the function ends without setting Result. The test depends on that: such a
// call counts as not answered, and the calculator goes on to its own formula.
const char* const kFormulaOneScript = R"(
function CalcFormel(Nr: Integer; P1, P2, P3, P4, P5, P6, P7: Double): Variant;
begin
  if Nr = 1 then Result := P1 / 2;
end;
begin
end.
)";

// Reads a column of the appliance data set the calculator was created with.
const char* const kOwnApplianceScript = R"(
function GetCOGrenz(N: Double; J, K1, B: Integer; FAV: Boolean): Double;
begin
  Result := TAFeuerstaette.FieldByName('V_DUESENGROESSE').AsFloat * 100;
end;
function AnzahlKonstanten: Integer;
begin
  Result := TAKonstanten.RecordCount;
end;
begin
end.
)";

// The fixture shares one database across the suite and gives each test its own script folder, ini
// folder and script store. A script reaches a calculator either through scriptRow, as a row in
// SCRIPT, or through scriptFile, as a file in the script folder. The number in TYP or in the file
// name has to match the region passed to CreateWithDataSets, so call either helper before creating
// the calculator.
class EmissionScriptTest : public ::testing::Test
{
public:
    // Created once for the suite, so rows written by one test are still there for the next unless
    // SetUp deletes them.
    static inline std::unique_ptr<SchemaTestDatabase> temp;
    static void SetUpTestSuite() { temp = std::make_unique<SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

protected:
    // Prepares everything the store and the calculators read before the store is made. The final
    // assertion shows that constructing a TDMScript is enough for ScriptStore() to return it;
    // without that, the calculators would have no store to ask.
    void SetUp() override
    {
        exec("DELETE FROM SCRIPT");
        folders.writeEmissionIni(EmissionIniBytes());
        SetProgramSetting(QStringLiteral("SKRIPT"), scripts.path() + u'/');
        store = std::make_unique<TDMScript>(temp->db());
        ASSERT_EQ(ScriptStore(), store.get());
    }
    // The store goes first, while its database and the folder setting still exist. The setting is
    // then emptied, because the temporary folder it names ends with this test.
    void TearDown() override
    {
        store.reset();
        SetProgramSetting(QStringLiteral("SKRIPT"), QVariant());
    }

    void exec(const char* sql, const QVariantList& params = {})
    {
        fb::testing::execute(temp->db(), QString::fromUtf8(sql), params);
    }
    // The text is bound as bytes, so it goes in unchanged. The ORIGINAL column is 'J' in each row
    // written here.
    void scriptRow(int typ, const char* text)
    {
        exec("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (?, ?, 'J')", {typ, QByteArray(text)});
    }
    // The file is closed when the local QFile ends, so the whole text is on disk once the helper
    // returns. A failed ASSERT here leaves only the helper, not the calling test.
    void scriptFile(const char* name, const char* text)
    {
        QFile file(QDir(scripts.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Sets only the fuel code; the other coefficients keep the defaults of TKParam.
    static TKParam fuel(qint32 k1)
    {
        TKParam k;
        k.K1 = k1;
        return k;
    }

    // Declared before the store and so destroyed after it, which keeps the configured paths valid
    // for the store's whole life.
    ConfiguredFolders folders;
    QTemporaryDir scripts;
    std::unique_ptr<TDMScript> store;
};

// Region 3 has no row because SetUp emptied SCRIPT, so Emission3.pas has to supply the script.
TEST_F(EmissionScriptTest, WithoutARowTheRegionsScriptFileIsUsedAndShorterArgumentListsAreTried)
{
    scriptFile("Emission3.pas", kSecondTryScript);
    std::unique_ptr<TCAEmission> calculator(TCAEmission::CreateWithDataSets(nullptr, 3, nullptr, nullptr));
    ASSERT_NE(calculator->ScriptModule(), nullptr);
    ASSERT_TRUE(calculator->ScriptModule()->IsCompiled());
    EXPECT_TRUE(calculator->ParamFieldNames().isEmpty());

    TKesselWerte w;
    w.Nennleistung = 40;
    w.Baujahr = 2000;
    w.Beschickung = 1;
    calculator->CalcLimits(w, fuel(700100));
    // 40 / 4 + 1 = 11: N is the rated output and B the Beschickung value.
    EXPECT_EQ(w.hAN, 11) << "GetHaGrenz answers the second, four-argument call";
    EXPECT_EQ(w.hSN, 2.5) << "five arguments while no parameter fields are named";
    EXPECT_EQ(w.Grenzwerttyp, 2) << "GetGrenzwertTyp answers the call without arguments";
    EXPECT_EQ(w.O2Bezug, 5);
    EXPECT_EQ(w.RussGrenz, 1) << "a text answer converts";
    EXPECT_EQ(w.COGrenz, 300) << "a function the script lacks falls back";

    // The same record is used again, so O2Bezug still holds 5 from the first call. Since 400001 is
    // not above 700000, the script sets no result, and the expected 3 shows that the old value is
    // replaced.
    w.FAV = true;
    calculator->CalcLimits(w, fuel(400001));
    EXPECT_EQ(w.hSN, 4.5);
    EXPECT_EQ(w.O2Bezug, 3) << "no answer: the default of the fuel code";
    EXPECT_EQ(w.Brennstoffgruppe, 3);
}

TEST_F(EmissionScriptTest, NamedParameterFieldsGiveTheLimitFunctionsEightArgumentsInOneCall)
{
    scriptRow(4, kParamFieldScript);
    std::unique_ptr<TCAEmission> calculator(TCAEmission::CreateWithDataSets(nullptr, 4, nullptr, nullptr));
    EXPECT_EQ(calculator->ParamFieldNames(),
              (QStringList{QStringLiteral("TYPENBEZEICHNUNG"), QStringLiteral("V_DUESENGROESSE"),
                           QStringLiteral("GIBTESNICHT")}));
    auto appliances = ApplianceTable();
    AppendRow(*appliances, {{"ID", 1},
                            {"BRENNSTOFF", "HEL"},
                            {"TYPENBEZEICHNUNG", "7,5"},
                            {"V_DUESENGROESSE", 2},
                            {"NENNLEISTUNG_MAX", 30},
                            {"W_BAUJAHR", 2000}});
    TKesselWerte w;
    TMessWerte m;
    TKParam k;
    // Loading also works out the limits, so hAN is filled without a separate CalcLimits call. P3
    // is null for the unknown field, which lets the script compute 7.5 + 2 = 9.5; StrToFloat has
    // to accept the decimal comma.
    ASSERT_TRUE(calculator->LoadKesselWerte(*appliances, w, m, k));
    EXPECT_EQ(w.Param1, QVariant(QStringLiteral("7,5")));
    EXPECT_EQ(w.Param2.toDouble(), 2);
    EXPECT_FALSE(w.Param3.isValid()) << "a field the data set lacks ends the parameters";
    EXPECT_EQ(w.hAN, 9.5);
    // The counter is a global variable of the script and survives between calls. A value of 1
    // shows that the eight-argument call was answered at once, with no further attempt.
    EXPECT_EQ(calculator->ScriptModule()->CallFunction(QStringLiteral("ZahlAufrufe"), {}),
              QVariant(qlonglong(1)));
    EXPECT_EQ(w.COGrenz, 300) << "a five-argument function is not called with eight";
}

TEST_F(EmissionScriptTest, ACalcFormelThatAnswersOnlyFormulaOneLeavesTheOthersBuiltIn)
{
    scriptRow(5, kFormulaOneScript);
    std::unique_ptr<TCAEmission> calculator(TCAEmission::CreateWithDataSets(nullptr, 5, nullptr, nullptr));
    // 30 / 2 = 15 comes from the script. The next two formulas get no answer there; the 4.2 for
    // formula 8 equals 21 * (1 - 9.6 / 12).
    EXPECT_EQ(calculator->CalcFormelWert(1, 30, 1990, 600000, 0), 15);
    EXPECT_EQ(calculator->CalcFormelWert(23), 300);
    EXPECT_NEAR(calculator->CalcFormelWert(8, 12, 9.6), 4.2, 1e-12);

    auto rows = MeasurementTable();
    TKesselWerte w;
    TMessWerte mv, mt;
    TKParam k;
    mv.EinheitAusDatensatz = true;
    // This handler connects the table to the calculator: the calculated fields checked below get
    // their values through it.
    rows->OnCalcFields = [&](data::DataSet& ds) { calculator->CalcFields(ds, w, mv, mt, k); };
    AppendRow(*rows, {{"ID", 1},
                      {"BRENNSTOFF", "HEL"},
                      {"NENNLEISTUNG_MAX", 30},
                      {"W_BAUJAHR", 1995},
                      {"B04", "C"},
                      {"EM_CO2", 12.5},
                      {"EM_HEIZRAUMTEMP", 20},
                      {"EM_ABGASTEMP", 180},
                      {"EINHEIT", 0}});
    // 15 is half the rated output of 30, and 85 is what remains to 100. The 7.55 for hA is (180 -
    // 20) * 0.59 / 12.5 = 7.552, with 0.59 being the F value of HEL in EmissionIniBytes.
    EXPECT_EQ(Shown(*rows, "hAN"), QStringLiteral("15,00"));
    EXPECT_EQ(Shown(*rows, "nkMin"), QStringLiteral("85,00"));
    EXPECT_EQ(Shown(*rows, "hA"), QStringLiteral("7,55")) << "Siegert built in";
}

TEST_F(EmissionScriptTest, TwoCalculatorsOfOneRegionEachSeeTheirOwnAppliance)
{
    scriptRow(6, kOwnApplianceScript);
    auto first = ApplianceTable();
    auto second = ApplianceTable();
    AppendRow(*first, {{"ID", 1}, {"V_DUESENGROESSE", 1.5}});
    AppendRow(*second, {{"ID", 2}, {"V_DUESENGROESSE", 2.5}});
    // Both calculators use region 6 and the same script text; only the appliance table differs.
    // The results must therefore be 1.5 * 100 = 150 and 2.5 * 100 = 250, and a shared module would
    // give both the same number.
    std::unique_ptr<TCAEmission> a(TCAEmission::CreateWithDataSets(nullptr, 6, first.get(), nullptr));
    std::unique_ptr<TCAEmission> b(TCAEmission::CreateWithDataSets(nullptr, 6, second.get(), nullptr));
    ASSERT_NE(a->ScriptModule(), b->ScriptModule()) << "each calculator holds its own module";
    TKesselWerte wa, wb;
    a->CalcLimits(wa, fuel(400001));
    b->CalcLimits(wb, fuel(400001));
    EXPECT_EQ(wa.COGrenz, 150);
    EXPECT_EQ(wb.COGrenz, 250);
    // The ini text has four fuel sections, but the one with K1=sechs has no numeric code, which
    // fits the count of 3.
    EXPECT_EQ(a->ScriptModule()->CallFunction(QStringLiteral("AnzahlKonstanten"), {}), QVariant(qlonglong(3)))
        << "the script sees the constants table";

    // A QPointer turns null when its object is deleted, so it can be checked after the calculator
    // is gone. The second calculation with b then shows that it does not depend on the module of
    // a.
    QPointer<QObject> module = dynamic_cast<QObject*>(a->ScriptModule());
    a.reset();
    EXPECT_TRUE(module.isNull()) << "the module goes with its calculator";
    b->CalcLimits(wb, fuel(400001));
    EXPECT_EQ(wb.COGrenz, 250);
}

// A broken script still yields a module, only one that is not compiled. The limits are then the
// built-in ones, with the same 300 for COGrenz that the other tests get when the script gives no
// answer.
TEST_F(EmissionScriptTest, AScriptThatDoesNotCompileLeavesTheBuiltInRules)
{
    scriptRow(7, "function GetCOGrenz(: Double; begin");
    std::unique_ptr<TCAEmission> calculator(TCAEmission::CreateWithDataSets(nullptr, 7, nullptr, nullptr));
    ASSERT_NE(calculator->ScriptModule(), nullptr);
    EXPECT_FALSE(calculator->ScriptModule()->IsCompiled());
    TKesselWerte w;
    calculator->CalcLimits(w, fuel(400001));
    EXPECT_EQ(w.COGrenz, 300);
    EXPECT_EQ(w.RussGrenz, 2);
}

} // namespace
