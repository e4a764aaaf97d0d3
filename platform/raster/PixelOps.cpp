/*
 * Implements the blend unit and the row loops of the software device. BlendPixel builds each
 * colour channel from Factor and Combine, and the alpha channel from the same settings or from the
 * separate alpha ones. The public row loops pass straight to the table that ActiveRowLoops
 * returns, while the scalar twins apply OverPixel and ModulateARGB one pixel at a time. FillRow
 * and CopyRow are written here directly; CopyRow takes an SSE2 vector loop for long rows that do
 * not overlap.
 */
#include "platform/raster/PixelOps.h"

#include "platform/raster/RowLoops.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform
{
namespace
{
// Weight of one channel in 0..255 from the pixel's own source and destination values; an unknown
// blend constant weighs 0, as BLEND_ZERO does.
uint32_t Factor(uint32_t blend, uint32_t sc, uint32_t sa, uint32_t dc, uint32_t da)
{
    switch (blend)
    {
    case BLEND_ZERO:
        return 0;
    case BLEND_ONE:
        return 255;
    case BLEND_SRCCOLOR:
        return sc;
    case BLEND_INVSRCCOLOR:
        return 255 - sc;
    case BLEND_SRCALPHA:
        return sa;
    case BLEND_INVSRCALPHA:
        return 255 - sa;
    case BLEND_DESTALPHA:
        return da;
    case BLEND_INVDESTALPHA:
        return 255 - da;
    case BLEND_DESTCOLOR:
        return dc;
    case BLEND_INVDESTCOLOR:
        return 255 - dc;
    default:
        return 0;
    }
}

// Weights both sides with Mul255, then applies the operation. MIN and MAX compare the unweighted s
// and d and ignore the factors; an unknown operation adds.
uint32_t Combine(uint32_t op, uint32_t s, uint32_t d, uint32_t fs, uint32_t fd)
{
    const int32_t x = static_cast<int32_t>(Mul255(s, fs));
    const int32_t y = static_cast<int32_t>(Mul255(d, fd));
    int32_t r;
    switch (op)
    {
    case BLENDOP_SUBTRACT:
        r = x - y;
        break;
    case BLENDOP_REVSUBTRACT:
        r = y - x;
        break;
    case BLENDOP_MIN:
        r = static_cast<int32_t>(s < d ? s : d);
        break;
    case BLENDOP_MAX:
        r = static_cast<int32_t>(s > d ? s : d);
        break;
    default:
        r = x + y;
        break;
    }
    // Clamps to one channel: SUBTRACT with x = 40 and y = 100 gives -60, stored as 0.
    return static_cast<uint32_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}
} // namespace

uint32_t BlendPixel(const BlendState& bs, uint32_t s, uint32_t d)
{
    // With blending off, the source replaces the destination as it is.
    if (!bs.enable)
        return s;
    const uint32_t sa = s >> 24, da = d >> 24;
    uint32_t out = 0;
    // Shifts 0, 8 and 16 cover blue, green and red; alpha is handled after the loop.
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        out |= Combine(bs.op, sc, dc, Factor(bs.src, sc, sa, dc, da), Factor(bs.dst, sc, sa, dc, da))
               << shift;
    }
    // Without separate alpha, the alpha channel uses the colour operation and factors.
    const uint32_t opA = bs.separateAlpha ? bs.opAlpha : bs.op;
    const uint32_t srcA = bs.separateAlpha ? bs.srcAlpha : bs.src;
    const uint32_t dstA = bs.separateAlpha ? bs.dstAlpha : bs.dst;
    // The colour arguments of Factor are the alphas here, so SRCCOLOR applied to alpha yields sa.
    out |= Combine(opA, sa, da, Factor(srcA, sa, sa, da, da), Factor(dstA, sa, sa, da, da)) << 24;
    return out;
}

void FillRow(uint32_t* dst, int32_t n, uint32_t color)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = color;
}

void CopyRow(uint32_t* dst, const uint32_t* src, int32_t n)
{
#if defined(__SSE2__)
    // Rows that do not overlap by a plain vector loop: the library's copy takes "rep movsb" for
    // rows of a few KiB, which some processors (AMD Zen 4) run a tenth slower than this, and a full
    // screen copies 768 of them.
    const auto to = reinterpret_cast<uintptr_t>(dst), from = reinterpret_cast<uintptr_t>(src);
    const uintptr_t bytes = static_cast<uintptr_t>(n) * 4;
    // Only rows of at least 64 pixels whose byte ranges are disjoint take the vector loop. Shorter
    // or overlapping rows fall through to memmove, which copies overlap correctly.
    if (n >= 64 && (to + bytes <= from || from + bytes <= to))
    {
        int32_t i = 0;
        // 16 pixels (64 bytes) a step: four unaligned loads, then four stores.
        for (; i + 16 <= n; i += 16)
        {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), c);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 12), d);
        }
        // The tail of fewer than 16 pixels (n = 100 leaves 4). memcpy is enough because the ranges
        // were checked to be disjoint.
        std::memcpy(dst + i, src + i, static_cast<size_t>(n - i) * 4);
        return;
    }
#endif
    // A count of zero or less copies nothing.
    if (n > 0)
        std::memmove(dst, src, static_cast<size_t>(n) * 4);
}

void OverRowScalar(uint32_t* dst, const uint32_t* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = OverPixel(src[i], dst[i]);
}

void OverRowsScalar(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n,
                    int32_t rows)
{
    // The pitches count pixels, not bytes, because they step uint32_t pointers.
    for (int32_t y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch)
        OverRowScalar(dst, src, n);
}

void OverRowModulatedScalar(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = OverPixel(ModulateARGB(src[i], color), dst[i]);
}

void MultiplyRowScalar(uint32_t* px, const uint32_t* by, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        px[i] = ModulateARGB(px[i], by[i]);
}

void OverRowSolidScalar(uint32_t* dst, int32_t n, uint32_t color)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = OverPixel(color, dst[i]);
}

void ModulateRowScalar(uint32_t* px, int32_t n, uint32_t color)
{
    for (int32_t i = 0; i < n; ++i)
        px[i] = ModulateARGB(px[i], color);
}

// Each row loop runs the loop of the active instruction set.
void OverRow(uint32_t* dst, const uint32_t* src, int32_t n)
{
    // The table is fetched again on every call. A loop over many rows can fetch it once and call
    // its members, as DrawQuad does.
    ActiveRowLoops().overRow(dst, src, n);
}

void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color)
{
    ActiveRowLoops().overRowModulated(dst, src, n, color);
}

void OverRowSolid(uint32_t* dst, int32_t n, uint32_t color)
{
    ActiveRowLoops().overRowSolid(dst, n, color);
}

void ModulateRow(uint32_t* px, int32_t n, uint32_t color)
{
    ActiveRowLoops().modulateRow(px, n, color);
}

void MultiplyRow(uint32_t* px, const uint32_t* by, int32_t n)
{
    ActiveRowLoops().multiplyRow(px, by, n);
}
} // namespace platform
