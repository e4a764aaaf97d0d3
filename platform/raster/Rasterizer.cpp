#include "platform/raster/Rasterizer.h"

#include "platform/raster/RowLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform
{
namespace
{
// Vertices further out than this (in 1/256 pixel) are not drawn: the edge arithmetic stays
// inside 64 bits.
constexpr int64_t kGuard = int64_t(1) << 26;

int64_t FloorDiv(int64_t a, int64_t b) // b > 0
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

bool OutsideGuard(const RasterVertex& v)
{
    return v.x > kGuard || v.x < -kGuard || v.y > kGuard || v.y < -kGuard;
}

inline uint32_t Channel(uint32_t p, int shift)
{
    return (p >> shift) & 255;
}

inline uint32_t ClampChannel(double c)
{
    const long r = std::lround(c);
    return static_cast<uint32_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

void WritePixel(const RasterState& st, uint32_t* dst, uint32_t src)
{
    *dst = BlendPixel(st.blend, src, *dst);
}
} // namespace

RasterPathCounts& GetRasterPathCounts()
{
    thread_local RasterPathCounts counts;
    return counts;
}

uint32_t ShadeFragment(const RasterState& st, uint32_t color, float u0, float v0, float u1, float v1)
{
    uint32_t c = color;
    if (st.texture[0] != nullptr)
        c = ModulateARGB(SampleTexture(st.texture[0]->Level0(), u0, v0), color);
    if (st.program != nullptr && st.program->pixel != nullptr)
    {
        uint32_t backdrop = 0;
        if (st.texture[1] != nullptr)
            backdrop = st.secondCoordinates ? SampleTexture(st.texture[1]->Level0(), u1, v1)
                                            : SampleTexture(st.texture[1]->Level0(), u0, v0);
        return st.program->pixel(c, backdrop, st.programConstants);
    }
    if (st.texture[1] != nullptr)
        c = ModulateARGB(c, st.secondCoordinates ? SampleTexture(st.texture[1]->Level0(), u1, v1)
                                                 : SampleTexture(st.texture[1]->Level0(), u0, v0));
    return c;
}

void DrawTriangle(const RasterState& st, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c)
{
    if (st.target == nullptr || OutsideGuard(a) || OutsideGuard(b) || OutsideGuard(c))
        return;
    const RasterVertex* v[3] = {&a, &b, &c};
    int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0)
        return;
    // On the screen (y down) a positive area is a clockwise triangle.
    if ((st.cull == CULL_CW && area > 0) || (st.cull == CULL_CCW && area < 0))
        return;
    if (area < 0)
    {
        std::swap(v[1], v[2]);
        area = -area;
    }

    struct Edge
    {
        int64_t A, B, C, t;
    } edges[3];
    for (int i = 0; i < 3; ++i)
    {
        const RasterVertex& p = *v[i];
        const RasterVertex& q = *v[(i + 1) % 3];
        Edge& e = edges[i];
        e.A = p.y - q.y;
        e.B = q.x - p.x;
        e.C = p.x * q.y - p.y * q.x;
        const bool topLeft = e.A > 0 || (e.A == 0 && e.B > 0);
        e.t = topLeft ? 0 : 1;
    }

    const int64_t minXs = std::min({a.x, b.x, c.x}), maxXs = std::max({a.x, b.x, c.x});
    const int64_t minYs = std::min({a.y, b.y, c.y}), maxYs = std::max({a.y, b.y, c.y});
    const int64_t minX = std::max<int64_t>(CeilDiv(minXs, kSubPixel), st.clip.left);
    const int64_t maxX = std::min<int64_t>(FloorDiv(maxXs, kSubPixel), st.clip.right - 1);
    const int64_t minY = std::max<int64_t>(CeilDiv(minYs, kSubPixel), st.clip.top);
    const int64_t maxY = std::min<int64_t>(FloorDiv(maxYs, kSubPixel), st.clip.bottom - 1);
    if (minX > maxX || minY > maxY)
        return;

    // Attribute planes over the screen, perspective-correct: attributes times 1/w and 1/w itself
    // interpolate linearly.
    const bool affine = v[0]->invW == v[1]->invW && v[0]->invW == v[2]->invW;
    const bool flatColor = v[0]->color == v[1]->color && v[0]->color == v[2]->color;
    const bool tex0 = st.texture[0] != nullptr || (st.texture[1] != nullptr && !st.secondCoordinates);
    const bool tex1 = st.texture[1] != nullptr && st.secondCoordinates;
    enum
    {
        kW,
        kR,
        kG,
        kB,
        kA,
        kU0,
        kV0,
        kU1,
        kV1,
        kCount
    };
    double vals[3][kCount];
    for (int i = 0; i < 3; ++i)
    {
        const RasterVertex& p = *v[i];
        const double w = affine ? 1.0 : p.invW;
        vals[i][kW] = w;
        vals[i][kR] = Channel(p.color, 16) * w;
        vals[i][kG] = Channel(p.color, 8) * w;
        vals[i][kB] = Channel(p.color, 0) * w;
        vals[i][kA] = Channel(p.color, 24) * w;
        vals[i][kU0] = p.u0 * w;
        vals[i][kV0] = p.v0 * w;
        vals[i][kU1] = p.u1 * w;
        vals[i][kV1] = p.v1 * w;
    }
    const double x0 = static_cast<double>(v[0]->x) / kSubPixel, y0 = static_cast<double>(v[0]->y) / kSubPixel;
    const double x1 = static_cast<double>(v[1]->x) / kSubPixel, y1 = static_cast<double>(v[1]->y) / kSubPixel;
    const double x2 = static_cast<double>(v[2]->x) / kSubPixel, y2 = static_cast<double>(v[2]->y) / kSubPixel;
    const double area2 = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    double ddx[kCount], ddy[kCount];
    for (int k = 0; k < kCount; ++k)
    {
        const double f10 = vals[1][k] - vals[0][k], f20 = vals[2][k] - vals[0][k];
        ddx[k] = (f10 * (y2 - y0) - f20 * (y1 - y0)) / area2;
        ddy[k] = (f20 * (x1 - x0) - f10 * (x2 - x0)) / area2;
    }

    // Affine, one colour, one texture, no program: the texel coordinates step in fixed point.
    const Surface* tex = st.texture[0] != nullptr ? &st.texture[0]->Level0() : nullptr;
    const Surface* mask = st.texture[1] != nullptr ? &st.texture[1]->Level0() : nullptr;
    // The mask reads the second pair, or the first when the vertices carry one pair.
    const int kMu = st.secondCoordinates ? kU1 : kU0, kMv = st.secondCoordinates ? kV1 : kV0;
    auto finitePlane = [&](int k)
    { return std::isfinite(vals[0][k]) && std::isfinite(ddx[k]) && std::isfinite(ddy[k]); };
    const bool fastSpan = !st.perPixel && affine && flatColor && tex != nullptr && st.program == nullptr &&
                          FormatBytes(tex->GetFormat()) == 4 &&
                          (mask == nullptr || FormatBytes(mask->GetFormat()) == 4) && finitePlane(kU0) &&
                          finitePlane(kV0) && (mask == nullptr || (finitePlane(kMu) && finitePlane(kMv)));
    const double maskW = mask != nullptr ? mask->Width() : 0, maskH = mask != nullptr ? mask->Height() : 0;
    const int64_t stepMu =
        fastSpan && mask ? std::llround(std::clamp(ddx[kMu], -4.0, 4.0) * maskW * 256.0 * 65536.0) : 0;
    const int64_t stepMv =
        fastSpan && mask ? std::llround(std::clamp(ddx[kMv], -4.0, 4.0) * maskH * 256.0 * 65536.0) : 0;
    const double texW = tex != nullptr ? tex->Width() : 0, texH = tex != nullptr ? tex->Height() : 0;
    const int64_t stepU =
        fastSpan ? std::llround(std::clamp(ddx[kU0], -4.0, 4.0) * texW * 256.0 * 65536.0) : 0;
    const int64_t stepV =
        fastSpan ? std::llround(std::clamp(ddx[kV0], -4.0, 4.0) * texH * 256.0 * 65536.0) : 0;
    const bool over = st.blend.IsPremultipliedOver();
    // One span of shaded pixels and one of mask samples, kept between calls (each thread draws
    // with its own device).
    thread_local std::vector<uint32_t> span, maskSpan;
    if (fastSpan)
        ++GetRasterPathCounts().steppedSpans;

    for (int64_t Y = minY; Y <= maxY; ++Y)
    {
        const int64_t py = Y * kSubPixel;
        int64_t lo = minX, hi = maxX;
        bool empty = false;
        for (const Edge& e : edges)
        {
            const int64_t K = e.B * py + e.C;
            const int64_t s = e.A * kSubPixel;
            if (s > 0)
                lo = std::max(lo, CeilDiv(e.t - K, s));
            else if (s < 0)
                hi = std::min(hi, FloorDiv(K - e.t, -s));
            else if (K < e.t)
                empty = true;
        }
        if (empty || lo > hi)
            continue;
        uint32_t* row = st.target->Row32(static_cast<int32_t>(Y));
        if (fastSpan)
        {
            // Texel coordinates in 1/256 texel with 16 bits below, stepped along the row.
            const double fu = vals[0][kU0] + ddx[kU0] * (static_cast<double>(lo) - x0) +
                              ddy[kU0] * (static_cast<double>(Y) - y0);
            const double fv = vals[0][kV0] + ddx[kV0] * (static_cast<double>(lo) - x0) +
                              ddy[kV0] * (static_cast<double>(Y) - y0);
            int64_t accU = std::llround((std::clamp(fu, -1.0, 2.0) * texW * 256.0 - 128.0) * 65536.0);
            int64_t accV = std::llround((std::clamp(fv, -1.0, 2.0) * texH * 256.0 - 128.0) * 65536.0);
            const uint32_t color = v[0]->color;
            int64_t accMu = 0, accMv = 0;
            if (mask != nullptr)
            {
                const double mu = vals[0][kMu] + ddx[kMu] * (static_cast<double>(lo) - x0) +
                                  ddy[kMu] * (static_cast<double>(Y) - y0);
                const double mv = vals[0][kMv] + ddx[kMv] * (static_cast<double>(lo) - x0) +
                                  ddy[kMv] * (static_cast<double>(Y) - y0);
                accMu = std::llround((std::clamp(mu, -1.0, 2.0) * maskW * 256.0 - 128.0) * 65536.0);
                accMv = std::llround((std::clamp(mv, -1.0, 2.0) * maskH * 256.0 - 128.0) * 65536.0);
            }
            // The shaded span first (stage 0: texture times colour; stage 1: times the mask), then
            // one blend of the whole span (the vector row loop for premultiplied "over").
            const int32_t n = static_cast<int32_t>(hi - lo + 1);
            span.resize(static_cast<size_t>(n));
            SampleSpan(*tex, TexelLine{accU, accV, stepU, stepV}, n, span.data());
            ModulateRow(span.data(), n, color);
            if (mask != nullptr)
            {
                maskSpan.resize(static_cast<size_t>(n));
                SampleSpan(*mask, TexelLine{accMu, accMv, stepMu, stepMv}, n, maskSpan.data());
                MultiplyRow(span.data(), maskSpan.data(), n);
            }
            uint32_t* d = row + lo;
            if (over)
                OverRow(d, span.data(), n);
            else
                for (int32_t i = 0; i < n; ++i)
                    d[i] = BlendPixel(st.blend, span[static_cast<size_t>(i)], d[i]);
            continue;
        }
        double f[kCount];
        for (int k = 0; k < kCount; ++k)
            f[k] =
                vals[0][k] + ddx[k] * (static_cast<double>(lo) - x0) + ddy[k] * (static_cast<double>(Y) - y0);
        for (int64_t X = lo; X <= hi; ++X)
        {
            const double w = affine ? 1.0 : 1.0 / f[kW];
            uint32_t color = v[0]->color;
            if (!flatColor)
                color = PackARGB(ClampChannel(f[kA] * w), ClampChannel(f[kR] * w), ClampChannel(f[kG] * w),
                                 ClampChannel(f[kB] * w));
            const float u0 = tex0 ? static_cast<float>(f[kU0] * w) : 0.0f;
            const float v0 = tex0 ? static_cast<float>(f[kV0] * w) : 0.0f;
            const float u1 = tex1 ? static_cast<float>(f[kU1] * w) : 0.0f;
            const float v1 = tex1 ? static_cast<float>(f[kV1] * w) : 0.0f;
            WritePixel(st, row + X, ShadeFragment(st, color, u0, v0, u1, v1));
            for (int k = 0; k < kCount; ++k)
                f[k] += ddx[k];
        }
    }
}

void DrawQuadGeneric(const RasterState& st, const RasterVertex v[4])
{
    DrawTriangle(st, v[0], v[1], v[2]);
    DrawTriangle(st, v[2], v[1], v[3]);
}

namespace
{
// The first texel of an unscaled axis-aligned mapping along one axis, when the texel centres
// fall exactly on the pixel centres: texel = first + (pixel - firstPixel).
bool UnscaledMapping(float tc0, float tc1, int64_t p0, int64_t p1, int32_t size, int64_t firstPixel,
                     int64_t* firstTexel)
{
    const double span = static_cast<double>(p1 - p0); // 1/256 pixel
    const double texels = (static_cast<double>(tc1) - tc0) * size * kSubPixel;
    // Across the quad the coordinates may stray from texel-for-pixel by a part in ten million or
    // by 1/16 of a sub-texel step (float coordinates of a texture whose size is no power of two
    // are not exact): far from the half step at which a sample would take a neighbour's share.
    if (span <= 0 || std::fabs(texels - span) > std::max(span * 1e-7, 1.0 / 16))
        return false;
    // Texel coordinate (1/256 texel) at the first pixel centre.
    const double f =
        (static_cast<double>(tc0) +
         (tc1 - static_cast<double>(tc0)) * (static_cast<double>(firstPixel * kSubPixel - p0) / span)) *
            size * kSubPixel -
        128.0;
    if (!(std::fabs(f) < 1e12))
        return false; // far outside any texture, or not a number
    const int64_t k = RoundToInt64(f / kSubPixel);
    if (std::fabs(f - static_cast<double>(k) * kSubPixel) > 1.0 / 16)
        return false;
    *firstTexel = k;
    return true;
}

// Whether the quad maps texture `tex`, through its first or second coordinate pair, texel for
// pixel onto the pixels [X0, X0 + n) x [Y0, Y0 + rows), wholly inside the texture; then the
// texel at (X0, Y0).
bool UnscaledTexture(const Surface& tex, const RasterVertex v[4], bool secondPair, int64_t X0, int64_t Y0,
                     int32_t n, int64_t rows, int64_t* tx0, int64_t* ty0)
{
    auto u = [&](int i) { return secondPair ? v[i].u1 : v[i].u0; };
    auto t = [&](int i) { return secondPair ? v[i].v1 : v[i].v0; };
    return tex.GetFormat() == FMT_A8R8G8B8 && u(0) == u(1) && u(2) == u(3) && t(0) == t(2) && t(1) == t(3) &&
           UnscaledMapping(u(0), u(2), v[0].x, v[2].x, tex.Width(), X0, tx0) &&
           UnscaledMapping(t(0), t(1), v[0].y, v[1].y, tex.Height(), Y0, ty0) && *tx0 >= 0 && *ty0 >= 0 &&
           *tx0 + n <= tex.Width() && *ty0 + rows <= tex.Height();
}
} // namespace

void DrawQuad(const RasterState& st, const RasterVertex v[4])
{
    if (st.target == nullptr)
        return;
    const bool aligned =
        v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y && v[0].x < v[2].x &&
        v[0].y < v[1].y && v[0].invW == v[1].invW && v[0].invW == v[2].invW && v[0].invW == v[3].invW &&
        v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color &&
        (st.texture[1] == nullptr || st.texture[0] != nullptr) &&
        (st.program == nullptr || (st.program->pixelRows != nullptr && st.texture[1] != nullptr)) &&
        !OutsideGuard(v[0]) && !OutsideGuard(v[3]);
    if (!aligned)
    {
        DrawQuadGeneric(st, v);
        return;
    }
    // Both triangles of (v0, v1, v2), (v2, v1, v3) wind counter-clockwise here.
    if (st.cull == CULL_CCW)
        return;
    const int64_t X0 = std::max<int64_t>(CeilDiv(v[0].x, kSubPixel), st.clip.left);
    const int64_t X1 = std::min<int64_t>(CeilDiv(v[2].x, kSubPixel), st.clip.right); // exclusive
    const int64_t Y0 = std::max<int64_t>(CeilDiv(v[0].y, kSubPixel), st.clip.top);
    const int64_t Y1 = std::min<int64_t>(CeilDiv(v[1].y, kSubPixel), st.clip.bottom);
    if (X0 >= X1 || Y0 >= Y1)
        return;
    const int32_t n = static_cast<int32_t>(X1 - X0);
    const uint32_t color = v[0].color;

    // The row loops of the instruction set in use, fetched once for all rows.
    const RowLoops& loops = ActiveRowLoops();
    const bool over = st.blend.IsPremultipliedOver();
    const int32_t pitch = st.target->Pitch() / 4;
    if (st.texture[0] == nullptr)
    {
        ++GetRasterPathCounts().solidFill;
        const D3DRect area{static_cast<int32_t>(X0), static_cast<int32_t>(Y0), static_cast<int32_t>(X1),
                           static_cast<int32_t>(Y1)};
        uint32_t below = 0;
        if (area == D3DRect{0, 0, st.target->Width(), st.target->Height()} && !st.target->IsLocked() &&
            (!st.blend.enable || st.target->PendingUniformFill(&below)))
        {
            // One colour over one colour everywhere is one colour: the target's pending fill
            // becomes it, worked out on a few pixels by the row loop every pixel would take.
            uint32_t pixels[16];
            std::fill(std::begin(pixels), std::end(pixels), below);
            if (!st.blend.enable)
                pixels[0] = color;
            else if (over)
                loops.overRowSolid(pixels, 16, color);
            else
                pixels[0] = BlendPixel(st.blend, color, below);
            st.target->FillLater(pixels[0]);
            return;
        }
        uint32_t* row = st.target->AreaForWriting(area);
        for (int64_t Y = Y0; Y < Y1; ++Y, row += pitch)
        {
            if (!st.blend.enable)
                FillRow(row, n, color);
            else if (over)
                loops.overRowSolid(row, n, color);
            else
                for (int32_t i = 0; i < n; ++i)
                    row[i] = BlendPixel(st.blend, color, row[i]);
        }
        return;
    }

    const Surface& tex = st.texture[0]->Level0();
    const Surface* mask = st.texture[1] != nullptr ? &st.texture[1]->Level0() : nullptr;
    UnscaledRect r{X0, Y0, n, static_cast<int32_t>(Y1 - Y0), color};
    if (!UnscaledTexture(tex, v, false, X0, Y0, n, Y1 - Y0, &r.tx0, &r.ty0) ||
        (mask != nullptr &&
         !UnscaledTexture(*mask, v, st.secondCoordinates, X0, Y0, n, Y1 - Y0, &r.mx0, &r.my0)))
    {
        DrawQuadGeneric(st, v);
        return;
    }
    DrawUnscaledRect(st, r);
}

void DrawUnscaledRect(const RasterState& st, const UnscaledRect& r)
{
    const int64_t X0 = r.X0, Y0 = r.Y0, Y1 = r.Y0 + r.rows;
    const int64_t tx0 = r.tx0, ty0 = r.ty0, mx0 = r.mx0, my0 = r.my0;
    const int32_t n = r.n;
    const uint32_t color = r.color;
    const RowLoops& loops = ActiveRowLoops();
    const bool over = st.blend.IsPremultipliedOver();
    const int32_t pitch = st.target->Pitch() / 4;
    const Surface& tex = st.texture[0]->Level0();
    const Surface* mask = st.texture[1] != nullptr ? &st.texture[1]->Level0() : nullptr;
    const D3DRect area{static_cast<int32_t>(X0), static_cast<int32_t>(Y0), static_cast<int32_t>(X0 + n),
                       static_cast<int32_t>(Y1)};
    // Texels stored without blending write every pixel of the area whatever it held: a pending
    // fill of a target they cover whole is never made.
    if (!st.blend.enable && mask == nullptr && st.program == nullptr && &tex != st.target &&
        area == D3DRect{0, 0, st.target->Width(), st.target->Height()})
        st.target->DropPendingContents();
    uint32_t* row = st.target->AreaForWriting(area);
    if (st.blend.enable)
        ++GetRasterPathCounts().unscaledBlit;
    else
        ++GetRasterPathCounts().opaqueCopy;
    const uint32_t* src = tex.Row32(static_cast<int32_t>(ty0)) + tx0;
    const int32_t srcPitch = tex.Pitch() / 4;
    if (mask == nullptr && over && color == 0xFFFFFFFFu)
    {
        // The commonest draw, a plain image: all its rows in one call.
        loops.overRows(row, pitch, src, srcPitch, n, static_cast<int32_t>(Y1 - Y0));
        return;
    }
    // A program whose result is stored as it is writes straight into the target, unless the image
    // is the target itself or the backdrop is the target read anywhere but pixel for pixel: there
    // a row could read pixels this draw has already written. (The backdrop may be the target read
    // pixel for pixel: each pixel then reads its own backdrop before it is written, as the
    // generic path does.)
    const bool programIntoTarget = st.program != nullptr && !st.blend.enable && &tex != st.target &&
                                   (mask != st.target || (mx0 == X0 && my0 == Y0));
    if (mask != nullptr && programIntoTarget && color == 0xFFFFFFFFu)
    {
        // An image through a program over its backdrop straight into the target: all its rows in
        // one call.
        st.program->pixelRows(row, pitch, src, srcPitch, mask->Row32(static_cast<int32_t>(my0)) + mx0,
                              mask->Pitch() / 4, n, static_cast<int32_t>(Y1 - Y0), st.programConstants);
        return;
    }
    thread_local std::vector<uint32_t> span;
    if (mask != nullptr)
        span.resize(static_cast<size_t>(n));
    for (int64_t Y = Y0; Y < Y1; ++Y, row += pitch, src += srcPitch)
    {
        const uint32_t* pixels = src;
        uint32_t modulate = color;
        if (mask != nullptr)
        {
            // Texture times colour, then times the mask or through the program with the second
            // texture as its backdrop; blended as a plain texture.
            const uint32_t* second = mask->Row32(static_cast<int32_t>(my0 + (Y - Y0))) + mx0;
            const uint32_t* shaded = src;
            if (color != 0xFFFFFFFFu || st.program == nullptr)
            {
                CopyRow(span.data(), src, n);
                loops.modulateRow(span.data(), n, color);
                shaded = span.data();
            }
            if (programIntoTarget)
            {
                st.program->pixelRows(row, 0, shaded, 0, second, 0, n, 1, st.programConstants);
                continue;
            }
            if (st.program != nullptr)
                st.program->pixelRows(span.data(), 0, shaded, 0, second, 0, n, 1, st.programConstants);
            else
                loops.multiplyRow(span.data(), second, n);
            pixels = span.data();
            modulate = 0xFFFFFFFFu;
        }
        if (!st.blend.enable)
        {
            if (modulate == 0xFFFFFFFFu)
                CopyRow(row, pixels, n);
            else
                for (int32_t i = 0; i < n; ++i)
                    row[i] = ModulateARGB(pixels[i], modulate);
        }
        else if (over)
            loops.overRowModulated(row, pixels, n, modulate);
        else
            for (int32_t i = 0; i < n; ++i)
                row[i] = BlendPixel(st.blend, ModulateARGB(pixels[i], modulate), row[i]);
    }
}

void DrawLine(const RasterState& st, const RasterVertex& a, const RasterVertex& b)
{
    if (st.target == nullptr || OutsideGuard(a) || OutsideGuard(b))
        return;
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0)
        return;
    const int64_t half = kSubPixel / 2;
    // L1 distance (1/256 pixel) of a point of the segment from the centre (cx, cy), times q, at
    // t = p / q (0 <= p <= q).
    auto distQ = [&](int64_t cx, int64_t cy, int64_t p, int64_t q)
    { return std::llabs((a.x - cx) * q + p * dx) + std::llabs((a.y - cy) * q + p * dy); };
    auto inDiamond = [&](int64_t px, int64_t py, int64_t cx, int64_t cy)
    { return std::llabs(px - cx) + std::llabs(py - cy) < half; };
    auto exits = [&](int64_t cx, int64_t cy)
    {
        if (inDiamond(b.x, b.y, cx, cy))
            return false;
        if (inDiamond(a.x, a.y, cx, cy))
            return true;
        // The distance is convex along the segment: its least value is at a break point.
        const int64_t breaks[2][2] = {{cx - a.x, dx}, {cy - a.y, dy}};
        for (const auto& br : breaks)
        {
            int64_t p = br[0], q = br[1];
            if (q == 0)
                continue;
            if (q < 0)
            {
                p = -p;
                q = -q;
            }
            if (p <= 0 || p >= q)
                continue;
            if (distQ(cx, cy, p, q) < half * q)
                return true;
        }
        return false;
    };
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t major0 = FloorDiv(std::min(xMajor ? a.x : a.y, xMajor ? b.x : b.y), kSubPixel) - 1;
    const int64_t major1 = CeilDiv(std::max(xMajor ? a.x : a.y, xMajor ? b.x : b.y), kSubPixel) + 1;
    for (int64_t m = major0; m <= major1; ++m)
    {
        // The minor coordinate where the line crosses this column (or row).
        const int64_t mc = m * kSubPixel;
        const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
        const int64_t aMajor = xMajor ? a.x : a.y, aMinor = xMajor ? a.y : a.x;
        const int64_t minor = dMajor == 0
                                  ? aMinor
                                  : aMinor + FloorDiv((mc - aMajor) * dMinor, dMajor < 0 ? -dMajor : dMajor) *
                                                 (dMajor < 0 ? -1 : 1);
        const int64_t base = FloorDiv(minor, kSubPixel);
        for (int64_t n = base - 1; n <= base + 2; ++n)
        {
            const int64_t X = xMajor ? m : n, Y = xMajor ? n : m;
            if (X < st.clip.left || X >= st.clip.right || Y < st.clip.top || Y >= st.clip.bottom)
                continue;
            if (!exits(X * kSubPixel, Y * kSubPixel))
                continue;
            uint32_t* px = st.target->Row32(static_cast<int32_t>(Y)) + X;
            WritePixel(st, px, ShadeFragment(st, a.color, a.u0, a.v0, a.u1, a.v1));
        }
    }
}
} // namespace platform
