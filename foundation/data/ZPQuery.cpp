#include "foundation/data/ZPQuery.h"

void ClearQueryParams(fb::FibQuery* Query)
{
    if (Query) Query->Params().ClearValues();
}

bool IsQueryEmpty(fb::FibQuery* Query)
{
    return Query && Query->Open() && Query->Eof();
}
