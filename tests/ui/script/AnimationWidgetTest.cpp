// Scripted widgets in the tree: when their scripts run, clicks across leaving the manager, child
// ends reported to the spawning script, the effect, blend and sound words, and menus.
#include "tests/ui/ScriptFakes.h"
#include "tests/ui/WidgetTestSupport.h"

#include "graphics/Image.h"
#include "ui/menus/Menu.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"
#include "ui/widgets/ButtonWidget.h"

#include <cmath>
#include <cwchar>

namespace
{
using sunny::test::Cmd;
using sunny::test::Script;

// Fixture for scripted widgets in a live widget tree. The script table is global, so it is cleared
// after each test to keep one test's scripts out of the next.
class AnimationWidgetTest : public WidgetTreeTest
{
  protected:
    void TearDown() override
    {
        WidgetTreeTest::TearDown();
        // The table is cleared only after the base fixture has torn down the tree.
        AnimationTable::Clear();
    }
};

// The widget starts at x 1, y 2. Its script runs nothing until the holder reaches the manager. It
// then sets x to 7 and waits out a 2-unit pause. Frame time spent while the widget is out of the
// tree does not count toward that pause. Only the two 1-unit frames after re-entry use it up, and
// then y becomes 9.
TEST_F(AnimationWidgetTest, ScriptRunsOnlyInTheManagerAndResumesAfterBeingTakenOut)
{
    Script(L"steps", {Cmd(L"set", {{L"id", L"self"}, {L"property", L"x"}, {L"value", L"7"}}),
                      Cmd(L"pause", {{L"time", L"2"}}),
                      Cmd(L"set", {{L"id", L"self"}, {L"property", L"y"}, {L"value", L"9"}})});
    // The script widget sits inside a holder, so its start depends on an ancestor entering the
    // manager, not on being added directly.
    auto* holder = new DynamicWidget(0, 0, nullptr, 1.0f);
    auto* w = new AnimationWidget(L"steps", 1, 2, false);
    holder->AddWidget(w);
    EXPECT_FLOAT_EQ(w->x, 1); // not in the manager yet
    manager->AddWidget(holder);
    EXPECT_FLOAT_EQ(w->x, 7);
    EXPECT_EQ(w->waitMode, Animator::kWaitTimer);

    // The widget is taken out but kept, so the same object can be added back below.
    w->RemoveSelfKeep();
    // Five units is more than the whole 2-unit pause. If detached time counted, y would already be
    // 9 after re-entry.
    manager->UpdateFrameF(5.0f); // out of the tree: the wait does not run
    EXPECT_FLOAT_EQ(w->y, 2);
    holder->AddWidget(w);
    EXPECT_EQ(w->waitMode, Animator::kWaitTimer);
    // 1 + 1 uses up the 2-unit pause exactly. The last set runs on the second frame.
    manager->UpdateFrameF(1.0f);
    manager->UpdateFrameF(1.0f);
    EXPECT_FLOAT_EQ(w->y, 9);
    EXPECT_TRUE(w->IsScriptDone());
}

// The "click" word waits for a mouse click before x is set to 3. Its capture stays wanted while
// the widget is out, and must be registered with the manager again on re-entry. Otherwise the
// click at (500, 500) would never resume the script.
TEST_F(AnimationWidgetTest, ClickCaptureIsRegisteredAgainOnReentry)
{
    Script(L"clicker",
           {Cmd(L"click"), Cmd(L"set", {{L"id", L"self"}, {L"property", L"x"}, {L"value", L"3"}})});
    auto* w = new AnimationWidget(L"clicker", 0, 0, false);
    // With deletion off, neither removal frees the widget, so the test can re-add it and delete it
    // itself at the end.
    w->deleteWhenRemoved = 0;
    manager->AddWidget(w);
    w->RemoveSelfKeep();
    EXPECT_TRUE(w->clickCapture); // still wanted while out of the manager
    manager->AddWidget(w);
    manager->MouseDown(500, 500, 1);
    manager->MouseUp(500, 500, 1);
    EXPECT_FLOAT_EQ(w->x, 3);
    manager->RemoveWidget(w);
    delete w;
}

// The child's script ends after a 3-unit pause. Its end must reach the parent, which is its
// listener, clear the parent's running-child entry and end the parent's wait on it. The parent's
// own 100-unit pause would not end within five frames, so only the child's report can change its
// wait mode.
TEST_F(AnimationWidgetTest, ChildEndReachesTheParentThatWaitsForIt)
{
    Script(L"child", {Cmd(L"pause", {{L"time", L"3"}})});
    Script(L"parent", {Cmd(L"pause", {{L"time", L"100"}})});
    auto* parentWidget = new AnimationWidget(L"parent", 0, 0, false);
    manager->AddWidget(parentWidget);
    auto* child = new AnimationWidget(L"child", 0, 0, true);
    parentWidget->AddWidget(child);
    EXPECT_EQ(child->listener, parentWidget);
    // The parent's state is set by hand to "waiting for this child", the same state a spawning
    // script would leave.
    parentWidget->AddRunningChild(child->id);
    parentWidget->waitMode = Animator::kWaitAnimation;
    parentWidget->waitedId = child->id;
    parentWidget->timer = 0;
    for (int i = 0; i < 5; ++i)
        manager->UpdateFrameF(1.0f);
    EXPECT_TRUE(parentWidget->runningChildren.empty());
    EXPECT_NE(parentWidget->waitMode, Animator::kWaitAnimation);
}

TEST_F(AnimationWidgetTest, EffectWordsDriveTheNamedWidget)
{
    // One command word, run on a fresh widget, and a check of the fields it should leave behind.
    struct Case
    {
        const char* name;
        ConditionalElement command;
        std::function<bool(DynamicWidget&)> check;
    };
    // Worked numbers for a widget at (1, 2) with width 20. Centre alignment of 50 gives 50 - 10 =
    // 40. A move by dx 10 targets 1 + 10 = 11 and leaves y at 2. A rotation axis of (3, 0, 4) has
    // length 5, so it becomes (0.6, 0, 0.8). A set-center of 4 gives 10 - 4 = 6. A circle around
    // (1, 12) from (1, 2) has radius 10.
    const Case cases[] = {
        {"set repeats the last value",
         Cmd(L"set", {{L"id", L"self"}, {L"property", L"x, y"}, {L"value", L"5"}}),
         [](DynamicWidget& w) { return w.x == 5 && w.y == 5; }},
        {"set aligns",
         Cmd(L"set", {{L"id", L"self"}, {L"property", L"x"}, {L"value", L"50"}, {L"align", L"center"}}),
         [](DynamicWidget& w) { return w.x == 50 - 20 / 2; }},
        {"move with only dx keeps the rest", Cmd(L"move", {{L"id", L"self"}, {L"dx", L"10"}}),
         [](DynamicWidget& w)
         { return w.tweens.size() == 1 && w.tweens[0]->targets[0].end == 11 && w.y == 2; }},
        {"change without end tweens to the current value",
         Cmd(L"change", {{L"id", L"self"}, {L"property", L"opacity"}}),
         [](DynamicWidget& w) { return w.tweens.size() == 1 && w.tweens[0]->targets[0].end == 1.0f; }},
        {"scale with the unset factor uses horiz and vert",
         Cmd(L"scale", {{L"id", L"self"}, {L"factor", L"268435456.0"}, {L"horiz", L"2"}}),
         [](DynamicWidget& w) { return w.scaleX == 2 && w.scaleY == 1; }},
        {"clip without coordinates changes nothing", Cmd(L"clip", {{L"id", L"self"}}),
         [](DynamicWidget& w) { return w.relClip[0] == -1000000 && w.relClip[2] == 1000000; }},
        {"cycle both ways up to the last frame",
         Cmd(L"cycle", {{L"id", L"self"}, {L"dir", L"both"}, {L"rate", L"2"}}),
         [](DynamicWidget& w)
         { return w.cycleMode == CycleMode::kBothWays && w.lastFrame == 0 && w.frameInterval == 2; }},
        {"oscillate noise starts at a whole timer",
         Cmd(L"oscillate", {{L"id", L"self"},
                            {L"property", L"y"},
                            {L"amplitude", L"0"},
                            {L"curve", L"noise"},
                            {L"oscillation", L"n"}}),
         [](DynamicWidget& w)
         {
             // The noise oscillation's start time must be a whole number below 100.
             const OscillationRecord* r = w.FindOscillation(L"n");
             return r && r->time == std::floor(r->time) && r->time < 100;
         }},
        {"fade-out passes the out flag", Cmd(L"fade-out", {{L"id", L"self"}, {L"opacity", L"0"}}),
         [](DynamicWidget& w) { return w.removeWhenDone && w.tweens.size() == 1; }},
        {"flip vertical turns only y", Cmd(L"flip", {{L"id", L"self"}, {L"dir", L"vertical"}}),
         [](DynamicWidget& w) { return w.flipY == -1 && w.flipX == 1; }},
        {"rotation-axis is a unit vector",
         Cmd(L"rotation-axis", {{L"id", L"self"}, {L"x", L"3"}, {L"z", L"4"}}),
         [](DynamicWidget& w) { return w.axisX == 0.6f && w.axisY == 0 && w.axisZ == 0.8f; }},
        {"set-center counts from the middle", Cmd(L"set-center", {{L"id", L"self"}, {L"x", L"4"}}),
         [](DynamicWidget& w) { return w.centerX == 20 / 2 - 4 && w.centerY == 0; }},
        {"circle goes round the given point",
         Cmd(L"circle", {{L"id", L"self"}, {L"x", L"1"}, {L"y", L"12"}, {L"angle", L"90"}}),
         [](DynamicWidget& w) { return w.circleX == 1 && w.circleY == 12 && w.circleRadius == 10; }},
        {"zoom heads for the scale", Cmd(L"zoom", {{L"id", L"self"}, {L"scale", L"2"}, {L"speed", L"0.5"}}),
         [](DynamicWidget& w) { return w.zoomStart == 1 && w.zoomEnd == 2; }},
        {"flicker waves the opacity", Cmd(L"flicker", {{L"id", L"self"}, {L"amplitude", L"0.1"}}),
         [](DynamicWidget& w) { return w.oscillations.size() == 1; }},
        {"recursive keeps what is not switched off",
         Cmd(L"recursive", {{L"id", L"self"}, {L"transform", L"false"}}),
         [](DynamicWidget& w) { return !w.recursiveTransform && w.recursiveColor && w.recursiveClipping; }},
        {"cull is on without enable", Cmd(L"cull", {{L"id", L"self"}}),
         [](DynamicWidget& w) { return w.culling; }},
        {"tesselate", Cmd(L"tesselate", {{L"id", L"self"}, {L"rows", L"2"}, {L"cols", L"3"}}),
         [](DynamicWidget& w) { return w.tesselated && w.tessRows == 2 && w.tessColumns == 3; }},
        {"mask-rect",
         Cmd(L"mask-rect",
             {{L"id", L"self"}, {L"x", L"1"}, {L"y", L"2"}, {L"width", L"3"}, {L"height", L"4"}}),
         [](DynamicWidget& w)
         {
             // All four mask fields come straight from the attributes, and the mask is switched
             // on.
             return w.useMaskRect && w.maskRect.x == 1 && w.maskRect.y == 2 && w.maskRect.width == 3 &&
                    w.maskRect.height == 4;
         }},
    };
    // A fresh widget is used for each case, so fields left by earlier cases cannot satisfy a later
    // check.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Script(L"one", {c.command});
        auto* w = new AnimationWidget(L"one", 1, 2, false);
        // Width 20 is the size the alignment and centre cases halve.
        w->width = 20;
        manager->AddWidget(w);
        EXPECT_TRUE(c.check(*w));
        // Effects are stopped and the fade-out flag is cleared before removal, so no tween or
        // fade-out flag carries past this case.
        w->StopEffects();
        w->removeWhenDone = false;
        manager->RemoveWidget(w);
    }
}

// The clamp keeps x at or above 5, so a widget at x 1 reads 5 after the first frame. Two more
// frames end the 2-unit pause and run the stop word. That word empties the clamp list. By default
// it puts x back to 1; with undo false, x stays at 5.
TEST_F(AnimationWidgetTest, StoppingAClampOrOscillationUndoesItUnlessTold)
{
    struct Case
    {
        const char* name;
        ConditionalElement stop;
        float x; // after the stop
    };
    const Case cases[] = {
        {"stop-clamp undoes", Cmd(L"stop-clamp", {{L"id", L"self"}, {L"clamp", L"c"}}), 1},
        {"stop-clamp without undo",
         Cmd(L"stop-clamp", {{L"id", L"self"}, {L"clamp", L"c"}, {L"undo", L"false"}}), 5},
        {"stop-clamps undoes", Cmd(L"stop-clamps", {{L"id", L"self"}}), 1},
        {"stop-clamps without undo", Cmd(L"stop-clamps", {{L"id", L"self"}, {L"undo", L"false"}}), 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Script(L"one",
               {Cmd(L"clamp", {{L"id", L"self"}, {L"property", L"x"}, {L"min", L"5"}, {L"clamp", L"c"}}),
                Cmd(L"pause", {{L"time", L"2"}}), c.stop, Cmd(L"pause", {{L"time", L"100"}})});
        auto* w = new AnimationWidget(L"one", 1, 2, false);
        manager->AddWidget(w);
        manager->UpdateFrameF(1.0f);
        EXPECT_FLOAT_EQ(w->x, 5);
        manager->UpdateFrameF(1.0f);
        manager->UpdateFrameF(1.0f);
        EXPECT_TRUE(w->clamps.empty());
        EXPECT_FLOAT_EQ(w->x, c.x);
        manager->RemoveWidget(w);
    }

    // Oscillation "a" is stopped in the same run that starts it, so only "b" is found after entry.
    // After the 2-unit pause, stop-oscillations drops "b" too, and x is back at its starting 1.
    Script(L"waves",
           {Cmd(L"oscillate",
                {{L"id", L"self"}, {L"property", L"y"}, {L"amplitude", L"3"}, {L"oscillation", L"a"}}),
            Cmd(L"oscillate",
                {{L"id", L"self"}, {L"property", L"x"}, {L"amplitude", L"3"}, {L"oscillation", L"b"}}),
            Cmd(L"stop-oscillation", {{L"id", L"self"}, {L"oscillation", L"a"}}),
            Cmd(L"pause", {{L"time", L"2"}}), Cmd(L"stop-oscillations", {{L"id", L"self"}}),
            Cmd(L"pause", {{L"time", L"100"}})});
    auto* w = new AnimationWidget(L"waves", 1, 2, false);
    manager->AddWidget(w);
    EXPECT_EQ(w->FindOscillation(L"a"), nullptr);
    EXPECT_NE(w->FindOscillation(L"b"), nullptr);
    for (int i = 0; i < 3; ++i)
        manager->UpdateFrameF(1.0f);
    EXPECT_TRUE(w->oscillations.empty());
    EXPECT_FLOAT_EQ(w->x, 1);
    manager->RemoveWidget(w);
}

// Only the exact lower-case names map to a mode. An empty name and "Additive" both leave mode 0,
// so the lookup is case-sensitive.
TEST_F(AnimationWidgetTest, BlendNamesMapToDrawModes)
{
    const std::pair<const wchar_t*, int> cases[] = {{L"additive", 1},  {L"multiply", 2},    {L"overlay", 3},
                                                    {L"softlight", 4}, {L"subtractive", 5}, {L"none", 7},
                                                    {L"", 0},          {L"Additive", 0}};
    for (const auto& [name, mode] : cases)
    {
        Script(L"blend", {Cmd(L"blend", {{L"id", L"self"}, {L"mode", name}})});
        auto* w = new AnimationWidget(L"blend", 0, 0, false);
        manager->AddWidget(w);
        // The wide name is narrowed character by character, so a failure message shows which case
        // failed.
        EXPECT_EQ(w->blendMode, mode) << std::string(name, name + wcslen(name));
        manager->RemoveWidget(w);
    }
}

// Audio sink that turns each call into one text line, so tests can compare the order and arguments
// of calls. Floats go through std::to_string and show six decimals.
struct RecordingAudio : ScriptAudio
{
    void PlaySample(int id, int guard) override
    {
        log.push_back("play " + std::to_string(id) + "/" + std::to_string(guard));
    }
    void FadeInMusic(int id, float step, bool noLoop) override
    {
        log.push_back("music " + std::to_string(id) + " " + std::to_string(step) + (noLoop ? " once" : ""));
    }
    void FadeOutAllMusic(bool, float step) override { log.push_back("all out " + std::to_string(step)); }
    void StartLoopSound(int id) override { log.push_back("loop " + std::to_string(id)); }
    void StopLoopSound(int id) override { log.push_back("unloop " + std::to_string(id)); }
    void StopSound(int id) override { log.push_back("stop " + std::to_string(id)); }
    void StopAllSounds() override { log.push_back("stop sounds"); }
    void PlayVoice(int id) override { log.push_back("voice " + std::to_string(id)); }
    void StopVoice(int id) override { log.push_back("stop voice " + std::to_string(id)); }
    void StopAllVoices() override { log.push_back("stop voices"); }
    void FadeOutMusic(int id, bool, float step) override
    {
        log.push_back("out " + std::to_string(id) + " " + std::to_string(step));
    }
    void PauseMusic() override { log.push_back("pause music"); }
    void ResumeMusic() override { log.push_back("resume music"); }
    std::vector<std::string> log;
};

// The recorder gets seven calls. play-music first fades out all music with step 0.004, then starts
// "x" with step 1 and no loop, because fade is 0 and loop is false. The soundloop word runs twice,
// and leaving the manager stops the loop once for each start.
TEST_F(AnimationWidgetTest, SoundWordsReachTheAudioAndLoopsStopOnLeavingTheManager)
{
    RecordingAudio audio;
    SetScriptAudio(&audio);
    Script(L"noisy", {Cmd(L"sound", {{L"name", L"-1"}, {L"delay", L"4"}}),
                      Cmd(L"play-music", {{L"name", L"x"}, {L"fade", L"0"}, {L"loop", L"false"}}),
                      Cmd(L"start-soundloop", {{L"name", L"x"}}), Cmd(L"start-soundloop", {{L"name", L"x"}}),
                      Cmd(L"pause", {{L"time", L"10"}})});
    auto* w = new AnimationWidget(L"noisy", 0, 0, false);
    manager->AddWidget(w);
    // The id is looked up after the script has run, so it is the id the script used for "x".
    const int id = FindNamedSoundId(L"x");
    manager->RemoveWidget(w);
    // The global audio pointer is reset before the local recorder goes out of scope.
    SetScriptAudio(nullptr);
    ASSERT_EQ(audio.log.size(), 7u);
    EXPECT_EQ(audio.log[1], "all out 0.004000");
    EXPECT_EQ(audio.log[2].substr(audio.log[2].size() - 13), "1.000000 once");
    EXPECT_EQ(audio.log[5], "unloop " + std::to_string(id));
    EXPECT_EQ(audio.log[6], "unloop " + std::to_string(id));
}

// Each sound word maps to one audio call, in script order. stop-music with a name fades that track
// with the given 0.5. Without a name it fades all music with the 0.004 step also seen in the
// previous test. A loop started and then stopped in the script leaves no loop for removal to stop.
TEST_F(AnimationWidgetTest, EverySoundWordReachesItsAudioCall)
{
    RecordingAudio audio;
    SetScriptAudio(&audio);
    Script(L"noisy",
           {Cmd(L"stop-sound", {{L"name", L"s"}}), Cmd(L"stop-sounds"), Cmd(L"voice", {{L"name", L"v"}}),
            Cmd(L"stop-voice", {{L"name", L"v"}}), Cmd(L"stop-voices"),
            Cmd(L"stop-music", {{L"name", L"m"}, {L"fade", L"0.5"}}), Cmd(L"stop-music"), Cmd(L"pause-music"),
            Cmd(L"resume-music"), Cmd(L"start-soundloop", {{L"name", L"s"}}),
            Cmd(L"stop-soundloop", {{L"name", L"s"}}), Cmd(L"pause", {{L"time", L"10"}})});
    auto* w = new AnimationWidget(L"noisy", 0, 0, false);
    manager->AddWidget(w);
    const std::string sound = std::to_string(FindNamedSoundId(L"s"));
    const std::string voice = std::to_string(FindNamedVoiceId(L"v"));
    const std::string music = std::to_string(FindNamedMusicId(L"m"));
    EXPECT_TRUE(w->soundLoops.empty()); // the loop it started it also stopped
    manager->RemoveWidget(w);
    SetScriptAudio(nullptr);
    const std::vector<std::string> expected = {
        "stop " + sound,       "stop sounds",    "voice " + voice,
        "stop voice " + voice, "stop voices",    "out " + music + " 0.500000",
        "all out 0.004000",    "pause music",    "resume music",
        "loop " + sound,       "unloop " + sound};
    EXPECT_EQ(audio.log, expected);
}

// Menu host that keeps each typed code and counts open menus up on add and down on remove.
struct RecordingMenuHost : MenuHost
{
    void HandleTypedCode(const std::wstring& code) override { codes.push_back(code); }
    void AddOpenMenu(Menu*) override { ++open; }
    void RemoveOpenMenu(Menu*) override { --open; }
    std::vector<std::wstring> codes;
    int open = 0;
};

// Typing the ten letters a to j reports every run of eight consecutive keys. Those are the runs
// ending at h, i and j, so three codes. A menu in the manager that is not current is paused, and
// its input mask then removes mouse input. Making it current gives mouse input back.
TEST_F(AnimationWidgetTest, MenusCollectTypedCodesPlaceThemselvesAndDropTheMouseWhilePaused)
{
    RecordingMenuHost menus;
    SetMenuHost(&menus);
    {
        Menu menu(nullptr, true, false);
        EXPECT_EQ(menu.width, 1024);
        EXPECT_EQ(menu.height, 768);
        EXPECT_EQ(menu.zOrder, 2);
        for (wchar_t c = L'a'; c <= L'j'; ++c)
            menu.KeyChar(c);
        EXPECT_EQ(menus.codes, (std::vector<std::wstring>{L"abcdefgh", L"bcdefghi", L"cdefghij"}));

        auto image = std::make_unique<Image>();
        std::vector<uint32_t> pixels(301 * 10, 0xFFFFFFFFu);
        image->SetBits(pixels.data(), 301, 10, false);
        // A 301-pixel-wide image centred across 1024 gives (1024 - 301) / 2 = 361.5. The menu sits
        // at 362.
        Menu centred(image.get(), false, true);
        EXPECT_FLOAT_EQ(centred.x, 362);

        // The menu lives on the stack, so deletion on removal is switched off.
        menu.deleteWhenRemoved = 0;
        manager->AddWidget(&menu);
        EXPECT_EQ(menus.open, 1);
        EXPECT_TRUE(menu.IsPaused()); // not the current menu
        menu.UpdateInputMask();
        EXPECT_NE(menu.removeFlags & WIDGETFLAGS_MOUSE, 0u);
        menu.SetCurrent(true);
        EXPECT_EQ(menu.removeFlags & WIDGETFLAGS_MOUSE, 0u);
        EXPECT_TRUE(menu.SetPauseWhenInactive(false));
        manager->RemoveWidget(&menu);
        EXPECT_EQ(menus.open, 0);
    }
    // The host pointer is reset only after the block has destroyed both menus.
    SetMenuHost(nullptr);
}

// AddButton finds the four state images under the name plus "Up", "Over", "Down" and "Disabled".
// It sizes the button from them and centres it on the given x, so 30 - 40 / 2 = 10.
TEST_F(AnimationWidgetTest, MenuButtonsTakeTheirFourStateImagesByName)
{
    std::vector<std::unique_ptr<Image>> images;
    for (const wchar_t* state : {L"Up", L"Over", L"Down", L"Disabled"})
    {
        images.push_back(std::make_unique<Image>());
        std::vector<uint32_t> pixels(40 * 20, 0xFFFFFFFFu);
        images.back()->SetBits(pixels.data(), 40, 20, false);
        NamedImages().Set(std::wstring(L"ok") + state, images.back().get());
    }
    {
        Menu menu(nullptr, false, false);
        ButtonWidget* button = menu.AddButton(30, 40, L"ok", L"OK", false);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parent, &menu);
        EXPECT_EQ(button->upImage, images[0].get());
        EXPECT_EQ(button->overImage, images[1].get());
        EXPECT_EQ(button->downImage, images[2].get());
        EXPECT_EQ(button->disabledImage, images[3].get());
        EXPECT_FLOAT_EQ(button->x, 10); // centred on x
        EXPECT_FLOAT_EQ(button->y, 40);
        EXPECT_EQ(button->width, 40);
        EXPECT_EQ(button->height, 20);
        EXPECT_EQ(button->label, L"OK");
    }
    // The named images point into the local vector, so the table is cleared before the vector is
    // freed.
    host.DeleteWidgets();
    NamedImages().Clear();
}
} // namespace
