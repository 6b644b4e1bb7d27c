#pragma once
// The window "Formular Notiz": the pen note page on its form module; it opens on the handwriting.
#include "inspections/forms/FormBasisFormular.h"

#include <QPointer>

class TDMFormularNotiz;
class TFRFormularNotiz;

class TFOFormularNotiz : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularNotiz(QWidget* owner = nullptr);
    ~TFOFormularNotiz() override;

    TDMFormularNotiz* DMFormular = nullptr;
    TFRFormularNotiz* FRFormularNotiz = nullptr;

private:
    QPointer<TDMFormularNotiz> m_module; // gone when the owner freed it first
};

// Registers the window of the note form by class name.
void RegisterFormularNotizClasses();
