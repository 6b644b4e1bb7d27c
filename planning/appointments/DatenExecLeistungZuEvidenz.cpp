/*
 * Books a one-off service for a customer's property and creates an order from an appointment, each
 * by a stored procedure. AddLeistung asks the user, checks the date against the working year, has
 * the month patterns built and then runs the insert. Both paths start the module's transaction
 * when it is idle and mark the module as modified, but neither commits: that is left to the
 * transaction's owner. The order path is also available as free functions, so other modules can
 * run it with a query of their own.
 */
#include "planning/appointments/DatenExecLeistungZuEvidenz.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/FbError.h"

namespace {

void zusatzParam(TZPQuery* q, const char* name, const QVariant& value)
{
    q->ParamByName(QString::fromLatin1(name)).SetValue(value);
}

} // namespace

// The query belongs to Owner through the QObject parent and comes without a transaction, which the
// caller has to assign before running it.
TZPQuery* NewAuftragZuTerminQuery(QObject* Owner)
{
    auto* q = new TZPQuery(Owner);
    q->setObjectName(QStringLiteral("SPAuftragZuTermin"));
    q->SetSQL(QStringLiteral("EXECUTE PROCEDURE AuftragZuTermin (:ANWENDER, :TERMINID)"));
    return q;
}

// Query must be one from NewAuftragZuTerminQuery, since both parameters are set by name. A
// database error ends here: it goes to the global handler, and the caller gets neither an
// exception nor a result.
void RunAuftragZuTermin(TZPQuery* Query, TDMModuleVater* Module, const QVariant& TerminID)
{
    try {
        if (Module->Transaction() && !Module->Transaction()->Active())
            Module->Transaction()->StartTransaction();
        const TDMDBConnect* verbindung = TDMDBConnect::Global();
        // Without a global connection object the user parameter is an empty string, not NULL.
        Query->ParamByName(QStringLiteral("ANWENDER"))
            .SetValue(verbindung ? verbindung->GetStationName() : QString());
        Query->ParamByName(QStringLiteral("TERMINID")).SetValue(TerminID);
        Query->ExecQuery();
        Module->SetModified(true);
        Query->Close();
        // Reached only when the procedure succeeded, so listeners do not reload for an order that
        // was never created.
        SendProgramMessage(MSG_AUFTRAG_CHANGED, 0, Module);
    } catch (const fb::Error& e) {
        // The error may have struck before the regular Close(), so the query is closed here to be
        // ready for the next call.
        Query->Close();
        if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(e, Module);
    }
}

TDMExecLeistungZuEvidenz::TDMExecLeistungZuEvidenz(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMExecLeistungZuEvidenz"));
    SPAddZusatz = new TZPQuery(this);
    SPAddZusatz->setObjectName(QStringLiteral("SPAddZusatz"));
    // JAHR and KEHRUNG each occur twice in the call and are filled by one assignment by name. The
    // procedure takes its arguments by position, so the NULLs and constants between them must keep
    // their places.
    SPAddZusatz->SetSQL(QStringLiteral("EXECUTE PROCEDURE Insert_Leistung (:OBJEKT, NULL, NULL , :KUNDE, "
                                       ":PARTEIID, 'J' , 0 , :JAHR , :KEHRUNG , "
                                       ":KBID , :TARIF, :JAHR , 1 , 0, NULL , NULL , NULL , :KEHRUNG, NULL, "
                                       ":MITARBEITER, :PLANTAG, :KEHRTAG, NULL, "
                                       ":LFDNR, NULL, NULL, NULL, NULL, :BEZEICHNUNG, :EXTRA)"));
    SPAuftragZuTermin = NewAuftragZuTerminQuery(this);
}

TDMExecLeistungZuEvidenz::~TDMExecLeistungZuEvidenz() = default;

// Keeps both queries on the same transaction as the module. AddLeistung starts the module's
// transaction, so a query left on another one would run outside it.
void TDMExecLeistungZuEvidenz::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMModuleVater::ApplyTransaction(Transaction);
    if (SPAddZusatz) SPAddZusatz->SetTransaction(Transaction);
    if (SPAuftragZuTermin) SPAuftragZuTermin->SetTransaction(Transaction);
}

void TDMExecLeistungZuEvidenz::AuftragZuTermin(const QVariant& TerminID)
{
    RunAuftragZuTermin(SPAuftragZuTermin, this, TerminID);
}

// Builds strings in which the position stands for the month. For 5 March and "Max", Kehrung is
// FFSFFFFFFFFF, Kehrtag is ++0503+ and Mitarbeiter is two blanks and M. The date must be valid: an
// invalid one has month 0, which would give index -1.
TEinmaligeLeistung EinmaligeLeistungFuer(const QDate& Datum, const QString& Mitarbeiter)
{
    const int monat = Datum.month();
    TEinmaligeLeistung l;
    l.Kehrung = QString(12, u'F');
    l.Kehrung[monat - 1] = u'S';
    l.Kehrtag = QString(monat - 1, u'+') + Datum.toString(QStringLiteral("ddMM")) + u'+';
    // Only the first letter is kept, moved to the month's position by blanks. Without an employee
    // the field keeps its default.
    if (!Mitarbeiter.isEmpty()) l.Mitarbeiter = QString(monat - 1, u' ') + Mitarbeiter.left(1);
    return l;
}

void TDMExecLeistungZuEvidenz::AddLeistung(const QString& Objekt, const QString& Kunde, const QDate& Datum,
                                           const QVariant& LfdNr, const QVariant& Mitarbeiter,
                                           const QVariant& ParteiID, const QString& Bezeichnung,
                                           const QString& Tarif)
{
    // Declining is the user's own choice, so this return needs no message, unlike the one for a
    // wrong year.
    if (MessageDlg(QStringLiteral("Leistung ") + Tarif + QStringLiteral(" anlegen ?"),
                   TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    const int jahr = ReadOptionInt(1);
    // The validity check also protects EinmaligeLeistungFuer, which indexes by month.
    if (!Datum.isValid() || Datum.year() != jahr) {
        // The service lines belong to the working year; a silent No would leave the user believing it
        // was booked.
        MessageDlg(
            QStringLiteral("Die Leistung wurde nicht angelegt: das Datum liegt nicht im Bearbeitungsjahr."),
            TMsgDlgType::Information, mbOK);
        return;
    }
    // Started only after the question and the date check, so a cancelled booking opens no
    // transaction.
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
    const TEinmaligeLeistung l =
        EinmaligeLeistungFuer(Datum, Mitarbeiter.isNull() ? QString() : Mitarbeiter.toString());
    zusatzParam(SPAddZusatz, "OBJEKT", Objekt);
    // An empty customer is passed as NULL, not as an empty string.
    zusatzParam(SPAddZusatz, "KUNDE", Kunde.isEmpty() ? QVariant() : QVariant(Kunde));
    zusatzParam(SPAddZusatz, "PARTEIID", ParteiID);
    zusatzParam(SPAddZusatz, "JAHR", jahr);
    zusatzParam(SPAddZusatz, "KEHRUNG", l.Kehrung);
    // A new key for each booking, so booking the same service twice gives two separate entries.
    zusatzParam(SPAddZusatz, "KBID", NewID());
    zusatzParam(SPAddZusatz, "TARIF", Tarif);
    zusatzParam(SPAddZusatz, "MITARBEITER", l.Mitarbeiter);
    zusatzParam(SPAddZusatz, "PLANTAG", QVariant());
    zusatzParam(SPAddZusatz, "KEHRTAG", l.Kehrtag);
    zusatzParam(SPAddZusatz, "LFDNR", LfdNr.isNull() ? QVariant() : QVariant(LfdNr.toInt()));
    zusatzParam(SPAddZusatz, "BEZEICHNUNG", Bezeichnung);
    zusatzParam(SPAddZusatz, "EXTRA", QVariant());
    // There is no catch here: an exception from the database reaches the caller, and the module is
    // then not marked as modified.
    SPAddZusatz->ExecQuery();
    SPAddZusatz->Close();
    SetModified(true);
}

// Converts loosely typed values for AddLeistung. A null customer turns into an empty string here
// and back into NULL there; a null date becomes an invalid QDate and is refused with the message.
void TDMExecLeistungZuEvidenz::EinmaligeLeistung(const QVariant& Kunde, const QVariant& Objekt,
                                                 const QVariant& Datum, int LfdNr,
                                                 const QVariant& Mitarbeiter, const QVariant& ParteiID,
                                                 const QVariant& Bezeichnung, const QString& Tarif)
{
    AddLeistung(Objekt.toString(), Kunde.toString(), Datum.toDate(), LfdNr, Mitarbeiter, ParteiID,
                Bezeichnung.toString(), Tarif);
}

void RegisterTDMExecLeistungZuEvidenz()
{
    // Every owner (the appliance module, the appointment list, the calendar) books on its own
    // transaction: the module takes it from the owner that has one.
    RegisterModuleClass(QStringLiteral("TDMExecLeistungZuEvidenz"), [](QObject* owner) -> TDMModuleVater* {
        auto* m = CreateDataModule<TDMExecLeistungZuEvidenz>(owner);
        // An owner of another type, or one without a transaction, leaves the module as
        // CreateDataModule made it.
        if (auto* vater = qobject_cast<TDMFIBVater*>(owner)) {
            if (vater->Transaction()) m->SetTransaction(vater->Transaction());
        }
        return m;
    });
}
