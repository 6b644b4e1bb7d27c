/*
 * Moves a free SQL module from the main database to the findings database. The base binds
 * everything first; if a findings connection exists, BindDatabase then creates a transaction on
 * it, repoints the dataset and both statement objects and discards the former transaction.
 */
#include "documents/windows/DatenDatenbankabfrageBlob.h"

#include "documents/modules/DatenDBBlob.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/firebird/Database.h"

TDMDatenbankabfrageBlob::TDMDatenbankabfrageBlob(QObject* owner) : TDMDatenbankabfrage(owner)
{
    setObjectName(QStringLiteral("DMDatenbankabfrageBlob"));
}

TDMDatenbankabfrageBlob::~TDMDatenbankabfrageBlob() = default;

void TDMDatenbankabfrageBlob::BindDatabase()
{
    TDMDatenbankabfrage::BindDatabase();
    if (!DMDBBlob) return;
    // The check comes before anything is exchanged, so a failed connection leaves the binding made
    // by the base intact.
    if (!DMDBBlob->Connect())
        throw ERuVexaError(QStringLiteral("Die Befunddatenbank \"%1\" kann nicht geöffnet werden.")
                               .arg(DMDBBlob->DatabaseName()));
    fb::Database* db = &DMDBBlob->DB();
    // A transaction belongs to one connection: the module's own is replaced by one on the findings database.
    TZPTransaction* old = Trans;
    Trans = new TZPTransaction(*db, this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetDatabase(db);
    SPSQL->SetDatabase(db);
    SPGetID->SetDatabase(db);
    SetTransaction(Trans);
    // Deleted last, once the new transaction has been handed on, because other objects may refer
    // to the old one until then.
    delete old;
}
