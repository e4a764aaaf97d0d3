/*
 * Blends and composites 32-bit ARGB pixels, mostly a row at a time: one general per-pixel blend
 * driven by a BlendState, plus fill, copy, over, modulate and multiply row loops. BlendPixel
 * passes each of the three colour bytes, then the alpha byte, through Factor, which picks a 0..255
 * weight from a blend mode, and Combine, which weights the two values, combines them and clamps
 * the result. When SSE2 is available at compile time, the row loops work four pixels at a time and
 * finish their last few pixels with OverPixel or ModulateARGB. Without SSE2, the same names
 * forward to the scalar loops.
 */
#include "platform/PixelOps.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform
{
namespace
{
// Maps a blend mode to a weight in 0..255. The weight comes from the source or destination channel
// (sc, dc) or alpha (sa, da); each inverse mode gives 255 minus that value, and an unknown mode
// weights by 0.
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

// Weights s by fs and d by fd through Mul255, combines them by op and clamps to a byte; an unknown
// op adds. MIN and MAX ignore both weights and compare the raw values, so s = 200, d = 100 gives
// 100 under MIN whatever the modes.
uint32_t Combine(uint32_t op, uint32_t s, uint32_t d, uint32_t fs, uint32_t fd)
{
    const int32_t x = static_cast<int32_t>(Mul255(s, fs));
    const int32_t y = static_cast<int32_t>(Mul255(d, fd));
    int32_t r;
    switch (op)
    {
    case BLENDOP_SUBTRACT:
        // Subtraction can go negative: x = 40, y = 90 gives -50, which the clamp below turns into
        // 0.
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
    // Clamping keeps each result inside its own byte, so BlendPixel can OR it into place without
    // spilling into the neighbouring channel.
    return static_cast<uint32_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}
} // namespace

uint32_t BlendPixel(const BlendState& bs, uint32_t s, uint32_t d)
{
    // A disabled state returns the source pixel unchanged, whatever the modes are.
    if (!bs.enable)
        return s;
    const uint32_t sa = s >> 24, da = d >> 24;
    uint32_t out = 0;
    // Shifts 0, 8 and 16 are the three colour bytes. Alpha, at 24, is done separately because it
    // may use its own op and factors.
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        out |= Combine(bs.op, sc, dc, Factor(bs.src, sc, sa, dc, da), Factor(bs.dst, sc, sa, dc, da))
               << shift;
    }
    // Without separateAlpha, the alpha byte reuses the colour op and factors.
    const uint32_t opA = bs.separateAlpha ? bs.opAlpha : bs.op;
    const uint32_t srcA = bs.separateAlpha ? bs.srcAlpha : bs.src;
    const uint32_t dstA = bs.separateAlpha ? bs.dstAlpha : bs.dst;
    // For the alpha byte, the alphas also stand in for the colours, so SRCCOLOR here weights by
    // the source alpha and DESTCOLOR by the destination alpha.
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
    // memmove copies overlapping rows correctly; a count of zero or less copies nothing.
    if (n > 0)
        std::memmove(dst, src, static_cast<size_t>(n) * 4);
}

void OverRowScalar(uint32_t* dst, const uint32_t* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = OverPixel(src[i], dst[i]);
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

#if defined(__SSE2__)
namespace
{
// round(x / 255) of 16-bit lanes holding products a * b of bytes.
inline __m128i Div255(__m128i x)
{
    // Rounds x / 255 to nearest for byte products. For x = 255 * 255 = 65025: adding 128 gives
    // 65153, adding 65153 >> 8 = 254 gives 65407, and >> 8 gives 255. The sums stay under 65536,
    // so the unsigned 16-bit lanes never wrap.
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha spread over its four 16-bit lanes.
inline __m128i SpreadAlpha(__m128i px16)
{
    // In 16-bit lanes a pixel fills four lanes, blue to alpha, so lane 3 of each group of four is
    // its alpha. The low shuffle covers one pixel and the high shuffle the other.
    const __m128i a = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

// Over of four source pixels (already in 8-bit lanes) onto four destination pixels.
inline __m128i Over4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi16(255);
    // Widening to 16 bits puts pixels 0 and 1 in the Lo registers and pixels 2 and 3 in the Hi
    // ones, so the byte products have room.
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i iaLo = _mm_sub_epi16(ff, SpreadAlpha(sLo));
    const __m128i iaHi = _mm_sub_epi16(ff, SpreadAlpha(sHi));
    const __m128i rLo = Div255(_mm_mullo_epi16(dLo, iaLo));
    const __m128i rHi = Div255(_mm_mullo_epi16(dHi, iaHi));
    // Each destination channel is scaled by 255 minus the source alpha, and the source channel is
    // added unscaled. The saturating add caps a channel at 255.
    return _mm_adds_epu8(s, _mm_packus_epi16(rLo, rHi));
}

inline __m128i Modulate4(__m128i s, __m128i c16)
{
    const __m128i zero = _mm_setzero_si128();
    // c16 holds the colour's four channels twice, once per pixel, so the same register serves both
    // halves. Every channel is multiplied, alpha included.
    const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), c16));
    const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), c16));
    return _mm_packus_epi16(lo, hi);
}

// 0: all four sources transparent, 1: all opaque, 2: mixed.
inline int AlphaClass(__m128i s)
{
    const __m128i alpha = _mm_srli_epi32(s, 24);
    // The compare is on whole words, so class 0 needs all four pixels to be exactly zero. A pixel
    // with zero alpha but non-zero colour counts as mixed, because over still adds its channels.
    const int zeroMask = _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128()));
    if (zeroMask == 0xFFFF)
        return 0;
    const int opaqueMask = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
    return opaqueMask == 0xFFFF ? 1 : 2;
}
} // namespace

void OverRow(uint32_t* dst, const uint32_t* src, int32_t n)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const int cls = AlphaClass(s);
        // All-zero sources would add nothing, so the destination block is neither loaded nor
        // written.
        if (cls == 0)
            continue;
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
        // An opaque source leaves 255 - 255 = 0 of the destination, so storing the source
        // unchanged gives what Over4 would.
        if (cls == 1)
        {
            _mm_storeu_si128(dp, s);
            continue;
        }
        _mm_storeu_si128(dp, Over4(s, _mm_loadu_si128(dp)));
    }
    // The last n mod 4 pixels (0 to 3) go through the scalar rule.
    for (; i < n; ++i)
        dst[i] = OverPixel(src[i], dst[i]);
}

void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color)
{
    // A white colour multiplies each channel by 255, which Div255 returns unchanged, so the plain
    // over gives the same pixels.
    if (color == 0xFFFFFFFFu)
    {
        OverRow(dst, src, n);
        return;
    }
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(color)), _mm_setzero_si128());
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // The zero test runs on the unmodulated source, which works because a zero pixel stays
        // zero after modulation. There is no opaque shortcut, because the colour can lower alpha.
        if (AlphaClass(s) == 0)
            continue;
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(dp, Over4(Modulate4(s, c16), _mm_loadu_si128(dp)));
    }
    for (; i < n; ++i)
        dst[i] = OverPixel(ModulateARGB(src[i], color), dst[i]);
}

void ModulateRow(uint32_t* px, int32_t n, uint32_t color)
{
    // White leaves every pixel as it is.
    if (color == 0xFFFFFFFFu)
        return;
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(color)), _mm_setzero_si128());
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i* p = reinterpret_cast<__m128i*>(px + i);
        _mm_storeu_si128(p, Modulate4(_mm_loadu_si128(p), c16));
    }
    for (; i < n; ++i)
        px[i] = ModulateARGB(px[i], color);
}

void MultiplyRow(uint32_t* px, const uint32_t* by, int32_t n)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i* p = reinterpret_cast<__m128i*>(px + i);
        const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(by + i));
        // Both operands are widened the same way, so each channel is multiplied by the matching
        // channel of the same pixel in `by`.
        const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
        const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
        _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i)
        px[i] = ModulateARGB(px[i], by[i]);
}

void OverRowSolid(uint32_t* dst, int32_t n, uint32_t color)
{
    // Over with an opaque colour is the colour itself.
    if ((color >> 24) == 255)
    {
        FillRow(dst, n, color);
        return;
    }
    // Only the all-zero word is skipped; a colour with zero alpha but non-zero channels still adds
    // those channels below.
    if (color == 0)
        return;
    const __m128i s = _mm_set1_epi32(static_cast<int32_t>(color));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(dp, Over4(s, _mm_loadu_si128(dp)));
    }
    for (; i < n; ++i)
        dst[i] = OverPixel(color, dst[i]);
}
#else
// Without SSE2, each row operation applies the scalar per-pixel rule.
void ModulateRow(uint32_t* px, int32_t n, uint32_t color)
{
    for (int32_t i = 0; i < n; ++i)
        px[i] = ModulateARGB(px[i], color);
}
void MultiplyRow(uint32_t* px, const uint32_t* by, int32_t n)
{
    MultiplyRowScalar(px, by, n);
}
void OverRow(uint32_t* dst, const uint32_t* src, int32_t n)
{
    OverRowScalar(dst, src, n);
}
void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color)
{
    OverRowModulatedScalar(dst, src, n, color);
}
void OverRowSolid(uint32_t* dst, int32_t n, uint32_t color)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = OverPixel(color, dst[i]);
}
#endif
} // namespace platform
