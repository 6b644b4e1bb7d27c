#include "platform/core/ProcessTimeZone.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

void UseProcessTimeZone()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The same zone as without TZ: the system's /etc/localtime (UTC where there is none).
        if (!std::getenv("TZ")) ::setenv("TZ", ":/etc/localtime", 0);
        ::tzset();
    });
}
