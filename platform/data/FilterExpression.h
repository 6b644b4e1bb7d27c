#pragma once

#include "platform/data/DataTypes.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace data {

class DataSet;

// The filter text of a data set: comparisons of a field with a constant or another field
// (=, <>, !=, <, >, <=, >=, [NOT] LIKE with "%" and "_", IS [NOT] NULL, = NULL), joined by AND, OR, NOT and
// brackets; UPPER( ) upper-cases an operand. Field names
// may stand in square brackets; texts in single or double quotes; numbers with a decimal point or
// comma. A text constant ending in "*" matches every text that begins with the part before it, unless
// partial comparison is switched off.
class FilterExpression
{
public:
    // Raises EDatabaseError with a German message for a text it cannot read.
    static std::unique_ptr<FilterExpression> Parse(const QString& text);
    ~FilterExpression();

    // Evaluates against the fields of the record the data set currently reads.
    bool Evaluate(const DataSet& dataSet, FilterOptions options) const;

    struct Node;

private:
    FilterExpression() = default;
    std::unique_ptr<Node> m_root;
};

} // namespace data
