// Draw modes, primitives, clipping and the drawing state the device wrapper sends.
#include "graphics/ShaderProgram.h"
#include "tests/graphics/DeviceTestSupport.h"
#include "tests/support/SimdLevels.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <fstream>

namespace
{
// Example: Background(3, 2) is 0xFF181014. x and y up to 31 keep each channel within 248, so no
// channel overflows into the next.
uint32_t Background(int x, int y)
{
    // Opaque, every channel varying, so that each blend factor shows.
    return 0xFF000000u | (uint32_t(x * 8) << 16) | (uint32_t(y * 8) << 8) | uint32_t((x + y) * 4);
}

// Example: Sprite(15, 5) has a = 255, r = 255 * 5 / 15 = 85, g = 170, b = 127, giving 0xFF557F...
// more precisely 0xFF55AA7F. Since y stays below 16, r never exceeds a.
uint32_t Sprite(int x, int y)
{
    // Premultiplied: alpha from 0 to 255 across, colour not above alpha.
    const uint32_t a = uint32_t(x * 17);
    const uint32_t r = a * uint32_t(y) / 15, g = a - r, b = a / 2;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Only drawMode differs from a default DrawSettings.
DrawSettings Mode(int mode)
{
    DrawSettings s;
    s.drawMode = mode;
    return s;
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // The directory is created first; the stream then replaces any earlier file.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
} // namespace

class DrawModeTest : public DeviceTest
{
};

TEST_F(DrawModeTest, EachBlendModeMatchesItsGoldenImage)
{
    ASSERT_TRUE(StartDevice());
    auto sprite = MakeImage(16, 16, Sprite);
    for (int mode : {0, 1, 5, 6, 7})
    {
        auto target = MakeImage(32, 32, Background);
        const DrawSettings s = Mode(mode);
        // Mode 6 is the straight-alpha mode: its source is not premultiplied.
        sprite->mPremultiply = mode == 6 ? 0 : 1;
        // Opaque white leaves the sprite's colours unchanged, so only the blend mode varies
        // between goldens.
        target->DrawImageRect(sprite.get(), 8, 8, FRect{0, 0, 16, 16}, nullptr, Color(255, 255, 255, 255),
                              &s);
        const std::string name = "graphics/drawmode-" + std::to_string(mode) + ".png";
        EXPECT_TRUE(MatchesGolden(name, ReadPixels(target.get()), 32, 32)) << name;
    }
}

TEST_F(DrawModeTest, CompositeProgramsMatchTheirGoldenImages)
{
    ASSERT_TRUE(StartDevice());
    const auto dir = sunny::test::MakeTempDir("shaders");
    // The temporary directory becomes the current directory before any shader file is written or
    // GetShaderProgram is called.
    std::filesystem::current_path(dir);
    auto sprite = MakeImage(16, 16, Sprite);
    const char* names[] = {"multiply", "overlay", "softlight"};
    for (int i = 0; i < 3; ++i)
    {
        // Each program source is a file named after the program under properties/. Its first line
        // is a @program line naming it, followed by a pixel shader that returns 0.
        WriteFile(dir / "properties" / (std::string(names[i]) + ".hlsl"),
                  std::string("// @program ") + names[i] +
                      "\nfloat4 PS(float2 uv : TEXCOORD0) : COLOR { return 0; }\n");
        std::unique_ptr<ShaderProgram> program(GetShaderProgram(names[i]));
        ASSERT_NE(program, nullptr);
        // The same image from the row loops of every instruction set.
        ForEachSimdLevel(
            [&]
            {
                auto target = MakeImage(32, 32, Background);
                // The composite: the background under the sprite copied out, then sprite and copy
                // through the program onto the target.
                auto backdrop = MakeTarget(16, 16, 0);
                DrawSettings copy = Mode(DRAWMODE_NONE);
                // Drawing the 32 x 32 target at (-8, -8) into a 16 x 16 image copies target pixels
                // 8..23 on both axes, the square the sprite will cover.
                backdrop->DrawImageRect(target.get(), -8, -8, FRect{0, 0, 32, 32}, nullptr,
                                        gDefaultImageColor, &copy);
                DrawSettings s = Mode(DRAWMODE_NONE);
                s.shaderProgram = program.get();
                // The sprite and the copied backdrop share the same 16 x 16 source rect, so their
                // pixels line up through the program.
                target->DrawImageWithMask(sprite.get(), 8, 8, FRect{0, 0, 16, 16}, backdrop.get(),
                                          FRect{0, 0, 16, 16}, nullptr, gDefaultImageColor, &s);
                const std::string name = std::string("graphics/composite-") + names[i] + ".png";
                // Every SIMD level compares against one golden per program, so all levels must
                // produce identical words.
                EXPECT_TRUE(MatchesGolden(name, ReadPixels(target.get()), 32, 32)) << name;
            });
    }
}

TEST_F(DrawModeTest, FillRectSendsHalfPixelCornersAndCoversExactlyItsPixels)
{
    ASSERT_TRUE(StartDevice());
    auto target = MakeTarget(64, 64, 0);
    // Logging starts after the target exists, so the first DrawPrimitiveUP in the log is the
    // fill's.
    d3d->GetDevice()->EnableCallLog(true);
    const DrawSettings s = Mode(DRAWMODE_NONE);
    target->FillRect(Rect{10, 20, 30, 40}, Color(255, 0, 0), &s);
    const auto& log = d3d->GetDevice()->CallLog();
    auto draw = std::find_if(log.begin(), log.end(),
                             [](const platform::CallRecord& r) { return r.name == "DrawPrimitiveUP"; });
    ASSERT_NE(draw, log.end());
    // The first two arguments are skipped; the remaining eight are the x, y pairs of four corners.
    const std::vector<double> corners(draw->args.begin() + 2, draw->args.end());
    // Rect{10, 20, 30, 40} spans x 10..40 and y 20..60, each edge moved by -0.5: left-top,
    // left-bottom, right-top, right-bottom.
    EXPECT_EQ(corners, (std::vector<double>{9.5, 19.5, 9.5, 59.5, 39.5, 19.5, 39.5, 59.5}));
    const auto px = ReadPixels(target.get());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // Half-open: columns 10..39 and rows 20..59 are filled, 30 x 40 pixels, and everything
            // else stays 0.
            const bool inside = x >= 10 && x < 40 && y >= 20 && y < 60;
            ASSERT_EQ(px[y * 64 + x], inside ? 0xFFFF0000u : 0u) << x << "," << y;
        }
}

TEST_F(DrawModeTest, LinesCoverTheirPixelsOnce)
{
    ASSERT_TRUE(StartDevice());
    struct Case
    {
        float x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;
    };
    // Expected pixels are listed in scan order, row by row and left to right, because that is how
    // the loop below collects them; this is why the right-to-left line lists x from 1 up.
    const Case cases[] = {
        {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},                 // horizontal: both ends
        {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},                         // vertical
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},                         // diagonal
        {5, 2, 1, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},                 // right to left
        {1, 1, 7, 3, {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}}, // shallow
    };
    for (const Case& c : cases)
    {
        auto target = MakeTarget(8, 8, 0);
        // Additive with a small colour: a pixel drawn twice would show twice the value.
        const DrawSettings s = Mode(DRAWMODE_ADDITIVE);
        // A flagged (16, 16, 16, 16) colour packs unchanged to 0x10101010, so one additive pass
        // over 0 gives exactly that word and a second pass gives 0x20202020.
        target->DrawLine(c.x1, c.y1, c.x2, c.y2, Color(16, 16, 16, 16, 1), &s);
        const auto px = ReadPixels(target.get());
        std::vector<std::pair<int, int>> drawn;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const uint32_t p = px[y * 8 + x];
                // Every pixel is either untouched or drawn exactly once.
                ASSERT_TRUE(p == 0 || p == 0x10101010u) << x << "," << y << " " << std::hex << p;
                if (p != 0)
                    drawn.emplace_back(x, y);
            }
        EXPECT_EQ(drawn, c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(DrawModeTest, DegenerateDrawsDrawNothing)
{
    ASSERT_TRUE(StartDevice());
    auto target = MakeTarget(8, 8, 0);
    const DrawSettings s = Mode(DRAWMODE_NONE);
    // An empty polyline, a one-point polyline and a two-point polygon must change no pixel and set
    // no runtime error.
    target->DrawPolyline({}, nullptr, Color(255, 0, 0), &s);
    target->DrawPolyline({{1, 1}}, nullptr, Color(255, 0, 0), &s);
    const int32_t two[] = {0, 0, 5, 5};
    target->FillPolygon(two, 2, Color(255, 0, 0), &s, 0, 0);
    EXPECT_EQ(ReadPixels(target.get()), std::vector<uint32_t>(64, 0u));
    EXPECT_TRUE(host->runtimeError.empty()) << host->runtimeError;
}

TEST_F(DrawModeTest, ClipSurvivesAChangeOfRenderTarget)
{
    ASSERT_TRUE(StartDevice());
    auto white = MakeTarget(16, 16, 0xFFFFFFFFu);
    auto a = MakeTarget(16, 16, 0);
    auto b = MakeTarget(16, 16, 0);
    const DrawSettings s = Mode(DRAWMODE_NONE);
    // A 4 x 4 clip at (4, 4) allows exactly 16 white pixels, the count checked below.
    const FRect clip{4, 4, 4, 4};
    a->DrawImageRect(white.get(), 0, 0, FRect{0, 0, 16, 16}, &clip, gDefaultImageColor, &s);
    // Same clip, new target: the device reset its scissor, the clip must still hold.
    b->DrawImageRect(white.get(), 0, 0, FRect{0, 0, 16, 16}, &clip, gDefaultImageColor, &s);
    for (Image* image : {a.get(), b.get()})
    {
        const auto px = ReadPixels(image);
        EXPECT_EQ(std::count(px.begin(), px.end(), 0xFFFFFFFFu), 16);
        EXPECT_EQ(px[4 * 16 + 4], 0xFFFFFFFFu);
    }
}

TEST_F(DrawModeTest, ClearRectKeepsToTheClip)
{
    ASSERT_TRUE(StartDevice());
    auto target = MakeTarget(8, 8, 0xFFFFFFFFu);
    // ClearRect is issued directly on the device between BeginDraw and EndDraw on the target.
    ASSERT_TRUE(target->BeginDraw());
    const FRect clip{0, 0, 4, 8};
    // The rect covers columns 2..5 and the clip columns 0..3, so only columns 2 and 3 clear to 0.
    d3d->ClearRect(Rect{2, 0, 4, 8}, &clip);
    target->EndDraw();
    const auto px = ReadPixels(target.get());
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(px[x], (x == 2 || x == 3) ? 0u : 0xFFFFFFFFu) << x;
}

TEST_F(DrawModeTest, ProgramModesWithoutAProgramBlendAsPremultiplied)
{
    ASSERT_TRUE(StartDevice());
    auto sprite = MakeImage(16, 16, Sprite);
    auto expected = MakeImage(32, 32, Background);
    // The reference uses mode 0; modes 2 to 4 without a shaderProgram must reproduce it word for
    // word.
    const DrawSettings normal = Mode(0);
    expected->DrawImageRect(sprite.get(), 8, 8, FRect{0, 0, 16, 16}, nullptr, gDefaultImageColor, &normal);
    for (int mode : {2, 3, 4})
    {
        auto target = MakeImage(32, 32, Background);
        // An additive draw first: its factors must not carry over.
        const DrawSettings add = Mode(1);
        // A fully transparent additive pixel changes nothing on screen but leaves additive blend
        // factors set for the next draw.
        target->FillRect(Rect{0, 0, 1, 1}, Color(0, 0, 0, 0), &add);
        const DrawSettings s = Mode(mode);
        target->DrawImageRect(sprite.get(), 8, 8, FRect{0, 0, 16, 16}, nullptr, gDefaultImageColor, &s);
        EXPECT_EQ(ReadPixels(target.get()), ReadPixels(expected.get())) << mode;
    }
}

TEST_F(DrawModeTest, StraightAlphaFadeAppliesTheColourAlphaOnce)
{
    ASSERT_TRUE(StartDevice());
    // An opaque straight-alpha image faded to half over black gives half its colour.
    auto image = MakeTarget(4, 4, 0xFFC86420u);
    image->mPremultiply = 0;
    auto target = MakeTarget(4, 4, 0xFF000000u);
    const DrawSettings s = Mode(0);
    target->DrawImageRect(image.get(), 0, 0, FRect{0, 0, 4, 4}, nullptr, Color(255, 255, 255, 128), &s);
    // Index 5 is pixel (1, 1), inside the drawn square.
    const uint32_t p = ReadPixels(target.get())[5];
    EXPECT_EQ((p >> 16) & 255, 100u); // 200 * 128 / 255, rounded
    // 100 * 128 / 255 is about 50.2 and 32 * 128 / 255 about 16.1, both rounding down.
    EXPECT_EQ((p >> 8) & 255, 50u);
    EXPECT_EQ(p & 255, 16u);
}

TEST_F(DrawModeTest, StateIsSentOnlyWhenItChanges)
{
    ASSERT_TRUE(StartDevice());
    auto target = MakeTarget(8, 8, 0);
    auto opaque = MakeTarget(4, 4, 0xFFFFFFFFu);
    auto straight = MakeTarget(4, 4, 0xFFFFFFFFu);
    straight->mPremultiply = 0;
    const DrawSettings s = Mode(0);
    // Counts SetRenderState calls for RS_SRCBLEND since the last count, then clears the log, so
    // each count covers only the draws in between.
    auto blendStates = [&]
    {
        int n = 0;
        for (const auto& r : d3d->GetDevice()->CallLog())
            n += r.name == "SetRenderState" && r.args[0] == double(platform::RS_SRCBLEND);
        d3d->GetDevice()->ClearCallLog();
        return n;
    };
    d3d->GetDevice()->EnableCallLog(true);
    target->DrawImageRect(opaque.get(), 0, 0, FRect{0, 0, 4, 4}, nullptr, gDefaultImageColor, &s);
    // The first draw sets state from scratch, so its count is discarded.
    blendStates();
    target->DrawImageRect(opaque.get(), 0, 0, FRect{0, 0, 4, 4}, nullptr, gDefaultImageColor, &s);
    // An identical draw must send no source-blend state.
    EXPECT_EQ(blendStates(), 0);
    target->DrawImageRect(straight.get(), 0, 0, FRect{0, 0, 4, 4}, nullptr, gDefaultImageColor, &s);
    EXPECT_EQ(blendStates(), 1); // straight alpha
    target->DrawImageRect(opaque.get(), 0, 0, FRect{0, 0, 4, 4}, nullptr, gDefaultImageColor, &s);
    EXPECT_EQ(blendStates(), 1); // premultiplied again
}
