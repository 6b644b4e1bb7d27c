#pragma once

#include "foundation/modules/ClassRegistry.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace data {
class DataSet;
}

// What the route planning asks of the dialog "Hauptkehrungsmonate" ("TMSHauptkehrung", made by class name
// from a higher library): the main-sweep months of the properties, either twelve months in the order of
// preference or taken from a tariff.
class IHauptkehrung
{
public:
    virtual ~IHauptkehrung() = default;
    // The tariffs the dialog offers.
    virtual void SetTarife(data::DataSet* Tarife) = 0;
    virtual void SetTitel(const QString& Titel) = 0;
    // Modal; true when the user ended it with OK.
    virtual bool Ausfuehren() = 0;
    // "Monate direkt setzen" (else "Nach Tarif setzen").
    virtual bool MonateDirekt() const = 0;
    // Month numbers 1..12 in the order the user arranged them.
    virtual std::array<int, 12> Monate() const = 0;
    virtual QString Tarif() const = 0;
    virtual bool Ueberschreiben() const = 0;
};

using THauptkehrungCreator = std::function<std::unique_ptr<IHauptkehrung>(QWidget* Parent)>;
using HauptkehrungRegistry = ClassRegistry<THauptkehrungCreator>;
