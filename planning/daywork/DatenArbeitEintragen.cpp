/*
 * Writes the results of a day's work to the database: sweeps, plans, extra services, free text,
 * finished tasks and measurements. The constructor builds one named query per statement, and the
 * methods fill its parameters by name and run it. Each writing path first makes sure a transaction
 * is active and marks the module as modified once its statements have succeeded. Nothing here
 * commits or rolls back, so several calls can share one transaction and the caller decides its
 * end. An exception from a statement passes through to the caller, with earlier writes still
 * pending in that transaction.
 */
#include "planning/daywork/DatenArbeitEintragen.h"

#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace {

// The measurement procedure keeps one parameter list for every caller; a confirmation fills the first
// five and leaves the measured values empty.
constexpr int kEmissionParameter = 114;

// The query is handed to its owner, the module, and no code here deletes it. The object name
// equals the member name used in the constructor.
TZPQuery* statement(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

// Callers write the names in upper case even where the SQL does not: :PlantagAlt is filled as
// PLANTAGALT. A name that occurs twice in a statement, such as :JAHR in SPInsert, is set by one
// call. Values stay in the query between runs, so each method has to set every parameter of its
// statement again.
void param(TZPQuery* q, const char* name, const QVariant& value)
{
    q->ParamByName(QString::fromLatin1(name)).SetValue(value);
}

// Closes the query on success and on failure alike, so that the shared object is ready for the
// next call, and passes the exception on. Only for statements whose result nobody reads; the two
// lookups execute and close their queries themselves.
void run(TZPQuery* q)
{
    try {
        q->ExecQuery();
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
}

// A missing field and a null field both give an invalid variant; an existing empty text stays a
// text.
QVariant textOrNull(const data::Field* f)
{
    if (!f || f->IsNull()) return {};
    return f->AsString();
}

// Like textOrNull, but keeps the field's own type instead of turning it into text.
QVariant field(data::DataSet& ds, const char* name)
{
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

} // namespace

TDMArbeitEintragen::TDMArbeitEintragen(QObject* owner) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMArbeitEintragen"));
    SPLeistung = statement(this, "SPLeistung",
                           QStringLiteral("UPDATE KEHRBUCH SET KEHRUNG=:KEHRUNG, MITARBEITER=:MITARBEITER, GM=:GM, "
                                          "PLANTAG=:PLANTAG, KEHRTAG=:KEHRTAG, VERSUCHE=:VERSUCHE WHERE KBID=:KBID"));
    SPGetPlanTag = statement(this, "SPGetPlanTag", QStringLiteral("SELECT Plantag FROM Kehrbuch WHERE KBID=:KBID"));
    SPLeistTermin =
        statement(this, "SPLeistTermin", QStringLiteral("Execute Procedure KB_TermineAnlegen(:KBID, :PlantagAlt)"));
    SPLeistErledigt =
        statement(this, "SPLeistErledigt", QStringLiteral("Execute Procedure KB_ErledigungAnlegen(:KBID)"));
    SPPlanleistung = statement(this, "SPPlanleistung",
                               QStringLiteral("UPDATE PLANLEISTUNG SET KEHRUNGPLAN=:KEHRUNGPLAN WHERE ID=:ID"));
    // Insert_Leistung takes its 30 arguments by position, here and in SPInsert, so a changed
    // argument has to keep its place in both. This variant fixes places 7, 13 and 14 to 0, 1 and
    // 0, where SPInsert passes JAHRESMODUS, STK and GM, and uses KEHRUNG for place 9 as well,
    // where SPInsert passes KEHRUNGPLAN.
    SPAddZusatz = statement(
        this, "SPAddZusatz",
        QStringLiteral("EXECUTE PROCEDURE Insert_Leistung (:OBJEKT, NULL, NULL , :KUNDE, NULL, 'J' , 0 , :JAHR , "
                       ":KEHRUNG , :KBID , :TARIF, :JAHR , 1 , 0, NULL , NULL , NULL , :KEHRUNG, NULL, :MITARBEITER, "
                       ":PLANTAG, :KEHRTAG, NULL, :LFDNR, NULL, NULL, NULL, NULL, :BEZEICHNUNG, :EXTRA)"));
    SPInsert = statement(
        this, "SPInsert",
        QStringLiteral("EXECUTE PROCEDURE Insert_Leistung (:OBJEKT, NULL, NULL , :KUNDE, NULL, 'J' , :JAHRESMODUS , "
                       ":JAHR , :KEHRUNGPLAN , :KBID , :TARIF, :JAHR , :STK , :GM, NULL , NULL , :PAUSCHALE , "
                       ":KEHRUNG, NULL, :MITARBEITER, :PLANTAG, :KEHRTAG, NULL, :LFDNR, :ERSCHWERNIS, :BRENNSTOFF, "
                       ":TEXT, NULL, :BEZEICHNUNG, NULL)"));
    SPDelete = statement(this, "SPDelete", QStringLiteral("DELETE FROM Kehrbuch WHERE KBID=:KBID"));
    SPMemoText =
        statement(this, "SPMemoText", QStringLiteral("UPDATE OBJEKT SET FREITEXT=:TEXT WHERE NUMMER=:OBJEKT"));
    SPEvidenzErledigt = statement(
        this, "SPEvidenzErledigt",
        QStringLiteral(
            "EXECUTE PROCEDURE SETTERMINERLEDIGT (:AufgabenID, :TerminId, :Datum, :Mitarbeiter, :Zeit, :StatusId)"));
    SPGetPruefer =
        statement(this, "SPGetPruefer", QStringLiteral("SELECT PRUEFER FROM Mitarbeiter WHERE Bezeichnung=:Bez"));
    QString emission = QStringLiteral("EXECUTE PROCEDURE EMISSION_INS (:ID, :OBJEKT, :FEUERSTAETTE, :DATUM, :PRUEFER");
    // Five named parameters plus the NULLs for i = 5 to 113, which are 109, make the 114 arguments
    // of the procedure.
    for (int i = 5; i < kEmissionParameter; ++i) emission += QStringLiteral(", NULL");
    emission += u')';
    SPMessungEintragen = statement(this, "SPMessungEintragen", emission);
    SPStk = statement(this, "SPStk", QStringLiteral("UPDATE KEHRBUCH SET STK=:STK WHERE KBID=:KBID"));
}

TDMArbeitEintragen::~TDMArbeitEintragen() = default;

// Joins a transaction that is already active instead of starting another, so that consecutive
// writes end together.
void TDMArbeitEintragen::ensureStarted()
{
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
}

// Four steps in a fixed order: read the old PLANTAG, overwrite the row, let KB_TermineAnlegen
// adjust the appointments, then let KB_ErledigungAnlegen record the completion. Both procedures
// are given the KBID and so need the row already written; the old plan has to be passed along
// because the update has replaced it.
void TDMArbeitEintragen::UpdateLeistung(const QVariant& KBID, const QVariant& KEHRUNG, const QVariant& GM,
                                        const QVariant& VERSUCHE, const QVariant& MITARBEITER,
                                        const QVariant& KEHRTAG, const QVariant& PLANTAG)
{
    ensureStarted();
    // The database moves the appointments by comparing with the plan as it was before this write.
    param(SPGetPlanTag, "KBID", KBID);
    // Stays null if no row has this KBID; the procedure then receives null as the old plan.
    QVariant alt;
    try {
        SPGetPlanTag->ExecQuery();
        if (!SPGetPlanTag->Eof()) alt = SPGetPlanTag->FieldByName(QStringLiteral("PLANTAG")).AsVariant();
    } catch (...) {
        SPGetPlanTag->Close();
        throw;
    }
    SPGetPlanTag->Close();

    param(SPLeistung, "KEHRUNG", KEHRUNG);
    param(SPLeistung, "MITARBEITER", MITARBEITER);
    param(SPLeistung, "GM", GM);
    param(SPLeistung, "PLANTAG", PLANTAG);
    param(SPLeistung, "KEHRTAG", KEHRTAG);
    param(SPLeistung, "VERSUCHE", VERSUCHE);
    param(SPLeistung, "KBID", KBID);
    run(SPLeistung);

    param(SPLeistTermin, "KBID", KBID);
    param(SPLeistTermin, "PLANTAGALT", alt);
    run(SPLeistTermin);

    param(SPLeistErledigt, "KBID", KBID);
    run(SPLeistErledigt);
    SetModified(true);
}

// UpdateLeistung starts the transaction, so both updates belong to the same one. KBID selects the
// sweep row, PlanID the planned service; KEHRUNG goes to the first and KEHRUNGPLAN to the second.
void TDMArbeitEintragen::UpdateLeistungPlan(const QVariant& PlanID, const QVariant& KBID, const QVariant& GM,
                                            const QVariant& VERSUCHE, const QVariant& MITARBEITER,
                                            const QVariant& KEHRTAG, const QVariant& PLANTAG,
                                            const QVariant& KEHRUNG, const QVariant& KEHRUNGPLAN)
{
    UpdateLeistung(KBID, KEHRUNG, GM, VERSUCHE, MITARBEITER, KEHRTAG, PLANTAG);
    param(SPPlanleistung, "KEHRUNGPLAN", KEHRUNGPLAN);
    param(SPPlanleistung, "ID", PlanID);
    run(SPPlanleistung);
    SetModified(true);
}

void TDMArbeitEintragen::AddZusatzLeistung(int JAHR, const QVariant& LFDNR, const QString& EXTRA,
                                           const QVariant& KEHRTAG, const QVariant& PLANTAG,
                                           const QVariant& MITARBEITER, const QVariant& BEZEICHNUNG,
                                           const QVariant& TARIF, const QVariant& KEHRUNG, const QVariant& KUNDE,
                                           const QVariant& OBJEKT)
{
    ensureStarted();
    param(SPAddZusatz, "KBID", NewID());
    param(SPAddZusatz, "JAHR", JAHR);
    param(SPAddZusatz, "LFDNR", LFDNR);
    // Only exactly "J" is passed on; "N", "j" or an empty text are written as null.
    param(SPAddZusatz, "EXTRA", EXTRA == QLatin1String("J") ? QVariant(EXTRA) : QVariant());
    param(SPAddZusatz, "KEHRTAG", KEHRTAG);
    param(SPAddZusatz, "PLANTAG", PLANTAG);
    param(SPAddZusatz, "MITARBEITER", MITARBEITER);
    param(SPAddZusatz, "BEZEICHNUNG", BEZEICHNUNG);
    param(SPAddZusatz, "TARIF", TARIF);
    param(SPAddZusatz, "KEHRUNG", KEHRUNG);
    param(SPAddZusatz, "KUNDE", KUNDE);
    param(SPAddZusatz, "OBJEKT", OBJEKT);
    run(SPAddZusatz);
    SetModified(true);
}

// Changes the quantity alone and does not run the appointment procedures, unlike UpdateLeistung.
void TDMArbeitEintragen::UpdateStk(const QVariant& KBID, const QVariant& STK)
{
    ensureStarted();
    param(SPStk, "STK", STK);
    param(SPStk, "KBID", KBID);
    run(SPStk);
    SetModified(true);
}

// Copies the current row of the data set into a new record. The record gets a fresh KBID, whatever
// the row holds in its own, and the data set itself is not changed. Fields the row lacks are
// treated like null fields.
void TDMArbeitEintragen::InsertLeistung(data::DataSet& Leistung)
{
    ensureStarted();
    // Null stays null instead of becoming 0; a text that is not a number becomes 0 through toInt.
    auto asInt = [&](const char* name) {
        const QVariant v = field(Leistung, name);
        return v.isNull() ? QVariant() : QVariant(v.toInt());
    };
    // A text of blanks counts as no value: "  " gives null, while "0" gives 0.
    auto asNumber = [&](const char* name) {
        const data::Field* f = Leistung.FindField(QString::fromLatin1(name));
        if (!f || f->IsNull() || f->AsString().trimmed().isEmpty()) return QVariant();
        return QVariant(f->AsFloat());
    };
    auto asText = [&](const char* name) { return textOrNull(Leistung.FindField(QString::fromLatin1(name))); };
    param(SPInsert, "KBID", NewID());
    param(SPInsert, "JAHR", asInt("JAHR"));
    param(SPInsert, "JAHRESMODUS", asInt("JAHRESMODUS"));
    param(SPInsert, "GM", asInt("GM"));
    param(SPInsert, "LFDNR", asInt("LFDNR"));
    param(SPInsert, "STK", asNumber("STK"));
    param(SPInsert, "PAUSCHALE", asNumber("PAUSCHALE"));
    // These nine are sent as text even without a value: a missing or null field becomes an empty
    // string. The three texts after the loop stay null in that case.
    for (const char* name :
         {"OBJEKT", "KUNDE", "KEHRUNG", "KEHRUNGPLAN", "TARIF", "BEZEICHNUNG", "MITARBEITER", "PLANTAG", "KEHRTAG"}) {
        const QVariant v = asText(name);
        param(SPInsert, name, v.isNull() ? QVariant(QString()) : v);
    }
    param(SPInsert, "ERSCHWERNIS", asText("ERSCHWERNIS"));
    param(SPInsert, "BRENNSTOFF", asText("BRENNSTOFF"));
    param(SPInsert, "TEXT", asText("TEXT"));
    run(SPInsert);
    SetModified(true);
}

// Deletes by the KBID of the current row. If that is null, the comparison matches nothing and no
// record is deleted. The row in the data set stays; refreshing it is up to the caller.
void TDMArbeitEintragen::DeleteLeistung(data::DataSet& Leistung)
{
    ensureStarted();
    param(SPDelete, "KBID", field(Leistung, "KBID"));
    run(SPDelete);
    SetModified(true);
}

// Replaces the whole text of the property; Objekt is compared with NUMMER, not with an ID.
void TDMArbeitEintragen::SetFreitext(const QVariant& Objekt, const QString& Text)
{
    ensureStarted();
    param(SPMemoText, "TEXT", Text);
    param(SPMemoText, "OBJEKT", Objekt);
    run(SPMemoText);
    SetModified(true);
}

void TDMArbeitEintragen::SetEvidenzErledigt(const QVariant& ID, const QVariant& TERMINID, const QVariant& STATUSID,
                                            const QVariant& Mitarbeiter, const QVariant& Datum)
{
    ensureStarted();
    param(SPEvidenzErledigt, "AUFGABENID", ID);
    param(SPEvidenzErledigt, "TERMINID", TERMINID);
    param(SPEvidenzErledigt, "DATUM", Datum);
    param(SPEvidenzErledigt, "MITARBEITER", Mitarbeiter);
    // No time is recorded here, but the parameter still has to be set, since the procedure expects
    // six arguments.
    param(SPEvidenzErledigt, "ZEIT", QVariant());
    param(SPEvidenzErledigt, "STATUSID", STATUSID);
    run(SPEvidenzErledigt);
    SetModified(true);
}

// Without a property this only marks the task as done. With one, it needs the employee's inspector
// number and inserts a measurement; ID, TERMINID and STATUSID are not used on that path. False
// means that the number was missing, the user was told and nothing was written; database errors
// arrive as exceptions instead.
bool TDMArbeitEintragen::ConfirmMessung(const QVariant& ID, const QVariant& TERMINID, const QVariant& Datum,
                                        const QVariant& Mitarbeiter, const QVariant& STATUSID,
                                        const QVariant& OBJEKT, const QVariant& KESSELNR)
{
    if (OBJEKT.isNull()) {
        // The two methods order their arguments differently: STATUSID comes third here and Datum
        // last. All are QVariant, so the compiler would not notice a swap.
        SetEvidenzErledigt(ID, TERMINID, STATUSID, Mitarbeiter, Datum);
        return true;
    }
    ensureStarted();
    param(SPGetPruefer, "BEZ", Mitarbeiter);
    QVariant pruefer;
    try {
        SPGetPruefer->ExecQuery();
        if (!SPGetPruefer->Eof()) pruefer = SPGetPruefer->FieldByName(QStringLiteral("PRUEFER")).AsVariant();
    } catch (...) {
        SPGetPruefer->Close();
        throw;
    }
    SPGetPruefer->Close();
    // Covers both an unknown employee, where the query returns no row, and one whose PRUEFER is
    // null. Returning before SetModified leaves the module's modified state as it was.
    if (pruefer.isNull()) {
        MessageDlg(QString::fromUtf8("Für den Mitarbeiter ist in der Mitarbeiterverwaltung keine \r\n"
                                     "Prüfernummer eingetragen.\r\nMessung kann nicht bestätigt werden."),
                   TMsgDlgType::Error, mbOK);
        return false;
    }
    // The measurement gets an ID of its own, not the task ID passed in.
    param(SPMessungEintragen, "ID", NewID());
    param(SPMessungEintragen, "OBJEKT", OBJEKT);
    param(SPMessungEintragen, "FEUERSTAETTE", KESSELNR);
    param(SPMessungEintragen, "DATUM", Datum);
    param(SPMessungEintragen, "PRUEFER", pruefer);
    run(SPMessungEintragen);
    SetModified(true);
    return true;
}
