/*
 * Loads the contents of one document at a time on a connection of its own. LoadBlob clears the
 * record, lets fetch position the query on the document's row, copies both contents out and then
 * ends the transaction. A failure shows only as empty contents, because no exception derived from
 * reading or committing is passed on.
 */
#include "documents/modules/DatenDBTaskLoadBlob.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/FibQuery.h"
#include "platform/firebird/SqlVar.h"
#include "platform/firebird/Transaction.h"

TDMDBTaskLoadBlob::TDMDBTaskLoadBlob(QObject* owner) : TBlobLoadModule(owner)
{
    setObjectName(QStringLiteral("DMDBTaskLoadBlob"));
    SPGetBlob = new fb::FibQuery(this);
    SPGetBlob->setObjectName(QStringLiteral("SPGetBlob"));
    SPGetBlob->SetDatabase(&DB());
    SPGetBlob->SetTransaction(&Transaction());
    SPGetBlob->SetAutoStartTransaction(true);
    SPGetBlob->SetSQL(QStringLiteral(
        "SELECT ID, DATA, STEUER, ARCHIVDBID, ERRCODE FROM BLOB_GET_DATEN(:BLOBID, :ARCHIVID)"));
}

TDMDBTaskLoadBlob::~TDMDBTaskLoadBlob() = default;

bool TDMDBTaskLoadBlob::fetch(TBlobRecord& Record, const QVariant& ArchivID)
{
    // The query is reused for every call, so the previous result is closed before new parameters
    // are set.
    SPGetBlob->Close();
    SPGetBlob->ParamByName(QStringLiteral("BLOBID")).SetAsInteger(Record.ID);
    SPGetBlob->ParamByName(QStringLiteral("ARCHIVID"))
        .SetValue(ArchivID.isNull() ? QVariant() : QVariant(ArchivID.toInt()));
    SPGetBlob->ExecQuery();
    const fb::SqlVar& id = SPGetBlob->FieldByName(QStringLiteral("ID"));
    // A row counts only when it carries the requested ID; a null or different ID means not found.
    return !SPGetBlob->Eof() && !id.IsNull() && id.AsInteger() == Record.ID;
}

void TDMDBTaskLoadBlob::LoadBlob(TBlobRecord& Record)
{
    Record.Data.clear();
    Record.Steuer.clear();
    try {
        bool found = fetch(Record, Record.ArchivDBID);
        // Only archive 0 gets a second try, with a null archive. A miss in archive 3, or one
        // already asked for with null, is final.
        if (!found && !Record.ArchivDBID.isNull() && Record.ArchivDBID.toInt() == 0)
            found = fetch(Record, QVariant());
        // A cancel during the read discards the row, leaving the record empty.
        if (Cancelled()) found = false;
        if (found) {
            Record.Data = SPGetBlob->FieldByName(QStringLiteral("DATA")).AsVariant().toByteArray();
            Record.Steuer = SPGetBlob->FieldByName(QStringLiteral("STEUER")).AsVariant().toByteArray();
        }
        SPGetBlob->Close();
    } catch (...) {
        // a record that cannot be read stays empty; the others are still loaded
        Record.Data.clear();
        Record.Steuer.clear();
        try {
            SPGetBlob->Close();
        } catch (...) {
            // the query goes with the transaction below
        }
    }
    try {
        // The commit comes after the contents are copied and the query is closed.
        if (Transaction().isActive()) Transaction().commit();
    } catch (...) {
        // the next record starts a transaction of its own
    }
}
