// Drawing state and untextured primitives of the device wrapper.
#include "graphics/D3DInterface.h"

#include "graphics/ShaderProgram.h"

#include <algorithm>
#include <cstring>

namespace
{
// Reads m as row-major, with element (r, c) at m[r * 4 + c], and writes it to d.m[c][r]. For
// example, a translation held in m[3], m[7] and m[11] lands in d.m[3][0], d.m[3][1] and d.m[3][2].
platform::D3DMatrix ToDeviceMatrix(const float* m)
{
    // Our matrices take points as column vectors; the device's as row vectors: transpose.
    platform::D3DMatrix d;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d.m[c][r] = m[r * 4 + c];
    return d;
}

// Clamps one colour channel into 0..255, so -5 gives 0 and 300 gives 255.
int32_t Clamp255(int32_t v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
} // namespace

// Builds the 32-bit vertex colour from the clamped channels. Its result depends on mCacheMode,
// which SetupDrawMode sets, so every draw calls SetupDrawMode before PackColor. Only straight mode
// unpremultiplies and packs by hand; every other mode uses the colour's own ToARGB.
uint32_t D3DInterface::PackColor(const Color& color) const
{
    Color c(Clamp255(color.r), Clamp255(color.g), Clamp255(color.b), Clamp255(color.a), color.premultiplied);
    if (mCacheMode == DRAWMODE_STRAIGHT)
    {
        // Straight alpha blends by the source alpha itself; a colour carrying its alpha factor
        // as well would apply it twice, so the colour goes unpremultiplied.
        if (c.premultiplied && c.a > 0 && c.a < 255)
        {
            // Worked case: red 64 at alpha 128 gives 64 * 255 / 128 = 127, and min stops rounding
            // from passing 255. Alpha 0 is excluded because it would divide by zero, and alpha 255
            // because it would leave the colour unchanged.
            c.r = std::min(255, c.r * 255 / c.a);
            c.g = std::min(255, c.g * 255 / c.a);
            c.b = std::min(255, c.b * 255 / c.a);
        }
        // Alpha goes in bits 24-31, red in 16-23, green in 8-15 and blue in 0-7.
        return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
    }
    return c.ToARGB();
}

// Turns the settings (the defaults when null) and the source image into device state: the view
// transform, blend factors, culling and the shader program. The settings and the effective mode
// are cached, so asking again for the same state returns before touching the device.
void D3DInterface::SetupDrawMode(const DrawSettings* settings, Image* source)
{
    using namespace platform;
    static const DrawSettings kDefault;
    if (settings == nullptr)
        settings = &kDefault;
    // A normal draw from an image whose pixels are not premultiplied switches to straight
    // blending. Untextured draws pass a null image, so their mode stays as given.
    int32_t mode = settings->drawMode;
    if (mode == DRAWMODE_NORMAL && source != nullptr && !source->IsPremultiplied())
        mode = DRAWMODE_STRAIGHT;
    // Nothing has changed, so nothing is sent. The mode is compared on its own because the same
    // settings give different modes for premultiplied and straight images.
    if (mCacheValid && mCache.SameAs(*settings) && mCacheMode == mode)
        return;
    // The view transform is sent only when the transform flag flips, or when a transform is on and
    // its 16 floats differ; with no transform the device gets the identity. This test reads the
    // old cache, so it must run before mCache is overwritten.
    if (!mCacheValid || settings->transform != mCache.transform ||
        (settings->transform && std::memcmp(settings->matrix, mCache.matrix, sizeof settings->matrix) != 0))
        mDevice->SetTransform(TS_VIEW,
                              settings->transform ? ToDeviceMatrix(settings->matrix) : D3DMatrix::Identity());
    mCache = *settings;
    mCacheMode = mode;
    mCacheValid = true;

    // The shared blend state is reset on every change: blending on, separate alpha off and an add
    // operation. The cases below then set only what differs.
    mDevice->SetRenderState(RS_ALPHABLENDENABLE, 1);
    mDevice->SetRenderState(RS_SEPARATEALPHABLENDENABLE, 0);
    mDevice->SetRenderState(RS_BLENDOP, BLENDOP_ADD);
    // With cull set, clockwise-wound triangles are culled; otherwise triangles of both windings
    // draw.
    mDevice->SetRenderState(RS_CULLMODE, settings->cull ? CULL_CW : CULL_NONE);
    switch (mode)
    {
    // Source plus destination, both at full weight.
    case DRAWMODE_ADDITIVE:
        mDevice->SetRenderState(RS_SRCBLEND, BLEND_ONE);
        mDevice->SetRenderState(RS_DESTBLEND, BLEND_ONE);
        break;
    // Destination minus source, using reverse subtract, both at full weight.
    case DRAWMODE_SUBTRACTIVE:
        mDevice->SetRenderState(RS_BLENDOP, BLENDOP_REVSUBTRACT);
        mDevice->SetRenderState(RS_SRCBLEND, BLEND_ONE);
        mDevice->SetRenderState(RS_DESTBLEND, BLEND_ONE);
        break;
    // Colour blends by source alpha. Alpha is blended separately as source + destination * (1 -
    // source alpha), so the target's alpha builds up as it does under premultiplied blending.
    case DRAWMODE_STRAIGHT:
        mDevice->SetRenderState(RS_SEPARATEALPHABLENDENABLE, 1);
        mDevice->SetRenderState(RS_BLENDOPALPHA, BLENDOP_ADD);
        mDevice->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
        mDevice->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
        mDevice->SetRenderState(RS_SRCBLENDALPHA, BLEND_ONE);
        mDevice->SetRenderState(RS_DESTBLENDALPHA, BLEND_INVSRCALPHA);
        break;
    // Blending is off, so the source replaces the target.
    case DRAWMODE_NONE:
        mDevice->SetRenderState(RS_ALPHABLENDENABLE, 0);
        break;
    default:
        // Premultiplied alpha; the blend-program modes (2 to 4) use the same factors, so that
        // without a program they never inherit another draw's.
        mDevice->SetRenderState(RS_SRCBLEND, BLEND_ONE);
        mDevice->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
        break;
    }
    // Shader state is touched only where shaders are supported. A draw without a program switches
    // off any program an earlier draw applied.
    if (gSupportsShaders)
    {
        if (settings->shaderProgram != nullptr)
            ApplyShaderProgram(settings->shaderProgram);
        else
            DisableShaders();
    }
}

void D3DInterface::RenderTargetChanged(Image*)
{
    // The device resets its scissor rectangle with every target: the next clip is sent again.
    mScissorKnown = false;
}

// Turns the scissor test on for clip, or off for a null clip or one that covers the whole current
// target exactly. It remembers the last state sent (mScissorKnown, mScissorOn, mScissor) and skips
// the device calls when nothing has changed.
void D3DInterface::SetupScissor(const FRect* clip)
{
    using namespace platform;
    bool has = clip != nullptr;
    if (has && mCurrentTarget != nullptr && clip->x == 0 && clip->y == 0 &&
        clip->width == float(mCurrentTarget->mWidth) && clip->height == float(mCurrentTarget->mHeight))
        has = false;
    // The known state needs no change: either it is off and stays off, or it is on with an equal
    // rectangle.
    if (mScissorKnown && ((!mScissorOn && !has) || (mScissorOn && has && *clip == mScissor)))
        return;
    mScissorOn = has;
    mScissorKnown = true;
    CheckD3DResult("Set Scissor Test", mDevice->SetRenderState(RS_SCISSORTESTENABLE, has ? 1 : 0));
    if (has)
    {
        mScissor = *clip;
        // Converts to left, top, right and bottom, truncating toward zero. A negative size
        // collapses to zero; for example, a clip of (10.7, 5, -3, 4) becomes left 10, top 5, right
        // 10, bottom 9.
        D3DRect r{static_cast<int32_t>(clip->x), static_cast<int32_t>(clip->y),
                  static_cast<int32_t>(clip->x + std::max(0.0f, clip->width)),
                  static_cast<int32_t>(clip->y + std::max(0.0f, clip->height))};
        CheckD3DResult("SetScissorRect", mDevice->SetScissorRect(r));
    }
}

// Draws the points as one connected strip in a single colour with no texture.
void D3DInterface::DrawLines(const std::vector<FPoint>& points, const Color& color,
                             const DrawSettings* settings, const FRect* clip)
{
    // A strip needs two points; fewer would ask the device for no (or -1) lines.
    if (points.size() < 2 || !BeginScene())
        return;
    SetupDrawMode(settings, nullptr);
    SetupScissor(clip);
    const uint32_t packed = PackColor(color);
    // The vertex buffer only grows and is reused between calls; FreeDrawScratchBuffers releases
    // it.
    if (mLineVertices.size() < points.size())
        mLineVertices.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        mLineVertices[i] = TexVertex{points[i].x, points[i].y, 0, packed, 0, 0};
    // Unbinds stage 0, so the vertices are drawn with their vertex colour alone and their texture
    // coordinates go unused.
    CheckD3DResult("SetTexture NULL", mDevice->SetTexture(0, nullptr));
    // A strip of n points has n - 1 segments.
    CheckD3DResult("DrawPrimitive (Line)",
                   mDevice->DrawPrimitiveUP(platform::PT_LINESTRIP, static_cast<uint32_t>(points.size() - 1),
                                            mLineVertices.data(), sizeof(TexVertex)));
}

// Fills a rectangle of whole pixels with one colour as two triangles. It passes a null clip, so
// the fill is never scissored.
void D3DInterface::FillRect(const Rect& r, const Color& color, const DrawSettings* settings)
{
    if (!BeginScene())
        return;
    SetupDrawMode(settings, nullptr);
    SetupScissor(nullptr);
    const uint32_t packed = PackColor(color);
    // The half-pixel shift puts the edges on pixel boundaries. For example, r = (10, 20, 5, 3)
    // spans x from 9.5 to 14.5 and covers pixels 10 to 14.
    const float x0 = float(r.x) - 0.5f, y0 = float(r.y) - 0.5f;
    const float x1 = x0 + float(r.width), y1 = y0 + float(r.height);
    // The order top-left, bottom-left, top-right, bottom-right forms a two-triangle strip.
    const TexVertex v[4] = {{x0, y0, 0, packed, 0, 0},
                            {x0, y1, 0, packed, 0, 0},
                            {x1, y0, 0, packed, 0, 0},
                            {x1, y1, 0, packed, 0, 0}};
    CheckD3DResult("SetTexture NULL", mDevice->SetTexture(0, nullptr));
    CheckD3DResult("DrawPrimitive (Rect)",
                   mDevice->DrawPrimitiveUP(platform::PT_TRIANGLESTRIP, 2, v, sizeof(TexVertex)));
}

// Fills a polygon as a fan from its first point. points holds count (x, y) pairs, each shifted by
// the offset, and fewer than three points draw nothing.
void D3DInterface::FillPoly(const int32_t* points, int32_t count, const Color& color,
                            const DrawSettings* settings, int32_t offsetX, int32_t offsetY)
{
    if (points == nullptr || count <= 2 || !BeginScene())
        return;
    SetupDrawMode(settings, nullptr);
    SetupScissor(nullptr);
    CheckD3DResult("SetTexture NULL", mDevice->SetTexture(0, nullptr));
    const uint32_t packed = PackColor(color);
    VertexList list;
    for (int32_t i = 0; i < count; ++i)
        list.Add(
            TexVertex{float(points[i * 2] + offsetX), float(points[i * 2 + 1] + offsetY), 0, packed, 0, 0});
    // A fan of count points has count - 2 triangles, all sharing the first point; five points give
    // three triangles.
    CheckD3DResult("DrawPrimitive (FillPoly)",
                   mDevice->DrawPrimitiveUP(platform::PT_TRIANGLEFAN, static_cast<uint32_t>(count - 2),
                                            list.Data(), sizeof(TexVertex)));
}

// Clears r to colour 0 with the device's Clear. It sets no draw mode; only the scissor applies.
void D3DInterface::ClearRect(const Rect& r, const FRect* clip)
{
    if (!BeginScene())
        return;
    // The clear keeps to the clip, as every draw does (the device clears within the scissor).
    SetupScissor(clip);
    // Converts x, y, width and height into left, top, right and bottom, so (4, 6, 10, 2) becomes
    // (4, 6, 14, 8).
    const platform::D3DRect rect{r.x, r.y, r.x + r.width, r.y + r.height};
    CheckD3DResult("Clear Rect", mDevice->Clear(1, &rect, platform::CLEAR_TARGET, 0));
}
