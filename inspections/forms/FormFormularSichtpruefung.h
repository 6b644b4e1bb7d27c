#pragma once
// The window "Formular Sichtprüfung Kärnten": the Carinthian page on its form module.
#include "inspections/forms/FormBasisFormular.h"

#include <QPointer>

class TDMFormularSichtpruefung;
class TFRFormularSPKaernten;

class TFOFormularSichtpruefung : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularSichtpruefung(QWidget* owner = nullptr);
    ~TFOFormularSichtpruefung() override;

    TDMFormularSichtpruefung* DMFormular = nullptr;
    TFRFormularSPKaernten* FRFormularSPKaernten = nullptr;

private:
    QPointer<TDMFormularSichtpruefung> m_module; // gone when the owner freed it first
};

// Registers this window and that of the Burgenland fireplace inspection by class name.
void RegisterFormularSichtpruefungClasses();
