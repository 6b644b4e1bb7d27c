/*
 * Makes the startup modules and the update window creatable by class name, so it must run before
 * they are requested.
 */
#include "admin/updates/UpdateClasses.h"

#include "admin/updates/DatenCheckUpdates.h"
#include "admin/updates/DatenRuvexaLiveUpdate.h"
#include "admin/updates/DatenStartTaskServer.h"
#include "admin/updates/FormUpdateLaden.h"

void RegisterUpdateClasses()
{
    RegisterCheckUpdatesModule();
    RegisterStartTaskServerModule();
    RegisterRuvexaLiveUpdateModule();
    RegisterTFOUpdateLaden();
}
