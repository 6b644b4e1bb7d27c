// The SQL script splitter: every line of the input goes through the statement assembly.
#include "foundation/data/ZPFIBScript.h"
#include "foundation/errors/ERuVexaError.h"
#include "fuzz/FuzzInput.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TZPFIBScript script;
    QStringList statement;
    for (const QString& line : fuzz::text(data, size).split(u'\n')) {
        try {
            if (script.AddLine(statement, line)) statement.clear();
        } catch (const ERuVexaError&) {
            statement.clear(); // "Fehler in Kommentar": the run would end here
        }
    }
    return 0;
}
