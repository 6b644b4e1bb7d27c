/*
 * Keeps the service items (TALeistung) and appointments (TATermine) of the property row TAMaster
 * stands on, for the working year, and passes billing, appointment, capping and price work to
 * neighbour modules created by name. The constructor wires statements and handlers,
 * AfterConstruction binds filters and order, and the options that follow reshape both. A new item
 * runs through BeforeInsert, AfterInsert, PreparePost, BeforePost and AfterPost, which hand each
 * other m_letzteLfdNr, m_eingefuegt and m_schemaGeaendert. Work per month is positional: KEHRUNG
 * and MITARBEITER hold one character for each month, PLANTAG and KEHRTAG one '+'-separated "ddmm"
 * entry. Operations that run a procedure directly must post pending rows first, set the modified
 * mark and read the affected rows again.
 */
#include "customers/objects/DatenObjektLeistung.h"

#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/RecordRoutines.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMFIBVater.h"
#include "foundation/prices/IPreisEngine.h"
#include "foundation/prices/Leistungsfilter.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"

#include <QLocale>
#include <QRegularExpression>
#include <memory>

namespace {

// The schedule without work: one 'F' for each of the twelve months. New items start with it, and
// TALeistungAfterPost compares it with olKehrung, so it has to stay exactly as long as the text
// olKehrung returns.
const QString kLeer = QStringLiteral("FFFFFFFFFFFF");

// The columns of a service item; "[STK]" is the quantity column (the sum of a group when grouped) and
// "[GRUPPE]" the grouping columns.
const QString kLeistungSpalten = QStringLiteral(
    "L.KBID, L.PLANLEISTUNG, L.OBJEKT, L.KUNDE, L.TARIF, L.JAHRESPLANKEHRUNG, L.JAHR, [STK] AS STK, L.GM, "
    "L.ZUSCHLAG, L.PAUSCHALE, L.GEBZUSCHLAG, L.KEHRUNG, L.KEHRUNGPLAN, L.PARTEIID, L.RAUCHFANG, L.FEUERSTAETTE, "
    "L.AKTIVIERT, L.JAHRESMODUS, L.JAHRNEXT, L.EXTRA, OJR.VONMONAT, OJR.ABRMONAT, OJR.OBJGEBMONAT, L.ABRSTATUS, "
    "L.ABREXTRA, O.ALIQUOT, O.JAHRESABSCHLUSS, O.PAUSCHALBETRAG, O.ROUTE, O.MITARBEITER AS OBJMITARBEITER, "
    "L.MITARBEITER, L.PLANTAG, L.KEHRTAG, L.VERSUCHE, L.KEHRINFO, L.ZUSATZINFO, L.LFDNR, L.ERSCHWERNIS, "
    "L.BRENNSTOFF, L.TEXT, L.KURZTEXT, L.TEXTFELD1, L.TEXTFELD2, L.TEXTFELD3, L.GRUPPE, L.RECHNUNGSTEXT, "
    "L.BEZEICHNUNG, L.ANMERKUNG, L.VERBERGEN, L.GELOESCHT, f_GetAnzahlKehrungen(L.KEHRUNG) AS ANZAHLKEHRUNGEN, "
    "L.SORTFANG, L.SORTFEUER, W.WGSNR, W.STIEGE, W.GESCHOSS, W.KUNDE AS PARTEIKUNDE, W.SORTWGSNR, W.LFDNR AS WH, "
    "T.GRUPPENTEXT AS TG_BEZEICHNUNG, T.TARIFTYP, KN.UST_PROZ, [GRUPPE]");

// The joins of a service item; an item whose tariff or account is missing stays visible.
const QString kLeistungJoins = QStringLiteral(
    "JOIN OBJEKT_JAHR O ON O.OBJEKT = L.OBJEKT AND O.JAHR = L.JAHR "
    "LEFT JOIN OBJEKT_JAHR_RECH OJR ON OJR.OBJEKT = L.OBJEKT AND OJR.JAHR = L.JAHR "
    "LEFT JOIN PARTEI W ON W.ID = L.PARTEIID LEFT JOIN TARIF T ON T.TARIFNR = L.TARIF "
    "LEFT JOIN KONTONAME KN ON KN.ID = T.KONTONAME ");

// The order matters: the names become positional arguments of the insert and update procedures, so
// each must stand where the procedure declares it. One list serves all three procedures; a name
// added here changes the call of each of them.
const char* const kLeistungParams[] = {
    "OBJEKT", "RAUCHFANG", "FEUERSTAETTE", "KUNDE", "PARTEIID", "AKTIVIERT", "JAHRESMODUS", "JAHRNEXT",
    "KEHRUNGPLAN", "KBID", "TARIF", "JAHR", "STK", "GM", "ZUSCHLAG", "GEBZUSCHLAG", "PAUSCHALE", "KEHRUNG",
    "KEHRINFO", "MITARBEITER", "PLANTAG", "KEHRTAG", "VERSUCHE", "LFDNR", "ERSCHWERNIS", "BRENNSTOFF", "TEXT",
    "RECHNUNGSTEXT", "BEZEICHNUNG", "EXTRA", "ZUSATZINFO", "KURZTEXT", "TEXTFELD1", "TEXTFELD2", "TEXTFELD3",
    "GRUPPE", "ANMERKUNG", "VERBERGEN"};

// Turns the list into a call such as "EXECUTE PROCEDURE Insert_Leistung1(:OBJEKT, :RAUCHFANG,
// ...)". The closing semicolon of a section is added by olStatementSections, not here.
QString olProcedureCall(const char* name)
{
    QStringList args;
    for (const char* p : kLeistungParams) args << u':' + QString::fromLatin1(p);
    return QStringLiteral("EXECUTE PROCEDURE %1(%2)").arg(QString::fromLatin1(name), args.join(QStringLiteral(", ")));
}

// The statement sections of the service items: level 0 reads the view, a level above 0 the grouped rows
// of VWP_GRUPPELEISTUNG ("[Stufe]" stands for the level).
QStringList olStatementSections()
{
    // Both variants return the same column names, so the fields and handlers work on either. The
    // constants 0 and 1 for level and count are what lets an ungrouped row pass the group check in
    // TALeistungPreparePost.
    const QString einzeln = QString(kLeistungSpalten)
                                .replace(QStringLiteral("[STK]"), QStringLiteral("L.STK"))
                                .replace(QStringLiteral("[GRUPPE]"), QStringLiteral("0 AS STUFE, 1 AS ANZAHLLEISTUNGEN"));
    // STK is the sum of the group here, while the other item columns come from the one item whose
    // KBID the group row names.
    const QString gruppiert =
        QString(kLeistungSpalten)
            .replace(QStringLiteral("[STK]"), QStringLiteral("G.STKSUMME"))
            .replace(QStringLiteral("[GRUPPE]"), QStringLiteral("G.GRUPPENSTUFE AS STUFE, G.ANZAHL AS ANZAHLLEISTUNGEN"));
    const QString from0 = QStringLiteral("FROM VW_Leistung L ") + kLeistungJoins;
    // NUMMER is the column of TAMaster that MSLeistung supplies. "[Stufe]" stays in the text until
    // loadLeistungStatements puts the level in.
    const QString from1 =
        QStringLiteral("FROM VWP_GruppeLeistung(:NUMMER, :JAHR, [Stufe]) G JOIN VW_Leistung L ON L.KBID = G.KBID ") +
        kLeistungJoins;
    // The refresh asks for :OBJEKT instead of :NUMMER, because the item's own row carries its
    // property number under that column name.
    const QString refresh1 =
        QStringLiteral("FROM VWP_GruppeLeistung(:OBJEKT, :JAHR, [Stufe]) G JOIN VW_Leistung L ON L.KBID = G.KBID ") +
        kLeistungJoins;
    // The digit at the end of a section name is 0 for ungrouped rows and 1 for every level above.
    // Both updates call the same procedure: a grouped row can be written only while it stands for
    // a single item, so it needs no update of its own. A group is refreshed through the KBID it
    // shows.
    return {QStringLiteral("[Select0]"),
            QStringLiteral("SELECT ") + einzeln + u' ' + from0 + QStringLiteral("WHERE L.OBJEKT = :NUMMER AND L.JAHR = :JAHR;"),
            QStringLiteral("[Select1]"),
            QStringLiteral("SELECT ") + gruppiert + u' ' + from1 + QStringLiteral("WHERE L.OBJEKT = :NUMMER;"),
            QStringLiteral("[Refresh0]"),
            QStringLiteral("SELECT ") + einzeln + u' ' + from0 + QStringLiteral("WHERE L.OBJEKT = :OBJEKT AND L.KBID = :KBID;"),
            QStringLiteral("[Refresh1]"),
            QStringLiteral("SELECT ") + gruppiert + u' ' + refresh1 + QStringLiteral("WHERE G.KBID = :KBID;"),
            QStringLiteral("[Insert0]"),
            olProcedureCall("Insert_Leistung1") + u';',
            QStringLiteral("[Insert1]"),
            olProcedureCall("Insert_GruppeLeistung") + u';',
            QStringLiteral("[Update0]"),
            olProcedureCall("Update_Leistung1") + u';',
            QStringLiteral("[Update1]"),
            olProcedureCall("Update_Leistung1") + u';'};
}

// The property number comes from MSTermine; JAHR and TYP have no source there and are set before
// each open, 1 for planned appointments and 2 for the others.
const QString kTermineSelect = QStringLiteral("SELECT * FROM VWP_KEHRTERMIN(:NUMMER, :JAHR, :TYP)");

// A null data set counts as not being edited, so callers can pass a set without testing it first.
bool olEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

TZPDataSet* olDataSet(QObject* owner, const char* name, const QString& select)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(select);
    ds->SetTag(1);
    return ds;
}

TZPQuery* olQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

// The schedule with twelve months ("F" for the missing ones).
QString olKehrung(const data::DataSet* ds)
{
    // A longer text is cut to twelve characters as well, so at(month - 1) is valid for the months
    // 1 to 12 whatever the row holds, null included. "22" becomes "22FFFFFFFFFF".
    return NamedText(ds, "KEHRUNG").leftJustified(12, QLatin1Char('F'), true);
}

// Month 1 is asked for as field 1. The entry is trimmed so that one made of blanks counts as empty
// where callers test for a missing day.
QString olMonatsfeld(const QString& liste, int monat)
{
    return GetField(liste, QLatin1Char('+'), monat).trimmed();
}

// A "ddmm" field as a date of the year; invalid for anything else.
QDate olTagDatum(const QString& feld, int jahr)
{
    // Four digits are not enough for a date: "1504" in 2024 gives 15 April 2024, while "3102"
    // passes the pattern and still yields an invalid QDate. Callers therefore have to test
    // isValid().
    static const QRegularExpression vierZiffern(QStringLiteral("^\\d{4}$"));
    if (!vierZiffern.match(feld).hasMatch()) return {};
    return QDate(jahr, feld.mid(2, 2).toInt(), feld.left(2).toInt());
}

// The text is brought to twelve characters first, so that a row with a short or empty MITARBEITER
// still has a place for the month: an empty text with code 'A' and month 3 gives two blanks, "A"
// and nine blanks.
QString olMitarbeiterMonat(const QString& mitarbeiter, QChar code, int monat)
{
    return SetMonatsZeichen(mitarbeiter.leftJustified(12, QLatin1Char(' '), true), code, monat);
}

// Runs the step on every row of the data set from the first on; the row and the controls come back
// afterwards, also on failure.
template <class Step> void olJedeZeile(data::DataSet* ds, Step step)
{
    // The step may edit and post the row it is given but must leave the data set on it, since
    // Next() continues from there. A return inside the step skips just that row. The position is
    // restored before the controls come back, so they do not follow the walk.
    TRecordPosition position;
    SaveRecordPosition(ds, position);
    ds->DisableControls();
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) step();
    } catch (...) {
        RestoreRecordPosition(ds, position);
        ds->EnableControls();
        throw;
    }
    RestoreRecordPosition(ds, position);
    ds->EnableControls();
}

// Passes database errors to the global handler for the record and leaves the decision to the
// caller; other exceptions, or a program without a handler, pass without effect. It is for paths
// that bypass the common error events.
void olLog(const std::exception& e, data::DataSet& ds)
{
    if (const auto* fe = dynamic_cast<const fb::Error*>(&e))
        if (IErrorHandler* handler = GlobalErrorHandler()) handler->HandleError(*fe, &ds);
}

} // namespace

// Makes the components and connects their handlers; the service filter and order are bound later,
// in AfterConstruction. The neighbour modules may be missing, which leaves their pointers null, so
// code that uses m_rechnung or m_termine has to test them first.
TDMObjektLeistung::TDMObjektLeistung(QObject* owner) : TDMObjekt(owner)
{
    setObjectName(QStringLiteral("DMObjektLeistung"));

    // Sub-modules of billing and planning, on this module's transactions (ApplyTransaction hands them on).
    m_rechnung = CreateNeighbourModule<IRechnungObjekt>(QStringLiteral("TDMRechnungObjekt"), this);
    // The interface does not offer the master link, so the module behind it is reached by a cast.
    // For a missing neighbour the cast gives null and the step is skipped.
    if (auto* m = dynamic_cast<TDMModuleVater*>(m_rechnung)) m->SetMasterModule(this);
    m_termine = CreateNeighbourModule<ITermine>(QStringLiteral("TDMTermine"), this);
    if (auto* m = dynamic_cast<TDMModuleVater*>(m_termine)) m->SetMasterModule(this);

    // PreisVorschau and PreisVorschauZeitraum turn the same role away, so a change to who may see
    // amounts concerns all three places.
    if (GetRoleNumber() == 3) {
        // Journeymen and technicians see no customer balance: the source stays off for good.
        MSSaldo->SetAutoOpen(false);
        MSSaldo->SetAutoEnableMaster(false);
        MSSaldo->SetActive(false);
    }

    // An entry is listed only while its TYP is one of these five; TAEingabePreparePost sets TYP
    // for entries made under the filter for 80.
    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE WHERE TYP IN (18, 23, 46, 52, 80) ORDER BY WERT"));
    TAEingabe->SetInsertSQL(
        QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP, KENNUNG) VALUES (:ID, :WERT, :TYP, :KENNUNG)"));
    // The statement may change ID itself, so the row has to be found by the value ID had before
    // the edit.
    TAEingabe->SetUpdateSQL(QStringLiteral(
        "UPDATE EINGABE SET ID = :ID, WERT = :WERT, TYP = :TYP, KENNUNG = :KENNUNG WHERE ID = :OLD_ID"));
    TAEingabe->OnPreparePost = [this](data::DataSet& ds) { TAEingabePreparePost(ds); };

    TAObjekt->BeforeEdit = [this](data::DataSet&) { AltesJahrWarnung(); };

    // Service items
    SQLLeistung = new TZPStringContainer(this);
    SQLLeistung->setObjectName(QStringLiteral("SQLLeistung"));
    SQLLeistung->SetStrings(olStatementSections());
    MSLeistung = new TZPDataSource(this);
    MSLeistung->setObjectName(QStringLiteral("MSLeistung"));
    MSLeistung->SetDataSet(TAMaster);
    // The item source starts switched off, so moving through TAMaster does not load items until
    // the source is activated. The source of the appointments is not switched off here.
    MSLeistung->SetActive(false);
    // The select stays empty at this point because it depends on the grouping level;
    // loadLeistungStatements fills in all four statements right after the delete statement is set.
    TALeistung = olDataSet(this, "TALeistung", QString());
    TALeistung->SetDataSource(MSLeistung);
    TALeistung->SetDeleteSQL(QStringLiteral("DELETE FROM Kehrbuch WHERE KBID = :KBID"));
    loadLeistungStatements();
    // Calculated columns have to exist before the set opens. TALeistungCalcFields fills them;
    // neither is part of a statement.
    for (const char* name : {"AnzLfdNr", "Schema"})
        TALeistung->AddField<data::StringField>(QString::fromLatin1(name), data::FieldKind::Calculated)->SetSize(40);
    TALeistung->BeforeOpen = [this](data::DataSet& ds) { TALeistungBeforeOpen(ds); };
    TALeistung->AfterOpen = [this](data::DataSet&) { bindLeistungFields(); };
    TALeistung->BeforeInsert = [this](data::DataSet& ds) { TALeistungBeforeInsert(ds); };
    TALeistung->AfterInsert = [this](data::DataSet& ds) { TALeistungAfterInsert(ds); };
    TALeistung->BeforeEdit = [this](data::DataSet&) { AltesJahrWarnung(); };
    TALeistung->OnPreparePost = [this](data::DataSet& ds) { TALeistungPreparePost(ds); };
    TALeistung->BeforePost = [this](data::DataSet& ds) { TALeistungBeforePost(ds); };
    TALeistung->AfterPost = [this](data::DataSet& ds) { TALeistungAfterPost(ds); };
    TALeistung->OnCalcFields = [this](data::DataSet& ds) { TALeistungCalcFields(ds); };
    BindStateChange(TALeistung);
    TALeistung->OnPostError = [this](data::DataSet& ds, const std::exception& e, data::DataAction& action) {
        TALeistungPostError(ds, e, action);
    };
    // Every refusal of the database (billed item) gets the item's own text; a lost connection or a lock
    // takes the common way.
    TALeistung->OnDeleteError = [this](data::DataSet& ds, const std::exception& e, data::DataAction& action) {
        // Anything that is not a database error also takes the common way, since the item's own
        // text would be wrong for it.
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        if (!fe || fe->isConnectionLost() || fe->isLockConflict()) {
            OnDeleteError(ds, e, action);
            return;
        }
        // The common handler is bypassed here, so the error is recorded explicitly. Action is set
        // before the call because RaiseDeleteError leaves by an exception for the service items;
        // -1 says that no constraint number is known.
        olLog(e, ds);
        action = data::DataAction::Abort;
        RaiseDeleteError(ds, -1, action);
    };

    FLTLeistung = new TZPFilter(this);
    FLTLeistung->setObjectName(QStringLiteral("FLTLeistung"));
    ORDLeistung = new TZPOrder(this);
    ORDLeistung->setObjectName(QStringLiteral("ORDLeistung"));

    // Only activated tariffs meant for services are listed. An item with any other tariff is not
    // found by TALeistungTARIFChange and keeps its values.
    TATarif = olDataSet(this, "TATarif",
                        QStringLiteral("SELECT TARIFNR, GRUPPENTEXT, NAME, KEHRSCHEMA, JAHRESMODUS, EXTRA, BRENNSTOFF "
                                       "FROM TARIF WHERE AKTIVIERT = 'J' AND FUERLEISTUNG = 'J' ORDER BY TARIFNR"));
    TABrennstoff = olDataSet(this, "TABrennstoff", QStringLiteral("SELECT KENNUNG, TEXT FROM BRENNSTOFF ORDER BY KENNUNG"));
    TAErschwernis =
        olDataSet(this, "TAErschwernis", QStringLiteral("SELECT KENNUNG, TEXT FROM ERSCHWERNIS ORDER BY KENNUNG"));

    SPAbrMonat = olQuery(this, "SPAbrMonat", QStringLiteral("EXECUTE PROCEDURE CHANGE_ABRMONAT(:Objekt, :Jahr, :AbrMonat)"));
    SPObjGebMon = olQuery(this, "SPObjGebMon",
                          QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET OBJGEBMONAT = :OBJGEBMON WHERE OBJEKT = :OBJEKT "
                                         "AND JAHR = :JAHR"));
    SPAbrMonateAkt = olQuery(this, "SPAbrMonateAkt", QStringLiteral("EXECUTE PROCEDURE ABRSTATUS_ANPASSEN (:Objekt, :Jahr)"));
    SPAbrStatusSetzen =
        olQuery(this, "SPAbrStatusSetzen", QStringLiteral("EXECUTE PROCEDURE ABRSTATUS_Setzen (:Objekt, :Jahr)"));

    // Appointments
    MSTermine = new TZPDataSource(this);
    MSTermine->setObjectName(QStringLiteral("MSTermine"));
    MSTermine->SetDataSet(TAMaster);
    TATermine = olDataSet(this, "TATermine", kTermineSelect);
    TATermine->SetDataSource(MSTermine);
    TATermine->SetUpdateSQL(QStringLiteral(
        "EXECUTE PROCEDURE Change_Kehrtermin1(:ID, :Datum, :VONZEIT, :BISZEIT, :Mitarbeiter, :Text, :HK)"));
    // What goes is the completion record, found by ErledigtID and not by the appointment's ID.
    // That is why DeleteTermin does nothing while planned appointments are shown.
    TATermine->SetDeleteSQL(QStringLiteral("DELETE FROM TerminErledigt WHERE ID = :ErledigtID"));
    TATermine->SetRefreshSQL(QStringLiteral("SELECT * FROM VWP_KEHRTERMIN(:OBJEKT, :RJAHR, :RTYP) WHERE ID = :ID"));
    TATermine->AddField<data::StringField>(QStringLiteral("StrDatum"), data::FieldKind::Calculated)->SetSize(60);
    TATermine->BeforeOpen = [this](data::DataSet&) {
        // Set on each open, so after a change of the working year or of m_geplant it is enough to
        // close and open the set.
        TATermine->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
        TATermine->ParamByName(QStringLiteral("TYP")).SetValue(m_geplant ? 1 : 2);
    };
    TATermine->AfterOpen = [this](data::DataSet& ds) {
        // Appointments carry their time of day.
        for (const char* name : {"DATUM", "DATUMDURCHFUEHRUNG", "KEHRDATUM"})
            if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(QString::fromLatin1(name)))) f->SetWithTime(true);
    };
    TATermine->BeforePost = [this](data::DataSet& ds) { TATermineBeforePost(ds); };
    TATermine->OnCalcFields = [this](data::DataSet& ds) { TATermineCalcFields(ds); };
    BindStateChange(TATermine);
    FLTTermine = new TZPFilter(this);
    FLTTermine->setObjectName(QStringLiteral("FLTTermine"));

    // COALESCE keeps the display text alive when one part is missing, because in SQL a null part
    // would make the whole concatenation null: "R1" without a name shows as "R1 - ". The refresh
    // statement has to build ANZEIGE in the same way.
    TARoute = olDataSet(this, "TARoute",
                        QStringLiteral("SELECT ID, KURZBEZEICHNUNG, ROUTENNAME, COALESCE(KURZBEZEICHNUNG, '') || ' - ' || "
                                       "COALESCE(ROUTENNAME, '') AS ANZEIGE, AKTIVIERT FROM ROUTE ORDER BY KURZBEZEICHNUNG"));
    TARoute->SetInsertSQL(QStringLiteral("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, PLANUNGSTYP, KEHRTAG) "
                                         "VALUES (:ID, :KURZBEZEICHNUNG, :ROUTENNAME, 0, 0)"));
    TARoute->SetUpdateSQL(
        QStringLiteral("UPDATE ROUTE SET KURZBEZEICHNUNG = :KURZBEZEICHNUNG, ROUTENNAME = :ROUTENNAME WHERE ID = :ID"));
    TARoute->SetDeleteSQL(QStringLiteral("DELETE FROM ROUTE WHERE ID = :ID"));
    TARoute->SetRefreshSQL(QStringLiteral("SELECT ID, KURZBEZEICHNUNG, ROUTENNAME, COALESCE(KURZBEZEICHNUNG, '') || ' - ' || "
                                          "COALESCE(ROUTENNAME, '') AS ANZEIGE, AKTIVIERT FROM ROUTE WHERE ID = :ID"));
    TARoute->BeforePost = [this](data::DataSet& ds) { TARouteBeforePost(ds); };
    BindGetID(TARoute);
    BindErrorEvents(TARoute);
    BindStateChange(TARoute);

    SPJahreswechsel = olQuery(this, "SPJahreswechsel", QStringLiteral("EXECUTE PROCEDURE AKTUALISIERE_KEHRBUCH (:Objekt, :Jahr)"));
    SPRemoveLock = olQuery(this, "SPRemoveLock", QStringLiteral("UPDATE TERMINERLEDIGT SET LOCKED = 'N' WHERE ID = :ERLEDIGTID"));
    SPChangeKunde = olQuery(this, "SPChangeKunde", QStringLiteral("EXECUTE PROCEDURE Change_Kunde(:OBJEKT, :KUNDEALT, :JAHR)"));
    SPAktiviereObjekt = olQuery(this, "SPAktiviereObjekt",
                                QStringLiteral("UPDATE OBJEKT SET AKTIVIERT = 'J', JAHR = :JAHR WHERE NUMMER = :OBJEKT"));
}

// The neighbours have this module as their master, so they are freed here, while its members still
// exist, and not left to the owner's clean-up after this destructor. The interfaces are cast to
// the module class for the delete; a null pointer passes through unharmed.
TDMObjektLeistung::~TDMObjektLeistung()
{
    delete dynamic_cast<TDMModuleVater*>(m_deckelung);
    m_deckelung = nullptr;
    delete dynamic_cast<TDMModuleVater*>(m_termine);
    m_termine = nullptr;
    delete dynamic_cast<TDMModuleVater*>(m_rechnung);
    m_rechnung = nullptr;
}

void TDMObjektLeistung::AfterConstruction()
{
    // A second call does nothing, so the filters are not bound twice and the options not applied
    // twice.
    if (Constructed()) return;
    // The filters bind before the options arrive, so that the order of options 84 and 67 lands on them.
    try {
        FLTLeistung->SetDataSet(TALeistung);
        FLTLeistung->SetCondition(QStringLiteral("L.Aktiviert"), QStringLiteral("L.Aktiviert = 'J'"), true);
        FLTLeistung->SetActive(true);
        FLTTermine->SetDataSet(TATermine);
        FLTTermine->SetActive(true);
        ORDLeistung->SetDataSet(TALeistung);
        // Sorting is left to the database: the order fields become part of the select text, which
        // is why they can name columns such as W.LFDNR that the grid knows under another name.
        ORDLeistung->SetUseLocalSorting(false);
        applyLeistungOrder();
        // In these federal states GEBZUSCHLAG is a plain whole number and not a percentage. The
        // flag only takes effect in bindLeistungFields, so it must be set before the items are
        // opened.
        if (const int land = ReadFederalState(); land == 2 || land == 3 || land == 6 || land == 8) m_gebZuschlagOhneProzent = true;
    } catch (const std::exception&) {
        // A module without its service filter still shows the property; the window works on.
    }
    TDMObjekt::AfterConstruction();
}

bool TDMObjektLeistung::editing(const data::DataSet* DataSet) const
{
    return olEditing(DataSet);
}

// ---- statements

void TDMObjektLeistung::loadLeistungStatements()
{
    // Every level above 0 shares the sections ending in 1: level 2 reads "[Select1]" and puts "2"
    // where "[Stufe]" stands. The fresh texts name the live tables and carry no order, so the
    // caller must apply the order again; TALeistungBeforeOpen turns them to the archive when the
    // year asks for it.
    const QString n = m_stufe > 0 ? QStringLiteral("1") : QStringLiteral("0");
    auto section = [&](const char* name) {
        return SQLLeistung->GetSection(QString::fromLatin1(name) + n)
            .replace(QStringLiteral("[Stufe]"), QString::number(m_stufe))
            .trimmed();
    };
    TALeistung->SetSelectSQL(section("Select"));
    TALeistung->SetRefreshSQL(section("Refresh"));
    TALeistung->SetInsertSQL(section("Insert"));
    TALeistung->SetUpdateSQL(section("Update"));
    m_leistungJahr = 0;
}

// Rewrites the table names in the statement text in place, in either direction, because the
// previous open may have left the archive names there. With an archive up to 2018, the working
// year 2018 turns "VW_Leistung L" into "VW_Leistung_ALT L", and 2019 turns it back. Select and
// refresh must change together, or a refreshed row would come from the other set of tables. The
// write statements stay as they are; TALeistungPreparePost stops posts in archived years.
void TDMObjektLeistung::TALeistungBeforeOpen(data::DataSet&)
{
    // Every open checks the year: the statements follow the working year into and out of the archive.
    static const QStringList lebend = {QStringLiteral("VW_Leistung "), QStringLiteral("VW_Leistung."),
                                       QStringLiteral("OBJEKT_JAHR_RECH "), QStringLiteral("OBJEKT_JAHR ")};
    static const QStringList archiv = {QStringLiteral("VW_Leistung_ALT "), QStringLiteral("VW_Leistung_ALT."),
                                       QStringLiteral("OBJEKT_JAHR_RECH_ALT "), QStringLiteral("OBJEKT_JAHR_ALT ")};
    const bool archiviert = Arbeitsjahr() <= GetArchivedUntilYear();
    const QStringList& von = archiviert ? lebend : archiv;
    const QStringList& nach = archiviert ? archiv : lebend;
    auto swap = [&](QString sql) {
        for (qsizetype i = 0; i < von.size(); ++i) {
            // Each name ends in a blank or a dot, so a live name never matches inside an archive name.
            sql.replace(QRegularExpression(QRegularExpression::escape(von.at(i)), QRegularExpression::CaseInsensitiveOption),
                        nach.at(i));
        }
        return sql;
    };
    const QString select = swap(TALeistung->SelectSQL());
    if (select != TALeistung->SelectSQL()) TALeistung->SetSelectSQL(select);
    TALeistung->SetRefreshSQL(swap(TALeistung->RefreshSQL()));
    m_leistungJahr = Arbeitsjahr();
}

// Runs after every open, as a change of grouping replaces the statement behind the fields. It also
// hands over settings that arrived while the set was closed, namely m_brutto and
// m_gebZuschlagOhneProzent. A field that is missing or of another type is passed over.
void TDMObjektLeistung::bindLeistungFields()
{
    // The rows are written through procedures that decide what a missing value means; the key columns of
    // the view and the constants of the grouping are no input a new row must carry.
    for (data::Field* f : TALeistung->Fields()) f->SetRequired(false);
    if (auto* f = dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QStringLiteral("PAUSCHALE")))) {
        // The tax rate is asked for at the moment of conversion, so it follows the current row and
        // its account instead of being fixed when the set opens.
        f->OnGetUstProz = [this](double& v) { OnGetLeistungUstProz(v); };
        f->SetBrutto(m_brutto);
    }
    for (const char* name : {"STK", "GM"})
        if (auto* f = dynamic_cast<data::FloatField*>(TALeistung->FindField(QString::fromLatin1(name)))) f->SetCurrency(false);
    for (const char* name : {"ZUSCHLAG", "GEBZUSCHLAG"}) {
        auto* f = dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QString::fromLatin1(name)));
        if (!f) continue;
        f->SetCurrency(false);
        f->SetAttachString(QStringLiteral(" %"));
    }
    // Has to come after the loop above, which has just given GEBZUSCHLAG the percent sign that is
    // removed here.
    if (m_gebZuschlagOhneProzent)
        if (auto* f = dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QStringLiteral("GEBZUSCHLAG")))) {
            f->SetAttachString(QString());
            f->SetDisplayFormat(QStringLiteral("##"));
            f->SetEditFormat(QStringLiteral("##"));
        }
    if (data::Field* f = TALeistung->FindField(QStringLiteral("TARIF")))
        f->OnChange = [this](data::Field& field) { TALeistungTARIFChange(field); };
    // The range check throws the text stored in the field, so the message set here and the limits
    // in TALeistungJAHRESMODUSValidate belong together.
    if (data::Field* f = TALeistung->FindField(QStringLiteral("JAHRESMODUS"))) {
        f->SetConstraintErrorMessage(QStringLiteral("Jahresrythmus muss zwischen 0 und 30 liegen!"));
        f->OnValidate = &TDMObjektLeistung::TALeistungJAHRESMODUSValidate;
    }
}

// Builds the order from two options: m_lfdAnz (84) gives the leading fields, m_lfdAnz2 (67) those
// that decide between equal rows. With 0 for both, the list is ordered by L.ID alone. A value
// outside the cases adds nothing.
void TDMObjektLeistung::applyLeistungOrder()
{
    QStringList felder;
    switch (m_lfdAnz) {
    case 1: felder << QStringLiteral("L.LFDNR"); break;
    case 2: felder << QStringLiteral("SORTFANG"); break;
    case 3: felder << QStringLiteral("STIEGE") << QStringLiteral("GESCHOSS") << QStringLiteral("SORTWGSNR"); break;
    case 4: felder << QStringLiteral("L.TARIF") << QStringLiteral("L.GM"); break;
    case 5: felder << QStringLiteral("W.LFDNR"); break;
    case 6: felder << QStringLiteral("T.Sortierung"); break;
    default: break;
    }
    switch (m_lfdAnz2) {
    case 0: felder << QStringLiteral("L.ID"); break;
    case 1: felder << QStringLiteral("L.LFDNR"); break;
    case 2: felder << QStringLiteral("L.SORTFANG"); break;
    case 3: felder << QStringLiteral("L.TARIF") << QStringLiteral("L.GM"); break;
    case 4: felder << QStringLiteral("T.SORTIERUNG"); break;
    default: break;
    }
    // The fields are replaced inside one update bracket, which is closed on failure too, as the
    // order would otherwise stay suspended. A field named by both options is added once: 4 and 3
    // both ask for L.TARIF and L.GM, and the list ends up with just these two.
    ORDLeistung->BeginUpdate();
    try {
        ORDLeistung->ClearOrder();
        for (const QString& feld : felder)
            if (ORDLeistung->IndexOfOrderField(feld) < 0) ORDLeistung->AddOrderField(feld, true);
        ORDLeistung->SetActive(true);
    } catch (...) {
        ORDLeistung->EndUpdate();
        throw;
    }
    ORDLeistung->ForceApply();
}

// A closed list stays closed, so an operation that only wants fresh rows does not load items
// nobody has opened. ChangeAbrMonat, by contrast, opens the list in any case.
void TDMObjektLeistung::reopenLeistung()
{
    if (!TALeistung->Active()) return;
    TALeistung->Close();
    TALeistung->Open();
}

void TDMObjektLeistung::reopenTermine()
{
    if (!TATermine->Active()) return;
    TATermine->Close();
    TATermine->Open();
}

// ---- service items

void TDMObjektLeistung::SetAlleLeistungen(bool Alle)
{
    // The condition is addressed by its key "L.Aktiviert", the same one AfterConstruction uses.
    // With another key the old condition would stay and the inactive items would remain hidden.
    FLTLeistung->BeginUpdate();
    if (Alle) FLTLeistung->RemoveCondition(QStringLiteral("L.Aktiviert"));
    else FLTLeistung->SetCondition(QStringLiteral("L.Aktiviert"), QStringLiteral("L.Aktiviert = 'J'"), true);
    FLTLeistung->EndUpdate();
    FLTLeistung->Apply();
}

void TDMObjektLeistung::SetGruppierung(int Stufe)
{
    // The list is closed before its statements are exchanged. A negative level counts as 0,
    // ungrouped.
    TALeistung->Close();
    m_stufe = Stufe < 0 ? 0 : Stufe;
    loadLeistungStatements();
    // The order lives in the select text: the new statement gets it again.
    applyLeistungOrder();
    // Applying the order may already have opened the set again, hence the test.
    if (!TALeistung->Active()) TALeistung->Open();
}

void TDMObjektLeistung::RenumberLfdNr()
{
    ::RenumberLfdNr(TALeistung);
}

void TDMObjektLeistung::ChangeAbrMonat(int Monat, const QVariant& ObjGebMonat)
{
    const QString nummer = NamedText(TAMaster, "NUMMER");
    SPAbrMonat->ParamByName(QStringLiteral("OBJEKT")).SetValue(nummer);
    SPAbrMonat->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
    SPAbrMonat->ParamByName(QStringLiteral("ABRMONAT")).SetValue(Monat);
    SPAbrMonat->ExecQuery();
    // Null or an invalid value means that OBJGEBMONAT keeps what is stored; only the billing month
    // changes then.
    if (!ObjGebMonat.isNull() && ObjGebMonat.isValid()) {
        SPObjGebMon->ParamByName(QStringLiteral("OBJGEBMON")).SetValue(ObjGebMonat);
        SPObjGebMon->ParamByName(QStringLiteral("OBJEKT")).SetValue(nummer);
        SPObjGebMon->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
        SPObjGebMon->ExecQuery();
    }
    // ABRMONAT and OBJGEBMONAT are joined into every item row from the year's billing record, so
    // refreshing a single row would leave the others with the old months.
    TALeistung->Close();
    TALeistung->Open();
    SetModified(true);
}

void TDMObjektLeistung::AbrStatusAnpassen()
{
    // The billed marks are a convenience the billing recomputes itself; a failure here must not stop the
    // post that asked for it.
    try {
        // The procedure works on the database, so the row being edited has to be written before it
        // runs.
        TALeistung->Post();
        SPAbrMonateAkt->ParamByName(QStringLiteral("OBJEKT")).SetValue(NamedText(TAMaster, "NUMMER"));
        SPAbrMonateAkt->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
        SPAbrMonateAkt->ExecQuery();
        SetModified(true);
        // Only the current row is read again here, while AbrStatusSetzen reads the whole list. The
        // call from TALeistungAfterPost thus keeps the user on the item just posted.
        TALeistung->Refresh();
    } catch (const std::exception&) {
    }
}

void TDMObjektLeistung::AbrStatusSetzen()
{
    // As AbrStatusAnpassen: the recomputation is repeated by the billing.
    try {
        TALeistung->Post();
        SPAbrStatusSetzen->ParamByName(QStringLiteral("OBJEKT")).SetValue(NamedText(TAMaster, "NUMMER"));
        SPAbrStatusSetzen->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
        SPAbrStatusSetzen->ExecQuery();
        SetModified(true);
        reopenLeistung();
    } catch (const std::exception&) {
    }
}

void TDMObjektLeistung::TALeistungBeforeInsert(data::DataSet& DataSet)
{
    // Taken before the insert because afterwards the fields belong to the new row. It is the
    // number of the row the cursor stands on, not the highest one: from item 3 the new item gets
    // 4, even if there is a 4 already. In an empty or closed list the value is invalid, reads as 0
    // and gives 1.
    m_letzteLfdNr = DataSet.Active() && !DataSet.IsEmpty() ? NamedValue(&DataSet, "LFDNR") : QVariant();
}

void TDMObjektLeistung::TALeistungAfterInsert(data::DataSet& DataSet)
{
    // Remembered until the post, where TALeistungAfterPost uses it to give the year-end hint for
    // new items only.
    m_eingefuegt = true;
    SetNamed(&DataSet, "KBID", NewID());
    SetNamed(&DataSet, "OBJEKT", NamedValue(TAMaster, "NUMMER"));
    SetNamed(&DataSet, "KUNDE", NamedValue(TAMaster, "KUNDE"));
    SetNamed(&DataSet, "AKTIVIERT", QStringLiteral("J"));
    SetNamed(&DataSet, "KEHRUNGPLAN", kLeer);
    SetNamed(&DataSet, "JAHR", Arbeitsjahr());
    SetNamed(&DataSet, "JAHRNEXT", Arbeitsjahr());
    SetNamed(&DataSet, "STK", 1);
    SetNamed(&DataSet, "GM", 0);
    SetNamed(&DataSet, "KEHRUNG", kLeer);
    SetNamed(&DataSet, "MITARBEITER", QString(12, QLatin1Char(' ')));
    SetNamed(&DataSet, "LFDNR", m_letzteLfdNr.toInt() + 1);
    // An item made under a customer or party filter takes that customer or party over, since it
    // would otherwise vanish from the filtered list once it is read again. The customer of the
    // filter replaces the one set from TAMaster above.
    const TLeistungsfilter& filter = Leistungsfilter();
    if (filter.Art == QLatin1String("KUNDE")) SetNamed(&DataSet, "KUNDE", filter.Wert);
    else if (filter.Art == QLatin1String("PARTEI")) SetNamed(&DataSet, "PARTEIID", filter.Wert.toInt());
}

void TDMObjektLeistung::TALeistungTARIFChange(data::Field& Sender)
{
    // The lock is held while code writes to the row itself. Without it, the change of TARIF in
    // TALeistungBeforePost would come back here and replace the item's name.
    if (m_tarifSperre) return;
    const bool einfuegen = TALeistung->State() == data::DataSetState::Insert;
    // An existing item follows a new tariff only with option 135 on "J", and then only in
    // BEZEICHNUNG; its schedule and rhythm stay as they are.
    const bool aendern = TALeistung->State() == data::DataSetState::Edit &&
                         ReadOptionText(135).trimmed() == QLatin1String("J");
    if (!einfuegen && !aendern) return;
    if (!TATarif->Active()) TATarif->Open();
    // A number not in the list leaves the row untouched and raises no error here; the database
    // judges it at the post, and TALeistungPostError words the refusal.
    if (!TATarif->Locate(QStringLiteral("TARIFNR"), Sender.AsString())) return;
    m_tarifSperre = true;
    try {
        // A new item takes the tariff's schedule twice, as the plan (KEHRUNGPLAN) and as the
        // working copy (KEHRUNG) in which months are marked later.
        if (einfuegen) {
            SetNamed(TALeistung, "KEHRUNGPLAN", NamedValue(TATarif, "KEHRSCHEMA"));
            SetNamed(TALeistung, "KEHRUNG", NamedValue(TATarif, "KEHRSCHEMA"));
            SetNamed(TALeistung, "JAHRESMODUS", NamedValue(TATarif, "JAHRESMODUS"));
            SetNamed(TALeistung, "EXTRA", NamedValue(TATarif, "EXTRA"));
            SetNamed(TALeistung, "BRENNSTOFF", NamedValue(TATarif, "BRENNSTOFF"));
            SendProgramMessage(MSG_LEISTUNG_LOADED, 0, this);
        }
        SetNamed(TALeistung, "BEZEICHNUNG", NamedValue(TATarif, "NAME"));
    } catch (...) {
        m_tarifSperre = false;
        throw;
    }
    m_tarifSperre = false;
}

void TDMObjektLeistung::TALeistungJAHRESMODUSValidate(data::Field& Sender)
{
    // Null is allowed while typing, since TALeistungBeforePost turns it into 0. The limits 0 and
    // 30 are both valid values.
    if (Sender.IsNull()) return;
    const int modus = Sender.AsInteger();
    if (modus < 0 || modus > 30) throw ERVFieldError(Sender.ConstraintErrorMessage());
}

void TDMObjektLeistung::TALeistungPreparePost(data::DataSet& DataSet)
{
    // The last archived year counts as archived too. Cancelling drops the user's change, and the
    // return keeps the second check from reading a row that is no longer being edited.
    if (Arbeitsjahr() <= GetArchivedUntilYear()) {
        MessageDlg(QStringLiteral("Dieses Bearbeitungsjahr ist bereits archiviert.\n\rÄnderungen sind nicht mehr möglich"),
                   TMsgDlgType::Warning, mbOK);
        DataSet.Cancel();
        return;
    }
    // A group of several items has no single row to write to, so the change is dropped. A group
    // with just one item may be edited. The level is not changed here; the message leaves that to
    // its receiver.
    if (NamedValue(&DataSet, "STUFE").toInt() > 0 && NamedValue(&DataSet, "ANZAHLLEISTUNGEN").toInt() > 1) {
        MessageDlg(QStringLiteral("Änderung an gruppierten Leistungen nicht möglich\n\rGruppierung wird zurückgeschaltet"),
                   TMsgDlgType::Warning, mbOK);
        DataSet.Cancel();
        SendProgramMessage(MSG_LEISTUNG_CANCELLED, 0, this);
    }
}

void TDMObjektLeistung::TALeistungBeforePost(data::DataSet& DataSet)
{
    // Missing numbers become 0, but a ZUSCHLAG of 0 goes the other way and is stored as null, so
    // that "no surcharge" has one form in the database.
    if (NamedIsNull(&DataSet, "JAHRESMODUS")) SetNamed(&DataSet, "JAHRESMODUS", 0);
    if (!NamedIsNull(&DataSet, "ZUSCHLAG") && NamedValue(&DataSet, "ZUSCHLAG").toDouble() == 0.0)
        SetNamed(&DataSet, "ZUSCHLAG", QVariant());
    if (NamedIsNull(&DataSet, "GM")) SetNamed(&DataSet, "GM", 0);
    if (NamedIsNull(&DataSet, "STK")) SetNamed(&DataSet, "STK", 0);
    const data::Field* kehrung = DataSet.FieldByName(QStringLiteral("KEHRUNG"));
    // Compared now because the old value is gone after the post. TALeistungAfterPost needs the
    // answer to decide whether appointments and billed marks have to be worked out again.
    m_schemaGeaendert = kehrung->OldValue().toString() != kehrung->AsString();
    if (DataSet.State() == data::DataSetState::Edit && NamedText(&DataSet, "TARIF") == QLatin1String("KDeckel")) {
        const data::Field* pauschale = DataSet.FieldByName(QStringLiteral("PAUSCHALE"));
        if (m_schemaGeaendert || pauschale->OldValue() != pauschale->Value()) {
            // An edited "KDeckel" item whose schedule or PAUSCHALE changed moves to "K2Deckel"; an
            // edit of other fields leaves the tariff alone. The lock keeps the tariff handler from
            // replacing BEZEICHNUNG during this change.
            m_tarifSperre = true;
            SetNamed(&DataSet, "TARIF", QStringLiteral("K2Deckel"));
            m_tarifSperre = false;
        }
    }
}

void TDMObjektLeistung::TALeistungAfterPost(data::DataSet& DataSet)
{
    if (m_schemaGeaendert) {
        // Cleared before anything else, because AbrStatusAnpassen posts the same data set and must
        // not set off this block again.
        m_schemaGeaendert = false;
        // Planned appointments depend on the schedules, so they are read again, but only while
        // that list is the one shown. The billed marks follow just with option 257 on, a billing
        // month above 0 and a schedule with at least one month of work.
        if (m_geplant) reopenTermine();
        if (m_nichtAbgerechnetAktualisieren && NamedValue(&DataSet, "ABRMONAT").toInt() > 0 && olKehrung(&DataSet) != kLeer)
            AbrStatusAnpassen();
    }
    if (!m_eingefuegt) return;
    m_eingefuegt = false;
    // Year-end hint for a new item of a property billed in part already.
    if (NamedText(&DataSet, "JAHRESABSCHLUSS") != QLatin1String("N") || NamedValue(&DataSet, "ABRMONAT").toInt() <= 0 ||
        NamedValue(&DataSet, "ANZAHLKEHRUNGEN").toInt() <= 0 || !NamedIsNull(&DataSet, "PAUSCHALBETRAG"))
        return;
    // The checks above leave only properties without year-end closing that already have a billing
    // month, an item with work in it and no flat amount. ALIQUOT "J" then warns for every item,
    // "N" only for tariff type 1 with OBJGEBMONAT 12, and any other value gives no hint.
    if (NamedText(&DataSet, "ALIQUOT") == QLatin1String("J")) {
        MessageDlg(QStringLiteral("Jahresabschluss sollte aktiviert werden!"), TMsgDlgType::Warning, mbOK);
    } else if (NamedText(&DataSet, "ALIQUOT") == QLatin1String("N") && NamedValue(&DataSet, "TARIFTYP").toInt() == 1 &&
               NamedValue(&DataSet, "OBJGEBMONAT").toInt() == 12) {
        MessageDlg(QStringLiteral("Jahresabschluss sollte aktiviert werden!\r\nGrundgebühr wird sonst nicht mehr verrechnet!"),
                   TMsgDlgType::Warning, mbOK);
    }
}

void TDMObjektLeistung::TALeistungPostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action)
{
    // Only SQL code -625 gets wording of its own here; all other errors take the common handler.
    // The message text decides further: if it names TARIFPLAN the user reads that the tariff
    // number is invalid, otherwise the database's own text is shown. Action is set before the
    // throw, which ends the method.
    const auto* fe = dynamic_cast<const fb::Error*>(&E);
    if (!fe || fe->sqlCode() != -625) {
        OnPostError(DataSet, E, Action);
        return;
    }
    // An unknown or missing tariff: the row stays for correction.
    olLog(E, DataSet);
    Action = data::DataAction::Abort;
    if (fe->message().contains(QLatin1String("TARIFPLAN"), Qt::CaseInsensitive))
        throw ERVDataSetError(QStringLiteral("Ungültige Tarifnummer"));
    throw ERVDataSetError(fe->message());
}

void TDMObjektLeistung::TALeistungCalcFields(data::DataSet& DataSet)
{
    // Option 288 selects which number stands beside the item; any value outside 1 to 4 leaves the
    // column empty. The value is set in every case, so no text of another row can remain.
    QString zusatz;
    switch (m_anzeigeZusatz) {
    case 1: zusatz = NamedText(&DataSet, "LFDNR"); break;
    case 2: zusatz = NamedText(&DataSet, "RAUCHFANG"); break;
    case 3: zusatz = NamedText(&DataSet, "WGSNR"); break;
    case 4: zusatz = NamedText(&DataSet, "WH"); break;
    default: break;
    }
    SetNamed(&DataSet, "AnzLfdNr", zusatz);
    SetNamed(&DataSet, "Schema", FormatKehrschema(NamedText(&DataSet, "KEHRUNG"), QString(), 0));
}

void TDMObjektLeistung::OnGetLeistungUstProz(double& Value)
{
    // The rate of the item's own account wins. It is null when the tariff or its account is
    // missing, as both are left joins, and then the inherited rate applies.
    if (TALeistung->Active() && !NamedIsNull(TALeistung, "UST_PROZ")) Value = NamedValue(TALeistung, "UST_PROZ").toDouble();
    else OnGetUstProz(Value);
}

void TDMObjektLeistung::TAEingabePreparePost(data::DataSet& DataSet)
{
    // Blanks and case are ignored, so "Typ = 80" is recognised as well. An entry posted under that
    // filter gets type 80 and stays visible in it; with any other filter TYP remains as entered.
    if (DataSet.Filtered() && QString(DataSet.Filter()).remove(u' ').compare(QLatin1String("TYP=80"), Qt::CaseInsensitive) == 0)
        SetNamed(&DataSet, "TYP", 80);
}

void TDMObjektLeistung::AltesJahrWarnung()
{
    const QDate heute = ProgramNow().date();
    // In January to March work in the previous year draws no warning. With the working year 2023,
    // an edit on 31 March 2024 passes silently, while the first one from 1 April on warns. The
    // flag keeps it to one warning and is cleared by the first edit that no longer meets the
    // condition, for example after a change to the current year.
    if (Arbeitsjahr() < heute.year() && heute.month() > 3) {
        if (m_altesJahrGewarnt) return;
        m_altesJahrGewarnt = true;
        MessageDlg(QStringLiteral("ACHTUNG: Sie befinden sich im Jahr %1\r\nÄnderungen im alten Jahr wirken sich NICHT auf "
                                  "das aktuelle oder künftige Jahre aus!")
                       .arg(Arbeitsjahr()),
                   TMsgDlgType::Information, mbOK);
        return;
    }
    m_altesJahrGewarnt = false;
}

// ---- appointments and routes

void TDMObjektLeistung::TATermineBeforePost(data::DataSet& DataSet)
{
    // A time whose value reads as 0 is stored as null, so that an appointment without a time does
    // not look like one at midnight.
    for (const char* name : {"VONZEIT", "BISZEIT"})
        if (!NamedIsNull(&DataSet, name) && NamedValue(&DataSet, name).toInt() == 0) SetNamed(&DataSet, name, QVariant());
}

void TDMObjektLeistung::TATermineCalcFields(data::DataSet& DataSet)
{
    // Builds texts such as "Montag, 15.04, A" for 15 April 2024 and employee "A". The locale is
    // fixed, so the weekday does not depend on the language of the machine. Without a valid date
    // the column is null.
    const QDateTime datum = NamedValue(&DataSet, "DATUM").toDateTime();
    if (!datum.isValid()) {
        SetNamed(&DataSet, "StrDatum", QVariant());
        return;
    }
    const QLocale deutsch(QLocale::German, QLocale::Austria);
    SetNamed(&DataSet, "StrDatum",
          deutsch.dayName(datum.date().dayOfWeek(), QLocale::LongFormat) + QStringLiteral(", ") +
              datum.toString(QStringLiteral("dd.MM")) + QStringLiteral(", ") + NamedText(&DataSet, "MITARBEITER"));
}

void TDMObjektLeistung::TARouteBeforePost(data::DataSet& DataSet)
{
    // A route without a short name is dropped without a message, so a row that was only started
    // does not block PostEdits.
    if (NamedText(&DataSet, "KURZBEZEICHNUNG").trimmed().isEmpty()) DataSet.Cancel();
}

void TDMObjektLeistung::SetTerminTyp(bool Geplant)
{
    // The type has to be set before the open, whose handler reads it. Unlike reopenTermine, this
    // also opens a list that was closed.
    m_geplant = Geplant;
    TATermine->Close();
    TATermine->Open();
}

void TDMObjektLeistung::DeleteTermin()
{
    if (m_geplant || !TATermine->Active() || TATermine->IsEmpty()) return;
    // Kept before the delete is tried, because the unlocking may be needed a second time after a
    // refusal.
    const QVariant erledigt = NamedValue(TATermine, "ERLEDIGTID");
    auto entsperren = [&] {
        SPRemoveLock->ParamByName(QStringLiteral("ERLEDIGTID")).SetValue(erledigt);
        SPRemoveLock->ExecQuery();
    };
    // An unsigned appointment is unlocked straight away. A signed one is tried with its lock on,
    // so that the database refuses it and the user is asked first.
    if (NamedText(TATermine, "UNTERSCHRIFT").isEmpty()) entsperren();
    try {
        TATermine->Delete();
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        // The refusal is recognised by the wording of the database message, so a change to that
        // text would turn the question into a plain error. After consent the lock is lifted and
        // the delete repeated; an error in this second try reaches the caller.
        if (!text.contains(QLatin1String("Unterschriebener Termin"))) {
            // Any other refusal is shown: the appointment stays and the user learns why.
            MessageDlg(text, TMsgDlgType::Error, mbOK);
            return;
        }
        if (MessageDlg(QStringLiteral("Unterschriebene Termine sind geschützt !\r\nSoll der Termin wirklich gelöscht werden?"),
                       TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
            return;
        entsperren();
        TATermine->Delete();
    }
    SetModified(true);
}

QStringList TDMObjektLeistung::mitarbeiterListe()
{
    QStringList liste;
    // Opens the employee list when needed and leaves it open; the walk puts its row back, so a
    // window showing employees does not move.
    if (!TAMitarbeiter->Active()) TAMitarbeiter->Open();
    olJedeZeile(TAMitarbeiter, [&] { liste << NamedText(TAMitarbeiter, "BEZEICHNUNG"); });
    return liste;
}

void TDMObjektLeistung::NeuerTermin(int Monat, const QString& Mitarbeiter)
{
    std::unique_ptr<INeuerTerminDialog> dlg(CreateNeighbour<INeuerTerminDialog>(QStringLiteral("TMSTermin"), nullptr));
    if (!dlg) return;
    dlg->SetMitarbeiterListe(mitarbeiterListe());
    dlg->SetMitarbeiter(Mitarbeiter);
    dlg->SetBezugsMonat(Monat);
    if (TAObjekt->Active() && !TAObjekt->IsEmpty())
        dlg->SetZeiten(NamedValue(TAObjekt, "VONZEIT"), NamedValue(TAObjekt, "BISZEIT"));
    if (dlg->Execute() != mrOk) return;

    const QString nummer = NamedText(TAMaster, "NUMMER");
    // The appointment is made by the neighbour module; the loop below then looks for it in the
    // reopened list of planned appointments and adds what the dialog gathered. Without that
    // module, only an appointment already planned for the day can be found.
    if (m_termine) m_termine->SetTerminNachkehrung(nummer, Arbeitsjahr(), Monat, dlg->GetTerminDatumZeit());
    SetTerminTyp(true);
    const QDate tag = dlg->GetTerminDatum();
    for (TATermine->First(); !TATermine->Eof(); TATermine->Next()) {
        // The day alone decides, not the time, and the first match is taken. No later row of the
        // same day is changed, because the loop ends after the post.
        if (NamedValue(TATermine, "DATUM").toDateTime().date() != tag) continue;
        TATermine->Edit();
        // Without a fixed time the appointment is stored at midnight, which here means the day
        // only.
        SetNamed(TATermine, "DATUM", dlg->FixeUhrzeit() ? dlg->GetTerminDatumZeit() : QDateTime(tag, QTime(0, 0)));
        SetNamed(TATermine, "TEXT", dlg->Text());
        SetNamed(TATermine, "MITARBEITER", dlg->Mitarbeiter());
        SetNamed(TATermine, "VONZEIT", dlg->VonZeit());
        SetNamed(TATermine, "BISZEIT", dlg->BisZeit());
        SetNamed(TATermine, "HK", dlg->Hauptkehrung() ? QStringLiteral("J") : QStringLiteral("N"));
        TATermine->Post();
        break;
    }
    if (!TALeistung->Active()) return;
    // Items marked 'V' in the month get the new appointment: month 4 of "FFFVFFFFFFFF" becomes
    // "FFFTFFFFFFFF", and the KEHRTAG entry of that month is emptied. Other items stay as they
    // are. The refresh before the edit starts from the row as the database holds it after the
    // appointment was made.
    olJedeZeile(TALeistung, [&] {
        if (olKehrung(TALeistung).at(Monat - 1) != u'V') return;
        TALeistung->Refresh();
        TALeistung->Edit();
        SetNamed(TALeistung, "KEHRTAG", SetField(NamedText(TALeistung, "KEHRTAG"), QString(), QLatin1Char('+'), Monat));
        SetNamed(TALeistung, "KEHRUNG", SetMonatsZeichen(olKehrung(TALeistung), u'T', Monat));
        TALeistung->Post();
    });
}

void TDMObjektLeistung::KehrtermineEintragen(TZPDataSource* Quelle)
{
    if (!TALeistung->Active()) return;
    const bool quelleAktiv = Quelle && Quelle->Active();
    TRecordPosition position;
    SaveRecordPosition(TALeistung, position);
    TALeistung->DisableControls();
    // Used on both ways out, so the row, the controls and the state of the source come back even
    // when a post fails halfway.
    auto zurueck = [&] {
        RestoreRecordPosition(TALeistung, position);
        TALeistung->EnableControls();
        if (Quelle) Quelle->SetActive(quelleAktiv);
    };
    try {
        std::unique_ptr<IKehrtermineDialog> dlg(
            CreateNeighbour<IKehrtermineDialog>(QStringLiteral("TMSArbeitEintragen"), nullptr));
        if (dlg) {
            // Gathers one picture of all items for the dialog: which months have work at all, and
            // the dates already entered. 'F' is replaced by a blank, the filler the mask starts
            // with, so that a month without work in one item does not stand for the whole
            // property.
            QString maske(12, QLatin1Char(' '));
            QString plantage, kehrtage;
            for (TALeistung->First(); !TALeistung->Eof(); TALeistung->Next()) {
                maske = OverlayText(maske, olKehrung(TALeistung).replace(QLatin1Char('F'), QLatin1Char(' ')));
                plantage = MergeFields(plantage, NamedText(TALeistung, "PLANTAG"), QLatin1Char('+'), 1, 12);
                kehrtage = MergeFields(kehrtage, NamedText(TALeistung, "KEHRTAG"), QLatin1Char('+'), 1, 12);
            }
            dlg->SetMitarbeiterListe(mitarbeiterListe());
            dlg->SetMonate(maske, plantage, kehrtage, m_defaultPlantage, m_defaultKehrtage);
            dlg->SetMitarbeiter(m_defaultMitarbeiter);
            dlg->SetJahr(Arbeitsjahr());
            if (dlg->Execute()) {
                // Switched off while the rows are posted, so that whatever hangs on the source
                // does not reload for each item. zurueck() restores the state it had on entry.
                if (Quelle) Quelle->SetActive(false);
                const bool alle = dlg->AenderungenZulassen();
                const QList<bool> geaendert = dlg->GeaenderteMonate();
                // With AenderungenZulassen every month is taken over, otherwise only those changed
                // in the dialog. A list shorter than twelve counts as unchanged for the missing
                // months.
                auto nehmen = [&](int monat) { return alle || geaendert.value(monat - 1, false); };
                const QString neuPlan = dlg->Plantage();
                const QString neuKehr = dlg->Kehrtage();
                const QString mitarbeiter = dlg->Mitarbeiter();
                // Walks from the last item to the first. The test of RecNo at the end leaves the
                // loop on the first row, without depending on what Prior() does there.
                for (TALeistung->Last(); !TALeistung->Bof();) {
                    const QString kehrung = olKehrung(TALeistung);
                    const QString plan = NamedText(TALeistung, "PLANTAG");
                    const QString kehr = NamedText(TALeistung, "KEHRTAG");
                    QString plan2 = plan, kehr2 = kehr;
                    for (int m = 1; m <= 12; ++m) {
                        // Months in which the item has no work are left alone even if the dialog
                        // holds a date. An empty date from the dialog does not erase one in the
                        // item; this way only adds or replaces dates.
                        if (!nehmen(m) || kehrung.at(m - 1) == u'F') continue;
                        if (const QString p = olMonatsfeld(neuPlan, m); !p.isEmpty())
                            plan2 = SetField(plan2, p, QLatin1Char('+'), m);
                        if (const QString k = olMonatsfeld(neuKehr, m); !k.isEmpty())
                            kehr2 = SetField(kehr2, k, QLatin1Char('+'), m);
                    }
                    // Items whose dates stay the same are not posted, which spares them the checks
                    // and follow-up work of a post.
                    if (plan2 != plan || kehr2 != kehr) {
                        // The employee's code, the first character of the name, is set only in
                        // months whose KEHRTAG changed; a new planned day alone does not change
                        // who did the work. The text is padded to twelve places for this and loses
                        // its trailing blanks again before it is stored.
                        QString ma = NamedText(TALeistung, "MITARBEITER").leftJustified(12, QLatin1Char(' '), true);
                        if (!mitarbeiter.isEmpty())
                            for (int m = 1; m <= 12; ++m)
                                if (olMonatsfeld(kehr2, m) != olMonatsfeld(kehr, m)) ma = olMitarbeiterMonat(ma, mitarbeiter.at(0), m);
                        while (ma.endsWith(u' ')) ma.chop(1);
                        TALeistung->Edit();
                        SetNamed(TALeistung, "PLANTAG", plan2);
                        SetNamed(TALeistung, "KEHRTAG", kehr2);
                        SetNamed(TALeistung, "MITARBEITER", ma);
                        TALeistung->Post();
                    }
                    if (TALeistung->RecNo() <= 1) break;
                    TALeistung->Prior();
                }
                // What was changed here is offered as the default the next time the dialog opens.
                // An emptied month empties the default as well, unlike in the items.
                for (int m = 1; m <= 12; ++m) {
                    if (!geaendert.value(m - 1, false)) continue;
                    m_defaultPlantage = SetField(m_defaultPlantage, olMonatsfeld(neuPlan, m), QLatin1Char('+'), m);
                    m_defaultKehrtage = SetField(m_defaultKehrtage, olMonatsfeld(neuKehr, m), QLatin1Char('+'), m);
                }
                m_defaultMitarbeiter = mitarbeiter;
                reopenTermine();
            }
        }
    } catch (...) {
        zurueck();
        throw;
    }
    zurueck();
}

bool TDMObjektLeistung::markiereMonat(int Monat, bool& NaechsterBevorzugt, bool PruefeNaechsten)
{
    // Marks the month's open work as done with the working date and tells whether any item was
    // hit. Dates are read in the year of the working date, not in the working year of the module.
    const QDateTime arbeitsdatum = GetArbeitsdatum();
    const QDate heute = ProgramNow().date();
    const int jahr = arbeitsdatum.date().year();
    const QString kehrtag = arbeitsdatum.toString(QStringLiteral("ddMM"));
    const QString mitarbeiter = GetStandardMitarbeiter();
    bool gefunden = false;
    olJedeZeile(TALeistung, [&] {
        // Looks ahead until the first hit: if an item is planned within the next 10 days in the
        // following month, that month is to be tried first. Working date 25 April and "0305" for
        // May gives 8 days and sets the flag. Days already past do not count, and December has no
        // following month here.
        if (!gefunden && PruefeNaechsten && Monat < 12) {
            const QDate naechster = olTagDatum(olMonatsfeld(NamedText(TALeistung, "PLANTAG"), Monat + 1), jahr);
            const qint64 tage = naechster.isValid() ? arbeitsdatum.date().daysTo(naechster) : -1;
            if (tage >= 0 && tage <= 10) NaechsterBevorzugt = true;
        }
        const QString kehrung = olKehrung(TALeistung);
        const QChar code = kehrung.at(Monat - 1);
        // Only the codes '2', 'O' and 'T' count as open work; a month with any other code is
        // neither changed nor counted as a hit.
        if (code != u'2' && code != u'O' && code != u'T') return;
        const QString plan = olMonatsfeld(NamedText(TALeistung, "PLANTAG"), Monat);
        QChar neu = code;
        // A planned day up to today turns the code into 'S', a later one leaves it. Without a
        // planned day only 'T' becomes 'S', while '2' and 'O' stay. An entry that is no valid date
        // changes nothing either. The date and the employee are entered in all of these cases.
        if (const QDate geplant = olTagDatum(plan, jahr); geplant.isValid()) {
            if (geplant <= heute) neu = u'S';
        } else if (plan.isEmpty() && code == u'T') {
            neu = u'S';
        }
        TALeistung->Edit();
        SetNamed(TALeistung, "KEHRUNG", SetMonatsZeichen(kehrung, neu, Monat));
        SetNamed(TALeistung, "KEHRTAG", SetField(NamedText(TALeistung, "KEHRTAG"), kehrtag, QLatin1Char('+'), Monat));
        if (!mitarbeiter.isEmpty())
            SetNamed(TALeistung, "MITARBEITER", olMitarbeiterMonat(NamedText(TALeistung, "MITARBEITER"), mitarbeiter.at(0), Monat));
        TALeistung->Post();
        gefunden = true;
    });
    return gefunden;
}

void TDMObjektLeistung::ErledigtMarkieren()
{
    if (!TALeistung->Active()) return;
    const QDateTime arbeitsdatum = GetArbeitsdatum();
    const int monat = arbeitsdatum.date().month();
    bool bevorzugt = false;
    // Tries the month of the working date first and stops at the first month with a hit. For April
    // the order is 4, 3, 5, or 4, 5, 3 when work in May is due within 10 days. The neighbours are
    // tried without the look-ahead, so the order cannot change again.
    if (!markiereMonat(monat, bevorzugt, true)) {
        bool egal = false;
        const int zweiter = bevorzugt ? monat + 1 : monat - 1;
        const int dritter = bevorzugt ? monat - 1 : monat + 1;
        // In January and December one neighbour falls outside the year and is skipped; the other
        // is still tried.
        const bool getroffen = zweiter >= 1 && zweiter <= 12 && markiereMonat(zweiter, egal, false);
        if (!getroffen && dritter >= 1 && dritter <= 12) markiereMonat(dritter, egal, false);
    }
    // The time is handed on only if the working date carries one, and whether or not an item was
    // marked.
    if (ArbeitsdatumHatUhrzeit() && m_termine) m_termine->SetKehrZeit(NamedText(TAMaster, "NUMMER"), arbeitsdatum);
}

void TDMObjektLeistung::ArbeitEintragen(int Monat)
{
    std::unique_ptr<IArbeitEintragenDialog> dlg(
        CreateNeighbour<IArbeitEintragenDialog>(QStringLiteral("TDLGTerminEintragen"), nullptr));
    if (!dlg) return;
    dlg->SetDatumZeit(GetArbeitsdatum());
    dlg->SetMitarbeiter(GetStandardMitarbeiter());
    dlg->SetMinuten(10, false);
    dlg->SetStatusSichtbar(false);
    if (!dlg->Execute()) return;
    // The employee and date from the dialog become the program's defaults, so the next property
    // starts with them.
    SetStandardMitarbeiter(dlg->Mitarbeiter());
    const QDateTime datum = dlg->GetDatumZeit();
    SetArbeitsdatum(datum);
    const QString tag = datum.toString(QStringLiteral("ddMM"));
    const QString mitarbeiter = dlg->Mitarbeiter();
    if (TALeistung->Active())
        olJedeZeile(TALeistung, [&] {
            // Only items with work in the month and no date yet are filled, so dates entered
            // earlier survive. Unlike markiereMonat, this leaves the code in KEHRUNG alone. The
            // date keeps its own month: 2 May entered for month 4 is stored as "0205" in the April
            // entry.
            if (olKehrung(TALeistung).at(Monat - 1) == u'F') return;
            if (!olMonatsfeld(NamedText(TALeistung, "KEHRTAG"), Monat).isEmpty()) return;
            TALeistung->Edit();
            SetNamed(TALeistung, "KEHRTAG", SetField(NamedText(TALeistung, "KEHRTAG"), tag, QLatin1Char('+'), Monat));
            if (!mitarbeiter.isEmpty())
                SetNamed(TALeistung, "MITARBEITER", olMitarbeiterMonat(NamedText(TALeistung, "MITARBEITER"), mitarbeiter.at(0), Monat));
            TALeistung->Post();
        });
    if (dlg->UhrzeitGewaehlt() && m_termine) m_termine->SetKehrZeit(NamedText(TAMaster, "NUMMER"), datum);
    reopenTermine();
}

// ---- year operations

void TDMObjektLeistung::ChangeKunde(const QString& KundeAlt)
{
    // Read before the procedure runs, as it is needed to find the row again after the list has
    // moved.
    const QString nummer = NamedText(TAMaster, "NUMMER");
    try {
        SPChangeKunde->ParamByName(QStringLiteral("OBJEKT")).SetValue(nummer);
        SPChangeKunde->ParamByName(QStringLiteral("KUNDEALT")).SetValue(KundeAlt);
        SPChangeKunde->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
        SPChangeKunde->ExecQuery();
    } catch (const std::exception&) {
        // The query is closed so that it can be used again. Returning here skips the modified mark
        // and the confirmation, since nothing was changed.
        SPChangeKunde->Close();
        MessageDlg(QStringLiteral("Bisherige Kundennummer konnte nicht geändert werden.\r\nEventuell ist die Kundennummer "
                                  "bereits vorhanden?"),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    SetModified(true);
    TAMaster->Refresh();
    // Moving away and back reloads every detail of the row; the row itself is found again by number.
    TAMaster->Next();
    TAMaster->Prior();
    TAMaster->Locate(QStringLiteral("NUMMER"), nummer);
    TAKunde->Close();
    TAKunde->Open();
    MessageDlg(QStringLiteral("Besitzerwechsel durchgeführt / Bisherige Kundennummer wurde archiviert."),
               TMsgDlgType::Information, mbOK);
}

void TDMObjektLeistung::AktiviereObjekt(const QString& Nummer)
{
    SPAktiviereObjekt->ParamByName(QStringLiteral("OBJEKT")).SetValue(Nummer);
    // The property also moves into the working year, not just back to active. The list is not read
    // again here, so the caller has to do that if the row is shown.
    SPAktiviereObjekt->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
    SPAktiviereObjekt->ExecQuery();
    SetModified(true);
}

void TDMObjektLeistung::AktualisiereKehrbuch()
{
    // The number is kept because moving off the row and back, which makes the details load again,
    // may end on another row; Locate returns to it. The items are reopened as the procedure may
    // have changed them.
    const QString nummer = NamedText(TAMaster, "NUMMER");
    SPJahreswechsel->ParamByName(QStringLiteral("OBJEKT")).SetValue(nummer);
    SPJahreswechsel->ParamByName(QStringLiteral("JAHR")).SetValue(Arbeitsjahr());
    SPJahreswechsel->ExecQuery();
    SetModified(true);
    TAMaster->Prior();
    TAMaster->Next();
    TAMaster->Locate(QStringLiteral("NUMMER"), nummer);
    reopenLeistung();
}

IPreisEngine* TDMObjektLeistung::GetPreise()
{
    // With billing present, previews use the engine of the billing module, so its settings and
    // caches are shared with the invoices. The result can be null when no engine could be created.
    if (m_rechnung) return m_rechnung->GetPreise();
    // Without the billing subsystem the preview works on an engine of its own.
    if (!m_eigenePreise) {
        m_eigenePreise = CreatePreisEngine(QStringLiteral("TDMPreise"), this);
        // Made after the module handed out its transaction: the engine must see the unsaved items too.
        if (auto* engine =
                dynamic_cast<TDMFIBVater*>(m_eigenePreise ? m_eigenePreise->EngineObject() : nullptr))
            engine->SetTransaction(Transaction());
    }
    return m_eigenePreise;
}

namespace {

// Options that act as switches are stored as "J" or as "1"; anything else, an empty text included,
// counts as off.
bool olOptionEin(int nummer)
{
    const QString wert = ReadOptionText(nummer).trimmed();
    return wert == QLatin1String("J") || wert == QLatin1String("1");
}

void olPreiseVorbereiten(IPreisEngine* preise, int jahr)
{
    // All settings are made before each calculation, because the engine lives on between calls and
    // may be shared with billing.
    preise->SetJahr(jahr);
    preise->SetProbemodus(olOptionEin(86));
    preise->SetPauschalIgnorieren(olOptionEin(87));
    const int von = ReadOptionInt(88);
    const int bis = ReadOptionInt(89);
    // A month outside 1 to 12 falls back to the end of the year it stands for: 0 as the start
    // gives 1, and 13 as the end gives 12.
    preise->SetVonMonat(von >= 1 && von <= 12 ? von : 1);
    preise->SetBisMonat(bis >= 1 && bis <= 12 ? bis : 12);
}

} // namespace

bool TDMObjektLeistung::PreisVorschau(Currency& Netto, Currency& Ust, Currency& Brutto)
{
    if (GetRoleNumber() == 3) return false;
    // Pending edits are written first, so that the price covers what the user sees on the screen.
    PostEdits();
    IPreisEngine* preise = GetPreise();
    if (!preise || !TAMaster->Active() || TAMaster->IsEmpty()) return false;
    olPreiseVorbereiten(preise, Arbeitsjahr());
    const bool ok = preise->CalcObjekt(NamedText(TAMaster, "NUMMER"), Netto, Ust, Brutto);
    // Called whether or not the calculation succeeded. The derived input module overrides this to
    // react to the new gross price.
    ObjektChanged(Brutto);
    return ok;
}

// Takes the amounts in the order gross, tax, net, whereas PreisVorschau and the engine take net,
// tax, gross. All three are of the same type, so the compiler does not notice a mix-up. Pending
// edits are not posted and ObjektChanged is not called here.
bool TDMObjektLeistung::PreisVorschauZeitraum(bool NurDatum, bool Nachverrechnung, Currency& Brutto, Currency& Ust,
                                              Currency& Netto, const QDate& Datum)
{
    if (GetRoleNumber() == 3) return false;
    IPreisEngine* preise = GetPreise();
    if (!preise || !TAMaster->Active() || TAMaster->IsEmpty()) return false;
    olPreiseVorbereiten(preise, Arbeitsjahr());
    return preise->CalcObjektRechnung(NamedText(TAMaster, "NUMMER"), NurDatum, Netto, Ust, Brutto, Nachverrechnung, Datum);
}

// A hook for derived modules, which learn the new gross price through it; this layer has nothing
// to do.
void TDMObjektLeistung::ObjektChanged(Currency) {}

bool TDMObjektLeistung::CreateRechnung(int Art)
{
    // The invoice is made from stored rows, so edits are posted before anything else. The items
    // are read again afterwards because their billing state may have changed.
    PostEdits();
    if (!m_rechnung) {
        ShowNotAvailable();
        return false;
    }
    const bool ok = m_rechnung->CreateRechnungEinzeln(TAMaster, Art);
    reopenLeistung();
    return ok;
}

IDeckelung* TDMObjektLeistung::GetDeckelung()
{
    // Made on first use, after the module has handed out its transaction, so the transaction is
    // set here explicitly and the unsaved items are visible to it. A failed creation leaves null
    // and is tried again on the next call.
    if (!m_deckelung) {
        m_deckelung = CreateNeighbourModule<IDeckelung>(QStringLiteral("TDMExecDeckelung"), this);
        if (auto* m = dynamic_cast<TDMModuleVater*>(m_deckelung)) {
            m->SetTransaction(Transaction());
            m->SetMasterModule(this);
        }
    }
    return m_deckelung;
}

void TDMObjektLeistung::UpdateDeckelung()
{
    TALeistung->Post();
    IDeckelung* deckelung = GetDeckelung();
    if (!deckelung) {
        ShowNotAvailable();
        return;
    }
    deckelung->ApplyDeckelung(GetPreise(), NamedText(TAMaster, "NUMMER"), Arbeitsjahr());
    reopenLeistung();
}

TDMModuleVater* TDMObjektLeistung::GetParteiListe()
{
    // As with the capping module, a late start means that transaction and master are set by hand.
    // The result is null if the class cannot be created.
    if (!m_parteiListe) {
        m_parteiListe = CreateModuleOfClass(QStringLiteral("TDMObjektAlsParteiListe"), this);
        if (m_parteiListe) {
            m_parteiListe->SetTransaction(Transaction());
            m_parteiListe->SetMasterModule(this);
        }
    }
    return m_parteiListe;
}

// ---- save, cancel, undo

void TDMObjektLeistung::PostEdits()
{
    // The service items come last because they refer to the property and customer rows posted
    // before them. An error in one post leaves the method and keeps the later rows in edit.
    TDMObjekt::PostEdits();
    for (TZPDataSet* ds : {TARoute, TAKunde, TAObjekt, TALeistung})
        if (olEditing(ds)) ds->Post();
}

void TDMObjektLeistung::CancelEdits()
{
    // The reverse of PostEdits: the items are given up before the property they belong to, and the
    // inherited data sets follow at the end.
    for (TZPDataSet* ds : {TALeistung, TAObjekt})
        if (olEditing(ds)) ds->Cancel();
    TDMObjekt::CancelEdits();
}

void TDMObjektLeistung::Undo()
{
    // Undoing also removes invoices made since the last save, so the user has to agree first;
    // anything but OK leaves everything as it is. The flag then spares a second question from the
    // inherited undo.
    if (UpdatesPending() && m_rechnung && m_rechnung->RechnungenErstellt()) {
        if (MessageDlg(QStringLiteral("ACHTUNG: Es wurden Rechnungen erstellt.\r\nDiese neu erstellten Rechnungen werden "
                                      "nun wieder GELÖSCHT !"),
                       TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
            return;
        SkipUndoQuestion = true;
    }
    TDMObjekt::Undo();
    // The engine may still hold prices read from rows that have just been taken back. An engine
    // that does not exist yet is not created for this.
    if (IPreisEngine* preise = m_rechnung ? m_rechnung->GetPreise() : m_eigenePreise) preise->LeereCaches();
}

void TDMObjektLeistung::RaiseDeleteError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    // Holds for every constraint number, as items are meant to be deactivated rather than deleted
    // once the database refuses.
    if (&DataSet == TALeistung)
        throw ERVDeleteError(QStringLiteral("Die Leistung kann nicht gelöscht werden\n\rUm die Leistung zu entfernen "
                                            "deaktivieren Sie die Leistung"));
    TDMObjekt::RaiseDeleteError(DataSet, ConstraintNumber, Action);
}

void TDMObjektLeistung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMObjekt::ApplyReadTransaction(Transaction);
    // Only pure lookup lists move to the read transaction. TARoute is not among them because it is
    // also written.
    for (TZPDataSet* ds : {TATarif, TABrennstoff, TAErschwernis})
        if (ds) ds->SetTransaction(Transaction);
}

void TDMObjektLeistung::GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName)
{
    // Maps a data set to the window and page that show it; a set not in the table is passed on to
    // the inherited lookup. A new data set that users can edit needs a line here.
    struct Ort
    {
        data::DataSet* ds;
        const char* art;
        const char* seite;
    };
    const Ort orte[] = {{TAMaster, "objekt", "TABObjekt"},        {TAObjekt, "objektstamm", "TABObjekt"},
                        {TAKunde, "kunde", "TABKunde"},           {TAMitarbeiter, "mitarbeiter", "TABMitarbeiter"},
                        {TALeistung, "leistung", "TABLeistung"},  {TATermine, "termine", "TABTermin"},
                        {TARoute, "route", "TABRoute"}};
    for (const Ort& ort : orte)
        if (ort.ds == DataSet) {
            WindowKind = QString::fromLatin1(ort.art);
            PageName = QString::fromLatin1(ort.seite);
            return;
        }
    TDMObjekt::GetDataSetLocation(DataSet, WindowKind, PageName);
}

// ---- options and messages

void TDMObjektLeistung::OptionChanged(int Number, const QVariant& Value)
{
    TDMObjekt::OptionChanged(Number, Value);
    const QString text = Value.toString().trimmed();
    // A bad option value leaves the module as it was.
    try {
        switch (Number) {
        case 1:
            // The year is passed to whichever engine exists, but none is created for it. The
            // appointments are reopened as their year is set on opening.
            if (IPreisEngine* preise = m_rechnung ? m_rechnung->GetPreise() : m_eigenePreise) preise->SetJahr(Arbeitsjahr());
            reopenTermine();
            break;
        case 84:
        case 67:
            (Number == 84 ? m_lfdAnz : m_lfdAnz2) = text.toInt();
            applyLeistungOrder();
            break;
        case 97:
            // A row in edit is posted under the old setting, so that an amount just typed is not
            // taken for net instead of gross or the other way round. If the set is closed the
            // field is missing, and bindLeistungFields applies m_brutto at the next open.
            if (olEditing(TALeistung)) TALeistung->Post();
            m_brutto = text == QLatin1String("J");
            if (auto* f = dynamic_cast<TZPCurrencyField*>(TALeistung->FindField(QStringLiteral("PAUSCHALE"))))
                f->SetBrutto(m_brutto);
            break;
        case 257: m_nichtAbgerechnetAktualisieren = text == QLatin1String("J"); break;
        case 288: m_anzeigeZusatz = text.toInt(); break;
        default: break;
        }
    } catch (const std::exception&) {
    }
}

void TDMObjektLeistung::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMObjekt::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_LEISTUNG_FILTER: {
        const QVariantList args = Mess.Value.toList();
        const QString art = args.value(0).toString().toUpper();
        const QString wert = args.value(1).toString();
        // Stored in the shared filter value as well, where TALeistungAfterInsert finds the
        // customer or party for new items.
        Leistungsfilter() = {art, wert};
        // Both filters are held until all conditions stand, so that each list is read once and
        // never with half of the change.
        FLTLeistung->BeginUpdate();
        FLTTermine->BeginUpdate();
        try {
            // Conditions of an earlier filter kind are removed first, as they would otherwise add
            // up. The names are keys, not always the column: "PARTEIID" serves both the party
            // filter and the filter for items without a party. An empty or unknown kind therefore
            // just clears the filter.
            for (const char* name : {"L.KUNDE", "PARTEIID", "RAUCHFANG", "TEXT"})
                FLTLeistung->RemoveCondition(QString::fromLatin1(name));
            FLTTermine->RemoveCondition(QStringLiteral("PARTEIID"));
            // A party that is not a number sets no condition, so the list shows the items of all
            // parties. Only the kinds PARTEI and OBJEKT narrow the appointments too.
            bool istZahl = false;
            const int partei = wert.toInt(&istZahl);
            if (art == QLatin1String("PARTEI") && istZahl) {
                const QString bedingung = QStringLiteral("PARTEIID = %1").arg(partei);
                FLTLeistung->SetCondition(QStringLiteral("PARTEIID"), bedingung, true);
                FLTTermine->SetCondition(QStringLiteral("PARTEIID"), bedingung, true);
            } else if (art == QLatin1String("KUNDE")) {
                FLTLeistung->SetCondition(QStringLiteral("L.KUNDE"), TZPFilter::EqualConditionText(QStringLiteral("L.KUNDE"), wert, false), true);
            } else if (art == QLatin1String("RAUCHFANG")) {
                FLTLeistung->SetCondition(QStringLiteral("RAUCHFANG"), TZPFilter::EqualConditionText(QStringLiteral("L.RAUCHFANG"), wert, false), true);
            } else if (art == QLatin1String("OBJEKT")) {
                FLTLeistung->SetCondition(QStringLiteral("PARTEIID"), QStringLiteral("L.PARTEIID IS NULL"), true);
                FLTTermine->SetCondition(QStringLiteral("PARTEIID"), QStringLiteral("PARTEIID IS NULL"), true);
            } else if (art == QLatin1String("TEXT")) {
                // The typed text is a string literal with its apostrophes doubled, never SQL.
                QString literal = wert;
                // The text "d'Or" becomes "d''Or", so the apostrophe does not end the literal in
                // the condition below.
                literal.replace(QLatin1Char('\''), QStringLiteral("''"));
                FLTLeistung->SetCondition(QStringLiteral("TEXT"),
                                          QStringLiteral("(L.Bezeichnung CONTAINING '%1' OR L.Tarif CONTAINING '%1')").arg(literal),
                                          true);
            }
        } catch (...) {
            FLTTermine->EndUpdate();
            FLTLeistung->EndUpdate();
            throw;
        }
        FLTTermine->EndUpdate();
        FLTLeistung->EndUpdate();
        SendProgramMessage(MSG_OPTION_CHANGED, QVariantList{1004, art}, this);
        break;
    }
    case MSG_LEISTUNG_FILTER_ASSIGN: {
        // Acts only while the service page is in front, since the row to change is the one the
        // user sees there. A kind without a matching column is ignored. The row is posted at once
        // and so passes the same checks as a change by hand.
        if (PageName() != QLatin1String("TSLeistung") || !TALeistung->Active() || TALeistung->IsEmpty()) break;
        const QVariantList args = Mess.Value.toList();
        const QString art = args.value(0).toString().toUpper();
        const char* feld = art == QLatin1String("RAUCHFANG") ? "RAUCHFANG"
                           : art == QLatin1String("KUNDE")   ? "KUNDE"
                           : art == QLatin1String("PARTEI")  ? "PARTEIID"
                                                             : nullptr;
        if (!feld) break;
        TALeistung->Edit();
        SetNamed(TALeistung, feld, args.value(1));
        TALeistung->Post();
        break;
    }
    case MSG_LEISTUNG_LOCATE: {
        if (!TALeistung->Active()) break;
        const QVariantList args = Mess.Value.toList();
        // Locating is a convenience of the explorer; a failed search leaves the row where it is.
        try {
            const int art = args.value(0).toInt();
            if (art == 2) TALeistung->Locate(QStringLiteral("RAUCHFANG"), args.value(1));
            else if (art == 3) TALeistung->Locate(QStringLiteral("FEUERSTAETTE"), args.value(1));
        } catch (const std::exception&) {
        }
        break;
    }
    case MSG_LEISTUNG_REFRESH:
        reopenLeistung();
        break;
    // An answer consists of the value, the result and the handled mark together. An unknown key
    // leaves the message untouched, so another receiver can still answer it.
    case MSG_GET_CURRENT_KEY: {
        const QString key = Mess.Value.toString().trimmed().toUpper();
        QVariant antwort;
        if (key == QLatin1String("OBJEKT")) antwort = NamedValue(TAMaster, "NUMMER");
        else if (key == QLatin1String("KUNDE")) antwort = NamedValue(TAMaster, "KUNDE");
        else if (key == QLatin1String("SAMMELNR")) antwort = NamedValue(TAMaster, "SAMMELNR");
        else if (key == QLatin1String("RECHID")) {
            const QVariant id = m_rechnung ? m_rechnung->AktuelleRechnungID() : QVariant();
            // Without a current invoice the answer is "0" and not empty. Reminders come as a list,
            // such as "12,15", which is empty when there are none.
            antwort = id.isNull() || !id.isValid() ? QStringLiteral("0") : id.toString();
        } else if (key == QLatin1String("MAHNID")) {
            QStringList ids;
            if (m_rechnung)
                for (const QVariant& id : m_rechnung->MahnungIDs())
                    if (!id.isNull()) ids << id.toString();
            antwort = ids.join(QLatin1Char(','));
        } else {
            break;
        }
        Mess.Value = antwort;
        Mess.Result = 1;
        Mess.Handled = true;
        break;
    }
    case MSG_GET_TRANSACTION:
        // Whoever asks can work in the same transaction and so sees rows that have been posted but
        // not yet saved.
        Mess.Target = Transaction();
        Mess.Result = 1;
        Mess.Handled = true;
        break;
    case MSG_GET_FIELD_VALUE: {
        // "[" table "." double-quoted field "]"
        static const QRegularExpression bezug(QStringLiteral("^\\[([^.\\]]+)\\.\"?([^\"\\]]+)\"?\\]$"));
        // Accepts [TAMaster."NUMMER"] as well as [TAMaster.NUMMER]. Other text, or a name that is
        // no data set of this module, leaves the message unhandled. If the data set exists but the
        // field does not, the message counts as handled and still holds the text of the request.
        const QRegularExpressionMatch m = bezug.match(Mess.Value.toString().trimmed());
        if (!m.hasMatch()) break;
        auto* ds = dynamic_cast<data::DataSet*>(FindModuleComponent(this, m.captured(1)));
        if (!ds) break;
        Mess.Handled = true;
        Mess.Result = 1;
        if (const data::Field* f = ds->FindField(m.captured(2))) Mess.Value = f->Value();
        break;
    }
    case MSG_EXTRARECHNUNG:
        if (!m_rechnung) break;
        // The mark belongs to the billing module and would apply to the next ordinary invoice too,
        // so it is taken back after this one run, also when the run fails.
        m_rechnung->SetExtraRechnung(true);
        try {
            CreateRechnung(0);
        } catch (...) {
            m_rechnung->SetExtraRechnung(false);
            throw;
        }
        m_rechnung->SetExtraRechnung(false);
        break;
    default:
        break;
    }
}
