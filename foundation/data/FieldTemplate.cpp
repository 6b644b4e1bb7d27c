/*
 * Scans a template once from left to right and replaces bracketed names with what a lookup
 * answers; the data set overload merely supplies a lookup by field.
 */
#include "foundation/data/FieldTemplate.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

QString FillFieldTemplate(const QString& Template, const FieldTemplateLookup& Lookup)
{
    QString out;
    out.reserve(Template.size());
    qsizetype i = 0;
    while (i < Template.size()) {
        const QChar c = Template.at(i);
        // The first "]" closes the name, so "[A[B]" asks for "A[B".
        const qsizetype close = c == u'[' ? Template.indexOf(u']', i + 1) : -1;
        if (close < 0) {
            out += c;
            ++i;
            continue;
        }
        if (const std::optional<QString> value = Lookup(Template.mid(i + 1, close - i - 1))) out += *value;
        // Continues behind the bracket, so brackets inside an inserted value are not expanded.
        i = close + 1;
    }
    return out;
}

QString FillFieldTemplate(const QString& Template, const data::DataSet& DataSet)
{
    return FillFieldTemplate(Template, [&DataSet](const QString& Name) -> std::optional<QString> {
        const data::Field* field = DataSet.FindField(Name);
        if (!field) return std::nullopt;
        return field->AsString();
    });
}
