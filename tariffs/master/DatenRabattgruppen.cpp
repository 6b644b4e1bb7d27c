/*
 * Loads the discount groups and the address-book entries offered as suppliers. The constructor
 * sets up both data sets and puts them under the module's own transaction, which ApplyTransaction
 * hands on to each. SetLieferant narrows the groups through the master filter. New groups get no
 * proposed number.
 */
#include "tariffs/master/DatenRabattgruppen.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "tariffs/master/Rabattgruppen.h"

TDMRabattgruppen::TDMRabattgruppen(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMRabattgruppen"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetSelectSQL(
        QStringLiteral("SELECT ID, KURZBEZEICHNUNG, BEZEICHNUNG, LIEFERID, RABATT FROM RABATTGRUPPE ORDER BY "
                       "KURZBEZEICHNUNG"));
    SetRabattgruppeSQL(TAMaster);
    BindErrorEvents(TAMaster);
    // The discount is a percentage, not an amount.
    TAMaster->AfterOpen = [base = TAMaster->AfterOpen](data::DataSet& ds) {
        if (base) base(ds);
        if (auto* f = dynamic_cast<TZPCurrencyField*>(ds.FindField(QStringLiteral("RABATT")))) {
            f->SetCurrency(false);
            f->SetAttachString(QStringLiteral(" %"));
        }
    };

    TAAdrBuch = CreateAdressbuchListe(this);
    SRAdrBuch = new TZPDataSource(this);
    SRAdrBuch->setObjectName(QStringLiteral("SRAdrBuch"));
    SRAdrBuch->SetDataSet(TAAdrBuch);
    // Comes last because ApplyTransaction uses TAAdrBuch, which must exist by then.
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
    SetRabattLieferantFilter(FLTMaster, LieferID);
}
