/*
 * Exercises the checkbox and the slider through a fixture that installs a TestHost as the widget
 * host and a sample-recording audio object as the script audio, and removes both on teardown. The
 * checkbox test presses it with each mouse button and checks the checked state, the sounds played,
 * the listener calls and the image picked for each mix of checked, hover and disabled. The slider
 * tests run table rows of a press, an optional drag and a release. Each row records value-changed
 * (C) and committed (K) events as thousandths, then checks the final value and the host cursor.
 * The last test covers clamping in SetValue and a vertical slider.
 */
#include "graphics/Image.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/script/ScriptAudio.h"
#include "ui/widgets/Checkbox.h"
#include "ui/widgets/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Keeps every sample id in call order, so played.size() counts the clicks that were heard.
struct CountingAudio : ScriptAudio
{
    void PlaySample(int soundId, int) override { played.push_back(soundId); }
    std::vector<int> played;
};

// Records each (id, on) notification; with revert set it puts the box straight back, so box must
// be assigned before any reverting press.
struct CheckLog : CheckboxListener
{
    void CheckboxChecked(int id, bool on) override
    {
        calls.push_back({id, on});
        if (revert)
            box->SetChecked(!on, false);
    }
    std::vector<std::pair<int, bool>> calls;
    bool revert = false;
    Checkbox* box = nullptr;
};

struct SliderLog : SliderListener
{
    // Every event is appended as a letter, the value in thousandths and a space, so a row's whole
    // history compares as one string.
    void SliderValueChanged(int, double v) override { events += "C" + Format(v) + " "; }
    void SliderValueCommitted(int, double v) override { events += "K" + Format(v) + " "; }
    static std::string Format(double v)
    {
        // NaN is caught before lround, whose result for NaN is unspecified.
        if (std::isnan(v))
            return "nan";
        return std::to_string(static_cast<int>(std::lround(v * 1000)));
    }
    std::string events;
};

// Returns a raw owning pointer; the tests wrap it in unique_ptr.
Image* MakeImage(int w, int h)
{
    Image* image = new Image();
    image->SetSize(w, h);
    return image;
}
} // namespace

class ControlsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // host and audio are fixture members, so these pointers stay valid for the whole test;
        // TearDown clears them again.
        SetWidgetHost(&host);
        SetScriptAudio(&audio);
    }
    void TearDown() override
    {
        SetScriptAudio(nullptr);
        SetWidgetHost(nullptr);
    }
    TestHost host;
    CountingAudio audio;
};

TEST_F(ControlsTest, CheckboxTogglesOnAnyButtonAndARevertingListenerSilencesTheClick)
{
    std::unique_ptr<Image> off(MakeImage(10, 10)), offOver(MakeImage(10, 10)), on(MakeImage(10, 10)),
        onOver(MakeImage(10, 10));
    CheckLog log;
    Checkbox box(off.get(), offOver.get(), on.get(), onOver.get(), &log);
    log.box = &box;
    box.id = 7;
    struct Row
    {
        int button;
        bool revert;
        bool checkedAfter;
        size_t sounds;
    } rows[] = {{0, false, true, 1}, {1, false, false, 2}, {2, false, true, 3}, {0, true, true, 3}};
    for (const Row& row : rows)
    {
        log.revert = row.revert;
        box.MouseDown(1, 1, row.button, 1);
        EXPECT_EQ(box.IsChecked(), row.checkedAfter) << row.button;
        EXPECT_EQ(audio.played.size(), row.sounds) << row.button;
    }
    // All four presses reach the listener, including the reverted one.
    ASSERT_EQ(log.calls.size(), 4u);
    EXPECT_EQ(log.calls[0], std::make_pair(7, true));

    // The image follows checked, hover and disabled (no disabled images: the plain ones).
    EXPECT_EQ(box.CurrentImage(), on.get());
    box.isOver = 1;
    EXPECT_EQ(box.CurrentImage(), onOver.get());
    box.SetChecked(false, false);
    EXPECT_EQ(box.CurrentImage(), offOver.get());
    box.disabled = 1;
    // Disabled with no disabled image still shows the unchecked hover image; once
    // uncheckedDisabledImage is set, it takes over.
    EXPECT_EQ(box.CurrentImage(), offOver.get());
    std::unique_ptr<Image> offDisabled(MakeImage(10, 10));
    box.uncheckedDisabledImage = offDisabled.get();
    EXPECT_EQ(box.CurrentImage(), offDisabled.get());
}

TEST_F(ControlsTest, SliderNumbers)
{
    struct Row
    {
        const char* name;
        int thumb;    // thumb width (0: no thumb image)
        double start; // value before the press
        int press;    // press x
        int drag;     // drag x (-1: none)
        double value; // value after the release
        const char* events;
        int cursorAfterPress;
    } rows[] = {
        {"grab and drag to the end", 20, 0.5, 95, 185, 1.0, "C1000 C1000 K1000 ", CURSOR_DRAGGING},
        {"drag past the start clamps", 20, 0.5, 95, -50, 0.0, "C0 C0 K0 ", CURSOR_DRAGGING},
        {"press off the thumb jumps", 20, 0.5, 50, -1, 0.25, "C250 K250 C250 ", CURSOR_POINTER},
        {"release without a drag", 20, 0.5, 95, -1, 0.5, "C500 ", CURSOR_DRAGGING},
        {"drag to the same value", 20, 0.5, 95, 95, 0.5, "C500 ", CURSOR_DRAGGING},
        {"thumb as long as the track", 200, 0.0, 10, 150, 0.0, "C0 ", CURSOR_DRAGGING},
        {"no thumb image", 0, 0.5, 100, 150, 0.5, "C500 K500 C500 ", CURSOR_POINTER},
    };
    // Rows show the rules: a press on the thumb starts a drag, and each release ends with a C
    // event plus a K only if the value moved. A press off the thumb, or with no thumb image, jumps
    // and commits at once without dragging, so a later drag changes nothing.
    for (const Row& row : rows)
    {
        std::unique_ptr<Image> track(MakeImage(200, 10));
        std::unique_ptr<Image> thumb(row.thumb ? MakeImage(row.thumb, 16) : nullptr);
        SliderLog log;
        Slider slider(track.get(), thumb.get(), &log);
        // With thumb 20 the travel is 200 - 20 = 180, so at 0.5 the thumb spans 90..110 and a
        // press at 95 grabs it; dragging to 185 puts the thumb at 180, value 1.0.
        slider.Resize(0, 0, 200, 16);
        slider.SetValue(row.start);
        slider.MouseDownClickCount(row.press, 8, 1);
        EXPECT_EQ(host.cursor, row.cursorAfterPress) << row.name;
        if (row.drag != -1)
            slider.MouseDrag(row.drag, 8);
        // Releases at the drag point, or at the press point when the row has no drag.
        slider.MouseUp(row.drag != -1 ? row.drag : row.press, 8);
        EXPECT_DOUBLE_EQ(slider.value, row.value) << row.name;
        EXPECT_EQ(log.events, row.events) << row.name;
        EXPECT_EQ(host.cursor, CURSOR_POINTER) << row.name;
    }
}

TEST_F(ControlsTest, SliderValueIsClampedAndVerticalUsesTheHeight)
{
    std::unique_ptr<Image> thumb(MakeImage(16, 20));
    SliderLog log;
    Slider slider(nullptr, thumb.get(), &log);
    struct Row
    {
        double in, out;
    } rows[] = {{1.5, 1.0}, {-2, 0.0}, {0.3, 0.3}, {std::nan(""), 0.0}};
    for (const Row& row : rows)
    {
        slider.SetValue(row.in);
        EXPECT_DOUBLE_EQ(slider.value, row.out) << row.in;
    }
    // SetValue clamps, and NaN becomes 0, without notifying the listener.
    EXPECT_EQ(log.events, "");

    slider.horizontal = 0;
    slider.Resize(0, 0, 16, 120);
    slider.SetValue(0.5);
    // (120 - 20) x 0.5 = 50 with the 20-pixel-high thumb.
    EXPECT_EQ(slider.ThumbPosition(), 50);
    slider.MouseMove(200, 55); // only the axis coordinate is tested
    EXPECT_EQ(host.cursor, CURSOR_DRAGGING);
    slider.MouseDownClickCount(8, 55, 1);
    // Dragging 50 down moves the thumb from 50 to 100, the full travel, so the value becomes 1.0.
    slider.MouseDrag(8, 105);
    slider.MouseLeave(); // still dragging: the cursor stays
    EXPECT_EQ(host.cursor, CURSOR_DRAGGING);
    slider.MouseUp(8, 105);
    EXPECT_DOUBLE_EQ(slider.value, 1.0);
    EXPECT_EQ(log.events, "C1000 C1000 K1000 ");
}
