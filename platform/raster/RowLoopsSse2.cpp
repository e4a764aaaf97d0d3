// The row loops four pixels at a time (SSE2, the baseline of every x86-64 processor).
#include "platform/device/ShaderPrograms.h"
#include "platform/raster/PixelOps.h"
#include "platform/raster/RowLoops.h"
#include "platform/raster/TextureSampling.h"

#if defined(__x86_64__)
#include <emmintrin.h>

namespace platform::sse2
{
namespace
{
// round(x / 255) of 16-bit lanes holding products a * b of bytes.
inline __m128i Div255(__m128i x)
{
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha spread over its four 16-bit lanes.
inline __m128i SpreadAlpha(__m128i px16)
{
    const __m128i a = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

// Over of four source pixels (already in 8-bit lanes) onto four destination pixels.
inline __m128i Over4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi16(255);
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i iaLo = _mm_sub_epi16(ff, SpreadAlpha(sLo));
    const __m128i iaHi = _mm_sub_epi16(ff, SpreadAlpha(sHi));
    const __m128i rLo = Div255(_mm_mullo_epi16(dLo, iaLo));
    const __m128i rHi = Div255(_mm_mullo_epi16(dHi, iaHi));
    return _mm_adds_epu8(s, _mm_packus_epi16(rLo, rHi));
}

inline __m128i Modulate4(__m128i s, __m128i c16)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), c16));
    const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), c16));
    return _mm_packus_epi16(lo, hi);
}

// 0: all four sources transparent, 1: all opaque, 2: mixed.
inline int AlphaClass(__m128i s)
{
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const int zeroMask = _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128()));
    if (zeroMask == 0xFFFF)
        return 0;
    const int opaqueMask = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
    return opaqueMask == 0xFFFF ? 1 : 2;
}

// Four 16-bit lanes of `a` then four of `b`.
inline __m128i Lanes(uint32_t a, uint32_t b)
{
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
    const __m128i wl = Lanes(256 - wxA, 256 - wxB), wr = _mm_sub_epi16(w256, wl);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), wl),
                                    _mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), wr));
    const __m128i b = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wl),
                                    _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), wr));
    const __m128i wt = Lanes(256 - wyA, 256 - wyB), wb = _mm_sub_epi16(w256, wt);
    const __m128i tl = _mm_mullo_epi16(t, wt), th = _mm_mulhi_epu16(t, wt);
    const __m128i bl = _mm_mullo_epi16(b, wb), bh = _mm_mulhi_epu16(b, wb);
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i sumA =
        _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(tl, th), _mm_unpacklo_epi16(bl, bh)), half);
    const __m128i sumB =
        _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(tl, th), _mm_unpackhi_epi16(bl, bh)), half);
    return _mm_packs_epi32(_mm_srli_epi32(sumA, 16), _mm_srli_epi32(sumB, 16));
}

// floor(t / 255) of 32-bit lanes, exact for t below 2^20.
inline __m128i Div255Wide(__m128i t)
{
    const __m128i a = _mm_srli_epi32(_mm_add_epi32(t, _mm_srli_epi32(t, 8)), 8);
    return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(t, _mm_set1_epi32(1)), a), 8);
}

inline __m128i SelectBits(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Multiply and overlay of two pixels in 16-bit lanes, exactly as the scalar rules (see
// ShaderPrograms.cpp): each channel is round(n / 255) of n = (255 - ab) Cs + (255 - as) Cb + term,
// as floor((n + 127) / 255) in 32-bit lanes. The alpha lane needs no case of its own: there
// cs = as and cb = ab, the term is as ab, and the same sum gives as + round(ab (255 - as) / 255).
template <bool Overlay> inline __m128i IntegerComposite2(__m128i s16, __m128i b16)
{
    const __m128i ff = _mm_set1_epi16(255);
    const __m128i sa = SpreadAlpha(s16), ba = SpreadAlpha(b16);
    const __m128i cs = _mm_min_epi16(s16, sa), cb = _mm_min_epi16(b16, ba);
    const __m128i ws = _mm_sub_epi16(ff, ba), wb = _mm_sub_epi16(ff, sa);
    // The term as x1 y1 + x2 y2, with the rounding's 127 added apart.
    __m128i x1, y1, x2, y2;
    if (Overlay)
    {
        // 2 cs cb where 2 cb <= ab, else as ab - 2 (as - cs) (ab - cb).
        const __m128i light = _mm_cmpgt_epi16(_mm_add_epi16(cb, cb), ba);
        const __m128i rest = _mm_sub_epi16(ba, cb);
        x1 = SelectBits(light, sa, cs);
        y1 = SelectBits(light, ba, _mm_add_epi16(cb, cb));
        x2 = _mm_and_si128(light, _mm_sub_epi16(sa, cs));
        y2 = _mm_and_si128(light, _mm_sub_epi16(_mm_setzero_si128(), _mm_add_epi16(rest, rest)));
    }
    else
    {
        x1 = cs;
        y1 = cb;
        x2 = _mm_setzero_si128();
        y2 = x2;
    }
    const __m128i half = _mm_set1_epi32(127);
    const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(s16, b16), _mm_unpacklo_epi16(ws, wb)),
                                     _mm_madd_epi16(_mm_unpacklo_epi16(x1, x2), _mm_unpacklo_epi16(y1, y2)));
    const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(s16, b16), _mm_unpackhi_epi16(ws, wb)),
                                     _mm_madd_epi16(_mm_unpackhi_epi16(x1, x2), _mm_unpackhi_epi16(y1, y2)));
    // Above 255 saturates when packed to bytes.
    return _mm_packs_epi32(Div255Wide(_mm_add_epi32(lo, half)), Div255Wide(_mm_add_epi32(hi, half)));
}

// Multiply or overlay of four pixels.
template <bool Overlay> struct IntegerComposite4
{
    __m128i operator()(__m128i s, __m128i b) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = IntegerComposite2<Overlay>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = IntegerComposite2<Overlay>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(b, zero));
        return _mm_packus_epi16(lo, hi);
    }
};

// A blend program's composite of a row four pixels at a time: where no source pixel has alpha the
// backdrop stays, else `composite` makes the four; the last pixels by the scalar rules.
template <class Composite4>
void CompositeRun(CompositeBlend blend, uint32_t* out, const uint32_t* source, const uint32_t* backdrop,
                  int32_t n, const Composite4& composite)
{
    const __m128i zero = _mm_setzero_si128(), alphaBits = _mm_set1_epi32(int32_t(0xFF000000u));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(backdrop + i));
        __m128i* o = reinterpret_cast<__m128i*>(out + i);
        // Where the source has no alpha the backdrop stays.
        const __m128i noSource = _mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), zero);
        if (_mm_movemask_epi8(noSource) == 0xFFFF)
        {
            if (out != backdrop)
                _mm_storeu_si128(o, b);
            continue;
        }
        _mm_storeu_si128(o, SelectBits(noSource, b, composite(s, b)));
    }
    CompositeRowScalar(blend, out + i, source + i, backdrop + i, n - i);
}

// lround of each lane (halves away from zero) clamped to a byte, for lanes far below 2^31.
inline __m128i RoundToBytes(__m128 v)
{
    const __m128i whole = _mm_cvttps_epi32(v);
    const __m128 rest = _mm_sub_ps(v, _mm_cvtepi32_ps(whole));
    // Compare masks are -1: subtracting the "at least a half up" mask adds one.
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(rest, _mm_set1_ps(0.5f)));
    const __m128i down = _mm_castps_si128(_mm_cmple_ps(rest, _mm_set1_ps(-0.5f)));
    const __m128i r = _mm_add_epi32(_mm_sub_epi32(whole, up), down);
    const __m128i clamped = _mm_packs_epi32(r, r);
    return _mm_packus_epi16(clamped, clamped);
}

inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// round(v) of each lane (halves away from zero) clamped to a byte, as 32-bit lanes.
inline __m128i RoundLanes(__m128 v)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(RoundToBytes(v), zero), zero);
}

// Softlight of four pixels, each channel of the four in the lanes of one register: the scalar
// formula's operations in the same order, so every lane rounds as the scalar code does. Lanes
// without source alpha are left to the caller (their 0 / 0 is unused).
struct SoftLight4
{
    __m128i operator()(__m128i s, __m128i b) const
    {
        const __m128i byte = _mm_set1_epi32(255);
        const __m128 one = _mm_set1_ps(1.0f), f255 = _mm_set1_ps(255.0f);
        const __m128 sa = _mm_cvtepi32_ps(_mm_srli_epi32(s, 24)), ba = _mm_cvtepi32_ps(_mm_srli_epi32(b, 24));
        const __m128 as = _mm_div_ps(sa, f255), ab = _mm_div_ps(ba, f255);
        const __m128 hasBackdrop = _mm_cmpneq_ps(ba, _mm_setzero_ps());
        const __m128 sourceWeight = _mm_sub_ps(one, ab), backdropWeight = _mm_sub_ps(one, as);
        const __m128 blendWeight = _mm_mul_ps(_mm_mul_ps(as, ab), f255);
        __m128i out = _mm_slli_epi32(RoundLanes(_mm_add_ps(sa, _mm_mul_ps(ba, backdropWeight))), 24);
        for (int shift = 0; shift < 24; shift += 8)
        {
            const __m128 sc = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(s, shift), byte));
            const __m128 bc = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(b, shift), byte));
            const __m128 cs = _mm_min_ps(_mm_div_ps(sc, sa), one);
            const __m128 cb = _mm_and_ps(hasBackdrop, _mm_min_ps(_mm_div_ps(bc, ba), one));
            // cs <= 0.5: cb - (1 - 2 cs) cb (1 - cb)
            const __m128 twoCs = _mm_mul_ps(_mm_set1_ps(2.0f), cs);
            const __m128 dark =
                _mm_sub_ps(cb, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(one, twoCs), cb), _mm_sub_ps(one, cb)));
            // else cb + (2 cs - 1) (d - cb), d = ((16 cb - 12) cb + 4) cb for cb <= 0.25, else sqrt(cb)
            const __m128 poly = _mm_mul_ps(
                _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(16.0f), cb), _mm_set1_ps(12.0f)), cb),
                           _mm_set1_ps(4.0f)),
                cb);
            const __m128 d = Select(_mm_cmple_ps(cb, _mm_set1_ps(0.25f)), poly, _mm_sqrt_ps(cb));
            const __m128 light = _mm_add_ps(cb, _mm_mul_ps(_mm_sub_ps(twoCs, one), _mm_sub_ps(d, cb)));
            const __m128 blend = Select(_mm_cmple_ps(cs, _mm_set1_ps(0.5f)), dark, light);
            const __m128 v =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(sourceWeight, sc), _mm_mul_ps(backdropWeight, bc)),
                           _mm_mul_ps(blendWeight, blend));
            out = _mm_or_si128(out, _mm_slli_epi32(RoundLanes(v), shift));
        }
        return out;
    }
};

} // namespace

int32_t BilinearRun(const Surface& s, const TexelLine& line, int32_t first, int32_t last, uint32_t* out)
{
    TexelWalk walk(s, line, first);
    int32_t i = first;
    for (; i + 4 <= last; i += 4)
    {
        const BilinearTap p0 = walk.Next(), p1 = walk.Next(), p2 = walk.Next(), p3 = walk.Next();
        const __m128i lo = Bilinear2(p0.top, p0.bottom, p0.wx, p0.wy, p1.top, p1.bottom, p1.wx, p1.wy);
        const __m128i hi = Bilinear2(p2.top, p2.bottom, p2.wx, p2.wy, p3.top, p3.bottom, p3.wx, p3.wy);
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

void OverRows(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n, int32_t rows)
{
    for (int32_t y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch)
        OverRow(dst, src, n);
}

void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color)
{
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
    if ((color >> 24) == 255)
    {
        FillRow(dst, n, color);
        return;
    }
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
void CompositeRow(CompositeBlend blend, uint32_t* out, const uint32_t* source, const uint32_t* backdrop,
                  int32_t n)
{
    if (blend == CompositeBlend::Multiply)
        CompositeRun(blend, out, source, backdrop, n, IntegerComposite4<false>());
    else if (blend == CompositeBlend::Overlay)
        CompositeRun(blend, out, source, backdrop, n, IntegerComposite4<true>());
    else
        CompositeRun(blend, out, source, backdrop, n, SoftLight4());
}
} // namespace platform::sse2
#endif
