/*
 * Lists the properties whose AKTIVIERT is 'N' and switches the current one back on. OptionChanged
 * keeps the working year in m_arbeitsjahr until Reaktivieren writes it together with the flag 'J'.
 * The list is then reopened, so that the reactivated row drops out of it.
 */
#include "customers/objects/DatenDeaktivierteObjekte.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

#include "foundation/texts/Arbeitsdatum.h"

namespace {

const QString kDeaktiviertSelect = QStringLiteral(
    "SELECT O.NUMMER, O.KUNDE, O.ID, O.BEWOHNER, O.PREISKLASSE, O.FIRMA, O.KEHRBUCH, O.MITARBEITER, "
    "O.SUCHCODE, "
    "O.AKTIVIERT, O.ABRECHNEN, O.JAHR, O.SAMMELNR, O.OBJEKTTYP, O.HK, O.MODUS, O.PAUSCHALBETRAG, "
    "U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.NAME1, P.NAME2, P.NAME3, P.VORNAME, P.TITEL, "
    "P.ANREDE, P.TEL1, P.TEL2, P.EMAIL, P.BLZ, P.KTONR, P.IBAN, P.FAX, A.STRASSE, P.HNR, P.HNRTXT, "
    "U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS ADRESSE, ORT.PLZ, ORT.ORT, ORT.STAAT, ORT.GEMEINDENR "
    "FROM OBJEKT O LEFT JOIN PERSON P ON P.ID = O.BEWOHNER LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE "
    "LEFT JOIN ORT ON ORT.ID = A.ORT "
    "WHERE O.AKTIVIERT = 'N' ORDER BY O.NUMMER");

} // namespace

TDMDeaktivierteObjekte::TDMDeaktivierteObjekte(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMDeaktivierteObjekte"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetSelectSQL(kDeaktiviertSelect);
    // Only the two columns of the reactivation are written; the rest of the row is read-only display.
    TAMaster->SetUpdateSQL(
        QStringLiteral("UPDATE OBJEKT SET AKTIVIERT = :AKTIVIERT, JAHR = :JAHR WHERE NUMMER = :OLD_NUMMER"));
    BindErrorEvents(TAMaster);
    SetTransaction(Trans);
}

TDMDeaktivierteObjekte::~TDMDeaktivierteObjekte() = default;

void TDMDeaktivierteObjekte::GetNewNummer(QVariant& Nummer)
{
    Nummer.clear();
}

void TDMDeaktivierteObjekte::OptionChanged(int Number, const QVariant& Value)
{
    TDMVaterMaster::OptionChanged(Number, Value);
    // Only option 1 sets the year. Text that is no integer keeps the earlier year; 0 or a negative
    // number is stored and makes Reaktivieren use the calendar year.
    if (Number != 1) return;
    bool ok = false;
    const int jahr = Value.toString().trimmed().toInt(&ok);
    if (ok) m_arbeitsjahr = jahr;
}

void TDMDeaktivierteObjekte::Reaktivieren()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    // Read before the reopen, which loses the position.
    const int recNo = TAMaster->RecNo();
    TAMaster->Edit();
    TAMaster->FieldByName(QStringLiteral("AKTIVIERT"))->SetAsString(QStringLiteral("J"));
    // Without the option the calendar year stands in, so that the row never gets an empty year.
    TAMaster->FieldByName(QStringLiteral("JAHR"))
        ->SetValue(m_arbeitsjahr > 0 ? m_arbeitsjahr : ProgramNow().date().year());
    TAMaster->Post();
    TAMaster->Close();
    TAMaster->Open();
    // Reactivating the last remaining row leaves nothing to position on.
    if (TAMaster->IsEmpty()) return;
    // Selects the row above the one that left: from row 5 of 8 the cursor goes to row 4 of 7. From
    // row 1 the result would be 0, so it is held at 1.
    TAMaster->SetRecNo(std::max(1, recNo - 1));
}
