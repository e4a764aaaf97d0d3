// Spans of bilinear samples against one sample at a time, at every instruction-set level.
#include "platform/raster/TextureSampling.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace platform;

TEST(TextureSamplingTest, SpansMatchOneSampleAtATime)
{
    std::mt19937 rng(3);
    struct Size
    {
        int32_t w, h;
        Format format;
    };
    // Single texels and single rows (no interior at all), small and wider textures, and an
    // opaque format (alpha forced on every texel).
    const Size sizes[] = {{1, 1, FMT_A8R8G8B8}, {1, 7, FMT_A8R8G8B8},  {9, 1, FMT_A8R8G8B8},
                          {2, 2, FMT_A8R8G8B8}, {13, 9, FMT_A8R8G8B8}, {64, 40, FMT_A8R8G8B8},
                          {13, 9, FMT_X8R8G8B8}};
    for (const Size& size : sizes)
    {
        Surface tex(size.w, size.h, size.format, POOL_MANAGED, 0);
        for (int32_t y = 0; y < size.h; ++y)
            for (int32_t x = 0; x < size.w; ++x)
                tex.Row32(y)[x] = rng() % 4 == 0 ? 0u : static_cast<uint32_t>(rng());
        for (int round = 0; round < 300; ++round)
        {
            // Starts inside and outside the texture; steps from none through fractions of a
            // texel to several texels, either way; 16 bits below 1/256 texel.
            auto coordinate = [&](int32_t extent)
            { return (int64_t(rng() % (extent * 3 * 256)) - extent * 256) * 65536 + int64_t(rng() % 65536); };
            auto step = [&]
            {
                const int64_t scales[] = {0, 1 << 12, 1 << 20, 1 << 24, 1 << 26};
                return (int64_t(rng() % 2001) - 1000) * scales[rng() % 5] / 1000;
            };
            const TexelLine line{coordinate(size.w), coordinate(size.h), step(), step()};
            const int32_t n = static_cast<int32_t>(rng() % 70);

            std::vector<uint32_t> expected(n);
            SampleSpanScalar(tex, line, n, expected.data());
            int32_t first = 0, last = 0;
            InteriorSamples(line, n, size.w, size.h, &first, &last);
            for (int32_t i = 0; i < n; ++i)
            {
                const int64_t jx = (line.u + line.du * i + 32768) >> 24,
                              jy = (line.v + line.dv * i + 32768) >> 24;
                const bool inside = jx >= 0 && jy >= 0 && jx < size.w - 1 && jy < size.h - 1;
                ASSERT_EQ(inside, i >= first && i < last) << "sample " << i << " of " << n;
            }
            ForEachSimdLevel(
                [&]
                {
                    std::vector<uint32_t> actual(n);
                    SampleSpan(tex, line, n, actual.data());
                    ASSERT_EQ(actual, expected) << size.w << "x" << size.h << " round " << round;
                });
        }
    }
}
