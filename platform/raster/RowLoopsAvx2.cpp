// The row loops eight pixels at a time (AVX2, used where the processor has it); the few pixels
// left at the end of a row go through the SSE2 loops.
#include "platform/device/ShaderPrograms.h"
#include "platform/raster/PixelOps.h"
#include "platform/raster/RowLoops.h"
#include "platform/raster/TextureSampling.h"

#if defined(__x86_64__)
#include <immintrin.h>

// Only these functions use AVX2: the rest of the program runs on any x86-64 processor.
#define SUNNY_AVX2 __attribute__((target("avx2")))
// The softlight loop also takes fused multiply-adds (every AVX2 processor has them), only where it
// writes them out: contraction stays off.
#define SUNNY_AVX2_FMA __attribute__((target("avx2,fma")))

namespace platform::avx2
{
namespace
{
// round(x / 255) of 16-bit lanes holding products a * b of bytes.
SUNNY_AVX2 inline __m256i Div255(__m256i x)
{
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha spread over its four 16-bit lanes.
SUNNY_AVX2 inline __m256i SpreadAlpha(__m256i px16)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
}

// Over of eight source pixels onto eight destination pixels.
SUNNY_AVX2 inline __m256i Over8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi16(255);
    const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    const __m256i rLo = Div255(_mm256_mullo_epi16(dLo, _mm256_sub_epi16(ff, SpreadAlpha(sLo))));
    const __m256i rHi = Div255(_mm256_mullo_epi16(dHi, _mm256_sub_epi16(ff, SpreadAlpha(sHi))));
    return _mm256_adds_epu8(s, _mm256_packus_epi16(rLo, rHi));
}

// Channel-wise products of eight pixels with the 16-bit lanes c16 (one colour, or per pixel).
SUNNY_AVX2 inline __m256i Multiply8(__m256i s, __m256i c16Lo, __m256i c16Hi)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = Div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), c16Lo));
    const __m256i hi = Div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), c16Hi));
    return _mm256_packus_epi16(lo, hi);
}

// 0: all eight sources transparent, 1: all opaque, 2: mixed.
SUNNY_AVX2 inline int AlphaClass(__m256i s)
{
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(s, _mm256_setzero_si256())) == -1)
        return 0;
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1 ? 1 : 2;
}

// Over of a row eight pixels at a time: transparent runs skipped, opaque runs copied.
SUNNY_AVX2 inline void OverRowInline(uint32_t* dst, const uint32_t* src, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const int cls = AlphaClass(s);
        if (cls == 0)
            continue;
        __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(dp, cls == 1 ? s : Over8(s, _mm256_loadu_si256(dp)));
    }
    if (i < n)
        sse2::OverRow(dst + i, src + i, n - i);
}

SUNNY_AVX2 inline __m256i ColorLanes(uint32_t color)
{
    return _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(color)), _mm256_setzero_si256());
}

// Four 16-bit lanes of each of a, b (low half) and c, d (high half).
SUNNY_AVX2 inline __m256i Lanes(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const __m256i w =
        _mm256_set_m128i(_mm_cvtsi32_si128(int(c | (d << 16))), _mm_cvtsi32_si128(int(a | (b << 16))));
    const __m256i pairs = _mm256_unpacklo_epi16(w, w);
    return _mm256_unpacklo_epi32(pairs, pairs);
}

SUNNY_AVX2 inline __m256i TexelPairs(const uint32_t* a, const uint32_t* b, const uint32_t* c,
                                     const uint32_t* d)
{
    auto pair = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    // (left a, right a, left b, right b | c, d alike), then (left a, left b, right a, right b | ...)
    const __m256i v =
        _mm256_set_m128i(_mm_unpacklo_epi64(pair(c), pair(d)), _mm_unpacklo_epi64(pair(a), pair(b)));
    return _mm256_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0));
}

// The bilinear samples of four pixels in 16-bit lanes: pixels 0, 1 in the low half, 2, 3 in the
// high half; the sums of the scalar sample.
SUNNY_AVX2 inline __m256i Bilinear4(const BilinearTap& p0, const BilinearTap& p1, const BilinearTap& p2,
                                    const BilinearTap& p3)
{
    const __m256i zero = _mm256_setzero_si256(), w256 = _mm256_set1_epi16(256);
    const __m256i top = TexelPairs(p0.top, p1.top, p2.top, p3.top);
    const __m256i bottom = TexelPairs(p0.bottom, p1.bottom, p2.bottom, p3.bottom);
    const __m256i wl = Lanes(256 - p0.wx, 256 - p1.wx, 256 - p2.wx, 256 - p3.wx),
                  wr = _mm256_sub_epi16(w256, wl);
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(top, zero), wl),
                                       _mm256_mullo_epi16(_mm256_unpackhi_epi8(top, zero), wr));
    const __m256i b = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(bottom, zero), wl),
                                       _mm256_mullo_epi16(_mm256_unpackhi_epi8(bottom, zero), wr));
    const __m256i wt = Lanes(256 - p0.wy, 256 - p1.wy, 256 - p2.wy, 256 - p3.wy),
                  wb = _mm256_sub_epi16(w256, wt);
    const __m256i tl = _mm256_mullo_epi16(t, wt), th = _mm256_mulhi_epu16(t, wt);
    const __m256i bl = _mm256_mullo_epi16(b, wb), bh = _mm256_mulhi_epu16(b, wb);
    const __m256i half = _mm256_set1_epi32(32768);
    const __m256i even = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_unpacklo_epi16(tl, th), _mm256_unpacklo_epi16(bl, bh)), half);
    const __m256i odd = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_unpackhi_epi16(tl, th), _mm256_unpackhi_epi16(bl, bh)), half);
    return _mm256_packs_epi32(_mm256_srli_epi32(even, 16), _mm256_srli_epi32(odd, 16));
}

// floor(t / 255) of 32-bit lanes, exact for t below 2^20.
SUNNY_AVX2 inline __m256i Div255Wide(__m256i t)
{
    const __m256i a = _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(t, _mm256_set1_epi32(1)), a), 8);
}

// The channels of the low (or high) pairs of 16-bit lanes: floor((a c + b d + x1 y1 + x2 y2 + 127) / 255)
// for lanes a, b, c, d, x1, x2, y1, y2.
template <bool Low>
SUNNY_AVX2 inline __m256i CompositeChannels(__m256i a, __m256i b, __m256i c, __m256i d, __m256i x1,
                                            __m256i x2, __m256i y1, __m256i y2)
{
    auto pairs = [](__m256i u, __m256i v) SUNNY_AVX2
    { return Low ? _mm256_unpacklo_epi16(u, v) : _mm256_unpackhi_epi16(u, v); };
    const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(pairs(a, b), pairs(c, d)),
                                         _mm256_madd_epi16(pairs(x1, x2), pairs(y1, y2)));
    return Div255Wide(_mm256_add_epi32(sum, _mm256_set1_epi32(127)));
}

// Multiply and overlay of four pixels in 16-bit lanes (two per 128-bit half), exactly as the
// scalar rules (see ShaderPrograms.cpp): each channel is round(n / 255) of
// n = (255 - ab) Cs + (255 - as) Cb + term, as floor((n + 127) / 255) in 32-bit lanes. The alpha
// lane needs no case of its own: there cs = as and cb = ab, the term is as ab, and the same sum
// gives as + round(ab (255 - as) / 255).
template <bool Overlay> SUNNY_AVX2 inline __m256i IntegerComposite4(__m256i s16, __m256i b16)
{
    const __m256i ff = _mm256_set1_epi16(255);
    const __m256i sa = SpreadAlpha(s16), ba = SpreadAlpha(b16);
    const __m256i cs = _mm256_min_epi16(s16, sa), cb = _mm256_min_epi16(b16, ba);
    const __m256i ws = _mm256_sub_epi16(ff, ba), wb = _mm256_sub_epi16(ff, sa);
    // The term as x1 y1 + x2 y2, with the rounding's 127 added apart.
    __m256i x1, y1, x2, y2;
    if (Overlay)
    {
        // 2 cs cb where 2 cb <= ab, else as ab - 2 (as - cs) (ab - cb).
        const __m256i light = _mm256_cmpgt_epi16(_mm256_add_epi16(cb, cb), ba);
        const __m256i rest = _mm256_sub_epi16(ba, cb);
        x1 = _mm256_blendv_epi8(cs, sa, light);
        y1 = _mm256_blendv_epi8(_mm256_add_epi16(cb, cb), ba, light);
        x2 = _mm256_and_si256(light, _mm256_sub_epi16(sa, cs));
        y2 = _mm256_and_si256(light, _mm256_sub_epi16(_mm256_setzero_si256(), _mm256_add_epi16(rest, rest)));
    }
    else
    {
        x1 = cs;
        y1 = cb;
        x2 = _mm256_setzero_si256();
        y2 = x2;
    }
    // Above 255 saturates when packed to bytes.
    return _mm256_packs_epi32(CompositeChannels<true>(s16, b16, ws, wb, x1, x2, y1, y2),
                              CompositeChannels<false>(s16, b16, ws, wb, x1, x2, y1, y2));
}

// Multiply and overlay of four pixels over an opaque backdrop (ab = 255), in 16-bit lanes: there
// the sum falls to one product of bytes per channel. Multiply: n = Cb (255 - as + cs). Overlay,
// where 2 Cb <= 255: n = Cb (255 - as + 2 cs); else n = 255^2 - (255 - Cb) (255 + as - 2 cs), whose
// rounding is 255 - round((255 - Cb) (255 + as - 2 cs) / 255) (n / 255 never lies half way).
// Every product stays below 2^16, the alpha lane gives 255, and as = 0 gives the backdrop.
template <bool Overlay> SUNNY_AVX2 inline __m256i IntegerCompositeOpaque4(__m256i s16, __m256i b16)
{
    const __m256i ff = _mm256_set1_epi16(255);
    const __m256i sa = SpreadAlpha(s16), cs = _mm256_min_epi16(s16, sa);
    if (!Overlay)
        return Div255(_mm256_mullo_epi16(b16, _mm256_add_epi16(_mm256_sub_epi16(ff, sa), cs)));
    // light: all ones where 2 Cb > 255; 255 - v is v ^ 255 for bytes.
    const __m256i light = _mm256_cmpgt_epi16(b16, _mm256_set1_epi16(127));
    const __m256i flip = _mm256_and_si256(light, ff);
    const __m256i t = _mm256_sub_epi16(sa, _mm256_add_epi16(cs, cs));
    // 255 + t where light, 255 - t where dark: (t ^ m) - m negates t where m is all ones.
    const __m256i dark = _mm256_xor_si256(light, _mm256_set1_epi16(-1));
    const __m256i k = _mm256_add_epi16(ff, _mm256_sub_epi16(_mm256_xor_si256(t, dark), dark));
    return _mm256_xor_si256(Div255(_mm256_mullo_epi16(_mm256_xor_si256(b16, flip), k)), flip);
}

// Eight pixels of multiply or overlay, at least one source pixel with alpha.
template <bool Overlay> struct IntegerComposite8
{
    SUNNY_AVX2 __m256i operator()(__m256i s, __m256i b) const
    {
        const __m256i zero = _mm256_setzero_si256(), alphaBits = _mm256_set1_epi32(int32_t(0xFF000000u));
        if (_mm256_testc_si256(b, alphaBits))
            return _mm256_packus_epi16(IntegerCompositeOpaque4<Overlay>(_mm256_unpacklo_epi8(s, zero),
                                                                        _mm256_unpacklo_epi8(b, zero)),
                                       IntegerCompositeOpaque4<Overlay>(_mm256_unpackhi_epi8(s, zero),
                                                                        _mm256_unpackhi_epi8(b, zero)));
        const __m256i lo =
            IntegerComposite4<Overlay>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(b, zero));
        const __m256i hi =
            IntegerComposite4<Overlay>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(b, zero));
        const __m256i noSource = _mm256_cmpeq_epi32(_mm256_and_si256(s, alphaBits), zero);
        return _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), b, noSource);
    }
};

// a / b of float lanes holding whole numbers 0..255 (b at least 1), correctly rounded like the
// division itself, given 1 / b: one rounding step on the exact remainder (checked for every
// pair).
SUNNY_AVX2_FMA inline __m256 DivideBytes(__m256 a, __m256 b, __m256 inverse)
{
    const __m256 q = _mm256_mul_ps(a, inverse);
    return _mm256_fmadd_ps(_mm256_fnmadd_ps(q, b, a), inverse, q);
}

SUNNY_AVX2 inline __m256 Select(__m256 mask, __m256 a, __m256 b)
{
    return _mm256_blendv_ps(b, a, mask);
}

// lround of each lane as 32-bit lanes, for lanes from 0 to far below 2^31 (softlight's sums are
// never negative: every term is a product of numbers that are not).
SUNNY_AVX2 inline __m256i RoundLanes(__m256 v)
{
    const __m256i whole = _mm256_cvttps_epi32(v);
    const __m256 rest = _mm256_sub_ps(v, _mm256_cvtepi32_ps(whole));
    // Compare masks are -1: subtracting the "at least a half up" mask adds one.
    return _mm256_sub_epi32(whole,
                            _mm256_castps_si256(_mm256_cmp_ps(rest, _mm256_set1_ps(0.5f), _CMP_GE_OQ)));
}

// Softlight of eight pixels, each channel of the eight in the lanes of one register: the scalar
// formula's operations in the same order, so every lane rounds as the scalar code does.
SUNNY_AVX2_FMA inline __m256i SoftLight8(__m256i s, __m256i b)
{
    const __m256i byte = _mm256_set1_epi32(255);
    const __m256 one = _mm256_set1_ps(1.0f), f255 = _mm256_set1_ps(255.0f), zero = _mm256_setzero_ps();
    const __m256 sa = _mm256_cvtepi32_ps(_mm256_srli_epi32(s, 24));
    const __m256 ba = _mm256_cvtepi32_ps(_mm256_srli_epi32(b, 24));
    const __m256 inverse255 = _mm256_div_ps(one, f255);
    const __m256 as = DivideBytes(sa, f255, inverse255), ab = DivideBytes(ba, f255, inverse255);
    // Lanes without source alpha are replaced by the backdrop at the end; their 1 / 0 is unused.
    const __m256 inverseSa = _mm256_div_ps(one, sa), inverseBa = _mm256_div_ps(one, ba);
    const __m256 hasBackdrop = _mm256_cmp_ps(ba, zero, _CMP_NEQ_OQ);
    const __m256 sourceWeight = _mm256_sub_ps(one, ab), backdropWeight = _mm256_sub_ps(one, as);
    const __m256 blendWeight = _mm256_mul_ps(_mm256_mul_ps(as, ab), f255);
    const __m256 alpha = _mm256_add_ps(sa, _mm256_mul_ps(ba, backdropWeight));
    __m256i out = _mm256_slli_epi32(_mm256_min_epi32(RoundLanes(alpha), byte), 24);
    for (int shift = 0; shift < 24; shift += 8)
    {
        const __m256 sc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(s, shift), byte));
        const __m256 bc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(b, shift), byte));
        const __m256 cs = _mm256_min_ps(DivideBytes(sc, sa, inverseSa), one);
        const __m256 cb = _mm256_and_ps(hasBackdrop, _mm256_min_ps(DivideBytes(bc, ba, inverseBa), one));
        // cs <= 0.5: cb - (1 - 2 cs) cb (1 - cb)
        const __m256 twoCs = _mm256_mul_ps(_mm256_set1_ps(2.0f), cs);
        const __m256 dark = _mm256_sub_ps(
            cb, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(one, twoCs), cb), _mm256_sub_ps(one, cb)));
        const __m256 darkLanes = _mm256_cmp_ps(cs, _mm256_set1_ps(0.5f), _CMP_LE_OQ);
        __m256 blend = dark;
        if (_mm256_movemask_ps(darkLanes) != 0xFF)
        {
            // else cb + (2 cs - 1) (d - cb), d = ((16 cb - 12) cb + 4) cb for cb <= 0.25, else sqrt(cb)
            const __m256 poly = _mm256_mul_ps(
                _mm256_add_ps(
                    _mm256_mul_ps(
                        _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(16.0f), cb), _mm256_set1_ps(12.0f)), cb),
                    _mm256_set1_ps(4.0f)),
                cb);
            const __m256 low = _mm256_cmp_ps(cb, _mm256_set1_ps(0.25f), _CMP_LE_OQ);
            const __m256 d = _mm256_movemask_ps(_mm256_or_ps(low, darkLanes)) == 0xFF
                                 ? poly
                                 : Select(low, poly, _mm256_sqrt_ps(cb));
            const __m256 light =
                _mm256_add_ps(cb, _mm256_mul_ps(_mm256_sub_ps(twoCs, one), _mm256_sub_ps(d, cb)));
            blend = Select(darkLanes, dark, light);
        }
        const __m256 v =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(sourceWeight, sc), _mm256_mul_ps(backdropWeight, bc)),
                          _mm256_mul_ps(blendWeight, blend));
        const __m256i r = _mm256_min_epi32(RoundLanes(v), byte);
        out = _mm256_or_si256(out, _mm256_slli_epi32(r, shift));
    }
    const __m256i noSource = _mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), _mm256_setzero_si256());
    return _mm256_blendv_epi8(out, b, noSource);
}

// Softlight over an opaque backdrop by its short form (see RowLoops.h), eight pixels a step.
constexpr uint8_t kZero = 0x80; // a pshufb index that yields zero
// Each pixel's alpha in all four of its bytes (pshufb indices work within each 128-bit lane).
constexpr auto kSpreadAlpha = BytePattern<32>([](int pixel, int) { return 4 * (pixel % 4) + 3; });
// Byte c of each pixel alone in the low byte of its 32-bit lane.
template <int C>
constexpr auto kPickByte = BytePattern<32>([](int pixel, int byte)
                                           { return byte == 0 ? 4 * (pixel % 4) + C : kZero; });
// Byte 2 of each lane (the rounded t G of a channel) into byte c of the pixel.
template <int C>
constexpr auto kPlaceChannel = BytePattern<32>([](int pixel, int byte)
                                               { return byte == C ? 4 * (pixel % 4) + 2 : kZero; });

SUNNY_AVX2 inline __m256i Load(const std::array<uint8_t, 32>& bytes)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes.data()));
}

// Channel C of eight pixels (sources clamped to their alpha, alphas as floats) placed in its byte:
// t G rounded, its sum's least fraction folded into `nearest`.
template <int C>
SUNNY_AVX2_FMA inline __m256i SoftLightChannel(__m256i source, __m256 alpha, __m256i backdrop,
                                               __m256i& nearest)
{
    const __m256 t = _mm256_fmsub_ps(_mm256_cvtepi32_ps(_mm256_shuffle_epi8(source, Load(kPickByte<C>))),
                                     _mm256_set1_ps(2.0f), alpha);
    const __m256 bc = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(backdrop, Load(kPickByte<C>)));
    const __m256 cb = _mm256_mul_ps(bc, _mm256_set1_ps(1.0f / 255.0f));
    __m256 g = _mm256_fnmadd_ps(cb, cb, cb); // the dark side: cb - cb cb
    const __m256 lightLanes = _mm256_cmp_ps(t, _mm256_setzero_ps(), _CMP_GT_OQ);
    const int light = _mm256_movemask_ps(lightLanes);
    if (light != 0)
    {
        // The light side: ((16 cb - 12) cb + 4) cb - cb up to cb = 1/4, sqrt(cb) - cb above; whole
        // registers where the block lies on one side.
        const __m256 lowLanes = _mm256_cmp_ps(bc, _mm256_set1_ps(63.5f), _CMP_LT_OQ);
        const int low = _mm256_movemask_ps(lowLanes) & light, high = light & ~low;
        auto polynomial = [cb]() SUNNY_AVX2_FMA
        {
            return _mm256_mul_ps(
                cb, _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_set1_ps(16.0f), cb, _mm256_set1_ps(-12.0f)), cb,
                                    _mm256_set1_ps(3.0f)));
        };
        auto root = [cb]() SUNNY_AVX2_FMA { return _mm256_sub_ps(_mm256_sqrt_ps(cb), cb); };
        if (high == 0xFF)
            g = root();
        else if (low == 0xFF)
            g = polynomial();
        else
        {
            const __m256 lightG = high == 0  ? polynomial()
                                  : low == 0 ? root()
                                             : Select(lowLanes, polynomial(), root());
            g = Select(lightLanes, lightG, g);
        }
    }
    const __m256 sum = _mm256_fmadd_ps(t, g, _mm256_set1_ps(kSoftLightSum));
    const __m256i value = _mm256_slli_epi32(_mm256_castps_si256(sum), 2);
    nearest = _mm256_min_epu16(nearest, value);
    return _mm256_shuffle_epi8(value, Load(kPlaceChannel<C>));
}

// Softlight of eight pixels over opaque backdrop pixels into `out`; false where a channel lies
// near a half (then `out` is not the composite). With `OpaqueSource` every source pixel is
// opaque: no channel exceeds its alpha and every alpha is 255.
template <bool OpaqueSource>
SUNNY_AVX2_FMA inline bool SoftLightOverOpaque8(__m256i source, __m256i backdrop, __m256i& out)
{
    const __m256i clamped =
        OpaqueSource ? source : _mm256_min_epu8(source, _mm256_shuffle_epi8(source, Load(kSpreadAlpha)));
    const __m256 alpha =
        OpaqueSource ? _mm256_set1_ps(255.0f) : _mm256_cvtepi32_ps(_mm256_srli_epi32(source, 24));
    __m256i nearest = _mm256_set1_epi16(-1);
    const __m256i c0 = SoftLightChannel<0>(clamped, alpha, backdrop, nearest);
    const __m256i c1 = SoftLightChannel<1>(clamped, alpha, backdrop, nearest);
    const __m256i c2 = SoftLightChannel<2>(clamped, alpha, backdrop, nearest);
    // Cb + round(t G) for each colour byte; alpha stays 255.
    out = _mm256_add_epi8(backdrop, _mm256_or_si256(_mm256_or_si256(c0, c1), c2));
    // Only the low 16 bits of each lane count.
    const __m256i fractions = _mm256_or_si256(nearest, _mm256_set1_epi32(int32_t(0xFFFF0000u)));
    const __m256i near = _mm256_cmpeq_epi16(
        _mm256_min_epu16(fractions, _mm256_set1_epi16(2 * kSoftLightNearHalf - 1)), fractions);
    return _mm256_testz_si256(near, near);
}

// Eight pixels of softlight, at least one source pixel with alpha.
struct SoftLightComposite8
{
    SUNNY_AVX2_FMA __m256i operator()(__m256i s, __m256i b) const
    {
        const __m256i alphaBits = _mm256_set1_epi32(int32_t(0xFF000000u));
        __m256i out;
        if (_mm256_testc_si256(b, alphaBits) &&
            (_mm256_testc_si256(s, alphaBits) ? SoftLightOverOpaque8<true>(s, b, out)
                                              : SoftLightOverOpaque8<false>(s, b, out)))
            return out;
        return SoftLight8(s, b);
    }
};

// A blend program's composite of a row eight pixels at a time: where no source pixel has alpha
// the backdrop stays, else `composite` makes the eight. Returns the first pixel not taken.
template <class Composite8>
SUNNY_AVX2_FMA int32_t CompositeRun(uint32_t* out, const uint32_t* source, const uint32_t* backdrop,
                                    int32_t n, const Composite8& composite)
{
    const __m256i alphaBits = _mm256_set1_epi32(int32_t(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(backdrop + i));
        __m256i* o = reinterpret_cast<__m256i*>(out + i);
        if (_mm256_testz_si256(s, alphaBits))
        {
            if (out != backdrop)
                _mm256_storeu_si256(o, b);
            continue;
        }
        _mm256_storeu_si256(o, composite(s, b));
    }
    return i;
}
} // namespace

SUNNY_AVX2 int32_t BilinearRun(const Surface& s, const TexelLine& line, int32_t first, int32_t last,
                               uint32_t* out)
{
    TexelWalk walk(s, line, first);
    int32_t i = first;
    for (; i + 8 <= last; i += 8)
    {
        const BilinearTap p0 = walk.Next(), p1 = walk.Next(), p2 = walk.Next(), p3 = walk.Next(),
                          p4 = walk.Next(), p5 = walk.Next(), p6 = walk.Next(), p7 = walk.Next();
        // (0 1 4 5 | 2 3 6 7) into order.
        const __m256i packed = _mm256_packus_epi16(Bilinear4(p0, p1, p2, p3), Bilinear4(p4, p5, p6, p7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    return sse2::BilinearRun(s, line, i, last, out);
}

SUNNY_AVX2 void OverRow(uint32_t* dst, const uint32_t* src, int32_t n)
{
    OverRowInline(dst, src, n);
}

SUNNY_AVX2 void OverRows(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n,
                         int32_t rows)
{
    // A small image's destination rows lie a pitch apart, each in lines of its own: asking for
    // all of them first lets their loads overlap instead of waiting row after row.
    if (rows <= 64)
        for (int32_t y = 0; y < rows; ++y)
        {
            const char* first = reinterpret_cast<const char*>(dst + static_cast<ptrdiff_t>(y) * dstPitch);
            _mm_prefetch(first, _MM_HINT_T0);
            _mm_prefetch(first + (static_cast<size_t>(n) * 4 - 1), _MM_HINT_T0);
        }
    for (int32_t y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch)
        OverRowInline(dst, src, n);
}

SUNNY_AVX2 void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color)
{
    if (color == 0xFFFFFFFFu)
    {
        OverRow(dst, src, n);
        return;
    }
    const __m256i c16 = ColorLanes(color);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (AlphaClass(s) == 0)
            continue;
        __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(dp, Over8(Multiply8(s, c16, c16), _mm256_loadu_si256(dp)));
    }
    if (i < n)
        sse2::OverRowModulated(dst + i, src + i, n - i, color);
}

SUNNY_AVX2 void OverRowSolid(uint32_t* dst, int32_t n, uint32_t color)
{
    if ((color >> 24) == 255 || color == 0)
    {
        sse2::OverRowSolid(dst, n, color);
        return;
    }
    const __m256i s = _mm256_set1_epi32(static_cast<int32_t>(color));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(dp, Over8(s, _mm256_loadu_si256(dp)));
    }
    if (i < n)
        sse2::OverRowSolid(dst + i, n - i, color);
}

SUNNY_AVX2 void ModulateRow(uint32_t* px, int32_t n, uint32_t color)
{
    if (color == 0xFFFFFFFFu)
        return;
    const __m256i c16 = ColorLanes(color);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256i* p = reinterpret_cast<__m256i*>(px + i);
        _mm256_storeu_si256(p, Multiply8(_mm256_loadu_si256(p), c16, c16));
    }
    if (i < n)
        sse2::ModulateRow(px + i, n - i, color);
}

SUNNY_AVX2 void MultiplyRow(uint32_t* px, const uint32_t* by, int32_t n)
{
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256i* p = reinterpret_cast<__m256i*>(px + i);
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(by + i));
        _mm256_storeu_si256(p, Multiply8(_mm256_loadu_si256(p), _mm256_unpacklo_epi8(b, zero),
                                         _mm256_unpackhi_epi8(b, zero)));
    }
    if (i < n)
        sse2::MultiplyRow(px + i, by + i, n - i);
}
SUNNY_AVX2_FMA void CompositeRow(CompositeBlend blend, uint32_t* out, const uint32_t* source,
                                 const uint32_t* backdrop, int32_t n)
{
    int32_t i = 0;
    if (blend == CompositeBlend::Multiply)
        i = CompositeRun(out, source, backdrop, n, IntegerComposite8<false>());
    else if (blend == CompositeBlend::Overlay)
        i = CompositeRun(out, source, backdrop, n, IntegerComposite8<true>());
    else
        i = CompositeRun(out, source, backdrop, n, SoftLightComposite8());
    if (i < n)
        sse2::CompositeRow(blend, out + i, source + i, backdrop + i, n - i);
}
} // namespace platform::avx2
#endif
