/*
 * Supplies an invoice wizard with its choices from fixed SQL statements. The constructor gives the
 * firms, collection runs and revenue groups their queries on the shared ReadTrans; OpenMaster then
 * opens the firms and revenue groups, while the collection runs stay closed until a year is set.
 * PrepareMaster points the one inherited TAMaster at the range list asked for, so a call replaces
 * the list of the call before.
 */
#include "billing/core/DatenWZRechnung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WizardParts.h"

TDMWZRechnung::TDMWZRechnung(QObject* owner) : TDMWZBasis(owner)
{
    setObjectName(QStringLiteral("DMWZRechnung"));

    TAFirma = new TZPDataSet(this);
    TAFirma->setObjectName(QStringLiteral("TAFirma"));
    TAFirma->SetCachedUpdates(true);
    // The inner joins also drop a firm whose person is missing or whose bank code has no row in
    // Bank.
    TAFirma->SetSelectSQL(QStringLiteral(
        "SELECT F.Bezeichnung, F.Bank, F.Verzugszinsen, F.FirmenbuchNr, F.UIDNr, F.DVRNr, "
        "u_Str2Name(P.Titel, P.Vorname, P.Name1) Titelname, P.Name2, P.Name3, P.Tel1, P.Tel2, P.eMail, "
        "BK.IBAN, BK.BLZ, BK.KtoNr, BN.Bankname, BN.SWIFT FROM Firma F JOIN Person P ON F.Person=P.ID "
        "JOIN Bankkonto BK ON F.Bank=BK.ID JOIN Bank BN ON BK.Blz=BN.Blz ORDER BY F.Bezeichnung"));
    TAFirma->SetTransaction(ReadTrans);

    TABankeinzug = new TZPDataSet(this);
    TABankeinzug->setObjectName(QStringLiteral("TABankeinzug"));
    // :Jahr must be set before this is opened; a null year matches no row.
    TABankeinzug->SetSelectSQL(QStringLiteral(
        "SELECT ID, LFDNR, DATUM FROM Bankeinzug WHERE Jahr=:Jahr AND LFDNR>0 ORDER BY LFDNR DESC"));
    TABankeinzug->SetTransaction(ReadTrans);
    // The separator and the date take 13 of the 30 characters, which leaves 17 for the number.
    TABankeinzug->AddField<data::StringField>(QStringLiteral("AUSWAHL"), data::FieldKind::Calculated)
        ->SetSize(30);
    TABankeinzug->OnCalcFields = &TDMWZRechnung::BankeinzugCalcFields;

    TAErtragsgruppe = new TZPDataSet(this);
    TAErtragsgruppe->setObjectName(QStringLiteral("TAErtragsgruppe"));
    TAErtragsgruppe->SetSelectSQL(QStringLiteral("SELECT TYPWERT, NAME FROM FIX WHERE Typ=3"));
    TAErtragsgruppe->SetTransaction(ReadTrans);
}

TDMWZRechnung::~TDMWZRechnung() = default;

void TDMWZRechnung::BankeinzugCalcFields(data::DataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("AUSWAHL"))
        ->SetAsString(DataSet.FieldByName(QStringLiteral("LFDNR"))->AsString() + QStringLiteral(" - ") +
                      DataSet.FieldByName(QStringLiteral("DATUM"))
                          ->AsDateTime()
                          .date()
                          .toString(QStringLiteral("dd.MM.yyyy")));
}

void TDMWZRechnung::OpenMaster()
{
    TDMWZBasis::OpenMaster();
    TAFirma->Open();
    TAErtragsgruppe->Open();
}

void TDMWZRechnung::PrepareMaster(int Kind)
{
    TDMWZBasis::PrepareMaster(Kind);
    // Closed and emptied first, so that an unknown Kind leaves no list from an earlier call
    // behind.
    TAMaster->Close();
    TAMaster->SetSelectSQL(QString());
    static const char* const lists[] = {
        "SELECT Jahr, Firma, RechNr, u_Str2Name(KundeTitel, KundeVorname, KundeName1) KundeTitelName FROM "
        "RECHNUNG WHERE Jahr=:Jahr AND Firma=:Firma AND Rechnr=:RechNr",
        "SELECT Kunde FROM RECHNUNG GROUP BY Kunde",
        "SELECT Name1 FROM Kunde JOIN Person ON Kunde.Person=Person.ID ORDER BY Name1",
        "Select Strasse From Adresse ORDER BY Strasse",
        "Select Ort From Ort",
    };
    // Guards the array index: Kind 5 reads lists[2], the names, while 8 would run past the end.
    if (Kind < 3 || Kind > 7) return;
    TAMaster->SetSelectSQL(QString::fromLatin1(lists[Kind - 3]));
    if (Kind != 3) TAMaster->Open();
}

// Must run before a wizard asks for the class by name; the module is handed over as a TDMWZBasis.
void RegisterTDMWZRechnung()
{
    ClassRegistry<TLookupModuleCreator>::Register(
        QStringLiteral("TDMWZRechnung"),
        [](QObject* owner) -> TDMWZBasis* { return CreateDataModule<TDMWZRechnung>(owner); });
}
