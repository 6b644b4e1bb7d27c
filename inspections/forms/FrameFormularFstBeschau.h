#pragma once
// The page of the Burgenland fireplace inspection: risk class, appliance kind, permitted fuel types with
// the fuel pick for other fuels, acceptance report, fuel storage, maker, type, serial number, output and
// year of construction.
#include "inspections/forms/FrameFormularSichtpruefung.h"

class TFRFormularFstBeschau : public TFRFormularSichtpruefung
{
    Q_OBJECT

public:
    explicit TFRFormularFstBeschau(QWidget* owner,
                                   const QString& name = QStringLiteral("FRFormularFstBeschau"));

    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRBRennstoff = nullptr;

    void BindDataSources() override;
    void ValidateControl(TZPControlProp* Prop) override;
    void EDObjektNrExit(QObject* Sender) override;

    // The fuel kind of the fuel type: "SO" (other) asks for the fuel in the fuel pick.
    void ApplyBrennstofftyp();
};
