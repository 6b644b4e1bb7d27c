#pragma once
// Amounts in tests are written as the program shows them ("12,50").
#include "platform/core/Currency.h"

#include <QString>

inline Currency amount(const char* text)
{
    return Currency::parse(QString::fromLatin1(text));
}
