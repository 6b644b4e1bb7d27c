/*
 * Holds the one selection, created empty on the first call.
 */
#include "foundation/prices/Leistungsfilter.h"

TLeistungsfilter& Leistungsfilter()
{
    static TLeistungsfilter filter;
    return filter;
}
