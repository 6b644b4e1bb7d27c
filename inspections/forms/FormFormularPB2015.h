#pragma once
// The windows of the test reports of 2015 and 2016 and of the regional test report, each its page on
// its form module.
#include "inspections/forms/FormBasisFormular.h"

#include <QPointer>

class TDMFormularPB2015;
class TDMFormularPB2016;
class TFRFormularPB2015;
class TFRFormularPB2016;
class TFRFormularPBOOE;

class TFOFormularPB2015 : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularPB2015(QWidget* owner = nullptr);
    ~TFOFormularPB2015() override;

    TDMFormularPB2015* DMFormular = nullptr;
    TFRFormularPB2015* FRFormularPB2015 = nullptr;

private:
    QPointer<TDMFormularPB2015> m_module; // gone when the owner freed it first
};

class TFOFormularPB2016 : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularPB2016(QWidget* owner = nullptr);
    ~TFOFormularPB2016() override;

    TDMFormularPB2016* DMFormular = nullptr;
    TFRFormularPB2016* FRFormularPB2016 = nullptr;

private:
    QPointer<TDMFormularPB2016> m_module;
};

class TFOFormularPBOOE : public TFOBasisFormular
{
    Q_OBJECT

public:
    explicit TFOFormularPBOOE(QWidget* owner = nullptr);
    ~TFOFormularPBOOE() override;

    TDMFormularPB2015* DMFormular = nullptr;
    TFRFormularPBOOE* FRFormularPBOOE = nullptr;

private:
    QPointer<TDMFormularPB2015> m_module;
};

void RegisterFormularPB2015Classes();
