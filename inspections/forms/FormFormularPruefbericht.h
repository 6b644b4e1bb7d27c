#pragma once
// The window "Formular Prüfbericht": the test report page on its form module.
#include "inspections/forms/FormBasisFormular.h"

#include <QPointer>

class TDMFormularPruefbericht;
class TFRFormularPB2013;

class TFOFormularPruefbericht : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularPruefbericht(QWidget* owner = nullptr);
    ~TFOFormularPruefbericht() override;

    TDMFormularPruefbericht* DMFormular = nullptr;
    TFRFormularPB2013* FRFormularPB2013 = nullptr;

private:
    QPointer<TDMFormularPruefbericht> m_module; // gone when the owner freed it first
};

void RegisterFormularPruefberichtClasses();
