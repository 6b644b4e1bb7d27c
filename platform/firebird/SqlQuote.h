#pragma once

#include <QString>
#include <algorithm>

namespace fb::sql {

// The end (exclusive) of the literal or quoted name whose opening quote stands at `begin`; a doubled
// quote stays inside it. An unclosed one ends with the text. Both the parameter parser of statements
// and the clause tokenizer of data sets skip literals this way, so they agree on where one ends.
inline qsizetype QuotedEnd(const QString& sql, qsizetype begin)
{
    const qsizetype n = sql.size();
    const QChar quote = sql.at(begin);
    qsizetype j = begin + 1;
    while (j < n) {
        if (sql.at(j) == quote) {
            if (j + 1 < n && sql.at(j + 1) == quote) {
                j += 2;
                continue;
            }
            break;
        }
        ++j;
    }
    return std::min(j + 1, n);
}

} // namespace fb::sql
