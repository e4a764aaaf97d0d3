#pragma once
// The instruction set the pixel row loops use, chosen once at start-up from what the processor
// offers: SSE2 is the baseline of every x86-64 machine, AVX2 (with FMA) is used where present, and
// AVX-512 (with byte shuffles, byte dot products and byte permutes, and BMI2) above it. Every level
// draws the same pixels; tests lower the level to hold each path against the scalar rules.
#include <cstdint>
#include <string>

namespace platform
{
enum class SimdLevel : int32_t
{
    Scalar,
    Sse2,
    Avx2,
    Avx512
};

// The best level this machine and this build offer.
SimdLevel MachineSimdLevel();
// The level the row loops use now.
SimdLevel ActiveSimdLevel();
// Uses `level`, at most the machine's; returns the level now active.
SimdLevel SetSimdLevel(SimdLevel level);

// The name of a level as SUNNY_SIMD spells it ("scalar", "sse2", "avx2", "avx512").
const char* SimdLevelName(SimdLevel level);
// Uses the level that the environment variable SUNNY_SIMD names ("sse2", "avx2" or "avx512"), so
// that each level can be measured on one machine; without the variable the machine's best stays.
// False, with `error` saying why and the level unchanged, for a name it does not know or a level
// this processor lacks.
bool ApplySimdLevelFromEnvironment(std::string* error);
} // namespace platform
