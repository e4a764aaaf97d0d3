// The built-in composite programs against the compositing formulas, and the directive line.
#include "platform/device/ShaderPrograms.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace platform;

TEST(ShaderProgramsTest, DirectiveNamesTheProgram)
{
    struct Case
    {
        const char* source;
        const char* name;
    };
    const Case cases[] = {
        {"// @program overlay\nfloat4 PS() : COLOR {}", "overlay"},
        {"sampler s;\n   //   @program   softlight  extra\n", "softlight"},
        {"float4 PS() : COLOR {} // @program multiply", ""}, // only a line of its own counts
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramDirective(c.source), c.name) << c.source;
    std::string error;
    EXPECT_EQ(CompileProgram("// @program overlay", "PS", &error), FindBuiltinProgram("overlay"));
    EXPECT_EQ(CompileProgram("// @program overlay", "VS", &error), nullptr);
    EXPECT_NE(error.find("no vertex stage"), std::string::npos);
    EXPECT_EQ(CompileProgram("// @program sepia", "PS", &error), nullptr);
    EXPECT_NE(error.find("unknown program 'sepia'"), std::string::npos);
}

TEST(ShaderProgramsTest, CompositesFollowTheFormulaWithinOne)
{
    // On premultiplied colours: out = (1 - ab) Cs + (1 - as) Cb + as ab B(cb, cs),
    // out.a = as + ab (1 - as); cs, cb the colours without their alpha. Backdrops of every alpha,
    // a transparent one included (there the source shows as it is).
    struct Program
    {
        const char* name;
        double (*blend)(double, double);
    };
    const Program programs[] = {
        {"multiply", [](double b, double s) { return b * s; }},
        {"overlay", [](double b, double s) { return b <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); }},
        {"softlight",
         [](double b, double s)
         {
             if (s <= 0.5)
                 return b - (1 - 2 * s) * b * (1 - b);
             const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
             return b + (2 * s - 1) * (d - b);
         }},
    };
    auto premultiplied = [](std::mt19937& rng, uint32_t a)
    {
        uint32_t p = a << 24;
        for (int shift = 0; shift < 24; shift += 8)
            p |= (rng() % (a + 1)) << shift;
        return p;
    };
    std::mt19937 rng(3);
    for (const Program& p : programs)
    {
        const BuiltinProgram* program = FindBuiltinProgram(p.name);
        ASSERT_NE(program, nullptr);
        // An opaque grey square over nothing stays the grey square.
        EXPECT_EQ(program->pixel(0xFF808080u, 0, nullptr), 0xFF808080u) << p.name;
        for (int i = 0; i < 20000; ++i)
        {
            const uint32_t as = rng() % 256;
            const uint32_t ab = i % 4 == 0 ? 255 : (i % 4 == 1 ? 0 : rng() % 256);
            const uint32_t source = premultiplied(rng, as), backdrop = premultiplied(rng, ab);
            const uint32_t out = program->pixel(source, backdrop, nullptr);
            const double sA = as / 255.0, bA = ab / 255.0;
            ASSERT_NEAR(double(out >> 24), 255 * (sA + bA * (1 - sA)), 0.5)
                << p.name << std::hex << " s " << source << " b " << backdrop;
            for (int shift = 0; shift < 24; shift += 8)
            {
                const double sC = ((source >> shift) & 255) / 255.0, bC = ((backdrop >> shift) & 255) / 255.0;
                const double cs = as == 0 ? 0 : std::min(1.0, sC / sA),
                             cb = ab == 0 ? 0 : std::min(1.0, bC / bA);
                const double want = 255 * ((1 - bA) * sC + (1 - sA) * bC + sA * bA * p.blend(cb, cs));
                ASSERT_NEAR(double((out >> shift) & 255), want, 1.0)
                    << p.name << std::hex << " s " << source << " b " << backdrop;
            }
        }
    }
}

namespace
{
// Over an opaque backdrop a channel's composite depends on the source channel (clamped to alpha),
// the source alpha and the backdrop channel alone: every such triple, three channels a pixel,
// through the program's row loop at every level against its pixel stage.
void ExpectEveryOpaqueBackdropTripleMatches(const char* name)
{
    std::vector<uint32_t> source, backdrop;
    // Each channel sees every third backdrop byte, and for opaque sources (which the loops may
    // take without a near-half test) every one: every (Cs, Cb) pair in every channel.
    for (uint32_t sa = 0; sa < 256; ++sa)
        for (uint32_t sc = 0; sc <= sa; ++sc)
            for (uint32_t bc = 0; bc < 256; bc += sa == 255 ? 1 : 3)
            {
                source.push_back(sa << 24 | sc << 16 | sc << 8 | sc);
                backdrop.push_back(0xFF000000u | bc << 16 | ((bc + 1) & 255) << 8 | ((bc + 2) & 255));
            }
    // Channels above alpha count as alpha.
    source.push_back(0x80FF90A0u);
    backdrop.push_back(0xFF102030u);
    const BuiltinProgram* program = FindBuiltinProgram(name);
    ASSERT_NE(program, nullptr);
    std::vector<uint32_t> expected(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        expected[i] = program->pixel(source[i], backdrop[i], nullptr);
    ForEachSimdLevel(
        [&]
        {
            std::vector<uint32_t> out = backdrop;
            program->pixelRows(out.data(), 0, source.data(), 0, out.data(), 0,
                               static_cast<int32_t>(out.size()), 1, nullptr);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], expected[i])
                    << name << std::hex << " s " << source[i] << " b " << backdrop[i];
        });
}
} // namespace

TEST(ShaderProgramsTest, SoftLightOverOpaqueBackdropsMatchesThePixelProgramForEveryByte)
{
    // The vector loops use a shorter formula and must round exactly as the scalar rules do, ties
    // included.
    ExpectEveryOpaqueBackdropTripleMatches("softlight");
}

TEST(ShaderProgramsTest, MultiplyAndOverlayOverOpaqueBackdropsMatchThePixelProgramsForEveryByte)
{
    // The vector loops take one product of bytes a channel there and divide it by 255 their own
    // way: every product there is.
    for (const char* name : {"multiply", "overlay"})
        ExpectEveryOpaqueBackdropTripleMatches(name);
}

TEST(ShaderProgramsTest, AnImagesRowsInOneCallMatchThePixelProgramsAtEveryInstructionSet)
{
    // A translucent image with clear and opaque runs over part of a wider opaque backdrop, in place
    // as the rasterizer draws it: every row composited, the pixels beside the rows untouched.
    constexpr int32_t kWidth = 37, kRows = 5, kSourcePitch = 41, kBackdropPitch = 53;
    std::mt19937 rng(11);
    std::vector<uint32_t> source(kSourcePitch * kRows), backdrop(kBackdropPitch * kRows);
    for (size_t i = 0; i < source.size(); ++i)
    {
        const uint32_t a = i % 11 < 3 ? 0 : i % 11 < 7 ? 255 : rng() & 255;
        source[i] = a << 24 | (rng() % (a + 1)) << 16 | (rng() % (a + 1)) << 8 | rng() % (a + 1);
    }
    for (uint32_t& b : backdrop)
        b = 0xFF000000u | (rng() & 0xFFFFFF);
    for (const char* name : {"multiply", "overlay", "softlight"})
    {
        const BuiltinProgram* program = FindBuiltinProgram(name);
        ASSERT_NE(program, nullptr);
        std::vector<uint32_t> expected = backdrop;
        for (int32_t y = 0; y < kRows; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                expected[y * kBackdropPitch + x] =
                    program->pixel(source[y * kSourcePitch + x], backdrop[y * kBackdropPitch + x], nullptr);
        ForEachSimdLevel(
            [&]
            {
                std::vector<uint32_t> out = backdrop;
                program->pixelRows(out.data(), kBackdropPitch, source.data(), kSourcePitch, out.data(),
                                   kBackdropPitch, kWidth, kRows, nullptr);
                ASSERT_EQ(out, expected) << name;
            });
    }
}

TEST(ShaderProgramsTest, RowsMatchThePixelProgramsAtEveryInstructionSet)
{
    // Random pixels, premultiplied or not (channels above alpha), with transparent and opaque
    // runs, through each program's row loop against its pixel stage; rows of every remainder,
    // mixed, over opaque backdrops, and opaque over opaque; written in place over the source or
    // the backdrop.
    std::mt19937 rng(9);
    auto pixel = [&]() -> uint32_t
    {
        switch (rng() % 6)
        {
        case 0:
            return 0;
        case 1:
            return 0xFF000000u | (rng() & 0xFFFFFF);
        case 2:
            return static_cast<uint32_t>(rng());
        default:
        {
            const uint32_t a = rng() & 255;
            return (a << 24) | ((rng() % (a + 1)) << 16) | ((rng() % (a + 1)) << 8) | (rng() % (a + 1));
        }
        }
    };
    for (const char* name : {"multiply", "overlay", "softlight"})
    {
        const BuiltinProgram* program = FindBuiltinProgram(name);
        ASSERT_NE(program, nullptr);
        ASSERT_NE(program->pixelRows, nullptr);
        for (int opaque : {0, 1, 2}) // 1: opaque backdrops, 2: and opaque sources
            for (int32_t n : {0, 1, 3, 4, 5, 8, 13, 64, 301})
            {
                std::vector<uint32_t> source(n), backdrop(n), expected(n);
                for (int32_t i = 0; i < n; ++i)
                {
                    source[i] = opaque == 2 ? 0xFF000000u | pixel() : pixel();
                    backdrop[i] = opaque >= 1 ? 0xFF000000u | pixel() : pixel();
                    expected[i] = program->pixel(source[i], backdrop[i], nullptr);
                }
                ForEachSimdLevel(
                    [&]
                    {
                        std::vector<uint32_t> out = source; // in place, as the rasterizer runs it
                        program->pixelRows(out.data(), 0, out.data(), 0, backdrop.data(), 0, n, 1, nullptr);
                        ASSERT_EQ(out, expected) << name << " " << n;
                        out = backdrop; // in place on the backdrop: a draw reading its own target
                        program->pixelRows(out.data(), 0, source.data(), 0, out.data(), 0, n, 1, nullptr);
                        ASSERT_EQ(out, expected) << name << " " << n << " over the backdrop";
                    });
            }
    }
}
