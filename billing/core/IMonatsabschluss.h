#pragma once

#include <QVariant>

namespace data {
class DataSet;
}

// The month-closing module ("TDMFRMonatsabschluss") as the month-closing window uses it; the window makes it
// by class name. The module owns the four lists the window shows and keeps them on the month its month list
// stands on: moving the month list re-parameterises the others with that month's dates and the client.
class IMonatsabschluss
{
public:
    virtual ~IMonatsabschluss() = default;

    // Builds the month list of the year for the client (NR 1 to 12, MONAT "Jänner 2025" ..., VONDATUM,
    // BISDATUM at the end of the last day, MANDANT) and stands on the previous month (in January on
    // December).
    virtual void SetJahrMandant(int Jahr, int Mandant) = 0;
    // Runs MACHE_MONATSABSCHLUSS for every firm of the client with the month the list stands on and the year,
    // in the module's transaction; the open invoices reload. The module is modified afterwards. The first
    // result column of the last execution; 0 when the client has no firm.
    virtual int MakeMonatsabschluss(int Mandant) = 0;
    // Sets ABSCHLUSS 0 for every firm of the client in the year, in the module's transaction.
    virtual void ResetAbschluss(int Mandant) = 0;

    // The lists: months, account totals (GET_MONATSKONTEN), result accounts (GET_MONATSABSCHLUSS) and the
    // invoices not yet taken over (KUNDE, RENR, KUNDENAME1, KUNDESTRASSE, KUNDEHNR).
    virtual data::DataSet* Monate() const = 0;
    virtual data::DataSet* Konten() const = 0;
    virtual data::DataSet* Erfolgsrechnung() const = 0;
    virtual data::DataSet* OffeneRechnungen() const = 0;
    // The least closed month over the client's firms in the year (0: none closed).
    virtual int Abschlussstand() const = 0;
};
