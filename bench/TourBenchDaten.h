#pragma once

#include "platform/firebird/testing/TempDatabase.h"

#include <QString>

// The tariff of twenty minutes and the tour-planned route (planning type "8") that the tour benchmarks'
// property years use.
inline void fuelleTourTarifUndRoute(fb::Database& db)
{
    fb::testing::execute(db, QStringLiteral("INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, HAUPTZEIT, "
                                            "TERMINEVERGEBEN) VALUES ('TK', 'Kehrung', 150, 20, 'J')"));
    fb::testing::execute(db,
                         QStringLiteral("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, PLANUNGSTYP) "
                                        "VALUES (9108, 'TP', 'Tourroute', '8')"));
}
