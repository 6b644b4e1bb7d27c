#include "foundation/OptionAccess.h"

#include <exception>

namespace {

struct State
{
    std::function<QString(int)> reader;
    bool busy = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void SetOptionReader(std::function<QString(int Number)> reader)
{
    state().reader = std::move(reader);
}

QString ReadOption(int Number)
{
    const auto& reader = state().reader;
    if (!reader) return {};
    try {
        return reader(Number);
    } catch (const std::exception&) {
        // An option that cannot be read counts as not set: the callers treat an empty text as "off".
        return {};
    }
}

void SetGlobalBusy(bool on)
{
    state().busy = on;
}

bool IsGlobalBusy()
{
    return state().busy;
}
