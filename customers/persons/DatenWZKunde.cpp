/*
 * Feeds the customer selection wizard with lookup lists. The constructor only sets up the bank
 * account and firm queries on the read transaction; OpenMaster runs them after the inherited
 * master has been opened. PrepareMaster replaces the inherited master query with the list of
 * customer numbers.
 */
#include "customers/persons/DatenWZKunde.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

TDMWZKunde::TDMWZKunde(QObject* owner) : TDMWZBasis(owner)
{
    setObjectName(QStringLiteral("DMWZKunde"));
    TABankkonto = new TZPDataSet(this);
    TABankkonto->setObjectName(QStringLiteral("TABankkonto"));
    // The LEFT JOIN keeps an account in the list even when no BANK row has its BLZ; SWIFT and
    // BANKNAME are then Null.
    TABankkonto->SetSelectSQL(
        QStringLiteral("SELECT BK.ID, BK.BLZ, BK.KTONR, BK.KONTO, BK.SENDER, BK.EMPFAENGER, BK.IBAN, B.SWIFT, "
                       "B.BANKNAME FROM BANKKONTO BK LEFT JOIN BANK B ON B.BLZ = BK.BLZ ORDER BY BK.BLZ"));
    TABankkonto->SetUpdateSQL(QStringLiteral("UPDATE BANKKONTO SET KONTO = :KONTO WHERE ID = :OLD_ID"));
    TABankkonto->SetTransaction(ReadTrans);
    TABankkonto->AddField<data::StringField>(QStringLiteral("STRBANKKONTO"), data::FieldKind::Calculated)
        ->SetSize(120);
    TABankkonto->OnCalcFields = [](data::DataSet& ds) {
        ds.FieldByName(QStringLiteral("STRBANKKONTO"))
            ->SetValue(ds.FieldByName(QStringLiteral("BLZ"))->AsString() + QStringLiteral(" - ") +
                       ds.FieldByName(QStringLiteral("KTONR"))->AsString() + QStringLiteral("  /  ") +
                       ds.FieldByName(QStringLiteral("BANKNAME"))->AsString());
    };

    TAFirma = new TZPDataSet(this);
    TAFirma->setObjectName(QStringLiteral("TAFirma"));
    TAFirma->SetSelectSQL(QStringLiteral("SELECT ID, BEZEICHNUNG FROM FIRMA ORDER BY BEZEICHNUNG"));
    TAFirma->SetTransaction(ReadTrans);
}

TDMWZKunde::~TDMWZKunde() = default;

void TDMWZKunde::PrepareMaster(int Kind)
{
    TDMWZBasis::PrepareMaster(Kind);
    // Closed first, so that Open runs the new text whatever the inherited call left behind. Kind
    // reaches only that inherited call.
    TAMaster->Close();
    TAMaster->SetSelectSQL(QStringLiteral("SELECT Nummer FROM Kunde ORDER BY Nummer"));
    TAMaster->Open();
}

void TDMWZKunde::OpenMaster()
{
    TDMWZBasis::OpenMaster();
    TABankkonto->Open();
    TAFirma->Open();
}
