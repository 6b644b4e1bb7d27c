/*
 * Narrows the general defect list down to one inspection. The constructor replaces the statements
 * of two datasets taken over from the base class and fills the map of start values, so the work is
 * almost entirely configuration. A new row then passes through the overridden insert handler,
 * which adds only a date.
 */
#include "inspections/records/DatenMangelFB.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/data/Field.h"

TDMMangelFB::TDMMangelFB(QObject* owner) : TDMMangel(owner)
{
    setObjectName(QStringLiteral("DMMangelFB"));
    // The NULL test is needed because in SQL NULL < 7 is not true: a defect without a status would
    // drop out of the list.
    TAMaster->SetSelectSQL(
        MasterSelect(false) +
        QStringLiteral(" WHERE M.ERLEDIGTID=:ErledigtID AND M.Objekt=:OBJEKT AND (M.Status<7 OR "
                       "M.Status IS NULL) ORDER BY M.LfdNr, M.NUMMER"));
    TAMaster->SetRefreshSQL(MasterSelect(false) + QStringLiteral(" WHERE M.ID = :OLD_ID"));
    MasterDefaults.insert(QStringLiteral("LEBENSGEFAHR"), QStringLiteral("N"));
    MasterDefaults.insert(QStringLiteral("STATUS"), 1);
    for (const char* name :
         {"FRIST", "PARTEIID", "LFDNR", "ERLEDIGTID", "STIEGE", "GESCHOSS", "WH", "ERFASSUNG"})
        MasterDefaults.insert(QString::fromLatin1(name), QVariant());

    // Bound by the inspection module to its property (parameter NUMMER).
    TAPartei->SetDataSource(nullptr);
    TAPartei->SetSelectSQL(QStringLiteral(
        "SELECT Partei.ID, Partei.LFDNR, Partei.WgsNr, Partei.Stiege, Partei.Geschoss, u_Str2Name(P.Titel, "
        "P.Vorname, P.Name1) TitelName, P.Name2, P.Name3, P.Tel1, P.Tel2, P.Tel3, P.Email, Partei.OBJEKTTYP, "
        "u_Str2Adresse(A.Strasse, P.HNR, P.HNRTxt) Adresse FROM PARTEI LEFT JOIN Person P ON "
        "Partei.Person=P.ID "
        "LEFT JOIN Adresse A ON P.Adresse=A.ID WHERE Partei.Objekt=:NUMMER"));
    TAPartei->SetUpdateSQL(QStringLiteral("UPDATE PARTEI SET OBJEKTTYP = :OBJEKTTYP WHERE ID = :OLD_ID"));
}

TDMMangelFB::~TDMMangelFB() = default;

void TDMMangelFB::TAMasterAfterInsert(data::DataSet& DataSet)
{
    // The base handler is not called, so nothing it sets reaches a row inserted here.
    SetNamed(&DataSet, "ERSTELLDATUM", GetArbeitsdatum());
}
