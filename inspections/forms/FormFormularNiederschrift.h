#pragma once
// The windows of the inspection minutes and of the regional fire inspection form, each its page on its
// form module.
#include "inspections/forms/FormBasisFormular.h"

#include <QPointer>

class TDMFormularFeuerbeschau;
class TDMFormularNiederschrift;
class TFRFormularFeuerbeschau;
class TFRFormularNiederschrift;

class TFOFormularNiederschrift : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularNiederschrift(QWidget* owner = nullptr);
    ~TFOFormularNiederschrift() override;

    TDMFormularNiederschrift* DMFormular = nullptr;
    TFRFormularNiederschrift* FRFormularNiederschrift = nullptr;

private:
    QPointer<TDMFormularNiederschrift> m_module; // gone when the owner freed it first
};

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

void RegisterFormularNiederschriftClasses();
