#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QByteArray>
#include <QFileInfo>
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

// Writes a template into its field of the row, in one edit; with a generation, FRVERSION too.
inline void StoreTemplate(QObject* row, const QString& field, const QByteArray& bytes, int generation = 0)
{
    data::DataSet* ds = DataSetOf(row);
    ds->Edit();
    WriteBlob(ds, field, bytes);
    if (generation > 0) ds->FieldByName(QStringLiteral("FRVERSION"))->SetAsInteger(generation);
    ds->Post();
}

// The background's file beside the template's: the same name with ".frh".
inline QString BackgroundFileName(const QString& templateFile)
{
    const QFileInfo info(templateFile);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".frh");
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
