/*
 * Implements the device wrapper. Init chooses an adapter and formats, sizes the display and
 * creates the device, then sets fixed sampler and texture-stage state and publishes texture
 * limits. It also makes the back buffer and a draw buffer of the host's virtual size. The game
 * draws into the draw buffer, and Present copies or swaps it into the back buffer, adds a software
 * cursor and shows the frame. Cleanup keeps registered images' pixels before ReleaseDevice drops
 * the device objects, so Init can run again; where both recursive locks are held at once, the
 * device lock is taken first.
 */
#include "graphics/D3DInterface.h"
#include "graphics/FramePutBack.h"
#include "graphics/Graphics.h"

#include "graphics/ShaderProgram.h"
#include "graphics/TextureData.h"

#include <cmath>
#include <cstdio>

std::atomic<bool> gSupportsShaders{false};
std::atomic<bool> gRenderTargetFailed{false};

namespace
{
std::atomic<D3DInterface*> gInterface{nullptr};
} // namespace

D3DInterface* GetD3DInterface()
{
    return gInterface.load();
}

D3DInterface::D3DInterface(D3DHost* host) : mHost(host)
{
    D3DInterface* none = nullptr;
    // Succeeds only while no wrapper is published, so a second wrapper leaves the first in place.
    gInterface.compare_exchange_strong(none, this);
}

D3DInterface::~D3DInterface()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
        // Programs still registered are deleted with the device (they unregister themselves).
        while (!mShaderPrograms.empty())
            delete *mShaderPrograms.begin();
        ReleaseDevice();
    }
    // Images that outlive the wrapper no longer reach it.
    {
        std::lock_guard<std::recursive_mutex> lock(mRegistryLock);
        for (Image* image : mImages)
            image->mDevice = nullptr;
        mImages.clear();
    }
    D3DInterface* self = this;
    // Clears the global only when it still names this wrapper, so destroying an unpublished
    // wrapper leaves the published one alone.
    gInterface.compare_exchange_strong(self, nullptr);
}

const char* D3DInterface::GetResultName(int code)
{
    switch (code)
    {
    case RESULT_OK:
        return "RESULT_OK";
    case RESULT_FAIL:
        return "RESULT_FAIL";
    case RESULT_DIRECTX_CREATE_FAIL:
        return "RESULT_DIRECTX_CREATE_FAIL";
    case RESULT_SURFACE_FAIL:
        return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL:
        return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL:
        return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH:
        return "RESULT_INVALID_COLORDEPTH";
    default:
        return "RESULT_UNKNOWN";
    }
}

// Both locks are held for the whole set-up, so no image can register or draw half way through. On
// any failure code ReleaseDevice drops whatever InitLocked had built, so a failed Init leaves no
// device or adapter object behind.
int D3DInterface::Init(platform::Window* window, bool windowed, bool stretch)
{
    std::lock_guard<std::recursive_mutex> device(mDeviceLock);
    std::lock_guard<std::recursive_mutex> registry(mRegistryLock);
    const int result = InitLocked(window, windowed, stretch);
    if (result != RESULT_OK)
        ReleaseDevice();
    return result;
}

int D3DInterface::InitLocked(platform::Window* window, bool windowed, bool stretch)
{
    using namespace platform;
    mD3D = Direct3DCreate9();
    if (!mD3D)
        return RESULT_DIRECTX_CREATE_FAIL;

    // The first adapter with a display format and a texture format it can use.
    bool found = false;
    // Adapters are tried in order, with the 32-bit display format before the 16-bit one. For each
    // accepted display format the texture formats are tried as A8R8G8B8 then A4R4G4B4, and the
    // first pair both accepted ends both loops through found.
    for (uint32_t adapter = 0; adapter < mD3D->GetAdapterCount() && !found; ++adapter)
        for (Format display : {FMT_X8R8G8B8, FMT_R5G6B5})
        {
            if (Failed(mD3D->CheckDeviceType(adapter, display, display, windowed)))
                continue;
            mDisplayFormat = display;
            for (Format texture : {FMT_A8R8G8B8, FMT_A4R4G4B4})
                if (!Failed(mD3D->CheckDeviceFormat(adapter, display, 0, false, texture)))
                {
                    mTextureFormat = texture;
                    found = true;
                    break;
                }
            if (found)
                break;
        }
    if (!found)
        return RESULT_INVALID_COLORDEPTH;

    // A headless window has no pointer images and no size of its own: the host's size is used.
    mWindow = window != nullptr && !window->IsHeadless() ? window : nullptr;
    mWindowed = windowed;
    // The host's virtual size is the default; a windowed set-up with a real window uses its client
    // size instead, so the back buffer matches the window's client area.
    int32_t requestedW = mHost->GetWidth(), requestedH = mHost->GetHeight();
    if (windowed && mWindow != nullptr)
        mWindow->GetClientSize(requestedW, requestedH);
    mRequestedRatio = Ratio(requestedW, requestedH);
    mDesktopRatio = Ratio(mD3D->DesktopWidth(), mD3D->DesktopHeight());
    mDisplayWidth = requestedW;
    mDisplayHeight = requestedH;
    mDisplayRatio = mRequestedRatio;

    DisplayMode desktop;
    bool fallback = false;
    // When the desktop mode cannot be read, 60 Hz is assumed and the host is later told of the
    // fallback. The mode search below then accepts modes of any refresh rate.
    if (Failed(mD3D->GetAdapterDisplayMode(0, &desktop)))
    {
        fallback = true;
        mRefreshRate = 60;
    }
    else
        mRefreshRate = desktop.refreshRate;

    // Full screen picks a mode at the desktop's refresh rate. An exact desktop-size mode ends the
    // search; otherwise the widest mode with the desktop's ratio is kept, and failing that the
    // largest one seen, where a mode replaces the largest only when it is at least as wide and as
    // tall. With a 1920x1080 desktop, 1280x720 and 1600x900 both match the ratio, and 1600x900 is
    // kept unless 1920x1080 itself is listed.
    if (!windowed)
    {
        DisplayMode best, largest;
        bool haveBest = false, exact = false;
        const uint32_t count = mD3D->GetAdapterModeCount(0, mDisplayFormat);
        for (uint32_t i = 0; i < count && !exact; ++i)
        {
            DisplayMode m;
            if (Failed(mD3D->EnumAdapterModes(0, mDisplayFormat, i, &m)))
                continue;
            if (!fallback && m.refreshRate != desktop.refreshRate)
                continue;
            if (m.width >= largest.width && m.height >= largest.height)
                largest = m;
            if (m.width == mD3D->DesktopWidth() && m.height == mD3D->DesktopHeight())
            {
                best = m;
                haveBest = exact = true;
            }
            else if (Ratio(m.width, m.height) == mDesktopRatio && m.width > best.width)
            {
                best = m;
                haveBest = true;
            }
        }
        const DisplayMode chosen = haveBest ? best : largest;
        // When no mode qualified, chosen has no size and the display keeps the requested size.
        if (chosen.width > 0 && chosen.height > 0)
        {
            mDisplayWidth = chosen.width;
            mDisplayHeight = chosen.height;
            mDisplayRatio = Ratio(chosen.width, chosen.height);
        }
    }

    // Rates outside 60-100 Hz are clamped and reported as a fallback. 144 Hz becomes 100, giving a
    // frame time of 1000 / 100 = 10 ms; 60 Hz gives 1000 / 60 = 16 ms after integer division.
    if (mRefreshRate < 60 || mRefreshRate > 100)
    {
        mRefreshRate = mRefreshRate < 60 ? 60 : 100;
        fallback = true;
    }
    mFrameTime = 1000 / mRefreshRate;
    if (fallback)
        mHost->SetRefreshRateFallback(true);

    // Two blend stages are required because stage 1 is set below to multiply the stage 0 result by
    // a second texture.
    if (Failed(mD3D->GetDeviceCaps(0, &mCaps)) || mCaps.maxTextureBlendStages < 2)
        return RESULT_DIRECTX_CREATE_FAIL;
    PresentParameters params;
    params.backBufferWidth = mDisplayWidth;
    params.backBufferHeight = mDisplayHeight;
    params.backBufferFormat = mDisplayFormat;
    params.windowed = windowed;
    params.window = mWindow;
    if (Failed(mD3D->CreateDevice(0, params, &mDevice)) || !mDevice)
        return RESULT_DIRECTX_CREATE_FAIL;
    mDevice->SetTransform(TS_WORLD, D3DMatrix::Identity());
    mDevice->SetTransform(TS_VIEW, D3DMatrix::Identity());
    gSupportsShaders = mCaps.pixelShaderVersion >= 0xFFFF0200u && mCaps.vertexShaderVersion >= 0xFFFE0200u;

    Layout(stretch, requestedW, requestedH);

    // Both stages filter linearly and clamp addressing, so bilinear sampling at an image edge does
    // not pull in texels from the opposite edge.
    for (uint32_t s = 0; s < 2; ++s)
    {
        mDevice->SetSamplerState(s, SAMP_MINFILTER, TEXF_LINEAR);
        mDevice->SetSamplerState(s, SAMP_MAGFILTER, TEXF_LINEAR);
        mDevice->SetSamplerState(s, SAMP_MIPFILTER, TEXF_LINEAR);
        mDevice->SetSamplerState(s, SAMP_ADDRESSU, TADDRESS_CLAMP);
        mDevice->SetSamplerState(s, SAMP_ADDRESSV, TADDRESS_CLAMP);
    }
    mDevice->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    mDevice->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
    mDevice->SetTextureStageState(1, TSS_ALPHAARG2, TA_CURRENT);
    mDevice->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
    mDevice->SetTextureStageState(1, TSS_ALPHAARG1, TA_TEXTURE);
    mDevice->SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE);
    mDevice->SetTextureStageState(1, TSS_ALPHAOP, TOP_MODULATE);
    mDevice->SetTexture(0, nullptr);
    mDevice->SetTexture(1, nullptr);
    mDevice->SetRenderState(RS_DITHERENABLE, 0);
    mDevice->SetRenderState(RS_SPECULARENABLE, 0);
    mDevice->SetRenderState(RS_ZWRITEENABLE, 0);
    mDevice->SetRenderState(RS_ZENABLE, 0);
    mDevice->SetRenderState(RS_CULLMODE, CULL_NONE);
    mDevice->SetRenderState(RS_LIGHTING, 0);
    // The fresh device has default state, so the draw-state cache is marked invalid and cannot be
    // taken as current by the first SetupDrawMode.
    mCacheValid = false;
    mCacheMode = -1;

    // Textures must be powers of two only when the device demands it with no conditional
    // exception. A maximum aspect of 0 in the caps is taken as 65536, and caps reporting no
    // maximum width fall back to fixed 64x64 square textures.
    gTextureLimits.powerOfTwo = mCaps.texturePow2 && !mCaps.textureNonPow2Conditional;
    gTextureLimits.minWidth = gTextureLimits.minHeight = 2;
    gTextureLimits.maxWidth = static_cast<int32_t>(mCaps.maxTextureWidth);
    gTextureLimits.maxHeight = static_cast<int32_t>(mCaps.maxTextureHeight);
    gTextureLimits.maxAspect =
        mCaps.maxTextureAspectRatio == 0 ? 65536 : static_cast<int32_t>(mCaps.maxTextureAspectRatio);
    if (mCaps.maxTextureWidth == 0)
    {
        gTextureLimits.maxWidth = gTextureLimits.maxHeight = 64;
        gTextureLimits.minWidth = gTextureLimits.minHeight = 64;
        gTextureLimits.maxAspect = 1;
    }

    // Without 32-bit textures with alpha nothing can be drawn: a failure, not a success without
    // a draw buffer.
    if (Failed(mD3D->CheckDeviceFormat(0, mDisplayFormat, 0, true, FMT_A8R8G8B8)))
        return RESULT_INVALID_COLORDEPTH;
    mDevice->SetFVF(kFVFTexVertex);

    SurfacePtr backBuffer;
    if (CheckD3DResult("GetBackBuffer", mDevice->GetBackBuffer(0, 0, &backBuffer)))
        return RESULT_FAIL;
    // Buffers left from an earlier set-up are replaced; after ReleaseDevice both pointers are
    // already none.
    delete mBackBuffer;
    mBackBuffer = new Image();
    mBackBuffer->SetSurface(backBuffer);
    delete mDrawBuffer;
    mDrawBuffer = new Image(true);
    // The draw buffer always has the host's virtual size, whatever the display size; Present maps
    // it onto the display.
    mDrawBuffer->SetSize(mHost->GetWidth(), mHost->GetHeight());
    ++mGeneration;
    mCurrentTarget = mDrawBuffer;
    // The new target's scissor state is unknown, so the next clip is always sent.
    mScissorOn = false;
    mScissorKnown = false;
    mReady = true;

    for (Image* image : mImages)
        if (image != mBackBuffer && image != mDrawBuffer)
            image->PurgeBits();
    // mReady was set just above, so this shows the new draw buffer once, unless a full-screen host
    // has input suspended.
    Redraw();
    return RESULT_OK;
}

void D3DInterface::Layout(bool stretch, int32_t requestedW, int32_t requestedH)
{
    char line[160];
    std::snprintf(line, sizeof line, "Application requests %4lu x %4lu [%2d:%2d]\n",
                  (unsigned long)requestedW, (unsigned long)requestedH, mRequestedRatio.mNumerator,
                  mRequestedRatio.mDenominator);
    mHost->DebugOutput(line);
    if (mWindowed)
    {
        std::snprintf(line, sizeof line, "Window is            %4lu x %4lu [%2d:%2d]\n",
                      (unsigned long)mDisplayWidth, (unsigned long)mDisplayHeight, mDisplayRatio.mNumerator,
                      mDisplayRatio.mDenominator);
        mHost->DebugOutput(line);
    }
    else
    {
        std::snprintf(line, sizeof line, "Desktop is           %4lu x %4lu [%2d:%2d]\n",
                      (unsigned long)mD3D->DesktopWidth(), (unsigned long)mD3D->DesktopHeight(),
                      mDesktopRatio.mNumerator, mDesktopRatio.mDenominator);
        mHost->DebugOutput(line);
        std::snprintf(line, sizeof line, "Display is           %4lu x %4lu [%2d:%2d]\n",
                      (unsigned long)mDisplayWidth, (unsigned long)mDisplayHeight, mDisplayRatio.mNumerator,
                      mDisplayRatio.mDenominator);
        mHost->DebugOutput(line);
    }
    const int32_t drawW = mHost->GetWidth(), drawH = mHost->GetHeight();
    std::snprintf(line, sizeof line, "Draw buffer is       %4lu x %4lu [%2d:%2d]\n", (unsigned long)drawW,
                  (unsigned long)drawH, mRequestedRatio.mNumerator, mRequestedRatio.mDenominator);
    mHost->DebugOutput(line);

    // The draw rectangle is the whole draw buffer. The destination is the whole display when
    // windowed or stretching; otherwise it is the largest rectangle of the draw buffer's ratio
    // centred in the display, judged against the desktop's ratio.
    mDrawRect = Rect{0, 0, drawW, drawH};
    mStretch = stretch;
    if (mWindowed || stretch)
        mDestRect = Rect{0, 0, mDisplayWidth, mDisplayHeight};
    else
    {
        const Ratio draw(drawW, drawH);
        const int32_t dw = draw.mNumerator, dh = draw.mDenominator;
        const int32_t sw = mDesktopRatio.mNumerator, sh = mDesktopRatio.mDenominator;
        // A draw buffer narrower than the desktop gives bars left and right. For example, 1024x768
        // on a 1920x1080 display gives w = 1024 * 1080 / 768 = 1440 and a destination of {240, 0,
        // 1440, 1080}. A wider draw buffer gives bars above and below.
        if (sh * dw / dh < sw || dw < sw * dh / sh)
        {
            const int32_t w = drawW * mDisplayHeight / drawH;
            mDestRect = Rect{(mDisplayWidth - w) / 2, 0, w, mDisplayHeight};
        }
        else if (sh * dw / dh == sw && dw == sw * dh / sh)
            mDestRect = Rect{0, 0, mDisplayWidth, mDisplayHeight};
        else
        {
            const int32_t h = drawH * mDisplayWidth / drawW;
            mDestRect = Rect{0, (mDisplayHeight - h) / 2, mDisplayWidth, h};
        }
    }
    // mLetterbox is set for any difference, position included, and mScaled only for a size
    // difference. A windowed 1024x768 window gets neither, which lets Present swap frames instead
    // of copying.
    mLetterbox = !(mDestRect == mDrawRect);
    mScaled = mDestRect.width != mDrawRect.width || mDestRect.height != mDrawRect.height;
    mHost->SetDrawRects(mDrawRect, mDestRect);
}

void D3DInterface::Cleanup()
{
    std::lock_guard<std::recursive_mutex> device(mDeviceLock);
    std::lock_guard<std::recursive_mutex> registry(mRegistryLock);
    // mReady goes false first so Redraw and Present stop, and the scene is ended before images are
    // read back.
    mReady = false;
    EndScene();
    mCurrentTarget = nullptr;
    for (Image* image : mImages)
    {
        // Pixels first (render targets read back from their texture), then the device objects.
        if (image->mExternal)
        {
            // External images only lose the wrapper's reference to their surface; their pixels are
            // not read back.
            image->mSurface.reset();
            continue;
        }
        if (image->mBits == nullptr)
            image->GetBits();
        // Render targets whose pixels GetBits could not supply are recovered through RecoverBits
        // before their texture goes.
        if (image->mBits == nullptr && (image->mFlags & kImageFlagRenderTarget))
            RecoverBits(image);
        image->ReleaseTexture();
        image->mSurface.reset();
        image->mFlags &= ~kImageFlagSurfaceTexture;
    }
    DisableShaders();
    // Programs release their device objects but stay registered, unlike in the destructor, which
    // deletes them.
    for (ShaderProgram* program : mShaderPrograms)
        program->Release();
    ReleaseDevice();
}

void D3DInterface::ReleaseDevice()
{
    // Locks itself, and the lock is recursive, so callers already holding it, Init and Cleanup
    // among them, can call it.
    std::lock_guard<std::recursive_mutex> device(mDeviceLock);
    if (mInScene && mDevice)
        mDevice->EndScene();
    mInScene = false;
    FreeDrawScratchBuffers();
    Graphics::PurgeLayerImages();
    mReady = false;
    delete mBackBuffer;
    delete mDrawBuffer;
    mBackBuffer = mDrawBuffer = nullptr;
    for (Image*& scratch : mScratch)
    {
        delete scratch;
        scratch = nullptr;
    }
    mCurrentTarget = nullptr;
    mDevice.reset();
    mD3D.reset();
    // System cursors are dropped with the device, and every cursor is drawn by the wrapper until
    // SetCursorImage shows a system cursor again.
    FreeSystemCursors();
    mSoftwareCursor = true;
}

platform::HRESULT D3DInterface::CreateRenderTarget(int32_t width, int32_t height, platform::Format format,
                                                   platform::SurfacePtr* out)
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    // Without a device the call reports D3DERR_NOTFOUND instead of reaching the device.
    if (!mDevice)
        return platform::D3DERR_NOTFOUND;
    return mDevice->CreateRenderTarget(width, height, format, out);
}

// Inside an open scene it returns true at once; the render target is bound only when a scene
// opens. A minimized host gets no scene on the draw buffer, though other targets still draw.
bool D3DInterface::BeginScene()
{
    if (!mDevice || mCurrentTarget == nullptr)
        return false;
    if (mHost->IsMinimized() && mCurrentTarget == mDrawBuffer)
        return false;
    if (!mInScene)
    {
        platform::Surface* surface = mCurrentTarget->GetSurface();
        if (surface == nullptr || platform::Failed(mDevice->SetRenderTarget(0, mCurrentTarget->mSurface)))
        {
            // gRenderTargetFailed records each scene start's outcome: it is set on a failed target
            // or BeginScene, and cleared once the target is bound.
            gRenderTargetFailed = true;
            return false;
        }
        gRenderTargetFailed = false;
        if (platform::Failed(mDevice->BeginScene()))
        {
            gRenderTargetFailed = true;
            return false;
        }
        mInScene = true;
        // Setting the target reset the device's scissor rectangle.
        mScissorKnown = false;
    }
    return true;
}

void D3DInterface::EndScene()
{
    if (mInScene && mDevice)
    {
        mDevice->EndScene();
        mInScene = false;
    }
}

bool D3DInterface::CheckD3DResult(const char* callName, platform::HRESULT hr)
{
    if (!platform::Failed(hr))
        return false;
    mHost->SetRuntimeError(std::string(callName) + ": " + platform::ResultText(hr));
    return true;
}

bool D3DInterface::Redraw()
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    // Shows a frame only when ready and either windowed or with host input not suspended; returns
    // true when Present succeeded.
    if (!mReady || !(mWindowed || !mHost->IsInputSuspended()))
        return false;
    return Present() >= 0;
}

int D3DInterface::Present()
{
    if (!mReady)
        return -1;
    // Software drawing needs both the software mode and a cursor image or widget to draw.
    const bool softwareCursor = mSoftwareCursor && (mCursorImage != nullptr || mCursorWidget != nullptr);
    // At the draw buffer's own size its frame changes places with the back buffer instead of being
    // copied there; the draw buffer takes it back from the front buffer only if it is reached
    // before it is drawn whole again. That needs the draw buffer's surface to be its texture (made
    // by the first copy).
    platform::Surface* drawn =
        (mDrawBuffer->mFlags & kImageFlagSurfaceTexture) != 0 ? mDrawBuffer->mSurface.get() : nullptr;
    platform::Surface* back = mBackBuffer->GetSurface();
    // Swapping needs the draw buffer shown unmoved and unscaled, a device not lost and two
    // surfaces of matching layout. Otherwise the frame is copied, scaled if need be.
    const bool flip = !mLetterbox && !mScaled && !mDevice->IsLost() && drawn != nullptr && back != nullptr &&
                      drawn->SharesLayoutWith(*back);
    if (flip)
    {
        EndScene();
        drawn->SwapPixels(*back);
    }
    else
        CopyDrawBufferToBackBuffer();
    // The frame's pixels under a software cursor, kept for the draw buffer's frame.
    Rect under{0, 0, 0, 0};
    std::vector<uint32_t> kept;
    if (softwareCursor)
    {
        DrawSettings normal;
        // The position is read once into mLastCursorX/Y, and the cursor draw below uses only those
        // copies.
        mLastCursorX = mCursorX;
        mLastCursorY = mCursorY;
        if (mCursorImage != nullptr)
        {
            // The hotspot sits on the pointer position: at (100, 50) with hotspot (8, 8), the
            // image's corner is drawn at (92, 42).
            const int32_t x = mLastCursorX - mHotspotX, y = mLastCursorY - mHotspotY;
            if (flip)
                kept = KeepPixels(*back, x, y, mCursorImage->mWidth, mCursorImage->mHeight, &under);
            mBackBuffer->DrawImageOffscreen(
                mCursorImage, float(x), float(y),
                FRect{0, 0, float(mCursorImage->mWidth), float(mCursorImage->mHeight)}, gDefaultImageColor,
                &normal);
        }
        else if (mCursorWidget != nullptr)
        {
            const float x = float(mLastCursorX) + mCursorWidget->GetCursorX();
            const float y = float(mLastCursorY) + mCursorWidget->GetCursorY();
            if (flip)
            {
                // The area's corner at whole pixels; the extra pixel KeepPixels keeps on every side
                // holds the rest of a fractional position.
                const Rect area = mCursorWidget->DrawnArea();
                kept = KeepPixels(*back, int32_t(std::floor(x)) + area.x, int32_t(std::floor(y)) + area.y,
                                  area.width, area.height, &under);
            }
            mCursorWidget->DrawCursor(mBackBuffer, x, y);
        }
    }
    EndScene();
    const platform::HRESULT hr = mDevice->Present();
    if (flip)
        drawn->RestoreLater(PutBackFrame(mDevice->FrontBuffer(), under, std::move(kept)));
    // Returns -1 on a failed Present, which Redraw reports as false.
    return platform::Failed(hr) ? -1 : 0;
}

void D3DInterface::CopyDrawBufferToBackBuffer()
{
    Image* source = mDrawBuffer;
    DrawSettings opaque;
    opaque.drawMode = DRAWMODE_NONE;
    // With bars, the whole back buffer is first cleared to colour 0 so the bars are black; the
    // clear is skipped when no scene opens.
    if (mLetterbox)
    {
        mBackBuffer->BeginDraw();
        if (BeginScene())
            mDevice->Clear(0, nullptr, platform::CLEAR_TARGET, 0);
    }
    const FRect whole{0, 0, float(source->mWidth), float(source->mHeight)};
    // Unscaled, the draw buffer is copied one to one at the destination's corner.
    if (!mScaled)
    {
        mBackBuffer->DrawImageOffscreen(source, float(mDestRect.x), float(mDestRect.y), whole,
                                        gDefaultImageColor, &opaque);
        return;
    }
    // The matrix scales each axis by destination size over source size: 1440 / 1024 = 1.40625 and
    // 1080 / 768 = 1.40625 for the pillarboxed example in Layout.
    float m[16] = {float(mDestRect.width) / float(source->mWidth),
                   0,
                   0,
                   0,
                   0,
                   float(mDestRect.height) / float(source->mHeight),
                   0,
                   0,
                   0,
                   0,
                   1,
                   0,
                   0,
                   0,
                   0,
                   1};
    mBackBuffer->DrawImageMatrix(source, float(mDestRect.x), float(mDestRect.y), m, nullptr,
                                 gDefaultImageColor, &opaque, whole, false);
}

void D3DInterface::SetCursorImage(Image* image, bool* software)
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    // Setting the same image again only reports the current mode, without rebuilding or redrawing.
    if (image == mCursorImage && image != nullptr)
    {
        if (software != nullptr)
            *software = mSoftwareCursor;
        return;
    }
    mCursorImage = image;
    if (image == nullptr)
    {
        // A cursor widget, when one is set, is still drawn.
        mSoftwareCursor = mCursorWidget != nullptr;
        if (software != nullptr)
            *software = false;
        return;
    }
    mCursorWidget = nullptr;
    int hx = 0, hy = 0;
    const bool listed = mHost->GetCursorHotspot(image->mName, &hx, &hy);
    // Listed cursors are the window system's own, with the listed hotspot; the others, and a
    // listed one where there is no window system cursor (no window), are drawn over the frame.
    if (listed && ShowSystemCursorImage(image, hx, hy))
    {
        mSoftwareCursor = false;
        mHotspotX = hx;
        mHotspotY = hy;
        if (software != nullptr)
            *software = false;
        return;
    }
    mSoftwareCursor = true;
    // Unlisted images take their centre as hotspot, so 32x32 gives (16, 16); the redraw puts the
    // drawn cursor on screen at once.
    mHotspotX = listed ? hx : image->mWidth / 2;
    mHotspotY = listed ? hy : image->mHeight / 2;
    if (software != nullptr)
        *software = true;
    Redraw();
}

bool D3DInterface::ShowSystemCursorImage(Image* image, int hotspotX, int hotspotY)
{
    if (mWindow == nullptr)
        return false;
    // Each image's cursor is made once and cached, so the hotspot passed at its first showing
    // stays with it.
    auto made = mSystemCursors.find(image);
    if (made == mSystemCursors.end())
    {
        const uint32_t* bits = image->GetBits();
        if (bits == nullptr)
            return false;
        // The window system wants straight colours.
        std::vector<uint32_t> pixels(bits, bits + size_t(image->mWidth) * size_t(image->mHeight));
        if (image->IsPremultiplied())
            for (uint32_t& p : pixels)
                p = UnpremultiplyPixel(p);
        const platform::Window::CursorImage cursor =
            mWindow->MakeCursorImage(pixels.data(), image->mWidth, image->mHeight, hotspotX, hotspotY);
        // A zero handle means the window could not make the cursor, and nothing is cached.
        if (cursor == 0)
            return false;
        made = mSystemCursors.emplace(image, cursor).first;
    }
    mWindow->ShowCursorImage(made->second);
    return true;
}

void D3DInterface::FreeSystemCursors()
{
    // The map only gains entries when a window exists, so mWindow is set whenever the map has
    // entries.
    for (auto& [image, cursor] : mSystemCursors)
        mWindow->FreeCursorImage(cursor);
    mSystemCursors.clear();
}

void D3DInterface::SetCursorWidget(D3DCursorWidget* widget)
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    mCursorWidget = widget;
    // The widget is hidden because the wrapper draws it over each frame; a widget replaces any
    // cursor image.
    mSoftwareCursor = widget != nullptr;
    if (widget != nullptr)
    {
        widget->SetVisible(false);
        mCursorImage = nullptr;
    }
    Redraw();
}

void D3DInterface::SetCursorPos(int32_t x, int32_t y)
{
    // Relaxed atomic stores taken without the device lock, so position updates never wait on a
    // frame; Present reads them at its next frame.
    mCursorX.store(x, std::memory_order_relaxed);
    mCursorY.store(y, std::memory_order_relaxed);
}

Image* D3DInterface::CaptureScreenImage()
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (mDrawBuffer == nullptr)
        return nullptr;
    // The caller owns the returned image, a copy of the draw buffer at the same size.
    Image* copy = new Image();
    copy->SetSize(mDrawBuffer->mWidth, mDrawBuffer->mHeight);
    DrawSettings opaque;
    opaque.drawMode = DRAWMODE_NONE;
    copy->DrawImageOffscreen(mDrawBuffer, 0, 0,
                             FRect{0, 0, float(mDrawBuffer->mWidth), float(mDrawBuffer->mHeight)},
                             gDefaultImageColor, &opaque);
    return copy;
}

void D3DInterface::RegisterImage(Image* image)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mRegistryLock);
        mImages.insert(image);
    }
    mHost->AddImage(image);
}

void D3DInterface::UnregisterImage(Image* image)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
        // Under the device lock the image stops being the cursor, its system cursor is freed and
        // any scene drawing into it ends, all before it leaves the registry.
        if (mCursorImage == image)
            mCursorImage = nullptr;
        auto cursor = mSystemCursors.find(image);
        if (cursor != mSystemCursors.end())
        {
            mWindow->FreeCursorImage(cursor->second);
            mSystemCursors.erase(cursor);
        }
        if (mCurrentTarget == image)
        {
            EndScene();
            mCurrentTarget = nullptr;
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mRegistryLock);
        mImages.erase(image);
    }
    mHost->RemoveImage(image);
}

void D3DInterface::RegisterShaderProgram(ShaderProgram* program)
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    mShaderPrograms.insert(program);
}

void D3DInterface::UnregisterShaderProgram(ShaderProgram* program)
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    mShaderPrograms.erase(program);
    // The draw-state cache knows programs by address: a new program built where this one lay
    // must not pass for it.
    if (mCache.shaderProgram == program)
        mCacheValid = false;
}

Image* D3DInterface::GetScratchImage(int index)
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    // There are three scratch slots, 0 to 2; each image is made on first request and deleted by
    // ReleaseDevice.
    if (index < 0 || index > 2)
        return nullptr;
    if (mScratch[index] == nullptr)
        mScratch[index] = new Image(true);
    return mScratch[index];
}

void D3DInterface::InjectDeviceLoss()
{
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (mDevice)
        mDevice->InjectDeviceLoss();
    // Any open scene is ended, so the next BeginScene must go through the device and meet the
    // loss.
    EndScene();
}
