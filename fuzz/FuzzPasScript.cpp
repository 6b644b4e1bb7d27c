// The script splitter of the templates: the input's bytes are read as a script file is (UTF-8, else
// Windows-1252), split at the first form feed into a base script and one merged into it. Splitting
// alone must give back every line in order.
#include "reports/engine/TDMFastScript.h"
#include "reports/engine/TPasScript.h"

#include <QByteArray>
#include <QStringList>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        TDMFastScript::DecodeScriptBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const qsizetype cut = text.indexOf(u'\f');
    const QStringList base = text.left(cut < 0 ? text.size() : cut).split(u'\n');
    TPasScript splitter;
    splitter.Split(base);
    QStringList merged;
    splitter.GetMergedScript(merged);
    if (merged != base) std::abort();
    if (cut >= 0) {
        splitter.Merge(text.mid(cut + 1).split(u'\n'));
        splitter.GetMergedScript(merged);
        if (splitter.Count() > splitter.Capacity()) std::abort();
    }
    return 0;
}
