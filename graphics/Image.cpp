/*
 * Keeps one picture in up to three forms: a 32-bit pixel copy in memory (or, for a pinned image,
 * run-length cels), texture pieces, and a device surface. GetBits, GetSurface, SetBits and
 * PurgeBits move pixels between these forms. BitsChanged, DropSurface and ReleaseTexture discard
 * forms that no longer match, and mChangeCount marks textures built from older pixels. Every draw
 * goes through RunDraw: it takes the device's recursive lock and readies source and mask textures.
 * BeginDraw then makes this image the render target with a pixel-exact projection, the device call
 * runs, and EndDraw records that the surface now holds the newest pixels.
 */
#include "graphics/Image.h"

#include "graphics/D3DInterface.h"
#include "graphics/ShaderProgram.h"
#include "graphics/TextureData.h"
#include "platform/raster/PixelOps.h"

#include <algorithm>
#include <cstring>
#include <mutex>

void ImageInterface::DrawRectOutline(const Rect& r, const Color& color, const DrawSettings* settings)
{
    // Four one-pixel strips. Top and bottom are r.width + 1 wide, so the far corner at x + width
    // is covered; the sides start one row down and run height - 1 rows, so no corner is filled
    // twice. For r = {10, 20, 4, 3}, the top covers x 10..14 at y 20, the bottom the same at y 23,
    // and the sides rows 21..22 at x 10 and 14.
    FillRect(Rect{r.x, r.y, r.width + 1, 1}, color, settings);
    FillRect(Rect{r.x, r.y + r.height, r.width + 1, 1}, color, settings);
    FillRect(Rect{r.x, r.y + 1, 1, r.height - 1}, color, settings);
    FillRect(Rect{r.x + r.width, r.y + 1, 1, r.height - 1}, color, settings);
}

void ImageInterface::FillSpans(const int32_t* spans, int32_t count, const Color& color,
                               const DrawSettings* settings)
{
    // Span i starts at spans[i * 3] as y, x, length. A null array or a count of 0 or less draws
    // nothing.
    for (int32_t i = 0; spans != nullptr && i < count; ++i)
        FillRect(Rect{spans[i * 3 + 1], spans[i * 3], spans[i * 3 + 2], 1}, color, settings);
}

Image::Image(bool renderTarget)
{
    // Without a device interface the image still works as a pixel copy; the device paths below
    // check mDevice before using it.
    mDevice = GetD3DInterface();
    if (mDevice != nullptr)
    {
        mDevice->RegisterImage(this);
        // The image takes the device's texture format instead of the default A8R8G8B8.
        mFormat = mDevice->mTextureFormat;
    }
    if (renderTarget)
    {
        // A render-target image gets exact texture pieces, and once it has a surface GetBits gives
        // no copy for it.
        mFlags |= kImageFlagExactTexture | kImageFlagRenderTarget;
        mRenderTarget = 1;
        mRenderTargetRequest = 1;
    }
}

Image::~Image()
{
    if (mDevice != nullptr)
    {
        // The lock keeps other device work out while the surface and texture are released and the
        // image is unregistered.
        std::lock_guard<std::recursive_mutex> lock(mDevice->DeviceLock());
        mSurface.reset();
        delete mTexture;
        mTexture = nullptr;
        mDevice->UnregisterImage(this);
    }
    else
    {
        mSurface.reset();
        delete mTexture;
    }
    FreeBits();
}

void Image::FreeBits()
{
    delete[] mBits;
    mBits = nullptr;
}

void Image::AllocateBits(int32_t width, int32_t height, platform::InitialContents contents)
{
    FreeBits();
    // The product is taken in size_t so that width x height cannot overflow int32; one word more
    // than the pixels holds the guard word.
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The buffer is zeroed only when asked; Undefined is for callers that overwrite every pixel.
    mBits = contents == platform::InitialContents::Zeroed ? new uint32_t[n + 1]() : new uint32_t[n + 1];
    mBits[n] = kImageGuardWord;
}

Rect Image::GetCelRect(int32_t cel) const
{
    // Cel size is the image size divided by the column and row counts, rounded down, and a count
    // of 0 or less counts as 1. For a 100 x 60 image in 3 columns and 2 rows, cels are 33 x 30,
    // and cel 4 sits at (33, 30).
    const int32_t cw = mWidth / (mColumns > 0 ? mColumns : 1), ch = mHeight / (mRows > 0 ? mRows : 1);
    const int32_t columns = mColumns > 0 ? mColumns : 1;
    return Rect{cel % columns * cw, cel / columns * ch, cw, ch};
}

void Image::CopyCelCounts(const ImageInterface& other)
{
    mRows = other.mRows;
    mColumns = other.mColumns;
}

void Image::SetSize(int32_t width, int32_t height)
{
    FreeBits();
    // Negative sizes clamp to 0.
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    // Textures of the old size cannot hold the new picture: a render target would go on drawing
    // into its old surface while it is sampled from a new, empty one.
    if (width != mWidth || height != mHeight)
        ReleaseTexture();
    mWidth = width;
    mHeight = height;
    // The copy is already freed, so a later GetBits rebuilds it at the new size: zeroed, or
    // recovered from a texture still kept.
    BitsChanged();
}

void Image::BitsChanged()
{
    // PurgeBits frees the copy only when the texture's generation equals this count, so any change
    // makes older textures stale.
    ++mChangeCount;
    // A render target that had pixels or a texture to lose is flagged as having lost its contents.
    // An image on a surface set from outside keeps both its surface and this flag unchanged.
    if ((mFlags & kImageFlagRenderTarget) && !mExternal && (mBits != nullptr || mTexture != nullptr))
        mContentsLost = 1;
    if (!mExternal)
        DropSurface();
}

void Image::DropSurface()
{
    // A device still drawing into the old surface would lose every later draw to it: the next
    // draw sets the target again, with the new surface.
    if (mSurface && mDevice != nullptr && mDevice->GetCurrentTarget() == this)
    {
        // The scene is ended and the target cleared under the lock before mSurface.reset below
        // releases the surface.
        std::lock_guard<std::recursive_mutex> lock(mDevice->DeviceLock());
        mDevice->EndScene();
        mDevice->SetCurrentTarget(nullptr);
    }
    mSurface.reset();
    mFlags &= ~kImageFlagSurfaceTexture;
}

uint32_t* Image::GetBits()
{
    // When cels are stored nothing is built: the pinned path of SetBits freed the copy, so
    // GetPixelBlock is the way to those pixels.
    if (mBits != nullptr || !mCelStore.empty())
        return mBits;
    // Empty or oversized images get no copy, which bounds the allocation at kImageMaxSide squared.
    if (mWidth <= 0 || mHeight <= 0 || mWidth > kImageMaxSide || mHeight > kImageMaxSide)
        return nullptr;
    if (!mSurface)
    {
        // With no surface the copy starts as zeros, and RecoverBits then fills it from the texture
        // when there is one.
        AllocateBits(mWidth, mHeight, platform::InitialContents::Zeroed);
        if (mTexture != nullptr)
            RecoverBits(this);
        return mBits;
    }
    // A render target with a surface keeps its pixels there only.
    if (mRenderTarget)
        return nullptr;
    if (mDevice == nullptr || mDevice->GetDevice() == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(mDevice->DeviceLock());
    // Queued drawing into this surface is ended first, so the rows read below include it.
    if (mDrawnInto && mDevice->GetCurrentTarget() == this)
        mDevice->EndScene();
    // The surface's rows are read in place: a copy on the device first would only be copied again.
    const platform::Surface& surface = *mSurface;
    // Only 4-byte pixels can be read as 32-bit rows; any other format reports an invalid call and
    // gives no copy.
    if (platform::FormatBytes(surface.GetFormat()) != 4)
    {
        mDevice->CheckD3DResult("GetBits::GetRenderTargetData", platform::D3DERR_INVALIDCALL);
        return nullptr;
    }
    // Zeros only where the surface does not reach.
    AllocateBits(mWidth, mHeight,
                 surface.Width() >= mWidth && surface.Height() >= mHeight
                     ? platform::InitialContents::Undefined
                     : platform::InitialContents::Zeroed);
    // X8R8G8B8 carries no alpha, so the top byte is forced to 255; a read word 0x00336699 becomes
    // 0xFF336699.
    const bool opaque = surface.GetFormat() == platform::FMT_X8R8G8B8;
    // Only columns and rows that both the image and the surface have are copied; the rest keeps
    // the zeros allocated above.
    const int32_t width = std::min(mWidth, surface.Width());
    // A surface still due to be one colour gives that colour without being filled itself.
    uint32_t uniform = 0;
    const bool uniformFill = surface.PendingUniformFill(&uniform);
    for (int32_t y = 0; y < mHeight && y < surface.Height(); ++y)
    {
        // Rows of the copy are mWidth words apart, whatever the surface's pitch.
        uint32_t* out = mBits + static_cast<size_t>(y) * mWidth;
        if (uniformFill)
        {
            platform::FillRow(out, width, opaque ? (uniform | 0xFF000000u) : uniform);
            continue;
        }
        const uint32_t* in = surface.Row32(y);
        if (opaque)
            for (int32_t x = 0; x < width; ++x)
                out[x] = in[x] | 0xFF000000u;
        else
            platform::CopyRow(out, in, width);
    }
    // Pixels drawn into the surface are new to the copy, so the count moves on and textures built
    // at the older count become stale.
    if (mDrawnInto)
    {
        ++mChangeCount;
        mDrawnInto = 0;
    }
    return mBits;
}

namespace
{
uint32_t PremultiplyPixel(uint32_t p)
{
    // Scales each channel by alpha/255, rounding down. For 0x80FF4020 (a = 128): red 255*128/255 =
    // 128, green 64*128/255 = 32, blue 32*128/255 = 16, giving 0x80802010.
    const uint32_t a = p >> 24;
    if (a == 0)
        return 0;
    if (a == 255)
        return p;
    return (a << 24) | ((((p >> 16) & 255) * a / 255) << 16) | ((((p >> 8) & 255) * a / 255) << 8) |
           ((p & 255) * a / 255);
}
} // namespace

uint32_t UnpremultiplyPixel(uint32_t p)
{
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255)
        return p;
    // Divides by alpha with rounding to nearest and caps at 255. For a = 128 and c = 32: (32*255 +
    // 64)/128 = 64.
    auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (straight((p >> 16) & 255) << 16) | (straight((p >> 8) & 255) << 8) |
           straight(p & 255);
}

void Image::SetBits(const uint32_t* pixels, int32_t width, int32_t height, bool premultiply)
{
    // Sizes beyond what any surface can hold are refused rather than allocated.
    if (pixels == nullptr || pixels == mBits || width <= 0 || height <= 0 || width > kImageMaxSide ||
        height > kImageMaxSide)
        return;
    // IsPremultiplied reports this, and reports true for any render target regardless.
    mPremultiply = premultiply ? 1 : 0;
    if (mFlags & kImageFlagPinned)
    {
        // Each cel row by row: a run of transparent pixels becomes one word holding its length,
        // any other pixel is stored as it is. A pixel of alpha 0 counts as transparent, so that a
        // stored pixel (alpha 1 or more) can never be taken for a run length.
        mWidth = width;
        mHeight = height;
        FreeBits();
        // The source is read as one width x height block and cut by GetCelRect; pixels outside
        // every cel, left over from an uneven division, are not kept.
        const int32_t cels = std::max(mRows, 1) * std::max(mColumns, 1);
        mCelStore.assign(static_cast<size_t>(cels), {});
        for (int32_t cel = 0; cel < cels; ++cel)
        {
            const Rect r = GetCelRect(cel);
            std::vector<uint32_t>& words = mCelStore[static_cast<size_t>(cel)];
            // The run carries across rows within a cel, so a transparent stretch wrapping from one
            // row's end to the next row's start is a single word.
            uint32_t run = 0;
            for (int32_t y = r.y; y < r.y + r.height; ++y)
                for (int32_t x = r.x; x < r.x + r.width; ++x)
                {
                    uint32_t p = pixels[static_cast<size_t>(y) * width + x];
                    if (premultiply)
                        p = PremultiplyPixel(p);
                    // For a cel row of [0, 0, 0, 0xFF112233, 0], the words are 3, 0xFF112233, 1.
                    // Any alpha-0 pixel loses its colour here.
                    if ((p >> 24) == 0)
                    {
                        ++run;
                        continue;
                    }
                    if (run != 0)
                        words.push_back(run);
                    run = 0;
                    words.push_back(p);
                }
            if (run != 0)
                words.push_back(run);
        }
        BitsChanged();
        return;
    }
    // The copy is reused when the size matches.
    if (mBits == nullptr || width != mWidth || height != mHeight)
    {
        mWidth = width;
        mHeight = height;
        AllocateBits(width, height, platform::InitialContents::Undefined);
    }
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i)
        mBits[i] = premultiply ? PremultiplyPixel(pixels[i]) : pixels[i];
    // AllocateBits already wrote the guard word on a new buffer; this rewrites it on a reused one.
    mBits[n] = kImageGuardWord;
    BitsChanged();
}

bool Image::ExpandCel(int32_t cel, std::vector<uint32_t>& out) const
{
    out.clear();
    // Indices are checked against mCelStore, so an image with no cels stored always gives false.
    if (cel < 0 || static_cast<size_t>(cel) >= mCelStore.size())
        return false;
    const Rect r = GetCelRect(cel);
    const size_t count = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
    out.reserve(count);
    for (uint32_t word : mCelStore[static_cast<size_t>(cel)])
    {
        // A word with a non-zero top byte is a pixel; any other word is a run of that many zeros,
        // clipped to the room left in the cel. For a 2 x 2 cel with words 3, 0xFF112233, the
        // output is 0, 0, 0, 0xFF112233.
        if ((word >> 24) != 0)
            out.push_back(word);
        else
            out.insert(out.end(), std::min<size_t>(word, count - std::min(count, out.size())), 0u);
    }
    // Pads a short cel with zeros and cuts a long one, so out holds exactly width x height pixels.
    out.resize(count, 0u);
    return true;
}

const uint32_t* Image::GetPixelBlock(std::vector<uint32_t>& scratch) const
{
    // A pixel copy is returned as it is, and scratch is left untouched.
    if (mBits != nullptr)
        return mBits;
    if (mCelStore.empty() || mWidth <= 0 || mHeight <= 0)
        return nullptr;
    // Parts of the block that no cel covers stay zero.
    scratch.assign(static_cast<size_t>(mWidth) * mHeight, 0u);
    std::vector<uint32_t> cel;
    for (size_t i = 0; i < mCelStore.size(); ++i)
    {
        if (!ExpandCel(static_cast<int32_t>(i), cel))
            continue;
        const Rect r = GetCelRect(static_cast<int32_t>(i));
        for (int32_t y = 0; y < r.height; ++y)
        {
            if (r.y + y < 0 || r.y + y >= mHeight)
                continue;
            for (int32_t x = 0; x < r.width; ++x)
                if (r.x + x >= 0 && r.x + x < mWidth)
                    scratch[static_cast<size_t>(r.y + y) * mWidth + r.x + x] =
                        cel[static_cast<size_t>(y) * r.width + x];
        }
    }
    // The pointer is into scratch and holds only while scratch is unchanged.
    return scratch.data();
}

void Image::PurgeBits()
{
    // Images on an outside surface and pinned images keep their pixels.
    if (mExternal || (mFlags & kImageFlagPinned))
        return;
    // Stays set when the copy cannot be freed yet.
    mPurgePending = 1;
    if (mSurface && !mRenderTarget)
    {
        // A plain surface's pixels are read into the copy before the surface is released;
        // render-target surfaces stay.
        GetBits();
        mSurface.reset();
    }
    // The copy is freed only when a texture of known format was built at the current change count,
    // so GetBits can recover the pixels from it later.
    if (mTexture != nullptr && mTexture->format != platform::FMT_UNKNOWN &&
        mTexture->generation == mChangeCount)
    {
        FreeBits();
        mPurgePending = 0;
    }
}

void Image::ReleaseTexture()
{
    // Deleting a render target's texture loses what was drawn into it; the flag records that loss.
    if (mTexture != nullptr && (mFlags & kImageFlagRenderTarget) && !mExternal)
        mContentsLost = 1;
    delete mTexture;
    mTexture = nullptr;
    // When the surface is the texture's first level it goes with the texture, through DropSurface,
    // so the device stops drawing into it.
    if (mFlags & kImageFlagSurfaceTexture)
        DropSurface();
    mFlags &= ~kImageFlagSurfaceTexture;
}

platform::Surface* Image::GetSurface()
{
    if (mSurface)
        return mSurface.get();
    if (mWidth <= 0 || mHeight <= 0 || mDevice == nullptr || mDevice->GetDevice() == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(mDevice->DeviceLock());
    platform::Device* device = mDevice->GetDevice();
    // A render target draws straight into its texture, so its surface must be the texture's level
    // 0, not a separate surface.
    if (mRenderTarget)
    {
        // The texture is made as a render target; its single piece is the surface.
        if (mTexture != nullptr && mTexture->pieces.size() == 1 && mTexture->pieces[0].texture &&
            mTexture->pieces[0].texture->IsRenderTarget())
        {
            // Reusing the existing piece keeps what was already drawn into it.
            mTexture->pieces[0].texture->GetSurfaceLevel(0, &mSurface);
            mFlags |= kImageFlagSurfaceTexture;
            mSurfaceDesc = mSurface->GetDesc();
            return mSurface.get();
        }
        // Pixels held only in an ordinary texture are read back before that texture is replaced by
        // a render-target one.
        if (mBits == nullptr && mTexture != nullptr)
            RecoverBits(this);
        ReleaseTexture();
        // A render target must come out as one piece; anything else is treated as a failure.
        if (!EnsureTextures(this, device) || mTexture->pieces.size() != 1)
        {
            mDevice->CheckD3DResult(("Error creating render target [" + std::to_string(mWidth) + "," +
                                     std::to_string(mHeight) + "]")
                                        .c_str(),
                                    platform::D3DERR_INVALIDCALL);
            return nullptr;
        }
        if (mDevice->CheckD3DResult("GetSurfaceLevel",
                                    mTexture->pieces[0].texture->GetSurfaceLevel(0, &mSurface)))
            return nullptr;
        mFlags |= kImageFlagSurfaceTexture;
        mSurfaceDesc = mSurface->GetDesc();
        // The pixels now live in the surface.
        FreeBits();
        return mSurface.get();
    }
    const std::string label =
        "Error creating surface [" + std::to_string(mWidth) + "," + std::to_string(mHeight) + "]";
    // Other images get a separate surface in the image's format, filled from the copy, else from
    // the texture, else with 0.
    if (mDevice->CheckD3DResult(label.c_str(),
                                mDevice->CreateRenderTarget(mWidth, mHeight, mFormat, &mSurface)))
        return nullptr;
    mSurfaceDesc = mSurface->GetDesc();
    if (mBits == nullptr && mTexture != nullptr)
        RecoverBits(this);
    if (mBits == nullptr)
        device->ColorFill(mSurface.get(), nullptr, 0);
    else
    {
        // The pixels go straight into the new surface, every row of it.
        platform::LockedRect locked;
        // LOCK_DISCARD is used because every row is rewritten. Rows are copied one at a time
        // because the surface pitch can differ from mWidth * 4.
        if (!mDevice->CheckD3DResult("LockRect",
                                     mSurface->LockRect(&locked, nullptr, platform::LOCK_DISCARD)))
        {
            for (int32_t y = 0; y < mHeight; ++y)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                            mBits + static_cast<size_t>(y) * mWidth, static_cast<size_t>(mWidth) * 4);
            mSurface->UnlockRect();
        }
    }
    return mSurface.get();
}

void Image::SetSurface(const platform::SurfacePtr& surface)
{
    // An outside surface replaces whatever this image had. mExternal keeps BitsChanged from
    // dropping it and PurgeBits from purging the image.
    mSurface = surface;
    mExternal = 1;
    if (surface)
    {
        mSurfaceDesc = surface->GetDesc();
        mWidth = surface->Width();
        mHeight = surface->Height();
        mFormat = surface->GetFormat();
    }
    // From here on the image is treated as a plain surface, not a render-target texture.
    mRenderTarget = 0;
}

void Image::Clear()
{
    // With a surface, the device fills it with 0 directly, with no draw; EndDraw still marks it as
    // holding the newest pixels.
    if (mSurface && mDevice != nullptr && mDevice->GetDevice() != nullptr)
    {
        std::lock_guard<std::recursive_mutex> lock(mDevice->DeviceLock());
        mDevice->GetDevice()->ColorFill(mSurface.get(), nullptr, 0);
        EndDraw();
        return;
    }
    // Without a surface, the clear goes through RunDraw, which creates one when the device can.
    ClearRect(Rect{0, 0, mWidth, mHeight});
}

bool Image::BeginDraw()
{
    if (mDevice == nullptr || mDevice->GetDevice() == nullptr)
        return false;
    // GetSurface creates the surface on first use, so this is where a render target gets its
    // texture.
    platform::Surface* surface = GetSurface();
    if (surface == nullptr)
        return false;
    Image* previous = mDevice->GetCurrentTarget();
    // Already the target: the scene, viewport and transforms set earlier still hold.
    if (previous == this)
        return true;
    // The previous target's scene ends before the switch, so its queued drawing lands in its own
    // surface.
    mDevice->EndScene();
    // A target that does not keep its contents on the device saves them first.
    if (previous != nullptr && !(previous->mFlags & kImageFlagRenderTarget) && !previous->mExternal &&
        previous->mSurface && previous->mDrawnInto)
        previous->GetBits();
    // The device records this image as current before the device call; DropSurface and GetBits
    // compare against that record.
    mDevice->SetCurrentTarget(this);
    platform::Device* device = mDevice->GetDevice();
    if (mDevice->CheckD3DResult("SetRenderTarget", device->SetRenderTarget(0, mSurface)))
        return true; // the scene will fail to begin, and the draw with it
    mDevice->CheckD3DResult("SetViewport",
                            device->SetViewport(platform::Viewport{0, 0, mWidth, mHeight, 0.0f, 1.0f}));
    mDevice->RenderTargetChanged(this);
    // A point at depth 0 lands on its own pixel; depth gives perspective to rotated widgets.
    const double W = mWidth, H = mHeight, SW = surface->Width(), SH = surface->Height();
    // proj is a translation by (-W/2, -H/2, 2W) followed by a perspective with near plane zn = 1,
    // folded into one row-vector matrix. With SW = W, l = -0.25 and r = 0.25, so at distance 2W, x
    // = 0 maps to -1 and x = W to 1; with SH = H, y = 0 maps to +1. If SW = 2W, r = 0.75, and x =
    // W maps to 0, so the image fills only the surface's left half.
    const double l = -0.25, r = (2 * SW - W) / (4 * W), b = (2 * SH - H) / (4 * W), t = -H / (4 * W);
    const double zn = 1.0, zf = 100.0 * W;
    platform::D3DMatrix proj;
    const double p[4][4] = {{2 * zn / (r - l), 0, 0, 0},
                            {0, 2 * zn / (t - b), 0, 0},
                            {(l + r) / (l - r), (t + b) / (b - t), zf / (zf - zn), 1},
                            {0, 0, zn * zf / (zn - zf), 0}};
    const double tr[3] = {-W / 2, -H / 2, 2 * W};
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 3; ++i)
            proj.m[i][j] = static_cast<float>(p[i][j]);
        proj.m[3][j] = static_cast<float>(tr[0] * p[0][j] + tr[1] * p[1][j] + tr[2] * p[2][j] + p[3][j]);
    }
    device->SetTransform(platform::TS_PROJECTION, proj);
    float pm[16];
    // The same matrix is copied row by row into 16 floats for the shaders.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            pm[i * 4 + j] = proj.m[i][j];
    SetShaderProjMatrix(pm);
    return true;
}

void Image::EndDraw()
{
    // The flag tells GetBits and BeginDraw that the surface has pixels the copy lacks.
    mDrawnInto = 1;
    // What drawing leaves in an image is premultiplied (snapshots, caches, glyph pages drawn
    // rescaled): it must be drawn back with premultiplied blending, not as straight alpha.
    mPremultiply = 1;
    // The surface holds the newer pixels now.
    FreeBits();
    // Raised only for a surface that is not the texture's own first level.
    if (!(mFlags & kImageFlagSurfaceTexture))
        mSurfaceChanged = 1;
}

template <typename F> void Image::RunDraw(ImageInterface* source, ImageInterface* mask, F&& draw)
{
    if (mDevice == nullptr)
        return;
    // Because the lock is recursive, BeginDraw and the device calls can take it again on this
    // thread.
    std::lock_guard<std::recursive_mutex> lock(mDevice->DeviceLock());
    if (source != nullptr || mask != nullptr)
    {
        if (!mDevice->IsReady())
            return;
        // Source and mask, when given, must be Image objects whose textures can be made; otherwise
        // the draw is skipped without a report.
        for (ImageInterface* img : {source, mask})
        {
            Image* image = dynamic_cast<Image*>(img);
            if (img != nullptr && (image == nullptr || !EnsureTextures(image, mDevice->GetDevice())))
                return;
        }
    }
    // A draw that cannot get a surface does nothing and leaves the image unmarked.
    if (!BeginDraw())
        return;
    draw();
    EndDraw();
}

void Image::FillPolygon(const int32_t* points, int32_t count, const Color& color,
                        const DrawSettings* settings, int32_t offsetX, int32_t offsetY)
{
    RunDraw(nullptr, nullptr, [&] { mDevice->FillPoly(points, count, color, settings, offsetX, offsetY); });
}

void Image::FillRect(const Rect& r, const Color& color, const DrawSettings* settings)
{
    RunDraw(nullptr, nullptr, [&] { mDevice->FillRect(r, color, settings); });
}

void Image::ClearRect(const Rect& r)
{
    RunDraw(nullptr, nullptr, [&] { mDevice->ClearRect(r); });
}

void Image::DrawLine(float x1, float y1, float x2, float y2, const Color& color, const DrawSettings* settings)
{
    RunDraw(nullptr, nullptr,
            [&]
            {
                // The render state persists on the device, so each line method sets antialiasing
                // itself.
                if (mDevice->GetDevice() != nullptr)
                    mDevice->GetDevice()->SetRenderState(platform::RS_ANTIALIASEDLINEENABLE, 0);
                // Passed as a three-point polyline: the segment, plus a point half a pixel beyond
                // (x2, y2).
                mDevice->DrawLines({{x1, y1}, {x2, y2}, {x2 + 0.5f, y2 + 0.5f}}, color, settings);
            });
}

void Image::DrawPolyline(const std::vector<FPoint>& points, const FRect* clip, const Color& color,
                         const DrawSettings* settings)
{
    RunDraw(nullptr, nullptr,
            [&]
            {
                if (mDevice->GetDevice() != nullptr)
                    mDevice->GetDevice()->SetRenderState(platform::RS_ANTIALIASEDLINEENABLE, 0);
                mDevice->DrawLines(points, color, settings, clip);
            });
}

void Image::DrawLineAA(float x1, float y1, float x2, float y2, const Color& color,
                       const DrawSettings* settings)
{
    RunDraw(nullptr, nullptr,
            [&]
            {
                if (mDevice->GetDevice() != nullptr)
                    mDevice->GetDevice()->SetRenderState(platform::RS_ANTIALIASEDLINEENABLE, 1);
                mDevice->DrawLines({{x1, y1}, {x2, y2}, {x2 + 0.5f, y2 + 0.5f}}, color, settings);
            });
}

void Image::DrawImageOffscreen(ImageInterface* image, float x, float y, const FRect& src, const Color& color,
                               const DrawSettings* settings)
{
    // RunDraw returned early unless image is null or an Image, so the cast matches the object's
    // type.
    RunDraw(image, nullptr,
            [&] { mDevice->DrawImageOffscreen(static_cast<Image*>(image), x, y, src, color, settings); });
}

void Image::DrawImageRect(ImageInterface* image, float x, float y, const FRect& src, const FRect* clip,
                          const Color& color, const DrawSettings* settings)
{
    RunDraw(image, nullptr,
            [&] { mDevice->DrawImageRect(static_cast<Image*>(image), x, y, src, clip, color, settings); });
}

void Image::DrawImageMatrix(ImageInterface* image, float x, float y, const float* matrix, const FRect* clip,
                            const Color& color, const DrawSettings* settings, const FRect& src, bool centred)
{
    RunDraw(image, nullptr,
            [&] {
                mDevice->DrawImageMatrix(static_cast<Image*>(image), x, y, matrix, clip, color, settings, src,
                                         centred);
            });
}

void Image::DrawTriangles(ImageInterface* image, const TriVertex (*triangles)[3], int32_t count,
                          const Color& color, float offsetX, float offsetY, const FRect* clip,
                          const DrawSettings* settings)
{
    RunDraw(image, nullptr,
            [&]
            {
                mDevice->DrawTriangles(static_cast<Image*>(image), triangles, count, color, offsetX, offsetY,
                                       clip, settings);
            });
}

void Image::DrawImageWithMaskUnclipped(ImageInterface* image, float x, float y, const FRect& src,
                                       ImageInterface* mask, const FRect& maskRect, const Color& color,
                                       const DrawSettings* settings)
{
    RunDraw(image, mask,
            [&]
            {
                // The unclipped form is the masked draw with a null clip.
                mDevice->DrawImageWithMask(static_cast<Image*>(image), x, y, src, static_cast<Image*>(mask),
                                           maskRect, nullptr, color, settings);
            });
}

void Image::DrawImageWithMask(ImageInterface* image, float x, float y, const FRect& src, ImageInterface* mask,
                              const FRect& maskRect, const FRect* clip, const Color& color,
                              const DrawSettings* settings)
{
    RunDraw(image, mask,
            [&]
            {
                mDevice->DrawImageWithMask(static_cast<Image*>(image), x, y, src, static_cast<Image*>(mask),
                                           maskRect, clip, color, settings);
            });
}

void Image::DrawImageBatch(ImageInterface* image, const std::vector<BatchRecord>& records, const FRect* clip,
                           const DrawSettings* settings)
{
    // Without a mask, the batch passes null for it.
    RunDraw(image, nullptr,
            [&] { mDevice->DrawImageBatch(static_cast<Image*>(image), nullptr, records, clip, settings); });
}

void Image::DrawImageBatchWithMask(ImageInterface* image, ImageInterface* mask,
                                   const std::vector<BatchRecord>& records, const FRect* clip,
                                   const DrawSettings* settings)
{
    RunDraw(image, mask,
            [&] {
                mDevice->DrawImageBatch(static_cast<Image*>(image), static_cast<Image*>(mask), records, clip,
                                        settings);
            });
}

void Image::DrawImageRotated(ImageInterface* image, const float* matrix, const FRect& src, int32_t columns,
                             int32_t rows, const FRect* clip, const Color& color,
                             const DrawSettings* settings, float x, float y)
{
    RunDraw(image, nullptr,
            [&]
            {
                // The device call takes x and y before clip, unlike this method's parameter order.
                mDevice->DrawImageRotated(static_cast<Image*>(image), matrix, src, columns, rows, x, y, clip,
                                          color, settings);
            });
}
