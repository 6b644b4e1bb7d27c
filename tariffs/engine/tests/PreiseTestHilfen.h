#pragma once

#include "platform/core/Currency.h"

#include <ostream>

// Failed comparisons of amounts print them as amounts.
inline void PrintTo(const Currency& value, std::ostream* os)
{
    *os << value.format(4, Currency::Symbol::None, Currency::Grouping::None).toStdString();
}
