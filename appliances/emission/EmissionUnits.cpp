/*
 * Converts CO and NOx between the stored ppm and the unit a measurement shows. Both directions use
 * the same factor, one multiplying and the other dividing by it, so they stay inverse up to
 * rounding. ColumnOf tells a caller the gas and load stage of a field, and so which oxygen value
 * to pass.
 */
#include "appliances/emission/EmissionUnits.h"

#include <cmath>

namespace emission_units {

namespace {

const char* const kConverted[] = {"EM_CO", "EM_COUNVERD", "TL_CO",       "TL_COUNVERD",
                                  "EM_NOX", "EM_NOUNVERD", "TL_NOX", "TL_NOUNVERD"};

double gasFactor(Gas Kind)
{
    return Kind == Gas::CO ? 1.25 : Kind == Gas::NOx ? 2.054 : 1.0;
}

// The factor from ppm to the unit; 1 where nothing converts.
double unitFactor(int Einheit, Gas Kind, double O2)
{
    if (Kind == Gas::None) return 1;
    if (Einheit == 1) return gasFactor(Kind);
    // With 3 % oxygen CO gets 1.25 * 21 / 18, about 1.458, so 100 ppm show as about 145.8.
    if (Einheit == 2) return gasFactor(Kind) * OxygenFactor(O2);
    return 1;
}

} // namespace

ConvertedColumn ColumnOf(const QString& FieldName)
{
    const QString name = FieldName.toUpper();
    ConvertedColumn c;
    for (int i = 0; i < 8; ++i)
        if (name == QLatin1String(kConverted[i])) {
            // Relies on the table's order: its first four names are CO, the rest NOx.
            c.gas = i < 4 ? Gas::CO : Gas::NOx;
            c.partLoad = name.startsWith(QLatin1String("TL_"));
        }
    return c;
}

const char* const* ConvertedColumns(int* Count)
{
    if (Count) *Count = 8;
    return kConverted;
}

double OxygenFactor(double O2)
{
    if (O2 == 21) return 1;
    return 21 / (21 - O2);
}

double StoredToShown(double Stored, int Einheit, Gas Kind, double O2)
{
    return Stored * unitFactor(Einheit, Kind, O2);
}

double ShownToStored(double Shown, int Einheit, Gas Kind, double O2)
{
    const double stored = Shown / unitFactor(Einheit, Kind, O2);
    return std::round(stored * 10000) / 10000;
}

QString UnitSuffix(int Einheit)
{
    if (Einheit == 1) return QStringLiteral(" mg/m³");
    if (Einheit == 2) return QStringLiteral(" mg/kWh");
    return QStringLiteral(" ppm");
}

} // namespace emission_units
