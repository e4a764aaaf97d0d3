#pragma once
// The stage of the screen tests: the dialog host of the widget tests (a wrapping menu is shown as
// itself), the demo content's game data, a current player, and the screens that come before a
// level recorded instead of shown.
#include "tests/support/TestPaths.h"
#include "tests/ui/DialogTestSupport.h"

#include "framework/app/Constants.h"
#include "game/data/GameData.h"
#include "game/data/GameStats.h"
#include "game/data/Profile.h"
#include "ui/menus/Menu.h"
#include "ui/script/NamedTables.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ShowingDialogHost : public sunny::test::DialogHost
{
  public:
    using DialogHost::DialogHost;
    Widget* GetShowWidget(Menu* menu) override { return menu; }
};

class RecordingNextScreens : public NextLevelScreens
{
  public:
    void ShowExpansionMenu() override { shown.push_back("expansion"); }
    void ShowShoppingMenu(int, int) override { shown.push_back("shopping"); }
    void ShowLevelStartMenu() override { shown.push_back("level-start"); }
    std::vector<std::string> shown;
};

class ScreenTest : public sunny::test::DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        menus = std::make_unique<ShowingDialogHost>(*manager);
        SetMenuHost(menus.get());
        std::filesystem::current_path(sunny::test::BinaryDir() / "demo");
        Constants constants;
        GameStats stats;
        player = std::make_unique<Profile>();
        player->name = L"tester";
        MakeCurrentProfile(*player);
        SetNextLevelScreens(&nextScreens);
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        SetNextLevelScreens(nullptr);
        ClearCurrentProfile();
        ClearGameData();
        IntegerConstants().Clear();
    }

    // The open dialog of that class (the last one shown), or null.
    template <class T> T* Shown() const
    {
        for (auto it = menus->dialogs.rbegin(); it != menus->dialogs.rend(); ++it)
            if (auto* menu = dynamic_cast<T*>(*it))
                return menu;
        return nullptr;
    }
    bool LogHas(const std::wstring& part) const
    {
        for (const std::wstring& line : host.log)
            if (line.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    std::unique_ptr<Profile> player;
    RecordingNextScreens nextScreens;
};
