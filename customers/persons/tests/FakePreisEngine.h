#pragma once
// A price engine for the property tests: every property costs 100 net, 20 VAT, 120 gross, and the engine
// counts the calculations and keeps the year it was set to, so a test can see whether prices were asked.

#include "foundation/errors/TZPErrorLog.h"
#include "foundation/prices/IPreisEngine.h"

#include <QDate>
#include <QObject>

class TFakePreisEngine : public QObject, public IPreisEngine
{
public:
    using QObject::QObject;
    static inline int aufrufe = 0;
    static inline int jahr = 0;
    QObject* EngineObject() override { return this; }
    void SetJahr(int Jahr) override { jahr = Jahr; }
    void SetVonMonat(int) override {}
    void SetBisMonat(int) override {}
    int GetBisMonat() const override { return 12; }
    int GetAbrVonMonat(bool) const override { return 1; }
    Currency GetMonatsBetrag(int) const override { return {}; }
    void SetProbemodus(bool) override {}
    void SetPauschalIgnorieren(bool) override {}
    Currency GetPauschalAnteil() const override { return {}; }
    TZPErrorLog* GetErrorLog() const override { return nullptr; }
    void LeereCaches() override {}
    bool CalcObjekt(const QString&, Currency& Netto, Currency& Ust, Currency& Brutto) override
    {
        ++aufrufe;
        Netto = Currency::fromDouble(100);
        Ust = Currency::fromDouble(20);
        Brutto = Currency::fromDouble(120);
        return true;
    }
    bool CalcObjektRechnung(const QString&, bool, Currency&, Currency&, Currency&, bool, const QDate&) override
    {
        ++aufrufe;
        return true;
    }
};
