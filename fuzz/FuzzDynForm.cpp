// The dialog pages of a report template as the dynamic forms read them: the class chosen for every
// control (by name prefix, items and description) and the "Name:=Value" items of its description with
// their colour values.
#include "fuzz/FuzzInput.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/dynform/DynFormClasses.h"

#include <QColor>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

void CheckControl(const reportkit::DialogControl& control)
{
    const QString cls = DynFormClassName(control);
    Require(!cls.isEmpty() || control.className.isEmpty());
    const QString description = control.properties.value(QStringLiteral("Description"));
    for (const auto& [name, value] : SplitDynFormDescription(description)) {
        Require(!name.contains(QLatin1Char(';')));
        Require(!value.contains(QLatin1Char(';')));
        DynFormColor(value);
    }
    DynFormEventFamily(cls);
    for (const reportkit::DialogControl& child : control.children)
        CheckControl(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A plain description line is read as one as well.
    reportkit::DialogControl line;
    line.className = QStringLiteral("combobox");
    line.name = QStringLiteral("DBLinie");
    line.properties.insert(QStringLiteral("Description"), fuzz::text(data, size));
    CheckControl(line);
    try {
        const reportkit::ReportTemplate tmpl = reportkit::ReportTemplate::fromXml(input);
        for (const reportkit::Page& page : tmpl.pages)
            for (const reportkit::DialogControl& control : page.controls)
                CheckControl(control);
    } catch (const reportkit::TemplateError&) {
    }
    return 0;
}
