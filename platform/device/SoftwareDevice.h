#pragma once
// Our Direct3D-9-shaped device, drawn by the software rasterizer (platform/raster/Rasterizer.h).
// `Direct3D` stands for the adapter object: adapters, their display modes and format checks, and
// device creation. `Device` holds the render states, two texture stages, the transforms, the
// viewport and scissor, and draws, clears, copies and reads back surfaces. Presentation flips
// the back buffer with a front buffer in memory (the last presented frame) and, when a window was
// given, shows it through an SDL texture. Tests read a call log and can inject a device loss.
#include "platform/device/D3DTypes.h"
#include "platform/device/ShaderPrograms.h"
#include "platform/device/SoftwareSurface.h"
#include "platform/raster/Rasterizer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class SdlPresenter;
class Window;

// One device call as the call log keeps it: its name and its numeric arguments.
struct CallRecord
{
    std::string name;
    std::vector<double> args;
};

struct PresentParameters
{
    int32_t backBufferWidth = 0, backBufferHeight = 0;
    Format backBufferFormat = FMT_X8R8G8B8;
    bool windowed = true;
    const Window* window = nullptr; // none: headless, frames stay in memory
};

class Device
{
  public:
    Device(const DeviceCaps& caps, const PresentParameters& params);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Resources. A texture its maker fills whole at once can leave its pixels undefined until then.
    HRESULT CreateTexture(int32_t width, int32_t height, uint32_t levels, uint32_t usage, Format format,
                          Pool pool, TexturePtr* out, InitialContents contents = InitialContents::Zeroed);
    HRESULT CreateRenderTarget(int32_t width, int32_t height, Format format, SurfacePtr* out);
    HRESULT CreateOffscreenPlainSurface(int32_t width, int32_t height, Format format, Pool pool,
                                        SurfacePtr* out);
    HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, SurfacePtr* out);

    // State.
    HRESULT SetRenderTarget(uint32_t index, const SurfacePtr& surface);
    HRESULT SetViewport(const Viewport& vp);
    HRESULT SetRenderState(RenderState state, uint32_t value);
    HRESULT SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value);
    HRESULT SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
    HRESULT SetTexture(uint32_t stage, const TexturePtr& texture);
    HRESULT SetFVF(uint32_t fvf);
    HRESULT SetTransform(TransformType type, const D3DMatrix& m);
    HRESULT SetScissorRect(const D3DRect& rect);
    HRESULT SetPixelShader(const BuiltinProgram* program);
    HRESULT SetVertexShader(const BuiltinProgram* program);
    HRESULT SetPixelShaderConstantF(uint32_t firstRegister, const float* data, uint32_t registerCount);
    HRESULT SetVertexShaderConstantF(uint32_t firstRegister, const float* data, uint32_t registerCount);

    // Drawing.
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                            uint32_t stride);
    HRESULT DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                   uint32_t primitiveCount, const void* indices, Format indexFormat,
                                   const void* vertices, uint32_t stride);
    // The short cut for the commonest draw, a plain premultiplied image piece at whole pixels:
    // texels `source` of `texture` blended "over" the target with texel (source.left, source.top)
    // on pixel (x, y). It draws exactly what the quad with corners (x - 1/2, y - 1/2) and
    // (x + width - 1/2, y + height - 1/2) at depth 0, colour white and texture coordinates
    // source / texture size (floats) draws through the current states, without the vertex round
    // trip. False, with nothing drawn, when those states would draw that quad any other way
    // (another blend, programs, a second stage, culling, transforms that move such corners): the
    // caller then draws the quad.
    bool BlitUnscaled(const Texture& texture, const D3DRect& source, int32_t x, int32_t y);
    // The same short cut for a piece drawn with stage 1 (a mask, or the backdrop of the pixel
    // program): texel (maskX, maskY) of the stage-1 texture lands on pixel (x, y), as in the quad
    // whose second texture coordinates are those texels over the stage-1 texture's size, drawn
    // through the current blend and program. False, with nothing drawn, where that quad would be
    // drawn another way: no stage-1 texture or second coordinates, a program without a row form,
    // culling, transforms that move such corners, or stage-1 texels outside its texture.
    bool BlitUnscaledMasked(const Texture& texture, const D3DRect& source, int32_t x, int32_t y,
                            int32_t maskX, int32_t maskY);
    // Clears rectangles of the render target (all of it without rectangles), within the viewport
    // and, when the scissor test is on, the scissor rectangle.
    HRESULT Clear(uint32_t count, const D3DRect* rects, uint32_t flags, uint32_t color);
    HRESULT ColorFill(Surface* surface, const D3DRect* rect, uint32_t color);
    // Copies a rectangle between surfaces of the device; sizes must match (1:1 copies) unless
    // the destination is the back buffer, which is stretched by point sampling.
    HRESULT StretchRect(Surface* src, const D3DRect* srcRect, Surface* dst, const D3DRect* dstRect);
    HRESULT GetRenderTargetData(Surface* renderTarget, Surface* destination);

    // Presentation: the back buffer becomes the last presented frame, without a copy (its pixels
    // change places with the front buffer's).
    HRESULT Present();
    // The last presented frame as 0xFFRRGGBB pixels, row after row (empty before the first
    // present); made from the front buffer when first asked for after a present.
    const std::vector<uint32_t>& PresentedFrame() const;
    // The surface holding the last presented frame as drawn (until the next present).
    const SurfacePtr& FrontBuffer() const { return frontBuffer_; }
    int32_t PresentedWidth() const { return backBuffer_->Width(); }
    int32_t PresentedHeight() const { return backBuffer_->Height(); }
    uint32_t PresentCount() const { return presentCount_; }

    // Device loss: from now on scenes, render-target changes and presents fail with
    // D3DERR_DEVICELOST; memory stays readable so that images can save their pixels.
    void InjectDeviceLoss() { lost_ = true; }
    bool IsLost() const { return lost_; }
    HRESULT TestCooperativeLevel() const { return lost_ ? D3DERR_DEVICELOST : D3D_OK; }

    // The call log (off until enabled).
    void EnableCallLog(bool on) { logging_ = on; }
    const std::vector<CallRecord>& CallLog() const { return log_; }
    void ClearCallLog() { log_.clear(); }
    // Names of the logged calls, in order.
    std::vector<std::string> CallNames() const;

  private:
    void Log(const char* name, std::initializer_list<double> args);
    RasterState BuildRasterState();
    BlendState CurrentBlend() const;
    // The pixels a draw may write: target, viewport and, when the scissor test is on, scissor.
    D3DRect DrawClip() const;
    // Screen positions of `count` vertices; `valid` marks those in front of the eye.
    void TransformVertices(const uint8_t* vertices, uint32_t stride, uint32_t count, RasterVertex* out,
                           uint8_t* valid) const;
    void PrepareTransform();
    // The pixels a short cut draws `source` of `texture` on at whole (x, y), clipped (possibly none);
    // false where the quad of those texels would not land texel for pixel.
    bool UnscaledPlace(const Texture& texture, const D3DRect& source, int32_t x, int32_t y,
                       D3DRect* pixels) const;
    // Sets exactPixelRange_ from the transforms and the viewport.
    void FindExactPixelRange();
    HRESULT DrawVertices(PrimitiveType type, uint32_t primitiveCount, const uint8_t* vertices,
                         uint32_t stride, const uint32_t* indices);

    DeviceCaps caps_;
    PresentParameters params_;
    SurfacePtr backBuffer_;
    SurfacePtr renderTarget_;
    Viewport viewport_;
    D3DRect scissor_;
    uint32_t renderStates_[RS_COUNT] = {};
    uint32_t stageStates_[2][TSS_COUNT] = {};
    uint32_t samplerStates_[2][SAMP_COUNT] = {};
    TexturePtr textures_[2];
    uint32_t fvf_ = 0;
    D3DMatrix transforms_[3];
    double combined_[4][4] = {};
    // Points at depth 0 with both coordinates within this distance of 0 land on their own
    // position, as the vertex path snaps it (0: no such points).
    double exactPixelRange_ = 0;
    const BuiltinProgram* pixelProgram_ = nullptr;
    const BuiltinProgram* vertexProgram_ = nullptr;
    float pixelConstants_[kShaderConstantRegisters * 4] = {};
    float vertexConstants_[kShaderConstantRegisters * 4] = {};
    bool inScene_ = false;
    bool lost_ = false;
    bool logging_ = false;
    std::vector<CallRecord> log_;
    SurfacePtr frontBuffer_;
    mutable std::vector<uint32_t> presented_;
    mutable bool frameKept_ = false; // presented_ holds the front buffer's frame
    uint32_t presentCount_ = 0;
    std::vector<RasterVertex> scratch_;
    std::vector<uint8_t> valid_;
    std::vector<uint32_t> indices_;
    std::unique_ptr<SdlPresenter> presenter_;
};

// The adapter object. Its adapters are described by an `AdapterDescription`; the process-wide
// description (SetAdapterDescription) lets tests stand in other desktops, modes and capabilities.
struct AdapterDescription
{
    int32_t desktopWidth = 1024, desktopHeight = 768;
    int32_t refreshRate = 60;
    bool displayModeReadable = true;
    std::vector<DisplayMode> modes = {
        {640, 480, 60, FMT_X8R8G8B8}, {800, 600, 60, FMT_X8R8G8B8}, {1024, 768, 60, FMT_X8R8G8B8}};
    std::vector<Format> displayFormats = {FMT_X8R8G8B8, FMT_R5G6B5};
    std::vector<Format> textureFormats = {FMT_A8R8G8B8, FMT_A4R4G4B4};
    DeviceCaps caps;
    bool failCreateDevice = false;
};

void SetAdapterDescription(const AdapterDescription& description);
AdapterDescription GetAdapterDescription();
// Makes Direct3DCreate9 fail (return none) while set.
void SetDirect3DCreateFails(bool fails);

class Direct3D
{
  public:
    explicit Direct3D(const AdapterDescription& description) : description_(description) {}

    uint32_t GetAdapterCount() const { return 1; }
    HRESULT CheckDeviceType(uint32_t adapter, Format displayFormat, Format backBufferFormat,
                            bool windowed) const;
    HRESULT CheckDeviceFormat(uint32_t adapter, Format displayFormat, uint32_t usage, bool texture,
                              Format format) const;
    HRESULT GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out) const;
    uint32_t GetAdapterModeCount(uint32_t adapter, Format format) const;
    HRESULT EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode* out) const;
    HRESULT GetDeviceCaps(uint32_t adapter, DeviceCaps* out) const;
    HRESULT CreateDevice(uint32_t adapter, const PresentParameters& params,
                         std::unique_ptr<Device>* out) const;
    int32_t DesktopWidth() const { return description_.desktopWidth; }
    int32_t DesktopHeight() const { return description_.desktopHeight; }

  private:
    AdapterDescription description_;
};

// The adapter object, or none when creation is made to fail.
std::unique_ptr<Direct3D> Direct3DCreate9();
} // namespace platform
