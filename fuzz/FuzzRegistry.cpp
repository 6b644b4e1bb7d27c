// The registry's files as another program (or a hand) may have left them.
#include "fuzz/FuzzInput.h"
#include "platform/registry/Registry.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        const std::string f =
            std::filesystem::temp_directory_path() / ("ruvexa-fuzz-registry-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        Registry::setRootFolder(RegistryRoot::CurrentUser, f);
        return f;
    }();
    {
        std::ofstream out(folder + "/HKEY_CURRENT_USER.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        Registry reg(RegistryRoot::CurrentUser);
        for (const char* key : {"", "A", "SOFTWARE", "SOFTWARE\\Ruvexa"}) {
            if (!reg.OpenKeyReadOnly(std::string("\\") + key)) continue;
            for (const std::string& name : reg.GetKeyNames())
                reg.KeyExists(name);
            for (const std::string& name : reg.GetValueNames()) {
                reg.ReadString(name);
                reg.ValueExists(name);
            }
        }
    } catch (const RegistryError&) {
    }
    return 0;
}
