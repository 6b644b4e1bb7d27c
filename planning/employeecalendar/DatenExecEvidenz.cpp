/*
 * Stores and deletes single appointments through queries that share one transaction. Each write
 * first makes sure that the transaction runs, then executes its query and marks the module
 * modified; nothing is committed here. ApplyEvidenz has a second step, which passes the key
 * returned by the stored procedure on to AuftragZuTermin. Created by class name, the module takes
 * over its owner's transaction, so the owner decides on commit or rollback.
 */
#include "planning/employeecalendar/DatenExecEvidenz.h"

#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "planning/appointments/DatenExecLeistungZuEvidenz.h"
#include "platform/firebird/SqlVar.h"

namespace {

// Empty and missing texts reach the database alike, as NULL.
QVariant leerAlsNull(const QString& Text)
{
    return Text.isEmpty() ? QVariant() : QVariant(Text);
}

} // namespace

TDMExecEvidenz::TDMExecEvidenz(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMExecEvidenz"));
    SPApplyEvidenz = new TZPQuery(this);
    SPApplyEvidenz->setObjectName(QStringLiteral("SPApplyEvidenz"));
    // The procedure takes its arguments by position, so their order here counts, although
    // ApplyEvidenz fills them by name.
    SPApplyEvidenz->SetSQL(QStringLiteral(
        "EXECUTE PROCEDURE INSUPD_TERMIN (:AUFGABENID, :TERMINID, :OBJEKT, :PARTEIID, :PERIODE, "
        ":BEZEICHNUNG, :TEXT, :TERMINTYP, :MITARBEITER, :REFERENZID, :REFERENZ, :DATUM, :ZEIT)"));
    SPDeleteEvidenz = new TZPQuery(this);
    SPDeleteEvidenz->setObjectName(QStringLiteral("SPDeleteEvidenz"));
    // The type condition sits in the statement itself: for an excluded or unknown key it deletes
    // no row and raises no error.
    SPDeleteEvidenz->SetSQL(QStringLiteral("DELETE FROM Termin WHERE ID=:ID AND Termintyp<>1"));
    SPAuftragZuTermin = NewAuftragZuTerminQuery(this);
}

TDMExecEvidenz::~TDMExecEvidenz() = default;

void TDMExecEvidenz::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMModuleVater::ApplyTransaction(Transaction);
    if (SPApplyEvidenz) SPApplyEvidenz->SetTransaction(Transaction);
    if (SPDeleteEvidenz) SPDeleteEvidenz->SetTransaction(Transaction);
    if (SPAuftragZuTermin) SPAuftragZuTermin->SetTransaction(Transaction);
}

void TDMExecEvidenz::AuftragZuTermin(const QVariant& TerminID)
{
    RunAuftragZuTermin(SPAuftragZuTermin, this, TerminID);
}

// Starts a transaction only when none is running, so several writes of one save end up in the same
// one and are committed or rolled back together.
void TDMExecEvidenz::beginWrite()
{
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
}

int TDMExecEvidenz::ApplyEvidenz(const QVariant& AufgabenID, const QVariant& TerminID, const QString& Objekt,
                                 const QString& Mitarbeiter, const QVariant& ParteiID, const QDateTime& Datum,
                                 int Zeit, int Periode, int Termintyp, const QString& Bezeichnung,
                                 const QString& Text, const QVariant& Referenz, const QVariant& ReferenzID)
{
    beginWrite();
    TZPQuery* q = SPApplyEvidenz;
    // A key of 0 is a row that was never stored.
    const auto schluessel = [](const QVariant& v) {
        // Key 17 stays 17, while 0, null and text that is no number become NULL.
        return v.isNull() || v.toInt() == 0 ? QVariant() : QVariant(v.toInt());
    };
    q->ParamByName(QStringLiteral("AUFGABENID")).SetValue(schluessel(AufgabenID));
    q->ParamByName(QStringLiteral("TERMINID")).SetValue(schluessel(TerminID));
    q->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    q->ParamByName(QStringLiteral("PARTEIID")).SetValue(schluessel(ParteiID));
    q->ParamByName(QStringLiteral("PERIODE")).SetValue(Periode);
    q->ParamByName(QStringLiteral("BEZEICHNUNG")).SetValue(leerAlsNull(Bezeichnung));
    q->ParamByName(QStringLiteral("TEXT")).SetValue(leerAlsNull(Text));
    q->ParamByName(QStringLiteral("TERMINTYP")).SetValue(Termintyp);
    q->ParamByName(QStringLiteral("MITARBEITER")).SetValue(leerAlsNull(Mitarbeiter));
    // The reference pair is passed on unchanged; unlike the keys above, a 0 here stays 0.
    q->ParamByName(QStringLiteral("REFERENZID")).SetValue(ReferenzID);
    q->ParamByName(QStringLiteral("REFERENZ")).SetValue(Referenz);
    // An invalid date is written as NULL.
    q->ParamByName(QStringLiteral("DATUM")).SetValue(Datum.isValid() ? QVariant(Datum) : QVariant());
    q->ParamByName(QStringLiteral("ZEIT")).SetValue(Zeit);
    q->ExecQuery();
    // TID has to be read before Close, while the result row is still there.
    const int tid = q->FieldByName(QStringLiteral("TID")).Value().toInt();
    q->Close();
    // Needs the key of the stored row, so it can only follow the procedure call; for a new
    // appointment that key is not known earlier.
    AuftragZuTermin(tid);
    SetModified(true);
    return tid;
}

void TDMExecEvidenz::DeleteEvidenz(int ID)
{
    beginWrite();
    SPDeleteEvidenz->ParamByName(QStringLiteral("ID")).SetValue(ID);
    SPDeleteEvidenz->ExecQuery();
    SPDeleteEvidenz->Close();
    // Marks the module modified even when the statement found no row to delete.
    SetModified(true);
}

void RegisterTDMExecEvidenz()
{
    // The writer works in its owner's transaction: the owner's save commits what it wrote.
    RegisterModuleClass(QStringLiteral("TDMExecEvidenz"), [](QObject* owner) -> TDMModuleVater* {
        auto* m = CreateDataModule<TDMExecEvidenz>(owner);
        // An owner of another class, or one without a transaction, leaves the module with the
        // transaction it got at its creation.
        if (auto* vater = qobject_cast<TDMFIBVater*>(owner))
            if (vater->Transaction()) m->SetTransaction(vater->Transaction());
        return m;
    });
}
