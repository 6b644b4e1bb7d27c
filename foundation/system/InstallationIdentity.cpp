/*
 * Reads the two identity texts from the machine registry and gives empty ones when the key cannot
 * be opened.
 */
#include "foundation/system/InstallationIdentity.h"

#include "platform/registry/Registry.h"

#include <exception>

TInstallationIdentity InstallationIdentity()
{
    TInstallationIdentity identity;
    try {
        Registry reg(RegistryRoot::LocalMachine);
        if (!reg.OpenKeyReadOnly("\\SOFTWARE\\Ruvexa")) return identity;
        const auto text = [&reg](const char* name) {
            // A value stored as an integer is turned into its decimal text, so callers need not
            // know how it was stored.
            if (reg.GetDataType(name) == Registry::DataType::Integer)
                return QString::number(reg.ReadInteger(name));
            return QString::fromStdString(reg.ReadString(name)).trimmed();
        };
        identity.Firma = text("Firma");
        identity.Installationsnummer = text("Installationsnummer");
    } catch (const std::exception&) {
        // An unreadable registry file identifies nobody: the callers then send empty texts.
        return {};
    }
    return identity;
}
