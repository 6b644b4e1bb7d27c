#include "reports/journal/JournalSQL.h"

namespace {

// The VAT line of a booking shares one account with it: its debit account is the booking's debit
// account (the tax split from the same debit) or the booking's credit account (MACHE_BUCHUNG moves the
// tax of a credit-side account from that account to its VAT account). Then the tax is on the debit
// side ("S") and the VAT account is the VAT line's credit account; otherwise "H" and its debit account.
const char* const kIstSoll = "(V.ID IS NOT NULL AND (V.SOLLKTO = B.SOLLKTO OR V.SOLLKTO = B.HABENKTO))";

} // namespace

QString JournalBuchungFrom()
{
    return QStringLiteral(
               "FROM BUCHUNGSJOURNAL B LEFT JOIN RECHNUNG R ON R.ID = B.RECHNUNG "
               "LEFT JOIN KUNDE K ON K.NUMMER = R.KUNDE LEFT JOIN ADRESSBUCH AB ON AB.ID = B.ADRBUCH "
               "LEFT JOIN KONTONAME SK ON SK.ID = B.SOLLKTO LEFT JOIN KONTONAME HK ON HK.ID = B.HABENKTO "
               "LEFT JOIN BUCHUNG V ON V.ID = B.USTID "
               "LEFT JOIN KONTONAME UK ON UK.ID = IIF(%1, V.HABENKTO, V.SOLLKTO) "
               "WHERE B.ISTUST = 'N'")
        .arg(QLatin1String(kIstSoll));
}

QString JournalUstSpalten(const QString& IstSollHaben)
{
    return QStringLiteral(
               "IIF(%1, 'S', 'H') AS %2, IIF(%1, HK.UST_PROZ, SK.UST_PROZ) AS UST_PROZ, "
               "UK.ID AS USTKTO, UK.BEZEICHNUNG AS USTBEZ, UK.NUMMER AS USTNR, UK.KONTOART AS USTART")
        .arg(QLatin1String(kIstSoll), IstSollHaben);
}
