/*
 * Drives a Hud over the fixture's own cash and tips fields and checks its phase, meter fill, shown
 * goal and the named integers it publishes for scripts as the sum crosses the goal and then the
 * expert goal. Each case builds a Hud, assigns the two fields, runs frame updates and reads the
 * results. The last test checks the order of the goal captions the Hud adds as children.
 */
#include "game/resort/level/Hud.h"
#include "game/resort/level/Meter.h"
#include "tests/game/resort/ResortFixture.h"
#include "ui/script/NamedTables.h"

#include <gtest/gtest.h>

namespace
{
class HudTest : public sunny::test::ResortTest
{
  protected:
    // Passes pointers to cash and tips, so a later assignment to either field is what the next
    // frame update sees.
    Hud* MakeHud(int goal, int expert)
    {
        auto* hud = new Hud(&cash, &tips, 6000, 0, 0, goal, expert);
        manager->AddWidget(hud);
        return hud;
    }
    int cash = 0;
    int tips = 0;
};

// Each row sets the sum (cash and tips) and runs one update.
TEST_F(HudTest, TheMeterFillsTowardTheGoalThenTowardTheExpertGoal)
{
    struct Step
    {
        int cash;
        int tips;
        int phase;
        double fill;
        int shownGoal;
    };
    struct Case
    {
        const char* what;
        int goal;
        int expert;
        std::vector<Step> steps;
    };
    // Fill is the share of the current stretch: 50 of 100 gives 0.5, and past the goal a sum of
    // 150 gives (150-100)/(200-100) = 0.5 toward the expert goal.
    const Case cases[] = {
        {"on the way",
         100,
         200,
         {{40, 10, Hud::kTowardGoal, 0.5, 100},
          {90, 10, Hud::kTowardExpert, 0.0, 200}, // the goal exactly: the meter starts over
          {130, 20, Hud::kTowardExpert, 0.5, 200},
          {400, 0, Hud::kExpertReached, 1.0, 200}}},
        {"both goals in one frame take two",
         100,
         200,
         {{250, 0, Hud::kTowardExpert, 0.0, 200}, {250, 0, Hud::kExpertReached, 1.0, 200}}},
        {"a goal of 0 is reached at once", 0, 50, {{0, 0, Hud::kTowardExpert, 0.0, 50}}},
        {"an expert goal equal to the goal",
         100,
         100,
         {{100, 0, Hud::kTowardExpert, 0.0, 100}, {100, 0, Hud::kExpertReached, 1.0, 100}}},
        {"an expert goal below the goal",
         100,
         60,
         {{70, 0, Hud::kTowardGoal, 0.7, 100},
          {100, 0, Hud::kTowardExpert, 0.0, 60},
          {100, 0, Hud::kExpertReached, 1.0, 60}}},
    };
    for (const Case& c : cases)
    {
        cash = tips = 0;
        Hud* hud = MakeHud(c.goal, c.expert);
        for (const Step& step : c.steps)
        {
            cash = step.cash;
            tips = step.tips;
            // One update per row, which is why a sum past both goals needs two rows to reach the
            // expert phase.
            manager->UpdateFrame();
            EXPECT_EQ(hud->GetPhase(), step.phase) << c.what << " at " << step.cash;
            EXPECT_DOUBLE_EQ(hud->GetFill(), step.fill) << c.what << " at " << step.cash;
            EXPECT_EQ(hud->GetShownGoal(), step.shownGoal) << c.what;
            // The script reads the numbers by name.
            EXPECT_EQ(ReadNamedInteger(Hud::kSumName), step.cash + step.tips) << c.what;
            EXPECT_EQ(ReadNamedInteger(Hud::kGoalName), step.shownGoal) << c.what;
        }
        // The Hud is taken off and deleted so the next case starts with a new one rather than the
        // phase this one reached.
        manager->RemoveWidget(hud);
        host.DeleteWidgets();
    }
}

TEST_F(HudTest, ItsScriptBuildsTheScoreMeterThatTakesTheExpertBarAtTheGoal)
{
    // A game_hud script whose score-meter element gives the meter's image, place and edges; the
    // meter exists once one frame has run.
    AnimationRecord script;
    script.name = L"game_hud";
    script.commands.push_back(MakeConditionalElement(
        L"score-meter",
        {{L"image", L"bar"}, {L"x", L"10"}, {L"y", L"20"}, {L"left-edge", L"2"}, {L"right-edge", L"3"}}));
    AnimationTable::Store(std::move(script));
    Hud* hud = MakeHud(100, 200);
    Frame();
    Meter* meter = hud->GetScoreMeter();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->x, 10.0f);
    EXPECT_EQ(meter->y, 20.0f);
    EXPECT_EQ(*hud->FindVariable(L"cash-ptr"), Hud::kSumName);
    EXPECT_EQ(*hud->FindVariable(L"current-level"), L"1-1");
    // At exactly the goal the Hud switches to the expert stretch, so the meter starts over at
    // zero.
    cash = 100;
    Frame();
    EXPECT_EQ(hud->GetPhase(), Hud::kTowardExpert);
    EXPECT_EQ(meter->Shown(), 0.0);
}
} // namespace

namespace
{
// The captions the HUD shows now, by their scripts' names.
std::vector<std::wstring> Captions(const Hud& hud)
{
    // Collects the names of animation children whose script ends in _achieved, so only the goal
    // captions count.
    std::vector<std::wstring> shown;
    for (const Widget* child : hud.children)
        if (const auto* caption = dynamic_cast<const AnimationWidget*>(child);
            caption != nullptr && caption->script != nullptr && caption->script->name.ends_with(L"_achieved"))
            shown.push_back(caption->script->name);
    return shown;
}

// A sum that passes both goals at once shows "Goal reached!" first and "Expert!" once it has gone:
// the two captions stand at the same place and never show together.
TEST_F(HudTest, TheExpertCaptionWaitsForTheGoalCaptionToEnd)
{
    // Both captions are scripts that only pause, so each ends on its own and both can come and go
    // within the 20 frames.
    for (const wchar_t* name : {L"basic_goal_achieved", L"expert_goal_achieved"})
    {
        AnimationRecord caption;
        caption.name = name;
        caption.commands.push_back(MakeConditionalElement(L"pause", {{L"time", L"5"}}));
        AnimationTable::Store(std::move(caption));
    }
    Hud* hud = MakeHud(100, 200);
    cash = 250;
    std::vector<std::vector<std::wstring>> seen;
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame();
        const std::vector<std::wstring> shown = Captions(*hud);
        EXPECT_LE(shown.size(), 1u) << "frame " << frame;
        // Only changes are kept, so seen ends up as the order in which distinct captions appeared.
        if (!shown.empty() && (seen.empty() || seen.back() != shown))
            seen.push_back(shown);
    }
    EXPECT_EQ(hud->GetPhase(), Hud::kExpertReached);
    const std::vector<std::vector<std::wstring>> order = {{L"basic_goal_achieved"},
                                                          {L"expert_goal_achieved"}};
    EXPECT_EQ(seen, order);
}
} // namespace
