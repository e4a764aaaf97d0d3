// Offscreen layers, their pool, and the composited draws that need the pixels under the image.
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/TextureData.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
std::mutex gLayerPoolLock;
std::vector<Image*>& LayerPool()
{
    static std::vector<Image*> pool;
    return pool;
}

std::mutex gCompositeLock;
std::map<int32_t, ShaderProgram*>& CompositePrograms()
{
    static std::map<int32_t, ShaderProgram*> programs;
    return programs;
}

// Whether sampling the image's texture reads the pixels drawn into it: its single texture piece
// is the surface it is drawn into.
bool SamplesOwnSurface(const Image* image)
{
    return (image->mFlags & kImageFlagSurfaceTexture) != 0 && image->mTexture != nullptr &&
           image->mTexture->pieces.size() == 1;
}

// The scratch image made at least w x h: grown when smaller, else its w x h corner cleared when
// asked.
void Prepare(Image* image, int32_t w, int32_t h, bool clear)
{
    if (image->mWidth < w || image->mHeight < h)
        image->SetSize(std::max(image->mWidth, w), std::max(image->mHeight, h));
    else if (clear)
        image->ClearRect(Rect{0, 0, w, h});
}
} // namespace

Image* Graphics::GetLayerImage(int32_t width, int32_t height)
{
    Image* image = nullptr;
    {
        std::lock_guard<std::mutex> guard(gLayerPoolLock);
        if (!LayerPool().empty())
        {
            image = LayerPool().back();
            LayerPool().pop_back();
        }
    }
    if (!image)
        image = new Image(true);
    if (image->mWidth >= width && image->mHeight >= height)
        image->Clear();
    else
        image->SetSize(width, height);
    return image;
}

void Graphics::ReleaseLayerImage(Image* image)
{
    std::lock_guard<std::mutex> guard(gLayerPoolLock);
    LayerPool().push_back(image);
}

void Graphics::PurgeLayerImages()
{
    std::vector<Image*> pool;
    {
        std::lock_guard<std::mutex> guard(gLayerPoolLock);
        pool.swap(LayerPool());
    }
    for (Image* image : pool)
        delete image;
}

void Graphics::SetCompositeProgram(int32_t drawMode, ShaderProgram* program)
{
    std::lock_guard<std::mutex> guard(gCompositeLock);
    CompositePrograms()[drawMode] = program;
}

ShaderProgram* Graphics::GetCompositeProgram(int32_t drawMode)
{
    std::lock_guard<std::mutex> guard(gCompositeLock);
    auto found = CompositePrograms().find(drawMode);
    return found == CompositePrograms().end() ? nullptr : found->second;
}

void Graphics::SetOffscreenLayer(bool on)
{
    if (on == (mOffscreenLayer != 0))
        return;
    // Quads batched so far belong to the destination they were recorded for.
    FlushBatch();
    if (on)
    {
        mSavedDestImage = mDestImage;
        mSettings.drawMode = DRAWMODE_ADDITIVE;
        mDestImage = GetLayerImage(mDestImage->mWidth, mDestImage->mHeight);
        mOffscreenLayer = 1;
        return;
    }
    mOffscreenLayer = 0;
    if (!mSavedDestImage)
        return; // a copy: the context that made the layer composites it
    Image* layer = static_cast<Image*>(mDestImage);
    DrawSettings settings;
    settings.drawMode = DRAWMODE_NORMAL;
    mSavedDestImage->DrawImageOffscreen(
        layer, 0, 0, FRect{0, 0, static_cast<float>(layer->mWidth), static_cast<float>(layer->mHeight)},
        gDefaultImageColor, &settings);
    ReleaseLayerImage(layer);
    mDestImage = mSavedDestImage;
    mSavedDestImage = nullptr;
    mSettings.drawMode = DRAWMODE_NORMAL;
}

void Graphics::DrawImageComposited(Image* image, float x, float y, const FRect& src)
{
    ShaderProgram* program = GetCompositeProgram(mSettings.drawMode);
    Image* destination = dynamic_cast<Image*>(mDestImage);
    D3DInterface* device = GetD3DInterface();
    if (!image || !program || !destination || !device)
        return;
    x += mTransX;
    y += mTransY;
    if (image->mOffsetSet)
    {
        x += image->mOffsetX;
        y += image->mOffsetY;
    }
    // The background read below must hold everything drawn so far.
    FlushBatch();
    if (mSettings.transform)
    {
        DrawMatrixCompositedAt(image, Matrix4(), src, x + src.width * 0.5f, y + src.height * 0.5f);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(device->DeviceLock());
    DrawSettings settings = mSettings;
    settings.drawMode = DRAWMODE_NONE;
    settings.shaderProgram = program;
    // At whole pixels on a destination whose texture is its own surface, each pixel's backdrop is
    // the destination's pixel itself, read in place: the same pixels as a copy of the background
    // would give, without the copy.
    if (x == std::floor(x) && y == std::floor(y) && SamplesOwnSurface(destination))
    {
        mDestImage->DrawImageWithMask(image, x, y, src, destination, FRect{x, y, src.width, src.height},
                                      &mClipRect, GetImageColor(), &settings);
        return;
    }
    Image* scratch = device->GetScratchImage(0);
    if (!scratch)
        return;
    const int32_t w = static_cast<int32_t>(std::ceil(src.width)),
                  h = static_cast<int32_t>(std::ceil(src.height));
    Prepare(scratch, w, h, false);
    {
        Graphics background(scratch);
        background.SetDrawMode(DRAWMODE_NONE);
        background.DrawImageRectF(
            destination, -x, -y,
            FRect{0, 0, static_cast<float>(destination->mWidth), static_cast<float>(destination->mHeight)});
    }
    mDestImage->DrawImageWithMask(image, x, y, src, scratch, FRect{0, 0, src.width, src.height}, &mClipRect,
                                  GetImageColor(), &settings);
}

void Graphics::DrawImageMatrixComposited(Image* image, const Matrix4& matrix, const FRect& src, float x,
                                         float y)
{
    FlushBatch();
    DrawMatrixCompositedAt(image, matrix, src, x + mTransX, y + mTransY);
}

void Graphics::DrawMatrixCompositedAt(Image* image, const Matrix4& matrix, const FRect& src, float x, float y)
{
    ShaderProgram* program = GetCompositeProgram(mSettings.drawMode);
    Image* destination = dynamic_cast<Image*>(mDestImage);
    D3DInterface* device = GetD3DInterface();
    if (!image || !program || !destination || !device)
        return;
    // The composite covers the clip's part that the image can reach: the pixels around its quad
    // (a pixel of margin), or the whole clip when a transform leaves the quad's bounds unknown.
    // Everywhere else the image is transparent and the destination stays as it is.
    float left = mClipRect.x, top = mClipRect.y;
    float right = mClipRect.x + std::ceil(mClipRect.width),
          bottom = mClipRect.y + std::ceil(mClipRect.height);
    FRect quad;
    if (QuadBounds(src, x, y, &matrix, &quad))
    {
        left = std::max(left, mClipRect.x + std::floor(quad.x - mClipRect.x) - 1);
        top = std::max(top, mClipRect.y + std::floor(quad.y - mClipRect.y) - 1);
        right = std::min(right, mClipRect.x + std::ceil(quad.x + quad.width - mClipRect.x) + 2);
        bottom = std::min(bottom, mClipRect.y + std::ceil(quad.y + quad.height - mClipRect.y) + 2);
    }
    const int32_t w = static_cast<int32_t>(right - left), h = static_cast<int32_t>(bottom - top);
    if (w <= 0 || h <= 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(device->DeviceLock());
    Image* foreground = device->GetScratchImage(0);
    Image* background = device->GetScratchImage(1);
    if (!foreground || !background)
        return;
    Prepare(foreground, w, h, true);
    Prepare(background, w, h, false);
    {
        // The image through the matrix (and this context's transform), placed relative to the area.
        Graphics g(foreground);
        g.CopyState(*this);
        g.mTransX = g.mTransY = 0;
        g.mClipRect = FRect{0, 0, static_cast<float>(w), static_cast<float>(h)};
        g.mBatching = 0;
        g.mOffscreenLayer = 0;
        g.mSettings.drawMode = DRAWMODE_NONE;
        g.mSettings.shaderProgram = nullptr;
        g.DrawImageThroughMatrix(image, matrix, src, x - left, y - top);
    }
    {
        Graphics g(background);
        g.SetClipRect(0, 0, w, h);
        g.SetDrawMode(DRAWMODE_NONE);
        g.DrawImageRectF(
            destination, -left, -top,
            FRect{0, 0, static_cast<float>(destination->mWidth), static_cast<float>(destination->mHeight)});
    }
    DrawSettings settings;
    settings.drawMode = DRAWMODE_NONE;
    settings.shaderProgram = program;
    // Only the area's part of the scratch images: the rest of them is not this draw's.
    const FRect part{0, 0, static_cast<float>(w), static_cast<float>(h)};
    mDestImage->DrawImageWithMaskUnclipped(foreground, left, top, part, background, part, GetImageColor(),
                                           &settings);
}
