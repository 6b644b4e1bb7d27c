/*
 * Holds one process-wide reader callback; while none is registered, or an empty one is,
 * VorlageWirdGeneriert answers false.
 */
#include "customers/objectwindow/ObjektTabSeams.h"

namespace {
std::function<bool()>& vorlageReader()
{
    static std::function<bool()> reader;
    return reader;
}
} // namespace

void SetVorlageGenerierungReader(std::function<bool()> Reader)
{
    vorlageReader() = std::move(Reader);
}

bool VorlageWirdGeneriert()
{
    const auto& reader = vorlageReader();
    return reader && reader();
}
