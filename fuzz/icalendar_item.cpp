// Calendar entries as other calendar programs write them into the shared store: read, written back
// and read again, with the reminder, the user properties and what is kept of unknown lines.
#include "fuzz/FuzzInput.h"
#include "platform/office/CalendarStore.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    office::CalendarItem item;
    if (!item.Parse(text)) return 0;
    item.FindUserProperty(QStringLiteral("RVID"));
    const QByteArray written = item.ToICalendar();
    office::CalendarItem again;
    again.Parse(written);
    return 0;
}
