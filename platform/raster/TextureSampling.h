#pragma once
// Bilinear texture sampling of the software rasterizer: clamped addressing, texel centres at
// (i + 0.5) / n, 8-bit sub-texel weights, each channel round(sum of texel x weight / 65536).
// A span of samples along a line through texel space is the rasterizer's inner loop: the texture
// edges are tested once per span, and the samples whose four texels lie inside the texture are
// taken several at a time.
#include "platform/device/SoftwareSurface.h"

#include <cstdint>

namespace platform
{
// Bilinear sample at texel coordinates in 1/256 texel (texel i's centre at i * 256), clamped.
uint32_t SampleFixed(const Surface& s, int64_t fx, int64_t fy);

// Bilinear sample with clamped addressing at texture coordinates (u, v); a coordinate that is
// not a number samples at 0.
uint32_t SampleTexture(const Surface& s, float u, float v);

// A line through texel space: the start and the step per pixel, in 1/256 texel with 16 more
// bits below. Sample i is SampleFixed at ((u + i du + 32768) >> 16, (v + i dv + 32768) >> 16).
struct TexelLine
{
    int64_t u = 0, v = 0, du = 0, dv = 0;
};

// n samples along the line into out.
void SampleSpan(const Surface& s, const TexelLine& line, int32_t n, uint32_t* out);
// The same samples one at a time: the reference the tests hold SampleSpan against.
void SampleSpanScalar(const Surface& s, const TexelLine& line, int32_t n, uint32_t* out);

// The samples i in [*first, *last) of a span of n whose four texels all lie inside a texture of
// w x h texels (no clamping needed there).
void InteriorSamples(const TexelLine& line, int32_t n, int32_t w, int32_t h, int32_t* first, int32_t* last);
} // namespace platform
