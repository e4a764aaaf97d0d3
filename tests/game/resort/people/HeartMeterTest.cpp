/*
 * Tests HeartMeter's countdown, heart loss, blue hearts, the indestructible row and the warning
 * look. Each meter reports to one RecordingOwner that logs every callback as a string, so tests
 * can compare the order of events. Meter builds a meter and adds it to the widget manager. Steps
 * drives OnHeartTimer by hand, one call per tick, and Row reads the heart types left to right so a
 * test can check a whole row at once.
 */
#include "game/resort/people/HeartMeter.h"

#include "game/resort/level/Resort.h"
#include "tests/game/resort/ResortFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Logs "upset" or "lost" for OnHeartLost and "gave up" for OnNoHeartsLeft, in call order.
struct RecordingOwner : HeartMeterOwner
{
    void OnHeartLost(bool upset) override { events.push_back(upset ? "upset" : "lost"); }
    void OnNoHeartsLeft() override { events.push_back("gave up"); }
    std::vector<std::string> events;
};

class HeartMeterTest : public sunny::test::ResortTest
{
  protected:
    HeartMeter* Meter(int hearts, int maxHearts, int ticks)
    {
        auto* meter = new HeartMeter(owner, hearts, maxHearts, ticks);
        manager->AddWidget(meter);
        return meter;
    }
    // Counts the ticks whose OnHeartTimer call returned true, meaning a heart went.
    static int Steps(HeartMeter* meter, int steps)
    {
        int lost = 0;
        for (int i = 0; i < steps; ++i)
            lost += meter->OnHeartTimer() ? 1 : 0;
        return lost;
    }
    static std::vector<int> Row(const HeartMeter* meter)
    {
        std::vector<int> types;
        for (int i = 0; i < meter->HeartCount(); ++i)
            types.push_back(meter->HeartTypeAt(i));
        return types;
    }
    RecordingOwner owner;
};

TEST_F(HeartMeterTest, CountdownTable)
{
    struct Case
    {
        const char* name;
        int hearts, maxHearts, ticks;
        bool blueMain;
        bool paused;
        int steps;
        int heartsLeft;
        int lost;
    };
    // Example: 3 hearts at 10 ticks each lose one heart on step 10, leaving 2. A blue main heart
    // doubles the countdown to 20, so 19 steps lose nothing. A time of 0 or below acts as 1 tick,
    // so 2 steps take 2 of 3 hearts.
    const std::vector<Case> cases = {
        {"a heart lasts its ticks", 3, 5, 10, false, false, 10, 2, 1},
        {"one step short", 3, 5, 10, false, false, 9, 3, 0},
        {"a blue main heart lasts twice as long", 2, 5, 10, true, false, 19, 3, 0},
        {"a blue main heart then goes", 2, 5, 10, true, false, 20, 2, 1},
        {"a paused heart timer stops the countdown", 3, 5, 10, false, true, 50, 3, 0},
        {"a time per heart of 0 counts as 1", 3, 5, 0, false, false, 2, 1, 2},
        {"a negative time per heart counts as 1", 3, 5, -4, false, false, 1, 2, 1},
        {"no places give one place", 4, 0, 10, false, false, 0, 1, 0},
        {"a start above the maximum is the maximum", 9, 4, 10, false, false, 0, 4, 0},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh Resort so one case's heart-timer pause does not carry over to the
        // next.
        Resort resort;
        resort.SetPaused(L"heart-timer", c.paused);
        HeartMeter* meter = Meter(c.hearts, c.maxHearts, c.ticks);
        if (c.blueMain)
            meter->GainHeart(HeartMeter::kBlue);
        EXPECT_EQ(Steps(meter, c.steps), c.lost) << c.name;
        EXPECT_EQ(meter->HeartCount(), c.heartsLeft) << c.name;
        // Hearts plus placeholders always fill the row's places, and there is at least one place
        // even when maxHearts is 0.
        EXPECT_EQ(meter->HeartCount() + meter->PlaceholderCount(), std::max(c.maxHearts, 1)) << c.name;
        // Takes the meter out of the manager so the next case starts with only its own meter.
        meter->RemoveSelf();
    }
}

TEST_F(HeartMeterTest, LosingTheLastHeartGivesUpExactlyOnce)
{
    HeartMeter* meter = Meter(2, 3, 2);
    // With 2 ticks per heart the two hearts go on steps 2 and 4. The last loss calls
    // OnNoHeartsLeft instead of OnHeartLost, and the later steps and the LoseHeart call add no
    // more events.
    Steps(meter, 20);
    meter->LoseHeart(true);
    EXPECT_EQ(owner.events, (std::vector<std::string>{"lost", "gave up"}));
    EXPECT_EQ(meter->HeartCount(), 0);
    EXPECT_EQ(meter->PlaceholderCount(), 3);
}

TEST_F(HeartMeterTest, BlueHeartsStayAtTheEndOfTheRow)
{
    HeartMeter* meter = Meter(2, 5, 10);
    meter->GainHeart(HeartMeter::kBlue);
    // Type 1 is a normal heart and type 2 a blue one. A normal heart gained after the blue one is
    // still placed before it.
    EXPECT_EQ(Row(meter), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(meter->Countdown(), 20);
    meter->GainHeart(HeartMeter::kNormal);
    EXPECT_EQ(Row(meter), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(meter->BlueCount(), 1);
    EXPECT_EQ(meter->PlaceholderCount(), 1);
    // The heart lost is the blue one at the end, and an upset loss logs "upset".
    meter->LoseHeart(true);
    EXPECT_EQ(owner.events, std::vector<std::string>{"upset"});
    EXPECT_EQ(Row(meter), (std::vector<int>{1, 1, 1}));
}

TEST_F(HeartMeterTest, AHeartBeyondAFullRowMakesThemIndestructible)
{
    HeartMeter* meter = Meter(2, 3, 4);
    meter->FillHearts();
    EXPECT_EQ(Row(meter), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(meter->IsIndestructible());
    // A blue heart gained with no free place turns every heart into type 3. From then on ticks,
    // losses and gains leave the row as it is and report nothing.
    meter->GainHeart(HeartMeter::kBlue);
    EXPECT_TRUE(meter->IsIndestructible());
    EXPECT_EQ(Row(meter), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(meter->PlaceholderCount(), 0);
    EXPECT_EQ(Steps(meter, 100), 0);
    meter->LoseHeart(true);
    meter->GainHeart(HeartMeter::kNormal);
    EXPECT_EQ(meter->HeartCount(), 3);
    EXPECT_TRUE(owner.events.empty());
}

TEST_F(HeartMeterTest, OneHeartLeftAlwaysShowsTheHurriedLook)
{
    HeartMeter* meter = Meter(2, 3, 100);
    EXPECT_FALSE(meter->IsWarning());
    meter->LoseHeart(false);
    EXPECT_TRUE(meter->IsWarning());
    meter->GainHeart(HeartMeter::kNormal);
    EXPECT_FALSE(meter->IsWarning());
    meter->SetFastLook(true);
    // The fast look shows the warning even with two hearts.
    EXPECT_TRUE(meter->IsWarning());
}
} // namespace
