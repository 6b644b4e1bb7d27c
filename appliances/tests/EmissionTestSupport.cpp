/*
 * Supplies the emission tests with a complete, temporary environment: configuration folders, a
 * fuel ini file, in-memory tables and sample rows. A test first creates ConfiguredFolders and
 * writes the ini text into it, then builds its calculator and tables. The tables come without a
 * calculation handler, so the test connects its calculator through OnCalcFields before reading
 * calculated fields. AppendRow then fills a row and Shown returns a field as display text. The
 * program path and the registry root are process-wide, so only one ConfiguredFolders should exist
 * at a time.
 */
#include "appliances/tests/EmissionTestSupport.h"

#include "foundation/system/FileRoutines.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>

namespace emissiontest {

// The text is kept as bytes because it is in Windows-1252, not UTF-8. The sections differ on
// purpose in form: spaces around the equals sign, keys in other letter case, a section name with a
// suffix, and decimal commas. Brennstoff4 has a K1 that is not a number. Tests expect values from
// here, such as F=0,59 and the count of usable fuels, so a changed number changes their results.
QByteArray EmissionIniBytes()
{
    // "Heiz\xf6l" is "Heizöl" in Windows-1252
    return QByteArray("; Konstanten der Brennstoffe\r\n"
                      "[Bezeichnungen]\r\n"
                      "Erdgas H=Erdgas\r\n"
                      "Heiz\xf6l extra leicht=HEL\r\n"
                      "Scheitholz = Holz \r\n"
                      "\r\n"
                      "[Brennstoff1]\r\n"
                      "Name=Erdgas\r\n"
                      "Formel=Verbrennung\r\n"
                      "Typ=3\r\n"
                      "K1=400001\r\n"
                      "Hu=36000\r\n"
                      "HuB=40000\r\n"
                      "VL=9,5\r\n"
                      "VAtr=8,6\r\n"
                      "Vw=2\r\n"
                      "CO2Max=11,8\r\n"
                      "A=0,9\r\n"
                      "F1=0,85\r\n"
                      "F2=0,86\r\n"
                      "O2Bezug=3\r\n"
                      "[Brennstoff2 Heiz\xf6l]\r\n"
                      "name = HEL\r\n"
                      "FORMEL=siegert\r\n"
                      "Typ=2\r\n"
                      "K1=700100\r\n"
                      "Hu=42700\r\n"
                      "VL=11,2\r\n"
                      "VAtr=10,5\r\n"
                      "Vw=1,4\r\n"
                      "CO2Max=15,4\r\n"
                      "A=1\r\n"
                      "F=0,59\r\n"
                      "[Brennstoff3]\r\n"
                      "Name=Holz\r\n"
                      "Formel=M7510-4\r\n"
                      "Typ=1\r\n"
                      "K1=600010\r\n"
                      "Hu=15000\r\n"
                      "CO2Max=20,3\r\n"
                      "A2=0,68\r\n"
                      "B=0,007\r\n"
                      "[Brennstoff4]\r\n"
                      "Name=Kaputt\r\n"
                      "K1=sechs\r\n"
                      "Hu=1\r\n");
}

// Builds the chain by which the ini folder is found: the program path leads to Application.ini,
// its REGISTRYBASE names the registry base, and the IniPath value below that base names the
// folder. Paths from an earlier test are cleared first.
ConfiguredFolders::ConfiguredFolders()
{
    ClearApplicationPaths();
    QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("ini")));
    SetProgramPath(m_dir.filePath(QStringLiteral("prog")));
    // Has to come before the key is opened, so that the write below lands in the temporary folder
    // and not in the usual registry location.
    Registry::setRootFolder(RegistryRoot::LocalMachine,
                            m_dir.filePath(QStringLiteral("machine")).toStdString());
    QFile app(m_dir.filePath(QStringLiteral("prog/Application.ini")));
    if (app.open(QIODevice::WriteOnly))
        app.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
    // Closing writes out the buffered text, so the file is complete for whoever reads it next.
    app.close();
    Registry reg(RegistryRoot::LocalMachine);
    // The key path is the REGISTRYBASE value from Application.ini plus Config and Test, so both
    // must be changed together. The registry folder is new and empty, hence the true, which
    // creates the key.
    if (reg.OpenKey("\\SOFTWARE\\Ruvexa\\Config\\Test", true))
        reg.WriteString("IniPath", (iniFolder() + QStringLiteral("/")).toStdString());
}

// The body runs before m_dir is destroyed, so the process-wide settings no longer point into the
// folder when it goes.
ConfiguredFolders::~ConfiguredFolders()
{
    ClearApplicationPaths();
    SetProgramPath(QString());
    Registry::setRootFolder(RegistryRoot::LocalMachine, "");
}

// Returned without a trailing slash; the constructor adds one for IniPath.
QString ConfiguredFolders::iniFolder() const
{
    return m_dir.filePath(QStringLiteral("ini"));
}

QString ConfiguredFolders::programFolder() const
{
    return m_dir.filePath(QStringLiteral("prog"));
}

// Replaces an existing Emission.ini, since WriteOnly truncates. The file is not opened in text
// mode, so line ends and Windows-1252 bytes arrive unchanged. If it cannot be opened, nothing is
// written and no error is reported.
void ConfiguredFolders::writeEmissionIni(const QByteArray& bytes) const
{
    QFile file(QDir(iniFolder()).filePath(QStringLiteral("Emission.ini")));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

namespace {

// Adds only a definition; the field itself comes into being with CreateFieldsForDefs, so call this
// before it.
void addData(data::MemTable& t, const char* name, data::FieldType type, int size = 0)
{
    t.FieldDefs().Add(QString::fromLatin1(name), type, size);
}

// Adds the field object directly, without a definition. The tables do this after
// CreateFieldsForDefs and before CreateDataSet.
template <class F> void addCalc(data::MemTable& t, const char* name)
{
    t.AddField<F>(QString::fromLatin1(name), data::FieldKind::Calculated);
}

// Both tables share these columns, so a calculator can read the appliance values from a
// measurement row as well as from an appliance row. The columns of size 1 hold one-letter codes
// such as J, N or G.
void addApplianceColumns(data::MemTable& t)
{
    using data::FieldType;
    for (const char* n : {"NENNLEISTUNG_MAX", "V_DUESENGROESSE", "V_DURCHSATZ", "STRAHLUNG"})
        addData(t, n, FieldType::Float);
    addData(t, "W_BAUJAHR", FieldType::Integer);
    for (const char* n :
         {"BESCHICKUNGSART", "WARMWASSER", "HEIZUNG", "FAV", "STRAHLUNG_JN", "BRENNSTOFFART", "BRENNERTYP"})
        addData(t, n, FieldType::String, 1);
    addData(t, "BRENNSTOFF", FieldType::String, 40);
    addData(t, "TYPENBEZEICHNUNG", FieldType::String, 40);
    addData(t, "BRENNSTOFFKOEFFIZIENTEN", FieldType::Memo);
}

// The limit fields of both data sets.
void addLimitFields(data::MemTable& t)
{
    for (const char* n :
         {"nkMin", "hAN", "hSN", "COGrenz", "NOxGrenz", "RussGrenz", "mN", "mtat", "PB", "CO2Max"})
        addCalc<data::CurrencyField>(t, n);
    addCalc<data::IntegerField>(t, "O2Bezug");
    addCalc<data::IntegerField>(t, "Grenzwerttyp");
}

} // namespace

// The steps have a fixed order: definitions, then fields from them, then the calculated fields,
// and CreateDataSet last, which opens the empty table for AppendRow. The EM_ and TL_ columns are
// two sets of measured values in one row.
std::unique_ptr<data::MemTable> MeasurementTable()
{
    using data::FieldType;
    auto t = std::make_unique<data::MemTable>();
    t->setObjectName(QStringLiteral("TAEmission"));
    addData(*t, "ID", FieldType::Integer);
    addApplianceColumns(*t);
    for (const char* n : {"EM_CO2", "EM_O2", "EM_HEIZRAUMTEMP", "EM_ABGASTEMP", "EM_H2OTEMP", "EM_CO",
                          "EM_NOX", "VERLUST", "EM_COUNVERD", "TL_CO2", "TL_O2", "TL_HEIZRAUMTEMP",
                          "TL_ABGASTEMP", "TL_H2OTEMP", "TL_CO", "TL_NOX", "TL_VERLUST"})
        addData(*t, n, FieldType::Float);
    addData(*t, "O2_BEZUG", FieldType::Integer);
    addData(*t, "EINHEIT", FieldType::Integer);
    addData(*t, "B04", FieldType::String, 1);
    addData(*t, "B05", FieldType::String, 1);
    t->CreateFieldsForDefs();
    addCalc<data::CurrencyField>(*t, "Differenz");
    addLimitFields(*t);
    for (const char* n : {"COmg",          "NOxmg",     "CO2",       "O2",           "COUnverd",
                          "COBezug",       "NOUnverd",  "NOBezug",   "Lambda",       "CalcVerlust",
                          "Wirkungsgrad",  "PNtat",     "hs",        "hA",           "COGrenzmg",
                          "NOxGrenzmg",    "COVerd",    "NOVerd",    "COUnverdmg",   "COBezugMg",
                          "NOxBezugMg",    "TL_COVerd", "TL_NOVerd", "TL_COBezug",   "TL_COBezugMg",
                          "TL_NOxBezugMg", "TL_COMg",   "TL_NOxMg",  "TL_COUnverdmg"})
        addCalc<data::CurrencyField>(*t, n);
    addCalc<data::IntegerField>(*t, "O2Bez");
    t->CreateDataSet();
    return t;
}

// Built in the same order as MeasurementTable, but without the measured columns such as B04 or
// EM_CO, so the three sample rows below do not fit it. The object name is the one by which
// kOwnApplianceScript addresses the appliance data set.
std::unique_ptr<data::MemTable> ApplianceTable()
{
    auto t = std::make_unique<data::MemTable>();
    t->setObjectName(QStringLiteral("TAFeuerstaette"));
    addData(*t, "ID", data::FieldType::Integer);
    addApplianceColumns(*t);
    t->CreateFieldsForDefs();
    addCalc<data::FloatField>(*t, "Heizwert");
    addCalc<data::FloatField>(*t, "Faktor_kWh_CO");
    addCalc<data::FloatField>(*t, "Faktor_kWh_NOx");
    addLimitFields(*t);
    t->CreateDataSet();
    return t;
}

// A gas appliance measured by O2, with no CO2 value. EM_COUNVERD agrees with the other readings:
// 50 * 21 / (21 - 4) = 61.76, so change it along with EM_CO or EM_O2.
QVariantMap gasRow()
{
    return {{"ID", 1},
            {"BRENNSTOFF", "Erdgas"},
            {"BRENNSTOFFART", "G"},
            {"BRENNERTYP", "G"},
            {"NENNLEISTUNG_MAX", 24},
            {"W_BAUJAHR", 2005},
            {"V_DURCHSATZ", 2.5},
            {"BESCHICKUNGSART", "A"},
            {"WARMWASSER", "J"},
            {"HEIZUNG", "J"},
            {"STRAHLUNG_JN", "J"},
            {"B04", "O"},
            {"EM_O2", 4},
            {"EM_HEIZRAUMTEMP", 20},
            {"EM_ABGASTEMP", 140},
            {"EM_H2OTEMP", 70},
            {"EM_CO", 50},
            {"EM_NOX", 40},
            {"EM_COUNVERD", 61.76},
            {"EINHEIT", 0},
            {"TL_O2", 6},
            {"TL_HEIZRAUMTEMP", 20},
            {"TL_ABGASTEMP", 110},
            {"TL_H2OTEMP", 60},
            {"TL_CO", 30},
            {"TL_NOX", 25}};
}

// An oil appliance measured by CO2, with no O2 value, and the only sample row with EINHEIT 1.
// Columns it does not name, such as WARMWASSER and EM_COUNVERD, stay null.
QVariantMap oilRow()
{
    return {{"ID", 2},
            {"BRENNSTOFF", "HEL"},
            {"BRENNSTOFFART", QString::fromUtf8("Ö")},
            {"BRENNERTYP", "B"},
            {"NENNLEISTUNG_MAX", 30},
            {"W_BAUJAHR", 1995},
            {"V_DUESENGROESSE", 0.6},
            {"V_DURCHSATZ", 10},
            {"BESCHICKUNGSART", "A"},
            {"STRAHLUNG_JN", "N"},
            {"B04", "C"},
            {"B05", "U"},
            {"EM_CO2", 12.5},
            {"EM_HEIZRAUMTEMP", 20},
            {"EM_ABGASTEMP", 180},
            {"EM_H2OTEMP", 65},
            {"EM_CO", 62.5},
            {"EM_NOX", 164.32},
            {"EINHEIT", 1},
            {"TL_CO2", 11},
            {"TL_HEIZRAUMTEMP", 20},
            {"TL_ABGASTEMP", 150},
            {"TL_CO", 25},
            {"TL_NOX", 100}};
}

// A solid fuel appliance, and the only sample row that brings its own O2_BEZUG, VERLUST and
// STRAHLUNG. It has no BRENNERTYP.
QVariantMap solidRow()
{
    return {{"ID", 3},
            {"BRENNSTOFF", "Holz"},
            {"BRENNSTOFFART", "F"},
            {"NENNLEISTUNG_MAX", 15},
            {"W_BAUJAHR", 1990},
            {"BESCHICKUNGSART", "H"},
            {"WARMWASSER", "N"},
            {"STRAHLUNG", 1.5},
            {"STRAHLUNG_JN", "J"},
            {"B04", "O"},
            {"B05", "B"},
            {"EM_O2", 10},
            {"EM_HEIZRAUMTEMP", 20},
            {"EM_ABGASTEMP", 200},
            {"EM_H2OTEMP", 75},
            {"EM_CO", 800},
            {"EM_NOX", 120},
            {"O2_BEZUG", 13},
            {"VERLUST", 14},
            {"EINHEIT", 0},
            {"TL_O2", 12},
            {"TL_HEIZRAUMTEMP", 20},
            {"TL_ABGASTEMP", 160},
            {"TL_CO", 400},
            {"TL_NOX", 90}};
}

// The map is sorted by key, so columns are set in alphabetical order and not in the order written
// by the caller. Columns that are not named stay null. The new row remains the current one, so
// Shown can read it straight away.
void AppendRow(data::DataSet& table, const QVariantMap& values)
{
    table.Append();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        table.FieldByName(it.key())->SetValue(it.value());
    table.Post();
}

// Reads the current row. Null is returned as a word of its own, so a test can tell a missing value
// from 0,00. Other values get two decimals and no thousands separator: 7.552 becomes 7,55.
QString Shown(data::DataSet& table, const char* field)
{
    const data::Field* f = table.FieldByName(QString::fromLatin1(field));
    if (f->IsNull()) return QStringLiteral("Null");
    return f->AsCurrency().format(2, Currency::Symbol::None, Currency::Grouping::None);
}

} // namespace emissiontest
