#pragma once
// The vector row loops behind PixelOps.h and TextureSampling.h, one namespace per instruction
// set. Nothing calls them directly: the functions there pick the active set (SimdLevel.h).
// Each loop draws exactly the pixels of the scalar rules.
#include <cstdint>

namespace platform
{
class Surface;
struct TexelLine;

#define SUNNY_ROW_LOOPS                                                                                      \
    void OverRow(uint32_t* dst, const uint32_t* src, int32_t n);                                             \
    void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color);                    \
    void OverRowSolid(uint32_t* dst, int32_t n, uint32_t color);                                             \
    void ModulateRow(uint32_t* px, int32_t n, uint32_t color);                                               \
    void MultiplyRow(uint32_t* px, const uint32_t* by, int32_t n);                                           \
    /* Bilinear samples [first, last) of a span whose four texels all lie inside the texture, */             \
    /* several at a time; returns the first sample not taken (the rest are fewer than a step). */            \
    int32_t InteriorSamplesRun(const Surface& s, const TexelLine& line, int32_t first, int32_t last,         \
                               uint32_t* out);

namespace sse2
{
SUNNY_ROW_LOOPS
} // namespace sse2

namespace avx2
{
SUNNY_ROW_LOOPS
} // namespace avx2

#undef SUNNY_ROW_LOOPS
} // namespace platform
