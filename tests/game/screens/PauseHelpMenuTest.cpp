// The pause dialog's ways out and the help dialog's pages.
#include "tests/game/screens/ScreenTestSupport.h"

#include "game/screens/HelpMenu.h"
#include "game/screens/MapMenu.h"
#include "game/screens/OptionsMenu.h"
#include "game/screens/PauseMenu.h"
#include "ui/menus/ConfirmMenu.h"
#include "ui/script/AnimationWidget.h"

using sunny::test::Cmd;
using sunny::test::Script;

namespace
{
// Every screen and dialog script here only persists, so each one opens with no demo content. The
// help dialog's frame adds three buttons named next, previous and exit, and each one's action is
// the same word as its name.
class PauseHelpMenuTest : public ScreenTest
{
  protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Script(L"pause_menu_animation", {Cmd(L"persist")});
        Script(L"options_menu", {Cmd(L"persist")});
        Script(L"map", {Cmd(L"persist")});
        std::vector<ConditionalElement> frame;
        // The button names double as action words, so HandleAction(L"next") and the "next" button
        // in namedButtons stand for the same step.
        for (const wchar_t* name : {L"next", L"previous", L"exit"})
            frame.push_back(Cmd(L"add", {{L"button", name}, {L"type", L"B"}, {L"action", name}}));
        frame.push_back(Cmd(L"persist"));
        Script(L"help_menu_animation", frame);
        // Three full-screen pages (0 to 2) and one windowed page, so a full-screen help dialog
        // counts 3 pages and a windowed one counts 1.
        for (int page = 0; page < 3; ++page)
            Script(L"help_menu_full_screen_" + std::to_wstring(page), {Cmd(L"persist")});
        Script(L"help_menu_windowed_0", {Cmd(L"persist")});
    }
    // The level screen and the pause dialog over it.
    PauseMenu* Pause()
    {
        // The level screen is kept so each test can check whether the pause dialog's action took
        // it away too (its parent becomes null).
        level = ShowScreen();
        auto* pause = new PauseMenu(L"resort", 0);
        ShowMenu(pause);
        Tick();
        return pause;
    }
    HelpMenu* Help()
    {
        // With true the dialog pages through the help_menu_full_screen_ scripts; the windowed
        // dialog below, made with false, gets only help_menu_windowed_0.
        auto* help = new HelpMenu(L"pause", true);
        ShowMenu(help);
        Tick();
        return help;
    }
    Widget* Button(HelpMenu& help, const std::wstring& name)
    {
        // at() throws on a name the dialog lacks, so a missing button fails the test instead of
        // yielding null.
        return dynamic_cast<Widget*>(help.namedButtons.at(name).button);
    }

    Menu* level = nullptr;
};
} // namespace

TEST_F(PauseHelpMenuTest, RestartAndMapScreenCloseEverythingFirst)
{
    PauseMenu* pause = Pause();
    // Restart removes the level and the pause at once, with no outro ticks, and asks for exactly
    // one next screen, "level-start".
    pause->HandleAction(L"restart", L"", 0);
    EXPECT_EQ(level->parent, nullptr);
    EXPECT_EQ(pause->parent, nullptr);
    EXPECT_EQ(nextScreens.shown, std::vector<std::string>{"level-start"});

    pause = Pause();
    pause->HandleAction(L"map-screen", L"", 0);
    EXPECT_EQ(level->parent, nullptr);
    EXPECT_EQ(pause->parent, nullptr);
    EXPECT_NE(Shown<MapMenu>(), nullptr);
    // Still one entry: the map is shown as a menu, and nothing is added to nextScreens after the
    // earlier "level-start".
    EXPECT_EQ(nextScreens.shown.size(), 1u);
}

TEST_F(PauseHelpMenuTest, TheOtherWordsOpenDialogsOverThePause)
{
    PauseMenu* pause = Pause();
    pause->HandleAction(L"help", L"", 0);
    pause->HandleAction(L"options", L"", 0);
    // Each word stacks its own dialog over the pause, and neither the pause nor the level
    // underneath is removed.
    pause->HandleAction(L"quit", L"", 0);
    EXPECT_NE(Shown<HelpMenu>(), nullptr);
    EXPECT_NE(Shown<OptionsMenu>(), nullptr);
    EXPECT_NE(Shown<ConfirmMainMenu>(), nullptr);
    EXPECT_NE(pause->parent, nullptr);
    EXPECT_NE(level->parent, nullptr);
    pause->HandleAction(L"resume", L"", 0);
    // Resume closes only the pause. It waits out the outro before it leaves, so the check comes
    // after kOutroTicks + 1 ticks.
    Tick(kOutroTicks + 1);
    EXPECT_EQ(pause->parent, nullptr);
    EXPECT_NE(level->parent, nullptr);
}

TEST_F(PauseHelpMenuTest, HelpPagesStopAtBothEnds)
{
    HelpMenu* help = Help();
    EXPECT_EQ(help->pageCount, 3);
    ASSERT_EQ(help->page, 0);
    AnimationWidget* first = help->pageWidget;
    // Previous on page 0 keeps both the page and the same page widget, so nothing is rebuilt at
    // the lower end.
    help->HandleAction(L"previous", L"", 0);
    EXPECT_EQ(help->page, 0);
    EXPECT_EQ(help->pageWidget, first);

    help->HandleAction(L"next", L"", 0);
    help->HandleAction(L"next", L"", 0);
    EXPECT_EQ(help->page, 2);
    AnimationWidget* last = help->pageWidget;
    EXPECT_EQ(last->script->name, L"help_menu_full_screen_2");
    // Next on the last page (2 of 3 pages) likewise leaves the page and its widget unchanged.
    help->HandleAction(L"next", L"", 0);
    EXPECT_EQ(help->page, 2);
    EXPECT_EQ(help->pageWidget, last);
    EXPECT_EQ(help->PageName(0), L"help_menu_full_screen_0");
    auto* windowed = new HelpMenu(L"main-menu", false);
    ShowMenu(windowed);
    EXPECT_EQ(windowed->pageCount, 1);
    EXPECT_EQ(windowed->pageWidget->script->name, L"help_menu_windowed_0");
}

TEST_F(PauseHelpMenuTest, PagesSwitchTheDialogsButtonsAndMissingButtonsAreOnlyLogged)
{
    HelpMenu* help = Help();
    const int page = help->pageWidget->id;
    // Messages sent from the current page widget's id switch the named buttons off and on again.
    help->AnimationMessage(page, L"disable_next");
    help->AnimationMessage(page, L"disable_exit");
    EXPECT_TRUE(Button(*help, L"next")->disabled);
    EXPECT_TRUE(Button(*help, L"exit")->disabled);
    EXPECT_FALSE(Button(*help, L"previous")->disabled);
    help->AnimationMessage(page, L"enable_next");
    EXPECT_FALSE(Button(*help, L"next")->disabled);

    // With "previous" erased, its message can only be logged, and the log line quotes the button's
    // name.
    help->namedButtons.erase(L"previous");
    help->AnimationMessage(page, L"disable_previous");
    EXPECT_TRUE(LogHas(L"\"previous\""));
    help->HandleAction(L"quit", L"", 0);
    Tick(kOutroTicks + 1);
    EXPECT_EQ(help->parent, nullptr);
}

// The confirmation before the main menu says what leaving the screen under the dialogs loses,
// whether the pause dialog asks, the options it opens, or the options the screen opens itself.
TEST_F(PauseHelpMenuTest, LeavingForTheMainMenuSaysWhatTheScreenUnderneathLoses)
{
    struct Case
    {
        const wchar_t* from;
        const wchar_t* key;
    };
    const Case cases[] = {{L"resort", L"quit_to_mainmenu"},
                          {L"shop", L"quit_shop_to_mainmenu"},
                          {L"minigame", L"quit_minigame_to_mainmenu"},
                          {L"expansion", L"quit_expansion_to_mainmenu"},
                          {L"CreditsMenu", L"quit_to_mainmenu"}};
    for (const Case& c : cases)
        host.texts[std::wstring(c.key) + L"_text"] = c.key; // each text names its key
    const auto confirmation = [this]
    {
        auto* confirm = Shown<ConfirmMainMenu>();
        const std::wstring* text = confirm != nullptr ? confirm->FindVariable(L"text") : nullptr;
        return text != nullptr ? *text : std::wstring(L"(no confirmation)");
    };
    // Closing every menu between cases makes Shown find only the dialogs of the next case.
    const auto closeAll = [this]
    {
        menus->CloseAllMenus();
        menus->RemoveClosedMenus();
        Tick();
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from);
        auto* pause = new PauseMenu(c.from, 0);
        ShowMenu(pause);
        pause->HandleAction(L"quit", L"", 0);
        EXPECT_EQ(confirmation(), c.key);
        pause->HandleAction(L"options", L"", 0);
        ASSERT_NE(Shown<OptionsMenu>(), nullptr);
        Shown<OptionsMenu>()->HandleAction(L"main-menu", L"", 0);
        EXPECT_EQ(confirmation(), c.key) << "through the pause dialog's options";
        closeAll();
    }
    // Options opened by a screen itself: "shophud" leads to the shop's key, unlike the pause
    // dialog's "shop".
    for (const Case& c :
         {Case{L"shophud", L"quit_shop_to_mainmenu"}, Case{L"minigame", L"quit_minigame_to_mainmenu"},
          Case{L"expansion", L"quit_expansion_to_mainmenu"}})
    {
        SCOPED_TRACE(testing::Message() << c.from);
        auto* options = new OptionsMenu(c.from);
        ShowMenu(options);
        options->HandleAction(L"main-menu", L"", 0);
        EXPECT_EQ(confirmation(), c.key);
        closeAll();
    }
}
