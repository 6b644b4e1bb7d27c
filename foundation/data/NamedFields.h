#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QString>
#include <QVariant>

// Field access by name for modules whose data sets take their fields from the statement: a name the
// statement does not deliver (or no data set) reads as Null or empty text and is not written.
inline data::Field* NamedField(const data::DataSet* ds, const char* name)
{
    return ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

inline QVariant NamedValue(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return f ? f->Value() : QVariant();
}

inline QString NamedText(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return f ? f->AsString() : QString();
}

inline bool NamedIsNull(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return !f || f->IsNull();
}

inline void SetNamed(data::DataSet* ds, const char* name, const QVariant& value)
{
    if (data::Field* f = NamedField(ds, name)) f->SetValue(value);
}

inline data::Field* NamedField(const data::DataSet& ds, const char* name) { return NamedField(&ds, name); }
inline QVariant NamedValue(const data::DataSet& ds, const char* name) { return NamedValue(&ds, name); }
inline QString NamedText(const data::DataSet& ds, const char* name) { return NamedText(&ds, name); }
inline void SetNamed(data::DataSet& ds, const char* name, const QVariant& value) { SetNamed(&ds, name, value); }
