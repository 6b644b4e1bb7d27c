#pragma once

class QObject;

// The work statistics as the report data module's script functions reach them: "UF_ClearStatistik"
// calls Clear and AskParameters, "UF_CalcStatistik" AddObjekt for each property, "UF_ShowStatistik"
// ShowChart. The module is made by class name ("TDMCalcStatistik", CreateShellPart) on first use.
class ICalcStatistik
{
public:
    virtual ~ICalcStatistik() = default;
    virtual void Clear() = 0;
    // False when the user cancelled the parameters (nothing changed).
    virtual bool AskParameters() = 0;
    virtual void AddObjekt(const QString& Nummer) = 0;
    virtual void ShowChart() = 0;
};
