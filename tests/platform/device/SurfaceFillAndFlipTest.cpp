// A fill of a whole surface waits until the pixels are reached, and a plain image draw that covers
// the surface with opaque texels makes it needless; the result is always the pixels an immediate
// fill would have given. Presentation flips the back and front buffers and makes the presented
// frame's pixels only when they are asked for.
#include "platform/device/SoftwareDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

namespace
{
constexpr int kSize = 8;
constexpr uint32_t kFill = 0x80402010u;

std::unique_ptr<Device> MakeDevice()
{
    PresentParameters p;
    p.backBufferWidth = kSize;
    p.backBufferHeight = kSize;
    return std::make_unique<Device>(DeviceCaps{}, p);
}

// An image whose texels all have alpha `alpha` (premultiplied).
TexturePtr MakeImage(uint32_t alpha)
{
    auto texture = std::make_shared<Texture>(kSize, kSize, FMT_A8R8G8B8, POOL_MANAGED, 0u);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            texture->Level0().Row32(y)[x] =
                alpha << 24 | uint32_t(x * alpha / 8) << 16 | uint32_t(y * alpha / 8);
    return texture;
}

// An image drawn at (x, y).
struct Draw
{
    const Texture* image;
    int32_t x, y;
};

// A target of the device, filled with kFill either at once (a clear) or by ColorFill (which waits),
// then images drawn through the short cut with premultiplied "over".
SurfacePtr FillThenDraw(Device& device, bool waitingFill, const std::vector<Draw>& draws)
{
    SurfacePtr target;
    EXPECT_EQ(device.CreateRenderTarget(kSize, kSize, FMT_A8R8G8B8, &target), D3D_OK);
    EXPECT_EQ(device.SetRenderTarget(0, target), D3D_OK);
    D3DMatrix projection; // pixel units to clip space
    projection.m[0][0] = 2.0f / kSize;
    projection.m[1][1] = -2.0f / kSize;
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    device.SetTransform(TS_PROJECTION, projection);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    if (waitingFill)
    {
        EXPECT_EQ(device.ColorFill(target.get(), nullptr, kFill), D3D_OK);
        EXPECT_TRUE(target->HasPendingContents());
    }
    else
        device.Clear(0, nullptr, CLEAR_TARGET, kFill);
    device.BeginScene();
    for (const Draw& draw : draws)
        EXPECT_TRUE(device.BlitUnscaled(*draw.image, D3DRect{0, 0, kSize, kSize}, draw.x, draw.y));
    device.EndScene();
    return target;
}
} // namespace

TEST(SurfaceFill, AWaitingFillGivesThePixelsOfAnImmediateOneUnderEveryDraw)
{
    const TexturePtr opaqueImage = MakeImage(255), translucentImage = MakeImage(128);
    const Texture* opaque = opaqueImage.get();
    const Texture* translucent = translucentImage.get();
    struct Case
    {
        const char* what;
        std::vector<Draw> draws;
        // Whether part of the fill is still due after the draws: a draw over a part makes the fill
        // only in the box around what has been reached.
        bool partlyDue;
    };
    const Case cases[] = {
        {"opaque, covering the target", {{opaque, 0, 0}}, false},
        {"opaque, a column left", {{opaque, 1, 0}}, true},
        {"opaque, a row left", {{opaque, 0, -1}}, true},
        {"translucent, covering the target", {{translucent, 0, 0}}, false},
        {"translucent, one corner", {{translucent, 6, 6}}, true},
        {"translucent, two corners apart", {{translucent, -6, -6}, {translucent, 5, -6}}, true},
        {"translucent, two corners across", {{translucent, -6, -6}, {translucent, 6, 6}}, false},
        {"translucent in a corner, then opaque over all", {{translucent, 6, 6}, {opaque, 0, 0}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto waiting = MakeDevice(), immediate = MakeDevice();
        const SurfacePtr drawn = FillThenDraw(*waiting, true, c.draws);
        const SurfacePtr expected = FillThenDraw(*immediate, false, c.draws);
        EXPECT_EQ(drawn->HasPendingContents(), c.partlyDue);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                ASSERT_EQ(drawn->Row32(y)[x], expected->Row32(y)[x]) << x << "," << y;
    }
}

TEST(SurfaceFill, ReadingLockingOrSwappingTakesTheFillAlong)
{
    auto device = MakeDevice();
    SurfacePtr a, b;
    ASSERT_EQ(device->CreateRenderTarget(kSize, kSize, FMT_A8R8G8B8, &a), D3D_OK);
    ASSERT_EQ(device->CreateRenderTarget(kSize, kSize, FMT_A8R8G8B8, &b), D3D_OK);
    // A new surface's zeros wait too.
    EXPECT_TRUE(a->HasPendingContents());

    // A part of the surface is filled at once.
    const D3DRect part{0, 0, 2, 2};
    ASSERT_EQ(device->ColorFill(a.get(), &part, kFill), D3D_OK);
    EXPECT_FALSE(a->HasPendingContents());
    EXPECT_EQ(a->Row32(1)[1], kFill);
    EXPECT_EQ(a->Row32(2)[2], 0u);

    ASSERT_EQ(device->ColorFill(a.get(), nullptr, kFill), D3D_OK);
    const Surface& readOnly = *a;
    EXPECT_EQ(readOnly.Row32(kSize - 1)[kSize - 1], kFill);
    EXPECT_FALSE(a->HasPendingContents());

    ASSERT_EQ(device->ColorFill(a.get(), nullptr, 0x11111111u), D3D_OK);
    LockedRect locked;
    ASSERT_EQ(a->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(static_cast<const uint32_t*>(locked.bits)[3], 0x11111111u);
    // While locked a fill is made at once: the holder of the pointer may write after it.
    ASSERT_EQ(device->ColorFill(a.get(), nullptr, 0x22222222u), D3D_OK);
    EXPECT_FALSE(a->HasPendingContents());
    EXPECT_EQ(static_cast<const uint32_t*>(locked.bits)[3], 0x22222222u);
    a->UnlockRect();

    ASSERT_EQ(device->ColorFill(a.get(), nullptr, kFill), D3D_OK);
    a->SwapPixels(*b);
    EXPECT_TRUE(a->HasPendingContents());
    EXPECT_EQ(a->Row32(0)[0], 0u);
    EXPECT_FALSE(a->HasPendingContents());
    EXPECT_TRUE(b->HasPendingContents());
    EXPECT_EQ(b->Row32(5)[6], kFill);
}

TEST(SurfaceFill, OpacityIsFoundOnceAndForgottenWhenThePixelsAreWritten)
{
    const TexturePtr image = MakeImage(255);
    const Surface& pixels = image->Level0();
    EXPECT_TRUE(pixels.IsOpaque());
    image->Level0().Row32(3)[4] = 0x7F000000u;
    EXPECT_FALSE(pixels.IsOpaque());
    image->Level0().Row32(3)[4] = 0xFF000000u;
    EXPECT_TRUE(pixels.IsOpaque());

    // A render target changes too often for the answer to be kept: never taken as opaque.
    auto device = MakeDevice();
    SurfacePtr target;
    ASSERT_EQ(device->CreateRenderTarget(kSize, kSize, FMT_A8R8G8B8, &target), D3D_OK);
    device->ColorFill(target.get(), nullptr, 0xFFFFFFFFu);
    EXPECT_FALSE(target->IsOpaque());
}

TEST(Presentation, EachPresentShowsItsFrameOpaqueAndFlipsTheBuffers)
{
    auto device = MakeDevice();
    EXPECT_TRUE(device->PresentedFrame().empty());
    SurfacePtr back;
    ASSERT_EQ(device->GetBackBuffer(0, 0, &back), D3D_OK);
    for (const uint32_t colour : {0x00102030u, 0x7F405060u})
    {
        SCOPED_TRACE(colour);
        device->Clear(0, nullptr, CLEAR_TARGET, colour);
        ASSERT_EQ(device->Present(), D3D_OK);
        const std::vector<uint32_t>& frame = device->PresentedFrame();
        ASSERT_EQ(frame.size(), size_t(kSize * kSize));
        for (const uint32_t pixel : frame)
            ASSERT_EQ(pixel, colour | 0xFF000000u);
        // Drawing the next frame leaves the one presented as it was.
        device->Clear(0, nullptr, CLEAR_TARGET, 0xFFFFFFFFu);
        EXPECT_EQ(device->PresentedFrame()[0], colour | 0xFF000000u);
        EXPECT_EQ(back->Row32(0)[0], 0xFFFFFFFFu);
    }
    EXPECT_EQ(device->PresentCount(), 2u);
}
