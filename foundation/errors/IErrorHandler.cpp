/*
 * Stores one process-wide handler pointer without owning it; setting another deletes nothing.
 */
#include "foundation/errors/IErrorHandler.h"

namespace {

IErrorHandler*& globalHandler()
{
    static IErrorHandler* handler = nullptr;
    return handler;
}

} // namespace

IErrorHandler* GlobalErrorHandler()
{
    return globalHandler();
}

void SetGlobalErrorHandler(IErrorHandler* handler)
{
    globalHandler() = handler;
}
