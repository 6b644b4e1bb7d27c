/*
 * Supplies the rows of the change protocol and the user names to choose from. The query takes a
 * period and a user as parameters, and the setters pass them through setParam, which reruns the
 * query only when it is already open. A row of type 'O' joins only OBJEKT and one of type 'K' only
 * KUNDE, so the COALESCE over BEWOHNER and PERSON finds the one person that belongs to the row.
 */
#include "interfaces/review/DatenSyncPrintChanges.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/reportkit/Report.h"

#include <QStringList>

namespace {

// A property's resident or a customer's person as one line: name, address, postcode and place; the
// procedure's own text for every other kind of record. The last four columns are blanks for the layout.
const QString kChangesSelect =
    QStringLiteral(
        "SELECT CP.OBJEKT, CP.OLDOBJEKT, "
        "CASE WHEN CP.ACTIVITY_TYP IN ('O', 'K') THEN "
        "COALESCE(U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1), '') || ', ' || "
        "COALESCE(U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT), '') || ', ' || COALESCE(ORT.PLZ, '') || ' ' || "
        "COALESCE(ORT.ORT, '') ELSE CP.REFERENZ END AS REFERENZ, "
        "CP.ACTIVITY_TYP, CP.SYNCINDEX, CP.FLAG_STAMM, CP.FLAG_INFO, CP.FLAG_NOTIZ, CP.FLAG_PARTEI, "
        "CP.FLAG_FANG, "
        "CP.FLAG_KESSEL, CP.FLAG_EMISSION, CP.FLAG_MANGEL, CP.FLAG_LEISTUNG, CP.FLAG_RECHNUNG, "
        "CP.FLAG_ANGEBOT, "
        "CP.FLAG_BEFUND, CP.FLAG_DOKUMENT, CP.FLAG_SKIZZEN, CP.FLAG_PLANTERMIN, CP.FLAG_KEHRTERMIN, "
        "CP.FLAG_TERMIN, "
        "CAST(0 AS SMALLINT) AS APPLIED, CAST('%1' AS VARCHAR(30)) AS ERRTAB, CAST(0 AS INTEGER) AS "
        "ERRCONSTRAINT, "
        "CAST('%2' AS VARCHAR(255)) AS ERRMESS "
        "FROM VWP_CHANGED(:VONDATUM, :BISDATUM, :USERNAME) CP "
        "LEFT JOIN OBJEKT O ON CP.ACTIVITY_TYP = 'O' AND O.NUMMER = CP.OBJEKT "
        "LEFT JOIN KUNDE K ON CP.ACTIVITY_TYP = 'K' AND K.NUMMER = CP.OBJEKT "
        "LEFT JOIN PERSON P ON P.ID = COALESCE(O.BEWOHNER, K.PERSON) "
        "LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT ON ORT.ID = A.ORT")
        .arg(QString(30, u' '), QString(255, u' '));

} // namespace

TDMSyncPrintChanges::TDMSyncPrintChanges(QObject* owner) : TDMSyncPrintBasis(owner)
{
    setObjectName(QStringLiteral("DMSyncPrintChanges"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAChanges = NamedDataSet(this, "TAChanges", kChangesSelect);
    TAUsers = NamedDataSet(this, "TAUsers", QStringLiteral("SELECT NAME FROM DBUSER"));
    SetTransaction(Trans);
    // Report templates address the rows by this name, so it has to stay the same as in the
    // template file.
    frxReport->addDataSet(QStringLiteral("frxDBChangeProt"), TAChanges);
}

TDMSyncPrintChanges::~TDMSyncPrintChanges() = default;

// Parameters take effect only when the query is opened, hence the close and reopen. On an open set
// each setter runs the query again: a new start and a new end date mean two runs, the first with
// the new start and the old end. Setting everything before opening avoids that.
void TDMSyncPrintChanges::setParam(const char* Name, const QVariant& Value)
{
    const bool wasOpen = TAChanges->Active();
    if (wasOpen) TAChanges->Close();
    TAChanges->ParamByName(QString::fromLatin1(Name)).SetValue(Value);
    if (wasOpen) TAChanges->Open();
}

void TDMSyncPrintChanges::SetVonDatum(const QDate& Date)
{
    setParam("VONDATUM", Date);
}

void TDMSyncPrintChanges::SetBisDatum(const QDate& Date)
{
    setParam("BISDATUM", Date);
}

void TDMSyncPrintChanges::SetUserName(const QVariant& Value)
{
    // An empty text counts as no choice, just like an invalid value, and goes to the procedure as
    // Null instead of as a user with an empty name.
    setParam("USERNAME", Value.isValid() && !Value.toString().isEmpty() ? Value : QVariant());
}

// The list is not cleared first, so a second call with the same list holds each name twice.
// Closing the set at the end makes the next call read the users afresh.
void TDMSyncPrintChanges::GetUsers(QStringList& Strings)
{
    TAUsers->Open();
    for (TAUsers->First(); !TAUsers->Eof(); TAUsers->Next())
        Strings << NamedText(TAUsers, "NAME").trimmed();
    TAUsers->Close();
}
