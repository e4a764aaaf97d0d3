#pragma once
// The row loops of each instruction set behind PixelOps.h and TextureSampling.h: a table per
// set (scalar rules, SSE2, AVX2, AVX-512) and the table in use, switched by SetSimdLevel. A loop that
// runs row after row fetches the table once. Every table draws exactly the pixels of the scalar
// rules.
#include "platform/device/SoftwareSurface.h"
#include "platform/raster/TextureSampling.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform
{
enum class CompositeBlend : int32_t;

struct RowLoops
{
    void (*overRow)(uint32_t* dst, const uint32_t* src, int32_t n);
    // overRow over `rows` rows, the pitches in pixels: one call for a small image's rectangle.
    void (*overRows)(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n,
                     int32_t rows);
    void (*overRowModulated)(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color);
    void (*overRowSolid)(uint32_t* dst, int32_t n, uint32_t color);
    void (*modulateRow)(uint32_t* px, int32_t n, uint32_t color);
    void (*multiplyRow)(uint32_t* px, const uint32_t* by, int32_t n);
    // Bilinear samples [first, last) of a span whose four texels all lie inside the texture,
    // several at a time; returns the first sample not taken (fewer than a step remain).
    int32_t (*bilinearRun)(const Surface& s, const TexelLine& line, int32_t first, int32_t last,
                           uint32_t* out);
    // A blend program's composite of each source pixel over its backdrop pixel, over `rows` rows
    // (the pitches in pixels); out may be source or backdrop.
    void (*compositeRows)(CompositeBlend blend, uint32_t* out, int32_t outPitch, const uint32_t* source,
                          int32_t sourcePitch, const uint32_t* backdrop, int32_t backdropPitch, int32_t n,
                          int32_t rows);
};

#define SUNNY_ROW_LOOPS                                                                                      \
    void OverRow(uint32_t* dst, const uint32_t* src, int32_t n);                                             \
    void OverRows(uint32_t* dst, int32_t dstPitch, const uint32_t* src, int32_t srcPitch, int32_t n,         \
                  int32_t rows);                                                                             \
    void OverRowModulated(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color);                    \
    void OverRowSolid(uint32_t* dst, int32_t n, uint32_t color);                                             \
    void ModulateRow(uint32_t* px, int32_t n, uint32_t color);                                               \
    void MultiplyRow(uint32_t* px, const uint32_t* by, int32_t n);                                           \
    int32_t BilinearRun(const Surface& s, const TexelLine& line, int32_t first, int32_t last,                \
                        uint32_t* out);                                                                      \
    void CompositeRow(CompositeBlend blend, uint32_t* out, const uint32_t* source, const uint32_t* backdrop, \
                      int32_t n);

namespace sse2
{
SUNNY_ROW_LOOPS
} // namespace sse2

namespace avx2
{
SUNNY_ROW_LOOPS
// CompositeRow over `rows` rows with the blend's constants built once.
void CompositeRows(CompositeBlend blend, uint32_t* out, int32_t outPitch, const uint32_t* source,
                   int32_t sourcePitch, const uint32_t* backdrop, int32_t backdropPitch, int32_t n,
                   int32_t rows);
} // namespace avx2

// The AVX-512 level has composite loops of its own; its other loops are the AVX2 ones.
namespace avx512
{
void CompositeRow(CompositeBlend blend, uint32_t* out, const uint32_t* source, const uint32_t* backdrop,
                  int32_t n);
} // namespace avx512

#undef SUNNY_ROW_LOOPS

// The samples of a line through texel space one after the other, for the vector bilinear loops to
// gather: each sample's top-left texel, the texel below it, and the sub-texel weights. Only for
// samples whose four texels lie inside the texture.
struct BilinearTap
{
    const uint32_t* top;
    const uint32_t* bottom;
    uint32_t wx, wy;
};

class TexelWalk
{
  public:
    TexelWalk(const Surface& s, const TexelLine& line, int32_t first)
        : base_(reinterpret_cast<const uint8_t*>(s.Row32(0))), pitch_(static_cast<size_t>(s.Pitch())),
          u_(line.u + line.du * first + 32768), v_(line.v + line.dv * first + 32768), du_(line.du),
          dv_(line.dv)
    {
    }
    BilinearTap Next()
    {
        const int64_t fx = u_ >> 16, fy = v_ >> 16;
        u_ += du_;
        v_ += dv_;
        const uint8_t* top = base_ + static_cast<size_t>(fy >> 8) * pitch_ + static_cast<size_t>(fx >> 8) * 4;
        return BilinearTap{reinterpret_cast<const uint32_t*>(top),
                           reinterpret_cast<const uint32_t*>(top + pitch_), uint32_t(fx & 255),
                           uint32_t(fy & 255)};
    }

  private:
    const uint8_t* base_;
    size_t pitch_;
    int64_t u_, v_, du_, dv_;
};

// Softlight over an opaque backdrop (the AVX2 and AVX-512 loops). There (ab = 1) the composite of
// a colour channel is (1 - as) Cb + 255 as B(cb, cs) (Cs, Cb bytes, cs = min(Cs, as) / as,
// cb = Cb / 255). Softlight is linear in cs on either side of cs = 1/2: B = cb + (2 cs - 1) G(cb),
// G = cb (1 - cb) where cs <= 1/2, else D(cb) - cb with D = ((16 cb - 12) cb + 4) cb up to
// cb = 1/4 and sqrt(cb) above. So the channel is
//   Cb + t G(cb),  t = 2 min(Cs, as) - as, a whole number from -255 to 255,
// and t <= 0 picks the dark side. The scalar rules evaluate the long form in floats and round;
// where t G lies clearly away from a half both round alike, so the loops round their own short
// evaluation and take the pixels with a channel within 2^-14 of a half from the exact formula
// (the AVX2 loop takes opaque sources without that test: see there). A test holds every level
// against the scalar rules for every (Cs, as, Cb) there is.
//
// The AVX-512 loop evaluates kSoftLightSum + t G: in [512, 1024), where a float's mantissa holds
// it in steps of 2^-14, its bits two places up hold floor(256.5 + t G) (as a two's-complement
// byte of t G rounded) in bits 16-23 and the fraction in bits 0-15, shifted by the margin: a
// fraction below 2 kSoftLightNearHalf is near a half. The margin, in steps of 2^-16, is one step
// of that sum, the least the exhaustive check accepts. (The AVX2 loop's sums lie in
// [128.5, 256.25], see there, with the same margin.)
constexpr int kSoftLightNearHalf = 4;
constexpr float kSoftLightSum = 768.5f + kSoftLightNearHalf / 65536.0f;

// A table of byte indices for the byte shuffles, N / 4 pixels of four bytes: byteOf(pixel, byte).
template <size_t N, class F> constexpr std::array<uint8_t, N> BytePattern(F byteOf)
{
    std::array<uint8_t, N> bytes{};
    for (size_t i = 0; i < N; ++i)
        bytes[i] = static_cast<uint8_t>(byteOf(static_cast<int>(i / 4), static_cast<int>(i % 4)));
    return bytes;
}

// The table in use (set up from SimdLevel.cpp).
extern std::atomic<const RowLoops*> gActiveRowLoops;

inline const RowLoops& ActiveRowLoops()
{
    return *gActiveRowLoops.load(std::memory_order_relaxed);
}
} // namespace platform
