/*
 * Checks what surrounds the individual functions: version numbers, the federal state read from the
 * registry and its cache, and the buffers in which results are handed back. The state tests point
 * the registry at a temporary folder and clear the cache before and after each test, because a
 * cached code would otherwise carry over into the next one. The buffer tests show that a returned
 * pointer belongs to the calling thread and holds its content only until that thread's next call.
 */
#include "serverfunctions/RVUdfLib.h"
#include "serverfunctions/UdfSupport.h"
#include "serverfunctions/tests/UdfTestSupport.h"

#include "platform/registry/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>

using namespace udftest;

TEST(UdfFrame, VersionOfTheFunctionSet)
{
    EXPECT_EQ(GetUDFVers(), 9);
}

TEST(UdfFrame, ReleaseNumberOfThreePartVersionsOnly)
{
    // The parts combine as major × 1000000 + middle × 1000 + last, so 4.12.7 gives 4012007. The
    // largest int, 2147483647, is still accepted, and 2148.0.0 would exceed it and gives 0. A
    // missing part, a sign or a trailing blank also gives 0.
    const struct
    {
        const char* version;
        int expected;
    } cases[] = {
        {"4.12.7", 4012007},
        {"3.8.0", 3008000},
        {"0.0.1", 1},
        {"4.12", 0},
        {"4.12.7.1", 0},
        {"4..7", 0},
        {"a.1.2", 0},
        {"1.2.x", 0},
        {"", 0},
        {"1.2.", 0},
        {"2147.483.647", 2147483647},
        {"2148.0.0", 0},
        {"-1.2.3", 0},
        {"1.2.3 ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetReleaseNr(c.version), c.expected) << c.version;
}

// Gives each test an empty registry root of its own and an empty cache, and undoes both
// afterwards. The temporary folder is a member, so it outlives TearDown and is removed only after
// the registry no longer points to it.
class LandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Registry::setRootFolder(RegistryRoot::CurrentUser, m_dir.path().toStdString());
        rvudf::resetLandCache();
    }
    void TearDown() override
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser, std::string());
        rvudf::resetLandCache();
    }
    static void writeLand(const std::string& value)
    {
        Registry reg(RegistryRoot::CurrentUser);
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Version\\2.0", true));
        reg.WriteString("Land", value);
    }
    QTemporaryDir m_dir;
};

TEST_F(LandTest, MissingValueGivesNineAndIsReadAgainEveryCall)
{
    EXPECT_EQ(GetLand(), 9);
    EXPECT_EQ(GetLand(), 9);
    writeLand("3");
    EXPECT_EQ(GetLand(), 3) << "a missing value is not cached";
}

TEST_F(LandTest, ValidCodeIsCachedForTheLifeOfTheLibrary)
{
    writeLand("3");
    EXPECT_EQ(GetLand(), 3);
    writeLand("5");
    // The new value 5 stays unseen because the valid 3 was cached; only resetLandCache makes the
    // library read again.
    EXPECT_EQ(GetLand(), 3);
}

TEST_F(LandTest, NegativeOrNonNumericValueGivesNineAndIsNotCached)
{
    for (const char* value : {"-2", "abc", ""}) {
        writeLand(value);
        EXPECT_EQ(GetLand(), 9) << value;
    }
    // 0 is a valid code and not treated as missing. Reading it also shows that none of the 9s
    // above was cached.
    writeLand("0");
    EXPECT_EQ(GetLand(), 0);
}

TEST_F(LandTest, PriceMaskOfEveryFederalState)
{
    // The index is the code of the federal state, from 0 to 10.
    const int masks[] = {165, 164, 132, 260, 544, 132, 10, 17, 72, 123, 420};
    for (int code = 0; code <= 10; ++code) {
        writeLand(std::to_string(code));
        // Without the reset the first code would stay cached and each later state would get the
        // mask of state 0.
        rvudf::resetLandCache();
        EXPECT_EQ(GetPreisMask(), masks[code]) << code;
    }
}

TEST_F(LandTest, UnknownFederalStateHasNoPriceMask)
{
    writeLand("11");
    EXPECT_EQ(GetLand(), 11);
    EXPECT_EQ(GetPreisMask(), RVUDF_KEINE_PREISMASKE);
}

TEST(UdfThreadBuffers, EachThreadKeepsItsOwnDateResult)
{
    // Makes both threads finish their calls before either reads its result. With one shared buffer
    // both would then see the same date and one expectation would fail.
    std::barrier bothComputed(2);
    std::string seen[2];
    auto work = [&](int index, RVTimestamp reference) {
        // This date stands for no earlier measurement, so the result is the reference plus 12
        // months.
        const RVTimestamp last = date(1900, 1, 1);
        const int months = 12;
        const int days = 0;
        const RVTimestamp* result = CalcMessdatum(&last, &reference, &months, &days);
        // both threads hold their result while the other one computes its own
        bothComputed.arrive_and_wait();
        seen[index] = text(result);
    };
    std::thread a(work, 0, date(2024, 6, 1));
    std::thread b(work, 1, date(2030, 2, 10));
    a.join();
    b.join();
    EXPECT_EQ(seen[0], "01.06.2025");
    EXPECT_EQ(seen[1], "10.02.2031");
}

TEST(UdfThreadBuffers, NextCallOfTheSameThreadOverwritesTheDateResult)
{
    const RVTimestamp none = date(1900, 1, 1);
    const int months = 12;
    const int days = 0;
    const RVTimestamp first = date(2024, 6, 1);
    const RVTimestamp second = date(2020, 1, 15);
    const RVTimestamp* r1 = CalcMessdatum(&none, &first, &months, &days);
    const RVTimestamp* r2 = CalcMessdatum(&none, &second, &months, &days);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(text(r1), "15.01.2021");
}

TEST(UdfThreadBuffers, TextBufferGrowsAndShrinksInSteps)
{
    // in a thread of its own, so that the buffer starts fresh
    std::thread([] {
        EXPECT_EQ(rvudf::threadTextCapacity(), 0u);
        EXPECT_STREQ(rvudf::threadText("first"), "first");
        EXPECT_EQ(rvudf::threadTextCapacity(), 4096u);
        const std::string longText(5000, 'x');
        // 5000 characters and the NUL need a second step of 4096 bytes, hence 8192. The short text
        // that follows leaves far more than 4096 bytes free, so the buffer shrinks back.
        EXPECT_EQ(std::string(rvudf::threadText(longText)), longText);
        EXPECT_EQ(rvudf::threadTextCapacity(), 8192u);
        EXPECT_STREQ(rvudf::threadText("0123456789"), "0123456789");
        EXPECT_EQ(rvudf::threadTextCapacity(), 4096u);
        // 4095 characters and their NUL fit exactly; one more needs the next step
        rvudf::threadText(std::string(4095, 'y'));
        EXPECT_EQ(rvudf::threadTextCapacity(), 4096u);
        rvudf::threadText(std::string(4096, 'y'));
        EXPECT_EQ(rvudf::threadTextCapacity(), 8192u);
        // within 4096 bytes of the text the buffer stays
        rvudf::threadText(std::string(4100, 'y'));
        // 4101 bytes are needed and 4091 stay free, less than one whole step.
        EXPECT_EQ(rvudf::threadTextCapacity(), 8192u);
    }).join();
}
