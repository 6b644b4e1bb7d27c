#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace data {
class DataSet;
}

// Fills a caption template from a record: every name in square brackets becomes the text of that
// column, a name that is no column becomes nothing, every other character is copied (an opening bracket
// without its closing one too). The lookup answers the text of a column, or nothing for no column.
using FieldTemplateLookup = std::function<std::optional<QString>(const QString& Name)>;
QString FillFieldTemplate(const QString& Template, const FieldTemplateLookup& Lookup);
// The columns of the data set's current record (names without regard to case).
QString FillFieldTemplate(const QString& Template, const data::DataSet& DataSet);
