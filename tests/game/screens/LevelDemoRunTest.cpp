// The first summers level in the real game application, headless on the manual clock through its
// own main loop, on the demo content: a named player's level starts with the resort's music, the
// HUD's "Menu" asks for the pause screen, the guests come in, and the player drags each one to
// the lemonade stand, clicks for its lemonade, drags it to the register and clicks to take its
// money, until the level is judged. Frames of the level in progress (guests with hearts and
// wishes, a guest held by the pointer, the HUD's numbers) and of its end go to "level-frames" in
// the build folder for a person to look at.
#include "tests/game/screens/DemoGamePlayer.h"

#include "audio/MusicInterface.h"
#include "framework/core/AnimationList.h"
#include "framework/core/NameIdTable.h"
#include "game/data/GameData.h"
#include "game/data/ProfileManager.h"
#include "game/resort/level/Hud.h"
#include "game/resort/level/LevelScreens.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/support/TestPaths.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kLemonadeX = 300, kLemonadeY = 360, kRegisterX = 420, kRegisterY = 250;

struct RecordingScreens : LevelScreens
{
    void ShowLevelCompleteMenu(const LevelOutcome& outcome) override { completed.push_back(outcome); }
    void ShowOutroMenu() override {}
    void ShowPauseMenu(const std::wstring& kind, int resortIndex) override
    {
        pauses.push_back(kind + L" " + std::to_wstring(resortIndex));
    }
    std::vector<std::wstring> pauses;
    std::vector<LevelOutcome> completed;
};

// The game with a player who plays the first level after loading.
class LevelPlayer : public DemoGamePlayer
{
  public:
    // Writes the frame shown last.
    void Photograph(const std::string& name)
    {
        if (WriteFrame(sunny::test::BinaryDir() / "level-frames", name + ".png"))
            photographed.insert(name);
    }

    PlayResort* level = nullptr;
    RecordingScreens screens;
    bool musicPlaying = false;
    std::set<std::string> photographed;

  private:
    void SetUp() override
    {
        CloseDialogs();
        ProfileManager* profiles = GetProfileManager();
        if (profiles == nullptr || profiles->NameFreeProfile(L"Ana") != 0)
            return Shutdown();
        SetLevelScreens(&screens);
        level = OpenLevel(*profiles->GetSelectedProfile());
        const int music = FindNamedMusicId(L"music_summers");
        musicPlaying = music > 0 && mMusicInterface->IsPlaying(music);
    }
    void Press(int x, int y) { mWidgetManager->MouseDown(x, y, 1); }
    void Release(int x, int y) { mWidgetManager->MouseUp(x, y, 1); }
    // One step of the player's hand a tick: a held guest is carried, then let go; else the next
    // guest that waits for the player is taken care of; the game ends once the level is judged.
    void Play(int tick) override
    {
        if (level->HasEnded() && endAt < 0)
            endAt = tick + 60;
        if (tick == endAt)
            Photograph("end"); // the merchant's end of the day, the HUD past the goal
        if (!screens.completed.empty() || tick > 20000)
            return Shutdown();
        if (tick == 5)
        {
            // The HUD's "Menu" asks for the pause screen (the screens record it).
            Press(966, 28);
            Release(966, 28);
            return;
        }
        if (held != nullptr)
        {
            ++heldTicks;
            const int x = heldFromX + (targetX - heldFromX) * heldTicks / 20;
            const int y = heldFromY + (targetY - heldFromY) * heldTicks / 20;
            mWidgetManager->MouseDrag(x, y);
            if (heldTicks == 10 && photographed.count("held") == 0)
                Photograph("held");
            if (heldTicks == 20)
            {
                Release(targetX, targetY);
                held = nullptr;
            }
            return;
        }
        // The level at rest a few ticks after a guest came to the register (the frame shown is
        // the one drawn before this tick's update).
        if (playAt < 0 && level->customers.size() >= 2 &&
            std::any_of(level->customers.begin(), level->customers.end(),
                        [](const Customer* c) { return c->GetStateCode() == StateKind::kAtRegister; }) &&
            std::none_of(level->customers.begin(), level->customers.end(),
                         [](const Customer* c) { return c->IsDragged(); }))
            playAt = tick + 3;
        if (tick == playAt)
            Photograph("play");
        for (Customer* guest : level->customers)
        {
            if (guest->GetStateCode() != StateKind::kIdle || guest->bubbleDelay > 0 ||
                guest->HasPendingRequest())
                continue;
            StationSpot* spot = guest->GetSpot();
            if (spot == nullptr)
                continue;
            if (spot->def.type == L"spawn")
            {
                if (IsFree(L"lemonade"))
                    return Hold(guest, kLemonadeX, kLemonadeY);
                continue;
            }
            if (guest->WantsService() && clicked.insert(guest->id).second)
            {
                Press(kLemonadeX, kLemonadeY);
                Release(kLemonadeX, kLemonadeY);
                return;
            }
            if (guest->WantsRegister() && spot->station.def.type != L"register")
                return Hold(guest, kRegisterX, kRegisterY);
        }
        for (Customer* guest : level->customers)
            if (guest->GetStateCode() == StateKind::kAtRegister && checkedOut.insert(guest->id).second)
            {
                Press(kRegisterX, kRegisterY);
                Release(kRegisterX, kRegisterY);
                return;
            }
    }
    bool IsFree(const std::wstring& type) const
    {
        for (const StationSpot* spot : level->customerSpots)
            if (spot->def.type == type && !spot->HasCustomer())
                return true;
        return false;
    }
    void Hold(Customer* guest, int x, int y)
    {
        heldFromX = static_cast<int>(guest->x);
        heldFromY = static_cast<int>(guest->y) - 40;
        Press(heldFromX, heldFromY);
        held = guest;
        heldTicks = 0;
        targetX = x;
        targetY = y;
    }

    Customer* held = nullptr;
    int playAt = -1;
    int endAt = -1;
    int heldTicks = 0, heldFromX = 0, heldFromY = 0, targetX = 0, targetY = 0;
    // Guests the merchant was sent to: for their lemonade, to the register.
    std::set<int> clicked, checkedOut;
};
} // namespace

TEST(LevelDemoRun, TheFirstSummersLevelIsPlayedToAWinInTheGame)
{
    LevelPlayer app;
    app.RunOnDemo();
    ASSERT_NE(app.level, nullptr);
    EXPECT_TRUE(app.musicPlaying) << "the level starts the resort's first track on the game's music";
    EXPECT_EQ(app.screens.pauses, (std::vector<std::wstring>{L"resort 0"}));
    ASSERT_EQ(app.screens.completed.size(), 1u) << "served " << app.level->servedCustomers;
    const LevelOutcome& outcome = app.screens.completed.front();
    EXPECT_EQ(outcome.servedCustomers, 3);
    EXPECT_EQ(outcome.lostCustomers, 0);
    EXPECT_NE(outcome.result, LevelResult::kNotReached);
    EXPECT_TRUE(app.photographed.count("held")) << "a guest was carried";
    EXPECT_TRUE(app.photographed.count("play")) << "the level was photographed in progress";
    EXPECT_TRUE(app.photographed.count("end"));
    // Every resort's level finds its ground, clock, merchant's end of the day and music.
    for (const std::wstring& name : ResortOrder)
    {
        const ResortDef& resort = *FindResortDef(name);
        for (const std::wstring& script :
             {name, name + L"_timer", L"level_end_" + resort.merchant.name + L"_victory",
              L"level_end_" + resort.merchant.name + L"_failure"})
            EXPECT_TRUE(HasAnimation(script)) << script.size();
        for (const std::wstring& track : resort.music)
            EXPECT_GT(FindNamedMusicId(track), 0) << track.size();
    }
    // The sounds the level plays are the content's.
    for (const wchar_t* sound :
         {L"Button", L"Highlight", L"cancel_back_click", L"service", L"cash", L"checkmark_sound",
          L"item_pick_up", L"item_putdown", L"level_goal", L"summer_gull"})
        EXPECT_GT(FindNamedSoundId(sound), 0) << std::wstring(sound).size();
    EXPECT_EQ(app.level->hud->GetPhase(), Hud::kExpertReached);
    SetLevelScreens(nullptr);
    ClearCurrentProfile();
}
