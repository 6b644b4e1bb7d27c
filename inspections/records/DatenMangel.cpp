/*
 * Keeps the defect list of a property: reading it with its catalogue texts, adding, copying,
 * editing, deactivating and deleting defects. TAMaster holds the rows, and its events do the
 * dependent work: defaults and carried-over values on insert, translation of edits into stored
 * columns before a post, messages to other modules afterwards. TAInhalt is a shared cursor on the
 * catalogue entries; the Locate methods position it and their callers then read from its current
 * row. While AddMangel or CopyMangel fills a row, m_inAddMangel keeps the handlers for a typed
 * number out of the way.
 */
#include "inspections/records/DatenMangel.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/DateArithmetic.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

namespace {

// Names under which FLTMaster keeps its conditions, so that each can be replaced or removed
// without touching the others.
const QString kDelMangel = QStringLiteral("DELMANGEL");
const QString kParteiBedingung = QStringLiteral("M.ParteiID");
const QString kTextBedingung = QStringLiteral("TEXT");
// The default that stands for the moment of the insert.
const QString kJetzt = QStringLiteral("\x01jetzt");

// The stored columns of MANGEL, from which the INSERT and UPDATE texts are built. The helpers
// below split at a comma followed by one blank, so that separator must be kept across the literal
// pieces too. Columns joined in by MasterSelect must not appear here.
const QString kMangelSpalten = QStringLiteral(
    "ID, MANGELID, LFDNR, DATENSATZ, NUMMER, OBJEKT, ERLEDIGTID, PARTEIID, TABELLE, TEXT, LEBENSGEFAHR, "
    "ERSTELLDATUM, WARNDATUM, BEHEBUNGSDATUM, BEANSTANDUNG, ERFASSUNG, STATUS, ZUSATZ");

// Gives ":ID, :MANGELID, :LFDNR, ..." in the order of kMangelSpalten, so each value lines up with
// its column in the INSERT.
QString mangelParameter()
{
    QStringList teile;
    for (const QString& spalte : kMangelSpalten.split(QStringLiteral(", ")))
        teile << QLatin1Char(':') + spalte;
    return teile.join(QStringLiteral(", "));
}

// Gives "MANGELID = :MANGELID, LFDNR = :LFDNR, ...". ID is left out because the row's key does not
// change; the UPDATE finds the row by :OLD_ID.
QString mangelSetzen()
{
    QStringList teile;
    for (const QString& spalte : kMangelSpalten.split(QStringLiteral(", ")))
        if (spalte != QLatin1String("ID")) teile << spalte + QStringLiteral(" = :") + spalte;
    return teile.join(QStringLiteral(", "));
}

bool mgEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

QString mgDatum(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TDMMangel::TDMMangel(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMMangel"));
    TAMaster->SetSelectSQL(
        MasterSelect(true) +
        QStringLiteral(" WHERE M.Objekt=:NUMMER ORDER BY P.LfdNr, M.Erstelldatum DESC, M.LfdNr, "
                       "M.NUMMER"));
    TAMaster->SetInsertSQL(
        QStringLiteral("INSERT INTO MANGEL (%1) VALUES (%2)").arg(kMangelSpalten, mangelParameter()));
    TAMaster->SetUpdateSQL(QStringLiteral("UPDATE MANGEL SET %1 WHERE ID = :OLD_ID").arg(mangelSetzen()));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM MANGEL WHERE ID = :OLD_ID"));
    // Reading the row again after a post brings the joined columns up to date, for example TITEL
    // and FRIST after MANGELID has moved to another entry.
    TAMaster->SetRefreshSQL(MasterSelect(true) + QStringLiteral(" WHERE M.ID = :OLD_ID"));
    TAMaster->SetRefreshAfterPost(true);
    BindGetID(TAMaster);
    BindErrorEvents(TAMaster);
    // The keys must be in upper case, since ApplyMasterDefault looks them up by the upper-cased
    // field name. GRUPPE belongs to the joined entry and is only a display value here; it is not
    // among the stored columns.
    MasterDefaults = {{QStringLiteral("ERSTELLDATUM"), kJetzt},
                      {QStringLiteral("WARNDATUM"), QVariant()},
                      {QStringLiteral("BEHEBUNGSDATUM"), QVariant()},
                      {QStringLiteral("BEANSTANDUNG"), QStringLiteral("J")},
                      {QStringLiteral("GRUPPE"), 0}};
    // TITEL (read-only) starts empty on a new row by itself.
    TAMaster->OnApplyDefaultValue = [this](data::DataSet&, data::Field& field, bool& applied) {
        ApplyMasterDefault(field, applied);
    };
    // The key first (BindGetID), then the module's own start values.
    const auto keyAfterInsert = TAMaster->AfterInsert;
    TAMaster->AfterInsert = [this, keyAfterInsert](data::DataSet& ds) {
        if (keyAfterInsert) keyAfterInsert(ds);
        TAMasterAfterInsert(ds);
    };
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterPreparePost(ds); };
    TAMaster->AfterPost = [this](data::DataSet& ds) { TAMasterAfterPost(ds); };
    TAMaster->AfterDelete = [this](data::DataSet&) {
        SendProgramMessage(MSG_MANGEL_REFRESH, QVariant(), this);
    };
    TAMaster->AfterOpen = [this](data::DataSet& ds) {
        MasterFieldsAfterOpen(ds);
        TDMVaterMaster::TAMasterAfterOpen(ds);
    };
    // The NULL test is needed because in SQL Status<7 is not true for a NULL status, and such
    // defects would vanish from the list.
    FLTMaster->SetCondition(kDelMangel, QStringLiteral("(M.Status<7 OR M.Status IS NULL)"), true);

    TATermin =
        NamedDataSet(this, "TATermin",
                     QStringLiteral("SELECT ID, BEZEICHNUNG, DATUMDURCHFUEHRUNG, DURCHGEFUEHRTVON FROM "
                                    "VW_TERMINERLEDIGT T WHERE T.Objekt=:Objekt AND T.Termintyp>1 ORDER BY "
                                    "T.Datum"));
    TATermin->SetDataSource(SRMaster);
    TATermin->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)
        ->SetSize(80);
    // Shows the date, a colon and the name, as "dd.MM.yyyy: name"; without a date the text begins
    // with the colon.
    TATermin->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(&ds, "Anzeige",
                 mgDatum(NamedValue(ds, "DATUMDURCHFUEHRUNG")) + QStringLiteral(": ") +
                     NamedValue(ds, "BEZEICHNUNG").toString());
    };
    BindErrorEvents(TATermin);
    SRTermin = NamedSource(this, "SRTermin", TATermin);

    TAPartei =
        NamedDataSet(this, "TAPartei",
                     QStringLiteral("SELECT Partei.ID, Partei.LFDNR, Partei.WgsNr, Partei.Stiege, "
                                    "Partei.Geschoss, u_Str2Name(P.Titel, P.Vorname, P.Name1) TitelName, "
                                    "P.Name2, P.Name3, P.Tel1, P.Tel2, P.Tel3, P.Email FROM PARTEI LEFT JOIN "
                                    "Person P ON Partei.Person=P.ID WHERE Objekt=:Objekt"));
    TAPartei->SetDataSource(SRMaster);
    TAPartei->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)
        ->SetSize(200);
    TAPartei->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(&ds, "Anzeige",
                 NamedValue(ds, "WGSNR").toString() + QStringLiteral(": ") +
                     NamedValue(ds, "TITELNAME").toString());
    };
    BindErrorEvents(TAPartei);
    SRPartei = NamedSource(this, "SRPartei", TAPartei);

    TAInhalt = NamedDataSet(this, "TAInhalt",
                            QStringLiteral("SELECT * FROM MANGELINHALT WHERE KatalogID=:ID AND Aktiv='J'"));
    BindErrorEvents(TAInhalt);
    SRInhalt = NamedSource(this, "SRInhalt", TAInhalt);
    SPGetDigmaKatalog =
        NamedQuery(this, "SPGetDigmaKatalog", QStringLiteral("SELECT ID FROM MANGELKATALOG WHERE AKTIV='J'"));
}

TDMMangel::~TDMMangel() = default;

// The inner join means that a defect whose MANGELID matches no entry is not listed, while the two
// LEFT JOINs keep defects without a party or person. BEHOBEN is no stored column but 1 or 0
// depending on whether BEHEBUNGSDATUM is set; TAMasterPreparePost translates a change of it back.
QString TDMMangel::MasterSelect(bool MitVorschlag)
{
    return QStringLiteral(
               "SELECT M.Id Id, M.MangelID, Datensatz, M.Nummer, M.Objekt, M.ErledigtID, M.Tabelle, M.Text, "
               "M.Lebensgefahr, M.ParteiID, u_Str2Name(Pe.Titel, Pe.Vorname, Pe.Name1) TitelName, "
               "M.Erstelldatum, "
               "M.Warndatum, M.Behebungsdatum, M.LfdNr, (CASE WHEN M.Behebungsdatum IS NULL THEN 0 ELSE 1 "
               "END) "
               "Behoben, M.Beanstandung, M.Zusatz, M.Erfassung, M.Status, I.Titel, ") +
           (MitVorschlag ? QStringLiteral("I.Vorschlag, ") : QString()) +
           QStringLiteral(
               "I.Inhalt, I.Gesetz, I.Gruppe, I.Frist, I.KatalogID, P.Stiege, P.Geschoss, P.WgsNr, "
               "P.LfdNr Wh FROM Mangel M JOIN MangelInhalt I ON M.MangelID=I.ID LEFT JOIN Partei P ON "
               "M.ParteiID=P.ID LEFT JOIN Person Pe ON P.Person=Pe.ID");
}

// A field without an entry leaves Applied as it came. An entry holding null does count: the field
// is set to null and Applied becomes true.
void TDMMangel::ApplyMasterDefault(data::Field& Field, bool& Applied)
{
    const auto it = MasterDefaults.constFind(Field.FieldName().toUpper());
    if (it == MasterDefaults.constEnd()) return;
    if (it->toString() == kJetzt)
        Field.SetValue(ProgramNow());
    else
        Field.SetValue(*it);
    Applied = true;
}

void TDMMangel::MasterFieldsAfterOpen(data::DataSet& DataSet)
{
    // Both come from the joined MangelInhalt and are not in kMangelSpalten, so an edit of them
    // could not be saved.
    for (const char* name : {"TITEL", "KATALOGID"})
        if (data::Field* f = NamedField(DataSet, name)) f->SetReadOnly(true);
    // Computed by the statement for every row, so never missing there; a new row has none until posted.
    if (data::Field* behoben = NamedField(DataSet, "BEHOBEN")) behoben->SetRequired(false);
    // The data set asks for a default only where a field names one.
    for (auto it = MasterDefaults.constBegin(); it != MasterDefaults.constEnd(); ++it)
        if (data::Field* f = DataSet.FindField(it.key())) f->SetDefaultExpression(QStringLiteral("'NULL'"));
    // The cast skips a field that is missing or of another type, as a null pointer stays null.
    for (const char* name : {"ERSTELLDATUM", "WARNDATUM", "BEHEBUNGSDATUM"})
        if (auto* f = dynamic_cast<data::DateTimeField*>(NamedField(DataSet, name)))
            f->SetDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The handlers hang on the field objects, so they are attached after each opening, once the
    // fields can be found.
    if (data::Field* nummer = NamedField(DataSet, "NUMMER"))
        nummer->OnChange = [this](data::Field&) { TAMasterNummerChange(); };
    if (data::Field* gefahr = NamedField(DataSet, "LEBENSGEFAHR"))
        gefahr->OnChange = [this](data::Field&) { TAMasterLebensgefahrChange(); };
}

void TDMMangel::GetNewNummer(QVariant& Nummer)
{
    Nummer = NewID();
}

void TDMMangel::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAInhalt, TATermin, TAPartei})
        ds->SetTransaction(Transaction);
    SPGetDigmaKatalog->SetTransaction(Transaction);
}

void TDMMangel::GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName)
{
    TDMVaterMaster::GetDataSetLocation(DataSet, WindowKind, PageName);
    if (DataSet != TAMaster) return;
    WindowKind = QStringLiteral("mangel");
    PageName = QStringLiteral("TABMangel");
}

data::DataSet* TDMMangel::GetMasterDataSet()
{
    return MSMaster->DataSet();
}

// The last resort in AddMangel, when neither the caller nor the catalogue entry gives a deadline;
// here the defect then gets no warning date.
void TDMMangel::GetDefaultFrist(QVariant& Value)
{
    Value = QVariant();
}

// Reopens TAInhalt only when it is closed or holds another catalogue, so repeated lookups in one
// catalogue cost no new query. On true the cursor stands on the entry and callers read from it
// straight away. A null Wert still opens the catalogue but returns false; a null KatalogID leaves
// TAInhalt untouched.
bool TDMMangel::FindeEintrag(const QVariant& KatalogID, const QString& Feld, const QVariant& Wert)
{
    if (KatalogID.isNull()) return false;
    if (!TAInhalt->Active() || TAInhalt->ParamByName(QStringLiteral("ID")).Value() != KatalogID) {
        TAInhalt->Close();
        TAInhalt->ParamByName(QStringLiteral("ID")).SetValue(KatalogID);
        TAInhalt->Open();
    }
    return !Wert.isNull() && TAInhalt->Locate(Feld, Wert);
}

bool TDMMangel::LocateNummer(const QVariant& KatalogID, const QVariant& Nummer)
{
    return FindeEintrag(KatalogID, QStringLiteral("NUMMER"), Nummer);
}

bool TDMMangel::LocateInhalt(const QVariant& KatalogID, const QVariant& InhaltID)
{
    return FindeEintrag(KatalogID, QStringLiteral("ID"), InhaltID);
}

// Without an active catalogue the parameter is null; KatalogID=NULL matches no row in SQL, so
// TAInhalt opens empty. If several are active, the first row returned is taken.
void TDMMangel::OpenAktivKatalog()
{
    SPGetDigmaKatalog->ExecQuery();
    const QVariant katalog = SPGetDigmaKatalog->Eof() ? QVariant() : SPGetDigmaKatalog->Fields(0).Value();
    SPGetDigmaKatalog->Close();
    TAInhalt->Close();
    TAInhalt->ParamByName(QStringLiteral("ID")).SetValue(katalog);
    TAInhalt->Open();
}

// ParteiID is cleared first, so an empty or unknown number yields null and never the caller's old
// value.
void TDMMangel::GetParteiIDByLfdNr(const QVariant& LfdNr, QVariant& ParteiID)
{
    ParteiID = QVariant();
    if (LfdNr.isNull() || LfdNr.toString().isEmpty()) return;
    if (!TAPartei->Active()) TAPartei->Open();
    if (TAPartei->Locate(QStringLiteral("LFDNR"), LfdNr)) ParteiID = NamedValue(TAPartei, "ID");
}

void TDMMangel::AddMangel(const QVariant& Objekt, const QVariant& KatalogID, const QVariant& Frist,
                          const QVariant& ParteiID, const QVariant& ErledigtID, const QVariant& Datensatz,
                          int Tabelle, const QVariant& InhaltID)
{
    // An unknown or inactive entry ends the call without a message. On success TAInhalt stands on
    // the entry whose fields are copied below.
    if (!LocateInhalt(KatalogID, InhaltID)) return;
    if (!TAMaster->Active()) TAMaster->Open();
    // Taken before the append, so the new, still unnumbered row plays no part in finding the
    // number.
    const int lfdNr = GetNextFreeNummer(*TAMaster, QStringLiteral("LFDNR"));
    // Setting NUMMER below would otherwise start the lookup meant for a number typed by the user.
    // The flag has to be cleared on both ways out, or later typing would go unchecked.
    m_inAddMangel = true;
    try {
        // The append runs TAMasterAfterInsert, which may carry over a completion and a party from
        // the last defect; ERLEDIGTID and PARTEIID are therefore written below even when the
        // arguments are null.
        TAMaster->Append();
        SetNamed(TAMaster, "DATENSATZ", Datensatz);
        SetNamed(TAMaster, "TABELLE", Tabelle);
        SetNamed(TAMaster, "OBJEKT", Objekt);
        SetNamed(TAMaster, "LFDNR", lfdNr);
        // The deadline counts from the day the work was done if the completion is found and has a
        // date, otherwise from now. When it is not found, ERSTELLDATUM keeps the value set on
        // insert.
        QDateTime basis = ProgramNow();
        if (!ErledigtID.isNull()) {
            TATermin->Close();
            TATermin->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
            TATermin->Open();
            if (TATermin->Locate(QStringLiteral("ID"), ErledigtID)) {
                const QVariant durchgefuehrt = NamedValue(TATermin, "DATUMDURCHFUEHRUNG");
                SetNamed(TAMaster, "ERSTELLDATUM", durchgefuehrt);
                if (!durchgefuehrt.isNull()) basis = durchgefuehrt.toDateTime();
            }
        }
        const QVariant eintragFrist = NamedValue(TAInhalt, "FRIST");
        // The caller's Frist is a finished date and wins; the entry's FRIST is a number of days.
        // Work done on the 10th with a FRIST of 14 gives the 24th at 00:00, while a FRIST of 0 or
        // null goes to GetDefaultFrist.
        QVariant warndatum;
        if (!Frist.isNull())
            warndatum = Frist;
        else if (!eintragFrist.isNull() && eintragFrist.toInt() >= 1)
            warndatum = QDateTime(basis.date().addDays(eintragFrist.toInt()), QTime(0, 0));
        else
            GetDefaultFrist(warndatum);
        SetNamed(TAMaster, "WARNDATUM", warndatum);
        SetNamed(TAMaster, "MANGELID", NamedValue(TAInhalt, "ID"));
        SetNamed(TAMaster, "NUMMER", NamedValue(TAInhalt, "NUMMER"));
        SetNamed(TAMaster, "TEXT", NamedValue(TAInhalt, "INHALT"));
        SetNamed(TAMaster, "ZUSATZ", NamedValue(TAInhalt, "VORSCHLAG"));
        SetNamed(TAMaster, "ERLEDIGTID", ErledigtID);
        SetNamed(TAMaster, "PARTEIID", ParteiID);
        TAMaster->Post();
    } catch (...) {
        m_inAddMangel = false;
        // Withdraws the half-filled row, so that a later post cannot save it; the check is needed
        // because the error may have come before the row was in insert state.
        if (mgEditing(TAMaster)) TAMaster->Cancel();
        throw;
    }
    m_inAddMangel = false;
}

// Helps with entering several defects in a row: completion and party of the last posted defect are
// proposed again, but only while the same property is loaded. Without a loaded property the number
// is empty and nothing is carried over.
void TDMMangel::TAMasterAfterInsert(data::DataSet& DataSet)
{
    SetNamed(&DataSet, "ERSTELLDATUM", GetArbeitsdatum());
    const data::DataSet* objekt = MSMaster->DataSet();
    const QString nummer = objekt && objekt->Active() ? NamedValue(objekt, "NUMMER").toString() : QString();
    if (!nummer.isEmpty() && nummer == LetztesObjekt) {
        SetNamed(&DataSet, "ERLEDIGTID", LetzteErledigtID);
        SetNamed(&DataSet, "PARTEIID", LetztePartei);
    }
}

// Remembers what TAMasterAfterInsert proposes for the next row. The message names this module as
// sender, by which ZPSoruceMessage recognises it and does not reload its own list.
void TDMMangel::TAMasterAfterPost(data::DataSet& DataSet)
{
    LetztesObjekt = NamedValue(DataSet, "OBJEKT").toString();
    LetzteErledigtID = NamedValue(DataSet, "ERLEDIGTID");
    LetztePartei = NamedValue(DataSet, "PARTEIID");
    SendProgramMessage(MSG_MANGEL_CHANGED, 5, this);
}

// Proposes the entry's VORSCHLAG for a typed number, but only into an empty ZUSATZ, so text
// already there is not overwritten. A number that is not found changes nothing here;
// TAMasterPreparePost deals with it on posting.
void TDMMangel::TAMasterNummerChange()
{
    if (m_inAddMangel || !mgEditing(TAMaster)) return;
    if (!NamedValue(TAMaster, "ZUSATZ").toString().isEmpty()) return;
    if (LocateNummer(NamedValue(TAMaster, "KATALOGID"), NamedValue(TAMaster, "NUMMER")))
        SetNamed(TAMaster, "ZUSATZ", NamedValue(TAInhalt, "VORSCHLAG"));
}

// Acts only when the stored value was not yet "J", so setting an already dangerous defect to "J"
// again does not move its date. A warning date ten days ahead, or none at all, becomes the current
// moment.
void TDMMangel::TAMasterLebensgefahrChange()
{
    data::Field* gefahr = NamedField(TAMaster, "LEBENSGEFAHR");
    if (!gefahr) return;
    const QString alt = gefahr->OldValue().toString();
    if (gefahr->AsString() != QLatin1String("J") || alt == QLatin1String("J")) return;
    // A deadline already passed stays: the danger does not make an overdue defect look new.
    const QVariant frist = NamedValue(TAMaster, "WARNDATUM");
    if (frist.isNull() || frist.toDateTime() > ProgramNow()) SetNamed(TAMaster, "WARNDATUM", ProgramNow());
}

void TDMMangel::TAMasterPreparePost(data::DataSet& DataSet)
{
    data::Field* behoben = NamedField(DataSet, "BEHOBEN");
    // BEHOBEN cannot be stored itself, so a change is turned into the columns behind it: 1 sets
    // today at 00:00 and status 6, another value clears the date. Comparing with OldValue keeps an
    // existing repair date when something else in the row was edited.
    if (behoben && behoben->Value() != behoben->OldValue()) {
        if (behoben->AsInteger() == 1) {
            SetNamed(&DataSet, "BEHEBUNGSDATUM", QDateTime(ProgramNow().date(), QTime(0, 0)));
            SetNamed(&DataSet, "STATUS", 6);
        } else {
            SetNamed(&DataSet, "BEHEBUNGSDATUM", QVariant());
        }
    }
    data::Field* nummer = NamedField(DataSet, "NUMMER");
    // Only a changed number in an existing row is checked; AddMangel and CopyMangel bring a
    // matching MANGELID with them.
    if (m_inAddMangel || !nummer || DataSet.State() != data::DataSetState::Edit) return;
    const QVariant alt = nummer->OldValue();
    if (nummer->Value() == alt) return;
    if (LocateNummer(NamedValue(DataSet, "KATALOGID"), nummer->Value())) {
        // NUMMER and MANGELID must name the same entry, because the joined texts are found through
        // MANGELID alone.
        SetNamed(&DataSet, "MANGELID", NamedValue(TAInhalt, "ID"));
        return;
    }
    // The number names no active entry of the defect's catalogue: the old one stays, the other edits
    // of the row are kept, and the user learns why the number sprang back.
    const QString getippt = nummer->AsString();
    nummer->SetValue(alt);
    MessageDlg(QStringLiteral("Mängelnummer %1 ist im Katalog nicht vorhanden.").arg(getippt),
               TMsgDlgType::Warning, mbOK);
}

// Deletes in two steps: a defect with status up to 6, or none, is only set to 7 and no longer
// counts as a complaint; one already above 6 is removed from the table. A second call on the same
// defect is therefore final.
void TDMMangel::DeleteMangel()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    if (NamedValue(TAMaster, "STATUS").toInt() > 6) {
        TAMaster->Delete();
        return;
    }
    if (!mgEditing(TAMaster)) TAMaster->Edit();
    SetNamed(TAMaster, "STATUS", 7);
    SetNamed(TAMaster, "BEANSTANDUNG", QStringLiteral("N"));
    TAMaster->Post();
}

void TDMMangel::SetAktiv(bool Aktiv)
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    const int status = NamedValue(TAMaster, "STATUS").toInt();
    // True only when the wish and the present state differ: activating at status 7 or deactivating
    // at status 3 writes, activating at status 3 does nothing. The earlier status is not
    // remembered, so a defect deactivated at 6 comes back as 1.
    if (Aktiv == (status > 6)) {
        if (!mgEditing(TAMaster)) TAMaster->Edit();
        SetNamed(TAMaster, "STATUS", Aktiv ? 1 : 7);
        if (!Aktiv) SetNamed(TAMaster, "BEANSTANDUNG", QStringLiteral("N"));
        TAMaster->Post();
    }
}

// Switches FLTMaster as a whole, so the party and text conditions from ZPSoruceMessage go on and
// off together with the one on the status.
void TDMMangel::SetHideDeaktiviert(bool Value)
{
    FLTMaster->SetActive(Value);
}

void TDMMangel::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMVaterMaster::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_MANGEL_CHANGED:
        // Own messages are skipped, or each post would reload the list it was made in. An open
        // edit is posted before the close so that the reload does not lose it.
        if (Mess.Sender != this && Mess.Value.toInt() == 5 && TAMaster->Active()) {
            if (mgEditing(TAMaster)) TAMaster->Post();
            TAMaster->Close();
            TAMaster->Open();
        }
        break;
    case MSG_LEISTUNG_FILTER: {
        const QVariantList args = Mess.Value.toList();
        const QString art = args.value(0).toString().toUpper();
        const QString wert = args.value(1).toString();
        FLTMaster->BeginUpdate();
        try {
            // Both conditions go first, so party and text filter replace each other; any other
            // kind, or a message without arguments, just removes them.
            FLTMaster->RemoveCondition(kParteiBedingung);
            FLTMaster->RemoveCondition(kTextBedingung);
            if (art == QLatin1String("PARTEI")) {
                FLTMaster->SetEqualCondition(kParteiBedingung, wert);
            } else if (art == QLatin1String("TEXT")) {
                // The typed text is a literal with its apostrophes doubled, never SQL.
                FLTMaster->SetCondition(kTextBedingung,
                                        QStringLiteral("(TITEL CONTAINING %1)").arg(queries::sqlQuoted(wert)),
                                        true);
            }
            FLTMaster->SetActive(true);
        } catch (...) {
            FLTMaster->EndUpdate();
            throw;
        }
        FLTMaster->EndUpdate();
        break;
    }
    default:
        break;
    }
}

// ------------------------------------------------------------------------------------ appliance seam

void TDMMangel::SetMasterSource(data::DataSource* Source)
{
    // Takes the data set the source has at this moment; a data set given to the source later is
    // not followed. A null source detaches the list from its property.
    MSMaster->SetDataSet(Source ? Source->DataSet() : nullptr);
}

void TDMMangel::OpenMangel()
{
    if (!TAMaster->Active()) TAMaster->Open();
}

void TDMMangel::PostMangel()
{
    if (mgEditing(TAMaster)) TAMaster->Post();
}

bool TDMMangel::LocateMangel(const QVariant& ID)
{
    return TAMaster->Active() && TAMaster->Locate(QStringLiteral("ID"), ID);
}

// Null stands for a closed or an empty list, so callers need not test the data set first.
QVariant TDMMangel::CurrentMangelID()
{
    return TAMaster->Active() && !TAMaster->IsEmpty() ? NamedValue(TAMaster, "ID") : QVariant();
}

void TDMMangel::NewMangel(const QVariant& Objekt, const QVariant& DatensatzID, const QVariant& ErledigtID,
                          const QVariant& ParteiID, const QVariant& Frist, int Tabelle,
                          const QVariant& KatalogID, const QVariant& EintragID)
{
    // The argument order differs from AddMangel: record and completion change places with deadline
    // and party. As nearly all are QVariant, the compiler would not notice a mix-up.
    AddMangel(Objekt, KatalogID, Frist, ParteiID, ErledigtID, DatensatzID, Tabelle, EintragID);
}

// Returns the ID of the copy, which is the current row after the post, or null when the list is
// closed or the defect is not in it.
QVariant TDMMangel::CopyMangel(const QVariant& ID)
{
    if (!LocateMangel(ID)) return {};
    // The copied number already belongs to the copied MANGELID, so the handler for typed numbers
    // stays off, as in AddMangel.
    m_inAddMangel = true;
    try {
        TAMaster->DuplicateRecord(QStringLiteral("ID"));
        TAMaster->Post();
    } catch (...) {
        m_inAddMangel = false;
        if (mgEditing(TAMaster)) TAMaster->Cancel();
        throw;
    }
    m_inAddMangel = false;
    return NamedValue(TAMaster, "ID");
}
