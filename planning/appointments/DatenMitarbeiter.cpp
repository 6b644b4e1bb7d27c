/*
 * Maintains the employees together with the persons behind their codes, the employment types, the
 * examiners and the history of former persons. The constructor sets the SQL and the event handlers
 * on the inherited datasets and adds its own; after that, moving in the employee list reopens the
 * history for the current row. Since other tables hold the code as plain text, a delete first
 * searches them for it. A change of person files the old one in the history before the row is
 * pointed at a new one, and both steps run on the same transaction.
 */
#include "planning/appointments/DatenMitarbeiter.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"

#include <QSet>

namespace {

const QString kInUse =
    QStringLiteral("Der Mitarbeiter wird noch verwendet und kann daher nicht gelöscht werden");
const QString kWochenstunden = QStringLiteral("Wochenarbeitszeit muss angegeben werden");

// Relies on the aliases P, A, O and B, so it works only together with kPersonJoins or joins that
// provide the same names. The employee list and the history both select these columns, and a
// column added here appears in both.
const QString kPersonSpalten = QStringLiteral(
    "P.ID AS PID, P.ANREDE, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.TITEL, P.VORNAME, "
    "P.NAME1, "
    "P.NAME2, P.NAME3, P.TEL1, P.TEL2, P.FAX, P.EMAIL, P.EMAILPERMISSION, P.IBAN, P.BLZ, P.KTONR, B.SWIFT, "
    "B.BANKNAME, A.ID AS AID, A.STRASSE, P.HNR, P.HNRTXT, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) AS "
    "ADRESSE, "
    "O.ID AS ORTID, COALESCE(O.STAAT, 'A') AS STAAT, O.PLZ, O.ORT, O.GEMEINDENR ");
const QString kPersonJoins = QStringLiteral("LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE LEFT JOIN ORT O ON O.ID "
                                            "= A.ORT LEFT JOIN BANK B ON B.BLZ = P.BLZ ");

// The outer joins keep an employee in the list even when person, address, town or bank is missing.
const QString kMitarbeiterSelect =
    QStringLiteral("SELECT M.ID, M.BEZEICHNUNG, M.PERSONHISTORYID, M.GEBDATUM, M.SOZNR, M.EINSTELLDATUM, "
                   "M.ANSTELLUNGSTYP, M.WOCHENSTUNDEN, M.GEHALT, M.PRUEFER, M.FARBE, M.AKTIV, M.KASSAKONTO, "
                   "M.ERLOESKONTO, ") +
    kPersonSpalten + QStringLiteral("FROM MITARBEITER M LEFT JOIN PERSON P ON P.ID = M.PERSON ") +
    kPersonJoins;

} // namespace

TDMMitarbeiter::TDMMitarbeiter(QObject* owner) : TDMMasterPerson(owner)
{
    setObjectName(QStringLiteral("DMMitarbeiter"));
    TAMaster->SetSelectSQL(kMitarbeiterSelect + QStringLiteral("ORDER BY M.BEZEICHNUNG"));
    TAMaster->SetRefreshSQL(kMitarbeiterSelect + QStringLiteral("WHERE M.ID = :ID"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "EXECUTE PROCEDURE Mitarbeiter_INS( :ID, :PID, :BEZEICHNUNG, :GEBDATUM, :SOZNR, :EINSTELLDATUM, "
        ":ANSTELLUNGSTYP, :WOCHENSTUNDEN, :GEHALT, :PRUEFER, NULL, NULL, :FARBE, :AKTIV)"));
    // The row is found by the code it had when read: changing code A to B sets BEZEICHNUNG to B
    // where it is still A. With the new code in the condition no row would match.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE MITARBEITER SET BEZEICHNUNG = :BEZEICHNUNG, PERSON = :PID, PERSONHISTORYID = "
        ":PERSONHISTORYID, "
        "GEBDATUM = :GEBDATUM, SOZNR = :SOZNR, EINSTELLDATUM = :EINSTELLDATUM, ANSTELLUNGSTYP = "
        ":ANSTELLUNGSTYP, "
        "WOCHENSTUNDEN = :WOCHENSTUNDEN, GEHALT = :GEHALT, PRUEFER = :PRUEFER, FARBE = :FARBE, AKTIV = "
        ":AKTIV, "
        "KASSAKONTO = :KASSAKONTO, ERLOESKONTO = :ERLOESKONTO where BEZEICHNUNG = :OLD_BEZEICHNUNG"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM MITARBEITER where BEZEICHNUNG = :OLD_BEZEICHNUNG"));
    BindGetID(TAMaster);
    // The inherited handler is captured before it is replaced and runs first, so the defaults set
    // here win where both fill the same field.
    TAMaster->AfterInsert = [this, base = TAMaster->AfterInsert](data::DataSet& ds) {
        if (base) base(ds);
        SetNamed(ds, "WOCHENSTUNDEN", 40);
        SetNamed(ds, "AKTIV", QStringLiteral("J"));
        SetNamed(ds, "STAAT", QStringLiteral("A"));
    };
    TAMaster->AfterOpen = [base = TAMaster->AfterOpen](data::DataSet& ds) {
        if (base) base(ds);
        // Gives the field's own constraint check the same sentence that TAMasterBeforePost throws.
        if (data::Field* f = ds.FindField(QStringLiteral("WOCHENSTUNDEN")))
            f->SetConstraintErrorMessage(kWochenstunden);
    };
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    TAMaster->AfterScroll = [this](data::DataSet&) { TAMasterAfterScroll(); };

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM Fix WHERE TYP=14"));
    // A new installation has no employment types: the office names its own in the window, each a fixed
    // value of kind 14 whose number the employee keeps.
    TAEingabe->SetInsertSQL(QStringLiteral(
        "INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (:ID, 14, :WERT, :WERT, :NAME)"));
    TAEingabe->SetUpdateSQL(QStringLiteral("UPDATE FIX SET NAME = :NAME WHERE ID = :OLD_ID"));
    TAEingabe->SetDeleteSQL(QStringLiteral("DELETE FROM FIX WHERE ID = :OLD_ID"));
    TAEingabe->SetRefreshSQL(QStringLiteral("SELECT * FROM FIX WHERE ID = :ID"));
    // A number is drawn only for a new row without one; an edited type keeps its WERT, because
    // employees refer to it.
    TAEingabe->BeforePost = [this](data::DataSet& ds) {
        if (ds.State() != data::DataSetState::Insert || !NamedIsNull(&ds, "WERT")) return;
        SPNeuerAnstellungstyp->ExecQuery();
        const QVariant wert = SPNeuerAnstellungstyp->Fields(0).Value();
        SPNeuerAnstellungstyp->Close();
        SetNamed(&ds, "WERT", wert);
        SetNamed(&ds, "TYP", 14);
    };
    // With 4 as the highest number the next is 5; with no types yet MAX is null, COALESCE makes it
    // 0 and the first type gets 1.
    SPNeuerAnstellungstyp =
        NamedQuery(this, "SPNeuerAnstellungstyp",
                   QStringLiteral("SELECT COALESCE(MAX(WERT), 0) + 1 FROM FIX WHERE TYP = 14"));
    SPCodes = NamedQuery(this, "SPCodes", QStringLiteral("SELECT BEZEICHNUNG FROM MITARBEITER"));
    TAPruefer = NamedDataSet(
        this, "TAPruefer",
        QStringLiteral(
            "SELECT A.ID, A.BEZEICHNUNG, A.PERSON, A.EINTRAGSTYP, P.NAME1 FROM ADRESSBUCH A LEFT JOIN "
            "PERSON P ON P.ID = A.PERSON ORDER BY A.BEZEICHNUNG"));
    TAPruefer->SetInsertSQL(
        QStringLiteral("EXECUTE PROCEDURE INSERT_ADRESSBUCH(:ID, :BEZEICHNUNG, 'Prüfer')"));
    BindGetID(TAPruefer);
    TAKontoName =
        NamedDataSet(this, "TAKontoName",
                     QStringLiteral("SELECT ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ FROM KONTONAME "
                                    "WHERE KONTOART IN (1, 7) ORDER BY NUMMER"));
    const QString alt = QStringLiteral("SELECT H.ID, H.DATUM, H.PERSON, ") + kPersonSpalten +
                        QStringLiteral("FROM PERSONHISTORY H LEFT JOIN PERSON P ON P.ID = H.PERSON ") +
                        kPersonJoins;
    TAAlt = NamedDataSet(this, "TAAlt",
                         alt + QStringLiteral("WHERE H.ID = :PERSONHISTORYID ORDER BY H.DATUM DESC"));
    // ID alone does not identify a history row: every former person of one employee is filed under
    // the same key, so refresh, update and delete also need DATUM.
    TAAlt->SetRefreshSQL(alt + QStringLiteral("WHERE H.ID = :ID AND H.DATUM = :DATUM"));
    TAAlt->SetUpdateSQL(QStringLiteral("UPDATE PERSONHISTORY SET DATUM = :DATUM, PERSON = :PERSON WHERE ID = "
                                       ":OLD_ID AND DATUM = :OLD_DATUM"));
    TAAlt->SetDeleteSQL(
        QStringLiteral("DELETE FROM PERSONHISTORY WHERE ID = :OLD_ID AND DATUM = :OLD_DATUM"));
    TAAlt->SetTag(1);
    SPMitarbeiterwechsel = NamedQuery(
        this, "SPMitarbeiterwechsel",
        QStringLiteral("INSERT INTO PersonHistory(ID, Datum, Person) VALUES (:ID, :Datum, :Person)"));
    // RDB$DATABASE holds exactly one row, so the query returns one row if any of the tables uses
    // the code and none otherwise. KEHRBUCH keeps several codes in one string, hence POSITION:
    // code B in "AB" is found at 2. A new table that stores employee codes has to be added here,
    // or its uses will not stop a delete.
    SPVerwendet = NamedQuery(
        this, "SPVerwendet",
        QStringLiteral(
            "SELECT FIRST 1 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM TERMIN WHERE MITARBEITER = :B) "
            "OR "
            "EXISTS (SELECT 1 FROM TERMINERLEDIGT WHERE MITARBEITER = :B) OR EXISTS (SELECT 1 FROM AUFGABEN "
            "WHERE "
            "MITARBEITER = :B) OR EXISTS (SELECT 1 FROM OBJEKT_JAHR WHERE MITARBEITER = :B OR MITARBEITER2 = "
            ":B "
            "OR MITARBEITER3 = :B) OR EXISTS (SELECT 1 FROM ROUTE_TERMINE WHERE MITARBEITER = :B) OR EXISTS "
            "(SELECT 1 FROM KALENDER WHERE GESELLE = :B) OR EXISTS (SELECT 1 FROM KEHRBUCH WHERE POSITION(:B "
            "IN "
            "MITARBEITER) > 0)"));
    for (TZPDataSet* ds : {TAPruefer, TAKontoName, TAAlt}) {
        BindErrorEvents(ds);
        BindStateChange(ds);
    }
}

TDMMitarbeiter::~TDMMitarbeiter() = default;

// The history insert and the change of the employee row share this transaction, so they are
// committed or rolled back together.
void TDMMitarbeiter::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMMasterPerson::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAEingabe, TAPruefer, TAKontoName, TAAlt})
        if (ds) ds->SetTransaction(Transaction);
    for (TZPQuery* q : {SPMitarbeiterwechsel, SPVerwendet, SPNeuerAnstellungstyp, SPCodes})
        if (q) q->SetTransaction(Transaction);
}

void TDMMitarbeiter::GetNewNummer(QVariant& Nummer)
{
    // The address dialog refuses "?" as a code, so the proposal is the first code no employee has; the
    // placeholder stays only when every letter and digit is taken.
    QSet<QString> vergeben;
    SPCodes->ExecQuery();
    // Trimmed and in upper case, so a stored "a" also counts as A. With A, B and D taken, the loop
    // below proposes C.
    for (; !SPCodes->Eof(); SPCodes->Next())
        vergeben.insert(SPCodes->Fields(0).AsString().trimmed().toUpper());
    SPCodes->Close();
    for (const QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        if (!vergeben.contains(QString(c))) {
            Nummer = QString(c);
            return;
        }
    Nummer = QStringLiteral("?");
}

void TDMMitarbeiter::RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    // The same sentence as in DeleteRecord, for a delete that fails although the lookup there
    // found no use.
    if (&DataSet == TAMaster) throw ERVDeleteError(kInUse);
    TDMMasterPerson::RaiseDeleteError(DataSet, ConstraintNumber, Action);
}

void TDMMitarbeiter::DeleteRecord()
{
    // A row still being inserted is not looked up, as nothing is stored for it yet.
    if (TAMaster->Active() && !TAMaster->IsEmpty() && TAMaster->State() != data::DataSetState::Insert) {
        // The codes are referred to by text, without keys the database could hold to: the uses are
        // looked up before the row goes.
        SPVerwendet->ParamByName(QStringLiteral("B")).SetValue(NamedValue(TAMaster, "BEZEICHNUNG"));
        SPVerwendet->ExecQuery();
        const bool verwendet = !SPVerwendet->Eof();
        // Closed before the throw, so that a refused delete does not leave the query open for the
        // next one.
        SPVerwendet->Close();
        if (verwendet) throw ERVDeleteError(kInUse);
    }
    TDMMasterPerson::DeleteRecord();
}

void TDMMitarbeiter::PostEdits()
{
    TDMMasterPerson::PostEdits();
    if (TAAlt->Active() &&
        (TAAlt->State() == data::DataSetState::Edit || TAAlt->State() == data::DataSetState::Insert))
        TAAlt->Post();
}

// Refuses a missing value only; an entered 0 passes.
void TDMMitarbeiter::TAMasterBeforePost(data::DataSet& DataSet)
{
    if (NamedIsNull(&DataSet, "WOCHENSTUNDEN")) throw ERVDataSetError(kWochenstunden);
}

// Makes TAAlt follow the employee list. It runs on every scroll, and ChangePerson calls it
// directly.
void TDMMitarbeiter::TAMasterAfterScroll()
{
    if (!TAAlt->Active() && !TAMaster->Active()) return;
    // A pending history edit is stored first, since the dataset is closed next and reopened for
    // another employee.
    if (TAAlt->State() == data::DataSetState::Edit) TAAlt->Post();
    TAAlt->Close();
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    // An employee without a history key passes null, which equals nothing in SQL, so the history
    // opens empty.
    TAAlt->ParamByName(QStringLiteral("PERSONHISTORYID")).SetValue(NamedValue(TAMaster, "PERSONHISTORYID"));
    TAAlt->Open();
}

// The order matters: the former person must be in the history before PID is overwritten, because
// afterwards the employee row no longer leads to that person.
void TDMMitarbeiter::ChangePerson(const QDate& Datum)
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    // Edits still pending belong to the former person and are stored before the change.
    PostEdits();
    QVariant history = NamedValue(TAMaster, "PERSONHISTORYID");
    if (history.isNull()) {
        // An employee stored before every employee got a history key gets one now: the history row needs it.
        history = NewID();
        TAMaster->Edit();
        SetNamed(TAMaster, "PERSONHISTORYID", history);
        TAMaster->Post();
    }
    SPMitarbeiterwechsel->ParamByName(QStringLiteral("ID")).SetValue(history);
    SPMitarbeiterwechsel->ParamByName(QStringLiteral("Datum")).SetValue(Datum);
    SPMitarbeiterwechsel->ParamByName(QStringLiteral("Person")).SetValue(NamedValue(TAMaster, "PID"));
    SPMitarbeiterwechsel->ExecQuery();
    SPMitarbeiterwechsel->Close();
    // The history row was written by a plain query and not through a dataset, so the module is
    // marked modified explicitly.
    SetModified(true);
    QVariant person;
    CreatePerson(person);
    TAMaster->Edit();
    SetNamed(TAMaster, "PID", person);
    // These values describe the person and not the code. Working hours, employment type and colour
    // are not cleared and pass to the new person.
    for (const char* name : {"GEBDATUM", "SOZNR", "GEHALT", "PRUEFER"})
        SetNamed(TAMaster, name, QVariant());
    SetNamed(TAMaster, "EINSTELLDATUM", Datum);
    TAMaster->Post();
    // Reads the joined name and address columns again, which still show the former person after
    // PID has changed.
    TAMaster->Refresh();
    // The employee row is still the same one, so the history is reopened here to show the row just
    // added.
    TAMasterAfterScroll();
}

// Makes the module available by class name, so it can be created without its type being known at
// the call.
void RegisterTDMMitarbeiter()
{
    RegisterModuleClass(QStringLiteral("TDMMitarbeiter"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TDMMitarbeiter>(owner);
    });
}
