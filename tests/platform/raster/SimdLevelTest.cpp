// SUNNY_SIMD chooses the instruction set of the row loops; a name it does not know, or a level the
// processor lacks, is refused with a message and leaves the level as it was.
#include "platform/raster/SimdLevel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using platform::SimdLevel;

namespace
{
// Sets SUNNY_SIMD for one case and puts the machine's best level back afterwards.
class SimdEnvironment : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        unsetenv("SUNNY_SIMD");
        platform::SetSimdLevel(platform::MachineSimdLevel());
    }
};
} // namespace

TEST_F(SimdEnvironment, EachLevelIsTakenWhereTheProcessorHasItAndRefusedWhereItLacksIt)
{
    for (const SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512})
    {
        const std::string name = platform::SimdLevelName(level);
        SCOPED_TRACE(name);
        platform::SetSimdLevel(platform::MachineSimdLevel());
        setenv("SUNNY_SIMD", name.c_str(), 1);
        std::string error;
        if (level <= platform::MachineSimdLevel())
        {
            EXPECT_TRUE(platform::ApplySimdLevelFromEnvironment(&error)) << error;
            EXPECT_EQ(platform::ActiveSimdLevel(), level);
        }
        else
        {
            EXPECT_FALSE(platform::ApplySimdLevelFromEnvironment(&error));
            EXPECT_NE(error.find("offers at most"), std::string::npos) << error;
            EXPECT_EQ(platform::ActiveSimdLevel(), platform::MachineSimdLevel());
        }
    }
}

TEST_F(SimdEnvironment, UnknownNamesAreRefusedAndAnUnsetVariableKeepsTheLevel)
{
    platform::SetSimdLevel(SimdLevel::Sse2);
    for (const char* bad : {"scalar", "AVX2", "avx", "sse4", " sse2"})
    {
        SCOPED_TRACE(bad);
        setenv("SUNNY_SIMD", bad, 1);
        std::string error;
        EXPECT_FALSE(platform::ApplySimdLevelFromEnvironment(&error));
        EXPECT_NE(error.find("must be sse2, avx2 or avx512"), std::string::npos) << error;
        EXPECT_EQ(platform::ActiveSimdLevel(), SimdLevel::Sse2);
    }
    unsetenv("SUNNY_SIMD");
    std::string error;
    EXPECT_TRUE(platform::ApplySimdLevelFromEnvironment(&error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(platform::ActiveSimdLevel(), SimdLevel::Sse2);
}
