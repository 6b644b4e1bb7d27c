/*
 * Adds the orders of the current object to the sweep book and widens the master statement by
 * further object and party columns. The constructor puts the same column and join texts into the
 * master statement and into the named SQL sections, so both deliver the same extra fields.
 * TAAuftrag hangs on SRMaster and takes :Objekt from the object row, while the order amounts are
 * summed inside its statement.
 */
#include "reports/modules/DatenFRKehrbuch.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"

namespace {

// One work line's price as the invoices work it out: one month, no minimum price.
const char* const kZeilenPreis =
    "f_GetNewPreis(A.TARIFTYP, AU.ISBRUTTO, 1, A.HLPREIS, A.NLPREIS, 0, A.STK, A.GM, A.ANZAHL, A.ZUSCHLAG)";

// Lines of account 140 are passed on without being part of the order's net amount; their VAT still
// counts.
QString auftragSQL()
{
    // The price call replaces both %1 marks, so net and VAT rest on the same line price: a line of
    // 100 at 20 % adds 100 and 20. The VAT sum joins KONTONAME, so a line without an account
    // counts in the net sum only. An order without lines gives null, not 0.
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

// The object's own columns the sweep lists add: its texts, marks and numbers.
QStringList objektZusatz()
{
    QStringList namen;
    for (const char* name :
         {"GWZ1", "GWZ2", "GWZ3", "PERADRESSE", "MESSUNG", "DRUCKTERMINE", "DRUCKKEHRTERMINE", "KEHRPLANTEXT",
          "TERMINANMERKUNG", "KEHRPLANANKUNDE", "SUBDIR", "SUBDIRCREATED"})
        namen << QString::fromLatin1(name);
    for (int i = 1; i <= 15; ++i)
        namen << QStringLiteral("FREI%1").arg(i);
    // These names are padded to two digits, B01 to B15 and Z01 to Z15, while FREI1 to FREI15 above
    // are not.
    for (const char* gruppe : {"B", "Z"})
        for (int i = 1; i <= 15; ++i)
            namen << QStringLiteral("%1%2").arg(QLatin1String(gruppe)).arg(i, 2, 10, QLatin1Char('0'));
    return namen;
}

// Puts a comma before each name, so the result can follow a column list directly: PT with STIEGE
// and GESCHOSS gives ", PT.STIEGE, PT.GESCHOSS". An empty list gives an empty text.
QString mitAlias(const QString& Alias, const QStringList& Namen)
{
    QString text;
    for (const QString& name : Namen)
        text += QStringLiteral(", ") + Alias + u'.' + name;
    return text;
}

const QStringList kParteiZusatz{QStringLiteral("STIEGE"), QStringLiteral("GESCHOSS")};

} // namespace

// The aliases OX and PT come from ZusatzJoinsSQL, so the two texts must go into a statement
// together; O has to come from the statement itself.
QString TDMFRKehrbuch::ZusatzSpaltenSQL()
{
    return mitAlias(QStringLiteral("OX"), objektZusatz()) + QStringLiteral(", O.KEHRBUCHTEXT") +
           mitAlias(QStringLiteral("PT"), kParteiZusatz);
}

// Derived tables that bring only these columns: conditions of the wizards and of the year name columns
// such as JAHR, KUNDE or OBJEKT without a table, and the object and party tables have columns of those
// names too.
QString TDMFRKehrbuch::ZusatzJoinsSQL()
{
    return QStringLiteral(
               " LEFT JOIN (SELECT NUMMER AS OX_NUMMER%1 FROM OBJEKT) OX ON OX.OX_NUMMER = O.OBJEKT "
               "LEFT JOIN (SELECT ID AS PT_ID%2 FROM PARTEI) PT ON PT.PT_ID = OB.PARTEIID")
        .arg(mitAlias(QStringLiteral("OBJEKT"), objektZusatz()),
             mitAlias(QStringLiteral("PARTEI"), kParteiZusatz));
}

TDMFRKehrbuch::TDMFRKehrbuch(QObject* owner) : TDMFRObjektPreisKehrbuchAnlage(owner)
{
    setObjectName(QStringLiteral("DMFRKehrbuch"));
    TAMaster->SetSelectSQL(ObjektMasterSQL(ZusatzSpaltenSQL(), ZusatzJoinsSQL()));
    SQLStrings->SetStrings(MasterSectionsSQL(ZusatzSpaltenSQL(), ZusatzJoinsSQL()));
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
    // A transaction set while the base constructors ran could not reach TAAuftrag, which did not
    // exist yet, so it is picked up here.
    if (ReadTrans) TAAuftrag->SetTransaction(ReadTrans);
}

TDMFRKehrbuch::~TDMFRKehrbuch() = default;

// Moves the orders along with the base datasets, so that they are read in the same transaction as
// their objects.
void TDMFRKehrbuch::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRObjektPreisKehrbuchAnlage::ApplyReadTransaction(Transaction);
    if (TAAuftrag) TAAuftrag->SetTransaction(Transaction);
}
