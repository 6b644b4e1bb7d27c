/*
 * Holds the data access for inspections and reviews of a property, with variants for fire
 * inspections and test reports. TAMaster lists the appointments, tasks and completions of one
 * property, and its current row drives the defects module and, in the fire inspection variant, the
 * findings. A new inspection runs from NeueFeuerbeschau through AddTerminObjekt and AddTermin to
 * InsertTermin, which stores it by procedure, books services and reopens the list on the new row.
 * DefaultText and Maengelfrist carry values between these steps, so their order matters. Changes
 * made by separate statements bypass TAMaster, which is why they are followed by SetModified and
 * ReopenDataSet.
 */
#include "inspections/records/DatenBasisFeuerbeschau.h"

#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/DialogChangeObjekt.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "inspections/records/DatenMangelFB.h"
#include "inspections/records/IDLGFeuerbeschau.h"
#include "planning/appointments/DatenExecLeistungZuEvidenz.h"
#include "planning/appointments/MessageDatum.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"

#include <QLabel>
#include <QScopeGuard>

namespace {

// One statement serves inserts and updates of TAMaster as well as SPInsTermin. The three keys,
// each of which may be null, tell the procedure which task, appointment and completion are meant.
// A parameter renamed here must also be renamed in InsertTermin.
const QString kInsUpd = QStringLiteral(
    "EXECUTE PROCEDURE insupd_terminerledigt(:ID, :TerminID, :ErledigtID, :Objekt, :ParteiID, :PERIODE, "
    ":Bezeichnung, :Termintyp, :ReferenzID, :Referenz, :PDFID, :Text, :UText, :ZText, :Bemerkung, "
    ":DatumDurchfuehrung, :DurchgefuehrtVon, :ArbeitsZeit, :StatusID)");

// Cuts off the time so that days can be compared. Null gives an invalid QDate, which differs from
// every valid day.
QDate tag(const QVariant& v)
{
    return v.isNull() ? QDate() : v.toDateTime().date();
}

const QString kLangesDatum = QStringLiteral("dddd, dd. MMMM yyyy");

} // namespace

// Turns the answer of the inspection dialog into a status: "Ja" gives 106, "Nein" 104 and "Nicht
// zuhause" 103. The comparison is exact, and other text, including an empty one, gives 0.
// ReceiveAction sets the same 106 when a defect is added later.
int TDMBasisFeuerbeschau::StatusFuerMaengel(const QString& Maengel)
{
    return Maengel == QLatin1String("Ja")              ? 106
           : Maengel == QLatin1String("Nein")          ? 104
           : Maengel == QLatin1String("Nicht zuhause") ? 103
                                                       : 0;
}

// Objekt is pasted into the statement as SQL text, so pass a parameter placeholder such as
// ":Nummer" and not a value. The result ends in a space and has no WHERE, which the caller
// appends. STARTZEIT is not a column of its own but is derived from the end of the work and the
// minutes, so TAMasterPreparePost has to turn an edited start back into an end.
QString TDMBasisFeuerbeschau::MasterSelect(const QString& Objekt)
{
    return QStringLiteral(
               "SELECT A.ID, A.ParteiID, A.ErledigtID, A.TerminID, A.Datum, A.Periode, A.Termintyp, A.Text, "
               "A.FaelligBis, A.BEZEICHNUNG, A.DATUMDURCHFUEHRUNG, A.Durchgefuehrt, A.NaechstesDatum, "
               "A.Arbeitszeit, A.DURCHGEFUEHRTVON, A.Mitarbeiter, "
               "A.DATUMDURCHFUEHRUNG-(COALESCE(A.Arbeitszeit,0)/ (24*60)) STARTZEIT, A.Objekt, A.StatusID, "
               "A.Referenz, A.ReferenzID, A.PDFID, A.ArchivID, A.UText, A.ZText, A.Bemerkung, PT.LFDNR, "
               "u_Str2Name(O.Titel, O.Vorname, O.Name1) TitelName, O.Name2, O.Name3, "
               "u_Str2Adresse(O.Strasse, O.HNR, O.HNRTxt) Adresse, O.PLZ, O.Ort, O.Objekttyp, O.ID ObjektID, "
               "O.FBArt, u_Str2Name(P.Titel, P.Vorname, P.Name1) ParteiName, P.Name2 ParteiName2 "
               "FROM VWP_ObjektEvidenzen(") +
           Objekt +
           QStringLiteral(",0,1,4) A JOIN Kehrobjekte O ON A.Objekt=O.Nummer LEFT JOIN Partei PT ON "
                          "A.ParteiID=PT.ID LEFT JOIN Person P ON PT.Person=P.ID ");
}

TDMBasisFeuerbeschau::TDMBasisFeuerbeschau(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMBasisFeuerbeschau"));
    // The list is opened by the property number in NUMMER, while the refresh statement below reads
    // the property from the row itself and narrows it to a single completion.
    TAMaster->SetSelectSQL(MasterSelect(QStringLiteral(":Nummer")) +
                           QStringLiteral("WHERE (A.Termintyp=2 OR A.Termintyp=4) ORDER BY "
                                          "u_StripTime(A.DATUMDURCHFUEHRUNG) DESC, PT.LfdNr"));
    TAMaster->SetInsertSQL(kInsUpd);
    TAMaster->SetUpdateSQL(kInsUpd);
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM TerminErledigt WHERE ID=:ErledigtID"));
    TAMaster->SetRefreshSQL(MasterSelect(QStringLiteral(":OBJEKT")) +
                            QStringLiteral("WHERE A.ErledigtID=:ErledigtID"));
    BindErrorEvents(TAMaster);
    TAMaster->AddField<data::DateTimeField>(QStringLiteral("EndeDurchfuehrung"), data::FieldKind::Calculated);
    TAMaster->AddField<data::StringField>(QStringLiteral("AnzDatum"), data::FieldKind::Calculated)
        ->SetSize(40);
    TAMaster->AddField<data::StringField>(QStringLiteral("Name"), data::FieldKind::Calculated)->SetSize(255);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAMasterFilterRecord(ds, accept); };
    // The start is computed from the end and the minutes: both keep their time of day.
    TAMaster->AfterOpen = [this](data::DataSet& ds) {
        for (const char* name : {"DATUM", "DATUMDURCHFUEHRUNG", "STARTZEIT"})
            if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(QString::fromLatin1(name))))
                f->SetWithTime(true);
        for (const char* name : {"DATUM", "DATUMDURCHFUEHRUNG", "STARTZEIT", "NAECHSTESDATUM", "FAELLIGBIS"})
            if (auto* f = dynamic_cast<data::DateTimeField*>(ds.FindField(QString::fromLatin1(name))))
                f->SetDisplayFormat(kLangesDatum);
        if (auto* f = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("EndeDurchfuehrung"))))
            f->SetDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        TDMVaterMaster::TAMasterAfterOpen(ds);
    };
    TAMaster->OnPreparePost = [this](data::DataSet& ds) { TAMasterPreparePost(ds); };

    // Offers active employees only. LIST joins the names found through the person history into one
    // text, which is why the remaining three columns have to be grouped.
    TAMitarbeiter = NamedDataSet(
        this, "TAMitarbeiter",
        QStringLiteral(
            "SELECT M.Bezeichnung, PM.Name1, u_Str2SuchName(PM.Titel, PM.Vorname, PM.Name1) "
            "Titelname, LIST(u_Str2SuchName(P.Titel, P.Vorname, P.Name1)) AlteMitarbeiter FROM "
            "Mitarbeiter M LEFT JOIN PersonHistory PH ON M.PersonHistoryID=PH.ID LEFT JOIN Person P "
            "ON PH.Person=P.ID LEFT JOIN Person PM ON M.Person=PM.ID WHERE M.AKTIV='J' GROUP BY "
            "1,2,3"));
    TAMitarbeiter->SetCachedUpdates(true);
    TAMitarbeiter->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)
        ->SetSize(270);
    TAMitarbeiter->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(&ds, "Anzeige",
                 NamedText(ds, "BEZEICHNUNG") + QStringLiteral(" - ") + NamedText(ds, "TITELNAME"));
    };
    BindErrorEvents(TAMitarbeiter);
    BindStateCaption(TAMitarbeiter);

    // Three kinds of entries share this data set. NeueFeuerbeschau narrows it to type 46 for as
    // long as its dialog runs, so other users see the full list again afterwards.
    TAEingabe = NamedDataSet(
        this, "TAEingabe",
        QStringLiteral("SELECT * FROM Eingabe WHERE (Typ=18 OR TYP=11 OR Typ=46) ORDER BY Kennung, Wert"));
    TAEingabe->SetInsertSQL(QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (:ID, :WERT, :TYP)"));
    TAEingabe->SetUpdateSQL(QStringLiteral("UPDATE EINGABE SET WERT=:WERT, TYP=:TYP WHERE ID=:OLD_ID"));
    TAEingabe->SetDeleteSQL(QStringLiteral("DELETE FROM EINGABE WHERE ID=:OLD_ID"));
    TAEingabe->KeyFromGenerator(QStringLiteral("ID"), QStringLiteral("E$ID"));
    BindErrorEvents(TAEingabe);
    BindStateCaption(TAEingabe);

    TATermintypen = NamedDataSet(
        this, "TATermintypen",
        QStringLiteral("SELECT ID, MUSTERRECHNUNGID, DEFAULTPERIODE, DEFAULTTEXT, TARIF FROM TERMINTYPEN"));
    BindErrorEvents(TATermintypen);
    BindStateCaption(TATermintypen);
    // The property is on the left of the join, so an existing property yields a row even without
    // an open appointment. DATUM is null in that case, and the caller must test for it as well as
    // for Eof.
    SPGetFBTermin =
        NamedQuery(this, "SPGetFBTermin",
                   QStringLiteral("SELECT O.ID ObjektId, O.Nummer Objekt, T.ID TerminId, T.ParteiID "
                                  "ParteiID, T.Datum, T.Text FROM Objekt O LEFT JOIN Termin T ON "
                                  "T.Objekt=O.Nummer AND T.Termintyp=:Termintyp AND T.ErledigtID IS "
                                  "NULL WHERE O.Nummer=:Objekt ORDER BY T.ParteiID"));
    SPInsTermin = NamedQuery(this, "SPInsTermin", kInsUpd);
    // Finds the latest open appointment of a task that lies less than ten months ahead. Later ones
    // are left alone, so a completion entered now does not use up an appointment planned further
    // away.
    SPGetATermin = NamedQuery(this, "SPGetATermin",
                              QStringLiteral("SELECT FIRST 1 ID FROM Termin T WHERE T.AufgabenID=:AID AND "
                                             "ErledigtID IS NULL AND Datum<DateAdd(MONTH,  10, "
                                             "Current_Timestamp) ORDER BY Datum DESC"));
    SPWriteObjekttyp = NamedQuery(
        this, "SPWriteObjekttyp",
        QStringLiteral("UPDATE Objekt SET Objekttyp=:Objekttyp, FBArt=:FBArt WHERE Nummer=:Objekt"));
    SPObjekt1 = NamedQuery(this, "SPObjekt1",
                           QStringLiteral("EXECUTE PROCEDURE Move_Ueberpruefung(:ErledigtID, :Objekt)"));
    SPUpdTerminStatus = NamedQuery(this, "SPUpdTerminStatus",
                                   QStringLiteral("EXECUTE PROCEDURE SET_TerminInfo(:ID, :StatusID, "
                                                  ":MangelStatus, :Info);"));

    // The defects follow the current inspection (ERLEDIGTID, OBJEKT).
    m_mangel = CreateDataModule<TDMMangelFB>(this);
    m_mangel->SetMasterSource(SRMaster);
    // Its parties are those of this module's property.
    m_mangel->TAPartei->SetDataSource(MSMaster);
    m_mangel->TAPartei->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(&ds, "Anzeige", NamedText(ds, "LFDNR") + QStringLiteral(" - ") + NamedText(ds, "TITELNAME"));
    };
}

TDMBasisFeuerbeschau::~TDMBasisFeuerbeschau() = default;

void TDMBasisFeuerbeschau::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

// The message value is a list of kind and value, for example "Partei" and 12, with the case of the
// kind ignored. Both conditions are removed first, so a party filter and a text filter replace
// each other. A null value or an unknown kind therefore just clears the filter.
void TDMBasisFeuerbeschau::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMVaterMaster::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_LEISTUNG_FILTER) return;
    const QString partei = QStringLiteral("A.PARTEIID");
    const QString text = QStringLiteral("TEXT");
    const QVariantList args = Mess.Value.toList();
    const QString art = args.value(0).toString().toUpper();
    const QVariant wert = args.value(1);
    FLTMaster->BeginUpdate();
    try {
        FLTMaster->RemoveCondition(partei);
        FLTMaster->RemoveCondition(text);
        if (!wert.isNull()) {
            if (art == QLatin1String("PARTEI"))
                FLTMaster->SetEqualCondition(partei, wert.toString());
            else if (art == QLatin1String("TEXT"))
                // The typed text is a literal with its apostrophes doubled, never SQL.
                FLTMaster->SetCondition(
                    text,
                    QStringLiteral("(BEZEICHNUNG CONTAINING %1)").arg(queries::sqlQuoted(wert.toString())),
                    true);
        }
        FLTMaster->SetActive(true);
    } catch (...) {
        // Each BeginUpdate needs its EndUpdate, also when building a condition throws. The error
        // is then passed on.
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
}

// Data sets and queries must work in the same transaction, otherwise rows written by a procedure
// might not be visible when the list is reopened. A data set or query added to this module has to
// be added to these lists too.
void TDMBasisFeuerbeschau::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAMitarbeiter, TAEingabe, TATermintypen})
        ds->SetTransaction(Transaction);
    for (TZPQuery* q :
         {SPGetFBTermin, SPInsTermin, SPGetATermin, SPWriteObjekttyp, SPObjekt1, SPUpdTerminStatus})
        q->SetTransaction(Transaction);
    if (m_mangel) m_mangel->SetTransaction(Transaction);
}

// Derives the defect status that SetTerminStatus stores beside the appointment status. The range
// 10 to 19 maps to 0 to 9, so 14 gives 4, which 107 gives as well, and 108 gives 6. Other values,
// 106 among them, give null and not 0, because 0 is already the result for 10.
QVariant TDMBasisFeuerbeschau::MangelStatusFuer(int StatusID)
{
    if (StatusID >= 10 && StatusID <= 19) return StatusID - 10;
    if (StatusID == 107) return 4;
    if (StatusID == 108) return 6;
    return QVariant();
}

// Type 4 is shown under ShowFeuerbeschau and type 2 under ShowUeberpruefung. Other types are
// rejected whatever the switches say.
bool TDMBasisFeuerbeschau::AcceptTermin(data::DataSet& DataSet)
{
    const int typ = NamedValue(DataSet, "TERMINTYP").toInt();
    return (typ == 4 && ShowFeuerbeschau) || (typ == 2 && ShowUeberpruefung);
}

void TDMBasisFeuerbeschau::ShowError(const QString& Text)
{
    MessageDlg(Text, TMsgDlgType::Error, mbOK);
}

// Action 72 only remembers a catalogue entry and its content. Action 71 adds the defect, taking
// the two keys from its own value or, when that is null, from the remembered ones. Other actions
// are ignored.
void TDMBasisFeuerbeschau::ReceiveAction(int Action, const QVariant& Value, QVariant& /*Result*/)
{
    const QVariantList werte = Value.toList();
    if (Action == 72) {
        DragKatalogID = werte.value(0);
        DragInhaltID = werte.value(1);
        return;
    }
    if (Action != 71) return;
    // A defect is stored with the keys of the current row, so there has to be a row, and it must
    // already have a date of completion.
    if (!TAMaster->Active() || TAMaster->IsEmpty() || NamedValue(*TAMaster, "DATUMDURCHFUEHRUNG").isNull()) {
        ShowError(QStringLiteral("Feuerbeschau wurde noch nicht angelegt, bzw. Durchführungsdatum noch nicht "
                                 "eingetragen."));
        return;
    }
    const QVariant katalog = Value.isNull() ? DragKatalogID : werte.value(0);
    const QVariant inhalt = Value.isNull() ? DragInhaltID : werte.value(1);
    m_mangel->AddMangel(NamedValue(*TAMaster, "OBJEKT"), katalog, Maengelfrist,
                        NamedValue(*TAMaster, "PARTEIID"), NamedValue(*TAMaster, "ERLEDIGTID"),
                        NamedValue(*TAMaster, "OBJEKTID"), 100001, inhalt);
    // The defect is added first and the status raised afterwards, so a failure while adding leaves
    // the inspection's status as it was.
    TAMaster->Edit();
    SetNamed(TAMaster, "STATUSID", 106);
    TAMaster->Post();
}

// False tells InsertTermin to search for the task and appointment itself. When the result is true,
// InsertTermin takes the three keys just as they were filled in and skips the search.
bool TDMBasisFeuerbeschau::GetHookValue(QVariant&, QVariant&, QVariant&)
{
    return false;
}

void TDMBasisFeuerbeschau::TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    // Date and type must both fit before reference or party are looked at. A row without a date
    // fails as soon as a date filter is set, since its day is invalid.
    Accept = (FilterDatum.isNull() || tag(NamedValue(DataSet, "DATUMDURCHFUEHRUNG")) == tag(FilterDatum)) &&
             AcceptTermin(DataSet);
    if (!Accept) return;
    // The reference takes precedence: when it is set, the party filter is not consulted at all.
    if (!FilterReferenz.isNull())
        Accept = NamedValue(DataSet, "REFERENZID") == FilterReferenz;
    else if (!FilterPartei.isNull())
        Accept = NamedValue(DataSet, "PARTEIID") == FilterPartei;
}

// Fills the display columns of a row. The name is that of the party if the row has one, otherwise
// that of the property.
void TDMBasisFeuerbeschau::TAMasterCalcFields(data::DataSet& DataSet)
{
    const QVariant partei = NamedValue(DataSet, "PARTEIID");
    SetNamed(&DataSet, "Name", NamedValue(DataSet, partei.isNull() ? "TITELNAME" : "PARTEINAME"));
    const QVariant ende = NamedValue(DataSet, "DATUMDURCHFUEHRUNG");
    SetNamed(&DataSet, "EndeDurchfuehrung", ende);
    const auto kurz = [](const QVariant& v) {
        return v.toDateTime().date().toString(QStringLiteral("dd.MM.yy"));
    };
    const auto datum = [](const QVariant& v) {
        return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    };
    QString anz;
    // The first date that applies wins. A completion shows its own day or "Kein Termin", then come
    // the appointment, the next date and the due date. A next date of 8 March 2016 appears as
    // "Termin:08.03.16", and a row with none of them reads just "Fällig".
    if (!NamedValue(DataSet, "ERLEDIGTID").isNull())
        anz = ende.isNull() ? QStringLiteral("Kein Termin") : datum(ende);
    else if (!NamedValue(DataSet, "DATUM").isNull())
        anz = datum(NamedValue(DataSet, "DATUM"));
    else if (!NamedValue(DataSet, "NAECHSTESDATUM").isNull())
        anz = QStringLiteral("Termin:") + kurz(NamedValue(DataSet, "NAECHSTESDATUM"));
    else if (!NamedValue(DataSet, "FAELLIGBIS").isNull())
        anz = QStringLiteral("Fällig:") + kurz(NamedValue(DataSet, "FAELLIGBIS"));
    else
        anz = QStringLiteral("Fällig");
    SetNamed(&DataSet, "AnzDatum", anz);
}

// Writes the status straight to the completion by procedure, together with the defect status
// derived from it. TAMaster knows nothing of that write, so it is reopened to show the new values.
void TDMBasisFeuerbeschau::SetTerminStatus(const QVariant& ErledigtID, const QVariant& StatusID)
{
    SPUpdTerminStatus->ParamByName(QStringLiteral("ID")).SetValue(ErledigtID);
    SPUpdTerminStatus->ParamByName(QStringLiteral("StatusID")).SetValue(StatusID);
    SPUpdTerminStatus->ParamByName(QStringLiteral("MangelStatus"))
        .SetValue(MangelStatusFuer(StatusID.toInt()));
    SPUpdTerminStatus->ParamByName(QStringLiteral("Info")).SetValue(QVariant());
    SPUpdTerminStatus->ExecQuery();
    SPUpdTerminStatus->Close();
    SetModified(true);
    ReopenDataSet(TAMaster);
}

QObject* TDMBasisFeuerbeschau::GetMangel() const
{
    return m_mangel;
}

// Moves the current completion to another property. The numbers are compared as text, and equal
// ones end the call before anything is written. The party list is reopened too, because it depends
// on the property.
void TDMBasisFeuerbeschau::MoveToObjekt(const QVariant& Alt, const QVariant& Neu)
{
    if (Alt.toString() == Neu.toString()) return;
    SPObjekt1->ParamByName(QStringLiteral("ErledigtID")).SetValue(NamedValue(*TAMaster, "ERLEDIGTID"));
    SPObjekt1->ParamByName(QStringLiteral("Objekt")).SetValue(Neu);
    SPObjekt1->ExecQuery();
    SPObjekt1->Close();
    SetModified(true);
    ReopenDataSet(TAMaster);
    if (m_mangel) ReopenDataSet(m_mangel->TAPartei);
}

TDMExecLeistungZuEvidenz* TDMBasisFeuerbeschau::GetExec()
{
    // Created on first use, possibly long after ApplyTransaction ran, so the current transaction
    // is handed over here if there is one.
    if (!m_exec) {
        m_exec = CreateDataModule<TDMExecLeistungZuEvidenz>(this);
        if (Transaction()) m_exec->SetTransaction(Transaction());
    }
    return m_exec;
}

void TDMBasisFeuerbeschau::AddTermin(const QVariant& ParteiID, const QVariant& ReferenzID,
                                     const QVariant& Objekt, int Termintyp, const QVariant& Bezeichnung,
                                     const QVariant& StatusID, const QVariant& Periode,
                                     const QVariant& ArbeitsZeit, const QVariant& DurchgefuehrtVon,
                                     const QVariant& PDFID, const QVariant& Referenz, const QDateTime& Datum)
{
    // The text is not a parameter but comes from DefaultText, which NeueFeuerbeschau fills from
    // the open appointment before it gets here.
    InsertTermin(ParteiID, ReferenzID, QVariant(), DefaultText, Bezeichnung, Termintyp, Objekt, StatusID,
                 Periode, ArbeitsZeit, DurchgefuehrtVon, PDFID, Referenz, Datum);
}

// Stores an inspection in four steps: switch TAMaster to the property, find the task and
// appointment it fulfils, run the procedure, then book services and reopen the list on the new
// row. Datum is the start of the work and ArbeitsZeit its length in minutes, with null counting as
// 0. The result is -1 in every case, and the key of the appointment is left in NeuerTermin.
int TDMBasisFeuerbeschau::InsertTermin(const QVariant& ParteiID, const QVariant& ReferenzID,
                                       const QVariant& UText, const QVariant& Text,
                                       const QVariant& Bezeichnung, int Termintyp, const QVariant& Objekt,
                                       const QVariant& StatusID, const QVariant& Periode,
                                       const QVariant& ArbeitsZeit, const QVariant& DurchgefuehrtVon,
                                       const QVariant& PDFID, const QVariant& Referenz,
                                       const QDateTime& Datum)
{
    const int minuten = ArbeitsZeit.isNull() ? 0 : ArbeitsZeit.toInt();
    // Both are cleared before any database work, so a failure further down leaves no values of an
    // earlier inspection behind. A caller that wants a deadline for defects must set Maengelfrist
    // after this call.
    Maengelfrist = QVariant();
    NeuerTermin = QVariant();
    // Without the filter the searches below also find rows that are hidden by date, party or type.
    TAMaster->SetFiltered(false);
    auto& nummer = TAMaster->ParamByName(QStringLiteral("NUMMER"));
    // Only another property needs the query closed and its parameter changed. For the same one the
    // open list is kept, and with it the current row, which is the first candidate below.
    if (nummer.Value().toString() != Objekt.toString()) {
        TAMaster->Close();
        nummer.SetValue(Objekt);
    }
    if (!TAMaster->Active()) TAMaster->Open();

    QVariant id, terminId, erledigtId;
    if (!GetHookValue(id, terminId, erledigtId)) {
        // The completion key stays null even if the matching row has one. A match lends its task
        // and appointment, not its earlier completion.
        erledigtId = QVariant();
        // Two nulls count as equal and a null never equals a value. Comparing as text makes a
        // number 12 match the text "12".
        const auto gleich = [](const QVariant& a, const QVariant& b) {
            return (a.isNull() && b.isNull()) || (!a.isNull() && !b.isNull() && a.toString() == b.toString());
        };
        const auto ausZeile = [&] {
            id = NamedValue(*TAMaster, "ID");
            terminId = NamedValue(*TAMaster, "TERMINID");
        };
        // Candidates are tried from the closest to the loosest. First comes the current row and
        // then any row with the same party, type and reference. After them come open rows without
        // a reference key, by party and type and lastly by party and description. If none fits,
        // both keys stay null.
        if (!TAMaster->IsEmpty() && gleich(NamedValue(*TAMaster, "PARTEIID"), ParteiID) &&
            gleich(NamedValue(*TAMaster, "REFERENZID"), ReferenzID) &&
            NamedValue(*TAMaster, "TERMINTYP").toInt() == Termintyp &&
            gleich(NamedValue(*TAMaster, "REFERENZ"), Referenz))
            ausZeile();
        else if (TAMaster->Locate(QStringLiteral("PARTEIID;Termintyp;ReferenzID;Referenz"),
                                  QVariantList{ParteiID, Termintyp, ReferenzID, Referenz}) ||
                 TAMaster->Locate(QStringLiteral("PARTEIID;Termintyp;Durchgefuehrt;ReferenzID"),
                                  QVariantList{ParteiID, Termintyp, QStringLiteral("N"), QVariant()}) ||
                 TAMaster->Locate(QStringLiteral("PARTEIID;Bezeichnung;Durchgefuehrt;ReferenzID"),
                                  QVariantList{ParteiID, Bezeichnung, QStringLiteral("N"), QVariant()}))
            ausZeile();
        // A task was found, but its row names no appointment, so the task's latest suitable open
        // appointment is looked up. None found leaves the key null.
        if (terminId.isNull() && !id.isNull()) {
            SPGetATermin->ParamByName(QStringLiteral("AID")).SetValue(id);
            SPGetATermin->ExecQuery();
            if (!SPGetATermin->Eof()) terminId = SPGetATermin->Fields(0).Value();
            SPGetATermin->Close();
        }
    }

    const auto p = [this](const char* name, const QVariant& v) {
        SPInsTermin->ParamByName(QString::fromLatin1(name)).SetValue(v);
    };
    p("ID", id);
    p("TerminID", terminId);
    p("ErledigtID", erledigtId);
    p("Objekt", nummer.Value());
    p("ParteiID", ParteiID);
    p("PERIODE", Periode);
    p("Bezeichnung", Bezeichnung);
    p("Termintyp", Termintyp);
    p("ReferenzID", ReferenzID);
    p("Referenz", Referenz);
    p("PDFID", PDFID);
    p("Text", Text);
    p("UText", UText);
    p("ZText", QVariant());
    p("Bemerkung", QVariant());
    // The stored date is the end of the work.
    p("DatumDurchfuehrung", Datum.addSecs(qint64(minuten) * 60));
    p("DurchgefuehrtVon", DurchgefuehrtVon);
    p("ArbeitsZeit", minuten);
    p("StatusID", StatusID);
    SPInsTermin->ExecQuery();
    // The results are read by position, the appointment at 1 and the completion at 2, and must be
    // fetched before Close. Changing the order of the procedure's outputs would mix up the two
    // keys.
    const QVariant neuerTermin = SPInsTermin->Fields(1).Value();
    const QVariant neueErledigt = SPInsTermin->Fields(2).Value();
    SPInsTermin->Close();
    NeuerTermin = neuerTermin;

    if (!TATermintypen->Active()) TATermintypen->Open();
    // The type of the appointment decides about follow-up bookings. A tariff creates a service for
    // the customer, dated with the start of the work, and a sample invoice creates an order for
    // the appointment. The two are independent, and the order also needs an appointment key.
    if (TATermintypen->Locate(QStringLiteral("ID"), Termintyp)) {
        const QString tarif = NamedValue(*TATermintypen, "TARIF").toString();
        if (!tarif.isEmpty()) {
            data::DataSet* objekt = MSMaster ? MSMaster->DataSet() : nullptr;
            // Without an open property the customer stays null and is passed on as an empty text.
            const QVariant kunde = objekt && objekt->Active() ? NamedValue(*objekt, "KUNDE") : QVariant();
            GetExec()->AddLeistung(nummer.Value().toString(), kunde.toString(), Datum.date(), 20,
                                   DurchgefuehrtVon, ParteiID, Bezeichnung.toString(), tarif);
        }
        if (!neuerTermin.isNull() && !NamedValue(*TATermintypen, "MUSTERRECHNUNGID").isNull())
            GetExec()->AuftragZuTermin(neuerTermin);
    }

    if (MSMaster && MSMaster->DataSet() && MSMaster->DataSet()->Active()) MSMaster->DataSet()->Refresh();
    ReopenDataSet(TAMaster);
    // Reopening loses the position, so the new completion is looked up by its key. The caption is
    // sent after that, because it is built from the current row.
    TAMaster->Locate(QStringLiteral("ERLEDIGTID"), neueErledigt);
    SendCaption();
    SetModified(true);
    return -1;
}

// Sets the filter values before the list is reopened, as the filter reads them for each row. The
// result is true only if a date was asked for and the current row lies on that day. This is
// checked again because the list may be open with the filter switched off.
bool TDMBasisFeuerbeschau::SetTerminFilter(bool Filtered, const QVariant& ParteiID,
                                           const QVariant& ReferenzID, const QVariant& Datum)
{
    FilterPartei = ParteiID;
    FilterReferenz = ReferenzID;
    FilterDatum = Datum;
    TAMaster->SetFiltered(Filtered);
    ReopenDataSet(TAMaster);
    if (Datum.isNull() || TAMaster->IsEmpty()) return false;
    return tag(NamedValue(*TAMaster, "DATUMDURCHFUEHRUNG")) == tag(Datum);
}

// The switch takes effect only through the record filter, so the filter is turned on and the list
// reopened. SetShowUeberpruefung does the same for type 2.
void TDMBasisFeuerbeschau::SetShowFeuerbeschau(bool Value)
{
    ShowFeuerbeschau = Value;
    TAMaster->SetFiltered(true);
    ReopenDataSet(TAMaster);
}

void TDMBasisFeuerbeschau::SetShowUeberpruefung(bool Value)
{
    ShowUeberpruefung = Value;
    TAMaster->SetFiltered(true);
    ReopenDataSet(TAMaster);
}

// Occupies the OnChange event of the data set, so one change both updates the state and sends the
// caption again.
void TDMBasisFeuerbeschau::BindStateCaption(TZPDataSet* DataSet)
{
    DataSet->OnChange = [this](QObject* sender) {
        StateChange(sender);
        SendCaption();
    };
}

void TDMBasisFeuerbeschau::SendCaption()
{
    // Without a current row a single blank is sent, which replaces the caption of the previous
    // property.
    const bool zeile = TAMaster->Active() && !TAMaster->IsEmpty();
    SendProgramMessage(MSG_CAPTION,
                       zeile ? NamedText(*TAMaster, "OBJEKT") + QLatin1Char(' ') +
                                   NamedText(*TAMaster, "TITELNAME")
                             : QStringLiteral(" "),
                       this);
}

// The inspection is posted before its defects, which refer to it by key.
void TDMBasisFeuerbeschau::PostEdits()
{
    TDMVaterMaster::PostEdits();
    if (m_mangel) m_mangel->PostEdits();
}

int TDMBasisFeuerbeschau::NewID()
{
    return TDMVaterMaster::NewID();
}

// Runs before a row of TAMaster is posted and fills in what the statement needs: the end of the
// work and the property number. It also writes the kind of property and FBArt, which belong to the
// property and not to the appointment, with a statement of their own.
void TDMBasisFeuerbeschau::TAMasterPreparePost(data::DataSet& DataSet)
{
    data::Field* start = DataSet.FindField(QStringLiteral("STARTZEIT"));
    // Only an edited start moves the end: a start changed to 10:00 with 45 minutes gives 10:45. If
    // just the minutes change, the end stays and the start shifts when the row is read again.
    if (start && start->Value() != start->OldValue() && !start->Value().isNull()) {
        const int minuten = NamedValue(DataSet, "ARBEITSZEIT").toInt();
        SetNamed(&DataSet, "DATUMDURCHFUEHRUNG", start->Value().toDateTime().addSecs(qint64(minuten) * 60));
    }
    // A row entered by hand may lack the property, so it gets the number the list was opened with.
    if (NamedValue(DataSet, "OBJEKT").toString().isEmpty())
        SetNamed(&DataSet, "OBJEKT", TAMaster->ParamByName(QStringLiteral("NUMMER")).Value());
    SPWriteObjekttyp->ParamByName(QStringLiteral("Objekttyp")).SetValue(NamedValue(DataSet, "OBJEKTTYP"));
    SPWriteObjekttyp->ParamByName(QStringLiteral("FBArt")).SetValue(NamedValue(DataSet, "FBART"));
    SPWriteObjekttyp->ParamByName(QStringLiteral("Objekt")).SetValue(NamedValue(DataSet, "OBJEKT"));
    try {
        SPWriteObjekttyp->ExecQuery();
    } catch (...) {
        // The query is closed on failure too, so the next post finds it ready, and the error goes
        // on to whoever is posting.
        SPWriteObjekttyp->Close();
        throw;
    }
    SPWriteObjekttyp->Close();
}

bool TDMBasisFeuerbeschau::DeleteTermin()
{
    // A row without completion (an open appointment or a bare task) has nothing this deletes: it would
    // come back at once, so no question is asked and nothing is reported as deleted.
    if (!TAMaster->Active() || TAMaster->IsEmpty() || NamedValue(*TAMaster, "ERLEDIGTID").isNull())
        return false;
    if (MessageDlg(QStringLiteral("Wollen Sie den Termin samt dazughörigen Mängeln wirklich löschen ?"),
                   TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return false;
    // The delete statement goes by ErledigtID and removes the completion. The reopening then shows
    // what is left of its task.
    TAMaster->Delete();
    ReopenDataSet(TAMaster);
    return true;
}

// Asks for another property and moves the current inspection there. Cancelling the dialog or
// leaving the number blank changes nothing.
void TDMBasisFeuerbeschau::ChangeObjekt()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    const QString alt = NamedText(*TAMaster, "OBJEKT");
    TDlgChangeObjekt dialog;
    dialog.SetObjekt(alt);
    if (dialog.exec() != mrOk) return;
    const QString neu = dialog.CBObjekt->Text().trimmed();
    if (neu.isEmpty()) return;
    MoveToObjekt(alt, neu);
}

void TDMBasisFeuerbeschau::SetBehebungsdatum()
{
    // The date dialog is built once and then reused by later calls.
    if (!m_datum) {
        m_datum = std::make_unique<TMSDatum>();
        m_datum->LBText->setText(QStringLiteral("Bitte geben sie das Behebungsdatum ein:"));
    }
    if (m_datum->exec() != mrOk) return;
    const QDate datum = m_datum->Datum();
    if (!datum.isValid()) return;
    TZPDataSet* maengel = m_mangel->TAMaster;
    if (!maengel->Active()) maengel->Open();
    for (maengel->First(); !maengel->Eof(); maengel->Next()) {
        const QVariant behoben = NamedValue(*maengel, "BEHOBEN");
        // Only defects whose BEHOBEN is stored as 0 get the date. Rows with null or another number
        // are passed over.
        if (behoben.isNull() || behoben.toInt() != 0) continue;
        maengel->Edit();
        SetNamed(maengel, "BEHEBUNGSDATUM", QDateTime(datum, QTime(0, 0)));
        maengel->Post();
    }
    SendCaption();
}

void TDMBasisFeuerbeschau::AddTerminObjekt(const QVariant& ParteiID, const QVariant& ReferenzID,
                                           int Termintyp, const QVariant& Bezeichnung,
                                           const QVariant& StatusID, const QVariant& Periode,
                                           const QVariant& ArbeitsZeit, const QVariant& DurchgefuehrtVon,
                                           const QVariant& PDFID, const QVariant& Referenz,
                                           const QDateTime& Datum)
{
    data::DataSet* objekt = MSMaster ? MSMaster->DataSet() : nullptr;
    // The property open in the master data set comes first. If it is closed or has no NUMMER
    // field, the number the list was opened with is used.
    const QVariant nummer = objekt && objekt->Active() && objekt->FindField(QStringLiteral("NUMMER"))
                                ? NamedValue(*objekt, "NUMMER")
                                : TAMaster->ParamByName(QStringLiteral("NUMMER")).Value();
    AddTermin(ParteiID, ReferenzID, nummer, Termintyp, Bezeichnung, StatusID, Periode, ArbeitsZeit,
              DurchgefuehrtVon, PDFID, Referenz, Datum);
}

// Prepares the dialog from the current row, lets the user fill it in and stores the result. It
// returns false if there is no dialog or the user cancels, and nothing is stored in either case.
// Without a current row it starts empty with type 4.
bool TDMBasisFeuerbeschau::NeueFeuerbeschau()
{
    if (!m_dialog) {
        m_dialog = CreateDLGFeuerbeschau(nullptr);
        if (!m_dialog) {
            MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                       TMsgDlgType::Information, mbOK);
            return false;
        }
        m_dialog->SetModul(this);
    }
    // The dialog offers the inspection descriptions only, whatever happens below.
    TAEingabe->SetFilter(QStringLiteral("TYP=46"));
    TAEingabe->SetFiltered(true);
    // The guard lifts the filter on every way out, whether by return, by cancelling or by an
    // exception.
    const auto zurueck = qScopeGuard([this] {
        TAEingabe->SetFiltered(false);
        TAEingabe->SetFilter(QString());
    });

    const bool zeile = TAMaster->Active() && !TAMaster->IsEmpty();
    // Gives null for each column when there is no row, so the steps below need no check of their
    // own.
    const auto wert = [&](const char* name) { return zeile ? NamedValue(*TAMaster, name) : QVariant(); };
    const QVariant partei = wert("PARTEIID");
    // The dialog works with the party list of the defects module, so that list is opened if
    // necessary and placed on the party of the row.
    if (!partei.isNull()) {
        if (!m_mangel->TAPartei->Active()) m_mangel->TAPartei->Open();
        m_mangel->TAPartei->Locate(QStringLiteral("ID"), partei);
    }
    m_dialog->SetPartei(partei);
    if (!wert("MITARBEITER").isNull()) m_dialog->SetMitarbeiter(wert("MITARBEITER"));
    const QVariant datum = wert("DATUM");
    if (!datum.isNull()) m_dialog->SetStartzeit(datum.toDateTime().time());
    // Cleared first, so that the text of an earlier appointment cannot slip into this inspection.
    DefaultText = QVariant();

    int typ = 4;
    QDate dialogDatum;
    // A completed row, or one without a date, cannot suggest a date itself. The open appointment
    // of the same property and type is then used for date and text. An open row that has a date
    // takes the other branch and supplies both directly.
    if (!wert("ERLEDIGTID").isNull() || datum.isNull()) {
        const QVariant objekt = wert("OBJEKT");
        if (!objekt.isNull()) {
            typ = wert("TERMINTYP").toInt();
            SPGetFBTermin->ParamByName(QStringLiteral("Objekt")).SetValue(objekt);
            SPGetFBTermin->ParamByName(QStringLiteral("Termintyp")).SetValue(typ);
            try {
                SPGetFBTermin->ExecQuery();
                if (!SPGetFBTermin->Eof() && !SPGetFBTermin->FieldByName(QStringLiteral("DATUM")).IsNull()) {
                    dialogDatum =
                        SPGetFBTermin->FieldByName(QStringLiteral("DATUM")).Value().toDateTime().date();
                    DefaultText = SPGetFBTermin->FieldByName(QStringLiteral("TEXT")).Value();
                }
            } catch (...) {
                SPGetFBTermin->Close();
                throw;
            }
            SPGetFBTermin->Close();
        }
    } else {
        dialogDatum = datum.toDateTime().date();
        DefaultText = wert("TEXT");
    }
    if (dialogDatum.isValid()) m_dialog->SetDatum(dialogDatum);
    // The dialog knows two types, so anything other than 2 becomes 4. The answer is mapped in the
    // same way after Execute.
    m_dialog->SetTermintyp(typ == 2 ? 2 : 4);

    if (!m_dialog->Execute()) return false;

    const int neuerTyp = m_dialog->Termintyp() == 2 ? 2 : 4;
    const QVariant gewaehlt = m_dialog->Partei();
    QVariant referenzId, referenz;
    // The reference belongs to the party of the row and is kept only if the user left that party
    // unchanged. If the row has party 12 and the user picks 15, both reference values stay null,
    // and InsertTermin searches without them.
    if (!gewaehlt.isNull() && !partei.isNull() && gewaehlt.toString() == partei.toString() &&
        partei.toInt() > 0) {
        referenzId = wert("REFERENZID");
        referenz = wert("REFERENZ");
    }
    const int status = StatusFuerMaengel(m_dialog->Maengel());
    AddTerminObjekt(gewaehlt, referenzId, neuerTyp, m_dialog->Bezeichnung(), status, m_dialog->Periode(),
                    m_dialog->Dauer(), m_dialog->Mitarbeiter(), QVariant(), referenz,
                    QDateTime(m_dialog->Datum(), m_dialog->Startzeit()));
    const QVariant frist = m_dialog->Maengelfrist();
    // This has to follow AddTerminObjekt, because InsertTermin clears the deadline. A deadline
    // that is not in the future is dropped. The value stays here until ReceiveAction passes it on
    // with a new defect.
    Maengelfrist = !frist.isNull() && frist.toDateTime() > ProgramNow() ? frist : QVariant();
    SendCaption();
    return true;
}

TDMFeuerbeschau::TDMFeuerbeschau(QObject* owner) : TDMBasisFeuerbeschau(owner)
{
    setObjectName(QStringLiteral("DMFeuerbeschau"));
    // A finding belongs to the inspection by its task key or, filed from a template that names it, by the
    // key of the completion.
    TABefunde =
        NamedDataSet(this, "TABefunde",
                     QStringLiteral("SELECT * FROM BEFUND WHERE ReferenzID=:ID OR ReferenzID=:ERLEDIGTID"));
    // The findings window takes a plain document out of the archive by clearing its number.
    TABefunde->SetUpdateSQL(QStringLiteral("UPDATE BEFUND SET ARCHIVID=:ARCHIVID WHERE ID=:OLD_ID"));
    // The current row of TAMaster supplies both keys of the query, so the findings change with the
    // selected inspection.
    TABefunde->SetDataSource(SRMaster);
    TABefunde->AfterOpen = [](data::DataSet& ds) {
        for (const char* name : {"DATUM", "LETZTEAENDERUNG"})
            if (auto* f = dynamic_cast<data::DateTimeField*>(ds.FindField(QString::fromLatin1(name))))
                f->SetDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    };
    BindErrorEvents(TABefunde);
    BindStateCaption(TABefunde);
}

TDMFeuerbeschau::~TDMFeuerbeschau() = default;

// The blob access belongs to the property entry module. Under any other parent, or none, the
// result is null, and callers must expect that.
IBlobdata* TDMFeuerbeschau::GetBlobdata()
{
    auto* eingabe = qobject_cast<TDMObjektEingabe*>(parent());
    return eingabe ? eingabe->GetBlobdata() : nullptr;
}

// Answers a request for the key "OBJEKTID" with the key of the current completion, so that what
// the sender files is attached to the inspection and not to the property. Without a row or a
// completion the message stays unhandled.
void TDMFeuerbeschau::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMBasisFeuerbeschau::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_GET_CURRENT_KEY || Mess.Value.toString() != QLatin1String("OBJEKTID")) return;
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    const QVariant erledigt = NamedValue(*TAMaster, "ERLEDIGTID");
    if (erledigt.isNull()) return;
    Mess.Value = erledigt.toString();
    Mess.Handled = true;
}

// Reads completions of type 3 directly from their view. Only the select and refresh statements are
// replaced; insert, update and delete are those set by the base constructor. The columns carry the
// names that the inherited handlers read, so a renamed alias would break the calculated fields.
// DATUM and DATUMDURCHFUEHRUNG both come from the same column.
TDMPruefbericht::TDMPruefbericht(QObject* owner) : TDMBasisFeuerbeschau(owner)
{
    setObjectName(QStringLiteral("DMPruefbericht"));
    const QString select = QStringLiteral(
        "SELECT TE.AufgabenID ID, TE.ParteiID, Te.ID ErledigtID, CAST(NULL AS INTEGER) TerminID, TE.Datum, "
        "TE.Datum DATUMDURCHFUEHRUNG, "
        "A.naechstertermin NaechstesDatum, A.FaelligBis, A.Periode, TE.Termintyp, TE.Text, TE.BEZEICHNUNG, "
        "TE.Zeit Arbeitszeit, TE.DURCHGEFUEHRTVON, TE.DURCHGEFUEHRTVON Mitarbeiter, "
        "TE.DATUM-(COALESCE(TE.ZEIT,0)/ (24*60)) Startzeit, TE.Objekt, TE.StatusID, A.Referenz, "
        "TE.ReferenzID, "
        "TE.PDFID, TE.ArchivID, TE.UText, TE.ZText, TE.Bemerkung, PT.LFDNR, "
        "u_Str2Name(O.Titel, O.Vorname, O.Name1) TitelName, O.Name2, O.Name3, "
        "u_Str2Adresse(O.Strasse, O.HNR, O.HNRTxt) Adresse, O.PLZ, O.Ort, O.Objekttyp, O.ID ObjektID, "
        "O.FBArt, "
        "u_Str2Name(P.Titel, P.Vorname, P.Name1) ParteiName, P.Name2 ParteiName2 FROM VW_TerminErledigt TE "
        "LEFT JOIN Aufgaben A ON TE.AufgabenID=A.ID LEFT JOIN Kehrobjekte O ON TE.Objekt=O.Nummer LEFT JOIN "
        "Partei PT ON TE.ParteiID=PT.ID LEFT JOIN Person P ON PT.Person=P.ID ");
    TAMaster->SetSelectSQL(
        select + QStringLiteral("WHERE (TE.Objekt=:NUMMER AND Te.Termintyp=3) ORDER BY TE.Datum DESC"));
    TAMaster->SetRefreshSQL(select + QStringLiteral("WHERE TE.ID=:ErledigtID"));
    // Every other column of a new test report starts empty.
    TAMaster->OnNewRecord = [](data::DataSet& ds) {
        SetNamed(&ds, "DATUMDURCHFUEHRUNG", ProgramNow());
        SetNamed(&ds, "DATUM", ProgramNow());
        SetNamed(&ds, "PERIODE", 0);
    };
}

TDMPruefbericht::~TDMPruefbericht() = default;

// Type 3 is accepted regardless of the two show switches, which concern types 4 and 2 only.
bool TDMPruefbericht::AcceptTermin(data::DataSet& DataSet)
{
    return NamedValue(DataSet, "TERMINTYP").toInt() == 3;
}
