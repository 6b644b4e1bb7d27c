#pragma once
#include "inspections/forms/FrameFormularMaengel.h"

// The page of the regional fire inspection form: with the risk class and the billing kind.
class TFRFormularFeuerbeschau : public TFRFormularMaengel
{
    Q_OBJECT

public:
    explicit TFRFormularFeuerbeschau(QWidget* owner,
                                     const QString& name = QStringLiteral("FRFormularFeuerbeschau"));
};
