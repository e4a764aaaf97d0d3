#pragma once
// The software rasterizer behind the device. Its rules, so that every machine draws the same
// pixels:
// - pixel centres sit at integer coordinates; vertex positions are snapped to 1/256 pixel;
// - a triangle covers the pixel centres inside it, and a centre on an edge only for top and left
//   edges (the top-left rule), so triangles sharing an edge never both cover a pixel;
// - a line covers the pixels whose diamond (|x - cx| + |y - cy| < 1/2) it leaves (diamond exit):
//   its start pixel but not the pixel its end lies in;
// - texture coordinates and colours interpolate perspective-correctly; texels are sampled
//   bilinearly with clamped addressing, texel centres at (i + 0.5) / n and 8-bit sub-texel weights;
// - products of channels are round(a * b / 255), sums saturate.
#include "platform/device/ShaderPrograms.h"
#include "platform/device/SoftwareSurface.h"
#include "platform/raster/PixelOps.h"
#include "platform/raster/TextureSampling.h"

#include <cstdint>

namespace platform
{
// A vertex after transformation: its position in pixels (snapped to 1/256), 1 / w, and the
// attributes.
struct RasterVertex
{
    int64_t x = 0, y = 0; // 24.8 fixed point
    double invW = 1.0;
    uint32_t color = 0xFFFFFFFFu;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

constexpr int32_t kSubPixelBits = 8;
constexpr int64_t kSubPixel = 1 << kSubPixelBits;

// std::llround (halves away from zero) without a library call; exact for |v| < 2^52.
inline int64_t RoundToInt64(double v)
{
    const int64_t whole = static_cast<int64_t>(v); // toward zero
    const double rest = v - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

struct RasterState
{
    Surface* target = nullptr;
    D3DRect clip; // pixels that may be written: viewport, scissor and target, intersected
    BlendState blend;
    uint32_t cull = CULL_NONE;
    const Texture* texture[2] = {nullptr, nullptr};
    bool secondCoordinates = false; // stage 1 reads the second coordinate pair
    const BuiltinProgram* program = nullptr;
    const float* programConstants = nullptr;
    // Every pixel by the per-pixel rules, without the stepped spans: the reference that the
    // tests hold the span path against.
    bool perPixel = false;
};

// The pixel the stages and the program produce from an interpolated colour and coordinates.
uint32_t ShadeFragment(const RasterState& st, uint32_t color, float u0, float v0, float u1, float v1);

void DrawTriangle(const RasterState& st, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
// The quad of a strip (v0, v1, v2), (v2, v1, v3). Axis-aligned quads go through the fast paths
// (solid fill, opaque copy, unscaled blits: plain, premultiplied, times a mask, through a pixel
// program with a backdrop texture) when they apply; otherwise two triangles.
void DrawQuad(const RasterState& st, const RasterVertex v[4]);
// An axis-aligned quad of one colour whose textures land texel for pixel: its pixels
// [X0, X0 + n) x [Y0, Y0 + rows) within the clip, with texel (tx0, ty0) of stage 0 and texel
// (mx0, my0) of stage 1 (when it has a texture) on pixel (X0, Y0), every texel of them inside its
// texture.
struct UnscaledRect
{
    int64_t X0 = 0, Y0 = 0;
    int32_t n = 0, rows = 0;
    uint32_t color = 0xFFFFFFFFu;
    int64_t tx0 = 0, ty0 = 0, mx0 = 0, my0 = 0;
};
// Draws such a quad's pixels as DrawQuad does, row by row through the row loops (stage 0 set).
void DrawUnscaledRect(const RasterState& st, const UnscaledRect& r);
// Same as DrawQuad but never takes a fast path: the reference the fast paths are tested against.
void DrawQuadGeneric(const RasterState& st, const RasterVertex v[4]);
void DrawLine(const RasterState& st, const RasterVertex& a, const RasterVertex& b);

// How often each fast path was taken on this thread (each thread draws with its own device): a
// quad filled with one colour, a quad copied opaque, a quad blitted unscaled with blending, a
// triangle whose texels were stepped along its spans.
struct RasterPathCounts
{
    uint64_t solidFill = 0;
    uint64_t opaqueCopy = 0;
    uint64_t unscaledBlit = 0;
    uint64_t steppedSpans = 0;
};
RasterPathCounts& GetRasterPathCounts();
} // namespace platform
