#pragma once

#include "foundation/data/TSQLThread.h"

namespace fb {
class FibQuery;
}

// The work of the background document loader: its own connection (the installation's service account,
// never the main connection) reads each record's DATA and STEUER through the store's read procedure.
class TDMDBTaskLoadBlob : public TBlobLoadModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBTaskLoadBlob)

public:
    explicit TDMDBTaskLoadBlob(QObject* owner = nullptr);
    ~TDMDBTaskLoadBlob() override;

    // "SELECT ID, DATA, STEUER, ARCHIVDBID, ERRCODE FROM BLOB_GET_DATEN(:BLOBID, :ARCHIVID)"
    fb::FibQuery* SPGetBlob = nullptr;

protected:
    // A document missed in archive 0 is asked for again in every archive; any error leaves both
    // contents empty. The task's transaction is committed after every record.
    void LoadBlob(TBlobRecord& Record) override;

private:
    bool fetch(TBlobRecord& Record, const QVariant& ArchivID);
};
