// The statistics queries file "Statistik.sql" beside the program: lines, sections, titles and the
// parameters of each statement.
#include "foundation/data/ZPStringContainer.h"
#include "fuzz/FuzzInput.h"
#include "reports/engine/TDMREPAuswahlStatistik.h"

#include <QByteArray>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TZPStringContainer container;
    container.SetStrings(StatistikFileLines(bytes));
    QStringList names;
    container.GetSectionNames(names);
    if (names.size() != container.Count()) std::abort();
    for (const QString& name : names) {
        const QString text = container.GetSection(name);
        const TStatistikQuery query = SplitStatistikSection(text);
        // the statement is the section's end, the title has no blanks at its ends
        if (!text.endsWith(query.Statement) || query.Title != query.Title.trimmed()) std::abort();
        for (const QString& param : StatistikStatementParams(query.Statement))
            if (param.isEmpty() || !query.Statement.contains(param)) std::abort();
    }
    return 0;
}
