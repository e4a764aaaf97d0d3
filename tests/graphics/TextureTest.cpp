// Texture pieces and textured drawing: sizes, seams between pieces, triangle lists, batches.
#include "graphics/ShaderProgram.h"
#include "graphics/TextureData.h"
#include "platform/raster/PixelOps.h"
#include "tests/graphics/DeviceTestSupport.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace
{
// Tests how images are split into texture pieces and drawn: ChooseTextureSize and
// InitTexturePieces under the global gTextureLimits, then draws on a test device whose adapter
// caps the texture size so that images span several pieces. Pixels are checked against OverPixel
// blends of known patterns, against a golden image, or against the same draw sent through a path
// that cannot take the short cut. The device's call log shows which path a draw took: BlitUnscaled
// or BlitUnscaledMasked for the short cut, DrawPrimitiveUP for quads. RandomDraws is seeded, so
// each run repeats the same cases.
platform::AdapterDescription SmallTextures(uint32_t size)
{
    platform::AdapterDescription a;
    a.caps.maxTextureWidth = size;
    a.caps.maxTextureHeight = size;
    return a;
}

uint32_t Checker(int x, int y)
{
    // The pattern alternates in 3 by 5 cells between an opaque colour and a partly transparent
    // one, so both misplaced texels and double blends change the result.
    return ((x / 3 + y / 5) % 2) ? 0xFF3080C0u : 0x80402010u;
}

// Where a random draw of the short-cut tests lies.
enum Place
{
    kWhole,
    kHalf,       // k + 1/2
    kJustAbove,  // the next float above a whole number
    kJustBelow,  // the next float below a whole number
    kNearHalf,   // the next float above k + 1/2
    kOutOfReach, // whole, beyond where the device keeps positions exact
    kOtherState, // whole, with a state the short cut does not take
};

// Random sources and places of the short-cut tests.
struct RandomDraws
{
    std::mt19937 rng;

    // Returns a value in [lo, hi] inclusive; hi must be at least lo or the modulus becomes zero or
    // wraps.
    int Pick(int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); }

    // A source within or partly outside a w x h image. Sources outside the image are cut to it (and
    // move the destination) only at whole pixels, where the reference moves its corners by the
    // same whole amounts.
    FRect Source(Place place, int w, int h, int i)
    {
        // Only whole places may start the source up to 4 pixels outside the image or let it reach
        // 4 past the far edge.
        const bool whole = place == kWhole || place == kOutOfReach || place == kOtherState;
        // On odd draws, the places other than the whole ones use the whole image as the source.
        if (!whole && i % 2 != 0)
            return FRect{0, 0, float(w), float(h)};
        const int sx = Pick(whole ? -4 : 0, w - 1), sy = Pick(whole ? -4 : 0, h - 1);
        // The width is at least max(1, 1 - sx), so the source always overlaps the image: sx = -4
        // needs a width of at least 5 to reach column 0. Sources for the other places end within
        // the image at w - sx.
        return FRect{float(sx), float(sy), float(Pick(std::max(1, 1 - sx), whole ? w + 4 : w - sx)),
                     float(Pick(std::max(1, 1 - sy), whole ? h + 4 : h - sy))};
    }

    // Moves a whole position (x, y) to the place.
    static void Move(Place place, int i, float* x, float* y)
    {
        // kWhole and kOtherState keep the whole position; kOutOfReach replaces x with plus or
        // minus 70000 by the parity of i.
        switch (place)
        {
        case kHalf:
            *x += 0.5f;
            break;
        case kJustAbove:
            *y = std::nextafter(*y, 1e9f);
            break;
        case kJustBelow:
            *x = std::nextafter(*x, -1e9f);
            break;
        case kNearHalf:
            *y = std::nextafter(*y + 0.5f, 1e9f);
            break;
        case kOutOfReach:
            *x = i % 2 ? 70000.0f : -70000.0f;
            break;
        default:
            break;
        }
    }
};

// How often the device's call log holds calls of that name.
long CountCalls(const platform::Device& device, const char* name)
{
    // Counts records whose name equals the given name exactly, across the whole log since it was
    // last cleared.
    const auto& log = device.CallLog();
    return std::count_if(log.begin(), log.end(),
                         [&](const platform::CallRecord& r) { return r.name == name; });
}

// Only the draw mode is set; every other setting keeps its default.
DrawSettings Mode(int mode)
{
    DrawSettings s;
    s.drawMode = mode;
    return s;
}
} // namespace

class TextureTest : public DeviceTest
{
};

TEST(TextureSizeTest, ChoosesPieceSizesByTheLimits)
{
    // The global limits are saved here and restored at the end, since later tests rely on them.
    const TextureLimits saved = gTextureLimits;
    struct Case
    {
        bool pow2;
        int32_t maxSize, aspect, w, h;
        bool exact;
        int32_t outW, outH;
    };
    // For example, 192 by 191 gives a width of 256 (64 texels spare) but a height of 128, because
    // a 256 height would leave 65 spare. Without powers of two, 101 by 75 becomes 102 by 76. With
    // an aspect limit of 8, a width of 1024 forces the height up to 1024 / 8 = 128.
    const Case cases[] = {
        {true, 2048, 65536, 100, 100, false, 128, 128},
        {true, 2048, 65536, 200, 20, false, 256, 32},
        {true, 2048, 65536, 300, 2, false, 256, 2},     // 512 would waste 212 texels
        {true, 2048, 65536, 192, 191, false, 256, 128}, // 64 texels wasted are kept, 65 are not
        {true, 2048, 65536, 160, 65, false, 128, 128},  // 96 and 63 texels
        {true, 2048, 65536, 44, 44, true, 64, 64},
        {true, 2048, 65536, 3000, 16, false, 2048, 16},
        {false, 2048, 65536, 101, 75, false, 102, 76},
        {true, 2048, 8, 1024, 16, false, 1024, 128}, // aspect limit
        {true, 2048, 65536, 1, 1, false, 2, 2},      // minimum size
    };
    for (const Case& c : cases)
    {
        gTextureLimits.powerOfTwo = c.pow2;
        gTextureLimits.maxWidth = gTextureLimits.maxHeight = c.maxSize;
        gTextureLimits.maxAspect = c.aspect;
        int32_t w = c.w, h = c.h;
        ChooseTextureSize(&w, &h, c.exact, c.pow2, 0);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
    gTextureLimits.powerOfTwo = true;
    gTextureLimits.maxWidth = gTextureLimits.maxHeight = 2048;
    gTextureLimits.maxAspect = 65536;
    TextureData data;
    // A 300-wide image splits into a 256 piece and a piece for the remaining 44 columns.
    InitTexturePieces(&data, 300, 20);
    ASSERT_EQ(data.pieces.size(), 2u);
    EXPECT_EQ(data.pieces[0].width, 256);
    EXPECT_EQ(data.pieces[1].width, 64); // the 44 remaining columns, exact
    gTextureLimits = saved;
}

TEST_F(TextureTest, ManyPieceImageAtIntegerPositionsIsExact)
{
    ASSERT_TRUE(StartDevice(64, 64, SmallTextures(16)));
    auto image = MakeImage(40, 37, Checker);
    const uint32_t bg = 0xFF102030u;
    auto target = MakeTarget(64, 64, bg);
    const DrawSettings s = Mode(0);
    target->DrawImageRect(image.get(), 7, 9, FRect{0, 0, 40, 37}, nullptr, gDefaultImageColor, &s);
    // Pieces are at most 16 texels a side, so a 40 by 37 image needs more than four; the count is
    // read after the draw.
    ASSERT_GT(image->mTexture->pieces.size(), 4u);
    const auto px = ReadPixels(target.get());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // At whole positions each target pixel takes exactly one texel, blended once over the
            // background.
            const bool in = x >= 7 && x < 47 && y >= 9 && y < 46;
            const uint32_t want = in ? platform::OverPixel(Checker(x - 7, y - 9), bg) : bg;
            ASSERT_EQ(px[y * 64 + x], want) << x << "," << y;
        }
}

TEST_F(TextureTest, PieceEdgesNeitherGapNorDoubleBlend)
{
    ASSERT_TRUE(StartDevice(96, 96, SmallTextures(16)));
    // The colour is partly transparent, so a pixel blended twice differs from one blended once.
    const uint32_t color = 0x80402010u, bg = 0xFF000000u;
    const uint32_t once = platform::OverPixel(color, bg);
    auto image = MakeTarget(41, 35, color);
    // The matrix scales and shears with determinant 1.5 * 1.25 + 0.3 * 0.2 = 1.935, the area
    // factor that the coverage estimate below uses.
    const float scale[16] = {1.5f, 0.3f, 0, 0, -0.2f, 1.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    enum Kind
    {
        kPlain,
        kMatrix,
        kBatched,
        kBatchedMatrix
    };
    struct Case
    {
        const char* what;
        float x, y;
        Kind kind;
    };
    for (const Case& c : {Case{"fractional", 3.25f, 5.75f, kPlain}, Case{"half", 10.5f, 2.5f, kPlain},
                          Case{"matrix", 20.3f, 4.6f, kMatrix}, Case{"batched", 7.75f, 9.25f, kBatched},
                          Case{"batched matrix", 48.6f, 40.2f, kBatchedMatrix}})
    {
        auto target = MakeTarget(96, 96, bg);
        const DrawSettings s = Mode(0);
        BatchRecord record;
        record.x = c.x;
        record.y = c.y;
        record.src = FRect{0, 0, 41, 35};
        record.color = gDefaultImageColor;
        switch (c.kind)
        {
        case kPlain:
            target->DrawImageRect(image.get(), c.x, c.y, FRect{0, 0, 41, 35}, nullptr, gDefaultImageColor,
                                  &s);
            break;
        case kMatrix:
            target->DrawImageMatrix(image.get(), c.x, c.y, scale, nullptr, gDefaultImageColor, &s,
                                    FRect{0, 0, 41, 35}, false);
            break;
        case kBatched:
            target->DrawImageBatch(image.get(), {record, record}, nullptr, &s);
            break;
        case kBatchedMatrix:
            record.kind = 0;
            std::copy(std::begin(scale), std::end(scale), std::begin(record.matrix));
            target->DrawImageBatch(image.get(), {record}, nullptr, &s);
            break;
        }
        const auto px = ReadPixels(target.get());
        const uint32_t twice = platform::OverPixel(color, once);
        int covered = 0;
        for (uint32_t p : px)
        {
            // The batched plain case draws the same quad twice: every pixel exactly twice.
            const uint32_t expected = c.kind == kBatched ? twice : once;
            // Every pixel must be either untouched or exactly the expected blend; any seam gap or
            // overlap between pieces shows as a third value.
            ASSERT_TRUE(p == bg || p == expected) << c.what << " " << std::hex << p;
            covered += p == expected;
        }
        if (c.kind == kPlain || c.kind == kBatched)
            EXPECT_EQ(covered, 41 * 35) << c.what;
        else
            EXPECT_NEAR(covered, 41 * 35 * (1.5 * 1.25 + 0.3 * 0.2), 60) << c.what;
    }
}

TEST_F(TextureTest, PlainDrawsAtWholePixelsTakeTheShortCutAndDrawAsTheirQuads)
{
    // The reference is the same image through the identity matrix: the same quads through the
    // vertex path. Images of one and of many pieces (16 texels), sources partly outside the image,
    // clips, places on, across and off the target's edges.
    ASSERT_TRUE(StartDevice(80, 64, SmallTextures(16)));
    // A 40 by 37 image spans many 16-texel pieces, 16 by 16 fills exactly one, and 7 by 5 fills
    // part of one.
    std::unique_ptr<Image> images[] = {MakeImage(40, 37, Checker), MakeImage(16, 16, Checker),
                                       MakeImage(7, 5, Checker)};
    // Some background pixels are partly transparent, so any difference in blending shows.
    auto background = [](int x, int y) { return (x * 7 + y * 3) % 5 == 0 ? 0x40102030u : 0xFF405060u; };
    auto shortCut = MakeImage(80, 64, background), reference = MakeImage(80, 64, background);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    platform::Device* device = d3d->GetDevice();
    device->EnableCallLog(true);
    auto count = [&](const char* name) { return CountCalls(*device, name); };
    RandomDraws random{std::mt19937(22)};
    auto pick = [&](int lo, int hi) { return random.Pick(lo, hi); };
    for (int i = 0; i < 400; ++i)
    {
        Image* image = images[i % 3].get();
        // The first 200 draws are at whole pixels; the rest pick one of the other places at
        // random.
        const Place place = i < 200 ? kWhole : Place(pick(kHalf, kOtherState));
        const int w = image->mWidth, h = image->mHeight;
        const FRect src = random.Source(place, w, h, i);
        float x = float(pick(-45, 85)), y = float(pick(-40, 70));
        RandomDraws::Move(place, i, &x, &y);
        DrawSettings s = Mode(0);
        Color color = gDefaultImageColor;
        // kOtherState draws stay at whole pixels but change the tint, the blend mode or the
        // transform, each of which keeps the short cut out.
        if (place == kOtherState)
        {
            switch (i % 3)
            {
            case 0:
                color = Color(255, 128, 64, 200);
                break;
            case 1:
                s.drawMode = DRAWMODE_ADDITIVE;
                break;
            default:
                s.transform = 1;
                s.matrix[3] = 2; // moved by two pixels
                break;
            }
        }
        const FRect clipRect{float(pick(-5, 40)), float(pick(-5, 30)), float(pick(0, 80)),
                             float(pick(0, 60))};
        const FRect* clip = i % 4 == 0 ? &clipRect : nullptr;
        std::ostringstream what;
        what << "case " << i << ": place " << place << ", image " << w << "x" << h << " at " << x << "," << y
             << ", source " << src.x << "," << src.y << " " << src.width << "x" << src.height;
        device->ClearCallLog();
        shortCut->DrawImageRect(image, x, y, src, clip, color, &s);
        const auto blits = count("BlitUnscaled"), quads = count("DrawPrimitiveUP");
        // Whole places must use only blits and no quads; every other place must not blit.
        if (place == kWhole)
        {
            EXPECT_EQ(quads, 0) << what.str();
            EXPECT_GE(blits, 1) << what.str();
        }
        else
            EXPECT_EQ(blits, 0) << what.str();
        device->ClearCallLog();
        // The identity matrix sends the same draw through the vertex path, which is asserted never
        // to blit.
        reference->DrawImageMatrix(image, x, y, identity, clip, color, &s, src, false);
        ASSERT_EQ(count("BlitUnscaled"), 0);
        // Both targets collect all 400 draws without being reset, so a difference from any earlier
        // draw would also persist into later comparisons.
        ASSERT_EQ(ReadPixels(shortCut.get()), ReadPixels(reference.get())) << what.str();
    }
}

TEST_F(TextureTest, MaskedAndCompositedDrawsAtWholePixelsTakeTheShortCutAndDrawAsTheirQuads)
{
    // Each draw twice from the same start: as it comes, and as the reference through a view moved
    // by 1/600 pixel, which the snapping to 1/256 pixel takes back (the quads land where they
    // would) but which keeps the device from the short cut. Draws through every blend program
    // with the target as its own backdrop (as compositing does at whole pixels), and plain images
    // times a mask of one or of many pieces (32 texels, the target's size: its texture is its own
    // surface); images of one and of many pieces, sources partly outside the image, mask
    // rectangles partly outside the mask, clips, places on, across and off the target's edges.
    ASSERT_TRUE(StartDevice(32, 32, SmallTextures(32)));
    std::unique_ptr<Image> images[] = {MakeImage(40, 37, Checker), MakeImage(16, 16, Checker),
                                       MakeImage(7, 5, Checker)};
    // Each mask pixel repeats one grey level in all four bytes.
    auto maskPattern = [](int x, int y) { return uint32_t((x * 5 + y * 11) % 256) * 0x01010101u; };
    std::unique_ptr<Image> masks[] = {MakeImage(30, 28, maskPattern), MakeImage(50, 45, maskPattern)};
    auto background = MakeImage(32, 32,
                                [](int x, int y)
                                {
                                    return (x * 7 + y * 3) % 5 == 0 ? 0x40102030u
                                                                    : 0xFF000000u | uint32_t(x * 3) << 16 |
                                                                          uint32_t(y * 4) << 8 | 0x60u;
                                });
    // The target is a render target that serves as the backdrop for the blend programs and is
    // redrawn from the background before each draw.
    Image target(true);
    target.SetSize(32, 32);
    std::vector<std::unique_ptr<ShaderProgram>> programs;
    // The three shader sources differ only in the name after the program tag; their pixel shader
    // is the same.
    for (const char* name : {"multiply", "overlay", "softlight"})
        programs.push_back(std::make_unique<ShaderProgram>(
            std::string("// @program ") + name + "\nfloat4 PS(float2 uv : TEXCOORD0) : COLOR { return 0; }\n",
            ""));
    platform::Device* device = d3d->GetDevice();
    device->EnableCallLog(true);
    auto count = [&](const char* name) { return CountCalls(*device, name); };
    // DRAWMODE_NONE copies the background over the target without blending, resetting every pixel.
    const DrawSettings copy = Mode(DRAWMODE_NONE);
    int maskedTaken = 0;
    RandomDraws random{std::mt19937(23)};
    auto pick = [&](int lo, int hi) { return random.Pick(lo, hi); };
    for (int i = 0; i < 400; ++i)
    {
        Image* image = images[i % 3].get();
        // Programs 0 to 2 blend with the target as backdrop, and 3 multiplies a plain image by one
        // of the masks.
        const int program = (i / 3) % 4; // 3: a plain image times the mask
        // The first 280 draws are at whole pixels; the rest use the other places.
        const Place place = i < 280 ? kWhole : Place(pick(kHalf, kOtherState));
        const int w = image->mWidth, h = image->mHeight;
        const FRect src = random.Source(place, w, h, i);
        float x = float(pick(-45, 40)), y = float(pick(-40, 35));
        RandomDraws::Move(place, i, &x, &y);
        DrawSettings s = Mode(program < 3 ? DRAWMODE_NONE : DRAWMODE_NORMAL);
        s.shaderProgram = program < 3 ? programs[size_t(program)].get() : nullptr;
        // For blend programs the backdrop is the target itself; the mask draws alternate between a
        // 30 by 28 mask and a 50 by 45 mask larger than a piece.
        Image* backdrop = program < 3 ? &target : masks[i % 2].get();
        // The backdrop under the drawn pixels, or a mask rectangle partly outside the mask.
        FRect maskRect = program < 3 ? FRect{x, y, src.width, src.height}
                                     : FRect{float(pick(-3, 40)), float(pick(-3, 35)), src.width, src.height};
        Color color = gDefaultImageColor;
        if (place == kOtherState)
        {
            if (i % 3 == 0)
                color = Color(255, 128, 64, 200);
            else if (i % 3 == 1)
                maskRect.width += 1;
            else
            {
                s.transform = 1;
                s.matrix[3] = 2; // moved by two pixels
            }
        }
        const FRect clipRect{float(pick(-5, 25)), float(pick(-5, 25)), float(pick(0, 30)),
                             float(pick(0, 30))};
        const FRect* clip = i % 4 == 0 ? &clipRect : nullptr;
        std::ostringstream what;
        what << "case " << i << ": program " << program << ", place " << place << ", image " << w << "x" << h
             << " at " << x << "," << y << ", source " << src.x << "," << src.y << " " << src.width << "x"
             << src.height << ", mask at " << maskRect.x << "," << maskRect.y;
        long blits = 0, quads = 0;
        // Each call resets the target before clearing the log, so blits and quads count only the
        // masked draw, and both draws start from the same pixels.
        auto draw = [&](DrawSettings settings)
        {
            target.DrawImageRect(background.get(), 0, 0, FRect{0, 0, 32, 32}, nullptr, gDefaultImageColor,
                                 &copy);
            device->ClearCallLog();
            target.DrawImageWithMask(image, x, y, src, backdrop, maskRect, clip, color, &settings);
            blits = count("BlitUnscaledMasked");
            quads = count("DrawPrimitiveUP");
            return ReadPixels(&target);
        };
        const auto shortCut = draw(s);
        if (place != kWhole)
            EXPECT_EQ(blits, 0) << what.str();
        else if (program < 3)
        {
            EXPECT_GE(blits, 1) << what.str();
            EXPECT_EQ(quads, 0) << what.str();
        }
        else // the mask rectangle may lie partly outside the mask, or across its pieces
            maskedTaken += blits > 0;
        DrawSettings moved = s;
        moved.transform = 1;
        // Moving the transform by 1/600 pixel is enough to keep the device off the short cut,
        // while the result must still match.
        moved.matrix[3] += 1.0f / 600;
        const auto reference = draw(moved);
        // The blit count now belongs to the reference draw, which must never blit.
        ASSERT_EQ(blits, 0);
        ASSERT_EQ(shortCut, reference) << what.str();
    }
    EXPECT_GE(maskedTaken, 20);
}

TEST_F(TextureTest, ManyPieceImageMatchesItsGoldenImages)
{
    // Pieces of 16 texels, drawn at integer and fractional positions, scaled and turned.
    ASSERT_TRUE(StartDevice(96, 64, SmallTextures(16)));
    auto image = MakeImage(40, 37, Checker);
    const float turn[16] = {1.2f, -0.5f, 0, 0, 0.5f, 1.2f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto target = MakeTarget(96, 64, 0xFF203040u);
    const DrawSettings s = Mode(0);
    target->DrawImageRect(image.get(), 2, 3, FRect{0, 0, 40, 37}, nullptr, gDefaultImageColor, &s);
    // A sub-source at a fractional position, next to the whole image at whole pixels and a turned
    // copy, exercises piece edges in each way.
    target->DrawImageRect(image.get(), 45.5f, 1.25f, FRect{3, 2, 30, 30}, nullptr, gDefaultImageColor, &s);
    target->DrawImageMatrix(image.get(), 70.3f, 45.6f, turn, nullptr, gDefaultImageColor, &s,
                            FRect{0, 0, 40, 37}, true);
    EXPECT_TRUE(MatchesGolden("graphics/seams.png", ReadPixels(target.get()), 96, 64));
}

TEST_F(TextureTest, TriangleListOverPiecesDrawsEachPixelOnce)
{
    ASSERT_TRUE(StartDevice(64, 64, SmallTextures(16)));
    const uint32_t color = 0x80402010u, bg = 0xFF000000u;
    auto image = MakeTarget(40, 40, color);
    auto target = MakeTarget(64, 64, bg);
    // The two triangles share a diagonal, so pixels along it must not be blended twice.
    const TriVertex tris[2][3] = {{{2.3f, 3.1f, 0, 0, 0}, {50.6f, 3.1f, 1, 0, 0}, {2.3f, 47.9f, 0, 1, 0}},
                                  {{50.6f, 3.1f, 1, 0, 0}, {50.6f, 47.9f, 1, 1, 0}, {2.3f, 47.9f, 0, 1, 0}}};
    const DrawSettings s = Mode(0);
    target->DrawTriangles(image.get(), tris, 2, gDefaultImageColor, 0.25f, 0.5f, nullptr, &s);
    const auto px = ReadPixels(target.get());
    const uint32_t once = platform::OverPixel(color, bg);
    int covered = 0;
    for (uint32_t p : px)
    {
        ASSERT_TRUE(p == bg || p == once) << std::hex << p;
        covered += p == once;
    }
    // The count 48 * 45 agrees with the triangles moved by the 0.25 and 0.5 passed above: x from
    // 2.55 to 50.85 holds centres 3.5 to 50.5, or 48 columns, and y from 3.6 to 48.4 holds centres
    // 3.5 to 47.5, or 45 rows.
    EXPECT_EQ(covered, 48 * 45);
}

TEST_F(TextureTest, BatchesBeyondSixteenBitIndicesAreSplit)
{
    ASSERT_TRUE(StartDevice(200, 100));
    auto image = MakeTarget(2, 2, 0x01010101u);
    auto target = MakeTarget(200, 100, 0);
    std::vector<BatchRecord> records;
    // The 20000 records put one 1 by 1 quad on each pixel of the 200 by 100 target; at four
    // vertices a quad, they need 80000 vertices, beyond what 16-bit indices address.
    for (int i = 0; i < 20000; ++i)
    {
        BatchRecord r;
        r.kind = 1;
        r.x = float(i % 200);
        r.y = float(i / 200);
        r.src = FRect{0, 0, 1, 1};
        r.color = gDefaultImageColor;
        records.push_back(r);
    }
    // Additive drawing onto zero leaves exactly the source pixel once, so a dropped or doubled
    // quad changes the count.
    const DrawSettings s = Mode(DRAWMODE_ADDITIVE);
    target->DrawImageBatch(image.get(), records, nullptr, &s);
    const auto px = ReadPixels(target.get());
    EXPECT_EQ(std::count(px.begin(), px.end(), 0x01010101u), 20000);
}

TEST_F(TextureTest, MaskMultipliesTheSource)
{
    ASSERT_TRUE(StartDevice());
    auto image = MakeTarget(8, 8, 0xFFFFFFFFu);
    // Mask columns hold x * 32 in every byte, so a white source times the mask should reproduce
    // the mask.
    auto mask = MakeImage(8, 8, [](int x, int) { return uint32_t(x * 32) * 0x01010101u; });
    auto target = MakeTarget(8, 8, 0);
    const DrawSettings s = Mode(DRAWMODE_NONE);
    target->DrawImageWithMask(image.get(), 0, 0, FRect{0, 0, 8, 8}, mask.get(), FRect{0, 0, 8, 8}, nullptr,
                              gDefaultImageColor, &s);
    const auto px = ReadPixels(target.get());
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(px[3 * 8 + x], uint32_t(x * 32) * 0x01010101u) << x;
}

TEST_F(TextureTest, RenderTargetImagesKeepTheirPixelsAcrossDrawsAndSizes)
{
    ASSERT_TRUE(StartDevice());
    Image layer(true);
    layer.SetSize(10, 6);
    const DrawSettings s = Mode(DRAWMODE_NONE);
    layer.FillRect(Rect{2, 1, 3, 2}, Color(0, 255, 0), &s);
    // The untouched pixels read as 0, and the 3 by 2 fill at (2, 1) lights exactly 6 pixels.
    EXPECT_EQ(layer.GetBits(), nullptr); // a render target keeps its pixels on the device
    const auto px = ReadPixels(&layer);
    EXPECT_EQ(px[1 * 10 + 2], 0xFF00FF00u);
    EXPECT_EQ(px[0], 0u); // made empty: transparent black
    EXPECT_EQ(std::count(px.begin(), px.end(), 0xFF00FF00u), 6);
}

TEST_F(TextureTest, PerCelTexturesLoadTheCelBeingDrawn)
{
    ASSERT_TRUE(StartDevice());
    auto image = MakeImage(16, 4, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0xFF00FF00u; });
    // The 16-wide image holds two 8-wide cels: red on the left, green on the right.
    image->mColumns = 2;
    image->mPerCelTextures = 1;
    auto target = MakeTarget(8, 8, 0);
    const DrawSettings s = Mode(DRAWMODE_NONE);
    // The first draw takes the green cel into rows 0 to 3 and the second takes the red cel into
    // rows 4 to 7, so each draw must load the cel it uses.
    target->DrawImageRect(image.get(), 0, 0, FRect{8, 0, 8, 4}, nullptr, gDefaultImageColor, &s);
    target->DrawImageRect(image.get(), 0, 4, FRect{0, 0, 8, 4}, nullptr, gDefaultImageColor, &s);
    const auto px = ReadPixels(target.get());
    EXPECT_EQ(px[1 * 8 + 3], 0xFF00FF00u);
    EXPECT_EQ(px[5 * 8 + 3], 0xFFFF0000u);
}

TEST_F(TextureTest, OversizedImagesHoldNoPixels)
{
    ASSERT_TRUE(StartDevice());
    Image image;
    const uint32_t pixel = 0xFFFFFFFFu;
    // Width 1 with a height of 1 << 20 claims over a million pixels from a single one, and the
    // image stays at width 0.
    image.SetBits(&pixel, 1, 1 << 20, false); // claims far more pixels than given: refused
    EXPECT_EQ(image.mWidth, 0);
    image.SetSize(100000, 100000);
    EXPECT_EQ(image.GetBits(), nullptr);
    auto target = MakeTarget(4, 4, 0);
    const DrawSettings s;
    // Drawing the image that holds no pixels must leave the target all zero.
    target->DrawImageRect(&image, 0, 0, FRect{0, 0, 4, 4}, nullptr, gDefaultImageColor, &s);
    EXPECT_EQ(ReadPixels(target.get()), std::vector<uint32_t>(16, 0u));
}

TEST_F(TextureTest, ImageKeptPerCelDrawsItsPixels)
{
    // Checker pixels with transparent holes, so that the cel store holds runs as well as pixels.
    auto holes = [](int x, int y) -> uint32_t { return (x + y) % 4 == 0 ? 0u : Checker(x, y); };
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 40; ++x)
            pixels.push_back(holes(x, y));
    ASSERT_TRUE(StartDevice(64, 64, SmallTextures(16)));
    for (int32_t perCel : {0, 1})
    {
        const uint32_t bg = 0xFF102030u;
        auto pinned = std::make_unique<Image>();
        pinned->mFlags = kImageFlagPinned;
        pinned->mColumns = 2;
        // The 40 by 21 pixels split into 2 columns and 3 rows, so each of the 6 cels is 20 by 7.
        pinned->mRows = 3;
        pinned->mPerCelTextures = static_cast<uint8_t>(perCel);
        pinned->SetBits(pixels.data(), 40, 21, false);
        pinned->mPremultiply = 1;
        // The pinned image keeps its pixels only in the cel store, one entry per cel, and not in
        // mBits.
        ASSERT_EQ(pinned->mBits, nullptr);
        ASSERT_EQ(pinned->mCelStore.size(), 6u);
        auto target = MakeTarget(64, 64, bg);
        const DrawSettings s = Mode(0);
        // The whole image at once, or cel 3 (second column, second row) alone.
        const FRect src = perCel ? FRect{20, 7, 20, 7} : FRect{0, 0, 40, 21};
        target->DrawImageRect(pinned.get(), 5, 6, src, nullptr, gDefaultImageColor, &s);
        const auto px = ReadPixels(target.get());
        int drawn = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const bool in = x >= 5 && x < 5 + int(src.width) && y >= 6 && y < 6 + int(src.height);
                // Expected pixels come from the pattern at the source offset, blended once over
                // the background.
                const uint32_t want =
                    in ? platform::OverPixel(holes(x - 5 + int(src.x), y - 6 + int(src.y)), bg) : bg;
                ASSERT_EQ(px[y * 64 + x], want) << "per cel " << perCel << " at " << x << "," << y;
                drawn += want != bg;
            }
        EXPECT_GT(drawn, 0);
    }
}
