// Every name the game's screens look up exists in the demo content: pictures, fonts, scripts,
// constants and texts, from the archive the build makes.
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
#include "ui/NamedTables.h"

#include <gtest/gtest.h>

#include <filesystem>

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
} // namespace

TEST(DemoContentNames, HoldEveryNameTheScreensLookUp)
{
    std::filesystem::current_path(sunny::test::MakeTempDir("content-names"));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile((sunny::test::BinaryDir() / "main.pak").string())) << pak.GetLastError();
    NameOnlyLoader loader;
    Assets assets(&loader, false);
    FontFactory factory;
    Fonts fonts(factory, false);
    Constants constants;
    AnimationStats animations(false);
    ClearLocalizedTexts();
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

    for (const wchar_t* key : {L"enter_name_menu",
                               L"enter_name",
                               L"no_profile",
                               L"select_profile",
                               L"player_select_ok",
                               L"delete_title",
                               L"delete_text",
                               L"delete_confirm",
                               L"delete_cancel",
                               L"replace_title",
                               L"replace_text",
                               L"replace_confirm",
                               L"replace_cancel",
                               L"quit_title",
                               L"quit_text",
                               L"quit_confirm",
                               L"quit_cancel",
                               L"elapsed_time",
                               L"paused",
                               L"no_windowed_mode_title",
                               L"no_windowed_mode_text",
                               L"quit_to_mainmenu_title",
                               L"quit_to_mainmenu_text",
                               L"money_template_integer",
                               L"money_template_decimal"})
        EXPECT_TRUE(HasLocalizedText(key)) << WStringToUtf8(key);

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
    std::filesystem::current_path(sunny::test::BinaryDir());
}
