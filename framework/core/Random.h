#pragma once
// The program's one random generator: the standard 624-word Mersenne twister (MT19937), each draw
// masked to 31 bits, and the integer and float draws that scripts and game code use. The global
// generator is built on first use, seeded with 4357, so the first draw of the process is the
// first draw of that sequence whatever the order of static initialisation.
#include <cstdint>

class MersenneTwister
{
  public:
    static constexpr uint32_t kDefaultSeed = 4357;

    explicit MersenneTwister(uint32_t seed = kDefaultSeed) { Seed(seed); }

    // Seed 0 means the default seed.
    void Seed(uint32_t seed);
    // One tempered word with its top bit cleared.
    uint32_t Next();

  private:
    void Regenerate();

    uint32_t mState[624];
    int mIndex = 624;
};

MersenneTwister& GetRandomGenerator();

void SeedRandom(uint32_t seed);
uint32_t NextRandom();
// A draw modulo n; 0 without drawing when n is 0.
uint32_t RandomBelow(uint32_t n);
// 0 .. n-1; 0 without drawing when n is 0 or negative.
int RandomIntBelow(int n);
int RandomInt(int n);
// low .. high-1; low without drawing when high is not above low.
int RandomIntRange(int low, int high);
// x * draw / 2147483647 (both ends reachable), computed in extended precision.
float RandomUnit(float x);
// x itself when x is exactly 0 (no draw), else RandomUnit(x).
float RandomFloat(double x);
// a + RandomUnit(b - a); a itself, without drawing, when b - a is exactly 0.
float RandomFloatRange(float a, float b);
