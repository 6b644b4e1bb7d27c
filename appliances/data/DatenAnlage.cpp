/*
 * Holds the data of one property: its flues, appliances, measurements, tasks, done records and
 * parties, with the rules that run when these rows are inserted, posted or scrolled. SetObjekt
 * opens the property row, and the detail sets take their parameters from it through SRMaster.
 * Handlers raise m_refresh when something visible elsewhere has changed, and afterStored turns
 * that flag into one message and the needed reopenings. Other parts of the program reach the
 * module through ZPSoruceMessage and ReceiveAction. The constructor must build the data sets
 * before the calculator and the transactions are attached to them.
 */
#include "appliances/data/DatenAnlage.h"

#include "appliances/data/AnlTreeData.h"
#include "appliances/data/AnlageSeams.h"
#include "appliances/data/MessageNeuanlageFeuer.h"
#include "appliances/emission/TCAEmission.h"
#include "appliances/kesa/FormBasisKesa.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/RecordRoutines.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The flue columns the module writes; the rest (party, storey, group, outside) is read only.
const char* const kFangColumns =
    "OBJEKT BEZEICHNUNG ID TYPBEZEICHNUNG FTYP GRUPPE ANZAHL GUID PROJEKTGUID KESAHERSTELLERID KESATYPID "
    "HERSTELLERID DURCHMESSER1 DURCHMESSER2 FANGHOEHE WIRKFANGHOEHE LAENGE HOEHEKALT HOEHEDACH RINGSPALT FANGART "
    "FANGART_DRUCK FANGSYSTEM FANGTYPE FABRIKAT BAUSTOFF BAUJAHR WAERMESCHUTZ KOPFAUSBILDUNG KONDENSATABLAUF "
    "ANSCHLUSS LAGE TEMPERATURKLASSE RUSSBRANDKLASSE KONDENSATKLASSE CEZEICHENVORH CEZEICHEN UAZEICHENVORH "
    "UAZEICHEN BEFEUERUNG KEHRTUER PUTZTUER ZUGANG LAGEKEHRTUER LAGEPUTZTUER KEHRUNGVON NEBENLUFT EXPLOSION "
    "KLAPPEIMFANG LECKRATESOLL LECKRATEIST CHKRUSSBRAND CHKFEUCHTE CHKLUFT CHKRUECKSTROM CHKPRUEFOEFFNUNG "
    "ANRGESCHOSSE BEZ1 BEZ2 BEZ3 @FREI15 @B @Z NOTIZ STRINGFELD";

// The appliance columns the module writes. LETZTEPRUEFUNG and PRUEFINTERVALL are read from the
// measurement task when there is one.
const char* const kFeuerColumns =
    "OBJEKT BEZEICHNUNG ID OLDID TYPBEZEICHNUNG RAUCHFANG PARTEIID EIGENTUEMERID INSTALLATIONSFIRMA STOCKWERK "
    "KOORDINATEN1 KOORDINATEN2 KOORDINATEN3 GUID VBGUID KESAHERSTELLERID KESATYPID AENDERUNGID FAV BRENNSTOFFART "
    "BRENNSTOFFTYP BRENNSTOFF BRENNERTYP GERAETETYP BETRIEB ALTANLAGE ANLAGENSTATUS W_BAUJAHR W_TYPE W_BAUART W_LAGE "
    "KESSELART KESSELHERSTELLER CEZEICHEN HERSTELLERNR NENNLEISTUNG_MIN NENNLEISTUNG_MAX NENNBELASTUNG_MIN "
    "NENNBELASTUNG_MAX WASSERGEHALT STRAHLUNG DIMENSIONIERUNG AUFSTELLUNG LASTAUSGLEICH WAERMEDAEMMUNG WAERMESANIERT "
    "TEMPERATURGEFUEHRT SOMMERWASSER WARMWASSER HEIZUNG REGELUNG_AUTO REGELUNG_MAN KONDENSATABLAUF RUECKBRANDSICH "
    "RAUCHGASUEBERW BESCHICKUNG BESCHICKUNGSART ABZUG ABSPERR V_BAUJAHR V_TYPE BRENNERART BRENNERHERSTELLER "
    "V_DURCHSATZ V_DUESE V_DUESENGROESSE V_DUESENWINKEL DUESENFABR T_NUMMER T_BAUJAHR T_GEFAESSE T_VOLUMEN "
    "T_TEMPWAECHTER T_TAGESBEHAELTER T_BEHAELTERART T_LAGERUNG T_BAUSTOFF VB_INNENLICHTE VB_ROHRGESAMT "
    "VB_ANSCHLUSSHOEHE VB_ROHRLAENGEWAAGRECHT VB_ABGASSTUTZEN VB_BOGEN VB_BAUART VB_TYPE VB_BAUSTOFF VB_EINBAUTEN "
    "VB_WAERMEDAEMMUNG VB_PRUEFOEFFNUNG VB_WAERMEERF VB_PRUEFERF VBFIXVERLEGT VBFEUCHTEEMPF VBDRUCKKLASSE "
    "RRDURCHMESSER RRLAENGE RAUMGROESSE LUFTZUFUHR LUFTQUERSCHNITT LUFTVERBUND VERBRENNUNGSLUFT AW_BEZEICHNUNG "
    "AW_BAUSTOFF AW_GROESSE LT_BEZEICHNUNG LT_BAUSTOFF FD_BEZEICHNUNG FD_FABRIKAT ANLAGENNUMMER PRUEFINTERVALL "
    "LETZTEPRUEFUNG NAECHSTEPRUEFUNG EIGENPRUEFUNG PRUEFBAR PRUEFPFLICHT ANLNR HDBBETRIEB HDBSTATUS HDBDATUM "
    "HDBERRMESS BEZ1 BEZ2 BEZ3 @FREI20 @B @Z NOTIZ STRINGFELD";

// Written as Null into a new appliance; an update leaves them to the subsystems that keep them.
const char* const kFeuerNullColumns = "BASISDATUM MESSUNGPERIODISCH TERMINID LASTCHANGEID PRUEFERNAME";

// Read only: the table's sort key and the columns the view joins.
const char* const kFeuerViewColumns =
    "SORTFEUER NAECHSTEPRUEFUNG1 FEUERNR VB_ROHRWAAGRECHT AGGREGATSZUSTAND BRENNWERT BRENNSTOFFKOEFFIZIENTEN "
    "BRENNSTOFFKENNUNG BRENNSTOFFTEXT BRENNSTOFFANZAHLKEHRUNGEN BRENNSTOFFID BRENNSTOFFBRENNSTOFFART INSTALLATEUR "
    "INSTALLATEURTITELNAME INSTALLATEURNAME2 INSTALLATEURNAME3 INSTALLATEURANREDE INSTALLATEURTEL1 INSTALLATEURTEL2 "
    "WGSNR STIEGE GESCHOSS PARTEINAME LFDNR PARTEIPERSONID EIGENTUEMERTITELNAME KESSELNAME";

// Expands the column lists above into single names. "@B" gives B01 to B15 and "@Z" gives Z01 to
// Z15, padded to two digits, while "@FREI20" gives FREI1 to FREI20 without padding. Other words
// are taken as they are.
QStringList anlColumns(const char* list)
{
    QStringList out;
    for (const QString& word : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("@B") || word == QLatin1String("@Z")) {
            for (int i = 1; i <= 15; ++i) out << QStringLiteral("%1%2").arg(word.mid(1)).arg(i, 2, 10, QLatin1Char('0'));
        } else if (word.startsWith(QLatin1String("@FREI"))) {
            // The text behind "@FREI" is the highest number: "@FREI15" leaves "15" after five
            // characters.
            const int n = word.mid(5).toInt();
            for (int i = 1; i <= n; ++i) out << QStringLiteral("FREI%1").arg(i);
        } else {
            out << word;
        }
    }
    return out;
}

// Builds the insert statement with one named parameter per column. Columns OBJEKT and ID with the
// null column LASTCHANGEID give "(OBJEKT, ID, LASTCHANGEID) VALUES (:OBJEKT, :ID, NULL)". Names
// and values must be appended in the same order, because SQL matches them by position.
QString anlInsert(const QString& table, const QStringList& columns, const QStringList& nullColumns)
{
    QStringList values;
    for (const QString& c : columns) values << u':' + c;
    for (int i = 0; i < nullColumns.size(); ++i) values << QStringLiteral("NULL");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, (columns + nullColumns).join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// The row is found by the OLD_ parameters because BEZEICHNUNG is itself among the columns being
// set: after a renumbering the new value would not match the stored row.
QString anlUpdate(const QString& table, const QStringList& columns, const QStringList& nullColumns)
{
    QStringList sets;
    for (const QString& c : columns) sets << c + QStringLiteral(" = :") + c;
    for (const QString& c : nullColumns) sets << c + QStringLiteral(" = NULL");
    return QStringLiteral("UPDATE %1 SET %2 WHERE OBJEKT = :OLD_OBJEKT AND BEZEICHNUNG = :OLD_BEZEICHNUNG")
        .arg(table, sets.join(QStringLiteral(", ")));
}

// The flues of the property with the storeys and the two views of FTYP.
QString anlFangSelect(const QString& where)
{
    // Splits the storey string into the twelve columns ANR1 to ANR12, one character each, so that
    // they can be edited singly; TAFangBeforePost puts them together again. The statement also
    // splits FTYP: a value of 5 gives ALT 'J' (bit 4) and FANGT 1 (bit 1).
    QStringList anr;
    for (int i = 1; i <= 12; ++i) anr << QStringLiteral("U_CHARATPOS(R.ANRGESCHOSSE, %1) AS ANR%1").arg(i);
    return QStringLiteral("SELECT R.*, %1, CAST(IIF(BIN_AND(COALESCE(R.FTYP, 0), 4) = 4, 'J', 'N') AS VARCHAR(1)) "
                          "AS ALT, BIN_AND(COALESCE(R.FTYP, 0), 1) AS FANGT FROM RAUCHFANG R WHERE %2")
        .arg(anr.join(QStringLiteral(", ")), where);
}

// The appliances with the measurement task joined under the alias EV (the first task of the type).
QString anlFeuerSelect(const QString& where)
{
    // LETZTEPRUEFUNG and PRUEFINTERVALL are left out of the plain columns because the statement
    // adds them under the same names, taken from the task if there is one and from the appliance
    // otherwise. The NOT EXISTS part keeps one row per appliance: with tasks 40 and 57 of the same
    // type, 57 is dropped because 40 has the lower ID.
    QStringList cols;
    for (const QString& c : anlColumns(kFeuerColumns))
        if (c != QLatin1String("LETZTEPRUEFUNG") && c != QLatin1String("PRUEFINTERVALL")) cols << QStringLiteral("F.") + c;
    for (const QString& c : anlColumns(kFeuerNullColumns)) cols << QStringLiteral("F.") + c;
    for (const QString& c : anlColumns(kFeuerViewColumns)) cols << QStringLiteral("F.") + c;
    // setMessungTyp looks for the text "EV.Termintyp=3" and replaces it, so its spelling without
    // spaces must stay as it is.
    return QStringLiteral(
               "SELECT %1, COALESCE(EV.LETZTEDURCHFUEHRUNG, F.LETZTEPRUEFUNG) AS LETZTEPRUEFUNG, "
               "COALESCE(EV.PERIODE, F.PRUEFINTERVALL) AS PRUEFINTERVALL, EV.NAECHSTERTERMIN AS NAECHSTEMESSUNG, "
               "EV.FAELLIGBIS AS MESSUNGFAELLIG, EV.ID AS MESSAUFGABEID FROM VW_FEUER F LEFT JOIN Aufgaben EV ON "
               "EV.Termintyp=3 AND EV.ReferenzID = F.ID AND NOT EXISTS (SELECT 1 FROM AUFGABEN E2 WHERE "
               "E2.REFERENZID = EV.REFERENZID AND E2.TERMINTYP = EV.TERMINTYP AND E2.ID < EV.ID) WHERE %2")
        .arg(cols.join(QStringLiteral(", ")), where);
}

// The list of the tasks of one flue or appliance; :OBJEKT and :ID come from the current row of the
// master source.
const QString kAufgabenSelect =
    QStringLiteral("SELECT T.* FROM VWP_ObjektEvidenzen(:OBJEKT, 0, 1, 1) T WHERE T.ReferenzID=:ID ORDER BY T.ID");
const QString kAufgabenRefresh =
    QStringLiteral("SELECT T.* FROM VWP_ObjektEvidenzen(:OBJEKT, 0, 1, 1) T WHERE T.ID=:ID");
// One procedure serves inserting and updating. The open slot takes two arguments: "NULL, NULL" for
// a new task, or the TERMINID and ERLEDIGTID of the existing one.
const QString kAufgabenInsUpd = QStringLiteral(
    "EXECUTE PROCEDURE INSUPD_TERMINERLEDIGT1(:ID, %1, :OBJEKT, :PARTEIID, :PERIODE, :BEZEICHNUNG, :TERMINTYP, "
    ":REFERENZID, :REFERENZ, NULL, :TEXT, :UTEXT, :ZTEXT, :BEMERKUNG, :FAELLIGBIS, :DATUMDURCHFUEHRUNG, "
    ":DURCHGEFUEHRTVON, :ZEIT, 101)");

// Accepts a null pointer, which counts as not editing. The callers use it to post or cancel a set
// that is really being changed.
bool anlEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// The object name is more than a label: MSG_GET_ANLAGE_VALUE finds a data set of this module by
// it.
TZPDataSet* anlDataSet(QObject* owner, const char* name, const QString& select)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(select);
    return ds;
}

// Automatic opening is switched off, so the module itself decides when its sets are opened.
TZPDataSource* anlSource(QObject* owner, const char* name, data::DataSet* ds)
{
    auto* s = new TZPDataSource(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->SetAutoOpen(false);
    s->SetDataSet(ds);
    return s;
}

TZPQuery* anlQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

// Adds a calculated field, whose value comes from OnCalcFields and is not part of the SQL. A size
// of 0 keeps the field's own default.
template <class F> F* anlCalculated(TZPDataSet* ds, const char* name, int size = 0)
{
    F* f = ds->AddField<F>(QString::fromLatin1(name), data::FieldKind::Calculated);
    if (size > 0) f->SetSize(size);
    return f;
}

// A field the data set does not have counts as empty, just like Null and an empty text.
bool anlEmpty(const data::DataSet& ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return !f || f->IsNull() || f->AsString().isEmpty();
}

// Fills gaps behind the template defaults: a value that the template has already set is kept.
void anlSetIfEmpty(data::DataSet& ds, const char* name, const QVariant& value)
{
    if (anlEmpty(ds, name)) SetNamed(ds, name, value);
}

// The suffix is set for currency fields; for another field type or an unknown name the cast gives
// null and nothing happens.
void anlAttach(data::DataSet& ds, const char* name, const QString& suffix)
{
    if (auto* f = dynamic_cast<TZPCurrencyField*>(NamedField(ds, name))) f->SetAttachString(suffix);
}

// An unreadable value, a year "0" and Null are the same to the rules.
bool anlIsZero(const data::DataSet& ds, const char* name)
{
    // True just for the text "0", with or without blanks around it. Null and an absent field give
    // false, so the callers overwrite nothing that is already empty.
    const data::Field* f = NamedField(ds, name);
    return f && !f->IsNull() && f->AsString().trimmed() == QLatin1String("0");
}

// Stair, storey and door of the party joined with "/"; an empty stair is left out.
QString anlStGeTuer(const data::DataSet& ds)
{
    // Stair "A", storey "2" and door "5" give "A/2/5"; without a stair the result is "2/5". An
    // empty storey or door keeps its place, so "A" and "2" without a door give "A/2/".
    QStringList teile;
    for (const char* name : {"STIEGE", "GESCHOSS", "WGSNR"}) teile << NamedText(ds, name);
    if (teile.first().isEmpty()) teile.removeFirst();
    return teile.join(QLatin1Char('/'));
}

TDMAnlage::FuelKindQuestion& fuelKindQuestion()
{
    // A static inside a function is created at the first call, so the order in which the program's
    // globals are set up does not matter. All instances of the module share the one question.
    static TDMAnlage::FuelKindQuestion question;
    return question;
}

} // namespace

TAnlTreeData& CurrentAnlTreeData()
{
    // One record per process, made at the first call; the reference stays valid until the program
    // ends.
    static TAnlTreeData data;
    return data;
}

void TDMAnlage::SetFuelKindQuestion(FuelKindQuestion Question)
{
    // Setting an empty function brings the built-in dialog back, since AskFuelKind tests the
    // function before using it.
    fuelKindQuestion() = std::move(Question);
}

// Returns false when the user declines, and leaves Art unchanged when the dialog is not accepted.
// TAFeuerAfterInsert takes false as the order to give up the new appliance.
bool TDMAnlage::AskFuelKind(QString& Art)
{
    if (fuelKindQuestion()) return fuelKindQuestion()(Art);
    TMSNeuanlageFeuer dialog;
    if (dialog.exec() != QDialog::Accepted) return false;
    Art = dialog.Brennstoffart();
    return true;
}

// Transactions handed in are used as they are and are not made children of this module; where none
// is given the module creates its own, which it then owns as parent.
TDMAnlage::TDMAnlage(QObject* owner, TZPTransaction* Trans_, TZPTransaction* ReadTrans_) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMAnlage"));
    if (Trans_) {
        Trans = Trans_;
    } else {
        Trans = new TZPTransaction(this);
        Trans->setObjectName(QStringLiteral("Transaction"));
    }
    if (ReadTrans_) {
        ReadTrans = ReadTrans_;
    } else {
        ReadTrans = new TZPTransaction(this);
        ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    }
    // Must run before the next step, which needs TAFeuer and TAEmission to exist.
    buildDataSets();

    m_emission = TCAEmission::CreateWithDataSets(this, ReadFederalState(), TAFeuer, TAEmission);
    // The defect module is made by its class name and may not be available; m_mangel then stays
    // unset and the callers test it before use. An object without the expected interface is
    // deleted again at once.
    if (TDMModuleVater* mangel = CreateModuleOfClass(QStringLiteral("TDMMangel"), this)) {
        m_mangel = dynamic_cast<IAnlageMangel*>(mangel);
        if (m_mangel) {
            // The object is kept beside the interface because IAnlageMangel is not a QObject:
            // ApplyTransaction needs the object for its cast, and the destructor deletes through
            // it.
            m_mangelObject = mangel;
            m_mangel->SetMasterSource(SRMaster);
        } else {
            delete mangel;
        }
    }
    // Set at the end, when the data sets, the queries and the defect module exist, so that
    // ApplyTransaction has them to pass the transaction on to.
    SetTransaction(Trans);
    SetReadTransaction(ReadTrans);
}

// Open edits are cancelled from the dependent sets towards the property row, and the helper
// modules and windows are deleted after that.
TDMAnlage::~TDMAnlage()
{
    // A row still refused by the database would be posted once more while its data set closes.
    for (TZPDataSet* ds : {TAFangAufgaben, TAFeuerAufgaben, TAErledigt, TAEmission, TAFeuer, TAFang, TAWohnung,
                           TAInstallateur, TAPruefer, TAEingabe, TAMaster})
        if (anlEditing(ds)) ds->Cancel();
    // Deleting a null pointer does nothing, so modules and windows that were not created need no
    // test. The two product windows have no parent and would otherwise outlive this module.
    delete m_person;
    delete m_kesaFang.data();
    delete m_kesaFeuer.data();
    delete m_leistungZuEvidenzObject;
    delete m_copyToolObject;
    delete m_mangelObject;
}

// Creates the data sets, sources, filters and queries and wires their events. Order matters
// inside: a source such as SRFang must exist before a set such as TAFangAufgaben can take it as
// its master.
void TDMAnlage::buildDataSets()
{
    // Reads the property as it stands in one year from JAHRESOBJEKTE, while the update below
    // writes to the table OBJEKT. Columns that are not in objektSets are therefore shown but not
    // saved here.
    TAMaster->SetSelectSQL(QStringLiteral(
        "SELECT O.*, K.PERSON FROM JAHRESOBJEKTE O LEFT JOIN KUNDE K ON K.NUMMER = O.KUNDE WHERE O.Nummer=:Nummer AND "
        "O.Jahr=:Jahr"));
    QStringList objektSets = {QStringLiteral("BAUJAHR = :BAUJAHR"), QStringLiteral("GEOHOEHE = :GEOHOEHE"),
                              QStringLiteral("OBJEKTART = :OBJEKTART"), QStringLiteral("STRINGFELD = :STRINGFELD")};
    for (int i = 1; i <= 3; ++i) objektSets << QStringLiteral("GWZ%1 = :GWZ%1").arg(i);
    // Writes FREI1 to FREI15 without padding but B01 to B15 and Z01 to Z15 with two digits, in
    // line with anlColumns.
    for (int i = 1; i <= 15; ++i) {
        objektSets << QStringLiteral("FREI%1 = :FREI%1").arg(i);
        objektSets << QStringLiteral("B%1 = :B%1").arg(i, 2, 10, QLatin1Char('0'));
        objektSets << QStringLiteral("Z%1 = :Z%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    TAMaster->SetUpdateSQL(QStringLiteral("UPDATE OBJEKT SET %1 WHERE NUMMER = :OLD_NUMMER")
                               .arg(objektSets.join(QStringLiteral(", "))));
    TAMaster->SetRefreshAfterPost(false);
    TAMaster->AfterPost = [this](data::DataSet&) { SendProgramMessage(MSG_ANLAGE_AFTER_POST, QVariant(), this); };
    BindErrorEvents(TAMaster);

    // Flues.
    const QStringList fangColumns = anlColumns(kFangColumns);
    // :NUMMER is filled from the property row through SRMaster, so the flues change with the
    // property.
    TAFang = anlDataSet(this, "TAFang", anlFangSelect(QStringLiteral("R.OBJEKT = :NUMMER ORDER BY R.BEZEICHNUNG")));
    TAFang->SetDataSource(SRMaster);
    TAFang->SetInsertSQL(anlInsert(QStringLiteral("RAUCHFANG"), fangColumns, {QStringLiteral("LASTCHANGEID")}));
    TAFang->SetUpdateSQL(anlUpdate(QStringLiteral("RAUCHFANG"), fangColumns, {QStringLiteral("LASTCHANGEID")}));
    TAFang->SetDeleteSQL(
        QStringLiteral("DELETE FROM RAUCHFANG WHERE OBJEKT = :OLD_OBJEKT AND BEZEICHNUNG = :OLD_BEZEICHNUNG"));
    // A single row is read again by its ID with the same column list as the select; both must give
    // the same columns, or the refreshed row would not match the set.
    TAFang->SetRefreshSQL(anlFangSelect(QStringLiteral("R.ID = :ID")));
    TAFang->KeyFromGenerator();
    // These display texts are filled by TAFangCalcFields and CalcQuerschnitt; none of them is in
    // the column list that is written.
    for (const char* name : {"StrQuerschnitt", "LaengeBreite", "StrFangName", "Feuchteempfindlich"})
        anlCalculated<data::StringField>(TAFang, name, 255);
    anlCalculated<data::CurrencyField>(TAFang, "Format");
    anlCalculated<data::StringField>(TAFang, "Leistungsmerkmale", 255);
    TAFang->OnCalcFields = [this](data::DataSet& ds) { TAFangCalcFields(ds); };
    TAFang->BeforeInsert = [this](data::DataSet& ds) { TAFangBeforeInsert(ds); };
    TAFang->AfterInsert = [this](data::DataSet& ds) { TAFangAfterInsert(ds); };
    TAFang->BeforePost = [this](data::DataSet& ds) { TAFangBeforePost(ds); };
    TAFang->AfterPost = [this](data::DataSet& ds) { TAFangAfterPost(ds); };
    TAFang->AfterScroll = [this](data::DataSet& ds) { TAFangAfterScroll(ds); };
    TAFang->AfterDelete = [this](data::DataSet&) { m_refresh = true; };
    // The field handlers are attached after each opening rather than once here, because they need
    // the fields to be there.
    TAFang->AfterOpen = [](data::DataSet& ds) {
        ShowPlainNumbers(ds);
        if (data::Field* f = NamedField(ds, "WAERMESCHUTZ")) {
            f->SetConstraintErrorMessage(QStringLiteral("Dämmklasse von 1-4 !!"));
            // Null passes, so the class may stay blank; a value such as 0 or 5 is refused with the
            // message set just before.
            f->OnValidate = [](data::Field& field) {
                if (field.IsNull()) return;
                const int v = field.AsInteger();
                if (v < 1 || v > 4) throw ERVFieldError(field.ConstraintErrorMessage());
            };
        }
        for (const char* name : {"HOEHEKALT", "HOEHEDACH"})
            anlAttach(ds, name, QStringLiteral(" m"));
        anlAttach(ds, "RINGSPALT", QStringLiteral(" %"));
        // The ANR columns come from an expression, not from the table, and are made editable so
        // that a window can change them. They have no parameters in the update; TAFangBeforePost
        // carries them into ANRGESCHOSSE.
        for (int i = 1; i <= 12; ++i)
            if (data::Field* f = ds.FindField(QStringLiteral("ANR%1").arg(i))) f->SetReadOnly(false);
        // ALT and FANGT are derived from FTYP. They are editable and may stay empty, and
        // TAFangBeforePost folds them back into FTYP.
        for (const char* name : {"ALT", "FANGT"})
            if (data::Field* f = NamedField(ds, name)) {
                f->SetReadOnly(false);
                f->SetRequired(false);
            }
        for (const char* name : {"BEZEICHNUNG", "TYPBEZEICHNUNG"})
            if (data::Field* f = NamedField(ds, name)) {
                // This handler has no captured module, so it finds it as the parent of the data
                // set, which anlDataSet set as owner.
                auto* module = qobject_cast<TDMAnlage*>(ds.parent());
                // A changed number or type name appears in other windows too, so it has to be
                // announced once the row is stored.
                f->OnChange = [module](data::Field&) {
                    if (module) module->m_refresh = true;
                };
            }
    };
    BindErrorEvents(TAFang);
    bindState(TAFang);
    SRFang = anlSource(this, "SRFang", TAFang);
    FLTFang = new TZPFilter(this);
    FLTFang->setObjectName(QStringLiteral("FLTFang"));
    FLTFang->SetDataSet(TAFang);

    // Appliances.
    const QStringList feuerColumns = anlColumns(kFeuerColumns);
    const QStringList nullColumns = anlColumns(kFeuerNullColumns);
    // Unlike TAFang, this set is not given KeyFromGenerator: TAFeuerAfterInsert draws the ID
    // itself.
    TAFeuer = anlDataSet(this, "TAFeuer", anlFeuerSelect(QStringLiteral("F.OBJEKT = :NUMMER ORDER BY F.BEZEICHNUNG")));
    TAFeuer->SetDataSource(SRMaster);
    TAFeuer->SetInsertSQL(anlInsert(QStringLiteral("FEUERSTAETTE"), feuerColumns, nullColumns));
    TAFeuer->SetUpdateSQL(anlUpdate(QStringLiteral("FEUERSTAETTE"), feuerColumns, {}));
    TAFeuer->SetDeleteSQL(
        QStringLiteral("DELETE FROM FEUERSTAETTE WHERE OBJEKT = :OLD_OBJEKT AND BEZEICHNUNG = :OLD_BEZEICHNUNG"));
    TAFeuer->SetRefreshSQL(anlFeuerSelect(QStringLiteral("F.ID = :ID")));
    // The year of the property is repeated on the appliance because TAVerfueger, which hangs on
    // SRFeuer, needs it as its :JAHR parameter.
    anlCalculated<data::IntegerField>(TAFeuer, "Jahr");
    for (const char* name : {"StGeTuer", "Kesselanzeige", "StrFeuerName", "HdbAnlNr"})
        anlCalculated<data::StringField>(TAFeuer, name, 255);
    // Solid fuel is stored by volume, the others by litres.
    anlCalculated<data::FloatField>(TAFeuer, "Tankvolumen")->OnGetText = [](data::Field& f, QString& text, bool) {
        if (f.IsNull()) {
            text.clear();
            return;
        }
        // The unit is decided when the text is made and not stored, so it follows a change of the
        // fuel kind: "F" shows m³, other kinds show l.
        const bool fest = NamedText(*f.DataSet(), "BRENNSTOFFART") == QLatin1String("F");
        text = data::FloatToStr(f.AsFloat()) + (fest ? QStringLiteral(" m³") : QStringLiteral(" l"));
    };
    // The limit and conversion fields from here on are the ones that TAFeuerCalcFields leaves to
    // the emission calculator.
    for (const char* name : {"Grenzwerttyp", "O2Bezug"}) anlCalculated<data::IntegerField>(TAFeuer, name);
    for (const char* name : {"hAN", "Heizwert", "hSN", "nkMin", "mtat", "PB", "mN", "CO2Max", "Faktor_kWh_CO",
                             "Faktor_kWh_NOx", "COGrenz", "RussGrenz", "NOxGrenz"})
        anlCalculated<data::FloatField>(TAFeuer, name);
    TAFeuer->OnCalcFields = [this](data::DataSet& ds) { TAFeuerCalcFields(ds); };
    TAFeuer->BeforeInsert = [this](data::DataSet& ds) { TAFeuerBeforeInsert(ds); };
    TAFeuer->AfterInsert = [this](data::DataSet& ds) { TAFeuerAfterInsert(ds); };
    TAFeuer->BeforePost = [this](data::DataSet& ds) { TAFeuerBeforePost(ds); };
    TAFeuer->AfterPost = [this](data::DataSet& ds) { TAFeuerAfterPost(ds); };
    TAFeuer->AfterScroll = [this](data::DataSet& ds) { TAFeuerAfterScroll(ds); };
    TAFeuer->AfterOpen = [this](data::DataSet& ds) { TAFeuerAfterOpen(ds); };
    TAFeuer->AfterDelete = [this](data::DataSet&) { m_refresh = true; };
    BindErrorEvents(TAFeuer);
    bindState(TAFeuer);
    SRFeuer = anlSource(this, "SRFeuer", TAFeuer);
    FLTFeuer = new TZPFilter(this);
    FLTFeuer->setObjectName(QStringLiteral("FLTFeuer"));
    FLTFeuer->SetDataSet(TAFeuer);

    // Measurements.
    buildEmission();
    SREmission = anlSource(this, "SREmission", TAEmission);

    // Tasks of the current flue and appliance.
    const auto makeTasks = [this](const char* name, TZPDataSource* master) {
        // Both task sets are built alike and share their handlers, which tell them apart by
        // comparing the address of the set with TAFangAufgaben or TAFeuerAufgaben.
        TZPDataSet* ds = anlDataSet(this, name, kAufgabenSelect);
        ds->SetDataSource(master);
        // The insert fills the procedure's slot with "NULL, NULL" and the update fills it with the
        // keys of the existing entry, so clearing ERLEDIGTID in the row changes what the update
        // does.
        ds->SetInsertSQL(kAufgabenInsUpd.arg(QStringLiteral("NULL, NULL")));
        ds->SetUpdateSQL(kAufgabenInsUpd.arg(QStringLiteral(":TERMINID, :ERLEDIGTID")));
        ds->SetDeleteSQL(QStringLiteral("DELETE FROM AUFGABEN WHERE ID = :OLD_ID"));
        ds->SetRefreshSQL(kAufgabenRefresh);
        ds->KeyFromGenerator();
        ds->OnNewRecord = [this](data::DataSet& d) { AufgabeNewRecord(d); };
        ds->BeforePost = [this](data::DataSet& d) { AufgabeBeforePost(d); };
        ds->AfterOpen = [this](data::DataSet& d) { bindAufgabenFields(d); };
        // A refused task stays in its set with what was typed, and the user is told why.
        ds->OnPostError = [](data::DataSet&, const std::exception& e, data::DataAction& action) {
            // The clerk sees the translated error here; Abort then ends the post without a second
            // report by this handler.
            MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
            action = data::DataAction::Abort;
        };
        bindState(ds);
        return ds;
    };
    TAFangAufgaben = makeTasks("TAFangAufgaben", SRFang);
    TAFeuerAufgaben = makeTasks("TAFeuerAufgaben", SRFeuer);
    SRFangAufgaben = anlSource(this, "SRFangAufgaben", TAFangAufgaben);
    SRFeuerAufgaben = anlSource(this, "SRFeuerAufgaben", TAFeuerAufgaben);

    // Done records.
    TAErledigt = anlDataSet(this, "TAErledigt",
                            QStringLiteral("SELECT E.* FROM VW_TERMINERL E WHERE E.OBJEKT = :NUMMER AND E.TERMINTYP > 1 "
                                           "ORDER BY E.DATUM DESC, E.ID DESC"));
    // The done records hang on the property, not on the current flue or appliance.
    TAErledigt->SetDataSource(SRMaster);
    // The view calls the worker DURCHGEFUEHRTVON, while the table column is MITARBEITER, so the
    // parameter name differs from the column. The task's own columns in the view are not part of
    // this statement; TAErledigtAfterPost writes them.
    TAErledigt->SetUpdateSQL(QStringLiteral(
        "UPDATE TERMINERLEDIGT SET OBJEKT = :OBJEKT, DATUM = :DATUM, JAHR = :JAHR, MITARBEITER = :DURCHGEFUEHRTVON, "
        "ZEIT = :ZEIT, TERMINTYP = :TERMINTYP, STATUSID = :STATUSID, MONAT = :MONAT, UNTERSCHRIFT = :UNTERSCHRIFT, "
        "BEMERKUNG = :BEMERKUNG, REFERENZID = :REFERENZID, LOCKED = :LOCKED, UTEXT = :UTEXT, AUFGABENID = "
        ":AUFGABENID, PARTEIID = :PARTEIID, STRINGFELD = :STRINGFELD, BEZEICHNUNG = :BEZEICHNUNG, ZTEXT = :ZTEXT, "
        "RECHID = :RECHID, RECHSTAT = :RECHSTAT, ARCHIVID = :ARCHIVID, PDFID = :PDFID, UNTERSCHRIFT2 = "
        ":UNTERSCHRIFT2, UNTERSCHRIFT3 = :UNTERSCHRIFT3, LONGITUDE = :LONGITUDE, LATITUDE = :LATITUDE WHERE ID = "
        ":OLD_ID"));
    TAErledigt->SetInsertSQL(QStringLiteral(
        "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, JAHR, MITARBEITER, ZEIT, TERMINTYP, STATUSID, MONAT, "
        "BEMERKUNG, REFERENZID, UTEXT, AUFGABENID, PARTEIID, STRINGFELD, BEZEICHNUNG, ZTEXT) VALUES (:ID, :OBJEKT, "
        ":DATUM, :JAHR, :DURCHGEFUEHRTVON, :ZEIT, :TERMINTYP, :STATUSID, :MONAT, :BEMERKUNG, :REFERENZID, :UTEXT, "
        ":AUFGABENID, :PARTEIID, :STRINGFELD, :BEZEICHNUNG, :ZTEXT)"));
    TAErledigt->SetDeleteSQL(QStringLiteral("DELETE FROM TERMINERLEDIGT WHERE ID = :OLD_ID"));
    TAErledigt->SetRefreshSQL(QStringLiteral("SELECT E.* FROM VW_TERMINERL E WHERE E.ID = :ID"));
    TAErledigt->KeyFromGenerator();
    TAErledigt->BeforePost = [this](data::DataSet& ds) { TAErledigtBeforePost(ds); };
    TAErledigt->AfterPost = [this](data::DataSet& ds) { TAErledigtAfterPost(ds); };
    BindErrorEvents(TAErledigt);
    bindState(TAErledigt);
    SRErledigt = anlSource(this, "SRErledigt", TAErledigt);

    // Parties.
    TAWohnung = anlDataSet(
        this, "TAWohnung",
        QStringLiteral("SELECT W.ID, W.WGSNR, W.PERSON, W.OBJEKT, W.LFDNR, W.OBJEKTTYP, W.KEHRKARTE, W.STIEGE, "
                       "W.GESCHOSS, P.ANREDE, P.TITEL, P.VORNAME, P.NAME1, P.NAME2, P.TEL1, P.TEL2, P.EMAIL, P.ANSCHRIFT, "
                       "P.PLZ, P.ORT, P.TITELNAME FROM PARTEI W LEFT JOIN PERSONENDATEN P ON P.ID = W.PERSON WHERE "
                       "W.Objekt=:Nummer ORDER BY W.LFDNR, W.WGSNR"));
    TAWohnung->SetDataSource(SRMaster);
    TAWohnung->SetInsertSQL(QStringLiteral(
        "INSERT INTO PARTEI (ID, WGSNR, PERSON, OBJEKT, LFDNR) VALUES (:ID, :WGSNR, :PERSON, :OBJEKT, :LFDNR)"));
    // The name and address columns come from the joined person and are not written; a party row
    // saves its own columns and the link PERSON.
    TAWohnung->SetUpdateSQL(QStringLiteral(
        "UPDATE PARTEI SET WGSNR = :WGSNR, PERSON = :PERSON, OBJEKT = :OBJEKT, LFDNR = :LFDNR, OBJEKTTYP = :OBJEKTTYP, "
        "KEHRKARTE = :KEHRKARTE WHERE ID = :OLD_ID"));
    TAWohnung->SetDeleteSQL(QStringLiteral("DELETE FROM PARTEI WHERE ID = :OLD_ID"));
    TAWohnung->KeyFromGenerator();
    anlCalculated<data::StringField>(TAWohnung, "StGeTuer", 40);
    TAWohnung->OnCalcFields = [this](data::DataSet& ds) { TAWohnungCalcFields(ds); };
    TAWohnung->BeforePost = [this](data::DataSet& ds) { CommonBeforePost(ds); };
    BindErrorEvents(TAWohnung);
    bindState(TAWohnung);
    SRWohnung = anlSource(this, "SRWohnung", TAWohnung);

    // Finds the person in charge of the current appliance: the person of its party or, if it has
    // no party or the party has no person, the occupant of the property in that year. :JAHR is the
    // calculated field Jahr of TAFeuer.
    TAVerfueger = anlDataSet(
        this, "TAVerfueger",
        QStringLiteral("SELECT P.* FROM FEUERSTAETTE F JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = F.OBJEKT AND OJ.JAHR = :JAHR "
                       "LEFT JOIN PARTEI W ON W.ID = F.PARTEIID JOIN PERSONENDATEN P ON P.ID = COALESCE(W.PERSON, "
                       "OJ.BEWOHNER) WHERE F.ID = :ID"));
    TAVerfueger->SetDataSource(SRFeuer);
    // Follows the current appliance through its EIGENTUEMERID; without one the set is empty.
    TAEigentuemer = anlDataSet(this, "TAEigentuemer",
                               QStringLiteral("SELECT P.* FROM PERSONENDATEN P WHERE P.ID = :EIGENTUEMERID"));
    TAEigentuemer->SetDataSource(SRFeuer);

    // Pick lists and catalogues.
    TAEingabe = anlDataSet(this, "TAEingabe",
                           QStringLiteral("SELECT E.ID, E.WERT, E.TYP, B.FELDNAME FROM EINGABE E LEFT JOIN BEFUNDFELD B ON "
                                          "B.ID = E.TYP WHERE (E.TYP BETWEEN 4 AND 499) OR E.TYP > 1000 ORDER BY E.TYP, "
                                          "E.WERT"));
    TAEingabe->SetInsertSQL(QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (:ID, :WERT, :TYP)"));
    TAEingabe->SetUpdateSQL(QStringLiteral("UPDATE EINGABE SET WERT = :WERT, TYP = :TYP WHERE ID = :OLD_ID"));
    TAEingabe->SetDeleteSQL(QStringLiteral("DELETE FROM EINGABE WHERE ID = :OLD_ID"));
    // The pick list draws its keys from a generator of its own, E$ID, rather than from the default
    // one.
    TAEingabe->KeyFromGenerator(QStringLiteral("ID"), QStringLiteral("E$ID"));
    BindErrorEvents(TAEingabe);
    bindState(TAEingabe);
    SREingabe = anlSource(this, "SREingabe", TAEingabe);
    TABefundFeld = anlDataSet(this, "TABefundFeld", QStringLiteral("SELECT * FROM BEFUNDFELD ORDER BY ID"));
    TABefundFeld->SetInsertSQL(QStringLiteral("INSERT INTO BEFUNDFELD (ID, FELDNAME) VALUES (:ID, :FELDNAME)"));
    TABefundFeld->SetUpdateSQL(QStringLiteral("UPDATE BEFUNDFELD SET FELDNAME = :FELDNAME WHERE ID = :OLD_ID"));
    BindErrorEvents(TABefundFeld);

    TAPruefer = anlDataSet(
        this, "TAPruefer",
        QStringLiteral("SELECT A.ID, A.BEZEICHNUNG, A.PERSON, P.TITELNAME, P.NAME1, P.ANSCHRIFT, P.PLZ, P.ORT FROM "
                       "ADRESSBUCH A LEFT JOIN PERSONENDATEN P ON P.ID = A.PERSON WHERE A.EINTRAGSTYP = 'Prüfer' ORDER "
                       "BY A.BEZEICHNUNG"));
    // New rows go through a stored procedure that sets the entry type itself; the select above
    // looks for that same type, so the two texts must agree.
    TAPruefer->SetInsertSQL(QStringLiteral("EXECUTE PROCEDURE INSERT_ADRESSBUCH(:ID, :Bezeichnung, 'Prüfer')"));
    TAPruefer->SetUpdateSQL(QStringLiteral("EXECUTE PROCEDURE UPDATE_ADRBUCH(:ID, :ID, :Bezeichnung, 'Prüfer', 2)"));
    // The row is not read again after posting; it keeps the values that were entered.
    TAPruefer->SetRefreshAfterPost(false);
    BindGetID(TAPruefer);
    TAPruefer->BeforePost = [this](data::DataSet& ds) { CommonBeforePost(ds); };
    BindErrorEvents(TAPruefer);
    SRPruefer = anlSource(this, "SRPruefer", TAPruefer);

    TAInstallateur = anlDataSet(
        this, "TAInstallateur",
        QStringLiteral("SELECT A.ID, A.BEZEICHNUNG, A.PERSON, A.VERWENDUNG, P.TITELNAME, P.NAME1, P.NAME2, P.TEL1, "
                       "P.ANSCHRIFT, P.PLZ, P.ORT FROM ADRESSBUCH A LEFT JOIN PERSONENDATEN P ON P.ID = A.PERSON WHERE "
                       "A.EINTRAGSTYP IN ('Installateur', 'Installateure') ORDER BY A.BEZEICHNUNG"));
    // New entries get the type 'Installateure', whereas the select accepts both spellings and so
    // shows older singular entries as well.
    TAInstallateur->SetInsertSQL(
        QStringLiteral("EXECUTE PROCEDURE INSERT_ADRBUCH(:ID, :Bezeichnung, 'Installateure', :VERWENDUNG)"));
    TAInstallateur->SetUpdateSQL(
        QStringLiteral("EXECUTE PROCEDURE UPDATE_ADRBUCH(:ID, :ID, :Bezeichnung, 'Installateure', :VERWENDUNG)"));
    TAInstallateur->SetRefreshAfterPost(false);
    BindGetID(TAInstallateur);
    TAInstallateur->BeforePost = [this](data::DataSet& ds) { CommonBeforePost(ds); };
    TAInstallateur->AfterOpen = [](data::DataSet& ds) {
        if (data::Field* f = NamedField(ds, "BEZEICHNUNG"))
            f->SetConstraintErrorMessage(QStringLiteral("Eine Bezeichnung muss angegeben werden!"));
        if (data::Field* f = NamedField(ds, "NAME1"))
            f->SetConstraintErrorMessage(QStringLiteral("Name muss angegeben werden !"));
    };
    BindErrorEvents(TAInstallateur);
    SRInstallateur = anlSource(this, "SRInstallateur", TAInstallateur);

    TAMessgeraet = anlDataSet(this, "TAMessgeraet",
                              QStringLiteral("SELECT * FROM MESSGERAET WHERE AKTIV = 'J' ORDER BY NR, ID"));
    TAGasgeraete = anlDataSet(this, "TAGasgeraete",
                              QStringLiteral("SELECT BEZEICHNUNG, TEXT FROM GASGERAETETYPEN ORDER BY BEZEICHNUNG"));
    TAGasgeraete->SetLoadToMem(true);
    TABrennstoff = anlDataSet(this, "TABrennstoff",
                              QStringLiteral("SELECT KENNUNG, TEXT, BRENNSTOFFART, KOEFFIZIENTEN FROM BRENNSTOFF ORDER BY "
                                             "KENNUNG"));
    // Offers the fuels that suit the current kind. Entries without a kind pass, and while no kind
    // is known (m_brennstoffart is Null) the whole list passes. SetBrennstoffart has to switch the
    // filter off and on after a change, because the filter reads the member and is not told about
    // it.
    TABrennstoff->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        const QString art = NamedText(ds, "BRENNSTOFFART");
        accept = art.isEmpty() || m_brennstoffart.isNull() || art == m_brennstoffart.toString();
    };
    TABrennstoff->SetFiltered(true);
    SRBrennstoff = anlSource(this, "SRBrennstoff", TABrennstoff);
    TABearbStatus = anlDataSet(this, "TABearbStatus", QStringLiteral("SELECT ID, KURZ, BEZ, TYP FROM BEARBSTATUS"));
    // The dialog "Arbeit eintragen" offers and finds the states by this text.
    TABearbStatus->AddField<data::StringField>(QStringLiteral("Anzeige"), data::FieldKind::Calculated)->SetSize(270);
    // A state with KURZ "E" and BEZ "Erledigt" reads "E - Erledigt".
    TABearbStatus->OnCalcFields = [](data::DataSet& ds) {
        SetNamed(&ds, "Anzeige", NamedText(ds, "KURZ") + QStringLiteral(" - ") + NamedText(ds, "BEZ"));
    };
    TAMitarbeiter = anlDataSet(
        this, "TAMitarbeiter",
        QStringLiteral("SELECT M.BEZEICHNUNG, P.NAME1, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS TITELNAME FROM "
                       "MITARBEITER M LEFT JOIN PERSON P ON P.ID = M.PERSON WHERE M.Aktiv='J' ORDER BY M.BEZEICHNUNG"));
    // The two flags are single bits of OPTIONS, not 0 and 1 in both cases: an OPTIONS value of 3
    // gives FUERFANG 1 and FUERFEUER 2, so FUERFEUER must be tested against zero.
    TATermintypen = anlDataSet(this, "TATermintypen",
                               QStringLiteral("SELECT T.*, BIN_AND(COALESCE(T.OPTIONS, 0), 1) AS FUERFANG, "
                                              "BIN_AND(COALESCE(T.OPTIONS, 0), 2) AS FUERFEUER FROM TERMINTYPEN T WHERE "
                                              "T.ID > 0 ORDER BY T.SORTNR, T.ID"));
    TATermintypen->BeforePost = [this](data::DataSet& ds) { CommonBeforePost(ds); };

    for (TZPDataSet* ds : {TAFang, TAFeuer, TAEmission, TAWohnung, TAErledigt}) ds->SetTag(1);
    // Opened by the windows and the walks of this module that use them.
    for (TZPDataSet* ds : {TAFangAufgaben, TAFeuerAufgaben, TAVerfueger, TAEigentuemer, TABefundFeld, TAPruefer,
                           TAInstallateur, TAMessgeraet, TAGasgeraete, TABrennstoff, TABearbStatus, TAMitarbeiter,
                           TATermintypen, TAEingabe})
        ds->SetTag(1);

    // The parameter names match what insertTemplateTasks sets; the remaining ones are filled by
    // the template loader.
    SPInsertAufgaben = anlQuery(
        this, "SPInsertAufgaben",
        QStringLiteral("INSERT INTO AUFGABEN (ID, OBJEKT, DATUM, BEZEICHNUNG, PERIODE, TERMINTYP, PARTEIID, REFERENZID, "
                       "REFERENZ) VALUES (:ID, :OBJEKT, :DATUM, :BEZEICHNUNG, :PERIODE, :TERMINTYP, :PARTEIID, "
                       ":REFERENZID, :REFERENZ)"));
    // One key space for flues, appliances, tasks and defects; FIRMA may well be empty.
    SPGetFeuerID = anlQuery(this, "SPGetFeuerID", QStringLiteral("SELECT GEN_ID(G$ID, 1) FROM RDB$DATABASE"));
    SPMaxID = anlQuery(this, "SPMaxID", QStringLiteral("SELECT MAX(ID) FROM BefundFeld"));
    // Called by SetAufgabeErledigt to record a task as done in a single step on the server.
    SPEvidenzEintragen = anlQuery(
        this, "SPEvidenzEintragen",
        QStringLiteral("EXECUTE PROCEDURE SetTerminErledigt(:AUFGABENID, :TERMINID, :ERLEDIGTAM, :ERLEDIGTVON, :ZEIT, "
                       ":STATUSID)"));
    SPUpdAufgabe = anlQuery(
        this, "SPUpdAufgabe",
        QStringLiteral("UPDATE AUFGABEN SET MITARBEITER = :MITARBEITER, BEZEICHNUNG = :BEZEICHNUNG, TEXT = :TEXT, "
                       "PERIODE = :PERIODE, PARTEIID = :PARTEIID, BASISDATUM = :BASISDATUM, STRINGFELD = :STRINGFELD "
                       "WHERE ID = :ID"));
    SPResetGis = anlQuery(this, "SPResetGis", QStringLiteral("EXECUTE PROCEDURE Reset_Gis(:Objekt, :Feuerstaette)"));
    // The appliance product type of the flue calculation program's exchange file.
    SPKesaTyp = anlQuery(this, "SPKesaTyp",
                         QStringLiteral("SELECT BEZEICHNUNG, DATA FROM KESAKESSELTYPEN WHERE ID = :TYP AND "
                                        "HERSTELLERID = :HERSTELLER"));
    SPAdrBuchPerson =
        anlQuery(this, "SPAdrBuchPerson", QStringLiteral("SELECT PERSON FROM ADRESSBUCH WHERE ID = :ID"));
}

void TDMAnlage::bindState(TZPDataSet* DataSet)
{
    // Editing marks the module modified, and the windows show whose data is being changed.
    DataSet->OnChange = [this](QObject* sender) {
        // The state has to be updated before the caption is sent, so that a receiver looking at
        // the module finds it already marked.
        StateChange(sender);
        sendCaption();
    };
}

void TDMAnlage::SetObjekt(const QString& Nummer, int Jahr)
{
    // The parameters are changed while the set is closed, and the opening that follows runs the
    // query with them. The row is found by number and year together.
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("NUMMER")).SetValue(Nummer);
    TAMaster->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    TAMaster->Open();
}

// Passes the write transaction to the sets and queries that store data and to the defect module.
// Pointers that are not set yet are skipped. A new data set that writes has to be added to this
// list, or it would stay outside the common save.
void TDMAnlage::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    for (TZPDataSet* ds : {TAMaster, TAEingabe, TAFang, TAFeuer, TAFangAufgaben, TAFeuerAufgaben, TAEmission,
                           TAPruefer, TAInstallateur, TAWohnung, TABefundFeld, TAErledigt})
        if (ds) ds->SetTransaction(Transaction);
    for (TZPQuery* q :
         {SPInsertAufgaben, SPGetFeuerID, SPMaxID, SPEvidenzEintragen, SPUpdAufgabe, SPResetGis, SPKesaTyp, SPAdrBuchPerson})
        if (q) q->SetTransaction(Transaction);
    if (auto* mangel = qobject_cast<TDMFIBVater*>(m_mangelObject)) mangel->SetTransaction(Transaction);
}

// Employees and processing states are lists that are just read, so they run in the read
// transaction.
void TDMAnlage::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyReadTransaction(Transaction);
    for (TZPDataSet* ds : {TAMitarbeiter, TABearbStatus})
        if (ds) ds->SetTransaction(Transaction);
}

// Tells where the data of a set is shown, as a window kind and a page name; a set unknown here is
// left to the base class.
void TDMAnlage::GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName)
{
    if (DataSet == TAFang) {
        WindowKind = QStringLiteral("rauchfang");
        PageName = QStringLiteral("TABFang");
    } else if (DataSet == TAFeuer) {
        WindowKind = QStringLiteral("feuerstätte");
        PageName = QStringLiteral("TABFeuer");
    } else if (DataSet == TAEmission) {
        WindowKind = QStringLiteral("emission");
        PageName = QStringLiteral("TABEmission");
    } else if (DataSet == TAWohnung) {
        WindowKind = QStringLiteral("partei");
        PageName = QStringLiteral("TABPartei");
    } else {
        TDMVaterMaster::GetDataSetLocation(DataSet, WindowKind, PageName);
    }
}

void TDMAnlage::OptionChanged(int Number, const QVariant& Value)
{
    TDMVaterMaster::OptionChanged(Number, Value);
    switch (Number) {
    case 70:
        // The unit of the gas throughput, handed to the calculator with every appliance.
        m_gasEinheit = Value.toString().trimmed().toInt();
        break;
    // The text is read as a number, and anything unreadable counts as 0. TAFeuerCalcFields takes
    // the last digit as the choice of the display name and a value from 10 up as the wish to add
    // the plant number.
    case 268: {
        bool ok = false;
        const int v = Value.toString().trimmed().toInt(&ok);
        m_kesselanzeige = ok ? v : 0;
        break;
    }
    case 274:
    {
        // Never set is the first choice, "Messung".
        const QString typ = Value.toString().trimmed();
        // Empty or "0" selects task type 3, other values select type 2. The call may rewrite and
        // reopen the appliance query.
        setMessungTyp(typ.isEmpty() || typ == QLatin1String("0") ? 3 : 2);
    }
        break;
    default:
        break;
    }
}

// Changes the task type that is joined to the appliances, by replacing the text in the SQL. Going
// from 3 to 2 turns "EV.Termintyp=3" into "EV.Termintyp=2"; the comparison inside the NOT EXISTS
// part refers to EV.TERMINTYP and follows by itself.
void TDMAnlage::setMessungTyp(int Typ)
{
    m_messungTyp = Typ;
    const QString wanted = QStringLiteral("EV.Termintyp=%1").arg(Typ);
    const QString other = QStringLiteral("EV.Termintyp=%1").arg(Typ == 3 ? 2 : 3);
    // Nothing to do when the wanted type is already in the statement; the open set is then not
    // disturbed.
    if (TAFeuer->SelectSQL().contains(wanted, Qt::CaseInsensitive)) return;
    const bool wasOpen = TAFeuer->Active();
    TAFeuer->Close();
    // The text is escaped because its dot would otherwise match any character in a regular
    // expression.
    const QRegularExpression re(QRegularExpression::escape(other), QRegularExpression::CaseInsensitiveOption);
    QString select = TAFeuer->SelectSQL();
    QString refresh = TAFeuer->RefreshSQL();
    // Select and refresh are changed together. With just one of them changed, a row read again
    // after posting would show the dates of another task than the rest of the list.
    TAFeuer->SetSelectSQL(select.replace(re, wanted));
    TAFeuer->SetRefreshSQL(refresh.replace(re, wanted));
    if (wasOpen) TAFeuer->Open();
}

// Stores what is still being edited, with the property first, then flue, appliance and
// measurement, and the tasks after them. Appliances come before tasks because TAFeuerBeforePost
// may itself edit a task.
void TDMAnlage::PostEdits()
{
    TDMVaterMaster::PostEdits();
    // Allows the question about the tasks of an old appliance once more for this round;
    // TAFeuerAfterPost sets the flag when it asks.
    m_altFrageGestellt = false;
    for (TZPDataSet* ds : {TAEingabe, TAMaster, TAFang, TAFeuer, TAEmission})
        if (anlEditing(ds)) ds->Post();
    postAufgaben(TAFangAufgaben);
    postAufgaben(TAFeuerAufgaben);
    if (anlEditing(TAErledigt)) TAErledigt->Post();
}

void TDMAnlage::postAufgaben(TZPDataSet* Tasks)
{
    if (anlEditing(Tasks)) Tasks->Post();
}

void TDMAnlage::CancelEdits()
{
    TDMVaterMaster::CancelEdits();
    // The measurement is cancelled before the appliance it belongs to, and the appliance before
    // the property.
    for (TZPDataSet* ds : {TAEmission, TAFeuer, TAMaster, TAEingabe})
        if (anlEditing(ds)) ds->Cancel();
}

// Saves through the base class and brings the lists back to where the user was. Before saving, the
// open sets and their current IDs are noted; afterwards the ones found closed are opened and
// positioned again.
void TDMAnlage::Save()
{
    struct Kept
    {
        TZPDataSet* DataSet;
        QVariant ID;
    };
    QList<Kept> kept;
    // The order of this list counts when positions are restored: moving the flue can move the
    // appliance through followScroll, and moving the appliance can move the measurement, so the
    // dependent set comes later and has the last word. An empty set is kept with a Null ID, which
    // reopens it without a search.
    for (TZPDataSet* ds : {TAWohnung, TAFang, TAFeuer, TAEmission, TAErledigt, TAFangAufgaben, TAFeuerAufgaben})
        if (ds->Active()) kept << Kept{ds, ds->IsEmpty() ? QVariant() : NamedValue(*ds, "ID")};
    const auto reopen = [&kept] {
        for (const Kept& k : kept) {
            if (!k.DataSet->Active()) k.DataSet->Open();
            if (!k.ID.isNull()) k.DataSet->Locate(QStringLiteral("ID"), k.ID);
        }
    };
    // The sets are reopened after a failed save as well, and then the error goes on to the caller.
    try {
        TDMVaterMaster::Save();
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}

data::DataSet* TDMAnlage::GetMasterDataSet()
{
    return MSMaster->DataSet();
}

// This module proposes no number for a new property, so the answer is Null.
void TDMAnlage::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

QVariant TDMAnlage::objektNummer() const
{
    return NamedValue(*TAMaster, "NUMMER");
}

// --- numbers

int TDMAnlage::LeadingNumber(const QString& Bezeichnung)
{
    // Reads the digits at the start: "12a" gives 12, while "K3" and an empty text give 0. At most
    // nine digits are used, so the value stays within int (999999999 at most).
    const QString text = Bezeichnung.trimmed();
    int i = 0;
    while (i < text.size() && text.at(i).isDigit()) ++i;
    return i == 0 ? 0 : text.left(qMin(i, 9)).toInt();
}

// The next number is one above the highest leading number: "3", "7a" and "Kessel" give 8. Gaps are
// not filled, and an empty list gives 1. The result is text, because designations are text.
QString TDMAnlage::nextNummer(TZPDataSet* DataSet)
{
    if (!DataSet->Active()) DataSet->Open();
    int highest = 0;
    const int recNo = DataSet->RecNo();
    // The walk scrolls through the rows; the flag makes followScroll ignore this, or the dependent
    // list would jump along with each step.
    m_inNumbering = true;
    DataSet->DisableControls();
    try {
        DataSet->First();
        while (!DataSet->Eof()) {
            highest = qMax(highest, LeadingNumber(NamedText(*DataSet, "BEZEICHNUNG")));
            DataSet->Next();
        }
        // Goes back to the row the user was on; in an empty set there is no position to restore.
        if (recNo > 0) DataSet->SetRecNo(recNo);
    } catch (...) {
        // Controls and flag are restored on failure as well; otherwise the display would stay
        // frozen and the lists would no longer follow each other.
        DataSet->EnableControls();
        m_inNumbering = false;
        throw;
    }
    DataSet->EnableControls();
    m_inNumbering = false;
    return QString::number(highest + 1);
}

QString TDMAnlage::NextFangNummer()
{
    return nextNummer(TAFang);
}

QString TDMAnlage::NextFeuerNummer()
{
    return nextNummer(TAFeuer);
}

// --- flues

void TDMAnlage::TAFangBeforeInsert(data::DataSet&)
{
    // The number is worked out before the insert starts because the search walks through the rows,
    // which would leave the new row once it was begun.
    m_nextFang = NextFangNummer();
}

void TDMAnlage::TAFangAfterInsert(data::DataSet& DataSet)
{
    SetNamed(DataSet, "OBJEKT", objektNummer());
    TDMLoadDefault* loader = TDMLoadDefault::Global();
    if (!loader) return;
    // The template goes first and the fixed values after it fill what it left empty.
    loader->SetFangDefaults(DataSet);
    anlSetIfEmpty(DataSet, "ANZAHL", 1);
    for (const char* name : {"BEFEUERUNG", "KEHRTUER", "PUTZTUER"}) anlSetIfEmpty(DataSet, name, QStringLiteral("J"));
    for (const char* name : {"ZUGANG", "CEZEICHENVORH", "UAZEICHENVORH"})
        anlSetIfEmpty(DataSet, name, QStringLiteral("N"));
    // Set after the template, so that a number in the template does not replace the one worked out
    // in TAFangBeforeInsert.
    SetNamed(DataSet, "BEZEICHNUNG", m_nextFang);
}

// Turns the editable helper columns back into the stored ones, since the update statement knows
// ANRGESCHOSSE and FTYP but not ANR1 to ANR12, ALT or FANGT.
void TDMAnlage::TAFangBeforePost(data::DataSet& DataSet)
{
    QString geschosse;
    // Builds twelve characters, one per storey: with just 1 and 3 marked the result is
    // "JNJNNNNNNNNN". Anything other than "J", Null included, becomes "N", so the positions do not
    // shift.
    for (int i = 1; i <= 12; ++i) {
        const data::Field* f = DataSet.FindField(QStringLiteral("ANR%1").arg(i));
        geschosse += f && f->AsString() == QLatin1String("J") ? u'J' : u'N';
    }
    SetNamed(DataSet, "ANRGESCHOSSE", geschosse);
    const data::Field* alt = NamedField(DataSet, "ALT");
    const bool istAlt = alt && alt->AsString() == QLatin1String("J");
    // Taking a flue out of use or back into use changes how it is shown elsewhere, so the change
    // is noted for afterStored. A new flue is not compared, having no earlier value.
    if (alt && DataSet.State() == data::DataSetState::Edit && alt->OldValue().toString() != alt->AsString())
        m_refresh = true;
    const int fangT = NamedValue(DataSet, "FANGT").toInt() & 1;
    // FANGT 1 with ALT "J" gives 1 | 4 = 5, the reverse of the split made in anlFangSelect.
    SetNamed(DataSet, "FTYP", fangT | (istAlt ? 4 : 0));
    // After the post the set is no longer in insert state, so the ID of a new flue is noted here
    // for TAFangAfterPost. For an edited flue it is cleared.
    m_newFangID = DataSet.State() == data::DataSetState::Insert ? NamedValue(DataSet, "ID") : QVariant();
    CommonBeforePost(DataSet);
}

void TDMAnlage::TAFangAfterPost(data::DataSet& DataSet)
{
    if (!m_newFangID.isNull()) {
        // The ID is taken over and cleared before the tasks are made, so that a further post
        // during this work does not create them a second time.
        const QVariant id = m_newFangID;
        m_newFangID = QVariant();
        insertTemplateTasks(true, id, NamedText(DataSet, "BEZEICHNUNG"), QString());
    }
    // The question comes up after each post of a disused flue for as long as it has tasks.
    if (NamedText(DataSet, "ALT") == QLatin1String("J"))
        deleteTasksOf(TAFangAufgaben, QStringLiteral("Alle Aufgaben für unbenützte Abgasanlage löschen?"));
    // Runs at the end so that the refresh flag which deleteTasksOf sets is handled within the same
    // post.
    afterStored(DataSet);
}

// Moves the dependent list to the first row that belongs to the row just reached. It does nothing
// while numbers are being searched, during another such jump, or when the dependent list is closed
// or being edited, since moving away would end that edit.
void TDMAnlage::followScroll(data::DataSet& DataSet, TZPDataSet* Detail, const QString& KeyField)
{
    if (m_inNumbering || m_inScroll || !Detail->Active() || anlEditing(Detail)) return;
    // The jump scrolls the dependent set, whose own handler comes back here. Through this flag a
    // change of flue moves the appliance, but the measurement is not moved in the same step.
    m_inScroll = true;
    const QVariant nummer = NamedValue(DataSet, "BEZEICHNUNG");
    try {
        if (!nummer.isNull()) Detail->Locate(KeyField, nummer);
    } catch (...) {
        m_inScroll = false;
        throw;
    }
    m_inScroll = false;
}

void TDMAnlage::TAFangAfterScroll(data::DataSet& DataSet)
{
    // Appliances refer to their flue by its designation in RAUCHFANG, not by its ID.
    followScroll(DataSet, TAFeuer, QStringLiteral("RAUCHFANG"));
}

// Fills the display fields of a flue; nothing here is stored.
void TDMAnlage::TAFangCalcFields(data::DataSet& DataSet)
{
    CalcQuerschnitt(&DataSet);
    SetNamed(DataSet, "StrFangName", NamedText(DataSet, "BEZEICHNUNG") + u' ' + NamedText(DataSet, "TYPBEZEICHNUNG"));
    const QString art = NamedText(DataSet, "FANGART");
    // FE gives "D" and FU gives "W"; other kinds leave the field empty.
    SetNamed(DataSet, "Feuchteempfindlich",
               art == QLatin1String("FE") ? QStringLiteral("D") : art == QLatin1String("FU") ? QStringLiteral("W") : QString());
    const auto z = [&](const char* name) {
        const data::Field* f = NamedField(DataSet, name);
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    // Joins the classes with blanks, while Z07 and Z08 follow their class directly. T400, N1, D
    // with Z07 "3", G with Z08 "50" and FREI7 "X" read "T400 N1 D3 G50 X". An empty part leaves
    // its blank in place.
    SetNamed(DataSet, "Leistungsmerkmale",
               NamedText(DataSet, "TEMPERATURKLASSE") + u' ' + NamedText(DataSet, "FANGART_DRUCK") + u' ' +
                   NamedText(DataSet, "KONDENSATKLASSE") + z("Z07") + u' ' + NamedText(DataSet, "RUSSBRANDKLASSE") + z("Z08") +
                   u' ' + NamedText(DataSet, "FREI7"));
}

// --- appliances

void TDMAnlage::TAFeuerBeforeInsert(data::DataSet&)
{
    // Worked out before the insert for the same reason as with the flues: the search scrolls
    // through the rows.
    m_nextFeuer = NextFeuerNummer();
}

void TDMAnlage::TAFeuerAfterInsert(data::DataSet& DataSet)
{
    SetNamed(DataSet, "OBJEKT", objektNummer());
    TDMLoadDefault* loader = TDMLoadDefault::Global();
    if (!loader) return;
    // The kind already in use, from the current appliance or from CopyNode, is taken over without
    // a question. The user is asked when none is known.
    QVariant art = m_brennstoffart;
    if (art.isNull() || art.toString().isEmpty()) {
        QString chosen;
        if (!AskFuelKind(chosen)) {
            // Declining gives up the new row. Append then returns normally to its caller, which
            // has to look at the state to learn of it, as CopyNode does.
            DataSet.Cancel();
            return;
        }
        art = chosen;
    }
    // Set before the template is applied, so that SetFeuerDefaults gets a row that already carries
    // its fuel kind.
    SetNamed(DataSet, "BRENNSTOFFART", art);
    loader->SetFeuerDefaults(DataSet);
    // A year of 0 from the template means no year and is stored as Null.
    for (const char* name : {"W_BAUJAHR", "V_BAUJAHR"})
        if (anlIsZero(DataSet, name)) SetNamed(DataSet, name, QVariant());
    anlSetIfEmpty(DataSet, "T_GEFAESSE", 0);
    anlSetIfEmpty(DataSet, "EIGENPRUEFUNG", QStringLiteral("J"));
    anlSetIfEmpty(DataSet, "PRUEFINTERVALL", 0);
    anlSetIfEmpty(DataSet, "HDBSTATUS", QStringLiteral("0"));
    for (const char* name : {"T_TEMPWAECHTER", "T_TAGESBEHAELTER", "VBFIXVERLEGT", "ALTANLAGE"})
        anlSetIfEmpty(DataSet, name, QStringLiteral("N"));
    SetNamed(DataSet, "BEZEICHNUNG", m_nextFeuer);
    // Number, flue and party are set after the template and replace what it may hold: the flue
    // starts out empty, and the party is the one chosen by SetParteiFilter, or Null without such a
    // choice.
    SetNamed(DataSet, "RAUCHFANG", QVariant());
    SetNamed(DataSet, "PARTEIID", m_partei);
    // The key is fetched now and not at posting time, because the template tasks made after the
    // post refer to it. The query is closed before and after, so the next insert starts afresh.
    SPGetFeuerID->Close();
    SPGetFeuerID->ExecQuery();
    SetNamed(DataSet, "ID", SPGetFeuerID->Fields(0).Value());
    SPGetFeuerID->Close();
}

void ShowPlainNumbers(data::DataSet& DataSet)
{
    // The cast also catches fields derived from the float field; fields of other types are passed
    // over.
    for (data::Field* f : DataSet.Fields())
        if (auto* number = dynamic_cast<data::FloatField*>(f)) number->SetCurrency(false);
}

void TDMAnlage::TAFeuerAfterOpen(data::DataSet& DataSet)
{
    // The field handlers are bound anew after each opening, which includes the reopening done by
    // setMessungTyp.
    ShowPlainNumbers(DataSet);
    bindFeuerFields(DataSet);
    TAMasterAfterOpen(DataSet);
}

// Links the fields that depend on each other and lets the user edit view columns whose change is
// carried on to a stored column.
void TDMAnlage::bindFeuerFields(data::DataSet& DataSet)
{
    const auto setRefresh = [this](data::Field&) { m_refresh = true; };
    for (const char* name : {"BEZEICHNUNG", "TYPBEZEICHNUNG"})
        if (data::Field* f = NamedField(DataSet, name)) f->OnChange = setRefresh;
    // Code and text of the fuel set each other: BRENNSTOFFTYP looks up the text, and BRENNSTOFF
    // below looks up the code. SetFieldValueIfChanged ends the mutual calls, because the second
    // one finds its value already there.
    if (data::Field* f = NamedField(DataSet, "BRENNSTOFFTYP"))
        f->OnChange = [this](data::Field& field) {
            if (field.AsString().isEmpty()) return;
            if (!TABrennstoff->Active()) TABrennstoff->Open();
            const QVariant text = TABrennstoff->Lookup(QStringLiteral("KENNUNG"), field.AsString(), QStringLiteral("TEXT"));
            // A code that is not in the list leaves the text as it was, so free text can stand
            // beside it.
            if (!text.isNull()) SetFieldValueIfChanged(TAFeuer, QStringLiteral("BRENNSTOFF"), text);
        };
    if (data::Field* f = NamedField(DataSet, "BRENNSTOFF"))
        f->OnChange = [this](data::Field& field) {
            if (!TABrennstoff->Active()) TABrennstoff->Open();
            const QVariant kennung = TABrennstoff->Lookup(QStringLiteral("TEXT"), field.AsString(), QStringLiteral("KENNUNG"));
            // For a text that is not in the catalogue the lookup gives Null and the code stays.
            if (!kennung.isNull()) SetFieldValueIfChanged(TAFeuer, QStringLiteral("BRENNSTOFFTYP"), kennung);
        };
    if (data::Field* f = NamedField(DataSet, "AGGREGATSZUSTAND")) {
        f->SetReadOnly(false);
        f->OnChange = [this](data::Field& field) {
            const QString zustand = field.AsString();
            // The stored kind is the first letter of the state: "Fest" becomes "F". "Kein" becomes
            // "-" and not "K", and an empty state becomes Null.
            const QString art = zustand == QLatin1String("Kein") ? QStringLiteral("-") : zustand.left(1);
            SetFieldValueIfChanged(TAFeuer, QStringLiteral("BRENNSTOFFART"), art.isEmpty() ? QVariant() : QVariant(art));
        };
    }
    if (data::Field* f = NamedField(DataSet, "BRENNWERT")) {
        f->SetReadOnly(false);
        f->OnChange = [this](data::Field& field) {
            // Choosing "J" sets the burner type to "B"; going back to another value leaves the
            // burner type alone.
            if (field.AsString() == QLatin1String("J")) SetFieldValueIfChanged(TAFeuer, QStringLiteral("BRENNERTYP"), QStringLiteral("B"));
        };
    }
    if (data::Field* f = NamedField(DataSet, "BRENNSTOFFART"))
        f->OnChange = [this](data::Field& field) {
            m_refresh = true;
            if (!TABrennstoff->Active()) TABrennstoff->Open();
            TABrennstoff->Refresh();
            SetBrennstoffart(field.Value());
        };
    // The view column is what the user edits, and its value is passed on to VB_ANSCHLUSSHOEHE,
    // which is the column the update statement writes.
    if (data::Field* f = NamedField(DataSet, "VB_ROHRWAAGRECHT")) {
        f->SetReadOnly(false);
        f->OnChange = [this](data::Field& field) {
            SetFieldValueIfChanged(TAFeuer, QStringLiteral("VB_ANSCHLUSSHOEHE"), field.Value());
        };
    }
    // These columns are joined or computed in the select. They are opened for input because
    // TAFeuerBeforePost reads them: the installer's name becomes a key, and the date goes to the
    // measurement task.
    for (const char* name : {"INSTALLATEUR", "LETZTEPRUEFUNG", "PRUEFINTERVALL"})
        if (data::Field* f = NamedField(DataSet, name)) f->SetReadOnly(false);
    // What the view derives is never asked of the user.
    for (const QString& name : anlColumns(kFeuerViewColumns))
        if (data::Field* f = DataSet.FindField(name)) f->SetRequired(false);
    // The text for PARTEIID is used again by RaiseReferenceError, when the database refuses the
    // party.
    const struct
    {
        const char* field;
        const char* message;
    } messages[] = {{"OBJEKT", "Objektnummer für Kessel nicht angegeben"},
                    {"BEZEICHNUNG", "Kesselnummer ungültig"},
                    {"PARTEIID", "Ungültige Wohnungsangabe"},
                    {"W_BAUJAHR", "Ungültiges Kesselbaujahr"},
                    {"V_BAUJAHR", "Ungültiges Brennerbaujahr"}};
    for (const auto& m : messages)
        if (data::Field* f = NamedField(DataSet, m.field)) f->SetConstraintErrorMessage(QString::fromUtf8(m.message));
}

// Prepares an appliance for storing: years are cleaned, a changed inspection date is passed to its
// task, and the installer's name is turned into a key. The tasks and the address book are posted
// inside this step, ahead of the appliance itself.
void TDMAnlage::TAFeuerBeforePost(data::DataSet& DataSet)
{
    for (const char* name : {"W_BAUJAHR", "V_BAUJAHR"})
        if (anlIsZero(DataSet, name)) SetNamed(DataSet, name, QVariant());
    const bool neu = DataSet.State() == data::DataSetState::Insert;
    // The date shown comes from the measurement task where there is one, so storing it in the
    // appliance alone would have no visible effect. A date that was changed to another date is
    // therefore written to the task of the type in m_messungTyp. New appliances and emptied dates
    // are left out.
    if (const data::Field* datum = NamedField(DataSet, "LETZTEPRUEFUNG");
        datum && !neu && !datum->IsNull() && datum->OldValue() != datum->Value()) {
        if (!TAFeuerAufgaben->Active()) TAFeuerAufgaben->Open();
        if (TAFeuerAufgaben->Locate(QStringLiteral("TERMINTYP"), m_messungTyp)) {
            TAFeuerAufgaben->Edit();
            TAFeuerAufgaben->FieldByName(QStringLiteral("DATUMDURCHFUEHRUNG"))->SetValue(datum->Value());
            TAFeuerAufgaben->Post();
        }
    }
    // Editing an appliance that has status 2 sets it back to 1; other values stay.
    if (DataSet.State() == data::DataSetState::Edit && NamedText(DataSet, "HDBSTATUS") == QLatin1String("2"))
        SetNamed(DataSet, "HDBSTATUS", QStringLiteral("1"));
    // An installer entry still being edited is stored first, because the search below moves away
    // from it.
    if (anlEditing(TAInstallateur)) TAInstallateur->Post();
    // A changed name is looked up in the address book without regard to case, and an unknown name
    // gets a new entry. An emptied name ends up here with nothing to look up, so
    // INSTALLATIONSFIRMA keeps its key.
    if (const data::Field* inst = NamedField(DataSet, "INSTALLATEUR");
        inst && inst->OldValue().toString() != inst->AsString() && !inst->AsString().trimmed().isEmpty()) {
        const QString text = inst->AsString().trimmed();
        if (!TAInstallateur->Active()) TAInstallateur->Open();
        QVariant id;
        if (TAInstallateur->Locate(QStringLiteral("BEZEICHNUNG"), text, data::loCaseInsensitive)) {
            id = NamedValue(*TAInstallateur, "ID");
        } else {
            TAInstallateur->Append();
            SetNamed(*TAInstallateur, "BEZEICHNUNG", text);
            SetNamed(*TAInstallateur, "NAME1", text);
            SetNamed(*TAInstallateur, "VERWENDUNG", 4);
            // The key is read before the post, while the new entry is certainly the current row.
            id = NamedValue(*TAInstallateur, "ID");
            TAInstallateur->Post();
        }
        SetNamed(DataSet, "INSTALLATIONSFIRMA", id);
    }
    // Key and fuel kind are noted because TAFeuerAfterPost picks the template tasks by them, when
    // the insert state is already gone.
    m_newFeuerID = neu ? NamedValue(DataSet, "ID") : QVariant();
    m_newFeuerFuel = NamedText(DataSet, "BRENNSTOFFART");
    CommonBeforePost(DataSet);
}

void TDMAnlage::TAFeuerAfterPost(data::DataSet& DataSet)
{
    if (!m_newFeuerID.isNull()) {
        // Taken over and cleared first, so that the tasks are made once per new appliance.
        const QVariant id = m_newFeuerID;
        m_newFeuerID = QVariant();
        insertTemplateTasks(false, id, NamedText(DataSet, "BEZEICHNUNG"), m_newFeuerFuel);
    }
    // The question is put once per round: after it has been asked, further posts stay quiet until
    // PostEdits clears the flag. An appliance without tasks does not use it up.
    if (NamedText(DataSet, "ALTANLAGE") == QLatin1String("J") && !m_altFrageGestellt) {
        if (!TAFeuerAufgaben->Active()) TAFeuerAufgaben->Open();
        if (!TAFeuerAufgaben->IsEmpty()) {
            // Set before the dialog opens, so that a post happening during the question does not
            // ask again.
            m_altFrageGestellt = true;
            deleteTasksOf(TAFeuerAufgaben, QStringLiteral("Alle Aufgaben für Altanlage löschen?"));
        }
    }
    afterStored(DataSet);
}

void TDMAnlage::TAFeuerAfterScroll(data::DataSet& DataSet)
{
    // Measurements refer to their appliance by its designation, as appliances do to their flue.
    followScroll(DataSet, TAEmission, QStringLiteral("FEUERSTAETTE"));
}

// Fills the display fields of an appliance and, through the calculator, its limits. It also keeps
// the fuel filter in step with the appliance, which is a side effect to remember when calling it.
void TDMAnlage::TAFeuerCalcFields(data::DataSet& DataSet)
{
    SetNamed(DataSet, "StGeTuer", anlStGeTuer(DataSet));
    SetNamed(DataSet, "Jahr", NamedValue(*TAMaster, "JAHR"));
    const data::Field* gefaesse = NamedField(DataSet, "T_GEFAESSE");
    const data::Field* volumen = NamedField(DataSet, "T_VOLUMEN");
    // The total is number times volume per tank: 2 tanks of 1500 give 3000, to which OnGetText
    // adds the unit. If either value is Null the total is Null and not 0.
    if (gefaesse && volumen && !gefaesse->IsNull() && !volumen->IsNull())
        SetNamed(DataSet, "Tankvolumen", gefaesse->AsFloat() * volumen->AsFloat());
    else
        SetNamed(DataSet, "Tankvolumen", QVariant());
    QString anzeige;
    // The last digit picks the name and the tens add the plant number. With 11, maker "Muster",
    // type "K20" and ANLNR "7" the display is "Muster K20 (7)"; with 1 it is "Muster K20".
    switch (m_kesselanzeige % 10) {
    case 1:
        anzeige = (NamedText(DataSet, "KESSELHERSTELLER") + u' ' + NamedText(DataSet, "W_TYPE")).trimmed();
        break;
    case 2:
        anzeige = NamedText(DataSet, "BEZ1");
        break;
    default:
        anzeige = NamedText(DataSet, "TYPBEZEICHNUNG");
        break;
    }
    const QString anlnr = NamedText(DataSet, "ANLNR");
    if (m_kesselanzeige >= 10 && !anlnr.isEmpty()) anzeige += QStringLiteral(" (") + anlnr + u')';
    SetNamed(DataSet, "Kesselanzeige", anzeige);
    SetNamed(DataSet, "StrFeuerName", NamedText(DataSet, "BEZEICHNUNG") + u' ' + anzeige);
    const QString betrieb = NamedText(DataSet, "HDBBETRIEB");
    // Operation "4711" and plant number "7" give "4711-7"; without an operation number the plant
    // number stands alone.
    SetNamed(DataSet, "HdbAnlNr", betrieb.isEmpty() ? anlnr : betrieb + u'-' + anlnr);

    const QVariant art = NamedValue(DataSet, "BRENNSTOFFART");
    // The fuel list follows the appliance being calculated. The comparison avoids filtering again
    // when the kind is the same, and an appliance without a kind leaves the last one in force.
    if (art != m_brennstoffart && !art.isNull()) SetBrennstoffart(art);
    // The calculator gets fresh work records for each row, so no value of one appliance carries
    // over to the next. The gas unit comes from option 70.
    if (m_emission) {
        try {
            TKesselWerte w;
            w.GasEinheit = m_gasEinheit;
            TMessWerte m;
            TKParam k;
            m_emission->CalcApplianceFields(DataSet, w, m, k);
        } catch (const std::exception&) {
            // Without constants or a working script the appliance simply shows no limits.
        }
    }
}

void TDMAnlage::TAWohnungCalcFields(data::DataSet& DataSet)
{
    SetNamed(DataSet, "StGeTuer", anlStGeTuer(DataSet));
}

void TDMAnlage::SetBrennstoffart(const QVariant& Art)
{
    // An empty text is stored as Null, which is the value that the filter and TAFeuerAfterInsert
    // take for "not known".
    m_brennstoffart = Art.toString().isEmpty() ? QVariant() : Art;
    if (TABrennstoff->Active()) {
        // Switching the filter off and on makes the open list test its rows again with the new
        // kind. A closed list does so when it is opened.
        TABrennstoff->SetFiltered(false);
        TABrennstoff->SetFiltered(true);
    }
}

void TDMAnlage::UpdateBrennstoffFilter()
{
    // With the appliances closed there is no current kind, and the fuel list is shown
    // unrestricted.
    SetBrennstoffart(TAFeuer->Active() ? NamedValue(*TAFeuer, "BRENNSTOFFART") : QVariant());
}

// --- tasks

void TDMAnlage::insertTemplateTasks(bool Fang, const QVariant& ID, const QString& Nummer, const QString& Fuel)
{
    TDMLoadDefault* loader = TDMLoadDefault::Global();
    if (!loader) return;
    bool any = false;
    // The loader hands out one template task per call by filling the query's parameters, and
    // returns false when there are no more. Key, property and reference are set here after it,
    // because the template cannot know them.
    for (;;) {
        // Values of the previous task are cleared, so that a parameter the template does not fill
        // goes in as Null.
        ClearQueryParams(SPInsertAufgaben);
        const bool more = Fang ? loader->NextFangAufgabe(SPInsertAufgaben->Params())
                               : loader->NextFeuerAufgabe(Fuel, SPInsertAufgaben->Params());
        if (!more) break;
        SPInsertAufgaben->ParamByName(QStringLiteral("ID")).SetValue(NewID());
        SPInsertAufgaben->ParamByName(QStringLiteral("OBJEKT")).SetValue(objektNummer());
        SPInsertAufgaben->ParamByName(QStringLiteral("REFERENZ")).SetValue(Nummer);
        SPInsertAufgaben->ParamByName(QStringLiteral("REFERENZID")).SetValue(ID);
        // Flue tasks carry no party; tasks of an appliance get the party that was just given to
        // the new appliance by the filter.
        SPInsertAufgaben->ParamByName(QStringLiteral("PARTEIID")).SetValue(Fang ? QVariant() : m_partei);
        SPInsertAufgaben->ExecQuery();
        any = true;
    }
    if (any) {
        // The tasks were inserted by a query and not through a data set, so no state change marks
        // the module as modified, and an open task list has to be read again to show them.
        SetModified(true);
        TZPDataSet* tasks = Fang ? TAFangAufgaben : TAFeuerAufgaben;
        if (tasks->Active()) ReopenDataSet(tasks);
    }
}

// Deletes the tasks of the current flue or appliance after asking. Returns true if they were
// deleted, and false if there were none or the user did not say yes.
bool TDMAnlage::deleteTasksOf(TZPDataSet* Tasks, const QString& Question)
{
    if (!Tasks->Active()) Tasks->Open();
    if (Tasks->IsEmpty()) return false;
    if (MessageDlg(Question, TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes) return false;
    DeleteAllRecords(Tasks);
    m_refresh = true;
    return true;
}

// Ties a new task to the flue or appliance that is current at this moment, by key and by
// designation. Which of the two it is follows from the set that raised the event.
void TDMAnlage::AufgabeNewRecord(data::DataSet& DataSet)
{
    const bool fang = &DataSet == TAFangAufgaben;
    const data::DataSet& owner = fang ? *TAFang : *TAFeuer;
    SetNamed(DataSet, "OBJEKT", NamedValue(owner, "OBJEKT"));
    SetNamed(DataSet, "REFERENZID", NamedValue(owner, "ID"));
    SetNamed(DataSet, "REFERENZ", NamedValue(owner, "BEZEICHNUNG"));
    // A flue does not belong to a single party, so its task gets none.
    SetNamed(DataSet, "PARTEIID", fang ? QVariant() : NamedValue(owner, "PARTEIID"));
}

void TDMAnlage::bindAufgabenFields(data::DataSet& DataSet)
{
    const bool feuer = &DataSet == TAFeuerAufgaben;
    // The due date was worked out for the old date, so it is cleared whenever the date of
    // execution changes.
    if (data::Field* f = NamedField(DataSet, "DATUMDURCHFUEHRUNG"))
        f->OnChange = [feuer](data::Field& field) {
            data::DataSet* ds = field.DataSet();
            SetNamed(*ds, "FAELLIGBIS", QVariant());
            if (!feuer) return;
            const QDateTime alt = field.OldValue().toDateTime();
            const QDateTime neu = field.AsDateTime();
            // A date more than 30 days later counts as a new execution and not as a correction, so
            // the link to the old done record is dropped. From 1 March to 31 March is 30 days and
            // keeps the link; 1 April is 31 days and drops it. This applies to appliance tasks and
            // needs both dates to be valid.
            if (alt.isValid() && neu.isValid() && alt.date().daysTo(neu.date()) > 30) SetNamed(*ds, "ERLEDIGTID", QVariant());
        };
    // The columns of the procedure's result are the task's own: the module writes them.
    for (data::Field* f : DataSet.Fields()) f->SetReadOnly(false);
}

void TDMAnlage::AufgabeBeforePost(data::DataSet& DataSet)
{
    TDMLoadDefault* loader = TDMLoadDefault::Global();
    // Template values are for new tasks; an existing task goes straight to the common part.
    if (DataSet.State() == data::DataSetState::Insert && loader) {
        if (&DataSet == TAFeuerAufgaben) {
            const QString fuel = NamedText(*TAFeuer, "BRENNSTOFFART");
            const QVariant typ = NamedValue(DataSet, "TERMINTYP");
            if (!loader->NextFeuerAufgabeFields(fuel, typ, DataSet)) {
                // The walk starts again with the next new task.
            }
            // The period is filled in if the task already has a date of execution; without one an
            // empty period stays empty.
            if (anlEmpty(DataSet, "PERIODE") && !anlEmpty(DataSet, "DATUMDURCHFUEHRUNG"))
                SetNamed(DataSet, "PERIODE", loader->GetTermintypPeriode(NamedValue(DataSet, "TERMINTYP")));
        } else {
            loader->NextFangAufgabeFields(DataSet);
            // A flue task without a type becomes type 100, and with a date of execution its empty
            // period becomes 0.
            anlSetIfEmpty(DataSet, "TERMINTYP", 100);
            if (anlEmpty(DataSet, "PERIODE") && !anlEmpty(DataSet, "DATUMDURCHFUEHRUNG")) SetNamed(DataSet, "PERIODE", 0);
        }
        // If nobody was entered as having done the work, the employee of the appointment is taken.
        anlSetIfEmpty(DataSet, "DURCHGEFUEHRTVON", NamedValue(DataSet, "TERMINMITARBEITER"));
    }
    CommonBeforePost(DataSet);
    // A changed task can change the dates shown on the appliance, so the next afterStored has to
    // announce it.
    m_refresh = true;
}

void TDMAnlage::TAErledigtBeforePost(data::DataSet& DataSet)
{
    CommonBeforePost(DataSet);
}

// The view shows columns of the task beside those of the done record, and the record's update
// statement does not cover them. They are written to the task here, using the values with the
// leading A where both have such a column. A record without a task skips this.
void TDMAnlage::TAErledigtAfterPost(data::DataSet& DataSet)
{
    if (!anlEmpty(DataSet, "AUFGABENID")) {
        SPUpdAufgabe->Close();
        SPUpdAufgabe->ParamByName(QStringLiteral("MITARBEITER")).SetValue(NamedValue(DataSet, "AMITARBEITER"));
        SPUpdAufgabe->ParamByName(QStringLiteral("BEZEICHNUNG")).SetValue(NamedValue(DataSet, "ABEZEICHNUNG"));
        SPUpdAufgabe->ParamByName(QStringLiteral("TEXT")).SetValue(NamedValue(DataSet, "ATEXT"));
        SPUpdAufgabe->ParamByName(QStringLiteral("PERIODE")).SetValue(NamedValue(DataSet, "PERIODE"));
        SPUpdAufgabe->ParamByName(QStringLiteral("PARTEIID")).SetValue(NamedValue(DataSet, "PARTEIID"));
        SPUpdAufgabe->ParamByName(QStringLiteral("BASISDATUM")).SetValue(NamedValue(DataSet, "BASISDATUM"));
        SPUpdAufgabe->ParamByName(QStringLiteral("STRINGFELD")).SetValue(NamedValue(DataSet, "ASTRINGFELD"));
        SPUpdAufgabe->ParamByName(QStringLiteral("ID")).SetValue(NamedValue(DataSet, "AUFGABENID"));
        SPUpdAufgabe->ExecQuery();
    }
    // Reads the row again, since the view joins data that has just been changed in the task.
    TAErledigt->Refresh();
}

void TDMAnlage::CommonBeforePost(data::DataSet& DataSet)
{
    // The window goes first and the template after it, so the template handler sees what the
    // window has put into the row. Either may be unset.
    if (WindowBeforePost) WindowBeforePost(DataSet);
    if (TemplateBeforePost) TemplateBeforePost(DataSet);
    if (&DataSet == TAFeuer) {
        // Marking an appliance as old, or no longer old, changes its display in other windows.
        if (const data::Field* f = NamedField(DataSet, "ALTANLAGE"); f && f->OldValue() != f->Value()) m_refresh = true;
    }
}

// Tells the other windows about a stored change and reads the dependent lists again. Without the
// flag nothing happens, so an edit that concerns just its own row stays cheap.
void TDMAnlage::afterStored(data::DataSet& DataSet)
{
    if (!m_refresh) return;
    // Cleared before the message goes out: a receiver may cause further posts, and these must not
    // find the old flag and announce it again.
    m_refresh = false;
    SendProgramMessage(MSG_ANLAGE_POSTED, NamedValue(DataSet, "ID"), this);
    if (TAFeuerAufgaben->Active()) ReopenDataSet(TAFeuerAufgaben);
    // Measurements being edited are left alone, because reopening would lose the input.
    if (TAEmission->Active() && !anlEditing(TAEmission)) ReopenDataSet(TAEmission);
}

// Records the current task as done and, when a tariff is given, offers the matching one-off
// service. A closed or empty task list ends the call without effect.
void TDMAnlage::SetAufgabeErledigt(data::DataSet* Aufgaben, const QVariant& Mitarbeiter, const QString& Tarif,
                                   int Zeit, const QVariant& StatusID, const QVariant& Datum)
{
    if (!Aufgaben || !Aufgaben->Active() || Aufgaben->IsEmpty()) return;
    // Pending input is stored first, so that the procedure works on what the user sees.
    if (anlEditing(Aufgaben)) Aufgaben->Post();
    SPEvidenzEintragen->Close();
    SPEvidenzEintragen->ParamByName(QStringLiteral("AUFGABENID")).SetValue(NamedValue(*Aufgaben, "ID"));
    SPEvidenzEintragen->ParamByName(QStringLiteral("TERMINID")).SetValue(NamedValue(*Aufgaben, "TERMINID"));
    SPEvidenzEintragen->ParamByName(QStringLiteral("ERLEDIGTAM")).SetValue(Datum);
    SPEvidenzEintragen->ParamByName(QStringLiteral("ERLEDIGTVON")).SetValue(Mitarbeiter);
    // A time below 1 is stored as Null, meaning not stated, rather than as 0.
    SPEvidenzEintragen->ParamByName(QStringLiteral("ZEIT")).SetValue(Zeit < 1 ? QVariant() : QVariant(Zeit));
    SPEvidenzEintragen->ParamByName(QStringLiteral("STATUSID")).SetValue(StatusID);
    SPEvidenzEintragen->ExecQuery();
    SPEvidenzEintragen->Close();
    // The procedure bypasses the data sets, so the module has to be marked as modified by hand.
    SetModified(true);
    // Both values are read before the refresh, because the procedure may have changed the row they
    // come from.
    const QVariant parteiID = NamedValue(*Aufgaben, "PARTEIID");
    const QVariant bezeichnung = NamedValue(*Aufgaben, "BEZEICHNUNG");
    Aufgaben->Refresh();
    if (Tarif.isEmpty()) return;
    // The service module is made at the first need and then kept. If it cannot be made, the next
    // call tries again.
    if (!m_leistungZuEvidenz) {
        if (TDMModuleVater* m = CreateModuleOfClass(QStringLiteral("TDMExecLeistungZuEvidenz"), this)) {
            m_leistungZuEvidenz = dynamic_cast<IAnlageLeistungZuEvidenz*>(m);
            if (m_leistungZuEvidenz)
                m_leistungZuEvidenzObject = m;
            else
                delete m;
        }
    }
    if (!m_leistungZuEvidenz) return; // billing of tasks is not part of this installation
    data::DataSet* master = GetMasterDataSet();
    m_leistungZuEvidenz->EinmaligeLeistung(master ? NamedValue(*master, "KUNDE") : NamedValue(*TAMaster, "KUNDE"),
                                           objektNummer(), Datum, 20, Mitarbeiter, parteiID, bezeichnung, Tarif);
}

// --- party filter

void TDMAnlage::SetParteiFilter(const QString& Kind, const QVariant& Value)
{
    // Conditions from an earlier choice are removed under the names used by the different kinds;
    // otherwise a party and a flue condition could add up and empty the lists.
    for (TZPFilter* flt : {FLTFang, FLTFeuer})
        for (const char* name : {"PARTEIID", "F.PARTEIID", "RAUCHFANG", "BEZEICHNUNG", "PARTEIFANG"})
            if (flt->IndexOfCondition(QString::fromLatin1(name)) >= 0) flt->RemoveCondition(QString::fromLatin1(name));
    // Cleared on each call, so that new appliances stop taking over a party that is no longer
    // chosen.
    m_partei = QVariant();
    const QString value = Value.toString();
    if (!Kind.isEmpty() && !Value.isNull() && !value.isEmpty()) {
        // The flue table has no party of its own, so a flue counts for a party when one of its
        // appliances belongs to it.
        const QString fangWith = QStringLiteral("(EXISTS (Select * FROM Feuerstaette F WHERE F.Objekt=R.Objekt AND "
                                                "F.Rauchfang=R.Bezeichnung AND F.ParteiID%1))");
        if (Kind == QLatin1String("PARTEI")) {
            // The text "NULL" stands for the appliances without a party, and for the flues that
            // have at least one of them.
            if (value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                FLTFang->SetCondition(QStringLiteral("PARTEIFANG"), fangWith.arg(QStringLiteral(" IS NULL")), true);
                FLTFeuer->SetCondition(QStringLiteral("F.PARTEIID"), QStringLiteral("F.PARTEIID IS NULL"), true);
            } else {
                bool ok = false;
                // The value goes into the SQL as a converted number, not as the text received.
                // "17" gives "F.PARTEIID = 17"; a text that is not a number sets no condition, and
                // m_partei stays Null.
                const qint64 id = value.toLongLong(&ok);
                if (ok) {
                    FLTFang->SetCondition(QStringLiteral("PARTEIFANG"), fangWith.arg(QStringLiteral("=%1").arg(id)), true);
                    FLTFeuer->SetCondition(QStringLiteral("F.PARTEIID"), QStringLiteral("F.PARTEIID = %1").arg(id), true);
                    // Kept for TAFeuerAfterInsert and insertTemplateTasks, which give new
                    // appliances and their tasks this party.
                    m_partei = id;
                }
            }
        } else if (Kind == QLatin1String("RAUCHFANG")) {
            // Here the value is a designation, so the condition text is built by the filter class.
            // Flues compare their own number and appliances compare the flue they refer to.
            FLTFang->SetCondition(QStringLiteral("BEZEICHNUNG"),
                                  TZPFilter::EqualConditionText(QStringLiteral("R.BEZEICHNUNG"), value, false), true);
            FLTFeuer->SetCondition(QStringLiteral("RAUCHFANG"),
                                   TZPFilter::EqualConditionText(QStringLiteral("F.RAUCHFANG"), value, false), true);
        } else if (Kind == QLatin1String("OBJEKT")) {
            // At the property itself the lists show what is not assigned to a party, the same
            // conditions as for "NULL" above.
            FLTFang->SetCondition(QStringLiteral("PARTEIFANG"), fangWith.arg(QStringLiteral(" IS NULL")), true);
            FLTFeuer->SetCondition(QStringLiteral("F.PARTEIID"), QStringLiteral("F.PARTEIID IS NULL"), true);
        }
    }
    for (TZPFilter* flt : {FLTFang, FLTFeuer}) {
        // A filter without conditions is switched off, which brings the whole list back. Applying
        // comes after the conditions are complete, so the sets are not read for each single
        // change.
        flt->SetActive(flt->Conditions().count() > 0);
        flt->ApplyPending();
    }
}

// --- nodes

void TDMAnlage::OpenAllDetails()
{
    // Opens what the explorer needs for positioning. If the master list has moved on to another
    // property, the property row is read again first, so that the details open for the right one.
    data::DataSet* master = GetMasterDataSet();
    if (master && master->Active() && TAMaster->Active() && NamedValue(*master, "NUMMER") != objektNummer())
        ReopenDataSet(TAMaster);
    if (!TAMaster->Active()) TAMaster->Open();
    for (TZPDataSet* ds : {TAWohnung, TAFang, TAFeuer, TAEmission})
        if (!ds->Active()) ds->Open();
    if (m_mangel) m_mangel->OpenMangel();
    if (!TAErledigt->Active()) TAErledigt->Open();
}

// Positions the lists on the path stored by the explorer. The flue comes before the appliance on
// purpose: reaching a flue can move the appliance list, and the appliance's own search corrects
// that.
void TDMAnlage::LocateCurrentNode()
{
    const TAnlTreeData& node = CurrentAnlTreeData();
    if (!node.FangNr.isNull() && TAFang->Active()) TAFang->Locate(QStringLiteral("BEZEICHNUNG"), node.FangNr);
    if (!node.FeuerNr.isNull() && TAFeuer->Active()) TAFeuer->Locate(QStringLiteral("BEZEICHNUNG"), node.FeuerNr);
    if (!node.ParteiID.isNull() && TAWohnung->Active()) TAWohnung->Locate(QStringLiteral("ID"), node.ParteiID);
    if (!node.ErledigtID.isNull() && TAErledigt->Active()) TAErledigt->Locate(QStringLiteral("ID"), node.ErledigtID);
    if (!node.MangelID.isNull() && m_mangel) m_mangel->LocateMangel(node.MangelID);
}

void TDMAnlage::locateNode(int Ebene, const QVariant& ID)
{
    switch (Ebene) {
    case 1:
        TAWohnung->Locate(QStringLiteral("ID"), ID);
        break;
    case 2:
        TAFang->Locate(QStringLiteral("ID"), ID);
        break;
    case 3:
        TAFeuer->Locate(QStringLiteral("ID"), ID);
        break;
    case 4:
        // A measurement is not tied to the current appliance, so its appliance is looked up by
        // designation and the open task list is read again for it.
        if (TAEmission->Locate(QStringLiteral("ID"), ID)) {
            TAFeuer->Locate(QStringLiteral("BEZEICHNUNG"), NamedValue(*TAEmission, "FEUERSTAETTE"));
            if (TAFeuerAufgaben->Active()) ReopenDataSet(TAFeuerAufgaben);
        }
        break;
    case 5:
        if (m_mangel) m_mangel->LocateMangel(ID);
        break;
    case 6:
        TAErledigt->Locate(QStringLiteral("ID"), ID);
        break;
    default:
        break;
    }
}

void TDMAnlage::AppendMessung(const QVariant& Termintyp, const QVariant& Datum, const QVariant& Anlass,
                              const QVariant& Pruefer)
{
    if (!TAEmission->Active()) TAEmission->Open();
    // One measurement per day: if the current measurement has the same date, nothing is added. The
    // comparison drops the time, so 8:00 and 15:00 of one day count as equal.
    if (!TAEmission->IsEmpty() && NamedValue(*TAEmission, "DATUM").toDate() == Datum.toDate()) return;
    TAEmission->Append();
    SetNamed(*TAEmission, "TERMINTYP", Termintyp);
    SetNamed(*TAEmission, "DATUM", Datum);
    // Empty values are not written, so what the insert handlers have entered stays.
    if (!Pruefer.toString().isEmpty()) SetNamed(*TAEmission, "PRUEFER", Pruefer);
    if (!Anlass.toString().isEmpty()) SetNamed(*TAEmission, "ANLASS", Anlass);
    TAEmission->Post();
    if (TAFeuerAufgaben->Active()) ReopenDataSet(TAFeuerAufgaben);
}

// Copies the flue, appliance, measurement or defect with the given ID and returns the new key, or
// Null if the record was not found or the copy was given up. Open edits are posted first, since
// searching and appending leave the current row.
QVariant TDMAnlage::CopyNode(int Ebene, const QVariant& ID)
{
    PostEdits();
    QVariant newID;
    switch (Ebene) {
    case 2:
        if (!TAFang->Active()) TAFang->Open();
        if (!TAFang->Locate(QStringLiteral("ID"), ID)) break;
        {
            // The values are taken before the append, because afterwards the fields belong to the
            // new row. They are in the order of the fields, and the loop below relies on the name
            // list having the same order.
            const QVariantList values = [this] {
                QVariantList v;
                for (data::Field* f : TAFang->Fields()) v << f->Value();
                return v;
            }();
            const QStringList names = TAFang->FieldNames();
            TAFang->Append();
            // These columns keep what the insert handlers gave them: the copy needs its own key
            // and its own number.
            const QStringList skip = {QStringLiteral("ID"), QStringLiteral("BEZEICHNUNG"), QStringLiteral("PROJEKTGUID")};
            for (int i = 0; i < names.size(); ++i) {
                data::Field* f = TAFang->FindField(names.at(i));
                if (!f || f->Calculated() || skip.contains(names.at(i), Qt::CaseInsensitive)) continue;
                f->SetValue(values.at(i));
            }
            // Read before posting, since the handlers that run after the post may move the list.
            newID = NamedValue(*TAFang, "ID");
            TAFang->Post();
        }
        break;
    case 3:
        if (!TAFeuer->Active()) TAFeuer->Open();
        if (!TAFeuer->Locate(QStringLiteral("ID"), ID)) break;
        {
            QVariantList values;
            for (data::Field* f : TAFeuer->Fields()) values << f->Value();
            const QStringList names = TAFeuer->FieldNames();
            // The copy is of a known fuel kind: no question.
            const QVariant preset = m_brennstoffart;
            // Set for the duration of the append, as TAFeuerAfterInsert reads it there; the former
            // value comes back right after. Without it the kind of another appliance could be
            // used, or the user asked.
            m_brennstoffart = NamedValue(*TAFeuer, "BRENNSTOFFART");
            TAFeuer->Append();
            m_brennstoffart = preset;
            // Checks that the new row is still there before writing: TAFeuerAfterInsert can cancel
            // it, and then there is no copy to fill.
            if (TAFeuer->State() != data::DataSetState::Insert) break;
            // The copy is a different plant, so number, plant number and the HDB columns are not
            // taken over, nor is the link to the original's measurement task.
            const QStringList skip = {QStringLiteral("ID"),       QStringLiteral("BEZEICHNUNG"), QStringLiteral("ANLNR"),
                                      QStringLiteral("HDBSTATUS"), QStringLiteral("HDBDATUM"),   QStringLiteral("HDBERRMESS"),
                                      QStringLiteral("FEUERNR"),  QStringLiteral("MESSAUFGABEID")};
            for (int i = 0; i < names.size(); ++i) {
                data::Field* f = TAFeuer->FindField(names.at(i));
                if (!f || f->Calculated() || skip.contains(names.at(i), Qt::CaseInsensitive)) continue;
                f->SetValue(values.at(i));
            }
            newID = NamedValue(*TAFeuer, "ID");
            TAFeuer->Post();
        }
        break;
    case 4:
        if (!TAEmission->Active()) TAEmission->Open();
        if (!TAEmission->Locate(QStringLiteral("ID"), ID)) break;
        {
            QVariantList values;
            for (data::Field* f : TAEmission->Fields()) values << f->Value();
            const QStringList names = TAEmission->FieldNames();
            // The appliance is looked up after the values have been read, because moving it can
            // also move the measurement list through followScroll.
            if (TAFeuer->Active()) TAFeuer->Locate(QStringLiteral("BEZEICHNUNG"), NamedValue(*TAEmission, "FEUERSTAETTE"));
            TAEmission->Append();
            for (int i = 0; i < names.size(); ++i) {
                data::Field* f = TAEmission->FindField(names.at(i));
                // Just the key is held back; the date and the results go into the copy.
                if (!f || f->Calculated() || names.at(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) continue;
                f->SetValue(values.at(i));
            }
            newID = NamedValue(*TAEmission, "ID");
            TAEmission->Post();
        }
        break;
    case 5:
        if (m_mangel) newID = m_mangel->CopyMangel(ID);
        break;
    default:
        break;
    }
    // Sent after failed copies too, with a Null key.
    SendProgramMessage(MSG_MANGEL_REFRESH, newID, this);
    return newID;
}

TDMModuleVater* TDMAnlage::GetPersonModule()
{
    // Created at the first request and kept. It gets the transactions of this module, so that
    // changes to persons are saved or undone together with the rest.
    if (!m_person) {
        m_person = CreateModuleOfClass(QStringLiteral("TDMPerson"), this);
        if (auto* fib = qobject_cast<TDMFIBVater*>(m_person)) {
            fib->SetTransaction(Transaction());
            fib->SetReadTransaction(ReadTransaction());
        }
    }
    return m_person;
}

// Returns null if the copy tool is not available or lacks the expected interface; the object is
// deleted in that case. As nothing is kept then, a later call tries again.
IAnlageCopyTool* TDMAnlage::GetCopyTool()
{
    if (!m_copyTool) {
        if (TDMModuleVater* m = CreateModuleOfClass(QStringLiteral("TDMCopyTool"), this)) {
            m_copyTool = dynamic_cast<IAnlageCopyTool*>(m);
            if (!m_copyTool) {
                delete m;
                return nullptr;
            }
            m_copyToolObject = m;
            if (auto* fib = qobject_cast<TDMFIBVater*>(m)) {
                fib->SetTransaction(Transaction());
                fib->SetReadTransaction(ReadTransaction());
            }
        }
    }
    return m_copyTool;
}

void TDMAnlage::ExportFangKesa(data::DataSet* DataSet)
{
    // The window is kept for the next time. The pointer is a guarded one whose target can be gone,
    // so it is tested before each use.
    if (!m_kesaFang) m_kesaFang = CreateWindowOfClass(QStringLiteral("TFOKesaFang"), nullptr);
    // A window of another type, or none, gives null in the cast and the call ends quietly.
    if (auto* picker = qobject_cast<TFOBasisKesa*>(m_kesaFang.data())) picker->ChooseProduct(DataSet);
}

void TDMAnlage::ExportFeuerKesa(data::DataSet* DataSet)
{
    if (!m_kesaFeuer) m_kesaFeuer = CreateWindowOfClass(QStringLiteral("TFOKesaFeuer"), nullptr);
    if (auto* picker = qobject_cast<TFOBasisKesa*>(m_kesaFeuer.data())) picker->ChooseProduct(DataSet);
}

// Finds the person behind an address book entry. The key may arrive as text: " 12 " is read as 12,
// while an empty or other text gives Null without asking the database. An unknown entry gives Null
// too.
QVariant TDMAnlage::AdressbuchPerson(const QVariant& EntryID)
{
    bool isNumber = false;
    const int id = EntryID.toString().trimmed().toInt(&isNumber);
    if (!isNumber) return {};
    SPAdrBuchPerson->Close();
    SPAdrBuchPerson->ParamByName(QStringLiteral("ID")).SetValue(id);
    SPAdrBuchPerson->ExecQuery();
    const QVariant person = SPAdrBuchPerson->Eof() ? QVariant() : SPAdrBuchPerson->FieldByName(QStringLiteral("PERSON")).AsVariant();
    SPAdrBuchPerson->Close();
    return person;
}

// Runs the procedure for the current appliance, named by property and designation. As a query
// leaves the data sets unchanged, the module is marked as modified here.
void TDMAnlage::ResetGis()
{
    SPResetGis->Close();
    SPResetGis->ParamByName(QStringLiteral("OBJEKT")).SetValue(NamedValue(*TAFeuer, "OBJEKT"));
    SPResetGis->ParamByName(QStringLiteral("FEUERSTAETTE")).SetValue(NamedValue(*TAFeuer, "BEZEICHNUNG"));
    SPResetGis->ExecQuery();
    SetModified(true);
}

void TDMAnlage::WriteAladinFeuerstaetten(QStringList& Lines)
{
    if (!TAFeuer->Active() || !NamedField(*TAFeuer, "KESAHERSTELLERID")) return;
    // A window may answer with the flue it shows; without an answer the current flue of the list
    // is used.
    const QVariant answer = SendProgramMessage(MSG_ANLAGE_QUERY, QVariant(), this);
    QString fang = answer.isNull() ? QString() : answer.toString();
    if (fang.isEmpty() && TAFang->Active()) fang = NamedText(*TAFang, "BEZEICHNUNG");
    // Ends a pending edit before the walk, which would otherwise take the row out of editing
    // midway.
    TAFeuer->CheckBrowseMode();

    struct Feuer
    {
        QVariant Hersteller;
        QVariant Typ;
        int Stockwerk;
    };
    QList<Feuer> feuer;
    // The list the user sees is borrowed for the search, so filter, handler and position are noted
    // first and put back by restore.
    const bool wasFiltered = TAFeuer->Filtered();
    const QString oldFilter = TAFeuer->Filter();
    const data::DataSet::FilterRecordEvent oldOnFilter = TAFeuer->OnFilterRecord;
    const auto bookmark = TAFeuer->GetBookmark();
    TAFeuer->DisableControls();
    // The filter is off while its parts are exchanged, so the set does not test rows with a
    // half-restored filter. The position comes after the filter, since the row may not be in the
    // list before that.
    const auto restore = [&] {
        TAFeuer->SetFiltered(false);
        TAFeuer->OnFilterRecord = oldOnFilter;
        TAFeuer->SetFilter(oldFilter);
        TAFeuer->SetFiltered(wasFiltered);
        if (TAFeuer->BookmarkValid(bookmark)) TAFeuer->GotoBookmark(bookmark);
        TAFeuer->EnableControls();
    };
    try {
        // The flue's designation is compared as a value, never built into a filter text.
        TAFeuer->SetFiltered(false);
        TAFeuer->SetFilter(QString());
        // A record filter of the window still applies, as it did to the replaced filter text.
        const data::DataSet::FilterRecordEvent windowFilter =
            wasFiltered ? oldOnFilter : data::DataSet::FilterRecordEvent();
        TAFeuer->OnFilterRecord = [fang, windowFilter](data::DataSet& ds, bool& accept) {
            // Takes the appliances of the flue that are marked as not old ("N"); one whose
            // ALTANLAGE is empty is left out as well.
            accept = NamedText(ds, "RAUCHFANG") == fang && NamedText(ds, "ALTANLAGE") == QLatin1String("N");
            if (accept && windowFilter) windowFilter(ds, accept);
        };
        TAFeuer->SetFiltered(true);
        for (TAFeuer->First(); !TAFeuer->Eof(); TAFeuer->Next())
            feuer.append({NamedValue(*TAFeuer, "KESAHERSTELLERID"), NamedValue(*TAFeuer, "KESATYPID"),
                          NamedValue(*TAFeuer, "STOCKWERK").toInt()});
    } catch (...) {
        // The user's view is restored before the error goes on; without this the list would stay
        // filtered and its display frozen.
        restore();
        throw;
    }
    restore();
    // Without appliances no section is written, not even the count.
    if (feuer.isEmpty()) return;

    Lines << QStringLiteral("  Belegungen = %1").arg(feuer.size());
    for (int i = 1; i <= feuer.size(); ++i)
        Lines << QStringLiteral("  FeuAnBel%1 = 1").arg(i);
    TZPQuery& typ = *SPKesaTyp;
    QList<int> stockwerke;
    QStringList raeume;
    for (int n = 1; n <= feuer.size(); ++n) {
        const Feuer& f = feuer[n - 1];
        QString bezeichnung, daten;
        // The product is looked up when both maker and type are known. Otherwise, or if the
        // product is not found, the lines are written with empty values, so that the appliances
        // keep their numbering.
        if (!f.Hersteller.isNull() && !f.Typ.isNull()) {
            typ.Close();
            typ.ParamByName(QStringLiteral("TYP")).SetValue(f.Typ);
            typ.ParamByName(QStringLiteral("HERSTELLER")).SetValue(f.Hersteller);
            typ.ExecQuery();
            if (!typ.Eof()) {
                bezeichnung = typ.Fields(0).AsString();
                daten = typ.Fields(1).AsString();
            }
            typ.Close();
        }
        Lines << QStringLiteral("  Feuerstaette = %1").arg(n)
              << QStringLiteral("  HerstellerNr = ") +
                     (f.Hersteller.isNull() ? QString() : f.Hersteller.toString())
              << QStringLiteral("  Typ = ") + bezeichnung << QStringLiteral("  FDetailWerte = ") + daten;
        // Appliances on the same storey share a room. Storeys 0, 1 and 0 for appliances 1, 2 and 3
        // give the rooms "13" and "2", in the order in which the storeys first appear. The two
        // lists run in parallel, so the position in one is valid in the other. An appliance
        // without a storey counts as storey 0.
        const int at = stockwerke.indexOf(f.Stockwerk);
        if (at < 0) {
            stockwerke << f.Stockwerk;
            raeume << QString::number(n);
        } else {
            raeume[at] += QString::number(n);
        }
    }
    for (const QString& raum : raeume)
        Lines << QStringLiteral("  Aufstellraum = ") + raum << QStringLiteral("  Zuluft = 2");
}

// Handles the two steps of entering a defect: action 72 notes the chosen catalogue entry, and
// action 71 makes the defect for the current measurement.
void TDMAnlage::HandleMangelRequest(int Action, const QVariant& Value)
{
    if (Action == 72) {
        const QVariantList list = Value.toList();
        // Reading past the end of the list gives Null, so a short list clears the earlier choice.
        m_mangelKatalog = list.value(0);
        m_mangelEintrag = list.value(1);
        return;
    }
    if (Action != 71) return;
    // A defect needs the key of a stored measurement to refer to, so without one the user is told
    // and nothing is created.
    if (!TAEmission->Active() || TAEmission->IsEmpty() || anlEmpty(*TAEmission, "ID")) {
        MessageDlg(QStringLiteral("Messung wurde noch nicht angelegt, bzw. Durchführungsdatum noch nicht eingetragen."),
                   TMsgDlgType::Information, mbOK);
        return;
    }
    if (m_mangel) {
        const QVariantList list = Value.toList();
        // A choice sent along with the request takes precedence over the one noted by action 72.
        const bool fromValue = !list.isEmpty();
        m_mangel->NewMangel(NamedValue(*TAEmission, "OBJEKT"), NamedValue(*TAFeuer, "ID"), NamedValue(*TAEmission, "ID"),
                            NamedValue(*TAFeuer, "PARTEIID"), NamedValue(*TAEmission, "FRIST"), 100012,
                            fromValue ? list.value(0) : m_mangelKatalog, fromValue ? list.value(1) : m_mangelEintrag);
    }
    // Sent whether or not a defect module is there, so the windows can update their state.
    SendProgramMessage(MSG_ANLAGE_STATE, QVariant(), this);
}

void TDMAnlage::RaiseReferenceError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action)
{
    // When the database refuses an appliance because of constraint 771, the user gets the message
    // about the party that bindFeuerFields stored at the field. Other constraints go to the base
    // class.
    if (&DataSet == TAFeuer && ConstraintNumber == 771) {
        // Marked before throwing, as the code after the throw is not reached.
        SetErrorSeen(true);
        const data::Field* f = NamedField(DataSet, "PARTEIID");
        throw ERVDataSetError(f ? f->ConstraintErrorMessage() : QStringLiteral("Ungültige Wohnungsangabe"));
    }
    TDMVaterMaster::RaiseReferenceError(DataSet, ConstraintNumber, Action);
}

void TDMAnlage::ReceiveAction(int Action, const QVariant& Value, QVariant&)
{
    HandleMangelRequest(Action, Value);
}

void TDMAnlage::sendCaption()
{
    // Without an open property there is nothing to name, so the last caption stays.
    if (!TAMaster->Active()) return;
    SendProgramMessage(MSG_CAPTION, NamedText(*TAMaster, "NUMMER") + u' ' + NamedText(*TAMaster, "TITELNAME"), this);
}

// Receives the program's messages. The base class sees a message first; after that the requests
// for this module are handled, most of them carrying a list of level and ID in Value.
void TDMAnlage::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMVaterMaster::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_LEISTUNG_FILTER: {
        // The list holds the kind and the value. A message without them gives an empty kind, and
        // SetParteiFilter then lifts the filter.
        const QVariantList list = Mess.Value.toList();
        SetParteiFilter(list.value(0).toString(), list.value(1));
        break;
    }
    case MSG_ANLAGE_SELECT: {
        const QVariantList list = Mess.Value.toList();
        // Edits are stored before anything moves. The explorer's path is followed first and the
        // chosen node last, so that the node decides the final position.
        PostEdits();
        OpenAllDetails();
        LocateCurrentNode();
        locateNode(list.value(0).toInt(), list.value(1));
        break;
    }
    case MSG_MANGEL_CHANGED: {
        // The number says what changed: 2 flues, 3 appliances, 4 measurements and 6 tasks with
        // their done records. Pending input is posted before a list is read again, because
        // reopening would drop it.
        const int kind = Mess.Value.toInt();
        TZPDataSet* ds = kind == 2 ? TAFang : kind == 3 ? TAFeuer : kind == 4 ? TAEmission : nullptr;
        if (ds) {
            if (anlEditing(ds)) ds->Post();
            ReopenDataSet(ds);
        } else if (kind == 6) {
            for (TZPDataSet* tasks : {TAFangAufgaben, TAFeuerAufgaben}) {
                postAufgaben(tasks);
                if (tasks->Active()) ReopenDataSet(tasks);
            }
            if (anlEditing(TAErledigt)) TAErledigt->Post();
            ReopenDataSet(TAErledigt);
        }
        break;
    }
    case MSG_ANLAGE_COPY: {
        const QVariantList list = Mess.Value.toList();
        CopyNode(list.value(0).toInt(), list.value(1));
        break;
    }
    case MSG_GET_ANLAGE_VALUE: {
        // The request names a data set and a field, such as [TAFang."BEZEICHNUNG"]. The first part
        // is the object name given in anlDataSet and the second the field; other text is left for
        // other receivers.
        static const QRegularExpression ref(QStringLiteral("^\\[(\\w+)\\.\"([^\"]+)\"\\]$"));
        const QRegularExpressionMatch m = ref.match(Mess.Value.toString().trimmed());
        if (!m.hasMatch()) break;
        // Just the direct children are searched, so a set of the same name inside a helper module
        // is not picked up.
        auto* ds = findChild<TZPDataSet*>(m.captured(1), Qt::FindDirectChildrenOnly);
        if (!ds) break;
        if (ds->Active())
            if (data::Field* f = ds->FindField(m.captured(2))) Mess.Value = f->Value();
        // Also marked as handled when the set is closed or the field unknown; Value then still
        // holds the request text.
        Mess.Handled = true;
        break;
    }
    case MSG_ANLAGE_EXPORT: {
        const QVariantList list = Mess.Value.toList();
        try {
            // The catalogue opens when the flue (2) or appliance (3) was found; with an unknown ID
            // the current row must not be touched.
            if (list.value(0).toInt() == 2) {
                if (!TAFang->Active()) TAFang->Open();
                if (TAFang->Locate(QStringLiteral("ID"), list.value(1))) ExportFangKesa(TAFang);
            } else if (list.value(0).toInt() == 3) {
                if (!TAFeuer->Active()) TAFeuer->Open();
                if (TAFeuer->Locate(QStringLiteral("ID"), list.value(1))) ExportFeuerKesa(TAFeuer);
            }
        } catch (const std::exception&) {
            // The product catalogue is an offer: a failure leaves the record as it was.
        }
        break;
    }
    case MSG_RTF_REFRESHED: {
        // The answer is a list of keys separated by semicolons, and the position tells the kind.
        // "x;12;;40" moves the flue to 12, leaves the appliance and moves the measurement to 40.
        // Positions past the end count as empty.
        const QVariant answer = SendProgramMessage(MSG_GET_TEXT, QVariant(), this);
        const QStringList keys = answer.toString().split(QLatin1Char(';'));
        const auto key = [&keys](int i) { return keys.value(i).trimmed(); };
        if (!key(1).isEmpty() && TAFang->Active()) TAFang->Locate(QStringLiteral("ID"), key(1).toInt());
        if (!key(2).isEmpty() && TAFeuer->Active()) TAFeuer->Locate(QStringLiteral("ID"), key(2).toInt());
        if (!key(3).isEmpty() && TAEmission->Active()) TAEmission->Locate(QStringLiteral("ID"), key(3).toInt());
        if (!key(5).isEmpty() && TAErledigt->Active()) TAErledigt->Locate(QStringLiteral("ID"), key(5).toInt());
        if (!key(6).isEmpty() && TAWohnung->Active()) TAWohnung->Locate(QStringLiteral("ID"), key(6).toInt());
        break;
    }
    case MSG_COPYTOOL_ADD:
    case MSG_COPYTOOL_TARGET:
    case MSG_OPEN_COPYTOOL: {
        // The three requests share the tool. If there is none, just the attempt to open it is
        // answered with a message; the other two end silently.
        if (!GetCopyTool()) {
            if (Mess.Msg == MSG_OPEN_COPYTOOL)
                MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                           TMsgDlgType::Information, mbOK);
            break;
        }
        const TAnlTreeData& node = CurrentAnlTreeData();
        if (Mess.Msg == MSG_OPEN_COPYTOOL) m_copyTool->ShowDialog();
        if (Mess.Msg == MSG_COPYTOOL_TARGET) {
            // The party is passed on when the tool's kind is 1; otherwise the target is the
            // property without a party.
            m_copyTool->SetZiel(objektNummer(), m_copyTool->Art() == 1 ? node.ParteiID : QVariant());
        } else {
            // Opening and adding both name this property as the source and then add the node
            // selected in the explorer, if it is a flue (level 2) or an appliance (level 3).
            m_copyTool->SetQuelle(objektNummer());
            if (node.Ebene == 2) m_copyTool->AddFang(node.ID);
            if (node.Ebene == 3) m_copyTool->AddFeuer(node.ID);
        }
        break;
    }
    // The sender gets this module itself as the answer, with the result set to 1 as the sign that
    // someone replied.
    case MSG_ANLAGE_118:
        Mess.Receiver = this;
        Mess.Result = 1;
        break;
    default:
        break;
    }
}
