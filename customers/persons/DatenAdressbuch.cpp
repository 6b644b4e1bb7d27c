/*
 * Loads and edits address book entries, each joined to its person, address, town and bank, through
 * the master data set that the constructor sets up. Procedures insert and update the entries,
 * while separate queries write the person history and the merge. A merge needs its calls in order:
 * CollectDuplicate with the cursor on each chosen entry, the first time with First set, then
 * MergeDuplicates, which works on the record and key list gathered that way. ApplyFilter narrows
 * the list and leaves its category behind for NewRecord. The use bits are read as separate VW
 * columns and summed again before an update is stored.
 */
#include "customers/persons/DatenAdressbuch.h"

#include "customers/persons/DatenPerson.h"
#include "customers/persons/MessagePerson.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "platform/data/Field.h"

namespace {

// The left joins keep an entry in the result when its person, address, town or bank is absent. The
// aliases matter to the rest of the code: the write statements bind :ABID and :PID, and each VW
// column carries its bit in its name. The text ends without a blank, so whatever is appended must
// start with one.
const QString kAdressbuchSelect = QStringLiteral(
    "SELECT P.ID AS PID, P.ANREDE, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME, P.TITEL, P.VORNAME, "
    "P.NAME1, P.NAME2, P.NAME3, P.TEL1, P.TEL2, P.TEL3, P.FAX, P.EMAIL, P.EMAIL2, B.SWIFT, P.IBAN, P.BLZ, "
    "B.BANKNAME, P.KTONR, A.STRASSE, P.HNR, P.HNRTXT, A.ID AS AID, U_STR2ADRESSE(A.STRASSE, P.HNR, P.HNRTXT) "
    "AS ADRESSE, O.ID AS ORTID, O.STAAT, O.PLZ, O.ORT, O.GEMEINDENR, AB.ID AS ABID, AB.BEZEICHNUNG, "
    "AB.EINTRAGSTYP, AB.PERSONHISTORYID, AB.VERWENDUNG, AB.AKTIVIERT, BIN_AND(AB.VERWENDUNG, 1) AS VW1, "
    "BIN_AND(AB.VERWENDUNG, 2) AS VW2, BIN_AND(AB.VERWENDUNG, 4) AS VW4, BIN_AND(AB.VERWENDUNG, 8) AS VW8, "
    "BIN_AND(AB.VERWENDUNG, 16) AS VW16, BIN_AND(AB.VERWENDUNG, 32) AS VW32, BIN_AND(AB.VERWENDUNG, 64) AS VW64 "
    "FROM ADRESSBUCH AB LEFT JOIN PERSON P ON P.ID = AB.PERSON LEFT JOIN ADRESSE A ON A.ID = P.ADRESSE "
    "LEFT JOIN ORT O ON O.ID = A.ORT LEFT JOIN BANK B ON B.BLZ = P.BLZ");

// TAMasterBeforePost builds the names of the VW columns from these numbers, so each needs its
// column in kAdressbuchSelect. The sum is rebuilt from this list alone, and a bit missing here
// would be lost at the next update.
const int kVerwendungsbits[] = {1, 2, 4, 8, 16, 32, 64};

TZPQuery* adrQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

// An empty slot takes the value; a filled one keeps its own.
void adrFill(QString& slot, const QString& value)
{
    if (slot.isEmpty()) slot = value;
}

} // namespace

TDMAdressbuch::TDMAdressbuch(QObject* owner) : TDMMasterPerson(owner)
{
    setObjectName(QStringLiteral("DMAdressbuch"));
    TAMaster->SetSelectSQL(kAdressbuchSelect);
    TAMaster->SetRefreshSQL(kAdressbuchSelect + QStringLiteral(" WHERE AB.ID = :ABID"));
    // The insert sends key, identifier and type only; the other values NewRecord puts into the row
    // are not parameters of this statement.
    TAMaster->SetInsertSQL(
        QStringLiteral("EXECUTE PROCEDURE INSERT_ADRESSBUCH (:ABID, :BEZEICHNUNG, :EINTRAGSTYP)"));
    // PERSONHISTORYID is not a parameter here, so changing it in the row does not store it;
    // ChangePerson writes a missing one with SPSetHistoryID.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "EXECUTE PROCEDURE UPDATE_ADRBUCH (:ABID, :PID, :BEZEICHNUNG, :EINTRAGSTYP, :VERWENDUNG, :AKTIVIERT)"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM ADRESSBUCH WHERE ID = :OLD_ABID"));
    fb::FibDataSet::AutoUpdateOptions key;
    key.keyFields = QStringLiteral("ABID");
    TAMaster->SetAutoUpdateOptions(key);
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    BindStateChange(TAMaster);

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE WHERE TYP = 45 ORDER BY WERT"));
    // New rows get the type the select above asks for; with another one they would be gone from
    // the list after the next opening.
    TAEingabe->AfterInsert = [](data::DataSet& ds) { SetNamed(&ds, "TYP", 45); };

    MSVerwendung = new TZPDataSource(this);
    MSVerwendung->setObjectName(QStringLiteral("MSVerwendung"));
    MSVerwendung->SetDataSet(TAMaster);
    TAVerwendung = new TZPDataSet(this);
    TAVerwendung->setObjectName(QStringLiteral("TAVerwendung"));
    // Each row fills the columns of one kind of use and leaves the others NULL. The casts in the
    // first branch give those columns a text type for the whole union. :PID comes from the current
    // row of TAMaster through MSVerwendung.
    TAVerwendung->SetSelectSQL(QStringLiteral(
        "SELECT O.NUMMER AS OBJEKT, CAST(NULL AS VARCHAR(10)) AS KUNDE, CAST(NULL AS VARCHAR(10)) AS PARTEI, "
        "CAST(NULL AS VARCHAR(10)) AS WGSNR FROM OBJEKT O WHERE O.BEWOHNER = :PID "
        "UNION ALL SELECT NULL, K.NUMMER, NULL, NULL FROM KUNDE K WHERE K.PERSON = :PID "
        "UNION ALL SELECT NULL, NULL, PT.OBJEKT, PT.WGSNR FROM PARTEI PT WHERE PT.PERSON = :PID"));
    TAVerwendung->SetDataSource(MSVerwendung);

    SPMitarbeiterwechsel = adrQuery(this, "SPMitarbeiterwechsel",
                                    QStringLiteral("INSERT INTO PersonHistory(ID, Datum, Person) VALUES (:ID, :Datum, :Person)"));
    SPNewAdrBuch = adrQuery(this, "SPNewAdrBuch",
                            QStringLiteral("INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG, PERSON, EINTRAGSTYP, PERSONHISTORYID, "
                                           "VERWENDUNG) VALUES (:ID, :BEZEICHNUNG, :PERSON, :EINTRAGSTYP, "
                                           ":PERSONHISTORYID, :VERWENDUNG)"));
    SPChangeAdrBuch = adrQuery(this, "SPChangeAdrBuch", QStringLiteral("EXECUTE PROCEDURE DO_CHANGEADRBUCH(:OldID, :NewID);"));
    // The test for NULL keeps a history key that is already set, so earlier history rows stay
    // attached to their entry.
    SPSetHistoryID = adrQuery(this, "SPSetHistoryID",
                              QStringLiteral("UPDATE ADRESSBUCH SET PERSONHISTORYID = :ID WHERE ID = :ID AND PERSONHISTORYID IS NULL"));
}

TDMAdressbuch::~TDMAdressbuch() = default;

void TDMAdressbuch::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMMasterPerson::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAEingabe, TAVerwendung})
        if (ds) ds->SetTransaction(Transaction);
}

void TDMAdressbuch::GetNewNummer(QVariant& Nummer)
{
    Nummer = QStringLiteral("?");
}

void TDMAdressbuch::NewRecord()
{
    if (auto* person = PersonModule()) person->TAMaster->Close();
    // One new number serves as key of the entry, of its person and of its history: with 500, ABID,
    // PID and PERSONHISTORYID are all 500. ChangePerson therefore finds a history key in such a
    // row.
    const int id = NewID();
    QVariant nummer;
    GetNewNummer(nummer);
    if (!TAMaster->Active()) TAMaster->Open();
    TAMaster->Insert();
    SetNamed(TAMaster, "PID", id);
    SetNamed(TAMaster, "ABID", id);
    SetNamed(TAMaster, "PERSONHISTORYID", id);
    SetNamed(TAMaster, "BEZEICHNUNG", nummer);
    SetNamed(TAMaster, "EINTRAGSTYP", m_kategorie.isEmpty() ? QStringLiteral("Prüfer") : m_kategorie);
    SetNamed(TAMaster, "AKTIVIERT", QStringLiteral("J"));
    TAMaster->Post();
    SetModified(true);
}

// Folds the VW columns back into VERWENDUNG, since the update sends only the sum. Any value other
// than 0 counts as ticked: with VW1 and VW4 set the sum is 1 + 4 = 5, with none it is 0, with all
// seven 127. An insert is left alone because its statement does not send VERWENDUNG.
void TDMAdressbuch::TAMasterBeforePost(data::DataSet& DataSet)
{
    if (DataSet.State() == data::DataSetState::Insert) return;
    int summe = 0;
    for (int bit : kVerwendungsbits)
        if (NamedValue(&DataSet, QStringLiteral("VW%1").arg(bit).toLatin1().constData()).toInt() != 0) summe += bit;
    SetNamed(&DataSet, "VERWENDUNG", summe);
}

void TDMAdressbuch::ChangePerson(const QDate& Datum)
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    // A pending edit is stored first, so that the history row and the change of person start from
    // a settled entry.
    if (TAMaster->State() != data::DataSetState::Browse) TAMaster->Post();
    QVariant historyId = NamedValue(TAMaster, "PERSONHISTORYID");
    if (historyId.isNull()) {
        // Entries from before the history key was given keep their own key as history key.
        historyId = NamedValue(TAMaster, "ABID");
        SPSetHistoryID->ParamByName(QStringLiteral("ID")).SetValue(historyId);
        SPSetHistoryID->ExecQuery();
    }
    // The history row has to be written before PID is replaced below, because it takes the old
    // person from the current row.
    SPMitarbeiterwechsel->ParamByName(QStringLiteral("ID")).SetValue(historyId);
    SPMitarbeiterwechsel->ParamByName(QStringLiteral("Datum")).SetValue(Datum);
    SPMitarbeiterwechsel->ParamByName(QStringLiteral("Person")).SetValue(NamedValue(TAMaster, "PID"));
    SPMitarbeiterwechsel->ExecQuery();
    SetModified(true);

    TAMaster->Edit();
    QVariant person;
    CreatePerson(person);
    SetNamed(TAMaster, "PID", person);
    // Keeps the row in memory in step with the key the table may just have received.
    SetNamed(TAMaster, "PERSONHISTORYID", historyId);
    TAMaster->Post();
}

// Created on first use and then kept, so a reference handed out stays valid as long as the module
// lives; Clear empties the same object.
TARPerson& TDMAdressbuch::MergeRecord()
{
    if (!m_merge) m_merge = std::make_unique<TARPerson>();
    return *m_merge;
}

// The order of the calls decides conflicts: the first entry with a text in a field wins. If the
// first has no TEL1 and the second and third do, the second one's number is kept.
void TDMAdressbuch::CollectDuplicate(bool First)
{
    TARPerson& rec = MergeRecord();
    if (First) {
        rec.Clear();
        m_collected.clear();
    }
    const data::DataSet* ds = TAMaster;
    adrFill(rec.Anrede, NamedText(ds, "ANREDE"));
    adrFill(rec.Titel, NamedText(ds, "TITEL"));
    adrFill(rec.Vorname, NamedText(ds, "VORNAME"));
    adrFill(rec.Name1, NamedText(ds, "NAME1"));
    adrFill(rec.Name2, NamedText(ds, "NAME2"));
    adrFill(rec.Name3, NamedText(ds, "NAME3"));
    adrFill(rec.Strasse, NamedText(ds, "STRASSE"));
    // The house number is one slot: number and rest come from the same entry.
    if (rec.Hnr.isEmpty() && rec.HnrTxt.isEmpty()) {
        rec.Hnr = NamedText(ds, "HNR");
        rec.HnrTxt = NamedText(ds, "HNRTXT");
    }
    adrFill(rec.Plz, NamedText(ds, "PLZ"));
    adrFill(rec.Ort, NamedText(ds, "ORT"));
    adrFill(rec.Tel1, NamedText(ds, "TEL1"));
    adrFill(rec.Tel2, NamedText(ds, "TEL2"));
    adrFill(rec.Tel3, NamedText(ds, "TEL3"));
    adrFill(rec.Fax, NamedText(ds, "FAX"));
    adrFill(rec.Email, NamedText(ds, "EMAIL"));
    adrFill(rec.Email2, NamedText(ds, "EMAIL2"));
    adrFill(rec.Bezeichnung, NamedText(ds, "BEZEICHNUNG"));
    adrFill(rec.Eintragstyp, NamedText(ds, "EINTRAGSTYP"));
    m_collected << NamedValue(ds, "ABID").toInt();
}

// The name must match exactly, including case. Singular and plural forms share a bit where both
// are listed: "Installateur" and "Installateure" both give 4, the bit shown as VW4.
QVariant TDMAdressbuch::VerwendungFuerKategorie(const QString& Kategorie)
{
    static const QList<QPair<QString, int>> kategorien = {
        {QStringLiteral("Mitarbeiter"), 1},    {QStringLiteral("Prüfer"), 2},        {QStringLiteral("Installateur"), 4},
        {QStringLiteral("Installateure"), 4},  {QStringLiteral("Fangerrichter"), 8}, {QStringLiteral("Fanghersteller"), 8},
        {QStringLiteral("Lieferant"), 16},     {QStringLiteral("Behörde"), 32}};
    for (const auto& [name, bit] : kategorien)
        if (name == Kategorie) return bit;
    return QVariant();
}

// Nothing is written until the record has been confirmed and the person module is found. The new
// entry is then stored before the old ones are moved, since each move names it as its target.
bool TDMAdressbuch::MergeDuplicates()
{
    TARPerson& rec = MergeRecord();
    const bool ok = EditMergeRecord ? EditMergeRecord(rec) : TMSPerson::Edit(rec);
    if (!ok) return false;
    auto* person = qobject_cast<TDMPerson*>(PersonModule());
    if (!person) return false;
    const int id = person->InsertFromRecord(rec);
    if (id < 1) return false;

    // As in NewRecord, the person's key also becomes the key of the entry and of its history.
    SPNewAdrBuch->ParamByName(QStringLiteral("ID")).SetValue(id);
    SPNewAdrBuch->ParamByName(QStringLiteral("PERSON")).SetValue(id);
    SPNewAdrBuch->ParamByName(QStringLiteral("PERSONHISTORYID")).SetValue(id);
    SPNewAdrBuch->ParamByName(QStringLiteral("BEZEICHNUNG")).SetValue(rec.Bezeichnung);
    SPNewAdrBuch->ParamByName(QStringLiteral("EINTRAGSTYP")).SetValue(rec.Eintragstyp);
    SPNewAdrBuch->ParamByName(QStringLiteral("VERWENDUNG")).SetValue(VerwendungFuerKategorie(rec.Eintragstyp));
    SPNewAdrBuch->ExecQuery();
    for (int alt : m_collected) {
        SPChangeAdrBuch->ParamByName(QStringLiteral("OldID")).SetValue(alt);
        SPChangeAdrBuch->ParamByName(QStringLiteral("NewID")).SetValue(id);
        SPChangeAdrBuch->ExecQuery();
    }
    SetModified(true);
    // The queries bypass TAMaster, so it is reopened to show the result and then placed on the new
    // entry.
    TAMaster->Close();
    TAMaster->Open();
    TAMaster->Locate(QStringLiteral("ABID"), id);
    return true;
}

void TDMAdressbuch::ApplyFilter(const TAdressbuchFilter& Filter)
{
    FLTMaster->BeginUpdate();
    try {
        FLTMaster->ClearConditions();
        // Typed texts become string literals with their apostrophes doubled, so that any name filters
        // and none changes the statement.
        const auto containing = [](const QString& expression, const QString& text) {
            return expression + QStringLiteral(" CONTAINING ") + queries::sqlQuoted(text);
        };
        if (!Filter.Name.isEmpty())
            FLTMaster->AddNamedCondition(
                QStringLiteral("NAME"),
                containing(QStringLiteral("u_StringCat(AB.Bezeichnung, u_StringCat(u_StringCat(P.Name1, P.Name2, "
                                          "P.Name3), P.Vorname, P.Titel), '')"),
                           Filter.Name));
        if (!Filter.Strasse.isEmpty())
            FLTMaster->AddNamedCondition(QStringLiteral("STRASSE"), containing(QStringLiteral("A.STRASSE"), Filter.Strasse));
        if (!Filter.Kategorie.isEmpty())
            FLTMaster->AddNamedCondition(QStringLiteral("EINTRAGSTYP"),
                                         QStringLiteral("AB.EINTRAGSTYP = ") + queries::sqlQuoted(Filter.Kategorie));
        if (!Filter.Kennung.isEmpty())
            FLTMaster->AddNamedCondition(QStringLiteral("BEZEICHNUNG"),
                                         containing(QStringLiteral("AB.BEZEICHNUNG"), Filter.Kennung));
        if (Filter.NurAktive == Qt::Checked)
            FLTMaster->AddNamedCondition(QStringLiteral("AKTIVIERT"), QStringLiteral("AB.AKTIVIERT = 'J'"));
        else if (Filter.NurAktive == Qt::Unchecked)
            FLTMaster->AddNamedCondition(QStringLiteral("AKTIVIERT"), QStringLiteral("AB.AKTIVIERT = 'N'"));
        // One shared bit is enough: with 5 (1 + 4) an entry holding 4 matches and one holding 2
        // does not. A sum of 0 asks for entries without any use, not for all of them.
        if (Filter.Verwendung > 0)
            FLTMaster->AddNamedCondition(QStringLiteral("VERWENDUNG"),
                                         QStringLiteral("(bin_and(AB.VERWENDUNG, %1)>0)").arg(Filter.Verwendung));
        else
            FLTMaster->AddNamedCondition(QStringLiteral("VERWENDUNG"), QStringLiteral("AB.VERWENDUNG = 0"));
        // An empty category is passed on too, which takes NewRecord back to its default.
        SetKategorie(Filter.Kategorie);
        FLTMaster->SetActive(true);
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the failing path as well, or the filter would stay in
        // its update state.
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
}
