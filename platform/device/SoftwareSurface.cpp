#include "platform/device/SoftwareSurface.h"

#include "platform/raster/PixelOps.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform
{
int FormatBytes(Format f)
{
    switch (f)
    {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8:
        return 4;
    case FMT_R5G6B5:
    case FMT_A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

namespace
{
// Bytes from one row to the next. Rows a multiple of 2 KiB long would lie a multiple of 4 KiB
// apart every row or every other row: in the same cache sets, and with the loads of one row taken
// by the processor for the stores of a row before (4 KiB aliasing); such rows get a cache line
// more.
int32_t RowPitch(int32_t rowBytes)
{
    return rowBytes % 2048 == 0 ? rowBytes + 64 : rowBytes;
}
} // namespace

Surface::Surface(int32_t width, int32_t height, Format format, Pool pool, uint32_t usage,
                 InitialContents contents)
    : width_(width), height_(height), format_(format), pool_(pool), usage_(usage),
      pitch_(RowPitch(width * FormatBytes(format)))
{
    const size_t bytes = static_cast<size_t>(pitch_) * static_cast<size_t>(height);
    data_.reset(new (kCacheLineAlignment) uint8_t[bytes]);
    if (contents == InitialContents::Undefined)
        return;
    // 32-bit zeros are a pending fill: made when the pixels are first reached, never when the
    // first thing done is to overwrite them all.
    if (FormatBytes(format) == 4)
        FillLater(0);
    else
        std::memset(data_.get(), 0, bytes);
}

void Surface::FillLater(uint32_t color)
{
    pending_ = Pending::Fill;
    fillColor_ = color;
    filled_ = D3DRect{};
    restore_ = nullptr;
    opacity_ = Opacity::Unknown;
}

void Surface::RestoreLater(std::function<void(Surface&)> restore)
{
    pending_ = Pending::Restore;
    restore_ = std::move(restore);
    filled_ = D3DRect{};
    opacity_ = Opacity::Unknown;
}

void Surface::DropPendingContents()
{
    pending_ = Pending::None;
    restore_ = nullptr;
    filled_ = D3DRect{};
}

void Surface::FillOutsideFilled(const D3DRect& area) const
{
    for (int32_t y = area.top; y < area.bottom; ++y)
    {
        uint32_t* row = RawRow32(y);
        if (y < filled_.top || y >= filled_.bottom || filled_.left >= filled_.right)
        {
            FillRow(row + area.left, area.right - area.left, fillColor_);
            continue;
        }
        if (area.left < filled_.left)
            FillRow(row + area.left, filled_.left - area.left, fillColor_);
        if (filled_.right < area.right)
            FillRow(row + filled_.right, area.right - filled_.right, fillColor_);
    }
}

bool Surface::PendingUniformFill(uint32_t* color) const
{
    if (pending_ != Pending::Fill || filled_.left < filled_.right)
        return false;
    *color = fillColor_;
    return true;
}

uint32_t* Surface::AreaForWriting(const D3DRect& area)
{
    opacity_ = Opacity::Unknown;
    if (pending_ == Pending::Restore)
        MakePendingContents();
    else if (pending_ == Pending::Fill)
    {
        // The bounding box of what is made so far and the area: made whole, it stays one
        // rectangle.
        const bool none = filled_.left >= filled_.right || filled_.top >= filled_.bottom;
        const D3DRect box =
            none ? area
                 : D3DRect{std::min(area.left, filled_.left), std::min(area.top, filled_.top),
                           std::max(area.right, filled_.right), std::max(area.bottom, filled_.bottom)};
        FillOutsideFilled(box);
        filled_ = box;
        if (box == D3DRect{0, 0, width_, height_})
            DropPendingContents();
    }
    return RawRow32(area.top) + area.left;
}

void Surface::MakePendingContents() const
{
    const Pending pending = pending_;
    pending_ = Pending::None;
    if (pending == Pending::Fill)
    {
        FillOutsideFilled(D3DRect{0, 0, width_, height_});
        filled_ = D3DRect{};
        return;
    }
    // Surfaces are never made const: the const access only reads pixels that are due.
    const std::function<void(Surface&)> restore = std::move(restore_);
    restore_ = nullptr;
    restore(const_cast<Surface&>(*this));
}

bool Surface::IsOpaque() const
{
    if (opacity_ == Opacity::Unknown)
    {
        bool opaque = FormatBytes(format_) == 4 && !IsRenderTarget();
        for (int32_t y = 0; opaque && y < height_; ++y)
        {
            const uint32_t* row = Row32(y);
            uint32_t all = 0xFFFFFFFFu;
            for (int32_t x = 0; x < width_; ++x)
                all &= row[x];
            opaque = (all >> 24) == 0xFFu;
        }
        opacity_ = opaque ? Opacity::Opaque : Opacity::NotOpaque;
    }
    return opacity_ == Opacity::Opaque;
}

bool Surface::SharesLayoutWith(const Surface& other) const
{
    return width_ == other.width_ && height_ == other.height_ && pitch_ == other.pitch_ &&
           FormatBytes(format_) == FormatBytes(other.format_);
}

void Surface::SwapPixels(Surface& other)
{
    std::swap(data_, other.data_);
    std::swap(pending_, other.pending_);
    std::swap(fillColor_, other.fillColor_);
    std::swap(filled_, other.filled_);
    std::swap(restore_, other.restore_);
    std::swap(opacity_, other.opacity_);
}

HRESULT Surface::LockRect(LockedRect* out, const D3DRect* rect, uint32_t flags)
{
    if (out == nullptr || locked_)
        return D3DERR_INVALIDCALL;
    int32_t x = 0, y = 0;
    if (rect != nullptr)
    {
        if (rect->left < 0 || rect->top < 0 || rect->right > width_ || rect->bottom > height_ ||
            rect->left > rect->right || rect->top > rect->bottom)
            return D3DERR_INVALIDCALL;
        x = rect->left;
        y = rect->top;
    }
    // A lock that discards the contents is written whole before it is read.
    if ((flags & LOCK_DISCARD) != 0 && rect == nullptr)
        DropPendingContents();
    out->pitch = pitch_;
    out->bits = Bytes() + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * FormatBytes(format_);
    locked_ = true;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

Texture::Texture(int32_t width, int32_t height, Format format, Pool pool, uint32_t usage,
                 InitialContents contents)
    : level0_(std::make_shared<Surface>(width, height, format, pool, usage, contents))
{
}

HRESULT Texture::GetSurfaceLevel(uint32_t level, std::shared_ptr<Surface>* out)
{
    if (level != 0 || out == nullptr)
        return D3DERR_INVALIDCALL;
    *out = level0_;
    return D3D_OK;
}

HRESULT Texture::LockRect(uint32_t level, LockedRect* out, const D3DRect* rect, uint32_t flags)
{
    if (level != 0)
        return D3DERR_INVALIDCALL;
    return level0_->LockRect(out, rect, flags);
}

HRESULT Texture::UnlockRect(uint32_t level)
{
    if (level != 0)
        return D3DERR_INVALIDCALL;
    return level0_->UnlockRect();
}
} // namespace platform
