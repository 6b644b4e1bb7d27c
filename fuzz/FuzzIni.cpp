// Ini files as the program reads them.
#include "fuzz/FuzzInput.h"
#include "platform/ini/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const IniDocument doc = IniDocument::fromText(fuzz::bytes(data, size));
        for (const std::string& section : doc.ReadSections())
            for (const std::string& key : doc.ReadSection(section)) {
                doc.ReadString(section, key, "");
                doc.ReadInteger(section, key, 0);
                doc.ReadBool(section, key, false);
            }
    } catch (const IniError&) {
    }
    return 0;
}
