// Guests left aboard a ride when the day runs out, and the first level's tutorial with the surfer
// served first, in the real binary on the demo content (tests/end_to_end/*-left-aboard.input and
// tutorial-surfer-first.input): each day left with a guest aboard ends lost once that guest has
// left, "Try again" plays the level again with the ride working, and the day is won; the tutorial
// goes on to its end and the level is won. profiles.xml keeps the won level.
#include "tests/end_to_end/GameRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using sunny::test::EndToEndScript;
using sunny::test::GameRunResult;
using sunny::test::PixelAt;
using sunny::test::PlayGame;
using sunny::test::Rgb;
using sunny::test::Screenshot;
using sunny::test::ShowsResultPanel;
using sunny::test::WriteProfiles;

namespace
{
// The head of a player's state: its cash, the farthest level and resort, the merchant's speed and
// the expert goals reached.
std::string PlayerState(int cash, int maxLevel, const char* maxResort, int speed, int expert)
{
    return "<profiles version=\"1\" selected=\"0\"><profile name=\"Vessa\"><state cash=\"" +
           std::to_string(cash) + "\" max-level=\"" + std::to_string(maxLevel) + "\" max-resort=\"" +
           maxResort + "\" merchant-speed-level=\"" + std::to_string(speed) +
           "\" merchant-service-level=\"0\" vender-service-level=\"0\" merchant-item-level=\"0\" "
           "vender-item-level=\"0\" heart-cloud-level=\"0\" expert-completes=\"" +
           std::to_string(expert) +
           "\" new-wallpaper=\"0\" started=\"1\" hours=\"0\" minutes=\"5\" centiseconds=\"0\">";
}

const std::string kSummersWon =
    "<resort name=\"summers\"><level state=\"2\" cash=\"76\"/>\n"
    "<level state=\"2\" cash=\"89\"/>\n<level state=\"2\" cash=\"120\"/>\n</resort>\n";
const std::string kTutorialsSeen =
    "<tutorial name=\"play_tutorial_summers1\"/><tutorial name=\"play_tutorial_summers2\"/>";
const std::string kEnd = "</state></profile>\n</profiles>";

struct RideCase
{
    const char* name;
    const char* script;
    std::string profile;
    int ticks;
    int firstDayLost;  // a tick on the first day's level complete screen
    int secondDay;     // a tick of the second day's play
    const char* saved; // the level won, as profiles.xml keeps it
};

void PrintTo(const RideCase& c, std::ostream* os)
{
    *os << c.name;
}

class GuestLeftAboard : public ::testing::TestWithParam<RideCase>
{
};

TEST_P(GuestLeftAboard, LeavesOnceTheDayIsOverAndTryAgainPlaysTheRide)
{
    const RideCase& ride = GetParam();
    const std::string script = EndToEndScript(ride.script);
    ASSERT_FALSE(script.empty());
    const GameRunResult run =
        PlayGame(ride.name, script, ride.ticks,
                 {.every = 100, .prepare = [&](const GameRunResult& r) { WriteProfiles(r, ride.profile); }});
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_TRUE(ShowsResultPanel(run, ride.firstDayLost)) << "the first day ended with the guest aboard gone";
    EXPECT_FALSE(ShowsResultPanel(run, ride.secondDay)) << "the level plays again";
    const std::string saved = run.Profiles();
    EXPECT_NE(saved.find(ride.saved), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, GuestLeftAboard,
    ::testing::Values(
        RideCase{"lift-left-aboard", "lift-left-aboard.input",
                 PlayerState(221, 0, "winter", 0, 3) + kSummersWon +
                     "<resort name=\"winter\"><level state=\"0\" cash=\"0\"/>\n</resort>\n" + kTutorialsSeen +
                     kEnd,
                 9600, 5400, 7000, "<resort name=\"winter\"\n><level state=\"2\" cash=\"58\"/>"},
        RideCase{
            "submarine-left-aboard", "submarine-left-aboard.input",
            PlayerState(300, 2, "winter", 1, 5) + kSummersWon +
                "<resort name=\"winter\"><level state=\"2\" cash=\"58\"/>\n<level state=\"2\" cash=\"85\"/>\n"
                "<level state=\"0\" cash=\"0\"/>\n<station name=\"sauna\" level=\"1\"/>\n"
                "<station name=\"submarine\" level=\"1\"/>\n<station name=\"submarine_switch\" "
                "level=\"1\"/>\n"
                "<station name=\"submarine_2\" level=\"-1\"/>\n</resort>\n" +
                kTutorialsSeen + "<tutorial name=\"slots_tutorial\"/>" + kEnd,
            9000, 5400, 7000, "<level state=\"2\" cash=\"147\"/>"},
        RideCase{"boat-left-aboard", "boat-left-aboard.input",
                 PlayerState(60, 2, "summers", 0, 2) +
                     "<resort name=\"summers\"><level state=\"2\" cash=\"76\"/>\n<level state=\"2\" "
                     "cash=\"89\"/>\n"
                     "<level state=\"0\" cash=\"0\"/>\n<station name=\"lemonade\" level=\"1\"/>\n"
                     "<station name=\"snackbar\" level=\"1\"/>\n<station name=\"loungers\" level=\"1\"/>\n"
                     "<station name=\"shack\" level=\"1\"/>\n<station name=\"bin\" level=\"1\"/>\n"
                     "<station name=\"dancefloor\" level=\"1\"/>\n<station name=\"dj\" level=\"1\"/>\n"
                     "<station name=\"boat\" level=\"1\"/>\n<station name=\"boat_switch\" level=\"1\"/>\n"
                     "<station name=\"cocktailbar\" level=\"-1\"/>\n</resort>\n" +
                     kTutorialsSeen + "<tutorial name=\"match_tutorial\"/>" + kEnd,
                 15200, 8200, 9900, "<level state=\"2\" cash=\"106\"/>"}),
    [](const ::testing::TestParamInfo<RideCase>& info)
    {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
            if (*c != '-')
                name += *c;
        return name;
    });

// The tutorial's plate, under its hints.
bool ShowsTutorialPlate(const GameRunResult& run, int tick)
{
    auto frame = Screenshot(run.Shot(tick));
    return frame != nullptr && PixelAt(*frame, 225, 145) == Rgb{253, 243, 208};
}

TEST(TutorialSurferFirst, TheHintsGoOnAndTheLevelIsWon)
{
    const std::string script = EndToEndScript("tutorial-surfer-first.input");
    ASSERT_FALSE(script.empty());
    const std::string profile = PlayerState(0, 0, "summers", 0, 0) +
                                "<resort name=\"summers\"><level state=\"0\" cash=\"0\"/></resort>\n" + kEnd;
    const GameRunResult run =
        PlayGame("tutorial-surfer-first", script, 6700,
                 {.every = 100, .prepare = [&](const GameRunResult& r) { WriteProfiles(r, profile); }});
    ASSERT_EQ(run.code, 0) << run.log;
    // The surfer has paid; the first hint still waits for a tourist at the stand.
    EXPECT_TRUE(ShowsTutorialPlate(run, 4100));
    // The tourists served, the tutorial is over before the day is.
    EXPECT_FALSE(ShowsTutorialPlate(run, 5600));
    EXPECT_TRUE(ShowsResultPanel(run, 6600));
    const std::string saved = run.Profiles();
    EXPECT_NE(saved.find("<level state=\"1\" cash=\"71\"/>"), std::string::npos)
        << "the level is won: " << saved;
    EXPECT_NE(saved.find("<tutorial name=\"play_tutorial_summers1\"/>"), std::string::npos) << saved;
}
} // namespace
