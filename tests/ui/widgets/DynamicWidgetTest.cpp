// The animatable widget: frame cycling, blinking, the order of modifiers and tweens, tween
// durations, named properties, hit testing and the overdraw of opacities above 1.
#include "tests/ui/WidgetTestSupport.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/DynamicWidget.h"

#include <cmath>
#include <set>

namespace
{

// An image of `cels` cels side by side, each 4 x 4, every pixel of the given alpha.
std::unique_ptr<Image> MakeImage(int cels, uint32_t argb = 0xFFFF0000u)
{
    // mColumns tells the widget the image holds cels side by side, each 4 pixels wide.
    auto image = std::make_unique<Image>();
    std::vector<uint32_t> pixels(static_cast<size_t>(4 * cels) * 4, argb);
    image->SetBits(pixels.data(), 4 * cels, 4, false);
    image->mColumns = cels;
    return image;
}

void Advance(DynamicWidget& w, int frames, float f = 1.0f)
{
    for (int i = 0; i < frames; ++i)
        w.UpdateF(f);
}

TEST(DynamicWidgetTest, FrameCyclesVisitTheirFramesAndStopAfterTheirRepeats)
{
    struct Case
    {
        const char* name;
        int cels, first, last;
        CycleMode mode;
        int repeats, start;
        std::vector<int> frames; // after each step
        bool stillCycling;
    };
    // A last of -1 runs to the image's final cel (3 of four). kBothWays bounces between the ends.
    // A repeats count stops the cycle on the end frame; 0 cycles without end. Backward from 1 over
    // 1..3 wraps to 3.
    const Case cases[] = {
        {"both ways", 4, 0, 3, CycleMode::kBothWays, 0, 0, {1, 2, 3, 2, 1, 0, 1}, true},
        {"both ways, two turns", 4, 0, 3, CycleMode::kBothWays, 2, 0, {1, 2, 3, 2, 1, 0, 0, 0}, false},
        {"forward wraps", 4, 0, 3, CycleMode::kForward, 0, 2, {3, 0, 1}, true},
        {"forward once keeps the last", 4, 0, -1, CycleMode::kForward, 1, 0, {1, 2, 3, 3, 3}, false},
        {"backward wraps", 4, 1, 3, CycleMode::kBackward, 0, 1, {3, 2, 1, 3}, true},
        {"random over one frame stays", 4, 2, 2, CycleMode::kRandom, 0, 2, {2, 2, 2}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto image = MakeImage(c.cels);
        DynamicWidget w(0, 0, image.get(), 1.0f);
        w.frame = c.start;
        // Arguments in order: interval, repeats, first, start time, last, mode.
        w.Cycle(1.0f, c.repeats, c.first, 0.0f, c.last, c.mode);
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
        {
            w.UpdateF(1.0f);
            seen.push_back(w.frame);
        }
        EXPECT_EQ(seen, c.frames);
        // A positive frameInterval is what marks the widget as still cycling.
        EXPECT_EQ(w.frameInterval > 0, c.stillCycling);
    }
}

TEST(DynamicWidgetTest, ACycleFarFasterThanTheUpdatesStillEndsEachUpdate)
{
    auto image = MakeImage(4);
    DynamicWidget w(0, 0, image.get(), 1.0f);
    // An interval that one update cannot work off step by step, and a start time as large.
    w.Cycle(1e-30f, 0, 0, 0.0f, -1, CycleMode::kForward);
    w.UpdateF(1.0f);
    EXPECT_EQ(w.frameTime, 0.0f);
    w.Cycle(1.0f, 0, 0, 1e30f, -1, CycleMode::kBothWays);
    w.UpdateF(1.0f);
    EXPECT_EQ(w.frameTime, 0.0f);
    EXPECT_GE(w.frame, 0);
    EXPECT_LE(w.frame, 3);
    EXPECT_GT(w.frameInterval, 0.0f);
}

TEST(DynamicWidgetTest, RandomCyclingAlwaysChangesTheFrameWithinItsRange)
{
    auto image = MakeImage(3);
    DynamicWidget w(0, 0, image.get(), 1.0f);
    w.Cycle(1.0f, 0, 0, 0.0f, 2, CycleMode::kRandom);
    std::set<int> shown;
    // Random mode must change the frame on every update; over 50 updates each of the three cels
    // must show.
    for (int i = 0; i < 50; ++i)
    {
        const int before = w.frame;
        w.UpdateF(1.0f);
        EXPECT_NE(w.frame, before);
        EXPECT_GE(w.frame, 0);
        EXPECT_LE(w.frame, 2);
        shown.insert(w.frame);
    }
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2}));
}

TEST(DynamicWidgetTest, BlinkShowsHalfThePeriodAndEndsVisibleAfterItsRepeats)
{
    DynamicWidget w(0, 0, nullptr, 1.0f);
    w.Flash(5, 0, 3);
    std::string pattern;
    // Visibility is sampled before each Update: 5 visible, 5 hidden, three times (30 ticks), then
    // visible for good with blinkPeriod reset to 0.
    for (int tick = 0; tick < 34; ++tick)
    {
        pattern += w.visible ? '#' : '.';
        w.Update();
    }
    EXPECT_EQ(pattern, "#####.....#####.....#####.....####");
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(w.blinkPeriod, 0);
}

TEST(DynamicWidgetTest, BlinkCountsFromScriptsCannotOverflow)
{
    DynamicWidget w(0, 0, nullptr, 1.0f);
    // Extreme values must still give a positive period and start hidden, with no wrap to a
    // negative count.
    w.Flash(2147483647, 2147483647, 0);
    EXPECT_GT(w.blinkPeriod, 0);
    for (int tick = 0; tick < 3; ++tick)
        w.Update();
    EXPECT_FALSE(w.visible);
    w.Flash(5, -2147483647 - 1, 0);
    w.Update();
    EXPECT_FALSE(w.visible);
}

TEST(DynamicWidgetTest, ModifiersAreTakenOffForTweensSoBaseValuesNeverAccumulateOffsets)
{
    DynamicWidget w(0, 0, nullptr, 1.0f);
    auto oscillation =
        std::make_unique<OscillationRecord>(&w, L"wobble", std::make_unique<SineWave>(), 0.1, 7.0, false);
    oscillation->AddTarget(&w.x, 10.0f);
    w.AddOscillation(std::move(oscillation));
    auto clamp = std::make_unique<ClampRecord>(&w, L"", false);
    clamp->AddTarget(&w.opacity, 0.0f, 1.0f);
    w.AddClamp(std::move(clamp));
    // Distance 100 at speed 2 and (1.5 - 1) / 0.01 both give 50 units, so 60 updates finish both
    // tweens.
    w.MoveTo(100, 0, DynamicWidget::kKeep, 0, 0, 0, false, 2.0f); // 50 time units
    w.FadeTo(1.5f, 0.01f, false);                                 // 50 time units
    Advance(w, 60);
    EXPECT_NE(w.x, 100.0f); // the oscillation's offset is on
    EXPECT_FLOAT_EQ(w.opacity, 1.0f);
    // Stopping with true takes the offsets away; x at exactly 100 and opacity at 1.5 show that the
    // tweens ran on the base values.
    w.StopOscillations(true);
    w.StopClamps(true);
    EXPECT_FLOAT_EQ(w.x, 100.0f);
    EXPECT_FLOAT_EQ(w.opacity, 1.5f);
}

TEST(DynamicWidgetTest, TweenDurationsFollowDistanceAndSpeed)
{
    struct Case
    {
        const char* name;
        std::function<void(DynamicWidget&)> start;
        float duration;
    };
    // A move takes distance / speed, e.g. (0,0) to (30,40) is 50 at speed 5, so 10. A negative
    // speed uses 1.8 ln(distance) - 0.1. For 1.057 that formula gives about -0.0002, and the
    // expected duration equals the distance, a speed of 1.
    const Case cases[] = {
        {"move at a speed",
         [](DynamicWidget& w) { w.MoveTo(30, 40, DynamicWidget::kKeep, 0, 0, 0, false, 5); }, 10},
        {"move at the default speed",
         [](DynamicWidget& w) { w.MoveTo(100, 0, DynamicWidget::kKeep, 0, 0, 0, false, -1); },
         100.0f / (1.8f * std::log(100.0f) - 0.1f)},
        // Offsets on top of a target are not counted; offsets alone are the whole way, so a
        // relative move keeps its speed instead of jumping.
        {"target and offsets: the target's distance",
         [](DynamicWidget& w) { w.MoveTo(30, 40, DynamicWidget::kKeep, 5, 0, 0, false, 5); }, 10},
        {"offsets alone: their length",
         [](DynamicWidget& w)
         { w.MoveTo(DynamicWidget::kKeep, DynamicWidget::kKeep, DynamicWidget::kKeep, 30, 40, 0, false, 5); },
         10},
        {"short move at the default speed still ends",
         [](DynamicWidget& w) { w.MoveTo(1.057f, 0, DynamicWidget::kKeep, 0, 0, 0, false, -1); }, 1.057f},
        {"fade at the default speed", [](DynamicWidget& w) { w.FadeTo(0, -1, false); }, 50},
        {"rotate", [](DynamicWidget& w) { w.Rotate(90, 3); }, 30},
        {"expand", [](DynamicWidget& w) { w.Expand(3, 0.5f); }, 4},
        {"duration of zero completes at once", [](DynamicWidget& w) { w.FadeAlpha(1, 1); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DynamicWidget w(0, 0, nullptr, 1.0f);
        c.start(w);
        ASSERT_EQ(w.tweens.size(), 1u);
        // The rate is the fraction of the tween done per time unit, so its inverse is the
        // duration.
        EXPECT_NEAR(1.0f / w.tweens[0]->rate, c.duration, 1e-3f);
        // One update beyond the rounded-up duration must leave nothing animating.
        Advance(w, static_cast<int>(std::ceil(c.duration)) + 1);
        EXPECT_FALSE(w.IsStillAnimating());
    }
}

TEST(DynamicWidgetTest, ImmediateChangesAndDegenerateArgumentsStayFinite)
{
    DynamicWidget w(10, 20, nullptr, 1.0f);
    // Speed 0 applies the move at once: 10 + 5 offset gives x = 15.
    w.MoveTo(DynamicWidget::kKeep, DynamicWidget::kKeep, DynamicWidget::kKeep, 5, 0, 0, false, 0);
    EXPECT_FLOAT_EQ(w.x, 15);
    EXPECT_FLOAT_EQ(w.y, 20);
    w.MoveTo(15, 20, DynamicWidget::kKeep, 0, 0, 0, false, 3);
    // Moving to where the widget already is creates no tween.
    EXPECT_TRUE(w.tweens.empty());

    w.centerX = 4;
    // Zooming to the current scale about a centre set to 4 must not turn x into NaN.
    w.Zoom(1.0f, 0.1f); // to the scale it has
    Advance(w, 3);
    EXPECT_FLOAT_EQ(w.scaleX, 1.0f);
    EXPECT_TRUE(std::isfinite(w.x));

    auto oscillation =
        std::make_unique<OscillationRecord>(&w, L"", std::make_unique<SineWave>(), 0, 0.0, false);
    oscillation->AddTarget(&w.y, 5);
    w.AddOscillation(std::move(oscillation));
    Advance(w, 3);
    EXPECT_TRUE(std::isfinite(w.y));

    for (int peak : {-10, -40})
    {
        DynamicWidget jumper(0, 100, nullptr, 1.0f);
        // A target 2 x peak away makes the arc's highest point fall half way, the extreme case; x
        // must still land on 50.
        jumper.ArcTo(50, 100 + 2 * peak, 10, peak, 0); // extreme half-way: f = 0.5
        Advance(jumper, 11);
        EXPECT_FLOAT_EQ(jumper.x, 50);
        EXPECT_TRUE(std::isfinite(jumper.y));
    }
    DynamicWidget jumper(0, 100, nullptr, 1.0f);
    jumper.ArcTo(50, 100, 20, -30, 0);
    float top = jumper.y;
    for (int i = 0; i < 20; ++i)
    {
        jumper.UpdateF(1.0f);
        top = std::min(top, jumper.y);
    }
    // A peak of -30 from y 100 tops out near 70 and returns to 100 after the 20 updates.
    EXPECT_NEAR(top, 70.0f, 2.0f);
    EXPECT_NEAR(jumper.y, 100.0f, 1e-3f);
}

TEST(DynamicWidgetTest, WaveAndBobIndicesAreBounded)
{
    DynamicWidget w(0, 0, nullptr, 1.0f);
    // Index 3 fills opacityWaves up to four entries (0..3); Bob at index 2 gives three.
    w.FadeInOut(0.5f, 10, 0, DynamicWidget::kKeep, 3);
    w.Bob(2, 3, 10, BobStart::kFromStart, 0, false, 2);
    EXPECT_EQ(w.opacityWaves.size(), 4u);
    EXPECT_EQ(w.bobs.size(), 3u);
    // An index a script could give from a variable changes nothing instead of allocating.
    w.FadeInOut(0.5f, 10, 0, DynamicWidget::kKeep, 2147483647);
    w.Bob(2, 3, 10, BobStart::kFromStart, 0, false, 2147483647);
    EXPECT_EQ(w.opacityWaves.size(), 4u);
    EXPECT_EQ(w.bobs.size(), 3u);
    // Index -1 appends, and 300 appends stop at kMaxEffectRecords.
    for (int i = 0; i < 300; ++i)
    {
        w.FadeInOut(0.1f, 10, 0, DynamicWidget::kKeep, -1);
        w.Bob(1, 1, 10, BobStart::kFromStart, 0, false, -1);
    }
    EXPECT_EQ(w.opacityWaves.size(), DynamicWidget::kMaxEffectRecords);
    EXPECT_EQ(w.bobs.size(), DynamicWidget::kMaxEffectRecords);
}

TEST(DynamicWidgetTest, PropertyNamesAreExactAndGeneratedNamesCountPerKind)
{
    DynamicWidget w(0, 0, nullptr, 1.0f);
    bool transform = true;
    // Names match exactly and are case sensitive. The flag reports whether the field affects the
    // transform, and a null flag pointer is accepted.
    EXPECT_EQ(w.GetPropertyField(L"x", &transform), &w.x);
    EXPECT_FALSE(transform);
    EXPECT_EQ(w.GetPropertyField(L"scale-y", &transform), &w.scaleY);
    EXPECT_TRUE(transform);
    EXPECT_EQ(w.GetPropertyField(L"rel-clip-x2", nullptr), &w.relClip[2]);
    EXPECT_EQ(w.GetPropertyField(L"clock", nullptr), &w.clock);
    EXPECT_EQ(w.GetPropertyField(L"X", nullptr), nullptr);
    EXPECT_EQ(w.GetPropertyField(L"Opacity", nullptr), nullptr);

    OscillationRecord first(&w, L"", nullptr, 0, 1, false), second(&w, L"", nullptr, 0, 1, false);
    ClampRecord clamp(&w, L"", false);
    // 12 is the length of "oscillation-"; each new oscillation's number is one above the previous
    // one.
    const int a = std::stoi(first.name.substr(12)), b = std::stoi(second.name.substr(12));
    EXPECT_EQ(first.name.substr(0, 12), L"oscillation-");
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(clamp.name.substr(0, 6), L"clamp-");
    EXPECT_EQ(Noise1(3.0f), 0.0f);
}

TEST(DynamicWidgetTest, HitTestGoesThroughTheMatrixTheClipAndTheAlphaThreshold)
{
    auto image = std::make_unique<Image>();
    std::vector<uint32_t> pixels(8 * 8, 0xFF00FF00u);
    // Alpha 100 equals the threshold and counts as not visible, so a pixel must exceed it.
    pixels[0] = 0x64000000u; // alpha 100: at the threshold
    pixels[1] = 0x65000000u; // alpha 101
    image->SetBits(pixels.data(), 8, 8, false);
    const ScopedOpacityThreshold threshold(100);
    DynamicWidget w(0, 0, image.get(), 1.0f);
    EXPECT_FALSE(w.IsPointVisible(0.5f, 0.5f));
    EXPECT_TRUE(w.IsPointVisible(1.5f, 0.5f));
    // x 8 lies just past the 8-pixel-wide image.
    EXPECT_FALSE(w.IsPointVisible(8.0f, 3.0f));
    w.checkPixels = false;
    EXPECT_TRUE(w.IsPointVisible(0.5f, 0.5f));

    // Scaling by 0.5 about the centre at 4 maps 0..8 to 2..6.
    w.SetScale(0.5f, 0.5f); // about the centre: covers 2..6
    EXPECT_FALSE(w.IsPointVisible(1.0f, 4.0f));
    EXPECT_TRUE(w.IsPointVisible(2.5f, 4.0f));
    EXPECT_FALSE(w.IsPointVisible(6.5f, 4.0f));

    w.SetClip(268435456, 268435456, 4, 268435456, true); // local x below 4
    EXPECT_TRUE(w.IsPointVisible(3.0f, 4.0f));
    EXPECT_FALSE(w.IsPointVisible(5.0f, 4.0f));
    w.SetClip(100, 100, 50, 50, false); // no overlap
    EXPECT_FALSE(w.IsPointVisible(3.0f, 4.0f));
}

// A drawing destination that records what it is asked to draw.
class RecordingImage : public ImageInterface
{
  public:
    // Keeps the colour of every draw of each of the three kinds, so a test can count draws and
    // read their alpha.
    RecordingImage()
    {
        mWidth = 64;
        mHeight = 64;
    }
    void DrawImageRect(ImageInterface*, float, float, const FRect&, const FRect*, const Color& color,
                       const DrawSettings*) override
    {
        colors.push_back(color);
    }
    void DrawImageOffscreen(ImageInterface*, float, float, const FRect&, const Color& color,
                            const DrawSettings*) override
    {
        colors.push_back(color);
    }
    void DrawImageMatrix(ImageInterface*, float, float, const float*, const FRect*, const Color& color,
                         const DrawSettings*, const FRect&, bool) override
    {
        colors.push_back(color);
    }
    std::vector<Color> colors;
};

TEST(DynamicWidgetTest, OpacityAboveOneDrawsAgainAdditivelyAndIsCapped)
{
    auto image = MakeImage(1);
    struct Case
    {
        float opacity;
        std::vector<int> alphas; // colour alpha of each draw (255 = plain draw)
    };
    // 0.5 x 255 = 127.5 rounds to 128. 2.5 draws once plainly and twice with alpha 0, additively.
    // 1000 is capped at kMaxOverdraws draws.
    const Case cases[] = {{0.5f, {128}}, {1.0f, {255}}, {2.5f, {255, 0, 0}}, {1000.0f, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.opacity);
        RecordingImage dest;
        Graphics g(&dest);
        DynamicWidget w(0, 0, image.get(), c.opacity);
        w.Draw(&g);
        g.FlushBatch();
        if (c.alphas.empty())
        {
            EXPECT_EQ(dest.colors.size(), static_cast<size_t>(DynamicWidget::kMaxOverdraws));
            continue;
        }
        ASSERT_EQ(dest.colors.size(), c.alphas.size());
        for (std::size_t i = 0; i < c.alphas.size(); ++i)
            EXPECT_EQ(dest.colors[i].a, c.alphas[i]) << i;
        if (c.opacity == 2.5f)
        {
            // The last draw carries the remaining 0.5, as 128 in its channels.
            EXPECT_EQ(dest.colors[2].r, 128); // the last half
        }
    }
}

} // namespace
