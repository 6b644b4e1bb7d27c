#pragma once
#include "inspections/forms/FrameFormularMaengel.h"

// The page of the inspection minutes: with the object type of the property or party.
class TFRFormularNiederschrift : public TFRFormularMaengel
{
    Q_OBJECT

public:
    explicit TFRFormularNiederschrift(QWidget* owner,
                                      const QString& name = QStringLiteral("FRFormularNiederschrift"));

    TZPDataSource* SREingabe = nullptr;

    void BindDataSources() override;
    void AddControlProp(TZPControlProp* Prop) override;
    void ValidateControl(TZPControlProp* Prop) override;
    void EDObjekttypExit(QObject* Sender);

private:
    bool m_objekttypBound = false;
};
