/*
 * Keeps the work date, the default employee and the clock in one shared record; a test clock must
 * be set before the first read of the date to determine it.
 */
#include "foundation/texts/Arbeitsdatum.h"

namespace {

struct TArbeitsWerte
{
    QDateTime datum;
    QString mitarbeiter;
    TProgramClock clock;
};

TArbeitsWerte& arbeitsWerte()
{
    static TArbeitsWerte werte;
    return werte;
}

} // namespace

QDateTime ProgramNow()
{
    const TProgramClock& clock = arbeitsWerte().clock;
    return clock ? clock() : QDateTime::currentDateTime();
}

void SetProgramClock(TProgramClock Clock)
{
    arbeitsWerte().clock = std::move(Clock);
}

QDateTime GetArbeitsdatum()
{
    TArbeitsWerte& w = arbeitsWerte();
    // The first read fixes the moment for later reads. Setting an invalid date makes the next read
    // take the clock again.
    if (!w.datum.isValid()) w.datum = ProgramNow();
    return w.datum;
}

void SetArbeitsdatum(const QDateTime& Datum)
{
    arbeitsWerte().datum = Datum;
}

bool ArbeitsdatumHatUhrzeit()
{
    return GetArbeitsdatum().time() != QTime(0, 0);
}

QString GetStandardMitarbeiter()
{
    return arbeitsWerte().mitarbeiter;
}

void SetStandardMitarbeiter(const QString& Mitarbeiter)
{
    arbeitsWerte().mitarbeiter = Mitarbeiter;
}

void ClearArbeitsdatum()
{
    arbeitsWerte() = TArbeitsWerte();
}
