// The marker memos of prepared reports (loaded from stored printouts and preview files) as the
// preview's export scan reads them: e-mail keys, permission numbers, info and "name=value" lines.
#include "fuzz/FuzzInput.h"
#include "platform/reportkit/PreparedReport.h"
#include "reports/engine/PreviewExport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const reportkit::PreparedReport p = reportkit::PreparedReport::fromXml(bytes);
        TPreviewScan scan;
        for (const int mask : {1, 255}) {
            ScanPages(p, true, mask, scan);
            ScanPages(p, false, mask, scan);
            for (int i = 0; i < scan.Count(); ++i)
                PageList(scan.Pages.GetValue(scan.Key(i)).toString());
        }
    } catch (const reportkit::TemplateError&) {
    }
    // the texts of the memos alone
    const QString text = QString::fromUtf8(bytes);
    InfoValue(text, QStringLiteral("DateiName"));
    PageList(text);
    return 0;
}
