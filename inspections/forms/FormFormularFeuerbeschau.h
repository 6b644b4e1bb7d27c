#pragma once
// The window of the regional fire inspection form: its page on its form module.
#include "inspections/forms/FormBasisFormular.h"

#include <QPointer>

class TDMFormularFeuerbeschau;
class TFRFormularFeuerbeschau;

class TFOFormularFeuerbeschau : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularFeuerbeschau(QWidget* owner = nullptr);
    ~TFOFormularFeuerbeschau() override;

    TDMFormularFeuerbeschau* DMFormular = nullptr;
    TFRFormularFeuerbeschau* FRFormularFeuerbeschau = nullptr;

private:
    QPointer<TDMFormularFeuerbeschau> m_module;
};
