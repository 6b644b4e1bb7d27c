// Stored cipher texts (ini passwords, SMS credentials) as the encryptor reads them back.
#include "foundation/sms/UnitSignature.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TZPCrypt crypt(nullptr, QStringLiteral("geheim"));
    try {
        crypt.DecryptString(fuzz::text(data, size));
    } catch (const std::exception&) {
        // a refused cipher text is an answer; only a crash is a finding
    }
    return 0;
}
