#pragma once
// What another transaction sees of the test table KUNDE: the name of a customer as committed, empty
// when there is none.
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Transaction.h"

#include <QString>

inline QString CommittedKundeName(fb::Database& db, int id)
{
    fb::Transaction tr(db, fb::TransactionOptions::readCommitted(false));
    tr.start();
    TZPDataSet ds;
    ds.SetDatabase(&db);
    ds.SetTransaction(&tr);
    ds.SetSelectSQL(QStringLiteral("SELECT NAME FROM KUNDE WHERE ID = %1").arg(id));
    ds.Open();
    return ds.IsEmpty() ? QString() : ds.FieldByName(QStringLiteral("NAME"))->AsString();
}
