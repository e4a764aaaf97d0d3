// The blend programs' composites sixteen pixels a step over an opaque backdrop (AVX-512 with byte
// shuffles, byte dot products and byte permutes, used where the processor has them). Every other
// row loop of this level, and every block these loops do not take, is the AVX2 one.
#include "platform/device/ShaderPrograms.h"
#include "platform/raster/RowLoops.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define SUNNY_AVX512 __attribute__((target("avx2,fma,bmi2,avx512f,avx512bw,avx512vnni,avx512vbmi")))

namespace platform::avx512
{
namespace
{
// Softlight over an opaque backdrop by its short form: see RowLoops.h.

// pshufb indices work within each 128-bit lane, vpermb indices across the register: pixel i's
// bytes start at 4 (i % 4) in a lane and at 4 i in the register.
constexpr uint8_t kZero = 0x80; // a pshufb index that yields zero

// Each pixel's alpha in all four of its bytes.
constexpr auto kSpreadAlpha = BytePattern<64>([](int pixel, int) { return 4 * (pixel % 4) + 3; });
// Colour channel c of each pixel alone in the low byte of its 32-bit lane.
template <int C>
constexpr auto kPickChannel = BytePattern<64>([](int pixel, int byte)
                                              { return byte == 0 ? 4 * (pixel % 4) + C : kZero; });
// Weights of each pixel's bytes for t = 2 Cs - as of channel c: 2 on the channel, -1 on alpha.
template <int C>
constexpr auto kTWeights = BytePattern<64>([](int, int byte)
                                           { return byte == C ? 2 : (byte == 3 ? 0xFF : 0); });
// The result byte (byte 2 of each lane, see ChannelValue) of channels 0 and 1 into bytes 0 and 1 of
// each pixel (indices of the second table from 64), and of channel 2 into byte 2.
constexpr auto kPlaceChannels01 = BytePattern<64>(
    [](int pixel, int byte) { return byte == 0 ? 4 * pixel + 2 : (byte == 1 ? 64 + 4 * pixel + 2 : 0); });
constexpr auto kPlaceChannel2 = BytePattern<64>([](int pixel, int) { return 4 * pixel + 2; });
constexpr __mmask64 kBytes01 = 0x3333333333333333ull, kByte2 = 0x4444444444444444ull;

SUNNY_AVX512 inline __m512i Load(const std::array<uint8_t, 64>& bytes)
{
    return _mm512_loadu_si512(bytes.data());
}

// Bits 4 i + C of a byte mask: channel C of each pixel.
template <int C> constexpr uint64_t kChannelBits = 0x1111111111111111ull << C;

// v as a value GCC cannot see through: it builds such a constant once, before the loop, and keeps
// it in a register. Left to itself it rebuilds the broadcast constants in every block, which costs
// the softlight loop a sixth of its time.
template <class T> SUNNY_AVX512 inline T Opaque(T v)
{
    asm("" : "+v"(v));
    return v;
}

struct SoftLightConstants
{
    __m512i spreadAlpha, pick[3], tWeights[3], placeChannels01, placeChannel2, nearHalf, low;
    __m512 inverse255, sum, p16, pMinus12, p3;

    SUNNY_AVX512 SoftLightConstants()
        : spreadAlpha(Opaque(Load(kSpreadAlpha))), pick{Opaque(Load(kPickChannel<0>)),
                                                        Opaque(Load(kPickChannel<1>)),
                                                        Opaque(Load(kPickChannel<2>))},
          tWeights{Opaque(Load(kTWeights<0>)), Opaque(Load(kTWeights<1>)), Opaque(Load(kTWeights<2>))},
          placeChannels01(Opaque(Load(kPlaceChannels01))), placeChannel2(Opaque(Load(kPlaceChannel2))),
          nearHalf(Opaque(_mm512_set1_epi16(2 * kSoftLightNearHalf))), low(Opaque(_mm512_set1_epi8(64))),
          inverse255(Opaque(_mm512_set1_ps(1.0f / 255.0f))), sum(Opaque(_mm512_set1_ps(kSoftLightSum))),
          p16(Opaque(_mm512_set1_ps(16.0f))), pMinus12(Opaque(_mm512_set1_ps(-12.0f))),
          p3(Opaque(_mm512_set1_ps(3.0f)))
    {
    }
};

// Channel C of sixteen pixels (sources clamped to their alpha): the bits of each pixel's sum (see
// RowLoops.h), its least fraction folded into `nearest`. `light` and `low` are byte masks of the
// block: the channels on the light side, and the backdrop bytes up to 63 (cb below 1/4).
template <int C>
SUNNY_AVX512 inline __m512i ChannelValue(const SoftLightConstants& k, __m512i source, __m512i backdrop,
                                         uint64_t light, uint64_t low, __m512i& nearest)
{
    const __m512 t = _mm512_cvtepi32_ps(_mm512_dpbusd_epi32(_mm512_setzero_si512(), source, k.tWeights[C]));
    const __m512 bc = _mm512_cvtepi32_ps(_mm512_shuffle_epi8(backdrop, k.pick[C]));
    const __m512 cb = _mm512_mul_ps(bc, k.inverse255);
    const uint64_t lightBits = light & kChannelBits<C>;
    __m512 sum;
    if (lightBits == 0)
        sum = _mm512_fmadd_ps(t, _mm512_fnmadd_ps(cb, cb, cb), k.sum); // the dark side: cb - cb cb
    else
    {
        // The light side: ((16 cb - 12) cb + 4) cb - cb up to cb = 1/4, sqrt(cb) - cb above. A block
        // mostly lies on one side of each split (sprites and backdrops change slowly): whole
        // registers where it does.
        const uint64_t lowBits = low & kChannelBits<C>;
        __m512 g;
        if (lowBits == 0)
            g = _mm512_sub_ps(_mm512_sqrt_ps(cb), cb);
        else
        {
            g = _mm512_mul_ps(cb, _mm512_fmadd_ps(_mm512_fmadd_ps(k.p16, cb, k.pMinus12), cb, k.p3));
            if (lowBits != kChannelBits<C>)
                g = _mm512_mask_sub_ps(g, __mmask16(~_pext_u64(lowBits, kChannelBits<C>)), _mm512_sqrt_ps(cb),
                                       cb);
        }
        if (lightBits == kChannelBits<C>)
            sum = _mm512_fmadd_ps(t, g, k.sum);
        else // both sides: t is 0 on one side or the other of each pixel
        {
            const __m512 zero = _mm512_setzero_ps();
            sum =
                _mm512_fmadd_ps(_mm512_max_ps(t, zero), g,
                                _mm512_fmadd_ps(_mm512_min_ps(t, zero), _mm512_fnmadd_ps(cb, cb, cb), k.sum));
        }
    }
    const __m512i value = _mm512_slli_epi32(_mm512_castps_si512(sum), 2);
    nearest = _mm512_min_epu16(nearest, value);
    return value;
}

// Softlight of sixteen pixels over opaque backdrop pixels into `out`; returns the pixels (bit 2 i
// for pixel i) with a channel near a half, which the caller takes from the exact loop.
SUNNY_AVX512 inline __mmask32 SoftLightOverOpaque16(const SoftLightConstants& k, __m512i source,
                                                    __m512i backdrop, __m512i& out)
{
    const __m512i alpha = _mm512_shuffle_epi8(source, k.spreadAlpha);
    const __m512i clamped = _mm512_min_epu8(source, alpha);
    // 2 Cs > as: the light side.
    const uint64_t light = _mm512_cmpgt_epu8_mask(clamped, _mm512_sub_epi8(alpha, clamped));
    const uint64_t low = light == 0 ? 0 : uint64_t(_mm512_cmplt_epu8_mask(backdrop, k.low));
    __m512i nearest = _mm512_set1_epi16(-1);
    const __m512i c0 = ChannelValue<0>(k, clamped, backdrop, light, low, nearest);
    const __m512i c1 = ChannelValue<1>(k, clamped, backdrop, light, low, nearest);
    const __m512i c2 = ChannelValue<2>(k, clamped, backdrop, light, low, nearest);
    const __m512i c01 = _mm512_maskz_permutex2var_epi8(kBytes01, c0, k.placeChannels01, c1);
    // Cb + round(t G) for each colour byte; alpha stays 255.
    out = _mm512_add_epi8(backdrop, _mm512_mask_permutexvar_epi8(c01, kByte2, k.placeChannel2, c2));
    return _mm512_cmplt_epu16_mask(nearest, k.nearHalf) & 0x55555555u;
}

struct SoftLight16
{
    SoftLightConstants constants;
    SUNNY_AVX512 __mmask32 operator()(__m512i source, __m512i backdrop, __m512i& out) const
    {
        return SoftLightOverOpaque16(constants, source, backdrop, out);
    }
};

// Multiply and overlay of sixteen pixels over an opaque backdrop, eight in each half of 16-bit
// lanes, by the AVX2 loop's formulas (see IntegerOverOpaque8 there): the same integers, so
// the same pixels. Leaves no pixel to the AVX2 loop.
template <bool Overlay> struct Integer16
{
    __m512i ff, half, rounding;

    SUNNY_AVX512 Integer16()
        : ff(Opaque(_mm512_set1_epi16(255))), half(Opaque(_mm512_set1_epi16(127))),
          rounding(Opaque(_mm512_set1_epi16(128)))
    {
    }

    SUNNY_AVX512 __m512i Div255(__m512i x) const
    {
        x = _mm512_add_epi16(x, rounding);
        return _mm512_srli_epi16(_mm512_add_epi16(x, _mm512_srli_epi16(x, 8)), 8);
    }
    SUNNY_AVX512 __m512i Eight(__m512i s16, __m512i b16) const
    {
        const __m512i sa = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(s16, 0xFF), 0xFF);
        const __m512i cs = _mm512_min_epi16(s16, sa);
        if (!Overlay)
            return Div255(_mm512_mullo_epi16(b16, _mm512_add_epi16(_mm512_sub_epi16(ff, sa), cs)));
        // Where 2 Cb > 255 (light) the backdrop and the result are flipped (255 - v) and the factor
        // is 255 + t instead of 255 - t.
        const __mmask32 light = _mm512_cmpgt_epi16_mask(b16, half);
        const __m512i t = _mm512_sub_epi16(sa, _mm512_add_epi16(cs, cs));
        const __m512i k = _mm512_mask_add_epi16(_mm512_sub_epi16(ff, t), light, ff, t);
        const __m512i r = Div255(_mm512_mullo_epi16(_mm512_mask_sub_epi16(b16, light, ff, b16), k));
        return _mm512_mask_sub_epi16(r, light, ff, r);
    }
    SUNNY_AVX512 __mmask32 operator()(__m512i source, __m512i backdrop, __m512i& out) const
    {
        const __m512i zero = _mm512_setzero_si512();
        out = _mm512_packus_epi16(
            Eight(_mm512_unpacklo_epi8(source, zero), _mm512_unpacklo_epi8(backdrop, zero)),
            Eight(_mm512_unpackhi_epi8(source, zero), _mm512_unpackhi_epi8(backdrop, zero)));
        return 0;
    }
};

// A composite sixteen pixels a step over opaque backdrop pixels by `kernel`, which returns the
// pixels (bit 2 i for pixel i) it leaves to the AVX2 loop; so are blocks over a backdrop not
// opaque.
template <class Kernel>
SUNNY_AVX512 void CompositeRun(const Kernel& kernel, CompositeBlend blend, uint32_t* out,
                               const uint32_t* source, const uint32_t* backdrop, int32_t n)
{
    const __m512i alphaBits = _mm512_set1_epi32(int32_t(0xFF000000u));
    // Eight-pixel stretches this loop leaves to the AVX2 loop (a backdrop not opaque, a channel near
    // a half) are taken after a run of blocks, so that no call interrupts the run and its constants
    // stay in registers. Each stretch reads only its own pixels, which the run left as they were, so
    // out may be source or backdrop.
    constexpr int kMostLeft = 32;
    std::array<int32_t, kMostLeft> left;
    int32_t i = 0;
    while (i + 16 <= n)
    {
        int leftCount = 0;
        for (; i + 16 <= n && leftCount <= kMostLeft - 2; i += 16)
        {
            const __m512i s = _mm512_loadu_si512(source + i);
            const __m512i b = _mm512_loadu_si512(backdrop + i);
            if (_mm512_test_epi32_mask(s, alphaBits) == 0) // no source alpha: the backdrop stays
            {
                if (out != backdrop)
                    _mm512_storeu_si512(out + i, b);
                continue;
            }
            if (_mm512_cmpge_epu32_mask(b, alphaBits) != 0xFFFF) [[unlikely]]
            {
                left[leftCount++] = i;
                left[leftCount++] = i + 8;
                continue;
            }
            __m512i result;
            const uint32_t near = kernel(s, b, result);
            if (near == 0) [[likely]]
            {
                _mm512_storeu_si512(out + i, result);
                continue;
            }
            // Left by the kernel (a softlight channel near a half): that half of the block by the
            // AVX2 loop, which rounds as the scalar rules do.
            if ((near & 0xFFFF) != 0)
                left[leftCount++] = i;
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm512_castsi512_si256(result));
            if ((near >> 16) != 0)
                left[leftCount++] = i + 8;
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8),
                                    _mm512_extracti64x4_epi64(result, 1));
        }
        for (int k = 0; k < leftCount; ++k)
            avx2::CompositeRow(blend, out + left[k], source + left[k], backdrop + left[k], 8);
    }
    if (i < n)
        avx2::CompositeRow(blend, out + i, source + i, backdrop + i, n - i);
}
} // namespace

SUNNY_AVX512 void CompositeRow(CompositeBlend blend, uint32_t* out, const uint32_t* source,
                               const uint32_t* backdrop, int32_t n)
{
    switch (blend)
    {
    case CompositeBlend::Multiply:
        CompositeRun(Integer16<false>(), blend, out, source, backdrop, n);
        break;
    case CompositeBlend::Overlay:
        CompositeRun(Integer16<true>(), blend, out, source, backdrop, n);
        break;
    case CompositeBlend::SoftLight:
        CompositeRun(SoftLight16(), blend, out, source, backdrop, n);
        break;
    }
}
} // namespace platform::avx512
#endif
