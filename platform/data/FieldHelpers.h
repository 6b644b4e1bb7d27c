#pragma once
// Fields added to a data set at run time, and the question whether an edit changed a field.
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <type_traits>

namespace data {

// True when the field's value differs from the value the record had before editing began.
bool FieldValueChanged(const Field& field);

// Each refreshes the data set's field definitions and adds a field of its type (data set closed): the
// component name is the data set's name followed by the field name, field name and display label are
// the given name.
IntegerField* AddIntegerField(DataSet& dataSet, const QString& name, FieldKind kind);
StringField* AddStringField(DataSet& dataSet, const QString& name, int size, FieldKind kind);
BooleanField* AddBooleanField(DataSet& dataSet, const QString& name, FieldKind kind);
CurrencyField* AddCurrencyField(DataSet& dataSet, const QString& name, FieldKind kind);

// A date, time or date-time field, as the class given chooses (a class derived from the date-time
// field that is neither a date nor a time field gives a date-time field): time fields show "hh:nn",
// date and date-time fields "dd.mm.yy". False, and nothing added, for any other class.
template <class F> bool AddDateTimeField(DataSet& dataSet, const QString& name, FieldKind kind);

namespace detail {
Field* addNamedField(DataSet& dataSet, std::unique_ptr<Field> field, const QString& name, FieldKind kind);
}

template <class F> bool AddDateTimeField(DataSet& dataSet, const QString& name, FieldKind kind)
{
    if constexpr (std::is_base_of_v<TimeField, F>) {
        auto* f = static_cast<TimeField*>(
            detail::addNamedField(dataSet, std::make_unique<TimeField>(), name, kind));
        f->SetDisplayFormat(QStringLiteral("hh:nn"));
        return true;
    } else if constexpr (std::is_base_of_v<DateField, F>) {
        auto* f = static_cast<DateField*>(
            detail::addNamedField(dataSet, std::make_unique<DateField>(), name, kind));
        f->SetDisplayFormat(QStringLiteral("dd.mm.yy"));
        return true;
    } else if constexpr (std::is_base_of_v<DateTimeField, F>) {
        auto* f = static_cast<DateTimeField*>(
            detail::addNamedField(dataSet, std::make_unique<DateTimeField>(), name, kind));
        f->SetDisplayFormat(QStringLiteral("dd.mm.yy"));
        return true;
    } else {
        return false;
    }
}

} // namespace data
