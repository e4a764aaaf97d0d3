// The row loops eight pixels at a time (AVX2, used where the processor has it); the few pixels
// left at the end of a row go through the SSE2 loops.
#include "platform/PixelOps.h"
#include "platform/RowLoops.h"
#include "platform/ShaderPrograms.h"
#include "platform/TextureSampling.h"

#if defined(__x86_64__)
#include <immintrin.h>

// Only these functions use AVX2: the rest of the program runs on any x86-64 processor.
#define SUNNY_AVX2 __attribute__((target("avx2")))

namespace platform::avx2
{
namespace
{
// round(x / 255) of 16-bit lanes holding products a * b of bytes.
SUNNY_AVX2 inline __m256i Div255(__m256i x)
{
    // Rounds the same way as the four-pixel version, exact for byte products up to 65025, across
    // sixteen lanes.
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha spread over its four 16-bit lanes.
SUNNY_AVX2 inline __m256i SpreadAlpha(__m256i px16)
{
    // The shuffles act on each group of four lanes, so each of the four pixels the register holds
    // gets its own alpha.
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
}

// Over of eight source pixels onto eight destination pixels.
SUNNY_AVX2 inline __m256i Over8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi16(255);
    // AVX2 unpacks work inside each 128-bit half, so sLo holds pixels 0, 1, 4, 5 and sHi holds 2,
    // 3, 6, 7. The pack at the end undoes this, so the pixels come back in order.
    const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    const __m256i rLo = Div255(_mm256_mullo_epi16(dLo, _mm256_sub_epi16(ff, SpreadAlpha(sLo))));
    const __m256i rHi = Div255(_mm256_mullo_epi16(dHi, _mm256_sub_epi16(ff, SpreadAlpha(sHi))));
    // Source channels are added unscaled to the destination scaled by 255 minus source alpha,
    // saturating at 255.
    return _mm256_adds_epu8(s, _mm256_packus_epi16(rLo, rHi));
}

// Channel-wise products of eight pixels with the 16-bit lanes c16 (one colour, or per pixel).
SUNNY_AVX2 inline __m256i Multiply8(__m256i s, __m256i c16Lo, __m256i c16Hi)
{
    const __m256i zero = _mm256_setzero_si256();
    // Lo and hi take separate lane sets, so a per-pixel `by` row unpacked the same way lines up
    // with its pixels. A single colour passes the same lanes twice.
    const __m256i lo = Div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), c16Lo));
    const __m256i hi = Div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), c16Hi));
    return _mm256_packus_epi16(lo, hi);
}

// 0: all eight sources transparent, 1: all opaque, 2: mixed.
SUNNY_AVX2 inline int AlphaClass(__m256i s)
{
    // movemask reads as -1 when all 32 bytes are set. Because the test is on whole words, only
    // pixels that are entirely zero count as transparent.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(s, _mm256_setzero_si256())) == -1)
        return 0;
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1 ? 1 : 2;
}

SUNNY_AVX2 inline __m256i ColorLanes(uint32_t color)
{
    // Puts the colour's four channels twice in each 128-bit half, matching the two pixels each
    // half of an unpacked register holds.
    return _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(color)), _mm256_setzero_si256());
}

// Four 16-bit lanes of each of a, b (low half) and c, d (high half).
SUNNY_AVX2 inline __m256i Lanes(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // a | b << 16 needs both values below 65536; the weights passed here are 256 minus an 8-bit
    // fraction, so 1 to 256. The 16-bit and then 32-bit unpacks double each value twice, giving a
    // a a a b b b b per half.
    const __m256i w =
        _mm256_set_m128i(_mm_cvtsi32_si128(int(c | (d << 16))), _mm_cvtsi32_si128(int(a | (b << 16))));
    const __m256i pairs = _mm256_unpacklo_epi16(w, w);
    return _mm256_unpacklo_epi32(pairs, pairs);
}

SUNNY_AVX2 inline __m256i TexelPairs(const uint32_t* a, const uint32_t* b, const uint32_t* c,
                                     const uint32_t* d)
{
    // Each load reads 8 bytes: a texel and its right neighbour.
    auto pair = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    // (left a, right a, left b, right b | c, d alike), then (left a, left b, right a, right b | ...)
    const __m256i v =
        _mm256_set_m128i(_mm_unpacklo_epi64(pair(c), pair(d)), _mm_unpacklo_epi64(pair(a), pair(b)));
    // After the shuffle, the low byte unpack yields the left texels and the high unpack the right
    // ones, two pixels per half.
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
    // wl + wr = 256, so left * wl + right * wr is at most 255 * 256 = 65280 and fits an unsigned
    // 16-bit lane. For example, wx = 64 with left 100 and right 200 gives 100 * 192 + 200 * 64 =
    // 32000.
    const __m256i wl = Lanes(256 - p0.wx, 256 - p1.wx, 256 - p2.wx, 256 - p3.wx),
                  wr = _mm256_sub_epi16(w256, wl);
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(top, zero), wl),
                                       _mm256_mullo_epi16(_mm256_unpackhi_epi8(top, zero), wr));
    const __m256i b = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(bottom, zero), wl),
                                       _mm256_mullo_epi16(_mm256_unpackhi_epi8(bottom, zero), wr));
    const __m256i wt = Lanes(256 - p0.wy, 256 - p1.wy, 256 - p2.wy, 256 - p3.wy),
                  wb = _mm256_sub_epi16(w256, wt);
    // The vertical weights push the products past 16 bits, so the low and high halves of each
    // product are taken and interleaved back into 32-bit values.
    const __m256i tl = _mm256_mullo_epi16(t, wt), th = _mm256_mulhi_epu16(t, wt);
    const __m256i bl = _mm256_mullo_epi16(b, wb), bh = _mm256_mulhi_epu16(b, wb);
    const __m256i half = _mm256_set1_epi32(32768);
    // Adding 32768 and shifting by 16 rounds to nearest: 32000 weighted wholly to the top row is
    // 8192000, which gives 125. even holds pixels 0 and 2 and odd holds 1 and 3, so the pack
    // yields 0, 1 | 2, 3.
    const __m256i even = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_unpacklo_epi16(tl, th), _mm256_unpacklo_epi16(bl, bh)), half);
    const __m256i odd = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_unpackhi_epi16(tl, th), _mm256_unpackhi_epi16(bl, bh)), half);
    return _mm256_packs_epi32(_mm256_srli_epi32(even, 16), _mm256_srli_epi32(odd, 16));
}

// Multiply and overlay of four pixels in 16-bit lanes (two per 128-bit half): the SSE2 loop's
// arithmetic, lane for lane.
template <bool Overlay> SUNNY_AVX2 inline __m256i IntegerComposite4(__m256i s16, __m256i b16)
{
    const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi16(255);
    const __m256i sa = SpreadAlpha(s16), ba = SpreadAlpha(b16);
    // cs and cb are the channels clamped to their own alpha; only the blend term uses them.
    const __m256i cs = _mm256_min_epi16(s16, sa), cb = _mm256_min_epi16(b16, ba);
    const __m256i weights = _mm256_sub_epi16(ff, ba), weightsB = _mm256_sub_epi16(ff, sa);
    // madd pairs each source lane with its backdrop lane, giving s (255 - ab) + b (255 - as) per
    // channel in 32 bits: lo for the first pixel of each half, hi for the second.
    __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(s16, b16), _mm256_unpacklo_epi16(weights, weightsB));
    __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(s16, b16), _mm256_unpackhi_epi16(weights, weightsB));
    if (Overlay)
    {
        // 2 cs cb where 2 cb <= ab, else as ab - 2 (as - cs) (ab - cb).
        const __m256i light = _mm256_cmpgt_epi16(_mm256_add_epi16(cb, cb), ba);
        // -2 (ab - cb) is at least -510 and fits a signed 16-bit lane, so one madd can form as ab
        // + (as - cs)(-2 (ab - cb)).
        const __m256i rest = _mm256_sub_epi16(ba, cb);
        const __m256i minus2Rest = _mm256_sub_epi16(zero, _mm256_add_epi16(rest, rest));
        const __m256i asMinusCs = _mm256_sub_epi16(sa, cs);
        // Pairing cs with itself and cb with itself makes madd give cs cb + cs cb, the dark
        // branch.
        const __m256i darkLo =
            _mm256_madd_epi16(_mm256_unpacklo_epi16(cs, cs), _mm256_unpacklo_epi16(cb, cb));
        const __m256i darkHi =
            _mm256_madd_epi16(_mm256_unpackhi_epi16(cs, cs), _mm256_unpackhi_epi16(cb, cb));
        const __m256i lightLo =
            _mm256_madd_epi16(_mm256_unpacklo_epi16(sa, asMinusCs), _mm256_unpacklo_epi16(ba, minus2Rest));
        const __m256i lightHi =
            _mm256_madd_epi16(_mm256_unpackhi_epi16(sa, asMinusCs), _mm256_unpackhi_epi16(ba, minus2Rest));
        const __m256i maskLo = _mm256_unpacklo_epi16(light, light),
                      maskHi = _mm256_unpackhi_epi16(light, light);
        // The 16-bit light mask is unpacked to 32 bits so it selects whole sums.
        lo = _mm256_add_epi32(
            lo, _mm256_or_si256(_mm256_and_si256(maskLo, lightLo), _mm256_andnot_si256(maskLo, darkLo)));
        hi = _mm256_add_epi32(
            hi, _mm256_or_si256(_mm256_and_si256(maskHi, lightHi), _mm256_andnot_si256(maskHi, darkHi)));
    }
    else
    {
        // Zero partner lanes leave just cs cb as the multiply term.
        lo = _mm256_add_epi32(
            lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(cs, zero), _mm256_unpacklo_epi16(cb, zero)));
        hi = _mm256_add_epi32(
            hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(cs, zero), _mm256_unpackhi_epi16(cb, zero)));
    }
    // Adding 127 before the truncating division rounds to nearest: 382 gives 509 / 255, so 1, and
    // 383 gives 510 / 255, so 2. The sums stay under three times 65025, which a float holds
    // exactly.
    const __m256i half = _mm256_set1_epi32(127);
    const __m256 d255 = _mm256_set1_ps(255.0f);
    const __m256i qLo =
        _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(lo, half)), d255));
    const __m256i qHi =
        _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(hi, half)), d255));
    __m256i out = _mm256_packs_epi32(qLo, qHi); // above 255 saturates when packed to bytes
    // Alpha is as + ab (255 - as) / 255. It replaces lane 3 of each pixel, the lane alphaLanes
    // marks.
    const __m256i alpha = _mm256_add_epi16(sa, Div255(_mm256_mullo_epi16(ba, _mm256_sub_epi16(ff, sa))));
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    out = _mm256_or_si256(_mm256_and_si256(alphaLanes, alpha), _mm256_andnot_si256(alphaLanes, out));
    // Where the source alpha is 0, the backdrop pixel comes through unchanged.
    const __m256i noSource = _mm256_cmpeq_epi16(sa, zero);
    return _mm256_or_si256(_mm256_and_si256(noSource, b16), _mm256_andnot_si256(noSource, out));
}

template <bool Overlay>
SUNNY_AVX2 int32_t IntegerCompositeRun(uint32_t* out, const uint32_t* source, const uint32_t* backdrop,
                                       int32_t n)
{
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    // Each step takes 8 pixels as two groups (0, 1, 4, 5 and 2, 3, 6, 7 after the in-half unpack),
    // and the final pack restores their order. The count done, a multiple of 8, is returned so the
    // caller can finish the rest.
    for (; i + 8 <= n; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(backdrop + i));
        const __m256i lo =
            IntegerComposite4<Overlay>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(b, zero));
        const __m256i hi =
            IntegerComposite4<Overlay>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(b, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

// A float per 128-bit half: a in the low half, b in the high half.
SUNNY_AVX2 inline __m256 Halves(float a, float b)
{
    return _mm256_set_m128(_mm_set1_ps(b), _mm_set1_ps(a));
}

SUNNY_AVX2 inline __m256 Select(__m256 mask, __m256 a, __m256 b)
{
    // The masks come from compares, so each lane is all ones or all zeros, and this picks a or b
    // per lane.
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}

// Softlight of two pixels, one per 128-bit half, the channels in float lanes: the SSE2 loop's
// operations in the same order, so every lane rounds as the scalar code does.
SUNNY_AVX2 inline void SoftLight2(const uint32_t* source, const uint32_t* backdrop, uint32_t* out)
{
    // Alphas are kept as integers, for unpremultiplying and the final alpha, and as fractions, for
    // the weights.
    const uint32_t sa0 = source[0] >> 24, sa1 = source[1] >> 24, ba0 = backdrop[0] >> 24,
                   ba1 = backdrop[1] >> 24;
    const float as0 = static_cast<float>(sa0) / 255.0f, as1 = static_cast<float>(sa1) / 255.0f;
    const float ab0 = static_cast<float>(ba0) / 255.0f, ab1 = static_cast<float>(ba1) / 255.0f;
    const __m256 one = _mm256_set1_ps(1.0f), as = Halves(as0, as1), ab = Halves(ab0, ab1);
    // The 8 bytes of the two pixels widen to eight float lanes: pixel 0's blue, green, red, alpha
    // in the low half and pixel 1's in the high half.
    const __m256 sc =
        _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source))));
    const __m256 bc =
        _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(backdrop))));
    // Unpremultiplies and caps at 1. A zero source alpha gives meaningless lanes, and the end of
    // the function discards them.
    const __m256 cs =
        _mm256_min_ps(_mm256_div_ps(sc, Halves(static_cast<float>(sa0), static_cast<float>(sa1))), one);
    // No backdrop alpha: cb is 0 (the division's lanes there are dropped).
    const __m256 hasBackdrop = _mm256_castsi256_ps(
        _mm256_set_m128i(_mm_set1_epi32(ba1 != 0 ? -1 : 0), _mm_set1_epi32(ba0 != 0 ? -1 : 0)));
    const __m256 cb = _mm256_and_ps(
        hasBackdrop,
        _mm256_min_ps(_mm256_div_ps(bc, Halves(static_cast<float>(ba0), static_cast<float>(ba1))), one));
    const __m256 twoCs = _mm256_mul_ps(_mm256_set1_ps(2.0f), cs);
    // Used when cs is at most 0.5: cb - (1 - 2 cs) cb (1 - cb).
    const __m256 dark = _mm256_sub_ps(
        cb, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(one, twoCs), cb), _mm256_sub_ps(one, cb)));
    // Computes ((16 cb - 12) cb + 4) cb, which replaces sqrt(cb) when cb is at most 0.25.
    const __m256 poly = _mm256_mul_ps(
        _mm256_add_ps(
            _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(16.0f), cb), _mm256_set1_ps(12.0f)), cb),
            _mm256_set1_ps(4.0f)),
        cb);
    const __m256 d = Select(_mm256_cmp_ps(cb, _mm256_set1_ps(0.25f), _CMP_LE_OQ), poly, _mm256_sqrt_ps(cb));
    const __m256 light = _mm256_add_ps(cb, _mm256_mul_ps(_mm256_sub_ps(twoCs, one), _mm256_sub_ps(d, cb)));
    const __m256 blend = Select(_mm256_cmp_ps(cs, _mm256_set1_ps(0.5f), _CMP_LE_OQ), dark, light);
    // Each channel is (1 - ab) sc + (1 - as) bc + as ab 255 blend, where sc and bc are the stored
    // 0..255 values.
    const __m256 v = _mm256_add_ps(
        _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(one, ab), sc), _mm256_mul_ps(_mm256_sub_ps(one, as), bc)),
        _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(as, ab), _mm256_set1_ps(255.0f)), blend));
    const float alpha0 = static_cast<float>(sa0) + static_cast<float>(ba0) * (1.0f - as0);
    const float alpha1 = static_cast<float>(sa1) + static_cast<float>(ba1) * (1.0f - as1);
    // Each half (alpha, blue, green, red), rounded as lround and clamped to bytes.
    const __m256 lanes =
        _mm256_blend_ps(_mm256_shuffle_ps(v, v, _MM_SHUFFLE(2, 1, 0, 0)), Halves(alpha0, alpha1), 0x11);
    // Rounds half away from zero, as lround does. 12.5 truncates to 12 with a rest of 0.5, and
    // subtracting the up mask (-1) makes 13. -0.5 becomes -1, which the pack then clamps to 0.
    const __m256i whole = _mm256_cvttps_epi32(lanes);
    const __m256 rest = _mm256_sub_ps(lanes, _mm256_cvtepi32_ps(whole));
    const __m256i up = _mm256_castps_si256(_mm256_cmp_ps(rest, _mm256_set1_ps(0.5f), _CMP_GE_OQ));
    const __m256i down = _mm256_castps_si256(_mm256_cmp_ps(rest, _mm256_set1_ps(-0.5f), _CMP_LE_OQ));
    const __m256i r = _mm256_add_epi32(_mm256_sub_epi32(whole, up), down);
    // Signed and then unsigned saturation clamp each value to 0..255. The first four bytes of each
    // half are alpha, blue, green, red.
    const __m256i words = _mm256_packs_epi32(r, r);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const uint32_t p0 = static_cast<uint32_t>(_mm256_extract_epi32(bytes, 0));
    const uint32_t p1 = static_cast<uint32_t>(_mm256_extract_epi32(bytes, 4));
    // p0 has alpha in its low byte; rotating right by 8 moves it to the top, giving ARGB. A zero
    // source alpha keeps the backdrop pixel.
    out[0] = sa0 == 0 ? backdrop[0] : (p0 >> 8) | (p0 << 24);
    out[1] = sa1 == 0 ? backdrop[1] : (p1 >> 8) | (p1 << 24);
}
} // namespace

SUNNY_AVX2 int32_t BilinearRun(const Surface& s, const TexelLine& line, int32_t first, int32_t last,
                               uint32_t* out)
{
    // TexelWalk yields the taps in order, starting at `first`.
    TexelWalk walk(s, line, first);
    int32_t i = first;
    for (; i + 8 <= last; i += 8)
    {
        const BilinearTap p0 = walk.Next(), p1 = walk.Next(), p2 = walk.Next(), p3 = walk.Next(),
                          p4 = walk.Next(), p5 = walk.Next(), p6 = walk.Next(), p7 = walk.Next();
        // (0 1 4 5 | 2 3 6 7) into order.
        const __m256i packed = _mm256_packus_epi16(Bilinear4(p0, p1, p2, p3), Bilinear4(p4, p5, p6, p7));
        // The pack interleaves per half as 0 1 4 5 | 2 3 6 7, and the permute of 64-bit pairs puts
        // them back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    // sse2::BilinearRun works its position out again from the line and i, so no walk state passes
    // between the two. It takes the remaining samples four at a time and returns the first one not
    // taken, which this also returns.
    return sse2::BilinearRun(s, line, i, last, out);
}

SUNNY_AVX2 void OverRow(uint32_t* dst, const uint32_t* src, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        // An all-zero block leaves the destination untouched. An opaque block is stored as it is,
        // since its destination weight is 0.
        const int cls = AlphaClass(s);
        if (cls == 0)
            continue;
        __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(dp, cls == 1 ? s : Over8(s, _mm256_loadu_si256(dp)));
    }
    // 0 to 7 pixels remain; the SSE2 loop takes four more if it can, and its scalar rule takes the
    // rest.
    if (i < n)
        sse2::OverRow(dst + i, src + i, n - i);
}

SUNNY_AVX2 void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color)
{
    // White modulation changes nothing, so the plain over gives the same pixels.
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
        // The test runs before modulating, which works because an all-zero block stays zero.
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
    // An opaque colour fills the row and an all-zero colour changes nothing; the SSE2 version
    // handles both cases for the whole row.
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
    // White leaves the row as it is.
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
        // by is unpacked the same way Multiply8 unpacks px, so each channel meets the matching
        // channel of the same pixel.
        _mm256_storeu_si256(p, Multiply8(_mm256_loadu_si256(p), _mm256_unpacklo_epi8(b, zero),
                                         _mm256_unpackhi_epi8(b, zero)));
    }
    if (i < n)
        sse2::MultiplyRow(px + i, by + i, n - i);
}
SUNNY_AVX2 void CompositeRow(CompositeBlend blend, uint32_t* out, const uint32_t* source,
                             const uint32_t* backdrop, int32_t n)
{
    int32_t i = 0;
    // Multiply and overlay run eight pixels at a time in integers; any other blend goes through
    // the float soft light two pixels at a time.
    if (blend == CompositeBlend::Multiply)
        i = IntegerCompositeRun<false>(out, source, backdrop, n);
    else if (blend == CompositeBlend::Overlay)
        i = IntegerCompositeRun<true>(out, source, backdrop, n);
    else
        for (; i + 2 <= n; i += 2)
        {
            // Both pixels are read before either is written: out may be source.
            uint32_t pair[2];
            SoftLight2(source + i, backdrop + i, pair);
            out[i] = pair[0];
            out[i + 1] = pair[1];
        }
    // The remaining pixels, fewer than one step, go to the SSE2 version.
    if (i < n)
        sse2::CompositeRow(blend, out + i, source + i, backdrop + i, n - i);
}
} // namespace platform::avx2
#endif
