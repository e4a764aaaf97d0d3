// Buttons, removals and the script widgets' life in the Animator.
#include "tests/ui/ScriptFakes.h"

#include <gtest/gtest.h>

using namespace sunny::test;

namespace
{
// Fixture with a test Animator and four fake widgets with ids 20 to 23. Each SetUp redefines the
// hover, leave, launch and call target scripts that the buttons use.
class AnimatorEvents : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        AnimationTable::Clear();
        // The value "button-id" is looked up as a variable, so "hovered" gets the name of the
        // button being hovered.
        Script(L"hover", {Cmd(L"define", {{L"hovered", L"button-id"}})});
        Script(L"leave", {Cmd(L"define", {{L"left", L"1"}})});
        Script(L"launched", {Cmd(L"define", {{L"launched", L"1"}})});
        Script(L"sub", {Cmd(L"add", {{L"name", L"calls"}, {L"value", L"1"}})});
    }
    // Registers a script button whose hover and leave scripts define variables. Its parameter "p"
    // and object 5 show up in logged actions, for example "action:buy:p:5".
    void AddButton(FakeWidget& widget, const std::wstring& name, int kind, const std::wstring& target,
                   bool onDepress = false)
    {
        TargetRecord record;
        record.button = &widget;
        record.name = name;
        record.kind = kind;
        record.target = target;
        record.hover = L"hover";
        record.leave = L"leave";
        record.actOnDepress = onDepress;
        record.parameter = L"p";
        record.object = 5;
        animator.AddScriptButton(record);
    }
    FakeWidget ok{20}, other{21}, act{22}, call{23};
    TestAnimator animator;
};
} // namespace

// The script waits on a press of "ok". The other buttons each act on the press while that wait
// goes on.
TEST_F(AnimatorEvents, ButtonsResumeTheirWaitOrPerformTheirRequest)
{
    AddButton(ok, L"ok", TargetRecord::None, L"");
    AddButton(other, L"other", TargetRecord::Launch, L"launched");
    AddButton(act, L"act", TargetRecord::Action, L"buy", true);
    AddButton(call, L"call", TargetRecord::Call, L"sub");
    animator.StartScript(
        Script(L"s", {Cmd(L"press", {{L"button", L"ok"}}), Cmd(L"define", {{L"done", L"1"}})}));

    // The "act" button acts only on depress, so the press only records its id.
    animator.dispatch.ButtonPress(22); // acts on depress only
    EXPECT_EQ(animator.lastButtonId, 22);
    animator.dispatch.ButtonDepress(22);
    EXPECT_EQ(animator.log.back(), L"action:buy:p:5");

    // A "call" button runs its script now; the waiting "press" runs again and waits again.
    animator.dispatch.ButtonPress(23);
    // "add" stores its result with six decimals.
    EXPECT_EQ(animator.Var(L"calls"), L"1.000000");
    EXPECT_EQ(animator.waitMode, Animator::kWaitPress);

    animator.dispatch.ButtonEnter(20);
    EXPECT_EQ(animator.Var(L"button-id"), L"ok");
    // An id no button has is recorded and does nothing else. The script is still waiting, so
    // "done" is unset.
    animator.dispatch.ButtonPress(99); // unknown: only remembered
    EXPECT_EQ(animator.lastButtonId, 99);
    EXPECT_EQ(animator.Var(L"done"), L"<none>");

    animator.dispatch.ButtonPress(20);
    EXPECT_EQ(animator.Var(L"done"), L"1");
    EXPECT_EQ(animator.Var(L"hovered"), L"ok"); // the hover script ran after the script ended

    animator.dispatch.ButtonLeave(20);
    EXPECT_EQ(animator.Var(L"left"), L"1");

    // A press of another button while waiting launches that button's script instead.
    animator.StartScript(Script(L"t", {Cmd(L"press", {{L"button", L"ok"}})}));
    animator.dispatch.ButtonPress(21);
    EXPECT_EQ(animator.Var(L"launched"), L"1");
}

// Removing a widget drops every name it was registered under and its id entry. A wait on another
// widget is not affected. Removing the waited-for widget ends the wait, and the rest of the script
// runs.
TEST_F(AnimatorEvents, RemovalsForgetWidgetsAndEndWaitsOnThem)
{
    FakeWidget a(7), b(8);
    animator.AddNamedWidget(L"a", &a);
    animator.AddNamedWidget(L"alias", &a); // one widget under two names
    animator.AddNamedWidget(L"b", &b);
    AddButton(ok, L"ok", TargetRecord::None, L"");
    b.animating = true;
    animator.StartScript(
        Script(L"s", {Cmd(L"wait-for", {{L"id", L"b"}}), Cmd(L"define", {{L"done", L"1"}})}));
    EXPECT_EQ(animator.waitMode, Animator::kWaitWidget);

    a.RemoveSelf();
    EXPECT_EQ(animator.namedWidgets.count(L"a"), 0u);
    EXPECT_EQ(animator.namedWidgets.count(L"alias"), 0u);
    EXPECT_EQ(animator.widgetsById.count(7), 0u);
    EXPECT_EQ(animator.Var(L"done"), L"<none>");

    b.RemoveSelf();
    EXPECT_EQ(animator.Var(L"done"), L"1");
    EXPECT_TRUE(animator.namedWidgets.empty());

    ok.RemoveSelf();
    EXPECT_TRUE(animator.namedButtons.empty());
    EXPECT_TRUE(animator.buttonsById.empty());
}

// Removal is asked of each named widget and button exactly once, whether or not they report back,
// and never of the owning widget. One name entry is left. The script stops without finishing its
// wait. Variables go only when the flag is true.
TEST_F(AnimatorEvents, RemoveScriptWidgetsEndsEvenWithoutRemovalNotices)
{
    FakeWidget self(1), a(7), b(8);
    a.notifies = false; // a widget that never reports its removal
    animator.RegisterSelf(&self);
    animator.AddNamedWidget(L"a", &a);
    animator.AddNamedWidget(L"b", &b);
    AddButton(ok, L"ok", TargetRecord::None, L"");
    animator.SetVariable(L"v", L"1");
    b.animating = true;
    animator.StartScript(
        Script(L"s", {Cmd(L"wait-for", {{L"id", L"b"}}), Cmd(L"define", {{L"done", L"1"}})}));

    animator.RemoveScriptWidgets(false);
    EXPECT_EQ(a.removals, 1);
    EXPECT_EQ(b.removals, 1);
    EXPECT_EQ(ok.removals, 1);
    EXPECT_EQ(self.removals, 0); // the owning widget is not the script's to remove
    EXPECT_EQ(animator.namedWidgets.size(), 1u);
    EXPECT_TRUE(animator.widgetsById.empty());
    EXPECT_TRUE(animator.buttonsById.empty());
    EXPECT_EQ(animator.Var(L"done"), L"<none>");
    EXPECT_EQ(animator.Var(L"v"), L"1");
    animator.RemoveScriptWidgets(true);
    EXPECT_TRUE(animator.variables.empty());
}

// Only the name of the running script restarts it. The restart removes the script's widgets and
// runs it again from the start, so "runs" counts 2.
TEST_F(AnimatorEvents, ReplayRestartsTheCurrentScript)
{
    FakeWidget a(7);
    animator.StartScript(
        Script(L"s", {Cmd(L"add", {{L"name", L"runs"}, {L"value", L"1"}}), Cmd(L"persist")}));
    animator.AddNamedWidget(L"a", &a);
    EXPECT_FALSE(animator.RestartIfRunning(L"other"));
    EXPECT_TRUE(animator.RestartIfRunning(L"s"));
    EXPECT_EQ(a.removals, 1);
    EXPECT_EQ(animator.Var(L"runs"), L"2.000000");
}

// Each attribute other than "id" defines a variable in the target widget's Animator. A value that
// names a variable here is copied ("mine" gives 7). Any other value is copied as written, and "id"
// itself is not defined.
TEST_F(AnimatorEvents, DefineInWritesAnotherAnimatorsVariables)
{
    TestAnimator child;
    FakeWidget holder(9);
    holder.animator = &child;
    animator.AddNamedWidget(L"c", &holder);
    animator.SetVariable(L"mine", L"7");
    animator.StartScript(
        Script(L"s", {Cmd(L"define-in", {{L"id", L"c"}, {L"speed", L"mine"}, {L"raw", L"x"}})}));
    EXPECT_EQ(child.Var(L"speed"), L"7");
    EXPECT_EQ(child.Var(L"raw"), L"x");
    EXPECT_EQ(child.Var(L"id"), L"<none>");
}

// The base HandleAction passes the action to the parent Animator, which logs it. The object is 0
// because the command has none.
TEST_F(AnimatorEvents, HandleActionBubblesToTheParent)
{
    struct Plain : TestAnimator
    {
        void HandleAction(const std::wstring& a, const std::wstring& p, int o) override
        {
            Animator::HandleAction(a, p, o);
        }
    } inner;
    inner.parent = &animator;
    inner.StartScript(Script(L"s", {Cmd(L"do", {{L"action", L"close"}, {L"parameter", L"x"}})}));
    ASSERT_FALSE(animator.log.empty());
    EXPECT_EQ(animator.log.back(), L"action:close:x:0");
}
