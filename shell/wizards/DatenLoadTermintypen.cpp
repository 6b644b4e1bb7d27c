/*
 * Fills lists owned by the caller with appointment types and processing states, one text and one
 * ID per row. The constructor binds a fixed query to each of two data sets and gives them a
 * transaction owned by the module. Both public loaders reset the lists and leave the reading to
 * load.
 */
#include "shell/wizards/DatenLoadTermintypen.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

TDMLoadTermintypen::TDMLoadTermintypen(QObject* owner) : TDMFIBVater(owner)
{
    setObjectName(QStringLiteral("DMLoadTermintypen"));
    auto* transaction = new TZPTransaction(this);
    transaction->setObjectName(QStringLiteral("Transaction"));
    TAMaster = NamedDataSet(
        this, "TAMaster",
        QStringLiteral("SELECT ID, KATEGORIE, FARBE, FARBEERLEDIGT, MUSTERRECHNUNGID, DOSYNC FROM "
                       "TERMINTYPEN WHERE ID>0 ORDER BY SortNr, ID"));
    TAStatus = NamedDataSet(this, "TAStatus",
                            QStringLiteral("SELECT ID, KURZ, BEZ FROM BEARBSTATUS WHERE ID<104 ORDER BY ID"));
    SetTransaction(transaction);
}

void TDMLoadTermintypen::load(TZPDataSet* DataSet, const char* Text, QStringList& List, QVariantList& Objects)
{
    // Appends without clearing, which lets LoadTermintypen put its own entry in front of the rows.
    DataSet->Open();
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        List << DataSet->FieldByName(QString::fromLatin1(Text))->AsString();
        Objects << DataSet->FieldByName(QStringLiteral("ID"))->Value();
    }
    DataSet->Close();
    if (Transaction() && Transaction()->Active()) Transaction()->Commit();
}

void TDMLoadTermintypen::LoadTermintypen(QStringList& List, QVariantList& Objects)
{
    List.clear();
    Objects.clear();
    List << QStringLiteral("Alle");
    // The query takes only rows with ID>0, so 0 cannot collide with a stored type.
    Objects << 0;
    load(TAMaster, "KATEGORIE", List, Objects);
}

void TDMLoadTermintypen::LoadStatus(QStringList& List, QVariantList& Objects)
{
    List.clear();
    Objects.clear();
    load(TAStatus, "BEZ", List, Objects);
}
