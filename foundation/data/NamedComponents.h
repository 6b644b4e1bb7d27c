#pragma once

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"

#include <QObject>
#include <QString>

// Modules find their data sets, queries and sources by object name (the stored layouts, the scripts and
// the report sources ask for them so): these make one with its name and text in one step.
inline TZPDataSet* NamedDataSet(QObject* Owner, const char* Name, const QString& Select)
{
    auto* ds = new TZPDataSet(Owner);
    ds->setObjectName(QString::fromLatin1(Name));
    ds->SetSelectSQL(Select);
    return ds;
}

// An empty text leaves the query to be filled later.
inline TZPQuery* NamedQuery(QObject* Owner, const char* Name, const QString& Sql = QString())
{
    auto* q = new TZPQuery(Owner);
    q->setObjectName(QString::fromLatin1(Name));
    if (!Sql.isEmpty()) q->SetSQL(Sql);
    return q;
}

inline TZPDataSource* NamedSource(QObject* Owner, const char* Name, data::DataSet* DataSet = nullptr)
{
    auto* s = new TZPDataSource(Owner);
    s->setObjectName(QString::fromLatin1(Name));
    if (DataSet) s->SetDataSet(DataSet);
    return s;
}
