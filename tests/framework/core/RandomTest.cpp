/*
 * Tests the process-wide random generator. Its draws match std::mt19937 outputs with the top bit
 * cleared, both before any seeding and after reseeding, and seed 0 behaves as 4357. The range
 * helpers stay within their bounds. Degenerate arguments return a fixed value without consuming a
 * draw.
 */
#include "framework/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>

// The process's first draw, before anyone seeds, is the first draw of the sequence seeded 4357.
// Checked in a fresh child process so that the order of the other tests does not matter.
TEST(RandomTest, FirstDrawOfTheProcessUsesTheDefaultSeed)
{
    // The threadsafe style runs the death-test body in a freshly started child, so its generator
    // has never been seeded or drawn from.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::mt19937 reference(4357);
    // Masking to 31 bits matches NextRandom's results, which are never negative as an int.
    const uint32_t expected = reference() & 0x7FFFFFFFu;
    EXPECT_EXIT(std::exit(NextRandom() == expected ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(RandomTest, DrawsFollowTheStandardGeneratorBeforeAndAfterReseeding)
{
    for (const uint32_t seed : {4357u, 0u, 1u, 123456789u, 0xFFFFFFFFu})
    {
        SeedRandom(seed);
        // A seed of 0 is expected to behave like 4357.
        std::mt19937 reference(seed == 0 ? 4357 : seed);
        for (int i = 0; i < 2000; ++i) // past several regenerations
        {
            const uint32_t draw = NextRandom();
            ASSERT_EQ(draw, reference() & 0x7FFFFFFFu) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(RandomTest, DrawsNeverLeaveTheirRanges)
{
    SeedRandom(99);
    for (int i = 0; i < 2000; ++i)
    {
        const int below = RandomIntBelow(7);
        EXPECT_TRUE(below >= 0 && below < 7);
        const int range = RandomIntRange(-3, 4);
        EXPECT_TRUE(range >= -3 && range < 4);
        const int wide = RandomIntRange(INT_MIN, INT_MAX);
        // The span from INT_MIN to INT_MAX does not fit in an int, yet results stay below the
        // exclusive upper bound.
        EXPECT_LT(wide, INT_MAX);
        // A negative bound gives values in [bound, 0].
        const float f = RandomFloat(-2.0);
        EXPECT_TRUE(f >= -2.0f && f <= 0.0f);
        const float r = RandomFloatRange(1.0f, 1.5f);
        EXPECT_TRUE(r >= 1.0f && r <= 1.5f);
    }
}

TEST(RandomTest, DegenerateArgumentsDoNotDraw)
{
    SeedRandom(7);
    // A second generator with the same seed predicts the next draw, provided none of the calls
    // below draws.
    MersenneTwister reference(7);
    struct Case
    {
        int got, expected;
    };
    // All cases run in the array initializer, before any check. Zero, negative and empty ranges
    // give 0 or the lower bound, and the reversed range (9,2) gives its first bound.
    const Case cases[] = {
        {RandomInt(0), 0},        {RandomIntBelow(0), 0},     {RandomIntBelow(-5), 0},
        {RandomInt(INT_MIN), 0},  {RandomIntRange(5, 5), 5},  {RandomIntRange(9, 2), 9},
        {int(RandomBelow(0)), 0}, {int(RandomFloat(0.0)), 0}, {int(RandomFloatRange(3.0f, 3.0f)), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
    EXPECT_EQ(NextRandom(), reference.Next()); // nothing above consumed a draw
    EXPECT_TRUE(std::isnan(RandomFloat(std::nan(""))));
}
