#pragma once
// Surfaces and textures of the software device. A surface is a block of pixels in memory (rows
// at a fixed pitch); a texture is one level whose surface can be drawn from and, for render-target
// textures, drawn into. They are shared between the device and the objects that hold them, so a
// released holder never leaves the device with a dangling pointer.
#include "platform/D3DTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace platform
{
// Storage that starts on a cache line, so that the rows of a surface whose pitch is a multiple of
// 64 bytes do too, and the vector loops' loads and stores of whole vectors never straddle two.
template <typename T> struct CacheLineAllocator
{
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};

    CacheLineAllocator() = default;
    template <typename U> CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
    void deallocate(T* p, size_t) { ::operator delete(p, kAlignment); }
    template <typename U> bool operator==(const CacheLineAllocator<U>&) const { return true; }
};

class Surface
{
  public:
    Surface(int32_t width, int32_t height, Format format, Pool pool, uint32_t usage);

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

    // Direct pixel access for the rasterizer (32-bit formats only).
    uint32_t* Row32(int32_t y)
    {
        return reinterpret_cast<uint32_t*>(data_.data() + static_cast<size_t>(y) * pitch_);
    }
    const uint32_t* Row32(int32_t y) const
    {
        return reinterpret_cast<const uint32_t*>(data_.data() + static_cast<size_t>(y) * pitch_);
    }
    uint8_t* Bytes() { return data_.data(); }
    const uint8_t* Bytes() const { return data_.data(); }

  private:
    int32_t width_, height_;
    Format format_;
    Pool pool_;
    uint32_t usage_;
    int32_t pitch_;
    bool locked_ = false;
    std::vector<uint8_t, CacheLineAllocator<uint8_t>> data_;
};

class Texture
{
  public:
    Texture(int32_t width, int32_t height, Format format, Pool pool, uint32_t usage);

    int32_t Width() const { return level0_->Width(); }
    int32_t Height() const { return level0_->Height(); }
    Format GetFormat() const { return level0_->GetFormat(); }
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
