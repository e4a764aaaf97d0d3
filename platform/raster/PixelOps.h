#pragma once
// Pixel arithmetic of the software device, exact and the same on every machine: 8-bit channels,
// products as round(a * b / 255), saturating sums. The row loops are the fast paths (solid fill,
// opaque copy, premultiplied "over"); each has a scalar twin built from the per-pixel rules, and
// the tests compare the two pixel for pixel.
#include "platform/device/D3DTypes.h"

#include <cstdint>

namespace platform
{
// round(a * b / 255) for a, b in 0..255, exact for every pair.
inline uint32_t Mul255(uint32_t a, uint32_t b)
{
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t PackARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Channel-wise product of two packed colours (the MODULATE of the texture stages).
inline uint32_t ModulateARGB(uint32_t x, uint32_t y)
{
    if (y == 0xFFFFFFFFu)
        return x;
    return PackARGB(Mul255(x >> 24, y >> 24), Mul255((x >> 16) & 255, (y >> 16) & 255),
                    Mul255((x >> 8) & 255, (y >> 8) & 255), Mul255(x & 255, y & 255));
}

// The blend unit's settings as the render states left them.
struct BlendState
{
    bool enable = false;
    bool separateAlpha = false;
    uint32_t op = BLENDOP_ADD, opAlpha = BLENDOP_ADD;
    uint32_t src = BLEND_ONE, dst = BLEND_ZERO, srcAlpha = BLEND_ONE, dstAlpha = BLEND_ZERO;

    bool IsPremultipliedOver() const
    {
        return enable && !separateAlpha && op == BLENDOP_ADD && src == BLEND_ONE && dst == BLEND_INVSRCALPHA;
    }
};

// The blend of one source pixel over one destination pixel by the blend settings.
uint32_t BlendPixel(const BlendState& blend, uint32_t s, uint32_t d);

// Premultiplied "over" of one pixel: s + d * (255 - sa) / 255, saturated.
inline uint32_t OverPixel(uint32_t s, uint32_t d)
{
    const uint32_t ia = 255 - (s >> 24);
    if (ia == 0)
        return s;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        uint32_t c = ((s >> shift) & 255) + Mul255((d >> shift) & 255, ia);
        out |= (c > 255 ? 255u : c) << shift;
    }
    return out;
}

// Row loops, vectorised with the instruction set in use (SimdLevel.h).
void FillRow(uint32_t* dst, int32_t n, uint32_t color);
void CopyRow(uint32_t* dst, const uint32_t* src, int32_t n);
void OverRow(uint32_t* dst, const uint32_t* src, int32_t n);
// "over" of src modulated by one colour.
void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color);
// "over" of one constant colour.
void OverRowSolid(uint32_t* dst, int32_t n, uint32_t color);

// Channel-wise products in place: every pixel times one colour, or times the pixel of `by`.
void ModulateRow(uint32_t* px, int32_t n, uint32_t color);
void MultiplyRow(uint32_t* px, const uint32_t* by, int32_t n);

// The scalar twins that the tests hold the row loops against.
void OverRowScalar(uint32_t* dst, const uint32_t* src, int32_t n);
void OverRowsScalar(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n,
                    int32_t rows);
void OverRowModulatedScalar(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color);
void OverRowSolidScalar(uint32_t* dst, int32_t n, uint32_t color);
void ModulateRowScalar(uint32_t* px, int32_t n, uint32_t color);
void MultiplyRowScalar(uint32_t* px, const uint32_t* by, int32_t n);
} // namespace platform
