#pragma once
// ImageInterface: a named picture of a size, divided into cels, with drawing operations that do
// nothing by default. Image: the device-backed picture: a 32-bit pixel copy in memory (with a
// guard word after the last pixel), the texture pieces it is drawn from and the surface it is
// drawn into, kept in step through the change count.
#include "graphics/Color.h"
#include "graphics/DrawSettings.h"
#include "graphics/Geometry.h"
#include "platform/device/SoftwareSurface.h"

#include <cstdint>
#include <string>
#include <vector>

class D3DInterface;
struct TextureData;

// The value written after the last pixel of every pixel copy.
constexpr uint32_t kImageGuardWord = 0x4BEEFADEu;

// The largest width or height an image holds pixels for.
constexpr int32_t kImageMaxSide = 16384;

// Image flags.
constexpr uint32_t kImageFlagExactTexture =
    1; // texture pieces of the next power of two (one piece when it fits)
constexpr uint32_t kImageFlagRenderTarget = 2; // drawn into; contents survive target changes and device loss
constexpr uint32_t kImageFlagSurfaceTexture = 4; // the texture's first level is the image's surface
constexpr uint32_t kImageFlagPinned = 8;         // bits never purged; stored per cel

// One quad of a batched draw: kind 0 is drawn through the matrix about the source centre,
// kind 1 placed at (x, y).
struct BatchRecord
{
    uint8_t kind = 1;
    float x = 0, y = 0;
    FRect src;
    Color color;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // With a mask: the part of the mask the whole source maps onto (used when hasMaskRect).
    FRect maskRect;
    bool hasMaskRect = false;
};

// One corner of a textured triangle: position, texture coordinates (0 to 1 over the image) and
// colour (0: the draw's colour).
struct TriVertex
{
    float x = 0, y = 0, u = 0, v = 0;
    uint32_t color = 0;
};

// A premultiplied pixel as straight colour (alpha 0 and 255 stay as they are).
uint32_t UnpremultiplyPixel(uint32_t p);

class ImageInterface
{
  public:
    ImageInterface() = default;
    virtual ~ImageInterface() = default;
    ImageInterface(const ImageInterface&) = delete;
    ImageInterface& operator=(const ImageInterface&) = delete;

    virtual void FillPolygon(const int32_t*, int32_t, const Color&, const DrawSettings*, int32_t, int32_t) {}
    virtual void FillRect(const Rect&, const Color&, const DrawSettings*) {}
    virtual void DrawRectOutline(const Rect& r, const Color& color, const DrawSettings* settings);
    virtual void ClearRect(const Rect&) {}
    virtual void DrawLine(float, float, float, float, const Color&, const DrawSettings*) {}
    virtual void DrawPolyline(const std::vector<FPoint>&, const FRect*, const Color&, const DrawSettings*) {}
    virtual void DrawLineAA(float, float, float, float, const Color&, const DrawSettings*) {}
    // Spans of three integers each: y, x, length.
    virtual void FillSpans(const int32_t* spans, int32_t count, const Color& color,
                           const DrawSettings* settings);
    virtual void DrawImageOffscreen(ImageInterface*, float, float, const FRect&, const Color&,
                                    const DrawSettings*)
    {
    }
    virtual void DrawImageRect(ImageInterface*, float, float, const FRect&, const FRect*, const Color&,
                               const DrawSettings*)
    {
    }
    virtual void DrawImageMatrix(ImageInterface*, float, float, const float*, const FRect*, const Color&,
                                 const DrawSettings*, const FRect&, bool)
    {
    }
    virtual void DrawTriangles(ImageInterface*, const TriVertex (*)[3], int32_t, const Color&, float, float,
                               const FRect*, const DrawSettings*)
    {
    }
    virtual void DrawImageWithMaskUnclipped(ImageInterface*, float, float, const FRect&, ImageInterface*,
                                            const FRect&, const Color&, const DrawSettings*)
    {
    }
    virtual void DrawImageWithMask(ImageInterface*, float, float, const FRect&, ImageInterface*, const FRect&,
                                   const FRect*, const Color&, const DrawSettings*)
    {
    }
    virtual void DrawImageBatch(ImageInterface*, const std::vector<BatchRecord>&, const FRect*,
                                const DrawSettings*)
    {
    }
    virtual void DrawImageBatchWithMask(ImageInterface*, ImageInterface*, const std::vector<BatchRecord>&,
                                        const FRect*, const DrawSettings*)
    {
    }
    virtual void DrawImageRotated(ImageInterface*, const float*, const FRect&, int32_t, int32_t, const FRect*,
                                  const Color&, const DrawSettings*, float, float)
    {
    }

    std::string mName;
    std::wstring mWideName;
    int32_t mWidth = 0, mHeight = 0;
    int32_t mRows = 1, mColumns = 1;
};

class Image : public ImageInterface
{
  public:
    explicit Image(bool renderTarget = false);
    ~Image() override;

    Rect GetCelRect(int32_t cel) const;
    void CopyCelCounts(const ImageInterface& other);
    void SetSize(int32_t width, int32_t height);
    void BitsChanged();
    // Lets go of the surface; the device stops drawing into it.
    void DropSurface();
    // The pixel copy, made when absent (from the surface or the texture, else zeros); none for a
    // render-target image.
    uint32_t* GetBits();
    void SetBits(const uint32_t* pixels, int32_t width, int32_t height, bool premultiply);
    // The pixels of one cel of a pinned (per-cel stored) image; false when there is no such cel.
    bool ExpandCel(int32_t cel, std::vector<uint32_t>& out) const;
    // The pixels as one width x height block: the pixel copy, or, for an image kept per cel, every
    // cel expanded into `scratch`. Null when the image has neither.
    const uint32_t* GetPixelBlock(std::vector<uint32_t>& scratch) const;
    void PurgeBits();
    void ReleaseTexture();
    platform::Surface* GetSurface();
    void SetSurface(const platform::SurfacePtr& surface);
    void Clear();

    // Makes the image the device's render target; false when it has no surface.
    bool BeginDraw();
    void EndDraw();
    // Whether the pixels carry their alpha factor (drawn with premultiplied blending).
    bool IsPremultiplied() const { return mPremultiply != 0 || mRenderTarget != 0; }

    void FillPolygon(const int32_t* points, int32_t count, const Color& color, const DrawSettings* settings,
                     int32_t offsetX, int32_t offsetY) override;
    void FillRect(const Rect& r, const Color& color, const DrawSettings* settings) override;
    void ClearRect(const Rect& r) override;
    void DrawLine(float x1, float y1, float x2, float y2, const Color& color,
                  const DrawSettings* settings) override;
    void DrawPolyline(const std::vector<FPoint>& points, const FRect* clip, const Color& color,
                      const DrawSettings* settings) override;
    void DrawLineAA(float x1, float y1, float x2, float y2, const Color& color,
                    const DrawSettings* settings) override;
    void DrawImageOffscreen(ImageInterface* image, float x, float y, const FRect& src, const Color& color,
                            const DrawSettings* settings) override;
    void DrawImageRect(ImageInterface* image, float x, float y, const FRect& src, const FRect* clip,
                       const Color& color, const DrawSettings* settings) override;
    void DrawImageMatrix(ImageInterface* image, float x, float y, const float* matrix, const FRect* clip,
                         const Color& color, const DrawSettings* settings, const FRect& src,
                         bool centred) override;
    void DrawTriangles(ImageInterface* image, const TriVertex (*triangles)[3], int32_t count,
                       const Color& color, float offsetX, float offsetY, const FRect* clip,
                       const DrawSettings* settings) override;
    void DrawImageWithMaskUnclipped(ImageInterface* image, float x, float y, const FRect& src,
                                    ImageInterface* mask, const FRect& maskRect, const Color& color,
                                    const DrawSettings* settings) override;
    void DrawImageWithMask(ImageInterface* image, float x, float y, const FRect& src, ImageInterface* mask,
                           const FRect& maskRect, const FRect* clip, const Color& color,
                           const DrawSettings* settings) override;
    void DrawImageBatch(ImageInterface* image, const std::vector<BatchRecord>& records, const FRect* clip,
                        const DrawSettings* settings) override;
    void DrawImageBatchWithMask(ImageInterface* image, ImageInterface* mask,
                                const std::vector<BatchRecord>& records, const FRect* clip,
                                const DrawSettings* settings) override;
    void DrawImageRotated(ImageInterface* image, const float* matrix, const FRect& src, int32_t columns,
                          int32_t rows, const FRect* clip, const Color& color, const DrawSettings* settings,
                          float x, float y) override;

    uint32_t* mBits = nullptr; // width x height pixels and the guard word
    uint32_t mChangeCount = 0;
    TextureData* mTexture = nullptr;
    uint32_t mFlags = 0;
    uint8_t mPremultiply = 0;
    uint8_t mPurgePending = 0;
    D3DInterface* mDevice = nullptr;
    platform::SurfacePtr mSurface;
    platform::SurfaceDesc mSurfaceDesc;
    platform::Format mFormat = platform::FMT_A8R8G8B8;
    uint8_t mExternal = 0;
    uint8_t mRenderTarget = 0;
    uint8_t mDrawnInto = 0;
    uint8_t mContentsLost = 0;
    uint8_t mOffsetSet = 0;
    float mOffsetX = 0, mOffsetY = 0;
    int32_t mFrameWidth = 0, mFrameHeight = 0;
    std::vector<std::vector<uint32_t>> mCelStore;
    uint8_t mRenderTargetRequest = 0;
    // Texture options: one texture set per cel, pieces not refreshed on change, and the flags
    // the texture code clears once it refreshed.
    uint8_t mPerCelTextures = 0;
    uint8_t mStaticTexture = 0;
    uint8_t mRefreshTexture = 0;
    uint8_t mSurfaceChanged = 0;

  private:
    void FreeBits();
    void AllocateBits(int32_t width, int32_t height, platform::InitialContents contents);
    // Runs a device draw into this image under the device lock: the source's textures first
    // (when given), then BeginDraw, the draw, EndDraw.
    template <typename F> void RunDraw(ImageInterface* source, ImageInterface* mask, F&& draw);
};
