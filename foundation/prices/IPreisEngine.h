#pragma once

#include "platform/core/Currency.h"

#include <QDate>
#include <QString>
#include <functional>

class QObject;
class TZPErrorLog;

// What the modules below the tariff subsystem (the property and its invoice module) use of the price
// engine. They never include the engine: they make one through the creator registered under its class
// name ("TDMPreise") and work through this interface.
class IPreisEngine
{
public:
    virtual ~IPreisEngine() = default;

    // The engine as a component of its owner.
    virtual QObject* EngineObject() = 0;

    virtual void SetJahr(int Jahr) = 0;
    virtual void SetVonMonat(int Monat) = 0;
    virtual void SetBisMonat(int Monat) = 0;
    virtual int GetBisMonat() const = 0;
    virtual int GetAbrVonMonat(bool Flag) const = 0;
    virtual Currency GetMonatsBetrag(int Monat) const = 0;
    // Trial billing (only the month range, billed months included) and the ignoring of flat amounts.
    virtual void SetProbemodus(bool Probemodus) = 0;
    virtual void SetPauschalIgnorieren(bool Ignorieren) = 0;
    // The gross flat amount of the priced period of the last computation.
    virtual Currency GetPauschalAnteil() const = 0;
    // The messages of the last computation.
    virtual TZPErrorLog* GetErrorLog() const = 0;
    // Empties the caches of price rows and difficulty surcharges (after an undo, for instance).
    virtual void LeereCaches() = 0;

    virtual bool CalcObjekt(const QString& ObjektNummer, Currency& Netto, Currency& Ust,
                            Currency& Brutto) = 0;
    virtual bool CalcObjektRechnung(const QString& ObjektNummer, bool NurRechnungstag, Currency& Netto,
                                    Currency& Ust, Currency& Brutto, bool Rechnung,
                                    const QDate& Rechnungsdatum) = 0;
};

// Makes an engine owned by the owner.
using TPreisEngineCreator = std::function<IPreisEngine*(QObject* owner)>;
// Registers (or, with an empty creator, removes) the creator of a class.
void RegisterPreisEngine(const QString& className, TPreisEngineCreator creator);
// A new engine of the class; nullptr when none is registered under that name.
IPreisEngine* CreatePreisEngine(const QString& className, QObject* owner);
bool IsPreisEngineRegistered(const QString& className);
