#pragma once

#include "foundation/data/TSQLThread.h"

// The data module of a background database task: a connection of its own to the program's main
// database (DB) with its transaction (Transaction), logged in with the service account, never the
// program's main connection. Created in the main thread; connected, used and disconnected by the
// thread that runs its tasks.
class TDMDBTaskBase : public TSQLTaskModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBTaskBase)

public:
    explicit TDMDBTaskBase(QObject* owner = nullptr);

    // The main database of the run: the global connection's database as it resolved it; without a
    // global connection the program ini's "DATENBANK". The service account's name and password are
    // added when connecting.
    void PrepareLogin();
};
