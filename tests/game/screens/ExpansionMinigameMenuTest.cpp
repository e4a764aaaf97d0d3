// The expansion choice lays its buttons out around the script's x whatever the sign of the
// spacing, gives an expansion without stations no button (the others keep their own index), and
// the minigame screen leaves once: a second end, a skip or a replay after the first is ignored, and
// the tutorial counts as seen. The choice's script is told the resort it chooses for.
#include "tests/game/screens/MinigameTestSupport.h"
#include "tests/ui/DialogTestSupport.h"
#include "tests/ui/ScriptFakes.h"

#include "game/data/GameStats.h"
#include "game/screens/ExpansionMenu.h"
#include "game/screens/MinigameMenu.h"
#include "ui/widgets/ButtonWidget.h"

#include <memory>
#include <utility>

using sunny::test::Cmd;
using sunny::test::Script;

namespace
{
class RecordingScreens : public NextLevelScreens
{
  public:
    void ShowExpansionMenu() override {}
    void ShowShoppingMenu(int expansion, int upgrade) override { shops.emplace_back(expansion, upgrade); }
    void ShowLevelStartMenu() override {}
    std::vector<std::pair<int, int>> shops;
};

class ExpansionScreens : public MinigameTest
{
  protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        GameStats gameData;
        player.currentResort = player.maxResort = L"summers";
        MakeCurrentProfile(player);
        menus = std::make_unique<sunny::test::DialogHost>(*manager);
        SetMenuHost(menus.get());
        SetNextLevelScreens(&screens);
    }
    void TearDown() override
    {
        SetNextLevelScreens(nullptr);
        SetMenuHost(nullptr);
        MinigameTest::TearDown();
    }
    static ExpansionRecord Offer(const std::wstring& minigame, const std::wstring& station)
    {
        ExpansionRecord offer;
        offer.minigame = minigame;
        if (!station.empty())
            offer.data.push_back({L"expansion_" + station, L"station", station});
        return offer;
    }

    std::unique_ptr<sunny::test::DialogHost> menus;
    RecordingScreens screens;
};
} // namespace

TEST_F(ExpansionScreens, ButtonsAreCentredOnXWhateverTheSignOfTheSpacing)
{
    const struct
    {
        std::vector<std::wstring> stations; // "" is an expansion without stations
        int dx;
        std::vector<int> centres;
        std::vector<int> expansions;
    } cases[] = {
        {{L"cocktailbar"}, 300, {512}, {0}},
        {{L"cocktailbar", L"snackbar"}, 300, {362, 662}, {0, 1}},
        {{L"cocktailbar", L"snackbar", L"sauna"}, -100, {612, 512, 412}, {0, 1, 2}},
        {{L"cocktailbar", L"", L"sauna"}, 300, {362, 662}, {0, 2}},
        {{L""}, 300, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stations.size() << " offers, dx " << c.dx);
        ResortProgress* progress = GetCurrentResortProgress();
        progress->expansions.clear();
        for (const std::wstring& station : c.stations)
            progress->expansions.push_back(Offer(L"catch_shells", station));
        Script(L"expansion_menu",
               {Cmd(L"expansions",
                    {{L"x", L"512"}, {L"y", L"200"}, {L"dx", std::to_wstring(c.dx)}, {L"dy", L"0"}})});
        auto* menu = new ExpansionMenu();
        manager->AddWidget(menu); // the script runs once the screen is shown
        std::vector<int> centres, expansions;
        for (const ExpansionMenu::ExpansionButton& entry : menu->buttons)
        {
            centres.push_back(static_cast<int>(entry.button->x) + entry.button->width / 2);
            expansions.push_back(entry.expansion);
            EXPECT_EQ(entry.button->checkPixels, 1);
        }
        EXPECT_EQ(centres, c.centres);
        EXPECT_EQ(expansions, c.expansions);
        menu->RemoveSelf();
    }
}

// The script learns which resort it chooses for ("resort", the resort's number), so that each
// resort's choice can have its own background.
TEST_F(ExpansionScreens, TheScriptIsToldTheResortItChoosesFor)
{
    const struct
    {
        const wchar_t* resort;
        const wchar_t* number;
    } cases[] = {{L"summers", L"0"}, {L"winter", L"1"}, {L"no_such_resort", L"0"}};
    Script(L"expansion_menu", {Cmd(L"persist")});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.resort);
        player.currentResort = c.resort;
        auto* menu = new ExpansionMenu();
        manager->AddWidget(menu);
        const std::wstring* number = menu->FindVariable(L"resort");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(*number, c.number);
        menu->RemoveSelf();
    }
}

TEST_F(ExpansionScreens, TheMinigameScreenLeavesOnceAndRecordsTheTutorial)
{
    player.tutorials.erase(L"catch_tutorial");
    GetCurrentResortProgress()->expansions = {Offer(L"catch_shells", L"cocktailbar")};
    auto* menu = new MinigameMenu(0);
    manager->AddWidget(menu);
    ASSERT_NE(menu->minigame, nullptr);
    EXPECT_EQ(menu->minigame->type, L"catch");
    menu->Finish(true);
    menu->Finish(false);
    menu->Replay();
    menu->HandleAction(L"skip", L"", 0);
    EXPECT_EQ(screens.shops, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(player.tutorials.count(L"catch_tutorial"), 1u);
    EXPECT_TRUE(menu->removalPending != 0 || menu->parent == nullptr);
}

TEST_F(ExpansionScreens, AnExpansionWhoseMinigameIsUnknownGoesStraightToTheShop)
{
    GetCurrentResortProgress()->expansions = {Offer(L"no_such_game", L"cocktailbar")};
    auto* menu = new MinigameMenu(0);
    manager->AddWidget(menu);
    EXPECT_EQ(menu->minigame, nullptr);
    EXPECT_EQ(screens.shops, (std::vector<std::pair<int, int>>{{0, 0}}));
    // The skip button of the same screen changes nothing more.
    menu->HandleAction(L"skip", L"", 0);
    EXPECT_EQ(screens.shops.size(), 1u);
}
