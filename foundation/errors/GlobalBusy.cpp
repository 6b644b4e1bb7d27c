/*
 * Keeps one process-wide switch, initially off; nested calls are not counted.
 */
#include "foundation/errors/GlobalBusy.h"

namespace {

bool& busy()
{
    static bool on = false;
    return on;
}

} // namespace

void SetGlobalBusy(bool on)
{
    busy() = on;
}

bool IsGlobalBusy()
{
    return busy();
}
