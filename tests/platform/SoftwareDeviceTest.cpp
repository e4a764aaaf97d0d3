// The device's own rules: clears within the scissor, losses, copies and the call log.
#include "platform/SoftwareDevice.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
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
    device->SetScissorRect(D3DRect{0, 0, 4, 8});
    const D3DRect r{2, 2, 6, 3};
    device->Clear(1, &r, CLEAR_TARGET, 0xFF112233u);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(target->Row32(2)[x], (x == 2 || x == 3) ? 0xFF112233u : 0u) << x;
    // A new target resets the scissor rectangle to the whole target.
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    device->Clear(0, nullptr, CLEAR_TARGET, 0xFF445566u);
    EXPECT_EQ(target->Row32(7)[7], 0xFF445566u);
}

TEST(SoftwareDeviceTest, LostDeviceFailsScenesButKeepsMemoryReadable)
{
    auto device = MakeDevice(4, 4);
    SurfacePtr target, copy;
    device->CreateRenderTarget(4, 4, FMT_A8R8G8B8, &target);
    device->CreateOffscreenPlainSurface(4, 4, FMT_A8R8G8B8, POOL_SYSTEMMEM, &copy);
    device->ColorFill(target.get(), nullptr, 0xFF0000FFu);
    device->InjectDeviceLoss();
    EXPECT_EQ(device->BeginScene(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->SetRenderTarget(0, target), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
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
    const uint16_t bad[3] = {0, 1, 7};
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 3, 1, bad, FMT_INDEX16, v, 24),
              D3DERR_INVALIDCALL);
    device->EndScene();
}
