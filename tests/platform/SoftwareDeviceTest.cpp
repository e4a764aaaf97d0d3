// The device's own rules: clears within the scissor, losses, copies, the call log and programs.
#include "platform/SoftwareDevice.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
// Builds a device with default caps and a back buffer of w by h pixels.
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
    // The scissor keeps columns 0 to 3, its right edge being exclusive. The clear rectangle covers
    // columns 2 to 5 of row 2 only, so it is cut to columns 2 and 3.
    device->SetScissorRect(D3DRect{0, 0, 4, 8});
    const D3DRect r{2, 2, 6, 3};
    device->Clear(1, &r, CLEAR_TARGET, 0xFF112233u);
    // Every other pixel in the row keeps the zero the fresh target starts with.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(target->Row32(2)[x], (x == 2 || x == 3) ? 0xFF112233u : 0u) << x;
    // A new target resets the scissor rectangle to the whole target.
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    // With no rectangles the clear covers the whole target. Pixel (7, 7) lies outside the old
    // scissor, so its new colour shows the scissor was reset.
    device->Clear(0, nullptr, CLEAR_TARGET, 0xFF445566u);
    EXPECT_EQ(target->Row32(7)[7], 0xFF445566u);
}

TEST(SoftwareDeviceTest, LostDeviceFailsScenesButKeepsMemoryReadable)
{
    auto device = MakeDevice(4, 4);
    SurfacePtr target, copy;
    device->CreateRenderTarget(4, 4, FMT_A8R8G8B8, &target);
    device->CreateOffscreenPlainSurface(4, 4, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy);
    // The target is filled before the loss so that the copy taken afterwards has a known colour.
    device->ColorFill(target.get(), nullptr, 0xFF0000FFu);
    device->InjectDeviceLoss();
    EXPECT_EQ(device->BeginScene(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->SetRenderTarget(0, target), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Reading a render target back into system memory still succeeds while the device is lost.
    ASSERT_EQ(device->GetRenderTargetData(target.get(), copy.get()), D3D_OK);
    EXPECT_EQ(copy->Row32(3)[3], 0xFF0000FFu);
}

TEST(SoftwareDeviceTest, CallLogRecordsCallsInOrder)
{
    auto device = MakeDevice(4, 4);
    // Logging is turned on before the calls, so each later call is recorded by name.
    device->EnableCallLog(true);
    device->BeginScene();
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    // Four vertices of six floats each, a 24-byte stride, form a two-triangle strip.
    const float v[4][6] = {{0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}};
    device->SetFVF(0x142);
    device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, 24);
    device->EndScene();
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
    // The call allows three vertices from index 0, so index 7 is out of range and the draw is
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
    // Clip x and y are the position times the scale plus the offset. Because z is 0 and w is 1,
    // the divide by w has no effect.
    clip[0] = position[0] * constants[0] + constants[1];
    clip[1] = position[1] * constants[2] + constants[3];
    clip[2] = 0;
    clip[3] = 1;
}

uint32_t ConstantColor(uint32_t, uint32_t, const float* constants)
{
    uint32_t out = 0;
    // Packs the four constants into bytes, alpha first, with rounding. The values 1, 0.2, 0.4 and
    // 0.6 give 255.5, 51.5, 102.5 and 153.5, truncated to 0xFF336699.
    for (int i = 0; i < 4; ++i)
        out = out << 8 | static_cast<uint32_t>(constants[i] * 255.0f + 0.5f);
    return out;
}
} // namespace

TEST(SoftwareDeviceTest, ProgramsRunWithTheirConstants)
{
    // One program serves both stages, and its two trailing members are left empty.
    const BuiltinProgram program{"test", &ConstantColor, &MapByConstants, {}, {}};
    auto device = MakeDevice(8, 8);
    SurfacePtr target;
    ASSERT_EQ(device->CreateRenderTarget(8, 8, FMT_A8R8G8B8, &target), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    // Culling is off, so the strip's winding order can't drop either triangle.
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    device->SetFVF(0x142);
    ASSERT_EQ(device->SetVertexShader(&program), D3D_OK);
    ASSERT_EQ(device->SetPixelShader(&program), D3D_OK);
    const float argb[4] = {1.0f, 0.2f, 0.4f, 0.6f};
    ASSERT_EQ(device->SetPixelShaderConstantF(0, argb, 1), D3D_OK);
    // Pixel units to clip space, then the same quad two pixels further right.
    const float pixels[4] = {2.0f / 8, -1.0f, -2.0f / 8, 1.0f};
    // An offset of -0.5 instead of -1 moves clip x by 0.5. At 2/8 clip units per pixel, that is
    // two pixels.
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
        // The first constant set draws from column 0 and the shifted set from column 2.
        const int left = constants == pixels ? 0 : 2;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // The 4 x 4 quad covers columns left to left + 3 and rows 0 to 3; every other
                // pixel stays cleared.
                const bool inside = x >= left && x < left + 4 && y < 4;
                EXPECT_EQ(target->Row32(y)[x], inside ? 0xFF336699u : 0u) << x << "," << y;
            }
    }
    // A program without a stage of that kind is refused for it.
    const BuiltinProgram pixelOnly{"pixel only", &ConstantColor, nullptr, {}, {}};
    // pixelOnly has no vertex function, so the device refuses it as a vertex shader.
    EXPECT_EQ(device->SetVertexShader(&pixelOnly), D3DERR_INVALIDCALL);
}
