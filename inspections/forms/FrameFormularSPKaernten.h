#pragma once
// The page of the Carinthian visual inspection: the items 1 to 17 and five defect rows.
#include "inspections/forms/FrameFormularSichtpruefung.h"

class TFRFormularSPKaernten : public TFRFormularSichtpruefung
{
    Q_OBJECT

public:
    explicit TFRFormularSPKaernten(QWidget* owner,
                                   const QString& name = QStringLiteral("FRFormularSPKaernten"));

    void ValidateControl(TZPControlProp* Prop) override;
};
