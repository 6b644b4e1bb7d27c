// The registry lines of an update package: whatever the package holds, a line is written, skipped or
// ends the run with an error, and nothing else happens.
#include "foundation/errors/ERuVexaError.h"
#include "fuzz/FuzzInput.h"
#include "platform/registry/Registry.h"
#include "programs/rvliveupdate/DatenInstallUpdates.h"

#include <QByteArray>
#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = [] {
        const std::string f =
            std::filesystem::temp_directory_path() / ("ruvexa-fuzz-registry-lines-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        for (RegistryRoot root : {RegistryRoot::ClassesRoot, RegistryRoot::CurrentUser, RegistryRoot::LocalMachine,
                                  RegistryRoot::Users, RegistryRoot::CurrentConfig})
            Registry::setRootFolder(root, f);
        return true;
    }();
    (void)prepared;
    try {
        TDMInstallUpdates::ApplyRegistryText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const ERuVexaError&) {
    }
    return 0;
}
