// The frame of the library: per-thread result buffers, loading and unloading, version and federal state.

#include "serverfunctions/UdfSupport.h"

#include "platform/registry/Registry.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t BufferStep = 4096;

// One per calling thread, created on its first thread result.
struct TThreadLocalVariables
{
    char* text = nullptr;
    std::size_t capacity = 0;
    RVTimestamp date{};
};

pthread_key_t g_slot;
bool g_slotAllocated = false;

void freeThreadVariables(void* p)
{
    auto* vars = static_cast<TThreadLocalVariables*>(p);
    if (!vars) return;
    std::free(vars->text);
    std::free(vars);
}

// Loading: the slot for the per-thread objects, with a destructor that frees them when a thread ends.
// (The C run time's allocator is safe for concurrent use, so nothing has to be switched on for the
// server's threads.)
__attribute__((constructor)) void loadLibrary()
{
    if (pthread_key_create(&g_slot, freeThreadVariables) == 0) {
        g_slotAllocated = true;
    } else {
        // The loader cannot be told to fail; the message goes to the server's log, and thread results
        // fall back to constant empty values.
        std::fputs("FREEUDFLIB: Error instantiating TLS\n", stderr);
    }
}

// Unloading: the unloading thread's object is freed and the slot released, so that no thread that ends
// later calls into the unloaded code.
__attribute__((destructor)) void unloadLibrary()
{
    if (!g_slotAllocated) return;
    freeThreadVariables(pthread_getspecific(g_slot));
    pthread_setspecific(g_slot, nullptr);
    pthread_key_delete(g_slot);
    g_slotAllocated = false;
}

TThreadLocalVariables* threadVariables()
{
    if (!g_slotAllocated) return nullptr;
    auto* vars = static_cast<TThreadLocalVariables*>(pthread_getspecific(g_slot));
    if (vars) return vars;
    vars = static_cast<TThreadLocalVariables*>(std::calloc(1, sizeof(TThreadLocalVariables)));
    if (!vars) return nullptr;
    vars->text = static_cast<char*>(std::calloc(1, BufferStep));
    vars->capacity = vars->text ? BufferStep : 0;
    if (pthread_setspecific(g_slot, vars) != 0) {
        freeThreadVariables(vars);
        return nullptr;
    }
    return vars;
}

// The cached federal-state code; -1 while not read. One whole int, written with the same value by
// whichever thread reads it first.
std::atomic<int> g_land{-1};

// Federal-state code -> price mask.
constexpr int PreisMasken[] = {165, 164, 132, 260, 544, 132, 10, 17, 72, 123, 420};

// A whole decimal number: digits only, at least one, value within int.
bool parseWhole(std::string_view text, long long& value)
{
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= INT32_MAX;
}

} // namespace

namespace rvudf {

const char* threadText(std::string_view text)
{
    TThreadLocalVariables* vars = threadVariables();
    if (!vars) return "";
    const std::size_t needed = text.size() + 1;
    if (vars->capacity < needed || vars->capacity > needed + BufferStep) {
        const std::size_t capacity = (needed + BufferStep - 1) / BufferStep * BufferStep;
        char* buffer = static_cast<char*>(std::malloc(capacity));
        if (!buffer) return "";
        std::free(vars->text);
        vars->text = buffer;
        vars->capacity = capacity;
    }
    if (!text.empty()) std::memcpy(vars->text, text.data(), text.size());
    vars->text[text.size()] = '\0';
    return vars->text;
}

const RVTimestamp* threadDate(const RVTimestamp& value)
{
    TThreadLocalVariables* vars = threadVariables();
    if (!vars) {
        static const RVTimestamp none = noDate();
        return &none;
    }
    vars->date = value;
    return &vars->date;
}

std::size_t threadTextCapacity()
{
    if (!g_slotAllocated) return 0;
    auto* vars = static_cast<TThreadLocalVariables*>(pthread_getspecific(g_slot));
    return vars ? vars->capacity : 0;
}

void resetLandCache()
{
    g_land.store(-1);
}

} // namespace rvudf

extern "C" {

int GetUDFVers(void)
{
    return RVUDF_VERSION;
}

int GetReleaseNr(const char* Version)
{
    const std::string_view text = rvudf::textArg(Version, 256);
    const std::size_t dot1 = text.find('.');
    if (dot1 == std::string_view::npos) return 0;
    const std::size_t dot2 = text.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos) return 0;
    long long a, b, c;
    if (!parseWhole(text.substr(0, dot1), a) || !parseWhole(text.substr(dot1 + 1, dot2 - dot1 - 1), b) ||
        !parseWhole(text.substr(dot2 + 1), c))
        return 0;
    const long long release = a * 1000000 + b * 1000 + c;
    return release <= INT32_MAX ? static_cast<int>(release) : 0;
}

int GetLand(void)
{
    const int cached = g_land.load(std::memory_order_relaxed);
    if (cached >= 0) return cached;
    try {
        const std::string value =
            Registry::readString(RegistryRoot::CurrentUser, "SOFTWARE\\Ruvexa\\Version\\2.0\\", "Land", "");
        // a negative or unreadable value is read again next time
        long long code;
        if (parseWhole(rvudf::trimmed(value), code)) {
            g_land.store(static_cast<int>(code), std::memory_order_relaxed);
            return static_cast<int>(code);
        }
    } catch (...) {
        // no exception may reach the server: an unreadable registry counts as no value
    }
    return 9;
}

int GetPreisMask(void)
{
    const int land = GetLand();
    if (land < 0 || land >= int(sizeof PreisMasken / sizeof PreisMasken[0])) return RVUDF_KEINE_PREISMASKE;
    return PreisMasken[land];
}

} // extern "C"
