// The row loops eight pixels at a time (AVX2, used where the processor has it); the few pixels
// left at the end of a row go through the SSE2 loops.
#include "platform/device/ShaderPrograms.h"
#include "platform/raster/PixelOps.h"
#include "platform/raster/RowLoops.h"
#include "platform/raster/TextureSampling.h"

#include <algorithm>
#include <array>
#include <bit>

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

// Multiply or overlay of eight pixels, any backdrop, at least one source pixel with alpha.
template <bool Overlay> SUNNY_AVX2 inline __m256i IntegerComposite8(__m256i s, __m256i b)
{
    const __m256i zero = _mm256_setzero_si256(), alphaBits = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i lo =
        IntegerComposite4<Overlay>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(b, zero));
    const __m256i hi =
        IntegerComposite4<Overlay>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(b, zero));
    const __m256i noSource = _mm256_cmpeq_epi32(_mm256_and_si256(s, alphaBits), zero);
    return _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), b, noSource);
}

// v as a value GCC cannot see through: it builds such a constant once, before the loop, instead
// of rebuilding broadcasts in every block.
template <class T> SUNNY_AVX2 inline T Opaque(T v)
{
    asm("" : "+x"(v));
    return v;
}

constexpr uint8_t kZero = 0x80; // a pshufb index that yields zero
// Each pixel's alpha in all four of its bytes (pshufb indices work within each 128-bit lane).
constexpr auto kSpreadAlpha = BytePattern<32>([](int pixel, int) { return 4 * (pixel % 4) + 3; });

SUNNY_AVX2 inline __m256i Load(const std::array<uint8_t, 32>& bytes)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes.data()));
}

// Multiply and overlay of eight pixels over an opaque backdrop (ab = 255), in 16-bit lanes: there
// the sum falls to one product of bytes per channel, n = B k with
//   multiply: B = Cb, k = 255 + (cs - as)
//   overlay where 2 Cb <= 255: B = Cb, k = 255 + (2 cs - as); else n = 255^2 - B k with
//   B = 255 - Cb, k = 255 - (2 cs - as), whose rounding is 255 - round(B k / 255) (n / 255 never
//   lies half way).
// The bytes (cs, as) of each channel give cs - as or 2 cs - as in one byte dot product; every
// product B k stays at most 255^2, where round(x / 255) = floor((x + 128) 257 / 2^16). The alpha
// lane gives 255 and as = 0 gives the backdrop. Never leaves a block.
template <bool Overlay> struct IntegerOverOpaque8
{
    __m256i spreadAlpha, weights, ff, rounding, scale;

    SUNNY_AVX2 IntegerOverOpaque8()
        : spreadAlpha(Opaque(Load(kSpreadAlpha))),
          weights(Opaque(_mm256_set1_epi16(static_cast<int16_t>(Overlay ? 0xFF02 : 0xFF01)))),
          ff(Opaque(_mm256_set1_epi16(255))), rounding(Opaque(_mm256_set1_epi16(128))),
          scale(Opaque(_mm256_set1_epi16(257)))
    {
    }
    // round(B k / 255) of the 16-bit lanes `backdrop` and 255 + u, u negated where `sign` < 0.
    SUNNY_AVX2 __m256i Product(__m256i backdrop, __m256i u, __m256i sign) const
    {
        const __m256i k = _mm256_add_epi16(ff, Overlay ? _mm256_sign_epi16(u, sign) : u);
        return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(backdrop, k), rounding), scale);
    }
    // Both kinds of block alike (opaque sources or not).
    template <bool OpaqueSource> SUNNY_AVX2 bool Composite(__m256i s, __m256i b, __m256i& out) const
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i alpha = _mm256_shuffle_epi8(s, spreadAlpha), clamped = _mm256_min_epu8(s, alpha);
        const __m256i uLo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(clamped, alpha), weights);
        const __m256i uHi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(clamped, alpha), weights);
        // Overlay's light side (Cb above 127): all ones; 255 - Cb is Cb ^ 255. The sign lanes,
        // the flipped byte under a high byte of the side, are below zero on the light side and
        // zero only where B is (where k does not count).
        const __m256i light = Overlay ? _mm256_cmpgt_epi8(zero, b) : zero;
        const __m256i flipped = _mm256_xor_si256(b, light);
        const __m256i lo =
            Product(_mm256_unpacklo_epi8(flipped, zero), uLo, _mm256_unpacklo_epi8(flipped, light));
        const __m256i hi =
            Product(_mm256_unpackhi_epi8(flipped, zero), uHi, _mm256_unpackhi_epi8(flipped, light));
        out = _mm256_xor_si256(_mm256_packus_epi16(lo, hi), light);
        return true;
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

// Softlight over an opaque backdrop by its short form (see RowLoops.h), eight pixels a step: each
// channel's t and cb in the 32-bit lanes of a register of its own, the sum kSoftLightSum8 + t G.
//
// t G lies in [-63.75, 63.75], so the sum in [128.5, 256.25]. Below 256 a float's mantissa holds it
// in steps of 2^-16: bits 16-23 hold floor(sum) - 128 and bits 0-15 the fraction. From 256 on
// (t G of 63.5 and more: a white source channel over a backdrop near a quarter) bits 16-23 hold
// 0x80, floor(sum) - 128 still, and bits 0-15 the fraction in steps of 2^-15, a coarser but still
// safe near-half test. So byte 2 is round(t G) + 64 on either side.
constexpr float kSoftLightSum8 = 192.5f + kSoftLightNearHalf / 65536.0f;
constexpr int kSoftLightOffset = 64;
// Over opaque source pixels a channel depends on the pair (Cs, Cb) alone, few enough for a test to
// check every one in every channel, and there the eight pixels are taken without a near-half test,
// from sums in [2^23, 2^24): there a float is a whole number and its low 23 bits that number less
// 2^23, so the sum kWholeSum + kWholeOffset[c] + t G rounds t G to a whole number itself and its
// bits are kWholeExponentBits + kWholeOffset[c] + round(t G). Channel 0's bits, channel 1's
// shifted 8 and channel 2's shifted 16 add up to each channel's round(t G) in its own byte plus
// kWholeExponentBits + X0 + 256 X1 + 65536 X2, which the offsets make 2^32: nothing. (As a signed
// sum: every Cb + round(t G) is a byte, so adding it to the backdrop carries into no other byte.)
// The fused multiply-add rounds the exact t G to nearest (ties to even) where the scalar rules
// round their float evaluation half up; a t a little above the true one makes the two agree for
// every pair: the -t multiply-add's scale and bias times kOpaqueTExcess, which gives t + Cs 2^-21
// rounded (less than 2^-13 more). (Excesses of 1 + 2^-21 and 1 + 2^-23 do too; this is the
// middle one.)
constexpr float kWholeSum = 0x1p23f;
constexpr uint32_t kWholeExponentBits = 0x4B000000u;
constexpr uint32_t kWholeOffset0 = 65536, kWholeOffset1 = 256;
constexpr std::array<uint32_t, 3> kWholeOffset = {
    kWholeOffset0, kWholeOffset1, (0u - kWholeExponentBits - kWholeOffset0 - 256 * kWholeOffset1) / 65536};
static_assert(kWholeExponentBits + kWholeOffset[0] + 256 * kWholeOffset[1] + 65536 * kWholeOffset[2] == 0);
static_assert(std::bit_cast<uint32_t>(kWholeSum) == kWholeExponentBits);
// Every sum stays between 2^23 and 2^24: round(t G) lies in [-64, 64].
static_assert(std::ranges::all_of(kWholeOffset, [](uint32_t x) { return x >= 64 && x + 64 < (1u << 23); }));
constexpr float kOpaqueTExcess = 1.0f + 0x1p-22f;

// The channel bytes of opaque pixels as floats without a conversion: a shuffle that puts a
// channel's byte under the pixel's alpha byte (255) and zeros between makes the lane's bits the
// float -(2^127 + x 2^104) for the byte in place 0 and -(2^127 + x 2^112) in place 1, and one fused
// multiply-add (one rounding of the exact result) maps that to a x + b:
//   cb = x (1 / 255): -(1 / 255) 2^-104 times it, plus -(1 / 255) 2^23, rounded as x (1 / 255) is
//        (from place 1: -(1 / 255) 2^-112 times it, plus -(1 / 255) 2^15);
//   -t = 255 - 2 x: 2^-111 times it, plus 2^16 + 255, exact.
// Channel 0 lies in place 0 and channel 1 in place 1 already: masking the pixel's other colour
// bytes puts them under the alpha byte. Channel 2, and channel 0 where -t needs it in place 1, take
// a shuffle.
constexpr float kInverse255 = 1.0f / 255.0f;
constexpr float kCbScale0 = -kInverse255 * 0x1p-104f, kCbBias0 = -kInverse255 * 0x1p23f;
constexpr float kCbScale1 = -kInverse255 * 0x1p-112f, kCbBias1 = -kInverse255 * 0x1p15f;
constexpr float kNegativeTScale = 0x1p-111f, kNegativeTBias = 0x1p16f + 255.0f;
constexpr float kOpaqueNegativeTScale = kNegativeTScale * kOpaqueTExcess,
                kOpaqueNegativeTBias = kNegativeTBias * kOpaqueTExcess;
constexpr uint32_t kKeepPlace0 = 0xFF0000FFu, kKeepPlace1 = 0xFF00FF00u;
// Byte c of each pixel in place `at` of its lane, the pixel's alpha byte in place 3.
template <int C, int At>
constexpr auto kUnderAlpha = BytePattern<32>(
    [](int pixel, int byte) {
        return byte == At ? 4 * (pixel % 4) + C : byte == 3 ? 4 * (pixel % 4) + 3 : kZero;
    });
// Byte 3 of every sum: its exponent's high bits (2^7 and 2^8 share them).
constexpr uint32_t kSumExponentByte = 0x43;
// The constant the placed sums carry in each byte (see Composite): the offset in bytes 0-2, and the
// exponent byte in byte 3 and, from channel 0's high half, in byte 1.
constexpr uint32_t kPlacedBias = kSumExponentByte << 24 | uint32_t(kSoftLightOffset) << 16 |
                                 (kSoftLightOffset + kSumExponentByte) << 8 | uint32_t(kSoftLightOffset);
// The bits of a byte mask for the high bytes of 16-bit lanes.
constexpr uint32_t kWordTopBits = 0xAAAAAAAAu;
// Bits 4 i + c of a byte mask: channel c of each pixel.
constexpr uint32_t ChannelBits(int c)
{
    return 0x11111111u << c;
}

struct SoftLightOverOpaque8
{
    __m256i spreadAlpha, sourceAt1[2], redAt0, keepPlace0, keepPlace1, lift0, lift1, placedBias, nearShift,
        alphaBits;
    __m256 twoTo16, cbScale0, cbBias0, cbScale1, cbBias1, negativeTScale, opaqueNegativeTScale,
        opaqueNegativeTBias, quarter, p16, pMinus12, p3, sum, wholeSum[3];

    SUNNY_AVX2 SoftLightOverOpaque8()
        : spreadAlpha(Load(kSpreadAlpha)), sourceAt1{Load(kUnderAlpha<0, 1>), Load(kUnderAlpha<2, 1>)},
          redAt0(Load(kUnderAlpha<2, 0>)), keepPlace0(Opaque(_mm256_set1_epi32(int32_t(kKeepPlace0)))),
          keepPlace1(Opaque(_mm256_set1_epi32(int32_t(kKeepPlace1)))),
          // 16-bit multipliers (0, 1) and (0, 256): a lane's high half to bytes 0-1 and 1-2.
          lift0(Opaque(_mm256_set1_epi32(1 << 16))), lift1(Opaque(_mm256_set1_epi32(256 << 16))),
          placedBias(Opaque(_mm256_set1_epi32(int32_t(kPlacedBias)))),
          nearShift(Opaque(_mm256_set1_epi16(0x8000 - 2 * kSoftLightNearHalf))),
          alphaBits(Opaque(_mm256_set1_epi32(int32_t(0xFF000000u)))),
          twoTo16(Opaque(_mm256_set1_ps(0x1p16f))), cbScale0(Opaque(_mm256_set1_ps(kCbScale0))),
          cbBias0(Opaque(_mm256_set1_ps(kCbBias0))), cbScale1(Opaque(_mm256_set1_ps(kCbScale1))),
          cbBias1(Opaque(_mm256_set1_ps(kCbBias1))), negativeTScale(Opaque(_mm256_set1_ps(kNegativeTScale))),
          opaqueNegativeTScale(Opaque(_mm256_set1_ps(kOpaqueNegativeTScale))),
          opaqueNegativeTBias(Opaque(_mm256_set1_ps(kOpaqueNegativeTBias))), quarter(_mm256_set1_ps(0.25f)),
          p16(_mm256_set1_ps(16.0f)), pMinus12(_mm256_set1_ps(-12.0f)), p3(_mm256_set1_ps(3.0f)),
          sum(Opaque(_mm256_set1_ps(kSoftLightSum8))),
          wholeSum{Opaque(_mm256_set1_ps(kWholeSum + float(kWholeOffset[0]))),
                   Opaque(_mm256_set1_ps(kWholeSum + float(kWholeOffset[1]))),
                   Opaque(_mm256_set1_ps(kWholeSum + float(kWholeOffset[2])))}
    {
    }

    // Channel C of eight pixels from u = -t: the bits of base + t G. (With u the sign bit marks the
    // light side, and t = 0, where either side gives the backdrop, counts as dark.) `light` has a
    // bit for each pixel on the light side, `all` is its value where all eight are.
    template <int C>
    SUNNY_AVX2_FMA __m256i Channel(__m256 u, __m256i backdrop, uint32_t light, uint32_t all,
                                   __m256 base) const
    {
        const __m256 cb =
            C == 0   ? _mm256_fmadd_ps(_mm256_castsi256_ps(_mm256_and_si256(backdrop, keepPlace0)), cbScale0,
                                       cbBias0)
            : C == 1 ? _mm256_fmadd_ps(_mm256_castsi256_ps(_mm256_and_si256(backdrop, keepPlace1)), cbScale1,
                                       cbBias1)
                     : _mm256_fmadd_ps(_mm256_castsi256_ps(_mm256_shuffle_epi8(backdrop, redAt0)), cbScale0,
                                       cbBias0);
        if (light == 0) // the dark side: cb - cb cb
            return _mm256_castps_si256(_mm256_fnmadd_ps(u, _mm256_fnmadd_ps(cb, cb, cb), base));
        // The light side: ((16 cb - 12) cb + 4) cb - cb up to cb = 1/4, sqrt(cb) - cb above. A block
        // mostly lies on one side of each split (sprites and backdrops change slowly): whole
        // registers where it does.
        const __m256 lowLanes = _mm256_cmp_ps(cb, quarter, _CMP_LE_OQ);
        const int lowMask = _mm256_movemask_ps(lowLanes);
        auto polynomial = [&]() SUNNY_AVX2_FMA
        { return _mm256_mul_ps(cb, _mm256_fmadd_ps(_mm256_fmadd_ps(p16, cb, pMinus12), cb, p3)); };
        auto root = [&]() SUNNY_AVX2_FMA { return _mm256_sub_ps(_mm256_sqrt_ps(cb), cb); };
        const __m256 g = lowMask == 0      ? root()
                         : lowMask == 0xFF ? polynomial()
                                           : Select(lowLanes, polynomial(), root());
        if (light == all)
            return _mm256_castps_si256(_mm256_fnmadd_ps(u, g, base));
        const __m256 lightLanes = _mm256_cmp_ps(u, _mm256_setzero_ps(), _CMP_LT_OQ);
        return _mm256_castps_si256(
            _mm256_fnmadd_ps(u, Select(lightLanes, g, _mm256_fnmadd_ps(cb, cb, cb)), base));
    }

    // Source channel c of `bits` (alpha bytes 255) in place 1 under the alpha byte.
    SUNNY_AVX2 __m256i SourceAt1(__m256i bits, int c) const
    {
        return c == 1 ? _mm256_and_si256(bits, keepPlace1) : _mm256_shuffle_epi8(bits, sourceAt1[c / 2]);
    }

    // Softlight of eight pixels over opaque backdrop pixels into `out`; false where a channel lies
    // near a half (then `out` is not the composite). With `OpaqueSource` every source pixel is
    // opaque: no channel exceeds its alpha and every alpha is 255, and the eight are always taken.
    template <bool OpaqueSource>
    SUNNY_AVX2_FMA bool Composite(__m256i source, __m256i backdrop, __m256i& out) const
    {
        __m256 u[3]; // each channel's -t
        if (OpaqueSource)
        {
            for (int c = 0; c < 3; ++c)
                u[c] = _mm256_fmadd_ps(_mm256_castsi256_ps(SourceAt1(source, c)), opaqueNegativeTScale,
                                       opaqueNegativeTBias);
            // The light side where 2 Cs > 255: the byte's top bit.
            const uint32_t top = uint32_t(_mm256_movemask_epi8(source));
            const __m256i r0 = Channel<0>(u[0], backdrop, top & ChannelBits(0), ChannelBits(0), wholeSum[0]);
            const __m256i r1 = Channel<1>(u[1], backdrop, top & ChannelBits(1), ChannelBits(1), wholeSum[1]);
            const __m256i r2 = Channel<2>(u[2], backdrop, top & ChannelBits(2), ChannelBits(2), wholeSum[2]);
            out = _mm256_add_epi32(_mm256_add_epi32(backdrop, r0),
                                   _mm256_add_epi32(_mm256_slli_epi32(r1, 8), _mm256_slli_epi32(r2, 16)));
            return true;
        }
        // -t = as - 2 min(Cs, as): the clamped channel as for an opaque pixel, plus 2^16 + as where
        // the opaque pixel has 2^16 + 255.
        const __m256i clamped = _mm256_min_epu8(source, _mm256_shuffle_epi8(source, spreadAlpha));
        const __m256i floatBits = _mm256_or_si256(clamped, alphaBits);
        const __m256 bias = _mm256_add_ps(twoTo16, _mm256_cvtepi32_ps(_mm256_srli_epi32(source, 24)));
        for (int c = 0; c < 3; ++c)
            u[c] = _mm256_fmadd_ps(_mm256_castsi256_ps(SourceAt1(floatBits, c)), negativeTScale, bias);
        const __m256i c0 = Channel<0>(u[0], backdrop, uint32_t(_mm256_movemask_ps(u[0])), 0xFF, sum);
        const __m256i c1 = Channel<1>(u[1], backdrop, uint32_t(_mm256_movemask_ps(u[1])), 0xFF, sum);
        const __m256i c2 = Channel<2>(u[2], backdrop, uint32_t(_mm256_movemask_ps(u[2])), 0xFF, sum);
        // Each sum's high half (byte 2, round(t G) + kSoftLightOffset, over the exponent byte) into
        // its pixel's channel: a multiply-add of 16-bit lanes moves channel 0's to bytes 0-1 and
        // channel 1's to bytes 1-2, and channel 2's lies in bytes 2-3 already. Adding the first two
        // and blending in the third (the high halves, 0x43xx, are positive 16-bit lanes; the
        // fractions are multiplied by 0) leaves kPlacedBias over the rounded t G in every byte, so
        // Cb + round(t G) is the backdrop less kPlacedBias plus the placed bytes (alpha stays 255).
        // Multiply-adds and a word blend, not byte shuffles: the loop's shuffles are its scarcest
        // operations.
        const __m256i low2 = _mm256_add_epi8(_mm256_madd_epi16(c0, lift0), _mm256_madd_epi16(c1, lift1));
        const __m256i placed = _mm256_blend_epi16(low2, c2, 0xAA);
        out = _mm256_add_epi8(_mm256_sub_epi8(backdrop, placedBias), placed);
        // Near a half: a fraction (the low 16 bits) below 2 kSoftLightNearHalf. Adding nearShift
        // with saturation leaves such a lane below 0x8000 and takes every other one (the high
        // halves, 0x4300 and up, too) to 0x8000 or more: near where a lane's top bit is clear.
        const __m256i nearest = _mm256_min_epu16(_mm256_min_epu16(c0, c1), c2);
        return (uint32_t(_mm256_movemask_epi8(_mm256_adds_epu16(nearest, nearShift))) & kWordTopBits) ==
               kWordTopBits;
    }
};

// The exact composite of eight pixels (any backdrop), out of line: the blocks the
// kernels over opaque backdrops leave.
SUNNY_AVX2_FMA __attribute__((noinline)) void
CompositeExact8(CompositeBlend blend, uint32_t* out, const uint32_t* source, const uint32_t* backdrop)
{
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(backdrop));
    const __m256i result = blend == CompositeBlend::Multiply  ? IntegerComposite8<false>(s, b)
                           : blend == CompositeBlend::Overlay ? IntegerComposite8<true>(s, b)
                                                              : SoftLight8(s, b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
}

// A blend program's composite of a row eight pixels at a time: where no source pixel has alpha
// the backdrop stays, over opaque backdrop pixels `kernel` makes the eight unless it leaves them
// (returns false), and CompositeExact8 takes the rest. Returns the first pixel not taken.
// Always inlined: each kernel's run keeps its constants in its caller's registers and stack.
template <class Kernel>
SUNNY_AVX2_FMA inline __attribute__((always_inline)) int32_t
CompositeRun(const Kernel& kernel, CompositeBlend blend, uint32_t* out, const uint32_t* source,
             const uint32_t* backdrop, int32_t n)
{
    const __m256i alphaBits = Opaque(_mm256_set1_epi32(int32_t(0xFF000000u)));
    // The blocks left are taken after a run of blocks, so that no call interrupts the run and its
    // constants stay in registers. Each reads only its own pixels, which the run left as they were,
    // so out may be source or backdrop.
    constexpr int kMostLeft = 32;
    std::array<int32_t, kMostLeft> left;
    int leftCount = 0;
    auto takeLeft = [&]() SUNNY_AVX2_FMA
    {
        for (int k = 0; k < leftCount; ++k)
            CompositeExact8(blend, out + left[k], source + left[k], backdrop + left[k]);
        leftCount = 0;
    };
    const int32_t end = n & ~7;
    for (int32_t i = 0; i < end; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(backdrop + i));
        __m256i* o = reinterpret_cast<__m256i*>(out + i);
        __m256i result;
        bool taken;
        if (_mm256_testc_si256(_mm256_and_si256(s, b), alphaBits)) // the inside of an opaque sprite
            taken = kernel.template Composite<true>(s, b, result);
        else if (_mm256_testz_si256(s, alphaBits)) // no source alpha: the backdrop stays
        {
            if (out != backdrop)
                _mm256_storeu_si256(o, b);
            continue;
        }
        else
            taken = _mm256_testc_si256(b, alphaBits) && kernel.template Composite<false>(s, b, result);
        if (!taken) [[unlikely]]
        {
            left[leftCount++] = i;
            if (leftCount == kMostLeft)
                takeLeft();
            continue;
        }
        _mm256_storeu_si256(o, result);
    }
    takeLeft();
    return end;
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
SUNNY_AVX2_FMA void CompositeRows(CompositeBlend blend, uint32_t* out, int32_t outPitch,
                                  const uint32_t* source, int32_t sourcePitch, const uint32_t* backdrop,
                                  int32_t backdropPitch, int32_t n, int32_t rows)
{
    // The kernel, its constants, once for all the rows: an image's composite is one call.
    auto eachRow = [&](const auto& kernel) SUNNY_AVX2_FMA
    {
        for (int32_t y = 0; y < rows; ++y, out += outPitch, source += sourcePitch, backdrop += backdropPitch)
        {
            const int32_t i = CompositeRun(kernel, blend, out, source, backdrop, n);
            if (i < n)
                sse2::CompositeRow(blend, out + i, source + i, backdrop + i, n - i);
        }
    };
    switch (blend)
    {
    case CompositeBlend::Multiply:
        eachRow(IntegerOverOpaque8<false>());
        break;
    case CompositeBlend::Overlay:
        eachRow(IntegerOverOpaque8<true>());
        break;
    case CompositeBlend::SoftLight:
        eachRow(SoftLightOverOpaque8());
        break;
    }
}

SUNNY_AVX2_FMA void CompositeRow(CompositeBlend blend, uint32_t* out, const uint32_t* source,
                                 const uint32_t* backdrop, int32_t n)
{
    CompositeRows(blend, out, 0, source, 0, backdrop, 0, n, 1);
}
} // namespace platform::avx2
#endif
