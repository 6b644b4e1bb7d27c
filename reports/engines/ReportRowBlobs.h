#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QByteArray>
#include <QString>

// The template blobs of a REPORT row (REPORT, HINTERGRUND) as both engines read and write them.
namespace reportrow {

inline data::DataSet* DataSetOf(QObject* object) { return qobject_cast<data::DataSet*>(object); }

// Empty for a missing field or Null.
inline QByteArray ReadBlob(data::DataSet* ds, const QString& field)
{
    data::Field* f = ds ? ds->FindField(field) : nullptr;
    if (!f || f->IsNull()) return {};
    if (auto* blob = dynamic_cast<data::BlobField*>(f)) return blob->AsBytes();
    return f->AsString().toUtf8();
}

inline void WriteBlob(data::DataSet* ds, const QString& field, const QByteArray& bytes)
{
    data::Field* f = ds->FindField(field);
    if (auto* blob = dynamic_cast<data::BlobField*>(f))
        blob->SetAsBytes(bytes);
    else if (f)
        f->SetAsString(QString::fromUtf8(bytes));
}

// A copied object's name base: its own name without the trailing number.
inline QString NameBase(const QString& name, const QString& fallback)
{
    QString base = name;
    while (!base.isEmpty() && base.back().isDigit())
        base.chop(1);
    return base.isEmpty() ? fallback : base;
}

} // namespace reportrow
