// Dataset definitions of reports (the WSQ text of a report row or a ".wsq" file).
#include "fuzz/FuzzInput.h"
#include "shell/search/WSQDefinition.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = WSQLines(fuzz::text(data, size));
    const TWSQDefinition definition = ReadWSQDefinition(lines);
    qsizetype heads = 0;
    for (const TWSQBlock& block : definition.Blocks) {
        // A SELECT only for an ended block, never with a trailing ";" or empty first line.
        if (!block.Ended && !block.SQL.isEmpty()) std::abort();
        if (!block.SQL.isEmpty() && (block.SQL.last().endsWith(u';') || block.SQL.first().isEmpty()))
            std::abort();
        heads += 1;
    }
    if (heads > lines.size()) std::abort();
    for (const QString& param : definition.Params)
        if (param.isEmpty() || param != param.trimmed()) std::abort();
    return 0;
}
