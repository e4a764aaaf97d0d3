/*
 * KeepPixels copies the pixels around a rectangle into one row-major vector and reports the
 * rectangle it covered. PutBackFrame binds the presented surface, that rectangle and the copy into
 * a callback. The callback copies the presented frame row by row, then writes the kept rows over
 * it. The vector passed in must be the one KeepPixels filled for the same rectangle.
 */
#include "graphics/FramePutBack.h"

#include "platform/raster/PixelOps.h"

#include <algorithm>

std::vector<uint32_t> KeepPixels(const platform::Surface& surface, int32_t x, int32_t y, int32_t width,
                                 int32_t height, Rect* under)
{
    // 64-bit sums keep x + width + 1 from overflowing; x = 0 and width = 10 on a 100-wide surface
    // give left 0 and right 11.
    const int64_t left = std::max<int64_t>(int64_t(x) - 1, 0), top = std::max<int64_t>(int64_t(y) - 1, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + width + 1, surface.Width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height + 1, surface.Height());
    *under = Rect{0, 0, 0, 0};
    if (left >= right || top >= bottom)
        return {};
    *under = Rect{int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
    std::vector<uint32_t> kept(size_t(under->width) * size_t(under->height));
    for (int32_t row = 0; row < under->height; ++row)
    {
        const uint32_t* from = surface.Row32(under->y + row) + under->x;
        std::copy_n(from, under->width, kept.data() + size_t(row) * size_t(under->width));
    }
    return kept;
}

std::function<void(platform::Surface&)> PutBackFrame(platform::SurfacePtr front, const Rect& under,
                                                     std::vector<uint32_t> kept)
{
    return [front = std::move(front), under, kept = std::move(kept)](platform::Surface& surface)
    {
        const platform::Surface& shown = *front;
        for (int32_t y = 0; y < surface.Height(); ++y)
            platform::CopyRow(surface.Row32(y), shown.Row32(y), surface.Width());
        for (int32_t row = 0; row < under.height; ++row)
            std::copy_n(kept.data() + size_t(row) * size_t(under.width), under.width,
                        surface.Row32(under.y + row) + under.x);
    };
}
