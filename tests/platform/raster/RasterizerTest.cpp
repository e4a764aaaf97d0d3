// Coverage, sampling and interpolation rules of the rasterizer; the fast paths against the
// generic path.
#include "platform/raster/Rasterizer.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace platform;

namespace
{
// Positions are stored in subpixel units, x * kSubPixel rounded to the nearest integer, and depth
// as its reciprocal, so w = 2 gives invW = 0.5. Texture coordinates and colour pass through
// unchanged.
RasterVertex V(double x, double y, float u = 0, float v = 0, uint32_t color = 0xFFFFFFFFu, double w = 1.0)
{
    RasterVertex r;
    r.x = std::llround(x * kSubPixel);
    r.y = std::llround(y * kSubPixel);
    r.invW = 1.0 / w;
    r.u0 = u;
    r.v0 = v;
    r.color = color;
    return r;
}

// A w x h quad at (x, y) whose texture coordinates map the 24 x 20 texture's texels from (tx, ty)
// one for one onto its pixels.
void PlaceQuad(RasterVertex q[4], double x, double y, int w, int h, int tx, int ty, uint32_t color)
{
    // Pixel centres lie on whole coordinates, so corners half a pixel before x and y make the quad
    // cover pixels x..x+w-1 with each centre on a texel centre. For x = 3, w = 2 and tx = 5, the
    // corners sit at 2.5 and 4.5 and u runs from 5/24 to 7/24. Pixel 3 then samples u = 5.5/24,
    // the middle of texel 5. Corners run top-left, bottom-left, top-right, bottom-right.
    const float u0 = float(tx) / 24, u1 = float(tx + w) / 24, v0 = float(ty) / 20, v1 = float(ty + h) / 20;
    q[0] = V(x - 0.5, y - 0.5, u0, v0, color);
    q[1] = V(x - 0.5, y + h - 0.5, u0, v1, color);
    q[2] = V(x + w - 0.5, y - 0.5, u1, v0, color);
    q[3] = V(x + w - 0.5, y + h - 0.5, u1, v1, color);
}

// A 32 x 32 render target with a state that draws into it over a full clip. Copying a Target also
// copies state.target, which still points at the original's surface.
struct Target
{
    Surface surface{32, 32, FMT_A8R8G8B8, POOL_DEFAULT, USAGE_RENDERTARGET};
    RasterState state;
    Target()
    {
        state.target = &surface;
        state.clip = {0, 0, 32, 32};
    }
    uint32_t At(int x, int y) const { return surface.Row32(y)[x]; }
};

BlendState Additive()
{
    BlendState b;
    b.enable = true;
    b.src = BLEND_ONE;
    b.dst = BLEND_ONE;
    return b;
}
} // namespace

TEST(RasterizerTest, TrianglesAroundAPointCoverEachPixelOnce)
{
    // A fan of triangles around (15.5, 15.5) with edges through pixel centres: the top-left
    // rule gives every pixel of the square to exactly one triangle.
    Target t;
    // Each triangle adds 0x01010101. A pixel drawn twice would read 0x02020202, and a missed one
    // would stay at the target's starting zero.
    t.state.blend = Additive();
    const double cx = 15.5, cy = 15.5;
    const double ring[][2] = {{4, 4}, {16, 4}, {27, 4}, {27, 16}, {27, 27}, {16, 27}, {4, 27}, {4, 16}};
    for (int i = 0; i < 8; ++i)
    {
        // Each pair of consecutive ring points forms a triangle with the centre, and the eight
        // triangles close the square from 4 to 27 on each side.
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % 8];
        DrawTriangle(t.state, V(cx, cy, 0, 0, 0x01010101u), V(a[0], a[1], 0, 0, 0x01010101u),
                     V(b[0], b[1], 0, 0, 0x01010101u));
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Left and top edges at 4 are in, right and bottom edges at 27 are out.
            const bool inside = x >= 4 && x < 27 && y >= 4 && y < 27;
            ASSERT_EQ(t.At(x, y), inside ? 0x01010101u : 0u) << x << "," << y;
        }
}

TEST(RasterizerTest, CullingFollowsTheScreenWinding)
{
    Target t;
    // With y growing downwards, (2,2), (10,2), (2,10) turns clockwise and is dropped. The reversed
    // order draws, and (3,3) lies inside both triangles.
    t.state.cull = CULL_CW;
    DrawTriangle(t.state, V(2, 2, 0, 0, 0xFFFF0000u), V(10, 2, 0, 0, 0xFFFF0000u),
                 V(2, 10, 0, 0, 0xFFFF0000u));
    EXPECT_EQ(t.At(3, 3), 0u); // clockwise on the screen: culled
    DrawTriangle(t.state, V(2, 2, 0, 0, 0xFFFF0000u), V(2, 10, 0, 0, 0xFFFF0000u),
                 V(10, 2, 0, 0, 0xFFFF0000u));
    EXPECT_EQ(t.At(3, 3), 0xFFFF0000u);
}

TEST(RasterizerTest, BilinearSamplingUsesTexelCentresAndEightBitWeights)
{
    // A two-texel row puts the texel centres at u = 0.25 and 0.75, and v = 0.5 is the middle of
    // its only row.
    Surface tex(2, 1, FMT_A8R8G8B8, POOL_MANAGED, 0);
    tex.Row32(0)[0] = 0xFF000000u;
    tex.Row32(0)[1] = 0xFFFFFFFFu;
    struct Case
    {
        float u;
        uint32_t expected;
    };
    const Case cases[] = {
        {0.25f, 0xFF000000u},  // centre of texel 0
        {0.75f, 0xFFFFFFFFu},  // centre of texel 1
        {0.5f, 0xFF808080u},   // half way: weights 128/256
        {0.0f, 0xFF000000u},   // clamped
        {1.0f, 0xFFFFFFFFu},   // clamped
        {0.375f, 0xFF404040u}, // a quarter: 255 * 64 / 256 rounded
    };
    // For u = 0.375, the position between centres is 0.375 * 2 - 0.5 = 0.25. That puts a weight of
    // 64/256 on texel 1, and 255 * 64 / 256 = 63.75 rounds to 0x40.
    for (const Case& c : cases)
        EXPECT_EQ(SampleTexture(tex, c.u, 0.5f), c.expected) << c.u;
}

TEST(RasterizerTest, PerspectiveCorrectInterpolation)
{
    // A quad whose right side is twice as far: the texture's middle column lands left of the
    // screen middle, at one third of the width.
    Surface tex(2, 1, FMT_A8R8G8B8, POOL_MANAGED, 0);
    tex.Row32(0)[0] = 0xFF000000u;
    tex.Row32(0)[1] = 0xFFFFFFFFu;
    Target t;
    t.state.texture[0] = nullptr;
    Texture texture(2, 1, FMT_A8R8G8B8, POOL_MANAGED, 0);
    texture.Level0().Row32(0)[0] = 0xFF000000u;
    texture.Level0().Row32(0)[1] = 0xFFFFFFFFu;
    t.state.texture[0] = &texture;
    // The left corners have w = 1 and the right corners w = 2, spanning 30 pixels from -0.5 to
    // 29.5. v = 0.5 reads the single row, so only u varies.
    const RasterVertex q[4] = {V(-0.5, -0.5, 0, 0.5f, 0xFFFFFFFFu, 1), V(-0.5, 0.5, 0, 0.5f, 0xFFFFFFFFu, 1),
                               V(29.5, -0.5, 1, 0.5f, 0xFFFFFFFFu, 2), V(29.5, 0.5, 1, 0.5f, 0xFFFFFFFFu, 2)};
    DrawQuad(t.state, q);
    // u at pixel x: ((x + 0.5) / 30 / 2) / ((1 - (x + 0.5) / 30) + (x + 0.5) / 30 / 2); 0.5 at x = 19.5.
    EXPECT_LT(t.At(9, 0) & 255, 0x80u);
    // Traced at x = 19: t = 19.5 / 30 = 0.65 and u = 0.325 / 0.675 = 0.481, which samples 0.463 of
    // the way to white, about 118. At x = 20, u = 0.519 and the weight of about 137 passes 0x80.
    // Plain linear interpolation would put u = 0.5 near x = 14.5.
    EXPECT_LT(t.At(19, 0) & 255, 0x80u);
    EXPECT_GT(t.At(20, 0) & 255, 0x80u);
}

TEST(RasterizerTest, FastPathsMatchTheGenericPath)
{
    std::mt19937 rng(11);
    auto randomTexture = [&]
    {
        auto t = std::make_unique<Texture>(24, 20, FMT_A8R8G8B8, POOL_MANAGED, 0);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x)
            {
                const uint32_t a = rng() & 255;
                t->Level0().Row32(y)[x] =
                    (a << 24) | ((rng() % (a + 1)) << 16) | ((rng() % (a + 1)) << 8) | (rng() % (a + 1));
            }
        return t;
    };
    const auto texture = randomTexture(), mask = randomTexture();
    // modes[0] keeps BlendState's defaults, modes[1] is premultiplied over and modes[2] is
    // additive. modes[3] is over with separate alpha and source alpha as its colour source factor.
    BlendState modes[4];
    modes[1].enable = true; // premultiplied over
    modes[1].src = BLEND_ONE;
    modes[1].dst = BLEND_INVSRCALPHA;
    modes[2] = Additive();
    modes[3] = modes[1];
    modes[3].separateAlpha = true;
    modes[3].src = BLEND_SRCALPHA;
    // Every fast path is taken by some round (the generic reference takes none).
    RasterPathCounts& counts = GetRasterPathCounts();
    // The counters are reset here and read at the end, so every fast path has to be taken at least
    // once during these 400 rounds.
    counts = RasterPathCounts{};
    for (int round = 0; round < 400; ++round)
    {
        Target fast, generic;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                fast.surface.Row32(y)[x] = generic.surface.Row32(y)[x] = rng();
        // Rounds cycle through untextured (round % 3 == 0), textured, masked through the first
        // pair (round % 4 == 2) and masked through the second pair (round % 4 == 3). Programs run
        // only on masked quads, half of the time.
        const bool textured = round % 3 != 0;
        // A mask through the texture's coordinates or through a second pair of its own.
        const bool masked = textured && round % 4 >= 2, secondPair = round % 4 == 3;
        // Some masked quads run a blend program with the mask as its backdrop.
        const char* programs[] = {"multiply", "overlay", "softlight"};
        const BuiltinProgram* program =
            masked && rng() % 2 ? FindBuiltinProgram(programs[rng() % 3]) : nullptr;
        const BlendState blend = modes[rng() % 4];
        const uint32_t color = rng() % 2 ? 0xFFFFFFFFu : rng();
        // Unscaled, integer-aligned placements (the fast case), plus some off by a fraction.
        const int w = 1 + rng() % 22, h = 1 + rng() % 18;
        // tx + w and ty + h stay within 24 and 20, so the placed texels are always inside the
        // texture. x and y run from -4 to 25, which lets quads hang off the target.
        const int tx = rng() % (25 - w), ty = rng() % (21 - h), mx = rng() % (25 - w), my = rng() % (21 - h);
        // One round in seven shifts x by a quarter pixel, moving the quad off the whole-pixel
        // placement.
        const double x = int(rng() % 30) - 4 + (round % 7 == 0 ? 0.25 : 0.0), y = int(rng() % 30) - 4;
        RasterVertex q[4];
        PlaceQuad(q, x, y, w, h, tx, ty, color);
        for (int i = 0; i < 4; ++i)
        {
            // The second pair maps the mask's texels from (mx, my) one for one, in the corner
            // order PlaceQuad uses.
            q[i].u1 = float(mx + (i >= 2 ? w : 0)) / 24;
            q[i].v1 = float(my + (i % 2 == 1 ? h : 0)) / 20;
        }
        // The clip's left edge varies from 0 to 3 and its bottom stops at 30, so quads get cut at
        // both.
        const D3DRect clip = {int32_t(rng() % 4), 0, 32, 30};
        for (Target* t : {&fast, &generic})
        {
            t->state.blend = blend;
            t->state.texture[0] = textured ? texture.get() : nullptr;
            t->state.texture[1] = masked ? mask.get() : nullptr;
            t->state.secondCoordinates = secondPair;
            t->state.program = program;
            t->state.clip = clip;
        }
        // The generic path must raise none of the fast-path counters, or it would not be an
        // independent reference.
        const RasterPathCounts before = counts;
        DrawQuadGeneric(generic.state, q);
        ASSERT_EQ(counts.solidFill + counts.opaqueCopy + counts.unscaledBlit,
                  before.solidFill + before.opaqueCopy + before.unscaledBlit);
        ForEachSimdLevel(
            [&]
            {
                // Each level draws into a fresh copy of fast's untouched pixels. The state is
                // copied and then its target is pointed at the copy, because the copied state
                // still names fast.surface.
                Target attempt;
                attempt.state = fast.state;
                attempt.state.target = &attempt.surface;
                for (int yy = 0; yy < 32; ++yy)
                    std::copy_n(fast.surface.Row32(yy), 32, attempt.surface.Row32(yy));
                DrawQuad(attempt.state, q);
                for (int yy = 0; yy < 32; ++yy)
                    for (int xx = 0; xx < 32; ++xx)
                        ASSERT_EQ(attempt.At(xx, yy), generic.At(xx, yy))
                            << "round " << round << " at " << xx << "," << yy;
            });
    }
    EXPECT_GT(counts.solidFill, 0u);
    EXPECT_GT(counts.opaqueCopy, 0u);
    EXPECT_GT(counts.unscaledBlit, 0u);
}

TEST(RasterizerTest, BlendProgramsReadingTheirOwnTargetMatchTheGenericPath)
{
    // The backdrop texture is the target itself, read pixel for pixel (a composite in place):
    // every program, colour and blend, opaque and mixed targets, quads cut by the clip; the fast
    // paths at every instruction set against the generic path.
    std::mt19937 rng(17);
    auto premultiplied = [&](uint32_t a)
    { return (a << 24) | ((rng() % (a + 1)) << 16) | ((rng() % (a + 1)) << 8) | (rng() % (a + 1)); };
    Texture image(24, 20, FMT_A8R8G8B8, POOL_MANAGED, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            image.Level0().Row32(y)[x] = premultiplied(rng() % 3 == 0 ? 0 : (rng() % 2 ? 255 : rng() & 255));
    BlendState over;
    over.enable = true;
    over.src = BLEND_ONE;
    over.dst = BLEND_INVSRCALPHA;
    const char* programs[] = {"multiply", "overlay", "softlight"};
    RasterPathCounts& counts = GetRasterPathCounts();
    const RasterPathCounts before = counts;
    for (int round = 0; round < 150; ++round)
    {
        const bool opaque = round % 2 == 0;
        std::vector<uint32_t> start(32 * 32);
        for (uint32_t& p : start)
            p = opaque ? 0xFF000000u | rng() : premultiplied(rng() & 255);
        const int w = 1 + rng() % 22, h = 1 + rng() % 18;
        const int tx = rng() % (25 - w), ty = rng() % (21 - h);
        const int x = int(rng() % 30) - 4, y = int(rng() % 30) - 4;
        const uint32_t color = rng() % 2 ? 0xFFFFFFFFu : rng();
        RasterVertex q[4];
        PlaceQuad(q, x, y, w, h, tx, ty, color);
        for (int i = 0; i < 4; ++i)
        {
            // The second pair is the quad's own position divided by 32, so each pixel reads the
            // target texel at its own centre. A corner at x - 0.5 gets x / 32, and the pixel at x
            // gets (x + 0.5) / 32.
            q[i].u1 = float(x + (i >= 2 ? w : 0)) / 32;
            q[i].v1 = float(y + (i % 2 == 1 ? h : 0)) / 32;
        }
        RasterState st;
        st.clip = {int32_t(rng() % 4), 0, 32, 30};
        // Half the rounds use premultiplied over and the rest use BlendState's defaults.
        st.blend = rng() % 2 ? over : BlendState{};
        st.texture[0] = &image;
        st.secondCoordinates = true;
        st.program = FindBuiltinProgram(programs[round % 3]);
        // Each call builds a fresh target from start and makes it both the draw target and
        // texture[1]. The fast and generic draws therefore read and write their own target in the
        // same way, and the copied-out pixels compare one for one.
        auto draw = [&](void (*drawQuad)(const RasterState&, const RasterVertex*))
        {
            Texture target(32, 32, FMT_A8R8G8B8, POOL_DEFAULT, USAGE_RENDERTARGET);
            for (int yy = 0; yy < 32; ++yy)
                std::copy_n(start.data() + yy * 32, 32, target.Level0().Row32(yy));
            RasterState own = st;
            own.target = &target.Level0();
            own.texture[1] = &target;
            drawQuad(own, q);
            std::vector<uint32_t> out(32 * 32);
            for (int yy = 0; yy < 32; ++yy)
                std::copy_n(target.Level0().Row32(yy), 32, out.data() + yy * 32);
            return out;
        };
        const std::vector<uint32_t> generic = draw(DrawQuadGeneric);
        // Every level gets its own fresh target through draw, and each result is compared against
        // the single generic output.
        ForEachSimdLevel([&] { ASSERT_EQ(draw(DrawQuad), generic) << "round " << round; });
    }
    // These checks compare against the snapshot taken before the loop, so counts left by earlier
    // tests cannot satisfy them.
    EXPECT_GT(counts.opaqueCopy, before.opaqueCopy);
    EXPECT_GT(counts.unscaledBlit, before.unscaledBlit);
}

TEST(RasterizerTest, SteppedSpansMatchThePerPixelPath)
{
    // Turned and scaled textured quads, with and without a mask, in each blend: the spans that
    // step texel coordinates in fixed point against every pixel computed on its own.
    std::mt19937 rng(5);
    auto randomTexture = [&](int w, int h)
    {
        auto t = std::make_unique<Texture>(w, h, FMT_A8R8G8B8, POOL_MANAGED, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint32_t a = rng() % 3 == 0 ? 0 : rng() & 255;
                t->Level0().Row32(y)[x] =
                    (a << 24) | ((rng() % (a + 1)) << 16) | ((rng() % (a + 1)) << 8) | (rng() % (a + 1));
            }
        return t;
    };
    // Odd texture sizes and turned, scaled placements keep texel coordinates fractional, so the
    // fixed-point stepping has to hold up across whole spans.
    const auto texture = randomTexture(13, 9);
    const auto mask = randomTexture(7, 5);
    BlendState modes[3];
    modes[1].enable = true;
    // modes[1] sets only the destination factor to inverse source alpha and leaves the source
    // factor at its default.
    modes[1].dst = BLEND_INVSRCALPHA;
    modes[2] = Additive();
    for (int round = 0; round < 200; ++round)
    {
        Target spans, reference;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                spans.surface.Row32(y)[x] = reference.surface.Row32(y)[x] = rng();
        // The angle runs from 0 to 6.27 radians, the scale from 0.5 to 2.49, and the centre from 4
        // to just under 28 in steps of 1/256. The 12 x 8 quad is turned about that centre.
        const double angle = (rng() % 628) / 100.0, scale = 0.5 + (rng() % 200) / 100.0;
        const double cx = 4 + rng() % 24 + (rng() % 256) / 256.0, cy = 4 + rng() % 24 + (rng() % 256) / 256.0;
        const uint32_t color = rng() % 2 ? 0xFFFFFFFFu : rng();
        const double corners[4][2] = {{-6, -4}, {-6, 4}, {6, -4}, {6, 4}};
        const float tc[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        RasterVertex q[4];
        for (int i = 0; i < 4; ++i)
        {
            const double x = corners[i][0] * scale, y = corners[i][1] * scale;
            q[i] = V(cx + x * std::cos(angle) - y * std::sin(angle),
                     cy + x * std::sin(angle) + y * std::cos(angle), tc[i][0], tc[i][1], color);
        }
        const BlendState blend = modes[rng() % 3];
        const bool masked = round % 2 == 1;
        for (Target* t : {&spans, &reference})
        {
            t->state.blend = blend;
            t->state.texture[0] = texture.get();
            t->state.texture[1] = masked ? mask.get() : nullptr;
        }
        // The reference sets perPixel, which the checks below expect to turn the stepped spans off
        // for its draw.
        reference.state.perPixel = true;
        const uint64_t stepped = GetRasterPathCounts().steppedSpans;
        DrawQuadGeneric(spans.state, q);
        ASSERT_GT(GetRasterPathCounts().steppedSpans, stepped); // the spans were stepped
        DrawQuadGeneric(reference.state, q);
        // Together with the check above, this requires the spans draw to add exactly two to the
        // counter and the reference draw to add none.
        ASSERT_EQ(GetRasterPathCounts().steppedSpans, stepped + 2); // the reference stepped none
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(spans.At(x, y), reference.At(x, y)) << "round " << round << " at " << x << "," << y;
    }
}

TEST(RasterizerTest, RoundingMatchesTheLibraryRounding)
{
    // Halves go away from zero; the largest double below one half stays at zero.
    const double values[] = {0.0,
                             0.5,
                             -0.5,
                             1.5,
                             -1.5,
                             2.5,
                             -2.5,
                             0.49999999999999994,
                             -0.49999999999999994,
                             255.75,
                             -255.25,
                             4503599627370495.5,
                             -4503599627370495.5,
                             1e9 + 0.5};
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it and flooring
    // gives 1, while the rule requires 0. 1e9 + 0.5 must give 1000000001.
    for (double v : values)
        EXPECT_EQ(RoundToInt64(v), std::llround(v)) << v;
}

TEST(RasterizerTest, QuadsWithUnusableTextureCoordinatesMatchTheGenericPath)
{
    Texture texture(4, 4, FMT_A8R8G8B8, POOL_MANAGED, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture.Level0().Row32(y)[x] = 0x80402010u * uint32_t(x + y + 1);
    const float nan = std::nanf(""), huge = 1e30f;
    for (float bad : {nan, huge, -huge})
    {
        Target fast, generic;
        // Only the two left corners carry the bad u, so interpolation mixes it with the good
        // values of the right corners. The 8 x 8 area checked covers the quad from 1.5 to 5.5 and
        // the pixels around it.
        const RasterVertex q[4] = {V(1.5, 1.5, bad, 0), V(1.5, 5.5, bad, 1), V(5.5, 1.5, 1, 0),
                                   V(5.5, 5.5, 1, 1)};
        for (Target* t : {&fast, &generic})
            t->state.texture[0] = &texture;
        DrawQuad(fast.state, q);
        DrawQuadGeneric(generic.state, q);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(fast.At(x, y), generic.At(x, y)) << bad << " at " << x << "," << y;
    }
}

// A quad over the whole target meets it still due to be one colour (the screen after its clear) or
// already drawn. Drawn without blending, it replaces what is there; blended, a fill or an image
// keeps what is under it, as the generic path draws it pixel by pixel.
TEST(RasterizerTest, QuadsOverTheWholeTargetKeepWhatIsUnderThemWhenBlended)
{
    constexpr uint32_t kClear = 0xFF204060u, kHalfFill = 0x80402010u;
    Texture image(32, 32, FMT_A8R8G8B8, POOL_MANAGED, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.Level0().Row32(y)[x] = 0x80000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4);
    BlendState blends[3];
    blends[1].enable = true; // premultiplied over
    blends[1].src = BLEND_ONE;
    blends[1].dst = BLEND_INVSRCALPHA;
    blends[2] = Additive();
    const char* blendNames[] = {"no blending", "over", "additive"};
    for (int b = 0; b < 3; ++b)
        for (const bool textured : {false, true})
            for (const bool clearDue : {true, false})
            {
                SCOPED_TRACE(testing::Message()
                             << blendNames[b] << (textured ? ", an image" : ", a fill")
                             << (clearDue ? " over a clear still due" : " over drawn pixels"));
                // An image is drawn with a white vertex colour, and a fill is drawn with the
                // half-transparent kHalfFill.
                const uint32_t colour = textured ? 0xFFFFFFFFu : kHalfFill;
                // Corners at -0.5 and 31.5 make the quad cover all 32 x 32 pixels.
                const RasterVertex q[4] = {V(-0.5, -0.5, 0, 0, colour), V(-0.5, 31.5, 0, 1, colour),
                                           V(31.5, -0.5, 1, 0, colour), V(31.5, 31.5, 1, 1, colour)};
                Target fast, generic;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        generic.surface.Row32(y)[x] = clearDue ? kClear : 0xFF000000u | uint32_t(x * y * 37);
                if (clearDue)
                    fast.surface.FillLater(kClear);
                else
                    for (int y = 0; y < 32; ++y)
                        std::copy_n(generic.surface.Row32(y), 32, fast.surface.Row32(y));
                for (Target* t : {&fast, &generic})
                {
                    t->state.blend = blends[b];
                    t->state.texture[0] = textured ? &image : nullptr;
                }
                DrawQuad(fast.state, q);
                DrawQuadGeneric(generic.state, q);
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        ASSERT_EQ(fast.At(x, y), generic.At(x, y)) << x << "," << y;
            }
}
