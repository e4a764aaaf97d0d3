#pragma once
// Surfaces and textures of the software device. A surface is a block of pixels in memory (rows
// at a fixed pitch); a texture is one level whose surface can be drawn from and, for render-target
// textures, drawn into. They are shared between the device and the objects that hold them, so a
// released holder never leaves the device with a dangling pointer.
#include "platform/device/D3DTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace platform
{
// Storage that starts on a cache line, so that the rows of a surface whose pitch is a multiple of
// 64 bytes do too, and the vector loops' loads and stores of whole vectors never straddle two.
constexpr std::align_val_t kCacheLineAlignment{64};
struct CacheLineDeleter
{
    void operator()(uint8_t* p) const { ::operator delete[](p, kCacheLineAlignment); }
};

// What a new surface holds: zeros, or nothing defined, for storage its maker overwrites whole
// before anything reads it (an image's texture filled from its pixels).
enum class InitialContents : uint8_t
{
    Zeroed,
    Undefined
};

class Surface
{
  public:
    Surface(int32_t width, int32_t height, Format format, Pool pool, uint32_t usage,
            InitialContents contents = InitialContents::Zeroed);

    SurfaceDesc GetDesc() const { return {format_, usage_, pool_, width_, height_}; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    Format GetFormat() const { return format_; }
    bool IsRenderTarget() const { return (usage_ & USAGE_RENDERTARGET) != 0; }
    int32_t Pitch() const { return pitch_; }

    // Locks the whole surface or a rectangle of it; the pointer stays valid until the surface dies.
    HRESULT LockRect(LockedRect* out, const D3DRect* rect, uint32_t flags);
    HRESULT UnlockRect();
    bool IsLocked() const { return locked_; }

    // Direct pixel access for the rasterizer (32-bit formats only). Access for writing forgets
    // whether the surface is opaque.
    uint32_t* Row32(int32_t y)
    {
        return reinterpret_cast<uint32_t*>(Bytes() + static_cast<size_t>(y) * pitch_);
    }
    const uint32_t* Row32(int32_t y) const
    {
        return reinterpret_cast<const uint32_t*>(Bytes() + static_cast<size_t>(y) * pitch_);
    }
    uint8_t* Bytes()
    {
        TakePendingContents();
        opacity_ = Opacity::Unknown;
        return data_.get();
    }
    const uint8_t* Bytes() const
    {
        TakePendingContents();
        return data_.get();
    }

    // Contents the surface takes when its pixels are next reached: a fill of the whole 32-bit
    // surface, or pixels put back from elsewhere by `restore` (which writes every pixel). A later
    // whole fill replaces them, and a draw that covers every pixel with opaque texels drops them:
    // nothing is filled or put back only to be drawn over (the screen, cleared before each frame
    // and covered by the level's ground).
    // A pending fill is made only where pixels are reached through `AreaForWriting`: a small draw
    // before the cover (a sprite under the ground) fills its own rectangle, not the screen.
    void FillLater(uint32_t color);
    void RestoreLater(std::function<void(Surface&)> restore);
    bool HasPendingContents() const { return pending_ != Pending::None; }
    void DropPendingContents();
    void TakePendingContents() const
    {
        if (pending_ != Pending::None)
            MakePendingContents();
    }
    // Whether every pixel is still due to become one colour (a pending fill nothing has reached),
    // and that colour.
    bool PendingUniformFill(uint32_t* color) const;
    // The top-left pixel of `area` (inside the surface, not empty) for writing that area alone,
    // rows `Pitch()` bytes apart; only the area's share of pending contents is made.
    uint32_t* AreaForWriting(const D3DRect& area);

    // Whether every pixel of a 32-bit texture has alpha 255 (a render target never counts as
    // opaque: it changes too often for the answer to be kept). Found once and kept until the
    // pixels are reached for writing.
    bool IsOpaque() const;

    // Whether the surface's pixels could change places with `other`'s: the same size, pixel size
    // and pitch.
    bool SharesLayoutWith(const Surface& other) const;
    // Exchanges the pixels (and pending contents) with a surface that shares its layout.
    void SwapPixels(Surface& other);

  private:
    int32_t width_, height_;
    Format format_;
    Pool pool_;
    uint32_t usage_;
    enum class Opacity : uint8_t
    {
        Unknown,
        Opaque,
        NotOpaque
    };
    enum class Pending : uint8_t
    {
        None,
        Fill,
        Restore
    };
    void MakePendingContents() const;
    // Fills the pixels of `area` outside `filled_` with the pending fill colour.
    void FillOutsideFilled(const D3DRect& area) const;
    uint32_t* RawRow32(int32_t y) const
    {
        return reinterpret_cast<uint32_t*>(data_.get() + static_cast<size_t>(y) * pitch_);
    }

    int32_t pitch_;
    bool locked_ = false;
    // The pixels. The pending contents and the opacity found beside them may change on a const
    // surface: reading the pixels makes the contents.
    std::unique_ptr<uint8_t[], CacheLineDeleter> data_;
    mutable Pending pending_ = Pending::None;
    uint32_t fillColor_ = 0;
    // The rectangle a pending fill has already been made in (empty when none).
    mutable D3DRect filled_;
    mutable std::function<void(Surface&)> restore_;
    mutable Opacity opacity_ = Opacity::Unknown;
};

class Texture
{
  public:
    Texture(int32_t width, int32_t height, Format format, Pool pool, uint32_t usage,
            InitialContents contents = InitialContents::Zeroed);

    int32_t Width() const { return level0_->Width(); }
    int32_t Height() const { return level0_->Height(); }
    bool IsRenderTarget() const { return level0_->IsRenderTarget(); }
    // Level 0: the only level the renderer uses.
    HRESULT GetSurfaceLevel(uint32_t level, std::shared_ptr<Surface>* out);
    HRESULT LockRect(uint32_t level, LockedRect* out, const D3DRect* rect, uint32_t flags);
    HRESULT UnlockRect(uint32_t level);
    Surface& Level0() { return *level0_; }
    const Surface& Level0() const { return *level0_; }

  private:
    std::shared_ptr<Surface> level0_;
};

using SurfacePtr = std::shared_ptr<Surface>;
using TexturePtr = std::shared_ptr<Texture>;
} // namespace platform
