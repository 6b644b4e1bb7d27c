#include "appliances/ApplianceClasses.h"

#include "appliances/FormKesaFang.h"
#include "appliances/FormKesaFeuer.h"
#include "shell/WindowFactory.h"

void RegisterApplianceClasses()
{
    RegisterWindowClass(QStringLiteral("TFOKesaFang"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOKesaFang>(owner); });
    RegisterWindowClass(QStringLiteral("TFOKesaFeuer"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOKesaFeuer>(owner); });
}
