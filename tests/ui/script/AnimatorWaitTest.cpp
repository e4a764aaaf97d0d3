// Every wait mode: what enters it, what must not end it, and what resumes it.
#include "framework/core/NameIdTable.h"
#include "tests/ui/ScriptFakes.h"
#include "ui/script/NamedTables.h"

#include <gtest/gtest.h>

using namespace sunny::test;

namespace
{
// Shared setup for every wait row. The animator knows itself as "self", and knows widgets "part"
// (id 7) and "child" (id 8, carrying its own animator) by name, plus a script button "ok" on
// widget 20. The sound and voice tables map "bell" to 3, "missing" to -1 and "hello" to 4. Rows
// start a sound or voice by setting the fake host's playing id to these numbers.
struct WaitWorld
{
    FakeHost host;
    FakeWidget self{1};
    FakeWidget part{7};
    FakeWidget child{8};
    FakeWidget button{20};
    struct ChildAnimator : TestAnimator
    {
    } childAnimator;
    TestAnimator animator;

    WaitWorld()
    {
        animator.RegisterSelf(&self);
        animator.AddNamedWidget(L"part", &part);
        // "wait-for-animation id=child" watches this animator through the child widget.
        child.animator = &childAnimator;
        animator.AddNamedWidget(L"child", &child);
        TargetRecord record;
        record.button = &button;
        record.name = L"ok";
        animator.AddScriptButton(record);
        GetNamedSoundTable().Set(L"bell", 3);
        GetNamedSoundTable().Set(L"missing", -1);
        GetVoiceTable().Set(L"hello", 4);
    }
};

// One wait mode: the command, what runs before the start, the waitMode expected, events that must
// not end the wait, the event that must end it, and the "clicked" text expected.
struct WaitCase
{
    const char* name;
    ConditionalElement command;
    std::function<void(WaitWorld&)> setup;
    // Checked both straight after the start and again after notYet.
    int mode;
    std::function<void(WaitWorld&)> notYet; // must leave the wait in place
    std::function<void(WaitWorld&)> trigger;
    const wchar_t* clicked; // the "clicked" variable after resuming, or null
};

std::vector<WaitCase> WaitCases()
{
    // Timer waits end on a tick, so tick is the trigger in those rows. "pause time=3" survives two
    // ticks and ends on the third, and "press time=2" ends on its second tick.
    auto none = [](WaitWorld&) {};
    auto tick = [](WaitWorld& w) { w.animator.Ticks(1); };
    return {
        {"pause counts ticks", Cmd(L"pause", {{L"time", L"3"}}), none, 1,
         [](WaitWorld& w) { w.animator.Ticks(2); }, tick, nullptr},
        {"persist never ends by itself", Cmd(L"persist"), none, 1,
         [](WaitWorld& w)
         {
             // Neither elapsed time nor a click moves past "persist"; the trigger's
             // RunScript(true) does.
             w.animator.Ticks(1000);
             w.animator.Click();
         },
         [](WaitWorld& w) { w.animator.RunScript(true); }, nullptr},
        {"wait for effects", Cmd(L"wait"), [](WaitWorld& w) { w.self.animating = true; }, 2, tick,
         [](WaitWorld& w)
         {
             // Clearing the flag alone does not resume the script; the wait is checked on the tick
             // that follows.
             w.self.animating = false;
             w.animator.Ticks(1);
         },
         nullptr},
        {"wait-for a widget", Cmd(L"wait-for", {{L"id", L"part"}}),
         [](WaitWorld& w) { w.part.animating = true; }, 3, tick,
         [](WaitWorld& w)
         {
             w.part.animating = false;
             w.animator.Ticks(1);
         },
         nullptr},
        {"wait-for a widget that is removed", Cmd(L"wait-for", {{L"id", L"part"}}),
         [](WaitWorld& w) { w.part.animating = true; }, 3, tick, [](WaitWorld& w) { w.part.RemoveSelf(); },
         nullptr},
        {"wait-for-animation", Cmd(L"wait-for-animation", {{L"id", L"child"}}),
         [](WaitWorld& w) {
             // The child pauses five ticks. The trigger finishes it with five child ticks, then
             // gives the parent one tick to notice.
             w.childAnimator.StartScript(Script(L"child-run", {Cmd(L"pause", {{L"time", L"5"}})}));
         },
         4, tick,
         [](WaitWorld& w)
         {
             w.childAnimator.Ticks(5);
             w.animator.Ticks(1);
         },
         nullptr},
        {"wait-for-animation ended by the child's completion",
         Cmd(L"wait-for-animation", {{L"id", L"child"}}),
         [](WaitWorld& w) {
             // Here the child is still running; the report that child 8 finished ends the wait
             // without a tick.
             w.childAnimator.StartScript(Script(L"child-run", {Cmd(L"pause", {{L"time", L"5"}})}));
         },
         4, tick, [](WaitWorld& w) { w.animator.ChildAnimationDone(8); }, nullptr},
        {"wait-for-animations", Cmd(L"wait-for-animations"),
         [](WaitWorld& w) { w.animator.AddRunningChild(30); }, 5, tick,
         [](WaitWorld& w)
         {
             // Child 30 was registered as running in setup. The wait ends on the tick after child
             // 30 is reported done.
             w.animator.ChildAnimationDone(30);
             w.animator.Ticks(1);
         },
         nullptr},
        {"wait-for a sound", Cmd(L"wait-for", {{L"sound", L"bell"}, {L"clicked", L"c"}}),
         [](WaitWorld& w) { w.host.playingSound = 3; }, 6,
         [](WaitWorld& w)
         {
             // Without "click", neither time nor a click ends a sound wait. After the sound stops,
             // "clicked" reads "0".
             w.animator.Ticks(3);
             w.animator.Click(); // without "click" a click does not count
         },
         [](WaitWorld& w)
         {
             // With the playing id at -1 the bell is no longer playing, so the next tick ends the
             // wait.
             w.host.playingSound = -1;
             w.animator.Ticks(1);
         },
         L"0"},
        {"wait-for a sound ended by a click",
         Cmd(L"wait-for", {{L"sound", L"bell"}, {L"click", L"true"}, {L"clicked", L"c"}}),
         [](WaitWorld& w) { w.host.playingSound = 3; }, 6, tick, [](WaitWorld& w) { w.animator.Click(); },
         L"1"},
        {"wait-for a voice", Cmd(L"wait-for", {{L"voice", L"hello"}}),
         [](WaitWorld& w) { w.host.playingVoice = 4; }, 7, tick,
         [](WaitWorld& w)
         {
             w.host.playingVoice = -1;
             w.animator.Ticks(1);
         },
         nullptr},
        {"wait-for a sound that is missing waits the fallback",
         Cmd(L"wait-for", {{L"sound", L"missing"}, {L"fallback", L"4"}}), none, 1,
         [](WaitWorld& w) { w.animator.Ticks(3); }, tick, nullptr},
        {"wait-for a missing sound with click",
         Cmd(L"wait-for", {{L"sound", L"missing"}, {L"click", L"1"}, {L"clicked", L"c"}}), none, 8,
         [](WaitWorld& w) { w.animator.Ticks(499); }, tick, L"0"},
        {"click", Cmd(L"click", {{L"clicked", L"c"}}), none, 8, [](WaitWorld& w) { w.animator.Ticks(100); },
         [](WaitWorld& w) { w.animator.Click(); }, L"1"},
        {"click with a time-out", Cmd(L"click", {{L"time", L"3"}, {L"clicked", L"c"}}), none, 8,
         [](WaitWorld& w) { w.animator.Ticks(2); }, tick, L"0"},
        {"press", Cmd(L"press", {{L"button", L"ok"}}), none, 9,
         [](WaitWorld& w)
         {
             // A depress of button 20 leaves a "press" wait in place; only the press in the
             // trigger ends it.
             w.animator.Ticks(10);
             w.animator.dispatch.ButtonDepress(20);
         },
         [](WaitWorld& w) { w.animator.dispatch.ButtonPress(20); }, nullptr},
        {"press with a time-out", Cmd(L"press", {{L"button", L"ok"}, {L"time", L"2"}}), none, 9, tick, tick,
         nullptr},
        {"depress", Cmd(L"depress", {{L"button", L"ok"}}), none, 10,
         [](WaitWorld& w) { w.animator.dispatch.ButtonPress(20); },
         [](WaitWorld& w) { w.animator.dispatch.ButtonDepress(20); }, nullptr},
        {"notice-menu", Cmd(L"notice-menu", {{L"text", L"tip"}}), none, 11,
         [](WaitWorld& w)
         {
             // While the notice menu is open the pause menu does not pause when inactive. Removing
             // the menu ends the wait and turns that back on.
             w.animator.Ticks(10);
             EXPECT_FALSE(w.animator.pauseMenu.pauseWhenInactive);
         },
         [](WaitWorld& w)
         {
             w.animator.menus.back()->RemoveSelf();
             EXPECT_TRUE(w.animator.pauseMenu.pauseWhenInactive);
         },
         nullptr},
    };
}
} // namespace

// Each row's script is its command followed by "define done=yes", so done exists only once the
// wait has ended.
TEST(AnimatorWait, EveryModeWaitsUntilItsTrigger)
{
    for (const WaitCase& c : WaitCases())
    {
        SCOPED_TRACE(c.name);
        AnimationTable::Clear();
        WaitWorld w;
        c.setup(w);
        const AnimationRecord& script = Script(L"s", {c.command, Cmd(L"define", {{L"done", L"yes"}})});
        // StartScript returns true when the script is left waiting. In WaitsThatDoNotStop, where
        // nothing stops, it returns false.
        EXPECT_TRUE(w.animator.StartScript(script));
        EXPECT_EQ(w.animator.waitMode, c.mode);
        c.notYet(w);
        EXPECT_EQ(w.animator.waitMode, c.mode);
        EXPECT_EQ(w.animator.Var(L"done"), L"<none>");
        c.trigger(w);
        EXPECT_EQ(w.animator.Var(L"done"), L"yes");
        // ended counts finished runs; 1 means the script went past define to its end exactly once.
        EXPECT_EQ(w.animator.ended, 1);
        if (c.clicked)
        {
            EXPECT_EQ(w.animator.Var(L"c"), c.clicked);
        }
    }
}

TEST(AnimatorWait, WaitsThatDoNotStop)
{
    // No widget animating, "pause" 0, "wait-for" a still widget, a missing sound with
    // "fallback" 0, "wait-for-animation" on a finished child: the run goes straight through.
    AnimationTable::Clear();
    WaitWorld w;
    const AnimationRecord& script =
        Script(L"s", {Cmd(L"wait"), Cmd(L"pause", {{L"time", L"0"}}), Cmd(L"wait-for", {{L"id", L"part"}}),
                      Cmd(L"wait-for", {{L"sound", L"missing"}, {L"fallback", L"0"}}),
                      Cmd(L"wait-for-animation", {{L"id", L"child"}}), Cmd(L"define", {{L"done", L"yes"}})});
    // The run passed all five commands and define during the start call itself.
    EXPECT_FALSE(w.animator.StartScript(script));
    EXPECT_EQ(w.animator.Var(L"done"), L"yes");
}

TEST(AnimatorWait, FirstClickWaitIgnoresTheClickThatStartedTheScript)
{
    // A button's mouse-down starts a script whose first command waits for a click: the same
    // mouse-down must not end that wait, even when a capture was left from the previous script.
    AnimationTable::Clear();
    TestAnimator animator;
    animator.StartScript(Script(L"first", {Cmd(L"click")}));
    const AnimationRecord& second = Script(L"second", {Cmd(L"click"), Cmd(L"define", {{L"done", L"1"}})});
    // Starting the script between MouseDownBefore and MouseDownAfter reproduces a start made while
    // that mouse-down is being handled.
    animator.dispatch.MouseDownBefore(1);
    animator.StartScript(second); // started from within the mouse-down handling
    animator.dispatch.MouseDownAfter(1);
    // The click wait survives the mouse-down in progress; only the later Click ends it.
    EXPECT_EQ(animator.waitMode, Animator::kWaitClick);
    EXPECT_EQ(animator.Var(L"done"), L"<none>");
    animator.Click();
    EXPECT_EQ(animator.Var(L"done"), L"1");
}

TEST(AnimatorWait, PersistCountsAsDoneSoRestartStartsAtOnce)
{
    AnimationTable::Clear();
    TestAnimator animator;
    animator.StartScript(Script(L"idle", {Cmd(L"persist")}));
    // A persisting script reports done, and the log's last entry records the persist.
    EXPECT_TRUE(animator.IsDone());
    EXPECT_EQ(animator.log.back(), L"persist:1");
    // "next" is not registered at this first restart. "ran" is checked only after Script registers
    // it and the second restart runs.
    animator.RestartAnimation(L"next");
    Script(L"next", {Cmd(L"define", {{L"ran", L"1"}})});
    animator.RestartAnimation(L"next");
    EXPECT_EQ(animator.Var(L"ran"), L"1");

    // A restart while a script waits queues the new one behind it.
    animator.StartScript(Script(L"busy", {Cmd(L"pause", {{L"time", L"2"}})}));
    Script(L"after", {Cmd(L"define", {{L"after", L"1"}})});
    animator.RestartAnimation(L"after");
    EXPECT_EQ(animator.Var(L"after"), L"<none>");
    // The queued script waits out the two-tick pause, then runs.
    animator.Ticks(2);
    EXPECT_EQ(animator.Var(L"after"), L"1");
}
