// The row loops four pixels at a time (SSE2, the baseline of every x86-64 processor).
#include "platform/PixelOps.h"
#include "platform/RowLoops.h"
#include "platform/TextureSampling.h"

#if defined(__x86_64__)
#include <emmintrin.h>

namespace platform::sse2
{
namespace
{
// round(x / 255) of 16-bit lanes holding products a * b of bytes.
inline __m128i Div255(__m128i x)
{
    // For x = 128 * 255 = 32640: adding 128 gives 32768, adding 32768 >> 8 = 128 gives 32896, and
    // >> 8 gives 128.
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha spread over its four 16-bit lanes.
inline __m128i SpreadAlpha(__m128i px16)
{
    // Pixels occupy lanes 0 to 3 and 4 to 7; lane 3 of each group is its alpha, which is copied
    // over that pixel's four lanes.
    const __m128i a = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

// Over of four source pixels (already in 8-bit lanes) onto four destination pixels.
inline __m128i Over4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi16(255);
    // Widening puts pixels 0 and 1 in the Lo registers and pixels 2 and 3 in the Hi ones.
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i iaLo = _mm_sub_epi16(ff, SpreadAlpha(sLo));
    const __m128i iaHi = _mm_sub_epi16(ff, SpreadAlpha(sHi));
    const __m128i rLo = Div255(_mm_mullo_epi16(dLo, iaLo));
    const __m128i rHi = Div255(_mm_mullo_epi16(dHi, iaHi));
    // Source channels are added unscaled to the destination scaled by 255 minus source alpha, and
    // the add saturates at 255.
    return _mm_adds_epu8(s, _mm_packus_epi16(rLo, rHi));
}

inline __m128i Modulate4(__m128i s, __m128i c16)
{
    const __m128i zero = _mm_setzero_si128();
    // c16 holds the colour twice, matching the two pixels in each widened half; alpha is
    // multiplied too.
    const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), c16));
    const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), c16));
    return _mm_packus_epi16(lo, hi);
}

// 0: all four sources transparent, 1: all opaque, 2: mixed.
inline int AlphaClass(__m128i s)
{
    const __m128i alpha = _mm_srli_epi32(s, 24);
    // Only pixels that are entirely zero count as transparent; a zero alpha with non-zero colour
    // counts as mixed.
    const int zeroMask = _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128()));
    if (zeroMask == 0xFFFF)
        return 0;
    const int opaqueMask = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
    return opaqueMask == 0xFFFF ? 1 : 2;
}

// Four 16-bit lanes of `a` then four of `b`.
inline __m128i Lanes(uint32_t a, uint32_t b)
{
    // Both values must fit in 16 bits; the weights passed here range from 1 to 256.
    const __m128i w = _mm_cvtsi32_si128(int(a | (b << 16)));
    const __m128i pairs = _mm_unpacklo_epi16(w, w);
    return _mm_unpacklo_epi32(pairs, pairs);
}

// The bilinear samples of two pixels, A and B, in 16-bit lanes: the sums of the scalar sample,
// the horizontal weights in 16 bits, the vertical ones with 32-bit products.
inline __m128i Bilinear2(const uint32_t* topA, const uint32_t* bottomA, uint32_t wxA, uint32_t wyA,
                         const uint32_t* topB, const uint32_t* bottomB, uint32_t wxB, uint32_t wyB)
{
    const __m128i zero = _mm_setzero_si128(), w256 = _mm_set1_epi16(256);
    // (left A, left B, right A, right B)
    const __m128i top =
        _mm_shuffle_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(topA)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(topB))),
                          _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i bottom =
        _mm_shuffle_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottomA)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottomB))),
                          _MM_SHUFFLE(3, 1, 2, 0));
    // wl and wr sum to 256, so each horizontal sum stays at most 65280 in an unsigned 16-bit lane.
    const __m128i wl = Lanes(256 - wxA, 256 - wxB), wr = _mm_sub_epi16(w256, wl);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), wl),
                                    _mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), wr));
    const __m128i b = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wl),
                                    _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), wr));
    const __m128i wt = Lanes(256 - wyA, 256 - wyB), wb = _mm_sub_epi16(w256, wt);
    // Vertical products exceed 16 bits, so their low and high halves are interleaved into 32-bit
    // values: A's four channels in sumA, B's in sumB.
    const __m128i tl = _mm_mullo_epi16(t, wt), th = _mm_mulhi_epu16(t, wt);
    const __m128i bl = _mm_mullo_epi16(b, wb), bh = _mm_mulhi_epu16(b, wb);
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i sumA =
        _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(tl, th), _mm_unpacklo_epi16(bl, bh)), half);
    const __m128i sumB =
        _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(tl, th), _mm_unpackhi_epi16(bl, bh)), half);
    // Adding 32768 and shifting by 16 rounds to nearest. The results are at most 255, so the
    // signed pack keeps them intact.
    return _mm_packs_epi32(_mm_srli_epi32(sumA, 16), _mm_srli_epi32(sumB, 16));
}
} // namespace

int32_t BilinearRun(const Surface& s, const TexelLine& line, int32_t first, int32_t last, uint32_t* out)
{
    // Taps are addressed from row 0 by byte pitch with no bounds checks, so all four texels of
    // every sample must lie inside the surface.
    const uint8_t* base = reinterpret_cast<const uint8_t*>(s.Row32(0));
    const size_t pitch = static_cast<size_t>(s.Pitch());
    // u and v carry 24 fraction bits: bits 16 to 23 become the 8-bit weight and u >> 24 is the
    // texel. The 32768 rounds to the nearest 1/256. For example, u = 3.5 texels = 58720256 gives
    // fx = 896, texel 3, weight 128. Starting from `first` lets any call resume a span.
    int64_t u = line.u + line.du * first + 32768, v = line.v + line.dv * first + 32768;
    struct Tap
    {
        const uint32_t* top;
        const uint32_t* bottom;
        uint32_t wx, wy;
    };
    auto tap = [&]
    {
        const int64_t fx = u >> 16, fy = v >> 16;
        u += line.du;
        v += line.dv;
        // bottom is the same column one pitch further on.
        const uint32_t* top =
            reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(fy >> 8) * pitch) + (fx >> 8);
        return Tap{top, reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(top) + pitch),
                   uint32_t(fx & 255), uint32_t(fy & 255)};
    };
    int32_t i = first;
    // Takes four samples per step; the caller finishes the up to three that remain, starting at
    // the returned index.
    for (; i + 4 <= last; i += 4)
    {
        const Tap p0 = tap(), p1 = tap(), p2 = tap(), p3 = tap();
        const __m128i lo = Bilinear2(p0.top, p0.bottom, p0.wx, p0.wy, p1.top, p1.bottom, p1.wx, p1.wy);
        const __m128i hi = Bilinear2(p2.top, p2.bottom, p2.wx, p2.wy, p3.top, p3.bottom, p3.wx, p3.wy);
        // lo holds samples 0 and 1 and hi holds 2 and 3, so the pack writes them in order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}

void OverRow(uint32_t* dst, const uint32_t* src, int32_t n)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const int cls = AlphaClass(s);
        if (cls == 0)
            continue;
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
        // An opaque block is stored as it is, since the destination weight is 0.
        if (cls == 1)
        {
            _mm_storeu_si128(dp, s);
            continue;
        }
        _mm_storeu_si128(dp, Over4(s, _mm_loadu_si128(dp)));
    }
    for (; i < n; ++i)
        dst[i] = OverPixel(src[i], dst[i]);
}

void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color)
{
    // White modulation changes nothing, so the plain over gives the same pixels.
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
        // An all-zero source stays zero after modulation, so its destination block is skipped.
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
    // White leaves every pixel unchanged.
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
        const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
        const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
        _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i)
        px[i] = ModulateARGB(px[i], by[i]);
}

void OverRowSolid(uint32_t* dst, int32_t n, uint32_t color)
{
    // Over with an opaque colour yields the colour itself.
    if ((color >> 24) == 255)
    {
        FillRow(dst, n, color);
        return;
    }
    // Only the all-zero word is skipped; a zero alpha with non-zero channels still adds them.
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
} // namespace platform::sse2
#endif
