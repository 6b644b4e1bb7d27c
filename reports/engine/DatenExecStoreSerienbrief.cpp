/*
 * Writes one BEFUND row for each object that received a letter, all rows of a call or none. Both
 * public calls end in writeRows, which picks the transaction, sets a savepoint and hands each
 * object to insertRow or replaceRow. An exception raised while rows are written becomes a false
 * result and a text in m_lastError. A failure to start the transaction or to set the savepoint
 * happens before that and still reaches the caller.
 */
#include "reports/engine/DatenExecStoreSerienbrief.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/data/Field.h"

#include <QDateTime>

namespace {

const QString kSavepoint = QStringLiteral("SERIENBRIEF");
const QString kArt = QStringLiteral("Serienbrief");
constexpr int kFormulartyp = 100;

// Shared by the insert and the select. The VALUES part of the insert names its parameters in this
// same order, so a column added or moved here must follow there, and also in the update and in
// both row writers.
const char* const kSpalten = "ID, OBJEKT, NAME, ART, DATUM, INHALT, NR, JAHR, REFERENZID, LETZTEAENDERUNG, "
                             "STRINGFELD, FORMULARTYP";

} // namespace

TDMExecStoreSerienbrief::TDMExecStoreSerienbrief(QObject* owner) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMExecStoreSerienbrief"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    SPBefund = new TZPQuery(this);
    SPBefund->setObjectName(QStringLiteral("SPBefund"));
    SPBefund->SetSQL(QStringLiteral("INSERT INTO BEFUND (%1) VALUES (:ID, :OBJEKT, :NAME, :ART, :DATUM, "
                                    ":INHALT, :NR, :JAHR, :REFERENZID, :LETZTEAENDERUNG, :STRINGFELD, "
                                    ":FORMULARTYP)")
                         .arg(QLatin1String(kSpalten)));

    TABefund = new TZPDataSet(this);
    TABefund->setObjectName(QStringLiteral("TABefund"));
    TABefund->SetSelectSQL(QStringLiteral("SELECT %1 FROM BEFUND WHERE Objekt=:Objekt AND Name=:Name AND "
                                          "u_StripTime(Datum)=u_StripTime(:Datum)")
                               .arg(QLatin1String(kSpalten)));
    TABefund->SetInsertSQL(SPBefund->SQL());
    // The row is matched by OLD_ID, the key before the edit, because replaceRow assigns a new ID;
    // a match on :ID would look for the new number and miss the row.
    TABefund->SetUpdateSQL(QStringLiteral(
        "UPDATE BEFUND SET ID=:ID, OBJEKT=:OBJEKT, NAME=:NAME, ART=:ART, DATUM=:DATUM, INHALT=:INHALT, "
        "NR=:NR, JAHR=:JAHR, REFERENZID=:REFERENZID, LETZTEAENDERUNG=:LETZTEAENDERUNG, "
        "STRINGFELD=:STRINGFELD, FORMULARTYP=:FORMULARTYP WHERE ID=:OLD_ID"));
    TABefund->SetDeleteSQL(QStringLiteral("DELETE FROM BEFUND WHERE ID=:OLD_ID"));

    // ApplyTransaction uses SPBefund and TABefund without a null check, so the default transaction
    // is set only after both exist.
    SetTransaction(Trans);
}

TDMExecStoreSerienbrief::~TDMExecStoreSerienbrief() = default;

void TDMExecStoreSerienbrief::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVater::ApplyTransaction(Transaction);
    SPBefund->SetTransaction(Transaction);
    TABefund->SetTransaction(Transaction);
}

bool TDMExecStoreSerienbrief::AddRows(const QVariant& ReferenzID, const QString& Name,
                                      const QStringList& Objekte)
{
    return writeRows(ReferenzID, Name, Objekte, false);
}

bool TDMExecStoreSerienbrief::ReplaceRows(const QVariant& ReferenzID, const QString& Name,
                                          const QStringList& Objekte)
{
    return writeRows(ReferenzID, Name, Objekte, true);
}

bool TDMExecStoreSerienbrief::writeRows(const QVariant& ReferenzID, const QString& Name,
                                        const QStringList& Objekte, bool Replace)
{
    m_lastError.clear();
    // A transaction set from outside goes before the module's own. It is started here if it is
    // idle.
    TZPTransaction* tr = Transaction() ? Transaction() : Trans;
    if (!tr->Active()) tr->StartTransaction();
    tr->savepoint(kSavepoint);
    try {
        int nr = 0;
        for (const QString& objekt : Objekte) {
            // The list "A7", "B2" gives NR 1 to A7 and NR 2 to B2. An empty list writes nothing
            // and still returns true.
            ++nr;
            if (Replace)
                replaceRow(ReferenzID, Name, objekt, nr);
            else
                insertRow(ReferenzID, Name, objekt, nr);
            SetModified(true);
        }
        tr->releaseSavepoint(kSavepoint);
        // Only the module's own transaction is committed. A foreign one stays open, so its owner
        // decides about these rows together with its other work.
        if (Trans->Active()) Trans->Commit();
        return true;
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
    } catch (...) {
        m_lastError = QStringLiteral("Unbekannter Fehler");
    }
    // Statements are closed and a pending edit is dropped before the rollback, so that no
    // half-filled record outlives the rows it belongs to.
    SPBefund->Close();
    if (TABefund->Active()) TABefund->Cancel();
    TABefund->Close();
    try {
        // Going back to the savepoint removes the rows of this call but keeps earlier work in a
        // foreign transaction.
        tr->rollbackToSavepoint(kSavepoint);
        tr->releaseSavepoint(kSavepoint);
    } catch (...) {
        // the transaction may already be gone; the own one is rolled back below
    }
    if (Trans->Active()) Trans->Rollback();
    return false;
}

void TDMExecStoreSerienbrief::insertRow(const QVariant& ReferenzID, const QString& Name,
                                        const QString& Objekt, int Nr)
{
    SPBefund->Close();
    SPBefund->ParamByName(QStringLiteral("ID")).SetValue(NewID());
    SPBefund->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
    SPBefund->ParamByName(QStringLiteral("NAME")).SetValue(Name);
    SPBefund->ParamByName(QStringLiteral("ART")).SetValue(kArt);
    SPBefund->ParamByName(QStringLiteral("DATUM")).SetValue(ProgramNow());
    // The query object is reused for every object, so all twelve parameters are set each time, the
    // unfilled ones with an empty variant.
    SPBefund->ParamByName(QStringLiteral("INHALT")).SetValue(QVariant());
    SPBefund->ParamByName(QStringLiteral("NR")).SetValue(Nr);
    SPBefund->ParamByName(QStringLiteral("JAHR")).SetValue(QVariant());
    SPBefund->ParamByName(QStringLiteral("REFERENZID")).SetValue(ReferenzID);
    SPBefund->ParamByName(QStringLiteral("LETZTEAENDERUNG")).SetValue(QVariant());
    SPBefund->ParamByName(QStringLiteral("STRINGFELD")).SetValue(QVariant());
    SPBefund->ParamByName(QStringLiteral("FORMULARTYP")).SetValue(kFormulartyp);
    SPBefund->ExecQuery();
    SPBefund->Close();
}

void TDMExecStoreSerienbrief::replaceRow(const QVariant& ReferenzID, const QString& Name,
                                         const QString& Objekt, int Nr)
{
    // Closed first so that Open runs with the new parameters. The select compares days without the
    // time: a row written at 08:15 is found again at 16:40.
    TABefund->Close();
    TABefund->ParamByName(QStringLiteral("Objekt")).SetValue(Objekt);
    TABefund->ParamByName(QStringLiteral("Name")).SetValue(Name);
    TABefund->ParamByName(QStringLiteral("Datum")).SetValue(ProgramNow());
    TABefund->Open();
    // With several matches only the row the set stands on after Open is rewritten. Both branches
    // share the assignments below, and Post then runs the insert or the update.
    if (TABefund->IsEmpty())
        TABefund->Insert();
    else
        TABefund->Edit();
    const auto set = [this](const char* field, const QVariant& value) {
        TABefund->FieldByName(QString::fromLatin1(field))->SetValue(value);
    };
    set("ID", NewID());
    set("OBJEKT", Objekt);
    set("NAME", Name);
    set("ART", kArt);
    set("DATUM", ProgramNow());
    set("INHALT", QVariant());
    set("NR", Nr);
    set("JAHR", QVariant());
    set("REFERENZID", ReferenzID);
    set("LETZTEAENDERUNG", QVariant());
    set("STRINGFELD", QVariant());
    set("FORMULARTYP", kFormulartyp);
    TABefund->Post();
    TABefund->Close();
}
