// The map: its buttons, the choice of resort and level, and its guards against what the script,
// the game data and the profile may lack.
#include "tests/game/screens/ScreenTestSupport.h"

#include "game/screens/LoadingMenu.h"
#include "game/screens/MapMenu.h"
#include "ui/widgets/ButtonWidget.h"

using sunny::test::Cmd;
using sunny::test::Script;

namespace
{
// Fixture for the map tests: MapScript writes the "map" script plus one-command popup and
// expert-icon scripts, Reach rewrites the current resort's progress, and OpenMap shows a new map
// and ticks once before returning it.
class MapMenuTest : public ScreenTest
{
  protected:
    // A map of the resort buttons named and `levels` level buttons, with or without the
    // highlight and the header.
    void MapScript(const std::vector<std::wstring>& resorts, int levels, bool withMarkers = true)
    {
        std::vector<ConditionalElement> commands;
        if (withMarkers)
        {
            commands.push_back(
                Cmd(L"add-rect", {{L"width", L"40"}, {L"height", L"40"}, {L"id", L"resort-highlight"}}));
            commands.push_back(
                Cmd(L"add-rect", {{L"width", L"40"}, {L"height", L"40"}, {L"id", L"resort-header"}}));
        }
        // x is bumped before each use, so resort buttons start at 200 and step by 100: two names
        // give 200 and 300.
        int x = 100;
        for (const std::wstring& name : resorts)
            commands.push_back(
                Cmd(L"resort",
                    {{L"type", L"R"}, {L"x", std::to_wstring(x += 100)}, {L"y", L"100"}, {L"name", name}}));
        // Level buttons sit on row y 300 at x 0, 100, 200 and so on, one per level asked for.
        for (int i = 0; i < levels; ++i)
            commands.push_back(
                Cmd(L"level", {{L"type", L"L"}, {L"x", std::to_wstring(100 * i)}, {L"y", L"300"}}));
        // "highlight-level" is added after every resort and level command.
        commands.push_back(Cmd(L"highlight-level"));
        Script(L"map", commands);
        Script(L"map_popup", {Cmd(L"persist")});
        Script(L"map_expert_icon", {Cmd(L"persist")});
    }
    MapMenu* OpenMap()
    {
        auto* map = new MapMenu();
        ShowMenu(map);
        Tick();
        return map;
    }
    // Reached levels of the current resort with their states.
    void Reach(const std::vector<int>& states)
    {
        // Reach replaces the progress instead of adding to it; each state becomes one level with
        // result LevelResultFromNumber(state) and 100 × state, so {2, 1, 0} stores 200, 100 and 0.
        ResortProgress& progress = GetResortProgress(*player, player->currentResort);
        progress.levels.clear();
        for (int state : states)
            progress.levels.push_back({LevelResultFromNumber(state), 100 * state});
    }
    static std::vector<bool> Disabled(const MapMenu& map)
    {
        std::vector<bool> out;
        // One flag per entry of levelButtons, in that order, true where disabled is nonzero.
        for (const auto& level : map.levelButtons)
            out.push_back(level.button->disabled != 0);
        return out;
    }
};
} // namespace

TEST_F(MapMenuTest, ChoosesTheCurrentLevelMarksExpertLevelsAndPublishesItsDetails)
{
    MapScript({L"summers", L"winter"}, 4);
    // Three levels get progress; the fourth level button has no entry and counts as unreached.
    Reach({2, 1, 0});
    player->currentLevel = 1;
    MapMenu* map = OpenMap();

    ASSERT_EQ(map->resortButtons.size(), 2u);
    EXPECT_FALSE(map->resortButtons[0].first->disabled);
    EXPECT_TRUE(map->resortButtons[1].first->disabled); // not reached yet
    ASSERT_NE(map->selectedResort, nullptr);
    EXPECT_EQ(map->selectedResort->name, L"summers");
    EXPECT_EQ(map->selectedLevel, 1);
    // The chosen level is the one reached button that is disabled; unreached ones are too.
    EXPECT_EQ(Disabled(*map), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(map->levelButtons[0].button->children.size(), 1u); // the expert star
    EXPECT_TRUE(map->levelButtons[1].button->children.empty());
    ASSERT_NE(map->popup, nullptr);
    auto* popup = dynamic_cast<AnimationWidget*>(map->popup);
    EXPECT_EQ(*popup->FindVariable(L"level-fullname"), L"1-2");
    // The 100 is the value Reach stored for level 1, whose state is 1.
    EXPECT_EQ(*popup->FindVariable(L"cash"), L"100");

    // Pressing the resort again chooses its farthest reached level.
    map->ButtonPress(map->resortButtons[0].first->id);
    // Level 2 is the last of the three entries Reach made, so it becomes the chosen one and its
    // button takes over the disabled mark from button 1.
    EXPECT_EQ(map->selectedLevel, 2);
    EXPECT_EQ(Disabled(*map), (std::vector<bool>{false, false, true, true}));
}

TEST_F(MapMenuTest, GuardsWhatTheScriptDataAndProfileLack)
{
    struct Case
    {
        const char* what;
        std::vector<std::wstring> resorts;
        int levels;
        bool markers;
        int currentLevel;
        int selected; // the level chosen, -1 none
    };
    // selected is -1 where no level should be chosen; with currentLevel 7 but only two buttons the
    // choice falls back to 0, and a map with no level buttons chooses none.
    const Case cases[] = {
        {"no button for the current resort", {L"winter"}, 3, true, 0, -1},
        {"a button naming no resort of the game data", {L"atlantis", L"summers"}, 3, true, 0, 0},
        {"current level beyond the buttons", {L"summers"}, 2, true, 7, 0},
        {"no highlight or header in the script", {L"summers"}, 3, false, 0, 0},
        {"no level buttons", {L"summers"}, 0, true, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MapScript(c.resorts, c.levels, c.markers);
        // Every case reaches a single level of state 1.
        Reach({1});
        player->currentLevel = c.currentLevel;
        MapMenu* map = OpenMap();
        EXPECT_EQ(map->selectedLevel, c.selected);
        for (const auto& [button, name] : map->resortButtons)
            if (name == L"atlantis")
            {
                EXPECT_TRUE(button->disabled);
            }
        // "play" without a chosen level stays on the map.
        map->HandleAction(L"play", L"", 0);
        // A LoadingMenu must appear exactly in the cases that chose a level.
        EXPECT_EQ(Shown<LoadingMenu>() != nullptr, c.selected >= 0);
        // Closing, removing and deleting every widget gives the next case an empty host.
        menus->CloseAllMenus();
        menus->RemoveClosedMenus();
        host.DeleteWidgets();
    }
    // The two warnings come from the first two cases and are still found after the loop, so the
    // log keeps entries across cases.
    EXPECT_TRUE(LogHas(L"no button for the current resort"));
    EXPECT_TRUE(LogHas(L"names no resort"));
}

TEST_F(MapMenuTest, AFarthestResortMissingFromTheGameDataShowsTheFirst)
{
    MapScript({L"summers"}, 1);
    player->maxResort = L"atlantis";
    MapMenu* map = OpenMap();
    // A maxResort that names no resort of the game data publishes 0, the first resort, and the
    // name shows up in the log.
    EXPECT_EQ(*map->FindVariable(L"max-resort"), L"0");
    EXPECT_TRUE(LogHas(L"atlantis"));
}

TEST_F(MapMenuTest, PlayStartsTheChosenLevelAndOptionsLeadToTheMainMenu)
{
    MapScript({L"summers", L"winter"}, 3);
    Reach({1, 1, 0});
    player->currentLevel = 0;
    MapMenu* map = OpenMap();
    // Pressing button 2 chooses the third level, the one Reach gave state 0.
    map->ButtonPress(map->levelButtons[2].button->id);
    map->HandleAction(L"play", L"", 0);
    EXPECT_NE(Shown<LoadingMenu>(), nullptr);
    // "play" writes the chosen resort and level into the player profile.
    EXPECT_EQ(player->currentResort, L"summers");
    EXPECT_EQ(player->currentLevel, 2);
    EXPECT_EQ(map->parent, nullptr);

    menus->CloseAllMenus();
    menus->RemoveClosedMenus();
    MapMenu* again = OpenMap();
    again->HandleAction(L"options", L"", 0);
    // "options" counts one main menu on the board and takes the map off the screen.
    EXPECT_EQ(menus->board.mainMenus, 1);
    EXPECT_EQ(again->parent, nullptr);
}

TEST_F(MapMenuTest, TheNextResortCodeOpensTheNextResortExceptInTheLast)
{
    MapScript({L"summers", L"winter"}, 3);
    MapMenu* map = OpenMap();
    // Typing the code in the first resort moves both current and farthest resort to winter and
    // fills summers' progress up to its defined level count.
    for (wchar_t ch : std::wstring(L"ulmespry"))
        map->KeyChar(ch);
    EXPECT_EQ(player->currentResort, L"winter");
    EXPECT_EQ(player->maxResort, L"winter");
    EXPECT_EQ(GetResortProgress(*player, L"summers").levels.size(), FindResortDef(L"summers")->levels.size());
    MapMenu* next = Shown<MapMenu>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, map);

    // In winter, the last resort, the same code changes nothing and leaves the same map shown.
    for (wchar_t ch : std::wstring(L"ulmespry"))
        next->KeyChar(ch);
    EXPECT_EQ(player->currentResort, L"winter");
    EXPECT_EQ(Shown<MapMenu>(), next);
}
