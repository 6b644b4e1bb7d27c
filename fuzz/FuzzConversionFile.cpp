// Conversion files of the template field converter: any bytes as the file, its pairs applied to the
// tag texts of a small template and to the file's own lines.
#include "programs/maintenance/textora/DataTextora.h"
#include "reports/engine/TRTFReport.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TDMTextora dm;
    const QStringList lines = TDMTextora::ConversionLines(bytes);
    dm.SetConversion(lines);
    for (const QString& line : lines) {
        const int eq = line.indexOf(u'=');
        if (eq < 0) continue;
        QString text = line;
        TDMTextora::ReplaceField(text, line.left(eq), line.mid(eq + 1));
        dm.RTFReportBeforeInsertText(text);
    }
    dm.RTFReport->Template =
        QStringLiteral("{\\rtf1\\ansi {\\v Befund..FREI1;} x {\\v Word;} {\\v Version(3);}"
                       " {\\v a.#b.#c;}}");
    QString document;
    dm.RTFReport->ConvertTags(document);
    return 0;
}
