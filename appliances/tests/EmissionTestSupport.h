#pragma once

#include "appliances/emission/TCAEmission.h"
#include "platform/data/MemTable.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace emissiontest {

// "Emission.ini" as the tests install it (Windows-1252, decimal comma): a gas ("Erdgas", combustion
// formula), an oil ("HEL", "Siegert"), a solid fuel ("Holz", "M7510-4") and a section whose code does
// not convert.
QByteArray EmissionIniBytes();

// A program folder with "Application.ini" and a configuration whose "IniPath" is the folder "ini/",
// so that the calculator finds the file written there. Undone on destruction.
class ConfiguredFolders
{
public:
    ConfiguredFolders();
    ~ConfiguredFolders();
    ConfiguredFolders(const ConfiguredFolders&) = delete;
    ConfiguredFolders& operator=(const ConfiguredFolders&) = delete;

    QString iniFolder() const;
    QString programFolder() const;
    void writeEmissionIni(const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

// A measurement data set as the appliance module shows it: the measurement columns with the joined
// appliance columns, and every calculated field the calculator writes. Open and empty.
std::unique_ptr<data::MemTable> MeasurementTable();
// An appliance data set: the appliance columns and the appliance's calculated fields.
std::unique_ptr<data::MemTable> ApplianceTable();

// The measurement rows worked out in EmissionWorkedRows.md: a gas appliance (ID 1), an oil appliance
// with "Siegert" (ID 2) and a solid-fuel appliance with "M7510-4" (ID 3), with full and part load.
QVariantMap gasRow();
QVariantMap oilRow();
QVariantMap solidRow();

// Appends a row with the named values (every other column Null) and posts it.
void AppendRow(data::DataSet& table, const QVariantMap& values);

// The value of a field as cents with the decimal comma, or "Null".
QString Shown(data::DataSet& table, const char* field);

// A calculator on an "Emission.ini" of the test's own (written into configured folders), and a measurement
// table whose calculated fields it computes with the fixture's work records.
class CalculatorTest : public ::testing::Test
{
protected:
    void load(const QByteArray& ini)
    {
        folders.writeEmissionIni(ini);
        calculator = std::make_unique<TCAEmission>();
        ASSERT_TRUE(calculator->Loaded()) << calculator->LastError().toStdString();
        Mv.EinheitAusDatensatz = true;
        Mt.EinheitAusDatensatz = true;
        rows = MeasurementTable();
        rows->OnCalcFields = [this](data::DataSet& ds) { calculator->CalcFields(ds, W, Mv, Mt, K); };
    }

    ConfiguredFolders folders;
    std::unique_ptr<TCAEmission> calculator;
    std::unique_ptr<data::MemTable> rows;
    TKesselWerte W;
    TMessWerte Mv;
    TMessWerte Mt;
    TKParam K;
};

} // namespace emissiontest
