/*
 * Cuts an image, or one cel of it, into a grid of textures that fit the device's limits, builds
 * and refills them when the image changes, reads them back into the pixel copy, and maps image
 * coordinates to a piece. InitTexturePieces lays out the grid with ChooseTextureSize under
 * gTextureLimits. UpdateTextures makes the textures when the region size, format or flags change,
 * then fills each piece from the pixel block, from a render target's surface, or with zeros.
 * TextureData records the region and the image's change count at the last fill, so an
 * UpdateTextures with nothing changed returns at once, and RecoverBits refuses textures older than
 * the image. GetTexturePiece and GetTexturePieceTexels share FindPiece to locate the piece under a
 * point.
 */
#include "graphics/TextureData.h"

#include "graphics/D3DInterface.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Every size chosen here is bounded by these limits at the moment of the call; pieces already made
// keep the sizes they were given.
TextureLimits gTextureLimits;

TextureData::~TextureData()
{
    // Drops the piece textures and zeroes the memory tally; the image pointer is left as it is.
    ReleaseTexturePieces(this);
}

// Smears the highest set bit of n - 1 into every lower bit and adds one: for 100, 99 smears to 127
// and the result is 128; an exact power such as 64 stays 64 because 63 smears to 63. Both 0 and 1
// give 1.
uint32_t NextPowerOfTwo(uint32_t n)
{
    if (n <= 1)
        return 1;
    n -= 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

namespace
{
// The smallest power of two at least n, or half of it when that would waste more than 64 texels
// (the rest of the image goes to further pieces).
int32_t TableSize(int32_t n)
{
    // For n = 300, p = 512 wastes 212 texels, so 256 is returned and the remaining 44 columns go
    // to an edge piece; for n = 200, p = 256 wastes 56 and is kept. An n below 1 is treated as 1.
    const int32_t p = static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(n, 1))));
    return p - n > 64 ? p / 2 : p;
}

bool IsPowerOfTwo(int32_t n)
{
    // n & (n - 1) clears the lowest set bit, so it is zero only when exactly one bit is set.
    return n > 0 && (n & (n - 1)) == 0;
}
} // namespace

// Rewrites width and height in place to a size the device accepts. Without power-of-two textures
// each side rounds up to even and is capped; with them, a non-exact request may drop a side to the
// power below so the image spills into more pieces, while an exact request, or an image flagged
// kImageFlagExactTexture, takes the next power of two capped at the maximum. Minimums and the
// aspect limit come after.
void ChooseTextureSize(int32_t* width, int32_t* height, bool exact, bool powerOfTwo, uint32_t imageFlags)
{
    const TextureLimits& lim = gTextureLimits;
    int32_t w = *width, h = *height;
    if (!powerOfTwo)
    {
        // w & 1 adds one to an odd side only: 101 becomes 102, 100 stays.
        w = std::min(w + (w & 1), lim.maxWidth);
        h = std::min(h + (h & 1), lim.maxHeight);
    }
    else if (!exact && !(imageFlags & kImageFlagExactTexture))
    {
        // A side at or above the maximum takes the maximum itself; the rest of the image then lies
        // in further pieces.
        w = w < lim.maxWidth ? TableSize(w) : lim.maxWidth;
        h = h < lim.maxHeight ? TableSize(h) : lim.maxHeight;
    }
    else
    {
        w = std::min(static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(w, 1)))),
                     lim.maxWidth);
        h = std::min(static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(h, 1)))),
                     lim.maxHeight);
    }
    w = std::max(w, lim.minWidth);
    h = std::max(h, lim.minHeight);
    // The short side doubles until long over short is within maxAspect: with maxAspect 8, 1024 by
    // 16 goes to 32, 64, then 128. Held in 64 bits so aspect times a side cannot overflow.
    const int64_t aspect = lim.maxAspect;
    if (h < w && aspect * h < w)
        while (aspect * h < w)
            h *= 2;
    else if (w < h && aspect * w < h)
        while (aspect * w < h)
            w *= 2;
    *width = w;
    *height = h;
}

// Full pieces are pieceWidth by pieceHeight; the narrower last column, shorter last row and the
// corner between them each get their own exact texture size for the remainder they hold.
void InitTexturePieces(TextureData* data, int32_t width, int32_t height)
{
    Image* image = data->image;
    const bool pow2 = gTextureLimits.powerOfTwo;
    int32_t pw = width, ph = height;
    // A sheet of cels sharing one set of textures takes the cel size as its piece size when that
    // is even (without power-of-two textures) or a power of two on both sides, so no cel straddles
    // two pieces.
    if (image != nullptr && (image->mColumns > 1 || image->mRows > 1) && !image->mPerCelTextures)
    {
        const int32_t cw = image->mWidth / std::max(image->mColumns, 1);
        const int32_t ch = image->mHeight / std::max(image->mRows, 1);
        if (cw > 0 && ch > 0 &&
            ((!pow2 && cw % 2 == 0 && ch % 2 == 0) || (IsPowerOfTwo(cw) && IsPowerOfTwo(ch))))
        {
            pw = cw;
            ph = ch;
        }
    }
    const uint32_t flags = image != nullptr ? image->mFlags : 0;
    ChooseTextureSize(&pw, &ph, false, pow2, flags);
    // A 300 by 100 region with power-of-two textures gets 256 by 128 pieces; rightW is 44 and
    // bottomH is 100, so one row of two: a 256 by 128 bottom piece and a 44 by 100 corner made
    // exact as 64 by 128.
    const int32_t rightW = width % pw, bottomH = height % ph;
    int32_t rightTexW = rightW, rightTexH = ph, bottomTexW = pw, bottomTexH = bottomH, cornerW = rightW,
            cornerH = bottomH;
    if (rightW > 0)
        ChooseTextureSize(&rightTexW, &rightTexH, true, pow2, flags);
    if (bottomH > 0)
        ChooseTextureSize(&bottomTexW, &bottomTexH, true, pow2, flags);
    if (rightW > 0 && bottomH > 0)
        ChooseTextureSize(&cornerW, &cornerH, true, pow2, flags);
    data->columns = (width + pw - 1) / pw;
    data->rows = (height + ph - 1) / ph;
    data->pieceWidth = pw;
    data->pieceHeight = ph;
    // Every piece starts at the full piece size with no texture; the loop below resizes only the
    // last column and row, and UpdateTextures makes the textures.
    data->pieces.assign(static_cast<size_t>(data->columns) * data->rows, TexturePiece{nullptr, pw, ph});
    for (int32_t r = 0; r < data->rows; ++r)
        for (int32_t c = 0; c < data->columns; ++c)
        {
            TexturePiece& p = data->pieces[static_cast<size_t>(r) * data->columns + c];
            const bool lastCol = c == data->columns - 1 && rightW > 0;
            const bool lastRow = r == data->rows - 1 && bottomH > 0;
            if (lastCol && lastRow)
                p.width = cornerW, p.height = cornerH;
            else if (lastCol)
                p.width = rightTexW, p.height = rightTexH;
            else if (lastRow)
                p.width = bottomTexW, p.height = bottomTexH;
        }
    // The number of pieces the region spans, as a fraction: 300 over 256 gives about 1.17.
    data->widthInPieces = static_cast<float>(width) / static_cast<float>(pw);
    data->heightInPieces = static_cast<float>(height) / static_cast<float>(ph);
}

namespace
{
// Whether the pixels of the rectangle (x, y, width, height) of rows `pitch` pixels long all equal
// the first, which goes to `color`.
bool UniformPixels(const uint32_t* bits, int32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t* color)
{
    // The first pixel is read before the loop, so width and height must each be at least one.
    const uint32_t first = bits[static_cast<size_t>(y) * pitch + x];
    for (int32_t r = 0; r < height; ++r)
    {
        const uint32_t* row = bits + static_cast<size_t>(y + r) * pitch + x;
        uint32_t differs = 0;
        for (int32_t i = 0; i < width; ++i)
            differs |= row[i] ^ first;
        if (differs != 0)
            return false;
    }
    *color = first;
    return true;
}

// Copies the part of the rectangle at (x, y) that the image holds into the texture's top-left
// corner, repeats its last column and row once, and zeroes every other texel; false only for a
// missing texture or a failed lock.
bool CopyPixelsToTexture(platform::Texture* texture, D3DInterface* d3d, const uint32_t* bits,
                         int32_t imageWidth, int32_t imageHeight, int32_t x, int32_t y, int32_t width,
                         int32_t height)
{
    platform::LockedRect locked;
    if (texture == nullptr)
        return false;
    // cw and ch cut the piece at the image's right and bottom edges, so an edge piece copies only
    // what the image has.
    const int32_t cw = std::min(width, imageWidth - x), ch = std::min(height, imageHeight - y);
    const int32_t texW = texture->Width(), texH = texture->Height();
    // Pixels of one colour that fill the texture whole leave it due to be that colour: a draw
    // reads them from one row of it (a screen's tint), and nothing is written now.
    uint32_t uniform = 0;
    // Only when the copied part covers the texture exactly and the level is not locked, since a
    // later fill covers every texel, leaving no room for a repeated edge or zero padding.
    if (bits != nullptr && cw == texW && ch == texH && !texture->Level0().IsLocked() &&
        UniformPixels(bits, imageWidth, x, y, cw, ch, &uniform))
    {
        texture->Level0().FillLater(uniform);
        return true;
    }
    // LOCK_DISCARD: every texel is rewritten below, so the old contents are not kept.
    const platform::HRESULT hr = texture->LockRect(0, &locked, nullptr, platform::LOCK_DISCARD);
    if (d3d != nullptr ? d3d->CheckD3DResult("CopyImageToTexture::LockRect", hr) : platform::Failed(hr))
        return false;
    auto row = [&](int32_t r)
    {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                           static_cast<size_t>(r) * locked.pitch);
    };
    // Texels written: [0, filledW) of rows [0, filledH); the rest are zero.
    int32_t filledW = 0, filledH = 0;
    if (bits != nullptr && cw > 0 && ch > 0)
    {
        // filledW and filledH count the repeated edge column and row when there is room: cw 44 in
        // a 64-wide texture gives filledW 45.
        filledW = std::min(cw + 1, texW);
        filledH = std::min(ch + 1, texH);
        for (int32_t r = 0; r < ch && r < texH; ++r)
        {
            uint32_t* out = row(r);
            std::memcpy(out, bits + static_cast<size_t>(y + r) * imageWidth + x,
                        static_cast<size_t>(std::min(cw, texW)) * 4);
            // The edge texel once more, so that filtering at the edge sees the image's own edge.
            if (cw < texW)
                out[cw] = out[cw - 1];
        }
        // The repeated bottom row is copied from the row above along with its repeated edge texel,
        // so the corner texel is set too.
        if (ch < texH)
            std::memcpy(row(ch), row(ch - 1), static_cast<size_t>(filledW) * 4);
    }
    // Rows within filledH are zeroed only past filledW, rows below it whole; with no pixels both
    // are zero and the whole texture is cleared.
    for (int32_t r = 0; r < texH; ++r)
    {
        const int32_t from = r < filledH ? filledW : 0;
        std::memset(row(r) + from, 0, static_cast<size_t>(texW - from) * 4);
    }
    // A failed unlock is reported, yet the copy still returns true.
    const platform::HRESULT hu = texture->UnlockRect(0);
    if (d3d != nullptr)
        d3d->CheckD3DResult("CopyImageToTexture::UnlockRect", hu);
    return true;
}
} // namespace

// Only the textures and the tally are cleared; columns, rows and the region stay, and an empty
// vector makes the next UpdateTextures rebuild.
void ReleaseTexturePieces(TextureData* data)
{
    data->pieces.clear();
    data->textureMemory = 0;
}

void UpdateTextures(Image* image, int32_t cel, TextureData* data, platform::Device* device)
{
    using namespace platform;
    if (device == nullptr)
        return;
    int32_t rx = 0, ry = 0, rw = image->mWidth, rh = image->mHeight;
    if (image->mPerCelTextures)
    {
        // A cel of -1 asks for the whole image; for an image with per-cel textures it means cel 0,
        // and only while no pieces exist yet.
        if (cel < 0)
        {
            if (!data->pieces.empty())
                return;
            cel = 0;
        }
        const Rect r = image->GetCelRect(cel);
        rx = r.x, ry = r.y, rw = r.width, rh = r.height;
    }
    // The surface-is-texture flag follows from the pieces; it does not ask for new ones.
    const uint32_t flags = image->mFlags & ~kImageFlagSurfaceTexture;
    const bool sameRegion =
        rx == data->regionX && ry == data->regionY && rw == data->regionWidth && rh == data->regionHeight;
    // Nothing is done when the image is unchanged since the last fill, the pieces cover the same
    // region, the surface has not changed and the flags match.
    if (data->generation == image->mChangeCount && data->format != FMT_UNKNOWN && sameRegion &&
        !image->mSurfaceChanged && data->flags == flags)
        return;
    // A static texture, once made, is refilled only when mRefreshTexture asks for it.
    if (image->mStaticTexture && !image->mRefreshTexture && data->format != FMT_UNKNOWN)
        return;
    if (rw <= 0 || rh <= 0)
        return;
    const bool renderTarget = (image->mFlags & kImageFlagRenderTarget) != 0;
    bool creating = false;
    // A change of region size, format or flags, or no pieces, rebuilds the grid; a region that
    // only moves keeps its pieces and is refilled in place.
    if (rw != data->regionWidth || rh != data->regionHeight || data->format == FMT_UNKNOWN ||
        data->flags != flags || data->pieces.empty())
    {
        ReleaseTexturePieces(data);
        data->format = FMT_A8R8G8B8;
        data->flags = flags;
        InitTexturePieces(data, rw, rh);
        creating = true;
    }
    D3DInterface* d3d = image->mDevice;
    auto check = [&](const char* name, HRESULT hr)
    { return d3d != nullptr ? d3d->CheckD3DResult(name, hr) : Failed(hr); };
    // A render target draws into its own first piece; another surface is copied across.
    Surface* surface = image->mSurface.get();
    const bool surfaceIsPiece = (image->mFlags & kImageFlagSurfaceTexture) != 0;
    // The surface is copied by StretchRect only for a render target whose surface is already
    // A8R8G8B8 and is not itself a piece.
    const bool fromSurface =
        renderTarget && surface != nullptr && surface->GetFormat() == FMT_A8R8G8B8 && !surfaceIsPiece;
    if (!fromSurface && !renderTarget && image->mBits == nullptr)
        image->GetBits();
    // Pixels kept per cel are expanded once for all pieces.
    std::vector<uint32_t> celScratch;
    const uint32_t* pixels = fromSurface ? nullptr : image->GetPixelBlock(celScratch);
    for (int32_t r = 0; r < data->rows; ++r)
        for (int32_t c = 0; c < data->columns; ++c)
        {
            TexturePiece& piece = data->pieces[static_cast<size_t>(r) * data->columns + c];
            // The piece's top-left in image coordinates, offset by the region's origin.
            const int32_t px = rx + c * data->pieceWidth, py = ry + r * data->pieceHeight;
            if (creating)
            {
                TexturePtr tex;
                // Filled from pixels or cleared below, every texel: no zeros written first.
                const InitialContents contents = (pixels != nullptr || renderTarget) && !fromSurface
                                                     ? InitialContents::Undefined
                                                     : InitialContents::Zeroed;
                const HRESULT hr = device->CreateTexture(
                    piece.width, piece.height, 1, renderTarget ? USAGE_RENDERTARGET : 0, FMT_A8R8G8B8,
                    renderTarget ? POOL_DEFAULT : POOL_MANAGED, &tex, contents);
                // A failed creation sets FMT_UNKNOWN, so EnsureTextures reports false and the next
                // call rebuilds; pieces made before it stay in the vector.
                if (Failed(hr))
                {
                    piece.texture.reset();
                    data->format = FMT_UNKNOWN;
                    return;
                }
                piece.texture = tex;
                // Counted at the texture's size, four bytes a texel, not at the image area it
                // covers.
                data->textureMemory += int64_t(piece.width) * piece.height * 4;
            }
            // A surface that is itself the piece is drawn into directly, so only a newly made
            // piece needs contents.
            if (surfaceIsPiece && !creating)
                continue;
            // The part of the region this piece holds, cut at the region's right and bottom edges.
            const int32_t cw = std::min(data->pieceWidth, rx + rw - px),
                          ch = std::min(data->pieceHeight, ry + rh - py);
            if (fromSurface)
            {
                SurfacePtr level;
                // A failed surface lookup skips this piece only; the others are still filled.
                if (check("GetSurfaceLevel", piece.texture->GetSurfaceLevel(0, &level)))
                    continue;
                const D3DRect src{px, py, px + cw, py + ch};
                const D3DRect dst{0, 0, cw, ch};
                check("StretchRect", device->StretchRect(surface, &src, level.get(), &dst));
                // The last column and row once more, for filtering at the edge.
                if (cw < piece.width)
                {
                    const D3DRect from{cw - 1, 0, cw, ch}, to{cw, 0, cw + 1, ch};
                    device->StretchRect(level.get(), &from, level.get(), &to);
                }
                if (ch < piece.height)
                {
                    // The repeated bottom row spans the repeated column as well, so the corner
                    // texel is set.
                    const int32_t w = std::min(cw + 1, piece.width);
                    const D3DRect from{0, ch - 1, w, ch}, to{0, ch, w, ch + 1};
                    device->StretchRect(level.get(), &from, level.get(), &to);
                }
            }
            else if (pixels != nullptr)
                // Ordinary images, images kept per cel, and render targets brought back after a
                // device loss, fill from their pixels.
                CopyPixelsToTexture(piece.texture.get(), d3d, pixels, image->mWidth, image->mHeight, px, py,
                                    data->pieceWidth, data->pieceHeight);
            else if (creating && renderTarget)
            {
                // A new render target with no pixels to copy starts cleared to 0.
                SurfacePtr level;
                if (!check("GetSurfaceLevel", piece.texture->GetSurfaceLevel(0, &level)))
                    device->ColorFill(level.get(), nullptr, 0);
            }
        }
    // Recorded only after every piece is filled; a failed creation returns above without them.
    data->regionX = rx;
    data->regionY = ry;
    data->regionWidth = rw;
    data->regionHeight = rh;
    data->generation = image->mChangeCount;
    image->mRefreshTexture = 0;
    image->mSurfaceChanged = 0;
}

bool EnsureTextures(Image* image, platform::Device* device)
{
    // Sides outside 1 to kImageMaxSide fail before any texture data is made.
    if (image == nullptr || device == nullptr || image->mWidth <= 0 || image->mHeight <= 0 ||
        image->mWidth > kImageMaxSide || image->mHeight > kImageMaxSide)
        return false;
    bool made = false;
    if (image->mTexture == nullptr)
    {
        image->mTexture = new TextureData();
        image->mTexture->image = image;
        made = true;
    }
    UpdateTextures(image, -1, image->mTexture, device);
    // The pixel copy is purged only right after a first successful creation, and only when a purge
    // is pending.
    if (made && image->mPurgePending && image->mTexture->format != platform::FMT_UNKNOWN)
        image->PurgeBits();
    return image->mTexture->format != platform::FMT_UNKNOWN;
}

bool RecoverBits(Image* image)
{
    TextureData* data = image->mTexture;
    // Refused for external images, unusable texture data, a render target that already has pixels,
    // or textures older than the image's last change.
    if (data == nullptr || image->mExternal || data->format == platform::FMT_UNKNOWN ||
        ((image->mFlags & kImageFlagRenderTarget) && image->mBits != nullptr) ||
        data->generation != image->mChangeCount)
        return false;
    if (image->mBits == nullptr)
    {
        // One word past the pixels holds kImageGuardWord; the () zero-fills the rest, so pixels of
        // skipped pieces read as zero.
        image->mBits = new uint32_t[static_cast<size_t>(image->mWidth) * image->mHeight + 1]();
        image->mBits[static_cast<size_t>(image->mWidth) * image->mHeight] = kImageGuardWord;
    }
    D3DInterface* d3d = image->mDevice;
    for (int32_t r = 0; r < data->rows; ++r)
        for (int32_t c = 0; c < data->columns; ++c)
        {
            TexturePiece& piece = data->pieces[static_cast<size_t>(r) * data->columns + c];
            // A piece with no texture or a failed lock is skipped, and the call still returns
            // true.
            if (!piece.texture)
                continue;
            platform::LockedRect locked;
            const platform::HRESULT hr =
                piece.texture->LockRect(0, &locked, nullptr, platform::LOCK_READONLY);
            if (d3d != nullptr ? d3d->CheckD3DResult("RecoverBits::LockRect", hr) : platform::Failed(hr))
                continue;
            const int32_t x = data->regionX + c * data->pieceWidth, y = data->regionY + r * data->pieceHeight;
            // Each row copies the texture width, cut at the image's right edge.
            const int32_t w = std::min(piece.texture->Width(), image->mWidth - x);
            const int32_t h = std::min(piece.texture->Height(), image->mHeight - y);
            for (int32_t row = 0; row < h && w > 0; ++row)
                std::memcpy(image->mBits + static_cast<size_t>(y + row) * image->mWidth + x,
                            static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
                            static_cast<size_t>(w) * 4);
            const platform::HRESULT hu = piece.texture->UnlockRect(0);
            if (d3d != nullptr)
                d3d->CheckD3DResult("RecoverBits::UnlockRect", hu);
        }
    return true;
}

namespace
{
// The piece under (x, y) of the image and the part of a rectangle from there of at most
// (width, height) that it holds, as [left, right) x [top, bottom) in the piece's texels; none when
// (x, y) is outside the grid. In floats for any source, in whole numbers for whole sources (where
// the floats would be exact, this finds the same).
template <typename T>
platform::Texture* FindPiece(TextureData* data, T x, T y, T width, T height, T* left, T* top, T* right,
                             T* bottom, int32_t* index)
{
    // Made relative to the region first; a point left of or above it is outside.
    x -= static_cast<T>(data->regionX);
    y -= static_cast<T>(data->regionY);
    if (x < 0 || y < 0 || data->pieceWidth <= 0 || data->pieceHeight <= 0)
        return nullptr;
    // With floats, x 300.5 over a piece width of 256 gives column 1 and left 44.5.
    const int32_t column = static_cast<int32_t>(x / static_cast<T>(data->pieceWidth));
    const int32_t row = static_cast<int32_t>(y / static_cast<T>(data->pieceHeight));
    if (column >= data->columns || row >= data->rows)
        return nullptr;
    const int32_t i = row * data->columns + column;
    TexturePiece& piece = data->pieces[static_cast<size_t>(i)];
    if (!piece.texture)
        return nullptr;
    *left = x - static_cast<T>(column * data->pieceWidth);
    *top = y - static_cast<T>(row * data->pieceHeight);
    *right = std::min(*left + width, static_cast<T>(piece.texture->Width()));
    *bottom = std::min(*top + height, static_cast<T>(piece.texture->Height()));
    if (index != nullptr)
        *index = i;
    return piece.texture.get();
}
} // namespace

platform::Texture* GetTexturePiece(TextureData* data, float x, float y, float* width, float* height,
                                   float* s0, float* t0, float* s1, float* t1, int32_t* index)
{
    float left, top, right, bottom;
    platform::Texture* texture = FindPiece(data, x, y, *width, *height, &left, &top, &right, &bottom, index);
    if (texture == nullptr)
        return nullptr;
    // Coordinates divide by the texture size, not the piece size: left 16 and right 44 in a
    // 64-wide texture give s0 0.25 and s1 0.6875.
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    *width = right - left;
    *height = bottom - top;
    *s0 = left / tw;
    *t0 = top / th;
    *s1 = right / tw;
    *t1 = bottom / th;
    return texture;
}

platform::Texture* GetTexturePieceTexels(TextureData* data, int32_t x, int32_t y, int32_t width,
                                         int32_t height, platform::D3DRect* texels, int32_t* index)
{
    // The same lookup in whole numbers, written straight into the rectangle's fields.
    return FindPiece(data, x, y, width, height, &texels->left, &texels->top, &texels->right, &texels->bottom,
                     index);
}
