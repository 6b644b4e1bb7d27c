/*
 * Collects a source, a target and a list of flues and fireplaces in memory, then runs stored
 * procedures that copy or move them in the database. Selections arrive as row maps, handed in
 * directly or read by key through the shared query QRLesen, and are reported through OnChange.
 * Execute sets a savepoint and takes either the services path or the item path; both turn a
 * database error into a message and a false result, on which Execute rolls back. ApplyTransaction
 * has to supply the transaction to the queries before they run.
 */
#include "admin/tools/DatenCopyTool.h"

#include "admin/tools/DialogCopyTool.h"

#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/FbError.h"

#include <QStringList>
#include <QVariantList>

namespace {

const QString kCopySavepoint = QStringLiteral("CopyAnlage");
// Number of the program option whose value CopyServices passes as JAHR.
constexpr int kOptionJahr = 1;

// The elements of an item's array.
enum : int
{
    // AddItem builds the array in this order, and the dialog reads it with the bare indexes 0 to
    // 4, so changing a position means changing both.
    ItemKind = 0,
    ItemBezeichnung = 1,
    ItemTyp = 2,
    ItemNeueBezeichnung = 3,
    ItemNeuerFang = 4
};

// The object name is needed for QRLesen, which is kept in no field and is found again only by that
// name.
TZPQuery* copyQuery(QObject* owner, const char* name, const char* sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(QString::fromLatin1(sql));
    return q;
}

QString rowText(const QVariantMap& row, const char* name)
{
    return row.value(QString::fromLatin1(name)).toString();
}

// A fireplace without a flue then hands over an invalid QVariant instead of an empty designation.
QVariant nullWhenEmpty(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// The names after the colons must match the ParamByName calls in CopyServices and CopyOrMoveItems.
// Only the two fireplace procedures take NACHRAUCHFANG.
TDMCopyTool::TDMCopyTool(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMCopyTool"));
    SPCopyLeistung =
        copyQuery(this, "SPCopyLeistung",
                  "EXECUTE PROCEDURE COPY_LEISTUNGEN\n(:VONOBJEKT, :NACHOBJEKT, :JAHR, :MITANLAGEN)");
    SPCopyFang = copyQuery(this, "SPCopyFang",
                           "EXECUTE PROCEDURE COPY_RAUCHFANG\n"
                           "(:VONOBJEKT, :VONBEZEICHNUNG, :NACHOBJEKT, :NACHBEZEICHNUNG, :NACHPARTEIID)");
    SPCopyFeuer = copyQuery(this, "SPCopyFeuer",
                            "EXECUTE PROCEDURE COPY_FEUERSTAETTE\n"
                            "(:VONOBJEKT, :VONBEZEICHNUNG, :NACHOBJEKT, :NACHBEZEICHNUNG, :NACHRAUCHFANG, "
                            ":NACHPARTEIID)");
    SPMoveFang = copyQuery(this, "SPMoveFang",
                           "EXECUTE PROCEDURE MOVE_RAUCHFANG\n"
                           "(:VONOBJEKT, :VONBEZEICHNUNG, :NACHOBJEKT, :NACHBEZEICHNUNG, :NACHPARTEIID)");
    SPMoveFeuer = copyQuery(this, "SPMoveFeuer",
                            "EXECUTE PROCEDURE MOVE_FEUERSTAETTE\n"
                            "(:VONOBJEKT, :VONBEZEICHNUNG, :NACHOBJEKT, :NACHBEZEICHNUNG, :NACHRAUCHFANG, "
                            ":NACHPARTEIID)");
    // Reads the property, party, flue or fireplace the appliance module names.
    copyQuery(this, "QRLesen", "");
}

TDMCopyTool::~TDMCopyTool()
{
    // ShowDialog creates the window without a parent, so it is deleted here. Its destructor still
    // clears OnChange, which works because the members outlive this body. If the window is already
    // gone, the QPointer is null and delete does nothing.
    delete m_dialog.data();
}

// Reading and copying share one transaction, so a later lookup also sees rows that an earlier,
// still uncommitted run has written.
void TDMCopyTool::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMModuleVater::ApplyTransaction(Transaction);
    for (TZPQuery* q : {SPCopyLeistung, SPCopyFang, SPCopyFeuer, SPMoveFang, SPMoveFeuer})
        q->SetTransaction(Transaction);
    if (auto* q = findChild<TZPQuery*>(QStringLiteral("QRLesen"), Qt::FindDirectChildrenOnly))
        q->SetTransaction(Transaction);
}

void TDMCopyTool::changed()
{
    // OnChange is empty until a dialog attaches itself, and calling an empty std::function would
    // throw.
    if (OnChange) OnChange();
}

void TDMCopyTool::SetSelection(int Kind, const QVariantMap& Row)
{
    // Missing fields become empty strings, so an empty row gives an empty Nummer, which counts as
    // no property. The trim removes the joining blank when PLZ or ORT is missing.
    const auto objekt = [&Row] {
        return TObjektInfo{rowText(Row, "NUMMER"), rowText(Row, "TITELNAME"), rowText(Row, "ADRESSE"),
                           (rowText(Row, "PLZ") + u' ' + rowText(Row, "ORT")).trimmed()};
    };
    if (Kind == SelKeinZiel) {
        m_partei = {};
        m_ziel = {};
    } else if (Kind == SelQuelle || (Kind == SelZiel && QuelleAngefordert)) {
        // The listed items belong to the old source, so another number clears them together with
        // target and party. This also happens with the first source, because the stored number is
        // still empty; a target therefore has to be chosen after the source. The same number only
        // refreshes the texts.
        if (rowText(Row, "NUMMER") != m_quelle.Nummer) Reset();
        m_quelle = objekt();
    } else if (Kind == SelZiel) {
        // A party belongs to one property, so a new target drops it. SelPartei therefore has to
        // follow SelZiel, as in SetZiel.
        m_partei = {};
        m_ziel = objekt();
    } else if (Kind == SelPartei) {
        m_partei.ID = Row.value(QStringLiteral("ID"));
        // Stair 2, floor 3 and flat 14 give "2/3/14"; an empty part keeps its slash, as in
        // "2//14".
        m_partei.Lage =
            QStringList{rowText(Row, "STIEGE"), rowText(Row, "GESCHOSS"), rowText(Row, "WGSNR")}.join(u'/');
        m_partei.Suchname = rowText(Row, "SUCHNAME");
    }
    changed();
}

void TDMCopyTool::AddItem(int Kind, const QVariantMap& Row)
{
    const QString id = rowText(Row, "ID");
    // A record that readRow did not find arrives as an empty row without ID and is ignored here.
    if (id.isEmpty() || m_items.IndexOf(id) >= 0) return;
    const QString bezeichnung = rowText(Row, "BEZEICHNUNG");
    // The new designation starts as the old one and the new flue as the present one, so an item
    // the user leaves alone keeps both.
    m_items.Add({id, QVariantList{Kind, bezeichnung, rowText(Row, "TYPBEZEICHNUNG"), bezeichnung,
                                  Kind == KindFeuer ? rowText(Row, "RAUCHFANG") : QString()}});
    changed();
}

QVariant TDMCopyTool::FindItem(int ImageIndex, const QString& ItemText)
{
    // For the list text "F1 Ofen --> F2" this gives "F1", the old designation, which stays the
    // search key after a renaming.
    const QString bezeichnung = ItemText.section(u' ', 0, 0);
    // Cleared before the search, so that after a miss the setters below change nothing instead of
    // the item picked before.
    m_current = -1;
    for (int i = 0; i < m_items.Size(); ++i) {
        const QVariantList item = m_items.GetField(i).Value.toList();
        // Image 0 stands for a flue (0 + 2 = KindFang) and image 1 for a fireplace (1 + 2 =
        // KindFeuer).
        if (item.value(ItemKind).toInt() == ImageIndex + 2 &&
            item.value(ItemBezeichnung).toString() == bezeichnung) {
            m_current = i;
            return item;
        }
    }
    return {};
}

// Changes the item last found by FindItem. The array is a copy and must be written back with
// SetValueAt. OnChange is not called, so the dialog does not rebuild its list at every keystroke.
void TDMCopyTool::SetNewDesignation(const QString& Text)
{
    if (m_current < 0 || m_current >= m_items.Size()) return;
    QVariantList item = m_items.GetField(m_current).Value.toList();
    item[ItemNeueBezeichnung] = Text;
    m_items.SetValueAt(m_current, item);
}

// Works like SetNewDesignation. An empty text is allowed and reaches the procedure through
// nullWhenEmpty.
void TDMCopyTool::SetNewFlue(const QString& Text)
{
    if (m_current < 0 || m_current >= m_items.Size()) return;
    QVariantList item = m_items.GetField(m_current).Value.toList();
    item[ItemNeuerFang] = Text;
    m_items.SetValueAt(m_current, item);
}

// The current index has to go with the items it points into. QuelleAngefordert is left as it is.
void TDMCopyTool::Reset()
{
    m_lastMessage.clear();
    m_items.Clear();
    m_current = -1;
    m_quelle = {};
    m_ziel = {};
    m_partei = {};
    changed();
}

bool TDMCopyTool::Execute(int Mode)
{
    m_lastMessage.clear();
    TZPTransaction* tr = Transaction();
    // A savepoint can only be set inside a running transaction.
    tr->ensureStarted();
    tr->savepoint(kCopySavepoint);
    bool ok = false;
    try {
        switch (Mode) {
        case ModeObjekt:
            ok = CopyServices(true);
            break;
        case ModeLeistungen:
            ok = CopyServices(false);
            break;
        case ModeKopieren:
            ok = CopyOrMoveItems(false);
            break;
        case ModeVerschieben:
            ok = CopyOrMoveItems(true);
            break;
        // An unknown mode leaves ok false, so it ends like a failed run but with an empty
        // LastMessage.
        default:
            break;
        }
        // If the third of three items fails, the first two are undone here as well, while earlier
        // work in the same transaction stays. Rolling back to a savepoint does not remove it, so
        // the release follows in both cases.
        if (!ok) tr->rollbackToSavepoint(kCopySavepoint);
        tr->releaseSavepoint(kCopySavepoint);
    } catch (...) {
        // Reached by exceptions the copy methods do not turn into a message themselves, such as
        // one thrown outside their try blocks.
        tr->rollbackToSavepoint(kCopySavepoint);
        tr->releaseSavepoint(kCopySavepoint);
        throw;
    }
    return ok;
}

// Recognises two constraints by their names in the error text and replaces them with a sentence
// for the user; other texts pass through unchanged. The blank is part of name, so "F1" gives
// "Feuerstätte F1 existiert" and an empty designation leaves no double blank.
QString TDMCopyTool::failure(const std::exception& Error, const QString& Designation) const
{
    const auto* fbError = dynamic_cast<const fb::Error*>(&Error);
    const QString text = fbError ? fbError->message() : QString::fromUtf8(Error.what());
    const QString name = Designation.isEmpty() ? QString() : Designation + u' ';
    if (text.contains(QLatin1String("RVCONSTR_025")))
        return QStringLiteral("Feuerstätte ") + name + QStringLiteral("existiert im Objekt ") +
               m_ziel.Nummer + QStringLiteral(" bereits.");
    if (text.contains(QLatin1String("RVCONSTR_026")))
        return QStringLiteral("Abgasanlage ") + name + QStringLiteral("existiert im Objekt ") +
               m_ziel.Nummer + QStringLiteral(" bereits.");
    return text;
}

// Copies the whole property in one procedure call and does not look at the item list; MITANLAGEN
// decides whether the appliances go along.
bool TDMCopyTool::CopyServices(bool WithAppliances)
{
    try {
        SPCopyLeistung->ParamByName(QStringLiteral("VONOBJEKT")).SetValue(m_quelle.Nummer);
        SPCopyLeistung->ParamByName(QStringLiteral("NACHOBJEKT")).SetValue(m_ziel.Nummer);
        SPCopyLeistung->ParamByName(QStringLiteral("JAHR")).SetValue(ReadOptionInt(kOptionJahr));
        SPCopyLeistung->ParamByName(QStringLiteral("MITANLAGEN")).SetValue(WithAppliances ? 1 : 0);
        SPCopyLeistung->ExecQuery();
        SPCopyLeistung->Close();
    } catch (const std::exception& e) {
        SPCopyLeistung->Close();
        // No single record is involved here, so the message carries no designation.
        m_lastMessage = failure(e, QString());
        return false;
    }
    // Reached only after success: marks the module as changed and lets other windows reload the
    // services.
    SetModified(true);
    SendProgramMessage(MSG_LEISTUNG_REFRESH, QVariant(), this);
    return true;
}

bool TDMCopyTool::CopyOrMoveItems(bool Move)
{
    // Flues go first, so that a flue transferred in this run is already in the target when a
    // fireplace names it in NACHRAUCHFANG.
    for (const int kind : {int(KindFang), int(KindFeuer)}) {
        TZPQuery* q =
            kind == KindFang ? (Move ? SPMoveFang : SPCopyFang) : (Move ? SPMoveFeuer : SPCopyFeuer);
        for (int i = 0; i < m_items.Size(); ++i) {
            const QVariantList item = m_items.GetField(i).Value.toList();
            if (item.value(ItemKind).toInt() != kind) continue;
            const QString neu = item.value(ItemNeueBezeichnung).toString();
            try {
                q->ParamByName(QStringLiteral("VONOBJEKT")).SetValue(m_quelle.Nummer);
                q->ParamByName(QStringLiteral("VONBEZEICHNUNG"))
                    .SetValue(item.value(ItemBezeichnung).toString());
                q->ParamByName(QStringLiteral("NACHOBJEKT")).SetValue(m_ziel.Nummer);
                q->ParamByName(QStringLiteral("NACHBEZEICHNUNG")).SetValue(neu);
                q->ParamByName(QStringLiteral("NACHPARTEIID")).SetValue(m_partei.ID);
                // The flue statements have no such parameter.
                if (kind == KindFeuer)
                    q->ParamByName(QStringLiteral("NACHRAUCHFANG"))
                        .SetValue(nullWhenEmpty(item.value(ItemNeuerFang).toString()));
                q->ExecQuery();
                q->Close();
            } catch (const std::exception& e) {
                q->Close();
                m_lastMessage = failure(e, neu);
                // The first error ends the run; the items already transferred are taken back by
                // Execute, not here.
                return false;
            }
            SetModified(true);
        }
    }
    return true;
}

// Returns the first row as field name to value, or an empty map when the key matches nothing. The
// SQL must contain the parameter SCHLUESSEL, and its column names or aliases become the keys
// SetSelection and AddItem look up.
QVariantMap TDMCopyTool::readRow(const QString& Sql, const QVariant& Key)
{
    QVariantMap row;
    auto* q = findChild<TZPQuery*>(QStringLiteral("QRLesen"), Qt::FindDirectChildrenOnly);
    // The query is shared by all lookups, so it is closed before it gets a new text.
    q->Close();
    q->SetSQL(Sql);
    q->ParamByName(QStringLiteral("SCHLUESSEL")).SetValue(Key);
    q->ExecQuery();
    if (!q->Eof())
        for (int i = 0; i < q->FieldCount(); ++i)
            row.insert(q->Fields(i).Name(), q->Fields(i).Value());
    q->Close();
    return row;
}

// An unknown number yields an empty row, which clears a source chosen before along with its items.
void TDMCopyTool::SetQuelle(const QVariant& Objekt)
{
    SetSelection(SelQuelle,
                 readRow(QStringLiteral("SELECT NUMMER, TITELNAME, ADRESSE, PLZ, ORT FROM KEHROBJEKTE "
                                        "WHERE NUMMER = :SCHLUESSEL"),
                         Objekt));
}

void TDMCopyTool::AddFang(const QVariant& ID)
{
    AddItem(KindFang,
            readRow(QStringLiteral(
                        "SELECT ID, BEZEICHNUNG, TYPBEZEICHNUNG FROM RAUCHFANG WHERE ID = :SCHLUESSEL"),
                    ID));
}

void TDMCopyTool::AddFeuer(const QVariant& ID)
{
    AddItem(KindFeuer,
            readRow(QStringLiteral("SELECT ID, BEZEICHNUNG, TYPBEZEICHNUNG, RAUCHFANG FROM FEUERSTAETTE "
                                   "WHERE ID = :SCHLUESSEL"),
                    ID));
}

void TDMCopyTool::SetZiel(const QVariant& Objekt, const QVariant& ParteiID)
{
    SetSelection(SelZiel,
                 readRow(QStringLiteral("SELECT NUMMER, TITELNAME, ADRESSE, PLZ, ORT FROM KEHROBJEKTE "
                                        "WHERE NUMMER = :SCHLUESSEL"),
                         Objekt));
    // While a source is being requested, the call above has set the source, so the party would not
    // belong to the target.
    if (ParteiID.isNull() || !ParteiID.isValid() || QuelleAngefordert) return;
    // The LEFT JOIN keeps a party that has no person assigned.
    SetSelection(SelPartei, readRow(QStringLiteral("SELECT PA.ID, PA.STIEGE, PA.GESCHOSS, PA.WGSNR, "
                                                   "U_STR2SUCHNAME(P.TITEL, P.VORNAME, P.NAME1) AS SUCHNAME "
                                                   "FROM PARTEI PA LEFT JOIN PERSON P ON P.ID = PA.PERSON "
                                                   "WHERE PA.ID = :SCHLUESSEL"),
                                    ParteiID));
}

void TDMCopyTool::ShowDialog()
{
    // The window is created at the first call and reused; if it was destroyed meanwhile, the
    // QPointer is null and a new one is made.
    if (!m_dialog) {
        m_dialog = TFOVater::CreateForm<TDlgCopyTool>();
        m_dialog->SetCopyTool(this);
    }
    m_dialog->show();
    m_dialog->raise();
}
