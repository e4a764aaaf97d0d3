/*
 * Tests ButtonWidget: the listener events its mouse handling sends, highlight fading driven by two
 * real constants, alpha-based hit testing, layout and label placement, caching of a wrapped label,
 * per-state fonts and removal-listener links. ButtonLog turns listener calls into one string so
 * each scenario compares a single value. MetricFont gives every character a fixed width so
 * positions reduce to arithmetic. The ButtonTest fixture sets the fade constants before each test
 * and adds buttons with id 3 to the manager.
 */
#include "ui/widgets/ButtonWidget.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/script/NamedTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Each call appends a word and a space, e.g. a single click on button 3 gives "press3x1 "; down
// ticks are only counted.
struct ButtonLog : ButtonListener
{
    void ButtonPress(int id, int clicks) override
    {
        events += "press" + std::to_string(id) + "x" + std::to_string(clicks) + " ";
    }
    void ButtonDepress(int id) override { events += "depress" + std::to_string(id) + " "; }
    void ButtonDownTick(int) override { ++ticks; }
    void ButtonMouseEnter(int) override { events += "enter "; }
    void ButtonMouseLeave(int) override { events += "leave "; }
    std::string events;
    int ticks = 0;
};

// Fixed metrics: every character 8 wide.
struct MetricFont : Font
{
    // Sets Font's metric fields directly: ascent, padding above the ascent, and line height.
    MetricFont(int ascent, int padding, int height)
    {
        mAscent = ascent;
        mAscentPadding = padding;
        mHeight = height;
    }
    // Eight per character, so the label "Play" measures 32.
    int32_t StringWidth(const std::wstring& text) override { return static_cast<int32_t>(text.size()) * 8; }
    Font* Duplicate() override { return new MetricFont(*this); }
};

struct ButtonTest : WidgetTreeTest
{
    void SetUp() override
    {
        WidgetTreeTest::SetUp();
        // These match the first row of the fade test: highlight rises 0.25 per update and falls
        // 0.5.
        RealConstants().Set(L"button_fade_in", 0.25f);
        RealConstants().Set(L"button_fade_out", 0.5f);
    }
    // Every added button has id 3, which is why events read "press3x1" and removal notices carry
    // 3.
    ButtonWidget* AddButton(int x, int y, int w, int h)
    {
        auto* button = new ButtonWidget(&log);
        button->id = 3;
        button->Resize(static_cast<float>(x), static_cast<float>(y), w, h);
        manager->AddWidget(button);
        return button;
    }
    ButtonLog log;
};
} // namespace

// A click inside sends press then depress; dragging to x 300, past the 10..110 button, and
// releasing sends leave with no depress; without window focus the release sends nothing. A right
// click (button −1) sends only enter and leaves the button up.
TEST_F(ButtonTest, PressDragOffReleaseAndFocusAndRightClick)
{
    struct Row
    {
        const char* name;
        int releaseX; // where the left button comes up
        bool windowFocus;
        const char* events;
    } rows[] = {
        {"click", 20, true, "enter press3x1 depress3 "},
        {"drag off, release", 300, true, "enter press3x1 leave "},
        {"release without window focus", 20, false, "enter press3x1 "},
    };
    for (const Row& row : rows)
    {
        ButtonWidget* button = AddButton(10, 10, 100, 40);
        log.events.clear();
        manager->hasFocus = row.windowFocus ? 1 : 0;
        manager->MouseMove(20, 20);
        manager->MouseDown(20, 20, 1);
        manager->MouseDrag(row.releaseX, 20);
        manager->MouseUp(row.releaseX, 20, 1);
        EXPECT_EQ(log.events, row.events) << row.name;
        // Moving the cursor away and freeing the removed button means the next row's move to 20,20
        // starts a fresh enter.
        manager->MouseMove(500, 500);
        button->RemoveSelf();
        host.DeleteWidgets();
    }
    manager->hasFocus = 1;
    ButtonWidget* button = AddButton(10, 10, 100, 40);
    log.events.clear();
    manager->MouseMove(20, 20);
    manager->MouseDown(20, 20, -1); // right
    manager->MouseUp(20, 20, -1);
    EXPECT_EQ(log.events, "enter ");
    EXPECT_FALSE(button->IsButtonDown());
}

// A fade of 0 jumps straight to the end: 1 at once on hover, 0 at once on leave; otherwise
// highlight climbs by the fade-in step and stays capped at 1. Held down while over, each update
// sends one down tick, so two updates give 2.
TEST_F(ButtonTest, HighlightFadesAndTicksWhileHeld)
{
    struct Row
    {
        float fadeIn, fadeOut;
        std::vector<double> overSteps; // highlight after each update while hovered
        double afterLeave;             // right after leaving
        double afterLeaveUpdate;       // one update later
    } rows[] = {
        {0.25f, 0.5f, {0.25, 0.5, 0.75, 1.0, 1.0}, 1.0, 0.5},
        {0.0f, 0.5f, {1.0, 1.0}, 1.0, 0.5},
        {0.25f, 0.0f, {0.25, 0.5}, 0.0, 0.0},
    };
    for (const Row& row : rows)
    {
        RealConstants().Set(L"button_fade_in", row.fadeIn);
        RealConstants().Set(L"button_fade_out", row.fadeOut);
        ButtonLog own;
        ButtonWidget button(&own);
        button.Resize(0, 0, 50, 20);
        // No manager drives this button, so hover is set by hand before the enter call.
        button.isOver = 1;
        button.MouseEnter();
        for (double expected : row.overSteps)
        {
            button.UpdateIfNotPaused();
            EXPECT_DOUBLE_EQ(button.highlight, expected) << row.fadeIn;
        }
        button.isOver = 0;
        button.MouseLeave();
        EXPECT_DOUBLE_EQ(button.highlight, row.afterLeave) << row.fadeIn;
        button.UpdateIfNotPaused();
        EXPECT_DOUBLE_EQ(button.highlight, row.afterLeaveUpdate) << row.fadeIn;
        button.isOver = 1;
        button.isDown = 1;
        button.UpdateIfNotPaused();
        button.UpdateIfNotPaused();
        EXPECT_EQ(own.ticks, 2);
    }
}

// With threshold 128, only alpha above it counts: the 0x80 pixel at (0,0) misses, the 0x81 pixel
// at (1,0) hits, the transparent (0,1) misses and the opaque (1,1) hits. Points inside the 4×4
// button but past the 2×2 image miss.
TEST_F(ButtonTest, PixelHitTestUsesTheAlphaAboveTheThresholdAndStaysInsideTheImage)
{
    const ScopedOpacityThreshold threshold(128);
    Image image;
    std::vector<uint32_t> pixels = {0x80FFFFFFu, 0x81FFFFFFu, 0x00000000u, 0xFF000000u};
    image.SetBits(pixels.data(), 2, 2, false);
    ButtonLog own;
    ButtonWidget button(&own);
    button.upImage = &image;
    button.checkPixels = 1;
    button.Resize(0, 0, 4, 4); // wider than the image
    struct Row
    {
        float x, y;
        bool hit;
    } rows[] = {{0.5f, 0.5f, false}, {1.5f, 0.2f, true},  {0, 1.5f, false},
                {1.9f, 1.9f, true},  {3.0f, 0.5f, false}, {0.5f, 3.0f, false}};
    for (const Row& row : rows)
        EXPECT_EQ(button.IsPointVisible(row.x, row.y), row.hit) << row.x << "," << row.y;
    button.upImage = nullptr; // no image: the rectangle decides
    EXPECT_TRUE(button.IsPointVisible(3.0f, 3.0f));
}

// The constructor centres the button on x 200 and keeps y 50: a 120 wide up image gives x 140.
// With no up image the down image sets the size; with none the 32×16 label does, giving x 184. In
// the right-aligned row a 40 wide label ends flush with the 60 wide image, at 20.
TEST_F(ButtonTest, LayoutAndLabelPlacement)
{
    Image up, down;
    up.SetSize(120, 40);
    down.SetSize(60, 30);
    struct Row
    {
        const char* name;
        Image* up;
        Image* down;
        int labelWidth, labelAlign, wrappedHeight;
        Rect rect; // after the centred placement at x 200, y 50
        float labelX, labelY;
    } rows[] = {
        // font: ascent 12, padding 2, height 16; label "Play" 32 wide
        {"up image, centred", &up, &down, 0, 0, 16, Rect{140, 50, 120, 40}, 0, 23},
        {"down image only, right", nullptr, &down, 40, 1, 16, Rect{170, 50, 60, 30}, 20, 18},
        {"no image: label size", nullptr, nullptr, -1, 0, 32, Rect{184, 50, 32, 16}, -2032, 3},
        {"left aligned", &up, nullptr, 80, 5, 16, Rect{140, 50, 120, 40}, 0, 23},
    };
    MetricFont font(12, 2, 16);
    struct FontHost : TestHost
    {
        Font* GetFont(const std::wstring& name) override { return name == L"button" ? font : nullptr; }
        Font* font = nullptr;
    } fontHost;
    fontHost.font = &font;
    SetWidgetHost(&fontHost);
    for (const Row& row : rows)
    {
        ButtonWidget button(L"Play", 200, 50, row.up, row.down, nullptr);
        ASSERT_NE(button.currentFont, nullptr) << row.name;
        EXPECT_NE(button.currentFont, &font) << "the button keeps its own copy";
        Rect rect;
        button.GetRect(&rect);
        EXPECT_EQ(button.x, row.rect.x) << row.name;
        EXPECT_EQ(button.y, row.rect.y) << row.name;
        EXPECT_EQ(rect.width, row.rect.width) << row.name;
        EXPECT_EQ(rect.height, row.rect.height) << row.name;
        button.labelWidth = row.labelWidth;
        button.labelAlign = row.labelAlign;
        FPoint at = button.LabelOrigin(row.wrappedHeight);
        EXPECT_EQ(at.x, row.labelX) << row.name;
        EXPECT_EQ(at.y, row.labelY) << row.name;
    }
    // Puts back the fixture's host so later tests see it.
    SetWidgetHost(&host);
}

// measured and written are shared pointers, so copies made through Duplicate count into the same
// totals the test reads through the button's copy.
TEST_F(ButtonTest, ALongLabelIsLaidOutOnceAndOnlyItsVisibleLinesAreWritten)
{
    // Fixed metrics that count the measuring and record the lines written.
    struct CountingFont : MetricFont
    {
        CountingFont() : MetricFont(12, 2, 16) {}
        int32_t CharWidthKern(wchar_t, wchar_t) override
        {
            ++*measured;
            return 8;
        }
        void DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color&,
                        const FRect&) override
        {
            // The Graphics translation is added in, so recorded lines are in target coordinates.
            written->push_back({x + static_cast<int>(g->mTransX), y + static_cast<int>(g->mTransY), text});
        }
        Font* Duplicate() override { return new CountingFont(*this); }
        struct Line
        {
            int x, y;
            std::wstring text;
            bool operator==(const Line&) const = default;
        };
        std::shared_ptr<int> measured = std::make_shared<int>(0);
        std::shared_ptr<std::vector<Line>> written = std::make_shared<std::vector<Line>>();
    };
    CountingFont font;
    // 2000 words of four letters: five to a line of a 200 wide button, 400 lines of 16.
    std::wstring label;
    for (int i = 0; i < 2000; ++i)
        label +=
            std::wstring(i == 0 ? L"" : L" ") + std::wstring(1, static_cast<wchar_t>(L'a' + i % 26)) + L"bcd";
    ButtonWidget button(&log);
    button.Resize(0, 0, 200, 40);
    button.label = label;
    button.SetFont(&font);
    auto* copy = static_cast<CountingFont*>(button.currentFont);

    Image target;
    target.SetSize(400, 300);
    const auto draw = [&]
    {
        copy->written->clear();
        Graphics g(&target);
        g.Translate(100, 0);
        button.Draw(&g);
    };
    // The first draw measures every character at least once; the 300 high target fits about 19
    // lines of 16, so far fewer than 30 are written.
    draw();
    const int perLayout = *copy->measured;
    EXPECT_GE(perLayout, static_cast<int>(label.size()));
    ASSERT_FALSE(copy->written->empty());
    EXPECT_LT(copy->written->size(), 30u) << "only the lines inside the 300 high target are written";
    const auto firstFrame = *copy->written;
    // Two more draws must reuse the first layout: no new measuring, and the same lines written.
    draw();
    draw();
    EXPECT_EQ(*copy->measured, perLayout) << "drawn again, the label is not measured again";
    EXPECT_EQ(*copy->written, firstFrame);

    // The lines written are those the whole-text wrapping writes inside the target.
    {
        Graphics g(&target);
        g.SetFont(copy);
        g.Translate(100, 0);
        const FPoint origin = button.LabelOrigin(Graphics::GetWordWrappedHeight(&g, 200, label));
        copy->written->clear(); // measuring writes into no target
        g.DrawWordWrapped(label, static_cast<int>(origin.x), static_cast<int>(origin.y), 200, 0);
        std::vector<CountingFont::Line> visible;
        // A line's baseline is y; with ascent 12 and height 16 it spans y − 12 to y + 4, and it is
        // kept if any of that overlaps rows 0..299.
        for (const CountingFont::Line& line : *copy->written)
            if (line.y + 4 >= 0 && line.y - 12 < 300)
                visible.push_back(line);
        EXPECT_EQ(firstFrame, visible);
    }

    *copy->measured = 0;
    button.label = L"Play";
    draw();
    EXPECT_EQ(*copy->measured, 4) << "a new label is laid out";
    button.Resize(0, 0, 100, 40);
    draw();
    EXPECT_EQ(*copy->measured, 8) << "a new width lays the label out again";
    ASSERT_EQ(copy->written->size(), 1u);
    EXPECT_EQ(copy->written->front().text, L"Play");
}

// State 0 is up, 1 over and 2 down: down counts only while over, disabled forces 0, and
// currentFont always tracks stateFonts[fontState].
TEST_F(ButtonTest, StateFontsFollowHoverPressAndDisable)
{
    MetricFont up(10, 0, 12), over(11, 0, 13), down(12, 0, 14);
    ButtonWidget button(&log);
    button.SetFont(&up);
    button.SetStateFont(&over, 1);
    button.SetStateFont(&down, 2);
    struct Row
    {
        uint8_t isOver, isDown, disabled;
        int state;
    } rows[] = {{1, 0, 0, 1}, {1, 1, 0, 2}, {0, 1, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 0}};
    for (const Row& row : rows)
    {
        button.isOver = row.isOver;
        button.isDown = row.isDown;
        button.disabled = row.disabled;
        button.UpdateFontState();
        EXPECT_EQ(button.fontState, row.state) << int(row.isOver) << int(row.isDown) << int(row.disabled);
        EXPECT_EQ(button.currentFont, button.stateFonts[row.state]);
    }
}

// Attaching a second watcher takes the button from the first, so only the second is notified, with
// id 3, and is then unlinked. A watcher that goes out of scope clears the button's listener, so
// deleting the button later has no one to notify.
TEST_F(ButtonTest, RemovalWatchingUnlinksBothWays)
{
    struct Watcher : RemovalListener
    {
        void RemovalNotice(int id) override { notices.push_back(id); }
        std::vector<int> notices;
    };
    Watcher first, second;
    ButtonWidget* button = AddButton(0, 0, 10, 10);
    first.Attach(button);
    second.Attach(button); // moves it
    EXPECT_TRUE(first.watched.empty());
    EXPECT_EQ(second.watched.size(), 1u);
    button->RemoveSelf();
    host.DeleteWidgets();
    EXPECT_EQ(second.notices, std::vector<int>{3});
    EXPECT_TRUE(second.watched.empty());
    EXPECT_TRUE(first.notices.empty());
    {
        auto* kept = new ButtonWidget(&log);
        {
            Watcher shortLived;
            shortLived.Attach(kept);
        }
        EXPECT_EQ(kept->RemovalWidget::listener, nullptr);
        delete kept;
    }
}
