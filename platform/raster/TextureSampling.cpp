/*
 * Bilinear sampling with clamped addressing in fixed point. SampleTexture turns (u, v) into
 * 1/256-texel coordinates for SampleFixed, which reads four texels and clamps to the edges only
 * when the interior test fails. SampleSpan samples the start and end of a span one at a time, and
 * hands the middle run, whose texels InteriorSamples proves lie inside the texture, to the active
 * row loops' bilinearRun.
 */
#include "platform/raster/TextureSampling.h"

#include "platform/raster/RowLoops.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
// The bilinear blend of four texels (top-left, top-right, bottom-left, bottom-right) by 8-bit
// sub-texel weights. Channels travel in 32-bit lanes of two 64-bit words: (red, blue) and
// (alpha, green).
inline uint32_t Bilinear(const uint32_t p[4], uint32_t wx, uint32_t wy)
{
    if ((p[0] | p[1] | p[2] | p[3]) == 0)
        return 0;
    auto rb = [](uint32_t c) { return uint64_t(c & 0x000000FFu) | (uint64_t(c & 0x00FF0000u) << 16); };
    auto ag = [](uint32_t c)
    { return uint64_t((c >> 8) & 0x000000FFu) | (uint64_t((c >> 8) & 0x00FF0000u) << 16); };
    // No lane carries into the other: a horizontal blend is at most 255 x 256, and a vertical one
    // at most 255 x 65536 + 32768, below 2^24. With wx = 128, wy = 0 and bytes 0 and 255, the
    // result is (32640 x 256 + 32768) >> 16 = 128.
    const uint64_t ix0 = 256 - wx, iy0 = 256 - wy;
    const uint64_t rbTop = rb(p[0]) * ix0 + rb(p[1]) * wx, rbBottom = rb(p[2]) * ix0 + rb(p[3]) * wx;
    const uint64_t agTop = ag(p[0]) * ix0 + ag(p[1]) * wx, agBottom = ag(p[2]) * ix0 + ag(p[3]) * wx;
    const uint64_t half = (uint64_t(32768) << 32) | 32768;
    const uint64_t rbv = ((rbTop * iy0 + rbBottom * wy + half) >> 16) & 0x000000FF000000FFull;
    const uint64_t agv = ((agTop * iy0 + agBottom * wy + half) >> 16) & 0x000000FF000000FFull;
    // The masked lanes sit at bits 0 and 32; shifting by 16 moves the upper lane to bits 16 to 23,
    // and the ag pair goes 8 bits higher.
    return uint32_t(rbv) | uint32_t(rbv >> 16) | (uint32_t(agv) << 8) | (uint32_t(agv >> 16) << 8);
}

int64_t FloorDiv(int64_t a, int64_t b) // b > 0
{
    // Rounds toward minus infinity: a = -5, b = 4 gives -((5 + 3) / 4) = -2.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The i (any integer) with 0 <= a + i d < limit, as [*lo, *hi); limit > 0.
void LinearRange(int64_t a, int64_t d, int64_t limit, int64_t* lo, int64_t* hi)
{
    // For d < 0, with a = 10, d = -4 and limit = 8, the result is [1, 3): 10 - 4 = 6 and 10 - 8 =
    // 2 lie in range, and 10 - 12 does not.
    if (d == 0)
    {
        const bool all = a >= 0 && a < limit;
        *lo = all ? INT32_MIN : 0;
        *hi = all ? INT32_MAX : 0;
    }
    else if (d > 0)
    {
        *lo = -FloorDiv(a, d);                // ceil(-a / d)
        *hi = FloorDiv(limit - 1 - a, d) + 1; // floor((limit - 1 - a) / d) + 1
    }
    else
    {
        *lo = FloorDiv(a - limit, -d) + 1;
        *hi = FloorDiv(a, -d) + 1;
    }
}

} // namespace

uint32_t SampleFixed(const Surface& s, int64_t fx, int64_t fy)
{
    const int32_t w = s.Width(), h = s.Height();
    // Texels of this format get 0xFF000000 ORed in, which the fast path skips, so they always take
    // the clamped path.
    const bool opaque = s.GetFormat() == FMT_X8R8G8B8;
    // Inside the texture, with a right and a lower neighbour: no clamping needed.
    const int64_t jx = fx >> 8, jy = fy >> 8;
    if (!opaque && jx >= 0 && jy >= 0 && jx < w - 1 && jy < h - 1)
    {
        const uint32_t* r0 = s.Row32(int32_t(jy)) + jx;
        const uint32_t* r1 = s.Row32(int32_t(jy) + 1) + jx;
        const uint32_t p[4] = {r0[0], r0[1], r1[0], r1[1]};
        return Bilinear(p, uint32_t(fx & 255), uint32_t(fy & 255));
    }
    // Bounding fx keeps fx >> 8 within int32. Past [-256 w, 512 w], both neighbours already clamp
    // to the same edge texel, so the result does not change.
    fx = std::clamp<int64_t>(fx, -256 * int64_t(w), 512 * int64_t(w));
    fy = std::clamp<int64_t>(fy, -256 * int64_t(h), 512 * int64_t(h));
    const uint32_t wx = uint32_t(fx & 255), wy = uint32_t(fy & 255);
    const int32_t ix = int32_t(fx >> 8), iy = int32_t(fy >> 8);
    // At fx = -128 (u = 0), ix = -1 and wx = 128, but x0 and x1 both clamp to 0, so the sample is
    // texel 0 itself.
    const int32_t x0 = std::clamp(ix, 0, w - 1), x1 = std::clamp(ix + 1, 0, w - 1);
    const int32_t y0 = std::clamp(iy, 0, h - 1), y1 = std::clamp(iy + 1, 0, h - 1);
    const uint32_t* r0 = s.Row32(y0);
    const uint32_t a = opaque ? 0xFF000000u : 0;
    const uint32_t c00 = r0[x0] | a;
    if (wx == 0 && wy == 0)
        return c00;
    const uint32_t* r1 = s.Row32(y1);
    const uint32_t p[4] = {c00, r0[x1] | a, r1[x0] | a, r1[x1] | a};
    return Bilinear(p, wx, wy);
}

uint32_t SampleTexture(const Surface& s, float u, float v)
{
    const int32_t w = s.Width(), h = s.Height();
    if (w <= 0 || h <= 0)
        return 0;
    // Texel coordinates in 1/256 texel: round(u * w * 256) - 128; a coordinate that is not a
    // number samples at 0.
    const double cu = std::isnan(u) ? 0.0 : std::clamp(static_cast<double>(u), -1.0, 2.0);
    const double cv = std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), -1.0, 2.0);
    // A texel centre (i + 0.5) / w lands on i x 256: with w = 4 and u = 0.375, this gives 384 -
    // 128 = 256, which is texel 1 with weight 0.
    const int64_t fx = static_cast<int64_t>(std::floor(cu * w * 256.0 + 0.5)) - 128;
    const int64_t fy = static_cast<int64_t>(std::floor(cv * h * 256.0 + 0.5)) - 128;
    return SampleFixed(s, fx, fy);
}

void InteriorSamples(const TexelLine& line, int32_t n, int32_t w, int32_t h, int32_t* first, int32_t* last)
{
    *first = *last = 0;
    if (w < 2 || h < 2 || n <= 0)
        return;
    // Texel jx = (u + i du + 32768) >> 24 must lie in [0, w - 2], and jy likewise.
    int64_t xlo, xhi, ylo, yhi;
    // The nested shifts compose to x >> 24, so jx in [0, w - 2] means 0 <= u + 32768 + i du < (w -
    // 1) << 24.
    LinearRange(line.u + 32768, line.du, int64_t(w - 1) << 24, &xlo, &xhi);
    LinearRange(line.v + 32768, line.dv, int64_t(h - 1) << 24, &ylo, &yhi);
    // The run is the intersection of both ranges with [0, n); an empty one leaves 0, 0.
    const int64_t lo = std::max<int64_t>({0, xlo, ylo}), hi = std::min<int64_t>({n, xhi, yhi});
    if (lo < hi)
    {
        *first = static_cast<int32_t>(lo);
        *last = static_cast<int32_t>(hi);
    }
}

void SampleSpanScalar(const Surface& s, const TexelLine& line, int32_t n, uint32_t* out)
{
    int64_t u = line.u, v = line.v;
    for (int32_t i = 0; i < n; ++i, u += line.du, v += line.dv)
        out[i] = SampleFixed(s, (u + 32768) >> 16, (v + 32768) >> 16);
}

void SampleSpan(const Surface& s, const TexelLine& line, int32_t n, uint32_t* out)
{
    int32_t first = 0, last = 0;
    // Only this format takes the bulk path; the X8 format and any other are sampled one at a time.
    if (s.GetFormat() == FMT_A8R8G8B8)
        InteriorSamples(line, n, s.Width(), s.Height(), &first, &last);
    if (first >= last)
    {
        SampleSpanScalar(s, line, n, out);
        return;
    }
    auto scalarPart = [&](int32_t from, int32_t to)
    {
        TexelLine part = line;
        part.u += line.du * from;
        part.v += line.dv * from;
        SampleSpanScalar(s, part, to - from, out + from);
    };
    scalarPart(0, first);
    // The value bilinearRun returns is where the scalar tail resumes, running to n.
    scalarPart(ActiveRowLoops().bilinearRun(s, line, first, last, out), n);
}
} // namespace platform
