// Filter texts of data sets (typed in the filter dialog or stored with a list).
#include "fuzz/FuzzInput.h"
#include "platform/data/DataTypes.h"
#include "platform/data/FilterExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        data::FilterExpression::Parse(fuzz::text(data, size));
    } catch (const data::EDatabaseError&) {
    }
    return 0;
}
