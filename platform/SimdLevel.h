#pragma once
// The instruction set the pixel row loops use, chosen once at start-up from what the processor
// offers: SSE2 is the baseline of every x86-64 machine, AVX2 (with FMA) is used where present, and
// AVX-512 (with byte shuffles, byte dot products and byte permutes, and BMI2) above it. Every level
// draws the same pixels; tests lower the level to hold each path against the scalar rules.
#include <cstdint>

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
} // namespace platform
