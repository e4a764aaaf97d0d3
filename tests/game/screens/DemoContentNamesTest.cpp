// Every name the game's screens look up exists in the demo content: pictures, fonts, scripts,
// constants and texts (every key the code names and every one the scripts look up), from the
// archive the build makes.
#include "framework/app/AssetList.h"
#include "framework/app/Constants.h"
#include "framework/app/FontList.h"
#include "framework/core/AnimationList.h"
#include "framework/core/AnimationStats.h"
#include "framework/core/PakInterface.h"
#include "framework/core/StringHelpers.h"
#include "game/data/GameData.h"
#include "game/data/GameStats.h"
#include "game/data/LocalizedTexts.h"
#include "game/data/MyLocalization.h"
#include "graphics/Image.h"
#include "tests/support/TestPaths.h"
#include "ui/script/NamedTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Enters every asset with a small stand-in picture: only the names matter here.
class NameOnlyLoader : public AssetLoader
{
  public:
    std::unique_ptr<Image> LoadAssetImage(const std::string&, const ImageAttributes&) override
    {
        auto image = std::make_unique<Image>();
        image->SetSize(1, 1);
        return image;
    }
    bool LoadAssetSound(int, const std::string&) override { return true; }
    void ReleaseAssetSound(int) override {}
    bool LoadAssetVoice(int, const std::string&) override { return true; }
    void ReleaseAssetVoice(int) override {}
    bool LoadAssetMusic(int, const std::string&) override { return true; }
};

// Each test runs in a folder of its own with the demo's archive open, and goes back to the build
// folder however it ends (a failed assertion included). The text table holds the demo's texts
// alone while a test runs and is empty again after it: it is the process's, and a later test
// would read them.
class DemoContentNames : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ClearLocalizedTexts();
        std::filesystem::current_path(sunny::test::MakeTempDir(
            std::string("content-names-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ASSERT_TRUE(pak.AddPakFile((sunny::test::BinaryDir() / "main.pak").string())) << pak.GetLastError();
    }
    void TearDown() override
    {
        ClearLocalizedTexts();
        std::filesystem::current_path(sunny::test::BinaryDir());
    }

    PakInterface pak;
};
} // namespace

TEST_F(DemoContentNames, HoldEveryNameTheScreensLookUp)
{
    NameOnlyLoader loader;
    Assets assets(&loader, false);
    FontFactory factory;
    Fonts fonts(factory, false);
    Constants constants;
    AnimationStats animations(false);
    MyLocalization texts;
    ASSERT_TRUE(texts.Loaded());

    const std::wstring buttonSets[] = {L"Button", L"PlayGame", L"EnterNameOk", L"ProfileButtonOk"};
    for (const std::wstring& set : buttonSets)
        for (const wchar_t* state : {L"Up", L"Over", L"Down", L"Disabled"})
            EXPECT_NE(FindNamedImage(set + state), nullptr) << WStringToUtf8(set + state);
    for (const wchar_t* name :
         {L"TitleBackground", L"cloud_big", L"cloud_small", L"EnterName", L"ProfileButtonUp",
          L"ProfileButtonOver", L"ProfileButtonDown", L"Dialog", L"minigame_background", L"Slider",
          L"Slider_Thumb", L"Checkbox", L"Checkbox_hover", L"Checkbox_checked", L"Checkbox_Checked_hover"})
        EXPECT_NE(FindNamedImage(name), nullptr) << WStringToUtf8(name);

    for (const wchar_t* name : {L"button", L"large", L"large_over", L"large_down", L"large_disabled",
                                L"tutorial", L"money", L"menu"})
        EXPECT_NE(Fonts::Find(name), nullptr) << WStringToUtf8(name);

    for (const wchar_t* name : {L"main_menu",
                                L"main_menu_static",
                                L"player_select",
                                L"confirm_menu",
                                L"popup_intro",
                                L"popup_outro",
                                L"intro",
                                L"outro",
                                L"credits",
                                L"testing",
                                L"transition",
                                L"map",
                                L"map_popup",
                                L"map_expert_icon",
                                L"loading_menu",
                                L"pause_menu_animation",
                                L"help_menu_animation",
                                L"help_menu_full_screen_0",
                                L"help_menu_windowed_0",
                                L"options_menu",
                                L"level_start",
                                L"level_complete",
                                L"game_hud"})
        EXPECT_TRUE(HasAnimation(name)) << WStringToUtf8(name);

    for (const wchar_t* name :
         {L"button_text_offset", L"slider-left-edge", L"slider-right-edge", L"slider-bottom-edge",
          L"levels-without-shopping", L"winters-levels-without-shopping"})
        EXPECT_TRUE(IntegerConstants().Find(name)) << WStringToUtf8(name);
    EXPECT_GE(FindNamedSoundId(L"point"), 0);
    EXPECT_GT(RealConstants().FindOr(L"dialog_fade_speed", 0.0f), 0.0f);
    EXPECT_TRUE(ColorConstants().Find(L"default_text"));

    // The button sets and the resorts that the map's script names.
    GameStats game;
    const AnimationRecord* map = AnimationTable::Find(L"map");
    ASSERT_NE(map, nullptr);
    int resorts = 0, levels = 0;
    for (const ConditionalElement& command : map->commands)
    {
        if (command.word != L"resort" && command.word != L"level")
            continue;
        const std::wstring type = command.attributes.at(L"type");
        for (const wchar_t* state : {L"Up", L"Over", L"Down", L"Disabled"})
            EXPECT_NE(FindNamedImage(type + state), nullptr) << WStringToUtf8(type + state);
        if (command.word == L"level")
        {
            ++levels;
            EXPECT_NE(FindNamedImage(type + L"Selected"), nullptr) << WStringToUtf8(type);
        }
        else
        {
            ++resorts;
            EXPECT_NE(FindResortDef(command.attributes.at(L"name")), nullptr) << WStringToUtf8(type);
        }
    }
    EXPECT_EQ(resorts, static_cast<int>(ResortOrder.size()));
    EXPECT_GE(levels, 3);

    ClearGameData();
    Assets::ReleaseAssets(&loader);
    Fonts::Release();
}

namespace
{
// The texts a command of a script looks up: the attributes it shows through the text table (unless
// it says lookup="false"), each with the suffixes put after it. An "add" shows its "text" (a
// label's, a text box's or a button's) and formats with its "template"; "lookup" reads its
// "string"; "notice-menu" opens the notice of its "text" (a title and a text).
struct LookedUpText
{
    const wchar_t* word;
    const wchar_t* attribute;
    std::vector<std::wstring> suffixes;
};
const LookedUpText kLookedUpTexts[] = {
    {L"add", L"text", {L""}},
    {L"add", L"template", {L""}},
    {L"lookup", L"string", {L""}},
    {L"notice-menu", L"text", {L"_title", L"_text"}},
};

// The variables the screens' code fills with a text before their scripts show it: a script's
// attribute naming one of them shows the variable, not a key. Where the code puts a key there, the
// key is among the code's own below.
const std::set<std::wstring> kVariablesFromTheCode = {
    L"title", L"text", L"ok-text",     L"cancel-text",    L"type", L"station", L"description", L"cost",
    L"cash",  L"tips", L"total-money", L"level-fullname", L"time", L"version", L"reward"};

// The names a script gives its own variables: the "name" a variable word sets, what "define",
// "call" and "play" hand over, and what "next-expansion" and "get-timer" set.
void CollectScriptVariables(const ConditionalElement& command, std::set<std::wstring>& variables)
{
    for (const auto& [key, value] : command.attributes)
    {
        if (key == L"name" || key == L"done")
            variables.insert(value);
        if (command.word == L"define" || command.word == L"call" || command.word == L"play")
            variables.insert(key);
    }
    for (const ConditionalElement& child : command.children)
        CollectScriptVariables(child, variables);
}

// Every text a command (and the commands inside it) looks up that is neither a key of the texts
// nor a variable, as "script: key".
void CollectMissingTexts(const std::wstring& script, const ConditionalElement& command,
                         const std::set<std::wstring>& variables, std::vector<std::string>& missing)
{
    const auto lookup = command.attributes.find(L"lookup");
    const bool looksUp = lookup == command.attributes.end() || lookup->second != L"false";
    for (const LookedUpText& text : kLookedUpTexts)
    {
        const auto named = command.attributes.find(text.attribute);
        if (!looksUp || command.word != text.word || named == command.attributes.end() ||
            variables.count(named->second) != 0)
            continue;
        for (const std::wstring& suffix : text.suffixes)
            if (!HasLocalizedText(named->second + suffix))
                missing.push_back(WStringToUtf8(script + L": " + named->second + suffix));
    }
    for (const ConditionalElement& child : command.children)
        CollectMissingTexts(script, child, variables, missing);
}
} // namespace

// Every text key the screens' code and the demo's scripts look up is in the demo's texts: a
// missing one shows as an empty label or a blank button.
TEST_F(DemoContentNames, HoldEveryTextTheCodeAndTheScriptsLookUp)
{
    AnimationStats animations(false);
    MyLocalization texts;
    ASSERT_TRUE(texts.Loaded());

    // The code's own keys, and the dialogs it opens by a key: a confirmation shows the key's
    // title, text and two buttons, a notice its title and text.
    std::vector<std::wstring> keys = {
        L"enter_name_menu",       L"enter_name",   L"no_profile", L"select_profile",
        L"player_select_ok",      L"elapsed_time", L"paused",     L"money_template_integer",
        L"money_template_decimal"};
    for (const wchar_t* confirmation :
         {L"quit", L"quit_to_mainmenu", L"quit_shop_to_mainmenu", L"quit_minigame_to_mainmenu",
          L"quit_expansion_to_mainmenu", L"delete", L"replace"})
        for (const wchar_t* part : {L"_title", L"_text", L"_confirm", L"_cancel"})
            keys.push_back(confirmation + std::wstring(part));
    for (const wchar_t* notice : {L"no_windowed_mode", L"save_wallpaper", L"failed_save_wallpaper"})
        for (const wchar_t* part : {L"_title", L"_text"})
            keys.push_back(notice + std::wstring(part));
    for (const std::wstring& key : keys)
        EXPECT_TRUE(HasLocalizedText(key)) << WStringToUtf8(key);

    // The scripts': every command of every script.
    std::set<std::wstring> variables = kVariablesFromTheCode;
    const std::vector<std::wstring> scripts = AnimationTable::Names();
    ASSERT_FALSE(scripts.empty());
    for (const std::wstring& name : scripts)
        for (const ConditionalElement& command : AnimationTable::Find(name)->commands)
            CollectScriptVariables(command, variables);
    std::vector<std::string> missing;
    for (const std::wstring& name : scripts)
        for (const ConditionalElement& command : AnimationTable::Find(name)->commands)
            CollectMissingTexts(name, command, variables, missing);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// Every name the shop looks up: its scripts, the pictures of each offer (station upgrades of the
// summers beach, every person upgrade of every resort, their dialog rows), the offsets that place
// the persons' offers, the texts of the offers and of every expansion the levels hold.
TEST_F(DemoContentNames, HoldEveryNameTheShopLooksUp)
{
    NameOnlyLoader loader;
    Assets assets(&loader, false);
    Constants constants;
    AnimationStats animations(false);
    MyLocalization texts;
    GameStats game;
    const auto hasImage = [](const std::wstring& name) { return FindNamedImage(name) != nullptr; };
    const auto hasConstant = [](const std::wstring& name)
    { return IntegerConstants().Find(name).has_value(); };

    for (const wchar_t* name :
         {L"shop_hud", L"shop_hud_no_sign", L"store_money_over_lay", L"shopping_expansions",
          L"unlocked_expansion_menu", L"upgrade_station_menu", L"upgrade_station_group"})
        EXPECT_TRUE(HasAnimation(name)) << WStringToUtf8(name);
    for (const wchar_t* name : {L"hud_store_expansion", L"hud_store_description"})
        EXPECT_TRUE(hasImage(name)) << WStringToUtf8(name);
    for (const wchar_t* name : {L"hud-z-order", L"image-x-offset", L"image-y-offset"})
        EXPECT_TRUE(hasConstant(name)) << WStringToUtf8(name);
    for (const wchar_t* name : {L"Highlight", L"cash", L"expansion_smoke_sound"})
        EXPECT_GE(FindNamedSoundId(name), 0) << WStringToUtf8(name);

    const auto expectRows = [&](const std::vector<BuyPopInfo>& rows)
    {
        for (const BuyPopInfo& row : rows)
        {
            EXPECT_TRUE(hasImage(row.image)) << WStringToUtf8(row.image);
            EXPECT_TRUE(HasLocalizedText(row.description)) << WStringToUtf8(row.description);
        }
    };
    // Each resort's person upgrades are its own things (a text shared with another resort names the
    // other resort's item beside this one's picture).
    std::map<std::wstring, std::wstring> describedBy;
    for (const std::wstring& resortName : ResortOrder)
    {
        const ResortDef& resort = *FindResortDef(resortName);
        for (const std::wstring& script : {resortName, resortName + L"_timer", resort.merchant.storeAnimation,
                                           resort.vendor.storeAnimation})
            EXPECT_TRUE(HasAnimation(script)) << WStringToUtf8(script);
        for (const auto& [person, prefix] : {std::pair{&resort.merchant, std::wstring(L"vessa_")},
                                             std::pair{&resort.vendor, std::wstring(L"mavo_")}})
            for (const auto& [ability, levels] : person->upgrades)
                for (std::size_t u = 0; u < levels.size(); ++u)
                {
                    const PersonUpgradeDef& offer = levels[u];
                    EXPECT_TRUE(hasImage(offer.icon)) << WStringToUtf8(offer.icon);
                    EXPECT_TRUE(hasImage(offer.iconConformation)) << WStringToUtf8(offer.iconConformation);
                    EXPECT_TRUE(HasLocalizedText(offer.description)) << WStringToUtf8(offer.description);
                    const auto [described, first] = describedBy.emplace(offer.description, resortName);
                    EXPECT_TRUE(first || described->second == resortName) << WStringToUtf8(
                        offer.description + L" in " + described->second + L" and " + resortName);
                    expectRows(offer.buyPopInformation);
                    const std::wstring offset = prefix + ability + L"_level_" + std::to_wstring(u + 1);
                    EXPECT_TRUE(hasConstant(offset + L"_x_offset") && hasConstant(offset + L"_y_offset"))
                        << WStringToUtf8(offset);
                }
        for (const LevelDef& level : resort.levels)
            for (const ExpansionRecord& expansion : level.expansions)
                for (const ExpansionData& data : expansion.data)
                {
                    EXPECT_TRUE(HasAnimation(data.name + L"_unlocked")) << WStringToUtf8(data.name);
                    for (const wchar_t* medal : {L"Silver", L"Bronze"})
                        EXPECT_TRUE(hasImage(data.image + medal)) << WStringToUtf8(data.image);
                    for (const wchar_t* kind : {L"NameUpgrade", L"NameNonUpgrade"})
                        EXPECT_TRUE(HasLocalizedText(data.name + kind)) << WStringToUtf8(data.name);
                }
    }
    // The summers beach offers its station upgrades: each has its picture, text and script.
    for (const StationDef& station : FindResortDef(L"summers")->stations)
        for (std::size_t level = 1; level < station.upgrades.size(); ++level)
        {
            const StationUpgradeDef& offer = station.upgrades[level];
            const std::wstring name = station.name + L"_" + std::to_wstring(level);
            EXPECT_TRUE(hasImage(offer.image)) << WStringToUtf8(name);
            EXPECT_TRUE(HasLocalizedText(name)) << WStringToUtf8(name);
            expectRows(offer.buyPopInformation);
        }

    ClearGameData();
    Assets::ReleaseAssets(&loader);
}

// Every guest of every resort has a picture for each way the resort's spots show a guest (standing,
// lying, paying at the register), frozen by a disaster and as a zombie: a missing one leaves the
// guest invisible there, with only its hearts and its wish in the air. Its hearts stand over it.
TEST_F(DemoContentNames, HoldEveryFigureOfEveryGuestWithItsHeartsOverIt)
{
    NameOnlyLoader loader;
    Assets assets(&loader, false);
    GameStats game;

    for (const std::wstring& resortName : ResortOrder)
    {
        const ResortDef& resort = *FindResortDef(resortName);
        std::set<std::wstring> figures = {L"stand_idle", L"stand_paralyzed", L"zombie_idle",
                                          L"zombie_upset_idle"};
        for (const StationDef& station : resort.stations)
        {
            if (station.type == L"heartcloud")
                continue; // its spot holds the cloud's hearts, never a guest
            // A spot shows its guest in its first position (or standing when it names none); the
            // others are offered to a line that chooses one, which no demo station does.
            for (const auto& [spotName, spot] : station.spots)
            {
                const std::wstring position =
                    spot.customerPositions.empty() || spot.customerPositions.front().empty()
                        ? std::wstring(L"stand")
                        : spot.customerPositions.front();
                figures.insert(position + L"_idle");
                // The hearts' script puts the row over a standing guest's head; a spot's own heart
                // point only lowers it for a guest lying down. Lifted further, the row floats over
                // the station behind or off the top of the screen.
                const bool upright = position == L"stand" || position == L"pay";
                EXPECT_TRUE(!upright || (spot.heartX == 0 && spot.heartY == 0))
                    << WStringToUtf8(resortName + L": " + station.name + L" " + spotName);
            }
        }
        ASSERT_FALSE(resort.customers.empty()) << WStringToUtf8(resortName);
        for (const auto& [guest, def] : resort.customers)
            for (const std::wstring& figure : figures)
                EXPECT_NE(FindNamedImage(guest + L"_" + figure), nullptr)
                    << WStringToUtf8(resortName + L": " + guest + L"_" + figure);
    }

    ClearGameData();
    Assets::ReleaseAssets(&loader);
}
