// The device's short cut for a plain premultiplied image piece at whole pixels: the texels go
// straight to the row loop, without the vertex transform, the snapping and the recovery of the
// texel mapping that the quad of the same piece goes through. It is taken only where that quad
// would land exactly on the same pixels and texels and blend them the same way.
#include "platform/device/SoftwareDevice.h"
#include "platform/raster/PixelOps.h"
#include "platform/raster/RowLoops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform
{
namespace
{
// The farthest a corner may lie from the origin for the short cut, in pixels: well inside the
// vertex path's limits (the rasterizer's guard band, the largest screen position it accepts).
constexpr double kMaxExactPixelRange = 65536;

// Textures up to this size: the vertex path recovers the texels of a quad from float texture
// coordinates (a whole texel over the texture size, rounded to float) within 1/64 of a 1/256
// texel step at each end, well inside the 1/16 it accepts as texel for pixel; so it draws such a
// quad's texels one for one, as the short cut does.
constexpr int32_t kExactTextureSize = 2048;

// How far from the origin positions p along one axis, taken by the vertex path to a * p + b
// pixels, stay within 1/1024 pixel of p: so near that the snapping to 1/256 pixel (which rounds
// from 1/512 on) puts every position on a 1/256 pixel exactly where it was, with room to spare
// for the rounding of the double arithmetic.
double ExactRange(double a, double b)
{
    const double slack = 1.0 / 1024 - std::fabs(b);
    if (!std::isfinite(a) || !(slack > 0))
        return 0;
    const double tilt = std::fabs(a - 1.0);
    return tilt * kMaxExactPixelRange <= slack ? kMaxExactPixelRange : slack / tilt;
}

// Whether the vertex path maps a quad's float texture coordinates of whole texels of this
// surface back to those texels exactly.
bool ExactTexture(const Surface& tex)
{
    return tex.GetFormat() == FMT_A8R8G8B8 && tex.Width() <= kExactTextureSize &&
           tex.Height() <= kExactTextureSize;
}

bool WithinRange(int64_t whole, double range)
{
    // The corner lies half a pixel before the whole position.
    return std::fabs(static_cast<double>(whole) - 0.5) <= range;
}
} // namespace

void Device::FindExactPixelRange()
{
    const double(&c)[4][4] = combined_;
    exactPixelRange_ = 0;
    // At depth 0 the screen x must follow x alone, y follow y alone and w neither; the terms of
    // depth must vanish (0 times a finite number).
    const double w = c[3][3];
    if (c[0][1] != 0 || c[1][0] != 0 || c[0][3] != 0 || c[1][3] != 0 || !(w > 1e-9) || !std::isfinite(w) ||
        !std::isfinite(c[2][0]) || !std::isfinite(c[2][1]) || !std::isfinite(c[2][3]))
        return;
    // The vertex path's screen position, x = vx + (clip.x / w + 1) * width / 2 and
    // y = vy + (1 - clip.y / w) * height / 2, as a * p + b.
    const double ax = c[0][0] / w * viewport_.width * 0.5;
    const double bx = viewport_.x + (c[3][0] / w + 1.0) * viewport_.width * 0.5;
    const double ay = -c[1][1] / w * viewport_.height * 0.5;
    const double by = viewport_.y + (1.0 - c[3][1] / w) * viewport_.height * 0.5;
    exactPixelRange_ = std::min(ExactRange(ax, bx), ExactRange(ay, by));
}

// Inlined into both short cuts: a call here is a noticeable part of a small sprite's draw.
[[gnu::always_inline]] inline bool Device::UnscaledPlace(const Texture& texture, const D3DRect& source,
                                                         int32_t x, int32_t y, D3DRect* pixels) const
{
    const Surface& tex = texture.Level0();
    const int64_t w = int64_t(source.right) - source.left, h = int64_t(source.bottom) - source.top;
    if (!inScene_ || vertexProgram_ != nullptr || renderStates_[RS_CULLMODE] == CULL_CCW ||
        !ExactTexture(tex) || w <= 0 || h <= 0 || source.left < 0 || source.top < 0 ||
        source.right > tex.Width() || source.bottom > tex.Height() || !WithinRange(x, exactPixelRange_) ||
        !WithinRange(y, exactPixelRange_) || !WithinRange(x + w, exactPixelRange_) ||
        !WithinRange(y + h, exactPixelRange_))
        return false;
    // The quad covers the pixels [x, x + w) x [y, y + h) (the top-left rule), within the clip.
    const D3DRect clip = DrawClip();
    pixels->left = std::max(x, clip.left);
    pixels->top = std::max(y, clip.top);
    pixels->right = static_cast<int32_t>(std::min<int64_t>(x + w, clip.right));
    pixels->bottom = static_cast<int32_t>(std::min<int64_t>(y + h, clip.bottom));
    return true;
}

bool Device::BlitUnscaled(const Texture& texture, const D3DRect& source, int32_t x, int32_t y)
{
    const bool secondStage = stageStates_[1][TSS_COLOROP] != TOP_DISABLE && textures_[1] != nullptr;
    D3DRect px;
    if (pixelProgram_ != nullptr || secondStage || !CurrentBlend().IsPremultipliedOver() ||
        !UnscaledPlace(texture, source, x, y, &px))
        return false;
    if (logging_)
        Log("BlitUnscaled",
            {double(x), double(y), double(source.right - source.left), double(source.bottom - source.top)});
    if (px.left >= px.right || px.top >= px.bottom)
        return true;
    ++GetRasterPathCounts().unscaledBlit;
    const Surface& tex = texture.Level0();
    const int32_t width = px.right - px.left, height = px.bottom - px.top;
    // Texels still due to be one colour (an image of one colour) are read from one row of it for
    // every row: the texture's own pixels are never made.
    thread_local std::vector<uint32_t> uniformRow;
    uint32_t uniform = 0;
    const bool uniformTexels = tex.PendingUniformFill(&uniform);
    if (uniformTexels)
        uniformRow.assign(static_cast<size_t>(width), uniform);
    const uint32_t* from = uniformTexels ? uniformRow.data()
                                         : tex.Row32(source.top + (px.top - y)) + source.left + (px.left - x);
    const int32_t fromPitch = uniformTexels ? 0 : tex.Pitch() / 4;
    // Over an opaque texel a pixel becomes the texel whatever it was: opaque texels are copied,
    // and a pending fill of a target they cover whole is never made.
    if (uniformTexels ? (uniform >> 24) == 0xFFu && !tex.IsRenderTarget() : tex.IsOpaque())
    {
        if (px.left == 0 && px.top == 0 && px.right == renderTarget_->Width() &&
            px.bottom == renderTarget_->Height())
            renderTarget_->DropPendingContents();
        const int32_t toPitch = renderTarget_->Pitch() / 4;
        uint32_t* to = renderTarget_->AreaForWriting(px);
        for (int32_t row = 0; row < height; ++row)
            CopyRow(to + static_cast<size_t>(row) * toPitch, from + static_cast<size_t>(row) * fromPitch,
                    width);
        return true;
    }
    ActiveRowLoops().overRows(renderTarget_->AreaForWriting(px), renderTarget_->Pitch() / 4, from, fromPitch,
                              width, height);
    return true;
}

bool Device::BlitUnscaledMasked(const Texture& texture, const D3DRect& source, int32_t x, int32_t y,
                                int32_t maskX, int32_t maskY)
{
    const Texture* mask = stageStates_[1][TSS_COLOROP] != TOP_DISABLE ? textures_[1].get() : nullptr;
    const bool secondPair = ((fvf_ & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT) >= 2;
    D3DRect px;
    if (mask == nullptr || !secondPair || !ExactTexture(mask->Level0()) ||
        (pixelProgram_ != nullptr && pixelProgram_->pixelRows == nullptr) ||
        !UnscaledPlace(texture, source, x, y, &px))
        return false;
    // Stage 1's texels under the pixels drawn: all inside its texture, or the quad samples them
    // another way (clamped at its edges).
    const int64_t mx0 = int64_t(maskX) + (px.left - x), my0 = int64_t(maskY) + (px.top - y);
    const bool empty = px.left >= px.right || px.top >= px.bottom;
    if (!empty && (mx0 < 0 || my0 < 0 || mx0 + (px.right - px.left) > mask->Level0().Width() ||
                   my0 + (px.bottom - px.top) > mask->Level0().Height()))
        return false;
    if (logging_)
        Log("BlitUnscaledMasked", {double(x), double(y), double(source.right - source.left),
                                   double(source.bottom - source.top), double(maskX), double(maskY)});
    if (empty)
        return true;
    RasterState st = BuildRasterState();
    st.texture[0] = &texture;
    DrawUnscaledRect(st, UnscaledRect{px.left, px.top, px.right - px.left, px.bottom - px.top, 0xFFFFFFFFu,
                                      source.left + (px.left - x), source.top + (px.top - y), mx0, my0});
    return true;
}
} // namespace platform
