// The first level of Summers Bay off the happy path, in the real binary on the demo content
// (tests/end_to_end/neglected-day.input): left alone, its day still ends, lost; dragged to the
// register once they gave up, its guests pay nothing and leave, and the day ends lost again; "Try
// again" each time, and the third day is won. profiles.xml keeps the won level.
#include "tests/end_to_end/GameRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using sunny::test::EndToEndScript;
using sunny::test::GameRunResult;
using sunny::test::PlayGame;
using sunny::test::ShowsResultPanel;
using sunny::test::WriteProfiles;

namespace
{
// A player at the first level who has seen its tutorial (so that the register takes guests from the
// start).
const std::string kKnowsTheFirstLevel =
    "<profiles version=\"1\" selected=\"0\"><profile name=\"Vessa\"><state cash=\"0\" max-level=\"0\" "
    "max-resort=\"summers\" merchant-speed-level=\"0\" merchant-service-level=\"0\" "
    "vender-service-level=\"0\" merchant-item-level=\"0\" vender-item-level=\"0\" "
    "heart-cloud-level=\"0\" expert-completes=\"0\" new-wallpaper=\"0\" started=\"1\" hours=\"0\" "
    "minutes=\"1\" centiseconds=\"0\"><tutorial name=\"play_tutorial_summers1\"/>"
    "<resort name=\"summers\"><level state=\"0\" cash=\"0\"/></resort>\n"
    "</state></profile>\n"
    "</profiles>";
} // namespace

TEST(NeglectedDay, ADayLeftAloneOrWithItsGuestsCheckedOutPennilessEndsLostAndTryAgainWins)
{

    const std::string script = EndToEndScript("neglected-day.input");
    ASSERT_FALSE(script.empty());
    const GameRunResult run = PlayGame(
        "neglected-day", script, 21650,
        {.every = 50, .prepare = [&](const GameRunResult& r) { WriteProfiles(r, kKnowsTheFirstLevel); }});
    ASSERT_EQ(run.code, 0) << run.log;

    // The level complete screen's panel after each day, and the level itself in between.
    const struct
    {
        int tick;
        bool complete;
    } shots[] = {{5500, false},  {7500, true},  {8150, true},   {8500, false},
                 {12700, false}, {14900, true}, {15250, false}, {21400, true}};
    for (const auto& shot : shots)
        EXPECT_EQ(ShowsResultPanel(run, shot.tick), shot.complete) << shot.tick;

    const std::string saved = run.Profiles();
    EXPECT_NE(saved.find("<level state=\"2\""), std::string::npos) << "the third day is won: " << saved;
    EXPECT_NE(saved.find("max-level=\"1\""), std::string::npos) << saved;
}

// Vessa sent to the register while nobody stands in its line goes back to her other work: she does
// not wait there for a guest, so the day left alone still ends.
TEST(NeglectedDay, AClickOnTheEmptyRegisterLeavesNoWorkThatKeepsTheDayFromEnding)
{
    const std::string script = "150 click 1000 700\n300 click 1000 700\n450 click 1000 700\n"
                               "700 click 512 500\n950 click 512 270\n1380 click 660 650\n"
                               "1560 click 512 510\n"
                               "1700 click 420 250\n"; // the register, its line empty
    const GameRunResult run = PlayGame(
        "empty-register", script, 7000,
        {.every = 50, .prepare = [](const GameRunResult& r) { WriteProfiles(r, kKnowsTheFirstLevel); }});
    ASSERT_EQ(run.code, 0) << run.log;
    // The day of 4500 ticks is over by 6100; its guests, given up, have gone by 6400.
    EXPECT_TRUE(ShowsResultPanel(run, 7000));
    EXPECT_NE(run.Profiles().find("<level state=\"0\" cash=\"0\"/>"), std::string::npos) << "the day is lost";
}
