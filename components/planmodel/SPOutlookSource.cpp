/*
 * Switches an Outlook source on and off and chooses which kind of source a form gets. Activation
 * empties the list and refills it through the virtual ReadCalendar, all inside one update bracket.
 * CreateOutlookSource looks at the registered creator on each call, so a later registration leaves
 * existing sources as they are.
 */
#include "components/planmodel/SPOutlookSource.h"

namespace {

[[noreturn]] void noOutlook()
{
    throw ESPOutlookError(QStringLiteral("Outlook cannot be reached on this system"));
}

TSPOutlookSourceCreator& registeredSource()
{
    static TSPOutlookSourceCreator creator;
    return creator;
}

} // namespace

void TSPOutlookSource::SetActive(bool Value)
{
    if (!Value) {
        m_active = false;
        ClearItems();
        return;
    }
    BeginUpdate();
    try {
        ClearItems();
        // The default flag wins: with two calendars listed and the flag set, only
        // ReadCalendar(nullptr) runs.
        if (m_calendars.isEmpty() || m_useDefault)
            ReadCalendar(nullptr);
        else
            for (const TSPOutlookCalendar& calendar : m_calendars)
                ReadCalendar(&calendar);
    } catch (...) {
        // Emptied before the bracket closes, so views never draw a half-read list.
        ClearItems();
        m_active = false;
        EndUpdate();
        throw;
    }
    // Set before EndUpdate, whose signal may lead a slot to ask Active().
    m_active = true;
    EndUpdate();
}

QList<TSPOutlookFolder> TSPNoOutlookSource::Folders()
{
    noOutlook();
}

void TSPNoOutlookSource::ShowItem(TSPOutlookItem*)
{
    noOutlook();
}

void TSPNoOutlookSource::ReadCalendar(const TSPOutlookCalendar*)
{
    noOutlook();
}

void RegisterOutlookSource(TSPOutlookSourceCreator Creator)
{
    registeredSource() = std::move(Creator);
}

TSPOutlookSource* CreateOutlookSource(QObject* parent)
{
    if (const TSPOutlookSourceCreator& creator = registeredSource()) return creator(parent);
    return new TSPNoOutlookSource(parent);
}
