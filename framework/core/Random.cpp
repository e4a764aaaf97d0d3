/*
 * Random.cpp drives one MT19937 generator. Seed fills the 624-word state, Regenerate refills it in
 * place every 624 draws, and Next tempers one word at a time. The free functions all draw from the
 * single static generator and map its 31-bit words onto integer and float ranges.
 */
#include "framework/core/Random.h"

void MersenneTwister::Seed(uint32_t seed)
{
    mState[0] = seed != 0 ? seed : kDefaultSeed;
    for (uint32_t i = 1; i < 624; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + i;
    // An index of 624 makes the first Next after seeding call Regenerate.
    mIndex = 624;
}

void MersenneTwister::Regenerate()
{
    for (int k = 0; k < 624; ++k)
    {
        // The indices wrap modulo 624, so the last words mix with words already refilled in this
        // pass.
        const uint32_t y = (mState[k] & 0x80000000u) | (mState[(k + 1) % 624] & 0x7FFFFFFFu);
        mState[k] = mState[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908B0DFu : 0u);
    }
    mIndex = 0;
}

uint32_t MersenneTwister::Next()
{
    if (mIndex >= 624)
        Regenerate();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y & 0x7FFFFFFFu;
}

MersenneTwister& GetRandomGenerator()
{
    static MersenneTwister generator(MersenneTwister::kDefaultSeed);
    return generator;
}

void SeedRandom(uint32_t seed)
{
    GetRandomGenerator().Seed(seed);
}

uint32_t NextRandom()
{
    return GetRandomGenerator().Next();
}

uint32_t RandomBelow(uint32_t n)
{
    return n == 0 ? 0 : NextRandom() % n;
}

int RandomIntBelow(int n)
{
    return n <= 0 ? 0 : static_cast<int>(RandomBelow(static_cast<uint32_t>(n)));
}

int RandomInt(int n)
{
    return RandomIntBelow(n);
}

int RandomIntRange(int low, int high)
{
    if (high <= low)
        return low;
    // The span may exceed INT_MAX (low negative, high positive): work in unsigned arithmetic.
    const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
    // low -5, high 3: span is 8, and a draw of 7 gives the unsigned sum 2, which casts back to 2.
    return static_cast<int>(static_cast<uint32_t>(low) + RandomBelow(span));
}

float RandomUnit(float x)
{
    // The largest draw is 2147483647, which yields exactly x; a draw of 0 yields 0.
    return static_cast<float>(static_cast<long double>(x) * NextRandom() / 2147483647.0L);
}

float RandomFloat(double x)
{
    if (x == 0.0)
        return static_cast<float>(x);
    return RandomUnit(static_cast<float>(x));
}

float RandomFloatRange(float a, float b)
{
    const float d = b - a;
    if (d == 0.0f)
        return a + d;
    return a + RandomUnit(d);
}
