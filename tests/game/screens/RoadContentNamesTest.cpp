// Every name the map, loading, pause, help and options screens look up exists in the demo
// archive: scripts, pictures (the button sets the map's script names included), constants, the
// sound and the texts; and every resort button of the map names a resort of the game data.
#include "framework/app/AssetList.h"
#include "framework/app/Constants.h"
#include "framework/core/AnimationList.h"
#include "framework/core/AnimationStats.h"
#include "framework/core/NameIdTable.h"
#include "framework/core/PakInterface.h"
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
    // Gives every picture a one-by-one size without reading any file, so each name the archive
    // lists still gets an entry that FindNamedImage can return.
    std::unique_ptr<Image> LoadAssetImage(const std::string&, const ImageAttributes&) override
    {
        auto image = std::make_unique<Image>();
        image->SetSize(1, 1);
        return image;
    }
    // Sound, voice and music loads report success without loading anything, so their names still
    // get ids; the releases have nothing to free.
    bool LoadAssetSound(int, const std::string&) override { return true; }
    void ReleaseAssetSound(int) override {}
    bool LoadAssetVoice(int, const std::string&) override { return true; }
    void ReleaseAssetVoice(int) override {}
    bool LoadAssetMusic(int, const std::string&) override { return true; }
};

// Casts each wide character to char, which keeps plain ASCII asset names readable in failure
// messages.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}
} // namespace

TEST(RoadContentNames, HoldEveryNameTheRoadToALevelLooksUp)
{
    // Moves the working folder to a fresh temporary one before anything loads, so relative paths
    // resolve there and not in the folder the test started in.
    std::filesystem::current_path(sunny::test::MakeTempDir("road-names"));
    PakInterface pak;
    // Without the archive nothing below can be found, so the test stops here and prints the
    // archive's own error.
    ASSERT_TRUE(pak.AddPakFile((sunny::test::BinaryDir() / "main.pak").string())) << pak.GetLastError();
    NameOnlyLoader loader;
    Assets assets(&loader, false);
    Constants constants;
    AnimationStats animations(false);
    GameStats game;
    // Emptied before MyLocalization loads, so a text left by an earlier test cannot pass
    // HasLocalizedText.
    ClearLocalizedTexts();
    MyLocalization texts;

    for (const wchar_t* script :
         {L"map", L"map_popup", L"map_expert_icon", L"loading_menu", L"pause_menu_animation",
          L"help_menu_animation", L"help_menu_full_screen_0", L"help_menu_windowed_0", L"options_menu"})
        EXPECT_TRUE(HasAnimation(script)) << Narrow(script);
    for (const wchar_t* image : {L"minigame_background", L"Slider", L"Slider_Thumb", L"Checkbox", L"Checkbox_hover",
                                 L"Checkbox_checked", L"Checkbox_Checked_hover"})
        EXPECT_NE(FindNamedImage(image), nullptr) << Narrow(image);
    for (const wchar_t* constant : {L"slider-left-edge", L"slider-right-edge", L"slider-bottom-edge", L"levels-without-shopping",
                                    L"winters-levels-without-shopping"})
        EXPECT_TRUE(IntegerConstants().Find(constant).has_value()) << Narrow(constant);
    EXPECT_GE(FindNamedSoundId(L"point"), 0);
    for (const wchar_t* text : {L"no_windowed_mode_title", L"no_windowed_mode_text", L"quit_to_mainmenu_title",
                                L"quit_to_mainmenu_text"})
        EXPECT_TRUE(HasLocalizedText(text)) << Narrow(text);

    // The button sets and resorts the map's script names.
    const AnimationRecord* map = AnimationTable::Find(L"map");
    ASSERT_NE(map, nullptr);
    int resorts = 0, levels = 0;
    // Only "resort" and "level" commands are checked; at() throws when a command has no "type" or
    // "name" attribute, which fails the test.
    for (const ConditionalElement& command : map->commands)
    {
        if (command.word != L"resort" && command.word != L"level")
            continue;
        const std::wstring type = command.attributes.at(L"type");
        // Each button set needs all four state pictures, named by appending the state to its type.
        for (const wchar_t* state : {L"Up", L"Over", L"Down", L"Disabled"})
            EXPECT_NE(FindNamedImage(type + state), nullptr) << Narrow(type + state);
        if (command.word == L"level")
        {
            ++levels;
            // Level buttons also need a "Selected" picture.
            EXPECT_NE(FindNamedImage(type + L"Selected"), nullptr) << Narrow(type);
        }
        else
        {
            ++resorts;
            EXPECT_NE(FindResortDef(command.attributes.at(L"name")), nullptr) << Narrow(command.attributes.at(L"name"));
        }
    }
    // The map must have as many resort buttons as ResortOrder lists.
    EXPECT_EQ(resorts, static_cast<int>(ResortOrder.size()));
    EXPECT_GE(levels, 3);
    // Clears the game data, texts and assets this test loaded, so later tests in the same process
    // start without them.
    ClearGameData();
    ClearLocalizedTexts();
    Assets::ReleaseAssets(nullptr);
}
