/*
 * Keeps one filter shared by all callers, created on first use.
 */
#include "foundation/Leistungsfilter.h"

TLeistungsfilter& Leistungsfilter()
{
    static TLeistungsfilter filter;
    return filter;
}
