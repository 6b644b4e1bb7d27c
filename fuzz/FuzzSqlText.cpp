// The clause tokenizer and the WHERE / ORDER BY rewriting of selects, and the filter's condition texts.
#include "foundation/data/SqlClauses.h"
#include "fuzz/FuzzInput.h"
#include "platform/firebird/SqlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = fuzz::text(data, size);
    fb::sql::Tokenize(sql);
    fb::sql::MainWhereClause(sql);
    fb::sql::OrderClause(sql);
    fb::sql::AddWhereConditions(sql, {QStringLiteral("A = 1"), QStringLiteral("B = 'x'")});
    fb::sql::SetOrderClause(sql, QStringLiteral("NAME"));
    fb::sql::MainRelations(sql);
    fb::sql::HasTopLevelUnion(sql);
    fb::sql::SelectColumns(sql);
    queries::orderColumnReference(sql, QStringLiteral("KUNDE"), QStringLiteral("NAME"), 2);
    queries::findWholeWord(sql, QStringLiteral("NAME"));
    return 0;
}
