#pragma once

#include "foundation/data/TDMDBConnect.h"

// The program's connection to the findings database: the database of the program ini key BLOBDATA
// ([Einstellungen]) with the main connection's parameters, or the main database itself while that key
// is empty. Made once at start-up and connected by the first user that needs it.
class TDMDBBlob : public TDMDBConnect
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBBlob)

public:
    explicit TDMDBBlob(QObject* owner = nullptr);
    ~TDMDBBlob() override;

    void BeforeConnect() override;
};

// The one instance the container makes; nullptr while there is none.
extern TDMDBBlob* DMDBBlob;
