// A profiles.xml whose play time is out of every range, read and played in the real game
// application on the demo content: the fields are held to their ranges when read, the player
// plays a level with the count at its most (it stays there instead of wrapping into negative
// hours), the credits show that time, and the file saved then keeps it. A second player
// with negative fields reads back as no time played.
#include "tests/game/screens/DemoGamePlayer.h"
#include "tests/game/screens/ProfilesText.h"

#include "framework/core/StringHelpers.h"
#include "game/data/ProfileManager.h"
#include "game/data/ProfilesFile.h"
#include "game/screens/CreditsMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

class OverflowingSavePlayer : public DemoGamePlayer
{
  public:
    std::vector<PlayTime> readTimes;
    PlayTime afterPlay;
    std::wstring creditsTime;
    bool played = false;
    bool saved = false;

  private:
    void SetUp() override
    {
        CloseDialogs();
        ProfileManager* profiles = GetProfileManager();
        if (profiles == nullptr)
            return Shutdown();
        for (const Profile& profile : profiles->GetProfiles())
            if (!profile.name.empty())
                readTimes.push_back(profile.playTime);
        player = profiles->GetSelectedProfile();
        if (player == nullptr)
            return Shutdown();
        level = OpenLevel(*player);
    }
    void Play(int tick) override
    {
        if (tick < 300)
            return;
        played = level != nullptr && !level->customers.empty();
        afterPlay = player->playTime;
        creditsTime = ElapsedTimeText(player->playTime.hours, player->playTime.minutes);
        saved = GetProfileManager()->Save();
        Shutdown();
    }

    Profile* player = nullptr;
    PlayResort* level = nullptr;
};

Profile SavedPlayer(const std::wstring& name, int hours, int minutes, int centiseconds)
{
    Profile profile;
    profile.name = name;
    profile.maxResort = profile.currentResort = L"summers";
    profile.playTime = PlayTime{true, hours, minutes, centiseconds};
    return profile;
}
} // namespace

TEST(PlayTimeSaveDemoRun, AnOverflowingPlayTimeIsHeldReadPlayedAndSavedInRange)
{
    const fs::path dataFolder = fs::path(std::getenv("XDG_DATA_HOME")) / "Tarvel" / "Vessa's Sunny Harbor";
    fs::create_directories(dataFolder);
    const fs::path saved = dataFolder / "profiles.xml";
    std::ofstream(saved, std::ios::binary) << EncodeUtf16LE(FormatProfilesText(
        {SavedPlayer(L"Tess", INT32_MAX, INT32_MAX, INT32_MAX), SavedPlayer(L"Nils", -5, -1, INT32_MIN)}, 0));

    OverflowingSavePlayer app;
    app.RunOnDemo();

    ASSERT_EQ(app.readTimes.size(), 2u);
    EXPECT_EQ(app.readTimes[0], (PlayTime{true, PlayTime::kMaxHours, 59, 5999}));
    EXPECT_EQ(app.readTimes[1], (PlayTime{true, 0, 0, 0}));
    EXPECT_TRUE(app.played) << "guests came into the level";
    EXPECT_EQ(app.afterPlay, (PlayTime{true, PlayTime::kMaxHours, 59, 5999}))
        << "the count stays at its most";
    EXPECT_NE(app.creditsTime.find(L"99999 h 59 min"), std::wstring::npos)
        << WStringToString(app.creditsTime);

    ASSERT_TRUE(app.saved);
    const std::string text = ProfilesText(saved);
    EXPECT_NE(text.find("hours=\"99999\" minutes=\"59\" centiseconds=\"5999\""), std::string::npos) << text;
    EXPECT_NE(text.find("hours=\"0\" minutes=\"0\" centiseconds=\"0\""), std::string::npos) << text;
    for (const char* field : {"hours=\"-", "minutes=\"-", "centiseconds=\"-"})
        EXPECT_EQ(text.find(field), std::string::npos) << text;
}
