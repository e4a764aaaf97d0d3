// The shop's tutorial, HUD and upgrade dialog: a tutorial ends with "tutorial-complete" or simply
// by ending, and only then may "done" leave; one already seen, or none at all, leaves "done" free
// at once. The tutorial's words switch single items on and off the right way round, the pause
// dialog from the shop is told the resort's number, and an offer the cash does not reach is shown
// but not sold.
#include "tests/game/screens/ScreenTestSupport.h"

#include "game/screens/PauseMenu.h"
#include "game/screens/ShopHud.h"
#include "game/screens/ShopItem.h"
#include "game/screens/ShopResort.h"
#include "game/screens/ShoppingMenu.h"
#include "game/screens/UpgradeStationMenu.h"
#include "graphics/Image.h"

#include <optional>

using sunny::test::Cmd;
using sunny::test::Script;

namespace
{
class ShopScreenTest : public ScreenTest
{
  protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        picture.SetBits(std::vector<uint32_t>(40 * 40, 0xFFFFFFFFu).data(), 40, 40, false);
        for (const wchar_t* name : {L"lemonade_1", L"heartcloud_1"})
            NamedImages().Set(name, &picture);
        Script(L"pause_menu_animation", {Cmd(L"persist")});
        player->cash = 1000;
    }
    // The shop shown and run for a few ticks.
    ShopResort& OpenShop()
    {
        ShowMenu(new ShoppingMenu(-1, -1));
        Tick(5);
        return *GetCurrentShop();
    }
    ShopItem* Item(const ShopResort& shop, const std::wstring& name)
    {
        for (ShopItem* item : shop.items)
            if (item->GetOfferName() == name)
                return item;
        return nullptr;
    }

    Image picture;
};
} // namespace

TEST_F(ShopScreenTest, DoneWaitsForTheTutorialToComplete)
{
    struct Case
    {
        const char* what;
        std::optional<std::vector<ConditionalElement>> tutorial; // none: no script of that name
        bool seen;
        bool mayLeave;
    };
    const std::vector<Case> cases = {
        {"no tutorial", std::nullopt, false, true},
        {"seen before", std::vector{Cmd(L"persist")}, true, true},
        {"still running", std::vector{Cmd(L"persist")}, false, false},
        {"says it is complete",
         std::vector{Cmd(L"signal", {{L"message", L"tutorial-complete"}}), Cmd(L"persist")}, false, true},
        {"ends without saying so", std::vector{Cmd(L"pause", {{L"time", L"2"}})}, false, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case at a level of its own, so each has a tutorial name of its own.
        player->currentLevel = static_cast<int>(i);
        const std::wstring tutorial = L"shop_tutorial_summers" + std::to_wstring(i + 1);
        if (c.tutorial)
            Script(tutorial, *c.tutorial);
        if (c.seen)
            player->tutorials.insert(tutorial);
        ShopResort& shop = OpenShop();
        EXPECT_EQ(shop.tutorialRunning, c.tutorial && !c.seen);
        EXPECT_EQ(shop.MayLeave(), c.mayLeave);
        EXPECT_EQ(shop.hud->doneShown, c.mayLeave);
        // "done" leaves only when it may.
        shop.hud->HandleAction(L"done", L"", 0);
        Tick();
        EXPECT_EQ(GetCurrentShop() == nullptr, c.mayLeave);
        if (c.mayLeave)
        {
            EXPECT_EQ(nextScreens.shown.back(), "level-start");
            EXPECT_EQ(player->shopTutorial, c.tutorial && !c.seen ? tutorial : L"");
        }
        menus->CloseAllMenus();
        menus->RemoveClosedMenus();
        Tick();
    }
}

TEST_F(ShopScreenTest, ItemWordsSwitchTheMouseTheRightWayRound)
{
    Script(L"shop_tutorial_summers1",
           {Cmd(L"disable-items"), Cmd(L"enable", {{L"item", L"lemonade_1"}}),
            Cmd(L"pause", {{L"time", L"10"}}), Cmd(L"enable-items"),
            Cmd(L"disable", {{L"item", L"heartcloud_1"}}), Cmd(L"disable", {{L"feature", L"timer"}}),
            Cmd(L"pause", {{L"time", L"10"}}), Cmd(L"enable-all"), Cmd(L"persist")});
    ShopResort& shop = OpenShop();
    ShopItem* lemonade = Item(shop, L"lemonade_1");
    ShopItem* cloud = Item(shop, L"heartcloud_1");
    ASSERT_TRUE(lemonade && cloud);
    EXPECT_EQ(lemonade->removeFlags, 0u); // enable gives the mouse back
    EXPECT_EQ(cloud->removeFlags, uint32_t{WIDGETFLAGS_MOUSE});
    Tick(10);
    EXPECT_EQ(lemonade->removeFlags, 0u);
    EXPECT_EQ(cloud->removeFlags, uint32_t{WIDGETFLAGS_MOUSE}); // disable takes it
    EXPECT_FALSE(shop.IsRunning(L"timer"));
    Tick(10);
    EXPECT_EQ(cloud->removeFlags, 0u);
    EXPECT_TRUE(shop.IsRunning(L"timer"));
}

TEST_F(ShopScreenTest, ThePauseDialogFromTheShopGetsTheResortNumber)
{
    SetCurrentResort(*player, L"winter");
    player->currentLevel = 0;
    ShopResort& shop = OpenShop();
    shop.hud->HandleAction(L"pause", L"", 0);
    Tick();
    auto* pause = Shown<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->fromName, L"shop");
    EXPECT_EQ(*pause->FindVariable(L"level-index"), L"1"); // winter, the second resort
}

TEST_F(ShopScreenTest, AnOfferTheCashDoesNotReachIsShownButNotSold)
{
    Script(L"upgrade_station_menu", {Cmd(L"persist")});
    player->cash = 149; // the lemonade stand's upgrade costs 150
    ShopResort& shop = OpenShop();
    ShopItem* lemonade = Item(shop, L"lemonade_1");
    ASSERT_NE(lemonade, nullptr);
    lemonade->MouseDownClickCount(1, 1, 1);
    Tick();
    auto* dialog = Shown<UpgradeStationMenu>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(lemonade->state, ShopItem::kTooExpensive);
    EXPECT_EQ(*dialog->FindVariable(L"affordable"), L"0");
    EXPECT_EQ(*dialog->FindVariable(L"can-decline-upgrade"), L"1");
    EXPECT_EQ(*dialog->FindVariable(L"cost"), L"150"); // whole: no decimals (no templates loaded here)
    dialog->HandleAction(L"buy", L"", 0);
    Tick();
    EXPECT_EQ(player->cash, 149);
    EXPECT_TRUE(GetCurrentResortProgress()->purchases.empty());
    EXPECT_EQ(Item(shop, L"lemonade_1"), lemonade) << "still on offer";
}
