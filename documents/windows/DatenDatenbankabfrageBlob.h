#pragma once

#include "queries/DatenDatenbankabfrage.h"

// The free SQL module on the findings database: the same statements and transaction rules as on the
// main database, bound to the findings connection when the program has one.
class TDMDatenbankabfrageBlob : public TDMDatenbankabfrage
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDatenbankabfrageBlob)

public:
    explicit TDMDatenbankabfrageBlob(QObject* owner = nullptr);
    ~TDMDatenbankabfrageBlob() override;

    // With the findings connection: connects it and puts the transaction, TAMaster and SPSQL on it (a
    // connection that fails raises a German error); without one the module stays on the main database.
    void BindDatabase() override;
};
