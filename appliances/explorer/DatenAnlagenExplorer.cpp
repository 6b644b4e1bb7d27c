/*
 * Shows one property as a tree of parties, flues, appliances, measurements, defects and completed
 * tasks, and writes the user's moves, deletes and new records back. BuildTree walks the rows of a
 * stored procedure once in their delivered order, drops those the switches or the filter refuse,
 * and hangs each node under the last one shown on its parent level. The keys it stores in the node
 * data are what the editing methods read later. A successful edit from the tree marks the module
 * modified and rebuilds, which frees node data, so values needed afterwards are copied first.
 * BuildContext has to run before WriteSonderarbeit, which works on the context it leaves.
 */
#include "appliances/explorer/DatenAnlagenExplorer.h"

#include "appliances/data/DatenAnlage.h"
#include "appliances/explorer/ExplorerSeams.h"
#include "components/grids/ZPTreeView.h"
#include "foundation/data/FieldTemplate.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/TNodeData.h"
#include "platform/firebird/FbError.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/TDMHints.h"

#include <QRegularExpression>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kOptionKesselanzeige = 268;
constexpr int kOptionMessungTyp = 274;
constexpr int kOptionMangelanzeige = 275;
constexpr int kOptionAnlFang = 285;
constexpr int kOptionAnlFeuer = 286;
constexpr int kTipParteien = 3;

// SetMangelQuelle switches the source of the defects by rewriting the trailing "0)" of this text
// to "1)" and back, so the literal has to stay the last argument, directly before the bracket.
const QString kMasterSQL = QStringLiteral("Select * FROM Get_Anlagenexplorer(:Nummer, 0)");
// Ends inside the WHERE clause on purpose: WriteSonderarbeit appends further AND conditions to it.
const QString kAufgabeSQL = QStringLiteral("SELECT ID, Bezeichnung, FaelligBis, Referenz FROM Aufgaben WHERE "
                                           "Objekt=:Objekt AND Termintyp=:Termintyp");
const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");

// A function-local static is built on first use, so a factory may be registered from another
// unit's static initialiser without depending on the order of initialisation.
TDMAnlagenexplorer::AufgabeDialogFactory& aufgabeDialogFactory()
{
    static TDMAnlagenexplorer::AufgabeDialogFactory factory;
    return factory;
}

// A name the statement does not have is skipped silently. The callers rely on it: the task lookup
// has REFERENZID or PARTEIID only in some of its forms, and the insert texts come from the
// catalogue. A misspelt name therefore shows up as an unset column, not as an error.
void setParam(TZPQuery* q, const char* name, const QVariant& value)
{
    if (fb::SqlVar* p = q->FindParam(QString::fromLatin1(name))) p->SetValue(value);
}

// An absent parameter gives an invalid variant, for which isNull() is true, so callers handle
// "absent" and "null" alike.
QVariant paramValue(TZPQuery* q, const char* name)
{
    const fb::SqlVar* p = q->FindParam(QString::fromLatin1(name));
    return p ? p->Value() : QVariant();
}

// Text of nothing but spaces counts as blank; the number 0 does not, because its text is "0".
bool isBlank(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// Turns blank dialog entries into null variants, so that the later isNull() tests recognise them.
QVariant nullIfEmpty(const QVariant& v)
{
    return isBlank(v) ? QVariant() : v;
}

// Replaces every occurrence of the names (case ignored) in the template.
QString mapTemplate(QString Template, std::initializer_list<std::pair<const char*, const char*>> Names)
{
    // The brackets are part of the names, so "[TYPE]" does not match inside "[W_TYPE]". None of
    // the targets used here is also a source, so one replacement does not feed the next.
    for (const auto& [from, to] : Names)
        Template.replace(QString::fromLatin1(from), QString::fromLatin1(to), Qt::CaseInsensitive);
    return Template;
}

// The tree's painting and sorting stay off while it is refilled, and the master data set's controls
// disabled; all come back whatever happens.
class AnlexTreeUpdate
{
public:
    // The earlier states are remembered instead of assumed to be on, so a view that was already
    // frozen or unsorted is handed back that way.
    AnlexTreeUpdate(TZPTreeView* View, data::DataSet* DataSet)
        : m_view(View), m_dataSet(DataSet), m_updates(View->updatesEnabled()), m_sorting(View->isSortingEnabled())
    {
        m_view->setUpdatesEnabled(false);
        m_view->setSortingEnabled(false);
        m_dataSet->DisableControls();
    }
    ~AnlexTreeUpdate()
    {
        // Painting comes back last, so the refilled and sorted tree appears in one step.
        m_dataSet->EnableControls();
        m_view->setSortingEnabled(m_sorting);
        // Enabling sorting makes Qt sort by whatever column the header last had; this puts the
        // tree back to column 0, ascending.
        if (m_sorting) m_view->sortByColumn(0, Qt::AscendingOrder);
        m_view->setUpdatesEnabled(m_updates);
    }

private:
    TZPTreeView* m_view;
    data::DataSet* m_dataSet;
    bool m_updates;
    bool m_sorting;
};

// The statement inserts every column of the table, each from the parameter of its name, so that the
// default loader fills what the templates hold.
QString insertStatement(TZPQuery* Catalogue, const QString& Table)
{
    // Firebird pads catalogue names with blanks, hence the TRIM, and stores unquoted names in
    // upper case, so Table has to be passed in upper case. The borrowed query keeps this catalogue
    // text afterwards; the caller has to give it its own statement again.
    Catalogue->SetSQL(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                     "RDB$RELATION_NAME = :TABELLE ORDER BY RDB$FIELD_POSITION"));
    Catalogue->ParamByName(QStringLiteral("TABELLE")).SetValue(Table);
    Catalogue->ExecQuery();
    QStringList columns;
    while (!Catalogue->Eof()) {
        columns << Catalogue->Fields(0).Value().toString();
        Catalogue->Next();
    }
    Catalogue->Close();
    // The first colon stands in the pattern and the others in the separator: the columns ID and
    // OBJEKT give "(ID, OBJEKT) VALUES (:ID, :OBJEKT)".
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
        .arg(Table, columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :")));
}

// Does for a stored procedure what insertStatement does for a table. The input parameters are
// named in the order of their numbers because EXECUTE PROCEDURE binds its arguments by position:
// inputs A and B give "EXECUTE PROCEDURE P :A, :B". It too overwrites the text of the borrowed
// query.
QString procedureStatement(TZPQuery* Catalogue, const QString& Procedure)
{
    Catalogue->SetSQL(QStringLiteral("SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS WHERE "
                                     "RDB$PROCEDURE_NAME = :NAME AND RDB$PARAMETER_TYPE = 0 ORDER BY "
                                     "RDB$PARAMETER_NUMBER"));
    Catalogue->ParamByName(QStringLiteral("NAME")).SetValue(Procedure);
    Catalogue->ExecQuery();
    QStringList params;
    while (!Catalogue->Eof()) {
        params << Catalogue->Fields(0).Value().toString();
        Catalogue->Next();
    }
    Catalogue->Close();
    return QStringLiteral("EXECUTE PROCEDURE %1 :%2").arg(Procedure, params.join(QStringLiteral(", :")));
}

} // namespace

// The icons live in the library's resource, which a static library must announce (outside namespaces).
static void anlexInitIcons()
{
    // The initialiser of the local static runs once, however many explorers are created.
    static const bool done = [] {
        Q_INIT_RESOURCE(ExplorerIcons);
        return true;
    }();
    Q_UNUSED(done);
}

// The factory is shared by the whole process. An explorer that already holds a living dialog keeps
// it; the new factory is asked when the next dialog has to be made.
void TDMAnlagenexplorer::SetAufgabeDialogFactory(AufgabeDialogFactory Factory)
{
    aufgabeDialogFactory() = std::move(Factory);
}

// Creates the statements with fixed texts and leaves the catalogue-based inserts empty. A query
// added here also belongs in the list of ApplyTransaction, otherwise it stays behind when another
// transaction is handed over.
TDMAnlagenexplorer::TDMAnlagenexplorer(QObject* owner) : TDMBasisTree(owner)
{
    setObjectName(QStringLiteral("DMAnlagenexplorer"));
    anlexInitIcons();
    TAMaster->SetSelectSQL(kMasterSQL);

    SPChangeAnlagenexlorer = NamedQuery(
        this, "SPChangeAnlagenexlorer",
        QStringLiteral("EXECUTE PROCEDURE CHANGE_ANLAGENEXPLORER :OBJEKT, :EBENE, :ID, :NEUEBENE, :NEUPARENTID, "
                       ":PARTEIID"));
    SPDeleteAnlage =
        NamedQuery(this, "SPDeleteAnlage", QStringLiteral("EXECUTE PROCEDURE DELETE_ANLAGENEXPLORER :OBJEKT, :EBENE, :ID"));
    SPRemoveLock = NamedQuery(this, "SPRemoveLock",
                              QStringLiteral("UPDATE TerminErledigt SET LOCKED='N' WHERE ID=:ERLEDIGTID"));
    // The inserts name every column of their table; their texts are read from the catalogue on first use.
    SPInsertFang = NamedQuery(this, "SPInsertFang");
    SPInsertFeuer = NamedQuery(this, "SPInsertFeuer");
    SPInsertEmission = NamedQuery(this, "SPInsertEmission");
    // Run once per task template by insertTemplateTasks, which overwrites the keys and references
    // after the template has filled the other parameters.
    SPInsertAufgaben = NamedQuery(
        this, "SPInsertAufgaben",
        QStringLiteral("INSERT INTO Aufgaben (ID, Objekt, Datum, Bezeichnung, Periode, Termintyp, ParteiID, "
                       "ReferenzID, Referenz) VALUES (:ID, :OBJEKT, :DATUM, :BEZEICHNUNG, :PERIODE, :TERMINTYP, "
                       ":PARTEIID, :REFERENZID, :REFERENZ)"));
    // The procedure is selected from rather than executed because it returns a row: EID is the key
    // that WriteSonderarbeit passes back for selecting the new node.
    SPInsertErledigung = NamedQuery(
        this, "SPInsertErledigung",
        QStringLiteral("SELECT EID FROM INSUPD_AUFGABE(:AUFGABENID, :TERMINID, :ERLEDIGTID, :OBJEKT, :PARTEIID, "
                       ":PERIODE, :BEZEICHNUNG, :TERMINTYP, :REFERENZID, :REFERENZ, :ERLEDIGTAM, :FAELLIGAM, "
                       ":STATUSID)"));
    // One key space for flues, appliances and the rest, as the appliance module has it.
    SPGetFeuerID = NamedQuery(this, "SPGetFeuerID", QStringLiteral("SELECT FIRST 1 GEN_ID(G$ID, 1) FROM RDB$DATABASE"));
    // Also lent to insertStatement and procedureStatement as the catalogue reader, and extended by
    // WriteSonderarbeit, so its text changes at run time. Set the statement before each use.
    SPGetAufgabe = NamedQuery(this, "SPGetAufgabe", kAufgabeSQL);
    SPMitarb = NamedQuery(this, "SPMitarb",
                          QStringLiteral("UPDATE TerminErledigt SET Mitarbeiter=:Mitarbeiter WHERE ID=:ID"));
    // The table name is a plain argument of the procedure, so one statement numbers flues and
    // appliances alike.
    SPMaxBez = NamedQuery(this, "SPMaxBez",
                          QStringLiteral("SELECT MAX_INTEGER FROM GET_MAX_INTEGER('BEZEICHNUNG', :TABLENAME, :OBJEKT)"));

    // Fetches a single entry so that newSonderarbeit can prefill its dialog. The left join keeps
    // entries without a task, whose PERIODE is then null, and a REFERENZID of 0 or less is read as
    // null.
    TAErledigt = new TZPDataSet(this);
    TAErledigt->setObjectName(QStringLiteral("TAErledigt"));
    TAErledigt->SetSelectSQL(QStringLiteral(
        "SELECT TE.ID, TE.OBJEKT, TE.DATUM, TE.TERMINTYP, TE.STATUSID, TE.BEMERKUNG, "
        "IIF(TE.REFERENZID > 0, TE.REFERENZID, NULL) AS REFERENZID, TE.AUFGABENID, TE.PARTEIID, TE.BEZEICHNUNG, "
        "TE.STRINGFELD, TT.SORTNR, TT.KATEGORIE, TT.FARBEERLEDIGT, A.PERIODE FROM TERMINERLEDIGT TE "
        "JOIN TERMINTYPEN TT ON TT.ID = TE.TERMINTYP LEFT JOIN AUFGABEN A ON A.ID = TE.AUFGABENID "
        "WHERE TE.TERMINTYP > 1 AND TE.TERMINTYP <> 3 AND TT.ANZEIGE = 'J' AND TE.OBJEKT = :NUMMER AND TE.ID = :ID"));

    // The defects of other subsystems, when they registered their helper.
    m_mangel = CreateModuleOfClass(QStringLiteral("TDMHelperMangel"), this);
    // Last, so that every statement gets it; the main window hands over the property module's.
    auto* trans = new TZPTransaction(this);
    trans->setObjectName(QStringLiteral("Transaction"));
    // Kept apart from the transaction in use: ApplyTransaction compares against it to recognise a
    // borrowed one, and borrowedTransactionGone falls back on it.
    m_ownTransaction = trans;
    SetTransaction(trans);
}

TDMAnlagenexplorer::~TDMAnlagenexplorer()
{
    // Deleted here, while this object is still whole, instead of being left to the parent's
    // clean-up of its children.
    delete m_mangel;
    m_mangel = nullptr;
    // The dialog is created without a parent, so nothing else in the ownership tree frees it.
    delete m_aufgabeWidget.data();
}

// No number is given out here; the insert methods fetch their keys themselves, from NewID or from
// SPGetFeuerID.
void TDMAnlagenexplorer::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

void TDMAnlagenexplorer::SetMasterModule(TDMModuleVater* Module)
{
    // One explorer serves every property window: opened from the menu it has no master yet, and for a
    // second object window it still reads the first one's property. The base binds only an empty link.
    if (auto* master = qobject_cast<TDMVaterMaster*>(Module);
        master && master != this && MSMaster->DataSet() != master->TAMaster)
        MSMaster->SetDataSet(nullptr);
    TDMBasisTree::SetMasterModule(Module);
}

// Moves every statement, the completed-task data set and the defect helper to the given
// transaction together, so that an edit and what follows from it are saved or rolled back as one.
void TDMAnlagenexplorer::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisTree::ApplyTransaction(Transaction);
    for (TZPQuery* q : {SPChangeAnlagenexlorer, SPDeleteAnlage, SPInsertFang, SPInsertAufgaben, SPInsertFeuer,
                        SPInsertEmission, SPInsertErledigung, SPRemoveLock, SPMaxBez, SPGetAufgabe, SPMitarb,
                        SPGetFeuerID})
        if (q) q->SetTransaction(Transaction);
    if (TAErledigt) TAErledigt->SetTransaction(Transaction);
    if (auto* mangel = qobject_cast<TDMFIBVater*>(m_mangel)) mangel->SetTransaction(Transaction);
    // The watch on the previous transaction has to go first; otherwise its later destruction would
    // throw the module back onto its own transaction while a newer one is in use.
    QObject::disconnect(m_borrowedGone);
    // The module's own transaction needs no watch, since it is a child of this object and lives as
    // long as it does.
    if (Transaction && Transaction != m_ownTransaction)
        m_borrowedGone =
            connect(Transaction, &QObject::destroyed, this, [this] { borrowedTransactionGone(); });
}

void TDMAnlagenexplorer::borrowedTransactionGone()
{
    // Records made now would go into a transaction no window saves, and the statements would have
    // none at all: the tree is emptied instead.
    SetTransaction(m_ownTransaction);
    MSMaster->SetDataSet(nullptr);
    TAMaster->Close();
    // With the master link gone, objektNummer falls back on this parameter, so it has to be null
    // as well or the old property would still be reported.
    TAMaster->ParamByName(QStringLiteral("NUMMER")).SetValue(QVariant());
    // The rebuild opens TAMaster again, which is why the transaction is replaced before anything
    // else here.
    BuildTree(QVariant());
}

// The two display options are cached because every caption needs them; the caption templates are
// read when a caption is made. Text that is not a number counts as 0. Nothing here rebuilds the
// tree, so a new value shows in nodes filled afterwards.
void TDMAnlagenexplorer::OptionChanged(int Number, const QVariant& Value)
{
    TDMBasisTree::OptionChanged(Number, Value);
    bool ok = false;
    if (Number == kOptionKesselanzeige) {
        m_kesselanzeige = Value.toString().trimmed().toInt(&ok);
        if (!ok) m_kesselanzeige = 0;
    } else if (Number == kOptionMangelanzeige) {
        m_mangelanzeige = Value.toString().trimmed().toInt(&ok);
        if (!ok) m_mangelanzeige = 0;
    }
}

// A linked master data set takes precedence over the number last put into the query, which serves
// when the explorer has no master.
QVariant TDMAnlagenexplorer::objektNummer() const
{
    if (data::DataSet* master = MSMaster->DataSet()) return NamedValue(master, "NUMMER");
    const fb::SqlVar* p = TAMaster->FindParam(QStringLiteral("NUMMER"));
    return p ? p->Value() : QVariant();
}

// Fills in a transaction only where the statement has none, so one set by ApplyTransaction is
// kept. The statement stays open for its result; closing it is up to the caller.
void TDMAnlagenexplorer::execute(TZPQuery* Query)
{
    if (!Query->Transaction()) Query->SetTransaction(Transaction());
    Query->ExecQuery();
}

// --- rows, captions and icons

TDMAnlagenexplorer::Row TDMAnlagenexplorer::RowOf(const data::DataSet& DataSet)
{
    Row r;
    r.Ebene = NamedValue(DataSet, "EBENE").toInt();
    r.Typ = NamedValue(DataSet, "TYP").toInt();
    r.Objekt = NamedText(DataSet, "OBJEKT");
    r.Nr = NamedText(DataSet, "NR");
    r.Bezeichnung = NamedText(DataSet, "BEZEICHNUNG");
    r.Datum = NamedValue(DataSet, "DATUM").toDate();
    // The columns count from 1 and the array from 0, so FELD4 is Feld[3]. What a field holds
    // depends on the level of the row, which is why Anzeige and ImageIndex look at Ebene first.
    for (int i = 0; i < 5; ++i) r.Feld[i] = NamedText(DataSet, QStringLiteral("FELD%1").arg(i + 1).toLatin1().constData());
    r.ParteiInfo = NamedText(DataSet, "PARTEIINFO");
    return r;
}

// Supplies the current options to the overload below, which depends on its arguments alone and
// needs no module.
QString TDMAnlagenexplorer::Anzeige(const Row& R) const
{
    return Anzeige(R, m_kesselanzeige, m_mangelanzeige, ReadOptionText(kOptionAnlFang), ReadOptionText(kOptionAnlFeuer));
}

QString TDMAnlagenexplorer::Anzeige(const Row& R, int Kesselanzeige, int Mangelanzeige, const QString& FangVorlage,
                                    const QString& FeuerVorlage)
{
    // Distinguishes a known field that is empty, answered with an empty string, from a name it
    // does not know, answered with nullopt.
    const auto lookup = [&R](const QString& Name) -> std::optional<QString> {
        const QString n = Name.trimmed().toUpper();
        static const QRegularExpression feld(QStringLiteral("^FELD([1-5])$"));
        // The pattern admits only the digits 1 to 5, so the index stays within 0 to 4.
        if (const QRegularExpressionMatch m = feld.match(n); m.hasMatch()) return R.Feld[m.captured(1).toInt() - 1];
        if (n == QLatin1String("OBJEKT")) return R.Objekt;
        if (n == QLatin1String("NR")) return R.Nr;
        if (n == QLatin1String("BEZEICHNUNG")) return R.Bezeichnung;
        if (n == QLatin1String("PARTEIINFO")) return R.ParteiInfo;
        if (n == QLatin1String("DATUM")) return R.Datum.isValid() ? R.Datum.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        return std::nullopt;
    };
    const QString datum = R.Datum.isValid() ? R.Datum.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    switch (R.Ebene) {
    case 0:
        return R.Objekt + QStringLiteral(" - ") + R.Bezeichnung;
    case 1:
        return R.Bezeichnung;
    case 2: {
        // The readable placeholders are translated to the generic columns first: "[FABRIKAT]
        // [BEZ1]" becomes "[FELD1] [FELD4]". The table is particular to flues; for an appliance
        // "[BEZ1]" means FELD5.
        const QString vorlage = mapTemplate(FangVorlage, {{"[FABRIKAT]", "[FELD1]"},
                                                          {"[FANGTYPE]", "[FELD2]"},
                                                          {"[FANGSYSTEM]", "[FELD3]"},
                                                          {"[BEZ1]", "[FELD4]"},
                                                          {"[GRUPPE]", "[FELD5]"}});
        QString text = FillFieldTemplate(vorlage, lookup);
        // A template that yields nothing falls back to the designation, so the caption does not
        // end after the number.
        if (text.isEmpty()) text = R.Bezeichnung;
        return R.Nr + QStringLiteral(" - ") + text;
    }
    case 3: {
        // Old and new spellings of a placeholder share a column, so both "[W_LAGE]" and "[LAGE]"
        // end as "[FELD4]".
        const QString vorlage = mapTemplate(FeuerVorlage, {{"[ANLNR]", "[FELD1]"},
                                                           {"[ANLAGENNUMMER]", "[FELD1]"},
                                                           {"[KESSELHERSTELLER]", "[FELD2]"},
                                                           {"[W_TYPE]", "[FELD3]"},
                                                           {"[TYPE]", "[FELD3]"},
                                                           {"[W_LAGE]", "[FELD4]"},
                                                           {"[LAGE]", "[FELD4]"},
                                                           {"[BEZ1]", "[FELD5]"}});
        const QString gefuellt = FillFieldTemplate(vorlage, lookup);
        QString text;
        // Only the last digit of the option picks the text: 12 acts like 2 and shows Feld[4]. The
        // digits 3 to 9 add no text of their own and leave the caption to the template.
        switch (Kesselanzeige % 10) {
        case 0:
            text = R.Bezeichnung;
            break;
        case 1:
            text = (R.Feld[1] + u' ' + R.Feld[2]).trimmed();
            break;
        case 2:
            text = R.Feld[4];
            break;
        default:
            break;
        }
        if (!gefuellt.isEmpty()) text = text + u' ' + gefuellt;
        if (!R.Feld[0].isEmpty()) text += QStringLiteral(" (") + R.Feld[0] + u')';
        // For Nr "2", option 1, Feld[1] "A", Feld[2] "B", Feld[0] "17", an empty template result
        // and the party "P", the caption is "2 - A B (17) (P)".
        QString anzeige = R.Nr + QStringLiteral(" - ") + text;
        if (!R.ParteiInfo.isEmpty()) anzeige += QStringLiteral(" (") + R.ParteiInfo + u')';
        return anzeige;
    }
    case 4:
        return datum;
    case 5:
        // The long text is cut to 255 characters before it is trimmed, which keeps a memo from
        // becoming the whole caption.
        return R.Nr + QStringLiteral(": ") + (Mangelanzeige == 0 ? R.Bezeichnung : R.Feld[0].left(255).trimmed());
    case 6:
        return datum + u' ' + (R.Bezeichnung.isEmpty() ? R.Feld[0] : R.Bezeichnung);
    default:
        return R.Bezeichnung;
    }
}

// The result is the name of an image in the icon resource and the key of the icon cache in
// fillNode, so a new number needs an image of that name.
int TDMAnlagenexplorer::ImageIndex(const Row& R)
{
    const int t = R.Typ;
    switch (R.Ebene) {
    case 0:
        return 0;
    case 1:
        return 14;
    case 2:
        // Type is a set of bits on this level, and the order of the tests is their priority: 5 has
        // bits 1 and 4 and gives 43, while 9 has bits 1 and 8 and gives 12, because bit 1 is asked
        // before bit 8.
        if ((t & 1) && (t & 4)) return 43;
        if (t & 4) return 42;
        if (t & 1) return 12;
        if (t & 8) return 44;
        return 1;
    case 3:
        switch (t) {
        case 0:
            return 7;
        case 1:
        case 2:
            return 5;
        case 3:
            return 2;
        case 4:
            return 9;
        case 5:
            return 8;
        default:
            return 5;
        }
    case 4:
        return 3;
    case 5: {
        // The two thresholds come first, so from 10 upwards Feld[3] has no influence: 100 and more
        // give 10, and 10 to 99 give 6.
        if (t >= 100) return 10;
        if (t >= 10) return 6;
        const bool feld4 = !R.Feld[3].isEmpty();
        if (feld4 && t < 0) return 11;
        // A filled Feld[3] moves the type into the second group of seven: type 2 gives 16 + 2 = 18
        // without it and 16 + 9 = 25 with it. Values outside 0 to 13 fall back to image 0.
        const int v = feld4 ? t + 7 : t;
        return v >= 0 && v <= 13 ? 16 + v : 0;
    }
    case 6: {
        const bool feld3 = !R.Feld[2].isEmpty();
        int icon;
        if (t == 2)
            icon = 30;
        else if (t == 4)
            icon = 31;
        else if (t < 100)
            icon = 32;
        else if (t == 100)
            icon = 33;
        else if (t <= 110)
            icon = 34;
        else if (t == 111)
            icon = 35;
        else
            icon = feld3 ? 15 : 13;
        // With Feld[2] filled, the icons 30 to 35 become 36 to 41, for example type 4 from 31 to
        // 37. Types of 0 or less keep the unshifted icon.
        if (t > 0 && feld3) icon += 6;
        return icon;
    }
    default:
        return 0;
    }
}

// --- switches

bool TDMAnlagenexplorer::ShowsRow(int a, int t) const
{
    // Called with the level and type of a row. Each test can only refuse, so their order does not
    // matter, and a level without a switch, such as 0, is shown.
    if (!m_parteien && a == 1) return false;
    if (!m_messungen && a == 4) return false;
    // What counts as old differs by level: a flue with bit 4 set, but an appliance or a
    // measurement with a type of 0 or less.
    if (!m_alt && ((a == 2 && (t & 4)) || (a == 3 && t <= 0) || (a == 4 && t <= 0))) return false;
    if (!m_sonderarbeiten && a == 6) return false;
    if (!m_maengel && a == 5) return false;
    // Defects from type 100 upwards need this switch in addition to the one for defects;
    // ImageIndex draws the same range with its own icon.
    if (!m_behoben && a == 5 && t >= 100) return false;
    return true;
}

void TDMAnlagenexplorer::SetFilter(bool Parteien, bool Messungen, bool Alt, bool MangelAnlagen, bool MangelErledigt,
                                   bool Behoben, bool Sonderarbeiten)
{
    m_parteien = Parteien;
    m_messungen = Messungen;
    m_alt = Alt;
    m_behoben = Behoben;
    m_sonderarbeiten = Sonderarbeiten;
    // Either defect switch makes the defect rows visible, but MangelErledigt alone picks the
    // source, so with both on the second source is read.
    m_maengel = MangelAnlagen || MangelErledigt;
    SetMangelQuelle(MangelErledigt);
    // A null key makes BuildTree keep the current selection where the node is still shown.
    BuildTree(QVariant());
}

void TDMAnlagenexplorer::SetMangelQuelle(bool Value)
{
    // The statement already matches the flag, so there is no need to close and reopen the data
    // set.
    if (Value == m_mangelQuelle) return;
    m_mangelQuelle = Value;
    const bool wasOpen = TAMaster->Active();
    TAMaster->Close();
    QString sql = TAMaster->SelectSQL();
    // Turns "(:Nummer, 0)" into "(:Nummer, 1)" or back. The bracket in the search text ties the
    // replacement to the last argument of the call.
    if (Value)
        sql.replace(QStringLiteral("0)"), QStringLiteral("1)"));
    else
        sql.replace(QStringLiteral("1)"), QStringLiteral("0)"));
    TAMaster->SetSelectSQL(sql);
    // Reopened only if it was open before; otherwise BuildTree opens it when it needs the rows.
    if (wasOpen) TAMaster->Open();
}

// --- the tree

TAnlNodeData* TDMAnlagenexplorer::NodeData(QTreeWidgetItem* Node)
{
    // The unchecked cast holds because fillNode attaches nothing but TAnlNodeData to the nodes of
    // this tree. Other node data in it would break every caller.
    return static_cast<TAnlNodeData*>(TNodeData::FromNode(Node));
}

// Fills a node from the record TAMaster currently stands on, so the caller has to position the
// data set first. It serves new nodes in BuildTree and existing ones in RefreshNode.
void TDMAnlagenexplorer::fillNode(QTreeWidgetItem* Node)
{
    // An existing node still carries its old data, which is freed before the new is attached;
    // pointers obtained earlier from NodeData are invalid from here on. For a new node there is
    // nothing to free.
    delete TNodeData::FromNode(Node);
    const Row r = RowOf(*TAMaster);
    const QString anzeige = Anzeige(r);
    Node->setText(0, anzeige);
    // An icon read from its file costs a file-type lookup and a decode; the few images are shared by
    // every node that shows them.
    const int bild = ImageIndex(r);
    auto icon = m_icons.constFind(bild);
    if (icon == m_icons.constEnd())
        icon = m_icons.insert(bild, QIcon(QStringLiteral(":/anlagenexplorer/%1").arg(bild)));
    Node->setIcon(0, *icon);
    // The constructor ties the data to the node, which is why no pointer is stored here and
    // NodeData finds it right afterwards.
    auto* d = new TAnlNodeData(Node);
    d->Key = NamedValue(*TAMaster, "ID");
    d->Caption = r.Bezeichnung;
    d->Level = r.Ebene;
    d->Number = r.Nr;
    d->ObjectNumber = r.Objekt;
    d->Fang = NamedText(*TAMaster, "RAUCHFANG");
    d->PartyId = NamedValue(*TAMaster, "PARTEIID");
    // BuildTree collects this flag to decide whether the hint about parties is worth showing.
    d->HasInfo = !r.ParteiInfo.isEmpty();
    d->Typ = r.Typ;
    // The archive columns are optional in the result; the presence of PDFID is taken to mean that
    // ARCHIVID is there too.
    if (TAMaster->FindField(QStringLiteral("PDFID"))) {
        d->PdfId = NamedValue(*TAMaster, "PDFID");
        d->ArchivId = NamedValue(*TAMaster, "ARCHIVID");
    }
}

void TDMAnlagenexplorer::BuildTree(const QVariant& Key)
{
    if (!CanBuildTree()) return;
    TZPTreeView* view = TreeView();
    QVariant wanted = Key;
    int previousLevel = -1;
    // The selection has to be read before the nodes are cleared. With an explicit key
    // previousLevel stays -1, so a key that is not found selects nothing instead of some node of
    // the old level.
    if (Key.isNull()) SelectedKeyAndLevel(wanted, previousLevel);

    QTreeWidgetItem* found = nullptr;
    bool parteiInfo = false;
    {
        // The block ends this guard before a node is selected below, so the selection acts on a
        // tree that is already sorted and painting again.
        AnlexTreeUpdate update(view, TAMaster);
        // A data set that is already open is walked as it is; the moves and deletes close it first
        // so that fresh rows are read.
        if (!TAMaster->Active()) TAMaster->Open();
        view->ClearNodes();
        // Holds, for each of the levels 0 to 6, the node that can currently take children. It
        // relies on parents arriving before their children.
        std::array<QTreeWidgetItem*, 7> parentSlots{};
        try {
            for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
                const int ebene = NamedValue(*TAMaster, "EBENE").toInt();
                bool accept = ShowsRow(ebene, NamedValue(*TAMaster, "TYP").toInt());
                // The filter is asked only about rows the switches let through, and it may still
                // refuse them.
                if (accept) FilterRecord(*TAMaster, accept);
                // A level outside the seven slots is skipped before it can be used as an index.
                if (ebene < 0 || ebene > 6) continue;
                if (!accept) {
                    // The children of a left-out row become root nodes (as under hidden parties), not
                    // children of the last node shown on that level.
                    for (int i = ebene; i < 7; ++i) parentSlots[i] = nullptr;
                    continue;
                }
                const QVariant parentLevel = NamedValue(*TAMaster, "PARENTEBENE");
                QTreeWidgetItem* parent = nullptr;
                // A row without a parent level, or one whose parent slot is empty, becomes a root
                // node.
                if (!parentLevel.isNull()) {
                    const int p = parentLevel.toInt();
                    if (p >= 0 && p < 7) parent = parentSlots[p];
                }
                auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
                fillNode(node);
                const TAnlNodeData* d = NodeData(node);
                if (d->HasInfo) parteiInfo = true;
                parentSlots[ebene] = node;
                // A new node ends the branches below its predecessor. After rows of levels 2, 3
                // and 4, another level 2 row clears slots 3 to 6, so a later measurement cannot
                // land under the previous flue's appliance.
                for (int i = ebene + 1; i < 7; ++i) parentSlots[i] = nullptr;
                // The walk goes on after a match, since the remaining rows are still needed; if a
                // key occurs twice, the last node wins.
                if (!wanted.isNull() && d->Key == wanted) found = node;
            }
        } catch (...) {
            // Closing on failure makes the next BuildTree read the rows anew instead of walking a
            // half-read data set.
            TAMaster->Close();
            throw;
        }
        TAMaster->Close();
    }
    // The wanted node comes first; failing that, the first node of the level selected before, so
    // that after a delete the user stays on the same kind of entry.
    if (found)
        view->SetSelected(found);
    else if (previousLevel >= 0)
        SelectFirstOfLevel(previousLevel);
    if (parteiInfo)
        if (TDMHints* hints = TDMHints::instance()) hints->ShowTip(kTipParteien, view);
    if (AfterBuild) AfterBuild();
}

// Refills a single node without touching its children or its parent, which spares a rebuild after
// an appliance has been saved. The switches and the filter are not asked again, and a key missing
// from the rows or from the tree changes nothing.
void TDMAnlagenexplorer::RefreshNode(const QVariant& Key)
{
    if (!CanBuildTree() || Key.isNull()) return;
    TZPTreeView* view = TreeView();
    AnlexTreeUpdate update(view, TAMaster);
    TAMaster->Open();
    try {
        if (TAMaster->Locate(QStringLiteral("ID"), Key))
            if (QTreeWidgetItem* node = FindNode(Key)) fillNode(node);
    } catch (...) {
        TAMaster->Close();
        throw;
    }
    TAMaster->Close();
}

void TDMAnlagenexplorer::SelectFirstOfLevel(int Ebene)
{
    TZPTreeView* view = TreeView();
    if (!view) return;
    // The iterator goes through the tree from top to bottom, parents before children, so the first
    // hit is the topmost node of that level.
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if (const TAnlNodeData* d = NodeData(*it); d && d->Level == Ebene) {
            view->SetSelected(*it);
            return;
        }
}

// --- moves and deletes

void TDMAnlagenexplorer::MoveNode(QTreeWidgetItem* S, QTreeWidgetItem* T)
{
    // The procedure decides what a move means; it receives the level and key of the moved node and
    // the level, key and party of the target. If either node has no data, nothing happens.
    const TAnlNodeData* s = NodeData(S);
    const TAnlNodeData* t = NodeData(T);
    if (!s || !t) return;
    ClearQueryParams(SPChangeAnlagenexlorer);
    setParam(SPChangeAnlagenexlorer, "OBJEKT", s->ObjectNumber);
    setParam(SPChangeAnlagenexlorer, "EBENE", s->Level);
    setParam(SPChangeAnlagenexlorer, "ID", s->Key.toInt());
    setParam(SPChangeAnlagenexlorer, "NEUEBENE", t->Level);
    setParam(SPChangeAnlagenexlorer, "NEUPARENTID", t->Key.toInt());
    setParam(SPChangeAnlagenexlorer, "PARTEIID", t->PartyId);
    execute(SPChangeAnlagenexlorer);
    SPChangeAnlagenexlorer->Close();
    SetModified(true);
    // Closed so that BuildTree opens it again and reads the new arrangement. The data behind both
    // nodes is gone after that.
    TAMaster->Close();
    BuildTree(QVariant());
}

void TDMAnlagenexplorer::DeleteNode(const TAnlNodeData& D)
{
    // The node data goes with the tree; what the delete needs is kept here.
    const QString objekt = D.ObjectNumber;
    const int ebene = D.Level;
    const int id = D.Key.toInt();
    // A lambda because the delete may be run twice: once as asked, and again after the lock of a
    // signed entry has been removed.
    const auto run = [&] {
        ClearQueryParams(SPDeleteAnlage);
        setParam(SPDeleteAnlage, "OBJEKT", objekt);
        setParam(SPDeleteAnlage, "EBENE", ebene);
        setParam(SPDeleteAnlage, "ID", id);
        execute(SPDeleteAnlage);
    };
    try {
        run();
    } catch (const fb::Error& e) {
        SPDeleteAnlage->Close();
        // A signed entry is recognised by the wording of the database's message, so this text and
        // the one raised there have to stay the same.
        if (e.message().contains(QStringLiteral("Unterschriebener Termin"))) {
            // On levels 4 and 6 the key is that of the protected entry itself, so SPRemoveLock can
            // release it. On other levels the signed entries lie somewhere below the node, and the
            // user has to delete those first.
            if (ebene != 4 && ebene != 6) {
                MessageDlg(QStringLiteral("Die Anlage enthält unterschriebene Termine.\r\nDiese müssen zuerst "
                                          "gelöscht werden!"),
                           TMsgDlgType::Warning, mbOK);
                return;
            }
            if (MessageDlg(QStringLiteral("Unterschriebene Termine sind geschützt!\r\nSoll der Termin wirklich "
                                          "gelöscht werden?"),
                           TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
                return;
            ClearQueryParams(SPRemoveLock);
            setParam(SPRemoveLock, "ERLEDIGTID", id);
            execute(SPRemoveLock);
            SPRemoveLock->Close();
            // This second attempt is outside the try block; if it fails, the exception goes to the
            // caller and the tree is not rebuilt.
            run();
        } else {
            // Any other failure is shown, and nothing is marked changed.
            QString text = e.message();
            // The handler may offer a translated message; an empty one leaves the database's own
            // text in place.
            if (IErrorHandler* handler = GlobalErrorHandler()) {
                handler->HandleError(e, SPDeleteAnlage);
                if (const QString german = handler->GetMessage(); !german.isEmpty()) text = german;
            }
            MessageDlg(text, TMsgDlgType::Error, mbOK);
            return;
        }
    }
    SPDeleteAnlage->Close();
    SetModified(true);
    TAMaster->Close();
    BuildTree(QVariant());
    // Sent after the rebuild, with the copied level, since the node data passed in no longer
    // exists.
    SendProgramMessage(MSG_MANGEL_CHANGED, ebene, this);
}

// --- new records

int TDMAnlagenexplorer::NextBezeichnung(const QString& Table)
{
    // Gives the highest number in use for this property plus one: a maximum of 7 gives 8, while no
    // row or a null maximum gives 1. The value is read before the query is closed.
    ClearQueryParams(SPMaxBez);
    setParam(SPMaxBez, "TABLENAME", Table);
    setParam(SPMaxBez, "OBJEKT", objektNummer());
    execute(SPMaxBez);
    const QVariant max = SPMaxBez->Eof() ? QVariant() : SPMaxBez->Fields(0).Value();
    SPMaxBez->Close();
    return max.isNull() ? 1 : max.toInt() + 1;
}

// The kinds 2 to 6 equal the tree level of the new record; 7 is a second way to create a flue,
// with FTYP 1 instead of 0. Kind 5 does not need the node.
void TDMAnlagenexplorer::NewNode(QTreeWidgetItem* Node, int Kind)
{
    switch (Kind) {
    case 2:
        newFang(Node, 0);
        break;
    case 7:
        newFang(Node, 1);
        break;
    case 3:
        newFeuer(Node);
        break;
    case 4:
        newEmission(Node);
        break;
    case 5:
        newMangel();
        break;
    case 6:
        newSonderarbeit(Node);
        break;
    default:
        break;
    }
}

void TDMAnlagenexplorer::insertTemplateTasks(bool Fang, const QVariant& Objekt, const QVariant& ParteiID,
                                             const QVariant& ID, const QVariant& Nummer, const QString& Fuel)
{
    TDMLoadDefault* loader = TDMLoadDefault::Global();
    if (!loader) return;
    // The loader hands out one template per call, writing it straight into the parameters, and
    // returns false when there are no more. Clearing them each round keeps values of the previous
    // template out of the next task.
    for (;;) {
        ClearQueryParams(SPInsertAufgaben);
        const bool more = Fang ? loader->NextFangAufgabe(SPInsertAufgaben->Params())
                               : loader->NextFeuerAufgabe(Fuel, SPInsertAufgaben->Params());
        if (!more) break;
        // Set after the loader has run, so the keys of the new record win over whatever the
        // template brought.
        setParam(SPInsertAufgaben, "ID", NewID());
        setParam(SPInsertAufgaben, "OBJEKT", Objekt);
        setParam(SPInsertAufgaben, "REFERENZ", Nummer);
        setParam(SPInsertAufgaben, "REFERENZID", ID);
        setParam(SPInsertAufgaben, "PARTEIID", ParteiID);
        execute(SPInsertAufgaben);
        SPInsertAufgaben->Close();
    }
}

void TDMAnlagenexplorer::newFang(QTreeWidgetItem* Node, int Ftyp)
{
    const TAnlNodeData* d = NodeData(Node);
    if (!d) return;
    // The catalogue is read once per explorer; afterwards the query keeps its text.
    if (SPInsertFang->SQL().isEmpty()) SPInsertFang->SetSQL(insertStatement(SPGetAufgabe, QStringLiteral("RAUCHFANG")));
    // The catalogue helper may have replaced this text, so the task lookup is put back, whether or
    // not the helper ran.
    SPGetAufgabe->SetSQL(kAufgabeSQL);
    ClearQueryParams(SPInsertFang);
    // The defaults go in first, so that the key, property, number, party and type below overwrite
    // them. Without a loader the flue is still created, with just those values.
    if (TDMLoadDefault* loader = TDMLoadDefault::Global()) loader->SetFangDefaultParams(SPInsertFang->Params());
    const QVariant id = NewID();
    // Copied out of the node data, because the message sent below may cause a rebuild that frees
    // it.
    const QVariant objekt = d->ObjectNumber;
    const QVariant partei = d->PartyId;
    const QString nummer = QString::number(NextBezeichnung(QStringLiteral("RAUCHFANG")));
    setParam(SPInsertFang, "ID", id);
    setParam(SPInsertFang, "OBJEKT", objekt);
    setParam(SPInsertFang, "BEZEICHNUNG", nummer);
    setParam(SPInsertFang, "PARTEIID", partei);
    setParam(SPInsertFang, "FTYP", Ftyp);
    execute(SPInsertFang);
    SPInsertFang->Close();
    SetModified(true);
    // The tasks refer to the flue by its key, so they follow its insert.
    insertTemplateTasks(true, objekt, partei, id, nummer, QString());
    SendProgramMessage(MSG_MANGEL_CHANGED, 2, this);
    // Passing the new key selects the new node, provided the switches and the filter show it.
    BuildTree(id);
}

void TDMAnlagenexplorer::newFeuer(QTreeWidgetItem* Node)
{
    const TAnlNodeData* d = NodeData(Node);
    if (!d) return;
    const QVariant objekt = d->ObjectNumber;
    const QVariant partei = d->PartyId;
    const QString fang = d->Fang;
    if (SPInsertFeuer->SQL().isEmpty())
        SPInsertFeuer->SetSQL(insertStatement(SPGetAufgabe, QStringLiteral("FEUERSTAETTE")));
    SPGetAufgabe->SetSQL(kAufgabeSQL);
    ClearQueryParams(SPInsertFeuer);
    QString art;
    // Cancelling the question ends the method before any key is drawn or anything is written.
    if (!TDMAnlage::AskFuelKind(art)) return;
    // The fuel is in place before the loader is called, so it is there when the loader fills in
    // the other defaults.
    setParam(SPInsertFeuer, "BRENNSTOFFART", art);
    TDMLoadDefault* loader = TDMLoadDefault::Global();
    // Unlike a flue, an appliance is not created without the loader.
    if (!loader) return;
    loader->SetFeuerDefaultParams(SPInsertFeuer->Params());
    SPGetFeuerID->Close();
    execute(SPGetFeuerID);
    const QVariant id = SPGetFeuerID->Fields(0).Value();
    SPGetFeuerID->Close();
    const QString nummer = QString::number(NextBezeichnung(QStringLiteral("FEUERSTAETTE")));
    setParam(SPInsertFeuer, "ID", id);
    setParam(SPInsertFeuer, "OBJEKT", objekt);
    setParam(SPInsertFeuer, "BEZEICHNUNG", nummer);
    // An appliance without a flue gets null, not an empty text, as its reference.
    setParam(SPInsertFeuer, "RAUCHFANG", fang.isEmpty() ? QVariant() : QVariant(fang));
    setParam(SPInsertFeuer, "PARTEIID", partei);
    execute(SPInsertFeuer);
    SPInsertFeuer->Close();
    insertTemplateTasks(false, objekt, partei, id, nummer, art);
    SetModified(true);
    SendProgramMessage(MSG_MANGEL_CHANGED, 3, this);
    BuildTree(id);
}

void TDMAnlagenexplorer::newEmission(QTreeWidgetItem* Node)
{
    const TAnlNodeData* d = NodeData(Node);
    if (!d) return;
    if (SPInsertEmission->SQL().isEmpty())
        SPInsertEmission->SetSQL(procedureStatement(SPGetAufgabe, QStringLiteral("EMISSION_INS1")));
    SPGetAufgabe->SetSQL(kAufgabeSQL);
    ClearQueryParams(SPInsertEmission);
    // Translates the type of the appliance node to the fuel letter the loader expects; a type
    // outside 1 to 5 gives an empty string.
    static const QHash<int, QString> fuel = {{1, QStringLiteral("-")}, {2, QStringLiteral("?")}, {3, QStringLiteral("F")},
                                             {4, QStringLiteral("G")}, {5, QStringLiteral("Ö")}};
    TDMLoadDefault* loader = TDMLoadDefault::Global();
    if (!loader) return;
    loader->SetEmissionDefaultParams(fuel.value(d->Typ), SPInsertEmission->Params());
    // Any standard exception from here on, from the insert or the rebuild, is reported with one
    // message and not passed on.
    try {
        const QVariant id = NewID();
        setParam(SPInsertEmission, "ID", id);
        // Any option value other than 1 gives 3.
        setParam(SPInsertEmission, "TERMINTYP", ReadOptionInt(kOptionMessungTyp) == 1 ? 2 : 3);
        setParam(SPInsertEmission, "OBJEKT", d->ObjectNumber);
        // A node without a number falls back on the appliance in the shared context, which the
        // last BuildContext has set.
        const QString feuer = d->Number.isEmpty() ? CurrentAnlTreeData().FeuerNr.toString() : d->Number;
        setParam(SPInsertEmission, "FEUERSTAETTE", feuer);
        // Property and appliance together identify the last measurement, for example "12_3", since
        // appliance numbers are counted per property.
        const QString schluessel = d->ObjectNumber + u'_' + feuer;
        const QVariant datum = paramValue(SPInsertEmission, "DATUM");
        // A second measurement of the same appliance in a row is one of today.
        if (datum.isNull() || schluessel == m_letzteMessung) setParam(SPInsertEmission, "DATUM", QDate::currentDate());
        // Applies only where the defaults left the unit open.
        if (paramValue(SPInsertEmission, "EINHEIT").isNull()) setParam(SPInsertEmission, "EINHEIT", 0);
        execute(SPInsertEmission);
        SPInsertEmission->Close();
        SetModified(true);
        // Remembered after the insert has succeeded, so a failed attempt does not change the date
        // of the next one.
        m_letzteMessung = schluessel;
        SendProgramMessage(MSG_MANGEL_CHANGED, 4, this);
        BuildTree(id);
    } catch (const std::exception&) {
        SPInsertEmission->Close();
        MessageDlg(QStringLiteral("Fehler beim Anlegen der Messung.\r\nPrüfen sie bitte die Brennstoffart des "
                                  "angegebenen Kessels!"),
                   TMsgDlgType::Error, mbOK);
    }
}

// Creates nothing itself: it asks the defect helper, through the message bus, to open its
// catalogue. If the helper is not registered, does not implement IActionReceiver, or there is no
// bus, the user is told so.
void TDMAnlagenexplorer::newMangel()
{
    auto* receiver = dynamic_cast<IActionReceiver*>(m_mangel);
    TZPMessageHandler* bus = ProgramMessageHandler();
    if (!receiver || !bus) {
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return;
    }
    TZPMessage m;
    m.Msg = MSG_OPEN_MANGELKATALOG;
    m.Sender = this;
    m.Receiver = receiver;
    bus->Dispatch(m);
}

IAufgabeDialog* TDMAnlagenexplorer::aufgabeDialog()
{
    // The dialog is reused between calls. The interface pointer cannot tell whether the dialog
    // still exists, so the widget pointer is tested along with it.
    if (m_aufgabeDialog && m_aufgabeWidget) return m_aufgabeDialog;
    m_aufgabeDialog = nullptr;
    QWidget* widget = nullptr;
    // A registered factory takes precedence over the window class registry.
    if (aufgabeDialogFactory()) {
        IAufgabeDialog* dialog = aufgabeDialogFactory()(nullptr);
        widget = dynamic_cast<QWidget*>(dialog);
        m_aufgabeDialog = dialog;
    } else if (IsWindowClassRegistered(QStringLiteral("TDlgAufgabeAnl"))) {
        widget = CreateWindowOfClass(QStringLiteral("TDlgAufgabeAnl"), nullptr);
        m_aufgabeDialog = dynamic_cast<IAufgabeDialog*>(widget);
    }
    if (!m_aufgabeDialog) {
        // A window of the registered class that does not offer the dialog interface is useless
        // here and is freed at once.
        delete widget;
        return nullptr;
    }
    m_aufgabeWidget = widget;
    return m_aufgabeDialog;
}

void TDMAnlagenexplorer::newSonderarbeit(QTreeWidgetItem* Node)
{
    const TAnlNodeData* d = NodeData(Node);
    if (!d) return;
    IAufgabeDialog* dialog = aufgabeDialog();
    if (!dialog) {
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return;
    }
    TDMLoadDefault* loader = TDMLoadDefault::Global();
    if (loader) dialog->SetKategorien(loader->GetTermintypNamen());
    // Started on a completed entry, the dialog is offered that entry's values as a template and
    // marked as carried out.
    if (d->Level == 6) {
        TAErledigt->Close();
        TAErledigt->ParamByName(QStringLiteral("NUMMER")).SetValue(d->ObjectNumber);
        TAErledigt->ParamByName(QStringLiteral("ID")).SetValue(d->Key);
        TAErledigt->Open();
        // Copied only when the row still exists and belongs to no task; an entry with a task
        // leaves the dialog as it was.
        if (!TAErledigt->Eof() && NamedValue(*TAErledigt, "ID") == d->Key && NamedIsNull(TAErledigt, "AUFGABENID")) {
            dialog->SetBezeichnung(NamedText(*TAErledigt, "BEZEICHNUNG"));
            dialog->SetKategorie(NamedText(*TAErledigt, "KATEGORIE"));
            dialog->SetPeriode(NamedValue(*TAErledigt, "PERIODE"));
            dialog->SetDurchgefuehrt(true);
        }
        TAErledigt->Close();
    }
    if (dialog->Execute() != mrOk) return;
    // WriteSonderarbeit takes property, party and reference from the context, so it has to be set
    // to this node first.
    BuildContext(Node);
    QVariant typ;
    const QString kategorie = dialog->Kategorie();
    if (loader) typ = loader->GetTermintypID(kategorie);
    // An unknown category does not stop the entry: after the warning it is written with type 0.
    if (typ.isNull()) {
        MessageDlg(QStringLiteral("Kategorie nicht vorhanden"), TMsgDlgType::Warning, mbOK);
        typ = 0;
    }
    const QString mitarbeiter = dialog->Mitarbeiter().trimmed();
    // Blank date and period become null, and the staff entry is reduced to its first character.
    const QVariant key = WriteSonderarbeit(dialog->Durchgefuehrt(), dialog->Bezeichnung(), typ,
                                           nullIfEmpty(dialog->Datum()), nullIfEmpty(dialog->Periode()),
                                           mitarbeiter.isEmpty() ? QVariant() : QVariant(mitarbeiter.left(1)));
    // Null means that the user cancelled or that the procedure returned no key; the tree then
    // stays as it is.
    if (key.isNull()) return;
    SendProgramMessage(MSG_MANGEL_CHANGED, 4, this);
    BuildTree(key);
}

QVariant TDMAnlagenexplorer::WriteSonderarbeit(bool Erledigt, const QString& Text, const QVariant& Termintyp,
                                               const QVariant& Datum, const QVariant& Periode,
                                               const QVariant& Mitarbeiter)
{
    const TAnlTreeData& c = m_context;
    QVariant aufgabe;
    // Only a flue or an appliance is stored as the reference. On a party node, or where the
    // nearest reference is the party itself, it stays null and the party is passed in its own
    // parameter.
    const QVariant referenz =
        c.Ebene != 1 && !isBlank(c.ReferenzID) && c.ReferenzID != c.ParteiID ? c.ReferenzID : QVariant();
    QVariant referenzText = c.Nr;
    // Only a recurring entry can belong to an existing task, so without a positive period the
    // search and the question are skipped.
    if (!Periode.isNull() && Periode.toInt() > 0) {
        QString sql = kAufgabeSQL;
        if (!referenz.isNull())
            sql += QStringLiteral(" AND ReferenzID=:ReferenzID");
        else if (!isBlank(c.ParteiID))
            sql += QStringLiteral(" AND ParteiID=:ParteiID");
        // The lookup is narrowed to the flue or appliance if there is one, else to the party, else
        // it covers the whole property. The setParam calls below can name both parameters because
        // the absent one is skipped.
        SPGetAufgabe->SetSQL(sql);
        ClearQueryParams(SPGetAufgabe);
        setParam(SPGetAufgabe, "OBJEKT", c.Objekt);
        setParam(SPGetAufgabe, "REFERENZID", referenz);
        setParam(SPGetAufgabe, "PARTEIID", c.ParteiID);
        setParam(SPGetAufgabe, "TERMINTYP", Termintyp);
        execute(SPGetAufgabe);
        QString beschreibung;
        // Only the first matching task is offered to the user.
        if (!SPGetAufgabe->Eof()) {
            aufgabe = SPGetAufgabe->FieldByName(QStringLiteral("ID")).Value();
            const QVariant ref = SPGetAufgabe->FieldByName(QStringLiteral("REFERENZ")).Value();
            // The task's own reference text takes precedence over the number of the node, and it
            // stays in use even if the user then asks for a new task.
            if (!ref.isNull()) referenzText = ref;
            const QVariant faellig = SPGetAufgabe->FieldByName(QStringLiteral("FAELLIGBIS")).Value();
            beschreibung = SPGetAufgabe->FieldByName(QStringLiteral("BEZEICHNUNG")).Value().toString() +
                           QStringLiteral(", Fällig bis: ") +
                           (faellig.isNull() ? QString() : faellig.toDate().toString(QStringLiteral("dd.MM.yyyy")));
        }
        SPGetAufgabe->Close();
        if (!aufgabe.isNull()) {
            const int answer = MessageDlg(
                QStringLiteral("Soll für die bereits bestehende Aufgabe ein Durchführungstermin eingetragen werden?\r\n") +
                    beschreibung + QStringLiteral("\r\nJa=Durchführung eintragen\r\nNein=Neue Aufgabe anlegen\r\n"),
                TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
            // Nothing has been written up to here, so cancelling leaves the data unchanged.
            if (answer == mrCancel) return QVariant();
            // A null AUFGABENID is how the procedure call expresses that no existing task is
            // meant.
            if (answer == mrNo) aufgabe = QVariant();
        }
    }
    ClearQueryParams(SPInsertErledigung);
    setParam(SPInsertErledigung, "AUFGABENID", aufgabe);
    setParam(SPInsertErledigung, "OBJEKT", c.Objekt);
    setParam(SPInsertErledigung, "PARTEIID", c.ParteiID);
    setParam(SPInsertErledigung, "PERIODE", Periode);
    setParam(SPInsertErledigung, "BEZEICHNUNG", Text);
    setParam(SPInsertErledigung, "TERMINTYP", Termintyp);
    setParam(SPInsertErledigung, "REFERENZID", referenz);
    setParam(SPInsertErledigung, "REFERENZ", referenzText);
    // The one date fills either the completed or the due column; the other stays as
    // ClearQueryParams left it.
    setParam(SPInsertErledigung, Erledigt ? "ERLEDIGTAM" : "FAELLIGAM", Datum);
    setParam(SPInsertErledigung, "STATUSID", 101);
    execute(SPInsertErledigung);
    const QVariant key = SPInsertErledigung->Eof() ? QVariant() : SPInsertErledigung->Fields(0).Value();
    SPInsertErledigung->Close();
    // The staff mark is no parameter of the procedure, so it is written afterwards with the key
    // that came back.
    if (!isBlank(Mitarbeiter) && !key.isNull()) {
        ClearQueryParams(SPMitarb);
        setParam(SPMitarb, "ID", key);
        setParam(SPMitarb, "MITARBEITER", Mitarbeiter);
        execute(SPMitarb);
        SPMitarb->Close();
    }
    SetModified(true);
    // An open data set would still show the old rows, so it is read again.
    if (TAErledigt->Active()) {
        TAErledigt->Close();
        TAErledigt->Open();
    }
    SendProgramMessage(MSG_MANGEL_CHANGED, 6, this);
    return key;
}

// --- the context

TAnlNodeData* TDMAnlagenexplorer::BuildContext(QTreeWidgetItem* Node)
{
    // Collects the keys of the node and its ancestors, stores them as the module's context and as
    // the shared one, and returns the node's data. A node without data returns null and leaves
    // both contexts as they were.
    TAnlNodeData* d = NodeData(Node);
    if (!d) return nullptr;
    TAnlTreeData c;
    c.Objekt = d->ObjectNumber;
    c.Ebene = d->Level;
    c.PdfID = d->PdfId;
    c.ID = d->Key.toInt();
    c.Nr = d->Number;
    c.Bezeichnung = d->Caption;
    c.ReferenzArt = 100001;
    // Walks from the node up to the root, so the nearest party, flue or appliance claims
    // ReferenzID and those above it find it taken. A measurement under appliance, flue and party
    // gets the appliance as reference with 100012, while FangID and ParteiID are filled as well.
    for (QTreeWidgetItem* n = Node; n; n = n->parent()) {
        const TAnlNodeData* e = NodeData(n);
        if (!e) continue;
        switch (e->Level) {
        case 6:
            c.ErledigtID = e->Key;
            break;
        case 5:
            c.MangelID = e->Key;
            break;
        case 4:
            c.EmissionID = e->Key;
            c.EmissionBezeichnung = e->Caption;
            break;
        case 3:
            c.FeuerNr = e->Number;
            c.FeuerID = e->Key;
            if (c.ReferenzID.isNull()) {
                c.ReferenzID = e->Key;
                c.ReferenzArt = 100012;
            }
            break;
        case 2:
            c.FangNr = e->Number;
            c.FangID = e->Key;
            if (c.ReferenzID.isNull()) {
                c.ReferenzID = e->Key;
                c.ReferenzArt = 100011;
            }
            break;
        case 1:
            c.ParteiID = e->Key;
            if (c.ReferenzID.isNull()) {
                c.ReferenzID = e->Key;
                c.ReferenzArt = 100010;
            }
            break;
        case 0:
            c.ObjektID = e->Key;
            break;
        default:
            break;
        }
    }
    m_context = c;
    // The shared copy outlives this call; newEmission takes the appliance number from it when its
    // node has none.
    CurrentAnlTreeData() = c;
    return d;
}

// --- messages

void TDMAnlagenexplorer::ApplyNodeFilter(const QString& Kind, const QVariant& Value)
{
    // Groups the changes of the conditions. EndUpdate has to match it on both ways out, which is
    // why the exception path calls it as well.
    FLTMaster->BeginUpdate();
    try {
        // Filters replace each other instead of adding up. A kind that is not listed below
        // therefore ends with no condition set.
        FLTMaster->ClearConditions();
        if (Kind == QLatin1String("PARTEI"))
            FLTMaster->SetEqualCondition(QStringLiteral("PARTEIID"), Value.toString());
        else if (Kind == QLatin1String("RAUCHFANG"))
            FLTMaster->SetEqualCondition(QStringLiteral("RAUCHFANG"), Value.toString());
        else if (Kind == QLatin1String("OBJEKT"))
            FLTMaster->SetCondition(QStringLiteral("PARTEIID"), QStringLiteral("PARTEIID IS NULL"), true);
        else if (Kind == QLatin1String("TEXT"))
            // The typed text is a literal: its apostrophes cannot end it.
            FLTMaster->SetCondition(QStringLiteral("TEXT"),
                                    QStringLiteral("(Bezeichnung CONTAINING ") + queries::sqlQuoted(Value.toString()) + u')',
                                    true);
        FLTMaster->SetActive(true);
    } catch (...) {
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
    // Conditions take effect on the tree only here, when the rows are walked again and each is put
    // to the filter.
    BuildTree(QVariant());
}

void TDMAnlagenexplorer::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMBasisTree::ZPSoruceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_MANGEL_REFRESH:
        // A key in the message selects that node after the rebuild; a null value keeps the current
        // selection.
        BuildTree(Mess.Value);
        break;
    case MSG_ANLAGE_POSTED:
        RefreshNode(Mess.Value);
        break;
    case MSG_LEISTUNG_FILTER: {
        // The message carries a pair of kind and value, for example "RAUCHFANG" and the flue's
        // number. QVariantList::value gives an invalid variant for a missing entry, so an empty
        // list clears the filter.
        const QVariantList list = Mess.Value.toList();
        ApplyNodeFilter(list.value(0).toString(), list.value(1));
        break;
    }
    default:
        break;
    }
}
