// The pixel arithmetic and the vectorised row loops against their scalar rules.
#include "platform/raster/PixelOps.h"
#include "platform/raster/RowLoops.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

using namespace platform;

// Checks all 65,536 byte pairs against exact division rounded by std::lround. No pair lands on a
// half, because that would need the even 2*a*b to equal 255 times an odd number. So 1*127 must
// give 0 (0.498) and 1*128 must give 1 (0.502).
TEST(PixelOpsTest, ProductIsRoundedDivisionBy255)
{
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; ++b)
            ASSERT_EQ(Mul255(a, b), static_cast<uint32_t>(std::lround(a * b / 255.0))) << a << "*" << b;
}

TEST(PixelOpsTest, RowLoopsMatchTheScalarRules)
{
    std::mt19937 rng(7);
    // The kind is rng() % 8: 0 gives zero, 1 gives opaque with random channels, 2 gives random
    // channels under a random alpha, and 3 to 7 keep each channel in 0..a. For a = 0 each modulo
    // yields 0.
    auto pixel = [&]() -> uint32_t
    {
        // Mostly premultiplied, with runs of opaque and transparent pixels and some invalid ones.
        const uint32_t kind = rng() % 8;
        if (kind == 0)
            return 0u;
        if (kind == 1)
            return 0xFF000000u | (rng() & 0xFFFFFF);
        const uint32_t a = rng() & 255;
        if (kind == 2)
            return (a << 24) | (rng() & 0xFFFFFF); // channels above alpha: sums saturate
        return (a << 24) | uint32_t((rng() % (a + 1)) << 16) | uint32_t((rng() % (a + 1)) << 8) |
               uint32_t(rng() % (a + 1));
    };
    // Lengths cover the empty row and counts below, at and past 4, 8 and 16, so both the block
    // part and the leftover tail of each loop run.
    for (int32_t n : {0, 1, 3, 4, 7, 8, 15, 16, 33, 257})
        for (int round = 0; round < 20; ++round)
        {
            std::vector<uint32_t> src(n), dst(n);
            for (auto& p : src)
                p = pixel();
            for (auto& p : dst)
                p = pixel();
            const uint32_t color = (round % 3 == 0) ? 0xFFFFFFFFu : rng();
            // Solid over takes its colour from the generator through src[0]. For n = 0 that colour
            // is never read.
            const uint32_t solid = src.empty() ? color : src[0];

            // Each row loop beside its rule applied pixel by pixel.
            struct Loop
            {
                const char* name;
                void (*fast)(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t color);
                uint32_t (*rule)(uint32_t src, uint32_t dst, uint32_t color);
            };
            // Adapters give each loop one signature, dropping the source or colour it does not
            // take. Multiply is checked as ModulateARGB with the destination first.
            const Loop loops[] = {
                {"over", [](uint32_t* d, const uint32_t* s, int32_t k, uint32_t) { OverRow(d, s, k); },
                 [](uint32_t s, uint32_t d, uint32_t) { return OverPixel(s, d); }},
                {"modulated over", OverRowModulated,
                 [](uint32_t s, uint32_t d, uint32_t c) { return OverPixel(ModulateARGB(s, c), d); }},
                {"solid over",
                 [](uint32_t* d, const uint32_t*, int32_t k, uint32_t c) { OverRowSolid(d, k, c); },
                 [](uint32_t, uint32_t d, uint32_t c) { return OverPixel(c, d); }},
                {"modulate",
                 [](uint32_t* d, const uint32_t*, int32_t k, uint32_t c) { ModulateRow(d, k, c); },
                 [](uint32_t, uint32_t d, uint32_t c) { return ModulateARGB(d, c); }},
                {"multiply",
                 [](uint32_t* d, const uint32_t* s, int32_t k, uint32_t) { MultiplyRow(d, s, k); },
                 [](uint32_t s, uint32_t d, uint32_t) { return ModulateARGB(d, s); }},
            };
            for (const Loop& loop : loops)
            {
                // The solid entry is recognised by its function pointer.
                const uint32_t c = loop.fast == loops[2].fast ? solid : color;
                // Expected comes from the scalar rule applied to the untouched dst. Each level
                // then restarts from its own copy of dst, so one level's output cannot mask
                // another's.
                std::vector<uint32_t> expected = dst;
                for (int32_t i = 0; i < n; ++i)
                    expected[i] = loop.rule(src[i], dst[i], c);
                ForEachSimdLevel(
                    [&]
                    {
                        std::vector<uint32_t> actual = dst;
                        loop.fast(actual.data(), src.data(), n, c);
                        ASSERT_EQ(actual, expected) << loop.name << " " << n;
                    });
            }

            BlendState over;
            over.enable = true;
            over.src = BLEND_ONE;
            over.dst = BLEND_INVSRCALPHA;
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(BlendPixel(over, src[i], dst[i]), OverPixel(src[i], dst[i]));
        }
}

TEST(PixelOpsTest, RowsOfARectangleMatchOverPixelByPixel)
{
    // "over" of a rectangle in one call, the source and destination rows at their own pitches:
    // every pixel inside by the rule, every pixel beside the rows untouched.
    std::mt19937 rng(8);
    for (const auto& [w, rows] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{16, 16}, std::pair{37, 5}})
    {
        // Pitches differ from w and from each other, so each row must advance by its own pitch.
        // The random words past w in each destination row must survive, because expected starts as
        // a copy of dst. For w = 7, destination row 1 starts at index 18 and source row 1 at index
        // 10.
        const int32_t srcPitch = w + 3, dstPitch = w + 11;
        std::vector<uint32_t> src(size_t(srcPitch) * rows), dst(size_t(dstPitch) * rows);
        for (uint32_t& p : src)
        {
            const uint32_t a = rng() % 3 == 0 ? 0 : (rng() % 2 ? 255 : rng() & 255);
            p = (a << 24) | ((rng() % (a + 1)) << 16) | ((rng() % (a + 1)) << 8) | (rng() % (a + 1));
        }
        for (uint32_t& p : dst)
            p = rng();
        std::vector<uint32_t> expected = dst;
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < w; ++x)
                expected[size_t(y) * dstPitch + x] =
                    OverPixel(src[size_t(y) * srcPitch + x], dst[size_t(y) * dstPitch + x]);
        ForEachSimdLevel(
            [&]
            {
                std::vector<uint32_t> actual = dst;
                ActiveRowLoops().overRows(actual.data(), dstPitch, src.data(), srcPitch, w, rows);
                ASSERT_EQ(actual, expected) << w << "x" << rows;
            });
    }
}

TEST(PixelOpsTest, CopyRowCopiesApartAndOverlapping)
{
    // Rows short and long, apart and overlapping either way inside one buffer: each as memmove
    // copies it, nothing beside the row touched.
    struct Case
    {
        int32_t n, from, to;
    };
    // The cases include overlap with the destination ahead of and behind the source, a copy onto
    // itself, and 129 pixels copied from 7 to 136, where the two ranges just touch.
    for (const Case c :
         {Case{0, 0, 300}, Case{5, 0, 300}, Case{63, 3, 200}, Case{64, 0, 300}, Case{77, 301, 0},
          Case{200, 0, 50}, Case{200, 50, 0}, Case{200, 10, 10}, Case{129, 7, 136}})
    {
        std::vector<uint32_t> buffer(600);
        // The multiplier is odd, so the 600 words all differ and any word moved from the wrong
        // place shows up.
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = uint32_t(i * 2654435761u);
        std::vector<uint32_t> expected = buffer;
        std::memmove(expected.data() + c.to, expected.data() + c.from, size_t(c.n) * 4);
        CopyRow(buffer.data() + c.to, buffer.data() + c.from, c.n);
        EXPECT_EQ(buffer, expected) << c.n << " from " << c.from << " to " << c.to;
    }
}

TEST(PixelOpsTest, BlendFactorsAndOperations)
{
    struct Case
    {
        uint32_t op, src, dst;
        bool separate;
        uint32_t s, d, expected;
    };
    // Worked values: additive 0x80 + 0x80 = 0x100 is held at 0xFF, and reverse subtract takes dst
    // minus src, 0xFF - 0x40 = 0xBF. With source alpha 128, red 0xFF weighs to 128 and blue 0xFF
    // keeps 127 under inverse weight 127. Alpha is 64 + 127 = 0xBF, or 128 + 127 = 0xFF when
    // separate.
    const Case cases[] = {
        {BLENDOP_ADD, BLEND_ONE, BLEND_ONE, false, 0x80C08040u, 0x80808080u,
         0xFFFFFFC0u}, // additive saturates
        {BLENDOP_REVSUBTRACT, BLEND_ONE, BLEND_ONE, false, 0x40108040u, 0xFF808080u,
         0xBF700040u}, // subtractive clamps at 0
        {BLENDOP_ADD, BLEND_SRCALPHA, BLEND_INVSRCALPHA, false, 0x80FF0000u, 0xFF0000FFu, 0xBF80007Fu},
        // straight alpha: colour by source alpha, alpha by one / inverse source alpha
        {BLENDOP_ADD, BLEND_SRCALPHA, BLEND_INVSRCALPHA, true, 0x80FF0000u, 0xFF0000FFu, 0xFF80007Fu},
    };
    for (const Case& c : cases)
    {
        BlendState b;
        b.enable = true;
        b.op = c.op;
        b.src = c.src;
        b.dst = c.dst;
        b.separateAlpha = c.separate;
        // Only the separate case reads these alpha factors, as the differing alphas of the last
        // two expected results show.
        b.srcAlpha = BLEND_ONE;
        b.dstAlpha = BLEND_INVSRCALPHA;
        EXPECT_EQ(BlendPixel(b, c.s, c.d), c.expected) << std::hex << c.s << " " << c.d;
    }
}
