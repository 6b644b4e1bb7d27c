#pragma once

#include "foundation/DocumentTexts.h"
#include "foundation/ZPQuery.h"

// A free number after Aktuell for a new property or customer: the query (parameter AKTUELLENUMMER) gives
// the next existing number, and ProposeNummer one between the two.
inline QString ProposeNummerNach(TZPQuery& Query, const QString& Aktuell)
{
    Query.Close();
    Query.ParamByName(QStringLiteral("AKTUELLENUMMER")).SetValue(Aktuell);
    Query.ExecQuery();
    const QString naechste = Query.Eof() ? QString() : Query.Fields(0).Value().toString();
    Query.Close();
    return ProposeNummer(Aktuell, naechste);
}
