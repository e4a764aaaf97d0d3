// Control flow of the interpreter: loops, conditions, the truth rule, the dispatch order,
// calls, and the guards against runs that would never end.
#include "tests/ui/ScriptFakes.h"
#include "ui/script/ScriptText.h"

#include <gtest/gtest.h>

using namespace sunny::test;

namespace
{
// Adds 1 to the named variable, so n passes read back as "n.000000".
ConditionalElement Count(const std::wstring& var)
{
    return Cmd(L"add", {{L"name", var}, {L"value", L"1"}});
}

class AnimatorFlow : public ::testing::Test
{
  protected:
    void SetUp() override { AnimationTable::Clear(); }
    TestAnimator animator;
};
} // namespace

TEST_F(AnimatorFlow, Loops)
{
    struct Case
    {
        const char* name;
        std::vector<ConditionalElement> script;
        const wchar_t* passes; // the "n" counter at the end
        const wchar_t* tail;   // the "m" counter at the end
    };
    // Worked counts. In the break case, n reaches 4 and the break comes before the fourth count of
    // m, so m is 3. In the continue case, passes where n < 3 (n = 1, 2) skip m, so m is 5 - 2 = 3.
    // Nested loops give 2 × 3 = 6.
    std::vector<Case> cases = {
        {"count 3", {Cmd(L"loop", {{L"count", L"3"}}, {Count(L"n")})}, L"3.000000", L"<none>"},
        {"count 0 runs nothing", {Cmd(L"loop", {{L"count", L"0"}}, {Count(L"n")})}, L"<none>", L"<none>"},
        {"without count until break inside if",
         {Cmd(L"loop", {},
              {Count(L"n"),
               Cmd(L"greater-than-or-equal-to", {{L"name", L"stop"}, {L"value1", L"n"}, {L"value2", L"4"}}),
               Cmd(L"if", {{L"cond", L"stop"}}, {Cmd(L"break")}), Count(L"m")})},
         L"4.000000",
         L"3.000000"},
        {"continue inside if skips the rest of the pass",
         {Cmd(L"loop", {{L"count", L"5"}},
              {Count(L"n"), Cmd(L"less-than", {{L"name", L"low"}, {L"value1", L"n"}, {L"value2", L"3"}}),
               Cmd(L"if", {{L"cond", L"low"}}, {Cmd(L"define", {{L"x", L"1"}}), Cmd(L"continue")}),
               Count(L"m")})},
         L"5.000000",
         L"3.000000"},
        {"nested loops",
         {Cmd(L"loop", {{L"count", L"2"}}, {Cmd(L"loop", {{L"count", L"3"}}, {Count(L"n")}), Count(L"m")})},
         L"6.000000",
         L"2.000000"},
        {"break and continue outside a loop do nothing",
         {Cmd(L"break"), Cmd(L"continue"), Count(L"n")},
         L"1.000000",
         L"<none>"},
        {"a loop without a body leaves no record behind",
         {Cmd(L"loop", {{L"count", L"2"}},
              {Cmd(L"if", {{L"cond", L"1"}}, {Cmd(L"loop"), Count(L"n")}), Count(L"m")})},
         L"2.000000",
         L"2.000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        animator.variables.clear();
        // No loop record may be left after any case.
        EXPECT_FALSE(animator.StartScript(Script(L"loop", c.script)));
        EXPECT_EQ(animator.Var(L"n"), c.passes);
        EXPECT_EQ(animator.Var(L"m"), c.tail);
        EXPECT_TRUE(animator.loops.empty());
    }
}

// Each Ticks(2) uses up one 2-unit pause, so each pass counts exactly one. The script ends once,
// after the third pass.
TEST_F(AnimatorFlow, LoopOfPausesWaitsEachPass)
{
    animator.StartScript(
        Script(L"s", {Cmd(L"loop", {{L"count", L"3"}}, {Cmd(L"pause", {{L"time", L"2"}}), Count(L"n")})}));
    for (int pass = 1; pass <= 3; ++pass)
    {
        EXPECT_EQ(animator.waitMode, Animator::kWaitTimer);
        animator.Ticks(2);
        EXPECT_EQ(animator.Var(L"n"), std::to_wstring(pass) + L".000000");
    }
    EXPECT_EQ(animator.ended, 1);
}

TEST_F(AnimatorFlow, TruthRule)
{
    struct Case
    {
        const wchar_t* variable; // value of variable "v", or null when it does not exist
        const wchar_t* text;     // the condition text
        bool truth;
    };
    // A variable's value is false when it is empty, "false", or a number reading as zero; "0abc"
    // counts as false and "abc" as true. With no variable "v", the text is judged as written: only
    // "true" and "1" are true, and "2" is false.
    const Case cases[] = {
        {L"", L"v", false},     {L"false", L"v", false},    {L"0", L"v", false},
        {L"00", L"v", false},   {L"0.0", L"v", false},      {L"-0.000000", L"v", false},
        {L"0.5", L"v", true},   {L"3.000000", L"v", true},  {L"abc", L"v", true},
        {L"0abc", L"v", false}, {L"2", L"v", true},         {L"-1", L"v", true},
        {nullptr, L"v", false}, {nullptr, L"true", true},   {nullptr, L"1", true},
        {nullptr, L"2", false}, {nullptr, L"false", false}, {nullptr, L"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "variable " << (c.variable ? "set" : "unset") << " text " << c.text);
        animator.variables.clear();
        if (c.variable)
            animator.SetVariable(L"v", c.variable);
        EXPECT_EQ(animator.IsTrue(c.text), c.truth);
        // The same rule decides "if" and "unless" conditions.
        animator.StartScript(Script(L"s", {Cmd(L"define", {{L"if", c.text}, {L"a", L"1"}}),
                                           Cmd(L"define", {{L"unless", c.text}, {L"b", L"1"}})}));
        // An empty condition text leaves both defines unconditional, so both a and b must be set.
        bool conditioned = *c.text != 0; // an empty condition is no condition
        EXPECT_EQ(animator.Var(L"a") == L"1", !conditioned || c.truth);
        EXPECT_EQ(animator.Var(L"b") == L"1", !conditioned || !c.truth);
    }
}

// When a command's condition fails, its whole body is skipped too. An unset variable like "never"
// reads as false.
TEST_F(AnimatorFlow, SkippedCommandSkipsItsChildren)
{
    animator.StartScript(Script(L"s", {Cmd(L"loop", {{L"count", L"2"}, {L"if", L"never"}}, {Count(L"n")}),
                                       Cmd(L"if", {{L"cond", L"0"}}, {Count(L"n")}),
                                       Cmd(L"unless", {{L"cond", L"true"}}, {Count(L"n")}),
                                       Cmd(L"unless", {{L"cond", L"false"}}, {Count(L"m")})}));
    EXPECT_EQ(animator.Var(L"n"), L"<none>");
    EXPECT_EQ(animator.Var(L"m"), L"1.000000");
}

TEST_F(AnimatorFlow, DispatchOrder)
{
    FakeWidget self(1), part(7), button(20);
    animator.RegisterSelf(&self);
    animator.AddNamedWidget(L"part", &part);
    TargetRecord record;
    record.button = &button;
    record.name = L"ok";
    animator.AddScriptButton(record);
    animator.customCommand = [](const ConditionalElement& c)
    { return c.word == L"custom" ? Animator::Outcome::Next : Animator::Outcome::Unhandled; };
    animator.log.clear();
    part.animating = true;

    animator.StartScript(
        Script(L"s", {
                         Cmd(L"custom", {{L"name", L"x"}}),  // the hook comes first
                         Cmd(L"stop", {{L"id", L"part"}}),   // with a target: its effects stop
                         Cmd(L"show", {{L"id", L"part"}}),   // target words go to the widget side
                         Cmd(L"show", {{L"id", L"nobody"}}), // a target that names nothing: skipped
                         Cmd(L"do", {{L"action", L"go"}, {L"object", L"4"}}), // actions
                         Cmd(L"signal", {{L"name", L"v"}}),     // "name" makes it a variable word: skipped
                         Cmd(L"signal", {{L"message", L"hi"}}), // the listener hears it
                         Cmd(L"define", {{L"name", L"n1"}}),    // "define" is the Animator's own word
                         Cmd(L"show"),                          // without id or button: the owner
                         Cmd(L"signal", {{L"message", L"complete"}, {L"stop", L"true"}}),
                         Cmd(L"define", {{L"never", L"1"}}),
                     }));
    // Only commands that reach the widget side, the host or the listener are logged, in script
    // order. The stop on "part" shows up as an effect stop, not as a log line. The "complete"
    // signal with stop halts the run without ending the script, so the last define never runs.
    std::vector<std::wstring> expected = {L"target:show:7", L"action:go::4", L"message:1:hi", L"owner:show",
                                          L"complete:1"};
    EXPECT_EQ(animator.log, expected);
    EXPECT_EQ(part.effectStops, 1);
    EXPECT_EQ(animator.Var(L"name"), L"n1");
    EXPECT_EQ(animator.Var(L"never"), L"<none>");
    EXPECT_EQ(animator.ended, 0); // stopped by the signal, not ended
    EXPECT_EQ(animator.waitMode, Animator::kRunning);

    // "stop" without an id finishes the script.
    animator.StartScript(Script(L"t", {Cmd(L"stop"), Cmd(L"define", {{L"never", L"1"}})}));
    EXPECT_EQ(animator.ended, 1);
    EXPECT_TRUE(animator.IsScriptDone());
    EXPECT_EQ(animator.Var(L"never"), L"<none>");
}

TEST_F(AnimatorFlow, TheCustomCommandHookDecidesHowTheRunGoesOn)
{
    // The hook's outcome is the command's: Stop halts the run at the command (the next run goes on
    // after it), Jump goes on where the hook set the program counter, Next skips the interpreter.
    animator.customCommand = [this](const ConditionalElement& c)
    {
        if (c.word == L"halt")
            return Animator::Outcome::Stop;
        if (c.word == L"skip-two")
        {
            // pc.index is moved forward by 3, and the expected results show the run going on at
            // the "hooked" define, so b and c never run.
            animator.pc.index += 3;
            return Animator::Outcome::Jump;
        }
        if (c.word == L"define" && c.attributes.count(L"hooked"))
            return Animator::Outcome::Next;
        return Animator::Outcome::Unhandled;
    };
    animator.StartScript(Script(L"s", {Cmd(L"halt"), Cmd(L"define", {{L"a", L"1"}}), Cmd(L"skip-two"),
                                       Cmd(L"define", {{L"b", L"1"}}), Cmd(L"define", {{L"c", L"1"}}),
                                       Cmd(L"define", {{L"hooked", L"1"}}), Cmd(L"define", {{L"d", L"1"}})}));
    EXPECT_EQ(animator.Var(L"a"), L"<none>");
    EXPECT_FALSE(animator.IsScriptDone());
    // The run that was halted is resumed at the command after "halt".
    animator.RunScript(true);
    EXPECT_EQ(animator.Var(L"a"), L"1");
    EXPECT_EQ(animator.Var(L"b"), L"<none>");
    EXPECT_EQ(animator.Var(L"c"), L"<none>");
    EXPECT_EQ(animator.Var(L"hooked"), L"<none>");
    EXPECT_EQ(animator.Var(L"d"), L"1");
    EXPECT_TRUE(animator.IsScriptDone());
}

// The "arg" value is resolved like define values. "a" names no variable, so it stays "a", while
// "who" gives "b". A call to an undefined script is skipped, so the trace reads "abb.".
TEST_F(AnimatorFlow, CallsReturnAndPassParameters)
{
    Script(L"sub", {Cmd(L"append", {{L"name", L"trace"}, {L"value", L"arg"}})});
    animator.SetVariable(L"trace", L"");
    animator.SetVariable(L"who", L"b");
    animator.StartScript(Script(L"main", {Cmd(L"call", {{L"animation", L"sub"}, {L"arg", L"a"}}),
                                          Cmd(L"loop", {{L"count", L"2"}},
                                              {Cmd(L"call", {{L"animation", L"sub"}, {L"arg", L"who"}})}),
                                          Cmd(L"call", {{L"animation", L"undefined"}}),
                                          Cmd(L"append", {{L"name", L"trace"}, {L"value", L"."}})}));
    EXPECT_EQ(animator.Var(L"trace"), L"abb.");
    EXPECT_EQ(animator.ended, 1);
}

// A script queued with CallScript runs only once the running one has ended. After one tick, the
// first pass has appended "L". The second tick finishes the loop and "E", then runs the queued
// "Q".
TEST_F(AnimatorFlow, CallScriptDuringALoopRunsAfterTheRunningScript)
{
    animator.SetVariable(L"trace", L"");
    animator.StartScript(
        Script(L"main", {Cmd(L"loop", {{L"count", L"2"}},
                             {Cmd(L"if", {{L"cond", L"1"}}, {Cmd(L"pause", {{L"time", L"1"}})}),
                              Cmd(L"append", {{L"name", L"trace"}, {L"value", L"L"}})}),
                         Cmd(L"append", {{L"name", L"trace"}, {L"value", L"E"}})}));
    animator.CallScript(Script(L"queued", {Cmd(L"append", {{L"name", L"trace"}, {L"value", L"Q"}})}));
    animator.Ticks(1);
    EXPECT_EQ(animator.Var(L"trace"), L"L");
    animator.Ticks(1);
    EXPECT_EQ(animator.Var(L"trace"), L"LLEQ");
    EXPECT_EQ(animator.ended, 1);

    // "load-after" queues the same way.
    animator.variables[L"trace"] = L"";
    animator.StartScript(Script(L"m2", {Cmd(L"load-after", {{L"animation", L"queued"}}),
                                        Cmd(L"append", {{L"name", L"trace"}, {L"value", L"M"}})}));
    EXPECT_EQ(animator.Var(L"trace"), L"MQ");
}

TEST_F(AnimatorFlow, NestedRunFromAnActionDoesNotAdvanceTheNewScript)
{
    // The action handler restarts the Animator with a script that waits; the outer run must
    // return instead of stepping over the new script's wait.
    const AnimationRecord& other =
        Script(L"other", {Cmd(L"pause", {{L"time", L"5"}}), Cmd(L"define", {{L"other", L"done"}})});
    animator.onAction = [&](const std::wstring&) { animator.StartScript(other); };
    animator.StartScript(
        Script(L"main", {Cmd(L"do", {{L"action", L"swap"}}), Cmd(L"define", {{L"main", L"1"}})}));
    EXPECT_EQ(animator.script, &other);
    EXPECT_EQ(animator.waitMode, Animator::kWaitTimer);
    EXPECT_EQ(animator.Var(L"main"), L"<none>");
    animator.Ticks(4);
    EXPECT_EQ(animator.Var(L"other"), L"<none>");
    animator.Ticks(1);
    EXPECT_EQ(animator.Var(L"other"), L"done");
}

// A loop with no wait in it gives up control at the end of each update, so the counter keeps
// growing across ticks until the script is aborted.
TEST_F(AnimatorFlow, EndlessLoopWithoutWaitYieldsEachUpdate)
{
    animator.StartScript(Script(L"spin", {Cmd(L"loop", {}, {Count(L"n")})}));
    EXPECT_EQ(animator.waitMode, Animator::kWaitNextUpdate);
    std::wstring first = animator.Var(L"n");
    animator.Ticks(1);
    EXPECT_EQ(animator.waitMode, Animator::kWaitNextUpdate);
    EXPECT_GT(ScriptTextToDouble(animator.Var(L"n")), ScriptTextToDouble(first));
    animator.AbortScript();
    EXPECT_TRUE(animator.IsScriptDone());
}

// With continue true, the run goes past the first notice. Opening the second notice removes the
// first, and the run waits on the second. Its removal resumes the script. With unpause false, the
// pause menu keeps pausing while inactive.
TEST_F(AnimatorFlow, NoticeMenuWithContinueGoesOn)
{
    animator.StartScript(Script(L"s", {Cmd(L"notice-menu", {{L"text", L"tip"}, {L"continue", L"true"}}),
                                       Cmd(L"notice-menu", {{L"text", L"tip2"}, {L"unpause", L"false"}}),
                                       Cmd(L"define", {{L"done", L"1"}})}));
    EXPECT_EQ(animator.waitMode, Animator::kWaitNotice);
    ASSERT_EQ(animator.menus.size(), 2u);
    EXPECT_EQ(animator.menus[0]->removals, 1); // the open notice made way for the next
    EXPECT_TRUE(animator.pauseMenu.pauseWhenInactive);
    animator.menus[1]->RemoveSelf();
    EXPECT_EQ(animator.Var(L"done"), L"1");
}

// A start outside the manager runs nothing until RunScript is called after entry.
TEST_F(AnimatorFlow, StartsWithoutManagerWaitUntilRun)
{
    animator.inManager = false;
    animator.StartScript(Script(L"s", {Cmd(L"define", {{L"a", L"1"}})}));
    EXPECT_EQ(animator.Var(L"a"), L"<none>");
    animator.inManager = true;
    animator.RunScript(false); // what entering the manager does
    EXPECT_EQ(animator.Var(L"a"), L"1");

    // Operations on an Animator that never had a script are harmless.
    TestAnimator fresh;
    fresh.AbortScript();
    fresh.FinishScript();
    EXPECT_FALSE(fresh.ReplayScript());
    EXPECT_FALSE(fresh.RestartIfRunning(L"x"));
    EXPECT_TRUE(fresh.IsScriptDone());
    fresh.Ticks(3);
}

// Each action starts the script again from inside the run. The nesting depth is capped at
// kMaxRunNesting counts per update. The Animator then waits for the next update, where another
// kMaxRunNesting counts run.
TEST_F(AnimatorFlow, ScriptsThatRestartEachOtherFromActionsDoNotRecurseWithoutEnd)
{
    // Each run hands an action to the host, which starts the script again from inside the run.
    const AnimationRecord& again = Script(L"again", {Count(L"n"), Cmd(L"do", {{L"action", L"again"}})});
    animator.onAction = [&](const std::wstring&) { animator.StartScript(again); };
    animator.StartScript(again);
    EXPECT_EQ(animator.waitMode, Animator::kWaitNextUpdate);
    EXPECT_EQ(animator.Var(L"n"), std::to_wstring(Animator::kMaxRunNesting) + L".000000");
    animator.Ticks(1); // goes on, bounded again
    EXPECT_EQ(animator.Var(L"n"), std::to_wstring(2 * Animator::kMaxRunNesting) + L".000000");
}
