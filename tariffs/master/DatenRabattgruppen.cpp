#include "tariffs/master/DatenRabattgruppen.h"

#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "foundation/ZPFields.h"
#include "foundation/ZPFilter.h"
#include "foundation/ZPTransaction.h"

TDMRabattgruppen::TDMRabattgruppen(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMRabattgruppen"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetSelectSQL(
        QStringLiteral("SELECT ID, KURZBEZEICHNUNG, BEZEICHNUNG, LIEFERID, RABATT FROM RABATTGRUPPE ORDER BY "
                       "KURZBEZEICHNUNG"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO RABATTGRUPPE (ID, KURZBEZEICHNUNG, BEZEICHNUNG, LIEFERID, RABATT) VALUES (:ID, "
        ":KURZBEZEICHNUNG, :BEZEICHNUNG, :LIEFERID, :RABATT)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE RABATTGRUPPE SET KURZBEZEICHNUNG = :KURZBEZEICHNUNG, BEZEICHNUNG = :BEZEICHNUNG, LIEFERID = "
        ":LIEFERID, RABATT = :RABATT WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM RABATTGRUPPE WHERE ID = :OLD_ID"));
    TAMaster->SetRefreshSQL(QStringLiteral(
        "SELECT ID, KURZBEZEICHNUNG, BEZEICHNUNG, LIEFERID, RABATT FROM RABATTGRUPPE WHERE ID = :ID"));
    TAMaster->KeyFromGenerator();
    BindErrorEvents(TAMaster);
    // The discount is a percentage, not an amount.
    TAMaster->AfterOpen = [base = TAMaster->AfterOpen](data::DataSet& ds) {
        if (base) base(ds);
        if (auto* f = dynamic_cast<TZPCurrencyField*>(ds.FindField(QStringLiteral("RABATT")))) {
            f->SetCurrency(false);
            f->SetAttachString(QStringLiteral(" %"));
        }
    };

    TAAdrBuch = new TZPDataSet(this);
    TAAdrBuch->setObjectName(QStringLiteral("TAAdrBuch"));
    TAAdrBuch->SetSelectSQL(QStringLiteral("SELECT AB.ID, AB.BEZEICHNUNG, P.NAME1 FROM ADRESSBUCH AB LEFT JOIN "
                                           "PERSON P ON P.ID = AB.PERSON ORDER BY AB.BEZEICHNUNG"));
    SRAdrBuch = new TZPDataSource(this);
    SRAdrBuch->setObjectName(QStringLiteral("SRAdrBuch"));
    SRAdrBuch->SetDataSet(TAAdrBuch);
    SetTransaction(Trans);
}

TDMRabattgruppen::~TDMRabattgruppen() = default;

void TDMRabattgruppen::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    TAAdrBuch->SetTransaction(Transaction);
}

void TDMRabattgruppen::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

void TDMRabattgruppen::SetLieferant(const QVariant& LieferID)
{
    FLTMaster->BeginUpdate();
    try {
        FLTMaster->ClearConditions();
        // The key of the chosen entry, as a number: no text of the user reaches the statement.
        FLTMaster->SetCondition(QStringLiteral("LIEFERID"),
                                LieferID.isNull() ? QStringLiteral("LIEFERID IS NULL")
                                                  : QStringLiteral("LIEFERID = %1").arg(LieferID.toLongLong()),
                                true);
        FLTMaster->SetActive(true);
    } catch (...) {
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
}
