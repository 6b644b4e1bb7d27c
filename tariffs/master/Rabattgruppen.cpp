/*
 * Prepares data sets and filters for discount groups, so that modules editing them work with the
 * same statements. The functions keep no state of their own; each works on the object passed in or
 * returns a new one.
 */
#include "tariffs/master/Rabattgruppen.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"

void SetRabattgruppeSQL(TZPDataSet* DataSet)
{
    DataSet->SetInsertSQL(QStringLiteral(
        "INSERT INTO RABATTGRUPPE (ID, KURZBEZEICHNUNG, BEZEICHNUNG, LIEFERID, RABATT) VALUES (:ID, "
        ":KURZBEZEICHNUNG, :BEZEICHNUNG, :LIEFERID, :RABATT)"));
    // ID is not among the assigned columns, so an update never changes a row's key.
    DataSet->SetUpdateSQL(QStringLiteral(
        "UPDATE RABATTGRUPPE SET KURZBEZEICHNUNG = :KURZBEZEICHNUNG, BEZEICHNUNG = :BEZEICHNUNG, LIEFERID = "
        ":LIEFERID, RABATT = :RABATT WHERE ID = :OLD_ID"));
    DataSet->SetDeleteSQL(QStringLiteral("DELETE FROM RABATTGRUPPE WHERE ID = :OLD_ID"));
    DataSet->SetRefreshSQL(QStringLiteral(
        "SELECT ID, KURZBEZEICHNUNG, BEZEICHNUNG, LIEFERID, RABATT FROM RABATTGRUPPE WHERE ID = :ID"));
    DataSet->KeyFromGenerator();
}

TZPDataSet* CreateAdressbuchListe(QObject* Owner)
{
    auto* list = new TZPDataSet(Owner);
    list->setObjectName(QStringLiteral("TAAdrBuch"));
    // The left join keeps entries without a person; their NAME1 is then null.
    list->SetSelectSQL(QStringLiteral("SELECT AB.ID, AB.BEZEICHNUNG, P.NAME1 FROM ADRESSBUCH AB LEFT JOIN PERSON P "
                                      "ON P.ID = AB.PERSON ORDER BY AB.BEZEICHNUNG"));
    return list;
}

void SetRabattLieferantFilter(TZPFilter* Filter, const QVariant& LieferID)
{
    Filter->BeginUpdate();
    try {
        Filter->ClearConditions();
        // Null needs its own condition, because in SQL a comparison with "= NULL" matches no row.
        Filter->SetCondition(QStringLiteral("LIEFERID"),
                             LieferID.isNull() ? QStringLiteral("LIEFERID IS NULL")
                                               : QStringLiteral("LIEFERID = %1").arg(LieferID.toLongLong()),
                             true);
        Filter->SetActive(true);
    } catch (...) {
        // The bracket is closed on the error path too; otherwise the filter would stay in its
        // update state.
        Filter->EndUpdate();
        throw;
    }
    Filter->EndUpdate();
}
