// The version check of a template file: the brace scanner that finds the user properties group, the
// property value inside it and the version number, on any bytes read as the engine reads a template.
#include "documents/templates/SourcesBasisRTF.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/core/CodePage.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = CodePage::fromWindows1252(bytes);
    const QString version = GetErforderlicheVersion(text);
    (void)VersionNummer(version);
    // the scanner's routines from other starting points and levels than the check uses
    QString group;
    int position = int(size % 7);
    ReadBraceGroup(text, position, group);
    GetEnclosingGroup(QStringLiteral("\\propname"), text, int(size % 5), group);
    QString value;
    GetPropValue(group, QStringLiteral("Autor"), QStringLiteral("\\staticval"), value);
    position = 1;
    (void)GetRtfGroup(text, QStringLiteral("userprops"), position);
    return 0;
}
