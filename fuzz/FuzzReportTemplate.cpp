// Report templates and stored printouts as the kit reads them from blobs and files.
#include "fuzz/FuzzInput.h"
#include "platform/reportkit/PreparedReport.h"
#include "platform/reportkit/ReportTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        reportkit::ReportTemplate t = reportkit::ReportTemplate::fromXml(bytes);
        t.validateNames();
        reportkit::ReportTemplate::fromXml(t.toXml());
    } catch (const reportkit::TemplateError&) {
    }
    try {
        const reportkit::PreparedReport p = reportkit::PreparedReport::fromXml(bytes);
        reportkit::PreparedReport::fromXml(p.toXml());
        p.find(QStringLiteral("a"));
    } catch (const reportkit::TemplateError&) {
    }
    return 0;
}
