#include "reports/modules/DatenFRKehrbuch.h"

#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "foundation/ZPFilter.h"
#include "foundation/ZPTransaction.h"

namespace {

// One work line's price as the invoices work it out: one month, no minimum price.
const char* const kZeilenPreis =
    "f_GetNewPreis(A.TARIFTYP, AU.ISBRUTTO, 1, A.HLPREIS, A.NLPREIS, 0, A.STK, A.GM, A.ANZAHL, A.ZUSCHLAG)";

// Lines of account 140 are passed on without being part of the order's net amount; their VAT still
// counts.
QString auftragSQL()
{
    const QString preis = QString::fromLatin1(kZeilenPreis);
    return QStringLiteral(
               "SELECT AU.ID, AU.FIRMA, AU.KUNDE, AU.PARTEIID, AU.TERMINID, AU.ERLEDIGTID, AU.RECHNUNGID, "
               "AU.TEXT, AU.FUSSTEXT, AU.BEITEXT, AU.SKONTO, AU.ERTRAGSGRUPPE, AU.AUFTRAGSNR, AU.BELEGNR, "
               "AU.TERMINTYP, AU.ISBRUTTO, AU.VONMONAT, AU.BISMONAT, AU.BEZAHLT, AU.KASSAKONTO, AU.STATUS, "
               "AU.OBJEKT AS NUMMER, "
               "(SELECT SUM(%1) FROM ARBEIT A WHERE A.AUFTRAGID = AU.ID AND "
               "(A.KONTONAME IS NULL OR A.KONTONAME <> 140)) AS AUFTRAGNETTO, "
               "(SELECT SUM(%1 * KN.UST_PROZ / 100) FROM ARBEIT A JOIN KONTONAME KN ON A.KONTONAME = KN.ID "
               "WHERE A.AUFTRAGID = AU.ID) AS AUFTRAGUST, "
               "RE.RENR, RE.DATUM AS RECHNUNGSDATUM, RE.KUNDE AS RECHNUNGKUNDE, RE.RECHNUNGSBETRAG, "
               "RE.VONMONAT AS RECHVONMONAT, RE.BISMONAT AS RECHBISMONAT, RE.EXTRARECHNUNG, "
               "TE.TERMINTYP AS ERLEDIGTTERMINTYP, TE.DATUM AS DATUMDURCHFUEHRUNG, "
               "TE.MITARBEITER AS DURCHGEFUEHRTVON, TE.STATUSID, TE.ZEIT, TE.BEZEICHNUNG, TE.UNTERSCHRIFT, "
               "TE.UNTERSCHRIFT2, TE.UNTERSCHRIFT3, TE.BEMERKUNG, TE.UTEXT, TE.ZTEXT "
               "FROM AUFTRAG AU LEFT JOIN RECHNUNG RE ON RE.ID = AU.RECHNUNGID "
               "LEFT JOIN TERMINERLEDIGT TE ON TE.ID = AU.ERLEDIGTID "
               "WHERE (AU.Objekt=:Objekt)")
        .arg(preis);
}

} // namespace

TDMFRKehrbuch::TDMFRKehrbuch(QObject* owner) : TDMFRObjektPreisKehrbuchAnlage(owner)
{
    setObjectName(QStringLiteral("DMFRKehrbuch"));
    TAAuftrag = new TZPDataSet(this);
    TAAuftrag->setObjectName(QStringLiteral("TAAuftrag"));
    TAAuftrag->SetSelectSQL(auftragSQL());
    TAAuftrag->SetDataSource(SRMaster);
    SRAuftrag = new TZPDataSource(this);
    SRAuftrag->setObjectName(QStringLiteral("SRAuftrag"));
    SRAuftrag->SetDataSet(TAAuftrag);
    FLTAuftrag = new TZPFilter(this);
    FLTAuftrag->setObjectName(QStringLiteral("FLTAuftrag"));
    FLTAuftrag->SetDataSet(TAAuftrag);
    FLTAuftrag->SetActive(true);
    if (ReadTrans) TAAuftrag->SetTransaction(ReadTrans);
}

TDMFRKehrbuch::~TDMFRKehrbuch() = default;

void TDMFRKehrbuch::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRObjektPreisKehrbuchAnlage::ApplyReadTransaction(Transaction);
    if (TAAuftrag) TAAuftrag->SetTransaction(Transaction);
}
