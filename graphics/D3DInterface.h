#pragma once
// The device wrapper: owns the adapter object and the device of the main window and everything
// that must be rebuilt with the device; draws untextured primitives and textured images; keeps
// registries of live images, fonts and shader programs so they can drop and rebuild their device
// objects. Every operation touching the device holds the device lock.
#include "framework/core/Ratio.h"
#include "graphics/Color.h"
#include "graphics/D3DHost.h"
#include "graphics/DrawSettings.h"
#include "graphics/Geometry.h"
#include "graphics/Image.h"
#include "platform/device/SoftwareDevice.h"
#include "platform/window/Window.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ShaderProgram;

// Result codes of Init.
enum D3DResult : int
{
    RESULT_OK = 0,
    RESULT_FAIL = 1,
    RESULT_DIRECTX_CREATE_FAIL = 2,
    RESULT_SURFACE_FAIL = 3,
    RESULT_EXCLUSIVE_FAIL = 4,
    RESULT_DISPCHANGE_FAIL = 5,
    RESULT_INVALID_COLORDEPTH = 6,
};

// Whether the device can run shader programs (set at set-up).
extern std::atomic<bool> gSupportsShaders;
// Set when the last scene could not set its render target (device lost).
extern std::atomic<bool> gRenderTargetFailed;

class D3DInterface
{
  public:
    explicit D3DInterface(D3DHost* host);
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Set-up of the adapter object and the device; window none: headless.
    int Init(platform::Window* window, bool windowed, bool stretch);
    void Cleanup();
    static const char* GetResultName(int code);
    Image* GetScreenImage() { return mDrawBuffer; }
    platform::HRESULT CreateRenderTarget(int32_t width, int32_t height, platform::Format format,
                                         platform::SurfacePtr* out);
    bool Redraw();
    void SetCursorImage(Image* image, bool* software);
    void SetCursorWidget(D3DCursorWidget* widget);
    void SetCursorPos(int32_t x, int32_t y);
    Image* CaptureScreenImage();

    void RegisterImage(Image* image);
    void UnregisterImage(Image* image);
    void RegisterShaderProgram(ShaderProgram* program);
    void UnregisterShaderProgram(ShaderProgram* program);

    bool BeginScene();
    void EndScene();
    // True when the call failed; the failure text goes to the host.
    bool CheckD3DResult(const char* callName, platform::HRESULT hr);

    // Drawing state and untextured primitives.
    void SetupDrawMode(const DrawSettings* settings, Image* source);
    void SetupScissor(const FRect* clip);
    // The render target changed: the device reset its scissor rectangle, so the next clip is sent.
    void RenderTargetChanged(Image* target);
    // A line strip through the points, kept within the clip when one is given.
    void DrawLines(const std::vector<FPoint>& points, const Color& color, const DrawSettings* settings,
                   const FRect* clip = nullptr);
    void FillRect(const Rect& r, const Color& color, const DrawSettings* settings);
    void FillPoly(const int32_t* points, int32_t count, const Color& color, const DrawSettings* settings,
                  int32_t offsetX, int32_t offsetY);
    // Sets the rectangle to transparent black, within the clip when one is given.
    void ClearRect(const Rect& r, const FRect* clip = nullptr);

    // Textured draws (the destination is the current render target).
    void DrawImageRect(Image* image, float x, float y, const FRect& src, const FRect* clip,
                       const Color& color, const DrawSettings* settings);
    void DrawImageOffscreen(Image* image, float x, float y, const FRect& src, const Color& color,
                            const DrawSettings* settings);
    void DrawImageMatrix(Image* image, float x, float y, const float* matrix, const FRect* clip,
                         const Color& color, const DrawSettings* settings, const FRect& src, bool centred);
    void DrawImageWithMask(Image* image, float x, float y, const FRect& src, Image* mask,
                           const FRect& maskRect, const FRect* clip, const Color& color,
                           const DrawSettings* settings);
    void DrawTriangles(Image* image, const TriVertex (*triangles)[3], int32_t count, const Color& color,
                       float offsetX, float offsetY, const FRect* clip, const DrawSettings* settings);
    void DrawImageBatch(Image* image, Image* mask, const std::vector<BatchRecord>& records, const FRect* clip,
                        const DrawSettings* settings);
    void DrawImageRotated(Image* image, const float* matrix, const FRect& src, int32_t columns, int32_t rows,
                          float x, float y, const FRect* clip, const Color& color,
                          const DrawSettings* settings);
    void FreeDrawScratchBuffers();

    // Access for images, shader programs and tests.
    platform::Device* GetDevice() { return mDevice.get(); }
    bool IsReady() const { return mReady; }
    std::recursive_mutex& DeviceLock() { return mDeviceLock; }
    Image* GetCurrentTarget() const { return mCurrentTarget; }
    void SetCurrentTarget(Image* image) { mCurrentTarget = image; }
    uint32_t GetGeneration() const { return mGeneration; }
    bool IsInScene() const { return mInScene; }
    D3DHost* GetHost() const { return mHost; }
    // The scratch images of the composited draws.
    Image* GetScratchImage(int index);
    // Tests: lose the device (the next scene fails, as a real loss does).
    void InjectDeviceLoss();
    // Tests: how many window system cursors were made and are kept, and the one of an image.
    size_t GetSystemCursorCount() const { return mSystemCursors.size(); }
    platform::Window::CursorImage FindSystemCursor(Image* image) const
    {
        const auto it = mSystemCursors.find(image);
        return it == mSystemCursors.end() ? 0 : it->second;
    }
    int32_t GetHotspotX() const { return mHotspotX; }
    int32_t GetHotspotY() const { return mHotspotY; }
    bool IsSoftwareCursor() const { return mSoftwareCursor; }

    int32_t mRefreshRate = 60;
    int32_t mFrameTime = 16;
    Rect mDrawRect, mDestRect;
    bool mScaled = false, mLetterbox = false, mStretch = false, mWindowed = true;
    int32_t mDisplayWidth = 0, mDisplayHeight = 0;
    Ratio mRequestedRatio, mDesktopRatio, mDisplayRatio;
    platform::Format mDisplayFormat = platform::FMT_X8R8G8B8;
    platform::Format mTextureFormat = platform::FMT_A8R8G8B8;
    std::atomic<int32_t> mCursorX{0}, mCursorY{0};

  private:
    int InitLocked(platform::Window* window, bool windowed, bool stretch);
    void Layout(bool stretch, int32_t requestedWidth, int32_t requestedHeight);
    void ReleaseDevice();
    // Shows the image as the window system's cursor (one made per image, kept until the device
    // goes); false where that cannot be done.
    bool ShowSystemCursorImage(Image* image, int hotspotX, int hotspotY);
    void FreeSystemCursors();
    int Present();
    // The draw buffer drawn into the back buffer: at the destination rectangle, scaled to it, with
    // the letterbox bars cleared.
    void CopyDrawBufferToBackBuffer();
    uint32_t PackColor(const Color& color) const;
    void DrawQuadStrip(const TexVertex* v, const char* callName);

    D3DHost* mHost;
    std::recursive_mutex mDeviceLock;
    std::recursive_mutex mRegistryLock;
    std::unique_ptr<platform::Direct3D> mD3D;
    std::unique_ptr<platform::Device> mDevice;
    platform::DeviceCaps mCaps;
    Image* mBackBuffer = nullptr;
    Image* mDrawBuffer = nullptr;
    Image* mCurrentTarget = nullptr;
    Image* mScratch[3] = {nullptr, nullptr, nullptr};
    bool mReady = false;
    bool mInScene = false;
    platform::Window* mWindow = nullptr; // none when headless
    std::set<Image*> mImages;
    std::set<ShaderProgram*> mShaderPrograms;
    uint32_t mGeneration = 0;
    // Cursor.
    int32_t mLastCursorX = 0, mLastCursorY = 0;
    Image* mCursorImage = nullptr;
    D3DCursorWidget* mCursorWidget = nullptr;
    bool mSoftwareCursor = true;
    int32_t mHotspotX = 0, mHotspotY = 0;
    std::map<Image*, platform::Window::CursorImage> mSystemCursors;
    // What was last sent: draw state and scissor.
    DrawSettings mCache;
    bool mCacheValid = false;
    int32_t mCacheMode = -1;
    bool mScissorOn = false;
    bool mScissorKnown = false;
    FRect mScissor;
    // Shared scratch arrays of the line and grid draws.
    std::vector<TexVertex> mLineVertices;
    std::vector<NormalTexVertex> mGridVertices;
    std::vector<uint16_t> mScratchIndices;
    std::vector<std::vector<TexVertex2>> mBatchSections;
    std::vector<TexVertex> mBatchPlain;
};

// The process's device wrapper (the first one made), or none.
D3DInterface* GetD3DInterface();
