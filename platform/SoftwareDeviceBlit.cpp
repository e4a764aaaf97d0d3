// The device's short cut for a plain premultiplied image piece at whole pixels: the texels go
// straight to the row loop, without the vertex transform, the snapping and the recovery of the
// texel mapping that the quad of the same piece goes through. It is taken only where that quad
// would land exactly on the same pixels and texels and blend them the same way.
#include "platform/RowLoops.h"
#include "platform/SoftwareDevice.h"

#include <algorithm>
#include <cmath>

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

bool Device::BlitUnscaled(const Texture& texture, const D3DRect& source, int32_t x, int32_t y)
{
    const Surface& tex = texture.Level0();
    const int64_t w = int64_t(source.right) - source.left, h = int64_t(source.bottom) - source.top;
    const bool secondStage = stageStates_[1][TSS_COLOROP] != TOP_DISABLE && textures_[1] != nullptr;
    if (!inScene_ || vertexProgram_ != nullptr || pixelProgram_ != nullptr || secondStage ||
        !CurrentBlend().IsPremultipliedOver() || renderStates_[RS_CULLMODE] == CULL_CCW ||
        tex.GetFormat() != FMT_A8R8G8B8 || tex.Width() > kExactTextureSize ||
        tex.Height() > kExactTextureSize || w <= 0 || h <= 0 || source.left < 0 || source.top < 0 ||
        source.right > tex.Width() || source.bottom > tex.Height() || !WithinRange(x, exactPixelRange_) ||
        !WithinRange(y, exactPixelRange_) || !WithinRange(x + w, exactPixelRange_) ||
        !WithinRange(y + h, exactPixelRange_))
        return false;
    if (logging_)
        Log("BlitUnscaled", {double(x), double(y), double(w), double(h)});
    // The quad covers the pixels [x, x + w) x [y, y + h) (the top-left rule), within the clip.
    const D3DRect clip = DrawClip();
    const int32_t X0 = std::max(x, clip.left), Y0 = std::max(y, clip.top);
    const int32_t X1 = static_cast<int32_t>(std::min<int64_t>(x + w, clip.right));
    const int32_t Y1 = static_cast<int32_t>(std::min<int64_t>(y + h, clip.bottom));
    if (X0 >= X1 || Y0 >= Y1)
        return true;
    ++GetRasterPathCounts().unscaledBlit;
    ActiveRowLoops().overRows(renderTarget_->Row32(Y0) + X0, renderTarget_->Pitch() / 4,
                              tex.Row32(source.top + (Y0 - y)) + source.left + (X0 - x), tex.Pitch() / 4,
                              X1 - X0, Y1 - Y0);
    return true;
}
} // namespace platform
