// Beep: a replaced sound hears every beep with its pitch and length; the bell itself needs no window.
#include "platform/shell/Beep.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

TEST(Beep, AReplacedSoundHearsEachBeepAndTheBellComesBack)
{
    std::vector<std::pair<int, int>> gehoert;
    SetBeepFunction([&](int frequenz, int ms) { gehoert.emplace_back(frequenz, ms); });
    Beep(1500, 100);
    Beep(2000, 100);
    EXPECT_EQ(gehoert, (std::vector<std::pair<int, int>>{{1500, 100}, {2000, 100}}));
    SetBeepFunction(nullptr);
    Beep(440, 1);
    EXPECT_EQ(gehoert.size(), 2u);
}
