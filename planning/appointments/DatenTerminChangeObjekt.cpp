/*
 * Runs one property's appointment list inside the transaction of the editor's module. A Post of
 * the list is diverted into two statements, completing a row goes through EVIDENZERLEDIGT and may
 * book a service, and deleting uses the list's own delete statement. These three paths start the
 * module's transaction when it is idle and set the modified flag afterwards, but do not commit.
 * OpenTermine has to come first: it supplies the property and year on which the later reopening in
 * TerminePost relies.
 */
#include "planning/appointments/DatenTerminChangeObjekt.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenExecLeistungZuEvidenz.h"
#include "planning/appointments/TerminCodes.h"
#include "platform/data/Field.h"

#include <functional>

namespace {

// One table serves two purposes: the constructor joins it into the argument list of
// INSUPD_TERMIN2, and TerminePost fills the parameters from the list's fields of the same names.
// The order is the procedure's argument order, so swapping two entries would hand values to the
// wrong arguments. A new entry also needs a field of that name in the select of TATermine.
const char* const kTerminParameter[] = {"AUFGABENID",  "ID",    "OBJEKT",    "PARTEIID",    "PERIODE",
                                        "BEZEICHNUNG", "TEXT",  "TERMINTYP", "MITARBEITER", "REFERENZID",
                                        "REFERENZ",    "DATUM", "VONZEIT",   "BISZEIT",     "ZEIT"};

// The list posts through the module: its own post is the procedure call.
class TObjektTermineDataSet : public TZPDataSet
{
public:
    explicit TObjektTermineDataSet(QObject* owner) : TZPDataSet(owner) {}
    // The callback has to end the edit itself, because Post returns right after it without calling
    // the base class. While it is empty, Post behaves like that of any TZPDataSet.
    std::function<void()> OnPreparePost;
    void Post() override
    {
        // Only a row being edited or inserted is diverted; in other states the base class decides
        // what a Post means.
        if (OnPreparePost && (State() == data::DataSetState::Edit || State() == data::DataSetState::Insert)) {
            OnPreparePost();
            return;
        }
        TZPDataSet::Post();
    }
};

TZPQuery* toQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

// A null data set counts as not editing, so callers need no check of their own.
bool toEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

} // namespace

TDMTerminChangeObjekt::TDMTerminChangeObjekt(QObject* owner) : TDMTerminChangeBasis(owner)
{
    setObjectName(QStringLiteral("DMTerminChangeObjekt"));
    auto* termine = new TObjektTermineDataSet(this);
    termine->OnPreparePost = [this] { TerminePost(); };
    TATermine = termine;
    TATermine->setObjectName(QStringLiteral("TATermine"));
    // ALLDAY is 1 only for an all-day appointment without the guide-time flag: AllDay 1 and
    // Richtzeit 0 give 1*(1-0) = 1, AllDay 1 and Richtzeit 1 give 1*(1-1) = 0. GANZTAG keeps the
    // stored value beside it. The left joins keep appointments that have neither task nor order;
    // their PERIODE is then 0 and the order fields are Null.
    TATermine->SetSelectSQL(QStringLiteral(
        "SELECT T.ID, T.OBJEKT, T.JAHR, T.ERLEDIGTID, T.DATUM, T.BISDATUM, T.AllDay*(1-T.Richtzeit) AS "
        "ALLDAY, "
        "T.AllDay AS GANZTAG, T.RICHTZEIT, COALESCE(T.HK, 'N') AS HK, T.REMINDER, T.MITARBEITER, T.MONAT, "
        "T.TERMINTYP, T.DATUMDURCHFUEHRUNG, T.DURCHGEFUEHRTVON, T.DURCHGEFUEHRT, T.BEZEICHNUNG, T.TEXT, "
        "T.ZEIT, "
        "T.REFERENZID, T.REFERENZ, T.STATUSID, T.VONZEIT, T.BISZEIT, T.PARTEIID, T.KATEGORIE, "
        "T.MUSTERRECHNUNGID, "
        "T.RECHID, T.FARBE, T.AUFGABENID, COALESCE(A.PERIODE, 0) AS PERIODE, AU.ID AS AUFTRAGSID, "
        "AU.AUFTRAGSNR FROM VWP_Termin2(:NUMMER, :JAHR, 0) T LEFT JOIN Aufgaben A ON T.AufgabenID=A.ID "
        "LEFT JOIN Auftrag AU ON T.ID=AU.TerminID ORDER BY T.Datum"));
    TATermine->SetDeleteSQL(QStringLiteral("DELETE FROM TERMIN WHERE ID = :OLD_ID"));
    TATermine->AddField<data::IntegerField>(QStringLiteral("AnzeigeFarbe"), data::FieldKind::Calculated);
    TATermine
        ->AddField<data::StringField>(QStringLiteral("AnzeigeDatumDurchfuehrung"),
                                      data::FieldKind::Calculated)
        ->SetSize(40);
    // Neither value is part of the select, so both are derived per row here. A completion date
    // that is missing or lies before 1950 is shown as empty text, while 5 March 2024 becomes
    // "05.03.2024".
    TATermine->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(ds, "AnzeigeFarbe", NamedValue(ds, "FARBE"));
        const QDateTime erledigt = NamedValue(ds, "DATUMDURCHFUEHRUNG").toDateTime();
        SetNamed(ds, "AnzeigeDatumDurchfuehrung",
                 erledigt.isValid() && erledigt.date() >= QDate(1950, 1, 1)
                     ? erledigt.toString(QStringLiteral("dd.MM.yyyy"))
                     : QString());
    };
    TATermine->AfterOpen = [](data::DataSet& ds) {
        // The appointments keep their times: the program's date fields would cut them to the day.
        for (const char* name : {"DATUM", "BISDATUM", "DATUMDURCHFUEHRUNG"})
            if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(QString::fromLatin1(name))))
                f->SetWithTime(true);
        if (auto* datum = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("DATUM"))))
            datum->SetDisplayFormat(QStringLiteral("ddd, dd.mm.yyyy hh:nn"));
    };
    BindErrorEvents(TATermine);
    BindStateChange(TATermine);

    QStringList parameter;
    for (const char* p : kTerminParameter)
        parameter << u':' + QString::fromLatin1(p);
    // The join gives "INSUPD_TERMIN2( :AUFGABENID, :ID, ..., :ZEIT)", with the parameter names
    // equal to the field names so that TerminePost can fill them in a loop.
    SPTermine = toQuery(
        this, "SPTermine",
        QStringLiteral("EXECUTE PROCEDURE INSUPD_TERMIN2( %1)").arg(parameter.join(QStringLiteral(", "))));
    // The list takes new and changed rows; its post runs the procedure itself (TerminePost).
    TATermine->SetInsertSQL(SPTermine->SQL());
    TATermine->SetUpdateSQL(SPTermine->SQL());
    SPTerminZusatz =
        toQuery(this, "SPTerminZusatz",
                QStringLiteral("UPDATE TERMIN SET REMINDER = :REMINDER, TEXT = :TEXT, PARTEIID = "
                               ":PARTEIID, TERMINTYP = :TERMINTYP WHERE ID = :ID"));
    SPTerminErledigt = toQuery(
        this, "SPTerminErledigt",
        QStringLiteral(
            "EXECUTE PROCEDURE EVIDENZERLEDIGT (:TERMINID, :ERLEDIGTAM, :ERLEDIGTVON, :ZEIT, :STATUSID)"));
    TATermintypen = new TZPDataSet(this);
    TATermintypen->setObjectName(QStringLiteral("TATermintypen"));
    TATermintypen->SetSelectSQL(
        QStringLiteral("SELECT ID, KATEGORIE, FARBE, FARBEERLEDIGT, MUSTERRECHNUNGID, DOSYNC, "
                       "SORTNR, TARIF, DEFAULTPERIODE, FORMULAR FROM TERMINTYPEN"));
    // The customer is kept per property and year, so MarkDone has to ask with both values.
    SPGetKunde = toQuery(this, "SPGetKunde",
                         QStringLiteral("SELECT Kunde FROM Objekt_Jahr WHERE Objekt=:Objekt AND Jahr=:JAHR"));
}

TDMTerminChangeObjekt::~TDMTerminChangeObjekt() = default;

void TDMTerminChangeObjekt::ApplyTransaction(TZPTransaction* Transaction)
{
    // The base class goes first with its own data sets and queries. The service module exists only
    // after its first use; one made later picks up the transaction in GetExecLeistungZuEvidenz.
    TDMTerminChangeBasis::ApplyTransaction(Transaction);
    if (TATermine) TATermine->SetTransaction(Transaction);
    for (TZPQuery* q : {SPTermine, SPTerminZusatz, SPTerminErledigt, SPGetKunde})
        if (q) q->SetTransaction(Transaction);
    if (TATermintypen) TATermintypen->SetTransaction(Transaction);
    if (m_exec) m_exec->SetTransaction(Transaction);
}

void TDMTerminChangeObjekt::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMTerminChangeBasis::ApplyReadTransaction(Transaction);
}

void TDMTerminChangeObjekt::PostEdits()
{
    TDMTerminChangeBasis::PostEdits();
    // This goes through the diverted Post, so a pending row is written by TerminePost and the list
    // is read again as a side effect.
    if (toEditing(TATermine)) TATermine->Post();
}

// The module is made on first use as a child of this one and then kept. It must work in the same
// transaction, so that a booked service is committed or rolled back together with the completed
// appointment.
TDMExecLeistungZuEvidenz* TDMTerminChangeObjekt::GetExecLeistungZuEvidenz()
{
    if (!m_exec) {
        m_exec = CreateDataModule<TDMExecLeistungZuEvidenz>(this);
        if (Transaction()) m_exec->SetTransaction(Transaction());
    }
    return m_exec;
}

void TDMTerminChangeObjekt::OpenTermine()
{
    // The current key is remembered before Close takes the rows away, so that the cursor can
    // return to the same appointment. On a closed or empty list there is none, and the Locate
    // below is skipped.
    const QVariant id =
        TATermine->Active() && !TATermine->IsEmpty() ? NamedValue(TATermine, "ID") : QVariant();
    TATermine->Close();
    TATermine->ParamByName(QStringLiteral("NUMMER")).SetValue(NamedValue(GetMasterDataSet(), "NUMMER"));
    TATermine->ParamByName(QStringLiteral("JAHR")).SetValue(ReadOptionInt(1));
    TATermine->Open();
    if (!id.isNull()) TATermine->Locate(QStringLiteral("ID"), id);
}

// Writes the edited row in two steps and reads the list again. The values are taken from the row
// while it is still in its edit state, so Cancel may come only after both statements. An exception
// from either of them leaves the method before Cancel, and the row with the typed values stays
// open.
void TDMTerminChangeObjekt::TerminePost()
{
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
    for (const char* p : kTerminParameter)
        SPTermine->ParamByName(QString::fromLatin1(p)).SetValue(NamedValue(TATermine, p));
    SPTermine->ExecQuery();
    // TID is the key the procedure returns and has to be read before the query is closed. The
    // second statement and the final Locate use it instead of the list's own ID field.
    const QVariant tid = SPTermine->FieldByName(QStringLiteral("TID")).Value();
    SPTermine->Close();
    SPTerminZusatz->ParamByName(QStringLiteral("ID")).SetValue(tid);
    for (const char* p : {"REMINDER", "TEXT", "PARTEIID", "TERMINTYP"})
        SPTerminZusatz->ParamByName(QString::fromLatin1(p)).SetValue(NamedValue(TATermine, p));
    SPTerminZusatz->ExecQuery();
    SPTerminZusatz->Close();
    SetModified(true);
    // The edit is dropped, not posted, because the row is already stored. A base class Post would
    // run INSUPD_TERMIN2 a second time, as it is also the list's insert and update statement.
    TATermine->Cancel();
    TATermine->Close();
    // NUMMER and JAHR are not set again here; the values from the last OpenTermine apply.
    TATermine->Open();
    TATermine->Locate(QStringLiteral("ID"), tid);
}

// Completes the appointment first and then books the service, reading both sets of values from the
// current row. The list must therefore stay open and in place until the end.
void TDMTerminChangeObjekt::MarkDone()
{
    if (!TATermine->Active() || TATermine->IsEmpty()) return;
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
    SPTerminErledigt->ParamByName(QStringLiteral("TERMINID")).SetValue(NamedValue(TATermine, "ID"));
    // The completion is dated with the appointment's own date, not with today's.
    SPTerminErledigt->ParamByName(QStringLiteral("ERLEDIGTAM")).SetValue(NamedValue(TATermine, "DATUM"));
    SPTerminErledigt->ParamByName(QStringLiteral("ERLEDIGTVON"))
        .SetValue(NamedValue(TATermine, "MITARBEITER"));
    SPTerminErledigt->ParamByName(QStringLiteral("ZEIT")).SetValue(NamedValue(TATermine, "ZEIT"));
    SPTerminErledigt->ParamByName(QStringLiteral("STATUSID")).SetValue(Bearbstatus::Erledigt);
    SPTerminErledigt->ExecQuery();
    SPTerminErledigt->Close();
    SetModified(true);
    if (!TATermintypen->Active()) TATermintypen->Open();
    const QVariant typ = NamedValue(TATermine, "TERMINTYP");
    // A service is booked only if the appointment has a type, that type is found and a tariff is
    // entered for it. Otherwise the appointment is just completed.
    if (!typ.isNull() && TATermintypen->Locate(QStringLiteral("ID"), typ) &&
        !NamedIsNull(TATermintypen, "TARIF")) {
        const QVariant objekt = NamedValue(TATermine, "OBJEKT");
        SPGetKunde->ParamByName(QStringLiteral("Objekt")).SetValue(objekt);
        SPGetKunde->ParamByName(QStringLiteral("JAHR")).SetValue(ReadOptionInt(1));
        SPGetKunde->ExecQuery();
        // Without a row for this property and year the customer stays Null and reaches AddLeistung
        // as empty text.
        const QVariant kunde =
            SPGetKunde->Eof() ? QVariant() : SPGetKunde->FieldByName(QStringLiteral("KUNDE")).Value();
        SPGetKunde->Close();
        GetExecLeistungZuEvidenz()->AddLeistung(
            objekt.toString(), kunde.toString(), NamedValue(TATermine, "DATUM").toDate(), 20,
            NamedValue(TATermine, "MITARBEITER"), NamedValue(TATermine, "PARTEIID"),
            NamedText(TATermine, "BEZEICHNUNG"), NamedText(TATermintypen, "TARIF"));
    }
    // Reading again comes last because it closes the list from which the values above are taken.
    OpenTermine();
}

void TDMTerminChangeObjekt::DeleteTermin()
{
    if (!TATermine->Active() || TATermine->IsEmpty()) return;
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
    // Delete runs the list's DELETE statement with the key of the current row, so no procedure
    // call and no new reading of the list is involved.
    TATermine->Delete();
    SetModified(true);
}

void RegisterTDMTerminChangeObjekt()
{
    RegisterModuleClass(QStringLiteral("TDMTerminChangeObjekt"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMTerminChangeObjekt>(owner);
    });
}
