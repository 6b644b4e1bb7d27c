/*
 * Holds three replaceable callbacks and one flag as process-wide state, so that text routines can
 * ask for values without depending on the layers that own them. Each callback setter moves the
 * given function into a function-local static, and the matching read function runs it anew on
 * every call, with nothing cached. An unset callback is caught before the call.
 */
#include "foundation/texts/ProgramValues.h"

#include "foundation/texts/TextHelpers.h"

#include <utility>

namespace {

OptionTextReader& optionReader()
{
    // Built on first use, so a reader can be set even during another file's static initialisation.
    static OptionTextReader reader;
    return reader;
}

std::function<int()>& federalStateReader()
{
    static std::function<int()> reader;
    return reader;
}

std::function<QString()>& documentFolderReader()
{
    static std::function<QString()> reader;
    return reader;
}

} // namespace

void SetOptionTextReader(OptionTextReader reader)
{
    optionReader() = std::move(reader);
}

QString ReadOptionText(int number)
{
    const OptionTextReader& reader = optionReader();
    return reader ? reader(number) : QString();
}

int ReadOptionInt(int number)
{
    int value = 0;
    // The success flag decides, so whatever a failed conversion leaves in value is not returned.
    return TryTextToInt(ReadOptionText(number), value) ? value : 0;
}

void SetFederalStateReader(std::function<int()> reader)
{
    federalStateReader() = std::move(reader);
}

int ReadFederalState()
{
    const auto& reader = federalStateReader();
    return reader ? reader() : 0;
}

void SetDocumentFolderReader(std::function<QString()> reader)
{
    documentFolderReader() = std::move(reader);
}

QString ReadDocumentFolder()
{
    const auto& reader = documentFolderReader();
    return reader ? reader() : QString();
}

namespace {
bool g_maintenanceMode = false;
}

bool MaintenanceMode()
{
    return g_maintenanceMode;
}

void SetMaintenanceMode(bool on)
{
    g_maintenanceMode = on;
}
