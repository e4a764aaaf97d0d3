// The built-in composite programs against the compositing formulas, and the directive line.
#include "platform/ShaderPrograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace platform;

TEST(ShaderProgramsTest, DirectiveNamesTheProgram)
{
    struct Case
    {
        const char* source;
        const char* name;
    };
    // The cases cover several placements of the directive. A directive on the first line counts.
    // So does one on a later line with extra spaces, where a trailing word is ignored and only the
    // first word after the tag is the name. One that follows code on the same line names nothing,
    // and so does an empty source.
    const Case cases[] = {
        {"// @program overlay\nfloat4 PS() : COLOR {}", "overlay"},
        {"sampler s;\n   //   @program   softlight  extra\n", "softlight"},
        {"float4 PS() : COLOR {} // @program multiply", ""}, // only a line of its own counts
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramDirective(c.source), c.name) << c.source;
    std::string error;
    // Compiling a pixel stage resolves the directive to the very entry FindBuiltinProgram returns,
    // so the two pointers compare equal.
    EXPECT_EQ(CompileProgram("// @program overlay", "PS", &error), FindBuiltinProgram("overlay"));
    // Asked for as a vertex stage, the same source yields null and an error text, because overlay
    // has no vertex stage.
    EXPECT_EQ(CompileProgram("// @program overlay", "VS", &error), nullptr);
    EXPECT_NE(error.find("no vertex stage"), std::string::npos);
    // A directive naming no built-in program fails, and the error quotes the name.
    EXPECT_EQ(CompileProgram("// @program sepia", "PS", &error), nullptr);
    EXPECT_NE(error.find("unknown program 'sepia'"), std::string::npos);
}

TEST(ShaderProgramsTest, CompositesFollowTheFormulaWithinOne)
{
    // out = (1 - as) Cb + as B(Cb, Cs), out.a = ab, over opaque backdrops; Cs unpremultiplied.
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
             // Soft light's D(b) is the cubic ((16b - 12)b + 4)b up to b = 0.25 and the square
             // root above that.
             const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
             return b + (2 * s - 1) * (d - b);
         }},
    };
    std::mt19937 rng(3);
    for (const Program& p : programs)
    {
        const BuiltinProgram* program = FindBuiltinProgram(p.name);
        ASSERT_NE(program, nullptr);
        for (int i = 0; i < 20000; ++i)
        {
            // Channels are drawn from 0 to as, so the source is premultiplied and no channel
            // exceeds its alpha.
            const uint32_t as = rng() % 256;
            uint32_t source = as << 24;
            for (int shift = 0; shift < 24; shift += 8)
                source |= (rng() % (as + 1)) << shift;
            // Backdrops are always opaque, so the output alpha must stay 255.
            const uint32_t backdrop = 0xFF000000u | (rng() & 0xFFFFFF);
            const uint32_t out = program->pixel(source, backdrop, nullptr);
            ASSERT_EQ(out >> 24, 255u);
            for (int shift = 0; shift < 24; shift += 8)
            {
                const double a = as / 255.0, cb = ((backdrop >> shift) & 255) / 255.0;
                // Dividing by as unpremultiplies the channel: as = 128 with a channel of 64 gives
                // cs = 0.5. A zero alpha gives 0 instead of a division by zero.
                const double cs = as == 0 ? 0 : ((source >> shift) & 255) / double(as);
                // For multiply with a = 0.5, cb = 0.4 and cs = 0.5 this is 255 * (0.2 + 0.5 * 0.2)
                // = 76.5, and the program's byte must lie within one of it.
                const double want = 255 * ((1 - a) * cb + a * p.blend(cb, cs));
                ASSERT_NEAR(double((out >> shift) & 255), want, 1.0)
                    << p.name << std::hex << " s " << source << " b " << backdrop;
            }
        }
    }
}
