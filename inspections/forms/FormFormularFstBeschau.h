#pragma once
// The window "Feuerstättenbeschau Burgenland": its page on its form module.
#include "inspections/forms/FormBasisFormular.h"

#include <QPointer>

class TDMFormularFstBeschau;
class TFRFormularFstBeschau;

class TFOFormularFstBeschau : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularFstBeschau(QWidget* owner = nullptr);
    ~TFOFormularFstBeschau() override;

    TDMFormularFstBeschau* DMFormular = nullptr;
    TFRFormularFstBeschau* FRFormularFstBeschau = nullptr;

private:
    QPointer<TDMFormularFstBeschau> m_module;
};
