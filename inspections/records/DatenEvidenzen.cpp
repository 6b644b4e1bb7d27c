/*
 * Manages the periodic tasks (AUFGABEN), appointments (TERMIN) and completions (TERMINERLEDIGT) of
 * a property as three lists over the same columns. LoadObjekt supplies the property, SetListKind
 * picks the list that m_liste points to, and work is then entered, changed or deleted for its
 * current row. The lists share their handlers, which tell them apart by address and pass values
 * from BeforePost to AfterPost in members such as m_writeTermin, m_terminID and m_letzterStatus.
 * Posting one list can therefore post another on the way. Direct statements run in the module's
 * transaction and mark it modified, after which the lists are read again.
 */
#include "inspections/records/DatenEvidenzen.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenExecLeistungZuEvidenz.h"
#include "planning/appointments/DialogTerminErledigt.h"
#include "platform/data/Field.h"
#include "platform/data/FieldHelpers.h"
#include "platform/firebird/FbError.h"
#include "shell/windows/FormVater.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The periodic tasks; the property window adds the party's flat.
QString aufgabenSelect(bool Objekt)
{
    // The rows come from the selectable procedure VWP_ObjektEvidenzen, which joins a task with its
    // appointment and completion. ORDER BY 3 sorts by the third column, the DATUM that falls back
    // to FaelligBis; inserting a column before it would silently change the order.
    return QStringLiteral(
               "SELECT T.ID, T.OBJEKT, COALESCE(T.DATUM, T.FaelligBis) DATUM, T.MITARBEITER, T.BASISDATUM, "
               "T.BEZEICHNUNG, T.TEXT, T.PERIODE, T.TERMINTYP, T.PARTEIID, T.REFERENZID, T.REFERENZ, "
               "T.FAELLIGBIS, T.PFLICHTTERMIN, T.TERMINMITARBEITER, T.ZEIT, T.VONZEIT, T.BISZEIT, "
               "T.TERMINID, "
               "T.ERLEDIGTID, T.DATUMDURCHFUEHRUNG, T.NAECHSTESDATUM, T.DURCHGEFUEHRT, T.DURCHGEFUEHRTVON, "
               "T.ARBEITSZEIT, T.STATUSID, T.RECHID, T.RECHSTAT, T.PDFID, T.ARCHIVID, T.Abgeschlossen, "
               "T.Unterschrift, T.Unterschrift2, T.Unterschrift3, T.UText, T.Bemerkung, T.StringFeld, "
               "T.NAECHSTESDATUM-(COALESCE(T.Arbeitszeit,0)/ (24*60)) Startzeit, TK.KATEGORIE, TK.FARBE, "
               "TK.FARBEERLEDIGT, TK.TARIF, TK.SORTNR, AF.ID AuftragsID, AF.auftragsnr, AF.belegnr, "
               "AF.bezahlt, "
               "AF.ErledigtID AuftragErledigtID, B.Kurz STATUSKZ, B.Bez Status, u_Str2Name(P.Titel, "
               "P.Vorname, "
               "P.Name1) TitelName") +
           (Objekt ? QStringLiteral(", W.Stiege, W.Geschoss, W.WGSNR, W.LfdNr") : QString()) +
           QStringLiteral(
               " FROM VWP_ObjektEvidenzen(:NUMMER, 0, 1, 1) T LEFT JOIN TerminTypen TK ON "
               "T.Termintyp=TK.ID LEFT JOIN Auftrag AF ON AF.TerminID=T.TerminID LEFT JOIN BearbStatus "
               "B ON T.StatusID=B.ID LEFT JOIN Partei W ON T.ParteiID=W.ID LEFT JOIN Person P ON "
               "W.Person=P.ID WHERE T.Termintyp<>1 ORDER BY 3 DESC");
}

// The joins and columns the appointment and completion lists have in common. They rely on the
// aliases T for the list's own view and AF for the order, which each statement has to provide
// itself.
const char* const kListenJoins =
    " LEFT JOIN TerminTypen TK ON T.Termintyp=TK.ID LEFT JOIN BearbStatus B ON T.StatusID=B.ID LEFT JOIN "
    "Partei W ON T.ParteiID=W.ID LEFT JOIN Person P ON W.Person=P.ID";
const char* const kListenSpalten =
    ", TK.KATEGORIE, TK.FARBE, TK.FARBEERLEDIGT, TK.TARIF, TK.SORTNR, AF.ID AuftragsID, AF.auftragsnr, "
    "AF.belegnr, AF.bezahlt, AF.ErledigtID AuftragErledigtID, B.Kurz STATUSKZ, B.Bez Status, "
    "u_Str2Name(P.Titel, P.Vorname, P.Name1) TitelName";

// The appointments; inside the property window the next date shows only while the appointment is open.
QString termineSelect(bool Objekt)
{
    // Two employees appear here: MITARBEITER is the task's, TERMINMITARBEITER the appointment's
    // own. The insert and update of TATermine store the second one in TERMIN.MITARBEITER. The
    // row's own key is repeated as TERMINID, so that code working on the current list finds the
    // appointment under the same name in each list.
    return QStringLiteral(
               "SELECT T.ID, T.OBJEKT, T.DATUM, A.MITARBEITER, T.MITARBEITER TerminMitarbeiter, T.MONAT, "
               "T.TERMINTYP, T.BEZEICHNUNG, T.TEXT, T.ZEIT, T.VONZEIT, T.BISZEIT, T.JAHR, T.PARTEIID, "
               "T.REFERENZ, T.REFERENZID, T.ERLEDIGTID, T.AUFGABENID, 'J' PFLICHTTERMIN, T.ID TERMINID, "
               "A.BASISDATUM, A.PERIODE, A.Abgeschlossen, A.FaelligBis, ") +
           (Objekt ? QStringLiteral("CASE WHEN T.Durchgefuehrt='N' THEN COALESCE(A.NaechsterTermin, T.Datum) "
                                    "ELSE NULL END NaechstesDatum")
                   : QStringLiteral("COALESCE(A.NaechsterTermin, T.DATUM) NaechstesDatum")) +
           QStringLiteral(", T.DATUMDURCHFUEHRUNG, T.DURCHGEFUEHRT, T.DURCHGEFUEHRTVON, T.ARBEITSZEIT, "
                          "T.STATUSID, T.RECHID, T.RECHSTAT, T.PDFID, T.ARCHIVID, "
                          "T.DATUM-(COALESCE(T.Arbeitszeit,0)/ (24*60)) Startzeit") +
           QLatin1String(kListenSpalten) +
           (Objekt ? QStringLiteral(", W.Stiege, W.Geschoss, W.WGSNR, W.LfdNr") : QString()) +
           QStringLiteral(
               " FROM VW_TERMIN T LEFT JOIN Aufgaben A ON T.AufgabenID=A.ID LEFT JOIN Auftrag AF ON "
               "AF.TerminID=T.ID") +
           QLatin1String(kListenJoins) +
           QStringLiteral(" WHERE T.Termintyp<>1 AND T.Objekt=:NUMMER ORDER BY T.Datum DESC");
}

// The completions. TERMINMITARBEITER is the completion's own employee here: posting copies it back.
QString erledigtSelect(bool Objekt)
{
    // Description, type and reference fall back to the task's when the completion has none. The
    // update of TAErledigt writes the description and type it reads here, so editing such a row
    // stores the task's values in the completion itself.
    return QStringLiteral(
               "SELECT T.ID, T.OBJEKT, T.PARTEIID, COALESCE(T.BEZEICHNUNG, A.Bezeichnung) Bezeichnung, "
               "T.DATUM, T.JAHR, T.MITARBEITER, T.MITARBEITER TerminMitarbeiter, T.ZEIT, "
               "COALESCE(T.TERMINTYP, A.Termintyp) Termintyp, T.STATUSID, T.MONAT, T.UTEXT, T.REFERENZID, "
               "T.AUFGABENID, T.UNTERSCHRIFT, T.BEMERKUNG, T.LOCKED, T.TERMINID, T.ERLEDIGTID, "
               "COALESCE(T.REFERENZ, A.Referenz) Referenz, 'N' PFLICHTTERMIN, T.PERIODE, T.BASISDATUM, "
               "T.FAELLIGBIS, T.ABGESCHLOSSEN, T.datum DatumDurchfuehrung, T.DURCHGEFUEHRT, "
               "T.MITARBEITER DurchgefuehrtVon, T.ARBEITSZEIT, T.RECHID, T.RECHSTAT, T.PDFID, T.ARCHIVID, "
               "T.DATUM-(COALESCE(T.Arbeitszeit,0)/ (24*60)) Startzeit") +
           QLatin1String(kListenSpalten) +
           (Objekt ? QStringLiteral(", W.Stiege, W.Geschoss, W.WGSNR, W.LfdNr") : QString()) +
           QStringLiteral(
               " FROM VW_TERMINErl T LEFT JOIN Aufgaben A ON T.AufgabenID=A.ID LEFT JOIN Auftrag AF "
               "ON AF.ErledigtID=T.ID") +
           QLatin1String(kListenJoins) +
           QStringLiteral(" WHERE T.Termintyp<>1 AND T.Objekt=:NUMMER ORDER BY T.Datum DESC");
}

// Null, an empty text and a text of blanks count as empty. A number does not, not even 0.
bool leer(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A duration of less than one minute is stored as Null, so 0 means "no time given" and not "took
// no time".
QVariant minutenOderNull(int Minuten)
{
    return Minuten < 1 ? QVariant() : QVariant(Minuten);
}

// The display fields TAMasterCalcFields fills. They are the same for the three lists, so one grid
// layout can show whichever list is current.
void addListenFelder(TZPDataSet* ds)
{
    for (const char* name : {"EndeDurchfuehrung", "Datum1", "Datum2"})
        ds->AddField<data::DateTimeField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    ds->AddField<data::StringField>(QStringLiteral("BezeichnungPartei"), data::FieldKind::Calculated)
        ->SetSize(510);
    ds->AddField<data::StringField>(QStringLiteral("Auftragsstatus"), data::FieldKind::Calculated)
        ->SetSize(1);
    ds->AddField<data::IntegerField>(QStringLiteral("AnzeigeFarbe"), data::FieldKind::Calculated);
}

// Columns that carry a time of day: the program's date fields drop it unless told, and that before the
// first row is read.
void mitUhrzeit(data::DataSet* ds, std::initializer_list<const char*> namen)
{
    for (const char* name : namen)
        ds->AddField<TZPDateField>(QString::fromLatin1(name))->SetWithTime(true);
}

// Accepts a null pointer, which counts as not being edited.
bool istEditiert(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

void postWennEditiert(data::DataSet* ds)
{
    if (istEditiert(ds)) ds->Post();
}

} // namespace

// Builds the data sets, sources and statements. The selects without the flat columns are used
// here; TDMEvidenzenObjekt replaces them after this constructor has run. Handlers are chained or
// assigned in a fixed order: what the Bind calls and KeyFromGenerator install comes first, then
// the module's own functions.
TDMEvidenzen::TDMEvidenzen(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMEvidenzen"));
    m_defaultDatum = QDate::currentDate();
    TAMaster->SetSelectSQL(aufgabenSelect(false));
    TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO AUFGABEN (ID, OBJEKT, MITARBEITER, DATUM, BASISDATUM, "
                                          "BEZEICHNUNG, TEXT, PERIODE, TERMINTYP, "
                                          "PARTEIID, REFERENZID, REFERENZ) VALUES (:ID, :OBJEKT, "
                                          ":MITARBEITER, :DATUM, :BASISDATUM, :BEZEICHNUNG, "
                                          ":TEXT, :PERIODE, :TERMINTYP, :PARTEIID, :REFERENZID, :REFERENZ)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE AUFGABEN SET OBJEKT=:OBJEKT, MITARBEITER=:MITARBEITER, DATUM=:DATUM, BASISDATUM=:BASISDATUM, "
        "BEZEICHNUNG=:BEZEICHNUNG, TEXT=:TEXT, PERIODE=:PERIODE, TERMINTYP=:TERMINTYP, PARTEIID=:PARTEIID, "
        "REFERENZID=:REFERENZID, REFERENZ=:REFERENZ WHERE ID=:OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM AUFGABEN WHERE ID=:OLD_ID"));
    BindGetID(TAMaster);
    BindErrorEvents(TAMaster);
    // The present handler is copied before the assignment and called first. Assigning without it
    // would lose what was installed for new rows before, and the defaults would be set on a row
    // without that step.
    const auto keyAfterInsert = TAMaster->AfterInsert;
    TAMaster->AfterInsert = [this, keyAfterInsert](data::DataSet& ds) {
        if (keyAfterInsert) keyAfterInsert(ds);
        TAMasterAfterInsert(ds);
    };
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    TAMaster->AfterPost = [this](data::DataSet& ds) { TAMasterAfterPost(ds); };
    mitUhrzeit(TAMaster, {"DATUMDURCHFUEHRUNG", "NAECHSTESDATUM", "STARTZEIT"});

    TATermine = NamedDataSet(this, "TATermine", termineSelect(false));
    mitUhrzeit(TATermine, {"DATUM", "DATUMDURCHFUEHRUNG", "NAECHSTESDATUM", "STARTZEIT"});
    // MITARBEITER is written from TERMINMITARBEITER, because the field MITARBEITER of this list
    // shows the task's employee. Naming the wrong parameter would overwrite the appointment's
    // employee with the task's.
    TATermine->SetInsertSQL(QStringLiteral(
        "INSERT INTO TERMIN (ID, DATUM, OBJEKT, MITARBEITER, MONAT, TERMINTYP, BEZEICHNUNG, TEXT, ZEIT, "
        "VONZEIT, "
        "BISZEIT, JAHR, PARTEIID, REFERENZ, REFERENZID, ERLEDIGTID, AUFGABENID) VALUES (:ID, :DATUM, "
        ":OBJEKT, "
        ":TERMINMITARBEITER, :MONAT, :TERMINTYP, :BEZEICHNUNG, :TEXT, :ZEIT, :VONZEIT, :BISZEIT, :JAHR, "
        ":PARTEIID, :REFERENZ, :REFERENZID, :ERLEDIGTID, :AUFGABENID)"));
    TATermine->SetUpdateSQL(QStringLiteral(
        "UPDATE TERMIN SET DATUM=:DATUM, OBJEKT=:OBJEKT, MITARBEITER=:TERMINMITARBEITER, MONAT=:MONAT, "
        "TERMINTYP=:TERMINTYP, BEZEICHNUNG=:BEZEICHNUNG, TEXT=:TEXT, ZEIT=:ZEIT, VONZEIT=:VONZEIT, "
        "BISZEIT=:BISZEIT, JAHR=:JAHR, PARTEIID=:PARTEIID, REFERENZ=:REFERENZ, REFERENZID=:REFERENZID, "
        "ERLEDIGTID=:ERLEDIGTID, AUFGABENID=:AUFGABENID WHERE ID=:OLD_ID"));
    TATermine->SetDeleteSQL(QStringLiteral("DELETE FROM TERMIN WHERE ID=:OLD_ID"));

    TAErledigt = NamedDataSet(this, "TAErledigt", erledigtSelect(false));
    mitUhrzeit(TAErledigt, {"DATUM", "DATUMDURCHFUEHRUNG", "STARTZEIT"});
    // JAHR and MONAT are derived from DATUM in the statement itself, so they cannot drift from the
    // date, whatever the row holds in its own JAHR and MONAT fields.
    TAErledigt->SetInsertSQL(QStringLiteral(
        "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, PARTEIID, BEZEICHNUNG, DATUM, JAHR, MONAT, MITARBEITER, "
        "ZEIT, "
        "TERMINTYP, STATUSID, UTEXT, REFERENZID, AUFGABENID, BEMERKUNG) VALUES (:ID, :OBJEKT, :PARTEIID, "
        ":BEZEICHNUNG, :DATUM, u_Year(:DATUM), u_Month(:DATUM), :MITARBEITER, :ZEIT, :TERMINTYP, :STATUSID, "
        ":UTEXT, :REFERENZID, :AUFGABENID, :BEMERKUNG)"));
    TAErledigt->SetUpdateSQL(
        QStringLiteral("UPDATE TERMINERLEDIGT SET OBJEKT=:OBJEKT, PARTEIID=:PARTEIID, "
                       "BEZEICHNUNG=:BEZEICHNUNG, DATUM=:DATUM, "
                       "JAHR=u_Year(:DATUM), MONAT=u_Month(:DATUM), MITARBEITER=:MITARBEITER, ZEIT=:ZEIT, "
                       "TERMINTYP=:TERMINTYP, STATUSID=:STATUSID, UTEXT=:UTEXT, REFERENZID=:REFERENZID, "
                       "AUFGABENID=:AUFGABENID, BEMERKUNG=:BEMERKUNG WHERE ID=:OLD_ID"));
    TAErledigt->SetDeleteSQL(QStringLiteral("DELETE FROM TERMINERLEDIGT WHERE ID=:OLD_ID"));

    for (TZPDataSet* liste : {TAMaster, TATermine, TAErledigt}) {
        addListenFelder(liste);
        liste->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    }
    // TAMaster got its key, error and post handlers above; these two lists also need the link to
    // the master record, which supplies :NUMMER.
    for (TZPDataSet* liste : {TATermine, TAErledigt}) {
        liste->SetDataSource(MSMaster);
        liste->KeyFromGenerator();
        BindErrorEvents(liste);
        BindStateChange(liste);
        const auto keyAfterInsert = liste->AfterInsert;
        liste->AfterInsert = [this, keyAfterInsert](data::DataSet& ds) {
            if (keyAfterInsert) keyAfterInsert(ds);
            TAMasterAfterInsert(ds);
        };
        liste->AfterOpen = [this](data::DataSet& ds) { TAMasterAfterOpen(ds); };
        liste->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    }
    TATermine->AfterPost = [this](data::DataSet& ds) { TATermineAfterPost(ds); };
    TAErledigt->AfterPost = [this](data::DataSet& ds) { TAErledigtAfterPost(ds); };
    SRTermine = NamedSource(this, "SRTermine", TATermine);
    SRErledigt = NamedSource(this, "SRErledigt", TAErledigt);
    SRAufgabe = NamedSource(this, "SRAufgabe", TAMaster);
    // Until SetListKind chooses another one, the tasks are the current list.
    m_liste = TAMaster;

    TADurchgefuehrt = NamedDataSet(
        this, "TADurchgefuehrt",
        QStringLiteral(
            "SELECT ID, ID ERLEDIGTID, PARTEIID, DATUM, MONAT, MITARBEITER, TERMINTYP, STATUSID, "
            "UNTERSCHRIFT, ZTEXT TEXT, UTEXT, BEMERKUNG, LOCKED FROM VW_TERMINSIGNATURE T ORDER BY "
            "Datum DESC"));
    // The list gives the same key out as ID and as ERLEDIGTID; the update finds the completion
    // through the value ERLEDIGTID had when the row was read.
    TADurchgefuehrt->SetUpdateSQL(QStringLiteral(
        "UPDATE TERMINERLEDIGT SET DATUM=:DATUM, MONAT=:MONAT, MITARBEITER=:MITARBEITER, STATUSID=:STATUSID, "
        "UNTERSCHRIFT=:UNTERSCHRIFT, UTEXT=:UTEXT, BEMERKUNG=:BEMERKUNG WHERE ID=:OLD_ERLEDIGTID"));
    // The select has no WHERE of its own: these two conditions limit it to the row of SRAufgabe.
    // For a task, :ID is the task's key and its whole history shows; for an appointment or
    // completion, the one completion in ERLEDIGTID shows. SetListKind keeps exactly one of them
    // active, matching the list.
    TADurchgefuehrt->AddCondition(QStringLiteral("AUFGABENID"), QStringLiteral("T.AufgabenID=:ID"), true);
    TADurchgefuehrt->AddCondition(QStringLiteral("TERMINID"), QStringLiteral("T.ID=:ERLEDIGTID"), false);
    TADurchgefuehrt->SetDataSource(SRAufgabe);
    // Nested: opened by the window that shows it, not with the module's lists.
    TADurchgefuehrt->SetTag(1);
    TADurchgefuehrt->AddField<data::StringField>(QStringLiteral("StrDatum"), data::FieldKind::Calculated)
        ->SetSize(20);
    TADurchgefuehrt->OnCalcFields = [this](data::DataSet& ds) { TADurchgefuehrtCalcFields(ds); };
    mitUhrzeit(TADurchgefuehrt, {"DATUM"});
    BindErrorEvents(TADurchgefuehrt);
    BindStateChange(TADurchgefuehrt);
    SRDurchgefuehrt = NamedSource(this, "SRDurchgefuehrt", TADurchgefuehrt);

    TATermintyp =
        NamedDataSet(this, "TATermintyp",
                     QStringLiteral("SELECT ID, KATEGORIE, FARBE, FARBEERLEDIGT, TARIF, MUSTERRECHNUNGID, "
                                    "DEFAULTPERIODE, SORTNR FROM TerminTypen WHERE ID>1 ORDER BY ID"));
    SRTermintyp = NamedSource(this, "SRTermintyp", TATermintyp);

    TAMitarbeiter = NamedDataSet(
        this, "TAMitarbeiter",
        QStringLiteral("SELECT Bezeichnung, Name1, u_Str2Name(Person.Titel, Person.Vorname, Person.Name1) "
                       "Titelname FROM Mitarbeiter LEFT JOIN Person ON Mitarbeiter.Person=Person.ID WHERE "
                       "Mitarbeiter.Aktiv='J' ORDER BY Bezeichnung"));
    SRMitarbeiter = NamedSource(this, "SRMitarbeiter", TAMitarbeiter);

    TABearbStatus = NamedDataSet(this, "TABearbStatus",
                                 QStringLiteral("SELECT ID, KURZ, BEZ, TYP FROM BearbStatus ORDER BY ID"));
    TABearbStatus->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)
        ->SetSize(270);
    // Builds the text shown for a status, short name, dash and full name. EnterWork puts the same
    // text into the dialog's status field.
    TABearbStatus->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(&ds, "Anzeige", NamedText(ds, "KURZ") + QStringLiteral(" - ") + NamedText(ds, "BEZ"));
    };
    SRBearbStatus = NamedSource(this, "SRBearbStatus", TABearbStatus);

    // Limited to entries of type 46. TAEingabeAfterInsert gives new entries that type; without it
    // they would be stored but vanish from this list at the next reading.
    TAEingabe = NamedDataSet(
        this, "TAEingabe", QStringLiteral("SELECT ID, WERT, TYP FROM Eingabe WHERE (Typ=46) ORDER BY Wert"));
    TAEingabe->SetInsertSQL(QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (:ID, :WERT, :TYP)"));
    TAEingabe->SetUpdateSQL(QStringLiteral("UPDATE EINGABE SET WERT=:WERT WHERE ID=:OLD_ID"));
    TAEingabe->SetDeleteSQL(QStringLiteral("DELETE FROM EINGABE WHERE ID=:OLD_ID"));
    TAEingabe->KeyFromGenerator(QStringLiteral("ID"), QStringLiteral("E$ID"));
    TAEingabe->AfterInsert = [this](data::DataSet& ds) { TAEingabeAfterInsert(ds); };
    BindErrorEvents(TAEingabe);
    BindStateChange(TAEingabe);
    SREingabe = NamedSource(this, "SREingabe", TAEingabe);

    // The parties of the property with their customer and person. LocatePartei searches here, and
    // GetRechnungKunde takes the customer number for an invoice from the row found.
    TAPartei = NamedDataSet(
        this, "TAPartei",
        QStringLiteral(
            "SELECT W.ID, W.LfdNr, W.WgsNr, W.Stiege, W.Geschoss, W.Kunde, W.Person, "
            "u_Str2Name(P.Titel, P.Vorname, P.Name1) TitelName FROM Partei W LEFT JOIN Person P ON "
            "W.Person=P.ID WHERE W.Objekt=:NUMMER"));
    TAPartei->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)
        ->SetSize(270);
    TAPartei->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(&ds, "Anzeige", NamedText(ds, "WGSNR") + QStringLiteral(": ") + NamedText(ds, "TITELNAME"));
    };
    TAPartei->SetDataSource(MSMaster);
    SRPartei = NamedSource(this, "SRPartei", TAPartei);
    SRInput = NamedSource(this, "SRInput");
    SRInput->SetAutoOpen(false);

    // Appliances and flues come from two tables, so an ID alone does not tell which record is
    // meant. ART carries the difference, and Bez combines it with the designation, as in "Fst-3"
    // or "Rfg-3". Flues have no party, hence the typed Null that keeps both halves of the union
    // alike.
    TAFeuer = NamedDataSet(
        this, "TAFeuer",
        QStringLiteral("SELECT ID, Bezeichnung, Typbezeichnung, ParteiID, 'Fst' ART FROM "
                       "Feuerstaette WHERE Objekt=:NUMMER UNION ALL SELECT ID, Bezeichnung, "
                       "Typbezeichnung, CAST(NULL AS INTEGER) ParteiID, 'Rfg' ART FROM Rauchfang "
                       "WHERE Objekt=:NUMMER"));
    TAFeuer->AddField<data::StringField>(QStringLiteral("Bez"), data::FieldKind::Calculated)->SetSize(20);
    TAFeuer->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(&ds, "Bez", NamedText(ds, "ART") + u'-' + NamedText(ds, "BEZEICHNUNG"));
    };
    SRFeuer = NamedSource(this, "SRFeuer", TAFeuer);

    // The procedure records a completion for a task, an appointment or both; MarkDone fills it.
    // The statements that follow work directly on TERMINERLEDIGT and TERMIN and do not touch the
    // open lists, so their callers read the lists again.
    SPEvidenzEintragen =
        NamedQuery(this, "SPEvidenzEintragen",
                   QStringLiteral("EXECUTE PROCEDURE SetTerminErledigt (:AUFGABENID, :TERMINID, "
                                  ":ERLEDIGTAM, :ERLEDIGTVON, :ZEIT, :STATUSID)"));
    SPUpdErledigt =
        NamedQuery(this, "SPUpdErledigt",
                   QStringLiteral("UPDATE TERMINERLEDIGT SET DATUM=:DATUM, MITARBEITER=:MITARBEITER, "
                                  "ZEIT=:ZEIT, STATUSID=:STATUSID WHERE ID=:ID"));
    SPNichtErledigt =
        NamedQuery(this, "SPNichtErledigt", QStringLiteral("DELETE FROM TerminErledigt WHERE ID=:ID;"));
    SPTerminDelete =
        NamedQuery(this, "SPTerminDelete", QStringLiteral("DELETE FROM Termin WHERE ID=:TerminID;"));
    SPTerminInsert = NamedQuery(
        this, "SPTerminInsert",
        QStringLiteral(
            "INSERT INTO TERMIN (ID, DATUM, OBJEKT, MITARBEITER, TERMINTYP, BEZEICHNUNG, TEXT, ZEIT, "
            "REFERENZID, VONZEIT, BISZEIT, JAHR, PARTEIID, REFERENZ, AUFGABENID) VALUES (:ID, :DATUM, "
            ":OBJEKT, :MITARBEITER, :TERMINTYP, :BEZEICHNUNG, :TEXT, :ZEIT, :REFERENZID, :VONZEIT, "
            ":BISZEIT, :JAHR, :PARTEIID, :REFERENZ, :AUFGABENID)"));
    SPTerminEdit =
        NamedQuery(this, "SPTerminEdit",
                   QStringLiteral("UPDATE TERMIN SET DATUM=:DATUM, MITARBEITER=:MITARBEITER, ZEIT=:ZEIT, "
                                  "VONZEIT=:VONZEIT, BISZEIT=:BISZEIT WHERE ID=:ID"));
    SPRemoveLock = NamedQuery(this, "SPRemoveLock",
                              QStringLiteral("UPDATE TerminErledigt SET LOCKED='N' WHERE ID=:ERLEDIGTID"));
    // Customer and occupant of the property, for a module without the property window's data set.
    m_objektKunde = NamedQuery(this, "SPObjektKunde",
                               QStringLiteral("SELECT KUNDE, BEWOHNER PID FROM OBJEKT WHERE NUMMER=:NUMMER"));

    // The dialog needs the widgets of a running program; a module made without them builds it on use.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) ArbeitEintragenDialog();
}

TDMEvidenzen::~TDMEvidenzen()
{
    // The dialog was created without passing it an owner, so the module has to delete it. If it
    // was never built, the pointer is null and delete does nothing.
    delete m_dialog;
}

// Lists that can be edited and the direct statements share one transaction, so a list sees what a
// statement has just written before anything is committed. An execution module that does not exist
// yet is left out; GetExec hands it the transaction when it is made.
void TDMEvidenzen::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TATermine, TAErledigt, TADurchgefuehrt, TAPartei, TAEingabe})
        ds->SetTransaction(Transaction);
    for (TZPQuery* q : {SPEvidenzEintragen, SPUpdErledigt, SPNichtErledigt, SPTerminDelete, SPTerminInsert,
                        SPTerminEdit, SPRemoveLock, m_objektKunde})
        q->SetTransaction(Transaction);
    if (m_exec) m_exec->SetTransaction(Transaction);
}

// The lists used only for choosing and looking up run in the read transaction and are not touched
// by saving or undoing. TAFeuer belongs here too, although ResolveReferenz reopens it while a row
// is being posted.
void TDMEvidenzen::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyReadTransaction(Transaction);
    for (TZPDataSet* ds : {TAMitarbeiter, TAFeuer, TABearbStatus, TATermintyp})
        ds->SetTransaction(Transaction);
}

// The master's data set is taken over here and not in the constructor, because a descendant may
// set the master module in its own constructor, which runs after this class's.
void TDMEvidenzen::AfterConstruction()
{
    TDMVaterMaster::AfterConstruction();
    SRInput->SetDataSet(MSMaster->DataSet());
    TAFeuer->SetDataSource(SRInput);
}

void TDMEvidenzen::GetNewNummer(QVariant& Nummer)
{
    Nummer = NewID();
}

// The tasks come last. Posting an appointment or completion with a period goes through
// CopyToAufgabe, which changes and posts the task itself; what is then still being edited in
// TAMaster is stored at the end.
void TDMEvidenzen::PostEdits()
{
    TDMVaterMaster::PostEdits();
    for (TZPDataSet* ds : {TATermine, TAErledigt, TAMaster})
        postWennEditiert(ds);
}

// Has to come before a direct statement, since ExecQuery is called on the module's transaction. A
// transaction already running is kept, so several steps stay together until the owner saves or
// undoes them.
void TDMEvidenzen::beginWrite()
{
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
}

// Created on first use. The transaction must be passed on here, because ApplyTransaction may have
// run before the module existed.
TDMExecLeistungZuEvidenz* TDMEvidenzen::GetExec()
{
    if (!m_exec) {
        m_exec = CreateDataModule<TDMExecLeistungZuEvidenz>(this);
        if (Transaction()) m_exec->SetTransaction(Transaction());
    }
    return m_exec;
}

// Built once and reused. Its choice lists are the module's own data sets, so the dialog must not
// outlive them; the destructor deletes it.
TDLGTerminEintragen* TDMEvidenzen::ArbeitEintragenDialog()
{
    if (!m_dialog) {
        m_dialog = TFOVater::CreateForm<TDLGTerminEintragen>();
        m_dialog->SRMitarbeiter->SetDataSet(TAMitarbeiter);
        m_dialog->SRStatus->SetDataSet(TABearbStatus);
    }
    return m_dialog;
}

// Starts work on a property: stores the defaults for new rows, sets :NUMMER in all the lists that
// depend on the property and reads them. The tasks are always opened; appointments and completions
// are read again only if they were open, otherwise SetListKind opens them when needed. An empty
// employee becomes Null, not an empty text.
void TDMEvidenzen::LoadObjekt(const QString& Objekt, const QString& Mitarbeiter, const QDate& Datum)
{
    m_objekt = Objekt;
    m_defaultMitarbeiter = Mitarbeiter.isEmpty() ? QVariant() : QVariant(Mitarbeiter);
    m_defaultDatum = Datum;
    TAMaster->Close();
    for (TZPDataSet* ds : {TAMaster, TATermine, TAErledigt, TAPartei, TAFeuer})
        ds->ParamByName(QStringLiteral("NUMMER")).SetValue(Objekt);
    TAMaster->Open();
    for (TZPDataSet* ds : {TATermine, TAErledigt})
        if (ds->Active()) ReopenDataSet(ds);
    // These lists do not depend on the property, so an open one stays open when the property
    // changes. The parties do depend on it and are read again each time.
    for (TZPDataSet* ds : {TAMitarbeiter, TAEingabe, TATermintyp, TABearbStatus})
        if (!ds->Active()) ds->Open();
    ReopenDataSet(TAPartei);
}

// Defaults for a new row in any of the three lists. In the appointment list MITARBEITER is the
// task's employee; TAMasterBeforePost copies it to TERMINMITARBEITER if the user names nobody
// else.
void TDMEvidenzen::TAMasterAfterInsert(data::DataSet& DataSet)
{
    // The property number the list was read with (from the property window's record when it follows one).
    QVariant objekt = m_objekt;
    if (data::DataSet* master = MSMaster->DataSet();
        master && master->Active() && NamedField(master, "NUMMER"))
        objekt = NamedValue(master, "NUMMER");
    SetNamed(&DataSet, "OBJEKT", objekt);
    SetNamed(&DataSet, "TERMINTYP", m_defaultTermintyp);
    SetNamed(&DataSet, "DATUM", m_defaultDatum);
    SetNamed(&DataSet, "MITARBEITER", m_defaultMitarbeiter);
}

void TDMEvidenzen::TAMasterAfterOpen(data::DataSet& DataSet)
{
    // The database decides which columns a new row needs.
    for (data::Field* f : DataSet.Fields())
        f->SetRequired(false);
    // A choice list without a transaction cannot be read yet and is left closed. The others are
    // opened here because the rows just read refer to them.
    for (TZPDataSet* ds : {TAMitarbeiter, TAPartei, TATermintyp})
        if (!ds->Active() && ds->Transaction()) ds->Open();
}

void TDMEvidenzen::TAEingabeAfterInsert(data::DataSet& DataSet)
{
    SetNamed(&DataSet, "TYP", 46);
}

// The task behind a row: in the task list the row's own ID, in the other two the AUFGABENID, which
// is Null for an appointment or completion without a task.
QVariant TDMEvidenzen::aufgabenKey(const data::DataSet& DataSet) const
{
    return &DataSet == TAMaster ? NamedValue(DataSet, "ID") : NamedValue(DataSet, "AUFGABENID");
}

// Prepares a row of any of the three lists before it is written. For a task it decides whether an
// appointment goes with it; for an appointment or completion with a period it first stores the
// task, because the row needs the task's key. What the AfterPost handlers need is remembered in
// members, as the current rows may have moved by then.
void TDMEvidenzen::TAMasterBeforePost(data::DataSet& DataSet)
{
    const data::DataSetState status = DataSet.State();
    m_letzterStatus = status;
    if (&DataSet == TAMaster) {
        aufgabeBeforePost(DataSet);
    } else if (&DataSet == TATermine) {
        // Forgets the task of an earlier post. If this row has a period, posting the task in
        // CopyToAufgabe sets the member again.
        m_aufgabenID = QVariant();
        if (leer(NamedValue(DataSet, "TERMINMITARBEITER")))
            SetNamed(&DataSet, "TERMINMITARBEITER", NamedValue(DataSet, "MITARBEITER"));
        // A new appointment is its task's appointment: the task must not write another one.
        if (status == data::DataSetState::Insert && NamedIsNull(&DataSet, "TERMINID"))
            SetNamed(&DataSet, "TERMINID", NamedValue(DataSet, "ID"));
        // Only a repeating appointment has a task to keep up to date. With PERIODE 12 the task is
        // created or changed; with 0 or Null, which toInt also turns into 0, tasks are left alone.
        // TERMINID has to be set by now, since it is copied to the task.
        if (NamedValue(DataSet, "PERIODE").toInt() > 0) CopyToAufgabe(DataSet);
        m_terminID = NamedValue(DataSet, "ID");
    } else if (&DataSet == TAErledigt) {
        if (NamedValue(DataSet, "PERIODE").toInt() > 0) CopyToAufgabe(DataSet);
        // A status given later (inspection, defects) stays when the row is edited again.
        if (status == data::DataSetState::Insert || NamedIsNull(&DataSet, "STATUSID"))
            SetNamed(&DataSet, "STATUSID", 101);
        if (!leer(NamedValue(DataSet, "TERMINMITARBEITER")))
            SetNamed(&DataSet, "MITARBEITER", NamedValue(DataSet, "TERMINMITARBEITER"));
        // The completion is tied to the appointment that is current in the appointment list, if
        // that list is open and not empty. Whether the two belong together is checked after the
        // post, in TAErledigtAfterPost.
        m_terminID = TATermine->Active() && !TATermine->IsEmpty() ? NamedValue(TATermine, "ID") : QVariant();
        m_erledigtID = NamedValue(DataSet, "ID");
        data::Field* start = NamedField(DataSet, "STARTZEIT");
        // Runs for new rows and for a changed start. When only other fields of an existing row
        // change, DATUM is left as it is instead of being worked out again from start and
        // duration.
        if (start && !start->IsNull() &&
            (status == data::DataSetState::Insert || data::FieldValueChanged(*start))) {
            // STARTZEIT is a full date and time, or (below one day) a time of day on the row's date; the
            // completion is stored with its end.
            const qint64 minuten = NamedValue(DataSet, "ZEIT").toLongLong();
            QDateTime beginn = start->AsDateTime();
            // A value below 1 holds no date, only a fraction of a day: 0.25 is 06:00, which is
            // then placed on the day in DATUM.
            if (start->AsFloat() < 1)
                beginn = QDateTime(NamedValue(DataSet, "DATUM").toDateTime().date(), beginn.time());
            // With a start at 08:00 and ZEIT 90 the row is stored with 09:30. A Null ZEIT counts
            // as 0, so end and start are the same.
            const QDateTime ende = beginn.addSecs(minuten * 60);
            SetNamed(&DataSet, "DATUMDURCHFUEHRUNG", ende);
            SetNamed(&DataSet, "DATUM", ende);
        }
    }
    // Comes after CopyToAufgabe, so the task may have received the reference still with its
    // prefix. That does no harm to the task: posting it ran through this same method, which
    // resolved the reference there as well.
    ResolveReferenz(DataSet);
    // Posting the task on the way was a post of its own: this row's state decides what follows.
    m_letzterStatus = status;
}

// Completes the period and decides whether storing the task also has to store an appointment. The
// decision and the appointment's values are kept in members, because TAMasterAfterPost carries
// them out once the task itself is written and its key can be referred to.
void TDMEvidenzen::aufgabeBeforePost(data::DataSet& DataSet)
{
    // A task without a period takes the default of its type. If the type is not found, the period
    // stays empty.
    if (leer(NamedValue(DataSet, "PERIODE"))) {
        if (!TATermintyp->Active()) TATermintyp->Open();
        if (TATermintyp->Locate(QStringLiteral("ID"), NamedValue(DataSet, "TERMINTYP")))
            SetNamed(&DataSet, "PERIODE", NamedValue(TATermintyp, "DEFAULTPERIODE"));
    }
    m_writeTermin = false;
    const QVariant naechstes = NamedValue(DataSet, "NAECHSTESDATUM");
    // Without a next date no appointment is written. A new task with a next date always writes
    // one; an existing task does so only when one of the five scheduling fields changed. Editing
    // just its TEXT leaves the appointment alone, while moving VONZEIT updates it.
    if (!naechstes.isNull()) {
        if (DataSet.State() == data::DataSetState::Insert) {
            m_writeTermin = true;
        } else {
            for (const char* name : {"NAECHSTESDATUM", "VONZEIT", "BISZEIT", "ZEIT", "TERMINMITARBEITER"}) {
                const data::Field* f = NamedField(DataSet, name);
                if (f && f->OldValue() != f->Value()) {
                    m_writeTermin = true;
                    break;
                }
            }
        }
    }
    if (m_writeTermin) {
        m_terminDatum = naechstes;
        m_terminVonzeit = NamedValue(DataSet, "VONZEIT");
        m_terminBiszeit = NamedValue(DataSet, "BISZEIT");
        m_terminMitarbeiter = NamedValue(DataSet, "TERMINMITARBEITER");
        m_terminZeit = NamedValue(DataSet, "ZEIT");
    }
    // The task's key, which a new appointment is stored with in its AUFGABENID.
    m_aufgabenID = NamedValue(DataSet, "ID");
}

// Carries an appointment or completion with a period over into its task, creating the task if
// there is none, and writes the task's key back into the row. The post of TAMaster runs the full
// task handling, including a possible appointment and a new reading of the list.
void TDMEvidenzen::CopyToAufgabe(data::DataSet& DataSet)
{
    if (!TAMaster->Active()) TAMaster->Open();
    // An edit still open in the task list is stored first, since the search that follows leaves
    // its row.
    postWennEditiert(TAMaster);
    const QVariant aufgabe = NamedValue(DataSet, "AUFGABENID");
    if (aufgabe.isNull() || !TAMaster->Locate(QStringLiteral("ID"), aufgabe))
        TAMaster->Append();
    else
        TAMaster->Edit();
    // Columns are matched by name, so a column is carried over when both lists have it, including
    // TERMINID and the scheduling fields. Calculated and lookup fields are passed over because
    // they have no stored value of their own.
    for (data::Field* ziel : TAMaster->Fields()) {
        if (ziel->Calculated() || ziel->Lookup()) continue;
        // ID must not be copied: in the source row it is the key of the appointment or completion,
        // not of the task.
        if (ziel->FieldName().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) continue;
        if (const data::Field* quelle = DataSet.FindField(ziel->FieldName()); quelle && !quelle->Calculated())
            ziel->SetValue(quelle->Value());
    }
    // If the row names a task that the list does not contain, the newly appended task takes
    // exactly that key, so the reference in the row stays valid. Without a named task the key
    // given on Append stays.
    if (aufgabe.toLongLong() > 0) SetNamed(TAMaster, "ID", aufgabe);
    TAMaster->Post();
    // Posting may have read the task list again, but RefreshAufgaben returns to the same task, so
    // the key read here is the one just stored.
    SetNamed(&DataSet, "AUFGABENID", NamedValue(TAMaster, "ID"));
}

// Turns a chosen "Fst-3" into REFERENZ "3" plus the key of that appliance in REFERENZID. A text
// without one of the two prefixes is left alone, so a row that was resolved before passes through
// unchanged when it is posted again.
void TDMEvidenzen::ResolveReferenz(data::DataSet& DataSet)
{
    // The choice list offers flues and appliances as "Rfg-<designation>" and "Fst-<designation>"; the row
    // keeps the plain designation and the record's key.
    const QString referenz = NamedText(DataSet, "REFERENZ");
    const bool feuerstaette = referenz.startsWith(QLatin1String("Fst"));
    if (!feuerstaette && !referenz.startsWith(QLatin1String("Rfg"))) return;
    // Read anew for the property of this very row, which need not be the one the list was last
    // opened for.
    TAFeuer->Close();
    TAFeuer->ParamByName(QStringLiteral("NUMMER")).SetValue(NamedValue(DataSet, "OBJEKT"));
    TAFeuer->Open();
    // A reference that is not among the property's flues and appliances stays as it was typed, and
    // REFERENZID keeps its value.
    if (!TAFeuer->Locate(QStringLiteral("Bez"), referenz)) return;
    SetNamed(&DataSet, "REFERENZID", NamedValue(TAFeuer, "ID"));
    SetNamed(&DataSet, "REFERENZ", NamedValue(TAFeuer, "BEZEICHNUNG"));
    // An appliance belongs to a party, which the row takes over, even when it is Null. A flue has
    // no party, so choosing one leaves the row's party as it is.
    if (feuerstaette && NamedField(DataSet, "PARTEIID"))
        SetNamed(&DataSet, "PARTEIID", NamedValue(TAFeuer, "PARTEIID"));
}

// Fills the display fields for whichever of the three lists calls. Datum1 and Datum2 have a
// different source in each: due date and completion for a task, appointment and completion for an
// appointment, completion and due date for a completion.
void TDMEvidenzen::TAMasterCalcFields(data::DataSet& DataSet)
{
    const QVariant durchfuehrung = NamedValue(DataSet, "DATUMDURCHFUEHRUNG");
    SetNamed(&DataSet, "EndeDurchfuehrung", durchfuehrung);
    if (&DataSet == TAMaster) {
        SetNamed(&DataSet, "Datum1", NamedValue(DataSet, "FAELLIGBIS"));
        SetNamed(&DataSet, "Datum2", durchfuehrung);
    } else if (&DataSet == TATermine) {
        SetNamed(&DataSet, "Datum1", NamedValue(DataSet, "DATUM"));
        const data::Field* f = NamedField(DataSet, "DATUMDURCHFUEHRUNG");
        // A completion date whose numeric value is below 100 is treated like none, so Datum2 stays
        // Null.
        SetNamed(&DataSet, "Datum2", f && !f->IsNull() && f->AsFloat() >= 100 ? durchfuehrung : QVariant());
    } else {
        SetNamed(&DataSet, "Datum1", NamedValue(DataSet, "DATUM"));
        SetNamed(&DataSet, "Datum2", NamedValue(DataSet, "FAELLIGBIS"));
    }
    SetNamed(&DataSet, "BezeichnungPartei",
             (NamedText(DataSet, "BEZEICHNUNG") + u' ' + NamedText(DataSet, "TITELNAME")).trimmed());
    // The order's state as one letter. Without an order it is Null; a paid amount above 0 gives B,
    // whether or not the order is completed; an unpaid order gives A while it has no completion
    // and D once it has one.
    QVariant auftrag;
    if (!NamedIsNull(&DataSet, "AUFTRAGSID")) {
        if (NamedValue(DataSet, "BEZAHLT").toDouble() > 0)
            auftrag = QStringLiteral("B");
        else if (NamedIsNull(&DataSet, "AUFTRAGERLEDIGTID"))
            auftrag = QStringLiteral("A");
        else
            auftrag = QStringLiteral("D");
    }
    SetNamed(&DataSet, "Auftragsstatus", auftrag);
    // The type's colour for done work shows only when DURCHGEFUEHRT is exactly "J"; any other
    // value, including Null, gives the normal colour.
    SetNamed(&DataSet, "AnzeigeFarbe",
             NamedText(DataSet, "DURCHGEFUEHRT") == QLatin1String("J") ? NamedValue(DataSet, "FARBEERLEDIGT")
                                                                       : NamedValue(DataSet, "FARBE"));
}

// Day and employee joined by a comma without a space. With no employee the comma is left out too.
void TDMEvidenzen::TADurchgefuehrtCalcFields(data::DataSet& DataSet)
{
    QString text = NamedValue(DataSet, "DATUM").toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    const QString mitarbeiter = NamedText(DataSet, "MITARBEITER").trimmed();
    if (!mitarbeiter.isEmpty()) text += u',' + mitarbeiter;
    SetNamed(&DataSet, "StrDatum", text);
}

// Second half of aufgabeBeforePost: writes the appointment it decided on. A task without TERMINID
// gets a new appointment, one that has an appointment gets that one changed. Tasks posted by
// CopyToAufgabe come through here as well.
void TDMEvidenzen::TAMasterAfterPost(data::DataSet& DataSet)
{
    if (!m_writeTermin) return;
    // Cleared before anything is written, so that one decision leads to one appointment even if a
    // statement fails.
    m_writeTermin = false;
    const QVariant terminID = NamedValue(DataSet, "TERMINID");
    if (terminID.isNull()) {
        if (m_terminDatum.isNull()) return;
        const int neu = NewID();
        const auto p = [this](const char* name, const QVariant& v) {
            SPTerminInsert->ParamByName(QString::fromLatin1(name)).SetValue(v);
        };
        p("ID", neu);
        p("DATUM", m_terminDatum);
        p("OBJEKT", NamedValue(DataSet, "OBJEKT"));
        p("MITARBEITER", m_terminMitarbeiter);
        p("TERMINTYP", NamedValue(DataSet, "TERMINTYP"));
        p("BEZEICHNUNG", NamedValue(DataSet, "BEZEICHNUNG"));
        p("TEXT", NamedValue(DataSet, "TEXT"));
        p("ZEIT", m_terminZeit);
        p("REFERENZID", NamedValue(DataSet, "REFERENZID"));
        p("VONZEIT", m_terminVonzeit);
        p("BISZEIT", m_terminBiszeit);
        // The year is taken from the appointment's date here, because the task row has no JAHR to
        // copy.
        p("JAHR", m_terminDatum.toDateTime().date().year());
        p("PARTEIID", NamedValue(DataSet, "PARTEIID"));
        p("REFERENZ", NamedValue(DataSet, "REFERENZ"));
        p("AUFGABENID", m_aufgabenID);
        SPTerminInsert->ExecQuery();
        SPTerminInsert->Close();
        // Called after the insert has run, since it is given nothing but the key of the new
        // appointment.
        GetExec()->AuftragZuTermin(neu);
    } else {
        const auto p = [this](const char* name, const QVariant& v) {
            SPTerminEdit->ParamByName(QString::fromLatin1(name)).SetValue(v);
        };
        p("ID", terminID);
        p("DATUM", m_terminDatum);
        p("MITARBEITER", m_terminMitarbeiter);
        p("ZEIT", m_terminZeit);
        p("VONZEIT", m_terminVonzeit);
        p("BISZEIT", m_terminBiszeit);
        SPTerminEdit->ExecQuery();
        SPTerminEdit->Close();
    }
    SetNotifyCommit(true);
    SetModified(true);
    // The task now shows the appointment it has (its key, date and times).
    RefreshAufgaben();
}

// Only a new appointment is passed on for an order; a changed one was passed on when it was new.
// m_terminID is the key TAMasterBeforePost noted for this row. The state is then reset, so it
// cannot be mistaken for that of a later post.
void TDMEvidenzen::TATermineAfterPost(data::DataSet& DataSet)
{
    Q_UNUSED(DataSet);
    if (m_letzterStatus == data::DataSetState::Insert) GetExec()->AuftragZuTermin(m_terminID);
    m_letzterStatus = data::DataSetState::Browse;
}

// Marks the appointment noted before the post as done by this completion. Nothing happens when the
// appointment list was closed or empty at that time, since m_terminID is then Null, or when the
// appointment can no longer be found.
void TDMEvidenzen::TAErledigtAfterPost(data::DataSet& DataSet)
{
    m_letzterStatus = data::DataSetState::Browse;
    if (!TATermine->Active()) TATermine->Open();
    if (m_erledigtID.isNull() || m_terminID.isNull()) return;
    if (!TATermine->Locate(QStringLiteral("ID"), m_terminID)) return;
    // Only an open appointment of the completion's task (or, without a task, of its type) becomes done by
    // it: the appointment list's row may belong to something else entirely.
    if (!NamedIsNull(TATermine, "ERLEDIGTID")) return;
    const QVariant aufgabe = NamedValue(DataSet, "AUFGABENID");
    // With a task, the appointment must belong to the same one. Without a task, the same type is
    // enough.
    const bool passt = aufgabe.isNull()
                           ? NamedValue(TATermine, "TERMINTYP") == NamedValue(DataSet, "TERMINTYP")
                           : NamedValue(TATermine, "AUFGABENID") == aufgabe;
    if (!passt) return;
    // This is an ordinary post of the appointment list, so its handlers run. The state they note
    // is Edit, and TATermineAfterPost therefore asks for no order.
    TATermine->Edit();
    SetNamed(TATermine, "ERLEDIGTID", m_erledigtID);
    TATermine->Post();
    m_erledigtID = QVariant();
}

// A closed list is simply opened. Otherwise the current task is found again by its key; if it is
// gone, the list stays where opening left it.
void TDMEvidenzen::RefreshAufgaben()
{
    // The database computes the task's state anew: read the list again and stay on the task.
    const QVariant id = TAMaster->Active() ? NamedValue(TAMaster, "ID") : QVariant();
    TAMaster->Close();
    TAMaster->Open();
    if (!id.isNull()) TAMaster->Locate(QStringLiteral("ID"), id);
}

// Lists that are closed stay closed, and each open one returns to its own row. The completions of
// the current row are read last, because they depend on where the lists stand.
void TDMEvidenzen::RefreshListen()
{
    for (TZPDataSet* ds : {TAMaster, TATermine, TAErledigt}) {
        if (!ds->Active()) continue;
        const QVariant id = NamedValue(ds, "ID");
        ds->Close();
        ds->Open();
        if (!id.isNull()) ds->Locate(QStringLiteral("ID"), id);
    }
    if (TADurchgefuehrt->Active()) ReopenDataSet(TADurchgefuehrt);
}

// Asks for employee, time, duration and status in the dialog and records the work for the current
// row of the chosen list. NewCompletion leads to MarkDone, otherwise the existing completion is
// changed by UpdateDone. If the type has a tariff, a new completion can also book a service line.
void TDMEvidenzen::EnterWork(bool NewCompletion)
{
    TZPDataSet* liste = m_liste;
    // An open edit is stored before the dialog reads the row, and it stays stored even if the
    // dialog is then cancelled.
    postWennEditiert(liste);
    TDLGTerminEintragen* dlg = ArbeitEintragenDialog();
    dlg->EDDatum->setFocus();
    dlg->SetMinuten(NamedValue(liste, "ZEIT").toInt(), true);
    dlg->SetStatusSichtbar(true);
    if (!TABearbStatus->Active()) TABearbStatus->Open();
    // The dialog starts with status 101, the same one a new completion gets in TAMasterBeforePost.
    // If the status list lacks it, the field starts empty.
    dlg->EDStatus->SetText(
        TABearbStatus->Locate(QStringLiteral("ID"), 101) ? NamedText(TABearbStatus, "Anzeige") : QString());
    const QVariant tarif = NamedValue(liste, "TARIF");
    // A service is offered only for a new completion of a type with a tariff. Changing an existing
    // completion never books one, which would otherwise be booked twice for the same work.
    const bool leistung = NewCompletion && !leer(tarif);
    dlg->CBLeistung->setChecked(leistung);
    dlg->CBLeistung->setVisible(leistung);
    dlg->LbTarif->setText(leistung ? tarif.toString() : QString());
    dlg->LbTarif->setVisible(leistung);
    if (!dlg->Execute()) return;

    const QString kuerzel = dlg->Mitarbeiter();
    const QVariant mitarbeiter = kuerzel.isEmpty() ? QVariant() : QVariant(kuerzel);
    const QDateTime datum = dlg->GetDatumZeit();
    const int minuten = dlg->EDMinuten->value();
    // The row moves when the lists are read again: what the service line needs is taken first.
    const QVariant partei = NamedValue(liste, "PARTEIID");
    const QString bezeichnung = NamedText(liste, "BEZEICHNUNG");
    if (NewCompletion)
        MarkDone(mitarbeiter, minuten, dlg->Status, datum);
    else
        UpdateDone(mitarbeiter, minuten, dlg->Status, datum);
    if (leistung && dlg->CBLeistung->isChecked()) {
        QString kunde;
        QVariant person;
        objektKunde(kunde, person);
        QString objekt = m_objekt;
        // The property number of an open master record takes precedence over the one from
        // LoadObjekt, just as it does for new rows in TAMasterAfterInsert.
        if (data::DataSet* master = MSMaster->DataSet();
            master && master->Active() && NamedField(master, "NUMMER"))
            objekt = NamedText(master, "NUMMER");
        GetExec()->AddLeistung(objekt, kunde, datum.date(), 20, mitarbeiter, partei, bezeichnung,
                               tarif.toString());
    }
    if (TADurchgefuehrt->Active()) ReopenDataSet(TADurchgefuehrt);
}

// Finds the customer and person of the property. An open master record that has both columns
// answers directly, even if they are empty; otherwise the property is read from the database.
// Answers false, with both arguments unchanged, when the property does not exist.
bool TDMEvidenzen::objektKunde(QString& Kunde, QVariant& Person)
{
    if (data::DataSet* master = MSMaster->DataSet();
        master && master->Active() && NamedField(master, "KUNDE") && NamedField(master, "PID")) {
        Kunde = NamedText(master, "KUNDE").trimmed();
        Person = NamedValue(master, "PID");
        return true;
    }
    // Although it only reads, the query uses the module's transaction, so that has to be running.
    beginWrite();
    m_objektKunde->ParamByName(QStringLiteral("NUMMER")).SetValue(m_objekt);
    m_objektKunde->ExecQuery();
    const bool gefunden = !m_objektKunde->Eof();
    if (gefunden) {
        Kunde = m_objektKunde->FieldByName(QStringLiteral("KUNDE")).AsVariant().toString().trimmed();
        Person = m_objektKunde->FieldByName(QStringLiteral("PID")).AsVariant();
    }
    m_objektKunde->Close();
    return gefunden;
}

// Records the current row as done. If it was last done less than 30 days before the new date, or
// after it, the user is asked: Yes changes the completion already there, No adds another one,
// Cancel leaves everything as it is. A completion 10 days back leads to the question, one 45 days
// back does not.
void TDMEvidenzen::MarkDone(const QVariant& Mitarbeiter, int Minuten, const QVariant& Status,
                            const QDateTime& Datum)
{
    TZPDataSet* liste = m_liste;
    const QVariant bisher = NamedValue(liste, "DATUMDURCHFUEHRUNG");
    // No is the answer when nothing is asked: a new completion is added.
    int antwort = mrNo;
    if (!bisher.isNull() && bisher.toDateTime() > Datum.addDays(-30)) {
        antwort =
            MessageDlg(QStringLiteral("Bisheriger Durchführungstermin: ") +
                           bisher.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy")) +
                           QStringLiteral("\r\nSoll das bisherige Datum geändert werden?\r\n(NEIN = Neues "
                                          "Datum wird angelegt)"),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    }
    // Completions are stored with the end of the work: a start at 08:00 with 45 minutes gives
    // 08:45. The comparison above used the start.
    const QDateTime datum = Minuten > 0 ? Datum.addSecs(qint64(Minuten) * 60) : Datum;
    if (antwort == mrCancel) return;
    if (antwort == mrYes) {
        UpdateDone(Mitarbeiter, Minuten, Status, datum);
        return;
    }
    beginWrite();
    const auto p = [this](const char* name, const QVariant& v) {
        SPEvidenzEintragen->ParamByName(QString::fromLatin1(name)).SetValue(v);
    };
    // The key is Null for an appointment or completion that has no task.
    p("AUFGABENID", aufgabenKey(*liste));
    // Every list carries the appointment's key as TERMINID (the appointment list its own ID).
    p("TERMINID", NamedValue(liste, "TERMINID"));
    p("ERLEDIGTAM", datum);
    p("ERLEDIGTVON", Mitarbeiter);
    p("ZEIT", minutenOderNull(Minuten));
    p("STATUSID", Status);
    SPEvidenzEintragen->ExecQuery();
    SPEvidenzEintragen->Close();
    SetModified(true);
    RefreshListen();
}

// Changes the completion named by ERLEDIGTID in the current row and stores Datum just as it is
// given; MarkDone passes the end of the work. A row without a completion has a Null key, which
// matches no record.
void TDMEvidenzen::UpdateDone(const QVariant& Mitarbeiter, int Minuten, const QVariant& Status,
                              const QDateTime& Datum)
{
    beginWrite();
    SPUpdErledigt->ParamByName(QStringLiteral("ID")).SetValue(NamedValue(m_liste, "ERLEDIGTID"));
    SPUpdErledigt->ParamByName(QStringLiteral("DATUM")).SetValue(Datum);
    SPUpdErledigt->ParamByName(QStringLiteral("MITARBEITER")).SetValue(Mitarbeiter);
    SPUpdErledigt->ParamByName(QStringLiteral("ZEIT")).SetValue(minutenOderNull(Minuten));
    SPUpdErledigt->ParamByName(QStringLiteral("STATUSID")).SetValue(Status);
    SPUpdErledigt->ExecQuery();
    SPUpdErledigt->Close();
    SetModified(true);
    RefreshListen();
}

// Deletes the completion of the current row; the task or appointment is kept. The key is read
// after an open edit has been stored, while the list still stands on the row.
void TDMEvidenzen::MarkNotDone()
{
    postWennEditiert(m_liste);
    beginWrite();
    SPNichtErledigt->ParamByName(QStringLiteral("ID")).SetValue(NamedValue(m_liste, "ERLEDIGTID"));
    SPNichtErledigt->ExecQuery();
    SPNichtErledigt->Close();
    SetModified(true);
    RefreshListen();
}

// Deletes the appointment of the current row, whichever list is shown, without touching the task
// or completion itself. SetNotifyCommit is set in the same way as when a task writes an
// appointment.
void TDMEvidenzen::DeleteTermin()
{
    postWennEditiert(m_liste);
    beginWrite();
    SPTerminDelete->ParamByName(QStringLiteral("TerminID"))
        .SetValue(m_liste == TATermine ? NamedValue(m_liste, "ID") : NamedValue(m_liste, "TERMINID"));
    SPTerminDelete->ExecQuery();
    SPTerminDelete->Close();
    SetNotifyCommit(true);
    SetModified(true);
    RefreshListen();
}

// Finds who an invoice goes to. Without a party that is the property's customer and person; with
// one it is the party's own, and the property's customer is never used in its place. On false
// Kunde is empty, but Person may still hold the property's person, so the answer has to be checked
// first.
bool TDMEvidenzen::GetRechnungKunde(const QVariant& ParteiID, QString& Kunde, int& Person)
{
    QVariant person;
    QString kunde;
    objektKunde(kunde, person);
    Kunde.clear();
    Person = person.toInt();
    if (leer(ParteiID)) {
        Kunde = kunde;
        Person = person.toInt();
        return !Kunde.isEmpty();
    }
    if (!LocatePartei(ParteiID)) return false;
    const QString parteiKunde = NamedText(TAPartei, "KUNDE").trimmed();
    if (parteiKunde.isEmpty()) {
        MessageDlg(
            QStringLiteral("Für diese Partei ist keine Kundennummer definiert!\r\nBitte weisen sie der "
                           "Partei eine Kundennummer zu, damit eine Rechnung erstellt werden kann!"),
            TMsgDlgType::Error, mbOK);
        return false;
    }
    Kunde = parteiKunde;
    Person = NamedValue(TAPartei, "PERSON").toInt();
    return true;
}

// Looks for a task of the same type and party and asks whether the appointment should join it. On
// a match TAMaster is left standing on that task. Answers mrNo without asking when the list is
// closed, no task fits or the type is Null.
int TDMEvidenzen::AskAssignAufgabe(const QVariant& Termintyp, const QVariant& ParteiID)
{
    if (!TAMaster->Active()) return mrNo;
    // A task of the property has no party: Null matches Null here.
    bool gefunden = false;
    TAMaster->First();
    while (!TAMaster->Eof()) {
        const QVariant partei = NamedValue(TAMaster, "PARTEIID");
        // An empty party matches only tasks without a party, and a given party never matches
        // those. The check of Termintyp for Null is needed because toInt would make it 0.
        if (NamedValue(TAMaster, "TERMINTYP").toInt() == Termintyp.toInt() && !Termintyp.isNull() &&
            (leer(ParteiID) ? partei.isNull() : (!partei.isNull() && partei.toInt() == ParteiID.toInt()))) {
            gefunden = true;
            break;
        }
        TAMaster->Next();
    }
    if (!gefunden) return mrNo;
    return MessageDlg(QStringLiteral("Für diesen Termintyp ist bereits eine Aufgabe angelegt. \r\nSoll der "
                                     "Termin dieser Aufgabe zugewiesen werden?"),
                      TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
}

// On success TAPartei stands on the party, and callers read the fields from there. An empty key
// answers false without a search.
bool TDMEvidenzen::LocatePartei(const QVariant& ParteiID)
{
    if (leer(ParteiID)) return false;
    if (!TAPartei->Active()) TAPartei->Open();
    if (TAPartei->Locate(QStringLiteral("ID"), ParteiID)) return true;
    // A party made since the list was read.
    ReopenDataSet(TAPartei);
    return TAPartei->Locate(QStringLiteral("ID"), ParteiID);
}

// Deletes the current row; true when it is gone. A first attempt runs with the lock in place. Only
// if it fails because of a signed appointment is the user asked, the lock removed and the deletion
// tried once more. Other errors are shown and end in false.
bool TDMEvidenzen::DeleteGeschuetzt(data::DataSet* DataSet)
{
    // The lock sits on the completion: a task or appointment row names it in ERLEDIGTID.
    const data::Field* erledigt = NamedField(DataSet, "ERLEDIGTID");
    const QVariant sperre = erledigt ? erledigt->Value() : NamedValue(DataSet, "ID");
    // The handler's German message replaces the exception's text, except when that text names a
    // signed appointment: the code below recognises the protected case by those words and would
    // otherwise miss it.
    const auto fehler = [](const std::exception& e) {
        QString text = QString::fromUtf8(e.what());
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            const QString deutsch = handler->GetMessage();
            if (!deutsch.isEmpty() && !text.contains(QStringLiteral("Unterschriebener Termin")))
                text = deutsch;
        }
        return text;
    };
    try {
        DataSet->Delete();
        return true;
    } catch (const std::exception& e) {
        const QString text = fehler(e);
        if (!text.contains(QStringLiteral("Unterschriebener Termin"))) {
            MessageDlg(text, TMsgDlgType::Error, mbOK);
            return false;
        }
    }
    // Anything but OK, including closing the question, leaves the row and its lock as they are.
    if (MessageDlg(
            QStringLiteral("Unterschriebene Termine sind geschützt !\r\nSoll der Termin wirklich gelöscht "
                           "werden?"),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return false;
    try {
        // Unlocking is a direct statement and needs the running transaction. It comes before the
        // second Delete, which would fail like the first one if the lock were still set.
        beginWrite();
        SPRemoveLock->ParamByName(QStringLiteral("ERLEDIGTID")).SetValue(sperre);
        SPRemoveLock->ExecQuery();
        SPRemoveLock->Close();
        SetModified(true);
        DataSet->Delete();
        return true;
    } catch (const std::exception& e) {
        MessageDlg(fehler(e), TMsgDlgType::Error, mbOK);
        return false;
    }
}

// Chooses the current list: 0 the appointments, 1 the completions, any other value the tasks. The
// filter, the source SRAufgabe and the list of completions are all moved to it, so that entering
// work, deleting and filtering mean the same rows.
void TDMEvidenzen::SetListKind(int Kind)
{
    TZPDataSet* liste = Kind == 0 ? TATermine : Kind == 1 ? TAErledigt : TAMaster;
    // Closed before its source and conditions change, since its parameters would otherwise be
    // taken from a row of the wrong list. It is not opened again here.
    TADurchgefuehrt->Close();
    if (FLTMaster->DataSet() != liste) {
        // The conditions leave the list shown so far and go to the new one.
        FLTMaster->SetActive(false);
        FLTMaster->SetDataSet(liste);
    }
    m_liste = liste;
    SRAufgabe->SetDataSet(liste);
    // Measurements are listed only where the installation keeps them among the tasks.
    FLTMaster->BeginUpdate();
    if (ReadOptionText(24) == QLatin1String("J"))
        FLTMaster->RemoveCondition(QStringLiteral("Termintyp"));
    else
        FLTMaster->SetCondition(QStringLiteral("Termintyp"), QStringLiteral("(T.Termintyp<>3)"), true);
    FLTMaster->EndUpdate();
    // Must match the list SRAufgabe now points to: with AUFGABENID active on the appointment list,
    // :ID would be an appointment's key compared with task keys.
    TADurchgefuehrt->SetConditionActive(QStringLiteral("AUFGABENID"), Kind == 2);
    TADurchgefuehrt->SetConditionActive(QStringLiteral("TERMINID"), Kind != 2);
    FLTMaster->SetActive(true);
    // The list is opened only when a property is known, from LoadObjekt or from an open master
    // record; without one :NUMMER would have no value.
    const bool geladen = !m_objekt.isEmpty() || (MSMaster->DataSet() && MSMaster->DataSet()->Active());
    if (!liste->Active() && liste->Transaction() && geladen) liste->Open();
}

// Lets the base class handle the message first. After saving, the open lists are read again and
// keep their rows; a filter message replaces the party and text conditions.
void TDMEvidenzen::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMVaterMaster::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_AFTER_SAVE:
        RefreshListen();
        break;
    case MSG_LEISTUNG_FILTER: {
        // The value is a list of kind and search value. Both old conditions are removed before the
        // kind is looked at, so an empty or unknown kind simply shows all parties again. OBJEKT
        // keeps the rows that belong to the property and to no party.
        const QVariantList args = Mess.Value.toList();
        const QString art = args.value(0).toString().trimmed().toUpper();
        const QVariant wert = args.value(1);
        FLTMaster->BeginUpdate();
        try {
            FLTMaster->RemoveCondition(QStringLiteral("PARTEIID"));
            FLTMaster->RemoveCondition(QStringLiteral("TEXT"));
            if (art == QLatin1String("PARTEI"))
                FLTMaster->SetEqualCondition(QStringLiteral("PARTEIID"), wert.toString());
            else if (art == QLatin1String("OBJEKT"))
                FLTMaster->SetCondition(QStringLiteral("PARTEIID"), QStringLiteral("PARTEIID IS NULL"), true);
            else if (art == QLatin1String("TEXT"))
                // The value is what the user typed: a literal, never part of the statement.
                FLTMaster->SetCondition(
                    QStringLiteral("TEXT"),
                    QStringLiteral("(BEZEICHNUNG CONTAINING %1)").arg(queries::sqlQuoted(wert.toString())),
                    true);
        } catch (...) {
            // BeginUpdate has to be matched even on an error, or the filter would stay in its
            // updating state.
            FLTMaster->EndUpdate();
            throw;
        }
        FLTMaster->EndUpdate();
        FLTMaster->SetActive(true);
        break;
    }
    case MSG_TERMINE_RELOADED:
        for (TZPDataSet* ds : {TAMaster, TATermine, TAErledigt})
            if (ds->Active()) ReopenDataSet(ds);
        break;
    default:
        break;
    }
}

// The variant for the property window: its selects add the party's staircase, floor and flat
// number. They replace the base class's statements before a list is opened.
TDMEvidenzenObjekt::TDMEvidenzenObjekt(QObject* owner) : TDMEvidenzen(owner)
{
    setObjectName(QStringLiteral("DMEvidenzenObjekt"));
    TAMaster->SetSelectSQL(aufgabenSelect(true));
    TATermine->SetSelectSQL(termineSelect(true));
    TAErledigt->SetSelectSQL(erledigtSelect(true));
    // A completion added directly in this list starts with the present date and time.
    TADurchgefuehrt->OnNewRecord = [](data::DataSet& ds) {
        SetNamed(&ds, "DATUM", QDateTime::currentDateTime());
    };
    // Inside the property window the lists follow the window's property.
    if (owner && owner->inherits("TDMObjektEingabe"))
        if (auto* eingabe = qobject_cast<TDMModuleVater*>(owner)) SetMasterModule(eingabe);
    SPUpdTerminStatus =
        NamedQuery(this, "SPUpdTerminStatus",
                   QStringLiteral("EXECUTE PROCEDURE SET_TerminInfo(:ID, :StatusID, :MangelStatus, "
                                  ":Info);"));
    SPSetRechnung =
        NamedQuery(this, "SPSetRechnung",
                   QStringLiteral("UPDATE TERMINERLEDIGT SET RECHID=:RECHID, RECHSTAT='1' WHERE ID=:ID"));
}

TDMEvidenzenObjekt::~TDMEvidenzenObjekt() = default;

// The two statements of this class are unknown to the base class and need the transaction as well.
void TDMEvidenzenObjekt::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMEvidenzen::ApplyTransaction(Transaction);
    SPUpdTerminStatus->SetTransaction(Transaction);
    SPSetRechnung->SetTransaction(Transaction);
}

// The status the defects take when a completion gets a status: 12 gives 2, 107 gives 4 and 108
// gives 6. Others, such as 101, give Null, so no defect status is passed on.
QVariant MangelStatusZu(int StatusID)
{
    if (StatusID >= 10 && StatusID <= 19) return StatusID - 10;
    if (StatusID == 107) return 4;
    if (StatusID == 108) return 6;
    return QVariant();
}

// Sets the status of a completion together with that of its defects through one procedure call.
// The open lists are not read again here, so they show the old status until they are refreshed.
void TDMEvidenzenObjekt::SetTerminStatus(int ID, int StatusID)
{
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
    SPUpdTerminStatus->ParamByName(QStringLiteral("ID")).SetValue(ID);
    SPUpdTerminStatus->ParamByName(QStringLiteral("StatusID")).SetValue(StatusID);
    SPUpdTerminStatus->ParamByName(QStringLiteral("MangelStatus")).SetValue(MangelStatusZu(StatusID));
    SPUpdTerminStatus->ParamByName(QStringLiteral("Info")).SetValue(QVariant());
    SPUpdTerminStatus->ExecQuery();
    SPUpdTerminStatus->Close();
    SetModified(true);
}

// Null arguments become empty texts; the other overload then turns an empty employee back into
// Null.
void TDMEvidenzen::LoadObjekt(const QVariant& Objekt, const QVariant& Mitarbeiter, const QDate& Datum)
{
    LoadObjekt(Objekt.toString(), Mitarbeiter.toString(), Datum);
}

// The type new rows start with in TAMasterAfterInsert; Null stands for type 5. Rows that already
// exist are not changed.
void TDMEvidenzen::SetTermintyp(const QVariant& Termintyp)
{
    m_defaultTermintyp = Termintyp.isNull() ? 5 : Termintyp.toInt();
}

// Hands out the result of CurrentList(), the same data set DeleteEvidenz deletes from.
data::DataSet* TDMEvidenzenObjekt::Aufgaben()
{
    return CurrentList();
}

void TDMEvidenzenObjekt::ReopenAufgaben()
{
    RefreshListen();
}

// The answer can be dropped, because DeleteGeschuetzt shows errors and asks its question itself.
void TDMEvidenzenObjekt::DeleteEvidenz()
{
    DeleteGeschuetzt(CurrentList());
}

// Gives out the module's own list standing on the party, or a null pointer when it is not found.
// The next search moves the same list, so values have to be read before that.
data::DataSet* TDMEvidenzenObjekt::LocatePartei(const QVariant& ParteiID)
{
    return TDMEvidenzen::LocatePartei(ParteiID) ? TAPartei : nullptr;
}

// A selected attachment of kind 6 moves the completion list to the record named in the second
// value. Shorter lists of values and other kinds are ignored, as is the message while the
// completions are closed.
void TDMEvidenzenObjekt::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMEvidenzen::ZPSoruceMessage(Mess);
    if (Mess.Msg != MSG_ANLAGE_SELECT) return;
    const QVariantList args = Mess.Value.toList();
    if (args.size() >= 2 && args.at(0).toInt() == 6 && TAErledigt->Active())
        TAErledigt->Locate(QStringLiteral("ID"), args.at(1));
}

// A Null key becomes 0 on the way to SetTerminStatus.
void TDMEvidenzenObjekt::SetStatus(const QVariant& ErledigtID, int Status)
{
    SetTerminStatus(ErledigtID.toInt(), Status);
}

// Notes the invoice on the completion and sets RECHSTAT to '1' in the same statement, so the two
// change together. As with the status, the lists are not read again here.
void TDMEvidenzenObjekt::SetRechnung(const QVariant& ErledigtID, const QVariant& RechnungID)
{
    if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
    SPSetRechnung->ParamByName(QStringLiteral("ID")).SetValue(ErledigtID);
    SPSetRechnung->ParamByName(QStringLiteral("RECHID")).SetValue(RechnungID);
    SPSetRechnung->ExecQuery();
    SPSetRechnung->Close();
    SetModified(true);
}
