// The first level of Summers Bay off the happy path, in the real binary on the demo content
// (tests/end_to_end/neglected-day.input): left alone, its day still ends, lost; dragged to the
// register once they gave up, its guests pay nothing and leave, and the day ends lost again; "Try
// again" each time, and the third day is won. profiles.xml keeps the won level.
#include "tests/end_to_end/GameRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using sunny::test::GameRunResult;
using sunny::test::PixelAt;
using sunny::test::PlayGame;
using sunny::test::ReadWholeFile;
using sunny::test::Rgb;
using sunny::test::Screenshot;
using sunny::test::WriteProfiles;

TEST(NeglectedDay, ADayLeftAloneOrWithItsGuestsCheckedOutPennilessEndsLostAndTryAgainWins)
{
    // A player at the first level who has seen its tutorial (so that the register takes guests
    // from the start).
    const std::string profiles =
        "<profiles version=\"1\" selected=\"0\"><profile name=\"Vessa\"><state cash=\"0\" max-level=\"0\" "
        "max-resort=\"summers\" merchant-speed-level=\"0\" merchant-service-level=\"0\" "
        "vender-service-level=\"0\" merchant-item-level=\"0\" vender-item-level=\"0\" "
        "heart-cloud-level=\"0\" expert-completes=\"0\" new-wallpaper=\"0\" started=\"1\" hours=\"0\" "
        "minutes=\"1\" centiseconds=\"0\"><tutorial name=\"play_tutorial_summers1\"/>"
        "<resort name=\"summers\"><level state=\"0\" cash=\"0\"/></resort>\n"
        "</state></profile>\n"
        "</profiles>";
    const std::string script = ReadWholeFile(std::filesystem::path(SUNNY_SOURCE_DIR) / "tests" /
                                             "end_to_end" / "neglected-day.input");
    ASSERT_FALSE(script.empty());
    const GameRunResult run =
        PlayGame("neglected-day", script, 21650,
                 {.every = 50, .prepare = [&](const GameRunResult& r) { WriteProfiles(r, profiles); }});
    ASSERT_EQ(run.code, 0) << run.log;

    // The level complete screen's panel after each day, and the level itself in between.
    const auto resultPanel = [](const GameRunResult& r, int tick)
    {
        auto frame = Screenshot(r.Shot(tick));
        return frame != nullptr && PixelAt(*frame, 230, 130) == Rgb{12, 51, 102};
    };
    const struct
    {
        int tick;
        bool complete;
    } shots[] = {{7500, false}, {8150, true},   {8500, false}, {12700, false},
                 {14900, true}, {15250, false}, {21400, true}};
    for (const auto& shot : shots)
        EXPECT_EQ(resultPanel(run, shot.tick), shot.complete) << shot.tick;

    const std::string saved = run.Profiles();
    EXPECT_NE(saved.find("<level state=\"1\""), std::string::npos) << "the third day is won: " << saved;
    EXPECT_NE(saved.find("max-level=\"1\""), std::string::npos) << saved;
}
