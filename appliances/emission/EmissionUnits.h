#pragma once

#include <QString>

// CO and NOx are stored in ppm; a measurement shows them in the unit of its EINHEIT (0 ppm, 1 mg/m³,
// 2 mg/kWh). mg/kWh refers the value to the oxygen of its load stage: f = 21 / (21 - O2), 1 when O2 is 21.
namespace emission_units {

enum class Gas
{
    None, // not converted
    CO,
    NOx
};

struct ConvertedColumn
{
    Gas gas = Gas::None;
    bool partLoad = false; // converts with TL_O2 instead of EM_O2
};

// EM_CO, EM_COUNVERD, TL_CO, TL_COUNVERD are CO; EM_NOX, EM_NOUNVERD, TL_NOX, TL_NOUNVERD NOx.
ConvertedColumn ColumnOf(const QString& FieldName);
// The names of the eight converted columns.
const char* const* ConvertedColumns(int* Count);

double OxygenFactor(double O2);
double StoredToShown(double Stored, int Einheit, Gas Kind, double O2);
// Rounded to four decimals.
double ShownToStored(double Shown, int Einheit, Gas Kind, double O2);
// " ppm" (0 and unknown), " mg/m³" (1), " mg/kWh" (2).
QString UnitSuffix(int Einheit);

} // namespace emission_units
