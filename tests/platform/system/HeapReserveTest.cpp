#include "platform/system/HeapReserve.h"

#include "platform/device/SoftwareSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

using platform::HeapReserve;

TEST(HeapReserve, TakenOnOneThreadAndTouchedAndReleasedOnAnother)
{
    HeapReserve reserve(2 * HeapReserve::kBlockBytes + 1);
    EXPECT_EQ(reserve.HeldBytes(), 3 * HeapReserve::kBlockBytes);
    std::thread loader([&reserve] { reserve.TouchAndRelease(); });
    loader.join();
    EXPECT_EQ(reserve.HeldBytes(), 0u);

    // One never touched is freed when it goes (the leak check would see it otherwise), and a
    // reserve of nothing holds nothing.
    HeapReserve untouched(HeapReserve::kBlockBytes);
    untouched = HeapReserve(0);
    EXPECT_EQ(untouched.HeldBytes(), 0u);
}

// With freed memory kept for reuse, a screen's new surface takes the very bytes of the one before
// it: the old screen's pixels must not show through a surface made to start cleared.
TEST(HeapReserve, ASurfaceOnReusedMemoryStartsCleared)
{
    platform::KeepFreedHeapMemory();
    struct Case
    {
        const char* name;
        platform::Format format;
        uint32_t usage;
    };
    const Case cases[] = {
        {"32-bit render target", platform::FMT_A8R8G8B8, platform::USAGE_RENDERTARGET},
        {"32-bit texture", platform::FMT_A8R8G8B8, 0},
        {"16-bit texture", platform::FMT_R5G6B5, 0},
    };
    constexpr int32_t kW = 1024, kH = 768;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            platform::Texture old(kW, kH, c.format, platform::POOL_MANAGED, c.usage);
            platform::Surface& level = old.Level0();
            for (int32_t y = 0; y < kH; ++y)
                std::fill_n(level.Bytes() + static_cast<size_t>(y) * level.Pitch(), level.Pitch(),
                            uint8_t{0xA5});
        }
        platform::Texture fresh(kW, kH, c.format, platform::POOL_MANAGED, c.usage);
        const platform::Surface& level = fresh.Level0();
        size_t dirty = 0;
        for (int32_t y = 0; y < kH; ++y)
        {
            const uint8_t* row = level.Bytes() + static_cast<size_t>(y) * level.Pitch();
            for (int32_t x = 0; x < kW * (c.format == platform::FMT_R5G6B5 ? 2 : 4); ++x)
                dirty += row[x] != 0;
        }
        EXPECT_EQ(dirty, 0u);
    }
}
