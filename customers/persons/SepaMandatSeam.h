#pragma once

#include <QString>

class TDMModuleVater;

// The dialog "SEPA Mandat" of billing as the customer window uses it, made by class name
// ("TDLGSepaMandat", see NeighbourSeams.h): shows and edits the customer's SEPA mandate with the given
// mandate module; true when the mandate was stored (modal result OK).
class ISepaMandatDialog
{
public:
    virtual ~ISepaMandatDialog() = default;
    virtual bool Execute(const QString& Kunde, TDMModuleVater* SepaModule) = 0;
};
