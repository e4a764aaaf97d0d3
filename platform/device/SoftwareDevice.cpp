/*
 * Implements a Direct3D-9-shaped device in software, plus the Direct3D object that creates it.
 * Each Set call checks its arguments and stores state; a draw call turns that state into a
 * RasterState, transforms every vertex once, through the combined world-view-projection matrix or
 * a vertex program, into sub-pixel screen positions, and hands triangles, quads and lines to the
 * rasterizer. Draws need BeginScene first, and Present swaps the back and front buffers' pixels. A
 * mutex guards one process-wide adapter description that decides what Direct3DCreate9 and the
 * Direct3D queries report. While logging is on, calls are recorded with their arguments.
 */
#include "platform/device/SoftwareDevice.h"

#include "platform/window/SdlPresenter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform
{
// Each known result constant maps to its own name; every other code, including success codes other
// than D3D_OK, gives "Unknown error".
std::string ResultText(HRESULT hr)
{
    switch (hr)
    {
    case D3D_OK:
        return "D3D_OK";
    case D3DERR_NOTFOUND:
        return "D3DERR_NOTFOUND";
    case D3DERR_DEVICELOST:
        return "D3DERR_DEVICELOST";
    case D3DERR_INVALIDCALL:
        return "D3DERR_INVALIDCALL";
    case D3DERR_NOTAVAILABLE:
        return "D3DERR_NOTAVAILABLE";
    case D3DERR_OUTOFVIDEOMEMORY:
        return "D3DERR_OUTOFVIDEOMEMORY";
    case E_OUTOFMEMORY_RESULT:
        return "E_OUTOFMEMORY";
    default:
        return "Unknown error";
    }
}

namespace
{
// The largest width or height any surface or back buffer may have; the Create calls and
// CreateDevice refuse bigger ones through ValidSize.
constexpr int32_t kMaxSurfaceSize = 16384;

bool ValidSize(int32_t w, int32_t h)
{
    return w > 0 && h > 0 && w <= kMaxSurfaceSize && h <= kMaxSurfaceSize;
}

// An empty overlap collapses to zero width or height instead of going negative, so loops from top
// to bottom run zero times. Example: {0,0,10,10} and {20,5,30,8} give left 20 and right 10, so
// right becomes 20: {20,5,20,8}.
D3DRect Intersect(const D3DRect& a, const D3DRect& b)
{
    D3DRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

D3DRect Bounds(const Surface& s)
{
    return {0, 0, s.Width(), s.Height()};
}

// Clears, fills and copies work on rows of 32-bit pixels, so they accept only 4-byte formats.
bool Is32Bit(const Surface& s)
{
    return FormatBytes(s.GetFormat()) == 4;
}

// A single mutex guards both the description and the create-fails flag, which the setters write
// and Direct3DCreate9 reads.
std::mutex gAdapterMutex;
AdapterDescription gAdapter;
bool gCreateFails = false;
} // namespace

// Both buffers are X8R8G8B8 render targets of the back-buffer size, and drawing starts on the back
// buffer. The defaults turn blending off with ONE/ZERO (the source replaces the target) and cull
// counter-clockwise. Every stage modulates, and stage 1 is then disabled, so only stage 0
// textures. A presenter that is not ready is dropped, and Present then only swaps the buffers.
Device::Device(const DeviceCaps& caps, const PresentParameters& params) : caps_(caps), params_(params)
{
    backBuffer_ = std::make_shared<Surface>(params.backBufferWidth, params.backBufferHeight, FMT_X8R8G8B8,
                                            POOL_DEFAULT, USAGE_RENDERTARGET);
    frontBuffer_ = std::make_shared<Surface>(params.backBufferWidth, params.backBufferHeight, FMT_X8R8G8B8,
                                             POOL_DEFAULT, USAGE_RENDERTARGET);
    renderTarget_ = backBuffer_;
    viewport_ = {0, 0, params.backBufferWidth, params.backBufferHeight, 0.0f, 1.0f};
    scissor_ = Bounds(*backBuffer_);
    renderStates_[RS_ALPHABLENDENABLE] = 0;
    renderStates_[RS_SEPARATEALPHABLENDENABLE] = 0;
    renderStates_[RS_BLENDOP] = BLENDOP_ADD;
    renderStates_[RS_BLENDOPALPHA] = BLENDOP_ADD;
    renderStates_[RS_SRCBLEND] = BLEND_ONE;
    renderStates_[RS_DESTBLEND] = BLEND_ZERO;
    renderStates_[RS_SRCBLENDALPHA] = BLEND_ONE;
    renderStates_[RS_DESTBLENDALPHA] = BLEND_ZERO;
    renderStates_[RS_CULLMODE] = CULL_CCW;
    for (auto& stage : stageStates_)
    {
        stage[TSS_COLOROP] = TOP_MODULATE;
        stage[TSS_ALPHAOP] = TOP_MODULATE;
    }
    stageStates_[1][TSS_COLOROP] = TOP_DISABLE;
    stageStates_[1][TSS_ALPHAOP] = TOP_DISABLE;
    PrepareTransform();
    if (params.window != nullptr)
    {
        presenter_ =
            std::make_unique<SdlPresenter>(*params.window, params.backBufferWidth, params.backBufferHeight);
        if (!presenter_->IsReady())
            presenter_.reset();
    }
}

Device::~Device() = default;

// Nothing is recorded while logging_ is off; the arguments are copied into the record.
void Device::Log(const char* name, std::initializer_list<double> args)
{
    if (logging_)
        log_.push_back({name, std::vector<double>(args)});
}

// The recorded call names in call order, without their arguments.
std::vector<std::string> Device::CallNames() const
{
    std::vector<std::string> names;
    for (const CallRecord& r : log_)
        names.push_back(r.name);
    return names;
}

// The call is logged before any check, so refused calls show in the log too. Only a single level
// (0 or 1) is accepted, the size must fit both the surface limit and the caps, and render-target
// textures must be in the default pool and 32-bit. On failure *out is left as it was.
HRESULT Device::CreateTexture(int32_t width, int32_t height, uint32_t levels, uint32_t usage, Format format,
                              Pool pool, TexturePtr* out, InitialContents contents)
{
    Log("CreateTexture", {double(width), double(height)});
    if (out == nullptr || !ValidSize(width, height) || levels > 1 || FormatBytes(format) == 0)
        return D3DERR_INVALIDCALL;
    if (static_cast<uint32_t>(width) > caps_.maxTextureWidth ||
        static_cast<uint32_t>(height) > caps_.maxTextureHeight)
        return D3DERR_INVALIDCALL;
    if ((usage & USAGE_RENDERTARGET) && (pool != POOL_DEFAULT || FormatBytes(format) != 4))
        return D3DERR_INVALIDCALL;
    *out = std::make_shared<Texture>(width, height, format, pool, usage, contents);
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(int32_t width, int32_t height, Format format, SurfacePtr* out)
{
    Log("CreateRenderTarget", {double(width), double(height)});
    // Only 4-byte formats, since draws write 32-bit rows into render targets.
    if (out == nullptr || !ValidSize(width, height) || FormatBytes(format) != 4)
        return D3DERR_INVALIDCALL;
    *out = std::make_shared<Surface>(width, height, format, POOL_DEFAULT, USAGE_RENDERTARGET);
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(int32_t width, int32_t height, Format format, Pool pool,
                                            SurfacePtr* out)
{
    Log("CreateOffscreenPlainSurface", {double(width), double(height)});
    if (out == nullptr || !ValidSize(width, height) || FormatBytes(format) == 0)
        return D3DERR_INVALIDCALL;
    *out = std::make_shared<Surface>(width, height, format, pool, 0);
    return D3D_OK;
}

// Only swap chain 0, buffer 0. Present swaps pixels rather than objects, so the surface returned
// here stays the back buffer.
HRESULT Device::GetBackBuffer(uint32_t swapChain, uint32_t index, SurfacePtr* out)
{
    if (out == nullptr || swapChain != 0 || index != 0)
        return D3DERR_INVALIDCALL;
    *out = backBuffer_;
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(uint32_t index, const SurfacePtr& surface)
{
    Log("SetRenderTarget", {double(index)});
    // Refused while the device is lost; the viewport and scissor are then left as they were.
    if (lost_)
        return D3DERR_DEVICELOST;
    if (index != 0 || !surface || !surface->IsRenderTarget() || !Is32Bit(*surface))
        return D3DERR_INVALIDCALL;
    renderTarget_ = surface;
    // A new target resets the viewport and the scissor rectangle to the whole target.
    viewport_ = {0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    scissor_ = Bounds(*surface);
    // Also redoes FindExactPixelRange, because the viewport has just changed.
    PrepareTransform();
    return D3D_OK;
}

HRESULT Device::SetViewport(const Viewport& vp)
{
    Log("SetViewport", {double(vp.x), double(vp.y), double(vp.width), double(vp.height)});
    // The viewport is not checked against the target; DrawClip later cuts it to the target's
    // bounds.
    if (vp.width <= 0 || vp.height <= 0)
        return D3DERR_INVALIDCALL;
    viewport_ = vp;
    // Redone after every viewport change, as PrepareTransform does after a matrix change.
    FindExactPixelRange();
    return D3D_OK;
}

HRESULT Device::SetRenderState(RenderState state, uint32_t value)
{
    Log("SetRenderState", {double(state), double(value)});
    // Only the state index is checked; any value is stored as given.
    if (state >= RS_COUNT)
        return D3DERR_INVALIDCALL;
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT Device::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    Log("SetSamplerState", {double(sampler), double(state), double(value)});
    // Two samplers and two texture stages (0 and 1) are kept, matching textures_.
    if (sampler > 1 || state >= SAMP_COUNT)
        return D3DERR_INVALIDCALL;
    samplerStates_[sampler][state] = value;
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    Log("SetTextureStageState", {double(stage), double(state), double(value)});
    if (stage > 1 || state >= TSS_COUNT)
        return D3DERR_INVALIDCALL;
    stageStates_[stage][state] = value;
    return D3D_OK;
}

HRESULT Device::SetTexture(uint32_t stage, const TexturePtr& texture)
{
    Log("SetTexture", {double(stage), texture ? 1.0 : 0.0});
    if (stage > 1)
        return D3DERR_INVALIDCALL;
    if (textures_[stage] != texture) // the same texture again takes no count
        textures_[stage] = texture;
    return D3D_OK;
}

HRESULT Device::SetFVF(uint32_t fvf)
{
    Log("SetFVF", {double(fvf)});
    // A position is required, since TransformVertices always reads three floats at the start of
    // each vertex.
    if ((fvf & FVF_XYZ) == 0)
        return D3DERR_INVALIDCALL;
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device::SetTransform(TransformType type, const D3DMatrix& m)
{
    Log("SetTransform", {double(type)});
    if (type > TS_PROJECTION)
        return D3DERR_INVALIDCALL;
    transforms_[type] = m;
    PrepareTransform();
    return D3D_OK;
}

void Device::PrepareTransform()
{
    // World, view, projection, in double so that the snapping to 1/256 pixel sees exact values.
    double a[4][4], b[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            a[i][j] = transforms_[TS_WORLD].m[i][j];
    for (uint32_t t = TS_VIEW; t <= TS_PROJECTION; ++t)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                double s = 0;
                for (int k = 0; k < 4; ++k)
                    s += a[i][k] * static_cast<double>(transforms_[t].m[k][j]);
                b[i][j] = s;
            }
        // The product goes to b first because it is computed from a, so a cannot be overwritten
        // while it is read.
        std::memcpy(a, b, sizeof a);
    }
    std::memcpy(combined_, a, sizeof a);
    FindExactPixelRange();
}

HRESULT Device::SetScissorRect(const D3DRect& rect)
{
    Log("SetScissorRect", {double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)});
    // An empty rectangle (right == left) is accepted. The rectangle is only stored; DrawClip
    // applies it just while RS_SCISSORTESTENABLE is set.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return D3DERR_INVALIDCALL;
    scissor_ = rect;
    return D3D_OK;
}

HRESULT Device::SetPixelShader(const BuiltinProgram* program)
{
    Log("SetPixelShader", {program != nullptr ? 1.0 : 0.0});
    if (program != nullptr && program->pixel == nullptr)
        return D3DERR_INVALIDCALL;
    pixelProgram_ = program;
    return D3D_OK;
}

HRESULT Device::SetVertexShader(const BuiltinProgram* program)
{
    Log("SetVertexShader", {program != nullptr ? 1.0 : 0.0});
    if (program != nullptr && program->vertex == nullptr)
        return D3DERR_INVALIDCALL;
    vertexProgram_ = program;
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(uint32_t first, const float* data, uint32_t count)
{
    Log("SetPixelShaderConstantF", {double(first), double(count)});
    // first and count are in registers of four floats: count * 4 floats are copied starting at
    // float first * 4.
    if (data == nullptr || first + count > static_cast<uint32_t>(kShaderConstantRegisters))
        return D3DERR_INVALIDCALL;
    std::memcpy(pixelConstants_ + first * 4, data, count * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(uint32_t first, const float* data, uint32_t count)
{
    Log("SetVertexShaderConstantF", {double(first), double(count)});
    if (data == nullptr || first + count > static_cast<uint32_t>(kShaderConstantRegisters))
        return D3DERR_INVALIDCALL;
    std::memcpy(vertexConstants_ + first * 4, data, count * 4 * sizeof(float));
    return D3D_OK;
}

// BeginScene and EndScene must pair: a nested BeginScene is refused, and EndScene is accepted even
// while the device is lost.
HRESULT Device::BeginScene()
{
    Log("BeginScene", {});
    if (lost_)
        return D3DERR_DEVICELOST;
    if (inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    Log("EndScene", {});
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

// The target's bounds cut to the viewport, then to the scissor rectangle when the test is on.
// Example: an 800 x 600 target and a viewport at (700, 0) of 200 x 100 give {700,0,800,100}.
D3DRect Device::DrawClip() const
{
    const D3DRect clip =
        Intersect(Bounds(*renderTarget_),
                  {viewport_.x, viewport_.y, viewport_.x + viewport_.width, viewport_.y + viewport_.height});
    return renderStates_[RS_SCISSORTESTENABLE] ? Intersect(clip, scissor_) : clip;
}

BlendState Device::CurrentBlend() const
{
    BlendState blend;
    blend.enable = renderStates_[RS_ALPHABLENDENABLE] != 0;
    blend.separateAlpha = renderStates_[RS_SEPARATEALPHABLENDENABLE] != 0;
    blend.op = renderStates_[RS_BLENDOP];
    blend.opAlpha = renderStates_[RS_BLENDOPALPHA];
    blend.src = renderStates_[RS_SRCBLEND];
    blend.dst = renderStates_[RS_DESTBLEND];
    blend.srcAlpha = renderStates_[RS_SRCBLENDALPHA];
    blend.dstAlpha = renderStates_[RS_DESTBLENDALPHA];
    return blend;
}

// The pointers are taken from the shared pointers the device holds for the current target and
// textures. Stage 1's texture is passed only while its colour op is not disabled, and second
// coordinates are used only when the vertex format declares at least two texture sets.
RasterState Device::BuildRasterState()
{
    RasterState st;
    st.target = renderTarget_.get();
    st.clip = DrawClip();
    st.blend = CurrentBlend();
    st.cull = renderStates_[RS_CULLMODE];
    st.texture[0] = textures_[0].get();
    st.texture[1] = stageStates_[1][TSS_COLOROP] != TOP_DISABLE ? textures_[1].get() : nullptr;
    st.secondCoordinates = ((fvf_ & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT) >= 2;
    st.program = pixelProgram_;
    st.programConstants = pixelConstants_;
    return st;
}

namespace
{
// The last two quotients n / d of one kind (x, y or 1 over w) in a vertex list: the corners of a
// quad share their w and, unturned, their x or y with one of the two corners before, and take
// the quotient from there instead of dividing the same operands again.
class RecentQuotients
{
  public:
    // Operands are matched by their bit patterns, so a hit returns exactly the quotient the
    // division would give. A new pair replaces the two entries in turn (next_ & 1), oldest first.
    double Divide(double n, double d)
    {
        const uint64_t nb = std::bit_cast<uint64_t>(n), db = std::bit_cast<uint64_t>(d);
        for (const Entry& e : entries_)
            if (e.n == nb && e.d == db)
                return e.value;
        Entry& e = entries_[next_++ & 1];
        e = {nb, db, n / d};
        return e.value;
    }

  private:
    struct Entry
    {
        uint64_t n = ~0ull, d = ~0ull; // the operands' bits (a NaN pattern at first)
        double value = 0;
    };
    Entry entries_[2];
    uint32_t next_ = 0;
};
} // namespace

void Device::TransformVertices(const uint8_t* vertices, uint32_t stride, uint32_t count, RasterVertex* out,
                               uint8_t* valid) const
{
    // Layout: a 12-byte position, 12 more bytes when a normal is present, an optional 4-byte
    // diffuse colour, then up to two pairs of texture floats. Example: XYZ | DIFFUSE | TEX1 puts
    // the colour at 12 and 8 texture bytes at 16. Any texture sets past two are ignored.
    const size_t colorOffset = (fvf_ & FVF_NORMAL) ? 24 : 12;
    const bool hasColor = (fvf_ & FVF_DIFFUSE) != 0;
    const size_t texOffset = colorOffset + (hasColor ? 4 : 0);
    const size_t texBytes = std::min<uint32_t>((fvf_ & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT, 2) * 8;
    RecentQuotients overX, overY, overW;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* vertex = vertices + static_cast<size_t>(i) * stride;
        float pos[3];
        std::memcpy(pos, vertex, sizeof pos);
        double clip[4];
        // A vertex program replaces the fixed matrix and reads the vertex constants.
        if (vertexProgram_ != nullptr)
        {
            float c[4];
            vertexProgram_->vertex(pos, vertexConstants_, c);
            for (int j = 0; j < 4; ++j)
                clip[j] = c[j];
        }
        else
            for (int j = 0; j < 4; ++j)
                clip[j] = pos[0] * combined_[0][j] + pos[1] * combined_[1][j] + pos[2] * combined_[2][j] +
                          combined_[3][j];
        // Points at or behind the eye are not drawn.
        valid[i] = 0;
        // The negated test also rejects a NaN w.
        if (!(clip[3] > 1e-9))
            continue;
        // Maps x from -1..1 across the viewport and flips y. Example: a viewport of 800 x 600 at
        // the origin and clip (0.5, 0.5, 0, 1) give sx = 1.5 * 400 = 600 and sy = 0.5 * 300 = 150.
        const double sx = viewport_.x + (overX.Divide(clip[0], clip[3]) + 1.0) * viewport_.width * 0.5;
        const double sy = viewport_.y + (1.0 - overY.Divide(clip[1], clip[3])) * viewport_.height * 0.5;
        // Non-finite or far-off positions are dropped, so the sub-pixel scaling cannot overflow
        // the 64-bit result.
        if (!std::isfinite(sx) || !std::isfinite(sy) || std::fabs(sx) > 1e7 || std::fabs(sy) > 1e7)
            continue;
        RasterVertex& o = out[i];
        o.x = RoundToInt64(sx * kSubPixel);
        o.y = RoundToInt64(sy * kSubPixel);
        o.invW = overW.Divide(1.0, clip[3]);
        // Without a diffuse colour the vertex is opaque white, so modulating leaves the texels
        // unchanged.
        o.color = 0xFFFFFFFFu;
        if (hasColor)
            std::memcpy(&o.color, vertex + colorOffset, 4);
        // Only the texture bytes the format declares are copied; the rest of the coordinates stay
        // 0.
        float tc[4] = {0, 0, 0, 0};
        std::memcpy(tc, vertex + texOffset, texBytes);
        o.u0 = tc[0];
        o.v0 = tc[1];
        o.u1 = tc[2];
        o.v1 = tc[3];
        valid[i] = 1;
    }
}

HRESULT Device::DrawVertices(PrimitiveType type, uint32_t count, const uint8_t* vertices, uint32_t stride,
                             const uint32_t* indices)
{
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    // The vertex count each primitive type needs for count primitives. Example: a strip of 3
    // triangles needs 5 vertices.
    uint32_t needed = 0;
    switch (type)
    {
    case PT_TRIANGLELIST:
        needed = count * 3;
        break;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN:
        needed = count + 2;
        break;
    case PT_LINELIST:
        needed = count * 2;
        break;
    case PT_LINESTRIP:
        needed = count + 1;
        break;
    case PT_POINTLIST:
        needed = count;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    RasterState st = BuildRasterState();
    // Vertices are transformed once each; `valid` marks those in front of the eye.
    const uint32_t vertexCount = indices != nullptr ? static_cast<uint32_t>(scratch_.size()) : needed;
    std::vector<uint8_t>& valid = valid_;
    if (indices == nullptr)
        scratch_.resize(needed);
    valid.resize(vertexCount);
    TransformVertices(vertices, stride, vertexCount, scratch_.data(), valid.data());
    auto index = [&](uint32_t i) { return indices != nullptr ? indices[i] : i; };
    // A primitive is skipped whole when any of its vertices is out of range or behind the eye;
    // nothing is clipped.
    auto ok = [&](uint32_t i) { return index(i) < vertexCount && valid[index(i)]; };
    auto vert = [&](uint32_t i) -> const RasterVertex& { return scratch_[index(i)]; };

    switch (type)
    {
    case PT_TRIANGLELIST:
        for (uint32_t t = 0; t < count; ++t)
        {
            const uint32_t i = t * 3;
            // Two triangles (a, b, c), (c, b, d) make a quad: the fast paths may take it whole.
            if (t + 1 < count && index(i + 3) == index(i + 2) && index(i + 4) == index(i + 1) && ok(i) &&
                ok(i + 1) && ok(i + 2) && ok(i + 5))
            {
                const RasterVertex q[4] = {vert(i), vert(i + 1), vert(i + 2), vert(i + 5)};
                DrawQuad(st, q);
                // Skips the second triangle, which the quad has already drawn.
                ++t;
                continue;
            }
            if (ok(i) && ok(i + 1) && ok(i + 2))
                DrawTriangle(st, vert(i), vert(i + 1), vert(i + 2));
        }
        break;
    case PT_TRIANGLESTRIP:
        // A strip of two triangles is a quad whose corners are its four vertices in order.
        if (count == 2 && ok(0) && ok(1) && ok(2) && ok(3))
        {
            const RasterVertex q[4] = {vert(0), vert(1), vert(2), vert(3)};
            DrawQuad(st, q);
            break;
        }
        for (uint32_t t = 0; t < count; ++t)
        {
            if (!ok(t) || !ok(t + 1) || !ok(t + 2))
                continue;
            // Odd triangles swap their first two vertices so that every triangle of the strip
            // keeps the same winding for culling. Example: for t = 1 the triangle is (2, 1, 3).
            if (t % 2 == 0)
                DrawTriangle(st, vert(t), vert(t + 1), vert(t + 2));
            else
                DrawTriangle(st, vert(t + 1), vert(t), vert(t + 2));
        }
        break;
    case PT_TRIANGLEFAN:
        // Every triangle of a fan shares vertex 0.
        for (uint32_t t = 0; t < count; ++t)
            if (ok(0) && ok(t + 1) && ok(t + 2))
                DrawTriangle(st, vert(0), vert(t + 1), vert(t + 2));
        break;
    case PT_LINELIST:
        for (uint32_t l = 0; l < count; ++l)
            if (ok(l * 2) && ok(l * 2 + 1))
                DrawLine(st, vert(l * 2), vert(l * 2 + 1));
        break;
    case PT_LINESTRIP:
        for (uint32_t l = 0; l < count; ++l)
            if (ok(l) && ok(l + 1))
                DrawLine(st, vert(l), vert(l + 1));
        break;
    default:
        break;
    }
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(PrimitiveType type, uint32_t count, const void* vertices, uint32_t stride)
{
    // Logged before the arguments are checked, with x and y of the first min(count + 2, 8)
    // vertices.
    if (logging_)
    {
        CallRecord r{"DrawPrimitiveUP", {double(type), double(count)}};
        // The positions of the first vertices, so that tests can see where a draw went.
        const uint32_t shown = std::min<uint32_t>(count + 2, 8);
        for (uint32_t i = 0; vertices != nullptr && i < shown; ++i)
        {
            float xy[2];
            std::memcpy(xy, static_cast<const uint8_t*>(vertices) + static_cast<size_t>(i) * stride, 8);
            r.args.push_back(xy[0]);
            r.args.push_back(xy[1]);
        }
        log_.push_back(std::move(r));
    }
    // A stride of at least 12 bytes makes room for each vertex's position.
    if (vertices == nullptr || count == 0 || stride < 12)
        return D3DERR_INVALIDCALL;
    return DrawVertices(type, count, static_cast<const uint8_t*>(vertices), stride, nullptr);
}

HRESULT Device::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                       uint32_t count, const void* indices, Format indexFormat,
                                       const void* vertices, uint32_t stride)
{
    // Each index must lie in [minIndex, minIndex + vertexCount). scratch_ is then sized to
    // minIndex + vertexCount, so DrawVertices transforms that many vertices from the start of the
    // buffer. Example: minIndex 4 and vertexCount 4 accept only indices 4..7, and 8 vertices are
    // transformed.
    Log("DrawIndexedPrimitiveUP", {double(type), double(vertexCount), double(count)});
    if (vertices == nullptr || indices == nullptr || count == 0 || stride < 12 ||
        (indexFormat != FMT_INDEX16 && indexFormat != FMT_INDEX32))
        return D3DERR_INVALIDCALL;
    uint32_t n = 0;
    switch (type)
    {
    case PT_TRIANGLELIST:
        n = count * 3;
        break;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN:
        n = count + 2;
        break;
    case PT_LINELIST:
        n = count * 2;
        break;
    case PT_LINESTRIP:
        n = count + 1;
        break;
    default:
        // Point lists and unknown types take count indices; DrawVertices then refuses an unknown
        // type.
        n = count;
    }
    std::vector<uint32_t>& idx = indices_;
    idx.resize(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        uint32_t v;
        if (indexFormat == FMT_INDEX16)
        {
            uint16_t s;
            std::memcpy(&s, static_cast<const uint8_t*>(indices) + i * 2, 2);
            v = s;
        }
        else
            std::memcpy(&v, static_cast<const uint8_t*>(indices) + i * 4, 4);
        // A single index out of range fails the whole call before anything is drawn.
        if (v < minIndex || v >= minIndex + vertexCount)
            return D3DERR_INVALIDCALL;
        idx[i] = v;
    }
    scratch_.resize(static_cast<size_t>(minIndex) + vertexCount);
    return DrawVertices(type, count, static_cast<const uint8_t*>(vertices), stride, idx.data());
}

HRESULT Device::Clear(uint32_t count, const D3DRect* rects, uint32_t flags, uint32_t color)
{
    Log("Clear", {double(count), double(color)});
    // Without CLEAR_TARGET nothing is cleared and the call still succeeds.
    if (!(flags & CLEAR_TARGET))
        return D3D_OK;
    const D3DRect limit = DrawClip();
    // When count is 0 or rects is null, the whole draw clip is cleared once; otherwise each
    // rectangle is cut to the clip first.
    for (uint32_t i = 0; i < std::max<uint32_t>(count, 1); ++i)
    {
        const D3DRect r = (count == 0 || rects == nullptr) ? limit : Intersect(rects[i], limit);
        for (int32_t y = r.top; y < r.bottom; ++y)
            FillRow(renderTarget_->Row32(y) + r.left, r.right - r.left, color);
        // With null rects but a nonzero count, this break stops the full clear from repeating.
        if (rects == nullptr)
            break;
    }
    return D3D_OK;
}

HRESULT Device::ColorFill(Surface* surface, const D3DRect* rect, uint32_t color)
{
    Log("ColorFill", {double(color)});
    // Only 32-bit surfaces in the default pool are accepted. The fill is cut only to the surface's
    // bounds, not to the viewport or scissor.
    if (surface == nullptr || !Is32Bit(*surface) || surface->GetDesc().pool != POOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    const D3DRect r = rect != nullptr ? Intersect(*rect, Bounds(*surface)) : Bounds(*surface);
    // A whole surface is filled when it is next reached: a draw covering it with opaque texels may
    // make the fill needless. A locked surface is being written through its pointer: filled now.
    if (r == Bounds(*surface) && !surface->IsLocked())
    {
        surface->FillLater(color);
        return D3D_OK;
    }
    for (int32_t y = r.top; y < r.bottom; ++y)
        FillRow(surface->Row32(y) + r.left, r.right - r.left, color);
    return D3D_OK;
}

HRESULT Device::StretchRect(Surface* src, const D3DRect* srcRect, Surface* dst, const D3DRect* dstRect)
{
    Log("StretchRect", {});
    if (src == nullptr || dst == nullptr || !Is32Bit(*src) || !Is32Bit(*dst) || !dst->IsRenderTarget())
        return D3DERR_INVALIDCALL;
    const D3DRect s = srcRect != nullptr ? *srcRect : Bounds(*src);
    const D3DRect d = dstRect != nullptr ? *dstRect : Bounds(*dst);
    if (Intersect(s, Bounds(*src)) != s || Intersect(d, Bounds(*dst)) != d || s.right <= s.left ||
        s.bottom <= s.top || d.right <= d.left || d.bottom <= d.top)
        return D3DERR_INVALIDCALL;
    // Nearest-point scaling: destination row y reads source row s.top + y * sh / dh, truncated,
    // and columns work the same way. Example: sh = 2 and dh = 4 read rows 0, 0, 1, 1. Both
    // rectangles must lie inside their surfaces and must not be empty.
    const int32_t sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
    for (int32_t y = 0; y < dh; ++y)
    {
        const int32_t sy = s.top + static_cast<int32_t>(static_cast<int64_t>(y) * sh / dh);
        uint32_t* out = dst->Row32(d.top + y) + d.left;
        const uint32_t* in = src->Row32(sy) + s.left;
        if (sw == dw && src != dst)
            CopyRow(out, in, dw);
        else
            for (int32_t x = 0; x < dw; ++x)
                out[x] = in[static_cast<int64_t>(x) * sw / dw];
    }
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(Surface* renderTarget, Surface* destination)
{
    Log("GetRenderTargetData", {});
    if (renderTarget == nullptr || destination == nullptr || renderTarget->Width() != destination->Width() ||
        renderTarget->Height() != destination->Height() || !Is32Bit(*renderTarget) || !Is32Bit(*destination))
        return D3DERR_INVALIDCALL;
    // The destination's pending contents are dropped, since every row is overwritten next.
    if (destination != renderTarget)
        destination->DropPendingContents();
    for (int32_t y = 0; y < renderTarget->Height(); ++y)
        CopyRow(destination->Row32(y), renderTarget->Row32(y), renderTarget->Width());
    return D3D_OK;
}

HRESULT Device::Present()
{
    Log("Present", {});
    if (lost_)
        return D3DERR_DEVICELOST;
    // A flip: the back buffer's pixels become the front buffer's and the back buffer takes the
    // frame shown before (the drawing context redraws it whole before each present). Contents
    // still due to the back buffer are made first: they may be put back from the front buffer.
    backBuffer_->TakePendingContents();
    backBuffer_->SwapPixels(*frontBuffer_);
    // Invalidates the cached frame, so PresentedFrame rebuilds it from the new front buffer;
    // Pitch() / 4 is the row length in pixels.
    frameKept_ = false;
    ++presentCount_;
    if (presenter_)
        presenter_->Show(frontBuffer_->Row32(0), frontBuffer_->Pitch() / 4);
    return D3D_OK;
}

const std::vector<uint32_t>& Device::PresentedFrame() const
{
    // The copy is built at most once per Present; before the first Present, presented_ is returned
    // as it is.
    if (presentCount_ == 0 || frameKept_)
        return presented_;
    // The front buffer's colours with alpha 255: the back buffer's format has no alpha.
    const int32_t w = frontBuffer_->Width(), h = frontBuffer_->Height();
    presented_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y)
    {
        const uint32_t* in = frontBuffer_->Row32(y);
        uint32_t* out = presented_.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int32_t x = 0; x < w; ++x)
            out[x] = in[x] | 0xFF000000u;
    }
    frameKept_ = true;
    return presented_;
}

void SetAdapterDescription(const AdapterDescription& description)
{
    std::lock_guard<std::mutex> lock(gAdapterMutex);
    gAdapter = description;
}

AdapterDescription GetAdapterDescription()
{
    std::lock_guard<std::mutex> lock(gAdapterMutex);
    return gAdapter;
}

void SetDirect3DCreateFails(bool fails)
{
    std::lock_guard<std::mutex> lock(gAdapterMutex);
    gCreateFails = fails;
}

std::unique_ptr<Direct3D> Direct3DCreate9()
{
    std::lock_guard<std::mutex> lock(gAdapterMutex);
    // Returns null while creation is set to fail.
    if (gCreateFails)
        return nullptr;
    return std::make_unique<Direct3D>(gAdapter);
}

HRESULT Direct3D::CheckDeviceType(uint32_t adapter, Format displayFormat, Format, bool) const
{
    // Only adapter 0 is known. The display format must appear in the description's list; the
    // back-buffer format and the windowed flag are not looked at.
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    const auto& f = description_.displayFormats;
    return std::find(f.begin(), f.end(), displayFormat) != f.end() ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(uint32_t adapter, Format, uint32_t, bool, Format format) const
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    const auto& f = description_.textureFormats;
    return std::find(f.begin(), f.end(), format) != f.end() ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out) const
{
    // Fails when the description marks the mode as unreadable; otherwise it reports the desktop
    // size and refresh rate, always as X8R8G8B8.
    if (adapter != 0 || out == nullptr || !description_.displayModeReadable)
        return D3DERR_INVALIDCALL;
    *out = {description_.desktopWidth, description_.desktopHeight, description_.refreshRate, FMT_X8R8G8B8};
    return D3D_OK;
}

uint32_t Direct3D::GetAdapterModeCount(uint32_t adapter, Format format) const
{
    if (adapter != 0)
        return 0;
    return static_cast<uint32_t>(std::count_if(description_.modes.begin(), description_.modes.end(),
                                               [&](const DisplayMode& m) { return m.format == format; }));
}

HRESULT Direct3D::EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode* out) const
{
    if (adapter != 0 || out == nullptr)
        return D3DERR_INVALIDCALL;
    uint32_t n = 0;
    // The index counts only modes of the given format, in list order: index 1 is the second
    // matching mode.
    for (const DisplayMode& m : description_.modes)
        if (m.format == format && n++ == index)
        {
            *out = m;
            return D3D_OK;
        }
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3D::GetDeviceCaps(uint32_t adapter, DeviceCaps* out) const
{
    if (adapter != 0 || out == nullptr)
        return D3DERR_INVALIDCALL;
    *out = description_.caps;
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(uint32_t adapter, const PresentParameters& params,
                               std::unique_ptr<Device>* out) const
{
    // Every refusal here, including a bad back-buffer size, returns D3DERR_NOTAVAILABLE.
    if (adapter != 0 || out == nullptr || description_.failCreateDevice ||
        !ValidSize(params.backBufferWidth, params.backBufferHeight))
        return D3DERR_NOTAVAILABLE;
    *out = std::make_unique<Device>(description_.caps, params);
    return D3D_OK;
}
} // namespace platform
