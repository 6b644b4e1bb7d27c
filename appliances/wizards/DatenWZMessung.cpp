/*
 * Prepares the examiner query of the address book, read through ReadTrans, and fills its display
 * column row by row; the query is only set here, not opened.
 */
#include "appliances/wizards/DatenWZMessung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

TDMWZMessung::TDMWZMessung(QObject* owner) : TDMWZObjekt(owner)
{
    setObjectName(QStringLiteral("DMWZMessung"));
    TAAdrbuch = new TZPDataSet(this);
    TAAdrbuch->setObjectName(QStringLiteral("TAAdrbuch"));
    TAAdrbuch->SetSelectSQL(QStringLiteral(
        "SELECT A.Id, A.Bezeichnung, u_Str2Name(Pe.Titel, Pe.Vorname, Pe.NAME1) Titelname FROM Adressbuch A "
        "JOIN Person Pe ON A.Person=Pe.ID WHERE A.Eintragstyp='Prüfer'"));
    TAAdrbuch->SetTransaction(ReadTrans);
    // Not part of the SELECT: OnCalcFields fills it for each row, so it can be shown and compared
    // in memory but not used in SQL conditions.
    TAAdrbuch->AddField<data::StringField>(QStringLiteral("ANZEIGE"), data::FieldKind::Calculated)->SetSize(255);
    TAAdrbuch->OnCalcFields = [this](data::DataSet& ds) { TAAdrbuchCalcFields(ds); };
}

TDMWZMessung::~TDMWZMessung() = default;

void TDMWZMessung::TAAdrbuchCalcFields(data::DataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("ANZEIGE"))
        ->SetValue(DataSet.FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString() + QStringLiteral(" - ") +
                   DataSet.FieldByName(QStringLiteral("TITELNAME"))->AsString());
}
