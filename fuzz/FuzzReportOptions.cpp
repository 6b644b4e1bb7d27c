// Report option lists (REPORT.OPTIONS and the option files of report exports).
#include "foundation/texts/ReportOptionStream.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    TZPReportOptionStream stream(text);
    for (stream.First(); !stream.Eof(); stream.Next()) {
        stream.GetFieldValue(QStringLiteral("Wert"));
        stream.RecordText();
    }
    stream.Locate(QStringLiteral("Typ;Name"), {QStringLiteral("1"), QStringLiteral("x")});
    for (const QStringList& fields : TZPReportOptionStream::ReadRecords(text))
        TZPReportOptionStream::JoinFields(fields);
    return 0;
}
