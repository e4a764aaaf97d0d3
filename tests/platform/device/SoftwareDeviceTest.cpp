// The device's own rules: clears within the scissor, losses, copies, the call log and programs.
#include "platform/device/SoftwareDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace
{
// Each device gets default caps and a w by h back buffer.
std::unique_ptr<Device> MakeDevice(int w, int h)
{
    PresentParameters p;
    p.backBufferWidth = w;
    p.backBufferHeight = h;
    return std::make_unique<Device>(DeviceCaps{}, p);
}
} // namespace

TEST(SoftwareDeviceTest, ClearKeepsToViewportAndScissor)
{
    auto device = MakeDevice(8, 8);
    SurfacePtr target;
    ASSERT_EQ(device->CreateRenderTarget(8, 8, FMT_A8R8G8B8, &target), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    device->SetRenderState(RS_SCISSORTESTENABLE, 1);
    // Only columns 0 to 3 survive the scissor. The clear rectangle covers columns 2 to 5 of row 2,
    // so only columns 2 and 3 change.
    device->SetScissorRect(D3DRect{0, 0, 4, 8});
    const D3DRect r{2, 2, 6, 3};
    device->Clear(1, &r, CLEAR_TARGET, 0xFF112233u);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(target->Row32(2)[x], (x == 2 || x == 3) ? 0xFF112233u : 0u) << x;
    // A new target resets the scissor rectangle to the whole target.
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    // A clear with no rectangles fills the whole target. Pixel (7, 7) is outside the earlier
    // scissor, so its colour proves the reset.
    device->Clear(0, nullptr, CLEAR_TARGET, 0xFF445566u);
    EXPECT_EQ(target->Row32(7)[7], 0xFF445566u);
}

TEST(SoftwareDeviceTest, LostDeviceFailsScenesButKeepsMemoryReadable)
{
    auto device = MakeDevice(4, 4);
    SurfacePtr target, copy;
    device->CreateRenderTarget(4, 4, FMT_A8R8G8B8, &target);
    device->CreateOffscreenPlainSurface(4, 4, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy);
    // Filled before the loss, so the later read-back has a known colour to compare.
    device->ColorFill(target.get(), nullptr, 0xFF0000FFu);
    device->InjectDeviceLoss();
    EXPECT_EQ(device->BeginScene(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->SetRenderTarget(0, target), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Render-target memory can still be copied on a lost device, while the scene and present calls
    // fail.
    ASSERT_EQ(device->GetRenderTargetData(target.get(), copy.get()), D3D_OK);
    EXPECT_EQ(copy->Row32(3)[3], 0xFF0000FFu);
}

TEST(SoftwareDeviceTest, CallLogRecordsCallsInOrder)
{
    auto device = MakeDevice(4, 4);
    device->EnableCallLog(true);
    device->BeginScene();
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    const float v[4][6] = {{0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}};
    device->SetFVF(0x142);
    device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, 24);
    device->EndScene();
    // The names come back in call order, and EnableCallLog itself is not among them.
    EXPECT_EQ(device->CallNames(), (std::vector<std::string>{"BeginScene", "SetRenderState", "SetFVF",
                                                             "DrawPrimitiveUP", "EndScene"}));
    EXPECT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 0, v, 24),
              D3DERR_INVALIDCALL); // outside a scene, nothing
}

TEST(SoftwareDeviceTest, IndexedDrawsRejectIndicesOutsideTheirRange)
{
    auto device = MakeDevice(4, 4);
    device->SetFVF(0x142);
    device->BeginScene();
    const float v[3][6] = {};
    // With three vertices allowed from index 0, index 7 is out of range and the whole draw is
    // refused.
    const uint16_t bad[3] = {0, 1, 7};
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 3, 1, bad, FMT_INDEX16, v, 24),
              D3DERR_INVALIDCALL);
    device->EndScene();
}

namespace
{
// A vertex program that maps positions by its first constant register (x scale, x offset,
// y scale, y offset) and a pixel program that writes its first constant register as a colour.
void MapByConstants(const float position[3], const float* constants, float clip[4])
{
    // The clip position is the position times the scale plus the offset on each axis, with w fixed
    // at 1.
    clip[0] = position[0] * constants[0] + constants[1];
    clip[1] = position[1] * constants[2] + constants[3];
    clip[2] = 0;
    clip[3] = 1;
}

uint32_t ConstantColor(uint32_t, uint32_t, const float* constants)
{
    uint32_t out = 0;
    // Rounds each constant to a byte, alpha first, so {1, 0.2, 0.4, 0.6} gives 0xFF, 0x33, 0x66
    // and 0x99.
    for (int i = 0; i < 4; ++i)
        out = out << 8 | static_cast<uint32_t>(constants[i] * 255.0f + 0.5f);
    return out;
}
} // namespace

TEST(SoftwareDeviceTest, ProgramsRunWithTheirConstants)
{
    const BuiltinProgram program{"test", &ConstantColor, &MapByConstants, {}, {}};
    auto device = MakeDevice(8, 8);
    SurfacePtr target;
    ASSERT_EQ(device->CreateRenderTarget(8, 8, FMT_A8R8G8B8, &target), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetFVF(0x142);
    ASSERT_EQ(device->SetVertexShader(&program), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(&program), D3D_OK);
    const float argb[4] = {1.0f, 0.2f, 0.4f, 0.6f};
    ASSERT_EQ(device->SetPixelShaderConstantF(0, argb, 1), D3D_OK);
    // Pixel units to clip space, then the same quad two pixels further right.
    const float pixels[4] = {2.0f / 8, -1.0f, -2.0f / 8, 1.0f};
    // An offset of -0.5 rather than -1 adds 0.5 to clip x, which is two pixels at 2/8 clip units
    // per pixel.
    const float shifted[4] = {2.0f / 8, -0.5f, -2.0f / 8, 1.0f};
    // A 4 x 4 quad at the origin, in pixel units.
    const float quad[4][6] = {{0, 0, 0, 0, 0, 0}, {0, 4, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}, {4, 4, 0, 0, 0, 0}};
    for (const float* constants : {pixels, shifted})
    {
        device->Clear(0, nullptr, CLEAR_TARGET, 0);
        ASSERT_EQ(device->SetVertexShaderConstantF(0, constants, 1), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, 24), D3D_OK);
        device->EndScene();
        const int left = constants == pixels ? 0 : 2;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // Inside means columns left to left + 3 and rows 0 to 3.
                const bool inside = x >= left && x < left + 4 && y < 4;
                EXPECT_EQ(target->Row32(y)[x], inside ? 0xFF336699u : 0u) << x << "," << y;
            }
    }
    // A program without a stage of that kind is refused for it.
    const BuiltinProgram pixelOnly{"pixel only", &ConstantColor, nullptr, {}, {}};
    // Without a vertex function, the program is refused as a vertex shader.
    EXPECT_EQ(device->SetVertexShader(&pixelOnly), D3DERR_INVALIDCALL);
}

// Each case applies the same state to two devices. One calls BlitUnscaled or BlitUnscaledMasked,
// and the other draws the textured quad that blit stands for. When the blit is taken, the two
// targets must match pixel for pixel. When it is refused, the blit target must keep its
// background.
TEST(SoftwareDeviceTest, UnscaledBlitsDrawAsTheirQuadsOrLeaveTheDrawToTheQuad)
{
    constexpr int kSize = 16;
    // Every pixel that a case leaves alone must still hold this colour.
    const uint32_t background = 0xC0203040u;
    // Pixel units to clip space: points at depth 0 land on their own pixel.
    D3DMatrix projection;
    // x' = x * 2/16 - 1 and y' = 1 - y * 2/16, so pixel 0 maps to -1 and pixel 16 to 1, with y
    // flipped.
    projection.m[0][0] = 2.0f / kSize;
    projection.m[1][1] = -2.0f / kSize;
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    D3DMatrix scaled, moved;
    // scaled sets an x scale of 2 and moved an x translation of 1. Each is used as a world
    // transform that must turn the short cut down.
    scaled.m[0][0] = 2.0f;
    moved.m[3][0] = 1.0f;
    struct DrawingDevice
    {
        std::unique_ptr<Device> device = MakeDevice(kSize, kSize);
        SurfacePtr target;
    };
    // Gives a device a fresh target cleared to the background, plus the pixel projection and
    // blending with INVSRCALPHA as the destination factor. It also turns culling off, puts the
    // image on stage 0 and opens a scene. Both devices of a case start from this same state.
    auto start = [&](DrawingDevice& d, const TexturePtr& texture)
    {
        ASSERT_EQ(d.device->CreateRenderTarget(kSize, kSize, FMT_A8R8G8B8, &d.target), D3D_OK);
        ASSERT_EQ(d.device->SetRenderTarget(0, d.target), D3D_OK);
        d.device->Clear(0, nullptr, CLEAR_TARGET, background);
        d.device->SetTransform(TS_PROJECTION, projection);
        d.device->SetRenderState(RS_ALPHABLENDENABLE, 1);
        d.device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
        d.device->SetRenderState(RS_CULLMODE, CULL_NONE);
        d.device->SetFVF(0x142);
        d.device->SetTexture(0, texture);
        d.device->BeginScene();
    };
    // Position, diffuse colour and two texture coordinate pairs; stage 1 reads the second pair.
    struct TexturedVertex
    {
        float x, y, z;
        uint32_t color;
        float u, v, u1, v1;
    };
    const BuiltinProgram* multiply = FindBuiltinProgram("multiply");
    ASSERT_NE(multiply, nullptr);
    const auto texture = std::make_shared<Texture>(8, 8, FMT_A8R8G8B8, POOL_MANAGED, 0u);
    const auto second = std::make_shared<Texture>(8, 8, FMT_A8R8G8B8, POOL_MANAGED, 0u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Alpha rises by 36 per column from 0, and every colour channel stays at or below it.
            // The image is therefore premultiplied, with a clear first column. At x = 7, y = 7
            // this gives a = 252, red 220, green 32 and blue 110.
            const uint32_t a = uint32_t(x * 36), c = a * uint32_t(y) / 8;
            texture->Level0().Row32(y)[x] = a << 24 | c << 16 | (a - c) << 8 | c / 2;
            // The second image is opaque, with colours that vary by row and column. It serves both
            // as the mask and as the opaque image.
            second->Level0().Row32(y)[x] =
                0xFF000000u | uint32_t(y * 30) << 16 | uint32_t(x * 30) << 8 | 0x80u;
        }
    // Stage 1 modulating, read through the second coordinate pair.
    auto stage1 = [&](Device& d)
    {
        d.SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE);
        d.SetTexture(1, second);
        d.SetFVF(0x242);
    };
    const BuiltinProgram* softlight = FindBuiltinProgram("softlight");
    ASSERT_NE(softlight, nullptr);
    // This program has multiply's pixel stage alone, with no vertex stage and no row loop, so
    // masked blits through it are refused.
    const BuiltinProgram noRowForm{"no row form", multiply->pixel, nullptr, {}, {}};
    struct Case
    {
        const char* what;
        std::function<void(Device&)> state;
        D3DRect source;
        int32_t x, y;
        // Whether the blit call is expected to take the short cut.
        bool taken;
        bool masked = false; // drawn with stage 1's texel (maskX, maskY) on pixel (x, y)
        int32_t maskX = 0, maskY = 0;
        const TexturePtr* image = nullptr; // another image than `texture`: an opaque one is copied
    };
    // The case at 60000 is taken yet changes nothing, while 70000 is refused. The plain blit also
    // refuses in each of these cases: a moved viewport, a world transform, straight-alpha source
    // blending, blending off, a pixel program, or a second stage without a mask. The same holds
    // for culling, a closed scene, and a source rectangle that is empty or reaches past the
    // texture.
    const Case cases[] = {
        {"plain", nullptr, {0, 0, 8, 8}, 3, 4, true},
        {"opaque", nullptr, {0, 0, 8, 8}, 3, 4, true, false, 0, 0, &second},
        {"opaque, part across the corner", nullptr, {2, 1, 7, 8}, -2, 12, true, false, 0, 0, &second},
        {"opaque, within the scissor",
         [](Device& d)
         {
             d.SetRenderState(RS_SCISSORTESTENABLE, 1);
             // The scissor keeps pixels 5 to 10 across and 5 to 8 down. A blit at (4, 2) spans 4
             // to 11 and 2 to 9, so only that overlap changes.
             d.SetScissorRect({5, 5, 11, 9});
         },
         {0, 0, 8, 8},
         4,
         2,
         true,
         false,
         0,
         0,
         &second},
        {"part of the texture across the corner", nullptr, {2, 1, 7, 8}, -2, 12, true},
        {"within the scissor",
         [](Device& d)
         {
             d.SetRenderState(RS_SCISSORTESTENABLE, 1);
             d.SetScissorRect({5, 5, 11, 9});
         },
         {0, 0, 8, 8},
         4,
         2,
         true},
        {"far off the target", nullptr, {0, 0, 8, 8}, 60000, -60000, true},
        {"beyond exact positions", nullptr, {0, 0, 8, 8}, 70000, 0, false},
        {"viewport moved",
         [](Device& d) {
             // The viewport starts at x = 3.
             d.SetViewport({3, 0, kSize, kSize});
         },
         {0, 0, 8, 8},
         3,
         4,
         false},
        {"scaled", [&](Device& d) { d.SetTransform(TS_WORLD, scaled); }, {0, 0, 8, 8}, 3, 4, false},
        {"moved a pixel", [&](Device& d) { d.SetTransform(TS_WORLD, moved); }, {0, 0, 8, 8}, 3, 4, false},
        {"straight alpha",
         [](Device& d) { d.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA); },
         {0, 0, 8, 8},
         3,
         4,
         false},
        {"no blending",
         [](Device& d) { d.SetRenderState(RS_ALPHABLENDENABLE, 0); },
         {0, 0, 8, 8},
         3,
         4,
         false},
        {"pixel program", [&](Device& d) { d.SetPixelShader(multiply); }, {0, 0, 8, 8}, 3, 4, false},
        {"second stage",
         [&](Device& d)
         {
             d.SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE);
             d.SetTexture(1, second);
         },
         {0, 0, 8, 8},
         3,
         4,
         false},
        {"culled", [](Device& d) { d.SetRenderState(RS_CULLMODE, CULL_CCW); }, {0, 0, 8, 8}, 3, 4, false},
        {"outside a scene", [](Device& d) { d.EndScene(); }, {0, 0, 8, 8}, 3, 4, false},
        {"source beyond the texture", nullptr, {4, 4, 9, 8}, 3, 4, false},
        {"empty source", nullptr, {2, 2, 2, 5}, 3, 4, false},
        {"times a mask", stage1, {0, 0, 6, 5}, 3, 4, true, true, 1, 2},
        {"times a mask, across the corner", stage1, {1, 0, 8, 8}, -3, 11, true, true, -2, 2},
        {"through a program, blending off",
         [&](Device& d)
         {
             // With a program and blending off, the masked blit is still taken.
             stage1(d);
             d.SetPixelShader(multiply);
             d.SetRenderState(RS_ALPHABLENDENABLE, 0);
         },
         {0, 0, 8, 8},
         5,
         3,
         true,
         true,
         0,
         0},
        {"through a program, blended",
         [&](Device& d)
         {
             stage1(d);
             d.SetPixelShader(softlight);
         },
         {2, 1, 8, 7},
         9,
         9,
         true,
         true,
         0,
         1},
        {"mask texels beyond the mask", stage1, {0, 0, 6, 5}, 3, 4, false, true, 4, 0},
        {"mask texels beyond the mask, clipped away",
         [&](Device& d)
         {
             stage1(d);
             // Mask columns 4 to 9 run past the 8-wide mask. The scissor keeps only pixels 3 to 6,
             // which read mask columns 4 to 7, so the blit is taken.
             d.SetRenderState(RS_SCISSORTESTENABLE, 1);
             d.SetScissorRect({0, 0, 7, 16});
         },
         {0, 0, 6, 5},
         3,
         4,
         true,
         true,
         4,
         0},
        {"mask, one coordinate pair",
         [&](Device& d)
         {
             stage1(d);
             // Back to one coordinate pair, which leaves stage 1 no coordinates to read the mask
             // with.
             d.SetFVF(0x142);
         },
         {0, 0, 6, 5},
         3,
         4,
         false,
         true},
        {"mask, stage 1 off",
         [&](Device& d)
         {
             stage1(d);
             // With stage 1 disabled there is no mask to apply, and the masked blit is refused.
             d.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
         },
         {0, 0, 6, 5},
         3,
         4,
         false,
         true},
        {"mask, a program without a row form",
         [&](Device& d)
         {
             stage1(d);
             d.SetPixelShader(&noRowForm);
         },
         {0, 0, 6, 5},
         3,
         4,
         false,
         true},
        {"mask, moved a pixel",
         [&](Device& d)
         {
             stage1(d);
             d.SetTransform(TS_WORLD, moved);
         },
         {0, 0, 6, 5},
         3,
         4,
         false,
         true},
        {"mask, culled",
         [&](Device& d)
         {
             stage1(d);
             d.SetRenderState(RS_CULLMODE, CULL_CCW);
         },
         {0, 0, 6, 5},
         3,
         4,
         false,
         true},
    };
    for (const Case& c : cases)
    {
        // Cases without their own image draw the premultiplied `texture`.
        const TexturePtr& image = c.image != nullptr ? *c.image : texture;
        // Two devices with identical state: blit takes the short cut and quad draws the reference.
        DrawingDevice blit, quad;
        start(blit, image);
        start(quad, image);
        if (c.state)
        {
            c.state(*blit.device);
            c.state(*quad.device);
        }
        // Masked cases map source pixel (left, top) to mask texel (maskX, maskY). Across the
        // corner, x = -3 and maskX = -2 put mask column 1 on pixel 0.
        const bool taken = c.masked
                               ? blit.device->BlitUnscaledMasked(*image, c.source, c.x, c.y, c.maskX, c.maskY)
                               : blit.device->BlitUnscaled(*image, c.source, c.x, c.y);
        ASSERT_EQ(taken, c.taken) << c.what;
        if (c.taken)
        {
            // The quad the short cut stands for: corners half a pixel before the whole positions.
            const float x0 = float(c.x) - 0.5f, y0 = float(c.y) - 0.5f;
            const float x1 = x0 + float(c.source.right - c.source.left),
                        y1 = y0 + float(c.source.bottom - c.source.top);
            // Texture coordinates divide by 8, the size of both images.
            const float s0 = float(c.source.left) / 8, t0 = float(c.source.top) / 8,
                        s1 = float(c.source.right) / 8, t1 = float(c.source.bottom) / 8;
            // Mask coordinates run from (maskX, maskY) over the same width and height. For
            // example, maskX 1 with width 6 gives 0.125 to 0.875.
            const float m0 = float(c.maskX) / 8, n0 = float(c.maskY) / 8,
                        m1 = float(c.maskX + c.source.right - c.source.left) / 8,
                        n1 = float(c.maskY + c.source.bottom - c.source.top) / 8;
            const TexturedVertex v[4] = {{x0, y0, 0, 0xFFFFFFFFu, s0, t0, m0, n0},
                                         {x0, y1, 0, 0xFFFFFFFFu, s0, t1, m0, n1},
                                         {x1, y0, 0, 0xFFFFFFFFu, s1, t0, m1, n0},
                                         {x1, y1, 0, 0xFFFFFFFFu, s1, t1, m1, n1}};
            // The reference quad is drawn only when the blit is taken. Otherwise the blit target
            // is compared with the background.
            ASSERT_EQ(quad.device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]), D3D_OK);
        }
        int changed = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                ASSERT_EQ(blit.target->Row32(y)[x], c.taken ? quad.target->Row32(y)[x] : background)
                    << c.what << " " << x << "," << y;
                changed += blit.target->Row32(y)[x] != background;
            }
        // Whether the placed image overlaps the 16 x 16 target at all. The case at 60000 is taken
        // but lies off the target.
        const bool onTarget = c.x < kSize && c.y < kSize && c.x + (c.source.right - c.source.left) > 0 &&
                              c.y + (c.source.bottom - c.source.top) > 0;
        // Drawn pixels must appear exactly when the blit is taken and on target, so a case can't
        // pass with both devices drawing nothing.
        EXPECT_EQ(changed > 0, c.taken && onTarget) << c.what;
    }
}
