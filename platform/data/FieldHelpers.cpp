/*
 * Builds typed fields for a data set and compares a field's old value with its current one. Each
 * typed function creates its own field object and hands ownership to detail::addNamedField, which
 * registers and names it. The casts back to the concrete type rely on AddField returning the
 * object it was given.
 */
#include "platform/data/FieldHelpers.h"

namespace data {

bool FieldValueChanged(const Field& field)
{
    return field.OldValue() != field.Value();
}

namespace detail {

Field* addNamedField(DataSet& dataSet, std::unique_ptr<Field> field, const QString& name, FieldKind kind)
{
    dataSet.FieldDefs().Update();
    Field* f = dataSet.AddField(std::move(field), name, kind);
    // Data set "Orders" and field "Total" give the component name "OrdersTotal".
    f->SetName(dataSet.objectName() + name);
    f->SetDisplayLabel(name);
    return f;
}

} // namespace detail

IntegerField* AddIntegerField(DataSet& dataSet, const QString& name, FieldKind kind)
{
    return static_cast<IntegerField*>(
        detail::addNamedField(dataSet, std::make_unique<IntegerField>(), name, kind));
}

StringField* AddStringField(DataSet& dataSet, const QString& name, int size, FieldKind kind)
{
    auto field = std::make_unique<StringField>();
    // Set before the hand-over, because field is empty once moved.
    field->SetSize(size);
    return static_cast<StringField*>(detail::addNamedField(dataSet, std::move(field), name, kind));
}

BooleanField* AddBooleanField(DataSet& dataSet, const QString& name, FieldKind kind)
{
    return static_cast<BooleanField*>(
        detail::addNamedField(dataSet, std::make_unique<BooleanField>(), name, kind));
}

CurrencyField* AddCurrencyField(DataSet& dataSet, const QString& name, FieldKind kind)
{
    return static_cast<CurrencyField*>(
        detail::addNamedField(dataSet, std::make_unique<CurrencyField>(), name, kind));
}

} // namespace data
